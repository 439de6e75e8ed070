// The creature list's exchange effects: held items, a machine's move and a stat item.
#include "fragments/lab_pc/list/pc_list_effects.h"

#include <cstring>
#include <initializer_list>

#include "data/creature.h"
#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/heap.h"
#include "sound/game_sound.h"

namespace {

// Runs the list's exchange effects: a start function fills or receives a subject record, registers
// highlight, step and finish callbacks, and then stores the subject in the shared effect state.
// PcList_Draw runs the highlight pass below the row text and the step above it, and the rows skip
// the cells concerned. Held items and a machine's move change the records at the effect's middle,
// while a stat item is applied before its effect starts and keeps both values for display. The
// finish callbacks update the list where needed, then return the focus or leave it to a notice or
// a follow-up.
constexpr uint8_t kOffScreen = 255;
constexpr uint8_t kNoColumn = 255;

void Clip(int32_t x, int32_t y, int32_t w, int32_t h) {
    Gfx_SetScissor(&gGfxWritePos, int16_t(x), int16_t(y), int16_t(w), int16_t(h));
}

uint8_t MovingAlpha() {
    return PcFx_MovingAlpha();
}
bool AtMiddle() {
    return PcFx_AtMiddle();
}
void Bar(int32_t x, int32_t y, int32_t w, int32_t h) {
    PcFx_DrawBar(x, y, w, h);
}

// Focus value 1 is also what makes DrawCursor show the cursor as active.
void GiveFocusBack() {
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
}

// ---- A creature sent to a box (kind 1) ----

// The new label fades in over the whole effect: the creature moved as it started.
void SentStep() {
    const auto* s = static_cast<const PcFxSent*>(gLabSwapFx.subject);
    const int32_t total = gLabSwapFx.frameTotal;
    // With 20 frames in total and 5 left, 15 * 255 / 20 gives an alpha of 191. A total of 0 shows
    // the label fully and avoids dividing by zero.
    const int32_t shown = total > 0 ? LabUi_Round(float(total - gLabSwapFx.framesLeft) * 255.0f / float(total)) : 255;
    Text_Begin();
    Text_SetFont(4, 1);
    PcList_DrawSourceLabel(s->x, s->y, s->entry, uint8_t(shown > 255 ? 255 : shown));
    Text_End();
}

// ---- Held items (kind 14) ----

int32_t ItemColumnX() {
    // PcList_GetColumnX answers for the current set, so set 3 is put in place for the call and the
    // player's set restored afterwards. Field 5 is that set's item column.
    const uint8_t set = gPcColumnSet;
    gPcColumnSet = 3;
    const int32_t x = PcList_GetColumnX(5);
    gPcColumnSet = set;
    return x;
}

void HeldPre() {
    const auto* s = static_cast<const PcHeldSwap*>(gLabSwapFx.subject);
    PcFx_SetHighlightColor();
    for (uint8_t row : {s->firstRow, s->secondRow}) {
        if (row != kOffScreen) {
            Bar(ItemColumnX(), 147 + 20 * row, 120, 20);
        }
    }
}

void HeldStep() {
    auto* s = static_cast<PcHeldSwap*>(gLabSwapFx.subject);
    // The exchange stands before the column set test below, so it takes place even when the item
    // column is not on screen. PcItem_ExchangeHeld runs while both records still hold their old
    // items, and both boxes are then marked as changed.
    if (AtMiddle()) {
        PcItem_ExchangeHeld(s->first, s->second);
        const uint8_t item = s->first->record.held_item;
        s->first->record.held_item = s->second->record.held_item;
        s->second->record.held_item = item;
        s->first->box->modified = 1;
        s->second->box->modified = 1;
    }
    if (gPcColumnSet != 3) {
        return;
    }
    Text_Begin();
    Text_SetFont(4, 1);
    Text_SetColor(255, 255, 255, MovingAlpha());
    const struct {
        const PcListEntry* entry;
        uint8_t row;
    } rows[2] = {{s->first, s->firstRow}, {s->second, s->secondRow}};
    for (const auto& r : rows) {
        // Reading the record on each frame is what switches the name: the old item shows before
        // the middle, the new one from it on.
        const uint8_t item = r.entry->record.held_item;
        if (r.row == kOffScreen || PcEntry_IsEgg(r.entry) || item == 0) {
            continue;
        }
        Text_DrawAligned(ItemColumnX() + 5, r.row * 20 + 149, 0, Item_GetName(item));
    }
    Text_SetColor(255, 255, 255, 255);
    Text_End();
}

// ---- A machine's move (kind 20) ----

void TeachPre() {
    const auto* s = static_cast<const PcFxMoveTeach*>(gLabSwapFx.subject);
    PcFx_SetHighlightColor();
    Bar(PcList_GetColumnX(s->slot + 2), gPcListScroll.cursorY, PcList_GetColumnWidth(s->slot + 2), 20);
}

void TeachStep() {
    auto* s = static_cast<PcFxMoveTeach*>(gLabSwapFx.subject);
    // The move cell below reads the record afresh, so the old move fades out and the taught one
    // fades in without a copy of either.
    if (AtMiddle()) {
        PcItem_Apply(s->entry, PcItemPick_GetItem());
    }
    Text_Begin();
    Text_SetFont(4, 1);
    PcList_DrawMoveCell(PcList_GetColumnX(s->slot + 2) + 4, gPcListScroll.cursorY + 2, s->entry->record.moves[s->slot & 3],
                        MovingAlpha());
    Text_End();
}

// ---- A stat item (kind 21) ----

uint16_t StatOf(const CreatureRecord& c, uint8_t column) {
    switch (column) {
    case 0: return c.level;
    case 1: return c.max_hp;
    case 2: return c.attack;
    case 3: return c.defence;
    case 4: return c.special_attack;
    case 5: return c.special_defence;
    default: return c.speed;
    }
}

void StatPre() {
    const auto* s = static_cast<const PcFxStatItem*>(gLabSwapFx.subject);
    PcFx_SetHighlightColor();
    for (uint8_t column : s->columns) {
        if (column != kNoColumn) {
            Bar(PcList_GetColumnX(column + 2), gPcListScroll.cursorY, PcList_GetColumnWidth(column + 2), 20);
        }
    }
}

void StatStep() {
    const auto* s = static_cast<const PcFxStatItem*>(gLabSwapFx.subject);
    const int32_t y = gPcListScroll.cursorY;
    // The old number climbs one pixel per frame and the new one follows 20 pixels below. After 20
    // frames the new one stands at y + 2, where DrawStats prints it. The clip to one row hides
    // whatever is outside.
    const int32_t moved = gLabSwapFx.frameTotal - gLabSwapFx.framesLeft;
    Clip(48, y, 544, 20);
    Text_Begin();
    Text_SetFont(4, 1);
    Text_SetColor(255, 255, 255, 255);
    for (int i = 0; i < 2; i++) {
        const uint8_t column = s->columns[i];
        if (column == kNoColumn) {
            continue;
        }
        const int32_t x = PcList_GetColumnX(column + 2), w = PcList_GetColumnWidth(column + 2);
        PcList_DrawNumberCell(x, y + 2 - moved, w, s->before[i]);
        PcList_DrawNumberCell(x, y + 22 - moved, w, s->after[i]);
    }
    Text_End();
    // PcList_Draw set the list area's clip around the effect step, so it is put back here.
    Clip(48, 147, 544, 280);
}

}  // namespace

bool PcFx_StartSent() {
    PcListEntry* e = gPcCurrentEntry;
    if (e == nullptr) {
        gLabShared.screenHasFocus = 1;
        return false;
    }
    auto* s = PcFx_NewSubject<PcFxSent>();
    if (s == nullptr) {
        return false;
    }
    // The source label belongs to set 0, and the set must change before the position is taken,
    // because PcList_GetColumnX depends on it.
    gPcColumnSet = 0;
    s->x = int16_t(PcList_GetColumnX(4) + 4);
    s->y = int16_t(gPcListScroll.cursorY + 2);
    s->entry = e;
    LabUi_StartSwapFx(1, nullptr, SentStep, PcFx_SentDone);
    gLabSwapFx.subject = s;
    return true;
}


void PcFx_SentDone() {
    GiveFocusBack();
}


bool PcFx_IsSentLabel(int32_t x, int32_t y) {
    // Only the position is filled in; the rows ask with the coordinates at which they would draw
    // the label.
    const PcFxSent probe{0, int16_t(x), int16_t(y), nullptr};
    return LabUi_IsSwapFxSubject(1, reinterpret_cast<uintptr_t>(&probe));
}


bool PcFx_StartHeldItemExchange(void* record) {
    if (record == nullptr) {
        return false;
    }
    LabUi_StartSwapFx(14, HeldPre, HeldStep, PcFx_HeldItemExchangeDone);
    // The caller's record serves as the subject, so it has to stay valid until the effect ends.
    gLabSwapFx.subject = record;
    return true;
}


void PcFx_HeldItemExchangeDone() {
    Sound_PlayEventEffect(kSoundEventPcActDone);
    // The exchange changed the items, so a list sorted by item has to be ordered again. When mail
    // was moved, the notice is opened and the focus is not returned here.
    PcSearch_ApplyIfItemSort();
    if (gPcMailMoved != 0) {
        PcMail_NoticeFreeSlots(380, 287);
    } else {
        GiveFocusBack();
    }
}


bool PcFx_StartMoveTeach() {
    PcListEntry* e = gPcCurrentEntry;
    if (e == nullptr) {
        return false;
    }
    auto* s = PcFx_NewSubject<PcFxMoveTeach>();
    if (s == nullptr) {
        return false;
    }
    // The number of known moves is the index of the first free slot: with two moves the new one
    // goes to slot 2. With four, the slot chosen for forgetting is used.
    int32_t slot = Evolve_CountMoves(&e->record);
    if (slot >= 4) {
        slot = gEvolveForgetSlot;
    }
    if (slot > 3) {
        // A forget slot out of range teaches nothing.
        Heap_FreeScratch(s);
        gLabShared.screenHasFocus = 1;
        return false;
    }
    s->entry = e;
    s->slot = uint8_t(slot);
    Sound_PlayEventEffect(kSoundEventPcMark);
    LabUi_StartSwapFx(20, TeachPre, TeachStep, PcFx_MoveTeachDone);
    gLabSwapFx.subject = s;
    gPcColumnSet = 2;
    return true;
}


void PcFx_MoveTeachDone() {
    Sound_PlayEventEffect(kSoundEventPcTaught);
    PcSearch_Apply();
    // Updating the list can drop the creature when it no longer meets the search. The player is
    // then told, and the focus is not returned here.
    if (PcSearch_IndexOf(gPcCurrentEntry) < 0) {
        PcList_NoticeDropped(gPcCurrentEntry != nullptr ? gPcCurrentEntry->record.nickname : "");
    } else {
        GiveFocusBack();
    }
}


bool PcFx_StartStatItem() {
    PcListEntry* e = gPcCurrentEntry;
    if (e == nullptr) {
        return false;
    }
    const int32_t item = PcItemPick_GetItem();
    // Pairs an effect bit with the stats columns it changes. The first match wins, and only the
    // last class moves two columns, 4 and 5.
    constexpr struct {
        uint32_t effect;
        uint8_t columns[2];
    } kClasses[] = {{8, {0, kNoColumn}}, {16, {1, kNoColumn}}, {32, {2, kNoColumn}},
                    {64, {3, kNoColumn}}, {128, {6, kNoColumn}}, {256, {4, 5}}};
    const auto* chosen = &kClasses[0];
    bool found = false;
    for (const auto& c : kClasses) {
        if (PcItem_HasEffect(item, c.effect)) {
            chosen = &c;
            found = true;
            break;
        }
    }
    if (!found) {
        return false;
    }
    auto* s = PcFx_NewSubject<PcFxStatItem>();
    if (s == nullptr) {
        return false;
    }
    s->entry = e;
    s->effect = chosen->effect;
    std::memcpy(s->columns, chosen->columns, 2);
    for (int i = 0; i < 2; i++) {
        // The old values must be read before PcItem_Apply changes the record.
        s->before[i] = s->columns[i] != kNoColumn ? StatOf(e->record, s->columns[i]) : 0;
    }
    PcItem_Apply(e, item);
    // For a level item only the level shown is raised by one here. The stats are recalculated in
    // PcFx_StatItemDone, which still needs the old maximum HP.
    if (s->effect == 8) {
        s->after[0] = uint16_t(s->before[0] + 1);
    } else {
        Creature_CalcStats(&e->record);
        for (int i = 0; i < 2; i++) {
            s->after[i] = s->columns[i] != kNoColumn ? StatOf(e->record, s->columns[i]) : 0;
        }
    }
    Sound_PlayEventEffect(kSoundEventPcMark);
    LabUi_StartSwapFx(21, StatPre, StatStep, PcFx_StatItemDone);
    gLabSwapFx.subject = s;
    gPcColumnSet = 1;
    return true;
}


void PcFx_StatItemDone() {
    const auto* s = static_cast<const PcFxStatItem*>(gLabSwapFx.subject);
    Sound_PlayEventEffect(kSoundEventPcTaught);
    PcListEntry* e = s != nullptr ? s->entry : gPcCurrentEntry;
    const bool levelItem = s != nullptr && s->effect == 8;
    if (levelItem && e != nullptr) {
        CreatureRecord& c = e->record;
        const uint16_t maxBefore = c.max_hp;
        Creature_CalcStats(&c);
        // Current HP grows by as much as the maximum: 40 of 100 becomes 43 of 103.
        c.hp = uint16_t(c.hp + (c.max_hp - maxBefore));
        const uint8_t* cursor = nullptr;
        // A due evolution or a learnable move starts the countdown and returns early, so the list
        // is not updated and the focus is not given back here.
        if (Evolve_FindLevelTarget(&c, 0) != 0 || Evolve_FirstLearnableMove(&cursor, &c, gLabShared.port) != 0) {
            gPcEvolveCountdown = 3;
            return;
        }
    }
    PcSearch_Apply();
    const bool listed = PcSearch_IndexOf(gPcCurrentEntry) >= 0;
    if (listed || !levelItem) {
        GiveFocusBack();
    } else {
        PcList_NoticeDropped(e != nullptr ? e->record.nickname : "");
    }
}

