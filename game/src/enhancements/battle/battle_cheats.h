// The battle cheats: hooks the battle rules call at fixed points of a turn, each deciding from the
// cheat masks (port_enh's enh_cheat_mask) whether its cheat holds for the side, and writing one
// "[cheats]" line to standard error whenever it acts. Battle thread, except the cure bookkeeping
// of the presentation (cheat_status_cure_played, cheat_status_cure_sync) on the main thread; the
// run token keeps them apart.
//
//   if (cheat_infinite_hp(side, damage) == 0) member->hp -= damage;
//
// The eight battle cheats. `cheat_side_mask` gives the ports of a side's human players (none for a
// computer side, the attract demo or a replayed battle); each hook checks its cheat's mask
// (`enh_cheat_mask`) against it, changes the battle state or tells the rules to skip a step, and
// writes one "[cheats]" line to standard error when it acts. In a Move Debug battle
// (`enh_move_debug_battle`) infinite HP and PP, sure hits and no status hold for both sides. The
// cure bookkeeping (`cheat_status_cure_reset`/`_played`/`_sync`) clears the HUD's shown status once
// the presentation has played the record written at the cure.
#pragma once

#include <cstdint>

// Cheat indices of enh_cheat_mask.
enum CheatKind : int32_t {
    kCheatInfiniteHp = 0,
    kCheatInfinitePp = 1,
    kCheatNoStatus = 2,
    kCheatNeverMiss = 3,
    kCheatFoeNeverHits = 4,
    kCheatMoveFirst = 5,
    kCheatPerfectStats = 6,
    kCheatFoeMinStats = 7,
};

// A Move Debug battle (set by the debug menus; move_debug_flag.cpp): infinite HP and PP, sure hits
// and no status for both sides, masks unread.
extern bool enh_move_debug_battle;

// The ports of a side's human players (bit n: port n); 0 for a computer side, the attract demo, a
// replayed battle or no battle.
int32_t cheat_side_mask(int32_t side);
bool cheat_applies(int32_t kind, int32_t side);

// 1: the damage is cancelled (never for a damage of 0).
int32_t cheat_infinite_hp(int32_t side, int32_t damage);
// 1: the used move keeps its PP.
int32_t cheat_infinite_pp(int32_t side);
// 1: the attacker's move misses (never on its own side).
int32_t cheat_foe_never_hits(int32_t attacker, int32_t defender);
// 1: the accuracy roll is skipped.
int32_t cheat_never_miss(int32_t side);
// The turn order (1 side 0 first, 2 side 1 first; other values pass) with the cheat's side first.
int32_t cheat_move_first(int32_t order_case);
// Cures the side's status, confusion and bad poison (paralysis and burn give back their stat cut).
void cheat_no_status(int32_t side);
// Perfect stats for the side, or the foe's minimum stats, into its fighter record.
void cheat_battle_stats(int32_t side);

// The HUD's shown status once the presentation reaches the cure: battle set-up, a ring slot played,
// once per frame.
void cheat_status_cure_reset();
void cheat_status_cure_played(int32_t slot);
void cheat_status_cure_sync();
