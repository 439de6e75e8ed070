/*
 * Holds one process-wide table of optional callbacks and forwards each call to its entry. An unset
 * entry makes a notification do nothing and the take return 0; setting replaces the whole table at
 * once.
 */
#include "sound/sound_hooks.h"

namespace {

SoundHooks g_hooks;

}  // namespace

const SoundHooks& SoundHooks_Get() {
    return g_hooks;
}

void SoundHooks_Set(const SoundHooks& hooks) {
    g_hooks = hooks;
}

void SoundHooks_SubtitleNoteLine(int32_t request) {
    if (g_hooks.subtitle_note_line != nullptr) {
        g_hooks.subtitle_note_line(request);
    }
}

int32_t SoundHooks_ExtraStageTake() {
    return g_hooks.enh_extra_stage_take != nullptr ? g_hooks.enh_extra_stage_take() : 0;
}

void SoundHooks_NotePlay(int32_t id, int32_t variant, const int8_t* placement, float pitch) {
    if (g_hooks.note_play != nullptr) {
        g_hooks.note_play(id, variant, placement, pitch);
    }
}
