/*
 * Keeps the current session record, reached through gCurrentSession, and derives from it the
 * records that the entry screens and battles work on. Session_Construct allocates the record with
 * its sub-records, and the setters then fill in mode, room, rules and participants. Names and
 * creatures go into the entry blocks, from there into the match record, and from the match record
 * into the battle parameters, so these must be built in that order. After a battle,
 * Session_BuildMatchRecordAlt refills the match record from the team records. The mode tables turn
 * mode, room and round into rules, opponent tables, stages and text entries, mostly without
 * touching the session.
 */
#include "data/session.h"

#include <cstdio>
#include <cstring>

#include "data/handheld_text.h"
#include "data/save.h"
#include "data/save_records.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/selection.h"
#include "pending/pending.h"
#include "data/data_hooks.h"

namespace {

constexpr uint32_t kOptionsRoundWord = 2;  // in the options record: bit 0 the second round
constexpr int32_t kTeamPairChosen = 3;

// Null before the first session and after Session_Forget, which is why the accessors test it.
SessionRecord* Current() {
    return static_cast<SessionRecord*>(gCurrentSession.record);
}

// The high byte of a mode is its group and the low byte the variant: 0x0301 is group 3, variant 1.
int32_t Group(uint16_t mode) {
    return mode >> 8;
}

int32_t Low(uint16_t mode) {
    return mode & 0xFF;
}

// Zeroed game-heap memory of the bottom side, or null.
template <typename T>
T* AllocZeroed(size_t size = sizeof(T)) {
    // The size may exceed one T, as in Session_AllocSidePair, which asks for two records in one
    // allocation.
    void* p = Heap_Alloc(uint32_t(size), 0);
    if (p != nullptr) {
        std::memset(p, 0, size);
    }
    return static_cast<T*>(p);
}

// For kRulesOwnCopy the answer points into the session itself, so its contents change with the
// next Session_CopyRules or Session_SetRulesIndex.
const RulesRecord* SessionRules(const SessionRecord* s) {
    return s->rules_index == kRulesOwnCopy ? &s->own_rules : Rules_GetPreset(s->rules_index);
}

// The entry block a participant slot plays (the computer's block for -1; negative: none).
int32_t BlockOf(int8_t slot, int32_t computer) {
    return slot == kParticipantComputer ? computer : slot;
}

// Zero bytes alone aren't relied on for the names: each gets an explicit end mark, so that it
// reads as empty text.
void ResetPair(TeamPairRecord* pair) {
    std::memset(pair, 0, sizeof *pair);
    for (TeamPairHalf& h : pair->halves) {
        h.name[0] = kHandheldEnd;
        h.second_name[0] = kHandheldEnd;
    }
}

// Copies twelve bytes whether or not a terminator is among them, so both sides must be that long
// and a full name may arrive unterminated.
void CopyName(char* to, const char* from) {
    std::memcpy(to, from, 12);
}

}  // namespace

SessionRecord* Session_GetCurrent() {
    return Current();
}

// Does all its save reading first, inside a heap region of its own, and allocates the session
// after that region is dropped. A failed sub-record allocation leaves a null pointer in the
// session, which is still returned; functions that need the sub-record test for it.
SessionRecord* Session_Construct(int32_t read_options, void* saved_header, CreatureRecord* saved_creatures) {
    uint16_t second_round = 0;
    if (read_options != 0 || saved_header != nullptr) {
        Heap_PushRegion(HeapTag("_btl"));
        Save_OpenBank(3);
        if (read_options != 0) {
            uint8_t options[kSaveOptionsSize] = {};
            Settings_GetOptions(options);
            // The bit is kept in the position it has in the session's flags, so it can be assigned
            // to them below without shifting. If no options could be read it is 0.
            second_round = Save_Read16(options + kOptionsRoundWord) & kSessionSecondRound;
        }
        if (saved_header != nullptr) {
            Save_LoadSuspendedParty(saved_header, saved_creatures);
            // A resume uses up the saved party: it is loaded first, then its block is reset and
            // the bank written. Reversing the steps would lose the party. Without a resume request
            // the block stays in the save.
            if (gSessionResume != 0) {
                Save_ResetBlock(21, 0);
                Save_WriteBank(3);
            }
        }
        Heap_PopRegion(HeapTag("_btl"));
    }
    auto* s = AllocZeroed<SessionRecord>();
    if (s == nullptr) {
        return nullptr;
    }
    // 0xFFFF stands for no mode; Session_GetMode gives the same answer when there is no session.
    s->mode = 0xFFFF;
    s->flags = second_round;
    // The request is cleared only here, after the save step above has looked at it, and lives on
    // as a session flag. It stays pending if the session couldn't be allocated.
    if (gSessionResume != 0) {
        gSessionResume = 0;
        s->flags |= kSessionResumed;
    }
    s->rules_index = -1;
    std::memset(s->participants, uint8_t(kParticipantUnset), sizeof s->participants);
    s->opponent_table = -1;
    s->stage = -1;
    s->team_records = AllocZeroed<BattleSetup>();
    if (s->team_records != nullptr) {
        s->stored_pair = AllocZeroed<TeamPairRecord>();
    }
    s->entry_setup = AllocZeroed<EntrySetup>();
    if (s->entry_setup != nullptr) {
        std::memset(s->entry_setup->ports, 0xFF, sizeof s->entry_setup->ports);
    }
    s->battle_params = AllocZeroed<BattleParams>();
    s->match_record = AllocZeroed<MatchRecord>();
    // The record becomes current only once it is filled in. An earlier session's pointer is
    // replaced and its memory isn't freed here.
    gCurrentSession.record = s;
    return s;
}

SessionRecord* Session_Create(int32_t read_options, void* saved_header, CreatureRecord* saved_creatures) {
    return Session_Construct(read_options, saved_header, saved_creatures);
}

// With no header passed, the suspended party stays in the save even when a resume is pending,
// though the session still gets kSessionResumed.
SessionRecord* Session_CreateForMode(int32_t read_options) {
    return Session_Construct(read_options, nullptr, nullptr);
}

// Drops the pointer only. Neither the session nor its sub-records are freed.
void Session_Forget() {
    gCurrentSession.record = nullptr;
}

// The reference borrows the team records and the request without copying them, so both must
// outlive it. Without a session, or when the allocation fails, the answer is null and the
// session's party_ref is unchanged.
SessionPartyRef* Session_AttachPartyRef(QuizRequest* request) {
    SessionRecord* s = Current();
    SessionPartyRef* r = s != nullptr ? AllocZeroed<SessionPartyRef>() : nullptr;
    if (r != nullptr) {
        r->team_records = s->team_records;
        r->request = request;
        s->party_ref = r;
    }
    return r;
}

SessionPartyRef* Session_GetAcademyRecord() {
    return Current() != nullptr ? Current()->party_ref : nullptr;
}

SessionLinkRecord* Session_CreateLinkRecord() {
    SessionRecord* s = Current();
    SessionLinkRecord* r = s != nullptr ? AllocZeroed<SessionLinkRecord>() : nullptr;
    if (r != nullptr) {
        r->word = 0x000F0001;
        r->value = 30;
        s->link_record = r;
    }
    return r;
}

// Accessors.

#define SESSION_SET(expr)                   \
    SessionRecord* s = Current();           \
    if (s == nullptr) {                     \
        return 0;                           \
    }                                       \
    expr;                                   \
    return 1

// SESSION_SET expands to the whole function body: it fetches the session as s, answers 0 when
// there is none, runs the statements and answers 1. Nothing may follow it in the function, since
// it ends with the return.
int32_t Session_SetMode(uint16_t mode) {
    SESSION_SET(s->mode = mode);
}
uint16_t Session_GetMode() {
    return Current() != nullptr ? Current()->mode : 0xFFFF;
}
int32_t Session_SetRoom(int32_t room) {
    SESSION_SET(s->room = int16_t(room));
}
int32_t Session_GetRoom() {
    return Current() != nullptr ? Current()->room : 0;
}
int32_t Session_SetFlags(uint16_t bits) {
    SESSION_SET(s->flags |= bits);
}
int32_t Session_ClearFlags(uint16_t bits) {
    SESSION_SET(s->flags &= uint16_t(~bits));
}
bool Session_TestFlags(uint16_t bits) {
    return Current() != nullptr && (Current()->flags & bits) != 0;
}
int32_t Session_IsSecondRound() {
    return Current() != nullptr ? Current()->flags & kSessionSecondRound : 0;
}
// Choosing an index also wipes the session's own rules, so selecting kRulesOwnCopy this way gives
// zeroed rules. Session_CopyRules is the way to supply a custom set.
int32_t Session_SetRulesIndex(int32_t index) {
    SESSION_SET(s->rules_index = int16_t(index); std::memset(&s->own_rules, 0, sizeof s->own_rules));
}
// The rules are copied by value, so the caller may release its own afterwards.
int32_t Session_CopyRules(const RulesRecord* rules) {
    SessionRecord* s = Current();
    if (s == nullptr || rules == nullptr) {
        return 0;
    }
    s->own_rules = *rules;
    s->rules_index = kRulesOwnCopy;
    return 1;
}
int32_t Session_GetRulesIndex() {
    return Current() != nullptr ? Current()->rules_index : -1;
}
int32_t Session_SetParticipants(int32_t a, int32_t b, int32_t c, int32_t d) {
    SESSION_SET(s->participants[0] = int8_t(a); s->participants[1] = int8_t(b); s->participants[2] = int8_t(c);
                s->participants[3] = int8_t(d));
}
int32_t func_8006AC28(int32_t team_mode) {
    SESSION_SET(s->team_mode = team_mode);
}
// The table is worked out from the arguments and stored once; later changes to the session's mode,
// room or round don't update it.
int32_t Session_SetOpponentTable(uint16_t mode, int32_t room, int32_t second_round) {
    SESSION_SET(s->opponent_table = int16_t(Session_ModeToTable(mode, room, second_round)));
}
int32_t Session_GetOpponentTable() {
    return Current() != nullptr ? Current()->opponent_table : -1;
}
int32_t Session_SetMatch(int32_t match) {
    SESSION_SET(s->match = int16_t(match));
}
int32_t Session_GetMatch() {
    return Current() != nullptr ? Current()->match : -1;
}
int32_t Session_SetMatchCount(int32_t count) {
    SESSION_SET(s->match_count = int16_t(count));
}
int32_t Session_GetMatchCount() {
    return Current() != nullptr ? Current()->match_count : 0;
}
// The session test matters: without a session the getters answer match -1 and count 0, and that
// pair would pass as the last match.
bool Session_IsLastMatch() {
    return Current() != nullptr && Match_IsLast(Current()->match, Current()->match_count);
}
// The index counts from 0, so with four matches index 3 is the last.
bool Match_IsLast(int32_t index, int32_t count) {
    return count == index + 1;
}
int32_t Session_SetStage(int32_t stage) {
    SESSION_SET(s->stage = int16_t(stage));
}
int32_t Session_GetStage() {
    return Current() != nullptr ? Current()->stage : -1;
}
int32_t func_8006B7D8(int32_t result_word) {
    SESSION_SET(s->result_word = int16_t(result_word));
}
int32_t Session_SetTeamSource(int32_t source) {
    SESSION_SET(s->team_source = uint8_t(source));
}
int32_t Session_SetLinkChoice(int32_t choice) {
    SESSION_SET(s->link_choice = uint8_t(choice));
}

#undef SESSION_SET

// The request is kept outside the session record, so it survives until the next Session_Construct
// takes it up or Session_CancelResume drops it.
void Session_RequestResume() {
    gSessionResume = 1;
}

void Session_CancelResume() {
    gSessionResume = 0;
}

// Mode tables.

int32_t Session_ModeToRulesIndex(uint16_t mode, int32_t room, int32_t second_round) {
    if (mode >= 0x700) {
        return -1;
    }
    switch (Group(mode)) {
        case 3: return 6;
        case 4: return 12;
        case 5: return second_round != 0 ? 13 : 12;
        case 6: return 11;
        default: break;
    }
    switch (Low(mode)) {
        case 0: return 0;
        case 1: return room >= 1 && room <= 4 ? gCupRulesIndices[room - 1] : -1;
        case 2: return room >= 1 && room <= 4 ? gFreeRulesIndices[room - 1] : -1;
        case 3: return second_round != 0 ? 13 : 12;
        case 16: return 14;
        case 32: return 5;
        default: return -1;
    }
}

int32_t Session_ModeToTable(uint16_t mode, int32_t room, int32_t second_round) {
    // The hook is asked first, even for modes the rest of this function refuses. A negative answer
    // means it has no table of its own for these arguments.
    const int32_t cup = DataHooks_GlcCupTable(mode, room, second_round);
    if (cup >= 0) {
        return cup;
    }
    if (mode >= 0x700) {
        return -1;
    }
    const bool second = second_round != 0;
    // The constants are bases to which the room number is added. In group 0, variant 1 gives
    // tables 7 to 10 in the first round and 34 to 37 in the second; variant 2 gives 61 to 64 and
    // 65 to 68. Group 3 gives 13 to 32 and 40 to 59, and group 4 gives 69 to 71. The ranges don't
    // overlap, so a new base must not run into a neighbour.
    switch (Group(mode)) {
        case 0: {
            const bool cup_room = room >= 1 && room <= 4;
            switch (Low(mode)) {
                case 0: return second ? 38 : 11;
                case 3: return second ? 39 : 12;
                case 1: return cup_room ? (second ? 33 : 6) + room : -1;
                case 2: return cup_room ? (second ? 64 : 60) + room : -1;
                default: return -1;
            }
        }
        case 1: return -1;
        case 2:
        case 5: return second ? 6 : 5;
        case 6: return second ? 60 : 33;
        case 3: return room >= 5 && room <= 24 ? (second ? 35 : 8) + room : -1;
        case 4: return room >= 25 && room <= 27 ? 44 + room : -1;
        default: return -1;
    }
}

int32_t Session_ModeToTableAgain(uint16_t mode, int32_t room, int32_t second_round) {
    return Session_ModeToTable(mode, room, second_round);
}

int32_t Session_ModeToStage(uint16_t mode, int32_t room, int32_t match) {
    static constexpr int8_t kCastleStages[20] = {0, 1, 2, 3, 5, 4, 8, 6, 7, -1, 13, 14, 15, 18, 16, 17, 19, 20, 21, 22};
    switch (Group(mode)) {
        case 3:
            // Room 14 has a stage for each match: matches 0 to 3 give 9 to 12, and any other match
            // gives 9. Its entry in kCastleStages is therefore -1 and isn't read.
            if (room == 14) {
                return match >= 0 && match <= 3 ? match + 9 : 9;
            }
            return room >= 5 && room <= 24 ? kCastleStages[room - 5] : -1;
        case 4: return 27;
        case 5: return 28;
        case 6: return 29;
        default: break;
    }
    static constexpr int8_t kCupStages[4] = {23, 25, 24, 26};
    // The mask lets through only variants 0 to 3, the size of the table. Everything else gets 28,
    // including the unset mode 0xFFFF, so this path never answers -1.
    return (Low(mode) & 0xFC) != 0 ? 28 : kCupStages[Low(mode)];
}

int32_t Session_RulesToSceneArg(int32_t rules_index) {
    static constexpr int8_t kArgs[15] = {9, 4, 5, 6, 7, 16, 0, 0, 1, 2, 3, 15, 8, 8, 17};
    // The unsigned cast turns a negative index into a large number, so -1 fails the range test and
    // gives 0.
    return uint32_t(rules_index) < 15 ? kArgs[rules_index] : 0;
}

// The castle's battle-music pairs: every room answers the pair of the castle's rules (their scene,
// the match counted from 1), the pair the flow has always played.
void func_80067930(int32_t, int32_t* scene, int32_t* base) {
    *scene = Session_RulesToSceneArg(6);
    *base = 1;
}
void func_80067AE0(int32_t room, int32_t* scene, int32_t* base) {
    func_80067930(room, scene, base);
}

// The ranges are those of Settings_RoomBit, so the group tells apart rooms that share a bit, such
// as 5, 14 and 16.
int32_t Session_RoomToGroup(int32_t room) {
    if (room >= 5 && room <= 13) {
        return 0;
    }
    if (room == 14 || room == 15) {
        return 1;
    }
    return room >= 16 && room <= 24 ? 2 : -1;
}

int32_t Session_CupRoomIndex(int32_t room) {
    return room >= 1 && room <= 4 ? room - 1 : -1;
}

// These are the tables Session_ModeToTable works out for group 4, rooms 25 to 27.
bool func_8006AFB4(int32_t table) {
    return table >= 69 && table <= 71;
}

uint16_t Session_DebugModeWord(int32_t i) {
    static constexpr uint16_t kWords[6] = {0x220, 0x000, 0x001, 0x003, 0x300, 0x600};
    return i >= 0 && i < 6 ? kWords[i] : 0xFFFF;
}

int32_t Session_ModeToEntryKind(uint16_t mode, int32_t rules_index) {
    if (mode >= 0x700) {
        return -1;
    }
    switch (Group(mode)) {
        case 2:
            // Group 2 with rules index 5 has a kind of its own; with other rules the group is
            // treated like 0 and 1 and goes by its low byte.
            if (rules_index == 5) {
                return 0;
            }
            [[fallthrough]];
        case 0:
        case 1:
            switch (Low(mode)) {
                case 0: return 1;
                case 1: return 2;
                case 3: return 3;
                default: return -1;
            }
        case 3: return 4;
        case 6: return 5;
        default: return -1;
    }
}

int32_t Session_ModeNameEntry(uint16_t mode) {
    static constexpr int8_t kCupNames[4] = {85, 83, 84, 86};
    if (Group(mode) == 3) {
        return 94;
    }
    return Group(mode) == 0 && Low(mode) <= 3 ? kCupNames[Low(mode)] : -1;
}

int32_t Session_RoomNameEntry(int32_t room) {
    static constexpr int8_t kNames[24] = {90, 91, 92, 93, 57, 58, 59, 60, 61, 62, 63, 64,
                                          65, 66, 79, 69, 72, 68, 70, 71, 67, 73, 74, 82};
    return room >= 1 && room <= 24 ? kNames[room - 1] : -1;
}

// Groups other than 0 and 3 leave the text empty. In group 0 with a count of 8, match 7 takes
// entry 87, match 6 takes 88, and match 0 takes 75 with the number 1.
char* Session_FormatMatchText(char* buffer, int32_t length, uint16_t mode, int32_t room, int32_t match, int32_t count) {
    buffer[0] = 0;
    int32_t entry = -1;
    // Only the entries chosen through this helper use the number, which must be set before
    // Msg_FormatInto runs below.
    auto numbered = [&](int32_t e) {
        Msg_SetNumberVar(1, match + 1);
        entry = e;
    };
    if (Group(mode) == 0) {
        if (count == match + 1) {
            entry = 87;
        } else if (count == match + 2) {
            entry = 88;
        } else {
            numbered(75);
        }
    } else if (Group(mode) == 3) {
        switch (room) {
            case 11: numbered(75); break;
            case 14: numbered(78); break;
            case 15: entry = 80; break;
            case 24: entry = 81; break;
            default:
                if (count == match + 1) {
                    entry = 77;
                } else {
                    numbered(76);
                }
        }
    }
    if (entry >= 0) {
        Msg_FormatInto(buffer, length, 18, entry);
    }
    return buffer;
}

// Records.

void Session_BuildParticipantMap(const int8_t* participants, int8_t* map) {
    std::memset(map, uint8_t(kParticipantUnset), 4);
    bool computer = false;
    for (int i = 0; i < 4; i++) {
        const int8_t k = participants[i];
        if (k >= 0 && k < 4) {
            map[k] = k;
        }
        computer = computer || k == kParticipantComputer;
    }
    // Done after the loop so that the computer can't take a block claimed by a later participant.
    // One block is always left, because the computer itself uses up one of the four slots. Several
    // computer slots share a single block.
    if (computer) {
        for (int i = 0; i < 4; i++) {
            if (map[i] == kParticipantUnset) {
                map[i] = kParticipantComputer;
                break;
            }
        }
    }
}

int32_t Session_FindComputerEntry(const int8_t* map) {
    for (int i = 0; i < 4; i++) {
        if (map[i] == kParticipantComputer) {
            return i;
        }
    }
    return -1;
}

// Restores the state Session_Construct gives the entry setup: zero throughout, with 0xFF in the
// ports.
int32_t Session_ClearEntrySetup() {
    SessionRecord* s = Current();
    if (s == nullptr || s->entry_setup == nullptr) {
        return 0;
    }
    std::memset(s->entry_setup, 0, sizeof *s->entry_setup);
    std::memset(s->entry_setup->ports, 0xFF, sizeof s->entry_setup->ports);
    return 1;
}

// More than a getter: each call refreshes the map, rules, kind, mode and room from the session,
// while names and parties stay as they are. The rules and stored pair are pointers, not copies.
EntrySetup* Session_GetEntrySetup() {
    SessionRecord* s = Current();
    if (s == nullptr || s->entry_setup == nullptr) {
        return nullptr;
    }
    EntrySetup* e = s->entry_setup;
    Session_BuildParticipantMap(s->participants, e->map);
    // Only group 2 keeps the computer's block in the map; in the other groups it is shown as
    // unset.
    if (Group(s->mode) != 2) {
        for (int8_t& m : e->map) {
            m = m == kParticipantComputer ? kParticipantUnset : m;
        }
    }
    e->rules = SessionRules(s);
    // The kind is stored as a byte, so an answer of -1 reads back as 255.
    e->kind = uint8_t(Session_ModeToEntryKind(s->mode, s->rules_index));
    e->stored_pair = s->stored_pair;
    e->second_round = s->flags & kSessionSecondRound;
    e->mode = s->mode;
    e->room = uint16_t(s->room);
    return e;
}

int32_t Session_ApplySideRecords(const SideRecord* pair, int32_t with_creatures) {
    SessionRecord* s = Current();
    if (s == nullptr || s->entry_setup == nullptr) {
        return 0;
    }
    EntrySetup* e = s->entry_setup;
    // The map is rebuilt because Session_GetEntrySetup may have removed the computer's block,
    // which the search below needs.
    Session_BuildParticipantMap(s->participants, e->map);
    e->entry_mask = 0;
    const int32_t computer = Session_FindComputerEntry(e->map);
    for (int j = 0; j < 2; j++) {
        const int32_t b = BlockOf(s->participants[j], computer);
        if (b < 0) {
            continue;
        }
        // The side records follow participant order while the entry setup is indexed by block.
        // With participant 0 on block 2, pair[0] fills block 2 and may set bit 2 of the mask.
        const SideRecord& side = pair[j];
        if (side.mark != 0) {
            e->entry_mask |= uint8_t(1 << b);
        }
        CopyName(e->names[b], side.name);
        e->entry_words[b] = side.entry_word;
        // With with_creatures 0 only the mask, names and entry words change, and the blocks keep
        // their parties.
        if (with_creatures != 0) {
            for (int k = 0; k < 6; k++) {
                e->parties[b][k].creature = side.members[k];
            }
        }
    }
    return 1;
}

// Copies names and parties the other way, from the match record back into the entry blocks. The
// match record must be filled by then. Computer and unset slots are negative and are skipped, so
// their blocks stay unchanged.
int32_t Session_ApplyMatchChoices() {
    SessionRecord* s = Current();
    if (s == nullptr || s->entry_setup == nullptr || s->match_record == nullptr) {
        return 0;
    }
    EntrySetup* e = s->entry_setup;
    const MatchRecord* m = s->match_record;
    Session_BuildParticipantMap(s->participants, e->map);
    for (int j = 0; j < 4; j++) {
        const int32_t b = s->participants[j];
        if (b < 0 || b > 3) {
            continue;
        }
        CopyName(e->names[b], m->names[j]);
        for (int k = 0; k < 6; k++) {
            e->parties[b][k].creature = m->parties[j][k];
        }
    }
    return 1;
}

namespace {

// Takes up to six members starting at first and clears the places past the end of the team. With
// nine members and first 6, places 0 to 2 get members 6 to 8, and 3 to 5 become zero.
void CopyMembers(CreatureRecord* to, const BattleTeam& team, int32_t first) {
    for (int k = 0; k < 6; k++) {
        if (first + k < team.member_count) {
            to[k] = team.members[first + k];
        } else {
            std::memset(&to[k], 0, sizeof to[k]);
        }
    }
}

// Fills the match record either before a battle, from the entry blocks, or after it, from the team
// records.
MatchRecord* BuildMatchRecord(bool after) {
    SessionRecord* s = Current();
    if (s == nullptr || s->match_record == nullptr || s->entry_setup == nullptr) {
        return nullptr;
    }
    MatchRecord* m = s->match_record;
    const EntrySetup* e = s->entry_setup;
    BattleSetup* teams = s->team_records;
    // A local map is used so that the one in the entry setup, which may hide the computer, isn't
    // disturbed.
    int8_t map[4];
    Session_BuildParticipantMap(s->participants, map);
    const int32_t computer = Session_FindComputerEntry(map);
    // Before a battle the team records are wiped, so anything put into them has to come after this
    // call.
    if (!after && teams != nullptr) {
        std::memset(teams, 0, sizeof *teams);
    }
    // Without team records a call after the battle falls back to the entry blocks and a battle
    // result of 0.
    const bool from_battle = after && teams != nullptr;
    std::memcpy(m->participants, s->participants, 4);
    m->opponent_table = s->opponent_table;
    m->team_mode = uint8_t(s->team_mode);
    m->battle_result = from_battle ? teams->battle_result : 0;
    m->mode = s->mode;
    m->room = uint16_t(s->room);
    m->level_choice = -1;
    const int32_t group = Group(s->mode);
    // Other modes keep -1. Even in these, a nonzero Mode_GetBattleChoiceA overrides the second
    // choice with -1.
    if (group == 2 || group == 5 || (group == 7 && s->link_choice == 3)) {
        m->level_choice = Mode_GetBattleChoiceA() != 0 ? -1 : int16_t(Mode_GetBattleChoiceB());
    }
    m->parties_kept = (s->flags & kSessionRepeatMatch) != 0 ? 1 : 0;
    m->second_round = (s->flags & kSessionSecondRound) != 0 ? 1 : 0;
    if (from_battle) {
        std::memcpy(m->battle_bytes, teams->battle_bytes, sizeof m->battle_bytes);
        m->last_battle_byte = teams->last_battle_byte;
    } else {
        std::memset(m->battle_bytes, 0, sizeof m->battle_bytes);
        m->last_battle_byte = 0;
    }
    // Labels and pictures are reset on each build, so Session_SetMatchLabel has to be called
    // afterwards.
    std::memset(m->name_texts, 0, sizeof m->name_texts);
    std::memset(m->picture_files, 0xFF, sizeof m->picture_files);
    std::memset(m->picture_images, 0xFF, sizeof m->picture_images);
    m->sub_mode = s->link_choice;
    m->human_parties_kept = (s->flags & kSessionResumed) != 0 ? 1 : 0;
    m->match_index = uint16_t(s->match);
    // A build before the battle leaves match_count as the record already had it.
    if (after) {
        m->match_count = uint16_t(s->match_count);
    }
    m->continues = uint16_t(s->result_word);
    m->picture_variants = 0;
    // Turns the mask from block order into participant order: if participant 0 plays block 1 and
    // bit 1 is set in entry_mask, bit 0 is set here.
    for (int j = 0; j < 4; j++) {
        const int32_t b = BlockOf(s->participants[j], computer);
        if (b >= 0 && (e->entry_mask & (1 << b)) != 0) {
            m->picture_variants |= uint8_t(1 << j);
        }
    }
    if (!from_battle) {
        for (int j = 0; j < 4; j++) {
            const int32_t b = BlockOf(s->participants[j], computer);
            for (int k = 0; k < 6; k++) {
                if (b >= 0) {
                    m->parties[j][k] = e->parties[b][k].creature;
                } else {
                    std::memset(&m->parties[j][k], 0, sizeof m->parties[j][k]);
                }
            }
        }
    } else if (s->team_mode == 0) {
        CopyMembers(m->parties[0], teams->teams[0], 0);
        CopyMembers(m->parties[1], teams->teams[1], 0);
    } else {
        CopyMembers(m->parties[0], teams->teams[0], 0);
        CopyMembers(m->parties[1], teams->teams[0], 6);
        CopyMembers(m->parties[2], teams->teams[1], 0);
        CopyMembers(m->parties[3], teams->teams[1], 6);
    }
    std::memcpy(m->names, e->names, sizeof m->names);
    std::memset(m->win_counters, 0, sizeof m->win_counters);
    return m;
}

}  // namespace

MatchRecord* Session_BuildMatchRecord() {
    return BuildMatchRecord(false);
}

MatchRecord* Session_BuildMatchRecordAlt() {
    return BuildMatchRecord(true);
}

// The label is copied at the full size of its field, so the source must be that long even for a
// short text. The unsigned cast also refuses negative participants.
int32_t Session_SetMatchLabel(int32_t participant, const uint8_t* label, uint8_t a, uint8_t b) {
    SessionRecord* s = Current();
    if (s == nullptr || s->match_record == nullptr || uint32_t(participant) > 3) {
        return 0;
    }
    MatchRecord* m = s->match_record;
    std::memcpy(m->name_texts[participant], label, sizeof m->name_texts[participant]);
    m->picture_files[participant] = a;
    m->picture_images[participant] = b;
    return 1;
}

// Reads parties and names from the match record, so Session_BuildMatchRecord has to run first.
BattleParams* Session_BuildBattleParams() {
    SessionRecord* s = Current();
    if (s == nullptr || s->battle_params == nullptr || s->match_record == nullptr || s->entry_setup == nullptr) {
        return nullptr;
    }
    BattleParams* p = s->battle_params;
    const MatchRecord* m = s->match_record;
    const EntrySetup* e = s->entry_setup;
    std::memcpy(p->parties, m->parties, sizeof p->parties);
    p->team_records = s->team_records;
    p->rules = SessionRules(s);
    p->team_mode = s->team_mode;
    std::memcpy(p->participants, s->participants, 4);
    std::memset(p->names, 0, sizeof p->names);
    std::memset(p->entry_words, 0, sizeof p->entry_words);
    CopyName(p->names[0], m->names[0]);
    p->entry_words[0] = e->entry_words[0];
    // With team_mode set the second name goes to index 2, and indices 1 and 3 stay cleared.
    const int at = s->team_mode != 0 ? 2 : 1;
    CopyName(p->names[at], m->names[1]);
    p->entry_words[at] = e->entry_words[at];
    if (s->team_mode == 0) {
        std::memcpy(p->values, m->pictures, sizeof p->values);
    }
    p->academy = Group(s->mode) == 4 ? 1 : 0;
    p->from_stored_pair = s->team_source == 2 ? 1 : 0;
    p->stored_pair = s->stored_pair;
    // Has to come before the reset below, which would wipe the block being copied when team_source
    // is under 2.
    if (Group(s->mode) == 7 && s->link_choice == 2 && s->team_records != nullptr && s->stored_pair != nullptr) {
        TeamPair_CopyRulesToTeam(s->team_records, s->stored_pair, 1, 1);
    }
    if (s->team_source < 2 && s->stored_pair != nullptr) {
        ResetPair(s->stored_pair);
    }
    // Mode in the low half, room in the high half: mode 0x0301 with room 14 gives 0x000E0301.
    p->mode_and_room = uint32_t(s->mode) | uint32_t(uint16_t(s->room)) << 16;
    return p;
}

// Updates the team records before returning them. With team_source 2 each call unpacks the stored
// pair again and overwrites the members, so changes made to them since are lost.
// Session_PeekTeamRecords returns the same records untouched.
BattleSetup* Session_GetTeamRecords() {
    SessionRecord* s = Current();
    if (s == nullptr || s->team_records == nullptr) {
        return nullptr;
    }
    BattleSetup* t = s->team_records;
    t->team_source = s->team_source;
    if (s->stored_pair != nullptr) {
        t->stored_pair_tail = s->stored_pair->tail_unused;
    }
    t->rules = SessionRules(s);
    if (s->team_source == 2 && s->stored_pair != nullptr) {
        TeamPair_Unpack(t, s->stored_pair);
    }
    return t;
}

BattleSetup* Session_PeekTeamRecords() {
    return Current() != nullptr ? Current()->team_records : nullptr;
}

namespace {

int32_t SetTeamValue(int32_t team, const uint32_t* value, bool mark) {
    BattleSetup* t = Session_PeekTeamRecords();
    if (t == nullptr || uint32_t(team) > 1) {
        return 0;
    }
    // Copies four raw bytes. The mark is only ever set here, so a later unmarked call doesn't take
    // it back.
    std::memcpy(t->teams[team].value, value, 4);
    if (mark) {
        t->teams[team].mark = 1;
    }
    return 1;
}

}  // namespace

void Trainer_LoadParty(CreatureRecord* party, const uint8_t* row) {
    OpponentTeam_ToParty(party, row);
}

void Trainer_ConvertMember(CreatureRecord* record, const uint8_t* stored) {
    OpponentMember_ToCreature(record, stored);
}

int32_t func_8006AED4(int32_t team, const uint32_t* value) {
    return SetTeamValue(team, value, false);
}

int32_t Session_SetTeamValueMarked(int32_t team, const uint32_t* value) {
    return SetTeamValue(team, value, true);
}

void TeamPair_Reset(TeamPairRecord* pair) {
    if (pair != nullptr) {
        ResetPair(pair);
    }
}

// Only the lowest bit of half counts. The three indices are stored unchecked; TeamPair_Unpack
// sorts out bad ones.
int32_t TeamPair_SetChoice(TeamPairRecord* pair, int32_t half, int32_t first, int32_t second, int32_t third) {
    uint8_t* chosen = pair->halves[half & 1].chosen;
    chosen[0] = uint8_t(first);
    chosen[1] = uint8_t(second);
    chosen[2] = uint8_t(third);
    return third;
}

const RulesRecord* TeamPair_StoreFromParams(TeamPairRecord* pair, const BattleParams* params) {
    for (int h = 0; h < 2; h++) {
        TeamPairHalf& half = pair->halves[h];
        // A twelve-character name has no terminator in the parameters, so the thirteenth byte
        // supplies one for the encoder.
        char name[13];
        std::memcpy(name, params->names[h], 12);
        name[12] = 0;
        Text_EncodeHandheldCopy(half.name, name);
        for (int k = 0; k < 6; k++) {
            Creature_ToStored(&params->parties[h][k], &half.creatures[k]);
        }
        // The values lie two to a half: 0 and 1 for the first, 2 and 3 for the second.
        half.value0 = uint8_t(params->values[2 * h]);
        half.value1 = uint8_t(params->values[2 * h + 1]);
        half.entry_word = params->entry_words[h];
    }
    // Without rules the pair keeps the ones it had. The chosen indices aren't touched here either;
    // they come from TeamPair_SetChoice.
    if (params->rules != nullptr) {
        pair->rules = *params->rules;
    }
    return params->rules;
}

int32_t TeamPair_Unpack(BattleSetup* teams, const TeamPairRecord* pair) {
    for (int side = 0; side < 2; side++) {
        const TeamPairHalf& half = pair->halves[side];
        BattleTeam& t = teams->teams[side];
        t.header[0] = 1;
        t.header[1] = 3;
        t.header[2] = uint8_t(side);
        t.header[3] = uint8_t(side);
        t.available = 6;
        t.member_count = kTeamPairChosen;
        t.header_byte = 0;
        // Saved pairs are outside input: an index above 5 or chosen twice becomes the lowest free one.
        bool taken[6] = {};
        int order[6];
        for (int k = 0; k < kTeamPairChosen; k++) {
            // With choices 4, 4 and 9 the second 4 becomes 0 and the 9 becomes 1, so the order is
            // 4, 0, 1 and then 2, 3, 5. The range test has to come first, since it guards the
            // index into taken. The search ends because at most two of six are taken.
            int c = half.chosen[k];
            if (c > 5 || taken[c]) {
                c = 0;
                while (taken[c]) {
                    c++;
                }
            }
            taken[c] = true;
            order[k] = c;
        }
        int n = kTeamPairChosen;
        for (int c = 0; c < 6; c++) {
            if (!taken[c]) {
                order[n++] = c;
            }
        }
        // All six are unpacked, the chosen three in front, where member_count expects them. Each
        // gets fresh statistics and full hp.
        for (int k = 0; k < 6; k++) {
            Creature_FromStoredWithStats(&t.members[k], &half.creatures[order[k]]);
        }
        Text_DecodeHandheldName(t.name, half.name);
    }
    return 1;
}

// What is copied is the half's side_block, not its rules. Only the lowest bit of team and half
// counts.
void TeamPair_CopyRulesToTeam(BattleSetup* teams, const TeamPairRecord* pair, int32_t team, int32_t half) {
    BattleTeam& t = teams->teams[team & 1];
    std::memcpy(t.tail_block, pair->halves[half & 1].side_block, sizeof t.tail_block);
    t.value[2] = 0xFF;
}

// The caller owns the result and gives it back through Session_FreeCupSelectArgs. Without a
// session the round is 0.
CupSelectArgs* Session_CreateCupSelectArgs(uint8_t value) {
    auto* a = AllocZeroed<CupSelectArgs>();
    if (a != nullptr) {
        a->second_round = uint16_t(Session_IsSecondRound());
        a->value = value;
    }
    return a;
}

void Session_FreeCupSelectArgs(CupSelectArgs* args) {
    if (args != nullptr) {
        Heap_Free(args);
    }
}

// The argument order differs from the layout: a to d fill values_b, while the last two, e and f,
// fill values_a.
CastleArgs* Session_CreateCastleArgs(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f) {
    auto* r = AllocZeroed<CastleArgs>();
    if (r != nullptr) {
        r->second_round = uint16_t(Session_IsSecondRound());
        r->values_a[0] = uint16_t(e);
        r->values_a[1] = uint16_t(f);
        r->values_b[0] = uint16_t(a);
        r->values_b[1] = uint16_t(b);
        r->values_b[2] = uint16_t(c);
        r->values_b[3] = uint16_t(d);
    }
    return r;
}

void Session_FreeCastleArgs(CastleArgs* args) {
    if (args != nullptr) {
        Heap_Free(args);
    }
}

// Both records share one allocation, so a single free releases them. This is the pair of entries
// that Session_ApplySideRecords reads.
SideRecord* Session_AllocSidePair() {
    return AllocZeroed<SideRecord>(2 * sizeof(SideRecord));
}

void Session_FreeSidePair(SideRecord* pair) {
    if (pair != nullptr) {
        Heap_Free(pair);
    }
}

ClosingRecord* Session_CreateClosingRecord() {
    auto* r = AllocZeroed<ClosingRecord>();
    if (r == nullptr) {
        return nullptr;
    }
    SessionRecord* s = Current();
    // Without a session the record gets fixed contents, with species 25 to 30, and no session
    // points to it.
    if (s == nullptr) {
        r->mode = 3;
        r->room = 4;
        r->stage = 8;
        for (int k = 0; k < 6; k++) {
            r->members[k].species = uint8_t(25 + k);
        }
        return r;
    }
    s->closing = r;
    r->mode = s->mode;
    r->room = uint16_t(s->room);
    r->stage = uint16_t(s->stage);
    r->second_round = s->flags & kSessionSecondRound;
    // The members come from entry block 0; without an entry setup they stay zero.
    if (s->entry_setup != nullptr) {
        for (int k = 0; k < 6; k++) {
            r->members[k] = s->entry_setup->parties[0][k].creature;
        }
    }
    return r;
}

void Session_FreeClosingRecord(ClosingRecord* record) {
    if (record == nullptr) {
        return;
    }
    // The session's pointer is cleared before the memory goes, so that it doesn't dangle. Another
    // closing record held by the session is left alone.
    if (Current() != nullptr && Current()->closing == record) {
        Current()->closing = nullptr;
    }
    Heap_Free(record);
}

// Puts the session into block 21 and renews its checksum, but writing the bank is left to the
// caller. A 1 means the data was handed over; Save_StoreSuspendedParty stores nothing while bank 3
// is closed.
int32_t Session_SaveSuspended(int32_t advance, int32_t result) {
    SessionRecord* s = Current();
    if (s == nullptr || s->entry_setup == nullptr) {
        return 0;
    }
    const EntrySetup* e = s->entry_setup;
    auto* records = static_cast<CreatureRecord*>(Heap_AllocScratch(6 * sizeof(CreatureRecord)));
    if (records == nullptr) {
        return 0;
    }
    SuspendedHeader h{};
    h.mode = s->mode;
    h.room = uint16_t(s->room);
    h.second_round = uint8_t(s->flags & kSessionSecondRound);
    // With advance set the session resumes at the following match: match 3 is saved as 4.
    h.match = uint8_t(s->match + (advance != 0 ? 1 : 0));
    h.result = uint8_t(result);
    h.match_count = uint8_t(s->match_count);
    h.entry_word = e->entry_words[0];
    CopyName(h.name, e->names[0]);
    h.entry_mask = e->entry_mask;
    int32_t n = 0;
    // Empty places, those with species 0, are dropped: members at places 0, 2 and 5 are saved as
    // 0, 1 and 2 with a count of 3.
    for (int k = 0; k < 6; k++) {
        if (e->parties[0][k].creature.species != 0) {
            records[n++] = e->parties[0][k].creature;
        }
    }
    Save_StoreSuspendedParty(&h, records, n);
    Save_UpdateBlockChecksum(21, 0);
    Heap_FreeScratch(records);
    return 1;
}

// Puts a loaded header and party into the current session. Six creatures are read whatever the
// saved count was, and Save_LoadSuspendedParty writes only the counted ones, so the caller must
// clear the array before loading. Match count, rules and participants stay as the session has
// them.
int32_t Session_RestoreSuspended(const SuspendedHeader* header, const CreatureRecord* creatures) {
    SessionRecord* s = Current();
    if (s == nullptr || s->entry_setup == nullptr) {
        return 0;
    }
    EntrySetup* e = s->entry_setup;
    s->mode = header->mode;
    s->room = int16_t(header->room);
    // Sets or clears the bit, so the saved round replaces the one Session_Construct may have read
    // from the options.
    s->flags = uint16_t(header->second_round != 0 ? s->flags | kSessionSecondRound : s->flags & ~kSessionSecondRound);
    s->match = header->match;
    s->result_word = header->result;
    e->entry_words[0] = header->entry_word;
    CopyName(e->names[0], header->name);
    e->entry_mask = header->entry_mask;
    for (int k = 0; k < 6; k++) {
        // A party entry is cleared as a whole first, so nothing besides the creature survives from
        // an earlier party.
        std::memset(&e->parties[0][k], 0, sizeof e->parties[0][k]);
        e->parties[0][k].creature = creatures[k];
    }
    return 1;
}
