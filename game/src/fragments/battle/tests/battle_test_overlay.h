// The command handlers of the battle tests' synthetic overlay (map/fragment79.json).
#pragma once

// A hit of fixed damage on the defender, in a record of its own.
void BattleTest_Strike();
// A record of the attacker's move with nothing else.
void BattleTest_Announce();
// The base formula as a command.
void BattleTest_CalcDamage();
// The hit's record: the attacker's move with its motion, then the defender's hurt pose with the HP
// change and the critical, effectiveness and survival messages.
void BattleTest_ShowHit();
// The pass switch of the attacker's side, noting the stages and member it brought in.
void BattleTest_PassSwitch();
// Once per battle: weather, a trap, a faint countdown, held items, the status guard, both
// screens and a repeat lock, for the end of the turn to count down.
void BattleTest_SetTurnEndConditions();
