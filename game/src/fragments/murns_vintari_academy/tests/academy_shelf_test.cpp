// The book shelf on the booted kernel over the synthetic image (its three item tables from the
// academy's test map): the books and sections opening and closing, the lists, and the way back
// from screen 20.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/items/academy_book_shelf.h"
#include "game_link.h"
#include "kernel/input.h"
#include "synth_cart/Academy.h"
#include "testing/AcademyHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

int32_t Step(uint16_t pressed = 0) {
    Testing::PadRecord().pressed = pressed;
    Testing::PadRecord().repeat = pressed;
    return Academy_RunBookShelf();
}

// Frames without input until the book or section stops moving; the frames it took.
int32_t Settle() {
    int32_t frames = 0;
    for (const uint16_t moving : {8, 9, 2, 3, 5, 6}) {
        while (gAcademyBookShelf.state == moving && frames < 200) {
            Step();
            frames++;
        }
    }
    return frames;
}

class BookShelf : public Testing::AcademyTest {
protected:
    void OpenShelf() {
        Open();
        Start();
        Academy_ResetBookShelf();
        Academy_SetScreen(19);
        Step();  // the screen's first frames take no input (the loop blanks the pad)
    }
};

TEST_F(BookShelf, ChangingTheBookReloadsTheSecondList) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenShelf();
        AcademyBookShelf& s = gAcademyBookShelf;
        EXPECT_EQ(s.book, 2);
        EXPECT_EQ(s.count[0], kShelfFirstItems);
        EXPECT_EQ(s.count[1], kShelfLeftItems);
        const size_t mark = Testing::RecordMark();
        Step(kRight);
        EXPECT_EQ(s.book, 3);
        EXPECT_EQ(s.count[1], kShelfRightItems);
        Step(kRight);
        Step(kLeft);
        EXPECT_EQ(s.count[1], kShelfLeftItems);
        EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventCursor}));
        // An item whose text is "end" ends its list there.
        uint8_t* item = &gAcademyShelfItems[(kShelfFirstItems + kShelfRightItems + 2) * kTextListItemBytes];
        const uint8_t saved = item[15];
        item[15] = uint8_t(SynthCart::kAcademyShelfEndEntry);
        Academy_LoadShelfLists();
        EXPECT_EQ(s.count[1], 2);
        item[15] = saved;
        Close();
    }));
}

TEST_F(BookShelf, BClosesOneLevelAtATimeAndInputWaitsWhileThingsMove) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenShelf();
        AcademyBookShelf& s = gAcademyBookShelf;
        Step(kA);
        EXPECT_EQ(s.state, 8);
        // While the book opens, nothing is taken.
        Step(kB);
        Step(kRight);
        EXPECT_EQ(s.state, 8);
        EXPECT_GT(Settle(), 1);
        EXPECT_EQ(s.state, 7);
        Step(kRight);
        EXPECT_EQ(s.section, 1);
        Step(kA);
        EXPECT_EQ(s.state, 5);
        Step(kB);
        EXPECT_EQ(s.state, 5);
        Settle();
        ASSERT_EQ(s.state, 4);
        // The list: the cursor stops at its ends.
        Step(kUp);
        EXPECT_EQ(s.cursor[1], 0);
        for (int32_t i = 0; i < 10; i++) {
            Step(kDown);
        }
        EXPECT_EQ(s.cursor[1], kShelfLeftItems - 1);
        // B: the section closes to the open book, the book to the shelf, the shelf to the menu.
        EXPECT_EQ(Step(kB), 19);
        EXPECT_EQ(s.state, 6);
        Settle();
        EXPECT_EQ(s.state, 7);
        Step(kB);
        Settle();
        EXPECT_EQ(s.state, 0);
        EXPECT_EQ(Step(kB), 7);
        Close();
    }));
}

TEST_F(BookShelf, BackFromScreen20TheListsAreOpenAtTheirCursors) {
    struct Case {
        int32_t list;
        uint16_t state;
    };
    const Case cases[] = {{0, 1}, {1, 4}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        for (const Case& c : cases) {
            OpenShelf();
            AcademyBookShelf& s = gAcademyBookShelf;
            Step(kRight);
            Step(kA);
            Settle();
            if (c.list == 1) {
                Step(kRight);
            }
            Step(kA);
            Settle();
            ASSERT_EQ(s.state, c.state);
            Step(kDown);
            Step(kDown);
            EXPECT_EQ(Step(kA), 20);
            Academy_SetScreen(20);
            Academy_SetScreen(19);
            EXPECT_EQ(s.state, c.state);
            EXPECT_EQ(s.book, 3);
            EXPECT_EQ(s.cursor[c.list], 2);
            UiNode* tree = Academy_GetTree(120);
            UiNode* frame = AcademyLib_FindNode(tree, c.list == 0 ? HeapTag("nnnn") : HeapTag("kkkk"));
            Step();
            EXPECT_NE(frame->flags & kUiVisible, 0);
            Close();
        }
    }));
}

}  // namespace
