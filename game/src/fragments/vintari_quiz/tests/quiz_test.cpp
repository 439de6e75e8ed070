// The quiz on the academy's harness over a synthetic question archive: the script commands and
// their bounds, the wrong-answer draw, the deck's ranges, pairs, laps, used positions and history,
// the answer timer and the number clamp, and the subject's species bounds.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/save_records.h"
#include "fragments/vintari_quiz/quiz.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "host/runtime/ultra_os.h"
#include "testing/AcademyHarness.h"

namespace {

constexpr int16_t kFile = 49;  // the test's texts: "t0" ... "t59", entry 50 and 51 "same"
constexpr uint16_t kCommand = 0x8000;

SynthCart::Bytes Words(const std::vector<int16_t>& words) {
    SynthCart::Bytes b;
    for (size_t i = 0; i < words.size(); i++) {
        SynthCart::PutBe16(b, 2 * i, uint16_t(words[i]));
    }
    return b;
}

// A list entry of the archive naming texts `entries` of the test's file, with its end word.
std::vector<int16_t> List(const std::vector<int16_t>& entries, bool end = true) {
    std::vector<int16_t> w;
    for (int16_t e : entries) {
        w.push_back(kFile);
        w.push_back(e);
    }
    if (end) {
        w.push_back(-1);
        w.push_back(-1);
    }
    return w;
}

int16_t C(int n) {
    return int16_t(kCommand | n);
}

class QuizTest : public Testing::AcademyTest {
protected:
    void Build(const std::map<int, std::vector<int16_t>>& entries) {
        std::vector<SynthCart::Bytes> files(kQuizQuestions, Words({-1}));
        for (const auto& [n, words] : entries) {
            files[size_t(n)] = Words(words);
        }
        cart.Place(kQuizArchiveStart, SynthCart::Archive(files), "question archive");
        std::vector<std::string> texts;
        for (int i = 0; i < 60; i++) {
            texts.push_back(std::string("t").append(std::to_string(i)));
        }
        texts[50] = texts[51] = "same";
        cart.SetArchiveFile(2, kFile, SynthCart::MessageFile(texts));
        LoadCart(cart);
    }
    // On the game thread: the quiz state of a kind with the question table loaded.
    void Begin(int16_t kind, uint8_t level = 1) {
        Heap_PushRegion(HeapTag("TQZ0"));
        Text_LoadCharMaps();
        Archive_OpenCommon(0x10F);
        Text_CreatePrinter(0x18, 0);
        Msg_LoadFile(kFile);
        std::memset(&gQuiz, 0, sizeof gQuiz);
        request = {};
        request.kind = uint16_t(kind);
        request.level = level;
        gQuiz.request = &request;
        gQuiz.kind = kind;
        ASSERT_EQ(Quiz_LoadQuestionTable(), kQuizQuestions);
        ASSERT_STREQ(Msg_Get(kFile, 3), "t3");
        Rand_SetSeed(1234);
    }
    void End() {
        Text_FreePrinter();
        Archive_ForgetCommon();
        Heap_PopRegion(HeapTag("TQZ0"));
    }
    std::vector<int16_t> Live(const QuizList& list) {
        std::vector<int16_t> entries;
        for (int i = 0; i < Quiz_ListLength(&list); i++) {
            entries.push_back(list.pair[i][1]);
        }
        return entries;
    }
    QuizRequest request{};
};

TEST_F(QuizTest, ScriptCommandsAndTheirBounds) {
    std::vector<int16_t> appends = {C(0), kFile, 1, C(1), 3, 10};
    for (int i = 0; i < 510; i++) {
        appends.insert(appends.end(), {C(7), kFile, int16_t(i % 40)});
    }
    appends.push_back(-1);
    Build({{10, List({1, 2, 3})},
           {11, List({4, 5, 6, 7}, false)},  // no end word
           {330, {C(1), 2, 10, C(8), 1, C(5), kFile, 9, C(8), 900, C(11), 7, kFile, 8, -1}},
           {331, appends},
           {332, {C(14), 10, C(3), 11, C(2), 5, 77, C(99), C(17), 0, C(0), kFile, 4}}});  // ends at its entry's end
    ASSERT_TRUE(RunOnGame([&] {
        Begin(4);
        QuizQuestion& q = gQuiz.question;
        Quiz_ListClear(&q.subjects);
        Quiz_RunScript(330);
        // Removed then appended: three live entries after compaction, the appended one last; the
        // removal and the replacement past the list's length change nothing.
        EXPECT_EQ(Quiz_ListCompact(&q.subjects), 3);
        EXPECT_EQ(Live(q.subjects), (std::vector<int16_t>{1, 3, 9}));
        EXPECT_EQ(q.subject_count, 4);
        EXPECT_EQ(q.state, 1);
        EXPECT_EQ(q.variable, 2);

        q = {};
        Quiz_ListClear(&q.subjects), Quiz_ListClear(&q.answers), Quiz_ListClear(&q.pool);
        Quiz_RunScript(331);
        EXPECT_EQ(Quiz_ListLength(&q.pool), kQuizListLimit) << "appends stop at the lists' room";
        EXPECT_EQ(q.subject_count, 3 + 510) << "every append counts, whatever list it goes to";
        EXPECT_EQ(q.text_entry, 1);

        q = {};
        Quiz_ListClear(&q.subjects), Quiz_ListClear(&q.answers), Quiz_ListClear(&q.pool);
        Quiz_RunScript(332);
        EXPECT_EQ(q.state, 2);
        EXPECT_EQ(Live(q.answers), (std::vector<int16_t>{4, 5, 6, 7})) << "a list without its end word";
        EXPECT_EQ(q.answer_count, 4);
        EXPECT_EQ(q.picture, 1);
        EXPECT_EQ(q.text_entry, 4);
        End();
    }));
}

// The table's load reads every entry from the cartridge, its probe and then its bytes: through
// the DMA thread that was two switches of threads a read, some 2,400 a load and a stall of one
// to four frames. The DMA thread has nothing else to do meanwhile, so the reads are made without.
TEST_F(QuizTest, TheTableLoadsWithoutSwitchingThreadsForEachRead) {
    Build({{10, List({1, 2, 3})}, {330, {C(0), kFile, 4, -1}}});
    int32_t loaded = 0;
    uint64_t handoffs = 0;
    int16_t first = 0;
    ASSERT_TRUE(RunOnGame([&] {
        Heap_PushRegion(HeapTag("TQZ1"));
        const uint64_t before = ultra_handoff_count();
        loaded = Quiz_LoadQuestionTable();
        handoffs = ultra_handoff_count() - before;
        first = gQuiz.table[330] != nullptr ? gQuiz.table[330][0] : 0;
        Heap_PopRegion(HeapTag("TQZ1"));
    }));
    EXPECT_EQ(loaded, kQuizQuestions);
    EXPECT_EQ(first, C(0));
    EXPECT_LE(handoffs, 4u);
}

// Wrong answers differ from each other and from the right one; a pool without three such texts
// ends the draw after every entry was tried, and the remaining choices keep their texts.
TEST_F(QuizTest, WrongAnswersAreDifferentAndTheDrawEnds) {
    Build({{20, List({0})},
           {21, List({0, 50, 51, 1, 2, 0})},
           {22, List({0, 50, 51, 0})},
           {456, {C(3), 20, C(4), 21, -1}},
           {457, {C(3), 20, C(4), 22, -1}}});
    ASSERT_TRUE(RunOnGame([&] {
        Begin(4);
        for (int seed = 0; seed < 40; seed++) {
            Rand_SetSeed(uint32_t(seed * 7919 + 1));
            gQuiz.deck.size = 1;
            gQuiz.deck.deck[0] = 456;
            gQuiz.deck.position = 0;
            gQuiz.deck.used[0] = 0;
            Quiz_PrepareQuestion();
            std::set<std::string> texts;
            for (const QuizChoice& c : gQuiz.choices) {
                texts.insert(c.text);
            }
            EXPECT_EQ(texts.size(), 4u) << seed;
            EXPECT_EQ(texts.count("t0"), 1u);
            EXPECT_STREQ(gQuiz.choices[0].text, "t0");
        }
        for (QuizChoice& c : gQuiz.choices) {
            std::snprintf(c.text, sizeof c.text, "before");
            c.file = c.entry = -5;
        }
        gQuiz.deck.deck[0] = 457;
        gQuiz.deck.used[0] = 0;
        Quiz_PrepareQuestion();
        EXPECT_STREQ(gQuiz.choices[0].text, "t0");
        EXPECT_STREQ(gQuiz.choices[1].text, "same");
        EXPECT_STREQ(gQuiz.choices[2].text, "before");
        EXPECT_STREQ(gQuiz.choices[3].text, "before");
        End();
    }));
}

TEST_F(QuizTest, DeckRangesAndPairs) {
    Build({});
    ASSERT_TRUE(RunOnGame([&] {
        Begin(0);
        struct Case {
            int16_t kind;
            uint8_t level;
            int first, size;
        };
        const Case cases[] = {{0, 1, 330, 268}, {4, 3, 526, 72}, {5, 2, 479, 47}, {4, 1, 456, 23},
                              {6, 2, 479, 47},  {8, 4, 526, 72}, {6, 0, 456, 23}, {7, 1, 330, 84},
                              {10, 1, 330, 84}};
        for (const Case& c : cases) {
            gQuiz.kind = c.kind;
            request.level = c.level;
            Quiz_BuildDeck();
            EXPECT_EQ(gQuiz.deck.size, c.size) << c.kind;
            std::set<int> dealt(gQuiz.deck.deck, gQuiz.deck.deck + c.size);
            EXPECT_EQ(int(dealt.size()), c.size);
            EXPECT_EQ(*dealt.begin(), c.first);
            if (c.kind == 0) {
                EXPECT_EQ(gQuiz.deck.deck[0], 330);
                EXPECT_EQ(gQuiz.deck.deck[267], 597);
            } else {
                EXPECT_EQ(request.review[0], 255);
            }
        }
        // The rank tests report the pair of each of their ten questions.
        for (const auto& [kind, base, pairs] : {std::tuple{1, 330, 20}, std::tuple{2, 370, 11}, std::tuple{3, 392, 11}}) {
            gQuiz.kind = int16_t(kind);
            Quiz_BuildDeck();
            std::set<int> seen;
            for (int i = 0; i < 10; i++) {
                const int pair = request.review[i];
                EXPECT_GE(pair, 1);
                EXPECT_LE(pair, pairs);
                EXPECT_EQ((gQuiz.deck.deck[i] - base) / 2 + 1, pair);
                seen.insert(pair);
            }
            EXPECT_EQ(seen.size(), 10u) << "ten different pairs";
        }
        // The lesson quiz: the book's base plus the entry; a book above 2 counts as book 0 and an
        // entry outside the lessons asks the book's first lesson.
        gQuiz.kind = 11;
        for (const auto& [book, entry, question] : {std::tuple{1, 3, 436}, std::tuple{0, 5, 418}, std::tuple{2, 11, 455},
                                                    std::tuple{7, 2, 415}, std::tuple{1, 40, 434}, std::tuple{2, -40, 445}}) {
            request.book = uint8_t(book);
            request.lesson_entry = int8_t(entry);
            Quiz_BuildDeck();
            EXPECT_EQ(gQuiz.deck.size, 1);
            EXPECT_EQ(gQuiz.deck.deck[0], question) << book << " " << entry;
        }
        End();
    }));
}

TEST_F(QuizTest, WalkLapsUsedPositionsAndHistory) {
    Build({});
    ASSERT_TRUE(RunOnGame([&] {
        Begin(4);
        Quiz_BuildDeck();
        for (int i = 0; i < 23; i++) {
            Quiz_AdvanceDeck();
        }
        EXPECT_EQ(gQuiz.deck.position, 0);
        EXPECT_EQ(gQuiz.deck.laps, 23);
        for (int i = 0; i < 23 * 60; i++) {
            Quiz_AdvanceDeck();
        }
        EXPECT_EQ(gQuiz.deck.laps, 1000);
        // Every position used: the walk ends after a lap with the flags cleared.
        for (int i = 0; i < gQuiz.deck.size; i++) {
            Quiz_MarkPositionUsed(i);
        }
        gQuiz.deck.position = 5;
        EXPECT_EQ(Quiz_NextQuestion(), gQuiz.deck.deck[5]);
        EXPECT_EQ(Quiz_IsPositionUsed(7), 0);
        // Used positions are stepped over.
        Quiz_MarkPositionUsed(5);
        Quiz_MarkPositionUsed(6);
        EXPECT_EQ(Quiz_NextQuestion(), gQuiz.deck.deck[7]);
        for (int i = 0; i < 2000; i++) {
            Quiz_NextQuestion();
        }
        EXPECT_EQ(gQuiz.deck.asked, 999);
        // Variants count as one question in the history.
        Quiz_RecordHistory(474, 3);
        EXPECT_EQ(Quiz_IsInHistory(470, 3), 1);
        EXPECT_EQ(Quiz_IsInHistory(456, 3), 1);
        EXPECT_EQ(Quiz_IsInHistory(456, 2), 0);
        EXPECT_EQ(Quiz_CanonicalQuestion(552), 529);
        EXPECT_EQ(Quiz_CanonicalQuestion(600), 600);
        // The rebuilt deck forgets the history and the used positions.
        Quiz_ResetDeck();
        EXPECT_EQ(Quiz_IsInHistory(456, 3), 0);
        EXPECT_EQ(Quiz_IsPositionUsed(5), 0);
        EXPECT_EQ(gQuiz.deck.laps, 0);
        // Kind 0 marks nothing and finds nothing.
        gQuiz.kind = 0;
        Quiz_MarkPositionUsed(1);
        EXPECT_EQ(Quiz_IsPositionUsed(1), 0);
        Quiz_RecordHistory(456, 1);
        EXPECT_EQ(Quiz_IsInHistory(456, 1), 0);
        End();
    }));
}

// Subjects: a plain question is asked once, one with a subject stays in play; a question whose
// every subject is in the history takes the last of the order; a species outside 1-251 shows no
// model and plays no cry.
TEST_F(QuizTest, SubjectsHistoryAndSpecies) {
    Build({{30, List({0, 1, 2})},
           {31, {0, 251, 0, 24, -1, -1}},
           {32, {0, 260, -1, -1}},
           {456, {C(1), 1, 30, C(3), 30, -1}},
           {457, {C(3), 30, -1}},
           {458, {C(15), 31, -1}},
           {459, {C(15), 32, -1}}});
    ASSERT_TRUE(RunOnGame([&] {
        Begin(4);
        gQuiz.deck.size = 2;
        gQuiz.deck.deck[0] = 456;
        gQuiz.deck.deck[1] = 457;
        Quiz_PrepareQuestion();
        EXPECT_EQ(Quiz_IsPositionUsed(0), 0) << "a question with a subject stays in play";
        EXPECT_EQ(gQuiz.choices[0].entry, gQuiz.question.chosen);
        std::set<int> chosen = {gQuiz.question.chosen};
        for (int i = 0; i < 2; i++) {
            Quiz_PrepareQuestion();
            chosen.insert(gQuiz.question.chosen);
        }
        EXPECT_EQ(chosen.size(), 3u) << "the history keeps each subject once";
        Quiz_PrepareQuestion();
        EXPECT_EQ(gQuiz.question.chosen, gQuiz.question.order[2]) << "all in the history: the last of the order";
        gQuiz.deck.position = 1;
        Quiz_PrepareQuestion();
        EXPECT_EQ(Quiz_IsPositionUsed(1), 1) << "a plain question is asked once";
        // Cries: entry 24 is species 25; entries 251 and 260 name no species.
        const size_t cries = Testing::Recorded("GbCry_PlaySpecies").size();
        gQuiz.deck.size = 1;
        gQuiz.deck.position = 0;
        for (int16_t question : {458, 458, 458, 458, 459}) {
            gQuiz.deck.deck[0] = question;
            Quiz_PrepareQuestion();
        }
        const std::vector<std::string> played = Testing::Recorded("GbCry_PlaySpecies");
        for (size_t i = cries; i < played.size(); i++) {
            EXPECT_EQ(played[i], "GbCry_PlaySpecies 25");
        }
        End();
    }));
}

TEST_F(QuizTest, TimerTicksAndNumbers) {
    Build({});
    ASSERT_TRUE(RunOnGame([&] {
        Begin(4);
        for (const auto& [rate, up_at] : {std::pair{60, 300}, std::pair{50, 240}}) {
            Video_SetFrameRateForTests(rate);
            gQuiz.timer = 20;
            const size_t mark = Testing::Recorded("Sound_SendJinglePlayerInput 101").size();
            int up = -1;
            for (int f = 0; f < 400 && up < 0; f++) {
                if (Quiz_StepTimer(f, 0) != 0) {
                    up = f;
                }
            }
            const std::vector<std::string> cues = Testing::Recorded("Sound_SendJinglePlayerInput 101");
            std::vector<std::string> ticks(cues.begin() + long(mark), cues.end());
            std::vector<std::string> want;
            for (int n = 10; n >= 0; n--) {
                want.push_back("Sound_SendJinglePlayerInput 101 " + std::to_string(n) + " 0");
            }
            EXPECT_EQ(ticks, want) << rate;
            EXPECT_EQ(up, up_at) << rate;
            EXPECT_EQ(gQuiz.timer, 0);
        }
        Video_SetFrameRateForTests(60);
        EXPECT_EQ(Quiz_ClampNumber(1234), 999);
        EXPECT_EQ(Quiz_ClampNumber(-4), 0);
        EXPECT_EQ(Quiz_ClampNumber(42), 42);
        // A second right mark in one question does not score again.
        gQuiz.players[1].answer = 0;
        Quiz_MarkRight(1);
        Quiz_MarkRight(1);
        EXPECT_EQ(gQuiz.players[1].score, 1);
        EXPECT_EQ(gQuiz.players[1].answer, 1);
        End();
    }));
}

}  // namespace
