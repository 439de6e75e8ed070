// The battle session: the one current SessionRecord of a battle flow (cups, castle, event and
// free battles, the academy, the main-menu flows, the mobile link), its mode word with the fixed
// tables that map it to rules, opponent tables, stages, scene arguments and message entries, and
// the work records it hands to the entry screens, the screens around each battle and the battle:
// the entry setup, the match record, the battle parameters, the team records (BattleSetup), the
// stored team pair, the closing record; and the suspend and resume of a session through the
// saved-party block.
//
// All records are host memory of the game heap, host order. Operations on the current session
// answer a fixed fallback (0, -1, 0xFFFF or null) when there is none, and the builders answer
// null when their record was not allocated. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/creature.h"
#include "data/rules.h"

// Flag bits of the session.
constexpr uint16_t kSessionSecondRound = 0x0001;
constexpr uint16_t kSessionRepeatMatch = 0x0002;
constexpr uint16_t kSessionResumed = 0x0004;

// Participant slot values.
constexpr int8_t kParticipantComputer = -1;
constexpr int8_t kParticipantUnset = -2;

struct EntryMember {
    CreatureRecord creature;
    uint8_t unused[8];
};
static_assert(sizeof(EntryMember) == 96);

struct TeamPairRecord;

struct EntrySetup {
    EntryMember parties[4][6];
    int8_t map[4];
    char names[4][12];
    uint16_t entry_words[4];
    uint8_t ports[4];
    const RulesRecord* rules;
    uint8_t kind;
    TeamPairRecord* stored_pair;
    int32_t second_round;
    uint16_t mode;
    uint16_t room;
    uint8_t unused;
    uint8_t entry_mask;
};
static_assert(sizeof(EntrySetup) == 2408);

// The record of one match that the battle flows hand to the match screen, which writes back the
// match index and count, the continues count and the resolved trainer pictures.
struct MatchRecord {
    int8_t participants[4];     // 0-3 a human's controller, -1 (0xFF) a computer, -2 (0xFE) none
    int16_t opponent_table;     // -1 none
    uint8_t team_mode;          // pair mode: two participants a side
    uint8_t battle_result;
    uint16_t mode;
    uint16_t room;
    int16_t level_choice;       // -1, or 0-2
    uint8_t parties_kept;
    uint8_t second_round;
    uint8_t battle_bytes[11];   // the battle order with last_battle_byte: side << 4 | member, 0xFF ends
    uint8_t last_battle_byte;
    uint8_t name_texts[4][22];
    uint8_t picture_files[4];   // signed; -1 chooses by itself
    uint8_t picture_images[4];  // signed
    uint8_t sub_mode;
    uint8_t human_parties_kept;
    uint8_t picture_variants;   // bit n for participant n
    uint16_t pictures[4];       // resolved: side 1 file, image, side 2 file, image
    uint16_t match_index;
    uint16_t match_count;
    uint16_t continues;         // grows with flawless wins
    CreatureRecord parties[4][6];
    char names[4][12];
    uint16_t win_counters[2];
};
static_assert(sizeof(MatchRecord) == 2308);
static_assert(offsetof(MatchRecord, match_index) == 136 && offsetof(MatchRecord, parties) == 144);

struct BattleTeam;
struct BattleSetup;

struct BattleParams {
    CreatureRecord parties[4][6];
    BattleSetup* team_records;
    const RulesRecord* rules;
    int32_t team_mode;
    int8_t participants[4];
    char names[4][12];
    uint16_t values[4];
    int32_t academy;
    TeamPairRecord* stored_pair;
    int32_t from_stored_pair;
    uint16_t entry_words[4];
    uint32_t mode_and_room;
};
static_assert(sizeof(BattleParams) == 2224);

// One side of the battle. The runs only the battle uses stay bytes here.
struct BattleTeam {
    uint8_t battle0[2];
    uint8_t header[4];
    uint8_t battle6;
    uint8_t available;
    uint8_t member_count;
    uint8_t battle9;
    uint8_t header_byte;
    uint8_t battle11[6];
    uint8_t mark;
    uint8_t battle18[6];
    CreatureRecord members[12];
    uint8_t battle1080[84];
    char name[12];
    uint8_t value[4];
    uint8_t tail_block[68];
};
static_assert(sizeof(BattleTeam) == 1248);
static_assert(offsetof(BattleTeam, members) == 24 && offsetof(BattleTeam, name) == 1164);

struct BattleSetup {
    BattleTeam teams[2];
    uint8_t battle0[2];
    uint8_t team_source;
    uint8_t demo;  // 1: the attract mode's demonstration battle
    uint8_t battle4[2];
    uint8_t battle_result;
    uint8_t battle7;
    uint8_t battle_bytes[11];
    uint8_t last_battle_byte;
    uint8_t battle20[4];
    const RulesRecord* rules;
    uint8_t* stored_pair_tail;
};
static_assert(sizeof(BattleSetup) == 2536);

struct TeamPairHalf {
    uint8_t name[11];
    uint8_t value0;
    uint8_t value1;
    uint8_t second_name[23];
    uint16_t entry_word;
    uint8_t unused38[2];
    CreatureStored creatures[6];
    uint8_t side_block[68];
    uint8_t chosen[3];
    uint8_t unused471[5];
};
static_assert(sizeof(TeamPairHalf) == 476);

struct TeamPairRecord {
    TeamPairHalf halves[2];
    uint8_t tail_unused[108];
    RulesRecord rules;
    uint8_t tail_unused2[32];
    uint16_t mode;
    uint16_t room;
    uint8_t tail_unused3[4];
};
static_assert(sizeof(TeamPairRecord) == 1168);
static_assert(offsetof(TeamPairRecord, tail_unused) == 952);

struct SideRecord {
    uint8_t first;
    uint8_t mark;
    uint16_t entry_word;
    char name[12];
    CreatureRecord members[6];
};
static_assert(sizeof(SideRecord) == 544);

struct ClosingRecord {
    uint16_t mode;
    uint16_t room;
    uint16_t stage;
    uint16_t second_round;
    CreatureRecord members[6];
};
static_assert(sizeof(ClosingRecord) == 536);

struct CupSelectArgs {
    uint16_t second_round;
    uint8_t value;
    uint8_t unused;
};
static_assert(sizeof(CupSelectArgs) == 4);

struct CastleArgs {
    uint16_t second_round;
    uint16_t values_a[2];
    uint8_t unused[2];
    uint16_t values_b[4];
};
static_assert(sizeof(CastleArgs) == 16);

// The header of the saved party (the block keeps 32 bytes).
struct SuspendedHeader {
    uint16_t mode;
    uint16_t room;
    uint8_t second_round;
    uint8_t match;
    uint8_t result;
    uint8_t match_count;
    uint16_t entry_word;
    char name[12];
    uint8_t entry_mask;
    uint8_t unused[9];
};
static_assert(sizeof(SuspendedHeader) == 32);

struct SessionLinkRecord {
    void* sides;
    uint32_t word;
    uint16_t value;
    uint8_t rest[74];
};
static_assert(sizeof(SessionLinkRecord) == 88);

// The academy's link record ({8 bytes, the team records, the caller's pointer}): the academy
// mode's battle rank and opponent, whether the battle was left unplayed, the session's teams and
// the quiz request the academy fills.
struct QuizRequest;
struct SessionPartyRef {
    uint8_t rank;            // the chosen battle rank
    uint8_t opponent;
    uint8_t battle_not_run;  // 1 when the academy battle ended without being played
    uint8_t unused[5];
    BattleSetup* team_records;
    QuizRequest* request;
};
static_assert(sizeof(SessionPartyRef) == 24);

struct SessionRecord {
    uint16_t mode;
    int16_t room;
    uint16_t flags;
    int16_t rules_index;
    int8_t participants[4];
    int32_t team_mode;
    int16_t opponent_table;
    int16_t match;
    int16_t stage;
    int16_t match_count;
    int16_t result_word;
    uint8_t team_source;
    uint8_t link_choice;
    BattleSetup* team_records;
    TeamPairRecord* stored_pair;
    EntrySetup* entry_setup;
    BattleParams* battle_params;
    MatchRecord* match_record;
    SessionPartyRef* party_ref;
    SessionLinkRecord* link_record;
    ClosingRecord* closing;
    RulesRecord own_rules;
};
static_assert(sizeof(SessionRecord) == 168);
static_assert(offsetof(SessionRecord, match) == 18 && offsetof(SessionRecord, team_records) == 32);

SessionRecord* Session_GetCurrent();

// Creation and removal.
SessionRecord* Session_Construct(int32_t read_options, void* saved_header, CreatureRecord* saved_creatures);
SessionRecord* Session_Create(int32_t read_options, void* saved_header, CreatureRecord* saved_creatures);
SessionRecord* Session_CreateForMode(int32_t read_options);
void Session_Forget();
SessionPartyRef* Session_AttachPartyRef(QuizRequest* request);
// The academy link record of the current session (Session_AttachPartyRef), or null.
SessionPartyRef* Session_GetAcademyRecord();
SessionLinkRecord* Session_CreateLinkRecord();

// Accessors: setters answer 1, or 0 without a session.
int32_t Session_SetMode(uint16_t mode);
uint16_t Session_GetMode();
int32_t Session_SetRoom(int32_t room);
int32_t Session_GetRoom();
int32_t Session_SetFlags(uint16_t bits);
int32_t Session_ClearFlags(uint16_t bits);
bool Session_TestFlags(uint16_t bits);
int32_t Session_IsSecondRound();
int32_t Session_SetRulesIndex(int32_t index);
int32_t Session_CopyRules(const RulesRecord* rules);
int32_t Session_GetRulesIndex();
int32_t Session_SetParticipants(int32_t a, int32_t b, int32_t c, int32_t d);
int32_t func_8006AC28(int32_t team_mode);
int32_t Session_SetOpponentTable(uint16_t mode, int32_t room, int32_t second_round);
int32_t Session_GetOpponentTable();
int32_t Session_SetMatch(int32_t match);
int32_t Session_GetMatch();
int32_t Session_SetMatchCount(int32_t count);
int32_t Session_GetMatchCount();
bool Session_IsLastMatch();
bool Match_IsLast(int32_t index, int32_t count);
int32_t Session_SetStage(int32_t stage);
int32_t Session_GetStage();
int32_t func_8006B7D8(int32_t result_word);
int32_t Session_SetTeamSource(int32_t source);
int32_t Session_SetLinkChoice(int32_t choice);
void Session_RequestResume();
void Session_CancelResume();

// Mode tables (pure).
int32_t Session_ModeToRulesIndex(uint16_t mode, int32_t room, int32_t second_round);
int32_t Session_ModeToTable(uint16_t mode, int32_t room, int32_t second_round);
int32_t Session_ModeToTableAgain(uint16_t mode, int32_t room, int32_t second_round);
int32_t Session_ModeToStage(uint16_t mode, int32_t room, int32_t match);
int32_t Session_RulesToSceneArg(int32_t rules_index);
// The castle's battle-music pair (scene, base of the index) of a room in the flow's numbering
// (1-20): of its room source, and of the flow.
void func_80067930(int32_t room_source, int32_t* scene, int32_t* base);
void func_80067AE0(int32_t room, int32_t* scene, int32_t* base);
int32_t Session_RoomToGroup(int32_t room);
int32_t Session_CupRoomIndex(int32_t room);
bool func_8006AFB4(int32_t table);
uint16_t Session_DebugModeWord(int32_t i);
int32_t Session_ModeToEntryKind(uint16_t mode, int32_t rules_index);
int32_t Session_ModeNameEntry(uint16_t mode);
int32_t Session_RoomNameEntry(int32_t room);
char* Session_FormatMatchText(char* buffer, int32_t length, uint16_t mode, int32_t room, int32_t match, int32_t count);

// The records handed to the screens and the battle.
void Session_BuildParticipantMap(const int8_t* participants, int8_t* map);
int32_t Session_FindComputerEntry(const int8_t* map);
int32_t Session_ClearEntrySetup();
EntrySetup* Session_GetEntrySetup();
int32_t Session_ApplySideRecords(const SideRecord* pair, int32_t with_creatures);
int32_t Session_ApplyMatchChoices();
MatchRecord* Session_BuildMatchRecord();
MatchRecord* Session_BuildMatchRecordAlt();
int32_t Session_SetMatchLabel(int32_t participant, const uint8_t* label, uint8_t a, uint8_t b);
BattleParams* Session_BuildBattleParams();
BattleSetup* Session_GetTeamRecords();
BattleSetup* Session_PeekTeamRecords();
// Trainer rows of the trainer tables (big-endian): a six-member party from a row (its member
// count at byte 4, the stored 24-byte members from byte 8; the remaining slots cleared), and one
// creature from a stored member (the opponent-team member reader).
void Trainer_LoadParty(CreatureRecord* party, const uint8_t* row);
void Trainer_ConvertMember(CreatureRecord* record, const uint8_t* stored);
int32_t func_8006AED4(int32_t team, const uint32_t* value);
int32_t Session_SetTeamValueMarked(int32_t team, const uint32_t* value);
void TeamPair_Reset(TeamPairRecord* pair);
int32_t TeamPair_SetChoice(TeamPairRecord* pair, int32_t half, int32_t first, int32_t second, int32_t third);
const RulesRecord* TeamPair_StoreFromParams(TeamPairRecord* pair, const BattleParams* params);
int32_t TeamPair_Unpack(BattleSetup* teams, const TeamPairRecord* pair);
void TeamPair_CopyRulesToTeam(BattleSetup* teams, const TeamPairRecord* pair, int32_t team, int32_t half);
CupSelectArgs* Session_CreateCupSelectArgs(uint8_t value);
void Session_FreeCupSelectArgs(CupSelectArgs* args);
CastleArgs* Session_CreateCastleArgs(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f);
void Session_FreeCastleArgs(CastleArgs* args);
SideRecord* Session_AllocSidePair();
void Session_FreeSidePair(SideRecord* pair);
ClosingRecord* Session_CreateClosingRecord();
void Session_FreeClosingRecord(ClosingRecord* record);
int32_t Session_SaveSuspended(int32_t advance, int32_t result);
int32_t Session_RestoreSuspended(const SuspendedHeader* header, const CreatureRecord* creatures);
