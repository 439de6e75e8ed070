// Fragments found by their order in the cartridge image. The game's fragments lie in the image in
// the order of their numbers, each starting where the one before it ends; where the link map gives
// a fragment no range but it lies between fragments whose ranges it gives, the start-up looks for
// it there:
//
//   - A run begins at a fragment whose ROM start the map gives and ends at the next fragment (by
//     number) whose start it gives, the bound. The first fragment after the anchor starts at the
//     anchor's end when the map gives one below the bound; otherwise (no end, or an end that only
//     says "up to the next file": the bound itself) at the anchor's start plus its header's
//     declared size, rounded up to 16 bytes. Every later one starts where the one before it ends
//     by the same rule.
//   - A fragment is accepted only when its header there carries the fragment marker (a jump at 0,
//     "FRAGMENT" at 8), declares a size of at least its header and its loadable bytes and at most
//     a slot's 1 MiB, that size fits before the bound, its jump goes into a fragment slot's window
//     (0x81000000 on), the map's link window when it gives one, and every fragment before it in
//     the run was accepted the same way.
//     Numbers the map has no image for are stepped over by the same rule, so they keep their place.
//   - A fragment accepted there reads [its start, its start + its declared size rounded up), never
//     past the bound; an anchor whose end the map leaves open gets its end the same way. A
//     compressed file, a wrong marker, a size past the bound or a refused fragment before it
//     leaves a fragment not known: its range stays 0-0 and nothing of it is loaded or run.
//
// Nothing is guessed without a bound: a fragment after the last given start stays not known.
// Each found range is logged once at start-up with how it was found ("[fragment] fragment12: ROM
// 0x...-0x... inferred: ..."), each refused fragment with one line saying why ("[fragment]
// fragment13: not known: ...").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/address/link_tables.h"

struct FragmentFinding {
    const FragmentOrderRow* row;
    uint32_t rom_start;
    uint32_t rom_end;
    std::string how;  // the log line's reason: where the start and the end came from
};

struct FragmentRefusal {
    const FragmentOrderRow* row;
    std::string why;
};

struct FragmentGapResult {
    std::vector<FragmentFinding> found;
    std::vector<FragmentRefusal> refused;
};

// Finds the fragments of the order table (sorted by number) in the cartridge image's bytes; reads
// only [0, size) and nothing past each run's bound. Changes nothing.
FragmentGapResult fragment_find_in_gaps(const FragmentOrderRow* rows, uint32_t count, const uint8_t* image,
                                        size_t size);

// The start-up's step, after link_install(tables) and with the cartridge image loaded: finds the
// fragments of the installed tables, logs each found and refused one once, writes the found
// ranges into their kLinkRange_<image> storage and, when a found image has rows of its own (its
// rows' ROM key kLinkRomNotPlaced + index), installs a copy of the tables with the key replaced by
// the found start. Before game threads run (it may call link_install). Returns the result.
// engine_boot_game and norvane_link_report call it; game/link/README.md says what a map file's
// part in it is.
FragmentGapResult fragment_place_by_order(const LinkTables* tables);
