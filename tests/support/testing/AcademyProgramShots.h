// The academy's entrance in the pictures of a program run booted into the academy: whether its
// panel stands in place (the csr0 cursor's middle, the left entry highlighted, in the cursor's
// colour), and the first frame whose picture shows it so.
#pragma once

#include <cstdint>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

namespace Testing {

inline bool AcademyEntranceInPlace(const Capture& shot) {
    return ColourNear(ScreenPixel(shot, SynthCart::kAcademyCursorX[0] + 12, SynthCart::kAcademyPanelY + 140 + 12),
                      SynthCart::kAcademyCursorRgb, 40);
}

// The first frame from `from` up to (not with) `to` whose "stop_" picture shows the entrance in
// place; 0 when none does.
inline uint64_t AcademyEntranceFrame(const ProgramRun& run, uint64_t from, uint64_t to) {
    for (uint64_t f = from; f < to; f++) {
        const Capture* shot = FirstShot(run, f, f + 1);
        if (shot != nullptr && AcademyEntranceInPlace(*shot)) {
            return f;
        }
    }
    return 0;
}

}  // namespace Testing
