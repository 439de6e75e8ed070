// The board's scoreboard with fragment63 loaded: the transfer bounded by the goal and by the
// source's tokens, the award stopping at the goal, the roulette over one, two or four candidates,
// and the token slots a goal shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

namespace {

// Checks the scoreboard's rules by setting tokens and winner flags in the context and stepping the
// board until it rests. WithScores builds a fresh board for a test and hands it to the body.
// Within a body the order is the same throughout: write the context, call MgHubScores_Show so that
// the panels follow it, start an action if there is one, then call MgHubScores_Update repeatedly.
// The transfer and the award change the players' tokens in the context during those updates, so
// results are read from there as well as from the panels.
class HubScores : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "minigame-hub"});
        LoadCart(cart);
    }
    void WithScores(std::function<void(MgHubScores&)> body) {
        // The lambda given to RunOnGame captures nothing, so the body reaches it through this
        // static. It is assigned before every run, so a test never gets the body of an earlier
        // one.
        static std::function<void(MgHubScores&)> b;
        b = std::move(body);
        ASSERT_TRUE(RunOnGame([] {
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadMiniGameLibraries() && Testing::LoadFragment(kLinkRange_fragment63)) {
                Testing::BuildMgContext(&gMgContext, {.kind = 1});
                Heap_PushRegion(HeapTag("CMLB"));
                static MgHubScores scores;
                MgHubScores_Init(&scores, &gMgContext);
                b(scores);
                MgHubScores_Free(&scores);
                MgHub_PopPageRegion(HeapTag("CMLB"));
            }
            Heap_PopRegion(HeapTag("mini"));
        }));
    }
};

// Also clears the flags, which drops a winner left by the previous case; kMgWinner therefore has
// to be set after this call. Players beyond the end of the list keep what they had.
void SetTokens(MgContext* c, std::initializer_list<int32_t> tokens) {
    int p = 0;
    for (int32_t t : tokens) {
        c->players[p].tokens = t;
        c->players[p].flags = 0;
        p++;
    }
}

// Runs the scoreboard until it is no longer busy; the frames it took (-1 past the limit).
int RunIdle(MgHubScores& s, int limit = 400) {
    // Counting starts at 1, so a board already at rest gives 1 and every positive result means
    // that it stopped.
    for (int f = 1; f <= limit; f++) {
        if (MgHubScores_Update(&s) == 0) {
            return f;
        }
    }
    return -1;
}

TEST_F(HubScores, ATransferStopsAtTheGoalAndWhenTheSourceRunsOut) {
    // The amount moved is the smallest of the card's value, the source's tokens and what the
    // winner lacks to the goal. In the first case that is min(4, 5, 7 - 5) = 2, in the second
    // min(4, 1, 7 - 2) = 1.
    struct Case {
        const char* name;
        int32_t source, winner, value, goal;
        int32_t source_after, winner_after, moved;
    } cases[] = {
        {"bounded by what the winner still needs", 5, 5, 4, 7, 3, 7, 2},
        {"the source runs out", 1, 2, 4, 7, 0, 3, 1},
        {"the whole value", 6, 0, 3, 9, 3, 3, 3},
        {"the winner already at the goal", 4, 7, 3, 7, 4, 7, 0},
    };
    WithScores([&](MgHubScores& s) {
        for (const Case& k : cases) {
            MgContext* c = s.context;
            c->goal = k.goal;
            SetTokens(c, {k.source, k.winner, 0, 0});
            c->players[1].flags = kMgWinner;
            c->round[1] = uint8_t(k.value);
            MgHubScores_Show(&s);
            // The highlighted player is the source: player 0 pays and the flagged player 1
            // receives.
            s.highlight = 0;
            MgHubScores_StartTransfer(&s);
            int most = 0;
            int frames = 0;
            while (MgHubScores_Update(&s) != 0 && frames < 400) {
                // Sampled on every busy frame, so a count that passes the goal for a moment and
                // then falls back is caught too.
                most = std::max(most, c->players[1].tokens);
                frames++;
            }
            EXPECT_LT(frames, 400) << k.name;
            EXPECT_EQ(c->players[0].tokens, k.source_after) << k.name;
            EXPECT_EQ(c->players[1].tokens, k.winner_after) << k.name;
            EXPECT_LE(most, k.goal) << k.name;
            EXPECT_EQ(s.moved, k.moved) << k.name;
            // Cells count from 0, so the last of 7 tokens is in cell 6. Every case leaves the
            // winner at least 3 tokens, so the index stays valid.
            EXPECT_EQ(s.panel[1].cell[k.winner_after - 1].flags & kMgHubCellFilled, kMgHubCellFilled) << k.name;
        }
    });
}

TEST_F(HubScores, AnAwardGivesEveryWinnerTheValueUpToTheGoal) {
    WithScores([](MgHubScores& s) {
        MgContext* c = s.context;
        c->goal = 7;
        SetTokens(c, {5, 1, 0, 6});
        c->players[0].flags = kMgWinner;
        c->players[1].flags = kMgWinner;
        c->round[1] = 3;
        MgHubScores_Show(&s);
        // Nobody pays for an award. Player 0 would reach 5 + 3 = 8 and is held at 7, player 1 gets
        // all 3, and the unflagged players keep their tokens, even player 3, who has room for one
        // more.
        MgHubScores_StartAward(&s);
        EXPECT_GT(RunIdle(s), 0);
        EXPECT_EQ(c->players[0].tokens, 7);
        EXPECT_EQ(c->players[1].tokens, 4);
        EXPECT_EQ(c->players[2].tokens, 0);
        EXPECT_EQ(c->players[3].tokens, 6);
    });
}

// The roulette among the candidates: each visited in cyclic order, the wait growing by a frame a
// move; a single lowest player is chosen at once with no moving highlight.
TEST_F(HubScores, TheRouletteVisitsItsCandidates) {
    struct Case {
        const char* name;
        bool leaders;
        std::vector<int32_t> tokens;
        std::set<int> visited;
        // What PickLeaders should return: 1 for a tied lead, 0 for a sole leader. The lowest cases
        // do not read it.
        bool shared;
    } cases[] = {
        {"a four-way lead", true, {3, 3, 3, 3}, {0, 1, 2, 3}, true},
        {"two lowest", false, {1, 4, 1, 5}, {0, 2}, false},
        {"one lowest", false, {0, 2, 3, 4}, {0}, false},
        {"one leader", true, {0, 2, 3, 4}, {3}, false},
    };
    WithScores([&](MgHubScores& s) {
        for (const Case& k : cases) {
            Testing::SoundRecorder sounds;
            SetTokens(s.context, {k.tokens[0], k.tokens[1], k.tokens[2], k.tokens[3]});
            // One board serves all the cases, so marks from the previous one are cleared first.
            for (MgHubScorePanel& p : s.panel) {
                p.marked = 0;
            }
            MgHubScores_Show(&s);
            // Seeded again for each case, so its draws do not depend on the cases before it.
            Rand_SetSeed(11);
            if (k.leaders) {
                EXPECT_EQ(MgHubScores_PickLeaders(&s), k.shared ? 1 : 0) << k.name;
            } else {
                MgHubScores_PickLowest(&s);
            }
            // The highlight set by the pick itself counts as a visit; with a single candidate it
            // is the only one.
            std::set<int> visited{s.highlight};
            std::vector<int> gaps;
            int last = 0;
            for (int f = 1; f < 400 && s.mode == 0; f++) {
                const uint8_t before = s.highlight;
                MgHubScores_Update(&s);
                visited.insert(s.highlight);
                if (s.highlight != before) {
                    gaps.push_back(f - last);
                    last = f;
                }
            }
            EXPECT_EQ(s.mode, 1) << k.name;
            EXPECT_EQ(visited, k.visited) << k.name;
            // The first gap runs from the start of the loop and not from a move, so it is left
            // out. Moves at frames 5, 11 and 18 give gaps 5, 6 and 7, and only 7 against 6 is
            // compared.
            for (size_t i = 2; i < gaps.size(); i++) {
                EXPECT_EQ(gaps[i], gaps[i - 1] + 1) << k.name << ": the roulette slows by a frame a move";
            }
            const bool moved = std::any_of(sounds.Calls().begin(), sounds.Calls().end(),
                                           [](const Testing::SoundCall& c) { return c.id == kSoundRequestMenuCursor; });
            EXPECT_EQ(moved, k.visited.size() > 1) << k.name;
        }
    });
}

TEST_F(HubScores, TheGoalShowsItsSlotsAndTheTokensFillThem) {
    WithScores([](MgHubScores& s) {
        // None, some and all of the nine slots shown.
        for (int32_t goal : {0, 5, 9}) {
            s.context->goal = goal;
            SetTokens(s.context, {3, 0, 9, 0});
            MgHubScores_Show(&s);
            for (int i = 0; i < 9; i++) {
                EXPECT_EQ((s.panel[0].cell[i].flags & kMgHubCellShown) != 0, i < goal) << goal << " " << i;
                // Filling follows the tokens alone: at goal 0 the first three cells still carry
                // the filled flag although none is shown.
                EXPECT_EQ((s.panel[0].cell[i].flags & kMgHubCellFilled) != 0, i < 3) << goal << " " << i;
                EXPECT_EQ(s.panel[1].cell[i].flags & kMgHubCellFilled, 0);
            }
            MgHubScores_MarkGain(&s, 0, 4);
            for (int i = 0; i < 9; i++) {
                // The gain starts after the 3 tokens held and is cut at the goal: cells 3 to 6 at
                // goal 9, 3 and 4 at goal 5, none at goal 0.
                EXPECT_EQ((s.panel[0].cell[i].flags & kMgHubCellGain) != 0, i >= 3 && i < 7 && i < goal)
                    << goal << " " << i;
            }
        }
    });
}

}  // namespace
