// The board's goal dial and card row with fragment63 loaded: the dial turned within its limits by
// the repeat of up and down (sound only on a change), confirmed with A, backed out of with B, each
// answered once it stops; the row dealing the standings' set and moving its chosen card.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_pad.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

namespace {

// Drives the goal dial and the card row by hand, one update call per frame, instead of through the
// hub's own flow. Each test body runs through RunOnGame, loads the libraries and fragment63 inside
// a "mini" heap region, and builds the shared gMgContext. The dial changes the goal in that
// context directly, while the row chooses its cards from the goal and tokens found there. Each
// piece gets a second region, pushed before its setup and popped after its despawn, so the regions
// close in reverse order.
class HubPieces : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "minigame-hub"});
        LoadCart(cart);
    }
};

int Count(const Testing::SoundRecorder& sounds, SoundRequest id) {
    return int(std::count_if(sounds.Calls().begin(), sounds.Calls().end(),
                             [id](const Testing::SoundCall& c) { return c.id == id; }));
}

TEST_F(HubPieces, TheDialStaysWithinFiveToNineAndAnswersOnceItStops) {
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("mini"));
        if (Testing::LoadMiniGameLibraries() && Testing::LoadFragment(kLinkRange_fragment63)) {
            Testing::BuildMgContext(&gMgContext, {.kind = 1});
            MgPad_Init(&gMgHubState.pad, &gMgContext);
            InputPad* pad = &Testing::PadRecord(0);
            // One pass confirms with A (0x8000) and one backs out with B (0x4000); they differ
            // only in the state and the final answer.
            for (uint16_t confirm : {uint16_t(0x8000), uint16_t(0x4000)}) {
                Heap_PushRegion(HeapTag("CMTV"));
                // The object outlives a pass, so the second pass relies on Setup to start it
                // afresh.
                static MgHubGoalDial dial;
                gMgContext.goal = 7;
                // The dial works on the goal itself through this pointer, between 9 and 5.
                // Starting from 7 leaves two steps up, and then four down from the top.
                MgHubGoalDial_Setup(&dial, 0, &gMgContext.goal, 9, 5);
                MgHubGoalDial_Start(&dial);
                int frames = 0;
                // The cap ends the wait for a dial that never opens, and the assertion below then
                // reports it.
                while (dial.state == 0 && frames++ < 60) {
                    MgHubGoalDial_Update(&dial);
                }
                ASSERT_EQ(dial.state, 1u) << "turning once the dial stood";
                Testing::SoundRecorder sounds;
                // Up comes first, so the downward run starts at 9 and its first frame already
                // gives 8.
                for (uint16_t held : {uint16_t(0x0800), uint16_t(0x0400)}) {
                    std::vector<int32_t> values;
                    for (int f = 0; f < 8; f++) {  // the repeat every frame: five changes at most
                        pad->repeat = held;
                        EXPECT_EQ(MgHubGoalDial_Update(&dial), 2u);
                        values.push_back(gMgContext.goal);
                    }
                    pad->repeat = 0;
                    if (held == 0x0800) {
                        EXPECT_EQ(values, (std::vector<int32_t>{8, 9, 9, 9, 9, 9, 9, 9}));
                    } else {
                        EXPECT_EQ(values, (std::vector<int32_t>{8, 7, 6, 5, 5, 5, 5, 5}));
                    }
                }
                // 7 to 9 makes two steps and 9 to 5 makes four; the other ten of the sixteen
                // frames sit at a limit and must be silent.
                EXPECT_EQ(Count(sounds, kSoundRequestHubDialStep), 2 + 4) << "a sound only when the value changed";
                pad->pressed = confirm;
                // The update that takes the press still answers 2 and only changes the state; the
                // answer follows when the closing move ends.
                EXPECT_EQ(MgHubGoalDial_Update(&dial), 2u);
                pad->pressed = 0;
                EXPECT_EQ(dial.state, confirm == 0x8000 ? 2u : 3u);
                uint32_t answer = 2;
                frames = 0;
                while (answer == 2 && frames++ < 60) {
                    answer = MgHubGoalDial_Update(&dial);
                }
                EXPECT_EQ(answer, confirm == 0x8000 ? 1u : 0u);
                // The update that took the press ran before this count began, so 14 here make 15
                // with it.
                EXPECT_GE(frames, 14) << "after the dial's 15-frame move";
                // Holds for B too: backing out does not bring back the 7 the dial opened with.
                EXPECT_EQ(gMgContext.goal, 5);
                MgHubGoalDial_Despawn(&dial);
                MgHub_PopPageRegion(HeapTag("CMTV"));
            }
        }
        Heap_PopRegion(HeapTag("mini"));
    }));
}

TEST_F(HubPieces, TheRowDealsTheStandingsSetAndMovesTheChosenCard) {
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("mini"));
        if (Testing::LoadMiniGameLibraries() && Testing::LoadFragment(kLinkRange_fragment63)) {
            Testing::BuildMgContext(&gMgContext, {.kind = 1});
            Heap_PushRegion(HeapTag("CMLB"));
            static MgHubCardRow row;
            gMgContext.goal = 9;
            gMgContext.players[0].tokens = 7;
            gMgContext.players[1].tokens = 2;
            MgHubCardRow_Init(&row, &gMgContext);
            MgHubCardRow_Deal(&row);
            // The lead is 7 - 2 = 5 tokens of a goal of 9. Sets are numbered from 1, so set 4 is
            // index 3 below.
            EXPECT_EQ(row.help, 14) << "a lead of 0.56 of the goal: set 4";
            ASSERT_NE(row.face, nullptr);
            for (int k = 0; k < 6; k++) {
                EXPECT_EQ(row.face[k].card, &gMgHubCardSets[3].cards[k]);
                // The marks run -1, 0, 1 and repeat, while the free mark alternates, so each of
                // the three kinds appears once with it and once without: cards 0 and 3 share a
                // kind, and only 3 has the mark.
                EXPECT_EQ(row.face[k].type_mark, k % 3 == 0 ? -1 : k % 3 - 1) << k;
                EXPECT_EQ(row.face[k].background, k % 3 == 0 ? 1 : k % 3 == 1 ? 0 : 2) << k;
                EXPECT_EQ(row.face[k].free_mark, k % 2) << k;
            }
            EXPECT_EQ(MgHubCardRow_Update(&row), 0);
            MgHubCardRow_ShowChosen(&row, 4);
            int frames = 0;
            // Only updates that answer 1 are counted; the one that reports the row at rest is not,
            // hence 11 for a move of 12 frames.
            while (MgHubCardRow_Update(&row) == 1 && frames < 60) {
                frames++;
            }
            EXPECT_GE(frames, 11) << "the chosen card's move lasts 12 frames";
            EXPECT_TRUE(MgHubCardRow_IsIdle(&row));
            const ModelObject& m = row.actor[4]->model;
            EXPECT_FLOAT_EQ(m.position.y, 20);
            EXPECT_FLOAT_EQ(m.position.z, 150);
            MgHubCardRow_Despawn(&row);
            MgHub_PopPageRegion(HeapTag("CMLB"));
        }
        Heap_PopRegion(HeapTag("mini"));
    }));
}

}  // namespace
