// Move sounds, cries, stage events, species lines, the effect source and the Game Boy cry feed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine_testing.h"
#include "kernel_testing.h"
#include "host/runtime/ai.h"
#include "host/runtime/clock.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"
#include "sound/gb_sound.h"
#include "sound_testing.h"

using namespace SoundTesting;

namespace {

constexpr uint32_t kCryBlock = 0x154F190;
constexpr uint32_t kSpeciesTable = 0x100;  // from the block's start
// Leaves room for the table itself: 4 + 251 x 8 = 2012 bytes, or 0x7DC, which ends below 0x800.
constexpr uint32_t kRecords = 0x800;       // from the species table

// One byte each for command, player, channel and port, from the top: PortWord(2, 1, 0) is
// 0x06020100.
constexpr uint32_t PortWord(uint32_t player, uint32_t channel, uint32_t port) {
    return 0x06000000u | player << 16 | channel << 8 | port;
}

// Writes big-endian, as the cartridge stores words, and grows the buffer when the word would end
// past it.
void Put32(SynthCart::Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4);
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

// The cry block: every species has a one-variant record {low 10, high 20, input species & 0x7F};
// species 7 a record of 400 bytes (read as 160) whose second variant lies past 160, species 8 an
// entry list that runs past its record.
void CryBlock(SynthCart::Cart& cart) {
    SynthCart::Bytes b;
    Put32(b, 4, kSpeciesTable);
    // Counted from the species table, not from the block, so writes into b add kSpeciesTable.
    uint32_t at = kRecords;
    for (uint32_t s = 1; s <= 251; s++) {
        SynthCart::Bytes r = {uint8_t(s == 7 ? 2 : 1), 0, 0, 0};
        // The word at 4 is the offset of the first variant's entry list within the record. Species
        // 7 has a second offset word at 8, which pushes its first list from 8 to 12.
        Put32(r, 4, s == 7 ? 12 : 8);
        if (s == 7) {
            Put32(r, 8, 200);
        }
        r.resize(s == 7 ? 12 : 8);
        // The list is a count byte and then three bytes an entry. Species 8 claims 5 entries,
        // which would need 8 + 1 + 15 = 24 bytes, but its record has 12.
        r.insert(r.end(), {uint8_t(s == 8 ? 5 : 1), 10, 20, uint8_t(s & 0x7F)});
        const uint32_t size = s == 7 ? 400 : uint32_t(r.size());
        r.resize(size);
        // The table holds an offset and a size for each species, starting 4 bytes in; species 1
        // has its pair at 4 and 8, species 2 at 12 and 16.
        Put32(b, kSpeciesTable + 4 + 8 * (s - 1), at);
        Put32(b, kSpeciesTable + 8 + 8 * (s - 1), size);
        if (b.size() < kSpeciesTable + at + size) b.resize(kSpeciesTable + at + size);
        std::copy(r.begin(), r.end(), b.begin() + kSpeciesTable + at);
        at += size;
    }
    cart.Place(kCryBlock, b, "cry block");
}

// A square note held on the Game Boy registers: channel 1 routed, full volume.
void HoldSquareNote() {
    // The write to 0xFF14 comes last because its bit 7 triggers the channel with the settings made
    // before it. Its low bits and 0xFF13 give the frequency value 0x700, so the tone is 131072 /
    // (2048 - 1792) = 512 Hz on the Game Boy.
    static constexpr uint32_t kWrites[][2] = {{0xFF26, 0x80}, {0xFF24, 0x77}, {0xFF25, 0x01}, {0xFF11, 0x80},
                                              {0xFF12, 0xF0}, {0xFF13, 0x00}, {0xFF14, 0x87}};
    for (const auto& w : kWrites) {
        GbSnd_QueueWrite(w[0], uint8_t(w[1]), 0);
    }
}

class SoundMoves : public ::testing::Test {
protected:
    // The cartridge has to be loaded before Cry_InitTable, since the cry table comes from the
    // block placed on it. The tap is renewed last, after the calls that might queue commands.
    void SetUp() override {
        PlaceSoundData();
        LoadSoundCart(CryBlock);
        SoundData_Init(nullptr, 0);
        sound_moves_reset_for_tests();
        sound_scene_reset_for_tests();
        sound_commentary_reset_for_tests();
        gEventEffects = EventEffectState{};
        AudioRom_Init(2);
        Cry_InitTable();
        tap_ = CommandTap{};
    }
    // Copies the commands out before dropping them from the queue; no audio thread runs in these
    // tests to consume them.
    std::vector<Queued> Take() {
        std::vector<Queued> sent = tap_.Take();
        AudioCmd_DiscardUnsent();
        return sent;
    }
    // Keeps the channel-port commands, but takes the whole batch: a start command queued in the
    // same step is gone afterwards. A test that needs both calls Take() and filters the result
    // itself.
    std::vector<Queued> Ports() {
        std::vector<Queued> out;
        for (const Queued& q : Take()) {
            if ((q.word >> 24) == 0x06) out.push_back(q);
        }
        return out;
    }
    // The sequence number of the first start command for the player, from bits 8 to 15 of a 0x82
    // word. 0 means that none was sent, so a start of sequence 0 would look the same.
    static uint32_t Started(const std::vector<Queued>& q, uint32_t player) {
        for (const Queued& c : q) {
            if ((c.word & 0xFFFF00FFu) == (0x82000000u | player << 16)) return (c.word >> 8) & 0xFF;
        }
        return 0;
    }
    CommandTap tap_;
};

TEST_F(SoundMoves, CriesPickTheirSequenceByFiftiesAndSendTheEntrysSpread) {
    // The expected sequence is 35 + (species - 1) / 50, held at 39: species 200 gives 35 + 3 = 38
    // and 250 gives 39, while 251 would give 40 and stays at 39.
    for (const auto& [species, sequence] : {std::pair{251, 39u}, {250, 39u}, {200, 38u}, {1, 35u}}) {
        SCOPED_TRACE(species);
        Cry_Play(0, species, 0, 0, 15);
        const std::vector<Queued> q = Take();
        EXPECT_EQ(Started(q, 3), sequence);
        // The port writes come after the start command, so they are the last three. The input is
        // the one the block stores for the species, for example 251 & 0x7F = 123.
        const std::vector<Queued> tail(q.end() - 3, q.end());
        EXPECT_EQ(tail, (std::vector<Queued>{{PortWord(3, 0, 0), uint32_t(species & 0x7F)}, {PortWord(3, 0, 2), 0x80},
                                             {PortWord(3, 0, 3), 30}}));
    }
    // The same sequence again is not dropped from the cache first; a value outside the entry plays nothing.
    Cry_Play(1, 1, 0, 0, 12);
    std::vector<Queued> q = Take();
    EXPECT_EQ(std::count(q.begin(), q.end(), Queued{0xE3000000u, 0}), 0);
    // 21 is one above the entry's high bound of 20, where the 12 above lay within 10 to 20.
    Cry_Play(1, 1, 0, 0, 21);
    EXPECT_EQ(Started(Take(), 3), 0u);
    // Sides are 0 and 1; any other value queues no command at all, not even a cache command.
    Cry_Play(2, 1, 0, 0, 15);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SoundMoves, TwoSidesStayCachedAndAThirdSpeciesReplacesTheOlderEntry) {
    Cry_Play(0, 10, 0, 0, 15);
    Cry_Play(1, 20, 0, 0, 15);
    EXPECT_EQ(Cry_FindCached(10), 0);
    EXPECT_EQ(Cry_FindCached(20), 1);
    Cry_Play(0, 30, 0, 0, 15);
    // Cry_FindCached returns the slot, -2 for a species that is valid but not cached, and -1 for a
    // number outside 1-251, as 252 shows at the end.
    EXPECT_EQ(Cry_FindCached(10), -2);
    EXPECT_EQ(Cry_FindCached(30), 0);
    EXPECT_EQ(Cry_FindCached(20), 1);
    Cry_Play(1, 40, 0, 0, 15);
    EXPECT_EQ(Cry_FindCached(20), -2);
    EXPECT_EQ(Cry_FindCached(252), -1);
}

// A record over 160 bytes is cut; a variant offset or an entry list outside the record plays nothing.
TEST_F(SoundMoves, CryRecordsAreReadWithinTheirBounds) {
    // Variant 0 has its list at 12 and ends at byte 16, well inside the 160 bytes that are read.
    // Variant 1 has its list at 200, inside the 400 bytes on the cartridge but past the cut.
    Cry_Play(0, 7, 0, 0, 15);
    EXPECT_EQ(Started(Take(), 3), 35u);
    Cry_Play(0, 7, 1, 0, 15);
    EXPECT_EQ(Started(Take(), 3), 0u);
    Cry_Play(0, 8, 0, 0, 15);
    EXPECT_EQ(Started(Take(), 3), 0u);
    // Species 9 has one variant, so variant 3 is past its count.
    Cry_Play(0, 9, 3, 0, 15);
    EXPECT_EQ(Started(Take(), 3), 0u);
}

TEST_F(SoundMoves, MoveSoundsPickSequenceAndBaseInput) {
    struct Case {
        int32_t move, kind;
        uint32_t sequence;
        std::vector<Queued> ports;
    };
    // The expected sequence is 10 + (move - 1) / 10, held at 34. The input is 7 x the move's place
    // in its sequence plus a number for the kind: 1 for kind 0, 4 for 1, 5 for 2, 2 for 3 and 6
    // for 10. Move 17 of kind 1 is place 6 of sequence 11, so 7 x 6 + 4 = 46; move 251 is place 10
    // of sequence 34, so 71. Kind 1 goes to channel 1 instead of 0.
    const Case cases[] = {
        {251, 0, 34, {{PortWord(1, 0, 0), 71}}},
        {11, 0, 11, {{PortWord(1, 0, 0), 1}}},
        {12, 2, 11, {{PortWord(1, 0, 0), 12}}},
        {13, 3, 11, {{PortWord(1, 0, 0), 16}}},
        {133, 0, 23, {{PortWord(2, 1, 0), 30}}},  // stage event 40 only
        {185, 10, 28, {{PortWord(1, 0, 0), 34}}},
        {186, 10, 28, {}},
        {17, 1, 11, {{PortWord(1, 0, 5), 1}, {PortWord(1, 1, 0), 46}}},
        {11, 1, 11, {{PortWord(1, 1, 0), 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        // Put back for each case: in move mode a sequence that is already playing is not started
        // again, and cases in a row share sequence 11. The check after the loop relies on it not
        // being put back.
        gEventEffects.player1_mode = 1;
        Sound_PlayMoveEffect(c.move, 25, c.kind);
        const std::vector<Queued> q = Take();
        EXPECT_EQ(Started(q, 1), c.sequence);
        std::vector<Queued> ports;
        for (const Queued& x : q) {
            // Leaves out port writes to player 3, the cry player, which belong to the cry and not
            // to the move's sequence.
            if ((x.word >> 24) == 0x06 && (x.word & 0x00FF0000u) != 0x00030000u) ports.push_back(x);
        }
        EXPECT_EQ(ports, c.ports);
    }
    // The same sequence in move mode is not started again; move 252 plays nothing.
    Sound_PlayMoveEffect(11, 25, 0);
    EXPECT_EQ(Started(Take(), 1), 0u);
    Sound_PlayMoveEffect(252, 25, 0);
    EXPECT_TRUE(Take().empty());
    // A delayed fade: move 173 fades player 1 over 180 after 20 frames.
    Sound_PlayMoveEffect(173, 25, 1);
    // Drops the start commands, so that the empty queue below shows the fade is still waiting.
    Take();
    for (int i = 0; i < 20; i++) Sound_UpdateMoveFade();
    EXPECT_TRUE(Take().empty());
    Sound_UpdateMoveFade();
    EXPECT_EQ(Take(), (std::vector<Queued>{{0x83010000u, 180}}));
}

TEST_F(SoundMoves, StageEvents) {
    // Four bytes a species, counted from species 1. Event 7 reads the first byte, and a 3 there
    // keeps species 50 silent; event 12 reads the second byte.
    gSpeciesStageBytes[4 * (50 - 1)] = 3;
    gSpeciesStageBytes[4 * (51 - 1)] = 1;
    gSpeciesStageBytes[4 * (25 - 1) + 1] = 2;
    struct Case {
        int32_t kind, value, stage_kind;
        bool variant;
        std::vector<Queued> ports;
    };
    // The stage settings matter to just some events: with stage kind 2, event 0 sends 2, and the
    // variant flag raises that to 8. Event 12 with 300, a value outside the species range, still
    // sends an input of its own.
    const Case cases[] = {
        {7, 50, 0, false, {}},
        {7, 51, 0, false, {{PortWord(2, 1, 0), 16}}},
        {12, 300, 0, false, {{PortWord(2, 1, 0), 25}}},
        {12, 25, 0, false, {{PortWord(2, 1, 0), 22}}},
        {0, 0, 2, false, {{PortWord(2, 0, 0), 2}}},
        {0, 0, 2, true, {{PortWord(2, 0, 0), 8}}},
        {2, 0, 1, true, {{PortWord(2, 0, 0), 9}}},
        {4, 0, 0, false, {{PortWord(2, 2, 0), 11}}},
        {51, 10, 0, false, {{PortWord(2, 1, 0), 57}}},
        {103, 0, 0, false, {{PortWord(2, 0, 0), 65}}},
        {99, 0, 0, false, {{PortWord(2, 0, 0), 41}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        gSceneMusic.stageKind = int16_t(c.stage_kind);
        gSceneMusic.stageEventVariant = c.variant;
        Sound_SendStageEvent(c.kind, c.value);
        EXPECT_EQ(Ports(), c.ports);
    }
    // Three events yield two writes, so not every call reaches the port. The stops below do the
    // same, and they write 1 to port 5 of the channel, not to port 0.
    Sound_SendStageEvent(39, 0);
    Sound_SendStageEvent(50, 0);
    Sound_SendStageEvent(50, 0);
    EXPECT_EQ(Ports(), (std::vector<Queued>{{PortWord(2, 2, 0), 48}, {PortWord(2, 2, 0), 56}}));
    Sound_StopStageEvent(104);
    Sound_StopStageEvent(35);
    Sound_StopStageEvent(36);
    EXPECT_EQ(Ports(), (std::vector<Queued>{{PortWord(2, 0, 5), 1}, {PortWord(2, 1, 5), 1}}));
}

// The species lines: number, delay and volume by kind, as Announcer_QueueLine takes them.
TEST_F(SoundMoves, TheSpeciesLineTable) {
    gSpeciesAnnouncerBytes[4 * (60 - 1)] = 11;
    gSpeciesAnnouncerBytes[4 * (60 - 1) + 1] = 13;
    struct Case {
        int32_t species, kind, line, delay, volume;
    };
    const Case cases[] = {
        {60, 0, 59, 0, 102},   {300, 0, 256, 0, 102}, {60, 1, 59, 13, 90},  {279, 1, 251, 3, 102},
        {60, 2, 59, 11, 77},   {300, 3, 256, 20, 84}, {60, 4, 59, 11, 102}, {300, 4, 255, 27, 102},
        {60, 7, 59, 3, 38},    {60, 8, 59, 7, 64},    {263, 10, 262, 26, 102}, {270, 10, 269, 10, 102},
        {260, 9, 200, 0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.species << " kind " << c.kind);
        // Both runs start from cleared slots; otherwise a line still pending from the previous run
        // would be cut or sent in this one.
        sound_lines_reset_for_tests();
        Announcer_PlaySpeciesLine(c.species, c.kind);
        for (int i = 0; i < 3; i++) Announcer_UpdateLines();
        const std::vector<Queued> got = Ports();
        sound_lines_reset_for_tests();
        // The expected commands are not written out but made by queueing the line directly, so
        // this test holds whatever the timing and port layout of the slots, which SoundLines
        // checks.
        Announcer_QueueLine(c.line, c.delay, c.volume);
        for (int i = 0; i < 3; i++) Announcer_UpdateLines();
        std::vector<Queued> want = Ports();
        std::vector<Queued> line_only;
        for (const Queued& q : got) {
            // Keeps player 4, the announcer. Playing a species line may also write to other
            // players, which queueing the line alone does not do.
            if ((q.word & 0x00FF0000u) == 0x00040000u) line_only.push_back(q);
        }
        EXPECT_EQ(line_only, want);
    }
    // Kind 5 and 6 speak only for 300 after a special variant; species outside 1-251 say nothing.
    Announcer_PlaySpeciesLine(300, 6);
    Announcer_PlaySpeciesLine(252, 0);
    for (int i = 0; i < 3; i++) Announcer_UpdateLines();
    EXPECT_TRUE(Ports().empty());
}

TEST_F(SoundMoves, TheEffectSource) {
    gSoundEffectSourceAngleScale = 3.14159265f;
    const EffectSourceResult r = Sound_SetEffectSource(1, 0x4000, 0);
    EXPECT_EQ(r.pan, 64);
    EXPECT_EQ(r.depth, 0);
    // Four words a record, so 4 + 3 is the last word of record 1.
    EXPECT_EQ(gSoundEffectSources[4 + 3], 32768);
    Sound_SetEffectSource(1, 0x4000, -1);
    EXPECT_EQ(gSoundEffectSources[4 + 1], 63);
    // A record outside the table changes nothing.
    const std::vector<int32_t> before(std::begin(gSoundEffectSources), std::end(gSoundEffectSources));
    Sound_SetEffectSource(4, 0, 100);
    Sound_SetEffectSource(-1, 0, 100);
    // The whole array is compared, so a write that landed in a neighbouring record would show as
    // well.
    EXPECT_EQ(std::vector<int32_t>(std::begin(gSoundEffectSources), std::end(gSoundEffectSources)), before);
    EXPECT_TRUE(Take().empty());
}

// The Game Boy cry feed: started, it installs the cry instrument and hands rendered samples from
// its three buffers in turn; stopped, it hands nothing.
TEST_F(SoundMoves, TheGameBoyCryFeed) {
    EXPECT_EQ(GbCry_FeedSamples(nullptr, 64, 0, 0), nullptr);
    GbCry_Start(GbCry_WorkArea());
    const std::vector<Queued> q = Take();
    EXPECT_EQ(Started(q, 3), 3u);
    // The install command names font 7 and instrument 0 in its word and carries the instrument's
    // address as its value.
    const auto install = std::find_if(q.begin(), q.end(), [](const Queued& c) { return c.word == 0xE2000700u; });
    ASSERT_NE(install, q.end());
    const auto* instrument = reinterpret_cast<const FontInstrument*>(install->value);
    EXPECT_EQ(instrument->normal.sample->Codec(), 4u);
    // 512 bytes are 256 samples of 16 bits, the amount the loop below asks for in one feed.
    EXPECT_EQ(instrument->normal.sample->Size(), 512u);
    // The emulation renders at 32,000 samples a second and is played at half speed.
    EXPECT_FLOAT_EQ(instrument->normal.tuning, 0.5f);
    EXPECT_TRUE(GbCry_IsRunning());
    // Without a note the rendered samples would be zero, and the check for a non-zero sample could
    // not tell a render from an untouched buffer.
    HoldSquareNote();
    std::vector<const int16_t*> buffers;
    for (int i = 0; i < 4; i++) {
        buffers.push_back(static_cast<const int16_t*>(GbCry_FeedSamples(nullptr, 256, 0, 0)));
        ASSERT_NE(buffers.back(), nullptr);
    }
    // These compare addresses, not samples. The fourth feed has written over the first one's
    // buffer, so the contents can be read just for the latest.
    EXPECT_EQ(buffers[3], buffers[0]);
    EXPECT_NE(buffers[1], buffers[0]);
    EXPECT_NE(buffers[2], buffers[1]);
    const auto* base = static_cast<const uint8_t*>(GbCry_WorkArea());
    // The buffers lie in the work area itself, right behind the emulation's state.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(buffers[0]), base + kGbCryStateSize);
    EXPECT_TRUE(std::any_of(buffers[3], buffers[3] + 256, [](int16_t s) { return s != 0; }));
    GbCry_Stop();
    EXPECT_EQ(GbCry_FeedSamples(nullptr, 64, 0, 0), nullptr);
}

}  // namespace

// A Game Boy cry on the booted kernel: the cry sequence on player 3 plays instrument 0 of font 7,
// which the cry start replaced by the Game Boy instrument, so the synthesis takes its samples
// from the feed, which renders a square note held on the registers.
namespace {

// Results cross from the kernel run to the test through a global, because the lambda given to
// BootAndRun captures nothing.
struct GbRun {
    bool silent_before = false;
    int32_t voices = 0;
};
GbRun g_gb;

class SoundGameBoyCryOnTheEngine : public KernelTesting::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        // The dummy driver needs no sound device; the samples are checked through the dump file
        // instead.
        KernelTesting::SetEnv("SDL_AUDIO_DRIVER", "dummy");
        KernelTesting::SetEnv("PORT_AUDIO_DUMP", (dir_ + "/dump.pcm").c_str());
        ai_reset_for_tests(nullptr);
        g_gb = GbRun{};
    }
};

TEST_F(SoundGameBoyCryOnTheEngine, ACryIsHeardOnPlayerThreeThroughTheFeed) {
    PlaceSoundData();
    // The sequence starts the channel and the channel starts the layer, which plays one long note.
    // The idle and wait parts jump back to themselves, so that sequence and channel stay alive
    // while the note sounds.
    SeqAssembler a;
    a.B({0xD7}).U16(0xFFFF).B({0xDD, 255, 0x90}).Addr("channel");
    a.Label("idle").B({0xFE, 0xFB}).Addr("idle");
    a.Label("channel").B({0xC1, 0, 0xDF, 127, 0xDD, 64, 0x88}).Addr("layer");
    a.Label("wait").B({0x0F, 0xFB}).Addr("wait");
    a.Label("layer").B({0xC1, 127, 0xC9, 0, 39}).Var(400).B({0xFF});
    const std::vector<uint8_t> seq = a.Build();
    // Four entries, because the cry start plays sequence 3. They share the same bytes, and the
    // font map below gives font 7 to sequence 3 alone.
    std::vector<SynthCart::SoundEntry> entries(4);
    for (SynthCart::SoundEntry& e : entries) {
        e.size = uint32_t(seq.size());
    }
    PutTable(gSoundSequenceTable, SynthCart::SoundTable(entries));
    PutTable(gSequenceFontMap, SynthCart::SequenceFontMap({{}, {}, {}, {7}}));
    SynthCart::Cart cart;
    SynthCart::SoundArea(cart);
    CryBlock(cart);
    cart.Place(0x1600000, SynthCart::ResamplerTable(), "resampler table");  // where the executor finds it
    // Has to follow SoundArea, which places the block of that name, and come before the cartridge
    // is loaded.
    cart.Replace("sound sequences", seq);
    LoadCart(cart);
    ASSERT_TRUE(KernelTesting::BootAndRun([] {
        GbCry_Start(GbCry_WorkArea());
        // Sends the start command, and the two frames after it give the voice time to begin. A
        // note written earlier would be lost when the feed restarts the emulation.
        Sound_UpdateGameFrame();
        clock_wait_frame();
        clock_wait_frame();
        // The feed has restarted the emulation at the voice's start: now a note on the registers.
        g_gb.silent_before = GbSnd_RegisterValue(0xFF26) == 0;
        HoldSquareNote();
        for (int i = 0; i < 20; i++) {
            Sound_UpdateGameFrame();
            clock_wait_frame();
        }
        // Counted inside the run, while the long note is still held.
        g_gb.voices = AudioDriver_CountActiveVoices();
    }));
    EXPECT_TRUE(g_gb.silent_before);
    EXPECT_GE(g_gb.voices, 1);
    std::ifstream in(dir_ + "/dump.pcm", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    // A threshold and not just non-zero, so that a faint residue does not pass for the note. At
    // envelope level 15 the square renders at 15 x 512 = 7680 before the driver mixes it.
    EXPECT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](int16_t s) { return s > 200 || s < -200; }));
}

}  // namespace
