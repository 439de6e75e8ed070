// The harness of the game's screen fragments (the screens around the battles and the menus): the
// kernel booted on the real runtime (console threads, run token, frame clock at PORT_SPEED=max)
// over a synthetic cartridge image held in memory, the screen run on the main game thread, its
// pads played by the runtime's input replay from a pad script, the flash behind a counting fake,
// and builders of the records the screens are handed and read.
//
//     class MatchFlow : public Testing::ScreenTest {};
//     TEST_F(MatchFlow, Something) {
//         SynthCart::Cart cart = Testing::ScreenCart({"match-screen"});
//         cart.SetArchiveFile(11, 69, SynthCart::TrainerTable(SynthCart::MatchTrainerRows(7)));
//         LoadCart(cart);
//         ASSERT_TRUE(RunOnGame([] {
//             Testing::PlayPadScript(Testing::Presses({{4, 0x0400}, {20, 0x8000}}));
//             ...MatchScreen_Run(1, address of a record)...
//         }));
//     }
//
// The fragment's own tables come from its window in the image (SynthCart::FragmentWindow), lifted
// when the kernel installs the fragment; a screen that needs routines at console addresses gives
// them in a test overlay of the link map. Neighbours game/src/pending/ stands in for answer from
// the recording fakes of tests/support/game_testing/ (KernelTesting::TheFakes(), the Recorder).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "data/creature.h"
#include "data/session.h"
#include "game_testing/sound_names.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "synth_cart/Areas.h"
#include "testing/DlCapture.h"
#include "testing/PadScript.h"
#include "testing/SaveTesting.h"

namespace Testing {

// ---- Pad scripts (PadScript.h: PadRow, Presses, PadRecording) ----

// On the game thread: the script's recording, read by the input replay, plays from the next
// replay frame on (its frames counted from there).
void PlayPadScript(const std::vector<PadRow>& rows);

// A player's pad record (0-3), for a test that presses buttons by writing the words a screen
// reads between two reads of the pads. A record that is not there fails the test; the writes
// then go to a spare record, which no screen reads.
InputPad& PadRecord(int player = 0);

// ---- The cartridge ----

// The boot areas and the named optional areas; the test adds its files, then LoadCart.
SynthCart::Cart ScreenCart(const std::vector<std::string>& areas);

// A test font in the image: a character map of every printable character but the space (byte c
// glyph 1 + c % 7 of `glyphs`) and the six font slots with the printer's cells (16 x 10, 16 x 12,
// 16 x 16, 24 x 20, 24 x 24, 16 x 16), every glyph 12 wide. The language hook's font lookups name
// them until the test clears it (TheFakes().rom_font_offset = nullptr).
void UseTestFont(SynthCart::Cart& cart, uint16_t glyphs);

// On the game thread: loads a screen's fragment into its slot as a mode flow would (its data
// lifted) without running it, so that a test calls the screen's routines one by one; false when
// it could not be loaded. The fragment stays until the heap region it was loaded in is popped.
bool LoadFragment(const uint32_t (&range)[3]);

// On the game thread: the commands `draw` writes into a display list of the harness's own (a
// colour image set first), its calls kept as commands (DlCapture::Calls::kKeep).
std::vector<DlCommand> CaptureDrawing(const std::function<void()>& draw);

// ---- Records ----

// A creature record with its level, stats left for the game to compute, HP as given.
CreatureRecord Creature(uint8_t species, uint8_t level, uint16_t dv = 0, uint16_t hp = 1);

// A match record as the session hands it: participants (0-3 a human's pad, 0xFF computer, 0xFE
// none), the mode word and room, the opponent table, no pictures set (-1).
struct MatchRecordSpec {
    uint8_t participants[4] = {0, 0xFF, 0xFE, 0xFE};
    uint16_t mode = 0x000;
    uint16_t room = 1;
    int16_t table = 0;
    int16_t level_choice = -1;
    uint16_t match_index = 0;
    uint16_t match_count = 0;
    bool pair_mode = false;
    bool second_round = false;
    uint8_t battle_result = 0;
    uint8_t parties_kept = 0;
    uint8_t picture_variants = 0;
};
MatchRecord MakeMatchRecord(const MatchRecordSpec& spec);

// What bank 3 holds before a screen runs: the two player records of the settings block (type 20),
// the saved party's header (type 21; its first word 0xFFFF: none) and the custom rule sets (type
// 24). WriteBank3 stores them on the game thread and writes the bank.
struct Bank3 {
    uint8_t player_records[2][24] = {};
    uint8_t saved_header[32] = {0xFF, 0xFF};
    std::vector<CreatureRecord> saved_party{};
    std::vector<RulesRecord> rule_sets{};
};
void WriteBank3(const Bank3& bank);

// ---- The fixture ----

class ScreenTest : public KernelTesting::KernelTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the image as the cartridge and installs the game's tables.
    void LoadCart(SynthCart::Cart& cart);
    // Boots the kernel and runs the body on the main game thread (the ROM table, the message files
    // the boot loads and the controller start-up first, as the main thread's set-up does); false
    // after the time limit.
    bool RunOnGame(std::function<void()> body, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // The flash behind the save layer (blank at the start; file_writes counts bank writes).
    FakeFlash* flash = nullptr;
};

// A lab screen's test: the cartridge fakes cleared before and after, the frame rate back to 60
// after.
class LabTest : public ScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The recorded calls that begin with the prefix.
std::vector<std::string> Recorded(const std::string& prefix);
// How many recorded calls are the line itself, such as a sound call's line (SoundLine in
// game_testing/sound_names.h: CountRecorded(SoundLine("Sound_Play", kSoundRequestTimeUp))). A
// sound's name can begin another's (kSoundEventPcAct, kSoundEventPcActDone), so a sound's line is
// counted whole, never as a prefix.
size_t CountRecorded(const std::string& line);
// The recorder's size now, and the sound events played (Sound_PlayEventEffect) since such a mark,
// to compare with their names (std::vector<SoundEvent>{kSoundEventBack}).
size_t RecordMark();
std::vector<SoundEvent> SoundsSince(size_t mark);

}  // namespace Testing
