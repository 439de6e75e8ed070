// The book's page modes over the cartridge fakes, frame by frame on the booted kernel (no model
// loader: the views are absent and a species becomes current at once): the fresh entry by
// generation, the returns from the zoom view and the area map, the list's buttons at rest and while
// scrolling, the form orders, the entry page's steps over unknown species, the search without a
// result, the list-order menu of a first-generation cartridge and the panels' flip.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/lab_book/book.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

// Drives the book through Book_Init and one Book_Update per frame, with button bits written into
// pad record 0, and then checks the globals gBook and gBookRecord and the recorded sounds. The
// fake card has to be filled before the book is entered; after that a script presses for a frame
// and lets the book settle. Entries are paired with Leave, which keeps the heap regions balanced.
// The panel test alone steps the panels directly, without entering the book.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kR = 0x0010;

// gBook and gBookRecord are globals that outlive a test, so the fixture clears them both before
// and after each one.
class BookScreenTest : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        gBook = Book{};
        gBookRecord = nullptr;
        Mode_SetSelectedPort(0);
        // Kind 5 stands unless a test writes 2 for the first-generation behaviour. The index 0
        // matches the port selected above.
        Cart().kind[0] = 5;
    }
    void TearDown() override {
        gBookRecord = nullptr;
        gBook = Book{};
        Testing::LabTest::TearDown();
    }
    static KernelTesting::FakeCartridges& Cart() { return TheFakes().cart; }
    // Status 1 is seen only, 2 is caught and 3 is also held. Species that are not listed keep what
    // the fake already has.
    static void Known(std::initializer_list<std::pair<int, int>> statuses) {
        for (auto [species, status] : statuses) {
            Cart().species_status[0][species] = uint8_t(status);
        }
    }
    // Book_Init in the run's region, then frames until input is taken again.
    static void Enter(int mode, int species) {
        Heap_PushRegion(HeapTag("BOOK"));
        Book_Init(mode, species);
        Settle();
    }
    static void Leave() {
        // Regions close from the inside out: part lies within BOOK and is not pushed by Enter
        // itself, so one entry needs both pops.
        Heap_PopRegion(HeapTag("part"));
        Heap_PopRegion(HeapTag("BOOK"));
    }
    static void Frame(uint16_t pressed = 0, uint16_t held = 0) {
        Testing::PadRecord(0).pressed = pressed;
        // A pressed button also counts as held in its frame. Passing it as held only gives the
        // book a button without a new press.
        Testing::PadRecord(0).held = uint16_t(held | pressed);
        Book_Update();
    }
    // Frames without buttons until the panels are open and every counter that holds input back is 0.
    static void Settle() {
        // Sixty updates are well above the longest panel flip expected below, 18 frames.
        for (int i = 0; i < 60; i++) {
            Frame();
        }
    }
    SynthCart::Cart cart;
};

TEST_F(BookScreenTest, FreshEntryStartsByGeneration) {
    struct Case {
        int kind, species, order;
    };
    for (const Case& c : {Case{2, 1, 1}, Case{5, 152, 0}}) {
        ASSERT_TRUE(RunOnGame([&] {
            Cart().kind[0] = c.kind;
            Known({{1, 2}});
            gBook = Book{};
            Heap_PushRegion(HeapTag("BOOK"));
            // Species 99 must be ignored in mode 0: kind 2 starts at species 1 and kind 5 at 152.
            // The checks run before any update.
            Book_Init(0, 99);
            EXPECT_EQ(gBook.species, c.species) << c.kind;
            EXPECT_EQ(gBookRecord->listOrder, c.order);
            EXPECT_EQ(gBook.pageMode, 0);
            Leave();
            // Without this the second case would find the first one's record and would not be a
            // fresh entry.
            gBookRecord = nullptr;
        }));
    }
}

TEST_F(BookScreenTest, ReturnsOpenTheEntryOnTabOneFromZoomAndZeroFromTheMap) {
    ASSERT_TRUE(RunOnGame([&] {
        Known({{25, 2}});
        // This first visit leaves gBookRecord set, so the loop below enters with a record already
        // there, as a real return does.
        Enter(0, 152);
        Leave();
        for (const auto& [mode, tab] : {std::pair{1, 1}, std::pair{2, 0}}) {
            Enter(mode, 25);
            EXPECT_EQ(gBook.pageMode, 1);
            EXPECT_EQ(gBook.tab, tab);
            EXPECT_EQ(gBook.species, 25);
            Leave();
        }
    }));
}

TEST_F(BookScreenTest, ListButtonsAtRestAndWhileScrolling) {
    ASSERT_TRUE(RunOnGame([&] {
        Known({{1, 2}, {2, 2}, {3, 2}});
        Cart().kind[0] = 2;
        Enter(0, 0);
        ASSERT_EQ(gBook.species, 1);
        // A while the list scrolls does not open the entry.
        Frame(kDown);
        ASSERT_NE(gBook.inUse->motion, 0);
        // The scroll started one frame earlier is still in motion here. The A press is dropped and
        // not kept for later: after settling, the list stands on species 2 with the entry still
        // closed.
        Frame(kA, kDown);
        EXPECT_EQ(gBook.pageMode, 0);
        Settle();
        EXPECT_EQ(gBook.species, 2);
        // At rest A opens it on tab 1.
        size_t mark = Testing::RecordMark();
        // The mark was taken after the scroll had ended, so the exact comparison below sees the
        // sounds of this press alone.
        Frame(kA);
        EXPECT_EQ(gBook.pageMode, 1);
        EXPECT_EQ(gBook.tab, 1);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventLabConfirm});
        Settle();
        Frame(kB);
        EXPECT_EQ(gBook.pageMode, 0);
        Settle();
        mark = Testing::RecordMark();
        // B on the entry page went back to the list; B on the list sets the exit code. The
        // settling in between keeps the two presses apart.
        Frame(kB);
        EXPECT_EQ(gBook.exitCode, 7);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventLabLeave});
        Leave();
    }));
}

TEST_F(BookScreenTest, FormOrdersToggleOnlyWithAllFormsAndBReturnsToTheMenu) {
    // The case of 25 comes first because the loop does not clear the letters: the second case only
    // adds letter 26 to those already written.
    for (int letters : {25, 26}) {
        ASSERT_TRUE(RunOnGame([&] {
            for (int i = 0; i < letters; i++) {
                Cart().form_letters[0][i] = uint8_t(i + 1);
            }
            Known({{201, 2}, {10, 2}});
            gBook = Book{};
            Enter(0, 0);
            BookRecord* r = gBookRecord;
            gBook.species = 10;
            // Order 2 has to be current before the menu opens, since it is the one B must restore
            // at the end. Menu entry 3 then leads to order 4, with one row per recorded letter.
            Book_SetListOrder(2);
            Book_SetPage(2);
            gBook.menu.selected = 3;
            Frame(kA);
            Settle();
            ASSERT_EQ(r->listOrder, 4);
            EXPECT_EQ(gBook.length, letters);
            Frame(kR);
            Settle();
            EXPECT_EQ(r->listOrder, letters == 26 ? 5 : 4) << letters;
            Frame(kB);
            Settle();
            EXPECT_EQ(r->listOrder, 2) << "the order before the forms";
            EXPECT_EQ(gBook.pageMode, 2);
            EXPECT_EQ(r->secondaryList, 0);
            Leave();
            gBookRecord = nullptr;
        }));
    }
}

TEST_F(BookScreenTest, EntryStepsOverUnknownSpeciesAndStopsAtTheEnds) {
    ASSERT_TRUE(RunOnGame([&] {
        Known({{1, 2}, {5, 1}, {9, 2}});
        Cart().kind[0] = 2;
        Enter(0, 0);
        Frame(kA);
        Settle();
        ASSERT_EQ(gBook.pageMode, 1);
        Frame(0, kUp);
        Settle();
        EXPECT_EQ(gBook.species, 1) << "nothing known above";
        std::vector<int> seen;
        for (int i = 0; i < 2; i++) {
            // One held frame followed by settling gives one step: from 1 over 2-4 to 5, then over
            // 6-8 to 9. Species 5 is only seen, which is enough to stop at it.
            Frame(0, kDown);
            Settle();
            seen.push_back(gBook.species);
        }
        EXPECT_EQ(seen, (std::vector<int>{5, 9}));
        Frame(0, kDown);
        Settle();
        EXPECT_EQ(gBook.species, 9);
        Leave();
    }));
}

TEST_F(BookScreenTest, SearchWithoutResultHoldsKeysForTheMessage) {
    ASSERT_TRUE(RunOnGame([&] {
        Known({{1, 2}});
        Enter(0, 0);
        Book_SetPage(3);
        gBook.menu.selected = 2;
        gBook.wheel[0] = 8;  // a type no caught species has
        Frame(kA);
        for (int i = 0; i < 33; i++) {
            Frame();
        }
        EXPECT_EQ(gBook.messageTimer, 24);
        int held = 0;
        // The bound of 100 turns a timer that never reaches -1 into a failed count instead of an
        // endless loop.
        while (gBook.messageTimer != -1 && held < 100) {
            Frame(kA);
            held++;
        }
        EXPECT_EQ(held, 24) << "keys ignored while the text shows";
        EXPECT_EQ(gBook.pageMode, 3);
        const size_t mark = Testing::RecordMark();
        Frame(kB);
        EXPECT_EQ(gBook.messageTimer, -15);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventLabNotice});
        EXPECT_EQ(gBook.pageMode, 3) << "the key only cleared the text";
        Leave();
    }));
}

TEST_F(BookScreenTest, FirstGenerationMenuHasNoFirstEntry) {
    ASSERT_TRUE(RunOnGame([&] {
        Cart().kind[0] = 2;
        Known({{1, 2}});
        Enter(0, 0);
        Book_SetPage(2);
        EXPECT_EQ(gBook.menu.count, 3);
        EXPECT_EQ(gBook.menu.selected, 1);
        // The check follows the press directly, because a move that had already finished would
        // read 0 as well.
        Frame(kUp);
        EXPECT_EQ(gBook.menu.moving, 0) << "entry 0 is not reachable";
        Leave();
    }));
}

class BookPanelTest : public BookScreenTest, public ::testing::WithParamInterface<int> {};
// The suffix keeps the rate readable in the test name, such as 60Hz; the test library accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Rates, BookPanelTest, ::testing::Values(60, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST_P(BookPanelTest, AFlipLastsTwoNPlusTwoFrames) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        Book_InitPanels();
        Book_FlipPanel(2);
        int frames = 0;
        bool small = false;
        while (!Book_PanelsOpen() && frames < 100) {
            Book_StepPanels();
            // The flag gathers over all steps, since the smallest size may last a single frame and
            // be gone when the loop ends.
            small = small || (gBook.panels[2].rect[2] == 16 && gBook.panels[2].rect[3] == 32);
            frames++;
        }
        // N is 8 at 60 frames a second and 6 at 50: 2 x 8 + 2 = 18 and 2 x 6 + 2 = 14.
        EXPECT_EQ(frames, GetParam() == 60 ? 18 : 14);
        EXPECT_TRUE(small) << "one frame at 16 x 32";
        EXPECT_EQ(gBook.panels[2].rect[2], 463);
    }));
}

}  // namespace
