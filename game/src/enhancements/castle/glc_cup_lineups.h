// The cup line-ups shared by the Cup mode's units (glc_cup.cpp, glc_cup_flow.cpp).
#pragma once

#include <cstdint>

namespace glc_cup_detail {

inline constexpr int32_t kFirstCupTable = 72;
inline constexpr int32_t kCups = 5;
inline constexpr int32_t kCupTrainers = 8;
inline constexpr int32_t kExtra0 = -1;
inline constexpr int32_t kExtra1 = -2;
inline constexpr int32_t kHomes[kCups] = {5, 8, 11, 21, 14};

// Source: castle room 5-24, or kExtra0/kExtra1; row in the source room's table.
struct CupEntry {
    int8_t room;
    int8_t row;
};
inline constexpr CupEntry kLineups[kCups][kCupTrainers] = {
    {{5, 0}, {6, 0}, {6, 1}, {7, 0}, {7, 1}, {5, 1}, {6, 2}, {7, 2}},
    {{8, 0}, {8, 1}, {9, 0}, {13, 1}, {13, 0}, {8, 2}, {9, 1}, {10, 0}},
    {{11, 0}, {11, 1}, {11, 2}, {11, 3}, {12, 0}, {12, 1}, {12, 2}, {13, 2}},
    {{21, 0}, {18, 0}, {16, 0}, {19, 0}, {17, 0}, {20, 0}, {22, 0}, {23, 0}},
    {{kExtra0, 0}, {14, 0}, {14, 1}, {14, 2}, {14, 3}, {15, 0}, {24, 0}, {kExtra1, 0}},
};

inline int32_t CupOfRoom(int32_t room) {
    if (room < 5 || room > 24) return -1;
    if (room <= 7) return 0;
    if (room <= 10) return 1;
    if (room <= 13) return 2;
    if (room <= 15 || room == 24) return 4;
    return 3;
}

}  // namespace glc_cup_detail
