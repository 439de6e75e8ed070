#pragma once

// The stereo-to-surround decoder of the "5.1 Matrix" mode: front left and right, centre,
// low-frequency channel and left and right surround derived from two channels. The centre is the
// band-passed mid signal, the low-frequency channel its low-passed part, and the surrounds
// phase-shifted (sweeping all-pass chains), delayed differences of the two sides. The filter,
// all-pass and delay states carry over from one buffer to the next.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Vev {

// A fourth-order filter design: the square of a second-order Butterworth, by the bilinear
// transform with prewarping.
struct LinkwitzRileyDesign {
    double b[5];
    double a[5];  // a[0] is 1 and unused
};

// One filter instance: four previous inputs and outputs.
struct LinkwitzRileyState {
    double x[4];
    double y[4];
};

// Four first-order all-pass stages whose corner glides between two bounds.
struct SweepingAllPass {
    double b;
    double low, high;
    double multiplier;
    double previousIn[4];
    double previousOut[4];
};

struct DelayLine {
    float ring[1024];
    int position;
    int length;
};

struct SoundMatrixDecoder {
    int32_t sampleRate;
    double step;  // 2^(0.8 / rate): the all-pass corner's factor per sample
    LinkwitzRileyDesign centreHighPass, centreLowPass, surroundHighPass, lowFrequencyLowPass;
    LinkwitzRileyState centreHigh, centreLow, lowFrequency, surround[4];
    SweepingAllPass allPass[4];
    DelayLine delay[2];
    std::vector<int16_t> output;
};

// Delay length for a rate: 10 ms (1024 above 102499 Hz), at least one frame.
int SoundMatrixDelayLength(int32_t sampleRate);

// Sets the decoder up for a rate (above 0) with every state and both delay lines at zero.
void AudioPlayerBuildSoundMatrix(SoundMatrixDecoder& decoder, int32_t sampleRate);

// Clears every filter and all-pass state and both delay lines, keeping the designs.
void AudioPlayerResetSoundMatrix(SoundMatrixDecoder& decoder);

// Decodes length / 4 stereo frames of signed 16-bit samples into six-channel frames (L, R,
// centre, low-frequency, left surround, right surround). Returns the decoder's own output buffer
// and its length in bytes, (length rounded down to 4) x 3; valid until the next call.
std::pair<const uint8_t*, size_t> AudioPlayerMixMatrix(SoundMatrixDecoder& decoder, const uint8_t* buffer,
                                                       size_t length);

}  // namespace Vev
