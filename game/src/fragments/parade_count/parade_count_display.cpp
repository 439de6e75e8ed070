// What the parade counting game shows, as numbers the drawing takes: the question's layout, its
// kinds and text frames, the digit plates, the counting words of the answer, the parade sprites'
// frames, the finish sign's scale, the question sign's slide and the panels' digit modes.
//
// The question page's layout has one, two or three kinds, or round 4's "all of them"; digit plates
// show counts with the counting sign and scores without leading zeros; the counting word is that of
// the answer's last digit; the walkers' odd phases of kinds 5, 6, 7, 15 and 16 run backwards, and
// the pop-ups have their places in their lists; the reveal's and final tally's panels carry the
// digit plates' mode.
#include <cstdlib>

#include "fragments/parade_count/parade_count.h"
#include "game_link.h"
#include "graphics/vectors.h"

// Derives what is drawn from the shared gParadeState, gParadeRound and gParadeRun, and keeps just
// the finish sign's scale itself. The layout comes first on the question page: it decides how many
// kinds are listed, and the kinds then pick the text frames. Two functions write as well as work
// things out: ParadeCount_UpdateFinishSign keeps gParadeSignScale, and ParadeCount_StepPanels sets
// the digit_mode that ParadeCount_DigitSprite reads, so the plates follow the mode of the latest
// panel step.
float gParadeSignScale;

namespace {

ParadeState& S() {
    return gParadeState;
}

bool IsEasy() {
    return gParadeRound.easy_question != 0;
}

// Answers 0 for round 4 and for an index outside the round's table, and 0 is also a real kind, so
// callers have to test the round themselves.
int32_t QuestionKindOfRound() {
    const int32_t* tables[4] = {gParadeQuestions0, gParadeQuestions1, gParadeQuestions2, gParadeQuestions3};
    static constexpr int32_t kSizes[4] = {8, 15, 7, 4};
    const int32_t round = S().round;
    if (round < 0 || round > 3) {
        return 0;
    }
    const int32_t index = gParadeRound.question_index;
    return index >= 0 && index < kSizes[round] ? tables[round][index] : 0;
}

}  // namespace

// Mirrors the sub_kind codes that ParadeCount_GetAnswer counts by: 2 asks for the first two
// members together, 6 for all three, the other codes for one member. A layout that disagreed with
// them would show a different question from the one scored.
int32_t ParadeCount_GetQuestionLayout() {
    const int32_t round = S().round;
    const int32_t sub = gParadeRound.sub_kind;
    const int32_t kind = QuestionKindOfRound();
    if (round == 4) {
        return 3;
    }
    if (round == 3) {
        if (kind == 0 || IsEasy()) {
            return sub == 6 ? 2 : 0;
        }
        if (kind == 3 || kind == 5 || kind == 8) {
            return sub == 2 ? 1 : 0;
        }
        return 0;
    }
    if (round == 2) {
        // The same kinds for which DrawSubKind can draw a sum in round 2.
        const bool two = IsEasy() || kind == 0 || kind == 3 || kind == 5 || kind == 8 || kind == 10 || kind == 15;
        return two && sub == 2 ? 1 : 0;
    }
    return 0;
}

// Writes just the entries it counts in its answer and leaves the rest as they were. Round 3, easy
// question 1, sub_kind 6 gives layout 2, kinds 2, 11 and 15, and the answer 3.
int32_t ParadeCount_QuestionKinds(int32_t kinds[3]) {
    const int32_t layout = ParadeCount_GetQuestionLayout();
    const int32_t round = S().round;
    const int32_t q = gParadeRound.question_index;
    const int32_t kind = QuestionKindOfRound();
    if (layout == 3) {
        return 0;
    }
    if (layout == 1) {
        // These rows repeat round 2's part of kEasyKinds in the rules and must stay equal to it,
        // or the page names other creatures than the parade holds.
        static constexpr int32_t kEasy[3][2] = {{1, 13}, {5, 16}, {0, 12}};
        if (IsEasy() && round == 2 && q >= 0 && q < 3) {
            kinds[0] = kEasy[q][0];
            kinds[1] = kEasy[q][1];
        } else if (kind == 0) {
            kinds[0] = 1;
            kinds[1] = 0;
        } else {
            kinds[0] = kind;
            kinds[1] = kind + 1;
        }
        return 2;
    }
    if (layout == 2) {
        static constexpr int32_t kEasy[3][3] = {{0, 6, 9}, {2, 11, 15}, {13, 8, 10}};
        if (IsEasy() && q >= 0 && q < 3) {
            for (int32_t i = 0; i < 3; i++) {
                kinds[i] = kEasy[q][i];
            }
        } else {
            kinds[0] = 1;
            kinds[1] = 0;
            kinds[2] = 2;
        }
        return 3;
    }
    // One kind: the counted member of the question's family.
    int32_t counted = kind;
    if (IsEasy()) {
        static constexpr int32_t kEasyKinds[2][3][3] = {{{1, 13, 0}, {5, 16, 0}, {0, 12, 0}},
                                                        {{0, 6, 9}, {2, 11, 15}, {13, 8, 10}}};
        const int32_t sub = gParadeRound.sub_kind;
        // sub_kind 3 stands for member 2, since code 2 is the sum; easy question 2 of round 3 with
        // sub_kind 3 counts kind 10.
        const int32_t member = sub == 3 ? 2 : (sub >= 0 && sub < 3 ? sub : 0);
        counted = round >= 2 && round <= 3 && q >= 0 && q < 3 ? kEasyKinds[round - 2][q][member] : 0;
    } else if (round == 2 || round == 3) {
        const int32_t sub = gParadeRound.sub_kind;
        counted = kind + (sub == 3 ? 2 : (sub == 1 ? 1 : 0));
    }
    kinds[0] = counted;
    return 1;
}

// Kinds 7 and 14 have no text and give -1, which the question page skips.
int32_t ParadeCount_TextFrame(int32_t kind) {
    static constexpr int32_t kFrames[17] = {15, 14, 7, 3, 6, 1, 10, -1, 5, 4, 9, 8, 13, 17, -1, 2, 16};
    return kind >= 0 && kind < 17 ? kFrames[kind] : -1;
}

// Three plates a player, from the highest place down: plate 7 is player 2's tens. The answer -1
// stands for no digit.
int32_t ParadeCount_DigitSprite(int32_t plate) {
    if (plate < 0 || plate >= 12) {
        return -1;
    }
    const ParadeState& s = S();
    const int32_t player = plate / 3;
    const int32_t place = plate % 3;
    const auto digit = [](int32_t d) { return gParadeDigitSprites[d >= 0 && d < 10 ? d : 0]; };
    if (s.digit_mode == 1) {
        const int32_t count = s.press_count[player];
        if (place == 0) {
            return 10;
        }
        if (place == 1) {
            return count / 10 % 10 == 0 ? -1 : digit(count / 10 % 10);
        }
        return digit(count % 10);
    }
    if (s.digit_mode == 0) {
        const int32_t score = s.score[player];
        const int32_t size = std::abs(score);
        if (place == 0) {
            // Testing the size instead of the digit keeps inner zeros: 100 gives 1, 0, 0, while 7
            // gives two blanks and a 7.
            return size <= 99 ? -1 : digit(size / 100 % 10);
        }
        if (place == 1) {
            return size <= 9 ? -1 : digit(size / 10 % 10);
        }
        return digit(size % 10);
    }
    return -1;
}

int32_t ParadeCount_CountingWord(int32_t answer) {
    static constexpr int32_t kWords[9] = {3, 3, 1, 0, 1, 1, 3, 1, 3};
    const int32_t d = std::abs(answer) % 10;
    return d == 9 ? 1 : kWords[d];
}

// The frame advances once in two parade frames. Kind 5 with phase 5, parade_frame 4 and 10 frames:
// k is 9 / 2 = 4, and the odd phase turns it into 10 - 1 - 4 = 5.
int32_t ParadeCount_WalkFrame(int32_t kind, int32_t phase, int32_t frames) {
    if (frames <= 0) {
        return 0;
    }
    const int32_t k = ((phase + S().parade_frame) / 2) % frames;
    const bool reversed = kind == 5 || kind == 6 || kind == 7 || kind == 15 || kind == 16;
    return reversed && (phase & 1) != 0 ? frames - 1 - k : k;
}

// A phase of 10 gives frames 0-23 while parade_frame runs from 10 to 33.
int32_t ParadeCount_PopUpFrame(int32_t phase) {
    const int32_t t = S().parade_frame - phase;
    return t >= 0 && t < 24 ? t : -1;
}

void ParadeCount_UpdateFinishSign() {
    const int32_t state = gParadeRun.state;
    const int32_t f = S().state_frame;
    constexpr float kFull = 2.0526316f;
    if (state == 6) {
        if (gParadeRound.live_actors == 0 && f >= 50) {
            // In state 6 state_frame moves once no actor is live, and its frames 50-60 become 0-90
            // degrees, so the sign reaches full size just as the counting ends.
            gParadeSignScale = kFull * Math_Sin(ParadeCount_Angle(9.0f * float(f - 50)));
        }
    } else if (state == 7) {
        if (f <= 19) {
            gParadeSignScale = kFull;
        } else if (f <= 29) {
            // Frames 20-29 take the sine from 0 to 81 degrees, so the factor drops from 3 to about
            // 0.04.
            gParadeSignScale = (3.0f - 3.0f * Math_Sin(ParadeCount_Angle(9.0f * float(f - 20)))) * gParadeSignShrink[0];
        } else {
            gParadeSignScale = 0.0f;
        }
    }
}

// Slides in over frames 12-35, rests at 73 and slides out from frame 60. Positions past the left
// edge are negative too, so callers must test the frame, not the sign of the answer.
int32_t ParadeCount_QuestionSignX(int32_t frame) {
    if (frame < 12 || frame > 83) {
        return -1;
    }
    if (frame <= 35) {
        return 644 + (73 - 644) * (frame - 12) / 24;
    }
    if (frame <= 59) {
        return 73;
    }
    return 73 + (-500 - 73) * (frame - 60) / 24;
}

uint32_t ParadeCount_StepPanels() {
    ParadeState& s = S();
    const int32_t state = gParadeRun.state;
    const int32_t f = s.state_frame;
    uint32_t shown = 0;
    if (state == 7) {
        if (f < 30) {
            if (s.round <= 3) {
                s.digit_mode = 1;
            }
        } else if (f < 90) {
            s.digit_mode = 1;
            shown = kParadePanelReveal | (f >= 60 ? uint32_t(kParadePanelAnswer) : 0u);
        } else {
            s.digit_mode = 0;
        }
    } else if (state == 8 || state == 10) {
        if (f >= 120 && f < 210) {
            s.digit_mode = 1;
            shown = kParadePanelFinal | kParadePanelReveal | (f >= 180 ? uint32_t(kParadePanelAnswer) : 0u);
        } else if (f >= 290 && f <= 340) {
            shown = 0;
        } else if (f >= 341) {
            shown = kParadePanelBanner;
        } else {
            // Frames 0-119 and 210-289: the scores show while the towers rise and the last points
            // count in.
            s.digit_mode = 0;
        }
    }
    return shown;
}
