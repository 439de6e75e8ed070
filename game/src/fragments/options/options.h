// The options screen (fragment22): a list of seven rows (sound output, commentator voice, text
// language, subtitles, rule editor, erase all, leave) with a title bar, a two-question erase dialog
// and a three-choice save prompt, all of them elements that slide in, fade out and move; the tiled
// background, the bars and texts, and the idle model that shows up after fifteen seconds without
// A, B, up or down. Game's main thread only.
//
// The menu (`OptionsMenu`, states 0-12, results -2, 2, 3, 4, 100), its elements (`OptionsElement`),
// the entry record (`OptionsAtEntry`) and the idle model (`OptionsIdleModel`).
#pragma once

#include <cstdint>

struct ModelObject;

constexpr int32_t kOptionsElementSlots = 16;
constexpr int32_t kOptionsRows = 7;
constexpr uint16_t kOptionsIdleMask = 0xCC00;  // A, B, up, down

enum OptionsKind : int16_t {
    kOptionsFree = 0,
    kOptionsTitle = 1,
    kOptionsRow = 2,
    kOptionsEraseChoice = 3,
    kOptionsSaveChoice = 4,
};

enum OptionsAnimation : int16_t {
    kOptionsHidden = 0,
    kOptionsSlidingIn = 1,
    kOptionsIdle = 2,
    kOptionsMoving = 3,
    kOptionsFadingOut = 4,
};

// Results of the menu.
constexpr int16_t kOptionsNoResult = -2;
constexpr int16_t kOptionsRuleEditor = 2;
constexpr int16_t kOptionsErased = 3;
constexpr int16_t kOptionsLeave = 4;
constexpr int16_t kOptionsLeaveAndWrite = 100;

struct OptionsAtEntry {
    int16_t rules_edited;
    int16_t sound;
    int16_t voice;
};

struct OptionsElement {
    int16_t kind;
    int16_t index;
    int16_t animation;
    int16_t counter;
    int16_t bar_width;
    int16_t alpha;
    int16_t target_x, target_y;
    int16_t x, y;
    int16_t start_x, start_y;
    int16_t end_x, end_y;
    int16_t value;
    int16_t value_count;
    const uint8_t* value_labels;  // big-endian i16 entries of message file 26, null for none
};

struct OptionsMenu {
    int16_t state;
    int16_t cursor;
    int16_t erase_answer;
    int16_t save_answer;
    int16_t result;
    uint8_t flags;  // bit 0 set up, bit 1 input on
    int16_t counter;
    int16_t question;
    int16_t erase_alpha;
    int16_t save_alpha;
    int16_t cursor_kind;
    int16_t* cursor_target;
    OptionsAtEntry* at_entry;
    uint8_t* options;  // the working 16-byte options record
    uint8_t entry_copy[16];
    OptionsElement elements[kOptionsElementSlots];
};

constexpr uint8_t kOptionsSetUp = 0x01;
constexpr uint8_t kOptionsInput = 0x02;

// The row index shown at each display position (the cursor's order, top to bottom).
extern const int16_t kOptionsDisplayOrder[kOptionsRows];

extern OptionsMenu gOptionsMenu;

// The fragment's entry; both arguments are ignored. 1 after the save data was erased, else 0.
uint32_t Options_Main(uint64_t a, uint64_t b);

// The menu (the sprite file of the bars must load, else the menu is not set up).
void Options_InitMenu(uint8_t* options, OptionsAtEntry* at_entry);
void Options_StartMenu(int32_t mode);
// One frame: the current state's routine with pad 1's newly pressed and pressed-or-repeated
// buttons, then every element's animation.
void Options_UpdateMenu(uint16_t pressed, uint16_t repeated);
int32_t Options_GetResult();
void Options_LoadRowValues(OptionsMenu* menu, const uint8_t* record, int32_t apply);
void Options_StoreRowValues(OptionsMenu* menu);
bool Options_HasChanges();
OptionsElement* Options_FindElement(int32_t kind, int32_t index);
int32_t Options_ShowElement(int32_t kind, int32_t index);
int32_t Options_HideElement(int32_t kind, int32_t index);
int32_t Options_MoveElement(int32_t kind, int32_t index, int32_t x, int32_t y);
// Row 1's value that means commentary off: 1 with fewer than two announcer languages, else their count.
int32_t Options_VoiceOffValue();

// The idle model: hidden until `limit` frames pass without A, B, up or down; then shown at a
// random place and tilt, playing animation 2 and animation 0 in turn (a new place each time the
// toggle drops back to 0).
struct OptionsIdleModel {
    uint8_t idle;
    int16_t timer;
    int16_t limit;
    uint8_t toggle;
    int16_t x, y;
};
extern OptionsIdleModel gOptionsIdle;
void Options_ResetIdleModel(OptionsIdleModel* m, int32_t frame_rate);
// One frame with the newly pressed buttons and whether the shown model's animation has finished;
// answers the animation to start (-1 none). The place and tilt come from guRandom.
int32_t Options_StepIdleModel(OptionsIdleModel* m, uint16_t pressed, bool finished, int16_t* tilt);

// The drawing and the square's node callback.
void Options_SetUpScreen();
void Options_UpdateIdleModel(uint16_t pressed);
void Options_DrawFrame();
// The frame's list between its begin and its present: background, scene, menu.
void Options_DrawFrameList();
void Options_DrawMenu();
int32_t Options_ModelQuadCallback(int32_t event, void* node);
void Options_DrawModelQuad(const void* image);
