// The drop catch's play frame on the engine set-up: its screen program (the game's own flow with its
// graphics thread and the OpenGL interpreter) booted into the mini-game mode on game 10, START
// pressed on the page, runs from its range on the synthetic image under a display. A captured play
// frame holds the four catchers where the game's camera puts them and the bad creature falling in
// one lane over each of them at one height (every row falls for the four players at once). With
// NORVANE_SHOT_DIR set the picture is kept as drop-catch-scene-frame.png.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "synth_cart/Areas.h"
#include "testing/MiniGameProgramRun.h"
#include "testing/ProgramShots.h"

namespace {

using Testing::Rgb;

constexpr uint16_t kStart = Testing::MiniGameProgram::kStart;
constexpr uint64_t kStartAt = Testing::MiniGameProgram::kStartAt;
constexpr float kScale = SynthCart::kSynthDropCatchObjectScale;
constexpr float kUnit = 1.0f / kScale;  // the lane unit: the basic interval 1 over the object scale
constexpr float kPlayerY = float(SynthCart::kSynthDropCatchPlayerHeight);
constexpr float kCatchHeight = 7 * kUnit + kPlayerY;
constexpr float kFallZ = 4.39f * kUnit;

Rgb StoredRgb(SynthCart::Rgb c) {
    return {Testing::Stored5(c.r), Testing::Stored5(c.g), Testing::Stored5(c.b)};
}

struct Point {
    float x, y;
};

// Where a point of the world lands on the 320 x 240 screen under the game's camera: the eye at
// (0, 0, camera z) looking at the origin, the layout's vertical field of view of 30 degrees.
Point Project(float x, float y, float z) {
    const float depth = SynthCart::kSynthDropCatchCameraZ - z;
    const float t = std::tan(30.0f * 3.14159265f / 360.0f);
    return {160 + 160 * x / (depth * t * 4.0f / 3.0f), 120 - 120 * y / (depth * t)};
}

Rgb At(const Testing::Capture& shot, Point p) {
    return Testing::PixelAt(shot, p.x, p.y);
}

float PlayerX(int p) {
    return float(16 * p - 24) * kUnit;
}

// The middle of player p's creature (its box stands on the player's height).
Point CatcherMiddle(int p) {
    return Project(PlayerX(p), kPlayerY + kScale * SynthCart::kSynthDropCatchCreatureTop / 2, 0);
}

bool CatchersShow(const Testing::Capture& shot) {
    for (int p = 0; p < 4; p++) {
        if (!Testing::ColourNear(At(shot, CatcherMiddle(p)), StoredRgb(SynthCart::kSynthDropCatchCreatureRgb), 12)) {
            return false;
        }
    }
    return true;
}

struct Sighting {
    float lane = 0, y = 0;
    bool found = false;
};

// The bad creature over all four players in one lane (centre, -5 or +5 lane units) at one height
// between the catch height and the top of the screen.
Sighting BadCreatureFalling(const Testing::Capture& shot) {
    const Rgb bad = StoredRgb(SynthCart::kSynthDropCatchBadRgb);
    for (float lane : {0.0f, -5.0f, 5.0f}) {
        for (float y = kCatchHeight + 20; y < 250; y += 3) {
            bool all = true;
            for (int p = 0; p < 4 && all; p++) {
                all = Testing::ColourNear(At(shot, Project(PlayerX(p) + lane * kUnit, y, kFallZ)), bad, 12);
            }
            if (all) {
                return {lane, y, true};
            }
        }
    }
    return {};
}

TEST(DropCatchScreenProgram, APlayFrameShowsTheCatchersAndTheBadCreatureFallingOverEachOfThem) {
    Testing::ProgramRunOptions o = Testing::MiniGameProgramOptions(10);
    o.pads = {{kStartAt, 1, kStart}, {kStartAt + 4, 1, 0}};
    // The bad creature comes with the second bank's patterns, once a fifth of the good objects
    // have fallen; a fall crosses the screen in about twenty frames.
    for (uint64_t f = 900; f <= 2700; f += 8) {
        o.shots.push_back(f);
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "drop-catch", "fragments"}, o.shots.back() + 30, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[minigame]", "[resolve]", "[fragment] no", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* shot = Testing::FirstShot(run, o.shots.front(), o.shots.back() + 10, [](const auto& s) {
        return CatchersShow(s) && BadCreatureFalling(s).found;
    });
    if (shot == nullptr) {
        if (const Testing::Capture* last = Testing::FirstShot(run, 1500, o.shots.back() + 10)) {
            Testing::KeepShot(*last, "drop-catch-scene-frame-unmatched.png");
        }
    }
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "drop-catch-scene-frame.png");
    const Sighting bad = BadCreatureFalling(*shot);
    for (int p = 0; p < 4; p++) {
        const std::string who = "player " + std::to_string(p + 1);
        Testing::ExpectColourNear(At(*shot, CatcherMiddle(p)), StoredRgb(SynthCart::kSynthDropCatchCreatureRgb),
                                  who + "'s catcher", 12);
        Testing::ExpectColourNear(At(*shot, Project(PlayerX(p) + bad.lane * kUnit, bad.y, kFallZ)),
                                  StoredRgb(SynthCart::kSynthDropCatchBadRgb), who + "'s bad creature", 12);
        // Between two catchers, the background.
        if (p < 3) {
            const float between = (PlayerX(p) + PlayerX(p + 1)) / 2;
            Testing::ExpectColourNear(At(*shot, Project(between, kPlayerY + 10, 0)),
                                      Rgb{SynthCart::kSynthDropCatchBackground.r, SynthCart::kSynthDropCatchBackground.g,
                                          SynthCart::kSynthDropCatchBackground.b},
                                      "beside " + who, 24);
        }
    }
}

}  // namespace
