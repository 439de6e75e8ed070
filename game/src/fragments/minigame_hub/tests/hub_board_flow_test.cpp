// Board play run through the hub by its range on the synthetic image: a new board from the goal
// dial to the game its first round picks, the dial backed out of leaving no run behind, and a
// board coming back from a won game settled to the goal, through the winner show to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "models/model_loader.h"
#include "pending_fakes.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;

struct BoardRun {
    uint32_t result = 0xFFFF;
    uint32_t last_state = 0xFF;  // the board's state when the hub returned
    std::vector<uint32_t> states;  // each new board state while the hub was in board play
    std::vector<uint32_t> phases;
    bool left = false;
    MgContext context{};
};

BoardRun* gRun;
void Note() {
    if (gMgHub == nullptr) {
        return;
    }
    if (gRun->phases.empty() || gRun->phases.back() != gMgHub->phase) {
        gRun->phases.push_back(gMgHub->phase);
    }
    if (gMgHub->phase == kMgHubBoard && (gRun->states.empty() || gRun->states.back() != gMgHub->board.state)) {
        gRun->states.push_back(gMgHub->board.state);
    }
    // Back on the menu after the board's end, once the screen has faded in: the run is over (the
    // presses go on).
    if (gMgHub->phase == kMgHubMenu && !gRun->states.empty() && gRun->states.back() == 8 && !gRun->left &&
        Screen_GetFadeState() == 0) {
        gRun->left = true;
        MgHub_Leave();
    }
}

std::vector<std::string> Entries(const char* prefix) {
    std::vector<std::string> out;
    for (const std::string& e : KernelTesting::Recorder::Get().Entries()) {
        if (e.rfind(prefix, 0) == 0) {
            out.push_back(e);
        }
    }
    return out;
}

class HubBoardFlow : public Testing::ScreenTest {
protected:
    // Runs fragment63 once on a board context: `setup` shapes it after the mode's reset.
    BoardRun Play(void (*setup)(MgContext*), std::vector<Testing::PadRow> pads) {
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "minigame-hub"});
        LoadCart(cart);
        KernelTesting::Recorder::Get().Clear();
        static BoardRun run;
        static void (*shape)(MgContext*);
        static std::vector<Testing::PadRow> rows;
        run = {};
        gRun = &run;
        shape = setup;
        rows = std::move(pads);
        KernelTesting::TheFakes().on_sound_play = [](int32_t, int32_t) { Note(); };
        KernelTesting::TheFakes().on_sound_effect = [](int32_t) { Note(); };
        EXPECT_TRUE(RunOnGame([] {
            ModelLoader_StartThread();
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadMiniGameLibraries()) {
                Testing::BuildMgContext(&gMgContext, {.kind = 1, .humans = 1, .play_mode = 2});
                MgCtx_Reset(&gMgContext);
                shape(&gMgContext);
                Testing::PlayPadScript(rows);
                run.result = Frag_RunImage(kLinkRange_fragment63, 0, reinterpret_cast<uint64_t>(&gMgContext));
                run.context = gMgContext;
                run.last_state = gMgHubState.board.state;
            }
            Heap_PopRegion(HeapTag("mini"));
        }, std::chrono::seconds(90)));
        KernelTesting::TheFakes().on_sound_play = nullptr;
        KernelTesting::TheFakes().on_sound_effect = nullptr;
        return run;
    }
};

// Pad 1 presses of one button every `step` frames from `from` to `to`.
std::vector<Testing::PadRow> Every(uint16_t button, uint64_t from, uint64_t step, uint64_t to) {
    std::vector<Testing::PadRow> rows;
    for (uint64_t f = from; f <= to; f += step) {
        rows.push_back({f, 1, button});
        rows.push_back({f + 4, 1, 0});
    }
    return rows;
}

// A new board: the dial confirmed at 7, the round's player chosen, the die (of zero tables: face 0
// by the ten-second rule) thrown, set 1's first card taken, the game picked: the hub answers it
// with the board still running.
TEST_F(HubBoardFlow, ANewBoardGoesFromTheDialToTheFirstRoundsGame) {
    const BoardRun r = Play([](MgContext*) {}, Every(kA, 300, 40, 4000));
    ASSERT_LE(r.result, 11u);
    EXPECT_EQ(r.context.board_running, 1);
    EXPECT_EQ(r.context.goal, 7);
    EXPECT_EQ(r.context.round[0], 0) << "face 0";
    EXPECT_EQ(r.context.round[1], 5);
    EXPECT_EQ(r.context.round[2], 0);
    EXPECT_EQ(r.context.round[3], 1);
    EXPECT_EQ(r.states, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(r.last_state, 9u);
    EXPECT_EQ(Entries("Music_Start 77").size(), 1u);
    for (const MgPlayerScore& p : r.context.players) {
        EXPECT_EQ(p.tokens, 0);
    }
}

// B on the dial: no board run is left, and the hub goes back to the level page (then B, B, B out).
TEST_F(HubBoardFlow, BackingOutOfTheDialLeavesNoRun) {
    const BoardRun r = Play([](MgContext* c) { c->players[2].tokens = 4; }, Every(kB, 300, 150, 1500));
    EXPECT_EQ(r.result, kMgHubLeave);
    EXPECT_EQ(r.context.board_running, 0);
    EXPECT_EQ(r.context.players[2].tokens, 0);
    ASSERT_GE(r.phases.size(), 2u);
    EXPECT_EQ(r.phases[0], kMgHubBoard);
    EXPECT_EQ(r.phases[1], kMgHubLevel);
    EXPECT_EQ(r.states, (std::vector<uint32_t>{0}));
}

// Back from a type-0 game worth 5 that player 0 (human, no cartridge) won with 3 tokens: the award
// lifts him to the goal of 7 and no further, the board ends through the winner show (outcome 4) and
// the players leave to the menu; the board's records are reset.
TEST_F(HubBoardFlow, AWonGameIsSettledToTheGoalAndTheShowEndsTheBoard) {
    const BoardRun r = Play(
        [](MgContext* c) {
            c->board_running = 1;
            c->goal = 7;
            c->round[0] = 2;
            c->round[1] = 5;
            c->round[2] = 0;
            c->round[3] = 1;
            c->players[0].tokens = 3;
            c->players[0].flags = kMgWinner;
            c->players[0].wins[4] = 1;
            c->players[1].tokens = 2;
        },
        Every(kA, 300, 40, 3000));
    EXPECT_TRUE(r.left);
    EXPECT_EQ(r.states, (std::vector<uint32_t>{3, 4, 5, 7, 8})) << "no saving for a port without a cartridge";
    ASSERT_GE(r.phases.size(), 2u);
    EXPECT_EQ(r.phases[1], kMgHubMenu);
    EXPECT_EQ(r.context.board_running, 0);
    EXPECT_EQ(r.context.players[0].tokens, 0) << "reset at the end";
    EXPECT_EQ(Entries("Music_Start 57").size(), 1u);
    EXPECT_EQ(Entries("Music_Start 79").size(), 1u);
}

}  // namespace
