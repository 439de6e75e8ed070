// The players: the host-layout guards, the tuning block and its rows, the nine player states,
// steering permission, the dash, stun and recharge timers, collisions, falls, knockouts and the
// end of play.
//
// The two host-layout guards (a pointer outside the player array, a console node offset without a
// host field: one "[fragment47] ..." line and an abort), the tuning defaults and the 47 rows the
// table places (read-only: their labels and bounds have no place), the player states, dash, stun,
// falls, knockouts (past the victims list's eight they are counted, not recorded), the end check
// and the winners' arc.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fragments/minigame_library/mg_tune.h"
#include "fragments/spinning_top/spinning_top.h"
#include "data/minigame.h"
#include "kernel/game_math.h"
#include "sound/game_sound.h"

// Static storage leaves these fields without the game's numbers until SpinTop_SetTuningDefaults
// runs. Code in this file reads them through T(), so a changed row takes effect at the next read.
SpinTopTuning gSpinTopTuning;
// Runs parallel to gSpinTop.players: entry i holds the control, animation, model object and game
// pointer of player i. SpinTop_SideOf is the way from one to the other.
SpinTopSide gSpinTopSides[4];

const MgAnimEntry kSpinTopAnimTable[13] = {
    {-1, 1, 1.0f}, {-1, 1, 1.0f}, {-1, 0, 1.0f}, {0, 1, 0.3f}, {0, 0, 0.2f}, {0, 1, 0.3f}, {-1, 0, 1.0f},
    {1, 1, 1.0f},  {-1, 0, 1.0f}, {2, 1, 1.0f},  {-1, 0, 1.0f}, {3, 1, 1.0f}, {4, 1, 1.0f},
};
// -2 ends a list, -k - 3 continues at entry k.
const int16_t kSpinTopIdleA[] = {5, 5, 5, 4, -3};
// The closing -4 means k = 1, so the first 4 plays once and the loop is then 4, 4, 5.
// kSpinTopIdleA closes with -3, k = 0, and repeats from its start.
const int16_t kSpinTopIdleB[] = {4, 4, 4, 5, -4};
const int16_t kSpinTopRespawnSeq[] = {6, -2};
// -6 gives k = 3: the lead-in 2, 2, 8 plays once and only the 9s repeat.
const int16_t kSpinTopWinnerSeq[] = {2, 2, 8, 9, 9, 9, -6};
const int16_t kSpinTopLandingSeq[] = {8, 3, -4};
const int16_t kSpinTopLostSeq[] = {11, 12, 12, 12, 12, 12, -4};

namespace {

const SpinTopTuning& T() {
    return gSpinTopTuning;
}

SpinTopGame* GameOf(const SpinTopPlayer* p) {
    return SpinTop_SideOf(p)->game;
}

// Without a game the step is 0, so timers stand still and StepSpin asks for no movement.
double Dt(const SpinTopPlayer* p) {
    const SpinTopGame* g = GameOf(p);
    return g != nullptr ? g->dt : 0.0;
}

double Wrap(double a) {
    return fragment48(a);
}

// The step is time times rate: with the default rate 80 and a dt of 1/60 s, spin may change by
// about 1.33 per update.
void StepSpin(SpinTopPlayer* p, double target, double rate) {
    p->spin = MathD_StepToward(p->spin, target, Dt(p) * rate);
}

// The time since a collision runs down to 0 and stays there: the trail's alpha is its share of
// the stun time, never below clear.
void RunDownHitTime(SpinTopPlayer* p, double dt) {
    if (p->hit_time > 0.0) {
        p->hit_time = std::fmax(p->hit_time - dt, 0.0);
    }
}

// Angles here run from +z towards +x, as in SpinTop_PlaceOnRing. Negating both coordinates turns
// the bearing of the top into the bearing back to the origin.
void FaceCentre(SpinTopPlayer* p) {
    p->heading = MathD_Atan2(-p->body.pos.x, -p->body.pos.z);
}

// Offset 29 is the object's one-byte fade field, which is why the pointer is cast to uint8_t and
// not to a wider type.
void SetAlpha(SpinTopPlayer* p, uint8_t alpha) {
    *static_cast<uint8_t*>(SpinTop_NodeField(&SpinTop_SideOf(p)->creature, 29)) = alpha;
}

MgAnim* Anim(SpinTopPlayer* p) {
    return &SpinTop_SideOf(p)->anim;
}

void IdleSequence(SpinTopPlayer* p) {
    MgAnim* a = Anim(p);
    MgAnim_PlaySequence(a, Rand_GetUnitFloat() > 0.5f ? kSpinTopIdleB : kSpinTopIdleA, 1);
    // The two draws stand in separate statements because C++ does not fix the order in which call
    // arguments are evaluated. Folding them into the call could swap the values.
    const float f = Rand_GetUnitFloat();
    const float g = Rand_GetUnitFloat();
    MgAnim_PlaySequenceAt(a, f, g);
}

// Does not write p->state: the caller must have gone through Enter first. The sound is placed
// before the top moves, so it comes from where the top was.
void SpinTop_Respawn(SpinTopPlayer* p) {
    p->active = 0;
    p->solid = 0;
    SpinTop_PlacePlayerSound(p);
    Sound_PlayVariantAt(kSoundRequestRespawnOrItemDrop, p->index, p->placement);
    MgAnim* a = Anim(p);
    MgAnim_PlaySequence(a, kSpinTopRespawnSeq, 1);
    // SpinTop_UpdatePlayer reads this flag to tell whether the respawn animation is still running,
    // so a value left from an earlier animation must not survive.
    a->ended = 0;
    SpinTop_SideOf(p)->anim_number = kSpinTopRespawnSeq[0];
    p->timer = T().respawn_time;
    // The bearing has to be taken before SpinTop_PlaceOnRing overwrites the position. A top at x =
    // 300, z = 300 gets pi/4 and comes back on the ring at that same bearing.
    p->ring_angle = MathD_Atan2(p->body.pos.x, p->body.pos.z);
    SpinTop_PlaceOnRing(p);
}

// Expects the state to be kSpinTopFallen already, set by Enter. It may itself move the player on
// to kSpinTopLost, so callers must not write the state after it returns.
void SpinTop_FallOut(SpinTopPlayer* p) {
    p->active = 1;
    p->solid = 0;
    p->falls += 1;
    SpinTop_PlacePlayerSound(p);
    Sound_PlayVariantAt(kSoundRequestSpinTopFallOut, p->index, p->placement);
    p->ring_angle = MathD_Atan2(-p->body.pos.x, -p->body.pos.z);
    p->body.pos.y += T().ground_margin;
    // A positive knock_time means a collision happened within the last knock_time seconds (1.0 by
    // default). Only then is the fall credited to the last top touched, and only if that top is
    // itself still in play.
    if (p->knock_time > 0.0) {
        SpinTopGame* g = GameOf(p);
        const int32_t j = p->last_contact;
        if (g != nullptr && j >= 0 && j < 4 && g->players[j].state == kSpinTopInPlay) {
            SpinTopPlayer& hitter = g->players[j];
            // The victims list holds eight: later knockouts are counted, not recorded.
            if (hitter.knockouts >= 0 && hitter.knockouts < 8) {
                hitter.victims[hitter.knockouts] = int8_t(p->index);
            }
            hitter.knockouts += 1;
            Sound_PlayForSide(kSoundRequestPointScored, j);
        }
        // Clearing the window makes one collision worth at most one knockout, and it is cleared
        // even when nobody qualified for the point.
        p->knock_time = -1.0;
    }
    // A limit of 0 means no limit. This fall is already counted: with a limit of 3, the third fall
    // takes the player out.
    if (T().fall_limit != 0 && p->falls >= T().fall_limit) {
        SpinTop_SetPlayerState(p, kSpinTopLost);
    }
}

// The part shared by all state changes, to be run before the setup of the new state. That setup
// may override it: drop-in sets alpha 100 after the 255 written here. Clearing dash means no dash
// survives a change of state.
void Enter(SpinTopPlayer* p, int32_t s) {
    p->state = s;
    SetAlpha(p, 255);
    p->dash = 0.0;
}

// A timer of 0 matters here: in play a positive timer means stunned, which would block steering
// and dashing.
void EnterPlay(SpinTopPlayer* p) {
    p->active = 1;
    p->solid = 1;
    SpinTop_PlayAnim(p, 0, 0);
    p->timer = 0.0;
    p->dash = 0.0;
}

void SpinSound(SpinTopPlayer* p) {
    float pitch;
    const bool dashing = p->dash > 0.0;
    if (p->state == kSpinTopInPlay) {
        // Pitch in play tells the player about the dash: 1.75 while dashing, 1.0 while recharging,
        // 1.25 when ready. A stunned top keeps 1.25 even if it is still recharging.
        pitch = dashing ? 1.75f : (p->recharge > 0.0 && p->timer <= 0.0) ? 1.0f : 1.25f;
    } else {
        pitch = p->recharge > 0.0 ? 1.0f : 1.25f;
    }
    if (p->state != 1 && p->state != 2 && p->state != 3 && p->state != 6) {
        return;
    }
    SpinTop_PlacePlayerSound(p);
    Sound_PlayPitchedAt(p->state == kSpinTopInPlay && dashing ? kSoundRequestSpinTopDashHum : kSoundRequestSpinTopHum,
                        p->index, p->placement, pitch);
}

// A dashing top is immune, so when both dash neither is stunned. Otherwise the length depends on
// the other top: 1.2 s by default if it was dashing, 0.5 s if not.
void Stun(SpinTopPlayer* p, const SpinTopPlayer* other) {
    if (SpinTop_IsDashing(p)) {
        return;
    }
    SpinTop_PlayAnim(p, 7, 1);
    if (SpinTop_IsDashing(other)) {
        p->timer = T().stun_dash;
        p->hit_by_dash = 1;
    } else {
        p->timer = T().stun;
        p->hit_by_dash = 0;
    }
}

bool PlayKindDemo(const SpinTopGame* g) {
    (void)g;
    return gSpinTopContext != nullptr && gSpinTopContext->kind == kMgKindDemo;
}

}  // namespace

// ---- Host layout guards ----

SpinTopSide* SpinTop_SideOf(const void* p) {
    // The subtraction is unsigned, so an address below the array wraps to a huge value and the
    // single comparison that follows rejects both sides.
    const uint64_t d = uint64_t(reinterpret_cast<uintptr_t>(p)) - uint64_t(reinterpret_cast<uintptr_t>(gSpinTop.players));
    if (d < uint64_t(sizeof(gSpinTop.players))) {
        // Integer division drops the remainder, so a pointer to a member inside a player works as
        // well as one to its start: anywhere within the second player gives side 1.
        return &gSpinTopSides[d / sizeof(SpinTopPlayer)];
    }
    std::fprintf(stderr, "[fragment47] F47P of %p outside the player array (base %p)\n", p,
                 static_cast<const void*>(gSpinTop.players));
    std::fflush(stderr);
    std::abort();
}

// Translates a byte offset in the console's model node into the address of the matching host
// field. The result is untyped: the caller must cast it to that field's own type, since widths
// differ from case to case.
void* SpinTop_NodeField(ModelObject* o, uint32_t offset) {
    uint8_t* node = reinterpret_cast<uint8_t*>(&o->node);
    switch (offset) {
    case 0: return &o->node.kind;
    case 1: return &o->node.flags;
    case 2: return &o->node.option;
    case 3: return &o->node.layer;
    case 20: return &o->node.callback_value;
    case 24: return &o->scene_id;
    case 26: return &o->model;
    case 28: return &o->env_mode;
    case 29: return &o->fade;
    case 30: return &o->rotation.x;
    case 32: return &o->rotation.y;
    case 34: return &o->rotation.z;
    case 36: return &o->position.x;
    case 40: return &o->position.y;
    case 44: return &o->position.z;
    case 48: return &o->scale.x;
    case 52: return &o->scale.y;
    case 56: return &o->scale.z;
    case 60: return &o->tint;
    case 166: return &o->pattern;
    case 167: return &o->attach_count;
    default: break;
    }
    (void)node;
    if (offset >= 96 && offset < 160 && offset % 4 == 0) {
        // Sixteen bytes to a row and four to an element: offset 116 is 20 bytes in, giving row 1,
        // column 1.
        return &o->matrix[(offset - 96) / 16][((offset - 96) / 4) % 4];
    }
    if (offset >= 160 && offset <= 163) {
        // The host word keeps red in its most significant byte.
        uint8_t* word = reinterpret_cast<uint8_t*>(&o->blend_color);
        const uint32_t probe = 1;
        const bool little = *reinterpret_cast<const uint8_t*>(&probe) == 1;
        // Offset 160 is red. On a little-endian host the most significant byte is the last one, so
        // 160 maps to byte 3 and 163 to byte 0; a big-endian host uses the distance unchanged.
        return word + (little ? 3 - (offset - 160) : offset - 160);
    }
    std::fprintf(stderr, "[fragment47] model node offset 0x%X has no host field\n", offset);
    std::fflush(stderr);
    std::abort();
}

// ---- Tuning ----

void SpinTop_SetTuningDefaults() {
    SpinTopTuning& t = gSpinTopTuning;
    // Resets the whole block first, so fields that get no number below, such as the slide_
    // friction and restitution values, also return to their initial value instead of keeping an
    // edited one.
    t = {};
    t.substeps = 6;
    t.time_scale = 1.0;
    t.mass = 100;
    t.tag_offset = 500;
    t.min_push = 600000;
    t.steer_force = 16000;
    t.max_force = 260000000;
    t.drop_time = 1.4;
    t.spin_rate = 27;
    t.height_factor = 2.0;
    t.base_factor = 0.0;
    t.speed_cap = 3400;
    t.speed_cap_stunned = 10000;
    t.gravity = 20000;
    t.spin_min = 0.5;
    t.menu_value = 0.2;
    t.spin_dash = 67;
    t.spin_stun = 0.0;
    t.ring_add = 160;
    t.respawn_speed = 800;
    t.respawn_rise = 4000;
    t.dash_time = 0.4;
    t.recharge_time = 1.5;
    t.start_recharge = 0.0;
    t.dash_mass = 5.0;
    t.stun_mass = 0.25;
    t.stun_dash = 1.2;
    t.stun = 0.5;
    t.radius_default = 135;
    t.bowl_angle = 85;
    t.centre_angle = 10;
    t.centre_rim = 90;
    t.restitution_top = 3.0;
    t.centre_friction = 0.04;
    t.bowl_friction = 0.1;
    t.centre_restitution = 0.2;
    t.bowl_restitution = 0.5;
    t.drop_clearance = 50;
    t.restitution_one_dash = 5.0;
    t.restitution_both_dash = 0.0;
    t.cam_fov = 30;
    t.cam_pitch = 40;
    t.cam_height = -300;
    t.cam_distance = 6500;
    t.tilt = -0.3;
    t.tilt_blend = 0.5;
    t.coefficient_max = 5.0;
    t.land_wait = 1.4;
    t.ground_margin = 10;
    t.respawn_time = 0.35;
    t.spin_accel = 80;
    t.knock_time = 1.0;
    t.fall_limit = 0;
    t.time_limit = 60;
    t.ko_target = 5;
    t.players = 4;
    t.centre_dome = 0;
    t.ground_restitution[0] = 0.1;
    t.ground_restitution[1] = 0.8;
    t.ground_friction[0] = 0.2;
    t.ground_friction[1] = 0.42;
    t.top_friction = 0.0;
    t.hit_sound = 700000;
    t.hit_sound_hard = 2000000;
    t.hit_sound_dash = 8000000;
    t.sparks_on = 1;
    t.ring_dash = 6.0;
    t.ring_start = 6.0;
    t.ring_min = 1.5;
    t.ring_end = 5.5;
    t.spark_time = 8.0 / 15.0;
    t.ring_turn = 0.4;
}

namespace {

// The rows' labels and the fragment's own bounds are cartridge data without a console address:
// the rows carry no label and equal (zero) limits, so they show and never change their values.
// The four friction rows go up to the tuning's own coefficient maximum (5.0).
const double kNoBoundD = 0.0;
const int32_t kNoBoundI = 0;

// The row number is passed twice, as the item's index and as its screen row, so the two always
// agree. The field goes in by reference because the table needs the address of the live tuning
// value, not of a copy.
void RowD(int32_t page, int32_t row, int32_t column, int32_t digits, int32_t decimals, double& value,
          const double* max = &kNoBoundD) {
    MgTune_AddItem(page, 0, row, nullptr, column, row, kMgTuneF64, digits, decimals, &value, &kNoBoundD, max);
}

void RowI(int32_t page, int32_t row, int32_t column, int32_t& value) {
    MgTune_AddItem(page, 0, row, nullptr, column, row, kMgTuneS32, 16, 0, &value, &kNoBoundI, &kNoBoundI);
}

}  // namespace

// Restores the defaults before adding rows, so a tuning value set earlier is lost. Row numbers are
// explicit and leave gaps on purpose-made blank lines: row 14 on page 1, rows 4 and 13 on page 2.
void SpinTop_AddTuningRows() {
    SpinTop_SetTuningDefaults();
    SpinTopTuning& t = gSpinTopTuning;
    RowD(0, 0, 28, 16, 0, t.min_push);
    RowD(0, 1, 28, 16, 0, t.max_force);
    RowD(0, 2, 28, 13, 3, t.restitution_top);
    RowD(0, 3, 28, 13, 3, t.restitution_one_dash);
    RowD(0, 4, 28, 13, 3, t.restitution_both_dash);
    RowD(0, 5, 28, 13, 3, t.restitution_both_dash);
    RowD(0, 6, 28, 16, 0, t.speed_cap);
    RowD(0, 7, 28, 16, 0, t.speed_cap_stunned);
    RowD(0, 8, 28, 16, 0, t.gravity);
    RowD(0, 9, 28, 13, 3, t.dash_time);
    RowD(0, 10, 28, 13, 3, t.recharge_time);
    RowD(0, 11, 28, 16, 1, t.dash_mass);
    RowD(0, 12, 28, 13, 3, t.stun_mass);
    RowD(1, 0, 28, 13, 3, t.start_recharge);
    RowD(1, 1, 28, 13, 3, t.stun_dash);
    RowD(1, 2, 28, 13, 3, t.stun);
    RowD(1, 3, 28, 3, 5, t.ring_dash);
    RowD(1, 4, 28, 3, 5, t.ring_start);
    RowD(1, 5, 28, 3, 5, t.ring_min);
    RowD(1, 6, 28, 3, 5, t.ring_end);
    RowI(1, 7, 28, t.sparks_on);
    RowD(1, 8, 28, 3, 5, t.spark_time);
    RowD(1, 9, 28, 3, 5, t.ring_turn);
    RowD(1, 10, 28, 16, 0, t.ring_add);
    RowD(1, 11, 28, 16, 0, t.respawn_speed);
    RowD(1, 12, 28, 16, 0, t.respawn_rise);
    RowI(1, 13, 25, t.substeps);
    RowD(1, 15, 25, 14, 1, t.spin_min);
    RowD(1, 16, 25, 14, 1, t.menu_value);
    RowD(1, 17, 25, 14, 1, t.spin_dash);
    RowD(1, 18, 25, 14, 1, t.spin_stun);
    RowD(2, 0, 28, 16, 0, t.radius_default);
    RowD(2, 1, 28, 16, 0, t.steer_force);
    RowD(2, 2, 28, 13, 5, t.tilt);
    RowD(2, 3, 28, 13, 5, t.tilt_blend);
    RowD(2, 5, 28, 1, 4, t.bowl_friction, &t.coefficient_max);
    RowD(2, 6, 28, 1, 4, t.centre_friction, &t.coefficient_max);
    RowD(2, 7, 28, 1, 4, t.bowl_restitution);
    RowD(2, 8, 28, 1, 4, t.centre_restitution);
    RowD(2, 9, 28, 1, 4, t.slide_centre_friction, &t.coefficient_max);
    RowD(2, 10, 28, 1, 4, t.slide_bowl_friction, &t.coefficient_max);
    RowD(2, 11, 28, 1, 4, t.slide_bowl_restitution);
    RowD(2, 12, 28, 1, 4, t.slide_centre_restitution);
    RowI(2, 14, 25, t.ko_target);
    RowI(2, 15, 28, t.fall_limit);
    RowI(2, 16, 25, t.time_limit);
    RowI(2, 17, 25, t.players);
}

// ---- Players ----

bool SpinTop_IsDashing(const SpinTopPlayer* p) {
    return p->state == kSpinTopInPlay && p->dash > 0.0;
}

// Keeps anim_number in step with the animation. Code that starts a sequence directly has to store
// the number itself, as SpinTop_Respawn does.
void SpinTop_PlayAnim(SpinTopPlayer* p, int32_t n, int32_t force) {
    SpinTopSide* side = SpinTop_SideOf(p);
    MgAnim_Play(&side->anim, n, force);
    side->anim_number = n;
}

// Refreshes p->placement, which the sound calls read, so it must come before them. Without a game
// both values stay 0.
void SpinTop_PlacePlayerSound(SpinTopPlayer* p) {
    const SpinTopGame* g = GameOf(p);
    Vec3f at = {float(p->body.pos.x), float(p->body.pos.y), float(p->body.pos.z)};
    int8_t raw[2] = {0, 0};
    if (g != nullptr) {
        MgCam_GetSoundPan(&g->camera, &at, raw);
    }
    for (int k = 0; k < 2; k++) {
        const float v = float(raw[k]) * 1.33f;
        // Scaling can leave the int8_t range, and the limits are tested before the cast for that
        // reason: 100 becomes 133 and is held at 127, while 60 becomes 79.8 and is cut to 79.
        p->placement[k] = v >= 127.0f ? int8_t(127) : v <= -127.0f ? int8_t(-127) : int8_t(v);
    }
}

// Needs ring_angle to be set. The top is put ring_add outside the bowl's rim and launched inwards
// and up: at angle pi/2 it stands on +x with a default velocity of about (-800, 4000, 0).
void SpinTop_PlaceOnRing(SpinTopPlayer* p) {
    const SpinTopGame* g = GameOf(p);
    const double d = (g != nullptr ? g->bowl.rim_radius : 0.0) + T().ring_add;
    const double a = p->ring_angle;
    const double x = d * std::sin(a), z = d * std::cos(a);
    p->body.pos = {x, g != nullptr ? SpinTop_CapHeight(&g->bowl, x, z) : 0.0, z};
    p->body.vel = {-T().respawn_speed * std::sin(a), T().respawn_rise, -T().respawn_speed * std::cos(a)};
}

namespace {

void ResetCore(SpinTopPlayer* p, int32_t index, double size, SpinTopControl control, SpinTopGame* game) {
    SpinTopSide* side = SpinTop_SideOf(p);
    side->control = control;
    p->size = size;
    p->index = index;
    p->heading = 0.0;
    QuatD_Identity(&p->look);
    SpinTop_InitBody(&p->body, size);
    p->falls = 0;
    p->stick_x = p->stick_y = 0.0f;
    // Must be stored before SpinTop_PlaceOnRing below, which finds the bowl through this pointer.
    // With a null game it falls back to a rim radius and height of 0.
    side->game = game;
    p->state = kSpinTopIdle;
    p->knockouts = 0;
    p->last_contact = -1;
    p->timer = 0.0;
    // The mask keeps the lookup within the first four angles whatever index is passed.
    p->ring_angle = gSpinTopStartAngles[index & 3];
    p->spin = 0.0;
    p->dash = 0.0;
    p->recharge = T().start_recharge;
    p->squash = 1.0f;
    p->hit_time = 0.0;
    // A negative value means no recent hit. Together with last_contact = -1 it keeps a first fall
    // from crediting anyone.
    p->knock_time = -1.0;
    for (SpinTopTrailEntry& e : p->trail.entries) {
        e = {};
        e.colour = -1;
    }
    p->trail.write = 0;
    SpinTop_PlaceOnRing(p);
    p->target = {0.0, 0.0, (game != nullptr ? game->bowl.rim_radius : 0.0) * 0.6};
    // Bytes of 0xFF read as -1 in signed entries, so an unused slot cannot be mistaken for player
    // 0.
    std::memset(p->victims, 0xFF, sizeof(p->victims));
}

}  // namespace

// Unlike SpinTop_ResetPlayer, this also sets the model's placement, from nine floats in the order
// position, rotation, scale. It starts no animation.
void SpinTop_InitPlayer(SpinTopPlayer* p, int32_t index, double size, SpinTopControl control, SpinTopGame* game) {
    ModelObject& c = SpinTop_SideOf(p)->creature;
    const float* d = gSpinTopCreaturePlacement;
    c.position = {d[0], d[1], d[2]};
    c.rotation = {int16_t(d[3]), int16_t(d[4]), int16_t(d[5])};
    c.scale = {d[6], d[7], d[8]};
    ResetCore(p, index, size, control, game);
}

void SpinTop_ResetPlayer(SpinTopPlayer* p, int32_t index, double size, SpinTopControl control, SpinTopGame* game) {
    ResetCore(p, index, size, control, game);
    p->state = kSpinTopIdle;
    SetAlpha(p, 255);
    p->dash = 0.0;
    p->active = 0;
    p->solid = 0;
    IdleSequence(p);
    // The speed falls between 0.99 and 1.01, so tops playing the same idle sequence drift apart
    // instead of moving in step.
    MgAnim_SetSpeed(Anim(p), 0.99f + 0.02f * Rand_GetUnitFloat());
}

// Runs Enter first and the state's own setup after it. SpinTop_FallOut can call back into this
// function for a player who has reached the fall limit, and the nested state is the one that
// stays.
void SpinTop_SetPlayerState(SpinTopPlayer* p, int32_t s) {
    Enter(p, s);
    SpinTopSide* side = SpinTop_SideOf(p);
    switch (s) {
    case kSpinTopIdle:
        p->active = p->solid = 0;
        IdleSequence(p);
        break;
    case kSpinTopRespawnWait: SpinTop_Respawn(p); break;
    case kSpinTopDropIn:
        p->active = 1;
        p->solid = 0;
        SpinTop_PlayAnim(p, 0, 0);
        FaceCentre(p);
        p->body.omega = {0.0, T().spin_rate, 0.0};
        p->timer = T().drop_time;
        // Has to follow Enter, which has just made the top opaque.
        SetAlpha(p, 100);
        break;
    case kSpinTopInPlay: EnterPlay(p); break;
    case kSpinTopFallen: SpinTop_FallOut(p); break;
    case kSpinTopWinnerPose:
        p->active = 0;
        p->solid = 1;
        MgAnim_PlaySequence(&side->anim, kSpinTopWinnerSeq, 1);
        side->anim_number = kSpinTopWinnerSeq[0];
        p->heading = 0.0;
        break;
    case kSpinTopWinnerWalk:
        p->active = p->solid = 1;
        side->control = SpinTop_WalkControl;
        break;
    case kSpinTopLostStanding:
        p->active = 0;
        p->solid = 1;
        MgAnim_PlaySequence(&side->anim, kSpinTopLostSeq, 0);
        Vec3d_Zero(&p->body.vel);
        Vec3d_Zero(&p->body.omega);
        break;
    case kSpinTopLost:
        p->active = p->solid = 1;
        MgAnim_PlaySequence(&side->anim, kSpinTopLostSeq, 1);
        Vec3d_Zero(&p->body.vel);
        Vec3d_Zero(&p->body.omega);
        // Multiplies the current radius, so entering this state twice without a reset would give
        // nine times the original. SpinTop_InitBody, called on reset, sets the body up from size
        // again.
        SpinTop_SetBodyRadius(&p->body, p->body.radius * 3.0);
        break;
    default: break;
    }
}

bool SpinTop_CanSteer(const SpinTopPlayer* p) {
    const SpinTopGame* g = GameOf(p);
    // A top in the air cannot steer. With the default radius 135 and margin 10, a gap above 145
    // counts as airborne.
    if (g != nullptr && SpinTop_GroundGap(g, &p->body) > p->body.radius + T().ground_margin) {
        return false;
    }
    switch (p->state) {
    case kSpinTopRespawnWait:
    case kSpinTopDropIn: return p->timer <= 0.0;
    case kSpinTopInPlay: return !(p->timer > 0.0);
    case kSpinTopWinnerWalk: return true;
    default: return false;
    }
}

// Looks at the other players whatever their state, including fallen ones. With two sizes of 135
// and m = 50, a distance of 319 is too close and exactly 320 is clear.
bool SpinTop_ClearOfOthers(const SpinTopPlayer* p, double m) {
    const SpinTopGame* g = GameOf(p);
    if (g == nullptr) {
        return true;
    }
    for (const SpinTopPlayer& o : g->players) {
        if (&o != p && p->size + o.size + m > Vec3d_Distance(&p->body.pos, &o.body.pos)) {
            return false;
        }
    }
    return true;
}

void SpinTop_RequestDash(SpinTopPlayer* p) {
    if (p->recharge > 0.0 || p->dash > 0.0 || p->state != kSpinTopInPlay || p->timer > 0.0) {
        // A dash request during the respawn wait cuts the wait short and starts the drop-in at
        // once. In any other blocked case the request is dropped, not queued.
        if (p->state == kSpinTopRespawnWait) {
            SpinTop_SetPlayerState(p, kSpinTopDropIn);
        }
        return;
    }
    // Recharge is not started here: SpinTop_UpdatePlayer holds it at its full value while the dash
    // runs.
    p->dash = T().dash_time;
    SpinTop_PlacePlayerSound(p);
    Sound_PlayVariantAt(kSoundRequestSpinTopDash, p->index, p->placement);
    SpinTop_PlayAnim(p, 1, 0);
}

// Both tops are handled alike, so the order of a and b does not matter. Each becomes the other's
// last contact, and a later collision with a third top replaces it, so only the latest one can
// earn the knockout.
void SpinTop_Collided(SpinTopPlayer* a, SpinTopPlayer* b, const int8_t placement[2], double f) {
    Stun(a, b);
    Stun(b, a);
    const bool dash = SpinTop_IsDashing(a) || SpinTop_IsDashing(b);
    // A dash that is not hard enough falls through to the ordinary steps. By default a dash at
    // 9000000 gives the dash sound, one at 5000000 the hard hit, and 500000 is silent either way.
    if (dash && f > T().hit_sound_dash) {
        Sound_PlayAt(kSoundRequestSpinTopDashHit, placement);
    } else if (f > T().hit_sound_hard) {
        Sound_PlayAt(kSoundRequestSpinTopHardHit, placement);
    } else if (f > T().hit_sound) {
        Sound_PlayAt(kSoundRequestSpinTopHit, placement);
    }
    a->last_contact = b->index;
    b->last_contact = a->index;
    // Read after Stun has set the timers: a top hit by a dash gets 1.2 s by default, and one that
    // was not stunned still gets at least 0.5 s.
    a->hit_time = std::fmax(T().stun, a->timer);
    b->hit_time = std::fmax(T().stun, b->timer);
    a->knock_time = T().knock_time;
    b->knock_time = T().knock_time;
}

// Besides producing stick values this moves the body itself, by 2% of the remaining way on each
// call: 1000 units away becomes 980, then 960.4. The step is per call, not per second.
int32_t SpinTop_WalkControl(SpinTopPlayer* p, float* x, float* y) {
    Vec3d d, t;
    Vec3d_Sub(&d, &p->target, &p->body.pos);
    Vec3d_Add(&p->body.pos, &p->body.pos, Vec3d_Scale(&t, &d, 0.02));
    const Vec3d still = {0.0, 0.0, 0.0};
    SpinTop_SteerToward(p, &p->target, &still, 250.0, x, y);
    return 0;
}

void SpinTop_UpdatePlayer(SpinTopPlayer* p) {
    SpinTopSide* side = SpinTop_SideOf(p);
    SpinTopGame* g = side->game;
    const double dt = Dt(p);
    // Copied before the state step, so a jump in position made below, such as a respawn, reaches
    // the model on the next update.
    side->creature.position = {float(p->body.pos.x), float(p->body.pos.y), float(p->body.pos.z)};
    // The turning handled here lives in heading and spin, so the body's angular velocity is
    // cleared every update.
    Vec3d_Zero(&p->body.omega);
    if (p->knock_time > 0.0) {
        p->knock_time -= dt;
        if (p->knock_time <= 0.0) {
            p->knock_time = -1.0;
        }
    }
    switch (p->state) {
    case kSpinTopIdle:
        if (g != nullptr && g->state == kSpinTopPlay) {
            Enter(p, kSpinTopRespawnWait);
            SpinTop_Respawn(p);
        } else {
            StepSpin(p, 0.0, T().spin_accel);
            FaceCentre(p);
        }
        break;
    case kSpinTopRespawnWait:
        p->timer -= dt;
        if (p->timer <= 0.0) {
            p->timer = 0.0;
            SpinTop_SetPlayerState(p, kSpinTopDropIn);
        } else {
            // While the respawn animation plays, spin is held high and the top faces the centre.
            // Once it has ended, spin runs down towards spin_min from that held value.
            if (side->anim.ended != 0) {
                StepSpin(p, T().spin_min, T().spin_accel);
                p->heading = Wrap(p->heading + p->spin);
            } else {
                p->spin = double(31.415928f);
                FaceCentre(p);
            }
            SpinSound(p);
        }
        break;
    case kSpinTopDropIn:
        p->timer -= dt;
        SetAlpha(p, 100);
        if (p->timer <= 0.0) {
            p->timer = 0.0;
            // The top turns solid only on entering play, so it waits until it has room; otherwise
            // it would become solid overlapping another. The timer stays at 0 meanwhile, which
            // lets the player steer to a free spot once near the ground.
            if (SpinTop_ClearOfOthers(p, T().drop_clearance)) {
                Enter(p, kSpinTopInPlay);
                EnterPlay(p);
            }
        } else {
            StepSpin(p, T().spin_min, T().spin_accel);
        }
        p->heading = Wrap(p->heading + p->spin);
        SpinSound(p);
        break;
    case kSpinTopInPlay: {
        RunDownHitTime(p, dt);
        if (p->timer > 0.0) {
            p->timer -= dt;
            StepSpin(p, T().spin_stun, T().spin_accel);
        } else {
            // Spin shows the recharge: it falls in proportion from spin_dash to spin_min. Halfway,
            // with recharge 0.75 of 1.5, the target is 0.5 + 66.5 / 2 = 33.75. The test for a zero
            // recharge_time avoids a division by zero.
            const double target = p->dash > 0.0 ? T().spin_dash
                                  : T().recharge_time != 0.0
                                      ? T().spin_min + (T().spin_dash - T().spin_min) * p->recharge / T().recharge_time
                                      : T().spin_min;
            p->timer = 0.0;
            StepSpin(p, target, T().spin_accel);
            SpinTop_PlayAnim(p, 0, 0);
        }
        p->heading = Wrap(p->heading + p->spin);
        SpinSound(p);
        // Crossing the bowl's rim is what counts as a fall; height plays no part in this function.
        if (g != nullptr && !SpinTop_InsideRim(&g->bowl, &p->body.pos)) {
            Enter(p, kSpinTopFallen);
            SpinTop_FallOut(p);
        }
        break;
    }
    case kSpinTopFallen: {
        const double gap = g != nullptr ? SpinTop_GroundGap(g, &p->body) : 0.0;
        StepSpin(p, 0.0, T().spin_accel);
        FaceCentre(p);
        // A fallen top that drifts back over the bowl is put out on the ring at its current
        // bearing. Only x and z change, so its fall continues.
        if (g != nullptr && SpinTop_InsideRim(&g->bowl, &p->body.pos)) {
            p->ring_angle = MathD_Atan2(p->body.pos.x, p->body.pos.z);
            const double d = g->bowl.rim_radius + T().ring_add;
            p->body.pos.x = d * std::sin(p->ring_angle);
            p->body.pos.z = d * std::cos(p->ring_angle);
        }
        RunDownHitTime(p, dt);
        // Both tests are needed: vertical speed is also near 0 at the peak of a bounce, and a top
        // can be near the ground while still moving fast.
        if (std::fabs(p->body.vel.y) < 100.0 && gap <= p->body.radius + T().ground_margin) {
            Vec3d_Zero(&p->body.vel);
            // No sequence yet means this is the first update after landing, which starts the wait.
            // Later updates find the looping landing sequence and count the timer down to the
            // respawn.
            if (side->anim.sequence == nullptr) {
                p->timer = T().land_wait;
                MgAnim_PlaySequence(&side->anim, kSpinTopLandingSeq, 1);
                side->anim_number = kSpinTopLandingSeq[0];
            } else {
                p->timer -= dt;
                if (p->timer <= 0.0) {
                    p->timer = 0.0;
                    Enter(p, kSpinTopRespawnWait);
                    SpinTop_Respawn(p);
                }
            }
        }
        break;
    }
    case kSpinTopWinnerPose:
        StepSpin(p, 0.0, T().spin_accel);
        p->heading = 0.0;
        break;
    case kSpinTopWinnerWalk: {
        side->control = SpinTop_WalkControl;
        StepSpin(p, T().spin_min, T().spin_accel);
        const double dx = p->target.x - p->body.pos.x, dz = p->target.z - p->body.pos.z;
        // Arrival is judged on the ground plan only, within half the top's size: 67.5 for a size
        // of 135.
        if (std::sqrt(dx * dx + dz * dz) < p->size * 0.5) {
            SpinTop_SetPlayerState(p, kSpinTopWinnerPose);
            p->heading = 0.0;
        } else {
            p->heading = Wrap(p->heading + p->spin);
        }
        SpinSound(p);
        break;
    }
    case kSpinTopLostStanding:
    case kSpinTopLost:
        // Applied per update, so a lost top stops quickly: 1000, 400, 160, 64.
        Vec3d_Scale(&p->body.vel, &p->body.vel, 0.4);
        StepSpin(p, 0.0, T().spin_accel * 10.0);
        p->heading = Wrap(p->heading + p->spin);
        SpinSound(p);
        MgAnim_PlaySequence(&side->anim, kSpinTopLostSeq, 0);
        break;
    default: break;
    }
    // Set back to the normal cap each time; the stun branch further down raises it again for as
    // long as the stun lasts.
    p->body.speed_cap = T().speed_cap;
    // The displayed tilt follows the surface under the top, leaning with the stick while it steers.
    QuatD target;
    // The centre is tried before the bowl, and the bowl only if the centre gives no alignment.
    // Away from both, or without a game, the top stands upright.
    if (g == nullptr || (!SpinTop_CapAlign(&g->centre, &p->body, &target) && !SpinTop_CapAlign(&g->bowl, &p->body, &target))) {
        QuatD_Identity(&target);
    }
    if (SpinTop_CanSteer(p)) {
        const Vec3d lean = {p->stick_y * T().tilt * 0.01, 0.0, p->stick_x * T().tilt * 0.01};
        QuatD_Integrate(&target, &lean);
    }
    QuatD blended;
    QuatD_Lerp(&blended, &p->look, &target, T().tilt_blend);
    // Interpolating two unit quaternions shortens the result, so it is normalized before being
    // kept as the start of the next blend.
    QuatD_Normalize(&p->look, &blended);
    if (p->dash > 0.0) {
        p->dash -= dt;
        p->timer = 0.0;
        // Refilled on each update of the dash, so the countdown starts only once the dash is over.
        // By default that puts at least 0.4 + 1.5 = 1.9 s between dashes.
        p->recharge = T().recharge_time;
        SpinTop_SetBodyMass(&p->body, T().dash_mass * T().mass);
        if (p->dash <= 0.0) {
            p->dash = 0.0;
            p->recharge = T().recharge_time;
            SpinTop_PlayAnim(p, 0, 0);
        }
    } else {
        p->dash = 0.0;
        SpinTop_SetBodyMass(&p->body, T().mass);
        if (p->state == kSpinTopInPlay && p->timer > 0.0) {
            // A stunned top is light and has a higher speed cap, so blows throw it further: by
            // default mass 25 instead of 100 and a cap of 10000 instead of 3400.
            SpinTop_SetBodyMass(&p->body, T().mass * T().stun_mass);
            p->body.speed_cap = T().speed_cap_stunned;
        }
        p->recharge = std::fmax(0.0, p->recharge - dt);
    }
    MgAnim_Update(&side->anim);
}

// Ends play when time is up, when more than two players are out, or when a player still in has
// reached ko_target. It then sorts the players into winners and losers and gives each winner a
// place to walk to.
void SpinTop_CheckEnd(SpinTopGame* g) {
    if (g->state > kSpinTopPlay) {
        return;
    }
    int32_t out = 0, best = 0;
    for (const SpinTopPlayer& p : g->players) {
        if (p.state > 6) {
            out++;
        } else if (p.knockouts > best) {
            best = p.knockouts;
        }
    }
    if (g->elapsed < double(T().time_limit) && out <= 2 && best < T().ko_target) {
        return;
    }
    for (SpinTopPlayer& p : g->players) {
        p.timer = 0.0;
    }
    const int32_t k0 = g->players[0].knockouts;
    // Compares all the players, those already out included. Equal counts, such as 2, 2, 2, 2, mean
    // a draw: everyone still in is set to lost and winners stays 0.
    bool equal = true;
    for (const SpinTopPlayer& p : g->players) {
        equal = equal && p.knockouts == k0;
    }
    int32_t winners = 0;
    if (equal) {
        for (SpinTopPlayer& p : g->players) {
            if (p.state <= 6) {
                SpinTop_SetPlayerState(&p, kSpinTopLost);
            }
        }
    } else {
        SpinTopPlayer* others[4];
        int32_t n = 0;
        for (SpinTopPlayer& p : g->players) {
            if (p.state <= 6) {
                if (p.knockouts < best) {
                    SpinTop_SetPlayerState(&p, kSpinTopLost);
                } else {
                    others[n++] = &p;
                }
            }
        }
        // Among the leaders the fewest falls decide, but only when a fall limit is set. With a
        // limit of 3 and leaders on 1 and 2 falls, e becomes 1 and the second one loses; without a
        // limit all leaders win.
        int32_t e = T().fall_limit;
        for (int32_t i = 0; i < n; i++) {
            if (others[i]->falls < e) {
                e = others[i]->falls;
            }
        }
        for (int32_t i = 0; i < n; i++) {
            SpinTopPlayer* p = others[i];
            if (T().fall_limit == 0 || p->falls <= e) {
                if (p->state != kSpinTopInPlay) {
                    // A leader caught waiting or fallen is taken through the skipped states at
                    // once, so that placement, animation and flags are set up as usual before the
                    // walk. The loop relies on these states having consecutive values.
                    for (int32_t s = kSpinTopRespawnWait; s <= kSpinTopInPlay; s++) {
                        SpinTop_SetPlayerState(p, s);
                    }
                }
                SpinTop_SetPlayerState(p, kSpinTopWinnerWalk);
                winners++;
            } else {
                SpinTop_SetPlayerState(p, kSpinTopLost);
            }
        }
    }
    int32_t k = 0;
    for (SpinTopPlayer& p : g->players) {
        if (p.state != kSpinTopWinnerWalk) {
            continue;
        }
        // Centres the winners around angle 0: two get factors -0.5 and 0.5, three get -1, 0 and 1,
        // and a single winner stands in the middle.
        const double phi = (double(k) - double(winners - 1) / 2.0) * gSpinTopArena[10] * 30.0 / 180.0;
        const double o = g->bowl.rim_radius * gSpinTopArena[9];
        p.target = {o * std::sin(phi), 0.0, o * std::cos(phi)};
        double depth;
        if (SpinTop_InsideRim(&g->centre, &p.target)) {
            depth = SpinTop_CapDepth(&g->centre, &p.target);
        } else if (SpinTop_InsideRim(&g->bowl, &p.target)) {
            depth = SpinTop_CapDepth(&g->bowl, &p.target);
        } else {
            depth = Vec3d_Dot(&g->ground.normal, &p.target) - g->ground.offset;
        }
        // The depth was measured with the target at height 0, so this lifts it to rest a top of
        // this size on the surface: size 135 and depth 35 give a height of 100.
        p.target.y = p.size - depth;
        k++;
    }
    // A demo keeps the player states and targets set above but leaves the game's own state, sparks
    // and after-menu untouched.
    if (PlayKindDemo(g)) {
        return;
    }
    g->state = kSpinTopResult;
    g->flags &= uint8_t(~kSpinTopResultOne);
    SpinTop_ClearSparks(g);
    MgAfterMenu_Reset();
}
