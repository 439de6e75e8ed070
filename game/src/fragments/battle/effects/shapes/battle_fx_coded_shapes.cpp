// The coded effects' shape routines: what each shape sets up at its start, when it emits, when it
// ends, and the shared identity it draws its world-space geometry under.
#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"

#include <cmath>
#include <cstring>

#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "graphics/vector_ops.h"
#include "host/address/lift.h"

// Gives each coded effect shape a start, an update and a draw routine on top of the pools that
// other routines move. A start resets the shared matrix and usually the shape's counter and pool;
// an update advances the counter, emits on chosen frames and steps the pool, with -1 meaning the
// shape has ended. Drawing goes through Draw, which loads the identity and moves the global write
// pointer past what was added. The fx_shape helpers supply the display-list commands, combiner
// inputs and random numbers used here and by the beams and chains. Shapes that share a counter or
// pool can't run side by side independently.
Mtx gFxShapeIdentity;
BATTLE_OVERLAY_VARIABLE(gFxShapeIdentity);
EffectShapeWork gEffectShapeWork;
BATTLE_OVERLAY_VARIABLE(gEffectShapeWork);

using namespace fx_shape;

namespace fx_shape {

// Replaces the current model matrix without a push, so nothing has to be popped after a shape is
// drawn.
void LoadIdentity(Gfx** out) { Matrix(out, 0xDA380003u, &gFxShapeIdentity); }

int32_t CombinerWord(uint32_t address) {
    constexpr uint32_t kBase = 0x84187070;
    // Addresses are accepted only if all four bytes lie inside the table; others give 0 instead of
    // a read outside it.
    if (address < kBase || address + 4 > kBase + sizeof(BattleFxCombinerTables)) return 0;
    return int32_t(FxBe32(&BattleFxCombinerTables[address - kBase]));
}

// Entries 0 to 7 are the first cycle's inputs and 8 to 15 the second's, the order PackCombine
// passes on.
void CombinerInputs(uint32_t cycle1, uint32_t cycle2, int32_t out[16]) {
    for (uint32_t i = 0; i < 8; i++) {
        out[i] = CombinerWord(cycle1 + 4 * i);
        out[8 + i] = CombinerWord(cycle2 + 4 * i);
    }
}

void PackCombine(Gfx** out, const int32_t c[16]) {
    // The packer writes a whole command, so it gets a local one, whose two words are then appended
    // at the list's own position.
    Gfx cmd{};
    Gfx_PackCombineMode(&cmd, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13],
                        c[14], c[15]);
    Put(out, uint32_t(cmd.w0), cmd.w1);
}

void LoadTexture(Gfx** out, uint32_t timg, int32_t entry, uint32_t tile0, uint32_t tile1, uint32_t block1,
                 uint32_t tile2a, uint32_t tile2b) {
    Put(out, timg, BattleFx_ShapeTexture(entry));
    // The load tile takes its format and size bits from the image command, so the two agree:
    // 0xFD900000 gives 0xF5900000.
    Put(out, 0xF5000000u | (timg & 0x00FF0000u), tile0);
    // The syncs hold their places: one before the block load, and one before the tile is described
    // again for drawing, so that pending work isn't disturbed.
    LoadSync(out);
    Put(out, 0xF3000000u, block1);
    PipeSync(out);
    Put(out, tile1, tile2a);
    Put(out, 0xF2000000u, tile2b);
}

void HeadModel(Gfx** out, uint32_t model, float scale, float roll, float pitch, float yaw, const Vec3f& at) {
    Mtx* m = Tail<Mtx>(1);
    // With no room for a matrix the model is left out, and the list stays balanced because neither
    // the push nor the pop has been written.
    if (m == nullptr) return;
    Mtx s, r, t, sr;
    guScale(&s, scale, scale, scale);
    guRotateRPY(&r, roll, pitch, yaw);
    guTranslate(&t, at.x, at.y, at.z);
    // The order is scale, then rotation, then translation, so the position isn't scaled or turned.
    guMtxCatL(&s, &r, &sr);
    guMtxCatL(&sr, &t, m);
    // This form pushes the current matrix and multiplies, and the pop at the end brings back the
    // identity for the world-space ribbon that follows.
    Matrix(out, 0xDA380000u, m);
    Material(out, model);
    PopMatrix(out);
}

uint32_t Random() { return guRandom(); }

}  // namespace fx_shape

uint64_t BattleFx_ShapeTexture(int32_t entry) {
    constexpr int32_t kEntries = int32_t(sizeof(BattleFxShapeTextures) / sizeof(BattleFxShapeTextures[0]));
    // An entry outside the table gives 0, as does an entry whose address is 0 unless that passes
    // as a host pointer.
    if (entry < 0 || entry >= kEntries) return 0;
    const uint32_t address = BattleFxShapeTextures[entry];
    const void* host = address != 0 ? lift_pointer(address) : nullptr;
    return battle_fx::Valid(host) ? Host(host) : address;
}

void BattleFx_ResetEffectShapes() {
    // The release comes before the memset, which wipes the whole work block and with it anything
    // the release could need from there.
    BattleFx_ReleaseSparkleSets();
    std::memset(&gEffectShapeWork, 0, sizeof gEffectShapeWork);
}

// Three zero angles make a rotation that changes nothing, which is the identity.
void BattleFx_ResetShapeMatrix() { guRotateRPY(&gFxShapeIdentity, 0.0f, 0.0f, 0.0f); }

namespace {

Vec3f Point(void (*get)(Vec3f*)) {
    Vec3f p{};
    get(&p);
    return p;
}
Vec3f Dir(const Vec3f& from, const Vec3f& to) {
    Vec3f d{};
    BattleFx_GetDirection(&d, &from, &to);
    return d;
}

float Aim(float* px, float* py, float* pz, float* dx, float* dy, float* dz, bool above) {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    Vec3f q = Point(BattleFx_GetTargetPoint);
    // Raises a target below height 0 to that level, so the aim doesn't lead under it. The user's
    // point isn't changed.
    if (above && q.y < 0.0f) q.y = 0.0f;
    const Vec3f d = Dir(p, q);
    *px = p.x, *py = p.y, *pz = p.z;
    *dx = d.x, *dy = d.y, *dz = d.z;
    return d.z;
}

float Mod(uint32_t r, uint32_t m) { return float(r % m); }

// The shapes' own frame counters.
enum Clock { kTrail, kFanA, kFanB0, kFanB2, kChain1, kChain2, kChain3, kBeam, kTubeBeam, kClocks };
// The four trail shapes share one counter, as they share one pool; the other counters belong to
// one shape each. Values persist between runs unless a start routine clears them.
int16_t gClock[kClocks];
BATTLE_OVERLAY_VARIABLE(gClock);

void Begin() { BattleFx_ResetShapeMatrix(); }

template <typename Body>
void Draw(Body body) {
    Gfx* out = gGfxWritePos;
    // Without a write position the shape is skipped for the frame.
    if (out == nullptr) return;
    // The shapes' vertices are already in world coordinates, so the identity must be in place
    // before the body adds any.
    LoadIdentity(&out);
    out = body(out);
    // Stored last: the body works on its own pointer, and the global one must end up behind
    // everything that was added.
    gGfxWritePos = out;
}

// ---- Emitters.

Vec3f TrailVelocity(float jitterStep, uint32_t jitterMod, float jitterBase) {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const Vec3f d = Dir(p, Point(BattleFx_GetTargetPoint));
    // Separate statements fix which draw goes to which axis; as arguments of one call their order
    // would be open.
    const uint32_t r1 = Random();
    const uint32_t r2 = Random();
    // The z speed takes one of five values, 0.6, 0.3, 0, -0.3 or -0.6. With a step of 0.01,
    // modulus 4 and base 0.02, the y jitter runs from -0.02 to 0.01.
    return Vec3f{8.0f * d.x, 4.0f * d.y + 6.0f + jitterStep * Mod(r1, jitterMod) - jitterBase, 0.6f - 0.3f * Mod(r2, 5)};
}

void EmitTrailA() {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const Vec3f v = TrailVelocity(0.01f, 4, 0.02f);
    const float s = BattleFx_GetUserScale();
    BattleFx_EmitTrailWobbleZ(p.x, p.y, p.z, v.x, v.y, v.z, 2, 100, 200, 255, 200, 0, 100, 200, 0.1f, s, 4.0f * s, 60);
}
void EmitTrailB() {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const Vec3f v = TrailVelocity(0.1f, 5, 0.2f);
    const float s = BattleFx_GetUserScale();
    BattleFx_EmitTrailWobbleY(p.x, p.y, p.z, v.x, v.y, v.z, 2, 255, 255, 255, 100, 100, 150, 150, 0.1f, s, 3.0f * s,
                              60);
}
void EmitTrailC() {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const Vec3f v = TrailVelocity(0.01f, 4, 0.02f);
    const float s = BattleFx_GetUserScale();
    BattleFx_EmitTrailWobbleZ(p.x, p.y, p.z, v.x, v.y, v.z, 2, 255, 255, 100, 255, 150, 150, 0, 0.1f, s, 4.0f * s, 60);
}
// Flies straight at the target with the same factor on all three axes and no random part, unlike
// the other three trails.
void EmitTrailD() {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const Vec3f d = Dir(p, Point(BattleFx_GetTargetPoint));
    BattleFx_EmitTrail(p.x, p.y, p.z, 6.0f * d.x, 6.0f * d.y, 6.0f * d.z, 5, 255, 255, 255, 180, 0.3f, 2.0f, 20.0f, 60);
}

void EmitFanA() {
    const float s = BattleFx_GetUserScale();
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    Vec3f q = Point(BattleFx_GetTargetPoint);
    if (q.y < 0.0f) q.y = 0.0f;
    const Vec3f d = Dir(p, q);
    const uint32_t r1 = Random(), r2 = Random(), r3 = Random();
    // The start point is scattered from -29 to 30 units on each axis, times the user's scale, but
    // the direction is taken from the unscattered anchor.
    BattleFx_EmitFan(p.x + s * (30.0f - Mod(r1, 60)), p.y + s * (30.0f - Mod(r2, 60)), p.z + s * (30.0f - Mod(r3, 60)),
                      20.0f * d.x, 20.0f * d.y, 20.0f * d.z, 255, 255, 0, 60, 0.3f, 30);
}

// Two pairs of x speeds. EmitFanB reads entry and entry + 1, so entry must lie between 0 and 2;
// the callers pass 0 and 2.
constexpr float kFanBSpeeds[4] = {10.0f, -10.0f, 10.0f, -10.0f};
void EmitFanB(int32_t entry) {
    const float s = BattleFx_GetUserScale();
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const uint32_t r1 = Random(), r2 = Random(), r3 = Random();
    const float x = p.x + s * (Mod(r1, 50) - 25.0f);
    const float y = p.y + s * (Mod(r2, 60) - 30.0f);
    const float z = p.z + s * (Mod(r3, 50) - 25.0f);
    // The sign is chosen so that the fan flies towards x = 0: a start at positive x gets -10, any
    // other gets 10.
    const float vx = x > 0.0f ? kFanBSpeeds[entry + 1] : kFanBSpeeds[entry];
    BattleFx_EmitFan(x, y, z, vx, 0.0f, 0.0f, 255, 255, 255, 100, 0.3f, 1.0f, 4.0f, 30);
}

void EmitChain1(int32_t k) {
    const Vec3f p = Point(BattleFx_GetUserPoint);
    // Spreads the three chains by 60 degrees: k = 1, 2 and 3 give 90, 150 and 30 degrees.
    const float a = float(k % 3) * kPi / 3.0f + kPi / 6.0f;
    float x = 1.0f, y = std::sin(a), z = std::cos(a);
    // The vector (1, sin a, cos a) has length 1.414, so y and z shrink to about 0.707 of their
    // values. At 90 degrees the chain gets a vy of about 14.1 and a vz of about 0.
    Math_Normalize3(&x, &y, &z);
    const float turn = (Random() & 1) != 0 ? 0.3f : -0.3f;
    // The chain starts away from x = 0, on the user's own side, and pool 0's motion then brings it
    // back.
    BattleFx_EmitChain(0, p.x, p.y, p.z, p.x < 0.0f ? -10.0f : 10.0f, 20.0f * y, 20.0f * z, 192, 255, 255, 128, turn,
                       2.0f, 13.0f, 40);
}
void EmitChain2() {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const Vec3f d = Dir(p, Point(BattleFx_GetTargetPoint));
    BattleFx_EmitChain(1, p.x, p.y, p.z, 5.0f * d.x, 5.0f * d.y, 5.0f * d.z, 192, 255, 255, 160, 0.6f, 2.0f, 4.0f, 40);
}
void EmitChain3(int32_t clock) {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const Vec3f d = Dir(p, Point(BattleFx_GetTargetPoint));
    // Clocks 4, 8 and 12 give k = 2, 1 and 0, hence angles of 80, 50 and 20 degrees: the first
    // chain climbs steeply and the last is the flattest.
    const int32_t k = 2 - ((clock / 4 + 2) % 3);
    const float a = float(k) * kPi / 6.0f + 0.34906587f;
    BattleFx_EmitChain(2, p.x, p.y, p.z, 7.0f * d.x * std::cos(a), 10.0f * std::sin(a), 0.0f, 208, 255, 255, 128, 0.8f,
                       2.0f, 4.0f, 40);
}

// ---- Tubes.

struct TubeRow {
    // Selects the smaller pair of sizes in EmitTubeRow, 2 and 10 instead of 3 and 15.
    bool inner;
    int32_t tex0, tex1;
    int16_t t0[4];  // speed s, t, shift s, t
    int16_t t1[4];
    // Addresses within the combiner tables, one for each cycle's eight inputs.
    uint32_t cycle1, cycle2;
    uint8_t colours[13];
};
constexpr TubeRow kTubeRows[][2] = {
    {{true, 19, 19, {6, 10, 15, 14}, {-3, 5, 0, 15}, 0x84187070, 0x84187090,
      {255, 255, 0, 150, 100, 255, 0, 200, 50, 255, 150, 255, 120}},
     {false, 19, 20, {2, 6, 0, 15}, {-4, 2, 0, 0}, 0x841870B0, 0x841870D0,
      {0, 255, 100, 150, 100, 100, 0, 255, 200, 0, 0, 0, 0}}},
    {{true, 23, 23, {5, 10, 15, 15}, {-5, 5, 15, 15}, 0x84187130, 0x84187150,
      {200, 200, 0, 100, 0, 0, 200, 0, 255, 0, 255, 0, 90}},
     {false, 21, 21, {-2, 10, 15, 15}, {5, 15, 15, 15}, 0x84187170, 0x84187190,
      {255, 50, 100, 200, 0, 100, 50, 255, 255, 0, 0, 0, 0}}},
    {{true, 27, 28, {-5, 20, 15, 13}, {-5, 20, 0, 14}, 0x841871B0, 0x841871D0,
      {255, 255, 255, 50, 100, 100, 0, 255, 255, 200, 255, 255, 150}},
     {false, 27, 28, {5, 15, 15, 14}, {0, 15, 15, 15}, 0x841871F0, 0x84187210,
      {255, 255, 255, 50, 100, 100, 100, 255, 255, 0, 0, 0, 0}}},
    {{false, 27, 24, {0, 20, 14, 15}, {0, 20, 15, 14}, 0x84187230, 0x84187250,
      {255, 255, 255, 150, 150, 255, 255, 0, 255, 255, 255, 0, 150}},
     {}},
    {{true, 21, 22, {5, 30, 0, 13}, {-5, 30, 15, 13}, 0x84187270, 0x84187290,
      {255, 255, 0, 255, 150, 50, 0, 0, 255, 255, 200, 100, 200}},
     {false, 27, 26, {6, 20, 14, 15}, {-3, 10, 0, 15}, 0x841872B0, 0x841872D0,
      {255, 255, 100, 150, 255, 255, 100, 0, 200, 0, 0, 0, 0}}},
};

void EmitTubeRow(const TubeRow& row) {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const float start = row.inner ? 2.0f : 3.0f;
    const float max = row.inner ? 10.0f : 15.0f;
    BattleFx_EmitTube(p.x, p.y, p.z, 0.0f, 5.0f, start, max, 20, row.tex0, row.tex1, row.t0, row.t1, row.cycle1,
                      row.cycle2, row.colours);
}
void StartTubes(int32_t pair, int32_t count) {
    Begin();
    // The pool is emptied before the rows are emitted, so tubes left from an earlier shape can't
    // remain among the new ones.
    BattleFx_ResetTubes();
    for (int32_t i = 0; i < count; i++) EmitTubeRow(kTubeRows[pair][i]);
}

// ---- Beams.

void BeamBurst(int32_t burst) {
    const Vec3f p = Point(BattleFx_GetUserAnchorPoint);
    const Vec3f d = Dir(p, Point(BattleFx_GetTargetPoint));
    // The second kind of burst scatters twice as widely. The cosine runs from 1 down to about
    // -0.95, so at spread 0.2 up to 2.4 is added to a speed component.
    const float spread = burst == 1 ? 0.2f : 0.4f;
    const uint32_t r1 = Random();
    const uint32_t r2 = Random();
    const float vx = 12.0f * d.x;
    const float vy = 12.0f * (d.y + spread * std::cos(kPi * Mod(r1, 10) / 10.0f));
    const float vz = 12.0f * (d.z + spread * std::cos(kPi * Mod(r2, 10) / 10.0f));
    int32_t cycle1[8], cycle2[8];
    // The second cycle's eight four-byte words follow the first's directly, which is why it is
    // read 0x20 further on.
    const uint32_t t1 = burst == 1 ? 0x841870F0 : 0x841872F0;
    for (uint32_t i = 0; i < 8; i++) {
        cycle1[i] = CombinerWord(t1 + 4 * i);
        cycle2[i] = CombinerWord(t1 + 0x20 + 4 * i);
    }
    beam_predict_set_phase(25, burst == 1 ? 0x84158D98u : 0x84159BA8u);
    if (burst == 1) {
        static constexpr uint8_t kColours[9] = {255, 255, 255, 255, 0, 0, 100, 255, 255};
        static constexpr int16_t kSize1[4] = {0, 10, 0, 13};
        static constexpr int16_t kSize2[4] = {0, 0, 0, 0};
        BattleFx_SpawnBeam(0, p.x, p.y, p.z, vx, vy, vz, kColours, 0.4f, 2.0f, 20.0f, 60, 25, 25, kSize1, kSize2, cycle1,
                           cycle2);
    } else {
        static constexpr uint8_t kColours[9] = {255, 255, 100, 50, 200, 255, 50, 0, 255};
        static constexpr int16_t kSize1[4] = {0, 20, 0, 13};
        static constexpr int16_t kSize2[4] = {0, 25, 0, 13};
        // Differs from the first burst in its width limit of 5 instead of 20, its colours and its
        // texture settings.
        BattleFx_SpawnBeam(0, p.x, p.y, p.z, vx, vy, vz, kColours, 0.4f, 2.0f, 5.0f, 60, 25, 25, kSize1, kSize2, cycle1,
                           cycle2);
    }
}

// The trail shapes A, B and C: one system at the start, one on frames 7, 14, ... 119, the end
// after frame 180.
int32_t TrailUpdate(void (*emit)()) {
    const int16_t clock = ++gClock[kTrail];
    if (clock > 180) return -1;
    // Seventeen emissions follow the one made at the start. After frame 119 the existing trails
    // are stepped without new ones until the shape ends.
    if (clock >= 7 && clock <= 119 && clock % 7 == 0) emit();
    return BattleFx_StepTrails();
}
void TrailStart(void (*emit)()) {
    Begin();
    gClock[kTrail] = 0;
    // Emptying the pool has to come before emit, or the first trail would be wiped with the rest.
    BattleFx_ResetTrails();
    emit();
}

int32_t FanBUpdate(Clock clock, int32_t entry) {
    // The old value is tested, so fans appear on the second, fourth and later even updates, not on
    // the first. No frame limit is applied here: the end comes from what BattleFx_StepFans
    // answers.
    const int16_t before = gClock[clock]++;
    if ((before & 1) != 0) EmitFanB(entry);
    return BattleFx_StepFans(1);
}

}  // namespace

// Writes the user's anchor and the direction to the target, and returns the direction's z again as
// the result.
float BattleFx_GetAimFromUser(float* px, float* py, float* pz, float* dx, float* dy, float* dz) {
    return Aim(px, py, pz, dx, dy, dz, false);
}
float BattleFx_GetAimFromUserAbove(float* px, float* py, float* pz, float* dx, float* dy, float* dz) {
    return Aim(px, py, pz, dx, dy, dz, true);
}

void BattleFx_ShapeNothing() {}
// Answers -1, the same result the timed updates use for having ended, on the very first call.
int32_t BattleFx_ShapeDoneAtOnce() { return -1; }

// ---- Water.

void BattleFx_WaterShapeStart(int32_t, int32_t) {
    Begin();
    // The direction follows the side the user stands on: 1 for a negative x, otherwise -1.
    BattleFx_InitWater(Point(BattleFx_GetUserAnchorPoint).x < 0.0f ? 1 : -1, 0);
}
int32_t BattleFx_WaterShapeUpdate() {
    // The latch lets the end be set once. Without it the end would be moved ahead again with the
    // growing age on every update in the mirrored state.
    if (BattleFx_IsMirrored() == 1 && gFxWaterLatch == 0) {
        gFxWater.end = int16_t(gFxWater.age + 17980);
        gFxWaterLatch = 1;
    }
    const int32_t result = BattleFx_StepWater();
    // The mask wraps both scroll values within 0 to 16383: 16382 + 2 becomes 0, and 0 - 1 becomes
    // 16383.
    gFxWaterScroll1 = uint16_t((gFxWaterScroll1 + 2) & 0x3FFF);
    gFxWaterScroll2 = uint16_t((gFxWaterScroll2 - 1) & 0x3FFF);
    return result;
}
int32_t BattleFx_WaterShapeUpdate2() { return BattleFx_WaterShapeUpdate(); }
void BattleFx_WaterShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawWater(out); });
}

// ---- Trails.

void BattleFx_TrailAShapeStart(int32_t, int32_t) { TrailStart(EmitTrailA); }
int32_t BattleFx_TrailAShapeUpdate() { return TrailUpdate(EmitTrailA); }
void BattleFx_TrailBShapeStart(int32_t, int32_t) { TrailStart(EmitTrailB); }
int32_t BattleFx_TrailBShapeUpdate() { return TrailUpdate(EmitTrailB); }
void BattleFx_TrailCShapeStart(int32_t, int32_t) { TrailStart(EmitTrailC); }
int32_t BattleFx_TrailCShapeUpdate() { return TrailUpdate(EmitTrailC); }
void BattleFx_TrailDShapeStart(int32_t, int32_t) { TrailStart(EmitTrailD); }
int32_t BattleFx_TrailDShapeUpdate() {
    // This shape emits at its start alone, so the update just counts and steps.
    if (++gClock[kTrail] > 180) return -1;
    return BattleFx_StepTrails();
}
void BattleFx_TrailShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawTrails(out); });
}

// ---- Spirals.

void BattleFx_SpiralFighterShapeStart(int32_t, int32_t) {
    Begin();
    const Vec3f p = Point(BattleFx_GetEffectFighterPoint);
    BattleFx_StartSpiral(p.x, p.y, p.z, BattleFx_GetEffectFighterScale(), 100, 200, 255, 0, 100, 200);
}
void BattleFx_SpiralContextShapeStart(int32_t, int32_t) {
    Begin();
    const Vec3f p = Point(BattleFx_GetContextPoint);
    BattleFx_StartSpiral(p.x, p.y, p.z, BattleFx_GetExtraScale(), 100, 200, 255, 0, 100, 200);
}
void BattleFx_SpiralWhiteShapeStart(int32_t, int32_t) {
    Begin();
    const Vec3f p = Point(BattleFx_GetUserPoint);
    BattleFx_StartSpiral(p.x, p.y, p.z, BattleFx_GetTargetScale(), 255, 255, 255, 100, 150, 150);
}
void BattleFx_SpiralYellowShapeStart(int32_t, int32_t) {
    Begin();
    const Vec3f p = Point(BattleFx_GetUserPoint);
    BattleFx_StartSpiral(p.x, p.y, p.z, BattleFx_GetTargetScale(), 255, 255, 100, 150, 150, 0);
}
// The fighter and context updates differ in the argument given to BattleFx_StepSpiral; the spiral
// itself is shared, so a start has to be paired with the matching update.
int32_t BattleFx_SpiralFighterShapeUpdate() { return BattleFx_StepSpiral(0); }
int32_t BattleFx_SpiralContextShapeUpdate() { return BattleFx_StepSpiral(1); }
void BattleFx_SpiralShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawSpiral(out); });
}

// ---- Fans.

void BattleFx_FanAShapeStart(int32_t, int32_t) {
    Begin();
    gClock[kFanA] = 0;
    BattleFx_ResetFans(0);
    EmitFanA();
}
int32_t BattleFx_FanAShapeUpdate() {
    const int16_t clock = ++gClock[kFanA];
    if (clock > 1800) return -1;
    // The last fan comes on update 1767, which leaves 33 updates for the remaining ones before the
    // shape ends.
    if (clock < 1770 && clock % 3 == 0) EmitFanA();
    return BattleFx_StepFans(0);
}
void BattleFx_FanAShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawFans(out); });
}
void BattleFx_FanB0ShapeStart(int32_t, int32_t) {
    Begin();
    gClock[kFanB0] = 0;
    // Both FanB shapes use fan kind 1, and their first fan appears on the second update, so
    // nothing is emitted here.
    BattleFx_ResetFans(1);
}
int32_t BattleFx_FanB0ShapeUpdate() { return FanBUpdate(kFanB0, 0); }
void BattleFx_FanB0ShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawFans(out, 34); });
}
void BattleFx_FanB2ShapeStart(int32_t, int32_t) {
    Begin();
    gClock[kFanB2] = 0;
    BattleFx_ResetFans(1);
}
int32_t BattleFx_FanB2ShapeUpdate() { return FanBUpdate(kFanB2, 2); }
void BattleFx_FanB2ShapeDraw() {
    // The two FanB shapes draw alike except for this number, 34 for the first and 35 here.
    Draw([](Gfx* out) { return BattleFx_DrawFans(out, 35); });
}

// ---- Ripple sheets.

void BattleFx_SheetAShapeStart(int32_t, int32_t) {
    Begin();
    // The three sheet shapes repeat this pattern with sheet numbers 0, 1 and 2, which must be the
    // same in start, update and draw.
    BattleFx_StartRippleSheet(0, 1800);
}
int32_t BattleFx_SheetAShapeUpdate() { return BattleFx_StepRippleSheet(0); }
void BattleFx_SheetAShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawRippleSheet(0, out); });
}
void BattleFx_SheetBShapeStart(int32_t, int32_t) {
    Begin();
    BattleFx_StartRippleSheet(1, 1800);
}
int32_t BattleFx_SheetBShapeUpdate() { return BattleFx_StepRippleSheet(1); }
void BattleFx_SheetBShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawRippleSheet(1, out); });
}
void BattleFx_SheetCShapeStart(int32_t, int32_t) {
    Begin();
    BattleFx_StartRippleSheet(2, 1800);
}
int32_t BattleFx_SheetCShapeUpdate() { return BattleFx_StepRippleSheet(2); }
void BattleFx_SheetCShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawRippleSheet(2, out); });
}

// ---- Chains.

void BattleFx_Chain1ShapeStart(int32_t, int32_t) {
    Begin();
    gClock[kChain1] = 0;
    BattleFx_ResetChains(0);
}
int32_t BattleFx_Chain1ShapeUpdate() {
    const int16_t clock = ++gClock[kChain1];
    if (clock >= 50) return -1;
    // Three chains leave on three successive updates, and the clock passed in gives each its own
    // angle.
    if (clock >= 1 && clock <= 3) EmitChain1(clock);
    // The first chain isn't stepped on the update that emits it. The draw routine waits for clock
    // 2 to match, so an unmoved trail isn't shown.
    if (clock == 1) return 0;
    return BattleFx_StepChains(0);
}
void BattleFx_Chain1ShapeDraw() {
    if (gClock[kChain1] < 2) return;
    Draw([](Gfx* out) { return BattleFx_DrawChains(0, out); });
}
void BattleFx_Chain3ShapeStart(int32_t, int32_t) {
    Begin();
    gClock[kChain3] = 0;
    BattleFx_ResetChains(2);
}
int32_t BattleFx_Chain3ShapeUpdate() {
    const int16_t clock = ++gClock[kChain3];
    // Emission comes before the step, so a new chain already moves on the update that creates it.
    if (clock == 4 || clock == 8 || clock == 12) EmitChain3(clock);
    if (clock < 2) return 0;
    // BattleFx_StepChains answers 0 throughout, so this update doesn't report an end of its own.
    return BattleFx_StepChains(2);
}
void BattleFx_Chain3ShapeDraw() {
    if (gClock[kChain3] < 2) return;
    Draw([](Gfx* out) { return BattleFx_DrawChains(2, out); });
}
void BattleFx_Chain2ShapeStart(int32_t, int32_t) {
    Begin();
    gClock[kChain2] = 0;
    BattleFx_ResetChains(1);
    EmitChain2();
}
int32_t BattleFx_Chain2ShapeUpdate() {
    // The chain emitted at the start is freed on update 41; the shape itself ends on update 50.
    if (++gClock[kChain2] >= 50) return -1;
    return BattleFx_StepChains(1);
}
void BattleFx_Chain2ShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawChains(1, out); });
}

// ---- Tubes and beams.

void BattleFx_TubePair1ShapeStart(int32_t, int32_t) { StartTubes(0, 2); }
void BattleFx_TubePair2ShapeStart(int32_t, int32_t) { StartTubes(1, 2); }
void BattleFx_TubePair3ShapeStart(int32_t, int32_t) { StartTubes(2, 2); }
// A count of 1 keeps to the first entry, because the second one in this pair is an empty row.
void BattleFx_TubeSingle4ShapeStart(int32_t, int32_t) { StartTubes(3, 1); }
int32_t BattleFx_TubeShapeUpdate() { return BattleFx_StepTubes(); }
void BattleFx_TubeShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawTubes(out); });
}

void BattleFx_BeamShapeStart(int32_t, int32_t) {
    Begin();
    gClock[kBeam] = 0;
    // Frees the slots and restarts the beam clock before the first burst needs a slot.
    BattleFx_ResetBeams();
    BeamBurst(1);
}
int32_t BattleFx_BeamShapeUpdate() {
    // The start burst and those on updates 10 to 50 fill the six slots. The burst on update 60
    // finds none free, as the first beam leaves on update 61, but it still draws its two random
    // numbers.
    if (++gClock[kBeam] % 10 == 0) BeamBurst(1);
    return BattleFx_StepBeams();
}
void BattleFx_BeamShapeDraw() {
    Draw([](Gfx* out) { return BattleFx_DrawBeams(out); });
}

// The clock of this shape carries over from its previous run: its start leaves it alone.
void BattleFx_TubeBeamShapeStart(int32_t, int32_t) {
    StartTubes(4, 2);
    BattleFx_ResetBeams();
    BeamBurst(2);
}
int32_t BattleFx_TubeBeamShapeUpdate() {
    // As the counter carries over, the first burst may come early: left at 47, it comes on the
    // third update.
    if (++gClock[kTubeBeam] % 10 == 0) BeamBurst(2);
    // The beams' result is dropped, so the tubes alone decide when this shape ends.
    BattleFx_StepBeams();
    return BattleFx_StepTubes();
}
void BattleFx_TubeBeamShapeDraw() {
    // The inner call runs first, so the tubes go into the list ahead of the beams, under one
    // identity load.
    Draw([](Gfx* out) { return BattleFx_DrawBeams(BattleFx_DrawTubes(out)); });
}

// ---- Forwarders.

void BattleFx_FwdTargetPoint(Vec3f* out) { BattleFx_GetTargetPoint(out); }
void BattleFx_FwdTargetPoint2(Vec3f* out) { BattleFx_GetTargetPoint(out); }
void BattleFx_FwdUserAnchorPoint(Vec3f* out) { BattleFx_GetUserAnchorPoint(out); }
void BattleFx_FwdUserPoint(Vec3f* out) { BattleFx_GetUserPoint(out); }
float BattleFx_FwdTargetScale() { return BattleFx_GetTargetScale(); }
float BattleFx_FwdUserScale() { return BattleFx_GetUserScale(); }
float BattleFx_FwdEffectFighterScale() { return BattleFx_GetEffectFighterScale(); }
void BattleFx_FwdEffectFighterAnchorPoint(Vec3f* out) { BattleFx_GetEffectFighterAnchorPoint(out); }
void BattleFx_FwdEffectFighterPoint(Vec3f* out) { BattleFx_GetEffectFighterPoint(out); }
float BattleFx_FwdExtraScale() { return BattleFx_GetExtraScale(); }
void BattleFx_FwdContextPoint(Vec3f* out) { BattleFx_GetContextPoint(out); }
