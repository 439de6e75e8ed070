// The gift room (fragment40): a visiting second-generation cartridge's player is greeted by the
// host in a room whose wall clock runs on the cartridge's clock. The host talks through a
// dialogue graph of the image's messages (file 61); the visit may end in a gift exchange that
// gives one present to the cartridge and one to the game's collection (the gift selection
// overlay chooses them), writes the cartridge back and records the visit. Game main thread only.
//
// The entry, the set-up (the cartridge's trainer and clock, the daily gift counter's reset through
// the gift selection overlay), the dialogue graph, the typing (three characters a frame, six while
// A is held; a "<" tag goes whole and never past the text's end), the clock and the room music, and
// the exchange.
#pragma once

#include <cstdint>

#include "fragments/cart_save/cart_retry.h"

// One row of the image's dialogue table (16 bytes, big-endian): the message number (0xFFFF ends
// the table), how the host moves (1-4), the typing kind (2 quiet) and the icon byte.
struct GiftDialogueEntry {
    uint16_t message;
    int32_t kind;
    int32_t textKind;
    uint8_t icon;
};
constexpr int32_t kGiftDialogueEntries = 46;
constexpr int32_t kGiftDialogueRowSize = 16;

struct GiftText {
    const char* source;
    uint32_t position;
    uint32_t length;
    char display[512];
    uint8_t speed;  // characters a frame, 6 while A is held
    uint32_t done;
    uint32_t quiet;
};

struct GiftRect {
    int16_t x, y, w, h;
};

struct GiftScreen {
    uint8_t windowCounter;  // 3 down to 0; the dialogue starts at 0
    uint8_t hostPose;       // 0, 2, 4
    uint8_t hostTimer;      // frames to the host's next animation change
    uint8_t hostValueA, hostValueB;
    uint8_t icon;   // the gift icon shown, 0 none
    uint8_t blink;  // the continue mark's frame
    GiftRect dialogueRect, secondRect;
    uint16_t day;
    uint8_t weekday, hour, minute, second;
    uint32_t retraceStamp;
    uint16_t accumulator;  // frames toward the next second
    GiftText text;
    void* dayPicture;
    void* nightPicture;
    uint32_t leave;
    char formatted[512];
    int32_t entry;  // the current dialogue row
    uint32_t voicesBefore;
    int32_t musicTrack;  // 68 or 50
    int16_t musicTimer;  // -1 idle
    uint32_t notRecordedToday;
    uint32_t recordOnly;
    uint32_t giftToMake;
    uint8_t giftPhase;    // 0 dialogue, 1 entering, 2 exchanging
    CartRetry retry;      // the exchange's write: due, waiting for the cartridge, counting down
    uint8_t checkResult;  // 0 back, 1 out, 2 write failed, 3 another cartridge, 255 done
    uint8_t slot;
    uint16_t trainerId;
    uint8_t cartKind;
    char trainerName[15];
    uint16_t cartPresent;  // items below 256, decorations from 256; 173 until a gift is made
    uint32_t cartWritten;
    uint32_t hasPlayerRecord;
    uint8_t visitHistory;  // 0-6
};

extern GiftScreen* gGiftScreen;

// The entry: the Transfer Pak slot in, 0 out.
uint32_t fragment40(uint64_t slot, uint64_t unused);
void GiftScreen_Setup(int32_t slot);
void GiftScreen_Step();
void GiftScreen_Draw(int32_t mode);
// The room's picture, day or night (the lab library's tiled picture over the whole screen), and
// one hand of the wall clock (0 hour, 1 minute, 2 second) turned by degrees about its centre.
void GiftScreen_DrawPicture(const void* image);
void GiftScreen_DrawClockHand(float degrees, int32_t hand);
// The row of the dialogue table with the message number (the first row when none has it).
int32_t GiftScreen_FindEntry(uint16_t message);
GiftDialogueEntry GiftScreen_GetEntry(int32_t row);
void GiftScreen_ShowEntry(uint16_t message);
void GiftScreen_SetText(GiftText* text, const char* string, bool quiet);
bool GiftScreen_TypeText(GiftText* text);
void GiftScreen_TickClock(bool sound);
uint16_t GiftScreen_GetGreeting();
// The entry shown after A on an entry (leave: the leave flag is set instead).
uint16_t GiftScreen_NextEntry(uint16_t message);
void GiftScreen_PickTalkAfterGift(uint16_t* message);
// The exchange's one try: 1 the cartridge took the gift; after a failed one the presents stay
// chosen (giftToMake 0), so that a later try only writes again.
int32_t GiftScreen_Exchange();
// A present's name: an item's below 256, else the decoration's text of message file 60.
const char* GiftScreen_PresentName(uint16_t present);
