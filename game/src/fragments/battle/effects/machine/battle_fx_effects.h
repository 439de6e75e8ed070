// The battle's effect machine: effect ids routed to move-effect scripts or coded effects, the
// pending move and extra effects with the fighters they play on, the view basis and the geometry
// the effects place themselves with, the script interpreter and its 64 timed spawners, the
// particles a spawner fires (into the effect objects' pool), the 32 model shapes particles show,
// the effect model registry with the frame's effect matrices, the two sparkle sets and the eight
// running coded effects. Main game thread only; nothing locks.
//
// The overlay's tables (per-id effects, indirections, lists, scripts, definitions) are the game's
// big-endian data, reached through the lift: scripts and lists stay console bytes, definitions are
// lifted as `SpawnerDef` and its kind-specific forms. Every walk over lifted bytes stops at the end
// of the block that holds them, as its end opcode would, with one "[fx]" line.
//
// SpawnerDef, its records and the kind-specific definitions (EffectTemplate, SpawnerLightDef,
// SpawnerAmbientDef) are types of the link map (game/link/types/battle_effects.json) that the code
// lifts with their kLinkType_* values. The tables without a known address (BattleFxScriptTable,
// BattleFxEffectTable, the indirections, lists, part lists and the two draw lists) are data rows
// that tests fill; the coded-effect tables and the constants rows lie at their addresses.
//
// One file per part: battle_fx_effects.cpp (dispatch, the per-id effect table with its indirections
// and lists, set-up, update, the draw phases with the frame's matrix area), battle_fx_geometry.cpp
// (starters, roles, the view basis, points on the fighters; angle steps and easing are
// effects/scene/battle_fx_context.h), battle_fx_script.cpp (the interpreter, opcodes 0-17, and the
// 64 spawners), battle_fx_spawn.cpp, battle_fx_shapes.cpp (the 32 shapes under gFxShapeGroup),
// battle_fx_registry.cpp (also the effect objects' billboard kinds), battle_fx_sparkles.cpp and
// battle_fx_coded.cpp.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/machine/effect_objects.h"
#include "graphics/vectors.h"
#include "libultra/gu.h"

struct CameraNode;
struct GraphNode;
struct SpawnerDef;
struct PartsEntry;
struct ModelPartsRequest;

// ---- Dispatch and the effect frame.

// The pending move effect (kind 0 the move effect word, 1 the second half of its indirection,
// 2 the second effect word) and the pending extra effect.
extern int32_t gFxMove;
extern int32_t gFxMovePending;
extern int32_t gFxMoveKind;
extern int32_t gFxExtraId;
extern int32_t gFxExtraPending;

// Ids below 0x2000 run a script; from 0x2000 a coded effect, id - 0x3000 with the alternate flag
// when bit 0x1000 is set, else id - 0x2000.
void BattleFx_PlayEffect(int32_t id, int32_t context);
// A 0-terminated list of 16-bit ids (console bytes when lifted), each routed as by PlayEffect.
void BattleFx_PlayEffectList(const void* list, int32_t context);
// A reference word: bit 15 the list word & 0x7FFF, else an id.
void BattleFx_PlayReference(uint32_t word, int32_t context);
void BattleFx_RunPendingMoveEffect();
void BattleFx_RunPendingExtraEffect();
// Event 0 resets and sets up, 2 updates with the view, 5 draws the phase; others do nothing.
int32_t BattleFx_EffectProcess(int32_t event, CameraNode* view, int32_t phase);
void BattleFx_InitEffects();
void BattleFx_UpdateEffects(CameraNode* view);
void BattleFx_DrawEffects(CameraNode* view, int32_t phase);
// Show delays of hidden particles, and the age of shown ones.
void BattleFx_StepParticleTimers();
// One step of every particle (the pool's update without its own frame count).
void BattleFx_StepParticles();
// The filler routines of the effect tables.
void BattleFx_EffectNothing();

// The frame's effect matrices: 23,520 bytes from the display list's free end at phase 0 (null
// when there was no room: nothing is pushed that frame), 364 of them for effect routines and
// entry 366 the 2D projection.
constexpr int32_t kFxMatrixAreaBytes = 23520;
constexpr int32_t kFxMatrixLimit = 364;
constexpr int32_t kFxOrthoMatrix = 366;
struct FxMatrixArea {
    Mtx* matrices;
    int32_t count;
};
extern FxMatrixArea gFxMatrices;

// ---- Context and geometry (angle steps, easing and the launch set-up: battle_fx_context.h).

struct BattleViewFrame {
    MtxF view;
    Vec3f eye;
    Vec3f lookAt;
    Vec3f forward;
    int16_t forwardAngles[3];  // pitch, yaw, never set
    int16_t backwardAngles[3];
};
extern BattleViewFrame gFxViewFrame;
extern CameraNode* gFxViewCamera;
extern int32_t gFxMirrored;
extern int32_t gFxExtra300Seen;
extern int32_t gFxFollowUpArmed;
extern int32_t gFxVariant;

void BattleFx_QueueMoveEffect(int32_t move, BattleFxFighter* a, BattleFxFighter* b);
void BattleFx_StartMoveEffect(int32_t move, BattleFxFighter* a, BattleFxFighter* b);
void BattleFx_StartSecondPartEffect(int32_t move, BattleFxFighter* a, BattleFxFighter* b);
void BattleFx_StartHitEffect(int32_t move, BattleFxFighter* a, BattleFxFighter* b);
void BattleFx_SetHitFighter(int32_t, int32_t, BattleFxFighter* fighter);
void BattleFx_StartHitEffectChecked(int32_t move, BattleFxFighter* a, BattleFxFighter* b);
void BattleFx_QueueExtraEffect(int32_t id, BattleFxFighter* fighter);
void BattleFx_FireFollowUp(int32_t flag);
void BattleFx_SetVariant(int32_t variant);
int32_t BattleFx_GetVariant();
int32_t BattleFx_IsMirrored();
int32_t BattleFx_GetUserSpecies();

// unit(to - from); (0, 0, 1) for equal points.
void BattleFx_GetDirection(Vec3f* out, const Vec3f* from, const Vec3f* to);
void BattleFx_UpdateViewFrame(CameraNode* camera);
CameraNode* BattleFx_GetViewCamera();
void BattleFx_GetPointAlongView(Vec3f* out, float distance);
int16_t BattleFx_GetViewAngles(int16_t* pitch, int16_t* yaw);
void BattleFx_GetViewYaw(int16_t* yaw);
void BattleFx_GetEyeAngles(int16_t* pitch, int16_t* yaw);
void BattleFx_GetEyeYaw(int16_t* yaw);
void BattleFx_GetFrameViewAngles(int16_t* pitch, int16_t* yaw);
void BattleFx_GetFrameViewYaw(int16_t* yaw);
void BattleFx_GetFrameEyeAngles(int16_t* pitch, int16_t* yaw);
void BattleFx_GetFrameEyeYaw(int16_t* yaw);
void BattleFx_GetPresetPoint(Vec3f* out, int32_t index);
void BattleFx_AddFighterOffset(BattleFxFighter* fighter, Vec3f* point);
void BattleFx_GetEffectFighterPoint(Vec3f* out);
void BattleFx_GetUserPoint(Vec3f* out);
void BattleFx_GetTargetPoint(Vec3f* out);
void BattleFx_GetEffectFighterAnchorPoint(Vec3f* out);
void BattleFx_GetUserAnchorPoint(Vec3f* out);
void BattleFx_GetTargetEntrancePoint(Vec3f* out);
void BattleFx_GetTargetGroundPoint(Vec3f* out);
void BattleFx_AddContextOffset(BattleFxFighter* fighter, Vec3f* point);
void BattleFx_GetContextPoint(Vec3f* out);
float BattleFx_GetEffectFighterScale();
float BattleFx_GetUserScale();
float BattleFx_GetTargetScale();
float BattleFx_GetExtraScale();
Vec3f* BattleFx_CopyVec3f(Vec3f* dst, const Vec3f* src);
Vec3s* BattleFx_CopyVec3s(Vec3s* dst, const Vec3s* src);
void BattleFx_PolarToXZ(Vec3f* out, float distance, int16_t angle);
void BattleFx_IgnorePointerCount(void*, int32_t);
void BattleFx_IgnorePointer(void*);
void BattleFx_IgnoreValuePointer(int32_t, void*);

// ---- Scripts and spawners.

struct EffectSpawner {
    const void* definition;  // SpawnerDef (kinds 0, 1, 7) or a kind-specific form
    uint8_t countdown;
    uint8_t interval;
    uint8_t fired;
    int8_t limit;  // 1-127 that many firings; 0 or less every frame
    uint8_t inUse;
    uint8_t kind;
    uint16_t context;
};
constexpr int32_t kFxSpawnerCount = 64;
struct FxScriptState {
    const uint8_t* position;  // null when no script runs
    const uint8_t* end;       // the end of the block that holds the script
    uint16_t context;
    int32_t selector;
    int32_t slotSwitch;
};
extern FxScriptState gFxScript;
extern EffectSpawner* gFxSpawners;  // kFxSpawnerCount, from the game heap
extern int32_t gFxSpawnerCursor;

void BattleFx_RunEffectScript(int32_t id, int32_t context);
void BattleFx_InitSpawners();
EffectSpawner* BattleFx_AllocSpawner();
EffectSpawner* BattleFx_FindFreeSpawner();
void BattleFx_FreeSpawner(EffectSpawner* spawner);
void BattleFx_ClearSpawners();
void BattleFx_StepSpawners();
void BattleFx_ScriptOpTest();
void BattleFx_TestAltColour();
int32_t BattleFx_CountLiveSpawners();

// ---- Particles from spawner definitions.

extern Vec3f gFxLastSharedOrigin;
extern Vec3f gFxSharedPoints[16];
const SpawnerDef* BattleFx_ParticleDef(const EffectParticle* particle);
void BattleFx_FireFighterSpawner(EffectSpawner* spawner);
void BattleFx_EmitAtAnchor(EffectSpawner* spawner, int32_t anchor, int32_t second);
void BattleFx_EmitOnScreen(EffectSpawner* spawner);
void BattleFx_InitParticleFlags(EffectSpawner* spawner, EffectParticle* particle);
void BattleFx_ApplyAppearance(EffectParticle* particle, EffectSpawner* spawner, int32_t i, float scale);
void BattleFx_ApplyMotion(EffectParticle* particle, const SpawnerDef* definition, int32_t i, float scale);
void BattleFx_ApplyColours(EffectParticle* particle, const SpawnerDef* definition);
void BattleFx_SetParticleOrigin(EffectParticle* particle);
void BattleFx_FollowLeader(EffectParticle* particle);
int32_t BattleFx_RandomRange(int32_t symmetric, int32_t range);
void BattleFx_RandomTurn(int16_t* angles, int32_t mode, const int16_t* ranges, int32_t i);
void BattleFx_AddTurned(Vec3f* vector, const Vec3f* offset, float scale);
void BattleFx_RandomDrift(float* value, const int16_t* record, int32_t shared, int32_t i, float scale);
int32_t BattleFx_SelectElement(EffectSpawner* spawner, const SpawnerDef* definition, int32_t mode, int32_t i);
// Single particles for the game data: {definition, kind}; nothing for a null definition.
struct FxSpawnRequest {
    const void* definition;
    int32_t kind;
};
void BattleFx_SpawnPlain(const FxSpawnRequest* request);
int32_t BattleFx_SpawnScreenShape(const FxSpawnRequest* request);
int32_t BattleFx_SpawnScreenCentre(const FxSpawnRequest* request);

// ---- Shapes.

struct HmsShape {
    ModelObject object;  // its callback value is the owner particle
    int32_t inUse;
};
constexpr int32_t kFxShapeCount = 32;
extern HmsShape gFxShapes[kFxShapeCount];
extern GraphNode gFxShapeGroup;
// The model graph of the screen shapes (kind 4), null until the game data gives it.
extern GraphNode* gFxScreenShapeGraph;

void BattleFx_InitShapePool();
void BattleFx_InitShapeSlot(ModelObject* object);
HmsShape* BattleFx_AllocShape();
HmsShape* BattleFx_AllocParticleShape(EffectSpawner* spawner, EffectParticle* particle, int32_t anchor);
HmsShape* BattleFx_AllocScreenShape(EffectParticle* particle);
void BattleFx_RemoveShape(HmsShape* shape);
void BattleFx_RemoveParticleShape(EffectParticle* particle);
EffectParticle* BattleFx_GetShapeOwner(HmsShape* shape);
int32_t BattleFx_IsShapeAtStart(ModelObject* object);
void BattleFx_SetShapeFrame(ModelObject* object, int32_t frame);
void BattleFx_AttachShapeModel(ModelObject* object, int32_t id);
void BattleFx_StartShapeAnimation(ModelObject* object, int32_t id);
void BattleFx_StartShapeAnimationBackward(ModelObject* object, int32_t id);
void BattleFx_ShapeToLastFrame(ModelObject* object);
void BattleFx_PublishShapePoint(HmsShape* shape, const SpawnerDef* definition);
// The side of the fighter whose particle shows the shape; -1 for an object that is no shape.
int32_t BattleFx_ShapeSide(const ModelObject* object);
// Releases the sparkle sets and zeroes the shape work block of the coded effects.
void BattleFx_ResetEffectShapes();

// ---- Registry and effect matrices.

constexpr int32_t kFxRegistrySize = 520;
extern void* gFxRegistry[kFxRegistrySize];
// The copy buffer of a part list: its ids, then 0xFF.
constexpr int32_t kFxPartCopySize = 64;
extern uint8_t gFxPartCopy[kFxPartCopySize];

void BattleFx_ResetEffectRegistry();
void BattleFx_RegisterList(const PartsEntry* list);
void BattleFx_CopyPartList(int32_t n);
void BattleFx_RequestParts(ModelPartsRequest* request, int32_t n);
void BattleFx_RegisterLoadedParts(ModelPartsRequest* request);
PartsEntry* ModelLoader_LoadRegistrationList(int32_t n);
void BattleFx_PushEffectMatrix(const MtxF matrix);
void BattleFx_BuildSpin2D(MtxF out, int16_t x, int16_t y, int16_t angle, float s);
void BattleFx_BuildSpin2DTall(MtxF out, int16_t x, int16_t y, int16_t angle, float s);
void BattleFx_PushSpin2D(int16_t x, int16_t y, int16_t angle, float s);
void BattleFx_PushSpin2DTall(int16_t x, int16_t y, int16_t angle, float s);
void BattleFx_BuildEuler(MtxF out, const Vec3f* position, const Vec3s* angles, float s);
void BattleFx_BuildEulerTall(MtxF out, const Vec3f* position, const Vec3s* angles, float s);
void BattleFx_BuildEulerXY(MtxF out, const Vec3f* position, const Vec3s* angles, float sx, float sy);
void BattleFx_PushEuler(const Vec3f* position, const Vec3s* angles, float s);
void BattleFx_PushEulerTall(const Vec3f* position, const Vec3s* angles, float s);
void BattleFx_PushEulerXY(const Vec3f* position, const Vec3s* angles, float sx, float sy);
void BattleFx_BuildFacing(MtxF out, const MtxF basis, const Vec3f* position, float s);
void BattleFx_BuildFacingTall(MtxF out, const MtxF basis, const Vec3f* position, float s);
void BattleFx_BuildFacingRolled(MtxF out, const MtxF basis, const Vec3f* position, float s, int16_t angle);
void BattleFx_BuildFacingRolledTall(MtxF out, const MtxF basis, const Vec3f* position, float s, int16_t angle);
void BattleFx_PushFacing(CameraNode* camera, const Vec3f* position, float s);
void BattleFx_PushFacingRolled(CameraNode* camera, const Vec3f* position, float s, int16_t angle);
void BattleFx_PushFacingTall(CameraNode* camera, const Vec3f* position, float s);
void BattleFx_PushFacingRolledTall(CameraNode* camera, const Vec3f* position, float s, int16_t angle);
void BattleFx_BuildAlong(MtxF out, Vec3f* direction, const Vec3f* position, int16_t angle, float s);

// An effect object's model matrix by billboard kind: 0 Euler, 1 facing, 2 rolled facing, 3 tall
// facing, 4 rolled tall facing, 5 and 6 the 2D spin and its tall form (position x, y as screen
// coordinates); the roll and the spin are the object's third angle. Facing kinds without a camera
// use the view's.
void BattleFx_MatrixKind0(EffectParticle* object, CameraNode* camera);
void BattleFx_MatrixKind1(EffectParticle* object, CameraNode* camera);
void BattleFx_MatrixKind2(EffectParticle* object, CameraNode* camera);
void BattleFx_MatrixKind3(EffectParticle* object, CameraNode* camera);
void BattleFx_MatrixKind4(EffectParticle* object, CameraNode* camera);
void BattleFx_MatrixKind5(EffectParticle* object, CameraNode* camera);
void BattleFx_MatrixKind6(EffectParticle* object, CameraNode* camera);
// Kinds outside 0-6 push nothing.
void BattleFx_MatrixKind(EffectParticle* object, int32_t kind, CameraNode* camera);

// ---- Sparkles.

struct FxSparkle {
    int16_t active;
    int16_t unused;
    int16_t frame;
    int16_t lastFrame;
    float scale;
    float x, y, z;
};
struct FxSparkleSet {
    int16_t active;
    int16_t unused;
    FxSparkle sparkles[20];
};
extern FxSparkleSet gFxSparkleSets[2];

void BattleFx_ReleaseSparkleSets();
int16_t BattleFx_ClaimSparkleSet();
void BattleFx_AddSparkle(int32_t set, float x, float y, float z, int32_t lastFrame, float scale);
void BattleFx_StepSparkles(int32_t set);
Gfx* BattleFx_DrawSparkles(int32_t set, Gfx* list);
Gfx* BattleFx_DrawSparkle(Gfx* list, const FxSparkle* sparkle, const Mtx* camera);
void BattleFx_SparkleNothing();
void BattleFx_SparkleNothing2();
int32_t BattleFx_SparkleIdentity(int32_t value);

// ---- Coded effects and the end of effects.

using FxCodedStart = void (*)(int32_t n, int32_t argument);
using FxCodedUpdate = int32_t (*)();
using FxCodedDraw = void (*)();
constexpr int32_t kFxCodedEffects = 30;
constexpr int32_t kFxCodedSlots = 8;
extern int8_t gFxCodedSlot;
extern FxCodedUpdate gFxCodedUpdate[kFxCodedSlots];
extern FxCodedDraw gFxCodedDraw[kFxCodedSlots];
extern int32_t gFxCodedAlt;

void BattleFx_StartCodedEffect(int32_t n, int32_t argument);
void BattleFx_UpdateCodedEffects(CameraNode* view);
void BattleFx_DrawCodedEffects(CameraNode* view, int32_t a, int32_t b);
void BattleFx_ClearCodedSlots();
void BattleFx_ResetCodedEffects();
void BattleFx_ResetCodedEffectsFull();
void BattleFx_ResetCodedEffectsIf(int32_t full);
void BattleFx_EndEffects(int32_t mode);
void BattleFx_ClearTimedParticles(int32_t mode);
// The light tints to white, the forced full clear of moves 39, 43, 134 and 184, then every particle
// in use released but held ones (and, in mode 0, those with flag bit 0).
void BattleFx_ClearParticles(int32_t mode);
void BattleFx_ReleaseFighterParticles(BattleFxFighter* fighter);
void BattleFx_ReleaseFighterParticlesKeepStatus(BattleFxFighter* fighter);
void BattleFx_ReleaseFighterParticlesKeep211(BattleFxFighter* fighter);
void BattleFx_SuspendStatusParticles(BattleFxFighter* fighter, int32_t kind);
// Clears the fighter's draw bit and puts its status shapes away: those of model 18 while the
// side's status has any of its low three bits, those of model 317 while it is 32.
void BattleFx_HideFighterModel(BattleFxFighter* fighter);
// Shows the fighter and hides the other side's as BattleFx_HideFighterModel does.
void BattleFx_ShowFighterHideOther(BattleFxFighter* fighter);
void BattleFx_ResumeStatusParticle(BattleFxFighter* fighter, int32_t kind);
