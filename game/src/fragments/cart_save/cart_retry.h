// A cartridge write's retries: what a screen that writes a Game Boy cartridge steps once a frame
// while it saves, so that a write that did not take waits for the cartridge and is tried again.
// The save-to-cartridge dialog (cart_save.h) and the lab's writing dialogs (the PC's leave dialog,
// the hub's gifts, the exchange's save and the gift room) step it, each with its own sounds, its
// own status box and the timing its screen gives.
//
//     CartRetry retry{};                                  // a write is due
//     CartRetryScreen screen{...};                        // the screen's sounds, status, timing
//     ... once a frame while saving:
//     if (CartRetry_Step(&retry, port, &screen)) {        // the write is due this frame
//         if (Write()) { ... done ... }
//         else CartRetry_Failed(&retry, port, &screen);   // waits for the cartridge
//     }
//
// After a failed write the cartridge layer's re-insert poll (GbCart_PollReinsert, once a frame)
// follows the cartridge: out, another one, or back; once it is back the retry counts a few frames
// down and the write is due again. A screen may give a retry up at any frame (its own B, say) by
// putting the record back to zero after its own undoing. The record holds no pointers and no
// resources: a screen keeps it in its own record and clears it with that record.
//
// Game threads only, one frame's step at a time (the poll reads the save on disk and blocks).
#pragma once

#include <cstdint>

// The record's state.
constexpr uint8_t kCartRetryWriteDue = 0;  // the write is due (the first one, or after the count)
constexpr uint8_t kCartRetryWaiting = 1;   // a write failed: the poll follows the cartridge
constexpr uint8_t kCartRetryCounting = 2;  // the cartridge is back: counting down to the write

struct CartRetry {
    uint8_t state;
    uint8_t countdown;  // while counting: the frames left
};

// What a screen's status box shows while a write is retried (the lab notice box's modes).
constexpr int32_t kCartRetryBack = 0;     // the same cartridge is back: the write comes again
constexpr int32_t kCartRetryOut = 1;      // the cartridge is out (or the write still cannot take)
constexpr int32_t kCartRetryFailed = 2;   // the write did not take
constexpr int32_t kCartRetryAnother = 3;  // another save is in the cartridge's place

// A sound that is not played (no event is handed to the sound driver).
constexpr int32_t kCartRetryNoSound = -1;

// The screen's own part of its retries, made by the screen (on its stack is enough).
struct CartRetryScreen {
    int32_t failedSound;  // a sound event played when a write fails
    int32_t retrySound;   // a sound event played during the count, or kCartRetryNoSound
    // The count set on the frame the cartridge is back; it goes down one a frame after that.
    uint8_t countdown;
    // The count's value at which retrySound plays (the frame the cartridge is back included).
    uint8_t retrySoundAt;
    // Whether the write is due on the frame the count runs out; else on the frame after it, the
    // record's state already kCartRetryWriteDue on the frame the count ran out.
    bool writeWhenCounted;
    // Whether a failed write polls once at once, so that the status box shows the cartridge out
    // (or another one) on the frame of the failure.
    bool pollOnFailure;
    // The screen's status box: called with kCartRetryFailed, Out, Another and Back as the poll
    // answers (null: the screen shows none). `context` is handed back as it is.
    void (*show)(void* context, int32_t status);
    void* context;
};

// One frame of the retry for the port's cartridge: true when the write is due this frame (the
// caller writes, then calls CartRetry_Failed when it did not take); false while the retry waits for
// the cartridge or counts down (the poll followed, the status box and the retry sound given).
bool CartRetry_Step(CartRetry* retry, int32_t port, const CartRetryScreen* screen);
// A write that did not take: the failed sound, the status box's kCartRetryFailed, and the retry
// waits for the port's cartridge (with pollOnFailure, one poll at once).
void CartRetry_Failed(CartRetry* retry, int32_t port, const CartRetryScreen* screen);
// Whether a write failed and is not yet due again (waiting for the cartridge or counting down).
bool CartRetry_Busy(const CartRetry* retry);
