// The drop catch's play frame on the engine set-up: its screen program (the game's own flow with its
// graphics thread and the OpenGL interpreter) booted into the mini-game mode on game 10, START
// pressed on the page, runs from its range on the synthetic image under a display. The page shows
// the four HUD icons (the players' creatures) and START tosses an object onto each of them; a
// captured play frame holds the four catchers where the game's camera puts them and the bad
// creature falling in one lane over each of them at one height (every row falls for the four
// players at once), and another a splash where a missed object came down. With NORVANE_SHOT_DIR set
// the pictures are kept as drop-catch-hud-icons.png, drop-catch-toss-frame.png,
// drop-catch-scene-frame.png and drop-catch-splash-frame.png.
// The test is drop_catch_screen_program_tests, over norvane_drop_catch_demo; the play frame also
// shows the background between the catchers. The synthetic scene is
// tests/support/synth_cart/DropCatch.cpp's.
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

// The middle of slot p's HUD icon: the creature at the HUD's scale 0.045 standing at height 56, in
// the HUD's column (the library's placement for a camera 1000 away, here under the game's camera).
Point IconMiddle(int p) {
    const float t = std::tan(1808 * 3.14159265f / 32768);
    const float x = ((46.5f + 39.0f * float(p)) / 320.0f * 2.0f - 1.0f) * t * 1000.0f * 4.0f / 3.0f;
    return Project(x, 56 + 0.045f * SynthCart::kSynthDropCatchCreatureTop / 2, 0);
}

// A pixel of a toss object: the good object's pink or the bad creature's purple, both well above
// green in red and blue, also under the white fade that START begins; nothing else on the page is.
bool TossColoured(const Rgb& c) {
    return c.r > c.g + 20 && c.b > c.g + 20;
}

int TossPixels(const Testing::Capture& shot) {
    int n = 0;
    for (float y = 0; y < 240; y += 1) {
        for (float x = 0; x < 320; x += 1) {
            n += TossColoured(Testing::PixelAt(shot, x, y)) ? 1 : 0;
        }
    }
    return n;
}

// A splash's middle: at the landed object's lane, the splash height, the falling objects' depth.
Point SplashMiddle(int p, float lane) {
    return Project(PlayerX(p) + lane * kUnit, float(SynthCart::kSynthDropCatchSplashHeight), kFallZ);
}

// The splash's pale blue over the green background, at any alpha the splash fades through.
bool SplashColoured(const Rgb& c) {
    return c.r > 100 && c.g > 140 && c.b > 140;
}

struct Splash {
    int player = -1;
    float lane = 0;
};

Splash SplashShows(const Testing::Capture& shot) {
    for (int p = 0; p < 4; p++) {
        for (float lane : {0.0f, -5.0f, 5.0f}) {
            if (SplashColoured(At(shot, SplashMiddle(p, lane)))) {
                return {p, lane};
            }
        }
    }
    return {};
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

TEST(DropCatchScreenProgram, ThePageShowsTheHudIconsAndStartTossesAnObjectOntoEach) {
    Testing::ProgramRunOptions o = Testing::MiniGameProgramOptions(10);
    o.pads = {{kStartAt, 1, kStart}, {kStartAt + 4, 1, 0}};
    o.shots = {kStartAt - 10};
    for (uint64_t f = kStartAt + 1; f <= kStartAt + 24; f++) {
        o.shots.push_back(f);
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "drop-catch", "fragments"}, o.shots.back() + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[minigame]", "[resolve]", "[fragment] no", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* page = Testing::FirstShot(run, kStartAt - 10, kStartAt);
    ASSERT_NE(page, nullptr) << run.log;
    Testing::KeepShot(*page, "drop-catch-hud-icons.png");
    for (int p = 0; p < 4; p++) {
        Testing::ExpectColourNear(At(*page, IconMiddle(p)), StoredRgb(SynthCart::kSynthDropCatchCreatureRgb),
                                  "player " + std::to_string(p + 1) + "'s icon", 12);
    }
    EXPECT_EQ(TossPixels(*page), 0) << "nothing tossed before START";
    // The toss comes down within the fade's twenty frames; the objects are small against the page.
    const Testing::Capture* toss = Testing::FirstShot(run, kStartAt + 1, kStartAt + 24,
                                                      [](const auto& s) { return TossPixels(s) >= 4; });
    ASSERT_NE(toss, nullptr) << "no toss object in the fade";
    Testing::KeepShot(*toss, "drop-catch-toss-frame.png");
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
    // Missed objects splash where they come down (the player on pad 1 stays in the centre lane).
    const Testing::Capture* splash = Testing::FirstShot(run, o.shots.front(), o.shots.back() + 10,
                                                        [](const auto& s) { return SplashShows(s).player >= 0; });
    ASSERT_NE(splash, nullptr) << "no splash in play";
    Testing::KeepShot(*splash, "drop-catch-splash-frame.png");
    const Splash found = SplashShows(*splash);
    // Its middle and nothing of it a splash's width to the side, between the lanes.
    const Point middle = SplashMiddle(found.player, found.lane);
    const Rgb beside = Testing::PixelAt(*splash, middle.x, middle.y + 12);
    EXPECT_FALSE(SplashColoured(beside)) << "below the splash: " << beside.r << "," << beside.g << "," << beside.b;
}

}  // namespace
