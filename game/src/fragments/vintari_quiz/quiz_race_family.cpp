// What the race's family of quiz styles shares (the race, the time attack and the tie-break; the
// console's fragment45_22D220 holds it with the race): the race screen's tree, the seats' markers
// and who-marks, the answers step over the seats' own pads and the lock bookkeeping, the seats'
// plates, the effect node's parameter sets, the winner's colour cycle and the node callbacks.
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

// Holds the race state and the pieces its quiz styles share. QuizRace_BuildTree finds the screen's
// nodes by tag and ties them to records in gQuizRace and gQuiz, whose addresses the node callbacks
// keep. For each question, QuizRace_StartQuestion resets the screen, QuizRace_Answers runs once a
// frame to turn button presses into marks, locks and plate movements, and QuizRace_CountLocks
// settles the locks at the end. The plates, the effect node and the winner's colours are animated
// by separate steps that read the same state.
QuizRaceState gQuizRace;

namespace {

QuizRaceState& R() {
    return gQuizRace;
}

UiNode* Find(const char* tag) {
    return R().tree != nullptr ? AcademyLib_FindNode(R().tree, Quiz_Tag(tag)) : nullptr;
}

// Builds a four-letter tag from a three-letter stem and one digit: "who" and 1 give "who1". n must
// stay within 0 to 9 to remain a digit.
UiNode* FindNumbered(const char* stem, int32_t n) {
    char tag[5] = {stem[0], stem[1], stem[2], char('0' + n), 0};
    return Find(tag);
}

// The frame number goes into both the scaled-sprite record and the image node so that they agree.
// The record's sprite pointer is emptied because it belonged to the former number.
void ShowImage(UiNode* node, AcademyScaledSprite& mark, int32_t frame) {
    if (node == nullptr) {
        return;
    }
    mark.number = uint16_t(frame);
    mark.sprite = nullptr;
    if (node->kind == kUiImage) {
        reinterpret_cast<UiImageNode*>(node)->number = uint16_t(frame);
    }
    Quiz_ShowNode(node, true);
}

}  // namespace

// Looks up each node once and keeps the pointer, leaving it null where the script lacks the tag.
// If the tree itself fails, it returns before touching the other pointers, which QuizRace_Init has
// already zeroed.
void QuizRace_BuildTree(int32_t script) {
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
        // The callback is given the address of the seat's score, not its value, so the number
        // drawn follows the score with no further update.
        if (UiNode* score = FindNumbered("nok", i + 1)) {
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
    // The mask keeps the index within the four seats.
    ShowImage(R().markers[seat & 3], R().marker_marks[seat & 3], frame);
}

void QuizRace_HideMarkers() {
    for (UiNode* n : R().markers) {
        Quiz_ShowNode(n, false);
    }
}

void QuizRace_StartQuestion(int32_t number) {
    QuizRaceState& r = R();
    // The question has to exist before its choices can be shuffled, and both come before the
    // choices are shown.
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
    // The flag belongs to the previous question; the announcement has already used it by this
    // point.
    r.all_wrong = 0;
    QuizRace_ClearWhoMarks();
    Quiz_SetEffectSprite(1);
}

// The marks and the taken flags go together: a hidden mark with its flag still set would leave a
// choice that nobody could pick.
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
    // Called each frame while the seat may still answer, so the delay is a lower limit in frames,
    // after which it presses something on every call.
    if (R().question_frames < p.delay) {
        return 0;
    }
    const int32_t right = gQuiz.question.right_position;
    // Accuracy is a percentage: with 70, the rolls 0 to 69 pick the right button.
    if (Quiz_RandomBelow(100) < p.accuracy) {
        return kQuizChoiceButtons[right];
    }
    // Adding 1 to 3 and wrapping never lands on the right choice: with right at 2, the picks are
    // 3, 0 or 1.
    return kQuizChoiceButtons[(right + Quiz_RandomBelow(3) + 1) % 4];
}

// Goes over the four seats once and takes at most one answer from each. The results for the caller
// are left in decided and eligible, both restarted on every call, besides the returned flag.
int32_t QuizRace_Answers(int32_t rules) {
    QuizRaceState& r = R();
    r.decided = 0;
    r.eligible = 0;
    int32_t answered = 0;
    // The starting seat moves on every frame, so no seat always wins when two press the same
    // button together: at frame 6 the order is 2, 3, 0, 1. The time attack always starts at seat
    // 0.
    const int32_t first = rules == kQuizTimeAttack ? 0 : gQuiz.frame % 4;
    for (int32_t k = 0; k < 4; k++) {
        const int32_t s = (first + k) % 4;
        QuizPlayer& p = gQuiz.players[s];
        // A seat that has answered, is locked or does not take part is passed over and not counted
        // as eligible.
        if (p.answer != 0 || p.locked != 0 || p.participant == 0) {
            continue;
        }
        r.eligible++;
        uint16_t pressed = 0;
        // A participant value of 2 is a computer seat; other participants are read from the pad
        // with the seat's number.
        if (p.participant == 2) {
            pressed = Quiz_ComputerButton(s);
        } else {
            pressed = Input_Pressed(s);
        }
        for (int32_t c = 0; c < 4; c++) {
            // With several buttons down, the first choice not yet taken counts and the rest are
            // ignored. A choice taken by a seat earlier in this same pass is already closed to the
            // later ones.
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
                // One question still to sit out after this one; QuizRace_CountLocks does the
                // counting down.
                p.lock_count = 1;
                QuizRace_ShowMarker(s, 6);
                // In the time attack a wrong answer ends the question; in the other styles the
                // remaining seats may go on.
                if (rules == kQuizTimeAttack) {
                    r.decided = 1;
                }
            }
            r.taken[c] = 1;
            // Computer seats use pictures 2 to 5 and pad seats 6 to 9, so seat 1 shows 3 or 7.
            ShowImage(r.who[c], r.who_marks[c], p.participant == 2 ? s + 2 : s + 6);
            Quiz_SetNodeColour(gQuiz.answer_nodes[c], 0xFFFF00FF);
            answered = 1;
            break;
        }
        // One right answer short of ten. The music starts once for the whole game and the cue once
        // per seat, but the marker is set on every call, so it comes back after a lock marker has
        // been removed.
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

// A seat that answered wrongly has a non-zero answer, so its lock is not counted down at the end
// of that question. At the end of the next, sat out with answer 0, the count goes from 1 to 0 and
// the seat is free again. If every participant was wrong, the locks drop at once, so that the next
// question has someone to answer it.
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
    // Without participants the loop leaves all_wrong true, so any is needed to rule that case out.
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
    // Cleared first, so a seat whose plate is missing keeps a null node, which Quiz_AnimatePlate
    // tests for.
    p = {};
    p.node = FindNumbered("pli", seat + 1);
    if (p.node == nullptr) {
        return;
    }
    AcademyLib_AttachScaledSprite(R().tree, p.node->tag, &p.sprite);
    // The resting position, to which the hop and the shake return the node.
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
    // Negative is upwards. Gaining 3 a frame, the plate peaks 45 above its base and is back on it
    // after 11 frames.
    p.speed = -15.0f;
}

void Quiz_StartPlateShake(int32_t seat) {
    QuizPlate& p = R().plates[seat & 3];
    p.mode = 2;
    p.shake = 30;
}

// Hop and shake move the node itself, while target is the size that the plate eases towards.
// Either movement falls back to mode 0 when done, where the plate breathes with the timer.
void Quiz_AnimatePlate(int32_t seat) {
    QuizPlate& p = R().plates[seat & 3];
    if (p.node == nullptr) {
        return;
    }
    const float amplitude = gQuizPlateAmplitudes[0];
    switch (p.mode) {
        case 1:
            p.y += p.speed;
            p.speed += 3.0f;
            p.target = 0.95f + gQuizPlateAmplitudes[1] * Math_Sin(uint16_t(gQuiz.frame << 12));
            if (p.y >= float(p.base_y)) {
                p.y = float(p.base_y);
                const float landing = p.speed;
                p.speed = landing / 2.0f;
                // The speed at landing decides on another bounce. The first landing has 18 and
                // rebounds at -9, the second has 12 and rebounds at -6, and the third has 9, which
                // is not above the limit, so the hop ends.
                if (landing > 9.0f) {
                    p.speed = -landing / 2.0f;
                } else {
                    p.mode = 0;
                }
            }
            p.node->y = int16_t(p.y);
            break;
        case 2:
            // The swing shrinks with the shake counter: up to 10 pixels at 30, 5 at 15. It is
            // added to base_x rather than to the current x, so the steps do not pile up.
            p.node->x = int16_t(p.base_x + p.shake * Math_Sin(uint16_t(((gQuiz.frame * 3) & 7) << 13)) / 3.0f);
            p.target = 0.8f;
            if (--p.shake <= 0) {
                p.node->x = p.base_x;
                p.mode = 0;
            }
            break;
        default:
            // A locked seat's plate holds still at full size. For the others a breath takes 16
            // frames while the timer is at 4 or more, and 8 frames during its last three counts.
            if (gQuiz.players[seat & 3].locked != 0) {
                p.target = 1.0f;
            } else if (gQuiz.timer >= 4) {
                p.target = 1.0f + amplitude * Math_Sin(uint16_t((gQuiz.frame & 15) << 12));
            } else if (gQuiz.timer >= 1) {
                p.target = 1.0f + amplitude * Math_Sin(uint16_t((gQuiz.frame & 7) << 13));
            } else {
                p.target = 1.0f;
            }
            break;
    }
    // Closes a third of the gap each frame, which smooths jumps of the target: from 1.0 towards
    // 0.8 it goes to about 0.93, then 0.89.
    p.scale += (p.target - p.scale) / 3.0f;
    p.sprite.scale_x = p.sprite.scale_y = p.scale;
}

// ---- The effect node ----

void Quiz_SetEffectSprite(int32_t set) {
    static constexpr uint8_t kPicture[5] = {2, 1, 2, 0, 1};
    QuizRaceState& r = R();
    // The set number indexes both tables below, so one outside 1 to 5 leaves the current effect as
    // it is.
    if (set < 1 || set > 5) {
        return;
    }
    r.effect_set = int16_t(set);
    // Each set has eight values: four scrolling speeds, two for each texture layer, then four
    // colour bytes. Set 3 starts at value 16.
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
    // Restarts the winner's cycle from its first colour.
    r.colour_frame = 0;
}

// Three legs of ten frames with red held at 255. Green falls from 255 to 165, then from k = 10
// green climbs from 155 while blue falls, and from k = 20 blue climbs from 105. At k = 15 the
// colour is 255, 205, 180.
void Quiz_WinColour(int32_t k, uint8_t rgb[3]) {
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
    if (r.effect_set != 3) {
        return;
    }
    const int32_t k = r.colour_frame % 30;
    uint8_t rgb[3];
    Quiz_WinColour(k, rgb);
    // One colour is held for ten frames, taken at k = 0, 10 and 20, while the other follows every
    // frame. Only three bytes are copied, so the fourth keeps the value from the effect set.
    if (k % 10 == 0) {
        std::memcpy(r.effect_record.prim, rgb, 3);
    }
    std::memcpy(r.effect_record.env, rgb, 3);
    r.colour_frame++;
}

// ---- Node callbacks of the race screens ----

void Quiz_SwayNodeCallback(int32_t event, UiNode* node) {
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
    // The node's value holds the address of a 16-bit score, as given in QuizRace_BuildTree, so the
    // type read here must match that field.
    const int16_t* value = reinterpret_cast<const int16_t*>(uintptr_t(node->value));
    if (event != 1 || value == nullptr) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    // White is used when the node is neither text nor image; otherwise the number takes the node's
    // own colour.
    uint8_t c[4] = {255, 255, 255, 255};
    if (node->kind == kUiText) {
        std::memcpy(c, reinterpret_cast<const UiTextNode*>(node)->color1, 4);
    } else if (node->kind == kUiImage) {
        std::memcpy(c, reinterpret_cast<const UiImageNode*>(node)->prim, 4);
    }
    Quiz_DrawNumber(origin[0] + node->x, origin[1] + node->y, *value, c[0], c[1], c[2]);
}

