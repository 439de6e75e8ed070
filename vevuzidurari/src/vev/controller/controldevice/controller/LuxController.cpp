/*
 * Builds one pad reading from the buttons, sticks and gyro and merges it into the caller's pad,
 * delayed if simulated input lag is set. Each reading goes to the front of a history, so an index
 * into it is an age in reads; a null pad still adds one. In the merge, buttons are added and axes
 * only fill values that are still zero.
 */
#include "vev/controller/controldevice/controller/LuxController.h"

#include <algorithm>
#include <cstring>

#include "vev/config/ConsoleVariable.h"
#include "vev/controller/controldevice/controller/ControllerButton.h"
#include "vev/controller/controldevice/controller/ControllerGyro.h"
#include "vev/controller/controldevice/controller/ControllerStick.h"

namespace LUX {

Controller::Controller(uint8_t portIndex, const std::vector<uint16_t>& bitmasks,
                       std::shared_ptr<Vev::ConsoleVariable> consoleVariables,
                       std::shared_ptr<Vev::ControlDeck> controlDeck, std::shared_ptr<Vev::Window> window)
    : Vev::Controller(portIndex, bitmasks, consoleVariables, std::move(controlDeck), std::move(window)),
      mConsoleVariables(std::move(consoleVariables)) {}

Controller::~Controller() {
    mPadHistory.clear();
}

void Controller::ReadToPad(OSContPad* pad) {
    OSContPad now;
    std::memset(&now, 0, sizeof(now));
    for (const auto& [bitmask, button] : mButtons) {
        button->UpdatePad(now.button);
    }
    GetLeftStick()->UpdatePad(now.stick_x, now.stick_y);
    GetRightStick()->UpdatePad(now.right_stick_x, now.right_stick_y);
    GetGyro()->UpdatePad(now.gyro_x, now.gyro_y);

    // Counted before the push, so afterwards it is the index of the oldest record, and a lag cut
    // to it stays in range. Lag 0 picks the reading just pushed; lag 3 with one earlier record
    // picks index 1.
    const size_t kept = mPadHistory.size();
    mPadHistory.push_front(now);

    if (pad != nullptr) {
        const int32_t lag = mConsoleVariables->GetInteger("gSimulatedInputLag", 0);
        // A negative lag compares as a huge unsigned number: the oldest record kept.
        const size_t k = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(static_cast<int64_t>(lag)), kept));
        const OSContPad& delayed = mPadHistory[k];
        pad->button |= delayed.button;
        if (pad->stick_x == 0) {
            pad->stick_x = delayed.stick_x;
        }
        if (pad->stick_y == 0) {
            pad->stick_y = delayed.stick_y;
        }
        if (pad->right_stick_x == 0) {
            pad->right_stick_x = delayed.right_stick_x;
        }
        if (pad->right_stick_y == 0) {
            pad->right_stick_y = delayed.right_stick_y;
        }
        if (pad->gyro_x == 0.0f) {
            pad->gyro_x = delayed.gyro_x;
        }
        if (pad->gyro_y == 0.0f) {
            pad->gyro_y = delayed.gyro_y;
        }
    }
    // Trimmed last, because delayed refers into the history until here.
    while (mPadHistory.size() > kMaxHistory) {
        mPadHistory.pop_back();
    }
}

}  // namespace LUX
