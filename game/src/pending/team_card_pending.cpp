#include <cstdint>

#include "fragments/menu_library/menu_library.h"
#include "pending/pending.h"

// The creature card until it is built: it takes a candidate with its own held item and goes back
// from a member at once (the held-item chooser is fragments/entry_select/item_picker.cpp).
namespace {
int32_t gCardMode = -1;
int32_t gCardItem = 0;
}  // namespace

void CreatureCard_Open(EntrySelectContext*, int32_t mode, const MemberEntry* entry, const uint32_t*,
                       const ScreenRect*, int32_t) {
    gCardMode = mode;
    gCardItem = entry != nullptr ? entry->creature.held_item : 0;
}
int32_t CreatureCard_GetResult(EntrySelectContext*, int32_t* item) {
    if (gCardMode < 0 || gCardMode == 3) {
        return 0;
    }
    const int32_t answer = gCardMode == 0 ? 1 : 2;
    *item = gCardItem;
    gCardMode = -1;
    return answer;
}
void CreatureCard_Close(EntrySelectContext*) {
    gCardMode = -1;
}
