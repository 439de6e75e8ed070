/*
 * Starts and stops the motors of the gamepads on one controller port and keeps their strengths in
 * the config. A start or stop runs through the table of mappings, and each mapping sends its two
 * motor strengths to the port's gamepads. The table sits behind a mutex, since motor calls may
 * come from a thread other than the one that edits it. When both locks are needed, the table's
 * mutex is taken first and the device manager's lock second; keep that order to avoid a deadlock.
 * The table stores a list of ids, the mappings their own settings.
 */
#include "vev/controller/controldevice/controller/ControllerRumble.h"

#include <stdexcept>
#include <vector>

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_properties.h>

#include "IdList.h"
#include "mapping/output/SensorInput.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/mapping/factories/RumbleMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLRumbleMapping.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"
#include "vev/utils/StringHelper.h"

namespace Vev {

ControllerRumble::ControllerRumble(uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables,
                                   std::shared_ptr<ControlDeck> controlDeck)
    : mPortIndex(portIndex), mConsoleVariables(std::move(consoleVariables)), mControlDeck(controlDeck) {}

ControllerRumble::~ControllerRumble() = default;

// Swaps the deck for this table only. Mappings already built keep the deck reference they were
// created with.
void ControllerRumble::SetControlDeck(std::shared_ptr<ControlDeck> controlDeck) {
    std::lock_guard lock(mMutex);
    mControlDeck = controlDeck;
}

void ControllerRumble::StartRumble() {
    // Held while the mappings talk to SDL, so an edit of the table waits until the motors have
    // been set. A mapping must not call back into this table from here, as that would take mMutex
    // again.
    std::lock_guard lock(mMutex);
    for (const auto& [id, mapping] : mRumbleMappings) {
        mapping->StartRumble();
    }
}

void ControllerRumble::StopRumble() {
    std::lock_guard lock(mMutex);
    for (const auto& [id, mapping] : mRumbleMappings) {
        mapping->StopRumble();
    }
}

// Ports count from 1 in the key: port index 0 gives "gControllers.Port1.RumbleMappingIds".
std::string ControllerRumble::IdListKey() const {
    return Sprintf("gControllers.Port%d.RumbleMappingIds", mPortIndex + 1);
}

void ControllerRumble::AddRumbleMapping(std::shared_ptr<ControllerRumbleMapping> mapping) {
    std::lock_guard lock(mMutex);
    // Replaces a mapping that has the same id. The id is read before the pointer is moved from,
    // since std::move itself moves nothing.
    mRumbleMappings[mapping->GetRumbleMappingId()] = std::move(mapping);
}

// The caller must already hold mMutex. That lets a method change the table and write the list in
// one locked step, so no other thread alters the table between the two.
void ControllerRumble::SaveIdsLocked() {
    std::string list;
    for (const auto& [id, mapping] : mRumbleMappings) {
        list += id + ",";
    }
    if (list.empty()) {
        mConsoleVariables->ClearVariable(IdListKey().c_str());
    } else {
        mConsoleVariables->SetString(IdListKey().c_str(), list.c_str());
    }
    mConsoleVariables->Save();
}

void ControllerRumble::SaveRumbleMappingIdsToConfig() {
    std::lock_guard lock(mMutex);
    SaveIdsLocked();
}

// Removes the id from table and list but keeps the mapping's settings in the config;
// ClearRumbleMapping erases those as well.
void ControllerRumble::ClearRumbleMappingId(const std::string& id) {
    std::lock_guard lock(mMutex);
    mRumbleMappings.erase(id);
    SaveIdsLocked();
}

void ControllerRumble::ClearRumbleMapping(const std::string& id) {
    std::lock_guard lock(mMutex);
    if (auto it = mRumbleMappings.find(id); it != mRumbleMappings.end()) {
        // The settings are erased through the mapping, so this has to happen before it leaves the
        // table.
        it->second->EraseFromConfig();
        mRumbleMappings.erase(it);
    }
    SaveIdsLocked();
}

void ControllerRumble::ClearAllRumbleMappings() {
    std::lock_guard lock(mMutex);
    for (const auto& [id, mapping] : mRumbleMappings) {
        mapping->EraseFromConfig();
    }
    mRumbleMappings.clear();
    SaveIdsLocked();
}

void ControllerRumble::ClearAllMappingsForDeviceType(PhysicalDeviceType physicalDeviceType) {
    std::lock_guard lock(mMutex);
    // Matching ids are collected and erased in a second loop, because erasing in the first would
    // invalidate its iterator.
    std::vector<std::string> gone;
    for (const auto& [id, mapping] : mRumbleMappings) {
        if (mapping->GetPhysicalDeviceType() == physicalDeviceType) {
            mapping->EraseFromConfig();
            gone.push_back(id);
        }
    }
    for (const auto& id : gone) {
        mRumbleMappings.erase(id);
    }
    SaveIdsLocked();
}

void ControllerRumble::AddDefaultMappings(PhysicalDeviceType physicalDeviceType) {
    // Built before mMutex is taken, which keeps the locked part short. For a device type other
    // than SDLGamepad the result is empty.
    auto defaults = RumbleMappingFactory::CreateDefaultSDLRumbleMappings(physicalDeviceType, mPortIndex,
                                                                        mConsoleVariables, mControlDeck.lock());
    std::lock_guard lock(mMutex);
    for (auto& mapping : defaults) {
        mRumbleMappings[mapping->GetRumbleMappingId()] = std::move(mapping);
    }
    // Writes all mappings in the table, not just the new defaults, so existing ones are saved
    // again too.
    for (const auto& [id, mapping] : mRumbleMappings) {
        mapping->SaveToConfig();
    }
    SaveIdsLocked();
}

void ControllerRumble::LoadRumbleMappingFromConfig(const std::string& id) {
    std::shared_ptr<ControlDeck> deck;
    {
        std::lock_guard lock(mMutex);
        // Only the deck is fetched under the mutex. It is released before the factory runs and
        // before AddRumbleMapping, which takes it itself.
        deck = mControlDeck.lock();
    }
    if (auto mapping = RumbleMappingFactory::CreateRumbleMappingFromConfig(mPortIndex, id, mConsoleVariables, deck)) {
        AddRumbleMapping(std::move(mapping));
    }
}

void ControllerRumble::ReloadAllMappingsFromConfig() {
    // The new table is built outside the lock and swapped in, so a motor call sees the old or the
    // new table, never a half-built one.
    std::shared_ptr<ControlDeck> deck;
    {
        std::lock_guard lock(mMutex);
        deck = mControlDeck.lock();
    }
    Mappings table;
    const std::string list = mConsoleVariables->GetString(IdListKey().c_str(), "");
    for (const auto& id : SplitIdList(list)) {
        if (auto mapping =
                RumbleMappingFactory::CreateRumbleMappingFromConfig(mPortIndex, id, mConsoleVariables, deck)) {
            // Two stored ids whose mappings report the same id end up as one entry, the later one
            // winning.
            table[mapping->GetRumbleMappingId()] = std::move(mapping);
        }
    }
    // Declared outside the locked block so that the old mappings are destroyed after the mutex is
    // released. After both swaps old holds the previous table and the local table is empty.
    Mappings old;
    {
        std::lock_guard lock(mMutex);
        old.swap(mRumbleMappings);
        mRumbleMappings.swap(table);
    }
}

// Returns a copy of the table, so the caller can walk it without the mutex. The mappings
// themselves are shared, and a change to one affects the original.
ControllerRumble::Mappings ControllerRumble::GetAllRumbleMappings() {
    std::lock_guard lock(mMutex);
    return mRumbleMappings;
}

bool ControllerRumble::AddRumbleMappingFromRawPress() {
    auto deck = mControlDeck.lock();
    if (!deck) {
        throw std::runtime_error("ControllerRumble requires ControlDeck dependency");
    }
    // The factory takes and releases the device manager's lock before mMutex is taken below, so
    // the two are never held here in the opposite order.
    auto mapping = RumbleMappingFactory::CreateRumbleMappingFromSDLInput(mPortIndex, mConsoleVariables, deck);
    if (!mapping) {
        return false;
    }
    AddRumbleMapping(mapping);
    // The mapping's settings are written before the list that names it.
    mapping->SaveToConfig();
    SaveRumbleMappingIdsToConfig();
    WriteSetting(*mConsoleVariables, FrameworkSetting::kControllerHasConfig, mPortIndex, true);
    mConsoleVariables->Save();
    return true;
}

bool ControllerRumble::HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) {
    std::lock_guard lock(mMutex);
    for (const auto& [id, mapping] : mRumbleMappings) {
        if (mapping->GetPhysicalDeviceType() == physicalDeviceType) {
            return true;
        }
    }
    return false;
}

// Scales 0 to 100 onto the 16-bit motor range and drops the fraction: 100 gives 65535, 50 gives
// 32767 from 32767.5, and 0 gives 0. The percentage must not exceed 100, since the product would
// no longer fit uint16_t.
uint16_t SDLRumbleMapping::StrengthFromPercentage(uint8_t percentage) {
    return static_cast<uint16_t>(percentage / 100.0f * 65535.0f);
}

SDLRumbleMapping::SDLRumbleMapping(uint8_t portIndex, uint8_t lowFrequencyIntensityPercentage,
                                   uint8_t highFrequencyIntensityPercentage, std::shared_ptr<ControlDeck> controlDeck,
                                   std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerRumbleMapping(PhysicalDeviceType::SDLGamepad, portIndex, lowFrequencyIntensityPercentage,
                              highFrequencyIntensityPercentage),
      mConsoleVariables(std::move(consoleVariables)), mControlDeck(controlDeck),
      mLowFrequencyStrength(StrengthFromPercentage(lowFrequencyIntensityPercentage)),
      mHighFrequencyStrength(StrengthFromPercentage(highFrequencyIntensityPercentage)) {}

// Does nothing when the deck is gone, so a late start or stop during shutdown does not throw.
void SDLRumbleMapping::Rumble(uint16_t low, uint16_t high) {
    auto deck = mControlDeck.lock();
    if (!deck) {
        return;
    }
    auto manager = deck->GetConnectedPhysicalDeviceManager();
    // Held across the SDL calls: a refresh on the main thread cannot close these handles meanwhile.
    std::lock_guard lock(manager->GetLock());
    for (const auto& [id, gamepad] : manager->GetConnectedSDLGamepadsForPort(mPortIndex)) {
        // With a duration of 0 SDL sets no expiry, so the motors run until the strengths are set
        // again; StopRumble does that with zeros.
        SDL_RumbleGamepad(gamepad, low, high, 0);
    }
}

void SDLRumbleMapping::StartRumble() {
    Rumble(mLowFrequencyStrength, mHighFrequencyStrength);
}

void SDLRumbleMapping::StopRumble() {
    Rumble(0, 0);
}

// Percentage and strength are kept side by side: the first goes to the config, the second to the
// motors. Neither the running motors nor the config change here; that takes StartRumble and
// SaveToConfig.
void SDLRumbleMapping::SetLowFrequencyIntensity(uint8_t percentage) {
    mLowFrequencyIntensityPercentage = percentage;
    mLowFrequencyStrength = StrengthFromPercentage(percentage);
}

void SDLRumbleMapping::SetHighFrequencyIntensity(uint8_t percentage) {
    mHighFrequencyIntensityPercentage = percentage;
    mHighFrequencyStrength = StrengthFromPercentage(percentage);
}

// Depends on the port alone, so the table holds at most one SDL mapping, and adding a default or a
// pressed one replaces it.
std::string SDLRumbleMapping::GetRumbleMappingId() {
    return Sprintf("P%d", mPortIndex);
}

void SDLRumbleMapping::SaveToConfig() {
    const std::string key = "gControllers.RumbleMappings." + GetRumbleMappingId();
    mConsoleVariables->SetString((key + ".RumbleMappingClass").c_str(), "SDLRumbleMapping");
    mConsoleVariables->SetInteger((key + ".LowFrequencyIntensity").c_str(), mLowFrequencyIntensityPercentage);
    mConsoleVariables->SetInteger((key + ".HighFrequencyIntensity").c_str(), mHighFrequencyIntensityPercentage);
    mConsoleVariables->Save();
}

void SDLRumbleMapping::EraseFromConfig() {
    const std::string key = "gControllers.RumbleMappings." + GetRumbleMappingId();
    // Must name the same entries as SaveToConfig.
    for (const char* entry : {".RumbleMappingClass", ".LowFrequencyIntensity", ".HighFrequencyIntensity"}) {
        mConsoleVariables->ClearVariable((key + entry).c_str());
    }
    mConsoleVariables->Save();
}

std::shared_ptr<ControllerRumbleMapping> RumbleMappingFactory::CreateRumbleMappingFromConfig(
    uint8_t portIndex, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck) {
    const std::string key = "gControllers.RumbleMappings." + id;
    const std::string className = consoleVariables->GetString((key + ".RumbleMappingClass").c_str(), "");
    // The default of -1 marks a missing value and fails the range check, so a block needs both
    // intensities, each from 0 to 100. Checking before the cast matters: 300 cast to uint8_t would
    // pass as 44.
    const int32_t low = consoleVariables->GetInteger((key + ".LowFrequencyIntensity").c_str(), -1);
    const int32_t high = consoleVariables->GetInteger((key + ".HighFrequencyIntensity").c_str(), -1);
    if (low < 0 || low > 100 || high < 0 || high > 100) {
        // A refused block goes whole, so it is not read again at the next start.
        consoleVariables->ClearBlock(key.c_str());
        consoleVariables->Save();
        return nullptr;
    }
    // A block with valid intensities but an unknown class is skipped and stays in the config.
    if (className != "SDLRumbleMapping") {
        return nullptr;
    }
    return std::make_shared<SDLRumbleMapping>(portIndex, static_cast<uint8_t>(low), static_cast<uint8_t>(high),
                                              controlDeck, consoleVariables);
}

std::vector<std::shared_ptr<ControllerRumbleMapping>> RumbleMappingFactory::CreateDefaultSDLRumbleMappings(
    PhysicalDeviceType physicalDeviceType, uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck) {
    std::vector<std::shared_ptr<ControllerRumbleMapping>> mappings;
    // One mapping serves all gamepads on the port, with both motors at the default intensity.
    if (physicalDeviceType == PhysicalDeviceType::SDLGamepad) {
        mappings.push_back(std::make_shared<SDLRumbleMapping>(portIndex, ControllerRumbleMapping::kDefaultIntensity,
                                                              ControllerRumbleMapping::kDefaultIntensity, controlDeck,
                                                              consoleVariables));
    }
    return mappings;
}

std::shared_ptr<ControllerRumbleMapping> RumbleMappingFactory::CreateRumbleMappingFromSDLInput(
    uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<ControlDeck> controlDeck) {
    auto manager = controlDeck->GetConnectedPhysicalDeviceManager();
    // Keeps the gamepad handles valid while their capabilities and input are examined.
    std::lock_guard lock(manager->GetLock());
    return MappingFromSDLInput(
        manager->GetConnectedSDLGamepadsForPort(portIndex),
        [](SDL_Gamepad* gamepad) {
            // A gamepad that does not report rumble support counts as having none. When no mapping
            // results, the null pointer makes AddRumbleMappingFromRawPress return false.
            return SDL_GetBooleanProperty(SDL_GetGamepadProperties(gamepad), SDL_PROP_GAMEPAD_CAP_RUMBLE_BOOLEAN,
                                          false);
        },
        [&]() -> std::shared_ptr<ControllerRumbleMapping> {
            return std::make_shared<SDLRumbleMapping>(portIndex, ControllerRumbleMapping::kDefaultIntensity,
                                                      ControllerRumbleMapping::kDefaultIntensity, controlDeck,
                                                      consoleVariables);
        });
}

}  // namespace Vev
