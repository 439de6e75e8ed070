/*
 * Turns the window's wheel movement into three things that Update refreshes together: the raw
 * movement, a direction for each axis, and a buffered amount that outlives the movement. Update is
 * meant to run once per frame, because a call without movement takes a step off the buffer.
 * GetDirectionValue keeps no state and works on whichever coordinates it is given.
 */
#include "vev/controller/controldevice/controller/mapping/mouse/WheelHandler.h"

#include <cmath>
#include <stdexcept>

namespace Vev {

namespace {

// The buffer holds at most three steps and decays by one step per still frame.
void Buffer(float movement, float& buffered) {
    if (movement != 0.0f) {
        buffered += movement;
        // With 2.5 buffered, a movement of 1 gives 3.5, which is cut to 3; copysign keeps the
        // sign, so -3.5 becomes -3.
        if (std::fabs(buffered) > 3.0f) {
            buffered = std::copysign(3.0f, buffered);
        }
    } else if (buffered != 0.0f) {
        // Without this case a remainder of 0.4 would step to -0.6 and back again, never settling
        // at zero.
        if (std::fabs(buffered) <= 1.0f) {
            buffered = 0.0f;
        } else {
            buffered -= std::copysign(1.0f, buffered);
        }
    }
}

}  // namespace

WheelHandler::WheelHandler(std::shared_ptr<Window> window) : mWindow(std::move(window)) {
    if (!mWindow) {
        throw std::runtime_error("WheelHandler requires Window dependency");
    }
}

void WheelHandler::Update() {
    mCoords = mWindow->GetMouseWheel();
    Buffer(mCoords.x, mBuffered.x);
    Buffer(mCoords.y, mBuffered.y);
    mDirections.x = mCoords.x < 0 ? WheelDirection::Left : mCoords.x > 0 ? WheelDirection::Right : WheelDirection::None;
    mDirections.y = mCoords.y < 0 ? WheelDirection::Down : mCoords.y > 0 ? WheelDirection::Up : WheelDirection::None;
}

// Gives the amount as a non-negative number, and zero if the wheel moves the other way: y = -2
// yields 2 for Down and 0 for Up.
float WheelHandler::GetDirectionValue(CoordsF wheel, WheelDirection direction) {
    switch (direction) {
        case WheelDirection::Left:
            return wheel.x < 0 ? -wheel.x : 0.0f;
        case WheelDirection::Right:
            return wheel.x > 0 ? wheel.x : 0.0f;
        case WheelDirection::Up:
            return wheel.y > 0 ? wheel.y : 0.0f;
        case WheelDirection::Down:
            return wheel.y < 0 ? -wheel.y : 0.0f;
        default:
            return 0.0f;
    }
}

}  // namespace Vev
