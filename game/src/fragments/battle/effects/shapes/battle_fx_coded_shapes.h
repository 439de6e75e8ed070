// The coded effects' shapes and the geometry they draw: the shape routines (start, update, draw)
// the overlay's coded-effect tables name, the shared identity matrix, the beams, the water surface,
// the trail pool, the spiral ribbon, the three ripple sheets, the tube streamers, the two fan pools
// and the three chain pools. Every pool is a host global reached from the overlay's data through
// its pointer cell; every draw appends at the position it is given with Gfx_Append, takes its
// vertices and matrices from the display list's free end (a failed take drops that system, tube,
// sheet or chain for the frame) and returns the position after its commands. Main game thread only.
//
// Each shape triple the coded-effect tables name lies at its console address
// (battle_fx_coded_shapes.cpp, with their clocks and emitters); the pointer cells are rows of the
// link map. The overlay's tables the shapes read are data rows at their addresses
// (BattleFxCombinerTables, BattleFxTrailTables, BattleFxWaterConstants, BattleFxSheetConstants,
// BattleFxShapeTextures) and, without an address, BattleFxBeamDefaults and BattleFxBeamSetupList.
// The tube's glow band is the effect strip (effects/machine/effect_strip.h). Tests:
// tests/fx/battlefx_coded_shapes_test.cpp on captured lists, the materials at their addresses as
// blocks of the harness's map.
#pragma once

#include <cstdint>

#include "battle_records/beam_phase.h"
#include "fast/Gfx.h"
#include "graphics/vectors.h"
#include "libultra/gu.h"

// ---- The shapes.

extern Mtx gFxShapeIdentity;

struct FanTrailB;
// The shape work block: the 26 trails of fan pool B first.
struct EffectShapeWork;
extern EffectShapeWork gEffectShapeWork;

void BattleFx_ResetShapeMatrix();
float BattleFx_GetAimFromUser(float* px, float* py, float* pz, float* dx, float* dy, float* dz);
float BattleFx_GetAimFromUserAbove(float* px, float* py, float* pz, float* dx, float* dy, float* dz);
void BattleFx_ShapeNothing();
int32_t BattleFx_ShapeDoneAtOnce();

// The shape triples, by what they show.
void BattleFx_WaterShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_WaterShapeUpdate();
void BattleFx_WaterShapeDraw();
void BattleFx_TrailAShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_TrailAShapeUpdate();
void BattleFx_TrailShapeDraw();
void BattleFx_TrailBShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_TrailBShapeUpdate();
void BattleFx_TrailCShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_TrailCShapeUpdate();
void BattleFx_TrailDShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_TrailDShapeUpdate();
void BattleFx_SpiralFighterShapeStart(int32_t n, int32_t argument);
void BattleFx_SpiralContextShapeStart(int32_t n, int32_t argument);
void BattleFx_SpiralWhiteShapeStart(int32_t n, int32_t argument);
void BattleFx_SpiralYellowShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_SpiralFighterShapeUpdate();
int32_t BattleFx_SpiralContextShapeUpdate();
void BattleFx_SpiralShapeDraw();
void BattleFx_FanAShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_FanAShapeUpdate();
void BattleFx_FanAShapeDraw();
void BattleFx_FanB0ShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_FanB0ShapeUpdate();
void BattleFx_FanB0ShapeDraw();
void BattleFx_FanB2ShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_FanB2ShapeUpdate();
void BattleFx_FanB2ShapeDraw();
void BattleFx_SheetAShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_SheetAShapeUpdate();
void BattleFx_SheetAShapeDraw();
void BattleFx_SheetBShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_SheetBShapeUpdate();
void BattleFx_SheetBShapeDraw();
void BattleFx_SheetCShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_SheetCShapeUpdate();
void BattleFx_SheetCShapeDraw();
void BattleFx_Chain1ShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_Chain1ShapeUpdate();
void BattleFx_Chain1ShapeDraw();
void BattleFx_Chain2ShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_Chain2ShapeUpdate();
void BattleFx_Chain2ShapeDraw();
void BattleFx_Chain3ShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_Chain3ShapeUpdate();
void BattleFx_Chain3ShapeDraw();
void BattleFx_TubePair1ShapeStart(int32_t n, int32_t argument);
void BattleFx_TubePair2ShapeStart(int32_t n, int32_t argument);
void BattleFx_TubePair3ShapeStart(int32_t n, int32_t argument);
void BattleFx_TubeSingle4ShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_TubeShapeUpdate();
void BattleFx_TubeShapeDraw();
void BattleFx_BeamShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_BeamShapeUpdate();
void BattleFx_BeamShapeDraw();
void BattleFx_TubeBeamShapeStart(int32_t n, int32_t argument);
int32_t BattleFx_TubeBeamShapeUpdate();
void BattleFx_TubeBeamShapeDraw();

// The forwarders the overlay's data reaches (points and scales of the effect context).
void BattleFx_FwdTargetPoint(Vec3f* out);
void BattleFx_FwdTargetPoint2(Vec3f* out);
void BattleFx_FwdUserAnchorPoint(Vec3f* out);
void BattleFx_FwdUserPoint(Vec3f* out);
float BattleFx_FwdTargetScale();
float BattleFx_FwdUserScale();
float BattleFx_FwdEffectFighterScale();
void BattleFx_FwdEffectFighterAnchorPoint(Vec3f* out);
void BattleFx_FwdEffectFighterPoint(Vec3f* out);
float BattleFx_FwdExtraScale();
void BattleFx_FwdContextPoint(Vec3f* out);

// ---- Beams.

struct FxBeamSegment {
    float wait;
    float halfWidth;
    float turn;
    float x, y, z;
    float vx, vy, vz;
};
struct FxBeam {
    int16_t active;
    int16_t mode;
    int16_t tick;
    int16_t lastTick;
    uint8_t prim[4];
    uint8_t primLevel;
    uint8_t env[4];
    float fade1;
    float fade2;
    int32_t texture1;
    int32_t texture2;
    int32_t combine[16];
    int16_t size1[4];
    int16_t size2[4];
    float widthLimit;
    float turnSpeed;
    FxBeamSegment segments[20];
    void* vertices;
};
constexpr int32_t kFxBeamCount = 6;
extern FxBeam gFxBeams[kFxBeamCount];
struct FxBeamClock {
    int16_t clock;
    int16_t fading;
    int16_t fadeEnd;
};
extern FxBeamClock gFxBeamClock;

void BattleFx_ResetBeams();
void BattleFx_SpawnBeam(int32_t mode, float x, float y, float z, float vx, float vy, float vz, const uint8_t colours[9],
                        float turnSpeed, float halfWidth, float widthLimit, int32_t lastTick, int32_t texture1,
                        int32_t texture2, const int16_t size1[4], const int16_t size2[4], const int32_t cycle1[8],
                        const int32_t cycle2[8]);
int32_t BattleFx_StepBeams();
Gfx* BattleFx_DrawBeams(Gfx* list);
void BattleFx_BeamSide(int32_t mode, const FxBeamSegment* segment, const Vec3f* point, Vec3f* out, float halfWidth);
void BattleFx_BeamRing(float angle, Vec3f* out, float radius);
Gfx* BattleFx_EmitBeamStrip(Gfx* list, void* vertices);
Gfx* BattleFx_LoadBeamTextures(Gfx* list, const FxBeam* beam);

// ---- Water surface.

struct WaterVertex {
    float x, y, z, w;
    uint8_t alpha;
    uint8_t zero;
};
struct WaterSurface {
    float blend;
    int16_t age;
    int16_t end;
    int16_t side;  // kept from the start: the height query mirrors x for -1
    void* vertices;
    WaterVertex grid[16][16];
};
struct WaterViewQuad {
    Vec3f m, r, u;
};
extern WaterSurface gFxWater;
extern WaterViewQuad gFxWaterQuad;
extern WaterSurface* gFxWaterCell;
extern WaterViewQuad* gFxWaterQuadCell;
extern int16_t gFxWaterLatch;
extern uint16_t gFxWaterScroll1;
extern uint16_t gFxWaterScroll2;

void BattleFx_InitWater(int32_t side, int32_t preRoll);
int32_t BattleFx_StepWater();
Gfx* BattleFx_DrawWater(Gfx* list);
void BattleFx_SetWaterViewQuad(WaterViewQuad* quad);
float BattleFx_SampleWaterHeight(float x, float z, float* tiltDegrees);
void BattleFx_SetWaterAlpha(uint8_t alpha);
int32_t BattleFx_WaterShapeUpdate2();

// ---- Trail pool.

struct TrailParticle {
    float delay;
    uint8_t alpha;
    float size;
    float spin;
    Vec3f position;
    Vec3f velocity;
};
struct TrailSystem {
    int16_t active;
    int16_t sparkleSet;
    int16_t age;
    int16_t lifetime;
    uint16_t kind;
    uint8_t prim[4];
    uint8_t env[3];
    float sizeCap;
    float spinRate;
    void* vertices;
    TrailParticle particles[20];
};
constexpr int32_t kFxTrailCount = 10;
extern TrailSystem gFxTrails[kFxTrailCount];

int16_t BattleFx_ResetTrails();
void BattleFx_EmitTrail(float x, float y, float z, float vx, float vy, float vz, int32_t kind, uint8_t r, uint8_t g,
                        uint8_t b, uint8_t alpha, float spinRate, float size, float sizeCap, int32_t lifetime);
void BattleFx_EmitTrailWobbleY(float x, float y, float z, float vx, float vy, float vz, int32_t kind, uint8_t r,
                               uint8_t g, uint8_t b, uint8_t a, uint8_t er, uint8_t eg, uint8_t eb, float spinRate,
                               float size, float sizeCap, int32_t lifetime);
void BattleFx_EmitTrailWobbleZ(float x, float y, float z, float vx, float vy, float vz, int32_t kind, uint8_t r,
                               uint8_t g, uint8_t b, uint8_t a, uint8_t er, uint8_t eg, uint8_t eb, float spinRate,
                               float size, float sizeCap, int32_t lifetime);
void BattleFx_EmitTrailScatter(float x, float y, float z, float vx, float vy, float vz, int32_t kind, uint8_t r,
                               uint8_t g, uint8_t b, uint8_t alpha, float spinRate, float size, float sizeCap,
                               int32_t lifetime);
int32_t BattleFx_StepTrails();
Gfx* BattleFx_DrawTrails(Gfx* list);
// (0, 0, r) turned by the angle (radians) about the world x axis.
void BattleFx_TrailOffset(float angle, float r, Vec3f* out);

// ---- Spiral ribbon.

struct SpiralPoint {
    float x, y, z, radius;
};
struct SpiralRibbon {
    int16_t age;
    int16_t pulses;
    int16_t lifetime;
    float startRadius;
    float minRadius;
    int16_t count;
    void* vertices;
    uint8_t prim[3];
    uint8_t env[3];
    SpiralPoint points[200][2];
};
extern SpiralRibbon gFxSpiral;
extern SpiralRibbon* gFxSpiralCell;

void BattleFx_StartSpiral(float x, float y, float z, float s, uint8_t r, uint8_t g, uint8_t b, uint8_t er, uint8_t eg,
                          uint8_t eb);
int32_t BattleFx_StepSpiral(int32_t follow);
Gfx* BattleFx_DrawSpiral(Gfx* list);
float BattleFx_GetSpiralSqueeze();

// ---- Ripple sheets (0 A, 1 B, 2 C).

struct RippleVertex {
    float x, y, z;
    float nx, ny, nz;
    int16_t s, t;
    float phase;  // sheet C
};
struct RippleSheet {
    int16_t age;
    int16_t lifetime;
    int16_t alpha;
    float amplitude;
    void* vertices;
    Mtx* placement;
    RippleVertex grid[16][16];
};
extern RippleSheet gFxSheets[3];
extern RippleSheet* gFxSheetCellA;
extern RippleSheet* gFxSheetCellB;
extern RippleSheet* gFxSheetCellC;
extern int16_t gFxSheetLatchA;
extern int16_t gFxSheetLatchB;
extern int16_t gFxSheetLatchC;

void BattleFx_StartRippleSheet(int32_t sheet, int32_t lifetime);
int32_t BattleFx_StepRippleSheet(int32_t sheet);
Gfx* BattleFx_DrawRippleSheet(int32_t sheet, Gfx* list);
void BattleFx_SetRippleNormal(int32_t sheet, int32_t i, int32_t j);

// ---- Tube streamers.

struct TubeRing {
    int32_t index;
    uint8_t alpha;
    float radius;
    float angle;
    Vec3f position;
};
struct TubeStreamer {
    int16_t active;
    int16_t age;
    int16_t growth;
    int16_t phase;
    float maxRadius;
    float spinRate;
    float radiusGrowth;
    void* vertices;
    int32_t texture0;
    int32_t texture1;
    int32_t combine[16];
    int16_t scroll0[2], speed0[2], shift0[2];
    int16_t scroll1[2], speed1[2], shift1[2];
    uint8_t prim[4];
    uint8_t lod;
    uint8_t env[4];
    uint8_t glow[4];
    float primFactor;
    float envFactor;
    int16_t end;
    TubeRing rings[10];
};
constexpr int32_t kFxTubeCount = 4;
extern TubeStreamer gFxTubes[kFxTubeCount];
extern TubeStreamer* gFxTubeCell;

void BattleFx_ResetTubes();
void BattleFx_EmitTube(float x, float y, float z, float spinRate, float radiusGrowth, float startRadius, float maxRadius,
                       int32_t growth, int32_t texture0, int32_t texture1, const int16_t speedShift0[4],
                       const int16_t speedShift1[4], uint32_t cycle1Table, uint32_t cycle2Table,
                       const uint8_t colours[13]);
int32_t BattleFx_StepTubes();
Gfx* BattleFx_DrawTubes(Gfx* list);

// ---- Fan trails (pool A 14, pool B 26).

struct FanPointA {
    float index;
    uint8_t alpha;
    float angle;
    Vec3f position;
    Vec3f velocity;
    Vec3f sink;
    uint8_t cached[2][16];
};
struct FanTrailA {
    int16_t active;
    int16_t state;
    int16_t age;
    int16_t lifetime;
    int16_t side;
    uint8_t colour[3];
    float scale;
    float spinRate;
    void* vertices;
    FanPointA points[10];
};
struct FanPointB {
    uint8_t alpha;
    float size;
    float angle;
    Vec3f position;
    Vec3f velocity;
    Vec3f swirl;
};
struct FanTrailB {
    int16_t active;
    int16_t state;
    int16_t age;
    int16_t lifetime;
    int16_t side;
    uint8_t colour[3];
    float spinRate;
    float scale;
    float sizeCap;
    void* vertices;
    Vec3f start;
    FanPointB points[10];
};
struct EffectShapeWork {
    FanTrailB fanB[26];
};
struct FanClock {
    int16_t counter;
    int16_t phase;
    int16_t end;
};
constexpr int32_t kFxFanACount = 14;
constexpr int32_t kFxFanBCount = 26;
extern FanTrailA gFxFansA[kFxFanACount];
extern FanTrailA* gFxFanACell;
extern FanClock gFxFanClockA;
extern FanClock gFxFanClockB;

void BattleFx_ResetFans(int32_t pool);
void BattleFx_EmitFan(float x, float y, float z, float vx, float vy, float vz, uint8_t r, uint8_t g, uint8_t b,
                       uint8_t alpha, float spinRate, int32_t lifetime);
void BattleFx_EmitFan(float x, float y, float z, float vx, float vy, float vz, uint8_t r, uint8_t g, uint8_t b,
                       uint8_t alpha, float spinRate, float size, float sizeCap, int32_t lifetime);
int32_t BattleFx_StepFans(int32_t pool);
Gfx* BattleFx_DrawFans(Gfx* list);
Gfx* BattleFx_DrawFans(Gfx* list, int32_t textureEntry);

// ---- Chain trails (pools 1, 2, 3 at 0, 1, 2).

struct ChainPoint {
    uint8_t alpha;
    float size;
    float angle;
    Vec3f position;
    Vec3f velocity;
    float lastSize;
    float lastAngle;
    Vec3f lastPosition;
    Vec3f lastVelocity;
};
struct ChainTrail {
    int16_t active;
    int16_t age;
    int16_t lifetime;
    int16_t side;
    uint8_t colour[3];
    float widthScale;  // chain 1
    float sizeCap;
    float turnRate;
    float heading;  // chain 3, degrees
    void* vertices;
    Vec3f start;
    ChainPoint points[15];
    float modelScale;  // chain 2
};
constexpr int32_t kFxChainCount = 4;
extern ChainTrail gFxChains[3][kFxChainCount];
extern ChainTrail* gFxChainCell1;
extern ChainTrail* gFxChainCell2;
extern ChainTrail* gFxChainCell3;

void BattleFx_ResetChains(int32_t pool);
void BattleFx_EmitChain(int32_t pool, float x, float y, float z, float vx, float vy, float vz, uint8_t r, uint8_t g,
                        uint8_t b, uint8_t alpha, float turnRate, float size, float sizeCap, int32_t lifetime);
int32_t BattleFx_StepChains(int32_t pool);
Gfx* BattleFx_DrawChains(int32_t pool, Gfx* list);

// ---- The overlay's tables these read.

// Entry n of the overlay's texture table (a console address resolved for G_SETTIMG); 0 past it.
uint64_t BattleFx_ShapeTexture(int32_t entry);
