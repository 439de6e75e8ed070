// The entry select's choice window: a framed list of text lines (the definition ChoiceMenu, its
// ChoiceLines following it) that opens and closes with an animation (ChoiceWindow, states closed,
// opening, open, closing, answered) and answers the chosen line's value or the definition's cancel
// value.
#pragma once

#include <cstdint>

struct MenuRectList;

// A line of a choice definition: its message entry, sound, value and alignment (0 left-aligned
// at the left margin, else aligned about the window's centre with that mode).
struct ChoiceLine {
    int16_t entry;
    int16_t sound;
    int16_t value;
    int16_t align;
};

// A choice definition as the fragment's data holds it (host order), its lines following.
struct ChoiceMenu {
    int16_t colour;
    int16_t icon;
    int32_t anchor_x;
    int16_t anchor_y;
    int16_t h_anchor;  // -1 left edge at x, 0 centred, 1 right edge at x
    int16_t v_anchor;  // -1 top at y, 0 centred, 1 bottom at y
    uint8_t margin_top, margin_bottom, margin_left, margin_right;
    uint8_t font;
    uint8_t extra_height;
    int8_t line_height;
    uint8_t letter_spacing;
    int16_t cancel_value;
    int16_t cancel_sound;
    int16_t line_count;
    int16_t message_file;
    ChoiceLine lines[1];
};

constexpr uint8_t kChoiceClosed = 0;
constexpr uint8_t kChoiceOpening = 1;
constexpr uint8_t kChoiceOpen = 2;
constexpr uint8_t kChoiceClosing = 3;
constexpr uint8_t kChoiceAnswered = 4;
constexpr float kChoiceOpenAmount = 16.0f;

struct ChoiceWindow {
    const ChoiceMenu* menu;
    float open;  // 0-16
    float pointer_phase;
    int16_t number;  // -1 none
    int16_t x, y, width, height;
    uint8_t state;
    int8_t cursor;
    int8_t controller;
    uint8_t several_values;
};

// The span the definitions must lie in (the fragment's data); a definition whose lines run past
// it is refused. Null bounds accept every definition.
void EntrySelect_ChoiceSetData(const void* begin, const void* end);
bool EntrySelect_ChoiceFits(const ChoiceMenu* menu);

void EntrySelect_ChoiceReset(ChoiceWindow* window);
// Lays the window out for a new definition and opens it; returns the previous state. A refused
// definition leaves the window closed.
int32_t EntrySelect_ChoiceOpen(ChoiceWindow* window, const ChoiceMenu* menu, int32_t controller, int32_t number);
// The answer once the closing ended (the line's value, or the cancel value); else opens and
// answers 0. A refused definition answers its cancel value at once.
int32_t EntrySelect_ChoicePoll(ChoiceWindow* window, const ChoiceMenu* menu, int32_t controller, int32_t number);
int32_t EntrySelect_ChoiceClose(ChoiceWindow* window);
void EntrySelect_ChoiceLayout(ChoiceWindow* window, const ChoiceMenu* menu, int32_t number);
// One frame: the opening, input (pressed: the window's controller's newly pressed buttons) or
// closing, and the window's rectangle in the redraw lists (when given). Elapsed in sixtieths.
void EntrySelect_ChoiceStep(ChoiceWindow* window, float elapsed, uint16_t pressed);
void EntrySelect_ChoiceUpdate(ChoiceWindow* window, MenuRectList* lists);
void EntrySelect_ChoiceDraw(ChoiceWindow* window, const MenuRectList* lists);
