// The mode select's entry on the booted kernel, by pad scripts over the synthetic image's front-end
// area: the cursor, A and B with their sounds and answers, the music kept for value 8, a direction
// without a neighbour silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fragments/mode_select/mode_select.h"
#include "data/save.h"
#include "data/save_records.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

class ModeSelectRun : public Testing::ScreenTest {};

struct RunCase {
    const char* what;
    uint64_t initial;
    std::vector<std::pair<uint64_t, uint16_t>> presses;
    uint32_t answer;
    std::vector<SoundEvent> sounds;
    bool music_stopped;
};

TEST_F(ModeSelectRun, PadScriptsMoveChooseAndLeave) {
    const RunCase cases[] = {
        {"right then A", 0, {{60, R_JPAD}, {80, A_BUTTON}}, 3, {kSoundEventModeCursor, kSoundEventModeChoose}, true},
        {"up and left lead nowhere, B", 0, {{60, U_JPAD}, {70, L_JPAD}, {80, B_BUTTON}}, 0, {kSoundEventBack}, false},
        {"value 8 keeps the music", 0, {{60, R_JPAD}, {70, R_JPAD}, {90, A_BUTTON}}, 8,
         {kSoundEventModeCursor, kSoundEventModeCursor, kSoundEventModeChoose}, false},
        {"the initial value's item first", 3, {{60, A_BUTTON}}, 3, {kSoundEventModeChoose}, true},
    };
    SynthCart::Cart cart = Testing::ScreenCart({"front-end"});
    LoadCart(cart);
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        static const RunCase* now;
        static uint32_t answer;
        static std::vector<SoundEvent> sounds;
        now = &c;
        sounds.clear();
        KernelTesting::TheFakes().on_sound_effect = [](SoundEvent e) { sounds.push_back(e); };
        KernelTesting::Recorder::Get().Clear();
        ASSERT_TRUE(RunOnGame([] {
            for (uint32_t& table : gModeSelectItemTables) {
                table = SynthCart::kModeSelectItemTable;
            }
            std::vector<Testing::PadRow> rows;
            for (const auto& [frame, buttons] : now->presses) {
                rows.push_back({frame, 1, buttons});
                rows.push_back({frame + 4, 1, 0});
            }
            Testing::PlayPadScript(rows);
            answer = Frag_RunImage(kLinkRange_fragment25, now->initial, 0);
        }));
        KernelTesting::TheFakes().on_sound_effect = nullptr;
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_EQ(Testing::Recorded("Sound_StopMusic 16").size(), c.music_stopped ? 1u : 0u);
        EXPECT_EQ(Testing::Recorded("Sound_FadeOutAll 8").size(), c.answer & ~8u ? 1u : 0u);
    }
}

// A completed first round with the castle's last room (level 2) over progress byte 0 at 0: the
// unlock notice of index 1 runs before the screen opens (A taken when it waits) and progress byte
// 0 becomes 2; the round being complete for the first time, the unlock sequence follows (sound 45,
// the rebuild's sound 46) and the round's byte 11 is set.
TEST_F(ModeSelectRun, ANewLevelShowsTheUnlockNoticeFirst) {
    SynthCart::Cart cart = Testing::ScreenCart({"front-end", "scene-player"});
    LoadCart(cart);
    static std::vector<SoundEvent> sounds;
    static uint8_t progress[8], record[24];
    sounds.clear();
    KernelTesting::TheFakes().on_sound_effect = [](SoundEvent e) { sounds.push_back(e); };
    ASSERT_TRUE(RunOnGame([] {
        Testing::Bank3 bank;
        uint8_t* r = bank.player_records[0];
        r[3] = 1;  // the castle's last room (with the complete cups, the round complete)
        r[6] = r[9] = 1;
        r[7] = r[8] = 0x0F;
        Testing::WriteBank3(bank);
        std::vector<Testing::PadRow> rows;
        for (uint64_t f = 20; f < 1200; f += 20) {
            rows.push_back({f, 1, B_BUTTON});
            rows.push_back({f + 4, 1, 0});
            rows.push_back({f + 10, 1, A_BUTTON});
            rows.push_back({f + 14, 1, 0});
        }
        Testing::PlayPadScript(rows);
        Frag_RunImage(kLinkRange_fragment25, 0, 0);
        Save_OpenBank(3);
        Settings_GetProgress(progress);
        Settings_GetPlayerRecord(record, 0);
    }, std::chrono::seconds(60)));
    KernelTesting::TheFakes().on_sound_effect = nullptr;
    EXPECT_EQ(progress[0], 2);
    ASSERT_GE(sounds.size(), 4u);
    EXPECT_EQ(std::vector<SoundEvent>(sounds.begin(), sounds.begin() + 4),
              (std::vector<SoundEvent>{kSoundEventWindowIn, kSoundEventWindowIn, kSoundEventAppear,
                                       kSoundEventWindowOutLeft}));
    const auto at = [](SoundEvent e) { return std::find(sounds.begin(), sounds.end(), e) - sounds.begin(); };
    EXPECT_LT(at(kSoundEventWindowOutLeft), at(kSoundEventUnlockFlash));
    EXPECT_LT(at(kSoundEventUnlockFlash), at(kSoundEventUnlocked));
    EXPECT_LT(at(kSoundEventUnlocked), std::ptrdiff_t(sounds.size()));
    EXPECT_EQ(record[11], 1);
}

}  // namespace
