/*
 * Keeps two independent 16-bit words in static storage, zero until set, with the last write
 * winning.
 */
#include "selection.h"

namespace {

uint16_t g_choice_a, g_choice_b;

}  // namespace

void Mode_SetBattleChoiceA(uint16_t value) {
    g_choice_a = value;
}
void Mode_SetBattleChoiceB(uint16_t value) {
    g_choice_b = value;
}
uint16_t Mode_GetBattleChoiceA() {
    return g_choice_a;
}
uint16_t Mode_GetBattleChoiceB() {
    return g_choice_b;
}
