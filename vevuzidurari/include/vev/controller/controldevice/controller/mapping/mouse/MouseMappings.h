#pragma once

// Mouse buttons and wheel directions on console buttons and stick directions. Button state
// arrives as events routed by the control deck; the wheel is read from the deck's wheel handler
// when the pad is filled. Both report nothing while the deck withholds mouse input.

#include <cstdint>
#include <memory>
#include <string>

#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"
#include "vev/controller/controldevice/controller/mapping/mouse/WheelHandler.h"

namespace Vev {

// The numbers of the window's mouse-button events.
enum class MouseButton : int32_t { Left = 0, Middle = 1, Right = 2, Backward = 3, Forward = 4, Count = 5, Unknown = 6 };

// "MouseLeft" ... "MOUSE_BTN_UNKNOWN"; a number outside 0-6 gets the unknown name.
const char* MouseButtonName(int32_t mouseButton);
// "LUS_WHEEL_NONE", "WheelLeft" ... "LUS_WHEEL_UNKNOWN"; a direction outside 0-5 gets the unknown
// name.
const char* WheelDirectionName(int32_t wheelDirection);

class MouseButtonToAnyMapping : public virtual ControllerInputMapping {
  public:
    explicit MouseButtonToAnyMapping(int32_t mouseButton);
    ~MouseButtonToAnyMapping() override = default;

    std::string GetPhysicalDeviceName() override { return "Mouse"; }
    std::string GetPhysicalInputName() override { return MouseButtonName(mMouseButton); }

    // Takes the pressed state when the event is for this mapping's button; answers whether it was.
    bool ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton);
    int32_t GetMouseButton() const { return mMouseButton; }

  protected:
    int32_t mMouseButton;
    bool mKeyPressed = false;
};

class MouseWheelToAnyMapping : public virtual ControllerInputMapping {
  public:
    explicit MouseWheelToAnyMapping(int32_t wheelDirection);
    ~MouseWheelToAnyMapping() override = default;

    std::string GetPhysicalInputName() override { return WheelDirectionName(mWheelDirection); }
    std::string GetPhysicalDeviceName() override { return "Mouse"; }
    int32_t GetWheelDirection() const { return mWheelDirection; }

  protected:
    int32_t mWheelDirection;
};

class MouseButtonToButtonMapping : public MouseButtonToAnyMapping, public ControllerButtonMapping {
  public:
    MouseButtonToButtonMapping(uint8_t portIndex, uint16_t bitmask, int32_t mouseButton,
                               std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<ConsoleVariable> consoleVariables);

    void UpdatePad(uint16_t& padButtons) override;
    MappingType GetMappingType() override { return MappingType::Mouse; }
    std::string GetButtonMappingId() override;
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

class MouseButtonToAxisDirectionMapping : public MouseButtonToAnyMapping, public ControllerAxisDirectionMapping {
  public:
    MouseButtonToAxisDirectionMapping(uint8_t portIndex, Stick stick, Direction direction, int32_t mouseButton,
                                      std::shared_ptr<ControlDeck> controlDeck,
                                      std::shared_ptr<ConsoleVariable> consoleVariables);

    float GetAxisDirectionValue() override;
    std::string GetAxisDirectionMappingId() override;
    MappingType GetMappingType() override { return MappingType::Mouse; }
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

class MouseWheelToButtonMapping : public MouseWheelToAnyMapping, public ControllerButtonMapping {
  public:
    MouseWheelToButtonMapping(uint8_t portIndex, uint16_t bitmask, int32_t wheelDirection,
                              std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<ConsoleVariable> consoleVariables);

    // Set while the wheel turns this way in this frame (horizontal or vertical).
    void UpdatePad(uint16_t& padButtons) override;
    MappingType GetMappingType() override { return MappingType::Mouse; }
    std::string GetButtonMappingId() override;
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

class MouseWheelToAxisDirectionMapping : public MouseWheelToAnyMapping, public ControllerAxisDirectionMapping {
  public:
    MouseWheelToAxisDirectionMapping(uint8_t portIndex, Stick stick, Direction direction, int32_t wheelDirection,
                                     std::shared_ptr<ControlDeck> controlDeck,
                                     std::shared_ptr<ConsoleVariable> consoleVariables);

    // 85 while the wheel handler's buffered value in this direction is above 0.
    float GetAxisDirectionValue() override;
    std::string GetAxisDirectionMappingId() override;
    MappingType GetMappingType() override { return MappingType::Mouse; }
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

}  // namespace Vev
