// The academy's screens on the booted kernel over the synthetic image: the topic menu, the course
// board and its medals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/save_records.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/menus/academy_menus.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "testing/AcademyHarness.h"

namespace {

// Each button is one bit, so a case can press several at once: kB | kDown is 0x4400.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// Runs a screen's run routine with the buttons newly pressed (and repeating).
template <int32_t (*RunScreen)()>
int32_t Step(uint16_t pressed) {
    // Both fields get the same mask, so a screen sees the press whether it reads new presses or
    // repeats.
    Testing::PadRecord().pressed = pressed;
    Testing::PadRecord().repeat = pressed;
    return RunScreen();
}

UiNode* Node(int32_t script, const char* tag) {
    return AcademyLib_FindNode(Academy_GetTree(script), AcademyLib_Tag(tag));
}

// The cast is unchecked, so the tag must name a text node.
const UiTextNode* Text(int32_t script, const char* tag) {
    return reinterpret_cast<const UiTextNode*>(Node(script, tag));
}

using TopicMenu = Testing::AcademyTest;

TEST_F(TopicMenu, MovesButtonsAndSounds) {
    struct Case {
        const char* what;
        uint16_t cursor;
        uint16_t pressed;
        // The number of the screen to go to next; 7, the menu's own number, means stay.
        int32_t answer;
        uint16_t cursor_after;
        std::vector<SoundEvent> sounds;
    };
    // The entries are not numbered straight across: the top row is 0, 1, 2 and the bottom row 3,
    // 5, 4. So down from 1 lands on 5, and left from 4 lands on 5 as well.
    const std::vector<Case> cases = {
        {"B beats a move", 1, kB | kDown, 1, 1, {kSoundEventBack}},
        {"down with left on entry 1 goes down", 1, kDown | kLeft, 7, 5, {kSoundEventCursor}},
        {"up on the top row leads nowhere", 2, kUp, 7, 2, {}},
        {"left at the left end leads nowhere", 3, kLeft, 7, 3, {}},
        {"the bottom right entry goes left to the middle", 4, kLeft, 7, 5, {kSoundEventCursor}},
        {"a move beats A", 0, kRight | kA, 7, 1, {kSoundEventCursor}},
        {"A on the shelf", 0, kA, 19, 0, {kSoundEventAcademyCourse}},
        {"A on the creatures", 1, kA, 8, 1, {kSoundEventAcademyCourse}},
        {"A on the bottom middle opens the controls", 5, kA, 21, 5, {kSoundEventAcademyCourse}},
        {"A on the bottom right opens the eggs", 4, kA, 23, 4, {kSoundEventAcademyCourse}},
    };
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        Academy_SetScreen(7);
        for (const Case& c : cases) {
            // The cursor is written directly, so no case depends on where the one before left it.
            // The run routine only returns the next screen's number and the test does not act on
            // it, so screen 7 stays open for the whole table.
            gAcademyTopicMenu.cursor = c.cursor;
            const size_t mark = Testing::RecordMark();
            EXPECT_EQ(Step<Academy_RunTopicMenu>(c.pressed), c.answer) << c.what;
            EXPECT_EQ(gAcademyTopicMenu.cursor, c.cursor_after) << c.what;
            EXPECT_EQ(Testing::SoundsSince(mark), c.sounds) << c.what;
        }
        Close();
    }));
}

TEST_F(TopicMenu, TheCursorIsKeptOnReturnAndTheSelectedLabelLit) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        Academy_ResetTopicCursor();
        Academy_SetScreen(7);
        EXPECT_EQ(gAcademyTopicMenu.cursor, 1);
        // From the reset cursor 1, right goes to entry 2 and down goes to 4, the bottom right
        // entry, whose screen is 23.
        Step<Academy_RunTopicMenu>(kRight);
        Step<Academy_RunTopicMenu>(kDown);
        ASSERT_EQ(gAcademyTopicMenu.cursor, 4);
        EXPECT_EQ(Step<Academy_RunTopicMenu>(kA), 23);
        // The topic's screen (a stand-in here) and back: the menu opens on the same topic.
        Academy_SetScreen(23);
        Academy_SetScreen(7);
        EXPECT_EQ(gAcademyTopicMenu.cursor, 4);
        Step<Academy_RunTopicMenu>(0);
        EXPECT_EQ(Text(32, "ta_f")->color1[2], 0) << "the selected label is yellow";
        EXPECT_EQ(Text(32, "po_f")->color1[0], 195);
        EXPECT_EQ(Text(76, "slif")->message_entry, 11);
        // The markers count from 1: cursor 4 shows te_5, while te_2, which belongs to the starting
        // cursor 1, must be hidden.
        EXPECT_NE(Node(32, "te_5")->flags & kUiVisible, 0);
        EXPECT_EQ(Node(32, "te_2")->flags & kUiVisible, 0);
        Close();
    }));
}

}  // namespace
