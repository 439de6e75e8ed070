// The event select (fragment24): two players with Game Boy cartridges in the Transfer Paks of
// controllers 1 and 2 choose one of five event categories on panels that slide on and off the
// screen, look at its rules, adjust two battle settings and start. The entry runs passes (a normal
// pass, or a pass that shows the rule viewer) until the players start or back out; the answer is
// (category + 1) << 16 | sub-choice, or 0.
//
// - event_parties.cpp: the players' cartridges, their statuses, the party check against a rules
//   record, the placeholder parties of the level-class challenge.
// - event_panels.cpp: the twenty panels, their animations and the redraw regions.
// - event_machine.cpp: the panel machine (states 0-9) that turns the pad into a decision.
// - event_draw.cpp: each frame's drawing.
// - event_select_screen.cpp: the entry, its passes, the outer step and the hand-over.
//
// The fragment's tables are read from its data in the cartridge image (game/link/fragment24.json).
// Game main thread only.
//
// The panel record and its types, the redraw region, the players and their panel views, the panel
// machine's state (`EventSelectMachine`) and the screen's state across the passes of one call
// (`EventSelectScreen`); the event record and the participants are `data/screen_records.h`.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "data/rules.h"
#include "data/screen_records.h"

constexpr int32_t kEventPanelSlots = 20;
constexpr int32_t kEventRegionRows = 32;
constexpr int32_t kEventCustomMax = 8;
constexpr int32_t kEventPictureTexels = 40 * 40;

enum EventPanelType : int16_t {
    kEventPanelNone = 0,
    kEventPanelCategory = 1,
    kEventPanelSettingsButton = 2,
    kEventPanelMessage = 3,
    kEventPanelSettingsTitle = 4,
    kEventPanelSettings = 5,
    kEventPanelLevelList = 6,
    kEventPanelCustomList = 7,
    kEventPanelPlayer = 8,
    kEventPanelButton = 9,
    kEventPanelError = 10,
};

enum EventPanelMotion : int16_t {
    kEventPanelHidden = 0,
    kEventPanelSlidingIn = 1,
    kEventPanelShown = 2,
    kEventPanelMoving = 3,
    kEventPanelSlidingOut = 4,
};

constexpr uint16_t kEventPanelSelectable = 0x1;
constexpr uint16_t kEventPanelAvailable = 0x2;

// Machine flags.
constexpr uint16_t kEventActive = 0x01;
constexpr uint16_t kEventReady = 0x02;      // both parties valid: the ready mark shows
constexpr uint16_t kEventInvalid = 0x04;    // a party is invalid: the invalid text shows
constexpr uint16_t kEventRulesHint = 0x08;  // the cursor's category has rules to view
constexpr uint16_t kEventViewPending = 0x10;

// Decisions.
constexpr int16_t kEventNoDecision = -2;
constexpr int16_t kEventBack = -1;
constexpr int16_t kEventViewRules = 0x100;

// Creature marks of the party check.
constexpr uint16_t kEventMarkNotAllowed = 0x1;
constexpr uint16_t kEventMarkLevel = 0x2;
constexpr uint16_t kEventMarkSameSpecies = 0x4;
constexpr uint16_t kEventMarkSameItem = 0x8;

struct EventPoint {
    int16_t x, y;
};

struct EventPanel {
    int16_t type;
    int16_t index;
    uint16_t flags;
    int16_t motion;
    int16_t frame;
    EventPoint offset;
    EventPoint home;
    EventPoint entry_in_use;
    EventPoint exit_in_use;
    EventPoint offsets[8];  // entry offsets 0-3, exit offsets 4-7
    EventPoint saved_home;
    EventPoint move_start;
    EventPoint move_target;
    int16_t width;
    int16_t height;
    uint8_t colour[3];  // all 0: the colour follows the flags
    uint32_t tag;
    // Category panels.
    int16_t icon_frame;
    int16_t icon_counter;
    // The message box.
    int16_t fading;
    int16_t fade_counter;
    int16_t wanted;
    int16_t shown;
    int16_t fade_alpha;
    // Player panels.
    uint16_t trainer_id;
    int16_t count;
    uint16_t marks[6];
    int16_t level_sum_mark;
    // The error panel.
    int16_t error_codes[2];
};

// A redraw region: -1 changes every frame, n > 0 redrawn while the decremented counter stays
// non-zero, 0 nothing to redraw. Inclusive screen coordinates.
struct EventRegion {
    uint32_t tag;
    int16_t counter;
    int16_t left, right, bottom, top;
};

// One player as the cartridge gave it.
struct EventPlayer {
    int32_t load_error;
    int32_t kind;
    int32_t party_count;
    bool connected;
    uint8_t status;  // 0 ready, 1-5 the error panel's reasons
    uint8_t extra;
    uint16_t trainer_id;
    char name[13];  // always terminated
    CreatureRecord party[6];
    uint16_t pictures[6][kEventPictureTexels];
};

// What a player panel shows: the player's own party, or the level-class challenge's placeholders.
struct EventPlayerView {
    uint8_t status;
    uint16_t trainer_id;
    int16_t count;
    const char* name;
    const CreatureRecord* party;
    const uint16_t (*pictures)[kEventPictureTexels];  // null: the placeholder sprite
    CreatureRecord placeholders[6];
};

// The panel machine and the panels.
struct EventSelectMachine {
    int16_t state;
    int16_t sub;
    int16_t return_state;
    uint16_t flags;
    int16_t grid_cursor;
    int16_t decision;
    // The settings editor.
    int16_t row_cursor;
    uint16_t saved_flag, saved_first, saved_second;
    bool row_enabled[4];
    // The lists.
    int16_t level_cursor;
    int16_t custom_cursor;
    int16_t custom_count;
    char custom_names[kEventCustomMax][64];
    const RulesRecord* custom_sets;
    // The confirmation.
    int16_t button_cursor;
    bool button_enabled[3];
    bool invalid_sounded;
    int16_t error_mode;  // 0 from the first check, 1 from a choice
    EventPanel panels[kEventPanelSlots];
    EventRegion regions[kEventRegionRows];
    int32_t region_count;
    EventPlayerView views[2];
    bool slide_sound_negative;
    bool slide_sound_positive;
    EventPanel* active[kEventPanelSlots + 1];  // ends with null
    EventPanel* saved[kEventPanelSlots + 1];
    EventRecord* event;
    // Drawing.
    uint16_t fast_phase, slow_phase, arrow_phase;
    int16_t ready_alpha, invalid_alpha;
};

// The screen across the passes of one call.
struct EventSelectScreen {
    EventRecord* event;
    int32_t category;
    int32_t sub_choice;
    int32_t return_state;
    const RulesRecord* rules;
    int16_t outer_step;
    int16_t counter;
    int16_t view_rules;
    int16_t custom_count;
    RulesRecord custom_sets[kEventCustomMax];
    EventPlayer players[2];
    int16_t level_cursor;
    int16_t custom_cursor;
};

EventSelectMachine* EventSelect_Machine();
EventSelectScreen* EventSelect_Screen();

// ---- Entry and hand-over ----

uint32_t EventSelect_Main(uint64_t previous_answer, uint64_t event_record);
// A pass's set-up: the assets and a cleared working state, both players read, then the custom
// sets, the balloons and the panel machine (resumed on a later pass).
void EventSelect_SetUp(EventSelectScreen* s, uint32_t previous_answer, bool first_pass);
void EventSelect_SetUpAssets(EventSelectScreen* s);
void EventSelect_SetUpPanels(EventSelectScreen* s, uint32_t previous_answer, bool first_pass);
// 1 view rules, 0 finished.
int32_t EventSelect_Run(EventSelectScreen* s, bool first_pass);
void EventSelect_StepOuter(EventSelectScreen* s, bool first_pass);
// 0 none yet, 1 view rules, 2 start, 3 back.
int32_t EventSelect_TakeDecision(EventSelectScreen* s);
uint32_t EventSelect_Answer(int32_t category, int32_t sub_choice);
void EventSelect_WriteParticipants(const EventSelectScreen* s);
// Message file 27's help text for a panel state (-1 none known).
int32_t EventSelect_HelpEntry(int32_t state, int32_t category);

// ---- Parties and rule checks ----

void EventSelect_ReadPlayers(EventSelectScreen* s);
int32_t EventSelect_CheckParty(uint16_t* marks, int16_t* level_sum_mark, const RulesRecord* rules, int32_t count,
                               const CreatureRecord* party);
const RulesRecord* EventSelect_GetCategoryRules(int32_t category, int32_t custom_index);
bool EventSelect_LevelInRange(const RulesRecord* rules, int32_t level);
void EventSelect_MakePlaceholder(CreatureRecord* record, int32_t level_class);
// The status table: 0 ready, 3 unreadable, 5 short, 4 no cartridge (load error 2), 1 connected
// without a cartridge, 2 no controller.
uint8_t EventSelect_PlayerStatus(int32_t kind, int32_t load_error, int32_t count, bool connected);
// A 12-byte text of outside origin copied with a terminator (13 bytes out).
void EventSelect_CopyName(char* out, const char* in);

// ---- Panels and animation ----

void EventSelect_BuildPanels(EventSelectMachine* m);
void EventSelect_InitPanel(EventPanel* p, int32_t type, int32_t index);
EventPanel* EventSelect_FindPanel(EventSelectMachine* m, int32_t type, int32_t index);
void EventSelect_StartSlideIn(EventSelectMachine* m, EventPanel* p, int32_t direction);
void EventSelect_StartMove(EventSelectMachine* m, EventPanel* p, bool back);
void EventSelect_StartSlideOut(EventSelectMachine* m, EventPanel* p, int32_t exit);
void EventSelect_AnimatePanel(EventSelectMachine* m, EventPanel* p);
bool EventSelect_AllShown(const EventSelectMachine* m);
bool EventSelect_AllHidden(const EventSelectMachine* m);
EventPanel* const* EventSelect_NthEntry(EventPanel* const* list, int32_t n);
void EventSelect_AddRegion(EventSelectMachine* m, uint32_t tag, int16_t counter, int32_t left, int32_t top,
                           int32_t right, int32_t bottom);
EventRegion* EventSelect_FindRegion(EventSelectMachine* m, uint32_t tag);
// True when the region is to be redrawn; its scissor is then set.
bool EventSelect_ClipToRegion(EventRegion* r);
void EventSelect_SetFullCounter(EventSelectMachine* m, int16_t counter);
int16_t EventSelect_GetFullCounter(const EventSelectMachine* m);
// The panel's current top-left corner.
EventPoint EventSelect_PanelCorner(const EventPanel* p);

// ---- The panel machine ----

bool EventSelect_InitState(EventSelectMachine* m, uint32_t previous_answer, EventRecord* event, int32_t custom_count,
                           const RulesRecord* custom_sets, int32_t level_cursor, int32_t custom_cursor);
void EventSelect_SetPlayers(EventSelectMachine* m, const EventPlayer* players);
void EventSelect_Start(EventSelectMachine* m);
void EventSelect_Resume(EventSelectMachine* m, int32_t return_state);
void EventSelect_EnterGrid(EventSelectMachine* m, int32_t direction);
void EventSelect_EnterConfirm(EventSelectMachine* m, bool resume);
void EventSelect_EnterError(EventSelectMachine* m);
void EventSelect_Update(EventSelectMachine* m, uint16_t pressed, uint16_t repeat, uint16_t held);
int16_t EventSelect_GetDecision(const EventSelectMachine* m);

// ---- Drawing ----

void EventSelect_Draw(EventSelectMachine* m);
void EventSelect_DrawPanelFrame(EventSelectMachine* m, const EventPanel* p);
void EventSelect_DrawPlayerPanel(EventSelectMachine* m, const EventPanel* p);
