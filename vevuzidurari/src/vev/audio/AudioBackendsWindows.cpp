#include "vev/audio/Audio.h"

namespace Vev {

// WASAPI first: the system's own mixer, reopened when the default device changes; SDL as the
// portable alternative; null for no output.
const std::vector<AudioBackend>& PlatformAudioBackends() {
    static const std::vector<AudioBackend> backends = {AudioBackend::Wasapi, AudioBackend::Sdl, AudioBackend::Null};
    return backends;
}

}  // namespace Vev
