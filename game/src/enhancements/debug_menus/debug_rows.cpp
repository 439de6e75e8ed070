// The debug select's rows of the system, after the game's sixteen. A unit of its own: the kernel's
// tests answer these three calls with their fakes.
#include "enhancements/debug_menus/debug_menus.h"

namespace {

struct DebugRow {
    const char* name;
    void (*run)();
};
constexpr DebugRow kRows[] = {
    {"Battle Debug", dbg_battle_menu},
    {"Move Debug", dbg_move_menu},
    {"Credits", Credits},
};
constexpr int32_t kRowCount = int32_t(sizeof kRows / sizeof kRows[0]);

}  // namespace

int32_t port_debug_menu_count() {
    return kRowCount;
}

const char* port_debug_menu_name(int32_t row) {
    return row >= 0 && row < kRowCount ? kRows[row].name : "";
}

void port_debug_menu_run(int32_t row) {
    if (row >= 0 && row < kRowCount) kRows[row].run();
}
