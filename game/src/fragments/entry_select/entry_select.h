// The entry select (fragment14): the choice window the screen offers one controller, a framed
// list of text lines that opens and closes with an animation and answers the chosen line's value
// or the definition's cancel value.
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

// ---- The flow's participants ----

struct EntrySetup;
struct EntryMember;

constexpr int32_t kEntrySourceBox = 4;
constexpr int32_t kEntrySourceNone = 255;
constexpr int32_t kEntryStateSourceMenu = 0;
constexpr int32_t kEntryStateTeamBuilding = 1;
constexpr int32_t kEntryStateBoxTeam = 5;
constexpr int32_t kEntryStateBack = 8;
constexpr int32_t kEntryStateFinished = 9;

// A participant is present with a map value of -1 (a computer) or above.
bool EntrySelect_IsPresent(const EntrySetup* setup, int32_t participant);
// The first present participant, the next after a (a + 1 to 3) and the previous before a; -1 none.
int32_t EntrySelect_FirstPresent(const EntrySetup* setup);
int32_t EntrySelect_NextPresent(const EntrySetup* setup, int32_t a);
int32_t EntrySelect_PreviousPresent(const EntrySetup* setup, int32_t a);
// At most one map value 0-3.
bool EntrySelect_AtMostOneHuman(const EntrySetup* setup);
// The state a participant starts in by its source (a box source empties its slots first).
int32_t EntrySelect_StartState(EntrySetup* setup, int32_t participant);
// The state after the participant is done: the next present one's start state, else finished.
int32_t EntrySelect_AfterParticipant(EntrySetup* setup, int32_t* participant);
// The six chosen members into participant a's slots (items dropped under rules without held
// items); with no trainer name the default name (message 15 entry 98 + controller) and id 0.
void EntrySelect_StoreMembers(EntrySetup* setup, int32_t a, const EntryMember* members, const char* trainer_name,
                              uint16_t trainer_id);
// -1 in state 8, 1 in state 9, else 0.
int32_t EntrySelect_Result(int32_t state);
