// fragment81: the four moves of a member from its eleven pools, the combination table, the PP,
// the move shuffle and the held item.
//
// The pools, the four move choosers, the combination table (copies past a pool's size are dropped),
// the move shuffle and PP, the held item (item 0 with one line after 256 refused attempts).
#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "fragments/random_teams/random_teams.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "random_teams_internal.h"

namespace {

// A view of one pool's bytes with its capacity; it owns nothing, and the storage belongs to the
// team's work area.
struct Pool {
    uint8_t* bytes;
    int32_t size;
};

template <size_t N>
Pool P(uint8_t (&bytes)[N]) {
    // The capacity comes from the array's type, so it can't drift from the declared pool size.
    return {bytes, int32_t(N)};
}

WazaPools& Pools() {
    return RandomTeam_Work()->pools;
}

int32_t Count(Pool p) {
    return CountList(p.bytes, p.size);
}

// The partner of each of the eight paired pools.
Pool Partner(Pool p) {
    WazaPools& w = Pools();
    const Pool pairs[4][2] = {{P(w.main1), P(w.sub1)},
                              {P(w.main2), P(w.sub2)},
                              {P(w.mainLow), P(w.subLow)},
                              {P(w.mainHigh), P(w.subHigh)}};
    // Pools are matched by address, so this works only for views of the work area's own arrays.
    // The taste, once and spare pools have no partner and give a null view.
    for (const auto& [main, sub] : pairs) {
        if (p.bytes == main.bytes) {
            return sub;
        }
        if (p.bytes == sub.bytes) {
            return main;
        }
    }
    return {nullptr, 0};
}

// Picks from one of the paired pools and removes the move from both of the pair.
int32_t Take(Pool p) {
    const int32_t move = PickList(p.bytes, p.size);
    RemoveList(p.bytes, p.size, move);
    // A move listed as both main and sub is filed in both pools of a pair, so leaving the
    // partner's entry would let a later chooser take the same move again.
    const Pool other = Partner(p);
    if (other.bytes != nullptr) {
        RemoveList(other.bytes, other.size, move);
    }
    return move;
}

bool Coin() {
    return (Rand_Next() & 1) != 0;
}

bool InTable(const uint8_t* table, int32_t size, int32_t move) {
    return FindList(table, size, move) != 0;
}

// Appends m to the first, second, low or high pool of a list by its type.
void Sort(int32_t move, int32_t type, int32_t t1, int32_t t2, Pool first, Pool second, Pool low, Pool high) {
    // The first type is tested before the second, so for a species whose two types are equal the
    // second pool gets nothing here.
    const Pool to = type == t1 ? first : type == t2 ? second : func_800630C0(move) ? low : high;
    PushList(to.bytes, to.size, move);
}

const CreatureRecord* Finished(int32_t m) {
    return RandomTeam_Team() + m;
}

bool HasMove(const CreatureRecord& r, int32_t move) {
    for (uint8_t k : r.moves) {
        // A zero ends the move list, so later slots are not looked at.
        if (k == 0) {
            return false;
        }
        if (k == move) {
            return true;
        }
    }
    return false;
}

// Entries of a pool whose type is none of the excluded ones, appended to a temporary list.
void Gather(uint8_t (&list)[256], Pool from, int32_t not_a, int32_t not_b) {
    const int32_t n = Count(from);
    // Entries are read from index 1 to the count. Repeated entries are copied as often as they
    // occur, which carries the combination table's extra copies into the list, and the source pool
    // is left as it was.
    for (int32_t i = 1; i <= n; i++) {
        const int32_t type = Move_GetType(from.bytes[i]);
        if (type != not_a && type != not_b) {
            PushList(list, 256, from.bytes[i]);
        }
    }
}

constexpr int32_t kSetItemAttempts = 256;

}  // namespace

bool ChkTasteWaza(int32_t move) {
    const TeamBuildState* s = RandomTeam_State();
    const uint8_t* effects = s->taste != nullptr ? s->taste->effects : nullptr;
    const uint32_t readable = RandomTeamDetail::Readable(effects);
    const int32_t effect = Move_GetEffect(move);
    // The scan ends at a 255 byte or at the readable length, whichever comes first, so a list
    // lacking its end mark is not read past its bounds.
    for (uint32_t i = 0; i < readable && effects[i] != 255; i++) {
        if (effects[i] == effect) {
            return true;
        }
    }
    return false;
}

bool CanLearnWaza(int32_t species, int32_t move, int32_t level) {
    return RandomTeam_State()->wideLearn == 1 ? Species_CanLearnMoveWide(species, move, level)
                                              : Species_CanLearnMoveNarrow(species, move, level);
}

bool IsWazaNew(int32_t move) {
    // Only finished members are compared; the member being built is not yet counted.
    for (int32_t m = 0; m < RandomTeam_State()->memberCount; m++) {
        if (HasMove(*Finished(m), move)) {
            return false;
        }
    }
    return true;
}

void SetupLearnWaza(int32_t species) {
    WazaPools& w = Pools();
    const int32_t level = RandomTeamDetail::CurrentClass().level;
    const int32_t t1 = Species_GetType1(species);
    const int32_t t2 = Species_GetType2(species);
    // This only appends, so the pools must be empty when a member's turn begins.
    for (int32_t m = 1; m <= 251; m++) {
        if (InTable(gRandomTeamBannedMoves, sizeof gRandomTeamBannedMoves, m) || !CanLearnWaza(species, m, level)) {
            continue;
        }
        // The order of these tests sets the priority: a move that suits the taste goes there even
        // if it is also in the once or spare table. Only moves matching none of the three reach
        // the main and sub tables, where a move may be filed in both, or in neither and so be
        // dropped.
        if (ChkTasteWaza(m)) {
            PushList(w.taste, sizeof w.taste, m);
        } else if (InTable(gRandomTeamOnceMoves, sizeof gRandomTeamOnceMoves, m)) {
            PushList(w.once, sizeof w.once, m);
        } else if (InTable(gRandomTeamSpareMoves, sizeof gRandomTeamSpareMoves, m)) {
            PushList(w.spare, sizeof w.spare, m);
        } else {
            const int32_t type = Move_GetType(m);
            if (InTable(gRandomTeamMainMoves, sizeof gRandomTeamMainMoves, m)) {
                Sort(m, type, t1, t2, P(w.main1), P(w.main2), P(w.mainLow), P(w.mainHigh));
            }
            if (InTable(gRandomTeamSubMoves, sizeof gRandomTeamSubMoves, m)) {
                Sort(m, type, t1, t2, P(w.sub1), P(w.sub2), P(w.subLow), P(w.subHigh));
            }
        }
    }
}

void SetWaza(CreatureRecord* record) {
    static constexpr uint8_t kSpecies202[4] = {68, 243, 219, 194};
    // Species 202 and 132 get fixed moves and return before any pool is filled or random number
    // drawn.
    if (record->species == 202) {
        std::memcpy(record->moves, kSpecies202, 4);
        return;
    }
    if (record->species == 132) {
        const uint8_t moves[4] = {144, 0, 0, 0};
        std::memcpy(record->moves, moves, 4);
        return;
    }
    SetupLearnWaza(record->species);
    // Each result must be stored before the next call: the second chooser reads the type of slot
    // 0, and the fourth reads slots 0 and 1. Each of the first three choosers also reweights the
    // pools for those after it.
    record->moves[0] = uint8_t(SetWaza1());
    record->moves[1] = uint8_t(SetWaza2(record));
    record->moves[2] = uint8_t(SetWaza3());
    record->moves[3] = uint8_t(SetWaza4(record));
}

int32_t SetWaza1() {
    WazaPools& w = Pools();
    // Each pair of rows: a pool tried on heads, the one that then comes first, and the first again.
    const Pool rows[4][2] = {{P(w.main1), P(w.main2)},
                             {P(w.sub1), P(w.sub2)},
                             {P(w.mainLow), P(w.mainHigh)},
                             {P(w.subLow), P(w.subHigh)}};
    int32_t move = 0;
    bool taken = false;
    for (const auto& [coin_pool, next] : rows) {
        // The coin is thrown only if the row's first pool has entries, so the number of draws
        // depends on the pools. With both pools filled, heads takes from the first and tails from
        // the second; on tails with the second empty, the first is used after all. Later rows are
        // reached only when both pools are empty.
        if (Count(coin_pool) > 0 && Coin()) {
            move = Take(coin_pool);
        } else if (Count(next) > 0) {
            move = Take(next);
        } else if (Count(coin_pool) > 0) {
            move = Take(coin_pool);
        } else {
            continue;
        }
        taken = true;
        break;
    }
    if (!taken) {
        move = 0;
    }
    AddComboWaza(move);
    return move;
}

int32_t SetWaza2(const CreatureRecord* record) {
    WazaPools& w = Pools();
    const int32_t m1 = Move_GetType(record->moves[0]);
    const int32_t t1 = Species_GetType1(record->species);
    const int32_t t2 = Species_GetType2(record->species);
    int32_t move = 0;
    // For a species with two types, the second move is meant to cover the type the first did not:
    // a first move of type t2 leads to sub1, one of type t1 to sub2. Any other case, or an empty
    // pool, leaves move at 0 and goes on to the wider search.
    if (t1 != t2) {
        if (m1 == t2) {
            if (Count(P(w.sub1)) > 0) {
                move = Take(P(w.sub1));
            }
        } else if (m1 == t1 && Count(P(w.sub2)) > 0) {
            move = Take(P(w.sub2));
        }
    }
    if (move == 0) {
        uint8_t list[256] = {};
        Gather(list, P(w.mainLow), m1, m1);
        Gather(list, P(w.mainHigh), m1, m1);
        // One draw serves twice: as the index into the list or, if the list is empty, as the coin
        // between the low and high pools.
        const uint32_t r = Rand_Next();
        if (const int32_t n = CountList(list, 256); n > 0) {
            // The pool keeps its entry here. The fourth chooser still can't gather this move from
            // a sub pool, because it leaves out all moves of the second move's type.
            move = list[RandomTeam_PickIndex(r, n)];
        } else {
            // Reached only when the low and high main pools hold nothing but moves of the first
            // move's type. An odd draw tries low first; otherwise high comes first, with low as
            // the last resort.
            if ((r & 1) != 0 && Count(P(w.mainLow)) > 0) {
                move = Take(P(w.mainLow));
            }
            if (move == 0) {
                move = Count(P(w.mainHigh)) > 0 ? Take(P(w.mainHigh))
                       : Count(P(w.mainLow)) > 0 ? Take(P(w.mainLow))
                                                 : 0;
            }
        }
    }
    AddComboWaza(move);
    return move;
}

int32_t SetWaza3() {
    WazaPools& w = Pools();
    int32_t move = 0;
    if (Count(P(w.taste)) > 0) {
        move = PickList(w.taste, sizeof w.taste);
        RemoveList(w.taste, sizeof w.taste, move);
    } else if (Count(P(w.once)) > 0) {
        move = PickList(w.once, sizeof w.once);
        if (!IsWazaNew(move)) {
            // A move already known by a finished member is redrawn a single time, and the second
            // pick stands whatever it is.
            move = PickList(w.once, sizeof w.once);
        }
        RemoveList(w.once, sizeof w.once, move);
    } else if (Count(P(w.spare)) > 0) {
        move = PickList(w.spare, sizeof w.spare);
        RemoveList(w.spare, sizeof w.spare, move);
    }
    AddComboWaza(move);
    return move;
}

int32_t SetWaza4(const CreatureRecord* record) {
    WazaPools& w = Pools();
    const int32_t a = Move_GetType(record->moves[0]);
    const int32_t b = Move_GetType(record->moves[1]);
    const int32_t atk = Species_GetBaseStat(record->species, 1);
    const int32_t spa = Species_GetBaseStat(record->species, 4);
    uint8_t list[256] = {};
    // The larger of base stats 1 and 4 selects the pool: 100 against 60 gathers from subLow only,
    // and equal values gather from both. An empty pool brings in the other one whatever the stats
    // say.
    if (atk >= spa || Count(P(w.subHigh)) == 0) {
        Gather(list, P(w.subLow), a, b);
    }
    if (spa >= atk || Count(P(w.subLow)) == 0) {
        Gather(list, P(w.subHigh), a, b);
    }
    if (CountList(list, 256) == 0) {
        // No combination step follows in this chooser, since no later move is left to influence.
        return Count(P(w.spare)) > 0 ? PickList(w.spare, sizeof w.spare) : 0;
    }
    if (Coin()) {
        if (const int32_t move = PickList(list, 256); move != 0) {
            return move;
        }
    }
    // Reached on tails, or when the pick from the list gave 0: a spare move is preferred, and the
    // list is used only if there is none.
    return Count(P(w.spare)) > 0 ? PickList(w.spare, sizeof w.spare) : PickList(list, 256);
}

void AddComboWazaToList(uint8_t* pool, int32_t size, const uint8_t* entry) {
    // Copies are added only where the move is already present, so a combination can't bring in a
    // move the species was not given. With entry[2] at 3, a pool of five holding the move once
    // grows to eight entries, four of them that move.
    if (FindList(pool, size, entry[1]) == 0) {
        return;
    }
    for (int32_t k = 0; k < entry[2]; k++) {
        PushList(pool, size, entry[1]);
    }
}

void AddComboWaza(int32_t move) {
    const uint8_t* found = nullptr;
    // Entries are three bytes: the chosen move, the move it favours and the number of extra
    // copies. The bound leaves out an incomplete tail, and the search stops at the first match or
    // at an entry that starts with 0.
    for (size_t at = 0; at + 3 <= sizeof gRandomTeamCombos; at += 3) {
        const uint8_t* entry = gRandomTeamCombos + at;
        if (entry[0] == move || entry[0] == 0) {
            found = entry;
            break;
        }
    }
    if (found == nullptr || found[1] == 0) {
        return;
    }
    WazaPools& w = Pools();
    // All eleven pools are offered the entry, as the favoured move may sit in more than one.
    const Pool pools[] = {P(w.taste), P(w.main1), P(w.main2), P(w.mainLow), P(w.mainHigh), P(w.sub1),
                          P(w.sub2),  P(w.subLow), P(w.subHigh), P(w.once), P(w.spare)};
    for (const Pool& p : pools) {
        AddComboWazaToList(p.bytes, p.size, found);
    }
}

void ShuffleWaza(CreatureRecord* record) {
    uint8_t* moves = record->moves;
    if (moves[0] == 0 || moves[1] == 0) {
        return;
    }
    // Only the filled leading slots are counted, so a swap can't bring a zero to the front: with
    // three moves, n is 3 and slot 3 is untouched.
    const uint32_t n = moves[2] == 0 ? 2 : moves[3] == 0 ? 3 : 4;
    for (int32_t k = 0; k < 3; k++) {
        const uint32_t j = Rand_Next() % n;
        const uint8_t swap = moves[0];
        moves[0] = moves[j];
        moves[j] = swap;
    }
}

void SetPP(CreatureRecord* record) {
    // PP is written by slot, and the move shuffle does not carry it along, so this has to follow
    // any shuffle. Slots from the first empty move on keep the PP they had.
    for (int32_t k = 0; k < 4 && record->moves[k] != 0; k++) {
        record->pp[k] = uint8_t(Move_GetBasePp(record->moves[k]));
    }
}

// ---- Items ----

int32_t GetVintariItem(int32_t species) {
    switch (species) {
        case 25: return 163;
        case 83: return 105;
        case 104:
        case 105: return 118;
        case 113: return 30;
        case 132: return 35;
        default: return PickSmallItem();
    }
}

int32_t GetTypeItem(int32_t type) {
    static constexpr uint8_t kItems[28] = {0,   98,  77, 81, 76, 125, 0,  88,  113, 143, 0,   0,  0,   0,
                                           0,   0,   0,  0,  0,  0,   138, 95, 117, 108, 96, 107, 0, 102};
    // Types 0 and 26 choose between two items by coin, so their zeros in the table are never read.
    if (type == 0) {
        return Coin() ? 104 : 170;
    }
    if (type == 26) {
        return Coin() ? 144 : 151;
    }
    // Types outside the table, and those with a zero entry, give item 0, which the caller refuses
    // and answers with another attempt.
    return type > 0 && type < 28 ? kItems[type] : 0;
}

int32_t PickSmallItem() {
    // The mask yields 0 to 3, so the table needs at least four entries.
    return gRandomTeamSmallItems[Rand_Next() & 3];
}

int32_t PickLargeItem() {
    return gRandomTeamLargeItems[Rand_Next() % 10];
}

bool IsItemUnsuitable(int32_t species, int32_t item) {
    const int32_t t1 = Species_GetType1(species);
    const int32_t t2 = Species_GetType2(species);
    const auto has = [&](int32_t type) { return t1 == type || t2 == type; };
    // Either of the species' two types is enough to rule the item out.
    return (item == 80 && has(20)) || (item == 79 && has(25)) || (item == 74 && (has(3) || has(9)));
}

bool IsItemRejected(int32_t species, int32_t item) {
    if (item == 0 || IsItemUnsuitable(species, item)) {
        return true;
    }
    for (int32_t m = 0; m < RandomTeam_State()->memberCount; m++) {
        const CreatureRecord& r = *Finished(m);
        // No two members hold the same item; records with species 0 are passed over.
        if (r.species != 0 && r.held_item == item) {
            return true;
        }
    }
    return false;
}

int32_t SetItem(const CreatureRecord* record) {
    static constexpr uint8_t kLargeTableEffects[] = {40, 41, 87, 88, 89, 91, 144};
    for (int32_t attempt = 0; attempt < kSetItemAttempts; attempt++) {
        // Of the 256 values, 0 to 115 pick from the large table, 116 to 204 go by the first move,
        // 205 to 242 pick a small item and 243 to 255 ask for the species' own item.
        const uint32_t x = Rand_Next() & 0xFF;
        int32_t item = 0;
        if (x >= 243) {
            item = GetVintariItem(record->species);
        } else if (x >= 205) {
            item = PickSmallItem();
        } else {
            bool large = x < 116;
            // The effect is looked up only when the draw has not already settled on the large
            // table. It is that of the move in slot 0 at the time of the call, so shuffling the
            // moves beforehand can change the item.
            const int32_t effect = large ? 0 : Move_GetEffect(record->moves[0]);
            for (uint8_t e : kLargeTableEffects) {
                large = large || effect == e;
            }
            item = large ? PickLargeItem() : GetTypeItem(Move_GetType(record->moves[0]));
        }
        // A refusal starts again with a new draw, so the next attempt may come from a different
        // group of items.
        if (!IsItemRejected(record->species, item)) {
            return item;
        }
    }
    std::fprintf(stderr, "[randomteams] no acceptable item for species %u after %d attempts: none held\n",
                 record->species, kSetItemAttempts);
    return 0;
}
