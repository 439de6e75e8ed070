// The entry select (fragment14): the choice window the screen offers one controller, a framed
// list of text lines that opens and closes with an animation and answers the chosen line's value
// or the definition's cancel value.
#pragma once

#include <cstdint>

#include "data/rules.h"
#include "fragments/entry_select/box_list.h"
#include "fragments/entry_select/team_panel.h"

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
constexpr int32_t kEntryStateStorage = 2;
constexpr int32_t kEntryStateCartMenu = 3;
constexpr int32_t kEntryStateCartTeam = 4;
constexpr int32_t kEntryStateBoxTeam = 5;
constexpr int32_t kEntryStateBoxList2 = 6;
constexpr int32_t kEntryStateBoxList1 = 7;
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

// ---- The entry and its frame loop ----

struct MenuRectList;

// The entry (ignored, entry record): 1 when the entries were made, 0 when the player backed out.
uint32_t fragment14(uint64_t unused, uint64_t entry);
// The background picture's file: 23 in rules mode 14, else the rules' picture; in mode 6 the
// room's group 0-2 gives 26, 27 or 13; kind 5 gives 46 and kind 4 gives 14 over all of these.
int32_t EntrySelect_GetBackground(const EntrySetup* setup);
void EntrySelect_SetFillColourForRoom(const EntrySetup* setup);
void EntrySelect_AddBackgroundRects(MenuRectList* lists);
void EntrySelect_DrawBackground(const MenuRectList* lists, const void* picture);
// The exit's steps: 0 until the screen is clear; 1 on the outcome (a fade out, the balloons
// closed, a countdown of 5); 3 counts down (six frames); 2 waits for black (own screen only); 4 done.
int32_t EntrySelect_StepExit(int32_t step);
void EntrySelect_LoadRentals();
void EntrySelect_RunLoop();

// ---- The screen's record and its states ----

struct ModelLoader;
struct ModelView;

constexpr uint32_t kEntryPictureBytes = 40 * 40 * 2;

// The screen's one record, cleared at set-up: the components of the rest of the fragment in their
// order (the choice window, the placeholder picture, the box list and the team panel so far),
// then what the states keep.
struct EntrySelectContext {
    ChoiceWindow choice;
    uint8_t picture[kEntryPictureBytes];  // species 132, for the team panel's registration mode
    BoxList box_list;
    TeamPanel team_panel;
    uint8_t state;
    uint8_t next_state;
    uint8_t change;
    int8_t participant;
    uint8_t cart_slot;  // the slot chosen to register from; 255 none
    EntrySetup* setup;
    const char* balloon_text;  // the last text balloon 1 was given
    uint8_t third_edition;     // the current cartridge is the third second-generation edition
    uint8_t visited;           // the source menu was shown
    uint8_t registered;        // a team was stored into the box
    ModelLoader* loader;
    ModelView* view;  // 56 x 56
    uint8_t colour[3];       // the panels' frame colour, stepped towards the participant's
    ScreenRect place;        // handed from one window to the next
    const void* background;  // the screen's picture
    MenuRectList* rects;     // the frame's rectangle lists (none: everything is drawn)
    RentalList rentals;
};

// The current participant's controller: its map byte when 0-3, else 0.
int32_t EntrySelect_GetCurrentPad(const EntrySelectContext* c);
// The team-building states' components: the item set, the box list on the source (a slot 0-3,
// else the rentals), the team panel with the participant's team (none when registering) and
// their opening; the answer of the panel once it closed; the chosen members.
void TeamBuilding_Open(EntrySelectContext* c, int32_t source, int32_t last_present, int32_t registering);
bool TeamBuilding_Result(EntrySelectContext* c, int32_t* result);
void TeamBuilding_Draw(EntrySelectContext* c);

// The set-up: a participant whose cartridge failed to load loses its source and members; the
// first present participant starts by its source (none: finished); both balloons open; region
// "PPCT" is pushed. The picture buffer null: the context's own.
void EntrySelect_Setup(EntrySelectContext* c, const void* trainer_table, EntrySetup* setup, void* picture);
// Sets the state and runs its enter handler (balloon 1's text first).
void EntrySelect_EnterState(EntrySelectContext* c, int32_t state);
// One frame: a requested change first, then the state's update handler.
void EntrySelect_UpdateState(EntrySelectContext* c, int32_t frame);
void EntrySelect_DrawState(EntrySelectContext* c, int32_t frame);
// Balloon 1 gets the text and opens again only when it differs from the last one it was given.
void EntrySelect_SetBalloonText(EntrySelectContext* c, const char* text);
// -1 left backwards (state 8), 1 finished (state 9), else 0.
int32_t EntrySelect_ContextResult(const EntrySelectContext* c);
void EntrySelect_Close(EntrySelectContext* c);
// Pops and pushes "PPCT", marks the slot in use and loads its main block and boxes.
void EntrySelect_ReloadCartSlot(EntrySelectContext* c, int32_t slot);
// The slot holds the third second-generation edition with its extra data kept.
bool EntrySelect_IsThirdEdition(int32_t slot);
void EntrySelect_ClearSlotsInUse();
int32_t EntrySelect_FreeBoxSlot();
// Stores the team (members' flag bit 1 cleared), the third-edition flag, name and trainer id in
// the entry's team box at its first free slot, seals and writes the banks: 1 when stored and
// written, 0 without a box, with the box full, or when the box's bank failed to write.
int32_t EntrySelect_SaveTeamToBox(EntrySelectContext* c, const EntryMember* members, int32_t count, const char* name,
                                  uint16_t trainer_id);
