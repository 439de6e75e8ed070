/*
 * Keeps a set of cards per side with what may be shown of each creature, and posts them as a
 * snapshot for the summary display. Battle hooks feed it: the start builds the cards, moves and
 * item messages reveal facts, and the turn order narrows the opponent's Speed range. What the turn
 * order teaches is held as a sample until a move is shown, so the cards don't run ahead of the
 * presentation. The functions share one Reader, g, whose mode is 0 in battle and 1 on the order
 * screen. Facts about a computer opponent also go to trainer memory under a key.
 */
#include "enhancements/reader/battle_reader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/creature.h"
#include "data/session.h"
#include "data/species.h"
#include "enhancements/battle/battle_stat_exp.h"
#include "enhancements/reader/card_portraits.h"
#include "enhancements/castle/glc_cup.h"
#include "enhancements/reader/reader_battle_view.h"
#include "fragments/order_select/order_select.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "host/enhancements/Cards.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/enhancements/Mailboxes.h"
#include "host/enhancements/TrainerMemory.h"
#include "host/lang/lang.h"

namespace {

// Team block and side record bytes.
constexpr int kTeamCount = 7;
constexpr int kTeamPicks = 8;
constexpr int kTeamActive = 10;
// Members lie 88 bytes apart from here, so slot 2 starts at 24 + 2 * 88 = 200.
constexpr int kTeamMembers = 24;
constexpr int kTeamName = 1164;
// Zero for a human side; Viewer depends on this.
constexpr int kTeamComputer = 1178;
constexpr int kMemberSize = 88;
// Party record bytes.
constexpr int kMemberDv = 22;
constexpr int kMemberLevel = 29;
constexpr int kMemberStatus = 36;
constexpr int kMemberHp = 38;
constexpr int kMemberSpeed = 46;
constexpr int kMemberNickname = 52;
constexpr int kFighterSpecies = 0;
constexpr int kFighterSubstitute = 16;  // bit 4
constexpr int kFighterFlags = 17;       // bit 3 transformed, bit 7 trapped
// Stored with 7 as the neutral value, so 9 means stage +2.
constexpr int kFighterSpeedStage = 32;
// Speed before stage and paralysis; kFighterSpeed below is the value in force after them.
constexpr int kFighterRawSpeed = 54;
constexpr int kFighterSpeed = 64;
constexpr int kRingSlots = 30;
constexpr int kMoveTransform = 144;
constexpr int kEffectQuickItem = 74;

// What one turn's order says about the opponent's Speed. The speeds and modifiers are copied when
// the order is decided, because they may have changed by the time ApplySamples uses them.
struct SpeedSample {
    bool pending;
    int card;
    bool viewerFirst;
    uint16_t viewerSpeed;
    SpeedModifiers mods;
    // The opponent's real unmodified Speed, handed to the narrowing as a check on the result; it
    // isn't copied to the card.
    uint16_t trueSpeed;
    // The range the card goes back to when the narrowing fails.
    StatRange fallback;
};

// An opponent's item inferred from its going first although it was slower; it waits for
// ApplySamples like the Speed sample.
struct ItemSample {
    bool pending;
    int card;
    uint16_t item;
};

// The move named by a ring slot's turn record; move 0 means the slot has none.
struct MoveRow {
    uint16_t move;
    uint8_t side;
};

struct Reader {
    // The side of the one human player, or -1 when both or neither are human; there is then no
    // opponent to learn about.
    int viewer = -1;
    bool active = false;
    // 0 in battle, 1 on the order screen. It decides where Member finds its records, so it has to
    // be set before cards are built.
    int mode = 0;
    // While false, key may hold an older match's values and must not be used.
    bool keyValid = false;
    TrainerKey key{};
    CardSet sets[2]{};
    // The inverse of slotOfCard. The two differ once an opponent's cards are sorted; -1 marks a
    // team slot without a card.
    int8_t cardOfSlot[2][6]{};
    uint8_t slotOfCard[2][6]{};
    int activeSlot[2]{-1, -1};
    // When set, the record shown in place of the card's own; a Transform points it at the copied
    // creature.
    const uint8_t* partyOverride[2][6]{};
    const uint8_t* orderParty[2][6]{};  // the order screen's party records (mode 1)
    MoveRow rows[kRingSlots]{};
    SpeedSample speed{};
    ItemSample item{};
    // Set by reader_note_speed_compare and used up by the next reader_turn_order.
    bool speedCompared = false;
    // 1 or 0 once a switch has been noted, -1 before.
    int8_t withdrawnHadHp[2]{-1, -1};
};
Reader g;

void enh_log(const char* format, ...) {
    // Saves the formatting only: the caller's arguments have been evaluated by now.
    if (!enh_log_enabled()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "[enh] %s\n", text);
}

// Copies the bytes because the records are raw memory and the offset need not be aligned for a
// 16-bit read.
uint16_t Read16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Null for a slot outside 0 to 5 or a missing team. On the order screen the pointers come from
// that screen's records, as no battle teams are used there.
const uint8_t* Member(int side, int slot) {
    if (slot < 0 || slot >= 6) return nullptr;
    if (g.mode == 1) return g.orderParty[side][slot];
    const uint8_t* team = reader_view_team(side);
    if (team == nullptr) return nullptr;
    return team + kTeamMembers + kMemberSize * slot;
}

// The party record a card shows.
const uint8_t* CardRecord(int side, int card) {
    // The override comes first, so a transformed card takes its figures from the creature it
    // copied.
    if (g.partyOverride[side][card] != nullptr) return g.partyOverride[side][card];
    return Member(side, g.slotOfCard[side][card]);
}

int Viewer() {
    const uint8_t* t0 = reader_view_team(0);
    const uint8_t* t1 = reader_view_team(1);
    if (t0 == nullptr || t1 == nullptr) return -1;
    bool human0 = t0[kTeamComputer] == 0;
    bool human1 = t1[kTeamComputer] == 0;
    // Two humans or two computers leave nobody to take sides for.
    if (human0 == human1) return -1;
    return human0 ? 0 : 1;
}

// False for both sides when there is no viewer, unlike a plain side != g.viewer.
bool Opponent(int side) {
    return g.viewer >= 0 && side != g.viewer;
}

// The Speed range a card starts from when nothing has been learnt: base Speed and level, tightened
// by the stat experience bounds if an assumption is in force.
StatRange DefaultRange(int side, int slot, uint8_t species, uint8_t level) {
    uint8_t base = uint8_t(Species_GetBaseStat(species, 3));
    int16_t lower = 0;
    int16_t upper = -1;
    bool assumed = g.mode == 1 ? stat_exp_opponent_assumption(&lower, &upper)
                               : stat_exp_assumption(side, slot, &lower, &upper);
    if (assumed) return stat_range_with_exp(base, level, uint16_t(lower), uint16_t(upper));
    return stat_range_base(base, level);
}

// Gives the bounds even when no assumption applies: lo 0 and hi -1 then become 0 and 65535, the
// full 16-bit range.
void ExpAssumption(int side, int slot, uint16_t* lower, uint16_t* upper) {
    int16_t lo = 0;
    int16_t hi = -1;
    if (g.mode == 1) {
        stat_exp_opponent_assumption(&lo, &hi);
    } else {
        stat_exp_assumption(side, slot, &lo, &hi);
    }
    *lower = uint16_t(lo);
    *upper = uint16_t(hi);
}

// Rebuilds one side's cards from nothing. g.viewer and g.mode must be set first, as they decide
// the sorting, the record source and which figures are exact.
void reader_build_cards(int side, int count, int picks) {
    // A count outside 1 to 6 is taken as 6 and a bad pick count as the whole team: count 0 with
    // picks 9 gives 6 and 6.
    if (count < 1 || count > 6) count = 6;
    if (picks < 1 || picks > count) picks = count;
    CardSet* set = &g.sets[side];
    std::memset(set, 0, sizeof *set);
    // Clears all six entries, so slots past count answer -1 and not a card of the last battle.
    for (int i = 0; i < 6; i++) g.cardOfSlot[side][i] = -1;
    for (int i = 0; i < count; i++) g.slotOfCard[side][i] = uint8_t(i);
    // With viewer -1 this holds for both sides, so neither gets exact Speed or its held item,
    // while the sort below is skipped.
    bool opponent = side != g.viewer;
    if (g.mode == 1) {
        card_set_init(set, count, picks, opponent ? 1 : 0);
    } else {
        if (Opponent(side)) {
            // Species, then level: the cards never tell the opponent's team order.
            for (int i = 1; i < count; i++) {
                // An insertion sort. Species 25, 9, 25 at levels 50, 50, 48 in slots 0 to 2 give
                // slotOfCard 1, 2, 0. Equal pairs keep their slot order. The records are read
                // without a null test: reader_battle_start has checked both teams and the slots
                // stay below 6.
                uint8_t slot = g.slotOfCard[side][i];
                const uint8_t* r = Member(side, slot);
                int j = i - 1;
                while (j >= 0) {
                    const uint8_t* o = Member(side, g.slotOfCard[side][j]);
                    bool after = o[0] > r[0] || (o[0] == r[0] && o[kMemberLevel] > r[kMemberLevel]);
                    if (!after) break;
                    g.slotOfCard[side][j + 1] = g.slotOfCard[side][j];
                    j--;
                }
                g.slotOfCard[side][j + 1] = slot;
            }
        }
        card_set_init_brought(set, count, picks, opponent ? 1 : 0);
    }
    // Has to follow the sort, since it inverts the finished order.
    for (int i = 0; i < count; i++) g.cardOfSlot[side][g.slotOfCard[side][i]] = int8_t(i);
    for (int i = 0; i < count; i++) {
        int slot = g.slotOfCard[side][i];
        const uint8_t* r = Member(side, slot);
        if (r == nullptr) continue;
        const CreatureRecord& c = *reinterpret_cast<const CreatureRecord*>(r);
        uint16_t moves[4] = {c.moves[0], c.moves[1], c.moves[2], c.moves[3]};
        uint8_t base = uint8_t(Species_GetBaseStat(c.species, 3));
        bool own = side == g.viewer;
        // Only the viewer's own Speed is passed as a figure; other cards get 0 here and a range
        // just below.
        card_fill(set, i, c.species, c.level, c.hp, c.max_hp, moves, base, own ? c.speed : 0);
        if (own) {
            set->cards[i].item = c.held_item;
        } else {
            StatRange r2 = DefaultRange(side, slot, c.species, c.level);
            set->cards[i].speed = set->cards[i].speedShown = r2;
        }
    }
    if (g.mode == 0) {
        if (side == g.viewer) {
            // The first picks slots are the ones brought, but the mask is in card numbers, hence
            // the lookup. Three picks on an unsorted team give 0b111.
            uint32_t mask = 0;
            for (int slot = 0; slot < picks && slot < 6; slot++) {
                if (g.cardOfSlot[side][slot] >= 0) mask |= 1u << g.cardOfSlot[side][slot];
            }
            card_set_picks(set, mask);
        }
        // Nobody is out until reader_sent_out reports it.
        g.activeSlot[side] = -1;
    }
}

void SaveMemory() {
    if (g.keyValid) enh_memory_save();
}

// Merges what earlier matches taught into freshly built cards. The cards and the key must both be
// in place, and a creature without an entry keeps its defaults.
void reader_apply_memory(int side) {
    if (!enh_trainer_memory_enabled() || !g.keyValid) return;
    TrainerMemoryRecord* record = tm_find(enh_memory(), g.key);
    if (record == nullptr) return;
    CardSet* set = &g.sets[side];
    for (int i = 0; i < set->count; i++) {
        BattleCard& card = set->cards[i];
        TrainerMemoryEntry* entry = tm_find_entry(record, card.species);
        if (entry == nullptr) continue;
        int slot = g.slotOfCard[side][i];
        uint16_t lower = 0;
        uint16_t upper = 0xFFFF;
        ExpAssumption(side, slot, &lower, &upper);
        uint8_t base = uint8_t(Species_GetBaseStat(card.species, 3));
        StatRange remembered = 0;
        if (tm_get_speed(entry, base, lower, upper, &remembered)) {
            // Both ranges must hold, so a remembered 60-80 and a default 70-90 leave 70-80.
            StatRange joined = stat_range_intersect(remembered, card.speed);
            const uint8_t* r = CardRecord(side, i);
            uint16_t trueSpeed = r != nullptr ? Read16(r + kMemberSpeed) : 0;
            int failed = 0;
            // Only the failed flag is wanted here; the returned range is dropped.
            stat_range_checked(joined, trueSpeed, card.speed, &failed);
            if (failed != 0) {
                enh_log("speed estimate failsafe: card %d memory %u-%u excludes its speed; reset", i,
                    stat_range_lowest(remembered), stat_range_highest(remembered));
                // The card keeps its default range, and the bad one is forgotten so that it
                // doesn't come back in the next match.
                tm_forget_speed(enh_memory(), g.key, card.species);
            } else {
                card.speed = card.speedShown = joined;
            }
        }
        for (int k = 0; k < 4; k++) {
            // A remembered move is shown only if the creature has it now.
            if (card.moves[k] != 0 && tm_move_known(entry, card.moves[k])) card_reveal_move(set, i, k);
        }
        if (entry->item != 0) card.item = entry->item;
        enh_log("memory: card %d (species %u) speed %u-%u, moves seen 0x%x, item %u", i, card.species,
            stat_range_lowest(card.speed), stat_range_highest(card.speed), card.revealed, card.item);
    }
}

// The memory key of the session's current match, while a viewer faces the computer.
bool SessionKey() {
    // Cleared first, so that every early return leaves the key marked unusable.
    g.keyValid = false;
    const SessionRecord* session = Session_GetCurrent();
    if (g.viewer < 0 || session == nullptr || session->match < 0 || session->match >= 256) return false;
    if (!reader_memory_key(&g.key, -1)) return false;
    g.keyValid = true;
    enh_log("memory key: game %d cup 0x%02x division %d round %d trainer %d", g.key.game, g.key.cup, g.key.division,
        g.key.round, g.key.trainer);
    return true;
}

// Records the opponent's team and then applies what was known. It needs the built cards, because
// the list is taken in card order.
void KeyAndTeam(int opponent) {
    g.keyValid = false;
    const uint8_t* team = reader_view_team(opponent);
    if (team == nullptr || team[kTeamComputer] == 0 || !SessionKey()) return;
    TrainerMemorySeen list[6]{};
    int n = 0;
    const CardSet& set = g.sets[opponent];
    for (int i = 0; i < set.count && n < 6; i++) {
        const uint8_t* r = CardRecord(opponent, i);
        if (r == nullptr) continue;
        list[n].species = r[0];
        list[n].level = r[kMemberLevel];
        // The moves are bytes 2 to 5 of the record, after the species and the held item.
        for (int k = 0; k < 4; k++) list[n].moves[k] = r[2 + k];
        n++;
    }
    // 0x60 is the key of mode 0x0600. Known creatures absent from this team are added to the list
    // without moves, up to six: three brought and four known with one shared make 3 + 3 = 6.
    if (g.key.cup == 0x60) {
        if (TrainerMemoryRecord* known = tm_find(enh_memory(), g.key)) {
            for (int e = 0; e < known->count && n < 6; e++) {
                bool listed = false;
                for (int i = 0; i < n; i++) listed = listed || list[i].species == known->entries[e].species;
                if (!listed) list[n++] = {known->entries[e].species, known->entries[e].level, {}};
            }
        }
    }
    tm_set_team(enh_memory(), g.key, list, n);
    char name[9]{};
    // Copies eight bytes into a zeroed array of nine, so the name is terminated even when it fills
    // its field.
    std::memcpy(name, team + kTeamName, 8);
    tm_set_name(enh_memory(), g.key, name);
    enh_memory_save();
    reader_apply_memory(opponent);
}

// False without a fighter, so callers needn't test for one first.
bool Transformed(int side) {
    const uint8_t* f = reader_view_fighter(side);
    return f != nullptr && (f[kFighterFlags] & 0x08) != 0;
}

// The card of the side's creature out, -1 none.
int CardOut(int side) {
    int slot = g.activeSlot[side];
    if (slot < 0 || slot > 5) return -1;
    return g.cardOfSlot[side][slot];
}

// Gives the modifiers between the raw Speed and the Speed in force. The game's records don't count
// the paralysis cuts here, so they are found by quartering the staged Speed until it is down to
// the current one.
SpeedModifiers reader_speed_stage(int side) {
    SpeedModifiers mods = speed_mods_none();
    const uint8_t* f = reader_view_fighter(side);
    if (f == nullptr) return mods;
    mods.stage = int8_t(int(f[kFighterSpeedStage]) - 7);
    const uint8_t* member = reader_view_member(side);
    if (member != nullptr && (member[kMemberStatus] & 0x40) != 0) {
        uint32_t value = speed_apply_stage(speed_ratio_table_standard(), Read16(f + kFighterRawSpeed), mods.stage);
        uint16_t current = Read16(f + kFighterSpeed);
        int count = 0;
        // Raw Speed 100 at stage 0 with a current 6 goes 100, 25, 6 and counts two cuts. A quarter
        // that would be 0 is held at 1, so a current Speed of 0 ends at the limit of eight.
        while (value > current && count < 8) {
            uint32_t next = value / 4;
            if (next == 0 && value < 4) next = 1;
            value = next;
            count++;
        }
        mods.paralysis = uint8_t(count);
    }
    return mods;
}

// Reveals a move only if the card lists it; a move that isn't one of its four changes nothing.
void reader_move_seen(int side, int card, int move, const char* source) {
    if (move == 0) return;
    CardSet* set = &g.sets[side];
    for (int k = 0; k < 4; k++) {
        if (set->cards[card].moves[k] != move) continue;
        card_reveal_move(set, card, k);
        enh_log("move: side %d card %d slot %d move %d (%s)", side, card, k, move, source);
        // Memory is about the opponent, so the viewer's own moves aren't stored.
        if (g.keyValid && side != g.viewer) {
            tm_add_move(enh_memory(), g.key, set->cards[card].species, uint16_t(move));
            enh_memory_save();
        }
        return;
    }
}

// Puts the held samples on the cards. It runs when a move is shown, the moment the viewer can see
// who went first.
void ApplySamples() {
    int opponent = g.viewer >= 0 ? 1 - g.viewer : -1;
    if (g.speed.pending && opponent >= 0) {
        // Cleared before use, so a sample counts once however many moves the turn shows.
        g.speed.pending = false;
        BattleCard& card = g.sets[opponent].cards[g.speed.card];
        StatRange range = card.speed;
        int failed = 0;
        int narrowed = stat_range_narrow(&range, g.speed.viewerFirst, g.speed.viewerSpeed, speed_ratio_table_standard(),
                                         g.speed.mods, g.speed.trueSpeed, g.speed.fallback, &failed);
        // A failed narrowing means the range no longer fits the real Speed, so the card and the
        // memory both start over.
        if (failed != 0) {
            card.speed = card.speedShown = g.speed.fallback;
            enh_log("speed estimate failsafe: card %d reset to %u-%u", g.speed.card, stat_range_lowest(card.speed),
                stat_range_highest(card.speed));
            if (g.keyValid) tm_forget_speed(enh_memory(), g.key, card.species);
        } else if (narrowed != 0) {
            card.speed = card.speedShown = range;
            enh_log("speed estimate: card %d now %u-%u", g.speed.card, stat_range_lowest(range),
                    stat_range_highest(range));
            if (g.keyValid) {
                uint16_t lower = 0;
                uint16_t upper = 0xFFFF;
                ExpAssumption(opponent, g.slotOfCard[opponent][g.speed.card], &lower, &upper);
                // Stored with the bounds it was narrowed under, the same ones reader_apply_memory
                // passes when reading it. It isn't saved here; the next turn order or the battle's
                // end does that.
                tm_set_speed(enh_memory(), g.key, card.species, uint8_t(Species_GetBaseStat(card.species, 3)), range,
                             lower, upper);
            }
        }
    }
    if (g.item.pending && opponent >= 0) {
        g.item.pending = false;
        BattleCard& card = g.sets[opponent].cards[g.item.card];
        card.item = g.item.item;
        enh_log("item: card %d holds item %u (it went off)", g.item.card, g.item.item);
        if (g.keyValid) {
            tm_set_item(enh_memory(), g.key, card.species, g.item.item);
            enh_memory_save();
        }
    }
}

// Leading and trailing literal text around the item variable of a template.
bool ItemTemplate(const char* templ, std::string* prefix, std::string* suffix, bool* variableBefore) {
    // Splits a template at its item marker "#42". Text before an earlier marker is dropped, since
    // that marker's value isn't known: "#05's #42 glows" gives prefix "'s ", suffix " glows" and
    // variableBefore true.
    if (templ == nullptr) return false;
    const char* at = std::strstr(templ, "#42");
    if (at == nullptr) return false;
    const char* start = templ;
    *variableBefore = false;
    for (const char* p = templ; p + 3 <= at; p++) {
        if (p[0] == '#' && p[1] >= '0' && p[1] <= '9' && p[2] >= '0' && p[2] <= '9') {
            start = p + 3;
            *variableBefore = true;
        }
    }
    prefix->assign(start, size_t(at - start));
    suffix->assign(at + 3);
    return true;
}

bool EndsWith(const std::string& text, const std::string& tail) {
    // The size test comes first, as the subtraction would wrap for a tail longer than the text.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Turns the status bits into the card's status number; the first match wins. Bit 0x40 gives 4, the
// number Publish tests for paralysis.
uint8_t StatusIndex(uint16_t status, bool badPoison) {
    if ((status & 0x07) != 0) return 1;
    if ((status & 0x20) != 0) return 5;
    if ((status & 0x10) != 0) return 6;
    if ((status & 0x40) != 0) return 4;
    if ((status & 0x08) != 0) return badPoison ? 3 : 2;
    return 0;
}

void CopyText(char* out, size_t size, const char* text) {
    // A null text becomes an empty one, and a long one is cut to fit with its terminator.
    std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

// Builds a whole new snapshot from the cards and the current battle records, so nothing stale
// survives from the one before.
void Publish() {
    if (!enh_summary_bars_enabled()) return;
    SummarySnapshot s{};
    std::memcpy(s.sides, g.sets, sizeof g.sets);
    // No viewer, -1, goes out as 0xFFFFFFFF.
    s.viewer = uint32_t(g.viewer);
    s.readerMode = uint8_t(g.mode);
    for (int side = 0; side < 2; side++) {
        const CardSet& set = g.sets[side];
        const uint8_t* team = reader_view_team(side);
        for (int i = 0; i < set.count && i < 6; i++) {
            const BattleCard& card = set.cards[i];
            const uint8_t* r = CardRecord(side, i);
            if (r != nullptr) {
                game_text_to_utf8(reinterpret_cast<const char*>(r + kMemberNickname), 11, s.nicknames[side][i],
                                  sizeof s.nicknames[side][i]);
                s.genderClass[side][i] = uint8_t(Species_GetGenderFromDv(card.species, Read16(r + kMemberDv)));
            }
            for (int k = 0; k < 4; k++) {
                int move = card.moves[k];
                // Only 1 to 251 have a name, found at index move - 1. Others get an empty name and
                // type 18, the index reader_type_index gives for no known type.
                bool named = move > 0 && move < 252;
                CopyText(s.moveNames[side][i][k], 32, named ? Msg_Get(6, move - 1) : "");
                s.moveTypes[side][i][k] = uint8_t(named ? reader_type_index(Move_GetType(move)) : 18);
            }
            CopyText(s.itemNames[side][i], 32, card.item != 0 ? Item_GetName(card.item) : "");
            s.portraitReady[side][i] = uint8_t(card_portrait_ready(side, i) ? 1 : 0);
            s.speciesShown[side][i] = card.speciesShown;
            StatRange shown = card.speed;
            const uint8_t* f = reader_view_fighter(side);
            // The game's active slot must also match the last slot reported sent out, so during a
            // switch the old fighter's figures aren't put on the new card. The min keeps the index
            // inside the six entries.
            bool out = team != nullptr && g.mode == 0 && g.cardOfSlot[side][std::min<int>(team[kTeamActive], 5)] == i &&
                       team[kTeamActive] == g.activeSlot[side];
            if (out && f != nullptr) {
                // The viewer's own Speed is known and shown as it stands. For an opponent or a
                // transformed creature the range is shown with the present modifiers.
                if (side == g.viewer && !Transformed(side)) {
                    shown = stat_range_exact(Read16(f + kFighterSpeed));
                } else {
                    shown = stat_range_modified(card.speedShown, speed_ratio_table_standard(),
                                                reader_speed_stage(side));
                }
            } else if (card.status == 4) {
                // A creature on the bench has no stage, but paralysis still costs it one cut.
                SpeedModifiers mods = speed_mods_none();
                mods.paralysis = 1;
                shown = stat_range_modified(card.speed, speed_ratio_table_standard(), mods);
            }
            s.speedShown[side][i] = shown;
        }
    }
    enh_post_summary(s);
}

// The order screen's record of a side: its first participant (null while the screen is not up).
const OrderPlayer* OrderRecord(int side) {
    // Finds the side by the column its player points to, as the position in players needn't be the
    // side.
    const OrderScreen* screen = OrderSelect_Screen();
    if (screen->params == nullptr) return nullptr;
    for (int i = 0; i < 4; i++) {
        const OrderPlayer& p = screen->players[i];
        if (screen->active[i] != 0 && p.column == &screen->columns[side]) return &p;
    }
    return nullptr;
}

// The first order-screen frame: the cards of both sides from the screen's records.
void OrderScreenStart(const OrderPlayer* const records[2]) {
    card_portraits_release_all();
    // Set before the cards are built: Member and DefaultRange both choose their source by it.
    g.mode = 1;
    g.active = true;
    g.speed = {};
    g.item = {};
    // A controller number below 0 marks a computer player.
    const bool human0 = records[0]->controller >= 0;
    const bool human1 = records[1]->controller >= 0;
    g.viewer = human0 == human1 ? -1 : human0 ? 0 : 1;
    for (int side = 0; side < 2; side++) {
        int count = 0;
        for (int slot = 0; slot < 6; slot++) {
            g.orderParty[side][slot] = reinterpret_cast<const uint8_t*>(&records[side]->members[slot]);
            // One past the last filled slot, so a gap counts: creatures in slots 0, 1 and 3 give
            // 4.
            if (records[side]->members[slot].species != 0) count = slot + 1;
        }
        std::memset(g.partyOverride[side], 0, sizeof g.partyOverride[side]);
        reader_build_cards(side, count, records[side]->toChoose);
    }
    // SessionKey fails without a viewer, so 1 - g.viewer is 0 or 1 here.
    if (SessionKey()) reader_apply_memory(1 - g.viewer);
    const BattleCard& first = g.sets[0].cards[0];
    enh_log("order select: viewer %d, cards %d/%d, picks %d/%d, memory %d, row0 species %u hp %u/%u speed %u", g.viewer,
        g.sets[0].count, g.sets[1].count, g.sets[0].picks, g.sets[1].picks, g.keyValid ? 1 : 0, first.species,
        first.hp, first.maxHp, stat_range_lowest(first.speed));
}

}  // namespace

// Closes the gaps in the type numbers: 7 to 9 become 6 to 8, and 20 to 27 become 9 to 16. Any
// other number gives 18.
int32_t reader_type_index(int32_t type) {
    if (type >= 0 && type <= 5) return type;
    if (type >= 7 && type <= 9) return type - 1;
    if (type >= 20 && type <= 27) return type - 11;
    return 18;
}

// Builds the key from the session; a negative match means the session's own. On false, out is left
// untouched.
bool reader_memory_key(TrainerKey* out, int32_t match) {
    const SessionRecord* session = Session_GetCurrent();
    if (session == nullptr) return false;
    int32_t t = match < 0 ? session->match : match;
    if (t < 0 || t >= 256) return false;
    uint16_t m = session->mode;
    int32_t room = session->room;
    int32_t division = 0;
    int32_t trainer = t;
    if ((m & 0xFF00) == 0x0600) {
        division = 0;
    } else if ((m & 0xFF00) == 0x0300) {
        division = room;
        int32_t table = 0;
        int32_t row = 0;
        // When a pair is found, its table and row replace the room and the match number in the
        // key.
        if (enh_glc_memory_pair(room, t, &table, &row) != 0) {
            division = table;
            trainer = row;
        }
    } else {
        int low = m & 0xFF;
        // Of the remaining modes only 0, 1 and 3 have a key, and only 1 uses the room as its
        // division.
        if (m >= 256 || (low != 0 && low != 1 && low != 3)) return false;
        division = low == 1 ? room : 0;
    }
    out->game = 2;
    // Folds the mode into one byte by moving its high byte down four bits: 0x0302 gives 0x02 |
    // 0x30 = 0x32.
    out->cup = uint8_t((m & 0xFF) | ((m & 0xFF00) >> 4));
    out->division = uint8_t(division);
    out->round = uint8_t(session->flags & kSessionSecondRound);
    out->trainer = uint8_t(trainer);
    return true;
}

void reader_battle_start() {
    // Comes first because it puts the mode back to 0, and the cards below must be read from the
    // battle teams.
    reader_order_screen_end();
    g.active = false;
    g.speed = {};
    g.item = {};
    g.keyValid = false;
    // A row left from the last battle could otherwise credit its move to a creature of this one.
    for (auto& row : g.rows) row = {};
    g.withdrawnHadHp[0] = g.withdrawnHadHp[1] = -1;
    g.viewer = Viewer();
    const uint8_t* t[2] = {reader_view_team(0), reader_view_team(1)};
    // Leaves active false, so the hooks that test it do nothing for this battle.
    if (t[0] == nullptr || t[1] == nullptr) return;
    for (int side = 0; side < 2; side++) {
        std::memset(g.partyOverride[side], 0, sizeof g.partyOverride[side]);
        reader_build_cards(side, t[side][kTeamCount], t[side][kTeamPicks]);
    }
    // After both builds, since the team list and the remembered facts work on finished cards.
    if (g.viewer >= 0) KeyAndTeam(1 - g.viewer);
    card_portraits_release_all();
    g.active = true;
    const SessionRecord* session = Session_GetCurrent();
    enh_log("battle: viewer %d, cards %d/%d (brought %d/%d), mode 0x%04x", g.viewer, g.sets[0].count, g.sets[1].count,
        g.sets[0].picks, g.sets[1].picks, session != nullptr ? session->mode : 0xFFFF);
}

void reader_battle_end() {
    card_portraits_release_all();
    if (g.active && g.keyValid) enh_memory_save();
    if (g.active && enh_log_enabled()) {
        for (int side = 0; side < 2; side++) {
            for (int i = 0; i < g.sets[side].count; i++) {
                const BattleCard& c = g.sets[side].cards[i];
                enh_log("end: side %d card %d species %u hp %u/%u state %d revealed 0x%x speed %u-%u", side, i,
                        c.species, c.hp, c.maxHp, card_state(c), c.revealed, stat_range_lowest(c.speed),
                        stat_range_highest(c.speed));
            }
        }
    }
    // The cards and the viewer stay as they were, so reader_cards still shows the final state.
    g.active = false;
}

void reader_sent_out(int32_t side, int32_t slot) {
    if (!g.active || side < 0 || side > 1) return;
    // Stored even when it is out of range; CardOut then reports that nobody is out.
    g.activeSlot[side] = slot;
    if (slot < 0 || slot > 5) return;
    int card = g.cardOfSlot[side][slot];
    if (card < 0) return;
    card_set_active(&g.sets[side], card);
    const BattleCard& c = g.sets[side].cards[card];
    enh_log("sent out: side %d card %d (species %u)", side, card, c.species);
    // Only changed in memory; the save comes with the next turn order or another fact.
    if (g.keyValid && side != g.viewer) tm_add_creature(enh_memory(), g.key, c.species, c.level);
}

void reader_note_speed_compare() {
    // Tells reader_turn_order that Speed decided this turn, and not priority or an item.
    g.speedCompared = true;
}

void reader_note_switch(int32_t side, int32_t has_hp) {
    if (side >= 0 && side <= 1) g.withdrawnHadHp[side] = int8_t(has_hp != 0 ? 1 : 0);
}

// Turns the verdict, 1 for side 0 first and 2 for side 1, into at most one sample: a Speed
// comparison or an item.
void reader_turn_order(int32_t verdict) {
    bool bySpeed = g.speedCompared;
    // Used up before any return, so a turn that is skipped can't mark the next one.
    g.speedCompared = false;
    if (!g.active) return;
    // Samples whose move was never shown are dropped.
    g.speed = {};
    g.item = {};
    SaveMemory();
    if ((verdict != 1 && verdict != 2) || g.viewer < 0) return;
    int opponent = 1 - g.viewer;
    int card = CardOut(opponent);
    // A transformed fighter's Speed doesn't belong to its card, so such a turn teaches nothing.
    if (card < 0 || Transformed(0) || Transformed(1)) return;
    const uint8_t* own = reader_view_fighter(g.viewer);
    const uint8_t* foe = reader_view_fighter(opponent);
    if (own == nullptr || foe == nullptr) return;
    uint16_t viewerSpeed = Read16(own + kFighterSpeed);
    BattleCard& c = g.sets[opponent].cards[card];
    bool opponentFirst = verdict - 1 == opponent;
    if (bySpeed) {
        SpeedModifiers mods = reader_speed_stage(opponent);
        int slot = g.slotOfCard[opponent][card];
        g.speed = {true, card, !opponentFirst, viewerSpeed, mods, Read16(foe + kFighterRawSpeed),
                   DefaultRange(opponent, slot, c.species, c.level)};
        enh_log("turn: side %d first by Speed (%u vs stage %d)", verdict - 1, viewerSpeed, mods.stage);
        return;
    }
    // Without a Speed comparison, going first at equal priority leaves a quick item as the thing
    // to test for.
    if (!opponentFirst || reader_view_priorities_differ()) return;
    const uint8_t* member = reader_view_member(opponent);
    if (member == nullptr) return;
    uint16_t held = member[1];
    if (held == 0 || Item_GetEffect(held) != kEffectQuickItem || held == c.item) return;
    // Takes the highest Speed still possible, without paralysis. If even that is below the
    // viewer's, the item explains the order: at most 80 against 100 is a sample, at most 120 is
    // not.
    uint32_t upper =
        speed_apply_stage(speed_ratio_table_standard(), stat_range_highest(c.speed),
                          reader_speed_stage(opponent).stage);
    if (upper >= viewerSpeed) return;
    g.item = {true, card, held};
    enh_log("turn: side %d went first with item %u (Speed at most %u vs %u)", opponent, held, upper, viewerSpeed);
}

void reader_note_move_row(int32_t slot, int32_t side, int32_t move) {
    if (slot < 0 || slot >= kRingSlots) return;
    // A side of -1 is stored as 255, which reader_record_played turns away.
    g.rows[slot] = {uint16_t(move), uint8_t(side)};
}

void reader_record_played(int32_t slot) {
    if (!g.active || slot < 0 || slot >= kRingSlots || g.rows[slot].move == 0) return;
    int side = g.rows[slot].side;
    if (side > 1) return;
    ApplySamples();
    int card = CardOut(side);
    // A transformed creature uses copied moves, which say nothing about its own four.
    if (card >= 0 && (g.sets[side].cards[card].flags & kCardTransformed) == 0) {
        reader_move_seen(side, card, g.rows[slot].move, "message");
    }
}

void reader_move_shown(int32_t side, int32_t move) {
    if (!g.active || side < 0 || side > 1) return;
    ApplySamples();
    int card = CardOut(side);
    if (card < 0) return;
    BattleCard& c = g.sets[side].cards[card];
    // Runs before the Transform case below sets the flag, so Transform itself is still revealed as
    // the creature's own move.
    if ((c.flags & kCardTransformed) == 0) reader_move_seen(side, card, move, "used");
    if (move == kMoveTransform && Transformed(side) && (c.flags & kCardTransformed) == 0) {
        const uint8_t* f = reader_view_fighter(side);
        int other = 1 - side;
        int otherCard = CardOut(other);
        // Transform copies the target's Speed, so the target's range is the one to show; without a
        // target card its own range stays.
        StatRange range = otherCard >= 0 ? card_speed_range(g.sets[other].cards[otherCard]) : card_speed_range(c);
        card_set_form(&g.sets[side], card, f[kFighterSpecies], range);
        g.partyOverride[side][card] = reader_view_member(other);
        enh_log("transform: side %d card %d into species %u", side, card, f[kFighterSpecies]);
    }
}

// Learns a held item from a message by filling the template with each item name and comparing.
// Messages outside kIds are ignored.
void reader_item_message(int32_t side, int32_t message, const char* text) {
    static constexpr int kIds[] = {45, 64, 71, 72, 95, 134, 151, 153};
    if (!g.active || side < 0 || side > 1 || text == nullptr) return;
    if (std::find(std::begin(kIds), std::end(kIds), message) == std::end(kIds)) return;
    std::string prefix;
    std::string suffix;
    bool variableBefore = false;
    int card = CardOut(side);
    int found = 0;
    if (ItemTemplate(Msg_Get(16, message), &prefix, &suffix, &variableBefore)) {
        std::string shown = text;
        size_t best = 0;
        for (int item = 1; item <= 255; item++) {
            const char* name = Item_GetName(item);
            if (name == nullptr || name[0] == '\0') continue;
            std::string whole = prefix + name + suffix;
            bool match = variableBefore ? EndsWith(shown, whole) : shown == whole;
            // The longest name wins. With an empty prefix, a text ending in "Gold Berry" also ends
            // in "Berry".
            if (match && std::strlen(name) > best) {
                best = std::strlen(name);
                found = item;
            }
        }
    }
    if (found == 0 || card < 0) {
        enh_log("item message %d: side %d card %d, no item in \"%s\"", message, side, card, text);
        return;
    }
    BattleCard& c = g.sets[side].cards[card];
    if (c.item != found) enh_log("item: side %d card %d (species %u) holds item %u", side, card, c.species, found);
    c.item = uint16_t(found);
    // The card is updated for either side, the memory only for the opponent.
    if (g.keyValid && side != g.viewer) {
        tm_set_item(enh_memory(), g.key, c.species, uint16_t(found));
        enh_memory_save();
    }
}

// Brings HP, status and fainting up to date. The creature out is read from the battle display and
// the others from their party records, so a card follows what is seen.
void reader_update_cards() {
    if (!g.active) return;
    for (int side = 0; side < 2; side++) {
        CardSet* set = &g.sets[side];
        const uint8_t* f = reader_view_fighter(side);
        int out = CardOut(side);
        for (int i = 0; i < set->count; i++) {
            if (i == out && f != nullptr) {
                float hp = 0;
                uint16_t status = 0;
                if (reader_view_hud(side, &hp, &status)) {
                    // A bar between 0 and 1 shows 1, so a creature isn't taken as fainted before
                    // its bar is empty: 0.4 gives 1 and 37.8 gives 37.
                    uint16_t shown = hp > 1 ? uint16_t(hp) : hp > 0 ? 1 : 0;
                    card_set_hp(set, i, shown);
                    card_set_status(set, i, StatusIndex(status, f[20] != 0));
                }
                card_set_substitute(set, i, (f[kFighterSubstitute] & 0x10) != 0);
            } else if (const uint8_t* r = CardRecord(side, i)) {
                card_set_hp(set, i, Read16(r + kMemberHp));
                // The party status alone doesn't tell bad poison, so a poisoned creature on the
                // bench shows as plain poison.
                card_set_status(set, i, StatusIndex(r[kMemberStatus], false));
            }
            BattleCard& c = set->cards[i];
            // Marks a faint once, and only for a creature that has been out; one with 0 HP that
            // was never seen isn't announced.
            if (c.hp == 0 && (c.flags & kCardSeenOut) != 0 && (c.flags & kCardFainted) == 0) {
                card_mark_fainted(set, i);
                enh_log("fainted: side %d card %d", side, i);
            }
        }
        card_tick_fainted(set);
    }
    Publish();
}

void reader_update_card_models() {
    if (!g.active) return;
    int16_t view[2 * kCardViewValues];
    for (int side = 0; side < 2; side++) {
        for (int i = 0; i < g.sets[side].count; i++) CardModelRequest(side, i, CardRecord(side, i));
        int16_t* values = view + side * kCardViewValues;
        for (int k = 0; k < kCardViewValues; k++) values[k] = -1;
        // The view's card number is filled in here, as only the reader knows which card the slot
        // belongs to.
        if (g.mode == 0 && reader_view_portrait(side, values)) values[kViewCardOut] = int16_t(CardOut(side));
        // No card out means no species in the view, whatever the portrait call wrote.
        if (values[kViewCardOut] < 0) values[kViewSpecies] = 0;
    }
    CardModelUpdate(g.sets, g.mode == 0 ? view : nullptr);
}

void reader_order_screen_frame() {
    if (!enh_summary_bars_enabled()) return;
    const OrderPlayer* records[2] = {OrderRecord(0), OrderRecord(1)};
    if (records[0] == nullptr || records[1] == nullptr) return;
    // Mode 0 marks the first frame with both records present; later frames keep the cards already
    // built.
    if (g.mode == 0) OrderScreenStart(records);
    if (g.viewer >= 0) {
        CardSet* set = &g.sets[g.viewer];
        // In pick order, so that past the pick count the later picks are the ones left out.
        int picks[6];
        bool picked[6] = {};
        for (int k = 0; k < 6; k++) {
            const int8_t member = records[g.viewer]->order[k];
            // A negative entry is a choice not yet made. Valid ones go from team slot to card
            // number.
            picks[k] = member >= 0 && member < 6 ? g.cardOfSlot[g.viewer][member] : -1;
            if (picks[k] >= set->count) picks[k] = -1;
            if (picks[k] >= 0) picked[picks[k]] = true;
        }
        // Dropped choices are unmarked before the new ones are marked, so a changed pick doesn't
        // take up a place in the pick count.
        for (int i = 0; i < set->count; i++) {
            if (!picked[i]) card_unmark_brought(set, i);
        }
        for (int card : picks) {
            if (card >= 0) card_mark_brought(set, card);
        }
    }
    reader_update_card_models();  // no fighters on this screen: the portraits without a view
    Publish();
}

void reader_order_screen_end() {
    // Makes a second call, or one from a battle without this screen, do nothing.
    if (g.mode != 1) return;
    card_portraits_release_all();
    // Back to 0, so the next visit to the screen builds its cards anew.
    g.mode = 0;
    g.viewer = -1;
}

int32_t reader_viewer() {
    return g.viewer;
}

// True on the order screen as well as in a battle.
bool reader_active() {
    return g.active;
}

int32_t reader_withdrawn_had_hp(int32_t side) {
    return side >= 0 && side <= 1 ? g.withdrawnHadHp[side] : -1;
}

// Points into the live state, so the contents change with later hooks and the next build; null for
// a side other than 0 or 1.
const CardSet* reader_cards(int32_t side) {
    return side >= 0 && side <= 1 ? &g.sets[side] : nullptr;
}

int32_t reader_card_of_slot(int32_t side, int32_t slot) {
    return side >= 0 && side <= 1 && slot >= 0 && slot <= 5 ? g.cardOfSlot[side][slot] : -1;
}
