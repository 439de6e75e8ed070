// What the match screen calls of the additions: the trainer tables of the debug battles and the
// cups, the harder rival and the castle's extra trainers, and the Cup mode's boards.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

struct RomArchive;

struct MatchScreenHooks {
    void* (*dbg_battle_table)(RomArchive* archive, int32_t n) = nullptr;
    bool (*enh_debug_battle_running)() = nullptr;
    int32_t (*enh_extra_trainer_test_table)(void* table, int32_t n) = nullptr;
    bool (*enh_glc_cup_mode)() = nullptr;
    int32_t (*harder_rival_apply)(void* table, uint16_t mode, int32_t second_round) = nullptr;
};
const MatchScreenHooks& MatchScreenHooks_Get();
void MatchScreenHooks_Set(const MatchScreenHooks& hooks);

void* MatchScreenHooks_DbgBattleTable(RomArchive* archive, int32_t n);
bool MatchScreenHooks_DebugBattleRunning();
int32_t MatchScreenHooks_ExtraTrainerTestTable(void* table, int32_t n);
bool MatchScreenHooks_GlcCupMode();
int32_t MatchScreenHooks_HarderRivalApply(void* table, uint16_t mode, int32_t second_round);
