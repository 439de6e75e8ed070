// The book's record and lists over the cartridge fakes: statuses and counts, the lists of each
// order, the recorded letter forms with the cartridge's letter list taken as outside input, the
// type search, the known neighbours and the scroll bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/creature.h"
#include "fragments/lab_book/book.h"
#include "game_link.h"
#include "kernel/mode.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

class BookDataTest : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        gBook = Book{};
        record = BookRecord{};
        gBookRecord = &record;
        Mode_SetSelectedPort(0);
        Cart().kind[0] = 5;
        // The game's species order: reversed (position p holds 252 - p; 252 and 253 hold none).
        for (int p = 1; p <= 253; p++) {
            NameOrderBlock[1 + p - 1] = uint8_t(p <= 251 ? 252 - p : 0);
            NameOrderBlock[0x101 + p - 1] = uint8_t(p <= 251 ? 252 - p : 0);
        }
    }
    void TearDown() override {
        gBookRecord = nullptr;
        gBook = Book{};
        Testing::LabTest::TearDown();
    }
    static KernelTesting::FakeCartridges& Cart() { return TheFakes().cart; }
    static void Known(std::initializer_list<std::pair<int, int>> statuses) {
        for (auto [species, status] : statuses) {
            Cart().species_status[0][species] = uint8_t(status);
        }
    }
    static void Types(int species, int a, int b) {
        gSpeciesBase[(species - 1) * 22 + 7] = uint8_t(a);
        gSpeciesBase[(species - 1) * 22 + 8] = uint8_t(b);
    }
    // Reads the cartridge and sets the lists up in the order.
    void Open(int order) {
        record.listOrder = order;
        Book_ReadCartridge();
        Book_InitLists();
    }
    static std::vector<int> List() {
        std::vector<int> out;
        for (int i = 0; i < gBook.length; i++) {
            out.push_back(Book_ListEntry(i));
        }
        return out;
    }
    SynthCart::Cart cart;
    BookRecord record;
};

TEST_F(BookDataTest, ThreeKnownSpeciesInNumberAndGameOrder) {
    ASSERT_TRUE(RunOnGame([&] {
        Known({{1, 2}, {4, 1}, {10, 3}});
        Open(1);
        EXPECT_EQ(record.highestSpecies, 10);
        EXPECT_EQ((std::vector<int>{record.seenCount, record.ownedCount, record.heldCount}),
                  (std::vector<int>{3, 2, 1}));
        EXPECT_EQ(List(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        std::vector<int> statuses;
        for (int s : List()) {
            statuses.push_back(BookLib_GetStatus(s));
        }
        EXPECT_EQ(statuses, (std::vector<int>{2, 0, 0, 1, 0, 0, 0, 0, 0, 3}));
        // Order 2 lists what has a status, however many the seen count claims.
        record.seenCount = 40;
        Book_SetListOrder(2);
        EXPECT_EQ(List(), (std::vector<int>{10, 4, 1}));
    }));
}

TEST_F(BookDataTest, RecordedLettersAreReadAsOutsideInput) {
    struct Case {
        std::vector<uint8_t> letters;
        int entry201, formsSeen;
        std::vector<int> seenForms;  // form indices of status 2
    };
    const std::vector<Case> cases = {
        {{}, 252, 0, {}},
        {{1, 0, 5}, 201, 1, {1}},
        {{3, 30, 2}, 255, 2, {3, 2}},  // 30 is no letter: passed over
        {{26, 255, 0}, 278, 1, {26}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(RunOnGame([&] {
            std::memset(Cart().form_letters[0], 0, sizeof Cart().form_letters[0]);
            std::copy(c.letters.begin(), c.letters.end(), Cart().form_letters[0]);
            Known({{201, 1}});
            record = BookRecord{};
            Open(0);
            EXPECT_EQ(record.species[200], c.entry201);
            EXPECT_EQ(record.formsSeen, c.formsSeen);
            std::vector<int> seen;
            for (int i = 0; i < 26; i++) {
                if (record.formStatus[i] == 2) seen.push_back(i + 1);
            }
            std::sort(seen.begin(), seen.end());
            std::vector<int> expected = c.seenForms;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(seen, expected);
        }));
    }
}

TEST_F(BookDataTest, FormsHeldInPartyAndBoxesAndFirstGenerationHasNone) {
    ASSERT_TRUE(RunOnGame([&] {
        Cart().form_letters[0][0] = 1;
        Cart().form_letters[0][1] = 2;
        Known({{201, 3}});
        CreatureRecord c{};
        c.species = 201;
        c.dv = 0;  // letter 1
        std::vector<uint8_t> bytes(sizeof c);
        std::memcpy(bytes.data(), &c, sizeof c);
        Cart().List(0x20, 0, 0).push_back(bytes);
        Cart().boxes[0] = 14;
        Open(0);
        EXPECT_EQ(record.formStatus[0], 3);
        EXPECT_EQ(record.formStatus[1], 2);
        EXPECT_EQ(record.formsHeld, 1);
        Cart().kind[0] = 2;
        record = BookRecord{};
        Open(1);
        EXPECT_EQ(record.formsSeen, 0);
        EXPECT_EQ(record.species[200], 252);
    }));
}

TEST_F(BookDataTest, TypeSearchFindsCaughtSpeciesOnly) {
    ASSERT_TRUE(RunOnGame([&] {
        Known({{1, 2}, {2, 3}, {3, 1}, {4, 2}, {5, 2}});
        Types(1, 3, 7);
        Types(2, 7, 3);
        Types(3, 3, 3);  // seen only: never found
        Types(4, 3, 3);
        Types(5, 7, 7);
        Open(1);
        gBook.species = 1;
        // Wheels at type 3 (position 3 of the first, 4 of the second: the second leads with none).
        struct Case {
            int wheel1, wheel2;
            std::vector<int> found;
        };
        const std::vector<Case> cases = {
            {3, 0, {1, 2, 4}},  // one type: either slot
            {3, 4, {1, 2, 4}},  // equal types: the same
            {3, 8, {1, 2}},     // 3 and 7 in either order
            {7, 4, {1, 2}},
            {8, 0, {}},  // nothing: the list stays as it was
        };
        for (const Case& c : cases) {
            gBook.wheel[0] = int8_t(c.wheel1);
            gBook.wheel[1] = int8_t(c.wheel2);
            const std::vector<int> before = List();
            const bool found = Book_SetTypeFilter(1);
            EXPECT_EQ(found, !c.found.empty());
            EXPECT_EQ(List(), c.found.empty() ? before : c.found) << c.wheel1 << " " << c.wheel2;
            Book_SetTypeFilter(0);
            EXPECT_EQ(gBook.length, 5) << "the full list again";
        }
    }));
}

TEST_F(BookDataTest, NeighboursKnobAndCurrentSpeciesKeptInItsRow) {
    ASSERT_TRUE(RunOnGame([&] {
        Known({{1, 2}, {5, 1}, {40, 2}});
        Open(1);
        LabScrollList* c = gBook.inUse;
        ASSERT_NE(c, nullptr);
        LabUi_SetScrollPosition(c, 0, 2);  // species 3
        EXPECT_EQ(Book_CountKnownBefore(c), 2);
        EXPECT_EQ(Book_CountKnownAfter(c), 2);
        LabUi_SetScrollPosition(c, 33, 39);  // species 40: the last
        EXPECT_EQ(Book_CountKnownAfter(c), 0);
        EXPECT_EQ(Book_CountKnownBefore(c), 35);
        LabUi_SetScrollPosition(c, 0, 0);
        EXPECT_EQ(Book_CountKnownBefore(c), 0);
        gBook.knob = -1;
        LabUi_SetScrollPosition(c, 33, 39);
        Book_UpdateScrollBar(c);
        EXPECT_EQ(gBook.knob, 63 + 204);
        EXPECT_EQ(gBook.scrollBar, 2);
        // The current species stays in its row when the order changes.
        LabUi_SetScrollPosition(c, 2, 4);  // species 5, row 2
        gBook.species = 5;
        Book_SetListOrder(2);
        EXPECT_EQ(Book_EntryUnderCursor(), 5);
        // A list of seven or fewer keeps the knob at 63.
        Cart() = {};
        Cart().kind[0] = 5;
        Known({{1, 2}, {7, 2}});
        record = BookRecord{};
        Open(1);
        gBook.knob = -1;
        Book_UpdateScrollBar(gBook.inUse);
        EXPECT_EQ(gBook.knob, 63);
    }));
}

}  // namespace
