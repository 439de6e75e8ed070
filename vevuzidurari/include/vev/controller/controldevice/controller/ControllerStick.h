#pragma once

// One analog stick of one controller. Each of its four directions has any number of
// axis-direction mappings (0 to 85 each); every frame the strongest mapping of each direction is
// taken and turned into the console stick's two signed bytes: sensitivity, a circular dead zone
// with rescaling, the console's octagonal gate and optional snapping to the eight notches. The
// settings and the id lists live under gControllers.Port<n>.<LeftStick|RightStick>.; every change
// saves. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "vev/controller/controldevice/controller/mapping/ControllerMapping.h"
#include "vev/controller/controldevice/controller/mapping/keyboard/KeyboardMappings.h"

namespace Vev {

class Window;

class ControllerStick {
  public:
    using DirectionMappings = std::unordered_map<std::string, std::shared_ptr<ControllerAxisDirectionMapping>>;

    ControllerStick(uint8_t portIndex, Stick stick, std::shared_ptr<ConsoleVariable> consoleVariables,
                    std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window);
    ~ControllerStick();

    void UpdatePad(int8_t& x, int8_t& y) { Process(x, y); }
    void Process(int8_t& x, int8_t& y);
    // The strongest mapping's value, 0 without mappings.
    float GetDirectionValue(Direction direction);
    // The nearest 45-degree notch when it lies within half the window, else the angle.
    static double SnapToNotch(double angle, double window);

    void SetSensitivity(uint8_t sensitivityPercentage);
    void SetDeadzone(uint8_t deadzonePercentage);
    void SetNotchSnapAngle(uint8_t notchSnapAngle);
    void ResetSensitivityToDefault() { SetSensitivity(kDefaultSensitivityPercentage); }
    void ResetDeadzoneToDefault() { SetDeadzone(kDefaultDeadzonePercentage); }
    void ResetNotchSnapAngleToDefault() { SetNotchSnapAngle(kDefaultNotchSnapAngle); }
    uint8_t GetSensitivityPercentage() const { return mSensitivityPercentage; }
    uint8_t GetDeadzonePercentage() const { return mDeadzonePercentage; }
    uint8_t GetNotchSnapAngle() const { return mNotchSnapAngle; }
    bool SensitivitySettingIsDefault() const { return mSensitivityPercentage == kDefaultSensitivityPercentage; }
    bool DeadzoneSettingIsDefault() const { return mDeadzonePercentage == kDefaultDeadzonePercentage; }
    bool NotchSnapAngleSettingIsDefault() const { return mNotchSnapAngle == kDefaultNotchSnapAngle; }
    Stick GetStick() const { return mStick; }

    // Stores it in the direction's table under its own id; saves nothing.
    void AddAxisDirectionMapping(Direction direction, std::shared_ptr<ControllerAxisDirectionMapping> mapping);
    void ClearAxisDirectionMappingId(Direction direction, const std::string& id);
    void ClearAxisDirectionMapping(Direction direction, const std::string& id);
    void ClearAxisDirectionMapping(Direction direction, std::shared_ptr<ControllerAxisDirectionMapping> mapping);
    std::shared_ptr<ControllerAxisDirectionMapping> GetAxisDirectionMappingById(Direction direction, const std::string& id);
    std::unordered_map<Direction, DirectionMappings> GetAllAxisDirectionMappings() const { return mAxisDirectionMappings; }
    DirectionMappings GetAllAxisDirectionMappingsByDirection(Direction direction);
    void SaveAxisDirectionMappingIdsToConfig();
    void LoadAxisDirectionMappingFromConfig(const std::string& id);
    // Rebuilds the tables from the id lists and reloads the three settings (writing them back).
    void ReloadAllMappingsFromConfig();
    // Erases every mapping, removes the id lists, resets dead zone and notch (not sensitivity).
    void ClearAllMappings();
    void ClearAllMappingsForDeviceType(PhysicalDeviceType physicalDeviceType);
    void AddDefaultMappings(PhysicalDeviceType physicalDeviceType);
    bool HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) const;

    bool ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode);
    bool ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton);
    bool AddOrEditAxisDirectionMappingFromRawPress(Direction direction, const std::string& id);

    void SetControlDeck(std::shared_ptr<ControlDeck> controlDeck) { mControlDeck = controlDeck; }

    static constexpr uint8_t kDefaultSensitivityPercentage = 100;
    static constexpr uint8_t kDefaultDeadzonePercentage = 20;
    static constexpr uint8_t kDefaultNotchSnapAngle = 0;

  private:
    std::shared_ptr<ControlDeck> LockControlDeck() const;
    DirectionMappings& MappingsOf(Direction direction) { return mAxisDirectionMappings[direction]; }
    std::string SettingKey(const char* setting) const;
    std::string IdListKey(Direction direction) const;

    uint8_t mPortIndex;
    Stick mStick;
    uint8_t mSensitivityPercentage = kDefaultSensitivityPercentage;
    float mSensitivity = 1.0f;
    uint8_t mDeadzonePercentage = kDefaultDeadzonePercentage;
    float mDeadzone = 17.0f;
    uint8_t mNotchSnapAngle = kDefaultNotchSnapAngle;
    std::unordered_map<Direction, DirectionMappings> mAxisDirectionMappings;
    bool mUseEventInputToCreateNewMapping = false;
    KbScancode mKeyboardScancodeForNewMapping = 0;
    int32_t mMouseButtonForNewMapping = 6;
    std::shared_ptr<ConsoleVariable> mConsoleVariables;
    std::weak_ptr<ControlDeck> mControlDeck;
    std::shared_ptr<Window> mWindow;
};

}  // namespace Vev
