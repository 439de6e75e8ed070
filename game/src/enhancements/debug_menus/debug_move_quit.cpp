// The battle loop's way out of a Move Debug battle. A unit of its own, so that the battle pulls in
// nothing else of the debug menus (nor the cheats' hooks, which its tests fake).
#include "enhancements/battle/battle_cheats.h"
#include "enhancements/debug_menus/debug_menus.h"
#include "kernel/input.h"

namespace {

constexpr uint16_t kL = 0x0020, kR = 0x0010;

}  // namespace

bool dbg_move_quit_check_buttons(uint16_t held, uint16_t pressed) {
    return (held & (kL | kR)) == (kL | kR) && (pressed & (kL | kR)) != 0;
}

bool dbg_move_quit_check() {
    if (!enh_move_debug_battle) return false;
    return dbg_move_quit_check_buttons(Input_Held(0), Input_Pressed(0));
}
