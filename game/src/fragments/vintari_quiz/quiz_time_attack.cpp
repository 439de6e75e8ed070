// The time attack (kind 6; the console's fragment45_22FAD0): as many right answers as a bank of 100
// time units allows; the first answer, right or wrong, ends a question, and a question every player
// answered wrong costs 10 units. The controlling pad's seat's score is the result; the level's best
// is saved at once.
#include <algorithm>
#include <cstring>

#include "data/save_records.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/vintari_quiz/quiz.h"
#include "fragments/vintari_quiz/quiz_race.h"
#include "fragments/vintari_quiz/quiz_style.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/video.h"
#include "sound/game_sound.h"

// Runs a quiz against one bank of time, as a state machine over the race quiz's gQuizRace and the
// common gQuiz. QuizTimeAttack_Run takes the current state and returns the next; changes go
// through Enter, which does the new state's entry work. A round is prompt 49 and countdown 50,
// then a loop of announcement 51, typing 52, answering 53, verdict 54 and deck advance 56. An
// empty bank leads to 57 and 59, to 60 for a new best, and to the menu 58. QuizTimeAttack_Init has
// to come first, as it sets up the race part and clears the state.
QuizTimeAttackState gQuizTimeAttack;

namespace {

QuizRaceState& R() {
    return gQuizRace;
}
QuizTimeAttackState& T() {
    return gQuizTimeAttack;
}

int32_t Enter(int32_t state);

int32_t Score() {
    // The mask keeps the index within the four seats, 0 to 3.
    return gQuiz.players[gQuiz.pad_index & 3].score;
}

void Announce() {
    QuizRaceState& r = R();
    Quiz_Cue(65542, 0);
    // The first question gets neither a number nor a remark. With laps added, position 0 on a
    // later lap does not count as the first.
    if (gQuiz.deck.position + gQuiz.deck.laps == 0) {
        Quiz_ShowNode(gQuiz.message_node, false);
    } else {
        Msg_SetNumberVar(2, gQuiz.deck.asked + 1);
        static constexpr struct {
            int16_t score, entry;
        } kMilestones[] = {{5, 645}, {10, 646}, {15, 647}, {20, 648}, {30, 649}, {40, 650}, {50, 651}};
        int32_t file = 58, entry = 388 + Quiz_RandomBelow(9);
        if (r.all_wrong != 0) {
            file = 57, entry = 643;
        } else {
            for (const auto& m : kMilestones) {
                // Equality, not a threshold: a score of 10 picks entry 646, while 11 matches
                // nothing and keeps the random remark.
                if (Score() == m.score) {
                    file = 57, entry = m.entry;
                }
            }
        }
        QuizStyle_ShowMessage(file, entry);
    }
    Quiz_HideChoices();
    Quiz_ShowNode(gQuiz.question_node, false);
    QuizRace_ClearWhoMarks();
    Quiz_SetEffectSprite(5);
}

void StartQuestion() {
    QuizRace_StartQuestion(gQuiz.deck.asked + 1);
}

// One second of question time: at 0 the game is over; the last three seconds beep once each.
bool BankStep(bool drop) {
    QuizTimeAttackState& t = T();
    // At a frame rate of 60 a unit goes whenever gQuiz.frame is a multiple of 30. Enter does not
    // reset that counter, so a change of state does not restart the step. The max keeps the
    // divisor from being 0.
    if (drop && gQuiz.frame % std::max(Video_GetFrameRate() / 2, 1) == 0 && t.bank > 0) {
        t.bank--;
    }
    // last_heard holds the value last sounded, so the frames between two drops stay silent. A
    // penalty that takes the bank from 12 to 2 in state 51 gives no sound for 3, since this step
    // does not run there.
    if (t.bank <= 3 && t.bank != t.last_heard) {
        t.last_heard = t.bank;
        Sound_Play(kSoundRequestLastSeconds);
    }
    return t.bank <= 0;
}

int32_t TimeOver() {
    if (gQuiz.request != nullptr) {
        gQuiz.request->winner = 0;
    }
    return Enter(57);
}

void OpenMenu() {
    QuizRaceState& r = R();
    r.cursor = 0;
    Quiz_ShowNode(gQuiz.question_node, false);
    Quiz_ShowNode(gQuiz.message_node, false);
    Quiz_SetEffectSprite(2);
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
    // A penalty still open when the round is given up would otherwise be taken from the next
    // round's bank.
    T().penalty = 0;
}

int32_t MenuStep() {
    QuizRaceState& r = R();
    if ((gQuiz.pad.pressed & 0x0800) != 0) {
        r.cursor = int16_t(r.cursor == 0 ? 2 : r.cursor - 1);
        Sound_Play(kSoundRequestMenuCursor);
    } else if ((gQuiz.pad.pressed & 0x0400) != 0) {
        r.cursor = int16_t(r.cursor == 2 ? 0 : r.cursor + 1);
        Sound_Play(kSoundRequestMenuCursor);
    }
    int32_t next = 58;
    if ((gQuiz.pad.pressed & 0x8000) != 0) {
        if (r.cursor == 2) {
            Quiz_PlayEvent(kSoundEventBack);
            next = Enter(47);
        } else if (r.cursor == 1) {
            Sound_Play(kSoundRequestMenuConfirm);
            if (gQuiz.request != nullptr) {
                // Rows 1 and 2 both fade out through state 47; this flag is what tells the
                // requester them apart.
                gQuiz.request->leave = 1;
            }
            next = Enter(47);
        } else {
            Sound_Play(kSoundRequestMenuConfirm);
            for (UiNode* n : r.menu) {
                Quiz_ShowNode(n, false);
            }
            // At -1 the loop below matches no row: it hides all three pointers and leaves the
            // colours alone.
            r.cursor = -1;
            // A new round clears the scores and the deck here; Enter(49) then refills the bank and
            // clears the locks.
            for (QuizPlayer& p : gQuiz.players) {
                p.score = 0;
                p.answer = 0;
                p.locked = 0;
                p.lock_count = 0;
            }
            Quiz_ResetDeck();
            next = Enter(49);
        }
    }
    for (int32_t i = 0; i < 3; i++) {
        Quiz_ShowNode(r.pointers[i], r.cursor == i);
        // Pointer i belongs to menu[i + 1]; menu[0] has no pointer.
        if (r.cursor >= 0 && r.menu[i + 1] != nullptr && r.menu[i + 1]->kind == kUiText) {
            Quiz_SetNodeColour(r.menu[i + 1], i == r.cursor ? 0xFFFF00FF : 0xFFFFFFFF);
        }
    }
    return next;
}

// Returns the state it was given, so a caller can write next = Enter(n). Two calls may fall in one
// frame, as when the bank runs out on a deciding answer; the entry work of both is then done and
// the last one's state stands.
int32_t Enter(int32_t state) {
    QuizRaceState& r = R();
    QuizTimeAttackState& t = T();
    r.frames = 0;
    switch (state) {
        case 46: Quiz_HideChoices(); break;
        case 47:
            Screen_FadeOut(5);
            // Track 72 plays on through the fade.
            if (Music_GetCurrentTrack() != 72) {
                Sound_StopMusic(5);
            }
            break;
        case 49:
            QuizStyle_ShowMessage(57, 630);
            // Emptied first, so that without entry 631 no earlier text is left in the rule.
            gQuiz.rule_text[0] = '\0';
            if (Msg_Get(57, 631) != nullptr) {
                Msg_FormatInto(gQuiz.rule_text, kQuizTextSize, 57, 631);
            }
            if (r.rule != nullptr) {
                Quiz_SetNodeColour(r.rule, 0xFFFFFFFF);
                Quiz_ShowNode(r.rule, true);
            }
            Quiz_HideChoices();
            t.bank = 100;
            // The bank stays within 0 to 100, so -1 matches no value and the first low one is
            // heard in every round.
            t.last_heard = -1;
            if (r.prompt_node != nullptr) {
                AcademyLib_ResetScale(&r.prompt, r.prompt_node);
                Quiz_ShowNode(r.prompt_node, true);
            }
            QuizRace_ClearLocks();
            gQuiz.timer = 20;
            Quiz_SetEffectSprite(1);
            break;
        case 51: Announce(); break;
        case 52: StartQuestion(); break;
        case 53: gQuiz.timer = 20; break;
        case 54:
            // The locks are counted before all_wrong is read. The penalty is only noted here;
            // state 51 takes it off the bank.
            QuizRace_CountLocks();
            if (r.all_wrong != 0) {
                t.penalty = 1;
                t.penalty_units = 10;
            }
            break;
        case 57:
            QuizStyle_ShowMessage(57, 389);
            QuizRace_ClearWhoMarks();
            Quiz_HideChoices();
            Quiz_ShowNode(gQuiz.question_node, false);
            for (UiNode* n : gQuiz.box_nodes) {
                Quiz_ShowNode(n, false);
            }
            Quiz_Cue(102, 0);
            Sound_Play(kSoundRequestTimeUp);
            Sound_StopMusic(40);
            // State 54 may have been entered, and a penalty noted, on the very frame the bank ran
            // out.
            t.penalty = 0;
            break;
        case 58: OpenMenu(); break;
        // States 50, 56, 59 and 60 need only the frame count reset above.
        default: break;
    }
    return state;
}

// The new best of the level: written at once (and again at the end of the quiz).
bool RecordBest() {
    const int32_t level = gQuiz.request != nullptr ? gQuiz.request->level : 1;
    const int32_t slot = level - 1;
    // Levels 1 to 3 use slots 0 to 2, and other levels keep no best. A score equal to the saved
    // one is no new best.
    if (slot < 0 || slot > 2 || Score() <= Academy_GetTripleByte(slot)) {
        return false;
    }
    Academy_SetTripleByte(slot, Score());
    AcademyLib_SaveProgress();
    return true;
}

}  // namespace

UiNode* QuizTimeAttack_Init() {
    UiNode* tree = QuizRace_Init();
    std::memset(&T(), 0, sizeof T());
    if (tree != nullptr) {
        if (UiNode* time = AcademyLib_FindNode(tree, Quiz_Tag("atim"))) {
            // The node is given the address of the bank, not its value, so the bank has to stay in
            // storage that outlives the tree, as this global does.
            Ui_SetNodeCallback(time, Quiz_Callback(Quiz_ScoreNodeCallback),
                               uint64_t(reinterpret_cast<uintptr_t>(&T().bank)));
        }
        Quiz_ShowNode(AcademyLib_FindNode(tree, Quiz_Tag("timw")), true);
    }
    return tree;
}

int32_t QuizTimeAttack_First() {
    return Enter(46);
}

int32_t QuizTimeAttack_Run(int32_t state) {
    QuizRaceState& r = R();
    QuizTimeAttackState& t = T();
    // Enter sets the count to 0 after this increment, so a state's first run sees f as 0.
    const int32_t f = r.frames++;
    int32_t next = state;
    // A pause skips the whole switch, so no answer is read and no time is taken on that frame. In
    // states 54 and 56 the press does nothing.
    if (state >= 51 && state <= 53 && (gQuiz.pad.pressed & 0x1000) != 0) {
        Sound_Play(kSoundRequestPause);
        next = Enter(58);
    } else {
        switch (state) {
            case 46: next = Screen_GetFadeState() == 0 ? Enter(49) : 46; break;
            case 47: next = Screen_GetFadeState() == 1 ? 0 : 47; break;
            case 49:
                AcademyLib_PulseUniform(&r.prompt, gQuiz.frame);
                if ((gQuiz.pad.pressed & 0x8000) != 0) {
                    Quiz_ShowNode(r.prompt_node, false);
                    Quiz_ShowNode(r.rule, false);
                    Sound_Play(kSoundRequestStart);
                    if (r.countdown != nullptr) {
                        // Moves the origin to (320, 240) and turns y upwards: a node at (100, 60)
                        // gives (-220, 180).
                        MgCountdown_StartAt(float(r.countdown->x - 320), float(240 - r.countdown->y));
                    }
                    QuizStyle_ShowMessage(58, 387);
                    r.count = 3;
                    Sound_StopMusic(90);
                    next = Enter(50);
                } else if ((gQuiz.pad.pressed & 0x4000) != 0) {
                    Quiz_PlayEvent(kSoundEventBack);
                    next = Enter(47);
                }
                break;
            case 50: {
                MgCountdown_Update();
                const int32_t event = MgCountdown_GetEvent();
                if (event == 1 || event == 2) {
                    Quiz_Cue(100, r.count);
                    r.count--;
                    if (event == 2) {
                        Music_Start(76);
                    }
                } else if (event == 3) {
                    next = Enter(51);
                }
                break;
            }
            case 51:
                // One unit goes per frame from f 19, so ten units are gone at f 28, well before
                // the announcement ends at 59. A bank of 5 is empty at f 23 and ends the game
                // there.
                if (f >= 19 && t.penalty != 0 && t.penalty_units > 0) {
                    t.bank = int16_t(t.bank > 0 ? t.bank - 1 : 0);
                    if (--t.penalty_units <= 0) {
                        t.penalty = 0;
                    }
                    if (t.bank <= 0) {
                        next = TimeOver();
                        break;
                    }
                }
                if (f >= (r.all_wrong != 0 ? 59 : 44)) {
                    next = Enter(52);
                }
                break;
            case 52:
                QuizRace_Answers(kQuizTimeAttack);
                // An answer may come while the question is still being typed; it goes straight to
                // the verdict and skips state 53.
                if (r.decided != 0) {
                    next = Enter(54);
                } else if (Quiz_TypeStep(gQuiz.question_text, &r.typed, gQuiz.frame) != 0) {
                    next = Enter(53);
                }
                // Checked after the next state is chosen, so an empty bank overrides both 53 and
                // 54.
                if (BankStep(true)) {
                    next = TimeOver();
                }
                break;
            case 53:
                Quiz_RepeatCry();
                QuizRace_Answers(kQuizTimeAttack);
                // The question also ends when its own timer runs out or no player is left who may
                // answer.
                if (Quiz_StepTimer(f, r.decided) != 0 || r.decided != 0 || r.eligible == 0) {
                    next = Enter(54);
                }
                if (BankStep(true)) {
                    next = TimeOver();
                }
                break;
            case 54:
                if (f == Video_GetFrameRate() / 4) {
                    Quiz_Cue(102, 0);
                }
                // The bank stands still during the verdict, but it is still checked for being
                // empty.
                if (BankStep(false)) {
                    next = TimeOver();
                } else if (f >= 30) {
                    Quiz_HideModel();
                    next = Enter(56);
                }
                break;
            case 56:
                if (f >= 10) {
                    // The deck moves before state 51 is entered, because Announce reads its
                    // position, laps and count.
                    Quiz_AdvanceDeck();
                    next = Enter(51);
                }
                if (BankStep(true)) {
                    next = TimeOver();
                }
                break;
            case 57:
                if (f >= 60) {
                    Quiz_ShowNode(gQuiz.question_node, false);
                    Quiz_HideChoices();
                    Msg_SetNumberVar(3, Score());
                    QuizStyle_ShowMessage(57, 4);
                    Music_Start(55);
                    Sound_PlayWithOption(kSoundRequestWinner, 36);
                    Quiz_HideModel();
                    next = Enter(59);
                }
                break;
            case 58: next = MenuStep(); break;
            case 59:
                if (Audio_CountActiveVoices() < 2 && f >= 60) {
                    // Either result leaves state 59, so the best is compared and saved once per
                    // game.
                    if (RecordBest()) {
                        QuizStyle_ShowMessage(57, 7);
                        Quiz_SetEffectSprite(3);
                        Music_Start(57);
                        Sound_PlayWithOption(kSoundRequestWinner, 36);
                        next = Enter(60);
                    } else {
                        next = Enter(58);
                    }
                }
                break;
            case 60:
                Quiz_CycleWinColours();
                if (f >= 150) {
                    next = Enter(58);
                }
                break;
            default: break;
        }
    }
    for (int32_t s = 0; s < 4; s++) {
        Quiz_AnimatePlate(s);
    }
    return next;
}

void QuizTimeAttack_Draw(int32_t) {
    if (R().tree != nullptr) {
        Ui_DrawTree(R().tree);
    }
}
