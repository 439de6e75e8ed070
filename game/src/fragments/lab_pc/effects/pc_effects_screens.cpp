// The two-list screens' exchange effects: items (kinds 3-5), creatures (6-9), boxes (10-13) and
// letters (15-19).
#include <cstring>
#include <initializer_list>
#include <utility>

#include "fragments/lab_pc/base/pc_hooks.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/frame/pc_two_list.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_moves.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/text.h"
#include "kernel/heap.h"
#include "sound/game_sound.h"

namespace {

constexpr uint8_t kOff = kPcFxOffScreen;
constexpr uint8_t kMovedFriendship = 70;

// Row 0 has its text at y 128 and row 5 at 263. The row must not be kPcFxOffScreen, so callers
// test for that first.
int32_t RowY(uint8_t row) {
    return row * 27 + 128;
}
int32_t ListX(uint8_t side) {
    return side * 311 + 58;
}
// Creature rows start 77 pixels in on the left and 374 on the right, against 58 and 369 for ListX,
// so the two helpers are not interchangeable.
int32_t CreatureX(uint8_t side) {
    return side * 297 + 77;
}

// A row's highlight bar across its list (223 x 26 from 3 pixels above the text).
void RowBar(uint8_t side, uint8_t row) {
    // The bar starts 6 pixels left of the item text, at 52 or 363. The check matters because row
    // 255 would otherwise give a y of 7010.
    if (row != kOff) {
        PcFx_DrawBar(side * 311 + 52, row * 27 + 125, 223, 26);
    }
}

// The rows' texts with the fade alpha.
void FadeBegin() {
    // Opens a text batch that the calling step must close with Text_End. The alpha is 0 on the
    // middle frame, so a step that changes its data there before drawing never shows the change as
    // a jump.
    Text_Begin();
    Text_SetColor(255, 255, 255, PcFx_MovingAlpha());
}

// The cast is unchecked. It holds because each starter below passes the subject type that its pre
// and step callbacks ask for; a new kind must keep the three matched.
template <typename Subject>
Subject* Current() {
    return static_cast<Subject*>(gLabSwapFx.subject);
}

// The subject is stored after LabUi_StartSwapFx, so the callbacks can rely on it only once this
// function has returned.
template <typename Subject>
void Start(uint32_t kind, Subject* s, LabCallback pre, LabCallback step, LabCallback finish) {
    LabUi_StartSwapFx(kind, pre, step, finish);
    gLabSwapFx.subject = s;
}

// Swaps the two bytes in place, so the pointers keep naming the same slots and each row shows the
// other item afterwards without any change to the subject.
void SwapItemEntries(uint8_t* a, uint8_t* b) {
    uint8_t t[2];
    std::memcpy(t, a, 2);
    std::memcpy(a, b, 2);
    std::memcpy(b, t, 2);
}

// ---- Items ----

void ItemReorderPre() {
    const auto* s = Current<PcFxItemPair>();
    PcFx_SetHighlightColor();
    RowBar(s->side, s->rowA);
    RowBar(s->side, s->rowB);
}

void ItemExchangePre() {
    const auto* s = Current<PcFxItemPair>();
    PcFx_SetHighlightColor();
    RowBar(0, s->rowA);
    RowBar(1, s->rowB);
}

void ItemRow(int32_t x, uint8_t row, const uint8_t* entry, int32_t quantity) {
    if (row != kOff) {
        PcItem_DrawRow(x, RowY(row), entry, quantity);
    }
}

// Serves kinds 3 and 4. The swap runs before the drawing and the quantities are read from the
// entries after it, so from the middle frame on both rows show the new contents. Kind 3 puts both
// rows in the subject's side, kind 4 puts A left and B right.
void ItemPairStep() {
    auto* s = Current<PcFxItemPair>();
    if (PcFx_AtMiddle()) {
        SwapItemEntries(s->a, s->b);
    }
    FadeBegin();
    const bool reorder = gLabSwapFx.kind == 3;
    ItemRow(reorder ? ListX(s->side) : ListX(0), s->rowA, s->a, s->a[1]);
    ItemRow(reorder ? ListX(s->side) : ListX(1), s->rowB, s->b, s->b[1]);
    Text_End();
}

void ItemTransferPre() {
    const auto* s = Current<PcFxItemTransfer>();
    PcFx_SetHighlightColor();
    RowBar(0, s->rowLeft);
    RowBar(1, s->rowRight);
}

void ItemTransferStep() {
    auto* s = Current<PcFxItemTransfer>();
    if (PcFx_AtMiddle()) {
        // The amount is read from the global on the middle frame, not when the effect starts, so
        // it has to keep its value until then.
        const uint8_t moved = gPcItemTransferQuantity;
        uint8_t& giving = s->giver == 0 ? s->quantityLeft : s->quantityRight;
        uint8_t& taking = s->giver == 0 ? s->quantityRight : s->quantityLeft;
        // With giver 0, quantities 10 and 2 and 3 moved, the left becomes 7, the right 5 and the
        // entry's quantity byte 7. Both results are cut to a byte, so the amount may not exceed
        // the giving quantity, nor the new total 255. The taking list's own record is not written
        // here.
        giving = uint8_t(giving - moved);
        taking = uint8_t(taking + moved);
        s->entry[1] = giving;
    }
    FadeBegin();
    // A quantity of 0 hides the row: a side that had none of the item appears only in the second
    // half, and a side that gave everything away is gone by then. Both rows draw the same entry,
    // each with its own quantity.
    if (s->quantityLeft != 0) {
        ItemRow(ListX(0), s->rowLeft, s->entry, s->quantityLeft);
    }
    if (s->quantityRight != 0) {
        ItemRow(ListX(1), s->rowRight, s->entry, s->quantityRight);
    }
    Text_End();
}

// ---- Creatures ----

void CreatureRow(int32_t x, uint8_t row, const PcListEntry* e) {
    if (row != kOff && e != nullptr) {
        PcHooks_DrawCreatureRow(x, RowY(row), &e->record);
    }
}

void CreaturePairPre() {
    const auto* s = Current<PcFxCreaturePair>();
    PcFx_SetHighlightColor();
    const bool reorder = gLabSwapFx.kind == 6;
    RowBar(reorder ? s->side : 0, s->rowA);
    RowBar(reorder ? s->side : 1, s->rowB);
}

void CreaturePairStep() {
    auto* s = Current<PcFxCreaturePair>();
    // Pc_SwapCreatures puts the entries in each other's places, while the subject still points at
    // the same creatures. Its pointers are therefore exchanged too, so that row A draws the
    // creature now standing there.
    if (PcFx_AtMiddle()) {
        Pc_SwapCreatures(s->a, s->b);
        PcListEntry* t = s->a;
        s->a = s->b;
        s->b = t;
    }
    FadeBegin();
    const bool reorder = gLabSwapFx.kind == 6;
    CreatureRow(reorder ? CreatureX(s->side) : CreatureX(0), s->rowA, s->a);
    CreatureRow(reorder ? CreatureX(s->side) : CreatureX(1), s->rowB, s->b);
    Text_End();
}

// The row follows the current side, so flipping the side in CrossStep moves both the bar and the
// creature to the other list.
uint8_t CrossRow(const PcFxCreatureCross* s) {
    return s->side == 0 ? s->rowLeft : s->rowRight;
}

void CrossPre() {
    const auto* s = Current<PcFxCreatureCross>();
    PcFx_SetHighlightColor();
    RowBar(s->side, CrossRow(s));
}

// Only the subject's side changes at the middle; the lists and the entry's box link are left alone
// here. From side 0 with rows 2 and 4, the creature fades out at 77, 182 and fades in at 374, 236.
void CrossStep() {
    auto* s = Current<PcFxCreatureCross>();
    if (PcFx_AtMiddle()) {
        s->side = uint8_t(1 - s->side);
    }
    FadeBegin();
    CreatureRow(CreatureX(s->side), CrossRow(s), s->entry);
    Text_End();
}

void RemovalPre() {
    const auto* s = Current<PcFxCreatureRemoval>();
    PcFx_SetHighlightColor();
    RowBar(s->side, s->row);
}

void RemovalStep() {
    const auto* s = Current<PcFxCreatureRemoval>();
    // The shared alpha rises again in the second half, so without this return the creature would
    // fade back in. The entry is not read from the middle frame on; the bar needs only the side
    // and row.
    if (gLabSwapFx.framesLeft <= gLabSwapFx.frameTotal / 2) {
        return;
    }
    FadeBegin();
    CreatureRow(CreatureX(s->side), s->row, s->entry);
    Text_End();
}

// ---- Boxes ----

void CopyLabel(PcSourceBox* box, const char* label) {
    // A box without a label entry, such as the party, is left alone. The terminator is written
    // separately because strncpy adds none when the label fills the space.
    size_t size = 0;
    if (char* name = PcFx_BoxLabel(box, &size); name != nullptr) {
        std::strncpy(name, label, size - 1);
        name[size - 1] = 0;
    }
}

// Box A's contents become box B's and the other way round; each creature's box link follows it.
void ExchangeContents(PcSourceBox* a, PcSourceBox* b) {
    // The slot array, its capacity and its count must travel together, since the capacity bounds
    // the walk below. Group, index and label stay with each box.
    std::swap(a->entries, b->entries);
    std::swap(a->capacity, b->capacity);
    std::swap(a->count, b->count);
    for (PcSourceBox* box : {a, b}) {
        // Walks the whole capacity, not the count, so that creatures behind an empty slot are
        // relinked too.
        for (int32_t i = 0; box->entries != nullptr && i < box->capacity; i++) {
            if (box->entries[i] != nullptr) {
                box->entries[i]->box = box;
            }
        }
    }
    a->modified = 1;
    b->modified = 1;
}

void BoxPre() {
    const auto* s = Current<PcFxBoxPair>();
    PcFx_SetHighlightColor();
    RowBar(s->sideA, s->rowA);
    RowBar(s->sideB, s->rowB);
}

void BoxStep() {
    auto* s = Current<PcFxBoxPair>();
    const uint32_t kind = gLabSwapFx.kind;
    // The order matters: the boxes change first, then the labels, then the friendship. For kinds
    // 11 and 12 the subject's pointers are swapped along with the boxes, so label A goes to the
    // box that now belongs to row A.
    if (PcFx_AtMiddle()) {
        switch (kind) {
            case 10: ExchangeContents(s->a, s->b); break;
            case 11:
            case 12:
                Pc_SwapBoxes(s->a, s->b);
                std::swap(s->a, s->b);
                break;
            // Only kind 13 gets here, because PcFx_StartBoxEffect refuses kinds outside 10 to 13.
            // Box A takes its label even when the flag is 0.
            default: CopyLabel(s->a, s->labelA); break;
        }
        if (s->labelFlag != 0) {
            CopyLabel(s->a, s->labelA);
            CopyLabel(s->b, s->labelB);
        }
        if (kind == 10 || kind == 12) {
            PcFx_ResetBoxFriendship(s->a);
            PcFx_ResetBoxFriendship(s->b);
        }
    }
    const uint8_t alpha = PcFx_MovingAlpha();
    Text_Begin();
    // Built after the middle's changes so that it picks up swapped pointers.
    const struct {
        const PcSourceBox* box;
        uint8_t row, side;
    } rows[2] = {{s->a, s->rowA, s->sideA}, {s->b, s->rowB, s->sideB}};
    for (const auto& r : rows) {
        if (r.row == kOff || r.box == nullptr) {
            continue;
        }
        size_t size = 0;
        const char* label = PcFx_BoxLabel(r.box, &size);
        // Label and count fade separately, which is why FadeBegin is not used: the label fades
        // only when new labels are coming, the count in all kinds but 13, where the contents stay
        // put.
        Text_SetColor(255, 255, 255, s->labelFlag != 0 ? alpha : 255);
        if (label != nullptr) {
            PcBox_DrawLabel(ListX(r.side), RowY(r.row), label);
        }
        Text_SetColor(255, 255, 255, kind == 13 ? 255 : alpha);
        PcBox_DrawCount(ListX(r.side) + 211, RowY(r.row), r.box->count);
    }
    Text_End();
}

// ---- Letters ----

void MarkMailList(const MailRecord* record) {
    for (PcMailList& m : gPcMailLists) {
        // A record belongs to the list whose array holds its address; the end, records plus
        // capacity, is already outside.
        if (m.records != nullptr && record >= m.records && record < m.records + m.capacity) {
            m.changed = 1;
        }
    }
}

void MailPre() {
    const auto* s = Current<PcFxMailPair>();
    PcFx_SetHighlightColor();
    RowBar(s->sideA, s->rowA);
    RowBar(s->sideB, s->rowB);
}

void MailStep() {
    auto* s = Current<PcFxMailPair>();
    const uint32_t kind = gLabSwapFx.kind;
    const bool secondHalf = gLabSwapFx.framesLeft <= gLabSwapFx.frameTotal / 2;
    if (PcFx_AtMiddle()) {
        switch (kind) {
            // Kind 15 swaps only the subject's pointers. With a letter in A and null in B, row A
            // shows it in the first half and row B in the second. The records themselves are not
            // touched here.
            case 15: std::swap(s->a, s->b); break;
            case 16:
            case 17:
                // The pointers stay as they are, and the lists holding either record are marked as
                // changed.
                Pc_SwapMailRecords(s->a, s->b);
                MarkMailList(s->a);
                MarkMailList(s->b);
                break;
            case 19:
                // The letter is looked up only now, so the first half draws whatever the subject
                // came with. Without a current creature, row A stays empty afterwards.
                s->a = gPcCurrentEntry != nullptr ? Pc_FindMailOfCreature(gPcCurrentEntry) : nullptr;
                break;
            default: break;
        }
    }
    // A leaving letter must not fade back in, so nothing is drawn from the middle frame on.
    if (kind == 18 && secondHalf) {
        return;
    }
    FadeBegin();
    const struct {
        const MailRecord* mail;
        uint8_t row, side;
    } rows[2] = {{s->a, s->rowA, s->sideA}, {s->b, s->rowB, s->sideB}};
    for (const auto& r : rows) {
        if (r.row != kOff && r.mail != nullptr) {
            PcHooks_DrawMailRow(ListX(r.side), RowY(r.row), r.mail);
        }
    }
    Text_End();
}

}  // namespace

bool PcFx_StartItemReorder(uint8_t* a, uint8_t* b, uint8_t rowA, uint8_t rowB, uint8_t side) {
    auto* s = PcFx_NewSubject<PcFxItemPair>();
    if (s == nullptr) {
        return false;
    }
    *s = PcFxItemPair{a, b, rowA, rowB, side};
    Start(3, s, ItemReorderPre, ItemPairStep, PcFx_ItemReorderDone);
    return true;
}

// Stands in for the finish callback that the other starters take as a parameter.
void PcFx_ItemReorderDone() {
    Sound_PlayEventEffect(kSoundEventPcActDone);
    LabUi_ResetScrollRepeat();
    gPcTwoListState = 0;
    gPcFrameSubState = 0;
}

bool PcFx_StartItemExchange(uint8_t* a, uint8_t* b, uint8_t rowA, uint8_t rowB, LabCallback finish) {
    auto* s = PcFx_NewSubject<PcFxItemPair>();
    if (s == nullptr) {
        return false;
    }
    *s = PcFxItemPair{a, b, rowA, rowB, 0};
    // The subject's side is a filler 0 here: the kind 4 callbacks fix A to the left list and B to
    // the right.
    Start(4, s, ItemExchangePre, ItemPairStep, finish);
    return true;
}

bool PcFx_StartItemTransfer(uint8_t* entry, uint8_t rowLeft, uint8_t rowRight, uint8_t giver, uint8_t quantityLeft,
                            uint8_t quantityRight, LabCallback finish) {
    auto* s = PcFx_NewSubject<PcFxItemTransfer>();
    if (s == nullptr) {
        return false;
    }
    *s = PcFxItemTransfer{entry, rowLeft, rowRight, giver, quantityLeft, quantityRight};
    Start(5, s, ItemTransferPre, ItemTransferStep, finish);
    return true;
}

bool PcFx_StartCreatureReorder(PcListEntry* a, PcListEntry* b, uint8_t rowA, uint8_t rowB, uint8_t side,
                               LabCallback finish) {
    auto* s = PcFx_NewSubject<PcFxCreaturePair>();
    if (s == nullptr) {
        return false;
    }
    *s = PcFxCreaturePair{a, b, rowA, rowB, side};
    Start(6, s, CreaturePairPre, CreaturePairStep, finish);
    return true;
}

bool PcFx_StartCreatureExchange(PcListEntry* a, PcListEntry* b, uint8_t rowA, uint8_t rowB, LabCallback finish) {
    auto* s = PcFx_NewSubject<PcFxCreaturePair>();
    if (s == nullptr) {
        return false;
    }
    *s = PcFxCreaturePair{a, b, rowA, rowB, 0};
    // As with kind 4, the side is not used; kind 7 draws A on the left and B on the right.
    Start(7, s, CreaturePairPre, CreaturePairStep, finish);
    return true;
}

// The side is the one the creature starts from. The entry is kept as a pointer, so it must stay
// valid while the effect draws it.
bool PcFx_StartCreatureCross(PcListEntry* entry, uint8_t rowLeft, uint8_t rowRight, uint8_t side, LabCallback finish) {
    auto* s = PcFx_NewSubject<PcFxCreatureCross>();
    if (s == nullptr) {
        return false;
    }
    *s = PcFxCreatureCross{entry, rowLeft, rowRight, side};
    Start(8, s, CrossPre, CrossStep, finish);
    return true;
}

bool PcFx_StartCreatureRemoval(PcListEntry* entry, uint8_t row, uint8_t side, LabCallback finish) {
    auto* s = PcFx_NewSubject<PcFxCreatureRemoval>();
    if (s == nullptr) {
        return false;
    }
    *s = PcFxCreatureRemoval{entry, row, side};
    Start(9, s, RemovalPre, RemovalStep, finish);
    return true;
}

bool PcFx_StartBoxEffect(uint32_t kind, PcSourceBox* a, PcSourceBox* b, uint8_t rowA, uint8_t rowB, uint8_t sideA,
                         uint8_t sideB, uint32_t labelFlag, const char* labelA, const char* labelB, LabCallback finish) {
    // BoxStep treats any kind it does not name as a rename, so others are turned away before
    // anything is allocated.
    if (kind < 10 || kind > 13) {
        return false;
    }
    auto* s = PcFx_NewSubject<PcFxBoxPair>();
    if (s == nullptr) {
        return false;
    }
    s->a = a;
    s->b = b;
    s->rowA = rowA;
    s->rowB = rowB;
    s->sideA = sideA;
    s->sideB = sideB;
    s->labelFlag = labelFlag;
    // The labels are copied, so the caller's strings need not outlive this call. At most 31
    // characters are taken, and the zeroed subject supplies the terminator.
    if (labelA != nullptr) {
        std::strncpy(s->labelA, labelA, sizeof s->labelA - 1);
    }
    if (labelB != nullptr) {
        std::strncpy(s->labelB, labelB, sizeof s->labelB - 1);
    }
    Start(kind, s, BoxPre, BoxStep, finish);
    return true;
}

void PcFx_ResetBoxFriendship(PcSourceBox* box) {
    // A null box or one without slots ends the loop at once; empty slots and eggs are passed over.
    for (int32_t i = 0; box != nullptr && box->entries != nullptr && i < box->capacity; i++) {
        PcListEntry* e = box->entries[i];
        if (e != nullptr && !PcEntry_IsEgg(e)) {
            e->record.friendship = kMovedFriendship;
        }
    }
}

// Returns a pointer into the live name table, so writing through it renames the box. The size is
// one whole name field, terminator included, and is left unset when the result is null. A console
// box index of 13 is the last accepted.
char* PcFx_BoxLabel(const PcSourceBox* box, size_t* size) {
    if (box == nullptr || box->group == nullptr) {
        return nullptr;
    }
    if (box->group->kind == kPcGroupCartBoxes && gPcCartBoxNames != nullptr && box->index < gPcCartBoxCount) {
        *size = sizeof gPcCartBoxNames[0];
        return gPcCartBoxNames[box->index];
    }
    if (box->group->kind == kPcGroupStoredBoxes && gPcConsoleBoxNames != nullptr && box->index < 14) {
        *size = sizeof gPcConsoleBoxNames[0];
        return gPcConsoleBoxNames[box->index];
    }
    return nullptr;
}

bool PcFx_StartMailEffect(uint32_t kind, const PcFxMailPair& subject, LabCallback finish) {
    if (kind < 15 || kind > 19) {
        return false;
    }
    auto* s = PcFx_NewSubject<PcFxMailPair>();
    if (s == nullptr) {
        return false;
    }
    *s = subject;
    // The subject was copied into scratch memory, so the caller may pass a local one, but the
    // letters it points to must last as long as the effect.
    Start(kind, s, MailPre, MailStep, finish);
    return true;
}
