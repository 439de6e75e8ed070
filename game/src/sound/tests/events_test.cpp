// Event numbers, effects and jingles: what each request queues for the sequence players.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "game_testing/sound_names.h"
#include "sound/game_sound.h"
#include "sound_testing.h"

using namespace SoundTesting;

namespace {

// Builds the command word for a write to a channel's port, one byte per field: player 2, channel
// 4, port 5 gives 0x06020405. Port 0 carries the number to play, and a 1 on port 5 asks the
// channel to stop.
constexpr uint32_t PortWord(uint32_t player, uint32_t channel, uint32_t port) {
    return 0x06000000u | player << 16 | channel << 8 | port;
}

class SoundEvents : public ::testing::Test {
protected:
    void SetUp() override {
        StartDriver();
        // The latches, the channel rotation and the play counts live in this global, so without
        // the reset one test's events would change what the next one sees.
        gEventEffects = EventEffectState{};
        tap_ = CommandTap{};
    }
    // Player 1 already on its event sequence, so that only the events' own inputs are queued.
    void OnEventSequence() {
        // Without this the first event would also queue the commands of kPlayerOneStart, as the
        // test with event 400 shows.
        gEventEffects.player1_mode = 1;
    }
    // What was queued since the last call; marked sent so that the ring never fills.
    std::vector<Queued> Take() {
        // The tap is read before the ring is emptied. The commands are dropped and not applied, so
        // these tests check what is requested, not what the players do with it.
        std::vector<Queued> sent = tap_.Take();
        AudioCmd_DiscardUnsent();
        return sent;
    }
    CommandTap tap_;
};

// Start, volume, then three markers. A marker holds back what follows it until a later frame, so
// an input queued after this list reaches the player after the start command.
const std::vector<Queued> kPlayerOneStart = {
    {0x82010000u, 0}, {0x41010000u, FloatBits(0.63f)}, {0xF8000000u, 0}, {0xF8000000u, 0}, {0xF8000000u, 0}};

TEST_F(SoundEvents, PlayerOneEventsAlternateChannelsAndAnUnknownEventStillSwitchesThePlayer) {
    Sound_PlayEventEffect(400);
    EXPECT_EQ(Take(), kPlayerOneStart);
    Sound_PlayEventEffect(401);
    EXPECT_TRUE(Take().empty());
    struct Step {
        int32_t event;
        uint32_t channel;
    };
    // A different event moves to the other channel, while the same event twice running stays where
    // it is: both plays of 3 go to channel 0. The steps therefore depend on their order.
    for (const Step& s : {Step{2, 1}, Step{3, 0}, Step{3, 0}, Step{2, 1}, Step{144, 0}}) {
        SCOPED_TRACE(s.event);
        Sound_PlayEventEffect(s.event);
        // Event 144 does not send its own number but 11; the low events here send theirs
        // unchanged.
        const uint32_t sent = s.event == 144 ? 11 : uint32_t(s.event);
        EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(1, s.channel, 0), sent}}));
    }
    // Event 1 also arms effect 123 for only one more play of event 271.
    Sound_PlayEventEffect(1);
    // Drops event 1's own input, so that the next check sees only what event 271 queues.
    Take();
    Sound_PlayEventEffect(271);
    EXPECT_EQ(Take().size(), 2u);
    Sound_PlayEventEffect(271);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SoundEvents, EffectFortyTwoLatchesUntilEventOneTwelve) {
    const Queued e42 = {PortWord(2, 0, 0), 42};
    const Queued e43 = {PortWord(2, 1, 0), 43};
    Sound_PlayEventEffect(120);
    EXPECT_EQ(Take(), (std::vector<Queued>{e42, e43}));
    Sound_PlayEventEffect(120);
    // The latch set by the first play keeps effect 42 from being started again; effect 43 has none
    // and is sent each time.
    EXPECT_EQ(Take(), (std::vector<Queued>{e43}));
    Sound_PlayEventEffect(112);
    // Event 112 takes over channel 1 with effect 28 and sets that channel's pitch to 1. That it
    // also clears the latch shows in the next play of 120, which sends 42 again.
    EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, 1, 0), 28}, {0x04020100u, FloatBits(1.0f)}}));
    Sound_PlayEventEffect(120);
    EXPECT_EQ(Take(), (std::vector<Queued>{e42, e43}));
    // Event 121 stops effect 42's channel and clears the latch too.
    Sound_PlayEventEffect(121);
    EXPECT_EQ(Take().front(), (Queued{PortWord(2, 0, 5), 1}));
    EXPECT_EQ(gEventEffects.effect42_latch, 0);
}

TEST_F(SoundEvents, IndexedEffectsSetPanAndVolumeOnTheRotatedChannel) {
    struct Case {
        int32_t kind, index, side;
        uint32_t channel, effect, pan;
        float volume;
    };
    // The rows depend on their order, because the channel goes round 4, 5, 3 and back to 4 across
    // them. The index chooses the pan (1 gives 117, 0 gives 10). The side sets the volume for kind
    // 0, down to silence at 7, whereas kind 1 plays at full volume with the same side 2.
    const Case cases[] = {
        {0, 1, 2, 4, 102, 117, 35.0f / 127.0f},
        {0, 0, 1, 5, 102, 10, 80.0f / 127.0f},
        {0, 0, 7, 3, 102, 10, 0.0f},
        {1, 1, 2, 4, 101, 117, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Sound_PlayIndexedEffect(c.kind, c.index, c.side);
        EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, c.channel, 0), c.effect},
                                               {0x03020000u | c.channel << 8, c.pan},
                                               {0x02020000u | c.channel << 8, FloatBits(c.volume)}}));
    }
    // Kind 340 reads the table: a negative byte plays nothing, others effect 0x1000D + byte on channel 6.
    gSoundIndexedEffects[3] = 2;
    // Read as a signed byte, 0xFF is -1, the negative case.
    gSoundIndexedEffects[4] = 0xFF;
    Sound_PlayIndexedEffect(340, 3, 0);
    EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, 6, 0), 0x0F}}));
    EXPECT_EQ(gEventEffects.last_effect, 0x0F);
    // Index 4 holds the negative byte; -1 and 62 give nothing either. One check after the loop
    // covers these and the unknown kind 2.
    for (int32_t index : {4, -1, 62}) {
        Sound_PlayIndexedEffect(340, index, 0);
    }
    Sound_PlayIndexedEffect(2, 0, 0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SoundEvents, EventTwoSeventyOnePlaysThreeTimesAfterATrackStart) {
    gEventEffects.event271_count = 0;  // what starting track 83 leaves
    for (int i = 0; i < 3; i++) {
        Sound_PlayEventEffect(271);
        EXPECT_EQ(Take().front().value, 123u);
    }
    Sound_PlayEventEffect(271);
    EXPECT_TRUE(Take().empty());
}

// The last port-0 input each event queues from a fresh state: (player, byte), or nothing at all.
TEST_F(SoundEvents, TheEventMap) {
    struct Case {
        int32_t event;
        int32_t player;  // -1: nothing queued
        uint32_t value;
    };
    const Case cases[] = {
        {4, 2, 103},   {6, 2, 104},   {45, 2, 116},  {46, 2, 127},  {50, 2, 59},   {52, 2, 2},    {54, 2, 3},
        {60, 2, 5},    {62, 2, 96},   {63, 2, 75},   {64, 2, 76},   {65, 2, 47},   {66, 2, 48},   {68, 2, 49},
        {70, 2, 7},    {72, 2, 9},    {73, 2, 11},   {74, 2, 10},   {75, 2, 13},   {76, 2, 12},   {77, 2, 14},
        {80, 2, 17},   {81, 2, 66},   {84, 2, 69},   {86, 2, 88},   {90, 2, 88},   {91, 2, 70},   {92, 2, 71},
        {93, 2, 71},   {94, 2, 73},   {95, 2, 71},   {96, 2, 73},   {97, 2, 74},   {98, 2, 77},   {99, 2, 72},
        {100, 2, 18},  {102, 2, 19},  {103, 2, 24},  {104, 2, 25},  {105, 2, 20},  {108, 2, 23},  {109, 2, 30},
        {110, 2, 24},  {111, 2, 25},  {112, 2, 28},  {113, 2, 29},  {114, 2, 26},  {115, 2, 27},  {116, 2, 28},
        {117, 2, 27},  {118, 2, 28},  {119, 2, 58},  {120, 2, 43},  {121, 2, 44},  {123, 2, 31},  {124, 2, 28},
        {142, 2, 31},  {152, 2, 46},  {165, 2, 50},  {172, 2, 57},  {173, 2, 45},  {175, 2, 98},  {177, 2, 100},
        {178, 2, 105}, {180, 2, 32},  {181, 2, 33},  {190, 2, 34},  {196, 2, 40},  {205, 2, 93},  {207, 2, 95},
        {220, 2, 1},   {231, 2, 12},  {235, 2, 97},  {236, 2, 106}, {237, 2, 108}, {270, 2, 107}, {271, 2, 123},
        {272, 2, 109}, {278, 2, 115}, {280, 2, 117}, {282, 2, 119}, {284, 2, 122}, {287, 2, 0x15}, {293, 2, 120},
        {295, 2, 121}, {300, 2, 78},  {302, 2, 80},  {303, 2, 83},  {307, 2, 87},  {308, 2, 81},  {309, 2, 82},
        {310, 2, 89},  {311, 2, 90},  {320, 2, 60},  {325, 2, 65},  {335, 2, 91},  {341, 2, 124}, {343, 2, 126},
        {344, 2, 41},  {350, 2, 0x13},
        {67, 4, 13},   {85, 4, 12},   {163, 4, 12},  {130, 4, 5},   {147, 4, 5},   {131, 4, 11},  {132, 4, 8},
        {151, 4, 8},   {133, 4, 7},   {150, 4, 7},   {140, 4, 1},   {141, 4, 2},   {143, 4, 3},   {146, 4, 4},
        {148, 4, 6},   {161, 4, 9},   {210, 4, 10},  {330, 4, 14},  {331, 4, 15},  {332, 4, 16},  {334, 4, 18},
        {144, 1, 11},  {145, 1, 2},   {160, 1, 2},   {149, 1, 3},   {162, 1, 3},   {1, 1, 1},     {2, 1, 2},
        {5, 1, 5},     {17, 1, 17},   {21, 1, 21},   {51, 1, 11},   {55, 1, 12},   {57, 1, 12},   {61, 2, 6},
        {101, -1, 0},  {290, -1, 0},  {122, -1, 0},  {197, -1, 0},  {208, -1, 0},  {209, -1, 0},  {215, -1, 0},
        {250, -1, 0},  {279, -1, 0},  {283, -1, 0},  {285, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // A fresh state for each row keeps latches and rotation from leaking between rows, so rows
        // can be added or moved freely. It also clears the player 1 mode, which is why
        // OnEventSequence has to follow it.
        gEventEffects = EventEffectState{};
        OnEventSequence();
        Sound_PlayEventEffect(c.event);
        const std::vector<Queued> sent = Take();
        int32_t player = -1;
        uint32_t value = 0;
        bool any_port = false;
        for (const Queued& q : sent) {
            // Only port-0 writes count, and a later one replaces an earlier one: event 120 queues
            // 42 and then 43, so its row says 43. Volume, pitch and stop commands are passed over.
            if ((q.word >> 24) == 0x06 && (q.word & 0xFF) == 0) {
                player = int32_t(q.word >> 16 & 0xFF);
                value = uint32_t(q.value);
            }
            any_port = any_port || (q.word >> 24) == 0x06;
        }
        if (c.player < 0) {
            // The stop-only events send a port-5 request and nothing else.
            EXPECT_EQ(player, -1);
            // Works both ways: events 101 and 290 must have written to some port, and the other
            // events without a player must have written to none.
            EXPECT_EQ(c.event == 101 || c.event == 290, any_port);
        } else if (c.value == 95) {
            // Effect 95 plays 94 in its place one time in three, by the driver's random draw
            // (which reads the clock, so it depends on what ran before in the process).
            EXPECT_EQ(player, c.player);
            EXPECT_TRUE(value == 95 || value == 94) << value;
        } else {
            EXPECT_EQ(player, c.player);
            EXPECT_EQ(value, c.value);
        }
    }
    // The random events pick one of three effects from their base.
    for (int32_t event : {200, 201, 202, 203}) {
        Sound_PlayEventEffect(event);
        const std::vector<Queued> sent = Take();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].word, PortWord(2, 6, 0));
        // Each event owns three neighbouring numbers: 200 draws from 1 to 3, 201 from 4 to 6, and
        // 203 from 10 to 12.
        const uint32_t base = uint32_t(1 + (event - 200) * 3);
        EXPECT_GE(sent[0].value, base);
        EXPECT_LE(sent[0].value, base + 2);
    }
}

// What a row of the events' list says an event plays: a player's port-0 input.
struct Plays {
    uint32_t player, value;
    // The comparison of whole lists in the test below relies on this operator.
    bool operator==(const Plays&) const = default;
};
// Player1, Effect and Jingle are the words the rows of sound_events.def are written with. The list
// is expanded inside this file, so renaming one here means changing the rows too.
constexpr Plays Player1(uint32_t n) {
    return {1, n};
}
constexpr Plays Effect(uint32_t n) {
    return {2, n};
}
constexpr Plays Jingle(uint32_t n) {
    return {4, n};
}
// Lets a failed comparison print its lists in the notation of the rows, such as Effect(95),
// instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Plays& p) {
    return os << (p.player == 1 ? "Player1(" : p.player == 2 ? "Effect(" : p.player == 4 ? "Jingle(" : "player ?(")
              << p.value << ")";
}

// Every named event, played from a fresh state, starts what its row says, in that order: a name
// whose number changed fails here by its name.
TEST_F(SoundEvents, EveryNamedEventPlaysWhatItsRowSays) {
    struct Row {
        const char* name;
        int32_t event;
        std::vector<Plays> plays;
    };
    // The include turns each SOUND_EVENT line into a Row, with the event's name as text for the
    // failure message. The arguments after the number become the list of plays.
    const Row rows[] = {
#define SOUND_EVENT(name, number, ...) {#name, number, {__VA_ARGS__}},
#include "sound/sound_events.def"
#undef SOUND_EVENT
    };
    for (const Row& row : rows) {
        gEventEffects = EventEffectState{};
        OnEventSequence();
        Sound_PlayEventEffect(row.event);
        // Unlike TheEventMap, this keeps each port-0 input in the order queued, so an extra,
        // missing or swapped one fails.
        std::vector<Plays> played;
        for (const Queued& q : Take()) {
            if ((q.word >> 24) == 0x06 && (q.word & 0xFF) == 0) {
                Plays p{q.word >> 16 & 0xFF, uint32_t(q.value)};
                // Effect 95 plays 94 in its place one time in three (the driver's random draw).
                if (p == Effect(94) && row.plays == std::vector<Plays>{Effect(95)}) {
                    // Counted as 95, so the row passes whichever way the draw falls. The swap
                    // applies only where the row expects 95 alone; a 94 elsewhere is compared as
                    // it is.
                    p = Effect(95);
                }
                played.push_back(p);
            }
        }
        EXPECT_EQ(played, row.plays) << row.name << " (" << row.event << ")";
    }
}

// Every quiz cue's inputs by channel: the countdown and the ticks alternate channels 4 and 5,
// the tick flag starts channel 6 once, a seat's cue writes its channel and its per-seat byte.
TEST_F(SoundEvents, QuizCueInputs) {
    // Seat 2 reads entry 2 when the count is 1 and entry 6 when it is 4, so the two marked bytes
    // show which entry was used.
    gSoundPlayer4Bytes[2] = 0x21;
    gSoundPlayer4Bytes[6] = 0x61;
    struct Step {
        int32_t cue, value, count;
        std::vector<Queued> sent;
    };
    // The steps share one state and must stay in order. Value 7 starts channel 6, values 4 and 2
    // leave it running, and by value 1, after 0 and -1, it is started again. Cues from 0x10000 up
    // send their low byte, so 65551 (0x1000F) sends 0x0F, and 65536, whose low byte is 0, sends
    // nothing. Seat 4 queues nothing.
    const Step steps[] = {
        {100, 2, 0, {{PortWord(4, 4, 0), 8}}},
        {101, 7, 0, {{PortWord(4, 6, 0), 1}, {PortWord(4, 5, 0), 2}}},
        {101, 4, 0, {{PortWord(4, 4, 0), 3}}},
        {101, 2, 0, {{PortWord(4, 5, 0), 4}}},
        {101, 0, 0, {{PortWord(4, 6, 0), 5}}},
        {101, -1, 0, {{PortWord(4, 6, 0), 1}}},
        {100, 9, 0, {}},
        {101, 1, 0, {{PortWord(4, 6, 0), 1}, {PortWord(4, 4, 0), 4}}},
        {102, 0, 0, {{PortWord(4, 4, 5), 1}, {PortWord(4, 5, 5), 1}, {PortWord(4, 6, 5), 1}}},
        {0x10005, 0, 0, {{PortWord(4, 6, 0), 5}}},
        {0x10001, 0, 0, {{PortWord(4, 6, 0), 0x01}}},
        {65551, 0, 0, {{PortWord(4, 6, 0), 0x0F}}},
        {65552, 0, 0, {{PortWord(4, 6, 0), 0x10}}},
        {65548, 0, 0, {{PortWord(4, 7, 0), 0x0C}}},
        {65549, 0, 0, {{PortWord(4, 7, 0), 0x0D}}},
        {65542, 0, 0, {{PortWord(4, 5, 0), 0x06}}},
        {65554, 0, 0, {{PortWord(4, 4, 0), 0x12}}},
        {65536, 0, 0, {}},
        {1, 2, 4, {{PortWord(4, 2, 0), 1}, {PortWord(4, 2, 1), 0x61}}},
        {2, 2, 1, {{PortWord(4, 2, 0), 2}, {PortWord(4, 2, 1), 0x21}}},
        {1, 4, 1, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cue);
        Sound_SendJinglePlayerInput(s.cue, s.value, s.count);
        EXPECT_EQ(Take(), s.sent);
    }
}

TEST_F(SoundEvents, QuizSequenceModes) {
    // Player 4, sequence 7. Mode 0 starts it, mode 1 stops it, and mode 2 does both with the stop
    // first; mode 3 queues nothing.
    const Queued start = {0x82040700u, 0};
    const Queued volume = {0x41040000u, FloatBits(0.63f)};
    const Queued stop = {0x83040000u, 0};
    Sound_QuizSequence(0);
    EXPECT_EQ(Take(), (std::vector<Queued>{start, volume}));
    Sound_QuizSequence(1);
    EXPECT_EQ(Take(), (std::vector<Queued>{stop}));
    Sound_QuizSequence(2);
    EXPECT_EQ(Take(), (std::vector<Queued>{stop, start, volume}));
    Sound_QuizSequence(3);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SoundEvents, AmbienceAndCryInputs) {
    Sound_StartAmbience(1);
    EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, 4, 0), 21},
                                           {PortWord(2, 0, 0), 1},
                                           {PortWord(2, 1, 0), 4},
                                           {PortWord(2, 2, 0), 0},
                                           {PortWord(2, 3, 0), 3}}));
    Sound_StartAmbience(10);
    EXPECT_EQ(Take().front(), (Queued{PortWord(2, 0, 0), 22}));
    Sound_StartAmbience(9);
    // Starting 9 and stopping 10 are checked together: neither may queue a command.
    Sound_StopAmbience(10);
    EXPECT_TRUE(Take().empty());
    // Channel 0 is not asked to stop like the other four but gets the number 2 on port 0.
    Sound_StopAmbience(7);
    EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, 4, 5), 1},
                                           {PortWord(2, 0, 0), 2},
                                           {PortWord(2, 1, 5), 1},
                                           {PortWord(2, 2, 5), 1},
                                           {PortWord(2, 3, 5), 1}}));
    // Entry 0 is a filler, so that the numbers 1 to 12 index the table directly.
    const uint32_t channels[13] = {0, 0, 1, 1, 2, 2, 0, 1, 1, 2, 2, 2, 1};
    for (int32_t n = 1; n <= 12; n++) {
        Sound_SendCryPlayerInput(n);
        EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(3, channels[n], 0), uint32_t(n)}}));
    }
    EXPECT_EQ(gEventEffects.cry_line_flag, 1);
    Sound_SendCryPlayerInput(13);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SoundEvents, PitchedAndAlternatingEffects) {
    // Effect 62 starts once, then only raises its channel's pitch until 60 or 61 clears the latch.
    Sound_StartEffect(62, 0, 0);
    EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, 3, 0), 62}}));
    Sound_StartEffect(62, 0, 0);
    // The repeat sends no port input, just a pitch of 1.2 for channel 3, where the effect is
    // already sounding.
    EXPECT_EQ(Take(), (std::vector<Queued>{{0x04020300u, FloatBits(1.2f)}}));
    Sound_StartEffect(61, 0, 0);
    // Effect 61 stops channel 3, plays on channel 2 and puts channel 3's pitch back to 1, so the
    // next effect there does not inherit the raised one.
    EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, 3, 5), 1}, {PortWord(2, 2, 0), 61}, {0x04020300u, FloatBits(1.0f)}}));
    Sound_StartEffect(62, 0, 0);
    EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, 3, 0), 62}}));
    // Effect 40 again stops the previous one's channel before alternating.
    Sound_StartEffect(40, 0, 0);
    // The first play of 40 went to channel 1, which is the channel the second one stops before it
    // moves to channel 0.
    Take();
    Sound_StartEffect(40, 0, 0);
    EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, 1, 5), 1}, {PortWord(2, 0, 0), 40}, {0x04020000u, FloatBits(1.0f)}}));
    // Effects 10 and 70 take channel 4 or 3 by the rotation's low bit.
    gEventEffects.rotation = 2;
    Sound_StartEffect(10, 0, 0);
    Sound_StartEffect(70, 0, 0);
    EXPECT_EQ(Take(), (std::vector<Queued>{{PortWord(2, 4, 0), 10}, {PortWord(2, 3, 0), 70}}));
    // Numbers that start nothing, checked together after the loop.
    for (int32_t e : {0, 128, 0x10000, 0x10016}) {
        Sound_StartEffect(e, 0, 0);
    }
    EXPECT_TRUE(Take().empty());
}

}  // namespace
