// Screens 12 and 14: a creature's evolution family, with its members' portraits and how each
// evolves; and the move list the move search built, four names to a row in their type colours,
// with an info box on the move under the cursor and its note; A opens the creatures that learn
// the move (screen 15), whose return finds the same cell and scroll.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "fragments/murns_vintari_academy/menus/fragment44_205C30.h"
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"
#include "fragments/murns_vintari_academy/moves/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/model_loader.h"
#include "models/portraits.h"

namespace {

// Runs three library screens: the move list (14), the evolution family (12) and the move search
// (13). Each has an init that loads its tree and keeps the nodes it finds, an update that reads
// the pad and returns the next screen's number (its own to stay), and a draw. The nodes sit in a
// work area reached through Academy_Work, viewed as a different struct by each screen. Cursors,
// the family and the search state are globals, so the list and the search can be re-entered where
// they were left.
constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_1FD260";
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

using ListWork = LibraryMoveListWork;

ListWork& L() {
    return *Academy_Work<ListWork>();
}

// Cells run four to a row, so row 2, column 3 is cell 11. An index outside the array yields a
// static zero cell, whose move 0 reads as the end of the list; being static, it can be returned by
// reference.
const MoveCell& CursorCell() {
    const MoveListCursor& c = gMoveListCursor;
    const int32_t i = 4 * c.row + c.column;
    static const MoveCell kEnd{};
    return i >= 0 && i < kMoveCells ? LibraryMoveCells[i] : kEnd;
}

}  // namespace

// Fills the info box and the shared message variables for one cell. An empty cell is treated like
// move 0: name and description are not drawn, and the numbers are formatted from 0.
void Library_ShowMoveCell(const MoveCell* cell) {
    ListWork& w = L();
    const MoveSearch& s = gMoveSearch;
    const int32_t m = cell->move != kEmptyCell ? cell->move : 0;
    // Move numbers start at 1 and message entries at 0, so move 5 uses entry 4. For no move the
    // entry is -1, and clearing the draw bit below keeps it off the screen.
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
    // The search mode picks the title. Mode 2 puts its heading in variable 62, mode 1 needs
    // neither a heading nor a type name, and the remaining mode puts its heading in variable 61.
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
    // Kept for the draw as well, which lights the note only when this is 0 or more. Note 3 would
    // show entry 171.
    w.note = int16_t(note);
    if (note >= 0) {
        Academy_SetTextEntry(w.note_text, 59, 168 + note, kWhere);
    }
    Academy_SetNodeBits(w.note_text, kUiVisible, note >= 0);
    Academy_SetNodeBits(w.mark, kUiVisible, note >= 0);
    Academy_SetTextEntry(w.status, 59, cell->changed != 0 ? 162 : 103, kWhere);
    // Powers 0 and 1 are not printed as numbers; a fixed message text takes their place. No move
    // also arrives here with 0.
    if (power == 0 || power == 1) {
        std::snprintf(w.power, sizeof w.power, "%s", Msg_Get(59, 70));
    } else {
        Library_FormatPower(w.power, int32_t(sizeof w.power), power);
    }
    Msg_SetStringVar(48, w.power);
}

void Library_InitMoveList() {
    ListWork& w = L();
    // The counts below are built up from zero and the missing-grid case relies on zeroed sizes, so
    // the clearing must come first.
    w = {};
    for (const int32_t file : {6, 7, 59}) {
        Msg_LoadFile(file);
    }
    Academy_LoadTree(101);
    UiNode* tree = Academy_GetTree(101);
    AcademyLib_WalkTree(tree);
    // Stops at the first cell with move 0. Empty cells lengthen the list but are not counted as
    // moves: two moves, two empty cells, one move and then the end give 5 cells and 3 moves.
    for (int32_t i = 0; i < kMoveCells; i++) {
        MoveCell& c = LibraryMoveCells[i];
        if (c.move == 0) {
            break;
        }
        w.cells = int16_t(i + 1);
        if (c.move == kEmptyCell) {
            continue;
        }
        w.moves++;
        // Both lookups are stored in the cell, so the draw can blink moves with a note without
        // searching again each frame.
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
    // Without this node the grid's position and size stay 0 from the clearing above.
    if (const UiNode* grid = AcademyLib_FindNode(tree, HeapTag("wa_1"))) {
        w.grid_x = grid->x;
        w.grid_y = grid->y;
        w.grid_width = grid->width;
        w.grid_height = grid->height;
    }
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_s"), &w.arrows[1]);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    // A negative sub-item means there is no second heading, so the two ends of its bar are hidden
    // instead of joined.
    if (gMoveSearch.list_sub_item < 0) {
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("r_l2")), kUiVisible, false);
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("r_r2")), kUiVisible, false);
    } else {
        AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l2"), HeapTag("r_r2"), &w.second_bar);
    }
    // Needs the nodes found above and the finished move count, which goes into a message variable.
    Library_ShowMoveCell(&CursorCell());
    MoveListCursor& c = gMoveListCursor;
    // The last row is the last cell's index over 4: 5 cells give row 1. With no cells, -1 / 4
    // truncates to 0, leaving one row. A row is 20 pixels high.
    AcademyLib_InitScroll(&c.scroll, (w.cells - 1) / 4, 20, w.grid_height / 20 - 1, 10);
    // Set when A opened the learners' screen. The saved scroll replaces the fresh one, so this
    // must follow AcademyLib_InitScroll, and clearing the flag makes it work for one return only.
    if (c.keep != 0) {
        c.scroll = c.saved;
        c.keep = 0;
    }
}

// One action at most is taken per frame, in the order A, B, Right, Left, then Up or Down. Rows
// change only while the scroll is at rest.
int32_t Library_UpdateMoveList() {
    ListWork& w = L();
    MoveListCursor& c = gMoveListCursor;
    const int16_t column = c.column, row = c.row;
    AcademyLib_MarkScreenStill();
    // The frame count is advanced in Library_DrawMoveList, not here.
    Academy_SetNodeBits(w.book, kUiDraws, w.frames < 4);
    // Read before the step below, which may bring the scroll to rest. Otherwise the frame on which
    // a scroll ends could not be told from one that was still throughout.
    const bool was_moving = c.scroll.direction != 0;
    AcademyLib_StepScroll(&c.scroll, c.row);
    const uint16_t pressed = Academy_Pressed(), repeat = Academy_Repeated();
    int32_t result = 14;
    const MoveCell& cell = CursorCell();
    // On an empty cell A does nothing, and the test falls through to the other buttons.
    if ((pressed & kA) != 0 && cell.move != kEmptyCell) {
        if (cell.move == 0) {
            // A list without moves has only its end cell: nothing to list learners of.
            Academy_PlaySound(5);
        } else {
            Academy_PlaySound(194);
            LibraryMove = cell.move;
            // Row and column stay in gMoveListCursor by themselves, but the next init rebuilds the
            // scroll, so a copy and a flag are left for it.
            c.saved = c.scroll;
            c.keep = 1;
            result = 15;
        }
    } else if ((pressed & kB) != 0) {
        Academy_PlaySound(3);
        result = 13;
    } else if ((repeat & kRight) != 0 && c.column < 3) {
        Academy_PlaySound(1);
        c.column++;
    } else if ((repeat & kLeft) != 0 && c.column > 0) {
        Academy_PlaySound(1);
        c.column--;
    } else if (c.scroll.direction == 0) {
        // On the frame a scroll ends, the held buttons count instead of the repeated ones, so
        // holding Down runs on from row to row without waiting for the next repeat.
        const uint16_t keys = was_moving ? Input_Held(0) : repeat;
        if ((keys & kUp) != 0 && c.row > 0) {
            Academy_PlaySound(1);
            c.row--;
            // Stepping again with the new row lets the scroll respond in this frame instead of the
            // next.
            AcademyLib_StepScroll(&c.scroll, c.row);
        } else if ((keys & kDown) != 0 && c.row < c.scroll.last_row) {
            Academy_PlaySound(1);
            c.row++;
            AcademyLib_StepScroll(&c.scroll, c.row);
        }
    }
    // The info box is refilled only when the cursor reaches another cell.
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
    if (w.frames <= 9) {
        w.frames++;
    }
    // Limits drawing to the grid, so rows half scrolled out are cut at its edges. It is reset
    // before the arrows and the cursor, which may lie outside.
    AcademyLib_SetScissorCorners(w.grid_x - 3, w.grid_y, w.grid_x + w.grid_width, w.grid_y + w.grid_height);
    AcademyLib_ApplyScissor();
    // Both start each frame switched off and come back on only when the loop draws the cursor's
    // cell and that cell has a note. If the cell is skipped, they stay off.
    Academy_SetNodeBits(w.note_text, kUiDraws, false);
    Academy_SetNodeBits(w.mark, kUiDraws, false);
    Text_Begin();
    Text_SetFont(4, 0);
    // Moves with a note blink in a cycle of 20 frames: ten at full alpha, ten at 128.
    const int32_t note_alpha = gAcademyFrameCounter % 20 < 10 ? 255 : 128;
    bool ended = false;
    // An empty list still enters row 0, where the first cell's move 0 ends both loops through the
    // flag.
    for (int32_t i = 0; i <= (w.cells - 1) / 4 && !ended; i++) {
        for (int32_t j = 0; j < 4; j++) {
            const int32_t index = 4 * i + j;
            // The last row may reach past the array's end, so each index is checked before the
            // cell is read.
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
            const int32_t y = w.grid_y + 20 * i + 4 - c.scroll.offset;
            // Keeps the rows from one above the first to ten below it: with first_row 5, rows 4 to
            // 15. The pixel test then drops rows that lie a full row or more outside the grid.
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
                // The cast is valid only for an image node, so the kind is checked before its
                // colour is written.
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
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
    Library_DrawScrollArrows(&c.scroll, c.row, w.arrows);
    // While the list scrolls, the frame keeps its last place on the screen; at rest it is worked
    // out again. Columns are 130 pixels apart and rows 20.
    if (c.scroll.direction == 0) {
        w.cursor_x = int16_t(130 * c.column + w.grid_x - 4);
        w.cursor_y = int16_t(20 * c.row + w.grid_y - c.scroll.offset - 6);
    }
    Window_DrawCursorCorners(w.cursor_x, w.cursor_y, 130, 36);
}

// ---- Screen 12: the evolution family ----

LibraryFamily gLibraryFamily;

namespace {

using FamilyWork = LibraryFamilyWork;

FamilyWork& F() {
    return *Academy_Work<FamilyWork>();
}

constexpr uint32_t kArrowPrim = 0xB93732FF, kArrowEnv = 0xC39B6EFF;
TextInlineImage g_family_images[2];

// count is the index of the last member, not the number of members, so the loop includes it and
// the base form at 0 is checked too.
bool Visited(int32_t species) {
    const LibraryFamily& f = gLibraryFamily;
    for (int32_t i = 0; i <= f.count; i++) {
        if (f.members[i] == species) {
            return true;
        }
    }
    return false;
}

void Hide(UiNode* node) {
    Academy_SetNodeBits(node, kUiVisible, false);
}

void NoDraw(UiNode* node) {
    Academy_SetNodeBits(node, kUiDraws, false);
}

// Records that AttachArrow did not find in the tree are passed over, so a caller can name an arrow
// its layout lacks.
void Tint(int32_t record, int32_t orientation) {
    FamilyWork& w = F();
    if (record >= 0 && record < 6 && w.arrow_attached[record] != 0) {
        AcademyLib_SetAnimOrientedSprite(&w.arrows[record], kArrowPrim, kArrowEnv, orientation);
    }
}

// The node is looked up first and the flag set only on success; Tint depends on that flag.
void AttachArrow(UiNode* tree, int32_t record) {
    static const char* const kTags[6] = {"yaji", "ya_1", "ya_2", "ya_3", "ya_4", "ya_5"};
    FamilyWork& w = F();
    if (AcademyLib_FindNode(tree, AcademyLib_Tag(kTags[record])) != nullptr) {
        AcademyLib_AttachNodeAnim(tree, AcademyLib_Tag(kTags[record]), &w.arrows[record], 10);
        w.arrow_attached[record] = 1;
    }
}

void AttachExtra(UiNode* tree, int32_t which) {
    FamilyWork& w = F();
    const uint32_t tag = AcademyLib_Tag(which == 0 ? "on_1" : "on_2");
    if (AcademyLib_FindNode(tree, tag) != nullptr) {
        AcademyLib_AttachNodeAnim(tree, tag, &w.extras[which], 10);
        w.extra_attached[which] = 1;
    }
}

}  // namespace

// Walks the evolution list depth first, each branch to its end before the next one. If A becomes B
// or D, and B becomes C, the members are A, B, C, D. The caller must set members[0] and count
// first, because Visited reads them. An entry is three bytes: method, parameter and resulting
// species.
void Library_CollectFamily(int32_t species) {
    LibraryFamily& f = gLibraryFamily;
    uint32_t n = 0;
    const uint8_t* list = Library_Evolutions(species, &n);
    for (uint32_t e = 0; list != nullptr && e < n; e++) {
        const uint8_t* entry = list + 3 * e;
        // A method of 0 ends the list early.
        if (entry[0] == 0) {
            break;
        }
        // Cartridge data: a seventh member has no room and a species met before would loop.
        if (f.count >= kFamilyMembers - 1 || entry[2] == 0 || Visited(entry[2])) {
            continue;
        }
        // Stored before the recursion, so the deeper calls see this species as visited and use the
        // next free index.
        f.count++;
        f.members[f.count] = entry[2];
        // Shares the member's index: edges[2] tells how member 2 comes about. The base form has no
        // edge.
        f.edges[f.count] = {entry[0], entry[1], entry[2]};
        Library_CollectFamily(entry[2]);
    }
}

// An unknown shape gives -1, which Library_InitEvolution turns into a 64 by 32 set.
int16_t Library_GetFamilyPortraitSize(int32_t shape) {
    static constexpr int16_t kEdges[7] = {128, 128, 84, 64, 64, 64, 84};
    return shape >= 0 && shape <= 6 ? kEdges[shape] : -1;
}

// Draws the picture in strips, because a whole one exceeds the console's 4 KB texture memory. At
// two bytes a pixel, 64 by 32 and 128 by 16 fill it exactly, and 84 by 21 takes 3528 bytes. Rows
// times strips give back the full height, such as 4 times 21 for 84. An unknown shape draws
// nothing.
void Library_DrawFamilyPortrait(int32_t x, int32_t y, const void* pixels) {
    const auto* p = static_cast<const uint8_t*>(pixels);
    int32_t width = 0, rows = 0, strips = 0;
    switch (gLibraryFamily.shape) {
        case 3: case 4: case 5: width = 64; rows = 32; strips = 2; break;
        case 0: case 1: width = 128; rows = 16; strips = 8; break;
        case 2: case 6: width = 84; rows = 21; strips = 4; break;
        default: return;
    }
    for (int32_t k = 0; k < strips; k++) {
        // Strip k starts k whole strips into the pixels: for width 84, strip 2 begins at byte
        // 7056.
        Gfx_DrawImageRGBA16(x, y + rows * k, width, rows, p + size_t(width) * rows * 2 * k, width, 0);
    }
}

void Library_UpdateFamilyPortraits() {
    // The set lives in the screen's region: only while the page is shown.
    if (gAcademy.screen != 12) {
        gLibraryFamily.portraits = nullptr;
    }
    // Comes after the screen test, so a set from a page that has been left is not updated.
    if (gLibraryFamily.portraits != nullptr) {
        Portrait_Update(gLibraryFamily.portraits, 0);
    }
}

// Callback of a portrait window. It notes where the layout places the window, and
// Library_DrawEvolution later draws the picture there. The node's value is the member index given
// by the init.
void Library_RecordPortraitPlace(int32_t event, UiNode* node) {
    if (event == 0) {
        return;
    }
    const int32_t i = int32_t(node->value);
    if (i < 0 || i >= 6) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // The first field doubles as the drawn mark; i + 1 keeps it nonzero for member 0 as well.
    gLibraryFamily.places[i] = {int16_t(i + 1), int16_t(origin[0] + node->x), int16_t(origin[1] + node->y)};
}

// The detail nodes share message variables 3 and 44 to 47, so each node's callback fills them for
// the species in its own value. Species numbers start at 1 and the message entries at 0.
void Library_SetFamilyMemberVars(int32_t event, UiNode* node) {
    if (event == 0) {
        return;
    }
    FamilyWork& w = F();
    const int32_t s = int32_t(node->value);
    if (s < 1 || s > 251) {
        return;
    }
    Msg_SetNumberVar(3, s);
    Msg_SetStringVar(44, Msg_Get(2, s - 1));
    Msg_SetStringVar(45, Msg_Get(3, s - 1));
    Msg_SetStringVar(46, Msg_Get(1, s - 1));
    const int32_t t1 = Academy_GetTypeOrder(Species_GetType1(s)), t2 = Academy_GetTypeOrder(Species_GetType2(s));
    // A species with one type carries it twice, so equal orders print a single name. Two types are
    // joined with a slash in the work area's buffer.
    if (t1 == t2) {
        Msg_SetStringVar(47, Library_TypeName(t1));
    } else {
        std::snprintf(w.types, sizeof w.types, "%s/%s", Library_TypeName(t1), Library_TypeName(t2));
        Msg_SetStringVar(47, w.types);
    }
}

void Library_DrawPortraitBackdrop(int32_t slot) {
    const PortraitSet* set = gLibraryFamily.portraits;
    (void)slot;
    if (set != nullptr) {
        Window_DrawGradientRect(0, 0, set->width, set->height, &gLibraryPictureBackdrop[0],
                                &gLibraryPictureBackdrop[4]);
    }
}

// Chooses the text that says how a member evolves from its edge's method and parameter. Member 0
// is refused, since nothing evolves into the base form.
void Library_SetMethodText(UiNode* node, int32_t member) {
    FamilyWork& w = F();
    const LibraryFamily& f = gLibraryFamily;
    if (node == nullptr || member < 1 || member > 5) {
        return;
    }
    const FamilyEdge& e = f.edges[member];
    switch (e.method) {
        case 1:
            // Only members 1 and 2 have a level buffer and a variable of their own: member 1 uses
            // variable 59 and entry 72, member 2 variable 60 and entry 73.
            if (member <= 2) {
                std::snprintf(w.levels[member - 1], sizeof w.levels[0], "%d", e.parameter);
                Msg_SetStringVar(58 + member, w.levels[member - 1]);
                Academy_SetTextEntry(node, 59, 71 + member, kWhere);
            } else {
                Academy_SetTextEntry(node, 0, 0, kWhere);
            }
            break;
        case 2: Academy_SetTextEntry(node, 8, e.parameter - 1, kWhere); break;
        // Parameters 1 to 3 give entries 74 to 76; another value leaves the node's text as it was.
        case 3:
            if (e.parameter >= 1 && e.parameter <= 3) {
                Academy_SetTextEntry(node, 59, 73 + e.parameter, kWhere);
            }
            break;
        case 4: {
            // Four parameters have an entry of their own; the others share entry 77.
            const int32_t entry = e.parameter == 82    ? 78
                                  : e.parameter == 143 ? 79
                                  : e.parameter == 151 ? 80
                                  : e.parameter == 172 ? 81
                                                       : 77;
            Academy_SetTextEntry(node, 59, entry, kWhere);
            break;
        }
        case 5: Academy_SetTextEntry(node, 59, 82, kWhere); break;
        case 6: Academy_SetTextEntry(node, 59, 83, kWhere); break;
        case 7: Academy_SetTextEntry(node, 59, 84, kWhere); break;
        // A member slot that was never filled has method 0 and ends here too.
        default: Academy_SetTextEntry(node, 0, f.members[member] - 1, kWhere); break;
    }
}

void Library_InitEvolution() {
    FamilyWork& w = F();
    LibraryFamily& f = gLibraryFamily;
    w = {};
    for (const int32_t file : {8, 2, 3, 1}) {
        Msg_LoadFile(file);
    }
    Sprite_LoadFile(312);
    Text_ClearInlineImages(g_family_images, 2);
    Text_SetInlineImageTable(g_family_images, 2);
    Text_SetInlineImage(0, Sprite_Get(312, 0), nullptr, 0);
    Text_SetInlineImage(1, Sprite_Get(312, 1), nullptr, 0);
    const int32_t species = gAcademySpeciesPageInput.species;
    const int16_t* shapes = gAcademyWordTables.words[9];
    // Must precede the shape and the members, since it clears both.
    f = {};
    // The table is indexed by species - 1; a species outside it, or a missing table, gives shape
    // 0.
    f.shape = shapes != nullptr && species >= 1 && uint32_t(species - 1) < gAcademyWordTables.count[9]
                  ? uint16_t(shapes[species - 1])
                  : 0;
    w.script = f.shape <= 6 ? gLibraryFamilyLayouts[f.shape] : 0;
    Academy_LoadTree(w.script);
    UiNode* tree = Academy_GetTree(w.script);
    AcademyLib_WalkTree(tree);
    // Collecting starts from the base form, so the page shows the same family whichever member was
    // chosen. It goes into members[0] before the walk, where Visited needs it.
    f.first = uint16_t(Library_GetBaseForm(species));
    f.members[0] = int16_t(f.first);
    f.count = 0;
    Library_CollectFamily(f.first);
    int32_t portraits = 0;
    for (const int16_t m : f.members) {
        portraits += m != 0 ? 1 : 0;
    }
    // For these two base forms the layout's first two places are exchanged: member 0 takes wi_2
    // and member 1 takes wi_1. The other members use their index plus 1. The method slots are
    // reordered further down to match.
    const bool swapped = f.first == 43 || f.first == 60;
    // Builds a tag from three letters and one digit, "wi_" and 2 giving "wi_2", so n must be 0 to
    // 9.
    auto tag = [](const char* stem, int32_t n) {
        char t[5] = {stem[0], stem[1], stem[2], char('0' + n), 0};
        return AcademyLib_Tag(t);
    };
    for (int32_t i = 0; i < 6; i++) {
        const int32_t slot = i == 0 ? (swapped ? 2 : 1) : i == 1 ? (swapped ? 1 : 2) : i + 1;
        w.windows[i] = AcademyLib_FindNode(tree, tag("wi_", slot));
        w.names[i] = AcademyLib_FindNode(tree, tag("po_", slot));
        w.details[i] = AcademyLib_FindNode(tree, tag("de_", slot));
    }
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    ModelLoader* loader = ModelLoader_Create(1);
    const int16_t edge = Library_GetFamilyPortraitSize(f.shape);
    f.portraits = Portrait_Create(loader, portraits, edge > 0 ? edge : 64, edge > 0 ? edge : 32);
    for (int32_t i = 0; i < portraits && f.portraits != nullptr; i++) {
        Portrait_SetSpecies(f.portraits, i, f.members[i]);
    }
    for (int32_t i = 0; i < 6; i++) {
        // Nothing is drawn for a place until its window's callback has marked it, and a layout
        // without that window never marks it.
        f.places[i].drawn = 0;
        if (w.windows[i] != nullptr) {
            Ui_SetNodeCallback(w.windows[i], Academy_Callback(Library_RecordPortraitPlace), uint64_t(i));
            if (f.portraits != nullptr && i < portraits) {
                Portrait_SetCallback(f.portraits, i, Library_DrawPortraitBackdrop);
            }
        }
    }
    Msg_SetStringVar(25, species >= 1 && species <= 251 ? Msg_Get(0, species - 1) : "");
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("slif")), 59, 86 + f.shape, kWhere);
    for (int32_t i = 0; i < 6; i++) {
        // Slots that lack either node or a member keep what the layout gave them.
        if (w.names[i] != nullptr && w.details[i] != nullptr && f.members[i] != 0) {
            Academy_SetTextEntry(w.names[i], 0, f.members[i] - 1, kWhere);
            Ui_SetNodeCallback(w.details[i], Academy_Callback(Library_SetFamilyMemberVars), uint64_t(f.members[i]));
        }
    }
    // Method slots of members 1-5.
    int32_t slots[6] = {0, 1, 2, 3, 4, 5};
    if (swapped) {
        // Member 1 takes lv_2, member 2 lv_3 and member 3 lv_1; members 4 and 5 keep their own
        // numbers.
        slots[1] = 2, slots[2] = 3, slots[3] = 1;
    } else if (f.first == 236) {
        slots[1] = 3, slots[2] = 2, slots[3] = 1;
    }
    for (int32_t m = 1; m <= 5; m++) {
        w.methods[m] = AcademyLib_FindNode(tree, tag("lv_", slots[m]));
    }
    // Layouts differ in the arrows they contain, so each attaches its own set. The flags this
    // leaves decide what Library_UpdateEvolution may colour.
    switch (w.script) {
        case 31:
            AttachArrow(tree, 0), AttachArrow(tree, 2), AttachArrow(tree, 3);
            break;
        case 37:
            for (int32_t r = 1; r <= 5; r++) {
                AttachArrow(tree, r);
            }
            break;
        case 42:
            AttachArrow(tree, 1);
            // This tree serves shape 0 and others. Shape 0 blanks everything belonging to the
            // second member and its arrow, and keeps the "nasi" node that the other shapes hide.
            if (f.shape != 0) {
                Hide(AcademyLib_FindNode(tree, HeapTag("nasi")));
            } else {
                NoDraw(w.windows[1]);
                NoDraw(w.methods[1]);
                Hide(w.details[1]);
                Hide(AcademyLib_FindNode(tree, HeapTag("ya_1")));
                Hide(AcademyLib_FindNode(tree, HeapTag("onof")));
            }
            break;
        case 51:
            AttachArrow(tree, 1);
            // The tree holds two variants of one part. One is switched off along with its method
            // text, and the extra arrow of the other is attached.
            if (f.first == 79) {
                NoDraw(AcademyLib_FindNode(tree, HeapTag("on_1")));
                NoDraw(w.methods[2]);
                AttachExtra(tree, 1);
            } else {
                NoDraw(AcademyLib_FindNode(tree, HeapTag("on_2")));
                NoDraw(w.methods[3]);
                AttachExtra(tree, 0);
            }
            break;
        default: break;
    }
    for (int32_t m = 1; m <= 5; m++) {
        Library_SetMethodText(w.methods[m], m);
    }
    // Has to follow the loop, which writes slot 3 from the member's edge and would replace this
    // text.
    if (f.first == 79) {
        Academy_SetTextEntry(w.methods[3], 59, 78, kWhere);
    }
}

// Handles B and sets the arrows' colours and directions again each frame, by family shape.
int32_t Library_UpdateEvolution() {
    FamilyWork& w = F();
    LibraryFamily& f = gLibraryFamily;
    AcademyLib_MarkScreenStill();
    int32_t result = 12;
    // B counts only when there is no portrait set or the set is idle. A press before that is
    // dropped, not remembered.
    if ((Academy_Pressed() & kB) != 0 && (f.portraits == nullptr || Portrait_IsIdle(f.portraits) != 0)) {
        Academy_PlaySound(3);
        // Without the pointer, Library_DrawEvolution returns at once and
        // Library_UpdateFamilyPortraits leaves the set alone.
        f.portraits = nullptr;
        result = 10;
    }
    if (w.extra_attached[0] != 0) {
        AcademyLib_SetAnimOrientedSprite(&w.extras[0], kArrowPrim, kArrowEnv, 3);
    }
    if (w.extra_attached[1] != 0) {
        AcademyLib_SetAnimOrientedSprite(&w.extras[1], kArrowPrim, kArrowEnv, 5);
    }
    switch (f.shape) {
        case 1: Tint(1, 5); break;
        case 2: case 6: Tint(1, 0); break;
        case 3: case 4:
            // Only base form 236 turns this arrow another way; its method slots are also reversed
            // in the init.
            Tint(0, f.first == 236 ? 3 : 0);
            Tint(2, 0);
            Tint(3, 5);
            break;
        case 5:
            Tint(1, 3), Tint(2, 3), Tint(3, 0), Tint(4, 5), Tint(5, 5);
            break;
        default: break;
    }
    return result;
}

void Library_DrawEvolution() {
    const LibraryFamily& f = gLibraryFamily;
    if (f.portraits == nullptr) {
        return;
    }
    AcademyLib_ResetRenderMode();
    // The other-mode bits 3-31 of the portraits' copy.
    Gfx_Append(&gGfxWritePos, 0xE200001Cu, 0x00552048u);
    for (int32_t i = 0; i < 6; i++) {
        // Needs both a recorded place and a member. If Portrait_GetImage gives null, the slot is
        // skipped for this frame.
        if (f.places[i].drawn != 0 && f.members[i] != 0) {
            if (const void* image = Portrait_GetImage(f.portraits, i)) {
                Library_DrawFamilyPortrait(f.places[i].x, f.places[i].y, image);
            }
        }
    }
}

// ---- Screen 13: the move search ----

namespace {

// These numbers index the arrays by tab, but on the screen the order is name, type, effect: Right
// leads from tab 0 to 2 and then to 1.
enum Tab : uint16_t { kNameTab = 0, kEffectTab = 1, kTypeTab = 2 };
constexpr int32_t kNameItems = 10, kTypeItems = 18, kCategoryItems = 9, kSubItems = 13;
constexpr uint8_t kPlainLabel[2][4] = {{195, 160, 90, 255}, {225, 195, 140, 255}};
constexpr uint8_t kChosenLabel[4] = {255, 255, 0, 255};
// The centre an opened heading moves to, and where the init puts it when a list is already open.
constexpr float kCorner[2] = {120.0f, 180.0f};

// Nodes, headings and list items that the init sets up again on each visit. The tab, state and
// chosen rows are in gMoveSearch instead, so they last while another screen is shown.
struct SearchWork {
    AcademyScaledSprite records[3];  // by tab: name, effect, type
    UiNode* headings[3];
    UiNode* pointers[3];  // te_1 (name), te_2 (type), te_3 (effect), by tab
    UiNode* windows[3];
    UiNode* labels[3];
    UiNode* panels[4];  // nnnn, tttt, kkkk, k2k2
    AcademyBar title_bar;
    AcademyTextItem names[kNameItems];
    AcademyTextItem types[kTypeItems];
    AcademyTextItem categories[kCategoryItems];
    int16_t name_count, type_count, category_count, sub_count;
};

SearchWork& S() {
    return *Academy_Work<SearchWork>();
}

// One row of items per category, rebuilt by Library_BuildEffectSubLists on each init.
AcademyTextItem g_sub_items[kCategoryItems][kSubItems];

// Maps a state to its tab. State 0 is the choice of tab; 1 is the name list, 2 the effect
// categories, 3 their sub-list and 4 the type list. States 5, 6 and 7 open name, effect and type,
// and 8, 9 and 10 close them in the same order. The default covers 2, 3, 6 and 9, and also 0,
// where no tab is open.
int32_t OpenedTab(uint16_t state) {
    switch (state) {
        case 1: case 5: case 8: return kNameTab;
        case 4: case 7: case 10: return kTypeTab;
        default: return kEffectTab;
    }
}

void ShowTabLabels(SearchWork& w, bool shown) {
    for (int32_t t = 0; t < 3; t++) {
        Academy_SetNodeBits(w.windows[t], kUiDraws, shown);
        Academy_SetNodeBits(w.labels[t], kUiDraws, shown);
    }
}

// Sets all tabs plain and then marks the selected one, but only in state 0; with a list open or
// moving, no pointer shows.
void Library_ColorSearchTabs(SearchWork& w) {
    for (int32_t t = 0; t < 3; t++) {
        Academy_SetNodeBits(w.pointers[t], kUiVisible, false);
        if (w.labels[t] != nullptr) {
            Academy_SetTextColours(w.labels[t], kPlainLabel[0], kPlainLabel[1], kWhere);
        }
    }
    const MoveSearch& s = gMoveSearch;
    if (s.state == 0 && s.tab < 3) {
        Academy_SetNodeBits(w.pointers[s.tab], kUiVisible, true);
        if (w.labels[s.tab] != nullptr) {
            Academy_SetTextColours(w.labels[s.tab], kChosenLabel, kChosenLabel, kWhere);
        }
    }
}

// Moves and scales the headings while a list opens or closes, and switches the state when the
// opened heading arrives. Library_UpdateMoveSearch has no case for states 5 to 10, so input waits
// until then.
void Animate(SearchWork& w) {
    MoveSearch& s = gMoveSearch;
    const int32_t opened = OpenedTab(s.state);
    AcademyScaledSprite& big = w.records[opened];
    if (s.state >= 5 && s.state <= 7) {
        big.scale_x = Academy_StepDown(big.scale_x, 0.1f, 0.6f);
        big.scale_y = Academy_StepDown(big.scale_y, 0.1f, 0.6f);
        for (int32_t t = 0; t < 3; t++) {
            if (t != opened) {
                w.records[t].scale_x = Academy_StepDown(w.records[t].scale_x, 0.4f, 0.01f);
                w.records[t].scale_y = Academy_StepDown(w.records[t].scale_y, 0.4f, 0.01f);
            }
        }
        big.centre_x = Academy_ZoomInStep(big.centre_x, kCorner[0]);
        big.centre_y = Academy_ZoomInStep(big.centre_y, kCorner[1]);
        // The centres are floats, so arrival is judged on whole pixels. Then 5 becomes 1, 6
        // becomes 2 and 7 becomes 4.
        if (int32_t(big.centre_x) == int32_t(kCorner[0]) && int32_t(big.centre_y) == int32_t(kCorner[1])) {
            s.state = s.state == 7 ? 4 : s.state == 6 ? 2 : 1;
        }
    } else if (s.state >= 8) {
        big.scale_x = Academy_StepUp(big.scale_x, 0.1f, 1.1f);
        big.scale_y = Academy_StepUp(big.scale_y, 0.1f, 1.1f);
        for (int32_t t = 0; t < 3; t++) {
            if (t != opened) {
                w.records[t].scale_x = Academy_StepUp(w.records[t].scale_x, 0.4f, 1.0f);
                w.records[t].scale_y = Academy_StepUp(w.records[t].scale_y, 0.4f, 1.0f);
            }
        }
        big.centre_x = Academy_ZoomOutStep(big.centre_x, s.target[0]);
        big.centre_y = Academy_ZoomOutStep(big.centre_y, s.target[1]);
        if (int32_t(big.centre_x) == s.target[0] && int32_t(big.centre_y) == s.target[1]) {
            s.state = 0;
            ShowTabLabels(w, true);
        }
    }
}

void DrawList(UiNode* node, AcademyTextItem* items, int32_t count, int32_t chosen, bool cursor) {
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    if (cursor) {
        AcademyLib_DrawTextListWithCursor(origin[0] + node->x, origin[1] + node->y, items, count, chosen);
    } else {
        AcademyLib_DrawTextList(origin[0] + node->x, origin[1] + node->y, items, count, chosen);
    }
}

// The node only marks a place: event 0 clears its draw bit, and on other events the list is drawn
// at its position. The next three callbacks work the same way.
void Library_DrawNameGroupList(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    DrawList(node, S().names, S().name_count, gMoveSearch.name, true);
}

void Library_DrawTypeList(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    DrawList(node, S().types, S().type_count, gMoveSearch.type, true);
}

void Library_DrawEffectList(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    // In state 3 the cursor belongs to the sub-list, so the categories are drawn without one.
    DrawList(node, S().categories, S().category_count, gMoveSearch.category, gMoveSearch.state != 3);
}

void Library_DrawEffectSubList(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    const int32_t k = gMoveSearch.category >= 0 && gMoveSearch.category < kCategoryItems ? gMoveSearch.category : 0;
    DrawList(node, g_sub_items[k], S().sub_count, gMoveSearch.sub_item, true);
}

void PointerRoutine(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    // Library_ColorSearchTabs sets this bit for the selected tab alone, so one pointer at most is
    // drawn.
    if ((node->flags & kUiVisible) == 0) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    Academy_DrawPointer(origin[0] + node->x, origin[1] + node->y);
}

// Prepares the current category's items and stores their count, which limits both the sub-list's
// drawing and its cursor. A category without sub-items gives 0.
void LoadSubItems(SearchWork& w) {
    const int32_t k = gMoveSearch.category >= 0 && gMoveSearch.category < kCategoryItems ? gMoveSearch.category : 0;
    const int32_t n = Library_EffectSubItemCount(k);
    w.sub_count = int16_t(n > 0 ? AcademyLib_PrepareTextList(g_sub_items[k], n) : 0);
}

int32_t Open(SearchWork& w, uint16_t state) {
    MoveSearch& s = gMoveSearch;
    Academy_PlaySound(192);
    const AcademyScaledSprite& r = w.records[s.tab];
    // The centre must be saved before Animate moves the heading, as it is the way back when the
    // list closes. Whole numbers suit the arrival test there.
    s.target[0] = int16_t(r.centre_x);
    s.target[1] = int16_t(r.centre_y);
    ShowTabLabels(w, false);
    s.state = state;
    return 13;
}

}  // namespace

void Library_BuildEffectSubLists() {
    std::memset(g_sub_items, 0, sizeof g_sub_items);
    for (int32_t i = 0; i < kCategoryItems; i++) {
        const int32_t n = Library_EffectSubItemCount(i);
        for (int32_t j = 0; j < n; j++) {
            AcademyTextItem& item = g_sub_items[i][j];
            item.state = 1;
            item.x = 0;
            // Rows are 24 pixels apart, so the third item is at 48. The entries follow on from the
            // category's first one in file 59.
            item.y = int16_t(24 * j);
            item.file = 59;
            item.entry = Library_EffectFirstEntry(i) + j;
            std::memcpy(item.normal, &gLibraryListColours[0], 4);
            std::memcpy(item.selected, &gLibraryListColours[4], 4);
        }
    }
}

void Library_InitMoveSearch() {
    SearchWork& w = S();
    MoveSearch& s = gMoveSearch;
    Academy_LoadTree(27);
    Academy_LoadTree(53);
    UiNode* tree = Academy_GetTree(27);
    AcademyLib_WalkTree(tree);
    static const char* const kHeadings[3] = {"name", "koka", "type"};
    // Listed by tab, while the tags are numbered by place on the screen, hence te_3 before te_2.
    static const char* const kPointers[3] = {"te_1", "te_3", "te_2"};
    static const char* const kWindows[3] = {"n_wi", "k_wi", "t_wi"};
    static const char* const kLabels[3] = {"n_20", "k_20", "t_20"};
    for (int32_t t = 0; t < 3; t++) {
        AcademyLib_AttachScaledSprite(tree, AcademyLib_Tag(kHeadings[t]), &w.records[t]);
        w.headings[t] = AcademyLib_FindNode(tree, AcademyLib_Tag(kHeadings[t]));
        AcademyLib_ResetScale(&w.records[t], w.headings[t]);
        w.pointers[t] = AcademyLib_FindNode(tree, AcademyLib_Tag(kPointers[t]));
        Ui_SetNodeCallback(w.pointers[t], Academy_Callback(PointerRoutine), 0);
        w.windows[t] = AcademyLib_FindNode(tree, AcademyLib_Tag(kWindows[t]));
        w.labels[t] = AcademyLib_FindNode(tree, AcademyLib_Tag(kLabels[t]));
    }
    static const char* const kPanels[4] = {"nnnn", "tttt", "kkkk", "k2k2"};
    for (int32_t p = 0; p < 4; p++) {
        w.panels[p] = AcademyLib_FindNode(tree, AcademyLib_Tag(kPanels[p]));
        // All panels start hidden; the update shows those that belong to the state.
        Academy_SetNodeBits(w.panels[p], kUiVisible | kUiDraws, false);
    }
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("n_n_")), Academy_Callback(Library_DrawNameGroupList), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("t_t_")), Academy_Callback(Library_DrawTypeList), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("k_k_")), Academy_Callback(Library_DrawEffectList), 0);
    Ui_SetNodeCallback(AcademyLib_FindNode(tree, HeapTag("k_2_")), Academy_Callback(Library_DrawEffectSubList), 0);
    UiNode* title = Academy_GetTree(53);
    AcademyLib_JoinNodesWithBar(title, HeapTag("tit1"), HeapTag("tit2"), &w.title_bar);
    Academy_SetTextEntry(AcademyLib_FindNode(title, HeapTag("titl")), 54, 16, kWhere);
    Academy_ConvertTextListItems(w.names, gLibraryNameItems, kNameItems);
    Academy_ConvertTextListItems(w.categories, gLibraryCategoryItems, kCategoryItems);
    Academy_ConvertTextListItems(w.types, gLibraryTypeItems, kTypeItems);
    w.name_count = int16_t(AcademyLib_PrepareTextList(w.names, kNameItems));
    w.category_count = int16_t(AcademyLib_PrepareTextList(w.categories, kCategoryItems));
    w.type_count = int16_t(AcademyLib_PrepareTextList(w.types, kTypeItems));
    Library_BuildEffectSubLists();
    // Follows the rebuild, which clears every row. On a return in state 3 the sub-list needs its
    // count before the first input.
    LoadSubItems(w);
    Library_ColorSearchTabs(w);
    // Coming back with a list open, the headings are put straight where the opening movement would
    // have left them, so it does not play again. The target kept in gMoveSearch still serves the
    // closing.
    if (s.state >= 1 && s.state <= 4) {
        const int32_t opened = OpenedTab(s.state);
        ShowTabLabels(w, false);
        for (int32_t t = 0; t < 3; t++) {
            const float scale = t == opened ? 0.6f : 0.01f;
            w.records[t].scale_x = w.records[t].scale_y = scale;
        }
        w.records[opened].centre_x = kCorner[0];
        w.records[opened].centre_y = kCorner[1];
    }
    AcademyLib_ForceFullRedraw(4);
}

int32_t Library_UpdateMoveSearch() {
    SearchWork& w = S();
    MoveSearch& s = gMoveSearch;
    // Remembered so that a change made by the buttons can be noticed after the switch.
    const uint16_t start = s.state;
    if (s.state >= 1 && s.state <= 4) {
        AcademyLib_MarkScreenStill();
    }
    const uint16_t pressed = Academy_Pressed(), repeat = Academy_Repeated();
    switch (s.state) {
        case 0: {
            if ((pressed & kB) != 0) {
                Academy_PlaySound(3);
                return 7;
            }
            const uint16_t before = s.tab;
            if (s.tab == kNameTab) {
                if ((pressed & kRight) != 0) {
                    s.tab = kTypeTab;
                } else if ((pressed & kA) != 0) {
                    // The list starts at its first row when opened from the tabs; only a return
                    // from the move list keeps the old row.
                    s.name = 0;
                    Open(w, 5);
                }
            } else if (s.tab == kTypeTab) {
                if ((pressed & kLeft) != 0) {
                    s.tab = kNameTab;
                } else if ((pressed & kRight) != 0) {
                    s.tab = kEffectTab;
                } else if ((pressed & kA) != 0) {
                    s.type = s.type_column = s.type_row = 0;
                    Open(w, 7);
                }
            } else {
                if ((pressed & kLeft) != 0) {
                    s.tab = kTypeTab;
                } else if ((pressed & kA) != 0) {
                    s.category = s.sub_item = 0;
                    Open(w, 6);
                }
            }
            if (s.tab != before) {
                Academy_PlaySound(1);
            }
            break;
        }
        case 1:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(193);
                // The list's cursor is reset before a new result is shown. The state stays 1, so B
                // on the move list leads back to this open list.
                Library_ResetMoveListCursor();
                Library_ListMovesByName(s.name);
                return 14;
            }
            if ((pressed & kB) != 0) {
                Academy_PlaySound(3);
                s.state = 8;
            } else if ((repeat & kUp) != 0 && s.name > 0) {
                Academy_PlaySound(1);
                s.name--;
            } else if ((repeat & kDown) != 0 && s.name < w.name_count - 1) {
                Academy_PlaySound(1);
                s.name++;
            }
            break;
        case 2:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(193);
                const int32_t n = Library_EffectSubItemCount(s.category);
                LoadSubItems(w);
                // A category without sub-items goes straight to the move list, with -1 in place of
                // a sub-item. Otherwise the sub-list opens at its top.
                if (n <= 0) {
                    Library_ResetMoveListCursor();
                    Library_ListMovesByEffect(s.category, -1);
                    return 14;
                }
                s.sub_item = 0;
                s.state = 3;
            } else if ((pressed & kB) != 0) {
                Academy_PlaySound(3);
                s.state = 9;
            } else if ((repeat & kUp) != 0 && s.category > 0) {
                Academy_PlaySound(1);
                s.category--;
            } else if ((repeat & kDown) != 0 && s.category < w.category_count - 1) {
                Academy_PlaySound(1);
                s.category++;
            }
            break;
        case 3:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(193);
                Library_ResetMoveListCursor();
                Library_ListMovesByEffect(s.category, s.sub_item);
                return 14;
            }
            if ((pressed & kB) != 0) {
                Academy_PlaySound(3);
                // Steps back to the categories; a second B then closes the tab.
                s.state = 2;
            } else if ((repeat & kUp) != 0 && s.sub_item > 0) {
                Academy_PlaySound(1);
                s.sub_item--;
            } else if ((repeat & kDown) != 0 && s.sub_item < w.sub_count - 1) {
                Academy_PlaySound(1);
                s.sub_item++;
            }
            break;
        case 4:
            if ((pressed & kA) != 0) {
                Academy_PlaySound(193);
                Library_ResetMoveListCursor();
                Library_ListMovesByType(s.type);
                return 14;
            }
            if ((pressed & kB) != 0) {
                Academy_PlaySound(3);
                s.state = 10;
            } else if ((repeat & kUp) != 0 && s.type_row > 0) {
                Academy_PlaySound(1);
                s.type_row--;
            } else if ((repeat & kDown) != 0 && s.type_row < 8) {
                Academy_PlaySound(1);
                s.type_row++;
            } else if ((repeat & kLeft) != 0 && s.type_column == 1) {
                Academy_PlaySound(1);
                s.type_column = 0;
            } else if ((repeat & kRight) != 0 && s.type_column == 0) {
                Academy_PlaySound(1);
                s.type_column = 1;
            }
            // Two columns of nine rows: column 1, row 4 is type 13. Worked out every frame, so it
            // follows whichever of the two changed.
            s.type = int16_t(s.type_column * 9 + s.type_row);
            break;
        default: break;
    }
    // Only the steps between states 2 and 3 pass this test. Closing leads to 8 or higher, and an
    // opening heading changes the state later, in Animate.
    if (s.state >= 1 && s.state <= 4 && s.state != start) {
        AcademyLib_ForceFullRedraw(4);
    }
    // Sizes are reset each frame before the selected heading is enlarged, so the previous tab's
    // shrinks back. 1.1 is also where the closing movement ends, so there is no jump.
    if (s.state == 0) {
        for (int32_t t = 0; t < 3; t++) {
            AcademyLib_ResetScale(&w.records[t], w.headings[t]);
        }
        if (s.tab < 3) {
            w.records[s.tab].scale_x = w.records[s.tab].scale_y = 1.1f;
        }
    }
    // Runs after the input, so a press starts the movement in the same frame, and before the
    // panels, so a list appears in the frame its heading arrives.
    Animate(w);
    Library_ColorSearchTabs(w);
    Academy_SetNodeBits(w.panels[0], kUiVisible | kUiDraws, s.state == 1);
    Academy_SetNodeBits(w.panels[1], kUiVisible | kUiDraws, s.state == 4);
    // The categories stay visible beside their sub-list in state 3.
    Academy_SetNodeBits(w.panels[2], kUiVisible | kUiDraws, s.state == 2 || s.state == 3);
    Academy_SetNodeBits(w.panels[3], kUiVisible | kUiDraws, s.state == 3);
    return 13;
}

// Draws no text of its own; the lists and the pointer come from the node callbacks set in the
// init.
void Library_DrawMoveSearch() {
    Text_Begin();
    Text_End();
}
