// Recording fakes of the other PC share's calls (fragments/lab_pc/pc_share.h) for this share's
// tests, linked in place of the stand-ins: the windows animate as the stand-ins do, the calls
// that open something are recorded ("PcCreatureMenu_Open species y" ...), and the answers the
// screens ask for are the test's.
#pragma once

#include <cstdint>
#include <functional>
#include <set>

struct PcListEntry;

namespace PcTesting {

struct ShareFakes {
    bool noHealthy = false;
    bool anyChanged = false;
    bool freeStoredMail = true;
    bool mayCross = true;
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
void ResetShareFakes();

}  // namespace PcTesting
