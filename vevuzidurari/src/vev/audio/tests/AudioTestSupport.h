#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/TempDir.h"
#include "vev/audio/AudioPlayer.h"

namespace AudioTest {

// A temporary folder, removed with everything in it (also one a death test's child makes).
class TempDir : public Testing::TempDir {
  public:
    TempDir() : Testing::TempDir("norvane-audio-test") {}
};

// A back-end that records what the base asks of it.
class RecordingPlayer : public Vev::AudioPlayer {
  public:
    using Vev::AudioPlayer::AudioPlayer;
    bool initResult = true;
    int inits = 0;
    int closes = 0;
    std::vector<std::vector<int16_t>> played;

    int32_t Buffered() override { return 0; }

  protected:
    bool DoInit() override {
        inits++;
        return initResult;
    }
    void DoClose() override { closes++; }
    void DoPlay(const uint8_t* buffer, size_t length) override {
        std::vector<int16_t> samples(length / 2);
        std::memcpy(samples.data(), buffer, samples.size() * 2);
        played.push_back(std::move(samples));
    }
};

// Interleaved stereo frames of one constant value per side.
inline std::vector<int16_t> Stereo(size_t frames, int16_t left, int16_t right) {
    std::vector<int16_t> out;
    for (size_t i = 0; i < frames; i++) {
        out.push_back(left);
        out.push_back(right);
    }
    return out;
}

inline const uint8_t* Bytes(const std::vector<int16_t>& v) {
    return reinterpret_cast<const uint8_t*>(v.data());
}

}  // namespace AudioTest
