// The parties and names the match screen fills into the match record: computer parties from the
// current trainer row, rental parties drawn member by member (every row draws three values, so
// seeded draws repeat; fewer than six rows still give six members), team draws through the random
// team builder (fragments/random_teams/, func_84302148), castle opponents levelled to the players,
// the weakening by the level choice (a choice outside -1..2 counts as -1), the play counters, the
// opponents' nicknames and the 12-byte display names (at most 11 characters and a terminator).
#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/match_screen/match_screen.h"
#include "fragments/random_teams/random_teams.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "libultra/gu.h"
#include "pending/pending.h"

namespace {

constexpr int32_t kPickLimit = 32;
// Also the size of the list in Pick, so neither limit may exceed it without enlarging that array.
constexpr int32_t kSortedPickLimit = 34;
constexpr int32_t kNameBytes = 12;
// The counters are single bytes; stopping at 250 keeps them from wrapping to 0.
constexpr int32_t kPlayCounterLimit = 250;
constexpr int32_t kPlayCounters = 16;

uint8_t Participant(const MatchScreenContext* c, int32_t p) {
    // The cast matters: the record's bytes can read as negative, and -1 must become 0xFF to match
    // kMatchComputer.
    return uint8_t(c->record->participants[p]);
}

bool IsHuman(uint8_t byte) {
    return byte != kMatchComputer && byte != kMatchNobody;
}

uint32_t DrawValue(const MatchScreenContext* c) {
    // A seed of 0 means unseeded. With a seed, each call advances the shared sequence, so the
    // number and order of calls decide every later result.
    return c->draw_seed != 0 ? Rand_Next() : guRandom();
}

const uint8_t* Member(const uint8_t* row, int32_t m) {
    // m must be 0-5, as a row holds six members after its eight leading bytes.
    return row + kTrainerMemberOffset + size_t(m) * kOpponentMemberSize;
}

void RecordRow(int32_t k, const uint8_t* row) {
    if (row != nullptr) {
        func_8006AED4(k, reinterpret_cast<const uint32_t*>(row));
    }
}

// A message text into a 12-byte name: at most 11 characters and the terminator; an absent text
// leaves the name as it was.
void CopyName(char* name, const char* text) {
    if (text == nullptr) {
        return;
    }
    std::strncpy(name, text, kNameBytes - 1);
    // strncpy writes no terminator when the text has 11 characters or more, so the last byte is
    // set by hand. Shorter texts are padded with zeros.
    name[kNameBytes - 1] = '\0';
}

const char* TrainerName(const uint8_t* row) {
    // The name byte counts from 1: a byte of 1 reads entry 0.
    return row != nullptr ? Msg_Get(42, row[1] - 1) : nullptr;
}

// The level row of the level choice (rows 2-4), row 1 for a choice of -1 (or one outside 0-2).
const uint8_t* LevelRow(const MatchScreenContext* c) {
    const int32_t choice = c->record->level_choice;
    return MatchScreen_TableRow(c, choice >= 0 && choice <= 2 ? 2 + choice : 1);
}

int32_t CurrentRowIndex(const MatchScreenContext* c) {
    return MatchScreen_OrderRow(c, c->record->match_index);
}

// Removes and answers value k of a list of n.
int32_t TakeAt(int32_t* list, int32_t n, int32_t k) {
    // k must lie in 0..n-1. The rest move up in order and the last place keeps a stale copy:
    // taking k = 1 from {0, 1, 2} leaves {0, 2, 2}, so the caller must count one fewer from then
    // on.
    const int32_t v = list[k];
    for (int32_t i = k; i + 1 < n; i++) {
        list[i] = list[i + 1];
    }
    return v;
}

void Pick(const MatchScreenContext* c, int32_t* out, int32_t count, int32_t n, int32_t limit) {
    int32_t list[kSortedPickLimit];
    // Both clamps come before any draw: n fits the list, and count never exceeds n, so `left`
    // stays at least 1 and the modulo is valid. With n of 0 or less nothing is drawn and `out`
    // stays untouched.
    n = n < limit ? n : limit;
    count = count < n ? count : n;
    for (int32_t i = 0; i < n; i++) {
        list[i] = i;
    }
    for (int32_t i = 0; i < count; i++) {
        const int32_t left = n - i;
        // Draws without putting back. With n = 5, a value of 7 takes index 2, leaving {0, 1, 3,
        // 4}; a value of 9 then takes index 1 of four, which is 1.
        out[i] = TakeAt(list, left, int32_t(DrawValue(c) % uint32_t(left)));
    }
}

void SortAscending(int32_t* values, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        int32_t smallest = i;
        for (int32_t j = i + 1; j < count; j++) {
            if (values[j] < values[smallest]) {
                smallest = j;
            }
        }
        const int32_t t = values[i];
        values[i] = values[smallest];
        values[smallest] = t;
    }
}

void CountPlay(const MatchScreenContext* c) {
    const int32_t room = c->record->room;
    if (room < 1 || room > 4) {
        return;
    }
    uint8_t record[24];
    const int32_t index = MatchScreen_PlayerRecordIndex(c->record);
    Settings_GetPlayerRecord(record, index);
    // Rooms 1-4 use bytes 16-19 of the 24-byte record.
    uint8_t& counter = record[kPlayCounters + room - 1];
    if (counter >= kPlayCounterLimit) {
        return;
    }
    counter++;
    // The order counts: the record goes back into the settings first, then the checksum is renewed
    // over the new bytes, and only then is the bank written.
    Settings_SetPlayerRecord(record, index);
    Save_UpdateBlockChecksum(20, 0);
    Save_WriteBank(3);
}

}  // namespace

int32_t MatchScreen_PlayerRecordIndex(const MatchRecord* record) {
    return record->second_round != 0 ? 1 : 0;
}

int32_t MatchScreen_LevelShift(int32_t level_choice) {
    switch (level_choice) {
        case 0: return 2;
        case 1: return 1;
        default: return 0;
    }
}

void MatchScreen_RefreshCreature(CreatureRecord* creature) {
    creature->experience = Creature_ExpForLevel(creature->species, creature->level);
    Creature_CalcStats(creature);
    // Must follow Creature_CalcStats, which renews max_hp. Callers that change the level set it
    // before calling, as experience is derived from it. The creature ends at full HP.
    creature->hp = creature->max_hp;
}

void MatchScreen_Weaken(CreatureRecord* creature, int32_t shift) {
    for (uint16_t& v : creature->stat_exp) {
        // Shift 2 quarters the value (40000 becomes 10000) and shift 1 halves it. Shift 0 changes
        // nothing here, but the creature is still refreshed and healed.
        v = uint16_t(v >> shift);
    }
    MatchScreen_RefreshCreature(creature);
}

void MatchScreen_PickDistinct(int32_t* out, int32_t count, int32_t n) {
    Pick(MatchScreen_Context(), out, count, n, kPickLimit);
}

void MatchScreen_PickDistinctSorted(int32_t* out, int32_t count, int32_t n) {
    Pick(MatchScreen_Context(), out, count, n, kSortedPickLimit);
    // Repeats Pick's clamp so that only the entries it wrote are sorted; the rest of `out` may be
    // uninitialised.
    const int32_t limit = n < kSortedPickLimit ? n : kSortedPickLimit;
    SortAscending(out, count < limit ? count : limit);
}

void MatchScreen_DrawRentalParties(MatchScreenContext* c, bool draw) {
    xcheck_party_draw();
    MatchRecord* r = c->record;
    if (draw && c->table_rows > 0) {
        if (c->draw_seed != 0) {
            // Reseeding on each call makes the same seed give the same parties, however many
            // values were drawn before.
            Rand_SetSeed(c->draw_seed);
        }
        int32_t rows[6];
        const int32_t picked = c->table_rows < 6 ? c->table_rows : 6;
        MatchScreen_PickDistinctSorted(rows, picked, c->table_rows);
        const int32_t shift = MatchScreen_LevelShift(r->level_choice);
        for (int32_t j = 0; j < 6; j++) {
            // With fewer than six rows the picked ones repeat: four rows serve members 0-5 as 0,
            // 1, 2, 3, 0, 1.
            const uint8_t* row = MatchScreen_TableRow(c, rows[j % picked]);
            int32_t members[3] = {0, 1, 2};
            // Both parties take a member of the same row, but never the same one. A first value of
            // 4 gives a = 1 and leaves 0 and 2; an odd second value then gives b = 2.
            const int32_t a = TakeAt(members, 3, int32_t(DrawValue(c) % 3u));
            const int32_t b = members[DrawValue(c) & 1];
            // The value is dropped, but the call must stay: without it every later row of a seeded
            // draw would come out differently.
            DrawValue(c);
            Trainer_ConvertMember(&r->parties[0][j], Member(row, a));
            Trainer_ConvertMember(&r->parties[1][j], Member(row, b));
            for (int p = 0; p < 2; p++) {
                // Only computer parties are weakened; a player's rentals stay as converted.
                if (Participant(c, p) == kMatchComputer && r->parties[p][j].species != 0) {
                    MatchScreen_Weaken(&r->parties[p][j], shift);
                }
            }
        }
    }
    // Runs without a draw too, so the rows are recorded even when the parties are kept.
    RecordRow(0, MatchScreen_TableRow(c, 0));
    RecordRow(1, LevelRow(c));
}

void MatchScreen_LevelCastleOpponents(MatchScreenContext* c) {
    MatchRecord* r = c->record;
    int32_t highest = 0;
    for (int p = 0; p < 4; p++) {
        // Negative bytes are the computer and absent players, so only human parties set the level.
        if (r->participants[p] < 0) {
            continue;
        }
        for (const CreatureRecord& m : r->parties[p]) {
            if (m.species != 0 && m.level > highest) {
                highest = m.level;
            }
        }
    }
    // 50 is the floor: a best level of 30 gives 50, one of 57 gives 57.
    const uint8_t level = uint8_t(highest > 50 ? highest : 50);
    const uint8_t* row = MatchScreen_CurrentRow(c);
    for (int s = 0; s < 2; s++) {
        if (Participant(c, s) != kMatchComputer || row == nullptr) {
            continue;
        }
        // Loading overwrites the party, so the level is set after it, and the refresh comes last
        // to derive the stats from the new level.
        Trainer_LoadParty(r->parties[s], row);
        for (CreatureRecord& m : r->parties[s]) {
            if (m.species != 0) {
                m.level = level;
                MatchScreen_RefreshCreature(&m);
            }
        }
        RecordRow(s, row);
    }
}

void MatchScreen_DrawParties(MatchScreenContext* c, bool draw, bool same_set, int32_t level_choice, bool count_plays) {
    if (!draw) {
        return;
    }
    MatchRecord* r = c->record;
    const int32_t shift = MatchScreen_LevelShift(level_choice);
    for (int side = 0; side < 2; side++) {
        const int32_t file = side == 0 ? 70 : 71;
        for (int i = 0; i < c->sides[side].player_count; i++) {
            // In team mode each side owns two neighbouring parties: side 1, player 1 is party 3.
            // Otherwise the party index is the side.
            const int32_t p = r->team_mode != 0 ? 2 * side + i : side;
            const uint8_t byte = Participant(c, p);
            if (byte != kMatchComputer) {
                // A human's party is drawn in the first match only, and not even then if it was
                // kept. Computer parties are drawn for each match.
                if (r->match_index != 0 || r->human_parties_kept != 0) {
                    continue;
                }
                // Reached only when a human party is really drawn, and for the side's first player
                // only, so a pair counts once.
                if (count_plays && i == 0) {
                    CountPlay(c);
                }
            }
            func_84302148(r->parties[p], r->match_index, !same_set && byte == kMatchComputer);
            for (CreatureRecord& m : r->parties[p]) {
                if (m.species >= 1 && m.species <= 253) {
                    // Clears the whole field first, so no old bytes remain behind the new name; if
                    // the text is absent the nickname ends up empty.
                    std::memset(m.nickname, 0, sizeof m.nickname);
                    CopyName(m.nickname, Msg_Get(file, m.species));
                }
                if (byte == kMatchComputer && m.species != 0) {
                    MatchScreen_Weaken(&m, shift);
                }
            }
        }
    }
}

// With `convert` false the parties stay as they are and only the rows are recorded.
void MatchScreen_LoadOpponentParties(MatchScreenContext* c, bool convert) {
    if (c->trainer_table == nullptr) {
        return;
    }
    MatchRecord* r = c->record;
    const bool group4 = MatchScreen_Group(r->mode) == 4;
    const int32_t current = CurrentRowIndex(c);
    const uint8_t* current_row = MatchScreen_TableRow(c, current);
    const uint8_t* row = nullptr;
    if (Participant(c, 0) == kMatchComputer) {
        row = current_row;
    } else if (group4 && IsHuman(Participant(c, 0)) && current - 1 >= 0) {
        // In group 4 a human in place 0 gets the row before the current one: row 2 when the
        // current is 3. At row 0 there is none, and party 0 is left alone.
        row = MatchScreen_TableRow(c, current - 1);
    }
    if (row != nullptr) {
        if (convert) {
            Trainer_LoadParty(r->parties[0], row);
        }
        RecordRow(0, row);
    }
    if (current_row == nullptr) {
        return;
    }
    // In group 4 participant 1 gets the current row even when human.
    if (Participant(c, 1) == kMatchComputer || (group4 && Participant(c, 1) != kMatchNobody)) {
        if (convert) {
            Trainer_LoadParty(r->parties[1], current_row);
        }
        // In team mode participants 0 and 1 form side 0, and 2 and 3 side 1, so the row is
        // recorded under the side and not the participant.
        RecordRow(r->team_mode != 0 ? 0 : 1, current_row);
    }
    for (int p = 2; p < 4; p++) {
        if (Participant(c, p) != kMatchComputer) {
            continue;
        }
        if (convert) {
            Trainer_LoadParty(r->parties[p], current_row);
        }
        if (r->team_mode != 0) {
            RecordRow(1, current_row);
        }
    }
}

void MatchScreen_SetOpponentNicknames(MatchScreenContext* c) {
    const uint8_t* row = MatchScreen_CurrentRow(c);
    if (row == nullptr) {
        return;
    }
    const int32_t file = 76 + row[3];
    for (int p = 0; p < 4; p++) {
        if (Participant(c, p) != kMatchComputer) {
            continue;
        }
        for (int m = 0; m < 6; m++) {
            // Entries 33-38 hold the names of members 0-5. An absent or empty text keeps the
            // nickname the member already has.
            const char* text = Msg_Get(file, 33 + m);
            if (text != nullptr && text[0] != '\0') {
                CopyName(c->record->parties[p][m].nickname, text);
            }
        }
    }
}

void MatchScreen_SetParticipantNames(MatchScreenContext* c, bool human_names) {
    const char* trainer = TrainerName(MatchScreen_CurrentRow(c));
    for (int p = 0; p < 4; p++) {
        const uint8_t byte = Participant(c, p);
        if (byte == kMatchComputer) {
            CopyName(c->record->names[p], trainer);
        } else if (human_names && IsHuman(byte)) {
            // All humans get the same text here, whatever their number.
            CopyName(c->record->names[p], Msg_Get(42, 87));
        }
    }
}

void MatchScreen_SetSideNames(MatchScreenContext* c) {
    for (int side = 0; side < 2; side++) {
        const MatchSide& s = c->sides[side];
        char* name = c->record->names[side];
        if (s.player_count == 2) {
            // Participant bytes count from 0 and are shown from 1. The variables must be set
            // before the format call that reads them.
            Msg_SetNumberVar(1, s.participants[0] + 1);
            Msg_SetNumberVar(2, s.participants[1] + 1);
            // Tests the high bit, which both the computer (0xFF) and nobody (0xFE) have; player
            // numbers lie below it.
            Msg_FormatInto(name, kNameBytes, 18, 28);
        } else if ((s.participants[0] & 0x80) != 0) {
            CopyName(name, TrainerName(MatchScreen_CurrentRow(c)));
        } else {
            Msg_SetNumberVar(1, s.participants[0] + 1);
            Msg_FormatInto(name, kNameBytes, 18, 29);
        }
    }
}

void MatchScreen_SetRentalNamesAfter(MatchScreenContext* c, bool human_names) {
    for (int p = 0; p < 2; p++) {
        const uint8_t byte = Participant(c, p);
        if (byte == kMatchNobody) {
            continue;
        }
        if (byte == kMatchComputer) {
            CopyName(c->record->names[p], TrainerName(LevelRow(c)));
        } else if (human_names) {
            // A human takes the name of the table row with their own index, 0 or 1, while the
            // computer takes the row of the level choice.
            CopyName(c->record->names[p], TrainerName(MatchScreen_TableRow(c, p)));
        }
    }
}

void MatchScreen_SetRentalNames(MatchScreenContext* c) {
    MatchScreen_SetRentalNamesAfter(c, true);
}

void MatchScreen_SetSingleBattleNames(MatchScreenContext* c) {
    for (int p = 0; p < 2; p++) {
        const uint8_t byte = Participant(c, p);
        if (byte == kMatchNobody) {
            continue;
        }
        // Humans are named after the table's first row, whichever row the match has reached.
        const uint8_t* row = byte == kMatchComputer ? MatchScreen_CurrentRow(c) : MatchScreen_TableRow(c, 0);
        CopyName(c->record->names[p], TrainerName(row));
    }
}

void MatchScreen_SetComputerNames(MatchScreenContext* c) {
    const char* trainer = TrainerName(MatchScreen_CurrentRow(c));
    for (int p = 0; p < 4; p++) {
        if (Participant(c, p) == kMatchComputer) {
            CopyName(c->record->names[p], trainer);
        }
    }
}

bool MatchScreen_SideAllStanding(const MatchScreenContext* c) {
    for (const CreatureRecord& m : c->sides[0].party) {
        // Empty places (species 0) do not count as fallen, so a side without members answers true.
        // The list holds the members of both players of side 0.
        if (m.species != 0 && m.hp == 0) {
            return false;
        }
    }
    return true;
}
