// The effect data of the filmed move effect, as console bytes of the battle overlay's image: move
// 1's script (effect table row 1 names script 1) leaves a kind-0 spawner whose one particle shows
// registry shape 40 at every attach point of the effect fighter and keeps it (flag bit 4), and a
// kind-1 spawner of one particle at the same place. Shared by the picture program (which gives
// registry entry 40 a yellow square and the fighter an attach point) and its test (which puts the
// bytes into the overlay's window).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace BattleFxEffectsFilm {

constexpr uint32_t kScript = 0x84150000;
constexpr uint32_t kShapeDef = 0x84150100;
constexpr uint32_t kPlainDef = 0x84150200;
constexpr uint32_t kLook = 0x84150300;
constexpr int kMove = 1;
constexpr int kScriptId = 1;
constexpr int kShapeId = 40;
constexpr int16_t kAnchor = 3;

inline void Be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (24 - 8 * i)));
}

// (console address, bytes) of each record.
inline std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Records() {
    std::vector<uint8_t> script;
    for (auto [op, definition] : {std::pair{4u, kShapeDef}, std::pair{8u, kPlainDef}}) {
        Be32(script, op << 24);
        Be32(script, definition);
    }
    Be32(script, 0);
    auto definition = [](uint32_t flags1) {
        std::vector<uint8_t> d = {1, 0, 1, 1};  // the first step, once, one particle
        Be32(d, flags1);
        Be32(d, 0);  // every attach point but 100 and 255
        Be32(d, 0);
        Be32(d, 0);
        Be32(d, kLook);
        return d;
    };
    // Kept after frame 255 (bit 4), unscaled (bit 7).
    const uint32_t flags1 = 1u << 4 | 1u << 7;
    std::vector<uint8_t> look = {0, uint8_t(kShapeId), 0, 0, 0, 0, 0, 0};
    Be32(look, 0);
    Be32(look, 0);
    return {{kScript, script}, {kShapeDef, definition(flags1)}, {kPlainDef, definition(flags1)}, {kLook, look}};
}

}  // namespace BattleFxEffectsFilm
