// Sequence channels and layers: the channel commands that set priorities, fonts, instruments and
// the effect state, the note commands (delays, gates, velocities, portamento) and their faults,
// driven on the test thread over an initialised driver with font 0 of the sound area loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_testing.h"

using namespace SoundTesting;

namespace {

class SoundChannel : public testing::Test {
protected:
    void SetUp() override {
        StartDriver();
        ASSERT_NE(SoundData_LoadFontSync(0), nullptr);
        ASSERT_NE(SoundData_LoadFontSync(1), nullptr);
        p_ = Sound_Player(0);
        c_ = p_->channels[0];
    }
    // Attaches the assembled data (the player waits for ever at its start) and enables channel 0
    // with font 0 and instrument 0.
    void Attach(SeqAssembler& a) {
        a.Label("idle").B({0xFE, 0xFB}).Addr("idle");
        data_ = a.Build();
        AttachScript(p_, data_);
        p_->script.pc = data_.data() + data_.size() - 4;
        p_->tempo = uint16_t(gSoundEngine.tempo_conversion);
        c_->enabled = 1;
        c_->font_id = 0;
        c_->flags |= 0x10;
        c_->instrument = Font_GetInstrument(0, 0);
        c_->instrument_id = 2;
    }
    // Runs the channel's script from the label until it waits (the script should end in a wait).
    void RunChannel(int at) {
        c_->script = SeqScriptState{};
        c_->script.pc = data_.data() + at;
        c_->delay = 0;
        Seq_ProcessChannel(c_);
    }
    SequenceLayer* StartLayer(int at) {
        Seq_StartLayer(c_, 0, data_.data() + at);
        return c_->layers[0];
    }
    SequencePlayer* p_ = nullptr;
    SequenceChannel* c_ = nullptr;
    std::vector<uint8_t> data_;
};

TEST_F(SoundChannel, PriorityCommand) {
    struct Case {
        int q, note_before, release_before, note, release;
    };
    const Case cases[] = {
        {0x01, 3, 1, 2, 1},  // a note priority below 2 is raised
        {0x00, 3, 0, 1, 0},  // a release priority of 0 forces the note priority to 1
        {0x57, 3, 1, 7, 5},
        {0x50, 4, 1, 4, 5},
    };
    for (const Case& k : cases) {
        SeqAssembler a;
        a.B({0xE9, k.q, 0x01});
        Attach(a);
        c_->note_priority = uint8_t(k.note_before);
        c_->release_priority = uint8_t(k.release_before);
        RunChannel(0);
        EXPECT_EQ(c_->note_priority, k.note) << k.q;
        EXPECT_EQ(c_->release_priority, k.release) << k.q;
    }
}

TEST_F(SoundChannel, FontsAndInstruments) {
    // With a default font the byte indexes the sequence's font list from its end (sequence 0: 1, 0).
    struct FontCase {
        int default_font, byte, expected;
    };
    const FontCase fonts[] = {{0xFF, 1, 1}, {0xFF, 5, 7}, {0, 0, 0}, {0, 1, 1}, {0, 2, 7}};
    for (const FontCase& k : fonts) {
        SeqAssembler a;
        a.B({0xC6, k.byte, 0x01});
        Attach(a);
        p_->default_font = uint8_t(k.default_font);
        p_->seq_id = 0;
        c_->font_id = 7;
        RunChannel(0);
        EXPECT_EQ(c_->font_id, k.expected) << k.default_font << " " << k.byte;  // font 5 is not loaded: kept
    }
    struct InstrumentCase {
        int byte, id;
        bool has_record, has_instrument;
    };
    const InstrumentCase instruments[] = {
        {0, 2, true, true}, {2, 0, false, false}, {9, 0, false, false},
        {0x7E, 1, false, true}, {0x7F, 0, false, true}, {0x85, 0x85, false, true},
    };
    for (const InstrumentCase& k : instruments) {
        SeqAssembler a;
        a.B({0xC1, k.byte, 0x01});
        Attach(a);
        c_->flags = 0x10;
        RunChannel(0);
        EXPECT_EQ(c_->instrument_id, k.id) << k.byte;
        EXPECT_EQ(c_->instrument != nullptr, k.has_record) << k.byte;
        EXPECT_EQ((c_->flags & 0x10) != 0, k.has_instrument) << k.byte;
    }
    // The last failed lookup leaves its code in the engine's last-error word.
    EXPECT_EQ(gSoundEngine.last_error, 0x03000000u + 9);
}

TEST_F(SoundChannel, TheEffectStateIsAddressedInsideItsRecordOnly) {
    uint8_t state[16];
    for (int i = 0; i < 16; i++) {
        state[i] = uint8_t(0x40 + i);
    }
    SeqAssembler a;
    a.B({0xA0, 3, 0x70});           // port 0 = state[3]
    a.B({0xA0, 12, 0x71});          // outside: 0
    a.B({0xCC, 0x11, 0xA2, 11});    // inside: written
    a.B({0xA2, 12});                // outside: nothing
    a.B({0xCE}).U16(200).B({0xA1, 0x72, 0xCC, 0x22, 0xA3});  // register 200: read 0, write nothing
    a.B({0x01});
    Attach(a);
    c_->sound_state = state;
    RunChannel(0);
    EXPECT_EQ(c_->ports[0], 0x43);
    EXPECT_EQ(c_->ports[1], 0);
    EXPECT_EQ(c_->ports[2], 0);
    EXPECT_EQ(state[11], 0x11);
    EXPECT_EQ(state[12], 0x4C);
    // Without a record a read gives 0.
    c_->sound_state = nullptr;
    RunChannel(0);
    EXPECT_EQ(c_->ports[0], 0);
}

TEST_F(SoundChannel, ASampleLoadWithANegativeInstrumentReportsFailure) {
    SeqAssembler a;
    a.B({0xCC, 0x80, 0x12, 0x01});
    Attach(a);
    RunChannel(0);
    EXPECT_EQ(c_->ports[2], 0);
}

TEST_F(SoundChannel, ShortNotesOfNoDelayLastAsLongAsTheirSampleAndRestsOfNoDelayReadOn) {
    SeqAssembler a;
    a.Label("layer").B({0xC3, 0x00, 0xC0, 0x00, 0x40 + 39});
    Attach(a);
    SequenceLayer* l = StartLayer(0);
    ASSERT_NE(l, nullptr);
    Seq_ProcessLayer(l);
    // Read on through the rest: the note came in the same tick.
    EXPECT_EQ(l->note, 39);
    ASSERT_NE(l->voice, nullptr);
    const SampleRecord* sample = l->sample->sample;
    ASSERT_NE(sample->loop, nullptr);
    const float length = float(p_->tempo) * float(sample->loop->end) * gSoundEngine.tempo_scale / l->note_frequency;
    EXPECT_EQ(l->delay, int16_t(int32_t(std::fmin(length, 32766.0f)) + 1));
    EXPECT_GT(l->delay, 1);
    EXPECT_EQ(l->gate_duration, 0);
}

TEST_F(SoundChannel, GateTimesAndLargeNoteVelocities) {
    struct Case {
        int gate;
        int off_after;  // ticks after the note until it is released, -1 not within its delay
    };
    const Case cases[] = {{0, -1}, {0x80, 5}, {0xC0, 3}};
    for (const Case& k : cases) {
        SeqAssembler a;
        a.Label("layer").B({0xC9, k.gate, 0x00 + 39, 10, 0xC0, 10});
        Attach(a);
        SequenceLayer* l = StartLayer(0);
        Seq_ProcessLayer(l);
        int off = -1;
        for (int t = 1; t < 10 && off < 0; t++) {
            Seq_ProcessLayer(l);
            if ((l->flags & 4) != 0) {
                off = t;
            }
        }
        EXPECT_EQ(off, k.off_after) << k.gate;
    }
    // Large notes carry velocity and gate; a velocity of 200 counts as 127.
    SeqAssembler a;
    a.Label("layer").B({0x00 + 39, 10, 200, 0x40});
    Attach(a);
    c_->flags |= 0x40;
    SequenceLayer* l = StartLayer(0);
    Seq_ProcessLayer(l);
    EXPECT_FLOAT_EQ(l->base_velocity, 1.0f);
    EXPECT_EQ(l->gate_time, 0x40);
    EXPECT_EQ(l->gate_duration, 10 * 0x40 / 256);
}

TEST_F(SoundChannel, PortamentoModes) {
    struct Case {
        int mode;
        float extent;     // of the glide
        float frequency;  // the note frequency the glide starts from, in note 39's
        int target_after;
    };
    // Note 39 (1.0) with the target an octave up (2.0).
    const Case cases[] = {
        {1, -0.5f, 2.0f, 51},
        {2, 1.0f, 1.0f, 51},
        {5, -0.5f, 2.0f, 39},  // mode 5 makes this note the next target
        {0x81, -0.5f, 2.0f, 51},
    };
    for (const Case& k : cases) {
        SeqAssembler a;
        a.Label("layer").B({0xC7, k.mode, 51});
        if ((k.mode & 0x80) != 0) {
            a.B({4});
        } else {
            a.Var(4);
        }
        a.B({0x00 + 39, 10});
        Attach(a);
        SequenceLayer* l = StartLayer(0);
        Seq_ProcessLayer(l);
        SCOPED_TRACE(k.mode);
        const float tuning = l->sample->tuning;
        EXPECT_FLOAT_EQ(l->portamento.extent, k.extent);
        EXPECT_FLOAT_EQ(l->note_frequency, k.frequency * tuning);
        EXPECT_EQ(l->portamento_target, k.target_after);
        if ((k.mode & 0x80) == 0) {
            EXPECT_EQ(l->portamento.speed, 0x20000 / (gSoundEngine.updates_per_task * 4));
        }
    }
}

}  // namespace
