#pragma once

// What the player may know about each creature of the two battle sides: one card per creature in
// a set of up to six per side, kept by the battle reader and drawn by the summary bars from a
// copy; the colours the overlays give to statuses and move types; and the arithmetic of Speed
// ranges (the second-generation stat over all DVs and a range of stat experience, narrowing by
// who acted first, stages and paralysis). Plain functions on caller-owned records, no state.
//
//   CardSet set;
//   card_set_init(&set, 6, 3, 1);
//   card_fill(&set, 0, species, level, hp, maxHp, moves, baseSpeed, 0);
//   card_set_active(&set, 0);
//   StatRange r = card_speed_range(set.cards[0]);
//   stat_range_narrow(&r, viewerFirst, viewerSpeed, speed_ratio_table_standard(), mods, trueSpeed, r, &failed);

#include <cstddef>
#include <cstdint>

// Lowest value in bits 0-15, highest in bits 16-31.
using StatRange = uint32_t;

#pragma pack(push, 1)
struct BattleCard {
    uint8_t species;
    uint8_t speciesShown;  // differs from species after a transformation
    uint8_t level;
    uint8_t status;        // 0 none, 1 sleep, 2 poison, 3 bad poison, 4 paralysis, 5 freeze, 6 burn
    uint16_t hp;
    uint16_t maxHp;
    uint16_t item;         // 0 none known
    uint16_t moves[4];     // 0 empty
    uint8_t revealed;      // bit k: move slot k is known to the player
    uint8_t flags;         // kCard* below
    StatRange speed;
    StatRange speedShown;  // of the form shown
    uint16_t faintFrames;  // 65535: none counted
};

struct CardSet {
    BattleCard cards[6];
    uint8_t count;     // 0-6
    uint8_t picks;     // how many the side brings, 1..count
    uint8_t opponent;  // moves revealed one by one; 0 makes every filled card's moves known
    uint8_t zero;
};

struct SpeedModifiers {
    int8_t stage;
    uint8_t paralysis;
    uint16_t numerator;
    uint16_t denominator;
};

// What the summary bars draw, posted by the battle reader every frame; texts UTF-8, zero-padded.
struct SummarySnapshot {
    CardSet sides[2];
    char nicknames[2][6][32];     // a gender sign matching the creature's gender is dropped
    char moveNames[2][6][4][32];
    uint8_t moveTypes[2][6][4];   // the overlays' type index, 18 without a move
    StatRange speedShown[2][6];
    char itemNames[2][6][32];
    uint32_t viewer;              // the side of the human player
    uint8_t portraitReady[2][6];
    uint8_t speciesShown[2][6];
    uint8_t genderClass[2][6];    // 0, 1, 2
    uint8_t readerMode;           // nonzero on the order screen
    uint8_t pad[3];
};
#pragma pack(pop)

static_assert(sizeof(BattleCard) == 30 && offsetof(BattleCard, moves) == 10 && offsetof(BattleCard, flags) == 19 &&
              offsetof(BattleCard, speed) == 20 && offsetof(BattleCard, faintFrames) == 28);
static_assert(sizeof(CardSet) == 184 && offsetof(CardSet, count) == 180);
static_assert(sizeof(SpeedModifiers) == 6);
static_assert(offsetof(SummarySnapshot, nicknames) == 368 && offsetof(SummarySnapshot, moveNames) == 752 &&
              offsetof(SummarySnapshot, moveTypes) == 2288 && offsetof(SummarySnapshot, speedShown) == 2336 &&
              offsetof(SummarySnapshot, itemNames) == 2384 && offsetof(SummarySnapshot, viewer) == 2768 &&
              offsetof(SummarySnapshot, portraitReady) == 2772 && offsetof(SummarySnapshot, speciesShown) == 2784 &&
              offsetof(SummarySnapshot, genderClass) == 2796 && offsetof(SummarySnapshot, readerMode) == 2808 &&
              sizeof(SummarySnapshot) == 2812);

// Card flags.
constexpr uint8_t kCardDecided = 0x01;     // it is known whether the creature is brought
constexpr uint8_t kCardBrought = 0x02;
constexpr uint8_t kCardSeenOut = 0x04;     // its brought mark can no longer be taken back
constexpr uint8_t kCardOut = 0x08;         // now in battle
constexpr uint8_t kCardFainted = 0x10;
constexpr uint8_t kCardSubstitute = 0x20;
constexpr uint8_t kCardTransformed = 0x40;
constexpr uint8_t kCardNotBrought = 0x80;

// 13 stage ratios (-6..+6), the paralysis ratio, then the cap (low 16 bits); each ratio has the
// numerator in bits 0-15 and the denominator in bits 16-31.
struct SpeedRatioTable {
    uint32_t words[15];
};
// The battle reader's table: 25/100 .. 1/1 .. 4/1, paralysis 1/4, cap 999.
const SpeedRatioTable& speed_ratio_table_standard();

struct CardRgb {
    uint8_t r, g, b;
};

// How a card portrait is animated and tinted.
struct CardPortraitLook {
    uint32_t kind;   // 0 normal, 1 asleep, 2 frozen, 3 fainting, 4 not brought
    float speed;
    CardRgb tint;
    float amount;
    uint8_t faintingOver;
};

// Card operations: an index that is negative or not below the set's count does nothing.
int card_set_init(CardSet* set, int count, int picks, int opponent);  // -> picks
void card_set_init_brought(CardSet* set, int count, int picks, int opponent);
void card_fill(CardSet* set, int i, uint8_t species, uint8_t level, uint16_t hp, uint16_t maxHp,
               const uint16_t moves[4], uint8_t baseSpeed, uint16_t realSpeed);
int card_set_picks(CardSet* set, uint32_t mask);  // -> the number of cards now brought
void card_mark_brought(CardSet* set, int i);
void card_unmark_brought(CardSet* set, int i);
void card_set_active(CardSet* set, int i);
void card_reveal_move(CardSet* set, int i, int k);
void card_set_hp(CardSet* set, int i, uint16_t hp);
void card_set_status(CardSet* set, int i, uint8_t status);
void card_mark_fainted(CardSet* set, int i);
void card_set_form(CardSet* set, int i, uint8_t species, StatRange range);
void card_set_substitute(CardSet* set, int i, int on);
void card_tick_fainted(CardSet* set);
// 3 fainted, 4 not decided, 1 not brought, 2 with a status, else 0.
int card_state(const BattleCard& card);
int card_move_revealed(const BattleCard& card, int k);
StatRange card_speed_range(const BattleCard& card);
CardRgb card_status_color(uint8_t status);      // an index above 6 counts as 0
CardRgb type_color_light(uint8_t type);         // two fifths of the way to white
// The filled part of a bar of this width: at least 1 for any HP left, all of it at full HP.
int hp_bar_fill(uint32_t hp, uint32_t maxHp, int width);
CardPortraitLook card_portrait_look(const BattleCard& card, uint16_t faintingFrames);

// Speed ranges.
constexpr StatRange stat_range_make(uint16_t lowest, uint16_t highest) {
    return uint32_t(lowest) | uint32_t(highest) << 16;
}
constexpr uint16_t stat_range_lowest(StatRange r) {
    return uint16_t(r & 0xFFFF);
}
constexpr uint16_t stat_range_highest(StatRange r) {
    return uint16_t(r >> 16);
}
// The second-generation non-HP stat; 999 when the sum before + 5 would pass 993.
uint16_t gen2_stat(uint8_t base, uint8_t dv, uint16_t statExp, uint8_t level);
StatRange stat_range_base(uint8_t base, uint8_t level);
StatRange stat_range_with_exp(uint8_t base, uint8_t level, uint16_t lower, uint16_t upper);
StatRange stat_range_exact(uint16_t value);
StatRange stat_range_checked(StatRange range, uint16_t trueValue, StatRange fallback, int* failed);
// {max of the lowests, min of the highests}; b when that is empty.
StatRange stat_range_intersect(StatRange a, StatRange b);
// A range learnt under stat experience oldLower..oldUpper, as the same creature shows it under
// newLower..newUpper.
StatRange stat_range_rederive(StatRange range, uint8_t base, uint8_t level, uint16_t oldLower, uint16_t oldUpper,
                              uint16_t newLower, uint16_t newUpper);
SpeedModifiers speed_mods_none();
uint32_t speed_apply_stage(const SpeedRatioTable& table, uint32_t value, int stage);
uint32_t speed_effective(const SpeedRatioTable& table, uint32_t value, const SpeedModifiers& mods);
StatRange stat_range_modified(StatRange range, const SpeedRatioTable& table, const SpeedModifiers& mods);
// Narrows the opponent's range by one turn whose order Speed decided; 1 when it narrowed. When the
// opponent's true Speed lies outside the result, the range becomes the fallback and failed is 1.
int stat_range_narrow(StatRange* range, int viewerFirst, uint32_t viewerSpeed, const SpeedRatioTable& table,
                      const SpeedModifiers& opponentMods, uint16_t trueSpeed, StatRange fallback, int* failed);
