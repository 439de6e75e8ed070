// Soft-body meshes: small effect meshes of the model library's models (at most 10 vertices) whose
// vertices are simulated as particles. Some follow the model rigidly or with a lag, some are
// published as anchor points, the rest move freely under a constant pull and springs that keep
// their rest distances; normals come from the moving triangles every step, and the particles are
// written as console vertices that the mesh's own list draws from segment 14.
//
// A model's soft-body record is its effect table (Obj3D_GetEffectTable): 16-bit counters in host
// order, then big-endian mesh addresses. One mesh definition in the resident data serves every
// mesh; its 16-bit arrays are copied once into host order and registered by console address
// (16 slots); a copy whose model image's blob slot was mapped again is dropped
// (vblob_slot_mapping). The role tables, lag factors, the definition and the frame number are
// resident data rows; the anchors, accumulators and step matrix resident globals. A mesh whose data
// is out of range (over 10 vertices, an index not below the vertex count, over 1,024 adjacency
// entries, a group value of 258 or more, a joint index of 128 or more), or whose arrays find no
// free slot, is neither stepped nor drawn, with one "[softbody]" line.
//
// Game main thread only, while a frame is built.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "graphics/vectors.h"
#include "models/scene_graph.h"

constexpr int32_t kSoftBodyMaxVertices = 10;
constexpr int32_t kSoftBodyHostCopies = 16;
constexpr int32_t kSoftBodyAnchors = 16;
constexpr int32_t kSoftBodyMaxAdjacency = 1024;
constexpr int32_t kSoftBodyGroups = 258;
constexpr int32_t kSoftBodyLagFactors = 17;

struct SoftBodyParticle {
    uint16_t order_vertex;
    uint16_t order_adjacency;
    uint16_t adjacency_start;
    uint16_t unused0;
    int16_t spring_first;  // the spring list shares the particle records: record k holds spring k
    int16_t spring_second;
    int16_t first_role;
    int16_t second_role;
    float rest_length;
    Vec3f rest;
    Vec3f position;
    Vec3f velocity;
    Vec3f normal;
    int16_t s, t;
    uint8_t alpha;
    uint8_t unused1;
    int16_t hold;           // non-zero: springs do not move this particle
    int16_t contributions;  // divisor of the next velocity step
    uint8_t unused2[2];
};
static_assert(sizeof(SoftBodyParticle) == 80);

struct SoftBodyMesh {
    uint16_t active;      // 1 once set up
    uint16_t setup_mark;  // 0: set up on next use
    uint8_t unused0[4];
    uint16_t type;
    uint16_t value;
    uint16_t vertex_count;
    uint16_t triangle_count;
    uint32_t triangles;        // 3 x triangle count vertex indices
    uint32_t adjacency;        // per vertex its neighbours, ended by 0xFFFF
    uint32_t groups;           // per vertex its group value
    uint32_t representatives;  // per vertex the vertex whose position it shares
    uint32_t vertices;         // 16-byte console vertices
    uint32_t list;             // draws the mesh from segment 14
    uint8_t unused1[24];
    SoftBodyParticle particles[kSoftBodyMaxVertices];
};
static_assert(sizeof(SoftBodyMesh) == 64 + 80 * kSoftBodyMaxVertices);

// The model's effect table, as far as the meshes use it.
struct SoftBodyRecord {
    uint16_t mesh_index;
    uint16_t frames;
    uint16_t frame_seen;
    uint16_t advanced;
    uint32_t particle_block;  // big-endian
    uint32_t meshes[1];       // big-endian, as many as the model has
};

struct SoftBodyAccumulator {
    float x, y, z;
    int16_t count;
    int16_t unused;
};
static_assert(sizeof(SoftBodyAccumulator) == 16);

// The resident state (host globals at the console addresses of the game's map).
extern uint8_t gSoftBodyAnchors[kSoftBodyAnchors][60];
extern SoftBodyAccumulator gSoftBodyAccumulators[kSoftBodyMaxVertices];
extern SoftBodyAccumulator* gSoftBodyAccumulatorPointer;
extern MtxF gSoftBodyStepMatrix;
extern int16_t gSoftBodyFrameCounter;

constexpr int32_t SoftBody_ParticleOffset(int32_t n) {
    return 64 + 80 * n;
}
constexpr int32_t SoftBody_AccumOffset(int32_t n) {
    return 16 * n;
}

// Host copies of the meshes' big-endian arrays, by console address.
const void* mesh_lookup_host_copy(uint32_t address);
// False when all slots hold other addresses (the copy is freed then).
bool mesh_register_host_copy(uint32_t address, void* copy);
void mesh_reset_host_copies_for_tests();

// The step of the current model's current mesh.
void SoftBody_Update();
// Emits the current mesh into the list (up to end) and returns the advanced pointer; the list
// unchanged without a soft-body record.
Gfx* SoftBody_Draw(Gfx* list, Gfx* end);
// A model object is set up: the meshes are set up again and the particles reset.
int32_t SoftBody_ResetModel(ModelObject* object);
// Before the object's subtree is drawn, and after it.
void SoftBody_BeginFrame(ModelObject* object);
void SoftBody_CountFrame();

// The parts, on a mesh whose arrays are in host order.
bool SoftBody_Setup(SoftBodyMesh* mesh, SoftBodyAccumulator* accumulators, const MtxF m, const uint32_t* definition,
                    const MtxF start);
void SoftBody_Step(SoftBodyMesh* mesh, const MtxF m);
Gfx* SoftBody_EmitMesh(Gfx* list, Gfx* end, SoftBodyMesh* mesh, void* vertex_buffer);
void SoftBody_ToVertices(const SoftBodyMesh* mesh, void* vertex_buffer);
Gfx* SoftBody_EmitColours(Gfx* list, Gfx* end);
int32_t SoftBody_ModelDrawByte();
void SoftBody_RelaxSprings(SoftBodyMesh* mesh, float factor);
void SoftBody_RelaxSpringsVel(SoftBodyMesh* mesh, float factor);
void SoftBody_UpdateNormals(SoftBodyMesh* mesh);

// Role codes and the role tables' entries of a vertex, by its group value.
int32_t SoftBody_RoleOf(const uint16_t* groups, int32_t vertex);
int32_t SoftBody_ClassOf(const uint16_t* groups, int32_t vertex);
int32_t SoftBody_PartOf(const uint16_t* groups, int32_t vertex);
int32_t SoftBody_LagIndexOf(const uint16_t* groups, int32_t vertex);
int32_t SoftBody_AnchorAOf(const uint16_t* groups, int32_t vertex);
int32_t SoftBody_AnchorBOf(const uint16_t* groups, int32_t vertex);
int32_t SoftBody_JointOf(const uint16_t* groups, int32_t vertex);
int32_t SoftBody_LiftKindOf(const uint16_t* groups, int32_t vertex);
