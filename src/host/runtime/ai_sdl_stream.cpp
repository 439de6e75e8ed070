/*
 * Adapts one SDL3 audio stream to the AiStream calls, with data pushed in rather than fetched by a
 * callback. Open() must succeed before the queue, gain and data calls have a stream to work on;
 * stream_ is null whenever none is open.
 */
#include <SDL3/SDL.h>

#include "host/runtime/ai.h"

namespace {

class SdlAiStream final : public AiStream {
public:
    ~SdlAiStream() override { Destroy(); }
    bool InitSubsystem(std::string& error) override {
        // Starts audio only if it is not running yet, so repeated calls add no further SDL
        // reference.
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO)) {
            return true;
        }
        error = SDL_GetError();
        return false;
    }
    bool Open(int rate, std::string& error) override {
        // Frees the earlier stream first; the assignment below would otherwise lose its pointer.
        Destroy();
        SDL_AudioSpec spec{SDL_AUDIO_S16LE, 2, rate};
        stream_ = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
        if (stream_ == nullptr) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }
    // Also closes the device that SDL opened with the stream; the null makes a second call
    // harmless.
    void Destroy() override {
        if (stream_ != nullptr) {
            SDL_DestroyAudioStream(stream_);
            stream_ = nullptr;
        }
    }
    // SDL gives -1 on failure, which play() must not take for an empty queue.
    int Queued() override { return SDL_GetAudioStreamQueued(stream_); }
    int Available() override { return SDL_GetAudioStreamAvailable(stream_); }
    void PauseDevice() override { SDL_PauseAudioStreamDevice(stream_); }
    void ResumeDevice() override { SDL_ResumeAudioStreamDevice(stream_); }
    void Clear() override { SDL_ClearAudioStream(stream_); }
    void SetFrequencyRatio(float ratio) override { SDL_SetAudioStreamFrequencyRatio(stream_, ratio); }
    void SetGain(float gain) override { SDL_SetAudioStreamGain(stream_, gain); }
    void Put(const void* data, int length) override { SDL_PutAudioStreamData(stream_, data, length); }
    uint64_t NowNs() override { return SDL_GetTicksNS(); }
    uint64_t NowMs() override { return SDL_GetTicks(); }

private:
    SDL_AudioStream* stream_ = nullptr;
};

}  // namespace

std::unique_ptr<AiStream> ai_sdl_stream() {
    return std::make_unique<SdlAiStream>();
}
