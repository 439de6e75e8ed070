// The scene player's entry.
#include "fragments/scene_player/scene_player.h"

#include <cstdio>

#include "fragments/scene_player/briefing.h"

uint32_t ScenePlayer_Run(uint64_t kind_word, uint64_t argument) {
    const int32_t kind = int32_t(kind_word);
    switch (kind) {
        case 0:
        case 1: std::fprintf(stderr, "[scene] kind %d is not built\n", kind); break;
        case 3: Briefing_Run(); break;
        case 4: UnlockNotice_Run(int32_t(argument)); break;
        default: break;
    }
    return 0;
}
