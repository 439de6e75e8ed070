// The item haul's rules on records set up by hand (no overlay run): the game's length and end, the
// tally and winners, the reset, the players' motion and collisions, the throw, the item draw and
// lane cells, blocking and picking up, runs and the score cap, runners (limits, knock-downs, near
// misses, sides), the computer players' modes, targets and safe directions, and the guards for
// full records, a long history and template values that leave their ranges.
// Among them: the game's length at 60 and 50 Hz, time-up with a throw under way, the 62-frame
// limit, speeds and walk actions, turning, sliding and bounds, blocking and pushing, flight, a
// too-wide footprint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "data/minigame.h"
#include "fragments/item_haul/item_haul.h"
#include "game_link.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "testing/MiniGameHarness.h"

// SetUp seeds the generator with 7 through this, so the tests that draw items, runners or
// turn-backs at random see the same draws on each run.
extern "C" void gu_random_set_seed(u32 seed);

namespace {

constexpr uint16_t kRight = 0x0100, kUp = 0x0800;

// A reference to the game's one global state: what a test writes here is what the game's functions
// read next. It outlives a test, so each starts from the reset in SetUp.
HaulState& S() {
    return gHaulState;
}

int Count(const std::string& note) {
    return KernelTesting::Recorder::Get().Count(note);
}

// The kinds: points, weight, mass, width, depth (kind 6: weight 3, mass 6).
constexpr struct {
    // Weight adds to a player's load and mass to what slows the walk: kind 4 brings load 2 and
    // mass 3. Width sets the cells an item takes on the edge: width 1 gives 11 each side of the
    // centre, width 1.5 gives 16, before a margin of 8.
    int32_t points, weight;
    float mass, width;
} kKinds[9] = {{50, 1, 1, 1}, {10, 1, 1, 1}, {10, 1, 1, 1}, {20, 2, 2, 1}, {30, 2, 3, 1},
               {10, 1, 1, 1}, {40, 3, 6, 1.5f}, {20, 2, 2, 1}, {30, 2, 3, 1}};

// Writes each table the rules read with plain numbers, so the expected values below can be worked
// out by hand. Changing a number here moves expectations in several tests, for example the points
// in the run test and the stack's top in the near-miss test.
void FillTables() {
    for (int k = 0; k < 9; k++) {
        gItemHaulKinds[k] = {};
        gItemHaulKinds[k].points = kKinds[k].points;
        gItemHaulKinds[k].weight = kKinds[k].weight;
        gItemHaulKinds[k].mass = kKinds[k].mass;
        gItemHaulKinds[k].width = kKinds[k].width;
        gItemHaulKinds[k].depth = 1;
    }
    // All 24 rows hold 0, 1, 2, 3, so whichever row the game picks, the players are taken in the
    // same order and no result hangs on the pick.
    for (int r = 0; r < 24; r++) {
        for (int n = 0; n < 4; n++) {
            gItemHaulOrders[4 * r + n] = n;
        }
    }
    for (int i = 0; i < 4; i++) {
        gItemHaulPlayerBits[i] = 1 << i;
        // The table is nine times the field's scale: player 1's x is 9 * -40 = -360, and a thrown
        // item lands at -40. The same factor takes z -200 to -1800.
        gItemHaulContainers[3 * i] = 9.0f * (-120 + 80 * i);
        gItemHaulContainers[3 * i + 1] = 0;
        gItemHaulContainers[3 * i + 2] = 9.0f * -200;
        // The lanes lie at z -100, -34, 32 and 98. The second table gets the same values, so the
        // runner-side test can place an entry in a lane by either.
        gItemHaulLaneZ[i] = gItemHaulLaneTellZ[i] = -100.0f + 66.0f * float(i);
    }
    // The order is the order of preference: straight to the near end, its two diagonals, sideways,
    // then back, with standing still last. The fetch list is the same with z turned round. A
    // result of 0 from the direction choice therefore means straight on.
    static constexpr float kDeliver[9][2] = {{0, -1}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}, {0, 0}};
    static constexpr float kFetch[9][2] = {{0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}, {0, 0}};
    for (int set = 0; set < 4; set++) {
        for (int k = 0; k < 9; k++) {
            // A set is nine x, z pairs, 18 floats: candidate 3 of set 2 starts at 18 * 2 + 2 * 3 =
            // 42. Sets 0 and 1 share the deliver list and sets 2 and 3 the fetch list.
            gItemHaulCandidates[18 * set + 2 * k] = set < 2 ? kDeliver[k][0] : kFetch[k][0];
            gItemHaulCandidates[18 * set + 2 * k + 1] = set < 2 ? kDeliver[k][1] : kFetch[k][1];
        }
    }
    for (int n = 0; n < 9; n++) {
        gItemHaulLift[n] = 0.5f;
    }
    for (int n = 0; n < 6; n++) {
        gItemHaulNearMiss[n] = 100;
        gItemHaulStackTop[2 * n] = 0;
        // Load n puts the stack's top 12 * n along the second axis, so load 2 gives the 24 that
        // the near-miss test counts on.
        gItemHaulStackTop[2 * n + 1] = 12.0f * float(n);
    }
}

// The template: the players in a row at z -60 (80 apart), facing the far edge.
void PutTemplate(HaulState t) {
    // The whole state is copied first and the 16-bit part then written over it, since the copy
    // leaves those values in the host's byte order. The other order would undo the packing.
    std::memcpy(gItemHaulTemplate, &t, sizeof t);
    auto* words = reinterpret_cast<uint32_t*>(gItemHaulTemplate);
    // The 16-bit words as the console packs them, two to a word, the first in the high half.
    for (size_t w = 0; w < 8; w++) {
        // Eight words hold sixteen 16-bit values, counted on from the first facing. With facing[2]
        // = 0x1234 and facing[3] = 0, word 1 becomes 0x12340000.
        const int16_t* a = &t.facing[0] + 2 * w;
        words[offsetof(HaulState, facing) / 4 + w] = uint32_t(uint16_t(a[0])) << 16 | uint16_t(a[1]);
    }
}

// The players stand at x -120, -40, 40 and 120, and what is not set here is zero: empty stacks,
// standing, no score. A test changes a field or two and hands it to PutTemplate; the game sees it
// only after the next ItemHaul_ResetGame.
HaulState PlainTemplate() {
    HaulState t{};
    for (int i = 0; i < 4; i++) {
        t.pos[i] = {-120.0f + 80.0f * float(i), -60.0f};
    }
    t.level = 1;
    t.aiLookAhead = 1;
    return t;
}

// Each test begins in play (state 4) at 60 Hz with four human players at level 1, the tables
// filled and the pools empty. Tests then write the state directly and call single steps of the
// game, so only the parts they call move on.
class ItemHaul : public Testing::MiniGameRulesTest {
protected:
    // The order matters: the tables and the template must stand before ItemHaul_ResetGame reads
    // them, and clearing gItemHaul must come before SetRate and the state, which both write into
    // it.
    void SetUp() override {
        MiniGameRulesTest::SetUp();
        gu_random_set_seed(7);
        context_.humans = 15;
        context_.level = 1;
        gItemHaulContext = &context_;
        FillTables();
        // The table has 4096 entries to a full turn and 1024 more that repeat the first quarter,
        // so a cosine can be read as the entry 1024 further on without wrapping the index.
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        }
        PutTemplate(PlainTemplate());
        gItemHaul = {};
        SetRate(60);
        MgScene_ResetRoot();
        ItemHaul_InitPools();
        ItemHaul_ResetGame();
        gItemHaul.state = 4;
    }
    // The pad pointers and the video rate are global and outlive the test, so they are put back
    // here; otherwise a test that ended at 50 Hz would hand its rate on.
    void TearDown() override {
        for (InputPad*& pad : Input_PlayerPad) {
            pad = nullptr;
        }
        Video_SetFrameRateForTests(60);
    }
    // Sets the video rate and the values the game derives from it together: 30 game frames a
    // second at 60 Hz, 25 at 50 Hz, and the two margins. The clock is not touched, so a test that
    // needs the full game length at the new rate resets the game afterwards.
    void SetRate(int rate) {
        Video_SetFrameRateForTests(rate);
        gItemHaul.is60Hz = rate == 60;
        gItemHaul.fps = rate == 60 ? 30 : 25;
        gItemHaul.reachMargin = rate == 60 ? 19.35f : 20.1f;
        gItemHaul.bodyMargin = rate == 60 ? 11.85f : 11.1f;
    }
    // Moves the other players out of the way (far corners).
    void Isolate(int keep) {
        // The corners lie inside the field's bounds and far beyond the 44 at which players push
        // each other. The near ones stop at z -140, just short of where a loaded player throws.
        // The player kept stays where it is.
        const HaulXZ corners[4] = {{-160, 110}, {160, 110}, {-160, -140}, {160, -140}};
        for (int i = 0; i < 4; i++) {
            if (i != keep) {
                S().pos[i] = corners[i];
            }
        }
    }
    // Goes through the game's own stack function, so load, mass and stack agree, unlike tests that
    // write the load alone. A failed ASSERT leaves only this helper; the test goes on with the
    // failure noted.
    void Carry(int p, std::initializer_list<int> kinds) {
        for (int k : kinds) {
            ASSERT_EQ(ItemHaul_AddToStack(p, k), 1);
        }
    }
    // A live edge item of `kind` at (x, z) sliding to 135.
    MgActor* EdgeItem(int kind, float x, float z) {
        // Takes the first record that is not live, so at least one must be free when this is
        // called.
        HaulItemRecord* rec = nullptr;
        for (HaulItemRecord& r : gItemHaul.records) {
            if (r.live == 0) {
                rec = &r;
                break;
            }
        }
        MgActor* a = MgActor_Spawn(&gItemHaulPools.items, ItemHaul_UpdateEdgeItem);
        a->model.position = {x, 5.5f, z};
        // The actor finds its record through data. The lane cell is x + 170, so x 0 sits on cell
        // 170. The lane cells themselves are not marked here; a test that needs them taken marks
        // them itself.
        a->data = rec;
        *rec = {-1, kind, int32_t(x) + 170, 0, {x, 0, 135}, 1};
        // ItemHaul_SpawnItem is passed by, so the live count is raised by hand; the pick-up lowers
        // it again and a test expects to find 0.
        S().liveItems += 1;
        return a;
    }
};

// The game's length and end.

TEST_F(ItemHaul, AGameLastsSixtySecondsWithTicksAtThreeTwoOneAndTheEndSound) {
    for (const int rate : {60, 50}) {
        SetUp();
        SetRate(rate);
        // The second reset is needed because the length is counted in frames of the current rate:
        // 1800 at 60 Hz, 1500 at 50 Hz.
        ItemHaul_ResetGame();
        const int fps = rate == 60 ? 30 : 25;
        EXPECT_EQ(S().framesLeft, 60 * fps);
        KernelTesting::Recorder::Get().Clear();
        int frames = 0;
        int tick_at[3] = {};
        int ticks = 0;
        while (gItemHaul.state == 4 && frames < 4000) {
            const int before = Count(SoundLine("Sound_Play", kSoundRequestLastSeconds));
            // The clock is read before the step, so a tick is put down to the value the frame
            // began with: 90, 60 and 30 at 60 Hz, 75, 50 and 25 at 50 Hz.
            const int t = S().framesLeft;
            ItemHaul_StepPlay();
            if (Count(SoundLine("Sound_Play", kSoundRequestLastSeconds)) > before && ticks < 3) {
                tick_at[ticks++] = t;
            }
            frames++;
        }
        // Nobody carries anything: the tally starts on the time-up frame.
        EXPECT_EQ(frames, 60 * fps + 1) << rate;
        // 1800 steps bring the clock from 1800 to 0, and one more finds it at 0 with nothing under
        // way and ends the game without counting below 0, hence the extra frame.
        EXPECT_EQ(S().framesLeft, 0);
        EXPECT_EQ(gItemHaul.state, 5);
        EXPECT_EQ(ticks, 3);
        EXPECT_EQ(tick_at[0], 3 * fps);
        EXPECT_EQ(tick_at[1], 2 * fps);
        EXPECT_EQ(tick_at[2], fps);
        EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestTimeUp)), 1);
        // The request is repeated from frame to frame through the last 30 seconds, not made once:
        // 901 times at 60 Hz and 751 at 50 Hz.
        EXPECT_EQ(Count("Sound_RequestTempoRamp 8"), 30 * fps + 1);
    }
}

TEST_F(ItemHaul, AThrowUnderWayAtTimeUpFinishesAndScoresWhileWalkersStop) {
    Isolate(0);
    // At the near end with three items on the game's last frame (which reads no input).
    S().pos[0] = {-120, -141};
    Carry(0, {1, 2, 5});
    S().framesLeft = 1;
    pads_[3].held = kRight;
    // Moved from x 160 to 150, the walker has room for steps of 7 before the bound at 170, so its
    // standing still shows that input is no longer read and not that the edge holds it.
    const float walker_x = S().pos[3].x - 10;
    S().pos[3].x = walker_x;
    int frames = 0;
    while (gItemHaul.state == 4 && frames < 200) {
        ItemHaul_StepPlay();
        frames++;
        if (frames == 1) {
            EXPECT_EQ(S().action[0], 9);
        }
        EXPECT_EQ(S().pos[3].x, walker_x) << frames;
    }
    EXPECT_EQ(gItemHaul.state, 5);
    EXPECT_LE(frames, 1 + 62);
    // A throw starts with its timer at 40, so a game ending sooner would have cut the throw off.
    EXPECT_GT(frames, 40);
    EXPECT_EQ(S().delivered[0], 3);
    EXPECT_EQ(S().score[0], 10 + 10 + 10);  // kinds 1, 2 and 5: three kinds, no run
    EXPECT_EQ(S().load[0], 0);
}

TEST_F(ItemHaul, TheGameRunsOnAtMostSixtyTwoFramesAfterTimeUp) {
    // An item held in its pick-up for ever (its record live and captured) keeps the game going.
    MgActor* a = EdgeItem(1, 0, 135);
    static_cast<HaulItemRecord*>(a->data)->captured = 1;
    // Without an update function nothing completes the pick-up, so the record stays captured and
    // only the frame limit can end the game.
    a->update = nullptr;
    S().framesLeft = 0;
    int frames = 0;
    while (gItemHaul.state == 4 && frames < 200) {
        ItemHaul_StepPlay();
        frames++;
    }
    EXPECT_EQ(frames, 62);
    EXPECT_EQ(S().framesLeft, -62);
}

TEST_F(ItemHaul, TheTallyCountsUpThenSetsTheWinnersAndPoses) {
    // Four equal scores give no winner at all, while two or three players sharing the best score
    // win together. The last row has scores of 0, which must not sound as reached.
    const struct {
        int32_t scores[4];
        int32_t winners[4];
    } cases[] = {
        {{40, 40, 40, 40}, {0, 0, 0, 0}},
        {{70, 70, 70, 10}, {1, 1, 1, 0}},
        {{0, 90, 30, 0}, {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        ItemHaul_ResetGame();
        gItemHaul.state = 5;
        std::copy(c.scores, c.scores + 4, S().score);
        // Any facing other than 0 will do: it shows that the end of the tally turns the players to
        // the front.
        S().facing[1] = 1234;
        KernelTesting::Recorder::Get().Clear();
        int frames = 0;
        while (gItemHaul.state == 5 && frames < 100) {
            ItemHaul_StepTally();
            frames++;
        }
        EXPECT_EQ(gItemHaul.state, 6);
        EXPECT_EQ(S().tallyDone, 1);
        const int best = *std::max_element(c.scores, c.scores + 4);
        // 0 + 1 + 2 + ... first reaches the best score.
        int steps = 0, sum = 0;
        // For a best score of 40 the sums run 0, 1, 3, 6 and on to 36 and 45, so the tenth step
        // reaches it and the tally takes 10 frames. A best of 0 needs no step here, yet the tally
        // still spends one frame.
        while (sum < best) {
            sum += steps++;
        }
        EXPECT_EQ(frames, std::max(steps, 1)) << best;
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(S().shownScore[i], c.scores[i]);
            EXPECT_EQ(S().winner[i], c.winners[i]) << i;
            EXPECT_EQ(S().action[i], c.winners[i] ? 6 : 7);
            EXPECT_EQ(S().facing[i], 0);
        }
        EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestTallyReached)),
                  int(std::count_if(c.scores, c.scores + 4, [](int s) { return s > 0; })));
    }
}

TEST_F(ItemHaul, AResetRestoresTheTemplateAndTheLevel) {
    HaulState t = PlainTemplate();
    t.facing[2] = 0x1234;
    t.stackAngle[3] = -5;
    t.level = 2;
    PutTemplate(t);
    S().pos[1] = {3, 3};
    S().score[0] = 500;
    ItemHaul_ResetGame();
    EXPECT_EQ(S().pos[1].x, -40.0f);
    EXPECT_EQ(S().score[0], 0);
    EXPECT_EQ(S().facing[2], 0x1234);
    EXPECT_EQ(S().stackAngle[3], -5);
    EXPECT_EQ(S().framesLeft, 1800);
    // All four human: level 1 whatever the context says.
    context_.level = 3;
    ItemHaul_ResetGame();
    EXPECT_EQ(S().level, 1);
    EXPECT_EQ(S().allHuman, 1);
    // With one human left the context's level counts again, so the 3 set above now takes effect.
    context_.humans = 1;
    ItemHaul_ResetGame();
    EXPECT_EQ(S().level, 3);
    EXPECT_EQ(S().allHuman, 0);
    context_.level = 9;  // out of range: the template's
    ItemHaul_ResetGame();
    EXPECT_EQ(S().level, 2);
}

TEST_F(ItemHaul, TemplateStacksAndActionsOutsideTheirRangesReadAsEmptyAndStanding) {
    HaulState t = PlainTemplate();
    // The fields are count, head and the five kinds. A count of 6 is more than the slots and a
    // head of 5 is past the last index, so either one empties its stack; count 2 with head 4 is in
    // range and stays. Action 10 is likewise the highest kept, while 11 and -1 become 0.
    t.stack[0] = {6, 0, {1, 1, 1, 1, 1}};
    t.stack[1] = {2, 5, {1, 1, 1, 1, 1}};
    t.stack[2] = {2, 4, {1, 2, 3, 4, 5}};
    t.action[0] = 11;
    t.action[1] = -1;
    t.action[2] = 10;
    PutTemplate(t);
    ItemHaul_ResetGame();
    EXPECT_EQ(S().stack[0].count, 0);
    EXPECT_EQ(S().stack[1].count, 0);
    EXPECT_EQ(S().stack[1].head, 0);
    EXPECT_EQ(S().stack[2].count, 2);
    EXPECT_EQ(S().action[0], 0);
    EXPECT_EQ(S().action[1], 0);
    EXPECT_EQ(S().action[2], 10);
    // The stack pops from its head, wrapping after 4.
    EXPECT_EQ(ItemHaul_PopStack(2), 5);
    EXPECT_EQ(ItemHaul_PopStack(2), 1);
    // An empty stack answers -1, which is no kind.
    EXPECT_EQ(ItemHaul_PopStack(2), -1);
}

// Motion.

TEST_F(ItemHaul, SpeedByMassAndRate) {
    // The step is 7 less the mass, but never under 2: mass 3 gives 4, masses 5 and 9 both give 2.
    // At 50 Hz it is 1.2 times as long, 8.4 for 7, so 25 frames cover the same 210 a second as 30
    // do.
    const struct {
        int rate;
        float mass;
        float step;
    } cases[] = {{60, 0, 7}, {50, 0, 8.4f}, {60, 3, 4}, {60, 5, 2}, {60, 5.5f, 2}, {60, 9, 2}, {50, 3, 4.8f}};
    for (const auto& c : cases) {
        SetRate(c.rate);
        ItemHaul_ResetGame();
        Isolate(0);
        S().pos[0] = {0, 0};
        S().mass[0] = c.mass;
        pads_[0] = {};
        pads_[0].held = kRight;
        ItemHaul_StepPlayers();
        EXPECT_NEAR(S().pos[0].x, c.step, 1e-4) << c.rate << " " << c.mass;
        EXPECT_EQ(S().pos[0].z, 0.0f);
    }
}

TEST_F(ItemHaul, DeflectionsPickTheWalkAction) {
    // The faster the step, the lower the action. A limit belongs to the slower walk: 3 still gives
    // action 5, 4 gives 4 and 6 gives 2.
    const struct {
        float step;
        int action;
    } cases[] = {{2, 5}, {3, 5}, {3.5f, 4}, {4, 4}, {4.5f, 3}, {5.5f, 2}, {6, 2}, {6.5f, 1}, {7, 1}};
    for (const auto& c : cases) {
        ItemHaul_ResetGame();
        Isolate(0);
        // A deflection of 64 is the full step of 7 for an unloaded player, so this turns the
        // wanted step back into a stick value: 3.5 needs 32.
        pads_[0].x = c.step * 64 / 7;
        ItemHaul_StepPlayers();
        EXPECT_EQ(S().action[0], c.action) << c.step;
    }
}

TEST_F(ItemHaul, WithoutInputAPlayerTurnsOnTheSpotUntilTheTargetIsReached) {
    Isolate(0);
    S().targetFacing[0] = 10000;
    ItemHaul_StepPlayers();
    EXPECT_EQ(S().action[0], 3);
    EXPECT_EQ(S().facing[0], 3276);  // the slowest rate
    ItemHaul_StepPlayers();
    ItemHaul_StepPlayers();
    // Three turns of 3276 make 9828. The 172 left is less than one turn, so the next frame stops
    // on 10000 and does not run on to 13104.
    EXPECT_EQ(S().facing[0], 9828);
    ItemHaul_StepPlayers();
    EXPECT_EQ(S().facing[0], 10000);
    ItemHaul_StepPlayers();
    // The turning action lasts through the frame that reaches the target; only the frame after it,
    // with nothing left to turn, stands.
    EXPECT_EQ(S().action[0], 0);
    EXPECT_EQ(S().pos[0].x, -120.0f);
}

TEST_F(ItemHaul, AWalkerSlidesAlongAnEdgeItemAndStaysInsideTheField) {
    Isolate(0);
    // An item at (0, 100): its box for walkers reaches x +-(6.67 + 11.85) and z 100 - 25.2 .. 111.85.
    S().itemList[0] = {0, 100, {0, 0}, 1};
    S().itemListCount = 1;
    S().pos[0] = {-30, 70};
    EXPECT_EQ(ItemHaul_MovePlayer(0, 14, 14), 1);  // the full move lands in the box: x only
    EXPECT_EQ(S().pos[0].x, -16.0f);
    EXPECT_EQ(S().pos[0].z, 70.0f);
    // The full move would end at (-15, 85), inside the box, and so would x alone at (-15, 80). z
    // alone ends at (-25, 85), outside the 18.5 to the side, and is taken.
    S().pos[0] = {-25, 80};
    EXPECT_EQ(ItemHaul_MovePlayer(0, 10, 5), 1);  // beside it: z only
    EXPECT_EQ(S().pos[0].x, -25.0f);
    EXPECT_EQ(S().pos[0].z, 85.0f);
    S().pos[0] = {-10, 60};
    ItemHaul_MovePlayer(0, 0, 20);  // straight into it: it stays
    EXPECT_EQ(S().pos[0].z, 60.0f);
    S().itemListCount = 0;
    // Each axis is tested by itself and the limit is already out: 163 + 7 = 170 is refused, while
    // -169.9 is allowed. A refused axis leaves the other one free.
    const struct {
        HaulXZ from, move, to;
    } bounds[] = {
        {{163, 0}, {7, 0}, {163, 0}},         // x would reach 170
        {{160, 0}, {10.5f, 3}, {160, 3}},     // x stops, z goes on
        {{0, -145}, {0, -5}, {0, -145}},      // z would reach -150
        {{0, 120}, {4, 5}, {4, 120}},         // z would reach 125
        {{-165, 0}, {-4.9f, 0}, {-169.9f, 0}},
    };
    for (const auto& b : bounds) {
        S().pos[0] = b.from;
        ItemHaul_MovePlayer(0, b.move.x, b.move.z);
        EXPECT_NEAR(S().pos[0].x, b.to.x, 1e-4) << b.from.x << " " << b.from.z;
        EXPECT_NEAR(S().pos[0].z, b.to.z, 1e-4);
    }
}

TEST_F(ItemHaul, PlayersBlockWithin31AndPushWithin44) {
    Isolate(0);
    S().pos[0] = {0, 0};
    S().pos[1] = {40, 0};
    ItemHaul_MovePlayer(0, 8.9f, 0);  // 31.1 apart after it: refused
    EXPECT_EQ(S().pos[0].x, 0.0f);
    EXPECT_EQ(ItemHaul_MovePlayer(0, 8.7f, 0), 1);
    EXPECT_NEAR(S().pos[0].x, 8.7f, 1e-5);
    // Pushing compares x and z separately, so its reach is a square: (44, 44) is pushed although
    // the players are 62 apart, and 44.2 on one axis alone is enough to be out.
    const struct {
        float dx, dz;
        bool pushed;
    } pushes[] = {{44, 0, true}, {44, 44, true}, {44.2f, 0, false}, {0, 44.2f, false}, {10, -30, true}};
    for (const auto& c : pushes) {
        S().pos[0] = {0, 0};
        S().pos[1] = {c.dx, c.dz};
        S().pushed[0] = 0;
        S().pushByOverlap[0] = {0, 0};
        ItemHaul_PushApart(0);
        EXPECT_EQ(S().pushed[0] != 0, c.pushed) << c.dx << " " << c.dz;
        if (S().pushed[0] != 0) {
            EXPECT_LT(S().pushByOverlap[0].x * c.dx + S().pushByOverlap[0].z * c.dz, 0) << "away from the other";
        }
    }
}

TEST_F(ItemHaul, OnlyALoadedPlayerThrowsAtTheNearEndAndAThrowIsNotRestarted) {
    Isolate(0);
    S().pos[0] = {-120, -141};
    ItemHaul_StepPlayers();
    EXPECT_EQ(S().action[0], 0);
    Carry(0, {5});
    ItemHaul_StepPlayers();
    EXPECT_EQ(S().action[0], 9);
    EXPECT_EQ(S().actionTimer[0], 40);
    for (int f = 0; f < 3; f++) {
        ItemHaul_StepPlayers();
    }
    // Three more frames at the near end with the timer running only count it down from 40 to 37; a
    // restart would have put it back to 40.
    EXPECT_EQ(S().actionTimer[0], 37);
    S().pos[0] = {-120, -140.5f};
    S().actionTimer[0] = 0;
    Carry(0, {5});
    ItemHaul_StepPlayers();
    EXPECT_EQ(S().action[0], 0);  // trunc(-140.5) is -140: not yet at the end
}

// Items.

TEST_F(ItemHaul, TheKindDrawWithAndWithoutTheUnlockBits) {
    // The rows stand on both sides of each limit: the draws end at 2, 15, 31, 45, 61, 79 and 99.
    // The unlock bits leave the limits alone and only put kind 8 in place of 3 and kind 7 in place
    // of 4.
    const struct {
        int r, plain, unlocked;
    } cases[] = {{2, 0, 0},  {3, 1, 1},  {15, 1, 1}, {16, 2, 2}, {31, 2, 2}, {32, 3, 8}, {45, 3, 8},
                 {46, 4, 7}, {61, 4, 7}, {62, 5, 5}, {79, 5, 5}, {80, 6, 6}, {99, 6, 6}};
    for (const auto& c : cases) {
        gItemHaul.unlockKind7 = gItemHaul.unlockKind8 = 0;
        EXPECT_EQ(ItemHaul_KindForDraw(c.r), c.plain) << c.r;
        gItemHaul.unlockKind7 = gItemHaul.unlockKind8 = 1;
        EXPECT_EQ(ItemHaul_KindForDraw(c.r), c.unlocked) << c.r;
    }
    // Two kind-6 items on the edge already: a draw of 6 ends the attempt.
    S().itemList[0].kind = 6;
    S().itemList[1].kind = 3;
    S().itemListCount = 2;
    EXPECT_EQ(ItemHaul_KindForDraw(85), 6);
    S().itemList[1].kind = 6;
    EXPECT_EQ(ItemHaul_KindForDraw(85), -1);
    // The limit of two concerns kind 6 alone; another draw still gives its kind.
    EXPECT_EQ(ItemHaul_KindForDraw(70), 5);
}

TEST_F(ItemHaul, ItemsOnTheEdgeNeverOverlapAndNoneSpawnInTheLastThreeSeconds) {
    for (int n = 0; n < 400; n++) {
        ItemHaul_SpawnItem();
    }
    EXPECT_GT(S().liveItems, 3);
    int cells[kHaulLaneCells] = {};
    for (const HaulItemRecord& r : gItemHaul.records) {
        if (r.live == 0) {
            continue;
        }
        // An item takes its half width and a margin of 8 each side: width 1 gives e = 11 and 38
        // cells, from centre - 19 to centre + 18. The count per cell below fails as soon as two
        // items share one.
        const int e = int(kKinds[r.kind].width * 10 + 1);
        for (int c = r.laneCentre - e - 8; c < r.laneCentre + e + 8; c++) {
            ASSERT_GE(c, 0);
            ASSERT_LT(c, kHaulLaneCells);
            EXPECT_EQ(cells[c]++, 0) << "cell " << c;
            EXPECT_EQ(gItemHaul.laneCells[c], 1);
        }
    }
    ItemHaul_ResetGame();
    // At 30 frames a second 91 steps take the clock through the last three seconds to 0, so an
    // item counted afterwards would have come too late.
    S().framesLeft = 3 * 30 + 1;
    for (int f = 0; f < 91; f++) {
        ItemHaul_StepPlay();
    }
    EXPECT_EQ(S().liveItems, 0);
}

TEST_F(ItemHaul, APlayerWhoCannotTakeAnItemStopsItAndOneWhoCanDoesNot) {
    // The item comes down to z 150 - 3; player 1 stands just in front, facing it.
    const struct {
        // Each row after the first breaks one condition for taking the item. Load and weight
        // together may reach 5: 5 + 1 and 4 + 2 are both too much.
        const char* name;
        int load;
        int action;
        int16_t facing;
        int kind;
        bool stopped;
    } cases[] = {
        {"can take it", 0, 0, 0, 1, false}, {"full", 5, 0, 0, 1, true},   {"load 4, weight 2", 4, 0, 0, 3, true},
        {"knocked", 0, 10, 0, 1, true},     {"picking", 0, 8, 0, 1, true}, {"facing away", 0, 0, 9000, 1, true},
    };
    for (const auto& c : cases) {
        ItemHaul_ResetGame();
        Isolate(1);
        S().pos[1] = {0, 130};
        S().load[1] = c.load;
        S().action[1] = c.action;
        S().actionTimer[1] = 5;  // no pick-up this frame
        S().facing[1] = c.facing;
        EdgeItem(c.kind, 0, 150);
        ItemHaul_UpdatePools();
        const MgActor* a = gItemHaulPools.items.oldest;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->model.position.z, c.stopped ? 150.0f : 147.0f) << c.name;
    }
}

TEST_F(ItemHaul, APickUpPutsTheItemOnTheStackAndFreesItsCells) {
    Isolate(2);
    S().pos[2] = {0, 130};
    EdgeItem(4, 0, 136);
    const int centre = 170;
    // Kind 4 has width 1, so these are the 38 cells a spawned item would have marked; the pick-up
    // must clear them all, or the edge would stay blocked there.
    for (int c = centre - 19; c < centre + 19; c++) {
        gItemHaul.laneCells[c] = 1;
    }
    ItemHaul_UpdatePools();
    EXPECT_EQ(S().action[2], 8);
    EXPECT_EQ(S().actionTimer[2], 27);
    for (int f = 0; f < 30; f++) {
        ItemHaul_StepPlayers();
        ItemHaul_UpdatePools();
    }
    EXPECT_EQ(S().load[2], 2);
    EXPECT_EQ(S().mass[2], 3.0f);
    EXPECT_EQ(S().lastPicked[2], 4);
    EXPECT_EQ(S().stack[2].count, 1);
    EXPECT_EQ(S().liveItems, 0);
    EXPECT_EQ(std::count(gItemHaul.laneCells, gItemHaul.laneCells + kHaulLaneCells, 1), 0);
    EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestItemHaulPickUp2, 2)),
              1);  // the pick-up's sound for load 2
}

TEST_F(ItemHaul, RunsMultiplyUpToFiveTimesAndResetOnAnotherKind) {
    // The nth delivery of a kind in a row pays n times its points, up to five times. The combo
    // counts from 0, so 4 stands for the fivefold run and stays there on the sixth delivery.
    const int expected[] = {10, 20, 30, 40, 50, 50};
    int total = 0;
    for (int n = 0; n < 6; n++) {
        ItemHaul_Deliver(0, 1);
        total += expected[n];
        EXPECT_EQ(S().score[0], total) << n;
    }
    EXPECT_EQ(S().combo[0], 4);
    EXPECT_EQ(S().comboShow[0], 30);
    ItemHaul_Deliver(0, 3);
    EXPECT_EQ(S().score[0], total + 20);
    EXPECT_EQ(S().combo[0], 0);
    EXPECT_EQ(S().comboShow[0], 0);
    EXPECT_EQ(Count(SoundLine("Sound_PlayForSide", kSoundRequestItemHaulDeliveredKind1Or2, 0)),
              1);  // kind 1's plain delivery
    EXPECT_EQ(Count(SoundLine("Sound_PlayForSide", kSoundRequestItemHaulDelivered, 0)), 1);  // kind 3's
    EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestItemHaulRun5, 0)), 2);  // the x5 run sound
    S().score[1] = 99990;
    ItemHaul_Deliver(1, 0);
    // 99990 and the 50 points of kind 0 would make 100040; the score stops at 99999.
    EXPECT_EQ(S().score[1], 99999);
}

TEST_F(ItemHaul, TheHistoryStopsGrowingAndRunsStayRight) {
    // Kinds 1 and 5 take turns, so no run forms and each delivery pays 10. The last of them, at
    // index 197, is kind 5.
    for (int n = 0; n < 198; n++) {
        ItemHaul_Deliver(0, n % 2 == 0 ? 1 : 5);
    }
    const int score = S().score[0];
    EXPECT_EQ(score, 198 * 10);
    ItemHaul_Deliver(0, 5);  // the 199th: a run with the 198th (kind 5)
    EXPECT_EQ(S().score[0], score + 20);
    ItemHaul_Deliver(0, 5);
    EXPECT_EQ(S().score[0], score + 20 + 30);
    ItemHaul_Deliver(0, 1);
    EXPECT_EQ(S().score[0], score + 20 + 30 + 10);
    EXPECT_EQ(S().delivered[0], 201);
    // Player 1 has delivered nothing, so a write running past the end of player 0's row would show
    // up here.
    EXPECT_EQ(S().history[1][0], 0);
    EXPECT_EQ(S().delivered[1], 0);
    // The count goes on to 201, but the last slot is reused: it now holds the newest kind, 1, in
    // place of the earlier 5. That slot is what lets the next delivery still be compared for a
    // run.
    EXPECT_EQ(S().history[0][197], 1);
}

TEST_F(ItemHaul, WithEveryRecordLiveNoItemSpawnsAndAThrowScoresAtOnce) {
    for (HaulItemRecord& r : gItemHaul.records) {
        r.live = 1;
    }
    for (int n = 0; n < 50; n++) {
        ItemHaul_SpawnItem();
    }
    EXPECT_EQ(gItemHaulPools.items.count, 0);
    EXPECT_EQ(S().liveItems, 0);
    // With no record for the flight, the throw is scored on the spot, so the player loses no
    // points: kind 0 pays its 50.
    ItemHaul_LaunchThrown(2, 0);
    EXPECT_EQ(gItemHaulPools.thrown.count, 0);
    EXPECT_EQ(S().score[2], 50);
    EXPECT_EQ(S().delivered[2], 1);
}

TEST_F(ItemHaul, AThrownItemFliesToItsContainerAndScores) {
    ItemHaul_LaunchThrown(1, 4);
    ASSERT_EQ(gItemHaulPools.thrown.count, 1);
    int frames = 0;
    while (gItemHaulPools.thrown.count > 0 && frames < 100) {
        ItemHaul_UpdatePools();
        frames++;
    }
    // From (-40, 5.56, -175) to (-40, 0, -200): y arrives on the first frame, z takes four.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(S().score[1], 30);
}

TEST_F(ItemHaul, AFootprintTooWideForTheEdgeEndsTheAttempt) {
    for (auto& k : gItemHaulKinds) {
        k.width = 17;  // 2 x 171 + 16 cells
    }
    for (int n = 0; n < 30; n++) {
        ItemHaul_SpawnItem();
    }
    // Giving up must leave nothing behind; cells marked for an item that was never made would have
    // no item to free them.
    EXPECT_EQ(S().liveItems, 0);
    EXPECT_EQ(std::count(gItemHaul.laneCells, gItemHaul.laneCells + kHaulLaneCells, 1), 0);
}

// Runners.

TEST_F(ItemHaul, RunnerLimitsByLevel) {
    const struct {
        int level, all_human, most;
    } cases[] = {{0, 0, 2}, {1, 0, 2}, {1, 1, 3}, {2, 0, 3}, {3, 0, 3}};
    for (const auto& c : cases) {
        ItemHaul_ResetGame();
        S().level = c.level;
        S().allHuman = c.all_human;
        // The highest count over 3000 frames must equal the limit, so the test shows both that it
        // is kept and that it is reached. At level 1 it is 3 with four humans and 2 otherwise.
        int most = 0;
        for (int f = 0; f < 3000; f++) {
            ItemHaul_SpawnRunner();
            ItemHaul_UpdatePools();
            most = std::max(most, S().runnerCount);
        }
        EXPECT_EQ(most, c.most) << c.level << " " << c.all_human;
    }
}

TEST_F(ItemHaul, AKnockDownScattersTheWholeStackAndGuardsTenIdleFrames) {
    for (const bool loaded : {true, false}) {
        ItemHaul_ResetGame();
        Isolate(0);
        S().pos[0] = {0, 0};
        if (loaded) {
            Carry(0, {1, 3, 5});
        }
        KernelTesting::Recorder::Get().Clear();
        MgActor* r = MgActor_Spawn(&gItemHaulPools.runners, ItemHaul_UpdateRunner);
        // A runner's z is 5 more than its lane's, so this one runs along z 0, straight at the
        // player.
        r->model.position = {-20, 0, 5};
        r->velocity[0] = 6;
        r->data = nullptr;
        MgActor_UpdateAll(&gItemHaulPools.runners);
        EXPECT_EQ(S().action[0], 10);
        EXPECT_EQ(S().actionTimer[0], 37);
        EXPECT_EQ(S().knockGuard[0], 10);
        EXPECT_EQ(S().load[0], 0);
        EXPECT_EQ(S().mass[0], 0.0f);
        EXPECT_EQ(S().stack[0].count, 0);
        EXPECT_EQ(gItemHaulPools.scattered.count, loaded ? 3 : 0);
        const SoundRequest knocked = loaded ? kSoundRequestItemHaulKnockedDownLosing : kSoundRequestItemHaulKnockedDown;
        EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", knocked, 0)), 1);
        EXPECT_GT(S().vel[0].x, 0);  // slides off along the runner's way
        MgActor_DespawnAll(&gItemHaulPools.runners);
    }
    // Up after 37 frames; the guard counts 10 idle frames, during which no runner knocks.
    for (int f = 0; f < 37 + 8; f++) {
        ItemHaul_StepPlayers();
    }
    // After 45 steps the guard has gone from 10 to 1, nine steps down, so its count starts on the
    // 37th step, together with the end of the knock-down.
    EXPECT_EQ(S().knockGuard[0], 1);
    // The knocked player slid away, so it is put back in the runner's way; otherwise the miss
    // would prove nothing about the guard.
    S().pos[0] = {0, 0};
    MgActor* r = MgActor_Spawn(&gItemHaulPools.runners, ItemHaul_UpdateRunner);
    r->model.position = {-20, 0, 5};
    r->velocity[0] = 6;
    MgActor_UpdateAll(&gItemHaulPools.runners);
    EXPECT_NE(S().action[0], 10);
    ItemHaul_StepPlayers();
    EXPECT_EQ(S().knockGuard[0], 0);
    // Scattered items fly, fade and are gone without scoring.
    for (int f = 0; f < 30; f++) {
        ItemHaul_UpdatePools();
    }
    EXPECT_EQ(gItemHaulPools.scattered.count, 0);
    EXPECT_EQ(S().score[0], 0);
}

TEST_F(ItemHaul, PickingUpOrThrowingPlayersAreNotKnockedDown) {
    for (const int action : {8, 9}) {
        ItemHaul_ResetGame();
        Isolate(0);
        S().pos[0] = {0, 0};
        S().action[0] = action;
        S().actionTimer[0] = 10;
        MgActor* r = MgActor_Spawn(&gItemHaulPools.runners, ItemHaul_UpdateRunner);
        r->model.position = {-20, 0, 5};
        r->velocity[0] = 6;
        MgActor_UpdateAll(&gItemHaulPools.runners);
        EXPECT_EQ(S().action[0], action);
        EXPECT_EQ(S().spin[0], 0);
        MgActor_DespawnAll(&gItemHaulPools.runners);
    }
}

TEST_F(ItemHaul, ANearMissOfTheStacksTopSpinsThePlayerAsLongAsTheRunnersSpeed) {
    Isolate(0);
    S().pos[0] = {0, 0};
    Carry(0, {3});  // load 2: the stack's top 24 along the stack's direction
    MgActor* r = MgActor_Spawn(&gItemHaulPools.runners, ItemHaul_UpdateRunner);
    r->model.position = {-7, 0, 25 + 5};  // lane z 25: outside the body's 19.2
    // The speed is cut to whole frames for the spin's length: 7.9 gives 7, the seven steps counted
    // below.
    r->velocity[0] = 7.9f;
    MgActor_UpdateAll(&gItemHaulPools.runners);
    EXPECT_NE(S().action[0], 10);
    EXPECT_EQ(S().actionTimer[0], 7);
    EXPECT_EQ(S().spin[0], 1);  // the runner's lane is beyond the player, running toward +x
    EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestNearMissOrDieBounce, 0)), 1);
    for (int f = 0; f < 7; f++) {
        EXPECT_NE(S().spin[0], 0);
        ItemHaul_StepPlayers();
    }
    EXPECT_EQ(S().spin[0], 0);
}

TEST_F(ItemHaul, TheRunnerSideKeepsAdjacentLanesOpposite) {
    // An entry carries no lane number, only its z, so the lane is given through the same z table
    // that the game compares.
    const auto runner = [](int lane, float x, float vx) {
        HaulRunnerEntry e{};
        e.x = x;
        e.z = gItemHaulLaneTellZ[lane];
        e.vx = vx;
        return e;
    };
    // Side 1 answers a neighbour running toward +x and side 0 one toward -x. Where two neighbours
    // run opposite ways, one already past the middle no longer counts: with +5 at x 50 and -5 at x
    // 0 only the second matters, giving 0. If neither has passed, no side fits and the answer is
    // 2.
    const struct {
        int lane;
        std::vector<HaulRunnerEntry> list;
        int side;
    } cases[] = {
        {0, {runner(1, 0, 5)}, 1},
        {0, {runner(1, 0, -5)}, 0},
        {3, {runner(2, 0, 5)}, 1},
        {1, {runner(2, 0, -6)}, 0},
        {2, {runner(1, 0, 6)}, 1},
        {1, {runner(0, 0, 5), runner(2, 0, 5)}, 1},
        {1, {runner(0, 0, -5), runner(2, 0, -5)}, 0},
        {1, {runner(0, 50, 5), runner(2, 0, -5)}, 0},
        {1, {runner(0, -50, 5), runner(2, -10, -5)}, 1},
        {1, {runner(0, -50, 5), runner(2, 10, -5)}, 2},
        {2, {runner(1, 0, -5), runner(3, 20, 5)}, 0},
        {2, {runner(1, -20, -5), runner(3, -20, 5)}, 1},
        {2, {runner(1, 20, -5), runner(3, -20, 5)}, 2},
    };
    for (const auto& c : cases) {
        S().runnerListCount = int32_t(c.list.size());
        std::copy(c.list.begin(), c.list.end(), S().runnerList);
        EXPECT_EQ(ItemHaul_ChooseRunnerSide(c.lane), c.side) << c.lane << " " << c.list.size();
    }
    S().runnerListCount = 0;
    for (int n = 0; n < 20; n++) {
        const int side = ItemHaul_ChooseRunnerSide(n % 4);
        EXPECT_TRUE(side == 0 || side == 1);
    }
}

// Computer players.

TEST_F(ItemHaul, TheComputersTurnBackByLevelAndLoad) {
    context_.humans = 0;
    // A -2 stands for a turn-back by chance, at some frame before the 60th. With 80 frames left a
    // single item is enough to turn back at once, even at level 0, and at level 2 without the wait
    // seen at 900.
    const struct {
        int level, load;
        int framesLeft;
        int idle_frames;  // frames until deliver mode; -1 never (within 60)
    } cases[] = {
        {0, 0, 900, -1}, {0, 2, 900, 1}, {1, 3, 900, 1}, {1, 2, 900, -2},
        {2, 1, 900, 32}, {2, 2, 900, 32}, {2, 3, 900, 1}, {3, 3, 900, 1}, {3, 4, 900, 1},
        {2, 1, 80, 1},   {0, 1, 80, 1},
    };
    for (const auto& c : cases) {
        ItemHaul_ResetGame();
        S().level = c.level;
        S().load[0] = c.load;
        S().framesLeft = c.framesLeft;
        int frames = 0;
        while (S().aiMode[0] == 0 && frames < 60) {
            ItemHaul_StepComputer(0);
            frames++;
        }
        if (c.idle_frames == -1) {
            EXPECT_EQ(S().aiMode[0], 0) << c.level << " " << c.load;
        } else if (c.idle_frames == -2) {
            EXPECT_LT(frames, 60) << "level 1 turns back by chance while it has not waited";
        } else {
            EXPECT_EQ(frames, c.idle_frames) << c.level << " " << c.load << " " << c.framesLeft;
        }
    }
    // A level-0 player with one item usually turns back within a few frames.
    int quick = 0;
    // The generator is not seeded again between the rounds, so each of the 40 has its own draws;
    // the test asks only that more than 30 turn back within 10 frames.
    for (int n = 0; n < 40; n++) {
        ItemHaul_ResetGame();
        S().level = 0;
        S().load[0] = 1;
        int frames = 0;
        while (S().aiMode[0] == 0 && frames < 100) {
            ItemHaul_StepComputer(0);
            frames++;
        }
        quick += frames <= 10;
    }
    EXPECT_GT(quick, 30);
    // Back to fetching once the load is gone.
    S().load[0] = 0;
    ItemHaul_StepComputer(0);
    EXPECT_EQ(S().aiMode[0], 0);
}

TEST_F(ItemHaul, EachLevelChoosesItsTarget) {
    // Player 0 at (-120, -60). Items: a near 10, a middle 30, a far 50, a far 10.
    const HaulItemEntry items[] = {{-100, 135, {0, 0}, 1}, {0, 135, {0, 0}, 4}, {150, 135, {0, 0}, 0},
                                   {140, 135, {0, 0}, 2}};
    const struct {
        int level;
        int last_picked, load, delivered_kind;
        float x;
    } cases[] = {
        {0, 0, 0, -1, -100},  // fewest points, then nearest
        {1, 0, 0, -1, -100},  // nearest
        {2, 0, 0, -1, 150},   // most points
        {3, 0, 0, -1, 150},   // nothing wanted: as level 2
        {3, 4, 1, -1, 0},     // carrying a 30: another 30
        {3, 0, 0, 2, -100},   // delivered a 10 last: the nearest 10
        {3, 3, 1, -1, 150},   // wanted 20 counts as nothing
    };
    for (const auto& c : cases) {
        ItemHaul_ResetGame();
        S().level = c.level;
        std::copy(std::begin(items), std::end(items), S().itemList);
        S().itemListCount = 4;
        S().lastPicked[0] = c.last_picked;
        S().load[0] = c.load;
        if (c.delivered_kind >= 0) {
            // What is wanted is a number of points, not a kind: after delivering kind 2, worth 10,
            // the player goes for the kind 1 item at -100, also worth 10 and nearer than the kind
            // 2 at 140.
            S().history[0][0] = c.delivered_kind;
            S().delivered[0] = 1;
        }
        // The result is the squared distance: for the item at -100 it is 20 * 20 + 195 * 195 =
        // 38425. Being negative, the -100 returned for an empty edge cannot be mistaken for one.
        const float d = ItemHaul_ChooseTargetItem(0);
        EXPECT_EQ(S().aiTarget[0].x, c.x) << c.level << " " << c.last_picked;
        const float dx = c.x + 120, dz = 135 + 60;
        EXPECT_FLOAT_EQ(d, dx * dx + dz * dz);
    }
    S().itemListCount = 0;
    EXPECT_EQ(ItemHaul_ChooseTargetItem(0), -100.0f);
    // No item on the edge: a fetching computer stands still.
    context_.humans = 0;
    // The stick is pushed to show that a computer player's movement does not come from the pad.
    pads_[0].x = 30;
    const HaulXZ d = ItemHaul_ReadStick(0);
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.z, 0.0f);
}

TEST_F(ItemHaul, SafeDirectionsDodgeRunnersAndLevelThreeLooksFurtherAhead) {
    Isolate(0);
    S().pos[0] = {-60, 0};
    ItemHaul_SetFetchCandidate({0, 1});
    // A runner right in front on every side: every candidate is blocked in the first frame.
    S().runnerList[0] = {-60, 3, 0, 0, 0};
    S().runnerListCount = 1;
    S().level = 1;
    S().aiLookAhead = 1;
    EXPECT_EQ(ItemHaul_ChooseSafeDirection(0, 0), 0);
    // A runner 60 to the left on the player's line, coming at 5 a frame: level 2 sees nothing, level
    // 3 sees it cross the way ahead and steps aside.
    S().runnerList[0] = {-120, 14, 5, 0, 0};
    // At 5 a frame the runner needs 12 frames to reach the player's x, far outside a look-ahead of
    // 1 but well inside 130.
    S().level = 2;
    S().aiLookAhead = 1;
    EXPECT_EQ(ItemHaul_ChooseSafeDirection(0, 0), 0);
    S().level = 3;
    S().aiLookAhead = 130;
    EXPECT_NE(ItemHaul_ChooseSafeDirection(0, 0), 0);
    // Deliver mode on the left half uses set 1, straight to the near end first.
    S().runnerListCount = 0;
    EXPECT_EQ(ItemHaul_ChooseSafeDirection(0, 1), 0);
}

TEST_F(ItemHaul, AComputerFetchesCarriesAndDeliversOnItsOwn) {
    context_.humans = 0;
    ItemHaul_ResetGame();
    // The reset has just taken level 1 from the context, so the level is written after it.
    S().level = 3;
    // 1700 of the 1800 frames keep the clock above 0, so all that is counted was delivered in
    // normal play.
    for (int f = 0; f < 1700; f++) {
        ItemHaul_StepPlay();
    }
    int delivered = 0;
    for (int i = 0; i < 4; i++) {
        delivered += S().delivered[i];
        EXPECT_GE(S().pos[i].x, -170.0f);
        EXPECT_LE(S().pos[i].x, 170.0f);
        EXPECT_GT(S().pos[i].z, -150.0f);
        EXPECT_LT(S().pos[i].z, 125.0f);
    }
    EXPECT_GT(delivered, 4);
}

}  // namespace
