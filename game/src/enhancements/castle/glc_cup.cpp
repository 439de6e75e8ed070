/*
 * Turns a castle room and a per-round progress word into the answers the Cup mode hooks give.
 * Rooms pass through enh_glc_cup_index, which says -1 while the mode is off, so hooks built on it
 * need no mode test of their own. In the progress word bit n means cup n is cleared, and bits 8-15
 * hold the room select's flag byte. The two functions that unpack and store that byte work whether
 * or not the mode is on.
 */
#include "enhancements/castle/glc_cup.h"

#include "enhancements/castle/glc_cup_lineups.h"
#include "host/enhancements/EnhancementSettings.h"

bool enh_debug_battle_running_flag = false;

namespace {

using namespace glc_cup_detail;

bool Cleared(uint32_t word, int32_t cup) {
    return (word >> cup & 1) != 0;
}
bool FourCleared(uint32_t word) {
    return (word & 0xF) == 0xF;
}
uint32_t Progress(int32_t round) {
    return enh_glc_cup_progress(round != 0 ? 1 : 0);
}

}  // namespace

bool enh_debug_battle_running() {
    return enh_debug_battle_running_flag;
}

bool enh_glc_cup_mode() {
    return enh_glc_continues_mode() == 2 && !enh_debug_battle_running();
}

int32_t enh_glc_cup_index(int32_t room) {
    return enh_glc_cup_mode() ? CupOfRoom(room) : -1;
}

int32_t enh_glc_cup_home(int32_t cup) {
    return cup >= 0 && cup < kCups ? kHomes[cup] : -1;
}

// Two tables per cup, the second round's after the first's: from 72, cup 2 in the second round
// gives 72 + 4 + 1 = 77.
int32_t enh_glc_cup_table(uint16_t mode, int32_t room, int32_t second_round) {
    if (mode < 0x300 || mode > 0x3FF) return -1;
    const int32_t cup = enh_glc_cup_index(room);
    return cup >= 0 ? kFirstCupTable + 2 * cup + (second_round != 0 ? 1 : 0) : -1;
}










int32_t enh_glc_progress_fields(int32_t round, uint16_t* first, uint16_t* second, uint16_t* third, uint8_t* flags) {
    const uint32_t p = Progress(round);
    int32_t run = 0;
    while (run < kCups && Cleared(p, run)) run++;
    if (first != nullptr) *first = Cleared(p, 0) ? (Cleared(p, 1) ? 255 : 31) : 3;
    if (second != nullptr) *second = FourCleared(p) ? 0x00FF : 0;
    // Counts only the unbroken run from cup 0: with cups 0, 1 and 3 cleared, run is 2 and third is
    // 0.
    if (third != nullptr) *third = run <= 2 ? 0 : run <= 4 ? 2 : 3;
    if (flags != nullptr) *flags = uint8_t(p >> 8 | 0x08);
    return 1;
}

void enh_glc_store_flag_byte(int32_t round, uint8_t flags) {
    const uint32_t p = Progress(round);
    // The store replaces the whole word, so the cleared-cup bits in the low byte are carried over.
    enh_set_glc_cup_progress(round != 0 ? 1 : 0, (p & 0xFF) | uint32_t(flags) << 8);
}

int32_t enh_glc_room_hidden(int32_t group, int32_t room) {
    return enh_glc_cup_mode() && ((group == 1 && room == 14) || (group == 3 && room == 24)) ? 1 : 0;
}

int32_t enh_glc_four_cups_open(int32_t round, uint8_t flags) {
    return enh_glc_four_cups_cleared(round) != 0 && (flags & 2) == 0 ? 1 : 0;
}

int32_t enh_glc_four_cups_cleared(int32_t round) {
    return enh_glc_cup_mode() && FourCleared(Progress(round)) ? 1 : 0;
}

int32_t enh_glc_third_cup_next(int32_t round) {
    const uint32_t p = Progress(round);
    return enh_glc_cup_mode() && Cleared(p, 0) && Cleared(p, 1) && !Cleared(p, 2) ? 1 : 0;
}

int32_t enh_glc_same_cup(int32_t room_a, int32_t room_b) {
    const int32_t a = enh_glc_cup_index(room_a);
    // Without the a >= 0 test, two rooms outside the cups would match as -1 and -1.
    return a >= 0 && a == enh_glc_cup_index(room_b) ? 1 : 0;
}

int32_t enh_glc_next_cup_room(int32_t room) {
    const int32_t cup = enh_glc_cup_index(room);
    return cup == 0 || cup == 1 ? kHomes[cup + 1] : -1;
}



