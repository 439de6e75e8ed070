// The race family of the quiz's styles: the buzzer race (kinds 4 and 5), and what the time
// attack and the tie-break take from it: the seats' plates, markers and who-marks, the answers
// step over the seats' own pads, the lock bookkeeping and the after-game menu.
//
// The race, kinds 4 and 5 (the announcements, the winner, the after-game menu);
// `quiz_race_family.cpp`: what the time attack and the tie-break share with it: the seats' plates
// (hop, shake, breathing), markers and who-marks, the answers step over the seats' own pads (pad
// record s for seat s; each choice is taken once a question), the lock bookkeeping, the effect
// node's parameter sets and the winner's colour cycle. `quiz_time_attack.cpp`: the time attack,
// kind 6 (the bank of 100 units, the penalty, the level's best saved at once);
// `quiz_tie_break.cpp`: the tie-break, kind 8 (computer seats by delay and accuracy rows, the
// computer-only row when no human plays).
#pragma once

#include <cstdint>

#include "fragments/academy_shared_library/academy_library.h"
#include "graphics/ui.h"

struct QuizPlate {
    UiNode* node;
    AcademyScaledSprite sprite;
    int16_t mode;  // 0 idle, 1 hop, 2 shake
    int16_t base_x, base_y;
    float y, speed;
    int16_t shake;
    float target, scale;
};

struct QuizRaceState {
    UiNode* tree;
    int16_t frames;
    int16_t count;
    int16_t eligible;
    int32_t decided;
    int32_t reach_music;
    int32_t wrapped;
    int32_t all_wrong;
    int32_t winner_shown;
    int16_t winner;
    int16_t cursor;
    int16_t typed;
    int16_t question_frames;  // the tie-break's frames since the question started
    int16_t taken[4];  // a choice is taken once a question (its who-mark shown)
    UiNode* who[4];
    AcademyScaledSprite who_marks[4];
    UiNode* markers[4];
    AcademyScaledSprite marker_marks[4];
    UiNode* menu[4];
    UiNode* pointers[3];
    UiNode* effect;
    AcademyScrollingTexture effect_record;
    int16_t effect_set;
    int16_t colour_frame;
    UiNode* rule;
    UiNode* prompt_node;
    AcademyScaledSprite prompt;
    UiNode* countdown;
    QuizPlate plates[4];
    AcademyBar bars[2];
};
extern QuizRaceState gQuizRace;

struct QuizTimeAttackState {
    int16_t bank;  // time units left, never below 0
    int16_t last_heard;
    int32_t penalty;
    int16_t penalty_units;
};
extern QuizTimeAttackState gQuizTimeAttack;

// The differences of the race's relatives in its answers step.
enum QuizRaceRules : int32_t { kQuizRace = 0, kQuizTimeAttack = 1, kQuizTieBreak = 2 };

void QuizRace_BuildTree(int32_t script);
void QuizRace_ShowMarker(int32_t seat, int32_t frame);
void QuizRace_HideMarkers();
void QuizRace_ClearWhoMarks();
// A new question on the four-seat screens: the question made and its answers shuffled, the text
// typed from its first letter, the boxes shown in white, `number` as the shown question number,
// the who-marks cleared and the asking effect.
void QuizRace_StartQuestion(int32_t number);
// One answers step: answers 1 when some seat answered this frame.
int32_t QuizRace_Answers(int32_t rules);
// The lock bookkeeping at the end of a question; sets the all-wrong flag.
void QuizRace_CountLocks();
void QuizRace_ClearLocks();
void Quiz_AttachPlate(int32_t seat);
void Quiz_StartPlateHop(int32_t seat);
void Quiz_StartPlateShake(int32_t seat);
void Quiz_AnimatePlate(int32_t seat);
// Effect parameter sets 1-5 (set 3 starts the winner's colour cycle).
void Quiz_SetEffectSprite(int32_t set);
void Quiz_CycleWinColours();
// The colour of the cycle's frame k (0-29) as r, g, b.
void Quiz_WinColour(int32_t k, uint8_t rgb[3]);
void Quiz_SwayNodeCallback(int32_t event, UiNode* node);
void Quiz_ScoreNodeCallback(int32_t event, UiNode* node);
// The tie-break's computer set-up at the start of a question: delay and accuracy by the level.
void Quiz_SetUpComputers();
uint16_t Quiz_ComputerButton(int32_t seat);
