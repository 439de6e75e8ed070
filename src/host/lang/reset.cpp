// The tests' reset of the language library (lang_reset_for_tests): every state but the port text
// table and the glyph caches.

#include "host/address/lift.h"
#include "host/lang/lang.h"
#include "host/lang/lang_internal.h"

void lang_reset_for_tests() {
    lang_game_text_reset();
    lang_rom_reset();
    lang_name_orders_reset();
    lang_resident_reset();
    lang_announcer_reset();
}

namespace {
void* (*g_pointer)(uint32_t) = nullptr;
}  // namespace

void* lang_pointer(uint32_t address) {
    return g_pointer != nullptr ? g_pointer(address) : lift_pointer(address);
}

void lang_set_pointer_for_tests(void* (*pointer)(uint32_t address)) {
    g_pointer = pointer;
}
