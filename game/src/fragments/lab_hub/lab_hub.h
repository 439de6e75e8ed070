// The lab hub (fragment30): the host beside a title window and a message window, a cursor over
// the four main choices (exchange, cartridge change, book, PC) and up to three offered gifts (an
// item from the cartridge, two creatures whose offers the game's save keeps). A confirms, B
// leaves; the answer is the lab's next step: 5 exchange, 6 cartridge change, 1 book, 0 PC, 8
// leave. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"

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
void LabHub_DrawGradient(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* top, const uint8_t* bottom);
void LabHub_DrawBackground(const void* image, int32_t x, int32_t y, int32_t w, int32_t h);
void LabHub_DrawGiftIcons(float scale);
void LabHub_DrawScaledSprite(int32_t x, int32_t y, SpriteImage* image, float scale);
// The gift dialogs: 1 opened, 0 refused (no place can take the gift).
int32_t LabHub_OpenItemGift(uint8_t item);
int32_t LabHub_OpenCreatureGift(uint8_t species);
