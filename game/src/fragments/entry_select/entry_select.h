// The entry select (fragment14): the participants of the flow, the entry and its frame loop, the
// screen's record with its components and the states over them.
#pragma once

#include <cstdint>

#include "data/rules.h"
#include "fragments/entry_select/choice_window.h"
#include "fragments/entry_select/entry_context.h"
#include "fragments/entry_select/box_list.h"
#include "fragments/entry_select/team_panel.h"

struct MenuRectList;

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
int32_t TeamSelect_GetBackground(const EntrySetup* setup);
void TeamSelect_SetFillColourForRoom(const EntrySetup* setup);
void TeamSelect_AddBackgroundRects(MenuRectList* lists);
void TeamSelect_DrawBackground(const MenuRectList* lists, const void* picture);
// The exit's steps: 0 until the screen is clear; 1 on the outcome (a fade out, the balloons
// closed, a countdown of 5); 3 counts down (six frames); 2 waits for black (own screen only); 4 done.
int32_t TeamSelect_StepExit(int32_t step);
void TeamSelect_LoadRentals();
void TeamSelect_RunLoop();

// ---- The screen's record and its states ----

struct ModelLoader;
struct ModelView;

constexpr uint32_t kEntryPictureBytes = 40 * 40 * 2;

#include "fragments/entry_select/creature_card.h"
#include "fragments/entry_select/item_picker.h"
#include "fragments/entry_select/reg_menu.h"
#include "fragments/entry_select/source_picker.h"
#include "fragments/entry_select/team_list.h"

// The screen's one record, cleared at set-up: the components of the rest of the fragment in their
// order (the creature card, the choice window, the placeholder picture, the held-item chooser,
// the box list, the team panel, the registered teams, the registration menu and the source
// chooser), then what the states keep.
struct EntrySelectContext {
    CreatureCard card;
    ChoiceWindow choice;
    uint8_t picture[kEntryPictureBytes];  // species 132, for the team panel's registration mode
    ItemPicker item_picker;
    BoxList box_list;
    TeamPanel team_panel;
    TeamList team_list;
    RegMenu reg_menu;
    SourcePicker source;
    uint8_t state;
    uint8_t next_state;
    uint8_t change;
    int8_t participant;
    uint8_t cart_slot;  // the slot chosen to register from; 255 none
    EntrySetup* setup;
    const char* balloon_text;  // the last text balloon 1 was given
    uint8_t third_edition;     // the current cartridge is the third second-generation edition
    uint8_t visited;           // the source menu was shown
    ModelLoader* loader;
    ModelView* view;  // 56 x 56
    uint8_t colour[3];       // the panels' frame colour, stepped towards the participant's
    ScreenRect place;        // handed from one window to the next
    const void* background;  // the screen's picture
    MenuRectList* rects;     // the frame's rectangle lists (none: everything is drawn)
    RentalList rentals;
};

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
