#pragma once

// SDL gamepad buttons and axis directions on console buttons and stick directions. A gamepad
// mapping names no gamepad: it reads every gamepad the connected-device manager gives its port and
// polls SDL's cached state each time the pad is filled. All report nothing while the deck withholds
// gamepad input.

#include <cstdint>
#include <memory>
#include <string>

#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"
#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

class SDLButtonToAnyMapping : public virtual ControllerInputMapping {
  public:
    explicit SDLButtonToAnyMapping(SDLButton sdlButton);
    ~SDLButtonToAnyMapping() override = default;

    // "A", "B", ..., "LB", "D-Pad <arrow>", "P1"-"P4"; "B<n>" for any other number.
    std::string GetPhysicalInputName() override;
    std::string GetPhysicalDeviceName() override { return "SDL Gamepad"; }
    SDLButton GetSDLButton() const { return mControllerButton; }

  protected:
    SDLButton mControllerButton;
};

class SDLAxisDirectionToAnyMapping : public virtual ControllerInputMapping {
  public:
    SDLAxisDirectionToAnyMapping(SDLAxis sdlAxis, AxisDirection axisDirection);
    ~SDLAxisDirectionToAnyMapping() override = default;

    // "Left Stick <arrow>", "LT", "RT", "Axis <n> <sign>".
    std::string GetPhysicalInputName() override;
    std::string GetPhysicalDeviceName() override { return "SDL Gamepad"; }

    // Axes 0-3 (the two sticks).
    bool AxisIsStick() const { return static_cast<uint32_t>(mControllerAxis) < 4; }
    // Axes 4 and 5 (the triggers).
    bool AxisIsTrigger() const { return mControllerAxis == 4 || mControllerAxis == 5; }
    SDLAxis GetSDLAxis() const { return mControllerAxis; }
    AxisDirection GetAxisDirection() const { return mAxisDirection; }

  protected:
    SDLAxis mControllerAxis;
    AxisDirection mAxisDirection;
};

class SDLButtonToButtonMapping : public SDLButtonToAnyMapping, public ControllerButtonMapping {
  public:
    SDLButtonToButtonMapping(uint8_t portIndex, uint16_t bitmask, SDLButton sdlButton,
                             std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<ConsoleVariable> consoleVariables);

    void UpdatePad(uint16_t& padButtons) override;
    MappingType GetMappingType() override { return MappingType::Gamepad; }
    std::string GetButtonMappingId() override;
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

class SDLButtonToAxisDirectionMapping : public ControllerAxisDirectionMapping, public SDLButtonToAnyMapping {
  public:
    SDLButtonToAxisDirectionMapping(uint8_t portIndex, Stick stick, Direction direction, SDLButton sdlButton,
                                    std::shared_ptr<ControlDeck> controlDeck,
                                    std::shared_ptr<ConsoleVariable> consoleVariables);

    // 85 while any of the port's gamepads holds the button.
    float GetAxisDirectionValue() override;
    MappingType GetMappingType() override { return MappingType::Gamepad; }
    std::string GetAxisDirectionMappingId() override;
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

class SDLAxisDirectionToButtonMapping : public ControllerButtonMapping, public SDLAxisDirectionToAnyMapping {
  public:
    SDLAxisDirectionToButtonMapping(uint8_t portIndex, uint16_t bitmask, SDLAxis sdlAxis, AxisDirection axisDirection,
                                    std::shared_ptr<ControlDeck> controlDeck,
                                    std::shared_ptr<ConsoleVariable> consoleVariables);

    std::string GetButtonMappingId() override;
    // Set when any of the port's gamepads has the axis past the threshold in this direction (the
    // stick or trigger threshold of the deck's settings; 25 % for other axes).
    void UpdatePad(uint16_t& padButtons) override;
    MappingType GetMappingType() override { return MappingType::Gamepad; }
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

class SDLAxisDirectionToAxisDirectionMapping : public ControllerAxisDirectionMapping,
                                               public SDLAxisDirectionToAnyMapping {
  public:
    SDLAxisDirectionToAxisDirectionMapping(uint8_t portIndex, Stick stick, Direction direction, SDLAxis sdlAxis,
                                           AxisDirection axisDirection, std::shared_ptr<ControlDeck> controlDeck,
                                           std::shared_ptr<ConsoleVariable> consoleVariables);

    // The largest deflection in this direction among the port's gamepads, in stick units (up to
    // 85.0026 at -32768); no threshold.
    float GetAxisDirectionValue() override;
    MappingType GetMappingType() override { return MappingType::Gamepad; }
    std::string GetAxisDirectionMappingId() override;
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

}  // namespace Vev
