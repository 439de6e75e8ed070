// The move list that the library's move search builds and its move list page shows: cells of
// four to a row, each group of moves padded with empty cells to whole rows, ended by a cell of
// move 0. The search state and the move list's cursor outlive the pages (a return from a deeper
// page shows the same list); the board's reset starts over. Word tables, the effect tables and the
// note list are cartridge data: lists are walked only inside them, and a list that would pass
// the cells' room is cut before its end cell. Game main thread only.
//
// The move search's state and list builders (by letter group, by type without move 165, by effect
// category and sub-item through the effect tables; each group padded to whole rows of four; a list
// that would pass 250 cells is cut before its end cell with one "[academy]" line; a mask table
// number outside 2-13 lists nothing), the note list (at most 251 entries) and the headings (a
// format's first "%s" takes the text, nothing else converts). The letter groups and orders are the
// word tables', the US order, in every language.
#pragma once

#include <cstdint>

#include "fragments/academy_shared_library/academy_library.h"

struct MoveCell {
    uint8_t move;  // 0 ends the list, 255 an empty cell
    uint8_t type_index;  // 255 in an empty cell
    uint8_t changed;  // the move's effect changed since the first generation
    uint8_t note;  // the move has a note
};
constexpr int32_t kMoveCells = 250;
constexpr uint8_t kEmptyCell = 255;
extern MoveCell LibraryMoveCells[kMoveCells];

struct MoveSearch {
    uint16_t state;  // 0 tabs; 1 names; 2 categories; 3 sub-items; 4 types; 5-7 opening, 8-10 closing
    uint16_t tab;  // 0 name, 1 effect, 2 type
    int16_t name, category, sub_item, type_row, type_column, type;
    int16_t mode;  // how the cells were built: 0 name, 1 type, 2 effect
    int16_t list_sub_item;  // -1 for the name and type lists and a category without sub-items
    int16_t target[2];
    char head_a[64], head_b[64];
};
extern MoveSearch gMoveSearch;

struct MoveListCursor {
    int16_t column, row;
    AcademyScroll scroll, saved;
    int32_t keep;
};
extern MoveListCursor gMoveListCursor;

void Library_ResetMoveSearch();
void Library_ResetMoveListCursor();

// The builders: each clears the cells and sets the search's mode, sub-item and headings.
void Library_ListMovesByName(int32_t group);
void Library_ListMovesByType(int32_t type_index);
void Library_ListMovesByEffect(int32_t category, int32_t sub_item);
// Their steps on the cells being built.
void Library_ListMovesByMask(int32_t table, uint16_t mask);
void Library_PadMoveListRow(int32_t count);

// Index of the move in the note list (read up to its end mark, at most 251 entries), or -1.
int32_t Library_FindMoveNote(int32_t move);
int32_t Library_MoveEffectChanged(int32_t move);
// Number of sub-items of an effect category (0-13), and the message entry of the first.
int32_t Library_EffectSubItemCount(int32_t category);
int32_t Library_EffectFirstEntry(int32_t category);
// A heading of the overlay's data with its first "%s" taking the text (nothing else converts).
void Library_FormatHeading(char* out, int32_t size, int32_t format, const char* text);
