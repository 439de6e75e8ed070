/*
 * Counts waits in one atomic number, so each begin needs exactly one end.
 */
#include "port/ModalWait.h"

#include <atomic>

namespace {

std::atomic<int> gModalWaits{0};

}  // namespace

void modal_wait_begin() {
    gModalWaits.fetch_add(1);
}

void modal_wait_end() {
    gModalWaits.fetch_sub(1);
}

bool modal_wait_active() {
    return gModalWaits.load() != 0;
}
