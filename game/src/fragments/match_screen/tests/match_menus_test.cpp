// The follow-up menu and the suspend prompt, stepped frame by frame on a board set by the test:
// the cursor, the choice and its result word, the continues, the suspended game in the save.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/save_records.h"
#include "data/session.h"
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "match_step_testing.h"
#include "port/runtime/rt_env.h"
#include "testing/SaveTesting.h"

using MatchTesting::Mark;
using MatchTesting::SoundsSince;

namespace {

constexpr uint16_t kUp = 0x0800;
constexpr uint16_t kDown = 0x0400;
constexpr uint16_t kA = 0x8000;


class MatchMenus : public ::testing::Test {
protected:
    // Builds a board at step 14 with an open menu and two continues. The session and the globals
    // outlast a test, so they are set again each time.
    void SetUp() override {
        Session_Forget();
        Session_CancelResume();
        ASSERT_NE(Session_CreateForMode(1), nullptr);
        ASSERT_EQ(Save_OpenBank(3), 1);
        Session_SetMode(0x001);
        Session_GetEntrySetup()->parties[0][0].creature.species = 7;
        KernelTesting::SetEnv("PORT_CONTINUE_GLITCH_FIX", "1");

        // Some tests set the close count to 0, so every set-up puts it back.
        gMatchMenuCloseFrames = 4;
        gMatchLeaveFrames = 2;
        board = MatchScreen_Board();
        std::memset(board, 0, sizeof(MatchBoard));
        // All 0xFF means that no suspended game was found; SetSuspendedGame overwrites the first
        // two bytes to say that there is one.
        std::memset(context.saved_header, 0xFF, sizeof context.saved_header);
        record.battle_result = 0;
        record.continues = 2;
        context.record = &record;
        board->context = &context;
        board->step = 14;
        // The game's pad pointer now leads into this fixture. TearDown must put the old one back
        // before the fixture is destroyed.
        saved_pad = KernelTesting::PutPad(0, &pad);

        // Options: the same round (costs a continue), the next round, the title (costs one).
        options[0] = {1, 1, 10, 1, 200};
        // The second number is the cost in continues, the fourth the result word and the fifth the
        // sound: the first row costs one and gives result 1 with sound 200.
        options[1] = {1, 0, 11, 2, 201};
        options[2] = {1, 1, 12, 7, 202};
        options[3] = {1, 0, 13, 3, 203};
        menu = Element(0, kBoardMenuBox, 2);
        menu->menu.options = options;
        // One fewer than the rows filled in. The fourth is enabled too, so the count alone must
        // stop the cursor at index 2.
        menu->menu.option_count = 3;
        for (int i = 0; i < 4; i++) {
            menu->menu.enabled[i] = 1;
        }
    }
    void TearDown() override {
        KernelTesting::PutPad(0, saved_pad);
        // The reset follows the unsetenv, so that a value already read does not carry over into
        // the next test.
        unsetenv("PORT_CONTINUE_GLITCH_FIX");
        rt_env_reset_for_tests();
        Session_Forget();
    }

    // Places an element directly in a given state. In these tests 0 is hidden, 1 entering, 2 in
    // place and taking input, 4 leaving.
    BoardElement* Element(int index, int16_t kind, int16_t state) {
        BoardElement* e = &board->elements[index];
        e->kind = kind;
        e->instance = 0;
        e->state = state;
        return e;
    }
    // One frame of the current step with the pad's repeat and newly-pressed words.
    void Frame(uint16_t repeat, uint16_t pressed = 0) {
        // The cursor moves on the repeat word, while A counts from the newly pressed word.
        pad.repeat = repeat;
        pad.pressed = pressed;
        // The step is looked at once per frame, so a step change takes effect on the next call.
        // Steps other than these three do nothing here.
        switch (board->step) {
            case 14: MatchScreen_StepFollowUpMenu(board); break;
            case 15: MatchScreen_StepMenuClose(board); break;
            case 16: MatchScreen_StepSuspendPrompt(board); break;
            default: break;
        }
        for (int i = 0; i < board->moving_count; i++) {
            // A box missing from the board leaves a null entry. Entering elements are not
            // advanced, so a test that needs one in place sets its state to 2 itself.
            if (board->moving[i] != nullptr && board->moving[i]->state == 4) {
                MatchScreen_StepElement(board->moving[i]);
            }
        }
    }
    void SetSuspendedGame() {
        context.saved_header[0] = 0x00;
        context.saved_header[1] = 0x01;
    }
    // Reads the save itself, not the header in the context. The two are separate here, so a test
    // can claim a suspended game and still see that nothing has been written.
    bool StoredSuspendedGame(SuspendedHeader* header) {
        std::vector<CreatureRecord> creatures(6);
        Save_LoadSuspendedParty(header, creatures.data());
        return Save_IsSlotWordSet(&header->mode);
    }

    Testing::SaveHarness save;
    MatchBoard* board = nullptr;
    MatchScreenContext context{};
    MatchRecord record{};
    MenuOptionRow options[4]{};
    BoardElement* menu = nullptr;
    InputPad pad{};
    InputPad* saved_pad = nullptr;
};

TEST_F(MatchMenus, TheCursorStopsAtTheEndsAndRefusesDisabledOptionsSilently) {
    struct Case {
        int16_t cursor;
        uint16_t repeat;
        int16_t disabled;  // -1 none
        int16_t expected;
        bool sound;
    } cases[] = {
        {0, kUp, -1, 0, false},           // up at the first option
        {2, kDown, -1, 2, false},         // down at the last one
        {1, kUp | kDown, -1, 1, false},   // up and down: down from the option above
        {0, kUp | kDown, -1, 1, true},    // from the first option that is a move down
        {0, kDown, 1, 0, false},          // onto a disabled option
        {2, kUp, -1, 1, true},
    };
    for (const Case& c : cases) {
        menu->menu.cursor = c.cursor;
        for (int i = 0; i < 4; i++) {
            // With -1 no index matches and every option stays enabled.
            menu->menu.enabled[i] = int16_t(i != c.disabled);
        }
        const size_t mark = Mark();
        Frame(c.repeat);
        EXPECT_EQ(menu->menu.cursor, c.expected) << c.cursor << " " << c.repeat;
        // Up and down from option 1 goes to 0 and back to 1, which is silent because the cursor
        // ends where it began.
        EXPECT_EQ(SoundsSince(mark), c.sound ? std::vector<SoundEvent>{kSoundEventCursor} : std::vector<SoundEvent>{})
            << c.cursor << " " << c.repeat;
        EXPECT_EQ(board->step, 14);
    }
}

TEST_F(MatchMenus, TheHiddenMenuEntersWithTheBoxesItsFlagsAskFor) {
    BoardElement* record_box = Element(1, kBoardRecordBox, 0);
    BoardElement* title_box = Element(2, kBoardTitleBoxKind, 0);
    menu->state = 0;
    board->flags = kBoardTitleBox;
    // A is pressed while the menu is still hidden; the frame must start the entry and not choose
    // an option.
    Frame(0, kA);
    EXPECT_EQ(menu->state, 1);
    EXPECT_EQ(title_box->state, 1);
    EXPECT_EQ(record_box->state, 0);
    Frame(0, kA);  // entering: A does nothing
    EXPECT_EQ(board->step, 14);
    EXPECT_EQ(context.result, 0u);
}

TEST_F(MatchMenus, AChoosesTheOptionSpendsAContinueAndFlashesTheBoxesBeforeTheyLeave) {
    BoardElement* record_box = Element(1, kBoardRecordBox, 2);
    menu->menu.cursor = 0;
    // Any value but 0 will do: the choice has to restart the frame count for step 15.
    board->frame = 9;
    const size_t mark = Mark();
    Frame(0, kA);
    EXPECT_EQ(context.result, 1u);
    EXPECT_EQ(record.continues, 1);
    EXPECT_EQ(board->step, 15);
    EXPECT_EQ(board->frame, 0);
    // The slots are fixed as record box, title box and menu, so the count stays 3 when one of them
    // is null.
    ASSERT_EQ(board->moving_count, 3);
    EXPECT_EQ(board->moving[0], record_box);
    EXPECT_EQ(board->moving[1], nullptr);  // no title box
    EXPECT_EQ(board->moving[2], menu);
    EXPECT_NE(menu->flags & 1, 0);
    EXPECT_NE(record_box->flags & 1, 0);
    EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{SoundEvent(200)});

    // Step 15 waits for the flash and the close frames, then everything leaves to step 19.
    menu->fade = 51;
    for (int i = 0; i < 6; i++) {
        Frame(0);
    }
    EXPECT_EQ(board->step, 15);
    menu->fade = 0;
    record_box->fade = 0;
    Frame(0);
    EXPECT_EQ(board->step, 19);
    EXPECT_EQ(menu->state, 4);
    EXPECT_EQ(record_box->state, 4);

    SuspendedHeader header{};
    EXPECT_FALSE(StoredSuspendedGame(&header));
}

TEST_F(MatchMenus, ContinuesNeverGoBelowZero) {
    record.continues = 0;
    menu->menu.cursor = 0;
    Frame(0, kA);
    // The option costs a continue, yet it is still taken with none left, and the count stays at 0.
    EXPECT_EQ(record.continues, 0);
    EXPECT_EQ(context.result, 1u);
}

TEST_F(MatchMenus, TheTitleWithoutASuspendedGameStoresItAtOnceAndNeverAsks) {
    // The prompt is on the board, so its absence cannot be why the question is skipped.
    Element(1, kBoardSuspendPrompt, 0);
    menu->menu.cursor = 2;
    Frame(0, kA);
    EXPECT_EQ(context.result, 7u);
    EXPECT_EQ(record.continues, 1);
    SuspendedHeader header{};
    ASSERT_TRUE(StoredSuspendedGame(&header));
    EXPECT_EQ(header.mode, 0x001);
    // The count falls from 2 to 1 before the game is stored, so the header holds the value after
    // the cost.
    EXPECT_EQ(header.result, 1);  // the continues left
    EXPECT_EQ(header.match, 1);   // side 1 won: the next match
    gMatchMenuCloseFrames = 0;
    Frame(0);
    // With no close frames one step is enough, and it leads to 19 and not to the prompt's step 16.
    EXPECT_EQ(board->step, 19);
}

class MatchPrompt : public MatchMenus {
protected:
    void SetUp() override {
        MatchMenus::SetUp();
        prompt = Element(1, kBoardSuspendPrompt, 0);
        // Has to come before the A below, since choosing the title looks at this header to decide
        // between storing at once and asking.
        SetSuspendedGame();
        menu->menu.cursor = 2;
        gMatchMenuCloseFrames = 0;
        Frame(0, kA);  // the title, with a suspended game: nothing stored yet
        EXPECT_EQ(record.continues, 1);
        Frame(0);
        EXPECT_EQ(board->step, 16);
        // The prompt enters only after the menu has gone. Frame advances the leaving menu until it
        // is hidden.
        while (menu->state != 0) {
            Frame(0);
        }
        const size_t mark = Mark();
        Frame(0);
        EXPECT_EQ(prompt->state, 1);
        EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{kSoundEventWindowIn});
        prompt->state = 2;
    }
    BoardElement* prompt = nullptr;
};

TEST_F(MatchPrompt, SuspendingReplacesTheSuspendedGameAndKeepsTheTitle) {
    SuspendedHeader header{};
    EXPECT_FALSE(StoredSuspendedGame(&header));
    Frame(kDown);
    EXPECT_EQ(board->prompt_cursor, 1);
    const size_t mark = Mark();
    // Both in one frame: the cursor goes back from 1 to 0 first, and A then takes suspending. The
    // order of the sounds shows it.
    Frame(kUp, kA);
    EXPECT_EQ(SoundsSince(mark),
              (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventSuspend, kSoundEventWindowOutLeft}));
    EXPECT_EQ(context.result, 7u);
    // The title took the count from 2 to 1 in the set-up and suspending takes it to 0, which the
    // stored header repeats.
    EXPECT_EQ(record.continues, 0);
    EXPECT_EQ(board->step, 19);
    EXPECT_EQ(prompt->state, 4);
    ASSERT_TRUE(StoredSuspendedGame(&header));
    EXPECT_EQ(header.result, 0);
}

TEST_F(MatchPrompt, ContinuingWithoutSuspendingTakesTheFirstOptionAndACostOnlyWithTheFix) {
    for (const char* fix : {"1", "0"}) {
        KernelTesting::SetEnv("PORT_CONTINUE_GLITCH_FIX", fix);
        record.continues = 1;
        // The first pass ends in step 18 with the prompt leaving, so the second needs the step,
        // the prompt and the moving list put back by hand.
        board->step = 16;
        prompt->state = 2;
        board->prompt_cursor = 0;
        board->moving_count = 0;
        Frame(kDown);
        const size_t mark = Mark();
        Frame(0, kA);
        EXPECT_EQ(SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventResume, kSoundEventWindowOutLeft})) << fix;
        // Replaces the 7 that choosing the title had set: the match goes on as if the first option
        // had been chosen.
        EXPECT_EQ(context.result, 1u) << fix;
        EXPECT_EQ(record.continues, fix[0] == '1' ? 0 : 1) << fix;
        EXPECT_EQ(board->step, 18) << fix;
        SuspendedHeader header{};
        EXPECT_FALSE(StoredSuspendedGame(&header)) << fix;
    }
}

// The log switch is read once per run: each case runs in a fresh process of its own.
TEST_F(MatchPrompt, TheEnhancementLogLineIsWrittenOnlyWithItsSwitch) {
    // This style runs the test binary anew for each EXPECT_EXIT, so the set-up is repeated and the
    // switch is read afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [this](bool log) {
        if (log) {
            setenv("PORT_ENH_LOG", "1", 1);
        } else {
            unsetenv("PORT_ENH_LOG");
        }
        rt_env_reset_for_tests();
        record.continues = 2;
        Frame(kDown);
        testing::internal::CaptureStderr();
        Frame(0, kA);
        const std::string text = testing::internal::GetCapturedStderr();
        const std::string line = log ? "[enh] continue w/o suspending: continues left 1\n" : "";
        // The lambda does not return; the exit code carries the verdict to the parent. Without the
        // switch the captured text must be empty, and in both cases the count must go from 2 to 1.
        std::exit(text == line && record.continues == 1 ? 0 : 1);
    };
    EXPECT_EXIT(run(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run(false), ::testing::ExitedWithCode(0), "");
}

TEST_F(MatchMenus, StepsWithoutTheirElementsEndAtOnce) {
    // A zeroed element is no longer a menu, and no prompt was placed, so neither step finds what
    // it works on and each goes straight to 19.
    std::memset(menu, 0, sizeof *menu);
    Frame(0);
    EXPECT_EQ(board->step, 19);
    board->step = 16;
    Frame(0);
    EXPECT_EQ(board->step, 19);
    EXPECT_EQ(context.result, 0u);
}

}  // namespace
