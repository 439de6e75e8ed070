// The quiz end to end under Xvfb on OpenGL (with NORVANE_SHOT_DIR set, the pictures written there
// as PNGs): the game made with the academy's test map, booted into the academy mode on the
// synthetic image with a fixed random seed, from the entrance to the course board and the quiz of
// rank 0: the countdown, the first question typed out (its subject named in it) with its four
// choices, an answer with C-up marked, the second question announced, and B: the quit text, the
// fade-out, and the academy back on the board's quiz cell; bank 3 of the flash file written,
// sound on SDL's dummy driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/save_format/save_format.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Quiz.h"
#include "testing/AcademyProgramShots.h"
#include "testing/ProgramShots.h"

#if !defined(NORVANE_ACADEMY_GAME)
#error "NORVANE_ACADEMY_GAME must name the program under test"
#endif

namespace {

using Testing::ColourNear;
using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

const std::vector<std::string> kAreas = {"fragments", "graphics-tables", "front-end", "academy", "quiz", "game-font"};

constexpr uint16_t kA = 0x8000, kB = 0x4000, kRight = 0x0100, kCUp = 0x0008;

std::string BlankSave() {
    return std::string(0x20000, char(0xFF));
}

bool SealedProgress(const std::string& flash) {
    SaveElement e{};
    if (!Save_FindElement(19, 0, 0, &e)) {
        return false;
    }
    const uint32_t at = Save_ImageOffset(e, 0);
    return flash.size() >= at + e.size && Save_IsBlockValid(reinterpret_cast<const uint8_t*>(flash.data()) + at, e.size);
}

Testing::ProgramRunOptions Options() {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_ACADEMY_GAME;
    o.env = {"PORT_BOOT_SCENE=state:6", "PORT_XCHECK_RNG=7", "PORT_TRACE_FRAGMENTS=1", "PORT_GAME_AUDIO=1"};
    o.controllers = "1";
    o.limit = std::chrono::milliseconds(180000);
    return o;
}

// The frame (retrace) of the log's first "@frame N" after `from`, or 0.
uint64_t FrameAfter(const std::string& log, size_t from) {
    const size_t at = log.find("@frame ", from);
    return at == std::string::npos ? 0 : std::strtoull(log.c_str() + at + 7, nullptr, 10);
}

// The message box's last word: its third letter stands at x 303-317 for a three-digit entry
// ("FILE 57 ENTRY 361") and is not there for a two-digit one ("FILE 58 ENTRY 36").
bool MessageShown(const Testing::Capture& c) {
    return ColourNear(At(c, 85, 70), SynthCart::Rgb{255, 255, 255}, 40);
}
bool ThreeDigitEntry(const Testing::Capture& c) {
    return ColourNear(At(c, 310, 70), SynthCart::Rgb{255, 255, 255}, 40);
}
bool QuestionTyped(const Testing::Capture& c) {
    return ColourNear(At(c, SynthCart::kQuizQuestionBox[0] + 5, SynthCart::kQuizQuestionBox[1] + 10),
                      SynthCart::Rgb{255, 255, 255}, 40);
}
// Pixels of row i of the choices (box, button, text and mark) that differ from the same place of
// a picture without choices.
int ChoiceRowChanges(const Testing::Capture& c, const Testing::Capture& without, int i, int x0 = 100, int x1 = 370) {
    int n = 0;
    for (int y = 150 + 36 * i; y < 150 + 36 * i + 28; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            const Rgb a = At(c, x, y), b = At(without, x, y);
            n += Testing::ColourDistance(a, b) > 48;
        }
    }
    return n;
}
bool AnyYellow(const Testing::Capture& c, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            if (ColourNear(At(c, x, y), SynthCart::Rgb{255, 255, 0}, 40)) {
                return true;
            }
        }
    }
    return false;
}

// The presses after the entrance stands in place (retraces; a quiz frame is two).
struct Press {
    uint64_t at;
    uint16_t buttons;
};
constexpr Press kRun[] = {
    {4, kA},        // the course board
    {100, kRight},  // the quiz course, rank 0
    {140, kA},      // the rank test
    {400, kA},      // its prompt: the countdown
    {1000, kCUp},   // the first question's first choice
    {1300, kB},     // during the second question: quit
};
constexpr uint64_t kRunLength = 1800;

TEST(QuizProgram, TheRankTestFromTheBoardAsksAnswersAnnouncesAndQuits) {
    // The first run finds the entrance in place.
    Testing::ProgramRunOptions look = Options();
    look.shots = Testing::EveryFrame(20, 400, 2);
    look.pads = {{399, 1, 0}};
    const Testing::ProgramRun first = Testing::RunProgramOnSyntheticCart(kAreas, 400, look);
    ASSERT_FALSE(first.timed_out) << first.log;
    const uint64_t t = Testing::AcademyEntranceFrame(first, 20, 400);
    ASSERT_GT(t, 0u) << first.log;

    Testing::ProgramRunOptions o = Options();
    for (const Press& p : kRun) {
        o.pads.push_back({t + p.at, 1, p.buttons});
        o.pads.push_back({t + p.at + 4, 1, 0});
    }
    o.files = {{"norvane.flash", BlankSave()}};
    o.read_back = {"saves/norvane.flash"};
    o.shots = Testing::EveryFrame(t, t + kRunLength, 6);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, t + kRunLength, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    EXPECT_FALSE(run.Has("[quiz]")) << run.log;
    EXPECT_FALSE(run.Has("game sound off")) << run.log;
    const size_t quiz = run.log.find("fragment45 (ROM");
    ASSERT_NE(quiz, std::string::npos) << run.log;
    const size_t again = run.log.find("fragment44 (ROM", quiz);
    ASSERT_NE(again, std::string::npos) << "the academy after the quiz\n" << run.log;
    const uint64_t back = FrameAfter(run.log, again);

    // The countdown: the prompt gone, the countdown's text in the message box, no question yet.
    const Testing::Capture* countdown = Testing::FirstShot(run, t + 420, t + 600, [](const Testing::Capture& c) {
        return MessageShown(c) && !QuestionTyped(c) && !ColourNear(At(c, 570, 430), SynthCart::Rgb{255, 255, 255}, 40);
    });
    ASSERT_NE(countdown, nullptr) << run.log;
    Testing::KeepShot(*countdown, "quiz-countdown.png");
    // The first question typed out with its four choices.
    const Testing::Capture* asked = Testing::FirstShot(run, t + 600, t + 1000, QuestionTyped);
    ASSERT_NE(asked, nullptr) << run.log;
    const Testing::Capture* choices = Testing::FirstShot(run, t + 600, t + 1000, [&](const Testing::Capture& c) {
        for (int i = 0; i < 4; i++) {
            if (ChoiceRowChanges(c, *countdown, i) < 20) {
                return false;
            }
        }
        return QuestionTyped(c);
    });
    ASSERT_NE(choices, nullptr) << run.log;
    Testing::KeepShot(*choices, "quiz-first-question.png");
    // The rank test's questions are scripted: the subject's text ("Answer n") stands in the
    // question for its string variable, so the typed line runs to a fourth word that "WHO IS IT"
    // does not have.
    EXPECT_TRUE(ColourNear(At(*choices, 289, SynthCart::kQuizQuestionBox[1] + 10), SynthCart::Rgb{255, 255, 255}, 40))
        << "the subject named in the question";
    // C-up: the first choice's text yellow, a mark beside a choice (the first when wrong, the
    // right one when right).
    const Testing::Capture* marked = Testing::FirstShot(run, t + 1004, t + 1080, [&](const Testing::Capture& c) {
        int marks = 0;
        for (int i = 0; i < 4; i++) {
            marks += ChoiceRowChanges(c, *choices, i, 344, 368) > 10;
        }
        return marks == 1 && AnyYellow(c, 140, 150, 300, 180);
    });
    ASSERT_NE(marked, nullptr) << run.log;
    Testing::KeepShot(*marked, "quiz-answer-marked.png");
    // The second question announced: its number in the message box, the first one's question and
    // choices gone.
    const Testing::Capture* announced = Testing::FirstShot(run, t + 1080, t + 1300, [&](const Testing::Capture& c) {
        return MessageShown(c) && ThreeDigitEntry(c) && !QuestionTyped(c) && ChoiceRowChanges(c, *countdown, 0) < 20;
    });
    ASSERT_NE(announced, nullptr) << run.log;
    Testing::KeepShot(*announced, "quiz-second-question-announced.png");
    // B: the quit text (58, 36), no question, no choices.
    const Testing::Capture* quit = Testing::FirstShot(run, t + 1304, t + 1400, [&](const Testing::Capture& c) {
        return MessageShown(c) && !ThreeDigitEntry(c) && !QuestionTyped(c) && ChoiceRowChanges(c, *countdown, 0) < 20;
    });
    ASSERT_NE(quit, nullptr) << run.log;
    Testing::KeepShot(*quit, "quiz-quit.png");
    // The academy again, on the board's quiz cell (its label in the cursor's colour).
    ASSERT_GT(back, t + 1300) << run.log;
    const Testing::Capture* board = Testing::FirstShot(run, back + 20, t + kRunLength, [](const Testing::Capture& c) {
        return ColourNear(At(c, SynthCart::kAcademyBoardLeft + 130 + 50, SynthCart::kAcademyBoardTop + 14),
                          SynthCart::Rgb{240, 230, 110}, 8);
    });
    ASSERT_NE(board, nullptr) << run.log;
    Testing::KeepShot(*board, "quiz-back-on-the-board.png");
    // Bank 3 written at the quiz's end (the academy has not left).
    ASSERT_EQ(run.files.size(), 1u) << run.log;
    EXPECT_TRUE(SealedProgress(run.files[0].second));
}

}  // namespace
