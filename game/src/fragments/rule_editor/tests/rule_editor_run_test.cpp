// The rule editor's entry on the booted kernel, driven by pad scripts over the custom sets of bank
// 3: refusals by count, deleting the last set, the eighth new set, names from the keyboard, the
// species grid's warning, presses while windows animate, and the result by the byte comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "data/creature_list.h"
#include "fragments/rule_editor/rule_editor.h"
#include "fragments/rule_editor/rule_editor_list.h"
#include "fragments/rules_common/rules_common.h"
#include "fragments/rules_common/tests/rule_screen_testing.h"
#include "libultra/os_cont.h"

using RuleScreenTesting::CallerScreen;
using RuleScreenTesting::Contains;
using RuleScreenTesting::EffectsDuring;
using RuleScreenTesting::RunEditor;

namespace {

RulesRecord Set(const char* name, int32_t species = 251) {
    RulesRecord r{};
    RuleEditor_SetDefaults(&r);
    std::strncpy(reinterpret_cast<char*>(r.name), name, kRuleNameSize - 1);
    if (species < 251) {
        std::memset(r.species_set, 0, sizeof r.species_set);
        for (int32_t s = 1; s <= species; s++) {
            RulesBits_Toggle(r.species_set, s);
        }
    }
    return r;
}

// What one run gives: its result, the effects heard, the sets of block 24 afterwards, and the
// editor's state, help line and panel mode when each effect played.
struct EditorRun {
    uint32_t result = 0;
    std::vector<SoundEvent> effects;
    std::vector<RulesRecord> sets;
    struct Seen {
        SoundEvent effect;
        uint8_t state;
        int16_t help;
    };
    std::vector<Seen> seen;
    bool unchanged = false;
    bool flash_untouched = false;  // no page written or sector erased while the editor ran
    int16_t HelpAt(SoundEvent effect) const {
        for (const Seen& s : seen) {
            if (s.effect == effect) {
                return s.help;
            }
        }
        return -1;
    }
    int32_t StateAt(SoundEvent effect, int32_t nth = 0) const {
        for (const Seen& s : seen) {
            if (s.effect == effect && nth-- == 0) {
                return s.state;
            }
        }
        return -1;
    }
};

class RuleEditorRun : public RuleScreenTesting::RuleScreenTest {
  protected:
    // The script's frames count from `start` (replay frames; the top menu's windows take the first
    // 40 to open).
    EditorRun Play(const std::vector<RulesRecord>& stored, const std::vector<Testing::PadRow>& script,
                   uint64_t start = 40) {
        static EditorRun run;
        static std::vector<RulesRecord> sets;
        static std::vector<Testing::PadRow> rows;
        static Testing::FakeFlash* fake_flash;
        fake_flash = flash;
        run = EditorRun{};
        sets = stored;
        rows = script;
        for (Testing::PadRow& row : rows) {
            row.frame += start;
        }
        KernelTesting::TheFakes().on_sound_effect = [](SoundEvent effect) {
            if (const RuleEditor* e = RuleEditor_Current()) {
                run.seen.push_back({effect, e->edit.state, e->help_first});
            }
        };
        if (!loaded_) {
            LoadCart(cart);
            loaded_ = true;
        }
        EXPECT_TRUE(RunOnGame([] {
            Testing::Bank3 bank;
            bank.rule_sets = sets;
            Testing::WriteBank3(bank);
            CallerScreen caller;
            caller.Open();
            Testing::PlayPadScript(rows);
            const int flash_before = fake_flash->pages_written + fake_flash->erases;
            run.effects = EffectsDuring([] { run.result = RunEditor(); });
            run.flash_untouched = fake_flash->pages_written + fake_flash->erases == flash_before;
            run.unchanged = caller.Unchanged();
            caller.Close();
            RulesRecord read[kCustomRuleSetMax] = {};
            if (CreatureList* list = CreatureList_Open(24, 0, 0, kCreatureListRead)) {
                const int32_t n = CreatureList_Read(read, kCustomRuleSetMax, list);
                CreatureList_Close(list);
                run.sets.assign(read, read + (n > 0 ? n : 0));
            }
        }));
        KernelTesting::TheFakes().on_sound_effect = nullptr;
        return run;
    }
    bool loaded_ = false;
};

// Frames 20 apart from frame 30 on, one press each.
std::vector<Testing::PadRow> Steps(std::initializer_list<uint16_t> buttons) {
    std::vector<std::pair<uint64_t, uint16_t>> presses;
    uint64_t frame = 30;
    for (uint16_t b : buttons) {
        presses.push_back({frame, b});
        frame += 20;
    }
    std::vector<Testing::PadRow> rows;
    for (const auto& [f, b] : presses) {
        rows.push_back({f, 1, b});
        rows.push_back({f + 4, 1, 0});
    }
    return rows;
}

TEST_F(RuleEditorRun, NewWithEightSetsIsRefusedAndLeavingUnchangedGivesZero) {
    std::vector<RulesRecord> eight;
    for (int i = 0; i < 8; i++) {
        eight.push_back(Set(("SET " + std::to_string(i)).c_str()));
    }
    const EditorRun run = Play(eight, Testing::Presses({{30, A_BUTTON}, {50, A_BUTTON}, {70, B_BUTTON}}));
    EXPECT_EQ(run.HelpAt(kSoundEventRefused), kHelpListFull);
    EXPECT_EQ(run.StateAt(kSoundEventRefused), kRuleEditorMessage);
    EXPECT_FALSE(Contains(run.effects, kSoundEventOpenPanel));  // the list never opened
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.sets.size(), 8u);
    EXPECT_TRUE(run.unchanged);
}

TEST_F(RuleEditorRun, MoveWithOneSetIsRefusedAndDeletingTheLastSetReturnsToTheTopMenu) {
    const EditorRun run = Play({Set("ONLY")}, Testing::Presses({
                                            {30, D_JPAD}, {40, D_JPAD}, {50, D_JPAD},  // move
                                            {60, A_BUTTON},                            // refused
                                            {80, A_BUTTON},                            // the message goes
                                            {90, U_JPAD},                              // delete
                                            {100, A_BUTTON},                           // the list
                                            {120, A_BUTTON},                           // the question
                                            {140, L_JPAD},                             // yes
                                            {160, A_BUTTON},                           // deleted
                                            {190, B_BUTTON},                           // save and leave
                                        }));
    EXPECT_EQ(run.HelpAt(kSoundEventRefused), kHelpTooFewToMove);
    // The deletion returns to the top menu (sound 3 after 67, state 1).
    EXPECT_EQ(run.StateAt(kSoundEventErased), kRuleEditorTopMenu);
    EXPECT_EQ(run.HelpAt(kSoundEventErased), kHelpTopMenu);
    EXPECT_EQ(run.result, 1u);
    // Saved into the bank's memory, sealed; the flash is written by a later save.
    EXPECT_TRUE(run.sets.empty());
    EXPECT_TRUE(run.flash_untouched);
}

TEST_F(RuleEditorRun, FrameCountsOfZeroStillEndEveryAnimation) {
    SynthCart::FragmentWindow window = SynthCart::RuleEditorWindow();
    for (uint32_t i = 0; i < 5; i++) {
        window.Put8(0x82D07184 + 4 * i, 0);
    }
    cart.Replace("fragment82", window.Image(0x800));
    // New, a set made, done, then save and leave: every window opens, moves and closes.
    const EditorRun run = Play({}, Steps({A_BUTTON, A_BUTTON, B_BUTTON, B_BUTTON, B_BUTTON}));
    EXPECT_EQ(run.result, 1u);
    EXPECT_EQ(run.sets.size(), 1u);
}

TEST_F(RuleEditorRun, TheEighthNewSetGoesStraightToTheTopMenu) {
    std::vector<RulesRecord> seven;
    for (int i = 0; i < 7; i++) {
        seven.push_back(Set(("SET " + std::to_string(i)).c_str()));
    }
    const EditorRun run = Play(seven, Testing::Presses({{30, A_BUTTON}, {50, A_BUTTON}, {70, B_BUTTON}, {100, B_BUTTON}}));
    // Done on the eighth: the top menu at once (17 heard in state 1), then save.
    EXPECT_EQ(run.StateAt(kSoundEventSaved, 0), kRuleEditorTopMenu);
    EXPECT_EQ(run.result, 1u);
    ASSERT_EQ(run.sets.size(), 8u);
    EXPECT_EQ(run.sets[7].kind, kRulesCustomKind);
    EXPECT_EQ(run.sets[7].min_level, 1);
    EXPECT_EQ(run.sets[7].max_level, 100);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(run.sets[7].name)), SynthCart::MessageText(67, 36).substr(0, 19));
}

// Names from the keyboard: an all-space text keeps the old name; a long one is cut at 19
// characters and a terminator.
class RuleEditorNames : public RuleEditorRun {
  protected:
    void Check(const char* typed, const char* kept, uint32_t result) {
        KernelTesting::TheFakes().keyboard_types = true;
        KernelTesting::TheFakes().keyboard_text = typed;
        const EditorRun run = Play({Set("OLD NAME")}, Testing::Presses({
                                                          {30, D_JPAD},     // edit
                                                          {40, A_BUTTON},   // the list
                                                          {60, A_BUTTON},   // the set
                                                          {80, A_BUTTON},   // its name: the keyboard
                                                          {110, B_BUTTON},  // done
                                                          {130, B_BUTTON},  // the top menu
                                                          {150, B_BUTTON},  // save and leave
                                                      }));
        ASSERT_EQ(run.sets.size(), 1u);
        EXPECT_STREQ(reinterpret_cast<const char*>(run.sets[0].name), kept);
        EXPECT_EQ(run.result, result);
        EXPECT_EQ(Testing::Recorded("Naming_Open 3").size(), 1u);
        EXPECT_EQ(Testing::Recorded("Naming_Close").size(), 1u);
    }
};

TEST_F(RuleEditorNames, AnAllSpaceNameKeepsTheOldOne) {
    Check("     ", "OLD NAME", 0u);
}

TEST_F(RuleEditorNames, ALongNameIsCutAtNineteenCharacters) {
    Check("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRS", 1u);
}

TEST_F(RuleEditorRun, FiveAllowedSpeciesWarnAndSixLetThePlayerOut) {
    const std::vector<std::pair<uint64_t, uint16_t>> to_grid = {
        {30, D_JPAD}, {40, A_BUTTON}, {60, A_BUTTON}, {80, D_JPAD}, {90, A_BUTTON}, {120, B_BUTTON}};
    // Five: the warning, which any button takes away; inverted, the grid lets go.
    std::vector<Testing::PadRow> five = Testing::Presses({{150, A_BUTTON}, {170, L_CBUTTONS}, {190, B_BUTTON},
                                                          {210, B_BUTTON}, {230, B_BUTTON}, {250, B_BUTTON}});
    std::vector<Testing::PadRow> six = Testing::Presses({{150, B_BUTTON}, {170, B_BUTTON}, {190, B_BUTTON}});
    for (int32_t species : {5, 6}) {
        std::vector<Testing::PadRow> script;
        for (const auto& [frame, buttons] : to_grid) {
            script.push_back({frame, 1, buttons});
            script.push_back({frame + 4, 1, 0});
        }
        const std::vector<Testing::PadRow>& rest = species == 5 ? five : six;
        script.insert(script.end(), rest.begin(), rest.end());
        const EditorRun run = Play({Set("FEW", species)}, script);
        if (species == 5) {
            EXPECT_EQ(run.StateAt(kSoundEventRefused), kRuleEditorSpeciesWarning);
            EXPECT_EQ(run.StateAt(kSoundEventFinish), kRuleEditorEditMenu);  // only after the inversion
            ASSERT_EQ(run.sets.size(), 1u);
            EXPECT_EQ(RulesBits_Count(run.sets[0].species_set), 246);
            EXPECT_EQ(run.result, 1u);
        } else {
            EXPECT_FALSE(Contains(run.effects, kSoundEventRefused));
            EXPECT_EQ(run.StateAt(kSoundEventFinish), kRuleEditorEditMenu);
            EXPECT_EQ(run.result, 0u);
        }
    }
}

TEST_F(RuleEditorRun, AMoveTargetNeverRestsOnTheSource) {
    // Move the first of three: the target starts on the second; up skips the first for the third.
    const EditorRun run = Play({Set("A"), Set("B"), Set("C")},
                               Steps({D_JPAD, D_JPAD, D_JPAD, A_BUTTON, A_BUTTON, U_JPAD, A_BUTTON, B_BUTTON, B_BUTTON}));
    ASSERT_EQ(run.sets.size(), 3u);
    EXPECT_STREQ(reinterpret_cast<const char*>(run.sets[0].name), "C");
    EXPECT_STREQ(reinterpret_cast<const char*>(run.sets[1].name), "B");
    EXPECT_STREQ(reinterpret_cast<const char*>(run.sets[2].name), "A");
    EXPECT_EQ(run.result, 1u);
}

TEST_F(RuleEditorRun, TheEditCursorSkipsTheSameItemEntryWhileHeldItemsAreOff) {
    RulesRecord set = Set("NO ITEMS");
    Rules_SetFlag(&set, RulesFlag::HeldItemsAllowed, false);
    // Edit the set; five steps down reach "done" past the same-item entry; A there finishes.
    const EditorRun run = Play({set}, Steps({D_JPAD, A_BUTTON, A_BUTTON, D_JPAD, D_JPAD, D_JPAD, D_JPAD, D_JPAD, A_BUTTON,
                                            B_BUTTON, B_BUTTON}));
    EXPECT_FALSE(Contains(run.effects, kSoundEventToggle));  // nothing toggled
    EXPECT_EQ(run.StateAt(kSoundEventSaved, 0), kRuleEditorChooseSet);
    EXPECT_EQ(run.result, 0u);
}

TEST_F(RuleEditorRun, LevelDigitsKeepTheirBoundsAndPullTheOtherLevelAndTheSum) {
    // Levels 1-100, limit 300. The min's hundreds up: 100 (max stays 100, the limit 300); the
    // max's hundreds down: 1, pulling the min to 1 and the limit to 3; the limit's ones up stays 3.
    const EditorRun run = Play({Set("LEVELS")}, Steps({D_JPAD, A_BUTTON, A_BUTTON,             // edit the set
                                                       D_JPAD, D_JPAD, A_BUTTON,               // its levels
                                                       L_JPAD, L_JPAD, U_JPAD,                 // min 100
                                                       R_JPAD, R_JPAD, R_JPAD, D_JPAD,         // max 1
                                                       A_BUTTON, D_JPAD, A_BUTTON, U_JPAD,     // the limit
                                                       A_BUTTON, B_BUTTON, B_BUTTON, B_BUTTON}));
    ASSERT_EQ(run.sets.size(), 1u);
    EXPECT_EQ(run.sets[0].min_level, 1);
    EXPECT_EQ(run.sets[0].max_level, 1);
    EXPECT_EQ(run.sets[0].level_sum_limit, 3);
    EXPECT_EQ(std::count(run.effects.begin(), run.effects.end(), kSoundEventValueStep), 2);
    EXPECT_EQ(run.result, 1u);
}

TEST_F(RuleEditorRun, PressesWhileWindowsAnimateDoNothing) {
    // The top menu's items open one after another over 16 frames: the early presses are lost.
    const EditorRun run = Play({Set("ONE")}, Testing::Presses({{2, D_JPAD}, {12, B_BUTTON}, {70, B_BUTTON}}), 0);
    EXPECT_FALSE(Contains(run.effects, kSoundEventCursor));
    EXPECT_EQ(run.effects, (std::vector<SoundEvent>{kSoundEventSaved}));
    EXPECT_EQ(run.result, 0u);
}

}  // namespace
