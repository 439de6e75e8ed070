// What the models tests share: the sine table filled as the game's data holds it, an arena over a
// buffer of the test's own, the address tables reset after each test, the battle objects the
// model library reads (objects of the tests' own in place of the battle's), and the drawing state
// every test starts and ends with.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "fragments/model_library/model_library_hooks.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "host/address/address.h"

namespace ModelsTesting {

inline void FillSineTable() {
    for (int i = 0; i < 5120; i++) {
        SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
    }
}

// A battle object as the model library's hook table reads it in these tests (the object's address
// is a pointer to one).
struct FakeBattleObject {
    uint32_t flags = 0;
    uint32_t prim = 0xFFFFFFFFu;  // RGBA
    uint32_t env = 0xFFFFFFFFu;
    int32_t counter = 0;
};

inline const FakeBattleObject& BattleObjectAt(const void* object) {
    static const FakeBattleObject none;
    return object != nullptr ? *static_cast<const FakeBattleObject*>(object) : none;
}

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

// Every models test starts and ends with the drawing state at rest: a camera or scene a test points
// the drawing at lives in that test's memory (a later test's material once read the look-at of a
// camera gone with its test's frame: game_models_tests, seed 32263).
class ModelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillSineTable();
        ResetDrawState();
        address_reset_for_tests();
        arena_memory_.assign(1u << 18, 0);
        arena_ = Heap_InitArena(arena_memory_.data(), uint32_t(arena_memory_.size()));
        saved_hooks_ = ModelLibraryHooks_Get();
        ModelLibraryHooks hooks;
        hooks.object_flags = [](const void* o) { return BattleObjectAt(o).flags; };
        hooks.object_prim_color = [](const void* o) { return BattleObjectAt(o).prim; };
        hooks.object_env_color = [](const void* o) { return BattleObjectAt(o).env; };
        hooks.object_frame_counter = [](const void* o) { return BattleObjectAt(o).counter; };
        ModelLibraryHooks_Set(hooks);
    }
    void TearDown() override {
        ModelLibraryHooks_Set(saved_hooks_);
        ResetDrawState();
        address_reset_for_tests();
    }

    std::vector<uint8_t> arena_memory_;
    HeapArena* arena_ = nullptr;
    ModelLibraryHooks saved_hooks_;
};

inline uint32_t Swap32(uint32_t v) {
    return __builtin_bswap32(v);
}

}  // namespace ModelsTesting
