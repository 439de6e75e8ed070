// The rule viewer's lines by record kind and context, and their detail boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/rule_viewer/rule_viewer.h"
#include "fragments/rules_common/rules_common.h"

namespace {

// Holds just the record fields that RuleViewer_ChooseLines reads, so that a case fits on one line.
struct Record {
    int16_t kind;
    int species;  // how many of the first species are allowed
    uint8_t min_level, max_level;
    uint16_t limit;
    uint32_t flags;
};

RulesRecord Make(const Record& s) {
    RulesRecord r{};
    r.kind = s.kind;
    // Species numbers start at 1. Toggling each one once on a zeroed record switches it on; a
    // second toggle would clear it again.
    for (int n = 1; n <= s.species; n++) {
        RulesBits_Toggle(r.species_set, n);
    }
    r.min_level = s.min_level;
    r.max_level = s.max_level;
    r.level_sum_limit = s.limit;
    r.flags = s.flags;
    return r;
}

// {label, detail, kind, var2, var3}
using Line = std::vector<int>;

// Turns the choices into plain int lists, so that a whole result is compared at once, including
// order and count. Only the first n entries of out are written, so nothing past them may be read.
// The label comes first here, whereas RuleLineChoice starts with the kind.
std::vector<Line> Choose(const Record& s, uint32_t context) {
    const RulesRecord r = Make(s);
    RuleLineChoice out[kRuleViewerMaxLines];
    const int n = RuleViewer_ChooseLines(&r, context, out);
    std::vector<Line> lines;
    for (int i = 0; i < n; i++) {
        lines.push_back({out[i].label, out[i].detail, out[i].kind, out[i].var2, out[i].var3});
    }
    return lines;
}

constexpr uint32_t kE = uint32_t(RulesFlag::RuleFlagE);
// Without this flag the item line is 15, whatever the same-item flag says. With it, the same-item
// flag chooses between 14 and 13.
constexpr uint32_t kHeld = uint32_t(RulesFlag::HeldItemsAllowed);
constexpr uint32_t kSameItem = uint32_t(RulesFlag::SameItem);

TEST(RuleViewerLines, ByKindAndContext) {
    struct Case {
        const char* what;
        Record record;
        uint32_t context;
        std::vector<Line> lines;
    };
    // Lines shared by many cases. The tail line is added for every record, and the notes line has
    // detail 43 except for kinds other than 5 in context class 2, where it is 60.
    const Line items_on = {13, 40, 0, -1, -1}, tail = {7, 32, 0, -1, -1}, notes = {16, 43, 0, -1, -1};
    const std::vector<Case> cases = {
        {"custom, every species, defaults",
         {14, 251, 1, 100, 300, kE | kHeld},
         0,
         {{18, 44, 0, -1, -1}, {8, 33, 0, -1, -1}, {26, 55, 0, -1, -1}, {21, 49, 0, -1, -1}, items_on, tail, notes}},
        {"custom, ten species, one level, tight sum, no items, flag E clear",
         {14, 10, 50, 50, 149, 0},
         0,
         {{17, -1, 1, -1, 10},
          {8, 33, 0, -1, -1},
          {26, 55, 0, -1, -1},
          {19, 45, 0, -1, 50},
          {23, 52, 0, -1, 149},
          {15, 42, 0, -1, -1},
          tail,
          {5, 31, 0, -1, -1},
          notes}},
        {"custom, levels 20-60, sum 299 under 100",
         {14, 251, 20, 100, 299, kE | kHeld | kSameItem},
         0,
         {{18, 44, 0, -1, -1},
          {8, 33, 0, -1, -1},
          {26, 55, 0, -1, -1},
          {20, 47, 0, 20, 100},
          {23, 52, 0, -1, 299},
          {14, 41, 0, -1, -1},
          tail,
          notes}},
        {"stadium kind from the castle: no species or item line",
         {2, 251, 1, 100, 0, kE | kHeld},
         768,
         {{9, 35, 0, -1, -1}, {26, 56, 0, -1, -1}, {22, 51, 0, -1, -1}, {12, 39, 0, -1, -1}, tail, notes, {24, 53, 0, -1, -1}}},
        {"cup kind 0 from event select",
         {0, 251, 10, 20, 0, kE | kHeld},
         256,
         {{18, 44, 0, -1, -1},
          {6, 30, 0, -1, -1},
          {8, 34, 0, -1, -1},
          {26, 55, 0, -1, -1},
          {20, 47, 0, 10, 20},
          items_on,
          tail,
          notes,
          {27, 57, 0, -1, -1}}},
        {"cup kind 0 elsewhere: the cup range texts",
         {0, 251, 30, 30, 0, kE | kHeld},
         0,
         {{18, 44, 0, -1, -1},
          {6, 30, 0, -1, -1},
          {8, 33, 0, -1, -1},
          {26, 55, 0, -1, -1},
          {19, 46, 0, -1, 30},
          items_on,
          tail,
          notes,
          {24, 53, 0, -1, -1}}},
        {"kind 5 on the free-battle screen",
         {5, 251, 1, 100, 0, kE | kHeld | kSameItem},
         512,
         {{18, 44, 0, -1, -1},
          {10, 37, 0, -1, -1},
          {25, 54, 0, -1, -1},
          {21, 49, 0, -1, -1},
          {14, 41, 0, -1, -1},
          tail,
          notes,
          {28, 58, 0, -1, -1}}},
        {"kind 12 from the hub scene",
         {12, 251, 1, 100, 0, kE | kHeld},
         0x600,
         {{18, 44, 0, -1, -1}, {8, 33, 0, -1, -1}, {26, 55, 0, -1, -1}, {21, 49, 0, -1, -1}, items_on, tail, notes, {24, 53, 0, -1, -1}}},
        {"kind 13 with a context under 256",
         {13, 251, 1, 100, 0, kE | kHeld},
         0x20,
         {{18, 44, 0, -1, -1}, {8, 33, 0, -1, -1}, {26, 55, 0, -1, -1}, {21, 50, 0, -1, -1}, items_on, tail, notes, {24, 53, 0, -1, -1}}},
    };
    for (const Case& c : cases) {
        // The case's text is printed on a failure, since the loop would not otherwise tell which
        // one it was.
        EXPECT_EQ(Choose(c.record, c.context), c.lines) << c.what;
    }
}

TEST(RuleViewerLines, CastleAndEventLinesOnlyInTheirContexts) {
    // Kind 0 gets a species, item and level line in every context, so only the context changes the
    // list between passes.
    const Record cup = {0, 251, 1, 100, 0, kE | kHeld};
    auto has = [](const std::vector<Line>& lines, int label) {
        for (const Line& l : lines) {
            if (l[0] == label) {
                return true;
            }
        }
        return false;
    };
    for (uint32_t context : {0u, 256u, 512u, 768u, 0x600u}) {
        const auto lines = Choose(cup, context);
        EXPECT_EQ(has(lines, 12), context == 768) << context;
        EXPECT_EQ(has(lines, 27), context == 256) << context;
        EXPECT_LE(lines.size(), 11u);
    }
}

TEST(RuleViewerLines, LevelSumLineOnlyUnderThreeTimesTheTop) {
    // The top level is 100, so the limit is compared with 300. The comparison is strict: 300 gives
    // no line and 299 does. A limit of 0 is not treated as unset and gives the line too.
    for (uint16_t limit : {uint16_t(300), uint16_t(299), uint16_t(0)}) {
        const auto lines = Choose({14, 251, 1, 100, limit, kE | kHeld}, 0);
        bool found = false;
        for (const Line& l : lines) {
            found |= l[0] == 23;
        }
        EXPECT_EQ(found, limit < 300) << limit;
    }
}

TEST(RuleViewerLines, DetailBoxesCentreOnTheirTextLines) {
    RuleViewerLines lines;
    std::memset(&lines, 0, sizeof lines);
    lines.count = 3;
    std::strcpy(lines.lines[0].detail, "one line");
    std::strcpy(lines.lines[1].detail, "first\nsecond\nthird");
    lines.lines[2].kind = kRuleLineSpeciesGrid;
    RuleViewer_LayoutDetailBoxes(&lines);
    EXPECT_EQ(lines.lines[0].box.x, 61);
    EXPECT_EQ(lines.lines[0].box.w, 519);
    // One text line: 26 + 58 = 84, and the top is 262 - 42 = 220.
    EXPECT_EQ(lines.lines[0].box.h, 84);
    EXPECT_EQ(lines.lines[0].box.y, 220);
    // Three text lines: 3 * 26 + 58 = 136, and the top is 262 - 68 = 194.
    EXPECT_EQ(lines.lines[1].box.h, 136);
    EXPECT_EQ(lines.lines[1].box.y, 194);
    EXPECT_EQ(std::memcmp(&lines.lines[1].current, &lines.lines[1].box, sizeof lines.lines[1].box), 0);
    // A species grid line has no detail box, so the layout skips it and the zeroed height remains.
    EXPECT_EQ(lines.lines[2].box.h, 0);
}

}  // namespace
