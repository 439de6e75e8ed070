// Screen 16 (the console's fragment44_201DA0): the type matchup chart, 17 attacking types by 17
// defending ones, with the table of the type combinations creatures have for one defending type.
// C-up or C-right opens the creatures of the type (or combination), C-down or C-left the moves of
// the cursor row's type.
//
// Screen 16, the type matchup chart (17 by 17 marks from sprite file 179, the cursor's column and
// row bars, which are plain rectangles in the bars' colours; the type icons the frame's) and its
// table of the type combinations that creatures have for one defending type (seven at a time,
// scrolling at the ends). A opens the table, C-up or C-right the creatures of the type or
// combination, C-down or C-left the moves of the cursor row's type.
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

// Keeps the chart's data and cursor in globals and runs one screen with two views, the full grid
// and the table of combinations. Init recomputes the data and hangs Library_DrawChartNode on a
// layout node, Update moves the cursor, switches ChartState and returns the next screen, and the
// callback draws whichever view the state names. Before leaving for screen 17 or 18, Update has
// the matching list built. Init leaves the cursor and the view alone, so coming back finds them as
// they were, and Library_ResetTypeChart is what sets them to their start.
uint8_t ChartEffect[kChartTypes][kChartTypes];
// Creatures by their two types, counted in both orders, so one row holds every partner of a type.
int16_t ChartPairCount[kChartTypes][kChartTypes];
// ChartColumn changes meaning with the state: a defending type in the grid, a place among the
// visible entries in the table. There the chosen entry is ChartListOffset + ChartColumn. ChartRow
// is the attacking type in both.
int16_t ChartColumn, ChartRow, ChartState, ChartTableType, ChartListOffset, ChartScrollX, ChartHeadWidth;
// One entry for the type alone and one for each other type at most, so kChartTypes entries
// suffice.
ChartCombo ComboList[kChartTypes];
int16_t ComboCount;
// The type or types handed to screen 17. Equal entries mean a single type.
uint8_t LibraryChartTypes[2];
int16_t LibraryMoveType;

namespace {

constexpr const char* kWhere = "game\\src\\fragments\\murns_vintari_academy\\fragment44_201DA0";
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004, kCLeft = 0x0002, kCRight = 0x0001;
constexpr int32_t kSpeciesCount = 251;
constexpr int32_t kCell = 20, kMarkSize = 24;

// The marks by cell value, drawn in this order: texture (0-2: file 179 entries 1, 3, 5), colour.
struct ChartMark {
    // Compared with ChartEffect. A cell whose value is not in the table of marks gets no mark.
    uint8_t value;
    // Index into the work's marks, not the entry number in the sprite file.
    uint8_t texture;
    // Red in the top byte, then green, blue and alpha: 0xC8C800FF is red 200, green 200, blue 0,
    // fully opaque.
    uint32_t colour;
};
constexpr ChartMark kChartMarks[5] = {
    {0, 0, 0x00C8C8FF}, {2, 0, 0x00C8C8FF}, {5, 2, 0xC8C800FF}, {20, 1, 0xC80000FF}, {40, 1, 0xC80000FF}};

using ChartWork = LibraryTypeChartWork;

ChartWork& C() {
    return *Academy_Work<ChartWork>();
}

// The clip width of 360 covers the 17 columns of 20, which take 340, with one cell to spare.
void ResetHeading() {
    ChartScrollX = 0;
    ChartHeadWidth = 360;
}

void DrawMark(const ChartMark& mark, int32_t x, int32_t y) {
    // A mark whose texture did not load is left out, and the rest of the chart still draws.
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
    // Corners are in quarter pixels and the texture step is in 1/1024 texel per pixel: a sprite 24
    // wide gives 1024, one texel per pixel, and one 48 wide gives 2048. The mark is 24 in a cell
    // of 20, so it reaches 4 pixels into the cells to the right and below.
    TexRectQ(x * 4, y * 4, (x + kMarkSize) * 4, (y + kMarkSize) * 4, 0, 0, w * 1024 / kMarkSize,
             h * 1024 / kMarkSize);
}

// A cursor bar: the overlay's bar texture tinted by the colour word, here a rectangle in it.
void DrawBar(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
    // Splits the colour word into its bytes: 0xFF000020 is red 255 with alpha 32.
    Gfx_DrawPrimRectAlpha(x, y, width, height, int32_t(colour >> 24), int32_t(colour >> 16 & 0xFF),
                          int32_t(colour >> 8 & 0xFF), int32_t(colour & 0xFF));
}

// The cursor column's bar from (x, y) and the cursor row's, both lit on alternate 16-frame spells.
void DrawBars(int32_t x, int32_t y, int32_t column_width, int32_t column_height, int32_t column_pitch,
              int32_t row_width) {
    // The bars take turns: while bit 4 of the counter is set the column has alpha 64 and the row
    // 32, and for the next 16 frames it is the other way round.
    const bool lit = (gAcademyFrameCounter & 0x10) != 0;
    DrawBar(x + column_pitch * ChartColumn, y, column_width, column_height, lit ? 0x0000FF40 : 0x0000FF20);
    DrawBar(x, y + kCell * ChartRow, row_width, kCell, lit ? 0xFF000020 : 0xFF000040);
}

void DrawChart(int32_t x, int32_t y, int32_t h) {
    const int32_t y0 = y + kCell, x0 = x - ChartScrollX + 60;
    // The attacking types' icons are drawn before the scissor is set and without ChartScrollX, so
    // they stay put if the columns shift.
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
    // The loop over marks is the outer one, so marks later in the table lie on top where
    // neighbours overlap.
    for (const ChartMark& mark : kChartMarks) {
        for (int32_t r = 0; r < kChartTypes; r++) {
            for (int32_t c = 0; c < kChartTypes; c++) {
                if (ChartEffect[r][c] == mark.value) {
                    DrawMark(mark, x0 + kCell * c, y0 + kCell * r);
                }
            }
        }
    }
    // The bars are translucent and come last, tinting the marks beneath them.
    DrawBars(x0, y0, kCell, 340, kCell, 340);
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
}

void DrawCombos(int32_t x, int32_t y, int32_t w, int32_t h) {
    AcademyLib_SetScissorSize(x, y, w, h);
    AcademyLib_ApplyScissor();
    const int32_t x0 = x + kCell, y0 = y + kCell;
    // Everything from the first visible entry to the end of the list is drawn, and the scissor
    // cuts what does not fit.
    const int32_t shown = ComboCount - ChartListOffset;
    for (int32_t k = 0; k < shown; k++) {
        const ChartCombo& combo = ComboList[ChartListOffset + k];
        // Entries are 60 apart: two cells of 20 for the types and a gap of 20.
        Academy_DrawTypeIcon(x0 + 60 * k, y, combo.first);
        // An entry for a type alone holds the type twice, and its second cell stays blank.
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
        // The last entry has no gap after it, so three entries give lines of 3 * 60 - 20 = 160.
        AcademyLib_DrawHLine(x0, y0 + kCell * i, 60 * ComboCount - 20);
    }
    for (const ChartMark& mark : kChartMarks) {
        for (int32_t r = 0; r < kChartTypes; r++) {
            for (int32_t k = 0; k < shown; k++) {
                const ChartCombo& combo = ComboList[ChartListOffset + k];
                // Each type of the pair gets its own mark. The two effects are not combined.
                if (ChartEffect[r][combo.first] == mark.value) {
                    DrawMark(mark, x0 + 60 * k, y0 + kCell * r);
                }
                if (combo.second != combo.first && ChartEffect[r][combo.second] == mark.value) {
                    DrawMark(mark, x0 + 60 * k + kCell, y0 + kCell * r);
                }
            }
        }
    }
    // The column bar spans both cells of an entry, 40 wide at a pitch of 60, and ChartColumn here
    // counts from the first visible entry.
    DrawBars(x0, y0, 40, 360, 60, 60 * ComboCount - 20);
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
}

}  // namespace

// Puts the cursor on type 8 both ways with the table closed. Library_InitTypeChart does not call
// it.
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
            // Rows and columns are in chart order, so both are turned into type numbers before the
            // effect is looked up. The row attacks and the column defends.
            ChartEffect[r][c] =
                uint8_t(Library_PairEffect(Academy_GetTypeByOrder(r), Academy_GetTypeByOrder(c)));
        }
    }
    // The counts below add up, so a second fill without this would double them.
    std::memset(ChartPairCount, 0, sizeof ChartPairCount);
    for (int32_t species = 1; species <= kSpeciesCount; species++) {
        const int32_t a = Library_SpeciesTypeIndex(species, 0), b = Library_SpeciesTypeIndex(species, 1);
        if (a < kChartTypes && b < kChartTypes) {
            // Counting both orders lets Library_BuildComboList read a single row. A creature with
            // the same type twice adds 2 to the diagonal, which does no harm there, as that
            // function only asks whether a count is above zero.
            ChartPairCount[a][b]++;
            ChartPairCount[b][a]++;
        }
    }
}

void Library_BuildComboList(int32_t type) {
    ComboCount = 0;
    // An index outside the chart leaves the list empty.
    if (type < 0 || type >= kChartTypes) {
        return;
    }
    // The type alone comes first if a creature has it alone. Its partners follow in chart order.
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
    // The layout node draws the chart through this callback, so the chart takes its place and size
    // from the node.
    Ui_SetNodeCallback(w.place, Academy_Callback(Library_DrawChartNode), 0);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_l"), &w.arrows[0]);
    AcademyLib_AttachScaledSpriteList(tree, HeapTag("ya_r"), &w.arrows[1]);
    w.toggle = AcademyLib_FindNode(tree, HeapTag("onof"));
    AcademyLib_JoinNodesWithBar(tree, HeapTag("r_l_"), HeapTag("r_r_"), &w.title_bar);
    Library_FillTypeChart();
    ResetHeading();
}

int32_t Library_UpdateTypeChart() {
    ChartWork& w = C();
    int32_t next = 16;
    if (gAcademy.frames_on_screen > 1) {
        AcademyLib_MarkScreenStill();
    }
    AcademyLib_PulseArrowLeft(&w.arrows[0], gAcademyFrameCounter);
    AcademyLib_PulseArrowRight(&w.arrows[1], gAcademyFrameCounter);
    const uint16_t pressed = Academy_Pressed(), repeated = Academy_Repeated();
    // The C buttons are ignored while A or B is held, so opening a list cannot coincide with
    // switching the view.
    if ((Input_Held(0) & (kA | kB)) == 0 && (ChartState == kChartGrid || ChartState == kChartCombos)) {
        if ((pressed & (kCUp | kCRight)) != 0) {
            Academy_PlaySound(kSoundEventAcademyConfirm);
            if (ChartState == kChartCombos) {
                const int32_t k = ChartListOffset + ChartColumn;
                // The cursor's place is checked against the list, since the table may have no
                // entry there. In that case the species list is left as it was.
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
            Academy_PlaySound(kSoundEventAcademyConfirm);
            // If buttons of both pairs are pressed in one frame, this comes second and its screen
            // wins.
            Library_ListMovesOfType(ChartRow);
            next = 18;
        }
    }
    if (ChartState == kChartGrid) {
        if ((pressed & kB) != 0) {
            Academy_PlaySound(kSoundEventBack);
            return 7;
        }
        if ((pressed & kA) != 0) {
            Academy_PlaySound(kSoundEventAcademyChart);
            // The column has to be saved before it is reset below, because the table uses
            // ChartColumn for its own cursor and closing it restores the grid's column from here.
            ChartTableType = ChartColumn;
            ResetHeading();
            Library_BuildComboList(ChartTableType);
            ChartState = kChartCombos;
            ChartColumn = 0;
            ChartListOffset = 0;
        } else if ((repeated & kLeft) != 0 && ChartColumn > 0) {
            // The directions form one else-if chain, so the cursor takes one step per frame, and
            // left and right go before up and down.
            ChartColumn--;
            Academy_PlaySound(kSoundEventCursor);
        } else if ((repeated & kRight) != 0 && ChartColumn < kChartTypes - 1) {
            ChartColumn++;
            Academy_PlaySound(kSoundEventCursor);
        } else if ((repeated & kUp) != 0 && ChartRow > 0) {
            ChartRow--;
            Academy_PlaySound(kSoundEventCursor);
        } else if ((repeated & kDown) != 0 && ChartRow < kChartTypes - 1) {
            ChartRow++;
            Academy_PlaySound(kSoundEventCursor);
        }
    } else if (ChartState == kChartCombos) {
        // Either button closes the table. ChartRow is kept, so the attacking type stays selected
        // in the grid.
        if ((pressed & (kA | kB)) != 0) {
            Academy_PlaySound(kSoundEventBack);
            ChartState = kChartGrid;
            ChartColumn = ChartTableType;
            ChartTableType = 0;
            ResetHeading();
        } else {
            bool moved = false;
            if ((repeated & kLeft) != 0) {
                // The cursor moves within the visible entries first. The list scrolls only once
                // the cursor is at the edge.
                if (ChartColumn > 0) {
                    ChartColumn--;
                    moved = true;
                } else if (ChartListOffset > 0) {
                    ChartListOffset--;
                    moved = true;
                }
            } else if ((repeated & kRight) != 0) {
                // Two limits apply: the last visible place and the last entry of a short list.
                // With 9 entries the cursor goes to place 6, then the offset rises to 2, where 2 +
                // 7 = 9 stops it.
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
            // The sound is kept for real moves, so pushing against an edge is silent.
            if (moved) {
                Academy_PlaySound(kSoundEventCursor);
            }
        }
    }
    // Set on each frame that stays here, so the node follows a switch of view made just above.
    Academy_SetNodeBits(w.toggle, kUiVisible, ChartState == kChartGrid);
    return next;
}

void Library_DrawTypeChartArrows() {
    ChartWork& w = C();
    if (ChartState != kChartCombos) {
        return;
    }
    // An arrow appears only where entries are hidden on that side. With 9 entries and offset 2 the
    // left one is drawn, and the right one is not, as 2 + 7 is not below 9.
    if (ChartListOffset > 0) {
        AcademyLib_DrawScaledSpriteList(&w.arrows[0]);
    }
    if (ChartListOffset + kChartVisibleCombos < ComboCount) {
        AcademyLib_DrawScaledSpriteList(&w.arrows[1]);
    }
}

void Library_DrawChartNode(int32_t event, UiNode* node) {
    // Other events, and a call without a node, draw nothing.
    if (event != 1 || node == nullptr) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // The node's position is relative, so the current draw origin is added to get screen
    // coordinates.
    const int32_t x = origin[0] + node->x, y = origin[1] + node->y;
    if (ChartState == kChartGrid) {
        DrawChart(x, y, node->height);
    } else if (ChartState == kChartCombos) {
        DrawCombos(x, y, node->width, node->height);
    }
}
