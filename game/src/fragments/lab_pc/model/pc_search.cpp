// The creature list's search model: the filtered list over the included sources, the criteria,
// the sort keys and the saved search.
#include "fragments/lab_pc/model/pc_search.h"

#include <cstring>

#include "data/creature_list.h"
#include "data/species.h"
#include "kernel/heap.h"

// Builds the list of pointers that the PC shows from the loader's entries, narrows it in place,
// sorts it and keeps the scroller in step. PcSearch_Init comes first, once the loader's entries
// are there, because it sizes the list from their count. The setters change only the criteria and
// sort globals; PcSearch_Apply then collects the included entries afresh, filters by each
// criterion in force, sorts and places the scroller. PcSearch_SaveState and PcSearch_RestoreState
// wrap this with one saved copy, which restoring runs through PcSearch_Apply again. The entries
// themselves are never changed or owned here.
PcListEntry* gPcAllEntries;
uint16_t gPcAllEntryCount;
PcSourceBox** gPcSourceBoxes;
uint16_t gPcSourceBoxCount;
PcListEntry** gPcList;
uint16_t gPcListCount;
PcListEntry* gPcCurrentEntry;
PcSearchCriteria gPcSearchCriteria;
uint32_t gPcSortKey;
uint32_t gPcSortDirection = 1;
PcSavedSearch gPcSavedSearch;
uint32_t gPcSearchRestoring;
uint32_t gPcSearchActive;
uint8_t gPcGenderOptions[3];
uint16_t gPcDroppedBy;
uint32_t gPcVirusSeen;
PcRuleChoices* gPcRuleChoices;
uint8_t gPcHeaderRedraw[2];
LabScrollList gPcListScroll;

namespace {

constexpr int32_t kCustomRuleList = 24;
constexpr int32_t kCustomRuleCapacity = 8;

// The direction the comparisons read (PcSearch_Sort stores it).
uint32_t g_compareAscending = 1;

bool IsEgg(const CreatureRecord* c) {
    return (c->flags & kCreatureFlagEgg) != 0;
}
bool IsSkipped(const CreatureRecord* c) {
    return IsEgg(c) || c->species == kPcPlaceholderSpecies;
}

// An entry without a box, or whose box is not included, stays out of the list.
bool Listable(const PcListEntry* e, bool firstGen) {
    return e->box != nullptr && e->box->included != 0 && (!firstGen || LabUi_FitsFirstGen(&e->record));
}

// Compares addresses within the entry array, so that two different entries never compare equal and
// their order does not depend on how the sort treats equal keys.
int32_t TieBreak(const PcListEntry* a, const PcListEntry* b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int32_t Ordered(int64_t va, int64_t vb, const PcListEntry* a, const PcListEntry* b) {
    if (va != vb) {
        return va < vb ? -1 : 1;
    }
    return TieBreak(a, b);
}

// A directional key's value: eggs last and placeholders just before them in both directions.
int64_t DirectionalValue(const PcListEntry* e, uint32_t key) {
    // The egg and placeholder values must lie outside the range of the real keys on the side that
    // sorts last. Ascending, 1000 and 1001 come after stats up to 999; descending, -1 and -2 come
    // after 0.
    const CreatureRecord& c = e->record;
    if (IsEgg(&c)) {
        return g_compareAscending != 0 ? 1001 : -2;
    }
    if (c.species == kPcPlaceholderSpecies) {
        return g_compareAscending != 0 ? 1000 : -1;
    }
    switch (key) {
    case 2: return int16_t(c.max_hp);
    case 3: return int16_t(c.attack);
    case 4: return int16_t(c.defence);
    case 5: return int16_t(c.special_attack);
    case 6: return int16_t(c.special_defence);
    case 7: return int16_t(c.speed);
    // Friendship is compared in bands of 50, so 100 and 149 both give 2 and tie, while 150 gives
    // 3.
    case 13: return c.friendship / 50;
    default: return c.level;
    }
}

int32_t CompareDirectional(const PcListEntry* a, const PcListEntry* b, uint32_t key) {
    const int64_t va = DirectionalValue(a, key), vb = DirectionalValue(b, key);
    // Descending exchanges the values but not the entries, so ties fall in the same order in both
    // directions.
    return g_compareAscending != 0 ? Ordered(va, vb, a, b) : Ordered(vb, va, a, b);
}

// These keys ignore the direction. Eggs get a value of their own for each key, since their record
// still carries the species and trainer of the creature inside.
int64_t AscendingValue(const PcListEntry* e, uint32_t key) {
    const CreatureRecord& c = e->record;
    const bool egg = IsEgg(&c);
    switch (key) {
    case 8: return egg ? kPcEggSpecies : c.species;
    case 9:
        if (egg) {
            // 256 and 257 lie past any byte, which puts placeholders and then eggs after the
            // sorted species.
            return 257;
        }
        return c.species == kPcPlaceholderSpecies ? 256 : Species_GetSortByte(c.species);
    case 10: {
        // The storage place: the group (party, cartridge boxes, stored boxes), the box's index in
        // it, then the creature's place in the box.
        const PcSourceBox* box = e->box;
        const int64_t kind = box != nullptr && box->group != nullptr ? box->group->kind : 255;
        const int64_t index = box != nullptr ? box->index : 255;
        // Packs the place into one number: kind 2, index 3 and position 5 give 0x20305. Index and
        // position must stay below 256, or they would run into the field above. An entry without a
        // box gets 255 for both kind and index and so sorts late.
        return (kind << 16) | (index << 8) | e->position;
    }
    // 100000 is above any 16-bit trainer number, so eggs come last.
    case 11: return egg ? 100000 : c.trainer_id;
    case 12: return SpeciesOrder_PositionOf(egg ? kPcEggSpecies : c.species);
    case 16: return egg || c.held_item == 0 ? 256 : SpeciesOrder2_PositionOf(c.held_item);
    default: return 0;
    }
}

// One function per key, because the sort's callback has no argument to carry the key. The callback
// receives the list's pointers themselves, not the addresses of its slots as with qsort.
template <uint32_t Key>
int CompareKey(const void* pa, const void* pb) {
    const auto* a = static_cast<const PcListEntry*>(pa);
    const auto* b = static_cast<const PcListEntry*>(pb);
    if constexpr (Key == 14 || Key == 15) {
        // By trainer name eggs go last; by nickname (key 14) they are sorted among the others
        // under their own nickname. Neither name key looks at the direction.
        if (Key == 15 && IsEgg(&a->record) != IsEgg(&b->record)) {
            return IsEgg(&a->record) ? 1 : -1;
        }
        const int32_t r = Key == 14 ? Text_CompareNames(a->record.nickname, b->record.nickname)
                                    : Text_CompareNames(a->record.trainer_name, b->record.trainer_name);
        return r != 0 ? r : TieBreak(a, b);
    } else if constexpr ((Key >= 8 && Key <= 12) || Key == 16) {
        return Ordered(AscendingValue(a, Key), AscendingValue(b, Key), a, b);
    } else {
        return CompareDirectional(a, b, Key);
    }
}

// Key 1 and any key not listed compare levels. Key 0 does not get here, as PcSearch_Sort returns
// before.
LabCompare ComparisonOf(uint32_t key) {
    switch (key) {
    case 2: return CompareKey<2>;
    case 3: return CompareKey<3>;
    case 4: return CompareKey<4>;
    case 5: return CompareKey<5>;
    case 6: return CompareKey<6>;
    case 7: return CompareKey<7>;
    case 8: return CompareKey<8>;
    case 9: return CompareKey<9>;
    case 10: return CompareKey<10>;
    case 11: return CompareKey<11>;
    case 12: return CompareKey<12>;
    case 13: return CompareKey<13>;
    case 14: return CompareKey<14>;
    case 15: return CompareKey<15>;
    case 16: return CompareKey<16>;
    default: return CompareKey<1>;
    }
}

// Choices from 3 on index the custom rules: 3 is custom[0], and with two custom rules 5 gives
// null. A null answer makes the rule criterion match nothing.
const RulesRecord* RuleOf(uint32_t choice) {
    const PcRuleChoices* r = gPcRuleChoices;
    if (r == nullptr) {
        return nullptr;
    }
    if (choice < 3) {
        return r->presets[choice];
    }
    return choice - 3 < r->customCount ? &r->custom[choice - 3] : nullptr;
}

bool HasMove(const CreatureRecord* c, uint8_t move) {
    for (uint8_t m : c->moves) {
        if (m == move) {
            return true;
        }
    }
    return false;
}

void MarkHeaderRedraw() {
    gPcHeaderRedraw[1] = 2;
}

}  // namespace

bool PcSearch_Init(HeapPool* pool) {
    // Room for at least one pointer, so that a PC without creatures does not ask the pool for zero
    // bytes. The entry count must not grow after this, since PcSearch_CollectIncluded may write
    // one pointer per entry.
    const uint32_t links = gPcAllEntryCount > 0 ? gPcAllEntryCount : 1;
    gPcList = static_cast<PcListEntry**>(Heap_PoolAlloc(pool, links * sizeof(PcListEntry*)));
    gPcRuleChoices = static_cast<PcRuleChoices*>(Heap_PoolAlloc(pool, sizeof(PcRuleChoices)));
    // The state is reset before the allocations are checked, so it is defined even when this
    // returns false.
    PcSearch_ResetAll();
    gPcSearchRestoring = 0;
    gPcSearchActive = 0;
    gPcVirusSeen = 0;
    gPcListCount = 0;
    gPcCurrentEntry = nullptr;
    // The dialog's options in order stand for gender classes 1, 2 and 0; PcSearch_SetGenderOption
    // and PcSearch_IsGenderChoice both go through this table.
    gPcGenderOptions[0] = 1;
    gPcGenderOptions[1] = 2;
    gPcGenderOptions[2] = 0;
    if (gPcList == nullptr || gPcRuleChoices == nullptr) {
        // Both are cleared even if only one allocation failed, because the other functions test
        // these pointers for null before using them.
        gPcList = nullptr;
        gPcRuleChoices = nullptr;
        return false;
    }
    PcSearch_CollectIncluded(true);
    gPcCurrentEntry = gPcListCount > 0 ? gPcList[0] : nullptr;
    // Clearing leaves customCount at 0, so no custom rule can be chosen if the list below does not
    // open.
    std::memset(gPcRuleChoices, 0, sizeof *gPcRuleChoices);
    gPcRuleChoices->presets[0] = Rules_GetPreset(0);
    gPcRuleChoices->presets[1] = Rules_GetPreset(7);
    gPcRuleChoices->presets[2] = Rules_GetPreset(12);
    if (CreatureList* list = CreatureList_Open(kCustomRuleList, 0, 0, kCreatureListRead)) {
        const int32_t n = CreatureList_Read(gPcRuleChoices->custom, kCustomRuleCapacity, list);
        // A negative result from the read counts as no rules.
        gPcRuleChoices->customCount = uint8_t(n < 0 ? 0 : (n > kCustomRuleCapacity ? kCustomRuleCapacity : n));
        CreatureList_Close(list);
    }
    return true;
}

// Starts again from all entries in memory order, which undoes any earlier filter and sort.
// gPcVirusSeen is only ever set here, not cleared, so it stays set once an infected or cured
// creature has been found.
int32_t PcSearch_CollectIncluded(bool scanVirus) {
    const bool firstGen = LabUi_IsFirstGenCart();
    uint16_t n = 0;
    for (uint32_t i = 0; gPcList != nullptr && i < gPcAllEntryCount; i++) {
        PcListEntry* e = &gPcAllEntries[i];
        if (!Listable(e, firstGen)) {
            continue;
        }
        gPcList[n++] = e;
        if (scanVirus && gPcVirusSeen == 0 && Creature_GetVirusState(e->record.virus) != 0) {
            gPcVirusSeen = 1;
        }
    }
    gPcListCount = n;
    return n;
}

void PcSearch_ResetCriteria() {
    // Only the level range and the types get their defaults; the other values keep their last
    // contents, which have no effect while their mask bit is clear.
    gPcSearchCriteria.mask = 0;
    gPcSearchCriteria.levelFrom = 1;
    gPcSearchCriteria.levelTo = 100;
    gPcSearchCriteria.types[0] = 255;
    gPcSearchCriteria.types[1] = 255;
}

void PcSearch_ResetAll() {
    PcSearch_ResetCriteria();
    gPcSortKey = 0;
    gPcSortDirection = 1;
}

bool PcSearch_IsDefault() {
    // The direction does not count, as key 0 does no sorting.
    return gPcSortKey == 0 && gPcSearchCriteria.mask == 0;
}

void PcSearch_SetCriteria(uint16_t bits, bool on) {
    // Keeps bits 0 to 10, the criteria PcSearch_Apply walks through; kPcDroppedBySources (0x800)
    // cannot enter the mask.
    bits &= 0x7FF;
    gPcSearchCriteria.mask = on ? uint16_t(gPcSearchCriteria.mask | bits) : uint16_t(gPcSearchCriteria.mask & ~bits);
}

void PcSearch_SetGenderOption(int32_t option) {
    if (option >= 0 && option < 3) {
        gPcSearchCriteria.gender = gPcGenderOptions[option];
    }
}

void PcSearch_SetSortKey(uint32_t key, uint32_t direction) {
    gPcSortKey = key;
    gPcSortDirection = direction;
}

// Reorders the present list without filtering again and leaves the scroller alone. Key 0 keeps the
// order as it is until the next PcSearch_Apply.
void PcSearch_SetSort(uint32_t key, uint32_t direction) {
    PcSearch_SetSortKey(key, direction);
    if (gPcListCount > 1) {
        PcSearch_Sort(key, direction);
    }
}

void PcSearch_Sort(uint32_t key, uint32_t direction) {
    // Stored before the early return, since PcSearch_CompareByKey reads it too.
    g_compareAscending = direction;
    if (key == 0 || gPcList == nullptr) {
        return;
    }
    LabUi_SortPointers(reinterpret_cast<void**>(gPcList), gPcListCount, ComparisonOf(key));
}

bool PcSearch_Matches(uint16_t bit, const CreatureRecord* c) {
    const PcSearchCriteria& k = gPcSearchCriteria;
    const bool egg = IsEgg(c), skipped = IsSkipped(c);
    switch (bit) {
    case kPcByLevel: {
        // The two ends may be given in either order: from 40 to 10 matches levels 10 to 40.
        const uint8_t lo = k.levelFrom < k.levelTo ? k.levelFrom : k.levelTo;
        const uint8_t hi = k.levelFrom < k.levelTo ? k.levelTo : k.levelFrom;
        return !skipped && c->level >= lo && c->level <= hi;
    }
    case kPcByMoves:
        if (egg) {
            return false;
        }
        // The creature must know every chosen move. The first 0 ends the list, so with no move
        // chosen everything but eggs matches.
        for (uint8_t m : k.moves) {
            if (m == 0) {
                break;
            }
            if (!HasMove(c, m)) {
                return false;
            }
        }
        return true;
    case kPcByTypes: {
        if (skipped) {
            return false;
        }
        if (k.types[0] == 255) {
            return true;
        }
        const int32_t t1 = Species_GetType1(c->species), t2 = Species_GetType2(c->species);
        // Each chosen type must be one of the creature's two, so two chosen types must both be
        // present, while a single one may be in either place.
        for (int i = 0; i < 2 && !(i == 1 && k.types[1] == 255); i++) {
            if (k.types[i] != t1 && k.types[i] != t2) {
                return false;
            }
        }
        return true;
    }
    case kPcByTypePair: {
        if (skipped) {
            return false;
        }
        const int32_t t1 = Species_GetType1(c->species), t2 = Species_GetType2(c->species);
        // Unlike the types above, both of the creature's types must equal the pair, in either
        // order.
        return (t1 == k.typePair[0] && t2 == k.typePair[1]) || (t1 == k.typePair[1] && t2 == k.typePair[0]);
    }
    case kPcBySpecies:
        return k.species == kPcEggSpecies ? egg : !egg && c->species == k.species;
    case kPcByRule: {
        const RulesRecord* rule = RuleOf(k.rule);
        // The set's bit 0 is species 1; the test for species 1 or more keeps the index from
        // becoming -1.
        return !skipped && rule != nullptr && c->species >= 1 &&
               Bits_TestMsbFirst(rule->species_set, c->species - 1) != 0;
    }
    case kPcByGender:
        if (skipped) {
            // Eggs and placeholders count as gender class 0.
            return k.gender == 0;
        }
        return Species_GetGenderFromDv(c->species, c->dv) == k.gender;
    case kPcByShiny:
        return !egg && Creature_IsShinyDv(c->dv);
    case kPcByVirus:
        return !egg && (k.virus == 1 || k.virus == 2) && uint32_t(Creature_GetVirusState(c->virus)) == k.virus;
    case kPcByGeneration:
        switch (k.generation) {
        case 2: return egg || c->species > 151;
        // Species of the first generation that know a move LabUi_HasLateMove reports; choice 0
        // takes what fits the first generation as a whole.
        case 1: return !egg && c->species >= 1 && c->species <= 151 && LabUi_HasLateMove(c);
        case 0: return LabUi_FitsFirstGen(c);
        default: return false;
        }
    case kPcByMail:
        return !egg && Item_IsMail(c->held_item);
    default:
        return false;
    }
}

int32_t PcSearch_FilterBy(uint16_t bit, int32_t count) {
    int32_t kept = 0;
    // Compacts the list in place: kept never passes i, so no unread pointer is overwritten and the
    // order stays. The caller must store the returned count in gPcListCount.
    for (int32_t i = 0; i < count; i++) {
        if (PcSearch_Matches(bit, &gPcList[i]->record)) {
            gPcList[kept++] = gPcList[i];
        }
    }
    return kept;
}

int32_t PcSearch_IndexOf(const PcListEntry* entry) {
    for (int32_t i = 0; gPcList != nullptr && i < gPcListCount; i++) {
        if (gPcList[i] == entry) {
            return i;
        }
    }
    return -1;
}

// Answers false when the current entry was listed before and no longer is; gPcDroppedBy then names
// the step that dropped it. An entry that was not listed before does not count as lost.
bool PcSearch_Apply() {
    // Must be read before the list is collected again, which overwrites the old order.
    const int32_t before = PcSearch_IndexOf(gPcCurrentEntry);
    gPcDroppedBy = 0;
    PcSearch_CollectIncluded(false);
    if (gPcListCount == 0 || PcSearch_IndexOf(gPcCurrentEntry) < 0) {
        gPcDroppedBy = kPcDroppedBySources;
    }
    for (uint16_t n = 0; n <= 10; n++) {
        const uint16_t bit = uint16_t(1u << n);
        if ((gPcSearchCriteria.mask & bit) == 0) {
            continue;
        }
        if (gPcListCount == 0) {
            if (gPcDroppedBy == 0) {
                gPcDroppedBy = bit;
            }
            break;
        }
        // Only the first loss is recorded. With level and shiny in force (mask 0x81), a current
        // creature that passes the level but is not shiny leaves 0x80. One already missing from
        // the sources keeps 0x800 through all later steps.
        const bool hadCurrent = gPcDroppedBy == 0 && PcSearch_IndexOf(gPcCurrentEntry) >= 0;
        gPcListCount = uint16_t(PcSearch_FilterBy(bit, gPcListCount));
        if (gPcDroppedBy == 0 && (gPcListCount == 0 || (hadCurrent && PcSearch_IndexOf(gPcCurrentEntry) < 0))) {
            gPcDroppedBy = bit;
        }
        if (gPcListCount == 0) {
            break;
        }
    }
    if (gPcListCount >= 2) {
        PcSearch_Sort(gPcSortKey, gPcSortDirection);
    }
    LabUi_SetScrollCount(&gPcListScroll, gPcListCount, kPcListRows);
    if (gPcListCount == 0) {
        return before == -1;
    }
    // The saved rows are put back as they were instead of being worked out from the current entry.
    if (gPcSearchRestoring != 0) {
        gPcListScroll.selected = gPcSavedSearch.selected;
        gPcListScroll.top = gPcSavedSearch.top;
        gPcListScroll.cursorY = gPcSavedSearch.cursorY;
        return true;
    }
    const int32_t now = PcSearch_IndexOf(gPcCurrentEntry);
    // If the current entry is gone, the cursor stays at its old place in the list.
    const int32_t position = now >= 0 ? now : before;
    // Moves the top by as much as the selection moves, so the cursor keeps its row on the screen:
    // top 10, selected 14 and a new position 20 give top 16, again four rows down.
    // LabUi_SettleScrollList then settles the scroller.
    gPcListScroll.top = int16_t(gPcListScroll.top + position - gPcListScroll.selected);
    LabUi_SettleScrollList(&gPcListScroll);
    return now >= 0 || before == -1;
}

// Key 16 sorts by held item, so its order can go stale when items change hands; with any other key
// the list is left untouched.
bool PcSearch_ApplyIfItemSort() {
    return gPcSortKey == 16 ? PcSearch_Apply() : true;
}

void PcSearch_SetActive(uint32_t flag) {
    if (flag != gPcSearchActive) {
        MarkHeaderRedraw();
    }
    gPcSearchActive = flag;
}

// There is one saved copy, so a second save replaces the first. The current entry is not part of
// it.
void PcSearch_SaveState() {
    gPcSavedSearch.criteria = gPcSearchCriteria;
    gPcSavedSearch.sortKey = gPcSortKey;
    gPcSavedSearch.direction = gPcSortDirection;
    gPcSavedSearch.selected = gPcListScroll.selected;
    gPcSavedSearch.top = gPcListScroll.top;
    gPcSavedSearch.cursorY = gPcListScroll.cursorY;
    PcSearch_SetActive(1);
}

void PcSearch_RestoreState() {
    // Without a save in force there is nothing to bring back, and the present search stays.
    if (gPcSearchActive == 0) {
        return;
    }
    gPcSearchCriteria = gPcSavedSearch.criteria;
    gPcSortKey = gPcSavedSearch.sortKey;
    gPcSortDirection = gPcSavedSearch.direction;
    // Set only around this call, because it makes PcSearch_Apply take the saved scroller rows.
    gPcSearchRestoring = 1;
    PcSearch_Apply();
    gPcSearchRestoring = 0;
    gPcSearchActive = 0;
    MarkHeaderRedraw();
}

bool PcSearch_IsLevelActive() {
    return (gPcSearchCriteria.mask & kPcByLevel) != 0;
}
bool PcSearch_IsMovesActive() {
    return (gPcSearchCriteria.mask & kPcByMoves) != 0;
}
bool PcSearch_IsTypesActive() {
    return (gPcSearchCriteria.mask & kPcByTypes) != 0;
}
bool PcSearch_IsShinyActive() {
    return (gPcSearchCriteria.mask & kPcByShiny) != 0;
}
bool PcSearch_IsMailActive() {
    return (gPcSearchCriteria.mask & kPcByMail) != 0;
}
bool PcSearch_IsSpeciesChoice(int32_t species) {
    return (gPcSearchCriteria.mask & kPcBySpecies) != 0 && gPcSearchCriteria.species == species;
}
bool PcSearch_IsTypePairChoice(int32_t a, int32_t b) {
    const uint8_t* p = gPcSearchCriteria.typePair;
    return (gPcSearchCriteria.mask & kPcByTypePair) != 0 && ((p[0] == a && p[1] == b) || (p[0] == b && p[1] == a));
}
bool PcSearch_IsGenderChoice(int32_t option) {
    return (gPcSearchCriteria.mask & kPcByGender) != 0 && option >= 0 && option < 3 &&
           gPcSearchCriteria.gender == gPcGenderOptions[option];
}
bool PcSearch_IsVirusChoice(uint32_t option) {
    return (gPcSearchCriteria.mask & kPcByVirus) != 0 && gPcSearchCriteria.virus == option;
}
bool PcSearch_IsGenerationChoice(uint32_t option) {
    return (gPcSearchCriteria.mask & kPcByGeneration) != 0 && gPcSearchCriteria.generation == option;
}

// Uses the direction of the last PcSearch_Sort, not gPcSortDirection, which PcSearch_SetSortKey
// can change without sorting. Keys other than 2 to 7 and 13 compare levels.
int32_t PcSearch_CompareByKey(const PcListEntry* a, const PcListEntry* b, uint32_t key) {
    return CompareDirectional(a, b, key);
}

// Compares instead of subtracting, since a 64-bit difference could wrap or lose its sign in the
// 32-bit result.
int32_t PcSearch_CompareU64(uint64_t a, uint64_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
