// The real program on a synthetic image booted into the mini-game mode on game 7: the parade
// counting game's pre-game page, START, five rounds of the three computer players (and player 1,
// pressing A now and then) to the result banner, A on the banner, down and A on the after-game
// menu, then the mode's hub. Sound on SDL's dummy driver; no "[gfx]", "[fragment] no" or
// "[minigame]" line. Pictures of the page and the banner are kept when NORVANE_SHOT_DIR is set.
// Booted with PORT_BOOT_SCENE=minigame:7 and a pad script (parade-count-pre-game-page.png,
// parade-count-banner.png). Also: the opening sweep with a digit plate on every platform
// (parade-count-digit-plates.png); the computer players' creatures on their platforms when the
// library's kinds 7 and 13 are species 174 and 173 (parade-count-creatures.png); the first question
// page read back, the layout's back and the sign held at x 73 (parade-count-question-page.png); and
// every question page of the five rounds with its pictures, the creature at each of its layout's
// places and none at the others', one picture in rounds 0-2 and three in round 3
// (parade-count-question-one-picture.png, parade-count-question-three-pictures.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/ParadeCount.h"
#include "testing/MiniGameProgramRun.h"

namespace {

constexpr uint16_t kStart = Testing::MiniGameProgram::kStart;
constexpr uint64_t kStartAt = Testing::MiniGameProgram::kStartAt;

// The game started from its page (START at kStartAt), with a picture every `every` retraces from
// 100 after START to `until`.
Testing::ProgramRunOptions StartedGame(uint64_t until, uint64_t every, int limit_ms) {
    Testing::ProgramRunOptions o = Testing::MiniGameProgramOptions(7);
    o.limit = std::chrono::milliseconds(limit_ms);
    o.pads = {{kStartAt, 1, kStart}, {kStartAt + 4, 1, 0}};
    for (uint64_t f = kStartAt + 100; f < until; f += every) {
        o.shots.push_back(f);
    }
    return o;
}

// A run that ended at its quit retrace with no line of any of `prefixes`.
void ExpectQuietRun(const Testing::ProgramRun& run, std::initializer_list<const char*> prefixes) {
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : prefixes) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
}

bool Near(const Testing::Rgb& c, const SynthCart::Rgb& want) {
    return std::abs(c.r - want.r) <= 12 && std::abs(c.g - want.g) <= 12 && std::abs(c.b - want.b) <= 12;
}

// A row of the 640 x 480 picture crossing the four platforms, players 0 to 3 from left to right,
// with the floor between them, and where each platform starts on it; -1 when there is none.
int PlatformRow(const Testing::Capture& shot, int (&at)[4]) {
    for (int y = 100; y < 400; y += 2) {
        at[0] = at[1] = at[2] = at[3] = -1;
        bool floor = false;
        for (int x = 0; x < 640; x++) {
            const Testing::Rgb c = Testing::ScreenPixel(shot, x, y);
            for (int p = 0; p < 4; p++) {
                if (at[p] < 0 && Near(c, SynthCart::kParadePlatformColours[p])) {
                    at[p] = x;
                }
            }
            floor = floor || (at[0] >= 0 && at[1] < 0 && Near(c, SynthCart::kParadeFloor));
        }
        if (floor && at[0] >= 0 && at[0] < at[1] && at[1] < at[2] && at[2] < at[3]) {
            return y;
        }
    }
    return -1;
}

int PlatformRow(const Testing::Capture& shot) {
    int at[4];
    return PlatformRow(shot, at);
}

// Whether every platform shows a digit plate: a pixel of the digits' colour (the scores' white
// plates) within 40 rows of the platforms' row, from the platform's start to the next one's.
bool DigitOnEveryPlatform(const Testing::Capture& shot) {
    int at[4];
    const int row = PlatformRow(shot, at);
    if (row < 0) {
        return false;
    }
    for (int p = 0; p < 4; p++) {
        bool found = false;
        const int end = p < 3 ? at[p + 1] : 640;
        for (int y = std::max(0, row - 40); y < std::min(480, row + 40) && !found; y++) {
            for (int x = at[p]; x < end && !found; x++) {
                found = Near(Testing::ScreenPixel(shot, x, y), SynthCart::kParadeDigit);
            }
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

// The question page's pictures: layout L (0-2) shows L + 1 portraits of 40 x 40 at the game's
// places below. In each, the species' creature (a flat rectangle in the portrait colour) fills the
// middle, and the image's top left corner is its clear colour, which lets the page show through.
constexpr int kPictureX[3][3] = {{140}, {101, 179}, {62, 140, 218}};
constexpr int kPictureY = 111;

// Whether a picture of the portrait colour is drawn at the game's place x (the middle of its
// 40 x 40), with its top left corner clear.
bool PictureAt(const Testing::Capture& shot, int x) {
    const int left = 2 * x, top = 2 * kPictureY;
    return Near(Testing::ScreenPixel(shot, left + 40, top + 40), SynthCart::kParadePortrait) &&
           !Near(Testing::ScreenPixel(shot, left + 3, top + 3), SynthCart::kParadePortrait);
}

// The layout whose every picture shows its creature while no other layout's place shows one; -1
// when none.
int PicturesShown(const Testing::Capture& shot) {
    for (int layout = 0; layout < 3; layout++) {
        bool match = true;
        for (int other = 0; other < 3 && match; other++) {
            for (int slot = 0; slot <= other && match; slot++) {
                const int x = kPictureX[other][slot];
                const bool mine = std::find(std::begin(kPictureX[layout]), std::begin(kPictureX[layout]) + layout + 1,
                                            x) != std::begin(kPictureX[layout]) + layout + 1;
                match = PictureAt(shot, x) == mine;
            }
        }
        if (match) {
            return layout;
        }
    }
    return -1;
}

TEST(ParadeCountProgram, FiveRoundsToTheBannerThenLeave) {
    // A every 80 retraces (counts in play, the banner's A once it takes it), each followed by down.
    const Testing::MiniGameProgramRun game(
        {.game = 7,
         .rom = "0x2CD3B0",
         .areas = {"graphics-tables", "minigame-library", "minigame-pages", "parade-count", "fragments"}});
    ASSERT_NO_FATAL_FAILURE(game.ExpectToTheHub());
    const Testing::Capture* page = game.Page();
    ASSERT_NE(page, nullptr) << game.Run().log;
    // The banner's bar left of the winners' pictures, where the page shows black (a row the bar
    // covers with one winner and with several: it sits lower for one).
    const Testing::Capture* banner = game.Banner(100, 130);
    ASSERT_NE(banner, nullptr) << "the banner after the game:\n" << game.Run().log;
    Testing::KeepShot(*page, "parade-count-pre-game-page.png");
    Testing::KeepShot(*banner, "parade-count-banner.png");
}

// The opening sweep over the stage: the floor and the four platforms in their players' order. Then
// the first question page through its UI tree: the layout's back all over, and the sign that
// slides in from the right holding at x 73 on question frames 36-59.
TEST(ParadeCountProgram, TheStageThenTheFirstQuestionPageWithItsSign) {
    constexpr uint64_t kUntil = 1600;
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "parade-count", "fragments"}, kUntil,
        StartedGame(kUntil, 4, 200000));
    ASSERT_NO_FATAL_FAILURE(ExpectQuietRun(run, {"[gfx]", "[minigame]", "[resolve]", "[ui]", "[fragment] no"}));
    const auto near = Near;
    const Testing::Capture* stage =
        Testing::FirstShot(run, kStartAt, kUntil, [](const Testing::Capture& c) { return PlatformRow(c) >= 0; });
    ASSERT_NE(stage, nullptr) << "no stage with its platforms:\n" << run.log;
    Testing::KeepShot(*stage, "parade-count-stage.png");
    // As the camera closes in, each platform's units plate shows its player's score of 0.
    const Testing::Capture* plates = Testing::FirstShot(run, kStartAt, kUntil, DigitOnEveryPlatform);
    ASSERT_NE(plates, nullptr) << "no digit plate on every platform:\n" << run.log;
    Testing::KeepShot(*plates, "parade-count-digit-plates.png");
    // Screen pixels of the 640 x 480 picture: the back at (260, 175) and the sign at (90, 84) of
    // the game's 320 x 240.
    const auto back = [&](const Testing::Capture& c) {
        return near(Testing::ScreenPixel(c, 520, 350), SynthCart::kParadeQuestionBack);
    };
    const Testing::Capture* page = Testing::FirstShot(run, kStartAt, kUntil, back);
    ASSERT_NE(page, nullptr) << "no question page:\n" << run.log;
    const Testing::Capture* sign = Testing::FirstShot(run, kStartAt, kUntil, [&](const Testing::Capture& c) {
        return back(c) && near(Testing::ScreenPixel(c, 180, 168), SynthCart::kParadeQuestionSign);
    });
    ASSERT_NE(sign, nullptr) << "no sign on the question page:\n" << run.log;
    // Left of the sign, the back again.
    Testing::ExpectColourNear(Testing::ScreenPixel(*sign, 130, 168), {40, 170, 90}, "back left of the sign", 12);
    Testing::KeepShot(*sign, "parade-count-question-page.png");
}

// The question pages of the five rounds, read every 20 frames: once its portraits are rendered,
// each page with pictures shows the species' creature at every place of its layout and none at
// the other layouts' places, and holds that layout while it is up. Rounds 0-3 have pictures
// (round 4's layout shows none); on the synthetic tables rounds 0-2 ask with one picture and
// round 3 with three.
TEST(ParadeCountProgram, TheQuestionPagesShowTheirKindsPictures) {
    constexpr uint64_t kUntil = 4800;
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "parade-count", "fragments"}, kUntil,
        StartedGame(kUntil, 20, 280000));
    ASSERT_NO_FATAL_FAILURE(ExpectQuietRun(run, {"[gfx]", "[minigame]", "[geo]", "[fragment] no"}));
    // The pages with pictures, each a run of consecutive pictures of one layout.
    struct Page {
        int layout;
        const Testing::Capture* shot;
    };
    std::vector<Page> pages;
    bool on_page = false;
    for (const Testing::Capture& c : run.captures) {
        if (c.name.rfind("stop_", 0) != 0) {
            continue;
        }
        const int layout = PicturesShown(c);
        if (layout >= 0 && !on_page) {
            pages.push_back({layout, &c});
        } else if (layout >= 0) {
            EXPECT_EQ(layout, pages.back().layout) << c.name << ": the page's pictures changed";
        }
        on_page = layout >= 0;
    }
    ASSERT_EQ(pages.size(), 4u) << "question pages with their pictures:\n" << run.log;
    for (size_t r = 0; r < 3; r++) {
        EXPECT_EQ(pages[r].layout, 0) << "round " << r;
    }
    EXPECT_EQ(pages[3].layout, 2) << "round 3";
    Testing::KeepShot(*pages[0].shot, "parade-count-question-one-picture.png");
    Testing::KeepShot(*pages[3].shot, "parade-count-question-three-pictures.png");
}

// Game 7's candidates are kinds 7, 13 and 1 (the library area's rule): kinds 7 and 13 made species
// 174 and 173, the computer players' creatures have models. Once the pre-game page is left, each
// stands on its platform: the creature's colour inside the platform's span of the platforms' row.
// The human's entry of the booted mode holds no creature (species 0): his platform stays empty.
TEST(ParadeCountProgram, ThePlayersCreaturesStandOnTheirPlatforms) {
    const std::vector<std::string> areas = {"graphics-tables", "minigame-library", "minigame-pages", "parade-count",
                                            "fragments"};
    SynthCart::Cart cart = Testing::CartOfAreas(areas);
    SynthCart::MiniGameWindows library = SynthCart::MiniGameLibraryWindows();
    library.library.Put8(0x87F113D0 + 7, 174);
    library.library.Put8(0x87F113D0 + 13, 173);
    SynthCart::PlaceMiniGameLibrary(cart, library);
    cart.Finish();
    constexpr uint64_t kUntil = 900;
    const Testing::ProgramRun run = Testing::RunProgramOnCart(cart, kUntil, StartedGame(kUntil, 8, 200000));
    ASSERT_NO_FATAL_FAILURE(ExpectQuietRun(run, {"[gfx]", "[minigame]", "[resolve]", "[fragment] no"}));
    const Testing::Capture* stage = Testing::FirstShot(run, kStartAt, kUntil, [](const Testing::Capture& c) {
        int at[4];
        const int row = PlatformRow(c, at);
        if (row < 0) {
            return false;
        }
        for (int p = 0; p < 4; p++) {
            bool found = false;
            const int end = p < 3 ? at[p + 1] : 640;
            for (int y = std::max(0, row - 60); y < row + 20 && !found; y++) {
                for (int x = at[p]; x < end && !found; x++) {
                    found = Near(Testing::ScreenPixel(c, x, y), SynthCart::kParadeCreature);
                }
            }
            if (found != (p != 0)) {
                return false;
            }
        }
        return true;
    });
    ASSERT_NE(stage, nullptr) << "no creature on each computer player's platform:\n" << run.log;
    Testing::KeepShot(*stage, "parade-count-creatures.png");
}

}  // namespace
