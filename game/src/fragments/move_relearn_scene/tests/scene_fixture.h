// What the scenes' tests share: a synchronous model loader whose animation frame and end the test
// sets, a screen whose fades finish at once, and the recorded calls of the sound fakes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fragments/move_relearn_scene/scene_models.h"
#include "graphics/screen.h"
#include "kernel_testing.h"
#include "models/scene_graph.h"

namespace SceneTesting {

struct SyncLoader {
    int32_t frame = 0;
    bool finished = false;
    bool has_point_100 = false;
    bool has_point_9 = false;
    Vec3f point{};
    std::vector<int32_t> loaded;               // species loaded, in order
    std::vector<std::pair<int32_t, int32_t>> animations;  // started (animation, texture animation)
};
SyncLoader& Loader();

// Installs the loader's hooks and a screen of its own (fades finish at the next Settle).
void Install();
void Uninstall();
// A running fade reaches its end: fading in becomes clear, fading out black.
void Settle();
ScreenContext& Screen();

// The sound fakes' lines since the last Clear that begin with the prefix.
std::vector<std::string> Lines(const std::string& prefix);
void Clear();

}  // namespace SceneTesting
