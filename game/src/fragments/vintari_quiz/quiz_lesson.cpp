// The lesson quiz (kind 11; the console's fragment45_2348E0): the one question of a lesson, asked
// on the solo test's screen from the lesson reader. A right answer marks the lesson mastered in the
// progress flags, may complete the book's rank, and takes the lesson off the review list of the
// book's last failed test.
#include <cstring>
#include <initializer_list>

#include "fragments/vintari_quiz/quiz.h"
#include "fragments/vintari_quiz/quiz_style.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

namespace {

// Steps the lesson's single question through numbered states, on the node tree and the work state
// shared with the solo test. `QuizLesson_Run` does a state's work and returns the next one, while
// `Enter` zeroes the frame count and does what a state needs once. The path is 61 (fade-in), 63
// (wait for A), 65 (pause), 66 (typing), 67 (answer), 68 (result), 70 and 71 (closing messages),
// 73 (wait for A) and 62 (fade-out), which returns 0 and ends the game. B in 61 or 63 goes
// straight to 62.
QuizSoloState& S() {
    return gQuizSolo;
}

bool PadPressed(uint16_t button) {
    return (Input_Pressed(0) & button) != 0;
}

// Undoes the scale left by the pulse of states 63 and 73 before the prompt is shown again.
void ResetPrompt() {
    if (S().prompt_node != nullptr) {
        AcademyLib_ResetScale(&S().prompt, S().prompt_node);
    }
}

// No request, or a book number above 2, falls back to book 0.
int32_t Book() {
    const QuizRequest* r = gQuiz.request;
    return r != nullptr && r->book <= 2 ? r->book : 0;
}

void Result() {
    QuizRequest* r = gQuiz.request;
    if (gQuiz.players[0].answer != 1 || r == nullptr) {
        return;
    }
    const int32_t book = Book();
    // Lesson entries count from 1 and flag bits from 0, so entry 1 sets bit 0. The bit must be set
    // before the rank check below, which would otherwise miss this lesson.
    AcademyLib_SetFlagBit(book, r->lesson_entry - 1, 1);
    r->rank_complete = 0;
    if (AcademyLib_CompleteRankAndSave(book) != 0) {
        r->rank_complete = 1;
    }
    if (r->result_book == r->book) {
        // Runs through the whole list, so duplicates go too: with entry 7, the bytes 3, 7, 7
        // become 3, 0, 0.
        for (uint8_t& b : r->review) {
            if (b == uint8_t(r->lesson_entry)) {
                b = 0;
            }
        }
    }
}

// Returns the state it was given, so a case in `QuizLesson_Run` can switch with `return Enter(n)`.
// `Result` hangs on the entry to 68 and so runs once, not on each of that state's frames.
int32_t Enter(int32_t state) {
    S().frames = 0;
    switch (state) {
        case 61: Quiz_HideChoices(); break;
        case 62: Screen_FadeOut(5); break;
        case 65:
            if (gQuiz.deck.position == 0) {
                Quiz_ShowNode(gQuiz.message_node, false);
            } else {
                Msg_SetNumberVar(2, gQuiz.deck.position + 1);
                // Up to position 8 one of the messages 377-385 is drawn at random; later positions
                // get 386.
                QuizStyle_ShowMessage(57, gQuiz.deck.position > 8 ? 386 : 377 + Quiz_RandomBelow(9));
            }
            Quiz_HideChoices();
            Quiz_ShowNode(gQuiz.question_node, false);
            break;
        case 68: Result(); break;
        default: break;
    }
    return state;
}

void StartQuestion() {
    // The order matters: this puts the right answer in choice 0, and the shuffle starts from
    // there.
    Quiz_PrepareQuestion();
    Quiz_ShuffleChoices();
    S().typed = 1;
    gQuiz.question_text[0] = '\0';
    // Moved on only after the question is prepared, since the preparation still uses the old
    // position. 267 wraps to 0.
    gQuiz.deck.position = int16_t(gQuiz.deck.position + 1 >= 268 ? 0 : gQuiz.deck.position + 1);
    Msg_SetNumberVar(2, gQuiz.deck.position);
    // The shuffle has just shown the buttons; they stay hidden until the text is typed out.
    Quiz_HideChoices();
    for (UiNode* n : gQuiz.box_nodes) {
        Quiz_ShowNode(n, true);
    }
    Quiz_ShowNode(gQuiz.question_node, true);
    Quiz_ShowNode(gQuiz.message_node, false);
}

int32_t Answer() {
    Quiz_RepeatCry();
    const uint16_t pressed = Input_Pressed(0);
    bool answered = false;
    // With several buttons pressed on one frame, the first in table order counts.
    for (int32_t c = 0; c < 4; c++) {
        if ((pressed & kQuizChoiceButtons[c]) == 0) {
            continue;
        }
        if (c == gQuiz.question.right_position) {
            Quiz_MarkRight(0);
        } else {
            Quiz_MarkWrong(0, c);
        }
        Quiz_SetNodeColour(gQuiz.answer_nodes[c], 0xFFFF00FF);
        answered = true;
        break;
    }
    Quiz_WobbleMarks();
    Quiz_WobbleButtons();
    // `QuizLesson_Run` has already raised `frames`, so minus 1 gives this frame's own number, 0 on
    // the first.
    const int32_t up = Quiz_StepTimer(S().frames - 1, answered ? 1 : 0);
    // Time running out counts as a wrong answer (2), but a press on the last frame keeps its mark.
    // This must be settled before `Enter(68)`, which reads the answer at once.
    if (up != 0 && gQuiz.players[0].answer == 0) {
        gQuiz.players[0].answer = 2;
    }
    return answered || up != 0 ? Enter(68) : 67;
}

}  // namespace

UiNode* QuizLesson_Init() {
    UiNode* tree = QuizSolo_Init();
    if (tree == nullptr) {
        return nullptr;
    }
    for (const char* tag : {"moj0", "moj1", "sen2", "sen3", "sen4"}) {
        if (UiNode* n = AcademyLib_FindNode(tree, Quiz_Tag(tag))) {
            Ui_SetNodeCallback(n, 0, 0);
            Quiz_ShowNode(n, false);
        }
    }
    return tree;
}

int32_t QuizLesson_First() {
    return Enter(61);
}

int32_t QuizLesson_Run(int32_t state) {
    QuizSoloState& s = S();
    // `f` is 0 on a state's first frame, because `Enter` zeroes the count after this increment.
    const int32_t f = s.frames++;
    switch (state) {
        case 61:
            if (Screen_GetFadeState() != 0) {
                return 61;
            }
            QuizStyle_ShowMessage(57, 652);
            ResetPrompt();
            Quiz_ShowNode(s.prompt_node, true);
            if (PadPressed(0x4000)) {
                Quiz_PlayEvent(kSoundEventBack);
                return Enter(62);
            }
            return Enter(63);
        case 62: return Screen_GetFadeState() == 1 ? 0 : 62;
        case 63:
            AcademyLib_PulseUniform(&s.prompt, gQuiz.frame);
            if (PadPressed(0x8000)) {
                Quiz_ShowNode(s.prompt_node, false);
                Music_Start(20);
                return Enter(65);
            }
            if (PadPressed(0x4000)) {
                Quiz_PlayEvent(kSoundEventBack);
                return Enter(62);
            }
            return 63;
        case 65:
            if (f >= 44) {
                StartQuestion();
                return Enter(66);
            }
            return 65;
        case 66:
            if (Quiz_TypeStep(gQuiz.question_text, &s.typed, gQuiz.frame) != 0) {
                Quiz_ShowChoices();
                // The time starts afresh with the choices, so typing the text costs the player
                // none of it.
                gQuiz.timer = 20;
                return Enter(67);
            }
            return 66;
        case 67: return Answer();
        case 68:
            // The equality plays the cue once: at 60 frames a second when `f` is 15, well before
            // the state ends at 30.
            if (f == Video_GetFrameRate() / 4) {
                Quiz_Cue(102, 0);
            }
            if (f >= 30) {
                Quiz_HideModel();
                return Enter(70);
            }
            return 68;
        case 70:
            if (f < 10) {
                return 70;
            }
            // Takes back the yellow that `Answer` gave to the chosen text.
            for (UiNode* n : gQuiz.answer_nodes) {
                Quiz_SetNodeColour(n, 0xFFFFFFFF);
            }
            QuizStyle_ShowMessage(57, 389);
            Quiz_HideChoices();
            Quiz_ShowNode(gQuiz.question_node, false);
            for (UiNode* n : gQuiz.box_nodes) {
                Quiz_ShowNode(n, false);
            }
            Quiz_Cue(65550, 0);
            Sound_StopMusic(40);
            return Enter(71);
        case 71:
            if (f < 60) {
                return 71;
            }
            Quiz_ShowNode(gQuiz.question_node, false);
            QuizStyle_ShowMessage(57, gQuiz.players[0].answer == 1 ? 16 : 17);
            Quiz_HideChoices();
            Music_Start(7);
            ResetPrompt();
            Quiz_ShowNode(s.prompt_node, true);
            return Enter(73);
        case 73:
            AcademyLib_PulseUniform(&s.prompt, gQuiz.frame);
            if (PadPressed(0x8000)) {
                Quiz_ShowNode(s.prompt_node, false);
                Quiz_PlayEvent(kSoundEventAcademyConfirm);
                return Enter(62);
            }
            return 73;
        default: return state;
    }
}

void QuizLesson_Draw(int32_t state) {
    QuizSoloState& s = S();
    // The background's count is lowered before this call, so the patches take over on the last
    // frame of the full drawing.
    if (gQuiz.background != nullptr && gQuiz.full_background <= 1) {
        AcademyLib_DrawPatches(gQuiz.background);
    }
    if (s.tree != nullptr) {
        Ui_DrawTree(s.tree);
    }
    if (state == 67 && s.timer_number != nullptr) {
        // Halves the timer and rounds down before adding 1: 20 shows as 11, 7 as 4 and 1 as 1.
        Quiz_DrawNumber(s.timer_number->x, s.timer_number->y, gQuiz.timer / 2 + 1, 255, 255, 0);
    }
}
