// Screens 15 and 16: the creatures that learn the chosen move, as a grid of icons, with how the one
// under the cursor learns it in each edition column (level, machine, egg and tutor marks); and the
// type matchup chart, 17 attacking types by 17 defending ones, with the table of the type
// combinations creatures have for one defending type. C-up or C-right opens the creatures of the
// type (or combination), C-down or C-left the moves of the cursor row's type.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/model_table.h"
#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/species/academy_species.h"
#include "fragments/murns_vintari_academy/moves/library_moves.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// Zero means no learner is under the cursor. Library_SetLearnerInfo reads this for the name text,
// so callers set it before they call that function.
uint8_t SelectedLearner;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_201DA0";
constexpr uint16_t kB = 0x4000;
// The grid's clipping box. Library_DrawMoveLearners takes 50 off the height, which leaves 190
// pixels for two rows of 65 and the edges of rows scrolling through.
constexpr int32_t kGridWidth = 550, kGridHeight = 240;

using Work = LibraryMoveLearnersWork;

Work& W() {
    return *Academy_Work<Work>();
}

// Text_SetInlineImage takes a slot number and no table, so this table has to be registered with
// Text_SetInlineImageTable before its slots are filled.
TextInlineImage g_images[3];

// Points an image node at image 0 of sprite file 190, which Library_InitMoveLearners loads before
// it calls this. A tag that found no node arrives as null and is ignored.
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

// Turns one learn record into the panel's text variables and marks. Variables 51 to 54 carry the
// four columns' levels and 55 to 58 their machines; the later blocks overwrite the columns that
// are not open. A zeroed record is valid input and gives the "nothing" text 70 in the open
// columns.
void Library_SetLearnerInfo(const LearnRecord* r) {
    Work& w = W();
    const bool quessel = Library_ShowsQuessel() != 0, second = Library_SecondGenOpen() != 0;
    for (int32_t g = 0; g < 4; g++) {
        const uint8_t level = r->level[g];
        // Level 1 and level 0 are special: 1 takes text 61, 0 takes text 70 for a move not learned
        // by level, and from 2 up the number itself is formatted for column g.
        if (level == 1) {
            std::snprintf(w.levels[g], kLibraryLearnerTextBytes, "%s", Msg_Get(59, 61));
        } else if (level == 0) {
            std::snprintf(w.levels[g], kLibraryLearnerTextBytes, "%s", Msg_Get(59, 70));
        } else {
            Library_FormatLevel(w.levels[g], kLibraryLearnerTextBytes, g, level);
        }
    }
    // One number variable serves all four columns, so the first machine that is not zero supplies
    // it and the loop stops. Numbers above 50 belong to a second series that counts from 1 again:
    // 12 gives 12 with text 57, 53 gives 3 with text 58. This runs before the Msg_Format calls
    // below so that they see the new number.
    for (const uint8_t machine : r->machine) {
        if (machine != 0) {
            Msg_SetNumberVar(2, machine > 50 ? machine - 50 : machine);
            break;
        }
    }
    for (int32_t g = 0; g < 4; g++) {
        const uint8_t machine = r->machine[g];
        Msg_Format(w.machines[g], kLibraryLearnerTextBytes, 59, machine == 0 ? 70 : machine > 50 ? 58 : 57);
    }
    // Text 167 covers egg3 and wins when both are set. A record with egg4 alone gets text 271 if
    // quessel is shown, and otherwise the mark is hidden, so the panel does not give away a column
    // the player cannot see.
    if (r->egg3 > 0 || r->egg4 > 0) {
        Academy_SetNodeBits(w.egg_mark, kUiDraws, true);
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
        // With the second generation closed, the level and machine texts of columns 2 and 3 are
        // replaced by text 268, whatever the record holds, and the egg mark goes too.
        for (const int32_t n : {53, 54, 57, 58}) {
            Msg_SetStringVar(n, Msg_Get(59, 268));
        }
        Academy_SetNodeBits(w.egg_mark, kUiDraws, false);
    }
    // This comes after the block above on purpose: column 3 gets its hidden text even where that
    // block has just written text 268 into variables 54 and 58.
    if (!quessel) {
        Msg_SetStringVar(54, Library_HiddenText(0));
        Msg_SetStringVar(58, Library_HiddenText(1));
    }
    Msg_SetNumberVar(3, LearnerCount);
    // LibraryMove counts from 1 while the entries of message file 6 count from 0, so move 45 reads
    // entry 44. Zero means no move and must not reach the subtraction.
    Msg_SetStringVar(29, LibraryMove >= 1 ? Msg_Get(6, LibraryMove - 1) : "");
    Msg_SetStringVar(25, SelectedLearner != 0 ? Text_GetSpeciesName(SelectedLearner) : Msg_Get(59, 70));
}

// Builds the learners screen. The work block is cleared first, so nothing stored in it earlier
// survives, and the files are loaded before the sprites, texts and nodes that refer to them.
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
    // Slot 1 shows a different picture, from file 323, while quessel is hidden; the texts that use
    // the slot need no change.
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
    // Fills LearnerList, LearnerCount and gLearnRecords, so it has to run before the grid, the
    // scroll bar and the first panel are set up from them below.
    Library_ListMoveLearners();
    AcademyGrid& g = w.grid;
    g.state = 4;
    // Without the place node the grid falls back to the screen's corner.
    g.base_x = w.place != nullptr ? w.place->x : 0;
    g.base_y = w.place != nullptr ? w.place->y : 0;
    // The 85 by 65 cell and the 6 columns are written out again in the scroll set-up, in the index
    // sum of Library_UpdateMoveLearners and in the cursor position of Library_DrawMoveLearners.
    // Change them together.
    g.column_width = 85;
    g.row_height = 65;
    g.columns = 6;
    g.visible_rows = 2;
    g.extra_rows = 1;
    g.speed = 13;
    g.top_margin = 65;
    Academy_GridSetSpeciesList(&g, LearnerList);
    // The second argument is the last row's index: 13 learners give (13 - 1) / 6 = 2, so rows 0 to
    // 2. An empty list gives -1 / 6, which C++ rounds to 0.
    AcademyLib_InitScroll(&w.scroll, (LearnerCount - 1) / 6, 60, 2, 10);
    SelectedLearner = LearnerCount > 0 ? uint8_t(LearnerList[0]) : 0;
    gAcademy.frames_on_screen = 1;
    Library_SetLearnerInfo(&gLearnRecords[0]);
    w.last_column = w.last_row = 0;
    Academy_SetNodeBits(w.tutor_mark, kUiVisible, true);
}

// Runs one frame and returns the screen to show next: 15 stays here, 14 goes back. B counts when
// Academy_GridUpdate returned 0 for the frame; otherwise the press is ignored.
int32_t Library_UpdateMoveLearners() {
    Work& w = W();
    AcademyGrid& g = w.grid;
    if (Academy_GridUpdate(&g) == 0 && (Academy_Pressed() & kB) != 0) {
        Academy_PlaySound(3);
        return 14;
    }
    // The cursor can stand on a cell past the end of the last row, so the index is checked before
    // use. With 8 learners, column 3 of row 1 gives 3 + 6 = 9, which has no learner and sets
    // SelectedLearner to 0.
    const int32_t index = g.cursor_column + 6 * g.cursor_row;
    SelectedLearner = index >= 0 && index < LearnerCount ? uint8_t(LearnerList[index]) : 0;
    // The texts are formatted again just when the cursor has changed cell. LearnerList and
    // gLearnRecords share one index, and a cell without a learner uses the zeroed record.
    if (g.cursor_column != w.last_column || g.cursor_row != w.last_row) {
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
    AcademyLib_SetScissorSize(g.base_x, g.base_y + 5, kGridWidth, kGridHeight - 50);
    AcademyLib_ApplyScissor();
    Academy_GridDraw(&w.grid);
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
    // Drawn after the scissor is reset, because the frame starts 4 pixels left of and 2 above its
    // cell and would be cut at the grid's edge. The row is cursor_view_row, the row on screen, not
    // cursor_row, the row in the list. With no offsets, column 2 starts at base_x + 166.
    Window_DrawCursorCorners(g.cursor_column * 85 + g.x_offset + g.base_x - 4,
                             g.base_y + g.y_offset + g.cursor_view_row * 65 - 2, 88, 68);
    Library_DrawScrollArrows(&w.scroll, g.cursor_row, w.arrows);
}

// ---- Screen 16: the type matchup chart ----

uint8_t ChartEffect[kChartTypes][kChartTypes];
// Indexed by display order and kept symmetric. The code here tests whether a count is above zero,
// not how large it is.
int16_t ChartPairCount[kChartTypes][kChartTypes];
// ChartColumn has two meanings: the defending type in the grid, and the position on screen in the
// combination table, where the list index is ChartListOffset + ChartColumn. ChartTableType holds
// the grid column while the table is open.
int16_t ChartColumn, ChartRow, ChartState, ChartTableType, ChartListOffset, ChartScrollX, ChartHeadWidth;
// One slot per type is enough: a list holds the type alone plus at most one entry for each other
// type.
ChartCombo ComboList[kChartTypes];
int16_t ComboCount;
uint8_t LibraryChartTypes[2];
int16_t LibraryMoveType;

namespace {

constexpr uint16_t kA = 0x8000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
constexpr int32_t kSpeciesCount = 251;
// A mark is 4 pixels larger than its cell, so it spills into the cells to the right and below.
constexpr int32_t kCell = 20, kMarkSize = 24;

// The marks by cell value, drawn in this order: texture (0-2: file 179 entries 1, 3, 5), colour.
struct ChartMark {
    uint8_t value;
    uint8_t texture;
    uint32_t colour;
};
// A cell value missing from this table, such as 10, draws nothing. Values 0 and 2 look alike, as
// do 20 and 40. Colours are red, green, blue, alpha from the top byte.
constexpr ChartMark kChartMarks[5] = {
    {0, 0, 0x00C8C8FF}, {2, 0, 0x00C8C8FF}, {5, 2, 0xC8C800FF}, {20, 1, 0xC80000FF}, {40, 1, 0xC80000FF}};

using ChartWork = LibraryTypeChartWork;

ChartWork& C() {
    return *Academy_Work<ChartWork>();
}

// The visible width of 360 takes in the whole 340-pixel chart, so the column heads need no
// scrolling at offset 0.
void ResetHeading() {
    ChartScrollX = 0;
    ChartHeadWidth = 360;
}

void DrawMark(const ChartMark& mark, int32_t x, int32_t y) {
    SpriteImage* sprite = C().marks[mark.texture];
    if (sprite == nullptr) {
        return;
    }
    using namespace AcademyCommands;
    AcademyLib_ResetRenderMode();
    Sprite_LoadTexture(sprite);
    Prim(mark.colour);
    Env(mark.colour);
    const int32_t w = Sprite_GetWidth(sprite), h = Sprite_GetHeight(sprite);
    // The corners are in quarter pixels, hence the factor 4. The last two arguments are texture
    // steps where 1024 is one texel per pixel, so the whole sprite is fitted to 24 pixels: a
    // 32-pixel sprite steps 32 * 1024 / 24 = 1365.
    TexRectQ(x * 4, y * 4, (x + kMarkSize) * 4, (y + kMarkSize) * 4, 0, 0, w * 1024 / kMarkSize,
             h * 1024 / kMarkSize);
}

// A cursor bar: the overlay's bar texture tinted by the colour word, here a rectangle in it.
void DrawBar(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    // Splits the word into bytes: 0xFF000040 is red 255, green 0, blue 0, alpha 64.
    Gfx_DrawPrimRectAlpha(x, y, width, height, int32_t(colour >> 24), int32_t(colour >> 16 & 0xFF),
                          int32_t(colour >> 8 & 0xFF), int32_t(colour & 0xFF));
}

// The cursor column's bar from (x, y) and the cursor row's, both lit on alternate 16-frame spells.
void DrawBars(int32_t x, int32_t y, int32_t column_width, int32_t column_height, int32_t column_pitch,
              int32_t row_width) {
    // Bit 4 of the frame counter flips every 16 frames. The two bars use it in opposite ways: on
    // frame 20 the bit is set, so the column has alpha 64 and the row 32, and on frame 32 they
    // swap. The pitch is separate from the width because the combination table leaves gaps between
    // its columns.
    const bool lit = (gAcademyFrameCounter & 0x10) != 0;
    DrawBar(x + column_pitch * ChartColumn, y, column_width, column_height, lit ? 0x0000FF40 : 0x0000FF20);
    DrawBar(x, y + kCell * ChartRow, row_width, kCell, lit ? 0xFF000020 : 0xFF000040);
}

void DrawChart(int32_t x, int32_t y, int32_t h) {
    // The cells start 60 right of and 20 below the node's corner, leaving room for the row icons
    // at x + 40 and the column heads at y. Row 3, column 9 therefore starts at (x + 240, y + 80)
    // when nothing is scrolled.
    const int32_t y0 = y + kCell, x0 = x - ChartScrollX + 60;
    // Drawn before the scissor is set, since these icons lie left of the clipped area, and without
    // ChartScrollX, so they stay put if the heads scroll.
    for (int32_t r = 0; r < kChartTypes; r++) {
        Academy_DrawTypeIcon(x + 40, y0 + kCell * r, r);
    }
    AcademyLib_SetScissorCorners(x + 60, y, x + ChartHeadWidth + 60, y + h);
    AcademyLib_ApplyScissor();
    for (int32_t c = 0; c < kChartTypes; c++) {
        Academy_DrawTypeIcon(x0 + kCell * c, y, c);
    }
    for (int32_t i = 0; i <= kChartTypes + 1; i++) {
        AcademyLib_DrawVLine(x0 + kCell * i, y0, 340);
        AcademyLib_DrawHLine(x0, y0 + kCell * i, 340);
    }
    // One pass over the chart per mark, not one pass over the cells. As marks overlap their
    // neighbours, this makes the table's order decide which lies on top, wherever the cells are.
    for (const ChartMark& mark : kChartMarks) {
        for (int32_t r = 0; r < kChartTypes; r++) {
            for (int32_t c = 0; c < kChartTypes; c++) {
                if (ChartEffect[r][c] == mark.value) {
                    DrawMark(mark, x0 + kCell * c, y0 + kCell * r);
                }
            }
        }
    }
    DrawBars(x0, y0, kCell, 340, kCell, 340);
    // The scissor must be put back, or whatever is drawn after this node would be clipped to the
    // chart.
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
}

// Draws the table from ChartListOffset on. An entry takes 60 pixels: two type columns of 20 and a
// gap of 20. The two types' marks stand side by side and are not multiplied into one effect.
void DrawCombos(int32_t x, int32_t y, int32_t w, int32_t h) {
    AcademyLib_SetScissorSize(x, y, w, h);
    AcademyLib_ApplyScissor();
    const int32_t x0 = x + kCell, y0 = y + kCell;
    // Counts the entries up to the end of the list, not just those that fit; the scissor cuts off
    // the rest.
    const int32_t shown = ComboCount - ChartListOffset;
    for (int32_t k = 0; k < shown; k++) {
        const ChartCombo& combo = ComboList[ChartListOffset + k];
        Academy_DrawTypeIcon(x0 + 60 * k, y, combo.first);
        // A single type is stored as the same type twice. This test, repeated for the marks below,
        // leaves its second column empty instead of showing the type again.
        if (combo.second != combo.first) {
            Academy_DrawTypeIcon(x0 + 60 * k + kCell, y, combo.second);
        }
    }
    for (int32_t r = 0; r < kChartTypes; r++) {
        Academy_DrawTypeIcon(x, y0 + kCell * r, r);
    }
    for (int32_t k = 0; k < shown; k++) {
        AcademyLib_DrawVLine(x0 + 60 * k, y0, 340);
        AcademyLib_DrawVLine(x0 + 60 * k + 40, y0, 340);
    }
    for (int32_t i = 0; i <= kChartTypes; i++) {
        AcademyLib_DrawHLine(x0, y0 + kCell * i, 60 * ComboCount - 20);
    }
    for (const ChartMark& mark : kChartMarks) {
        for (int32_t r = 0; r < kChartTypes; r++) {
            for (int32_t k = 0; k < shown; k++) {
                const ChartCombo& combo = ComboList[ChartListOffset + k];
                if (ChartEffect[r][combo.first] == mark.value) {
                    DrawMark(mark, x0 + 60 * k, y0 + kCell * r);
                }
                if (combo.second != combo.first && ChartEffect[r][combo.second] == mark.value) {
                    DrawMark(mark, x0 + 60 * k + kCell, y0 + kCell * r);
                }
            }
        }
    }
    DrawBars(x0, y0, 40, 360, 60, 60 * ComboCount - 20);
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
}

}  // namespace

// Puts the cursor in the middle of the 17 by 17 chart. Library_InitTypeChart does not do this, so
// the cursor, the state and the open table outlast a fresh set-up of the screen.
void Library_ResetTypeChart() {
    ChartColumn = 8;
    ChartRow = 8;
    ChartState = kChartGrid;
    ChartListOffset = 0;
    ChartTableType = 8;
}

void Library_FillTypeChart() {
    for (int32_t r = 0; r < kChartTypes; r++) {
        for (int32_t c = 0; c < kChartTypes; c++) {
            // Rows and columns are in display order and have to be turned into type numbers for
            // Library_PairEffect. The row is the attacking type, the column the defending one.
            ChartEffect[r][c] =
                uint8_t(Library_PairEffect(Academy_GetTypeByOrder(r), Academy_GetTypeByOrder(c)));
        }
    }
    // The loop below adds to the counts, so without this clearing they would grow each time the
    // screen is set up.
    std::memset(ChartPairCount, 0, sizeof ChartPairCount);
    for (int32_t species = 1; species <= kSpeciesCount; species++) {
        const int32_t a = Library_SpeciesTypeIndex(species, 0), b = Library_SpeciesTypeIndex(species, 1);
        if (a < kChartTypes && b < kChartTypes) {
            // Both orders are counted, so a creature of types 3 and 9 is found from column 3 and
            // from column 9. A single-type creature adds 2 to its diagonal cell.
            ChartPairCount[a][b]++;
            ChartPairCount[b][a]++;
        }
    }
}

// Lists the combinations that at least one creature has, the type alone first and then its
// partners in display order. The requested type is the first of each pair: type 3 with partners 1
// and 9 gives {3,3}, {3,1}, {3,9}. A type out of range leaves the list empty.
// Library_FillTypeChart must have run.
void Library_BuildComboList(int32_t type) {
    ComboCount = 0;
    if (type < 0 || type >= kChartTypes) {
        return;
    }
    if (ChartPairCount[type][type] > 0) {
        ComboList[ComboCount++] = {uint8_t(type), uint8_t(type)};
    }
    for (int32_t u = 0; u < kChartTypes; u++) {
        if (u != type && ChartPairCount[type][u] > 0) {
            ComboList[ComboCount++] = {uint8_t(type), uint8_t(u)};
        }
    }
}

void Library_InitTypeChart() {
    ChartWork& w = C();
    w = {};
    Sprite_LoadFile(179);
    w.marks[0] = Sprite_Get(179, 1);
    w.marks[1] = Sprite_Get(179, 3);
    w.marks[2] = Sprite_Get(179, 5);
    Academy_LoadTypeIcons();
    Academy_LoadTree(113);
    UiNode* tree = Academy_GetTree(113);
    AcademyLib_WalkTree(tree);
    w.place = AcademyLib_FindNode(tree, HeapTag("po_w"));
    // The chart is drawn from this node's callback, at the node's place in the tree.
    Ui_SetNodeCallback(w.place, Academy_Callback(Library_DrawChartNode), 0);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_l"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_r"), &w.arrows[1]);
    w.toggle = AcademyLib_FindNode(tree, HeapTag("onof"));
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    Library_FillTypeChart();
    ResetHeading();
}

// Runs one frame and returns the next screen: 16 stays, 7 leaves, 17 opens the creatures and 18
// the moves. Single presses drive the actions; the repeating buttons move the cursor.
int32_t Library_UpdateTypeChart() {
    ChartWork& w = C();
    int32_t next = 16;
    if (gAcademy.frames_on_screen > 1) {
        AcademyLib_MarkScreenStill();
    }
    AcademyLib_PulseArrowLeft(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowRight(&w.arrows[1], gAcademyFrameCounter);
    const uint16_t pressed = Academy_Pressed(), repeated = Academy_Repeated();
    // The C buttons are ignored while A or B is down, so one frame cannot both open or close the
    // table and leave for a list.
    if ((Input_Held(0) & (kA | kB)) == 0 && (ChartState == kChartGrid || ChartState == kChartCombos)) {
        if ((pressed & (kCUp | kCRight)) != 0) {
            Academy_PlaySound(194);
            if (ChartState == kChartCombos) {
                // The column is a position on screen here: with the list scrolled by 2, column 1
                // means entry 3.
                const int32_t k = ChartListOffset + ChartColumn;
                if (k >= 0 && k < ComboCount) {
                    Library_ListSpeciesOfTypePair(ComboList[k].first, ComboList[k].second);
                }
            } else {
                Library_BuildComboList(ChartColumn);
                Library_ListSpeciesOfType(ChartColumn);
            }
            next = 17;
        }
        if ((pressed & (kCDown | kCLeft)) != 0) {
            Academy_PlaySound(194);
            Library_ListMovesOfType(ChartRow);
            // This block comes second, so if buttons of both groups go down in one frame, the
            // moves screen wins.
            next = 18;
        }
    }
    if (ChartState == kChartGrid) {
        if ((pressed & kB) != 0) {
            Academy_PlaySound(3);
            return 7;
        }
        if ((pressed & kA) != 0) {
            Academy_PlaySound(195);
            // The type is saved before ChartColumn is reused as a table position; closing the
            // table restores the column from it.
            ChartTableType = ChartColumn;
            ResetHeading();
            Library_BuildComboList(ChartTableType);
            ChartState = kChartCombos;
            ChartColumn = 0;
            // One step a frame. At the left edge this test fails and falls through, so left held
            // with down still moves the row. In the table below, left takes the branch even when
            // it cannot move, and down has to wait.
            ChartListOffset = 0;
        } else if ((repeated & kLeft) != 0 && ChartColumn > 0) {
            ChartColumn--;
            Academy_PlaySound(1);
        } else if ((repeated & kRight) != 0 && ChartColumn < kChartTypes - 1) {
            ChartColumn++;
            Academy_PlaySound(1);
        } else if ((repeated & kUp) != 0 && ChartRow > 0) {
            ChartRow--;
            Academy_PlaySound(1);
        } else if ((repeated & kDown) != 0 && ChartRow < kChartTypes - 1) {
            ChartRow++;
            Academy_PlaySound(1);
        }
    } else if (ChartState == kChartCombos) {
        if ((pressed & (kA | kB)) != 0) {
            Academy_PlaySound(3);
            ChartState = kChartGrid;
            ChartColumn = ChartTableType;
            ChartTableType = 0;
            ResetHeading();
        } else {
            bool moved = false;
            if ((repeated & kLeft) != 0) {
                // The cursor goes to the edge of the window first, and the list scrolls after
                // that.
                if (ChartColumn > 0) {
                    ChartColumn--;
                    moved = true;
                } else if (ChartListOffset > 0) {
                    ChartListOffset--;
                    moved = true;
                }
            } else if ((repeated & kRight) != 0) {
                // Stops at the last visible place or the last entry, whichever comes first. After
                // that the list scrolls until its last entry is in view: with two entries more
                // than fit, the offset ends at 2.
                if (ChartColumn < kChartVisibleCombos - 1 && ChartColumn < ComboCount - 1) {
                    ChartColumn++;
                    moved = true;
                } else if (ComboCount > kChartVisibleCombos && ChartListOffset + kChartVisibleCombos < ComboCount) {
                    ChartListOffset++;
                    moved = true;
                }
            } else if ((repeated & kUp) != 0 && ChartRow > 0) {
                ChartRow--;
                moved = true;
            } else if ((repeated & kDown) != 0 && ChartRow < kChartTypes - 1) {
                ChartRow++;
                moved = true;
            }
            if (moved) {
                Academy_PlaySound(1);
            }
        }
    }
    // Set after the input, so opening or closing the table shows on this node in the same frame.
    Academy_SetNodeBits(w.toggle, kUiVisible, ChartState == kChartGrid);
    return next;
}

// An arrow appears when entries lie off that side. The grid state has nothing to scroll, so it
// draws none.
void Library_DrawTypeChartArrows() {
    ChartWork& w = C();
    if (ChartState != kChartCombos) {
        return;
    }
    if (ChartListOffset > 0) {
        AcademyLib_DrawScaledSpriteList(&w.arrows[0]);
    }
    if (ChartListOffset + kChartVisibleCombos < ComboCount) {
        AcademyLib_DrawScaledSpriteList(&w.arrows[1]);
    }
}

// Draws on event 1 and ignores the others. The node's position is relative, so the current draw
// origin is added to it.
void Library_DrawChartNode(int32_t event, UiNode* node) {
    if (event != 1 || node == nullptr) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    const int32_t x = origin[0] + node->x, y = origin[1] + node->y;
    if (ChartState == kChartGrid) {
        DrawChart(x, y, node->height);
    } else if (ChartState == kChartCombos) {
        DrawCombos(x, y, node->width, node->height);
    }
}
