// Small helpers the egg shot's modules share. Internal to fragments/egg_shot/.
#pragma once

#include <cmath>
#include <cstdint>

#include "fragments/egg_shot/egg_shot.h"
#include "fragments/minigame_library/mg_actor.h"
#include "graphics/vectors.h"
#include "models/geo.h"

namespace EggShotDetail {

using namespace MgActors;

inline EggShotGame& G() {
    return *gEggShotGame;
}
inline EggShotTuning& T() {
    return gEggShotGame->tuning;
}
inline EggShotEgg& EggOf(const MgActor* a) {
    return *static_cast<EggShotEgg*>(a->data);
}
inline Vec3f& Pos(MgActor* a) {
    return a->model.position;
}
inline float* P3(MgActor* a) {
    return &a->model.position.x;
}
inline const float* P3(const MgActor* a) {
    return &a->model.position.x;
}
inline float Dot(const float a[3], const float b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float Length(const float a[3]) {
    return std::sqrt(Dot(a, a));
}
inline int32_t Round(float v) {
    return int32_t(v < 0 ? v - 0.5f : v + 0.5f);
}
inline float Unit() {
    return float(double(Rand_Next()) * (1.0 / 4294967296.0));
}
// A spot's base point and its direction for side k (the data's five spots).
const float* SpotBase(int32_t spot);
const float* SpotDir(int32_t spot, int32_t side);
// Where a shooter stands at a spot for side k (y 30), from SO_POS and SO_SC.
void SpotPlace(int32_t spot, int32_t side, float out[3]);
// The shot offset of an animation frame entry (the last entry past the table's end).
const float* ShotOffset(int32_t entry);

}  // namespace EggShotDetail
