// The Mobile Brevast getter alone in its unit: the game's kernel calls it, and the game's tests
// link a fake of their own in its place.
#include "host/enhancements/EnhancementSettings.h"

bool enh_mobile_brevast_enabled() {
    return enh_flag_enabled(kMobileBrevast) != 0;
}
