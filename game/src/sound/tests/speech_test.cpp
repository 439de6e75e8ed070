// The speech decoder against the reference GSM decoder on the committed fixtures, the stream's
// runs, buffering and pacing, and the stream slots of speech voices.
#include <gsm.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kernel/game_os.h"
#include "sound/speech.h"
#include "sound_testing.h"

using namespace SoundTesting;
using SynthCart::GsmFrame;

namespace {

// One decoder handle serves the whole list, because GSM carries filter state and past samples from
// frame to frame. Frame i of 33 bytes fills the 160 samples from 160 * i.
std::vector<int16_t> ReferenceDecode(const std::vector<GsmFrame>& frames) {
    gsm g = gsm_create();
    std::vector<int16_t> out(frames.size() * 160);
    for (size_t i = 0; i < frames.size(); i++) {
        gsm_frame f;
        std::memcpy(f, frames[i].data(), 33);
        // gsm_decode returns nonzero for a frame without the 0xD signature nibble. A non-fatal
        // check is used since ASSERT cannot return from a function with a value.
        EXPECT_EQ(gsm_decode(g, f, out.data() + 160 * i), 0);
    }
    gsm_destroy(g);
    return out;
}

std::unique_ptr<SpeechStream> NewStream() {
    auto s = std::make_unique<SpeechStream>();
    std::memset(s.get(), 0, sizeof *s);
    return s;
}

// The test's own data source: a stream in memory, every call noted.
SynthCart::Bytes g_stream;
std::vector<uint32_t> g_requests;
// Addresses count from 0x100, the base StreamOver passes to Speech_Init. Bytes past the end of
// g_stream read as zero, so a request reaching over the end still fills its whole destination.
void TestSource(uint32_t address, uint8_t* destination, uint32_t length, OSMesgQueue* queue) {
    g_requests.push_back(length);
    const uint32_t offset = address - 0x100;
    std::memset(destination, 0, length);
    if (offset < g_stream.size()) {
        std::memcpy(destination, g_stream.data() + offset, std::min<size_t>(length, g_stream.size() - offset));
    }
    // The copy is already finished, so the completion message is posted at once and the stream can
    // find it on its next step.
    Os_SendMesg(queue, nullptr, OS_MESG_NOBLOCK);
}

// The bytes go into the one global g_stream, so a second call replaces the data under any earlier
// stream. The request log starts empty for each stream.
std::unique_ptr<SpeechStream> StreamOver(const SynthCart::Bytes& bytes) {
    g_stream = bytes;
    g_requests.clear();
    auto s = NewStream();
    Speech_Init(s.get(), 0x100, TestSource);
    return s;
}

// Plays a stream to its end through Step, Start and Take as the speech voices do.
std::vector<int16_t> PlayToEnd(SpeechStream* s) {
    std::vector<int16_t> out;
    for (int step = 0; step < 4; step++) {
        Speech_Step(s);
    }
    // The state is set by hand so that starting does not depend on how far the four steps got.
    // Speech_Start then moves the stream to 3, the playing state the loop tests for.
    s->state = 2;
    Speech_Start(s);
    // The guard bounds the loop at 10000 takes, so a stream that never leaves state 3 gives a
    // failed comparison instead of a hang.
    for (int guard = 0; guard < 10000 && s->state == 3; guard++) {
        // The position is read before Speech_Take advances it, because the granted samples begin
        // at the old position. Both counters run on without wrapping, hence the modulo for the
        // ring index.
        const uint32_t taken = s->samples_taken;
        const uint32_t granted = Speech_Take(s, 100);
        for (uint32_t k = 0; k < granted; k++) {
            out.push_back(s->output[(taken + k) % kSpeechRing]);
        }
        for (int i = 0; i < 3; i++) {
            Speech_Step(s);
        }
    }
    return out;
}

// Packed frames are handed over directly, so the stream needs no data source. They must go in
// order through one stream, as each decode builds on the state the last one left.
TEST(SpeechDecoder, PackedFramesEqualTheReferenceDecoder) {
    const std::vector<GsmFrame> frames = SynthCart::SpeechFixture(false);
    const std::vector<int16_t> reference = ReferenceDecode(frames);
    auto s = NewStream();
    Speech_Init(s.get(), 0, nullptr);
    std::vector<int16_t> ours(frames.size() * 160);
    for (size_t i = 0; i < frames.size(); i++) {
        Speech_DecodePackedFrame(s.get(), frames[i].data(), ours.data() + 160 * i);
    }
    EXPECT_EQ(ours, reference);
}

// Comparing whole vectors also checks the length: playback must neither drop the last samples nor
// add any before it reaches state 4.
TEST(SpeechDecoder, TheSameFramesThroughTheContainer) {
    const std::vector<GsmFrame> frames = SynthCart::SpeechFixture(false);
    auto s = StreamOver(SynthCart::SpeechContainer(frames));
    const std::vector<int16_t> played = PlayToEnd(s.get());
    EXPECT_EQ(played, ReferenceDecode(frames));
    EXPECT_EQ(s->state, 4);
}

TEST(SpeechDecoder, ALoudStreamDiffersOnlyWhereTheReferenceSaturates) {
    const std::vector<GsmFrame> frames = SynthCart::SpeechFixture(true);
    const std::vector<int16_t> reference = ReferenceDecode(frames);
    auto s = NewStream();
    Speech_Init(s.get(), 0, nullptr);
    // The frame count stands for "no difference yet", which the ASSERT_LT below relies on. Only
    // the earliest difference is judged, since later frames inherit the decoder state that has
    // already diverged.
    size_t first_difference = frames.size();
    for (size_t i = 0; i < frames.size(); i++) {
        int16_t ours[160];
        Speech_DecodePackedFrame(s.get(), frames[i].data(), ours);
        if (std::memcmp(ours, reference.data() + 160 * i, sizeof ours) != 0) {
            first_difference = std::min(first_difference, i);
        }
    }
    ASSERT_LT(first_difference, frames.size()) << "the loud fixture no longer reaches the limits";
    // The first frame that differs is one where the reference's output reaches its limits.
    bool clipped = false;
    for (int k = 0; k < 160; k++) {
        const int16_t v = reference[160 * first_difference + k];
        // The reference clears the low three bits of its output, so a sample saturated at 32767
        // comes out as 32760. A limit of 32767 would miss it.
        clipped = clipped || v >= 32760 || v <= -32760;
    }
    EXPECT_TRUE(clipped) << first_difference;
}

TEST(SpeechDecoder, ASilentRunOfSixteen) {
    auto s = StreamOver(SynthCart::SpeechContainer({}, 16));
    // The first step requests the data and the second already decodes from it, so the decoder
    // state and bit position are then rewound to replay the run from its beginning.
    for (int i = 0; i < 2; i++) {
        Speech_Step(s.get());
    }
    s->decoder = SpeechDecoderState{};
    // Bit 96 is byte 12, just behind the word count in bytes 9 to 11.
    s->bit_position = 96;
    int16_t out[160];
    for (int f = 0; f < 16; f++) {
        // The buffer is filled with ones so that a frame which writes nothing fails the check for
        // zeros.
        std::fill(out, out + 160, int16_t(1));
        Speech_DecodeFrame(s.get(), out);
        for (int16_t v : out) {
            ASSERT_EQ(v, 0);
        }
    }
    // The run is coded once for all sixteen frames: five bits in total, not five for each frame.
    EXPECT_EQ(s->bit_position, 96u + 5u);
}

TEST(SpeechDecoder, TheFirstTwoStepsAndTheChunks) {
    const std::vector<GsmFrame> frames = SynthCart::SpeechFixture(false);
    SynthCart::Bytes container = SynthCart::SpeechContainer(frames);
    // A stream of 300 words: one chunk of 1024 bytes and one of 176.
    container.resize(1200);
    // The word count is big-endian over three bytes: 300 is 0x00012C, stored as 0, 1 and 44. At
    // four bytes a word it gives the 1200 bytes of the resize.
    container[9] = 0;
    container[10] = 300 >> 8;
    container[11] = 300 & 0xFF;
    auto s = StreamOver(container);
    EXPECT_EQ(Speech_Step(s.get()), 0u);
    EXPECT_EQ(g_requests, (std::vector<uint32_t>{1024}));
    // The second step decodes two frames, 2 * 160 = 320 samples, and asks for the remaining 1200 -
    // 1024 = 176 bytes.
    EXPECT_EQ(Speech_Step(s.get()), 320u);
    EXPECT_EQ(g_requests, (std::vector<uint32_t>{1024, 176}));
    EXPECT_EQ(s->frames_left, int16_t(frames.size() - 2));
    for (int i = 0; i < 20; i++) {
        Speech_Step(s.get());
    }
    EXPECT_EQ(g_requests, (std::vector<uint32_t>{1024, 176}));
}

TEST(SpeechDecoder, BufferingStopsAt2400AndShortTakes) {
    const std::vector<GsmFrame> frames = SynthCart::SpeechFixture(false);
    auto s = StreamOver(SynthCart::SpeechContainer(frames));
    // 2400 samples are 15 frames of 160, so forty steps are more than enough to reach the limit.
    for (int i = 0; i < 40; i++) {
        Speech_Step(s.get());
    }
    EXPECT_EQ(s->samples_decoded, 2400u);
    EXPECT_EQ(s->state, 2);
    const uint32_t fetched = s->bytes_fetched;
    Speech_Step(s.get());
    EXPECT_EQ(s->samples_decoded, 2400u);
    EXPECT_GE(s->bytes_fetched, fetched);
    // Taking more than is buffered grants what is buffered; with frames left it plays on.
    Speech_Start(s.get());
    EXPECT_EQ(Speech_Take(s.get(), 3000), 2400u);
    EXPECT_EQ(s->state, 3);
    // An empty buffer alone does not end the stream, as the take before shows. With no frames left
    // either, the next take grants nothing and moves it to state 4.
    s->frames_left = 0;
    EXPECT_EQ(Speech_Take(s.get(), 10), 0u);
    EXPECT_EQ(s->state, 4);
    EXPECT_EQ(Speech_Take(s.get(), 10), 0u);
}

// A frame of the 33-byte layout with every field given.
GsmFrame PackFrame(const int (&lags)[4]) {
    // Field widths in stream order: eight filter coefficients, then four subframes of 17 fields
    // led by the lag. They add up to 36 + 4 * 56 = 260 bits, which with the 4-bit signature fill
    // 33 bytes exactly.
    static const int kBits[76] = {6, 6, 5, 5, 4, 4, 3, 3, 7, 2, 2, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                                  7, 2, 2, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 7, 2, 2, 6, 3, 3, 3, 3,
                                  3, 3, 3, 3, 3, 3, 3, 3, 3, 7, 2, 2, 6, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    GsmFrame f{};
    f[0] = 0xD0;
    uint32_t bit = 4;
    for (int field = 0; field < 76; field++) {
        // The modulo keeps 20 within narrow fields: it stays 20 in 5 or 6 bits and becomes 4 in 3
        // or 4 bits. The lags replace the 3 at fields 8, 25, 42 and 59.
        int value = field < 8 ? 20 % (1 << kBits[field]) : 3;
        if (field >= 8 && (field - 8) % 17 == 0) {
            value = lags[(field - 8) / 17];
        }
        // Bits go in from the highest down. The first field, 20 in six bits, is 010100: its upper
        // four bits turn the first byte from 0xD0 into 0xD5.
        for (int i = kBits[field] - 1; i >= 0; i--, bit++) {
            if ((value >> i) & 1) {
                f[bit / 8] |= uint8_t(0x80 >> (bit % 8));
            }
        }
    }
    return f;
}

TEST(SpeechDecoder, LagsOutsideTheirRangeReuseThePreviousOne) {
    auto s = NewStream();
    Speech_Init(s.get(), 0, nullptr);
    int16_t out[160];
    // Valid lags run from 40 to 120. The first, 30, falls back on the fresh decoder's starting
    // lag, and the last, 121, on the 77 before it, so 77 is what remains.
    const int first[4] = {30, 121, 77, 121};
    const GsmFrame f = PackFrame(first);
    Speech_DecodePackedFrame(s.get(), f.data(), out);
    EXPECT_EQ(s->decoder.previous_lag, 77);
    const std::vector<int16_t> reference = ReferenceDecode({f});
    EXPECT_EQ(std::vector<int16_t>(out, out + 160), reference);
}

// Speech voices: a speech sample held in memory, played through the stream slots.
SampleRecord MemorySample(const SynthCart::Bytes& container) {
    SampleRecord r{};
    // The codec number sits from bit 1 and the byte size from bit 8. The record holds a raw
    // pointer to the container, which must outlive the playback.
    r.bits = (5u << 1) | (1u << 7) | uint32_t(container.size()) << 8;
    r.address = reinterpret_cast<uint64_t>(container.data());
    return r;
}

TEST(SpeechVoices, NullNullThenSamples) {
    StartDriver();
    const std::vector<GsmFrame> frames = SynthCart::SpeechFixture(false);
    const SynthCart::Bytes container = SynthCart::SpeechContainer(frames);
    const SampleRecord sample = MemorySample(container);
    // The third argument is 1 to start the voice and 0 to go on. The first two requests return
    // null while the stream is still filling; the caller plays silence for them.
    EXPECT_EQ(SpeechVoice_GetSamples(&sample, 100, 1, 3), nullptr);
    EXPECT_EQ(SpeechVoice_GetSamples(&sample, 100, 0, 3), nullptr);
    const int16_t* samples = SpeechVoice_GetSamples(&sample, 100, 0, 3);
    ASSERT_NE(samples, nullptr);
    const std::vector<int16_t> reference = ReferenceDecode(frames);
    EXPECT_EQ(std::vector<int16_t>(samples, samples + 100), std::vector<int16_t>(reference.begin(), reference.begin() + 100));
    // The slot keeps decoding ahead, frame after frame.
    SpeechVoice_StepAll();
    EXPECT_EQ(gSoundEngine.speech[0].context->samples_decoded, 1600u);
}

TEST(SpeechVoices, EightVoicesOnSevenSlots) {
    Spec spec;
    spec.speech = 7;
    spec.voices = 8;
    StartDriver(spec);
    const SynthCart::Bytes container = SynthCart::SpeechContainer(SynthCart::SpeechFixture(false));
    const SampleRecord sample = MemorySample(container);
    // Voices 0 to 6 take slots 0 to 6 in order, so slot 0 changes owner only with the last start.
    for (int voice = 0; voice < 8; voice++) {
        SpeechVoice_GetSamples(&sample, 100, 1, voice);
    }
    for (int slot = 1; slot < 7; slot++) {
        EXPECT_EQ(gSoundEngine.speech[slot].voice, slot);
    }
    // The eighth start finds no free slot: the round-robin counter names slot 0.
    EXPECT_EQ(gSoundEngine.speech[0].voice, 7);
}

TEST(SpeechVoices, AWrappedGrantIsCopied) {
    StartDriver();
    SpeechSlot& slot = gSoundEngine.speech[0];
    SpeechStream* ctx = slot.context;
    // Each sample holds its own ring index, so the copied values show where they came from.
    for (int i = 0; i < kSpeechRing; i++) {
        ctx->output[i] = int16_t(i);
    }
    slot.in_use = 1;
    slot.state = 3;
    slot.voice = 2;
    ctx->state = 3;
    ctx->frames_left = 5;
    // 200 samples are buffered, so the 100 asked for are granted in full, but they cross the end
    // of the ring and cannot be returned as one pointer into it.
    ctx->samples_taken = 2500;
    ctx->samples_decoded = 2700;
    const int16_t* got = SpeechVoice_GetSamples(nullptr, 100, 0, 2);
    ASSERT_EQ(got, slot.copy);
    for (int k = 0; k < 100; k++) {
        EXPECT_EQ(got[k], int16_t((2500 + k) % kSpeechRing)) << k;
    }
    // Without a context in slot 0 (no speech streams) every request is silent.
    Spec none;
    none.speech = 0;
    StartDriver(none);
    EXPECT_EQ(SpeechVoice_GetSamples(nullptr, 100, 1, 0), nullptr);
}

TEST(SpeechVoices, AStreamRunningPastTheImageEndsThere) {
    StartDriver();
    const size_t end = cart_rom_size();
    uint8_t buffer[64];
    // The 0xEE filling proves that the zeros after the image's last 8 bytes were written by the
    // read.
    std::memset(buffer, 0xEE, sizeof buffer);
    OSMesgQueue q;
    OSMesg slot[1];
    Os_CreateMesgQueue(&q, slot, 1);
    SpeechVoice_ReadCartridge(uint32_t(end - 8), buffer, sizeof buffer, &q);
    for (size_t i = 8; i < sizeof buffer; i++) {
        EXPECT_EQ(buffer[i], 0) << i;
    }
    // The completion message must arrive even for a read over the end, or a stream waiting on it
    // would stall.
    EXPECT_EQ(Os_RecvMesg(&q, nullptr, OS_MESG_NOBLOCK), 0);
}

}  // namespace
