#pragma once

#include "vev/audio/AudioPlayer.h"

namespace Vev {

// Discards everything. Buffered answers the desired amount, so a producer that keeps the queue at
// that level goes on producing at its own pace.
class NullAudioPlayer : public AudioPlayer {
  public:
    using AudioPlayer::AudioPlayer;
    ~NullAudioPlayer() override;

    int32_t Buffered() override;

  protected:
    bool DoInit() override;
    void DoClose() override;
    void DoPlay(const uint8_t* buffer, size_t length) override;
};

}  // namespace Vev
