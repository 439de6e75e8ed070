// The command words the academy library writes. Internal to fragments/academy_shared_library/ and
// the academy overlay.
#pragma once

#include <cstdint>

#include "graphics/display_list.h"

namespace AcademyCommands {

inline void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}
inline uint64_t Pointer(const void* p) {
    return uint64_t(reinterpret_cast<uintptr_t>(p));
}
inline uint32_t Rgba(const uint8_t c[4]) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
}
inline void Sync() {
    Emit(0xE7000000, 0);
}
inline void Prim(uint32_t rgba) {
    Emit(0xFA000000, rgba);
}
inline void Env(uint32_t rgba) {
    Emit(0xFB000000, rgba);
}
inline void Fill(uint32_t word) {
    Emit(0xF7000000, word);
}
inline void Combine(uint32_t w0, uint32_t w1) {
    Emit(w0, w1);
}
inline void CycleOne() {
    Emit(0xE3000A01, 0x00000000);
}
inline void CycleFill() {
    Emit(0xE3000A01, 0x00300000);
}
inline void NoPerspective() {
    Emit(0xE3000C00, 0x00000000);
}
inline void RenderMode(uint32_t mode) {
    Emit(0xE200001C, mode);
}
// G_SETSCISSOR over (x0, y0)-(x1, y1) in whole pixels.
inline void Scissor(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Emit(0xED000000 | uint32_t(x0 * 4 & 0xFFF) << 12 | uint32_t(y0 * 4 & 0xFFF),
         uint32_t(x1 * 4 & 0xFFF) << 12 | uint32_t(y1 * 4 & 0xFFF));
}
// G_FILLRECT over (x0, y0)-(x1, y1) in whole pixels.
inline void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Emit(0xF6000000 | uint32_t(x1 & 0x3FF) << 14 | uint32_t(y1 & 0x3FF) << 2,
         uint32_t(x0 & 0x3FF) << 14 | uint32_t(y0 & 0x3FF) << 2);
}
// A texture rectangle in quarter pixels (10.2), texture start in 10.5 and steps in 5.10; `flip`
// swaps the texture's axes (G_TEXRECTFLIP).
inline void TexRectQ(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t s, int32_t t, int32_t dsdx,
                     int32_t dtdy, bool flip = false) {
    const uint32_t op = flip ? 0xE5000000u : 0xE4000000u;
    Emit(op | uint32_t(right & 0xFFF) << 12 | uint32_t(bottom & 0xFFF), uint32_t(left & 0xFFF) << 12 | uint32_t(top & 0xFFF));
    Emit(0xE1000000, uint32_t(uint16_t(s)) << 16 | uint16_t(t));
    Emit(0xF1000000, uint32_t(uint16_t(dsdx)) << 16 | uint16_t(dtdy));
}

}  // namespace AcademyCommands

#include "graphics/ui.h"

namespace AcademyCommands {

// The node as the kind the code reads, a mismatch reported (the node has room for every kind's
// fields, so the write goes ahead).
template <typename T>
T* As(UiNode* node, int32_t kind, int32_t line, const char* where = "academy") {
    if (node->kind != kind) {
        ui_report_node_type(node, kind, where, line);
    }
    return reinterpret_cast<T*>(node);
}
#define ACADEMY_IMAGE(n) AcademyCommands::As<UiImageNode>((n), kUiImage, __LINE__)
#define ACADEMY_TEXT(n) AcademyCommands::As<UiTextNode>((n), kUiText, __LINE__)
#define ACADEMY_PANEL(n) AcademyCommands::As<UiPanelNode>((n), kUiPanel, __LINE__)

}  // namespace AcademyCommands
