// Small helpers the flap run's modules share. Internal to fragments/flap_run/.
#pragma once

#include <cmath>
#include <cstdint>

#include "fragments/flap_run/flap_run.h"
#include "fragments/minigame_library/mg_actor.h"
#include "graphics/vectors.h"

namespace FlapRunDetail {

using namespace MgActors;

inline FlapRunGame& G() {
    return *gFlapRunGame;
}
inline FlapRunTuning& T() {
    return gFlapRunGame->tuning;
}
// One draw in [0, 1].
inline float Unit() {
    return float(Rand_Next()) * 2.3283064e-10f;
}
inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : v > hi ? hi : v;
}
inline int32_t PlayerIndex(const MgActor* a) {
    return int32_t(reinterpret_cast<intptr_t>(a->data));
}
inline FlapRunPlayer& RecordOf(const MgActor* a) {
    return G().players[PlayerIndex(a) & 3];
}
inline Vec3f& Pos(MgActor* a) {
    return a->model.position;
}
inline int16_t& Yaw(MgActor* a) {
    return a->model.rotation.y;
}
// Round half away from zero.
inline int32_t Round(float v) {
    return int32_t(v < 0 ? v - 0.5f : v + 0.5f);
}
inline float Length2(float x, float y) {
    return std::sqrt(x * x + y * y);
}
// The computers' push: vel.x += u, u within ±64 SPD X.
inline void PushX(MgActor* a, float u) {
    const float m = 64 * T().spd_x.value;
    a->velocity[0] += Clamp(u, -m, m);
}
inline void Lift(MgActor* a) {
    a->velocity[1] += T().flap.value;
}
constexpr float kEnemyRightX = 464.8498f;

}  // namespace FlapRunDetail
