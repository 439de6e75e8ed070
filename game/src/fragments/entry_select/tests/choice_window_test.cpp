// The entry select's choice window by frames of pad words: one value without a cursor, reopening
// an open window, the cancel value after the closing, and definitions past the fragment's data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/entry_select/entry_select.h"
#include "kernel_testing.h"
#include "pending_fakes.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;

// A definition with room for its three lines.
struct Definition {
    ChoiceMenu menu;
    ChoiceLine more[2];
};

Definition Lines(int16_t a, int16_t b, int16_t c) {
    Definition d{};
    d.menu.cancel_value = -7;
    d.menu.cancel_sound = 3;
    d.menu.line_count = 3;
    d.menu.line_height = 26;
    ChoiceLine* lines = d.menu.lines;
    lines[0] = {0, 10, a, 0};
    lines[1] = {1, 11, b, 0};
    lines[2] = {2, 12, c, 0};
    return d;
}

using KernelTesting::RecordedEffects;

class ChoiceWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        EntrySelect_ChoiceSetData(nullptr, nullptr);
        EntrySelect_ChoiceReset(&w);
    }
    void TearDown() override {
        EntrySelect_ChoiceSetData(nullptr, nullptr);
    }
    // The window laid out for the definition without its texts (the layout's own values).
    void Place(const Definition& d, bool several) {
        w.menu = &d.menu;
        w.number = -1;
        w.several_values = several;
        w.cursor = several ? 0 : -1;
    }
    // Frames of 4 sixtieths with the pad word of the first, until the window answers (at most 40).
    int32_t Answer(const Definition& d, uint16_t pressed, int* frames = nullptr) {
        int n = 0;
        int32_t answer = 0;
        while (n < 40) {
            EntrySelect_ChoiceStep(&w, 4.0f, n == 0 ? pressed : 0);
            n++;
            if (w.state == kChoiceAnswered) {
                answer = EntrySelect_ChoicePoll(&w, &d.menu, 0, -1);
                break;
            }
        }
        if (frames != nullptr) {
            *frames = n;
        }
        return answer;
    }
    ChoiceWindow w;
};

TEST_F(ChoiceWindowTest, LinesOfOneValueHaveNoCursorAndAAnswersIt) {
    const Definition d = Lines(5, 5, 5);
    Place(d, false);
    EXPECT_EQ(EntrySelect_ChoicePoll(&w, &d.menu, 0, -1), 0);
    for (int i = 0; i < 4; i++) {
        EntrySelect_ChoiceStep(&w, 4.0f, 0);
    }
    ASSERT_EQ(w.state, kChoiceOpen);
    EntrySelect_ChoiceStep(&w, 4.0f, kDown);
    EntrySelect_ChoiceStep(&w, 4.0f, kUp);
    EXPECT_EQ(w.cursor, -1);
    EXPECT_TRUE(RecordedEffects().empty());
    EXPECT_EQ(Answer(d, kA), 5);
    EXPECT_EQ(w.state, kChoiceClosed);
}

TEST_F(ChoiceWindowTest, TheCursorWrapsAndAAnswersItsLine) {
    const Definition d = Lines(1, 2, 3);
    Place(d, true);
    EntrySelect_ChoicePoll(&w, &d.menu, 0, -1);
    for (int i = 0; i < 4; i++) {
        EntrySelect_ChoiceStep(&w, 4.0f, 0);
    }
    EntrySelect_ChoiceStep(&w, 4.0f, kUp);  // wraps to the last line
    EXPECT_EQ(w.cursor, 2);
    EntrySelect_ChoiceStep(&w, 4.0f, kDown);  // and back to the first
    EXPECT_EQ(w.cursor, 0);
    EntrySelect_ChoiceStep(&w, 4.0f, kDown);
    EXPECT_EQ(Answer(d, kA), 2);
    EXPECT_EQ(RecordedEffects(),
              (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventCursor, kSoundEventCursor, SoundEvent(11)}));
}

TEST_F(ChoiceWindowTest, ReopeningAnOpenWindowKeepsItOpen) {
    const Definition d = Lines(1, 2, 3);
    Place(d, true);
    EXPECT_EQ(EntrySelect_ChoiceOpen(&w, &d.menu, 1, -1), kChoiceClosed);
    EXPECT_EQ(w.open, 0.0f);
    for (int i = 0; i < 4; i++) {
        EntrySelect_ChoiceStep(&w, 4.0f, 0);
    }
    ASSERT_EQ(w.state, kChoiceOpen);
    EXPECT_EQ(EntrySelect_ChoiceOpen(&w, &d.menu, 1, -1), kChoiceOpen);
    EXPECT_EQ(w.state, kChoiceOpen);
    EXPECT_EQ(w.open, kChoiceOpenAmount);
    EXPECT_EQ(w.controller, 1);
}

TEST_F(ChoiceWindowTest, BAnswersTheCancelValueAfterTheClosing) {
    const Definition d = Lines(1, 2, 3);
    Place(d, true);
    EntrySelect_ChoicePoll(&w, &d.menu, 0, -1);
    for (int i = 0; i < 4; i++) {
        EntrySelect_ChoiceStep(&w, 4.0f, 0);
    }
    EntrySelect_ChoiceStep(&w, 4.0f, kB);
    EXPECT_EQ(w.state, kChoiceClosing);
    EXPECT_EQ(EntrySelect_ChoicePoll(&w, &d.menu, 0, -1), 0);  // not at once
    int frames = 0;
    EXPECT_EQ(Answer(d, 0, &frames), -7);
    EXPECT_EQ(frames, 4);  // 16 sixtieths of closing
    EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventBack}));
}

TEST_F(ChoiceWindowTest, ADefinitionPastTheDataIsRefused) {
    Definition d = Lines(1, 2, 3);
    // The data ends inside the second line: the window stays closed and answers its cancel value.
    EntrySelect_ChoiceSetData(&d, reinterpret_cast<const uint8_t*>(&d.more[0]) + 2);
    EXPECT_FALSE(EntrySelect_ChoiceFits(&d.menu));
    EXPECT_EQ(EntrySelect_ChoicePoll(&w, &d.menu, 0, -1), -7);
    EXPECT_EQ(w.state, kChoiceClosed);
    EXPECT_EQ(EntrySelect_ChoiceOpen(&w, &d.menu, 0, -1), kChoiceClosed);
    EXPECT_EQ(w.state, kChoiceClosed);
    d.menu.line_count = -1;
    EntrySelect_ChoiceSetData(&d, &d + 1);
    EXPECT_FALSE(EntrySelect_ChoiceFits(&d.menu));
    d.menu.line_count = 3;
    EXPECT_TRUE(EntrySelect_ChoiceFits(&d.menu));
    EXPECT_EQ(EntrySelect_ChoicePoll(&w, nullptr, 0, -1), -1);
}

}  // namespace
