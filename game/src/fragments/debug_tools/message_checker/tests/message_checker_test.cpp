// The message checker on the booted kernel over the "message-checker" area: the menu's and the
// views' buttons, the trainer files' wrap and load, a run's pause on a wide message and its start
// over, the 256-byte text, the widest names in the variables, and a picture the archive lacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/species.h"
#include "fragments/debug_tools/message_checker/message_checker.h"
#include "game_link.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"
#include "pending_fakes.h"
#include "libultra/os_cont.h"
#include "testing/ScreenHarness.h"

namespace {

class MessageChecker : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"message-checker", "trainer-pictures"});
        Testing::UseTestFont(cart, 8);
    }
    void TearDown() override {
        KernelTesting::TheFakes().rom_font_offset = nullptr;
        Testing::ScreenTest::TearDown();
    }
    // Runs the body after the tool's preparation, in its frame's region with a printer.
    template <typename Body>
    void Prepared(Body body) {
        LoadCart(cart);
        static Body* run;
        run = &body;
        ASSERT_TRUE(RunOnGame([] {
            Heap_PushRegion(HeapTag("test"));
            Archive_OpenCommon(67);
            Text_LoadCharMaps();
            Text_CreatePrinter(6, 0);
            MessageChecker_Prepare();
            gMessageChecker.picture = Heap_Alloc(kRomImageBytes, 0);
            (*run)();
            Text_FreePrinter();
            Archive_ForgetCommon();
            Heap_PopRegion(HeapTag("test"));
        }));
    }
    SynthCart::Cart cart;
};

TEST_F(MessageChecker, TheMenuAndTheViewsButtons) {
    struct Case {
        uint8_t view;
        uint16_t repeated, pressed;
        uint8_t view_after;
        int32_t cursor_after, battle_after, file_after;
    };
    static const Case cases[] = {
        {kCheckerMenu, U_JPAD, 0, kCheckerMenu, 4, 16, 76},     // before 0 comes 4
        {kCheckerMenu, 0, B_BUTTON, kCheckerMenu, 4, 16, 76},   // B in the menu goes to quit
        {kCheckerBattle, U_JPAD, 0, kCheckerBattle, 0, 191, 76},
        {kCheckerTrainer, U_JPAD, 0, kCheckerTrainer, 0, 16, 330},
        {kCheckBattle, U_JPAD, 0, kCheckBattle, 0, 16, 76},     // the checks ignore up and down
        {kCheckTrainer, D_JPAD, 0, kCheckTrainer, 0, 16, 76},
        {kCheckBattle, 0, B_BUTTON, kCheckerMenu, 0, 16, 76},
    };
    static std::vector<std::string> failures;
    static std::string shown_330;
    Prepared([] {
        for (const Case& c : cases) {
            MessageCheckerState& s = gMessageChecker;
            s.view = c.view;
            s.cursor = 0;
            s.focus = 0;
            s.battle_entry = 16;
            s.trainer_file = 76;
            s.trainer_entry = 3;
            MessageChecker_HandleInput(c.repeated, c.pressed);
            if (s.view != c.view_after || s.cursor != c.cursor_after || s.battle_entry != c.battle_after ||
                s.trainer_file != c.file_after) {
                failures.push_back("view " + std::to_string(c.view) + " -> view " + std::to_string(s.view) +
                                   " cursor " + std::to_string(s.cursor) + " battle " +
                                   std::to_string(s.battle_entry) + " file " + std::to_string(s.trainer_file));
            }
            if (c.view == kCheckerTrainer) {
                shown_330 = s.text;
            }
        }
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(shown_330, "TRAINER 330 ENTRY 3") << "file 330 loaded and its message shown";
}

// A battle check from entry 16 pauses on entry 20, wider than 248 pixels; A resumes; B returns to
// the menu and the next check starts over from 16; after 191 the run stops with 16.
TEST_F(MessageChecker, ARunPausesOnAWideMessageAndStartsOverAfterB) {
    static int32_t paused_on = 0, width = 0, resumed_on = 0, after_b = 0, stopped_on = 0, run_after = -1;
    Prepared([] {
        MessageCheckerState& s = gMessageChecker;
        s.cursor = 2;
        MessageChecker_HandleInput(0, A_BUTTON);
        for (int frame = 0; frame < 10 && s.run == 1; frame++) {
            width = MessageChecker_StepRun();
        }
        paused_on = s.battle_entry;
        EXPECT_EQ(MessageChecker_StepRun(), 0) << "paused: no step";
        MessageChecker_HandleInput(0, A_BUTTON);
        MessageChecker_StepRun();
        resumed_on = s.battle_entry;
        MessageChecker_HandleInput(0, B_BUTTON);
        s.cursor = 2;
        MessageChecker_HandleInput(0, A_BUTTON);
        after_b = s.battle_entry;
        for (int frame = 0; frame < 400 && s.run != 0; frame++) {
            MessageChecker_StepRun();
            if (s.run == 2) {
                MessageChecker_HandleInput(0, A_BUTTON);
            }
        }
        stopped_on = s.battle_entry;
        run_after = s.run;
    });
    EXPECT_EQ(paused_on, 20);
    EXPECT_GT(width, kCheckerWideLimit);
    EXPECT_EQ(resumed_on, 21);
    EXPECT_EQ(after_b, 16);
    EXPECT_EQ(stopped_on, 16);
    EXPECT_EQ(run_after, 0);
}

// Entry 30 is longer than the text: it is cut within its 256 bytes. The variables hold the widest
// names: move and item names of the synthetic tables, on equal widths the lower number.
TEST_F(MessageChecker, TheTextStaysInItsBytesAndTheVariablesHoldTheWidestNames) {
    static size_t length = 0;
    static std::string move, widest_move, type, widest_type;
    static int32_t tie = -1;
    Prepared([] {
        MessageCheckerState& s = gMessageChecker;
        s.view = kCheckerBattle;
        s.battle_entry = 30;
        MessageChecker_Show();
        length = std::strlen(s.text);
        char out[64];
        Msg_ExpandVars(out, sizeof out, "#29");
        move = out;
        Msg_ExpandVars(out, sizeof out, "#44");
        type = out;
        static const char* const ties[] = {"AB", "CD", "ABC", "XYZ", nullptr};
        tie = MessageChecker_Widest(ties, 5);
        int32_t best = -1;
        for (int32_t m = 1; m <= 251; m++) {
            const int32_t w = Text_MeasureFormat(2, 255, "%s", Move_GetName(m));
            if (w > best) {
                best = w;
                widest_move = Move_GetName(m);
            }
        }
        best = -1;
        for (int32_t i = 0; i < 18; i++) {
            const char* name = Type_GetName(Type_FromDisplayIndex(i));
            const int32_t w = name != nullptr ? Text_MeasureFormat(2, 255, "%s", name) : -1;
            if (name != nullptr && w > best) {
                best = w;
                widest_type = name;
            }
        }
    });
    EXPECT_EQ(length, 255u);
    EXPECT_EQ(tie, 2) << "of equal widths the lower";
    EXPECT_EQ(move, widest_move);
    EXPECT_EQ(type, widest_type);
}

// File 76's entry 3 names trainer 0's second face, which the archive has; entry 4 names file 7,
// which it lacks: that picture is not drawn (the buffer keeps nothing shown).
TEST_F(MessageChecker, APictureTheArchiveLacksIsNotDrawn) {
    static int32_t first[2], missing[2], named[2];
    Prepared([] {
        MessageCheckerState& s = gMessageChecker;
        s.cursor = 1;
        MessageChecker_HandleInput(0, A_BUTTON);
        MessageChecker_LoadPicture();
        first[0] = s.shown_file;
        first[1] = s.shown_image;
        s.focus = 1;
        MessageChecker_HandleInput(D_JPAD, 0);
        MessageChecker_LoadPicture();
        named[0] = s.picture_file;
        named[1] = s.picture_image;
        missing[0] = s.shown_file;
        missing[1] = s.shown_image;
    });
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[1], 1);
    EXPECT_EQ(named[0], 7);
    EXPECT_EQ(missing[0], -1);
    EXPECT_EQ(missing[1], -1);
}

}  // namespace
