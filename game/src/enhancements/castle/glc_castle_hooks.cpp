// The castle room select's Cup mode questions, answered from the cup hooks (glc_cup.h). Its teams
// are glc_cup_flow.cpp's (enh_glc_team_row), its card panel's hooks glc_cup_cards.cpp's.
#include "enhancements/castle/glc_cup.h"
#include "pending/pending.h"

int32_t enh_glc_hall1_music(int32_t round) {
    return enh_glc_third_cup_next(round);
}
int32_t enh_glc_cup_event_due(int32_t round, uint8_t flags) {
    return enh_glc_four_cups_open(round, flags);
}
int32_t enh_glc_cup_target_room(int32_t room) {
    return enh_glc_next_cup_room(room);
}
