// The program with one of the 3D scenes in place of the game's main thread (the rest is the real
// kernel on the engine set-up): with NORVANE_SCENE_DEMO=clear the round clear scene of round 0,
// otherwise the move relearn scene without a request (the viewer of species 1). The synthetic image
// has no intro or opening models, so their animations are stood in by a count of the scene's
// steps (each intro model's frame advances four a step, and every animation counts as ended).
#include <cstring>

#include "fragments/move_relearn_scene/relearn_scene.h"
#include "fragments/move_relearn_scene/tests/program/demo_scene_models.h"
#include "fragments/round_clear_scene/round_clear.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "models/scene_graph.h"
#include "host/runtime/rt_env.h"
#include "graphics/screen.h"

namespace {

void RunScene(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    ModelLoader_StartThread();
    DemoScenes::UseStandInAnimations();  // the intro is not what the demo shows
    const char* kind = rt_env_raw("NORVANE_SCENE_DEMO");
    for (;;) {
        if (kind != nullptr && std::strcmp(kind, "clear") == 0) {
            static int16_t round = 0;
            Frag_LoadImage(kLinkRange_fragment64);
            Frag_RunImage(kLinkRange_fragment58, 0, uint64_t(reinterpret_cast<uintptr_t>(&round)));
        } else {
            Frag_LoadImage(kLinkRange_fragment64);
            Frag_RunImage(kLinkRange_fragment57, 0, 0);
        }
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunScene);
    return true;
}();

}  // namespace
