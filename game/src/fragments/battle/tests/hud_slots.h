// The HUD element table's slots as the battle overlay's image holds them: type, side and sub in
// slot order, everything else 0, 40 bytes a slot from console 0x84186188.
#pragma once

#include <cstdint>

namespace HudTesting {

constexpr int kSlotCount = 52;
constexpr uint32_t kSlotTable = 0x84186188;
constexpr uint32_t kSlotBytes = 40;

struct Slot {
    uint8_t type, side, sub;
};
inline constexpr Slot kSlots[kSlotCount] = {
    {0, 0, 0},  {1, 0, 0},  {2, 0, 0},  {2, 1, 0},  {1, 1, 0},  {0, 1, 0},  {3, 0, 0},  {3, 1, 0},
    {4, 0, 0},  {4, 1, 0},  {5, 0, 0},  {5, 1, 0},  {6, 0, 0},  {6, 1, 0},  {7, 0, 0},  {7, 1, 0},
    {8, 0, 0},  {8, 1, 0},  {9, 0, 0},  {9, 1, 0},  {10, 0, 0}, {10, 1, 0}, {11, 0, 0}, {11, 1, 0},
    {11, 0, 1}, {11, 1, 1}, {12, 0, 0}, {12, 1, 0}, {13, 0, 0}, {13, 1, 0}, {14, 0, 0}, {14, 1, 0},
    {15, 0, 0}, {15, 1, 0}, {16, 0, 0}, {17, 0, 0}, {18, 0, 0}, {19, 0, 0}, {19, 1, 0}, {20, 0, 0},
    {20, 1, 0}, {21, 0, 0}, {22, 0, 0}, {22, 1, 0}, {23, 0, 0}, {24, 0, 0}, {25, 0, 0}, {26, 0, 0},
    {27, 0, 0}, {29, 0, 0}, {28, 0, 0}, {28, 1, 0}};

}  // namespace HudTesting
