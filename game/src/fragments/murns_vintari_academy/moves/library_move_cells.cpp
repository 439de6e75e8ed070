// The move search's list builders and the state the search and the move list keep.
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "data/species.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "game_link.h"
#include "kernel/assets.h"

// Builds the move list as a flat array of cells that other code reads four to a row. A builder
// clears the cells, sets the search's mode and headings, appends moves from a letter group's list
// or from the name order filtered by type or by word-table bits, pads to whole rows, and reports a
// cut list. The cells and the build state are shared globals, so one list exists at a time and a
// new build replaces the last. Lookups answer out-of-range input with 0 or -1.
MoveCell LibraryMoveCells[kMoveCells];
MoveSearch gMoveSearch;
MoveListCursor gMoveListCursor;

namespace {

constexpr int32_t kHeadingBytes = 32;
constexpr int32_t kOrderMoves = kLibraryNameOrderMoves;
enum Heading { kNameHeading, kLetterGroup, kTypeHeading, kCategoryOnly, kCategoryOnlySecond, kCategory, kSubItem };

// The cells being built: the next free cell, and whether the list was cut.
struct Builder {
    int32_t count;
    bool cut;
};
Builder g_build;

void Begin() {
    // Zeroing everything puts a cell of move 0 after whatever gets appended, so no builder writes
    // an end mark itself.
    std::memset(LibraryMoveCells, 0, sizeof LibraryMoveCells);
    g_build = {};
}

void End() {
    if (g_build.cut) {
        std::fprintf(stderr, "[academy] move list cut at %d cells\n", kMoveCells - 1);
    }
}

// Appends a cell, keeping the last cell for the end of the list.
void Append(uint8_t move, uint8_t type_index) {
    // Index 249 is never written, so even a cut list still ends with a zero cell. The flag lets
    // End report the cut once, however many appends were refused.
    if (g_build.count >= kMoveCells - 1) {
        g_build.cut = true;
        return;
    }
    LibraryMoveCells[g_build.count++] = {move, type_index, 0, 0};
}

uint16_t Word(int32_t table, int32_t move) {
    if (table < 0 || table >= kAcademyWordTables) {
        return 0;
    }
    const int16_t* words = gAcademyWordTables.words[table];
    // Move numbers start at 1 and the words at 0, so move 1 reads words[0]. A missing table or an
    // outside move gives 0, which matches no mask.
    if (words == nullptr || move < 1 || uint32_t(move - 1) >= gAcademyWordTables.count[table]) {
        return 0;
    }
    return uint16_t(words[move - 1]);
}

int16_t g_order[kOrderMoves];
int32_t g_order_count;

// Must run before AppendMasked, which walks g_order up to this count and would otherwise use the
// order left from an earlier build.
void FillOrder() {
    g_order_count = Library_CopyMovesInNameOrder(g_order);
}

// Appends every move of the name order whose word in the table has a bit of the mask; answers
// how many.
int32_t AppendMasked(int32_t table, uint16_t mask) {
    int32_t n = 0;
    for (int32_t i = 0; i < g_order_count; i++) {
        if ((Word(table, g_order[i]) & mask) != 0) {
            Append(uint8_t(g_order[i]), uint8_t(Library_MoveTypeIndex(g_order[i])));
            // Counts matches even when Append refuses them. The padding that follows is then
            // refused too, because the list is already full.
            n++;
        }
    }
    return n;
}

}  // namespace

void Library_FormatHeading(char* out, int32_t size, int32_t format, const char* text) {
    const char* f = reinterpret_cast<const char*>(&gLibraryHeadingFormats[format * kHeadingBytes]);
    // A format may fill its 32 bytes without a terminating zero, so the length is bounded by the
    // record.
    const std::string s(f, strnlen(f, kHeadingBytes));
    std::string result = s;
    const size_t at = s.find("%s");
    if (at != std::string::npos) {
        result = s.substr(0, at) + (text != nullptr ? text : "") + s.substr(at + 2);
    }
    // The finished heading goes through "%s", so a percent sign in the text is copied and not
    // converted; a result too long for the buffer is shortened.
    std::snprintf(out, size_t(size), "%s", result.c_str());
}

void Library_ResetMoveSearch() {
    MoveSearch& s = gMoveSearch;
    s.state = 0;
    s.name = 0;
    s.type = 0;
    s.category = 0;
    s.sub_item = 0;
    s.tab = 0;
}

void Library_ResetMoveListCursor() {
    MoveListCursor& c = gMoveListCursor;
    c.column = 0;
    c.row = 0;
    c.scroll = {};
    // With keep at 0 the saved scroll is not read, so it needs no clearing here.
    c.keep = 0;
}

void Library_PadMoveListRow(int32_t count) {
    // A group of 5 moves gets 3 empty cells and a group of 8 none; an empty group adds no row.
    if (count % 4 != 0) {
        for (int32_t i = 0; i < 4 - count % 4; i++) {
            Append(kEmptyCell, kEmptyCell);
        }
    }
}

// Works on the build in progress: Begin and FillOrder must have run before it.
void Library_ListMovesByMask(int32_t table, uint16_t mask) {
    Library_PadMoveListRow(AppendMasked(table, mask));
}

void Library_ListMovesByName(int32_t group) {
    MoveSearch& s = gMoveSearch;
    Begin();
    s.mode = 0;
    s.list_sub_item = -1;
    Library_FormatHeading(s.head_b, int32_t(sizeof s.head_b), kNameHeading, "");
    Library_FormatHeading(s.head_a, int32_t(sizeof s.head_a), kLetterGroup, Msg_Get(59, 93 + group));
    const int16_t* list = Academy_SkipLists(gAcademyWordTables.words[1], group);
    int32_t n = 0;
    if (list != nullptr) {
        const int32_t room = AcademyLib_ListRoom(list);
        // The walk stops at a negative entry or at the end of the table's room, whichever comes
        // first.
        for (int32_t i = 0; i < room && list[i] >= 0; i++) {
            Append(uint8_t(list[i]), uint8_t(Library_MoveTypeIndex(list[i])));
            n++;
        }
    }
    Library_PadMoveListRow(n);
    End();
}

void Library_ListMovesByType(int32_t type_index) {
    MoveSearch& s = gMoveSearch;
    Begin();
    s.mode = 1;
    s.list_sub_item = -1;
    Library_FormatHeading(s.head_b, int32_t(sizeof s.head_b), kTypeHeading, "");
    // The type is the same for the whole list, so its name is set once here; Library_ShowMoveCell
    // does not set it again in mode 1.
    Msg_SetStringVar(47, Library_TypeName(type_index));
    FillOrder();
    int32_t n = 0;
    for (int32_t i = 0; i < g_order_count; i++) {
        const int32_t move = g_order[i];
        if (move != 165 && Library_MoveTypeIndex(move) == type_index) {
            Append(uint8_t(move), uint8_t(type_index));
            n++;
        }
    }
    Library_PadMoveListRow(n);
    End();
}

void Library_ListMovesByEffect(int32_t category, int32_t sub_item) {
    MoveSearch& s = gMoveSearch;
    Begin();
    s.mode = 2;
    s.list_sub_item = int16_t(sub_item);
    const char* r = Msg_Get(59, 104 + category);
    if (sub_item < 0) {
        Library_FormatHeading(s.head_a, int32_t(sizeof s.head_a), kCategoryOnly, r);
        Library_FormatHeading(s.head_b, int32_t(sizeof s.head_b), kCategoryOnlySecond, "");
    } else {
        Library_FormatHeading(s.head_a, int32_t(sizeof s.head_a), kCategory, r);
        Library_FormatHeading(s.head_b, int32_t(sizeof s.head_b), kSubItem,
                              Msg_Get(59, Library_EffectFirstEntry(category) + sub_item));
    }
    FillOrder();
    if (category == 0) {
        // Nine groups from bit 15 down to bit 7 (0x8000 to 0x0080), each starting on its own row.
        // A move with several of these bits is listed once per group.
        for (int32_t j = 0; j <= 8; j++) {
            Library_ListMovesByMask(2, uint16_t(1u << (15 - j)));
        }
    } else if (category == 1) {
        // The remaining seven bits of the same table, 0x0040 down to 0x0001, followed by a group
        // from table 3.
        for (int32_t j = 0; j <= 6; j++) {
            Library_ListMovesByMask(2, uint16_t(1u << (6 - j)));
        }
        Library_ListMovesByMask(3, 0x8000);
    } else if (category >= 2 && category <= 8 && sub_item >= 0 && sub_item < 13) {
        // Word-table numbers outside 2-13 list nothing.
        const uint16_t* pair = &gLibraryEffectMasks[(category * 13 + sub_item) * 2];
        const int32_t table = pair[0] + 1;
        if (table >= 2 && table <= 13) {
            Library_ListMovesByMask(table, pair[1]);
        }
    }
    End();
}

int32_t Library_EffectSubItemCount(int32_t category) {
    if (category < 0 || category > 8) {
        return 0;
    }
    const int32_t n = gLibraryEffectCategories[category * 2 + 1];
    // The clamp to 13 matches the 13 pairs per category that Library_ListMovesByEffect indexes.
    return n < 0 ? 0 : n > 13 ? 13 : n;
}

int32_t Library_EffectFirstEntry(int32_t category) {
    return category >= 0 && category <= 8 ? gLibraryEffectCategories[category * 2] : 0;
}

// The index matters as well as the match: the list page adds it to 168 to find the note's text.
int32_t Library_FindMoveNote(int32_t move) {
    for (int32_t i = 0; i < 251; i++) {
        if (gLibraryMoveNotes[i] == 255) {
            break;
        }
        if (gLibraryMoveNotes[i] == move) {
            return i;
        }
    }
    return -1;
}

int32_t Library_MoveEffectChanged(int32_t move) {
    // Bit 0 carries the flag; bit 15 of the same word selects the last group of effect category 1.
    return Word(3, move) & 1;
}
