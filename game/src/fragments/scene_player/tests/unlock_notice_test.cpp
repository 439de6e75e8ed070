// The unlock notice's state machine: the windows slide in, flash, take A only after the flash and
// 60 more frames, and slide out; an index above 2 sets up nothing.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/scene_player/unlock_notice.h"
#include "kernel_testing.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"

namespace {

// Drives an UnlockNotice record through its set-up and its step function alone, with no drawing.
// The first test walks the record through its states and collects the sound events through a fake
// hook; the second checks which picture field each index gives. Positions, frame counts and sound
// order are compared exactly, so a changed step size or delay shows up here.
const uint8_t kA[3] = {200, 40, 40}, kB[3] = {40, 40, 200}, kFlashEnv[3] = {255, 255, 255},
              kFlashPrim[3] = {255, 255, 0};

TEST(UnlockNotice, AIsTakenOnlyAfterTheFlashAndSixtyMoreFrames) {
    std::vector<SoundEvent> sounds;
    KernelTesting::TheFakes().on_sound_effect = [&sounds](SoundEvent e) { sounds.push_back(e); };
    UnlockNotice n;
    EXPECT_FALSE(UnlockNotice_SetUp(&n, 3, kA, kB, kFlashEnv, kFlashPrim));
    ASSERT_TRUE(UnlockNotice_SetUp(&n, 1, kA, kB, kFlashEnv, kFlashPrim));
    // Set-up leaves running false and the step only ever clears it, so it is raised here;
    // otherwise the last loop would end at once.
    n.running = true;
    EXPECT_EQ(n.windows[0].y, 560);
    EXPECT_EQ(n.windows[1].y, -280);
    int frames = 0;
    // The cap turns a state that never advances into a failed check instead of an endless loop; a
    // normal run needs 16 + 9 + 86 = 111 steps.
    while (n.state < 3 && frames < 1000) {
        UnlockNotice_Step(&n, A_BUTTON);  // A held through the slide and the flash: ignored
        frames++;
    }
    ASSERT_EQ(n.state, 3);
    EXPECT_EQ(n.windows[0].y, 155);
    EXPECT_EQ(n.windows[1].y, 87);
    EXPECT_EQ(std::vector<uint8_t>(n.windows[0].prim, n.windows[0].prim + 3), std::vector<uint8_t>(kA, kA + 3));
    int waited = 0;
    while (n.state == 3 && waited < 200) {
        UnlockNotice_Step(&n, A_BUTTON);
        waited++;
    }
    // Sixty steps count up while A is ignored, and the 61st takes it.
    EXPECT_EQ(waited, 61);
    EXPECT_EQ(sounds, (std::vector<SoundEvent>{kSoundEventWindowIn, kSoundEventWindowIn, kSoundEventAppear,
                                               kSoundEventWindowOutLeft, kSoundEventWindowOutRight}));
    while (n.running && frames < 2000) {
        UnlockNotice_Step(&n, 0);
        frames++;
    }
    EXPECT_FALSE(n.running);
    EXPECT_EQ(n.leaving, 1);
    EXPECT_EQ(n.windows[0].x, 650);
    EXPECT_EQ(n.windows[1].x, -420);
    // The hook refers to the local list, so it is removed before the list goes.
    KernelTesting::TheFakes().on_sound_effect = nullptr;
}

TEST(UnlockNotice, IndexOneShowsItsFirstPictureWhileInAndBothTheFinalOneOnceLeaving) {
    struct Case {
        int32_t index;
        int32_t leaving;
        int32_t field;
    };
    for (const Case& c : {Case{0, 0, -1}, Case{1, 0, 44}, Case{2, 0, -1}, Case{0, 1, 52}, Case{1, 1, 52}}) {
        UnlockNotice n;
        ASSERT_TRUE(UnlockNotice_SetUp(&n, c.index, kA, kB, kFlashEnv, kFlashPrim));
        n.leaving = c.leaving;
        EXPECT_EQ(UnlockNotice_LargePictureField(&n), c.field) << c.index << " " << c.leaving;
    }
}

}  // namespace
