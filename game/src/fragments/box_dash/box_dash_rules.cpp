// The box dash's rounds: the game reset, what the box holds and when it opens and feints, the
// box's states, the prizes and what the players inside take, the round's end and the final count.
//
// The round's set-up: the prize kind never three rounds running, no bomb in round 0 at levels 0-1,
// the opening at 30-50 or 60-200 (70-120 with a player off the ring), the feints in their slices.
// The results' turning is here too.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "data/minigame.h"
#include "fragments/box_dash/box_dash.h"
#include "fragments/minigame_library/mg_pages.h"
#include "game_link.h"
#include "libultra/gu.h"
#include "sound/game_sound.h"

BoxDashGame gBoxDashGame;
BoxDashWords gBoxDash;
MgActorPool gBoxDashPrizes;
MgActor gBoxDashPrizeActors[3];
// A prize actor's kind, variant, slot and phase packed as decimal digits, indexed like
// gBoxDashPrizeActors.
int32_t gBoxDashPrizeValue[3];
int32_t gBoxDashPileFrame[3];
MgDemo gBoxDashDemo;
void (*gBoxDashShowResult)();

// BoxDash_ResetGame fills the struct with a raw byte copy of the template, so the fields must stay
// at these offsets. Moving one would load it with another field's bytes.
static_assert(offsetof(BoxDashGame, box_state) == 0x44, "boxState");
static_assert(offsetof(BoxDashGame, feint_frame) == 0x84, "feintFrame");
static_assert(offsetof(BoxDashGame, facing) == 0xE8, "facing");
static_assert(offsetof(BoxDashGame, ring_angle) == 0xF8, "ringAngle");
static_assert(offsetof(BoxDashGame, score) == 0x17C, "score");
static_assert(offsetof(BoxDashGame, icon_kind) == 0x1C4, "iconKind");
static_assert(offsetof(BoxDashGame, coins_pending) == 0x214, "coinsPending");
static_assert(offsetof(BoxDashGame, frame) == 0x284, "frame");
static_assert(offsetof(BoxDashGame, plan) == 0x28C, "plan");
static_assert(offsetof(BoxDashGame, box_open) == 0x33C, "boxOpen");
static_assert(offsetof(BoxDashGame, camera) == 0x3B4, "camera");
static_assert(offsetof(BoxDashGame, sound_pos) == 0x49C, "soundPos");
static_assert(offsetof(BoxDashGame, coin_sound_done) == 0x4A4, "coinSoundDone");

namespace {

constexpr double kTwoPi = 6.283185307179586;
// The host box carries no animation: its closing takes this many frames.
constexpr int32_t kBoxCloseFrames = 10;
// Only the last round uses slots 1 and 2, for its three piles.
constexpr float kSlotPlace[3][3] = {{0, 0, 0}, {-4.46f, -10, 0}, {4.46f, -10, 0}};

BoxDashGame& G() {
    return gBoxDashGame;
}

// The blown-out states up to the wait for the seat. The opening's delay, the end of play and the
// search for a free spot all depend on this set.
bool OffRing(int32_t state) {
    return state == 0 || state == 16 || state == 17 || state == 18;
}

// Opening and feinting share one animation, so passing from state 3 to 5 does not restart the
// frame count and the lid can run backwards from where it was.
int32_t BoxAnim(int32_t state) {
    return state == 0 ? 0 : (state == 2 ? 2 : 1);
}

void DespawnPrizes() {
    if (gBoxDashPrizes.slots != nullptr) {
        MgActor_DespawnAll(&gBoxDashPrizes);
    }
}

int32_t SlotOf(const MgActor* a) {
    const ptrdiff_t i = a - gBoxDashPrizeActors;
    return i >= 0 && i < 3 ? int32_t(i) : 0;
}

// The icon a take adds, when the player has fewer than five.
void AddIcon(int32_t p, int32_t kind) {
    BoxDashGame& g = G();
    const int32_t n = g.icon_count[p];
    if (n >= 0 && n < 5) {
        g.icon_kind[p][n] = kind;
    }
}

}  // namespace

// Without a context, or in a demo, all four players are computers. Otherwise a clear bit in humans
// marks one: humans = 5 leaves players 1 and 3 to the computer.
bool BoxDash_IsComputer(int32_t p) {
    const MgContext* c = gBoxDash.context;
    return c == nullptr || c->kind == kMgKindDemo || (c->humans & (1 << p)) == 0;
}

void BoxDash_ResetGame() {
    DespawnPrizes();
    std::memcpy(&gBoxDashGame, gBoxDashTemplate, 1204);
    BoxDashGame& g = G();
    for (int32_t p = 0; p < 4; p++) {
        // The positions are worked out again from the copied angles and radii.
        g.pos[p] = {std::cos(g.angle[p]) * g.radius[p], std::sin(g.angle[p]) * g.radius[p]};
    }
    const MgContext* c = gBoxDash.context;
    // A level above 3 is ignored and the template's own level stays.
    if (c != nullptr && c->level <= 3) {
        g.level = c->level;
    }
    // Four human players get level 2 whatever the context asks for, and with it the early openings
    // and the higher chance of feints.
    if (c != nullptr && (c->humans & 15) == 15) {
        g.level = 2;
    }
    gBoxDash.box_frame = 0;
}

// Turns the ring and then moves the players against the new angle, so it must run once per frame.
// The steps passed here are all negative, which is why only the fold at zero is needed.
void BoxDash_TurnRing(double step) {
    BoxDashGame& g = G();
    double a = double(g.ring_angle) + step;
    if (a < 0.0) {
        a += kTwoPi;
    }
    g.ring_angle = float(a);
    BoxDash_MovePlayers();
}

void BoxDash_StepRoundSetup() {
    BoxDashGame& g = G();
    // The first round waits: fourteen calls count up, the fifteenth puts all players in state 2,
    // and the sixteenth goes on to the set-up. Later rounds are set up on their first call.
    if (g.round == 0 && g.frame < 15) {
        if (g.frame == 14) {
            for (int32_t& s : g.player_state) {
                s = 2;
            }
            g.frame = 15;
        } else {
            g.frame += 1;
        }
        return;
    }
    g.frame = 0;
    g.box_open = 0;
    g.cheer_frames = 0;
    g.round_over = 0;
    g.settled = 0;
    for (int32_t p = 0; p < 4; p++) {
        // The default for a dasher who finds nothing: glide back to the ring. A prize overrides it
        // with 13 or 14.
        g.next_state[p] = 7;
        g.dust_phase[p] = g.press_a[p] = g.press_b[p] = g.coin_sound_done[p] = g.icon_new[p] = 0;
    }
    // Cleared here because BoxDash_SetupRound leaves the count alone when the box opens before
    // frame 60.
    g.feint_count = 0;
    BoxDash_SetupRound();
    gBoxDash.state = 5;
}

// Decides the prize first, then the opening, then the feints, which are spaced by the opening
// frame. The last round draws no kind and has three piles of ten coins.
void BoxDash_SetupRound() {
    BoxDashGame& g = G();
    if (g.round == 4) {
        g.prize_kind = 1;
        g.prize_variant = 1;
        g.pile[0] = g.pile[1] = g.pile[2] = 10;
    } else {
        int32_t kind = 0;
        do {
            const uint32_t r = guRandom();
            if (g.round == 0 && (g.level == 0 || g.level == 1)) {
                kind = r % 3 == 2 ? 1 : 0;
            } else {
                static constexpr int32_t kKinds[4] = {0, 0, 1, 2};
                kind = kKinds[r % 4];
            }
        } while (kind == g.kind_before && kind == g.kind_last);
        g.kind_before = g.kind_last;
        g.kind_last = kind;
        g.prize_kind = kind;
        if (kind == 1) {
            g.prize_variant = 0;
            g.pile[0] = 10;
        } else if (kind == 0) {
            g.prize_variant = guRandom() % 3 == 0 ? 0 : 1;
        }
    }
    if (g.level == 2 || g.level == 3) {
        // Twenty draws in a hundred give an early opening at 30 to 50, the rest 60 to 200.
        g.open_frame = guRandom() % 100 <= 19 ? 30 + int32_t(guRandom() % 21) : 60 + int32_t(guRandom() % 141);
    } else {
        g.open_frame = 60 + int32_t(guRandom() % 141);
    }
    for (int32_t p = 0; p < 4; p++) {
        // Replaces the opening drawn above, so blown-out players have at least 70 frames to come
        // back.
        if (OffRing(g.player_state[p])) {
            g.open_frame = 70 + int32_t(guRandom() % 51);
        }
    }
    // Earlier openings get no feints.
    if (g.open_frame >= 60) {
        const uint32_t chance = guRandom() % 100;
        if (g.level == 2 || g.level == 3) {
            g.feint_count = chance < 5 ? 3 : (chance < 15 ? 2 : (chance < 40 ? 1 : 0));
        } else {
            g.feint_count = chance < 5 ? 2 : (chance < 30 ? 1 : 0);
        }
        if (g.feint_count > 0) {
            // Splits the time into equal slices with one feint in each. Opening at 100 with two
            // feints gives slices of 45 and a spread of 31, so they start at 10 to 40 and 55 to
            // 85. The 14 frames held back leave room for a feint's 12 box steps before the next
            // one or the opening.
            const int32_t slice = (g.open_frame - 10) / g.feint_count;
            for (int32_t k = 0; k < g.feint_count; k++) {
                const int32_t spread = slice - 14 > 0 ? slice - 14 : 1;
                g.feint_frame[k] = k * slice + int32_t(guRandom() % uint32_t(spread)) + 10;
            }
        }
    }
    for (BoxDashPlan& plan : g.plan) {
        BoxDash_PlanComputer(&plan);
    }
}

void BoxDash_UpdatePools() {
    if (gBoxDashPrizes.slots != nullptr) {
        MgActor_UpdateAll(&gBoxDashPrizes);
    }
}

// Keeps the box open until the players are all riding or waiting for their seat, then has it
// closed. Play starts once the box callback has brought the state back to 0, and leftover prizes
// are removed only then, out of sight under the lid.
void BoxDash_StepRoundStart() {
    BoxDashGame& g = G();
    BoxDash_TurnRing(-0.016);
    BoxDash_UpdatePools();
    if (g.box_state != 0) {
        bool riding = true;
        for (int32_t s : g.player_state) {
            riding = riding && (s == 0 || s == 2);
        }
        if (g.box_state == 1 && riding) {
            g.box_state = 2;
        }
        return;
    }
    DespawnPrizes();
    gBoxDash.state = 6;
}

void BoxDash_BoxCallback(uint16_t scene_frame) {
    // Further calls within the same scene frame do nothing, so the animation advances once per
    // frame.
    if (scene_frame == gBoxDash.box_stamp) {
        return;
    }
    BoxDashWords& w = gBoxDash;
    BoxDashGame& g = G();
    w.box_stamp = scene_frame;
    if (guRandom() % 300 == 0) {
        // a blink: the box's texture animation back to its first frame
    }
    const int32_t s = g.box_state;
    // Compares the shared animation, not the state, so a feint's way back continues from frame 5.
    if (BoxAnim(s) != BoxAnim(w.box_anim_state)) {
        w.box_frame = -1;
    }
    w.box_anim_state = s;
    // States 5 and 6 play the animation backwards.
    const int32_t next = w.box_frame + (s == 5 || s == 6 ? -1 : 1);
    switch (s) {
    case 1:
        if (next == 0 && g.round <= 4) {
            Sound_StopMusic(2);
        }
        if (next == 5) {
            Sound_Play(kSoundRequestBoxDashBoxOpens);
        }
        break;
    case 2:
        if (next == 0) {
            Sound_Play(kSoundRequestBoxDashBoxCloses);
        }
        if (next == 5) {
            Sound_Play(kSoundRequestBoxDashBoxShut);
            // BoxDash_StepRoundEnd raises the round past 4 after the last one, so the box closing
            // for the final count starts no music and no sign.
            if (g.round <= 4) {
                Music_Start(g.round == 4 ? 101 : 54);
                BoxDash_SpawnRoundSign();
            }
        }
        if (next >= kBoxCloseFrames) {
            g.box_state = 0;
        }
        break;
    case 3:
    case 4:
        // A feint counts up from 0 to 5 in six steps, then down from 4 to -1 in six more.
        if (next > 4) {
            g.box_state = s == 3 ? 5 : 6;
        }
        break;
    case 5:
    case 6:
        if (next < 0) {
            // State 6 leads back to 3, so a start in state 4 lifts the lid twice: 4, 6, 3, 5, then
            // shut.
            g.box_state = s == 5 ? 0 : 3;
        }
        break;
    default:
        break;
    }
    w.box_frame = next;
}

void BoxDash_StepPlay() {
    BoxDashGame& g = G();
    const int32_t f = g.frame;
    // Raised before the players move, so they see f + 1, while the comparisons in this function
    // use f.
    g.frame += 1;
    BoxDash_TurnRing(g.round == 4 ? -0.019111111 : -0.016);
    BoxDash_ReactToLunges(f);
    for (int32_t k = 0; k < g.feint_count && k < 3; k++) {
        if (f == g.feint_frame[k]) {
            g.box_state = 3;
        }
    }
    if (f == g.open_frame) {
        g.box_state = 1;
        g.bomb_timer = 0;
        BoxDash_SpawnPrize(0, g.prize_kind, g.prize_variant, 0);
        if (g.round == 4) {
            BoxDash_SpawnPrize(1, 1, 1, 0);
            BoxDash_SpawnPrize(2, 1, 1, 0);
        }
    }
    // The value is set after the players have moved. A press with g.frame at open_frame + 5
    // reaches 102 in this same step and finds the box open at 75 on the next. One frame earlier it
    // bounces, which is why BoxDash_ReactionValue starts at 5.
    if (f == g.open_frame + 4) {
        g.box_open = 1;
    }
    BoxDash_UpdatePools();
    bool back = true;
    bool cheering = false;
    for (int32_t s : g.player_state) {
        back = back && (s == 0 || s == 2 || OffRing(s));
        cheering = cheering || s == 13;
    }
    // Play ends 100 frames after the opening at the earliest, with nobody still dashing, gliding
    // or cheering, and after a bomb has run its 141 counts.
    if (f >= g.open_frame + 100 && back && (g.bomb_timer == 0 || g.bomb_timer >= 141)) {
        gBoxDash.state = 7;
    }
    // The sound request repeats on the first 25 frames with a cheering player.
    if (cheering && g.cheer_frames++ <= 24) {
        Sound_Play(kSoundRequestWinner);
    }
    if (g.settled != 0 && g.round_over != 0) {
        // A prize sets settled to 1 as it goes, so the music returns 69 steps later.
        if (++g.settled == 70 && g.round <= 3) {
            Music_Start(53);
        }
    }
}

// Sends rounds 0 to 3 back to the set-up. After the last round, a box whose prize was not used up
// is closed first. This function then runs again each frame and keeps raising the round, which the
// tests here and in the box callback allow for by comparing with <= rather than ==.
void BoxDash_StepRoundEnd() {
    BoxDashGame& g = G();
    BoxDash_TurnRing(-0.016);
    g.frame = 0;
    g.round += 1;
    if (g.round - 1 <= 3) {
        gBoxDash.state = 4;
        return;
    }
    if (g.round_over == 0) {
        if (g.box_state != 0) {
            g.box_state = 2;
            return;
        }
        DespawnPrizes();
        g.round_over = 1;
    }
    // The box opens again for the final count.
    g.box_state = 1;
    gBoxDash.state = 8;
}

void BoxDash_SpawnPrize(int32_t slot, int32_t kind, int32_t variant, int32_t phase) {
    if (gBoxDashPrizes.slots == nullptr || slot < 0 || slot > 2) {
        return;
    }
    MgActor* a = MgActor_Spawn(&gBoxDashPrizes, BoxDash_PrizeUpdate);
    if (a == nullptr) {
        return;
    }
    // A pile in slot 2 with variant 1 and phase 0 packs to 1120, which BoxDash_PrizeUpdate takes
    // apart again. Slot, variant and phase must each stay a single digit.
    gBoxDashPrizeValue[SlotOf(a)] = slot * 10 + variant * 100 + kind * 1000 + phase;
    BoxDash_ShowModel(a, kind == 2 ? kBoxDashBomb : kind == 1 ? kBoxDashPile
                                                 : (variant == 0 ? kBoxDashPrize1000 : kBoxDashPrize500));
    a->model.position = {kSlotPlace[slot][0], kSlotPlace[slot][1], kSlotPlace[slot][2]};
    const float scale = kind == 2 ? 0.5f : 0.3555556f;
    a->model.scale = {scale, scale, scale};
    a->frames = 0;
}

// Inside means a radius of 45 or less, where state 10 stops. The bits are added to *mask without
// clearing it, so the caller has to start from 0.
int32_t BoxDash_CountPlayersInBox(int32_t* mask) {
    const BoxDashGame& g = G();
    int32_t n = 0;
    for (int32_t p = 0; p < 4; p++) {
        if (g.radius[p] <= 45.0f) {
            n++;
            if (mask != nullptr) {
                *mask |= gBoxDashPlayerBit[p];
            }
        }
    }
    return n;
}

int32_t BoxDash_IsSpotTaken(float angle) {
    const BoxDashGame& g = G();
    // Compares places on the circle of radius 180, where a blown-out player comes to rest,
    // whatever the present radius. Closer than 30 units counts as taken, as 900 is 30 squared.
    const float x = std::cos(angle) * 180.0f, z = std::sin(angle) * 180.0f;
    for (int32_t p = 0; p < 4; p++) {
        const int32_t s = g.player_state[p];
        if (!OffRing(s)) {
            continue;
        }
        const float dx = std::cos(g.angle[p]) * 180.0f - x, dz = std::sin(g.angle[p]) * 180.0f - z;
        if (dx * dx + dz * dz < 900.0f) {
            return 1;
        }
    }
    return 0;
}

float BoxDash_FindFreeSpot(float angle) {
    float a = angle;
    // 400 steps of 0.016 make 6.4 radians, a little over a full turn, so the search sees the whole
    // circle and still ends if no place is free.
    for (int32_t i = 0; i < 400 && BoxDash_IsSpotTaken(a) != 0; i++) {
        a += 0.016f;
        if (a > float(kTwoPi)) {
            a -= float(kTwoPi);
        }
    }
    return a;
}

void BoxDash_PrizeUpdate() {
    BoxDashGame& g = G();
    MgActor* a = gMgCurrentActor;
    const int32_t value = gBoxDashPrizeValue[SlotOf(a)];
    const int32_t phase = value % 10, slot = value / 10 % 10, variant = value / 100 % 10, kind = value / 1000;
    bool finished = false;
    // When the box starts to close, the prize is replaced by a copy in phase 1. The phase keeps
    // the copy from replacing itself again on the next update.
    if (phase == 0 && g.box_state == 2) {
        BoxDash_SpawnPrize(slot, kind, variant, 1);
        finished = true;
    }
    if (g.bomb_timer > 0) {
        const int32_t t = g.bomb_timer;
        // Holds 159 up to count 70, then fades by 4 a count, from 155 at 71 to 3 at 109, and stays
        // at 0.
        a->model.tint = uint32_t(t < 71 ? 159 : (t <= 109 ? 439 - 4 * t : 0));
    }
    int32_t mask = 0;
    const int32_t n = BoxDash_CountPlayersInBox(&mask);
    // Those still on their way in when the prize goes will bounce as soon as they reach radius 45.
    const auto bounce_others = [&g] {
        for (int32_t p = 0; p < 4; p++) {
            if (g.radius[p] > 45.0f && (g.player_state[p] == 6 || g.player_state[p] == 10)) {
                g.next_state[p] = 14;
            }
        }
    };
    if (!finished && n >= 1) {
        if (kind == 0) {
            for (int32_t p = 0; p < 4; p++) {
                if (g.radius[p] > 45.0f) {
                    continue;
                }
                // Everyone inside gets the full value; it is not divided.
                g.score[p] += variant == 0 ? 1000 : 500;
                AddIcon(p, variant);
                g.icon_new[p] = 2;
                g.next_state[p] = 13;
                Sound_PlayVariantAt(kSoundRequestBoxDashPrize, p, g.sound_pos[p]);
                BoxDash_SpawnPickup(0, variant, gBoxDashPlayerBit[p], n, a->model.position.x, a->model.position.y,
                                    a->model.position.z);
                // A lone taker walks on to the centre. Several stay where they are, and both cases
                // lead to state 13 through next_state.
                if (n == 1) {
                    g.player_state[p] = 11;
                }
            }
            g.round_over = 1;
            finished = true;
            bounce_others();
        } else if (kind == 1) {
            int32_t& left = g.pile[slot];
            for (int32_t p = 0; p < 4; p++) {
                if (g.radius[p] > 45.0f) {
                    continue;
                }
                AddIcon(p, 2);
                g.score[p] += 100;
                g.icon_new[p] = 2;
                g.coins_pending[p] += 1;
                // Held at zero because two players can take the last coin in the same update, and
                // both score 100.
                left = (left > 1 ? left : 1) - 1;
                // The pile's coin points are its model's markers; the host pile has none, so the
                // coins fly from the pile's place.
                BoxDash_SpawnPickup(1, variant, gBoxDashPlayerBit[p], n, a->model.position.x, a->model.position.y,
                                    a->model.position.z);
                g.next_state[p] = 13;
                if (g.coin_sound_done[p] == 0) {
                    g.coin_sound_done[p] = 1;
                    Sound_PlayVariantAt(kSoundRequestBoxDashPrize, p, g.sound_pos[p]);
                }
            }
            // The first coin shows frame 0 and the last frame 9.
            gBoxDashPileFrame[slot] = 9 - left;
            if (left == 0) {
                g.round_over = 1;
                finished = true;
                bounce_others();
            }
        } else {
            for (int32_t p = 0; p < 4; p++) {
                if (g.radius[p] > 45.0f) {
                    continue;
                }
                g.player_state[p] = 16;
                // Players are placed one after another, so the search takes account of those
                // already blown out.
                g.angle[p] = BoxDash_FindFreeSpot(g.angle[p]);
                float offset = g.angle[p] - gBoxDashSeatAngle[p];
                if (offset < 0.0f) {
                    offset += float(kTwoPi);
                }
                // Kept in step with the new angle, because state 0 rebuilds the angle from the
                // seat and this offset when the player steps back on.
                g.seat_offset[p] = offset;
            }
            Sound_Play(kSoundRequestBoxDashBomb);
            if (g.bomb_timer == 0) {
                BoxDash_SpawnBlast(0);
                g.bomb_timer = 1;
                for (int32_t p = 0; p < 4; p++) {
                    if (g.player_state[p] == 16 && (mask & gBoxDashPlayerBit[p]) != 0) {
                        Sound_PlayVariantAt(kSoundRequestBoxDashBlownOut, p, g.sound_pos[p]);
                    }
                }
            }
        }
    }
    if (g.bomb_timer > 0) {
        g.bomb_timer += 1;
        const float distance = float(guRandom() % 36);
        const uint32_t direction = guRandom();
        if (g.bomb_timer == 25) {
            g.round_over = 1;
            // Jumps the clock to the end of the press window, so play does not wait out the 100
            // frames after a bomb.
            g.frame = g.open_frame + 100;
        }
        const int32_t t = g.bomb_timer;
        if (t == 25 || t == 28 || t == 31 || t == 40 || t == 43) {
            BoxDash_SpawnBombPuff(distance, direction);
        }
    }
    if (finished || g.box_state == 0) {
        g.settled = 1;
        MgActor_Despawn(&gBoxDashPrizes, a);
    }
}

void BoxDash_StepTally() {
    BoxDashGame& g = G();
    const int32_t f = g.frame;
    g.frame += 1;
    const bool demo = gBoxDash.context != nullptr && gBoxDash.context->kind == kMgKindDemo;
    // Relies on BoxDash_StepRoundEnd having set the frame to 0.
    if (f == 0) {
        gBoxDash.tally_wait = 0;
        gBoxDash.tally_step = 0;
        g.tally_running = 1;
    }
    if (demo) {
        MgDemo_Stop(&gBoxDashDemo);
    }
    if (g.tally_done == 0) {
        BoxDash_TurnRing(-0.016);
        BoxDash_UpdatePools();
        bool counting = false, all = true;
        for (int32_t p = 0; p < 4; p++) {
            if (g.shown_score[p] < g.score[p]) {
                // The step grows by one per call, so the count speeds up: after n calls n * (n -
                // 1) / 2 points are shown, and 1000 points take 46 calls.
                g.shown_score[p] += gBoxDash.tally_step;
                counting = true;
                if (g.shown_score[p] >= g.score[p]) {
                    g.shown_score[p] = g.score[p];
                    Sound_Play(kSoundRequestTallyReached);
                }
            }
            all = all && g.shown_score[p] >= g.score[p];
        }
        if (counting) {
            Sound_Play(kSoundRequestTallyCounting);
        }
        if (all) {
            g.tally_done = 1;
            int32_t best = -1;
            for (int32_t score : g.score) {
                best = score > best ? score : best;
            }
            int32_t winners = 0;
            for (int32_t p = 0; p < 4; p++) {
                // Equal best scores win together, but a tie of all four leaves no winner.
                g.winner[p] = g.score[p] == best ? 1 : 0;
                winners += g.winner[p];
            }
            if (winners == 4) {
                for (int32_t& w : g.winner) {
                    w = 0;
                }
            }
            if (demo) {
                MgDemo_Stop(&gBoxDashDemo);
            } else if (gBoxDashShowResult != nullptr) {
                gBoxDashShowResult();
            }
            for (int32_t p = 0; p < 4; p++) {
                // With tally_done already set, the ends of these animations lead winners to 21 and
                // the others to 20.
                g.player_state[p] = g.winner[p] != 0 ? 13 : 19;
            }
        }
        gBoxDash.tally_step += 1;
        return;
    }
    if (gBoxDash.tally_wait++ >= 30) {
        g.banner_ready = 1;
    }
    bool any_winner = false, walked = false;
    for (int32_t p = 0; p < 4; p++) {
        any_winner = any_winner || g.winner[p] != 0;
        // State 21 lasts only until the next move, which turns it into 22. The check must
        // therefore come before BoxDash_TurnRing, or the start of the winners' walk would never be
        // seen here.
        walked = walked || g.player_state[p] == 21;
    }
    if (!any_winner || walked) {
        g.frame = 0;
        gBoxDash.state = 9;
    }
    BoxDash_TurnRing(-0.024);
    BoxDash_UpdatePools();
}

void BoxDash_StepResults() {
    BoxDashGame& g = G();
    g.frame += 1;
    if (gBoxDash.state == 9) {
        gBoxDash.state = 10;
        g.results_running = 1;
    }
    bool gliding = false;
    for (int32_t s : g.player_state) {
        gliding = gliding || s == 22;
    }
    // The ring keeps the rate the winners' glide was planned with until the last of them arrives,
    // then turns three times as fast.
    BoxDash_TurnRing(gliding ? -0.024 : -0.072);
    BoxDash_UpdatePools();
}
