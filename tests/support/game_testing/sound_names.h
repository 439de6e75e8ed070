// The sound events' and the sound requests' names for the tests. A test that records what was
// played keeps it as SoundEvent or SoundRequest values and compares them with the names
// (std::vector<SoundEvent>{kSoundEventBack}); a failed expectation then prints each value by its
// name and number ("kSoundEventLabRefused (73)", "kSoundRequestStart (0xCF0B)"), and a number
// without a name as such ("SoundEvent 7"). The names come from the lists themselves
// (sound/sound_events.def, sound/sound_requests.def), so a number has one name here as in the game.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "sound/sound_events.h"
#include "sound/sound_requests.h"

// A number's name, or nullptr for a number that has none.
const char* SoundEventName(int32_t event);
const char* SoundRequestName(int32_t request);

// Found by the test framework's printer for these types.
void PrintTo(SoundEvent event, std::ostream* os);
void PrintTo(SoundRequest request, std::ostream* os);
