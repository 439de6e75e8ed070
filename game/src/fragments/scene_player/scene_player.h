// The scene player (fragment67): its entry runs one scene by kind (3 the rules briefing, 4 the
// unlock notice); the opening and hub scenes (kinds 0 and 1) are not built and return at once with
// one "[scene]" line.
#pragma once

#include <cstdint>

// kind, argument → 0 (the callers use no result).
uint32_t ScenePlayer_Run(uint64_t kind, uint64_t argument);
// The unlock notice of index 0-2 on its own screen; an index above 2 shows and writes nothing.
uint32_t UnlockNotice_Run(int32_t index);
