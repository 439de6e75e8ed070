// A stand-in for the game's boot in the start-up tests and the engine benchmark. Console thread 1
// starts the clock and registers the retrace event; thread 2 starts a graphics task holding one
// G_ENDDL every n-th retrace (FAKE_GAME_EVERY, 1), and with FAKE_GAME_SWAP it also fills a
// 320 x 240 buffer with the CPU and swaps it (two buffers in turn).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "port/StartUp.h"
#include "port/runtime/clock.h"
#include "port/runtime/sp_task.h"
#include "port/runtime/ultra_os.h"
#include "port/runtime/vi.h"

namespace {

OSThread g_idle{};
OSThread g_graphics{};
OSMesgQueue g_retraces{};
OSMesg g_retrace_slots[4];
OSMesgQueue g_parked{};
OSMesg g_parked_slot[1];
uint64_t g_end_list[2] = {0xDF000000ull, 0};
OSTask g_task{};
alignas(8) uint16_t g_buffers[2][320 * 240];

void graphics_main(void*) {
    const char* every = std::getenv("FAKE_GAME_EVERY");
    const long n = every != nullptr && std::atol(every) > 0 ? std::atol(every) : 1;
    const bool swap = std::getenv("FAKE_GAME_SWAP") != nullptr;
    uint64_t count = 0;
    for (;;) {
        OSMesg msg = nullptr;
        ultra_recv_mesg(&g_retraces, &msg, OS_MESG_BLOCK);
        if (++count % static_cast<uint64_t>(n) != 0) {
            continue;
        }
        g_task = OSTask{};
        g_task.t.type = M_GFXTASK;
        g_task.t.data_ptr = g_end_list;
        g_task.t.data_size = sizeof g_end_list;
        sp_task_start(&g_task);
        if (swap) {
            uint16_t* fb = g_buffers[count & 1];
            for (int y = 0; y < 240; y++) {
                for (int x = 0; x < 320; x++) {
                    fb[y * 320 + x] = static_cast<uint16_t>(((x + count) & 0x1F) << 11 | (y & 0x1F) << 1 | 1);
                }
            }
            vi_swap_buffer(fb);
        }
    }
}

void idle_main(void*) {
    clock_start();
    ultra_create_mesg_queue(&g_retraces, g_retrace_slots, 4);
    vi_set_retrace_event(&g_retraces, nullptr, 1);
    ultra_create_thread(&g_graphics, 2, graphics_main, nullptr, nullptr, 20);
    ultra_start_thread(&g_graphics);
    ultra_create_mesg_queue(&g_parked, g_parked_slot, 1);
    OSMesg msg = nullptr;
    ultra_recv_mesg(&g_parked, &msg, OS_MESG_BLOCK);  // stays here: the idle thread never ends
}

}  // namespace

void port_boot_game() {
    ultra_create_thread(&g_idle, 1, idle_main, nullptr, nullptr, 10);
    ultra_start_thread(&g_idle);
}
