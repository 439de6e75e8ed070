// The save-to-cartridge dialog (fragment3): no description gives its screens, states or texts, so
// nothing is shown; the cartridge's changed parts are written through the cartridge layer at the
// first update, then it is done and idle again, with whether the write took.
#include "pending/pending.h"

namespace {
CartSaveServices g_services;
}  // namespace

void CartSave_SetServices(const CartSaveServices& services) {
    g_services = services;
}

void CartSave_Init(CartSaveDialog* dialog) {
    if (dialog != nullptr) {
        dialog->result = -1;
        dialog->state = 0;
        dialog->written = -1;
    }
}
int32_t CartSave_Update(CartSaveDialog* dialog, int32_t port) {
    const int32_t written = g_services.write_all_blocks != nullptr ? g_services.write_all_blocks(port) : 0;
    if (dialog != nullptr) {
        dialog->result = -1;
        dialog->written = written != 0 ? 1 : 0;
    }
    return 1;
}
void CartSave_Draw(CartSaveDialog*) {}
void CartSave_HideError(CartSaveDialog*) {}
