// The scene player's entry.
#include "fragments/scene_player/scene_player.h"

#include <cstdio>

#include "fragments/scene_player/briefing.h"
#include "fragments/scene_player/credits.h"
#include "kernel/sched.h"

uint32_t ScenePlayer_Run(uint64_t kind_word, uint64_t argument) {
    const int32_t kind = int32_t(kind_word);
    switch (kind) {
        case 0:
        case 1:
            // As for a screen the build does not have, a frame passes before the return, so that a
            // mode made of such screens waits on the retrace instead of spinning.
            std::fprintf(stderr, "[scene] kind %d is not built\n", kind);
            GfxTask_WaitFrames(1);
            break;
        case 2: Credits_Run(); break;
        case 3: Briefing_Run(); break;
        case 4: UnlockNotice_Run(int32_t(argument)); break;
        default: break;
    }
    return 0;
}
