// The entry select's registered-team list: the teams of the cup's team box as three team-panel rows
// in a ring (the top team at most 8, rows only for the box's ten slots), two shown at a time; in
// mode 0 a participant takes one for the coming battle, in modes 1 (delete) and 2 (look) the teams
// are managed; a row opens into a preview where the creature card follows the member cursor (A and
// B are left to the card while it shows a move's detail). Deleting a team takes its members from
// the last, with one write of the save, then asks the after-deletion question.
#pragma once

#include <cstdint>

#include "fragments/entry_select/team_panel.h"
#include "fragments/menu_library/menu_library.h"

struct EntrySelectContext;
struct MenuRectList;

constexpr int32_t kTeamListRows = 3;
constexpr int32_t kTeamListTopMax = 8;  // the top row shows at most team 8: the cursor reaches team 9

struct TeamList {
    ScreenRect start;
    TeamPanel rows[kTeamListRows];
    TeamPanel* top;
    EntrySelectContext* screen;
    float open;          // 0-16
    float eased_row;     // towards the cursor row
    float eased_scroll;  // towards the scroll target
    float preview;       // 0-16
    float delete_timer;  // 0-120
    float delete_anim;   // 0-16
    float phase;         // the title's pulse
    int32_t last;        // the last participant's list
    int32_t cancelled;
    uint8_t port;
    uint8_t top_team;
    uint8_t state;
    uint8_t mode;  // 0 take, 1 delete, 2 look
    uint8_t row;   // the cursor row, 0 or 1
    uint8_t scroll_target;
};

enum : uint8_t {
    kTeamListHidden = 0,
    kTeamListOpening = 1,
    kTeamListInput = 2,
    kTeamListRowGlide = 3,
    kTeamListMenu = 4,
    kTeamListScroll = 5,
    kTeamListPreviewOpening = 6,
    kTeamListPreview = 7,
    kTeamListPreviewClosing = 8,
    kTeamListDeleteAnim = 9,
    kTeamListDeleting = 10,
    kTeamListQuestion = 11,
    kTeamListClosing = 12,
    kTeamListClosed = 13,
};

// Cleared and opened on team a: the top team a - 1 (0 for a below 2, at most 8), the cursor on
// row 1 unless a is 0; the three rows loaded.
void TeamList_Open(TeamList* list, EntrySelectContext* screen, int32_t controller, int32_t a);
void TeamList_Start(TeamList* list, const ScreenRect* place, int32_t mode, int32_t last);
void TeamList_Update(TeamList* list, MenuRectList* lists);
// One frame's input (the controller's pressed-or-repeated word) in state 2.
void TeamList_HandleInput(TeamList* list, uint16_t buttons);
void TeamList_Draw(TeamList* list, const MenuRectList* lists);
ScreenRect TeamList_Place(const TeamList* list);
// 0 until closed; then -1 when cancelled, else the chosen team's number + 1.
int32_t TeamList_GetResult(const TeamList* list);
// Team n into the row (its members, name and trainer id) when the box holds it, else the row
// emptied; the row's panel on the list's controller without a colour.
void TeamList_LoadRow(TeamList* list, TeamPanel* row, int32_t n);
void TeamList_LoadRows(TeamList* list);
void TeamList_FollowScroll(TeamList* list);
void TeamList_OpenCard(TeamList* list, int32_t only_when_changed);
// The number of the team under the cursor.
int32_t TeamList_CursorTeam(const TeamList* list);
