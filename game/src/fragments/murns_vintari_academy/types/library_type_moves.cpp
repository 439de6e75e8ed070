// Screen 18 (the console's fragment44_204950): the moves of a type in four columns of names, the
// moves that ignore type matchups under a heading of their own; the type chart builds the list
// before it opens it.
//
// Screen 18, the moves of a type (typed moves, one empty row, the heading of the moves that ignore
// matchups, then those at alpha 160; move 165 is never listed; a list that would pass the 250 cells
// is cut before its end cell with one "[academy]" line).
#include <cstdio>
#include <cstring>
#include <string>

#include "data/species.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "game_link.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// Turns one type's moves into a flat array of cells, four to a row, and scrolls and draws that
// array. Library_ListMovesOfType has to run first: it fills MoveCells, MatchupFreeCount and
// LibraryMoveType, which Library_InitTypeMoves then reads to count the cells, choose the
// description and size the scroll. After that the update and draw routines run on the work record
// that Init cleared and filled. The list sits in globals, outside that record, so clearing the
// record leaves it intact.
TypeMoveCell MoveCells[kTypeMoveCells];
uint8_t MoveOrder[250];
// MoveCellCount includes the empty cells and the heading and sets the scroll range; MoveCount has
// only real moves and is the number shown in the text.
int16_t MoveCellCount, MoveCount, MatchupFreeCount;
int16_t TypeMovesRow;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_204950";
constexpr uint16_t kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr int32_t kSkippedMove = 165;

struct CellBuilder {
    int32_t count;
    bool cut;
};
CellBuilder g_cells;

// Appends a cell, keeping the last cell for the end of the list.
void AppendCell(uint8_t move, uint8_t type_index, uint8_t matchup_free) {
    if (g_cells.count >= kTypeMoveCells - 1) {
        g_cells.cut = true;
        return;
    }
    MoveCells[g_cells.count++] = {move, type_index, matchup_free};
}

void AppendEmpty(int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        AppendCell(kTypeMoveEmpty, kTypeMoveEmpty, 0);
    }
}

using MovesWork = LibraryTypeMovesWork;

MovesWork& M() {
    return *Academy_Work<MovesWork>();
}

// Needs LibraryMoveType and MoveCount already set: the description is entry 219 plus the type
// index, so type 3 shows entry 222.
void SetMoveTexts(MovesWork& w) {
    Academy_SetTextEntry(w.description, 59, 219 + LibraryMoveType, kWhere);
    Msg_SetNumberVar(2, MoveCount);
}

}  // namespace

// Move numbers start at 1 and the table at 0, hence move - 1. A missing table or a move outside it
// gives 0, which lists the move among the typed ones.
int32_t Library_IsMatchupFreeMove(int32_t move) {
    const int16_t* words = gAcademyWordTables.words[5];
    if (words == nullptr || move < 1 || uint32_t(move - 1) >= gAcademyWordTables.count[5]) {
        return 0;
    }
    return uint16_t(words[move - 1]) & 1;
}

void Library_ListMovesOfType(int32_t type) {
    int16_t order[250];
    const int32_t n = Library_CopyMovesInNameOrder(order);
    std::memset(MoveOrder, 0, sizeof MoveOrder);
    for (int32_t i = 0; i < n; i++) {
        MoveOrder[i] = uint8_t(order[i]);
    }
    // Clearing the whole array matters when a shorter list follows a longer one: the cell after
    // the last one appended must be 0, or old moves would show behind it.
    std::memset(MoveCells, 0, sizeof MoveCells);
    g_cells = {};
    MatchupFreeCount = 0;
    auto of_type = [type](int32_t move) { return move != kSkippedMove && Library_MoveTypeIndex(move) == type; };
    int32_t typed = 0;
    for (int32_t i = 0; i < n; i++) {
        const int32_t move = MoveOrder[i];
        if (of_type(move) && Library_IsMatchupFreeMove(move) == 0) {
            AppendCell(uint8_t(move), uint8_t(type), 0);
            typed++;
        }
    }
    // The typed moves end on a whole row, and one empty row follows.
    AppendEmpty(typed % 4 == 0 ? 4 : 8 - typed % 4);
    AppendCell(kTypeMoveHeading, kTypeMoveEmpty, 0);
    // Seven cells complete the heading's row and add one empty row, so the moves below start in
    // the first column again.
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
    // Counts up to the first zero cell. Codes 254 and 255 are the heading and the empties, so a
    // real move number has to stay at 253 or below. Six typed and two matchup-free moves give 12 +
    // 8 + 2 = 22 cells but a MoveCount of 8.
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
    SetMoveTexts(w);
    w.window = AcademyLib_FindNode(tree, HeapTag("wi_1"));
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_s"), &w.arrows[1]);
    const int32_t height = w.window != nullptr ? w.window->height : 0;
    // The last row is (cells - 1) / 4, so 22 cells end on row 5. Rows are 20 high, the same step
    // the drawing uses.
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
        Academy_PlaySound(kSoundEventBack);
        next = 16;
    } else if (r.direction == 0) {
        if ((held & kUp) != 0 && r.first_row > 0) {
            Academy_PlaySound(kSoundEventCursor);
            TypeMovesRow = int16_t(r.first_row - 1);
            AcademyLib_StepScroll(&r, TypeMovesRow);
        } else if ((held & kDown) != 0 && r.first_row + r.extra_rows < r.last_row) {
            Academy_PlaySound(kSoundEventCursor);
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
            // 250 is no multiple of 4, so the last pass (i = 62) reaches indexes 250 and 251;
            // those read as a zero cell and end the loop.
            const TypeMoveCell& cell = index < kTypeMoveCells ? MoveCells[index] : TypeMoveCell{};
            if (cell.move == 0) {
                ended = true;
                break;
            }
            const int32_t cy = y + 20 * i - w.scroll.offset + 4;
            // Rows well outside the window are skipped, not ended on, because later rows may still
            // be visible. At offset 50, row 1 lies at y - 26 and is skipped, while row 2 at y - 6
            // is drawn and trimmed by the scissor.
            if (cell.move == kTypeMoveEmpty || cy <= y - 20 || cy >= y + height + 20) {
                continue;
            }
            const int32_t cx = x + 6 + 130 * k;
            if (cell.move == kTypeMoveHeading) {
                // The heading cell is in the list even when no matchup-free move follows; its text
                // is then left out.
                if (MatchupFreeCount > 0) {
                    Text_SetColor(255, 255, 255, 255);
                    Text_DrawFormat(cx, cy, "%s", Msg_Get(59, 198) != nullptr ? Msg_Get(59, 198) : "");
                }
                continue;
            }
            uint8_t rgb[3];
            Library_TypeColour(cell.type_index, rgb);
            Text_SetColor(rgb[0], rgb[1], rgb[2], cell.matchup_free != 0 ? 160 : 255);
            Text_DrawFormat(cx, cy, "%s", Library_MoveName(cell.move));
        }
    }
    Text_End();
    // The scissor is reset before the arrows are drawn, so the window's clipping applies to the
    // names alone.
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
    Library_DrawScrollArrows(&w.scroll, TypeMovesRow, w.arrows);
}
