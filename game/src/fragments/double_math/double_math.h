// The double-precision library (fragment48): math (math_d.h), animation control and camera
// (mg_anim.h), rigid bodies and the physics die (rigid_body.h). Its constants are rows of
// game/link/fragment48.json without a console address yet. Game main thread only.
#pragma once

#include "fragments/double_math/math_d.h"
#include "fragments/double_math/mg_anim.h"
#include "fragments/double_math/rigid_body.h"
