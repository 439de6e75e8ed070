// The quiz's area of the synthetic image ("quiz", Quiz.cpp): the question archive at
// kQuizArchiveOffset (598 entries: the answer list 20 of texts 0-3 of message file 49, the
// wrong-answer pool 21 of texts 4-9, the subjects 22 (texts 10-12) and their answers 23 (texts
// 20-22), the species 24 (names 0-3 of file 0) and 25 (names 4-9); the questions are scripts:
// 330-369 name their subject in the text (kQuizSubjectQuestionEntry, "WHO IS " and string
// variable kQuizSubjectVariable) and use every list command, 370-391 show a species as a model,
// 392-413 play its cry, 479-525 show its silhouette, the odd ones of 370-391, 479-525 and 526-597
// answer with pictures, and the others ask kQuizQuestionEntry from lists 20 and 21),
// message files 49 (60 texts "Answer n", the questions "WHO IS IT" and "WHO IS #20"), 57 (760 entries) and 58 (400
// entries), the race's UI script 225 (the plates pli1-pli4 of kQuizPlateRgb at kQuizPlates, the
// timer anchor meta at kQuizMeta, the question box mond at kQuizQuestionBox, the message box mess,
// the choices ans1-ans4, their boxes anb1-anb4, icons cbu1-cbu4, marks cor1-cor8, the prompt abu1,
// the countdown anchor gooo) and the solo test's 224 (mond, mess, ans1-ans4, cbu1-cbu4, cor1-cor4,
// abu1, scor, gooo, cdnb, the patches WP00 (kQuizSoloPatch: the boxes, choices and their marks),
// WP01 (the prompt) and WP02 (the score) and the host's figure job1 of kQuizHostRgb at kQuizHost), sprite files 276 (the background pattern of kQuizPatternRgb, 64 x 128), 280 (the
// digits), 153 (the effect), 436 (plates and marks) and 437 (the host).
#pragma once

#include "synth_cart/Cart.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

inline constexpr uint32_t kQuizArchiveOffset = 0x47D310;
inline constexpr int kQuizQuestionEntry = 50;
inline constexpr int kQuizSubjectQuestionEntry = 51;
inline constexpr uint16_t kQuizSubjectVariable = 20;
inline constexpr int kQuizPlates[4][2] = {{80, 360}, {200, 360}, {320, 360}, {440, 360}};
inline constexpr int kQuizPlateSize[2] = {100, 60};
inline constexpr int kQuizMeta[2] = {100, 40};
inline constexpr int kQuizQuestionBox[2] = {80, 100};
inline constexpr int kQuizHost[4] = {460, 60, 120, 200};
inline constexpr int kQuizSoloPatch[4] = {60, 50, 390, 250};
inline constexpr Rgb kQuizPlateRgb = {230, 90, 40};
inline constexpr Rgb kQuizPatternRgb = {20, 30, 80};
inline constexpr Rgb kQuizHostRgb = {80, 200, 120};
Bytes QuizArchive();
Bytes QuizRaceScript();
Bytes QuizSoloScript();
void QuizArea(Cart& cart);

}  // namespace SynthCart
