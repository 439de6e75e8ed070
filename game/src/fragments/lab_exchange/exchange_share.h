// The exchange's dispatcher words and its two side records: the outer state machine of the whole
// exchange (exchange_main.cpp), the box view on which a side picks its creature
// (exchange_box_view.cpp) and the trade question and save choice with the writing of both
// cartridges (exchange_confirm.cpp). The picker and the link scene (exchange.h) read these words.
// The screen-continue flag is gLabShared.screenHasFocus (0 while a sub-screen is open) and the
// scene flag gLabShared.screenVisible (0 while the box view covers the machine). Game main thread
// only.
#pragma once

#include <cstdint>

#include "data/creature.h"

// The outer state (0 fading in, 1 welcome, 2 back from the cartridge choice, 3 waiting for the
// machine, 4 back from a box view, 5 back from the trade question, 6 back from the save choice, 7
// fading out), its frame counter and the confirmation step (0 none, 1 choosing, 2 waiting to show
// the save choice, 3 writing).
extern uint32_t gExchangeDispatchState;
extern uint32_t gExchangeFrameCounter;
extern uint32_t gExchangeSaveState;

// One of the fifteen creature lists of a side: the party (list 0), then boxes 1 to 14.
constexpr int32_t kExchangeLists = 15;
constexpr int32_t kExchangeListSlots = 30;
struct ExchangeList {
    uint32_t count;
    CreatureRecord records[kExchangeListSlots];
    char name[32];
};

// A side of the exchange (0 the player's cartridge, 1 the partner's): its port, whether its
// creature is chosen, the 40 x 40 RGBA16 picture of that creature, where it lies (list 0 the
// party, n box n; slot 0-29), the species before the evolution check, and its lists as read.
struct ExchangeSide {
    uint8_t port;
    uint8_t chosen;
    uint8_t picture[3200];
    uint8_t chosenSlot;
    uint8_t chosenList;
    uint8_t speciesBefore;
    ExchangeList lists[kExchangeLists];
};
extern ExchangeSide gExchangeSides[2];

// The last request given to the machine, the side whose box view opens next, the port whose save
// was last loaded for side 1 (-1 none), 1 when exactly one cartridge is a first-generation edition,
// and the answers of the trade question and the save choice.
extern uint32_t gExchangeMachineRequest;
extern uint8_t gExchangeCurrentSide;
extern int8_t gExchangeLoadedPartner;
extern uint32_t gExchangeCrossGen;
extern uint32_t gExchangeTradeAccepted;
extern uint32_t gExchangeContinue;

// The chosen record of a side; after the swap the one it received.
CreatureRecord* Exchange_GetChosenRecord(int32_t side);
// The same record, as the link scene asks for it.
CreatureRecord* Exchange_GetSideCreature(int32_t side);
// Whether a cartridge kind is a first-generation edition (1-4).
bool Exchange_IsFirstGenKind(int32_t kind);

// The overlay's entry: the whole exchange; returns 7 (the lab hub again).
uint32_t fragment34(uint64_t, uint64_t);
// The outer state machine: state s entered; one step (0 once the exchange is over); a request
// given to the machine (state 3 then waits for it).
void Exchange_EnterState(uint32_t state);
int32_t Exchange_Step();
void Exchange_RequestMachine(uint32_t request);
// Exchanges the two chosen records (and their pictures) between their lists; each received
// record's friendship becomes 70 unless it is a variant going to a second-generation cartridge or
// a plain egg.
void Exchange_SwapChosen();
// One frame of the screen loop (pads, machine, widgets, drawing).
void Exchange_Frame();

// ---- The box view (exchange_box_view.cpp) ----

void Exchange_OpenBoxView(int32_t side, int32_t slot);
void Exchange_BoxViewUpdate();
void Exchange_BoxViewDraw();
void Exchange_BoxViewOpened();
void Exchange_BoxViewClosed();
void Exchange_LoadListPictures(int32_t list);
int32_t Exchange_GetNextTabList();
void Exchange_OpenCreatureInfo(CreatureRecord* record);
void Exchange_ShowMessage(int32_t n);
bool Exchange_IsRecordDamaged(const CreatureRecord& record);
bool Exchange_WouldLeaveNoUsable();
// The open box view's tabs: the number of non-empty boxes, the current tab and its list, and
// whether L and R may change the tab (tests and the benchmark read them).
int32_t Exchange_BoxViewTabCount();
int32_t Exchange_BoxViewCurrentList();
bool Exchange_BoxViewCanSwitchTabs();
bool Exchange_BoxViewIsOpen();

// ---- The trade question and the save choice (exchange_confirm.cpp) ----

// kind 0 the trade question, 1 the success message with the save choice.
void Exchange_OpenConfirm(int32_t kind);
void Exchange_TradeConfirmUpdate();
void Exchange_TradeConfirmDraw();
void Exchange_TradeConfirmOpened();
void Exchange_TradeConfirmClosed();
void Exchange_CloseConfirm();
// One attempt of writing both cartridges: true once both are written.
bool Exchange_WriteCartridges();
// The retry state of the writing (0 none, 1 waiting for the cartridge, 2 about to retry) and the
// port the status box is about.
int32_t Exchange_ConfirmStatus();
int32_t Exchange_ConfirmStatusPort();
// The swap icon: image 0 of sprite file 324 as a pair of arrows at (x, y) and mirrored 36 pixels
// lower, moving sideways by twice a sine whose phase advances 4,096 a call (the trade question's
// scroll arrows between the two pictures, Exchange_DrawScrollArrows in the trade's own terms).
void Exchange_DrawSwapIcon(int32_t x, int32_t y);
