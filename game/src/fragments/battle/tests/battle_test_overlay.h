// The command handlers of the battle tests' synthetic overlay (map/fragment79.json).
#pragma once

// A hit of fixed damage on the defender, in a record of its own.
void BattleTest_Strike();
// A record of the attacker's move with nothing else.
void BattleTest_Announce();
