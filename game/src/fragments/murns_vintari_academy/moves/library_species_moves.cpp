// Screen 11 (the console's fragment44_1F9DB0): the current creature's moves on three pages
// (level-up; egg and tutor; machines in two columns), stepped with left and right, with an info box
// on the chosen move. Moves with the same-type bonus blink. Each page keeps its own row and scroll
// while the screen is shown.
//
// Screen 11, a creature's moves on three pages (level, egg and tutor, machines in two columns; left
// and right skip empty pages, each page keeps its row), the info box (the first machine's number in
// every machine cell, groups 3 and 4 hidden until opened), bonus rows blinking, a held direction
// continuing through a scroll.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/moves/library_move_pages.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"

namespace {

// Shows the three move lists side by side and an info box for the chosen row.
// Library_InitSpeciesMoves clears the work area, builds gLibraryMoveLists for the requested
// species and sizes one scroll per page, so it has to run first. Each frame
// Library_UpdateSpeciesMoves handles page, scroll and row in that order, and refills the info box
// when the choice changed. The box's texts reach the screen through numbered message variables.
// Library_DrawSpeciesMoves then draws all pages from the same lists and scrolls.
constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_1F9DB0";
constexpr uint16_t kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

using Work = LibrarySpeciesMovesWork;

Work& W() {
    return *Academy_Work<Work>();
}

// The creature's picture, loaded once per visit by Library_InitSpeciesMoves and drawn from here
// each frame. It lives outside the work area.
alignas(8) uint8_t g_picture[kCreaturePictureBytes];

// Counts the rows before the first one with move 0, which ends a list; a full list has no such
// row, so the size is the second limit.
int32_t RowsOf(const MoveRow* list, int32_t rows) {
    int32_t n = 0;
    while (n < rows && list[n].move != 0) {
        n++;
    }
    return n;
}

// The last row the cursor may reach. Machines stand two to a row: 7 entries give (7 - 1) / 2 = 3,
// so rows 0 to 3. An empty level or egg list gives -1, which the update turns back into row 0.
int32_t LastRow(uint16_t page) {
    const LibraryMoveLists& l = gLibraryMoveLists;
    switch (page) {
        case kLevelPage: return l.level_count - 1;
        case kEggPage: return l.egg_count - 1;
        default: return (l.machine_count - 1) / 2;
    }
}

// Always gives a usable row: an index outside the list returns a static empty one with move 0. On
// the machine page, row 3 and column 1 mean entry 7, which in a list of 7 is the empty place after
// the last move.
const MoveRow* ChosenRow(const Work& w) {
    const LibraryMoveLists& l = gLibraryMoveLists;
    static const MoveRow kEmpty{};
    switch (w.page) {
        case kLevelPage: return w.row >= 0 && w.row < kLevelRows ? &l.level[w.row] : &kEmpty;
        case kEggPage: return w.row >= 0 && w.row < kEggRows ? &l.egg[w.row] : &kEmpty;
        default: {
            const int32_t i = 2 * w.row + w.column;
            return i >= 0 && i < kMachineRows ? &l.machine[i] : &kEmpty;
        }
    }
}

// Switches page and restores that page's saved row, so the caller must have stored the old page's
// row beforehand. The window position is copied for the cursor. The column needs no reset on the
// other pages, because the machine page can be left only from column 0.
void Select(Work& w, uint16_t page) {
    Academy_PlaySound(kSoundEventCursor);
    w.page = page;
    const UiNode* window = w.windows[page];
    w.window_x = window != nullptr ? window->x : 0;
    w.window_y = window != nullptr ? window->y : 0;
    w.row = int16_t(w.page_row[page]);
    if (page == kMachinePage) {
        w.column = 0;
    }
}

// Draws one page's list, clipped to its window. Entries fill the columns from left to right: with
// two columns, entry 5 is row 2, column 1, at 127 across and 42 down from the window before
// scrolling.
void DrawList(const Work& w, const MoveRow* list, int32_t rows, const UiNode* window, const AcademyScroll& s,
              int32_t columns, int32_t alpha) {
    if (window == nullptr) {
        return;
    }
    AcademyLib_DrawFrameInLineColor(window->x - 3, window->y, window->x + window->width, window->y + window->height);
    AcademyLib_SetScissorCorners(window->x - 3, window->y, window->x + window->width, window->y + window->height);
    AcademyLib_ApplyScissor();
    Text_Begin();
    Text_SetFont(4, 0);
    for (int32_t i = 0; i < rows && list[i].move != 0; i++) {
        const int32_t r = i / columns, c = i % columns;
        const int32_t y = window->y + 2 + 20 * r - s.offset;
        // Leaves out rows a full row height or more outside the window. Rows partly inside are
        // still drawn, and the scissor cuts them.
        if (y <= window->y - 20 || y >= window->y + window->height + 20) {
            continue;
        }
        uint8_t rgb[3];
        Library_TypeColour(list[i].type_index, rgb);
        // Bonus moves take the blinking alpha from the caller; other moves stay fully opaque.
        Text_SetColor(rgb[0], rgb[1], rgb[2], list[i].bonus == 1 ? alpha : 255);
        Text_DrawFormat(window->x + 7 + 120 * c, y, "%s", list[i].name != nullptr ? list[i].name : "");
    }
    Text_End();
    // The scissor has to be reset and applied again, or whatever is drawn next would be clipped to
    // this window.
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
    (void)w;
}

}  // namespace

// Fills cells 0 to 3 with the levels and 4 to 7 with the machines of the four groups. Level 0
// takes text 70, level 1 has its own text 61, and higher levels are formatted as numbers.
void Library_FormatLearnCells(const MoveRow* row) {
    Work& w = W();
    for (int32_t g = 0; g < 4; g++) {
        const uint8_t level = row->level[g];
        if (level == 0) {
            std::snprintf(w.cells[g], kLibraryCellBytes, "%s", Msg_Get(59, 70));
        } else if (level == 1) {
            std::snprintf(w.cells[g], kLibraryCellBytes, "%s", Msg_Get(59, 61));
        } else {
            Library_FormatLevel(w.cells[g], kLibraryCellBytes, g, level);
        }
    }
    // Must run before the cells are formatted, as they read variable 2. The first group with a
    // machine supplies the number, and values above 50 count from 1 again: 53 is shown as 3.
    for (const uint8_t machine : row->machine) {
        if (machine != 0) {
            Msg_SetNumberVar(2, machine > 50 ? machine - 50 : machine);
            break;
        }
    }
    for (int32_t g = 0; g < 4; g++) {
        const uint8_t machine = row->machine[g];
        // The choice of text is still made per group, so cells can differ in wording while sharing
        // the number: 53 takes entry 58, 12 takes entry 57, and 0 takes entry 70.
        const int32_t entry = machine == 0 ? 70 : machine > 50 ? 58 : 57;
        Msg_Format(w.cells[4 + g], kLibraryCellBytes, 59, entry);
    }
}

// Uses the same eight cells as Library_FormatLearnCells, so the info box needs no second layout.
// Only cells 2 and 3 (egg moves) and 7 (tutor) can differ from text 70.
void Library_FormatEggCells(const MoveRow* row) {
    Work& w = W();
    const int32_t entries[8] = {70, 70, row->egg3 != 0 ? 269 : 70, row->egg4 != 0 ? 269 : 70,
                                70, 70, 70, row->tutor != 0 ? 270 : 70};
    for (int32_t i = 0; i < 8; i++) {
        std::snprintf(w.cells[i], kLibraryCellBytes, "%s", Msg_Get(59, entries[i]));
    }
}

void Library_SetMoveColumnHeads() {
    Work& w = W();
    if (W().page == kEggPage) {
        Academy_SetTextEntry(w.level_head, 59, 269, kWhere);
        Academy_SetTextEntry(w.machine_head, 59, 270, kWhere);
        Academy_SetNodeBits(w.machine_head, kUiVisible, Library_ShowsQuessel() != 0);
    } else {
        Academy_SetTextEntry(w.level_head, 59, 48, kWhere);
        Academy_SetTextEntry(w.machine_head, 59, 49, kWhere);
        // Turned on explicitly because the egg page may have hidden this heading, and it would
        // stay hidden after a page change.
        Academy_SetNodeBits(w.machine_head, kUiVisible, true);
    }
}

// Fills the whole info box from one row. The page decides how the cells are read, so w.page must
// be set before the call. A row with move 0 is allowed: the lookups are skipped and name,
// description and type are blanked.
void Library_ShowMoveRow(const MoveRow* row) {
    Work& w = W();
    const int32_t m = row->move;
    // Moves count from 1 but the text entries from 0, so move 1 uses entry 0.
    Academy_SetTextEntry(w.name, 6, m - 1, kWhere);
    Academy_SetTextEntry(w.description, 7, m - 1, kWhere);
    // An empty row (the machine page's right entry of a last row) has no name or type.
    Academy_SetNodeBits(w.name, kUiDraws, m != 0);
    Academy_SetNodeBits(w.description, kUiDraws, m != 0);
    const int32_t power = m != 0 ? Move_GetPower(m) : 0;
    Library_FormatPp(w.pp, int32_t(sizeof w.pp), m != 0 ? Move_GetBasePp(m) : 0);
    Library_FormatAccuracy(w.accuracy, int32_t(sizeof w.accuracy),
                           Library_AccuracyPercent(m != 0 ? Move_GetAccuracy(m) : 0));
    Msg_SetStringVar(49, w.pp);
    Msg_SetStringVar(50, w.accuracy);
    Msg_SetStringVar(47, m != 0 ? Library_TypeName(row->type_index) : "");
    if (w.page == kEggPage) {
        Library_FormatEggCells(row);
    } else {
        Library_FormatLearnCells(row);
    }
    const bool second = Library_SecondGenOpen() != 0;
    // Cells 0 to 3 go to variables 51 to 54 and cells 4 to 7 to 55 to 58. Groups 0 and 1 are shown
    // in any case; the loop below replaces groups 2 and 3 with text 268 while they are closed.
    for (const int32_t i : {0, 1}) {
        Msg_SetStringVar(51 + i, w.cells[i]);
        Msg_SetStringVar(55 + i, w.cells[4 + i]);
    }
    for (const int32_t i : {2, 3}) {
        Msg_SetStringVar(51 + i, second ? w.cells[i] : Msg_Get(59, 268));
        Msg_SetStringVar(55 + i, second ? w.cells[4 + i] : Msg_Get(59, 268));
    }
    // Comes after the loops on purpose, since it overwrites variables they have just set. The last
    // group is hidden in both halves, and on the egg page the rest of the lower half as well.
    if (Library_ShowsQuessel() == 0) {
        Msg_SetStringVar(54, Library_HiddenText(0));
        Msg_SetStringVar(58, Library_HiddenText(1));
        if (w.page == kEggPage) {
            Msg_SetStringVar(55, Library_HiddenText(2));
            Msg_SetStringVar(56, Library_HiddenText(3));
            Msg_SetStringVar(57, Library_HiddenText(4));
        }
    }
    Msg_SetNumberVar(3, MovesDistinct);
    Academy_SetTextEntry(w.status, 59, row->bonus == 1 ? 60 : 59, kWhere);
    // Powers 0 and 1 are not shown as numbers but get the same text 70 as an empty cell.
    if (power == 0 || power == 1) {
        std::snprintf(w.power, sizeof w.power, "%s", Msg_Get(59, 70));
    } else {
        Library_FormatPower(w.power, int32_t(sizeof w.power), power);
    }
    Msg_SetStringVar(48, w.power);
}

void Library_SelectLevelPage() {
    Select(W(), kLevelPage);
}
void Library_SelectEggPage() {
    Select(W(), kEggPage);
}
void Library_SelectMachinePage() {
    Select(W(), kMachinePage);
}

void Library_InitSpeciesMoves() {
    Work& w = W();
    // Clearing the record also sets the starting point: level page, row 0 on all pages and the
    // opening frame count at 0.
    w = {};
    for (const int32_t file : {6, 7, 59}) {
        Msg_LoadFile(file);
    }
    for (const int32_t file : {190, 157}) {
        Sprite_LoadFile(uint16_t(file));
    }
    Academy_LoadTree(69);
    UiNode* tree = Academy_GetTree(69);
    AcademyLib_WalkTree(tree);
    static const char* const kRules[] = {"ers1", "ers2", "ers3", "ers4", "ers5", "ers6",
                                         "ers7", "ers8", "ers9", "er10", "er11"};
    for (const char* tag : kRules) {
        Ui_SetNodeCallback(AcademyLib_FindNode(tree, AcademyLib_Tag(tag)),
                           Academy_Callback(AcademyLib_FillNodeCallback), 0xFFF1);
    }
    const bool second = Library_SecondGenOpen() != 0, quessel = Library_ShowsQuessel() != 0;
    for (const char* tag : {"heml", "dovr", "ques"}) {
        UiNode* logo = AcademyLib_FindNode(tree, AcademyLib_Tag(tag));
        // While the second group is closed, all three logos show picture 0 of file 190 instead.
        // The node kind is checked before the cast, because the file and number fields exist only
        // on image nodes.
        if (logo != nullptr && !second) {
            if (logo->kind != kUiImage) {
                ui_report_node_type(logo, kUiImage, kWhere, __LINE__);
            }
            auto* image = reinterpret_cast<UiImageNode*>(logo);
            image->file = 190;
            image->number = 0;
        }
    }
    if (!quessel) {
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("ques")), kUiVisible, false);
    }
    const int32_t species = gAcademySpeciesPageInput.species;
    Picture_LoadForCreature(g_picture, species, nullptr);
    // Species 1 to 251 have a name, stored one entry lower: species 25 uses entry 24. Other values
    // give an empty name.
    Msg_SetStringVar(25, species >= 1 && species <= 251 ? Msg_Get(0, species - 1) : "");
    Library_BuildSpeciesMoveLists(species);
    const LibraryMoveLists& l = gLibraryMoveLists;
    // These counts need the lists built just above. They size the scrolls, while LastRow uses the
    // counts stored with the lists, so the two must agree or the cursor and scroll would stop at
    // different rows.
    const int32_t last_level = RowsOf(l.level, kLevelRows) - 1, last_egg = RowsOf(l.egg, kEggRows) - 1;
    const int32_t machine_entries = RowsOf(l.machine, kMachineRows);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    w.name = AcademyLib_FindNode(tree, HeapTag("name"));
    w.description = AcademyLib_FindNode(tree, HeapTag("bun_"));
    w.windows[kLevelPage] = AcademyLib_FindNode(tree, HeapTag("lv_w"));
    w.windows[kEggPage] = AcademyLib_FindNode(tree, HeapTag("ko_w"));
    w.windows[kMachinePage] = AcademyLib_FindNode(tree, HeapTag("ma_w"));
    // The first page isn't entered through Select, so its window position is copied here for the
    // cursor.
    if (w.windows[kLevelPage] != nullptr) {
        w.window_x = w.windows[kLevelPage]->x;
        w.window_y = w.windows[kLevelPage]->y;
    }
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("OYAG")), 59, quessel ? 55 : 269, kWhere);
    // In page order (level, egg, machine), so the tags run 1, 3, 2.
    static const char* const kArrows[3][2] = {{"ya1u", "ya1s"}, {"ya3u", "ya3s"}, {"ya2u", "ya2s"}};
    for (int32_t p = 0; p < 3; p++) {
        for (int32_t k = 0; k < 2; k++) {
            AcademyLib_AttachScaledSpriteList(tree, AcademyLib_Tag(kArrows[p][k]), &w.arrows[p][k]);
        }
    }
    w.level_head = AcademyLib_FindNode(tree, HeapTag("LEVL"));
    w.machine_head = AcademyLib_FindNode(tree, HeapTag("WAZA"));
    Library_SetMoveColumnHeads();
    w.info_frame = AcademyLib_FindNode(tree, HeapTag("wak1"));
    w.status = AcademyLib_FindNode(tree, HeapTag("slif"));
    w.picture_place = AcademyLib_FindNode(tree, HeapTag("vint"));
    w.book = AcademyLib_FindNode(tree, HeapTag("book"));
    // Needs the page, name, description and status nodes set above. With an empty level list the
    // first row has move 0 and the box starts blank.
    Library_ShowMoveRow(&l.level[0]);
    AcademyLib_InitScroll(&w.scroll[kLevelPage], last_level, 20, 6, 4);
    AcademyLib_InitScroll(&w.scroll[kEggPage], last_egg, 20, 6, 4);
    AcademyLib_InitScroll(&w.scroll[kMachinePage], (machine_entries - 1) / 2, 20, 6, 4);
}

// Returns 11 to stay or 10 after B. The values at the start are kept to tell at the end whether
// the info box needs new text.
int32_t Library_UpdateSpeciesMoves() {
    Work& w = W();
    const LibraryMoveLists& l = gLibraryMoveLists;
    const uint16_t page = w.page;
    const int16_t row = w.row, column = w.column;
    AcademyLib_MarkScreenStill();
    Academy_SetNodeBits(w.book, kUiDraws, w.open_frames < 4);
    const uint16_t pressed = Academy_Pressed();
    if (w.page == kLevelPage) {
        // Saved before any page change, so that coming back to this page finds its row again. The
        // other two branches do the same.
        w.page_row[0] = uint16_t(w.row);
        if ((pressed & kRight) != 0) {
            if (l.egg[0].move != 0) {
                Library_SelectEggPage();
            } else if (l.machine[0].move != 0) {
                Library_SelectMachinePage();
            }
        }
    } else if (w.page == kEggPage) {
        w.page_row[1] = uint16_t(w.row);
        if ((pressed & kLeft) != 0 && l.level[0].move != 0) {
            Library_SelectLevelPage();
        }
        if ((pressed & kRight) != 0 && l.machine[0].move != 0) {
            Library_SelectMachinePage();
        }
    } else {
        w.page_row[2] = uint16_t(w.row);
        // Left and right first move between the two columns; only Left in column 0 leaves the
        // page, to the egg page or, if that is empty, the level page.
        if ((pressed & kRight) != 0 && w.column == 0) {
            Academy_PlaySound(kSoundEventCursor);
            w.column = 1;
        } else if ((pressed & kLeft) != 0 && w.column == 1) {
            Academy_PlaySound(kSoundEventCursor);
            w.column = 0;
        } else if ((pressed & kLeft) != 0) {
            if (l.egg[0].move != 0) {
                Library_SelectEggPage();
            } else if (l.level[0].move != 0) {
                Library_SelectLevelPage();
            }
        }
    }
    // Taken after the page handling, so that the scroll and the last row belong to the page just
    // chosen.
    AcademyScroll& s = w.scroll[w.page];
    const int32_t last = LastRow(w.page);
    const bool was_moving = s.direction != 0;
    AcademyLib_StepScroll(&s, w.row);
    // was_moving is read before the scroll steps. If a scroll ends in this frame, a direction
    // still held counts at once, without waiting for the key repeat.
    const uint16_t keys = was_moving ? Input_Held(0) : Academy_Repeated();
    int32_t result = 11;
    // Rows and B are handled only while the list stands still, so a B press during a scroll has no
    // effect.
    if (s.direction == 0) {
        if ((pressed & kB) != 0) {
            Academy_PlaySound(kSoundEventBack);
            result = 10;
        } else if ((keys & kUp) != 0 && w.row > 0) {
            Academy_PlaySound(kSoundEventCursor);
            w.row--;
            // Stepping again with the new row lets a scroll that it needs begin in the same frame.
            AcademyLib_StepScroll(&s, w.row);
        } else if ((keys & kDown) != 0 && w.row < last) {
            Academy_PlaySound(kSoundEventCursor);
            w.row++;
            AcademyLib_StepScroll(&s, w.row);
        }
    }
    // The order matters for an empty list: last is -1, so the row first drops to -1 and is then
    // raised to 0.
    if (w.row > last) {
        w.row = int16_t(last);
    }
    if (w.row < 0) {
        w.row = 0;
    }
    if (w.page != page || w.row != row || w.column != column) {
        Library_ShowMoveRow(ChosenRow(w));
        Library_SetMoveColumnHeads();
    }
    for (int32_t p = 0; p < 3; p++) {
        const int32_t active = p == w.page ? 1 : 0;
        AcademyLib_PulseArrowUpOrSettle(&w.arrows[p][0], gAcademyFrameCounter, active);
        AcademyLib_PulseArrowDownOrSettle(&w.arrows[p][1], gAcademyFrameCounter, active);
    }
    return result;
}

void Library_DrawSpeciesMoves() {
    Work& w = W();
    const LibraryMoveLists& l = gLibraryMoveLists;
    // Counts up to 10 and stops, so it can't overflow on a long visit. The update shows the book
    // node while the count is below 4.
    if (w.open_frames <= 9) {
        w.open_frames++;
    }
    // Bonus rows change every 16 frames, as bit 4 of the frame counter flips, between full and
    // half alpha.
    const int32_t alpha = (gAcademyFrameCounter & 0x10) != 0 ? 255 : 128;
    DrawList(w, l.level, kLevelRows, w.windows[kLevelPage], w.scroll[kLevelPage], 1, alpha);
    DrawList(w, l.egg, kEggRows, w.windows[kEggPage], w.scroll[kEggPage], 1, alpha);
    DrawList(w, l.machine, kMachineRows, w.windows[kMachinePage], w.scroll[kMachinePage], 2, alpha);
    if (const UiNode* f = w.info_frame) {
        AcademyLib_DrawFrameInLineColor(f->x, f->y, f->x + f->width, f->y + f->height);
    }
    if (const UiNode* v = w.picture_place) {
        Window_DrawGradientRect(v->x, v->y, 40, 40, &gLibraryPictureBackdrop[0], &gLibraryPictureBackdrop[4]);
        AcademyLib_ResetRenderMode();
        Picture_Draw(v->x, v->y, g_picture, 0, 0);
    }
    for (int32_t p = 0; p < 3; p++) {
        // w.row belongs to the current page only; the other pages' arrows need the row saved when
        // they were left.
        const int32_t row = p == w.page ? w.row : w.page_row[p];
        if (AcademyLib_CanScrollUp(&w.scroll[p], row) != 0) {
            AcademyLib_DrawScaledSpriteList(&w.arrows[p][0]);
        }
        if (AcademyLib_CanScrollDown(&w.scroll[p], row) != 0) {
            AcademyLib_DrawScaledSpriteList(&w.arrows[p][1]);
        }
    }
    const AcademyScroll& s = w.scroll[w.page];
    // During a scroll the cursor keeps its last place while the list moves beneath it. At rest,
    // row 5 with an offset of 60 puts it at 100 - 60 - 5 = 35 below the window's top.
    if (s.direction == 0) {
        w.cursor_x = int16_t(w.window_x + 120 * w.column);
        w.cursor_y = int16_t(20 * w.row + w.window_y - s.offset - 5);
    }
    Window_DrawCursorCorners(w.cursor_x, w.cursor_y, 110, 30);
}
