// The drop catch run by its range on the mini-games' harness, as the mini-game mode runs it: B on
// the page, a whole board game of four computers over the synthetic patterns to the banner, demo
// play ending with 3; the heap the same after every way out. And the synthetic window's patterns
// read as the game reads them: the same rows for the four players, the bad creature present or
// absent for all, and patterns the window does not hold or end.
// The board game ends with 2 and the best scores winning; a second game after a demo game starts
// from the records a fresh load leaves; patterns with a bad lane code and the bank rules are read
// too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/drop_catch/drop_catch.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "models/objects.h"
#include "port/address/lift.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/MiniGameHarness.h"

extern "C" void gu_random_set_seed(u32 seed);

namespace {

constexpr uint32_t kBase = kLinkAddress_fragment56;

struct Outcome : Testing::OverlayRun {
    int32_t score[4] = {};
    int32_t winner[4] = {};
    int32_t remaining = -1;
    uint8_t flags[4] = {};
    DropCatchScene scene = {};
    uint64_t camera_callback = 0;
    bool library_after_first = false;  // the scene links the library's root right after the first
    int32_t lanes_left = 0;  // falling-object records with a lane other than 0
};

class DropCatchFlow : public Testing::MiniGameFlowTest<Outcome> {
protected:
    DropCatchFlow()
        : MiniGameFlowTest("drop-catch", kLinkRange_fragment56, [](Outcome* run) {
              run->remaining = gDropCatchRemaining[0];
              run->scene = gDropCatchScene;
              if (gDropCatchScene.root != nullptr) {
                  if (CameraNode* camera = GraphNode_FindCamera(gDropCatchScene.root)) {
                      run->camera_callback = reinterpret_cast<uint64_t>(camera->node.callback);
                  }
                  LinkNode* first = MgGraph_FindLinkTo(gDropCatchScene.root, &gSceneRoot1);
                  LinkNode* library = MgGraph_FindLinkTo(gDropCatchScene.root, &gMgSceneRoot);
                  run->library_after_first = first != nullptr && library != nullptr && first->node.next == &library->node;
              }
              for (const auto& slots : gDropCatchFalling) {
                  for (const DropCatchFalling& f : slots) {
                      run->lanes_left += f.lane != 0 ? 1 : 0;
                  }
              }
              for (int p = 0; p < 4; p++) {
                  run->score[p] = gDropCatchPlayers[p].score;
                  run->winner[p] = gDropCatchPlayers[p].winner;
                  run->flags[p] = gMgContext.players[p].flags;
              }
          }) {}
};

TEST_F(DropCatchFlow, BOnThePageLeavesWithZero) {
    ExpectBOnThePageLeavesWithZero();
}

// Two games in one process, as the mode plays them: the first drops objects in every lane; the
// second, left on its page, starts from the records a fresh load of the game leaves (no lanes of
// the first game's objects in its empty slots).
TEST_F(DropCatchFlow, ASecondGameStartsFromTheRecordsAFreshLoadLeaves) {
    const Outcome first = Play({.kind = kMgKindDemo, .humans = 0}, {});
    ASSERT_EQ(first.result, 3u);
    ASSERT_GT(first.lanes_left, 0);
    const Outcome second = Play({.humans = 15}, Testing::Presses({{40, 0x4000}}));
    EXPECT_EQ(second.result, 0u);
    EXPECT_EQ(second.lanes_left, 0);
}

TEST_F(DropCatchFlow, ABoardGameOfFourComputersEndsWithTwoAndTheBestScoresWinning) {
    const std::vector<Testing::PadRow> pads = APresses(1000, 6000);
    const Outcome run = Play({.kind = 1, .level = 3, .humans = 0}, pads);
    EXPECT_EQ(run.result, 2u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(run.remaining, 0);
    int best = 0, total = 0;
    for (int p = 0; p < 4; p++) {
        best = run.score[p] > best ? run.score[p] : best;
        total += run.score[p];
    }
    EXPECT_GT(total, 0);
    for (int p = 0; p < 4; p++) {
        EXPECT_LE(run.score[p], int(SynthCart::kSynthDropCatchGoodTotal));
        EXPECT_EQ(run.winner[p], run.score[p] == best ? 1 : 0) << p;
        EXPECT_EQ((run.flags[p] & kMgWinner) != 0, run.score[p] == best) << p;
    }
    EXPECT_EQ(Testing::Recorded("Music_Start 45").size(), 1u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestTimeUp)), 1u);
    // The scene built from the window's layouts and the model files: the camera takes the game's
    // callback; each player its own creature; the HUD icons' root drawn after the first scene root.
    EXPECT_NE(run.scene.root, nullptr);
    EXPECT_EQ(run.camera_callback, reinterpret_cast<uint64_t>(&DropCatch_UpdateCamera));
    EXPECT_TRUE(run.library_after_first);
    for (GraphNode* graph : {run.scene.good, run.scene.bad, run.scene.splash, run.scene.piece}) {
        EXPECT_NE(graph, nullptr);
    }
    for (int p = 0; p < 4; p++) {
        EXPECT_NE(run.scene.players[p], nullptr) << p;
        for (int q = 0; q < p; q++) {
            EXPECT_NE(run.scene.players[p], run.scene.players[q]) << p << " " << q;
        }
    }
}

TEST_F(DropCatchFlow, DemoPlayEndsWithThree) {
    ExpectDemoPlayEndsWithThree();
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
}

// The patterns on the synthetic window's bytes, lifted as a load lifts them.
class DropCatchPatterns : public Testing::ScreenTest {
protected:
    void Load(void (*extra)(SynthCart::FragmentWindow&) = nullptr) {
        SynthCart::Cart cart = Testing::MiniGameCart({"drop-catch"});
        SynthCart::FragmentWindow w(kBase, 0xA200);
        SynthCart::DropCatchWindow(w);
        if (extra != nullptr) {
            extra(w);
        }
        cart.Replace("fragment56", w.Image());
        LoadCart(cart);
        lift_image(kLinkImage_fragment56);
        Rand_SetSeed(3);
        gu_random_set_seed(11);
        context_ = {};
        context_.level = 2;
        gDropCatchContext = &context_;
        gDropCatchFactor[0] = 1.0f;
        gDropCatchHalfRate[0] = 30;
        DropCatch_LoadWords();
        DropCatch_SetPlayers();
        DropCatch_SetUnits();
        DropCatch_ResetGame();
        for (int p = 0; p < 4; p++) {
            gDropCatchPlayerObjects[p] = {};
            gDropCatchPlayerObjects[p].x = float(16 * p - 24) * gDropCatch.unit;
        }
    }
    // Every row of the game spawned at once (the clock held at the next drop).
    void SpawnAll(int rows) {
        for (int i = 0; i < rows && gDropCatch.pattern != 0; i++) {
            gDropCatchDropClock[0] = gDropCatch.next_drop;
            DropCatch_UpdateDropper();
            for (int p = 0; p < 4; p++) {
                for (DropCatchFalling& f : gDropCatchFalling[p]) {
                    record_[p] += std::to_string(f.kind) + ":" + std::to_string(f.lane) + " ";
                    f.kind = -1;
                }
            }
        }
    }
    MgContext context_;
    std::string record_[4];
};

TEST_F(DropCatchPatterns, TheFourPlayersGetTheSameRowsAndTheBadCreatureOrNoneTogether) {
    Load();
    SpawnAll(400);
    EXPECT_EQ(gDropCatchRemaining[0], 0);
    EXPECT_NE(record_[0].find("1:"), std::string::npos) << "a bad creature";
    for (int p = 1; p < 4; p++) {
        EXPECT_EQ(record_[p], record_[0]) << p;
    }
    EXPECT_EQ(gDropCatch.warned, 0u);
}

TEST_F(DropCatchPatterns, PatternsTheWindowDoesNotHoldOrEndAreEmptyOrCut) {
    // Pattern 0 points outside the window, pattern 1 runs without an end, pattern 2 has a lane
    // code of 9 after its first entry.
    Load([](SynthCart::FragmentWindow& w) {
        w.Put32(kBase + 0x7A74, 0x80001000u);
        const uint32_t long_one = kBase + 0x9800;
        for (uint32_t i = 0; i < 300; i++) {
            w.Put8(long_one + 3 * i, 0);
            w.Put8(long_one + 3 * i + 1, 0);
            w.Put8(long_one + 3 * i + 2, 1);
        }
        w.Put32(kBase + 0x7A74 + 4, long_one);
        SynthCart::PutDropCatchPattern(w, kBase + 0x9700, {{1, 0, 1}, {9, 0, 1}, {2, 0, 1}});
        w.Put32(kBase + 0x7A74 + 8, kBase + 0x9700);
    });
    gDropCatchPatternMode[0] = 0;  // in order: 0, 1, 2, ...
    gDropCatchGoodTotal[0] = 1000;
    DropCatchEntry e{};
    EXPECT_FALSE(DropCatch_ReadEntry(gDropCatchPatterns[0], 0, &e));
    EXPECT_TRUE(DropCatch_ReadEntry(gDropCatchPatterns[1], 255, &e));
    EXPECT_FALSE(DropCatch_ReadEntry(gDropCatchPatterns[1], 256, &e));
    EXPECT_TRUE(DropCatch_ReadEntry(gDropCatchPatterns[2], 0, &e));
    EXPECT_FALSE(DropCatch_ReadEntry(gDropCatchPatterns[2] + 3, 1, &e));
    // The game walks past all three: pattern 0 is empty, pattern 1 stops after 256 entries.
    int spawned = 0;
    for (int i = 0; i < 400 && gDropCatch.pattern_position < 3; i++) {
        gDropCatchDropClock[0] = gDropCatch.next_drop;
        const int before = gDropCatch.good_rows;
        DropCatch_UpdateDropper();
        spawned += gDropCatch.good_rows - before;
    }
    EXPECT_EQ(gDropCatch.pattern_position, 3);
    EXPECT_EQ(spawned, 257);
    EXPECT_EQ(gDropCatch.warned & 7u, 7u) << "one line for each";
}

TEST_F(DropCatchPatterns, AGapDivisorOfZeroFromTheCartridgeTakesTheShortGap) {
    Load([](SynthCart::FragmentWindow& w) {
        for (uint32_t i = 0; i < 30; i++) {
            w.Put32(kBase + 0x7FD0 + 4 * i, 0);
        }
    });
    SpawnAll(400);
    EXPECT_EQ(gDropCatchRemaining[0], 0);
    EXPECT_GT(gDropCatch.patterns_played, 30);
}

TEST_F(DropCatchPatterns, BankRulesPickThePatternBank) {
    Load();
    struct Case {
        int32_t rule, before, played, want;
    } cases[] = {{0, 1, 2, 7}, {1, 1, 2, 27}, {2, 1, 2, 47}, {3, 1, 2, 7}, {3, 2, 3, 27}, {4, 1, 2, 27},
                 {4, 2, 3, 47}, {5, 2, 3, 7}, {5, 3, 4, 27}, {5, 4, 5, 47}, {7, 1, 2, 7}, {-1, 1, 2, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(DropCatch_PickPattern(c.rule, 7, c.before, c.played), c.want) << c.rule << " " << c.played;
    }
    int banks[3] = {};
    for (int i = 0; i < 300; i++) {
        banks[DropCatch_PickPattern(6, 7, 1, 2) / 20]++;
    }
    for (int b = 0; b < 3; b++) {
        EXPECT_GT(banks[b], 60) << b;
    }
}

}  // namespace
