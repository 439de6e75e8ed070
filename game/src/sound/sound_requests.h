// The effect player's sound requests by name: a SoundRequest name (kSoundRequestStart, ...) for each
// row of sound/sound_requests.def, where each id's line says what it plays and where. The request
// calls (Sound_Play, Sound_PlayAt, ... in sound/game_sound.h) take only these names.
#pragma once

#include <cstdint>

enum SoundRequest : int32_t {
#define SOUND_REQUEST(name, id) name = id,
#include "sound/sound_requests.def"
#undef SOUND_REQUEST
};
