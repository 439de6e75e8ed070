#pragma once

// The control deck: the component (named "ControlDeck") that stands for the console's four
// controller ports. It holds the services every controller and mapping shares (connected
// gamepads, the gamepad thresholds, the default-mapping tables, the wheel handler), writes the
// game's four pads once per frame, and decides whether the input of each kind of device is
// withheld from the game.
//
// The deck must be owned by a shared pointer. Everything below it (controllers, their parts,
// mappings, the device-event handler) holds it weakly, so letting go of the deck frees the whole
// tree and closes the gamepads. Main thread only, except GetControllerByPort, which the console's
// motor call uses from the game's thread (the ports never change after construction).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "libultra/os_cont.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"
#include "vev/core/Component.h"

namespace Vev {

class ConnectedPhysicalDeviceManager;
class ConsoleVariable;
class ControlPort;
class Controller;
class ControllerDefaultMappings;
class GlobalSDLDeviceSettings;
class WheelHandler;
class Window;

class ControlDeck : public Component {
  public:
    // The extra bitmasks and the button-name table are the derived deck's button list; this base
    // keeps neither. An empty default-mapping pointer gets built-in defaults.
    ControlDeck(std::vector<uint16_t> additionalBitmasks, std::shared_ptr<ControllerDefaultMappings> controllerDefaultMappings,
                std::unordered_map<uint16_t, std::string> buttonNames, std::shared_ptr<Window> window,
                std::shared_ptr<ConsoleVariable> consoleVariables);
    ~ControlDeck() override;

    // Start-up (from osContInit): sets bit 0 of the connected bits (port 1 is always connected; a
    // null pointer is skipped), makes the wheel handler, hands every controller the deck, reloads
    // the ports that have a configuration, and gives port 1 keyboard, mouse and gamepad defaults
    // when it has none. Throws std::runtime_error without an initialised window, std::bad_weak_ptr
    // when the deck is not owned by a shared pointer.
    void Init(uint8_t* controllerBits);

    // Adds the current state of the four pads to four 20-byte pad records (the caller clears them);
    // writes nothing while the game's input is blocked. Throws std::runtime_error before Init.
    virtual void WriteToPad(OSContPad* pads) = 0;

    // Every controller gets the event, whatever the others answered; true when any took it.
    // Keyboard: key down (0), key up (1), all keys up (2).
    bool ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode);
    bool ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton);

    // The port's controller; empty past the deck's ports.
    std::shared_ptr<Controller> GetControllerByPort(uint8_t port) const;
    size_t GetPortCount() const { return mPorts.size(); }

    // The id joins the set of blockers (an id already present stays).
    void BlockGameInput(int32_t blockerId);
    // The id leaves the set (nothing when absent).
    void UnblockGameInput(int32_t blockerId);
    bool AllGameInputBlocked() const { return !mGameInputBlockers.empty(); }

    // Whether the input of one kind of device is withheld: all input blocked, or the window's GUI
    // has it (asked through GuiBase). Gamepads: the menu is shown and "gControlNav" is set.
    // Keyboard: the GUI says the keys are its own (IsKeyboardTakenByGui); without a GUI nobody
    // has them. Mouse: the mouse is not over the game view (IsMouseOverGameView); without a GUI
    // it is over no window, so the mouse is withheld.
    bool GamepadGameInputBlocked();
    bool KeyboardGameInputBlocked();
    bool MouseGameInputBlocked();

    std::shared_ptr<ConnectedPhysicalDeviceManager> GetConnectedPhysicalDeviceManager() const {
        return mConnectedPhysicalDeviceManager;
    }
    std::shared_ptr<GlobalSDLDeviceSettings> GetGlobalSDLDeviceSettings() const { return mGlobalSDLDeviceSettings; }
    std::shared_ptr<ControllerDefaultMappings> GetControllerDefaultMappings() const { return mControllerDefaultMappings; }
    // Throws std::runtime_error before the deck's start-up made one.
    std::shared_ptr<WheelHandler> GetWheelHandler() const;

    // The configuration name of a button: the name kept for the bitmask, else the bitmask in
    // decimal ("32768" for A). The deck keeps no names, so stored keys use the decimal form.
    std::string GetButtonName(uint16_t bitmask) const;

  protected:
    // Throw std::runtime_error when the dependency is missing or not initialised.
    std::shared_ptr<Window> GetWindow() const;
    std::shared_ptr<ConsoleVariable> GetConsoleVariables() const;

    std::vector<std::shared_ptr<ControlPort>> mPorts;
    std::unordered_map<int32_t, bool> mGameInputBlockers;
    std::shared_ptr<ConnectedPhysicalDeviceManager> mConnectedPhysicalDeviceManager;
    std::shared_ptr<GlobalSDLDeviceSettings> mGlobalSDLDeviceSettings;
    std::shared_ptr<ControllerDefaultMappings> mControllerDefaultMappings;
    std::unordered_map<uint16_t, std::string> mButtonNames;
    std::shared_ptr<Window> mWindow;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::shared_ptr<WheelHandler> mWheelHandler;
};

}  // namespace Vev
