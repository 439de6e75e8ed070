// The names of the sound lists' rows: one case per row, so two rows of one number do not build.
#include "game_testing/sound_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ostream>

const char* SoundEventName(int32_t event) {
    switch (event) {
// Each row of the list becomes a case that answers the row's name as a literal, so the pointer
// stays good for the whole run. Columns after the number are taken by the dots and dropped.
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
    // The longest text is "0x" with eight digits and the closing zero, 11 bytes. Short ids are
    // padded to four digits: 0x2B prints as 0x002B.
    char id[16];
    std::snprintf(id, sizeof id, "0x%04X", unsigned(request));
    if (const char* name = SoundRequestName(request)) {
        *os << name << " (" << id << ")";
    } else {
        *os << "SoundRequest " << id;
    }
}

std::string SoundWord(SoundEvent event) {
    const char* name = SoundEventName(event);
    // Decimal, because NumberWord reads the word back in base ten.
    return name != nullptr ? name : std::to_string(int32_t(event));
}

std::string SoundWord(SoundRequest request) {
    const char* name = SoundRequestName(request);
    // Decimal here too, unlike PrintTo: an unnamed 0xCF0B would give 53003, which SoundFromWord
    // can read.
    return name != nullptr ? name : std::to_string(int32_t(request));
}

namespace {

// A number's word: the whole word in decimal.
bool NumberWord(std::string_view word, int32_t* out) {
    const char* end = word.data() + word.size();
    // from_chars skips no blanks and takes no plus sign. A number too large for int32_t sets
    // error, and "12x" stops at the x, so at is not end.
    auto [at, error] = std::from_chars(word.data(), end, *out);
    return !word.empty() && error == std::errc() && at == end;
}

// The lists' rows by name, to read a recorded line back.
struct NamedSound {
    std::string_view name;
    int32_t number;
};
constexpr NamedSound kEventNames[] = {
#define SOUND_EVENT(name, number, ...) {#name, number},
#include "sound/sound_events.def"
#undef SOUND_EVENT
};
constexpr NamedSound kRequestNames[] = {
#define SOUND_REQUEST(name, id) {#name, id},
#include "sound/sound_requests.def"
#undef SOUND_REQUEST
};

// The number of a name of the list, or of a number's word.
template <size_t N>
bool NumberOfWord(std::string_view word, const NamedSound (&names)[N], int32_t* number) {
    // Names are tried before numbers, and the search is linear from the list's first row.
    for (const NamedSound& n : names) {
        if (n.name == word) {
            *number = n.number;
            return true;
        }
    }
    return NumberWord(word, number);
}

template <typename Sound>
std::string LineOf(std::string_view call, Sound sound, std::initializer_list<int32_t> rest) {
    std::string line(call);
    line += ' ';
    line += SoundWord(sound);
    for (int32_t value : rest) {
        line += ' ';
        line += std::to_string(value);
    }
    return line;
}

// The calls that take a sound, with the count of their other numbers in the line.
struct SoundCall {
    std::string_view name;
    size_t rest;
};
constexpr SoundCall kEventCalls[] = {{"Sound_PlayEventEffect", 0}, {"Sound_PlayPortEventEffect", 0}};
constexpr SoundCall kRequestCalls[] = {{"Sound_Play", 0},          {"Sound_PlayWithOption", 1},
                                       {"Sound_PlayForSide", 1},   {"Sound_PlayVariantAt", 1},
                                       {"Sound_PlayAt", 0},        {"Sound_PlayPitchedAt", 2},
                                       {"Sound_HandleControlId", 0}};

template <size_t N>
void ExpectCall(const SoundCall (&calls)[N], std::string_view call, size_t rest, const char* kind) {
    // A result of calls + N means that no row has this name, so it must not be dereferenced.
    const SoundCall* found =
        std::find_if(calls, calls + N, [&](const SoundCall& c) { return c.name == call; });
    if (found == calls + N) {
        // ADD_FAILURE marks the test as failed but does not stop it, so SoundLineOf still answers
        // a line.
        ADD_FAILURE() << call << " takes no " << kind;
    } else if (found->rest != rest) {
        ADD_FAILURE() << call << "'s line has " << found->rest << " numbers after the " << kind << ", not " << rest;
    }
}

} // namespace

bool SoundFromWord(std::string_view word, SoundEvent* event) {
    // Parsed into a local, because a refused word such as "12x" can leave 12 here; the caller's
    // value is kept when known is false.
    int32_t number = 0;
    const bool known = NumberOfWord(word, kEventNames, &number);
    *event = known ? SoundEvent(number) : *event;
    return known;
}

bool SoundFromWord(std::string_view word, SoundRequest* request) {
    int32_t number = 0;
    const bool known = NumberOfWord(word, kRequestNames, &number);
    *request = known ? SoundRequest(number) : *request;
    return known;
}

std::string SoundLineOf(std::string_view call, SoundEvent event, std::initializer_list<int32_t> rest) {
    ExpectCall(kEventCalls, call, rest.size(), "sound event");
    return LineOf(call, event, rest);
}

std::string SoundLineOf(std::string_view call, SoundRequest request, std::initializer_list<int32_t> rest) {
    ExpectCall(kRequestCalls, call, rest.size(), "sound request");
    return LineOf(call, request, rest);
}
