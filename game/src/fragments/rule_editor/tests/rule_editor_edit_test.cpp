// The rule editor's editing of one set: the edit-menu cursor, the level and level-sum digits with
// their bounds, the name from the keyboard and the species grid's cursor, toggles and leaving.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "fragments/rule_editor/rule_editor.h"
#include "libultra/os_cont.h"

namespace {

class RuleEditorEditTest : public ::testing::Test {
  protected:
    void SetUp() override {
        editor = std::make_unique<RuleEditorEdit>();
        std::memset(editor.get(), 0, sizeof *editor);
        std::memset(names, 0, sizeof names);
        std::strcpy(names[2], "OLD NAME");
        editor->names = names;
        editor->selected = 2;
        RuleEditor_SetDefaults(&editor->work);
        std::strcpy(reinterpret_cast<char*>(editor->work.name), "OLD NAME");
    }
    void Press(uint16_t buttons) {
        editor->pressed = buttons;
        editor->repeat = buttons;
        editor->held = buttons;
    }
    void Digits(uint8_t digit, uint16_t direction, int times, void (*input)(RuleEditorEdit*)) {
        editor->digit = digit;
        for (int i = 0; i < times; i++) {
            Press(direction);
            input(editor.get());
        }
    }
    std::unique_ptr<RuleEditorEdit> editor;
    char names[8][kRuleNameSize];
};

TEST_F(RuleEditorEditTest, EditCursorSkipsSameItemWhileHeldItemsAreOff) {
    struct Case {
        uint8_t from;
        int direction;
        bool held;
        uint8_t to;
    };
    for (const Case& c : {Case{4, 1, false, 6}, Case{6, -1, false, 4}, Case{4, 1, true, 5}, Case{6, -1, true, 5},
                          Case{6, 1, false, 0}, Case{0, -1, false, 6}}) {
        EXPECT_EQ(RuleEditor_StepEditCursor(c.from, c.direction, c.held), c.to) << int(c.from) << " " << c.direction;
    }
    Rules_SetFlag(&editor->work, RulesFlag::HeldItemsAllowed, false);
    for (int i = 0; i < 20; i++) {
        Press(i < 10 ? D_JPAD : U_JPAD);
        RuleEditor_EditMenuMove(editor.get());
        EXPECT_NE(editor->cursor, kEditItemSameItem);
    }
}

TEST_F(RuleEditorEditTest, LevelDigitsKeepTheirBoundsAndPullTheOtherLevel) {
    RulesRecord& r = editor->work;
    Digits(3, U_JPAD, 1, RuleEditor_LevelRangeInput);  // max hundreds up: 100
    EXPECT_EQ(r.max_level, 100);
    Digits(4, U_JPAD, 3, RuleEditor_LevelRangeInput);  // tens up at 100 stays
    EXPECT_EQ(r.max_level, 100);
    Digits(2, D_JPAD, 3, RuleEditor_LevelRangeInput);  // ones down at 1 stays
    EXPECT_EQ(r.min_level, 1);
    Digits(1, U_JPAD, 5, RuleEditor_LevelRangeInput);  // min 1 -> 51
    EXPECT_EQ(r.min_level, 51);
    EXPECT_EQ(r.level_sum_limit, 300);
    // Max down below min pulls min with it, and the sum limit under 3 x max.
    Digits(3, D_JPAD, 1, RuleEditor_LevelRangeInput);  // max hundreds down: 1
    EXPECT_EQ(r.max_level, 1);
    EXPECT_EQ(r.min_level, 1);
    EXPECT_EQ(r.level_sum_limit, 3);
    // Min up above max pushes max, and the sum limit up to 3 x min.
    Digits(0, U_JPAD, 1, RuleEditor_LevelRangeInput);
    EXPECT_EQ(r.min_level, 100);
    EXPECT_EQ(r.max_level, 100);
    EXPECT_EQ(r.level_sum_limit, 300);
    // Left from digit 0 wraps to 5; B goes back to the edit menu.
    editor->digit = 0;
    Press(L_JPAD);
    RuleEditor_LevelRangeInput(editor.get());
    EXPECT_EQ(editor->digit, 5);
    Press(B_BUTTON);
    RuleEditor_LevelRangeInput(editor.get());
    EXPECT_EQ(editor->state, kRuleEditorEditMenu);
}

TEST_F(RuleEditorEditTest, LevelSumStaysWithinThreeTimesTheLevels) {
    RulesRecord& r = editor->work;
    r.min_level = 20;
    r.max_level = 100;
    r.level_sum_limit = 300;
    Digits(0, U_JPAD, 1, RuleEditor_LevelSumInput);
    EXPECT_EQ(r.level_sum_limit, 300);
    Digits(0, D_JPAD, 1, RuleEditor_LevelSumInput);
    EXPECT_EQ(r.level_sum_limit, 200);
    Digits(0, D_JPAD, 1, RuleEditor_LevelSumInput);
    EXPECT_EQ(r.level_sum_limit, 100);
    Digits(0, D_JPAD, 1, RuleEditor_LevelSumInput);  // would cross 60: stops there
    EXPECT_EQ(r.level_sum_limit, 60);
    Digits(2, D_JPAD, 5, RuleEditor_LevelSumInput);
    EXPECT_EQ(r.level_sum_limit, 60);
    Digits(1, U_JPAD, 30, RuleEditor_LevelSumInput);
    EXPECT_EQ(r.level_sum_limit, 300);
    Digits(2, U_JPAD, 1, RuleEditor_LevelSumInput);
    EXPECT_EQ(r.level_sum_limit, 300);
}

TEST_F(RuleEditorEditTest, NameFromTheKeyboard) {
    struct Case {
        const char* entered;
        const char* kept;
    };
    for (const Case& c : {Case{"", "OLD NAME"}, Case{"     ", "OLD NAME"}, Case{"NEW", "NEW"},
                          Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRS"}}) {
        editor->state = kRuleEditorNaming;
        RuleEditor_NameEntered(editor.get(), c.entered);
        EXPECT_STREQ(names[2], c.kept) << c.entered;
        EXPECT_STREQ(reinterpret_cast<const char*>(editor->work.name), c.kept) << c.entered;
        EXPECT_EQ(editor->state, kRuleEditorEditMenu);
    }
}

TEST_F(RuleEditorEditTest, GridLeavesOnlyWithSixSpecies) {
    SpeciesGrid& g = editor->grid;
    SpeciesGrid_SetOrder(&g, kGridOrderById, &editor->work);
    std::memset(editor->work.species_set, 0, sizeof editor->work.species_set);
    editor->state = kRuleEditorSpecies;
    // Five species toggled on along the top row.
    for (int i = 0; i < 5; i++) {
        Press(A_BUTTON);
        RuleEditor_SpeciesGridInput(editor.get());
        Press(R_JPAD);
        RuleEditor_SpeciesGridInput(editor.get());
    }
    EXPECT_EQ(editor->allowed_count, 5);
    Press(B_BUTTON);
    RuleEditor_SpeciesGridInput(editor.get());
    EXPECT_EQ(editor->state, kRuleEditorSpeciesWarning);
    editor->state = kRuleEditorSpecies;
    Press(A_BUTTON);
    RuleEditor_SpeciesGridInput(editor.get());
    EXPECT_EQ(editor->allowed_count, 6);
    Press(B_BUTTON);
    RuleEditor_SpeciesGridInput(editor.get());
    EXPECT_EQ(editor->state, kRuleEditorEditMenu);
    for (int n = 1; n <= 6; n++) {
        EXPECT_EQ(RulesBits_Test(editor->work.species_set, n), 1) << n;
    }
}

TEST_F(RuleEditorEditTest, GridCursorWrapsAndStaysInView) {
    SpeciesGrid& g = editor->grid;
    SpeciesGrid_SetOrder(&g, kGridOrderById, &editor->work);
    // Left from the first cell stays on row 0 at column 5; right from there goes to row 1.
    Press(L_JPAD);
    RuleEditor_SpeciesGridInput(editor.get());
    EXPECT_EQ(g.row_cursor, 0);
    EXPECT_EQ(g.column, 5);
    Press(R_JPAD);
    RuleEditor_SpeciesGridInput(editor.get());
    EXPECT_EQ(g.row_cursor, 1);
    EXPECT_EQ(g.column, 0);
    // Down to the last row from column 5: column 4; right from 4 goes to column 0 of that row.
    g.column = 5;
    for (int i = 0; i < 200 && g.row_cursor < 41; i++) {
        Press(D_JPAD);
        RuleEditor_SpeciesGridInput(editor.get());
        const int top = g.row_cursor * kGridRowHeight;
        ASSERT_LE(g.target, top);
        ASSERT_GE(g.target + 4 * kGridRowHeight, top);
        EXPECT_EQ(g.target % kGridRowHeight, 0);
    }
    EXPECT_EQ(g.row_cursor, 41);
    EXPECT_EQ(g.column, 4);
    Press(R_JPAD);
    RuleEditor_SpeciesGridInput(editor.get());
    EXPECT_EQ(g.row_cursor, 41);
    EXPECT_EQ(g.column, 0);
    // C-left inverts the whole set.
    const int before = RulesBits_Count(editor->work.species_set);
    Press(L_CBUTTONS);
    RuleEditor_SpeciesGridInput(editor.get());
    EXPECT_EQ(editor->allowed_count, 251 - before);
}

}  // namespace
