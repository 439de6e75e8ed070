// The main menu (fragment17): the item table and the pointer that drops onto the items and hops
// when one is chosen, the sparkles and the burst, the resume dialog's flow, and the menu's state
// machine with its player-count window and answer. The tables of the fragment's data are read in
// place, big-endian; the routines here take them as host pointers so that they also run on tables a
// test lays out.
//
// The pointer (`MainMenuPointer`, states 0-7), the sparkles and burst (`MainMenuEffects`), the
// resume dialog (`MainMenuDialog`), the menu's state machine (`MainMenuFlow`, states 0-9) with the
// request of `kernel/mode.h` (`MainMenuRequest`), and the drawing (`MainMenuScene`: the trees, the
// redraw lists, the captions).
#pragma once

#include <cstdint>

#include "fragments/menu_library/menu_library.h"
#include "kernel/mode.h"

struct SpriteImage;
struct UiNode;

constexpr int32_t kMainMenuItemCount = 6;
constexpr int32_t kMainMenuItemRowSize = 28;
constexpr int32_t kMainMenuEffectsRowSize = 52;

// Pointer states.
enum : uint16_t {
    kPointerWaiting = 0,
    kPointerDrop = 1,
    kPointerSquash = 2,
    kPointerIdle = 3,
    kPointerMove = 4,
    kPointerHop = 5,
    kPointerFly = 6,
    kPointerGone = 7,
};

struct MainMenuEffects;

struct MainMenuPointer {
    uint8_t* items = nullptr;  // six 28-byte rows, big-endian
    MainMenuEffects* effects = nullptr;  // where the landing's sparkle shows
    float acceleration = 0.0f;  // of the drop
    uint16_t state = 0;
    uint16_t counter = 0;
    int16_t item = 0;
    int16_t choice = -1;  // -1 none, -2 cancel, 0-5 the chosen item
    uint32_t flags = 0;   // bit 0: the current item's side
    uint16_t breathing = 0;
    uint16_t bob = 0;
    float scale_x = 0.0f;
    float scale_y = 0.0f;
    int16_t x = 0, y = 0;
    int16_t offset_x = 0, offset_y = 0;
    int16_t start_x = 0, start_y = 0;
    int16_t initial = -1;
    // The node table: the sprite bank and index of node 0 (the shadow) and node 1 (the body), and
    // the two sprites fetched from it when the pointer is reset (null: not there, not drawn).
    const uint32_t* nodes = nullptr;
    SpriteImage* sprites[2] = {};
};

// The item table's fields.
bool MainMenuItem_Enabled(const uint8_t* items, int32_t item);
bool MainMenuItem_Side(const uint8_t* items, int32_t item);
// The neighbour of an item in a direction (0 up, 1 down, 2 left, 3 right): -1 when the reference
// says none or names no item of the table.
int32_t MainMenuItem_Neighbour(const uint8_t* items, int32_t item, int32_t direction);

void MainMenu_InitItems(MainMenuPointer* p, int32_t initial, int32_t mobile_option);
// The reset; with a node table, also the two nodes' sprites (Sprite_Get of their bank and index).
void MainMenu_InitPointer(MainMenuPointer* p);
// One frame of the pointer with pad 1's buttons pressed this frame and auto-repeated.
void MainMenu_StepPointer(MainMenuPointer* p, uint16_t pressed, uint16_t repeated);
void MainMenu_MovePointer(MainMenuPointer* p, int32_t direction);
int32_t MainMenu_StartPointer(MainMenuPointer* p);
int32_t MainMenu_StartPointerHop(MainMenuPointer* p);
bool MainMenu_IsItemSpecial(const MainMenuPointer* p, int32_t item);
void MainMenu_GetItemPos(const MainMenuPointer* p, int32_t item, int16_t* x, int16_t* y);
void MainMenu_SetItemPos(MainMenuPointer* p, int32_t item, int16_t x, int16_t y);
void MainMenu_SetItemOffset(MainMenuPointer* p, int32_t item, int16_t dx, int16_t dy);
inline float MainMenu_Complement15(float v) {
    return 1.5f - v;
}
int32_t MainMenu_Round(float v);

// ---- Sparkles and the burst ----

struct MainMenuSparkle {
    uint16_t active = 0;
    uint16_t age = 0;
    int16_t alpha = 0;
    int16_t sprite = -1;  // the index in bank 159, -1 none yet
    int16_t x = 0, y = 0;
    float scale_x = 0.0f, scale_y = 0.0f;
};

struct MainMenuBurst {
    int32_t active = 0;
    int16_t alpha = 0;
    uint8_t colour1[3] = {};
    uint8_t colour2[3] = {};
    uint16_t age = 0;
    float origin[16][2] = {};
    float velocity[16][2] = {};
};

struct MainMenuEffects {
    const uint8_t* sparkle_table = nullptr;  // 20 rows of 12 bytes, one per age 1-20
    const uint8_t* items = nullptr;          // six 52-byte rows
    float speed = 0.0f, launch = 0.0f, gravity = 0.0f, fade = 1.0f;
    MainMenuSparkle sparkles[8];
    MainMenuBurst burst;
};

void MainMenu_InitSparkles(MainMenuEffects* e);
int32_t MainMenu_FindFreeSparkle(const MainMenuEffects* e);
void MainMenu_SpawnSparkle(MainMenuEffects* e, int32_t x, int32_t y);
void MainMenu_StepSparkles(MainMenuEffects* e);
int32_t MainMenu_StartBurst(MainMenuEffects* e, int32_t x, int32_t y, const uint8_t* colour1, const uint8_t* colour2);
void MainMenu_StepBurst(MainMenuEffects* e);
// The item effects row's fields.
uint16_t MainMenuEffect_SoundKind(const uint8_t* rows, int32_t item);
uint16_t MainMenuEffect_Message(const uint8_t* rows, int32_t item);
bool MainMenuEffect_HasBurst(const uint8_t* rows, int32_t item);

// ---- The resume dialog ----

struct MainMenuDialogWindow {
    int16_t id = 0;
    int16_t state = 0;  // 0 closed, 1 opening, 2 open, 3 closing
    int16_t w = 0, h = 0;
    int16_t offset_x = 0, offset_y = 0;
    int16_t start_x = 0, start_y = 0;
    int16_t x = 0, y = 0;
    int32_t counter = 0;
};

struct MainMenuDialog {
    int16_t shown = 0;
    int16_t flow = 0;  // 0 idle, 1 opening, 2 choosing, 3 confirming, 4 answered
    int16_t focus = -1;
    int16_t answer = -1;  // 1 resume, 0 start anew
    int16_t cursor = 0;
    int16_t confirm = 0;
    MainMenuDialogWindow windows[2];
    int32_t open_time = 1, close_time = 1;
};

void MainMenu_InitResumeDialog(MainMenuDialog* d, const uint8_t* header, int32_t open_time, int32_t close_time);
void MainMenu_OpenResumeDialog(MainMenuDialog* d);
bool MainMenu_IsResumeDialogShown(const MainMenuDialog* d);
bool MainMenu_IsResumeDialogBusy(const MainMenuDialog* d);
void MainMenu_UpdateResumeDialog(MainMenuDialog* d, uint16_t pressed);

// ---- The menu's state machine ----

struct MainMenuFlow {
    MainMenuRequest* request = nullptr;
    MainMenuPointer pointer;
    MainMenuEffects effects;
    MainMenuDialog dialog;
    int16_t chosen = -1;
    int16_t initial = -1;
    bool running = false;
    bool record0_filled = false;
    bool resume_answer = false;
    bool title_slide = false;
    int32_t exit_counter = 0;
    uint16_t entry_round = 0;
    int16_t window_step = 0;   // 0 closed, 1 player count, 2 strength
    int32_t window_anim = 0;   // 3 opens, 4 closes, 1 open, 0 closed
    int32_t window_frame = 0;  // steps of the window animation
    int32_t full_redraw = 0;   // frames of full redraw, -1 every frame
    int32_t redraw_list = 0;
    int32_t fade_alpha = 0;
    int32_t fade_steps = 0;
};

// The initial item for an entry kind: -1 for kind 0 (after the opening), 8 and above.
int32_t MainMenu_InitialItemForKind(int32_t kind);
// One frame of the menu's state machine with pad 1's buttons pressed this frame.
int32_t MainMenu_Step(MainMenuFlow* f, int32_t state, uint16_t pressed);
// -1 closed with B, 1 decided, 0 otherwise.
int32_t MainMenu_UpdatePlayerCountWindow(MainMenuFlow* f, uint16_t pressed, uint8_t connected);
void MainMenu_StartBurstAtPointer(MainMenuFlow* f, int32_t item);
uint32_t MainMenu_GetResult(const MainMenuFlow* f);
// The player-count window's rectangle as it opens (3) and closes (4) over four steps.
void MainMenu_SetWindowAnimation(MainMenuFlow* f, int32_t state);
void MainMenu_StepWindowAnimation(MainMenuFlow* f, int16_t rect[4]);
inline int32_t MainMenu_CeilDiv(int32_t a, int32_t b) {
    return a / b + (a % b > 0 ? 1 : 0);
}

// The entry: kind 0-7 (see MainMenu_InitialItemForKind), the request the flow keeps.
uint32_t fragment17(uint64_t kind, uint64_t request);

// ---- Drawing ----

// What MainMenu_DrawCaption prints: a message in its font and colours, centred (kind 0),
// right-aligned (1) or plain (2) at its position.
struct MainMenuCaption {
    int32_t file = 0, entry = 0;
    int32_t font = 8;
    uint8_t colour1[4] = {255, 255, 255, 255};
    uint8_t colour2[4] = {255, 255, 255, 255};
    int16_t x = 0, y = 0;
    int16_t kind = 0;
};

constexpr int32_t kMainMenuRedrawRects = 100;
struct MainMenuRedrawList {
    ScreenRect rects[kMainMenuRedrawRects];
    int32_t count = 0;
};

// The menu's trees and what its drawing keeps between frames.
struct MainMenuScene {
    UiNode* face = nullptr;     // file 13
    UiNode* menu = nullptr;     // file 26
    UiNode* message = nullptr;  // file 170
    UiNode* window = nullptr;   // file 189, the player-count window
    const uint16_t* backdrop = nullptr;  // the backdrop picture, console byte order
    const void* fade_picture = nullptr;
    MainMenuRedrawList lists[2];  // the rectangles of the "WPnn" and "CHnn" nodes
    MainMenuCaption captions[kMainMenuItemCount];
    const MainMenuCaption* caption = nullptr;
    uint16_t phases[3] = {};
    int16_t window_rect[4] = {};
};

// Attaches the node callbacks to the trees the scene holds, reads the items' landing points and
// positions from the menu tree's nodes and collects the redraw rectangles.
void MainMenu_AttachTrees(MainMenuFlow* f, MainMenuScene* s);
// The backdrop: whole while the full-redraw counter is not 0 (a positive one then drops by 1),
// else only the active list's rectangles.
void MainMenu_RedrawBackground(MainMenuFlow* f, MainMenuScene* s);
void MainMenu_DrawCaption(const MainMenuCaption* c);
// The player-count window's tree at the animated rectangle (nothing while it is closed).
void MainMenu_DrawWindowTree(MainMenuFlow* f, MainMenuScene* s);
void MainMenu_DrawSparkles(const MainMenuEffects* e);
// Steps the burst, then draws its sixteen particles.
void MainMenu_DrawBurst(MainMenuEffects* e);
void MainMenu_DrawDialogs(const MainMenuDialog* d, const MainMenuRequest* r);
// The rows of a billboard strip for a sprite of this width: 2048 / width rounded down to an even
// number; 0 (no strip) for a width of 0 or above 1024.
int32_t MainMenu_GetTexScale(int32_t width);
// A picture drawn as strips of quads of `rows` rows each, from (x, y) downward, after the
// billboard set-up; nothing without rows, strips or room in the list's tail for their vertices.
void MainMenu_DrawBillboardStrips(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                                  int32_t format, int32_t size, int32_t rows, int32_t strips, int32_t palette);
// ---- The pointer's billboards ----

// Where a node puts its quad: a translation in scene space, where screen point (x, y) stands at
// (x - 320, 240 - y, -579), and a scale (negative x mirrors).
struct MainMenuPlacement {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float scale_x = 1.0f, scale_y = 1.0f;
};
// The shadow on the ground at y 350 (plus the bob's offset), smaller the higher the pointer; the
// body at the pointer's point.
void MainMenu_PlaceShadow(const MainMenuPointer* p, MainMenuPlacement* out);
void MainMenu_PlaceBody(const MainMenuPointer* p, MainMenuPlacement* out);
// The two billboards in their node's frame (its matrix loaded): the sprite's quad from
// (-w/2, h/2) down, centred on the node. The shadow: its first 34 rows at most in one strip, at an
// alpha that fades as the pointer rises; the body: its first 72 rows at most in three strips of 24
// with a load each, at a grey level that darkens as it rises. Each calls the billboard set-up list
// first; nothing without a sprite or room in the list's tail for the vertices.
void MainMenu_DrawShadowBillboard(const MainMenuPointer* p, SpriteImage* sprite);
void MainMenu_DrawBodyBillboard(const MainMenuPointer* p, SpriteImage* sprite);
// The pointer's two nodes, shadow then body, as the scene draws them. Their geo layouts (with the
// scene's camera) are not known: the scene's plane at z -579 is projected onto the screen pixel
// for pixel, where that camera shows it, and each node's placement is loaded as its matrix.
void MainMenu_DrawPointer(const MainMenuPointer* p);
// One frame of the menu's drawing: the list alone, and the list on the screen's frame.
void MainMenu_DrawFrameList(MainMenuFlow* f, MainMenuScene* s, uint16_t pressed, uint16_t repeated);
void MainMenu_DrawFrame(MainMenuFlow* f, MainMenuScene* s, uint16_t pressed, uint16_t repeated);
// The menu's set-up on an open screen: the pictures, the five scripts and their trees with their
// callbacks, the sprite banks, the text printer, the item table, pointer, sparkles and dialog.
void MainMenu_SetUpMenu(MainMenuFlow* f, MainMenuScene* s, MainMenuRequest* request, int32_t initial);
