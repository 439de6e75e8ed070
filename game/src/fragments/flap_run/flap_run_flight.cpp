// The flyers: spawn, the flight model shared by humans and computers, human control, the bump
// between two flyers, the stunned state, the animation and wing beats; and the scripted flights
// around play (the intro flyers of the pre-game page, the approach to the start points during the
// countdown, the hop, the winners' flight and the losers' fall after the course).
#include <cmath>

#include "data/minigame.h"
#include "fragments/flap_run/flap_run_internal.h"
#include "fragments/float_geometry/float_geometry.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "kernel/game_math.h"
#include "kernel/input.h"
#include "models/animation.h"
#include "models/objects.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

using namespace FlapRunDetail;

namespace {

// Moves the flyers through all phases, with FlapRun_PlayerCallback choosing the update by game
// state. The countdown flies them to a target until they are marked as at the start; play applies
// drag and gravity, takes input from pad or computer, then moves, bumps, limits and animates; the
// end phase runs celebration, winners' flight or fall by flags. The actor's frames field times the
// current flap, stun or celebration, and the record's target is reused by each flight. A bump
// changes both flyers, whichever of them is being updated.
constexpr float kStart[4][2] = {{0, 99.6771f}, {160.76952f, 0}, {0, -104.50018f}, {-182.20546f, 0}};
constexpr uint32_t kGlow[4] = {0xC8C8FFD2u, 0x96DC96BEu, 0xFF9696BEu, 0xFFFF64BEu};
// Both factors count 65535 units to 360 degrees, so 0x3FFF is about 90 degrees.
constexpr float kDegrees = 0.0054932479f;
constexpr float kToAngle = 182.04167f;

float Floor() {
    return G().state == kMgPlay ? kFlapRunPlayFloor : kFlapRunFloor;
}

// The random play target of a flyer at its start.
void NewPlayTarget(FlapRunPlayer& r) {
    r.target[0] = Unit() * 480.16498f - 158.62593f;
    r.target[1] = Unit() * 245.01274f - 127.32945f;
    r.target[2] = 0;
}

// Shared by the flyers that arrive by themselves and those placed by FlapRun_PlacePlayersAtStart.
// The flag ends the countdown flight, and the target becomes a play target because the computers
// wander toward it next.
void ArriveAtStart(MgActor* a, FlapRunPlayer& r) {
    NewPlayTarget(r);
    a->velocity[2] = 0;
    a->flags |= kFlapRunAtStart;
    a->velocity[0] = a->velocity[1] = 0;
    Pos(a).z = 0;
}

void FlyAwayPoint(FlapRunPlayer& r) {
    float x = 2 * Unit() - 1;
    float y = 2 * Unit() - 1;
    // The depth part is 2 or more before normalising, so the flight goes mainly into the distance:
    // parts (1, 0, 2) become a target of about (224, 0, 894).
    float z = Unit() + 2;
    Vec3f_NormalizeParts(&x, &y, &z);
    r.target[0] = x * 500;
    r.target[1] = y * 500;
    r.target[2] = z * 1000;
}

void WingBeat(MgActor* a) {
    // True while the animation is in its frame 0, which ties the sound to the start of a wing
    // cycle.
    if (a->model.anim.position <= 0xFFFF) {
        FlapRun_PlayAt(kSoundRequestFlapRunWingBeat, a);
    }
}

void Knock(MgActor* k) {
    FlapRun_PlayAt(kSoundRequestFlapRunBump, k);
    // The flyer that is knocked drops an item as well as showing the hit; the flag lasts until its
    // animation finishes in FlapRun_AnimatePlayer.
    FlapRun_DropItem(k, &RecordOf(k), kFlapRunItemBumped);
    k->model.blend_color = 0xFF0000AFu;
    k->flags |= kFlapRunKnocked;
    k->frames = 0;
}

float YawDegrees(MgActor* a) {
    float h = float(Yaw(a)) * kDegrees;
    // Yaw is signed, so -90 becomes 270; the turning code relies on the range from 0 to 360.
    return h < 0 ? h + 360 : h;
}

}  // namespace

float FlapRun_Scale() {
    return T().creature_scale.value * 0.04f;
}

float FlapRun_Size() {
    // The unit for nearly all distances here: a creature scale of 1 gives a scale of 0.04 and a
    // size of 28.
    return FlapRun_Scale() * 700;
}

void FlapRun_Pan(float x, uint8_t out[2]) {
    // Maps the playfield to a signed pan: the left limit gives -64, and one playfield width
    // further gives 63.
    const float p = std::trunc((x - kFlapRunLeftX) / kFlapRunWidth * 127) - 64;
    out[0] = uint8_t(int8_t(Clamp(p, -128, 127)));
    out[1] = 0;
}

void FlapRun_PlayAt(SoundRequest id, const MgActor* a) {
    uint8_t pan[2];
    FlapRun_Pan(a->model.position.x, pan);
    Sound_PlayVariantAt(id, PlayerIndex(a), pan);
}

// The floor returns half the falling speed, so -8 becomes 4 upward; the ceiling stops vertical
// motion; a side halves the speed but keeps its direction.
void FlapRun_ApplyLimits(MgActor* a, float floor, bool sides) {
    Vec3f& p = Pos(a);
    if (p.y < floor) {
        p.y = floor;
        if (a->velocity[1] < 0) {
            a->velocity[1] *= -0.5f;
        }
    }
    if (p.y > kFlapRunCeiling) {
        p.y = kFlapRunCeiling;
        a->velocity[1] = 0;
    }
    if (sides && (p.x < kFlapRunLeftX || p.x > kFlapRunRightX)) {
        p.x = p.x < kFlapRunLeftX ? kFlapRunLeftX : kFlapRunRightX;
        a->velocity[0] *= 0.5f;
    }
}

void FlapRun_SpawnPlayers() {
    FlapRunGame& g = G();
    const float s = FlapRun_Scale(), L = FlapRun_Size();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&g.players_pool, FlapRun_PlayerCallback);
        if (a == nullptr) {
            continue;
        }
        // Here data holds the player number itself, not an address, and must not be followed. The
        // intro flyers store a pointer to their record instead.
        a->data = reinterpret_cast<void*>(intptr_t(i));
        a->velocity[0] = Unit();
        a->velocity[1] = Unit();
        a->velocity[2] = 0;
        // Starts far back in depth; the countdown flight brings the flyer forward to the target's
        // depth of 0.
        Pos(a) = {kStart[i][0], kStart[i][1], 1200};
        SetScale(a, s);
        Yaw(a) = 0x3FFF;
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, g.flyer_models[i]);
        Obj3D_SetAnimation(&a->model, 2);
        // A random starting frame keeps the wings from beating in step.
        Anim_SetFrame(&a->model, int32_t(Rand_Next() % 10));
        FlapRunPlayer& r = g.players[i];
        r.actor = a;
        if ((g.context->humans & (1 << i)) != 0) {
            a->flags |= kFlapRunHuman;
        } else {
            a->flags |= kFlapRunComputer;
            r.behaviour = kFlapRunRoam;
        }
        a->flags |= kFlapRunRacing;
        r.score = 0;
        // Draws from -1 to 1 in steps of 0.01. Both parts can come out 0, and such a vector has no
        // direction to normalise, so that case gets a fixed one.
        Vec3f h = {float(Rand_Next() % 201) / 100 - 1, 0, 0};
        h.y = float(Rand_Next() % 201) / 100 - 1;
        if (h.x == 0 && h.y == 0) {
            h = {1, 0, 0};
        } else {
            Vec3f_Normalize(&h);
        }
        r.heading[0] = h.x;
        r.heading[1] = h.y;
        r.heading[2] = h.z;
        // The line-up for the countdown flight: odd players stand four sizes further left, and
        // each player is 81.7 lower than the one before.
        r.target[0] = -160.76952f - 4 * L * float(i % 2);
        r.target[1] = kFlapRunCeiling - 81.67091f * float(i + 1);
        r.target[2] = 0;
        r.turn_side = 0;
        MgPlayerTag_Show(&g.tags, i, &a->model, 1.75f, L * 1.9f, 200);
        FlapRun_SpawnRing(i);
    }
}

void FlapRun_PlayerCallback() {
    MgActor* a = gMgCurrentActor;
    const int32_t state = G().state;
    // The end phase returns before the scale is reset below, because a celebrating flyer grows and
    // must keep its size.
    if (state >= kMgResults && state <= kMgFadeOut) {
        FlapRun_UpdatePlayerEnd();
        return;
    }
    if (state == kMgPlay) {
        FlapRun_UpdatePlayerPlay();
    } else if (state == kMgCountdown) {
        FlapRun_UpdatePlayerCountdown();
        FlapRun_AnimatePlayer();
    } else {
        return;
    }
    SetScale(a, FlapRun_Scale());
}

// The order matters: input sees the damped velocity with gravity included, bumps see the moved
// position, and the limits come last so that a bump cannot leave the flyer outside.
void FlapRun_UpdatePlayerPlay() {
    FlapRunGame& g = G();
    MgActor* a = gMgCurrentActor;
    FlapRunPlayer& r = RecordOf(a);
    a->velocity[0] *= 0.97f;
    a->velocity[1] = a->velocity[1] * 0.97f + T().gravity.value;
    // In a game of kind 4 the computer also flies the human players.
    const bool human = (a->flags & kFlapRunHuman) != 0 && g.context->kind != 4;
    const uint16_t bits = human ? FlapRun_HumanInput() : FlapRun_ComputerInput(&r);
    // A stunned flyer still gets the velocity of its input, but not the flap animation.
    if ((bits & 0x8000) != 0 && (a->flags & kFlapRunHit) == 0) {
        a->flags |= kFlapRunFlap;
        a->frames = 0;
    }
    if ((a->flags & kFlapRunHit) != 0) {
        if (a->frames >= 26) {
            a->flags &= ~kFlapRunHit;
            a->model.blend_color = 0xFFFFFF5Fu;
        } else {
            Yaw(a) = 0x3FFF;
            // Takes 47 from the low byte and lets it wrap, for instance 0 to 209, which makes the
            // stunned flyer flicker. The mask keeps the borrow out of the colour.
            a->model.blend_color = 0xFFFFFF00u | ((a->model.blend_color - 47) & 0xFF);
            FlapRun_SpawnDizzyStar();
        }
    } else {
        const float h = YawDegrees(a);
        // Picks the equivalent angle that is the shorter way round: from 350, right is 450 and not
        // 90, so the step is 15 degrees to 365 instead of a swing back.
        const float right = h > 280 ? 450.0f : 90.0f, left = h < 100 ? -90.0f : 270.0f;
        float goal;
        if ((bits & 0x100) != 0) {
            goal = right;
            r.turn_side = 0;
        } else if ((bits & 0x200) != 0) {
            goal = left;
            r.turn_side = 1;
        } else if (std::fabs(a->velocity[0]) < 1) {
            goal = right;
            r.turn_side = 0;
        } else {
            // When drifting without input the flyer keeps its last side; when almost still it
            // turns to the right.
            goal = r.turn_side == 0 ? right : left;
        }
        Yaw(a) = int16_t(uint16_t(Round((h + (goal - h) * 0.15f) * kToAngle)));
        SetAlpha(a, uint32_t(std::max(int32_t(Alpha(a)) - 7, 0)));
        const float speed = std::sqrt(a->velocity[0] * a->velocity[0] + a->velocity[1] * a->velocity[1] +
                                      a->velocity[2] * a->velocity[2]);
        // About 14.85, or 0.7 of the diagonal speed with both axes at 15. The flag decides who
        // gets knocked in FlapRun_BumpPlayers.
        if (speed > 0.7f * std::sqrt(450.0f)) {
            a->flags |= kFlapRunFast;
            a->model.blend_color = kGlow[PlayerIndex(a) & 3];
        } else {
            a->flags &= ~kFlapRunFast;
            if (Alpha(a) >= 65) {
                SetAlpha(a, Alpha(a) - 64u);
            }
        }
    }
    Vec3f& p = Pos(a);
    p.x += a->velocity[0];
    p.y += a->velocity[1];
    p.z += a->velocity[2];
    // Each pair is met twice a frame, once from either side; the first meeting already moves the
    // two apart.
    for (const FlapRunPlayer& other : g.players) {
        if (other.actor != a) {
            FlapRun_BumpPlayers(a, other.actor);
        }
    }
    // Clamped after the bumps because they add speed. What a bump gives the other flyer is clamped
    // in that flyer's own update.
    a->velocity[0] = Clamp(a->velocity[0], -15, 15);
    a->velocity[1] = Clamp(a->velocity[1], -15, 15);
    FlapRun_ApplyLimits(a, Floor(), true);
    FlapRun_AnimatePlayer();
    // Stored last, since FlapRun_ComputerInput has to see the bits of the previous frame.
    r.last_bits = bits;
}

uint16_t FlapRun_HumanInput() {
    MgActor* a = gMgCurrentActor;
    const InputPad* pad = &Input_ReadPad(PlayerIndex(a) & 3);
    enh_pause_analog_to_digital(3);
    float x;
    // Digital directions count as a full stick and take precedence over it; left and right
    // together cancel to 0.
    if ((pad->held & 0x0300) != 0) {
        x = 64.0f * float((pad->held & 0x0100) != 0) - 64.0f * float((pad->held & 0x0200) != 0);
    } else {
        x = Clamp(pad->x, -64, 64);
    }
    a->velocity[0] += T().spd_x.value * x;
    bool flap;
    // Type 0 flaps once per press, type 1 on every frame the button is held, and other types on
    // every frame without it.
    switch (T().flap_type.value) {
    case 0: flap = (pad->pressed & 0x8000) != 0; break;
    case 1: flap = (pad->held & 0x8000) != 0; break;
    default: flap = true; break;
    }
    uint16_t bits = 0;
    if (flap) {
        a->velocity[1] += T().flap.value;
        bits |= 0x8000;
    }
    if (x > 0) {
        bits |= 0x100;
    } else if (x < 0) {
        bits |= 0x200;
    }
    return bits;
}

void FlapRun_BumpPlayers(MgActor* a, MgActor* b) {
    if (!Live(a) || !Live(b) || a == b) {
        return;
    }
    const float s = FlapRun_Scale();
    // The sum of the two radii, so a flyer that has grown is met from further away. Two of normal
    // size at a scale of 0.04 give 2 * 24.5 = 49.
    const float D = (a->model.scale.x / s + b->model.scale.x / s) * (700 * s * 1.75f * 0.5f);
    float d[3] = {Pos(a).x - Pos(b).x, Pos(a).y - Pos(b).y, Pos(a).z - Pos(b).z};
    const float g = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!(g < D)) {
        return;
    }
    // Flyers at the very same point are parted along x, which avoids a division by zero.
    float n[3] = {1, 0, 0};
    if (g != 0) {
        n[0] = d[0] / g;
        n[1] = d[1] / g;
        n[2] = d[2] / g;
    }
    float rel = 0;
    for (int k = 0; k < 3; k++) {
        // n points from b to a, so flyers closing in give a negative value.
        rel += (a->velocity[k] - b->velocity[k]) * n[k];
    }
    float wa = 0.6f, wb = 0.6f;
    if (G().state == kMgPlay) {
        const bool fa = (a->flags & kFlapRunFast) != 0, fb = (b->flags & kFlapRunFast) != 0;
        // A fast flyer knocks a slower one and is thrown back less itself. Two alike push each
        // other equally, and outside play nobody is knocked.
        if (fa && !fb) {
            Knock(b);
            wa = 0.5f;
            wb = 0.8f;
        } else if (fb && !fa) {
            Knock(a);
            wa = 0.8f;
            wb = 0.5f;
        } else {
            wa = wb = 0.8f;
        }
    }
    const float o = D - g;
    // Indexes y and z from x, which relies on the three floats lying next to each other.
    float* pa = &Pos(a).x;
    float* pb = &Pos(b).x;
    for (int k = 0; k < 3; k++) {
        pa[k] += n[k] * o * 0.5f;
        pb[k] -= n[k] * o * 0.5f;
    }
    // Only b is limited here, since its own update may already have run this frame; the callers
    // limit a after their loop.
    FlapRun_ApplyLimits(b, Floor(), true);
    // With a bounce of 0.5 and rel = -4, j is -6, so at a weight of 0.8 flyer a gains 4.8 along n
    // and b gains 4.8 the other way.
    const float j = (T().player_bnd.value + 1) * rel;
    for (int k = 0; k < 3; k++) {
        a->velocity[k] -= wa * j * n[k];
        b->velocity[k] += wb * j * n[k];
    }
}

void FlapRun_AnimatePlayer() {
    MgActor* a = gMgCurrentActor;
    ModelObject* m = &a->model;
    Anim_SetSpeed(m, 0x10000);
    // The order is the priority: knocked, flapping, stunned, then plain flight.
    if ((a->flags & kFlapRunKnocked) != 0) {
        Obj3D_SetAnimation(m, 4);
        if (Anim_IsFinished(m)) {
            a->flags &= ~kFlapRunKnocked;
            Obj3D_SetAnimation(m, 1);
        }
    } else if ((a->flags & kFlapRunFlap) != 0) {
        if (a->frames >= 9) {
            a->flags &= ~(kFlapRunFlap | kFlapRunKnocked);
        }
        WingBeat(a);
        const float vy = a->velocity[1];
        // Wings beat faster the faster the climb: a speed of 7.5 doubles the rate and 15 triples
        // it; level or falling flight uses the normal rate.
        Anim_SetSpeed(m, vy > 0 ? int32_t(((vy / 15) * 2 + 1) * 65535) : 0xFFFF);
    } else if ((a->flags & kFlapRunHit) != 0) {
        Obj3D_SetAnimation(m, 5);
    } else {
        Obj3D_SetAnimation(m, 2);
        WingBeat(a);
    }
}

void FlapRun_SpawnDizzyStar() {
    MgActor* a = gMgCurrentActor;
    // Both numbers are drawn before the frame test, so every call uses up the same amount of the
    // random sequence whether or not a star appears.
    const uint32_t da = Rand_Next();
    const float ub = Unit();
    if (a->frames % 3 != 0) {
        return;
    }
    const uint16_t t = uint16_t(da & 0xFFFF);
    // The same random factor sets distance and sprite size, so stars further out are larger.
    const float rho = FlapRun_Size() * (2 * ub + 0.5f);
    MgFlipbook_Spawn(&G().flipbooks, 1, &a->model, Math_Cos(t) * rho, Math_Sin(t) * rho, 100,
                     int32_t(uint16_t(t - 0x3FFF)), (2 * ub + 0.5f) * 0.3f, 8);
}

// ---- Start and finish flights ----

void FlapRun_SpawnIntroFlyers() {
    FlapRunGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&g.intro_flyers, FlapRun_IntroFlyerCallback);
        if (a == nullptr) {
            continue;
        }
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, g.flyer_models[i]);
        Obj3D_SetAnimation(&a->model, 2);
        Anim_SetFrame(&a->model, int32_t(Rand_Next() % 10));
        MgHud_PlacePlayerIcon(&Pos(a), i);
        SetScale(a, 0.025f);
        const uint32_t w = Rand_Next() % 257;
        // The frame count starts at a random phase so the four do not sway together;
        // FlapRun_IntroFlyerCallback continues from it.
        a->frames = int32_t(w);
        a->velocity[0] = Math_Sin(uint16_t(255 * w));
        a->velocity[2] = 1;
        Yaw(a) = int16_t(Math_Atan2(a->velocity[2], a->velocity[0]));
        a->data = &g.players[i];
        FlyAwayPoint(g.players[i]);
    }
}

void FlapRun_IntroFlyerCallback() {
    MgActor* a = gMgCurrentActor;
    if (G().state == kMgPage) {
        // On the page the velocity serves only to turn the flyer; its position does not change.
        // One sway takes about 257 frames.
        a->velocity[0] = Math_Sin(uint16_t(255 * a->frames));
        Yaw(a) = int16_t(Math_Atan2(a->velocity[2], a->velocity[0]));
    } else if (G().state == kMgToPlay) {
        FlapRun_FlyAwayIntroFlyer();
    }
}

void FlapRun_FlyAwayIntroFlyer() {
    MgActor* a = gMgCurrentActor;
    FlapRunPlayer& r = *static_cast<FlapRunPlayer*>(a->data);
    Vec3f& p = Pos(a);
    float nx = r.target[0] - p.x, nz = r.target[2] - p.z;
    const float len = Length2(nx, nz);
    if (len != 0) {
        nx /= len;
        nz /= len;
    }
    a->velocity[0] += nx;
    // Climbs quickly and sinks slowly, as there is no gravity term in this flight.
    a->velocity[1] += r.target[1] > p.y ? 4.0f : -1.0f;
    a->velocity[2] += 6 * nz;
    Yaw(a) = int16_t(Math_Atan2(a->velocity[2], a->velocity[0]));
    p.x += a->velocity[0];
    p.y += a->velocity[1];
    p.z += a->velocity[2];
    const float L10 = 10 * FlapRun_Size();
    // Within ten sizes on all three axes a new point is drawn, so the flyer keeps flying rather
    // than circling its target.
    if (std::fabs(r.target[0] - p.x) < L10 && std::fabs(r.target[1] - p.y) < L10 &&
        std::fabs(r.target[2] - p.z) < L10) {
        FlyAwayPoint(r);
    }
    if (a->model.anim.position <= 0xFFFF) {
        const uint8_t place[2] = {0, 0};
        // The subtraction gives the player number, which requires data to point into the players
        // array.
        Sound_PlayVariantAt(kSoundRequestFlapRunWingBeat, int32_t(&r - G().players), place);
    }
}

void FlapRun_UpdatePlayerCountdown() {
    MgActor* a = gMgCurrentActor;
    if ((a->flags & kFlapRunAtStart) != 0) {
        return;
    }
    FlapRunPlayer& r = RecordOf(a);
    if (FlapRun_FlyToStart(&r)) {
        ArriveAtStart(a, r);
    }
}

// Finishes the approach for flyers still on their way. They stop where they are: only depth,
// motion and target change, not x, y or yaw.
void FlapRun_PlacePlayersAtStart() {
    for (FlapRunPlayer& r : G().players) {
        if (Live(r.actor) && (r.actor->flags & kFlapRunAtStart) == 0) {
            ArriveAtStart(r.actor, r);
        }
    }
}

// Returns true once the flyer is near its target and has turned to face 90 degrees; until then it
// has to be called every frame.
bool FlapRun_FlyToStart(FlapRunPlayer* r) {
    MgActor* a = r->actor;
    Vec3f& p = Pos(a);
    const float L = FlapRun_Size();
    const float flap = T().flap.value, m = 64 * T().spd_x.value;
    // Depth is judged by its speed, which shrinks with the distance left. With a size of 28 the
    // limit is 7, reached about 144 units away; the rest is then skipped by setting z to 0.
    const bool near = std::fabs(r->target[0] - p.x) < L && std::fabs(r->target[1] - p.y) < L &&
                      std::fabs(a->velocity[2]) < 0.25f * L;
    if (!near) {
        Yaw(a) = int16_t(Math_Atan2(a->velocity[2], a->velocity[0]));
    }
    float vx = a->velocity[0] + Clamp(r->target[0] - p.x, -m, m);
    if (r->target[1] > p.y && a->velocity[1] < flap) {
        a->velocity[1] += flap;
    }
    if (std::fabs(vx) > 15) {
        vx = vx > 0 ? 15.0f : -15.0f;
    }
    float vy = a->velocity[1];
    if (vy > 15) {
        vy -= flap;
    } else if (vy < -15) {
        vy += flap;
    }
    vy += T().gravity.value;
    vx = Clamp(vx, -15, 15);
    vy = Clamp(vy, -15, 15);
    p.x += vx;
    p.y += vy;
    a->velocity[0] = 0.97f * vx;
    a->velocity[1] = 0.97f * vy;
    bool arrived = false;
    if (near) {
        p.z = 0;
        a->velocity[2] = 0;
        const float h = float(Yaw(a)) * kDegrees;
        // The turn covers a fixed share of the remaining angle and would creep at the end, so the
        // last 5 degrees are snapped.
        if (std::fabs(h - 90) < 5) {
            Yaw(a) = 0x3FFF;
            arrived = true;
        } else {
            const float goal = h > 280 || h < 0 ? 450.0f : 90.0f;
            Yaw(a) = int16_t(uint16_t(Round((h + (goal - h) * 0.075f) * kToAngle)));
        }
    } else {
        const float t = (r->target[2] - p.z) * 0.05f;
        // Covers a twentieth of the remaining depth per frame: from 1200 the first step is 60, the
        // next 57.
        p.z += t;
        a->velocity[2] = 0.97f * t;
    }
    FlapRun_AnimatePlayer();
    return arrived;
}

void FlapRun_UpdatePlayerEnd() {
    FlapRunGame& g = G();
    MgActor* a = gMgCurrentActor;
    FlapRunPlayer& r = RecordOf(a);
    const float L = FlapRun_Size(), s = FlapRun_Scale(), gravity = T().gravity.value;
    Vec3f& p = Pos(a);
    SetAlpha(a, 0);
    const float vx = Clamp(a->velocity[0], -15, 15), vy = Clamp(a->velocity[1] + gravity, -15, 15);
    p.x += vx;
    p.y += vy;
    p.z += a->velocity[2];
    a->velocity[0] = 0.97f * vx;
    a->velocity[1] = 0.97f * vy;
    a->velocity[2] *= 0.97f;
    const int32_t k = PlayerIndex(a) & 3;
    // Without a tag record for this player the pointer is null, and the steps below skip the tag.
    MgPlayerTag* tag = k < g.tags.actors.capacity && g.tags.records != nullptr ? &g.tags.records[k] : nullptr;
    if ((a->flags & kFlapRunCelebrate) != 0) {
        if (tag != nullptr) {
            tag->offset[1] += 0.015f * L;
        }
        // Adds between 1.6 and 4.8 to the left, on the first frames and whenever the flyer moves
        // right, so the hop drifts left.
        if (a->velocity[0] > 0 || a->frames <= 2) {
            a->velocity[0] += (0.05f * Unit() + 0.025f) * -64;
        }
        if (p.y < kStart[2][1]) {
            a->velocity[1] += 9 * Unit();
        } else {
            a->velocity[1] = std::max(a->velocity[1], -gravity);
        }
        p.x += L * (2 * Unit() - 1) * 0.1f;
        p.y += L * (2 * Unit() - 1) * 0.1f;
        a->velocity[0] = Clamp(a->velocity[0], -15, 15);
        a->velocity[1] = Clamp(a->velocity[1], -15, 15);
        // Grows by a tenth of the normal scale per frame, 1.1, 1.2, then 1.3, where it stops. The
        // tag is raised along with it to stay above the flyer.
        if (a->model.scale.x < 1.25f * s) {
            SetScale(a, a->model.scale.x + 0.1f * s);
            if (tag != nullptr) {
                tag->offset[0] = 0;
                tag->offset[1] = L * (a->model.scale.x / s) * 1.9f;
                tag->offset[2] = 0;
            }
        }
        const bool winner = (a->flags & kFlapRunWinner) != 0;
        // Winners hop for 30 frames and others for 15. Clearing the flag sends the flyer to the
        // winners' flight or the fall on its next update.
        if (a->frames > (winner ? 30 : 15)) {
            a->flags &= ~kFlapRunCelebrate;
            if (winner) {
                Obj3D_SetAnimation(&a->model, 6);
                Anim_SetFrame(&a->model, int32_t(Rand_Next() % 26));
            }
        }
        Yaw(a) = 0x3FFF;
    } else if ((a->flags & (kFlapRunWinner | kFlapRunLoser)) == kFlapRunWinner) {
        const float dx = r.target[0] - p.x, dy = r.target[1] - p.y;
        if (std::fabs(dx) < 4 * L && std::fabs(dy) < 4 * L) {
            r.target[0] = Unit() * kFlapRunWidth + kFlapRunLeftX;
            r.target[1] = Unit() * 122.50637f - 63.664726f;
            r.target[2] = 0;
        }
        const float m = 64 * T().spd_x.value;
        a->velocity[0] += Clamp(0.025f * dx, -m, m);
        // Gravity is taken off here because the next frame adds it at the top of this method, so a
        // winner hovers instead of sinking.
        a->velocity[1] += Clamp(0.025f * dy, -9, 9) - gravity;
    } else {
        if (tag != nullptr) {
            g.tags.actors.slots[k].flags |= kMgTagHidden;
        }
        Anim_SetSpeed(&a->model, 0x10000);
        // Together with the gravity added above, a loser falls at three times the normal rate.
        a->velocity[1] += 2 * gravity;
        // Once landed, the flyer is held down at the floor, even after a bump, and slides to a
        // halt. The landing branch below runs first, on the frame the floor is crossed.
        if ((a->flags & kFlapRunLanded) != 0) {
            if (p.y > kFlapRunFloor) {
                p.y = kFlapRunFloor;
            }
            a->velocity[0] *= 0.7f;
        } else if (p.y < kFlapRunFloor) {
            p.y = kFlapRunFloor;
            a->flags |= kFlapRunLanded;
            Yaw(a) = int16_t(uint16_t(Rand_Next()));
            if (Obj3D_SetAnimation(&a->model, 9) != 0) {
                Anim_SetLoopStart(&a->model, 49);  // it lies there after its fall
            }
        } else {
            Obj3D_SetAnimation(&a->model, 8);
            // After its first run the fall repeats from frame 14, so the opening part plays once.
            if (Anim_IsFinished(&a->model)) {
                Anim_SetFrame(&a->model, 14);
            }
        }
        bool landed = false;
        // Any landed flyer counts, including this one, so the result can appear on the very frame
        // of the first landing.
        for (const FlapRunPlayer& k : g.players) {
            landed = landed || (Live(k.actor) && (k.actor->flags & kFlapRunLanded) != 0);
        }
        if (g.banner_shown == 0 && landed) {
            if (g.context->kind == 4) {
                MgDemo_Stop(&g.demo);
            } else {
                // Set before the call so that the banner is shown once, although every falling
                // flyer comes through here.
                g.banner_shown = 1;
                int32_t w[4] = {};
                for (int32_t k = 0; k < 4; k++) {
                    // Holds the flag bit itself, so a winner is nonzero and not necessarily 1.
                    w[k] = Live(g.players[k].actor) ? int32_t(g.players[k].actor->flags & kFlapRunWinner) : 0;
                }
                MgResult_Show(&g.banner, g.context, 0, w[0], w[1], w[2], w[3]);
            }
        }
    }
    for (const FlapRunPlayer& other : g.players) {
        if (other.actor != a) {
            FlapRun_BumpPlayers(a, other.actor);
        }
    }
    // Only winners and celebrating flyers are kept between the sides here.
    FlapRun_ApplyLimits(a, kFlapRunFloor, (a->flags & (kFlapRunWinner | kFlapRunCelebrate)) != 0);
}
