// The other PC share's calls that hand over to the PC's own sections (the share's hook table,
// base/pc_share.h): the loaders and the model's questions through the PC core, the menus, the bag
// dialog and its pick through the chooser, the item rules, and the two-list frame's windows through
// the two-pane frame.
//
// The model's loaders and questions are Pc_LoadCreatureLists, Pc_LoadMailLists,
// Pc_ListHasNoHealthyCreature and Pc_DetectChanges. The two-list frame's windows are the two-pane
// frame's (frame/pc_frame.h): opened, stepped and closed as its chain, of its picture only the
// windows' frames drawn. The chooser, the list's menus, the item-first pick and the item rules are
// chooser/pc_chooser.h, list/pc_list_menus.h and model/pc_item_rules.h.
#include "fragments/lab_pc/entry/pc_entry.h"

#include <cstring>
#include <initializer_list>

#include "fragments/lab_growth/evolve.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/chooser/pc_chooser.h"
#include "fragments/lab_pc/model/pc_commit.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/chooser/pc_held_items.h"
#include "fragments/lab_pc/items/pc_items.h"
#include "fragments/lab_pc/model/pc_item_rules.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/list/pc_list_menus.h"
#include "fragments/lab_pc/effects/pc_marks.h"
#include "fragments/lab_pc/search/pc_search_menus.h"

namespace {

void DrawWindowFrames() {
    for (int32_t record : {kPcFrameMain, kPcFrameRows, kPcFrameLeft, kPcFrameRight}) {
        Pc_DrawWidgetRecord(record);
    }
}

// The PC core's model stands behind the loaders and the questions about it.
void LoadBoxes(void* pool) {
    Pc_LoadCreatureLists(static_cast<HeapPool*>(pool));
    Pc_LoadBoxNames(static_cast<HeapPool*>(pool));
}
void LoadMail(void* pool) {
    Pc_LoadMailLists(static_cast<HeapPool*>(pool));
}
bool PartyHasNoHealthy() {
    return Pc_ListHasNoHealthyCreature();
}
bool AnyChanged(uint32_t classes) {
    return Pc_DetectChanges(int32_t(classes)) != 0;
}
void OpenCreatureMenu(int32_t species, int32_t y) {
    Pc_OpenCreatureMenu(species, y);
}
void OpenColumnMenu(int32_t set, int32_t header) {
    Pc_OpenListMenu(set, header);
}
void StartItemSwap(void* record) {
    Pc_EndHeldItemWindow(record);
}
// The box list's item-first pick hands back to the chooser.
void EndItemPick(int32_t picked) {
    Pc_ResetListScreenState(picked);
}
void DeliverItemPick(int32_t picked) {
    Pc_ReopenChooser(picked);
}
int32_t PickItem() {
    return Pc_ChosenItemNumber();
}
// The item in question is the chooser's chosen entry (its list tells the item's generation).
bool CanUseItemOn(const PcListEntry* entry, int32_t item) {
    return gPcChosenItem != nullptr && gPcChosenItem[0] == item && Pc_CanUseItemOn(entry, gPcChosenItem);
}
bool ItemHasEffect(int32_t item, uint32_t classes) {
    return gPcChosenItem != nullptr && gPcChosenItem[0] == item && Pc_ItemHasClass(gPcChosenItem, classes);
}
void ApplyItem(PcListEntry* entry, int32_t item) {
    if (gPcChosenItem != nullptr && gPcChosenItem[0] == item) {
        Pc_UseItemOn(entry, gPcChosenItem);
    }
}
void StartEvolution(int32_t cause) {
    if (Pc_OpenEvolution(cause) == nullptr) {
        gLabShared.screenHasFocus = 1;
    }
}
void NoticeDropped(const char* nickname) {
    if (!Pc_ShowSearchMismatch(nickname)) {
        gLabShared.screenHasFocus = 1;
    }
}
void NoticeFreeMailSlots(int16_t x, int16_t y) {
    Pc_ShowFreeMailSlots(x, y);
}
void DrawItemRow(int32_t x, int32_t y, const uint8_t* entry, int32_t quantity) {
    Pc_DrawItemRow(x, y, entry, quantity);
}
// The frame's windows are the PC's two-pane frame (the left list's window closing closes the
// others, the main one's closing hands back); of its picture only the windows' frames are drawn,
// which also steps their closing.
void SetUpTwoList(const int16_t* layout, int32_t commands, int32_t rowHeight, LabCallback closed) {
    PcFrameLayout l;
    std::memcpy(&l, layout, sizeof l);
    Pc_OpenTwoPaneFrame(l, uint8_t(commands), uint8_t(rowHeight), closed);
}
void SetTwoListMenuMode(int32_t on, uint32_t* mode, LabScrollList* a, LabScrollList* b) {
    *mode = uint32_t(on);
    for (LabScrollList* l : {a, b}) {
        LabUi_SetScrollDirections(l, 0x0F00, on == 0);
    }
}
void StepTwoListWindows() {
    Pc_StepFramePanels();
}
void DrawTwoListFrameOnly() {
    DrawWindowFrames();
}
void DrawTwoListMenuFrame() {
    DrawWindowFrames();
}
void DrawTwoListScreen() {
    DrawWindowFrames();
}
void OpenItemDialog(int32_t purpose) {
    if (!Pc_OpenChooser(purpose)) {
        gLabShared.screenHasFocus = 1;
    }
}
void SetPickItem(int32_t item) {
    gPcMailGiveItem = uint8_t(item);
    gPcChosenItem = nullptr;
}
void OpenPutAwayMenu(int32_t item) {
    Pc_OpenStoreItemMenu(uint8_t(item));
}
void OpenMailWriter(int32_t mode) {
    Pc_OpenMailWriter(mode);
}
void NoticeHolds(int16_t x, int16_t y, const char* nickname, const char* item) {
    Pc_ShowGaveItem(x, y, nickname, item != nullptr ? item : "");
}

}  // namespace

PcShareHooks Pc_ShareHandovers() {
    PcShareHooks hooks;
    PC_SHARE_HOOK_NAMES(PC_SHARE_FILL_ONE)
    return hooks;
}
