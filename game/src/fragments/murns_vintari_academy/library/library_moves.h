// The reference library's move facts of a creature and of a move: the three move lists of the
// current creature (level-up; egg and tutor; machines), completed with each other's facts, and
// the learn record of one creature for one move (the learners page). The lists are the academy's
// globals, cleared and rebuilt by the creature's moves page each time it opens.
//
// Learnsets, machine bits, evolutions and the damaging-move word tables come from the cartridge:
// every walk stops at its end mark or at the end of the data it lies in, and a list never takes
// more rows than it has. The facts are read through `gLibrarySources` (null members are the
// game's own tables), so tests can hand in small learnsets of their own. Game main thread only.
//
// The reference library's move facts: the current creature's three move lists (level-up, egg and
// tutor, machines; each move once, completed with the other lists' facts; creature 235 keeps a row
// per learnset entry), the same-type bonus, the excluded egg pairs, the moves in name order (word
// table 1), and the learn records of a move's learners (move 166 lists creature 235 alone, a move
// outside 1-251 nobody). Learnsets end at level 0 (the learners' walk also at move 0); families are
// followed back at most seven steps. The facts are read through `gLibrarySources`, which the tests
// fill with their own learnsets and machine bits.
#pragma once

#include <cstdint>

// One row of a move list; move 0 is an empty row and ends the list.
struct MoveRow {
    uint8_t move;
    uint8_t level[4];  // learned by levelling up in edition groups 1-4, 0 not in that group
    uint8_t type_index;  // 0-16 in the academy's type order, 17 none
    uint8_t machine[4];  // 0 none, 1-50 technical machine n, 51-57 hidden machine n - 50
    uint8_t bonus;  // same-type bonus with the creature
    const char* name;
    uint8_t egg3, egg4, tutor;
};

constexpr int32_t kLevelRows = 20, kEggRows = 20, kMachineRows = 200;

struct LibraryMoveLists {
    MoveRow level[kLevelRows];
    int16_t level_count;
    MoveRow egg[kEggRows];
    int16_t egg_count;  // the highest row number written (1-based)
    MoveRow machine[kMachineRows];
    int16_t machine_count;
    int32_t types[2];  // the creature's two type values
};
extern LibraryMoveLists gLibraryMoveLists;
extern int16_t MovesDistinct;

// Where the library reads its creature and move facts; a null member reads the game's tables.
struct LibrarySources {
    const uint8_t* (*learnset)(int32_t species, uint32_t* entries);
    const uint8_t* (*evolutions)(int32_t species, uint32_t* entries);
    int32_t (*pre_evolution)(int32_t species);
    bool (*machine_gen1)(int32_t species, int32_t machine);
    bool (*machine_gen1_late)(int32_t species, int32_t machine);
    bool (*machine)(int32_t species, int32_t machine);
    int32_t (*machine_gen1_move)(int32_t machine);
    int32_t (*machine_move)(int32_t machine);
    int32_t (*move_type)(int32_t move);
    int32_t (*type1)(int32_t species);
    int32_t (*type2)(int32_t species);
    bool (*can_learn_any)(int32_t species, int32_t move, int32_t level);
    int32_t (*by_order)(int32_t position);  // the species at a position 1-251 of the creature order
    const char* (*move_name)(int32_t move);
    int32_t (*shows_quessel)();
    int32_t (*second_gen_open)();
    int32_t (*pair_effect)(int32_t attack, int32_t defender);  // tenths, by type values
    int32_t (*egg_groups)(int32_t species);  // the two 4-bit groups, 0 for the gender-unknown class
    bool (*has_gender)(int32_t species);
};
extern LibrarySources gLibrarySources;

// The sources' answers (the game's tables where a member is null).
const uint8_t* Library_Learnset(int32_t species, uint32_t* entries);
const uint8_t* Library_Evolutions(int32_t species, uint32_t* entries);
int32_t Library_PreEvolution(int32_t species);
int32_t Library_ShowsQuessel();
int32_t Library_SecondGenOpen();
const char* Library_MoveName(int32_t move);
int32_t Library_MoveTypeIndex(int32_t move);
// The chart types (0-16, 17 none) of a species' first and second type.
int32_t Library_SpeciesTypeIndex(int32_t species, int32_t slot);
int32_t Library_PairEffect(int32_t attack, int32_t defender);
int32_t Library_EggGroups(int32_t species);
bool Library_HasGender(int32_t species);
int32_t Library_SpeciesAt(int32_t position);
// The first stage of a creature's family, never more than seven steps back.
int32_t Library_GetBaseForm(int32_t species);

// The moves in name order (word table 1 without its separators, at most kLibraryNameOrderMoves),
// copied into `order`; answers how many.
constexpr int32_t kLibraryNameOrderMoves = 250;
int32_t Library_CopyMovesInNameOrder(int16_t* order);

bool Library_MoveGetsTypeBonus(int32_t move);
bool Library_IsEggMoveAllowed(int32_t species, int32_t move);

void Library_BuildLevelMoveRows(int32_t species);
void Library_BuildEggMoveRows(int32_t species, int32_t first_stage);
void Library_BuildMachineMoveRows(int32_t species);
void Library_MergeMoveRows(MoveRow* a, int32_t a_rows, MoveRow* b, int32_t b_rows);
int16_t Library_CountDistinctMoves();
int16_t Library_CountNewMoves(const MoveRow* list, int32_t rows, uint8_t seen[256]);
uint8_t Library_GetRowFirstLevel(const MoveRow* row);
bool Library_IsMachineMoveListed(int32_t move);
// The three builds for the creature, the six merges and the distinct count.
void Library_BuildSpeciesMoveLists(int32_t species);

// ---- The learners of a move ----

struct LearnRecord {
    uint8_t level[4];
    uint8_t machine[4];
    int16_t egg3, egg4, tutor;
};
static_assert(sizeof(LearnRecord) == 14);

constexpr int32_t kLearnerRoom = 252;
extern uint8_t LibraryMove;
extern LearnRecord gLearnRecords[kLearnerRoom];
extern int16_t LearnerList[kLearnerRoom + 1];
extern int16_t LearnerCount;

bool Library_CollectLearnInfo(int32_t index, int32_t species);
// Fills the learner list of LibraryMove (ended by -1); nobody for a move outside 1-251.
void Library_ListMoveLearners();
