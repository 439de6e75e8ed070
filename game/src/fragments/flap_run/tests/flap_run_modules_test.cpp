// The flap run's modules on a game record set up by hand (no overlay run): human control and the
// flight, bumps, enemy hits, items and the score, the computers' behaviours and difficulty step,
// the course script and the block list, the finish, the flights around play (a late flyer put on
// its start, the first landing after the course), and the rings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/flap_run/flap_run.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "models/scene_graph.h"
#include "testing/MiniGameHarness.h"

namespace {

// Pad button masks. The left and right values are also the direction bits that FlapRun_HumanInput
// returns, so the steering cases compare against the same numbers.
constexpr uint16_t kA = 0x8000, kRight = 0x0100, kLeft = 0x0200;

// Every case starts from a zeroed gFlapRun with its actor pools wired up by hand. Tests then
// either call one rule function directly, after setting gMgCurrentActor, or run whole actor
// updates through Step.
class FlapRunModules : public Testing::MiniGameRulesTest {
protected:
    // Tests with a case table call this again at the top of each case, so it must rebuild
    // everything a case can change. Flyers, items, scores and flags from the case before would
    // otherwise leak into the next.
    void SetUp() override {
        Testing::MiniGameRulesTest::SetUp();
        // Zeroing comes first because the tuning values, the pools and their slots all live inside
        // this record; clearing it later would wipe them.
        gFlapRun = {};
        gFlapRunGame = &gFlapRun;
        g().context = &context_;
        g().state = kMgPlay;
        g().level = 0;
        FlapRun_SetTuningDefaults();
        MgActorPool_Init(&g().players_pool, g().player_slots, 4);
        MgActorPool_Init(&g().enemies_pool, g().enemy_slots, 16);
        // Each enemy slot is tied to its own FlapRunEnemy for good, which is why Enemy() can cast
        // the data pointer right after a spawn. Item slots get no such link: their data holds the
        // owner of a dropped item.
        for (int k = 0; k < 16; k++) {
            g().enemy_slots[k].data = &g().enemies[k];
        }
        MgActorPool_Init(&g().items_pool, g().item_slots, 64);
        MgActorPool_Init(&g().pieces_pool, g().piece_slots, 2);
        // As with the enemies, a piece needs its type record behind the data pointer before it is
        // spawned.
        for (int k = 0; k < 2; k++) {
            g().piece_slots[k].data = &g().piece_types[k];
        }
        MgActorPool_Init(&g().goal_pool, g().goal_slots, 1);
        // A fixed seed makes the random choices, such as wander targets, repeat from run to run.
        Rand_SetSeed(1);
    }
    static FlapRunGame& g() { return gFlapRun; }

    // A flyer of player i at (x, y) with extra flags (human when the flags say so).
    MgActor* Flyer(int i, float x, float y, uint32_t flags = kFlapRunHuman) {
        // The pool has four slots, so a case can hold at most four flyers.
        MgActor* a = MgActor_Spawn(&g().players_pool, FlapRun_PlayerCallback);
        // The data pointer carries the player number itself, not an address; it must never be
        // dereferenced.
        a->data = reinterpret_cast<void*>(intptr_t(i));
        // Racing is set on every flyer made here. Tests about the time before the gate clear it
        // again by hand.
        a->flags |= flags | kFlapRunRacing;
        a->model.position = {x, y, 0};
        const float s = FlapRun_Scale();
        a->model.scale = {s, s, s};
        // White with alpha 0 in the lowest byte. The stun test relies on this start value when it
        // works out the flickering alpha.
        a->model.blend_color = 0xFFFFFF00u;
        g().players[i].actor = a;
        return a;
    }
    // The resting height is stored beside the position, since base_y is a separate field that
    // placing the model does not fill.
    MgActor* Enemy(float x, float y) {
        MgActor* e = MgActor_Spawn(&g().enemies_pool, FlapRun_EnemyCallback);
        e->model.position = {x, y, 0};
        static_cast<FlapRunEnemy*>(e->data)->base_y = y;
        return e;
    }
    // The kind flags are added to those the spawn set. The owner matters for dropped items, which
    // their owner cannot take back at once.
    MgActor* Item(float x, float y, uint32_t kind = kFlapRunItemPlaced, MgActor* owner = nullptr) {
        MgActor* m = MgActor_Spawn(&g().items_pool, FlapRun_ItemCallback);
        m->flags |= kind;
        m->data = owner;
        m->model.position = {x, y, 0};
        return m;
    }
    // Runs one frame of a single actor without going through its pool. The callbacks find their
    // actor through gMgCurrentActor, so it is set first; the frame count rises after the update,
    // so the first update sees 0.
    void Step(MgActor* a) {
        gMgCurrentActor = a;
        a->update();
        a->frames++;
    }
    // Counts the recorded calls whose whole text equals the line, arguments included; a sound
    // played for another player is therefore not counted.
    static int Count(const std::string& line) { return KernelTesting::Recorder::Get().Count(line); }
};

// Calls the input function alone, with no movement or damping, so the speeds are exactly what one
// frame of input adds. A full push is 64 x 0.023 = 1.472, and the d-pad counts as a full push:
// right with the stick at -30 still gives +1.472.
TEST_F(FlapRunModules, HumanSteeringAndFlapTypes) {
    struct Case {
        const char* name;
        uint8_t flap_type;
        uint16_t held, pressed;
        float stick;
        float vel_x;  // after the input, before the damping of the next frame
        uint16_t bits;
    } cases[] = {
        {"both d-pads: x 0, stick ignored", 0, kRight | kLeft, 0, 50, 0, 0},
        {"right", 0, kRight, 0, -30, 64 * 0.023f, 0x100},
        {"stick clamped to 64", 0, 0, 0, -90, -64 * 0.023f, 0x200},
        {"type 0 flaps on a new press", 0, kA, kA, 0, 0, 0x8000},
        {"type 0 does not flap while held", 0, kA, 0, 0, 0, 0},
        {"type 1 flaps while held", 1, kA, 0, 0, 0, 0x8000},
        {"any other type flaps every frame", 2, 0, 0, 0, 0, 0x8000},
    };
    for (const Case& k : cases) {
        // The recorded calls must start from none as well, because the check for a single pad
        // conversion is made again in every case.
        SetUp();
        MgActor* a = Flyer(0, 0, 0);
        g().tuning.flap_type.value = k.flap_type;
        pads_[0].held = k.held;
        pads_[0].pressed = k.pressed;
        pads_[0].x = k.stick;
        gMgCurrentActor = a;
        EXPECT_EQ(FlapRun_HumanInput(), k.bits) << k.name;
        EXPECT_FLOAT_EQ(a->velocity[0], k.vel_x) << k.name;
        // A flap from rest gives an upward speed of 9; without the flap bit the vertical speed is
        // untouched.
        EXPECT_FLOAT_EQ(a->velocity[1], (k.bits & 0x8000) != 0 ? 9.0f : 0.0f) << k.name;
        EXPECT_EQ(Count("enh_pause_analog_to_digital 3"), 1) << k.name;
    }
}

// The same input over 31 frames, one with a new press and 30 with the button merely held, so the
// flap type alone decides between sinking and climbing.
TEST_F(FlapRunModules, HoldingAClimbsOnlyWithFlapTypeOne) {
    for (uint8_t type : {0, 1}) {
        SetUp();
        g().tuning.flap_type.value = type;
        MgActor* a = Flyer(0, 0, 0);
        pads_[0].held = kA;
        pads_[0].pressed = kA;
        Step(a);
        // Only the first frame counts as a new press; from here on the button is held.
        pads_[0].pressed = 0;
        for (int f = 0; f < 30; f++) {
            Step(a);
        }
        if (type == 0) {
            EXPECT_LT(a->model.position.y, 0) << "one press, one flap: gravity wins";
        } else {
            EXPECT_GT(a->model.position.y, 100) << "held A climbs";
        }
    }
}

// A hit flyer ignores the flap but still has its input recorded, turns to face right and flickers
// until the stun runs out.
TEST_F(FlapRunModules, AStunnedFlyerCannotFlapAndFacesRight) {
    MgActor* a = Flyer(0, 0, 0);
    a->flags |= kFlapRunHit;
    // The angle is a 16-bit turn. 0xBFFF does not fit a positive int16_t, hence the cast here and
    // the unsigned comparison after the step.
    a->model.rotation.y = int16_t(0xBFFF);
    pads_[0].held = pads_[0].pressed = kA;
    Step(a);
    EXPECT_EQ(a->flags & kFlapRunFlap, 0u);
    EXPECT_EQ(g().players[0].last_bits & 0x8000, 0x8000) << "the bit is still recorded";
    EXPECT_EQ(uint16_t(a->model.rotation.y), 0x3FFF);
    // The alpha byte wraps: 0 - 47 becomes 209, and the three colour bytes stay at 255.
    EXPECT_EQ(a->model.blend_color, 0xFFFFFF00u | uint8_t(0 - 47)) << "white, alpha flickers by 47";
    // Jumps over most of the stun. The update that sees a frame count of 26 clears the hit flag.
    a->frames = 26;
    Step(a);
    EXPECT_EQ(a->flags & kFlapRunHit, 0u);
}

// The floor clamp always corrects the height but reverses the speed only when the flyer is moving
// down. Without that condition a flyer already on its way up would be thrown back down.
TEST_F(FlapRunModules, BelowTheFloorWithUpwardSpeedKeepsItsSpeed) {
    // The floor lies lower during play than in the countdown, so both states are checked against
    // their own height.
    struct Case {
        int32_t state;
        float floor;
    } cases[] = {{kMgPlay, -209.00037f}, {kMgCountdown, -192.92343f}};
    for (const Case& k : cases) {
        SetUp();
        g().state = k.state;
        MgActor* a = Flyer(0, 0, -300);
        a->velocity[1] = 3;
        FlapRun_ApplyLimits(a, k.state == kMgPlay ? kFlapRunPlayFloor : kFlapRunFloor, true);
        EXPECT_FLOAT_EQ(a->model.position.y, k.floor);
        EXPECT_FLOAT_EQ(a->velocity[1], 3);
        // Put below the floor again, now falling: -4 x -0.5 = 2.
        a->velocity[1] = -4;
        a->model.position.y = -300;
        FlapRun_ApplyLimits(a, k.floor, true);
        EXPECT_FLOAT_EQ(a->velocity[1], 2) << "downward speed bounces at half";
    }
}

// Two separate effects are covered. Overlapping flyers are pushed apart in any state, while a
// knock, which costs the slower one an item, needs play to be running and exactly one of the two
// to be fast.
TEST_F(FlapRunModules, Bumps) {
    // bx is the starting distance between the flyers. At 0 there is no direction to push along,
    // and the x axis is used instead.
    struct Case {
        const char* name;
        int32_t state;
        float bx;
        bool a_fast, b_fast;
        bool a_knocked, b_knocked;
    } cases[] = {
        {"one point: apart along x", kMgPlay, 0, false, false, false, false},
        {"fast knocks slow", kMgPlay, 20, true, false, false, true},
        {"slow is knocked by fast", kMgPlay, 20, false, true, true, false},
        {"two fast: nobody", kMgPlay, 20, true, true, false, false},
        {"outside play: no knock", kMgResults, 20, true, false, false, false},
        {"countdown: no knock", kMgCountdown, 20, true, false, false, false},
    };
    for (const Case& k : cases) {
        SetUp();
        g().state = k.state;
        MgActor* a = Flyer(0, 0, 0);
        MgActor* b = Flyer(1, k.bx, 0);
        // Both start with items, so a loss shows on whichever side is knocked: 3 becomes 2.
        g().players[0].score = g().players[1].score = 3;
        // The fast flag is set directly, so the result does not depend on the speed that would
        // earn it.
        a->flags |= k.a_fast ? kFlapRunFast : 0;
        b->flags |= k.b_fast ? kFlapRunFast : 0;
        FlapRun_BumpPlayers(a, b);
        // Distances of 0 and 20 both end at 49, and the absolute value leaves open which flyer
        // goes to which side.
        EXPECT_FLOAT_EQ(std::fabs(b->model.position.x - a->model.position.x), 49)
            << k.name << ": pushed to the contact distance";
        EXPECT_FLOAT_EQ(a->model.position.y, 0) << k.name;
        EXPECT_EQ((a->flags & kFlapRunKnocked) != 0, k.a_knocked) << k.name;
        EXPECT_EQ((b->flags & kFlapRunKnocked) != 0, k.b_knocked) << k.name;
        EXPECT_EQ(g().players[0].score, k.a_knocked ? 2 : 3) << k.name;
        EXPECT_EQ(g().players[1].score, k.b_knocked ? 2 : 3) << k.name;
        // The last argument is the player number, so this counts the sound for player 1 only and
        // expects none when player 0 is the one knocked.
        EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestFlapRunBump, 1)), k.b_knocked ? 1 : 0) << k.name;
        if (k.b_knocked) {
            // Red, with alpha 0xAF in the lowest byte.
            EXPECT_EQ(b->model.blend_color, 0xFF0000AFu);
            // Asserted before use, since the next check reads through the pointer. The item lost
            // in a knock carries both flags, and the bumped one is what keeps everybody from
            // taking it at first.
            ASSERT_NE(g().items_pool.newest, nullptr);
            EXPECT_EQ(g().items_pool.newest->flags & (kFlapRunItemBumped | kFlapRunItemDropped),
                      kFlapRunItemBumped | kFlapRunItemDropped);
        }
    }
}

// A hit throws the flyer away from the enemy, stuns it and costs a share of its items: (score + 1)
// x the drop rate, at least one, and never more than it has.
TEST_F(FlapRunModules, EnemyHits) {
    struct Case {
        const char* name;
        int32_t score;
        float drop;
        bool stunned;
        int32_t score_after;
    } cases[] = {
        {"score 0: knocked back and stunned, nothing dropped", 0, 0.5f, false, 0},
        {"(5 + 1) x 0.5 = 3 dropped", 5, 0.5f, false, 2},
        {"drop rate 0 still drops one", 5, 0, false, 4},
        {"a stunned flyer is not hit again", 5, 0.5f, true, 5},
    };
    for (const Case& k : cases) {
        SetUp();
        g().tuning.drop.value = k.drop;
        // Ten units to the right of the enemy at the same height, so the contact direction is
        // purely +x and the whole push lands in velocity[0].
        MgActor* a = Flyer(2, 10, 0);
        a->flags |= k.stunned ? kFlapRunHit : 0;
        // A flap is under way beforehand, so that the later mask check can show the hit cancels
        // it.
        a->flags |= kFlapRunFlap;
        g().players[2].score = k.score;
        MgActor* e = Enemy(0, 0);
        FlapRun_HitByEnemy(&g().players[2], e);
        EXPECT_EQ(g().players[2].score, k.score_after) << k.name;
        if (k.stunned) {
            EXPECT_EQ(e->flags & kFlapRunEnemyStruck, 0u) << k.name;
            // Nothing else happens in this case: the enemy is not even marked as struck, and the
            // remaining checks would not apply.
            continue;
        }
        EXPECT_FLOAT_EQ(a->velocity[0], 20.5f) << k.name << ": ENEMY BND along the contact";
        EXPECT_EQ(a->flags & (kFlapRunHit | kFlapRunFlap), kFlapRunHit) << k.name;
        EXPECT_NE(e->flags & kFlapRunEnemyStruck, 0u) << k.name;
        EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestFlapRunEnemyHit, 2)), 1) << k.name;
        // One sound for each item lost, so the count equals the score difference: 3 for the half
        // rate, 1 for rate 0 and none for a score of 0.
        EXPECT_EQ(Count(SoundLine("Sound_PlayVariantAt", kSoundRequestFlapRunItemLost, 2)),
                  k.score - k.score_after) << k.name;
    }
}

TEST_F(FlapRunModules, EnemyHitRadiusGrowsWithTheCreature) {
    for (float scale : {1.0f, 2.0f}) {
        SetUp();
        g().tuning.creature_scale.value = scale;
        // A distance of 40 lies between the two hit radii, so only the larger creature reaches the
        // flyer.
        Flyer(0, 40, 0);
        MgActor* e = Enemy(0, 0);
        FlapRun_HitByEnemy(&g().players[0], e);
        // (L + 19.2) x 0.65: 30.68 at scale 1, 49.08 at 2.
        EXPECT_EQ((e->flags & kFlapRunEnemyStruck) != 0, scale == 2.0f) << scale;
    }
}

// Pick-up goes through the players in order and stops at the first who can take the item, so one
// item never scores twice.
TEST_F(FlapRunModules, TakingItems) {
    struct Case {
        const char* name;
        int32_t score0;
        uint32_t flags0;
        float x1;
        int32_t taker;  // -1 nobody
        int32_t score_after;
    } cases[] = {
        {"99 stays 99", 99, 0, 500, 0, 99},
        {"both in reach: the lower player", 4, 0, 5, 0, 5},
        {"a landed flyer takes nothing", 4, kFlapRunLanded, 5, 1, 1},
    };
    for (const Case& k : cases) {
        SetUp();
        // The landed flag goes to player 0, who would otherwise win the item by its lower number;
        // player 1 then takes it and rises from 0 to 1.
        Flyer(0, 0, 0)->flags |= k.flags0;
        // At x 500 player 1 is out of reach of the item at (10, 10); at 5 both players are near
        // enough.
        Flyer(1, k.x1, 0);
        g().players[0].score = k.score0;
        g().players[1].score = 0;
        MgActor* m = Item(10, 10);
        gMgCurrentActor = m;
        // A full score still takes the item away: the call returns true at 99 although the number
        // does not rise.
        EXPECT_EQ(FlapRun_TryPickUp(), k.taker >= 0) << k.name;
        EXPECT_EQ(g().players[k.taker == 0 ? 0 : 1].score, k.score_after) << k.name;
    }
}

// The wait is counted in the item's own frames. On frame 15 the owner is still refused, on 16 it
// is accepted, although flyer and item share one point throughout.
TEST_F(FlapRunModules, ADroppedItemWaitsForItsOwner) {
    MgActor* a = Flyer(0, 0, 0);
    MgActor* m = Item(0, 0, kFlapRunItemDropped, a);
    gMgCurrentActor = m;
    m->frames = 15;
    EXPECT_FALSE(FlapRun_TryPickUp());
    m->frames = 16;
    EXPECT_TRUE(FlapRun_TryPickUp());
    // A bumped item waits for everybody.
    Flyer(1, 0, 0);
    // It has no owner and is newly spawned, so the refusal comes from the bumped flag and not from
    // the owner rule above.
    MgActor* bumped = Item(0, 0, kFlapRunItemDropped | kFlapRunItemBumped, nullptr);
    gMgCurrentActor = bumped;
    EXPECT_FALSE(FlapRun_TryPickUp());
}

// Losing an item lowers the score even if no slot is left to show it flying off, so the score
// cannot depend on the spawn succeeding.
TEST_F(FlapRunModules, DroppingWithThePoolFullStillLowersTheScore) {
    MgActor* a = Flyer(0, 0, 0);
    // Fills all 64 slots, with items far from the flyer.
    for (int k = 0; k < 64; k++) {
        Item(400, 0);
    }
    g().players[0].score = 3;
    FlapRun_DropItem(a, &g().players[0], 0);
    EXPECT_EQ(g().players[0].score, 2);
    EXPECT_EQ(g().items_pool.count, 64);
    // With nothing left to lose the drop must do nothing, or the score would go below 0.
    g().players[0].score = 0;
    FlapRun_DropItem(a, &g().players[0], 0);
    EXPECT_EQ(g().players[0].score, 0);
}

// A tie of all four has no winner: everyone celebrates and no winner flag is set.
TEST_F(FlapRunModules, FourEqualScoresShowTheNoWinnerBannerAtOnce) {
    // Kind 4 is demo play, which shows no banner at the end; kind 0 shows it at once.
    for (int32_t kind : {0, 4}) {
        SetUp();
        context_.kind = uint8_t(kind);
        MgDemo_Init(&g().demo);
        MgDemo_Start(&g().demo, 20);
        for (int i = 0; i < 4; i++) {
            Flyer(i, float(100 * i), 0);
            g().players[i].score = 2;
        }
        FlapRun_FinishRound();
        for (int i = 0; i < 4; i++) {
            // Masking both flags and comparing with one proves that celebrate is set and winner is
            // not.
            EXPECT_EQ(g().players[i].actor->flags & (kFlapRunWinner | kFlapRunCelebrate), kFlapRunCelebrate);
        }
        EXPECT_EQ(g().banner_shown, kind == 4 ? 0 : 1);
    }
    // One highest: winners and losers, the banner waits for a landing.
    SetUp();
    for (int i = 0; i < 4; i++) {
        Flyer(i, float(100 * i), 0);
        g().players[i].score = i == 2 ? 5 : 1;
    }
    FlapRun_FinishRound();
    EXPECT_NE(g().players[2].actor->flags & kFlapRunWinner, 0u);
    EXPECT_NE(g().players[0].actor->flags & kFlapRunLoser, 0u);
    EXPECT_EQ(g().banner_shown, 0);
}

// The wander is recognised by its side effect, a new target point, since the other behaviours
// leave the target as it was.
TEST_F(FlapRunModules, ComputerBehaviourOrder) {
    // Attack and chase fall back to item seeking without a leading human; no items: wander.
    struct Case {
        const char* name;
        uint32_t behaviour;
        int32_t human_score;
        bool target_moves;  // the wander chose a new point (the flyer stands on its target)
    } cases[] = {
        {"attack, human without items: seek, no items: wander", kFlapRunAttack, 0, true},
        {"harry with no leader: the same", kFlapRunHarry, 0, true},
        {"chase with no leader: the same", kFlapRunChase, 0, true},
        {"roam", kFlapRunRoam, 0, true},
        {"attack with a leader does not wander", kFlapRunAttack, 1, false},
    };
    for (const Case& k : cases) {
        SetUp();
        // Player 1 is the computer under test and keeps a score of 0, so a human score of 1 is
        // enough to make player 0 a leader.
        MgActor* a = Flyer(1, 0, 0, kFlapRunComputer);
        Flyer(0, 300, 100);
        g().players[0].score = k.human_score;
        FlapRunPlayer& r = g().players[1];
        r.behaviour = k.behaviour;
        // The flyer stands at (0, 0), exactly on its target; a wander therefore has to pick
        // another point at once, and any non-zero coordinate shows that it did.
        r.target[0] = r.target[1] = 0;
        gMgCurrentActor = a;
        FlapRun_ComputerInput(&r);
        EXPECT_EQ(r.target[0] != 0 || r.target[1] != 0, k.target_moves) << k.name;
    }
}

// The input of the frame before decides: with its flap bit set, a flap wanted now is cancelled and
// the lift already added is removed again.
TEST_F(FlapRunModules, AComputerNeverFlapsTwoFramesRunning) {
    MgActor* a = Flyer(1, 0, 0, kFlapRunComputer);
    FlapRunPlayer& r = g().players[1];
    r.behaviour = kFlapRunRoam;
    r.target[0] = 0;
    // Well above the flyer, so a flap is wanted in both of the first two calls.
    r.target[1] = 150;
    gMgCurrentActor = a;
    // Set by hand because the input function is called directly here, without the actor update
    // around it.
    r.last_bits = 0;
    EXPECT_EQ(FlapRun_ComputerInput(&r) & 0x8000, 0x8000);
    EXPECT_FLOAT_EQ(a->velocity[1], 9);
    r.last_bits = 0x8000;
    a->velocity[1] = 0;
    EXPECT_EQ(FlapRun_ComputerInput(&r) & 0x8000, 0);
    EXPECT_FLOAT_EQ(a->velocity[1], 0) << "the lift is taken back";
    // Added nothing and did not fall: still a flap when the frame before had none.
    r.last_bits = 0;
    r.target[1] = -150;
    a->velocity[1] = 0;
    a->model.position.y = -50;
    EXPECT_EQ(FlapRun_ComputerInput(&r) & 0x8000, 0x8000);
}

// Avoidance wins over the target: the target is on the right, yet the speed is two full pushes to
// the left, 2 x 1.472 = 2.944.
TEST_F(FlapRunModules, WanderAvoidingAnEnemyPushesTwice) {
    MgActor* a = Flyer(1, 0, 0, kFlapRunComputer);
    Enemy(20, 0);  // the enemy on the right: repelled to the left
    FlapRunPlayer& r = g().players[1];
    r.target[0] = 300;
    r.target[1] = 0;
    gMgCurrentActor = a;
    a->velocity[1] = -5;
    FlapRun_Wander(&r, true);
    EXPECT_FLOAT_EQ(a->velocity[0], -2 * 64 * 0.023f);
}

// Moves the same two items about so that a different cost or limit decides each call: distance,
// reach, a nearby enemy, then the left edge.
TEST_F(FlapRunModules, ItemChoiceCosts) {
    MgActor* a = Flyer(1, 0, 0, kFlapRunComputer);
    // The choice is made for the current actor, so distances are measured from this flyer at (0,
    // 0).
    gMgCurrentActor = a;
    MgActor* near = Item(50, 0);
    MgActor* far = Item(300, 0);
    // Distance weighs more than the right-edge term: the near one.
    EXPECT_EQ(FlapRun_ChooseItem(321.53903f, true, 1, 1, 1, 1), near);
    // Beyond the reach: not a candidate.
    far->model.position.x = 400;
    near->model.position.x = 360;
    EXPECT_EQ(FlapRun_ChooseItem(321.53903f, true, 1, 1, 1, 1), nullptr);
    EXPECT_EQ(FlapRun_ChooseItem(393.1944f, true, 1, 1, 1, 1), near);
    // An enemy between the flyer and an item adds 70 (times the enemy weight).
    near->model.position.x = 100;
    far->model.position.x = -100;
    Enemy(150, 0);
    EXPECT_EQ(FlapRun_ChooseItem(321.53903f, true, 1, 0, 0, 1), far);
    // Left of the play area: skipped while filtering.
    far->model.position.x = -400;
    EXPECT_EQ(FlapRun_ChooseItem(321.53903f, true, 1, 0, 0, 0), near);
}

// Computers are ranked by score and take the behaviour words of their level in that order. One
// that has reached its cap gets 0x1000 instead, and the lowest ranked gets an extra bit when the
// human is too far ahead.
TEST_F(FlapRunModules, DifficultyStep) {
    // Four words for each level, in level order. A run of level 1 therefore hands 0x2004, 0x0002
    // and 0x0040 to its first, second and third computer.
    const uint32_t tables[12] = {0x2004, 0x0002, 0x0040, 0x0001, 0x0004, 0x0010, 0x0040, 0x0001,
                                 0x0004, 0x0010, 0x0040, 0x0001};
    // In the names H is the human's score and B the best computer's. With H 9 and B 2 at level 1,
    // 3 x 2 = 6 is below 9, so 0x0040 becomes 0x0042; with B 3, 9 is not below 9 and the word
    // stays. Attack adds 0x0004 in the same way: at level 3 with B 2, about 4.67 is below 5.
    struct Case {
        const char* name;
        int32_t level;
        int32_t computers;  // players 1.. are computers, player 0 is human
        int32_t scores[4];
        uint32_t expect[4];
    } cases[] = {
        {"one computer: its word, never an override", 1, 1, {9, 0, 0, 0}, {0, 0x2004, 0, 0}},
        {"level 1: capped at 5", 1, 3, {0, 5, 1, 0}, {0, 0x1000, 0x0002, 0x0040}},
        {"level 1: a human at 9 above 3B: the last chases", 1, 3, {9, 2, 1, 0}, {0, 0x2004, 0x0002, 0x0042}},
        {"level 1: 3B not below H: no chase", 1, 3, {9, 3, 1, 0}, {0, 0x2004, 0x0002, 0x0040}},
        {"level 2: capped at 9", 2, 3, {0, 9, 1, 0}, {0, 0x1000, 0x0010, 0x0040}},
        {"level 2: 2B below H attacks", 2, 3, {6, 2, 1, 0}, {0, 0x0004, 0x0010, 0x0044}},
        {"level 2: B below H chases", 2, 3, {6, 3, 1, 0}, {0, 0x0004, 0x0010, 0x0042}},
        {"level 3: never capped; 2.33B below H attacks", 3, 3, {5, 2, 1, 0}, {0, 0x0004, 0x0010, 0x0044}},
        {"level 3: sorted by score", 3, 3, {0, 0, 1, 40}, {0, 0x0040, 0x0010, 0x0004}},
    };
    for (const Case& k : cases) {
        SetUp();
        // The behaviour table is a global outside gFlapRun, so clearing the record does not fill
        // it.
        for (int i = 0; i < 12; i++) {
            gFlapRunBehaviours[i] = tables[i];
        }
        Flyer(0, 0, 0);
        for (int i = 1; i <= k.computers; i++) {
            Flyer(i, float(60 * i), 0, kFlapRunComputer);
        }
        for (int i = 0; i < 4; i++) {
            g().players[i].score = k.scores[i];
        }
        switch (k.level) {
        case 1: FlapRun_AssignBehaviourLevel1(); break;
        case 2: FlapRun_AssignBehaviourLevel2(); break;
        default: FlapRun_AssignBehaviourLevel3(); break;
        }
        // Only the computers are compared; the human and the empty places have no expected word.
        for (int i = 1; i <= k.computers; i++) {
            EXPECT_EQ(g().players[i].behaviour, k.expect[i]) << k.name << ", player " << i;
        }
    }
}

// A course of block scripts in the test's own memory: the course table names them by host
// addresses, which do not resolve in the window, so the block list must treat them as empty.
TEST_F(FlapRunModules, CourseEntriesOutsideTheWindowAreEmptyScriptsReportedOncePerLoad) {
    // The same unusable address in all 44 entries, so every lookup has to take the fallback.
    for (int i = 0; i < 44; i++) {
        gFlapRunCourse[i] = 0x12345678;
    }
    testing::internal::CaptureStderr();
    // Built twice on purpose: the second pass meets the same bad entries and must not report them
    // again.
    FlapRun_BuildBlockList();
    FlapRun_BuildBlockList();
    const std::string err = testing::internal::GetCapturedStderr();
    // The third byte of a script entry is its kind, and 4 is the end. Each block thus begins with
    // its end entry and spawns nothing.
    for (int i = 0; i < 42; i++) {
        EXPECT_EQ(g().block_list[i][2], 4) << i;
    }
    EXPECT_NE(err.find("[flaprun] course entry 6\n"), std::string::npos);
    EXPECT_EQ(err.find("[flaprun] course entry 44"), std::string::npos) << "past the table: empty, not an address";
    size_t lines = 0;
    // Searching on from one character past each match counts every report, so a repeat from the
    // second build would raise the total above 20.
    for (size_t at = err.find("[flaprun]"); at != std::string::npos; at = err.find("[flaprun]", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 20u) << "the twelve entries of blocks 0-11 and entries 36-43, once each";
}

// Entries are four bytes: time, height, kind and a zero. Kind 0 is an enemy for all levels, kind 1
// joins from level 1, kind 2 from level 2, and kind 3 is an item.
TEST_F(FlapRunModules, CourseScriptKindsTimesAndOrder) {
    // Block 0: time 0 enemy, time 0 item (both due on the first frame past 0), a kind 1 and a
    // kind 2 enemy at time 51 (due once the clock passes 200), then the end.
    const uint8_t script[] = {0, 0, 0, 0, 0, 255, 3, 0, 51, 128, 1, 0, 51, 128, 2, 0, 0, 0, 4, 0};
    struct Case {
        uint8_t level;
        int32_t enemies;
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}};
    for (const Case& k : cases) {
        SetUp();
        g().level = k.level;
        // Taken by reference to the pointer, so the loop fills the list itself. Every block gets
        // the same script, leaving no null entry for the reader to step into.
        for (const uint8_t*& block : g().block_list) {
            block = script;
        }
        // The reader's place and clock are set by hand, as though block 0 had just begun.
        g().script_entry = script;
        g().script_clock = 0;
        // The clock follows the scroll, so a scroll of 0 holds it at 0. Entries are due only once
        // the clock is past their time, not when it equals it.
        g().tuning.scroll.value = 0;
        FlapRun_RunCourseScript();
        EXPECT_EQ(g().enemies_pool.count + g().items_pool.count, 0) << "the clock is 0: nothing due";
        g().tuning.scroll.value = -8;
        FlapRun_RunCourseScript();
        EXPECT_EQ(g().enemies_pool.count, 1) << int(k.level);
        EXPECT_EQ(g().items_pool.count, 1) << "two entries in one frame, in script order";
        // The height byte runs from the top down: 0 is +213.7 and 255 is -213.7.
        EXPECT_FLOAT_EQ(g().enemies_pool.oldest->model.position.y, 213.68527f);
        EXPECT_FLOAT_EQ(g().items_pool.oldest->model.position.y, -213.68527f);
        // Enough further frames for the clock to pass 200, so the two entries at time 51 are
        // reached and the level decides which of them appear.
        for (int f = 0; f < 30; f++) {
            FlapRun_RunCourseScript();
        }
        EXPECT_EQ(g().enemies_pool.count, k.enemies) << int(k.level);
        EXPECT_FLOAT_EQ(g().enemy_slots[0].model.scale.x, 0.64f);
    }
}

// The course to its goal with the defaults: the background pieces, TIME and the scroll.
TEST_F(FlapRunModules, TheGoalArrivesOnTime) {
    // The course is counted in frames and must take equally many at both rates; only the spacing
    // of the warning beeps follows the rate.
    for (int32_t rate : {60, 50}) {
        SetUp();
        Video_SetFrameRateForTests(rate);
        context_.kind = 4;  // the end without a banner
        MgDemo_Init(&g().demo);
        gFlapRunStageData[0x3C] = 0;
        gFlapRunStageData[0x3D] = 1;
        gFlapRunStageData[0x3E] = 2;
        // With no scripts in the course, nothing but the background, the goal and the clock is at
        // work.
        for (int i = 0; i < 44; i++) {
            gFlapRunCourse[i] = 0;
        }
        // The block list reports unusable entries on stderr; the text is caught and dropped to
        // keep the output readable.
        testing::internal::CaptureStderr();
        FlapRun_BuildBlockList();
        testing::internal::GetCapturedStderr();
        g().flags = kFlapRunCourseRuns;
        g().tuning.time.value = 1200;
        FlapRun_SpawnPieces();
        Testing::SoundRecorder sounds;
        g().state = kMgCountdown;
        // The pieces already move in the countdown, so their positions at the start of play depend
        // on these 100 frames; the frame numbers expected below hold for this count.
        for (int f = 0; f < 100; f++) {
            MgActor_UpdateAll(&g().pieces_pool);
        }
        g().state = kMgPlay;
        int32_t goal_frame = 0, stop_frame = 0, end_frame = 0;
        std::vector<int32_t> beeps;
        int32_t arrival = 0;
        // The upper limit only ends the loop if the round never does; the expected end is at frame
        // 1818.
        for (int32_t frame = 1; frame < 4000 && end_frame == 0; frame++) {
            // Remembers how many sounds were known before the update, so that only those of this
            // frame are dated with it.
            const size_t heard = sounds.Calls().size();
            FlapRun_UpdatePlay();
            for (size_t c = heard; c < sounds.Calls().size(); c++) {
                if (sounds.Calls()[c].id == kSoundRequestLastSeconds) {
                    beeps.push_back(frame);
                } else if (sounds.Calls()[c].id == kSoundRequestTimeUp) {
                    arrival = frame;
                }
            }
            // Each of the three events is recorded the first time it is seen, with 0 meaning not
            // yet.
            if (goal_frame == 0 && g().goal_pool.count == 1) {
                goal_frame = frame;
            }
            if (stop_frame == 0 && (g().flags & kFlapRunCourseRuns) == 0) {
                stop_frame = frame;
                EXPECT_EQ(g().block_index, 12);
            }
            if (g().state == kMgResults) {
                end_frame = frame;
            }
        }
        // Counted from the first frame of play, after the countdown frames.
        EXPECT_EQ(goal_frame, 1604) << rate;
        // The goal piece wraps to x 860 and tests x < 820.8 before each move: the eleventh frame.
        EXPECT_EQ(stop_frame, 1615) << rate;
        // After 203 moves of 4 the goal is at 820 - 812 = 8, the first value below 10, and 1615 +
        // 203 = 1818.
        EXPECT_EQ(end_frame, 1818) << rate << ": from 820 to below 10 at 4 a frame";
        ASSERT_EQ(beeps.size(), 3u) << rate;
        // The three beeps come 1.5, 1 and 0.5 seconds before the arrival: 90, 60 and 30 frames at
        // 60 a second, 75, 50 and 25 at 50.
        EXPECT_EQ(arrival - beeps[0], 3 * rate / 2) << rate;
        EXPECT_EQ(arrival - beeps[1], rate) << rate;
        EXPECT_EQ(arrival - beeps[2], rate / 2) << rate;
        // The rate is global, so it is put back for whatever runs next.
        Video_SetFrameRateForTests(60);
    }
}

// Covers the three phases of a ring: a pulse while its flyer races, a standstill in the pause
// menu, and a fade to hidden once the racing flag is gone.
TEST_F(FlapRunModules, RingsFadeAfterTheGateAndStopWhilePaused) {
    // A full turn is 4096 steps; the quarter turn beyond it allows a lookup offset by 1024, as for
    // a cosine, without wrapping.
    for (int i = 0; i < 5120; i++) {
        SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
    }
    // This byte is the alpha of ring 0. It lives in shared data and not in the ring, so it is
    // cleared here first.
    gFlapRunRingData[0x34 + 3] = 0;
    MgActor* a = Flyer(0, 0, 0);
    FlapRunRing ring{};
    ring.player = a;
    ring.index = 0;
    ModelObject node{};
    node.node.flags = kNodeActive;
    // The node carries the address of its ring as an integer. Both are locals, so they must
    // outlive every callback made below.
    node.node.callback_value = reinterpret_cast<uint64_t>(&ring);
    FlapRun_RingCallback(2, &node.node);
    EXPECT_EQ(ring.counter, 1);
    const uint8_t racing = gFlapRunRingData[0x34 + 3];
    EXPECT_GE(racing, 100);
    EXPECT_LE(racing, 150);
    // The pause menu open: the pulse stands still (same counter, same alpha and size) for frames.
    gMgPause.flags |= 0x80;
    const float scale = node.scale.x;
    for (int f = 0; f < 5; f++) {
        FlapRun_RingCallback(2, &node.node);
    }
    gMgPause.flags &= uint8_t(~0x80);
    EXPECT_EQ(ring.counter, 1) << "no pulse while paused";
    EXPECT_EQ(gFlapRunRingData[0x34 + 3], racing);
    EXPECT_FLOAT_EQ(node.scale.x, scale);
    // The callback raises the counter before using it: 5 becomes 6, and the sine of 90 degrees
    // brings the alpha to the top of its range, 150.
    ring.counter = 5;  // a step of the pulse: sin(6 x 15 degrees) = 1
    FlapRun_RingCallback(2, &node.node);
    EXPECT_EQ(ring.counter, 6);
    EXPECT_EQ(gFlapRunRingData[0x34 + 3], 150);
    a->flags &= ~kFlapRunRacing;
    FlapRun_RingCallback(2, &node.node);
    EXPECT_EQ(gFlapRunRingData[0x34 + 3], 149) << "one step a frame after the gate";
    // Skips the long fade and lands just before its end.
    gFlapRunRingData[0x34 + 3] = 1;
    FlapRun_RingCallback(2, &node.node);
    EXPECT_EQ(gFlapRunRingData[0x34 + 3], 0);
    EXPECT_EQ(node.node.flags & kNodeActive, 0) << "hidden once below 2";
}

// When play begins, a flyer still on its way is put on its start where it is: speed 0, z 0, a
// new play target; one already there keeps its target.
TEST_F(FlapRunModules, ALateFlyerIsPutOnItsStartWhenPlayBegins) {
    g().state = kMgCountdown;
    for (int i = 0; i < 4; i++) {
        MgActor* a = Flyer(i, -300.0f + 90 * float(i), 150.0f - 40 * float(i));
        // Flyer() marks everyone as racing, which does not fit flyers still on their way to the
        // start.
        a->flags &= ~kFlapRunRacing;
        a->velocity[0] = 3;
        a->velocity[1] = -2;
        a->velocity[2] = 5;
        a->model.position.z = 400;
        // Lies outside the range of play targets, so a value still at 999 proves that no new one
        // was chosen.
        g().players[i].target[0] = 999;
    }
    // Player 1 alone counts as arrived; the other three are the late ones.
    g().players[1].actor->flags |= kFlapRunAtStart;
    FlapRun_PlacePlayersAtStart();
    for (int i = 0; i < 4; i++) {
        const MgActor* a = g().players[i].actor;
        const float* t = g().players[i].target;
        EXPECT_NE(a->flags & kFlapRunAtStart, 0u) << i;
        EXPECT_FLOAT_EQ(a->model.position.x, -300.0f + 90 * float(i)) << i;
        EXPECT_FLOAT_EQ(a->model.position.y, 150.0f - 40 * float(i)) << i;
        if (i == 1) {
            EXPECT_FLOAT_EQ(t[0], 999) << "already at its start: left alone";
            EXPECT_FLOAT_EQ(a->model.position.z, 400);
            continue;
        }
        EXPECT_EQ(a->velocity[0], 0) << i;
        EXPECT_EQ(a->velocity[1], 0) << i;
        EXPECT_EQ(a->velocity[2], 0) << i;
        EXPECT_EQ(a->model.position.z, 0) << i;
        // The target box spans x from -158.6 to 321.5 and y from -127.3 to 117.7. The point is
        // random, so only its limits can be checked.
        EXPECT_GE(t[0], -158.62593f) << i;
        EXPECT_LE(t[0], 480.16498f - 158.62593f) << i;
        EXPECT_GE(t[1], -127.32945f) << i;
        EXPECT_LE(t[1], 245.01274f - 127.32945f) << i;
    }
}

// After the course the flyers hop, then the losers fall; the first landing brings up the banner
// (board play: the winners' flags), a four-way tie keeps the banner the finish showed and gets no
// second one, and demo play asks the demo to stop instead (it stops once).
TEST_F(FlapRunModules, TheFirstLandingAfterTheCourse) {
    // The three kinds of ending differ in what a landing may still do: show the banner, leave the
    // one already shown, or stop the demo.
    struct Case {
        const char* name;
        uint8_t kind;
        bool tie;
    } cases[] = {
        {"board play, one winner", 1, false},
        {"a four-way tie", 0, true},
        {"demo play", 4, false},
    };
    for (const Case& k : cases) {
        SetUp();
        // Demo play fades the screen, so there has to be a current screen. This one is a local,
        // and the global pointer is cleared at the end of the case before it goes out of scope.
        ScreenContext screen{};
        gScreenCurrent = &screen;
        context_.kind = k.kind;
        MgDemo_Init(&g().demo);
        MgDemo_Start(&g().demo, 20);
        for (int i = 0; i < 4; i++) {
            Flyer(i, -200.0f + 120 * float(i), 100);
            // In a tie all four have 5; otherwise player 2 has 5 and the rest have 1.
            g().players[i].score = k.tie || i == 2 ? 5 : 1;
        }
        FlapRun_FinishRound();
        // The finish was called directly, so the move to the results state is made here; the
        // flyers' updates then run as they do after the course.
        g().state = kMgResults;
        // An arbitrary mark. Showing the banner a second time would move it from this height, so
        // finding 17 at the end proves that it was shown once.
        const float dropped_to = 17;
        g().banner.y = dropped_to;  // where the shown banner has dropped to by now
        // 1 after a tie and 0 for the other two endings; it must not change before somebody lands.
        const int32_t shown_by_finish = g().banner_shown;
        int32_t landed_at = -1;
        for (int f = 0; f < 400 && landed_at < 0; f++) {
            // All four are stepped before the flags are read, so a landing is noticed in the frame
            // it happens, whichever player it is.
            for (int i = 0; i < 4; i++) {
                Step(g().players[i].actor);
            }
            for (int i = 0; i < 4; i++) {
                if ((g().players[i].actor->flags & kFlapRunLanded) != 0) {
                    landed_at = f;
                }
            }
            if (landed_at < 0) {
                EXPECT_EQ(g().banner_shown, shown_by_finish) << k.name << ": nothing before a landing";
            }
        }
        ASSERT_GE(landed_at, 0) << k.name;
        if (!k.tie) {
            EXPECT_EQ(g().players[2].actor->flags & kFlapRunLanded, 0u) << k.name << ": the winner does not fall";
        }
        // Later losers come down in these frames, and their landings must not trigger the ending
        // again.
        for (int f = 0; f < 20; f++) {  // more landings
            for (int i = 0; i < 4; i++) {
                Step(g().players[i].actor);
            }
        }
        if (k.kind == 4) {
            EXPECT_EQ(g().banner_shown, 0) << k.name;
            EXPECT_EQ(g().banner.flags & 1, 0) << k.name;
            EXPECT_NE(g().demo.flags & 2, 0) << k.name << ": the demo stops";
            EXPECT_EQ(screen.fade_state, 3) << k.name;
        } else {
            EXPECT_EQ(g().banner_shown, 1) << k.name;
            EXPECT_EQ(g().banner.flags & 1, 1) << k.name;
        }
        if (k.tie) {
            EXPECT_EQ(shown_by_finish, 1) << k.name << ": the no-winner banner came at once";
            EXPECT_FLOAT_EQ(g().banner.y, dropped_to) << k.name << ": and no second one";
        }
        // Board play also passes the result on through the context, where player 2 alone may carry
        // the winner flag.
        if (k.kind == 1) {
            for (int p = 0; p < 4; p++) {
                EXPECT_EQ((context_.players[p].flags & kMgWinner) != 0, p == 2) << k.name << " " << p;
            }
        }
        gScreenCurrent = nullptr;
    }
}

}  // namespace
