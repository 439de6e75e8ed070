// The battle overlay's variables. On the console the overlay is loaded with its data afresh for
// every battle, so each battle starts from the variables as the cartridge image holds them (zero
// where the image reserves them); here they are host variables that live as long as the program.
// Every variable of the overlay that a battle changes is named once, beside its definition:
//
//   BattleMoveState gBattleMove;
//   BATTLE_OVERLAY_VARIABLE(gBattleMove);
//
// which keeps a copy of its value at start-up (the overlays' variables, `kernel/overlay_variables.h`,
// under the name `kBattleOverlayVariables`); the overlay's entry puts every named variable back to
// its copy before it sets the battle up (`Battle_ResetOverlayVariables`, game main thread, no
// battle thread running). A variable that cannot be copied as bytes names a function that empties
// it instead (`BATTLE_OVERLAY_RESET`). Not named, since a fresh load does not change them: the
// hook tables the additions and the program fill, a test's overlay image, the action rows bound
// to the overlay's image, the battle thread's system objects (made again for each battle) and log
// files.
#pragma once

#include "kernel/overlay_variables.h"

// The name the battle's variables are kept under: not an image the loader loads, so they are put
// back by the battle's entry alone.
inline constexpr char kBattleOverlayVariables[] = "battle";

// After the variable's definition, in the same file (so that it holds its start-up value).
#define BATTLE_OVERLAY_VARIABLE(name) OVERLAY_VARIABLE(kBattleOverlayVariables, name)
// A function that puts a variable that is not plain bytes back as a fresh load leaves it.
#define BATTLE_OVERLAY_RESET(function) OVERLAY_RESET(kBattleOverlayVariables, function)

// Every variable of the overlay as a fresh load of the overlay leaves it.
void Battle_ResetOverlayVariables();
