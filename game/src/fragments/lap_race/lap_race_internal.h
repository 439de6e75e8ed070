// Small helpers the lap race's modules share. Internal to fragments/lap_race/.
#pragma once

#include <cmath>
#include <cstdint>

#include "fragments/lap_race/lap_race.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_pages.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "models/geo.h"

namespace LapRaceDetail {

using namespace MgActors;

inline LapRaceGame& G() {
    return *gLapRaceGame;
}
inline bool Paused() {
    return MgPause_IsPaused() != 0;
}
inline Vec3f& Pos(MgActor* a) {
    return a->model.position;
}
inline int32_t Round(float v) {
    return int32_t(v < 0 ? v - 0.5f : v + 0.5f);
}
// A draw of the game's generator read as unsigned and scaled by 2^-32.
inline float Unit() {
    return float(double(Rand_Next()) * (1.0 / 4294967296.0));
}
// The colour entry of a player: primitive r, g, b and environment r, g, b.
inline const uint8_t* Colours(int32_t player) {
    return &gLapRaceColours[8 * (player & 3)];
}
inline MgActor* RunnerActor(int32_t i) {
    return &G().runner_slots[i & 3];
}

}  // namespace LapRaceDetail
