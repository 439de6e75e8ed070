// Event numbers and effect numbers: the effect player's channels (player 2), jingles and inputs of
// player 4, the cry player's inputs (player 3), the ambience sets and player 1's event sequence.
// All of it is channel input (command 0x06 pp cc ii) and a few channel and player commands.
#include "sound/game_sound.h"

#include "game_link.h"
#include "sound/driver.h"
#include "sound/sound_commands.h"
#include "sound/sound_engine.h"

// Translates the game's event and effect numbers into channel inputs. Sound_PlayEventEffect
// handles events with extra state itself, looks the others up in kEventMap and passes the rest to
// PlayerOneEvent; Sound_StartEffect picks the effect player's channel by number. The two call each
// other, as some effects bring an event along and many events start effects, but these chains end
// after a few calls. The toggles, the rotation and the latches in gEventEffects decide which
// channel comes next and what counts as already playing, so the result of a call depends on the
// calls before it.
EventEffectState gEventEffects;

// The sound events' rows ascend by number, so two rows of one number (or a row out of its place)
// do not build.
namespace event_rows {
enum Row : int32_t {
#define SOUND_EVENT(name, number, ...) name,
#include "sound/sound_events.def"
#undef SOUND_EVENT
};
constexpr int32_t kNumbers[] = {
#define SOUND_EVENT(name, number, ...) number,
#include "sound/sound_events.def"
#undef SOUND_EVENT
};
#define SOUND_EVENT(name, number, ...) \
    static_assert(name == 0 || kNumbers[name] > kNumbers[name - 1], #name " does not come after the row before it");
#include "sound/sound_events.def"
#undef SOUND_EVENT
}  // namespace event_rows

namespace {

EventEffectState& S() {
    return gEventEffects;
}

void Port(uint32_t player, uint32_t channel, uint32_t port, uint32_t value) {
    // Player 2, channel 5, input 5 gives 0x06020505.
    AudioCmd_QueueByte(0x06000000u | player << 16 | channel << 8 | port, value);
}
void ChannelFloat(uint32_t op, uint32_t player, uint32_t channel, float value) {
    AudioCmd_QueueFloat(op << 24 | player << 16 | channel << 8, value);
}

// Effect player (player 2) helpers.
void Effect(uint32_t channel, uint32_t value) {
    Port(2, channel, 0, value);
}
void EffectStop(uint32_t channel) {
    Port(2, channel, 5, 1);
}
void EffectPitch(uint32_t channel, float scale) {
    ChannelFloat(0x04, 2, channel, scale);
}
// Flips first, so afterwards effect_toggle names the channel in use, which effect 40 relies on.
// The scale returns to 1.0 because effect 95 leaves its random pitch on these channels.
void Alternate(uint32_t effect) {
    S().effect_toggle ^= 1;
    Effect(S().effect_toggle, effect);
    EffectPitch(S().effect_toggle, 1.0f);
}

bool In(int32_t v, int32_t lo, int32_t hi) {
    return v >= lo && v <= hi;
}

// Tested early in Sound_StartEffect, so a number added here is taken before the later branches see
// it.
bool IsAlternating(int32_t e) {
    static constexpr int16_t kRanges[][2] = {{1, 9},   {11, 17}, {19, 41},   {44, 44},   {46, 49},   {59, 59},
                                             {71, 77}, {80, 82}, {87, 87},   {89, 90},   {93, 94},   {103, 104},
                                             {106, 106}, {108, 108}, {119, 124}};
    for (const auto& r : kRanges) {
        if (In(e, r[0], r[1])) {
            return true;
        }
    }
    return false;
}

bool IsRotating(int32_t e) {
    return e == 45 || In(e, 50, 58) || In(e, 96, 102) || e == 105 || In(e, 109, 112);
}

// The event map: events first..last give value + (event - first) of the action.
enum Action : uint8_t { kEffect, kJingle, kAsPlayer1Event, kSilent };
// The first matching range wins. Event 71 lies in 70..72 and gives effect 7 + 1 = 8. Event 221
// gives 0x10002; values from 0x10001 on are inputs of channel 6.
struct EventRange {
    int16_t first, last;
    Action action;
    int32_t value;
};
// The kSilent rows are needed although they play nothing: an event without a row goes to
// PlayerOneEvent, which can switch player 1 to its sequence even for a number it does not know.
constexpr EventRange kEventMap[] = {
    {4, 4, kEffect, 103},       {6, 6, kEffect, 104},       {45, 45, kEffect, 116},     {46, 46, kEffect, 127},
    {50, 50, kEffect, 59},      {52, 52, kEffect, 2},       {54, 54, kEffect, 3},       {60, 60, kEffect, 5},
    {62, 62, kEffect, 96},      {63, 64, kEffect, 75},      {65, 66, kEffect, 47},      {68, 68, kEffect, 49},
    {70, 72, kEffect, 7},       {73, 73, kEffect, 11},      {74, 74, kEffect, 10},      {75, 75, kEffect, 13},
    {76, 76, kEffect, 12},      {77, 80, kEffect, 14},      {81, 84, kEffect, 66},      {86, 86, kEffect, 88},
    {90, 90, kEffect, 88},      {91, 92, kEffect, 70},      {93, 93, kEffect, 71},      {94, 94, kEffect, 73},
    {95, 95, kEffect, 71},      {96, 96, kEffect, 73},      {98, 98, kEffect, 77},      {99, 99, kEffect, 72},
    {100, 100, kEffect, 18},    {102, 102, kEffect, 19},    {103, 104, kEffect, 24},    {105, 108, kEffect, 20},
    {109, 109, kEffect, 30},    {110, 111, kEffect, 24},    {113, 113, kEffect, 29},    {114, 115, kEffect, 26},
    {116, 116, kEffect, 28},    {117, 117, kEffect, 27},    {118, 118, kEffect, 28},    {119, 119, kEffect, 58},
    {123, 123, kEffect, 31},    {124, 124, kEffect, 28},    {142, 142, kEffect, 31},    {152, 152, kEffect, 46},
    {165, 172, kEffect, 50},    {173, 173, kEffect, 45},    {175, 177, kEffect, 98},    {178, 178, kEffect, 105},
    {180, 181, kEffect, 32},    {190, 196, kEffect, 34},    {205, 207, kEffect, 93},    {220, 231, kEffect, 0x10001},
    {235, 235, kEffect, 97},    {236, 236, kEffect, 106},   {237, 237, kEffect, 108},   {270, 270, kEffect, 107},
    {272, 278, kEffect, 109},   {280, 282, kEffect, 117},   {284, 284, kEffect, 122},   {287, 287, kEffect, 0x10015},
    {293, 293, kEffect, 120},   {295, 295, kEffect, 121},   {300, 302, kEffect, 78},    {303, 307, kEffect, 83},
    {308, 309, kEffect, 81},    {310, 311, kEffect, 89},    {320, 325, kEffect, 60},    {335, 335, kEffect, 91},
    {341, 343, kEffect, 124},   {344, 344, kEffect, 41},    {350, 350, kEffect, 0x10013},
    {67, 67, kJingle, 13},      {85, 85, kJingle, 12},      {163, 163, kJingle, 12},    {130, 130, kJingle, 5},
    {147, 147, kJingle, 5},     {131, 131, kJingle, 11},    {132, 132, kJingle, 8},     {151, 151, kJingle, 8},
    {133, 133, kJingle, 7},     {150, 150, kJingle, 7},     {140, 140, kJingle, 1},     {141, 141, kJingle, 2},
    {143, 143, kJingle, 3},     {146, 146, kJingle, 4},     {148, 148, kJingle, 6},     {161, 161, kJingle, 9},
    {210, 210, kJingle, 10},    {332, 334, kJingle, 16},
    {144, 144, kAsPlayer1Event, 11}, {145, 145, kAsPlayer1Event, 2}, {160, 160, kAsPlayer1Event, 2},
    {149, 149, kAsPlayer1Event, 3},  {162, 162, kAsPlayer1Event, 3},
    {122, 122, kSilent, 0},     {197, 197, kSilent, 0},     {208, 209, kSilent, 0},     {215, 215, kSilent, 0},
    {250, 250, kSilent, 0},     {279, 279, kSilent, 0},     {283, 283, kSilent, 0},     {285, 285, kSilent, 0},
};

// Player 1's event sequence: the player is switched to it first; known events go to the
// alternating channel (0/1), which flips when the event changes.
void PlayerOneEvent(int32_t event) {
    EventEffectState& s = S();
    // player1_mode keeps each event from starting the sequence again. The switch comes before the
    // check for known numbers, so an unknown event can cause it too.
    if (s.player1_mode != 1) {
        AudioCmd_QueueInt(0x82010000u, 0);
        AudioCmd_QueueFloat(0x41010000u, 0.63f);
        AudioCmd_Flush();
        for (int i = 0; i < 3; i++) {
            AudioCmd_QueueInt(0xF8000000u, 0);
        }
        s.player1_mode = 1;
    }
    const bool plain = event == 2 || event == 3 || In(event, 8, 11) || In(event, 14, 16) || In(event, 18, 21);
    const bool known = plain || event == 1 || event == 5 || event == 17 || event == 51 || In(event, 55, 57) ||
                       event == 61;
    if (!known) {
        return;
    }
    // A repeated event goes to the same channel again; a different one takes the other channel and
    // leaves the previous one's alone.
    if (event != s.last_event) {
        s.event_toggle ^= 1;
    }
    const uint32_t channel = s.event_toggle;
    if (event == 1) {
        s.event271_count = 2;
    } else if (event == 5 || event == 17) {
        Sound_StopEffect(92);
    }
    // These events add an effect on player 2 and share inputs: 55, 56 and 57 all send 12, and 51
    // sends the 11 that event 11 sends as itself.
    if (event == 51) {
        Sound_StartEffect(1, 0, 0);
        Port(1, channel, 0, 11);
    } else if (In(event, 55, 57)) {
        Sound_StartEffect(4, 0, 0);
        Port(1, channel, 0, 12);
    } else if (event == 61) {
        Port(1, channel, 0, 13);
        Sound_StartEffect(6, 0, 0);
    } else {
        Port(1, channel, 0, uint32_t(event));
    }
    s.last_event = event;
}

// Player 4's alternating channel (4 or 5); the toggle flips once it has been read.
uint32_t PlayerFourAlternate() {
    // Each call uses up a turn, so call it only when a value is really sent. Unlike Alternate, it
    // gives the channel from before the flip.
    const uint32_t channel = 4 + S().player4_toggle;
    S().player4_toggle ^= 1;
    return channel;
}

} // namespace

// Works by channel, not by effect: stopping 18 also cuts off 60 or 116 if channel 2 is playing
// that. Effects of the alternating and rotating groups have no fixed channel and are ignored here.
void Sound_StopEffect(int32_t effect) {
    switch (effect) {
        case 18: case 113: case 114: case 115: EffectStop(2); break;
        case 42: EffectStop(0); break;
        case 62: EffectStop(3); break;
        case 65: EffectStop(4); break;
        case 78: case 92: EffectStop(5); break;
        default: break;
    }
}

// The first branch that fits the number picks the channel: 0 and 1 in turn, 3 to 5 in rotation, or
// a channel tied to the number. A number that fits none returns before last_effect changes.
void Sound_StartEffect(int32_t e, int32_t flag, int32_t kind) {
    EventEffectState& s = S();
    int32_t last = e;
    if (e == 40) {
        // effect_toggle still names the channel of the previous 40, so that one is stopped before
        // the new one starts on the other channel and the two do not overlap.
        if (s.last_effect == 40) {
            EffectStop(s.effect_toggle);
        }
        Alternate(40);
    } else if (e == 107) {
        s.effect107_flag = 1;
        Alternate(107);
    } else if (IsAlternating(e)) {
        Alternate(uint32_t(e));
    } else if (IsRotating(e)) {
        // From rotation 0 the channels come in the order 4, 5, 3. rotating_channel is kept for the
        // volume of effects 101 and 102 at the end.
        s.rotation = uint8_t((s.rotation + 1) % 3);
        s.rotating_channel = uint8_t(s.rotation + 3);
        Effect(s.rotating_channel, uint32_t(e));
    } else if (e == 18 || In(e, 113, 118) || In(e, 125, 127)) {
        Effect(2, uint32_t(e));
    } else if (In(e, 63, 65) || e == 83 || e == 85 || e == 91) {
        Effect(4, uint32_t(e));
    } else if (e == 84 || e == 86) {
        Effect(5, uint32_t(e));
    } else if (e == 78 || e == 79 || e == 92) {
        EffectStop(5);
        Effect(5, uint32_t(e));
    } else if (e == 10 || e == 70) {
        // Takes channels 4 and 3 in turn and stores the used channel less 3, so a rotating effect
        // that follows moves on: after channel 4 the rotation is 1, and the next one gets channel
        // 5.
        Effect((s.rotation & 1) == 0 ? 4 : 3, uint32_t(e));
        s.rotation = uint8_t((s.rotation & 1) ^ 1);
    } else if (In(e, 66, 69) || e == 88) {
        // Event 163 is jingle 12 and event 3 goes to player 1; neither leads back to this branch.
        Sound_PlayEventEffect(e == 88 ? 3 : 163);
        s.effect_toggle ^= 1;
        Effect(s.effect_toggle, uint32_t(e));
    } else if (e == 42 || e == 43) {
        Effect(uint32_t(e - 42), uint32_t(e));
    } else if (e == 60) {
        Effect(2, 60);
        s.pitch_latch = 0;
    } else if (e == 61) {
        // Ends the sound of 62 on channel 3 and undoes its raised pitch, so that the next 62
        // starts at 1.0.
        EffectStop(3);
        Effect(2, 61);
        EffectPitch(3, 1.0f);
        s.pitch_latch = 0;
    } else if (e == 62) {
        // The first 62 starts the sound; further ones only raise its pitch to 1.2, until effect 60
        // or 61 clears the latch.
        if (s.pitch_latch != 0) {
            EffectPitch(3, 1.2f);
        } else {
            Effect(3, 62);
            s.pitch_latch = 1;
        }
    } else if (e == 95) {
        s.effect_toggle ^= 1;
        const uint32_t r1 = AudioDriver_Random();
        const uint32_t r2 = AudioDriver_Random();
        // One draw in three swaps 95 for 94, and last_effect records the number really sent. The
        // second draw sets a pitch from 0.95 to 1.04 in steps of 0.01.
        last = r1 % 3 == 0 ? 94 : 95;
        Effect(s.effect_toggle, uint32_t(last));
        EffectPitch(s.effect_toggle, float(r2 % 10) / 100.0f + 0.95f);
    } else if (In(e, 0x10001, 0x10015)) {
        Effect(6, uint32_t(e) & 0xFF);
        // Recorded as 1 to 21, so these can never be taken for a previous effect 40. The input
        // sent is the same low byte: 0x10015 sends 21.
        last = e - 0x10000;
    } else {
        return;
    }
    s.last_effect = last;
    // Both numbers are in the rotating group, so rotating_channel was set by this same call. 101
    // has full volume; 102 takes it from kind, where 1 gives 80 / 127 = 0.63 and a kind outside
    // 0-2 gives 0.
    if (e == 101 || e == 102) {
        static constexpr int32_t kKindVolume[] = {127, 80, 35};
        const int32_t volume = e == 101 ? 127 : (kind >= 0 && kind <= 2 ? kKindVolume[kind] : 0);
        AudioCmd_QueueByte(0x03020000u | uint32_t(s.rotating_channel) << 8, flag != 0 ? 117 : 10);
        ChannelFloat(0x02, 2, s.rotating_channel, float(volume) / 127.0f);
    }
}

// The cases of the switch need a latch, a count, a random choice or more than one action, which a
// row of kEventMap cannot express. They return, so the map is not searched for them.
void Sound_PlayEventEffect(int32_t event) {
    EventEffectState& s = S();
    switch (event) {
        case 97: Sound_StopEffect(92); Sound_StartEffect(74, 0, 0); return;
        case 101: Sound_StopEffect(18); return;
        case 290: Sound_StopEffect(113); return;
        case 121:
            Sound_StopEffect(42);
            s.effect42_latch = 0;
            Sound_StartEffect(44, 0, 0);
            return;
        case 112:
            s.effect42_latch = 0;
            Sound_StartEffect(28, 0, 0);
            return;
        case 120:
            // Effect 43 starts at each event 120, but 42 only at the first. Events 112 and 121
            // open the latch again, and 121 also stops 42.
            if (s.effect42_latch == 0) {
                Sound_StartEffect(42, 0, 0);
                s.effect42_latch = 1;
            }
            Sound_StartEffect(43, 0, 0);
            return;
        case 200: case 201: case 202: case 203:
            // Each event has three effects of its own and picks one at random: event 202 gives
            // 0x10007 to 0x10009.
            Sound_StartEffect(0x10001 + (event - 200) * 3 + int32_t(AudioDriver_Random() % 3), 0, 0);
            return;
        case 271:
            // From a count of 0 this plays three times and then stays silent; event 1 sets the
            // count to 2, which allows one more.
            if (s.event271_count <= 2) {
                s.event271_count++;
                Sound_StartEffect(123, 0, 0);
            }
            return;
        case 330: case 331:
            Sound_StartEffect(92, 0, 0);
            Sound_PlayJingle(event == 330 ? 14 : 15);
            return;
        default: break;
    }
    for (const EventRange& r : kEventMap) {
        if (In(event, r.first, r.last)) {
            const int32_t value = r.value + (event - r.first);
            switch (r.action) {
                case kEffect: Sound_StartEffect(value, 0, 0); break;
                case kJingle: Sound_PlayJingle(value); break;
                case kAsPlayer1Event: PlayerOneEvent(value); break;
                case kSilent: break;
            }
            return;
        }
    }
    PlayerOneEvent(event);
}

void Sound_PlayJingle(int32_t n) {
    // The flip comes before the range check: a number outside 1-18 sends nothing but still uses up
    // a turn.
    S().jingle_toggle ^= 1;
    if (In(n, 1, 18)) {
        Port(4, S().jingle_toggle, 0, uint32_t(n));
    }
}

void Sound_StartAmbience(int32_t set) {
    // A row holds the inputs of channels 0 to 3: set 3 sends 1, 9, 0 and 8, zeros included. The
    // row of zeros for set 9, which is refused below, keeps set 10 at index 9.
    static constexpr uint8_t kSets[][4] = {{1, 4, 0, 3},  {1, 6, 7, 5},   {1, 9, 0, 8},   {1, 11, 0, 10}, {1, 13, 14, 12},
                                           {1, 0, 0, 15}, {1, 17, 18, 16}, {1, 20, 0, 19}, {0, 0, 0, 0},   {22, 0, 0, 0}};
    if (!In(set, 1, 10) || set == 9) {
        return;
    }
    if (set == 1) {
        Effect(4, 21);
    }
    for (uint32_t channel = 0; channel < 4; channel++) {
        Effect(channel, kSets[set - 1][channel]);
    }
}

void Sound_StopAmbience(int32_t set) {
    if (!In(set, 1, 8)) {
        return;
    }
    if (set == 7) {
        EffectStop(4);
    }
    // Channel 0 gets input 2 instead of a stop; sets 1 to 8 had started it with 1.
    Effect(0, 2);
    for (uint32_t channel = 1; channel < 4; channel++) {
        EffectStop(channel);
    }
}

void Sound_SendCryPlayerInput(int32_t n) {
    // Index 0 is padding, since inputs start at 1: input 6 goes to channel 0 and input 9 to
    // channel 2.
    static constexpr uint8_t kChannel[13] = {0, 0, 1, 1, 2, 2, 0, 1, 1, 2, 2, 2, 1};
    if (!In(n, 1, 12)) {
        return;
    }
    if (n == 1) {
        S().cry_line_flag = 1;
    }
    Port(3, kChannel[n], 0, uint32_t(n));
}

// The single cues have to be tested before the range 0x10001-0x1FFFF, which contains several of
// them and would send them to the alternating channels. For cues below 0x10000 other than 100 to
// 102, value is the channel.
void Sound_SendJinglePlayerInput(int32_t cue, int32_t value, int32_t count) {
    EventEffectState& s = S();
    if (cue == 100) {
        if (In(value, 0, 3)) {
            // Values 0 to 3 send 10 down to 7.
            Port(4, PlayerFourAlternate(), 0, uint32_t(10 - value));
        }
        s.player4_running = 0;
    } else if (cue == 101) {
        // Channel 6 gets input 1 only once however often cue 101 comes, until value 0 or one of
        // the cues 100, 102 and 0x10005 clears player4_running.
        if (s.player4_running == 0) {
            Port(4, 6, 0, 1);
            s.player4_running = 1;
        }
        // 6 and up sends 2, 3 to 5 sends 3, and 1 or 2 sends 4. Value 0 ends the run on channel 6,
        // and a negative value sends nothing more.
        if (value >= 6) {
            Port(4, PlayerFourAlternate(), 0, 2);
        } else if (value >= 3) {
            Port(4, PlayerFourAlternate(), 0, 3);
        } else if (value >= 1) {
            Port(4, PlayerFourAlternate(), 0, 4);
        } else if (value == 0) {
            s.player4_running = 0;
            Port(4, 6, 0, 5);
        }
    } else if (cue == 102) {
        for (uint32_t c = 4; c <= 6; c++) {
            Port(4, c, 5, 1);
        }
        s.player4_running = 0;
    } else if (cue == 0x10005) {
        s.player4_running = 0;
        Port(4, 6, 0, 5);
    } else if (cue == 0x10001 || cue == 0x1000F || cue == 0x10010) {
        Port(4, 6, 0, uint32_t(cue) & 0xFF);
    } else if (cue == 0x1000C || cue == 0x1000D) {
        Port(4, 7, 0, uint32_t(cue) & 0xFF);
    } else if (In(cue, 0x10001, 0x1FFFF)) {
        Port(4, PlayerFourAlternate(), 0, uint32_t(cue) & 0xFF);
    } else if (cue < 0x10000 && In(value, 0, 3)) {
        Port(4, uint32_t(value), 0, uint32_t(cue));
        // With count 4 the byte comes from the second group of four: value 2 reads index 6 instead
        // of 2. The check of value keeps the index within 0-7.
        Port(4, uint32_t(value), 1, gSoundPlayer4Bytes[count == 4 ? value + 4 : value]);
    }
}

// The quiz sequence on player 4: 0 starts sequence 7 at volume 0.63, 1 stops the player, 2
// stops it and starts it again.
void Sound_QuizSequence(int32_t mode) {
    // Mode 2 passes both conditions, and the stop has to be queued first or it would end the
    // sequence just started.
    if (mode == 1 || mode == 2) {
        SoundCmd::FadeOut(4, 0);
    }
    if (mode == 0 || mode == 2) {
        SoundCmd::StartSequence(4, 7);
        SoundCmd::Volume(4, 0.63f);
    }
}

void Sound_PlayIndexedEffect(int32_t kind, int32_t index, int32_t side) {
    if (kind == 340) {
        if (In(index, 0, 61)) {
            // The byte is read as signed, and a negative one means no effect for this index. A 2
            // gives 0x1000F, sent to channel 6 as 15; above 8 the sum passes 0x10015 and
            // Sound_StartEffect ignores it.
            const int8_t b = int8_t(gSoundIndexedEffects[index]);
            if (b >= 0) {
                Sound_StartEffect(0x1000D + b, 0, 0);
            }
        }
    } else if (kind == 1) {
        // index arrives as flag and side as kind, so side sets the volume of 102 but makes no
        // difference to 101.
        Sound_StartEffect(101, index, side);
    } else if (kind == 0) {
        Sound_StartEffect(102, index, side);
    }
}

// The engine runs five sequence players, so the system's event player has no player of its own
// and its events take the game's path.
void Sound_PlayPortEventEffect(int32_t event) {
    Sound_PlayEventEffect(event);
}
