// The game's sound events by name: a SoundEvent name (kSoundEventBack, ...) for each row of
// sound/sound_events.def, where each event's line says where the game plays it and what it plays.
// Sound_PlayEventEffect (sound/game_sound.h) takes the number a name stands for; the screens' records
// and tables keep events as numbers too.
#pragma once

#include <cstdint>

enum SoundEvent : int32_t {
#define SOUND_EVENT(name, number, ...) name = number,
#include "sound/sound_events.def"
#undef SOUND_EVENT
};
