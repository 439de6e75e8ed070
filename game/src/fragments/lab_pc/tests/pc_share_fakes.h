// Recording fakes of the other PC share's hand-overs (fragments/lab_pc/entry/pc_handovers.cpp) for
// this share's tests, in the share's hook table (fragments/lab_pc/base/pc_share.h), so that a
// screen's test meets the calls it makes into the PC's other sections: the two-list frame's
// windows open at once, the calls that open something are recorded ("PcCreatureMenu_Open species
// y" ...), and the answers the screens ask for are the test's. The share's moves, item places,
// rows, two-list drawing and sent effect are the real ones (pc_share_moves.cpp,
// pc_share_items.cpp, frame/pc_two_list.cpp and the sections'). Also the creature information
// pages' calls, linked in place of their library's.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

#include "pending/pending.h"

struct PcListEntry;

namespace PcTesting {

struct ShareFakes {
    bool noHealthy = false;
    bool anyChanged = false;
    int32_t pickItem = 0;
    std::set<const void*> usableOn;  // entries the bag item can be used on
    uint32_t itemEffects = 0;        // the bag item's effect classes
    std::function<void(PcListEntry*, int32_t)> apply;  // what PcItem_Apply does to the creature
    // The information pages' record and callbacks.
    const void* infoRecord = nullptr;
    void (*infoOpened)() = nullptr;
    void (*infoClosed)() = nullptr;
    void (*infoFinish)() = nullptr;
};
ShareFakes& TheShareFakes();
// The fakes' answers as at start, and the fakes in the share's hook table.
void ResetShareFakes();

}  // namespace PcTesting
