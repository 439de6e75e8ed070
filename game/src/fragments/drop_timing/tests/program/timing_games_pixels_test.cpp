// The timing games' play frames on the engine set-up: the timing games' screen program (the game's
// own flow with its graphics thread and the OpenGL interpreter), booted into the mini-game mode on
// each game, runs it from its range on the synthetic image under a display with START pressed on
// the page, and the captured pictures hold
// the 2D layer: in the drop-timing game the background picture, each player's tag at its column
// and each total's digit in its row's colour; in the lamp-press game each tag in its corner once
// the zoom is over and the power meters' ends. With NORVANE_SHOT_DIR set the pictures are kept as
// drop-timing-play-frame.png and lamp-press-hud-frame.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_TIMING_GAMES_DEMO
#error "NORVANE_TIMING_GAMES_DEMO must name the program under test"
#endif

namespace {

using Testing::Rgb;

constexpr uint16_t kStart = 0x1000;
constexpr uint64_t kStartAt = 200;

using Testing::StoredRgb;

// Sprite file 434's pictures cycle grey, red and green; a player's tag is picture (player number
// mod 9): the human's 5, the computers' 2, 3 and 4.
Rgb TagColour(int player) {
    static const SynthCart::Rgb kCycle[3] = {{200, 200, 200}, {255, 60, 60}, {60, 255, 60}};
    const int number = player == 0 ? 5 : player + 1;
    return StoredRgb(kCycle[number % 3]);
}

Testing::ProgramRun RunGame(int game, const char* area, std::vector<uint64_t> shots, Testing::ProgramRunOptions& o) {
    o.program = NORVANE_TIMING_GAMES_DEMO;
    o.env = {"PORT_BOOT_SCENE=minigame:" + std::to_string(game)};
    o.controllers = "1";
    o.pads = {{kStartAt, 1, kStart}, {kStartAt + 4, 1, 0}};
    o.shots = std::move(shots);
    return Testing::RunProgramOnSyntheticCart({"graphics-tables", "minigame-library", "minigame-pages", area, "fragments"},
                                              o.shots.back() + 30, o);
}

void ExpectCleanLog(const Testing::ProgramRun& run) {
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[minigame]", "[resolve]", "[fragment] no"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
}

TEST(TimingGamesScreenProgram, ADropTimingPlayFrameShowsTheBackgroundTagsAndTotals) {
    constexpr int kColumns[4] = {29, 107, 185, 263};
    std::vector<uint64_t> shots;
    for (uint64_t f = 400; f <= 900; f += 50) {
        shots.push_back(f);
    }
    Testing::ProgramRunOptions o;
    const Testing::ProgramRun run = RunGame(2, "drop-timing", shots, o);
    ExpectCleanLog(run);
    // The first picture of play: the human's tag shown at its column.
    const Testing::Capture* shot = Testing::FirstShot(run, shots.front(), shots.back() + 10, [](const auto& s) {
        return Testing::ColourNear(Testing::PixelAt(s, 29 + 20, 182 + 20), TagColour(0), 12);
    });
    if (shot == nullptr) {
        if (const Testing::Capture* last = Testing::FirstShot(run, shots.back(), shots.back() + 10)) {
            Testing::KeepShot(*last, "drop-timing-play-frame-unmatched.png");
        }
    }
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "drop-timing-play-frame.png");
    Testing::ExpectColourNear(Testing::PixelAt(*shot, 160, 100), StoredRgb(SynthCart::SynthDropTimingBackground(100)),
                              "background", 12);
    for (int i = 0; i < 4; i++) {
        const std::string who = "player " + std::to_string(i);
        // The tag: 26 pixels square (32 at 0.8); its lower right corner clear of the marker.
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(kColumns[i] + 20), 182 + 20), TagColour(i), who + "'s tag", 12);
        // The total 0: one digit (5 x 7, the white 8 x 12 digit at 0.57) at the column + 7, y 204,
        // in the row's primitive colour; the background beside it.
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(kColumns[i] + 7) + 2.5f, 204 + 3.5f),
                                  StoredRgb(SynthCart::kSynthDropTimingScoreColours[i]), who + "'s total", 12);
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(kColumns[i] + 16), 209.5f),
                                  StoredRgb(SynthCart::SynthDropTimingBackground(209)),
                                  "right of " + who + "'s total", 12);
    }
}

TEST(TimingGamesScreenProgram, ALampPressHudFrameShowsTheTagsInTheirCornersAndTheMeters) {
    constexpr int kTags[4][2] = {{41, 39}, {255, 39}, {41, 143}, {255, 143}};
    constexpr int kMeters[4][2] = {{40, 19}, {210, 19}, {40, 123}, {210, 123}};
    std::vector<uint64_t> shots;
    for (uint64_t f = 700; f <= 1300; f += 50) {
        shots.push_back(f);
    }
    Testing::ProgramRunOptions o;
    const Testing::ProgramRun run = RunGame(5, "lamp-press", shots, o);
    ExpectCleanLog(run);
    // The meter's right end (8 x 16, grey) at x + 8 + 1 + 54 once the meter is open: the zoom is over
    // by then.
    const Rgb grey = StoredRgb({200, 200, 200});
    const Testing::Capture* shot = Testing::FirstShot(run, shots.front(), shots.back() + 10, [&](const auto& s) {
        return Testing::ColourNear(Testing::PixelAt(s, float(kMeters[0][0] + 68), float(kMeters[0][1] + 8)), grey, 12);
    });
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "lamp-press-hud-frame.png");
    for (int i = 0; i < 4; i++) {
        const std::string who = "player " + std::to_string(i);
        // The tag at 0.7: 22 pixels square at its place.
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(kTags[i][0] + 18), float(kTags[i][1] + 18)), TagColour(i),
                                  who + "'s tag", 12);
        const float mx = float(kMeters[i][0]), my = float(kMeters[i][1]);
        Testing::ExpectColourNear(Testing::PixelAt(*shot, mx + 1, my + 8), grey, who + "'s meter, left end", 12);
        Testing::ExpectColourNear(Testing::PixelAt(*shot, mx + 68, my + 8), grey, who + "'s meter, right end", 12);
        Testing::ExpectColourNear(Testing::PixelAt(*shot, mx + 30, my + 1), grey, who + "'s meter, middle", 12);
        Testing::ExpectColourNear(Testing::PixelAt(*shot, mx + 76, my + 8), {0, 0, 0}, "right of " + who + "'s meter", 12);
    }
}

}  // namespace
