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

bool WriteAll(void*, int32_t port) {
    return GbCart_WriteAllBlocks(port) != 0;
}

// Sound 330 as the write starts and again once the cartridge is back, the write at the next step
// either way; sound 5 for a failed one, whose first poll comes with the next step. The dialog's
// write is every save part, its callers' blocks kept as they are once written (the access not
// ended, the slot not read again).
CartRetryScreen Screen(CartSaveDialog* dialog) {
    return {.startSound = kSoundEventCartWrite,
            .failedSound = kSoundEventRefused,
            .retrySound = kSoundEventCartWrite,
            .countdown = 1,
            .retrySoundAt = 1,
            .writeAt = kCartRetryWriteAsCounted,
            .firstPoll = kCartRetryPollNextStep,
            .show = ShowError,
            .write = WriteAll,
            .context = dialog};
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
    const CartRetryScreen screen = Screen(dialog);
    if (dialog->result != kCartSaveWriting && dialog->result != kCartSaveError) {
        CartRetry_Start(&dialog->retry, &screen);
        dialog->result = kCartSaveWriting;
        return 0;
    }
    if (CartRetry_Step(&dialog->retry, port, &screen) == kCartRetryWritten) {
        Sound_PlayEventEffect(kSoundEventSaved);
        dialog->result = kCartSaveIdle;
        dialog->error_shown = 0;
        return 1;
    }
    dialog->result = dialog->retry.state == kCartRetryWaiting ? kCartSaveError : kCartSaveWriting;
    return 0;
}

void CartSave_HideError(CartSaveDialog* dialog) {
    dialog->error_shown = 0;
}

void CartSave_Draw(CartSaveDialog*) {}
