/*
 * Selects, opens and switches the audio back-end, with the configuration as the lasting record of
 * the choice. On initialisation the channel layout is settled first, then the saved back-end name
 * is turned into a value and passed to the same routine that handles a later switch. That routine
 * saves the name, builds the matching player and falls back to a silent one if the device does not
 * open. Reading or switching the back-end needs an initialised Config and throws without one.
 */
#include "vev/audio/Audio.h"

#include <stdexcept>

#include "AudioLog.h"
#include "vev/audio/NullAudioPlayer.h"
#include "vev/audio/SDLAudioPlayer.h"
#include "vev/audio/WasapiAudioPlayer.h"
#include "vev/config/Config.h"
#include "vev/config/FrameworkSettings.h"

namespace Vev {

namespace {

constexpr const char* kChannelsKey = "CVars.gAudioChannelsSetting";

}  // namespace

std::string AudioBackendName(AudioBackend backend) {
    switch (backend) {
        case AudioBackend::Wasapi:
            return "wasapi";
        case AudioBackend::Sdl:
            return "sdl";
        case AudioBackend::CoreAudio:
            return "coreaudio";
        case AudioBackend::Null:
            return "null";
    }
    return "";
}

Audio::Audio(AudioSettings settings, std::shared_ptr<Config> config)
    : Component("Audio", nullptr), mAudioSettings(settings), mConfig(std::move(config)) {}

// The resets fix the order of release: configuration, back-end list, then the player.
Audio::~Audio() {
    VEV_AUDIO_LOG(spdlog::level::trace, "destruct audio");
    mConfig.reset();
    mAvailableAudioBackends.reset();
    mAudioPlayer.reset();
}

std::shared_ptr<Config> Audio::RequireConfig() const {
    if (mConfig == nullptr) {
        throw std::runtime_error("Audio requires Config dependency");
    }
    if (!mConfig->IsInitialized()) {
        throw std::runtime_error("Audio requires Config to be initialized");
    }
    return mConfig;
}

void Audio::OnInit(const nlohmann::json&) {
    mAvailableAudioBackends = std::make_shared<std::vector<AudioBackend>>(PlatformAudioBackends());
    AudioChannelsSetting channels;
    // 1 selects matrixed 5.1 and 2 raw 5.1; any other value, including the default 3, means
    // stereo.
    switch (RequireConfig()->GetInt(kChannelsKey, 3)) {
        case 1:
            channels = AudioChannelsSetting::Matrix51;
            break;
        case 2:
            channels = AudioChannelsSetting::Raw51;
            break;
        default:
            channels = AudioChannelsSetting::Stereo;
            break;
    }
    // On the first initialisation no player exists yet, so this only updates the settings that
    // MakePlayer then hands to the new player.
    SetAudioChannels(channels);
    SetCurrentAudioBackend(GetSavedAudioBackend());
}

// An unchanged setting returns early and leaves the player alone. The new value is not written to
// the configuration here.
void Audio::SetAudioChannels(AudioChannelsSetting setting) {
    if (setting == mAudioSettings.channel_setting) {
        return;
    }
    mAudioSettings.channel_setting = setting;
    if (mAudioPlayer != nullptr) {
        mAudioPlayer->SetAudioChannels(setting);
    }
}

std::shared_ptr<AudioPlayer> Audio::MakePlayer(AudioBackend backend) const {
    switch (backend) {
        case AudioBackend::Sdl:
            return std::make_shared<SDLAudioPlayer>(mAudioSettings);
        case AudioBackend::Wasapi:
            return std::make_shared<WasapiAudioPlayer>(mAudioSettings);
        // CoreAudio has no player of its own here and gets the silent one, as Null does.
        default:
            return std::make_shared<NullAudioPlayer>(mAudioSettings);
    }
}

void Audio::SetCurrentAudioBackend(AudioBackend backend) {
    auto config = RequireConfig();
    mAudioBackend = backend;
    // The name is saved before the device is tried. If "wasapi" fails to open, mAudioBackend
    // becomes Null while the configuration still says "wasapi".
    WriteSetting(*config, FrameworkSetting::kAudioBackend, AudioBackendName(backend));
    config->Save();
    mAudioPlayer = MakePlayer(backend);
    if (!mAudioPlayer->Init()) {
        // This run goes on silent; the configuration keeps the choice, so a device that is missing
        // at one start is tried again at the next.
        VEV_AUDIO_LOG(spdlog::level::warn, "Audio back-end \"{}\" did not open; playing nothing this run",
                      AudioBackendName(backend));
        mAudioBackend = AudioBackend::Null;
        mAudioPlayer = MakePlayer(AudioBackend::Null);
        mAudioPlayer->Init();
    }
}

AudioBackend Audio::GetSavedAudioBackend() {
    auto config = RequireConfig();
    const std::string saved = ReadSetting(*config, FrameworkSetting::kAudioBackend);
    if (saved == "sdl") {
        return AudioBackend::Sdl;
    }
    if (saved == "null") {
        return AudioBackend::Null;
    }
    if (saved == "wasapi") {
        return AudioBackend::Wasapi;
    }
    if (saved == "coreaudio") {
        return AudioBackend::CoreAudio;
    }
    // "pulse" has no enum value, so it is rewritten as "sdl" and saved.
    if (saved == "pulse") {
        WriteSetting(*config, FrameworkSetting::kAudioBackend, "sdl");
        config->Save();
        return AudioBackend::Sdl;
    }
    VEV_AUDIO_LOG(spdlog::level::trace,
                  "Could not find AudioBackend matching value from config file ({}). Returning default AudioBackend.",
                  saved);
    // An unknown name yields the platform's first back-end, so that list must not be empty. During
    // initialisation SetCurrentAudioBackend then saves this default over the unknown name.
    return PlatformAudioBackends().front();
}

}  // namespace Vev
