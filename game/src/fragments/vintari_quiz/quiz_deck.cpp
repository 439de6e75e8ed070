// The question deck: the range of question numbers a kind deals (shuffled, or in pairs for the
// rank tests), the walk over it that steps past used positions, the laps, and the ring of
// (question, subject) pairs that keeps a question from coming back with the same subject.
//
// The decks by kind and level, the rank tests' pairs and review list, the walk past used positions
// (after a whole lap of used positions the flags are cleared), laps, and the history of (question,
// subject) under the questions' canonical numbers. The lesson quiz's question is the book's base
// plus the lesson entry: a book above 2 counts as book 0, and a question outside 414-455 asks the
// book's first lesson.
#include <algorithm>
#include <cstring>

#include "fragments/vintari_quiz/quiz.h"
#include "graphics/vectors.h"

namespace {

QuizDeck& D() {
    return gQuiz.deck;
}

void Swap(int16_t& a, int16_t& b) {
    const int16_t t = a;
    a = b;
    b = t;
}

void Fill(int32_t first, int32_t count) {
    D().size = int16_t(count);
    for (int32_t i = 0; i < count; i++) {
        D().deck[i] = int16_t(first + i);
    }
}

void SetReviewBytes(uint8_t value) {
    if (gQuiz.request != nullptr) {
        std::memset(gQuiz.request->review, value, sizeof gQuiz.request->review);
    }
}

// Kinds 1-3: pairs of variants, shuffled as pairs, one of each of the first ten pairs asked.
void DealPairs(int32_t base, int32_t count) {
    Fill(base, count);
    int16_t* deck = D().deck;
    const int32_t pairs = count / 2;
    for (int32_t i = 0; i < 500; i++) {
        const int32_t a = Quiz_RandomBelow(pairs);
        int32_t b = Quiz_RandomBelow(pairs);
        while (b == a) {
            b = Quiz_RandomBelow(pairs);
        }
        Swap(deck[2 * a], deck[2 * b]);
        Swap(deck[2 * a + 1], deck[2 * b + 1]);
    }
    for (int32_t k = 0; k < 10; k++) {
        if (Quiz_RandomBelow(100) >= 50) {
            Swap(deck[2 * k], deck[2 * k + 1]);
        }
    }
    for (int32_t i = 0; i < 10; i++) {
        deck[i] = deck[2 * i];
        if (gQuiz.request != nullptr) {
            gQuiz.request->review[i] = uint8_t((deck[i] - base) / 2 + 1);
        }
    }
}

void DealShuffled(int32_t first, int32_t count) {
    SetReviewBytes(255);
    Fill(first, count);
    for (int32_t i = 0; i < 500; i++) {
        const uint32_t v = Rand_Next() >> 12;
        uint32_t w = Rand_Next() >> 12;
        while (v % uint32_t(count) == w % uint32_t(count)) {
            w = Rand_Next() >> 12;
        }
        Swap(D().deck[v % uint32_t(count)], D().deck[w % uint32_t(count)]);
    }
}

// The lesson quiz's question: the book's base plus the lesson entry. A book outside 0-2 counts as
// book 0, and an entry that leaves the lessons' range asks the book's first lesson.
int32_t LessonQuestion() {
    static constexpr int16_t kBase[3] = {413, 433, 444};
    const QuizRequest* r = gQuiz.request;
    const int32_t book = r != nullptr && r->book <= 2 ? r->book : 0;
    const int32_t question = kBase[book] + (r != nullptr ? r->lesson_entry : 1);
    return question >= 414 && question <= 455 ? question : kBase[book] + 1;
}

void Wrap() {
    QuizDeck& d = D();
    d.position++;
    if (d.position >= d.size) {
        d.position = 0;
        d.laps = int16_t(std::min(d.laps + d.size, 1000));
    }
}

}  // namespace

int32_t Quiz_RandomBelow(int32_t n) {
    const uint32_t v = Rand_Next() >> 12;
    return n > 0 ? int32_t(v % uint32_t(n)) : 0;
}

void Quiz_BuildDeck() {
    QuizDeck& d = D();
    std::memset(d.deck, 0, sizeof d.deck);
    std::memset(d.used, 0, sizeof d.used);
    std::memset(d.history, 0, sizeof d.history);
    d.history_index = 0;
    const int32_t kind = gQuiz.kind;
    const int32_t level = gQuiz.request != nullptr ? gQuiz.request->level : 0;
    switch (kind) {
        case 0: Fill(330, 268); break;
        case 1: DealPairs(330, 40); break;
        case 2: DealPairs(370, 22); break;
        case 3: DealPairs(392, 22); break;
        case 4:
        case 5:
            if (level == 3) {
                DealShuffled(526, 72);
            } else if (level == 2) {
                DealShuffled(479, 47);
            } else {
                DealShuffled(456, 23);
            }
            break;
        case 6:
        case 8:
            if (level == 2) {
                DealShuffled(479, 47);
            } else if (level == 3 || level == 4) {
                DealShuffled(526, 72);
            } else {
                DealShuffled(456, 23);
            }
            break;
        case 11:
            d.size = 1;
            d.deck[0] = int16_t(LessonQuestion());
            break;
        default: DealShuffled(330, 84); break;
    }
}

void Quiz_ResetDeckPosition() {
    D().position = 0;
    D().asked = 0;
    D().laps = 0;
}

void Quiz_ResetDeck() {
    Quiz_ResetDeckPosition();
    Quiz_BuildDeck();
}

void Quiz_AdvanceDeck() {
    Wrap();
    gQuiz.question.chosen = 0;
}

int32_t Quiz_NextQuestion() {
    QuizDeck& d = D();
    if (d.size <= 0) {
        return -1;
    }
    if (gQuiz.kind != 0 && Quiz_IsPositionUsed(d.position) != 0) {
        // After a whole lap of used positions the flags are cleared and the lap starts again.
        int32_t steps = 0;
        while (Quiz_IsPositionUsed(d.position) != 0) {
            if (steps++ >= d.size) {
                std::memset(d.used, 0, sizeof d.used);
                break;
            }
            Wrap();
        }
    }
    d.asked = int16_t(std::min(d.asked + 1, 999));
    return d.position >= 0 && d.position < kQuizDeckLimit ? d.deck[d.position] : -1;
}

void Quiz_MarkPositionUsed(int32_t position) {
    if (gQuiz.kind != 0 && position >= 0 && position < kQuizDeckLimit) {
        D().used[position] = 1;
    }
}

int32_t Quiz_IsPositionUsed(int32_t position) {
    if (gQuiz.kind == 0 || position < 0 || position >= kQuizDeckLimit) {
        return 0;
    }
    return D().used[position];
}

int32_t Quiz_CanonicalQuestion(int32_t question) {
    switch (question) {
        case 470:
        case 474: return 456;
        case 472:
        case 473: return 465;
        case 509: return 503;
        case 511: return 480;
        case 513: return 496;
        case 552: return 529;
        default: return question;
    }
}

int32_t Quiz_IsInHistory(int32_t question, int32_t subject) {
    if (gQuiz.kind <= 3) {
        return 0;
    }
    const int16_t q = int16_t(Quiz_CanonicalQuestion(question));
    for (const auto& h : D().history) {
        if (h[0] == q && h[1] == subject) {
            return 1;
        }
    }
    return 0;
}

void Quiz_RecordHistory(int32_t question, int32_t subject) {
    if (gQuiz.kind <= 3) {
        return;
    }
    QuizDeck& d = D();
    d.history[d.history_index][0] = int16_t(Quiz_CanonicalQuestion(question));
    d.history[d.history_index][1] = int16_t(subject);
    d.history_index = int16_t((d.history_index + 1) % kQuizHistory);
}
