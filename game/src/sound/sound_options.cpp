// The settings bank's sound options applied: a unit of its own, so that a test's recording fakes
// of the two calls stand in for them.
#include "sound/commentary.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

void Sound_ApplyOptions(int32_t output_option, int32_t commentary) {
    Sound_SetOutputMode(Sound_GetOutputModeForOption(output_option));
    Announcer_SetCommentaryEnabled(commentary);
}
