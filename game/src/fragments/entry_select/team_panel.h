// The entry select's team panel: the strip in the upper half of the screen that holds the team of
// up to six being put together for one participant. It hands the controller to the box list while
// members are picked, admits candidates under the cup's rules (species and level; duplicates by
// species or, with the same-species flag, by individual), knows the items a member may not take,
// adds and removes members, opens the creature card on a member (the member review), runs the
// held-item assignment with its cancel, asks the team menu and its notices (records laid out in
// team_panel.cpp line after line, message file 15) and registers teams in the cup's team box, with
// the shuffle to the next slot.
#pragma once

#include <cstdint>

#include "fragments/menu_library/menu_library.h"

struct EntrySelectContext;
struct MenuRectList;
struct RulesRecord;

constexpr float kTeamPanelOpen = 16.0f;
constexpr int32_t kTeamPanelX = 85;
constexpr int32_t kTeamPanelY = 91;
constexpr int32_t kTeamPanelWidth = 473;
constexpr int32_t kTeamPanelHeight = 143;

struct TeamPanel {
    PartyPanel party;
    TeamPanel* previous;  // the team list's ring of rows
    TeamPanel* next;
    EntrySelectContext* screen;
    float open;     // 0 hidden, 16 shown
    float shuffle;  // 0-1 while the next team slides in
    int32_t changed;
    int32_t slide;
    int32_t close_style;
    int32_t shuffle_half;
    int8_t registration;  // -1 building for battle, else the box slot being filled
    uint8_t state;
    uint8_t saved_items[6];
    uint8_t hidden_frames;
};

// The panel's states.
enum : uint8_t {
    kTeamPanelHidden = 0,
    kTeamPanelWaiting = 1,
    kTeamPanelOpening = 2,
    kTeamPanelClosing = 3,
    kTeamPanelTeamMenu = 4,
    kTeamPanelRegistered = 5,
    kTeamPanelNotRegistered = 6,
    kTeamPanelLevelSum = 7,
    kTeamPanelCheckSum = 8,
    kTeamPanelOpenCard = 9,
    kTeamPanelItemAnswer = 10,
    kTeamPanelAnother = 11,
    kTeamPanelNextPick = 12,
    kTeamPanelPicking = 13,
    kTeamPanelCardWait = 14,
    kTeamPanelShuffle = 15,
    kTeamPanelRegister = 16,
    kTeamPanelReview = 17,
    kTeamPanelItemCard = 18,
};

// Stores the screen, cursor 0 on the participant's controller, the name (15 bytes at most) and
// id; the existing team's filled members copied (pictures loaded), else every cell empty; state 4
// shown unless the panel has been hidden three frames, then state 1 hidden.
void TeamPanel_Init(TeamPanel* p, EntrySelectContext* screen, const char* name, int32_t trainer_id,
                    const EntryMember* team, uint8_t* colour);
int32_t TeamPanel_Open(TeamPanel* p, int32_t registration, int32_t slide, int32_t close_style);
void TeamPanel_Update(TeamPanel* p, MenuRectList* lists);
void TeamPanel_Draw(TeamPanel* p, const MenuRectList* lists);
// 0 until hidden three frames; then 1 with members, -1 empty.
int32_t TeamPanel_GetResult(const TeamPanel* p);
int32_t TeamPanel_CopyTeam(const TeamPanel* p, CreatureRecord* destination);
int32_t TeamPanel_Abort(TeamPanel* p);
int32_t TeamPanel_ClearAll(TeamPanel* p);
int32_t TeamPanel_AddMember(TeamPanel* p, const MemberEntry* entry, int32_t item);
int32_t TeamPanel_RemoveLast(TeamPanel* p);
int32_t TeamPanel_FinishShort(TeamPanel* p);
bool TeamPanel_CanAdd(const TeamPanel* p, const MemberEntry* entry);
bool TeamPanel_HasIndividual(const TeamPanel* p, const MemberEntry* entry);
bool TeamPanel_IsItemHeld(const TeamPanel* p, int32_t item);
void TeamPanel_BuildItemBlockSet(const TeamPanel* p, uint32_t* set, int32_t member);
bool TeamPanel_IsRegistering(const TeamPanel* p);
bool TeamPanel_IsClosed(const TeamPanel* p);
bool TeamPanel_ShowsCursor(const TeamPanel* p);
bool TeamPanel_IsBrowsingMembers(const TeamPanel* p);
bool TeamPanel_ShowsPrompt(const TeamPanel* p);
// The level-sum rule is broken: a rules record whose limit lies below the lowest sum of three.
bool TeamPanel_BreaksLevelSum(const TeamPanel* p);
ScreenRect TeamPanel_Place(const TeamPanel* p);
void TeamPanel_ReportMove(const TeamPanel* p, int32_t opening);
// The team menu asked in state 4: 0-5 by held items, registration mode and the team box.
int32_t TeamPanel_MenuIndex(const TeamPanel* p);
