/*
 * Ties one gyro mapping to a controller port, turns gamepad gyroscope rates into an x and y value,
 * and keeps the mapping in the config. The port's owner object stores the id of its mapping, while
 * the mapping stores class, sensitivity and neutral rates in a block named after that id. A
 * reading passes from the gamepad through the neutral offset and the sensitivity to the caller.
 * Gamepad handles are used under the device manager's lock.
 */
#include "vev/controller/controldevice/controller/ControllerGyro.h"

#include <algorithm>
#include <stdexcept>

#include <SDL3/SDL_gamepad.h>

#include "mapping/output/SensorInput.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/mapping/factories/GyroMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLGyroMapping.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"
#include "vev/utils/StringHelper.h"

namespace Vev {

namespace {

// Turns a weak deck reference into a strong one or throws; owner only names the class in the
// message.
std::shared_ptr<ControlDeck> Lock(const std::weak_ptr<ControlDeck>& deck, const char* owner) {
    auto locked = deck.lock();
    if (!locked) {
        throw std::runtime_error(std::string(owner) + " requires ControlDeck dependency");
    }
    return locked;
}

}  // namespace

ControllerGyro::ControllerGyro(uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables,
                               std::shared_ptr<ControlDeck> controlDeck)
    : mPortIndex(portIndex), mConsoleVariables(std::move(consoleVariables)), mControlDeck(controlDeck) {}

ControllerGyro::~ControllerGyro() = default;

// Without a mapping x and y keep the values the caller passed in.
void ControllerGyro::UpdatePad(float& x, float& y) {
    if (mGyroMapping) {
        mGyroMapping->UpdatePad(x, y);
    }
}

// The stored id follows the current mapping: with none, the variable is removed, which the reload
// reads as an empty id.
void ControllerGyro::SaveGyroMappingIdToConfig() {
    const std::string key = Sprintf("gControllers.Port%d.Gyro.GyroMappingId", mPortIndex + 1);
    if (mGyroMapping) {
        mConsoleVariables->SetString(key.c_str(), mGyroMapping->GetGyroMappingId().c_str());
    } else {
        mConsoleVariables->ClearVariable(key.c_str());
    }
    mConsoleVariables->Save();
}

void ControllerGyro::ReloadGyroMappingFromConfig() {
    const std::string id =
        mConsoleVariables->GetString(Sprintf("gControllers.Port%d.Gyro.GyroMappingId", mPortIndex + 1).c_str(), "");
    if (id.empty()) {
        mGyroMapping.reset();
        return;
    }
    // The deck may be null at this point. Loading still goes on, and the missing deck shows up
    // later as an exception from UpdatePad or Recalibrate.
    mGyroMapping =
        GyroMappingFactory::CreateGyroMappingFromConfig(mPortIndex, id, mConsoleVariables, mControlDeck.lock());
    // The mapping builds its id from the port, not from the id just read, so its block and the
    // stored id are written back to agree. If the factory refused the block, the save below
    // removes the stored id as well.
    if (mGyroMapping) {
        mGyroMapping->SaveToConfig();
    }
    SaveGyroMappingIdToConfig();
}

void ControllerGyro::ClearGyroMapping() {
    if (!mGyroMapping) {
        return;
    }
    // Erasing needs the live object, so it comes before the reset; the save after it then finds no
    // mapping and removes the id.
    mGyroMapping->EraseFromConfig();
    mGyroMapping.reset();
    SaveGyroMappingIdToConfig();
}

bool ControllerGyro::AddGyroMappingFromRawPress() {
    auto mapping = GyroMappingFactory::CreateGyroMappingFromSDLInput(mPortIndex, mConsoleVariables,
                                                                     Lock(mControlDeck, "ControllerGyro"));
    if (!mapping) {
        return false;
    }
    // The port holds a single gyro mapping, so a new one replaces the old. Without a qualifying
    // press the old one stays untouched.
    mGyroMapping = std::move(mapping);
    mGyroMapping->SaveToConfig();
    SaveGyroMappingIdToConfig();
    WriteSetting(*mConsoleVariables, FrameworkSetting::kControllerHasConfig, mPortIndex, true);
    mConsoleVariables->Save();
    return true;
}

bool ControllerGyro::HasMappingForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) const {
    return mGyroMapping && mGyroMapping->GetPhysicalDeviceType() == physicalDeviceType;
}

// Sensitivity is kept twice, as a factor from 0 to 1 and as a whole percentage: 0.5 gives 50. Both
// have to change together.
ControllerGyroMapping::ControllerGyroMapping(PhysicalDeviceType physicalDeviceType, uint8_t portIndex,
                                             float sensitivity)
    : ControllerInputMapping(physicalDeviceType), mPortIndex(portIndex),
      mSensitivityPercentage(static_cast<uint8_t>(sensitivity * 100.0f)), mSensitivity(sensitivity) {}

void ControllerGyroMapping::SetSensitivity(uint8_t sensitivityPercentage) {
    // Values above 100 are capped: 150 becomes 100 and a factor of 1.0, while 25 gives 0.25. The
    // result is saved at once.
    mSensitivityPercentage = std::min<uint8_t>(sensitivityPercentage, 100);
    mSensitivity = mSensitivityPercentage / 100.0f;
    SaveToConfig();
}

void ControllerGyroMapping::ResetSensitivityToDefault() {
    mSensitivityPercentage = 100;
    mSensitivity = 1.0f;
    SaveToConfig();
}

SDLGyroMapping::SDLGyroMapping(uint8_t portIndex, float sensitivity, float neutralPitch, float neutralYaw,
                               float neutralRoll, std::shared_ptr<ControlDeck> controlDeck,
                               std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerInputMapping(PhysicalDeviceType::SDLGamepad),
      ControllerGyroMapping(PhysicalDeviceType::SDLGamepad, portIndex, sensitivity),
      mConsoleVariables(std::move(consoleVariables)), mControlDeck(controlDeck), mNeutralPitch(neutralPitch),
      mNeutralYaw(neutralYaw), mNeutralRoll(neutralRoll) {}

namespace {

// The rates of the port's first gamepad with a gyroscope; false without one.
bool ReadGyro(ControlDeck& deck, uint8_t portIndex, float rates[3]) {
    auto manager = deck.GetConnectedPhysicalDeviceManager();
    std::lock_guard lock(manager->GetLock());
    for (const auto& [id, gamepad] : manager->GetConnectedSDLGamepadsForPort(portIndex)) {
        if (!SDL_GamepadHasSensor(gamepad, SDL_SENSOR_GYRO)) {
            continue;
        }
        // The sensor is switched on before each read, so a gamepad connected later needs no
        // separate setup.
        SDL_SetGamepadSensorEnabled(gamepad, SDL_SENSOR_GYRO, true);
        // Zeroed first, so a failed read leaves a rate of zero rather than stale or uninitialised
        // values.
        rates[0] = rates[1] = rates[2] = 0.0f;
        SDL_GetGamepadSensorData(gamepad, SDL_SENSOR_GYRO, rates, 3);
        return true;
    }
    return false;
}

}  // namespace

void SDLGyroMapping::UpdatePad(float& x, float& y) {
    auto deck = Lock(mControlDeck, "SDLGyroMapping");
    // Blocked input and a missing gyroscope both write zeros, so no earlier motion lingers in x
    // and y.
    if (deck->GamepadGameInputBlocked()) {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    float rates[3];
    if (!ReadGyro(*deck, mPortIndex, rates)) {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    // The neutral rate is taken off before scaling: a rate of 0.5 with a neutral of 0.1 and a
    // sensitivity of 0.5 gives 0.2.
    x = (rates[0] - mNeutralPitch) * mSensitivity;
    y = (rates[1] - mNeutralYaw) * mSensitivity;
}

// Takes the current rates as the new rest point, so the gamepad should lie still during the call.
// Without a gyroscope the rest point becomes zero. Only memory changes; keeping the values takes a
// SaveToConfig.
void SDLGyroMapping::Recalibrate() {
    float rates[3] = {0.0f, 0.0f, 0.0f};
    if (!ReadGyro(*Lock(mControlDeck, "SDLGyroMapping"), mPortIndex, rates)) {
        rates[0] = rates[1] = rates[2] = 0.0f;
    }
    mNeutralPitch = rates[0];
    mNeutralYaw = rates[1];
    mNeutralRoll = rates[2];
}

// One id per port, counted from 0: port index 0 gives "P0", although its id variable sits under
// "Port1".
std::string SDLGyroMapping::GetGyroMappingId() {
    return Sprintf("P%d", mPortIndex);
}

void SDLGyroMapping::SaveToConfig() {
    const std::string key = "gControllers.GyroMappings." + GetGyroMappingId();
    mConsoleVariables->SetString((key + ".GyroMappingClass").c_str(), "SDLGyroMapping");
    mConsoleVariables->SetFloat((key + ".Sensitivity").c_str(), mSensitivity);
    mConsoleVariables->SetFloat((key + ".NeutralPitch").c_str(), mNeutralPitch);
    mConsoleVariables->SetFloat((key + ".NeutralYaw").c_str(), mNeutralYaw);
    mConsoleVariables->SetFloat((key + ".NeutralRoll").c_str(), mNeutralRoll);
    mConsoleVariables->Save();
}

void SDLGyroMapping::EraseFromConfig() {
    const std::string key = "gControllers.GyroMappings." + GetGyroMappingId();
    // These entries must match the ones SaveToConfig writes, or a leftover would survive in the
    // config.
    for (const char* entry : {".GyroMappingClass", ".Sensitivity", ".NeutralPitch", ".NeutralYaw", ".NeutralRoll"}) {
        mConsoleVariables->ClearVariable((key + entry).c_str());
    }
    mConsoleVariables->Save();
}

std::shared_ptr<ControllerGyroMapping> GyroMappingFactory::CreateGyroMappingFromConfig(
    uint8_t portIndex, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck) {
    const std::string key = "gControllers.GyroMappings." + id;
    const std::string className = consoleVariables->GetString((key + ".GyroMappingClass").c_str(), "");
    // The default of 2.0 lies outside the accepted range on purpose, so a block without a
    // sensitivity is refused like a bad one. The negated test also catches NaN, for which both
    // comparisons are false.
    const float sensitivity = consoleVariables->GetFloat((key + ".Sensitivity").c_str(), 2.0f);
    if (!(sensitivity >= 0.0f && sensitivity <= 1.0f)) {
        // A refused block goes whole, so it is not read again at the next start.
        consoleVariables->ClearBlock(key.c_str());
        consoleVariables->Save();
        return nullptr;
    }
    // An unknown class name yields no mapping, but the block itself is left in the config.
    if (className != "SDLGyroMapping") {
        return nullptr;
    }
    const float pitch = consoleVariables->GetFloat((key + ".NeutralPitch").c_str(), 0.0f);
    const float yaw = consoleVariables->GetFloat((key + ".NeutralYaw").c_str(), 0.0f);
    const float roll = consoleVariables->GetFloat((key + ".NeutralRoll").c_str(), 0.0f);
    return std::make_shared<SDLGyroMapping>(portIndex, sensitivity, pitch, yaw, roll, controlDeck, consoleVariables);
}

std::shared_ptr<ControllerGyroMapping> GyroMappingFactory::CreateGyroMappingFromSDLInput(
    uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<ControlDeck> controlDeck) {
    auto manager = controlDeck->GetConnectedPhysicalDeviceManager();
    std::lock_guard lock(manager->GetLock());
    auto mapping = MappingFromSDLInput(
        manager->GetConnectedSDLGamepadsForPort(portIndex),
        [](SDL_Gamepad* gamepad) { return SDL_GamepadHasSensor(gamepad, SDL_SENSOR_GYRO); },
        [&]() -> std::shared_ptr<ControllerGyroMapping> {
            // Starts at full sensitivity with a zero rest point; Recalibrate below replaces the
            // rest point with the gamepad's current rates.
            return std::make_shared<SDLGyroMapping>(portIndex, 1.0f, 0.0f, 0.0f, 0.0f, controlDeck, consoleVariables);
        });
    if (mapping) {
        mapping->Recalibrate();
    }
    return mapping;
}

}  // namespace Vev
