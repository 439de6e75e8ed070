// The book's library on the booted kernel: the status lookup in species and form orders, the type
// icons, the pose kept for the zoom view, and the backdrop's cycle at 60 and 50 Hz.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/lab_book_library/book_library.h"
#include "kernel/video.h"
#include "testing/ScreenHarness.h"

namespace {

// The tests share the library's globals, so this fixture points gBookRecord at a record it owns.
// That record starts zeroed, which means a status a test doesn't set reads as 0 and no pose counts
// as kept.
class BookLibraryTest : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        record = BookRecord{};
        gBookRecord = &record;
    }
    void TearDown() override {
        // The record dies with the fixture while the global outlives it, so the pointer must be
        // cleared here.
        gBookRecord = nullptr;
        gBookAnimating = 0;
        Testing::LabTest::TearDown();
    }
    SynthCart::Cart cart;
    BookRecord record;
};

TEST_F(BookLibraryTest, StatusOfSpeciesAndForms) {
    record.status[0] = 2;
    record.status[200] = 1;
    record.formStatus[0] = 3;
    record.formStatus[25] = 2;
    struct Case {
        int32_t order, number, status;
    };
    // Number 279 still gives 201's status because the species orders have no upper limit on forms,
    // while 252 and 253 fall between the two ranges and give 0. In a form order 1 becomes index 5,
    // whose status is unset, and 300 becomes 304 mod 256 = 48, which is beyond the 26 forms.
    const Case cases[] = {
        {0, 1, 2},   {0, 201, 1}, {0, 254, 1}, {0, 278, 1}, {0, 0, 0}, {0, 252, 0}, {0, 253, 0}, {0, 279, 1},
        {4, 201, 3}, {5, 278, 2}, {4, 1, 0},   {5, 300, 0},
    };
    for (const Case& c : cases) {
        record.listOrder = c.order;
        EXPECT_EQ(BookLib_GetStatus(c.number), c.status) << "order " << c.order << " number " << c.number;
    }
    EXPECT_EQ(BookLib_FormIndex(201), 1);
    EXPECT_EQ(BookLib_FormIndex(254), 2);
    EXPECT_EQ(BookLib_FormIndex(278), 26);
    gBookRecord = nullptr;
    EXPECT_EQ(BookLib_GetStatus(1), 0) << "no record, no status";
}

TEST_F(BookLibraryTest, TypeIconsAndPictureThreeAboveType27) {
    // Type 19 finds picture 3 in the table itself, whereas 28 and 255 get it from the range check.
    // 27 is the last type the table holds.
    const std::vector<std::pair<int32_t, int32_t>> cases = {{0, 12}, {7, 0}, {19, 3}, {20, 6}, {27, 4}, {28, 3}, {255, 3}};
    for (const auto& [type, picture] : cases) {
        EXPECT_EQ(BookLib_TypeIconPicture(type), picture) << type;
    }
}

TEST_F(BookLibraryTest, PoseKeptOnlyOnceStored) {
    BookZoomState pose{};
    EXPECT_FALSE(Book_RestoreZoomState(&pose));
    // 0x28000 is frame 2.5 in 16.16, so a pose that lost its fraction on the way would fail.
    const BookZoomState kept{0x28000, {1, 2, 3}, 256, 120};
    fragment35(&kept);
    ASSERT_TRUE(Book_RestoreZoomState(&pose));
    EXPECT_EQ(pose.frame, 0x28000);
    EXPECT_EQ(pose.rotation[2], 3);
    EXPECT_EQ(pose.idleTimer, 120);
}

class BookBackdropTest : public BookLibraryTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Rates, BookBackdropTest, ::testing::Values(60, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

// The states the backdrop passes through frame by frame, as runs of (state, frames).
std::vector<std::pair<int, int>> Runs(int frames) {
    std::vector<std::pair<int, int>> runs;
    // The state is sampled after the frame has run, so a frame that changes the state counts
    // towards the new one.
    for (int i = 0; i < frames; i++) {
        BookLib_RenderBackdrop(0);
        if (runs.empty() || runs.back().first != gBookBackdrop.state) {
            runs.push_back({gBookBackdrop.state, 0});
        }
        runs.back().second++;
    }
    return runs;
}

TEST_P(BookBackdropTest, TwoTypesCycleThroughBlackAndOneTypeStaysStill) {
    const int rate = GetParam();
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(rate);
        BookLib_InitBackdrop();
        // Integer division matches the truncated fade time: 60 Hz gives 120 and 15 frames, 50 Hz
        // gives 100 and 12.
        const int hold = rate * 2, fade = rate / 4;
        EXPECT_EQ(gBookBackdrop.holdFrames, hold);
        EXPECT_EQ(gBookBackdrop.fadeFrames, fade);
        gBookAnimating = 1;
        BookLib_StartBackdrop(1, 2, 0, 0);
        EXPECT_EQ(gBookBackdrop.state, 2);
        // One full cycle plus one frame. At 60 Hz that is 301 frames: 119 + 15 + 15 + 120 + 15 +
        // 15 = 299, then two in state 2 again.
        const auto runs = Runs(2 * hold + 4 * fade + 1);
        // The frame that reaches the limit already shows the next state.
        const std::vector<std::pair<int, int>> expected = {{2, hold - 1}, {3, fade}, {4, fade}, {5, hold},
                                                           {6, fade},     {7, fade}, {2, 2}};
        EXPECT_EQ(runs, expected);
        // Faded down to black from type a's colours: the colour bytes, not the alphas.
        BookLib_StartBackdrop(1, 2, 4, 0);
        EXPECT_EQ(gBookBackdrop.bytes[0], 0);
        EXPECT_EQ(gBookBackdrop.bytes[3], BookLib_BackdropEntry(2).colourA[3]);
        // One type, equal types and a seen-only species stay still.
        BookLib_StartBackdrop(3, 3, 0, 0);
        EXPECT_EQ(Runs(300), (std::vector<std::pair<int, int>>{{1, 300}}));
        // Status 1 at index 24 is species 25, which makes it the seen-only species of the next
        // call.
        record.status[24] = 1;
        BookLib_SetBackdropSpecies(25, 0);
        EXPECT_EQ(gBookBackdrop.state, 1);
        EXPECT_EQ(gBookBackdrop.typeA, 19);
        EXPECT_EQ(gBookBackdrop.typeB, 19);
        // While the book fades the backdrop does not move.
        gBookAnimating = 0;
        BookLib_StartBackdrop(1, 2, 0, 0);
        EXPECT_EQ(Runs(hold + 5), (std::vector<std::pair<int, int>>{{2, hold + 5}}));
        EXPECT_EQ(gBookBackdrop.step, 0);
    }));
}

TEST_F(BookLibraryTest, ResumingContinuesAtTheStateAndStep) {
    ASSERT_TRUE(RunOnGame([&] {
        BookLib_InitBackdrop();
        BookLib_StartBackdrop(1, 2, 3, 5);
        const BookBackdropEntry e = BookLib_BackdropEntry(1);
        // Fading down takes an equal share of the colour per frame. With 15 fade frames, step 5
        // has taken 5/15 of it and leaves two thirds. Reading fadeFrames keeps the check
        // independent of the frame rate in force.
        const float delta = float(e.colourA[0]) / float(gBookBackdrop.fadeFrames);
        EXPECT_NEAR(gBookBackdrop.colour[0], float(e.colourA[0]) - 5 * delta, 0.01f);
        EXPECT_EQ(gBookBackdrop.step, 5);
        EXPECT_EQ(gBookBackdrop.state, 3);
    }));
}

}  // namespace
