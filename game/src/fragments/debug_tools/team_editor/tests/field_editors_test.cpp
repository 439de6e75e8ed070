// The team editor's digit, list and keyboard editors, step by step: the digits' wrap and
// dropped high digits, the list's paging at its end, the keyboard's voicing, deleting and
// cutting by whole characters (kana pairs and port codes two bytes, Latin-1 bytes one).
#include <gtest/gtest.h>

#include <string>

#include "fragments/debug_tools/team_editor/field_editors.h"
#include "libultra/os_cont.h"
#include "testing/ScreenHarness.h"

namespace {

class FieldEditors : public Testing::ScreenTest {
  protected:
    // The body is a plain function pointer, so a test passes a lambda without captures and gets
    // its results out through static variables. ASSERT_TRUE returns only from Run, not from the
    // test: if the body fails to run, the expectations after it still run and compare the zeroed
    // results.
    void Run(void (*body)()) {
        SynthCart::Cart cart = Testing::ScreenCart({"debug-tools"});
        LoadCart(cart);
        ASSERT_TRUE(RunOnGame(body));
    }
};

TEST_F(FieldEditors, DigitsWrapDropHighDigitsAndStopAtTheEnds) {
    struct Seen {
        int8_t hex[4];
        int32_t hex_after, decimal, index_right, index_left, cancel;
    };
    static Seen seen{};
    Run([] {
        RegFieldEditor e;
        // Four digits in base 16, opened on 0xFFFF; digits[0] is the lowest one and the one
        // selected first.
        DigitEditor_Open(&e, 100, 100, 4, 16, 0xFFFF);
        for (int k = 0; k < 4; k++) {
            seen.hex[k] = e.digits.digits[k];
        }
        // Digits wrap on their own, with no carry. Up turns the lowest F to 0 and leaves its
        // neighbour alone, left moves to digits[1], and down makes that one E. A then packs F, F,
        // E, 0 into the value 0xFFE0.
        DigitEditor_HandleInput(&e, 16, U_JPAD);  // F -> 0
        DigitEditor_HandleInput(&e, 16, L_JPAD);
        DigitEditor_HandleInput(&e, 16, D_JPAD);  // F -> E
        DigitEditor_HandleInput(&e, 16, A_BUTTON);
        seen.hex_after = e.digits.value;
        // Only as many digits as the width are kept: 123 in two digits gives digits[0] = 3 and
        // digits[1] = 2, and the hundred is lost.
        DigitEditor_Open(&e, 100, 100, 2, 10, 123);
        DigitEditor_HandleInput(&e, 10, R_JPAD);  // already the lowest
        seen.index_right = e.digits.index;
        // More presses than there are digits, so the index has to stop at 1; wrapping would bring
        // it back to 0 after the second press.
        for (int i = 0; i < 4; i++) {
            DigitEditor_HandleInput(&e, 10, L_JPAD);
        }
        seen.index_left = e.digits.index;
        // The index is on the tens here, so taking either direction would turn 23 into 33 or 13.
        DigitEditor_HandleInput(&e, 10, D_JPAD | U_JPAD);  // two bits: no step
        DigitEditor_HandleInput(&e, 10, A_BUTTON);
        seen.decimal = e.digits.value;
        // The result is 2 for cancel, where a confirming A gives 1; the caller tells the two apart
        // by this number alone.
        seen.cancel = DigitEditor_HandleInput(&e, 10, B_BUTTON);
    });
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(seen.hex[k], 15) << k;
    }
    EXPECT_EQ(seen.hex_after, 0xFFE0);
    EXPECT_EQ(seen.decimal, 23) << "123 in two digits opens as 23";
    EXPECT_EQ(seen.index_right, 0);
    EXPECT_EQ(seen.index_left, 1);
    EXPECT_EQ(seen.cancel, 2);
}

TEST_F(FieldEditors, AListPagesToItsLastEntryAndKeepsTheCursorInTheWindow) {
    struct Seen {
        uint16_t open_top, cursor, top, back_cursor, back_top, down_top, result;
    };
    static Seen seen{};
    Run([] {
        RegFieldEditor e;
        // The last position is 253 and the window shows ten rows. Opened on 250, the window is
        // held back so that it ends on the last entry: 253 - 10 + 1 = 244 is the top row.
        ListEditor_Open(&e, 100, 100, 9, 10, 253, 250);
        seen.open_top = e.list.top;
        // A page forward from 250 would pass the end, so the cursor stops at 253 and the window,
        // already at its end, stays at 244.
        ListEditor_HandleInput(&e, R_JPAD);
        seen.cursor = e.list.cursor;
        seen.top = e.list.top;
        ListEditor_Open(&e, 100, 100, 9, 10, 253, 3);
        // A page back from 3 would go below zero, so the cursor has to be held at 0 and the top
        // with it.
        ListEditor_HandleInput(&e, L_JPAD);
        seen.back_cursor = e.list.cursor;
        seen.back_top = e.list.top;
        // Ten steps from 0 put the cursor on 10. Rows 0 to 9 fit without scrolling, so only the
        // tenth step moves the window, to rows 1 to 10.
        for (int i = 0; i < 10; i++) {
            ListEditor_HandleInput(&e, D_JPAD);
        }
        seen.down_top = e.list.top;
        seen.result = uint16_t(ListEditor_HandleInput(&e, A_BUTTON));
    });
    EXPECT_EQ(seen.open_top, 244);
    EXPECT_EQ(seen.cursor, 253);
    EXPECT_EQ(seen.top, 244);
    EXPECT_EQ(seen.back_cursor, 0);
    EXPECT_EQ(seen.back_top, 0);
    EXPECT_EQ(seen.down_top, 1) << "cursor 10 is the window's last row";
    EXPECT_EQ(seen.result, 1);
}

// One keyboard step on a text: the text and cursor after, and the result.
struct KeyCase {
    const char* name;
    const char* text;
    // A byte offset into the text, not a count of characters: after "A" and one kana pair it is 3.
    int16_t cursor;
    uint16_t code;      // entered with NameKeyboard_Enter when not 0
    uint16_t buttons;   // else one input step with these
    const char* after;
    int16_t cursor_after;
};

TEST_F(FieldEditors, KeyboardStepsTakeWholeCharacters) {
    // A high byte followed by ASCII counts as one character: in "\xE9t" C-left at 2 takes only the
    // t. The last case is refused for lack of bytes, since 10 + 2 passes the limit of 11, and a
    // refused key does not cut either: the ten letters stay, although an accepted key cuts the
    // text to five characters.
    static const KeyCase kCases[] = {
        {"voicing after ha gives ba", "\xA4\xCF", 2, 0x212B, 0, "\xA4\xD0", 2},
        {"voicing after a does nothing", "\xA4\xA2", 2, 0x212B, 0, "\xA4\xA2", 2},
        {"the no-effect key", "\xA4\xCF", 2, 0x212C, 0, "\xA4\xCF", 2},
        {"C-left at 0 leaves the text", "AB", 0, 0, L_CBUTTONS, "AB", 0},
        {"C-left deletes a kana pair", "A\xA4\xA2", 3, 0, L_CBUTTONS, "A", 1},
        {"C-left deletes one Latin-1 byte", "Zo\xEB", 3, 0, L_CBUTTONS, "Zo", 2},
        {"C-left after Latin-1 before ASCII", "\xE9t", 2, 0, L_CBUTTONS, "\xE9", 1},
        {"C-left deletes a port code", "x\x81\x85", 3, 0, L_CBUTTONS, "x", 1},
        {"C-right over a Latin-1 byte", "\xE9t", 0, 0, R_CBUTTONS, "\xE9t", 1},
        {"C-down over a Latin-1 byte", "\xE9t", 1, 0, D_CBUTTONS, "\xE9t", 0},
        {"C-up empties", "ABC", 2, 0, U_CBUTTONS, "", 0},
        {"a kana entered", "AB", 1, 0xA4A2, 0, "A\xA4\xA2" "B", 3},
        {"a one-byte code", "", 0, 0x0024, 0, "$", 1},
        {"cut to five characters", "ABCDE", 5, 0x0040, 0, "ABCDE", 5},
        {"no room for a pair at the end", "ABCDEFGHIJ", 10, 0xA4A2, 0, "ABCDEFGHIJ", 10},
    };
    // Copies that outlive the keyboard, which is local to each pass of the loop. Assigning from
    // the char buffer stops at the first zero, so bytes left behind the terminator are not
    // compared.
    static std::string after[std::size(kCases)];
    static int16_t cursors[std::size(kCases)];
    Run([] {
        for (size_t i = 0; i < std::size(kCases); i++) {
            NameKeyboard k;
            NameKeyboard_Open(&k, kCases[i].text, 11, false);
            // Set after the open, so that each case starts from its own cursor and not from the
            // one the open chose.
            k.cursor = kCases[i].cursor;
            if (kCases[i].code != 0) {
                NameKeyboard_Enter(&k, kRegTeamKeyboard, kCases[i].code);
            } else {
                NameKeyboard_HandleInput(&k, kRegTeamKeyboard, kCases[i].buttons, 0);
            }
            after[i] = k.text;
            cursors[i] = k.cursor;
        }
    });
    for (size_t i = 0; i < std::size(kCases); i++) {
        EXPECT_EQ(after[i], kCases[i].after) << kCases[i].name;
        EXPECT_EQ(cursors[i], kCases[i].cursor_after) << kCases[i].name;
    }
}

TEST_F(FieldEditors, TheKeyboardsButtonsConfirmCancelVoiceAndJump) {
    struct Seen {
        int32_t end, cancel, row, column;
        std::string voiced, half, maker_voiced, line_break;
        int32_t maker_b, maker_b_at_0;
    };
    static Seen seen{};
    Run([] {
        NameKeyboard k;
        NameKeyboard_Open(&k, "", 11, false);
        // START moves the selection to the end key without confirming; the A that follows presses
        // that key and returns 1.
        NameKeyboard_HandleInput(&k, kRegTeamKeyboard, START_BUTTON, 0);
        seen.row = k.row;
        seen.column = k.column;
        seen.end = NameKeyboard_HandleInput(&k, kRegTeamKeyboard, A_BUTTON, 0);
        k.row = 1;
        k.column = 10;  // ha
        // The shoulder button counts as held, in the last argument, while A is the new press. One
        // step enters ha and voices it, so the two calls add two pairs, ba and then pa.
        NameKeyboard_HandleInput(&k, kRegTeamKeyboard, A_BUTTON, L_TRIG);
        NameKeyboard_HandleInput(&k, kRegTeamKeyboard, A_BUTTON, R_TRIG);
        seen.voiced = k.text;
        seen.cancel = NameKeyboard_HandleInput(&k, kRegTeamKeyboard, B_BUTTON, 0);
        // The maker's buttons: R voices, B deletes, C-down one line break.
        const NameKeyboardKind maker = {kRegTeamKeys, 9, true};
        NameKeyboard_Open(&k, "", 21, true);
        k.row = 1;
        k.column = 10;
        // The shoulder buttons trade places on this keyboard: R gives ba and L gives pa, so the
        // swapped order of holds yields the same text as above.
        NameKeyboard_HandleInput(&k, maker, A_BUTTON, R_TRIG);
        NameKeyboard_HandleInput(&k, maker, A_BUTTON, L_TRIG);
        seen.maker_voiced = k.text;
        NameKeyboard_HandleInput(&k, maker, D_CBUTTONS, 0);
        NameKeyboard_HandleInput(&k, maker, D_CBUTTONS, 0);
        seen.line_break = k.text;
        // With text before the cursor B deletes and returns 0, so the keyboard stays open. The
        // text is copied before this call because the deletion would take the line break away.
        seen.maker_b = NameKeyboard_HandleInput(&k, maker, B_BUTTON, 0);
        // With nothing before the cursor B has nothing to delete and becomes cancel, even though
        // the text itself is not empty.
        k.cursor = 0;
        seen.maker_b_at_0 = NameKeyboard_HandleInput(&k, maker, B_BUTTON, 0);
    });
    EXPECT_EQ(seen.row, 8);
    EXPECT_EQ(seen.column, 14);
    EXPECT_EQ(seen.end, 1) << "the end key";
    EXPECT_EQ(seen.voiced, "\xA4\xD0\xA4\xD1") << "L gives ba, R gives pa";
    EXPECT_EQ(seen.cancel, 2);
    EXPECT_EQ(seen.maker_voiced, "\xA4\xD0\xA4\xD1");
    EXPECT_EQ(seen.line_break, "\xA4\xD0\xA4\xD1\n") << "one line break at most";
    EXPECT_EQ(seen.maker_b, 0);
    EXPECT_EQ(seen.maker_b_at_0, 2);
}

}  // namespace
