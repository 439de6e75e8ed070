// The Move Debug battle's flag, set by the debug menus and read by the cheats. A unit of its own,
// so that whatever reads it pulls in none of the cheats' hooks (the battle's tests fake them).
#include "enhancements/battle/battle_cheats.h"

bool enh_move_debug_battle = false;
