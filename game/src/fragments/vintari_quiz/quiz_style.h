// What the quiz's styles share beyond the question services: the message box, the result marks,
// and the solo test's state (read by the lesson quiz, which plays on the same screen).
#pragma once

#include <cstdint>

#include "fragments/academy_shared_library/academy_library.h"
#include "graphics/ui.h"

struct QuizSoloState {
    UiNode* tree;
    int16_t frames;  // frames of the current state, from 0
    int16_t count;   // the countdown's number
    int16_t typed;   // the typewriter's N
    int16_t results[10];  // 1 right, 2 wrong or out of time
    int16_t revealed;
    UiNode* qusn;
    UiNode* fki1;
    UiNode* fki2;
    UiNode* wp01;
    UiNode* wp02;
    UiNode* timer_number;
    UiNode* countdown;
    UiNode* prompt_node;
    UiNode* score_node;
    AcademyScaledSprite prompt;
    AcademyScaledSprite score;
};
extern QuizSoloState gQuizSolo;

// Shows the message box ("mess") with message (file, entry).
void QuizStyle_ShowMessage(int32_t file, int32_t entry);
// A right or wrong mark at x, y: the choice marks' picture (frame 0 right, 1 wrong).
void QuizStyle_DrawResultMark(int32_t x, int32_t y, bool right);
