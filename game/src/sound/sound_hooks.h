// What the sound driver tells the additions: an announcer line begun (the subtitles) and the
// extra stage's commentary (the castle's extra trainers); and whoever watches the sound requests
// (the mini-game tests' recorder): every sound played with its variant, placement and pitch.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct SoundHooks {
    void (*subtitle_note_line)(int32_t request) = nullptr;
    int32_t (*enh_extra_stage_take)() = nullptr;
    void (*note_play)(int32_t id, int32_t variant, const int8_t* placement, float pitch) = nullptr;
};
const SoundHooks& SoundHooks_Get();
void SoundHooks_Set(const SoundHooks& hooks);

void SoundHooks_SubtitleNoteLine(int32_t request);
int32_t SoundHooks_ExtraStageTake();
void SoundHooks_NotePlay(int32_t id, int32_t variant, const int8_t* placement, float pitch);
