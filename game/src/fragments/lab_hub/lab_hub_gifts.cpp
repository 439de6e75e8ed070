// fragment30: the hub's gift dialogs: where an item or a creature goes, the confirmation, and the
// cartridge write with its retries.
//
// The gift dialogs. The item's: its three places (the cartridge's bag, its PC store, the game's
// store), each disabled when one more does not fit. The creature's: the party, a cartridge box or a
// box of the game (only the game's on a first-generation cartridge), the box lists of
// `fragments/lab_box_lists/hub_box_lists.h` (the cartridge's and the game's creatures as stored);
// the gift creature is made when it is written. Then the confirmation, one frame of the saving text
// and the write, a write session (`cart_save/cart_retry.h`) given the dialog's sounds, notice box
// and timing: a failed cartridge write shows the notice box while the session follows the cartridge
// (out, another one, the same one back) and retries three updates after it is back. B after a
// failed write gives the gift up: the session reads the slot again from its file (so the first
// try's changes to the save images go), the dialog reads the item lists again, the creature leaves
// the list it was put into, and the gift stays offered. Save bank 3 (the game's item store, the
// creature offers) changes only after the cartridge took the gift; a creature for the game's boxes
// writes banks 1-3 and never the cartridge. The hub reads the pads while the notice box shows, for
// that B.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/creature.h"
#include "data/handheld_text.h"
#include "data/model_table.h"
#include "data/save.h"
#include "data/save_records.h"
#include "data/species.h"
#include "fragments/lab_hub/lab_hub.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/format_check.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "libultra/gu.h"
#include "pending/pending.h"
#include "port/runtime/clock.h"
#include "sound/game_sound.h"

LabItemGift* gLabItemGift;
LabCreatureGift* gLabCreatureGift;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kAnyKey = kA | kB | kUp | kDown | kLeft | kRight;
constexpr int32_t kFile = 30;
constexpr int32_t kMaxBoxes = 14;


uint16_t Pressed() {
    return Input_Pressed(0);
}

void CopyText(char* out, size_t size, const char* text) {
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

bool Full(const PcBoxList* list) {
    return list == nullptr || list->count >= list->capacity;
}

PcBoxList* Record(int32_t index) {
    const LabHubState* s = gLabHubState;
    return s != nullptr && s->boxRecords != nullptr && index >= 0 && index < s->boxRecordCount
               ? &s->boxRecords[index]
               : nullptr;
}

const uint8_t* Header() {
    return gLabHubState != nullptr ? gLabHubState->boxHeader : nullptr;
}

PcBoxList* CartBox(int32_t box) {
    return Header() != nullptr ? Record(Header()[13] + box) : nullptr;
}

PcBoxList* GameBox(int32_t box) {
    return Header() != nullptr ? Record(Header()[13] + Header()[37] + box) : nullptr;
}

void LoadBoxLists(int32_t port) {
    LabHubState* s = gLabHubState;
    if (s == nullptr || s->boxHeader != nullptr) {
        return;
    }
    PcBoxEntry* entries = nullptr;
    s->boxRecordCount = func_88A00248(s->pool, &s->boxHeader, &s->boxRecords, &entries, 3, port);
}

// After a write the lists are built afresh from the save images (the written entry was the
// dialog's own).
void ForgetBoxLists() {
    if (gLabHubState != nullptr) {
        gLabHubState->boxHeader = nullptr;
        gLabHubState->boxRecords = nullptr;
        gLabHubState->boxRecordCount = 0;
    }
}

int16_t FirstEnabled(const uint8_t* full, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        if (full[i] == 0) {
            return int16_t(i);
        }
    }
    return 0;
}

void SetNotice(uint8_t mode) {
    gLabNotice.mode = mode;
    if (mode != 255) {
        gLabNotice.number = gLabShared.port;
    }
}

void EndItemDialog() {
    LabUi_ClosePanel(gLabItemGift->panel, 0);
    gLabShared.screenVisible = 1;
}

void EndCreatureDialog() {
    LabUi_ClosePanel(gLabCreatureGift->panelA, 0);
    LabUi_ClosePanel(gLabCreatureGift->panelB, 0);
    gLabShared.screenVisible = 1;
}

bool WriteGift(LabItemGift*) {
    return LabHub_WriteItemGift();
}

bool WriteGift(LabCreatureGift*) {
    return LabHub_WriteCreatureGift();
}

// A dialog's write: sound 330 as it starts; a failed write (sound 5) waits for the cartridge,
// three updates are counted down once it is back (sound 330 on the second), and the write comes
// on the third. B after a failed write gives the gift up (sound 3): the slot is read again from its
// file, so nothing the first try put into the save images stays, and the gift stays offered.
template <typename Dialog>
CartRetryScreen Saving(Dialog* d, const char* kept) {
    return {.startSound = kSoundEventCartWrite,
            .failedSound = kSoundEventRefused,
            .retrySound = kSoundEventCartWrite,
            .countdown = 3,
            .retrySoundAt = 1,
            .writeAt = kCartRetryWriteAsCounted,
            .firstPoll = kCartRetryPollAtFailure,
            .show = [](void* context, int32_t status) { static_cast<Dialog*>(context)->noticeMode = uint8_t(status); },
            .write = [](void* context, int32_t) { return WriteGift(static_cast<Dialog*>(context)); },
            .giveUp = {.sound = kSoundEventBack, .log = "[lab]", .kept = kept},
            .context = d};
}

// A dialog as it opens: nothing confirmed or tried yet, no notice.
template <typename Dialog>
void ResetSaving(Dialog* d) {
    d->confirmPending = 0;
    d->phase = 0;
    d->retry = {};
    d->noticeMode = 255;
}

// The steps after a dialog's choice: the confirmation (any key starts the write), one saving
// frame, then the write. A gift given up is taken back by undo out of the lists the first try
// put it into. Answers false while the dialog's own choice is shown.
template <typename Dialog>
bool StepPastChoice(Dialog* d, uint16_t pressed, const char* kept, void (*undo)(), void (*end)()) {
    const CartRetryScreen screen = Saving(d, kept);
    switch (d->phase) {
        case 0:
            if (d->confirmPending == 0) {
                return false;
            }
            if (pressed & kAnyKey) {
                CartRetry_Start(&d->retry, &screen);
                d->confirmPending = 0;
                d->phase = 1;
            }
            return true;
        case 1:
            d->phase = 2;
            return true;
        default:
            switch (CartRetry_Step(&d->retry, gLabShared.port, &screen)) {
                case kCartRetryBusy:
                    return true;
                case kCartRetryGaveUp:
                    undo();
                    break;
                case kCartRetryWritten:
                    Sound_PlayEventEffect(kSoundEventSaved);
                    break;
            }
            d->noticeMode = 255;
            end();
            return true;
    }
}

// The cartridge write of a dialog's try (the slot read again once it took).
template <typename Dialog>
bool WriteCartridge(const Dialog* d) {
    return CartRetry_WriteAll(gLabShared.port, CartRetry_Attempt(&d->retry), kCartRetryReloadOnceWritten) != 0;
}

template <typename Dialog>
bool FirstTry(const Dialog* d) {
    return CartRetry_Attempt(&d->retry) == kCartRetryFirst;
}

// B's undo for the item: the item lists are read again, so a later try counts from the
// cartridge's file.
void ReloadItemLists() {
    PcItems_LoadCartridgeItems(gLabHubState != nullptr ? gLabHubState->pool : nullptr);
}

// B's undo for the creature: the entry leaves the list it was put into; the offer stays in the
// game's save.
void UnplaceGiftCreature() {
    LabCreatureGift* g = gLabCreatureGift;
    if (g->placed != nullptr && g->placed->count > 0) {
        g->placed->count--;
        g->placed->entries[g->placed->count] = nullptr;
    }
    g->placed = nullptr;
}

const char* PlaceText(int32_t place) {
    const LabItemGift* g = gLabItemGift;
    return place >= 0 && place < 3 && g->placeStrings[place] != nullptr ? g->placeStrings[place] : "";
}

int32_t Lines(const char* text) {
    return Text_CountLines(text);
}

}  // namespace

// ---- The item dialog

int32_t LabHub_OpenItemGift(uint8_t item) {
    auto* g = static_cast<LabItemGift*>(Heap_AllocScratch(sizeof(LabItemGift)));
    if (g == nullptr) {
        std::fprintf(stderr, "[lab] no room for the item gift's dialog; the gift stays offered\n");
        return 0;
    }
    std::memset(g, 0, sizeof *g);
    g->item = item;
    Msg_SetStringVar(42, Item_GetName(item));
    Msg_Format(g->title, sizeof g->title, kFile, 16);
    Msg_SetStringVar(21, gLabShared.trainerName);
    Msg_Format(g->placeText1, sizeof g->placeText1, kFile, 18);
    g->placeStrings[0] = Msg_Get(kFile, 17);
    g->placeStrings[1] = g->placeText1;
    g->placeStrings[2] = Msg_Get(kFile, 19);
    for (int32_t place = 0; place < 3; place++) {
        g->placeFull[place] = func_88A01074(item, 1, place) == 0;
    }
    if (g->placeFull[0] != 0 && g->placeFull[1] != 0 && g->placeFull[2] != 0) {
        Heap_FreeScratch(g);
        return 0;
    }
    g->disabled = {1, g->placeFull};
    LabUi_InitMenu(&g->menu, 0, g->placeStrings, 3, 8, 1, 6, 0, 0, 0, 0, 0, FirstEnabled(g->placeFull, 3),
                   &g->disabled);
    g->panel = LabUi_OpenPanel(nullptr, 3, 80, 140, 0, 3, 255, 255, 255, LabHub_UpdateItemGift, LabHub_DrawItemGift,
                               LabHub_OnItemGiftOpened, LabHub_OnItemGiftClosed, 0, 0);
    if (g->panel == kLabNoPanel) {
        std::fprintf(stderr, "[lab] no panel free for the item gift's dialog; the gift stays offered\n");
        Heap_FreeScratch(g);
        return 0;
    }
    gLabItemGift = g;
    gLabPanels[g->panel].w = 479;
    gLabPanels[g->panel].h = 146;
    gLabShared.screenHasFocus = 0;
    ResetSaving(g);
    return 1;
}

void LabHub_OnItemGiftOpened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void LabHub_OnItemGiftClosed() {
    Input_RestartDpadRepeat();
    gLabShared.screenHasFocus = 1;
    if (gLabItemGift != nullptr) {
        Heap_FreeScratch(gLabItemGift);
        gLabItemGift = nullptr;
    }
}

void LabHub_CloseItemGift() {
    EndItemDialog();
}

void LabHub_UpdateItemGift() {
    LabItemGift* g = gLabItemGift;
    if (g == nullptr) {
        return;
    }
    const uint16_t pressed = Pressed();
    if (!StepPastChoice(g, pressed, "the item gift stays offered", ReloadItemLists, EndItemDialog)) {
        if (pressed & kB) {
            Sound_PlayEventEffect(kSoundEventBack);
            EndItemDialog();
        } else if (pressed & kA) {
            Sound_PlayEventEffect(kSoundEventGiftPlaced);
            g->confirmPending = 1;
        } else {
            LabUi_StepListCursor(&g->menu.cursor, 3, &g->disabled);
        }
    }
    SetNotice(g->noticeMode);
}

bool LabHub_WriteItemGift() {
    LabItemGift* g = gLabItemGift;
    const int32_t port = gLabShared.port;
    const int32_t place = g->menu.cursor;
    if (FirstTry(g)) {
        // The cartridge's own places go into its save images before the write; the game's store
        // only once the cartridge no longer holds the item for collection.
        if (place != 2) {
            func_88A017B4(g->item, place);
            func_88A01990();
        }
        GbCart_SetGiftHandout(port, 0);
    }
    if (!WriteCartridge(g)) {
        return false;
    }
    if (place == 2) {
        func_88A017B4(g->item, place);
        func_88A01990();
        Save_SealBank(3);
        Save_WriteBank(3);
    }
    LabHub_DropReceivedGift();
    return true;
}

void LabHub_DrawItemGift() {
    const LabItemGift* g = gLabItemGift;
    if (g == nullptr) {
        return;
    }
    Text_SetFont(8, 1);
    Text_SetLineSpacing(26);
    if (g->phase != 0) {
        const char* saving = Msg_Get(kFile, 27);
        Text_DrawAligned(319, 203, 1, saving != nullptr ? saving : "");
    } else if (g->confirmPending != 0) {
        char text[160];
        Msg_SetStringVar(42, Item_GetName(g->item));
        Msg_SetStringVar(74, PlaceText(g->menu.cursor));
        Msg_Format(text, sizeof text, kFile, 20);
        Text_DrawAligned(319, 213 - (Lines(text) * 26 - 6) / 2, 1, text);
    } else {
        Text_DrawAligned(101, 157, 0, g->title);
        LabUi_DrawTextList(139, 197, 0, g->placeStrings, 3, 6, &g->disabled);
        Window_DrawBobbingPointer(101, g->menu.cursor * 26 + 197);
    }
    Text_End();
}

// ---- The creature dialog

int32_t LabHub_OpenCreatureGift(uint8_t species) {
    auto* g = static_cast<LabCreatureGift*>(Heap_AllocScratch(sizeof(LabCreatureGift)));
    if (g == nullptr) {
        std::fprintf(stderr, "[lab] no room for the creature gift's dialog; the gift stays offered\n");
        return 0;
    }
    std::memset(g, 0, sizeof *g);
    gLabCreatureGift = g;
    g->giftIndex = species == 83 ? 0 : 1;
    g->species = species;
    g->panelA = g->panelB = kLabNoPanel;
    const int32_t port = gLabShared.port;
    LoadBoxLists(port);
    const bool firstGen = LabUi_IsFirstGenCart();
    const int32_t cartCount = std::clamp(GbCart_GetListGroupCount(port, 33), 0, kMaxBoxes);
    const int32_t gameCount = std::clamp(func_800532C4(17), 0, kMaxBoxes);
    bool anyCart = false, anyGame = false;
    for (int32_t b = 0; b < cartCount; b++) {
        GbCart_GetBoxName(port, b, g->cartNames[b]);
        g->cartNames[b][sizeof g->cartNames[b] - 1] = 0;
        g->cartStrings[b] = g->cartNames[b];
        g->cartFull[b] = Full(CartBox(b));
        anyCart |= g->cartFull[b] == 0;
    }
    for (int32_t b = 0; b < gameCount; b++) {
        char name[sizeof g->gameNames[b]] = {};
        func_80053524(b, name);
        CopyText(g->gameNames[b], sizeof g->gameNames[b], name);
        g->gameStrings[b] = g->gameNames[b];
        g->gameFull[b] = Full(GameBox(b));
        anyGame |= g->gameFull[b] == 0;
    }
    g->boxes.wide = 0;
    g->boxes.columnA = {g->cartStrings, uint16_t(cartCount), FirstEnabled(g->cartFull, cartCount), {1, g->cartFull}};
    g->boxes.columnB = {g->gameStrings, uint16_t(gameCount), FirstEnabled(g->gameFull, gameCount), {1, g->gameFull}};
    g->boxes.font = 4;
    g->boxes.spacing = 1;
    g->boxes.lineGap = 4;
    g->destFull[0] = firstGen || Full(Record(0));
    g->destFull[1] = firstGen || !anyCart;
    g->destFull[2] = !anyGame;
    g->destDisabled = {1, g->destFull};
    if (g->destFull[0] != 0 && g->destFull[1] != 0 && g->destFull[2] != 0) {
        LabHub_FreeCreatureGift();
        return 0;
    }
    g->dest = FirstEnabled(g->destFull, 3);
    g->panelA = LabUi_OpenPanel(nullptr, 3, 53, 112, 0, 3, 255, 255, 255, LabHub_UpdateCreatureGift,
                                LabHub_DrawCreatureGift, LabHub_OnCreatureGiftOpened, LabHub_OnCreatureGiftClosed, 0,
                                0);
    if (g->panelA != kLabNoPanel) {
        gLabPanels[g->panelA].w = 233;
        gLabPanels[g->panelA].h = 182;
        g->panelB = LabUi_OpenPanel(&g->boxes, 1, 286, 112, 0, 3, 255, 255, 255, LabUi_Nop, LabUi_Nop, LabUi_Nop,
                                    LabUi_Nop, 0, 0);
    }
    if (g->panelB == kLabNoPanel) {
        std::fprintf(stderr, "[lab] no panel free for the creature gift's dialog; the gift stays offered\n");
        if (g->panelA != kLabNoPanel) {
            // Not animated yet: the slot is simply given back.
            gLabPanels[g->panelA].state = kLabPanelClosed;
        }
        LabHub_FreeCreatureGift();
        return 0;
    }
    gLabShared.screenHasFocus = 0;
    Msg_SetStringVar(25, Text_GetSpeciesName(species));
    Msg_Format(g->title, sizeof g->title, kFile, 21);
    for (int32_t i = 0; i < 3; i++) {
        g->destStrings[i] = Msg_Get(kFile, 22 + i);
    }
    const auto width = [](int32_t entry) {
        const char* text = Msg_Get(kFile, entry);
        return Text_MeasureString(8, 1, text != nullptr ? text : "");
    };
    g->choiceWidth = uint16_t(firstGen ? width(24) : std::max({width(22) + 34, width(23), width(24)}));
    g->destActive = 1;
    ResetSaving(g);
    return 1;
}

void LabHub_FreeCreatureGift() {
    if (gLabCreatureGift != nullptr) {
        Heap_FreeScratch(gLabCreatureGift);
        gLabCreatureGift = nullptr;
    }
}

void LabHub_OnCreatureGiftOpened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

void LabHub_OnCreatureGiftClosed() {
    Input_RestartDpadRepeat();
    gLabShared.screenHasFocus = 1;
    LabHub_FreeCreatureGift();
}

void LabHub_CloseCreatureGift() {
    EndCreatureDialog();
}

void LabHub_PlaceGiftCreature(PcBoxList* list) {
    LabCreatureGift* g = gLabCreatureGift;
    if (list == nullptr || Full(list) || list->entries == nullptr) {
        Sound_PlayEventEffect(kSoundEventRefused);
        return;
    }
    Sound_PlayEventEffect(kSoundEventGiftPlaced);
    g->confirmPending = 1;
    PcBoxEntry* entry = &g->entries[g->giftIndex];
    list->entries[list->count] = entry;
    entry->index = list->count;
    entry->list = list;
    list->count++;
    list->changed = 1;
    g->placed = list;
}

void LabHub_UpdateCreatureGift() {
    LabCreatureGift* g = gLabCreatureGift;
    if (g == nullptr) {
        return;
    }
    const uint16_t pressed = Pressed();
    LabChoiceColumn& column = g->dest == 1 ? g->boxes.columnA : g->boxes.columnB;
    if (StepPastChoice(g, pressed, "the creature gift stays offered", UnplaceGiftCreature, EndCreatureDialog)) {
        // the confirmation or the write
    } else if (g->destActive != 0) {
        if (pressed & kB) {
            Sound_PlayEventEffect(kSoundEventBack);
            EndCreatureDialog();
        } else if (pressed & kA) {
            if (g->dest == 0) {
                LabHub_PlaceGiftCreature(Record(0));
            } else {
                Sound_PlayEventEffect(kSoundEventConfirm);
                g->destActive = 0;
            }
        } else {
            LabUi_StepListCursor(&g->dest, 3, &g->destDisabled);
        }
    } else if (pressed & kB) {
        Sound_PlayEventEffect(kSoundEventBack);
        g->destActive = 1;
    } else if (pressed & kA) {
        LabHub_PlaceGiftCreature(g->dest == 1 ? CartBox(column.cursor) : GameBox(column.cursor));
    } else {
        LabUi_StepListCursor(&column.cursor, column.count, &column.disabled);
    }
    SetNotice(g->noticeMode);
}

void LabHub_MakeGiftCreature() {
    LabCreatureGift* g = gLabCreatureGift;
    // The entry holds the record as bytes at no particular alignment: it is made here and copied in.
    static_assert(sizeof(CreatureRecord) == sizeof g->entries[0].creature);
    CreatureRecord made{};
    CreatureRecord* c = &made;
    c->species = g->species;
    c->held_item = g->species == 83 ? 174 : 150;
    const uint8_t* moves = g->species == 83 ? gLabHubGiftMovesA : gLabHubGiftMovesB;
    for (int32_t i = 0; i < 4; i++) {
        c->moves[i] = moves[i];
        c->pp[i] = uint8_t(Move_GetBasePp(moves[i]));
    }
    Rand_SetSeed(uint32_t(guRandom()) + uint32_t(clock_get_count()));
    c->dv = uint16_t(Rand_Next());
    c->trainer_id = 2000;
    c->friendship = 70;
    c->level = 5;
    c->experience = Creature_ExpForLevel(g->species, 5);
    c->caught[0] = c->level;
    c->caught[1] = 127;
    CopyText(c->nickname, sizeof c->nickname, Text_GetSpeciesName(g->species));
    CopyText(c->trainer_name, sizeof c->trainer_name, Msg_Get(kFile, 26));
    uint8_t codes[0x60] = {};
    Text_EncodeHandheld(codes, c->trainer_name);
    std::memcpy(c->trainer_handheld, codes, sizeof c->trainer_handheld);
    Creature_CalcStats(c);
    Creature_HealFully(c);
    std::memcpy(g->entries[g->giftIndex].creature, &made, sizeof made);
}

bool LabHub_WriteCreatureGift() {
    LabCreatureGift* g = gLabCreatureGift;
    if (FirstTry(g)) {
        LabHub_MakeGiftCreature();
        func_88A0057C();
    }
    const auto withdrawOffer = [g] {
        Settings_SetPairByte(g->giftIndex, 0);
        Save_SealBank(3);
        Save_WriteBank(3);
    };
    if (g->dest == 2) {
        if (FirstTry(g)) {
            withdrawOffer();
            for (int32_t bank = 1; bank <= 2; bank++) {
                Save_SealBank(bank);
                Save_WriteBank(bank);
            }
        }
        ForgetBoxLists();
        LabHub_DropReceivedGift();
        return true;
    }
    if (!WriteCartridge(g)) {
        return false;
    }
    // The offer leaves the game's save only once the cartridge holds the creature.
    withdrawOffer();
    g->placed = nullptr;
    ForgetBoxLists();
    LabHub_DropReceivedGift();
    return true;
}

void LabHub_DrawCreatureGift() {
    const LabCreatureGift* g = gLabCreatureGift;
    if (g == nullptr) {
        return;
    }
    const bool firstGen = LabUi_IsFirstGenCart();
    Text_SetFont(8, 1);
    Text_SetLineSpacing(26);
    if (g->phase != 0) {
        const char* saving = Msg_Get(kFile, 27);
        Text_DrawAligned(169, 193, 1, saving != nullptr ? saving : "");
        Text_End();
        return;
    }
    Text_End();
    LabUi_SetFrameColor(255, 255, 255);
    SpriteText_SelectFont(239, 0);
    SpriteText_SetSpacing(2);
    if (g->confirmPending == 0 && !firstGen) {
        const PcBoxList* party = Record(0);
        char format[sizeof gLabHubPartyFormat + 1] = {};
        std::memcpy(format, gLabHubPartyFormat, sizeof gLabHubPartyFormat);
        const char* partyText = Msg_Get(kFile, 22);
        if (party != nullptr && Format_Takes(format, "dd", 3)) {
            SpriteText_PrintF(Text_MeasureString(8, 1, partyText != nullptr ? partyText : "") + 80, 201, 0, format,
                              int(party->count), int(party->capacity));
        }
    }
    const LabChoiceColumn* column = g->dest == 1 ? &g->boxes.columnA : g->dest == 2 ? &g->boxes.columnB : nullptr;
    if (column != nullptr) {
        for (int32_t box = 0; box < column->count; box++) {
            const PcBoxList* list = g->dest == 1 ? CartBox(box) : GameBox(box);
            LabUi_DrawFraction(g->boxes.columnWidth + 313, 131 + 20 * box, 1, 2, list != nullptr ? list->count : 0,
                               list != nullptr ? list->capacity : 0);
        }
    }
    Text_SetFont(4, 1);
    if (column != nullptr) {
        LabUi_DrawTextList(307, 130, 0, column->strings, column->count, 4, &column->disabled);
    }
    Text_SetFont(8, 1);
    Text_SetLineSpacing(26);
    if (g->confirmPending != 0) {
        char text[160];
        const int32_t dest = std::clamp<int32_t>(g->dest, 0, 2);
        Msg_SetStringVar(25, Text_GetSpeciesName(g->species));
        Msg_SetStringVar(75, g->destStrings[dest] != nullptr ? g->destStrings[dest] : "");
        Msg_Format(text, sizeof text, kFile, 25);
        Text_DrawAligned(169, 203 - (Lines(text) * 26 - 6) / 2, 1, text);
    } else {
        Text_DrawAligned(74, 129, 0, g->title);
        if (firstGen) {
            Text_DrawAligned(74, 247, 0, g->destStrings[2] != nullptr ? g->destStrings[2] : "");
        } else {
            LabUi_DrawTextList(74, 195, 0, g->destStrings, 3, 6, &g->destDisabled);
        }
        LabUi_DrawCursorFrame(g->destActive != 0, 74, g->dest * 26 + 195, g->choiceWidth, 20, 5, 5);
        if (g->destActive == 0 && column != nullptr) {
            LabUi_DrawCursorFrame(true, 307, column->cursor * 20 + 130, g->boxes.contentWidth, 16, 7, 5);
        }
    }
    Text_End();
}

// ---- After a gift is written

void LabHub_DropReceivedGift() {
    LabHubState* s = gLabHubState;
    if (s == nullptr) {
        return;
    }
    if (s->col == 3 && s->row == 1) {
        s->giftB = 0;
    } else if (s->col == 3 && s->row == 0) {
        s->giftA = s->giftB;
        s->giftB = 0;
    } else {
        s->itemGift = 0;
    }
    s->col = 3;
    s->row = 2;
}
