// The battle overlay's variables and their start-up values.
#include "fragments/battle/base/overlay_variables.h"

void Battle_ResetOverlayVariables() { OverlayVariable::Reset(kBattleOverlayVariables); }
