// The quiz (fragment45): one game of questions with four answer choices, played on its caller's
// terms (a QuizRequest: which questions, which players, which rules) and answered in the same
// record. The academy runs it for its rank tests (kinds 1-3) and lesson quizzes (kind 11), the
// mini-game mode as a race (4), a time attack (6) and a tie-break (8).
//   - quiz_entry.cpp: the entry, the set-up and tear-down, the frame loop and its drawing;
//   - quiz_questions.cpp: the question archive, the question scripts and the answer assembly;
//   - quiz_deck.cpp: the deck, the used positions, the laps and the subject history;
//   - quiz_services.cpp: players, marks, the answer timer, the typewriter, numbers and callbacks;
//   - quiz_solo.cpp: the solo test (kinds 0-3); quiz_lesson.cpp: the lesson quiz (11);
//   - quiz_race.cpp (quiz_race.h): the race (kinds 4, 5); quiz_race_family.cpp: what its relatives
//     share; quiz_time_attack.cpp: the time attack (6); quiz_tie_break.cpp: the tie-break (8).
// Game main thread only.
#pragma once

#include <cstdint>

#include "data/minigame.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "graphics/ui.h"
#include "kernel/input.h"
#include "sound/sound_events.h"

struct ModelView;
struct ScreenContext;

constexpr int32_t kQuizQuestions = 598;
constexpr int32_t kQuizListLimit = 500;
constexpr int32_t kQuizDeckLimit = 278;
constexpr int32_t kQuizHistory = 1024;
constexpr int32_t kQuizTextSize = 256;
constexpr uint32_t kQuizArchiveStart = 0x47D310;
constexpr uint32_t kQuizArchiveEnd = 0x48B920;

// Choice keys: C-up, C-right, C-down, C-left answer choices 1-4.
constexpr uint16_t kQuizChoiceButtons[4] = {0x0008, 0x0001, 0x0004, 0x0002};

// A text list of the question work state: (file, entry) pairs ending in (-1, -1); removed entries
// hold (-2, -2) until the list is compacted.
struct QuizList {
    int16_t pair[kQuizListLimit + 1][2];
};

struct QuizQuestion {
    QuizList subjects, answers, pool;
    int16_t subject_count, answer_count, pool_count;
    int16_t state;  // 0 plain, 1 subject text, 2 model, 3 cry, 4 silhouette
    int16_t picture;
    int16_t variable;
    int16_t text_file, text_entry;  // the question text
    int16_t order[kQuizListLimit];
    int16_t chosen;
    int16_t species;  // the cry's species
    const char* right_text;
    int16_t right_position;
};

struct QuizChoice {
    int16_t file, entry;
    char text[kQuizTextSize];
};

struct QuizDeck {
    int16_t deck[kQuizDeckLimit];
    int32_t used[kQuizDeckLimit];
    int16_t size;
    int16_t position;
    int16_t asked;  // at most 999
    int16_t laps;   // at most 1000
    int16_t history[kQuizHistory][2];
    int16_t history_index;
};

struct QuizPlayer {
    int16_t participant;  // 0 absent, 1 human, 2 computer
    int16_t score;
    int16_t answer;  // 0 not answered, 1 right, 2 wrong or out of time
    int32_t reach;
    int32_t locked;
    int16_t lock_count;
    UiNode* mark_node;
    AcademyScaledSprite mark;
    int16_t delay;
    int16_t accuracy;
};

struct QuizState {
    int16_t kind;
    QuizRequest* request;
    int32_t computer_only;
    int16_t pad_index;
    InputPad pad;
    uint16_t previous_word;
    int16_t style_state;
    uint16_t frame;
    int16_t full_background;
    int16_t model_view_state;
    ModelView* model_view;
    void* model_image;
    ScreenContext* screen;
    void* background;  // the academy picture (kinds 1-3, 11), else null
    int16_t cue_count;
    // The question table: entry pointers (host order once loaded) and their word counts.
    int16_t* table[kQuizQuestions];
    uint32_t words[kQuizQuestions];
    QuizDeck deck;
    QuizQuestion question;
    QuizPlayer players[4];
    QuizChoice choices[4];
    int16_t timer;  // half-second units
    int16_t cry_frames;
    char question_text[kQuizTextSize];
    char message_text[kQuizTextSize];
    char rule_text[kQuizTextSize];
    // Shared nodes of the style's tree.
    UiNode* tree;
    UiNode* answer_nodes[4];
    UiNode* picture_nodes[4];
    UiNode* box_nodes[4];
    UiNode* button_nodes[4];
    UiNode* choice_mark_nodes[4];
    UiNode* model_node;
    UiNode* timer_node;
    UiNode* message_node;
    UiNode* question_node;
    AcademyScaledSprite buttons[4];
    AcademyScaledSprite choice_marks[4];
    uint16_t wobble_phase;
    uint16_t button_phase;
};
extern QuizState gQuiz;

// A node tag from its four characters.
inline uint32_t Quiz_Tag(const char* t) {
    return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 | uint32_t(uint8_t(t[2])) << 8 |
           uint32_t(uint8_t(t[3]));
}

// ---- The entry (quiz_entry.cpp) ----

uint32_t fragment45(uint64_t number, uint64_t request);
// The screen set-up; its name labels the traced random seed.
void func_8AB04210();
// One pass of the frame loop: answers the style's next state (0 ends the quiz).
int32_t Quiz_LoopFrame(int32_t state);

// The style routines of a kind (null where the kind has none).
struct QuizStyle {
    UiNode* (*init)();
    int32_t (*first)();
    int32_t (*run)(int32_t state);
    void (*draw)(int32_t state);
};
const QuizStyle& Quiz_StyleOf(int32_t kind);
// Whether the kind has the race screens' panel nodes (4, 6, 8) and the answer timer bar (4-10).
bool Quiz_HasPanels(int32_t kind);
bool Quiz_DrawsTimerBar(int32_t kind);

// ---- Questions (quiz_questions.cpp) ----

// Opens the archive and loads every entry in host order; answers the entries loaded.
int32_t Quiz_LoadQuestionTable();
void Quiz_ListClear(QuizList* list);
int32_t Quiz_ListLength(const QuizList* list);
void Quiz_ListAppend(QuizList* list, int32_t file, int32_t entry);
void Quiz_ListSet(QuizList* list, int32_t n, int32_t file, int32_t entry);
void Quiz_ListRemove(QuizList* list, int32_t n);
int32_t Quiz_ListCompact(QuizList* list);
// A copy of list entry n of the archive, bounded by its entry and the list's room.
void Quiz_ListCopy(QuizList* list, int32_t n);
const char* Quiz_GetEntryText(const QuizList* list, int32_t n);
void Quiz_SetChoiceText(int32_t choice, const QuizList* list, int32_t n);
// Runs the script of question `number` into the work state.
void Quiz_RunScript(int32_t number);
void Quiz_PrepareQuestion();
void Quiz_ShuffleChoices();

// ---- The deck (quiz_deck.cpp) ----

void Quiz_BuildDeck();
void Quiz_ResetDeck();
void Quiz_ResetDeckPosition();
void Quiz_AdvanceDeck();
// The question number at the position once it has moved past used positions.
int32_t Quiz_NextQuestion();
void Quiz_MarkPositionUsed(int32_t position);
int32_t Quiz_IsPositionUsed(int32_t position);
int32_t Quiz_CanonicalQuestion(int32_t question);
int32_t Quiz_IsInHistory(int32_t question, int32_t subject);
void Quiz_RecordHistory(int32_t question, int32_t subject);
int32_t Quiz_RandomBelow(int32_t n);

// ---- Shared services (quiz_services.cpp) ----

void Quiz_Cue(int32_t cue, int32_t seat, int32_t count);
void Quiz_Cue(int32_t cue, int32_t value);
// Plays a sound event (sound/sound_events.h names them).
void Quiz_PlayEvent(int32_t event);
void Quiz_MarkRight(int32_t seat);
void Quiz_MarkWrong(int32_t seat, int32_t choice);
void Quiz_ShowChoices();
void Quiz_HideChoices();
void Quiz_SetNodeColour(UiNode* node, uint32_t rgba);
void Quiz_ShowNode(UiNode* node, bool shown);
// The value drawn by Quiz_DrawNumber: clamped to 0-999.
int32_t Quiz_ClampNumber(int32_t value);
void Quiz_DrawNumber(int32_t x, int32_t y, int32_t value, int32_t r, int32_t g, int32_t b);
// One step of the answer timer on the phase's frame `frame` (from 0): 1 when the time is up.
int32_t Quiz_StepTimer(int32_t frame, int32_t decided);
void Quiz_DrawTimerBar();
// One typewriter step: answers 1 once the whole text is shown. `count` is N, `frame` the frame.
int32_t Quiz_TypeStep(char* buffer, int16_t* count, int32_t frame);
void Quiz_StartCry(int32_t species);
void Quiz_RepeatCry();
void Quiz_HideModel();
void Quiz_WobbleMarks();
void Quiz_WobbleButtons();
void Quiz_FindSharedNodes(UiNode* tree);
// A tree of ROM-table archive 3, built as the styles build theirs; null when it is missing.
UiNode* Quiz_BuildTree(int32_t script);
void Quiz_TextNodeCallback(int32_t event, UiNode* node);
void Quiz_PictureNodeCallback(int32_t event, UiNode* node);
uint64_t Quiz_Callback(void (*f)(int32_t, UiNode*));
// Whether a species number has a model and a cry (1-251).
bool Quiz_IsSpecies(int32_t species);

// ---- Styles ----

UiNode* QuizSolo_Init();
int32_t QuizSolo_First();
int32_t QuizSolo_Run(int32_t state);
void QuizSolo_Draw(int32_t state);
UiNode* QuizRace_Init();
int32_t QuizRace_First();
int32_t QuizRace_Run(int32_t state);
void QuizRace_Draw(int32_t state);
UiNode* QuizTimeAttack_Init();
int32_t QuizTimeAttack_First();
int32_t QuizTimeAttack_Run(int32_t state);
void QuizTimeAttack_Draw(int32_t state);
UiNode* QuizTieBreak_Init();
int32_t QuizTieBreak_First();
int32_t QuizTieBreak_Run(int32_t state);
void QuizTieBreak_Draw(int32_t state);
UiNode* QuizLesson_Init();
int32_t QuizLesson_First();
int32_t QuizLesson_Run(int32_t state);
void QuizLesson_Draw(int32_t state);
