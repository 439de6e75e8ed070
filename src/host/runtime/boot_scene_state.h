// The parsed boot scene shared by the parse (boot_scene.cpp) and the game's hooks
// (boot_scene_hooks.cpp), which live apart so that a test can replace the hooks alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

enum class BootSceneKind : int { None = 0, State = 1, Scene = 2, Debug = 3, MiniGame = 4, Credits = 5 };

struct BootScene {
    BootSceneKind kind = BootSceneKind::None;
    uint32_t value = 0;
    uint32_t second = 0;
    std::string text;
    // One-shot flags, set and consumed on game threads under the run token.
    bool entered = false;
    bool titlePending = false;
    bool debugPending = false;
    bool miniGamePending = false;
};

// Parsed on the first call.
BootScene& boot_scene();
