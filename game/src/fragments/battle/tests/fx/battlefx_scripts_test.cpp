// The move-effect script interpreter on scripts placed in the overlay's image, and the spawners it
// leaves: select, case and break, the test opcode, calls, the slot switch, the 64 spawners and
// their countdowns, and scripts that end badly.
#include <algorithm>

#include "battlefx_effects_testing.h"
#include "data/creature.h"

namespace {

using FxTesting::EffectsTest;

// Builds small effect scripts opcode by opcode, places them with their spawner definitions, and
// checks what a run leaves in shared state: the spawner pool, the selector, the slot switch and
// the error output. Each test places its definitions first, because the scripts refer to them by
// address, and calls Load before running. Running a script queues spawners without firing them;
// particles appear when the spawners are stepped, so the tests about firing step them by hand.
class FxScriptTest : public EffectsTest {
  protected:
    // The countdowns of the live spawners, in slot order: the tests' definitions carry an id as
    // their first countdown.
    std::vector<int> Countdowns() {
        // The ids can be read only until the spawners are stepped, since stepping counts them
        // down.
        std::vector<int> out;
        for (int i = 0; i < kFxSpawnerCount; i++) {
            if (gFxSpawners[i].inUse) out.push_back(gFxSpawners[i].countdown);
        }
        return out;
    }
    // Captures stderr around the run so a test can compare the interpreter's complaints; an empty
    // string means it had none.
    std::string Run(int32_t id, int32_t context = 0) {
        testing::internal::CaptureStderr();
        BattleFx_RunEffectScript(id, context);
        return testing::internal::GetCapturedStderr();
    }
};

// Cases carry no number: the selector is the position of the case. Selector 1 skips a, queues b,
// leaves at opcode 11 and goes on after opcode 3 with d, giving {12, 14}. Selectors 3 and -1 match
// none of the three cases and leave only d's 14.
TEST_F(FxScriptTest, SelectRunsTheMatchingCaseAndNoMatchContinuesAtTheBlockEnd) {
    const uint32_t a = PlaceDef(11, 0, 1, 1), b = PlaceDef(12, 0, 1, 1), c = PlaceDef(13, 0, 1, 1);
    const uint32_t d = PlaceDef(14, 0, 1, 1);
    SetScript(1, Script{}.Op(9).Op(10).Def(4, a).Op(11).Op(10).Def(4, b).Op(11).Op(10).Def(4, c).Op(11).Op(3)
                     .Def(4, d).Op(0));
    Load();
    const std::pair<int, std::vector<int>> cases[] = {{0, {11, 14}}, {1, {12, 14}}, {2, {13, 14}}, {3, {14}}, {-1, {14}}};
    for (const auto& [selector, expected] : cases) {
        // Without this the ids queued in the previous pass would show up in the list again.
        BattleFx_ClearSpawners();
        gFxScript.selector = selector;
        EXPECT_EQ(Run(1), "");
        EXPECT_EQ(Countdowns(), expected) << selector;
        EXPECT_EQ(gFxScript.position, nullptr);
    }
}

TEST_F(FxScriptTest, TheTestOpcodeSetsTheSelectorByContextAndOtherContextsKeepIt) {
    SetScript(2, Script{}.Op(16).Op(0));
    Load();
    struct Case {
        int32_t context;
        int16_t species;
        uint8_t result;
        uint16_t status;
        uint16_t dv;
        int32_t selector;
    };
    // Contexts 168 and 217 look at different result bits: 0x40 gives 0 for the first and 1 for the
    // second. Context 173 with result 1 gives 0 or 1 by the status, and with result 2 gives 2. The
    // last row holds values that give 1 under contexts 10, 168 and 274, yet context 5 leaves the
    // selector alone.
    const Case cases[] = {
        {10, 35, 0, 0, 0, 1},     {10, 1, 0, 0, 0, 0},        {232, 250, 0, 0, 0, 1},   {163, 134, 0, 0, 0, 1},
        {168, 0, 0x20, 0, 0, 1},  {168, 0, 0x40, 0, 0, 0},    {217, 0, 0x40, 0, 0, 1},  {173, 0, 1, 0, 0, 0},
        {173, 0, 1, 3, 0, 1},     {173, 0, 2, 1, 0, 2},       {274, 0, 0, 0, 0x2AAA, 1}, {299, 0, 0, 0, 0x1234, 0},
        {5, 35, 0x20, 1, 0x2AAA, 7},
    };
    for (const Case& c : cases) {
        F(0).model.model = c.species;
        R().flags = c.result;
        R().card[0].status = c.status;
        R().card[0].dvs = c.dv;
        // 7 is not a result of any listed context, so finding it afterwards shows the opcode wrote
        // nothing.
        gFxScript.selector = 7;
        Run(2, c.context);
        EXPECT_EQ(gFxScript.selector, c.selector) << c.context << " " << c.species;
    }
    // A select after a test of an unlisted context takes the previous script's selector.
    const uint32_t a = PlaceDef(21, 0, 1, 1), b = PlaceDef(22, 0, 1, 1);
    SetScript(3, Script{}.Op(16).Op(9).Op(10).Def(4, a).Op(11).Op(10).Def(4, b).Op(11).Op(3).Op(0));
    Load();
    gFxScript.selector = 1;
    Run(3, 5);
    EXPECT_EQ(Countdowns(), std::vector<int>{22});
}

// Opcode 17 comes after the definition in scripts 5 and 6, so the spawner is already queued when
// the switch is set. One anchor instead of two therefore shows that the switch counts at firing
// time.
TEST_F(FxScriptTest, TheSlotSwitchIsReadWhenTheSpawnerFires) {
    Attach(F(0), 3, Vec3f{1, 2, 3});
    Attach(F(0), 4, Vec3f{4, 5, 6});
    F(0).anchorA = 3;
    F(0).anchorB = 4;
    const uint32_t anchors = PlaceDef(0, 0, 1, 1, 0, 0x1);
    // With the switch set, bit 25 of the first flag word sends the firing to anchorB instead of
    // anchorA.
    const uint32_t toB = PlaceDef(0, 0, 1, 1, 1u << 25, 0x1);
    SetScript(4, Script{}.Def(4, anchors).Op(0));
    SetScript(5, Script{}.Def(4, anchors).Op(17).Op(0));
    SetScript(6, Script{}.Def(4, toB).Op(17).Op(0));
    Load();
    const std::pair<int, std::vector<int>> cases[] = {{4, {3, 4}}, {5, {3}}, {6, {4}}};
    for (const auto& [script, anchors_seen] : cases) {
        // Clearing the particles is enough: with delay 0 and limit 1 each spawner fires and is
        // freed in the single step below.
        BattleObj_ClearAll(true);
        Run(script);
        BattleFx_StepSpawners();
        std::vector<int> seen;
        for (EffectParticle* p : Live()) seen.push_back(p->anchor);
        EXPECT_EQ(seen, anchors_seen) << script;
        for (EffectParticle* p : Live()) EXPECT_EQ((p->flags & 0x2) != 0, p->anchor == 4);
    }
}

TEST_F(FxScriptTest, SixtyFourSpawnersAtMostAndTheScriptStillRunsToItsEnd) {
    const uint32_t def = PlaceDef(5, 0, 1, 1);
    Script script;
    for (int i = 0; i < 31; i++) script.Def(4, def);
    script.Op(17).Op(0);
    SetScript(7, script);
    Load();
    // The live count goes 31, 62, 64: in the third run only two of the 31 definitions find a slot.
    // The switch is cleared before each run so that a 1 afterwards proves the script got as far as
    // opcode 17.
    for (int run = 0; run < 3; run++) {
        gFxScript.slotSwitch = 0;
        EXPECT_EQ(Run(7), "");
        EXPECT_EQ(BattleFx_CountLiveSpawners(), std::min(31 * (run + 1), 64));
        EXPECT_EQ(gFxScript.slotSwitch, 1);
    }
    EXPECT_EQ(BattleFx_AllocSpawner(), nullptr);
    EXPECT_EQ(BattleFx_FindFreeSpawner(), nullptr);
    BattleFx_FreeSpawner(&gFxSpawners[9]);
    EXPECT_EQ(BattleFx_FindFreeSpawner(), &gFxSpawners[9]);
    EXPECT_EQ(BattleFx_CountLiveSpawners(), 63);  // found, not claimed
}

TEST_F(FxScriptTest, CountdownsIntervalsAndLimits) {
    struct Case {
        uint8_t delay, interval;
        int8_t limit;
        std::vector<int> steps;  // the steps it fires on, of eight
        bool live;               // still live after them
    };
    // The first firing comes on step max(delay, 1), and a positive limit frees the spawner after
    // that many firings: {2, 2, 3} fires on 2, 4 and 6. Limits 0 and -1 never free it, and with -1
    // the interval is not waited for: {2, 3, -1} fires on every step from 2 on.
    const Case cases[] = {
        {0, 0, 1, {1}, false},           {1, 0, 1, {1}, false},        {3, 0, 1, {3}, false},
        {2, 2, 3, {2, 4, 6}, false},     {1, 1, 3, {1, 2, 3}, false},  {1, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}, true},
        {2, 3, -1, {2, 3, 4, 5, 6, 7, 8}, true},
    };
    std::vector<uint32_t> defs;
    for (const Case& c : cases) defs.push_back(PlaceDef(c.delay, c.interval, c.limit, 1, 0, 0x1));
    for (size_t k = 0; k < std::size(cases); k++) SetScript(int32_t(10 + k), Script{}.Def(4, defs[k]).Op(17).Op(0));
    Load();
    for (size_t k = 0; k < std::size(cases); k++) {
        const Case& c = cases[k];
        // The spawner with limit 0 outlives its eight steps and would otherwise fire into the next
        // case.
        BattleFx_ClearSpawners();
        BattleObj_ClearAll(true);
        Run(int32_t(10 + k));
        std::vector<int> fired;
        for (int step = 1; step <= 8; step++) {
            // Only spawners are stepped here, not particles, so a rise in the used count marks a
            // firing.
            const int32_t before = BattleObj_CountUsed();
            BattleFx_StepSpawners();
            if (BattleObj_CountUsed() > before) fired.push_back(step);
        }
        EXPECT_EQ(fired, c.steps) << k;
        EXPECT_EQ(BattleFx_CountLiveSpawners(), c.live ? 1 : 0) << k;
    }
}

TEST_F(FxScriptTest, CallsReachOnlyRoutinesAndBadScriptsStopWithOneLine) {
    const uint32_t def = PlaceDef(9, 0, 1, 1);
    // Calls: a routine of the table (BattleFx_SetVariant), a data address, an unknown address.
    SetScript(20, Script{}.Call(0x841094D4, 77, 0).Call(0x84188E20, 1, 2).Call(0x84101234, 1, 2).Def(4, def).Op(0));
    SetScript(21, Script{}.Op(2).Op(18).Def(4, def).Op(0));
    Script endless;
    // No opcode 0 follows, so only the end of the block can stop this script.
    for (int i = 0; i < 64; i++) endless.Op(2);
    SetScript(22, endless);
    SetScript(23, Script{}.Op(9).Op(10).Op(10));  // a select with no closing 3 before the block's end
    SetScript(24, Script{}.Def(4, 0).Def(5, 0).Op(0));
    Load();

    std::string err = Run(20);
    EXPECT_EQ(gFxVariant, 77);
    EXPECT_EQ(Countdowns(), std::vector<int>{9});  // the script went on after the calls
    // One line for each of the two refused addresses; the call to the table's routine adds none.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("0x84188E20"), std::string::npos) << err;

    // Empties the pool so that the count of 0 below shows the definition after opcode 18 was never
    // reached.
    BattleFx_ClearSpawners();
    err = Run(21);
    EXPECT_EQ(err, "[fx] script 21: opcode 18 has no row\n");
    EXPECT_EQ(BattleFx_CountLiveSpawners(), 0);
    EXPECT_EQ(gFxScript.position, nullptr);

    gFxScript.selector = 5;  // no such case
    for (int32_t id : {22, 23}) {
        err = Run(id);
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << id << err;
        EXPECT_NE(err.find("past its block"), std::string::npos) << err;
        EXPECT_EQ(gFxScript.position, nullptr);
    }

    // Null definitions: the kind-0 spawner is made and counts its firing; the fire-once one too.
    err = Run(24);
    EXPECT_EQ(BattleFx_CountLiveSpawners(), 2);
    BattleFx_StepSpawners();
    EXPECT_EQ(BattleFx_CountLiveSpawners(), 0);
    EXPECT_EQ(BattleObj_CountUsed(), 0);
}

}  // namespace
