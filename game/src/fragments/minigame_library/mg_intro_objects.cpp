// The page objects' animation step (see mg_intro_objects.h).
#include "fragments/minigame_library/mg_intro_objects.h"

#include "game_link.h"
#include "models/animation.h"
#include "models/scene_graph.h"

// Walks the objects once with a single tick read up front. The tick is stored in an animation only
// after its advance call, which therefore still sees the previous one; a paused texture animation
// keeps its old frame and tick.
void MgIntro_StepObjectAnimations(ModelObject* objects, int32_t count) {
    const int32_t tick = int32_t(gGameFrameNumber);
    for (int32_t i = 0; i < count; i++) {
        ModelObject& o = objects[i];
        if (o.node.first_child == nullptr) {
            continue;
        }
        if (o.anim.header != nullptr) {
            o.anim.position = Anim_Advance(&o.anim, tick);
            o.anim.tick = int16_t(tick);
        }
        if (o.tex_anim.header != nullptr && (o.tex_anim.pause & 1) == 0) {
            o.tex_anim.frame = int16_t(TexAnim_Advance(&o.tex_anim, tick));
            o.tex_anim.tick = int16_t(tick);
        }
    }
}
