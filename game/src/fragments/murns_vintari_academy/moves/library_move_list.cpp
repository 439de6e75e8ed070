// Screen 14 (the console's fragment44_1FD260): the move list the move search built, four names to
// a row in their type colours, with an info box on the move under the cursor and its note; A opens
// the creatures that learn the move (screen 15), whose return finds the same cell and scroll.
//
// Screen 14, the move list: names in type colours, notes blinking with a period of 20 frames and
// shown in the move's colour, sentence 162 for a changed effect; A on a move opens screen 15 (the
// cursor and scroll come back), A on an empty cell does nothing, A on a list without moves plays 5
// and stays.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/moves/library_move_pages.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"

namespace {

// Shows the cells left by the last list builder and moves a cursor over them. Init counts the
// cells, fills their changed and note flags, finds the layout's nodes and sets up the scroll;
// update then turns input into cursor moves or the next screen number, and draw paints the rows
// near the scroll position. The info box is refreshed only at init and when the cursor changes
// cell. Cursor and scroll live in a global that outlasts the page, while node pointers and counts
// live in the page's work area.
constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_1FD260";
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

using ListWork = LibraryMoveListWork;

ListWork& L() {
    return *Academy_Work<ListWork>();
}

const MoveCell& CursorCell() {
    const MoveListCursor& c = gMoveListCursor;
    // Row 2, column 3 is cell 11. An index outside the array gives a static zero cell, so callers
    // see an end cell and not foreign memory.
    const int32_t i = 4 * c.row + c.column;
    static const MoveCell kEnd{};
    return i >= 0 && i < kMoveCells ? LibraryMoveCells[i] : kEnd;
}

}  // namespace

// Needs the nodes and the move count that Library_InitMoveList puts in the work area, so init
// calls it only after both are ready.
void Library_ShowMoveCell(const MoveCell* cell) {
    ListWork& w = L();
    const MoveSearch& s = gMoveSearch;
    // Empty and end cells both become 0, which hides name and description and shows no note.
    const int32_t m = cell->move != kEmptyCell ? cell->move : 0;
    // Text entries start at 0 and moves at 1, hence m - 1.
    Academy_SetTextEntry(w.name, 6, m - 1, kWhere);
    Academy_SetTextEntry(w.description, 7, m - 1, kWhere);
    Academy_SetNodeBits(w.name, kUiDraws, m != 0);
    Academy_SetNodeBits(w.description, kUiDraws, m != 0);
    const int32_t power = m != 0 ? Move_GetPower(m) : 0;
    Library_FormatPp(w.pp, int32_t(sizeof w.pp), m != 0 ? Move_GetBasePp(m) : 0);
    Library_FormatAccuracy(w.accuracy, int32_t(sizeof w.accuracy),
                           Library_AccuracyPercent(m != 0 ? Move_GetAccuracy(m) : 0));
    Msg_SetStringVar(49, w.pp);
    Msg_SetStringVar(50, w.accuracy);
    // Name and effect lists can mix types, so the type name is set from the cell; in a type list
    // the builder has already set it.
    if (s.mode == 2) {
        Msg_SetStringVar(47, Library_TypeName(cell->type_index));
        Msg_SetStringVar(62, s.head_a);
        Academy_SetTextEntry(w.title, 59, 161, kWhere);
    } else if (s.mode == 1) {
        Academy_SetTextEntry(w.title, 59, 160, kWhere);
    } else {
        Msg_SetStringVar(47, Library_TypeName(cell->type_index));
        Msg_SetStringVar(61, s.head_a);
        Academy_SetTextEntry(w.title, 59, 159, kWhere);
    }
    Msg_SetStringVar(63, s.head_b);
    Msg_SetNumberVar(2, w.moves);
    const int32_t note = m != 0 ? Library_FindMoveNote(m) : -1;
    // Kept for Library_DrawMoveList, which colours the note's text and mark when this is 0 or
    // more.
    w.note = int16_t(note);
    if (note >= 0) {
        // Note texts follow one another from entry 168, so note index 3 shows entry 171.
        Academy_SetTextEntry(w.note_text, 59, 168 + note, kWhere);
    }
    Academy_SetNodeBits(w.note_text, kUiVisible, note >= 0);
    Academy_SetNodeBits(w.mark, kUiVisible, note >= 0);
    Academy_SetTextEntry(w.status, 59, cell->changed != 0 ? 162 : 103, kWhere);
    // Powers 0 and 1 show message 70 in place of a number; empty and end cells come here too, as
    // their power is taken as 0.
    if (power == 0 || power == 1) {
        std::snprintf(w.power, sizeof w.power, "%s", Msg_Get(59, 70));
    } else {
        Library_FormatPower(w.power, int32_t(sizeof w.power), power);
    }
    Msg_SetStringVar(48, w.power);
}

void Library_InitMoveList() {
    ListWork& w = L();
    w = {};
    for (const int32_t file : {6, 7, 59}) {
        Msg_LoadFile(file);
    }
    Academy_LoadTree(101);
    UiNode* tree = Academy_GetTree(101);
    AcademyLib_WalkTree(tree);
    for (int32_t i = 0; i < kMoveCells; i++) {
        MoveCell& c = LibraryMoveCells[i];
        if (c.move == 0) {
            break;
        }
        // Counts padding as well as moves: 5 moves give 8 cells. A list without moves leaves it at
        // 0.
        w.cells = int16_t(i + 1);
        if (c.move == kEmptyCell) {
            continue;
        }
        // Counts listed cells, so a move that appears in several effect groups is counted each
        // time.
        w.moves++;
        // The builders leave both flags at 0; they are filled here before the first cell is shown.
        c.changed = uint8_t(Library_MoveEffectChanged(c.move));
        c.note = Library_FindMoveNote(c.move) >= 0 ? 1 : 0;
    }
    for (const char* tag : {"ers1", "ers2", "ers3", "ers4", "ers5", "ers6"}) {
        Ui_SetNodeCallback(AcademyLib_FindNode(tree, AcademyLib_Tag(tag)),
                           Academy_Callback(AcademyLib_FillNodeCallback), 0xFFF1);
    }
    w.title = AcademyLib_FindNode(tree, HeapTag("titl"));
    w.note_text = AcademyLib_FindNode(tree, HeapTag("bun2"));
    w.status = AcademyLib_FindNode(tree, HeapTag("slif"));
    Academy_SetTextEntry(w.title, 59, 159, kWhere);
    Academy_SetTextEntry(w.note_text, 59, 168, kWhere);
    Academy_SetTextEntry(w.status, 59, 162, kWhere);
    w.name = AcademyLib_FindNode(tree, HeapTag("waza"));
    w.description = AcademyLib_FindNode(tree, HeapTag("bun_"));
    w.mark = AcademyLib_FindNode(tree, HeapTag("mark"));
    w.book = AcademyLib_FindNode(tree, HeapTag("book"));
    AcademyLib_AttachScaledSprite(tree, HeapTag("abtn"), &w.prompt);
    AcademyLib_ResetScale(&w.prompt, AcademyLib_FindNode(tree, HeapTag("abtn")));
    if (const UiNode* grid = AcademyLib_FindNode(tree, HeapTag("wa_1"))) {
        w.grid_x = grid->x;
        w.grid_y = grid->y;
        w.grid_width = grid->width;
        w.grid_height = grid->height;
    }
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_s"), &w.arrows[1]);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    // Without a sub-item the second heading's end nodes are hidden and no bar is joined between
    // them.
    if (gMoveSearch.list_sub_item < 0) {
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("r_l2")), kUiVisible, false);
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("r_r2")), kUiVisible, false);
    } else {
        AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l2"), HeapTag("r_r2"), &w.second_bar);
    }
    Library_ShowMoveCell(&CursorCell());
    MoveListCursor& c = gMoveListCursor;
    // The first value is the last row's index: 8 cells give (8 - 1) / 4 = 1, and 0 cells give 0
    // because the division rounds toward zero.
    AcademyLib_InitScroll(&c.scroll, (w.cells - 1) / 4, 20, w.grid_height / 20 - 1, 10);
    // On a return from screen 15 the saved scroll replaces the fresh one, matching the row and
    // column still in the cursor. Clearing keep makes this happen once per confirm.
    if (c.keep != 0) {
        c.scroll = c.saved;
        c.keep = 0;
    }
}

int32_t Library_UpdateMoveList() {
    ListWork& w = L();
    MoveListCursor& c = gMoveListCursor;
    const int16_t column = c.column, row = c.row;
    AcademyLib_MarkScreenStill();
    Academy_SetNodeBits(w.book, kUiDraws, w.frames < 4);
    // Read before the scroll is stepped, so a scroll that ends in this frame still counts as
    // moving below.
    const bool was_moving = c.scroll.direction != 0;
    AcademyLib_StepScroll(&c.scroll, c.row);
    const uint16_t pressed = Academy_Pressed(), repeat = Academy_Repeated();
    int32_t result = 14;
    const MoveCell& cell = CursorCell();
    // On an empty cell this test fails and the branches below still run, so B or a direction
    // pressed in the same frame takes effect.
    if ((pressed & kA) != 0 && cell.move != kEmptyCell) {
        if (cell.move == 0) {
            // A list without moves has only its end cell: nothing to list learners of.
            Academy_PlaySound(kSoundEventRefused);
        } else {
            Academy_PlaySound(kSoundEventAcademyConfirm);
            LibraryMove = cell.move;
            // Init overwrites the live scroll, so a copy is set aside before leaving.
            c.saved = c.scroll;
            c.keep = 1;
            result = 15;
        }
    } else if ((pressed & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        result = 13;
    } else if ((repeat & kRight) != 0 && c.column < 3) {
        Academy_PlaySound(kSoundEventCursor);
        c.column++;
    } else if ((repeat & kLeft) != 0 && c.column > 0) {
        Academy_PlaySound(kSoundEventCursor);
        c.column--;
    } else if (c.scroll.direction == 0) {
        // Right after a scroll ends, held keys are read in place of repeats, so holding a
        // direction carries on to the next row without waiting for a repeat.
        const uint16_t keys = was_moving ? Input_Held(0) : repeat;
        if ((keys & kUp) != 0 && c.row > 0) {
            Academy_PlaySound(kSoundEventCursor);
            c.row--;
            AcademyLib_StepScroll(&c.scroll, c.row);
        } else if ((keys & kDown) != 0 && c.row < c.scroll.last_row) {
            Academy_PlaySound(kSoundEventCursor);
            c.row++;
            AcademyLib_StepScroll(&c.scroll, c.row);
        }
    }
    // Compares with the position at the start of the update, so the info box is rebuilt only after
    // a real move.
    if (c.column != column || c.row != row) {
        Library_ShowMoveCell(&CursorCell());
    }
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    AcademyLib_PulseUniform(&w.prompt, gAcademyFrameCounter);
    return result;
}

void Library_DrawMoveList() {
    ListWork& w = L();
    const MoveListCursor& c = gMoveListCursor;
    // Stops at 10; the update uses it to draw the book node only while the count is below 4.
    if (w.frames <= 9) {
        w.frames++;
    }
    AcademyLib_SetScissorCorners(w.grid_x - 3, w.grid_y, w.grid_x + w.grid_width, w.grid_y + w.grid_height);
    AcademyLib_ApplyScissor();
    // Note and mark start each frame switched off and are switched on again only when the cursor's
    // cell is drawn, so they stay hidden while that cell is outside the drawn rows.
    Academy_SetNodeBits(w.note_text, kUiDraws, false);
    Academy_SetNodeBits(w.mark, kUiDraws, false);
    Text_Begin();
    Text_SetFont(4, 0);
    // Full for 10 frames, then half for 10; only cells with a note use it.
    const int32_t note_alpha = gAcademyFrameCounter % 20 < 10 ? 255 : 128;
    bool ended = false;
    for (int32_t i = 0; i <= (w.cells - 1) / 4 && !ended; i++) {
        for (int32_t j = 0; j < 4; j++) {
            const int32_t index = 4 * i + j;
            if (index >= kMoveCells) {
                ended = true;
                break;
            }
            const MoveCell& cell = LibraryMoveCells[index];
            if (cell.move == kEmptyCell) {
                continue;
            }
            if (cell.move == 0) {
                ended = true;
                break;
            }
            // Rows are 20 high: row 5 with a scroll offset of 60 lands at grid_y + 44.
            const int32_t y = w.grid_y + 20 * i + 4 - c.scroll.offset;
            // Keeps rows first_row - 1 to first_row + 10 that lie within 20 of the grid; the
            // scissor trims those partly outside.
            if (i <= c.scroll.first_row - 2 || i >= c.scroll.first_row + 11 || y <= w.grid_y - 20 ||
                y >= w.grid_y + w.grid_height + 20) {
                continue;
            }
            uint8_t rgb[3];
            Library_TypeColour(cell.type_index, rgb);
            const int32_t alpha = cell.note != 0 ? note_alpha : 255;
            if (i == c.row && j == c.column && w.note >= 0) {
                const uint8_t colour[4] = {rgb[0], rgb[1], rgb[2], 255};
                Academy_SetTextColours(w.note_text, colour, colour, kWhere);
                // Only an image node may be cast to UiImageNode, so the kind is checked before its
                // colour bytes are overwritten. Copying 4 bytes sets red, green, blue and alpha.
                if (w.mark != nullptr && w.mark->kind == kUiImage) {
                    std::memcpy(reinterpret_cast<UiImageNode*>(w.mark)->prim, colour, 4);
                }
                Academy_SetNodeBits(w.note_text, kUiDraws, true);
                Academy_SetNodeBits(w.mark, kUiDraws, true);
            }
            Text_SetColor(rgb[0], rgb[1], rgb[2], alpha);
            Text_DrawFormat(w.grid_x + 6 + 130 * j, y, "%s", Library_MoveName(cell.move));
        }
    }
    Text_End();
    // The clip starts at grid_x - 3 and the cursor frame at grid_x - 4, so the scissor is lifted
    // before arrows and cursor are drawn.
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
    Library_DrawScrollArrows(&c.scroll, c.row, w.arrows);
    // During a scroll the frame keeps its last place and the rows slide under it. At rest, row 7
    // with offset 60 gives grid_y + 74.
    if (c.scroll.direction == 0) {
        w.cursor_x = int16_t(130 * c.column + w.grid_x - 4);
        w.cursor_y = int16_t(20 * c.row + w.grid_y - c.scroll.offset - 6);
    }
    Window_DrawCursorCorners(w.cursor_x, w.cursor_y, 130, 36);
}
