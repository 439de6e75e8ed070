/*
 * Holds the controller ports and routes input to them: keyboard and mouse button events go to each
 * port's controller, while the blocked queries say whether the game may see a kind of input. The
 * constructor leaves mPorts empty for a derived deck to fill. Init then creates the wheel handler,
 * hands the deck to the controllers and gives them their mappings. Dependencies are checked when
 * fetched, not when the deck is built.
 */
#include "vev/controller/controldeck/ControlDeck.h"

#include <stdexcept>

#include "../ControllerLog.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/controldeck/ControlPort.h"
#include "vev/controller/controldevice/controller/Controller.h"
#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"
#include "vev/controller/controldevice/controller/mapping/mouse/WheelHandler.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"
#include "vev/controller/physicaldevice/GlobalSDLDeviceSettings.h"
#include "vev/window/Window.h"
#include "vev/window/gui/GuiBase.h"

namespace Vev {

ControlDeck::ControlDeck(std::vector<uint16_t> additionalBitmasks,
                         std::shared_ptr<ControllerDefaultMappings> controllerDefaultMappings,
                         std::unordered_map<uint16_t, std::string> buttonNames, std::shared_ptr<Window> window,
                         std::shared_ptr<ConsoleVariable> consoleVariables)
    : Component("ControlDeck", nullptr), mWindow(std::move(window)), mConsoleVariables(std::move(consoleVariables)) {
    mConnectedPhysicalDeviceManager = std::make_shared<ConnectedPhysicalDeviceManager>();
    mGlobalSDLDeviceSettings = std::make_shared<GlobalSDLDeviceSettings>(mConsoleVariables);
    mControllerDefaultMappings = controllerDefaultMappings ? std::move(controllerDefaultMappings)
                                                           : std::make_shared<ControllerDefaultMappings>();
}

ControlDeck::~ControlDeck() {
    VEV_CONTROLLER_LOG_AS("~ControlDeck", spdlog::level::trace, "destruct control deck");
}

// Gives null when the port has no device or its device is not a Controller, so callers test the
// result.
std::shared_ptr<Controller> ControlPort::GetConnectedController() const {
    return std::dynamic_pointer_cast<Controller>(mDevice);
}

// Needs a deck owned by a shared_ptr and a window that is already initialized, otherwise it
// throws. Each controller receives the deck before any mappings are loaded or added, hence the
// separate loops. controllerBits may be null; if given, bit 0 is set and the other bits are kept.
void ControlDeck::Init(uint8_t* controllerBits) {
    if (controllerBits != nullptr) {
        *controllerBits |= 1;
    }
    mWheelHandler = std::make_shared<WheelHandler>(GetWindow());
    // Every mapping saves as it is made: the configuration file is written once, at the end.
    ConsoleVariable::SaveBatch batch(mConsoleVariables);
    auto self = std::dynamic_pointer_cast<ControlDeck>(GetSharedSelfOrThrow());
    for (const auto& port : mPorts) {
        if (auto controller = port->GetConnectedController()) {
            controller->SetControlDeck(self);
        }
    }
    for (const auto& port : mPorts) {
        auto controller = port->GetConnectedController();
        if (controller && controller->HasConfig()) {
            controller->ReloadAllMappingsFromConfig();
        }
    }
    // Only port 0 falls back to defaults; other ports without a configuration get no mappings
    // here. AddDefaultMappings sets the port's configured flag, so once that is saved the next
    // start takes the reload path above.
    if (!mPorts.empty()) {
        auto first = mPorts[0]->GetConnectedController();
        if (first && !first->HasConfig()) {
            first->AddDefaultMappings(PhysicalDeviceType::Keyboard);
            first->AddDefaultMappings(PhysicalDeviceType::Mouse);
            first->AddDefaultMappings(PhysicalDeviceType::SDLGamepad);
        }
    }
    MarkInitialized();
}

bool ControlDeck::ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode) {
    bool taken = false;
    for (const auto& port : mPorts) {
        if (auto controller = port->GetConnectedController()) {
            // The call stands left of || so that it runs even when an earlier port took the event.
            // With the operands swapped, a key taken by port 0 would never reach port 1, and a
            // release could be missed there.
            taken = controller->ProcessKeyboardEvent(eventType, scancode) || taken;
        }
    }
    return taken;
}

bool ControlDeck::ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton) {
    bool taken = false;
    for (const auto& port : mPorts) {
        if (auto controller = port->GetConnectedController()) {
            taken = controller->ProcessMouseButtonEvent(isPressed, mouseButton) || taken;
        }
    }
    return taken;
}

std::shared_ptr<Controller> ControlDeck::GetControllerByPort(uint8_t port) const {
    if (port >= mPorts.size()) {
        return nullptr;
    }
    return mPorts[port]->GetConnectedController();
}

// Blockers are kept by id, not counted: blocking twice with one id is undone by a single unblock,
// while two ids need one unblock each. Unblocking an unknown id does nothing.
void ControlDeck::BlockGameInput(int32_t blockerId) {
    mGameInputBlockers[blockerId] = true;
}

void ControlDeck::UnblockGameInput(int32_t blockerId) {
    mGameInputBlockers.erase(blockerId);
}

bool ControlDeck::GamepadGameInputBlocked() {
    if (AllGameInputBlocked()) {
        return true;
    }
    auto gui = GetWindow()->GetGuiBase();
    if (gui && gui->IsMenuShown()) {
        // An open menu blocks the gamepad only while the kControlNav setting is on; otherwise the
        // game goes on receiving it.
        return ReadSetting(*GetConsoleVariables(), FrameworkSetting::kControlNav);
    }
    return false;
}

bool ControlDeck::KeyboardGameInputBlocked() {
    if (AllGameInputBlocked()) {
        return true;
    }
    auto gui = mWindow ? mWindow->GetGuiBase() : nullptr;
    // With no window or GUI the keyboard stays with the game, whereas the mouse query below
    // reports blocked in that case.
    return gui != nullptr && gui->IsKeyboardTakenByGui();
}

bool ControlDeck::MouseGameInputBlocked() {
    if (AllGameInputBlocked()) {
        return true;
    }
    auto gui = mWindow ? mWindow->GetGuiBase() : nullptr;
    return gui == nullptr || !gui->IsMouseOverGameView();
}

std::shared_ptr<WheelHandler> ControlDeck::GetWheelHandler() const {
    if (!mWheelHandler) {
        throw std::runtime_error("ControlDeck requires WheelHandler to be initialized");
    }
    return mWheelHandler;
}

std::string ControlDeck::GetButtonName(uint16_t bitmask) const {
    if (auto it = mButtonNames.find(bitmask); it != mButtonNames.end()) {
        return it->second;
    }
    // Unnamed buttons fall back to the decimal bitmask, so 0x0010 gives "16".
    return std::to_string(bitmask);
}

// Throws for a missing or uninitialized window, so the result is never null. The keyboard and
// mouse queries read mWindow directly because they accept a deck without one.
std::shared_ptr<Window> ControlDeck::GetWindow() const {
    if (!mWindow) {
        throw std::runtime_error("ControlDeck requires Window dependency");
    }
    if (!mWindow->IsInitialized()) {
        throw std::runtime_error("ControlDeck requires Window to be initialized");
    }
    return mWindow;
}

std::shared_ptr<ConsoleVariable> ControlDeck::GetConsoleVariables() const {
    if (!mConsoleVariables) {
        throw std::runtime_error("ControlDeck requires ConsoleVariable dependency");
    }
    if (!mConsoleVariables->IsInitialized()) {
        throw std::runtime_error("ControlDeck requires ConsoleVariable to be initialized");
    }
    return mConsoleVariables;
}

}  // namespace Vev
