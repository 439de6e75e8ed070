// Display-list resolution, translation and the translation arena.
//
// The game's graphics code writes host display lists (16-byte commands) but takes the pointers
// it puts into them from its data: console addresses, raw big-endian lists, vertices and
// matrices as read from the cartridge, lifted static lists. Every such pointer passes through one
// of the resolvers here before it goes into a command; raw data comes back in host form: lists
// translated into 16-byte commands, vertices, matrices, viewports and descriptors copied
// byte-swapped into the translation arena.
//
// The address space is reached only through the installed `DlAddressServices`; an unset member
// means nothing is there (nothing resolves, nothing is raw, nothing to scan). `DlRuntimeHooks`
// are the few calls into the frame interpolation and the console runtime; unset ones do nothing.
//
// Threads: game threads call the resolvers (one at a time, under the run token); the main thread
// calls `dl_end_frame` after every picture. One plain translation lock serialises them; the
// resolvers hold it for their whole work, translation included. The arena frees a chunk only
// after a conservative scan of everything that may point at it (the game heap, the lifted data,
// the unnamed-block copies, the program's writable data, and what the runtime hooks add: the
// parked console threads' stacks and the lists the main thread holds) has found no pointer into it; the
// scan runs while no console thread runs game code (it holds the run token) and off the lock.
//
// Switches (read once): PORT_VALIDATE_DL (reports on standard error), PORT_MTXLOG ("[mtxtr]"),
// PORT_ARENA_STRESS (age 1, a scan every 8 frames, freed chunks filled with 0xA5).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fast/Gfx.h"
#include "host/address/dl_address_services.h"

struct DlRuntimeHooks {
    // Records a host matrix for the frame interpolation under an identity (the caller's code
    // address). Called with no lock held.
    void (*interp_record_matrix)(const void* matrix, uint64_t identity);
    // Advances the interpolation's change counter and waits out a running interpolation step.
    void (*interp_frame_published)();
    // Stops game code for the scan: true once no console thread runs game code (the caller then
    // holds the run token), false when that did not happen soon (the scan waits for a later frame).
    bool (*hold_game)();
    void (*release_game)();
    // Called with the game held: visits further memory that may hold pointers (the parked console
    // threads' stacks, the lists the main thread keeps).
    void (*visit_roots)(void (*visit)(const void* start, size_t length, void* context), void* context);
    // Tells the frame interpolation that the game begins a new display list there.
    void (*interp_begin_frame)(const void* display_list);
};

// Installed by the engine set-up before the game boots (tests install fakes). Installing drops
// every cache and forgets the lifted-data bounds.
void dl_set_services(const DlAddressServices& services);
const DlAddressServices& dl_services();
void dl_set_runtime_hooks(const DlRuntimeHooks& hooks);
const DlRuntimeHooks& dl_runtime_hooks();
// The game's display-list buffers call this at every swap (the interpolation hook, when set).
void dl_begin_frame_list(const void* display_list);
// Tells the frame interpolation that memory the last lists may reference is about to be reused
// (its interp_frame_published hook); nothing without the hook.
void dl_frame_published();

// ---- Resolution. A value whose upper 32 bits are all ones is taken as its lower 32 bits (by the
// list, vertex and matrix resolvers); a value below 2^32 goes through the address resolver and
// comes back unchanged when it does not resolve; 0 gives null.
Gfx* dl_resolve_display_list(uint64_t value);
void* dl_resolve_vertices(uint64_t value, uint32_t count);
void* dl_swap_vertices(const void* raw, uint32_t count);
void* dl_resolve_matrix(uint64_t value);
void* dl_swap_matrix(const void* raw);
// Element n of an array of 12-byte raw descriptors (or of host elements of host_size bytes).
void* dl_resolve_array_element(uint64_t value, uint32_t n, uint32_t host_size);
// One raw 12-byte descriptor {u8, u8, u16, u16, u16, u32 address} as its 16-byte host form
// {u8, u8, u16, u16, u16, u64 address}; cached per raw pointer until an invalidation.
void* dl_translate_descriptor(uint64_t value);
bool dl_is_raw(const void* pointer);
// Drops the caches and retires the current arena; the address space calls it before every change
// of what an address means.
void dl_invalidate_caches();
// The translation's own segment base (0 = none): the address resolver reads it first.
uint64_t dl_xlat_segment_base(uint32_t segment);

// ---- Translation (with the translation lock held: only through the resolvers).
Gfx* dl_translate(const uint8_t* raw);
// Prepares a list in lifted data for drawing and returns the list to draw: the list itself, or,
// when it runs to the end of the copy that holds it without ending, a copy of it that ends there.
Gfx* dl_pretranslate_static(Gfx* list, uint32_t depth);
// Raw translations nest at most this deep; a deeper call, or a call into a list still being
// translated, is translated as a zero address.
constexpr uint32_t kDlMaxRawNesting = 64;
constexpr uint32_t kDlMaxRawCommands = 65536;
constexpr uint32_t kDlMaxStaticCommands = 4096;

// ---- The arena.
// Main thread, after each picture drawn or repeated.
void dl_end_frame();

struct DlArenaStats {
    uint64_t frame;
    size_t current_bytes;
    size_t current_chunks;
    size_t generations;
    size_t retired_bytes;
    size_t retired_chunks;
    size_t kept_chunks;
    uint64_t scans;
    uint64_t freed_chunks;
    size_t cached_lists;
};
DlArenaStats dl_arena_stats();
// Runs a scan now over everything retired or kept (generations included), as dl_end_frame would.
void dl_arena_scan_now();
// Called with every chunk just before it is freed (tests).
void dl_arena_set_release_observer(void (*observer)(const uint8_t* chunk, size_t size, void* context),
                                   void* context);

// Forgets every cache, static map, the arena (freed) and the report counters (tests only).
void dl_reset_for_tests();
