// fragment12: the order selection screen before a battle. Each participant (a player on a
// controller, or the computer) picks which of his six creatures fight and in which order; each
// pick drops a ball into his side's order column; after confirming he waits, and once everyone
// waits the screen closes and writes each side's team block of the battle set-up: the chosen
// creatures first, in pick order, then the others. A cancel writes nothing and answers 0.
//
// Everything runs on the game's main thread inside the screen's own loop; time comes from the
// menu library's sixtieths of a second. Coordinates are pixels of the 640x480 screen.
//
// The order columns (`OrderColumn`, `BallStack`), the participant (`OrderPlayer`) with its prompt
// (`OrderPrompt`), and the screen (`OrderScreen`).
#pragma once

#include <cstdint>

#include "data/creature.h"

struct BattleParams;
struct MenuRectList;
struct OrderPlayer;
struct RulesRecord;

// ---- Order columns and their falling balls ----

struct BallLane {
    float positions[128];  // a ring of past heights above the floor line
    float velocity;
    int16_t label;  // -1 an empty lane
};

struct OutgoingBall {
    float height;
    float timer;  // 400 down to 0
    int16_t label;
};

struct BallStack {
    BallLane lanes[6];
    OutgoingBall outgoing[6];
    float impact;  // the largest velocity change x 100 of the frame
    float floor;
    uint8_t ring;
};

struct OrderColumn {
    OrderPlayer* players[2];
    BallStack stack;
    float timer;    // 0 to 16
    uint8_t state;  // 0 closed, 1 opening, 2 open, 3 closing
    uint8_t total;  // picks the side's participants make
    int32_t side;
    float dot_phase;
};

void BallStack_Init(BallStack* stack, float floor);
void BallStack_AddBall(BallStack* stack, int32_t label, int32_t member);
void BallStack_Clear(BallStack* stack);
// One frame's sub-steps (6 per sixtieth of a second, none for a negative time).
void BallStack_Step(BallStack* stack);
// The lanes holding a ball, lowest first (ties: the lower lane); their count.
int32_t BallStack_SortLanes(const BallStack* stack, int32_t* order);
float BallStack_Height(const BallLane& lane, uint8_t ring);
void BallStack_Draw(const BallStack* stack, const OrderColumn* column);

void OrderColumn_Init(OrderColumn* column, int32_t side);
void OrderColumn_AddPlayer(OrderColumn* column, OrderPlayer* player);
void OrderColumn_DropBall(OrderColumn* column, int32_t label, int32_t member);
void OrderColumn_Reset(OrderColumn* column);
void OrderColumn_Open(OrderColumn* column);
void OrderColumn_Close(OrderColumn* column);
void OrderColumn_Update(OrderColumn* column, MenuRectList* lists);
void OrderColumn_Draw(OrderColumn* column, MenuRectList* lists);
// x, y, width, height.
void OrderColumn_GetRect(const OrderColumn* column, int32_t* rect);
// Bit n: a participant of the side has label n.
uint32_t OrderColumn_LabelMask(const OrderColumn* column);
// The owner icon of sprite file 63 for a set of labels.
int32_t OrderColumn_OwnerIcon(uint32_t mask);

// ---- One participant's choice ----

struct OrderPrompt {
    int32_t value;
    float timer;
    uint8_t state;  // 0 closed, 1 opening, 2 open, 3 closing, 4 answered
    uint8_t screenPos;
    uint8_t kind;   // 0-4, 255 none
    int8_t controller;
    int8_t answer;  // 0 yes, 1 no, -2 (254) none or cancelled
    int8_t cpuDelay;
    int32_t layout;  // 1 four participants, 0 one per side
    float pointer_phase;
};

constexpr int8_t kOrderNoAnswer = -2;
constexpr uint8_t kOrderNoKind = 255;

struct OrderPlayer {
    float timer;
    uint16_t levelLimit;
    uint8_t state;  // 0 set up, 1 sliding in, 2 choosing, 3 confirming, 4 level message, 5 waiting,
                    // 6 sliding out, 7 done
    uint8_t label;
    int8_t controller;
    uint8_t screenPos;
    int8_t order[6];
    int8_t peekMember;
    int8_t cpuDelay;
    int8_t toChoose;
    int32_t onePerSide;
    int32_t showChosen;
    int32_t cancelAllowed;
    int32_t cancelRequest;
    OrderPrompt prompt;
    OrderColumn* column;
    uint8_t pictures[6][3200];
    CreatureRecord members[6];
    char name[12];
    void* trainerPicture;
    int32_t replay;
};

// The member buttons in the team window's order: B, C-left, C-up, A, C-down, C-right.
constexpr uint16_t kOrderMemberButtons[6] = {0x4000, 0x0002, 0x0008, 0x8000, 0x0004, 0x0001};

void OrderPlayer_Init(OrderPlayer* player, int32_t controller, int32_t screen_pos, int32_t label,
                      int32_t limit, const CreatureRecord* party, OrderColumn* column, int32_t one_per_side,
                      int32_t cancel_allowed, int32_t level_limit, const char* name, void* trainer_picture,
                      int32_t replay);
void OrderPlayer_Update(OrderPlayer* player, MenuRectList* lists);
void OrderPlayer_Close(OrderPlayer* player);
bool OrderPlayer_IsWaiting(const OrderPlayer* player);
bool OrderPlayer_IsDone(const OrderPlayer* player);
int32_t OrderPlayer_CountChosen(const OrderPlayer* player);
int32_t OrderPlayer_SumChosenLevels(const OrderPlayer* player);
bool OrderPlayer_IsChosen(const OrderPlayer* player, int32_t member);
// The member of the one member button among the buttons, -1 for none or several.
int32_t OrderPlayer_ButtonToMember(uint16_t buttons);
bool OrderPlayer_IsHuman(const OrderPlayer* player);
// trunc(unit x 15 + 6): 6 to 20.
int8_t OrderPlayer_RandomDelay();

void OrderPrompt_Init(OrderPrompt* prompt, int32_t controller, int32_t layout);
// 0, or the answer + 1 once an answered prompt of that kind is collected.
int32_t OrderPrompt_Request(OrderPrompt* prompt, int32_t kind, int32_t value);
void OrderPrompt_Dismiss(OrderPrompt* prompt);
bool OrderPrompt_HasAnswer(const OrderPrompt* prompt);
void OrderPrompt_Update(OrderPrompt* prompt, MenuRectList* lists);
void OrderPrompt_Input(OrderPrompt* prompt);

// ---- Windows and summaries ----

void OrderPlayer_Draw(OrderPlayer* player, MenuRectList* lists);
void OrderDraw_TeamPanel(const OrderPlayer* player, int32_t x, int32_t y);
void OrderDraw_Summary(int32_t x, int32_t y, const CreatureRecord* member, void* picture);
void OrderDraw_Extras(const OrderPlayer* player, MenuRectList* lists);
void OrderPrompt_Draw(OrderPrompt* prompt, MenuRectList* lists);
// The window's rectangle at the player's timer (x, y, width, height).
void OrderPlayer_WindowRect(const OrderPlayer* player, int32_t* rect);
// The prompt box's full rectangle for its kind and screen position.
void OrderPrompt_FullRect(const OrderPrompt* prompt, int32_t* rect);
// The help bar with its scrolling hint.
void OrderSelect_DrawHelpBar(int32_t six_each, int32_t cancel_allowed);
// The hint's next scroll offset: 2 more, less the text's width once past it.
int32_t OrderSelect_ScrollHelp(int32_t offset, int32_t width);

// ---- The screen ----

struct OrderScreen {
    OrderColumn columns[2];
    OrderPlayer players[4];
    uint32_t active[4];
    uint32_t allWaiting;
    uint32_t cancelled;
    BattleParams* params;
};

uint32_t OrderSelect_Run(uint64_t ignored, uint64_t params);
void OrderSelect_Init(OrderScreen* screen, BattleParams* params);
void OrderSelect_Open(OrderScreen* screen);
void OrderSelect_Loop();
void OrderSelect_Update(OrderScreen* screen, MenuRectList* lists);
void OrderSelect_CloseAll(OrderScreen* screen);
void OrderSelect_Draw(OrderScreen* screen, MenuRectList* lists);
void OrderSelect_DrawFrame();
// 0 while anyone is not done, then -1 cancelled or 1.
int32_t OrderSelect_GetResult(const OrderScreen* screen);
void OrderSelect_WriteTeams(OrderScreen* screen);
int32_t OrderSelect_GetBackground(const BattleParams* params);
// The label of computer participants: the lowest controller no participant byte names.
int32_t OrderSelect_ComputerLabel(const int8_t* participants);
// The screen record while the screen runs (tests read it).
OrderScreen* OrderSelect_Screen();
// The battle parameters' fields under their roles here.
int32_t OrderSelect_CancelAllowed(const BattleParams* params);
int32_t OrderSelect_Replay(const BattleParams* params);
int32_t OrderSelect_BackgroundOverride(const BattleParams* params);
int32_t OrderSelect_Room(const BattleParams* params);
