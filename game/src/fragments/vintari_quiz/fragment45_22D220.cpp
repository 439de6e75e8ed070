// The buzzer race (kinds 4 and 5): up to four players, each on the pad of their seat, race to ten
// right answers; a wrong answer costs the rest of the question and the whole next one. The
// after-game menu plays again, leaves the mini-game mode or returns to the caller. The seats'
// plates, markers, who-marks and the answers step are shared with the time attack and the
// tie-break.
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

// The race's nodes, marks, plates and counters live here for the whole program. Node callbacks are
// given addresses inside it, and QuizRace_Init clears it as plain bytes, so its members must stay
// plain data.
QuizRaceState gQuizRace;

namespace {

QuizRaceState& R() {
    return gQuizRace;
}

// Gives null when the tree was not built or, as the callers allow for, when it has no such node.
// Test the result before reading through it.
UiNode* Find(const char* tag) {
    return R().tree != nullptr ? AcademyLib_FindNode(R().tree, Quiz_Tag(tag)) : nullptr;
}

// The stem must have three characters and n must be a single digit: "who" with 1 looks for "who1".
// Node numbers start at 1 while the arrays that hold them start at 0.
UiNode* FindNumbered(const char* stem, int32_t n) {
    char tag[5] = {stem[0], stem[1], stem[2], char('0' + n), 0};
    return Find(tag);
}

bool PadPressed(int32_t pad, uint16_t button) {
    return (Input_Pressed(pad) & button) != 0;
}

// The picture number goes both to the scaled-sprite record and, for an image node, to the node
// itself, so the two agree. Clearing mark.sprite drops the sprite of the previous number.
void ShowImage(UiNode* node, AcademyScaledSprite& mark, int32_t frame) {
    if (node == nullptr) {
        return;
    }
    mark.number = uint16_t(frame);
    mark.sprite = nullptr;
    // The cast below is valid only for image nodes, which have the number field.
    if (node->kind == kUiImage) {
        reinterpret_cast<UiImageNode*>(node)->number = uint16_t(frame);
    }
    Quiz_ShowNode(node, true);
}

// Declared ahead because the two sides call each other: the menu and end-of-question steps enter
// states, and entering a state runs helpers such as Announce and OpenMenu.
int32_t Enter(int32_t state);

void Announce() {
    QuizRaceState& r = R();
    Quiz_Cue(65542, 0);
    // Position and laps are both 0 only before the first question of a fresh deck, which gets no
    // announcement.
    if (gQuiz.deck.position + gQuiz.deck.laps == 0) {
        Quiz_ShowNode(gQuiz.message_node, false);
    } else {
        // The deck position counts from 0, so position 4 is announced as question 5. StartQuestion
        // passes on the same number.
        Msg_SetNumberVar(2, gQuiz.deck.position + 1);
        // The first condition that holds picks the message. all_wrong comes first and lasts one
        // announcement, since QuizRace_StartQuestion clears it, whereas reach_music stays set
        // until state 22 is entered again.
        if (r.all_wrong != 0) {
            QuizStyle_ShowMessage(58, 398);
        } else if (r.reach_music != 0) {
            QuizStyle_ShowMessage(58, 397);
        } else if (r.wrapped != 0) {
            QuizStyle_ShowMessage(57, 754);
        } else {
            // The draw gives 0 to 8, so the entries used are 388 to 396, and the special messages
            // 397 and 398 cannot come up by chance.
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

void PlaceMenuCursor() {
    QuizRaceState& r = R();
    // Three rows can be chosen but the menu has four nodes. menu[0] is not a choice, so cursor i
    // belongs to menu[i + 1].
    for (int32_t i = 0; i < 3; i++) {
        Quiz_ShowNode(r.pointers[i], i == r.cursor);
        if (r.menu[i + 1] != nullptr && r.menu[i + 1]->kind == kUiText) {
            Quiz_SetNodeColour(r.menu[i + 1], i == r.cursor ? 0xFFFF00FF : 0xFFFFFFFF);
        }
    }
}

// Runs once a frame in state 31 and gives the next state. Row 0 plays again, row 1 sets the
// request's leave flag before fading out, and row 2 fades out without touching that flag.
int32_t MenuStep() {
    QuizRaceState& r = R();
    if ((gQuiz.pad.pressed & 0x0800) != 0) {
        // The cursor wraps at both ends: up from 0 goes to 2, and down from 2 goes to 0.
        r.cursor = int16_t(r.cursor == 0 ? 2 : r.cursor - 1);
        Sound_Play(52993);
    } else if ((gQuiz.pad.pressed & 0x0400) != 0) {
        r.cursor = int16_t(r.cursor == 2 ? 0 : r.cursor + 1);
        Sound_Play(52993);
    }
    int32_t next = 31;
    if (PadPressed(0, 0x8000)) {
        if (r.cursor == 2) {
            Quiz_PlayEvent(3);
            next = Enter(20);
        } else if (r.cursor == 1) {
            Sound_Play(52994);
            if (gQuiz.request != nullptr) {
                gQuiz.request->leave = 1;
            }
            next = Enter(20);
        } else {
            Sound_Play(52994);
            for (UiNode* n : r.menu) {
                Quiz_ShowNode(n, false);
            }
            // The value -1 marks the menu as closed, so that the end of this method hides the
            // pointers instead of placing them again.
            r.cursor = -1;
            Quiz_ResetDeckPosition();
            // The seats keep their participant mark, so the same players race again; only their
            // scores, answers and locks start afresh.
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
    // The test is for exactly 10, so it has to run at the end of each question, before a score
    // could go further. A choice can be taken only once a question, so no two seats can reach ten
    // in the same one. Without a winner the given state comes back and nothing is entered.
    QuizRaceState& r = R();
    for (int32_t s = 0; s < 4; s++) {
        if (gQuiz.players[s].score == 10) {
            r.winner = int16_t(s);
            if (gQuiz.request != nullptr) {
                gQuiz.request->winner = uint8_t(s);
            }
            QuizStyle_ShowMessage(57, 389);
            QuizRace_HideMarkers();
            Quiz_ShowNode(gQuiz.question_node, false);
            Quiz_Cue(102, 0);
            Sound_Play(52998);
            Sound_StopMusic(40);
            return Enter(30);
        }
    }
    return state;
}

// Locks are counted before the winner is looked for, so they are up to date whichever state
// follows.
int32_t EndOfQuestion(int32_t state) {
    QuizRace_CountLocks();
    // In state 25 the text was still being typed out when the question was decided, so the full
    // text is put in its place. The buffer is emptied first and stays empty if the message is
    // absent.
    if (state == 25) {
        const QuizQuestion& q = gQuiz.question;
        gQuiz.question_text[0] = '\0';
        if (Msg_Get(q.text_file, q.text_entry) != nullptr) {
            Msg_FormatInto(gQuiz.question_text, kQuizTextSize, q.text_file, q.text_entry);
        }
    }
    // WinnerCheck returns 27 unentered when nobody has won, so it is entered here. Any other value
    // is state 30, which WinnerCheck has already entered and which must not be entered twice.
    const int32_t won = WinnerCheck(27);
    return won == 27 ? Enter(27) : won;
}

// Does the one-time work of a state and hands the number back, so callers can write next =
// Enter(n). Changing state without it would skip the set-up and leave the frame count running.
// States without a case here need only the frame count cleared.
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
            // The rule page also opens a repeated game, so locks and the music for nine right
            // answers are reset here and not only in QuizRace_Init.
            QuizRace_ClearLocks();
            r.reach_music = 0;
            gQuiz.timer = 20;
            Quiz_SetEffectSprite(1);
            break;
        case 23:
            if (r.countdown != nullptr) {
                // The node's position counts from the top left with y downwards, and the countdown
                // gets one counted from the middle of a 640 by 480 screen with y upwards: (400,
                // 100) becomes (80, 140).
                MgCountdown_StartAt(float(r.countdown->x - 320), float(240 - r.countdown->y));
            }
            QuizStyle_ShowMessage(58, 387);
            r.count = 3;
            Sound_StopMusic(90);
            break;
        case 24: Announce(); break;
        case 25: StartQuestion(); break;
        // The timer is set when typing has finished, so a long question leaves as much time to
        // answer as a short one.
        case 26: gQuiz.timer = 20; break;
        case 31: OpenMenu(); break;
        case 32:
            Quiz_ShowNode(gQuiz.question_node, false);
            Quiz_HideChoices();
            QuizRace_ClearWhoMarks();
            Msg_SetStringVar(15, "");
            // Seats 0 to 3 select entries 548 to 551. WinnerCheck has set the winner before state
            // 30, which leads here.
            QuizStyle_ShowMessage(57, 548 + r.winner);
            r.winner_shown = 1;
            Music_Start(55);
            Sound_PlayWithOption(51727, 36);
            Quiz_SetEffectSprite(3);
            Quiz_HideModel();
            QuizRace_HideMarkers();
            break;
        default: break;
    }
    return state;
}

}  // namespace

// ---- The race family ----

void QuizRace_BuildTree(int32_t script) {
    // The participants must be set before this runs, because Quiz_AttachPlate shows a plate only
    // for a seat that takes part. Nodes that a script lacks are left null.
    QuizRaceState& r = R();
    r.tree = Quiz_BuildTree(script);
    if (r.tree == nullptr) {
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        r.who[i] = FindNumbered("who", i + 1);
        if (r.who[i] != nullptr) {
            AcademyLib_AttachScaledSprite(r.tree, r.who[i]->tag, &r.who_marks[i]);
            Quiz_ShowNode(r.who[i], false);
        }
        r.markers[i] = FindNumbered("rea", i + 1);
        if (r.markers[i] != nullptr) {
            AcademyLib_AttachScaledSprite(r.tree, r.markers[i]->tag, &r.marker_marks[i]);
            Quiz_ShowNode(r.markers[i], false);
        }
        if (UiNode* score = FindNumbered("nok", i + 1)) {
            // The callback gets the address of the seat's score, not its value, so the number
            // drawn follows the score without further calls.
            Ui_SetNodeCallback(score, Quiz_Callback(Quiz_ScoreNodeCallback),
                               uint64_t(reinterpret_cast<uintptr_t>(&gQuiz.players[i].score)));
        }
        r.menu[i] = FindNumbered("qit", i + 1);
        Quiz_ShowNode(r.menu[i], false);
        Quiz_AttachPlate(i);
    }
    for (int32_t i = 0; i < 3; i++) {
        r.pointers[i] = FindNumbered("fin", i + 1);
        if (r.pointers[i] != nullptr) {
            Ui_SetNodeCallback(r.pointers[i], Quiz_Callback(Quiz_SwayNodeCallback), 0);
            Quiz_ShowNode(r.pointers[i], false);
        }
    }
    r.effect = Find("efct");
    if (r.effect != nullptr) {
        // The callback works from effect_record, so Quiz_SetEffectSprite changes the picture,
        // speeds and colours just by writing to that record.
        Ui_SetNodeCallback(r.effect, Quiz_Callback(AcademyLib_ScrollingTextureCallback),
                           uint64_t(reinterpret_cast<uintptr_t>(&r.effect_record)));
    }
    r.rule = Find("rule");
    if (r.rule != nullptr) {
        Ui_SetNodeCallback(r.rule, Quiz_Callback(Quiz_TextNodeCallback),
                           uint64_t(reinterpret_cast<uintptr_t>(gQuiz.rule_text)));
        Quiz_ShowNode(r.rule, false);
    }
    r.prompt_node = Find("abu1");
    if (r.prompt_node != nullptr) {
        AcademyLib_AttachScaledSprite(r.tree, r.prompt_node->tag, &r.prompt);
        Quiz_ShowNode(r.prompt_node, false);
    }
    r.countdown = Find("gooo");
    Quiz_ShowNode(Find("timw"), false);
    Quiz_ShowNode(Find("qwfi"), false);
    AcademyLib_JoinNodesWithBar(r.tree, Quiz_Tag("qwu1"), Quiz_Tag("qwu2"), &r.bars[0]);
    AcademyLib_JoinNodesWithBar(r.tree, Quiz_Tag("qws1"), Quiz_Tag("qws2"), &r.bars[1]);
    Quiz_ShowNode(Find("mond"), false);
    Quiz_ShowNode(Find("mess"), false);
}

void QuizRace_ShowMarker(int32_t seat, int32_t frame) {
    ShowImage(R().markers[seat & 3], R().marker_marks[seat & 3], frame);
}

void QuizRace_HideMarkers() {
    for (UiNode* n : R().markers) {
        Quiz_ShowNode(n, false);
    }
}

// Preparing comes before shuffling because the shuffle works on the choices of the question just
// prepared. The text starts empty and is typed out by later frames, while the choices are visible
// at once and can already be answered.
void QuizRace_StartQuestion(int32_t number) {
    QuizRaceState& r = R();
    Quiz_PrepareQuestion();
    Quiz_ShuffleChoices();
    r.typed = 1;
    gQuiz.question_text[0] = '\0';
    Quiz_ShowNode(gQuiz.question_node, true);
    Quiz_ShowNode(gQuiz.message_node, false);
    Quiz_ShowChoices();
    for (int32_t c = 0; c < 4; c++) {
        Quiz_ShowNode(gQuiz.box_nodes[c], true);
        Quiz_SetNodeColour(gQuiz.answer_nodes[c], 0xFFFFFFFF);
    }
    Msg_SetNumberVar(2, number);
    // Cleared only now, because the announcement and its longer wait in state 24 still needed it.
    r.all_wrong = 0;
    QuizRace_ClearWhoMarks();
    Quiz_SetEffectSprite(1);
}

// A who-mark and its taken flag belong to the same choice and are cleared together. A flag left
// set would block that choice in the next question.
void QuizRace_ClearWhoMarks() {
    for (int32_t c = 0; c < 4; c++) {
        Quiz_ShowNode(R().who[c], false);
        R().taken[c] = 0;
    }
}

void QuizRace_ClearLocks() {
    for (QuizPlayer& p : gQuiz.players) {
        p.locked = 0;
        p.lock_count = 0;
    }
}

// The tie-break's computer seats press nothing before their delay, then the right choice's
// button with their accuracy, otherwise one of the three others.
uint16_t Quiz_ComputerButton(int32_t seat) {
    const QuizPlayer& p = gQuiz.players[seat];
    // A return of 0 means no button. Once the delay has passed, a new draw is made on each call,
    // so a seat whose drawn choice is already taken simply tries again the next time.
    if (R().question_frames < p.delay) {
        return 0;
    }
    const int32_t right = gQuiz.question.right_position;
    // The draw gives 0 to 99, so an accuracy of 100 is right each time and 0 is wrong each time.
    if (Quiz_RandomBelow(100) < p.accuracy) {
        return kQuizChoiceButtons[right];
    }
    // Adding 1 to 3 and wrapping at 4 reaches each other choice but not the right one: with right
    // at 2 the results are 3, 0 and 1.
    return kQuizChoiceButtons[(right + Quiz_RandomBelow(3) + 1) % 4];
}

// Handles one frame of answers for the four seats and returns 1 if a seat answered. decided tells
// the caller that the question is over, and eligible how many seats could still answer when they
// were looked at.
int32_t QuizRace_Answers(int32_t rules) {
    QuizRaceState& r = R();
    r.decided = 0;
    r.eligible = 0;
    int32_t answered = 0;
    // Outside the time attack the first seat looked at changes each frame, so that presses in the
    // same frame do not always favour seat 0: at frame 6 the order is 2, 3, 0, 1.
    const int32_t first = rules == kQuizTimeAttack ? 0 : gQuiz.frame % 4;
    for (int32_t k = 0; k < 4; k++) {
        const int32_t s = (first + k) % 4;
        QuizPlayer& p = gQuiz.players[s];
        if (p.answer != 0 || p.locked != 0 || p.participant == 0) {
            continue;
        }
        // A seat that answers in this very frame is still counted. After the last wrong answer
        // eligible therefore falls to 0 one frame later.
        r.eligible++;
        uint16_t pressed = 0;
        if (p.participant == 2) {
            pressed = Quiz_ComputerButton(s);
        } else {
            pressed = Input_Pressed(s);
        }
        for (int32_t c = 0; c < 4; c++) {
            // A choice can be taken once. If two seats press the right button in the same frame,
            // the one looked at first gets it and the other has not answered.
            if ((pressed & kQuizChoiceButtons[c]) == 0 || r.taken[c] != 0) {
                continue;
            }
            if (c == gQuiz.question.right_position) {
                Quiz_MarkRight(s);
                Quiz_StartPlateHop(s);
                r.decided = 1;
            } else {
                Quiz_MarkWrong(s, c);
                Quiz_StartPlateShake(s);
                p.locked = 1;
                // A count of 1 makes the lock outlast this question and end with the next one;
                // QuizRace_CountLocks does the counting.
                p.lock_count = 1;
                QuizRace_ShowMarker(s, 6);
                if (rules == kQuizTimeAttack) {
                    r.decided = 1;
                }
            }
            p.button = int16_t(kQuizChoiceButtons[c]);
            r.taken[c] = 1;
            // The frame tells seat and kind of player: computer seats use frames 2 to 5 and human
            // seats 6 to 9.
            ShowImage(r.who[c], r.who_marks[c], p.participant == 2 ? s + 2 : s + 6);
            Quiz_SetNodeColour(gQuiz.answer_nodes[c], 0xFFFF00FF);
            answered = 1;
            // A seat gives one answer at most, so of several buttons pressed together the lowest
            // free choice counts.
            break;
        }
        // A seat that answered wrongly in this frame is already locked, so its marker 6 is not
        // replaced by 5. The music starts for the first seat with nine right answers, the cue for
        // each such seat once.
        if (rules == kQuizRace && p.locked == 0 && p.score >= 9) {
            if (r.reach_music == 0) {
                Music_Start(104);
                r.reach_music = 1;
            }
            if (p.reach == 0) {
                Quiz_Cue(65554, 0);
            }
            p.reach = 1;
            QuizRace_ShowMarker(s, 5);
        }
    }
    Quiz_WobbleMarks();
    Quiz_WobbleButtons();
    return answered;
}

// Runs once at the end of a question. A seat locked in this question has answer 2 and is passed
// over; at the end of the next one its answer is 0, so the count drops from 1 to 0 and the lock
// opens. If all participants were wrong, their locks open at once and nobody sits out.
void QuizRace_CountLocks() {
    QuizRaceState& r = R();
    bool all_wrong = true;
    bool any = false;
    for (const QuizPlayer& p : gQuiz.players) {
        if (p.participant != 0) {
            any = true;
            all_wrong = all_wrong && p.answer == 2;
        }
    }
    // With no participants at all the loop would leave all_wrong true, which must not count as
    // everybody being wrong.
    all_wrong = all_wrong && any;
    for (int32_t s = 0; s < 4; s++) {
        QuizPlayer& p = gQuiz.players[s];
        if (p.participant == 0 || p.locked == 0) {
            continue;
        }
        if (all_wrong || p.answer == 0) {
            if (--p.lock_count <= 0) {
                p.lock_count = 0;
                p.locked = 0;
                Quiz_ShowNode(r.markers[s], false);
            }
        }
    }
    if (all_wrong) {
        r.all_wrong = 1;
    }
}

// ---- Plates ----

void Quiz_AttachPlate(int32_t seat) {
    QuizPlate& p = R().plates[seat & 3];
    // Everything is reset first, so a missing node leaves p.node null and Quiz_AnimatePlate skips
    // the plate. The resting position is stored because hop and shake move the node itself and
    // return to it.
    p = {};
    p.node = FindNumbered("pli", seat + 1);
    if (p.node == nullptr) {
        return;
    }
    AcademyLib_AttachScaledSprite(R().tree, p.node->tag, &p.sprite);
    p.base_x = p.node->x;
    p.base_y = p.node->y;
    p.y = float(p.base_y);
    p.target = p.scale = 1.0f;
    Quiz_ShowNode(p.node, gQuiz.players[seat & 3].participant != 0);
}

void Quiz_StartPlateHop(int32_t seat) {
    QuizPlate& p = R().plates[seat & 3];
    p.mode = 1;
    p.y = float(p.base_y);
    // Screen y grows downwards, so a negative speed sends the plate up.
    p.speed = -15.0f;
}

void Quiz_StartPlateShake(int32_t seat) {
    QuizPlate& p = R().plates[seat & 3];
    p.mode = 2;
    p.shake = 30;
}

void Quiz_AnimatePlate(int32_t seat) {
    QuizPlate& p = R().plates[seat & 3];
    if (p.node == nullptr) {
        return;
    }
    const float amplitude = gQuizPlateAmplitudes[0];
    switch (p.mode) {
        case 1:
            // From -15 the speed rises by 3 a frame, so the plate climbs 45 units and is back at
            // its base after 11 frames.
            p.y += p.speed;
            p.speed += 3.0f;
            p.target = 0.95f + gQuizPlateAmplitudes[1] * Math_Sin(uint16_t(gQuiz.frame << 12));
            if (p.y >= float(p.base_y)) {
                p.y = float(p.base_y);
                const float landing = p.speed;
                p.speed = landing / 2.0f;
                // Each landing turns the speed round at half its size until it is 9 or less. The
                // first hop lands at 18 and leaves at -9, the second lands at 12 and leaves at -6,
                // the third lands at 9 and ends the movement.
                if (landing > 9.0f) {
                    p.speed = -landing / 2.0f;
                } else {
                    p.mode = 0;
                }
            }
            p.node->y = int16_t(p.y);
            break;
        case 2:
            // The swing is a third of the frames left, so it starts at 10 units either way and
            // dies out. The masked angle moves in eighths of a turn.
            p.node->x = int16_t(p.base_x + p.shake * Math_Sin(uint16_t(((gQuiz.frame * 3) & 7) << 13)) / 3.0f);
            p.target = 0.8f;
            if (--p.shake <= 0) {
                p.node->x = p.base_x;
                p.mode = 0;
            }
            break;
        default:
            if (gQuiz.players[seat & 3].locked != 0) {
                p.target = 1.0f;
            } else if (gQuiz.timer >= 4) {
                // The idle pulse takes 16 frames, and 8 once the timer is below 4, which signals
                // that time is short. A locked seat, or a timer at 0, keeps the plate still.
                p.target = 1.0f + amplitude * Math_Sin(uint16_t((gQuiz.frame & 15) << 12));
            } else if (gQuiz.timer >= 1) {
                p.target = 1.0f + amplitude * Math_Sin(uint16_t((gQuiz.frame & 7) << 13));
            } else {
                p.target = 1.0f;
            }
            break;
    }
    // The scale covers a third of the remaining distance each frame, so mode changes do not jump:
    // from 1.0 towards 0.8 it goes to 0.933 and then 0.889.
    p.scale += (p.target - p.scale) / 3.0f;
    p.sprite.scale_x = p.sprite.scale_y = p.scale;
}

// ---- The effect node ----

void Quiz_SetEffectSprite(int32_t set) {
    static constexpr uint8_t kPicture[5] = {2, 1, 2, 0, 1};
    QuizRaceState& r = R();
    if (set < 1 || set > 5) {
        return;
    }
    r.effect_set = int16_t(set);
    // Each set takes eight values: two pairs of speeds, then four colour bytes that both prim and
    // env receive. Set 3 starts at value 16. Numbers outside 1 to 5 have been turned away above,
    // since they would index outside both tables.
    const int16_t* p = gQuizEffectSets + 8 * (set - 1);
    AcademyScrollingTexture& e = r.effect_record;
    e.sprite = Sprite_Get(153, kPicture[set - 1]);
    for (int32_t t = 0; t < 2; t++) {
        e.speed[t][0] = p[2 * t];
        e.speed[t][1] = p[2 * t + 1];
    }
    for (int32_t i = 0; i < 4; i++) {
        e.prim[i] = e.env[i] = uint8_t(p[4 + i]);
    }
    e.wrap_s = e.wrap_t = 1;
    r.colour_frame = 0;
}

void Quiz_WinColour(int32_t k, uint8_t rgb[3]) {
    // The cycle runs from white to (255, 155, 255) at step 10, to (255, 255, 105) at step 20, and
    // back towards white, with no jump between the parts. k must not be negative, as the remainder
    // would be negative too.
    k %= 30;
    if (k < 10) {
        rgb[0] = 255, rgb[1] = uint8_t(255 - 10 * k), rgb[2] = 255;
    } else if (k < 20) {
        rgb[0] = 255, rgb[1] = uint8_t(155 + 10 * (k - 10)), rgb[2] = uint8_t(255 - 15 * (k - 10));
    } else {
        rgb[0] = 255, rgb[1] = 255, rgb[2] = uint8_t(105 + 15 * (k - 20));
    }
}

void Quiz_CycleWinColours() {
    QuizRaceState& r = R();
    // Only set 3, chosen when the winner is shown, has moving colours; the other sets keep the
    // ones they were given.
    if (r.effect_set != 3) {
        return;
    }
    const int32_t k = r.colour_frame % 30;
    uint8_t rgb[3];
    Quiz_WinColour(k, rgb);
    // env follows the cycle each frame while prim is renewed every tenth, so the two differ in
    // between. Copying three bytes leaves the fourth as the set gave it.
    if (k % 10 == 0) {
        std::memcpy(r.effect_record.prim, rgb, 3);
    }
    std::memcpy(r.effect_record.env, rgb, 3);
    r.colour_frame++;
}

// ---- Node callbacks of the race screens ----

void Quiz_SwayNodeCallback(int32_t event, UiNode* node) {
    // Event 0 clears the node's drawing flag, and event 1 does the drawing here. Other events and
    // nodes that are not images are ignored.
    if (event == 0) {
        node->flags = uint8_t(node->flags & ~kUiDraws);
        return;
    }
    if (event != 1 || node->kind != kUiImage) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    const UiImageNode* image = reinterpret_cast<const UiImageNode*>(node);
    if (SpriteImage* sprite = Sprite_Get(image->file, image->number)) {
        // The picture swings up to 10 units to either side and repeats every 16 frames. Only the
        // drawing position changes, so the node's own x stays exact.
        const float shift = 10.0f * Math_Sin(uint16_t((gQuiz.frame & 15) << 12));
        AcademyLib_ResetRenderMode();
        Sprite_Draw(origin[0] + node->x + int32_t(shift), origin[1] + node->y, sprite, 0, 0);
    }
}

void Quiz_ScoreNodeCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags = uint8_t(node->flags & ~kUiDraws);
        return;
    }
    const int16_t* value = reinterpret_cast<const int16_t*>(uintptr_t(node->value));
    if (event != 1 || value == nullptr) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // White is used for nodes that are neither text nor image, since those have no colour field to
    // read here.
    uint8_t c[4] = {255, 255, 255, 255};
    if (node->kind == kUiText) {
        std::memcpy(c, reinterpret_cast<const UiTextNode*>(node)->color1, 4);
    } else if (node->kind == kUiImage) {
        std::memcpy(c, reinterpret_cast<const UiImageNode*>(node)->prim, 4);
    }
    Quiz_DrawNumber(origin[0] + node->x, origin[1] + node->y, *value, c[0], c[1], c[2]);
}

// ---- The race ----

UiNode* QuizRace_Init() {
    // The order matters: the state and the players are cleared, file 153 is loaded for the effect
    // sprite, and the participants are set before the tree is built with their plates.
    QuizRaceState& r = R();
    std::memset(&r, 0, sizeof r);
    Sprite_LoadFile(153);
    std::memset(gQuiz.players, 0, sizeof gQuiz.players);
    int32_t humans = 0;
    for (int32_t s = 0; s < 4; s++) {
        // Bit s of players stands for seat s, so 0xF fills all four and 0x5 fills seats 0 and 2.
        // Without a request nobody takes part.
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

// Advances the race by one frame and returns the state for the next. A round goes 24, 25, 26, 27,
// 29 and back to 24; a win leads through 30, 32 and 33 to the menu at 31. State 20 ends in 0 once
// the screen has faded.
int32_t QuizRace_Run(int32_t state) {
    QuizRaceState& r = R();
    // f is the number of frames already spent in the state, 0 on the first. Enter clears the
    // counter after this line, so a new state also starts at 0.
    const int32_t f = r.frames++;
    int32_t next = state;
    // The menu opens only between the announcement and the answers. Taking this branch skips the
    // state's own step, so an answer pressed in the same frame is not counted.
    if ((state == 24 || state == 25 || state == 26) && PadPressed(0, 0x1000)) {
        Sound_Play(52999);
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
                    Sound_Play(53003);
                    next = Enter(23);
                } else if (PadPressed(0, 0x4000)) {
                    Quiz_PlayEvent(3);
                    next = Enter(20);
                }
                break;
            case 23: {
                MgCountdown_Update();
                const int32_t event = MgCountdown_GetEvent();
                // Events 1 and 2 both sound a cue with the falling count, 3, 2, 1, and event 2
                // also starts the music. Event 3 ends the countdown.
                if (event == 1 || event == 2) {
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
            // f starts at 0, so the announcement stays for 45 frames, or 60 after a question that
            // everybody got wrong.
            case 24: next = f >= (r.all_wrong != 0 ? 59 : 44) ? Enter(25) : 24; break;
            case 25:
                // Answers are taken before the next character is typed, so a right answer cuts the
                // typing short. If all seats are wrong already, typing still finishes, and state
                // 26 then ends the question on its first frame.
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
                // Running out of time sets decided just as a right answer does, so both ways lead
                // to EndOfQuestion.
                if (Quiz_StepTimer(f, r.decided) != 0) {
                    r.decided = 1;
                }
                if (r.eligible == 0 || r.decided != 0) {
                    next = EndOfQuestion(26);
                }
                break;
            }
            case 27:
                // The cue comes a quarter of a second in, at frame 15 for a rate of 60. It must
                // fall no later than frame 30, when the state is left.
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
                    // The deck moves on before state 24 is entered, because Announce reads the new
                    // position. Once the deck has started another lap, wrapped selects a different
                    // announcement.
                    Quiz_AdvanceDeck();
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
    // The plates move in every state, so a hop or shake begun by an answer carries on after the
    // question has ended.
    for (int32_t s = 0; s < 4; s++) {
        Quiz_AnimatePlate(s);
    }
    return next;
}

// The state has no influence here: Enter and Run have already shown or hidden the nodes, and the
// tree is drawn as it stands. Without a tree nothing is drawn.
void QuizRace_Draw(int32_t state) {
    if (R().tree != nullptr) {
        Ui_DrawTree(R().tree);
    }
}
