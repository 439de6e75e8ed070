// The castle's halls (fragment21): the hall and entry records of the fragment's data, the entries'
// run-time state, the player's castle progress and its save, the set-up of a hall, the hall's
// input and drawing, the event ceremonies, the card panel with its drawing, the dissolve that
// covers the screen for a ceremony, and the debug selection screen. The entry and the hall loop
// (castle.h) call these once a frame. Game threads only.
//
// The halls' records and state (`gCastle`), the panel (`gCastlePanel`), the dissolve (`gDissolve`)
// and every operation below.
#pragma once

#include <cstdint>

#include "fragments/gym_leader_castle/castle.h"
#include "game_link.h"

struct UiNode;
struct RomArchive;
struct SpriteImage;

constexpr int32_t kCastleMaxEntries = 10;
constexpr int32_t kCastleMaxTrainers = 8;
constexpr uint32_t kCastleTrainerBytes = 152;
constexpr const char* kCastleSource = "game/src/fragments/gym_leader_castle/fragment21_140B40";

// A team of the castle's team archive as the halls read it: the trainer count, then 152-byte
// trainer records from byte 4 (the last the room's leader): heading + 1, name + 1, a byte, the
// portrait text's file offset from 76.
struct CastleTeam {
    const uint8_t* bytes;
    uint32_t size;  // bytes of the archive entry
};

// The run-time state of entry i of the open hall.
struct CastleEntryState {
    int16_t selectable;
    int16_t shown;
    UiNode* node_b;  // a text node whose first colour tints the entry's cards
    const uint8_t* team;
    uint32_t team_size;
    int16_t marker_x, marker_y;
    int16_t door_x[2], door_y[2];
    SpriteImage* portraits[kCastleMaxTrainers];
};

// The 24-byte progress record of a round in the settings block.
struct CastleProgress {
    uint8_t bytes[24];
};
uint16_t CastleProgress_Hall1(const CastleProgress& p);
uint16_t CastleProgress_Hall3(const CastleProgress& p);
uint16_t CastleProgress_Hall2(const CastleProgress& p);

// The ceremony record.
struct CastleCeremony {
    uint16_t event;
    uint16_t flags;  // bit 0 window shown, 1 refresh cards, 2 move cursor, 3 stop music, 4 restore music
    uint16_t stage;  // 0 none, 1 opening, 2 waiting for A, 3 closing
    int16_t counter;
    uint16_t sub_step;
    int16_t alpha_a;
    int16_t alpha_b;
    int16_t window_width, window_height;
};
struct CastleCeremonyTree {
    UiNode* root;
    UiNode* anchor;  // r_cl
    UiNode* band;    // r_rg
    int16_t window_x;
    int16_t window_width, window_height, window_inner_width, window_inner_height;
};

// What the halls keep beside the loop's CastleScreenState (hall type, cursor, buttons flag as the
// rules hint, frozen counters as the clock stop, next hall, argument, result).
struct CastleHallState {
    int16_t hall_flag;
    int16_t blink;
    int16_t entry_count;
    int16_t marker_clock;  // 0-11
    UiNode* tint_node;
    const CastleHall* hall;
    CastleProgress progress;  // the round's record
    uint16_t hall1_bits, hall3_bits, hall2_bits;
    uint8_t event_bits;
    CastleEntryState entries[kCastleMaxEntries];
    void* background;
    UiNode* tree;
    RomArchive* teams;
    int16_t debug_cursor;
    int16_t debug_choice;
    int16_t debug_state;
    CastleCeremony ceremony;
    CastleCeremonyTree ceremony_trees[2];
};
extern CastleHallState gCastle;

// ---- Halls: records, set-up and progress ----
void Castle_Begin();
void Castle_SetupHall(int32_t hall, int32_t returning);
void Castle_InitEntries(int32_t hall, uint16_t progress, UiNode* tree, const CastleEntry* entries, int32_t count);
void Castle_RefreshEntries();
int32_t Castle_GetEntryFlags(int16_t* selectable, int16_t* shown, int32_t hall, uint16_t progress, int32_t ignored,
                             int32_t index, int32_t room);
void Castle_RecordEvent(const CastleCeremony* ceremony);
int32_t Castle_FindEntryByRoom(const CastleEntry* entries, int32_t count, int32_t room);
int32_t Castle_FindEntryPosition(const CastleEntry* entries, int32_t count, int32_t room);
int32_t Castle_SelectableOrNone(int32_t index);
int32_t Castle_ShouldWaitOnEnter(int32_t hall, int32_t cursor, int32_t marker_room, const CastleEntryState* entries,
                                 uint16_t hall2_bits);
// The team's whole trainer records (at most 8, only those inside the entry), 0 without a team.
int32_t Castle_TeamTrainerCount(const uint8_t* team, uint32_t size);
uint16_t Castle_GetLeaderHeading(const uint8_t* team, uint32_t size);
uint16_t Castle_GetLeaderName(const uint8_t* team, uint32_t size);
// The open hall's entry and its state (null outside the hall's entries).
const CastleEntry* Castle_Entry(int32_t index);
CastleEntryState* Castle_EntryState(int32_t index);
int32_t Castle_HallCount(const CastleHall* hall);

// The loop's row queries over the open hall.
int32_t Castle_RowValue(int32_t row);
int32_t Castle_RowNextView(int32_t row);
int32_t Castle_RowConfirmEntry(int32_t row);
int32_t Castle_RowSlot(int32_t row);
int32_t Castle_RowPartyCount(int32_t row);
int32_t Castle_AsksConfirmation();

// ---- Hall input and drawing ----
int32_t Castle_HandleHallInput();
int32_t Castle_HandleTeamInput();
void Castle_MarkerNodeCallback(int32_t event, UiNode* node);
void Castle_TintNodeCallback(int32_t event, UiNode* node);
// The room screen's nodes: r_bt and rule (shown with the rules hint), c_bt and kant (shown with the
// hall flag), yaji and mdol (alpha pulsing over 128 frames), each entry's picture (value = entry)
// and its two door marks (value = entry, + 256 for the second).
void Castle_ButtonsNodeCallback(int32_t event, UiNode* node);
void Castle_HallFlagNodeCallback(int32_t event, UiNode* node);
void Castle_PulseNodeCallback(int32_t event, UiNode* node);
void Castle_PulseTextCallback(int32_t event, UiNode* node);
void Castle_IconNodeCallback(int32_t event, UiNode* node);
void Castle_DoorNodeCallback(int32_t event, UiNode* node);
void Castle_GetGradientColors(uint8_t* prim, uint8_t* env, int32_t cursor, int32_t count, int32_t start);
void Castle_DrawBackground();
void Castle_DrawFrame();
void Castle_DrawHint(int32_t y, int32_t sprite_entry, int32_t message_entry);
void Castle_Idle();
// Reads a node as the given kind: a mismatch is reported and the node then not read (null).
UiNode* Castle_NodeAs(UiNode* node, int32_t kind, int32_t line);

// ---- Event ceremony ----
int32_t Castle_GetPendingEvent(int32_t hall, int32_t cursor, const CastleEntry* entry, uint8_t event_bits,
                               int32_t keep_marker);
void Castle_StartCeremony(int32_t event);
void Castle_CeremonyStep();
void Castle_CeremonyOpenStep(CastleCeremony* c);
void Castle_CeremonyWaitStep(CastleCeremony* c);
void Castle_CeremonyCloseStep(CastleCeremony* c);
void Castle_DrawCeremony();
int32_t Castle_IsCeremonyIdle();
int32_t Castle_GetCeremonyEvent();
void Castle_BuildCeremonyTrees();
void Castle_DrawTintedSprite(int32_t x, int32_t y, SpriteImage* sprite, const uint8_t* colour_a,
                             const uint8_t* colour_b);

// ---- Card panel ----
struct CastleActor {
    int16_t kind;  // 0 free, 1 main card, 2 trainer card
    int16_t id;
    int16_t layout;  // 0 one portrait, 1 four
    int16_t motion;  // 0 idle, 1 sliding in, 2 settled, 3 resizing, 4 moving, 5 sliding out
    int16_t draw_key;
    int16_t counter;
    int16_t crossfade;  // -1 none
    int16_t offset_x, offset_y;
    int16_t slide_x, slide_y;
    int16_t x, y;
    int16_t from_x, from_y, to_x, to_y;
    int16_t width, height;
    int16_t alpha;
    int16_t text_file, text_entry, name_entry, variable_entry;
    SpriteImage* picture;
    SpriteImage* quad[4];
    uint8_t colour[4];
    int16_t from_width, to_width;
    uint8_t from_colour[4], to_colour[4];
    int16_t next_text_file, next_text_entry, next_name_entry;
    SpriteImage* next_picture;
};
constexpr int32_t kCastleActors = 16;

struct CastlePanel {
    uint16_t state;  // 0 idle, 1 slide in, 2 ready, 3 show team, 4 team shown, 5 hide team, 6 exit
    int16_t sub_state;
    int16_t counter;
    uint8_t flags;  // bit 0 stack below, 1 slide from the left, 2 clip set, 3 clip the quad card
    int16_t exit_direction;
    int16_t main_count, trainer_count;
    int16_t main_width, card_height, trainer_width;
    int16_t heading_file, heading_entry;
    int16_t main_x, main_y;
    int16_t text1_x, text1_y, text2_x, text2_y, picture_x, picture_y;
    int16_t clip_x, clip_y, clip_width, clip_height;
    int16_t quad_width, quad_height, quad_x, quad_y, quad_text_y;
    int16_t quad_picture_x[4], quad_picture_y[4];
    CastleActor actors[kCastleActors];
};
extern CastlePanel gCastlePanel;

void CastlePanel_Reset();
void CastlePanel_SetLayout(int32_t main_x, int32_t main_y, int32_t main_width, int32_t card_height,
                           int32_t trainer_width, const int16_t text1[2], const int16_t text2[2],
                           const int16_t picture[2], int32_t flag_a, int32_t flag_b);
void CastlePanel_SetQuadLayout(int32_t x, int32_t y, int32_t width, int32_t height, const int16_t text[2],
                               const int16_t pictures[4][2]);
void CastlePanel_SetClip(int32_t x, int32_t y, int32_t width, int32_t height);
void CastlePanel_Open();
int32_t CastlePanel_IsReady();
void CastlePanel_ShowTeam(int32_t file, int32_t entry);
int32_t CastlePanel_IsTeamShown();
void CastlePanel_HideTeam();
int32_t CastlePanel_Exit();
int32_t CastlePanel_ExitBack();
int32_t CastlePanel_IsIdle();
void CastlePanel_StartSlideIn(int32_t* out_state);
void CastlePanel_ShowSecond();
void CastlePanel_HideSecond();
void CastlePanel_Step();
void CastlePanel_Draw();

CastleActor* Castle_FindActor(int32_t kind, int32_t id);
CastleActor* CastlePanel_FindFreeActor();
CastleActor* Castle_AddMainActor(int32_t id, const uint8_t* colour, int32_t text_entry, int32_t name_entry,
                                 SpriteImage* picture);
CastleActor* Castle_AddQuadActor(int32_t id, const uint8_t* colour, int32_t text_entry, SpriteImage* const pictures[4]);
CastleActor* Castle_AddTrainerActor(int32_t id, int32_t last_id, int32_t text_entry, int32_t name_entry,
                                    SpriteImage* picture);
void Castle_RemoveTrainerActor(int32_t id);
int32_t CastleActor_SetContent(int32_t main_id, const uint8_t* colour, int32_t variable_entry, int32_t text_file,
                               int32_t text_entry, int32_t name_entry, SpriteImage* picture);
void CastleActor_StartSlideIn(CastleActor* a, int32_t side);
void CastleActor_StartResize(CastleActor* a, int32_t width);
void CastleActor_StartMove(CastleActor* a, int32_t x, int32_t y);
void CastleActor_StartSlideOut(CastleActor* a, int32_t side);
void Castle_SetupPanel();
void Castle_AddTrainerCards(const CastleEntryState* entry);

// ---- Card drawing ----
void CastleActor_DrawBackground(const CastleActor* a, int32_t x, int32_t y, int32_t w, int32_t h);
void CastleActor_DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h);
void CastleActor_DrawSingle(const CastleActor* a, int32_t x, int32_t y);
void CastleActor_DrawQuad(const CastleActor* a, int32_t x, int32_t y);

// ---- Dissolve ----
constexpr int32_t kDissolveColumns = 160;
constexpr int32_t kDissolveRows = 120;
constexpr int32_t kDissolveCells = kDissolveColumns * kDissolveRows;
// A transition that has not ended after this many frames ends there (every cell done).
constexpr int32_t kDissolveFrameLimit = 600;
struct Dissolve {
    uint16_t state;  // 0 idle, 1 seeding, 2 covering, 3 covered, 4 uncovering
    uint16_t counter;
    uint16_t flags;  // bit 0 uncover
    uint16_t steps;
    uint8_t cells[kDissolveCells / 4];
};
extern Dissolve gDissolve;
void Dissolve_Reset();
int32_t Dissolve_StartCover();
int32_t Dissolve_StartUncover();
int32_t Dissolve_IsCovered();
int32_t Dissolve_IsIdle();
void Dissolve_Step();
int32_t Dissolve_Seed(Dissolve* d);
void Dissolve_Grow(Dissolve* d);
int32_t Dissolve_CountEmptyNeighbours(uint8_t flags[8], const uint8_t* cells, int32_t cell, const int16_t* offsets);
void Dissolve_Draw();
void Dissolve_DrawCells(const Dissolve* d);
int32_t Dissolve_Cell(const Dissolve* d, int32_t cell);

// ---- Debug selection ----
int32_t CastleDebug_Run();
void CastleDebug_LoadBackground();
void CastleDebug_DrawList();
void CastleDebug_DrawFrame();
int32_t CastleDebug_MoveCursor();
void CastleDebug_Step();
