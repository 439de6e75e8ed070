#pragma once

// The abstract audio output: it holds the output settings and the channel mode and turns a buffer
// of interleaved signed 16-bit samples into what its back-end plays. A back-end provides four
// operations: Buffered (frames waiting to be played), DoInit (open), DoClose and DoPlay (queue
// one buffer). In "5.1 Matrix" mode Play passes the stereo input through the surround decoder
// first; in the other modes the buffer goes to the back-end as it is (two channels for Stereo,
// six for "5.1 Raw").
//
//     auto player = std::make_shared<Vev::SDLAudioPlayer>(settings);
//     if (!player->Init()) { ... }          // the caller decides what to do with a failure
//     player->Play(samples, bytes);

#include <cstddef>
#include <cstdint>
#include <memory>

#include "vev/audio/AudioSettings.h"

namespace Vev {

struct SoundMatrixDecoder;

class AudioPlayer {
  public:
    explicit AudioPlayer(AudioSettings settings);
    virtual ~AudioPlayer();

    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Builds the decoder in "5.1 Matrix" mode (none at a rate of 0 or less), then opens the
    // back-end; returns and keeps the back-end's answer.
    bool Init();
    // Same mode: true at once. Otherwise closes the back-end, switches, keeps or builds the
    // decoder for "5.1 Matrix" (drops it otherwise) and returns the back-end's reopening.
    bool SetAudioChannels(AudioChannelsSetting setting);
    // length in bytes. In "5.1 Matrix" mode without a decoder the buffer is dropped (logged).
    void Play(const uint8_t* buffer, size_t length);

    // Frames queued and not yet played.
    virtual int32_t Buffered() = 0;

    int32_t GetNumOutputChannels() const;
    bool IsInitialized() const { return mInitialized; }
    int32_t GetSampleRate() const { return mAudioSettings.sample_rate; }
    int32_t GetSampleLength() const { return mAudioSettings.sample_length; }
    int32_t GetDesiredBuffered() const { return mAudioSettings.desired_buffered; }
    AudioChannelsSetting GetAudioChannels() const { return mAudioSettings.channel_setting; }
    // Plain stores: they do not reopen the output.
    void SetSampleRate(int32_t rate) { mAudioSettings.sample_rate = rate; }
    void SetSampleLength(int32_t length) { mAudioSettings.sample_length = length; }
    void SetDesiredBuffered(int32_t frames) { mAudioSettings.desired_buffered = frames; }

    // The decoder of "5.1 Matrix" mode, null otherwise (tests and diagnostics).
    const SoundMatrixDecoder* GetSoundMatrixDecoder() const { return mSoundMatrixDecoder.get(); }

  protected:
    virtual bool DoInit() = 0;
    virtual void DoClose() = 0;
    virtual void DoPlay(const uint8_t* buffer, size_t length) = 0;

  private:
    void BuildDecoder();

    std::unique_ptr<SoundMatrixDecoder> mSoundMatrixDecoder;
    AudioSettings mAudioSettings;
    bool mInitialized = false;
};

}  // namespace Vev
