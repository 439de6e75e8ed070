// The growth overlay's rules: move slots, the learnset walk, the evolution targets by cause and
// the coloured move name.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "data/species.h"
#include "fragments/lab_growth/evolve.h"
#include "gbcart/gbcart.h"
#include "kernel/assets.h"
#include "host/address/lift.h"

// Decides what a creature can learn and what it can turn into, from its record, the species tables
// and the cartridge in a port. The learnset functions share a cursor that the caller owns:
// Evolve_FirstLearnableMove sets it and Evolve_NextLearnableMove carries on from it. The target
// functions return a species number, with 0 for no change. Of the functions here, Evolve_PutMove
// is the one that writes to the creature record, and with a full move list it depends on
// gEvolveForgetSlot having been set first.
uint32_t gPcScreenStatus;
uint32_t gPcFollowUp;
// The slot that Evolve_PutMove overwrites when all four are taken. The forget list stores it
// before the move is written; a value above 3 makes the write a no-op.
uint8_t gEvolveForgetSlot;

namespace {

constexpr int32_t kUnknownMove = 252;
constexpr uint8_t kEverstone = 112;
constexpr int32_t kMessageFile = 69;

struct SpeciesPair {
    uint8_t from, to;
};

// Returns the first match, or 0 when the species is not listed, so 0 can never serve as a real
// target in these tables.
int32_t MapSpecies(const SpeciesPair* pairs, size_t n, int32_t species) {
    for (size_t i = 0; i < n; i++) {
        if (pairs[i].from == species) {
            return pairs[i].to;
        }
    }
    return 0;
}

bool FirstGenPort(int32_t port) {
    const int32_t kind = GbCart_GetKind(port);
    return kind >= 1 && kind <= 4;
}

// The learnset entries left from the cursor: 0 when it does not point into the lifted list.
uint64_t EntriesFrom(const uint8_t* cursor) {
    // Dividing by 3 drops an incomplete entry at the end, so a caller that sees a count above 0
    // may read three bytes.
    return cursor != nullptr ? lift_bytes_from(cursor) / 3 : 0;
}

}  // namespace

// Counts up to the first empty slot, so the result is also the index where the next move goes.
// Moves behind a gap are not counted: 10, 0, 20, 0 gives 1.
int32_t Evolve_CountMoves(const CreatureRecord* c) {
    for (int32_t i = 0; i < 4; i++) {
        if (c->moves[i] == 0) {
            return i;
        }
    }
    return 4;
}

int32_t Evolve_KnowsMove(const CreatureRecord* c, int32_t move) {
    const uint8_t m = uint8_t(move);
    for (uint8_t known : c->moves) {
        if (known == m) {
            return 1;
        }
    }
    return 0;
}

// Fills the first empty slot, or replaces the one in gEvolveForgetSlot when the list is full.
// Returns the base PP written, or 0 with the record untouched when that slot is out of range.
int32_t Evolve_PutMove(CreatureRecord* c, int32_t move) {
    int32_t slot = Evolve_CountMoves(c);
    if (slot == 4) {
        slot = gEvolveForgetSlot;
        if (slot > 3) {
            return 0;
        }
    }
    const int32_t pp = Move_GetBasePp(move);
    c->moves[slot] = uint8_t(move);
    c->pp[slot] = uint8_t(pp);
    return pp;
}

// The buffer must hold kEvolveMoveText bytes. The name is cut to fit, never the closing tag,
// because a lost POP would leave the pushed colour in force for later text.
char* Evolve_FormatMoveName(char* buffer, int32_t move) {
    const int32_t type = move == kUnknownMove ? 0 : Move_GetType(move);
    uint8_t colour[3];
    LabUi_GetTypeColor(colour, uint8_t(type));
    const char* name = move == kUnknownMove ? Msg_Get(kMessageFile, 19) : Move_GetName(move);
    if (name == nullptr) {
        name = "";
    }
    static const char kClose[] = "<COL1,POP>";
    const int open = std::snprintf(buffer, kEvolveMoveText, "<COL1,PUSH,%d,%d,%d,255>", colour[0], colour[1], colour[2]);
    // Space for the name after the opening tag, the closing tag and the terminator. With
    // three-digit colours the tags take 27 and 10 characters, so kEvolveMoveText must be at least
    // 38 or this unsigned subtraction wraps.
    const size_t room = kEvolveMoveText - 1 - size_t(open) - (sizeof kClose - 1);
    const size_t length = strnlen(name, room);
    std::memcpy(buffer + open, name, length);
    std::memcpy(buffer + open + length, kClose, sizeof kClose);
    return buffer;
}

// Maps a cartridge kind to the bit tested in the third byte of a learnset entry. Kinds outside 1
// to 6, 0 included, share the last bit.
uint8_t Evolve_LearnsetMask(int32_t kind) {
    switch (kind) {
    case 1:
    case 2:
    case 3: return 0x01;
    case 4: return 0x02;
    case 5:
    case 6: return 0x04;
    default: return 0x08;
    }
}

int32_t Evolve_FirstLearnableMove(const uint8_t** cursor, const CreatureRecord* c, int32_t port) {
    *cursor = Species_GetLearnset(c->species);
    return Evolve_NextLearnableMove(cursor, c, port);
}

// Entries are three bytes: level, move and a mask of cartridge kinds. The walk stops at the first
// level above the creature's, so it relies on ascending levels. At level 16, entries for 7, 16 and
// 20 skip the first, offer the second if it is unknown and allowed, and stop at the third.
int32_t Evolve_NextLearnableMove(const uint8_t** cursor, const CreatureRecord* c, int32_t port) {
    const uint8_t mask = Evolve_LearnsetMask(GbCart_GetKind(port));
    while (EntriesFrom(*cursor) > 0) {
        const uint8_t* e = *cursor;
        if (e[0] == 0 || e[0] > c->level) {
            return 0;
        }
        *cursor = e + 3;
        // The cursor has already moved past this entry, so the next call resumes behind the move
        // returned here and does not offer it again.
        if (e[0] == c->level && Evolve_KnowsMove(c, e[1]) == 0 && (e[2] & mask) != 0) {
            return e[1];
        }
    }
    return 0;
}

// Walks three-byte entries of method, parameter and target; the first one satisfied wins, and
// method 0 ends the list early. Methods other than 1 are skipped for a first-generation cartridge.
int32_t Evolve_FindLevelTarget(const CreatureRecord* c, int32_t clock) {
    uint32_t n = 0;
    const uint8_t* list = Species_GetEvolutions(c->species, &n);
    if (list == nullptr || c->held_item == kEverstone) {
        return 0;
    }
    const bool firstGen = LabUi_IsFirstGenCart();
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t* e = list + 3 * i;
        const uint8_t method = e[0], parameter = e[1], target = e[2];
        switch (method) {
        case 0: return 0;
        case 1:
            if (c->level >= parameter) {
                return target;
            }
            break;
        case 3:
            if (!firstGen && c->friendship >= 221) {
                // Parameter 1, or a zero clock argument, takes the listed target without reading
                // the time.
                if (parameter == 1 || clock == 0) {
                    return target;
                }
                uint16_t day = 0;
                uint8_t hour = 0, minute = 0, second = 0;
                GbCart_ReadGameClock(gLabShared.port, &day, &hour, &minute, &second);
                // The hour picks the result here, not the entry's target: 4 to 17 inclusive gives
                // 196, while 18 to 23 and 0 to 3 give 197.
                return hour >= 4 && hour <= 17 ? 196 : 197;
            }
            break;
        case 5:
            // Methods 5, 6 and 7 split on attack above, below or equal to defence, so at a given
            // level one creature can satisfy just one of the three.
            if (!firstGen && c->level >= parameter && c->attack > c->defence) {
                return target;
            }
            break;
        case 6:
            if (!firstGen && c->level >= parameter && c->attack < c->defence) {
                return target;
            }
            break;
        case 7:
            if (!firstGen && c->level >= parameter && c->attack == c->defence) {
                return target;
            }
            break;
        default: break;
        }
    }
    return 0;
}

int32_t Evolve_FindTradeTarget(const CreatureRecord* c, int32_t port) {
    if ((c->flags & kCreatureFlagEgg) != 0 || c->held_item == kEverstone) {
        return 0;
    }
    static constexpr SpeciesPair kPlain[] = {{64, 65}, {67, 68}, {75, 76}, {93, 94}};
    // These four need no item and are tested before the port, so they apply to both generations.
    if (const int32_t t = MapSpecies(kPlain, std::size(kPlain), c->species)) {
        return t;
    }
    if (FirstGenPort(port)) {
        return 0;
    }
    // Species and held item must both match: 61 holding 82 gives 186, and 61 holding anything else
    // gives 0. ChangeSpecies lists the same six targets to take the item away, so a new row needs
    // a matching case there.
    static constexpr struct {
        uint8_t species, item, target;
    } kWithItem[] = {{61, 82, 186}, {79, 82, 199}, {95, 143, 208}, {117, 151, 230}, {123, 143, 212}, {137, 172, 233}};
    for (const auto& k : kWithItem) {
        if (k.species == c->species && k.item == c->held_item) {
            return k.target;
        }
    }
    return 0;
}

// The item-kind lookups see the species number alone, so a held item has no influence on them. A
// species may appear under several kinds: 133 gives 136, 135 or 134 for kinds 3, 4 and 5.
int32_t Evolve_ItemKind2Target(int32_t species) {
    static constexpr SpeciesPair k[] = {{30, 31}, {33, 34}, {35, 36}, {39, 40}};
    return MapSpecies(k, std::size(k), species);
}
int32_t Evolve_ItemKind3Target(int32_t species) {
    static constexpr SpeciesPair k[] = {{37, 38}, {58, 59}, {133, 136}};
    return MapSpecies(k, std::size(k), species);
}
int32_t Evolve_ItemKind4Target(int32_t species) {
    static constexpr SpeciesPair k[] = {{25, 26}, {133, 135}};
    return MapSpecies(k, std::size(k), species);
}
int32_t Evolve_ItemKind5Target(int32_t species) {
    static constexpr SpeciesPair k[] = {{61, 62}, {90, 91}, {120, 121}, {133, 134}};
    return MapSpecies(k, std::size(k), species);
}
int32_t Evolve_ItemKind6Target(int32_t species) {
    static constexpr SpeciesPair k[] = {{44, 45}, {70, 71}, {102, 103}};
    return MapSpecies(k, std::size(k), species);
}
int32_t Evolve_ItemKind7Target(int32_t species) {
    static constexpr SpeciesPair k[] = {{44, 182}, {191, 192}};
    return MapSpecies(k, std::size(k), species);
}
