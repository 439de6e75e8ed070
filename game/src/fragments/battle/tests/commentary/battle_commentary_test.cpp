// Commentated battles: the battle tests' synthetic overlays (battle_game_overlay.h: a move of
// fixed damage; battle_rules_overlay.h: the rules' own commands) run on the booted kernel with the
// real sound driver and the commentary on. The lines the commentary hands to the announcer reach
// player 4's commentary channel as 0x060401nn command words: the battle's intro first, then the
// comments of the turns carried out and of the faint.
//
// The program is game_battle_commentary_tests (labels battle and sound), with a map of its own for
// the overlays' four handlers (map/).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>
#include <memory>

#include "battle_game_overlay.h"
#include "battle_kernel_harness.h"
#include "battle_rules_overlay.h"
#include "engine_testing.h"
#include "fake_gfx_thread.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/staging/battle_fx_reactions.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/staging/battle_fx_staging.h"
#include "battle_records/battle_records.h"
#include "models/model_loader.h"
#include "fragments/battle/presentation/command_input.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "host/runtime/ai.h"
#include "host/runtime/clock.h"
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
    gMoveRecords[(kMove - 1) * 6 + 0] = kEffect;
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


// The presentation's own handlers in the action rows: the scene is built, side 0's move plays
// through the attack handlers and side 1's hit through the reaction handlers, each row of move
// kMove landing at frame 10 and ending at 30; the hurt pose's row 17 plays the reaction too. Row 32
// (a faint) marks the record's start flag. A row left idle never starts the HP change its record
// holds, and the battle thread waits for it for good.
FxActionRow g_sceneRows[kFxActionCount];

void BindSceneRows() {
    for (FxActionRow& row : g_sceneRows) {
        for (FighterSlot& slot : row) slot = BattleFx_IdleSlot;
    }
    const FighterSlot stand[] = {BattleFx_StepIdleUnlessStatus};
    const FighterSlot move[] = {BattleFx_PrepareMove, BattleFx_StartMove, BattleFx_StepMove};
    const FighterSlot hit[] = {BattleFx_PrepareReaction, BattleFx_StartReaction, BattleFx_StepReaction};
    const FighterSlot faint[] = {BattleFx_MarkTurnFlag1};
    const FighterSlot closing[] = {BattleFx_StartClosingEvent};
    std::copy(std::begin(stand), std::end(stand), g_sceneRows[0]);
    std::copy(std::begin(move), std::end(move), g_sceneRows[2]);
    std::copy(std::begin(hit), std::end(hit), g_sceneRows[4]);
    std::copy(std::begin(hit), std::end(hit), g_sceneRows[17]);
    std::copy(std::begin(faint), std::end(faint), g_sceneRows[32]);
    std::copy(std::begin(closing), std::end(closing), g_sceneRows[31]);
    gBattleFxActions = FxActionTable{g_sceneRows, kFxActionCount};
}

bool g_rowsPlaced = false;
int g_scene = -1;

void PlaceMoveRows() {
    if (g_rowsPlaced || gBattleScene.built == 0) return;
    g_scene = 1;
    for (BattleFxFighter& f : gBattleScene.fighters) {
        if (f.speciesRecord == nullptr) return;
        uint8_t* row = f.speciesRecord + (kMove - 1) * kSpeciesRecordRowSize;
        row[7] = 10;   // the hit's contact
        row[10] = 30;  // the end
        row[11] = 10;  // the attack's contact
    }
    g_rowsPlaced = true;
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
    PlaceMoveRows();
}

class BattleCommentary : public KernelTest {
  protected:
    void SetUp() override {
        // A turn carried out is commented on a draw of the sound driver's random value, which
        // reads the console clock: each test starts from the clock a fresh process has, not from
        // where the last test's threads left it (after the rules' faint, a turn's comment came
        // before the move's name, in about half the runs and in every one under load).
        ASSERT_TRUE(SettleLastBoot());
        KernelTest::SetUp();
        SetEnv("SDL_AUDIO_DRIVER", "dummy");
        g_lines.clear();
        g_turns = -1;
    }
    // The cartridge: the sound area with sequences that wait for ever (the scene's own three kept,
    // the others in the two temporary slots) and the overlay given; the comment block, the pads.
    void Load(const std::vector<uint8_t>& overlay) {
        ai_reset_for_tests(nullptr);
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
        cart.Place(kBattleOverlayRom, overlay, "battle overlay");
        SoundTesting::LoadCart(cart);
        InstallGameTables();
        PlaceCommentary();
        PlugPads(0x3);
        TheFakes().pads.clear();
        QueuePresses({kPadA, kPadCUp}, 4000);
    }
    std::unique_ptr<FakeGfxThread> gfx_ = std::make_unique<FakeGfxThread>();
};

uint32_t g_result = 0xFF;

// The battle with the commentary on, from the battle scene's start to 400 frames after its end.
void RunCommentatedBattle() {
    Input_Init();
    Announcer_SetCommentaryEnabled(1);
    Sound_SetScene(8, 0, 0);
    g_tap_read = gSoundEngine.write_index;
    TheFakes().battle_play_slot = [](int32_t) { TapPlayerFour(); };
    g_result = Frag_RunImage(kLinkRange_fragment79, 5, reinterpret_cast<uint64_t>(SharedSetup()));
    for (int i = 0; i < 400; i++) {
        Sound_UpdateGameFrame();
        TapPlayerFour();
        clock_wait_frame();
    }
    TheFakes().battle_play_slot = nullptr;
}

TEST_F(BattleCommentary, TheBattlesLinesReachPlayerFourInOrder) {
    Load(BattleGameOverlay::Image());
    ASSERT_TRUE(BootAndRun([] {
        FillSetup();
        RunCommentatedBattle();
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

// The rules' own commands: side 0's hit of 40 power knocks side 1's member of 20 HP out. Side 0's
// member is announced by its species line when it is sent out after the first turn was carried
// out (the turn carried out empties the queue, the intro with it), with the last member's set
// +912; the faint's comment (set +792: a member that started its turn below its maximum) closes.
TEST_F(BattleCommentary, TheRulesFaintIsCommentedAfterTheIntro) {
    using namespace RulesOverlay;
    Load(RulesOverlay::Image({{1, HitScript({}, {})}}));
    TheFakes().message_override = [](int32_t file, int32_t) -> const char* { return file == 16 ? "x" : nullptr; };
    ASSERT_TRUE(BootAndRun([] {
        gTypeChart[0] = 0xFF;
        RulesOverlay::SetMove(kMove, 1, 40);
        BattleSetupFields* setup = SharedSetup();
        std::memset(setup, 0, sizeof(BattleSetupFields));
        static BattleReplayRecord replay;
        replay = BattleReplayRecord{};
        replay.seed = 1234;
        replay.turnCount = 100;  // every turn replayed: both use move slot 0
        setup->replayRecord = &replay;
        setup->replayMode = 2;
        BattleGameOverlay::FillTeams(setup);
        for (BattleTeamFields& team : setup->teams) {
            CreatureRecord& m = team.members[0];
            m.attack = m.defence = m.special_attack = m.special_defence = 50;
        }
        setup->teams[1].members[0].hp = 20;
        RunCommentatedBattle();
    }, std::chrono::seconds(90)));
    TheFakes().message_override = nullptr;
    EXPECT_EQ(g_result, 0u);
    EXPECT_EQ(SharedSetup()->teams[1].members[0].hp, 0);
    const auto species_line = std::find(g_lines.begin(), g_lines.end(), 0x313Fu + 30);
    ASSERT_NE(species_line, g_lines.end());
    ASSERT_NE(species_line + 1, g_lines.end());
    EXPECT_EQ(*(species_line + 1), 0x2000u + 912 / 4);
    EXPECT_EQ(g_lines.back(), 0x2000u + 792 / 4);
}


// With the scene, over the rules' own commands: the presentation's handlers play side 0's move
// (evaluated as its attack starts, named at its sound on first use) and side 1's hit (commented as
// its reaction starts: a hit of under 31 % that leaves no HP, set +628). The frames are paced, so
// that the model loader's thread answers the move's parts request, and player 4 is read at every
// frame. The lines: the intro, the command phase's set +60, move 33's name (0x3000 + 32), the hit's.
TEST_F(BattleCommentary, WithTheSceneTheMoveAndTheHitAreCommentedInTheirOrder) {
    using namespace RulesOverlay;
    Load(RulesOverlay::Image({{1, HitScript({}, {})}}));
    g_rowsPlaced = false;
    g_scene = 0;
    gfx_.reset();
    gfx_ = std::make_unique<FakeGfxThread>(FakeGfxThread::kPaced);
    gfx_->SetFrameHook(TapPlayerFour);
    TheFakes().message_override = [](int32_t file, int32_t) -> const char* { return file == 16 ? "x" : nullptr; };
    ASSERT_TRUE(BootAndRun([] {
        gTypeChart[0] = 0xFF;
        RulesOverlay::SetMove(kMove, 1, 40);
        BattleSetupFields* setup = SharedSetup();
        std::memset(setup, 0, sizeof(BattleSetupFields));
        static BattleReplayRecord replay;
        replay = BattleReplayRecord{};
        replay.seed = 1234;
        replay.turnCount = 100;
        setup->replayRecord = &replay;
        setup->replayMode = 2;
        BattleGameOverlay::FillTeams(setup);
        for (BattleTeamFields& team : setup->teams) {
            CreatureRecord& m = team.members[0];
            m.attack = m.defence = m.special_attack = m.special_defence = 50;
        }
        setup->teams[1].members[0].hp = 20;
        ModelLoader_StartThread();
        BindSceneRows();
        RunCommentatedBattle();
        gBattleFxActions = FxActionTable{};
    }, std::chrono::seconds(10)));
    TheFakes().message_override = nullptr;
    EXPECT_EQ(g_result, 0u);
    EXPECT_EQ(SharedSetup()->teams[1].members[0].hp, 0);
    EXPECT_EQ(g_scene, 1);
    EXPECT_TRUE(g_rowsPlaced);
    ASSERT_GE(g_lines.size(), 4u);
    const std::vector<uint32_t> first(g_lines.begin(), g_lines.begin() + 4);
    const std::vector<uint32_t> expected{kIntro, 0x2000u + 60 / 4, 0x3000u + kMove - 1, 0x2000u + 628 / 4};
    EXPECT_EQ(first, expected);
}

}  // namespace
