/*
 * Turns the values of the mappings for a stick's four directions into one pair of coordinates, and
 * keeps the mappings and three settings in the console variables. Process takes the strongest
 * mapping of each direction and applies sensitivity, dead zone, octagonal gate and notches, in
 * that order. Mappings sit in one map per direction, keyed by id; the config stores a list of ids
 * per direction, from which a reload rebuilds them. Binding an input is a repeated poll: it raises
 * a flag, the event handlers capture a key or mouse button, and a later poll makes the mapping.
 */
#include "vev/controller/controldevice/controller/ControllerStick.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include "IdList.h"
#include "libultra/os_cont.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/mapping/factories/ButtonMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/mouse/MouseMappings.h"
#include "vev/utils/StringHelper.h"
#include "vev/window/Window.h"
#include "vev/window/gui/GuiBase.h"

namespace Vev {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kQuarterPi = 0.7853981633974483;
// The octagon's sides lie on x + (16/69)y = 85 and (16/69)x + y = 85: corners at (69, 69).
constexpr double kGateSlope = 0.2318840579710145;
constexpr double kFull = STICK_FULL_DEFLECTION;
constexpr Direction kDirections[] = {LEFT, RIGHT, UP, DOWN};

}  // namespace

// Reads nothing from the config; mappings and stored settings arrive with
// ReloadAllMappingsFromConfig.
ControllerStick::ControllerStick(uint8_t portIndex, Stick stick, std::shared_ptr<ConsoleVariable> consoleVariables,
                                 std::shared_ptr<ControlDeck> controlDeck, std::shared_ptr<Window> window)
    : mPortIndex(portIndex), mStick(stick), mConsoleVariables(std::move(consoleVariables)), mControlDeck(controlDeck),
      mWindow(std::move(window)) {}

ControllerStick::~ControllerStick() = default;

std::shared_ptr<ControlDeck> ControllerStick::LockControlDeck() const {
    auto deck = mControlDeck.lock();
    if (!deck) {
        throw std::runtime_error("ControllerStick requires ControlDeck dependency");
    }
    return deck;
}

// Ports count from 0 in code and from 1 in the config: index 0 gives gControllers.Port1.
std::string ControllerStick::SettingKey(const char* setting) const {
    return Sprintf("gControllers.Port%d.%s.%s", mPortIndex + 1, StickConfigName(mStick), setting);
}

std::string ControllerStick::IdListKey(Direction direction) const {
    return Sprintf("gControllers.Port%d.%s.%sAxisDirectionMappingIds", mPortIndex + 1, StickConfigName(mStick),
                   DirectionConfigName(direction));
}

float ControllerStick::GetDirectionValue(Direction direction) {
    const auto& mappings = MappingsOf(direction);
    if (mappings.empty()) {
        return 0.0f;
    }
    if (mappings.size() == 1) {
        return mappings.begin()->second->GetAxisDirectionValue();
    }
    // The strongest; each value is asked afresh, as a mapping's input may change between reads.
    auto strongest = mappings.begin();
    for (auto it = std::next(mappings.begin()); it != mappings.end(); ++it) {
        if (it->second->GetAxisDirectionValue() > strongest->second->GetAxisDirectionValue()) {
            strongest = it;
        }
    }
    return strongest->second->GetAxisDirectionValue();
}

// Angles are in radians. The notches are the multiples of 45 degrees, and window is the full width
// of the catch area, half on either side: with 20 degrees, 82 moves to 90 (8 away, under 10) and
// 75 stays. A window of 0 snaps nothing, as no distance is below 0.
double ControllerStick::SnapToNotch(double angle, double window) {
    const double notch = std::round(angle / kQuarterPi) * kQuarterPi;
    // Adding half a turn before fmod and taking it off afterwards wraps the difference. The sum
    // must be positive, as fmod keeps the sign of its first operand; it is, since the nearest
    // notch is at most 22.5 degrees off.
    const double distance = std::fabs(std::fmod(notch - angle + kPi, kTwoPi) - kPi);
    return distance < window * 0.5 ? notch : angle;
}

// Opposite directions cancel: right 60 with left 20 gives dx 40. From there the work is done on
// absolute values, in the quadrant where both axes are positive, so one gate and one notch rule
// serve all four quadrants; the signs return at the end.
void ControllerStick::Process(int8_t& x, int8_t& y) {
    const float right = GetDirectionValue(RIGHT);
    const float left = GetDirectionValue(LEFT);
    const float up = GetDirectionValue(UP);
    const float down = GetDirectionValue(DOWN);
    const double dx = right - left;
    const double dy = up - down;

    double ux = std::fabs(dx) * static_cast<double>(mSensitivity);
    double uy = std::fabs(dy) * static_cast<double>(mSensitivity);

    // Circular dead zone; the rest of the way is stretched over 0 to 85 and anything longer is
    // shortened to 85. A deflection at the dead zone's edge (also 0 with no dead zone) gives 0.
    const double length = std::sqrt(ux * ux + uy * uy);
    const double deadzone = mDeadzone;
    double scale;
    if (deadzone > length || length == 0.0) {
        scale = 0.0;
    } else if (length > kFull) {
        scale = kFull / length;
    } else {
        // With a dead zone of 17 the range is 68, so a length of 51 becomes (51 - 17) * 85 / 68 =
        // 42.5. Dividing by length turns this into a factor for both axes, which keeps the
        // direction of the push.
        const double range = static_cast<double>(static_cast<float>(kFull) - mDeadzone);
        // A dead zone of the full 85 leaves no range: every deflection inside it is 0.
        scale = range > 0.0 ? (length - deadzone) * kFull / range / length : 0.0;
    }
    ux *= scale;
    uy *= scale;

    // The octagonal gate.
    if (ux != 0.0 && uy != 0.0) {
        // Both axes are non-zero here, so neither this quotient nor its inverse divides by zero.
        const double slope = uy / ux;
        const double edge = kFull / (slope + kGateSlope);
        // The ray from the centre through the stick position meets both side lines; the smaller y
        // is the nearer crossing, the one on the octagon itself. At slope 1 both give 69.
        const double edgeY = std::min(kFull / (1.0 / slope + kGateSlope), edge * slope);
        const double edgeX = edgeY / slope;
        // The distance to the gate relative to the circle of 85. At 45 degrees it is about 97.6 /
        // 85 = 1.148, which carries (60.1, 60.1) to (69, 69); at 22.5 degrees it is a little under
        // 1.
        const double gate = std::sqrt(edgeX * edgeX + edgeY * edgeY) / kFull;
        ux *= gate;
        uy *= gate;
    }

    // Notches.
    const double magnitude = std::sqrt(ux * ux + uy * uy) / kFull;
    // Snapping starts at 76.5 units, 0.9 of 85, measured after the gate; nearer the centre the
    // angle stays free.
    if (magnitude >= 0.9) {
        double angle = std::atan2(uy, ux) + kTwoPi;
        // The setting is in degrees. The full turn added to angle is eight notches, so it does not
        // alter which notch is nearest.
        angle = SnapToNotch(angle, mNotchSnapAngle * 2.0 * kPi / 360.0);
        ux = std::cos(angle) * magnitude * kFull;
        uy = std::sin(angle) * magnitude * kFull;
    }

    // The integer cast cuts towards zero, so 84.9 gives 84. The longest push is about 97.6, which
    // fits int8_t.
    x = static_cast<int8_t>(static_cast<int32_t>(std::copysign(ux, dx)));
    y = static_cast<int8_t>(static_cast<int32_t>(std::copysign(uy, dy)));
}

void ControllerStick::SetSensitivity(uint8_t sensitivityPercentage) {
    mSensitivityPercentage = sensitivityPercentage;
    mSensitivity = static_cast<float>(sensitivityPercentage) / 100.0f;
    mConsoleVariables->SetInteger(SettingKey("SensitivityPercentage").c_str(), mSensitivityPercentage);
    mConsoleVariables->Save();
}

// mDeadzone is in stick units, the scale Process compares with: 20 percent is 17 of 85.
void ControllerStick::SetDeadzone(uint8_t deadzonePercentage) {
    mDeadzonePercentage = deadzonePercentage;
    mDeadzone = static_cast<float>(deadzonePercentage) / 100.0f * 85.0f;
    mConsoleVariables->SetInteger(SettingKey("DeadzonePercentage").c_str(), mDeadzonePercentage);
    mConsoleVariables->Save();
}

// Degrees, as a full width around the notch; from 46 on, every far push snaps, as no angle is more
// than 22.5 from a notch.
void ControllerStick::SetNotchSnapAngle(uint8_t notchSnapAngle) {
    mNotchSnapAngle = notchSnapAngle;
    mConsoleVariables->SetInteger(SettingKey("NotchSnapAngle").c_str(), mNotchSnapAngle);
    mConsoleVariables->Save();
}

void ControllerStick::AddAxisDirectionMapping(Direction direction,
                                              std::shared_ptr<ControllerAxisDirectionMapping> mapping) {
    // std::move is only a cast, so the id is still read from a live pointer; the assignment that
    // empties it runs after the key is evaluated.
    MappingsOf(direction)[mapping->GetAxisDirectionMappingId()] = std::move(mapping);
}

void ControllerStick::ClearAxisDirectionMappingId(Direction direction, const std::string& id) {
    MappingsOf(direction).erase(id);
    SaveAxisDirectionMappingIdsToConfig();
}

// Also erases the mapping's own config entries, which ClearAxisDirectionMappingId leaves in place.
// An unknown id removes nothing, though the id lists are still written.
void ControllerStick::ClearAxisDirectionMapping(Direction direction, const std::string& id) {
    auto& mappings = MappingsOf(direction);
    if (auto it = mappings.find(id); it != mappings.end()) {
        it->second->EraseFromConfig();
        mappings.erase(it);
    }
    SaveAxisDirectionMappingIdsToConfig();
}

void ControllerStick::ClearAxisDirectionMapping(Direction direction,
                                                std::shared_ptr<ControllerAxisDirectionMapping> mapping) {
    ClearAxisDirectionMapping(direction, mapping->GetAxisDirectionMappingId());
}

std::shared_ptr<ControllerAxisDirectionMapping> ControllerStick::GetAxisDirectionMappingById(Direction direction,
                                                                                             const std::string& id) {
    auto& mappings = MappingsOf(direction);
    auto it = mappings.find(id);
    return it != mappings.end() ? it->second : nullptr;
}

ControllerStick::DirectionMappings ControllerStick::GetAllAxisDirectionMappingsByDirection(Direction direction) {
    return MappingsOf(direction);
}

// Rewrites the lists from the maps, so an id that is not in memory disappears from its list. Ids a
// and b are stored as "a,b,", the form SplitIdList reads; an id must not contain a comma. A
// direction with no entry in mAxisDirectionMappings is not touched.
void ControllerStick::SaveAxisDirectionMappingIdsToConfig() {
    for (const auto& [direction, mappings] : mAxisDirectionMappings) {
        std::string ids;
        for (const auto& [id, mapping] : mappings) {
            ids += id + ",";
        }
        const std::string key = IdListKey(direction);
        if (ids.empty()) {
            mConsoleVariables->ClearVariable(key.c_str());
        } else {
            mConsoleVariables->SetString(key.c_str(), ids.c_str());
        }
    }
    mConsoleVariables->Save();
}

void ControllerStick::LoadAxisDirectionMappingFromConfig(const std::string& id) {
    auto mapping = AxisDirectionMappingFactory::CreateAxisDirectionMappingFromConfig(mPortIndex, mStick, id,
                                                                                     mConsoleVariables,
                                                                                     LockControlDeck(), mWindow);
    if (mapping) {
        // Read before the move: within one call the pointer could be emptied before GetDirection
        // ran, as the order of arguments is not fixed.
        const Direction direction = mapping->GetDirection();
        AddAxisDirectionMapping(direction, std::move(mapping));
    }
}

void ControllerStick::ReloadAllMappingsFromConfig() {
    mAxisDirectionMappings.clear();
    for (Direction direction : kDirections) {
        const std::string list = mConsoleVariables->GetString(IdListKey(direction).c_str(), "");
        for (const std::string& id : SplitIdList(list)) {
            LoadAxisDirectionMappingFromConfig(id);
        }
    }
    // The setters keep the low 8 bits and write the values back.
    SetSensitivity(static_cast<uint8_t>(
        mConsoleVariables->GetInteger(SettingKey("SensitivityPercentage").c_str(), kDefaultSensitivityPercentage)));
    SetDeadzone(static_cast<uint8_t>(
        mConsoleVariables->GetInteger(SettingKey("DeadzonePercentage").c_str(), kDefaultDeadzonePercentage)));
    SetNotchSnapAngle(static_cast<uint8_t>(
        mConsoleVariables->GetInteger(SettingKey("NotchSnapAngle").c_str(), kDefaultNotchSnapAngle)));
}

void ControllerStick::ClearAllMappings() {
    for (auto& [direction, mappings] : mAxisDirectionMappings) {
        for (const auto& [id, mapping] : mappings) {
            mapping->EraseFromConfig();
        }
    }
    // The inner maps are emptied rather than the outer one: the save that follows walks the outer
    // map, and a direction gone from it would keep its old id list in the config.
    for (Direction direction : kDirections) {
        MappingsOf(direction).clear();
    }
    SaveAxisDirectionMappingIdsToConfig();
    SetDeadzone(kDefaultDeadzonePercentage);
    SetNotchSnapAngle(kDefaultNotchSnapAngle);
}

void ControllerStick::ClearAllMappingsForDeviceType(PhysicalDeviceType physicalDeviceType) {
    // The ids are copied first and erased afterwards, because erasing inside the loop would
    // invalidate the iterator it stands on.
    std::vector<std::string> cleared;
    for (auto& [direction, mappings] : mAxisDirectionMappings) {
        for (const auto& [id, mapping] : mappings) {
            if (mapping->GetPhysicalDeviceType() == physicalDeviceType) {
                mapping->EraseFromConfig();
                cleared.push_back(id);
            }
        }
    }
    for (auto& [direction, mappings] : mAxisDirectionMappings) {
        for (const auto& id : cleared) {
            mappings.erase(id);
        }
    }
    SaveAxisDirectionMappingIdsToConfig();
}

// Types other than keyboard and SDL gamepad add nothing. Existing mappings stay unless a default
// has the same id in the same direction; then all mappings, old and new, are written out.
void ControllerStick::AddDefaultMappings(PhysicalDeviceType physicalDeviceType) {
    std::vector<std::shared_ptr<ControllerAxisDirectionMapping>> mappings;
    if (physicalDeviceType == PhysicalDeviceType::Keyboard) {
        mappings = AxisDirectionMappingFactory::CreateDefaultKeyboardAxisDirectionMappings(
            mPortIndex, mStick, mConsoleVariables, LockControlDeck(), mWindow);
    } else if (physicalDeviceType == PhysicalDeviceType::SDLGamepad) {
        mappings = AxisDirectionMappingFactory::CreateDefaultSDLAxisDirectionMappings(mPortIndex, mStick,
                                                                                      mConsoleVariables, LockControlDeck());
    }
    for (auto& mapping : mappings) {
        const Direction direction = mapping->GetDirection();
        AddAxisDirectionMapping(direction, std::move(mapping));
    }
    for (auto& [direction, directionMappings] : mAxisDirectionMappings) {
        for (const auto& [id, mapping] : directionMappings) {
            mapping->SaveToConfig();
        }
    }
    SaveAxisDirectionMappingIdsToConfig();
}

bool ControllerStick::HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) const {
    for (const auto& [direction, mappings] : mAxisDirectionMappings) {
        for (const auto& [id, mapping] : mappings) {
            if (mapping->GetPhysicalDeviceType() == physicalDeviceType) {
                return true;
            }
        }
    }
    return false;
}

// While a binding is awaited, a key down is kept for it and goes to no mapping. Any other event
// forgets the key and still reaches the mappings, so a key held since before the wait can be
// released.
bool ControllerStick::ProcessKeyboardEvent(KeyboardEventType eventType, KbScancode scancode) {
    if (mUseEventInputToCreateNewMapping) {
        if (eventType == KeyboardEventType::KeyDown) {
            mKeyboardScancodeForNewMapping = scancode;
            return true;
        }
        mKeyboardScancodeForNewMapping = 0;
    }
    // All keys up releases every keyboard mapping of the stick; a key down or up goes to the first
    // mapping that takes it.
    const bool everyMapping = eventType == KeyboardEventType::AllKeysUp;
    bool result = false;
    for (Direction direction : kDirections) {
        const auto mappings = MappingsOf(direction);
        for (const auto& [id, mapping] : mappings) {
            if (result && !everyMapping) {
                return true;
            }
            if (mapping->GetMappingType() != MappingType::Keyboard) {
                continue;
            }
            if (auto keyboard = std::dynamic_pointer_cast<KeyboardKeyToAxisDirectionMapping>(mapping)) {
                // The call stands before the || so that it runs even when an earlier mapping has
                // taken the event; AllKeysUp relies on this.
                result = keyboard->ProcessKeyboardEvent(eventType, scancode) || result;
            }
        }
    }
    return result;
}

bool ControllerStick::ProcessMouseButtonEvent(bool isPressed, int32_t mouseButton) {
    if (mUseEventInputToCreateNewMapping) {
        if (isPressed) {
            mMouseButtonForNewMapping = mouseButton;
            return true;
        }
        mMouseButtonForNewMapping = static_cast<int32_t>(MouseButton::Unknown);
    }
    for (Direction direction : kDirections) {
        const auto mappings = MappingsOf(direction);
        for (const auto& [id, mapping] : mappings) {
            if (mapping->GetMappingType() != MappingType::Mouse) {
                continue;
            }
            auto mouse = std::dynamic_pointer_cast<MouseButtonToAxisDirectionMapping>(mapping);
            if (mouse && mouse->ProcessMouseButtonEvent(isPressed, mouseButton)) {
                return true;
            }
        }
    }
    return false;
}

// Returns false until an input is found and leaves the flag set, so the caller has to call again:
// one call starts the capture, a key down arrives through ProcessKeyboardEvent, the next call
// binds it. A captured key wins over the mouse, and the mouse over SDL input. A non-empty id names
// the mapping to replace.
bool ControllerStick::AddOrEditAxisDirectionMappingFromRawPress(Direction direction, const std::string& id) {
    mUseEventInputToCreateNewMapping = true;
    auto deck = LockControlDeck();
    std::shared_ptr<ControllerAxisDirectionMapping> mapping;
    if (mKeyboardScancodeForNewMapping != 0) {
        mapping = std::make_shared<KeyboardKeyToAxisDirectionMapping>(
            mPortIndex, mStick, direction, mKeyboardScancodeForNewMapping, deck, mWindow, mConsoleVariables);
    } else if (auto gui = mWindow ? mWindow->GetGuiBase() : nullptr;
               gui && !gui->IsMouseOverAnyGuiItem() && gui->IsMouseOverActivePopup()) {
        if (mMouseButtonForNewMapping == static_cast<int32_t>(MouseButton::Unknown)) {
            mapping = AxisDirectionMappingFactory::CreateAxisDirectionMappingFromMouseWheelInput(
                mPortIndex, mStick, direction, mConsoleVariables, deck);
        } else {
            mapping = std::make_shared<MouseButtonToAxisDirectionMapping>(mPortIndex, mStick, direction,
                                                                          mMouseButtonForNewMapping, deck,
                                                                          mConsoleVariables);
        }
    }
    if (!mapping) {
        mapping = AxisDirectionMappingFactory::CreateAxisDirectionMappingFromSDLInput(mPortIndex, mStick, direction,
                                                                                      mConsoleVariables, deck);
    }
    if (!mapping) {
        return false;
    }

    mKeyboardScancodeForNewMapping = 0;
    mMouseButtonForNewMapping = static_cast<int32_t>(MouseButton::Unknown);
    mUseEventInputToCreateNewMapping = false;

    if (!id.empty()) {
        // The old mapping goes first: if the same input is chosen again and the ids match,
        // clearing after adding would erase the new one.
        ClearAxisDirectionMapping(direction, id);
    }
    AddAxisDirectionMapping(direction, mapping);
    mapping->SaveToConfig();
    SaveAxisDirectionMappingIdsToConfig();
    WriteSetting(*mConsoleVariables, FrameworkSetting::kControllerHasConfig, mPortIndex, true);
    mConsoleVariables->Save();
    return true;
}

}  // namespace Vev
