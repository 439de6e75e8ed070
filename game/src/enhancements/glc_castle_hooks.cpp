// The castle room select's Cup mode questions, answered from the cup hooks (glc_cup.h) and the
// castle's own entry list.
#include "enhancements/glc_cup.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "pending/pending.h"

namespace {

// In a cup, the list index of the cup's representative room; otherwise the index unchanged.
int32_t CupCursorRoom(int32_t index) {
    const CastleEntry* e = Castle_Entry(index);
    const int32_t cup = e != nullptr ? enh_glc_cup_index(e->room) : -1;
    if (cup < 0) return index;
    const int32_t home = enh_glc_cup_home(cup);
    for (int32_t i = 0; i < gCastle.entry_count; i++) {
        if (Castle_Entry(i)->room == home) return i;
    }
    return index;
}

}  // namespace

int32_t enh_glc_hall1_music(int32_t round) {
    return enh_glc_third_cup_next(round);
}
int32_t enh_glc_cup_event_due(int32_t round, uint8_t flags) {
    return enh_glc_four_cups_open(round, flags);
}
int32_t enh_glc_cup_target_room(int32_t room) {
    return enh_glc_next_cup_room(room);
}
int32_t enh_glc_cup_cursor(int32_t cursor) {
    return CupCursorRoom(cursor);
}
int32_t enh_glc_cup_leader_row(int32_t row) {
    return CupCursorRoom(row);
}
