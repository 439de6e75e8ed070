// The buzzer race (kinds 4 and 5; the console's fragment45_22D220): up to four players, each on the
// pad of their seat, race to ten right answers; a wrong answer costs the rest of the question and
// the whole next one. The after-game menu plays again, leaves the mini-game mode or returns to the
// caller. The seats' plates, markers, who-marks and the answers step, which the time attack and
// the tie-break share, are quiz_race_family.cpp's.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/vintari_quiz/quiz.h"
#include "fragments/vintari_quiz/quiz_race.h"
#include "fragments/vintari_quiz/quiz_style.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

namespace {

// Runs the buzzer race as a numbered state machine over the shared gQuizRace and gQuiz. Enter does
// a state's one-time work and restarts its frame count; QuizRace_Run then steps that state once a
// frame and returns the next one. A game goes 19 fade, 22 rules, 23 countdown, then 24
// announcement, 25 typing, 26 timer, 27 and 29 pauses, and back to 24. A seat reaching ten leads
// through 30, 32 and 33 to the menu, 31; state 20 fades out and ends in 0. QuizRace_Init must come
// first, since it clears the state and builds the tree that the rest uses.
QuizRaceState& R() {
    return gQuizRace;
}

bool PadPressed(int32_t pad, uint16_t button) {
    return (Input_Pressed(pad) & button) != 0;
}

int32_t Enter(int32_t state);

// Picks the line between questions by priority: all wrong, then a seat one short of winning, then
// a deck on a later lap, then a random one from 388 up. The very first question has position and
// laps both 0 and gets no message. It reads all_wrong before QuizRace_StartQuestion clears it.
void Announce() {
    QuizRaceState& r = R();
    Quiz_Cue(65542, 0);
    if (gQuiz.deck.position + gQuiz.deck.laps == 0) {
        Quiz_ShowNode(gQuiz.message_node, false);
    } else {
        Msg_SetNumberVar(2, gQuiz.deck.position + 1);
        if (r.all_wrong != 0) {
            QuizStyle_ShowMessage(58, 398);
        } else if (r.reach_music != 0) {
            QuizStyle_ShowMessage(58, 397);
        } else if (r.wrapped != 0) {
            QuizStyle_ShowMessage(57, 754);
        } else {
            QuizStyle_ShowMessage(58, 388 + Quiz_RandomBelow(9));
        }
    }
    Quiz_HideChoices();
    Quiz_ShowNode(gQuiz.question_node, false);
    QuizRace_ClearWhoMarks();
    Quiz_SetEffectSprite(5);
}

void StartQuestion() {
    QuizRace_StartQuestion(gQuiz.deck.position + 1);
}

// Serves both the pause and the end of a game. After a win, winner_shown is 1, so the winner's
// message and effect set stay on screen behind the menu.
void OpenMenu() {
    QuizRaceState& r = R();
    r.cursor = 0;
    Quiz_ShowNode(gQuiz.question_node, false);
    if (r.winner_shown == 0) {
        Quiz_ShowNode(gQuiz.message_node, false);
        Quiz_SetEffectSprite(2);
    }
    for (UiNode* n : r.menu) {
        Quiz_ShowNode(n, true);
    }
    QuizRace_ClearWhoMarks();
    QuizRace_HideMarkers();
    Quiz_HideChoices();
    Quiz_HideModel();
    Quiz_Cue(102, 0);
    Music_Start(80);
    gQuiz.timer = 20;
}

// The cursor counts the three choices, while menu[0] has no pointer, hence the offset of one:
// cursor 1 shows pointers[1] and colours menu[2].
void PlaceMenuCursor() {
    QuizRaceState& r = R();
    for (int32_t i = 0; i < 3; i++) {
        Quiz_ShowNode(r.pointers[i], i == r.cursor);
        if (r.menu[i + 1] != nullptr && r.menu[i + 1]->kind == kUiText) {
            Quiz_SetNodeColour(r.menu[i + 1], i == r.cursor ? 0xFFFF00FF : 0xFFFFFFFF);
        }
    }
}

// The cursor wraps both ways, from 0 to 2 and from 2 to 0. Choice 0 plays again, 1 sets the
// request's leave flag before the fade, and 2 fades with the flag untouched, which is how the
// caller can tell the two exits apart.
int32_t MenuStep() {
    QuizRaceState& r = R();
    if ((gQuiz.pad.pressed & 0x0800) != 0) {
        r.cursor = int16_t(r.cursor == 0 ? 2 : r.cursor - 1);
        Sound_Play(kSoundRequestMenuCursor);
    } else if ((gQuiz.pad.pressed & 0x0400) != 0) {
        r.cursor = int16_t(r.cursor == 2 ? 0 : r.cursor + 1);
        Sound_Play(kSoundRequestMenuCursor);
    }
    int32_t next = 31;
    if (PadPressed(0, 0x8000)) {
        if (r.cursor == 2) {
            Quiz_PlayEvent(kSoundEventBack);
            next = Enter(20);
        } else if (r.cursor == 1) {
            Sound_Play(kSoundRequestMenuConfirm);
            if (gQuiz.request != nullptr) {
                gQuiz.request->leave = 1;
            }
            next = Enter(20);
        } else {
            Sound_Play(kSoundRequestMenuConfirm);
            for (UiNode* n : r.menu) {
                Quiz_ShowNode(n, false);
            }
            // A cursor of -1 marks the menu as closed, so the code below hides all the pointers
            // instead of placing one.
            r.cursor = -1;
            Quiz_ResetDeckPosition();
            // The participant field is left alone, so the same seats play again. Clearing reach
            // lets the cue for nine right answers sound once more for a seat.
            for (QuizPlayer& p : gQuiz.players) {
                p.score = 0;
                p.answer = 0;
                p.reach = 0;
                p.locked = 0;
                p.lock_count = 0;
            }
            QuizRace_HideMarkers();
            r.wrapped = 0;
            Quiz_BuildDeck();
            next = Enter(22);
        }
    }
    if (r.cursor >= 0) {
        PlaceMenuCursor();
    } else {
        for (UiNode* n : r.pointers) {
            Quiz_ShowNode(n, false);
        }
    }
    return next;
}

// The first seat with exactly ten right answers wins.
int32_t WinnerCheck(int32_t state) {
    QuizRaceState& r = R();
    for (int32_t s = 0; s < 4; s++) {
        if (gQuiz.players[s].score == 10) {
            r.winner = int16_t(s);
            // The winner is reported through the request when there is one; r.winner keeps it for
            // the message of state 32.
            if (gQuiz.request != nullptr) {
                gQuiz.request->winner = uint8_t(s);
            }
            QuizStyle_ShowMessage(57, 389);
            QuizRace_HideMarkers();
            Quiz_ShowNode(gQuiz.question_node, false);
            Quiz_Cue(102, 0);
            Sound_Play(kSoundRequestTimeUp);
            Sound_StopMusic(40);
            return Enter(30);
        }
    }
    return state;
}

// The locks are counted first, while the players' answers still belong to this question. Both the
// typing and the timer state end here.
int32_t EndOfQuestion(int32_t state) {
    QuizRace_CountLocks();
    // An answer during typing leaves the text cut short, so the whole question is written out.
    // Coming from state 26 it is already complete.
    if (state == 25) {
        const QuizQuestion& q = gQuiz.question;
        gQuiz.question_text[0] = '\0';
        if (Msg_Get(q.text_file, q.text_entry) != nullptr) {
            Msg_FormatInto(gQuiz.question_text, kQuizTextSize, q.text_file, q.text_entry);
        }
    }
    const int32_t won = WinnerCheck(27);
    // WinnerCheck hands back the 27 it was given when nobody has won. Any other value is a state
    // it has already entered, so it is passed on without a second Enter.
    return won == 27 ? Enter(27) : won;
}

// The frame count is cleared here, so the next QuizRace_Run sees frame 0 of the new state.
// Changing state without this call would skip the set-up and keep the old count.
int32_t Enter(int32_t state) {
    QuizRaceState& r = R();
    r.frames = 0;
    switch (state) {
        case 19: Quiz_HideChoices(); break;
        case 20:
            Screen_FadeOut(5);
            // Track 72 is left playing through the fade; other music is stopped.
            if (Music_GetCurrentTrack() != 72) {
                Sound_StopMusic(5);
            }
            break;
        case 22:
            QuizStyle_ShowMessage(58, 3);
            gQuiz.rule_text[0] = '\0';
            if (Msg_Get(57, 8) != nullptr) {
                Msg_FormatInto(gQuiz.rule_text, kQuizTextSize, 57, 8);
            }
            if (r.rule != nullptr) {
                Quiz_SetNodeColour(r.rule, 0xFFFFFFFF);
                Quiz_ShowNode(r.rule, true);
            }
            Quiz_HideChoices();
            if (r.prompt_node != nullptr) {
                AcademyLib_ResetScale(&r.prompt, r.prompt_node);
                Quiz_ShowNode(r.prompt_node, true);
            }
            QuizRace_ClearLocks();
            // QuizRace_Answers starts its music only while this is 0, so a new game must clear it.
            r.reach_music = 0;
            gQuiz.timer = 20;
            Quiz_SetEffectSprite(1);
            break;
        case 23:
            if (r.countdown != nullptr) {
                // Turns the node's top-left based position into one measured from the middle with
                // y upwards: (320, 240) becomes (0, 0) and (100, 40) becomes (-220, 200).
                MgCountdown_StartAt(float(r.countdown->x - 320), float(240 - r.countdown->y));
            }
            QuizStyle_ShowMessage(58, 387);
            r.count = 3;
            Sound_StopMusic(90);
            break;
        case 24: Announce(); break;
        case 25: StartQuestion(); break;
        case 26: gQuiz.timer = 20; break;
        case 31: OpenMenu(); break;
        case 32:
            Quiz_ShowNode(gQuiz.question_node, false);
            Quiz_HideChoices();
            QuizRace_ClearWhoMarks();
            Msg_SetStringVar(15, "");
            // One message per seat, so winner 2 shows entry 550. WinnerCheck has set the winner by
            // now, as this state is entered only by way of state 30.
            QuizStyle_ShowMessage(57, 548 + r.winner);
            r.winner_shown = 1;
            Music_Start(55);
            Sound_PlayWithOption(kSoundRequestWinner, 36);
            // Quiz_CycleWinColours does nothing unless set 3 is active.
            Quiz_SetEffectSprite(3);
            Quiz_HideModel();
            QuizRace_HideMarkers();
            break;
        default: break;
    }
    return state;
}

}  // namespace

UiNode* QuizRace_Init() {
    QuizRaceState& r = R();
    std::memset(&r, 0, sizeof r);
    Sprite_LoadFile(153);
    std::memset(gQuiz.players, 0, sizeof gQuiz.players);
    int32_t humans = 0;
    for (int32_t s = 0; s < 4; s++) {
        // Bit s of the request's mask stands for seat s: a mask of 5 makes seats 0 and 2
        // participants. This must precede QuizRace_BuildTree, which shows a plate only for a
        // participating seat.
        if (gQuiz.request != nullptr && (gQuiz.request->players >> s & 1) != 0) {
            gQuiz.players[s].participant = 1;
            humans++;
        }
    }
    gQuiz.cue_count = int16_t(humans);
    QuizRace_BuildTree(225);
    Quiz_SetEffectSprite(1);
    r.winner_shown = 0;
    if (gQuiz.request != nullptr) {
        gQuiz.request->leave = 0;
    }
    r.winner = -1;
    return r.tree;
}

int32_t QuizRace_First() {
    return Enter(19);
}

int32_t QuizRace_Run(int32_t state) {
    QuizRaceState& r = R();
    // The count before the increment, so the first step after Enter has f equal to 0.
    const int32_t f = r.frames++;
    int32_t next = state;
    // Only pad 0 can pause, and only during these three states. The menu has no way back to the
    // question, so opening it gives up the running game.
    if ((state == 24 || state == 25 || state == 26) && PadPressed(0, 0x1000)) {
        Sound_Play(kSoundRequestPause);
        next = Enter(31);
    } else {
        switch (state) {
            case 19: next = Screen_GetFadeState() == 0 ? Enter(22) : 19; break;
            case 20: next = Screen_GetFadeState() == 1 ? 0 : 20; break;
            case 22:
                AcademyLib_PulseUniform(&r.prompt, gQuiz.frame);
                if (PadPressed(0, 0x8000)) {
                    Quiz_ShowNode(r.prompt_node, false);
                    Quiz_ShowNode(r.rule, false);
                    Sound_Play(kSoundRequestStart);
                    next = Enter(23);
                } else if (PadPressed(0, 0x4000)) {
                    Quiz_PlayEvent(kSoundEventBack);
                    next = Enter(20);
                }
                break;
            case 23: {
                MgCountdown_Update();
                const int32_t event = MgCountdown_GetEvent();
                if (event == 1 || event == 2) {
                    // The count is passed before it drops, so the first cue gets 3 and the next
                    // one 2.
                    Quiz_Cue(100, r.count);
                    r.count--;
                    if (event == 2) {
                        Music_Start(76);
                    }
                } else if (event == 3) {
                    next = Enter(24);
                }
                break;
            }
            // The wait lasts 45 frames, or 60 after a question that everybody got wrong.
            case 24: next = f >= (r.all_wrong != 0 ? 59 : 44) ? Enter(25) : 24; break;
            case 25:
                // Seats may answer while the text is still being typed, and a decision goes ahead
                // of the typing step. If all seats miss here, typing still runs to its end and
                // state 26 closes the question.
                QuizRace_Answers(kQuizRace);
                if (r.decided != 0) {
                    next = EndOfQuestion(25);
                } else if (Quiz_TypeStep(gQuiz.question_text, &r.typed, gQuiz.frame) != 0) {
                    next = Enter(26);
                }
                break;
            case 26: {
                Quiz_RepeatCry();
                QuizRace_Answers(kQuizRace);
                // Running out of time counts as a decision, even though no seat answered.
                if (Quiz_StepTimer(f, r.decided) != 0) {
                    r.decided = 1;
                }
                // QuizRace_Answers counts a seat as eligible before reading its pad, so the last
                // seat's wrong answer brings eligible to 0 only on the following frame.
                if (r.eligible == 0 || r.decided != 0) {
                    next = EndOfQuestion(26);
                }
                break;
            }
            case 27:
                // A quarter of a second into the pause: frame 15 at 60 frames a second.
                if (f == Video_GetFrameRate() / 4) {
                    Quiz_Cue(102, 0);
                }
                if (f >= 30) {
                    Quiz_HideModel();
                    next = Enter(29);
                }
                break;
            case 29:
                if (f >= 10) {
                    Quiz_AdvanceDeck();
                    // Once the deck has gone round, Announce uses its own line for repeated
                    // questions.
                    if (gQuiz.deck.laps > 0) {
                        r.wrapped = 1;
                    }
                    next = Enter(24);
                }
                break;
            case 30: next = f >= 60 ? Enter(32) : 30; break;
            case 31: next = MenuStep(); break;
            case 32:
                Quiz_CycleWinColours();
                next = f >= 120 ? Enter(33) : 32;
                break;
            case 33: next = f >= 31 ? Enter(31) : 33; break;
            default: break;
        }
    }
    // Plates move in every state, so a hop or shake begun by an answer finishes during the pauses
    // that follow.
    for (int32_t s = 0; s < 4; s++) {
        Quiz_AnimatePlate(s);
    }
    return next;
}

void QuizRace_Draw(int32_t state) {
    // The tree is null when it could not be built; then nothing is drawn.
    if (R().tree != nullptr) {
        Ui_DrawTree(R().tree);
    }
}
