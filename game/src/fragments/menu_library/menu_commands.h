// The command words the menu library's drawing writes: render modes, combiners, colours, the
// bracketing texture lists and the raw texture-rectangle triple. Internal to fragments/menu_library/.
#pragma once

#include <cstdint>

#include "graphics/display_list.h"

namespace MenuCommands {

constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kSpriteEndList = 0x80094F50;
constexpr uint32_t kOpaqueFillList = 0x80094D90;
constexpr uint32_t kTranslucentFillList = 0x80094DB8;

constexpr uint32_t kRenderMode = 0xE200001C;
constexpr uint32_t kRenderPieces = 0x0F0A7008;  // frames, pieces, arrows
constexpr uint32_t kRenderFills = 0x0F0A4000;   // ramps, fills, gradient quads, tiling
constexpr uint32_t kRenderOpaque = 0x00504240;  // picture frame, gradient quads that blend by their alpha

constexpr uint32_t kCombineTwoColour[2] = {0xFC50D2A1, 0x33A5B6DB};
constexpr uint32_t kCombineTinted[2] = {0xFC119623, 0xFF2FFFFF};
constexpr uint32_t kCombineShadedFill[2] = {0xFC71FFFF, 0xFFFEFC38};
constexpr uint32_t kCombineVertexColour[2] = {0xFC71FEE3, 0x44FE793C};
constexpr uint32_t kCombineCells[2] = {0xFC30B261, 0x5566FF7F};
constexpr uint32_t kCombineWarpSetUp[2] = {0xFCFFFFFF, 0xFFFF7C38};
// Texel 0 in the first cycle, passed on by the second.
constexpr uint32_t kCombineTexelTwoCycle[2] = {0xFCFFFFFF, 0xFFFCF238};

inline void Emit(uint32_t w0, uint32_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}
inline uint32_t Rgba(int32_t r, int32_t g, int32_t b, int32_t a) {
    return uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF);
}
inline void Sync() {
    Emit(0xE7000000, 0);
}
inline void RenderMode(uint32_t mode) {
    Emit(kRenderMode, mode);
}
inline void Combine(const uint32_t (&words)[2]) {
    Emit(words[0], words[1]);
}
inline void Prim(uint32_t rgba, bool full_lod = true) {
    Emit(full_lod ? 0xFA00FFFF : 0xFA000000, rgba);
}
inline void Env(uint32_t rgba) {
    Emit(0xFB000000, rgba);
}
// A resident list called by its console address.
void CallList(uint32_t address);
inline void BeginTextures() {
    CallList(kSpriteSetupList);
}
inline void EndTextures() {
    CallList(kSpriteEndList);
}
// Alpha of a 0-1 float as a byte.
inline int32_t AlphaByte(float alpha) {
    return int32_t(alpha * 255.0f);
}

// A texture rectangle (or its flipped form) over (left, top)-(right, bottom) in whole pixels
// written as the published scissored macro does: corners below 0 as 0 with the texture start
// moved by the clipped part; s and t in 10.5, the steps in 5.10.
void RawTexRect(uint32_t opcode, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t s, int32_t t,
                int32_t dsdx, int32_t dtdy);

// Sprite_LoadTexture of a cached handle.
void LoadTexture(int32_t role);

}  // namespace MenuCommands
