// Caches, fonts and samples, and the loaders over the sound area of the synthetic image, driven
// on the test thread over an initialised driver.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/game_os.h"
#include "kernel_testing.h"
#include "sound/engine.h"
#include "sound_testing.h"

using namespace SoundTesting;
using SynthCart::kBankData;
using SynthCart::kFontData;

namespace {

uint8_t* Temp(int32_t kind, uint32_t size, int32_t id) {
    return static_cast<uint8_t*>(AudioCache_Alloc(kind, size, 0, id));
}

TEST(SoundCache, TheTemporaryCacheTakesItsSlotsInTurn) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    TemporaryCache& t = s.caches[kSeqTable].temporary;
    uint8_t* a = Temp(kSeqTable, 0x100, 10);
    s.seq_state[10] = kLoadComplete;
    uint8_t* b = Temp(kSeqTable, 0x100, 11);
    s.seq_state[11] = kLoadComplete;
    EXPECT_EQ(a, t.pool.start);
    EXPECT_EQ(b, t.pool.start + t.pool.size - 0x100);
    // Both loaded and both played: the next slot after slot 1 is slot 0.
    Sound_Player(0)->enabled = Sound_Player(1)->enabled = 1;
    Sound_Player(0)->seq_id = 10;
    Sound_Player(1)->seq_id = 11;
    EXPECT_EQ(Temp(kSeqTable, 0x100, 12), a);
    EXPECT_EQ(s.seq_state[10], kLoadNone);
    EXPECT_EQ(t.entries[0].id, 12);
    // An item for slot 1 so large that it reaches below slot 0's end evicts slot 0.
    s.seq_state[12] = kLoadComplete;
    Sound_Player(0)->seq_id = 12;
    uint8_t* big = Temp(kSeqTable, uint32_t(t.pool.size) - 0x80, 13);
    EXPECT_EQ(t.entries[1].id, 13);
    EXPECT_EQ(t.entries[0].id, -1);
    EXPECT_EQ(s.seq_state[12], kLoadNone);
    EXPECT_LT(big, t.pool.start + 0x100);
    // Larger than the pool: refused.
    EXPECT_EQ(Temp(kSeqTable, uint32_t(t.pool.size) + 16, 14), nullptr);
}

TEST(SoundCache, DiscardableAndLoadingSlots) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    TemporaryCache& t = s.caches[kFontTable].temporary;
    ASSERT_NE(Temp(kFontTable, 0x100, 20), nullptr);
    s.font_state[20] = kLoadComplete;
    ASSERT_NE(Temp(kFontTable, 0x100, 21), nullptr);
    // A font that is discardable once no voice uses it, and one still sounding: the first goes.
    s.font_state[21] = kLoadMaybeDiscardable;
    s.voices[0].attributes.flags_a = 1;
    s.voices[0].font_id = 20;
    EXPECT_EQ(Temp(kFontTable, 0x100, 22), t.entries[1].address);
    EXPECT_EQ(t.entries[1].id, 22);
    // Both loading: nothing can be evicted.
    s.font_state[20] = kLoadLoading;
    s.font_state[22] = kLoadLoading;
    EXPECT_EQ(Temp(kFontTable, 0x100, 23), nullptr);
}

TEST(SoundCache, PersistentAndPermanentEntriesHaveTheirLimits) {
    StartDriver();
    int persistent = 0;
    for (int id = 0; id < 20; id++) {
        persistent += AudioCache_Alloc(kSeqTable, 16, 1, id) != nullptr;
    }
    EXPECT_EQ(persistent, 16);
    EXPECT_EQ(gSoundEngine.caches[kSeqTable].persistent.count, 16);
    int permanent = 0;
    for (int id = 0; id < 40; id++) {
        permanent += AudioCache_AllocPermanent(kBankTable, id, 16) != nullptr;
    }
    EXPECT_EQ(permanent, 32);
    // Popping the newest persistent entry gives its id back and forgets it.
    EXPECT_EQ(AudioCache_PopPersistent(kSeqTable), 15);
    EXPECT_EQ(AudioCache_Find(kSeqTable, 1, 15), nullptr);
    EXPECT_NE(AudioCache_Find(kSeqTable, 1, 14), nullptr);
}

// The sample records of font 0 after a load.
struct Font0 {
    SampleRecord* s0;  // bank 0
    SampleRecord* s1;  // bank 1
    SampleRecord* s2;  // bank 0, with a loop
};
Font0 LoadFont0() {
    EXPECT_NE(SoundData_LoadFontSync(0), nullptr);
    const SoundFont& f = gSoundEngine.fonts[0];
    EXPECT_NE(f.instruments, nullptr);
    if (f.instruments == nullptr) {
        return {};
    }
    return {f.instruments[0]->normal.sample, f.instruments[1]->high.sample, f.instruments[1]->low.sample};
}

TEST(SoundFonts, AFontLoadedWithItsBanksPointsIntoThem) {
    StartDriver();
    const Font0 f = LoadFont0();
    ASSERT_NE(f.s0, nullptr);
    uint8_t* bank0 = static_cast<uint8_t*>(AudioCache_Find(kBankTable, 2, 0));
    uint8_t* bank1 = static_cast<uint8_t*>(AudioCache_Find(kBankTable, 2, 1));
    ASSERT_NE(bank0, nullptr);
    ASSERT_NE(bank1, nullptr);
    EXPECT_EQ(f.s0->address, reinterpret_cast<uint64_t>(bank0 + 0x100));
    EXPECT_EQ(f.s0->Medium(), 0u);
    EXPECT_EQ(std::memcmp(bank0, SynthCart::SoundAreaBank(0).data(), 0x1000), 0);
    // Applying the bank again changes nothing; reverting returns the cartridge offsets.
    SampleBank_Apply(0);
    SampleBank_Apply(0);
    EXPECT_EQ(f.s0->address, reinterpret_cast<uint64_t>(bank0 + 0x100));
    SampleBank_Revert(0);
    EXPECT_EQ(f.s0->address, kBankData + 0x100u);
    EXPECT_EQ(f.s0->Medium(), 2u);
    EXPECT_EQ(f.s2->address, kBankData + 0x400u);
    EXPECT_EQ(f.s1->address, reinterpret_cast<uint64_t>(bank1 + 0x40));
    SampleBank_Apply(0);
    EXPECT_EQ(f.s2->address, reinterpret_cast<uint64_t>(bank0 + 0x400));
}

// The font trace for one test: the tests after it build their fonts without it.
struct FontTrace {
    FontTrace() { KernelTesting::SetEnv("PORT_TRACE_FONTS", "1"); }
    ~FontTrace() {
        unsetenv("PORT_TRACE_FONTS");
        rt_env_reset_for_tests();
    }
};

TEST(SoundFonts, HostRecordsOfFontZero) {
    StartDriver();
    const FontTrace trace;
    StderrCapture capture;
    const Font0 f = LoadFont0();
    const std::string err = capture.Take();
    const SoundFont& font = gSoundEngine.fonts[0];
    ASSERT_NE(f.s0, nullptr);
    // Instrument 0 has only its normal sample; instrument 1 shares it and has all three.
    EXPECT_EQ(font.instruments[0]->low.sample, nullptr);
    EXPECT_EQ(font.instruments[0]->high.sample, nullptr);
    EXPECT_FLOAT_EQ(font.instruments[0]->high.tuning, 1.5f);
    EXPECT_EQ(font.instruments[1]->normal.sample, f.s0);
    EXPECT_EQ(font.instruments[2], nullptr);
    EXPECT_EQ(font.drums[0]->sample.sample, f.s2);
    EXPECT_EQ(font.drums[1], nullptr);
    EXPECT_EQ(font.effects[0].sample.sample, f.s1);
    EXPECT_EQ(font.instruments[0]->envelope[1], 1);
    EXPECT_NE(err.find("[audio] font 0: 2 drums 1 sfx 3 instruments, 3 samples, raw 0x"), std::string::npos) << err;
    // The loop of count 0 has a zero state, the one of count 1 the image's; the codebooks.
    ASSERT_NE(f.s0->loop, nullptr);
    EXPECT_EQ(f.s0->loop->state[0], 0);
    ASSERT_NE(f.s2->loop, nullptr);
    EXPECT_EQ(uint16_t(f.s2->loop->state[0]), 0x3412);  // big-endian 0x1234 as stored
    ASSERT_NE(f.s0->book, nullptr);
    EXPECT_EQ(f.s0->book->order, 2);
    EXPECT_EQ(f.s0->book->predictors, 2);
    EXPECT_EQ(f.s0->Size(), 0x200u);
}

// Relocates a font image of font id 3 (not present in the table, so the test sets its entry).
void RelocateImage(const SynthCart::Bytes& image, uint8_t instruments, uint8_t drums, uint16_t effects) {
    static SynthCart::Bytes copy;
    copy = image;
    SoundDataTableEntry* e = SoundData_Entry(kFontTable, 3);
    e->size = uint32_t(copy.size());
    SoundFont& f = gSoundEngine.fonts[3];
    f.instrument_count = instruments;
    f.drum_count = drums;
    f.effect_count = effects;
    SampleRelocInfo info{0, 1, 0x1000, 0x2000, 2, 2};
    func_800151E0(3, copy.data(), &info);
}

TEST(SoundFonts, RelocationEdgeCases) {
    StartDriver();
    SoundFont& f = gSoundEngine.fonts[3];
    // More than 126 instruments: 126 are made.
    SynthCart::FontSpec many;
    many.samples = {SynthCart::FontSample{}};
    many.instruments.assign(127, SynthCart::FontInstrumentSpec{});
    RelocateImage(SynthCart::FontImage(many), 127, 0, 0);
    ASSERT_NE(f.instruments, nullptr);
    EXPECT_NE(f.instruments[125], nullptr);
    // A sample header already marked relocated keeps its offset: no loop, codebook or rebase.
    SynthCart::FontSpec done;
    SynthCart::FontSample s;
    s.relocated = true;
    s.offset = 0x40;
    done.samples = {s};
    done.instruments = {SynthCart::FontInstrumentSpec{}};
    RelocateImage(SynthCart::FontImage(done), 1, 0, 0);
    SampleRecord* r = f.instruments[0]->normal.sample;
    EXPECT_EQ(r->address, 0x40u);
    EXPECT_EQ(r->loop, nullptr);
    EXPECT_EQ(r->book, nullptr);
    // The same without the mark: rebased onto bank 1's base with its medium.
    done.samples[0].relocated = false;
    RelocateImage(SynthCart::FontImage(done), 1, 0, 0);
    r = f.instruments[0]->normal.sample;
    EXPECT_EQ(r->address, 0x1040u);
    EXPECT_EQ(r->Medium(), 2u);
    EXPECT_TRUE(r->Relocated());
}

TEST(SoundFonts, TheArenaOfTwoLoadsAgoGoesAtTheThird) {
    StartDriver();
    SynthCart::FontSpec one;
    one.samples = {SynthCart::FontSample{}};
    one.instruments = {SynthCart::FontInstrumentSpec{}};
    const SynthCart::Bytes image = SynthCart::FontImage(one);
    RelocateImage(image, 1, 0, 0);
    const uint8_t* first = SoundFont_Arena(3).base;
    RelocateImage(image, 1, 0, 0);
    EXPECT_EQ(SoundFont_Arena(3).previous, first);
    const uint8_t* second = SoundFont_Arena(3).base;
    RelocateImage(image, 1, 0, 0);
    EXPECT_EQ(SoundFont_Arena(3).previous, second);
    EXPECT_EQ(SoundFont_Arena(3).size, 4 * uint32_t(image.size()) + 0x10000);
}

TEST(SoundFonts, AnOffsetOutsideTheImageLeavesItsEntryEmpty) {
    StartDriver();
    SynthCart::FontSpec bad;
    bad.samples = {SynthCart::FontSample{}};
    bad.instruments = {SynthCart::FontInstrumentSpec{}, SynthCart::FontInstrumentSpec{}};
    bad.bad_instrument_offset = 0x7FFFFFF0;
    StderrCapture capture;
    RelocateImage(SynthCart::FontImage(bad), 2, 0, 0);
    EXPECT_EQ(capture.Take(), "[audio] font 3: offset 0x7FFFFFF0 outside its image\n");
    EXPECT_EQ(gSoundEngine.fonts[3].instruments[0], nullptr);
    EXPECT_NE(gSoundEngine.fonts[3].instruments[1], nullptr);
}

TEST(SoundLoad, AliasesLoadsAndMedia) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    // Font 9 stands for font 7: the load and its state are font 7's.
    EXPECT_FALSE(SoundData_IsFontReady(9));
    EXPECT_NE(SoundData_LoadFontSync(9), nullptr);
    EXPECT_EQ(s.font_state[7], kLoadComplete);
    EXPECT_EQ(s.font_state[9], kLoadNone);
    EXPECT_TRUE(SoundData_IsFontReady(9));
    // Not present (medium 5) never loads; a disk medium fails the same way.
    int32_t did = 0;
    EXPECT_EQ(SoundData_LoadSync(kSeqTable, 2, &did), nullptr);
    SoundData_Entry(kSeqTable, 1)->medium = kMediumDisk;
    EXPECT_EQ(SoundData_LoadSync(kSeqTable, 1, &did), nullptr);
    // A sequence loads its data; a start gives the player its default font (the list's last).
    uint8_t* seq = static_cast<uint8_t*>(SoundData_LoadSync(kSeqTable, 0, &did));
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(did, 1);
    EXPECT_EQ(seq[0], 0xA0);
    SoundData_StartSequence(2, 0);
    EXPECT_EQ(Sound_Player(2)->enabled, 1);
    EXPECT_EQ(Sound_Player(2)->default_font, 0);
    EXPECT_EQ(Sound_Player(2)->seq_data, seq);
}

TEST(SoundLoad, AsynchronousFontLoadRelocatesThenAnswers) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    ASSERT_EQ(SoundData_LoadFontAsync(0, 0x42, &s.external_load_queue) != nullptr, true);
    EXPECT_EQ(s.font_state[0], kLoadLoading);
    uint32_t msg = 0;
    int frames = 0;
    while (Os_RecvMesg(&s.external_load_queue, &msg, OS_MESG_NOBLOCK) == -1 && frames < 20) {
        SoundData_ProcessAsyncLoads(0);
        frames++;
    }
    EXPECT_EQ(msg, 0x42u << 24 | 1u << 16 | 0u << 8 | kLoadComplete);
    EXPECT_EQ(frames, 4);  // three frames of delay, then the one chunk, then its end
    EXPECT_EQ(s.font_state[0], kLoadComplete);
    ASSERT_NE(s.fonts[0].instruments, nullptr);
    // Sample 1 asks to be preloaded: it waits in the preload queue.
    EXPECT_EQ(s.preload_count, 1);
    // A load of something already loading fails at once with -1.
    s.font_state[1] = kLoadLoading;
    SoundData_LoadFontAsync(1, 1, &s.external_load_queue);
    EXPECT_EQ(Os_RecvMesg(&s.external_load_queue, &msg, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(msg, 0xFFFFFFFFu);
}

TEST(SoundLoad, WithoutAFreeSlotTheStateStaysAndMinusOneIsSent) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    for (AsyncLoad& a : s.async_loads) {
        a.status = 1;
    }
    uint32_t msg = 0;
    EXPECT_EQ(SoundData_LoadSequenceAsync(0, 5, &s.external_load_queue), nullptr);
    EXPECT_EQ(Os_RecvMesg(&s.external_load_queue, &msg, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(msg, 0xFFFFFFFFu);
    EXPECT_EQ(s.seq_state[0], kLoadNone);
}

TEST(SoundLoad, TheSeventeenthScriptLoadReusesEntryZero) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    int8_t done[17];
    for (int i = 0; i < 17; i++) {
        done[i] = 1;
        SoundData_ScriptLoad(kSeqTable, 0, &done[i]);
    }
    EXPECT_EQ(s.script_ring[0], &done[16]);
    EXPECT_EQ(s.script_index, 1);
    // Each answer clears the flag its ring entry names (the later loads found it loading: -1).
    for (int i = 0; i < 17; i++) {
        SoundData_ProcessScriptLoads();
    }
    EXPECT_EQ(done[1], 1);
}

TEST(SoundLoad, TransferBuffersLiveTwoOrThirtyTwoFrames) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    uint8_t index = 0;
    void* a = SampleDma_Fetch(kBankData + 0x10, 0x20, 0, &index, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(s.deferred_count, 1);
    // An overlapping range of the same frame reuses the buffer.
    EXPECT_EQ(SampleDma_Fetch(kBankData + 0x20, 0x20, 0, &index, 2), static_cast<uint8_t*>(a) + 0x10);
    EXPECT_EQ(s.deferred_count, 1);
    EXPECT_EQ(SoundData_FlushDeferredTransfers(), 1);
    EXPECT_EQ(std::memcmp(a, SynthCart::SoundAreaBank(0).data() + 0x10, 0x20), 0);
    const int short_index = index;
    EXPECT_EQ(s.short_buffers[short_index].ttl, 2);
    SampleDma_AgeBuffers();
    SampleDma_AgeBuffers();
    EXPECT_EQ(s.short_buffers[short_index].ttl, 0);
    // The long list keeps a buffer 32 frames.
    uint8_t long_index = 0;
    ASSERT_NE(SampleDma_Fetch(kBankData + 0x100, 0x40, 1, &long_index, 2), nullptr);
    EXPECT_EQ(SampleDma_Fetch(kBankData + 0x110, 0x10, 1, &long_index, 2) != nullptr, true);
    EXPECT_EQ(s.long_buffers[long_index - s.short_count].ttl, 32);
    // A 65th transfer in one frame answers null instead of stale data.
    s.deferred_count = 64;
    uint8_t other = 0;
    EXPECT_EQ(SampleDma_Fetch(kBankData + 0x800, 0x20, 0, &other, 2), nullptr);
}

TEST(SoundLoad, AVoiceLanguageSwitchRewritesTheAnnouncerBanks) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    ASSERT_NE(SoundData_LoadFontSync(5), nullptr);
    ASSERT_NE(SoundData_LoadFontSync(6), nullptr);
    uint8_t* bank5 = static_cast<uint8_t*>(AudioCache_Find(kBankTable, 2, 5));
    ASSERT_NE(bank5, nullptr);
    ASSERT_NE(AudioCache_Find(kBankTable, 2, 6), nullptr);
    // The new voice: bank 5 from bank 0's bytes (fits), bank 6 larger than its memory (dropped).
    uint32_t fo[3];
    uint32_t fs[3];
    for (int i = 0; i < 3; i++) {
        fo[i] = SoundData_Entry(kFontTable, 5 + i)->rom_offset;
        fs[i] = SoundData_Entry(kFontTable, 5 + i)->size;
    }
    const uint32_t bo[3] = {kBankData, kBankData, kBankData + 0x2400};
    const uint32_t bs[3] = {0x400, 0x1000, 0x200};
    SoundFont_ApplyLanguageSwitch(fo, fs, bo, bs);
    EXPECT_EQ(std::memcmp(bank5, SynthCart::SoundAreaBank(0).data(), 0x400), 0);
    EXPECT_EQ(s.bank_state[6], kLoadNone);
    EXPECT_EQ(AudioCache_Find(kBankTable, 2, 6), nullptr);
    EXPECT_EQ(SoundData_Entry(kBankTable, 5)->rom_offset, kBankData);
    // Font 5 was read again and relocated onto bank 5's memory.
    const SampleRecord* sample = s.fonts[5].instruments[0]->normal.sample;
    EXPECT_EQ(sample->address, reinterpret_cast<uint64_t>(bank5));
}

}  // namespace
