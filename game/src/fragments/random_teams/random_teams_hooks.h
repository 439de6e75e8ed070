// What the random teams call of the additions: the seeded cup's draws and its log.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct RandomTeamsHooks {
    void (*seeded_cup_log_team)(const void* team) = nullptr;
    uint32_t (*seeded_cup_roll)(uint32_t value, uint8_t round, int32_t trainer) = nullptr;
};
const RandomTeamsHooks& RandomTeamsHooks_Get();
void RandomTeamsHooks_Set(const RandomTeamsHooks& hooks);

void RandomTeamsHooks_SeededCupLogTeam(const void* team);
uint32_t RandomTeamsHooks_SeededCupRoll(uint32_t value, uint8_t round, int32_t trainer);
