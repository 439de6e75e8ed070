// Audio scenes and music: what a scene change, a track start and the fades queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine_testing.h"
#include "kernel_testing.h"
#include "host/runtime/ai.h"
#include "host/runtime/clock.h"
#include "sound/commentary.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "sound_testing.h"

using namespace SoundTesting;

namespace {

class SoundScenes : public ::testing::Test {
protected:
    void SetUp() override {
        StartDriver();
        sound_scene_reset_for_tests();
        gEventEffects = EventEffectState{};
        gMusicVolumeFactor = 1.0f;
        for (int t = 0; t < 98; t++) {
            gMusicTrackVolumes[t] = 127;
        }
        tap_ = CommandTap{};
    }
    std::vector<Queued> Take() {
        std::vector<Queued> sent = tap_.Take();
        AudioCmd_DiscardUnsent();
        return sent;
    }
    static size_t Count(const std::vector<Queued>& q, uint32_t word) {
        return size_t(std::count_if(q.begin(), q.end(), [word](const Queued& c) { return c.word == word; }));
    }
    static uint32_t TrackWord(int track) {
        return 0x82000000u | uint32_t(39 + track) << 8;
    }
    CommandTap tap_;
};

TEST_F(SoundScenes, KindOneTwiceAsksTheHeapOnceAndKindElevenEveryTime) {
    Sound_StartScene(1, 0, 0);
    Sound_StartScene(1, 0, 0);
    EXPECT_EQ(Count(Take(), 0xF9000000u), 1u);
    Sound_StartScene(11, 0, 0);
    Sound_StartScene(11, 0, 0);
    EXPECT_EQ(Count(Take(), 0xF9000000u), 2u);
    EXPECT_EQ(gSceneMusic.sceneKind, 2);
    // Kinds above 30 and kinds without settings change nothing.
    Sound_StartScene(31, 0, 0);
    Sound_StartScene(14, 0, 0);
    EXPECT_EQ(Count(Take(), 0xF9000000u), 0u);
    EXPECT_EQ(gSceneMusic.sceneKind, 2);
}

TEST_F(SoundScenes, TheLayeredTrackSwitchesItsMutesWithoutARestart) {
    Music_Start(62);
    std::vector<Queued> first = Take();
    EXPECT_EQ(Count(first, TrackWord(62)), 1u);
    EXPECT_EQ(first.size(), 2u + 13u);  // start, volume, then the 13 mute flags
    EXPECT_EQ(first[2], (Queued{0x08000800u, 1}));
    Music_Start(62);
    std::vector<Queued> again = Take();
    EXPECT_EQ(Count(again, TrackWord(62)), 0u);
    EXPECT_EQ(std::vector<Queued>(first.begin() + 2, first.end()), again);
    Music_Start(102);
    std::vector<Queued> b = Take();
    EXPECT_EQ(Count(b, TrackWord(62)), 0u);
    EXPECT_EQ(b.front(), (Queued{0x08000000u, 1}));
    EXPECT_EQ(b.back(), (Queued{0x08000F00u, 0}));
    // Another track clears the layer: 62 starts again afterwards.
    Music_Start(5);
    Music_Start(62);
    EXPECT_EQ(Count(Take(), TrackWord(62)), 1u);
}

TEST_F(SoundScenes, TrackVolumesTemposAndTheBattleMusic) {
    gMusicTrackVolumes[70] = 0x81;  // from the second table
    gMusicTrackVolumesHigh[1] = 0;
    Music_Start(70);
    EXPECT_EQ(Take(), (std::vector<Queued>{{TrackWord(70), 0}, {0x41000000u, FloatBits(0.0f)}, {0x49000000u, 4}}));
    Music_Start(98);
    Music_Start(300);
    EXPECT_TRUE(Take().empty());

    // A battle on stage type 15: the stage track, then track 83 plays 97 until track 81.
    gMusicStageTracks[128] = 12;
    Sound_StartScene(8, 15, 0);
    Take();
    Music_Start(90);
    std::vector<Queued> battle = Take();
    EXPECT_EQ(Count(battle, TrackWord(12)), 1u);
    Music_Start(83);
    EXPECT_EQ(Count(Take(), TrackWord(97)), 1u);
    Music_Start(81);
    Music_Start(83);
    EXPECT_EQ(Count(Take(), TrackWord(83)), 1u);
}

// Stage arguments reach 255: an index outside the 134 entries, or a negative one, reads entry 0.
TEST_F(SoundScenes, AStageMusicIndexOutsideItsTableReadsEntryZero) {
    gMusicStageTracks[0] = 9;
    gMusicStageTracks[113 + 20] = 30;
    struct Case {
        int32_t type, arg, track;
    } cases[] = {{11, 20, 30}, {11, 255, 9}, {11, 40, 23}, {9, 200, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arg);
        Sound_StartScene(8, c.type, c.arg);
        Take();
        Music_Start(90);
        EXPECT_EQ(Count(Take(), TrackWord(c.track)), 1u);
    }
    EXPECT_EQ(Music_StageTrack(-3), 9);
    EXPECT_EQ(Music_StageTrack(134), 9);
}

TEST_F(SoundScenes, StageRecordsAndOverrides) {
    gSoundStageRecordIndex[14] = 5;
    gSoundStageRecordIndex[3] = 6;
    const uint8_t five[3] = {3, 4, 1}, six[3] = {7, 9, 0};
    std::copy(five, five + 3, &gSoundStageRecords[15]);
    std::copy(six, six + 3, &gSoundStageRecords[18]);
    EXPECT_EQ(Sound_SetStageMusicIndex(40), 5);
    EXPECT_EQ(gSceneMusic.musicOverride, 3);
    EXPECT_EQ(gSceneMusic.ambienceOverride, 4);
    EXPECT_EQ(Sound_SetStageMusicIndex(3), 6);
    // The battle scene takes the overrides, and the stage record (type 5) gives the commentary.
    gSoundStageRecords[5 * 3 + 2] = 1;
    Sound_StartScene(8, 5, 0);
    EXPECT_EQ(gSceneMusic.stageKind, 9);
    EXPECT_EQ(gCommentary.sceneCommentary, 1);
    std::vector<Queued> q = Take();
    EXPECT_EQ(q.back(), (Queued{0xF9000000u, 7}));
    EXPECT_EQ(Sound_StageRecordIndex(10, 10), 31);
    EXPECT_EQ(Sound_StageRecordIndex(13, 8), -1);
    EXPECT_EQ(Sound_StageRecordIndex(13, 7), 28);
}

TEST_F(SoundScenes, FadeOutAllFadesTheFivePlayersOverThreeTimesTheTime) {
    Sound_FadeOutAll(10);
    std::vector<Queued> q = Take();
    for (uint32_t p = 0; p < 5; p++) {
        EXPECT_NE(std::find(q.begin(), q.end(), Queued{0x83000000u | p << 16, 30}), q.end()) << p;
    }
    Sound_StopMusic(4);
    EXPECT_EQ(Take(), (std::vector<Queued>{{0x83000000u, 12}}));
    Sound_SetOutputMode(4);
    Sound_SetOutputMode(5);
    EXPECT_EQ(Take(), (std::vector<Queued>{{0xF0000000u, 4}}));
    EXPECT_EQ(gSceneMusic.stageEventVariant, 1);
}

// The fixed players of a scene: kind 8 (battle) after its settings were asked for.
TEST_F(SoundScenes, TheBattleScenesFixedPlayers) {
    Sound_StartScene(8, 0, 0);
    Take();
    Sound_ApplySceneVolumes();
    std::vector<uint32_t> starts;
    for (const Queued& c : Take()) {
        if ((c.word >> 24) == 0x82) {
            starts.push_back(c.word);
        }
    }
    EXPECT_EQ(starts, (std::vector<uint32_t>{0x82010000u, 0x82040200u, 0x82020100u, 0x82010A00u, 0x82010000u,
                                             0x82032300u}));
    EXPECT_EQ(gMoveSounds.loadedCrySequence, 35);
    EXPECT_EQ(gEventEffects.player1_mode, 1);
    // A second application starts only player 1's event sequence.
    Sound_ApplySceneVolumes();
    EXPECT_EQ(Count(Take(), 0x82032300u), 0u);
}

}  // namespace

// The battle scene on the booted kernel: the scene switch waits for its settings and then starts
// the fixed players, which the audio thread runs: player 1 on the event sequence, 2 on sequence 1,
// 3 on the first cry sequence and 4 on sequence 2. Every sequence of the table is one that waits
// for ever.
namespace {

struct SceneRun {
    int32_t switched = -1;
    uint8_t enabled[5] = {};
    uint8_t sequence[5] = {};
};
SceneRun g_run;

class SoundSceneOnTheEngine : public KernelTesting::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        KernelTesting::SetEnv("SDL_AUDIO_DRIVER", "dummy");
        ai_reset_for_tests(nullptr);
        g_run = SceneRun{};
    }
};

TEST_F(SoundSceneOnTheEngine, ABattleSceneEndsWithItsFixedPlayersRunning) {
    PlaceSoundData();
    SeqAssembler a;
    a.Label("idle").B({0xFE, 0xFB}).Addr("idle");
    const std::vector<uint8_t> idle = a.Build();
    std::vector<SynthCart::SoundEntry> entries(40);
    for (size_t i = 0; i < entries.size(); i++) {
        entries[i].size = uint32_t(idle.size());  // every sequence on the same bytes
        // The scene's own sequences kept, the others in the two temporary slots.
        entries[i].policy = i <= 2 ? 1 : 2;
    }
    PutTable(gSoundSequenceTable, SynthCart::SoundTable(entries));
    PutTable(gSequenceFontMap, SynthCart::SequenceFontMap(std::vector<std::vector<uint8_t>>(40)));
    SynthCart::Cart cart;
    SynthCart::SoundArea(cart);
    cart.Replace("sound sequences", idle);
    LoadCart(cart);
    ASSERT_TRUE(KernelTesting::BootAndRun([] {
        g_run.switched = Sound_SetScene(8, 0, 0);
        for (int i = 0; i < 30; i++) {
            Sound_UpdateGameFrame();
            clock_wait_frame();
        }
        for (int p = 0; p < 5; p++) {
            g_run.enabled[p] = Sound_Player(p)->enabled;
            g_run.sequence[p] = Sound_Player(p)->seq_id;
        }
    }));
    EXPECT_EQ(g_run.switched, 1);
    EXPECT_EQ(g_run.enabled[0], 0);
    for (const auto& [player, sequence] : {std::pair{1, 0}, {2, 1}, {3, 35}, {4, 2}}) {
        EXPECT_EQ(g_run.enabled[player], 1) << player;
        EXPECT_EQ(g_run.sequence[player], sequence) << player;
    }
}

}  // namespace
