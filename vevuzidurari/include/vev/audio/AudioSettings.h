#pragma once

#include <cstdint>

namespace Vev {

// The output channel mode. Stereo plays two interleaved channels; "5.1 Matrix" derives six from a
// stereo input (SoundMatrixDecoder); "5.1 Raw" plays six channels that the caller prepared.
enum class AudioChannelsSetting : int32_t { Stereo = 0, Matrix51 = 1, Raw51 = 2 };

// "Stereo", "5.1 Matrix", "5.1 Raw"; "Unknown" for any other value.
const char* AudioChannelsSettingName(AudioChannelsSetting setting);

// What the audio component hands every player it creates.
struct AudioSettings {
    int32_t sample_rate = 44100;  // Hz
    int32_t sample_length = 1024;
    int32_t desired_buffered = 2480;  // frames
    AudioChannelsSetting channel_setting = AudioChannelsSetting::Stereo;
};

}  // namespace Vev
