// The cartridge creature editor on the booted kernel with the cartridge fakes: the form's
// neighbours, stepping through lists of five and one, what SAVE writes for the party and for a
// box, the clock line by generation; the edit modes' stores (level and experience, an
// unreachable stat, the keyboard's full nickname and empty confirm, the hexadecimal wrap, the
// decimal cursor), the item and move lists in the resident orders, and a run left at once without
// a card.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/species.h"
#include "fragments/debug_tools/creature_editor/creature_editor.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

std::vector<uint8_t> Entry(uint8_t species, uint8_t level) {
    CreatureRecord r = Testing::Creature(species, level);
    Creature_CalcStats(&r);
    r.hp = r.max_hp;
    std::strcpy(r.nickname, "MON");
    std::vector<uint8_t> bytes(sizeof r);
    std::memcpy(bytes.data(), &r, sizeof r);
    return bytes;
}

class CreatureEditor : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        TheFakes().cart = {};
        auto& c = TheFakes().cart;
        c.kind[0] = 5;
        c.load_error[0] = 0;
        c.usable_mask = 1;
        c.boxes[0] = 14;
        c.trainer_id[0] = 4321;
        auto& party = c.List(0x20, 0, 0);
        for (int i = 0; i < 5; i++) {
            party.push_back(Entry(25, uint8_t(5 + i)));
        }
        c.List(0x21, 0, 0).push_back(Entry(25, 7));
        cart = Testing::ScreenCart({"debug-tools", "species-tables", "list-orders"});
        LoadCart(cart);
    }
    void TearDown() override {
        TheFakes().cart = {};
        Testing::ScreenTest::TearDown();
    }
    SynthCart::Cart cart;
};

TEST_F(CreatureEditor, NeighboursListsAndWhatSaveWrites) {
    struct Seen {
        int32_t load_left, load_right, save_right, friend_down, past;
        int32_t five_up, one_up, one_down;
        std::vector<std::string> party_calls, box_calls;
        bool clock_second, clock_first;
    };
    static Seen seen{};
    static VxField table[kVxFieldCount];
    ASSERT_TRUE(RunOnGame([] {
        std::memcpy(table, kVxFieldsHost, sizeof table);
        table[3].down = 99;  // past the table
        gVxEditor.fields = table;
        VxEditor_Setup(0);
        VxEditorState& s = gVxEditor;
        auto from = [&](int32_t field, uint16_t d) {
            s.field = field;
            VxEditor_FieldInput(0, d);
            return s.field;
        };
        seen.load_left = from(1, L_JPAD);
        seen.load_right = from(1, R_JPAD);
        seen.save_right = from(2, R_JPAD);
        seen.friend_down = from(13, D_JPAD);
        seen.past = from(3, D_JPAD);
        VxEditor_FieldInput(U_CBUTTONS, 0);
        seen.five_up = s.index;
        VxEditor_SelectBox(1);
        VxEditor_FieldInput(U_CBUTTONS, 0);
        seen.one_up = s.index;
        VxEditor_FieldInput(D_CBUTTONS, 0);
        seen.one_down = s.index;
        seen.clock_second = VxEditor_ShowsClock();
        TheFakes().cart.first_gen[0] = true;
        seen.clock_first = VxEditor_ShowsClock();
        TheFakes().cart.first_gen[0] = false;
        // SAVE of the party, then of box 1.
        VxEditor_SelectBox(0);
        s.cart_trainer_id = 777;
        size_t mark = Testing::RecordMark();
        VxEditor_SaveBox(0);
        for (const std::string& c : Testing::Recorded("GbCart_")) {
            seen.party_calls.push_back(c);
        }
        VxEditor_SelectBox(1);
        VxEditor_SaveBox(1);
        (void)mark;
        for (const std::string& c : Testing::Recorded("GbCart_")) {
            seen.box_calls.push_back(c);
        }
    }));
    EXPECT_EQ(seen.load_left, 0);
    EXPECT_EQ(seen.load_right, 2);
    EXPECT_EQ(seen.save_right, 0);
    EXPECT_EQ(seen.friend_down, 1);
    EXPECT_EQ(seen.past, 3);
    EXPECT_EQ(seen.five_up, 4) << "C-up on the first of five shows the fifth";
    EXPECT_EQ(seen.one_up, 0);
    EXPECT_EQ(seen.one_down, 0);
    EXPECT_TRUE(seen.clock_second);
    EXPECT_FALSE(seen.clock_first);
    auto has = [](const std::vector<std::string>& calls, const std::string& what) {
        for (const std::string& c : calls) {
            if (c.find(what) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has(seen.party_calls, "GbCart_SetTrainerId 0 777"));
    EXPECT_TRUE(has(seen.party_calls, "GbCart_WriteMainBlock 0"));
    EXPECT_FALSE(has(seen.party_calls, "GbCart_WriteBoxes"));
    const std::vector<std::string> box_only(seen.box_calls.begin() + long(seen.party_calls.size()), seen.box_calls.end());
    EXPECT_TRUE(has(box_only, "GbCart_WriteBoxes 0"));
    EXPECT_FALSE(has(box_only, "GbCart_WriteMainBlock"));
    EXPECT_EQ(TheFakes().cart.trainer_id[0], 777);
    EXPECT_EQ(TheFakes().cart.List(0x20, 0, 0).size(), 5u);
}

TEST_F(CreatureEditor, EditModesStoreConsistentValues) {
    struct Seen {
        uint8_t level;
        uint32_t experience;
        uint16_t attack, attack_best;
        std::string nickname, emptied, species_name;
        uint16_t dv;
        int32_t cursor_start, cursor_left;
        uint8_t clamped_level;
    };
    static Seen seen{};
    ASSERT_TRUE(RunOnGame([] {
        gVxEditor.fields = kVxFieldsHost;
        VxEditor_Setup(0);
        VxEditorState& s = gVxEditor;
        CreatureRecord& r = *VxEditor_Current();
        auto number = [&](int32_t field, uint32_t value) {
            s.field = field;
            VxEditor_StartEdit();
            s.edit.number = value;
            VxEditor_ApplyEdit();
            s.mode = 0;
        };
        number(14, 50);  // Level
        seen.level = r.level;
        seen.experience = r.experience;
        s.field = 14;
        VxEditor_StartEdit();
        seen.cursor_start = s.edit.cursor;
        VxEditor_NumberInput(0, L_JPAD, 10);
        seen.cursor_left = s.edit.cursor;
        for (int i = 0; i < 9; i++) {
            VxEditor_NumberInput(0, U_JPAD, 10);  // the tens digit up to 9, then the hundreds
        }
        VxEditor_NumberInput(0, L_JPAD, 10);
        for (int i = 0; i < 9; i++) {
            VxEditor_NumberInput(0, U_JPAD, 10);
        }
        VxEditor_ModeFrame(A_BUTTON, 0);  // 990 clamped to 100
        seen.clamped_level = r.level;
        number(14, 5);
        number(17, 999);  // Attack at level 5
        seen.attack = r.attack;
        seen.attack_best = Creature_CalcStat(1, r.species, 0xFFFF, r.level, r.dv);
        // The keyboard: a full nickname drops its last character; C-up and the end key give the
        // species' name back.
        std::strcpy(r.nickname, "ABCDEFGHIJ");
        s.field = 11;
        VxEditor_StartEdit();
        VxEditor_ModeFrame(A_BUTTON, 0);  // 'A' at the start
        VxEditor_ModeFrame(START_BUTTON, 0);
        VxEditor_ModeFrame(A_BUTTON, 0);
        seen.nickname = r.nickname;
        s.field = 11;
        VxEditor_StartEdit();
        VxEditor_ModeFrame(U_CBUTTONS, 0);
        VxEditor_ModeFrame(START_BUTTON, 0);
        VxEditor_ModeFrame(A_BUTTON, 0);
        seen.emptied = r.nickname;
        seen.species_name = Species_GetName(r.species);
        // The DV word: F + 1 = 0.
        r.dv = 0xFFFF;
        s.field = 22;
        VxEditor_StartEdit();
        VxEditor_ModeFrame(0, U_JPAD);
        VxEditor_ModeFrame(A_BUTTON, 0);
        seen.dv = r.dv;
    }));
    EXPECT_EQ(seen.level, 50);
    EXPECT_EQ(seen.experience, 125000u) << "growth group 0: level cubed";
    EXPECT_EQ(seen.cursor_start, 0) << "the last digit";
    EXPECT_EQ(seen.cursor_left, 1);
    EXPECT_EQ(seen.clamped_level, 100);
    EXPECT_EQ(seen.attack, seen.attack_best) << "the highest attack the stat experience allows";
    EXPECT_EQ(seen.nickname, "AABCDEFGHI");
    EXPECT_EQ(seen.emptied, seen.species_name.substr(0, 11));
    EXPECT_EQ(seen.dv, 0xFFF0);
}

// The item and move lists follow the resident orders, which the synthetic image gives reversed
// (items: position p holds 251 - p; moves: 252 - p): each list opens on the creature's own entry,
// a step goes to the neighbour in the order, and the confirmed position is stored by the order; a
// first-generation cartridge refuses a move above 165 however it is listed.
TEST_F(CreatureEditor, TheItemAndMoveListsFollowTheResidentOrders) {
    struct Seen {
        int32_t item_cursor, move_cursor;
        uint8_t item_after_down, move_after_up, late_move_kept, last_early_move;
    };
    static Seen seen{};
    ASSERT_TRUE(RunOnGame([] {
        gVxEditor.fields = kVxFieldsHost;
        VxEditor_Setup(0);
        VxEditorState& s = gVxEditor;
        CreatureRecord& r = *VxEditor_Current();
        r.held_item = 20;
        r.moves[0] = 33;
        s.field = 5;  // Item
        VxEditor_StartEdit();
        seen.item_cursor = s.edit.cursor;
        VxEditor_ModeFrame(0, D_JPAD);
        VxEditor_ModeFrame(A_BUTTON, 0);
        seen.item_after_down = r.held_item;
        s.field = 6;  // Move1
        VxEditor_StartEdit();
        seen.move_cursor = s.edit.cursor;
        VxEditor_ModeFrame(0, U_JPAD);
        VxEditor_ModeFrame(A_BUTTON, 0);
        seen.move_after_up = r.moves[0];
        TheFakes().cart.first_gen[0] = true;
        auto confirm_move_at = [&](int32_t position) {
            s.field = 6;
            VxEditor_StartEdit();
            s.edit.cursor = position;
            VxEditor_ModeFrame(A_BUTTON, 0);
            return r.moves[0];
        };
        seen.late_move_kept = confirm_move_at(86);  // move 166
        seen.last_early_move = confirm_move_at(87);  // move 165
        TheFakes().cart.first_gen[0] = false;
    }));
    EXPECT_EQ(seen.item_cursor, 231) << "item 20's position";
    EXPECT_EQ(seen.item_after_down, 19) << "the next position holds the item before it";
    EXPECT_EQ(seen.move_cursor, 219) << "move 33's position";
    EXPECT_EQ(seen.move_after_up, 34);
    EXPECT_EQ(seen.late_move_kept, 34) << "move 166 refused on a first-generation cartridge";
    EXPECT_EQ(seen.last_early_move, 165);
}

TEST_F(CreatureEditor, WithoutAUsableCardTheEditorReturnsAtOnce) {
    TheFakes().cart.usable_mask = 0;
    static size_t calls = 0;
    ASSERT_TRUE(RunOnGame([] {
        const size_t before = Testing::Recorded("GbCart_").size();
        fragment77(0, 0);
        calls = Testing::Recorded("GbCart_").size() - before;
    }));
    EXPECT_EQ(calls, 0u) << "no load, no mark";
}

}  // namespace
