// fragment30: opening the hub's gift dialogs. The dialogs themselves (choosing the place, the
// confirmation, the cartridge write with its retries) are not in this build: a gift that some place
// could take is refused with one "[lab]" line, so nothing is stored and the offer stays.
#include <cstdio>

#include "fragments/lab_hub/lab_hub.h"
#include "pending/pending.h"

int32_t LabHub_OpenItemGift(uint8_t item) {
    bool anyPlace = false;
    for (int32_t place = 0; place < 3 && !anyPlace; place++) {
        anyPlace = func_88A01074(item, 1, place) != 0;
    }
    if (anyPlace) {
        std::fprintf(stderr, "[lab] the item gift's dialog is not in this build; the gift stays offered\n");
    }
    return 0;
}

int32_t LabHub_OpenCreatureGift(uint8_t species) {
    std::fprintf(stderr, "[lab] the creature gift's dialog (species %u) is not in this build; the gift stays offered\n",
                 unsigned(species));
    return 0;
}
