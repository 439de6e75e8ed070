// The library's controls topics (screen 21) and controls pages (screen 22) on the booted kernel
// over the synthetic image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/items/library_controls.h"
#include "game_link.h"
#include "kernel/input.h"
#include "library_testing.h"
#include "synth_cart/Academy.h"
#include "testing/AcademyHarness.h"

namespace {

using namespace LibraryTesting;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// Fixture for the topics and the pages. It replaces one message file so that the last text of a
// page has a known number of lines, which makes the expected scroll limit computable from the
// synthetic layout.
class ControlsPages : public Testing::AcademyTest {
protected:
    void SetUp() override {
        Testing::AcademyTest::SetUp();
        // The last text of page 70 has three lines; page 39's one.
        std::vector<std::string> texts;
        // Only the entry that ends page 70 is replaced; the other entries keep the synthetic
        // image's own text, so lookups by entry number still match.
        for (uint32_t e = 0; e < 100; e++) {
            texts.push_back(e == uint32_t(SynthCart::kLibraryControlsPageEntry[0]) ? "one\ntwo\nthree"
                                                                                   : SynthCart::MessageText(54, e));
        }
        // This has to come before LoadCart(cart), which each test calls after SetUp.
        cart.SetArchiveFile(2, 54, SynthCart::MessageFile(texts));
    }
    // The script is set before screen 22 is entered. Going by way of screen 2 lets a test call
    // this again while a page is already open.
    void OpenPage(int32_t script) {
        Academy_SetScreen(2);
        Library_SetControlsPage(script);
        Academy_SetScreen(22);
    }
    // The page's last text measures the page, as when it is drawn.
    // The page's content lies in the frame's window.
    void Measure() {
        Library_MeasurePage(1, Node(132, "endl"));
    }
    int32_t LineSpacing() {
        return reinterpret_cast<UiTextNode*>(Node(132, "endl"))->line_spacing;
    }
    // Frames without input until the content stands still.
    void Settle() {
        // The cap of 40 frames keeps a page that never comes to rest from hanging the test; the
        // expectations after the call then fail instead.
        for (int i = 0; i < 40 && PageState != kPageIdle; i++) {
            Step<Library_UpdateControlsPage>(0);
        }
    }
};

TEST_F(ControlsPages, TheTopicsChooseAPageAndLightTheChosenOne) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        // The first row below expects choice 0, so the choice is reset before screen 21 opens.
        Library_ResetControlsChoice();
        Academy_SetScreen(21);
        struct Case {
            const char* what;
            uint16_t pressed;
            int32_t next, choice;
            std::vector<SoundEvent> sounds;
        };
        // The rows run in order and each starts from the choice the previous one left. The 22
        // answered to A is only compared, never passed to Academy_SetScreen, so the rows after it
        // still act on the topics.
        const std::vector<Case> cases = {
            {"left on the left topic", kLeft, 21, 0, {}},
            {"right moves to the right topic", kRight, 21, 1, {kSoundEventCursor}},
            {"right again stays", kRight, 21, 1, {}},
            {"A opens the right topic's page", kA, 22, 1, {kSoundEventAcademyOpen}},
            {"left moves back", kLeft, 21, 0, {kSoundEventCursor}},
            {"B returns to the board", kB, 7, 0, {kSoundEventBack}},
        };
        for (const Case& c : cases) {
            const size_t mark = Testing::RecordMark();
            EXPECT_EQ(Step<Library_UpdateControlsMenu>(c.pressed), c.next) << c.what;
            EXPECT_EQ(ControlsChoice, c.choice) << c.what;
            EXPECT_EQ(Testing::SoundsSince(mark), c.sounds) << c.what;
            EXPECT_EQ((Node(122, "yub1")->flags & kUiVisible) != 0, c.choice == 0) << c.what;
            EXPECT_EQ((Node(122, "yub2")->flags & kUiVisible) != 0, c.choice == 1) << c.what;
            // m_20 labels the left topic and c_20 the right one, so the pair swaps with the
            // choice.
            const auto* chosen = reinterpret_cast<UiTextNode*>(Node(122, c.choice == 0 ? "m_20" : "c_20"));
            const auto* other = reinterpret_cast<UiTextNode*>(Node(122, c.choice == 0 ? "c_20" : "m_20"));
            EXPECT_EQ(chosen->color1[2], 0) << c.what;
            EXPECT_EQ(other->color1[0], 195) << c.what;
            const auto& w = *Academy_Work<LibraryControlsMenuWork>();
            EXPECT_FLOAT_EQ(w.pictures[c.choice].scale_x, gLibraryControlsHighlight[0]) << c.what;
            EXPECT_FLOAT_EQ(w.pictures[1 - c.choice].scale_x, 1.0f) << c.what;
            if (c.next == 22) {
                EXPECT_EQ(ControlsPage, 39);
            }
        }
        Close();
    }));
}

TEST_F(ControlsPages, APageScrollsAWindowAtATimeAndLeavesAtItsEnd) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        const int window = SynthCart::kLibraryControlsWindow[3];
        OpenPage(70);
        Measure();
        // The limit is the bottom of the last text less the window's height. Three lines add two
        // spacings to the one-line case: page 39 gives EndY - window, page 70 gives EndY + 2
        // spacings - window.
        EXPECT_EQ(PageLimit, 3 * LineSpacing() + SynthCart::kLibraryControlsEndY - LineSpacing() - window);
        OpenPage(39);
        Measure();
        EXPECT_EQ(PageLimit, SynthCart::kLibraryControlsEndY - window);

        size_t mark = Testing::RecordMark();
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kUp), 22) << "up at the top";
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{});
        EXPECT_EQ(PageState, kPageIdle);
        mark = Testing::RecordMark();
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kDown), 22);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventAcademyPage});
        // Scrolling down moves the content up, so the target is negative: one window's height
        // below zero.
        EXPECT_EQ(PageTarget, -window);
        // B would answer 21 on a page at rest; 22 shows the press was dropped.
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kB), 22) << "input is ignored while the page moves";
        Settle();
        EXPECT_EQ(PageContent->y, -window);
        mark = Testing::RecordMark();
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kA), 21) << "A at the end leaves";
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventAcademyOpen});

        // A page that fits its window: the first A still moves it, the next leaves.
        OpenPage(39);
        // Moving the last text up to 100 puts its end inside the window. The limit then comes out
        // as 1 instead of dropping to zero or below, which is why the first A still scrolls.
        Node(132, "endl")->y = 100;
        Measure();
        EXPECT_EQ(PageLimit, 1);
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kA), 22);
        Settle();
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kUp), 22);
        Settle();
        EXPECT_EQ(PageContent->y, 0) << "up shows what precedes";
        // Having been at the end once does not count: after going back up, A must scroll down
        // again before another A leaves.
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kA), 22);
        Settle();
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kA), 21);

        // A window of no height never scrolls: A leaves at once; B leaves from anywhere.
        OpenPage(70);
        // The height is changed before measuring because the limit is worked out from it.
        PageWindow->height = 0;
        Measure();
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kA), 21);
        OpenPage(70);
        // No Measure here: B leaves from the top of a page whose end was never reached.
        EXPECT_EQ(Step<Library_UpdateControlsPage>(kB), 21);
        Close();
    }));
}

}  // namespace
