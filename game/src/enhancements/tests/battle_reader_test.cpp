// The battle reader over a bound BattleSetup of the tests' own and a session: the hooks are called
// as the engine and the presentation call them, the memory lives in a temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "data/session.h"
#include "enhancements/reader/battle_reader.h"
#include "enhancements/battle/battle_stat_exp.h"
#include "fragments/order_select/order_select.h"
// The battle's HUD record and the overlays' card share a name; the test uses the battle's records
// under another name and no function that takes the HUD record.
#define BattleCard BattleHudCard
#include "battle_records/battle_records.h"
#undef BattleCard
#include "game_link.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "port/address/link_tables.h"
#include "port/enhancements/Cards.h"
#include "port/enhancements/Mailboxes.h"
#include "port/enhancements/TrainerMemory.h"
#include "port/runtime/rt_env.h"
#include "testing/TempDir.h"

namespace {

constexpr int kBase = 22;  // species base record size
// SetUp writes this into item 3's record, which makes 3 the item that a surprising turn order can
// give away.
constexpr int kQuick = 74;

// A human on side 0 with species 10 to 12 faces a computer on side 1 with species 20 to 22, all
// level 50. Tests play a turn by calling the hooks in battle order: start, sent out, move rows
// noted, turn order decided, records played. What the reader learns is then read from its cards or
// from the trainer memory.
class Reader : public ::testing::Test {
protected:
    void SetUp() override {
        link_install(&game_link);
        std::memset(gSpeciesBase, 0, sizeof gSpeciesBase);
        std::memset(gItemRecords, 0, sizeof gItemRecords);
        // Species numbers start at 1 and Speed is byte 4 of a record. Species 20, the opponent's
        // first, gets 60, the figure the remembered range test relies on.
        for (int s = 1; s <= 40; s++) gSpeciesBase[(s - 1) * kBase + 4] = uint8_t(40 + s);  // base Speed
        // Item records are 3 bytes each and numbered from 1, so item 3 starts at byte 6.
        gItemRecords[(3 - 1) * 3] = kQuick;
        setup = std::make_unique<BattleSetupFields>();
        std::memset(setup.get(), 0, sizeof *setup);
        for (int side = 0; side < 2; side++) {
            BattleTeamFields& team = setup->teams[side];
            team.controllerCount = 1;
            team.memberCount = 3;
            team.broughtCount = 3;
            for (int i = 0; i < 3; i++) {
                CreatureRecord& m = team.members[i];
                m.species = uint8_t(10 + i + side * 10);
                m.level = 50;
                m.hp = m.max_hp = 100;
                m.moves[0] = uint8_t(33 + i);
                m.moves[1] = 45;
                m.speed = uint16_t(90 + i);
            }
            team.fighter.statStages[2] = 7;
        }
        setup->teams[1].trainerSpeech = 2;  // the computer
        std::memcpy(setup->teams[1].trainerName, "KADRO\0\0\0", 8);
        Battle_Bind(setup.get());
        stat_exp_apply(nullptr);  // no ranges assumed
        // The memory is written beside this file, under its name with .memory added, so the
        // temporary folder keeps the tests away from a real save.
        Env("PORT_FLASH_FILE", ((dir.Path() / "save.flash").string()).c_str());
        Env("PORT_TRAINER_MEMORY", "1");
        enh_memory_reset_for_tests();
        enh_mailboxes_reset_for_tests();
        ASSERT_NE(Session_CreateForMode(0), nullptr);
        Session_SetMode(0x0001);
        Session_SetRoom(4);
        Session_SetMatch(2);
        // Stands in for the game's message files: 16/45 is the item message template, file 8 holds
        // item names at item number minus one (Berry is item 1, Brisk Husk item 3), and file 6
        // names every move Strike. The lambda holds this fixture's pointer, so TearDown has to
        // remove it. It reads templ at each call, which lets a test swap the template midway.
        KernelTesting::TheFakes().message_override = [this](int32_t file, int32_t entry) -> const char* {
            if (file == 16 && entry == 45) return templ.c_str();
            if (file == 8 && entry == 0) return "Berry";
            if (file == 8 && entry == 1) return "Tallow Nut";
            if (file == 8 && entry == 2) return "Brisk Husk";
            if (file == 6) return "Strike";
            return nullptr;
        };
    }
    void TearDown() override {
        // The order screen outlives the test, but its params point at a local of the test body
        // that is already gone, so the pointer is cleared before the reader is called again.
        OrderSelect_Screen()->params = nullptr;
        reader_order_screen_end();
        reader_battle_end();
        Session_Forget();
        KernelTesting::TheFakes().message_override = nullptr;
        for (const char* name : {"PORT_FLASH_FILE", "PORT_TRAINER_MEMORY", "PORT_ENH_LOG"}) unsetenv(name);
        rt_env_reset_for_tests();
        // Runs after the environment is restored, so that nothing of this test's file or switches
        // carries over into the next test.
        enh_memory_reset_for_tests();
        gBattle = BattleBindings{};
    }
    static void Env(const char* name, const char* value) {
        setenv(name, value, 1);
        rt_env_reset_for_tests();
    }
    // Both creatures at slot 0 out, their fighters' Speeds.
    void SendOutFirst(uint16_t viewerSpeed, uint16_t foeRaw) {
        // The speeds are written after the send-out hooks. The opponent's raw and current Speed
        // are made equal, so no stat change stands between what is observed and the creature's own
        // Speed.
        reader_sent_out(0, 0);
        reader_sent_out(1, 0);
        setup->teams[0].fighter.stats[2] = viewerSpeed;
        setup->teams[1].fighter.baseStats[2] = foeRaw;
        setup->teams[1].fighter.stats[2] = foeRaw;
    }
    // Takes a team slot, not a card position, because the opponent's cards are sorted. The
    // reference is to the reader's live card, so later hooks show through it.
    const BattleCard& FoeCard(int slot) { return reader_cards(1)->cards[reader_card_of_slot(1, slot)]; }
    TrainerKey Key() {
        TrainerKey key{};
        EXPECT_TRUE(reader_memory_key(&key, -1));
        return key;
    }

    Testing::TempDir dir{"norvane-reader"};
    KernelTesting::SmallHeap heap{1u << 20};
    std::unique_ptr<BattleSetupFields> setup;
    // The reader needs the item's variable in this template to know where a name stands in the
    // shown text.
    std::string templ = "#10#42 was eaten!";
};

TEST_F(Reader, TwoHumansBuildCardsButLearnNothing) {
    // Without a computer there is no single viewer, so the reader has nobody to learn for. The
    // calls below play a whole turn that would otherwise reveal a move and a speed sample; the
    // memory must still be empty afterwards.
    setup->teams[1].trainerSpeech = 0;
    reader_battle_start();
    EXPECT_EQ(reader_viewer(), -1);
    EXPECT_EQ(reader_cards(1)->count, 3);
    SendOutFirst(100, 80);
    reader_note_move_row(5, 1, 33);
    reader_note_speed_compare();
    reader_turn_order(1);
    reader_record_played(5);
    EXPECT_EQ(StatRange(FoeCard(0).speed), StatRange(reader_cards(1)->cards[0].speedShown));
    EXPECT_EQ(tm_count(enh_memory()), 0u);
    setup->teams[0].trainerSpeech = setup->teams[1].trainerSpeech = 1;
    reader_battle_start();
    EXPECT_EQ(reader_viewer(), -1) << "two computer sides";
}

TEST_F(Reader, OpponentCardsSortedBySpeciesThenLevel) {
    // Slots 0 and 2 share a species, so their levels decide: the level 40 one sorts first. Slot 0
    // therefore ends up as card 3, and slot 3, with the lowest species, as card 0. The sorting
    // also keeps the cards from giving away the opponent's team order.
    const uint8_t species[4] = {9, 3, 9, 1};
    const uint8_t levels[4] = {50, 50, 40, 50};
    BattleTeamFields& foe = setup->teams[1];
    foe.memberCount = foe.broughtCount = 4;
    for (int i = 0; i < 4; i++) {
        foe.members[i].species = species[i];
        foe.members[i].level = levels[i];
        foe.members[i].max_hp = foe.members[i].hp = 10;
    }
    reader_battle_start();
    const CardSet& set = *reader_cards(1);
    ASSERT_EQ(set.count, 4);
    const int want[4][2] = {{1, 50}, {3, 50}, {9, 40}, {9, 50}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(set.cards[i].species, want[i][0]) << i;
        EXPECT_EQ(set.cards[i].level, want[i][1]) << i;
    }
    EXPECT_EQ(reader_card_of_slot(1, 0), 3);
    EXPECT_EQ(reader_card_of_slot(1, 3), 0);
    EXPECT_EQ(reader_cards(0)->cards[1].species, 11) << "the viewer's own order stays";
}

TEST_F(Reader, SpeedSampleAppliesWhenItsSlotPlaysAndIsRemembered) {
    reader_battle_start();
    ASSERT_EQ(reader_viewer(), 0);
    const StatRange before = FoeCard(0).speed;
    // At base Speed 60 and level 50 the lowest possible Speed is 60 * 2 * 50 / 100 + 5 = 65.
    // Seeing the opponent act before a Speed of 95 is what lifts that lower end.
    SendOutFirst(95, 100);
    setup->teams[1].members[0].speed = 100;
    // Both moves are noted at record 5, which ties the sample to that record: the engine has
    // decided the turn before the player sees it, and the card must not run ahead of the picture.
    reader_note_move_row(5, 0, 0);
    reader_note_move_row(5, 1, 33);
    reader_note_speed_compare();
    reader_turn_order(2);  // the opponent first: its Speed is above 95
    EXPECT_EQ(StatRange(FoeCard(0).speed), before) << "not shown yet";
    reader_record_played(4);
    // 35 lies outside the ring and must not be folded back onto a slot such as 5.
    reader_record_played(35);
    EXPECT_EQ(StatRange(FoeCard(0).speed), before);
    reader_record_played(5);
    EXPECT_GE(stat_range_lowest(FoeCard(0).speed), 95);
    // Checks the starting point too, as otherwise the range could have met the condition without
    // the sample.
    EXPECT_LT(stat_range_lowest(before), 95);
    // revealed has one bit per move slot: 33 is in slot 0 and gives 1, 45 is in slot 1 and would
    // give 2.
    EXPECT_EQ(FoeCard(0).revealed, 1) << "move 33 seen";

    reader_item_message(1, 45, "Brisk Husk was eaten!");
    reader_battle_end();
    // The flush has to come before the load, because the check reads the file into a separate
    // store instead of asking the reader's own memory.
    enh_memory_flush();
    TrainerMemoryStore loaded;
    ASSERT_EQ(tm_load(&loaded, (dir.Path() / "save.flash.memory").string().c_str()), 0);
    TrainerMemoryRecord* record = tm_find(&loaded, Key());
    ASSERT_NE(record, nullptr);
    // The whole team is remembered, including the two creatures that were not sent out.
    EXPECT_EQ(record->count, 3);
    EXPECT_STREQ(record->name, "KADRO");
    TrainerMemoryEntry* entry = tm_find_entry(record, 20);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(tm_move_known(entry, 33));
    // 45 is in the creature's move list but was not shown, so the memory must not claim to know
    // it.
    EXPECT_FALSE(tm_move_known(entry, 45));
    EXPECT_EQ(entry->item, 3);
    EXPECT_NE(entry->flags & kTmSpeedKnown, 0);
    EXPECT_GE(entry->speedLowest, 95);
}

TEST_F(Reader, HeldItemLearntOnlyWhenPrioritiesMatch) {
    setup->teams[1].members[0].held_item = 3;
    // The differing case has to run first. Once the item is learnt it goes into the memory, and
    // the next battle start would put it on the card, so the expected 0 could no longer be told
    // apart.
    for (bool differ : {true, false}) {
        SCOPED_TRACE(differ ? "priorities differ" : "same priority");
        reader_battle_start();
        SendOutFirst(200, 50);
        // The opponent has Speed 50 against 200 and still acts first. With move 233 against 33 the
        // priorities explain that; with 33 on both sides only the held item is left as a reason.
        setup->teams[0].chosenMove = differ ? 233 : 33;
        reader_note_move_row(7, 1, 33);
        reader_turn_order(2);
        reader_record_played(7);
        EXPECT_EQ(FoeCard(0).item, differ ? 0 : 3);
    }
    Env("PORT_TRAINER_MEMORY", "0");  // the item learnt above stays unapplied
    reader_battle_start();
    // Base Speed 60 at level 50 can reach (75 * 2 + 63) * 50 / 100 + 5 = 111, so acting before a
    // Speed of 60 proves nothing about an item.
    SendOutFirst(60, 50);  // its upper estimate passes 60: nothing learnt
    reader_note_move_row(7, 1, 33);
    reader_turn_order(2);
    reader_record_played(7);
    EXPECT_EQ(FoeCard(0).item, 0);
}

TEST_F(Reader, ItemMessagesTakeTheLongestNameAndNeedTheVariable) {
    reader_battle_start();
    SendOutFirst(100, 90);
    reader_item_message(1, 45, "Tallow Nut was eaten!");
    EXPECT_EQ(FoeCard(0).item, 2);
    // Message 46 has no item template, so its text must not replace item 2 even though it contains
    // an item's name.
    reader_item_message(1, 46, "Berry was eaten!");
    EXPECT_EQ(FoeCard(0).item, 2) << "not an item message";
    templ = "The item was eaten!";
    reader_item_message(1, 45, "Berry was eaten!");
    EXPECT_EQ(FoeCard(0).item, 2) << "a template without the item's variable names none";
}

TEST_F(Reader, RememberedRangeWithoutTheTrueSpeedIsDropped) {
    TrainerKey key = Key();
    TrainerMemorySeen seen[1] = {{20, 50, {33, 45, 0, 0}}};
    tm_set_team(enh_memory(), key, seen, 1);
    // The creature's real Speed is 90, set in SetUp, which is outside 100 to 111. Such a range
    // cannot be right for this creature, so the reader falls back to the one from base Speed 60
    // and level 50.
    tm_set_speed(enh_memory(), key, 20, 60, stat_range_make(100, 111), 0, 65535);
    tm_add_move(enh_memory(), key, 20, 45);
    tm_set_item(enh_memory(), key, 20, 1);
    reader_battle_start();
    EXPECT_EQ(StatRange(FoeCard(0).speed), stat_range_base(60, 50)) << "its own range stays";
    // Only the range is dropped: the move in slot 1 (bit value 2) and the item from the same entry
    // still reach the card.
    EXPECT_EQ(FoeCard(0).revealed, 2);
    EXPECT_EQ(FoeCard(0).item, 1);
    TrainerMemoryEntry* entry = tm_find_entry(tm_find(enh_memory(), key), 20);
    ASSERT_NE(entry, nullptr);
    // The range is forgotten in the memory as well, not merely ignored for this battle.
    EXPECT_EQ(entry->flags & kTmSpeedKnown, 0);

    Env("PORT_TRAINER_MEMORY", "0");
    reader_battle_start();
    EXPECT_EQ(FoeCard(0).revealed, 0) << "off: never applied";
    EXPECT_EQ(FoeCard(0).item, 0);
    SendOutFirst(100, 90);
    reader_move_shown(1, 33);
    // The switch stops the memory from being applied, not from being filled, so turning it on
    // later brings in what was seen meanwhile.
    EXPECT_TRUE(tm_move_known(tm_find_entry(tm_find(enh_memory(), key), 20), 33)) << "but still recorded";
}

TEST_F(Reader, TransformTakesTheOtherSidesFormAndRecord) {
    reader_battle_start();
    SendOutFirst(100, 90);
    // The fighter is put into the transformed state with species 10, the viewer's first creature,
    // before the move is shown, as the reader looks at the fighter to find out what it became.
    setup->teams[1].fighter.substatus17 = 0x08;
    setup->teams[1].fighter.species = 10;
    reader_move_shown(1, 144);
    const BattleCard& card = FoeCard(0);
    EXPECT_NE(card.flags & kCardTransformed, 0);
    EXPECT_EQ(card.speciesShown, 10);
    // The shown Speed is taken from the card of the copied creature, while the card's own species
    // and range still belong to the original.
    EXPECT_EQ(StatRange(card.speedShown), card_speed_range(reader_cards(0)->cards[0]));
    // 45 is also in the original's own list, so this checks that a move used in the copied form is
    // not credited to it.
    reader_move_shown(1, 45);
    EXPECT_EQ(card.revealed, 0) << "a transformed card learns no moves";
}

TEST_F(Reader, OutOfRangeSlotsSidesAndMovesAreIgnored) {
    // Move numbers end at 251, so 252 must come out like the empty slot after it: no name and type
    // 18, the index for no icon.
    setup->teams[1].members[0].moves[2] = 252;
    reader_battle_start();
    SendOutFirst(100, 90);
    reader_note_move_row(30, 1, 33);
    reader_note_move_row(-1, 1, 33);
    reader_record_played(30);
    reader_sent_out(2, 0);
    reader_move_shown(2, 33);
    reader_item_message(2, 45, "Berry was eaten!");
    reader_sent_out(1, 9);  // kept as the slot out, but no card
    // 33 is a move of slot 0, so the card would show it if the reader fell back to that slot
    // instead of finding no card for slot 9.
    reader_move_shown(1, 33);
    EXPECT_EQ(FoeCard(0).revealed, 0);
    reader_update_cards();
    SummarySnapshot s{};
    ASSERT_TRUE(enh_take_summary(&s));
    EXPECT_STREQ(s.moveNames[1][0][0], "Strike");
    EXPECT_EQ(s.moveNames[1][0][2][0], '\0');
    EXPECT_EQ(s.moveTypes[1][0][2], 18);
    EXPECT_EQ(s.moveNames[1][0][3][0], '\0');
    EXPECT_EQ(s.moveTypes[1][0][3], 18);
    EXPECT_EQ(s.viewer, 0u);

    Env("PORT_SUMMARY_BARS", "0");
    // Empties the mailbox, so that a snapshot found below could only come from the call that
    // follows.
    enh_mailboxes_reset_for_tests();
    reader_update_cards();
    EXPECT_FALSE(enh_take_summary(&s)) << "no snapshot without the summary bars";
    // TearDown does not clear this switch, so the test that sets it has to.
    unsetenv("PORT_SUMMARY_BARS");
    rt_env_reset_for_tests();
}

// The cards' nicknames reach the snapshot in UTF-8 with the game's own characters (its male and
// female signs, Latin-1 letters), a nickname that fills its field without a terminator cut there.
TEST_F(Reader, NicknamesKeepTheGamesCharacters) {
    std::memcpy(setup->teams[1].members[0].nickname, "VARN\xA9\0", 6);
    // The literal is split because a hexadecimal escape takes every hex digit after it: written in
    // one piece, the e would become part of the escape.
    std::memcpy(setup->teams[1].members[1].nickname, "Ren\xE9" "e\0", 6);
    // Twelve letters fill the field with no terminator, and eleven of them come out.
    std::memcpy(setup->teams[1].members[2].nickname, "ABCDEFGHIJKL", 12);
    reader_battle_start();
    reader_update_cards();
    SummarySnapshot s{};
    ASSERT_TRUE(enh_take_summary(&s));
    EXPECT_STREQ(s.nicknames[1][reader_card_of_slot(1, 0)], "VARN\xE2\x99\x82");
    EXPECT_STREQ(s.nicknames[1][reader_card_of_slot(1, 1)], "Ren\xC3\xA9" "e");
    EXPECT_STREQ(s.nicknames[1][reader_card_of_slot(1, 2)], "ABCDEFGHIJK");
}

// A withdrawn creature's HP as the battle tells it, per side, forgotten at the next battle's start.
TEST_F(Reader, WithdrawalsAreNotedPerSide) {
    reader_battle_start();
    // -1 means that no withdrawal was noted, which has to stay distinct from 0, a creature
    // withdrawn without HP.
    EXPECT_EQ(reader_withdrawn_had_hp(0), -1);
    reader_note_switch(1, 1);
    reader_note_switch(0, 0);
    reader_note_switch(2, 1);  // no such side
    EXPECT_EQ(reader_withdrawn_had_hp(0), 0);
    EXPECT_EQ(reader_withdrawn_had_hp(1), 1);
    reader_battle_start();
    EXPECT_EQ(reader_withdrawn_had_hp(1), -1);
}

// The order screen with one participant a side: the player (controller 0) on side 0, the
// computer on side 1, five creatures each, three to pick.
OrderScreen* OpenOrderScreen(BattleParams* params) {
    // The screen is a single shared record, so it is cleared before use. params must stay valid
    // until TearDown or a later clear, which is why the caller owns it.
    OrderScreen* screen = OrderSelect_Screen();
    std::memset(screen, 0, sizeof *screen);
    screen->params = params;
    for (int side = 0; side < 2; side++) {
        screen->columns[side].side = side;
        // Each side has three participant places, so side 1 starts at index 3; the other places
        // stay inactive.
        OrderPlayer& p = screen->players[3 * side];
        screen->active[3 * side] = 1;
        p.column = &screen->columns[side];
        p.controller = int8_t(side == 0 ? 0 : -1);
        p.toChoose = 3;
        // Filling every byte with 0xFF makes each entry -1, which means no pick made yet.
        std::memset(p.order, -1, sizeof p.order);
        for (int m = 0; m < 5; m++) {
            CreatureRecord& r = p.members[m];
            r.species = uint8_t(side == 0 ? 10 + m : 20 + m);
            r.level = 50;
            r.hp = r.max_hp = 80;
            r.moves[0] = 33;
            r.moves[1] = 45;
            r.speed = 70;
        }
    }
    return screen;
}

// Keeps only the three pick flags of a card on side 0, so that comparisons are not disturbed by
// other flags.
uint8_t Brought(const SummarySnapshot& s, int card) {
    return s.sides[0].cards[card].flags & (kCardDecided | kCardBrought | kCardNotBrought);
}

TEST_F(Reader, OrderScreenPicksMarkTheViewersCardsAndTheMemoryIsApplied) {
    TrainerKey key = Key();
    // Species 21 is the computer's second creature on the screen, so its move and item should turn
    // up on card 1 and on no other.
    TrainerMemorySeen seen[1] = {{21, 50, {33, 45, 0, 0}}};
    tm_set_team(enh_memory(), key, seen, 1);
    tm_add_move(enh_memory(), key, 21, 45);
    tm_set_item(enh_memory(), key, 21, 2);
    BattleParams params{};
    OrderScreen* screen = OpenOrderScreen(&params);
    OrderPlayer& mine = screen->players[0];
    reader_order_screen_frame();
    EXPECT_EQ(reader_viewer(), 0);
    SummarySnapshot s{};
    ASSERT_TRUE(enh_take_summary(&s));
    EXPECT_EQ(s.readerMode, 1);
    EXPECT_EQ(s.viewer, 0u);
    EXPECT_EQ(s.sides[0].count, 5);
    EXPECT_EQ(s.sides[0].picks, 3);
    EXPECT_EQ(s.sides[1].cards[1].species, 21) << "the screen's team order";
    EXPECT_EQ(s.sides[1].cards[1].revealed, 2) << "the memory's move";
    EXPECT_EQ(s.sides[1].cards[1].item, 2);
    EXPECT_EQ(s.sides[0].cards[0].item, 0);
    EXPECT_EQ(StatRange(s.sides[0].cards[0].speed), stat_range_exact(70)) << "the player's own creature";
    for (int card = 0; card < 5; card++) EXPECT_EQ(Brought(s, card), 0) << card;

    // order runs by pick and holds team positions: the first pick is creature 3, the second
    // creature 0. With one of three picks still open, creature 1 is undecided and carries no flag.
    mine.order[0] = 3;
    mine.order[1] = 0;
    reader_order_screen_frame();
    ASSERT_TRUE(enh_take_summary(&s));
    EXPECT_EQ(Brought(s, 3), kCardDecided | kCardBrought);
    EXPECT_EQ(Brought(s, 0), kCardDecided | kCardBrought);
    EXPECT_EQ(Brought(s, 1), 0);
    mine.order[2] = 4;
    mine.order[3] = 1;  // more than the pick count: never marked
    reader_order_screen_frame();
    ASSERT_TRUE(enh_take_summary(&s));
    EXPECT_EQ(Brought(s, 4), kCardDecided | kCardBrought);
    // Only the brought flag is tested: with all three picks made, a creature left out may well be
    // marked as decided.
    EXPECT_EQ(Brought(s, 1) & kCardBrought, 0);
    std::memset(mine.order, -1, sizeof mine.order);  // L: the picks reset
    mine.order[0] = 2;
    reader_order_screen_frame();
    ASSERT_TRUE(enh_take_summary(&s));
    // Checks every card, because creatures 3, 0 and 4 from the earlier picks must lose their
    // marks, not just creature 2 gain one.
    for (int card = 0; card < 5; card++) {
        EXPECT_EQ(Brought(s, card) & kCardBrought, card == 2 ? kCardBrought : 0) << card;
    }
    EXPECT_EQ(s.sides[1].cards[0].flags & kCardBrought, 0) << "the computer's picks stay unknown";

    // Leaving hands the reader back to the battle, whose cards come from the team blocks.
    reader_order_screen_end();
    EXPECT_EQ(reader_viewer(), -1);
    reader_battle_start();
    EXPECT_EQ(reader_viewer(), 0);
    // Three creatures come from the team blocks, where the screen showed five, so the count proves
    // that the cards were rebuilt.
    EXPECT_EQ(reader_cards(0)->count, 3);
    EXPECT_EQ(reader_cards(0)->cards[0].species, 10);
}

TEST_F(Reader, OrderScreenWithoutTheSummaryBarsOrARecordDoesNothing) {
    BattleParams params{};
    OrderScreen* screen = OpenOrderScreen(&params);
    Env("PORT_SUMMARY_BARS", "0");
    reader_order_screen_frame();
    SummarySnapshot s{};
    EXPECT_FALSE(enh_take_summary(&s));
    EXPECT_FALSE(reader_active());
    unsetenv("PORT_SUMMARY_BARS");
    rt_env_reset_for_tests();
    // Index 3 is side 1's only participant; with one side missing there is nothing to compare, and
    // no snapshot may be posted.
    screen->active[3] = 0;  // no record for side 1
    reader_order_screen_frame();
    EXPECT_FALSE(enh_take_summary(&s));
    screen->active[3] = 1;
    screen->players[3].controller = 1;  // two players: cards, but no viewer
    reader_order_screen_frame();
    ASSERT_TRUE(enh_take_summary(&s));
    EXPECT_EQ(reader_viewer(), -1);
    EXPECT_EQ(s.sides[1].cards[0].species, 20);
}

TEST(ReaderTypes, IconIndices) {
    // The game's type numbers have gaps. 0 to 5 keep their number, 7 to 9 move down by one (9
    // gives 8), 20 to 27 move down by eleven (27 gives 16), and everything tested outside these,
    // negatives included, gives 18.
    const int cases[][2] = {{0, 0}, {5, 5}, {6, 18}, {7, 6}, {9, 8}, {10, 18}, {19, 18}, {20, 9}, {27, 16}, {28, 18}, {-1, 18}};
    for (const auto& c : cases) EXPECT_EQ(reader_type_index(c[0]), c[1]) << c[0];
}

}  // namespace
