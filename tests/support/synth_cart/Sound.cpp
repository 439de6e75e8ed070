/*
 * Builds sound data as big-endian byte images: tables of entries, fonts, sample banks, sequences,
 * speech streams and a resampler table. There are two sets, a varied one with absent and aliased
 * entries (SoundArea) and one that plays a sine and speech (SineArea). In each, one function
 * returns the tables and another places the data on the cart; both derive sizes and offsets from
 * the same font specs and the same rounding to 16, so a change to one side must be made on the
 * other. A font goes from its spec through Layout, which fixes the offsets, to FontImage, which
 * fills them in.
 */
#include "synth_cart/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"

namespace SynthCart {

namespace {

// Gives the float's bit pattern so that it can be stored as a big-endian word: 1.0 becomes
// 0x3F800000.
uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

void Append16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// The bit writer of the speech stream: fields LSB-first into 32-bit words, stored big-endian.
struct BitWriter {
    std::vector<uint32_t> words;
    uint32_t bits = 0;
    // Bit 0 of the value goes in first, at the lowest free bit of the last word, and a field may
    // run on into the next word. Put(1, 1) then Put(2, 4) leaves the word at 5. Bits of the value
    // above n are dropped, and n must not exceed 32.
    void Put(uint32_t value, int n) {
        for (int i = 0; i < n; i++, bits++) {
            if (bits % 32 == 0) {
                words.push_back(0);
            }
            words.back() |= ((value >> i) & 1u) << (bits % 32);
        }
    }
};

// The field widths of a GSM full-rate frame: 8 filter fields of 36 bits together, then four
// sub-frames of 17 fields and 56 bits. That makes 260 bits, which with the 4-bit signature fill
// the 33 bytes.
constexpr int kFieldBits[76] = {6, 6, 5, 5, 4, 4, 3, 3,
                                7, 2, 2, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                7, 2, 2, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                7, 2, 2, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                7, 2, 2, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

}  // namespace

// A 16-byte header with the count in its first two bytes, then 16 bytes an entry, so entry n
// starts at 16 + 16 * n. The order and width of the fields below are the format.
Bytes SoundTable(const std::vector<SoundEntry>& entries) {
    Bytes b(16, 0);
    PutBe16(b, 0, uint16_t(entries.size()));
    for (const SoundEntry& e : entries) {
        AppendBe32(b, e.offset);
        AppendBe32(b, e.size);
        b.push_back(e.medium);
        b.push_back(e.policy);
        Append16(b, e.data1);
        Append16(b, e.data2);
        Append16(b, e.data3);
    }
    return b;
}

SoundEntry FontEntry(uint32_t offset, uint32_t size, uint8_t bank1, uint8_t bank2, uint8_t instruments, uint8_t drums,
                     uint16_t effects, uint8_t policy) {
    SoundEntry e;
    e.offset = offset;
    e.size = size;
    e.policy = policy;
    // The two banks share one 16-bit field, the first in the high byte, and the instrument and
    // drum counts the next: 3 instruments and 2 drums give 0x0302.
    e.data1 = uint16_t(bank1 << 8 | bank2);
    e.data2 = uint16_t(instruments << 8 | drums);
    e.data3 = effects;
    return e;
}

namespace {

struct FontLayout {
    uint32_t drum_list, drums, effects, instruments, headers, extras, envelope, end;
};

// Walks through the font once and notes where each part starts; FontImage must write the same
// sizes. For SoundAreaFont0 the 3 instrument pointers end at 20, so the drum list starts at 32,
// the drums at 48, the effects at 80, the instruments at 96, the sample headers at 192 and the
// extras at 240.
FontLayout Layout(const FontSpec& spec) {
    FontLayout l{};
    uint32_t at = 8 + 4 * uint32_t(spec.instruments.size());
    at = (at + 15) & ~15u;
    l.drum_list = at;
    at += 4 * uint32_t(spec.drums.size());
    at = (at + 15) & ~15u;
    l.drums = at;
    at += 16 * uint32_t(spec.drums.size());
    l.effects = at;
    at += 8 * uint32_t(spec.effects.size());
    at = (at + 15) & ~15u;
    l.instruments = at;
    at += 32 * uint32_t(spec.instruments.size());
    l.headers = at;
    at += 16 * uint32_t(spec.samples.size());
    l.extras = at;
    for (const FontSample& s : spec.samples) {
        // A loop record of 48 bytes, then the codebook: 8 bytes of header and 8 values of 16 bits
        // for each order of each predictor. FontImage steps by the same amounts, or the envelope
        // would overlap the last codebook.
        at += 48 + 8 + 16 * s.order * s.predictors;
    }
    l.envelope = at;
    l.end = at + 16;
    return l;
}

}  // namespace

uint32_t SampleHeaderOffset(const FontSpec& spec, int sample) {
    return Layout(spec).headers + 16 * uint32_t(sample);
}

// The image starts as zeros, so whatever is skipped below reads as a null pointer. Its pointers
// are offsets from the start of the font, except for sample data, whose offset is copied from the
// spec.
Bytes FontImage(const FontSpec& spec) {
    const FontLayout l = Layout(spec);
    Bytes b(l.end, 0);
    PutBe32(b, 0, spec.drums.empty() ? 0 : l.drum_list);
    PutBe32(b, 4, spec.effects.empty() ? 0 : l.effects);
    // A negative sample index means no sample and becomes offset 0.
    auto header = [&](int i) { return i < 0 ? 0u : l.headers + 16 * uint32_t(i); };
    for (size_t i = 0; i < spec.instruments.size(); i++) {
        const FontInstrumentSpec& in = spec.instruments[i];
        if (!in.present) {
            continue;
        }
        const uint32_t at = l.instruments + 32 * uint32_t(i);
        // The bad offset replaces just the pointer to instrument 0; the record itself is still
        // written at its usual place. An absent instrument leaves its pointer 0 but keeps its 32
        // bytes reserved.
        PutBe32(b, 8 + 4 * i, i == 0 && spec.bad_instrument_offset != 0 ? spec.bad_instrument_offset : at);
        b[at + 1] = in.range_lo;
        b[at + 2] = in.range_hi;
        b[at + 3] = in.release;
        PutBe32(b, at + 4, l.envelope);
        const int samples[3] = {in.low, in.normal, in.high};
        for (int k = 0; k < 3; k++) {
            PutBe32(b, at + 8 + 8 * k, header(samples[k]));
            // The low, normal and high samples get tunings 0.25 apart, so that it shows which one
            // was picked: from 0.75 they are 0.75, 1.0 and 1.25.
            PutBe32(b, at + 12 + 8 * k, FloatBits(in.tuning + 0.25f * float(k)));
        }
    }
    for (size_t i = 0; i < spec.drums.size(); i++) {
        if (spec.drums[i] < 0) {
            continue;
        }
        const uint32_t at = l.drums + 16 * uint32_t(i);
        PutBe32(b, l.drum_list + 4 * i, at);
        b[at] = uint8_t(i + 1);
        b[at + 1] = 64;
        PutBe32(b, at + 4, header(spec.drums[i]));
        PutBe32(b, at + 8, FloatBits(2.0f));
        PutBe32(b, at + 12, l.envelope);
    }
    for (size_t i = 0; i < spec.effects.size(); i++) {
        PutBe32(b, l.effects + 8 * i, header(spec.effects[i]));
        PutBe32(b, l.effects + 8 * i + 4, FloatBits(0.5f));
    }
    uint32_t extra = l.extras;
    for (size_t i = 0; i < spec.samples.size(); i++) {
        const FontSample& s = spec.samples[i];
        const uint32_t at = l.headers + 16 * uint32_t(i);
        PutBe32(b, at, s.size);
        // This byte replaces the top byte of the size just written, so it must come after it, and
        // sizes have to stay below 0x1000000. Codec 1, medium 1 and preload give 0x16.
        b[at] = uint8_t((s.codec & 7) << 4 | (s.medium & 3) << 2 | (s.preload ? 2 : 0) | (s.relocated ? 1 : 0));
        PutBe32(b, at + 4, s.offset);
        PutBe32(b, at + 8, extra);
        PutBe32(b, extra, s.loop_start);
        PutBe32(b, extra + 4, s.loop_end);
        PutBe32(b, extra + 8, s.loop_count);
        // The sample count by the ADPCM rule of 16 samples to 9 bytes, whatever the codec; a
        // partial frame is dropped. A size of 0x200 holds 56 frames, so 896 samples.
        PutBe32(b, extra + 12, s.size / 9 * 16);
        // The 16 starting values are written for looped samples and stay zero for others. Given
        // loop_samples need at least 16 values; without them the values count up from loop_state.
        for (int k = 0; k < 16 && s.loop_count != 0; k++) {
            const int16_t v = s.loop_samples.empty() ? int16_t(s.loop_state + k) : s.loop_samples[size_t(k)];
            PutBe16(b, extra + 16 + 2 * k, uint16_t(v));
        }
        extra += 48;
        PutBe32(b, at + 12, extra);
        PutBe32(b, extra, s.order);
        PutBe32(b, extra + 4, s.predictors);
        for (uint32_t k = 0; k < 8 * s.order * s.predictors; k++) {
            // Rising values from 0x100 make each codebook entry distinct; order 2 with one
            // predictor gives 0x100 to 0x10F.
            PutBe16(b, extra + 8 + 2 * k, s.zero_book ? 0 : uint16_t(0x100 + k));
        }
        extra += 8 + 16 * s.order * s.predictors;
    }
    // One envelope: a move to full level in 1, then hang.
    PutBe16(b, l.envelope, 1);
    PutBe16(b, l.envelope + 2, 32767);
    // The second pair starts with -1, stored as 0xFFFF, which ends the envelope; the rest of its
    // 16 bytes stay zero.
    PutBe16(b, l.envelope + 4, uint16_t(-1));
    return b;
}

Bytes SequenceFontMap(const std::vector<std::vector<uint8_t>>& fonts) {
    Bytes b(2 * fonts.size(), 0);
    for (size_t n = 0; n < fonts.size(); n++) {
        // The offset is the buffer's size before the list is added. For {{1, 0}, {1}, {}} the
        // offsets are 6, 9 and 11, and the empty list still takes its count byte of 0.
        PutBe16(b, 2 * n, uint16_t(b.size()));
        b.push_back(uint8_t(fonts[n].size()));
        b.insert(b.end(), fonts[n].begin(), fonts[n].end());
    }
    return b;
}

// The stream is a row of runs, each opened by a flag bit: 1 for silence with a 4-bit length, 0 for
// speech with a 7-bit length. Lengths are stored less one, so one silent run covers 1 to 16
// frames; a larger count would lose its upper bits.
Bytes SpeechContainer(const std::vector<GsmFrame>& frames, int silent) {
    BitWriter w;
    if (silent > 0) {
        w.Put(1, 1);
        w.Put(uint32_t(silent - 1), 4);
    }
    for (size_t first = 0; first < frames.size(); first += 128) {
        // A speech run holds at most 128 frames, so 300 frames are split into 128, 128 and 44.
        const size_t run = std::min<size_t>(128, frames.size() - first);
        w.Put(0, 1);
        w.Put(uint32_t(run - 1), 7);
        for (size_t f = first; f < first + run; f++) {
            // The 33-byte frame: a signature nibble, then the 76 fields most significant bit first.
            uint32_t bit = 4;
            for (int field = 0; field < 76; field++) {
                uint32_t v = 0;
                for (int i = 0; i < kFieldBits[field]; i++, bit++) {
                    // The source is read highest bit first, while Put writes lowest bit first, so
                    // each field is gathered whole before it is written.
                    v = v << 1 | ((frames[f][bit / 8] >> (7 - bit % 8)) & 1u);
                }
                w.Put(v, kFieldBits[field]);
            }
        }
    }
    Bytes b(12, 0);
    PutBe16(b, 4, uint16_t(frames.size() + uint32_t(silent)));
    PutBe16(b, 6, 0x5350);
    // The length counts 32-bit words and includes the three of the header. A single frame takes 1
    // + 7 + 260 = 268 bits, so 9 words, and the length is 12.
    const uint32_t words = 3 + uint32_t(w.words.size());
    b[9] = uint8_t(words >> 16);
    b[10] = uint8_t(words >> 8);
    b[11] = uint8_t(words);
    for (uint32_t word : w.words) {
        AppendBe32(b, word);
    }
    return b;
}

std::vector<GsmFrame> SpeechFixture(bool loud) {
    const std::string path = std::string(NORVANE_SYNTH_CART_DIR) + "/speech/phrase.gsm";
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file is refused as well as a broken one; LongSpeech repeats the phrase until it has
    // enough frames and would never end without any.
    if (bytes.empty() || bytes.size() % 33 != 0) {
        throw std::runtime_error("speech fixture " + path + " is missing or damaged");
    }
    std::vector<GsmFrame> frames(bytes.size() / 33);
    for (size_t i = 0; i < frames.size(); i++) {
        std::memcpy(frames[i].data(), bytes.data() + 33 * i, 33);
        // Loud: every sub-frame's block amplitude (6 bits at 51 + 56 j) at its maximum.
        for (uint32_t j = 0; loud && j < 4; j++) {
            // The first sub-frame starts at bit 40, after the signature and 36 filter bits, and
            // its amplitude follows fields of 7, 2 and 2 bits, hence 51. The six bits cross from
            // byte 6 into byte 7, so they are set one at a time.
            for (uint32_t bit = 51 + 56 * j; bit < 57 + 56 * j; bit++) {
                frames[i][bit / 8] |= uint8_t(0x80 >> (bit % 8));
            }
        }
    }
    return frames;
}

// Covers the cases a font reader meets: a preloaded sample on another medium, a looped one, an
// instrument with key ranges, an absent instrument and an absent drum. SoundAreaTables gives the
// counts 3, 2 and 1 by hand, so they must follow changes here.
FontSpec SoundAreaFont0() {
    FontSpec f;
    FontSample s0;
    s0.offset = 0x100;
    s0.size = 0x200;
    FontSample s1;
    s1.medium = 1;
    s1.offset = 0x40;
    s1.size = 0x100;
    s1.preload = true;
    FontSample s2;
    s2.offset = 0x400;
    s2.size = 0x80;
    s2.loop_count = 1;
    f.samples = {s0, s1, s2};
    FontInstrumentSpec i0;  // only its normal range
    FontInstrumentSpec i1;
    i1.range_lo = 40;
    i1.range_hi = 80;
    i1.low = 2;
    i1.high = 1;
    FontInstrumentSpec empty;
    empty.present = false;
    f.instruments = {i0, i1, empty};
    f.drums = {2, -1};
    f.effects = {1};
    return f;
}

namespace {

FontSpec SmallFont(uint8_t codec) {
    FontSpec f;
    FontSample s;
    s.codec = codec;
    s.size = 0x80;
    f.samples = {s};
    f.instruments = {FontInstrumentSpec{}};
    return f;
}

// Bank sizes and places (from the bank data's base).
constexpr uint32_t kBankOffsets[9] = {0x0, 0x1000, 0, 0, 0, 0x1800, 0x2000, 0, 0x2400};
// A size of 0 marks a bank without data; SoundAreaTables makes its entry absent, and SoundArea's
// list of banks to place leaves it out.
constexpr uint32_t kBankSizes[9] = {0x1000, 0x800, 0, 0, 0, 0x400, 0x200, 0, 0x200};

}  // namespace

// The bytes rise by 7 and start at 31 * n, modulo 256, so a read from the wrong bank or offset
// shows: bank 0 begins 0, 7, 14 and bank 1 begins 31, 38, 45.
Bytes SoundAreaBank(int n) {
    Bytes b(kBankSizes[n], 0);
    for (size_t i = 0; i < b.size(); i++) {
        b[i] = uint8_t(i * 7 + uint32_t(n) * 31);
    }
    return b;
}

SoundTables SoundAreaTables() {
    SoundTables t;
    const Bytes font0 = FontImage(SoundAreaFont0());
    const Bytes small = FontImage(SmallFont(0));
    // SoundArea places the small font with this same rounding; the two must agree or the entries
    // would point beside it.
    const uint32_t small_at = (uint32_t(font0.size()) + 15) & ~15u;
    const uint32_t size0 = uint32_t(font0.size());
    const uint32_t size_small = uint32_t(small.size());
    SoundEntry absent;  // not present: no data (a size of 0 would make it an alias)
    absent.medium = 5;
    absent.size = 0x10;
    SoundEntry alias7;
    alias7.size = 0;
    alias7.offset = 7;
    // Fonts 1 and 5-8 share one image and differ in their banks or policy. The last entry has size
    // 0, which makes its offset the number of the font it stands for, 7.
    t.fonts = SoundTable({FontEntry(0, size0, 0, 1, 3, 2, 1),
                          FontEntry(small_at, size_small, 0, 255, 1, 0, 0, 1),
                          absent, absent, absent,
                          FontEntry(small_at, size_small, 5, 255, 1, 0, 0),
                          FontEntry(small_at, size_small, 6, 255, 1, 0, 0),
                          FontEntry(small_at, size_small, 0, 255, 1, 0, 0),
                          FontEntry(small_at, size_small, 8, 255, 1, 0, 0),
                          alias7});
    std::vector<SoundEntry> banks;
    for (int n = 0; n < 9; n++) {
        SoundEntry e;
        e.offset = kBankOffsets[n];
        e.size = kBankSizes[n];
        e.medium = kBankSizes[n] == 0 ? 5 : 2;
        // An absent bank gets a size of 0x10 for the same reason as the absent font: 0 would turn
        // it into an alias.
        e.size = kBankSizes[n] == 0 ? 0x10 : kBankSizes[n];
        e.policy = n == 1 ? 1 : 2;
        banks.push_back(e);
    }
    t.banks = SoundTable(banks);
    SoundEntry seq0;
    seq0.offset = 0;
    seq0.size = 0x40;
    SoundEntry seq1;
    seq1.offset = 0x40;
    seq1.size = 0x20;
    SoundEntry seq2;
    seq2.medium = 5;
    seq2.size = 0x10;
    t.sequences = SoundTable({seq0, seq1, seq2});
    // One list for each sequence, in the same order; the absent third one has no fonts.
    t.map = SequenceFontMap({{1, 0}, {1}, {}});
    return t;
}

void SoundArea(Cart& cart) {
    const Bytes font0 = FontImage(SoundAreaFont0());
    cart.Place(kFontData, font0, "sound font 0");
    cart.Place(kFontData + ((uint32_t(font0.size()) + 15) & ~15u), FontImage(SmallFont(0)), "sound font 1");
    for (int n : {0, 1, 5, 6, 8}) {
        cart.Place(kBankData + kBankOffsets[n], SoundAreaBank(n), "sound bank " + std::to_string(n));
    }
    Bytes seq(0x60, 0);
    // The two sequences lie back to back, 0x40 and 0x20 bytes, and the values run from 0xA0 to
    // 0xFF without repeating.
    for (size_t i = 0; i < seq.size(); i++) {
        seq[i] = uint8_t(0xA0 + i);
    }
    cart.Place(kSequenceData, seq, "sound sequences");
}

namespace {

// The bank holds the ADPCM sine at 0, the 8-bit one at 0x80 and the speech here, so a cycle may
// have at most 128 samples before the parts overlap.
constexpr uint32_t kSpeechAt = 0x100;  // the speech sample's place in the sine bank

// The speech fixture said over and over (a minute of speech).
Bytes LongSpeech() {
    const std::vector<GsmFrame> once = SpeechFixture(false);
    std::vector<GsmFrame> frames;
    while (frames.size() < 3000) {
        frames.insert(frames.end(), once.begin(), once.end());
    }
    // The loop adds whole phrases and overshoots, so the last one may be cut short. At 20 ms a
    // frame, 3000 frames make 60 seconds.
    frames.resize(3000);
    return SpeechContainer(frames);
}

uint32_t SineBankSize() {
    return (kSpeechAt + uint32_t(LongSpeech().size()) + 15) & ~15u;
}
constexpr uint32_t kResamplerAt = 0x1600000;

// One cycle of a sine at 3/4 of full scale, as 16-bit samples.
std::vector<int16_t> SineCycle() {
    std::vector<int16_t> v(kSineCycle);
    for (int i = 0; i < kSineCycle; i++) {
        // The peak of 24576 is exactly 6 x 4096, so the quantised peaks fit the signed nibbles of
        // AdpcmSine.
        v[size_t(i)] = int16_t(std::lround(24576.0 * std::sin(6.283185307179586 * i / kSineCycle)));
    }
    return v;
}

// With a codebook of zeros a frame decodes to its nibbles x 4096 (scale 12): the header byte
// 0xC0, then two nibbles a byte, high first.
Bytes AdpcmSine() {
    const std::vector<int16_t> v = SineCycle();
    Bytes b;
    // Each 16 samples become 9 bytes, so the cycle length has to be a multiple of 16; a remainder
    // would be dropped.
    for (int frame = 0; frame < kSineCycle / 16; frame++) {
        b.push_back(0xC0);
        for (int k = 0; k < 16; k += 2) {
            auto nibble = [&](int i) {
                // Rounds to the nearest step of 4096 and keeps to the nibble's range of -8 to 7; a
                // value of -24576 becomes -6, stored as 0xA.
                const long q = std::lround(v[size_t(16 * frame + i)] / 4096.0);
                return uint8_t(std::clamp(q, -8L, 7L) & 15);
            };
            b.push_back(uint8_t(nibble(k) << 4 | nibble(k + 1)));
        }
    }
    return b;
}

// The 16 values an ADPCM loop starts from: the first frame as it decodes.
std::vector<int16_t> AdpcmLoopState() {
    const std::vector<int16_t> v = SineCycle();
    std::vector<int16_t> s(16);
    for (int i = 0; i < 16; i++) {
        // The same rounding as in AdpcmSine, scaled back up, so that the loop state equals what
        // the first frame decodes to.
        s[size_t(i)] = int16_t(std::clamp(std::lround(v[size_t(i)] / 4096.0), -8L, 7L) * 4096);
    }
    return s;
}

Bytes PcmSine() {
    Bytes b;
    for (int16_t x : SineCycle()) {
        // Keeps the high byte as a signed 8-bit sample, so the peak of 24576 becomes 96.
        b.push_back(uint8_t(int8_t(x >> 8)));
    }
    return b;
}

FontSpec SineFont() {
    FontSpec f;
    FontSample adpcm;
    adpcm.codec = 0;
    adpcm.size = uint32_t(AdpcmSine().size());
    adpcm.offset = 0;
    adpcm.loop_count = 1;
    adpcm.loop_start = 0;
    adpcm.loop_end = kSineCycle;
    adpcm.order = 2;
    adpcm.predictors = 1;
    adpcm.zero_book = true;
    adpcm.loop_samples = AdpcmLoopState();
    FontSample pcm = adpcm;
    pcm.codec = 1;
    pcm.size = uint32_t(kSineCycle);
    pcm.offset = 0x80;
    std::vector<int16_t> first(16);
    const Bytes bytes = PcmSine();
    for (int i = 0; i < 16; i++) {
        // Scaled back from the 8-bit samples rather than taken from SineCycle, so the loop state
        // carries the precision this sample really has.
        first[size_t(i)] = int16_t(int8_t(bytes[size_t(i)]) * 256);
    }
    pcm.loop_samples = first;
    FontSample outside = adpcm;  // its samples come from the outside PCM provider
    outside.codec = 4;
    outside.size = 0x100;
    outside.offset = 0;
    outside.loop_samples.clear();
    // With a loop count of 0 FontImage writes no loop state; the speech sample, copied from this
    // one, does not loop either.
    outside.loop_count = 0;
    FontSample speech = outside;  // a speech stream
    speech.codec = 5;
    speech.offset = kSpeechAt;
    speech.size = uint32_t(LongSpeech().size());
    f.samples = {adpcm, pcm, outside, speech};
    FontInstrumentSpec i0;
    i0.tuning = 0.75f;  // the normal sample's tuning is this + 0.25
    i0.release = 240;   // a short release
    FontInstrumentSpec i1 = i0;
    i1.normal = 1;
    FontInstrumentSpec i2 = i0;
    i2.normal = 2;
    FontInstrumentSpec i3 = i0;
    i3.normal = 3;
    f.instruments = {i0, i1, i2, i3};
    return f;
}

}  // namespace

Bytes ResamplerTable() {
    static const uint16_t kFirst[8] = {0x0C39, 0x66AD, 0x0D46, 0xFFDF, 0x0B39, 0x6696, 0x0E5F, 0xFFD8};
    Bytes b(512, 0);
    for (int i = 0; i < 8; i++) {
        PutBe16(b, size_t(2 * i), kFirst[i]);
    }
    // From row 2 on, the two middle weights blend linearly and the outer two stay zero. Row 16 has
    // f = 0.25 and gets 24575 and 8192.
    for (int e = 2; e < 64; e++) {
        const double f = e / 64.0;
        PutBe16(b, size_t(8 * e + 2), uint16_t(std::lround(32767.0 * (1.0 - f))));
        PutBe16(b, size_t(8 * e + 4), uint16_t(std::lround(32767.0 * f)));
    }
    return b;
}

SoundTables SineAreaTables(uint32_t sequence_size) {
    SoundTables t;
    const Bytes font = FontImage(SineFont());
    t.fonts = SoundTable({FontEntry(0, uint32_t(font.size()), 0, 255, 4, 0, 0)});
    SoundEntry bank;
    bank.offset = 0;
    bank.size = SineBankSize();
    t.banks = SoundTable({bank});
    SoundEntry seq;
    seq.offset = 0;
    // SineArea pads the sequence by the same rule, so the size here covers the padding too: 0x21
    // bytes become 0x30.
    seq.size = (sequence_size + 15) & ~15u;
    t.sequences = SoundTable({seq});
    t.map = SequenceFontMap({{0}});
    return t;
}

void SineArea(Cart& cart, const Bytes& sequence) {
    cart.Place(kFontData, FontImage(SineFont()), "sine font");
    Bytes bank(SineBankSize(), 0);
    const Bytes adpcm = AdpcmSine();
    const Bytes pcm = PcmSine();
    const Bytes speech = LongSpeech();
    std::copy(adpcm.begin(), adpcm.end(), bank.begin());
    // This place and the speech's must match the offsets given in SineFont; the gaps between the
    // parts stay zero.
    std::copy(pcm.begin(), pcm.end(), bank.begin() + 0x80);
    std::copy(speech.begin(), speech.end(), bank.begin() + kSpeechAt);
    cart.Place(kBankData, bank, "sine bank");
    Bytes seq = sequence;
    seq.resize((seq.size() + 15) & ~size_t(15), 0);
    cart.Place(kSequenceData, seq, "sine sequence");
    cart.Place(kResamplerAt, ResamplerTable(), "resampler table");
}

}  // namespace SynthCart
