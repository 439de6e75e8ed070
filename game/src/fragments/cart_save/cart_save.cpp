// The save-to-cartridge dialog: its states, sounds and retries after a failed write. Its panels'
// layout and its texts' entries in message file 39 are not known, so nothing of it is drawn; a
// failed write is told on standard error here and over the picture by the cartridge layer.
#include "fragments/cart_save/cart_save.h"

#include <cstdio>

#include "gbcart/gbcart.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "sound/game_sound.h"

namespace {

// GbCart_PollReinsert's answer once the cartridge is back and can be written.
constexpr int32_t kCartBack = 2;

}  // namespace

void CartSave_Init(CartSaveDialog* dialog) {
    dialog->result = kCartSaveIdle;
    dialog->error_shown = 0;
    Sprite_LoadFile(448);
    Sprite_LoadFile(349);
    Msg_LoadFile(39);
}

int32_t CartSave_Update(CartSaveDialog* dialog, int32_t port) {
    switch (dialog->result) {
        case kCartSaveWriting:
            if (GbCart_WriteAllBlocks(port) != 0) {
                Sound_PlayEventEffect(kSoundEventSaved);
                dialog->result = kCartSaveIdle;
                dialog->error_shown = 0;
                return 1;
            }
            Sound_PlayEventEffect(kSoundEventRefused);
            dialog->result = kCartSaveError;
            dialog->error_shown = 1;
            std::fprintf(stderr,
                         "[cartsave] the cartridge in port %d was not written; it is written again once it is "
                         "taken out and put back\n",
                         int(port) + 1);
            return 0;
        case kCartSaveError:
            if (GbCart_PollReinsert(port) == kCartBack) {
                Sound_PlayEventEffect(kSoundEventCartWrite);
                dialog->result = kCartSaveWriting;
                dialog->error_shown = 0;
            }
            return 0;
        default:
            Sound_PlayEventEffect(kSoundEventCartWrite);
            dialog->result = kCartSaveWriting;
            return 0;
    }
}

void CartSave_HideError(CartSaveDialog* dialog) {
    dialog->error_shown = 0;
}

void CartSave_Draw(CartSaveDialog*) {}
