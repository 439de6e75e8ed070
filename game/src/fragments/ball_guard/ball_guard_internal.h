// Small helpers the ball guard's modules share. Internal to fragments/ball_guard/.
#pragma once

#include <cmath>
#include <cstdint>

#include "fragments/ball_guard/ball_guard.h"
#include "fragments/minigame_library/mg_actor.h"
#include "graphics/vectors.h"

namespace BallGuardDetail {

using namespace MgActors;

// The ball constants of the window's data, in their order.
enum BallConstant {
    kLaunchSpeed,
    kHeadingScale,
    kHeadingStep,
    kSizeLimit,
    kSizeStep,
    kSpinDecay,
    kTurnFactor,
    kSlowDown,
    kEndSpinDecay,
    kEndTurnFactor,
    kScatterA,
    kScatterE,
    kScatterB,
    kScatterD,
};
constexpr float kBallRadius = 21;

inline BallGuardGame& G() {
    return *gBallGuardGame;
}
inline float Unit() {
    return float(double(Rand_Next()) * (1.0 / 4294967296.0));
}
inline float Len2(float x, float y) {
    return std::sqrt(x * x + y * y);
}
// The vector made of length 1; left as it is (zero) when it has no length.
inline float Normalize2(float v[2]) {
    const float l = Len2(v[0], v[1]);
    if (l > 0) {
        v[0] /= l;
        v[1] /= l;
    }
    return l;
}
inline float Dot2(const float a[2], const float b[2]) {
    return a[0] * b[0] + a[1] * b[1];
}
inline BallGuardBall& BallOf(const MgActor* a) {
    return *static_cast<BallGuardBall*>(a->data);
}
inline BallGuardPlayer& PlayerOf(const MgActor* a) {
    return *static_cast<BallGuardPlayer*>(a->data);
}
inline float* XY(MgActor* a) {
    return &a->model.position.x;
}
// An animation counts as finished once played out; one the model does not have stands finished.
bool Finished(const MgActor* a);
float Constant(BallConstant c);

}  // namespace BallGuardDetail
