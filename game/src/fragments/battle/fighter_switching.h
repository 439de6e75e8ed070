// The fighter in play of a side: loading a member, withdrawing (with the strike on a leaving
// fighter), announcing the new one, a faint (the faint log, the replacement or the end of the
// battle), the switch that keeps the stages, and the able counts. Battle thread only.
#pragma once

#include <cstdint>

// Members with HP the side can still send: its active group only under the cross-switch rule,
// else every member brought (then also stored in ableCount).
int32_t Battle_AbleCount(int32_t side);
// Under the cross-switch rule the group without the active member; else the same as above.
int32_t Battle_OtherGroupAbleCount(int32_t side);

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
void Battle_PassSwitchIn(int32_t side);
