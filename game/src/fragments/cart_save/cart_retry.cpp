// A cartridge write session: the start, the attempts, the re-insert poll followed, the count down
// to the next attempt, B's give-up, and the write of every save part with what follows it.
#include "fragments/cart_save/cart_retry.h"

#include <cstdio>

#include "gbcart/gbcart.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kB = 0x4000;

void Show(const CartRetryScreen* screen, int32_t status) {
    if (screen->show != nullptr) {
        screen->show(screen->context, status);
    }
}

void Play(int32_t sound) {
    if (sound != kCartRetryNoSound) {
        Sound_PlayEventEffect(sound);
    }
}

void CountSound(const CartRetry* retry, const CartRetryScreen* screen) {
    if (retry->countdown == screen->retrySoundAt) {
        Play(screen->retrySound);
    }
}

// One answer of the poll while the session waits for the cartridge.
void Follow(CartRetry* retry, int32_t port, const CartRetryScreen* screen) {
    switch (GbCart_PollReinsert(port)) {
        case kGbCartReinsertOut:
            Show(screen, kCartRetryOut);
            break;
        case kGbCartReinsertAnother:
            Show(screen, kCartRetryAnother);
            break;
        case kGbCartReinsertBack:
            // The poll says so once: the count starts now, whichever poll heard it.
            retry->state = kCartRetryCounting;
            retry->countdown = screen->countdown;
            Show(screen, kCartRetryBack);
            CountSound(retry, screen);
            break;
        case kGbCartReinsertIdle:
            break;
    }
}

void Failed(CartRetry* retry, int32_t port, const CartRetryScreen* screen) {
    retry->state = kCartRetryWaiting;
    retry->countdown = 0;
    retry->later = 1;
    Play(screen->failedSound);
    Show(screen, kCartRetryFailed);
    if (screen->firstPoll == kCartRetryPollAtFailure) {
        Follow(retry, port, screen);
    }
}

// B while the write waits: true once given up (false when the screen gives no give-up, nothing
// waits, B is not pressed, or the screen cannot put its saves back yet).
bool GiveUp(CartRetry* retry, int32_t port, const CartRetryScreen* screen) {
    const CartRetryGiveUp& g = screen->giveUp;
    if (g.kept == nullptr || !CartRetry_Busy(retry) || (Input_Pressed(0) & kB) == 0) {
        return false;
    }
    if (g.putBack != nullptr && !g.putBack(screen->context)) {
        Play(g.refusedSound);
        return false;
    }
    Play(g.sound);
    if (g.putBack == nullptr) {
        GbCart_ReloadSlot(port);
    }
    std::fprintf(stderr, "%s the write to the cartridge in port %d was given up: %s\n",
                 g.log != nullptr ? g.log : "[cartsave]", int(port) + 1, g.kept);
    *retry = {};
    return true;
}

}  // namespace

void CartRetry_Start(CartRetry* retry, const CartRetryScreen* screen) {
    *retry = {};
    Play(screen->startSound);
}

CartRetryOutcome CartRetry_Step(CartRetry* retry, int32_t port, const CartRetryScreen* screen) {
    if (GiveUp(retry, port, screen)) {
        return kCartRetryGaveUp;
    }
    if (retry->state == kCartRetryWaiting) {
        Follow(retry, port, screen);
        return kCartRetryBusy;
    }
    if (retry->state == kCartRetryCounting) {
        retry->countdown = uint8_t(retry->countdown > 0 ? retry->countdown - 1 : 0);
        CountSound(retry, screen);
        if (retry->countdown > 0) {
            return kCartRetryBusy;
        }
        retry->state = kCartRetryWriteDue;
        if (screen->writeAt == kCartRetryWriteAfterCount) {
            return kCartRetryBusy;
        }
    }
    if (screen->write != nullptr && screen->write(screen->context, port)) {
        *retry = {};
        return kCartRetryWritten;
    }
    Failed(retry, port, screen);
    return kCartRetryBusy;
}

bool CartRetry_Busy(const CartRetry* retry) {
    return retry->state != kCartRetryWriteDue;
}

CartRetryAttempt CartRetry_Attempt(const CartRetry* retry) {
    return retry->later != 0 ? kCartRetryLater : kCartRetryFirst;
}

int32_t CartRetry_WriteAll(int32_t port, CartRetryAttempt attempt, CartRetryReload reload) {
    const int32_t written = GbCart_WriteAllBlocks(port);
    if (attempt == kCartRetryLater) {
        GbCart_EndAccess(port);
    }
    if (written != 0 && reload == kCartRetryReloadOnceWritten) {
        GbCart_ReloadSlot(port);
    }
    return written;
}

void CartRetry_PartsWritten(int32_t port) {
    GbCart_EndAccess(port);
    GbCart_ReloadSlot(port);
}
