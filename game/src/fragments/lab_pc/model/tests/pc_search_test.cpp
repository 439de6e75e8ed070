// The creature list's search model over synthetic sources: each criterion's matches, each sort
// key both ways (eggs last, placeholders just before them, ties in build order), the apply's
// answers and dropped-by codes with the scroller's position, the saved search and the
// first-generation filter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/lab_pc/model/pc_search.h"
#include "kernel/heap.h"
#include "pc_builders.h"
#include "testing/ScreenHarness.h"

namespace {

using PcTesting::Creature;
using PcTesting::Egg;

// Tests add their boxes and creatures to src first and then call Start(), because PcSearch_Init
// builds gPcList from the sources that are installed at that moment. The search itself lives in
// globals (gPcList, gPcSearchCriteria, gPcCurrentEntry, gPcListScroll), so a test reads its
// results there and not from a returned value.
class PcSearch : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"species-tables", "lab-pc"});
        LoadCart(cart);
        // The scratch pool on this test's heap, not one left by an earlier test's heap.
        Heap_CreateScratchPool();
        gLabShared.cartKind = 5;
        pool = Heap_CreatePool(0x8000, 0);
        ASSERT_NE(pool, nullptr);
    }
    // The order matters: the sources are installed before PcSearch_Init collects them, and the
    // scroller takes gPcListCount, which Init sets. Anything that decides what gets listed, such
    // as the cartridge kind, has to be set before this call.
    void Start() {
        src.Install();
        ASSERT_TRUE(PcSearch_Init(pool));
        // 147 is the cursor's y on the first visible row and 20 the distance between rows, which
        // is how ApplyKeepsTheCursorRow arrives at 147 + 6 * 20 for the seventh row.
        LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
    }
    // Turns the list's entry pointers into build-order indexes, so that expectations can be
    // written as plain numbers. The result is a copy and stays valid when a later Apply rebuilds
    // gPcList.
    std::vector<int> Listed() const {
        std::vector<int> out;
        for (int i = 0; i < gPcListCount; i++) {
            out.push_back(src.IndexOf(gPcList[i]));
        }
        return out;
    }
    // Declared first, so it is constructed before the other members and destroyed after them; the
    // pools made in SetUp come from it.
    KernelTesting::SmallHeap heap;
    SynthCart::Cart cart;
    HeapPool* pool = nullptr;
    PcTesting::Sources src;
};

// The population every criterion row runs over (the synthetic species tables give species s the
// types s % 18 and (s + 3) % 18, species 1 the types 22 and 3, 25 the type 23 alone).
void AddPopulation(PcTesting::Sources& src) {
    // The number behind each creature is its build-order index, the one Listed() returns. A
    // creature inserted in the middle would shift the expected lists of all tests that use this
    // population, so new ones belong at the end.
    PcSourceBox* party = src.Box(kPcGroupParty, 0);
    src.Add(party, Creature(1, 5, [](CreatureRecord& c) { c.moves[0] = 33, c.moves[1] = 45; }));  // 0
    src.Add(party, Creature(25, 50));                                                             // 1
    src.Add(party, Creature(160, 100, [](CreatureRecord& c) { c.moves[0] = 200; }));             // 2
    src.Add(party, Egg(10));                                                                      // 3
    src.Add(party, Creature(kPcPlaceholderSpecies, 1));                                           // 4
    // The virus byte's low half is set here, which the rows expect as infected; entry 6 has 0x10,
    // low half zero and high half set, and is expected as cured.
    src.Add(party, Creature(30, 20, [](CreatureRecord& c) { c.virus = 0x03, c.held_item = 181; }));  // 5
    src.Add(party, Creature(100, 80, [](CreatureRecord& c) {                                      // 6
        // Four-bit values 2, 10, 10, 10: the combination that makes entry 6 the one match of the
        // shiny row.
        c.dv = 0x2AAA;
        // Move 170 is beyond the 165 moves of the first generation. It puts species 100, itself a
        // first-generation species, into generation class 1 and keeps it off the list when a
        // first-generation cartridge is in.
        c.moves[0] = 10, c.moves[1] = 170;
        c.virus = 0x10;
    }));
}

struct CriterionRow {
    const char* name;
    uint16_t bit;
    std::function<void(PcSearchCriteria&)> set;
    std::vector<int> expected;
};

// Each row starts again from the full population, so its expected list does not depend on the rows
// before it and rows can be added or reordered freely.
TEST_F(PcSearch, EachCriterionListsItsCreatures) {
    AddPopulation(src);
    Start();
    EXPECT_EQ(Listed(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(gPcVirusSeen, 1u);
    EXPECT_EQ(gPcCurrentEntry, &src.entries[0]);
    // Points the rows pin down: level bounds are inclusive and may run downwards (50 to 20 keeps
    // levels 50 and 20); moves and types match in either order; type 255 lets through creatures of
    // any type, though none here has the type 7 set beside it. The egg stays out of the level,
    // move and type rows, while the placeholder still passes when no move is set. Both fall into
    // gender class 0 and generation class 2.
    const std::vector<CriterionRow> rows = {
        {"levels 100 to 1", kPcByLevel, [](auto& k) { k.levelFrom = 100, k.levelTo = 1; }, {0, 1, 2, 5, 6}},
        {"levels 50 to 20", kPcByLevel, [](auto& k) { k.levelFrom = 50, k.levelTo = 20; }, {1, 5}},
        {"one move", kPcByMoves, [](auto& k) { k.moves[0] = 45; }, {0}},
        {"two moves", kPcByMoves, [](auto& k) { k.moves[0] = 170, k.moves[1] = 10; }, {6}},
        {"no move used", kPcByMoves, [](auto& k) { std::memset(k.moves, 0, 4); }, {0, 1, 2, 4, 5, 6}},
        {"one type", kPcByTypes, [](auto& k) { k.types[0] = 3; }, {0}},
        {"two types", kPcByTypes, [](auto& k) { k.types[0] = 3, k.types[1] = 22; }, {0}},
        {"type 255", kPcByTypes, [](auto& k) { k.types[0] = 255, k.types[1] = 7; }, {0, 1, 2, 5, 6}},
        {"type pair", kPcByTypePair, [](auto& k) { k.typePair[0] = 3, k.typePair[1] = 22; }, {0}},
        {"type pair of one type", kPcByTypePair, [](auto& k) { k.typePair[0] = 23, k.typePair[1] = 23; }, {1}},
        {"species", kPcBySpecies, [](auto& k) { k.species = 25; }, {1}},
        {"species 253", kPcBySpecies, [](auto& k) { k.species = kPcEggSpecies; }, {3}},
        {"gender class 0", kPcByGender, [](auto& k) { k.gender = 0; }, {3, 4}},
        {"gender class 1", kPcByGender, [](auto& k) { k.gender = 1; }, {0, 1, 2, 5, 6}},
        {"shiny", kPcByShiny, [](auto&) {}, {6}},
        {"virus infected", kPcByVirus, [](auto& k) { k.virus = 1; }, {5}},
        {"virus cured", kPcByVirus, [](auto& k) { k.virus = 2; }, {6}},
        {"virus option 3", kPcByVirus, [](auto& k) { k.virus = 3; }, {}},
        {"generation 0", kPcByGeneration, [](auto& k) { k.generation = 0; }, {0, 1, 5}},
        {"generation 1", kPcByGeneration, [](auto& k) { k.generation = 1; }, {6}},
        {"generation 2", kPcByGeneration, [](auto& k) { k.generation = 2; }, {2, 3, 4}},
        {"generation 3", kPcByGeneration, [](auto& k) { k.generation = 3; }, {}},
        {"mail", kPcByMail, [](auto&) {}, {5}},
        {"the custom rule", kPcByRule, [](auto& k) { k.rule = 3; }, {1, 2}},
        {"a custom rule beyond the list", kPcByRule, [](auto& k) { k.rule = 4; }, {}},
    };
    // One custom rule: species 25 and 160 (and 252, which is skipped).
    gPcRuleChoices->customCount = 1;
    // Rule numbers 0 to 2 are not custom ones: the rows reach custom[0] with rule 3, and rule 4
    // lies past customCount and matches nothing.
    std::memset(gPcRuleChoices->custom[0].species_set, 0, 32);
    for (int s : {25, 160, 252}) {
        // One bit per species, counted from species 1 and from the top bit down: 25 gives byte 3,
        // mask 0x80; 160 gives byte 19, mask 0x01; 252 gives byte 31, mask 0x10.
        gPcRuleChoices->custom[0].species_set[(s - 1) / 8] |= uint8_t(0x80 >> ((s - 1) % 8));
    }
    for (const auto& row : rows) {
        // Clears the values left by the row before; otherwise the second type of "two types", for
        // example, would still be set in a later row.
        PcSearch_ResetCriteria();
        row.set(gPcSearchCriteria);
        PcSearch_SetCriteria(row.bit, true);
        PcSearch_Apply();
        EXPECT_EQ(Listed(), row.expected) << row.name;
    }
    // Entry 5 passes the mail row, yet a call with two bits at once answers false, as does a bit
    // that belongs to no criterion. Combined criteria go through PcSearch_Apply, which takes them
    // one at a time.
    EXPECT_FALSE(PcSearch_Matches(kPcByLevel | kPcByMail, &src.entries[5].record));
    EXPECT_FALSE(PcSearch_Matches(1u << 11, &src.entries[5].record));
}

// Criteria narrow one after the other; the first that drops the current creature is the code.
TEST_F(PcSearch, ApplyTellsWhichStepDroppedTheCurrentCreature) {
    AddPopulation(src);
    // The last argument leaves the box out of the search, so its creature exists at index 7 but is
    // not listed until included is set further down.
    PcSourceBox* shut = src.Box(kPcGroupCartBoxes, 0, false);
    PcListEntry* hidden = src.Add(shut, Creature(2, 40));
    Start();
    gPcCurrentEntry = &src.entries[1];  // species 25, level 50
    ASSERT_EQ(PcSearch_IndexOf(gPcCurrentEntry), 1);

    // Levels 20 to 60 keep entries 1 and 5. The current creature, entry 1, therefore survives the
    // level step and is lost at the mail step, which is the code expected below.
    gPcSearchCriteria.levelFrom = 20, gPcSearchCriteria.levelTo = 60;
    PcSearch_SetCriteria(kPcByLevel | kPcByMail, true);
    EXPECT_FALSE(PcSearch_Apply());
    EXPECT_EQ(gPcDroppedBy, kPcByMail);
    EXPECT_EQ(Listed(), (std::vector<int>{5}));
    PcSearch_ResetCriteria();
    EXPECT_TRUE(PcSearch_Apply());  // not listed before: nothing lost
    EXPECT_EQ(gPcDroppedBy, 0);

    // Entry 6 is both species 100 and shiny, so the list does not run empty. Entry 1 fails both
    // tests, and the earlier one is reported.
    gPcSearchCriteria.species = 100;
    PcSearch_SetCriteria(kPcBySpecies | kPcByShiny, true);
    EXPECT_FALSE(PcSearch_Apply());
    EXPECT_EQ(gPcDroppedBy, kPcBySpecies);

    // Lists the current creature again. Without this step it would already be missing, and the
    // next Apply would answer true because nothing was lost.
    PcSearch_ResetCriteria();
    PcSearch_Apply();
    gPcSearchCriteria.species = 99;
    PcSearch_SetCriteria(kPcBySpecies | kPcByShiny, true);
    EXPECT_FALSE(PcSearch_Apply());  // emptied by the species: the shiny test never runs
    EXPECT_EQ(gPcListCount, 0);
    EXPECT_EQ(gPcDroppedBy, kPcBySpecies);
    // The scroller keeps a count of one although the list is empty.
    EXPECT_EQ(gPcListScroll.count, 1);

    PcSearch_ResetCriteria();
    EXPECT_TRUE(PcSearch_Apply());
    EXPECT_EQ(gPcDroppedBy, 0);

    // The answer and the code are separate: Apply answers false when a creature that was listed is
    // lost, while the code also tells why an unlisted one is still absent.
    gPcCurrentEntry = hidden;  // its box is not included
    EXPECT_TRUE(PcSearch_Apply());  // not listed before, so nothing was lost
    EXPECT_EQ(gPcDroppedBy, kPcDroppedBySources);
    shut->included = 1;
    EXPECT_TRUE(PcSearch_Apply());
    EXPECT_EQ(gPcDroppedBy, 0);
    EXPECT_EQ(PcSearch_IndexOf(hidden), 7);
}

// The cursor keeps its screen row when the current creature moves; a dropped creature leaves the
// scroller at its old position, settled to the shorter list.
TEST_F(PcSearch, ApplyKeepsTheCursorRow) {
    PcSourceBox* box = src.Box(kPcGroupStoredBoxes, 0, true, 40);
    // Entries 0 to 19 get level 10 and entries 20 to 29 level 60, so a descending sort moves the
    // second group in front of the first.
    for (int i = 0; i < 30; i++) {
        src.Add(box, Creature(uint8_t(1 + i), uint8_t(i < 20 ? 10 : 60)));
    }
    Start();
    LabUi_SetScrollPosition(&gPcListScroll, 10, 12);  // third row on screen
    gPcCurrentEntry = gPcList[12];
    PcSearch_SetSort(1, 0);  // level descending: the ten at 60 first, then build order
    gPcSearchCriteria.mask = 0;
    EXPECT_TRUE(PcSearch_Apply());
    // Ten creatures of level 60 now stand before entry 12, so 12 becomes 22. Keeping the cursor
    // two rows below the top would need top 20, but the last full page of 30 entries starts at 16,
    // and the cursor ends up on row 22 - 16 = 6.
    EXPECT_EQ(PcSearch_IndexOf(&src.entries[12]), 22);
    EXPECT_EQ(gPcListScroll.selected, 22);
    EXPECT_EQ(gPcListScroll.top, 16);  // 20 would leave rows empty: settled to the list's end
    EXPECT_EQ(gPcListScroll.cursorY, 147 + 6 * 20);

    // Entry 12 has level 10 and is dropped. The old selection 22 is then cut to the last of ten
    // entries, 9, and the top goes to 0 because ten entries fit on one page.
    gPcSearchCriteria.levelFrom = 60, gPcSearchCriteria.levelTo = 100;
    PcSearch_SetCriteria(kPcByLevel, true);
    EXPECT_FALSE(PcSearch_Apply());
    EXPECT_EQ(gPcDroppedBy, kPcByLevel);
    EXPECT_EQ(gPcListCount, 10);
    EXPECT_EQ(gPcListScroll.top, 0);
    EXPECT_EQ(gPcListScroll.selected, 9);
}

// Saves a search, replaces it with a quite different one and restores it. List, criteria, sort and
// scroll position all have to return, since each of them is changed or rebuilt in between.
TEST_F(PcSearch, SavedSearchComesBackExactly) {
    PcSourceBox* box = src.Box(kPcGroupParty, 0, true, 40);
    for (int i = 0; i < 30; i++) {
        src.Add(box, Creature(uint8_t(1 + i), uint8_t(1 + i)));
    }
    Start();
    gPcSearchCriteria.levelFrom = 5, gPcSearchCriteria.levelTo = 25;
    PcSearch_SetCriteria(kPcByLevel, true);
    PcSearch_SetSort(1, 0);
    PcSearch_Apply();
    LabUi_SetScrollPosition(&gPcListScroll, 3, 7);
    const std::vector<int> before = Listed();
    const PcSearchCriteria criteria = gPcSearchCriteria;
    const LabScrollList scroll = gPcListScroll;

    // Cleared first, so that the 2 expected below can come from nowhere but the save; the same is
    // done before the restore.
    gPcHeaderRedraw[1] = 0;
    PcSearch_SaveState();
    EXPECT_EQ(gPcSearchActive, 1u);
    EXPECT_EQ(gPcHeaderRedraw[1], 2);
    PcSearch_ResetAll();
    gPcSearchCriteria.species = 3;
    PcSearch_SetCriteria(kPcBySpecies, true);
    gPcCurrentEntry = &src.entries[2];
    PcSearch_Apply();
    ASSERT_EQ(gPcListCount, 1);

    gPcHeaderRedraw[1] = 0;
    PcSearch_RestoreState();
    EXPECT_EQ(Listed(), before);
    EXPECT_EQ(std::memcmp(&gPcSearchCriteria, &criteria, sizeof criteria), 0);
    EXPECT_EQ(gPcSortKey, 1u);
    EXPECT_EQ(gPcSortDirection, 0u);
    EXPECT_EQ(gPcListScroll.selected, scroll.selected);
    EXPECT_EQ(gPcListScroll.top, scroll.top);
    EXPECT_EQ(gPcListScroll.cursorY, scroll.cursorY);
    EXPECT_EQ(gPcSearchActive, 0u);
    EXPECT_EQ(gPcSearchRestoring, 0u);
    EXPECT_EQ(gPcHeaderRedraw[1], 2);

    // The saved search was used up by the first restore, so a second one must not switch the level
    // criterion back on. The list still equals the earlier one because SetCriteria does not
    // rebuild it; that takes an Apply.
    PcSearch_SetCriteria(kPcByLevel, false);
    PcSearch_RestoreState();  // nothing saved: nothing changes
    EXPECT_FALSE(PcSearch_IsLevelActive());
    EXPECT_EQ(Listed(), before);
}

// Entry 2 drops out for species 160 and move 200, entry 6 for move 170, and the egg and the
// placeholder are not listed either. The filter works while the list is collected, so a creature
// it holds back is reported as dropped by the sources and not by a criterion.
TEST_F(PcSearch, FirstGenerationCartridgeListsOnlyCompatibleCreatures) {
    AddPopulation(src);
    gLabShared.cartKind = 2;
    Start();
    EXPECT_EQ(Listed(), (std::vector<int>{0, 1, 5}));
    gPcCurrentEntry = &src.entries[6];
    EXPECT_TRUE(PcSearch_Apply());
    EXPECT_EQ(gPcDroppedBy, kPcDroppedBySources);
}

// Calls Install and Init directly because Start() asserts that Init succeeds. After the failure
// the list and the current entry are null, and Apply has to cope with both.
TEST_F(PcSearch, InitWithoutRoomListsNothing) {
    AddPopulation(src);
    src.Install();
    HeapPool* tiny = Heap_CreatePool(256, 0);
    ASSERT_NE(tiny, nullptr);
    EXPECT_FALSE(PcSearch_Init(tiny));
    EXPECT_EQ(gPcList, nullptr);
    EXPECT_EQ(gPcListCount, 0);
    EXPECT_EQ(gPcCurrentEntry, nullptr);
    EXPECT_TRUE(PcSearch_Apply());
    EXPECT_EQ(gPcListCount, 0);
}

// ---- Sorting ----

struct SortRow {
    uint32_t key;
    // 1 sorts ascending and 0 descending. In both directions equal keys stay in build order, so a
    // descending result is not simply the ascending one reversed.
    uint32_t direction;
    std::vector<int> expected;
};

// The egg is built first and the boxes are filled out of order, so that neither "eggs last" nor
// the order by place can come out right by leaving the build order alone.
TEST_F(PcSearch, EachSortKeyOrdersBothWays) {
    PcSourceBox* party = src.Box(kPcGroupParty, 0);
    PcSourceBox* cartBox3 = src.Box(kPcGroupCartBoxes, 3);
    PcSourceBox* stored0 = src.Box(kPcGroupStoredBoxes, 0);
    PcSourceBox* cartBox1 = src.Box(kPcGroupCartBoxes, 1);
    // Returns a function that captures the six values by copy, so it can be applied to a record
    // inside another setup function, as in stats(...)(c). Keys 2 to 7 sort by these values in the
    // order of the parameters.
    auto stats = [](uint16_t hp, uint16_t at, uint16_t de, uint16_t sa, uint16_t sd, uint16_t sp) {
        return [=](CreatureRecord& c) {
            c.max_hp = hp, c.attack = at, c.defence = de, c.special_attack = sa, c.special_defence = sd, c.speed = sp;
        };
    };
    src.Add(stored0, Egg(7));                                                                         // 0
    src.Add(cartBox3, Creature(40, 30, [&](CreatureRecord& c) {                                       // 1
        stats(90, 20, 50, 10, 60, 30)(c);
        // Friendship 120 here and 149 on entry 4 share a band, while 255 on entry 3 is in a higher
        // one; key 13 thus shows a tie that a sort by the plain byte would not have.
        c.friendship = 120, c.trainer_id = 500, c.held_item = 0;
        std::strcpy(c.nickname, "BETA"), std::strcpy(c.trainer_name, "ZED");
    }));
    src.Add(party, Creature(kPcPlaceholderSpecies, 1));                                              // 2
    src.Add(cartBox1, Creature(12, 70, [&](CreatureRecord& c) {                                       // 3
        stats(30, 80, 10, 40, 20, 90)(c);
        c.friendship = 255, c.trainer_id = 7, c.held_item = 3;
        std::strcpy(c.nickname, "ALFA"), std::strcpy(c.trainer_name, "AMY");
    }));
    src.Add(party, Creature(200, 30, [&](CreatureRecord& c) {                                         // 4
        stats(60, 50, 30, 70, 40, 10)(c);
        // A trainer id close to the 16-bit limit still sorts before the 100000 that stands for
        // eggs under key 11.
        c.friendship = 149, c.trainer_id = 65000, c.held_item = 20;
        std::strcpy(c.nickname, "GAMMA"), std::strcpy(c.trainer_name, "BOB");
    }));
    Start();
    const std::vector<SortRow> rows = {
        {0, 1, {0, 1, 2, 3, 4}},
        {1, 1, {1, 4, 3, 2, 0}},   // levels 30 30 70: equal levels in build order
        {1, 0, {3, 1, 4, 2, 0}},
        {2, 1, {3, 4, 1, 2, 0}},
        {2, 0, {1, 4, 3, 2, 0}},
        {3, 1, {1, 4, 3, 2, 0}},
        {3, 0, {3, 4, 1, 2, 0}},
        {4, 1, {3, 4, 1, 2, 0}},
        {4, 0, {1, 4, 3, 2, 0}},
        {5, 1, {1, 3, 4, 2, 0}},
        {5, 0, {4, 3, 1, 2, 0}},
        {6, 1, {3, 4, 1, 2, 0}},
        {6, 0, {1, 4, 3, 2, 0}},
        {7, 1, {4, 1, 3, 2, 0}},
        {7, 0, {3, 1, 4, 2, 0}},
        {17, 0, {3, 1, 4, 2, 0}},  // keys above 16 sort by level
        {8, 1, {3, 1, 4, 2, 0}},
        {8, 0, {3, 1, 4, 2, 0}},   // ascending only
        {10, 1, {2, 4, 3, 1, 0}},  // party, cartridge boxes 1 and 3, stored box 0
        {11, 1, {2, 3, 1, 4, 0}},  // the placeholder's id is 0; eggs as 100000
        {13, 1, {1, 4, 3, 2, 0}},  // bands 2, 2, 5: equal bands in build order
        {13, 0, {3, 1, 4, 2, 0}},
        {9, 1, {1, 3, 4, 2, 0}},   // the sort bytes are all 0 here: placeholder as 256, eggs as 257
        {14, 1, {0, 2, 3, 1, 4}},  // empty names first
        {15, 1, {2, 3, 4, 1, 0}},  // eggs after all others
        {16, 1, {4, 3, 0, 1, 2}},  // the second order table puts item 20 before 3; none and eggs as 256
    };
    for (const auto& row : rows) {
        // SetSort reorders the current list at once, so no Apply is needed before the list is
        // compared.
        PcSearch_SetSort(row.key, row.direction);
        EXPECT_EQ(Listed(), row.expected) << "key " << row.key << " direction " << row.direction;
        PcSearch_SetSort(0, 1);
        PcSearch_Apply();  // back to build order
    }
}

}  // namespace
