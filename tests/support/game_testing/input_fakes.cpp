// Recording fakes of the controller start-up and reads: the status and the pads each read takes
// come from the test's script (TheFakes().status, mask, pads), and the run set-up starts the
// clock alone. The screen harness leaves them out and runs the runtime's own reads and set-up
// with the input replay.
#include <cstring>
#include <mutex>

#include "kernel/game_os.h"
#include "pending_fakes.h"
#include "kernel_testing.h"
#include "host/runtime/clock.h"
#include "host/runtime/cont.h"
#include "host/runtime/input_replay.h"

using KernelTesting::Fakes;
using KernelTesting::TheFakes;

namespace {
std::mutex g_pad_mutex;
}  // namespace

// The run set-up: the clock thread alone.
void replay_start() {
    KernelTesting::Recorder::Get().Add("replay-start");
    clock_start();
}

// Controller start-up and reads.
int cont_init_request(OSMesgQueue*, u8* pattern, OSContStatus* status) {
    Fakes& f = TheFakes();
    *pattern = f.mask;
    std::memcpy(status, f.status.data(), sizeof(OSContStatus) * 4);
    return 0;
}
int pad_start_read(OSMesgQueue* queue) {
    Os_SendMesg(queue, nullptr, OS_MESG_NOBLOCK);
    return 0;
}
void pad_read(OSContPad* pads) {
    Fakes& f = TheFakes();
    {
        std::lock_guard<std::mutex> lock(g_pad_mutex);
        if (!f.pads.empty()) {
            f.last_pads = f.pads.front();
            f.pads.pop_front();
        }
        f.pad_reads++;
    }
    std::memcpy(pads, f.last_pads.data(), sizeof(OSContPad) * 4);
}
// The extra button's edge: the script's "pad_press_edge" values, one a call (0 once it runs out).
int pad_press_edge(int) {
    return int(TheFakes().Next("pad_press_edge", 0));
}
