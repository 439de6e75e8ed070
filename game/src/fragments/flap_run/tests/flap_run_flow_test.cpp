// The flap run's flow on the mini-games' harness, run by its range as the mini-game mode runs it:
// the level with four humans, B and START on the pre-game page, the pause menu's leave entries
// during the countdown and during play, demo play skipping the page and ending with 3 (at its
// timer's end or stopped by a button), whole rounds, and the items' pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/flap_run/flap_run.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "models/scene_graph.h"
#include "port/address/dl_address_services.h"
#include "port/dl/dl.h"
#include "synth_cart/Areas.h"
#include "testing/DlCapture.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;

struct Outcome {
    uint32_t result = 0xFFFF;
    uint8_t level = 0;
    int32_t countdown_flags = -1;
    int32_t rate = 0;
    uint32_t winners = 0;  // bit k: flyer k won
    int32_t scores[4] = {};
    int32_t state_at_pause = -1;  // the state in which a pause entry was confirmed
};

class FlapRunFlow : public Testing::ScreenTest {
protected:
    // Runs fragment49 on a context of the spec with the pad script, at the frame rate.
    // short_time: the TIME value the test sets itself when play begins (a shorter course), or 0.
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads, int32_t rate = 60,
                 int32_t short_time = 0) {
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "flap-run"});
        LoadCart(cart);
        KernelTesting::Recorder::Get().Clear();
        static Outcome run;
        static Testing::MgContextSpec s;
        static std::vector<Testing::PadRow> rows;
        static int32_t r;
        static int32_t time;
        time = short_time;
        run = {};
        s = spec;
        rows = std::move(pads);
        r = rate;
        EXPECT_TRUE(RunOnGame([] {
            Video_SetFrameRateForTests(r);
            ModelLoader_StartThread();  // the game's main thread starts it; the flow waits for model 124 on it
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadMiniGameLibraries()) {
                Testing::StartMgContext(s, true);
                Testing::PlayPadScript(rows);
                Testing::ChainSoundPlay([](SoundRequest id, int32_t) {
                    if (id == kSoundRequestFlapRunCountdownGo && time != 0) {  // play begins
                        gFlapRun.tuning.time.value = time;
                    }
                    if (id == kSoundRequestMenuConfirm) {  // a pause entry confirmed
                        run.state_at_pause = gFlapRun.state;
                    }
                });
                run.result = Frag_RunImage(kLinkRange_fragment49, 0, reinterpret_cast<uint64_t>(&gMgContext));
                run.level = gFlapRun.level;
                run.countdown_flags = gMgCountdown.flags;
                for (int k = 0; k < 4; k++) {
                    const MgActor* a = gFlapRun.players[k].actor;
                    run.winners |= a != nullptr && (a->flags & kFlapRunWinner) != 0 ? 1u << k : 0;
                    run.scores[k] = gFlapRun.players[k].score;
                }
                KernelTesting::TheFakes().on_sound_play = nullptr;
            }
            Heap_PopRegion(HeapTag("mini"));
            run.rate = Video_GetFrameRate();
            Video_SetFrameRateForTests(60);
        }, std::chrono::seconds(60)));
        return run;
    }
    static bool Played(const Testing::SoundRecorder& sounds, SoundRequest id) {
        const auto& calls = sounds.Calls();
        return std::any_of(calls.begin(), calls.end(), [id](const Testing::SoundCall& c) { return c.id == id; });
    }
};

TEST_F(FlapRunFlow, BOnThePageLeavesWithZeroAndFourHumansPlayLevelOne) {
    const Outcome run = Play({.level = 3, .humans = 15}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.level, 1) << "four humans: level 1 whatever the context holds";
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestStart)), 0u);
}

TEST_F(FlapRunFlow, StartFadesToWhiteAndThePauseMenuLeaves) {
    struct Case {
        std::vector<Testing::PadRow> pads;  // START on the page, START in the countdown once the fade-in is over, the entry
        uint32_t result;
    } cases[] = {
        {Testing::PauseLeavePresses(170, 1), 0},
        {Testing::PauseLeavePresses(170, 2), 1},
    };
    for (Case& k : cases) {
        Testing::SoundRecorder sounds;
        // The screen's fade as the START sound is played, on the game thread.
        static ScreenContext at_start;
        at_start = {};
        auto& hook = KernelTesting::TheFakes().on_sound_play;
        hook = [recorder = hook](SoundRequest id, int32_t variant) {
            recorder(id, variant);
            if (id == kSoundRequestStart && gScreenCurrent != nullptr) {
                at_start = *gScreenCurrent;
            }
        };
        const Outcome run = Play({.level = 2, .humans = 1}, k.pads);
        EXPECT_EQ(run.result, k.result);
        EXPECT_EQ(run.level, 2);
        EXPECT_TRUE(Played(sounds, kSoundRequestStart)) << "START on the page";
        EXPECT_EQ(at_start.fill_color, 0xFFFF) << "a white fade";
        EXPECT_EQ(at_start.fade_state, 3) << "fading out";
        EXPECT_EQ(at_start.fade_length, 20);
        EXPECT_EQ(run.countdown_flags & 2, 2) << "the countdown ran";
        EXPECT_EQ(run.state_at_pause, int32_t(kMgCountdown));
    }
}

TEST_F(FlapRunFlow, ThePauseMenuLeavesDuringPlay) {
    // Play begins about 150 frames after START (fade, five counts of 25 frames); the course runs
    // 1200 frames more, so a pause at 500 falls in play.
    struct Case {
        std::vector<Testing::PadRow> pads;
        uint32_t result;
    } cases[] = {
        {Testing::PauseLeavePresses(500, 1), 0},
        {Testing::PauseLeavePresses(500, 2), 1},
    };
    for (Case& k : cases) {
        const Outcome run = Play({.level = 1, .humans = 1}, k.pads);
        EXPECT_EQ(run.result, k.result);
        EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestFlapRunCountdownGo)),
                  1u) << "play had begun";
        EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestTimeUp)), 0u) << "left before the goal";
        EXPECT_EQ(run.state_at_pause, int32_t(kMgPlay));
    }
}

TEST_F(FlapRunFlow, DemoPlaySkipsThePageAndEndsWithThree) {
    for (int32_t rate : {60, 50}) {
        const Outcome run = Play({.kind = kMgKindDemo, .humans = 15}, {}, rate);
        EXPECT_EQ(run.result, 3u) << rate;
        EXPECT_EQ(run.countdown_flags, 3) << "the countdown started at once and finished";
        EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
        EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestStopEffects)), 1u);
    }
    // A button stops it in the countdown: 3 as well, before play begins.
    const Outcome stopped = Play({.kind = kMgKindDemo, .humans = 15}, Testing::Presses({{80, kA}}));
    EXPECT_EQ(stopped.result, 3u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestFlapRunCountdownGo)),
              0u) << "stopped before the countdown's end";
}

// A whole round on the synthetic course with TIME 100 from the start of play (the goal arrives in
// play frame 738): START, then A every 20 frames (flaps in play, the banner's A once it takes it),
// each followed by a second button (the after-game menu's direction, or B for the page).
constexpr int32_t kShortTime = 100;

std::vector<Testing::PadRow> WholeRound(uint16_t after) {
    return Testing::RoundPresses(300, 8000, after);
}

TEST_F(FlapRunFlow, BoardPlayEndsWithTwoAndTheWinnersSet) {
    const Outcome run = Play({.kind = 1, .level = 1, .humans = 1}, WholeRound(0), 60, kShortTime);
    EXPECT_EQ(run.result, 2u);
    int32_t best = 0;
    for (int32_t score : run.scores) {
        best = std::max(best, score);
    }
    uint32_t expected = 0;
    for (int k = 0; k < 4; k++) {
        expected |= run.scores[k] == best ? 1u << k : 0;
    }
    EXPECT_GT(best, 0) << "the course's items were taken";
    EXPECT_EQ(run.winners, expected == 15 ? 0u : expected) << "the highest scores win, four equal: nobody";
}

TEST_F(FlapRunFlow, PlayingAgainShowsThePageAgain) {
    // A on the after-game menu's first item plays again; B on the page that follows leaves with 0
    // (B does nothing in play, on the banner or on the menu).
    const Outcome run = Play({.level = 1, .humans = 1}, WholeRound(kB), 60, kShortTime);
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u) << "B on the page";
}

TEST_F(FlapRunFlow, LeavingFromTheAfterGameMenu) {
    const Outcome run = Play({.level = 1, .humans = 1}, WholeRound(kDown), 60, kShortTime);
    EXPECT_EQ(run.result, 0u) << "down then A: item 2";
}

// The item callback's picture of sprite file 222 by owner (none: 0, player p: p + 1) and its
// alpha (fading over six frames once taken), and the enemy callback's wing frames, each drawn for
// the actor the scene walk holds, with the window's list called through the resolver.
TEST_F(FlapRunFlow, ItemAndEnemyPictures) {
    SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "flap-run"});
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("mini"));
        const DlAddressServices saved = dl_services();
        dl_set_services(address_dl_services());  // the program's resolver over the loaded images
        ASSERT_TRUE(Testing::LoadMiniGameLibraries());
        ASSERT_NE(Frag_LoadImage(kLinkRange_fragment49), nullptr);  // the window's lists
        Archive_OpenCommon(kAssetSprites);
        ASSERT_EQ(Sprite_LoadFile(222), 1);
        ASSERT_EQ(Sprite_LoadFile(69), 1);
        gFlapRun = {};
        gFlapRunGame = &gFlapRun;
        MgActor owners[4]{};
        for (int p = 0; p < 4; p++) {
            owners[p].data = reinterpret_cast<void*>(intptr_t(p));
        }
        struct Case {
            MgActor* owner;
            uint32_t flags;
            int32_t frames;
            int32_t picture;
            uint32_t alpha;
        } cases[] = {
            {nullptr, kFlapRunItemPlaced, 0, 0, 255},
            {nullptr, kFlapRunItemThrown, 0, 0, 255},
            {&owners[0], kFlapRunItemDropped, 0, 1, 255},
            {&owners[1], kFlapRunItemDropped, 0, 2, 255},
            {&owners[2], kFlapRunItemDropped, 0, 3, 255},
            {&owners[3], kFlapRunItemDropped, 0, 4, 255},
            {nullptr, kFlapRunItemTaken, 0, 0, 255},
            {nullptr, kFlapRunItemTaken, 3, 0, 127},  // (3 / -6 + 1) x 255
            {nullptr, kFlapRunItemTaken, 6, 0, 0},
        };
        std::vector<Gfx> buffer(64);
        // The item list lies in the window's raw bytes: the call names its translation, in host
        // commands (the synthetic list: a pipe sync and the end).
        auto translated = [](uint64_t called) {
            const auto* list = reinterpret_cast<const Gfx*>(called);
            return called != reinterpret_cast<uint64_t>(gFlapRunItemData) && list != nullptr &&
                   uint32_t(list[0].w0) == 0xE7000000u && uint32_t(list[1].w0) == 0xDF000000u;
        };
        for (const Case& k : cases) {
            MgActor item{};
            item.flags = k.flags;
            item.frames = k.frames;
            item.data = k.owner;
            item.model.node.callback_value = reinterpret_cast<uint64_t>(&item);
            gSceneCurrentObject = &item.model;
            gGfxWritePos = buffer.data();
            FlapRun_ItemDrawCallback(2, nullptr);
            EXPECT_EQ(gGfxWritePos, buffer.data()) << "nothing but on the draw event";
            FlapRun_ItemDrawCallback(5, nullptr);
            const void* pixels = Sprite_GetPixels(Sprite_Get(222, k.picture));
            ASSERT_NE(pixels, nullptr);
            const Testing::DlCapture got(buffer.data(), gGfxWritePos, Testing::DlCapture::Calls::kKeep);
            EXPECT_TRUE(got.StartsWithAt(0, {{0xE7000000u, 0},
                                             {0xFB000000u, 0xFFFFFF00u | k.alpha},
                                             {0xDB06003Cu, reinterpret_cast<uint64_t>(pixels)},
                                             Testing::AnyPointer(0xDE000000u)}))
                << "picture " << k.picture << ", frames " << k.frames;
            ASSERT_GE(got.Commands().size(), 4u);
            EXPECT_TRUE(translated(got.Commands()[3].w1));
        }
        // The enemy's wing frame: (frames mod 24) / 3, or frames mod 8 when struck, through the
        // window's frame table (the synthetic one: picture f mod 4 of sprite file 69).
        const struct {
            int32_t frames;
            uint32_t flags;
            int32_t f;
        } enemies[] = {{0, 0, 0}, {5, 0, 1}, {23, 0, 7}, {24, 0, 0}, {5, kFlapRunEnemyStruck, 5},
                       {9, kFlapRunEnemyStruck, 1}};
        for (const auto& k : enemies) {
            FlapRunEnemy record{};
            record.frames = k.frames;
            MgActor enemy{};
            enemy.flags = k.flags;
            enemy.data = &record;
            enemy.model.node.callback_value = reinterpret_cast<uint64_t>(&enemy);
            gSceneCurrentObject = &enemy.model;
            gGfxWritePos = buffer.data();
            FlapRun_EnemyDrawCallback(5, nullptr);
            const Testing::DlCapture got(buffer.data(), gGfxWritePos, Testing::DlCapture::Calls::kKeep);
            const void* pixels = Sprite_GetPixels(Sprite_Get(69, k.f % 4));
            EXPECT_TRUE(got.StartsWithAt(0, {{0xE7000000u, 0},
                                             {0xFB000000u, 0xFFFFFFFFu},
                                             {0xDB06003Cu, reinterpret_cast<uint64_t>(pixels)},
                                             Testing::AnyPointer(0xDE000000u)}))
                << "frames " << k.frames;
            ASSERT_GE(got.Commands().size(), 4u);
            const auto* list = reinterpret_cast<const Gfx*>(got.Commands()[3].w1);
            EXPECT_EQ(uint32_t(list[0].w0), 0xE7000000u) << "the window's enemy list, in host commands";
            EXPECT_EQ(uint32_t(list[1].w0), 0xDF000000u);
        }
        gSceneCurrentObject = nullptr;
        gGfxWritePos = nullptr;
        Archive_ForgetCommon();
        dl_set_services(saved);
        Heap_PopRegion(HeapTag("mini"));
    }));
}

// The HUD: each player's icon of sprite file 434 at 28 + 69i (a human's 6 + i, a computer's 2 + i)
// at 0.8 of its size, then the score: 0 to 9 one digit at x0 + 36, 10 and more two at x0 + 28 and
// x0 + 41; nothing in demo play.
TEST_F(FlapRunFlow, HudIconsAndOneOrTwoDigits) {
    SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "flap-run"});
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetSprites);
        ASSERT_EQ(Sprite_LoadFile(434), 1);
        MgHud_LoadDigits();
        for (int16_t k = 0; k < 10; k++) {
            gMgDigitFrames[k] = k;  // the digit frames have no console address: picture k is digit k here
        }
        static uint16_t pixels[320 * 240 + 32];
        static GfxImage screen{0, 2, 320, 240, pixels, nullptr};
        std::vector<Gfx> buffer(2048);
        gGfxWritePos = buffer.data();
        Gfx_SetColorImage(&gGfxWritePos, &screen);
        MgContext context{};
        gFlapRun = {};
        gFlapRunGame = &gFlapRun;
        gFlapRun.context = &context;
        const int32_t icons[4] = {6, 3, 4, 5};  // player 0 human
        const int32_t scores[4] = {0, 9, 10, 99};
        for (int i = 0; i < 4; i++) {
            gFlapRun.hud_icons[i] = icons[i];
            gFlapRun.players[i].score = scores[i];
        }
        // Every texture rectangle: its left, top and width and the picture loaded for it.
        struct Rect {
            int32_t x, y, width;
            const void* texture;
            bool operator==(const Rect&) const = default;
        };
        auto rects = [&buffer] {
            std::vector<Rect> out;
            const void* texture = nullptr;
            for (const Testing::DlCommand& c :
                 Testing::DlCapture(buffer.data(), gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands()) {
                if ((c.w0 >> 24) == 0xFD) {
                    texture = reinterpret_cast<const void*>(c.w1);
                } else if ((c.w0 >> 24) == 0xE4) {
                    const auto left = int32_t((c.w1 >> 12) & 0xFFF) / 4;
                    out.push_back({left, int32_t(c.w1 & 0xFFF) / 4, int32_t((c.w0 >> 12) & 0xFFF) / 4 - left, texture});
                }
            }
            return out;
        };
        FlapRun_DrawHud();
        // An icon of 32 x 32 texels at 0.8: 26 pixels (25.6 rounded half away from zero).
        auto icon = [](int i, int picture) {
            return Rect{28 + 69 * i, 16, 26, Sprite_GetPixels(Sprite_Get(434, picture))};
        };
        auto digit = [](int x, int n) {
            SpriteImage* image = Sprite_Get(kMgDigitSpriteFile, n);
            return Rect{x, 18, int32_t(std::lround(0.57f * float(image->width))), Sprite_GetPixels(image)};
        };
        const std::vector<Rect> expected = {icon(0, 6),       icon(1, 3),       icon(2, 4),       icon(3, 5),
                                            digit(64, 0),     digit(133, 9),    digit(194, 1),    digit(207, 0),
                                            digit(263, 9),    digit(276, 9)};
        const std::vector<Rect> got = rects();
        ASSERT_EQ(got.size(), expected.size());
        for (size_t k = 0; k < got.size(); k++) {
            EXPECT_TRUE(got[k] == expected[k]) << k << ": x " << got[k].x << " y " << got[k].y;
        }
        gGfxWritePos = buffer.data();
        context.kind = kMgKindDemo;
        FlapRun_DrawHud();
        EXPECT_EQ(gGfxWritePos, buffer.data()) << "no HUD in demo play";
        std::fill(std::begin(gMgDigitFrames), std::end(gMgDigitFrames), int16_t(0));
        gGfxWritePos = nullptr;
        Gfx_ResetColorImage();
        Archive_ForgetCommon();
    }));
}

}  // namespace
