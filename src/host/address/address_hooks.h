// What the address space needs of its neighbours, reached through one table of nullable function
// pointers. The engine set-up installs the real ones before the game boots; until then (and in
// tests that install nothing) every hook is a no-op.
#pragma once

#include <cstddef>
#include <cstdint>

struct AddressHooks {
    // Drops the display-list translation caches; called before every change of what an address
    // means (segments, fragment slots, freed blob slots).
    void (*dl_invalidate_caches)();
    // The display-list translation's own base for a segment (0 = none); read before the game's.
    uint64_t (*dl_xlat_segment_base)(uint32_t segment);
    // Tells the renderer that a lifted copy holds words already in host order.
    void (*gfx_register_word_array)(const void* data, size_t bytes, uint32_t width);
    // The cross-check tracer's notice that a fragment slot was loaded.
    void (*xcheck_fragment_mapped)(uint32_t slot);
    // The game heap's free, for fragment blocks given back.
    void (*heap_free)(void* block);
};

void address_set_hooks(const AddressHooks& hooks);
const AddressHooks& address_hooks();

// Calls through the table, doing nothing where a hook is missing.
void address_invalidate_caches();
uint64_t address_xlat_segment_base(uint32_t segment);
