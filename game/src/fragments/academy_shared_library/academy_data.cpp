// The academy's data routines: progress bits and rank completion in the save's progress block, the
// type order with the species of each type, group pairs, word lists walked inside their table,
// the scroll record the list screens share, the colour table and the sound shortcut.
//
// Progress bits, rank completion and the progress save (a failed write of bank 3 leaves it dirty
// for the next write and says "[academy] progress not saved"), the type order and type species
// lists, group pairs, word lists (walked only inside their word table: `AcademyLib_ListRoom`,
// `AcademyLib_CountList`, `Academy_SkipLists`), the scroll record, the colour table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/creature.h"
#include "data/save.h"
#include "data/save_records.h"
#include "data/species.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "game_link.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

AcademyWordTables gAcademyWordTables;
uint8_t gAcademyColours[kAcademyColours][4];
int32_t gAcademyFrameCounter;

namespace {

constexpr int32_t kProgressBlock = 19;
constexpr uint8_t kItemsPerRank[3] = {20, 11, 11};
constexpr int32_t kSpecies = 251;
// One list per type position: up to every species, then the end word.
constexpr int32_t kTypeListWords = kSpecies + 1;

int16_t g_type_lists[kAcademyTypeCount][kTypeListWords];

// The table or type list that holds `list`, as a range of words.
bool Range(const int16_t* list, const int16_t** begin, const int16_t** end) {
    for (int32_t i = 0; i < kAcademyWordTables; i++) {
        const int16_t* w = gAcademyWordTables.words[i];
        if (w != nullptr && list >= w && list <= w + gAcademyWordTables.count[i]) {
            *begin = w;
            *end = w + gAcademyWordTables.count[i];
            return true;
        }
    }
    const int16_t* first = &g_type_lists[0][0];
    if (list >= first && list <= first + kAcademyTypeCount * kTypeListWords) {
        *begin = first;
        *end = first + kAcademyTypeCount * kTypeListWords;
        return true;
    }
    return false;
}

// Siblings form a ring: the walk ends when it comes back to the first.
void WalkNodes(UiNode* first, int32_t depth) {
    UiNode* node = first;
    while (node != nullptr) {
        if (depth < 30) {
            WalkNodes(node->child, depth + 1);
        }
        node = node->next;
        if (node == first) {
            break;
        }
    }
}

}  // namespace

int32_t AcademyLib_ListRoom(const int16_t* list) {
    const int16_t* begin;
    const int16_t* end;
    if (list == nullptr) {
        return 0;
    }
    return Range(list, &begin, &end) ? int32_t(end - list) : kAcademyUnboundedList;
}

int32_t AcademyLib_CountList(const int16_t* list) {
    const int32_t room = AcademyLib_ListRoom(list);
    int32_t n = 0;
    while (n < room && list[n] >= 0) {
        n++;
    }
    return n;
}

void AcademyLib_SetFlagBit(int32_t bit, int32_t byte, int32_t set) {
    if (set != 0) {
        Academy_SetFlagByte(byte, Academy_GetFlagByte(byte) | (1 << bit));
    }
}

int32_t AcademyLib_GetFlagBit(int32_t bit, int32_t byte) {
    return (Academy_GetFlagByte(byte) >> bit) & 1;
}

int32_t AcademyLib_SaveProgress() {
    Save_UpdateBlockChecksum(kProgressBlock, 0);
    if (Save_WriteBank(3) < 0) {
        std::fprintf(stderr, "[academy] progress not saved\n");
        return 0;
    }
    return 1;
}

int32_t AcademyLib_CompleteRankAndSave(int32_t rank) {
    if (rank >= 0 && rank <= 2) {
        for (int32_t i = 0; i < kItemsPerRank[rank]; i++) {
            if (AcademyLib_GetFlagBit(rank, i) == 0) {
                return 0;
            }
        }
        if (Academy_GetCounter(rank + 6) != 0) {
            return 0;
        }
        Academy_SetCounter(rank + 6, 1);
    }
    // The rank is completed in memory even when the write fails: the bank stays dirty and the next
    // write of bank 3 carries it.
    AcademyLib_SaveProgress();
    return 1;
}

int32_t AcademyLib_IsRankComplete(int32_t rank) {
    if (rank < 0 || rank > 2) {
        return 0;
    }
    return Academy_GetCounter(rank) == 1 && Academy_GetCounter(rank + 3) == 1 && Academy_GetCounter(rank + 6) == 1
               ? 1
               : 0;
}

int32_t AcademyLib_GetBaseSpecies(int32_t species) {
    // A family is at most a few steps long; the bound keeps a looping table from hanging.
    for (int32_t steps = 0; steps < 8; steps++) {
        const int32_t before = Species_GetPreEvolution(species);
        if (before == 0) {
            break;
        }
        species = before;
    }
    return uint8_t(species);
}

void Academy_BuildTypeSpeciesLists() {
    for (int32_t k = 0; k < kAcademyTypeCount; k++) {
        const int32_t type = gAcademyTypeOrder[k];
        int32_t n = 0;
        for (int32_t position = 1; position <= kSpecies; position++) {
            const int32_t species = Species_ByOrder(position);
            if (species >= 1 && species <= kSpecies &&
                (Species_GetType1(species) == type || Species_GetType2(species) == type)) {
                g_type_lists[k][n++] = int16_t(species);
            }
        }
        g_type_lists[k][n] = -1;
    }
}

const int16_t* Academy_GetTypeSpeciesList(int32_t position) {
    return position >= 0 && position < kAcademyTypeCount ? g_type_lists[position] : nullptr;
}

int32_t Academy_GetTypeOrder(int32_t type) {
    for (int32_t k = 0; k < kAcademyTypeCount; k++) {
        if (gAcademyTypeOrder[k] == type) {
            return k;
        }
    }
    return kAcademyTypeCount;
}

int32_t Academy_GetTypeByOrder(int32_t position) {
    return position >= 0 && position < kAcademyTypeCount ? gAcademyTypeOrder[position] : 0;
}

int32_t Academy_GetSpeciesGroupPair(int32_t species) {
    if (species < 1 || species > kSpecies) {
        return 0;
    }
    const int32_t pair = Species_GetGroupPair(species);
    const int32_t high = pair >> 4 & 15, low = pair & 15;
    if (Species_GetGenderFromDv(species, 128) != 0 || high == 13 || high == 15 || low == 13 || low == 15) {
        return pair;
    }
    return 0;
}

const int16_t* Academy_SkipLists(const int16_t* list, int32_t n) {
    if (list == nullptr) {
        return nullptr;
    }
    const int32_t room = AcademyLib_ListRoom(list);
    int32_t at = 0;
    for (int32_t k = 0; k < n; k++) {
        while (at < room && list[at] != -1) {
            at++;
        }
        if (at >= room) {
            std::fprintf(stderr, "[academy] word list %d lies beyond its table\n", n);
            return nullptr;
        }
        at++;
    }
    return list + at;
}

void AcademyLib_InitScroll(AcademyScroll* r, int32_t last_row, int32_t row_height, int32_t extra_rows, int32_t step) {
    *r = {};
    r->last_row = int16_t(last_row);
    r->row_height = int16_t(row_height);
    r->extra_rows = int16_t(extra_rows);
    r->step = int16_t(step);
}

void AcademyLib_InitScrollForCount(AcademyScroll* r, int32_t count, int32_t row_height, int32_t page,
                                   int32_t extra_rows, int32_t step) {
    const int32_t over = count - page;
    r->last_row = int16_t(page > 0 && over > 0 ? (over + page - 1) / page : 0);
    r->row_height = int16_t(row_height);
    r->extra_rows = int16_t(extra_rows);
    r->step = int16_t(step);
}

int32_t AcademyLib_StepScroll(AcademyScroll* r, int32_t row) {
    if (row < r->first_row) {
        r->first_row--;
    } else if (row > r->first_row + r->extra_rows) {
        r->first_row++;
    }
    const int32_t target = r->first_row * r->row_height;
    if (r->offset > target) {
        r->offset = int16_t(std::max(r->offset - r->step, target));
        r->direction = -1;
    } else if (r->offset < target) {
        r->offset = int16_t(std::min(r->offset + r->step, target));
        r->direction = 1;
    } else {
        r->direction = 0;
    }
    return r->direction;
}

int32_t AcademyLib_CanScrollUp(const AcademyScroll* r, int32_t n) {
    const int32_t m = std::min<int32_t>(n, r->first_row);
    return m >= 1 && r->row_height * (r->first_row - m) < r->offset ? 1 : 0;
}

int32_t AcademyLib_CanScrollDown(const AcademyScroll* r, int32_t start) {
    const int32_t from = std::max<int32_t>(start, r->first_row + r->extra_rows);
    const int32_t m = std::max(0, r->last_row - from);
    return m >= 1 && r->offset < r->row_height * (r->first_row + m) ? 1 : 0;
}

int32_t AcademyLib_HasRowsAbove(const AcademyScroll* r, int32_t row) {
    return row > 0 && r->extra_rows < r->last_row ? 1 : 0;
}

int32_t AcademyLib_HasRowsBelow(const AcademyScroll* r, int32_t row) {
    return row < r->last_row && r->extra_rows < r->last_row ? 1 : 0;
}

int32_t AcademyLib_IsPositive(int32_t n) {
    return n > 0 ? 1 : 0;
}

int32_t AcademyLib_IsBelowLastRow(int32_t n, const AcademyScroll* r) {
    return n < r->last_row ? 1 : 0;
}

void AcademyLib_ResetPalette() {
    std::memcpy(gAcademyColours, gAcademyDefaultColours, sizeof gAcademyColours);
}

void AcademyLib_BrightenPalette(uint32_t amounts) {
    for (int32_t i = 0; i < kAcademyColours; i++) {
        for (int32_t c = 0; c < 4; c++) {
            const int32_t add = int32_t(amounts >> (24 - 8 * c) & 0xFF);
            gAcademyColours[i][c] = uint8_t(std::min(255, gAcademyDefaultColours[i * 4 + c] + add));
        }
    }
}

void Academy_PlaySound(int32_t event) {
    Sound_PlayEventEffect(event);
}

void AcademyLib_WalkTree(UiNode* tree) {
    // The console notes each node's tag at its depth (at most 30 levels) in an array that nothing
    // reads; the walk changes nothing.
    if (tree != nullptr) {
        WalkNodes(tree->child, 1);
    }
}

int32_t AcademyLib_Frames(int32_t frames60) {
    return int32_t(std::lround(double(frames60) * Video_GetFrameRate() / 60.0));
}
