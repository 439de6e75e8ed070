// The audio component: back-end choice from the configuration, the fallback to the null player,
// the channel mode, and the configuration requirement.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <fstream>
#include <sstream>

#include "AudioTestSupport.h"
#include "testing/LogCapture.h"
#include "vev/audio/Audio.h"
#include "vev/audio/NullAudioPlayer.h"
#include "vev/audio/SDLAudioPlayer.h"
#include "vev/config/Config.h"

using Vev::AudioBackend;
using Vev::AudioChannelsSetting;

namespace {

// Each test has its own folder and settings file. Start may be called several times in one test;
// it then overwrites the file and replaces the configuration.
class AudioComponent : public ::testing::Test {
  protected:
    // SDL's dummy driver opens streams without sound hardware, and the override priority puts it
    // above an environment setting.
    void SetUp() override { SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE); }
    void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIO_DRIVER); }

    // A configuration file holding this JSON, and an initialised component on it.
    std::shared_ptr<Vev::Audio> Start(const std::string& json) {
        path_ = (dir_.Path() / "settings.json").string();
        // The temporary stream closes at the end of this statement, so the JSON is on disk before
        // Config is given the path.
        std::ofstream(path_) << json;
        config_ = std::make_shared<Vev::Config>(path_);
        auto audio = std::make_shared<Vev::Audio>(Vev::AudioSettings{}, config_);
        audio->Init(nlohmann::json::object());
        return audio;
    }
    // "Window.AudioBackend" as the file on disk has it.
    std::string SavedBackend() {
        // Reads the file itself instead of asking config_, so the tests see what was really saved.
        // The document is const, so "Window" must exist in it; the placeholder covers a missing
        // "AudioBackend" only.
        std::ifstream in(path_);
        const auto doc = nlohmann::json::parse(in);
        return doc["Window"].value("AudioBackend", std::string("<absent>"));
    }

    AudioTest::TempDir dir_;
    std::string path_;
    std::shared_ptr<Vev::Config> config_;
};

TEST_F(AudioComponent, AbsentBackendGivesTheDefault) {
    // Installed before Start, because the message is logged while the component starts up.
    Testing::LogCapture log;
    auto audio = Start("{}");
    EXPECT_TRUE(log.Has("[trace] Could not find AudioBackend matching value from config file (). Returning "
                        "default AudioBackend."));
    EXPECT_EQ(audio->GetCurrentAudioBackend(), AudioBackend::Sdl);
    EXPECT_NE(std::dynamic_pointer_cast<Vev::SDLAudioPlayer>(audio->GetAudioPlayer()), nullptr);
    // The default is also written back, although the file began as an empty object.
    EXPECT_EQ(SavedBackend(), "sdl");
    // This is the list for systems other than Windows, without WASAPI.
    EXPECT_EQ(*audio->GetAvailableAudioBackends(), (std::vector<AudioBackend>{AudioBackend::Sdl, AudioBackend::Null}));
}

TEST_F(AudioComponent, SavedNames) {
    // The name in the file, the back-end reported, whether the player is the SDL one, and the name
    // in the file afterwards. "pulse" shows the rewriting: it selects SDL and is saved as "sdl".
    struct Case {
        const char* saved;
        AudioBackend backend;
        bool sdlPlayer;
        const char* savedAfter;
    };
    const Case cases[] = {
        {"sdl", AudioBackend::Sdl, true, "sdl"},
        {"pulse", AudioBackend::Sdl, true, "sdl"},
        {"null", AudioBackend::Null, false, "null"},
        {"coreaudio", AudioBackend::CoreAudio, false, "coreaudio"},  // kept, no such player here
        {"SDL", AudioBackend::Sdl, true, "sdl"},                     // compared exactly: the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        auto audio = Start(std::string(R"({"Window": {"AudioBackend": ")") + c.saved + "\"}}");
        EXPECT_EQ(audio->GetCurrentAudioBackend(), c.backend);
        const bool sdl = std::dynamic_pointer_cast<Vev::SDLAudioPlayer>(audio->GetAudioPlayer()) != nullptr;
        EXPECT_EQ(sdl, c.sdlPlayer);
        // For "coreaudio" the null player runs while the reported back-end stays CoreAudio, unlike
        // a back-end that fails to open, which is reported as Null.
        if (!c.sdlPlayer) {
            EXPECT_NE(std::dynamic_pointer_cast<Vev::NullAudioPlayer>(audio->GetAudioPlayer()), nullptr);
        }
        EXPECT_EQ(SavedBackend(), c.savedAfter);
    }
}

// A back-end that cannot open plays nothing this run, but the choice stays for the next start.
TEST_F(AudioComponent, FailingBackendGivesTheNullPlayerAndKeepsTheName) {
    for (const char* saved : {"wasapi", "sdl"}) {
        SCOPED_TRACE(saved);
        // The two names fail in different ways: the WASAPI player built here refuses in DoInit,
        // while SDL is given a driver name that does not exist. The hint is set anew in each pass,
        // so the bad name affects "sdl" alone.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, std::string(saved) == "sdl" ? "no-such-driver" : "dummy",
                                SDL_HINT_OVERRIDE);
        auto audio = Start(std::string(R"({"Window": {"AudioBackend": ")") + saved + "\"}}");
        EXPECT_NE(std::dynamic_pointer_cast<Vev::NullAudioPlayer>(audio->GetAudioPlayer()), nullptr);
        EXPECT_EQ(audio->GetCurrentAudioBackend(), AudioBackend::Null);
        // The null player's DoInit returns true, so the fallback counts as initialised.
        EXPECT_TRUE(audio->GetAudioPlayer()->IsInitialized());
        EXPECT_EQ(SavedBackend(), saved);
    }
}

TEST_F(AudioComponent, ChannelSetting) {
    // 1 and 2 select the six-channel modes. A missing value, the out-of-range 3 and the string "2"
    // all give stereo, so a number in text form is not converted.
    const std::pair<const char*, AudioChannelsSetting> cases[] = {
        {"{}", AudioChannelsSetting::Stereo},
        {R"({"CVars": {"gAudioChannelsSetting": 3}})", AudioChannelsSetting::Stereo},
        {R"({"CVars": {"gAudioChannelsSetting": 1}})", AudioChannelsSetting::Matrix51},
        {R"({"CVars": {"gAudioChannelsSetting": 2}})", AudioChannelsSetting::Raw51},
        {R"({"CVars": {"gAudioChannelsSetting": "2"}})", AudioChannelsSetting::Stereo},
    };
    for (const auto& [json, mode] : cases) {
        SCOPED_TRACE(json);
        auto audio = Start(json);
        EXPECT_EQ(audio->GetAudioChannels(), mode);
        // Checked on the player as well, since it keeps its own copy of the mode and that copy
        // decides how Play treats a buffer.
        EXPECT_EQ(audio->GetAudioPlayer()->GetAudioChannels(), mode);
    }
    // A change while running, on the null player: the mode and the count of 6 come from the base
    // class and need no device.
    auto audio = Start(R"({"Window": {"AudioBackend": "null"}})");
    audio->SetAudioChannels(AudioChannelsSetting::Matrix51);
    EXPECT_EQ(audio->GetAudioPlayer()->GetAudioChannels(), AudioChannelsSetting::Matrix51);
    EXPECT_EQ(audio->GetAudioPlayer()->GetNumOutputChannels(), 6);
}

TEST_F(AudioComponent, RequiresItsConfiguration) {
    auto audio = std::make_shared<Vev::Audio>(Vev::AudioSettings{}, nullptr);
    EXPECT_EQ(audio->GetName(), "Audio");
    // The constructor makes no player; that waits for Init.
    EXPECT_EQ(audio->GetAudioPlayer(), nullptr);
    // Caught by hand so that the message can be compared; FAIL is reached only when Init returns
    // normally.
    try {
        audio->Init(nlohmann::json::object());
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Audio requires Config dependency");
    }
    EXPECT_THROW(audio->GetSavedAudioBackend(), std::runtime_error);
}

TEST_F(AudioComponent, DestructionIsLogged) {
    Testing::LogCapture log;
    {
        // The inner scope drops the only reference, so the destructors have run before the log is
        // searched.
        auto audio = Start(R"({"Window": {"AudioBackend": "null"}})");
    }
    EXPECT_TRUE(log.Has("[trace] destruct audio"));
    // One player leaves two messages, from the derived destructor and then from the base one. The
    // checks look for presence, not order.
    EXPECT_TRUE(log.Has("[trace] destruct Null audio player"));
    EXPECT_TRUE(log.Has("[trace] destruct audio player"));
}

}  // namespace
