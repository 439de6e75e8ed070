// The sound events' and the sound requests' names for the tests. A test that records what was
// played keeps it as SoundEvent or SoundRequest values and compares them with the names
// (std::vector<SoundEvent>{kSoundEventBack}); a failed expectation then prints each value by its
// name and number ("kSoundEventLabRefused (73)", "kSoundRequestStart (0xCF0B)"), and a number
// without a name as such ("SoundEvent 7"). The names come from the lists themselves
// (sound/sound_events.def, sound/sound_requests.def), so a number has one name here as in the game.
//
// The sound fakes (sound_fakes.cpp) record a sound call as a line that names its sound the same way
// ("Sound_PlayVariantAt kSoundRequestFlapRunBump 1"), and SoundLine builds that line from the name,
// so an expectation on the recorder's lines names the sound it looks for, and a line the game
// recorded instead names the sound it played.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>

#include "sound/sound_events.h"
#include "sound/sound_requests.h"

// A number's name, or nullptr for a number that has none.
const char* SoundEventName(int32_t event);
const char* SoundRequestName(int32_t request);

// Found by the test framework's printer for these types.
void PrintTo(SoundEvent event, std::ostream* os);
void PrintTo(SoundRequest request, std::ostream* os);

// A sound's word in a recorded line: its name, or its number (in decimal) where it has none.
std::string SoundWord(SoundEvent event);
std::string SoundWord(SoundRequest request);
// The sound a recorded line's word stands for, a name or a number; false for a word that is neither.
bool SoundFromWord(std::string_view word, SoundEvent* event);
bool SoundFromWord(std::string_view word, SoundRequest* request);

// The line the sound fakes record for a call of a sound: the call's name, the sound's word and
// the call's other arguments as numbers, e.g. SoundLine("Sound_PlayVariantAt",
// kSoundRequestFlapRunBump, 1) is "Sound_PlayVariantAt kSoundRequestFlapRunBump 1". Requests go
// with the request calls (Sound_Play, Sound_PlayAt, ..., Sound_HandleControlId), events with
// Sound_PlayEventEffect and Sound_PlayPortEventEffect. Another call's name, or a count of numbers
// after the sound that is not the call's, fails the test, so an expectation cannot look for a
// line that is never recorded.
std::string SoundLineOf(std::string_view call, SoundEvent event, std::initializer_list<int32_t> rest);
std::string SoundLineOf(std::string_view call, SoundRequest request, std::initializer_list<int32_t> rest);
template <typename... Rest>
std::string SoundLine(std::string_view call, SoundEvent event, Rest... rest) {
    return SoundLineOf(call, event, {int32_t(rest)...});
}
template <typename... Rest>
std::string SoundLine(std::string_view call, SoundRequest request, Rest... rest) {
    return SoundLineOf(call, request, {int32_t(rest)...});
}
