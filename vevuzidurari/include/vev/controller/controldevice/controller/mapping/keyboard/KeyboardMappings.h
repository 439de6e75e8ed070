#pragma once

// Keyboard keys on console buttons and stick directions. A keyboard mapping never polls the
// keyboard: its held state comes only from the key events the window delivers and the controller
// parts route to it; the pad is written from that state every frame.

#include <cstdint>
#include <memory>
#include <string>

#include "vev/controller/controldevice/controller/mapping/ControllerDefaultMappings.h"
#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"

namespace Vev {

class Window;

enum class KeyboardEventType : int32_t { KeyDown = 0, KeyUp = 1, AllKeysUp = 2 };

class KeyboardKeyToAnyMapping : public virtual ControllerInputMapping {
  public:
    KeyboardKeyToAnyMapping(KbScancode scancode, std::shared_ptr<Window> window);
    ~KeyboardKeyToAnyMapping() override = default;

    std::string GetPhysicalDeviceName() override { return "Keyboard"; }
    // The window's name of the key.
    std::string GetPhysicalInputName() override;

    // True when the event concerned this mapping: key down or up of its own key (held becomes
    // true or false), or all keys up (released, whatever the scancode).
    bool ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode);
    KbScancode GetKeyboardScancode() const { return mKeyboardScancode; }
    bool IsPressed() const { return mKeyPressed; }
    // Throws std::runtime_error when the window is missing or not initialised.
    std::shared_ptr<Window> GetWindow() const;

  protected:
    KbScancode mKeyboardScancode;
    bool mKeyPressed = false;
    std::shared_ptr<Window> mWindow;
};

class KeyboardKeyToButtonMapping : public KeyboardKeyToAnyMapping, public ControllerButtonMapping {
  public:
    KeyboardKeyToButtonMapping(uint8_t portIndex, uint16_t bitmask, KbScancode scancode,
                               std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window,
                               std::shared_ptr<ConsoleVariable> consoleVariables);

    void UpdatePad(uint16_t& padButtons) override;
    MappingType GetMappingType() override { return MappingType::Keyboard; }
    std::string GetButtonMappingId() override;
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

class KeyboardKeyToAxisDirectionMapping : public KeyboardKeyToAnyMapping, public ControllerAxisDirectionMapping {
  public:
    KeyboardKeyToAxisDirectionMapping(uint8_t portIndex, Stick stick, Direction direction, KbScancode scancode,
                                      std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window,
                                      std::shared_ptr<ConsoleVariable> consoleVariables);

    // 85 while the key is held and keyboard input is not blocked, else 0.
    float GetAxisDirectionValue() override;
    std::string GetAxisDirectionMappingId() override;
    MappingType GetMappingType() override { return MappingType::Keyboard; }
    void SaveToConfig() override;
    void EraseFromConfig() override;

  private:
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
};

}  // namespace Vev
