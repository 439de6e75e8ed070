/*
 * Boots the kernel for a test over a cartridge image and a fake flash, runs the test's body on the
 * game thread, and gives that body ways to press buttons, capture drawing and read back recorded
 * calls. SetUp clears the game's globals and hooks the flash in; a test then loads its cart and
 * calls RunOnGame, which does the boot-time loading before the body. PlayPadScript, LoadFragment,
 * CaptureDrawing and WriteBank3 work on live game state, so they belong inside that body. TearDown
 * undoes the setup in reverse, with the kernel's own teardown last.
 */
#include "testing/ScreenHarness.h"

#include <cstring>

#include "data/creature_list.h"
#include "data/save.h"
#include "data/save_records.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/rom.h"
#include "kernel/video.h"
#include "port/address/address.h"
#include "pending_fakes.h"
#include "port/runtime/cont.h"
#include "port/runtime/input_replay.h"
#include "port/runtime/replay_table.h"
#include "resident_data.h"
#include "synth_cart/Formats.h"

namespace Testing {

void PlayPadScript(const std::vector<PadRow>& rows) {
    ReplayFile file;
    // The script's frames are offset by the replay's current frame plus one: at replay frame 100
    // the recording is based at 101, so no row falls on a frame already played.
    replay_parse_text(PadRecording(rows, replay_frame_number() + 1), file);
    // Read before the entries are moved away on the next line. An empty script ends at frame 0.
    const uint64_t end = file.entries.empty() ? 0 : file.entries.back().frame;
    replay_table_set(std::move(file.entries), end);
}

InputPad& PadRecord(int player) {
    InputPad* pad = player >= 0 && player < 4 ? Input_PlayerPad[player] : nullptr;
    if (pad == nullptr) {
        ADD_FAILURE() << "player " << player << " has no pad record";
        static InputPad spare;
        // The spare is static so that the returned reference stays valid, and it is zeroed on each
        // miss so that writes from an earlier miss do not show.
        spare = {};
        return spare;
    }
    return *pad;
}

SynthCart::Cart ScreenCart(const std::vector<std::string>& areas) {
    return SynthCart::Assemble(areas);
}

void UseTestFont(SynthCart::Cart& cart, uint16_t glyphs) {
    SynthCart::CharMap map;
    map.single_byte = 1;
    map.glyph_count = glyphs;
    map.ascii.assign(96, 0);
    // The table starts at 0x20, so 'A' (65) sits at index 33 and gets glyph 1 + 65 % 7 = 3. Glyph
    // numbers run from 1 to 7; the space at index 0 keeps 0.
    for (int c = 0x21; c < 0x7F; c++) map.ascii[size_t(c - 0x20)] = uint8_t(1 + c % 7);
    map.extended.assign(96, 0);
    map.kana.assign(83, 0);
    constexpr int kCells[6][2] = {{16, 10}, {16, 12}, {16, 16}, {24, 20}, {24, 24}, {16, 16}};
    std::vector<SynthCart::Bytes> fonts;
    for (const auto& cell : kCells) {
        fonts.push_back(SynthCart::FontEntry(SynthCart::Bytes(glyphs, 12), uint16_t(cell[0]), uint16_t(cell[1])));
    }
    const uint32_t map_at = cart.Allocate(SynthCart::CharMapFile(map), "test character map");
    const uint32_t fonts_at = cart.Allocate(SynthCart::Archive(fonts), "test fonts");
    // The end of the font archive, answered for every index above 1. The hook captures the three
    // offsets by value because it outlives this call.
    const uint32_t end = fonts_at + uint32_t(cart.Get("test fonts").bytes.size());
    KernelTesting::TheFakes().rom_font_offset = [map_at, fonts_at, end](int index, uint32_t) {
        return index == 0 ? map_at : index == 1 ? fonts_at : end;
    };
}

std::vector<DlCommand> CaptureDrawing(const std::function<void()>& draw) {
    static std::vector<Gfx> list(1 << 16);
    static uint16_t pixels[4];
    static GfxImage image{0, 2, 640, 480, pixels, nullptr};
    gGfxWritePos = list.data();
    Gfx_SetColorImage(&gGfxWritePos, &image);
    // Taken after the colour image is set, so that the captured commands are those of draw alone.
    // The list is static and rewritten from its start at each call; draw has 65536 entries, less
    // that setup, to fill.
    const Gfx* start = gGfxWritePos;
    draw();
    return DlCapture(start, gGfxWritePos, DlCapture::Calls::kKeep).Commands();
}

bool LoadFragment(const uint32_t (&range)[3]) {
    // A library (no entry routine) answers null but holds its slot once loaded.
    const uint32_t window = (range[2] >> 20) & 0xFF;
    // The load has to run before the slot is asked for. Bits 20 to 27 of the third word give the
    // window: 0x82500000 gives 0x25 = 37, slot 21. Windows below 16 are ruled out first, as the
    // unsigned subtraction would wrap.
    return Frag_LoadImage(range) != nullptr || (window >= 16 && Frag_GetSlotBase(window - 16) != 0);
}

CreatureRecord Creature(uint8_t species, uint8_t level, uint16_t dv, uint16_t hp) {
    CreatureRecord c{};
    c.species = species;
    c.level = level;
    c.dv = dv;
    c.hp = hp;
    c.max_hp = hp;
    return c;
}

MatchRecord MakeMatchRecord(const MatchRecordSpec& spec) {
    MatchRecord r{};
    std::memcpy(r.participants, spec.participants, 4);
    r.opponent_table = spec.table;
    r.team_mode = spec.pair_mode ? 1 : 0;
    r.battle_result = spec.battle_result;
    r.mode = spec.mode;
    r.room = spec.room;
    r.level_choice = spec.level_choice;
    r.parties_kept = spec.parties_kept;
    r.second_round = spec.second_round ? 1 : 0;
    // Filling with 0xFF bytes makes a signed field of any width read -1, where the zeroed record
    // would read 0.
    std::memset(r.battle_bytes, 0xFF, sizeof r.battle_bytes);
    r.last_battle_byte = 0xFF;
    std::memset(r.picture_files, 0xFF, sizeof r.picture_files);
    std::memset(r.picture_images, 0xFF, sizeof r.picture_images);
    r.picture_variants = spec.picture_variants;
    r.match_index = spec.match_index;
    r.match_count = spec.match_count;
    return r;
}

void WriteBank3(const Bank3& bank) {
    Save_OpenBank(3);
    Settings_SetPlayerRecord(bank.player_records[0], 0);
    Settings_SetPlayerRecord(bank.player_records[1], 1);
    // Once for the block, after both player records are in place.
    Save_UpdateBlockChecksum(20, 0);
    // The party is skipped only when both leading bytes are 0xFF, as in a default Bank3; a header
    // starting 0xFF, 0x00 is stored.
    if (bank.saved_header[0] != 0xFF || bank.saved_header[1] != 0xFF) {
        Save_StoreSuspendedParty(bank.saved_header, bank.saved_party.data(), int32_t(bank.saved_party.size()));
        Save_UpdateBlockChecksum(21, 0);
    }
    if (!bank.rule_sets.empty()) {
        if (CreatureList* list = CreatureList_Open(24, 0, 0, 1)) {
            CreatureList_Write(bank.rule_sets.data(), int32_t(bank.rule_sets.size()), list);
            CreatureList_Close(list);
        }
    }
    // Last, so that one bank write carries the settings, the party and the rule sets together.
    Save_WriteBank(3);
}

std::vector<std::string> Recorded(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : KernelTesting::Recorder::Get().Entries()) {
        // Matches at position 0 only, and keeps the recorded order; an empty prefix returns every
        // entry.
        if (e.compare(0, prefix.size(), prefix) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

size_t RecordMark() {
    return KernelTesting::Recorder::Get().Entries().size();
}

size_t CountRecorded(const std::string& line) {
    return size_t(KernelTesting::Recorder::Get().Count(line));
}

std::vector<SoundEvent> SoundsSince(size_t mark) {
    return KernelTesting::RecordedEffects(mark);
}

void ScreenTest::SetUp() {
    KernelTest::SetUp();
    KernelTesting::SetEnv("PORT_PADS", "1");
    KernelTesting::SetEnv("PORT_RECORD", "");
    cont_reset_for_tests();
    replay_install_clock_hooks();
    replay_table_reset();
    // Each test boots a fresh heap: the game's records of what it opened and loaded start afresh.
    save_reset_for_tests();
    assets_reset_for_tests();
    frag_reset_for_tests();
    // The game's flags as the boot leaves them (cleared): a test that switched on the round-select
    // pre-screen left the next one's screen waiting for its choice.
    GameFlags_Clear();
    flash = new FakeFlash;
}

void ScreenTest::TearDown() {
    delete flash;
    // Deleting the fake has already unhooked it from the save layer; the null pointer marks it as
    // gone.
    flash = nullptr;
    // The common archives were the booted kernel's: a test after this one that is not booted
    // would read them through a DMA thread that no longer runs, and wait for good.
    assets_reset_for_tests();
    KernelTest::TearDown();
}

void LabTest::SetUp() {
    ScreenTest::SetUp();
    KernelTesting::TheFakes().cart = {};
}

void LabTest::TearDown() {
    // The frame rate outlives the fixture, so a lab test that changed it would otherwise pass its
    // rate on to the next test.
    Video_SetFrameRateForTests(60);
    KernelTesting::TheFakes().cart = {};
    ScreenTest::TearDown();
}

void ScreenTest::LoadCart(SynthCart::Cart& cart) {
    // Finishing comes before the image is taken, so files have to be in the cart before this call.
    cart.Finish();
    KernelTesting::FakeCart image(0);
    image.bytes = cart.Image();
    image.Load();
    KernelTesting::InstallGameTables();
}

bool ScreenTest::RunOnGame(std::function<void()> body, std::chrono::milliseconds limit) {
    // The body is moved into the kernel's main routine before the boot. An ASSERT_ macro that
    // fails inside it returns from the body alone, not from the test.
    KernelTesting::MainBody() = [body = std::move(body)] {
        RomTable_Load();
        Msg_LoadFixedFiles();
        Input_Init();
        // The repeat timing of the game's resident data (these images leave it 0: every held frame).
        Input_SetRepeatTiming(10, 2);
        body();
    };
    return KernelTesting::BootAndDrain(KernelTesting::TestMainEntry, limit, cont_init_serve);
}

}  // namespace Testing
