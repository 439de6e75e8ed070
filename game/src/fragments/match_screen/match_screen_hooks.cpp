/*
 * Keeps one table of function pointers and forwards each call to its pointer when that is set.
 * Otherwise it answers false, 0 or, for the battle table, with a direct archive read.
 * MatchScreenHooks_Set replaces the whole table, so a pointer left null in the new one becomes
 * unset.
 */
#include "fragments/match_screen/match_screen_hooks.h"

#include "kernel/archive.h"

namespace {

MatchScreenHooks g_hooks;

}  // namespace

const MatchScreenHooks& MatchScreenHooks_Get() {
    return g_hooks;
}

void MatchScreenHooks_Set(const MatchScreenHooks& hooks) {
    g_hooks = hooks;
}

void* MatchScreenHooks_DbgBattleTable(RomArchive* archive, int32_t n) {
    if (g_hooks.dbg_battle_table != nullptr) {
        return g_hooks.dbg_battle_table(archive, n);
    }
    // The sign check guards the cast: -1 would become entry 4294967295.
    return n >= 0 && archive != nullptr ? Archive_GetEntry(archive, uint32_t(n)) : nullptr;
}

bool MatchScreenHooks_DebugBattleRunning() {
    return g_hooks.enh_debug_battle_running != nullptr ? g_hooks.enh_debug_battle_running() : false;
}

int32_t MatchScreenHooks_ExtraTrainerTestTable(void* table, int32_t n) {
    return g_hooks.enh_extra_trainer_test_table != nullptr ? g_hooks.enh_extra_trainer_test_table(table, n) : 0;
}

bool MatchScreenHooks_GlcCupMode() {
    return g_hooks.enh_glc_cup_mode != nullptr ? g_hooks.enh_glc_cup_mode() : false;
}

int32_t MatchScreenHooks_HarderRivalApply(void* table, uint16_t mode, int32_t second_round) {
    return g_hooks.harder_rival_apply != nullptr ? g_hooks.harder_rival_apply(table, mode, second_round) : 0;
}
