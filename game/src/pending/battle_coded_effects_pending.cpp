// The coded effects' answers to the fighter motions, until they are built: the water is flat at
// height 0 and the spiral ribbon never squeezes.
#include "pending/pending.h"

float BattleFx_SampleWaterHeight(float, float, float* tiltDegrees) {
    if (tiltDegrees != nullptr) *tiltDegrees = 0.0f;
    return 0.0f;
}

float BattleFx_GetSpiralSqueeze() { return 1.0f; }
