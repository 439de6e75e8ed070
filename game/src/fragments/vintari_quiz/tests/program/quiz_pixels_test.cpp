// The quiz's screens on the engine set-up under Xvfb on OpenGL: the quiz demo program (the real
// kernel with its graphics thread) runs the quiz's entry on the synthetic image. The race: after A
// on the prompt and the countdown, the four plates, the question typed into its box and the
// answer timer's bar. The rank test: the host's figure over the academy picture. With
// NORVANE_SHOT_DIR set, the pictures are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/Quiz.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_QUIZ_DEMO
#error "NORVANE_QUIZ_DEMO must name the program under test"
#endif

namespace {

using Testing::ColourNear;
using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool AnyWhite(const Testing::Capture& c, int x, int y, int w, int h) {
    for (int py = y; py < y + h; py++) {
        for (int px = x; px < x + w; px++) {
            const Rgb t = At(c, px, py);
            if (t.r > 200 && t.g > 200 && t.b > 200) {
                return true;
            }
        }
    }
    return false;
}

const std::vector<std::string> kAreas = {"graphics-tables", "academy", "quiz", "game-font"};

TEST(QuizPixels, TheRaceScreen) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_QUIZ_DEMO;
    for (uint64_t f = 40; f < 200; f += 20) {
        o.pads.push_back({f, 1, 0x8000});
        o.pads.push_back({f + 4, 1, 0});
    }
    for (uint64_t f = 100; f < 700; f += 10) {
        o.shots.push_back(f);
    }
    o.limit = std::chrono::milliseconds(120000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 700, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    EXPECT_FALSE(run.Has("[quiz]")) << run.log;
    // The timer bar's first tick, yellow while four units or more remain.
    const int tick_x = SynthCart::kQuizMeta[0] + 6 + 1, tick_y = SynthCart::kQuizMeta[1] + 6 + 3;
    const Testing::Capture* race = Testing::FirstShot(run, 100, 700, [&](const Testing::Capture& c) {
        return AnyWhite(c, SynthCart::kQuizQuestionBox[0], SynthCart::kQuizQuestionBox[1], 300, 40);
    });
    ASSERT_NE(race, nullptr) << run.log;
    Testing::KeepShot(*race, "quiz-race.png");
    EXPECT_TRUE(ColourNear(At(*race, tick_x, tick_y), SynthCart::Rgb{255, 255, 0}, 40)) << "the timer bar";
    for (int i = 0; i < 4; i++) {
        const int x = SynthCart::kQuizPlates[i][0] + SynthCart::kQuizPlateSize[0] / 2;
        const int y = SynthCart::kQuizPlates[i][1] + SynthCart::kQuizPlateSize[1] / 2;
        EXPECT_TRUE(ColourNear(At(*race, x, y), SynthCart::kQuizPlateRgb, 40)) << "plate " << i;
    }
}

TEST(QuizPixels, TheRankTestOverItsPatches) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_QUIZ_DEMO;
    o.env.push_back("QUIZ_DEMO_KIND=1");
    for (uint64_t f = 20; f < 300; f += 10) {
        o.shots.push_back(f);
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 300, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    const int hx = SynthCart::kQuizHost[0] + SynthCart::kQuizHost[2] / 2;
    const int hy = SynthCart::kQuizHost[1] + SynthCart::kQuizHost[3] / 2;
    std::vector<const Testing::Capture*> shots;
    for (const Testing::Capture& c : run.captures) {
        if (ColourNear(At(c, hx, hy), SynthCart::kQuizHostRgb, 40)) {
            shots.push_back(&c);
        }
    }
    ASSERT_GE(shots.size(), 4u) << run.log;
    Testing::KeepShot(*shots.back(), "quiz-rank-test.png");
    // The academy picture stays round the host in the frames that repaint only the patches.
    for (const Testing::Capture* c : shots) {
        EXPECT_TRUE(ColourNear(At(*c, 20, 200), SynthCart::kAcademyBackgroundRgb[1], 40)) << c->name;
    }
}

}  // namespace
