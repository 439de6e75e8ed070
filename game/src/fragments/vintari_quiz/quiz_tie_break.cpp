// The tie-break (kind 8; the console's fragment45_2324B0): the race among the tied seats of a board
// game, human and computer, to one right answer. Computers answer after a random delay with a
// random accuracy, both by the level (a tie-break of computers only plays the hardest row). No
// start prompt, no menu.
#include <cstring>

#include "fragments/minigame_library/mg_pages.h"
#include "fragments/vintari_quiz/quiz.h"
#include "fragments/vintari_quiz/quiz_race.h"
#include "fragments/vintari_quiz/quiz_style.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

namespace {

// Runs the tie-break as a numbered state machine over gQuizRace, with the seats and the deck in
// gQuiz. QuizTieBreak_First enters state 34; QuizTieBreak_Run then advances once a frame through
// the countdown in 38, the announcement in 39, the typing in 40 and the timed answers in 41, and
// returns 0 after the fade in 35. States 42 and 43 close a question and lead back to 39 with the
// next one. The loop ends when a seat's score is 1: WinnerCheck then enters 44, and 45 shows the
// winner.
QuizRaceState& R() {
    return gQuizRace;
}

void SetGameName() {
    const int32_t game = gQuiz.request != nullptr ? gQuiz.request->game : 0;
    const char* name = Msg_Get(57, 617 + game);
    // Filled before the messages that follow it; a missing name becomes an empty string rather
    // than a null pointer.
    Msg_SetStringVar(15, name != nullptr ? name : "");
}

int32_t Enter(int32_t state);

void Announce() {
    QuizRaceState& r = R();
    Quiz_Cue(65542, 0);
    // The sum is 0 only for the very first question. The position alone would not do, as it can be
    // 0 again after a lap of the deck.
    if (gQuiz.deck.position + gQuiz.deck.laps == 0) {
        Quiz_ShowNode(gQuiz.message_node, false);
    } else {
        Msg_SetNumberVar(2, gQuiz.deck.position + 1);
        QuizStyle_ShowMessage(r.all_wrong != 0 ? 58 : 57, r.all_wrong != 0 ? 398 : 753);
    }
    Quiz_HideChoices();
    Quiz_ShowNode(gQuiz.question_node, false);
    QuizRace_ClearWhoMarks();
    // Seats that are locked keep their marker through the announcement; the others lose theirs.
    for (int32_t s = 0; s < 4; s++) {
        if (gQuiz.players[s].locked != 0) {
            QuizRace_ShowMarker(s, 6);
        } else {
            Quiz_ShowNode(r.markers[s], false);
        }
    }
    Quiz_SetEffectSprite(5);
}

void StartQuestion() {
    QuizRace_StartQuestion(gQuiz.deck.position + 1);
    // Computers get a new delay and accuracy for each question.
    Quiz_SetUpComputers();
}

// The first seat in the order 0-3 with one right answer wins.
int32_t WinnerCheck(int32_t state) {
    QuizRaceState& r = R();
    for (int32_t s = 0; s < 4; s++) {
        if (gQuiz.players[s].score == 1) {
            r.winner = int16_t(s);
            // The seat is also left in the request, when there is one, for whoever started the
            // tie-break.
            if (gQuiz.request != nullptr) {
                gQuiz.request->winner = uint8_t(s);
            }
            return Enter(44);
        }
    }
    return state;
}

// Restarts the frame count that the waits in QuizTieBreak_Run measure from, does the state's
// opening work and returns the state.
int32_t Enter(int32_t state) {
    QuizRaceState& r = R();
    r.frames = 0;
    switch (state) {
        case 34: Quiz_HideChoices(); break;
        case 35: Screen_FadeOut(5); break;
        case 39: Announce(); break;
        case 42: QuizRace_CountLocks(); break;
        case 44:
            QuizStyle_ShowMessage(57, 389);
            Quiz_ShowNode(gQuiz.question_node, false);
            Quiz_Cue(102, 0);
            Sound_StopMusic(40);
            Sound_Play(kSoundRequestTimeUp);
            break;
        default: break;
    }
    return state;
}

// Called with the state already chosen for the next frame, so that a win overrides it: a decided
// question has entered 42, but with a score of 1 the result is 44.
int32_t EndOfAnswers(int32_t state) {
    R().question_frames++;
    return WinnerCheck(state);
}

}  // namespace

void Quiz_SetUpComputers() {
    const int32_t level = gQuiz.request != nullptr ? gQuiz.request->level : 0;
    // Levels 1 to 4 become rows 0 to 3. With no request or level 0 the row is -1, and the fixed
    // values below apply: two and a half seconds and 50.
    const int32_t b = gQuiz.computer_only != 0 ? 3 : level - 1;
    for (QuizPlayer& p : gQuiz.players) {
        if (b >= 0 && b <= 3) {
            // The delay is counted in half seconds: row 0 gives 7 to 10 of them, row 3 only 4 to
            // 7. Accuracy runs from 15 to 65 in row 0 and from 45 to 95 in row 3, so higher rows
            // are faster and more often right.
            p.delay = int16_t((7 - b + Quiz_RandomBelow(4)) * (Video_GetFrameRate() / 2));
            p.accuracy = int16_t(15 + 10 * b + Quiz_RandomBelow(51));
        } else {
            p.delay = int16_t(5 * (Video_GetFrameRate() / 2));
            p.accuracy = 50;
        }
    }
    // Starts again with the new delays, so the count covers the present question only.
    R().question_frames = 0;
}

UiNode* QuizTieBreak_Init() {
    QuizRaceState& r = R();
    std::memset(&r, 0, sizeof r);
    Sprite_LoadFile(153);
    gQuiz.timer = 20;
    // Must come before the seats are entered below, which would otherwise be wiped.
    std::memset(gQuiz.players, 0, sizeof gQuiz.players);
    int32_t seats = 0;
    const int32_t bits = gQuiz.request != nullptr ? gQuiz.request->players : 0;
    for (int32_t s = 0; s < 4; s++) {
        // The low four bits are human seats and the next four computer seats: 0x21 makes seat 0
        // human and seat 1 a computer, two seats in all.
        if ((bits >> s & 1) != 0) {
            gQuiz.players[s].participant = 1;
        }
        if ((bits >> (s + 4) & 1) != 0) {
            gQuiz.players[s].participant = 2;
        }
        seats += (bits >> s & 1) + (bits >> (s + 4) & 1);
    }
    gQuiz.cue_count = int16_t(seats);
    QuizRace_BuildTree(225);
    for (int32_t s = 0; s < 4; s++) {
        char tag[5] = {'p', 'l', 'n', char('1' + s), 0};
        UiNode* plate = r.tree != nullptr ? AcademyLib_FindNode(r.tree, Quiz_Tag(tag)) : nullptr;
        // The kind is checked before the cast, as only an image node has a picture number to
        // change.
        if (plate != nullptr && plate->kind == kUiImage && gQuiz.players[s].participant == 2) {
            reinterpret_cast<UiImageNode*>(plate)->number = 4;
        }
    }
    gQuiz.rule_text[0] = '\0';
    if (Msg_Get(57, 5) != nullptr) {
        Msg_FormatInto(gQuiz.rule_text, kQuizTextSize, 57, 5);
    }
    Quiz_SetEffectSprite(4);
    r.all_wrong = 0;
    if (gQuiz.request != nullptr) {
        gQuiz.request->leave = 0;
    }
    // Zero would name seat 0, so -1 stands for no winner yet.
    r.winner = -1;
    return r.tree;
}

int32_t QuizTieBreak_First() {
    return Enter(34);
}

int32_t QuizTieBreak_Run(int32_t state) {
    QuizRaceState& r = R();
    const int32_t f = r.frames++;
    int32_t next = state;
    switch (state) {
        case 34:
            if (Screen_GetFadeState() == 0) {
                if (r.countdown != nullptr) {
                    MgCountdown_StartAt(float(r.countdown->x - 320), float(240 - r.countdown->y));
                }
                Sound_StopMusic(90);
                SetGameName();
                QuizStyle_ShowMessage(57, 370);
                r.count = 3;
                next = Enter(38);
            }
            break;
        case 35: next = Screen_GetFadeState() == 1 ? 0 : 35; break;
        case 38: {
            MgCountdown_Update();
            const int32_t event = MgCountdown_GetEvent();
            if (event == 1 || event == 2) {
                Quiz_Cue(100, r.count);
                r.count--;
                if (event == 2) {
                    Music_Start(76);
                }
            } else if (event == 3) {
                Quiz_ShowNode(gQuiz.message_node, false);
                next = Enter(39);
            }
            break;
        }
        case 39:
            // 45 frames of announcement, or 60 when everyone was wrong and the longer wait goes
            // with the other message.
            if (f >= (r.all_wrong != 0 ? 59 : 44)) {
                StartQuestion();
                next = Enter(40);
            }
            break;
        case 40:
            // Answers count while the question is still being typed, and a decision is looked at
            // before the next typing step.
            QuizRace_Answers(kQuizTieBreak);
            if (r.decided != 0) {
                next = Enter(42);
            } else if (Quiz_TypeStep(gQuiz.question_text, &r.typed, gQuiz.frame) != 0) {
                gQuiz.timer = 20;
                next = Enter(41);
            }
            next = EndOfAnswers(next);
            break;
        case 41:
            Quiz_RepeatCry();
            QuizRace_Answers(kQuizTieBreak);
            // The timer stands first in the condition so that it steps on every frame, whatever
            // the other tests say. The question also ends when no eligible seat is left.
            if (Quiz_StepTimer(f, r.decided) != 0 || r.decided != 0 || r.eligible == 0) {
                next = Enter(42);
            }
            next = EndOfAnswers(next);
            break;
        case 42:
            if (f == Video_GetFrameRate() / 4) {
                Quiz_Cue(102, 0);
            }
            if (f >= 30) {
                Quiz_HideModel();
                next = Enter(43);
            }
            break;
        case 43:
            if (f >= 10) {
                // The deck moves on only here, once the outcome has been on screen, so the
                // announcement in 39 already reads the new position.
                Quiz_AdvanceDeck();
                next = Enter(39);
            }
            break;
        case 44:
            if (f >= 60) {
                Quiz_ShowNode(gQuiz.question_node, false);
                SetGameName();
                const QuizPlayer& w = gQuiz.players[r.winner & 3];
                // Four messages for human winners and four for computers: seat 2 gives 550 as a
                // human and 554 as a computer.
                QuizStyle_ShowMessage(57, (w.participant == 2 ? 552 : 548) + r.winner);
                Music_Start(55);
                Sound_PlayWithOption(kSoundRequestWinner, 36);
                Quiz_SetEffectSprite(3);
                Quiz_HideModel();
                next = Enter(45);
            }
            break;
        case 45:
            Quiz_CycleWinColours();
            if (f >= 120) {
                Quiz_PlayEvent(kSoundEventBack);
                next = Enter(35);
            }
            break;
        default: break;
    }
    // Comes after the switch, so the plates go on moving in every state, also while a state only
    // waits.
    for (int32_t s = 0; s < 4; s++) {
        Quiz_AnimatePlate(s);
    }
    return next;
}

void QuizTieBreak_Draw(int32_t) {
    if (R().tree != nullptr) {
        Ui_DrawTree(R().tree);
    }
}
