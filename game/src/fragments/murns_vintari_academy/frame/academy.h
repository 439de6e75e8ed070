// The academy's frame (fragment44): what its thirty-odd numbered screens share, below them all. The
// academy mode runs the entry (entry/academy_entry.h) with an entry argument (0 fresh, 1 back from
// an academy battle, 2 back from the quiz) and the session's link record; it answers 0 leave, 1 an
// academy battle, 2 the quiz. A screen is three routines in the screen table: init (once when it
// becomes current), run (each frame; answers the next screen, its own number to stay) and draw
// (after the UI trees); changes take effect at the end of the frame. Each screen loads its UI trees
// into the ten tree slots and keeps its per-visit state in the zeroed work area; the library
// (fragment43) does the redraw control, the node effects and the data routines. Game main thread
// only.
//
// The state (`gAcademy`), the screen table's row (`AcademyScreen`; the table `gAcademyScreens` is
// the entry's), the frame loop, the tree slots, the picture grid, the overlay's drawing and
// helpers, the hand-over records and the hook table `gAcademyHooks` (the frame's per-frame steps of
// the family page and the species page, the course board's return mark for the lesson reader, the
// saved-state resets the topic menu calls).
#pragma once

#include <cstdint>

#include "data/session.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "graphics/ui.h"
#include "kernel/video.h"

struct ScreenContext;

constexpr int32_t kAcademyScreens = 40;
constexpr int32_t kAcademyTreeSlots = 10;
constexpr uint32_t kAcademyWorkSize = 5296;

struct AcademyScreen {
    void (*init)();
    int32_t (*run)();
    void (*draw)();
    int16_t background;  // file of ROM-table archive 8, or -1 for none
};
// The screen table by number (the entry's, entry/academy_screens.cpp, names every screen); a
// number without routines has none.
extern AcademyScreen gAcademyScreens[kAcademyScreens];

struct AcademyTreeSlot {
    int16_t load;     // load number since the slots were emptied, names the region
    uint16_t script;  // UI script; 0 a free slot
    int32_t hidden;   // 1: drawn by the screen itself
    UiNode* tree;
};

struct AcademyState {
    uint16_t argument;
    uint32_t first_arrival;
    SessionPartyRef* link;
    int32_t exit_code;  // 1 leave, 2 academy battle, 3 quiz
    uint16_t screen;
    int16_t frames_on_screen;
    int32_t change_pending;
    int16_t hold;
    int32_t change_scheduled;
    int16_t next_screen;
    int16_t exit_hold;
    void* background;
    int16_t model_view_state;
    void* model_view;
    void* model_image;
    int32_t wall_pushed;
    int32_t lesson_region_pushed;  // "RscZ"
    int32_t lesson_scene_pushed;   // "OGSC"
    alignas(8) uint8_t work[kAcademyWorkSize];
    uint8_t pad_copy[40];
    uint8_t options[16];
    SpriteImage* pointer_sprite;
    ScreenContext* screen_context;
    AcademyTreeSlot slots[kAcademyTreeSlots];
    int32_t tree_count;
};
extern AcademyState gAcademy;

// The screen's work area as the screen's own record.
template <typename T>
T* Academy_Work() {
    static_assert(sizeof(T) <= kAcademyWorkSize);
    return reinterpret_cast<T*>(gAcademy.work);
}

// ---- The frame loop (academy_loop.cpp; the entry, its set-up and the screen table in entry/) ----

// Makes a screen current: the work area zeroed, the old trees freed, "WALL" pushed anew round it,
// its background taken and its init called.
void Academy_SetScreen(int32_t screen);
void Academy_RunLoop();
int32_t Academy_RunScreen();
void Academy_DrawScreen();
void Academy_DrawFrame();
int32_t Academy_StepFade(int32_t state);
// One pass of the loop (steps 1 to 7) with fade state s; answers the next fade state.
int32_t Academy_LoopFrame(int32_t state);
int32_t Academy_IsQuesselUnlocked();
int32_t Academy_HasAllMedals();

// ---- Tree slots (academy_trees.cpp) ----

AcademyTreeSlot* Academy_LoadTree(int32_t script);
AcademyTreeSlot* Academy_LoadTreeHidden(int32_t script);
UiNode* Academy_GetTree(int32_t script);
void Academy_HidePictureNode(int32_t script, UiNode* tree);
AcademyTreeSlot* Academy_FindTreeSlot(int32_t script);
AcademyTreeSlot* Academy_FindTreeSlotByNumber(int32_t load);
void Academy_DrawTrees();
void Academy_FreeTrees();
void Academy_ClearTreeSlots();
uint32_t Academy_MakeTreeRegionTag(int32_t load);

// ---- The picture grid (academy_grid.cpp) ----

struct AcademyGridCard {
    int16_t active;
    int16_t x, y;
    int16_t species;
    GfxImage* image;
};

struct AcademyGrid {
    uint32_t state;  // 4 when set up
    int32_t base_x, base_y;
    int32_t scroll_offset, scroll_target;
    int16_t cursor_column, cursor_view_row, cursor_row;
    int16_t moving;
    int16_t speed;
    uint16_t input_mode;  // 0 cursor, 1 D-pad jumps, 2 C-button jumps
    const int16_t* list;
    int32_t count;
    int32_t column_width, row_height, columns, last_row;
    int32_t x_offset, y_offset;
    int16_t visible_rows, extra_rows, maximum_row, maximum_scroll;
    uint16_t top_row;
    int16_t rows_per_band;
    int16_t card_count;
    uint16_t top_margin;
    AcademyGridCard cards[36];
};

struct AcademyGridJob {
    uint32_t tag;
    AcademyGrid* grid;
    const int16_t* position;
    int16_t columns, rows;
    int16_t y, row_step;
    int16_t active;
};
enum AcademyGridJobIndex { kGridJobTop, kGridJobBottom, kGridJobSpecies, kGridJobD, kGridJobE, kGridJobF };
extern AcademyGridJob gAcademyGridJobs[6];

// A species grid of the screens at a frame node: cells of 85 x 65, content offset (5, 0), scroll
// step 13, the given columns and last visible row.
void Academy_GridSetUp(AcademyGrid* grid, const UiNode* frame, int32_t columns, int32_t last_row);
// Draws the grid clipped to (its corner, width x height); with `cursor` its corner cursor too.
void Academy_GridDrawClipped(AcademyGrid* grid, int32_t width, int32_t height, bool cursor);
// A node's draw callback body: the grid moved to the node's draw position, clipped to the node.
void Academy_GridDrawInNode(AcademyGrid* grid, const UiNode* node);
void Academy_GridSetList(AcademyGrid* grid, const int16_t* list, AcademyGridJob* job, uint32_t tag);
void Academy_GridSetSpeciesList(AcademyGrid* grid, const int16_t* list);
int32_t Academy_GridUpdate(AcademyGrid* grid);
void Academy_GridDraw(AcademyGrid* grid);
void Academy_RunGridJobs();
void Academy_CancelGridJobs();
// Before the present: 1 when the popped scratch of this frame's jobs is as they left it; a reuse
// is reported with one "[academy] grid scratch reused" line.
int32_t Academy_GridCheckScratch();
void Academy_GridRunJob(AcademyGridJob* job, int32_t step);
int32_t Academy_GridPlaceCell(uint8_t* scratch, AcademyGrid* grid, int32_t species, int32_t column, int32_t y);
void Academy_GridRenderCell(uint8_t* scratch, AcademyGrid* grid, AcademyGridCard* card, int32_t species,
                            int32_t column, int32_t x, int32_t y);
void Academy_GridDrawCell(const AcademyGridCard* card);
void Academy_GridDropCellsAbove(AcademyGrid* grid);
void Academy_GridDropCellsBelow(AcademyGrid* grid);
void Academy_GridCursorUp(AcademyGrid* grid);
void Academy_GridCursorDown(AcademyGrid* grid);
void Academy_GridPageUp(AcademyGrid* grid);
void Academy_GridPageDown(AcademyGrid* grid);

// ---- The overlay's drawing (academy_screen_draw.cpp) ----

void Academy_DrawPointer(int32_t x, int32_t y);
// The academy's small translucent texture (the library's shadow texel) stretched over the
// rectangle.
void Academy_DrawShadeRect(int32_t x, int32_t y, int32_t width, int32_t height);
void Academy_DrawSwingingNode(int32_t x, int32_t y, UiNode* node);
void Academy_SwingCursorCallback(int32_t event, UiNode* node);
void Academy_DrawWindow(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* top,
                        const uint8_t* bottom);
void Academy_ResetRenderMode();
void Academy_DrawImage16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                         int32_t texture_width);
void Academy_DrawStripImage(int32_t x, int32_t y, const void* pixels);
// The 18 type icons (sprite file 332, the overlay's entries gAcademyTypeIconEntries) and one of
// them drawn 20 x 20 at (x, y); an index outside 0-17, or an icon not loaded, draws nothing.
void Academy_LoadTypeIcons();
void Academy_DrawTypeIcon(int32_t x, int32_t y, int32_t index);

// ---- What the screens hand each other (academy_handovers.cpp) ----

// Where the lesson reader opens (set before it does: by the battle course for an opponent's
// lesson, by the entry when the quiz of a lesson returns; cleared by the course board).
struct AcademyLessonStart {
    uint32_t entry;
    uint32_t index_tag;
    int32_t opponent;  // 1 when opened on an opponent's lesson from the battle course
};
extern AcademyLessonStart gAcademyLessonStart;
void Academy_ResetLessonStart();

// What the opener of the species page (screen 10) writes.
struct AcademySpeciesPageInput {
    int16_t species;
    int16_t return_screen;
    int16_t button;  // the initial button: 0 or 1
};
extern AcademySpeciesPageInput gAcademySpeciesPageInput;

// What the frame and a screen ask of another screen's section, which they do not include: the
// entry fills the table beside the screen table (entry/academy_screens.cpp). A null member does
// nothing.
struct AcademyHooks {
    // The frame's steps before the grid jobs: the portraits of the family page (screen 12) and
    // the species page's model (screen 10).
    void (*update_family_portraits)();
    void (*update_species_model)();
    // The course board's return mark: the cell it opens on next (the lesson reader's B).
    void (*set_course_return)(int32_t course, int32_t rank);
    // The saved states the topic menu resets before it opens a topic.
    void (*reset_book_shelf)();
    void (*reset_species_search)();
    void (*reset_move_search)();
    void (*reset_type_chart)();
    void (*reset_egg_hub)();
    void (*reset_controls_choice)();
};
extern AcademyHooks gAcademyHooks;

// ---- Screen helpers (academy_screen_draw.cpp) ----

// The pad's newly-pressed word and its pressed-or-repeating word (blank while input is held back).
uint16_t Academy_Pressed();
uint16_t Academy_Repeated();
uint64_t Academy_Callback(void (*f)(int32_t, UiNode*));
// A text node's callback that draws the text its value points at in the node's font and colours
// (its own message is not drawn).
void Academy_DrawTextBufferNode(int32_t event, UiNode* node);
// Sets (on) or clears the given flag bits of a node; nothing for null.
void Academy_SetNodeBits(UiNode* node, uint8_t bits, bool on);
// A text node's two colours (RGBA bytes); a node of another kind is reported under `where` and
// written all the same.
void Academy_SetTextColours(UiNode* node, const uint8_t first[4], const uint8_t second[4], const char* where);
void Academy_SetTextEntry(UiNode* node, int32_t file, int32_t entry, const char* where);
// Moves a value by a step towards a floor or a ceiling, not past it.
float Academy_StepDown(float value, float step, float floor);
float Academy_StepUp(float value, float step, float ceiling);
// A zooming panel's centre a quarter of the way to its target: zooming in snaps onto the target
// when target minus value is above -0.2, zooming out when it is below 1 (both as the console
// code has them, so a panel zooming in from below the target snaps at once).
float Academy_ZoomInStep(float value, float target);
float Academy_ZoomOutStep(float value, float target);
// Converts n (at least 1) of the overlay's 32-byte text-list items (big-endian) into the host form.
constexpr int32_t kTextListItemBytes = 32;
void Academy_ConvertTextListItems(AcademyTextItem* destination, const uint8_t* source, int32_t n);
