// The hue shift of a skeleton's colour arrays: loaded (big-endian) arrays are shifted only
// inside the blob slot that holds them; host arrays in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "graphics/vectors.h"
#include "models/model_loader.h"
#include "models_testing.h"

namespace {

using ModelsTesting::ModelsTest;

constexpr int32_t kHue = 0x00400000;

uint16_t Be16(const uint8_t* p) {
    return uint16_t((p[0] << 8) | p[1]);
}

class HueShiftTest : public ModelsTest {};

TEST_F(HueShiftTest, LoadedArraysStayInsideTheirSlot) {
    // One blob slot of 0x60 bytes: a texture record at 0 (16-bit colours at 0x20, a count of 100
    // that runs past the slot) and a palette record at 0x10 (two colours at 0x50). The bytes
    // after the slot are guards.
    alignas(16) static uint8_t memory[0x100];
    std::memset(memory, 0, sizeof memory);
    const uint32_t window = vblob_alloc(memory, 0x60, 0);
    ASSERT_NE(window, 0u);
    memory[1] = 2;
    memory[6] = 0;
    memory[7] = 100;
    const uint32_t colors = window + 0x20;
    for (int i = 0; i < 4; i++) {
        memory[8 + i] = uint8_t(colors >> (24 - 8 * i));
    }
    memory[0x13] = 2;
    const uint32_t palette = window + 0x50;
    for (int i = 0; i < 4; i++) {
        memory[0x14 + i] = uint8_t(palette >> (24 - 8 * i));
    }
    for (int i = 0x20; i < 0x100; i += 2) {
        memory[i] = 0xF8;
        memory[i + 1] = 0x01;
    }
    SkeletonNode* node = GraphNode_InitSkeleton(arena_, nullptr, 1, memory, 1, memory + 0x10, 0, nullptr, 0);
    Model_ApplyHueShift(&node->node, kHue);
    const uint16_t shifted = Color_ShiftHue16(0xF801, kHue);
    ASSERT_NE(shifted, 0xF801);
    EXPECT_EQ(Be16(memory + 0x20), shifted);
    EXPECT_EQ(Be16(memory + 0x4E), shifted);
    EXPECT_EQ(Be16(memory + 0x50), Color_ShiftHue16(shifted, kHue));  // in both arrays
    EXPECT_EQ(Be16(memory + 0x5E), shifted);
    for (int i = 0x60; i < 0x100; i += 2) {
        ASSERT_EQ(Be16(memory + i), 0xF801) << std::hex << i;
    }
    EXPECT_EQ(Model_FindColorData(&node->node), memory + 0x20);
}

TEST_F(HueShiftTest, HostArraysInPlace) {
    uint16_t texels[3] = {0xF801, 0x07C1, 0};
    uint32_t wide[1] = {0xFF0000FF};
    uint16_t colours[2] = {0x003F, 0xF801};
    HostTextureRecord textures[3] = {{0, 2, 2, texels}, {1, 2, 1, texels + 2}, {0, 3, 1, wide}};
    HostPaletteRecord palettes[1] = {{2, colours, nullptr}};
    SkeletonNode* node = GraphNode_InitSkeleton(arena_, nullptr, 3, textures, 1, palettes, 0, nullptr, 0);
    Model_ApplyHueShift(&node->node, kHue);
    EXPECT_EQ(texels[0], Color_ShiftHue16(0xF801, kHue));
    EXPECT_EQ(texels[1], Color_ShiftHue16(0x07C1, kHue));
    EXPECT_EQ(texels[2], 0);  // a skipped record
    EXPECT_EQ(wide[0], Color_ShiftHue32(0xFF0000FF, kHue));
    EXPECT_EQ(colours[0], Color_ShiftHue16(0x003F, kHue));
    // The lowest texel address of the records, skipped ones included.
    const uintptr_t lowest = std::min({reinterpret_cast<uintptr_t>(texels), reinterpret_cast<uintptr_t>(wide)});
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Model_FindColorData(&node->node)), lowest);
}

}  // namespace
