/*
 * Keeps the per-side battle cards and does the Speed arithmetic behind the ranges they show. A set
 * starts with card_set_init, because the other card operations test their index against its count;
 * card_fill then loads a card, and later calls change single facts on it. Who is brought lives
 * only in the flag bits, and marking a card or sending it out settles the undecided ones once the
 * picks are reached. Drawing code reads the result through card_state, card_speed_range and
 * card_portrait_look. Speed runs from gen2_stat to a range, then through stage, paralysis and a
 * free ratio in speed_effective, which stat_range_narrow searches backwards.
 */
#include "host/enhancements/Cards.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t Ratio(uint32_t numerator, uint32_t denominator) {
    // The shift binds tighter than the or, so Ratio(1, 4) gives 0x00040001.
    return numerator | denominator << 16;
}

// The order matters: speed_apply_stage reads entry stage + 6, so 1/1 must stay at index 6, and
// speed_effective reads the paralysis ratio at 13. The last word is a plain number, not a ratio.
constexpr SpeedRatioTable kStandardRatios{{Ratio(25, 100), Ratio(28, 100), Ratio(33, 100), Ratio(40, 100),
                                           Ratio(50, 100), Ratio(66, 100), Ratio(1, 1), Ratio(15, 10), Ratio(2, 1),
                                           Ratio(25, 10), Ratio(3, 1), Ratio(35, 10), Ratio(4, 1), Ratio(1, 4), 999}};

// Indexed by BattleCard::status; entry 0 also serves values above 6.
constexpr CardRgb kStatusColors[7] = {{255, 255, 255}, {150, 200, 255}, {160, 64, 200}, {90, 20, 140},
                                      {248, 216, 48},  {64, 224, 208},  {224, 48, 32}};

constexpr CardRgb kTypeColors[19] = {
    {168, 168, 120}, {192, 48, 40},   {168, 144, 240}, {160, 64, 160}, {224, 192, 104}, {184, 160, 56}, {168, 184, 32},
    {112, 88, 152},  {184, 184, 208}, {240, 128, 48},  {104, 144, 240}, {120, 200, 80}, {248, 208, 48}, {248, 88, 136},
    {152, 216, 216}, {112, 56, 248},  {112, 88, 72},   {238, 153, 172}, {104, 160, 144}};

// Gives null for a null set as well as for a bad index, so callers need only one test.
BattleCard* CardAt(CardSet* set, int i) {
    return set != nullptr && i >= 0 && i < set->count ? &set->cards[i] : nullptr;
}

int BroughtCount(const CardSet& set) {
    int n = 0;
    for (int i = 0; i < set.count; i++) {
        n += (set.cards[i].flags & (kCardDecided | kCardBrought)) == (kCardDecided | kCardBrought) ? 1 : 0;
    }
    return n;
}

// Once the side's picks are all known, the cards still undecided are not brought.
void SettleUndecided(CardSet* set) {
    // Below the pick count an undecided card may still be brought, so nothing can be concluded
    // yet.
    if (BroughtCount(*set) < set->picks) {
        return;
    }
    for (int i = 0; i < set->count; i++) {
        BattleCard& card = set->cards[i];
        if ((card.flags & kCardDecided) == 0) {
            // 0x7C clears the decided, brought and not-brought bits and keeps the rest.
            // kCardNotBrought records that this was inferred, which lets card_unmark_brought
            // reopen the card.
            card.flags = uint8_t((card.flags & 0x7C) | kCardDecided | kCardNotBrought);
        }
    }
}

// Rounds down: 99 at 25/100 gives 24. The product is taken in 64 bits so it can't overflow, and a
// ratio with a zero half leaves the value unchanged instead of dividing by zero.
uint32_t ApplyRatio(uint32_t value, uint32_t ratio) {
    const uint32_t numerator = ratio & 0xFFFF;
    const uint32_t denominator = ratio >> 16;
    return numerator != 0 && denominator != 0 ? uint32_t(uint64_t(value) * numerator / denominator) : value;
}

uint32_t Clamp(uint32_t v, uint32_t lower, uint32_t upper) {
    return v < lower ? lower : v > upper ? upper : v;
}

// The smallest r with r x r >= e, within 1..255.
uint32_t StatExpRoot(uint32_t e) {
    uint32_t lo = 1;
    uint32_t hi = 255;
    while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        if (mid * mid >= e) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

}  // namespace

const SpeedRatioTable& speed_ratio_table_standard() {
    return kStandardRatios;
}

int card_set_init(CardSet* set, int count, int picks, int opponent) {
    std::memset(set, 0, sizeof *set);
    count = std::clamp(count, 0, 6);
    set->count = uint8_t(count);
    // Zero, negative or too large picks mean the whole side: count 3 with picks 0 or 5 stores 3.
    set->picks = uint8_t(picks > 0 && picks < count ? picks : count);
    set->opponent = uint8_t(opponent != 0 ? opponent : 0);
    return set->picks;
}

void card_set_init_brought(CardSet* set, int count, int picks, int opponent) {
    card_set_init(set, count, picks, opponent);
    // When the side brings everyone there is nothing to find out. Otherwise the cards stay
    // undecided as card_set_init left them.
    if (set->count > 0 && set->picks == set->count) {
        for (int i = 0; i < set->count; i++) {
            set->cards[i].flags = kCardDecided | kCardBrought;
        }
    }
}

// Loads the creature's data but keeps status and the brought and seen-out marks, so a card can be
// filled again during a battle. moves must point to four entries.
void card_fill(CardSet* set, int i, uint8_t species, uint8_t level, uint16_t hp, uint16_t maxHp,
               const uint16_t moves[4], uint8_t baseSpeed, uint16_t realSpeed) {
    BattleCard* card = CardAt(set, i);
    if (card == nullptr) {
        return;
    }
    card->species = species;
    card->speciesShown = species;
    card->level = level;
    card->hp = hp;
    card->maxHp = maxHp;
    card->item = 0;
    std::memcpy(card->moves, moves, sizeof card->moves);
    // A nonzero realSpeed gives a range of one value; 0 means unknown, so the range spans what
    // base Speed and level allow.
    card->speed = realSpeed != 0 ? stat_range_exact(realSpeed) : stat_range_base(baseSpeed, level);
    card->speedShown = card->speed;
    card->flags &= uint8_t(~kCardTransformed);
    if (set->opponent == 0) {
        card->revealed = 15;
    }
    // A creature that is already down when loaded gets the 65535 mark, so its portrait shows as
    // fainted at once without playing the animation.
    if (hp == 0 && maxHp != 0) {
        card->flags |= kCardFainted;
        card->faintFrames = 65535;
    }
}

// Overwrites earlier marks with bit i of the mask for card i. A card seen out stays brought
// whatever the mask says, so mask 0b11 with card 4 seen out returns 3.
int card_set_picks(CardSet* set, uint32_t mask) {
    for (int i = 0; i < set->count; i++) {
        BattleCard& card = set->cards[i];
        if ((mask >> i & 1) != 0 || (card.flags & kCardSeenOut) != 0) {
            card.flags = uint8_t((card.flags & 0x7C) | kCardDecided | kCardBrought);
        } else {
            // Left out by an explicit choice, so kCardNotBrought stays clear and
            // card_unmark_brought will not reopen this card.
            card.flags = uint8_t((card.flags & 0x78) | kCardDecided);
        }
    }
    return BroughtCount(*set);
}

void card_mark_brought(CardSet* set, int i) {
    BattleCard* card = CardAt(set, i);
    if (card == nullptr || (card->flags & kCardDecided) != 0) {
        return;
    }
    // With the picks already full the card is not marked, and the settling below turns it into not
    // brought instead.
    if (BroughtCount(*set) < set->picks) {
        card->flags = uint8_t((card->flags & 0x7C) | kCardDecided | kCardBrought);
    }
    SettleUndecided(set);
}

void card_unmark_brought(CardSet* set, int i) {
    BattleCard* card = CardAt(set, i);
    // Only a brought card that was never seen out can be taken back.
    if (card == nullptr || (card->flags & (kCardBrought | kCardSeenOut)) != kCardBrought) {
        return;
    }
    card->flags &= uint8_t(~(kCardDecided | kCardBrought | kCardSeenOut));
    // Once some card has been seen out, the inferred not-brought marks stay as they are.
    for (int k = 0; k < set->count; k++) {
        if ((set->cards[k].flags & kCardSeenOut) != 0) {
            return;
        }
    }
    // The inference rested on a full set of picks, which no longer holds, so the cards it ruled
    // out become undecided again.
    for (int k = 0; k < set->count; k++) {
        BattleCard& other = set->cards[k];
        if ((other.flags & kCardNotBrought) != 0) {
            other.flags &= uint8_t(~(kCardNotBrought | kCardDecided));
        }
    }
}

// Sending a card out proves it is brought, even if it was marked otherwise. Whoever was out loses
// its substitute and transformation and shows its own species and Speed again, while HP and status
// stay.
void card_set_active(CardSet* set, int i) {
    BattleCard* card = CardAt(set, i);
    if (card == nullptr) {
        return;
    }
    for (int k = 0; k < set->count; k++) {
        BattleCard& other = set->cards[k];
        if (k != i && (other.flags & kCardOut) != 0) {
            other.flags &= uint8_t(~(kCardOut | kCardSubstitute | kCardTransformed));
            other.speciesShown = other.species;
            other.speedShown = other.speed;
        }
    }
    // 0x70 keeps the fainted, substitute and transformed bits, so a repeated call for the card
    // already out loses nothing.
    card->flags = uint8_t((card->flags & 0x70) | kCardDecided | kCardBrought | kCardSeenOut | kCardOut);
    SettleUndecided(set);
}

void card_reveal_move(CardSet* set, int i, int k) {
    if (BattleCard* card = CardAt(set, i); card != nullptr && k >= 0 && k < 4) {
        card->revealed |= uint8_t(1 << k);
    }
}

// Does not set the fainted flag, even for 0; that is left to card_mark_fainted.
void card_set_hp(CardSet* set, int i, uint16_t hp) {
    if (BattleCard* card = CardAt(set, i)) {
        card->hp = hp;
    }
}

void card_set_status(CardSet* set, int i, uint8_t status) {
    if (BattleCard* card = CardAt(set, i)) {
        card->status = status;
    }
}

void card_mark_fainted(CardSet* set, int i) {
    // Repeated calls are ignored, as resetting faintFrames would start the fainting animation
    // again.
    if (BattleCard* card = CardAt(set, i); card != nullptr && (card->flags & kCardFainted) == 0) {
        card->flags |= kCardFainted;
        card->hp = 0;
        card->faintFrames = 0;
    }
}

// Changes only the shown species and Speed; the originals stay for card_set_active to restore when
// another card goes out.
void card_set_form(CardSet* set, int i, uint8_t species, StatRange range) {
    if (BattleCard* card = CardAt(set, i)) {
        card->speciesShown = species;
        card->speedShown = range;
        card->flags |= kCardTransformed;
    }
}

void card_set_substitute(CardSet* set, int i, int on) {
    if (BattleCard* card = CardAt(set, i)) {
        card->flags = uint8_t(on != 0 ? card->flags | kCardSubstitute : card->flags & ~kCardSubstitute);
    }
}

void card_tick_fainted(CardSet* set) {
    for (int i = 0; i < set->count; i++) {
        BattleCard& card = set->cards[i];
        // Stopping at 65535 keeps the counter from wrapping to 0 and replaying the animation.
        if ((card.flags & kCardFainted) != 0 && card.faintFrames != 65535) {
            card.faintFrames++;
        }
    }
}

// The order of the tests is the priority: a fainted card reports 3 even with a status or
// undecided. Testing for a missing brought bit covers both inferred and chosen leave-outs.
int card_state(const BattleCard& card) {
    if ((card.flags & kCardFainted) != 0) {
        return 3;
    }
    if ((card.flags & kCardDecided) == 0) {
        return 4;
    }
    if ((card.flags & kCardBrought) == 0) {
        return 1;
    }
    return card.status != 0 ? 2 : 0;
}

int card_move_revealed(const BattleCard& card, int k) {
    // The slot must also hold a move, since card_fill sets all four revealed bits on the player's
    // side even for empty slots.
    return k >= 0 && k <= 3 && card.moves[k] != 0 && (card.revealed >> k & 1) != 0 ? 1 : 0;
}

StatRange card_speed_range(const BattleCard& card) {
    return (card.flags & kCardTransformed) != 0 ? card.speedShown : card.speed;
}

CardRgb card_status_color(uint8_t status) {
    return kStatusColors[status <= 6 ? status : 0];
}

CardRgb type_color_light(uint8_t type) {
    const CardRgb c = kTypeColors[std::min<uint8_t>(type, 18)];
    // Adds two fifths of the distance to 255: 40 becomes 40 + 430 / 5 = 126, and 255 stays 255, so
    // the byte can't overflow.
    auto lift = [](uint8_t v) { return uint8_t(v + (510 - 2 * v) / 5); };
    return {lift(c.r), lift(c.g), lift(c.b)};
}

int hp_bar_fill(uint32_t hp, uint32_t maxHp, int width) {
    if (width <= 0 || hp == 0 || maxHp == 0) {
        return 0;
    }
    if (hp >= maxHp) {
        return width;
    }
    // 1 of 300 HP on a width of 48 rounds down to 0 and is raised to 1; 299 of 300 gives 47.
    return std::max(1, int(uint64_t(width) * hp / maxHp));
}

// Starts from a normal, untinted look at full speed and changes what the card's state needs. A
// black tint with a larger amount darkens more: 0.25 for undecided, 0.6 for not brought.
CardPortraitLook card_portrait_look(const BattleCard& card, uint16_t faintingFrames) {
    CardPortraitLook look{0, 1.0f, {0, 0, 0}, 0.0f, 0};
    if ((card.flags & kCardFainted) != 0) {
        look.kind = 3;
        // The 65535 mark passes this for every faintingFrames, so such a card is shown grey and
        // still from the start.
        if (card.faintFrames >= faintingFrames) {
            look.faintingOver = 1;
            look.speed = 0.0f;
            look.tint = {128, 128, 128};
            look.amount = 0.7f;
        }
    } else if ((card.flags & kCardDecided) == 0) {
        look.amount = 0.25f;
    } else if ((card.flags & kCardBrought) != 0) {
        if (card.status != 0) {
            look.tint = card_status_color(card.status);
            look.amount = 0.45f;
            if (card.status == 1) {
                look.kind = 1;
            } else if (card.status == 5) {
                look.kind = 2;
            } else {
                look.speed = 0.5f;
            }
        }
    } else {
        look.kind = 4;
        look.speed = 0.0f;
        look.amount = 0.6f;
    }
    return look;
}

uint16_t gen2_stat(uint8_t base, uint8_t dv, uint16_t statExp, uint8_t level) {
    // Both divisions drop the fraction. Base 100 at level 50 gives 105 with DV 0 and no
    // experience, and (200 + 30 + 63) * 50 / 100 + 5 = 151 with DV 15 and full experience.
    const uint32_t sum = (2u * base + 2u * dv + StatExpRoot(statExp) / 4) * level / 100;
    return sum >= 994 ? 999 : uint16_t(sum + 5);
}

StatRange stat_range_base(uint8_t base, uint8_t level) {
    return stat_range_make(gen2_stat(base, 0, 0, level), gen2_stat(base, 15, 65535, level));
}

StatRange stat_range_with_exp(uint8_t base, uint8_t level, uint16_t lower, uint16_t upper) {
    // If lower exceeds upper, upper serves for both ends.
    return stat_range_make(gen2_stat(base, 0, std::min(lower, upper), level), gen2_stat(base, 15, upper, level));
}

StatRange stat_range_exact(uint16_t value) {
    return stat_range_make(value, value);
}

// The fallback is returned without being tested against trueValue itself.
StatRange stat_range_checked(StatRange range, uint16_t trueValue, StatRange fallback, int* failed) {
    const bool outside = trueValue < stat_range_lowest(range) || trueValue > stat_range_highest(range);
    if (failed != nullptr) {
        *failed = outside ? 1 : 0;
    }
    return outside ? fallback : range;
}

// Argument order matters when the ranges don't meet: 100..120 with 130..150 gives 130..150, so
// pass the more reliable range as b.
StatRange stat_range_intersect(StatRange a, StatRange b) {
    const uint16_t lowest = std::max(stat_range_lowest(a), stat_range_lowest(b));
    const uint16_t highest = std::min(stat_range_highest(a), stat_range_highest(b));
    return lowest <= highest ? stat_range_make(lowest, highest) : b;
}

// For each DV, finds which stat experience could have produced the range, moves that span into the
// new limits and joins the resulting stats. For base 100, level 50, range 105..105 and old limits
// 0..0, only DV 0 fits; new limits 65535..65535 then give 136..136.
StatRange stat_range_rederive(StatRange range, uint8_t base, uint8_t level, uint16_t oldLower, uint16_t oldUpper,
                              uint16_t newLower, uint16_t newUpper) {
    const uint32_t lowest = stat_range_lowest(range);
    const uint32_t highest = stat_range_highest(range);
    uint32_t resultLow = 0xFFFFFFFF;
    uint32_t resultHigh = 0;
    bool any = false;
    for (uint8_t dv = 0; dv < 16; dv++) {
        // Clamping makes the stat flat outside the old limits, so a span not cut by the range
        // reaches 0 or 65536 and later widens to the new limits. oldLower must not exceed
        // oldUpper, or the stat would no longer grow with v.
        auto stat = [&](uint32_t v) { return gen2_stat(base, dv, uint16_t(Clamp(v, oldLower, oldUpper)), level); };
        // The smallest v in 0..65536 whose stat passes the test (65537 when none does); the stat
        // grows with v, so a binary search finds it.
        auto first = [&](auto passes) {
            uint32_t lo = 0;
            uint32_t hi = 65537;
            while (lo < hi) {
                const uint32_t mid = (lo + hi) / 2;
                if (passes(stat(mid))) {
                    hi = mid;
                } else {
                    lo = mid + 1;
                }
            }
            return lo;
        };
        const int64_t x0 = first([&](uint32_t s) { return s >= lowest; });
        const int64_t x1 = int64_t(first([&](uint32_t s) { return s > highest; })) - 1;
        // This DV can't produce a stat inside the range, so it adds nothing.
        if (x0 > 65535 || x1 < 0 || x1 < x0) {
            continue;
        }
        const uint16_t u = gen2_stat(base, dv, uint16_t(Clamp(uint32_t(x0), newLower, newUpper)), level);
        const uint16_t w = gen2_stat(base, dv, uint16_t(Clamp(uint32_t(x1), newLower, newUpper)), level);
        resultLow = std::min<uint32_t>(resultLow, u);
        resultHigh = std::max<uint32_t>(resultHigh, w);
        any = true;
    }
    if (!any || resultHigh < resultLow) {
        // Without a usable DV the old range teaches nothing, so the full range for the new limits
        // is returned.
        return stat_range_with_exp(base, level, newLower, newUpper);
    }
    return stat_range_make(uint16_t(resultLow), uint16_t(resultHigh));
}

SpeedModifiers speed_mods_none() {
    return {0, 0, 1, 1};
}

uint32_t speed_apply_stage(const SpeedRatioTable& table, uint32_t value, int stage) {
    stage = std::clamp(stage, -6, 6);
    // The stage clamp above keeps this index within 0..12. At +6 a Speed of 300 becomes 1200 and
    // is cut to 999; a cap of 0 means no cap, and the result is at least 1.
    value = ApplyRatio(value, table.words[stage + 6]);
    const uint32_t cap = table.words[14] & 0xFFFF;
    return cap != 0 && value > cap ? cap : std::max<uint32_t>(value, 1);
}

// Each step rounds down, so their order affects the result: 150 at stage -1 gives 99, then one
// paralysis gives 24. The free ratio comes after the cap and may exceed it; the final clamp makes
// the value fit a StatRange half.
uint32_t speed_effective(const SpeedRatioTable& table, uint32_t value, const SpeedModifiers& mods) {
    value = speed_apply_stage(table, value, mods.stage);
    for (uint32_t p = 0; p < mods.paralysis && value > 1; p++) {
        value = std::max<uint32_t>(ApplyRatio(value, table.words[13]), 1);
    }
    if (mods.numerator != 0 && mods.denominator != 0) {
        value = uint32_t(uint64_t(value) * mods.numerator / mods.denominator);
    }
    return Clamp(value, 1, 65535);
}

// Converting the two ends is enough because a higher Speed never gives a lower effective one.
StatRange stat_range_modified(StatRange range, const SpeedRatioTable& table, const SpeedModifiers& mods) {
    return stat_range_make(uint16_t(speed_effective(table, stat_range_lowest(range), mods)),
                           uint16_t(speed_effective(table, stat_range_highest(range), mods)));
}

int stat_range_narrow(StatRange* range, int viewerFirst, uint32_t viewerSpeed, const SpeedRatioTable& table,
                      const SpeedModifiers& opponentMods, uint16_t trueSpeed, StatRange fallback, int* failed) {
    uint32_t l = stat_range_lowest(*range);
    uint32_t h = stat_range_highest(*range);
    auto effective = [&](uint32_t s) { return speed_effective(table, s, opponentMods); };
    bool changed = false;
    // The effective Speed grows with the Speed, so the searches below are binary.
    if (l <= h && viewerFirst != 0) {
        if (viewerSpeed < effective(h)) {
            // The largest s in l..h - 1 with E(s) <= c, when there is one.
            uint32_t lo = l;
            uint32_t hi = h;  // the first s in l..h with E(s) > c lies in lo..hi
            while (lo < hi) {
                const uint32_t mid = lo + (hi - lo) / 2;
                if (effective(mid) > viewerSpeed) {
                    hi = mid;
                } else {
                    lo = mid + 1;
                }
            }
            // If even the lowest Speed is too fast, the observation contradicts the range, and the
            // range is left as it was.
            if (lo > l) {
                h = lo - 1;
                changed = true;
            }
        }
    } else if (l <= h) {
        // The smallest s in l..h with E(s) >= c, when there is one above l.
        uint32_t lo = l;
        // h + 1 stands for no match, in which case nothing is cut.
        uint32_t hi = h + 1;
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (effective(mid) >= viewerSpeed) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        if (lo <= h && lo > l) {
            l = lo;
            changed = true;
        }
    }
    // Tested on the new bounds before they are stored, and also when nothing was cut. An inverted
    // range skips both searches and always ends here. The return value is 0 although the range was
    // replaced, so callers need failed to notice it.
    if (trueSpeed < l || trueSpeed > h) {
        *range = fallback;
        if (failed != nullptr) {
            *failed = 1;
        }
        return 0;
    }
    if (failed != nullptr) {
        *failed = 0;
    }
    if (changed) {
        *range = stat_range_make(uint16_t(l), uint16_t(h));
        return 1;
    }
    return 0;
}
