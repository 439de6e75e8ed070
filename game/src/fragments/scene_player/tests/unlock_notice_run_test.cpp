// The unlock notice's entry on the booted kernel, by pad scripts: the progress byte written and
// the save flushed during set-up, before the first sound; A leaves; an index above 2 and the
// scenes that are not built return at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/scene_player/scene_player.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

class UnlockNoticeRun : public Testing::ScreenTest {};

// Every 20 frames an A press; the notice takes the first one after its wait.
std::vector<Testing::PadRow> APresses() {
    std::vector<Testing::PadRow> rows;
    for (uint64_t f = 20; f < 600; f += 20) {
        rows.push_back({f, 1, A_BUTTON});
        rows.push_back({f + 4, 1, 0});
    }
    return rows;
}

TEST_F(UnlockNoticeRun, RecordsTheIndexBeforeTheFirstFrameAndLeavesOnA) {
    SynthCart::Cart cart = Testing::ScreenCart({"scene-player"});
    LoadCart(cart);
    static std::vector<SoundEvent> sounds;
    static std::vector<int> writes_at_sound;
    static uint8_t progress[8];
    static int writes_before;
    static Testing::FakeFlash* the_flash;
    the_flash = flash;
    sounds.clear();
    writes_at_sound.clear();
    KernelTesting::TheFakes().on_sound_effect = [](SoundEvent e) {
        sounds.push_back(e);
        writes_at_sound.push_back(the_flash->file_writes);
    };
    ASSERT_TRUE(RunOnGame([] {
        Save_OpenBank(3);
        uint8_t before[8] = {2, 1, 0, 0, 0, 0, 0, 0};
        Settings_SetProgress(before);
        writes_before = the_flash->file_writes;
        Testing::PlayPadScript(APresses());
        Frag_RunImage(kLinkRange_fragment67, 4, 0);
        Save_OpenBank(3);
        Settings_GetProgress(progress);
    }, std::chrono::seconds(60)));
    KernelTesting::TheFakes().on_sound_effect = nullptr;
    EXPECT_EQ(progress[0], 1);  // index 0 + 1, over the 2 it held
    EXPECT_EQ(progress[1], 1);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventWindowIn, kSoundEventWindowIn, kSoundEventAppear,
                                               kSoundEventWindowOutLeft, kSoundEventWindowOutRight}));
    ASSERT_FALSE(writes_at_sound.empty());
    EXPECT_GT(writes_at_sound.front(), writes_before);
}

// The index is the fault's: above 2 nothing is shown or written; kinds 0 and 1 say they are not
// built; kind 5 does nothing.
TEST_F(UnlockNoticeRun, AnIndexAboveTwoAndTheScenesNotBuiltReturnAtOnce) {
    SynthCart::Cart cart = Testing::ScreenCart({"scene-player"});
    LoadCart(cart);
    static int writes_before, writes_after;
    static Testing::FakeFlash* the_flash;
    the_flash = flash;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunOnGame([] {
        writes_before = the_flash->file_writes;
        for (uint64_t kind : {0, 1, 5}) {
            ScenePlayer_Run(kind, 0);
        }
        ScenePlayer_Run(4, 3);
        UnlockNotice_Run(-1);
        writes_after = the_flash->file_writes;
    }));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(writes_before, writes_after);
    EXPECT_NE(err.find("[scene] kind 0 is not built\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[scene] kind 1 is not built\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("[scene] kind 5"), std::string::npos) << err;
}

}  // namespace
