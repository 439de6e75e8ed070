// The real program on a synthetic image booted into the mini-game mode on game 9: the item haul's
// pre-game page, START, player 1 walking to the far edge, picking up an item and carrying it back
// to the near end, where the throw scores and the HUD's count shows it; the game runs on to the
// tally and the result banner, A on the banner, down and A on the after-game menu, then the mode's
// hub. Sound on SDL's dummy driver; no "[gfx]", "[fragment] no" or "[minigame]" line. Pictures of
// the play frame and the banner are kept when NORVANE_SHOT_DIR is set.
// Booted with PORT_BOOT_SCENE=minigame:9 and a pad script; the count turns from 0 to 1, its digit's
// colour read back with the plate's colour beside it. Pictures: item-haul-play-frame.png,
// item-haul-banner.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/MiniGameProgramRun.h"

namespace {

constexpr uint16_t kA = 0x8000, kStart = 0x1000, kDown = 0x0400, kUp = 0x0800;
constexpr uint64_t kStartAt = 200;
constexpr uint64_t kFetchFrom = 560, kCarryFrom = 1500, kCarryTo = 2200;
constexpr uint64_t kFrames = 9000;

using Testing::Rgb;

using Testing::StoredRgb;

// Player 1's delivered count: one count digit (6 x 10, 1.2 wide) at its anchor + (32, 10).
Rgb CountPixel(const Testing::Capture& shot) {
    return Testing::PixelAt(shot, float(SynthCart::kSynthItemHaulAnchorX + 35), float(SynthCart::kSynthItemHaulAnchorY + 15));
}

bool CountShows(const Testing::Capture& shot, int digit) {
    return Testing::ColourNear(CountPixel(shot), StoredRgb(SynthCart::kSynthItemHaulCountColours[digit]), 12);
}

// The banner's bar (40, 40, 200).
bool BannerShows(const Testing::Capture& shot) {
    const Testing::Rgb c = Testing::ScreenPixel(shot, 320, 150);
    return c.b > 180 && c.g < 80 && c.r < 80;
}

TEST(ItemHaulProgram, AHumanFetchesAnItemCarriesItHomeAndTheGameEndsAtTheHub) {
    Testing::ProgramRunOptions o = Testing::MiniGameProgramOptions(9);
    o.terminate_on = Testing::kMiniGameHubLoaded;
    // Down (toward the far edge) until an item is picked up (each of the image's kinds fills a
    // load, so one is all a trip takes), then up to the near end.
    std::vector<Testing::PadRow> rows = {{kStartAt, 1, kStart}, {kStartAt + 4, 1, 0}, {kFetchFrom, 1, kDown},
                                         {kCarryFrom, 1, kUp},  {kCarryTo, 1, 0}};
    for (uint64_t f = 4400; f < kFrames; f += 80) {
        rows.push_back({f, 1, kA});
        rows.push_back({f + 4, 1, 0});
        rows.push_back({f + 40, 1, kDown});
        rows.push_back({f + 44, 1, 0});
    }
    o.pads = rows;
    for (uint64_t f = kFetchFrom; f < kCarryTo + 200; f += 30) {
        o.shots.push_back(f);
    }
    for (uint64_t f = 4000; f < kFrames; f += 100) {
        o.shots.push_back(f);
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "item-haul", "fragments"}, kFrames, o);
    ASSERT_NO_FATAL_FAILURE(Testing::ExpectMiniGameToTheHub(run, "0x2E1080"));
    // The count reads 0 in play, then 1 once the thrown item has reached the container.
    const Testing::Capture* before = Testing::FirstShot(run, kFetchFrom, kCarryTo + 200,
                                                        [](const auto& s) { return CountShows(s, 0); });
    ASSERT_NE(before, nullptr) << run.log;
    const Testing::Capture* scored = Testing::FirstShot(run, kCarryFrom, kCarryTo + 200,
                                                        [](const auto& s) { return CountShows(s, 1); });
    if (scored == nullptr) {
        if (const Testing::Capture* last = Testing::FirstShot(run, kCarryTo + 180, kCarryTo + 200)) {
            Testing::KeepShot(*last, "item-haul-play-frame-unmatched.png");
        }
    }
    ASSERT_NE(scored, nullptr) << run.log;
    Testing::KeepShot(*scored, "item-haul-play-frame.png");
    // Player 1's plate (a black picture, 44 x 26 from the anchor + (26, -3)) in its colour
    // 0x000858 right of the count.
    Testing::ExpectColourNear(Testing::PixelAt(*scored, float(SynthCart::kSynthItemHaulAnchorX + 60),
                                               float(SynthCart::kSynthItemHaulAnchorY + 5)),
                              StoredRgb({0x00, 0x08, 0x58}), "player 1's plate", 12);
    const Testing::Capture* banner = Testing::FirstShot(run, 4000, kFrames, BannerShows);
    ASSERT_NE(banner, nullptr) << "the banner after the game:\n" << run.log;
    Testing::KeepShot(*banner, "item-haul-banner.png");
}

}  // namespace
