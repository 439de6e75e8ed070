// The battle session: its mode tables, the record's fallbacks, the records it hands on, the
// stored team pair, and suspend and resume through the saved party.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/mobile_battle.h"
#include "data/save.h"
#include "data/save_records.h"
#include "data/session.h"
#include "game_link.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

// Drives the battle session through its free functions and compares the results with fixed tables
// and hand-filled records. The functions work on one current session kept outside the tests, so
// setup and teardown forget it and each test creates its own, except the one that checks the
// answers given without any. The tests follow a session's data outward: from mode and participants
// into the entry setup, then into the match record, battle parameters and team records. The last
// two go through the saved party and through a mobile request instead.
class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Session_Forget();
        // A pending resume request outlives the session itself, and the next creation would take
        // it and mark its session as resumed.
        Session_CancelResume();
        KernelTesting::TheFakes().answers.clear();
        for (int i = 0; i < 4; i++) {
            // The two tables get separate number ranges, so a result names both its table and its
            // entry: mode 0x001 in room 3 must give 23 (cup entry 2), mode 0x002 in room 4 must
            // give 34 (free entry 3).
            gCupRulesIndices[i] = 21 + i;
            gFreeRulesIndices[i] = 31 + i;
        }
    }
    void TearDown() override { Session_Forget(); }
    Testing::SaveHarness save;
};

// One row of a mode table check: the inputs and the expected answer. Functions that take no room
// or argument ignore those columns, which then mostly hold 0.
struct ModeCase {
    uint16_t mode;
    int32_t room, arg, result;
};

TEST_F(SessionTest, ModeTables) {
    // Room 5 in mode 0x001 lies past the four cup entries and gives -1. For modes 0x003 and 0x500
    // the argument moves the answer from 12 to 13.
    for (const ModeCase& c : std::vector<ModeCase>{
             {0x000, 1, 0, 0},   {0x001, 3, 0, 23},  {0x001, 5, 0, -1}, {0x002, 4, 1, 34},  {0x003, 1, 0, 12},
             {0x003, 1, 1, 13},  {0x210, 1, 0, 14},  {0x220, 1, 0, 5},  {0x104, 1, 0, -1},  {0x300, 9, 0, 6},
             {0x400, 25, 0, 12}, {0x500, 0, 0, 12},  {0x500, 0, 1, 13}, {0x600, 0, 0, 11},  {0x700, 1, 0, -1},
             {0x701, 1, 0, -1}}) {
        EXPECT_EQ(Session_ModeToRulesIndex(c.mode, c.room, c.arg), c.result) << std::hex << c.mode << " " << c.room;
    }
    // The rows sit on the edges of the accepted room ranges. Mode 0x300 answers for rooms 5 and 24
    // but gives -1 for 4 and 25; mode 0x400 maps rooms 25 to 27 onto 69 to 71 and rejects 28.
    for (const ModeCase& c : std::vector<ModeCase>{
             {0x000, 0, 0, 11},  {0x000, 0, 1, 38},  {0x003, 0, 0, 12},  {0x003, 0, 1, 39},  {0x001, 1, 0, 7},
             {0x001, 4, 1, 37},  {0x001, 5, 0, -1},  {0x002, 1, 0, 61},  {0x002, 4, 1, 68},  {0x004, 1, 0, -1},
             {0x102, 5, 0, -1},  {0x200, 0, 0, 5},   {0x500, 0, 1, 6},   {0x600, 0, 0, 33},  {0x600, 0, 1, 60},
             {0x300, 4, 0, -1},  {0x300, 5, 0, 13},  {0x300, 24, 1, 59}, {0x300, 25, 0, -1}, {0x400, 25, 0, 69},
             {0x400, 27, 1, 71}, {0x400, 28, 0, -1}, {0x700, 1, 0, -1}}) {
        EXPECT_EQ(Session_ModeToTable(c.mode, c.room, c.arg), c.result) << std::hex << c.mode << " " << std::dec << c.room;
    }
    // Session_ModeToTable gave 13 for this same mode, room and argument above. With 72 scripted as
    // the answer, the second lookup must return 72.
    KernelTesting::TheFakes().Script("enh_glc_cup_table", {72});
    EXPECT_EQ(Session_ModeToTableAgain(0x300, 5, 0), 72);

    // In room 14 the argument is added to the base stage 9 only while it is in range: 3 gives 12,
    // but 4 falls back to 9. Modes 0x703 and 0x704 show that the low byte matters in the 0x700
    // group, giving 26 and 28.
    for (const ModeCase& c : std::vector<ModeCase>{
             {0x300, 5, 0, 0},   {0x300, 9, 0, 5},   {0x300, 13, 0, 7},  {0x300, 14, 0, 9},  {0x300, 14, 3, 12},
             {0x300, 14, 4, 9},  {0x300, 15, 0, 13}, {0x300, 18, 0, 18}, {0x300, 24, 0, 22}, {0x300, 4, 0, -1},
             {0x400, 0, 0, 27},  {0x500, 0, 0, 28},  {0x600, 0, 0, 29},  {0x000, 0, 0, 23},  {0x001, 0, 0, 25},
             {0x002, 0, 0, 24},  {0x103, 0, 0, 26},  {0x210, 0, 0, 28},  {0x703, 0, 0, 26},  {0x704, 0, 0, 28}}) {
        EXPECT_EQ(Session_ModeToStage(c.mode, c.room, c.arg), c.result) << std::hex << c.mode << " " << std::dec << c.room;
    }
    // Indexed by rules index, 0 to 14. An index on either side of the table answers 0, which is
    // also a regular entry, so 0 alone does not signal a bad index.
    const int32_t scene[] = {9, 4, 5, 6, 7, 16, 0, 0, 1, 2, 3, 15, 8, 8, 17};
    for (int i = 0; i < 15; i++) {
        EXPECT_EQ(Session_RulesToSceneArg(i), scene[i]) << i;
    }
    EXPECT_EQ(Session_RulesToSceneArg(15), 0);
    EXPECT_EQ(Session_RulesToSceneArg(-1), 0);

    const int32_t names[] = {90, 91, 92, 93, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 79, 69, 72, 68, 70, 71, 67, 73, 74, 82};
    // The loop runs one room past each end, 0 and 25, to check the -1 answers. The range test
    // comes before names[room - 1], which keeps the expected table from being read outside its 24
    // entries.
    for (int room = 0; room <= 25; room++) {
        EXPECT_EQ(Session_RoomNameEntry(room), room >= 1 && room <= 24 ? names[room - 1] : -1) << room;
        const int32_t group = room >= 5 && room <= 13 ? 0 : room == 14 || room == 15 ? 1 : room >= 16 && room <= 24 ? 2 : -1;
        EXPECT_EQ(Session_RoomToGroup(room), group) << room;
        EXPECT_EQ(Session_CupRoomIndex(room), room >= 1 && room <= 4 ? room - 1 : -1) << room;
    }
    // In the 0x000 group the low byte picks the name, and 4 has none. In the 0x300 group it does
    // not matter here: 0x3FF gives 94 just as 0x300 does.
    for (const ModeCase& c : std::vector<ModeCase>{{0x000, 0, 0, 85}, {0x001, 0, 0, 83}, {0x002, 0, 0, 84},
                                                   {0x003, 0, 0, 86}, {0x004, 0, 0, -1}, {0x300, 0, 0, 94},
                                                   {0x3FF, 0, 0, 94}, {0x100, 0, 0, -1}, {0x700, 0, 0, -1}}) {
        EXPECT_EQ(Session_ModeNameEntry(c.mode), c.result) << std::hex << c.mode;
    }
    for (const ModeCase& c : std::vector<ModeCase>{{0x000, 0, 0, 1}, {0x101, 0, 0, 2}, {0x003, 0, 0, 3},
                                                   {0x002, 0, 0, -1}, {0x200, 0, 5, 0}, {0x201, 0, 4, 2},
                                                   {0x300, 0, 0, 4},  {0x400, 0, 0, -1}, {0x500, 0, 0, -1},
                                                   {0x600, 0, 0, 5},  {0x700, 0, 0, -1}}) {
        EXPECT_EQ(Session_ModeToEntryKind(c.mode, c.arg), c.result) << std::hex << c.mode;
    }
    const uint16_t debug[] = {0x220, 0x000, 0x001, 0x003, 0x300, 0x600, 0xFFFF};
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(Session_DebugModeWord(i), debug[i]) << i;
    }
    // 69 to 71 are the tables that mode 0x400 yields for rooms 25 to 27, so both ends are tested
    // together with the neighbours just outside.
    EXPECT_TRUE(func_8006AFB4(69) && func_8006AFB4(71));
    EXPECT_FALSE(func_8006AFB4(68) || func_8006AFB4(72));
}

TEST_F(SessionTest, WithoutASessionEveryOperationAnswersItsFallback) {
    // 0xFFFF stands for no mode; a newly created session starts with the same value, so this
    // answer does not tell the two states apart.
    EXPECT_EQ(Session_GetMode(), 0xFFFF);
    EXPECT_EQ(Session_GetRoom(), 0);
    EXPECT_EQ(Session_GetRulesIndex(), -1);
    EXPECT_EQ(Session_GetMatch(), -1);
    EXPECT_EQ(Session_GetStage(), -1);
    EXPECT_EQ(Session_GetOpponentTable(), -1);
    EXPECT_FALSE(Session_TestFlags(0xFFFF));
    EXPECT_FALSE(Session_IsLastMatch());
    EXPECT_EQ(Session_SetMode(1), 0);
    EXPECT_EQ(Session_GetEntrySetup(), nullptr);
    EXPECT_EQ(Session_BuildMatchRecord(), nullptr);
    EXPECT_EQ(Session_BuildMatchRecordAlt(), nullptr);
    EXPECT_EQ(Session_BuildBattleParams(), nullptr);
    EXPECT_EQ(Session_GetTeamRecords(), nullptr);
    EXPECT_EQ(Session_PeekTeamRecords(), nullptr);
    EXPECT_EQ(Session_SaveSuspended(1, 0), 0);
    EXPECT_EQ(Session_ApplyMatchChoices(), 0);
    // This one works from its arguments rather than the session. Matches count from 0, so match 2
    // is the last of 3.
    EXPECT_TRUE(Match_IsLast(2, 3));

    // Unlike the builders above, this returns a filled record even with no session. The caller
    // owns it and must hand it back to Session_FreeClosingRecord.
    ClosingRecord* closing = Session_CreateClosingRecord();
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->mode, 3);
    EXPECT_EQ(closing->room, 4);
    EXPECT_EQ(closing->stage, 8);
    EXPECT_EQ(closing->members[5].species, 30);
    Session_FreeClosingRecord(closing);
}

TEST_F(SessionTest, CreationSetsTheDefaultsAndConsumesTheResumeWord) {
    SessionRecord* s = Session_CreateForMode(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Session_GetCurrent(), s);
    EXPECT_EQ(s->mode, 0xFFFF);
    EXPECT_EQ(s->rules_index, -1);
    // -2 marks an empty seat, as opposed to -1, which marks the computer.
    EXPECT_EQ(s->participants[3], -2);
    EXPECT_EQ(s->stage, -1);
    EXPECT_EQ(s->flags, 0);
    ASSERT_NE(s->entry_setup, nullptr);
    EXPECT_EQ(s->entry_setup->ports[0], 0xFF);
    EXPECT_NE(s->stored_pair, nullptr);

    // The request works once: creation turns it into the kSessionResumed flag and zeroes
    // gSessionResume, so a later session does not count as resumed.
    Session_RequestResume();
    s = Session_CreateForMode(0);
    EXPECT_TRUE(Session_TestFlags(kSessionResumed));
    EXPECT_EQ(gSessionResume, 0);

    RulesRecord own{};
    own.max_level = 77;
    // Copying a rule set also switches the rules index to kRulesOwnCopy, and the entry setup then
    // points at rules with the copied level of 77.
    EXPECT_EQ(Session_CopyRules(&own), 1);
    EXPECT_EQ(Session_GetRulesIndex(), kRulesOwnCopy);
    EXPECT_EQ(Session_GetEntrySetup()->rules->max_level, 77);
    // Choosing a numbered rule set drops the session's own copy, so its maximum level goes from 77
    // back to 0.
    Session_SetRulesIndex(3);
    EXPECT_EQ(s->own_rules.max_level, 0);
}

TEST_F(SessionTest, ParticipantMapsAndTheComputersBlock) {
    struct Case {
        int8_t slots[4];
        uint16_t mode;
        int8_t map[4];
    };
    // In these cases block n holds n when participant number n plays, and blocks nobody uses hold
    // -2. In mode 0x200 the computer takes the lowest free block, once only: {2, -1, -1, -2}
    // becomes {-1, -2, 2, -2}. In mode 0x000 it gets no block in the map.
    const Case cases[] = {
        {{-1, 0, -2, -2}, 0x200, {0, -1, -2, -2}},
        {{-1, 0, -2, -2}, 0x000, {0, -2, -2, -2}},
        {{0, 1, -2, -2}, 0x200, {0, 1, -2, -2}},
        {{2, -1, -1, -2}, 0x200, {-1, -2, 2, -2}},
    };
    for (const Case& c : cases) {
        Session_CreateForMode(0);
        Session_SetParticipants(c.slots[0], c.slots[1], c.slots[2], c.slots[3]);
        Session_SetMode(c.mode);
        EntrySetup* e = Session_GetEntrySetup();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(std::memcmp(e->map, c.map, 4), 0) << int(c.slots[0]) << " " << std::hex << c.mode;
    }
    // Participant 0 is the computer (block 1): the match record's party 0 is block 1's.
    Session_CreateForMode(0);
    Session_SetParticipants(-1, 0, -2, -2);
    EntrySetup* e = Session_GetEntrySetup();
    e->parties[1][0].creature.species = 44;
    e->parties[0][0].creature.species = 33;
    // Bit 1 belongs to block 1, which supplies party 0 of the match record, so the bit must move
    // along with the party and come out as 0x01 in picture_variants.
    e->entry_mask = 0x02;
    MatchRecord* m = Session_BuildMatchRecord();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->parties[0][0].species, 44);
    EXPECT_EQ(m->parties[1][0].species, 33);
    EXPECT_EQ(m->parties[2][0].species, 0);
    EXPECT_EQ(m->picture_variants, 0x01);
    // 0xFF is the picture file of a seat without a participant.
    EXPECT_EQ(m->picture_files[3], 0xFF);
}

TEST_F(SessionTest, BattleParamsAndTheAfterBattleRecordFollowTheTeamMode) {
    for (int32_t team_mode : {0, 1}) {
        Session_CreateForMode(0);
        Session_SetParticipants(0, 1, 2, 3);
        func_8006AC28(team_mode);
        EntrySetup* e = Session_GetEntrySetup();
        for (int b = 0; b < 4; b++) {
            e->entry_words[b] = uint16_t(100 + b);
        }
        // The match record has to exist first, because the battle parameters take their names and
        // pictures from it; the values written here must show up in them.
        MatchRecord* m = Session_BuildMatchRecord();
        std::strcpy(m->names[0], "FIRST");
        std::strcpy(m->names[1], "SECOND");
        m->pictures[1] = 9;
        BattleParams* p = Session_BuildBattleParams();
        ASSERT_NE(p, nullptr);
        // The second side sits in slot 2 in team mode and in slot 1 otherwise. Since 1 + 2 = 3, 3
        // - at is the other of the two slots, which must stay empty.
        const int at = team_mode != 0 ? 2 : 1;
        EXPECT_STREQ(p->names[0], "FIRST");
        EXPECT_STREQ(p->names[at], "SECOND") << team_mode;
        EXPECT_EQ(p->names[3 - at][0], 0) << team_mode;
        EXPECT_EQ(p->entry_words[at], 100 + at);
        EXPECT_EQ(p->entry_words[3 - at], 0);
        EXPECT_EQ(p->values[1], team_mode == 0 ? 9 : 0);

        BattleSetup* t = Session_PeekTeamRecords();
        // A party holds six, so in team mode member 6 of the first team opens the next party: 66
        // is expected at parties[1][0], and the second team moves on to party 2.
        t->teams[0].member_count = 8;
        t->teams[0].members[6].species = 66;
        t->teams[1].member_count = 1;
        t->teams[1].members[0].species = 11;
        // Lies beyond the member count of 1, so it must not reach the match record; the place
        // where it would land is expected to be 0.
        t->teams[1].members[1].species = 12;
        t->battle_result = 4;
        m = Session_BuildMatchRecordAlt();
        EXPECT_EQ(m->battle_result, 4);
        if (team_mode == 0) {
            EXPECT_EQ(m->parties[1][0].species, 11);
            EXPECT_EQ(m->parties[1][1].species, 0);
        } else {
            EXPECT_EQ(m->parties[1][0].species, 66);
            EXPECT_EQ(m->parties[2][0].species, 11);
            EXPECT_EQ(m->parties[2][1].species, 0);
        }
        Session_BuildMatchRecord();
        EXPECT_EQ(t->teams[1].member_count, 0);  // cleared before each battle
    }
}

TEST_F(SessionTest, StoredPairsUnpackTheChosenMembersFirst) {
    struct Case {
        uint8_t chosen[3];
        uint8_t order[6];
    };
    // A choice that is out of range or repeated gives its place to the lowest member not yet
    // placed, and the rest follow in order. For {7, 2, 2}: 7 becomes 0, 2 stays, the second 2
    // becomes 1, then come 3, 4 and 5.
    const Case cases[] = {
        {{2, 0, 5}, {2, 0, 5, 1, 3, 4}},
        {{7, 2, 2}, {0, 2, 1, 3, 4, 5}},
        {{5, 5, 255}, {5, 0, 1, 2, 3, 4}},
    };
    Session_CreateForMode(0);
    SessionRecord* s = Session_GetCurrent();
    TeamPairRecord* pair = s->stored_pair;
    for (const Case& c : cases) {
        TeamPair_Reset(pair);
        for (int h = 0; h < 2; h++) {
            for (int k = 0; k < 6; k++) {
                // The first stored byte comes out as the species. Values 1 to 6 in half 0 and 11
                // to 16 in half 1 show which half and position each unpacked member came from.
                pair->halves[h].creatures[k].bytes[0] = uint8_t(10 * h + k + 1);
            }
            TeamPair_SetChoice(pair, h, c.chosen[0], c.chosen[1], c.chosen[2]);
        }
        std::memcpy(pair->halves[1].name, Testing::TestCodes("ANNA").data(), 5);
        // The source must be set before the team records are fetched, since source 2 is what makes
        // them come from the stored pair.
        Session_SetTeamSource(2);
        BattleSetup* t = Session_GetTeamRecords();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->team_source, 2);
        EXPECT_EQ(t->stored_pair_tail, pair->tail_unused);
        for (int h = 0; h < 2; h++) {
            // The count covers the three chosen places only, although all six members are unpacked
            // behind them.
            EXPECT_EQ(t->teams[h].member_count, 3);
            EXPECT_EQ(t->teams[h].header[2], h);
            for (int k = 0; k < 6; k++) {
                EXPECT_EQ(t->teams[h].members[k].species, 10 * h + c.order[k] + 1) << int(c.chosen[0]) << " " << k;
            }
        }
        EXPECT_STREQ(t->teams[1].name, "ANNA");
    }
}

TEST_F(SessionTest, SuspendAndResumeThroughTheSavedParty) {
    ASSERT_NE(Session_CreateForMode(1), nullptr);
    ASSERT_EQ(Save_OpenBank(3), 1);
    Session_SetMode(0x001);
    Session_SetRoom(3);
    Session_SetFlags(kSessionSecondRound);
    Session_SetMatch(1);
    Session_SetMatchCount(4);
    EntrySetup* e = Session_GetEntrySetup();
    e->parties[0][0].creature.species = 7;
    // Position 1 is left empty on purpose. Mask 0x05 selects positions 0 and 2, and the saved
    // party closes the gap, so species 9 comes back at position 1.
    e->parties[0][2].creature.species = 9;
    e->entry_words[0] = 0x4242;
    std::strcpy(e->names[0], "TAV");
    e->entry_mask = 0x05;
    EXPECT_EQ(Session_SaveSuspended(1, 4), 1);
    // Saving the party fills only the opened bank; this write puts it into flash, where the next
    // check looks for it.
    ASSERT_EQ(Save_WriteBank(3), 1);
    EXPECT_TRUE(save.flash.ElementValid(21, 0, 0, 0));

    // With the session gone from memory, whatever the resumed one reports can only come from the
    // saved party.
    Session_Forget();
    Session_RequestResume();
    SuspendedHeader header{};
    std::vector<CreatureRecord> creatures(6);
    SessionRecord* s = Session_Create(1, &header, creatures.data());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(Session_TestFlags(kSessionResumed));
    EXPECT_EQ(header.mode, 0x001);
    EXPECT_EQ(header.room, 3);
    EXPECT_EQ(header.second_round, 1);
    // The session was at match 1 when suspended, and the header holds 2.
    EXPECT_EQ(header.match, 2);
    EXPECT_EQ(header.result, 4);
    EXPECT_EQ(header.match_count, 4);
    EXPECT_EQ(creatures[0].species, 7);
    EXPECT_EQ(creatures[1].species, 9);
    // The saved party was reset and written.
    EXPECT_EQ(Save_LoadSuspendedParty(&header, nullptr), 0);

    // The stored party has been used up by now, so restoring relies on a header and creatures that
    // the caller kept.
    SuspendedHeader kept{};
    kept.mode = 0x001;
    kept.room = 3;
    kept.second_round = 1;
    kept.match = 2;
    std::strcpy(kept.name, "TAV");
    ASSERT_EQ(Session_RestoreSuspended(&kept, creatures.data()), 1);
    EXPECT_EQ(Session_GetMode(), 0x001);
    EXPECT_EQ(Session_GetMatch(), 2);
    EXPECT_TRUE(Session_IsSecondRound());
    EXPECT_STREQ(Session_GetEntrySetup()->names[0], "TAV");
    EXPECT_EQ(Session_GetEntrySetup()->parties[0][1].creature.species, 9);
}

// The mobile-link rounds' battles: a card's two sides (the card's own rule set with mode byte 16,
// else the mode's preset; the player on side 1 with result 2, the computer on both with 1), the
// teams from the card's stored creatures; the team battle under the request's rule set with both
// team blocks; a request without its records sets nothing up.
TEST_F(SessionTest, MobileBattlesComeFromTheRequest) {
    Session_CreateForMode(0);
    SessionRecord* s = Session_GetCurrent();
    MobileBattleCard card;
    std::memset(&card, 0, sizeof card);
    card.mode = 16;
    card.room = 3;
    card.rules.max_level = 55;
    card.halves[1].creatures[0].bytes[0] = 25;
    MobileLinkRequest r{};
    // Without a card the setup returns 0; once the card is there, kind 4 is still refused.
    EXPECT_EQ(Session_SetupMobileBattleFrom(&r, 2), 0);
    r.card = &card;
    EXPECT_EQ(Session_SetupMobileBattleFrom(&r, 4), 0);
    ASSERT_EQ(Session_SetupMobileBattleFrom(&r, 2), 1);
    // The card's mode byte goes into the low byte of the 0x0700 group: 16 is 0x10, giving 0x0710.
    EXPECT_EQ(s->mode, 0x0710);
    EXPECT_EQ(s->room, 3);
    EXPECT_EQ(s->rules_index, kRulesOwnCopy);
    EXPECT_EQ(s->own_rules.max_level, 55);
    EXPECT_EQ(s->participants[0], 0);
    EXPECT_EQ(s->participants[1], -1);
    BattleSetup* t = Session_GetTeamRecords();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->teams[1].members[0].species, 25);

    // Any mode byte but 16 drops the card's own rules: 3 makes mode 0x0703, whose preset index is
    // looked up instead.
    card.mode = 3;
    ASSERT_EQ(Session_SetupMobileBattleFrom(&r, 1), 1);
    EXPECT_EQ(s->participants[0], -1);
    EXPECT_EQ(s->rules_index, Session_ModeToRulesIndex(0x0703, 3, 0));

    MobileTeam teams[2] = {};
    std::memcpy(teams[0].name, "MIRA", 5);
    teams[0].trainer_id = 777;
    teams[0].members[0].species = 152;
    teams[1].members[0].species = 4;
    RulesRecord rules{};
    // The kind decides where the rules come from: kRulesOwnCopy copies the record into the
    // session, while an ordinary value such as the 2 set further down is used directly as the
    // rules index.
    rules.kind = kRulesOwnCopy;
    rules.min_level = 30;
    r.player_team = &teams[0];
    r.opponent_team = &teams[1];
    r.rules = &rules;
    r.battle_option = 2;
    ASSERT_EQ(Session_SetupMobileBattleFrom(&r, 3), 1);
    EXPECT_EQ(s->rules_index, kRulesOwnCopy);
    EXPECT_EQ(s->own_rules.min_level, 30);
    EXPECT_EQ(s->link_choice, 2);
    EXPECT_EQ(s->participants[0], 0);
    EXPECT_STREQ(s->entry_setup->names[0], "MIRA");
    EXPECT_EQ(s->entry_setup->entry_words[0], 777);
    EXPECT_EQ(s->entry_setup->parties[0][0].creature.species, 152);
    rules.kind = 2;
    ASSERT_EQ(Session_SetupMobileBattleFrom(&r, 3), 1);
    EXPECT_EQ(s->rules_index, 2);
}

}  // namespace
