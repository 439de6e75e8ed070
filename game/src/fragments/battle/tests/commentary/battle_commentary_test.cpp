// A commentated battle: the battle tests' synthetic overlay (battle_game_overlay.h: two single
// members, a move of fixed damage) runs on the booted kernel with the real sound driver and the
// commentary on. The lines the commentary hands to the announcer reach player 4's commentary
// channel as 0x060401nn command words: the battle's intro first, then the comments of the turns
// carried out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "battle_game_overlay.h"
#include "battle_kernel_harness.h"
#include "engine_testing.h"
#include "fake_gfx_thread.h"
#include "fragments/battle/battle_records.h"
#include "fragments/battle/command_input.h"
#include "fragments/battle/move_state.h"
#include "fragments/battle/turn_records.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "port/runtime/ai.h"
#include "port/runtime/clock.h"
#include "resident_data.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"
#include "sound_testing.h"

using namespace KernelTesting;

namespace {

using BattleGameOverlay::kEffect;
using BattleGameOverlay::kMove;
constexpr uint16_t kIntro = 0x3101;

BattleSetupFields* SharedSetup() {
    static auto* setup = new BattleSetupFields;
    return setup;
}

void FillSetup() {
    BattleSetupFields* setup = SharedSetup();
    std::memset(setup, 0, sizeof(BattleSetupFields));
    static BattleReplayRecord replay;
    replay = BattleReplayRecord{};
    setup->replayRecord = &replay;
    BattleGameOverlay::FillTeams(setup);
}

// The comment block: a one-line set at every fourth offset, set +n saying line 0x2000 + n / 4.
void PlaceCommentary() {
    std::memset(AnnouncerCommentTable, 0, sizeof AnnouncerCommentTable);
    for (int32_t set = 0; set + 4 <= 1404; set += 4) {
        const uint16_t line = uint16_t(0x2000 + set / 4);
        AnnouncerCommentTable[set + 1] = 1;
        AnnouncerCommentTable[set + 2] = uint8_t(line >> 8);
        AnnouncerCommentTable[set + 3] = uint8_t(line);
    }
    std::memset(AnnouncerBattleIntroLines, 0, sizeof AnnouncerBattleIntroLines);
    AnnouncerBattleIntroLines[0] = kIntro;
    gSoundStageRecords[2] = 1;  // stage record 0: settings 0, stage kind 0, commentary on
}

// What reached player 4's commentary channel, in order: a line is its number's low byte (port 0),
// high bits (port 1) and bank (port 4: 1 for 0x2000 + n, 2 for 0x3000 + n).
std::vector<uint32_t> g_lines;
uint8_t g_tap_read;
uint32_t g_line_low, g_line_high;
int32_t g_turns = -1;

void TapPlayerFour() {
    const SoundEngineState& s = gSoundEngine;
    for (; g_tap_read != s.write_index; g_tap_read++) {
        const AudioCmd& c = s.commands[g_tap_read];
        const uint32_t v = uint32_t(c.value);
        switch (c.word) {
            case 0x06040100u: g_line_low = v; break;
            case 0x06040101u: g_line_high = v; break;
            case 0x06040104u: g_lines.push_back((v == 2 ? 0x3000u : 0x2000u) | (g_line_high * 64 + g_line_low)); break;
            default: break;
        }
    }
    g_turns = std::max(g_turns, gCommentary.turnCount);
}

class BattleCommentary : public KernelTest {
  protected:
    void SetUp() override {
        KernelTest::SetUp();
        SetEnv("SDL_AUDIO_DRIVER", "dummy");
        ai_reset_for_tests(nullptr);
        // Every sequence waits for ever (the scene's own three kept, the others in the two
        // temporary slots).
        SoundTesting::PlaceSoundData();
        SoundTesting::SeqAssembler a;
        a.Label("idle").B({0xFE, 0xFB}).Addr("idle");
        const std::vector<uint8_t> idle = a.Build();
        std::vector<SynthCart::SoundEntry> entries(40);
        for (size_t i = 0; i < entries.size(); i++) {
            entries[i].size = uint32_t(idle.size());
            entries[i].policy = i <= 2 ? 1 : 2;
        }
        SoundTesting::PutTable(gSoundSequenceTable, SynthCart::SoundTable(entries));
        SoundTesting::PutTable(gSequenceFontMap, SynthCart::SequenceFontMap(std::vector<std::vector<uint8_t>>(40)));
        SynthCart::Cart cart;
        SynthCart::SoundArea(cart);
        cart.Replace("sound sequences", idle);
        cart.Place(kBattleOverlayRom, BattleGameOverlay::Image(), "battle overlay");
        SoundTesting::LoadCart(cart);
        InstallGameTables();
        PlaceCommentary();
        gMoveRecords[(kMove - 1) * 6 + 0] = kEffect;
        PlugPads(0x3);
        TheFakes().pads.clear();
        QueuePresses({kPadA, kPadCUp}, 4000);
        g_lines.clear();
    }
    FakeGfxThread gfx_;
};

uint32_t g_result = 0xFF;

TEST_F(BattleCommentary, TheBattlesLinesReachPlayerFourInOrder) {
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        Announcer_SetCommentaryEnabled(1);
        Sound_SetScene(8, 0, 0);
        g_tap_read = gSoundEngine.write_index;
        TheFakes().battle_play_slot = [](int32_t) { TapPlayerFour(); };
        FillSetup();
        g_result = Frag_RunImage(kLinkRange_fragment79, 5, reinterpret_cast<uint64_t>(SharedSetup()));
        for (int i = 0; i < 400; i++) {
            Sound_UpdateGameFrame();
            TapPlayerFour();
            clock_wait_frame();
        }
        TheFakes().battle_play_slot = nullptr;
    }, std::chrono::seconds(90)));
    EXPECT_EQ(g_result, 0u);
    EXPECT_EQ(SharedSetup()->teams[1].members[0].hp, 0);
    EXPECT_GE(g_turns, 3);
    // The intro opens; every later line is a comment of a turn carried out (set +16, or +32 once a
    // member has no HP). The synthetic overlay's records carry no messages, and without the 3D
    // scene there is no command phase to comment on.
    ASSERT_FALSE(g_lines.empty());
    EXPECT_EQ(g_lines.front(), kIntro);
    for (size_t i = 1; i < g_lines.size(); i++) {
        EXPECT_TRUE(g_lines[i] == 0x2000u + 16 / 4 || g_lines[i] == 0x2000u + 32 / 4) << std::hex << g_lines[i];
    }
}

}  // namespace
