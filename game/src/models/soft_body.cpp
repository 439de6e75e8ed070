/*
 * Simulates small cloth-like meshes as particles joined by springs and turns them into vertices
 * and drawing commands. Setup copies the mesh's arrays into host order, checks them, places the
 * particles and derives the springs; later frames step the particles by the mesh's type.
 * SoftBody_BeginFrame rewinds the record's mesh index, then each mesh needs SoftBody_Update before
 * SoftBody_Draw, because the draw moves the index on to the next mesh. What a vertex does depends
 * on its group value, looked up in the role tables. Vertices that share a place are simulated
 * once, through a representative, and the result is copied to the others.
 */
#include "models/soft_body.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vector_ops.h"
#include "libultra/gu.h"
#include "models/list_writer.h"
#include "models/model_data.h"
#include "models/model_loader.h"
#include "models/scene_draw.h"
#include "host/address/address.h"
#include "host/address/lift.h"
#include "host/dl/dl.h"
#include "models/model_hooks.h"

// Each slot holds 60 bytes of a particle record, starting at its rest position, as written by
// Publish for the vertices with an anchor role.
uint8_t gSoftBodyAnchors[kSoftBodyAnchors][60];
// Scratch sums for SoftBody_UpdateNormals, cleared at its start, so nothing carries over from mesh
// to mesh.
SoftBodyAccumulator gSoftBodyAccumulators[kSoftBodyMaxVertices];
SoftBodyAccumulator* gSoftBodyAccumulatorPointer;
// Rebuilt by each SoftBody_Update for the mesh at hand; it holds no state between calls.
MtxF gSoftBodyStepMatrix;
int16_t gSoftBodyFrameCounter;

namespace {

constexpr uint32_t kSetupList = 0x8009F448u;
constexpr uint32_t kFinishList = 0x8009F410u;
// Ends each vertex's run in the adjacency array, and also marks an unused place in the particle
// order.
constexpr uint16_t kListEnd = 0xFFFF;
constexpr int32_t kNoSoftBodyModel = 219;
constexpr float kTiny = 0.0001f;

// Role tables, each 258 entries by group value.
enum Table { kClass = 0, kPart, kLag, kRigid, kAnchorA, kAnchorB, kJoint, kFree, kLift };

// The tables lie one after another, so Entry(kLag, 1) reads element 2 * 258 + 1 = 517. A group out
// of range reads as 0, which callers take as "no such role".
int32_t Entry(int32_t table, int32_t group) {
    return group >= 0 && group < kSoftBodyGroups ? SoftBodyRoleTables[table * kSoftBodyGroups + group] : 0;
}

// What a host copy was made from: the console address and the mapping of its blob slot (0 for
// an address outside the blob window).
struct HostCopy {
    uint32_t address;
    uint32_t mapping;
    void* copy;
};
HostCopy g_copies[kSoftBodyHostCopies];

// The window is split into slots of 1 MiB: address 0x30250000 lies 0x250000 into it and so belongs
// to slot 2.
uint32_t MappingOf(uint32_t address) {
    if (address < 0x30000000u || address > 0x4FFFFFFFu) {
        return 0;
    }
    return vblob_slot_mapping(int32_t((address - 0x30000000u) >> 20));
}

void Drop(HostCopy& c) {
    std::free(c.copy);
    c = {};
}

const uint8_t* Span(uint32_t address, uint64_t bytes) {
    return ModelData_Span(address, bytes);
}

bool ReadsBigEndian(const void* p) {
    return ModelData_IsBigEndian(p);
}

// Goes through memcpy because the source may be unaligned.
uint16_t Read16(const uint8_t* p, bool big) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return big ? __builtin_bswap16(v) : v;
}

// A host-order copy of count 16-bit values at the address; null when nothing is there.
uint16_t* Copy16(uint32_t address, uint32_t count) {
    // The 64-bit factor keeps the byte count from wrapping for a large count.
    const uint8_t* p = Span(address, 2ull * count);
    if (count == 0 || p == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<uint16_t*>(std::malloc(count * 2));
    if (out == nullptr) {
        return nullptr;
    }
    // Swaps only when the data is big-endian and its recorded swap width is not already 2.
    const bool big = ReadsBigEndian(p) && lift_get_swap_width(p) != 2;
    for (uint32_t i = 0; i < count; i++) {
        out[i] = Read16(p + 2 * i, big);
    }
    return out;
}

// The adjacency lists: as many entries as it takes to pass vertex-count ends (at most 1,024).
uint32_t AdjacencyLength(uint32_t address, int32_t vertices) {
    const uint8_t* p = Span(address, 2);
    if (p == nullptr) {
        return 0;
    }
    const uint64_t readable = ModelData_Available(address) / 2;
    const bool big = ReadsBigEndian(p) && lift_get_swap_width(p) != 2;
    int32_t ends = 0;
    uint32_t n = 0;
    // Counts the end marks too. Two vertices that neighbour each other are stored as 1, end, 0,
    // end, which gives a length of 4. Running out of readable data also stops the count.
    while (ends < vertices && n <= uint32_t(kSoftBodyMaxAdjacency) && n < readable) {
        if (Read16(p + 2 * n, big) == kListEnd) {
            ends++;
        }
        n++;
    }
    return n;
}

// Host vertices: the six 16-bit fields in host order, the normal and alpha bytes as they are.
struct HostVertex {
    int16_t x, y, z;
    uint16_t flag;
    int16_t s, t;
    int8_t normal[3];
    uint8_t alpha;
};
// The display list reads these records directly as vertices, so the size must match the 16-byte
// hardware vertex.
static_assert(sizeof(HostVertex) == 16);

HostVertex* CopyVertices(uint32_t address, uint32_t count) {
    const uint8_t* p = Span(address, 16ull * count);
    if (count == 0 || p == nullptr) {
        return nullptr;
    }
    auto* out = static_cast<HostVertex*>(std::malloc(count * sizeof(HostVertex)));
    if (out == nullptr) {
        return nullptr;
    }
    const bool big = ReadsBigEndian(p) && lift_get_swap_width(p) != 2;
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* v = p + 16 * i;
        int16_t fields[6];
        // Only the first 12 bytes are 16-bit fields; the normal and alpha bytes after them have no
        // byte order and are taken singly.
        for (int f = 0; f < 6; f++) {
            fields[f] = int16_t(Read16(v + 2 * f, big));
        }
        out[i] = {fields[0], fields[1], fields[2], uint16_t(fields[3]), fields[4], fields[5],
                  {int8_t(v[12]), int8_t(v[13]), int8_t(v[14])}, v[15]};
    }
    return out;
}

template <typename T>
const T* HostArray(uint32_t address) {
    // Looked up by address each time, since a copy is dropped when the model image behind it
    // changes. The pointer should not be kept across a registration.
    return static_cast<const T*>(mesh_lookup_host_copy(address));
}

bool IsRegistered(uint32_t address) {
    for (const HostCopy& c : g_copies) {
        if (c.copy != nullptr && c.address == address) {
            return true;
        }
    }
    return false;
}

// Copies the mesh's arrays once; false when one of them could not be registered.
bool RegisterArrays(const SoftBodyMesh* m) {
    mesh_lookup_host_copy(m->groups);  // drops a copy made from a replaced model image
    // The groups array stands for the whole set: if its copy is present, the others are taken as
    // done too.
    if (IsRegistered(m->groups)) {
        return true;
    }
    bool ok = true;
    auto add = [&ok](uint32_t address, void* copy) {
        // A failed registration frees the copy itself, so nothing is left to release here. An
        // array that could not be copied does not clear ok at this point.
        if (copy != nullptr && !mesh_register_host_copy(address, copy)) {
            ok = false;
        }
    };
    if (m->triangle_count != 0) {
        add(m->triangles, Copy16(m->triangles, 3u * m->triangle_count));
    }
    add(m->groups, Copy16(m->groups, m->vertex_count));
    add(m->representatives, Copy16(m->representatives, m->vertex_count));
    add(m->adjacency, Copy16(m->adjacency, AdjacencyLength(m->adjacency, m->vertex_count)));
    add(m->vertices, CopyVertices(m->vertices, m->vertex_count));
    return ok && IsRegistered(m->groups);
}

// Why the mesh's data cannot be simulated, or null.
const char* OutOfRange(const SoftBodyMesh* m) {
    const int32_t n = m->vertex_count;
    if (n > kSoftBodyMaxVertices) {
        return "more than 10 vertices";
    }
    const auto* groups = HostArray<uint16_t>(m->groups);
    const auto* reps = HostArray<uint16_t>(m->representatives);
    const auto* adjacency = HostArray<uint16_t>(m->adjacency);
    const auto* triangles = HostArray<uint16_t>(m->triangles);
    if (n > 0 && (groups == nullptr || reps == nullptr || adjacency == nullptr || m->vertices == 0)) {
        return "an array is missing";
    }
    for (int32_t i = 0; i < 3 * m->triangle_count; i++) {
        if (triangles == nullptr || triangles[i] >= n) {
            return "a triangle index is not below the vertex count";
        }
    }
    // Not reset per vertex: the neighbour lists lie back to back, and each one begins after the
    // previous end mark.
    int32_t at = 0;
    for (int32_t v = 0; v < n; v++) {
        if (groups[v] >= kSoftBodyGroups) {
            return "a group value of 258 or more";
        }
        if (reps[v] >= n) {
            return "a representative is not below the vertex count";
        }
        if (Entry(kJoint, groups[v]) >= kJointMatrices) {
            return "a joint index of 128 or more";
        }
        for (;; at++) {
            if (at >= kSoftBodyMaxAdjacency) {
                return "more than 1,024 adjacency entries";
            }
            if (adjacency[at] == kListEnd) {
                at++;
                break;
            }
            if (adjacency[at] >= n) {
                return "a neighbour is not below the vertex count";
            }
        }
    }
    // Group 4 falls back on this entry when a vertex has no role of its own, so it is checked even
    // if no vertex here uses that group.
    if (Entry(kJoint, 4) >= kJointMatrices) {
        return "a joint index of 128 or more";
    }
    return nullptr;
}

// Points are row vectors, so the translation is in row 3 of the matrix.
Vec3f Transform(const MtxF m, const Vec3f& p) {
    return {p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
            p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
            p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2]};
}

Vec3f Sub(const Vec3f& a, const Vec3f& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Flushes tiny values to zero, so a particle at rest does not creep on rounding residue.
float Zeroed(float v) {
    return std::fabs(v) < kTiny ? 0.0f : v;
}

float Distance(const Vec3f& a, const Vec3f& b) {
    const float dx = Zeroed(a.x - b.x), dy = Zeroed(a.y - b.y), dz = Zeroed(a.z - b.z);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The float form of joint matrix j (the identity-free fall-back is the step matrix).
void JointMatrix(int32_t j, const MtxF fallback, MtxF out) {
    // Joint 0 counts as "none", and a joint not yet placed this frame has a null entry; both use
    // the fallback matrix. The table is filled while the skeleton is drawn, so the joints must
    // come before the soft body.
    if (j > 0 && j < kJointMatrices && gJointMatrices[j] != nullptr) {
        guMtxL2F(out, static_cast<Mtx*>(gJointMatrices[j]));
    } else {
        Mtx_Copy(out, fallback);
    }
}

// k counts from 1, so an entry of 1 takes the first factor. Anything outside the range gives 0 and
// therefore no pull.
float LagFactor(int32_t k) {
    return k >= 1 && k <= kSoftBodyLagFactors ? SoftBodyLagFactors[k - 1] : 0.0f;
}

void Publish(int32_t slot, const SoftBodyParticle& p) {
    if (slot >= 0 && slot < kSoftBodyAnchors) {
        std::memcpy(gSoftBodyAnchors[slot], &p.rest, 60);
    }
}

// A short-lived view for one step or setup. Its accessors do no checking, so it is built only
// after the arrays are registered and have passed OutOfRange.
struct MeshView {
    SoftBodyMesh* mesh;
    const uint16_t* groups;
    const uint16_t* reps;
    const uint16_t* triangles;
    int32_t n;

    explicit MeshView(SoftBodyMesh* m)
        : mesh(m),
          groups(HostArray<uint16_t>(m->groups)),
          reps(HostArray<uint16_t>(m->representatives)),
          triangles(HostArray<uint16_t>(m->triangles)),
          n(m->vertex_count) {}
    // A vertex that names itself is simulated; the others wait for CopyRepresentatives.
    bool IsRep(int32_t i) const { return reps[i] == i; }
    int32_t T(int32_t table, int32_t i) const { return Entry(table, groups[i]); }
    SoftBodyParticle& P(int32_t i) const { return mesh->particles[i]; }
    // Not rigid and with some entry or a non-zero group value (the lift and integrate choice).
    bool Moves(int32_t i) const {
        if (T(kRigid, i) > 0) {
            return false;
        }
        return T(kLag, i) > 0 || T(kAnchorA, i) > 0 || T(kAnchorB, i) > 0 || T(kJoint, i) > 0 || T(kFree, i) > 0 ||
               groups[i] != 0 || T(kLift, i) > 0;
    }
};

// Moves each representative towards its anchor by the first role that applies. Table entries are
// tried first, in a fixed order; only a vertex with none of them falls back on its group value,
// where 0 to 4 stand for rigid, lag, the two anchors and joint.
void SoftBody_FollowAnchors(const MeshView& v, const MtxF m, bool type14) {
    for (int32_t i = 0; i < v.n; i++) {
        if (!v.IsRep(i)) {
            continue;
        }
        SoftBodyParticle& p = v.P(i);
        const int32_t g = v.groups[i];
        const Vec3f target = Transform(m, p.rest);
        // Closes a fraction of the gap and adds half of that move to the velocity. With a factor
        // of 0.5 and a target 10 units away, the position moves 5 and the velocity gains 2.5.
        auto lag = [&](int32_t k) {
            const float f = LagFactor(k);
            const Vec3f d = {f * (target.x - p.position.x), f * (target.y - p.position.y),
                             f * (target.z - p.position.z)};
            p.position = {p.position.x + d.x, p.position.y + d.y, p.position.z + d.z};
            p.velocity = {p.velocity.x + d.x / 2, p.velocity.y + d.y / 2, p.velocity.z + d.z / 2};
        };
        auto joint = [&](int32_t j) {
            MtxF jm;
            JointMatrix(j, m, jm);
            p.position = Transform(jm, p.rest);
        };
        // Changes only the velocity, so the move itself happens in SoftBody_Integrate. The class
        // indexes the factors from 0 here, unlike LagFactor, which counts from 1.
        auto pulled = [&]() {
            const int32_t c = v.T(kClass, i);
            const float f = c >= 0 && c < kSoftBodyLagFactors ? SoftBodyLagFactors[c] : 0.0f;
            p.velocity = {p.velocity.x + f * (target.x - p.position.x), p.velocity.y + f * (target.y - p.position.y),
                          p.velocity.z + f * (target.z - p.position.z)};
        };
        if (v.T(kRigid, i) > 0) {
            p.position = target;
        } else if (v.T(kLag, i) > 0) {
            lag(v.T(kLag, i));
        } else if (v.T(kAnchorA, i) > 0) {
            p.position = target;
            Publish(v.T(kAnchorA, i), p);
        } else if (v.T(kAnchorB, i) > 0) {
            p.position = target;
            Publish(v.T(kAnchorB, i), p);
        } else if (v.T(kJoint, i) > 0) {
            joint(v.T(kJoint, i));
        } else if (type14 && v.T(kFree, i) > 0) {
            // Free vertices are pulled only for type 14. For the other types the next branch
            // catches them and leaves them where they are, before their group value could pin
            // them.
            pulled();
        } else if (v.T(kFree, i) > 0 || v.T(kLift, i) > 0) {
            // free
        } else if (g == 0) {
            p.position = target;
        } else if (g == 1) {
            lag(Entry(kLag, 1));
        } else if (g == 2) {
            p.position = target;
            Publish(Entry(kAnchorA, 2), p);
        } else if (g == 3) {
            p.position = target;
            Publish(Entry(kAnchorB, 3), p);
        } else if (g == 4) {
            joint(Entry(kJoint, 4));
        } else if (type14 && g == 5) {
            pulled();
        }
    }
}

// Shifts the hanging vertices by x; callers pass a negative value to pull them down. Groups 0 and
// 1 without entries are left out because they act as rigid and lagging vertices.
void SoftBody_Drop(const MeshView& v, float x) {
    for (int32_t i = 0; i < v.n; i++) {
        if (!v.IsRep(i) || v.T(kRigid, i) > 0 || v.T(kLag, i) > 0) {
            continue;
        }
        if (v.T(kAnchorA, i) > 0 || v.T(kAnchorB, i) > 0 || v.T(kJoint, i) > 0 || v.T(kFree, i) > 0 ||
            v.groups[i] > 1 || v.T(kLift, i) > 0) {
            v.P(i).position.y += x;
        }
    }
}

// Kind 1 gets the full amount and kind 2 a quarter of it, so a lift of 160 raises them by 160 and
// 40. Other kinds are not raised.
void SoftBody_Lift(const MeshView& v, float x) {
    for (int32_t i = 0; i < v.n; i++) {
        if (!v.IsRep(i) || !v.Moves(i)) {
            continue;
        }
        const int32_t kind = v.T(kLift, i);
        if (kind == 1) {
            v.P(i).position.y += x;
        } else if (kind == 2) {
            v.P(i).position.y += x / 4;
        }
    }
}

void SoftBody_Integrate(const MeshView& v) {
    for (int32_t i = 0; i < v.n; i++) {
        SoftBodyParticle& p = v.P(i);
        if (v.IsRep(i) && v.Moves(i)) {
            const Vec3f vel = {Zeroed(p.velocity.x), Zeroed(p.velocity.y), Zeroed(p.velocity.z)};
            // A count of zero is replaced by 1 so that the division below is always defined.
            const float d = p.contributions != 0 ? float(p.contributions) : 1.0f;
            p.position = {p.position.x + vel.x / d, p.position.y + vel.y / d, p.position.z + vel.z / d};
            // Damping: a velocity of 10 becomes 7 after one step and 4.9 after two. The position
            // above has already used the undamped value.
            p.velocity = {0.7f * vel.x, 0.7f * vel.y, 0.7f * vel.z};
        }
        // Done for all vertices, including those that do not move.
        p.contributions = 0;
    }
}

// An exact float comparison works here, since SoftBody_BuildSprings writes precisely -1.0f in the
// end record.
bool IsSpringEnd(const SoftBodyParticle& s) {
    return s.spring_first == -1 && s.spring_second == -1 && s.rest_length == -1.0f;
}

// Restores spring lengths in list order and in place, so a later spring sees the ends already
// moved by earlier ones. Only the second end is moved, which SoftBody_BuildSprings makes the one
// with the higher class, so corrections run outward from the low classes.
void Relax(SoftBodyMesh* mesh, float k, bool with_velocity) {
    const int32_t n = mesh->vertex_count;
    for (int32_t r = 0; r < kSoftBodyMaxVertices; r++) {
        // Record r carries spring r, which has nothing to do with vertex r; the ends are found
        // through the two stored indices.
        const SoftBodyParticle& s = mesh->particles[r];
        if (IsSpringEnd(s) || s.spring_first < 0 || s.spring_first >= n || s.spring_second < 0 ||
            s.spring_second >= n) {
            break;
        }
        SoftBodyParticle& a = mesh->particles[s.spring_first];
        SoftBodyParticle& b = mesh->particles[s.spring_second];
        // Skips a spring unless one end is not held and has a role other than 0, the fixed one.
        if (!((b.hold == 0 && s.second_role != 0) || (a.hold == 0 && s.first_role != 0))) {
            continue;
        }
        if (with_velocity) {
            b.position = {Zeroed(b.position.x), Zeroed(b.position.y), Zeroed(b.position.z)};
        }
        const float d = Distance(a.position, b.position);
        // Avoids dividing by a length near zero when both ends coincide.
        if (d < kTiny) {
            continue;
        }
        // For k = 1, rest length 10 and distance 20, f is -0.5 and the second end moves 10 back,
        // to the rest length. At distance 5, f is 1 and is then halved, so the end moves out only
        // 2.5: springs resist stretching more than compression.
        float f = (s.rest_length - d) / d * k;
        if (d < s.rest_length) {
            f /= 2;
        }
        const Vec3f c = {f * (b.position.x - a.position.x), f * (b.position.y - a.position.y),
                         f * (b.position.z - a.position.z)};
        b.position = {b.position.x + c.x, b.position.y + c.y, b.position.z + c.z};
        if (with_velocity) {
            b.velocity = {b.velocity.x + c.x, b.velocity.y + c.y, b.velocity.z + c.z};
        }
    }
}

// Each particle at its rest position through the model matrix, or through its joint's matrix.
void SoftBody_PlaceParticles(const MeshView& v, const MtxF m) {
    for (int32_t i = 0; i < v.n; i++) {
        SoftBodyParticle& p = v.P(i);
        // -1 stands for "use the model matrix". The tests follow the same priority as
        // SoftBody_FollowAnchors, so a particle starts where its first step expects it.
        int32_t joint = -1;
        if (v.T(kRigid, i) <= 0 && v.T(kLag, i) <= 0 && v.T(kAnchorA, i) <= 0 && v.T(kAnchorB, i) <= 0) {
            if (v.T(kJoint, i) > 0) {
                joint = v.T(kJoint, i);
            } else if (v.groups[i] == 4 && v.T(kFree, i) <= 0 && v.T(kLift, i) <= 0) {
                joint = Entry(kJoint, 4);
            }
        }
        if (joint >= 0) {
            MtxF jm;
            JointMatrix(joint, m, jm);
            p.position = Transform(jm, p.rest);
        } else {
            p.position = Transform(m, p.rest);
        }
        p.velocity = {0, 0, 0};
    }
}

void SoftBody_InitParticles(const MeshView& v, const MtxF m, const MtxF start) {
    const auto* vertices = HostArray<HostVertex>(v.mesh->vertices);
    for (int32_t i = 0; i < v.n; i++) {
        SoftBodyParticle& p = v.P(i);
        const HostVertex& src = vertices[i];
        Vec3f rest = {float(src.x), float(src.y), float(src.z)};
        // The start matrix, if given, is built into the rest position, from which all later
        // targets are computed.
        p.rest = start != nullptr ? Transform(start, rest) : rest;
        p.normal = {float(src.normal[0]), float(src.normal[1]), float(src.normal[2])};
        p.s = src.s;
        p.t = src.t;
        p.alpha = src.alpha;
        p.velocity = {0, 0, 0};
        p.hold = 0;
        p.contributions = 0;
    }
    SoftBody_PlaceParticles(v, m);
    for (int32_t i = 0; i < kSoftBodyMaxVertices; i++) {
        v.P(i).order_vertex = kListEnd;
    }
    int32_t k = 0;
    // Orders the vertices by class, keeping their index order within a class: classes 2, 0, 1 give
    // the order 1, 2, 0. A class outside 0 to 15 is never placed, and its slot keeps the kListEnd
    // mark.
    for (int32_t c = 0; c < 16; c++) {
        for (int32_t i = 0; i < v.n; i++) {
            if (v.T(kClass, i) == c) {
                v.P(k++).order_vertex = uint16_t(i);
            }
        }
    }
    const auto* adjacency = HostArray<uint16_t>(v.mesh->adjacency);
    int32_t at = 0;
    // Records where each vertex's neighbours begin. The lists 1, end, 0, 2, end, 1, end give the
    // starts 0, 2 and 5.
    for (int32_t i = 0; i < v.n; i++) {
        v.P(i).adjacency_start = uint16_t(at);
        while (adjacency[at] != kListEnd) {
            at++;
        }
        at++;
    }
    for (int32_t i = 0; i < v.n; i++) {
        const uint16_t o = v.P(i).order_vertex;
        v.P(i).order_adjacency = o != kListEnd ? v.P(o).adjacency_start : 0;
    }
}

// Links each vertex to neighbours of a higher class within the same part. It depends on the order,
// adjacency starts and positions left by SoftBody_InitParticles, and takes the current distance as
// the rest length.
void SoftBody_BuildSprings(const MeshView& v) {
    const auto* adjacency = HostArray<uint16_t>(v.mesh->adjacency);
    // Positions and rest data first: the spring fields share the records.
    struct Spring {
        int16_t a, b, role_a, role_b;
        float length;
    };
    // One fewer than the particle records, which leaves a record free for the end mark.
    Spring springs[kSoftBodyMaxVertices - 1];
    int32_t count = 0;
    for (int32_t k = 0; k < v.n && count < kSoftBodyMaxVertices - 1; k++) {
        const uint16_t a = v.P(k).order_vertex;
        if (a == kListEnd) {
            continue;
        }
        for (int32_t at = v.P(a).adjacency_start; adjacency[at] != kListEnd && count < kSoftBodyMaxVertices - 1;
             at++) {
            // A neighbour is replaced by its representative, because only representatives are
            // moved by the simulation.
            const int32_t b = v.reps[adjacency[at]];
            const int32_t part = v.T(kPart, a);
            // Requiring a strictly lower class on the first end keeps a pair from being linked in
            // both directions.
            if (v.T(kClass, a) < v.T(kClass, b) && part > 0 && part == v.T(kPart, b)) {
                springs[count++] = {int16_t(a), int16_t(b), int16_t(SoftBody_RoleOf(v.groups, a)),
                                    int16_t(SoftBody_RoleOf(v.groups, b)),
                                    Distance(v.P(a).position, v.P(b).position)};
            }
        }
    }
    for (int32_t s = 0; s < count; s++) {
        SoftBodyParticle& r = v.P(s);
        r.spring_first = springs[s].a;
        r.spring_second = springs[s].b;
        r.first_role = springs[s].role_a;
        r.second_role = springs[s].role_b;
        r.rest_length = springs[s].length;
    }
    SoftBodyParticle& end = v.P(count);
    end.spring_first = -1;
    end.spring_second = -1;
    end.rest_length = -1.0f;
}

// Runs last in a step. Texture coordinates are not copied, so vertices at the same place can keep
// different ones.
void CopyRepresentatives(const MeshView& v) {
    for (int32_t i = 0; i < v.n; i++) {
        if (!v.IsRep(i)) {
            const SoftBodyParticle& r = v.P(v.reps[i]);
            v.P(i).position = r.position;
            v.P(i).normal = r.normal;
            v.P(i).alpha = r.alpha;
        }
    }
}

SoftBodyRecord* CurrentRecord() {
    ModelObject* o = gSceneCurrentObject;
    return o != nullptr ? static_cast<SoftBodyRecord*>(model_get_effect_table(o->node.first_child)) : nullptr;
}

uint32_t MeshAddress(const SoftBodyRecord* r, int32_t index) {
    // The record keeps its mesh addresses big-endian, while the mesh fields written by
    // SoftBody_Setup are in host order.
    return index >= 0 && index < 16 ? __builtin_bswap32(r->meshes[index]) : 0;
}

SoftBodyMesh* MeshAt(uint32_t address) {
    const uint8_t* m = Span(address, sizeof(SoftBodyMesh));
    // The mesh is used in place rather than copied, so a misaligned address is refused. Stepping
    // writes its state back into this memory.
    if (m == nullptr || (reinterpret_cast<uintptr_t>(m) & 3) != 0) {
        return nullptr;
    }
    return reinterpret_cast<SoftBodyMesh*>(const_cast<uint8_t*>(m));
}

SoftBodyMesh* CurrentMesh(SoftBodyRecord** record) {
    SoftBodyRecord* r = CurrentRecord();
    *record = r;
    return r != nullptr ? MeshAt(MeshAddress(r, r->mesh_index)) : nullptr;
}

// 2: refused (data out of range or no host copy), not stepped nor drawn.
constexpr uint16_t kMeshRefused = 2;

}  // namespace

const void* mesh_lookup_host_copy(uint32_t address) {
    for (HostCopy& c : g_copies) {
        if (c.copy != nullptr && c.address == address) {
            // The same address now maps to another image, so the copy describes old data and is
            // freed. The lookup then returns the resolved address, as for an array without a copy.
            if (c.mapping != MappingOf(address)) {
                Drop(c);  // the model image behind it was replaced
                break;
            }
            return c.copy;
        }
    }
    return address != 0 ? reinterpret_cast<const void*>(Seg_ToPointer(address)) : nullptr;
}

// Takes ownership of the copy in both cases: it is freed when no slot is left, and otherwise when
// it is replaced or dropped.
bool mesh_register_host_copy(uint32_t address, void* copy) {
    HostCopy* slot = nullptr;
    for (HostCopy& c : g_copies) {
        if (c.copy != nullptr && c.address == address) {
            slot = &c;
            break;
        }
    }
    // Runs only after no entry for the address was found, so an address never fills two slots.
    for (HostCopy& c : g_copies) {
        if (slot == nullptr && c.copy == nullptr) {
            slot = &c;
        }
    }
    if (slot == nullptr) {
        std::free(copy);
        return false;
    }
    std::free(slot->copy);
    *slot = {address, MappingOf(address), copy};
    return true;
}

void mesh_reset_host_copies_for_tests() {
    for (HostCopy& c : g_copies) {
        Drop(c);
    }
}

// Returns the place of the first role with an entry, or else the group value. The two agree: a
// joint entry gives 4, and group 4 without entries also acts as a joint. Relax treats the result 0
// as fixed.
int32_t SoftBody_RoleOf(const uint16_t* groups, int32_t vertex) {
    const int32_t g = groups[vertex];
    static constexpr int32_t kOrder[] = {kRigid, kLag, kAnchorA, kAnchorB, kJoint, kFree, kLift};
    for (int32_t i = 0; i < 7; i++) {
        if (Entry(kOrder[i], g) > 0) {
            return i;
        }
    }
    return g;
}
int32_t SoftBody_ClassOf(const uint16_t* groups, int32_t vertex) {
    return Entry(kClass, groups[vertex]);
}
int32_t SoftBody_PartOf(const uint16_t* groups, int32_t vertex) {
    return Entry(kPart, groups[vertex]);
}
int32_t SoftBody_LagIndexOf(const uint16_t* groups, int32_t vertex) {
    // Turns the table's count from 1 into an index from 0, so -1 means that there is no lag.
    return Entry(kLag, groups[vertex]) - 1;
}
int32_t SoftBody_AnchorAOf(const uint16_t* groups, int32_t vertex) {
    return Entry(kAnchorA, groups[vertex]);
}
int32_t SoftBody_AnchorBOf(const uint16_t* groups, int32_t vertex) {
    return Entry(kAnchorB, groups[vertex]);
}
int32_t SoftBody_JointOf(const uint16_t* groups, int32_t vertex) {
    return Entry(kJoint, groups[vertex]);
}
int32_t SoftBody_LiftKindOf(const uint16_t* groups, int32_t vertex) {
    return Entry(kLift, groups[vertex]);
}

bool SoftBody_Setup(SoftBodyMesh* mesh, SoftBodyAccumulator* accumulators, const MtxF m, const uint32_t* definition,
                    const MtxF start) {
    gSoftBodyAccumulatorPointer = accumulators;
    // The first two definition words each pack two 16-bit values, high half first: 0x000A0008 in
    // the second one means 10 vertices and 8 triangles.
    mesh->type = uint16_t(definition[0] >> 16);
    mesh->value = uint16_t(definition[0]);
    mesh->vertex_count = uint16_t(definition[1] >> 16);
    mesh->triangle_count = uint16_t(definition[1]);
    mesh->triangles = definition[2];
    mesh->adjacency = definition[3];
    mesh->groups = definition[4];
    mesh->representatives = definition[5];
    mesh->vertices = definition[6];
    mesh->list = definition[7];
    // Tested before the arrays are copied, so an oversized mesh takes up no host copy slots.
    const char* why = mesh->vertex_count > kSoftBodyMaxVertices ? "more than 10 vertices" : nullptr;
    if (why == nullptr && !RegisterArrays(mesh)) {
        why = "no free host copy slot";
    }
    if (why == nullptr) {
        why = OutOfRange(mesh);
    }
    if (why != nullptr) {
        // The refused state silences the message on later attempts, since a refused mesh comes
        // through here again with each update.
        if (mesh->active != kMeshRefused) {
            std::fprintf(stderr, "[softbody] mesh at %p is not simulated: %s\n", static_cast<void*>(mesh), why);
        }
        mesh->active = kMeshRefused;
        return false;
    }
    mesh->active = 1;
    const MeshView v(mesh);
    SoftBody_InitParticles(v, m, start);
    SoftBody_BuildSprings(v);
    return true;
}

// Averages the normals of the triangles around each representative. Working on representatives
// gives vertices at the same place one smooth normal; one that no triangle uses keeps its old
// normal.
void SoftBody_UpdateNormals(SoftBodyMesh* mesh) {
    const MeshView v(mesh);
    SoftBodyAccumulator* acc = gSoftBodyAccumulators;
    for (int32_t i = 0; i < v.n; i++) {
        acc[i] = {};
    }
    for (int32_t t = 0; t < mesh->triangle_count; t++) {
        const int32_t u = v.reps[v.triangles[3 * t]];
        const int32_t w1 = v.reps[v.triangles[3 * t + 1]];
        const int32_t w2 = v.reps[v.triangles[3 * t + 2]];
        const Vec3f a = Sub(v.P(w1).position, v.P(u).position);
        // This edge starts at the second corner, not the first; the cross product is the same and
        // its sign follows the corner order.
        const Vec3f b = Sub(v.P(w2).position, v.P(w1).position);
        Vec3f n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A triangle without area adds a zero normal but still counts towards the average. The
        // length of 120 keeps each component within a signed byte.
        if (length > 0) {
            n = {n.x * 120 / length, n.y * 120 / length, n.z * 120 / length};
        }
        for (int32_t e : {u, w1, w2}) {
            acc[e].x += n.x;
            acc[e].y += n.y;
            acc[e].z += n.z;
            acc[e].count++;
        }
    }
    for (int32_t i = 0; i < v.n; i++) {
        if (acc[i].count > 0) {
            const float c = float(acc[i].count);
            v.P(i).normal = {acc[i].x / c, acc[i].y / c, acc[i].z / c};
        }
    }
}

void SoftBody_RelaxSprings(SoftBodyMesh* mesh, float factor) {
    Relax(mesh, factor, false);
}

void SoftBody_RelaxSpringsVel(SoftBodyMesh* mesh, float factor) {
    Relax(mesh, factor, true);
}

// Runs one frame for the mesh's type; types outside the switch are left untouched. The anchors
// move first, so that normals and springs see the new targets, and spring relaxation follows
// integration to correct the lengths it changed.
void SoftBody_Step(SoftBodyMesh* mesh, const MtxF m) {
    const int32_t type = mesh->type;
    if (type < 1 || type > 14 || (type >= 7 && type <= 9)) {
        return;
    }
    const MeshView v(mesh);
    switch (type) {
        case 1:
        case 5:
        case 6:
            SoftBody_FollowAnchors(v, m, false);
            SoftBody_UpdateNormals(mesh);
            SoftBody_Integrate(v);
            break;
        case 2:
        case 4:
            SoftBody_FollowAnchors(v, m, false);
            SoftBody_Drop(v, -10.0f);
            SoftBody_UpdateNormals(mesh);
            SoftBody_Integrate(v);
            break;
        case 3:
        case 12:
            SoftBody_FollowAnchors(v, m, false);
            SoftBody_Drop(v, -10.0f);
            SoftBody_UpdateNormals(mesh);
            SoftBody_Integrate(v);
            Relax(mesh, 0.7f, false);
            break;
        case 10:
        case 11:  // the lift as a vector (0, x, 0) moves the same
            SoftBody_FollowAnchors(v, m, false);
            SoftBody_Lift(v, 160.0f);
            SoftBody_Integrate(v);
            Relax(mesh, 1.0f, true);
            break;
        case 13:
            SoftBody_FollowAnchors(v, m, false);
            SoftBody_UpdateNormals(mesh);
            break;
        case 14:
            SoftBody_FollowAnchors(v, m, true);
            SoftBody_UpdateNormals(mesh);
            SoftBody_Integrate(v);
            Relax(mesh, 0.7f, false);
            break;
        default:
            break;
    }
    // Needed after all the movement above, since the vertices that are not representatives would
    // otherwise stay at last frame's position.
    CopyRepresentatives(v);
}

void SoftBody_Update() {
    SoftBodyRecord* record = nullptr;
    SoftBodyMesh* mesh = CurrentMesh(&record);
    if (mesh == nullptr) {
        return;
    }
    float(*level)[4] = MtxStack_GetRelative(0);
    if (level == nullptr) {
        return;
    }
    MtxF& m = gSoftBodyStepMatrix;
    // Works on a copy, so the changes below do not reach the matrix stack.
    Mtx_Copy(m, level);
    Mtx_DropRotation(m);
    Mtx_MulViewRotation(m);
    // Steps only a mesh that is set up, accepted and on a new frame. In all other cases it is set
    // up again from its rest shape, which includes the first use and the update after
    // SoftBody_ResetModel.
    if (mesh->setup_mark != 0 && record->advanced != 0 && mesh->active == 1) {
        SoftBody_Step(mesh, m);
        return;
    }
    MtxF identity;
    Mtx_Identity(identity);
    SoftBody_Setup(mesh, gSoftBodyAccumulators, m, SoftBodyMeshDefinition, identity);
    mesh->setup_mark = 1;
}

int32_t SoftBody_ModelDrawByte() {
    return gSceneCurrentObject != nullptr ? gSceneCurrentObject->fade : 255;
}

Gfx* SoftBody_EmitColours(Gfx* list, Gfx* end) {
    ListWriter w(list, end);
    w.Put(0xDE000000u, reinterpret_cast<uint64_t>(dl_resolve_display_list(Seg_ToPointer(kSetupList))));
    const int32_t model = gSceneCurrentObject != nullptr ? gSceneCurrentObject->model : 0;
    const uint32_t prim = model == 126 ? 0xFFFF05FFu : model == 146 ? 0xFFFFFFC8u : 0xFFFFFFFFu;
    // The red part of the environment colour cycles over eight frames, from 0xB4 at remainder 0
    // down to 0x6E at remainder 7. Models 126 and 146 use a steady colour.
    const uint32_t env =
        model == 126 || model == 146 ? 0xFF200000u : 0xB4200000u - 0x0A000000u * (gGameFrameNumber & 7u);
    w.Put(0xFA000000u | uint32_t(SoftBody_ModelDrawByte() & 0xFF), prim);
    w.Put(0xFB000000u, env);
    return w.at;
}

void SoftBody_ToVertices(const SoftBodyMesh* mesh, void* vertex_buffer) {
    auto* out = static_cast<HostVertex*>(vertex_buffer);
    for (int32_t i = 0; i < mesh->vertex_count && i < kSoftBodyMaxVertices; i++) {
        const SoftBodyParticle& p = mesh->particles[i];
        HostVertex& v = out[i];
        // Stores tenths of a unit to keep some precision in 16 bits: 12.34 becomes 123.
        // SoftBody_EmitMesh undoes this with its 0.1 scale matrix, so the two factors must change
        // together.
        v.x = int16_t(int32_t(p.position.x * 10));
        v.y = int16_t(int32_t(p.position.y * 10));
        v.z = int16_t(int32_t(p.position.z * 10));
        v.s = p.s;
        v.t = p.t;
        v.normal[0] = int8_t(int32_t(p.normal.x));
        v.normal[1] = int8_t(int32_t(p.normal.y));
        v.normal[2] = int8_t(int32_t(p.normal.z));
        v.alpha = p.alpha;
    }
}

Gfx* SoftBody_EmitMesh(Gfx* list, Gfx* end, SoftBodyMesh* mesh, void* vertex_buffer) {
    if (mesh->type > 14) {
        return list;
    }
    // Static because the display list keeps only the address and reads the matrix later, after
    // this call has returned.
    static uint32_t scale[16];
    static bool scale_made;
    if (!scale_made) {
        MtxF s;
        guScaleF(s, 0.1f, 0.1f, 0.1f);
        Mtx_ToFixed(scale, s);
        scale_made = true;
    }
    SoftBody_ToVertices(mesh, vertex_buffer);
    ListWriter w(list, end);
    // Points segment 14 at the fresh vertices, which is how the mesh's fixed display list can
    // reach them.
    w.Put(0xDB060038u, reinterpret_cast<uint64_t>(vertex_buffer));
    // Multiplies the scale onto a pushed matrix; the last command pops those 64 bytes, one matrix,
    // again.
    w.Put(0xDA380000u, reinterpret_cast<uint64_t>(scale));
    w.Put(0xDE000000u, reinterpret_cast<uint64_t>(dl_resolve_display_list(Seg_ToPointer(mesh->list))));
    w.Put(0xD8380002u, 64);
    return w.at;
}

// Draws the record's current mesh. Every path that has a record also advances the mesh index, so
// that a skipped mesh does not hold up the ones after it.
Gfx* SoftBody_Draw(Gfx* list, Gfx* end) {
    SoftBodyRecord* record = nullptr;
    SoftBodyMesh* mesh = CurrentMesh(&record);
    if (record == nullptr) {
        return list;
    }
    if (mesh == nullptr || mesh->active != 1) {
        record->mesh_index++;
        return list;
    }
    // Taken anew for each draw, since the list refers to the vertices by address and they must
    // stay unchanged until it is run.
    void* vertices = Gfx_AllocListTail(16 * kSoftBodyMaxVertices);
    if (vertices == nullptr) {
        record->mesh_index++;
        return list;
    }
    static uint32_t identity[16];
    static bool identity_made;
    if (!identity_made) {
        MtxF m;
        Mtx_Identity(m);
        Mtx_ToFixed(identity, m);
        identity_made = true;
    }
    ListWriter w(list, end);
    // The particles are already transformed by the step matrix, so the object's own matrix is
    // replaced by the identity and popped after the mesh.
    w.Put(0xDA380002u, reinterpret_cast<uint64_t>(identity));
    w.at = SoftBody_EmitColours(w.at, end);
    w.at = SoftBody_EmitMesh(w.at, end, mesh, vertices);
    w.Put(0xD8380002u, 64);
    w.Put(0xDE000000u, reinterpret_cast<uint64_t>(dl_resolve_display_list(Seg_ToPointer(kFinishList))));
    record->mesh_index++;
    return w.at;
}

// Returns 1 if the model has soft bodies and was reset, otherwise 0. Clearing the marks makes the
// next SoftBody_Update set the first three meshes up again.
int32_t SoftBody_ResetModel(ModelObject* object) {
    auto* r = static_cast<SoftBodyRecord*>(model_get_effect_table(object->node.first_child));
    if (r == nullptr || object->model == kNoSoftBodyModel) {
        return 0;
    }
    for (int32_t i = 0; i < 3; i++) {
        if (SoftBodyMesh* m = MeshAt(MeshAddress(r, i))) {
            m->setup_mark = 0;
        }
    }
    r->frames = 0;
    gSoftBodyFrameCounter = 0;
    ModelHooks_ParticlesReset(object);
    return 1;
}

void SoftBody_BeginFrame(ModelObject* object) {
    auto* r = static_cast<SoftBodyRecord*>(model_get_effect_table(object->node.first_child));
    if (r == nullptr || object->model == kNoSoftBodyModel) {
        return;
    }
    r->mesh_index = 0;
    r->frames++;
    // Compared before frame_seen is overwritten below; a second draw within the same frame
    // therefore finds advanced at 0.
    r->advanced = gGameFrameNumber != r->frame_seen ? 1 : 0;
    r->frame_seen = gGameFrameNumber;
    ModelHooks_ParticlesBeginFrame();
}

// Scene_DrawObject calls this after the children, so the counter rises once per drawn object with
// a model, not once per frame.
void SoftBody_CountFrame() {
    gSoftBodyFrameCounter++;
}
