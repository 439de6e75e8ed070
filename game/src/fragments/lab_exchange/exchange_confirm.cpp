// The exchange's trade question and, after the swap, the success message with the save choice;
// saving writes the two changed lists, the encyclopaedia marks and the mail into both
// cartridges' saves and writes both back, retrying once a pulled cartridge is back. Both saves are
// kept before the first write: giving up after a failed attempt puts back a side already written,
// so that no creature ends in both cartridges or in neither.
//
// The trade question (52/17-19) and the save choice (52/20-24); saving writes both chosen lists,
// the encyclopaedia marks (not for an egg) and, with a second-generation side and a party creature
// holding mail, the two letters into the saves, then per cartridge the checksum, the boxes, the
// extra block and the main block, each step once (the progress counters keep what is done when a
// failed attempt waits for the cartridge), as a write session (`cart_save/cart_retry.h`) on the
// side being worked on. Both saves are kept before the first write (`gbcart/save_copy.h`); B after
// a failed attempt gives up: a side already written is put back from its copy (the session's
// put-back), both slots are loaded again, one "[exchange]" line tells it and the screen ends as
// quitting without saving (while a written side cannot be put back yet, it keeps waiting for that
// cartridge). The picker's own yes/no keeps the names `Exchange_OpenConfirm()` and
// `Exchange_Confirm*`; the trade screen's callbacks are `Exchange_TradeConfirm*` with
// `Exchange_OpenConfirm(kind)`.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/creature_list.h"
#include "data/species.h"
#include "fragments/cart_save/cart_retry.h"
#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_library/lab_library.h"
#include "gbcart/gbcart.h"
#include "gbcart/save_copy.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/game_math.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "data/model_table.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

using namespace LabCommands;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr int32_t kMailList = 0x25;
constexpr int32_t kMailSize = 118;
constexpr int32_t kMailSlots = 6;

struct Confirm {
    uint8_t panels[6];
    int32_t kind;
    uint8_t choice;
    int16_t delay;
    int16_t checksumProgress, writeProgress;
    CartRetry retry;  // the write session: its attempts, waiting for a cartridge, counting down
    int16_t status;
    // A side of which a part is on disk: giving up puts its kept save back.
    uint8_t touched[2];
    uint16_t phase;
};

Confirm* g_confirm;
// The status box of the last attempt, kept after the record is gone (tests read it).
int16_t g_status = -1;
int32_t g_statusPort;

LabPanel* Panel(uint8_t slot) {
    return slot < kLabPanelCount ? &gLabPanels[slot] : nullptr;
}

bool PanelOpen(uint8_t slot) {
    const LabPanel* p = Panel(slot);
    return p != nullptr && p->state == kLabPanelOpen;
}

uint8_t OpenAt(uint8_t slot, int16_t x, int16_t y, uint16_t w, uint16_t h, const uint8_t* colour, LabCallback update,
               LabCallback draw, LabCallback opened, LabCallback closed, uint8_t layer) {
    LabUi_OpenPanelAt(nullptr, 3, x, y, 0, 1, colour[0], colour[1], colour[2], update, draw, opened, closed, 0, layer,
                      slot);
    gLabPanels[slot].w = w;
    gLabPanels[slot].h = h;
    return slot;
}

int32_t Port(int32_t side) {
    return gExchangeSides[side & 1].port;
}

bool IsEgg(const CreatureRecord& r) {
    return (r.flags & kCreatureFlagEgg) != 0;
}

bool IsSecondGen(int32_t side) {
    const int32_t kind = GbCart_GetKind(Port(side));
    return kind >= 5 && kind <= 7;
}

// The side the status box is about: the checksum side while checksums are open, else the write side.
int32_t WorkSide(const Confirm* c) {
    return c->checksumProgress < 2 ? c->checksumProgress : (c->writeProgress < 2 ? c->writeProgress : 1);
}

void PublishStatus(const Confirm* c) {
    g_status = c->status;
    g_statusPort = Port(WorkSide(c));
    gLabNotice.mode = c->status < 0 ? 255 : uint8_t(c->status);
    if (c->status >= 0) {
        gLabNotice.number = uint8_t(g_statusPort);
    }
}

void WriteLists() {
    for (int32_t side = 0; side < 2; side++) {
        const ExchangeSide& s = gExchangeSides[side];
        const int32_t list = s.chosenList < kExchangeLists ? s.chosenList : 0;
        const ExchangeList& l = s.lists[list];
        const CreatureRecord& r = l.records[s.chosenSlot < kExchangeListSlots ? s.chosenSlot : 0];
        CreatureList* handle = list == 0 ? CreatureList_Open(kGbCartPartyList, s.port, 0, kCreatureListWrite)
                                         : CreatureList_Open(kGbCartBoxList, s.port, list - 1, kCreatureListWrite);
        if (!IsEgg(r)) {
            GbCart_MarkSpecies(s.port, r.species, r.dv, 3);
            if (s.speciesBefore != 0 && s.speciesBefore != r.species) {
                GbCart_MarkSpecies(s.port, s.speciesBefore, r.dv, 3);
            }
        }
        if (handle != nullptr) {
            CreatureList_Write(l.records, int32_t(l.count), handle);
            CreatureList_Close(handle);
        }
    }
}

void SwapMail() {
    if (!IsSecondGen(0) && !IsSecondGen(1)) {
        return;
    }
    const ExchangeSide& a = gExchangeSides[0];
    const ExchangeSide& b = gExchangeSides[1];
    if (a.chosenList != 0 && b.chosenList != 0) {
        return;
    }
    if (!Item_IsMail(Exchange_GetChosenRecord(0)->held_item) && !Item_IsMail(Exchange_GetChosenRecord(1)->held_item)) {
        return;
    }
    uint8_t mail[2][kMailSlots][kMailSize] = {};
    uint8_t taken[2][kMailSize] = {};
    // A side whose mail list does not open is left out: it gives an empty letter and is not written.
    bool opened[2] = {};
    for (int32_t side = 0; side < 2; side++) {
        const ExchangeSide& s = gExchangeSides[side];
        if (!IsSecondGen(side)) {
            continue;
        }
        CreatureList* list = CreatureList_Open(kMailList, s.port, 0, kCreatureListRead);
        if (list == nullptr) {
            continue;
        }
        opened[side] = true;
        CreatureList_Read(mail[side], kMailSlots, list);
        CreatureList_Close(list);
        if (s.chosenList == 0 && s.chosenSlot < kMailSlots) {
            std::memcpy(taken[side], mail[side][s.chosenSlot], kMailSize);
        }
    }
    for (int32_t side = 0; side < 2; side++) {
        const ExchangeSide& s = gExchangeSides[side];
        if (!opened[side]) {
            continue;
        }
        if (s.chosenList == 0 && s.chosenSlot < kMailSlots) {
            std::memcpy(mail[side][s.chosenSlot], taken[1 - side], kMailSize);
        }
        if (CreatureList* list = CreatureList_Open(kMailList, s.port, 0, kCreatureListWrite)) {
            CreatureList_Write(mail[side], kMailSlots, list);
            CreatureList_Close(list);
        }
    }
}

// Puts back every side of which a part reached the disk, and reloads both slots from their saves:
// false while a side cannot be restored yet (its cartridge is still out).
bool PutBack(void* context) {
    const Confirm* c = static_cast<const Confirm*>(context);
    for (int32_t side = 0; side < 2; side++) {
        if (GbCart_RestoreSaveCopy(Port(side)) == 0) {
            if (c->touched[side] != 0) {
                return false;
            }
        }
    }
    return true;
}

void ShowStatus(void* context, int32_t status) {
    static_cast<Confirm*>(context)->status = int16_t(status);
}

bool WriteBoth(void*, int32_t) {
    return Exchange_WriteCartridges();
}

// The write of both cartridges as a session on the side being worked on: sound 330 (331 for save
// and continue) as it starts and on the count's first frame once the cartridge is back.
CartRetryScreen Saving(Confirm* c) {
    const int32_t sound = gExchangeContinue != 0 ? kSoundEventCartWriteAndContinue : kSoundEventCartWrite;
    return {.startSound = sound,
            .failedSound = kSoundEventRefused,
            .retrySound = sound,
            .countdown = 3,
            .retrySoundAt = 2,
            .writeAt = kCartRetryWriteAsCounted,
            .firstPoll = kCartRetryPollAtFailure,
            .show = ShowStatus,
            .write = WriteBoth,
            .giveUp = {.sound = kSoundEventBack,
                       .log = "[exchange]",
                       .kept = "both cartridges hold their saves as before the trade",
                       .putBack = PutBack,
                       .refusedSound = kSoundEventRefused},
            .context = c};
}

void StepChoosing(Confirm* c, uint16_t pressed) {
    if (!PanelOpen(c->panels[2])) {
        return;
    }
    if (c->kind == 0) {
        if ((pressed & kUp) != 0 && c->choice != 0) {
            c->choice = 0;
            Sound_PlayEventEffect(kSoundEventCursor);
        } else if ((pressed & kDown) != 0 && c->choice != 1) {
            c->choice = 1;
            Sound_PlayEventEffect(kSoundEventCursor);
        } else if ((pressed & kA) != 0 && c->choice == 0) {
            Sound_PlayEventEffect(kSoundEventTradeAccepted);
            gExchangeTradeAccepted = 1;
            gExchangeSaveState = 0;
            Exchange_CloseConfirm();
        } else if ((pressed & (kA | kB)) != 0) {
            Sound_PlayEventEffect(kSoundEventBack);
            gExchangeTradeAccepted = 0;
            gExchangeSaveState = 0;
            Exchange_CloseConfirm();
        }
        return;
    }
    if ((pressed & kUp) != 0 && c->choice > 0) {
        c->choice--;
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if ((pressed & kDown) != 0 && c->choice < 2) {
        c->choice++;
        Sound_PlayEventEffect(kSoundEventCursor);
    } else if ((pressed & kA) != 0) {
        if (c->choice == 2) {
            Sound_PlayEventEffect(kSoundEventLeaveUnsaved);
            gExchangeContinue = 0;
            gExchangeSaveState = 0;
            Exchange_CloseConfirm();
            return;
        }
        gExchangeContinue = c->choice == 1 ? 1 : 0;
        const CartRetryScreen screen = Saving(c);
        CartRetry_Start(&c->retry, &screen);
        gExchangeSaveState = 3;
        c->delay = 2;
        c->checksumProgress = c->writeProgress = 0;
        c->status = -1;
        c->touched[0] = c->touched[1] = 0;
    }
}

// The write's retries, on the side being worked on: a failed write (sound 5) waits for its
// cartridge, three frames are counted down once it is back (sound 330, 331 for save and continue,
// on the first), and the write comes on the third. B while it waits gives up once both saves are
// as they were (sound 3; sound 5 while a side cannot be put back yet), and the screen ends as
// quitting without saving.
void StepWriting(Confirm* c) {
    if (c->delay >= 2) {
        c->delay--;
        return;
    }
    const CartRetryScreen screen = Saving(c);
    switch (CartRetry_Step(&c->retry, Port(WorkSide(c)), &screen)) {
        case kCartRetryWritten:
            for (int32_t side = 0; side < 2; side++) {
                GbCart_ForgetSaveCopy(Port(side));
            }
            std::fprintf(stderr, "[exchange] the trade is saved on the cartridges in ports %d and %d\n", Port(0) + 1,
                         Port(1) + 1);
            gExchangeSaveState = 0;
            Exchange_CloseConfirm();
            c->status = -1;
            Sound_PlayEventEffect(kSoundEventSaved);
            break;
        case kCartRetryGaveUp:
            c->status = -1;
            gExchangeContinue = 0;
            gExchangeSaveState = 0;
            Exchange_CloseConfirm();
            break;
        case kCartRetryBusy:
            break;
    }
}

const char* M(int32_t n) {
    const char* s = Msg_Get(52, n);
    return s != nullptr ? s : "";
}

int32_t Wobble(Confirm* c) {
    return int32_t(3.0f * Math_Sin(c->phase));
}

void DrawSide(int32_t side) {
    const CreatureRecord& r = *Exchange_GetChosenRecord(side);
    const bool egg = IsEgg(r);
    const int32_t dx = side == 0 ? 0 : 284;
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    if (!egg) {
        Text_DrawFormat(84 + dx, 168, "%s%d", Msg_Get(13, 17) != nullptr ? Msg_Get(13, 17) : "", r.level);
        Text_DrawAligned(145 + dx, 194, 2, M(13));
    }
    Text_DrawAligned(145 + dx, 220, 2, M(14));
    Text_DrawAligned(145 + dx, 246, 2, M(15));
    Text_SetFont(8, 1);
    const char* species = Text_GetSpeciesName(egg ? 253 : r.species);
    Text_DrawFormat(151 + dx, 164, "%s", species != nullptr ? species : "");
    char name[13] = {};
    if (!egg) {
        std::memcpy(name, r.nickname, 12);
        Text_DrawFormat(151 + dx, 190, "%s", name);
    }
    std::memcpy(name, r.trainer_name, 12);
    Text_DrawFormat(151 + dx, 216, "%s", egg ? M(16) : name);
    if (egg) {
        Text_DrawFormat(151 + dx, 242, "%s", M(16));
    } else {
        Text_DrawFormat(151 + dx, 242, "%05d", r.trainer_id);
    }
    Text_End();
}

}  // namespace

int32_t Exchange_ConfirmStatus() {
    return g_confirm != nullptr ? g_confirm->retry.state : 0;
}

int32_t Exchange_ConfirmStatusPort() {
    return g_statusPort;
}

void Exchange_OpenConfirm(int32_t kind) {
    auto* c = static_cast<Confirm*>(Heap_AllocScratch(sizeof(Confirm)));
    if (c == nullptr) {
        // No room: the question answers no, the save choice quits without saving.
        gExchangeTradeAccepted = 0;
        gExchangeContinue = 0;
        gLabShared.screenHasFocus = 1;
        return;
    }
    std::memset(c, 0, sizeof *c);
    g_confirm = c;
    c->kind = kind;
    c->status = -1;
    g_status = -1;
    gExchangeTradeAccepted = 0;
    gExchangeContinue = 0;
    static constexpr uint8_t kPane[3] = {230, 255, 240};
    c->panels[0] = OpenAt(0, 73, 88, 212, 188, kPane, Exchange_TradeConfirmUpdate, Exchange_TradeConfirmDraw,
                          Exchange_TradeConfirmOpened, Exchange_TradeConfirmClosed, 1);
    c->panels[1] = OpenAt(1, 357, 88, 212, 188, kPane, LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 1);
    for (int32_t side = 0; side < 2; side++) {
        uint8_t colour[3];
        LabUi_GetCartKindColor(colour, uint8_t(GbCart_GetKind(Port(side))));
        c->panels[4 + side] = OpenAt(uint8_t(4 + side), int16_t(side == 0 ? 51 : 324), 32, 267, 45, colour,
                                     LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 1);
    }
    c->panels[2] = c->panels[3] = kLabNoPanel;
    if (kind == 1) {
        c->panels[3] = OpenAt(3, 91, 399, 460, 49, kPane, LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 1);
        gExchangeSaveState = 2;
        c->delay = int16_t(LabUi_Round(float(Video_GetFrameRate()) * 20.0f / 60.0f));
    } else {
        c->panels[2] = OpenAt(2, 197, 306, 249, 121, kPane, LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 1);
        gExchangeSaveState = 1;
        c->delay = 0;
    }
    gLabShared.screenHasFocus = 0;
}

void Exchange_TradeConfirmOpened() {
    if (g_confirm == nullptr) {
        return;
    }
    if (g_confirm->kind == 0) {
        Exchange_SetClip(40, 20, 560, 256);
    } else {
        Exchange_SetClip(0, 287, 640, 101);
        Sound_PlayEventEffect(kSoundEventGiftPlaced);
    }
}

void Exchange_TradeConfirmClosed() {
    gLabShared.screenHasFocus = 1;
    if (g_confirm != nullptr) {
        Heap_FreeScratch(g_confirm);
        g_confirm = nullptr;
    }
}

void Exchange_CloseConfirm() {
    Exchange_SetClip(0, 0, 640, 480);
    if (g_confirm == nullptr) {
        return;
    }
    for (uint8_t slot : {0, 1, 2, 3, 4, 5}) {
        if (slot == 3 && g_confirm->kind != 1) {
            continue;
        }
        if (slot == 2 && g_confirm->panels[2] == kLabNoPanel) {
            continue;
        }
        LabUi_ClosePanel(slot, 0);
    }
}

void Exchange_TradeConfirmUpdate() {
    Confirm* c = g_confirm;
    if (c == nullptr) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    switch (gExchangeSaveState) {
        case 2:
            if ((pressed & kA) != 0) {
                c->delay = 0;
            }
            if (c->delay > 0) {
                c->delay--;
            }
            if (c->delay <= 0) {
                const char* texts[3] = {M(20), M(21), M(22)};
                const int32_t sprite = Sprite_Get(121, 0) != nullptr ? Sprite_Get(121, 0)->width : 0;
                const int32_t width = LabUi_MeasureTextListWidth(texts, 3, 8, 1) + sprite + 53;
                static constexpr uint8_t kPane[3] = {230, 255, 240};
                c->panels[2] = OpenAt(2, int16_t(319 - width / 2), 287, uint16_t(width), 101, kPane, LabUi_Nop,
                                      LabUi_Nop, LabUi_Nop, LabUi_Nop, 1);
                gExchangeSaveState = 1;
            }
            break;
        case 1: StepChoosing(c, pressed); break;
        case 3: StepWriting(c); break;
        default: break;
    }
    if (g_confirm != nullptr) {
        PublishStatus(c);
    }
}

bool Exchange_WriteCartridges() {
    Confirm* c = g_confirm;
    if (c == nullptr) {
        return false;
    }
    if (CartRetry_Attempt(&c->retry) == kCartRetryFirst) {
        for (int32_t side = 0; side < 2; side++) {
            GbCart_KeepSaveCopy(Port(side));
        }
        WriteLists();
        SwapMail();
        GbCart_RequireSameCart(Port(0));
        GbCart_RequireSameCart(Port(1));
    }
    while (c->checksumProgress < 2) {
        const int32_t side = c->checksumProgress;
        if (GbCart_WriteChecksum(Port(side)) == 0) {
            return false;
        }
        c->touched[side] = 1;
        c->checksumProgress++;
    }
    while (c->writeProgress < 2) {
        const int32_t side = c->writeProgress;
        const int32_t port = Port(side);
        const bool boxes = GbCart_WriteBoxes(port) != 0;
        if (boxes) {
            c->touched[side] = 1;
        }
        if (!boxes || GbCart_WriteExtraBlock(port) == 0 || GbCart_WriteMainBlock(port) == 0) {
            return false;
        }
        c->writeProgress++;
        CartRetry_PartsWritten(port);
    }
    return true;
}

void Exchange_TradeConfirmDraw() {
    Confirm* c = g_confirm;
    if (c == nullptr || gExchangeSaveState == 0) {
        return;
    }
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(255, 255, 255, 255));
    for (int32_t side = 0; side < 2; side++) {
        LabUi_DrawImageStrips(side == 0 ? 145 : 429, 96, 40, 40, gExchangeSides[side].picture, 0, 2, false);
    }
    CallList(kSpriteEndList);
    if (c->kind == 0) {
        Exchange_DrawSwapIcon(290, 140);
    }
    for (int32_t side = 0; side < 2; side++) {
        const ExchangePortRecord& r = gExchangePorts[Port(side) & 3];
        LabUi_DrawCartIcon(r.kind, side == 0 ? 62 : 335, 42, 0, 0);
        DrawSide(side);
        Text_Begin();
        Text_SetColor(255, 255, 255, 255);
        Text_SetFont(8, 1);
        Text_DrawFormat(side == 0 ? 88 : 361, 43, "%s", r.trainerName);
        Text_SetFont(4, 1);
        Text_DrawFormat(side == 0 ? 190 : 463, 47, "%s %05d", Msg_Get(13, 9) != nullptr ? Msg_Get(13, 9) : "",
                        r.trainerId);
        Text_End();
    }
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    if (c->kind == 1) {
        Text_SetFont(8, 1);
        Text_DrawAligned(319, 412, 1, M(23));
        if (PanelOpen(c->panels[2])) {
            const LabPanel* p = Panel(c->panels[2]);
            if (gExchangeSaveState == 3) {
                Text_SetFont(16, 1);
                Text_DrawAligned(319, 325, 1, M(24));
            } else {
                const int32_t sprite = Sprite_Get(121, 0) != nullptr ? Sprite_Get(121, 0)->width : 0;
                for (int32_t i = 0; i < 3; i++) {
                    Text_DrawFormat(p->x + sprite + 31, 300 + 26 * i, "%s", M(20 + i));
                }
                Text_End();
                Window_DrawPointerAt(p->x + sprite + 23 + Wobble(c), 298 + 26 * c->choice);
                Text_Begin();
            }
        }
    } else {
        Text_SetFont(16, 1);
        Text_DrawFormat(216, 319, "%s", M(17));
        Text_DrawFormat(274, 355, "%s", M(18));
        Text_DrawFormat(274, 387, "%s", M(19));
        Text_End();
        Window_DrawPointerAt(234 + Wobble(c), 355 + 32 * c->choice);
        Text_Begin();
    }
    Text_End();
    c->phase = uint16_t(c->phase + 4096);
}

namespace {
uint16_t g_arrowPhase;
}  // namespace

void Exchange_DrawSwapIcon(int32_t x, int32_t y) {
    SpriteImage* arrow = Sprite_Get(324, 0);
    const int32_t dx = int32_t(2.0f * Math_Sin(g_arrowPhase));
    g_arrowPhase = uint16_t(g_arrowPhase + 4096);
    if (arrow == nullptr) {
        return;
    }
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(255, 255, 255, 255));
    Sprite_DrawScaled(x + dx, y, arrow, 1.0f, 0, 0);
    Sprite_DrawScaled(x - dx, y + 36, arrow, 1.0f, kSpriteFlipX, 0);
    CallList(kSpriteEndList);
}
