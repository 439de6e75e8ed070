// Fragment loading: a fragment's cartridge file goes into a heap block, its slot is recorded, its
// data lifted, and the host entry that the fragment registry knows for its cartridge offset is
// returned. Plain files become display-list segments. Freeing a block (directly or by a region
// pop) empties its slot or segment through the block's free callback.
//
// The game loads a fragment by kLinkRange_<image> of game_link.h ({ROM start, ROM end, link
// address} as data of the linked tables; 0 where the map does not know it yet and the start-up did
// not find it by the fragments' order, host/address/fragment_gaps.h), so an overlay that fills in
// a range reaches the game's code. A dispatcher's screen that this build lacks (no range, or no
// host entry: Frag_ImageHasEntry) answers 0 one frame later (GfxTask_WaitFrames(1)), so a mode made
// of missing screens waits on the retrace, as mode 12 does, instead of spinning; with
// PORT_TRACE_FRAGMENTS an image asked for without a range gets one line naming it ("[fragment]
// fragment79 (link 0x84100000) has no cartridge range in this build"). A file whose header cannot
// describe a fragment (Frag_HeaderFault) is refused before anything is installed: Frag_Run
// answers 0 with "[fragment] ROM 0x...: <why>; the call answers 0", an archive entry is null with
// "[rom] archive entry ...: <why>; not loaded".
#pragma once

#include <cstdint>
#include <string>

#include "heap.h"

typedef uint32_t (*FragEntry)(uint64_t arg1, uint64_t arg2);

// Null when the file could not be loaded or no host entry is known (the block is freed then).
FragEntry Frag_LoadToSlot(uint32_t slot, uint32_t rom_start, uint32_t rom_end);
// Loads, runs, frees. A failed load or an unknown fragment answers 0, with one "[fragment]" line
// per cartridge offset. The entry starts as every screen does, with controller 1 the source of the
// D-pad repeat and its count restarted (kernel/input.h).
uint32_t Frag_Run(uint32_t slot, uint32_t rom_start, uint32_t rom_end, uint64_t arg1, uint64_t arg2);
// Why a loaded image's header cannot describe a fragment in its held bytes (a missing header, a
// memory size above a slot's 1 MiB window or below its loadable bytes), for a report line; empty
// when it can. The loaders check this before installing and load nothing else.
std::string Frag_HeaderFault(const uint8_t* image, uint32_t held);
void Frag_Install(uint32_t slot, uint8_t* image);
void Frag_InstallInArena(HeapArena* arena, uint32_t slot, uint8_t* image);
void Frag_SetDataOnly(bool on);
void Frag_OnBlockFreed(void* data, uint64_t user);
void Seg_OnBlockFreed(void* data, uint64_t user);
void* Seg_LoadFile(uint32_t segment, uint32_t rom_start, uint32_t rom_end, int side);

// A fragment named by its link tables' range {ROM start, ROM end, link address} (kLinkRange_<image>
// of game_link.h), into the slot of its link window. A range not known yet (start = end) loads
// nothing: null and 0 (with the fragment trace, one line per image naming it).
FragEntry Frag_LoadImage(const uint32_t (&range)[3]);
uint32_t Frag_RunImage(const uint32_t (&range)[3], uint64_t arg1, uint64_t arg2);
// True when the range is known and the fragment registry has a host entry for it.
bool Frag_ImageHasEntry(const uint32_t (&range)[3]);

void frag_reset_for_tests();
