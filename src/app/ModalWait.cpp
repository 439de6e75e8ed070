#include "app/ModalWait.h"

#include <atomic>

#include "vev/platform/Platform.h"

namespace {

std::atomic<int> gModalWaits{0};

}  // namespace

void modal_wait_begin() {
    gModalWaits.fetch_add(1);
    // A box shown from a forked helper goes when the process goes (a stop signal ends the process
    // at once while the box waits).
    Vev::Platform::TieForkedChildren(true);
}

void modal_wait_end() {
    Vev::Platform::TieForkedChildren(false);
    gModalWaits.fetch_sub(1);
}

bool modal_wait_active() {
    return gModalWaits.load() != 0;
}
