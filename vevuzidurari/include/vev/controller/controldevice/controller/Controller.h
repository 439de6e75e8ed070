#pragma once

// One console controller as seen through one port: its buttons, both sticks, gyro, rumble motor
// and LED, each a part owning the mappings that bind it to physical inputs. The controller holds no
// input state itself: it fans the whole-controller operations out to its parts and knows whether
// its port has a saved configuration (gControllers.Port<n>.HasConfig, n = port + 1). Turning the
// parts into a pad record is the derived class's job. Main thread only, except GetRumble, which the
// motor call uses from the game's thread (it only copies a pointer that never changes).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "libultra/os_cont.h"
#include "vev/controller/controldevice/ControlDevice.h"
#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"

namespace Vev {

class ConsoleVariable;
class ControlDeck;
class ControllerButton;
class ControllerGyro;
class ControllerLED;
class ControllerRumble;
class ControllerStick;
class Window;

class Controller : public ControlDevice {
  public:
    // One button part per bitmask (a repeated bitmask keeps the later part), both sticks, the
    // gyro, rumble and LED parts; no mappings.
    Controller(uint8_t portIndex, const std::vector<uint16_t>& bitmasks,
               std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<ControlDeck> controlDeck,
               std::shared_ptr<Window> window);
    ~Controller() override;

    std::unordered_map<uint16_t, std::shared_ptr<ControllerButton>> GetAllButtons() const { return mButtons; }
    // Empty for a bitmask the controller has no button for.
    std::shared_ptr<ControllerButton> GetButton(uint16_t bitmask) const;
    std::shared_ptr<ControllerStick> GetLeftStick() const { return mLeftStick; }
    std::shared_ptr<ControllerStick> GetRightStick() const { return mRightStick; }
    std::shared_ptr<ControllerGyro> GetGyro() const { return mGyro; }
    std::shared_ptr<ControllerRumble> GetRumble() const { return mRumble; }
    std::shared_ptr<ControllerLED> GetLED() const { return mLED; }

    // Hands the deck to every part (they hold it weakly).
    void SetControlDeck(std::shared_ptr<ControlDeck> controlDeck);
    bool HasConfig();

    // Every part's mappings and their entries go; HasConfig stays set.
    void ClearAllMappings();
    void ClearAllMappingsForDeviceType(PhysicalDeviceType physicalDeviceType);
    // The parts' defaults for the type (keyboard and gamepad for buttons and sticks, gamepad for
    // rumble), then HasConfig = 1 and a save, also when nothing was added.
    void AddDefaultMappings(PhysicalDeviceType physicalDeviceType);
    void ReloadAllMappingsFromConfig();

    // Every button, then both sticks receive the event; true when any of them took it.
    bool ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode);
    bool ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton);

    bool HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType);
    // Buttons', sticks' mappings, exactly one entry for the gyro (empty without a mapping), rumble
    // and LED mappings.
    std::vector<std::shared_ptr<ControllerMapping>> GetAllMappings();

    // Fills one 20-byte pad record from the parts.
    virtual void ReadToPad(OSContPad* pad) = 0;

  protected:
    std::unordered_map<uint16_t, std::shared_ptr<ControllerButton>> mButtons;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::weak_ptr<ControlDeck> mControlDeck;
    std::shared_ptr<Window> mWindow;
    std::shared_ptr<ControllerStick> mLeftStick;
    std::shared_ptr<ControllerStick> mRightStick;
    std::shared_ptr<ControllerGyro> mGyro;
    std::shared_ptr<ControllerRumble> mRumble;
    std::shared_ptr<ControllerLED> mLED;
};

}  // namespace Vev
