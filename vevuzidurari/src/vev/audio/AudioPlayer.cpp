/*
 * Holds what the back-ends have in common: the settings, the channel mode and the step from stereo
 * to six channels. Play sends buffers straight to the derived class's DoPlay, or in Matrix51 mode
 * through the decoder first. That decoder is made by Init or SetAudioChannels, so one of them has
 * to run before matrix playback.
 */
#include "vev/audio/AudioPlayer.h"

#include "AudioLog.h"
#include "vev/audio/SoundMatrixDecoder.h"

namespace Vev {

const char* AudioChannelsSettingName(AudioChannelsSetting setting) {
    switch (setting) {
        case AudioChannelsSetting::Stereo:
            return "Stereo";
        case AudioChannelsSetting::Matrix51:
            return "5.1 Matrix";
        case AudioChannelsSetting::Raw51:
            return "5.1 Raw";
    }
    // Reached for a value outside the named settings, such as one cast from an integer.
    return "Unknown";
}

AudioPlayer::AudioPlayer(AudioSettings settings) : mAudioSettings(settings) {}

AudioPlayer::~AudioPlayer() {
    VEV_AUDIO_LOG(spdlog::level::trace, "destruct audio player");
}

void AudioPlayer::BuildDecoder() {
    // A rate of 0 or less has no 10 ms delay and no filters: no decoder, and Play drops the buffers.
    if (mAudioSettings.sample_rate <= 0) {
        VEV_AUDIO_LOG(spdlog::level::err, "AudioPlayer: cannot build the sound matrix decoder at {} Hz",
                      mAudioSettings.sample_rate);
        // An earlier decoder goes too, so that Play finds null and logs an error.
        mSoundMatrixDecoder.reset();
        return;
    }
    auto decoder = std::make_unique<SoundMatrixDecoder>();
    AudioPlayerBuildSoundMatrix(*decoder, mAudioSettings.sample_rate);
    mSoundMatrixDecoder = std::move(decoder);
}

bool AudioPlayer::Init() {
    if (mAudioSettings.channel_setting == AudioChannelsSetting::Matrix51) {
        VEV_AUDIO_LOG(spdlog::level::info, "Initializing sound matrix decoder for surround");
        BuildDecoder();
    }
    mInitialized = DoInit();
    return mInitialized;
}

bool AudioPlayer::SetAudioChannels(AudioChannelsSetting setting) {
    if (setting == mAudioSettings.channel_setting) {
        return true;
    }
    VEV_AUDIO_LOG(spdlog::level::info, "Changing audio channels from {} to {}",
                  AudioChannelsSettingName(mAudioSettings.channel_setting), AudioChannelsSettingName(setting));
    // Closed before the setting changes, because GetNumOutputChannels follows the setting: the
    // stream opened next takes the new channel count.
    DoClose();
    mAudioSettings.channel_setting = setting;
    if (setting == AudioChannelsSetting::Matrix51) {
        if (mSoundMatrixDecoder == nullptr) {
            BuildDecoder();
        }
    } else {
        mSoundMatrixDecoder.reset();
    }
    return DoInit();
}

// Raw51 passes through unconverted, so the caller must supply six-channel data. In matrix mode
// 1024 stereo frames, 4096 bytes, reach DoPlay as 12288 bytes.
void AudioPlayer::Play(const uint8_t* buffer, size_t length) {
    if (mAudioSettings.channel_setting != AudioChannelsSetting::Matrix51) {
        DoPlay(buffer, length);
        return;
    }
    if (mSoundMatrixDecoder == nullptr) {
        VEV_AUDIO_LOG(spdlog::level::err,
                      "AudioPlayer: Matrix 5.1 mode enabled but SoundMatrixDecoder is not initialized");
        return;
    }
    const auto [mixed, mixedLength] = AudioPlayerMixMatrix(*mSoundMatrixDecoder, buffer, length);
    DoPlay(mixed, mixedLength);
}

int32_t AudioPlayer::GetNumOutputChannels() const {
    switch (mAudioSettings.channel_setting) {
        case AudioChannelsSetting::Matrix51:
        case AudioChannelsSetting::Raw51:
            return 6;
        default:
            return 2;
    }
}

}  // namespace Vev
