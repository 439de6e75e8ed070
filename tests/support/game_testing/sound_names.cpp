// The names of the sound lists' rows: one case per row, so two rows of one number do not build.
#include "game_testing/sound_names.h"

#include <cstdio>
#include <ostream>

const char* SoundEventName(int32_t event) {
    switch (event) {
#define SOUND_EVENT(name, number, ...) \
    case number: return #name;
#include "sound/sound_events.def"
#undef SOUND_EVENT
        default: return nullptr;
    }
}

const char* SoundRequestName(int32_t request) {
    switch (request) {
#define SOUND_REQUEST(name, id) \
    case id: return #name;
#include "sound/sound_requests.def"
#undef SOUND_REQUEST
        default: return nullptr;
    }
}

void PrintTo(SoundEvent event, std::ostream* os) {
    if (const char* name = SoundEventName(event)) {
        *os << name << " (" << int32_t(event) << ")";
    } else {
        *os << "SoundEvent " << int32_t(event);
    }
}

// Requests by their id in hex, as the lists write them: kSoundRequestStart (0xCF0B).
void PrintTo(SoundRequest request, std::ostream* os) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%04X", unsigned(request));
    if (const char* name = SoundRequestName(request)) {
        *os << name << " (" << id << ")";
    } else {
        *os << "SoundRequest " << id;
    }
}
