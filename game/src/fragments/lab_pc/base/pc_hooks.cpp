// The PC's hook table (pc_hooks.h) and the screen table's globals (pc_screens.h).
#include "fragments/lab_pc/base/pc_hooks.h"

#include "fragments/lab_pc/base/pc_screens.h"

// Keeps one table of function pointers and forwards each wrapper's call through it, so that code
// here needs no link to the functions behind it. PcHooks_Set has to run before a wrapper can have
// an effect, as the pointers start null. The current screen starts at the menu (5), and gPcRun
// starts zeroed.
int32_t gPcScreen = kPcScreenMenu;
PcRun gPcRun;

namespace {

PcHooks g_hooks;

}  // namespace

const PcHooks& PcHooks_Get() {
    return g_hooks;
}

// Copies the whole table, so the caller's own may go away afterwards. Nothing is merged: a field
// left null in the new table drops the hook set before.
void PcHooks_Set(const PcHooks& hooks) {
    g_hooks = hooks;
}

void Pc_CloseSubScreen(int32_t index, uint32_t region) {
    if (g_hooks.closeSubScreen != nullptr) {
        g_hooks.closeSubScreen(index, region);
    }
}

void* PcHooks_ListPocket(int32_t type) {
    return g_hooks.listPocket != nullptr ? g_hooks.listPocket(type) : nullptr;
}

void* PcHooks_MailPocket(int32_t type) {
    return g_hooks.mailPocket != nullptr ? g_hooks.mailPocket(type) : nullptr;
}

// False has two sources, an unset hook or a hook that answered false, and the caller can't tell
// them apart.
bool PcHooks_StartHeldItemExchange(void* record) {
    return g_hooks.startHeldItemExchange != nullptr && g_hooks.startHeldItemExchange(record);
}

bool PcHooks_StartMoveTeach() {
    return g_hooks.startMoveTeach != nullptr && g_hooks.startMoveTeach();
}

bool PcHooks_StartStatItem() {
    return g_hooks.startStatItem != nullptr && g_hooks.startStatItem();
}

void PcHooks_MailConfirmSound() {
    if (g_hooks.mailConfirmSound != nullptr) {
        g_hooks.mailConfirmSound();
    }
}

void PcHooks_MailAfterCreaturePick() {
    if (g_hooks.mailAfterCreaturePick != nullptr) {
        g_hooks.mailAfterCreaturePick();
    }
}

void PcHooks_MailBeginPlaceHeld() {
    if (g_hooks.mailBeginPlaceHeld != nullptr) {
        g_hooks.mailBeginPlaceHeld();
    }
}

void PcHooks_MailItemLeaves() {
    if (g_hooks.mailItemLeaves != nullptr) {
        g_hooks.mailItemLeaves();
    }
}

void PcHooks_DrawCreatureRow(int32_t x, int32_t y, const CreatureRecord* record) {
    if (g_hooks.drawCreatureRow != nullptr) {
        g_hooks.drawCreatureRow(x, y, record);
    }
}

void PcHooks_DrawMailRow(int32_t x, int32_t y, const MailRecord* mail) {
    if (g_hooks.drawMailRow != nullptr) {
        g_hooks.drawMailRow(x, y, mail);
    }
}
