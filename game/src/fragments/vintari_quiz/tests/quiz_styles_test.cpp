// The quiz's styles on the academy's harness: the entry's one-frame kinds and review list, the
// race's answers (lockouts, the all-wrong question, two seats in one frame, the reach), the
// tie-break's computers, the time attack's penalty and best, and the winner's colour cycle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/vintari_quiz/quiz.h"
#include "fragments/vintari_quiz/quiz_race.h"
#include "fragments/vintari_quiz/quiz_style.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "testing/AcademyHarness.h"

namespace {

constexpr int16_t kFile = 49;

SynthCart::Bytes Words(const std::vector<int16_t>& words) {
    SynthCart::Bytes b;
    for (size_t i = 0; i < words.size(); i++) {
        SynthCart::PutBe16(b, 2 * i, uint16_t(words[i]));
    }
    return b;
}

int16_t C(int n) {
    return int16_t(0x8000 | n);
}

class QuizStyles : public Testing::AcademyTest {
protected:
    // Every question of the race decks: text 1, the right answer t0 and wrong ones t1-t3.
    void Build() {
        std::vector<SynthCart::Bytes> files(kQuizQuestions, Words({-1}));
        files[20] = Words({kFile, 0, -1, -1});
        files[21] = Words({kFile, 1, kFile, 2, kFile, 3, -1, -1});
        for (int q = 330; q < kQuizQuestions; q++) {
            files[size_t(q)] = Words({C(0), kFile, 5, C(3), 20, C(4), 21, -1});
        }
        cart.Place(kQuizArchiveStart, SynthCart::Archive(files), "question archive");
        std::vector<std::string> texts;
        for (int i = 0; i < 60; i++) {
            texts.push_back(std::string("t").append(std::to_string(i)));
        }
        cart.SetArchiveFile(2, kFile, SynthCart::MessageFile(texts));
        LoadCart(cart);
    }
    void Begin(int16_t kind, uint8_t players, uint8_t level = 1) {
        Heap_PushRegion(HeapTag("TQZ1"));
        Text_LoadCharMaps();
        Archive_OpenCommon(0x10F);
        Text_CreatePrinter(0x18, 0);
        Msg_LoadFile(kFile);
        std::memset(&gQuiz, 0, sizeof gQuiz);
        request = {};
        request.kind = uint16_t(kind);
        request.level = level;
        request.players = players;
        gQuiz.request = &request;
        gQuiz.kind = kind;
        gQuiz.computer_only = (players & 0xF) == 0 ? 1 : 0;
        Quiz_LoadQuestionTable();
        Rand_SetSeed(99);
        Quiz_BuildDeck();
    }
    void End() {
        Text_FreePrinter();
        Archive_ForgetCommon();
        Heap_PopRegion(HeapTag("TQZ1"));
    }
    void Press(const std::vector<uint16_t>& buttons) {
        for (int s = 0; s < 4; s++) {
            if (InputPad* pad = Input_PlayerPad[s]; pad != nullptr) {
                pad->pressed = s < int(buttons.size()) ? buttons[size_t(s)] : 0;
            }
        }
    }
    uint16_t Right() const { return kQuizChoiceButtons[gQuiz.question.right_position]; }
    uint16_t Wrong(int k = 1) const { return kQuizChoiceButtons[(gQuiz.question.right_position + k) % 4]; }
    void NewQuestion() {
        Quiz_PrepareQuestion();
        Quiz_ShuffleChoices();
        QuizRace_ClearWhoMarks();
    }
    QuizRequest request{};
};

TEST_F(QuizStyles, EntryKindsOfOneFrameWriteBankThree) {
    Build();
    ASSERT_TRUE(RunOnGame([&] {
        Text_LoadCharMaps();
        ModelLoader_StartThread();
        Save_OpenBank(3);  // open already, as the academy leaves it
        for (const uint16_t kind : {5, 7, 9, 10, 11, 12}) {
            testing::internal::CaptureStderr();
            QuizRequest r{};
            r.kind = kind;
            r.level = 1;
            r.players = 1;
            r.review[0] = 3;
            // A changed progress block: the bank must be written.
            Academy_SetCounter(8, Academy_GetCounter(8) == 0 ? 1 : 0);
            const int writes = flash->file_writes;
            if (kind == 11) {
                // The lesson quiz waits at its prompt: B leaves it.
                Testing::PlayPadScript(Testing::Presses({{40, 0x4000}}));
            }
            EXPECT_EQ(fragment45(0, uint64_t(uintptr_t(&r))), 0u);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_GT(flash->file_writes, writes) << kind;
            EXPECT_EQ(r.review[0], kind == 11 ? 3 : 255) << kind;
            if (kind != 11) {
                EXPECT_EQ(gQuiz.frame, 1) << kind;
            }
            EXPECT_EQ(err.find("[quiz] kind 12") != std::string::npos, kind == 12) << err;
            EXPECT_EQ(err.find("[ui]"), std::string::npos) << err;
        }
    }));
}

// A wrong answer locks the seat through the next question; when every seat answered wrong
// nobody sits out and the next announcement says so.
TEST_F(QuizStyles, RaceLockoutsAndTheAllWrongQuestion) {
    Build();
    ASSERT_TRUE(RunOnGame([&] {
        Begin(4, 0x3);
        QuizRace_Init();
        NewQuestion();
        Press({Wrong(), 0});
        QuizRace_Answers(kQuizRace);
        EXPECT_EQ(gQuiz.players[0].answer, 2);
        EXPECT_EQ(gQuiz.players[0].locked, 1);
        Press({Right(), Right()});  // a seat that has answered cannot change its answer
        QuizRace_Answers(kQuizRace);
        EXPECT_EQ(gQuiz.players[0].score, 0);
        EXPECT_EQ(gQuiz.players[1].score, 1);
        QuizRace_CountLocks();
        EXPECT_EQ(gQuiz.players[0].locked, 1) << "sits out the next question too";
        NewQuestion();
        Press({Right(), 0});
        QuizRace_Answers(kQuizRace);
        EXPECT_EQ(gQuiz.players[0].answer, 0) << "locked out";
        QuizRace_CountLocks();
        EXPECT_EQ(gQuiz.players[0].locked, 0) << "released after sitting one out";
        // Both wrong: nobody sits out, the all-wrong flag is set.
        NewQuestion();
        Press({Wrong(1), Wrong(2)});
        QuizRace_Answers(kQuizRace);
        QuizRace_CountLocks();
        EXPECT_EQ(gQuiz.players[0].locked + gQuiz.players[1].locked, 0);
        EXPECT_EQ(gQuizRace.all_wrong, 1);
        End();
    }));
}

// Two seats on the right choice in one frame: the first visited takes it; the order rotates.
TEST_F(QuizStyles, RaceTwoSeatsInOneFrameAndTheReach) {
    Build();
    ASSERT_TRUE(RunOnGame([&] {
        Begin(4, 0xF);
        QuizRace_Init();
        for (uint16_t frame : {0, 1, 2, 3}) {
            NewQuestion();
            gQuiz.frame = frame;
            for (QuizPlayer& p : gQuiz.players) {
                p.score = 0;
            }
            Press({Right(), Right(), Right(), Right()});
            QuizRace_Answers(kQuizRace);
            for (int s = 0; s < 4; s++) {
                EXPECT_EQ(gQuiz.players[s].score, s == frame ? 1 : 0) << frame << " " << s;
            }
        }
        // The reach: the music starts once, each seat is announced once.
        for (QuizPlayer& p : gQuiz.players) {
            p.score = 9;
        }
        const size_t music = Testing::Recorded("Music_Start 104").size();
        const size_t cues = Testing::Recorded("Sound_SendJinglePlayerInput 65554").size();
        for (int i = 0; i < 3; i++) {
            NewQuestion();
            Press({});
            QuizRace_Answers(kQuizRace);
        }
        EXPECT_EQ(Testing::Recorded("Music_Start 104").size() - music, 1u);
        EXPECT_EQ(Testing::Recorded("Sound_SendJinglePlayerInput 65554").size() - cues, 4u);
        End();
    }));
}

TEST_F(QuizStyles, TieBreakComputers) {
    Build();
    ASSERT_TRUE(RunOnGame([&] {
        struct Row {
            uint8_t players, level;
            int delay_min, delay_max, accuracy_min, accuracy_max;
        };
        const Row rows[] = {{0x21, 1, 7, 10, 15, 65}, {0x21, 2, 6, 9, 25, 75}, {0x21, 3, 5, 8, 35, 85},
                            {0x20, 1, 4, 7, 45, 95},  {0x21, 0, 5, 5, 50, 50}, {0x21, 5, 5, 5, 50, 50}};
        for (const Row& row : rows) {
            Begin(8, row.players, row.level);
            QuizTieBreak_Init();
            EXPECT_EQ(gQuiz.players[1].participant, 2);
            for (int i = 0; i < 30; i++) {
                Quiz_SetUpComputers();
                const QuizPlayer& p = gQuiz.players[1];
                EXPECT_GE(p.delay, row.delay_min * 30) << int(row.level);
                EXPECT_LE(p.delay, row.delay_max * 30);
                EXPECT_GE(p.accuracy, row.accuracy_min);
                EXPECT_LE(p.accuracy, row.accuracy_max);
            }
            End();
        }
        // A computer presses nothing before its delay and answers once.
        Begin(8, 0x20, 1);
        QuizTieBreak_Init();
        NewQuestion();
        Quiz_SetUpComputers();
        int answered_at = -1;
        for (int f = 0; f < 400; f++) {
            gQuizRace.question_frames = int16_t(f);
            if (QuizRace_Answers(kQuizTieBreak) != 0) {
                EXPECT_EQ(answered_at, -1) << "one answer a question";
                answered_at = f;
            }
        }
        EXPECT_EQ(answered_at, gQuiz.players[1].delay);
        End();
    }));
}

// The time attack: an all-wrong question drains 10 units during the next announcement, which
// lasts 60 frames; a score above the level's best is written at once, an equal one is no best.
TEST_F(QuizStyles, TimeAttackPenaltyAndBest) {
    Build();
    ASSERT_TRUE(RunOnGame([&] {
        Save_OpenBank(3);
        Begin(6, 0x1, 1);
        QuizTimeAttack_Init();
        gQuizTimeAttack.bank = 50;
        gQuizTimeAttack.penalty = 1;
        gQuizTimeAttack.penalty_units = 10;
        gQuizRace.all_wrong = 1;
        gQuizRace.frames = 0;
        int frames = 0;
        while (QuizTimeAttack_Run(51) == 51 && frames < 100) {
            frames++;
        }
        EXPECT_EQ(frames + 1, 60);
        EXPECT_EQ(gQuizTimeAttack.bank, 40);
        EXPECT_EQ(gQuizTimeAttack.penalty, 0);
        for (const auto& [score, best, next] : {std::tuple{7, 7, 58}, std::tuple{8, 7, 60}}) {
            Academy_SetTripleByte(0, best);
            gQuiz.players[0].score = int16_t(score);
            gQuizRace.frames = 60;
            const int writes = flash->file_writes;
            EXPECT_EQ(QuizTimeAttack_Run(59), next) << score;
            EXPECT_EQ(Academy_GetTripleByte(0), score > best ? score : best);
            EXPECT_EQ(flash->file_writes > writes, score > best) << "a new best is saved at once";
        }
        End();
    }));
}

// The solo test's result screen: eight right pass; seven fail and keep exactly the missed pairs.
TEST_F(QuizStyles, SoloResultsAndReviewList) {
    Build();
    ASSERT_TRUE(RunOnGame([&] {
        for (const int right : {8, 7}) {
            Begin(2, 0x1);
            request.book = 1;
            QuizSolo_Init();
            const std::vector<uint8_t> pairs(request.review, request.review + 10);
            for (int i = 0; i < 10; i++) {
                gQuizSolo.results[i] = int16_t(i < right ? 1 : 2);
            }
            gQuiz.players[0].score = int16_t(right);
            gQuizSolo.frames = 60;
            EXPECT_EQ(QuizSolo_Run(12), 13);
            for (int i = 0; i < 10; i++) {
                EXPECT_EQ(request.review[i], right >= 8 || i < right ? 255 : pairs[size_t(i)]) << right << " " << i;
            }
            EXPECT_EQ(request.result_book, right >= 8 ? 0 : 1);
            End();
        }
    }));
}

// The lesson quiz: a right answer on entry 3 of book 1 sets bit 1 of progress flag byte 2 and
// zeroes the review bytes equal to 3 when the result book is the book; a wrong one changes nothing.
TEST_F(QuizStyles, LessonQuizResult) {
    Build();
    ASSERT_TRUE(RunOnGame([&] {
        Save_OpenBank(3);
        for (const bool right : {false, true}) {
            Begin(11, 0x1);
            request.book = 1;
            request.lesson_entry = 3;
            request.result_book = 1;
            const uint8_t review[10] = {3, 255, 3, 2, 255, 255, 255, 255, 255, 255};
            std::memcpy(request.review, review, 10);
            AcademyLib_SetFlagBit(1, 2, 0);
            Quiz_BuildDeck();
            EXPECT_EQ(gQuiz.deck.deck[0], 436);
            QuizLesson_Init();
            NewQuestion();
            Press({right ? Right() : Wrong()});
            gQuizSolo.frames = 0;
            EXPECT_EQ(QuizLesson_Run(67), 68);
            EXPECT_EQ(AcademyLib_GetFlagBit(1, 2), right ? 1 : 0);
            EXPECT_EQ(request.review[0], right ? 0 : 3);
            EXPECT_EQ(request.review[2], right ? 0 : 3);
            EXPECT_EQ(request.review[3], 2);
            End();
        }
    }));
}

TEST_F(QuizStyles, WinnerColourCycle) {
    const struct {
        int k;
        uint8_t r, g, b;
    } frames[] = {{0, 255, 255, 255}, {9, 255, 165, 255}, {10, 255, 155, 255},
                  {19, 255, 245, 120}, {20, 255, 255, 105}, {29, 255, 255, 240}};
    for (const auto& f : frames) {
        uint8_t rgb[3];
        Quiz_WinColour(f.k, rgb);
        EXPECT_EQ(rgb[0], f.r) << f.k;
        EXPECT_EQ(rgb[1], f.g) << f.k;
        EXPECT_EQ(rgb[2], f.b) << f.k;
    }
}

}  // namespace
