// The debug select on the booted kernel over the "debug-select" area: the cursor's wrap over the
// game and port rows and its sounds, where a run starts and what it answers (pad scripts), the
// port rows' labels and places, and the backdrop's species and countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/debug_select/debug_select.h"
#include "fragments/debug_select/debug_select_hooks.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "libultra/os_cont.h"
#include "models/model_loader.h"
#include "testing/ScreenHarness.h"

namespace {

constexpr uint16_t kUp = 0x0800, kDown = 0x0400;

// Answers null past its three names; the static array keeps the returned pointers valid.
const char* PortRow(int32_t row) {
    static const char* const names[] = {"Battle Debug", "Move Debug", "Credits"};
    return row >= 0 && row < 3 ? names[row] : nullptr;
}

// The additions' three rows (the boot's installer fills the table with the test fakes' answers).
void UseThreePortRows() {
    // Three port rows after the game's sixteen make nineteen, rows 0 to 18, which the expected
    // cursors and answers below rely on.
    DebugSelectHooks hooks;
    hooks.port_row_count = [] { return int32_t(3); };
    hooks.port_row_name = PortRow;
    DebugSelectHooks_Set(hooks);
}

class DebugSelect : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        UseThreePortRows();
        cart = Testing::ScreenCart({"debug-select"});
    }
    void TearDown() override {
        // The table is global, so it is emptied here to keep one test's rows out of the next.
        DebugSelectHooks_Set({});
        Testing::ScreenTest::TearDown();
    }
    SynthCart::Cart cart;
};

TEST_F(DebugSelect, TheCursorWrapsOverTheGameAndPortRows) {
    struct Case {
        int32_t cursor;
        uint16_t dpad;
        int32_t after;
    };
    // Row 0 up and row 18 down are the two wraps. Row 16 up crosses from the first port row to the
    // last game row, and up with down on row 5 goes to 4 and back.
    const Case cases[] = {
        {0, kUp, 18}, {18, kDown, 0}, {5, kUp | kDown, 5}, {9, kDown, 10}, {16, kUp, 15}, {3, 0, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DebugSelect_MoveCursor(c.cursor, c.dpad, DebugSelect_RowCount()), c.after) << c.cursor;
    }
    // Without the additions the game's sixteen rows are all.
    DebugSelectHooks_Set({});
    EXPECT_EQ(DebugSelect_MoveCursor(0, kUp, DebugSelect_RowCount()), 15);
}

TEST_F(DebugSelect, OneSoundPerMoveNoneWhenUpAndDownCancel) {
    LoadCart(cart);
    struct Case {
        int32_t cursor;
        uint16_t repeat, pressed;
        int32_t state, after;
        std::vector<SoundEvent> sounds;
    };
    // The last case checks the order within one step: down moves 12 to 13 and sounds first, then A
    // confirms row 13.
    static const Case cases[] = {
        {0, kUp, 0, 1, 18, {kSoundEventCursor}},
        {18, kDown, 0, 1, 0, {kSoundEventCursor}},
        {7, kUp | kDown, 0, 1, 7, {}},
        {7, 0, B_BUTTON, 2, -1, {kSoundEventBack}},
        {12, kDown, A_BUTTON, 2, 13, {kSoundEventCursor, kSoundEventConfirm}},
    };
    // Static, like the cases, so that the lambda can use it without a capture. Mismatches are
    // collected there and checked once the game run is over.
    static std::vector<std::string> faults;
    faults.clear();
    ASSERT_TRUE(RunOnGame([] {
        // Set again because the boot has replaced the table that SetUp filled.
        UseThreePortRows();
        for (const Case& c : cases) {
            gDebugSelect.cursor = c.cursor;
            // The buttons are written straight into the pad record, so one call of the step sees
            // exactly this case's input with no frames run.
            InputPad* pad = &Testing::PadRecord(0);
            pad->repeat = c.repeat;
            pad->pressed = c.pressed;
            const size_t mark = Testing::RecordMark();
            const int32_t state = DebugSelect_Step(1);
            if (state != c.state || gDebugSelect.cursor != c.after || Testing::SoundsSince(mark) != c.sounds) {
                faults.push_back("cursor " + std::to_string(c.cursor) + ": state " + std::to_string(state) +
                                 " row " + std::to_string(gDebugSelect.cursor));
            }
            // Released so that no button carries over into the next case.
            pad->repeat = pad->pressed = 0;
        }
        // Leaves the state B would leave, for the answer check after the run.
        gDebugSelect.cursor = -1;
    }));
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_EQ(DebugSelect_GetAnswer(), 0);
}

TEST_F(DebugSelect, ARunStartsOnTheLastAnswersRowAndAnswersTheRowOrZero) {
    LoadCart(cart);
    struct Run {
        uint32_t previous;
        std::vector<Testing::PadRow> pads;
        uint32_t answer;
    };
    static std::vector<Run> runs;
    // Answers are the row plus one. Previous 9 opens row 8 and A gives 9 back; up from row 0 wraps
    // to 18 and gives 19; B gives 0 whatever the row.
    runs = {
        {0, Testing::Presses({{60, A_BUTTON}}), 1},
        {9, Testing::Presses({{60, A_BUTTON}}), 9},                 // reopens on row 8
        {0, Testing::Presses({{60, U_JPAD}, {80, A_BUTTON}}), 19},  // up from row 0: the last port row
        {17, Testing::Presses({{60, B_BUTTON}}), 0},
    };
    static std::vector<uint32_t> answers;
    answers.clear();
    ASSERT_TRUE(RunOnGame([] {
        UseThreePortRows();
        // Started once, ahead of all the runs, since the select's model loads finish in the
        // background.
        ModelLoader_StartThread();
        for (const Run& run : runs) {
            Testing::PlayPadScript(run.pads);
            // Each run gets a region of its own around the one the select pushes, and it is popped
            // before the next run starts.
            Heap_PushRegion(HeapTag("dbsl"));
            answers.push_back(Frag_RunImage(kLinkRange_fragment68, run.previous, 0));
            Heap_PopRegion(HeapTag("dbsl"));
        }
    }, std::chrono::seconds(60)));
    // Must hold before the loop below indexes answers by run.
    ASSERT_EQ(answers.size(), runs.size());
    for (size_t i = 0; i < runs.size(); i++) {
        EXPECT_EQ(answers[i], runs[i].answer) << "previous " << runs[i].previous;
    }
}

TEST_F(DebugSelect, PortRowsTakeTheAdditionsLabelsInTheRightColumn) {
    EXPECT_STREQ(DebugSelectHooks_PortRowName(0), "Battle Debug");
    EXPECT_STREQ(DebugSelectHooks_PortRowName(2), "Credits");
    EXPECT_STREQ(DebugSelectHooks_PortRowName(3), "");  // past the count: empty, starts nothing
    EXPECT_STREQ(DebugSelectHooks_PortRowName(-1), "");
    // The rows on either side of each change: 9 ends the left column at y 70 + 26 * 9 = 304, 10
    // starts the right one at y 70 again, and 16 to 18 are the port's.
    const int32_t expected[][3] = {{0, 160, 70}, {9, 160, 304}, {10, 480, 70}, {16, 480, 226}, {17, 480, 252},
                                   {18, 480, 278}};
    for (const auto& e : expected) {
        int32_t x = 0, y = 0;
        DebugSelect_RowPosition(e[0], &x, &y);
        EXPECT_EQ(x, e[1]) << e[0];
        EXPECT_EQ(y, e[2]) << e[0];
    }
}

// The first frame requests a model; the next follows 150 frames later. The species runs to 251,
// then starts again at 0.
TEST_F(DebugSelect, TheBackdropChangesEvery150FramesAndWrapsAfter251) {
    LoadCart(cart);
    static std::vector<int32_t> requests;
    requests.clear();
    ASSERT_TRUE(RunOnGame([] {
        // Clearing the state leaves the view null, so no model is loaded and only the countdown
        // and the species are exercised. Starting at 250 brings the wrap within three requests.
        gDebugSelect = {};
        gDebugSelect.species = 250;
        // A cycle is the request's frame plus 150 of countdown, so 3 * 151 = 453 frames hold
        // exactly three requests.
        for (int frame = 0; frame < 3 * 151; frame++) {
            const int32_t before = gDebugSelect.species;
            DebugSelect_UpdateBackdrop();
            if (gDebugSelect.species != before) {
                // Packs frame and species into one number, which works as species stay below 1000:
                // 151251 is species 251 requested on frame 151.
                requests.push_back(frame * 1000 + before);
            }
        }
    }));
    EXPECT_EQ(requests, (std::vector<int32_t>{250, 151 * 1000 + 251, 302 * 1000 + 0}));
}

}  // namespace
