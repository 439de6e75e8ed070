// Recording fakes of the other PC share's hand-overs (pc_share_fakes.h).
#include "pc_share_fakes.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "fragments/lab_pc/base/pc_share.h"
#include "kernel/heap.h"
#include "kernel_testing.h"

namespace PcTesting {

// Stands in for the other PC share in the tests. Calls that would act or open something mostly
// leave a line with their name and numbers in the kernel recorder, while questions answer from the
// one ShareFakes object that a test fills in. ResetShareFakes restores its defaults and puts the
// fakes into the hook table. The information pages' calls are replaced by definitions under their
// own names instead, so they need no hook.
ShareFakes& TheShareFakes() {
    static ShareFakes fakes;
    return fakes;
}

}  // namespace PcTesting

namespace {

using PcTesting::TheShareFakes;

// Takes up to three integers, and a format may use fewer. Tests compare the whole line, as in
// "PcMail_NoticeFreeSlots 380 287", so changing a format changes what they must expect.
void Note(const char* format, int32_t a = 0, int32_t b = 0, int32_t c = 0) {
    char line[128];
    std::snprintf(line, sizeof line, format, a, b, c);
    KernelTesting::Recorder::Get().Add(line);
}

void LoadBoxes(void*) {
    Note("PcBox_LoadAll");
}
void LoadMail(void*) {
    Note("PcMail_LoadAll");
}
bool PartyHasNoHealthy() {
    return TheShareFakes().noHealthy;
}
// The classes asked for are ignored: one flag answers for all of them.
bool AnyChanged(uint32_t) {
    return TheShareFakes().anyChanged;
}
void OpenCreatureMenu(int32_t species, int32_t y) {
    Note("PcCreatureMenu_Open %d %d", species, y);
}
void OpenColumnMenu(int32_t set, int32_t header) {
    Note("PcColumnMenu_Open %d %d", set, header);
}
// Takes over the caller's scratch record and frees it, since no effect runs here that would use
// it. Null, the cancel, has nothing to free.
void StartItemSwap(void* record) {
    Note(record != nullptr ? "PcItemSwap_Start record" : "PcItemSwap_Start none");
    if (record != nullptr) {
        Heap_FreeScratch(record);
    }
}
void EndItemPick(int32_t picked) {
    Note("PcItemPick_End %d", picked);
}
void DeliverItemPick(int32_t picked) {
    Note("PcItemPick_Deliver %d", picked);
}
int32_t PickItem() {
    return TheShareFakes().pickItem;
}
// Matches by the entry's address, so a copy of a usable entry does not count; the item is ignored.
bool CanUseItemOn(const PcListEntry* entry, int32_t) {
    return TheShareFakes().usableOn.count(entry) != 0;
}
// One shared bit is enough: with itemEffects 256, asking for 264 (256 and 8) is true and asking
// for 8 alone is false.
bool ItemHasEffect(int32_t, uint32_t classes) {
    return (TheShareFakes().itemEffects & classes) != 0;
}
// The note comes before the test's own change and names the item only. Without an apply function
// the entry stays as it was.
void ApplyItem(PcListEntry* entry, int32_t item) {
    Note("PcItem_Apply %d", item);
    if (TheShareFakes().apply) {
        TheShareFakes().apply(entry, item);
    }
}
void StartEvolution(int32_t cause) {
    Note("PcEvolve_Start %d", cause);
}
void NoticeDropped(const char*) {
    Note("PcList_NoticeDropped");
}
void NoticeFreeMailSlots(int16_t x, int16_t y) {
    Note("PcMail_NoticeFreeSlots %d %d", x, y);
}
void DrawItemRow(int32_t x, int32_t y, const uint8_t* entry, int32_t quantity) {
    // Note has room for three numbers, so item and quantity share the last: item 20 with quantity
    // 5 is noted as 5125.
    Note("PcItem_DrawRow %d %d %d", x, y, entry[0] << 8 | quantity);
}
// The frame's windows open at once: the mail screen takes input from its first frame.
void SetUpTwoList(const int16_t*, int32_t commands, int32_t rowHeight, LabCallback) {
    Note("PcTwoList_Setup %d %d", commands, rowHeight);
    if (Pc_AllocWidgetRecords(4) == nullptr) {
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        Pc_GetWidgetRecord(i)->state = kLabPanelOpen;
    }
}
void SetTwoListMenuMode(int32_t on, uint32_t* mode, LabScrollList* a, LabScrollList* b) {
    Note("PcTwoList_SetMenuMode %d", on);
    *mode = uint32_t(on);
    // Both lists follow the directions while the mode is 0 and ignore them while the command menu
    // has the cursor.
    for (LabScrollList* l : {a, b}) {
        LabUi_SetScrollDirections(l, 0x0F00, on == 0);
    }
}
void StepTwoListWindows() {
    Note("PcTwoList_StepWindows");
}
void DrawTwoListFrameOnly() {}
void DrawTwoListMenuFrame() {}
void DrawTwoListScreen() {}
void OpenItemDialog(int32_t purpose) {
    Note("PcItemDialog_Open %d", purpose);
}
void SetPickItem(int32_t item) {
    Note("PcItemPick_SetItem %d", item);
}
void OpenPutAwayMenu(int32_t item) {
    Note("PcItem_PutAwayMenu %d", item);
}
void OpenMailWriter(int32_t mode) {
    Note("PcMailWrite_Open %d", mode);
}
void NoticeHolds(int16_t x, int16_t y, const char* nickname, const char*) {
    // Built as a string because Note takes integers only. The item's name is left out of the line.
    KernelTesting::Recorder::Get().Add("PcNotice_Holds " + std::to_string(x) + " " + std::to_string(y) + " " + nickname);
}

}  // namespace

// The information pages: every call the PC makes, so that the real pages are not linked.
CreatureInfoRecord* gCreatureInfo;
CreatureRecord* gCreatureInfoShown;
uint32_t gCreatureInfoAnswer;
bool fragment37() {
    Note("fragment37");
    return true;
}
void CreatureInfo_ResetMoveChoice() {
    Note("CreatureInfo_ResetMoveChoice");
}
void CreatureInfo_DrawMovePp(int32_t) {}
void CreatureInfo_DrawMoveName(int32_t, uint8_t) {}
void CreatureInfo_DrawMoveTypeIcon(int32_t) {}
// Keeps the record and the three callbacks without calling them, so a test decides when the page
// has opened, closed or finished. The move-swap callback is not kept.
bool CreatureInfo_Open(int32_t kind, CreatureRecord* record, LabCallback opened, LabCallback closed, LabCallback finish,
                       CreatureInfoMoveSwap, uint8_t delay, uint8_t layer) {
    Note("CreatureInfo_Open %d %d %d", kind, delay, layer);
    auto& f = TheShareFakes();
    f.infoRecord = record;
    f.infoOpened = opened;
    f.infoClosed = closed;
    f.infoFinish = finish;
    return true;
}
void CreatureInfo_Free() {
    Note("CreatureInfo_Free");
}

namespace PcTesting {

void ResetShareFakes() {
    // The object outlives a single test, so answers, entry addresses and the apply function of the
    // last one are dropped here.
    TheShareFakes() = ShareFakes{};
    PcShareHooks hooks;
    PC_SHARE_HOOK_NAMES(PC_SHARE_FILL_ONE)
    PcShare_SetHooks(hooks);
}

}  // namespace PcTesting
