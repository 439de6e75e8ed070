// The castle finale: the end about 110 frames after picture C without stage two, the last-cup flag
// hiding picture B, the halves travelling to their place, and A ignored until the text is shown.
#include <gtest/gtest.h>

#include <cstring>

#include "fragments/castle_finale/castle_finale.h"
#include "game_link.h"
#include "libultra/os_cont.h"
#include "scene_fixture.h"

namespace {

using SceneTesting::Lines;

class CastleFinaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneTesting::Install();
        std::memset(gFinaleElementTemplate, 0, sizeof gFinaleElementTemplate);
        const int32_t coords[3] = {-300, -200, 600};
        std::memcpy(gFinaleCoords, coords, sizeof coords);
        std::memset(gFinaleSpeeds, 0, sizeof gFinaleSpeeds);
        gFinaleScale = 1.0f;
        gFinaleRiseStart = 300.0f;
        gFinaleRiseStep = 0.6;
        gFinaleState[0] = gFinaleState[1] = 0;
        gFinaleStage = 0;
        gFinalePhase[0] = gFinalePhase[1] = 0;
    }
    void TearDown() override { SceneTesting::Uninstall(); }
    void Begin(const CastleFinaleArgument* a, bool last_cup) {
        CastleFinale_Begin(&f, a, last_cup);
        f.pool = &particles_;  // no slots: the confetti spawns nothing
    }
    int32_t Frame(uint16_t pressed = 0) {
        const int32_t s = CastleFinale_Step(&f, pressed);
        SceneTesting::Settle();
        return s;
    }
    MgParticlePool particles_{};
    CastleFinale f{};
};

TEST_F(CastleFinaleTest, WithoutStageTwoItEndsAbout110FramesAfterPictureC) {
    const CastleFinaleArgument a{0, 0, 0, 0};
    Begin(&a, false);
    int frames = 0;
    while (f.phase < 3 && frames < 2000) {
        Frame();
        frames++;
    }
    ASSERT_EQ(f.phase, 3);
    EXPECT_EQ(f.coords[0], 200);  // A centred: 320 - 120 s
    EXPECT_EQ(f.coords[1], 128);  // B on its rest line
    EXPECT_EQ(f.coords[2], 268);  // C risen to its start - 32 s
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", kSoundEventAppear)), 2);
    int after = 0;
    while (Frame() != kFinaleStateLeave && after < 500) after++;
    EXPECT_GE(after, 110);
    EXPECT_LE(after, 120);
    EXPECT_EQ(Lines("Sound_StopMusic 10").size(), 1u);
    EXPECT_EQ(Lines("Music_Start 95").size(), 1u);
}

TEST_F(CastleFinaleTest, TheLastCupFlagHidesPictureB) {
    const CastleFinaleArgument a{0, 0, 0, 0};
    for (bool last : {false, true}) {
        Begin(&a, last);
        bool drawn = false;
        for (int i = 0; i < 400 && f.state != kFinaleStateLeave; i++) {
            Frame();
            drawn |= CastleFinale_DrawsPictureB(&f);
        }
        EXPECT_EQ(drawn, !last);
    }
}

// Stage two: each half comes to the picture's row, then across to its place; A does nothing until
// the text is fully shown; on the last line A ends the finale ten frames later.
TEST_F(CastleFinaleTest, StageTwoRevealsThePictureAndPagesTheTextWithA) {
    const int32_t halves[42] = {100, 60, 0, 0, 0, 0, 20, 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0,   0,  0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 15};
    std::memcpy(gFinaleElementTemplate, halves, sizeof halves);
    const CastleFinaleArgument a{1, 0, 0, 0};
    Begin(&a, false);
    int frames = 0;
    while (f.state != 1 && frames++ < 2000) Frame();
    ASSERT_EQ(f.state, 1);
    EXPECT_EQ(f.fader.value, 150);
    while (!f.revealed && frames++ < 4000) Frame();
    ASSERT_TRUE(f.revealed);
    for (const FinaleHalf& h : f.halves) {
        EXPECT_EQ(h.x, 224);
        EXPECT_EQ(h.y, 129);
    }
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", kSoundEventFinaleHalves)), 2);
    EXPECT_EQ(f.fader.flags & kMgFadeRunning, 0);
    SceneTesting::Clear();
    for (int i = 0; i < 30 && f.text_alpha < 255; i++) Frame(A_BUTTON);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", kSoundEventConfirm)),
              0);  // the text was still rising
    EXPECT_EQ(f.text_line, 0);
    for (int i = 0; i < 50 && f.icon_alpha < 255; i++) Frame();
    Frame(A_BUTTON);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", kSoundEventConfirm)), 1);
    for (int line = 1; line <= 2; line++) {
        for (int i = 0; i < 200 && (f.text_line < line || f.icon_alpha < 255); i++) Frame();
        ASSERT_EQ(f.text_line, line);
        Frame(A_BUTTON);
    }
    EXPECT_EQ(f.timer, 6000);
    int end = 0;
    while (f.state == 1 && end < 100) {
        Frame();
        end++;
    }
    EXPECT_EQ(end, 10);
    EXPECT_EQ(Lines("Sound_StopMusic 2").size(), 1u);
}

}  // namespace
