// The battle course on the booted kernel over the synthetic image (rank 0 with two opponents from
// the academy's test map): judging a battle, the marks, the completion of the course and the
// screen's choices.
#include <gtest/gtest.h>

#include <vector>

#include "data/save_records.h"
#include "data/session.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/courses/academy_battle_course.h"
#include "fragments/murns_vintari_academy/lessons/academy_lesson_reader.h"
#include "fragments/murns_vintari_academy/courses/academy_course_board.h"
#include "kernel/input.h"
#include "testing/AcademyHarness.h"

namespace {

// Plays the battle course from the arrival after a battle to the way back to the board. Each test
// first stores the opponents' result bytes in an academy opened and closed for that purpose;
// Arrive then opens a second one with a made-up battle outcome in the link. From there Step feeds
// buttons to the run function, and the tests follow the state, the marks, the counter and the
// saved writes.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400, kRight = 0x0100;

// Looks in tree 81 and tests the draw bit, not the visible bit. A tag that is not found counts as
// not drawn.
bool Draws(const char* tag) {
    UiNode* n = AcademyLib_FindNode(Academy_GetTree(81), AcademyLib_Tag(tag));
    return n != nullptr && (n->flags & kUiDraws) != 0;
}

// Runs one frame; without an argument no button is pressed, which is how the tests wait for music.
int32_t Step(uint16_t pressed = 0) {
    Testing::PadRecord().pressed = pressed;
    Testing::PadRecord().repeat = pressed;
    return Academy_RunBattleCourse();
}

class BattleCourse : public Testing::AcademyTest {
protected:
    // The academy back from a battle against `opponent` of rank 0 (or fresh, argument 0) with the
    // player's first three species and the outcome.
    void Arrive(int32_t argument, int32_t opponent, std::vector<uint8_t> species, uint8_t outcome,
                uint8_t not_run = 0) {
        // The order matters: the link and the cleared globals must be in place before Start,
        // because with an argument other than 0 Start itself enters screen 31 and judges the
        // battle. With argument 0 the screen is entered by hand.
        Open(argument);
        setup = {};
        for (size_t i = 0; i < species.size(); i++) {
            setup.teams[0].members[i].species = species[i];
            setup.teams[0].members[i].hp = 20;
        }
        setup.battle_result = outcome;
        link.rank = 0;
        link.opponent = uint8_t(opponent);
        link.battle_not_run = not_run;
        // The link keeps a pointer to the fixture's own setup, so that must be a member and not a
        // local of this helper.
        link.team_records = &setup;
        gAcademyBattleCourse = {};
        gAcademyLessonStart = {};
        gAcademyCourseBoard = {};
        if (argument == 0) {
            Start();
            Academy_SetScreen(31);
        } else {
            Start();
        }
        ASSERT_EQ(gAcademy.screen, 31);
    }
    // Fills all seven bytes, with 0 for those not given, and clears the course's counter so that
    // an earlier completion can't hide a new one.
    void SetBytes(std::vector<int32_t> bytes) {
        for (int32_t i = 0; i < 7; i++) {
            Academy_SetListByte(i, i < int32_t(bytes.size()) ? bytes[size_t(i)] : 0);
        }
        Academy_SetCounter(0, 0);
    }
    BattleSetup setup{};
};

TEST_F(BattleCourse, AFirstModelTeamWinShowsItsMarkAfterTheFanfare) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        SetBytes({});
        Close();
        Arrive(1, 0, {1, 2, 3}, 0);
        const AcademyBattleCourse& c = gAcademyBattleCourse;
        EXPECT_EQ(Academy_GetListByte(0), 1);
        EXPECT_EQ(c.state, 4);
        EXPECT_EQ(c.result_code, 1);
        EXPECT_EQ(c.result_message, 4);
        EXPECT_FALSE(Draws("mk1a")) << "the mark waits for the fanfare";
        EXPECT_EQ(gAcademyCourseBoard.course, 2) << "the board is told to come back on the battles";
        // The mark must stay hidden in each frame while the music plays. The limit of 600 frames
        // stops the test from hanging if it never ends.
        for (int32_t i = 0; i < 600 && c.waiting_for_music != 0; i++) {
            EXPECT_FALSE(Draws("mk1a"));
            Step();
        }
        EXPECT_EQ(c.waiting_for_music, 0);
        EXPECT_TRUE(Draws("mk1a"));
        EXPECT_FALSE(Draws("mk1b"));
        // A: the result's text, A: back to the choice with the after-battle display over.
        Step(kA);
        EXPECT_EQ(c.state, 5);
        Step(kA);
        EXPECT_EQ(c.state, 0);
        EXPECT_EQ(gAcademy.argument, 0);
        Close();
    }));
}

TEST_F(BattleCourse, ResultsAndTheListBytes) {
    struct Case {
        const char* what;
        int32_t before;
        std::vector<uint8_t> species;
        uint8_t outcome;
        uint8_t not_run;
        int32_t after;
        bool first_mark, second_mark;
        uint16_t state;
    };
    // In the bytes, 1 is a win with the model team, 2 a win with another team and 3 a loss.
    // Outcomes 0 and 4 both count as wins here, and 1 as a loss. A 1 stays whatever follows, while
    // a 2 can become a 3.
    const std::vector<Case> cases = {
        {"2 after 2 shows no new mark", 2, {7, 8, 9}, 0, 0, 2, false, true, 4},
        {"3 after 2 hides the mark", 2, {1, 2, 3}, 1, 0, 3, false, false, 6},
        {"a 1 is never overwritten by a loss", 1, {1, 2, 3}, 1, 0, 1, true, false, 6},
        {"a 1 is never overwritten by another team", 1, {7, 8, 9}, 4, 0, 1, true, false, 4},
        {"the model team in another order", 0, {3, 1, 2}, 4, 0, 1, false, false, 4},
        {"a battle not run writes nothing", 0, {1, 2, 3}, 0, 1, 0, false, false, 0},
    };
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        for (const Case& c : cases) {
            Open();
            SetBytes({c.before});
            Close();
            // Counted after Close, so that the writes of the preparation don't spoil the check
            // that a battle not run saves nothing.
            const uint32_t writes = flash->file_writes;
            Arrive(1, 0, c.species, c.outcome, c.not_run);
            EXPECT_EQ(Academy_GetListByte(0), c.after) << c.what;
            EXPECT_EQ(Draws("mk1a"), c.first_mark) << c.what;
            EXPECT_EQ(Draws("mk1b"), c.second_mark) << c.what;
            EXPECT_EQ(gAcademyBattleCourse.state, c.state) << c.what;
            if (c.not_run != 0) {
                EXPECT_EQ(flash->file_writes, writes) << c.what;
                EXPECT_EQ(gAcademy.argument, 0) << c.what;
            }
            Close();
        }
    }));
}

TEST_F(BattleCourse, TheCourseCompletesAtAnyInitTheCelebrationOnlyAfterTheBattle) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        // All bytes 1 without a battle: completed and saved, no celebration.
        Open();
        SetBytes({1, 1, 1, 1, 1, 1, 1});
        Close();
        uint32_t writes = flash->file_writes;
        // Argument 0 means no battle was fought: the counter is set and saved at init, but the
        // state stays 0.
        Arrive(0, 0, {}, 0);
        EXPECT_EQ(Academy_GetCounter(0), 1);
        EXPECT_GT(flash->file_writes, writes);
        EXPECT_EQ(gAcademyBattleCourse.state, 0);
        Close();
        // The battle that beats the last opponent: the celebration follows the result.
        Open();
        // Byte 1 belongs to opponent 1, the one beaten next, and is the last still at 0. SetBytes
        // also clears the counter that the first half had set.
        SetBytes({1, 0, 1, 1, 1, 1, 1});
        Close();
        Arrive(1, 1, {4, 5, 6}, 0);
        AcademyBattleCourse& c = gAcademyBattleCourse;
        EXPECT_EQ(Academy_GetCounter(0), 1);
        for (int32_t i = 0; i < 600 && c.state == 4; i++) {
            // A is held back until the music is over, then pressed to move on from the result.
            Step(c.waiting_for_music != 0 ? 0 : kA);
        }
        ASSERT_EQ(c.state, 5);
        Step(kA);
        EXPECT_EQ(c.state, 8);
        Step(kA);
        EXPECT_EQ(c.state, 9);
        int32_t answer = 31;
        // State 9 is left to run without input until it reaches 10 by itself.
        for (int32_t i = 0; i < 2000 && c.state == 9; i++) {
            Step();
        }
        ASSERT_EQ(c.state, 10);
        // The answer stays 31 until the closing music is over and A is taken; 36 then leads to the
        // course board.
        for (int32_t i = 0; i < 600 && answer == 31; i++) {
            answer = Step(c.waiting_for_music != 0 ? 0 : kA);
        }
        EXPECT_EQ(answer, 36);
        Close();
    }));
}

TEST_F(BattleCourse, AMoveEndsTheDisplayAndTheMenuStartsTheLessonOrTheBattle) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        SetBytes({});
        Close();
        Arrive(0, 0, {}, 0);
        AcademyBattleCourse& c = gAcademyBattleCourse;
        // Set by hand to stand for the display after a battle, so that the move can be seen to
        // clear it.
        gAcademy.argument = 1;
        Step(kRight);
        EXPECT_EQ(c.opponent, 1);
        EXPECT_EQ(gAcademy.argument, 0);
        EXPECT_EQ(link.opponent, 1);
        // The menu: down to the lesson, A opens the opponent's lesson of this rank.
        Step(kA);
        ASSERT_EQ(c.state, 3);
        Step(kDown);
        EXPECT_EQ(c.choice, 1);
        EXPECT_EQ(Step(kA), 3);
        EXPECT_EQ(gAcademyLessonStart.opponent, 1);
        EXPECT_EQ(gAcademyLessonStart.entry, AcademyLib_Tag("len2"));
        EXPECT_EQ(c.remembered, 1);
        // Back from the lesson the course shows the same opponent; the battle.
        Academy_SetScreen(3);
        Academy_SetScreen(31);
        EXPECT_EQ(c.opponent, 1);
        Step(kA);
        // The first A opens the menu and the second takes its first choice, the battle. This
        // leaves through exit_code 2, so the answer is still 31.
        EXPECT_EQ(Step(kA), 31);
        EXPECT_EQ(gAcademy.exit_code, 2);
        EXPECT_EQ(link.opponent, 1);
        // Cleared so that the course can be stepped further: the menu is still open, the first B
        // closes it and the second returns to the board.
        gAcademy.exit_code = 0;
        Step(kB);
        EXPECT_EQ(c.state, 0) << "B closes the menu";
        EXPECT_EQ(Step(kB), 36);
        Close();
    }));
}

}  // namespace
