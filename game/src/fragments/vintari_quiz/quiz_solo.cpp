// The solo test (kinds 0-3; the console's fragment45_22AB80): one player on pad 0 answers ten
// questions in front of the academy's host, ten seconds each; eight right answers pass. Kinds 1-3
// are the academy's rank tests (a pass sets the test's counter, a failure leaves the missed pairs
// in the review list); kind 0 plays the screen on the whole deck in order and never ends by count.
#include <cstring>
#include <initializer_list>

#include "data/save_records.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/vintari_quiz/quiz.h"
#include "fragments/vintari_quiz/quiz_style.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "libultra/gu.h"
#include "game_link.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

// Plays the one-player test as a numbered state machine: QuizSolo_Init builds the screen,
// QuizSolo_First enters state 2, and QuizSolo_Run is called once a frame with the current state
// and returns the next, 0 when the closing fade is done. Enter does the work that belongs to a
// state's start, while Run waits and polls. A question passes through states 6, 7, 8, 9 and 11 and
// returns to 6; after the tenth come the results in 12 and 13, then 14 and 15 for a pass or 16 and
// 17 for a failure. The solo state lives in gQuizSolo; questions, players and timer are in gQuiz.
QuizSoloState gQuizSolo;

namespace {

QuizSoloState& S() {
    return gQuizSolo;
}

UiNode* Find(const char* tag) {
    // Gives null before the tree is built or when the tag is missing; the users of these nodes
    // test for it.
    return S().tree != nullptr ? AcademyLib_FindNode(S().tree, Quiz_Tag(tag)) : nullptr;
}

void Panels(bool on) {
    for (UiNode* n : {S().fki2, S().wp01, S().wp02}) {
        Quiz_ShowNode(n, on);
    }
}

void ResetPrompt() {
    if (S().prompt_node != nullptr) {
        AcademyLib_ResetScale(&S().prompt, S().prompt_node);
    }
}

void Quit() {
    QuizRequest* r = gQuiz.request;
    if (r != nullptr) {
        // 255 stands for no entry: quitting leaves nothing to review, however many questions were
        // already missed.
        r->result_book = 255;
        std::memset(r->review, 255, sizeof r->review);
    }
}

int32_t Enter(int32_t state);

bool PadPressed(uint16_t button) {
    return (Input_Pressed(0) & button) != 0;
}

// The way out of states 7 and 8. Unlike a quit at the start prompt it shows a message, which state
// 18 holds for 30 frames before the fade.
int32_t QuitDuringQuestion() {
    Quit();
    Quiz_ShowNode(gQuiz.question_node, false);
    QuizStyle_ShowMessage(58, 36);
    Quiz_HideChoices();
    Panels(true);
    Quiz_Cue(102, 0);
    Music_Start(7);
    Quiz_PlayEvent(kSoundEventBack);
    return Enter(18);
}

void StartQuestion() {
    Quiz_PrepareQuestion();
    Quiz_ShuffleChoices();
    // Starts at one, so the first typing step already shows a character.
    S().typed = 1;
    gQuiz.question_text[0] = '\0';
    Quiz_ShowNode(S().qusn, true);
    for (UiNode* n : gQuiz.box_nodes) {
        Quiz_ShowNode(n, true);
    }
    Quiz_ShowNode(gQuiz.question_node, true);
    Quiz_ShowNode(gQuiz.message_node, false);
    Quiz_HideChoices();
    // Quiz_HideChoices has just hidden the boxes with everything else, so they are shown again to
    // stand empty while the question is typed.
    for (UiNode* n : gQuiz.box_nodes) {
        Quiz_ShowNode(n, true);
    }
    Panels(true);
    // The deck counts from 0 and the text from 1.
    Msg_SetNumberVar(2, gQuiz.deck.position + 1);
}

// The result screen: the review list keeps the pair numbers of the missed questions only.
void ShowResults() {
    Quiz_Cue(65551, 0);
    QuizStyle_ShowMessage(57, 388);
    QuizRequest* r = gQuiz.request;
    if (r == nullptr) {
        return;
    }
    if (gQuiz.players[0].score < 8) {
        r->result_book = r->book;
        // review must already hold the pair numbers of the ten questions; here those answered
        // right are struck out. With only results[2] and two others not 1, three entries survive.
        for (int32_t i = 0; i < 10; i++) {
            if (S().results[i] == 1) {
                r->review[i] = 255;
            }
        }
    } else {
        std::memset(r->review, 255, sizeof r->review);
    }
}

int32_t ClosingWords() {
    // The narrower conditions come first: with counters 2 and 5 both set, testing 5 alone earlier
    // would always give 13 and never 14. State 14 has set the counter of the test just passed
    // before this is asked.
    if (Academy_GetCounter(2) == 1 && Academy_GetCounter(5) == 1) {
        return 14;
    }
    if (Academy_GetCounter(5) == 1) {
        return 13;
    }
    if (Academy_GetCounter(1) == 1 && Academy_GetCounter(4) == 1) {
        return 12;
    }
    return 11;
}

// Restarts the frame count and returns the state it was given, so callers can write return
// Enter(n). A state must be entered through here, since the waits in QuizSolo_Run measure from
// this reset.
int32_t Enter(int32_t state) {
    QuizSoloState& s = S();
    s.frames = 0;
    switch (state) {
        case 2: Quiz_HideChoices(); break;
        case 3: Screen_FadeOut(5); break;
        case 6:
            Quiz_Cue(65542, 0);
            if (gQuiz.deck.position == 0) {
                Quiz_ShowNode(gQuiz.message_node, false);
            } else {
                Msg_SetNumberVar(2, gQuiz.deck.position + 1);
                // The first question has no announcement, positions 1 to 8 draw one of nine
                // messages from 377 to 385, and position 9, the last, has its own.
                QuizStyle_ShowMessage(57, gQuiz.deck.position > 8 ? 386 : 377 + Quiz_RandomBelow(9));
            }
            Quiz_HideChoices();
            Quiz_ShowNode(gQuiz.question_node, false);
            break;
        case 7: StartQuestion(); break;
        case 9:
            // Recorded before state 11 moves the deck on, so it lands in this question's slot. The
            // remainder keeps the index inside the ten slots: position 13 would write slot 3.
            s.results[gQuiz.deck.position % 10] = gQuiz.players[0].answer;
            Panels(true);
            break;
        case 12:
            QuizStyle_ShowMessage(57, 389);
            Quiz_HideChoices();
            Quiz_ShowNode(gQuiz.question_node, false);
            for (UiNode* n : gQuiz.box_nodes) {
                Quiz_ShowNode(n, false);
            }
            Quiz_ShowNode(s.qusn, false);
            Quiz_Cue(65550, 0);
            Sound_StopMusic(40);
            break;
        case 13:
            s.revealed = 0;
            ShowResults();
            break;
        case 14:
            QuizStyle_ShowMessage(57, 9);
            Music_Start(74);
            if (gQuiz.kind >= 1 && gQuiz.kind <= 3) {
                // Kinds 1, 2 and 3 set counters 3, 4 and 5.
                Academy_SetCounter(gQuiz.kind + 2, 1);
            }
            break;
        case 15:
        case 17:
            // State 17 shares only the prompt; its message and music were started on leaving state
            // 16.
            if (state == 15) {
                QuizStyle_ShowMessage(57, ClosingWords());
                Music_Start(7);
            }
            ResetPrompt();
            break;
        case 16:
            QuizStyle_ShowMessage(57, 387);
            Music_Start(75);
            break;
        default: break;
    }
    return state;
}

// Takes at most one answer, then runs the animations and the timer, and leaves state 8 on an
// answer or when time is up.
int32_t Answer() {
    Quiz_RepeatCry();
    const uint16_t pressed = Input_Pressed(0);
    bool answered = false;
    // Buttons are tried in choice order, so if two go down in the same frame the lower choice
    // counts. A player who has answered is not read again.
    for (int32_t c = 0; c < 4 && gQuiz.players[0].answer == 0; c++) {
        if ((pressed & kQuizChoiceButtons[c]) == 0) {
            continue;
        }
        if (c == gQuiz.question.right_position) {
            Quiz_MarkRight(0);
        } else {
            Quiz_MarkWrong(0, c);
        }
        // The chosen text turns yellow, right or wrong; state 11 makes it white again.
        Quiz_SetNodeColour(gQuiz.answer_nodes[c], 0xFFFF00FF);
        answered = true;
        break;
    }
    Quiz_WobbleMarks();
    Quiz_WobbleButtons();
    // QuizSolo_Run has already raised frames, so one less gives the timer a count from 0. The
    // second argument keeps the time-up cue silent if the answer came on the last frame.
    const int32_t up = Quiz_StepTimer(S().frames - 1, answered ? 1 : 0);
    if (up != 0) {
        for (QuizPlayer& p : gQuiz.players) {
            // Running out of time counts as wrong, but an answer given in this same frame keeps
            // its mark.
            if (p.answer == 0) {
                p.answer = 2;
            }
        }
    }
    return answered || up != 0 ? Enter(9) : 8;
}

}  // namespace

void QuizStyle_ShowMessage(int32_t file, int32_t entry) {
    UiNode* node = gQuiz.message_node;
    if (node == nullptr) {
        return;
    }
    UiTextNode* t = reinterpret_cast<UiTextNode*>(node);
    if (node->kind != kUiText) {
        ui_report_node_type(node, kUiText, __FILE__, __LINE__);
    }
    t->message_file = uint16_t(file);
    t->message_entry = uint16_t(entry);
    Quiz_ShowNode(node, true);
}

void QuizStyle_DrawResultMark(int32_t x, int32_t y, bool right) {
    UiNode* node = gQuiz.choice_mark_nodes[0];
    // The node only lends the number of its sprite file; without an image node there is nothing to
    // take it from and no mark is drawn.
    if (node == nullptr || node->kind != kUiImage) {
        return;
    }
    const UiImageNode* image = reinterpret_cast<const UiImageNode*>(node);
    if (SpriteImage* mark = Sprite_Get(image->file, right ? 0 : 1)) {
        AcademyLib_ResetRenderMode();
        Sprite_Draw(x, y, mark, 1, 0);
    }
}

UiNode* QuizSolo_Init() {
    QuizSoloState& s = S();
    // Every node pointer starts null, so what the tree lacks is skipped later.
    std::memset(&s, 0, sizeof s);
    AcademyLib_ClearPatchNodes();
    std::memset(gQuiz.players, 0, sizeof gQuiz.players);
    s.tree = Quiz_BuildTree(224);
    if (s.tree == nullptr) {
        return nullptr;
    }
    s.qusn = Find("qusn");
    s.fki1 = Find("fki1");
    s.fki2 = Find("fki2");
    s.wp01 = Find("WP01");
    s.wp02 = Find("WP02");
    s.timer_number = Find("cdnb");
    s.countdown = Find("gooo");
    if (UiNode* eye = Find("eye_")) {
        Ui_SetNodeCallback(eye, Quiz_Callback(AcademyLib_EyeNodeCallback), 0);
    }
    if (UiNode* bubble = Find("papp")) {
        Ui_SetNodeCallback(bubble, Quiz_Callback(AcademyLib_SpriteNodeCallback), 0);
    }
    if (UiNode* sen1 = Find("sen1")) {
        Ui_SetNodeCallback(sen1, Quiz_Callback(AcademyLib_HLineNodeCallback), 0);
    }
    for (const char* tag : {"sen2", "sen3", "sen4"}) {
        if (UiNode* n = Find(tag)) {
            Ui_SetNodeCallback(n, Quiz_Callback(AcademyLib_FrameNodeCallback), 0);
        }
    }
    s.prompt_node = Find("abu1");
    if (s.prompt_node != nullptr) {
        AcademyLib_AttachScaledSprite(s.tree, s.prompt_node->tag, &s.prompt);
        // Hidden until state 2 has seen the fade end.
        Quiz_ShowNode(s.prompt_node, false);
    }
    s.score_node = Find("scor");
    if (s.score_node != nullptr) {
        AcademyLib_AttachScaledSprite(s.tree, s.score_node->tag, &s.score);
        s.score.colour = 0xFF0000C8;
        // Stays hidden until all ten marks are out in state 13.
        Quiz_ShowNode(s.score_node, false);
    }
    // One player: this count goes out with the quiz cues.
    gQuiz.cue_count = 1;
    return s.tree;
}

int32_t QuizSolo_First() {
    return Enter(2);
}

int32_t QuizSolo_Run(int32_t state) {
    QuizSoloState& s = S();
    // Holds the count before the increment, so the first call after Enter sees 0 and a test for f
    // >= 44 passes on the 45th call.
    const int32_t f = s.frames++;
    switch (state) {
        case 2:
            if (Screen_GetFadeState() != 0) {
                return 2;
            }
            QuizStyle_ShowMessage(57, 361);
            ResetPrompt();
            if (s.score_node != nullptr) {
                AcademyLib_ResetScale(&s.score, s.score_node);
            }
            Quiz_ShowNode(s.prompt_node, true);
            return Enter(4);
        case 3: return Screen_GetFadeState() == 1 ? 0 : 3;
        case 4:
            AcademyLib_PulseUniform(&s.prompt, gQuiz.frame);
            if (PadPressed(0x8000)) {
                Quiz_ShowNode(s.prompt_node, false);
                if (s.countdown != nullptr) {
                    // Converts from a corner origin with y down to a centred one with y up: a node
                    // at 320, 200 becomes 0, 40.
                    MgCountdown_StartAt(float(s.countdown->x - 320), float(240 - s.countdown->y));
                }
                QuizStyle_ShowMessage(57, 358);
                s.count = 3;
                Sound_StopMusic(90);
                Quiz_PlayEvent(kSoundEventAcademyConfirm);
                return Enter(5);
            }
            if (PadPressed(0x4000)) {
                Quit();
                Quiz_PlayEvent(kSoundEventBack);
                return Enter(3);
            }
            return 4;
        case 5: {
            MgCountdown_Update();
            const int32_t event = MgCountdown_GetEvent();
            // Events 1 and 2 both send the current number and lower it; 2 also starts the music,
            // and 3 ends the countdown.
            if (event == 1 || event == 2) {
                Quiz_Cue(100, s.count);
                s.count--;
                if (event == 2) {
                    Music_Start(20);
                }
            } else if (event == 3) {
                return Enter(6);
            }
            return 5;
        }
        case 6: return f >= 44 ? Enter(7) : 6;
        case 7:
            if (PadPressed(0x4000)) {
                return QuitDuringQuestion();
            }
            if (Quiz_TypeStep(gQuiz.question_text, &s.typed, gQuiz.frame) != 0) {
                Quiz_ShowChoices();
                // Twenty quarter seconds. Set before state 8 begins, because the timer takes its
                // first unit on that state's first frame.
                gQuiz.timer = 20;
                Panels(false);
                return Enter(8);
            }
            return 7;
        case 8:
            if (PadPressed(0x4000)) {
                return QuitDuringQuestion();
            }
            return Answer();
        case 9:
            if (f == 15) {
                Quiz_Cue(102, 0);
            }
            if (f >= 30) {
                Quiz_HideModel();
                return Enter(11);
            }
            return 9;
        case 11:
            if (f < 10) {
                return 11;
            }
            // Undoes the yellow of the chosen answer before the texts are used again.
            for (UiNode* n : gQuiz.answer_nodes) {
                Quiz_SetNodeColour(n, 0xFFFFFFFF);
            }
            // Kind 0 leaves the position alone here and so never reaches state 12. For the others
            // the tenth question raises it from 9 to 10 and ends the test.
            if (gQuiz.kind != 0) {
                gQuiz.deck.position++;
                if (gQuiz.deck.position > 9) {
                    return Enter(12);
                }
            }
            return Enter(6);
        case 12: return f >= 60 ? Enter(13) : 12;
        case 13:
            // A mark appears every 15 frames: the first at 15, the ninth at 135. The tenth comes
            // at 150 below, with its own cue and the score.
            if (f > 0 && f % 15 == 0 && f < 150) {
                s.revealed = int16_t(f / 15 < 10 ? f / 15 : 10);
                Quiz_Cue(65553, 0);
            }
            if (f == 150) {
                s.revealed = 10;
                Quiz_Cue(65552, 0);
                Quiz_ShowNode(s.score_node, true);
            }
            if (f >= 180) {
                // The same limit as in ShowResults; if they differed, a failed test could get the
                // words of a pass or the other way round.
                return Enter(gQuiz.players[0].score >= 8 ? 14 : 16);
            }
            return 13;
        case 14:
            // Tries a burst at frames 0, 5 and so on to 115, 24 in all, each with one of three
            // colour sets of three bytes. The sound plays only if a burst was really started.
            if (f % 5 == 0 && f < 120) {
                static const uint8_t kFixed[3] = {255, 255, 255};
                const int32_t set = int32_t(guRandom() % 3);
                if (AcademyLib_StartBurst(250 + Quiz_RandomBelow(80), 180 + Quiz_RandomBelow(60), kFixed,
                                          gQuizBurstColours + 3 * set) != 0) {
                    Quiz_PlayEvent(kSoundEventBurstRandom);
                }
            }
            return f >= 150 ? Enter(15) : 14;
        case 15:
        case 17:
            // Presses in the first 30 frames are ignored, so the closing words stay up at least
            // that long.
            if (f >= 30) {
                Quiz_ShowNode(s.prompt_node, true);
                AcademyLib_PulseUniform(&s.prompt, gQuiz.frame);
                if (PadPressed(0x8000)) {
                    Quiz_ShowNode(s.prompt_node, false);
                    Quiz_PlayEvent(kSoundEventAcademyConfirm);
                    return Enter(3);
                }
            }
            return state;
        case 16:
            // Waits until at most one voice is still sounding and at least 60 frames have passed,
            // so the next music does not cut in too early.
            if (Audio_CountActiveVoices() <= 1 && f >= 60) {
                QuizStyle_ShowMessage(57, 6);
                ResetPrompt();
                Music_Start(7);
                return Enter(17);
            }
            return 16;
        case 18: return f >= 30 ? Enter(3) : 18;
        default: return state;
    }
}

void QuizSolo_Draw(int32_t state) {
    QuizSoloState& s = S();
    // The order of drawing is the order of layers: patches at the back, the tree over them, then
    // the number, marks or bursts in front.
    if (gQuiz.background != nullptr && gQuiz.full_background <= 1) {
        AcademyLib_DrawPatches(gQuiz.background);
    }
    // Set on each draw, before the tree is drawn, so it shows during the answer time alone.
    Quiz_ShowNode(s.fki1, state == 8);
    if (s.tree != nullptr) {
        Ui_DrawTree(s.tree);
    }
    if (state == 8 && s.timer_number != nullptr) {
        // The same sum as the timer's cue, so number and sound agree: 19 shows 10, and both 1 and
        // 0 show 1.
        Quiz_DrawNumber(s.timer_number->x, s.timer_number->y, gQuiz.timer / 2 + 1, 255, 255, 0);
    }
    if (state == 13) {
        for (int32_t i = 0; i < s.revealed && i < 10; i++) {
            // Positions are stored as x and y pairs: mark 3 reads elements 6 and 7.
            QuizStyle_DrawResultMark(gQuizResultMarks[2 * i], gQuizResultMarks[2 * i + 1], s.results[i] == 1);
        }
    }
    if (state == 14) {
        AcademyLib_DrawBursts();
    }
}
