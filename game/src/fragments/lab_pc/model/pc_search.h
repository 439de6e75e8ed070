// The model behind the PC's creature list: the included creatures narrowed by up to eleven
// criteria, ordered by one of sixteen sort keys either way, the creature being worked on, and a
// saved search the list's B button brings back exactly. The list screen, the effects and the
// search dialogs call it, as do the other PC overlay's search menu and box screens. Game main
// thread only.
//
// The filtered list runs over the included boxes (only first-generation compatible creatures while
// a first-generation cartridge is in use). The criteria apply in bit order, and gPcDroppedBy keeps
// the code of the step that dropped the current creature. Either way eggs sort last and
// placeholders just before them; ties keep the entries' memory order; key 10 orders by group kind,
// the box's index in its group, then the creature's place. The scroller is kept on the cursor's
// row. The list's state is host globals at their console addresses (game/link/fragment31.json).
#pragma once

#include <cstdint>

#include "data/rules.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/model/pc_records.h"

struct HeapPool;

// The search criteria (the layout is the game's; the saved copy keeps it).
struct PcSearchCriteria {
    uint16_t mask;  // bit n: criterion n (0-10) in force
    uint8_t levelFrom, levelTo;
    uint8_t species;     // 253 the eggs
    uint8_t typePair[2];
    uint8_t types[2];    // 255 none; types[1] 255: one type
    uint8_t moves[4];    // 0 none; the used ones first
    uint8_t gender;      // class 0, 1 or 2
    uint8_t pad14[2];
    uint32_t virus;       // 1 infected, 2 cured
    uint32_t generation;  // 0, 1, 2
    uint32_t rule;        // 0-2 the presets, 3-10 the custom rules
    uint8_t ruleLevelLow, ruleLevelHigh;
    uint8_t pad30[2];
};
static_assert(sizeof(PcSearchCriteria) == 32);

enum PcCriterion : uint16_t {
    kPcByLevel = 1u << 0,
    kPcByMoves = 1u << 1,
    kPcByTypes = 1u << 2,
    kPcByTypePair = 1u << 3,
    kPcBySpecies = 1u << 4,
    kPcByRule = 1u << 5,
    kPcByGender = 1u << 6,
    kPcByShiny = 1u << 7,
    kPcByVirus = 1u << 8,
    kPcByGeneration = 1u << 9,
    kPcByMail = 1u << 10,
};
// The dropped-by code of an apply whose current entry is not among the included sources.
constexpr uint16_t kPcDroppedBySources = 0x800;

struct PcSavedSearch {
    PcSearchCriteria criteria;
    uint32_t sortKey;
    uint32_t direction;
    int16_t selected, top, cursorY;
    uint8_t pad[2];
};
static_assert(sizeof(PcSavedSearch) == 48);

struct PcRuleChoices {
    const RulesRecord* presets[3];  // presets 0, 7 and 12
    uint8_t customCount;
    RulesRecord custom[8];  // the custom rules of the save's list 24
};

extern PcListEntry** gPcList;  // the filtered list, in display order
extern uint16_t gPcListCount;
extern PcListEntry* gPcCurrentEntry;
extern PcSearchCriteria gPcSearchCriteria;
extern uint32_t gPcSortKey;
extern uint32_t gPcSortDirection;  // 1 ascending
extern PcSavedSearch gPcSavedSearch;
extern uint32_t gPcSearchRestoring;
extern uint32_t gPcSearchActive;
extern uint8_t gPcGenderOptions[3];
extern uint16_t gPcDroppedBy;
extern uint32_t gPcVirusSeen;
extern PcRuleChoices* gPcRuleChoices;
// The list screen's header redraw counters; [1] is set to 2 when the search-active state changes.
extern uint8_t gPcHeaderRedraw[2];
// The list screen's scroller (14 visible rows).
extern LabScrollList gPcListScroll;
constexpr uint8_t kPcListRows = 14;

// False when the pool has no room for the list or the rule choices (nothing is listed then).
bool PcSearch_Init(HeapPool* pool);
int32_t PcSearch_CollectIncluded(bool scanVirus);
void PcSearch_ResetCriteria();
void PcSearch_ResetAll();
bool PcSearch_IsDefault();
void PcSearch_SetCriteria(uint16_t bits, bool on);
void PcSearch_SetGenderOption(int32_t option);
void PcSearch_SetSortKey(uint32_t key, uint32_t direction);
void PcSearch_SetSort(uint32_t key, uint32_t direction);
void PcSearch_Sort(uint32_t key, uint32_t direction);
int32_t PcSearch_FilterBy(uint16_t bit, int32_t count);
bool PcSearch_Matches(uint16_t bit, const CreatureRecord* c);
bool PcSearch_Apply();
bool PcSearch_ApplyIfItemSort();
int32_t PcSearch_IndexOf(const PcListEntry* entry);
void PcSearch_SaveState();
void PcSearch_RestoreState();
void PcSearch_SetActive(uint32_t flag);
bool PcSearch_IsLevelActive();
bool PcSearch_IsMovesActive();
bool PcSearch_IsTypesActive();
bool PcSearch_IsShinyActive();
bool PcSearch_IsMailActive();
bool PcSearch_IsSpeciesChoice(int32_t species);
bool PcSearch_IsTypePairChoice(int32_t a, int32_t b);
bool PcSearch_IsGenderChoice(int32_t option);
bool PcSearch_IsVirusChoice(uint32_t option);
bool PcSearch_IsGenerationChoice(uint32_t option);
// Keys 1-7 and 13 of two entries, by the stored direction; and a plain three-way comparison.
int32_t PcSearch_CompareByKey(const PcListEntry* a, const PcListEntry* b, uint32_t key);
int32_t PcSearch_CompareU64(uint64_t a, uint64_t b);
