// The speech stream decoder: runs of coded and silent full-rate GSM frames, their parameters
// packed LSB-first into big-endian words, fetched in chunks into an input ring and decoded ahead
// into a ring of samples. The frame decoder is the standard RPE-LTP one, except that the sums of
// the short-term lattice and the de-emphasis state are kept in 32 bits without saturation.
#include <cstring>

#include "kernel/game_os.h"
#include "sound/speech.h"

namespace {

constexpr int32_t kMinWord = -32768;
constexpr int32_t kMaxWord = 32767;

constexpr int16_t kFac[8] = {18431, 20479, 22527, 24575, 26623, 28671, 30719, 32767};
constexpr int16_t kGain[4] = {3277, 11469, 21299, 32767};
constexpr int16_t kA[8] = {20480, 20480, 20480, 20480, 13964, 15360, 8534, 9036};
constexpr int16_t kB[8] = {0, 0, 2048, -2560, 94, -1792, -341, -1144};
constexpr int16_t kMic[8] = {-32, -32, -16, -16, -8, -8, -4, -4};
constexpr int16_t kInvA[8] = {13107, 13107, 13107, 13107, 19223, 17476, 31454, 29708};
constexpr int kLarBits[8] = {6, 6, 5, 5, 4, 4, 3, 3};

int16_t Sat(int32_t v) {
    return int16_t(v < kMinWord ? kMinWord : v > kMaxWord ? kMaxWord : v);
}
int16_t Add(int32_t a, int32_t b) {
    return Sat(a + b);
}
int16_t Sub(int32_t a, int32_t b) {
    return Sat(a - b);
}
// Rounded product of fractions scaled by 32768, without saturation. The product is 64-bit because
// the lattice and de-emphasis state can be wider than 16 bits.
int32_t MultR(int32_t a, int32_t b) {
    return int32_t((int64_t(a) * b + 16384) >> 15);
}
int16_t Asr(int32_t a, int n) {
    if (n >= 16) {
        return int16_t(a < 0 ? -1 : 0);
    }
    if (n <= -16) {
        return 0;
    }
    return int16_t(n < 0 ? a << -n : a >> n);
}
// A negative n shifts the other way, which Speech_RpeDecode relies on: with xmax 63 its shift is
// 0, and the rounding term Asl(1, -1) becomes 1 >> 1, or 0.
int16_t Asl(int32_t a, int n) {
    if (n >= 16) {
        return 0;
    }
    if (n <= -16) {
        return int16_t(a < 0 ? -1 : 0);
    }
    return n < 0 ? Asr(a, -n) : int16_t(a << n);
}

// One frame's parameters in the standard's order.
struct FrameParams {
    int16_t lar[8];
    int16_t lag[4];
    int16_t gain[4];
    int16_t grid[4];
    int16_t xmax[4];
    int16_t pulses[4][13];
};

template <typename Read>
void ReadParams(FrameParams& p, Read read) {
    for (int i = 0; i < 8; i++) {
        p.lar[i] = int16_t(read(kLarBits[i]));
    }
    for (int j = 0; j < 4; j++) {
        p.lag[j] = int16_t(read(7));
        p.gain[j] = int16_t(read(2));
        p.grid[j] = int16_t(read(2));
        p.xmax[j] = int16_t(read(6));
        for (int k = 0; k < 13; k++) {
            p.pulses[j][k] = int16_t(read(3));
        }
    }
}

// RPE decoding of one sub-frame into 40 excitation samples.
void Speech_RpeDecode(int16_t xmax, int16_t grid, const int16_t* pulses, int16_t* excitation) {
    int16_t exp = 0;
    if (xmax > 15) {
        exp = int16_t((xmax >> 3) - 1);
    }
    int16_t mant = int16_t(xmax - (exp << 3));
    if (mant == 0) {
        exp = -4;
        mant = 7;
    } else {
        // Brings the mantissa up to 8 to 15, with one off the exponent for each doubling, so that
        // it can index kFac less 8. An xmax of 3 goes to 7, then 15, leaving exp -2 and index 7;
        // an xmax of 20 arrives as exp 1 and mant 12, index 4.
        while (mant <= 7) {
            mant = int16_t(mant << 1 | 1);
            exp--;
        }
        mant -= 8;
    }
    const int16_t factor = kFac[mant];
    const int16_t shift = Sub(6, exp);
    const int16_t round = Asl(1, Sub(shift, 1));
    std::memset(excitation, 0, 40 * sizeof *excitation);
    for (int i = 0; i < 13; i++) {
        // A 3-bit code becomes an odd number from -7 to 7. With xmax 20, code 7 gives 28672,
        // scaled by 26623 / 32768 to 23295; 16 is added for rounding and the shift by 5 gives 728.
        int32_t v = (pulses[i] << 1) - 7;
        v <<= 12;
        v = MultR(factor, v);
        v = Add(v, round);
        excitation[grid + 3 * i] = Asr(v, shift);
    }
}

void Speech_LongTermSynthesis(SpeechDecoderState& d, int16_t lag_code, int16_t gain_code, const int16_t* excitation) {
    // A lag outside 40 to 120 repeats the previous one. The limits keep current[k - lag] inside
    // residual and before this sub-frame, so no sample is read before it has been written.
    const int16_t lag = (lag_code < 40 || lag_code > 120) ? d.previous_lag : lag_code;
    d.previous_lag = lag;
    const int16_t gain = kGain[gain_code & 3];
    // Drops the oldest 40 samples; after four sub-frames residual holds exactly the current frame,
    // which Speech_DecodeParams depends on.
    std::memmove(d.residual, d.residual + 40, 120 * sizeof d.residual[0]);
    int16_t* current = d.residual + 120;
    for (int k = 0; k < 40; k++) {
        const int32_t predicted = MultR(gain, current[k - lag]);
        current[k] = Add(excitation[k], predicted);
    }
}

void DecodeLars(const int16_t* codes, int16_t* lar) {
    for (int i = 0; i < 8; i++) {
        int32_t t = Add(codes[i], kMic[i]) << 10;
        t = Sub(t, kB[i] << 1);
        t = MultR(kInvA[i], t);
        lar[i] = Add(t, t);
    }
}

// Works in place. The magnitude goes through three straight segments that meet at their ends,
// 11059 giving 22118 and 20070 giving 31129 from either side, and then gets its sign back.
void LarToReflection(int16_t* lar) {
    for (int i = 0; i < 8; i++) {
        int32_t v = lar[i];
        const bool negative = v < 0;
        int32_t t = negative ? (v == kMinWord ? kMaxWord : -v) : v;
        t = t < 11059 ? t << 1 : t < 20070 ? t + 11059 : Add(t >> 2, 26112);
        lar[i] = int16_t(negative ? -t : t);
    }
}

// The lattice over count samples; the sums stay in 32 bits.
void Lattice(SpeechDecoderState& d, const int16_t* rp, int count, const int16_t* in, int32_t* out) {
    int32_t* v = d.lattice;
    for (int k = 0; k < count; k++) {
        int32_t sri = in[k];
        for (int i = 7; i >= 0; i--) {
            sri -= MultR(rp[i], v[i]);
            if (i < 7) {
                v[i + 1] = v[i] + MultR(rp[i], sri);
            }
        }
        v[0] = sri;
        out[k] = sri;
    }
}

// Filters the frame in parts of 13, 14, 13 and 120 samples, easing from the last frame's LARs to
// this one's: a previous 400 and a current 800 give 500, 600, 700 and then 800. The caller must
// flip d.pair afterwards, or the next frame would overwrite the set it has to blend from.
void Speech_ShortTermSynthesis(SpeechDecoderState& d, const int16_t* codes, const int16_t* residual, int32_t* out) {
    int16_t* current = d.lar[d.pair];
    const int16_t* previous = d.lar[d.pair ^ 1];
    DecodeLars(codes, current);
    int16_t lar[8];
    for (int i = 0; i < 8; i++) {
        lar[i] = Add((previous[i] >> 2) + (current[i] >> 2), previous[i] >> 1);
    }
    LarToReflection(lar);
    Lattice(d, lar, 13, residual, out);
    for (int i = 0; i < 8; i++) {
        lar[i] = Add(previous[i] >> 1, current[i] >> 1);
    }
    LarToReflection(lar);
    Lattice(d, lar, 14, residual + 13, out + 13);
    for (int i = 0; i < 8; i++) {
        lar[i] = Add((previous[i] >> 2) + (current[i] >> 2), current[i] >> 1);
    }
    LarToReflection(lar);
    Lattice(d, lar, 13, residual + 27, out + 27);
    // A copy is converted, because the decoded LARs must stay intact to serve as the next frame's
    // previous set.
    std::memcpy(lar, current, sizeof lar);
    LarToReflection(lar);
    Lattice(d, lar, 120, residual + 40, out + 40);
}

void Speech_DecodeParams(SpeechDecoderState& d, const FrameParams& p, int16_t* output) {
    int16_t excitation[40];
    for (int j = 0; j < 4; j++) {
        Speech_RpeDecode(p.xmax[j], p.grid[j], p.pulses[j], excitation);
        Speech_LongTermSynthesis(d, p.lag[j], p.gain[j], excitation);
    }
    // The residual of the whole frame: the four sub-frames in order.
    int16_t frame[160];
    std::memcpy(frame, d.residual, sizeof frame);
    int32_t out[160];
    Speech_ShortTermSynthesis(d, p.lar, frame, out);
    for (int k = 0; k < 160; k++) {
        // Each sample adds about 0.86 of the running value, which carries over between frames. The
        // output is doubled, saturated and loses its low three bits: a state of 1003 gives 2006,
        // then 2000.
        d.msr = out[k] + MultR(d.msr, 28180);
        output[k] = int16_t(Sat(2 * d.msr) & ~7);
    }
    d.pair ^= 1;
}

// The stream's bits: LSB-first in big-endian words of the input ring.
uint32_t RingWord(const SpeechStream* s, uint32_t byte) {
    const uint8_t* p = s->input + (byte & (kSpeechInput - 1) & ~3u);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// n must be below 32. A field that crosses a word takes its low bits from the top of this word and
// the rest from the bottom of the next: at bit 30, six bits are two and four.
uint32_t ReadBits(SpeechStream* s, int n) {
    const uint32_t pos = s->bit_position;
    const uint32_t bit = pos & 31;
    const uint32_t word = RingWord(s, pos / 8);
    uint64_t value = word >> bit;
    if (bit + uint32_t(n) > 32) {
        value |= uint64_t(RingWord(s, pos / 8 + 4)) << (32 - bit);
    }
    s->bit_position += uint32_t(n);
    return uint32_t(value) & ((1u << n) - 1);
}

uint32_t Be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

} // namespace

void Speech_Init(SpeechStream* stream, uint32_t start, SpeechSource source) {
    std::memset(&stream->decoder, 0, sizeof stream->decoder);
    stream->decoder.previous_lag = 40;
    stream->source = source;
    stream->start = start;
    Os_CreateMesgQueue(&stream->fetch_queue, stream->fetch_slot, 1);
    stream->bit_position = 0;
    stream->bytes_consumed = 0;
    stream->bytes_fetched = 0;
    stream->samples_taken = 0;
    stream->samples_decoded = 0;
    stream->words_left = 0;
    stream->frames_left = 0;
    stream->fetch_pending = 0;
    stream->frames_per_step = 2;
    // In state 0 Speech_Step neither fetches nor decodes, so a null source or zero start leaves
    // the stream idle.
    stream->state = (source != nullptr && start != 0) ? 1 : 0;
}

// Takes in a finished fetch, asks for the next chunk, then decodes up to frames_per_step frames.
// One fetch at most is outstanding, and decoding goes on from buffered input meanwhile.
uint32_t Speech_Step(SpeechStream* s) {
    bool may_fetch = true;
    if (s->fetch_pending) {
        if (Os_RecvMesg(&s->fetch_queue, nullptr, OS_MESG_NOBLOCK) != -1) {
            // The first chunk carries the header: frame count in bytes 4 and 5, length in words in
            // bytes 9 to 11, coded bits from byte 12 (bit 96).
            if (s->bytes_fetched == 0) {
                s->frames_left = int16_t(Be16(s->input + 4));
                s->words_left = uint32_t(s->input[9]) << 16 | uint32_t(s->input[10]) << 8 | s->input[11];
                s->bit_position = 96;
            }
            s->bytes_fetched += 1024;
            s->words_left = s->words_left > 256 ? s->words_left - 256 : 0;
            s->fetch_pending = 0;
        } else {
            may_fetch = false;
        }
    }
    // With at most 3072 unread bytes, 1024 are free in the input ring, so a chunk cannot overwrite
    // input still to be decoded.
    if (may_fetch && s->state >= 1 && s->state <= 3 && s->bytes_fetched - s->bytes_consumed <= 3072) {
        uint32_t length = 1024;
        // The last chunk is cut to what is left: 600 words are fetched as 1024, 1024 and 352
        // bytes, after which words_left is 0 and fetching stops.
        if (s->bytes_fetched != 0 && s->words_left <= 256) {
            length = 4 * s->words_left;
        }
        if (length != 0) {
            s->fetch_pending = 1;
            s->source(s->start + s->bytes_fetched, s->input + (s->bytes_fetched % kSpeechInput), length, &s->fetch_queue);
        }
    }
    uint32_t buffered = s->samples_decoded - s->samples_taken;
    const bool full_at_start = buffered >= 2400;
    // Below 2400 samples another 160 still fit the ring, and as it holds 16 whole frames none
    // wraps. A frame with its run header takes up to 268 bits and may start 31 bits into a word;
    // both byte counts are multiples of four, so passing the test for 37 means at least 40 are
    // there.
    for (int frames = 0; buffered < 2400 && (s->state == 1 || s->frames_left != 0) &&
                         s->bytes_fetched - s->bytes_consumed >= 37 && frames < s->frames_per_step;
         frames++) {
        Speech_DecodeFrame(s, s->output + (s->samples_decoded % kSpeechRing));
        s->bytes_consumed = (s->bit_position / 8) & ~3u;
        s->samples_decoded += 160;
        s->frames_left--;
        buffered = s->samples_decoded - s->samples_taken;
    }
    if ((buffered >= 2240 || full_at_start) && s->state == 1) {
        s->state = 2;
    }
    return s->samples_decoded;
}

uint32_t Speech_Take(SpeechStream* s, uint32_t count) {
    if (s->state != 3) {
        return 0;
    }
    const uint32_t buffered = s->samples_decoded - s->samples_taken;
    uint32_t grant = count;
    // The buffer is used up. The stream finishes if no frames are left to decode; otherwise it
    // stays in the playing state and this grant may be short.
    if (count >= buffered) {
        grant = buffered;
        if (s->frames_left <= 0) {
            s->state = 4;
        }
    }
    s->samples_taken += grant;
    return grant;
}

void Speech_Start(SpeechStream* s) {
    if (s->state == 2) {
        s->state = 3;
    }
}

void Speech_Stop(SpeechStream* s) {
    s->state = 4;
}

void Speech_DecodeFrame(SpeechStream* s, int16_t* output) {
    SpeechDecoderState& d = s->decoder;
    if (d.silent_left > 0) {
        std::memset(output, 0, 160 * sizeof *output);
        d.silent_left--;
        return;
    }
    if (d.coded_left <= 0) {
        // A run opens with one bit: 1 for 1 to 16 silent frames (4 bits), 0 for 1 to 128 coded
        // ones (7 bits). Counts are stored less one, so 3 means four silent frames, which use no
        // further bits and leave the filter state as it was.
        if (ReadBits(s, 1) != 0) {
            d.silent_left = int16_t(ReadBits(s, 4) + 1);
            std::memset(output, 0, 160 * sizeof *output);
            d.silent_left--;
            return;
        }
        d.coded_left = int16_t(ReadBits(s, 7) + 1);
    }
    FrameParams p;
    ReadParams(p, [s](int n) { return ReadBits(s, n); });
    d.coded_left--;
    Speech_DecodeParams(d, p, output);
}

void Speech_DecodePackedFrame(SpeechStream* s, const uint8_t* frame, int16_t* output) {
    uint32_t bit = 4;  // past the signature nibble
    FrameParams p;
    // The bit position is captured by reference so that each field starts where the last one
    // ended.
    ReadParams(p, [frame, &bit](int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; i++, bit++) {
            v = v << 1 | ((frame[bit / 8] >> (7 - bit % 8)) & 1);
        }
        return v;
    });
    Speech_DecodeParams(s->decoder, p, output);
}

void Speech_SynthesizeFrame(SpeechStream* s, const uint8_t* lar_codes, const int16_t* residual, int16_t* output) {
    int16_t codes[8];
    for (int i = 0; i < 8; i++) {
        codes[i] = lar_codes[i];
    }
    int32_t out[160];
    Speech_ShortTermSynthesis(s->decoder, codes, residual, out);
    for (int k = 0; k < 160; k++) {
        output[k] = Sat(out[k]);
    }
    s->decoder.pair ^= 1;
}

void Speech_CopyWords(uint32_t* destination, const uint32_t* source) {
    std::memcpy(destination, source, 8 * sizeof *destination);
}
