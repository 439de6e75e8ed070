// Screens 17 and 18: the creatures that have one chart type (or one pair of types) as a scrolling
// grid of cards, and the moves of a type in four columns of names, the moves that ignore type
// matchups under a heading of their own. The type chart builds both lists before it opens them.
#include <cstdio>
#include <cstring>
#include <string>

#include "data/species.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"
#include "fragments/murns_vintari_academy/moves/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "game_link.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// Builds two lists into globals ahead of time, then runs the screens that read them. The list
// functions fill TypeSpeciesList or MoveCells together with the chosen types, and they have to run
// before the matching Init, which derives its layout, counts and scroll range from those globals.
// Init clears the screen's work and looks up its nodes, Update handles input and returns the
// number of the screen to show next (its own to stay, 16 to go back to the chart), and Draw paints
// from the work and the globals. Both lists end on a marker, -1 for species and a zero move for
// cells.
int16_t TypeSpeciesList[kTypeSpeciesRoom + 1];
int16_t TypeSpeciesCount;
TypeMoveCell MoveCells[kTypeMoveCells];
// Move numbers in name order, one byte each. Both passes of Library_ListMovesOfType read it, so
// each group of cells comes out in name order.
uint8_t MoveOrder[250];
// MoveCellCount includes blanks and the heading and sets the scroll range. MoveCount holds real
// moves and goes into the text.
int16_t MoveCellCount, MoveCount, MatchupFreeCount;
// The row the scroll is asked to bring into view. No cursor is drawn for it.
int16_t TypeMovesRow;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_204950";
constexpr uint16_t kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr int32_t kSpeciesCount = 251;
constexpr int32_t kSkippedMove = 165;
constexpr int32_t kTitleFormatBytes = 32;

// Walks the creature order, keeping each species the test accepts.
template <typename Keep>
void ListSpecies(Keep keep) {
    // Stopping at kTypeSpeciesRoom entries leaves the array's one extra element for the -1 that
    // ends the list.
    int32_t n = 0;
    for (int32_t position = 1; position <= kSpeciesCount && n < kTypeSpeciesRoom; position++) {
        const int32_t species = Library_SpeciesAt(position);
        if (species < 1 || species > kSpeciesCount) {
            continue;
        }
        // The test gets both chart indices of the creature, so each caller decides whether one
        // match is enough or both must fit.
        if (keep(Library_SpeciesTypeIndex(species, 0), Library_SpeciesTypeIndex(species, 1))) {
            TypeSpeciesList[n++] = int16_t(species);
        }
    }
    TypeSpeciesList[n] = -1;
    TypeSpeciesCount = int16_t(n);
}

// The type page's title: the overlay's format for one name or for two, each "%s" taking the next.
void FormatTitle(char* out, int32_t size, int32_t format, const char* first, const char* second) {
    // The formats are records of 32 bytes, so format 1 starts at byte 32. A record may fill all
    // its bytes without a terminator, hence strnlen with the record size.
    const char* f = reinterpret_cast<const char*>(&gLibraryTypeTitleFormats[format * kTitleFormatBytes]);
    const std::string s(f, strnlen(f, kTitleFormatBytes));
    std::string result;
    const char* names[2] = {first, second};
    int32_t used = 0;
    for (size_t i = 0; i < s.size(); i++) {
        // On the last character compare sees a single character, which differs from "%s", so
        // nothing past the end is read. After two names a further "%s" is copied as plain text.
        if (s.compare(i, 2, "%s") == 0 && used < 2) {
            result += names[used++];
            i++;
        } else {
            result += s[i];
        }
    }
    // The finished title is passed as an argument and not as a format, so a percent sign in it
    // stays literal. A title longer than the buffer is cut and still terminated.
    std::snprintf(out, size_t(size), "%s", result.c_str());
}

// ---- The moves' cells ----

struct CellBuilder {
    int32_t count;
    bool cut;
};
// Progress of the list being built. Library_ListMovesOfType resets it before the first append.
CellBuilder g_cells;

// Appends a cell, keeping the last cell for the end of the list.
void AppendCell(uint8_t move, uint8_t type_index, uint8_t matchup_free) {
    // The last cell stays zero, and a zero move is what Init's count and the draw loop take as the
    // end of the list.
    if (g_cells.count >= kTypeMoveCells - 1) {
        g_cells.cut = true;
        return;
    }
    MoveCells[g_cells.count++] = {move, type_index, matchup_free};
}

// Blanks are real cells with a marker of their own. Zero cells here would end the list early.
void AppendEmpty(int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        AppendCell(kTypeMoveEmpty, kTypeMoveEmpty, 0);
    }
}

using SpeciesWork = LibraryTypeSpeciesWork;
using MovesWork = LibraryTypeMovesWork;

SpeciesWork& S() {
    return *Academy_Work<SpeciesWork>();
}
MovesWork& M() {
    return *Academy_Work<MovesWork>();
}

void SetMoveTexts(MovesWork& w) {
    // Each type has its own description, 219 entries into text file 59: type 3 reads entry 222.
    Academy_SetTextEntry(w.description, 59, 219 + LibraryMoveType, kWhere);
    // Number variable 2 also serves the creature count of screen 17, so it is set again with the
    // description.
    Msg_SetNumberVar(2, MoveCount);
}

}  // namespace

// ---- Screen 17 ----

void Library_ListSpeciesOfType(int32_t type) {
    ListSpecies([type](int32_t first, int32_t second) { return first == type || second == type; });
    // Two equal entries tell Library_InitTypeSpecies that a single type was asked for.
    LibraryChartTypes[0] = LibraryChartTypes[1] = uint8_t(type);
}

void Library_ListSpeciesOfTypePair(int32_t a, int32_t b) {
    ListSpecies([a, b](int32_t first, int32_t second) {
        // The order of the two types does not matter. With a equal to b, both slots must hold that
        // type, so creatures that pair it with another are left out, unlike in
        // Library_ListSpeciesOfType.
        return (first == a && second == b) || (first == b && second == a);
    });
    LibraryChartTypes[0] = uint8_t(a);
    LibraryChartTypes[1] = uint8_t(b);
}

void Library_InitTypeSpecies() {
    SpeciesWork& w = S();
    w = {};
    // A pair of equal types, as the table's first entry can be, also gets the one-type layout and
    // title.
    const bool single = LibraryChartTypes[0] == LibraryChartTypes[1];
    const int32_t script = single ? 137 : 146;
    Academy_LoadTree(script);
    UiNode* tree = Academy_GetTree(script);
    AcademyLib_WalkTree(tree);
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("titl")), 59, 195, kWhere);
    if (single) {
        FormatTitle(w.title, int32_t(sizeof w.title), 0, Library_TypeName(LibraryChartTypes[0]), "");
    } else {
        FormatTitle(w.title, int32_t(sizeof w.title), 1, Library_TypeName(LibraryChartTypes[0]),
                    Library_TypeName(LibraryChartTypes[1]));
    }
    Msg_SetStringVar(61, w.title);
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("slif")), 59, 28, kWhere);
    Msg_SetNumberVar(2, TypeSpeciesCount);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya1s"), &w.arrows[1]);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    if (single) {
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("abtn")), kUiVisible, false);
    }
    w.frame = AcademyLib_FindNode(tree, HeapTag("wi_1"));
    AcademyGrid& g = w.grid;
    Academy_GridSetUp(&g, w.frame, 6, 3);
    Academy_GridSetSpeciesList(&g, TypeSpeciesList);
    g.input_mode = 1;
    // Index of the last row with six cards to a row: 13 creatures give (13 - 1) / 6 = 2, rows 0 to
    // 2. An empty list gives -1 / 6, which truncates to row 0.
    AcademyLib_InitScroll(&w.scroll, (TypeSpeciesCount - 1) / 6, 60, 3, 10);
}

int32_t Library_UpdateTypeSpecies() {
    SpeciesWork& w = S();
    AcademyGrid& g = w.grid;
    int32_t next = 17;
    // B counts only on a frame in which the grid update returns 0.
    if (Academy_GridUpdate(&g) == 0 && (Academy_Pressed() & kB) != 0) {
        Academy_PlaySound(3);
        next = 16;
    }
    AcademyLib_StepScroll(&w.scroll, g.cursor_row);
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    return next;
}

void Library_DrawTypeSpecies() {
    SpeciesWork& w = S();
    const AcademyGrid& g = w.grid;
    Academy_GridDrawClipped(&w.grid, w.frame != nullptr ? w.frame->width : 0, 260, false);
    Library_DrawScrollArrows(&w.scroll, g.cursor_row, w.arrows);
}

// ---- Screen 18 ----

int32_t Library_IsMatchupFreeMove(int32_t move) {
    const int16_t* words = gAcademyWordTables.words[5];
    // Moves count from 1 and the table from 0, so move 1 reads word 0. A missing table or a move
    // outside it reads as 0, an ordinary move.
    if (words == nullptr || move < 1 || uint32_t(move - 1) >= gAcademyWordTables.count[5]) {
        return 0;
    }
    // Bit 0 of the move's word is the flag. The other bits are dropped.
    return uint16_t(words[move - 1]) & 1;
}

void Library_ListMovesOfType(int32_t type) {
    int16_t order[250];
    const int32_t n = Library_CopyMovesInNameOrder(order);
    std::memset(MoveOrder, 0, sizeof MoveOrder);
    for (int32_t i = 0; i < n; i++) {
        MoveOrder[i] = uint8_t(order[i]);
    }
    // Clearing all cells puts the zero terminator behind whatever gets appended.
    std::memset(MoveCells, 0, sizeof MoveCells);
    g_cells = {};
    MatchupFreeCount = 0;
    auto of_type = [type](int32_t move) { return move != kSkippedMove && Library_MoveTypeIndex(move) == type; };
    int32_t typed = 0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t move = MoveOrder[i];
        // First of two passes over the same order: moves that heed matchups here, the flagged ones
        // after the heading.
        if (of_type(move) && Library_IsMatchupFreeMove(move) == 0) {
            AppendCell(uint8_t(move), uint8_t(type), 0);
            typed++;
        }
    }
    // The typed moves end on a whole row, and one empty row follows.
    AppendEmpty(typed % 4 == 0 ? 4 : 8 - typed % 4);
    // The padding puts the heading in the first column. With 5 typed moves 7 blanks follow,
    // filling row 1 and leaving row 2 empty, so the heading is cell 12, the start of row 3.
    AppendCell(kTypeMoveHeading, kTypeMoveEmpty, 0);
    // Three blanks finish the heading's row and four make an empty row. In the same example the
    // matchup-free moves start at cell 20, the first column of row 5.
    AppendEmpty(7);
    for (int32_t i = 0; i < n; i++) {
        const int32_t move = MoveOrder[i];
        if (of_type(move) && Library_IsMatchupFreeMove(move) != 0) {
            AppendCell(uint8_t(move), uint8_t(type), 1);
            MatchupFreeCount++;
        }
    }
    if (g_cells.cut) {
        std::fprintf(stderr, "[academy] moves of type %d cut at %d cells\n", type, kTypeMoveCells - 1);
    }
    Msg_SetStringVar(62, Library_TypeName(type));
    LibraryMoveType = int16_t(type);
}

void Library_InitTypeMoves() {
    MovesWork& w = M();
    w = {};
    TypeMovesRow = 0;
    Msg_LoadFile(6);
    Msg_LoadFile(7);
    Academy_LoadTree(116);
    UiNode* tree = Academy_GetTree(116);
    AcademyLib_WalkTree(tree);
    MoveCellCount = MoveCount = 0;
    // Counts up to the first zero cell. Codes above 253 are not counted as moves, but they still
    // take up room in the grid.
    for (int32_t i = 0; i < kTypeMoveCells && MoveCells[i].move != 0; i++) {
        MoveCellCount++;
        if (MoveCells[i].move <= 253) {
            MoveCount++;
        }
    }
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("titl")), 59, 197, kWhere);
    w.status = AcademyLib_FindNode(tree, HeapTag("slif"));
    Academy_SetTextEntry(w.status, 59, 103, kWhere);
    w.description = AcademyLib_FindNode(tree, HeapTag("bun1"));
    // Needs w.description and MoveCount, so it comes after the node lookup and the count.
    SetMoveTexts(w);
    w.window = AcademyLib_FindNode(tree, HeapTag("wi_1"));
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_s"), &w.arrows[1]);
    const int32_t height = w.window != nullptr ? w.window->height : 0;
    // Four cells to a row, so 22 cells end on row 21 / 4 = 5. Rows are 20 high, as in the draw
    // code, and a window 200 high shows 10 of them.
    AcademyLib_InitScroll(&w.scroll, (MoveCellCount - 1) / 4, 20, height / 20, 10);
}

int32_t Library_UpdateTypeMoves() {
    MovesWork& w = M();
    AcademyScroll& r = w.scroll;
    const int16_t before = TypeMovesRow;
    AcademyLib_StepScroll(&r, TypeMovesRow);
    int32_t next = 18;
    const uint16_t held = Input_Held(0);
    if ((Academy_Pressed() & kB) != 0) {
        Academy_PlaySound(3);
        next = 16;
    } else if (r.direction == 0) {
        // Input is taken from held buttons while no scroll is running, so holding a direction
        // moves on row by row. Up asks for the row just above the first one shown.
        if ((held & kUp) != 0 && r.first_row > 0) {
            Academy_PlaySound(1);
            TypeMovesRow = int16_t(r.first_row - 1);
            AcademyLib_StepScroll(&r, TypeMovesRow);
        } else if ((held & kDown) != 0 && r.first_row + r.extra_rows < r.last_row) {
            Academy_PlaySound(1);
            // Down asks for the row just below the view: with first_row 2 and extra_rows 9 that is
            // row 12. The test above stops this at last_row.
            TypeMovesRow = int16_t(r.first_row + r.extra_rows + 1);
            AcademyLib_StepScroll(&r, TypeMovesRow);
        }
    }
    if (TypeMovesRow != before) {
        SetMoveTexts(w);
    }
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    return next;
}

void Library_DrawTypeMoves() {
    MovesWork& w = M();
    if (w.window == nullptr) {
        return;
    }
    const int32_t x = w.window->x, y = w.window->y, height = w.window->height;
    const uint8_t* panel = gLibraryPanelColour;
    Gfx_DrawPrimRectAlpha(x, y, w.window->width, height, panel[0], panel[1], panel[2], panel[3]);
    AcademyLib_SetScissorSize(x, y, w.window->width, height);
    AcademyLib_ApplyScissor();
    Text_Begin();
    Text_SetFont(4, 0);
    bool ended = false;
    for (int32_t i = 0; !ended && 4 * i < kTypeMoveCells; i++) {
        for (int32_t k = 0; k < 4; k++) {
            const int32_t index = 4 * i + k;
            // An index past the array yields a zero cell, which ends the list, so a cell count
            // that is no multiple of four is not overrun.
            const TypeMoveCell& cell = index < kTypeMoveCells ? MoveCells[index] : TypeMoveCell{};
            if (cell.move == 0) {
                // The break leaves just the inner loop. The flag stops the rows as well.
                ended = true;
                break;
            }
            const int32_t cy = y + 20 * i - w.scroll.offset + 4;
            // Rows up to one row height outside the window are still drawn, and the scissor trims
            // them, so rows slide in and out smoothly.
            if (cell.move == kTypeMoveEmpty || cy <= y - 20 || cy >= y + height + 20) {
                continue;
            }
            const int32_t cx = x + 6 + 130 * k;
            if (cell.move == kTypeMoveHeading) {
                // The heading cell is in the list even when no move follows it, so its text
                // depends on the count.
                if (MatchupFreeCount > 0) {
                    Text_SetColor(255, 255, 255, 255);
                    Text_DrawFormat(cx, cy, "%s", Msg_Get(59, 198) != nullptr ? Msg_Get(59, 198) : "");
                }
                continue;
            }
            uint8_t rgb[3];
            Library_TypeColour(cell.type_index, rgb);
            // Matchup-free moves keep the type's colour but are drawn fainter, with alpha 160.
            Text_SetColor(rgb[0], rgb[1], rgb[2], cell.matchup_free != 0 ? 160 : 255);
            Text_DrawFormat(cx, cy, "%s", Library_MoveName(cell.move));
        }
    }
    Text_End();
    // The scissor is opened again before the arrows are drawn, so the window's clip does not apply
    // to them.
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
    Library_DrawScrollArrows(&w.scroll, TypeMovesRow, w.arrows);
}
