// What the cup select calls of the additions: the seeded cup's seed entry on the division panel.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct CupSelectHooks {
    void (*seeded_cup_division_start)(int32_t is_challenge_cup) = nullptr;
    int32_t (*seeded_cup_input)(int32_t is_challenge_cup, uint16_t pressed, uint16_t repeated) = nullptr;
    void (*seeded_cup_publish)() = nullptr;
    void (*seeded_cup_reset)() = nullptr;
};
const CupSelectHooks& CupSelectHooks_Get();
void CupSelectHooks_Set(const CupSelectHooks& hooks);

void CupSelectHooks_SeededCupDivisionStart(int32_t is_challenge_cup);
int32_t CupSelectHooks_SeededCupInput(int32_t is_challenge_cup, uint16_t pressed, uint16_t repeated);
void CupSelectHooks_SeededCupPublish();
void CupSelectHooks_SeededCupReset();
