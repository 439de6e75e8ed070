// The effect commands of particular moves: calling, copying and repeating moves, type changes,
// storing energy, charging, rampages, multiple hits, forced switches, screens and guards, decoys,
// healing, seeds and bonds (calling_commands.cpp); the stage commands and their messages
// (stage_commands.cpp); protection, side and fighter conditions, weather, power rules, damage
// multipliers, the delayed move, the pass switch and the hit displays (field_commands.cpp). Each
// command is a handler of the overlay's command table, bound by its console address in the link
// map. Battle thread only, inside a move's script.
//
// Random draws that could never end on odd data (every move excluded, no type that resists) give
// up after kBattleDrawLimit draws and fail the move with message 181: every byte of the random
// list takes every value within 256 regenerations of the ten-byte list.
#pragma once

#include <cstdint>

constexpr int32_t kBattleDrawLimit = 2560;

// Party counts (living members).
int32_t Battle_CountAbleMembers(int32_t side);  // all brought; stored in ableCount
int32_t Battle_CountAbleInRange(int32_t side, int32_t from, int32_t to);
int32_t Battle_CountAbleInOwnGroup(int32_t side);
int32_t Battle_CountAbleInOtherGroup(int32_t side);
int32_t Battle_HasSwitchTarget(int32_t side);
int32_t Battle_CountAbleForSide(int32_t side);
int32_t Battle_CanForceSwitch(int32_t side);
int32_t Battle_IsInvalidSwitchTarget(int32_t side, int32_t member);

// Calling and copying moves.
void BattleCmd_UseFoesLastMove();
void BattleCmd_CallRandomMove();
void BattleCmd_UseRandomOwnMove();
int32_t Battle_HasUsableSleepMove();
int32_t Battle_IsUsableSleepMove(int32_t slot);
int32_t Battle_IsForbiddenRandomMove(int32_t move);
void BattleCmd_CopyLastMove();
int32_t Battle_CanCopyLastMove();
void BattleCmd_CopyForm();
void BattleCmd_ForceRepeat();
void BattleCmd_DisableMove();
void BattleCmd_DrainPp();
void BattleCmd_ChangeTypeToMove();
int32_t Battle_HasChangeableType();
void BattleCmd_ChangeTypeToResist();
int32_t Battle_IsResistingType(int32_t attack_type, int32_t type);
// Charging, storing, rampages, multiple hits.
void BattleCmd_StartStoringEnergy();
void BattleCmd_StoreEnergy();
void BattleCmd_ChargeTurn();
void BattleCmd_SkipIfCharged();
void BattleCmd_StartRampage();
void BattleCmd_ContinueRampage();
void BattleCmd_MultiHitLoop();
void BattleCmd_FailUnlessPartyHit();
void BattleCmd_TrapTarget();
void BattleCmd_ForceSwitch();
void Battle_SwitchInForced(int32_t side, int32_t member);
void Battle_ClearFighterOnLeave(int32_t side);
// Field and self effects.
void BattleCmd_SetScreen();
void BattleCmd_SetStatGuard();
void BattleCmd_SetFocus();
void BattleCmd_MakeDecoy();
void BattleCmd_MustRecharge();
void BattleCmd_HealSelf();
void BattleCmd_ShareHp();
void BattleCmd_Seed();
void BattleCmd_Bond();
void BattleCmd_RequireSleep();
void BattleCmd_NothingHappens();
void BattleCmd_NothingHappensClear();
void BattleCmd_Nothing();

// Stage commands: raises of the attacker's stats 0-6 by one and two, lowerings of the defender's.
void BattleCmd_RaiseAttack1();
void BattleCmd_RaiseDefence1();
void BattleCmd_RaiseSpeed1();
void BattleCmd_RaiseSpecialAttack1();
void BattleCmd_RaiseSpecialDefence1();
void BattleCmd_RaiseAccuracy1();
void BattleCmd_RaiseEvasion1();
void BattleCmd_RaiseAttack2();
void BattleCmd_RaiseDefence2();
void BattleCmd_RaiseSpeed2();
void BattleCmd_RaiseSpecialAttack2();
void BattleCmd_RaiseSpecialDefence2();
void BattleCmd_RaiseAccuracy2();
void BattleCmd_RaiseEvasion2();
void BattleCmd_LowerAttack1();
void BattleCmd_LowerDefence1();
void BattleCmd_LowerSpeed1();
void BattleCmd_LowerSpecialAttack1();
void BattleCmd_LowerSpecialDefence1();
void BattleCmd_LowerAccuracy1();
void BattleCmd_LowerEvasion1();
void BattleCmd_LowerAttack2();
void BattleCmd_LowerDefence2();
void BattleCmd_LowerSpeed2();
void BattleCmd_LowerSpecialAttack2();
void BattleCmd_LowerSpecialDefence2();
void BattleCmd_LowerAccuracy2();
void BattleCmd_LowerEvasion2();
// The raise of the attacker's stat by `amount` (1 or 2) with statCode, statResult and moveFailed.
void Battle_RaiseOwnStage(int32_t stat, int32_t amount);
void BattleCmd_ShowRaise();
void BattleCmd_ShowLower();
void BattleCmd_ShowRaiseFailed();
void BattleCmd_ShowLowerFailed();
void BattleCmd_ShowSecondaryRaise();
void BattleCmd_ShowSecondaryLower();
void BattleCmd_RaiseAllStats();
void BattleCmd_MaximizeAttack();
void BattleCmd_CopyStages();

// Protection and conditions.
int32_t Battle_ProtectionRoll();
void BattleCmd_Guard();
void BattleCmd_HoldOn();
void BattleCmd_SetEntryHazard();
void BattleCmd_Identify();
void BattleCmd_StartFaintCountdown();
void BattleCmd_Infatuate();
int32_t Battle_CanInfatuate();
void BattleCmd_SetStatusGuard();
void BattleCmd_CheckStatusGuard();
void BattleCmd_Flinch();
void BattleCmd_EnterAngerMode();
void BattleCmd_SetRollBoost();
void BattleCmd_ClearHazards();
// Weather.
void BattleCmd_StartWeather1();
void BattleCmd_StartWeather2();
void BattleCmd_StartWeather3();
void BattleCmd_SkipChargeInWeather2();
void BattleCmd_WeatherAccuracy();
void BattleCmd_WeatherHeal();
// Power rules.
void BattleCmd_PowerFromFriendship();
void BattleCmd_PowerFromUnfriendship();
void BattleCmd_TypeAndPowerFromDvs();
void BattleCmd_RandomPowerLevel();
void BattleCmd_RandomPowerOrHeal();
void BattleCmd_RollingDamage();
void BattleCmd_ChainDamage();
void BattleCmd_AngerDamage();
// Damage multipliers and checks.
void BattleCmd_DoubleOnSwitch();
void BattleCmd_DoubleIfAirborne();
void BattleCmd_DoubleIfUnderground();
void BattleCmd_DoubleIfShrunk();
void BattleCmd_ReturnSpecialDamage();
void BattleCmd_CheckTypeImmunity();
void BattleCmd_ZeroDamageIfFailed();
void BattleCmd_RollEffectChance();
void BattleCmd_RandomOfThreeStatuses();
void BattleCmd_KeepEffectivenessMessage();
void BattleCmd_Fail();
// The delayed move and stored damage.
void BattleCmd_StartDelayedMove();
void BattleCmd_ReleaseDelayedMove();
void BattleCmd_CheckRollingLock();
// Switching.
void BattleCmd_PassSwitch();
void BattleCmd_SwapSides();
// Member-by-member hits and hit displays.
void BattleCmd_NextMemberHit();
void BattleCmd_ResetMemberIndex();
void BattleCmd_ShowMultiHitFrame();
void BattleCmd_ShowHitOrMiss();
void BattleCmd_ShowHit();
void BattleCmd_ShowMultiHit();
void BattleCmd_ShowTrappingHit();
