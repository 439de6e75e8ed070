/*
 * Plays 16-bit little-endian PCM through an SDL stream on the default playback device. DoInit
 * opens the stream and DoClose destroys it; while mStream is null, Buffered reports 0 and DoPlay
 * drops its buffer.
 */
#include "vev/audio/SDLAudioPlayer.h"

#include <SDL3/SDL.h>

#include "AudioLog.h"

namespace Vev {

SDLAudioPlayer::~SDLAudioPlayer() {
    VEV_AUDIO_LOG(spdlog::level::trace, "destruct SDL audio player");
    DoClose();
    // SDL counts subsystem starts, so each successful one in DoInit is paired with a quit here;
    // DoClose leaves the count alone.
    for (; mSubsystemStarts > 0; mSubsystemStarts--) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SDLAudioPlayer::DoInit() {
    DoClose();  // a second start-up replaces the stream
    if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
        VEV_AUDIO_LOG(spdlog::level::err, "SDL init error: {}", SDL_GetError());
        return false;
    }
    mSubsystemStarts++;
    mChannels = GetNumOutputChannels();
    SDL_AudioSpec spec{};
    spec.format = SDL_AUDIO_S16LE;
    spec.channels = mChannels;
    spec.freq = GetSampleRate();
    mStream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
    if (mStream == nullptr) {
        VEV_AUDIO_LOG(spdlog::level::err, "SDL_OpenAudioDeviceStream error: {}", SDL_GetError());
        return false;
    }
    VEV_AUDIO_LOG(spdlog::level::info, "SDL Audio initialized: {} channels, {} Hz", mChannels, GetSampleRate());
    // SDL opens a device stream paused, so without this call the queue would never drain.
    SDL_ResumeAudioStreamDevice(mStream);
    return true;
}

int32_t SDLAudioPlayer::Buffered() {
    if (mStream == nullptr) {
        return 0;
    }
    const int queued = SDL_GetAudioStreamQueued(mStream);
    // From bytes to frames: 5760 queued bytes are 1440 stereo frames or 480 six-channel ones. An
    // SDL error, -1, counts as 0.
    return queued <= 0 ? 0 : queued / (mChannels * 2);
}

void SDLAudioPlayer::DoPlay(const uint8_t* buffer, size_t length) {
    if (mStream == nullptr || Buffered() > kMaxQueuedFrames) {
        return;
    }
    SDL_PutAudioStreamData(mStream, buffer, static_cast<int>(length));
}

void SDLAudioPlayer::DoClose() {
    if (mStream == nullptr) {
        return;
    }
    SDL_PauseAudioStreamDevice(mStream);
    SDL_ClearAudioStream(mStream);
    SDL_DestroyAudioStream(mStream);
    mStream = nullptr;
}

}  // namespace Vev
