#pragma once

// A synthetic cartridge image the save model's game data can be read from: the species tables
// and, from 0x800976D8, the first generation's index maps.

#include "host/save/Gen1.h"
#include "synth_cart/Areas.h"

namespace SaveRomTesting {

inline const SynthCart::Cart& GameDataCart() {
    static const SynthCart::Cart cart = [] {
        const auto resident = [](uint32_t address) { return address - 0x7FFFF400u; };
        SynthCart::Cart c = SynthCart::Build({"species-tables"});
        brevast_save::Bytes maps(0x80097830 - 0x800976D8, 0);
        for (int book = 1; book <= brevast_save::vintari::kBookCount; book++) {
            const uint8_t index = brevast_save::vintari::BookToIndex[book];
            maps[size_t(book - 1)] = index;
            maps[0x8009776F + index - 0x800976D8] = uint8_t(book);
        }
        c.Place(resident(0x800976D8), std::move(maps), "species index maps");
        return c;
    }();
    return cart;
}

}  // namespace SaveRomTesting
