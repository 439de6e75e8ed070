// The computer player's records: the view with its snapshot stack, the personality and the
// predicates and ratios the other parts share.
#include <cstring>

#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "kernel/rom.h"
#include "port/runtime/cart_rom.h"

namespace {

// Byte offset of the first record in the cartridge image. Records are numbered from 1 and lie 68
// bytes apart, so record 2 starts at 0x15833A0 + 0x44 = 0x15833E4.
constexpr uint32_t kPersonalityTable = 0x15833A0;
constexpr uint32_t kPersonalitySize = 68;

// The single working view. The getters below return pointers into it, so a pointer taken earlier
// shows the new contents after a build, a switch or a pop.
AiView gView;
BATTLE_OVERLAY_VARIABLE(gView);
// depth counts the filled slots and is also the index of the next free one. Views are saved whole
// and by value, so a pop undoes every change made to the view since its push.
struct {
    uint8_t depth;
    AiView saved[3];
} gStack;
BATTLE_OVERLAY_VARIABLE(gStack);

// Keeps the low bit, so any number gives a valid index into a two-element array: 2 becomes 0, and
// 3 or -1 becomes 1.
int32_t Side(int32_t side) { return (side & 0xFF) & 1; }

// Fixes the order of the five stats: attack, defence, speed, special attack, special defence. The
// summary's pp is left untouched.
void CopyMemberSummary(AiEntrySummary* out, const CreatureRecord& m) {
    std::memcpy(out->moves, m.moves, 4);
    out->item = m.held_item;
    out->happiness = m.friendship;
    out->stats[0] = m.attack;
    out->stats[1] = m.defence;
    out->stats[2] = m.speed;
    out->stats[3] = m.special_attack;
    out->stats[4] = m.special_defence;
}

// The fields both sides take from the real fighter.
void CopyFromFighter(AiFighter* out, const BattleFighter& f) {
    out->species = f.species;
    out->type1 = f.type1;
    out->type2 = f.type2;
    std::memcpy(out->pp, f.pp, 4);
    std::memcpy(out->stages, f.statStages, 7);
    // One copy spans thirteen bytes from substatus13 on, so the fields behind it in BattleFighter
    // must stay adjacent and in order or the volatiles indexes shift.
    std::memcpy(out->volatiles, &f.substatus13, 13);
    out->delayedTurns = f.delayedTurns;
    out->trapTurns = f.trapTurns;
    out->lastMove = f.lastMoveTaken;
    out->lastMoveUsed = f.lastMoveUsed;
    out->decoyHp = f.decoyHp;
    out->shrunk = f.shrunk;
}

// Status, HP and level come from the party record, not from the fighter in play, for both sides.
void CopyFromMember(AiFighter* out, const CreatureRecord& m) {
    out->status = m.status;
    out->hp = m.hp;
    out->maxHp = m.max_hp;
    out->level = m.level;
    out->happiness = m.friendship;
}

}  // namespace

uint32_t BattleAi_StayScale() { return BattleAiStayScale[0]; }
double BattleAi_DamageScale() { return BattleAiDamageScale[0]; }

// An index outside the enum's range weighs 0 instead of reading past the array.
uint32_t BattleAi_Weight(int32_t n) {
    return n >= 0 && n < kAiWeightCount ? BattleAiWeights[n] : 0;
}

AiView* BattleAi_GetView() { return &gView; }
uint8_t BattleAi_GetWeather() { return gView.weather; }
int32_t BattleAi_GetSide() { return gView.aiSide; }
AiSide* BattleAi_GetSideRecord(int32_t side) { return &gView.side[Side(side)]; }
AiFighter* BattleAi_GetFighter(int32_t side) { return &gView.side[Side(side)].fighter; }

// Also empties the snapshot stack, which BattleAi_BuildView leaves alone.
void BattleAi_ClearView() {
    std::memset(&gView, 0, sizeof gView);
    std::memset(&gStack, 0, sizeof gStack);
}

// Nesting must stay within three levels. A fourth push saves nothing, so the pop meant for it
// would bring back the third snapshot.
void BattleAi_PushView() {
    if (gStack.depth >= 3) return;
    gStack.saved[gStack.depth++] = gView;
}

void BattleAi_PopView() {
    if (gStack.depth == 0) return;
    // The depth drops before it is used as an index: at depth 2 this restores saved[1], the latest
    // push.
    gView = gStack.saved[--gStack.depth];
}

int32_t BattleAi_ViewDepth() { return gStack.depth; }

// The deciding side is filled from its real records. For the other side, moves, items and stats
// come from the knowledge records, while species, types, HP, status, stages and PP are still the
// real ones. Fields that nothing here copies, such as multiCount, stay zero from the memset.
void BattleAi_BuildView(int32_t side) {
    side = Side(side);
    std::memset(&gView, 0, sizeof gView);
    gView.aiSide = uint8_t(side);
    for (int32_t s = 0; s < 2; s++) {
        const BattleTeamFields& team = *gBattle.team[s];
        AiSide& out = gView.side[s];
        out.partyCount = team.broughtCount;
        out.activeEntry = team.activeIndex;
        out.ableCount = team.ableCount;
        out.sideFlags = team.sideConditions;
        const AiKnowledgeSide* known = BattleAi_GetKnowledge(s);
        // All six summaries are filled whatever partyCount says, so a reader has to limit its own
        // loop.
        for (int32_t i = 0; i < 6; i++) {
            AiEntrySummary& sum = out.summary[i];
            if (s == side) {
                CopyMemberSummary(&sum, team.members[i]);
            } else {
                const AiKnowledgeEntry& k = known->entry[i];
                std::memcpy(sum.moves, k.moves, 4);
                sum.item = k.item;
                sum.happiness = k.friendship;
                std::memcpy(sum.stats, k.stats, sizeof sum.stats);
            }
        }
        const BattleFighter& f = team.fighter;
        const CreatureRecord& m = team.members[team.activeIndex % 12];
        AiFighter& af = out.fighter;
        CopyFromFighter(&af, f);
        CopyFromMember(&af, m);
        // DVs that differ between the fighter in play and its party record show up for the
        // deciding side only; the other side gives the record's value.
        af.dvs = s == side ? f.dvs : m.dv;
        if (s == side) {
            std::memcpy(af.moves, f.moves, 4);
            std::memcpy(af.baseStats, f.baseStats, sizeof af.baseStats);
            std::memcpy(af.stats, f.stats, sizeof af.stats);
            af.item = m.held_item;
        } else {
            // Known moves and current stats are kept per side, but the item and base stats per
            // member, hence the two sources.
            std::memcpy(af.moves, known->seenMoves, 4);
            const AiKnowledgeEntry& k = known->entry[team.activeIndex % 12];
            af.item = k.item;
            std::memcpy(af.baseStats, k.stats, sizeof af.baseStats);
            std::memcpy(af.stats, known->stats, sizeof af.stats);
        }
    }
    gView.weather = gBattle.setup->weather;
}

// Changes the view alone, never the real battle. Naming the entry already in play returns early
// and keeps its stages and volatiles; any other entry gets a fresh fighter. Side flags stay as
// they were.
void BattleAi_SwitchInView(int32_t side, int32_t entry) {
    side = Side(side);
    AiSide& s = gView.side[side];
    if (entry == s.activeEntry) return;
    s.activeEntry = uint8_t(entry);
    BattleAi_FighterFromSummary(&s.fighter, side, entry);
    // Infatuation is tied to the fighter that has just left, so the opponent's bit goes with it.
    gView.side[1 - side].fighter.volatiles[0] &= uint8_t(~kSub13Infatuated);
}

namespace {

// Types are looked up from the species, so a type changed during battle does not carry over to a
// fighter built here.
void FighterBase(AiFighter* f, const CreatureRecord& m) {
    std::memset(f, 0, sizeof *f);
    f->species = m.species;
    f->status = m.status;
    f->level = m.level;
    f->hp = m.hp;
    f->maxHp = m.max_hp;
    f->dvs = m.dv;
    f->type1 = uint8_t(Species_GetType1(m.species));
    f->type2 = uint8_t(Species_GetType2(m.species));
    // The first 7 is the value and the second the count: all seven stages start at 7, not at the
    // zero left by the memset.
    std::memset(f->stages, 7, 7);
}

}  // namespace

// Needs a built view, since moves, item, happiness and stats come from its summary and so stay
// limited to what is known of an opponent. The entry must be 0-5 for both remainders to name the
// same member. PP stays zero.
void BattleAi_FighterFromSummary(AiFighter* fighter, int32_t side, int32_t entry) {
    const CreatureRecord& m = gBattle.team[Side(side)]->members[entry % 12];
    FighterBase(fighter, m);
    const AiEntrySummary& sum = gView.side[Side(side)].summary[entry % 6];
    fighter->item = sum.item;
    std::memcpy(fighter->moves, sum.moves, 4);
    fighter->happiness = sum.happiness;
    std::memcpy(fighter->baseStats, sum.stats, sizeof sum.stats);
    std::memcpy(fighter->stats, sum.stats, sizeof sum.stats);
}

// Reads everything from the real party record, PP included, so it needs no view and hides nothing
// about an opponent.
void BattleAi_FighterFromEntry(AiFighter* fighter, int32_t side, int32_t entry) {
    const CreatureRecord& m = gBattle.team[Side(side)]->members[entry % 12];
    FighterBase(fighter, m);
    AiEntrySummary sum{};
    CopyMemberSummary(&sum, m);
    fighter->item = sum.item;
    std::memcpy(fighter->moves, sum.moves, 4);
    std::memcpy(fighter->pp, m.pp, 4);
    fighter->happiness = sum.happiness;
    std::memcpy(fighter->baseStats, sum.stats, sizeof sum.stats);
    std::memcpy(fighter->stats, sum.stats, sizeof sum.stats);
}

const uint8_t* BattleAi_GetPersonality(int32_t side) { return gBattle.team[Side(side)]->personality; }

// The memcpy reads the word without needing the bytes to be aligned. It expects native byte order,
// which BattleAi_ReadPersonality leaves behind.
uint32_t BattleAi_PersonalityFlags(int32_t side) {
    uint32_t flags;
    std::memcpy(&flags, BattleAi_GetPersonality(side), 4);
    return flags;
}

uint8_t BattleAi_PersonalityByte(int32_t side, int32_t n) {
    return n >= 0 && n < 68 ? BattleAi_GetPersonality(side)[n] : 0;
}

// True when at least one bit of the mask is set, not necessarily all.
bool BattleAi_PersonalityFlag(int32_t side, uint32_t mask) { return (BattleAi_PersonalityFlags(side) & mask) != 0; }

void BattleAi_ReadPersonality(int32_t n, uint8_t* out) {
    std::memset(out, 0, kPersonalitySize);
    if (n <= 0) return;
    // 64-bit arithmetic keeps a large n from wrapping round and passing the size check below.
    uint64_t start = kPersonalityTable + uint64_t(kPersonalitySize) * uint64_t(n - 1);
    if (start + kPersonalitySize > cart_rom_size()) return;
    // A failed read may have written part of the record, so the buffer is cleared again.
    if (!Rom_Read(out, uint32_t(start), uint32_t(start + kPersonalitySize), 0)) {
        std::memset(out, 0, kPersonalitySize);
        return;
    }
    // The table stores the flags with the high byte first: bytes 00 00 80 00 become 0x8000, which
    // is kAiMovesKnown.
    uint32_t flags = uint32_t(out[0]) << 24 | uint32_t(out[1]) << 16 | uint32_t(out[2]) << 8 | out[3];
    std::memcpy(out, &flags, 4);
}

bool BattleAi_FighterHasType(const AiFighter* f, int32_t type) { return f->type1 == type || f->type2 == type; }

int32_t BattleAi_TypeFactor(const AiFighter* f, int32_t attack_type) {
    return Type_GetEffectiveness(attack_type, f->type1, f->type2, (f->volatiles[0] & kSub13Identified) != 0 ? 1 : 0);
}

// Compares raw slot values, so asking for move 0 is true when a slot holds 0.
bool BattleAi_KnowsMove(const AiFighter* f, int32_t move) {
    for (uint8_t m : f->moves) {
        if (m == move) return true;
    }
    return false;
}

// Here 255 ends the search and 0 is skipped; BattleAi_HasAttackOfType does the reverse. With slots
// 33, 0, 45, 255 this one looks at 33 and 45, the other at 33 alone.
bool BattleAi_KnowsEffect(const AiFighter* f, int32_t effect) {
    for (uint8_t m : f->moves) {
        if (m == 255) return false;
        if (m != 0 && Move_GetEffect(m) == effect) return true;
    }
    return false;
}

bool BattleAi_HasAttackOfType(const AiFighter* f, int32_t type) {
    for (uint8_t m : f->moves) {
        if (m == 0) return false;
        // A power of 0 or 1 does not count as an attack.
        if (m != 255 && Move_GetType(m) == type && Move_GetPower(m) > 1) return true;
    }
    return false;
}

// Looks at the real team, not the view, and skips members with no HP left.
bool BattleAi_TeamHasStatus(int32_t side, int32_t mask) {
    const BattleTeamFields& team = *gBattle.team[Side(side)];
    for (int32_t i = 0; i < team.broughtCount && i < 12; i++) {
        if (team.members[i].hp > 0 && (team.members[i].status & mask) != 0) return true;
    }
    return false;
}

// Rounds down and caps at 255: 50 of 200 gives 12750 / 200 = 63. A zero base counts as full. The
// product is 64-bit because value * 255 can exceed 32 bits.
int32_t BattleAi_RatioTo255(uint32_t value, uint32_t base) {
    if (base == 0) return 255;
    uint64_t r = uint64_t(value) * 255 / base;
    return r > 255 ? 255 : int32_t(r);
}

// The smaller of value and a power-of-two fraction of base: value 30, base 200, shift 3 gives 25.
int32_t BattleAi_MinShift(int32_t value, int32_t base, int32_t shift) {
    int32_t b = base >> shift;
    return value < b ? value : b;
}

// A healing share limited by what is missing: value 180, base 200, shift 1 gives the smaller of
// 100 and 20, so 20.
int32_t BattleAi_HealRoom(int32_t value, int32_t base, int32_t shift) {
    int32_t a = base >> shift;
    int32_t b = base - value;
    return a < b ? a : b;
}
