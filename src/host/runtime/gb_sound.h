// The Game Boy sound's output rate, which follows the console's audio rate (the audio interface
// hands it every rate it sets). The output itself belongs to the Game Boy side of the Transfer Pak
// above this library: while it exists it fills the hooks, and a new rate reaches it at once when
// its sound is on (nothing in this build fills them yet).
#pragma once

#include <cstdint>

struct GbSoundOutput {
    bool (*sound_on)() = nullptr;          // whether the Game Boy sound plays
    void (*apply_rate)(int32_t rate) = nullptr;
};
// Installs (or, with empty hooks, removes) the output.
void gb_sound_set_output(const GbSoundOutput& output);

// Under the Game Boy sound's lock: with PORT_GB_WAV set one "[gbsound] rate %d" line; a positive
// frequency becomes the output rate and is applied to the output when it exists and its sound is
// on. Any other frequency changes nothing.
void gb_sound_set_rate(unsigned frequency);
// The output rate set last, 0 before any.
int32_t gb_sound_rate();
