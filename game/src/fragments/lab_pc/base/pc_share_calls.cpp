// The other PC share's calls through the share's hook table (pc_share.h), and the share's state the
// screens hand each other.
//
// The hand-overs (the loaders, the menus, the bag dialog and its pick, the item rules, the two-list
// frame's windows) through the share's hook table, which the entry fills
// (`../entry/pc_handovers.cpp`) and the tests fill with recording fakes
// (`../tests/pc_share_fakes.h`); a call left unset does nothing.
#include "fragments/lab_pc/base/pc_share.h"

// Forwards the calls of the PC's screens through one table of function pointers, testing each
// pointer just before its use. PcShare_SetHooks installs the table, and until then the calls
// return at once with a neutral answer. Arguments pass through unchanged and unchecked, so the
// rules on null or ranges are those of the installed functions. The four globals are state that
// screens share; they start at 0, which for the state word means browsing, and no function here
// touches them.
uint32_t gPcTwoListState;
uint8_t gPcItemTransferQuantity;
uint8_t gPcEvolveCountdown;
uint8_t gPcItemCountdown;

namespace {

PcShareHooks g_hooks;

}  // namespace

// Answers the live table, not a copy, so a reference kept by the caller shows the pointers of a
// later PcShare_SetHooks too.
const PcShareHooks& PcShare_GetHooks() {
    return g_hooks;
}

// Replaces all pointers at once. To change a single one, copy the table from PcShare_GetHooks,
// edit the copy and set it back; a fresh table would clear the others.
void PcShare_SetHooks(const PcShareHooks& hooks) {
    g_hooks = hooks;
}

void PcBox_LoadAll(void* pool) {
    if (g_hooks.loadBoxes != nullptr) {
        g_hooks.loadBoxes(pool);
    }
}

void PcMail_LoadAll(void* pool) {
    if (g_hooks.loadMail != nullptr) {
        g_hooks.loadMail(pool);
    }
}

bool PcParty_HasNoHealthy() {
    return g_hooks.partyHasNoHealthy != nullptr && g_hooks.partyHasNoHealthy();
}

// With no hook the answer is false, which a caller reads as no changes pending, whatever classes
// it asked about.
bool PcBox_AnyChanged(uint32_t classes) {
    return g_hooks.anyChanged != nullptr && g_hooks.anyChanged(classes);
}

void PcCreatureMenu_Open(int32_t species, int32_t y) {
    if (g_hooks.openCreatureMenu != nullptr) {
        g_hooks.openCreatureMenu(species, y);
    }
}

void PcColumnMenu_Open(int32_t set, int32_t header) {
    if (g_hooks.openColumnMenu != nullptr) {
        g_hooks.openColumnMenu(set, header);
    }
}

// A null record is passed on and not filtered out, because null is the request to cancel the
// exchange; a null test here would swallow the cancel.
void PcItemSwap_Start(void* record) {
    if (g_hooks.startItemSwap != nullptr) {
        g_hooks.startItemSwap(record);
    }
}

void PcItemPick_End(int32_t picked) {
    if (g_hooks.endItemPick != nullptr) {
        g_hooks.endItemPick(picked);
    }
}

void PcItemPick_Deliver(int32_t picked) {
    if (g_hooks.deliverItemPick != nullptr) {
        g_hooks.deliverItemPick(picked);
    }
}

// An unset hook gives 0, the same value a hook may answer itself, so 0 doesn't show whether a pick
// is set up.
int32_t PcItemPick_GetItem() {
    return g_hooks.pickItem != nullptr ? g_hooks.pickItem() : 0;
}

bool PcItem_CanUseOn(const PcListEntry* entry, int32_t item) {
    return g_hooks.canUseItemOn != nullptr && g_hooks.canUseItemOn(entry, item);
}

bool PcItem_HasEffect(int32_t item, uint32_t classes) {
    return g_hooks.itemHasEffect != nullptr && g_hooks.itemHasEffect(item, classes);
}

void PcItem_Apply(PcListEntry* entry, int32_t item) {
    if (g_hooks.applyItem != nullptr) {
        g_hooks.applyItem(entry, item);
    }
}

void PcList_NoticeDropped(const char* nickname) {
    if (g_hooks.noticeDropped != nullptr) {
        g_hooks.noticeDropped(nickname);
    }
}

void PcMail_NoticeFreeSlots(int16_t x, int16_t y) {
    if (g_hooks.noticeFreeMailSlots != nullptr) {
        g_hooks.noticeFreeMailSlots(x, y);
    }
}

void PcItem_DrawRow(int32_t x, int32_t y, const uint8_t* entry, int32_t quantity) {
    if (g_hooks.drawItemRow != nullptr) {
        g_hooks.drawItemRow(x, y, entry, quantity);
    }
}

void PcTwoList_Setup(const int16_t* layout, int32_t commands, int32_t rowHeight, LabCallback closed) {
    if (g_hooks.setUpTwoList != nullptr) {
        g_hooks.setUpTwoList(layout, commands, rowHeight, closed);
    }
}

// The mode word and both scrollers belong to the caller and are handed on as pointers. With no
// hook, nothing is written through them and the mode keeps its old value.
void PcTwoList_SetMenuMode(int32_t on, uint32_t* mode, LabScrollList* a, LabScrollList* b) {
    if (g_hooks.setTwoListMenuMode != nullptr) {
        g_hooks.setTwoListMenuMode(on, mode, a, b);
    }
}

void PcTwoList_StepWindows() {
    if (g_hooks.stepTwoListWindows != nullptr) {
        g_hooks.stepTwoListWindows();
    }
}

void PcTwoList_DrawFrameOnly() {
    if (g_hooks.drawTwoListFrameOnly != nullptr) {
        g_hooks.drawTwoListFrameOnly();
    }
}

void PcTwoList_DrawMenuFrame() {
    if (g_hooks.drawTwoListMenuFrame != nullptr) {
        g_hooks.drawTwoListMenuFrame();
    }
}

void PcTwoList_DrawScreen() {
    if (g_hooks.drawTwoListScreen != nullptr) {
        g_hooks.drawTwoListScreen();
    }
}

void PcItemDialog_Open(int32_t purpose) {
    if (g_hooks.openItemDialog != nullptr) {
        g_hooks.openItemDialog(purpose);
    }
}

void PcItemPick_SetItem(int32_t item) {
    if (g_hooks.setPickItem != nullptr) {
        g_hooks.setPickItem(item);
    }
}

void PcItem_PutAwayMenu(int32_t item) {
    if (g_hooks.openPutAwayMenu != nullptr) {
        g_hooks.openPutAwayMenu(item);
    }
}

void PcMailWrite_Open(int32_t mode) {
    if (g_hooks.openMailWriter != nullptr) {
        g_hooks.openMailWriter(mode);
    }
}

void PcNotice_Holds(int16_t x, int16_t y, const char* nickname, const char* item) {
    if (g_hooks.noticeHolds != nullptr) {
        g_hooks.noticeHolds(x, y, nickname, item);
    }
}

void PcEvolve_Start(int32_t cause) {
    if (g_hooks.startEvolution != nullptr) {
        g_hooks.startEvolution(cause);
    }
}
