// Screen 15 (the console's fragment44_201DA0): the creatures that learn the chosen move, as a grid
// of icons, with how the one under the cursor learns it in each edition column (level, machine,
// egg and tutor marks).
//
// Screen 15, the creatures that learn `LibraryMove` as an icon grid with the learn columns of the
// one under the cursor (an empty cell reads the dash text).
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/model_table.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// Lists the learners of LibraryMove once in Init, then keeps the detail texts in step with the
// grid cursor. LearnerList and gLearnRecords run in parallel, so one index, taken from the
// cursor's column and row, picks both the creature and its record. Update passes that record to
// Library_SetLearnerInfo, which turns it into message variables and shown or hidden marks, and
// returns 15 to stay or 14 to go back. LibraryMove has to be chosen before Init runs.
uint8_t SelectedLearner;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_201DA0";
constexpr uint16_t kB = 0x4000;
constexpr int32_t kGridWidth = 550, kGridHeight = 240;

using Work = LibraryMoveLearnersWork;

Work& W() {
    return *Academy_Work<Work>();
}

// Kept at file level, so the table handed to the text code in Init still exists after Init
// returns.
TextInlineImage g_images[3];

// Points an image node at image 0 of sprite file 190. A node that was not found is passed over.
void SetFrame(UiNode* node) {
    if (node == nullptr) {
        return;
    }
    if (node->kind != kUiImage) {
        ui_report_node_type(node, kUiImage, kWhere, __LINE__);
    }
    auto* image = reinterpret_cast<UiImageNode*>(node);
    image->file = 190;
    image->number = 0;
}

}  // namespace

// Reads SelectedLearner, LearnerCount and LibraryMove besides the record, so these have to be
// current before the call.
void Library_SetLearnerInfo(const LearnRecord* r) {
    Work& w = W();
    const bool quessel = Library_ShowsQuessel() != 0, second = Library_SecondGenOpen() != 0;
    for (int32_t g = 0; g < 4; g++) {
        const uint8_t level = r->level[g];
        // Level 1 has a fixed text and level 0 means the move is not learned by level, shown by
        // entry 70. Other levels are formatted for their column.
        if (level == 1) {
            std::snprintf(w.levels[g], kLibraryLearnerTextBytes, "%s", Msg_Get(59, 61));
        } else if (level == 0) {
            std::snprintf(w.levels[g], kLibraryLearnerTextBytes, "%s", Msg_Get(59, 70));
        } else {
            Library_FormatLevel(w.levels[g], kLibraryLearnerTextBytes, g, level);
        }
    }
    for (const uint8_t machine : r->machine) {
        if (machine != 0) {
            // Machines above 50 start again from 1: 53 shows as 3 with entry 58 below, and 12
            // stays 12 with entry 57. The number is set before the texts are formatted and comes
            // from the first column that has a machine.
            Msg_SetNumberVar(2, machine > 50 ? machine - 50 : machine);
            break;
        }
    }
    for (int32_t g = 0; g < 4; g++) {
        const uint8_t machine = r->machine[g];
        Msg_Format(w.machines[g], kLibraryLearnerTextBytes, 59, machine == 0 ? 70 : machine > 50 ? 58 : 57);
    }
    if (r->egg3 > 0 || r->egg4 > 0) {
        Academy_SetNodeBits(w.egg_mark, kUiDraws, true);
        // egg3 takes precedence over egg4. A record with egg4 alone shows its mark only if Quessel
        // may be shown, otherwise the mark turned on above goes off again.
        if (r->egg3 > 0) {
            Academy_SetTextEntry(w.egg_mark, 59, 167, kWhere);
        } else if (quessel) {
            Academy_SetTextEntry(w.egg_mark, 59, 271, kWhere);
        } else {
            Academy_SetNodeBits(w.egg_mark, kUiDraws, false);
        }
    } else {
        Academy_SetNodeBits(w.egg_mark, kUiDraws, false);
    }
    Academy_SetNodeBits(w.tutor_mark, kUiDraws, r->tutor > 0 && quessel);
    // Variables 51 to 54 are the level texts of the four columns and 55 to 58 their machine texts.
    Msg_SetStringVar(51, w.levels[0]);
    Msg_SetStringVar(52, w.levels[1]);
    Msg_SetStringVar(55, w.machines[0]);
    Msg_SetStringVar(56, w.machines[1]);
    if (second) {
        Msg_SetStringVar(53, w.levels[2]);
        Msg_SetStringVar(54, w.levels[3]);
        Msg_SetStringVar(57, w.machines[2]);
        Msg_SetStringVar(58, w.machines[3]);
    } else {
        // While the second generation is closed, columns 2 and 3 read entry 268 in place of the
        // record, and the egg mark goes off whatever was decided above.
        for (const int32_t n : {53, 54, 57, 58}) {
            Msg_SetStringVar(n, Msg_Get(59, 268));
        }
        Academy_SetNodeBits(w.egg_mark, kUiDraws, false);
    }
    // Comes after both branches because it replaces the last column's texts in either case.
    if (!quessel) {
        Msg_SetStringVar(54, Library_HiddenText(0));
        Msg_SetStringVar(58, Library_HiddenText(1));
    }
    Msg_SetNumberVar(3, LearnerCount);
    // Moves count from 1 and the name entries from 0, so move 1 reads entry 0. No chosen move
    // gives an empty name.
    Msg_SetStringVar(29, LibraryMove >= 1 ? Msg_Get(6, LibraryMove - 1) : "");
    // Species 0 stands for an empty cell and reads the same text as an empty column.
    Msg_SetStringVar(25, SelectedLearner != 0 ? Text_GetSpeciesName(SelectedLearner) : Msg_Get(59, 70));
}

void Library_InitMoveLearners() {
    Work& w = W();
    w = {};
    Msg_LoadFile(6);
    Msg_LoadFile(59);
    for (const int32_t file : {190, 55, 56, 323}) {
        Sprite_LoadFile(uint16_t(file));
    }
    const bool quessel = Library_ShowsQuessel() != 0;
    Text_ClearInlineImages(g_images, 3);
    Text_SetInlineImageTable(g_images, 3);
    Text_SetInlineImage(0, Sprite_Get(55, 0), nullptr, 0);
    // Inline image 1 comes from another sprite file while Quessel is not shown.
    Text_SetInlineImage(1, quessel ? Sprite_Get(55, 1) : Sprite_Get(323, 0), nullptr, 0);
    Text_SetInlineImage(2, Sprite_Get(56, 2), nullptr, 0);
    Academy_LoadTree(98);
    UiNode* tree = Academy_GetTree(98);
    AcademyLib_WalkTree(tree);
    w.place = AcademyLib_FindNode(tree, HeapTag("po_w"));
    Academy_SetTextEntry(AcademyLib_FindNode(tree, HeapTag("slif")), 59, 166, kWhere);
    w.egg_mark = AcademyLib_FindNode(tree, HeapTag("kids"));
    Academy_SetTextEntry(w.egg_mark, 59, 167, kWhere);
    w.tutor_mark = AcademyLib_FindNode(tree, HeapTag("oyag"));
    Academy_SetTextEntry(w.tutor_mark, 59, 272, kWhere);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_u"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_s"), &w.arrows[1]);
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    if (Library_SecondGenOpen() == 0) {
        for (const char* tag : {"heml", "dovr", "ques"}) {
            SetFrame(AcademyLib_FindNode(tree, AcademyLib_Tag(tag)));
        }
    }
    if (!quessel) {
        Academy_SetNodeBits(AcademyLib_FindNode(tree, HeapTag("ques")), kUiVisible, false);
    }
    // Has to run before the grid, the scroll and the first texts, which use its list, count and
    // records.
    Library_ListMoveLearners();
    AcademyGrid& g = w.grid;
    // The grid's fields are set by hand here. The column width 85, the row height 65 and the 6
    // columns appear again as plain numbers in Update and Draw, so change them together.
    g.state = 4;
    g.base_x = w.place != nullptr ? w.place->x : 0;
    g.base_y = w.place != nullptr ? w.place->y : 0;
    g.column_width = 85;
    g.row_height = 65;
    g.columns = 6;
    g.visible_rows = 2;
    g.extra_rows = 1;
    g.speed = 13;
    g.top_margin = 65;
    Academy_GridSetSpeciesList(&g, LearnerList);
    // 14 learners give (14 - 1) / 6 = 2, so the last row is row 2.
    AcademyLib_InitScroll(&w.scroll, (LearnerCount - 1) / 6, 60, 2, 10);
    SelectedLearner = LearnerCount > 0 ? uint8_t(LearnerList[0]) : 0;
    gAcademy.frames_on_screen = 1;
    Library_SetLearnerInfo(&gLearnRecords[0]);
    // The cursor starts on cell 0, whose texts were just set, so the first update does not build
    // them again unless the cursor moves.
    w.last_column = w.last_row = 0;
    Academy_SetNodeBits(w.tutor_mark, kUiVisible, true);
}

int32_t Library_UpdateMoveLearners() {
    Work& w = W();
    AcademyGrid& g = w.grid;
    if (Academy_GridUpdate(&g) == 0 && (Academy_Pressed() & kB) != 0) {
        Academy_PlaySound(kSoundEventBack);
        return 14;
    }
    // Six cells to a row: column 2 of row 3 is learner 20. The cursor can stand on a blank cell
    // past the last learner, so the index is checked before use.
    const int32_t index = g.cursor_column + 6 * g.cursor_row;
    SelectedLearner = index >= 0 && index < LearnerCount ? uint8_t(LearnerList[index]) : 0;
    // The texts are rebuilt only when the cursor has moved. SelectedLearner is set before this
    // because the rebuild reads it.
    if (g.cursor_column != w.last_column || g.cursor_row != w.last_row) {
        // An all-zero record for blank cells: its level and machine texts read as not learned, and
        // both marks go off.
        static const LearnRecord kNone{};
        Library_SetLearnerInfo(index >= 0 && index < LearnerCount ? &gLearnRecords[index] : &kNone);
    }
    AcademyLib_StepScroll(&w.scroll, g.cursor_row);
    AcademyLib_PulseArrowUp(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowDown(&w.arrows[1], gAcademyFrameCounter);
    w.last_column = g.cursor_column;
    w.last_row = g.cursor_row;
    return 15;
}

void Library_DrawMoveLearners() {
    Work& w = W();
    const AcademyGrid& g = w.grid;
    // Clips the icons to 550 by 190, starting 5 below the grid's origin, so rows in mid-scroll do
    // not spill out.
    AcademyLib_SetScissorSize(g.base_x, g.base_y + 5, kGridWidth, kGridHeight - 50);
    AcademyLib_ApplyScissor();
    Academy_GridDraw(&w.grid);
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
    // Drawn after the scissor is reset, so the corners are not cut at the grid's edge. They start
    // 4 left of and 2 above the cell and measure 88 by 68 against its 85 by 65. The row is the one
    // within the view, not the one in the list.
    Window_DrawCursorCorners(g.cursor_column * 85 + g.x_offset + g.base_x - 4,
                             g.base_y + g.y_offset + g.cursor_view_row * 65 - 2, 88, 68);
    Library_DrawScrollArrows(&w.scroll, g.cursor_row, w.arrows);
}
