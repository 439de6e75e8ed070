// The registered-team editor on the booted kernel over the fake flash: the box write closes gaps
// and zeroes the freed slots, drops short teams from a full-teams box; the ops' stores (level,
// HP, the shared Special word, species, PP raises); browsing with neighbours past the table; the
// whole run leaving the pad repeat at the game's 10/2 frames.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/save.h"
#include "data/save_entries.h"
#include "data/save_format/save_format.h"
#include "data/save_records.h"
#include "data/species.h"
#include "fragments/debug_tools/team_editor/team_editor.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "libultra/os_cont.h"
#include "testing/ScreenHarness.h"

namespace {

// Box 0's teams as stored: per team its members' species (0 none).
using Teams = std::vector<std::vector<uint8_t>>;

// Fills all ten slots of the box and writes the banks, so nothing from an earlier box remains. The
// value word 100 + i marks the slot a team started in: a team still carrying 104 after a
// compaction came from index 4.
void StoreBox(int32_t box, const Teams& teams) {
    Save_OpenBank(0);
    Save_OpenBank(1);
    Box_SelectCurrent(box);
    for (int32_t i = 0; i < kRegTeams; i++) {
        // Zeroed for each slot, so a place without a member has species 0, which ends the count in
        // ReadBox. Members start at byte 16 and are 60 bytes apart.
        uint8_t slot[kSaveTeamSlotSize] = {};
        int32_t m = 0;
        for (uint8_t species : i < int32_t(teams.size()) ? teams[i] : std::vector<uint8_t>{}) {
            CreatureRecord r = Testing::Creature(species, 10);
            Creature_CalcStats(&r);
            Creature_ToStored(&r, reinterpret_cast<CreatureStored*>(slot + 16 + 60 * m++));
        }
        Box_WriteSlot(slot, i);
        // The slot buffer leaves its first 16 bytes zero, so name and value are set after the slot
        // is written. An empty team gets no header.
        if (m > 0) {
            Save_SetBlockHeader(16, i, 0, "T", uint16_t(100 + i));
        }
        // Comes after both the slot and the header, since a checksum taken earlier would not match
        // the finished block; empty slots are sealed too.
        Save_UpdateBlockChecksum(16, i);
    }
    Save_WriteAllBanks();
}

// Each slot's first member's species and member count, and its value word.
struct Slot {
    uint8_t first;
    int32_t members;
    int32_t value;
};
// Reads the box currently selected, so it relies on StoreBox or the editor having opened the banks
// and chosen the box. Counting stops at the first zero species, and n < 6 is tested first to keep
// the index within the six members.
std::vector<Slot> ReadBox() {
    std::vector<Slot> out;
    for (int32_t i = 0; i < kRegTeams; i++) {
        uint8_t slot[kSaveTeamSlotSize] = {};
        Box_ReadSlot(slot, i);
        int32_t n = 0;
        while (n < 6 && slot[16 + 60 * n] != 0) {
            n++;
        }
        out.push_back({slot[16], n, Save_GetBlockValue(16, i)});
    }
    return out;
}

class TeamEditor : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        // The list-orders image supplies the item and move orders that the store test looks up by
        // position.
        cart = Testing::ScreenCart({"debug-tools", "list-orders"});
        LoadCart(cart);
    }
    SynthCart::Cart cart;
};

TEST_F(TeamEditor, WritingClosesGapsZeroesTheEndAndDropsShortTeamsOfAFullTeamsBox) {
    static std::vector<Slot> open, loose, full;
    ASSERT_TRUE(RunOnGame([] {
        Msg_LoadFile(42);
        // Teams 1 and 3 empty (indices 0 and 2).
        StoreBox(0, {{}, {1, 2, 3, 4, 5, 6}, {}, {7, 8, 9, 10, 11}, {12, 13, 14, 15, 16, 17}});
        // Set before the open by hand, because the test does not go through RegTeamEditor_Run.
        gRegTeamEditor.fields = kRegEditFieldsHost;
        RegTeamEditor_Open();  // compacts box 0 already
        open = ReadBox();
        RegTeamEditor& s = gRegTeamEditor;
        // Gaps in memory: team 0 emptied, team 4 keeps its place after an empty team 3.
        s.teams[0] = {};
        // The flag is forced both ways in turn, so the outcome does not hang on the box's preset
        // rule. Off, the five-member team is kept and moves to slot 0.
        s.full_teams[0] = 0;
        RegTeamEditor_WriteBox();
        loose = ReadBox();
        // With the flag on, the same write drops the team of five, and the team of six moves from
        // slot 1 to slot 0.
        s.full_teams[0] = 1;
        RegTeamEditor_WriteBox();
        full = ReadBox();
    }));
    ASSERT_EQ(open.size(), 10u);
    EXPECT_EQ(open[0].first, 1) << "the open compacts the box";
    EXPECT_EQ(open[1].first, 7);
    EXPECT_EQ(open[2].first, 12);
    EXPECT_EQ(loose[0].first, 7) << "the emptied team's gap closed";
    EXPECT_EQ(loose[0].members, 5);
    EXPECT_EQ(loose[1].first, 12);
    // The value word travels with its team: this one was stored at index 4 and has moved twice, to
    // slot 2 on the open and then to slot 1.
    EXPECT_EQ(loose[1].value, 104);
    for (int i = 2; i < 10; i++) {
        EXPECT_EQ(loose[i].members, 0) << i;
        EXPECT_EQ(loose[i].value, -1) << "zeroed slot " << i;
    }
    EXPECT_EQ(full[0].first, 12) << "the five-member team dropped";
    EXPECT_EQ(full[0].members, 6);
    EXPECT_EQ(full[1].members, 0);
}

// Ops stored on member 0 of team 0 (a level 10 creature of species 1).
TEST_F(TeamEditor, StoresKeepTheCreatureConsistent) {
    struct Seen {
        CreatureRecord before, level, hp, special, species, raises;
        std::string species_name;
        uint8_t item, move;
        int32_t item_cursor;
        bool opened;
    };
    static Seen seen{};
    ASSERT_TRUE(RunOnGame([] {
        // The species order: position p names species p.
        for (int i = 0; i < 253; i++) {
            // Fills two tables 0x100 apart with the identity, so entry 2 and entry 0x102 both hold
            // species 2, and position and species number agree in either order.
            NameOrderBlock[1 + i] = NameOrderBlock[0x101 + i] = uint8_t(i + 1);
        }
        StoreBox(0, {{1, 2}});
        gRegTeamEditor.fields = kRegEditFieldsHost;
        RegTeamEditor_Open();
        RegTeamEditor& s = gRegTeamEditor;
        seen.before = s.teams[0].members[0];
        static bool opened = true;
        // Opens the editor for an op, puts the value straight into it as if it had been typed, and
        // stores it. The open has to come first because it loads the field's present value over
        // whatever the editor held. One failed open keeps opened false for the rest of the run.
        auto apply = [&](int32_t op, int32_t editor, int32_t value) -> CreatureRecord {
            RegEditField f{};
            f.op = uint16_t(op);
            f.editor = uint16_t(editor);
            f.width = 5;
            opened = opened && RegFieldEditor_Open(&s.editor, &f);
            s.editor.digits.value = value;
            s.editor.list.cursor = uint16_t(value);
            RegTeamEditor_Store(&f);
            return s.teams[0].members[0];
        };
        seen.level = apply(25, 0, 50);
        seen.hp = apply(27, 0, 999);
        apply(32, 0, 150);
        seen.special = s.teams[0].members[0];
        // Lowered so that the full HP expected after the species change can only come from that
        // store.
        s.teams[0].members[0].hp = 1;
        // The list editor's cursor is a position, not a species number, so species 2 is first
        // turned into its place in the order.
        seen.species = apply(7, 3, SpeciesOrder_PositionOf(2));
        seen.species_name = Species_GetName(2);
        s.teams[0].members[0].moves[0] = 1;
        // The raises sit in the top two bits of the PP byte and the PP in the low six: 3 raises
        // give 3 << 6 = 0xC0, and the PP is refilled to the maximum of move 1 with those raises.
        seen.raises = apply(21, 0, 3);
        // The item and move lists in the resident orders (reversed on this image).
        seen.item = apply(8, 3, 1).held_item;
        seen.move = apply(9, 3, 1).moves[0];
        RegEditField item{};
        item.op = 8;
        item.editor = 3;
        item.width = 5;
        // The way back: opening without storing has to find held item 250 in the order and place
        // the cursor on position 1.
        RegFieldEditor_Open(&s.editor, &item);
        seen.item_cursor = s.editor.list.cursor;
        seen.opened = opened;
    }));
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.level.level, 50);
    EXPECT_EQ(seen.level.experience, Creature_ExpForLevel(1, 50));
    EXPECT_GT(seen.level.max_hp, seen.before.max_hp);
    EXPECT_EQ(seen.level.hp, seen.level.max_hp) << "full HP";
    EXPECT_EQ(seen.hp.hp, seen.hp.max_hp) << "HP above the maximum stores the maximum";
    EXPECT_NE(seen.special.stat_exp[4], seen.hp.stat_exp[4]) << "op 32 sets the Special word";
    EXPECT_NE(seen.special.special_attack, seen.hp.special_attack);
    EXPECT_EQ(seen.special.special_defence, seen.hp.special_defence) << "only the edited stat recomputed";
    EXPECT_EQ(seen.species.species, 2);
    EXPECT_EQ(std::string(seen.species.nickname), seen.species_name.substr(0, 11));
    EXPECT_EQ(seen.species.hp, seen.species.max_hp);
    EXPECT_EQ(seen.raises.pp[0] >> 6, 3);
    EXPECT_EQ(seen.raises.pp[0] & 0x3F, Move_CalcMaxPp(1, 0xC0) & 0x3F);
    EXPECT_EQ(seen.item, 250) << "position 1 of the item order";
    EXPECT_EQ(seen.move, 251) << "position 1 of the move order";
    EXPECT_EQ(seen.item_cursor, 1) << "the list opens on the held item's position";
}

TEST_F(TeamEditor, BrowsingWrapsMembersAndTeamsAndKeepsAFieldWhoseNeighbourIsPastTheTable) {
    struct Seen {
        int32_t member_up, team_typed_0, team_typed_11, field_after_b, field_past, mode_exit, digits_width;
        uint16_t editor_max;
    };
    static Seen seen{};
    // A writable copy of the const layout. It is static because the global editor keeps a pointer
    // to it after the body has ended.
    static RegEditField table[kRegFields];
    ASSERT_TRUE(RunOnGame([] {
        StoreBox(0, {{1}});
        std::memcpy(table, kRegEditFieldsHost, sizeof table);
        table[3].right = 200;   // past the table
        table[4].width = 12;    // more digits than the editor holds
        table[5].width = 30;    // a longer name than 11 bytes
        gRegTeamEditor.fields = table;
        RegTeamEditor_Open();
        RegTeamEditor& s = gRegTeamEditor;
        // Member 0 minus one gives -1, which the wrap at the end of the step turns into 5.
        RegTeamEditor_Step(U_CBUTTONS, 0);
        seen.member_up = s.member;
        s.field = 3;
        RegTeamEditor_Step(R_JPAD, 0);
        seen.field_past = s.field;
        // The team typed as 0 and as 11.
        RegTeamEditor_Step(A_BUTTON, 0);
        // Teams are typed from 1 but stored from 0. Typing 00 gives index -1, which wraps to 9;
        // typing 11 gives index 10, which wraps to 0.
        s.editor.digits.digits[0] = 0;
        s.editor.digits.digits[1] = 0;
        RegTeamEditor_Step(A_BUTTON, 0);
        seen.team_typed_0 = s.team;
        RegTeamEditor_Step(A_BUTTON, 0);
        s.editor.digits.digits[0] = 1;
        s.editor.digits.digits[1] = 1;
        RegTeamEditor_Step(A_BUTTON, 0);
        seen.team_typed_11 = s.team;
        s.field = 4;
        RegTeamEditor_Step(A_BUTTON, 0);
        seen.digits_width = s.editor.digits.highest + 1;
        // Closes the digit editor first: while it is open, input goes to it and A on the next
        // field would not open that field.
        RegTeamEditor_Step(B_BUTTON, 0);
        s.field = 5;
        RegTeamEditor_Step(A_BUTTON, 0);
        seen.editor_max = s.editor.keyboard.max_length;
        RegTeamEditor_Step(B_BUTTON, 0);
        // The B before this one cancels the keyboard; this one arrives while browsing and selects
        // EXIT, field 2, where A then sets the leaving mode.
        RegTeamEditor_Step(B_BUTTON, 0);
        seen.field_after_b = s.field;
        RegTeamEditor_Step(A_BUTTON, 0);
        seen.mode_exit = s.mode;
    }));
    EXPECT_EQ(seen.member_up, 5) << "C-up on member 1 shows member 6";
    EXPECT_EQ(seen.field_past, 3);
    EXPECT_EQ(seen.team_typed_0, 9);
    EXPECT_EQ(seen.team_typed_11, 0);
    EXPECT_EQ(seen.digits_width, 8);
    EXPECT_EQ(seen.editor_max, 11);
    EXPECT_EQ(seen.field_after_b, 2);
    EXPECT_EQ(seen.mode_exit, 2);
}

TEST_F(TeamEditor, ARunLeftAtOnceWritesNothingAndPutsThePadRepeatBack) {
    static int16_t delay_after = 0, interval_after = 0;
    static int writes = 0;
    static Testing::FakeFlash* fake;
    // The fixture's member has to be copied to a static, since a lambda without captures cannot
    // reach it.
    fake = flash;
    ASSERT_TRUE(RunOnGame([] {
        StoreBox(0, {{1, 2, 3, 4, 5, 6}});
        // Counted after StoreBox, whose own writes would otherwise be charged to the run.
        writes = fake->file_writes;
        // B has to come first: it selects EXIT, and the later A leaves. RegTeamEditor_Run returns
        // only then, so the script must be in place before the call.
        Testing::PlayPadScript(Testing::Presses({{30, B_BUTTON}, {40, A_BUTTON}}));
        RegTeamEditor_Run(0, 0);
        delay_after = gInputRepeatDelay;
        interval_after = gInputRepeatInterval;
        writes = fake->file_writes - writes;
    }));
    EXPECT_EQ(delay_after, 10);
    EXPECT_EQ(interval_after, 2);
    EXPECT_EQ(writes, 0);
}

}  // namespace
