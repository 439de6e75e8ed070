// The source chooser on fake cartridge slots: its arctangent, moves by the table and by angle,
// the start place when the slots are empty, nothing selectable, a cartridge pulled while it is
// open, the notices of unreadable slots, and names kept within their 12 bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fragments/entry_select/source_picker.h"
#include "kernel/input.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

class SourcePickerTest : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        TheFakes().cart = {};
        TheFakes().answers.clear();
        for (int32_t slot = 0; slot < 4; slot++) {
            TheFakes().cart.pak_state[slot] = 0;
            TheFakes().cart.kind[slot] = 1;
            TheFakes().cart.load_error[slot] = 0;
        }
        std::memset(static_cast<void*>(&picker), 0, sizeof picker);
        MenuLib_PinTime60(true, 16.0f);
    }
    void TearDown() override {
        MenuLib_PinTime60(false, 1.0f);
        TheFakes().cart = {};
        Testing::ScreenTest::TearDown();
    }
    static void Open(int32_t box, int32_t rentals, int32_t initial = -1) {
        SourcePicker_Open(&picker, box, rentals, nullptr, nullptr);
        SourcePicker_Start(&picker, 0, initial, 0, 0, 0, nullptr, nullptr, 0, 0);
    }
    inline static SourcePicker picker;
};

TEST_F(SourcePickerTest, TheArctangentByItsContinuedFraction) {
    struct Case {
        float dy, dx;
    } cases[] = {{0, 0}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {120, 213}, {0, -5}, {2, 1.5f}};
    for (const Case& c : cases) {
        const float want = c.dx == 0.0f && c.dy == 0.0f ? 0.0f : std::atan2(c.dy, c.dx);
        EXPECT_NEAR(TeamSelect_Atan2(c.dy, c.dx), want, 2e-4f) << c.dy << " " << c.dx;
    }
    EXPECT_FLOAT_EQ(TeamSelect_Atan2(1, 0), 1.5707963f);
    EXPECT_FLOAT_EQ(TeamSelect_Atan2(-1, 0), -1.5707963f);
}

// Right from place 3 has no neighbour and nothing within a right angle: the cursor stays. Down
// from place 1 without a team box (no place 4 or 5) finds the rentals by angle; with slot 1 gone
// (status 2), up from place 5 follows the table past it to nothing and finds slot 2 by angle.
TEST_F(SourcePickerTest, MovesByTheTableAndByAngle) {
    Open(0, 1);
    EXPECT_EQ(SourcePicker_Move(&picker, 3, 1), 3);
    EXPECT_EQ(SourcePicker_Move(&picker, 1, 2), 6);
    EXPECT_EQ(SourcePicker_Move(&picker, 0, 1), 1);
    TheFakes().cart.load_error[1] = 1;
    Open(1, 1);
    EXPECT_FALSE(SourcePicker_IsValid(&picker, 1));
    EXPECT_EQ(SourcePicker_Move(&picker, 5, 0), 2);
    EXPECT_EQ(SourcePicker_Move(&picker, 0, 1), 2);  // past the missing slot by the table
    EXPECT_EQ(SourcePicker_Move(&picker, 0, 2), 4);
}

// Every slot left out: with no team box the cursor starts on the rentals; with no rentals either
// nothing is selectable, and any input shows the notice and closes with -1.
TEST_F(SourcePickerTest, EmptySlotsStartOnTheRentalsOrOfferNothing) {
    for (int32_t slot = 0; slot < 4; slot++) {
        TheFakes().cart.load_error[slot] = 1;
    }
    Open(0, 1, 2);
    EXPECT_EQ(picker.cursor, 6);
    EXPECT_EQ(picker.selectable, 1);
    Open(0, 0);
    EXPECT_EQ(picker.selectable, 0);
    static int32_t result;
    ASSERT_TRUE(RunOnGame([] {
        static InputPad pad;
        KernelTesting::PutPad(0, &pad);
        SourcePicker_Update(&picker, nullptr);  // opened
        pad.pressed = pad.repeat = 0x8000;
        SourcePicker_Update(&picker, nullptr);
        pad.pressed = pad.repeat = 0;
        for (int f = 0; f < 12 && SourcePicker_GetResult(&picker) == -2; f++) {
            SourcePicker_Update(&picker, nullptr);
            if (picker.choice.state == kChoiceOpen) {
                pad.pressed = pad.repeat = 0x8000;
            } else {
                pad.pressed = pad.repeat = 0;
            }
        }
        result = SourcePicker_GetResult(&picker);
    }));
    EXPECT_EQ(result, -1);
}

// A cartridge pulled while the chooser is open: its place goes in that frame and the cursor moves
// on; one whose save cannot be read shows the cartridge icon and answers A with its notice.
TEST_F(SourcePickerTest, PulledAndUnreadableCartridges) {
    Open(0, 1, 2);
    SourcePicker_Update(&picker, nullptr);
    ASSERT_EQ(picker.state, kSourceInput);
    EXPECT_EQ(picker.cursor, 2);
    TheFakes().cart.load_error[2] = 1;  // pulled
    SourcePicker_Update(&picker, nullptr);
    EXPECT_FALSE(SourcePicker_IsValid(&picker, 2));
    EXPECT_EQ(picker.cursor, 0);
    TheFakes().cart.load_error[3] = 3;  // unreadable: status 6
    TheFakes().cart.load_error[1] = 2;  // status 3: the error icon
    SourcePicker_ReadSlots(&picker);
    EXPECT_EQ(picker.status[3], 6);
    EXPECT_EQ(picker.icons[1], 7);
    for (int32_t slot : {1, 3}) {
        picker.state = kSourceInput;
        picker.cursor = slot;
        SourcePicker_HandleInput(&picker, 0x8000, 0x8000);
        EXPECT_EQ(picker.state, kSourceNotice) << slot;
    }
}

// Names are copied within their 12 bytes, whatever the cartridge holds.
TEST_F(SourcePickerTest, NamesStayWithinTheirBytes) {
    std::memset(TheFakes().cart.trainer_name[0], 'A', sizeof TheFakes().cart.trainer_name[0]);
    TheFakes().cart.trainer_id[0] = 4321;
    Open(0, 1);
    EXPECT_EQ(std::strlen(picker.names[0]), 11u);
    EXPECT_EQ(picker.ids[0], 4321);
}

}  // namespace
