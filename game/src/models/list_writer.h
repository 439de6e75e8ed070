// A bounded writer over a display list that a node callback or an effect builds in memory of its
// own (usually taken from the frame's display-list tail): commands past its end are dropped, so
// a list never runs into what follows it; the last slot is kept for the closing G_ENDDL.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"

struct ListWriter {
    Gfx* at = nullptr;
    Gfx* end = nullptr;

    ListWriter() = default;
    ListWriter(Gfx* from, Gfx* limit) : at(from), end(limit) {}
    // Over memory of that many bytes (none: every command is dropped).
    static ListWriter Over(void* memory, uint32_t bytes) {
        Gfx* from = static_cast<Gfx*>(memory);
        return {from, from != nullptr ? from + bytes / sizeof(Gfx) : nullptr};
    }

    // False (nothing written) when only the closing slot is left.
    bool Put(uint32_t w0, uint64_t w1) {
        if (at == nullptr || at + 1 >= end) {
            return false;
        }
        at->w0 = w0;
        at->w1 = w1;
        at++;
        return true;
    }
    // G_ENDDL, which always has its slot.
    void End() {
        if (at != nullptr && at < end) {
            at->w0 = 0xDF000000u;
            at->w1 = 0;
            at++;
        }
    }
};
