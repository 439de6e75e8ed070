// A model image with an effect table, installed in a blob slot as a loaded model file is: its
// entry answers the descriptor (0x40), whose word at byte 24 names the effect table (0x100). The
// table names a particle block (0x200) and one effect mesh (0x600); the mesh's arrays lie at
// 0xA00 on (the adjacency lists at 0x1000), big-endian, and the resident mesh definition points at them. Tests fill the arrays
// and call Install to map the image (again).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "game_link.h"
#include "models/objects.h"
#include "models/soft_body.h"
#include "host/address/address.h"

namespace ModelsTesting {

struct EffectModel {
    static constexpr uint32_t kLink = 0x84800000;
    static constexpr uint32_t kSize = 0x2000;
    static constexpr uint32_t kDescriptor = 0x40, kTable = 0x100, kParticles = 0x200, kMesh = 0x600;
    static constexpr uint32_t kTriangles = 0xA00, kAdjacency = 0x1000, kGroups = 0xAC0, kReps = 0xAE0,
                              kVertices = 0xB00, kList = 0xC00;

    alignas(16) uint8_t bytes[kSize] = {};
    uint32_t window = 0;

    static void Be16(uint8_t* p, uint16_t v) {
        p[0] = uint8_t(v >> 8);
        p[1] = uint8_t(v);
    }
    static void Be32(uint8_t* p, uint32_t v) {
        for (int i = 0; i < 4; i++) {
            p[i] = uint8_t(v >> (24 - 8 * i));
        }
    }

    // Maps the image into a blob slot and writes what names its own addresses.
    void Install(uint16_t model = 1) {
        Be32(bytes, 0x08000000u | (((kLink + 0x20) >> 2) & 0x03FFFFFFu));
        std::memcpy(bytes + 8, "FRAGMENT", 8);
        const uint32_t memory_size = kSize;
        std::memcpy(bytes + 28, &memory_size, 4);
        Be32(bytes + 0x20, 0x3C020000u | ((kLink + kDescriptor) >> 16));
        Be32(bytes + 0x24, 0x24420000u | ((kLink + kDescriptor) & 0xFFFF));
        Be32(bytes + 0x28, 0x03E00008u);
        window = vblob_alloc(bytes, kSize, kLink);
        Be16(bytes + kDescriptor, model);
        Be32(bytes + kDescriptor + 24, window + kTable);
        Be32(bytes + kTable + 8, window + kParticles);
        Be32(bytes + kTable + 12, window + kMesh);
        Be32(bytes + kList, 0xDF000000u);
    }
    uint32_t At(uint32_t offset) const { return window + offset; }
    SoftBodyRecord* Record() { return reinterpret_cast<SoftBodyRecord*>(bytes + kTable); }
    SoftBodyMesh* Mesh() { return reinterpret_cast<SoftBodyMesh*>(bytes + kMesh); }

    // A mesh of the vertices (x, y, z), the triangles, one adjacency list per vertex, the group
    // values and representatives (itself where none is given); the resident definition names it.
    void SetMesh(uint16_t type, const std::vector<Vec3f>& vertices, const std::vector<uint16_t>& triangles,
                 const std::vector<std::vector<uint16_t>>& adjacency, const std::vector<uint16_t>& groups,
                 std::vector<uint16_t> reps = {}) {
        const auto n = uint16_t(vertices.size());
        if (reps.empty()) {
            for (uint16_t i = 0; i < n; i++) {
                reps.push_back(i);
            }
        }
        for (size_t i = 0; i < triangles.size(); i++) {
            Be16(bytes + kTriangles + 2 * i, triangles[i]);
        }
        uint32_t at = kAdjacency;
        for (const auto& list : adjacency) {
            for (uint16_t v : list) {
                Be16(bytes + at, v);
                at += 2;
            }
            Be16(bytes + at, 0xFFFF);
            at += 2;
        }
        for (size_t i = 0; i < groups.size(); i++) {
            Be16(bytes + kGroups + 2 * i, groups[i]);
            Be16(bytes + kReps + 2 * i, reps[i]);
        }
        for (size_t i = 0; i < vertices.size(); i++) {
            uint8_t* v = bytes + kVertices + 16 * i;
            Be16(v, uint16_t(int16_t(vertices[i].x)));
            Be16(v + 2, uint16_t(int16_t(vertices[i].y)));
            Be16(v + 4, uint16_t(int16_t(vertices[i].z)));
            Be16(v + 8, uint16_t(10 * i));
            v[15] = 200;
        }
        SoftBodyMeshDefinition[0] = uint32_t(type) << 16;
        SoftBodyMeshDefinition[1] = uint32_t(n) << 16 | uint32_t(triangles.size() / 3);
        SoftBodyMeshDefinition[2] = triangles.empty() ? 0 : At(kTriangles);
        SoftBodyMeshDefinition[3] = At(kAdjacency);
        SoftBodyMeshDefinition[4] = At(kGroups);
        SoftBodyMeshDefinition[5] = At(kReps);
        SoftBodyMeshDefinition[6] = At(kVertices);
        SoftBodyMeshDefinition[7] = At(kList);
    }
};

// Role table entry: table t (0 class ... 8 lift kind) for group g.
inline int16_t& Role(int32_t t, int32_t g) {
    return SoftBodyRoleTables[t * kSoftBodyGroups + g];
}

}  // namespace ModelsTesting
