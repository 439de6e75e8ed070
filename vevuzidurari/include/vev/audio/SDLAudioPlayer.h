#pragma once

#include "vev/audio/AudioPlayer.h"

struct SDL_AudioStream;

namespace Vev {

// Plays through an SDL audio stream on the default playback device (signed 16-bit little-endian,
// the mode's channel count, the settings' rate). A buffer that arrives while more than 5999
// frames wait is dropped. SDL locks the stream itself, so any one thread may play.
class SDLAudioPlayer : public AudioPlayer {
  public:
    using AudioPlayer::AudioPlayer;
    // Closes the stream and shuts SDL's audio subsystem down once for every start-up that
    // succeeded here, so other users of SDL audio keep theirs.
    ~SDLAudioPlayer() override;

    int32_t Buffered() override;

    // The open stream, null when closed (tests pause its device to count queued frames).
    SDL_AudioStream* GetStream() const { return mStream; }

    static constexpr int32_t kMaxQueuedFrames = 5999;

  protected:
    bool DoInit() override;
    void DoClose() override;
    void DoPlay(const uint8_t* buffer, size_t length) override;

  private:
    SDL_AudioStream* mStream = nullptr;
    int32_t mChannels = 2;
    int mSubsystemStarts = 0;
};

}  // namespace Vev
