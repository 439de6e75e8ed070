// A trainer archive held in memory for the debug list's table loader (`DbgTableLoader`).
#pragma once

#include <cstdint>
#include <map>

#include "synth_cart/Formats.h"

namespace DebugTesting {

struct TrainerArchive {
    std::map<int, SynthCart::Bytes> tables;
};

// The loader over a `TrainerArchive` passed as `user`: table n and its size, or null.
inline const uint8_t* LoadTable(int32_t n, uint32_t* size, void* user) {
    auto& tables = static_cast<TrainerArchive*>(user)->tables;
    auto it = tables.find(n);
    if (it == tables.end()) return nullptr;
    *size = uint32_t(it->second.size());
    return it->second.data();
}

}  // namespace DebugTesting
