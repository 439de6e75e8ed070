/*
 * Keeps one table of function pointers for the cup select and forwards each call through it when
 * its pointer is set. With an unset pointer the notifications do nothing and the input call gives
 * 0, so callers need no check of their own.
 */
#include "fragments/cup_select/cup_select_hooks.h"

namespace {

CupSelectHooks g_hooks;

}  // namespace

const CupSelectHooks& CupSelectHooks_Get() {
    return g_hooks;
}

void CupSelectHooks_Set(const CupSelectHooks& hooks) {
    g_hooks = hooks;
}

void CupSelectHooks_SeededCupDivisionStart(int32_t is_challenge_cup) {
    if (g_hooks.seeded_cup_division_start != nullptr) {
        g_hooks.seeded_cup_division_start(is_challenge_cup);
    }
}

int32_t CupSelectHooks_SeededCupInput(int32_t is_challenge_cup, uint16_t pressed, uint16_t repeated) {
    return g_hooks.seeded_cup_input != nullptr ? g_hooks.seeded_cup_input(is_challenge_cup, pressed, repeated) : 0;
}

void CupSelectHooks_SeededCupPublish() {
    if (g_hooks.seeded_cup_publish != nullptr) {
        g_hooks.seeded_cup_publish();
    }
}

void CupSelectHooks_SeededCupReset() {
    if (g_hooks.seeded_cup_reset != nullptr) {
        g_hooks.seeded_cup_reset();
    }
}
