// The PC's item and creature chooser and the boxes that follow a pick.
#include "fragments/lab_pc/chooser/pc_chooser.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/handheld.h"
#include "data/handheld_text.h"
#include "data/rules.h"
#include "data/species.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_naming/naming.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/chooser/pc_held_items.h"
#include "fragments/lab_pc/model/pc_item_rules.h"
#include "fragments/lab_pc/base/pc_hooks.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_moves.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/search/pc_search_menus.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Lists items or creatures for one purpose in a panel window and carries the pick through to its
// result. Pc_OpenChooser builds the single gPcChooser record, its update and draw callbacks run
// the list, and Pc_ChooserOnClose frees it and starts what follows. For using an item, the step
// field moves from the list (1) through a move list (3, 4) to a yes/no box (5 to 7), each box
// switching off the pad of the one below. The pick outlives the record in the gPcChosen globals
// and gPcCurrentEntry. Each path ends by handing the focus on or giving it back to the screen.
PcChooser* gPcChooser;
// Points at the live entry of an item list, not a copy: byte 0 is the item number, byte 1 the
// quantity. Pc_GiveItem and Pc_UseItemOn are handed this same pointer.
uint8_t* gPcChosenItem;
PcListEntry* gPcChosenCreature;
// The slot under the move list's cursor at the last A press, stored before the slot is checked, so
// it is set even when the move is then refused.
uint8_t gPcChosenMoveIndex;
// Set to 3 when a picked item is handed to the calling screen, and back to 0 by Pc_ReopenChooser.
uint32_t gPcChooserFinish;
// The mail item's number kept by value, so the receiver chooser and the writer can work from it
// when gPcChosenItem is null.
uint8_t gPcMailGiveItem;

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
constexpr int32_t kFile = 37, kMailFile = 35, kListFile = 31;
constexpr int16_t kWindowW = 342, kWindowH = 326;
// 191 is 0xBF, the largest byte whose two top bits are not both set; from 192 on the move list
// refuses the move.
constexpr uint8_t kPpItemMaxByte = 191;

// Screen positions, not offsets into the window. The name column lies 26 right of x and the first
// row 89 below y in all three layouts: 253 + 26 = 279 and 124 + 89 = 213 for items. Moving a
// window means changing all six values together.
struct Layout {
    int16_t x, y, nameX, firstRowY, secondX, thirdX;
};
constexpr Layout kItemLayout{253, 124, 279, 213, 413, 475};
constexpr Layout kMailItemLayout{151, 113, 177, 202, 311, 373};
constexpr Layout kCreatureLayout{151, 113, 177, 202, 269, 345};

PcChooser* C() {
    return gPcChooser;
}

const char* Text(int32_t file, int32_t entry) {
    const char* t = Msg_Get(file, entry);
    return t != nullptr ? t : "";
}

bool FirstGen() {
    return LabUi_IsFirstGenCart();
}

// Relies on the order of the purposes: those listing items come first, up to kPcChooseMailItem,
// and those listing creatures follow. It decides which cast of the untyped entries is valid.
bool ItemType(int32_t type) {
    return type <= kPcChooseMailItem;
}

// Null for an index outside the list, which covers the cursor of an empty list. The cast is right
// only for an item purpose; CreatureAt is its counterpart for the creature purposes.
uint8_t* ItemAt(const PcChooser* c, int32_t i) {
    return i >= 0 && i < c->count ? static_cast<uint8_t*>(c->entries[i]) : nullptr;
}
PcListEntry* CreatureAt(const PcChooser* c, int32_t i) {
    return i >= 0 && i < c->count ? static_cast<PcListEntry*>(c->entries[i]) : nullptr;
}

// Without a box or group the answer is 0xFF, so callers can compare the kind without checking the
// links first.
uint8_t GroupKind(const PcListEntry* e) {
    return e->box != nullptr && e->box->group != nullptr ? e->box->group->kind : 0xFF;
}

// Eggs and placeholder records sit in the entry table like creatures but must not be offered a
// letter.
bool NoCreature(const PcListEntry* e) {
    return PcEntry_IsEgg(e) || e->record.species == kPcPlaceholderSpecies;
}

// Whether a letter could be given to the creature: a party creature of a second-generation
// cartridge, or a console creature holding a letter already or finding a free mail slot.
bool MayReceiveMail(const PcListEntry* e) {
    if (NoCreature(e)) {
        return false;
    }
    const uint8_t kind = GroupKind(e);
    if (kind == kPcGroupParty) {
        return !FirstGen();
    }
    // A creature in a cartridge box matches neither kind and gets false here. A creature already
    // holding a letter passes even with all slots taken.
    return kind == kPcGroupStoredBoxes &&
           (Item_IsMail(e->record.held_item) || Pc_FirstFreeMailSlot() < kPcMailSlots);
}

// Item 30 for species 113, 35 for 132, 105 for 83, 118 for 104 and 105, 163 for 25; any other
// item with a held effect but 91, 94 and 106.
bool SuitsCreature(int32_t item, int32_t species) {
    constexpr struct {
        uint8_t item, species;
    } kOwn[] = {{30, 113}, {35, 132}, {105, 83}, {118, 104}, {118, 105}, {163, 25}};
    for (const auto& o : kOwn) {
        if (o.item == item) {
            return o.species == species;
        }
    }
    // Reached only by an item number that has no row in kOwn; the species plays no part here.
    return Item_GetEffect(item) != 0 && item != 91 && item != 94 && item != 106;
}

int32_t Gen1Key(int32_t item) {
    return SpeciesOrder4_PlaceOf(item);
}
int32_t Gen2Key(int32_t item) {
    return SpeciesOrder2_PositionOf(item);
}

// The comparison callback receives two entries and nothing else, so the order in use is passed
// through this variable. Pc_CollectItems sets it before each sort.
int32_t (*gSortKey)(int32_t) = Gen2Key;

// Switches only the update callback of the chooser's panel, so the window stays drawn while a box
// above it has the pad. Does nothing once the chooser is gone or has no panel.
void SetInput(bool on) {
    if (PcChooser* c = C(); c != nullptr && c->panel < kLabPanelCount) {
        gLabPanels[c->panel].updateOn = on ? 1 : 0;
    }
}

// The common end of the flows: both repeats are reset before the calling screen takes the pad
// again, so a direction held in the closed window starts afresh.
void GiveInputBack() {
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

void NoPanel() {
    std::fprintf(stderr, "[lab] no free panel\n");
}

// ---- Messages ----

void RefusalClosed() {
    Pc_OnItemChoiceCancelled();
}

// When no box can be opened, finish runs at once, inside this call, so that the flow waiting for
// it does not hang. Callers must therefore set all state that finish reads or undoes before
// calling.
void OpenMessage(const char* text, int16_t x, int16_t y, uint32_t anchor, uint8_t r, uint8_t g, uint8_t b,
                 LabCallback finish) {
    if (Evolve_OpenMsgBox(text, x, y, anchor, r, g, b, 0, 2, nullptr, &gLabShared.screenVisible, nullptr, finish) ==
        nullptr) {
        NoPanel();
        if (finish != nullptr) {
            finish();
        }
    }
}

void Refuse(const char* text) {
    const PcChooser* c = C();
    // Must come before OpenMessage: if the box fails to open, RefusalClosed runs inside that call
    // and turns the input on again, which a later SetInput(false) would undo.
    SetInput(false);
    // 171 and 163 are half the window's 342 by 326, so the message is placed on the window's
    // middle: 253 + 171 = 424 and 124 + 163 = 287 for the item layout.
    OpenMessage(text, int16_t(c->x + 171), int16_t(c->y + 163), 4, 255, 170, 140, RefusalClosed);
}

const char* MoveName(int32_t move) {
    const char* n = Move_GetName(move);
    return n != nullptr ? n : "";
}

// ---- The move list (steps 3 and 4) ----

void MoveListUpdate();
void MoveListDraw();
void MoveListClosed();

// Step 3 picks the move a machine's move replaces, step 4 the move a PP item works on. Both share
// one panel, and MoveListUpdate tells them apart by the step.
void OpenMoveList(uint8_t step) {
    PcChooser* c = C();
    PcListEntry* e = gPcCurrentEntry;
    c->step = step;
    Evolve_InitMoveList(&c->moves, &e->record, 61, 9);
    c->cancelled = 0;
    c->movePanel = LabUi_OpenPanel(&c->moves, 3, 400, 161, 0, 1, 220, 220, 180, MoveListUpdate, MoveListDraw,
                                   LabUi_Nop, MoveListClosed, 0, 1);
    if (c->movePanel >= kLabPanelCount) {
        NoPanel();
        // The chooser's input has not been switched off yet at this point, so going back to step 1
        // is enough for the item list to carry on.
        c->step = 1;
        return;
    }
    gLabPanels[c->movePanel].w = 446;
    gLabPanels[c->movePanel].h = 197;
    SetInput(false);
}

// Gives the pad back to the move list after message 97, which leaves the list open for another
// choice.
void MoveListMessageClosed() {
    if (PcChooser* c = C(); c != nullptr && c->movePanel < kLabPanelCount) {
        gLabPanels[c->movePanel].updateOn = 1;
    }
}

void MoveListUpdate() {
    PcChooser* c = C();
    if (c == nullptr || c->movePanel >= kLabPanelCount) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        // Closing is not finished here: MoveListClosed reads this mark when the panel has gone and
        // returns to the item list. A confirmed choice leaves it 0.
        c->cancelled = 1;
        LabUi_ClosePanel(c->movePanel, 0);
        return;
    }
    if ((pressed & kA) == 0) {
        if ((pressed & (kUp | kDown)) != 0) {
            LabUi_StepListCursor(&c->moves.cursor, uint16_t(c->moves.count), nullptr);
        }
        return;
    }
    const int32_t slot = c->moves.cursor;
    gPcChosenMoveIndex = uint8_t(slot);
    const CreatureRecord& r = gPcCurrentEntry->record;
    if (c->step == 3) {
        // The move to forget is handed over in gEvolveForgetSlot. Any slot is accepted here, as
        // the PP checks below apply to step 4 alone.
        gEvolveForgetSlot = uint8_t(slot);
        Sound_PlayEventEffect(71);
        // Switched off before the question opens, so one press cannot reach both; a refusal in
        // YesNoClosed turns it on again.
        gLabPanels[c->movePanel].updateOn = 0;
        Pc_OpenItemActionBox(6);
        return;
    }
    // The mask keeps the index within the record's four moves.
    const uint8_t move = r.moves[slot & 3];
    const uint8_t pp = r.pp[slot & 3];
    // With byte 63 or 191 an ordinary move is accepted, with 192 it is refused. Move 166 is
    // refused whatever its byte.
    if (pp <= kPpItemMaxByte && move != 166 && move != kPcUnknownMove) {
        Sound_PlayEventEffect(71);
        // Holds the slot, 0 to 3, not a move number; YesNoClosed uses it to index the creature's
        // moves for the result text.
        gPcChosenMove = uint8_t(slot);
        gLabPanels[c->movePanel].updateOn = 0;
        Pc_OpenItemActionBox(7);
    } else if (move == kPcUnknownMove && pp <= kPpItemMaxByte) {
        // An unknown move gets the sound without a message, as the message would have to name it.
        Sound_PlayEventEffect(73);
    } else {
        Sound_PlayEventEffect(73);
        Pc_ShowItemMessage(move, 97);
    }
}

void MoveListDraw() {
    // Draws only in the fully open state, so no text appears while the panel opens or closes. The
    // null check matters after a confirmed use, when the chooser's record, which holds this list,
    // can be freed first.
    if (const PcChooser* c = C(); c != nullptr && c->movePanel < kLabPanelCount &&
                                  gLabPanels[c->movePanel].state == kLabPanelOpen) {
        Evolve_DrawMoveList(&c->moves);
    }
}

void MoveListClosed() {
    PcChooser* c = C();
    // After a confirmed use both panels close and the chooser's own closing may already have freed
    // the record.
    if (c == nullptr) {
        return;
    }
    c->movePanel = kLabNoPanel;
    if (c->cancelled != 0) {
        c->cancelled = 0;
        Pc_OnItemChoiceCancelled();
    }
}

// ---- The yes/no box (steps 5-7) ----

void YesNoUpdate();
void YesNoDraw();
void YesNoClosed();

void UseResultClosed() {
    GiveInputBack();
}

// Only A on the first row means yes. A on the second row and B on either row both count as no, and
// the result is acted on in YesNoClosed.
void YesNoUpdate() {
    PcChooser* c = C();
    if (c == nullptr || c->yesNoPanel >= kLabPanelCount) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    LabMenu& m = c->yesNo.menu;
    if ((pressed & kA) != 0 && m.cursor == 0) {
        // The chooser and the move list close once the question has: its closing acts.
        Sound_PlayEventEffect(95);
        c->cancelled = 0;
        LabUi_ClosePanel(c->yesNoPanel, 0);
        gLabShared.screenVisible = 0;
    } else if ((pressed & (kA | kB)) != 0) {
        Sound_PlayEventEffect(72);
        c->cancelled = 1;
        LabUi_ClosePanel(c->yesNoPanel, 0);
    } else if ((pressed & (kUp | kDown)) != 0) {
        LabUi_StepListCursor(&m.cursor, 2, nullptr);
    }
}

void YesNoDraw() {
    const PcChooser* c = C();
    if (c != nullptr && c->yesNoPanel < kLabPanelCount && gLabPanels[c->yesNoPanel].state == kLabPanelOpen) {
        Evolve_DrawMenu(&gLabPanels[c->yesNoPanel], &c->yesNo.menu);
    }
}

void YesNoClosed() {
    PcChooser* c = C();
    if (c == nullptr) {
        return;
    }
    c->yesNoPanel = kLabNoPanel;
    // The message is found through the shared message box record. Its panel number is the distance
    // of its pointer from the start of gLabPanels.
    if (gEvolveMsgBox != nullptr && gEvolveMsgBox->panel != nullptr) {
        // The warning beside the question goes with it.
        LabUi_ClosePanel(uint8_t(gEvolveMsgBox->panel - gLabPanels), 0);
    }
    if (c->cancelled != 0) {
        c->cancelled = 0;
        // A no after a move was picked goes back one level, 6 to 3 and 7 to 4, so another move can
        // be chosen. From step 5, or without a move list, it goes back to the item list.
        if ((c->step == 6 || c->step == 7) && c->movePanel < kLabPanelCount) {
            c->step = uint8_t(c->step == 6 ? 3 : 4);
            gLabPanels[c->movePanel].updateOn = 1;
        } else {
            Pc_OnItemChoiceCancelled();
        }
        return;
    }
    // Confirmed: the chooser closes; what follows works on the hand-over values.
    LabUi_ClosePanel(c->panel, 0);
    if (c->movePanel < kLabPanelCount) {
        LabUi_ClosePanel(c->movePanel, 0);
    }
    // The step stays at 5 to 7 here, which tells Pc_ChooserOnClose not to give the focus back;
    // every branch below must see to that itself.
    PcListEntry* e = gPcCurrentEntry;
    uint8_t* item = gPcChosenItem;
    if (c->step == 7) {
        Pc_UseItemOn(e, item);
        Msg_SetStringVar(29, e->record.nickname);
        Msg_SetStringVar(30, MoveName(e->record.moves[gPcChosenMove & 3]));
        char text[kEvolveMsgBoxText];
        Msg_Format(text, sizeof text, kFile, 98);
        OpenMessage(text, 380, 287, 4, 219, 220, 180, UseResultClosed);
        return;
    }
    // The machine test comes before the stone test, and what is neither goes to the stat-item
    // hook. When a hook cannot start, the focus returns to the screen at once.
    if (Pc_ItemHasClass(item, kPcItemMachine)) {
        if (!PcHooks_StartMoveTeach()) {
            GiveInputBack();
        }
    } else if (!Pc_ItemHasClass(item, kPcItemStones)) {
        if (!PcHooks_StartStatItem()) {
            GiveInputBack();
        }
    } else {
        // A stone starts no hook: the countdown is set and the screen gets the focus directly.
        gPcItemCountdown = 3;
        gLabShared.screenHasFocus = 1;
    }
}

// ---- The mail writer ----

struct MailWriter {
    uint8_t panel;
    int32_t kind;
    char text[66];
    uint8_t written;
};
MailWriter* gWriter;

void WriterFinished(NamingRecord*) {
    if (gWriter != nullptr) {
        // An empty text counts as not written, and then no item is given and no letter stored.
        gWriter->written = gWriter->text[0] != 0 ? 1 : 0;
        LabUi_ClosePanel(gWriter->panel, 0);
    }
}

// Runs when the writer's panel has closed. It builds the letter, gives the mail item, stores the
// letter in a console slot or at the party position, and shows the notice. With nothing written,
// or no current creature, it only gives the focus back.
void Pc_OnMailWritten() {
    MailWriter* w = gWriter;
    gWriter = nullptr;
    PcListEntry* e = gPcCurrentEntry;
    uint8_t* item = gPcChosenItem;
    // Copied out before Pc_GiveItem is handed the entry, so the letter and the notice do not
    // depend on what the entry holds afterwards.
    const uint8_t itemNumber = item != nullptr ? item[0] : gPcMailGiveItem;
    if (w != nullptr && w->written != 0 && e != nullptr) {
        MailRecord mail{};
        std::snprintf(mail.message, sizeof mail.message, "%s", w->text);
        // Copies at most one byte less than the field, without a terminator; the zeroed record
        // supplies it. A longer trainer name is cut.
        std::memcpy(mail.author, gLabShared.trainerName, std::min(std::strlen(gLabShared.trainerName), sizeof mail.author - 1));
        mail.author_id = gLabShared.trainerId;
        mail.species = e->record.species;
        mail.item = itemNumber;
        Text_EncodeHandheld(mail.raw_message, w->text);
        mail.raw_message[33] = 0x50;
        Mail_SetLocalNationality(&mail);
        const int16_t x = w->kind == 1 ? 320 : 380, y = w->kind == 1 ? 240 : 287;
        const char* name = Item_GetName(itemNumber);
        if (item != nullptr) {
            Pc_GiveItem(e, item);
        } else {
            // With no list entry there is nothing for Pc_GiveItem to take from, so the number is
            // written into the record and the box marked as changed by hand.
            e->record.held_item = itemNumber;
            if (e->box != nullptr) {
                e->box->modified = 1;
            }
        }
        if (GroupKind(e) == kPcGroupStoredBoxes) {
            const int32_t slot = Pc_FirstFreeMailSlot();
            if (slot < kPcMailSlots) {
                // The slot's flag and the mail-used notice come with the letter.
                e->record.reserved31 = uint8_t(slot + 1);
                Pc_InsertMail(&mail, kPcSlotMail, slot);
            }
        } else {
            e->record.reserved31 = 0;
            Pc_InsertMail(&mail, kPcPartyMail, e->position);
        }
        // Must follow the storing of the letter: if the notice cannot open, its closing routine
        // runs at once and already reads the mail-used flag.
        Pc_ShowGaveItem(x, y, e->record.nickname, name != nullptr ? name : "");
    } else {
        GiveInputBack();
    }
    // The keyboard was given the buffer inside w, so it is closed before w is freed.
    Naming_Close();
    gLabShared.screenVisible = 1;
    Heap_FreeScratch(w);
}

// ---- The list window ----

void ChooserOpened() {
    Input_RestartDpadRepeat();
    gLabShared.screenVisible = 0;
}

// Leaves the chooser open but without input and gives the calling screen the focus, so the
// creature for the item can be picked there. Pc_ReopenChooser is the way back.
void FinishTypeZero() {
    PcChooser* c = C();
    if (c->panel < kLabPanelCount) {
        gLabPanels[c->panel].updateOn = 0;
    }
    gLabShared.screenHasFocus = 1;
    gLabShared.screenVisible = 1;
    gPcChooserFinish = 3;
    gPcScreenStatus = kPcBagItemPick;
}

void DrawItemRow(const PcChooser* c, const uint8_t* entry, int32_t y) {
    const char* name = ItemList_GetEntryName(entry);
    Text_DrawAligned(c->nameX, y, 0, name != nullptr ? name : "");
    // A key item can still be in the list through another class; its quantity is left out.
    const bool keyItem = c->type <= kPcChooseItemFor && Pc_ItemHasClass(entry, kPcItemKey);
    if (!keyItem) {
        char quantity[64];
        std::snprintf(quantity, sizeof quantity, "%s%02d", Text(kListFile, 21), int(entry[1]));
        Text_DrawAligned(c->secondX, y, 0, quantity);
    }
    const int32_t list = ItemList_FindList(entry);
    // List 0 has its own label on a first-generation cartridge, 22 in place of 23. The other lists
    // count on from 23, so list 1 shows entry 24 and list 3 entry 26.
    const int32_t label = list == 0 ? (FirstGen() ? 22 : 23) : 23 + list;
    Text_DrawAligned(c->thirdX, y, 0, Text(kListFile, label));
}

void DrawCreatureRow(const PcChooser* c, const PcListEntry* e, int32_t y) {
    Text_DrawAligned(c->nameX, y, 0, e->record.nickname);
    // A missing group (0xFF) or a kind above 2 falls back to 0, which keeps the colour index
    // within 0 to 2.
    const uint8_t kind = GroupKind(e) <= 2 ? GroupKind(e) : 0;
    const uint8_t* colour = gPcLabelColours[kind];
    Text_SetColor(colour[0], colour[1], colour[2], 255);
    char source[64];
    if (kind == kPcGroupParty) {
        std::snprintf(source, sizeof source, "%s", Text(kMailFile, 32));
    } else {
        // The box index counts from 0 and is shown from 1. The box is present here, since a
        // creature without one got kind 0xFF and then 0.
        std::snprintf(source, sizeof source, "%s %d", Text(kMailFile, 32 + kind), int(e->box->index) + 1);
    }
    Text_DrawAligned(c->secondX, y, 0, source);
    Text_SetColor(255, 255, 255, 255);
    if (e->record.held_item != 0) {
        const char* held = Item_GetName(e->record.held_item);
        Text_DrawAligned(c->thirdX, y, 0, held != nullptr ? held : "");
    }
}

}  // namespace

// Gets the entries themselves, not pointers to array cells as qsort would pass. Equal keys are
// settled by address, so two stacks of one item keep a fixed order and 0 comes back only for the
// same entry.
int Pc_CompareChooserEntries(const void* a, const void* b) {
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    const int32_t kx = gSortKey(x[0]), ky = gSortKey(y[0]);
    if (kx != ky) {
        return kx < ky ? -1 : 1;
    }
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Gathers pointers to the live entries that suit the purpose, then sorts them by item order. Empty
// entries are skipped, and what exceeds the capacity is left out silently. The result is the
// number written to out.
int32_t Pc_CollectItems(int32_t type, void** out, int32_t capacity) {
    // -1 marks an unused place. On a first-generation cartridge the item purposes read lists 0, 1
    // and 3, the held-item purpose list 2 alone, and the mail purpose all four.
    int32_t lists[4] = {0, 1, 2, -1};
    if (FirstGen()) {
        if (type <= kPcChooseItemFor) {
            lists[2] = 3;
        } else if (type == kPcChooseHeldItem) {
            lists[0] = 2;
            lists[1] = lists[2] = -1;
        } else {
            lists[3] = 3;
        }
    }
    int32_t n = 0;
    for (int32_t list : lists) {
        if (list < 0) {
            continue;
        }
        const int32_t count = ItemList_GetCount(list);
        for (int32_t i = 0; i < count && n < capacity; i++) {
            uint8_t* entry = ItemList_GetEntry(list, i);
            if (entry == nullptr || entry[0] == 0) {
                continue;
            }
            bool take = false;
            switch (type) {
            case kPcChooseItem:
            // The mask is every class bit except key and holdable, so those two classes alone do
            // not bring an item into the list.
            case kPcChooseItemFor: take = Pc_ItemHasClass(entry, ~uint32_t(kPcItemKey | kPcItemHoldable)); break;
            case kPcChooseHeldItem: take = Pc_ItemHasClass(entry, kPcItemHoldable); break;
            default: take = Item_IsMail(entry[0]); break;
            }
            if (take) {
                out[n++] = entry;
            }
        }
    }
    if (n >= 2) {
        // The first-generation order is used just for the two item-use purposes; held items and
        // mail keep the other order on every cartridge.
        gSortKey = type <= kPcChooseItemFor && FirstGen() ? Gen1Key : Gen2Key;
        LabUi_SortPointers(out, uint32_t(n), Pc_CompareChooserEntries);
    }
    return n;
}

// Keeps the order of the entry table, without sorting. Entries without a box are skipped, so the
// box can be read when the row is drawn.
int32_t Pc_CollectCreatures(int32_t type, void** out, int32_t capacity) {
    int32_t n = 0;
    for (int32_t i = 0; i < gPcAllEntryCount && n < capacity; i++) {
        PcListEntry* e = &gPcAllEntries[i];
        if (e->box == nullptr) {
            continue;
        }
        const bool take =
            type == kPcChooseMailHolder ? Item_IsMail(e->record.held_item) : MayReceiveMail(e);
        if (take) {
            out[n++] = e;
        }
    }
    return n;
}

int32_t Pc_BuildChooserList(int32_t type, PcChooser* c) {
    c->count = uint16_t(ItemType(type) ? Pc_CollectItems(type, c->entries, c->capacity)
                                       : Pc_CollectCreatures(type, c->entries, c->capacity));
    // Clears the full capacity, not just the count, so the marks array needs that many bytes even
    // when it belongs to the calling screen's record.
    std::memset(c->marks, 0, c->capacity);
    const PcListEntry* e = gPcCurrentEntry;
    // With no current creature the marks stay cleared. For a creature purpose the item pointer is
    // fetched but not read, as both branches below are item purposes.
    for (int32_t i = 0; i < c->count && e != nullptr; i++) {
        const uint8_t* item = ItemAt(c, i);
        if (type == kPcChooseItemFor) {
            c->marks[i] = Pc_CanUseItemOn(e, item) ? kPcMarkPlain : kPcMarkRefused;
        } else if (type == kPcChooseHeldItem) {
            // Tested before the suited mark, so a letter the creature cannot take is refused in
            // any case. A refused row is grey and rejects A, while a suited row only changes its
            // colour.
            if (Item_IsMail(item[0]) && !MayReceiveMail(e)) {
                c->marks[i] = kPcMarkRefused;
            } else if (SuitsCreature(item[0], e->record.species)) {
                c->marks[i] = kPcMarkSuited;
            }
        }
    }
    return c->count;
}

// Fails, leaving the focus with the calling screen, for an unknown purpose, when a chooser is
// already open, or when memory or a panel runs out.
bool Pc_OpenChooser(int32_t type) {
    if (type < 0 || type > kPcChooseMailHolder || gPcChooser != nullptr) {
        return false;
    }
    const int32_t capacity = ItemType(type) ? kPcItemWindowEntries : gPcAllEntryCount;
    // The calling screen's item-list record of the purpose holds the entries when it has the
    // room; else they follow the record in the scratch heap.
    auto* pocket =
        static_cast<PcItemPocket*>(type <= kPcChooseHeldItem ? PcHooks_ListPocket(type) : PcHooks_MailPocket(type));
    const bool inPocket = pocket != nullptr && pocket->entries != nullptr && pocket->capacity >= capacity;
    // One block holds the record, then the pointers, then one mark byte per entry. With room for
    // 200 entries and 8-byte pointers that adds 1600 + 200 bytes. The pointers go first because
    // the end of the record is aligned for them.
    const size_t size = sizeof(PcChooser) + (inPocket ? 0 : sizeof(void*) * size_t(capacity) + size_t(capacity));
    auto* c = static_cast<PcChooser*>(Heap_AllocScratch(uint32_t(size)));
    if (c == nullptr) {
        return false;
    }
    std::memset(c, 0, size);
    if (inPocket) {
        c->entries = pocket->entries;
        c->marks = pocket->marks;
    } else {
        c->entries = reinterpret_cast<void**>(c + 1);
        c->marks = reinterpret_cast<uint8_t*>(c->entries + capacity);
    }
    c->capacity = uint16_t(capacity);
    c->type = uint8_t(type);
    // Only the two item-use purposes start at step 1, the start of their chain of boxes. The
    // others stay at 0 and finish through the chosen flag.
    c->step = type <= kPcChooseItemFor ? 1 : 0;
    c->yesNoPanel = c->movePanel = kLabNoPanel;
    const Layout& l = type <= kPcChooseHeldItem ? kItemLayout : type == kPcChooseMailItem ? kMailItemLayout
                                                                                          : kCreatureLayout;
    c->x = l.x;
    c->y = l.y;
    c->nameX = l.nameX;
    c->firstRowY = l.firstRowY;
    c->secondX = l.secondX;
    c->thirdX = l.thirdX;
    gPcChooser = c;
    if (ItemType(type)) {
        // A creature purpose leaves it alone: the receiver chooser opens after a mail item was
        // picked, and that item must still be known when the letter is stored.
        gPcChosenItem = nullptr;
    }
    Pc_BuildChooserList(type, c);
    if (inPocket) {
        pocket->count = c->count;
    }
    // Scales the repeat delay to the frame rate: at 60 frames a second it is 540 / 60 = 9 frames.
    const int16_t repeat = int16_t(LabUi_Round(540.0f / float(Video_GetFrameRate())));
    // 210 and 199 are the layouts' first row positions less 3 (213 and 202), the same shift the
    // row bars use, so the cursor frame and the bars line up.
    LabUi_InitScrollList(&c->list, 1, kPcChooserRows, int16_t(type == kPcChooseMailItem || type > 3 ? 199 : 210), 23,
                         12, repeat, 32, 32, 3852, 70);
    LabUi_SetScrollCount(&c->list, c->count, kPcChooserRows);
    LabUi_SettleScrollList(&c->list);
    c->panel = LabUi_OpenPanel(c, 3, c->x, c->y, 0, 1, 220, 220, 180, Pc_ChooserUpdate, Pc_ChooserDraw,
                               ChooserOpened, Pc_ChooserOnClose, 2, 0);
    if (c->panel >= kLabPanelCount) {
        NoPanel();
        // The record was published before the panel opened, so it is withdrawn before being freed;
        // otherwise later calls would find a dead chooser and refuse to open.
        gPcChooser = nullptr;
        Heap_FreeScratch(c);
        return false;
    }
    gLabPanels[c->panel].w = kWindowW;
    gLabPanels[c->panel].h = kWindowH;
    // Taken from the screen only once the window is certain to exist.
    gLabShared.screenHasFocus = 0;
    return true;
}

void Pc_ChooserUpdate() {
    PcChooser* c = C();
    // From step 2 on, the pad belongs to a box above the list or to the calling screen.
    if (c == nullptr || c->step > 1) {
        return;
    }
    const LabScrollList& l = c->list;
    // A scroll in progress is finished first and presses in those frames are ignored, so A cannot
    // pick a row while the list is moving.
    if (l.motion != 0 || l.offset != 0) {
        LabUi_UpdateScrollList(&c->list);
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(72);
        // The chosen flag is still 0, so the closing routine simply returns the focus.
        LabUi_ClosePanel(c->panel, 0);
        SetInput(false);
        return;
    }
    if ((pressed & kA) != 0) {
        const int32_t i = l.selected;
        // An empty list and a greyed row end the same way, with the refusal sound and the window
        // left open.
        if (c->count == 0 || i < 0 || i >= c->count || c->marks[i] == kPcMarkRefused) {
            Sound_PlayEventEffect(73);
            return;
        }
        if (c->type == kPcChooseMailReceiver && CreatureAt(c, i)->record.held_item == 0) {
            PcHooks_MailConfirmSound();
        } else {
            Sound_PlayEventEffect(71);
        }
        if (ItemType(c->type)) {
            gPcChosenItem = ItemAt(c, i);
        } else {
            gPcChosenCreature = CreatureAt(c, i);
            // The picked creature also becomes the current one, as the closing routine, the swap
            // question and the mail writer work on gPcCurrentEntry.
            gPcCurrentEntry = gPcChosenCreature;
        }
        // The item-use purposes keep the window open under the following boxes. All others close
        // it first and continue in Pc_ChooserOnClose.
        if (c->type <= kPcChooseItemFor) {
            Pc_OnItemChosen();
        } else {
            c->chosen = 1;
            LabUi_ClosePanel(c->panel, 0);
            SetInput(false);
        }
        return;
    }
    LabUi_UpdateScrollList(&c->list);
}

void Pc_OnItemChosen() {
    PcChooser* c = C();
    if (c->type == kPcChooseItem) {
        SetInput(false);
        // Counted down by Pc_ChooserDraw, since the update callback has just been switched off.
        // The row is drawn highlighted through step 2 before the hand-over on the second drawn
        // frame.
        c->finish = 2;
        c->step = 2;
    } else {
        Pc_AskItemTarget();
    }
}

// Decides what must be asked before the item is used. A machine on a creature with four moves asks
// which to forget, and a PP item asks for the move. Two stone cases are refused with a message,
// and the rest goes straight to the yes/no box.
void Pc_AskItemTarget() {
    PcChooser* c = C();
    PcListEntry* e = gPcCurrentEntry;
    const uint8_t* item = gPcChosenItem;
    if (e == nullptr || item == nullptr) {
        Pc_OnItemChoiceCancelled();
        return;
    }
    // With fewer than four moves there is a free slot, so the machine falls through to the plain
    // question at step 5.
    if (Pc_ItemHasClass(item, kPcItemMachine) && Evolve_CountMoves(&e->record) >= 4) {
        OpenMoveList(3);
    } else if (Pc_ItemHasClass(item, kPcItemPp)) {
        // Held item 112 refuses every stone, so this test stands before the one for a single stone
        // class.
        OpenMoveList(4);
    } else if (Pc_ItemHasClass(item, kPcItemStones) && e->record.held_item == 112) {
        Refuse(Text(kFile, 99));
    } else if (Pc_ItemHasClass(item, kPcItemStone2 << 2) && (e->record.flags & kCreatureFlagVariant) != 0) {
        Msg_SetStringVar(26, e->record.nickname);
        char text[kEvolveMsgBoxText];
        Msg_Format(text, sizeof text, kFile, 101);
        Refuse(text);
    } else {
        Pc_OpenItemActionBox(5);
    }
    (void)c;
}

// The step tells YesNoClosed where a no leads: 5 to the item list, 6 and 7 to the move list. The
// box sits higher on screen for 5, when no move list is open.
void Pc_OpenItemActionBox(int32_t step) {
    PcChooser* c = C();
    c->step = uint8_t(step);
    Evolve_InitYesNoMenu(&c->yesNo);
    c->cancelled = 0;
    const int16_t y = step == 5 ? 131 : 354;
    c->yesNoPanel = LabUi_OpenPanel(&c->yesNo.menu, kLabMenu, 589, y, 2, 1, 220, 220, 180, YesNoUpdate, YesNoDraw,
                                    LabUi_Nop, YesNoClosed, 0, 3);
    if (c->yesNoPanel >= kLabPanelCount) {
        NoPanel();
        Pc_OnItemChoiceCancelled();
        return;
    }
    SetInput(false);
    const PcListEntry* e = gPcCurrentEntry;
    const uint8_t* item = gPcChosenItem;
    const int32_t move = Pc_GetMachineMove(item);
    // First-generation games have moves 1 to 165. The warning is for a console creature that still
    // fits such a cartridge and is about to learn a later move; step 7 teaches nothing and is left
    // out.
    if (step != 7 && move > 165 && GroupKind(e) == kPcGroupStoredBoxes && LabUi_FitsFirstGen(&e->record)) {
        Pc_ShowItemMessage(move, 100);
    }
}

// The kind is the number of the text in file 37. 97 blocks the move list until it is closed, while
// the others stand beside the yes/no box, placed by the current step, and have no closing routine.
void Pc_ShowItemMessage(int32_t move, int32_t kind) {
    PcChooser* c = C();
    Msg_SetStringVar(30, MoveName(move));
    char text[kEvolveMsgBoxText];
    Msg_Format(text, sizeof text, kFile, kind);
    if (kind == 97) {
        if (c->movePanel < kLabPanelCount) {
            gLabPanels[c->movePanel].updateOn = 0;
        }
        OpenMessage(text, 589, 280, 2, 255, 170, 140, MoveListMessageClosed);
    } else if (c->step == 5) {
        OpenMessage(text, 502, 161, 2, 255, 170, 140, nullptr);
    } else {
        OpenMessage(text, 508, 428, 8, 255, 170, 140, nullptr);
    }
    if (kind == 100 && gEvolveMsgBox != nullptr && gEvolveMsgBox->panel != nullptr) {
        // A warning beside the question: the question keeps the pad.
        gEvolveMsgBox->panel->updateOn = 0;
    }
}

// The shared way back to the item list after a no, a closed refusal or a box that could not open.
// Harmless once the chooser is gone.
void Pc_OnItemChoiceCancelled() {
    PcChooser* c = C();
    if (c == nullptr) {
        return;
    }
    c->step = 1;
    SetInput(true);
    Input_RestartDpadRepeat();
    LabUi_ResetScrollRepeat();
}

// Frees the record, then carries out the pick for the purposes that close first. Each chosen case
// must pass the focus on or give it back, as the common ending below is reached only without a
// pick or by an item-use purpose.
void Pc_ChooserOnClose() {
    PcChooser* c = C();
    if (c == nullptr) {
        return;
    }
    // Copied because the record is freed next. gPcChooser must be null before the switch, since
    // the mail case opens a second chooser and Pc_OpenChooser refuses while one exists.
    const uint8_t type = c->type, step = c->step;
    const bool chosen = c->chosen != 0;
    gPcChooser = nullptr;
    Heap_FreeScratch(c);
    gLabShared.screenVisible = 1;
    if (chosen) {
        PcListEntry* e = gPcCurrentEntry;
        switch (type) {
        case kPcChooseHeldItem:
            if (Item_IsMail(gPcChosenItem[0])) {
                // A mail item is not given yet: the writer does that once a text has been entered,
                // so an abandoned letter costs nothing.
                Pc_OpenMailWriter(0);
            } else {
                // Name and notice come before Pc_GiveItem, while the entry still describes the
                // item being given.
                const char* name = ItemList_GetEntryName(gPcChosenItem);
                Pc_ShowGaveItem(380, 287, e->record.nickname, name != nullptr ? name : "");
                Pc_GiveItem(e, gPcChosenItem);
            }
            return;
        case kPcChooseMailItem:
            gPcMailGiveItem = gPcChosenItem[0];
            if (!Pc_OpenChooser(kPcChooseMailReceiver)) {
                GiveInputBack();
            }
            return;
        case kPcChooseMailReceiver:
            // A creature already holding something leads to the swap question, an empty-handed one
            // straight on to the mail hook.
            if (e->record.held_item != 0) {
                if (!Pc_OpenSwapHeldItem(gPcMailGiveItem)) {
                    GiveInputBack();
                }
            } else {
                PcHooks_MailAfterCreaturePick();
            }
            return;
        case kPcChooseMailHolder:
            PcHooks_MailBeginPlaceHeld();
            LabUi_ResetScrollRepeat();
            gLabShared.screenHasFocus = 1;
            return;
        default: break;
        }
    }
    // At steps 5 to 7 the item is being used, and YesNoClosed has arranged who gets the focus.
    if (step < 5 || step > 7) {
        GiveInputBack();
    }
}

// Draws the bars first and the texts in a second pass between Text_Begin and Text_End. Besides
// drawing, it advances the scroll animation and the countdown of the item hand-over, so both stop
// when the panel is not drawn.
void Pc_ChooserDraw() {
    PcChooser* c = C();
    if (c == nullptr || c->panel >= kLabPanelCount || gLabPanels[c->panel].state != kLabPanelOpen) {
        return;
    }
    LabUi_AnimateScrollList(&c->list);
    const int32_t x = c->x, y = c->y;
    const LabScrollList& l = c->list;
    // Rows.
    const bool highlight = c->step >= 2 && c->step <= 7;
    // One row more than fits is visited, because a scrolling list shows parts of two edge rows.
    for (int32_t r = 0; r <= kPcChooserRows; r++) {
        const int32_t i = l.top + r;
        const int32_t ry = c->firstRowY - 3 + 23 * r - l.offset;
        // Bars that would leave the frame are skipped whole. In the item layout the frame ends at
        // 124 + 310 = 434, so a bar at 417, ending at 440, is not drawn.
        if (ry < y + 66 || ry + 23 > y + 310) {
            continue;
        }
        if (i == l.selected && highlight) {
            LabUi_FillSolid(90, 90, 150, x + 18, ry, 303, 22);
        } else {
            // Rows beyond the last entry get a darker bar, so a short list still fills the frame.
            LabUi_FillSolid(i < c->count ? 60 : 40, i < c->count ? 60 : 40, i < c->count ? 90 : 60, x + 18, ry, 303,
                            22);
        }
        LabUi_FillSolid(120, 120, 140, x + 18, ry + 22, 303, 1);
    }
    LabUi_DrawThinBorder(x + 15, y + 66, 309, 244, 3);
    LabUi_DrawScrollArrows(l.top > 0, x + 143, y + 73, x + 161, y + 73, l.top + kPcChooserRows < c->count,
                           x + 161, y + 250, x + 181, y + 250);
    Text_Begin();
    // Title and subtitle.
    int32_t title = 90;
    switch (c->type) {
    case kPcChooseHeldItem: title = 96; break;
    case kPcChooseMailItem: title = -26; break;
    case kPcChooseMailReceiver: title = -30; break;
    case kPcChooseMailHolder: title = -28; break;
    default: {
        // Indexed by the step: 93 while choosing the move to forget, 92 for the PP move and 94 for
        // all three yes/no steps. The mask keeps the index inside the table.
        constexpr int8_t kByStep[8] = {90, 90, 91, 93, 92, 94, 94, 94};
        title = kByStep[c->step & 7];
    }
    }
    Text_SetFont(8, 1);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(x + 15, y + 11, 0, title < 0 ? Text(kMailFile, -title) : Text(kFile, title));
    Text_SetFont(4, 1);
    char subtitle[256];
    switch (c->type) {
    case kPcChooseItem: std::snprintf(subtitle, sizeof subtitle, "%s", Text(kFile, 89)); break;
    case kPcChooseMailItem: std::snprintf(subtitle, sizeof subtitle, "%s", Text(kMailFile, 27)); break;
    case kPcChooseMailReceiver: std::snprintf(subtitle, sizeof subtitle, "%s", Text(kMailFile, 31)); break;
    case kPcChooseMailHolder: std::snprintf(subtitle, sizeof subtitle, "%s", Text(kMailFile, 29)); break;
    default:
        Msg_SetStringVar(25, gPcCurrentEntry != nullptr ? gPcCurrentEntry->record.nickname : "");
        Msg_Format(subtitle, sizeof subtitle, kFile, c->type == kPcChooseItemFor ? 88 : 95);
    }
    Text_DrawAligned(x + 168, y + 46, 1, subtitle);
    // Rows' texts.
    for (int32_t r = 0; r <= kPcChooserRows; r++) {
        const int32_t i = l.top + r;
        const int32_t ry = c->firstRowY + 23 * r - l.offset;
        if (i >= c->count || ry + 20 > y + 310) {
            break;
        }
        const uint8_t mark = c->marks[i];
        if (mark == kPcMarkRefused) {
            Text_SetColor(150, 150, 150, 255);
        } else if (mark == kPcMarkSuited) {
            Text_SetColor(255, 200, 50, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        if (ItemType(c->type)) {
            DrawItemRow(c, ItemAt(c, i), ry);
        } else {
            DrawCreatureRow(c, CreatureAt(c, i), ry);
        }
    }
    Text_SetColor(255, 255, 255, 255);
    if (c->type == kPcChooseMailReceiver) {
        Msg_SetNumberVar(4, Pc_CountFreeMailSlots());
        char footer[256];
        Msg_Format(footer, sizeof footer, kMailFile, 35);
        Text_DrawAligned(x + 26, y + 267, 0, footer);
    } else if (c->type == kPcChooseMailHolder) {
        // The selected creature's letter.
        const PcListEntry* e = CreatureAt(c, l.selected);
        // An empty list gives a null creature, and a creature's letter may not be found; in both
        // cases the line stays blank.
        if (const MailRecord* mail = e != nullptr ? Pc_FindMailOfCreature(e) : nullptr) {
            Text_DrawAligned(x + 171, y + 267, 1, mail->message);
        }
    }
    Text_End();
    if (ItemType(c->type)) {
        if (const uint8_t* entry = ItemAt(c, l.selected)) {
            Pc_DrawMachineInfo(entry, y + 267, y + 287, x + 26, x + 146, x + 221, x + 161);
        }
    }
    // The frame is live only while the list has the pad. Its width follows the name column: with
    // the name 26 right of the window, 303 - 8 - 4 = 291.
    LabUi_DrawCursorFrame(c->step <= 1, c->nameX - 8, l.cursorY, 303 - (c->nameX - x - 18) - 4, 22, 3, 3);
    // Set to 2 by Pc_OnItemChosen: the first draw takes it to 1, the second to 0 and hands the
    // item over. At 0 nothing runs, so it fires once.
    if (c->finish != 0 && --c->finish == 0) {
        FinishTypeZero();
    }
}

// A nonzero argument keeps the current screen status; the focus is taken away and the follow-up
// set either way.
void Pc_ResetListScreenState(int32_t keepActive) {
    gLabShared.screenHasFocus = 0;
    gPcFollowUp = 2;
    if (keepActive == 0) {
        gPcScreenStatus = kPcBrowsing;
    }
}

// Takes the pad back after the calling screen was used to pick a creature. With ask set, the item
// chosen earlier is tried on the current creature at once; otherwise the list is browsed again. If
// the chooser has gone, the screen just gets its focus.
void Pc_ReopenChooser(int32_t ask) {
    PcChooser* c = C();
    gPcChooserFinish = 0;
    if (c == nullptr) {
        GiveInputBack();
        return;
    }
    gPcScreenStatus = kPcBrowsing;
    gLabShared.screenHasFocus = 0;
    gLabShared.screenVisible = 0;
    if (c->panel < kLabPanelCount) {
        gLabPanels[c->panel].updateOn = 1;
        gLabPanels[c->panel].drawOn = 1;
    }
    if (ask != 0) {
        // The purpose stays changed: after a no, further picks ask about the same creature and no
        // longer go through the calling screen.
        c->type = kPcChooseItemFor;
        Pc_AskItemTarget();
    } else {
        c->step = 1;
        Input_RestartDpadRepeat();
    }
}

// The kind goes to the naming keyboard and later decides where the notice appears. Every failure
// undoes the steps before it in reverse order and returns the focus, leaving gWriter untouched.
void Pc_OpenMailWriter(int32_t kind) {
    auto* w = static_cast<MailWriter*>(Heap_AllocScratch(sizeof(MailWriter)));
    if (w == nullptr) {
        GiveInputBack();
        return;
    }
    std::memset(w, 0, sizeof *w);
    w->kind = kind;
    if (Naming_Open(kind, w->text, sizeof w->text, WriterFinished) == nullptr) {
        Heap_FreeScratch(w);
        GiveInputBack();
        return;
    }
    w->panel = LabUi_OpenPanel(nullptr, 3, Naming_GetWindowX(), Naming_GetWindowY(), 0, 1, 220, 220, 180,
                               Naming_Update, Naming_Draw, nullptr, Pc_OnMailWritten, 0, 0);
    if (w->panel >= kLabPanelCount) {
        NoPanel();
        Naming_Close();
        Heap_FreeScratch(w);
        GiveInputBack();
        return;
    }
    gLabPanels[w->panel].w = 385;
    gLabPanels[w->panel].h = 348;
    // Published only when everything is open; the finish and closing routines work from this
    // pointer.
    gWriter = w;
    gLabShared.screenVisible = 0;
    gLabShared.screenHasFocus = 0;
}

namespace {

// The closing routine takes no arguments, so the place of the notice is kept here for the one that
// may follow it.
int16_t gNoticeX, gNoticeY;

void GaveItemClosed() {
    if (gPcMailUsedNotice != 0) {
        // Cleared first, so the notice of the free slots appears once for each stored letter.
        gPcMailUsedNotice = 0;
        Pc_ShowFreeMailSlots(gNoticeX, gNoticeY);
        return;
    }
    GiveInputBack();
}

void FreeSlotsClosed() {
    GiveInputBack();
}

}  // namespace

void Pc_ShowGaveItem(int16_t x, int16_t y, const char* creature, const char* item) {
    Msg_SetStringVar(23, creature);
    Msg_SetStringVar(24, item);
    char text[kEvolveMsgBoxText];
    Msg_Format(text, sizeof text, kListFile, 20);
    gNoticeX = x;
    gNoticeY = y;
    // Set before the message opens, since a failed opening runs GaveItemClosed at once, which
    // gives the focus back.
    gLabShared.screenHasFocus = 0;
    OpenMessage(text, x, y, 4, 219, 220, 180, GaveItemClosed);
}

// The second notice of the chain, which can also be shown alone. It takes the focus again itself
// and returns it when closed.
void Pc_ShowFreeMailSlots(int16_t x, int16_t y) {
    Msg_SetNumberVar(4, Pc_CountFreeMailSlots());
    char text[kEvolveMsgBoxText];
    Msg_Format(text, sizeof text, kListFile, 19);
    gLabShared.screenHasFocus = 0;
    OpenMessage(text, x, y, 4, 219, 220, 180, FreeSlotsClosed);
}

// 0 stands for no item. It cannot be mistaken for one, as Pc_CollectItems skips entries numbered
// 0.
int32_t Pc_ChosenItemNumber() {
    return gPcChosenItem != nullptr ? gPcChosenItem[0] : 0;
}
