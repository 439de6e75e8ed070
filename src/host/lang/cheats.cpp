// The battle cheats' names: the console variable key, the launcher's label and its explanation.
#include "host/lang/lang.h"

namespace {

// A row's position is the number cheat_list_row takes, so reordering changes which cheat a number
// means. The size 8 is repeated in that function's bound and both must change together; with the
// size fixed, a ninth row alone does not compile.
constexpr BattleCheat kCheats[8] = {
    {"InfiniteHp", "Infinite HP",
     "Your Vintari take no damage from moves, recoil, poison, burn, weather or traps. The four moves that make "
     "their user faint still do"},
    {"InfinitePp", "Infinite PP", "Your moves use no PP"},
    {"NoStatus", "Status always good",
     "Sleep, poison, burn, freeze, paralysis and confusion are cured before your Vintari's turn and before poison or "
     "burn would hurt it"},
    {"NeverMiss", "Your moves never miss",
     "Your moves skip the accuracy roll. A target shielded by a protecting move, underground or in the air, and "
     "moves that cannot work still fail"},
    {"FoeNeverHits", "Opponent never hits", "Every move aimed at your Vintari misses"},
    {"MoveFirst", "Always your turn first",
     "You act first every turn, whatever the Speed, the priority or a held item that lets a Vintari move first; "
     "switching Vintari still comes before moves"},
    {"PerfectStats", "Perfect stats",
     "Your Vintari battle with perfect DVs and stat experience: Attack, Defense, Speed, Sp. Atk and Sp. Def as high "
     "as their level allows (HP is unchanged)"},
    {"FoeMinStats", "Opponent minimum stats",
     "Your opponents' Vintari battle with zero DVs and stat experience: the lowest Attack, Defense, Speed, Sp. Atk "
     "and Sp. Def for their level"},
};

}  // namespace

// Numbers outside 0 to 7 give null, so a caller can count up from 0 until null to walk the list.
// The row is static data: it stays valid for the whole run and must not be freed.
const BattleCheat* cheat_list_row(int32_t number) {
    return number >= 0 && number < 8 ? &kCheats[number] : nullptr;
}
