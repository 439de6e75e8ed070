/*
 * Keeps the launcher's palette as plain 0xRRGGBB numbers and converts them at the point of
 * drawing. Colour packs one for draw lists, with an alpha; ColourVec goes through it to get the
 * opaque float form.
 */
#pragma once

// The launcher's colours (0xRRGGBB) and their conversion for Dear ImGui, shared by the window's
// source files.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <imgui.h>

namespace Port {

inline constexpr uint32_t kBackground = 0x12161D;
inline constexpr uint32_t kMainText = 0xE6E9EE;
inline constexpr uint32_t kDimText = 0x8B95A3;
inline constexpr uint32_t kPanel = 0x1A1F27;
inline constexpr uint32_t kLine = 0x2A313C;
inline constexpr uint32_t kHover = 0x353D4A;
inline constexpr uint32_t kSelected = 0x23406B;
inline constexpr uint32_t kSuccess = 0x2EA043;
inline constexpr uint32_t kSuccessHover = 0x37B24D;
inline constexpr uint32_t kError = 0xE5484D;

inline ImU32 Colour(uint32_t rgb, float alpha = 1.0f) {
    // Alpha outside 0 to 1 is clamped first, so it cannot spill into the other channels; 0.5
    // becomes 128.
    const int a = static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    return IM_COL32(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, a);
}

inline ImVec4 ColourVec(uint32_t rgb) {
    return ImGui::ColorConvertU32ToFloat4(Colour(rgb));
}

}  // namespace Port
