/*
 * Accepts sound and discards it; Buffered reports exactly the desired level, so the queue looks
 * neither short nor overfull.
 */
#include "vev/audio/NullAudioPlayer.h"

#include "AudioLog.h"

namespace Vev {

NullAudioPlayer::~NullAudioPlayer() {
    VEV_AUDIO_LOG(spdlog::level::trace, "destruct Null audio player");
}

int32_t NullAudioPlayer::Buffered() {
    return GetDesiredBuffered();
}

bool NullAudioPlayer::DoInit() {
    return true;
}

void NullAudioPlayer::DoClose() {}

void NullAudioPlayer::DoPlay(const uint8_t*, size_t) {}

}  // namespace Vev
