// A stand-in for the game's boot in the start-up tests and the engine benchmark. Console thread 1
// runs the run set-up (replay_start), starts the controllers through the frame pump
// (cont_init_serve, which calls the control deck's osContInit), and every retrace reads the pads
// (FAKE_GAME_PADS: printing "[fake] pads <frame>: ..." to standard error for each read) and hands
// the retrace on to thread 2, which starts a graphics task holding one G_ENDDL every n-th retrace
// (FAKE_GAME_EVERY, 1), and with FAKE_GAME_SWAP it also fills a 320 x 240 buffer with the CPU, in
// the console's byte order, and swaps it (two buffers in turn; the pattern is FakeGamePattern.h's).
// At its start it prints "[fake] NAME=value" for each of the launcher's hand-over variables that is set.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FakeGamePattern.h"
#include "host/runtime/clock.h"
#include "host/runtime/cont.h"
#include "host/runtime/game_hooks.h"
#include "host/runtime/input_replay.h"
#include "host/runtime/sp_task.h"
#include "host/runtime/ultra_os.h"
#include "host/runtime/vi.h"

namespace {

OSThread g_idle{};
OSThread g_graphics{};
OSMesgQueue g_retraces{};
OSMesg g_retrace_slots[4];
OSMesgQueue g_ticks{};
OSMesg g_tick_slots[4];
OSMesgQueue g_si{};
OSMesg g_si_slot[1];
OSContStatus g_status[4];
OSContPad g_pads[4];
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
        ultra_recv_mesg(&g_ticks, &msg, OS_MESG_BLOCK);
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
                    const uint16_t pixel = fake_game_pattern_pixel(x, y, count);
                    // Console byte order: high byte first.
                    auto* bytes = reinterpret_cast<uint8_t*>(&fb[y * 320 + x]);
                    bytes[0] = static_cast<uint8_t>(pixel >> 8);
                    bytes[1] = static_cast<uint8_t>(pixel);
                }
            }
            vi_swap_buffer(fb);
        }
    }
}

void idle_main(void*) {
    replay_start();
    ultra_create_mesg_queue(&g_retraces, g_retrace_slots, 4);
    ultra_create_mesg_queue(&g_ticks, g_tick_slots, 4);
    ultra_create_mesg_queue(&g_si, g_si_slot, 1);
    u8 pattern = 0;
    cont_init_request(&g_si, &pattern, g_status);
    vi_set_retrace_event(&g_retraces, nullptr, 1);
    ultra_create_thread(&g_graphics, 2, graphics_main, nullptr, nullptr, 20);
    ultra_start_thread(&g_graphics);
    const bool log = std::getenv("FAKE_GAME_PADS") != nullptr;
    for (;;) {  // the idle thread never ends
        OSMesg msg = nullptr;
        ultra_recv_mesg(&g_retraces, &msg, OS_MESG_BLOCK);
        pad_start_read(&g_si);
        ultra_recv_mesg(&g_si, &msg, OS_MESG_BLOCK);
        pad_read(g_pads);
        if (log) {
            // One whole line in one write, so the program's own lines on standard error never cut it.
            char line[256];
            int used = std::snprintf(line, sizeof line, "[fake] pads %llu:",
                                     static_cast<unsigned long long>(replay_frame_number()));
            for (const OSContPad& pad : g_pads) {
                used += std::snprintf(line + used, sizeof line - static_cast<size_t>(used), " %u %d %d",
                                      static_cast<unsigned>(pad.button), pad.stick_x, pad.stick_y);
            }
            std::fprintf(stderr, "%s\n", line);
        }
        ultra_send_mesg(&g_ticks, nullptr, OS_MESG_NOBLOCK);
    }
}

}  // namespace

void game_install_hooks() {
    GameHooks hooks;
    hooks.start = [] {
        // What the launcher handed over, as the game's readers will find it.
        for (const char* name : {"PORT_FLASH_FILE", "PORT_GB_ROM", "PORT_GB_SAVE", "PORT_GB_ROM2", "PORT_GB_SAVE2",
                                 "PORT_GB_ROM3", "PORT_GB_SAVE3", "PORT_GB_ROM4", "PORT_GB_SAVE4", "PORT_LANGUAGE_ROM"}) {
            if (const char* value = std::getenv(name)) {
                std::fprintf(stderr, "[fake] %s=%s\n", name, value);
            }
        }
        ultra_create_thread(&g_idle, 1, idle_main, nullptr, nullptr, 10);
        ultra_start_thread(&g_idle);
    };
    game_hooks_set(hooks);
}
