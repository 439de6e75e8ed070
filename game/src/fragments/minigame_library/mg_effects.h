// Camera-facing sprite effects in actor pools: the four player tags (a small sprite above each
// player's model: the human or computer frame by player, hidden by the slot's bit 28;
// MgPlayerTag_Show puts one over a game's model), particles (free, falling, or orbiting an anchor
// in the camera or the horizontal plane; their size along a sine curve over their life), flipbooks
// (short looping pictures: a frame table entry every second step) and puffs (growing clouds, fading
// over the second half of their life). They have no update routine: each slot's model callback
// steps its effect while the scene draws it, at most once a scene frame (a 16-bit stamp against
// gGameFrameNumber), and the display-list callback in the effect's graph draws its sprite. An
// effect whose model is not drawn does not age; a life of 0 or less goes at the first step.
//
// Every record and graph is made with the pool, in one arena of the free heap; a spawn allocates
// nothing and answers null when the pool is full. The graphs are built from the library's geo
// layouts; a layout without data (its first word 0) gives no graph, so its effects step but draw
// nothing. The size curve's constant, the puff growths, the frame tables, the five geo layouts and
// lists and the four draw callbacks have no known console address: until they do, the constants and
// tables read as zeros and the layouts give no graph (the tests' overlay, tests/map/, places them).
// Owners change a live effect by writing its record and its actor's velocity. Game main thread,
// inside the scene draw.
#pragma once

#include <cstdint>

#include "fragments/minigame_library/mg_actor.h"

// The tag actor's owner bit that hides its sprite.
constexpr uint32_t kMgTagHidden = 1u << 28;

struct MgPlayerTag {
    ModelObject* anchor;  // null: none
    float offset[3];
    uint8_t player;
    uint8_t human;  // non-zero when the player is human
    uint8_t colour[4];
};
struct MgPlayerTags {
    MgActorPool actors;  // four slots
    MgPlayerTag* records;
    GraphNode* graph;
};

struct MgParticlePool;
struct MgParticle {
    float size;
    int32_t life;  // frames
    uint8_t kind;  // 0, 1 free (1 falls at its size); 2 orbits in the camera plane, 3 in the horizontal plane
    uint16_t stamp;
    uint8_t environment[4];
    uint8_t primitive[4];
    float drag;
    uint16_t spin;  // 16-bit angle a frame
    float acceleration[3];
    float radius;
    MgParticlePool* pool;
    ModelObject* anchor;
};
struct MgParticlePool {
    MgActorPool actors;
    MgParticle* records;
    GraphNode* graph;
};

struct MgFlipbookPool;
struct MgFlipbook {
    MgFlipbookPool* pool;
    float offset[3];
    ModelObject* anchor;
    int32_t life;
    uint16_t stamp;
    uint16_t age;  // steps taken
    uint8_t look;  // 0 or 1
};
struct MgFlipbookPool {
    MgActorPool actors;
    MgFlipbook* records;
    GraphNode* graphs[2];  // one per look; both looks are drawn with the first
};

struct MgPuffPool;
struct MgPuff {
    float size;
    int32_t life;
    uint8_t kind;  // 0 drifts, 1 rises at its size
    uint16_t stamp;
    uint8_t colour[4];
    uint16_t spin;
    float growth;  // scale factor a frame
    uint16_t clock;
    uint16_t clock_step;
    MgPuffPool* pool;
};
struct MgPuffPool {
    MgActorPool actors;
    MgPuff* records;
    GraphNode* graph;
};

// Tags: four, spawned at once; tag k is human when bit k of humans is set. The default root is
// the library's scene root.
void MgPlayerTag_Create(GraphNode* root, MgPlayerTags* tags, int32_t humans);
void MgPlayerTag_CreateDefault(MgPlayerTags* tags, int32_t humans);
// Shows player `player`'s tag over `anchor`: the tag's scale on all three axes, `height` above the
// anchor, white at `alpha` (nothing when the set has no such tag).
void MgPlayerTag_Show(MgPlayerTags* tags, int32_t player, ModelObject* anchor, float scale, float height,
                      uint8_t alpha);
int32_t MgPlayerTag_FollowCallback(int32_t event, GraphNode* node);
int32_t MgPlayerTag_DrawCallback(int32_t event, GraphNode* node);

// Particles, flipbooks and puffs: the default root is the resident 3D root.
void MgParticle_CreatePool(GraphNode* root, MgParticlePool* pool, int32_t n);
void MgParticle_CreateDefaultPool(MgParticlePool* pool, int32_t n);
MgActor* MgParticle_Spawn(MgParticlePool* pool, int32_t kind, float x, float y, float z, float size, int32_t life);
void MgParticle_RemoveAll(MgParticlePool* pool);
// The kind's spin, drag and velocity as the spawn sets them.
void MgParticle_ResetKind(MgActor* actor, MgParticle* record);
int32_t MgParticle_StepCallback(int32_t event, GraphNode* node);
int32_t MgParticle_DrawCallback(int32_t event, GraphNode* node);

void MgFlipbook_CreatePool(GraphNode* root, MgFlipbookPool* pool, int32_t n);
void MgFlipbook_CreateDefaultPool(MgFlipbookPool* pool, int32_t n);
MgActor* MgFlipbook_Spawn(MgFlipbookPool* pool, int32_t look, ModelObject* anchor, float x, float y, float z,
                          int32_t angle, float size, int32_t life);
void MgFlipbook_RemoveAll(MgFlipbookPool* pool);
int32_t MgFlipbook_StepCallback(int32_t event, GraphNode* node);
int32_t MgFlipbook_DrawCallback(int32_t event, GraphNode* node);

void MgPuff_CreatePool(MgPuffPool* pool, int32_t n);
MgActor* MgPuff_Spawn(MgPuffPool* pool, int32_t kind, float x, float y, float z, float size, int32_t life);
// The kind's spin, growth and velocity as the spawn sets them.
void MgPuff_ResetKind(MgActor* actor, MgPuff* record);
int32_t MgPuff_StepCallback(int32_t event, GraphNode* node);
int32_t MgPuff_DrawCallback(int32_t event, GraphNode* node);
