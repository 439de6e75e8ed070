// The battle's effect objects: a pool of 300 records from the bottom of the game heap that the
// presentation's move effects allocate and fill (particles, flashes, colour fades of the scene's
// lights, small models that fly, turn, grow and fade along keyframe tracks), updated once per
// frame and drawn once per draw pass. Main game thread only.
//
// An object's template is the effect's definition as the presentation hands it over
// (`EffectTemplate`): its flags and timing in host form, and the console addresses of its tracks
// and mesh in the effect data, which is big-endian and read through the lift. An address that does
// not resolve leaves the object undrawn (or its track unused) with one "[battle] effect data
// 0x%08X" line.
//
// The per-frame update goes by kind: colour tracks into the screen colour or into the object, the
// light object, the ambient triplets, and the motion and placement of the attached model. Kinds 0,
// 1 and 7 move by their SpawnerDef and show through their shapes. Each mesh part's material is the
// model library's (Gfx_ApplyMaterial): the material record emitted for the object drawn, whose
// colours and counter may stand in for the material's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fast/Gfx.h"
#include "graphics/vectors.h"

struct ModelObject;
struct SpawnerDef;

// A keyframe track of the effect data (12 bytes, big-endian): mode (0 step, 1 linear), clamp
// (0: the frame wraps modulo the length), length, key count, then the console addresses of the
// key times (16-bit each; 0: a single value) and of the values (4 bytes a key for colours, 16-bit
// for values).
struct EffectTrackView {
    uint8_t mode;
    uint8_t clamp;
    uint8_t length;  // 0 counts as 1
    uint8_t keyCount;
    const uint8_t* times;   // big-endian 16-bit, or null
    const uint8_t* values;  // big-endian, or null
};

// The definition of the colour kinds (2, 4, 8), the light object (5) and the ambient triplets (6),
// lifted from the effect data (the link map's `EffectTemplate`; the light's and the ambient
// triplets' forms have the same fields): the first countdown, the end frame, the flags (bit 1
// drawn in pass 3), and the console addresses of its tracks and meshes.
struct EffectTemplate;

// A mesh record of the effect data (8 bytes, big-endian): billboard kind 0-6, part count, 2 bytes,
// the console address of its parts; a part (12 bytes): material address, render mode byte, 3 bytes,
// display-list address.
constexpr uint32_t kEffectMeshSize = 8;
constexpr uint32_t kEffectPartSize = 12;
constexpr uint8_t kEffectModeFoePicture = 63;

// The effect object (176 bytes; the presentation writes the same offsets).
struct EffectParticle {
    EffectParticle* next;
    EffectParticle** prevLink;  // the link that points at this one
    ModelObject* model;         // the model the effect follows or scales with
    ModelObject* attached;      // a shape the effect owns, released when it dies
    union {                     // kinds 0, 1 and 7: the spawner's definition; others: their form
        const SpawnerDef* spawnerDef;
        const EffectTemplate* templ;
    };
    uint32_t flags;
    float scale;
    float baseScale;
    Vec3f position;  // the sum of the four vectors below; bit 17 objects count their life in y
    Vec3f offset;
    Vec3f origin;
    Vec3f velocity;
    Vec3f trackOffset;
    float speed;
    int16_t accel;        // hundredths
    int16_t scaleFactor;  // a scale track gives baseScale = scaleFactor x value / 1,000,000
    int16_t speedFactor;  // hundredths
    int16_t value;        // the value track's output
    uint16_t modelPart;   // 252-299: the model's part value scales in place of its size
    int16_t angles[3];
    uint16_t angleSteps[3];
    uint8_t unused138[6];
    uint8_t kind;  // 0-8
    uint8_t frameElement;
    uint8_t anchor;
    uint8_t frame;  // frames since the start; 255 finished
    uint8_t frameByte;
    uint8_t showDelay;
    uint8_t scaleKey;
    uint8_t unused151;
    uint8_t colors[14];  // four overlapping RGBA colours at the kColour* offsets
    uint8_t alive;
    uint8_t accelPercent;  // 100 as is
    uint8_t unused168[3];
    uint8_t fade;
    uint8_t inUse;
    uint8_t unused173[3];
};
static_assert(sizeof(EffectParticle) == 176);
static_assert(offsetof(EffectParticle, templ) == 32 && offsetof(EffectParticle, flags) == 40);
static_assert(offsetof(EffectParticle, position) == 52 && offsetof(EffectParticle, offset) == 64);
static_assert(offsetof(EffectParticle, origin) == 76 && offsetof(EffectParticle, velocity) == 88);
static_assert(offsetof(EffectParticle, trackOffset) == 100 && offsetof(EffectParticle, speed) == 112);
static_assert(offsetof(EffectParticle, scaleFactor) == 118 && offsetof(EffectParticle, speedFactor) == 120);
static_assert(offsetof(EffectParticle, modelPart) == 124 && offsetof(EffectParticle, angles) == 126);
static_assert(offsetof(EffectParticle, kind) == 144 && offsetof(EffectParticle, frame) == 147);
static_assert(offsetof(EffectParticle, colors) == 152 && offsetof(EffectParticle, alive) == 166);
static_assert(offsetof(EffectParticle, fade) == 171 && offsetof(EffectParticle, inUse) == 172);

// The colour block's four colours: the first (primary) at 0, the third at 3 (its red the first's
// alpha), the second (environment) at 7 and the fourth at 10.
constexpr int32_t kColourFirst = 0;
constexpr int32_t kColourThird = 3;
constexpr int32_t kColourSecond = 7;
constexpr int32_t kColourFourth = 10;

constexpr int32_t kBattleObjCount = 300;

// Object flag bits.
constexpr uint32_t kObjKeep = 0x1;          // survives frame 255 and a partial clear
constexpr uint32_t kObjMarkAtEnd = 0x2;     // flag 0x80 at the template's end frame instead of dying
constexpr uint32_t kObjEndMark = 0x80;
constexpr uint32_t kObjHidden = 0x800;      // kinds 1 and 7: no motion
constexpr uint32_t kObjDrawn = 0x1000;
constexpr uint32_t kObjOverlay = 0x3000;
constexpr uint32_t kObjSharedMesh = 0x4000;
constexpr uint32_t kObjHeld = 0x10000;      // survives every clear
constexpr uint32_t kObjLife = 0x20000;      // dies when its life (position.y) runs out

struct BattleObjPool {
    EffectParticle* objects;  // kBattleObjCount, or null before InitPool
    int32_t cursor;
    int32_t drawPass;       // the scene's current pass (0 or 3)
    int16_t ambient[3][4];  // three ambient triplets, each after a first value (-1: reset)
};
extern BattleObjPool gBattleObjects;

void BattleObj_InitPool();
EffectParticle* BattleObj_Alloc();
EffectParticle* func_84100328();
void BattleObj_Reset(EffectParticle* object);
void BattleObj_Free(EffectParticle* object);
void BattleObj_ClearAll(bool all);
int32_t BattleObj_CountUsed();
void BattleObj_UpdateAll();
// One update of every object in use; with count, each object's frame then counts up (the pool on
// its own); the presentation counts its particles' ages itself.
void BattleObj_StepAll(bool count);
void BattleObj_DrawPass(void* camera);
void BattleObj_DrawOverlay(void* camera);

void BattleObj_SetFlags(EffectParticle* object, uint32_t mask);
void BattleFlags_Clear(EffectParticle* object, uint32_t mask);
void BattleObj_ToggleFlags(EffectParticle* object, uint32_t mask);
void BattleObj_Kill(EffectParticle* object);
void BattleObj_Stop(EffectParticle* object);
// alive 0; or frame 255 without flag bit 0; or, with flag bit 17, a life of 0 or below.
bool BattleObj_IsDead(const EffectParticle* object);

void BattleObj_UpdateColor(EffectParticle* object);
void BattleObj_UpdateLightColor(EffectParticle* object);
void BattleObj_UpdateAmbient(EffectParticle* object);
void BattleObj_UpdateModel(EffectParticle* object);
void BattleObj_UpdateMotion(EffectParticle* object);
void BattleObj_StepMotion(EffectParticle* object);
void BattleObj_UpdateScale(EffectParticle* object);
void BattleObj_CheckAnimEnd(EffectParticle* object);
void BattleObj_SetMatrix(EffectParticle* object, int32_t kind, void* camera);
void BattleObj_DrawMesh(EffectParticle* object, void* camera, bool shared);

// A track of the effect data at a console address; false (with the one line) when it does not
// resolve.
bool Track_Read(uint32_t address, EffectTrackView* out);
// The key of a frame: the frame wraps modulo the length unless the track clamps; the last k with
// time[k] <= frame < time[k+1], else the last key; a track of at most one key gives count - 1.
int32_t Track_FindKey(const EffectTrackView* track, int32_t frame);
// The RGBA colour at a frame: the key's (mode 0) or interpolated channel by channel towards the
// next key (mode 1; the last key is held); a track without key times gives its single colour.
void Track_SampleColor(uint8_t out[4], const EffectTrackView* track, int32_t frame);
int32_t Track_SampleValue(const EffectTrackView* track, int32_t frame);
// x = x0: y0; x1 = x0: y1; else (x - x0) x ((y1 - y0) / (x1 - x0)) + y0 in single precision,
// truncated.
int32_t Math_LerpInt(int16_t x, int16_t x0, int16_t y0, int16_t y1, int16_t x1);

// What the objects call of the presentation's effect machine (battle_fx_*.cpp): a motion kind's
// spawner definition (null for other kinds), the release of its shape, the point ahead of the
// view, whether a shape's animation stands at its start, and an object's matrix by billboard kind.
struct CameraNode;
const SpawnerDef* BattleFx_ParticleDef(const EffectParticle* particle);
void BattleFx_RemoveParticleShape(EffectParticle* particle);
void BattleFx_GetPointAlongView(Vec3f* out, float distance);
int32_t BattleFx_IsShapeAtStart(ModelObject* object);
void BattleFx_MatrixKind(EffectParticle* object, int32_t kind, CameraNode* camera);

// What the model library reads of the effect object a model is drawn for (effect_object_access.cpp;
// a model object drawn for a battle keeps its object as its callback value): the flag word (0x4
// primitive colour, 0x8 environment colour, 0x10 primitive alpha, 0x20 environment alpha, 0x40
// multiply the alpha, 0x100 frames from the counter), the two colours as RGBA and the frame count.
uint32_t BattleObj_GetFlags(const void* object);
int32_t BattleObj_TestFlags(const void* object, uint32_t mask);
int32_t BattleObj_TestNoFlags(const void* object, uint32_t mask);
uint32_t BattleObj_GetPrimColor(const void* object);
uint32_t BattleObj_GetEnvColor(const void* object);
int32_t BattleObj_GetFrameCounter(const void* object);
