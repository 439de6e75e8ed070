// What the models tests share: the sine table filled as the game's data holds it, an arena over a
// buffer of the test's own, the address tables reset after each test, and the drawing state the
// scene tests start from.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "game_link.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "port/address/address.h"

namespace ModelsTesting {

inline void FillSineTable() {
    for (int i = 0; i < 5120; i++) {
        SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
    }
}

class ModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillSineTable();
        address_reset_for_tests();
        arena_memory_.assign(1u << 18, 0);
        arena_ = Heap_InitArena(arena_memory_.data(), uint32_t(arena_memory_.size()));
    }
    void TearDown() override { address_reset_for_tests(); }

    std::vector<uint8_t> arena_memory_;
    HeapArena* arena_ = nullptr;
};

// Unit default scale, opaque material, no camera, scene or object being drawn.
inline void ResetDrawState() {
    for (int i = 0; i < 3; i++) {
        ObjectDefaultScale[i] = 1.0f;
    }
    gRenderMaterial = {};
    gRenderMaterial.fade = 255;
    gSceneCurrentCamera = nullptr;
    gSceneCurrentScene = nullptr;
    gSceneCurrentObject = nullptr;
}

inline uint32_t Swap32(uint32_t v) {
    return __builtin_bswap32(v);
}

}  // namespace ModelsTesting
