/*
 * Derives six-channel 16-bit sound from stereo with fourth-order filters, sweeping all-pass chains
 * and delay lines. AudioPlayerBuildSoundMatrix computes the coefficients for one sample rate and
 * ends with a reset; it must run before AudioPlayerMixMatrix. Mixing carries the filter, sweep and
 * delay state from call to call, so consecutive buffers join without a break and one decoder
 * serves one stream.
 */
#include "vev/audio/SoundMatrixDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vev {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSqrt2 = 1.41421356237309504880;

enum class Pass { Low, High };

// Bilinear transform of a Linkwitz-Riley filter, with k prewarped so that the corner falls on f,
// where the gain is one half. f must stay below rate / 2, where the tangent has its pole.
LinkwitzRileyDesign Design(Pass pass, double f, double rate) {
    const double w = 2.0 * kPi * f;
    const double k = w / std::tan(kPi * f / rate);
    const double k2 = k * k, k3 = k2 * k, k4 = k3 * k;
    const double w2 = w * w, w3 = w2 * w, w4 = w3 * w;
    const double a0 = k4 + 2.0 * kSqrt2 * w * k3 + 4.0 * w2 * k2 + 2.0 * kSqrt2 * w3 * k + w4;
    LinkwitzRileyDesign d{};
    d.a[0] = 1.0;
    d.a[1] = 4.0 * (w4 + kSqrt2 * w3 * k - kSqrt2 * w * k3 - k4) / a0;
    d.a[2] = (6.0 * w4 - 8.0 * w2 * k2 + 6.0 * k4) / a0;
    d.a[3] = 4.0 * (w4 - kSqrt2 * w3 * k + kSqrt2 * w * k3 - k4) / a0;
    d.a[4] = (k4 - 2.0 * kSqrt2 * w * k3 + 4.0 * w2 * k2 - 2.0 * kSqrt2 * w3 * k + w4) / a0;
    const double g = (pass == Pass::High ? k4 : w4) / a0;
    // Binomial taps, the high-pass ones with alternating signs. Those sum to 0, so a constant
    // input fades out; the low-pass ones sum to 16, which gives a constant input a gain of 1.
    const double taps[2][5] = {{1, 4, 6, 4, 1}, {1, -4, 6, -4, 1}};
    for (int i = 0; i < 5; i++) {
        d.b[i] = g * taps[pass == Pass::High ? 1 : 0][i];
    }
    return d;
}

inline double Filter(const LinkwitzRileyDesign& d, LinkwitzRileyState& s, double x) {
    const double y = d.b[0] * x + d.b[1] * s.x[0] + d.b[2] * s.x[1] + d.b[3] * s.x[2] + d.b[4] * s.x[3] -
                     d.a[1] * s.y[0] - d.a[2] * s.y[1] - d.a[3] * s.y[2] - d.a[4] * s.y[3];
    // The histories run newest first, so the shift starts at the oldest entry; the other way round
    // would copy one value through all four.
    s.x[3] = s.x[2];
    s.x[2] = s.x[1];
    s.x[1] = s.x[0];
    s.x[0] = x;
    s.y[3] = s.y[2];
    s.y[2] = s.y[1];
    s.y[1] = s.y[0];
    s.y[0] = y;
    return y;
}

// Four first-order stages in series share one coefficient, and each keeps its own last input and
// output. After the sample b moves by the multiplier, which turns round once b has passed high or
// low.
inline double AllPass(SweepingAllPass& a, double step, double x) {
    const double k = (1.0 - a.b) / (1.0 + a.b);
    for (int i = 0; i < 4; i++) {
        const double y = k * (x + a.previousOut[i]) - a.previousIn[i];
        a.previousIn[i] = x;
        a.previousOut[i] = y;
        x = y;
    }
    a.b *= a.multiplier;
    if (a.b > a.high) {
        a.multiplier = 1.0 / step;
    } else if (a.b < a.low) {
        a.multiplier = step;
    }
    return x;
}

// The value stored length frames before (0 at first); the new one takes its place.
inline float Delay(DelayLine& d, float x) {
    const float out = d.ring[d.position];
    d.ring[d.position] = x;
    d.position = (d.position + 1) % d.length;
    return out;
}

// The limits are tested before the cast, since converting an out-of-range float to an integer is
// undefined. 40000 becomes 32767 and -1.9 becomes -1.
inline int16_t ToSample(float v) {
    if (v >= 32767.0f) {
        return 32767;
    }
    if (v <= -32768.0f) {
        return -32768;
    }
    return static_cast<int16_t>(v);  // truncated toward zero
}

}  // namespace

int SoundMatrixDelayLength(int32_t sampleRate) {
    // 102499 / 100 is already 1024, so the cap joins on without a jump; 48000 Hz gives 480. The
    // minimum of 1 keeps the modulo in Delay from dividing by zero.
    const int length = sampleRate > 102499 ? 1024 : sampleRate / 100;
    return std::max(length, 1);
}

void AudioPlayerBuildSoundMatrix(SoundMatrixDecoder& decoder, int32_t sampleRate) {
    const double r = sampleRate;
    decoder.sampleRate = sampleRate;
    // 0.8 octaves a second. From low to high is a factor of 16, four octaves, so a sweep one way
    // takes about 5 seconds at any rate.
    decoder.step = std::pow(2.0, 0.8 / r);
    decoder.centreHighPass = Design(Pass::High, 70.0, r);
    // The 0.475 bound keeps the corner below half the sample rate: 20000 Hz at 48000, but 15200 Hz
    // at 32000.
    decoder.centreLowPass = Design(Pass::Low, std::min(0.475 * r, 20000.0), r);
    decoder.surroundHighPass = Design(Pass::High, 100.0, r);
    decoder.lowFrequencyLowPass = Design(Pass::Low, std::min(0.475 * r, 120.0), r);
    for (SweepingAllPass& a : decoder.allPass) {
        a.low = 100.0 * kPi / r;
        a.high = 1600.0 * kPi / r;
    }
    for (DelayLine& d : decoder.delay) {
        d.length = SoundMatrixDelayLength(sampleRate);
    }
    // Comes last because the reset reads the rate, the step and each low set above.
    AudioPlayerResetSoundMatrix(decoder);
}

void AudioPlayerResetSoundMatrix(SoundMatrixDecoder& decoder) {
    decoder.centreHigh = {};
    decoder.centreLow = {};
    decoder.lowFrequency = {};
    for (LinkwitzRileyState& s : decoder.surround) {
        s = {};
    }
    for (SweepingAllPass& a : decoder.allPass) {
        a.b = a.low;
        a.multiplier = decoder.step;
        std::fill(std::begin(a.previousIn), std::end(a.previousIn), 0.0);
        std::fill(std::begin(a.previousOut), std::end(a.previousOut), 0.0);
    }
    for (DelayLine& d : decoder.delay) {
        std::fill(std::begin(d.ring), std::end(d.ring), 0.0f);
        d.position = 0;
        d.length = SoundMatrixDelayLength(decoder.sampleRate);
    }
}

// The result points into decoder.output, so it holds only until the next call, which overwrites or
// reallocates it. Bytes beyond the last whole 4-byte frame are ignored.
std::pair<const uint8_t*, size_t> AudioPlayerMixMatrix(SoundMatrixDecoder& decoder, const uint8_t* buffer,
                                                       size_t length) {
    const size_t frames = length / 4;
    if (decoder.output.size() < frames * 6) {
        decoder.output.resize(frames * 6);
    }
    int16_t* out = decoder.output.data();
    for (size_t i = 0; i < frames; i++) {
        int16_t in[2];
        std::memcpy(in, buffer + 4 * i, 4);
        const float l = in[0];
        const float r = in[1];
        // Half of 1/sqrt(2): with both sides at 10000, mid is about 7071.
        const float mid = (l + r) * 0.35355338f;
        const float highPassed = static_cast<float>(Filter(decoder.centreHighPass, decoder.centreHigh, mid));
        const double centre = Filter(decoder.centreLowPass, decoder.centreLow, highPassed);
        const double lowFrequency = Filter(decoder.lowFrequencyLowPass, decoder.lowFrequency, mid);
        const float feeds[4] = {0.4359f * l, 0.2449f * r, 0.4359f * r, 0.2449f * l};
        float chain[4];
        for (int c = 0; c < 4; c++) {
            const double highPass = Filter(decoder.surroundHighPass, decoder.surround[c], feeds[c]);
            chain[c] = static_cast<float>(AllPass(decoder.allPass[c], decoder.step, highPass));
        }
        // Each surround is a difference weighted to its own side: left from 0.2449 r - 0.4359 l,
        // right from 0.4359 r - 0.2449 l. Equal sides of 10000 feed them -1910 and 1910 before
        // filtering.
        const float leftSurround = Delay(decoder.delay[0], chain[1] - chain[0]);
        const float rightSurround = Delay(decoder.delay[1], chain[2] - chain[3]);
        out[6 * i + 0] = ToSample(l * 0.5f);
        out[6 * i + 1] = ToSample(r * 0.5f);
        out[6 * i + 2] = ToSample(static_cast<float>(centre));
        out[6 * i + 3] = ToSample(static_cast<float>(lowFrequency));
        out[6 * i + 4] = ToSample(leftSurround);
        out[6 * i + 5] = ToSample(rightSurround);
    }
    return {reinterpret_cast<const uint8_t*>(out), frames * 4 * 3};
}

}  // namespace Vev
