// The question archive and the assembly of one question: the archive's 598 entries in host order
// (lists of text references and question scripts), a script run into the work state's three
// lists, the subject chosen and presented, the right answer and three different wrong ones, and
// the four choices shuffled.
//
// The question archive (598 entries at 0x47D310, host order once loaded), the scripts (read only
// inside their entry; lists hold 500 entries, appends past them stop and an index outside its list
// is ignored), the assembly: subject, right answer, three wrong answers whose texts differ (once
// every pool entry was drawn without a new text, the remaining choices keep theirs) and the
// shuffle. A subject whose species (entry + 1) is outside 1-251 shows no model and plays no cry.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "fragments/vintari_quiz/quiz.h"
#include "graphics/vectors.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/strings.h"
#include "models/model_views.h"
#include "sound/game_sound.h"

namespace {

// Turns a question's script into a subject and four choices. `Quiz_LoadQuestionTable` fills one
// table that holds both scripts and lists, told apart only by how an entry is used.
// `Quiz_PrepareQuestion` takes the next question, lets `Quiz_RunScript` fill the subjects, answers
// and pool, then picks a subject, the answer at the same index and the wrong answers.
// `Quiz_ShuffleChoices` must follow it, because the right answer is left in choice 0. The lists
// are pairs of message file and entry, closed by an end pair, and the work state lives in
// `gQuiz.question`.
constexpr int16_t kEnd = -1;
// Differs from the end value so that a removed pair keeps its place: the indices used later in a
// script still fit until `Quiz_ListCompact` closes the gaps.
constexpr int16_t kRemoved = -2;

QuizQuestion& Q() {
    return gQuiz.question;
}

// The words of archive entry n, null and 0 outside the table.
const int16_t* Entry(int32_t n, uint32_t* words) {
    if (n < 0 || n >= kQuizQuestions || gQuiz.table[n] == nullptr) {
        *words = 0;
        return nullptr;
    }
    *words = gQuiz.words[n];
    return gQuiz.table[n];
}

// The script's words, read only inside its entry: past the end a read answers the end word.
struct Reader {
    // May be null, but then `count` is 0 and it is not read.
    const int16_t* words;
    uint32_t count;
    uint32_t at = 0;
    bool AtEnd() const { return at >= count; }
    // An operand missing at the end reads as -1, which the list functions ignore as an index.
    int16_t Next() { return at < count ? words[at++] : kEnd; }
};

void Set(int16_t* pair, int32_t file, int32_t entry) {
    pair[0] = int16_t(file);
    pair[1] = int16_t(entry);
}

void Format(int32_t choice) {
    QuizChoice& c = gQuiz.choices[choice];
    // Emptied first, so a choice whose message does not exist shows no text instead of the old
    // one.
    c.text[0] = '\0';
    if (Msg_Get(c.file, c.entry) != nullptr) {
        Msg_FormatInto(c.text, kQuizTextSize, c.file, c.entry);
    }
}

const char* TextOr(const char* text) {
    return text != nullptr ? text : "";
}

// Shuffles the subject indices with 5n random swaps. Kinds below 4 take the first; the others take
// the first one not yet in the question's history, or the last in order when all are. With the
// order 2, 0, 1 and subject 2 in the history, subject 0 is chosen. `n` must be above 0, which the
// caller checks.
void ChooseSubject(int32_t question) {
    QuizQuestion& q = Q();
    const int32_t n = q.subject_count;
    for (int32_t i = 0; i < n; i++) {
        q.order[i] = int16_t(i);
    }
    for (int32_t i = 0; i < 5 * n; i++) {
        const int32_t a = Quiz_RandomBelow(n);
        const int32_t b = Quiz_RandomBelow(n);
        std::swap(q.order[a], q.order[b]);
    }
    q.chosen = q.order[0];
    if (gQuiz.kind >= 4) {
        q.chosen = q.order[n - 1];
        for (int32_t i = 0; i < n; i++) {
            if (Quiz_IsInHistory(question, q.order[i]) == 0) {
                q.chosen = q.order[i];
                break;
            }
        }
    }
}

void PresentSubject() {
    QuizQuestion& q = Q();
    const int16_t* pair = q.subjects.pair[q.chosen];
    // Message entries count from 0 and species from 1: entry 24 is species 25.
    const int32_t species = pair[1] + 1;
    switch (q.state) {
        case 1: Msg_SetStringVar(q.variable, TextOr(Msg_Get(pair[0], pair[1]))); break;
        case 2:
        case 4:
            if (Quiz_IsSpecies(species) && gQuiz.model_view != nullptr) {
                ModelView_SetSpecies(gQuiz.model_view, species);
                // `Quiz_LoopFrame` looks at this right after the style's `run`, so the model is
                // rendered in the same frame.
                gQuiz.model_view_state = 1;
            }
            break;
        case 3:
            if (Quiz_IsSpecies(species)) {
                Msg_Get(0, pair[1]);
                Quiz_StartCry(species);
            }
            break;
        default: break;
    }
}

// Draws pool entries at random until one has a text unlike the right answer and the earlier picks.
// Texts are compared as well as indices, because two entries can read the same. With the texts A,
// B, A and the right answer B, the first round takes an A, the second finds nothing new, and
// choices 2 and 3 stay as they were.
void PickWrongAnswers() {
    QuizQuestion& q = Q();
    const int32_t n = Quiz_ListCompact(&q.pool);
    const char* picked_text[3] = {};
    int32_t picked[3] = {-1, -1, -1};
    // A pool without three different texts would keep the draw going for ever: once every entry
    // was drawn without a new text, the remaining choices keep the texts they had.
    static bool tried[kQuizListLimit];
    for (int32_t k = 0; k < 3 && n > 0; k++) {
        // The array is static and keeps the marks of the last round, so the first `n` are cleared
        // each time.
        std::fill(tried, tried + n, false);
        int32_t untried = n;
        int32_t index = -1;
        while (untried > 0) {
            const int32_t i = Quiz_RandomBelow(n);
            // Only a first draw lowers the count; repeats are allowed and change nothing, so the
            // loop ends once each entry has come up.
            if (!tried[i]) {
                tried[i] = true;
                untried--;
            }
            const char* text = TextOr(Quiz_GetEntryText(&q.pool, i));
            bool taken = q.right_text != nullptr && Str_Compare(text, q.right_text) == 0;
            for (int32_t j = 0; j < k && !taken; j++) {
                taken = picked[j] == i || Str_Compare(text, picked_text[j]) == 0;
            }
            if (!taken) {
                index = i;
                picked_text[k] = text;
                break;
            }
        }
        if (index < 0) {
            break;
        }
        picked[k] = index;
        // Slot 0 belongs to the right answer, so round `k` fills slot `k + 1`.
        Quiz_SetChoiceText(k + 1, &q.pool, index);
    }
}

}  // namespace

int32_t Quiz_LoadQuestionTable() {
    std::memset(gQuiz.table, 0, sizeof gQuiz.table);
    std::memset(gQuiz.words, 0, sizeof gQuiz.words);
    RomArchive* archive = Archive_Open(kQuizArchiveStart, kQuizArchiveEnd, kArchiveIndexOnly, 1);
    if (archive == nullptr) {
        std::fprintf(stderr, "[quiz] the question archive is not in the image\n");
        return 0;
    }
    int32_t loaded = 0;
    for (uint32_t i = 0; i < uint32_t(kQuizQuestions) && i < archive->count; i++) {
        auto* bytes = static_cast<uint8_t*>(Archive_GetEntry(archive, i));
        if (bytes == nullptr) {
            continue;
        }
        // Takes the smaller of the listed size and the real block, so the conversion stays inside
        // the memory; an odd last byte is dropped.
        const uint32_t words = std::min(archive->entries[i].size, Heap_GetBlockSize(bytes)) / 2;
        auto* table = reinterpret_cast<int16_t*>(bytes);
        for (uint32_t w = 0; w < words; w++) {
            // The archive is big-endian: the bytes 0x80 0x01 give 0x8001 on any host. Converting
            // in place works because both bytes are read before the word is written over them.
            table[w] = int16_t(uint16_t(bytes[2 * w] << 8 | bytes[2 * w + 1]));
        }
        gQuiz.table[i] = table;
        gQuiz.words[i] = words;
        loaded++;
    }
    return loaded;
}

// Writing the end pair in front is enough; what lies behind it is no longer reached.
void Quiz_ListClear(QuizList* list) {
    Set(list->pair[0], kEnd, kEnd);
}

// Counts removed pairs too, so it gives the number of indices, not of usable entries, until the
// list is compacted.
int32_t Quiz_ListLength(const QuizList* list) {
    int32_t n = 0;
    while (n < kQuizListLimit && list->pair[n][0] != kEnd) {
        n++;
    }
    return n;
}

// The end pair goes behind the new one: an append at index 499 writes 499 and 500, so `pair` needs
// one place more than the limit.
void Quiz_ListAppend(QuizList* list, int32_t file, int32_t entry) {
    const int32_t n = Quiz_ListLength(list);
    if (n >= kQuizListLimit) {
        return;
    }
    Set(list->pair[n], file, entry);
    Set(list->pair[n + 1], kEnd, kEnd);
}

void Quiz_ListSet(QuizList* list, int32_t n, int32_t file, int32_t entry) {
    if (n >= 0 && n < Quiz_ListLength(list)) {
        Set(list->pair[n], file, entry);
    }
}

void Quiz_ListRemove(QuizList* list, int32_t n) {
    Quiz_ListSet(list, n, kRemoved, kRemoved);
}

// Moves the kept pairs forward in place; `kept` does not pass `i`, so no pair is overwritten
// before it is read. A, removed, C becomes A, C with the end at index 2, and 2 is returned.
int32_t Quiz_ListCompact(QuizList* list) {
    const int32_t n = Quiz_ListLength(list);
    int32_t kept = 0;
    for (int32_t i = 0; i < n; i++) {
        if (list->pair[i][0] != kRemoved) {
            Set(list->pair[kept++], list->pair[i][0], list->pair[i][1]);
        }
    }
    Set(list->pair[kept], kEnd, kEnd);
    return kept;
}

void Quiz_ListCopy(QuizList* list, int32_t n) {
    Quiz_ListClear(list);
    uint32_t words = 0;
    const int16_t* source = Entry(n, &words);
    int32_t k = 0;
    // A last word without its partner is left out, and an entry outside the table leaves the list
    // empty.
    for (uint32_t w = 0; w + 1 < words && source[w] != kEnd && k < kQuizListLimit; w += 2) {
        Set(list->pair[k++], source[w], source[w + 1]);
    }
    Set(list->pair[k], kEnd, kEnd);
}

const char* Quiz_GetEntryText(const QuizList* list, int32_t n) {
    if (n < 0 || n >= Quiz_ListLength(list)) {
        return "";
    }
    return TextOr(Msg_Get(list->pair[n][0], list->pair[n][1]));
}

// A bad index leaves the choice with its old reference and text.
void Quiz_SetChoiceText(int32_t choice, const QuizList* list, int32_t n) {
    if (choice < 0 || choice > 3 || n < 0 || n >= Quiz_ListLength(list)) {
        return;
    }
    gQuiz.choices[choice].file = list->pair[n][0];
    gQuiz.choices[choice].entry = list->pair[n][1];
    Format(choice);
}

// Words with the top bit set are operations, numbered by the low 15 bits, and their operands
// follow: 0x8005, 12, 3 appends message 3 of file 12 to the subjects. 0xFFFF ends the script. A
// plain word where an operation is expected is skipped, so the operands of an unknown operation
// are passed over as well.
void Quiz_RunScript(int32_t number) {
    QuizQuestion& q = Q();
    uint32_t words = 0;
    const int16_t* script = Entry(number, &words);
    Reader r{script, words};
    // The subject count grows with every append, whatever list it goes to.
    auto copy_subjects = [&](int32_t state) {
        const int16_t list = r.Next();
        // 0xFFFF in place of a list number keeps the subjects gathered so far and changes just the
        // state.
        if (uint16_t(list) != 0xFFFF) {
            Quiz_ListCopy(&q.subjects, list);
        }
        q.subject_count = int16_t(Quiz_ListLength(&q.subjects));
        q.state = int16_t(state);
    };
    while (!r.AtEnd()) {
        const uint16_t word = uint16_t(r.Next());
        if (word == 0xFFFF) {
            break;
        }
        if ((word & 0x8000) == 0) {
            continue;
        }
        switch (word & 0x7FFF) {
            case 0:
                q.text_file = r.Next();
                q.text_entry = r.Next();
                gQuiz.message_text[0] = '\0';
                if (Msg_Get(q.text_file, q.text_entry) != nullptr) {
                    Msg_FormatInto(gQuiz.message_text, kQuizTextSize, q.text_file, q.text_entry);
                }
                break;
            case 1:
                // The variable comes before the list number in the script, so it must be read
                // first.
                q.variable = r.Next();
                copy_subjects(1);
                break;
            // The operand is read only to move past it.
            case 2: r.Next(); break;
            case 3:
                Quiz_ListCopy(&q.answers, r.Next());
                q.answer_count = int16_t(Quiz_ListLength(&q.answers));
                break;
            case 4:
                Quiz_ListCopy(&q.pool, r.Next());
                q.pool_count = int16_t(Quiz_ListLength(&q.pool));
                break;
            case 5:
            case 6:
            case 7: {
                QuizList* list = (word & 0x7FFF) == 5 ? &q.subjects : (word & 0x7FFF) == 6 ? &q.answers : &q.pool;
                const int16_t file = r.Next();
                const int16_t entry = r.Next();
                Quiz_ListAppend(list, file, entry);
                // `Quiz_PrepareQuestion` needs this merely to be nonzero and counts the subjects
                // again after compacting. `answer_count` and `pool_count` change only with
                // operations 3 and 4.
                q.subject_count++;
                break;
            }
            case 8: Quiz_ListRemove(&q.subjects, r.Next()); break;
            case 9: Quiz_ListRemove(&q.answers, r.Next()); break;
            case 10: Quiz_ListRemove(&q.pool, r.Next()); break;
            case 11:
            case 12:
            case 13: {
                QuizList* list = (word & 0x7FFF) == 11 ? &q.subjects : (word & 0x7FFF) == 12 ? &q.answers : &q.pool;
                const int16_t n = r.Next();
                const int16_t file = r.Next();
                const int16_t entry = r.Next();
                Quiz_ListSet(list, n, file, entry);
                break;
            }
            case 14: copy_subjects(2); break;
            case 15: copy_subjects(3); break;
            case 16: copy_subjects(4); break;
            case 17:
                r.Next();
                q.picture = 1;
                break;
            default: break;
        }
    }
}

void Quiz_PrepareQuestion() {
    QuizQuestion& q = Q();
    Quiz_ListClear(&q.subjects);
    Quiz_ListClear(&q.answers);
    Quiz_ListClear(&q.pool);
    const int32_t question = Quiz_NextQuestion();
    q.subject_count = q.answer_count = q.pool_count = 0;
    q.picture = 0;
    q.state = 0;
    q.chosen = 0;
    // Cleared so that a question without a right answer is not compared with the text of the one
    // before.
    q.right_text = nullptr;
    Quiz_RunScript(question);
    if (q.subject_count != 0) {
        q.subject_count = int16_t(Quiz_ListCompact(&q.subjects));
        if (q.subject_count > 0) {
            ChooseSubject(question);
            PresentSubject();
        }
    }
    if (q.state == 0 && gQuiz.kind != 0) {
        Quiz_MarkPositionUsed(gQuiz.deck.position);
    }
    if (q.answer_count > 0) {
        const int32_t n = Quiz_ListCompact(&q.answers);
        // Subject and answer share an index: subject 2 is answered by answer 2. Without subjects
        // `chosen` is still 0, so the first answer is the right one.
        if (q.chosen < n) {
            Quiz_SetChoiceText(0, &q.answers, q.chosen);
            q.right_text = Quiz_GetEntryText(&q.answers, q.chosen);
        }
        if (gQuiz.kind >= 4) {
            // `ChooseSubject` reads this history to avoid the same subject when the question
            // returns.
            Quiz_RecordHistory(question, q.chosen);
        }
    }
    // Comes after the right answer, whose text the wrong ones must differ from.
    if (q.pool_count > 0) {
        PickWrongAnswers();
    }
}

// Makes 100 swaps of two different choices and lets `right_position` follow. If it is 0 and
// choices 0 and 3 are swapped, it becomes 3; a later swap of 1 and 2 leaves it there.
void Quiz_ShuffleChoices() {
    QuizQuestion& q = Q();
    q.right_position = 0;
    for (int32_t i = 0; i < 100; i++) {
        const int32_t a = int32_t(Rand_Next() >> 12 & 3);
        int32_t b = int32_t(Rand_Next() >> 12 & 3);
        while (b == a) {
            b = int32_t(Rand_Next() >> 12 & 3);
        }
        std::swap(gQuiz.choices[a].file, gQuiz.choices[b].file);
        std::swap(gQuiz.choices[a].entry, gQuiz.choices[b].entry);
        if (q.right_position == a) {
            q.right_position = int16_t(b);
        } else if (q.right_position == b) {
            q.right_position = int16_t(a);
        }
    }
    for (int32_t c = 0; c < 4; c++) {
        // The swaps moved only the references, so each text is built again for its new place.
        Format(c);
        Quiz_ShowNode(gQuiz.choice_mark_nodes[c], false);
        Quiz_ShowNode(gQuiz.button_nodes[c], true);
    }
    for (QuizPlayer& p : gQuiz.players) {
        // 0 means not answered yet, which the lesson's `Answer` checks when the time runs out.
        p.answer = 0;
    }
    gQuiz.timer = 20;
}
