// The hub run by its range as the mini-game mode runs it, on the synthetic image's hub area: B on
// the main menu, the road of free play to a game, play modes 1 and 5, the quiz chooser, a second
// run from the first's leftovers, four humans skipping the level page; and the pages' rules on
// their own: the select's navigation, the computer's walk, the random pick and the roulette, the
// presenter's text reader, digits and player name, the backdrop's cross-fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "models/model_loader.h"
#include "pending_fakes.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400, kRight = 0x0100;

struct Outcome {
    uint32_t result = 0xFFFF;
    uint32_t phase = 0xFF;
    int32_t play_mode = -1;
    uint8_t kind = 0xFF;
    uint8_t level = 0xFF;
    int8_t game = -1;
    int32_t backdrop = -1;
    uint32_t backdrop_fade = 0;
    int32_t quiz_choice0 = -1;
    uint8_t quiz_players = 0;
    std::vector<uint32_t> phases;  // each new phase as the hub reached it
    bool state_pointer_cleared = false;
    bool backdrop_loaded = false;
    uint16_t backdrop_texel = 0;
};

std::vector<std::string> Entries(const char* prefix) {
    std::vector<std::string> out;
    for (const std::string& e : KernelTesting::Recorder::Get().Entries()) {
        if (e.rfind(prefix, 0) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

Outcome* gRun;
void NotePhase() {
    if (gMgHub != nullptr && (gRun->phases.empty() || gRun->phases.back() != gMgHub->phase)) {
        gRun->phases.push_back(gMgHub->phase);
    }
}

class HubFlow : public Testing::ScreenTest {
protected:
    // Runs fragment63 once (or `runs` times) on a context of the spec with the pad script.
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads, int runs = 1) {
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "minigame-hub"});
        LoadCart(cart);
        KernelTesting::Recorder::Get().Clear();
        static Outcome run;
        static Testing::MgContextSpec s;
        static std::vector<Testing::PadRow> rows;
        static int n;
        run = {};
        gRun = &run;
        s = spec;
        rows = std::move(pads);
        n = runs;
        // The phase at every sound: where the hub was when a page answered a button.
        KernelTesting::TheFakes().on_sound_play = [](int32_t, int32_t) { NotePhase(); };
        KernelTesting::TheFakes().on_sound_effect = [](int32_t) { NotePhase(); };
        EXPECT_TRUE(RunOnGame([] {
            ModelLoader_StartThread();
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadMiniGameLibraries()) {
                Testing::BuildMgContext(&gMgContext, s);
                MgCtx_Reset(&gMgContext);
                Testing::PlayPadScript(rows);
                for (int i = 0; i < n; i++) {
                    run.result = Frag_RunImage(kLinkRange_fragment63, 0, reinterpret_cast<uint64_t>(&gMgContext));
                }
                run.state_pointer_cleared = gMgHub == nullptr;
                const MgHubState& h = gMgHubState;
                run.phase = h.phase;
                run.backdrop_loaded = h.backdrop_picture[0] != nullptr;
                if (run.backdrop_loaded) {
                    const auto* p = static_cast<const uint8_t*>(h.backdrop_picture[0]);
                    run.backdrop_texel = uint16_t(p[0] << 8 | p[1]);
                }
                run.backdrop = h.backdrop;
                run.backdrop_fade = h.backdrop_fade;
                run.play_mode = gMgContext.play_mode;
                run.kind = gMgContext.kind;
                run.level = gMgContext.level;
                run.game = gMgContext.game;
                run.quiz_choice0 = gMgContext.quiz_choice[0];
                run.quiz_players = gQuizRequest.players;
            }
            Heap_PopRegion(HeapTag("mini"));
        }, std::chrono::seconds(60)));
        KernelTesting::TheFakes().on_sound_play = nullptr;
        KernelTesting::TheFakes().on_sound_effect = nullptr;
        return run;
    }
};

TEST_F(HubFlow, BOnTheMenuLeavesTheModeWithTheMusicFading) {
    const Outcome o = Play({}, Testing::Presses({{300, kB}}));
    EXPECT_EQ(o.result, kMgHubLeave);
    EXPECT_EQ(o.phase, kMgHubMenu);
    EXPECT_EQ(Entries("Sound_StopMusic"), (std::vector<std::string>{"Sound_StopMusic 15"}));
    EXPECT_EQ(Entries("Music_Start"), (std::vector<std::string>{"Music_Start 72"})) << "play mode 0 starts it";
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1);
    EXPECT_TRUE(o.state_pointer_cleared) << "no state pointer outside a run";
    EXPECT_TRUE(o.backdrop_loaded) << "archive 8 file 18";
    EXPECT_GT(o.backdrop_texel & 0x3E, (o.backdrop_texel >> 11) << 1) << "its blue ramp, decoded";
}

// Free play: A on the first card, A on the start panel, A on the level card, then the select
// (the first human picks by cursor): right, A; the hub answers the game.
TEST_F(HubFlow, FreePlayGoesThroughPlayersAndLevelToTheChosenGame) {
    const Outcome o = Play({.game = 0}, Testing::Presses({{300, kA}, {500, kDown}, {600, kA}, {800, kA},
                                                             {1050, kRight}, {1150, kA}}));
    EXPECT_EQ(o.result, 1u) << "game 0's right neighbour";
    EXPECT_EQ(o.game, 1);
    EXPECT_EQ(o.kind, 0);
    EXPECT_EQ(o.play_mode, 1);
    EXPECT_EQ(o.level, 1) << "the card of the stored level";
    const std::vector<uint32_t> road = {kMgHubMenu, kMgHubPlayers, kMgHubLevel, kMgHubSelect};
    std::vector<uint32_t> seen;
    for (uint32_t p : o.phases) {
        if (std::find(road.begin(), road.end(), p) != road.end() && (seen.empty() || seen.back() != p)) {
            seen.push_back(p);
        }
    }
    EXPECT_EQ(seen, road);
    EXPECT_EQ(Entries("xcheck_reseed_c").size(), 1u) << "the decided game";
}

// Back from a free-play game the hub opens the select at once on the split backdrop without a
// cross-fade; B there goes back through the level page and B again to the players page, and B
// out to the menu and out of the mode.
TEST_F(HubFlow, PlayModeOneOpensTheSelectAndBLeadsBack) {
    const Outcome o = Play({.play_mode = 1}, Testing::Presses({{300, kB}, {600, kB}, {900, kB}, {1200, kB}}));
    EXPECT_EQ(o.result, kMgHubLeave);
    ASSERT_FALSE(o.phases.empty());
    EXPECT_EQ(o.phases.front(), kMgHubSelect);
    std::vector<uint32_t> seen;
    for (uint32_t p : o.phases) {
        if (seen.empty() || seen.back() != p) {
            seen.push_back(p);
        }
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{kMgHubSelect, kMgHubLevel, kMgHubPlayers, kMgHubMenu}));
}

// With four humans the level page is skipped after the player page and when backing out of the
// select.
TEST_F(HubFlow, FourHumansSkipTheLevelBothWays) {
    const Outcome o = Play({.humans = 15}, Testing::Presses({{300, kA}, {500, kDown}, {600, kA}, {900, kB},
                                                                {1200, kB}, {1500, kB}}));
    EXPECT_EQ(o.result, kMgHubLeave);
    std::vector<uint32_t> seen;
    for (uint32_t p : o.phases) {
        if (seen.empty() || seen.back() != p) {
            seen.push_back(p);
        }
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{kMgHubMenu, kMgHubPlayers, kMgHubSelect, kMgHubPlayers, kMgHubMenu}));
}

// Play mode 6 (back from the quiz) opens the quiz set-up's first chooser on the middle card when
// the stored choice is out of range; A there makes the hub answer 254 with play mode 3.
TEST_F(HubFlow, TheQuizChooserAnswers254) {
    const Outcome o = Play({.play_mode = 6}, Testing::Presses({{300, kA}}));
    EXPECT_EQ(o.result, kMgHubQuiz);
    EXPECT_EQ(o.play_mode, 3);
    EXPECT_EQ(o.quiz_choice0, 1) << "the middle card of an out-of-range choice: card 1 is choice 1";
    EXPECT_EQ(o.quiz_players, 1) << "controller 1 confirmed";
}

TEST_F(HubFlow, ASecondRunStartsAfresh) {
    const Outcome o = Play({}, Testing::Presses({{300, kB}, {1000, kB}}), 2);
    EXPECT_EQ(o.result, kMgHubLeave);
    EXPECT_EQ(Entries("Sound_StopMusic").size(), 2u);
    EXPECT_EQ(Entries("Music_Start 72").size(), 2u);
}

// ---- The pages' rules on their own (the hub's data from the synthetic window) ----

class HubRules : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "minigame-hub"});
        LoadCart(cart);
    }
    // Runs the body with fragment63 loaded (its data lifted) and a context.
    void WithHub(void (*body)()) {
        static void (*b)();
        b = body;
        ASSERT_TRUE(RunOnGame([] {
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadFragment(kLinkRange_fragment63)) {
                Testing::BuildMgContext(&gMgContext, {});
                b();
            }
            Heap_PopRegion(HeapTag("mini"));
        }));
    }
};

TEST_F(HubRules, NavigationAndItsBadEntries) {
    WithHub([] {
        EXPECT_EQ(MgHubSelect_Neighbour(0, 3), 1u);
        EXPECT_EQ(MgHubSelect_Neighbour(0, 2), 3u) << "the row wraps";
        EXPECT_EQ(MgHubSelect_Neighbour(5, 0), 1u);
        gMgHubNavigation[4 * 2 + 1] = 12;  // an entry above 11 leaves the cursor where it is
        EXPECT_EQ(MgHubSelect_Neighbour(2, 1), 2u);
        gMgHubNavigation[4 * 2 + 1] = 255;
        EXPECT_EQ(MgHubSelect_Neighbour(2, 1), 2u);
        EXPECT_EQ(MgHubSelect_Neighbour(12, 0), 12u);
    });
}

TEST_F(HubRules, TheComputersTiesSplit49To51) {
    WithHub([] {
        // From 5 toward 7: up 1 and down 9 are both 2 away... use a grid where two neighbours tie.
        for (int i = 0; i < 48; i++) {
            gMgHubNavigation[i] = 0;
        }
        // Game 0: up 4, down 6 (both 1 from target 5), left 0, right 0.
        gMgHubNavigation[0] = 4;
        gMgHubNavigation[1] = 6;
        int down = 0;
        const int n = 20000;
        Rand_SetSeed(12345);
        for (int i = 0; i < n; i++) {
            down += MgHubSelect_ComputerDirection(0, 5) == 1 ? 1 : 0;
        }
        EXPECT_NEAR(double(down) / n, 0.49, 0.015);
        // The nearest wins without a draw.
        gMgHubNavigation[3] = 5;
        EXPECT_EQ(MgHubSelect_ComputerDirection(0, 5), 3);
    });
}

// A computer player's walk, a frame at a time as the picker takes its buttons: the cards its
// cursor stood on, up to the frame it presses A (at most 2000 frames).
std::vector<uint32_t> ComputerWalk(MgHubSelect* page) {
    std::vector<uint32_t> cards = {page->cursor};
    for (int f = 0; f < 2000; f++) {
        const uint16_t buttons = MgHubSelect_ComputerButtons(page);
        if ((buttons & kA) != 0) {
            return cards;
        }
        static constexpr uint16_t kOrder[4] = {0x0800, kDown, 0x0200, kRight};
        for (int d = 0; d < 4; d++) {
            if ((buttons & kOrder[d]) != 0) {
                page->cursor = MgHubSelect_Neighbour(page->cursor, d);
                cards.push_back(page->cursor);
            }
        }
        page->frames++;
    }
    cards.push_back(99);  // never pressed A
    return cards;
}

// On the synthetic grid (four columns, three rows, numbered row by row, each edge leading round
// to the other side) the nearest number can lead back to the card just left (from 3 toward 4:
// 2, then 3 again): from every card the computer still reaches every target and picks it.
TEST_F(HubRules, TheComputersWalkEndsOnItsTargetFromEveryCard) {
    WithHub([] {
        for (uint32_t from = 0; from < 12; from++) {
            for (uint32_t target = 0; target < 12; target++) {
                Rand_SetSeed(from * 12 + target);
                MgHubSelect page{};
                page.context = &gMgContext;
                page.cursor = from;
                page.target = target;
                page.walked = uint16_t(1u << from);
                const std::vector<uint32_t> walk = ComputerWalk(&page);
                EXPECT_EQ(walk.back(), target) << from << " to " << target;
                EXPECT_LE(walk.size(), 13u) << from << " to " << target;
            }
        }
    });
}

// Two picks in one process, as two free-play runs make them: the second starts on the card the
// first picked (the context's game) and walks afresh by the nearest numbers, 3 to 2 though the
// first walk stood on 2, then the shortest way on from there where a number would turn it back.
TEST_F(HubRules, ASecondPickWalksAfreshFromTheFirstPicksCard) {
    WithHub([] {
        gMgContext.kind = 0;
        gMgContext.game = 1;
        MgHubSelect page{};
        page.context = &gMgContext;
        MgHubSelect_Start(&page, 0xFFFFFFFFu);
        page.target = 3;  // the game the computer drew
        EXPECT_EQ(ComputerWalk(&page), (std::vector<uint32_t>{1, 2, 3}));
        gMgContext.game = int8_t(page.cursor);
        MgHubSelect_Start(&page, 0xFFFFFFFFu);
        page.target = 4;
        EXPECT_EQ(ComputerWalk(&page), (std::vector<uint32_t>{3, 2, 6, 5, 4}));
    });
}

TEST_F(HubRules, TheRandomPickStepsOverPlayedGames) {
    WithHub([] {
        MgHubSelect page{};
        page.context = &gMgContext;
        struct Case {
            uint16_t played;
            uint32_t seed;
        };
        Testing::GameLcg lcg{0};
        for (uint32_t seed : {1u, 77u, 1000u, 424242u}) {
            for (uint16_t played : {uint16_t(0), uint16_t(0x0AAA), uint16_t(0x07FF), uint16_t(0x0FFF)}) {
                gMgContext.played = played;
                Rand_SetSeed(seed);
                lcg.seed = seed;
                uint32_t a = lcg.Next() % 145;
                const uint16_t mask = played == 0x0FFF ? 0 : played;
                uint32_t g = 0;
                while (a > 0) {
                    g = (g + 1) % 12;
                    a -= (mask >> g & 1) == 0 ? 1 : 0;
                }
                EXPECT_EQ(MgHubSelect_PickRandom(&page), g) << seed << " " << played;
                if (played == 0x07FF && g != 0) {
                    EXPECT_EQ(g, 11u) << "eleven played: the twelfth";
                }
            }
        }
        EXPECT_EQ(gMgContext.played & 0x0FFF, 0) << "a full mask is cleared";
        gMgContext.played = 0x07FF;
        MgHubSelect_MarkPlayed(&page, 1u << 11);
        EXPECT_EQ(gMgContext.played & 0x0FFF, 0) << "choosing the twelfth clears the mask";
        gMgContext.played = 0x0005;
        EXPECT_EQ(MgHubSelect_CountPlayed(&page), 2);
    });
}

TEST_F(HubRules, TheTextReaderStopsAtTheTerminator) {
    WithHub([] {
        struct Case {
            const char* text;
            std::vector<int32_t> chars;
        } cases[] = {
            {"Hi!", {'H', 'i', '!'}},
            {"a<COL1 1 2 3>b", {'a', 10, 'b'}},
            {"a<COL1", {'a'}},  // no closing '>': nothing past the text
            {"x\xA1\xA1y", {'x', 0xA1A1, 'y'}},
            {"x\xA1", {'x'}},  // a two-byte character cut by the terminator
        };
        for (const Case& c : cases) {
            MgHubHud hud{};
            hud.text = c.text;
            hud.text_flags = 1;
            std::vector<int32_t> got;
            for (int i = 0; i < 10; i++) {
                const int32_t ch = MgHubHud_ReadChar(&hud);
                if (ch == 0) {
                    break;
                }
                got.push_back(ch);
            }
            EXPECT_EQ(got, c.chars) << c.text;
            EXPECT_EQ(MgHubHud_ReadChar(&hud), 0) << "and stays at the end: " << c.text;
            EXPECT_LE(size_t(hud.text_pos), std::strlen(c.text));
        }
        EXPECT_EQ(MgHubHud_ShapeOf(' '), 0);
        EXPECT_EQ(MgHubHud_ShapeOf(0xA1A1), 0);
        EXPECT_EQ(MgHubHud_ShapeOf('?'), 1);
        EXPECT_EQ(MgHubHud_ShapeOf(0xA1AA), 1);
        EXPECT_EQ(MgHubHud_ShapeOf('A'), 'A' % 4 + 2);
    });
}

TEST_F(HubRules, NumbersShowAsThreeDigits) {
    struct Case {
        uint16_t number;
        int32_t digits[3];
    } cases[] = {{7, {10, 10, 7}}, {105, {1, 0, 5}}, {42, {10, 4, 2}}, {0, {10, 10, 0}}, {1000, {10, 0, 0}}};
    for (const Case& c : cases) {
        int32_t d[3];
        MgHubHud_Digits(c.number, d);
        EXPECT_EQ(std::vector<int32_t>(d, d + 3), std::vector<int32_t>(c.digits, c.digits + 3)) << c.number;
    }
}

TEST_F(HubRules, TheTrainerNameIsLiteralAndLivesInTheHubsRecord) {
    WithHub([] {
        Archive_OpenCommon(295);
        MgHubHud hud{};
        gMgHubHud = &hud;
        hud.context = &gMgContext;
        gMgContext.humans = 0b0101;
        const char name[] = "<COL1>%s%d";
        std::memcpy(&gMgContext.slots[2].trainer[2], name, 11);
        MgHubHud_SetPlayerName(2);
        char out[64];
        Msg_ExpandVars(out, sizeof out, "#21");
        EXPECT_STREQ(out, "(COL1)%s%d") << "no markup; the formats as written";
        EXPECT_STREQ(hud.player_name, "(COL1)%s%d");
        MgHubHud_SetPlayerName(1);
        Msg_ExpandVars(out, sizeof out, "#21");
        EXPECT_STREQ(out, "CPU 2") << "a computer's name from the hub's data";
        gMgHubHud = nullptr;
        Archive_ForgetCommon();
    });
}

}  // namespace
