#pragma once

// Virtual SDL gamepads for tests under SDL's dummy video driver: 26 buttons, 6 axes, and on request
// a gyroscope and Rumble/SetLED callbacks that record what they were sent (SDL then reports the
// rumble and RGB-LED capabilities). The owner starts SDL's gamepad subsystem before attaching and
// calls Close before quitting it.

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <SDL3/SDL.h>

namespace Testing {

class VirtualPads {
  public:
    struct Options {
        bool rumble = false;
        bool led = false;
        bool gyro = false;
        const char* name = "Test Pad";
        Uint16 vendor = 0;
        Uint16 product = 0;
    };
    // What one pad's callbacks received, in order; the rumble callback may run on any thread.
    struct Record {
        std::mutex mutex;
        std::vector<std::pair<Uint16, Uint16>> rumble;
        std::vector<SDL_Color> led;
        std::vector<std::pair<Uint16, Uint16>> Rumble() {
            std::lock_guard lock(mutex);
            return rumble;
        }
    };

    // Starts SDL's gamepad subsystem on the dummy video driver: a hint of this process, not the
    // environment, which the programs later tests start would inherit (and open no window).
    static bool StartSdl() {
        SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "dummy");
        SDL_SetHint(SDL_HINT_SHUTDOWN_DBUS_ON_QUIT, "1");
        return SDL_InitSubSystem(SDL_INIT_GAMEPAD);
    }

    ~VirtualPads() { Close(); }

    SDL_JoystickID Attach() { return Attach(Options()); }
    SDL_JoystickID Attach(const Options& options) {
        auto pad = std::make_unique<Pad>();
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = 6;
        desc.nbuttons = 26;
        desc.name = options.name;
        desc.vendor_id = options.vendor;
        desc.product_id = options.product;
        desc.userdata = &pad->record;
        if (options.rumble) {
            desc.Rumble = [](void* userdata, Uint16 low, Uint16 high) {
                auto* record = static_cast<Record*>(userdata);
                std::lock_guard lock(record->mutex);
                record->rumble.emplace_back(low, high);
                return true;
            };
        }
        if (options.led) {
            desc.SetLED = [](void* userdata, Uint8 r, Uint8 g, Uint8 b) {
                auto* record = static_cast<Record*>(userdata);
                std::lock_guard lock(record->mutex);
                record->led.push_back(SDL_Color{r, g, b, 255});
                return true;
            };
        }
        static const SDL_VirtualJoystickSensorDesc kGyro{SDL_SENSOR_GYRO, 60.0f};
        if (options.gyro) {
            desc.nsensors = 1;
            desc.sensors = &kGyro;
            desc.SetSensorsEnabled = [](void*, bool) { return true; };
        }
        pad->id = SDL_AttachVirtualJoystick(&desc);
        if (pad->id == 0) {
            return 0;
        }
        pad->joystick = SDL_OpenJoystick(pad->id);
        const SDL_JoystickID id = pad->id;
        mPads.push_back(std::move(pad));
        return id;
    }

    void Detach(SDL_JoystickID id) {
        for (auto it = mPads.begin(); it != mPads.end(); ++it) {
            if ((*it)->id == id) {
                SDL_CloseJoystick((*it)->joystick);
                SDL_DetachVirtualJoystick(id);
                mPads.erase(it);
                return;
            }
        }
    }

    void Close() {
        while (!mPads.empty()) {
            Detach(mPads.back()->id);
        }
    }

    Record& Of(SDL_JoystickID id) { return Find(id)->record; }

    void Button(SDL_JoystickID id, int button, bool down) {
        SDL_SetJoystickVirtualButton(Find(id)->joystick, button, down);
        SDL_UpdateJoysticks();
    }
    void Axis(SDL_JoystickID id, int axis, Sint16 value) {
        SDL_SetJoystickVirtualAxis(Find(id)->joystick, axis, value);
        SDL_UpdateJoysticks();
    }
    // Enables the sensor on every open handle of the pad and sends one reading.
    void Gyro(SDL_JoystickID id, float pitch, float yaw, float roll) {
        if (SDL_Gamepad* gamepad = SDL_GetGamepadFromID(id)) {
            SDL_SetGamepadSensorEnabled(gamepad, SDL_SENSOR_GYRO, true);
        }
        const float data[3] = {pitch, yaw, roll};
        SDL_SendJoystickVirtualSensorData(Find(id)->joystick, SDL_SENSOR_GYRO, SDL_GetTicksNS(), data, 3);
        SDL_UpdateJoysticks();
    }

  private:
    struct Pad {
        SDL_JoystickID id = 0;
        SDL_Joystick* joystick = nullptr;
        Record record;
    };
    Pad* Find(SDL_JoystickID id) {
        for (auto& pad : mPads) {
            if (pad->id == id) {
                return pad.get();
            }
        }
        return nullptr;
    }
    std::vector<std::unique_ptr<Pad>> mPads;
};

}  // namespace Testing
