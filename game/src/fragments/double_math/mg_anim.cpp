/*
 * Steps a model's animation from clocks kept in MgAnim and projects points through a camera's
 * matrices. MgAnim_Init comes first; playing an animation or a sequence then chooses the current
 * number, MgAnim_Update moves the clocks and the sequence position, and MgAnim_Apply hands the
 * resulting frames to the model object. A change of current goes with a new roll of the variant,
 * because later code indexes the table on the strength of it. The camera half is separate:
 * MgCam_BuildMatrices fills the matrices that the projection and sound helpers read.
 */
#include "fragments/double_math/mg_anim.h"

#include <cmath>

#include "game_link.h"
#include "graphics/screen.h"
#include "kernel/game_math.h"
#include "kernel/video.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/objects.h"
#include "host/address/address.h"

namespace {

constexpr int16_t kSequenceEnd = -2;
// A sequence scan gives up after this many entries (a list without its end).
constexpr int32_t kLongestSequence = 256;

const void* Header(const MgAnim* a, int32_t texture, int32_t n) {
    const uint64_t address = a->model != nullptr ? Obj3D_GetAnimationHeader(a->model, texture, n) : 0;
    return address != 0 ? reinterpret_cast<const void*>(Seg_ToPointer(address)) : nullptr;
}

// A missing header counts as length 0, so MgAnim_Update finds such an animation finished as soon
// as its clock is not negative.
int32_t Length(const void* header) {
    return header != nullptr ? int32_t(anim_frame_count(header)) : 0;
}

// Guards each use of the table: the number must lie within the model's own animation count, and
// the table needs an entry for each of those.
bool HasTexAnim(const MgAnim* a, int32_t n) {
    return a->table != nullptr && n >= 0 && n < MgAnim_CountSkelAnims(a) && a->table[n].tex_anim >= 0;
}

// The tests run left to right, so a random number is drawn only for an animation that has a
// texture animation. Reordering them would change how many numbers are consumed.
void Roll(MgAnim* a, int32_t n) {
    a->variant = HasTexAnim(a, n) && (n & 0x8000) == 0 && Rand_GetUnitFloat() <= a->table[n].chance ? 1 : 0;
}

// The position after the current one, following one jump marker; false at the end.
bool NextPosition(const MgAnim* a, int32_t* out) {
    if (a->sequence == nullptr || a->position + 1 >= kLongestSequence) {
        return false;
    }
    int32_t p = a->position + 1;
    const int16_t v = a->sequence[p];
    if (v == kSequenceEnd) {
        return false;
    }
    if (v <= -3) {
        // Marker -3 means position 0 and -5 position 2. Only a target before the marker is
        // accepted, so a jump can loop back but not skip ahead, and the entry it lands on must not
        // be a marker itself.
        const int32_t target = -v - 3;
        if (target >= p || a->sequence[target] <= kSequenceEnd) {
            return false;
        }
        p = target;
    }
    *out = p;
    return true;
}

// Moves to the next entry; false at the end of the sequence.
bool MoveOn(MgAnim* a) {
    int32_t p;
    if (!NextPosition(a, &p)) {
        return false;
    }
    a->position = int16_t(p);
    a->current = a->sequence[p];
    return true;
}

}  // namespace

void MgAnim_Init(MgAnim* a, ModelObject* model, const MgAnimEntry* table) {
    *a = {};
    a->model = model;
    a->table = table;
    a->speed = 1.0f;
    a->current = -1;
}

// Asking again for the current animation without force keeps its clock, so a repeated call does
// not restart the motion. The variant is still rolled anew, and any running sequence is dropped.
void MgAnim_Play(MgAnim* a, int32_t n, int32_t force) {
    if (force != 0 || n != a->current) {
        a->clock = 0;
    }
    a->current = int16_t(n);
    Roll(a, n);
    a->tex_clock = 0;
    a->sequence = nullptr;
    a->hold = n < 0 ? 1 : 0;
    a->ended = 0;
}

// Swaps the animation while the skeletal clock and the sequence stay as they are, so the new one
// continues at the same frame.
void MgAnim_Select(MgAnim* a, int32_t n) {
    a->current = int16_t(n);
    Roll(a, n);
    a->tex_clock = 0;
}

void MgAnim_RerollVariant(MgAnim* a) {
    Roll(a, a->current);
    a->tex_clock = 0;
}

void MgAnim_PlaySequence(MgAnim* a, const int16_t* list, int32_t force) {
    // Compares the list's address, not its contents: a list edited in place needs force to start
    // over.
    if (force == 0 && list == a->sequence) {
        return;
    }
    a->sequence = list;
    a->tex_clock = 0;
    if (list == nullptr) {
        a->current = -1;
        a->variant = 0;
        return;
    }
    a->position = 0;
    a->current = list[0];
    Roll(a, a->current);
    a->clock = 0;
}

// f picks the entry and g the point within it, both as fractions. With 4 entries, f = 0.5 gives
// position 2 and f = 1 is clamped from 4 to 3. It needs a sequence set beforehand and otherwise
// does nothing.
void MgAnim_PlaySequenceAt(MgAnim* a, float f, float g) {
    const int32_t n = MgAnim_CountSequence(a->sequence);
    if (n < 1) {
        return;
    }
    int32_t p = int32_t(f * float(n));
    p = p < 0 ? 0 : p > n - 1 ? n - 1 : p;
    a->position = int16_t(p);
    a->current = a->sequence[p];
    Roll(a, a->current);
    a->tex_clock = 0;
    const int32_t length = MgAnim_GetSkelAnimLength(a, a->current);
    const float at = g * float(length);
    // Stops one frame short of the end: for length 20, g = 1 gives 19, since a clock of 20 would
    // make the next update treat the animation as finished.
    a->clock = at >= float(length) ? float(length - 1) : at;
}

// Leaves the skeletal clock alone, so the next entry starts at the frame the last one had reached.
int32_t MgAnim_Advance(MgAnim* a) {
    if (a->sequence == nullptr) {
        return 0;
    }
    if (!MoveOn(a)) {
        a->hold = 1;
        return 0;
    }
    Roll(a, a->current);
    a->tex_clock = 0;
    return 1;
}

void MgAnim_Update(MgAnim* a) {
    // The half makes speed 1 play 30 animation frames a second, as the frame step counts
    // sixtieths.
    const float s = MgAnim_GetFrameStep() * a->speed * 0.5f;
    if (a->current < 0) {
        a->hold = 1;
        return;
    }
    // hold skips the advance for one update and is cleared below; a lasting stop needs it set
    // again by a later pass.
    if (a->hold == 0) {
        a->clock += s;
    }
    if (a->variant != 0) {
        // Indexing the table is valid here because variant is 1 only after Roll has checked this
        // entry.
        const int32_t lt = MgAnim_GetTexAnimLength(a, a->table[a->current].tex_anim);
        if (a->hold == 0) {
            a->tex_clock += s;
        }
        if (float(lt) <= a->tex_clock) {
            // The chance is drawn again each time the texture animation runs out, so the variant
            // may repeat or vanish while the skeleton plays on.
            Roll(a, a->current);
            a->tex_clock = 0;
        }
    }
    a->hold = 0;
    const void* header = MgAnim_GetSkelAnim(a, a->current);
    const int32_t length = Length(header);
    if (a->clock < float(length)) {
        return;
    }
    a->ended = 1;
    if (MgAnim_IsLooping(a, a->current) != 0) {
        if (a->sequence == nullptr) {
            // Subtracting the length instead of zeroing keeps the overshoot: with length 20, a
            // clock of 20.5 goes on at 0.5 and the loop keeps its pace.
            a->clock -= float(length);
            Roll(a, a->current);
            a->tex_clock = 0;
            return;
        }
        if (MoveOn(a)) {
            Roll(a, a->current);
            a->tex_clock = 0;
            a->clock -= float(length);
            if (HasTexAnim(a, a->current)) {
                Roll(a, a->current);
            } else {
                a->variant = 0;
            }
            return;
        }
        a->hold = 1;
        return;
    }
    if (a->sequence != nullptr && MoveOn(a)) {
        Roll(a, a->current);
        a->tex_clock = 0;
        return;
    }
    // Rests on the last frame, 19 for length 20. Without a header the clock goes to -1.
    a->clock = header != nullptr ? float(length - 1) : -1.0f;
    if (a->sequence != nullptr) {
        a->hold = 1;
    }
}

void MgAnim_Apply(MgAnim* a) {
    ModelObject* m = a->model;
    if (m == nullptr) {
        return;
    }
    if (a->current < 0) {
        Anim_Stop(m);
        TexAnim_Stop(m);
        return;
    }
    Obj3D_SetAnimation(m, a->current);
    // Speed 0 leaves the frame to this controller's clock, which is written on the next line with
    // its fraction cut off.
    Anim_SetSpeed(m, 0);
    Anim_SetFrame(m, int32_t(a->clock));
    if (a->variant != 0 && HasTexAnim(a, a->current)) {
        const MgAnimEntry& e = a->table[a->current];
        Obj3D_SetTexAnim(m, e.tex_anim);
        // A texture animation that follows the skeleton shows the skeletal frame, though its
        // running time is still measured by tex_clock.
        TexAnim_SetFrame(m, int32_t(e.follows_skeleton != 0 ? a->clock : a->tex_clock));
    } else {
        TexAnim_Stop(m);
    }
}

int32_t MgAnim_GetCurrent(const MgAnim* a) {
    return a->current;
}

void MgAnim_SetSpeed(MgAnim* a, float speed) {
    a->speed = speed;
}

float MgAnim_GetSpeed(const MgAnim* a) {
    return a->speed;
}

// Counts up to the first negative entry of any kind, so a jump marker ends the count as well: 3,
// 5, -3 gives 2. A null list gives 0.
int32_t MgAnim_CountSequence(const int16_t* list) {
    int32_t n = 0;
    while (list != nullptr && n < kLongestSequence && list[n] >= 0) {
        n++;
    }
    return n;
}

void* MgAnim_GetInfo(const MgAnim* a) {
    return a->model != nullptr ? Obj3D_GetModelInfo(a->model, 0) : nullptr;
}

const void* MgAnim_GetSkelAnim(const MgAnim* a, int32_t n) {
    return Header(a, 0, n);
}

const void* MgAnim_GetTexAnim(const MgAnim* a, int32_t n) {
    return Header(a, 1, n);
}

int32_t MgAnim_GetSkelAnimLength(const MgAnim* a, int32_t n) {
    return Length(MgAnim_GetSkelAnim(a, n));
}

int32_t MgAnim_GetTexAnimLength(const MgAnim* a, int32_t n) {
    return Length(MgAnim_GetTexAnim(a, n));
}

int32_t MgAnim_IsLooping(const MgAnim* a, int32_t n) {
    const void* header = MgAnim_GetSkelAnim(a, n);
    return header != nullptr && (anim_read_u16(header) & 1) != 0 ? 1 : 0;
}

int32_t MgAnim_CountSkelAnims(const MgAnim* a) {
    return a->model != nullptr ? Obj3D_CountAnimations(a->model, 0) : 0;
}

int32_t MgAnim_CountTexAnims(const MgAnim* a) {
    return a->model != nullptr ? Obj3D_CountAnimations(a->model, 1) : 0;
}

// Scales to the display rate: a counter of 2 gives 2 at 60 frames a second and 2.4 at 50, so
// animations run equally fast on both.
float MgAnim_GetFrameStep() {
    return float(Screen_GetFrameCounter() * 60) / float(Video_GetFrameRate());
}

void MgCam_BuildMatrices(MgCamMatrices* out, const CameraNode* c) {
    MtxF perspective, view, both, mapping;
    uint16_t normal = 0;
    LookAt look_at;
    guPerspectiveF(perspective, &normal, c->fov, c->aspect, c->near_plane, c->far_plane, c->persp_scale);
    guLookAtReflectF(view, &look_at, c->eye.x, c->eye.y, c->eye.z, c->target.x, c->target.y, c->target.z, c->up.x,
                     c->up.y, c->up.z);
    guMtxCatF(view, perspective, both);
    Mtx_Identity(mapping);
    // Maps the projected range -1 to 1 onto the viewport, with y flipped so that it grows
    // downwards. At x = 0 and width 320, -1 lands on 0, the middle on 160 and 1 on 320.
    mapping[0][0] = float(c->width) * 0.5f;
    mapping[1][1] = -float(c->height) * 0.5f;
    mapping[3][0] = float(c->x) + float(c->width) * 0.5f;
    mapping[3][1] = float(c->y) + float(c->height) * 0.5f;
    mapping[2][2] = gMgCamDepth;
    mapping[3][2] = gMgCamDepth;
    guMtxCatF(both, mapping, out->screen);
    // Resets the mapping first, or the viewport offsets and the depth terms would leak into the
    // second matrix, whose centre must stay at 0.
    Mtx_Identity(mapping);
    mapping[0][0] = 64;
    mapping[1][1] = -64;
    guMtxCatF(both, mapping, out->combined);
}

void MgCam_ProjectPoint(const MgCamMatrices* mats, const Vec3f* p, Vec3f* out) {
    const auto& m = mats->screen;
    const float w = p->x * m[0][3] + p->y * m[1][3] + p->z * m[2][3] + m[3][3];
    // Collected in a local array so that out may be the same vector as p. The point must not lie
    // where w is 0.
    float r[3];
    for (int i = 0; i < 3; i++) {
        r[i] = (p->x * m[0][i] + p->y * m[1][i] + p->z * m[2][i] + m[3][i]) / w;
    }
    *out = {r[0], r[1], r[2]};
}

float MgCam_ProjectX(const MgCamMatrices* mats, const Vec3f* p) {
    const auto& m = mats->screen;
    return p->x * m[0][0] / (p->x * m[0][3] + p->y * m[1][3] + p->z * m[2][3] + m[3][3]);
}

void MgCam_GetSoundPan(const MgCamMatrices* mats, const Vec3f* p, int8_t out[2]) {
    const auto& m = mats->combined;
    const float w = p->x * m[0][3] + p->y * m[1][3] + p->z * m[2][3] + m[3][3];
    // Set before the test so that a point without a projection leaves both bytes at 0.
    out[0] = out[1] = 0;
    if (!(w != 0) || std::isnan(w)) {
        return;
    }
    for (int i = 0; i < 2; i++) {
        const float v = (p->x * m[0][i] + p->y * m[1][i] + p->z * m[2][i] + m[3][i]) / w;
        // Must come before the bound tests: NaN fails both comparisons, and fmin would then turn
        // it into 127.
        if (std::isnan(v)) {
            out[i] = 0;
        } else if (v <= gMgCamPanBounds[0]) {
            out[i] = -127;
        } else if (v >= gMgCamPanBounds[1]) {
            out[i] = 127;
        } else {
            // The bounds come from data and may be wider than a signed byte, so the value is
            // limited again before the cast. The right edge of the picture gives 64 when the
            // bounds leave it alone.
            out[i] = int8_t(std::fmax(-127.0f, std::fmin(127.0f, std::trunc(v))));
        }
    }
}

void MathD_Nop1() {}
void MathD_Nop2() {}
