#pragma once

// The framework's audio service: a component named "Audio" that chooses an output back-end from
// the configuration ("Window.AudioBackend"), creates the matching player and keeps the channel
// mode ("CVars.gAudioChannelsSetting": 1 "5.1 Matrix", 2 "5.1 Raw", anything else Stereo). Once
// initialised it always has a player: a back-end that cannot open is replaced by the null player
// for this run, and the configuration keeps the user's choice for the next.
//
// Every operation that touches the configuration throws std::runtime_error when there is none
// ("Audio requires Config dependency") or it is not initialised ("Audio requires Config to be
// initialized"). Main thread.

#include <memory>
#include <string>
#include <vector>

#include "vev/audio/AudioPlayer.h"
#include "vev/audio/AudioSettings.h"
#include "vev/core/Component.h"

namespace Vev {

class Config;

enum class AudioBackend : int32_t { Wasapi = 0, Sdl = 1, CoreAudio = 2, Null = 3 };

// "wasapi", "sdl", "coreaudio", "null"; empty for any other value.
std::string AudioBackendName(AudioBackend backend);

// The back-ends this platform offers, in order of preference: the first is the default.
const std::vector<AudioBackend>& PlatformAudioBackends();

class Audio : public Component {
  public:
    Audio(AudioSettings settings, std::shared_ptr<Config> config);
    ~Audio() override;

    std::shared_ptr<AudioPlayer> GetAudioPlayer() const { return mAudioPlayer; }
    std::shared_ptr<std::vector<AudioBackend>> GetAvailableAudioBackends() const { return mAvailableAudioBackends; }
    AudioBackend GetCurrentAudioBackend() const { return mAudioBackend; }
    AudioChannelsSetting GetAudioChannels() const { return mAudioSettings.channel_setting; }

    // A different mode is stored and handed to the player.
    void SetAudioChannels(AudioChannelsSetting setting);
    // Stores the back-end and its name in the configuration (saved), creates its player and opens
    // it; one that fails to open gives the null player for this run.
    void SetCurrentAudioBackend(AudioBackend backend);
    // The configured back-end: "sdl", "null", "wasapi", "coreaudio"; "pulse" is rewritten to
    // "sdl" (saved); anything else gives the platform's default.
    AudioBackend GetSavedAudioBackend();

  protected:
    void OnInit(const nlohmann::json& args) override;

  private:
    std::shared_ptr<Config> RequireConfig() const;
    std::shared_ptr<AudioPlayer> MakePlayer(AudioBackend backend) const;

    std::shared_ptr<AudioPlayer> mAudioPlayer;
    AudioBackend mAudioBackend = AudioBackend::Null;
    AudioSettings mAudioSettings;
    std::shared_ptr<std::vector<AudioBackend>> mAvailableAudioBackends;
    std::shared_ptr<Config> mConfig;
};

}  // namespace Vev
