#pragma once

// Plays through a shared-mode WASAPI client on the default render endpoint, reopened when the
// default device changes. The stream opens lazily on the first Buffered or DoPlay, and starts
// once more than 1500 frames are queued. The player does not initialise COM itself.
//
// On Windows only; elsewhere DoInit logs one error line and fails, so the audio component falls
// back to the null player. The stream logic lives in WasapiStream (src/vev/audio/), behind a small
// client interface that the Windows code implements with COM and the tests with a fake.

#include <memory>

#include "vev/audio/AudioPlayer.h"

namespace Vev {

class WasapiAudioPlayer : public AudioPlayer {
  public:
    explicit WasapiAudioPlayer(AudioSettings settings);
    ~WasapiAudioPlayer() override;

    int32_t Buffered() override;

    // The COM side (notification client, interfaces), on Windows.
    struct Platform;

  protected:
    bool DoInit() override;
    void DoClose() override;
    void DoPlay(const uint8_t* buffer, size_t length) override;

  private:
    std::unique_ptr<Platform> mPlatform;
};

}  // namespace Vev
