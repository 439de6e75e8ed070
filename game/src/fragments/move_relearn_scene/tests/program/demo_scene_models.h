// What the scene demos stand in for the intro and opening models' animations, which the synthetic
// image has not: each model's frame advances four a step, and every animation counts as ended.
#pragma once

#include "fragments/move_relearn_scene/scene_models.h"
#include "models/scene_graph.h"

namespace DemoScenes {

inline void UseStandInAnimations() {
    SceneModels().frame = [](const ModelObject* object) {
        auto* o = const_cast<ModelObject*>(object);
        const int32_t frame = o->anim.position >> 16;
        o->anim.position += 4 << 16;
        return frame;
    };
    SceneModels().finished = [](const ModelObject*) { return true; };
}

}  // namespace DemoScenes
