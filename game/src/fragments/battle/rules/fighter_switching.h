// The fighter in play of a side: loading a member, withdrawing (with the strike on a leaving
// fighter), announcing the new one, a faint (the faint log, the replacement or the end of the
// battle) and the switch that keeps the stages. Battle thread only.
//
// The pass switch's send-in is Battle_PassSwitchIn; the counts of members still able to fight are
// the effect commands' (effect_commands.h).
#pragma once

#include <cstdint>

struct BattleFighter;
struct CreatureRecord;

// Species, types, moves, PP, DV word, stats and hue of a member; stages and sub-statuses untouched.
void BattleFighter_CopyMember(BattleFighter* fighter, CreatureRecord* member);
void Battle_LoadFighter(int32_t side, int32_t member);
void Battle_LoadChosenFighter(int32_t side);
void Battle_WithdrawFighter(int32_t side);
int32_t Battle_StrikeOnSwitchOut(int32_t side);
void Battle_AnnounceSendOut(int32_t side, int32_t fainted, int32_t variant);
void Battle_SendInChosen(int32_t side);
void Battle_SwitchFighter(int32_t side);
// `stays` is the side whose member did not faint.
void Battle_HandleFaint(int32_t stays);
void Battle_ClearFighterLinks(int32_t side);
// What a fighter leaving play loses, the other fighter's links to it and the side's action count.
void Battle_ClearFighterOnLeave(int32_t side);
void Battle_PassSwitchIn(int32_t side);
