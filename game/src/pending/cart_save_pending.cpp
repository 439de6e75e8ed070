// The save-to-cartridge dialog's stand-in (fragment3): done at once, nothing written.
#include "pending/pending.h"

void CartSave_Init(CartSaveDialog* dialog) {
    if (dialog != nullptr) {
        dialog->result = -1;
        dialog->state = 0;
    }
}
int32_t CartSave_Update(CartSaveDialog* dialog, int32_t) {
    if (dialog != nullptr) {
        dialog->result = 1;
    }
    return 1;
}
void CartSave_Draw(CartSaveDialog*) {}
