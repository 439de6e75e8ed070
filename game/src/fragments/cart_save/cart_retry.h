// A cartridge write session: what a screen that writes a Game Boy cartridge steps once a frame from
// the moment its write starts until the write took or the player gave it up. The session does
// what every screen's write does alike: the start (its sound), each attempt (the first one, or a
// later one after an attempt failed), the wait after a failed attempt (the cartridge layer's
// re-insert poll followed, then a count down to the next attempt), B giving a waiting write up
// (its sound, the slot read again from its file, one line on standard error), and, for a write of
// every save part (CartRetry_WriteAll), the end of the slot's access after a later attempt and
// the slot read again from a write that took. A screen gives only what is its own, by name: its
// sounds, its status box, its timing, its write and what its give-up keeps.
//
//     const CartRetryScreen screen{.startSound = kSoundEventCartWrite,
//                                  .failedSound = kSoundEventRefused,
//                                  .countdown = 3,
//                                  .show = ShowStatus,   // the screen's status box
//                                  .write = Write,       // one attempt: true when it took
//                                  .giveUp = {.sound = kSoundEventBack, .log = "[lab]", .kept = "..."},
//                                  .context = dialog};
//     CartRetry_Start(&dialog->retry, &screen);        // the player chose to write
//     ... once a frame while writing:
//     switch (CartRetry_Step(&dialog->retry, port, &screen)) {
//         case kCartRetryWritten: ... done ...
//         case kCartRetryGaveUp: ... the screen's own undoing (the slot is already read again) ...
//         case kCartRetryBusy: break;
//     }
//
// After a failed attempt the re-insert poll (GbCart_PollReinsert, once a frame) follows the
// cartridge: out, another one, or back; once it is back the session counts a few frames down and
// the next attempt comes. The poll keeps the failure's notice over the picture while the screen
// waits, and finds a cartridge in use taken out meanwhile. The record holds no pointers and no
// resources: a screen keeps it in its own record and clears it with that record.
//
// Game threads only, one frame's step at a time (the poll reads the save on disk and blocks).
#pragma once

#include <cstdint>

// The record's state.
constexpr uint8_t kCartRetryWriteDue = 0;  // an attempt is due (the first one, or after the count)
constexpr uint8_t kCartRetryWaiting = 1;   // an attempt failed: the poll follows the cartridge
constexpr uint8_t kCartRetryCounting = 2;  // the cartridge is back: counting down to the attempt

struct CartRetry {
    uint8_t state;
    uint8_t countdown;  // while counting: the frames left
    uint8_t later;      // an attempt failed: the next one is a later one
};

// Which attempt of its write one is.
enum CartRetryAttempt : uint8_t {
    kCartRetryFirst = 0,  // the first: what the write puts into the save images goes in now
    kCartRetryLater = 1,  // after a failed one: the images already hold it, only the write again
};

// What a screen's status box shows while a write is retried (the lab notice box's modes).
constexpr int32_t kCartRetryBack = 0;     // the same cartridge is back: the write comes again
constexpr int32_t kCartRetryOut = 1;      // the cartridge is out (or the write still cannot take)
constexpr int32_t kCartRetryFailed = 2;   // the write did not take
constexpr int32_t kCartRetryAnother = 3;  // another save is in the cartridge's place

// A sound that is not played (no event is handed to the sound driver).
constexpr int32_t kCartRetryNoSound = -1;

// When the attempt comes once the count after the cartridge's return has run out.
enum CartRetryWriteAt : uint8_t {
    kCartRetryWriteAsCounted = 0,  // on the frame the count reaches 0
    kCartRetryWriteAfterCount = 1, // on the frame after it (the record already due on that frame)
};

// When a failed attempt first polls the cartridge.
enum CartRetryFirstPoll : uint8_t {
    // At once: the status box shows the cartridge out (or another one) on the failure's frame.
    kCartRetryPollAtFailure = 0,
    // With the next step: the failure's frame shows only kCartRetryFailed.
    kCartRetryPollNextStep = 1,
};

// B while a failed write waits (or counts down): the write is given up. The session plays the
// sound, reads the port's slot again from its file (so that nothing the attempts put into its save
// images stays) unless the screen puts the saves back itself, writes "<log> the write to the
// cartridge in port N was given up: <kept>" on standard error and clears the record.
struct CartRetryGiveUp {
    int32_t sound = kCartRetryNoSound;
    const char* log = nullptr;   // the line's tag ("[lab]")
    const char* kept = nullptr;  // what stays; null: B does nothing, the write waits on
    // A write over more than the session's port (the exchange's two cartridges) puts back what
    // its attempts wrote and reads the slots again itself, instead of the session's read of the
    // port: false while it cannot yet (a cartridge still out), when refusedSound plays and the
    // write waits on. Null: the session reads the port's slot again.
    bool (*putBack)(void* context) = nullptr;
    int32_t refusedSound = kCartRetryNoSound;
};

// The screen's own part of its write session, made by the screen (on its stack is enough) with
// designated initializers; what it leaves out is the default given here.
struct CartRetryScreen {
    int32_t startSound = kCartRetryNoSound;   // CartRetry_Start
    int32_t failedSound = kCartRetryNoSound;  // an attempt that did not take
    int32_t retrySound = kCartRetryNoSound;   // during the count, when it stands at retrySoundAt
    // The count set on the frame the cartridge is back; it goes down one a frame after that.
    uint8_t countdown = 1;
    // The count's value at which retrySound plays (the frame the cartridge is back included).
    uint8_t retrySoundAt = 0;
    CartRetryWriteAt writeAt = kCartRetryWriteAsCounted;
    CartRetryFirstPoll firstPoll = kCartRetryPollAtFailure;
    // The screen's status box: called with kCartRetryFailed, Out, Another and Back as the attempts
    // and the poll answer (null: the screen shows none).
    void (*show)(void* context, int32_t status) = nullptr;
    // One attempt (CartRetry_Attempt tells which): true when it took. A write of every save part
    // of the port's cartridge is CartRetry_WriteAll.
    bool (*write)(void* context, int32_t port) = nullptr;
    CartRetryGiveUp giveUp = {};
    // Handed back to show, write and putBack as it is.
    void* context = nullptr;
};

// The write starts: the start sound, and the record as before a first attempt, which is due at
// the next step.
void CartRetry_Start(CartRetry* retry, const CartRetryScreen* screen);

// What one frame of the session came to.
enum CartRetryOutcome : uint8_t {
    kCartRetryBusy = 0,     // an attempt failed (this frame or before), or is yet to come
    kCartRetryWritten = 1,  // this frame's attempt took: the record is as before a start
    kCartRetryGaveUp = 2,   // B gave the write up this frame (the slot read again, the line written)
};
// One frame of the session for the port's cartridge: B's give-up; the poll followed, the count
// and its sound; the attempt when it is due. A failed attempt plays the failed sound, shows
// kCartRetryFailed and waits for the cartridge (polling once at once, as firstPoll says).
CartRetryOutcome CartRetry_Step(CartRetry* retry, int32_t port, const CartRetryScreen* screen);
// Whether an attempt failed and the next one is not yet due (waiting for the cartridge or
// counting down).
bool CartRetry_Busy(const CartRetry* retry);
// Which attempt the next (or the running) one is.
CartRetryAttempt CartRetry_Attempt(const CartRetry* retry);

// When a write of every save part reads the slot again after it took.
enum CartRetryReload : uint8_t {
    kCartRetryReloadOnceWritten = 0,  // at once, from what was written
    kCartRetryReloadAtScreenEnd = 1,  // by the screen as it ends (the gift room)
};
// One attempt at writing every save part of the port's cartridge (GbCart_WriteAllBlocks, all or
// nothing), as the lab's screens write: a later attempt ends the slot's access after it (a card
// pulled meanwhile is the cartridge layer's fatal fault); a write that took reads the slot again
// as `reload` says. Non-zero when it took.
int32_t CartRetry_WriteAll(int32_t port, CartRetryAttempt attempt, CartRetryReload reload);
// A cartridge that an attempt writes part by part (the exchange's two), once its last part took,
// whichever attempt it is: its access ended, its slot read again from what was written.
void CartRetry_PartsWritten(int32_t port);
