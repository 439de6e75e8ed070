/*
 * Drives the RGB light of the gamepads on one controller port and keeps the choice of colour in
 * the config. The port's table passes a requested colour to its mappings, and each mapping decides
 * by its colour source whether to show that colour, a saved one or black. Mappings store their
 * settings under their own id, and the table stores the list of ids. Lights are set under the
 * device manager's lock.
 */
#include "vev/controller/controldevice/controller/ControllerLED.h"

#include <stdexcept>
#include <vector>

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_properties.h>

#include "IdList.h"
#include "mapping/output/SensorInput.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/controller/controldeck/ControlDeck.h"
#include "vev/controller/controldevice/controller/mapping/factories/LEDMappingFactory.h"
#include "vev/controller/controldevice/controller/mapping/sdl/SDLLEDMapping.h"
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"
#include "vev/utils/StringHelper.h"

namespace Vev {

namespace {

// SDL publishes this capability as a gamepad property; a gamepad without the property counts as
// having no RGB light.
bool HasRgbLed(SDL_Gamepad* gamepad) {
    return SDL_GetBooleanProperty(SDL_GetGamepadProperties(gamepad), SDL_PROP_GAMEPAD_CAP_RGB_LED_BOOLEAN, false);
}

}  // namespace

ControllerLED::ControllerLED(uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables,
                             std::shared_ptr<ControlDeck> controlDeck)
    : mPortIndex(portIndex), mConsoleVariables(std::move(consoleVariables)), mControlDeck(controlDeck) {}

ControllerLED::~ControllerLED() = default;

// The colour is a request: a mapping whose source is off or saved shows its own colour instead.
void ControllerLED::SetLEDColor(CVarColor24 color) {
    for (const auto& [id, mapping] : mLEDMappings) {
        mapping->SetLEDColor(color);
    }
}

void ControllerLED::AddLEDMapping(std::shared_ptr<ControllerLEDMapping> mapping) {
    // The id serves as the key, so a second mapping with the same id takes the place of the first.
    mLEDMappings[mapping->GetLEDMappingId()] = std::move(mapping);
}

// Has to run after a change to the table, since a reload knows only the ids in this list. With one
// mapping "P0" the value is "P0,"; with none the variable is removed.
void ControllerLED::SaveLEDMappingIdsToConfig() {
    std::string list;
    for (const auto& [id, mapping] : mLEDMappings) {
        list += id + ",";
    }
    const std::string key = Sprintf("gControllers.Port%d.LEDMappingIds", mPortIndex + 1);
    if (list.empty()) {
        mConsoleVariables->ClearVariable(key.c_str());
    } else {
        mConsoleVariables->SetString(key.c_str(), list.c_str());
    }
    mConsoleVariables->Save();
}

// Forgets the id only. The mapping's own block stays in the config, whereas ClearLEDMapping erases
// that too.
void ControllerLED::ClearLEDMappingId(const std::string& id) {
    mLEDMappings.erase(id);
    SaveLEDMappingIdsToConfig();
}

void ControllerLED::ClearLEDMapping(const std::string& id) {
    if (auto it = mLEDMappings.find(id); it != mLEDMappings.end()) {
        it->second->EraseFromConfig();
        mLEDMappings.erase(it);
    }
    // Runs even when the id was not found, so the stored list is brought back in line with the
    // table.
    SaveLEDMappingIdsToConfig();
}

void ControllerLED::ClearAllLEDMappings() {
    for (const auto& [id, mapping] : mLEDMappings) {
        mapping->EraseFromConfig();
    }
    mLEDMappings.clear();
    SaveLEDMappingIdsToConfig();
}

void ControllerLED::ClearAllMappingsForDeviceType(PhysicalDeviceType physicalDeviceType) {
    // Erasing from the table during the range loop would invalidate its iterator, so matching ids
    // are gathered here and removed afterwards.
    std::vector<std::string> gone;
    for (const auto& [id, mapping] : mLEDMappings) {
        if (mapping->GetPhysicalDeviceType() == physicalDeviceType) {
            mapping->EraseFromConfig();
            gone.push_back(id);
        }
    }
    for (const auto& id : gone) {
        mLEDMappings.erase(id);
    }
    SaveLEDMappingIdsToConfig();
}

void ControllerLED::LoadLEDMappingFromConfig(const std::string& id) {
    // A deck that has expired is passed on as null; the mapping can still be built, but it then
    // sets no light.
    if (auto mapping = LEDMappingFactory::CreateLEDMappingFromConfig(mPortIndex, id, mConsoleVariables,
                                                                     mControlDeck.lock())) {
        AddLEDMapping(std::move(mapping));
    }
}

// Replaces the table with what the config holds, so mappings that were never saved are lost. Ids
// the factory refuses are left out.
void ControllerLED::ReloadAllMappingsFromConfig() {
    mLEDMappings.clear();
    const std::string list =
        mConsoleVariables->GetString(Sprintf("gControllers.Port%d.LEDMappingIds", mPortIndex + 1).c_str(), "");
    for (const auto& id : SplitIdList(list)) {
        LoadLEDMappingFromConfig(id);
    }
}

// Returns false when no mapping came from the gamepad input, with table and config unchanged. A
// missing deck is an error here and throws, unlike in the load path.
bool ControllerLED::AddLEDMappingFromRawPress() {
    auto deck = mControlDeck.lock();
    if (!deck) {
        throw std::runtime_error("ControllerLED requires ControlDeck dependency");
    }
    auto mapping = LEDMappingFactory::CreateLEDMappingFromSDLInput(mPortIndex, mConsoleVariables, deck);
    if (!mapping) {
        return false;
    }
    // Passed as a copy of the pointer, not moved, because the mapping is still needed for the save
    // on the next line.
    AddLEDMapping(mapping);
    mapping->SaveToConfig();
    SaveLEDMappingIdsToConfig();
    WriteSetting(*mConsoleVariables, FrameworkSetting::kControllerHasConfig, mPortIndex, true);
    mConsoleVariables->Save();
    return true;
}

bool ControllerLED::HasMappingsForPhysicalDeviceType(PhysicalDeviceType physicalDeviceType) const {
    for (const auto& [id, mapping] : mLEDMappings) {
        if (mapping->GetPhysicalDeviceType() == physicalDeviceType) {
            return true;
        }
    }
    return false;
}

void ControllerLEDMapping::SetColorSource(uint8_t colorSource) {
    // The source is stored first because SDLLEDMapping::SetLEDColor reads it to pick the colour.
    // With the requested source no colour is sent here; the light changes with the next
    // SetLEDColor call.
    mColorSource = colorSource;
    if (colorSource == LED_COLOR_SOURCE_OFF) {
        SetLEDColor(CVarColor24{0, 0, 0});
    } else if (colorSource == LED_COLOR_SOURCE_SAVED) {
        SetLEDColor(mSavedColor);
    }
    SaveToConfig();
}

void ControllerLEDMapping::SetSavedColor(CVarColor24 savedColor) {
    // Stored before the light is set, since SDLLEDMapping::SetLEDColor shows mSavedColor and not
    // its argument in saved mode. Under another source the colour is only remembered.
    mSavedColor = savedColor;
    if (mColorSource == LED_COLOR_SOURCE_SAVED) {
        SetLEDColor(savedColor);
    }
    SaveToConfig();
}

SDLLEDMapping::SDLLEDMapping(uint8_t portIndex, uint8_t colorSource, CVarColor24 savedColor,
                             std::shared_ptr<ControlDeck> controlDeck,
                             std::shared_ptr<ConsoleVariable> consoleVariables)
    : ControllerLEDMapping(PhysicalDeviceType::SDLGamepad, portIndex, colorSource, savedColor),
      mConsoleVariables(std::move(consoleVariables)), mControlDeck(controlDeck) {}

void SDLLEDMapping::SetLEDColor(CVarColor24 color) {
    // Only the requested source lets the argument through. With source off a request for 255, 0, 0
    // still sends 0, 0, 0; with source saved it sends mSavedColor.
    CVarColor24 shown = color;
    if (mColorSource == LED_COLOR_SOURCE_OFF) {
        shown = CVarColor24{0, 0, 0};
    } else if (mColorSource == LED_COLOR_SOURCE_SAVED) {
        shown = mSavedColor;
    }
    auto deck = mControlDeck.lock();
    if (!deck) {
        return;
    }
    auto manager = deck->GetConnectedPhysicalDeviceManager();
    std::lock_guard lock(manager->GetLock());
    // The colour goes to every gamepad on the port that has an RGB light; the others are passed
    // over. The lock is held throughout, so the handles stay valid during the SDL calls.
    for (const auto& [id, gamepad] : manager->GetConnectedSDLGamepadsForPort(mPortIndex)) {
        if (HasRgbLed(gamepad)) {
            SDL_SetGamepadLED(gamepad, shown.r, shown.g, shown.b);
        }
    }
}

// Built from the port alone, so a port has at most one mapping of this class: port index 0 gives
// "P0".
std::string SDLLEDMapping::GetLEDMappingId() {
    return Sprintf("P%d", mPortIndex);
}

void SDLLEDMapping::SaveToConfig() {
    const std::string key = "gControllers.LEDMappings." + GetLEDMappingId();
    mConsoleVariables->SetString((key + ".LEDMappingClass").c_str(), "SDLLEDMapping");
    mConsoleVariables->SetInteger((key + ".ColorSource").c_str(), mColorSource);
    mConsoleVariables->SetColor24((key + ".SavedColor").c_str(), mSavedColor);
    mConsoleVariables->Save();
}

void SDLLEDMapping::EraseFromConfig() {
    const std::string key = "gControllers.LEDMappings." + GetLEDMappingId();
    // Keep this list in step with SaveToConfig, so that erasing leaves nothing behind.
    for (const char* entry : {".LEDMappingClass", ".ColorSource", ".SavedColor"}) {
        mConsoleVariables->ClearVariable((key + entry).c_str());
    }
    mConsoleVariables->Save();
}

std::shared_ptr<ControllerLEDMapping> LEDMappingFactory::CreateLEDMappingFromConfig(
    uint8_t portIndex, const std::string& id, std::shared_ptr<ConsoleVariable> consoleVariables,
    std::shared_ptr<ControlDeck> controlDeck) {
    const std::string key = "gControllers.LEDMappings." + id;
    const std::string className = consoleVariables->GetString((key + ".LEDMappingClass").c_str(), "");
    // A missing source reads as -1, falls below the range and is refused. The range is checked on
    // the full integer because a cast to uint8_t first would wrap 256 to 0.
    const int32_t source = consoleVariables->GetInteger((key + ".ColorSource").c_str(), -1);
    const CVarColor24 saved = consoleVariables->GetColor24((key + ".SavedColor").c_str(), CVarColor24{0, 0, 0});
    if (source < LED_COLOR_SOURCE_OFF || source > LED_COLOR_SOURCE_REQUESTED) {
        // A refused block goes whole, so it is not read again at the next start.
        consoleVariables->ClearBlock(key.c_str());
        consoleVariables->Save();
        return nullptr;
    }
    // An unknown class gives no mapping but does not delete the block.
    if (className != "SDLLEDMapping") {
        return nullptr;
    }
    return std::make_shared<SDLLEDMapping>(portIndex, static_cast<uint8_t>(source), saved, controlDeck,
                                           consoleVariables);
}

std::shared_ptr<ControllerLEDMapping> LEDMappingFactory::CreateLEDMappingFromSDLInput(
    uint8_t portIndex, std::shared_ptr<ConsoleVariable> consoleVariables, std::shared_ptr<ControlDeck> controlDeck) {
    auto manager = controlDeck->GetConnectedPhysicalDeviceManager();
    std::lock_guard lock(manager->GetLock());
    return MappingFromSDLInput(manager->GetConnectedSDLGamepadsForPort(portIndex), HasRgbLed,
                               [&]() -> std::shared_ptr<ControllerLEDMapping> {
                                   // A new mapping starts with the light off and black as its
                                   // saved colour, until a source is chosen.
                                   return std::make_shared<SDLLEDMapping>(portIndex, LED_COLOR_SOURCE_OFF,
                                                                          CVarColor24{0, 0, 0}, controlDeck,
                                                                          consoleVariables);
                               });
}

}  // namespace Vev
