// The WASAPI player where there is no WASAPI: it never opens, so the audio component falls back
// to the null player.
#include "vev/audio/WasapiAudioPlayer.h"

#include "AudioLog.h"

namespace Vev {

struct WasapiAudioPlayer::Platform {};

WasapiAudioPlayer::WasapiAudioPlayer(AudioSettings settings) : AudioPlayer(settings) {}

WasapiAudioPlayer::~WasapiAudioPlayer() = default;

bool WasapiAudioPlayer::DoInit() {
    VEV_AUDIO_LOG(spdlog::level::err, "WasapiAudioPlayer::DoInit failed: WASAPI is not available on this system");
    return false;
}

int32_t WasapiAudioPlayer::Buffered() {
    return GetDesiredBuffered();
}

void WasapiAudioPlayer::DoClose() {}

void WasapiAudioPlayer::DoPlay(const uint8_t*, size_t) {}

}  // namespace Vev
