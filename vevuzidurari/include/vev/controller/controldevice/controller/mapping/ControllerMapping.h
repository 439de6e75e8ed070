#pragma once

// The class tree every mapping shares. A mapping ties one physical input (a key, a mouse button or
// wheel direction, a gamepad button or axis direction) to one console button bit or one stick
// direction. A concrete mapping has exactly one ControllerInputMapping (a virtual base), so one
// physical device type shared by its device-side base (KeyboardKeyToAnyMapping, ...) and its
// target-side base (ControllerButtonMapping or ControllerAxisDirectionMapping).
//
// Mappings live on the main thread. They hold the control deck weakly (the deck owns them through
// its controllers): every use locks it, and a deck that is gone is the "requires ControlDeck
// dependency" error. Their settings live in console variables under gControllers.ButtonMappings.<id>
// and gControllers.AxisDirectionMappings.<id>; SaveToConfig writes them, EraseFromConfig removes
// them, each saving the console variables once.

#include <cstdint>
#include <memory>
#include <string>

#include "vev/controller/controldevice/controller/Stick.h"

namespace Vev {

class ControlDeck;
class ConsoleVariable;

enum class PhysicalDeviceType : int32_t { Keyboard = 0, Mouse = 1, SDLGamepad = 2 };

// Which events a mapping is handed: keyboard mappings get key events, mouse-button mappings
// mouse-button events.
enum class MappingType : uint8_t { Gamepad = 0, Keyboard = 1, Mouse = 2, Unspecified = 255 };

class ControllerMapping {
  public:
    explicit ControllerMapping(PhysicalDeviceType physicalDeviceType) : mPhysicalDeviceType(physicalDeviceType) {}
    virtual ~ControllerMapping() = default;

    virtual std::string GetPhysicalDeviceName() { return "Unknown"; }
    PhysicalDeviceType GetPhysicalDeviceType() const { return mPhysicalDeviceType; }

  protected:
    PhysicalDeviceType mPhysicalDeviceType;
};

class ControllerInputMapping : public ControllerMapping {
  public:
    explicit ControllerInputMapping(PhysicalDeviceType physicalDeviceType) : ControllerMapping(physicalDeviceType) {}

    virtual std::string GetPhysicalInputName() { return "Unknown"; }
};

// A mapping onto one console button bit.
class ControllerButtonMapping : public virtual ControllerInputMapping {
  public:
    ControllerButtonMapping(PhysicalDeviceType physicalDeviceType, uint8_t portIndex, uint16_t bitmask,
                            std::shared_ptr<ControlDeck> controlDeck);
    ~ControllerButtonMapping() override = default;

    // "P<port>-B<bitmask>-..." from the current fields.
    virtual std::string GetButtonMappingId() = 0;
    // ORs the bitmask into the word while the input is active and not blocked; never clears a bit.
    virtual void UpdatePad(uint16_t& padButtons) = 0;
    virtual MappingType GetMappingType() { return MappingType::Unspecified; }
    virtual void SaveToConfig() = 0;
    virtual void EraseFromConfig() = 0;

    uint16_t GetBitmask() const { return mBitmask; }
    uint8_t GetPortIndex() const { return mPortIndex; }
    // Changes the port and so the id; stored entries stay under the old id.
    void SetPortIndex(uint8_t portIndex) { mPortIndex = portIndex; }
    // The deck; throws std::runtime_error when it is gone or not initialised.
    std::shared_ptr<ControlDeck> GetControlDeck() const;

  protected:
    // The deck, checked only for existence (the concrete classes' own use).
    std::shared_ptr<ControlDeck> LockControlDeck() const;
    // "gControllers.ButtonMappings.<id>"
    std::string ConfigKey() { return "gControllers.ButtonMappings." + GetButtonMappingId(); }

    uint8_t mPortIndex;
    uint16_t mBitmask;
    std::weak_ptr<ControlDeck> mControlDeck;
};

// A mapping onto one direction of a console stick: a value from 0 (idle) to 85 (full).
class ControllerAxisDirectionMapping : public virtual ControllerInputMapping {
  public:
    ControllerAxisDirectionMapping(PhysicalDeviceType physicalDeviceType, uint8_t portIndex, Stick stick,
                                   Direction direction, std::shared_ptr<ControlDeck> controlDeck);
    ~ControllerAxisDirectionMapping() override = default;

    // 0 when the input is idle or blocked, at most about 85.
    virtual float GetAxisDirectionValue() = 0;
    virtual MappingType GetMappingType() { return MappingType::Unspecified; }
    // "P<port>-S<stick>-D<direction>-..." from the current fields.
    virtual std::string GetAxisDirectionMappingId() = 0;
    virtual void SaveToConfig() = 0;
    virtual void EraseFromConfig() = 0;

    Direction GetDirection() const { return mDirection; }
    Stick GetStick() const { return mStick; }
    uint8_t GetPortIndex() const { return mPortIndex; }
    void SetPortIndex(uint8_t portIndex) { mPortIndex = portIndex; }
    std::shared_ptr<ControlDeck> GetControlDeck() const;

  protected:
    std::shared_ptr<ControlDeck> LockControlDeck() const;
    // "gControllers.AxisDirectionMappings.<id>"
    std::string ConfigKey() { return "gControllers.AxisDirectionMappings." + GetAxisDirectionMappingId(); }

    uint8_t mPortIndex;
    Stick mStick;
    Direction mDirection;
    std::weak_ptr<ControlDeck> mControlDeck;
};

}  // namespace Vev
