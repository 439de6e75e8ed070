// The course board and its medals on the booted kernel over the synthetic image: the silent award
// of the first opening, the award played after a course reported back, the cursor's moves, the
// cells' messages, the rank labels and a failed save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/minigame.h"
#include "data/save_records.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/courses/academy_course_board.h"
#include "kernel/input.h"
#include "testing/AcademyHarness.h"

namespace {

// Drives the course board by setting up counters and the medal byte, entering screen 36 and
// stepping the run function with chosen buttons. Results are read from the board's global state,
// the nodes of its trees, the recorded sounds and the flash's write count. Each test's body runs
// inside RunOnGame, between OpenBoard and Close. Entering screen 1 and then 36 makes the board
// initialise again within one test.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kRight = 0x0100;

// The board's nodes are spread over two trees: 206 is searched first, then 155. The result is null
// if neither has the tag, and the helpers below use it without a test, so they need a tag that
// exists.
UiNode* Node(const char* tag) {
    UiNode* n = AcademyLib_FindNode(Academy_GetTree(206), AcademyLib_Tag(tag));
    return n != nullptr ? n : AcademyLib_FindNode(Academy_GetTree(155), AcademyLib_Tag(tag));
}

bool Visible(const char* tag) {
    return (Node(tag)->flags & kUiVisible) != 0;
}

// The node's value holds the address of the scaled sprite attached to it. Ranks 0, 1 and 2 map to
// the three tags in order, and another rank would read past the table.
const AcademyScaledSprite* Medal(int32_t rank) {
    static const char* const kTags[3] = {"copr", "mdl1", "mdl2"};
    return reinterpret_cast<const AcademyScaledSprite*>(uintptr_t(Node(kTags[rank])->value));
}

int32_t Message() {
    return reinterpret_cast<const UiTextNode*>(Node("msg_"))->message_entry;
}

// Completes the three courses of each rank listed.
void CompleteRanks(const std::vector<int32_t>& ranks) {
    // Clearing all nine counters first makes each call independent of the previous one. A rank's
    // three courses lie three apart, so rank 1 sets counters 1, 4 and 7.
    for (int32_t i = 0; i < 9; i++) {
        Academy_SetCounter(i, 0);
    }
    for (const int32_t r : ranks) {
        Academy_SetCounter(r, 1);
        Academy_SetCounter(r + 3, 1);
        Academy_SetCounter(r + 6, 1);
    }
}

// Runs one board frame with the same buttons newly pressed and repeating. It calls the run
// function alone and draws nothing.
int32_t Step(uint16_t pressed) {
    Testing::PadRecord().pressed = pressed;
    Testing::PadRecord().repeat = pressed;
    return Academy_RunCourseBoard();
}

class CourseBoard : public Testing::AcademyTest {
protected:
    // Opens the academy and the board, as a fresh arrival (the board's state is the overlay's).
    void OpenBoard() {
        Open();
        Start();
        // The board's state is a global and would otherwise carry a cursor or return mark over
        // from an earlier opening.
        gAcademyCourseBoard = {};
    }
};

TEST_F(CourseBoard, TheFirstOpeningSavesTheDueMedalsSilently) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenBoard();
        CompleteRanks({0, 1});
        // A bit outside the three medal bits is set beforehand to show that the award keeps it:
        // 0x80 with bits 0 and 1 added gives 0x83.
        Progress_SetLastByte(0x80);
        const uint32_t writes = flash->file_writes;
        const size_t mark = Testing::RecordMark();
        Academy_SetScreen(36);
        EXPECT_EQ(Progress_GetLastByte(), 0x83) << "both medal bits, the other bits kept";
        EXPECT_GT(flash->file_writes, writes);
        EXPECT_EQ(gAcademyCourseBoard.state, 0) << "no award is played";
        EXPECT_TRUE(Testing::SoundsSince(mark).empty());
        EXPECT_TRUE(Visible("copr"));
        EXPECT_TRUE(Visible("mdl1"));
        EXPECT_FALSE(Visible("mdl2"));
        // A later opening after a chosen cell awards nothing silently.
        Academy_SetCounter(2, 1);
        Academy_SetCounter(5, 1);
        Academy_SetCounter(8, 1);
        // Rank 2 is now complete too, but with the return mark set the opening must not add its
        // medal: the byte stays 0x83 instead of becoming 0x87.
        gAcademyCourseBoard.return_mark = 1;
        Academy_SetScreen(1);
        Academy_SetScreen(36);
        EXPECT_EQ(Progress_GetLastByte(), 0x83);
        Close();
    }));
}

TEST_F(CourseBoard, ACompletedRankPlaysItsAwardAfterTheReport) {
    struct Case {
        int32_t rank;
        std::vector<int32_t> messages;  // the messages shown, in turn
    };
    // The messages expected differ by rank: rank 1 shows three and rank 2 shows five, from 74 on.
    const Case cases[] = {{1, {74, 75, 76}}, {2, {74, 75, 77, 78, 79}}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        for (const Case& c : cases) {
            OpenBoard();
            CompleteRanks({0, 1, 2});
            // All three ranks are complete, but the byte lacks the medal of the rank under test.
            // With 0x1 both medals 1 and 2 are still due, and the check for 3 at the end proves
            // that the reported rank alone was awarded.
            Progress_SetLastByte(c.rank == 1 ? 0x1 : 0x3);
            Academy_SetCourseReturn(1, c.rank);
            Academy_SetScreen(36);
            AcademyCourseBoard& b = gAcademyCourseBoard;
            ASSERT_EQ(b.state, 1) << c.rank;
            EXPECT_FALSE(Visible("te_1")) << "the cursors are hidden";
            std::vector<int32_t> shown;
            int32_t flight_frames = 0, frames_before_a = 0;
            float first_scale = 0;
            // A is pressed in every frame, so the counts below measure how long the award ignores
            // it. The limit of 400 frames keeps an award that never ends from hanging the test.
            for (int32_t frame = 0; frame < 400 && !(b.state == 0 && frame > 0); frame++) {
                const int32_t state = b.state;
                Step(kA);
                // Counts the frames that begin and end in state 1 although A is pressed. The
                // expected 30 means that A is first accepted in the 31st.
                if (state == 1 && b.state == 1) {
                    frames_before_a++;
                }
                // The scale is caught in the frame that enters state 3, before the flight has
                // changed it.
                if (state == 2 && b.state == 3) {
                    first_scale = Medal(c.rank)->scale_x;
                }
                if (state == 3) {
                    flight_frames++;
                }
                // A message is recorded when it differs from the last one, so one that stays for
                // many frames counts once.
                if (shown.empty() || shown.back() != Message()) {
                    shown.push_back(Message());
                }
            }
            EXPECT_EQ(b.state, 0) << c.rank;
            // The last message stays shown until the cursor's refresh: drop the cell's own.
            if (!shown.empty() && shown.back() < 74) {
                shown.pop_back();
            }
            EXPECT_EQ(shown, c.messages) << c.rank;
            EXPECT_EQ(frames_before_a, 30) << c.rank;
            EXPECT_EQ(flight_frames, 16) << c.rank;
            EXPECT_FLOAT_EQ(first_scale, 0.1f) << "the medal starts small";
            EXPECT_FLOAT_EQ(Medal(c.rank)->scale_x, 1.0f);
            EXPECT_EQ(Progress_GetLastByte() & 7, c.rank == 1 ? 3 : 7) << c.rank;
            EXPECT_TRUE(Visible(c.rank == 1 ? "mdl1" : "mdl2"));
            Close();
        }
    }));
}

TEST_F(CourseBoard, CursorMovesChoicesAndMessages) {
    struct Case {
        const char* what;
        std::vector<int32_t> complete;
        uint16_t course, rank;
        uint16_t pressed;
        int32_t answer;
        uint16_t course_after, rank_after;
        std::vector<SoundEvent> sounds;
        int32_t message;
    };
    // The expected messages follow a pattern: 49 + course * 3 + rank for an open cell and 61 +
    // course * 3 + rank for a completed one, so course 2, rank 1 gives 56 or 68. On the summary,
    // column 3, it is 80 + rank or 83 + rank.
    const std::vector<Case> cases = {
        {"down at an incomplete rank", {}, 0, 0, kDown, 36, 0, 0, {}, 49},
        {"up at rank 0", {0}, 1, 0, kUp, 36, 1, 0, {}, 64},
        {"down at a complete rank", {0}, 0, 0, kDown, 36, 0, 1, {kSoundEventCursor}, 50},
        {"up", {0, 1}, 2, 2, kUp, 36, 2, 1, {kSoundEventCursor}, 68},
        {"right to the summary", {0}, 2, 0, kRight, 36, 3, 0, {kSoundEventCursor}, 83},
        {"the summary of an incomplete rank", {0}, 3, 1, 0, 36, 3, 1, {}, 81},
        {"the summary of a complete rank", {0, 1, 2}, 3, 2, 0, 36, 3, 2, {}, 85},
        {"A on the summary", {0}, 3, 0, kA, 36, 3, 0, {}, 83},
        {"A on a lesson", {}, 0, 0, kA, 3, 0, 0, {kSoundEventAcademyCourse}, 49},
        {"A on a battle", {0}, 2, 1, kA, 31, 2, 1, {kSoundEventAcademyCourse}, 56},
        {"B", {}, 1, 0, kB, 1, 1, 0, {kSoundEventBack}, 52},
    };
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenBoard();
        Academy_SetScreen(36);
        for (const Case& c : cases) {
            CompleteRanks(c.complete);
            AcademyCourseBoard& b = gAcademyCourseBoard;
            b.course = c.course;
            b.rank = c.rank;
            // Cleared for each case because A sets it, even on the summary, where the board
            // otherwise stays as it is and plays no sound.
            b.return_mark = 0;
            const size_t mark = Testing::RecordMark();
            EXPECT_EQ(Step(c.pressed), c.answer) << c.what;
            EXPECT_EQ(b.course, c.course_after) << c.what;
            EXPECT_EQ(b.rank, c.rank_after) << c.what;
            EXPECT_EQ(Testing::SoundsSince(mark), c.sounds) << c.what;
            EXPECT_EQ(Message(), c.message) << c.what;
            EXPECT_EQ(b.return_mark, (c.pressed & kA) != 0 ? 1 : 0) << c.what;
        }
        EXPECT_EQ(gAcademy.exit_code, 0);
        // A quiz: the request and the academy's exit.
        CompleteRanks({0, 1});
        gAcademyCourseBoard.course = 1;
        gAcademyCourseBoard.rank = 2;
        // A quiz leaves the academy through exit_code and the request, so the answer stays 36,
        // whereas a lesson or battle answers with its screen number.
        EXPECT_EQ(Step(kA), 36);
        EXPECT_EQ(gAcademy.exit_code, 3);
        EXPECT_EQ(request.kind, 3);
        EXPECT_EQ(request.level, 3);
        EXPECT_EQ(request.book, 2);
        gAcademy.exit_code = 0;
        Close();
    }));
}

TEST_F(CourseBoard, RankLabelsAppearWithTheRankBelow) {
    struct Case {
        std::vector<int32_t> complete;
        bool rank1, rank2;
    };
    // The case with rank 1 alone complete shows that a label looks at the rank directly below it:
    // rank 2 appears while rank 1 stays hidden.
    const Case cases[] = {{{}, false, false}, {{0}, true, false}, {{1}, false, true}, {{0, 1}, true, true}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenBoard();
        for (const Case& c : cases) {
            CompleteRanks(c.complete);
            // With all three medals already held no award is due, so nothing but the labels
            // changes between the cases.
            Progress_SetLastByte(0x7);
            Academy_SetScreen(1);
            Academy_SetScreen(36);
            for (const char* rank0 : {"oha1", "qiz1", "btl1"}) {
                EXPECT_TRUE(Visible(rank0));
            }
            for (const char* rank1 : {"oha2", "qiz2", "btl2"}) {
                EXPECT_EQ(Visible(rank1), c.rank1) << rank1;
            }
            for (const char* rank2 : {"oha3", "qiz3", "btl3"}) {
                EXPECT_EQ(Visible(rank2), c.rank2) << rank2;
            }
        }
        // The cursor's label is lit in its rank's selected colour, the others in their rank's.
        gAcademyCourseBoard.course = 1;
        gAcademyCourseBoard.rank = 1;
        // A frame without input refreshes the label colours after the cursor was set by hand.
        Step(0);
        const auto* selected = reinterpret_cast<const UiPanelNode*>(Node("qiz2"));
        const auto* other = reinterpret_cast<const UiPanelNode*>(Node("oha2"));
        EXPECT_EQ(selected->fill1[0], 140);
        EXPECT_EQ(other->fill1[0], 60);
        Close();
    }));
}

TEST_F(CourseBoard, AFailedSaveStillAwardsAndTheNextWriteCarriesTheMedal) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        OpenBoard();
        CompleteRanks({0});
        Progress_SetLastByte(0);
        Academy_SetLessonReturn(0);
        Academy_SetScreen(36);
        AcademyCourseBoard& b = gAcademyCourseBoard;
        ASSERT_EQ(b.state, 1);
        // Set after the board was entered, so that the failure meets the save made during the
        // award.
        flash->fail_erases = 1000;
        testing::internal::CaptureStderr();
        for (int32_t frame = 0; frame < 200 && b.state != 0; frame++) {
            Step(kA);
        }
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("[academy] progress not saved"), std::string::npos);
        EXPECT_EQ(b.state, 0) << "the award ran to its end";
        EXPECT_EQ(Progress_GetLastByte() & 1, 1);
        // The flash must work again before Close, since the test expects the exit to write the
        // medal that so far is held in memory.
        flash->fail_erases = 0;
        const uint32_t writes = flash->file_writes;
        Close();
        EXPECT_GT(flash->file_writes, writes) << "the exit's write carries the medal";
    }));
}

}  // namespace
