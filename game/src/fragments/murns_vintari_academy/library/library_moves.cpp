// The creature's three move lists and the learn records of a move's learners.
#include "fragments/murns_vintari_academy/library/library_moves.h"

#include <cstring>

#include "data/creature.h"
#include "data/species.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "kernel/assets.h"

// Works out how a creature learns its moves and which creatures learn a given move. For a
// creature, its learnset and machine bits become the level, egg and machine rows of
// gLibraryMoveLists, which are then merged so that a move found in several lists carries its
// levels and machine numbers in all of them. For a move, LibraryMove must be set first; the
// creature order is then walked, and LearnerList and gLearnRecords are filled side by side. Both
// jobs write to globals, so a new run replaces the previous result.
LibraryMoveLists gLibraryMoveLists;
int16_t MovesDistinct;
// As a global this starts zeroed, so until a member is set its question goes to the game's tables.
LibrarySources gLibrarySources;
uint8_t LibraryMove;
// Entry i describes the species in LearnerList[i]; entries from LearnerCount on may hold leftovers
// of a rejected species.
LearnRecord gLearnRecords[kLearnerRoom];
// One place more than there are records, so a full list still has room for its -1.
int16_t LearnerList[kLearnerRoom + 1];
int16_t LearnerCount;

namespace {

constexpr uint8_t kGroupBits[4] = {0x01, 0x02, 0x04, 0x08};
constexpr uint8_t kTutor = 0x10, kEgg4 = 0x20, kEgg3 = 0x40;

const char* GameMoveName(int32_t move) {
    return Msg_Get(6, move - 1);
}

// The learnset's entries before its end (level 0), within the data it lies in.
struct Learnset {
    const uint8_t* entries;
    uint32_t count;
};

// Counts the three-byte entries (level, move, mask) up to the first level 0, or up to the entry
// count the source gives if no end mark comes first. A null learnset gives count 0, so callers can
// loop without a null check.
Learnset ReadLearnset(int32_t species) {
    uint32_t n = 0;
    const uint8_t* list = Library_Learnset(species, &n);
    if (list == nullptr) {
        return {nullptr, 0};
    }
    uint32_t count = 0;
    while (count < n && list[count * 3] != 0) {
        count++;
    }
    return {list, count};
}

// The first of the list's rows that is empty or holds the move; null when there is none.
MoveRow* FindRow(MoveRow* list, int32_t rows, int32_t move) {
    // Rows are filled from the front without gaps, so an empty row proves that the move is not
    // further on. Asking for move 0 finds the first empty row. The row is not reserved: it stays
    // empty until SetMove writes its move.
    for (int32_t i = 0; i < rows; i++) {
        if (list[i].move == 0 || list[i].move == move) {
            return &list[i];
        }
    }
    return nullptr;
}

// Compares with the types held in gLibraryMoveLists, so these must be the creature's before its
// rows are built.
bool Bonus(int32_t move) {
    const int32_t type = gLibrarySources.move_type != nullptr ? gLibrarySources.move_type(move) : Move_GetType(move);
    return Library_MoveGetsTypeBonus(move) &&
           (type == gLibraryMoveLists.types[0] || type == gLibraryMoveLists.types[1]);
}

void SetMove(MoveRow* row, int32_t move, bool with_bonus) {
    row->move = uint8_t(move);
    row->type_index = uint8_t(Library_MoveTypeIndex(move));
    row->name = Library_MoveName(move);
    // Without the flag the row keeps the bonus it had, which is 0 in a freshly cleared row.
    if (with_bonus) {
        row->bonus = Bonus(move) ? 1 : 0;
    }
}

}  // namespace

const uint8_t* Library_Learnset(int32_t species, uint32_t* entries) {
    return gLibrarySources.learnset != nullptr ? gLibrarySources.learnset(species, entries)
                                               : Species_GetLearnset(species, entries);
}

const uint8_t* Library_Evolutions(int32_t species, uint32_t* entries) {
    return gLibrarySources.evolutions != nullptr ? gLibrarySources.evolutions(species, entries)
                                                 : Species_GetEvolutions(species, entries);
}

int32_t Library_PreEvolution(int32_t species) {
    return gLibrarySources.pre_evolution != nullptr ? gLibrarySources.pre_evolution(species)
                                                    : Species_GetPreEvolution(species);
}

// A nonzero answer lets group 4 levels, egg4 facts and tutor moves into the lists and learn
// records.
int32_t Library_ShowsQuessel() {
    return gLibrarySources.shows_quessel != nullptr ? gLibrarySources.shows_quessel() : Academy_IsQuesselUnlocked();
}

int32_t Library_SecondGenOpen() {
    return gLibrarySources.second_gen_open != nullptr ? gLibrarySources.second_gen_open() : Academy_HasAllMedals();
}

const char* Library_MoveName(int32_t move) {
    return gLibrarySources.move_name != nullptr ? gLibrarySources.move_name(move) : GameMoveName(move);
}

int32_t Library_MoveTypeIndex(int32_t move) {
    const int32_t type = gLibrarySources.move_type != nullptr ? gLibrarySources.move_type(move) : Move_GetType(move);
    return Academy_GetTypeOrder(type);
}

int32_t Library_SpeciesTypeIndex(int32_t species, int32_t slot) {
    const LibrarySources& s = gLibrarySources;
    int32_t type = 0;
    if (slot == 0) {
        type = s.type1 != nullptr ? s.type1(species) : Species_GetType1(species);
    } else {
        type = s.type2 != nullptr ? s.type2(species) : Species_GetType2(species);
    }
    return Academy_GetTypeOrder(type);
}

int32_t Library_PairEffect(int32_t attack, int32_t defender) {
    return gLibrarySources.pair_effect != nullptr ? gLibrarySources.pair_effect(attack, defender)
                                                  : Type_GetPairEffectiveness(attack, defender);
}

int32_t Library_EggGroups(int32_t species) {
    return gLibrarySources.egg_groups != nullptr ? gLibrarySources.egg_groups(species)
                                                 : Academy_GetSpeciesGroupPair(species);
}

bool Library_HasGender(int32_t species) {
    return gLibrarySources.has_gender != nullptr ? gLibrarySources.has_gender(species)
                                                 : Species_GetGenderFromDv(species, 128) != 0;
}

int32_t Library_SpeciesAt(int32_t position) {
    return gLibrarySources.by_order != nullptr ? gLibrarySources.by_order(position) : Species_ByOrder(position);
}

int32_t Library_GetBaseForm(int32_t species) {
    // A family is a few steps long; the bound keeps a looping table from hanging.
    for (int32_t steps = 0; steps < 7; steps++) {
        // For a family a, b, c asked from c, the walk goes to b, then to a, then reads 0 and
        // stops. A species given as its own predecessor also ends it.
        const int32_t before = Library_PreEvolution(species) & 0xFF;
        if (before == 0 || before == species) {
            break;
        }
        species = before;
    }
    return uint8_t(species);
}

bool Library_MoveGetsTypeBonus(int32_t move) {
    if (move == 237 || move == 248 || move == 251 || move < 1) {
        return false;
    }
    const int32_t type = gLibrarySources.move_type != nullptr ? gLibrarySources.move_type(move) : Move_GetType(move);
    const int32_t table = type == 27 ? 3 : 2;
    const int16_t* words = gAcademyWordTables.words[table];
    // Move 1 is word 0. A move beyond the table's count gets no bonus instead of a read past the
    // end.
    if (words == nullptr || uint32_t(move - 1) >= gAcademyWordTables.count[table]) {
        return false;
    }
    const uint16_t word = uint16_t(words[move - 1]);
    // In table 3 the top bit alone decides: 0x8005 gives the bonus and 0x0005 does not, while in
    // table 2 both would.
    return table == 3 ? (word & 0x8000) != 0 : word != 0;
}

bool Library_IsEggMoveAllowed(int32_t species, int32_t move) {
    struct Pair {
        int16_t species, move;
    };
    static constexpr Pair kExcluded[] = {{1, 204},   {16, 211},  {43, 204},  {46, 230},  {48, 202},  {83, 211},
                                         {120, 48},  {120, 62},  {120, 112}, {142, 211}, {143, 204}, {238, 142}};
    // Only exact pairs are refused: species 1 with move 204 is, species 1 with move 211 is not.
    // Other stages of the same family are not covered by an entry, so it matters which species the
    // caller passes.
    for (const Pair& p : kExcluded) {
        if (p.species == species && p.move == move) {
            return false;
        }
    }
    return true;
}

void Library_BuildLevelMoveRows(int32_t species) {
    LibraryMoveLists& l = gLibraryMoveLists;
    const bool quessel = Library_ShowsQuessel() != 0;
    // An entry with mask 0x08 alone makes no row unless group 4 is shown.
    const uint8_t shown = quessel ? 0x0F : 0x07;
    std::memset(l.level, 0, sizeof l.level);
    int32_t count = 0;
    const Learnset set = ReadLearnset(species);
    for (uint32_t e = 0; e < set.count; e++) {
        const uint8_t level = set.entries[e * 3], move = set.entries[e * 3 + 1], mask = set.entries[e * 3 + 2];
        MoveRow* row = FindRow(l.level, kLevelRows, move);
        // A null row means the list is full of other moves. The entry is dropped, but the walk
        // goes on, since later entries may belong to moves that already have a row.
        if (row == nullptr || move == 0 || (mask & shown) == 0) {
            continue;
        }
        if (row->move == 0) {
            count++;
            SetMove(row, move, true);
        } else if (species == 235) {
            // Each of this creature's entries keeps a row of its own.
            MoveRow* next = FindRow(row + 1, int32_t(l.level + kLevelRows - (row + 1)), 0);
            // The search covered just the rows behind the move's first one. With that row last in
            // the list there is nothing left to search, and the entry is dropped.
            if (next == nullptr) {
                continue;
            }
            row = next;
            count++;
            // These extra rows keep bonus 0, so only the move's first row can carry the bonus.
            SetMove(row, move, false);
        }
        // One entry can serve several groups: level 7 with mask 0x03 writes 7 for groups 1 and 2.
        // When entries share a row, a later one replaces the level of a group they have in common.
        for (int32_t g = 0; g < 3; g++) {
            if ((mask & kGroupBits[g]) != 0) {
                row->level[g] = level;
            }
        }
        if ((mask & 0x08) != 0 && quessel) {
            row->level[3] = level;
        }
    }
    l.level_count = int16_t(count);
    // Exchange sort by lowest level. Only a strictly lower level swaps, yet rows of equal level
    // can still change places: 5a, 5b, 1 becomes 1, 5b, 5a. The count stays within kLevelRows
    // because it grows only when an empty row was found.
    for (int32_t j = 0; j + 1 < count; j++) {
        for (int32_t k = j + 1; k < count; k++) {
            if (Library_GetRowFirstLevel(&l.level[k]) < Library_GetRowFirstLevel(&l.level[j])) {
                const MoveRow t = l.level[j];
                l.level[j] = l.level[k];
                l.level[k] = t;
            }
        }
    }
}

// Egg moves are read from the learnset of first_stage, tutor moves from the species' own. A move
// found in both shares one row, which then holds both facts.
void Library_BuildEggMoveRows(int32_t species, int32_t first_stage) {
    LibraryMoveLists& l = gLibraryMoveLists;
    const bool quessel = Library_ShowsQuessel() != 0;
    std::memset(l.egg, 0, sizeof l.egg);
    l.egg_count = 0;
    auto raise = [&](const MoveRow* row) {
        // Turns the row's place into a 1-based number, so the third row gives 3. Writing again to
        // an earlier row leaves the count as it is.
        const int16_t number = int16_t(row - l.egg + 1);
        if (number > l.egg_count) {
            l.egg_count = number;
        }
    };
    const Learnset first = ReadLearnset(first_stage);
    for (uint32_t e = 0; e < first.count; e++) {
        const uint8_t level = first.entries[e * 3], move = first.entries[e * 3 + 1], mask = first.entries[e * 3 + 2];
        if (move == 0 || !Library_IsEggMoveAllowed(first_stage, move)) {
            continue;
        }
        MoveRow* row = FindRow(l.egg, kEggRows, move);
        // The mask is tested before SetMove, so an entry of neither egg kind leaves the empty row
        // free for the next move.
        if (row == nullptr || !((mask & kEgg3) != 0 || ((mask & kEgg4) != 0 && quessel))) {
            continue;
        }
        SetMove(row, move, true);
        if ((mask & kEgg3) != 0) {
            // The egg and tutor fields of a row hold the entry's level, unlike those of
            // LearnRecord, which are set to 1.
            row->egg3 = level;
        }
        if ((mask & kEgg4) != 0 && quessel) {
            row->egg4 = level;
        }
        raise(row);
    }
    if (!quessel) {
        return;
    }
    const Learnset own = ReadLearnset(species);
    for (uint32_t e = 0; e < own.count; e++) {
        const uint8_t level = own.entries[e * 3], move = own.entries[e * 3 + 1], mask = own.entries[e * 3 + 2];
        if (move == 0 || !Library_IsEggMoveAllowed(species, move)) {
            continue;
        }
        MoveRow* row = FindRow(l.egg, kEggRows, move);
        if (row == nullptr || (mask & kTutor) == 0) {
            continue;
        }
        SetMove(row, move, true);
        row->tutor = level;
        raise(row);
    }
}

// Each machine number brings at most two moves, one from the gen1 table and one from the other, so
// 57 numbers need at most 114 of the 200 rows.
void Library_BuildMachineMoveRows(int32_t species) {
    LibraryMoveLists& l = gLibraryMoveLists;
    std::memset(l.machine, 0, sizeof l.machine);
    l.machine_count = 0;
    const LibrarySources& s = gLibrarySources;
    auto take = [&](int32_t move) -> MoveRow* {
        // A machine without a move (outside the table) lists nothing.
        if (move < 1 || move > 255) {
            return nullptr;
        }
        MoveRow* row = FindRow(l.machine, kMachineRows, move);
        if (row == nullptr) {
            return nullptr;
        }
        // This test must come before SetMove, which fills in the move and would hide that the row
        // was new.
        if (row->move == 0) {
            l.machine_count++;
        }
        SetMove(row, move, false);
        row->bonus = Bonus(move) ? 1 : 0;
        return row;
    };
    for (int32_t b = 1; b <= 57; b++) {
        const bool gen1 = s.machine_gen1 != nullptr ? s.machine_gen1(species, b) : SpeciesGen1_CanUseMachine(species, b);
        if (gen1) {
            const int32_t move = s.machine_gen1_move != nullptr ? s.machine_gen1_move(b) : MachineGen1_GetMove(b);
            if (MoveRow* row = take(move)) {
                row->machine[0] = uint8_t(b);
            }
        }
        // The move comes from the same table as for the first column, so a machine usable in both
        // ways gives one row with columns 0 and 1 set.
        const bool late = s.machine_gen1_late != nullptr ? s.machine_gen1_late(species, b)
                                                         : SpeciesGen1_CanUseMachineFixed(species, b);
        if (late) {
            const int32_t move = s.machine_gen1_move != nullptr ? s.machine_gen1_move(b) : MachineGen1_GetMove(b);
            if (MoveRow* row = take(move)) {
                row->machine[1] = uint8_t(b);
            }
        }
        const bool second = s.machine != nullptr ? s.machine(species, b) : Species_CanUseMachine(species, b);
        if (second) {
            const int32_t move = s.machine_move != nullptr ? s.machine_move(b) : Machine_GetMove(b);
            if (MoveRow* row = take(move)) {
                // One answer fills both last columns. If two machine numbers teach the same move,
                // the higher number stays.
                row->machine[2] = uint8_t(b);
                row->machine[3] = uint8_t(b);
            }
        }
    }
}

// For each move found in both lists, a row of a takes the levels and machine numbers it lacks from
// b, then b takes from the completed row. Only zeros are filled, so a known value is not replaced.
// With level[0] 9 in one row and machine[2] 24 in the other, both end with both. The egg and tutor
// fields are not passed on. Each walk ends at the first empty row.
void Library_MergeMoveRows(MoveRow* a, int32_t a_rows, MoveRow* b, int32_t b_rows) {
    for (int32_t i = 0; i < a_rows && a[i].move != 0; i++) {
        MoveRow& p = a[i];
        for (int32_t j = 0; j < b_rows && b[j].move != 0; j++) {
            MoveRow& q = b[j];
            if (q.move != p.move) {
                continue;
            }
            for (int32_t g = 0; g < 4; g++) {
                if (p.level[g] == 0) {
                    p.level[g] = q.level[g];
                }
                if (p.machine[g] == 0) {
                    p.machine[g] = q.machine[g];
                }
            }
            if (q.type_index == 0) {
                q.type_index = p.type_index;
            }
            for (int32_t g = 0; g < 4; g++) {
                if (q.level[g] == 0) {
                    q.level[g] = p.level[g];
                }
                if (q.machine[g] == 0) {
                    q.machine[g] = p.machine[g];
                }
            }
        }
    }
}

// The caller keeps seen between calls, so a move already counted in another list, or earlier in
// this one, adds nothing.
int16_t Library_CountNewMoves(const MoveRow* list, int32_t rows, uint8_t seen[256]) {
    int16_t added = 0;
    for (int32_t i = 0; i < rows && list[i].move != 0; i++) {
        if (seen[list[i].move] == 0) {
            seen[list[i].move] = 1;
            added++;
        }
    }
    return added;
}

int16_t Library_CountDistinctMoves() {
    uint8_t seen[256] = {};
    LibraryMoveLists& l = gLibraryMoveLists;
    // The three calls share seen. The language does not fix their order, but the sum is the same
    // in any order, because a move counts once wherever it is met first.
    return int16_t(Library_CountNewMoves(l.level, kLevelRows, seen) + Library_CountNewMoves(l.egg, kEggRows, seen) +
                   Library_CountNewMoves(l.machine, kMachineRows, seen));
}

// Zeros mean no level and are passed over: 0, 12, 9, 0 gives 9. A row without levels gives 255 and
// so sorts last.
uint8_t Library_GetRowFirstLevel(const MoveRow* row) {
    uint8_t first = 255;
    for (const uint8_t level : row->level) {
        if (level != 0 && level < first) {
            first = level;
        }
    }
    return first;
}

// Expects a real move number, since 0 would match an empty row.
bool Library_IsMachineMoveListed(int32_t move) {
    for (int32_t i = 0; i < kMachineRows; i++) {
        if (gLibraryMoveLists.machine[i].move == move) {
            return true;
        }
    }
    return false;
}

void Library_BuildSpeciesMoveLists(int32_t species) {
    LibraryMoveLists& l = gLibraryMoveLists;
    // The types come first because the bonus of every row built below is judged against them.
    l.types[0] = gLibrarySources.type1 != nullptr ? gLibrarySources.type1(species) : Species_GetType1(species);
    l.types[1] = gLibrarySources.type2 != nullptr ? gLibrarySources.type2(species) : Species_GetType2(species);
    Library_BuildLevelMoveRows(species);
    Library_BuildEggMoveRows(species, Library_GetBaseForm(species));
    Library_BuildMachineMoveRows(species);
    // All merges wait until the three lists are built. Level rows gather facts from the other two
    // first, so the later merges can pass them on: a move in all three lists gets its machine
    // numbers into the egg row through the level row. The merges of egg with machine serve moves
    // that have no level row.
    Library_MergeMoveRows(l.level, kLevelRows, l.egg, kEggRows);
    Library_MergeMoveRows(l.level, kLevelRows, l.machine, kMachineRows);
    Library_MergeMoveRows(l.egg, kEggRows, l.level, kLevelRows);
    Library_MergeMoveRows(l.egg, kEggRows, l.machine, kMachineRows);
    Library_MergeMoveRows(l.machine, kMachineRows, l.level, kLevelRows);
    Library_MergeMoveRows(l.machine, kMachineRows, l.egg, kEggRows);
    MovesDistinct = Library_CountDistinctMoves();
}

// ---- The learners of a move ----

bool Library_CollectLearnInfo(int32_t index, int32_t species) {
    // Fills record index with the ways the species learns LibraryMove and answers whether it
    // belongs in the list. An index outside the records writes nothing.
    if (index < 0 || index >= kLearnerRoom) {
        return false;
    }
    LearnRecord& r = gLearnRecords[index];
    // The record is cleared first because an index is used again after a species was rejected.
    r = {};
    const int32_t move = LibraryMove;
    const bool quessel = Library_ShowsQuessel() != 0;
    bool listed = false;
    uint32_t n = 0;
    const uint8_t* set = Library_Learnset(species, &n);
    for (uint32_t e = 0; set != nullptr && e < n; e++) {
        const uint8_t level = set[e * 3], m = set[e * 3 + 1], mask = set[e * 3 + 2];
        if (level == 0 || m == 0) {
            break;
        }
        // For creature 235 and move 166 only the level 1 entry counts; its later entries for the
        // same move would overwrite the level.
        if (m != move || (species == 235 && move == 166 && level > 1)) {
            continue;
        }
        for (int32_t g = 0; g < 3; g++) {
            if ((mask & kGroupBits[g]) != 0) {
                r.level[g] = level;
                listed = true;
            }
        }
        // An egg bit at level 1 does not count as an egg move here, and alone it does not list the
        // species.
        if ((mask & kEgg3) != 0 && level > 1) {
            r.egg3 = 1;
            listed = true;
        }
        if (quessel) {
            if ((mask & 0x08) != 0) {
                r.level[3] = level;
                listed = true;
            }
            if ((mask & kEgg4) != 0 && level > 1) {
                r.egg4 = 1;
                listed = true;
            }
            if ((mask & kTutor) != 0) {
                r.tutor = 1;
                listed = true;
            }
        }
    }
    const LibrarySources& s = gLibrarySources;
    // The loop condition ends the search at the first machine that teaches the move, so the lowest
    // number is kept. The next two loops work the same way.
    for (int32_t b = 1; b <= 57 && r.machine[0] == 0; b++) {
        const bool can = s.machine_gen1 != nullptr ? s.machine_gen1(species, b) : SpeciesGen1_CanUseMachine(species, b);
        const int32_t m = s.machine_gen1_move != nullptr ? s.machine_gen1_move(b) : MachineGen1_GetMove(b);
        if (can && m == move) {
            r.machine[0] = uint8_t(b);
            listed = true;
        }
    }
    for (int32_t b = 1; b <= 57 && r.machine[1] == 0; b++) {
        const bool can = s.machine_gen1_late != nullptr ? s.machine_gen1_late(species, b)
                                                        : SpeciesGen1_CanUseMachineFixed(species, b);
        const int32_t m = s.machine_gen1_move != nullptr ? s.machine_gen1_move(b) : MachineGen1_GetMove(b);
        if (can && m == move) {
            r.machine[1] = uint8_t(b);
            listed = true;
        }
    }
    for (int32_t b = 1; b <= 57 && r.machine[2] == 0; b++) {
        const bool can = s.machine != nullptr ? s.machine(species, b) : Species_CanUseMachine(species, b);
        const int32_t m = s.machine_move != nullptr ? s.machine_move(b) : Machine_GetMove(b);
        if (can && m == move) {
            r.machine[2] = r.machine[3] = uint8_t(b);
            listed = true;
        }
    }
    // Past this point the pair is an excluded one, and its egg facts must not show. The species
    // stays only if it learns the move in another way.
    if (Library_IsEggMoveAllowed(species, move)) {
        return listed;
    }
    if (quessel) {
        // Species 1 with move 204 and nothing but an egg flag is rejected here; with a level, a
        // machine or a tutor as well, it stays and only the egg flags are cleared.
        if (r.egg3 == 1 || r.egg4 == 1) {
            bool other = r.tutor != 0;
            for (int32_t g = 0; g < 4; g++) {
                other = other || r.level[g] != 0 || r.machine[g] != 0;
            }
            if (!other) {
                return false;
            }
            r.egg3 = r.egg4 = 0;
        }
    } else if (r.egg3 == 1) {
        bool other = false;
        // Three groups are enough here: level[3] was not filled, and machine[3] is a copy of
        // machine[2].
        for (int32_t g = 0; g < 3; g++) {
            other = other || r.level[g] != 0 || r.machine[g] != 0;
        }
        if (!other) {
            return false;
        }
        r.egg3 = r.egg4 = 0;
    }
    return listed;
}

void Library_ListMoveLearners() {
    std::memset(gLearnRecords, 0, sizeof gLearnRecords);
    LearnerCount = 0;
    // The list is made empty before the range check, so the early return leaves a valid list with
    // its end mark.
    LearnerList[0] = -1;
    const int32_t move = LibraryMove;
    if (move < 1 || move > 251) {
        return;
    }
    // Creature 235 is listed whatever the collected record answers, and the walk below leaves it
    // out for other moves.
    if (move == 166) {
        Library_CollectLearnInfo(0, 235);
        LearnerList[0] = 235;
        LearnerList[1] = -1;
        LearnerCount = 1;
        return;
    }
    const LibrarySources& s = gLibrarySources;
    for (int32_t position = 1; position <= 251 && LearnerCount < kLearnerRoom; position++) {
        const int32_t species = s.by_order != nullptr ? s.by_order(position) : Species_ByOrder(position);
        if (species == 235 || species < 1 || species > 251) {
            continue;
        }
        const bool can = s.can_learn_any != nullptr ? s.can_learn_any(species, move, 100)
                                                    : Species_CanLearnMoveAny(species, move, 100);
        // The record is written at LearnerCount, which grows only on success. A rejected species
        // therefore leaves no gap, and the next one reuses its record.
        if (can && Library_CollectLearnInfo(LearnerCount, species)) {
            LearnerList[LearnerCount++] = int16_t(species);
        }
    }
    LearnerList[LearnerCount] = -1;
}

// The caller's array must hold kLibraryNameOrderMoves entries. No end mark is written, so the
// returned count is the only length; a null table gives 0.
int32_t Library_CopyMovesInNameOrder(int16_t* order) {
    const int16_t* words = gAcademyWordTables.words[1];
    const uint32_t n = words != nullptr ? gAcademyWordTables.count[1] : 0;
    int32_t count = 0;
    for (uint32_t i = 0; i < n && count < kLibraryNameOrderMoves; i++) {
        // The words are signed, so a separator reads as -1 and would not equal 0xFFFF without the
        // cast.
        if (uint16_t(words[i]) != 0xFFFF) {
            order[count++] = words[i];
        }
    }
    return count;
}
