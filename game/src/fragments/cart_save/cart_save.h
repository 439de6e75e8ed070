// The save-to-cartridge dialog (fragment3): the screens that change a Game Boy cartridge (the
// mini-game hub, the move relearn scene, the mobile-link screens) step it once a frame until it has
// written every save part of the port's cartridge. A failed write stays the dialog's error until
// the cartridge is taken out and put back, and is then written again; the dialog is done only
// after a write that took.
//
//     CartSave_Init(&dialog);                        // idle: dialog.result is -1
//     while (CartSave_Update(&dialog, port) == 0) {  // busy, or waiting for the cartridge
//         ... read no pads while dialog.result != -1; draw, CartSave_Draw(&dialog) ...
//     }                                              // written, idle again
//
// Game threads only.
//
// The dialog's record (`CartSaveDialog`: its state word, -1 while idle, and whether its error panel
// is up) and its four operations. `CartSave_Init` sets it idle and loads sprite files 448 and 349
// and message file 39. `CartSave_Update` answers 0 while busy: an idle dialog starts a write (sound
// 330), the next step writes every save part of the port's cartridge (`GbCart_WriteAllBlocks`, all
// or nothing); a write that took ends it (sound 17, idle again, the answer non-zero); a failed one
// (sound 5; the cartridge layer tells it) is its error, kept (state not idle, answer 0) until the
// cartridge layer's re-insert poll (through `cart_retry.h`) says the cartridge is back, when the
// write starts again (sound 330). `CartSave_HideError` hides the error panel without ending the
// error. `CartSave_Draw` draws nothing: the dialog's panels' layout and its texts' entries in
// message file 39 are not known, so nothing of it shows (the cartridge layer tells the player of
// the failed write over the picture, and of the write that takes after it), and a caller only stops
// reading the pads while the state word is not -1.
#pragma once

#include <cstdint>

#include "fragments/cart_save/cart_retry.h"

// The dialog's state word: -1 while idle (after the set-up and after a finished write).
constexpr int32_t kCartSaveIdle = -1;
// A write is due at the next update (the first one, or the one after the cartridge came back).
constexpr int32_t kCartSaveWriting = 1;
// The last write failed: waiting for the cartridge to be taken out and put back.
constexpr int32_t kCartSaveError = 2;

struct CartSaveDialog {
    int32_t result;       // the state word
    int32_t error_shown;  // the error panel is up (a failed write shows it; CartSave_HideError hides it)
    CartRetry retry;      // the retries after a failed write
};

// The set-up: idle, no error shown; loads sprite files 448 and 349 and message file 39.
void CartSave_Init(CartSaveDialog* dialog);
// One step: 0 while busy or waiting for the cartridge, non-zero once a write of all the port's
// save parts took (the dialog idle again). An idle dialog (any state word but the writing and the
// error ones) starts a write (sound 330); the next step writes: done (sound 17), or failed (sound
// 5, the error); the error waits for the cartridge to come back (cart_retry.h, no poll on the
// failure's own step), then starts a write again (sound 330), which comes at the next step.
int32_t CartSave_Update(CartSaveDialog* dialog, int32_t port);
// Hides the error panel; a failed write stays an error until it is written.
void CartSave_HideError(CartSaveDialog* dialog);
// Draws the dialog: nothing, since neither its panels' layout nor its texts' entries are known.
void CartSave_Draw(CartSaveDialog* dialog);
