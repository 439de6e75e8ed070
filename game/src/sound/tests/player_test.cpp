// The voices (allocation, stealing, envelopes, sample starts) and the sequence player (tempo,
// the script machine, player commands, fades), driven on the test thread over an initialised
// driver with assembled scripts.
#include <gtest/gtest.h>

#include <vector>

#include "engine_testing.h"
#include "host/SoundSettings.h"

using namespace SoundTesting;

namespace {

SequenceChannel* Channel(int player = 0, int index = 0) {
    return Sound_Player(player)->channels[index];
}

// A layer of channel 0 of player 0 in the slot, with the channel's policy and note priority.
SequenceLayer* Layer(int slot, int policy, int priority) {
    SequenceChannel* c = Channel();
    c->enabled = 1;
    c->policy = uint8_t(policy);
    c->note_priority = uint8_t(priority);
    EXPECT_EQ(Seq_AllocLayer(c, slot), 0);
    return c->layers[slot];
}

int CountList(const VoiceList& list) {
    int n = 0;
    for (const VoiceList* l = list.next; l != &list; l = l->next) {
        n++;
    }
    return n;
}

TEST(SoundVoices, PoliciesSearchTheirPoolsInOrder) {
    enum Where { kChannel = 1, kPlayer = 2, kGlobal = 4 };
    struct Case {
        int policy;
        int where;      // the pools that hold a free voice
        int expected;   // the pool the voice comes from, 0 none
    };
    const Case cases[] = {
        {0, kChannel | kPlayer | kGlobal, kChannel}, {0, kPlayer | kGlobal, kPlayer}, {0, kGlobal, kGlobal},
        {2, kChannel, kChannel},                     {2, kPlayer | kGlobal, 0},
        {4, kPlayer | kGlobal, kPlayer},             {4, kGlobal, 0},
        {8, kChannel | kPlayer, 0},                  {8, kGlobal, kGlobal},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "policy " << k.policy << " pools " << k.where);
        StartDriver();
        SoundEngineState& s = gSoundEngine;
        SequenceChannel* c = Channel();
        SequencePlayer* p = Sound_Player(0);
        if (k.where & kChannel) {
            VoiceList_Append(&c->pool.free, &VoiceList_TakeTail(&s.global_pool.free)->link);
        }
        if (k.where & kPlayer) {
            VoiceList_Append(&p->pool.free, &VoiceList_TakeTail(&s.global_pool.free)->link);
        }
        // The rest sound at a priority nobody can steal; one stays free globally when asked.
        while (CountList(s.global_pool.free) > ((k.where & kGlobal) ? 1 : 0)) {
            Voice* v = VoiceList_TakeTail(&s.global_pool.free);
            v->priority = 255;
            VoiceList_Append(&s.global_pool.active, &v->link);
        }
        Voice* v = Voice_Alloc(Layer(0, k.policy, 3));
        if (k.expected == 0) {
            EXPECT_EQ(v, nullptr);
            continue;
        }
        ASSERT_NE(v, nullptr);
        VoicePool* from = k.expected == kChannel ? &c->pool : k.expected == kPlayer ? &p->pool : &s.global_pool;
        EXPECT_EQ(v->link.pool, from);
        EXPECT_EQ(from->active.prev, &v->link);
        EXPECT_EQ(v->layer, c->layers[0]);
        EXPECT_EQ(v->priority, 3);
    }
}

TEST(SoundVoices, StealingTakesTheLaterOfEqualLowestAndNeverAnEqualPriority) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    Voice* voices[4];
    for (int i = 0; i < 4; i++) {
        voices[i] = Voice_Alloc(Layer(i, 8, i < 2 ? 2 : 5));
        ASSERT_NE(voices[i], nullptr);
    }
    // A note of priority 2 finds no voice below it.
    EXPECT_EQ(Voice_Alloc(Layer(4, 8, 2)), nullptr);
    // Priority 4: the later of the two voices of priority 2 in list order is stolen.
    SequenceLayer* taker = Layer(5, 8, 4);
    Voice* stolen = Voice_Alloc(taker);
    EXPECT_EQ(stolen, voices[1]);
    EXPECT_EQ(stolen->wanted_layer, taker);
    EXPECT_EQ(stolen->priority, 4);
    EXPECT_EQ(stolen->playback_state, 2);
    EXPECT_EQ(CountList(s.global_pool.taken_over), 1);
    EXPECT_EQ(stolen->envelope.state & 0x10, 0x10);
}

TEST(SoundVoices, AnEnvelopeEndingAtOnceFreesTheVoiceOnTheNextUpdate) {
    StartDriver();
    static const uint8_t kEnds[4] = {0, 0, 0, 0};
    Channel()->envelope.points = kEnds;
    SequenceLayer* l = Layer(0, 0, 3);
    Voice* v = Voice_Alloc(l);
    ASSERT_NE(v, nullptr);
    Voice_ProcessAll();
    EXPECT_EQ(v->envelope.state & 0x0F, 0);
    EXPECT_NE(v->priority, 0);
    EXPECT_EQ(l->flags & 0x40, 0);
    Voice_ProcessAll();
    EXPECT_EQ(v->priority, 0);
    EXPECT_EQ(l->flags & 0x40, 0x40);
    EXPECT_EQ(v->link.pool, &gSoundEngine.global_pool);
    EXPECT_EQ(CountList(gSoundEngine.global_pool.free), 4);
}

TEST(SoundVoices, TheChannelsSampleStartInsideTheLoopOnly) {
    StartDriver();
    SampleLoop loop{2, 4, 1, 4, {}};
    SampleRecord sample{};
    sample.loop = &loop;
    PitchedSample tuned{&sample, 1.0f};
    const struct {
        uint32_t start, expected;
    } cases[] = {{5, 0}, {3, 3}, {1, 2}, {0, 0}};
    for (const auto& k : cases) {
        SequenceLayer* l = Layer(0, 0, 3);
        l->sample = &tuned;
        Channel()->sample_start = k.start;
        Voice v{};
        Voice_InitForLayer(&v, l);
        EXPECT_EQ(v.sample_start, k.expected) << k.start;
        l->voice = nullptr;
    }
    SequenceLayer* l = Layer(0, 0, 3);
    l->sample = nullptr;
    Voice v{};
    Voice_InitForLayer(&v, l);
    EXPECT_EQ(v.sample_start, 0u);
}

// ---- The player ----

class SoundPlayer : public testing::Test {
protected:
    void SetUp() override {
        StartDriver();
        p_ = Sound_Player(0);
    }
    void Attach(const SeqAssembler& a) {
        data_ = a.Build();
        data_.resize(data_.size() + 4, 0xFF);  // ends as a return at depth 0 if run past
        AttachScript(p_, data_);
        p_->tempo = uint16_t(gSoundEngine.tempo_conversion);
        p_->tick_count = 0;
    }
    SequencePlayer* p_ = nullptr;
    std::vector<uint8_t> data_;
};

TEST_F(SoundPlayer, TempoAccumulatesOneTickAtMostPerUpdate) {
    const int16_t conversion = gSoundEngine.tempo_conversion;
    ASSERT_GT(conversion, 100);
    struct Case {
        int tempo, change, updates, ticks;
    };
    const Case cases[] = {
        {0, 0, 10, 0},                       // no tempo never ticks
        {conversion / 2, 0, 10, 5},          // half the conversion: every other update
        {conversion * 3 / 2, 0, 10, 10},     // clamped: one tick per update
        {0, -1, 1, 1},                       // a negative sum wraps past the conversion at once
    };
    for (const Case& c : cases) {
        SeqAssembler a;
        a.Label("top").B({0xFE, 0xFB}).Addr("top");
        Attach(a);
        p_->tempo = uint16_t(c.tempo);
        p_->tempo_change = int16_t(c.change);
        Tick(p_, c.updates);
        EXPECT_EQ(p_->tick_count, uint32_t(c.ticks)) << c.tempo << " " << c.change;
    }
}

TEST_F(SoundPlayer, WaitsAndTheZeroDelay) {
    // 0x70 writes port 0 from the value; 0xCC sets the value.
    SeqAssembler a;
    a.B({0xCC, 1, 0x70, 0xFE, 0xCC, 2, 0x70, 0xFD, 0x80, 0x00, 0xCC, 3, 0x70, 0xFD, 0x02, 0xCC, 4, 0x70, 0xC6});
    Attach(a);
    Tick(p_);
    EXPECT_EQ(p_->ports[0], 1);
    // 0xFE waits one tick; 0xFD 0x80 0x00 (no delay) goes straight on.
    Tick(p_);
    EXPECT_EQ(p_->ports[0], 3);
    EXPECT_EQ(p_->delay, 2);
    Tick(p_);
    EXPECT_EQ(p_->ports[0], 3);
    Tick(p_);
    EXPECT_EQ(p_->ports[0], 4);
    EXPECT_EQ(p_->flags & 0x40, 0x40);
}

TEST_F(SoundPlayer, ReadingPortsZeroAndOneEmptiesThem) {
    SeqAssembler a;
    a.B({0x80, 0x75, 0x81, 0x76, 0x82, 0x77, 0xC6});
    Attach(a);
    p_->ports[0] = 10;
    p_->ports[1] = 11;
    p_->ports[2] = 12;
    Tick(p_);
    EXPECT_EQ(p_->ports[0], -1);
    EXPECT_EQ(p_->ports[1], -1);
    EXPECT_EQ(p_->ports[2], 12);
    EXPECT_EQ(p_->ports[5], 10);
    EXPECT_EQ(p_->ports[6], 11);
    EXPECT_EQ(p_->ports[7], 12);
}

TEST_F(SoundPlayer, LoopsCallsAndReturns) {
    // A loop of count 0 runs 256 times: 0x50 subtracts port 0 (1) from the value each time.
    SeqAssembler a;
    a.B({0xCC, 0, 0xF8, 0, 0x50, 0xF7, 0x71});  // port 1 = value after the loop
    a.B({0xFC}).Addr("sub").B({0x73, 0xC6});
    a.Label("sub").B({0xCC, 0x55, 0x72, 0xFF});
    Attach(a);
    p_->ports[0] = 1;
    Tick(p_);
    EXPECT_EQ(p_->ports[1], 0);  // 256 subtractions of 1 wrap the byte back to 0
    EXPECT_EQ(p_->ports[2], 0x55);
    EXPECT_EQ(p_->ports[3], 0x55);
    EXPECT_EQ(p_->script.depth, 0);
}

TEST_F(SoundPlayer, AStartOfThisPlayerEndsTheOldScriptAtOnce) {
    SeqAssembler a;
    a.B({0xC4, 0xFF, 1, 0xCC, 9, 0x70, 0xFE});
    Attach(a);
    p_->number = 0;
    Tick(p_);
    EXPECT_NE(p_->ports[0], 9);
    EXPECT_EQ(p_->seq_id, 1);
    EXPECT_EQ(p_->enabled, 1);
    EXPECT_NE(p_->seq_data, data_.data());
}

TEST_F(SoundPlayer, Fades) {
    // A fade-out of one update disables the player at the next update.
    SeqAssembler a;
    a.B({0xDA, 2}).U16(1).B({0xFE, 0xFE, 0xFE, 0xFF});
    Attach(a);
    p_->fade_volume = 1.0f;
    Tick(p_);
    EXPECT_EQ(p_->enabled, 0);
    // Mode 2 with no time stores no speed: the timer stays 0 and the player plays on.
    SeqAssembler b;
    b.B({0xDA, 2}).U16(0).Label("top").B({0xFE, 0xFB}).Addr("top");
    Attach(b);
    Tick(p_, 3);
    EXPECT_EQ(p_->enabled, 1);
    EXPECT_EQ(p_->fade_state, 2);
    EXPECT_EQ(p_->fade_velocity, 0.0f);
    EXPECT_EQ(p_->fade_volume, 1.0f);
}

TEST_F(SoundPlayer, AMutedPlayerWithBitSevenKeepsItsAccumulator) {
    SeqAssembler a;
    a.Label("top").B({0xFE, 0xFB}).Addr("top");
    Attach(a);
    p_->tempo = uint16_t(gSoundEngine.tempo_conversion / 3);
    Tick(p_);
    const uint16_t before = p_->tempo_accumulator;
    p_->muted = 1;
    p_->mute_behaviour = 0x80;
    Tick(p_, 5);
    EXPECT_EQ(p_->tempo_accumulator, before);
    EXPECT_EQ(p_->tick_count, 0u);
    p_->muted = 0;
    Tick(p_, 3);
    EXPECT_EQ(p_->tick_count, 1u);
}

TEST_F(SoundPlayer, AScriptOutsideItsDataEndsWithOneLine) {
    struct Case {
        const char* name;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {"jump", {0xFB, 0x40, 0x00}},
        {"write", {0xC7, 0x01, 0x40, 0x00}},
        {"run past the end", {0xCC, 0x01}},
        {"table", {0xCC, 0x40, 0xC2, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeqAssembler a;
        for (int b : c.bytes) {
            a.B({b});
        }
        data_ = a.Build();
        AttachScript(p_, data_);
        p_->tempo = uint16_t(gSoundEngine.tempo_conversion);
        StderrCapture capture;
        Tick(p_, 2);
        EXPECT_EQ(capture.Take(), "[audio] sequence 255: script outside its data\n");
        EXPECT_EQ(p_->enabled, 0);
    }
}

// The host's volume settings scale the players by category: music for players 0 and 2, effects
// for 1 and 5, voices for 3 and 4; the built-in player keeps full scale.
TEST(SoundVolumes, PlayersTakeTheVolumeOfTheirCategory) {
    StartDriver();
    SoundSettings settings;
    settings.music = 50;
    settings.effects = 150;
    settings.voices = 25;
    sound_settings_publish(settings);
    EXPECT_EQ(port_sound_volume_scale(0), 0x4000);
    EXPECT_EQ(port_sound_volume_scale(1), 0x8000);
    EXPECT_EQ(port_sound_volume_scale(2), 0x2000);
    EXPECT_EQ(port_sound_volume_scale(3), 0x8000);
    const int32_t expected[6] = {0x4000, 0x8000, 0x4000, 0x2000, 0x2000, 0x8000};
    for (int i = 0; i < 6; i++) {
        SequencePlayer* p = Sound_Player(i);
        p->volume = 1.0f;
        p->fade_volume = 1.0f;
        p->recompute_volume = 1;
        Seq_UpdatePlayerVolume(p);
        EXPECT_EQ(p->host_scale, expected[i]) << i;
        EXPECT_FLOAT_EQ(p->applied_volume, float(expected[i]) / 32768.0f) << i;
    }
    Seq_UpdatePlayerVolume(Seq_BuiltInPlayer());
    EXPECT_EQ(Seq_BuiltInPlayer()->host_scale, 0x8000);
    sound_settings_publish(SoundSettings{});
}

}  // namespace
