// The effect player's request layer: channels, slots, control ids and the per-frame step.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "game_testing/sound_names.h"
#include "sound/game_sound.h"
#include "sound_testing.h"

using namespace SoundTesting;

namespace {

constexpr uint32_t Port(uint32_t channel, uint32_t port) {
    return 0x06020000u | channel << 8 | port;
}

// A request by its number: these tests read the bank, channel and index of plain numbers against
// their own table rows.
constexpr SoundRequest Id(int32_t id) {
    return SoundRequest(id);
}

struct Row {
    uint8_t sound_byte;
    float pitch;
    uint8_t pan;
    uint16_t mask;
    uint8_t priority;
    uint8_t flags;
};

void PutRow(int entry, const Row& r) {
    uint8_t* row = &gSoundTable[entry * 16];
    std::memset(row, 0, 16);
    row[0] = r.sound_byte;
    row[1] = 0x11;
    std::memcpy(row + 4, &r.pitch, 4);
    row[8] = 0x22;
    row[9] = r.pan;
    std::memcpy(row + 10, &r.mask, 2);
    row[12] = r.priority;
    row[13] = r.flags;
}

class SoundRequests : public ::testing::Test {
protected:
    void SetUp() override {
        StartDriver();
        std::memset(gSoundTable, 0, sizeof gSoundTable);
        PutRow(0, {0x85, 1.0f, 40, 0xFFFF, 3, 0});
        PutRow(1, {0x07, 1.0f, 40, 0x0003, 3, 2});
        PutRow(172, {0x2C, 1.0f, 40, 0x0010, 3, 0});
        const EffectChannelState state{0, 0, 64, 1.0f, 0, 0};
        std::memcpy(gSoundDefaultChannelState, &state, sizeof state);
        const ActiveSoundSlot empty{0, 0, 0, 0, 0xFFFF, 0};
        std::memcpy(gSoundEmptySlot, &empty, sizeof empty);
        gSoundRequests = SoundRequestState{};
        Sound_RestartEffectPlayer();
        Take();
    }
    std::vector<Queued> Take() {
        std::vector<Queued> sent = tap_.Take();
        AudioCmd_DiscardUnsent();
        return sent;
    }
    // The port-0 values sent since the last call, as (channel, value).
    std::vector<std::pair<uint32_t, uint64_t>> Starts() {
        std::vector<std::pair<uint32_t, uint64_t>> out;
        for (const Queued& q : Take()) {
            if ((q.word & 0xFFFF00FFu) == 0x06020000u) {
                out.push_back({q.word >> 8 & 0xFF, q.value});
            }
        }
        return out;
    }
    CommandTap tap_;
};

TEST_F(SoundRequests, TheStartWordsOfTheEffectPlayer) {
    Sound_RestartEffectPlayer();
    const std::vector<Queued> sent = Take();
    ASSERT_EQ(sent.size(), 19u);
    EXPECT_EQ(sent[0], (Queued{0x82020900u, 0}));
    EXPECT_EQ(sent[1], (Queued{0x41020000u, FloatBits(0.648f)}));
    for (uint32_t i = 0; i < 16; i++) {
        EXPECT_EQ(sent[2 + i], (Queued{0x10020000u + i * 0x100, uint64_t(reinterpret_cast<uintptr_t>(&gSoundRequests.channels[i]))}));
    }
    EXPECT_EQ(sent[18].word, 0xE4000000u);
    EXPECT_NE(sent[18].value, 0u);
}

TEST_F(SoundRequests, AnyChannelPlaysOnTheNextFreeChannelsAndTheLastEntryCapsTheNumber) {
    for (uint32_t channel = 0; channel < 3; channel++) {
        Sound_Play(Id(0x0F00));
        EXPECT_EQ(Take(), (std::vector<Queued>{{Port(channel, 1), 0x85}, {Port(channel, 0), 1}, {Port(channel, 3), 1}}));
        EXPECT_EQ(gSoundRequests.channels[channel].byte0, 0x11);
        EXPECT_EQ(gSoundRequests.channels[channel].byte1, 0x22);
        EXPECT_EQ(gSoundRequests.channels[channel].pan, 40);
    }
    // Bank 12, index 32 is entry 180: the table's last entry plays.
    Sound_Play(Id(0xCF20));
    EXPECT_EQ(Take(), (std::vector<Queued>{{Port(4, 1), 0x2C}, {Port(4, 0), 1}, {Port(4, 3), 0}}));
    // An entry without channels plays nothing.
    Sound_Play(Id(0x0F05));
    EXPECT_TRUE(Take().empty());
}

TEST_F(SoundRequests, ASlotSoundLastsWhileItIsRequested) {
    // A new sound first silences the slot's old channel.
    Sound_Play(Id(0x0100));
    EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint64_t>>{{0, 0}, {0, 1}}));
    for (int frame = 0; frame < 3; frame++) {
        Sound_UpdateEffectSlots();
        Sound_Play(Id(0x0100));
        EXPECT_TRUE(Starts().empty());
        EXPECT_EQ(gSoundRequests.slots[1].channel, 0);
    }
    Sound_UpdateEffectSlots();
    EXPECT_TRUE(Starts().empty());
    Sound_UpdateEffectSlots();
    EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint64_t>>{{0, 0}}));
    EXPECT_EQ(gSoundRequests.slots[1].state, 0);
}

TEST_F(SoundRequests, AHeldSlotStopsAtTheSixthStepAndIgnoresRequests) {
    Sound_PlayWithOption(Id(0x0200), 5);
    EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint64_t>>{{0, 0}, {0, 1}}));
    for (int step = 1; step <= 5; step++) {
        Sound_PlayWithOption(Id(0x0200), 5);
        Sound_UpdateEffectSlots();
        EXPECT_TRUE(Starts().empty()) << step;
    }
    Sound_UpdateEffectSlots();
    EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint64_t>>{{0, 0}}));
}

TEST_F(SoundRequests, VariantsRotateTheMaskAndMoveTheSlot) {
    // Entry 1 spreads over channels 0-1: variant 3 turns the mask six bits, to channels 6-7.
    Sound_PlayVariantAt(Id(0x0F01), 3, gSoundDefaultPosition);
    EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint64_t>>{{6, 1}}));
    // A slot id's slot moves by the variant, wrapping past 14.
    Sound_PlayVariantAt(Id(0x0D01), 3, gSoundDefaultPosition);
    EXPECT_EQ(gSoundRequests.slots[1].state, 1);
    EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint64_t>>{{0, 0}, {7, 1}}));
    // All sixteen channels: variant 3 turns 48 bits, back where it started; the search goes on
    // from the next channel.
    PutRow(2, {0x09, 1.0f, 40, 0xFFFF, 3, 2});
    Sound_PlayVariantAt(Id(0x0F02), 3, gSoundDefaultPosition);
    EXPECT_EQ(Starts(), (std::vector<std::pair<uint32_t, uint64_t>>{{8, 1}}));
}

TEST_F(SoundRequests, ControlIdsStopAndRestartTheEffectPlayer) {
    Sound_PlayVariantAt(kSoundRequestStopEffects, 0, gSoundDefaultPosition);
    EXPECT_EQ(Take(), (std::vector<Queued>{{0x83020000u, 20}}));
    EXPECT_EQ(gSoundRequests.effect_player_running, 0);
    Sound_Play(Id(0x0100));
    Take();
    Sound_UpdateEffectSlots();
    EXPECT_TRUE(Take().empty());
    Sound_PlayVariantAt(kSoundRequestStopAndRestartEffects, 0, gSoundDefaultPosition);
    const std::vector<Queued> sent = Take();
    ASSERT_EQ(sent.size(), 20u);
    EXPECT_EQ(sent[0], (Queued{0x83020000u, 20}));
    EXPECT_EQ(sent[1], (Queued{0x82020900u, 0}));
    EXPECT_EQ(gSoundRequests.effect_player_running, 1);
    EXPECT_EQ(Sound_HandleControlId(Id(0x1234)), 0x1234);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SoundRequests, PitchAndPanOfTheChannelState) {
    PutRow(3, {0x01, 3.0f, 40, 0x0001, 3, 1});
    struct Case {
        int8_t x;
        float pitch;
        uint8_t pan;
        float expect_pitch;
    };
    for (const Case& c : {Case{-100, 1.0f, 0, 3.0f}, Case{70, 2.0f, 127, 4.0f}, Case{-4, 0.001f, 60, 0.01f}}) {
        const int8_t position[2] = {c.x, 0};
        Sound_PlayPitchedAt(Id(0x0F03), 0, position, c.pitch);
        EXPECT_EQ(gSoundRequests.channels[0].pan, c.pan);
        EXPECT_FLOAT_EQ(gSoundRequests.channels[0].pitch, c.expect_pitch);
    }
    // The spinning top's hum bends the pitch by variant: 1.0 becomes 0.75 - 0.1 for variant 3.
    PutRow(8 + 15 + 18 + 12, {0x01, 1.0f, 40, 0x0001, 3, 0});
    Sound_PlayPitchedAt(kSoundRequestSpinTopHum, 3, gSoundDefaultPosition, 1.0f);
    EXPECT_FLOAT_EQ(gSoundRequests.channels[0].pitch, 0.65f);
}

// The sounds the layer treats by name: the parade's press and the drop catch's catch are pitched
// by side (a side past 3 plays nothing), the final lap first stops the music, and the restart
// with a cue plays the pause sound.
TEST_F(SoundRequests, TheNamedSoundsTheLayerTreatsApart) {
    PutRow(8 + 15 + 18 + 2, {0x21, 1.0f, 40, 0x0001, 3, 0});                       // the parade's press
    PutRow(8 + 15 + 18 + 12 + 8 + 11 + 13 + 1, {0x22, 1.0f, 40, 0x0001, 3, 0});    // the catch
    PutRow(8 + 15 + 18 + 12 + 8 + 10, {0x23, 1.0f, 40, 0x0001, 3, 0});             // the final lap
    PutRow(148 + 7, {0x24, 1.0f, 40, 0x0001, 3, 0});                               // the pause
    struct Case {
        SoundRequest id;
        int32_t side;
        float pitch;
    };
    for (const Case& c : {Case{kSoundRequestParadePress, 0, 1.34f}, Case{kSoundRequestParadePress, 3, 0.68f},
                          Case{kSoundRequestDropCatchCatch, 0, 0.97f}, Case{kSoundRequestDropCatchCatch, 3, 0.99f}}) {
        Sound_PlayForSide(c.id, c.side);
        EXPECT_FLOAT_EQ(gSoundRequests.channels[0].pitch, c.pitch) << ::testing::PrintToString(c.id) << " " << c.side;
        EXPECT_EQ(Starts().size(), 1u);
    }
    Sound_PlayForSide(kSoundRequestParadePress, 4);
    EXPECT_TRUE(Take().empty());
    Sound_Play(kSoundRequestLapRaceFinalLap);
    const std::vector<Queued> lap = Take();
    ASSERT_FALSE(lap.empty());
    EXPECT_EQ(lap.front(), (Queued{0x83000000u, 15}));
    EXPECT_EQ(lap.back(), (Queued{Port(0, 3), 0}));
    Sound_RestartEffectsAndPlayCue();
    bool cue = false;
    for (const Queued& q : Take()) {
        cue = cue || q == Queued{Port(0, 1), 0x24};
    }
    EXPECT_TRUE(cue);
}

// Each game's sounds lie in its own bank of the table (the shared ones say no game in their name).
TEST(SoundRequestNames, EachGamesSoundsLieInItsBank) {
    struct Row {
        const char* name;
        int32_t id;
    };
    const Row rows[] = {
#define SOUND_REQUEST(name, id) {#name, id},
#include "sound/sound_requests.def"
#undef SOUND_REQUEST
    };
    const std::pair<std::string_view, int32_t> games[] = {
        {"kSoundRequestFlapRun", 0},  {"kSoundRequestDropTiming", 1}, {"kSoundRequestLampPress", 2},
        {"kSoundRequestParade", 3},   {"kSoundRequestSpinTop", 4},    {"kSoundRequestLapRace", 5},
        {"kSoundRequestBallGuard", 6}, {"kSoundRequestDropCatch", 7}, {"kSoundRequestItemHaul", 8},
        {"kSoundRequestLaneRace", 9}, {"kSoundRequestBoxDash", 10},   {"kSoundRequestEggShot", 11},
        {"kSoundRequestHub", 12},
    };
    for (const Row& r : rows) {
        for (const auto& [game, bank] : games) {
            if (std::string_view(r.name).starts_with(game)) {
                EXPECT_EQ((r.id >> 12) & 0xF, bank) << r.name << " is a sound of bank " << bank;
            }
        }
    }
}

// A failed expectation of recorded sounds names them.
TEST(SoundRequestNames, FailuresPrintTheNames) {
    EXPECT_EQ(::testing::PrintToString(std::vector<SoundRequest>{kSoundRequestStart, SoundRequest(0x0123)}),
              "{ kSoundRequestStart (0xCF0B), SoundRequest 0x0123 }");
    EXPECT_EQ(::testing::PrintToString(std::vector<SoundEvent>{kSoundEventLabRefused, SoundEvent(7)}),
              "{ kSoundEventLabRefused (73), SoundEvent 7 }");
}

// The recorder's line of a sound call names its sound (a number without a name as the number) and
// reads back to the same sound; a line a call never records fails where it is built, so that an
// expectation of none of them cannot pass on a line that could never be there.
TEST(SoundRequestNames, RecordedLinesNameTheSounds) {
    EXPECT_EQ(SoundLine("Sound_PlayVariantAt", kSoundRequestFlapRunBump, 1),
              "Sound_PlayVariantAt kSoundRequestFlapRunBump 1");
    EXPECT_EQ(SoundLine("Sound_PlayPitchedAt", SoundRequest(0x0123), 2, 125), "Sound_PlayPitchedAt 291 2 125");
    EXPECT_EQ(SoundLine("Sound_PlayEventEffect", kSoundEventBack), "Sound_PlayEventEffect kSoundEventBack");
    SoundRequest request{};
    SoundEvent event{};
    EXPECT_TRUE(SoundFromWord("kSoundRequestTimeUp", &request));
    EXPECT_EQ(request, kSoundRequestTimeUp);
    EXPECT_TRUE(SoundFromWord("291", &request));
    EXPECT_EQ(request, SoundRequest(0x0123));
    EXPECT_TRUE(SoundFromWord("kSoundEventPcActDone", &event));
    EXPECT_EQ(event, kSoundEventPcActDone);
    EXPECT_FALSE(SoundFromWord("kSoundEventPcActDon", &event));
    EXPECT_FALSE(SoundFromWord("3 ", &event));
    EXPECT_NONFATAL_FAILURE(SoundLine("Sound_PlayEvent", kSoundEventBack), "takes no sound event");
    EXPECT_NONFATAL_FAILURE(SoundLine("Sound_PlayEventEffect", kSoundRequestStart), "takes no sound request");
    EXPECT_NONFATAL_FAILURE(SoundLine("Sound_PlayVariantAt", kSoundRequestFlapRunBump), "has 1 numbers");
}

TEST_F(SoundRequests, RandomPitchGroups) {
    gSoundPitchGroupCounts[0] = 4;
    gSoundPitchGroupCounts[1] = 4;
    gSoundPitchGroupCounts[2] = 4;
    gSoundPitchGroupScales[0] = 2;
    gSoundPitchGroupScales[1] = 2;
    for (int i = 0; i < 8; i++) {
        gSoundPitchWeights[i] = 1;
    }
    for (int p = 0; p < 4; p++) {
        gSoundPitchFactors[p * 2] = 0.5f;
        gSoundPitchFactors[p * 2 + 1] = 2.0f;
    }
    for (int kind = 1; kind <= 3; kind++) {
        EXPECT_EQ(Sound_RandomPitchFactor(kind), 1.0f);
    }
    for (int kind = 4; kind <= 15; kind++) {
        for (int draw = 0; draw < 50; draw++) {
            const float f = Sound_RandomPitchFactor(kind);
            // 1 + (factor - 1) x steps / 4, steps 0-5 (count + 1 when the weights fall short).
            const float steps = (f - 1.0f) / (f < 1.0f ? -0.5f : 1.0f) * 4.0f;
            EXPECT_NEAR(steps, std::round(steps), 1e-4) << kind;
            EXPECT_LE(steps, kind < 12 ? 5.0f : 4.0f) << kind;
        }
    }
}

TEST_F(SoundRequests, TheTempoRampAndTheCurrentTrack) {
    // Level 4 (value 5) ramps at rate 15: a step every 30 frames, 15 steps within 450.
    int sent = 0;
    for (int frame = 0; frame < 500; frame++) {
        Sound_RequestTempoRamp(4);
        Sound_UpdateEffectSlots();
        for (const Queued& q : Take()) {
            sent += q.word == 0x49000000u;
        }
    }
    EXPECT_EQ(sent, 15);
    Sound_UpdateEffectSlots();
    EXPECT_EQ(gSoundRequests.ramp_counter, 0);
    EXPECT_EQ(Music_GetCurrentTrack(), 0);
}

}  // namespace
