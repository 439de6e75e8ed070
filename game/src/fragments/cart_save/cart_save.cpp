// The save-to-cartridge dialog: its states, sounds and retries after a failed write. Its panels'
// layout and its texts' entries in message file 39 are not known, so nothing of it is drawn; a
// failed write is told over the picture (and on standard error) by the cartridge layer.
#include "fragments/cart_save/cart_save.h"

#include "gbcart/gbcart.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "sound/game_sound.h"

namespace {

// The error panel: up from a failed write until the cartridge is back.
void ShowError(void* context, int32_t status) {
    auto* dialog = static_cast<CartSaveDialog*>(context);
    if (status == kCartRetryFailed) {
        dialog->error_shown = 1;
    } else if (status == kCartRetryBack) {
        dialog->error_shown = 0;
    }
}

// Once the cartridge is back the write starts again (sound 330) and comes at the next step, as
// the first one does.
CartRetryScreen Screen(CartSaveDialog* dialog) {
    return {kSoundEventRefused, kSoundEventCartWrite, 1, 1, true, false, ShowError, dialog};
}

}  // namespace

void CartSave_Init(CartSaveDialog* dialog) {
    dialog->result = kCartSaveIdle;
    dialog->error_shown = 0;
    dialog->retry = {};
    Sprite_LoadFile(448);
    Sprite_LoadFile(349);
    Msg_LoadFile(39);
}

int32_t CartSave_Update(CartSaveDialog* dialog, int32_t port) {
    if (dialog->result != kCartSaveWriting && dialog->result != kCartSaveError) {
        Sound_PlayEventEffect(kSoundEventCartWrite);
        dialog->result = kCartSaveWriting;
        dialog->retry = {};
        return 0;
    }
    const CartRetryScreen screen = Screen(dialog);
    if (!CartRetry_Step(&dialog->retry, port, &screen)) {
        dialog->result = dialog->retry.state == kCartRetryWaiting ? kCartSaveError : kCartSaveWriting;
        return 0;
    }
    if (GbCart_WriteAllBlocks(port) != 0) {
        Sound_PlayEventEffect(kSoundEventSaved);
        dialog->result = kCartSaveIdle;
        dialog->error_shown = 0;
        dialog->retry = {};
        return 1;
    }
    CartRetry_Failed(&dialog->retry, port, &screen);
    dialog->result = kCartSaveError;
    return 0;
}

void CartSave_HideError(CartSaveDialog* dialog) {
    dialog->error_shown = 0;
}

void CartSave_Draw(CartSaveDialog*) {}
