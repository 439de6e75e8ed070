/*
 * Keeps the open SDL gamepads and decides which ports may read which of them. Connect and
 * disconnect notices both end in RefreshConnectedSDLGamepads, which compares the open gamepads
 * with SDL's current list, so the instance id passed along is not used. A port sees the open
 * gamepads minus those in its ignore set. One mutex guards the gamepads, their names and the
 * ignore sets, and the getters return copies made under it.
 */
#include "vev/controller/physicaldevice/ConnectedPhysicalDeviceManager.h"

#include <SDL3/SDL.h>

#include "../ControllerLog.h"

namespace Vev {

namespace {
constexpr const char* kRefresh = "RefreshConnectedSDLGamepads";
}

ConnectedPhysicalDeviceManager::~ConnectedPhysicalDeviceManager() {
    CloseAllSDLGamepads();
}

// The map is a copy, but its gamepad pointers still belong to this manager. They stop being valid
// once a refresh or CloseAllSDLGamepads closes the device, so fetch them again instead of keeping
// them.
std::unordered_map<SDL_JoystickID, SDL_Gamepad*> ConnectedPhysicalDeviceManager::GetConnectedSDLGamepadsForPort(
    uint8_t portIndex) {
    std::lock_guard lock(mMutex);
    std::unordered_map<SDL_JoystickID, SDL_Gamepad*> gamepads;
    const auto& ignored = mIgnoredInstanceIds[portIndex];
    for (const auto& [id, gamepad] : mConnectedSDLGamepads) {
        if (!ignored.contains(id)) {
            gamepads[id] = gamepad;
        }
    }
    return gamepads;
}

std::unordered_set<SDL_JoystickID> ConnectedPhysicalDeviceManager::GetIgnoredInstanceIdsForPort(uint8_t portIndex) {
    std::lock_guard lock(mMutex);
    return mIgnoredInstanceIds[portIndex];
}

bool ConnectedPhysicalDeviceManager::PortIsIgnoringInstanceId(uint8_t portIndex, SDL_JoystickID instanceId) {
    std::lock_guard lock(mMutex);
    return mIgnoredInstanceIds[portIndex].contains(instanceId);
}

// The id need not belong to an open gamepad, and ignoring it twice changes nothing, since the ids
// form a set.
void ConnectedPhysicalDeviceManager::IgnoreInstanceIdForPort(uint8_t portIndex, SDL_JoystickID instanceId) {
    std::lock_guard lock(mMutex);
    mIgnoredInstanceIds[portIndex].insert(instanceId);
}

void ConnectedPhysicalDeviceManager::UnignoreInstanceIdForPort(uint8_t portIndex, SDL_JoystickID instanceId) {
    std::lock_guard lock(mMutex);
    mIgnoredInstanceIds[portIndex].erase(instanceId);
}

std::unordered_map<SDL_JoystickID, std::string> ConnectedPhysicalDeviceManager::GetConnectedSDLGamepadNames() {
    std::lock_guard lock(mMutex);
    return mConnectedSDLGamepadNames;
}

void ConnectedPhysicalDeviceManager::HandlePhysicalDeviceConnect(SDL_JoystickID) {
    RefreshConnectedSDLGamepads();
}

void ConnectedPhysicalDeviceManager::HandlePhysicalDeviceDisconnect(SDL_JoystickID) {
    RefreshConnectedSDLGamepads();
}

void ConnectedPhysicalDeviceManager::RefreshConnectedSDLGamepads() {
    std::lock_guard lock(mMutex);
    int count = 0;
    SDL_JoystickID* ids = SDL_GetJoysticks(&count);
    // SDL returns null on failure, whereas having no joysticks gives an empty list. A failed query
    // therefore leaves the open gamepads alone instead of closing them all.
    if (ids == nullptr) {
        return;
    }
    const std::unordered_set<SDL_JoystickID> listed(ids, ids + count);

    for (auto it = mConnectedSDLGamepads.begin(); it != mConnectedSDLGamepads.end();) {
        if (listed.contains(it->first)) {
            ++it;
            continue;
        }
        // The entry supplies both the handle and the key, so it is erased last; erase returns the
        // next iterator because the old one is no longer valid.
        SDL_CloseGamepad(it->second);
        mConnectedSDLGamepadNames.erase(it->first);
        it = mConnectedSDLGamepads.erase(it);
    }

    for (int i = 0; i < count; i++) {
        const SDL_JoystickID id = ids[i];
        // Gamepads that are already open keep their handle and their ignore settings. Without this
        // check each refresh would ignore them again on ports 1 to 3.
        if (mConnectedSDLGamepads.contains(id)) {
            continue;
        }
        const SDL_GUID guid = SDL_GetJoystickGUIDForID(id);
        bool zero = true;
        for (uint8_t byte : guid.data) {
            zero = zero && byte == 0;
        }
        if (zero) {
            VEV_CONTROLLER_LOG_AS(kRefresh, spdlog::level::warn,
                                  "SDL_GetJoystickGUIDForID returned a zero GUID for joystick instance {:d}; skipping it.",
                                  id);
            continue;
        }
        // A GUID in text form takes 32 hex digits plus the terminating zero.
        char guidText[33];
        SDL_GUIDToString(guid, guidText, sizeof(guidText));
        // SDL_GetJoysticks also lists devices without a gamepad mapping. They never enter the map,
        // so the next refresh examines them again.
        if (!SDL_IsGamepad(id)) {
            VEV_CONTROLLER_LOG_AS(kRefresh, spdlog::level::warn,
                                  "SDL Joystick (GUID: {}) not recognized as gamepad.This is likely due to a missing "
                                  "mapping string in gamecontrollerdb.txt.Refer to "
                                  "https://github.com/mdqinc/SDL_GameControllerDB for more information.",
                                  guidText);
            continue;
        }
        SDL_Gamepad* gamepad = SDL_OpenGamepad(id);
        if (gamepad == nullptr) {
            VEV_CONTROLLER_LOG_AS(kRefresh, spdlog::level::err, "SDL_OpenGamepad error (GUID: {}): {}", guidText,
                                  SDL_GetError());
            continue;
        }
        std::string name;
        if (const char* gamepadName = SDL_GetGamepadName(gamepad)) {
            name = gamepadName;
        } else {
            name = guidText;
            VEV_CONTROLLER_LOG_AS(kRefresh, spdlog::level::warn,
                                  "SDL_GetGamepadName returned null. Setting name to GUID \"{}\" instead.", guidText);
        }
        mConnectedSDLGamepads[id] = gamepad;
        mConnectedSDLGamepadNames[id] = std::move(name);
        // Port 0 is left out, so a new gamepad serves that port at once, while ports 1 to 3 see it
        // only after UnignoreInstanceIdForPort.
        for (uint8_t port = 1; port < 4; port++) {
            mIgnoredInstanceIds[port].insert(id);
        }
    }
    SDL_free(ids);
}

void ConnectedPhysicalDeviceManager::CloseAllSDLGamepads() {
    std::lock_guard lock(mMutex);
    // Shutting down SDL's gamepad subsystem already closes its gamepads, and the destructor can
    // run after that; the handles are then just forgotten.
    if (SDL_WasInit(SDL_INIT_GAMEPAD) != 0) {
        for (const auto& [id, gamepad] : mConnectedSDLGamepads) {
            SDL_CloseGamepad(gamepad);
        }
    }
    mConnectedSDLGamepads.clear();
    mConnectedSDLGamepadNames.clear();
}

}  // namespace Vev
