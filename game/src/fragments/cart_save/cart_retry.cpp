// A cartridge write's retries: the re-insert poll followed, the count down to the write again, the
// screen's sounds and status box.
#include "fragments/cart_save/cart_retry.h"

#include "gbcart/gbcart.h"
#include "sound/game_sound.h"

namespace {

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

// One answer of the poll while the retry waits for the cartridge.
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

}  // namespace

bool CartRetry_Step(CartRetry* retry, int32_t port, const CartRetryScreen* screen) {
    if (retry->state == kCartRetryWaiting) {
        Follow(retry, port, screen);
        return false;
    }
    if (retry->state == kCartRetryCounting) {
        retry->countdown = uint8_t(retry->countdown > 0 ? retry->countdown - 1 : 0);
        CountSound(retry, screen);
        if (retry->countdown > 0) {
            return false;
        }
        retry->state = kCartRetryWriteDue;
        return screen->writeWhenCounted;
    }
    return true;
}

void CartRetry_Failed(CartRetry* retry, int32_t port, const CartRetryScreen* screen) {
    retry->state = kCartRetryWaiting;
    retry->countdown = 0;
    Play(screen->failedSound);
    Show(screen, kCartRetryFailed);
    if (screen->pollOnFailure) {
        Follow(retry, port, screen);
    }
}

bool CartRetry_Busy(const CartRetry* retry) {
    return retry->state != kCartRetryWriteDue;
}
