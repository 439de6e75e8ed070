#pragma once

// The SDL gamepads that are open, their names, and per controller port the gamepads the port
// ignores. Gamepads become known only through RefreshConnectedSDLGamepads, which the device-event
// handler runs when SDL reports one added or removed. A newly opened gamepad drives port 0 only
// (ports 1-3 ignore it) until the gamepad-to-player assignment changes the sets.
//
// Refreshes run on the main thread, but the console's motor call uses the open gamepads from the
// game's thread: every operation takes the manager's lock, and a caller that uses the handles
// GetConnectedSDLGamepadsForPort returns holds GetLock() across its SDL calls, so no refresh can
// close them meanwhile.

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <SDL3/SDL_gamepad.h>

namespace Vev {

class ConnectedPhysicalDeviceManager {
  public:
    ConnectedPhysicalDeviceManager() = default;
    // Closes the gamepads it opened.
    ~ConnectedPhysicalDeviceManager();
    ConnectedPhysicalDeviceManager(const ConnectedPhysicalDeviceManager&) = delete;
    ConnectedPhysicalDeviceManager& operator=(const ConnectedPhysicalDeviceManager&) = delete;

    // The lock of the gamepad table (recursive: held across calls into the manager).
    std::recursive_mutex& GetLock() { return mMutex; }

    // The open gamepads the port does not ignore. The handles are valid until a refresh closes them.
    std::unordered_map<SDL_JoystickID, SDL_Gamepad*> GetConnectedSDLGamepadsForPort(uint8_t portIndex);
    std::unordered_map<SDL_JoystickID, std::string> GetConnectedSDLGamepadNames();
    std::unordered_set<SDL_JoystickID> GetIgnoredInstanceIdsForPort(uint8_t portIndex);
    bool PortIsIgnoringInstanceId(uint8_t portIndex, SDL_JoystickID instanceId);
    void IgnoreInstanceIdForPort(uint8_t portIndex, SDL_JoystickID instanceId);
    void UnignoreInstanceIdForPort(uint8_t portIndex, SDL_JoystickID instanceId);

    // The event handlers: both refresh the whole table (the id is not used).
    void HandlePhysicalDeviceConnect(SDL_JoystickID instanceId);
    void HandlePhysicalDeviceDisconnect(SDL_JoystickID instanceId);

    // Closes the gamepads that are gone and opens the new ones that SDL calls gamepads; others are
    // logged and left out (tried again by the next refresh).
    void RefreshConnectedSDLGamepads();
    // Closes every open gamepad (while SDL's gamepad subsystem runs) and forgets them; the ignore
    // sets stay.
    void CloseAllSDLGamepads();

  private:
    std::recursive_mutex mMutex;
    std::unordered_map<SDL_JoystickID, SDL_Gamepad*> mConnectedSDLGamepads;
    std::unordered_map<SDL_JoystickID, std::string> mConnectedSDLGamepadNames;
    std::unordered_map<uint8_t, std::unordered_set<SDL_JoystickID>> mIgnoredInstanceIds;
};

}  // namespace Vev
