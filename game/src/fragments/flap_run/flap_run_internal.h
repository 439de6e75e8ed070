// Small helpers the flap run's modules share. Internal to fragments/flap_run/.
#pragma once

#include <cmath>
#include <cstdint>

#include "fragments/flap_run/flap_run.h"
#include "graphics/vectors.h"

namespace FlapRunDetail {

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
inline void SetScale(MgActor* a, float s) {
    a->model.scale = {s, s, s};
}
inline uint8_t Alpha(const MgActor* a) {
    return uint8_t(a->model.blend_color & 0xFF);
}
inline void SetAlpha(MgActor* a, uint32_t alpha) {
    a->model.blend_color = (a->model.blend_color & 0xFFFFFF00u) | (alpha & 0xFF);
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
inline bool Live(const MgActor* a) {
    return a != nullptr && (a->flags & kMgActorLive) != 0;
}

constexpr float kEnemyRightX = 464.8498f;

}  // namespace FlapRunDetail
