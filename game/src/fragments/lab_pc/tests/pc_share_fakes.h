// Recording fakes of the other PC share's calls (fragments/lab_pc/share/pc_share.h) for this share's
// tests, linked in place of the stand-ins: the windows animate as the stand-ins do, the calls
// that open something are recorded ("PcCreatureMenu_Open species y" ...), and the answers the
// screens ask for are the test's.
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
    // Item lists of kinds 0-3 and the bag's pockets 1-3.
    uint8_t itemEntries[4][250][2] = {};
    PcItemPlace places[4] = {};
    struct Pocket {
        uint8_t (*entries)[2];
        int32_t count;
    };
    Pocket pockets[4] = {};
    // The information pages' record and callbacks.
    const void* infoRecord = nullptr;
    void (*infoOpened)() = nullptr;
    void (*infoClosed)() = nullptr;
    void (*infoFinish)() = nullptr;
};
ShareFakes& TheShareFakes();
void ResetShareFakes();

}  // namespace PcTesting
