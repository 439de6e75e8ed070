// The area map's entry alone (the flow tests put a test screen in its place).
#include "fragments/vintalog_area_map/area_map.h"

uint32_t fragment46(uint64_t kind, uint64_t creature) {
    return AreaMap_Main(int32_t(kind), int32_t(creature));
}
