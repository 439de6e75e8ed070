// Sound data of a synthetic image: the writers of the three sound data tables, font images,
// the sequence-font map and the speech container, and the sound area (fonts, sample banks and
// sequences at the sound data's fixed cartridge bases, with the tables the game keeps in its
// resident data).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "synth_cart/Formats.h"

namespace SynthCart {

class Cart;
// The sound area: fonts 0 and 1 (the others share font 1's image), sample banks 0, 1, 5, 6 and 8,
// sequences 0 and 1.
void SoundArea(Cart& cart);

constexpr uint32_t kSequenceData = 0x14D6660;
constexpr uint32_t kFontData = 0x4AD450;
constexpr uint32_t kBankData = 0x50F7E0;

// One table entry as the cartridge holds it (romOffset relative to the table's data).
struct SoundEntry {
    uint32_t offset = 0;
    uint32_t size = 0;  // 0: alias of entry `offset`
    uint8_t medium = 2;
    uint8_t policy = 2;
    uint16_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
};
// A big-endian table: the 16-byte header, then the entries.
Bytes SoundTable(const std::vector<SoundEntry>& entries);
// A font's table entry: its banks, counts and place.
SoundEntry FontEntry(uint32_t offset, uint32_t size, uint8_t bank1, uint8_t bank2, uint8_t instruments, uint8_t drums,
                     uint16_t effects, uint8_t policy = 2);

struct FontSample {
    uint8_t codec = 0;
    uint8_t medium = 0;  // 0 the font's first bank, 1 its second
    bool preload = false;
    bool relocated = false;
    uint32_t size = 0x100;
    uint32_t offset = 0;  // inside its bank
    uint32_t loop_count = 0;
    uint32_t loop_start = 0;
    uint32_t loop_end = 0x100;
    int16_t loop_state = 0x1234;  // the 16 predictor values when the count is not 0
    uint32_t order = 2;
    uint32_t predictors = 2;
    // A codebook of zeros (else 0x100 + k), and the loop state's 16 values (else loop_state + k).
    bool zero_book = false;
    std::vector<int16_t> loop_samples;
};
struct FontInstrumentSpec {
    bool present = true;
    uint8_t range_lo = 0;
    uint8_t range_hi = 127;
    uint8_t release = 0;
    int low = -1;  // sample indexes; -1 none
    int normal = 0;
    int high = -1;
    float tuning = 1.0f;
};
struct FontSpec {
    std::vector<FontSample> samples;
    std::vector<FontInstrumentSpec> instruments;
    std::vector<int> drums;    // sample index, -1 an empty slot
    std::vector<int> effects;  // sample index, -1 no sample
    // Offsets written in place of real ones (tests of damaged images): instrument 0's record.
    uint32_t bad_instrument_offset = 0;
};
// A font image: header, drum list and records, effect list, instrument records, sample headers,
// loops, codebooks and one envelope. The sample header of sample i lies at SampleHeaderOffset.
Bytes FontImage(const FontSpec& spec);
uint32_t SampleHeaderOffset(const FontSpec& spec, int sample);

// The sequence-font map: for each sequence its font list (the last is its default font).
Bytes SequenceFontMap(const std::vector<std::vector<uint8_t>>& fonts);

// A speech container: the header (frame count, 24-bit length in words) and the bit stream of
// runs: `silent` silent frames first (when not 0), then the frames as coded runs of at most 128.
using GsmFrame = std::array<uint8_t, 33>;
Bytes SpeechContainer(const std::vector<GsmFrame>& frames, int silent = 0);
// The committed speech fixture (33-byte frames); loud: the same with every block amplitude at
// its maximum, so that the sums of a decoder reach past 16 bits.
std::vector<GsmFrame> SpeechFixture(bool loud);

// The tables of the sound area as the resident data holds them (big-endian).
struct SoundTables {
    Bytes sequences;
    Bytes fonts;
    Bytes banks;
    Bytes map;
};
SoundTables SoundAreaTables();
// The spec of font 0 of the sound area (banks 0 and 1; three samples, shared ones among them).
FontSpec SoundAreaFont0();
// The bytes of sample bank n of the sound area.
Bytes SoundAreaBank(int n);

// The sine area (a sound area of its own for the engine's tests): font 0 with two instruments
// that each play one looping sine cycle of 64 samples (instrument 0 ADPCM with a codebook of
// zeros, instrument 1 8-bit PCM; normal tuning 1.0) from sample bank 0, a third whose samples
// come from the outside PCM provider (codec 4) and a fourth that streams a minute of speech
// (codec 5), sequence 0 (the given
// bytes, default font 0; release index 240), and the resampler table that the audio executor looks for.
void SineArea(Cart& cart, const Bytes& sequence);
SoundTables SineAreaTables(uint32_t sequence_size);
constexpr int kSineCycle = 64;
// The executor's resampler table: its 16-byte signature as entries 0 and 1, then linear
// interpolation (big-endian, 512 bytes).
Bytes ResamplerTable();

}  // namespace SynthCart
