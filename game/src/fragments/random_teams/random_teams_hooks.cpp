/*
 * Keeps one table of optional callbacks and forwards each call to its entry when set; otherwise
 * the log call does nothing and the roll returns the value it was given.
 */
#include "fragments/random_teams/random_teams_hooks.h"

namespace {

RandomTeamsHooks g_hooks;

}  // namespace

const RandomTeamsHooks& RandomTeamsHooks_Get() {
    return g_hooks;
}

void RandomTeamsHooks_Set(const RandomTeamsHooks& hooks) {
    g_hooks = hooks;
}

void RandomTeamsHooks_SeededCupLogTeam(const void* team) {
    if (g_hooks.seeded_cup_log_team != nullptr) {
        g_hooks.seeded_cup_log_team(team);
    }
}

uint32_t RandomTeamsHooks_SeededCupRoll(uint32_t value, uint8_t round, int32_t trainer) {
    return g_hooks.seeded_cup_roll != nullptr ? g_hooks.seeded_cup_roll(value, round, trainer) : value;
}
