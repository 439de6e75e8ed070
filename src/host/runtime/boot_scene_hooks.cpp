// The game's boot-scene hooks (see boot_scene.h).
#include <cstdio>

#include "host/runtime/boot_scene.h"
#include "host/runtime/boot_scene_state.h"
#include "host/runtime/game_services.h"
#include "host/runtime/run_state.h"

namespace {
unsigned long long frame() {
    return static_cast<unsigned long long>(clock_retrace_count());
}
}  // namespace

// Acts once per parsed scene. It either switches the mode directly or raises a pending flag that a
// later hook consumes.
void boot_scene_log_enter() {
    BootScene& s = boot_scene();
    if (s.kind == BootSceneKind::None || s.entered) {
        return;
    }
    s.entered = true;
    std::fprintf(stderr, "[boot-scene] frame %llu: entering %s\n", frame(), s.text.c_str());
    switch (s.kind) {
        case BootSceneKind::State:
            // The caller has just set mode 1, so "state:1" needs no further change.
            if (s.value != 1) {
                game::mode_set(static_cast<int32_t>(s.value));
            }
            break;
        // No mode change here: the title loop picks the scene up through
        // boot_scene_log_title_command.
        case BootSceneKind::Scene: s.titlePending = true; break;
        case BootSceneKind::Debug:
            // Raised before the mode changes, so the choice is already waiting when the new mode
            // asks for it.
            s.debugPending = true;
            game::mode_set(11);
            break;
        case BootSceneKind::MiniGame:
            s.miniGamePending = true;
            game::mode_set(10);
            break;
        case BootSceneKind::Credits: game::mode_run_ending(); break;
        case BootSceneKind::None: break;
    }
}

bool boot_scene_log_title_command(uint32_t* out) {
    BootScene& s = boot_scene();
    if (!s.titlePending) {
        return false;
    }
    s.titlePending = false;
    // Packs the fixed low byte 2, the case in bits 8-15 and the argument in bits 16-23.
    // "scene:7:3" gives 0x000700 | 0x030000 | 2 = 0x030702. The parse limits both numbers to 255,
    // so the fields cannot overlap.
    const uint32_t command = (s.value << 8) | (s.second << 16) | 2;
    if (out != nullptr) {
        *out = command;
    }
    std::fprintf(stderr, "[boot-scene] frame %llu: title command 0x%06x = func_80065220(%d, %d)\n", frame(), command,
                 static_cast<int>(s.value), static_cast<int>(s.second));
    return true;
}

bool boot_scene_debug_pending() {
    return boot_scene().debugPending;
}

int32_t boot_scene_log_debug_choice() {
    BootScene& s = boot_scene();
    if (!s.debugPending) {
        // Cannot be mistaken for a choice, because parsed rows start at 1.
        return -1;
    }
    s.debugPending = false;
    std::fprintf(stderr, "[boot-scene] frame %llu: debug menu choice %d\n", frame(), static_cast<int>(s.value));
    return static_cast<int32_t>(s.value);
}

int32_t boot_scene_log_minigame(int32_t fallback) {
    BootScene& s = boot_scene();
    // The flag decides, not the value, because 0 is a valid mini-game.
    if (!s.miniGamePending) {
        return fallback;
    }
    s.miniGamePending = false;
    std::fprintf(stderr, "[boot-scene] frame %llu: mini-game %d\n", frame(), static_cast<int>(s.value));
    return static_cast<int32_t>(s.value);
}
