/*
 * Checks the battle cards' marks and drawing values, and the whole-number arithmetic that bounds
 * an opponent's Speed. The card tests drive one CardSet through a sequence of calls, so an
 * expectation depends on the marks left by the calls before it. The Speed tests are mostly tables
 * of independent cases, where a range is compared as one value holding both ends.
 */
#include <gtest/gtest.h>

#include "host/enhancements/Cards.h"

namespace {

// Two known moves and two empty slots; the zeros let the tests tell an empty slot from one not yet
// revealed.
const uint16_t kMoves[4] = {33, 45, 0, 0};

// The return value is the number of picks after clamping, and the set keeps the clamped count.
// Nine cards become six; picks of 0 or above the count become the count, so 6/0 and 6/7 both give
// 6, and a count of -1 gives 0.
TEST(Cards, InitClampsCountAndPicks) {
    CardSet set;
    EXPECT_EQ(card_set_init(&set, 9, 3, 1), 3);
    EXPECT_EQ(set.count, 6);
    const struct {
        int count, picks, expected;
    } cases[] = {{6, 0, 6}, {6, 7, 6}, {6, 6, 6}, {4, 2, 2}, {-1, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(card_set_init(&set, c.count, c.picks, 0), c.expected) << c.count << "/" << c.picks;
    }
    // Three cards for three picks leave nothing to choose, so they start decided and brought. With
    // six cards for three picks the flags stay 0.
    card_set_init_brought(&set, 3, 3, 1);
    EXPECT_EQ(set.cards[2].flags, kCardDecided | kCardBrought);
    card_set_init_brought(&set, 6, 3, 1);
    EXPECT_EQ(set.cards[0].flags, 0);
}

TEST(Cards, BroughtMarksSettleAndTakeBack) {
    CardSet set;
    card_set_init(&set, 6, 3, 1);
    // The third mark uses up the three picks, which settles cards 1, 3 and 5 as not brought (state
    // 1) without a call for them.
    for (int i : {0, 2, 4}) {
        card_mark_brought(&set, i);
    }
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(card_state(set.cards[i]), i % 2 == 0 ? 0 : 1) << i;
    }
    // Two of three picks are left, so the settling is undone: the card taken back and the three
    // not-brought ones are undecided (state 4) again.
    card_unmark_brought(&set, 2);
    for (int i : {1, 2, 3, 5}) {
        EXPECT_EQ(card_state(set.cards[i]), 4) << "undecided again: " << i;
    }
    EXPECT_EQ(card_state(set.cards[0]), 0);

    // A card seen out cannot be taken back, and keeps the others decided.
    card_mark_brought(&set, 2);
    card_set_active(&set, 0);
    EXPECT_EQ(set.cards[0].flags & 0x0F, 0x0F);
    card_unmark_brought(&set, 0);
    EXPECT_EQ(card_state(set.cards[0]), 0);
    card_unmark_brought(&set, 4);
    EXPECT_EQ(card_state(set.cards[4]), 4);
    EXPECT_EQ(card_state(set.cards[1]), 1) << "a card was seen out: the not-brought marks stay";

    // The picks screen's answer: the mask and every card seen out are brought.
    EXPECT_EQ(card_set_picks(&set, 0x6), 3);
    // Mask 0x6 names cards 1 and 2; card 0, seen out, is added to them. That makes the three
    // picks, so card 5 is settled as not brought.
    EXPECT_EQ(card_state(set.cards[5]), 1);
    // Out of range does nothing.
    card_mark_brought(&set, 6);
    card_set_active(&set, -1);
    card_reveal_move(&set, 9, 0);
}

TEST(Cards, FillActiveFormAndFainting) {
    CardSet set;
    card_set_init(&set, 2, 2, 1);
    // The last argument is 0, an unknown Speed, so the card gets the range that base 90 allows at
    // level 50. Card 1 below is filled with 140 and gets that exact value at both ends.
    card_fill(&set, 0, 25, 50, 0, 100, kMoves, 90, 0);
    // The cards are packed: their four-byte fields are compared by value, never by reference.
    EXPECT_EQ(StatRange(set.cards[0].speed), stat_range_base(90, 50));
    EXPECT_EQ(set.cards[0].revealed, 0) << "an opponent's moves come one by one";
    EXPECT_EQ(card_state(set.cards[0]), 3);
    // 65535 means that no count runs. A card that is filled already fainted keeps it, while
    // card_mark_fainted starts the count at 0.
    EXPECT_EQ(set.cards[0].faintFrames, 65535);
    card_fill(&set, 1, 6, 50, 80, 100, kMoves, 90, 140);
    EXPECT_EQ(StatRange(set.cards[1].speed), stat_range_exact(140));
    EXPECT_EQ(card_move_revealed(set.cards[1], 0), 0);
    card_reveal_move(&set, 1, 0);
    card_reveal_move(&set, 1, 2);
    EXPECT_EQ(card_move_revealed(set.cards[1], 0), 1);
    EXPECT_EQ(card_move_revealed(set.cards[1], 2), 0) << "an empty slot is never revealed";

    card_set_active(&set, 1);
    // The form's species and Speed only cover the card's own while it is out. When card 0 comes
    // out below, card 1 shows species 6 and its exact 140 again, and loses the substitute.
    card_set_form(&set, 1, 132, stat_range_exact(60));
    card_set_substitute(&set, 1, 1);
    EXPECT_EQ(card_speed_range(set.cards[1]), stat_range_exact(60));
    card_set_active(&set, 0);
    EXPECT_EQ(set.cards[1].flags & (kCardOut | kCardSubstitute | kCardTransformed), 0);
    EXPECT_EQ(set.cards[1].speciesShown, 6);
    EXPECT_EQ(card_speed_range(set.cards[1]), stat_range_exact(140));

    card_mark_fainted(&set, 1);
    EXPECT_EQ(set.cards[1].faintFrames, 0);
    card_tick_fainted(&set);
    card_tick_fainted(&set);
    EXPECT_EQ(set.cards[1].faintFrames, 2);
    EXPECT_EQ(set.cards[0].faintFrames, 65535) << "no count kept";
    EXPECT_EQ(card_portrait_look(set.cards[1], 3).faintingOver, 0);
    // The look is asked for with a length of 3 frames: at 2 the fainting is still going on, and
    // this third tick ends it.
    card_tick_fainted(&set);
    const CardPortraitLook over = card_portrait_look(set.cards[1], 3);
    EXPECT_EQ(over.kind, 3u);
    EXPECT_EQ(over.faintingOver, 1);
    EXPECT_FLOAT_EQ(over.amount, 0.7f);

    CardSet own;
    card_set_init(&own, 1, 1, 0);
    card_fill(&own, 0, 25, 50, 10, 100, kMoves, 90, 0);
    // The set was made with 0 as its last argument, unlike the opponent's above, so all four slot
    // bits are set at once (binary 1111), those of the empty slots too.
    EXPECT_EQ(own.cards[0].revealed, 15);
}

TEST(Cards, PortraitLooksAndColours) {
    BattleCard card{};
    EXPECT_FLOAT_EQ(card_portrait_look(card, 30).amount, 0.25f);
    card.flags = kCardDecided;
    EXPECT_EQ(card_portrait_look(card, 30).kind, 4u);
    card.flags = kCardDecided | kCardBrought;
    const struct {
        uint8_t status;
        uint32_t kind;
        float speed;
    } looks[] = {{1, 1, 1.0f}, {5, 2, 1.0f}, {4, 0, 0.5f}, {0, 0, 1.0f}};
    // Status 4 keeps kind 0 and is told apart by its half speed, so kind alone does not say
    // whether a card has a status. In these cases any status other than 0 gives the amount 0.45.
    for (const auto& c : looks) {
        card.status = c.status;
        const CardPortraitLook look = card_portrait_look(card, 30);
        EXPECT_EQ(look.kind, c.kind) << int(c.status);
        EXPECT_FLOAT_EQ(look.speed, c.speed) << int(c.status);
        EXPECT_FLOAT_EQ(look.amount, c.status != 0 ? 0.45f : 0.0f) << int(c.status);
    }
    EXPECT_EQ(card_status_color(4).g, 216);
    EXPECT_EQ(card_status_color(9).b, 255);
    // The light colour goes two fifths of the way to 255 in each channel, rounded down: 192 + 126
    // / 5 = 217 and 48 + 414 / 5 = 130.
    const CardRgb light = type_color_light(1);  // (192, 48, 40)
    EXPECT_EQ(light.r, 192 + (510 - 384) / 5);
    EXPECT_EQ(light.g, 48 + (510 - 96) / 5);
    // A type number past the table shares the colour of 18 instead of reading outside it.
    EXPECT_EQ(type_color_light(200).r, type_color_light(18).r);

    // 1 of 500 on 480 pixels is 0.96 and still shows one pixel; 499 of 500 is 479.04 and stays
    // short of full. HP above the maximum fills the bar, and a maximum or width of 0 gives 0.
    const struct {
        uint32_t hp, max;
        int width, fill;
    } bars[] = {{1, 500, 480, 1}, {250, 500, 480, 240}, {0, 500, 480, 0}, {600, 500, 480, 480}, {5, 0, 480, 0},
                {5, 10, 0, 0}, {499, 500, 480, 479}};
    for (const auto& c : bars) {
        EXPECT_EQ(hp_bar_fill(c.hp, c.max, c.width), c.fill) << c.hp << "/" << c.max;
    }
}

TEST(SpeedRanges, StatsAndStages) {
    // The first case is (100 + 15) * 2 + 63 + 5 = 298, where 63 is the root of the experience, at
    // most 255, divided by 4. Level 5 takes 5/100 of 293, rounded down to 14, before the 5 is
    // added: 19. Results are capped at 999. Experience 64516 and 64517 have roots 254 and 255,
    // which both give 63.
    const struct {
        uint8_t base, dv;
        uint16_t exp;
        uint8_t level;
        uint16_t stat;
    } stats[] = {{100, 15, 65535, 100, 298}, {100, 0, 0, 100, 205}, {100, 15, 65535, 5, 19}, {100, 0, 0, 5, 15},
                 {255, 15, 65535, 255, 999}, {150, 15, 65535, 255, 999}, {1, 0, 1, 1, 5},
                 {100, 0, 64516, 100, 268}, {100, 0, 64517, 100, 268}};
    for (const auto& c : stats) {
        EXPECT_EQ(gen2_stat(c.base, c.dv, c.exp, c.level), c.stat)
            << int(c.base) << " " << int(c.dv) << " " << c.exp << " " << int(c.level);
    }
    const SpeedRatioTable& table = speed_ratio_table_standard();
    // Stage, quarterings and the fraction are applied in whole numbers: at +1 with 3/2, 100
    // becomes 150 and then 225; two quarterings make it 6. Stages beyond 6 either way count as 6,
    // the result stays within 1 to 999, and a fraction with numerator 0 is ignored.
    const struct {
        uint32_t value;
        SpeedModifiers mods;
        uint32_t effective;
    } speeds[] = {{1, {-6, 0, 1, 1}, 1},   {400, {6, 0, 1, 1}, 999}, {100, {0, 2, 1, 1}, 6},
                  {100, {-9, 0, 1, 1}, 25}, {100, {9, 0, 1, 1}, 400}, {100, {1, 0, 3, 2}, 225},
                  {3, {0, 5, 1, 1}, 1},     {100, {0, 0, 0, 7}, 100}};
    for (const auto& c : speeds) {
        EXPECT_EQ(speed_effective(table, c.value, c.mods), c.effective) << c.value << " stage " << int(c.mods.stage);
    }
    EXPECT_EQ(stat_range_modified(stat_range_make(100, 200), table, {2, 0, 1, 1}), stat_range_make(200, 400));
    int failed = -1;
    // 21 lies outside 10 to 20, so the replacement 7 is returned and the failure is reported.
    EXPECT_EQ(stat_range_checked(stat_range_make(10, 20), 21, 7, &failed), 7u);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(stat_range_intersect(stat_range_make(10, 20), stat_range_make(15, 30)), stat_range_make(15, 20));
    // Ranges that do not meet give the second one whole, never an empty range.
    EXPECT_EQ(stat_range_intersect(stat_range_make(10, 20), stat_range_make(25, 30)), stat_range_make(25, 30));
    // The lower end pairs DV 0 with the lower experience, 200 + 5, and the upper end DV 15 with
    // the higher, 230 + 63 + 5.
    EXPECT_EQ(stat_range_with_exp(100, 100, 0, 65535), stat_range_make(205, 298));
    EXPECT_EQ(stat_range_with_exp(100, 100, 65535, 0), stat_range_make(205, 235)) << "an inverted pair takes the upper";
}

TEST(SpeedRanges, NarrowByTurnOrder) {
    const SpeedRatioTable& table = speed_ratio_table_standard();
    const SpeedModifiers none = speed_mods_none();
    // Unlike any range in the table, so a case that falls back cannot pass for one left unchanged.
    const StatRange fallback = stat_range_make(1, 1);
    // The result is 1 when the range shrank. When trueSpeed lies outside the outcome, failed is 1,
    // the result 0 and the range becomes the fallback. The modifiers act on the range's side only;
    // the viewer's Speed is compared as given. The bounds are tight: at +1 a Speed of 168 gives
    // 252, above 250, and 239 quartered gives 59, below 60.
    const struct {
        StatRange range;
        int viewerFirst;
        uint32_t viewer;
        SpeedModifiers mods;
        uint16_t trueSpeed;
        int result, failed;
        StatRange after;
    } cases[] = {
        // The viewer moved first at 250: the opponent's Speed is at most 250.
        {stat_range_make(205, 298), 1, 250, none, 240, 1, 0, stat_range_make(205, 250)},
        // Already below: nothing learnt.
        {stat_range_make(205, 240), 1, 250, none, 220, 0, 0, stat_range_make(205, 240)},
        // The opponent moved first: at least 250.
        {stat_range_make(205, 298), 0, 250, none, 260, 1, 0, stat_range_make(250, 298)},
        // Even its highest is below the viewer's: unchanged while the true Speed lies inside.
        {stat_range_make(205, 240), 0, 250, none, 220, 0, 0, stat_range_make(205, 240)},
        {stat_range_make(205, 240), 0, 250, none, 241, 0, 1, fallback},
        // At stage +1 (15/10): E(s) <= 250 up to s = 167 (250.5 rounds down).
        {stat_range_make(100, 298), 1, 250, {1, 0, 1, 1}, 150, 1, 0, stat_range_make(100, 167)},
        // Paralysed (x 1/4): E(s) >= 60 from s = 240.
        {stat_range_make(205, 298), 0, 60, {0, 1, 1, 1}, 260, 1, 0, stat_range_make(240, 298)},
        // The true Speed falls outside what was learnt.
        {stat_range_make(205, 298), 1, 250, none, 280, 0, 1, fallback},
        // Viewer slower than everything: no Speed of the range is at most its own.
        {stat_range_make(205, 298), 1, 100, none, 210, 0, 0, stat_range_make(205, 298)},
    };
    for (const auto& c : cases) {
        StatRange range = c.range;
        // Neither expected value, so a call that leaves it unwritten fails the check.
        int failed = -1;
        EXPECT_EQ(stat_range_narrow(&range, c.viewerFirst, c.viewer, table, c.mods, c.trueSpeed, fallback, &failed),
                  c.result)
            << std::hex << c.range << " " << c.viewer;
        EXPECT_EQ(failed, c.failed) << std::hex << c.range << " " << c.viewer;
        EXPECT_EQ(range, c.after) << std::hex << c.range << " " << c.viewer;
    }
}

// After base and level come the experience limits the range was learnt under, then the new ones.
// The old limits turn the range into the DVs that can give it, and the new limits turn those back
// into a range. For base 100 at level 100, DV 0 with full experience is 200 + 63 + 5 = 268.
TEST(SpeedRanges, RederiveCarriesALearntRangeToNewLimits) {
    // Learnt without limits, shown under the full range again: unchanged.
    EXPECT_EQ(stat_range_rederive(stat_range_make(205, 298), 100, 100, 0, 65535, 0, 65535), stat_range_make(205, 298));
    // Learnt with stat experience pinned at 0 (exactly 205 means DV 0); under 65535 it is 268.
    EXPECT_EQ(stat_range_rederive(stat_range_make(205, 205), 100, 100, 0, 0, 65535, 65535), stat_range_make(268, 268));
    // Pinned at 0, the range 235..235 is DV 15: under 0..65535 it spans 235..298.
    EXPECT_EQ(stat_range_rederive(stat_range_make(235, 235), 100, 100, 0, 0, 0, 65535), stat_range_make(235, 298));
    // A range no DV can give falls back to the new limits' plain range.
    EXPECT_EQ(stat_range_rederive(stat_range_make(500, 600), 100, 100, 0, 0, 0, 65535), stat_range_with_exp(100, 100, 0, 65535));
}

}  // namespace
