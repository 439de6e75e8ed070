// The lab hub (fragment30): the host beside a title window and a message window, a cursor over
// the four main choices (exchange, cartridge change, book, PC) and up to three offered gifts (an
// item from the cartridge, two creatures whose offers the game's save keeps). A confirms, B
// leaves; the answer is the lab's next step: 5 exchange, 6 cartridge change, 1 book, 0 PC, 8
// leave. Game main thread only.
//
// The entry, the set-up (the cartridge read into `gLabShared`, the offers, the starting cursor by
// the previous step), the per-frame update (the windows' opening, blinking, the greeting, the
// answers and refusals, the cursor's moves) and the help line.
#pragma once

#include <cstdint>

#include "fragments/cart_save/cart_retry.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_box_lists/hub_box_lists.h"
#include "pending/pending.h"

struct LabHubRect {
    int16_t x, y;
    uint16_t w, h;
};

struct LabHubState {
    uint16_t col, row;  // row 2: the main choices; row 0 col 2 the item gift, col 3 the first creature; row 1 the second
    uint8_t itemGift;   // item id offered, 0 none
    uint8_t giftA, giftB;  // species offered, 0 none
    uint8_t zoom;          // the windows' opening, 6 down to 0
    int8_t greeting;       // -1 waiting for the player, 6 to 1 after, 0 none
    uint8_t iconPhase;     // 0-19
    uint32_t itemNew, creatureNew;
    uint8_t eyesClosed, blinkTimer, talkTimer;
    uint32_t framing;
    uint32_t placeOk, giftsOk;
    uint32_t refusal;  // 0, or 1-5: the refusal's text
    LabHubRect rectA, rectB;
    LabPulse pulse;
    void* pool;  // the hub's pool: the item lists and the box lists live here
    // The box lists of the creature dialog (func_88A00248), built when it opens and again after
    // a creature was written.
    uint8_t* boxHeader;
    PcBoxList* boxRecords;
    int32_t boxRecordCount;
};

extern LabHubState* gLabHubState;

// The entry: the step that ran before (8 when the lab was just entered) in, the next step out.
uint32_t fragment30(uint64_t previous, uint64_t unused);
void LabHub_Setup(int32_t previous);
void LabHub_Update();
void LabHub_Draw(int32_t phase);
void LabHub_FadeOut();
int32_t LabHub_CountUsableCarts();
// The message of file 30 the help line shows, or -1 for none.
int32_t LabHub_HelpMessage();
// The hub's background picture (the lab library's tiled picture) inside the rectangle.
void LabHub_DrawBackground(const void* image, int32_t x, int32_t y, int32_t w, int32_t h);
void LabHub_DrawGradient(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* top, const uint8_t* bottom);
void LabHub_DrawGiftIcons(float scale);
void LabHub_DrawScaledSprite(int32_t x, int32_t y, SpriteImage* image, float scale);
// ---- The gift dialogs (lab_hub_gifts.cpp)
//
// Each is one or two lab panels over the hub: the player picks where the gift goes, confirms, and
// the gift is stored and the cartridge written back. A failed write keeps the dialog saving with
// the notice box while the cartridge is followed, and retries three updates after the same
// cartridge is back; B gives up (the slot reloads from its file, nothing is stored, the gift stays
// offered). The game's save bank 3 changes only once the cartridge took the gift.

// An item's places: 0 the cartridge's bag, 1 its PC item store, 2 the game's own item store.
struct LabItemGift {
    uint8_t panel;
    LabMenu menu;
    char title[64];
    char placeText1[64];
    const char* placeStrings[3];
    uint8_t placeFull[3];
    uint8_t item;
    uint32_t confirmPending;
    uint8_t phase;       // 0 choosing, 1 the saving text's frame, 2 writing
    CartRetry retry;     // the write session: its attempts, waiting for the cartridge, counting down
    uint8_t noticeMode;  // 255 none
    LabDisabledSet disabled;
};

// Destinations of a creature: 0 the party, 1 a cartridge box, 2 a box of the game.
struct LabCreatureGift {
    uint8_t panelA, panelB;
    LabChoiceList boxes;
    char cartNames[14][9];
    char gameNames[14][18];
    const char* cartStrings[14];
    const char* gameStrings[14];
    uint8_t cartFull[14], gameFull[14];
    uint32_t destActive;
    int16_t dest;
    LabDisabledSet destDisabled;
    uint8_t destFull[3];
    const char* destStrings[3];
    uint16_t choiceWidth;
    char title[64];
    uint8_t giftIndex;  // 0 for species 83, 1 otherwise
    uint8_t species;
    PcBoxEntry entries[2];
    PcBoxList* placed;  // the list the gift went into, until it is written
    uint32_t confirmPending;
    uint8_t phase;
    CartRetry retry;
    uint8_t noticeMode;
};

extern LabItemGift* gLabItemGift;
extern LabCreatureGift* gLabCreatureGift;

// 1 opened, 0 refused (no place can take the gift, or no room for the dialog).
int32_t LabHub_OpenItemGift(uint8_t item);
int32_t LabHub_OpenCreatureGift(uint8_t species);
void LabHub_UpdateItemGift();
void LabHub_DrawItemGift();
void LabHub_OnItemGiftOpened();
void LabHub_OnItemGiftClosed();
void LabHub_UpdateCreatureGift();
void LabHub_DrawCreatureGift();
void LabHub_OnCreatureGiftOpened();
void LabHub_OnCreatureGiftClosed();
void LabHub_PlaceGiftCreature(PcBoxList* list);
void LabHub_MakeGiftCreature();
bool LabHub_WriteItemGift();
bool LabHub_WriteCreatureGift();
void LabHub_DropReceivedGift();
void LabHub_FreeCreatureGift();
void LabHub_CloseItemGift();
void LabHub_CloseCreatureGift();
