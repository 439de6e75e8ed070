#include "vev/audio/Audio.h"

namespace Vev {

// SDL reaches the system's sound server (PipeWire, PulseAudio, ALSA); null for no output.
const std::vector<AudioBackend>& PlatformAudioBackends() {
    static const std::vector<AudioBackend> backends = {AudioBackend::Sdl, AudioBackend::Null};
    return backends;
}

}  // namespace Vev
