// The sounds the match screen's steps play, read back from the recorder of the fakes.
#pragma once

#include <cstdio>
#include <vector>

#include "kernel_testing.h"

namespace MatchTesting {

// The sound events played since the mark (an index into the recorder).
inline std::vector<int> SoundsSince(size_t mark) {
    std::vector<int> out;
    const auto entries = KernelTesting::Recorder::Get().Entries();
    for (size_t i = mark; i < entries.size(); i++) {
        int event = 0;
        if (std::sscanf(entries[i].c_str(), "Sound_PlayEventEffect %d", &event) == 1) {
            out.push_back(event);
        }
    }
    return out;
}
inline size_t Mark() {
    return KernelTesting::Recorder::Get().Entries().size();
}

}  // namespace MatchTesting
