// The parade counting game's rules: the game reset, the question draw, the parade's build and its
// walk, counting and the computer players' presses, the reveal and its points, the final tally
// and the winners.
//
// The reset takes the level from the context (1 when all four players are human); easy questions of
// rounds 2-3 are used once a game; the parade's size and placement follow a clash rule and a depth
// sort; the computer players' targets come from the threshold rows; the level and the size rise;
// the towers and the camera's opening sweep and final move are here too.
//
// Cartridge values are checked where they index: a question kind outside 0-16 is refused (round 4's
// parade takes kind 0), a parade size past 40 is 40. The question draw takes its 200th refused
// question; after 64 rebuilds a parade keeps what it placed and its first creatures take the
// counted variants (one "[minigame]" line each). The final round's count-up starts on its scoring
// frame, so its 40 points all count in.
//
// The final show's pulsing marks come from fragment2 (fragments/pulse_markers/), set up with the
// game and linked under its scene root: once the final count is over, a player whose total is
// exactly 100 gets his mark over the platform (one per game), pulsing while the banner is up; a new
// game hides them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/minigame.h"
#include "fragments/parade_count/parade_count.h"
#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "libultra/gu.h"
#include "sound/game_sound.h"

// Runs a game of five rounds as steps driven by gParadeRun.state, with state_frame as the clock of
// the current state. The opening sweep leads to state 5, whose first frame builds a round; state 6
// gathers the presses, state 7 scores them and EndRound returns to 5, while round 4 goes on to the
// final tally in state 8. gParadeState lasts for the game and gParadeRound for one round, apart
// from its used-question marks. The answer is not stored but recounted from the parade's variants
// and sub_kind, so both must stay unchanged until the scoring.
ParadeState gParadeState;
int32_t gParadeSecondForm[4];
ParadeRound gParadeRound;
int32_t gParadeWinner[4];
ParadeRun gParadeRun;
ParadeWords gParade;
ParadePlayerLook gParadeLooks[4];
MgContext* gParadeContext;
MgActorPool gParadePool;
// A creature takes two slots, one for its shadow and one for itself.
MgActor gParadeActors[kParadeActors];
ModelObject gParadePlatforms[4];
ModelObject gParadeCreatures[4];
// One entry for each creature index, written by its actor in ParadeCount_UpdateWalker and averaged
// by ParadeCount_StepCounting to turn the players' creatures toward the parade.
ParadeSample gParadeSamples[40];
// Parallel to gParadeActors by slot. A creature stores kind x 200 + phase and a shadow 3400 +
// phase; phases stay below 197, so kind 16 ends at 3396 and the two ranges do not meet.
int32_t gParadeActorValue[kParadeActors];
// May be null; ParadeCount_ShowWinners calls it outside a demo.
void (*gParadeShowResult)();

namespace {

constexpr uint16_t kA = 0x8000;
constexpr int32_t kIdleFrame = 1, kPressedFrame = 3;
// The height of one point on a player's tower; 100 points make 61 units.
constexpr float kTowerStep = 0.61f;
constexpr int32_t kQuestionRefusals = 200;
constexpr int32_t kRebuilds = 64;
// Failed placements allowed for a whole parade, not for one creature.
constexpr int32_t kPlacementBudget = 201;
constexpr float kPlatformX[4] = {-157.5f, -52.5f, 52.5f, 157.5f};

// The kinds of the easy questions: round 2's (two members), then round 3's (three).
constexpr int32_t kEasyKinds[2][3][3] = {{{1, 13, 0}, {5, 16, 0}, {0, 12, 0}}, {{0, 6, 9}, {2, 11, 15}, {13, 8, 10}}};
// Codes 0, 1 and 3 ask for members 0, 1 and 2 alone, 6 for all three together.
constexpr int32_t kThreeMemberSubKinds[4] = {0, 1, 3, 6};
// The class of each kind and the level a class needs (index class 1..7).
constexpr int32_t kKindClass[kParadeKinds] = {1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 5, 6, 6, 7, 7};
// Entry 0 is a filler, as classes count from 1. Kind 15 is of class 7 and so needs level 3.
constexpr int32_t kClassLevel[8] = {0, 0, 0, 2, 1, 0, 2, 3};
// Rows are rounds 0-1, 2-3 and 4, columns the distance from the answer. Exact counts throughout
// give 10 + 10 + 20 + 20 + 40 = 100.
constexpr uint8_t kPoints[3][3] = {{10, 5, 1}, {20, 10, 5}, {40, 20, 10}};

ParadeState& S() {
    return gParadeState;
}
ParadeRound& R() {
    return gParadeRound;
}

void Log(const char* what) {
    std::fprintf(stderr, "[minigame] parade count: %s\n", what);
}

// A bit is logged once a game; ParadeCount_ResetGame clears the bits.
void Warn(uint32_t bit, const char* what) {
    if ((gParade.warned & bit) == 0) {
        gParade.warned |= bit;
        std::fprintf(stderr, "[minigame] parade count: %s\n", what);
    }
}

// Reduces the draw by 97 before n, which makes small n a little uneven: with n = 3, 0 comes from
// 33 of the 97 values, 1 and 2 from 32 each. The random number is drawn even when n is not
// positive.
int32_t R97(int32_t n) {
    const int32_t v = int32_t(guRandom() % 97u);
    return n > 0 ? v % n : 0;
}

// Multiplies the rolled parade size; level 0 shares the default with levels out of range.
float SizeFactor() {
    switch (S().level) {
    case 1: return 0.8f;
    case 2:
    case 3: return 1.0f;
    default: return 0.6f;
    }
}

// Stretches the walkers' starting places, so a higher level makes a longer parade.
double SpreadFactor() {
    switch (S().level) {
    case 1: return 0.85;
    case 2: return 1.0;
    case 3: return 1.2;
    default: return 0.7;
    }
}

// Percentage of the draws in rounds 2 and 3 that try an easy question.
int32_t EasyChance() {
    switch (S().level) {
    case 1: return 50;
    case 2: return 30;
    case 3: return 10;
    default: return 70;
    }
}

const int32_t* QuestionTable(int32_t round, int32_t* size) {
    switch (round) {
    case 0: *size = 8; return gParadeQuestions0;
    case 1: *size = 15; return gParadeQuestions1;
    case 2: *size = 7; return gParadeQuestions2;
    case 3: *size = 4; return gParadeQuestions3;
    default: *size = 15; return gParadeQuestions4;
    }
}

// The kind of the round's normal question (0 for a kind the tables should not hold).
int32_t QuestionKind() {
    int32_t size = 0;
    const int32_t* table = QuestionTable(S().round, &size);
    const int32_t index = R().question_index;
    const int32_t kind = index >= 0 && index < size ? table[index] : 0;
    return kind >= 0 && kind < kParadeKinds ? kind : 0;
}

// A kind out of range falls back to kind 0, so the index stays inside the table whatever the
// creature holds.
const ParadeKindParams& Params(int32_t kind) {
    return gParadeKindParams[kind >= 0 && kind < kParadeKinds ? kind : 0];
}
const ParadeKindShape& Shape(int32_t kind) {
    return gParadeKindShape[kind >= 0 && kind < kParadeKinds ? kind : 0];
}

// Pop-ups are placed by their own base and spread, clash by time as well as place, and may have a
// speed below 4.
bool IsPopUp(int32_t kind) {
    return kind == 3 || kind == 4;
}

// Step 2 of the round's set-up: draws until a question is accepted. The 200th refused question
// is taken as it stands.
void ChooseQuestion() {
    ParadeState& s = S();
    ParadeRound& r = R();
    int32_t refused = 0;
    // True asks for another draw. At the 200th refusal it answers false, and the callers'
    // conditions then fall through to accepting the question in hand.
    const auto refuse = [&refused] {
        if (++refused < kQuestionRefusals) {
            return true;
        }
        Log("200 questions refused; the last is taken");
        return false;
    };
    for (;;) {
        if (s.round == 2 || s.round == 3) {
            // The easy chance is rolled again on each attempt, so a refused easy question can be
            // followed by a normal one.
            if (ParadeCount_Random(100) < EasyChance()) {
                r.easy_question = 1;
                r.question_index = ParadeCount_Random(3);
                // Three marks a round: round 3's question 1 is mark 4.
                int32_t& used = r.easy_used[(s.round - 2) * 3 + r.question_index];
                if (used != 0 && refuse()) {
                    continue;
                }
                used = 1;
                return;
            }
            r.easy_question = 0;
        }
        int32_t size = 0;
        const int32_t* table = QuestionTable(s.round, &size);
        r.question_index = ParadeCount_Random(size);
        // Round 4 needs no further check here, because BuildParade draws a kind for each creature.
        if (s.round >= 4) {
            return;
        }
        const int32_t kind = table[r.question_index];
        // Has to come before kKindClass is indexed with the kind.
        if (ParadeCount_CheckKind(kind) < 0) {
            if (refuse()) {
                continue;
            }
            return;
        }
        const int32_t cls = kKindClass[kind];
        // A class comes up once a game among the normal questions, unless the refusals run out,
        // since EndRound keeps class_used. The call to refuse stands last so that it counts a
        // refusal only when there is a reason for one.
        if ((r.class_used[cls - 1] != 0 || s.level < kClassLevel[cls]) && refuse()) {
            continue;
        }
        r.class_used[cls - 1] = 1;
        return;
    }
}

// The variant is the creature's member number in the question's family, and ParadeCount_GetAnswer
// counts by it. Rounds 0, 1 and 4 have the single variant 0; in round 2 two members are mixed even
// when the question asks for one.
int32_t DrawVariant(int32_t qkind) {
    const ParadeState& s = S();
    const ParadeRound& r = R();
    if (r.easy_question != 0) {
        return R97(s.round == 2 ? 2 : 3);
    }
    if (s.round == 2) {
        return R97(2);
    }
    if (s.round == 3) {
        if (qkind == 0 || qkind == 5) {
            return R97(3);
        }
        if (qkind == 3 || qkind == 8) {
            return R97(2);
        }
    }
    return 0;
}

// Members of a normal family have consecutive kinds, so kind 5 with variant 2 is kind 7. Easy
// families are irregular and come from the table, whose round index is valid because easy_question
// is set in rounds 2 and 3 alone.
int32_t KindOf(int32_t qkind, int32_t variant) {
    const ParadeState& s = S();
    const ParadeRound& r = R();
    if (r.easy_question != 0) {
        return kEasyKinds[s.round - 2][r.question_index][variant];
    }
    if (s.round == 2 || s.round == 3) {
        const int32_t kind = qkind + variant;
        return kind < kParadeKinds ? kind : 0;
    }
    return qkind;
}

// The spread of x of a normal round 2 or 3 question (0: the kind's own base and spread).
int32_t NormalSpread(int32_t round, int32_t qkind) {
    switch (qkind) {
    case 0: return 1040;
    case 5: return 1200;
    case 8: return 1360;
    case 10: return round == 2 ? 720 : 0;
    case 13: return round == 2 ? 800 : 0;
    case 15: return round == 2 ? 1280 : 0;
    default: return 0;
    }
}

// Draws a fresh phase, starting x and depth; BuildParade calls it again until nothing clashes,
// keeping kind and variant. Walkers move toward smaller x, so a larger x starts farther back in
// the parade.
void PlaceCreature(ParadeCreature& c, int32_t qkind) {
    const ParadeState& s = S();
    const ParadeRound& r = R();
    const ParadeKindParams& p = Params(c.kind);
    c.phase = ParadeCount_Random(197);
    if (s.round >= 4) {
        if (IsPopUp(c.kind)) {
            c.x = float(p.x_base + ParadeCount_Random(p.x_spread));
            // Replaces the phase drawn above, so that round 4's pop-ups start within parade frames
            // 0-11.
            c.phase = ParadeCount_Random(12);
        } else {
            // A draw of 1000 gives 300 + 700 = 1000 at level 0 and 300 + 1200 = 1500 at level 3.
            c.x = float(300 + ParadeCount_Random(1440) * SpreadFactor());
        }
    } else if (r.easy_question != 0) {
        static constexpr int32_t kEasySpread[2][3] = {{800, 1280, 800}, {1360, 1040, 1120}};
        c.x = float(300 + ParadeCount_Random(kEasySpread[s.round - 2][r.question_index]) * SpreadFactor());
    } else if (s.round == 2 || s.round == 3) {
        const int32_t n = NormalSpread(s.round, qkind);
        // Question kind 3 covers the pop-ups 3 and 4; it and the kinds without a spread of their
        // own use the creature's parameters, unscaled by level.
        if (qkind == 3 || n == 0) {
            c.x = float(p.x_base + ParadeCount_Random(p.x_spread));
        } else {
            c.x = float(300 + ParadeCount_Random(n) * SpreadFactor());
        }
    } else {
        const int32_t d = ParadeCount_Random(p.x_spread);
        c.x = IsPopUp(c.kind) ? float(p.x_base + d) : float(p.x_base + d * SpreadFactor());
    }
    c.depth = float(p.depth_base + ParadeCount_Random(p.depth_spread));
}

// Compares with the first placed creatures only; later entries may still hold data of an earlier
// attempt.
bool Clashes(const ParadeCreature& c, int32_t placed) {
    const ParadeKindShape& shape = Shape(c.kind);
    const int32_t x = int32_t(float(int32_t(c.x)) + shape.x_offset);
    // Three times the height is added to the depth, the same measure that SortKey sorts by.
    const int32_t y = int32_t(float(int32_t(c.depth)) + 3.0f * shape.height);
    const int64_t gap = gParadeDepthGaps[S().round >= 0 && S().round < 5 ? S().round : 0];
    for (int32_t j = 0; j < placed; j++) {
        const ParadeCreature& o = R().creature[j];
        const ParadeKindShape& os = Shape(o.kind);
        const int64_t dx = x - int32_t(o.x + os.x_offset);
        const int64_t dy = y - int32_t(o.depth + 3.0f * os.height);
        const int64_t dp = c.phase - o.phase;
        if (IsPopUp(c.kind)) {
            // Pop-ups clash when both time and place are near: phases 23 apart give 529 and can
            // clash, 24 apart give 576 and cannot. This agrees with the 24 frames that
            // ParadeCount_PopUpFrame gives a pop-up.
            if (dp * dp <= 575 && dx * dx + dy * dy <= 8191) {
                return true;
            }
        } else if (dx * dx + dy * dy < 1024 || (dy * dy < gap && dx * dx < 409600)) {
            // Either closer than 32 units in all, or at nearly the same depth and less than 640
            // apart in x (640 x 640 = 409600).
            return true;
        }
    }
    return false;
}

// Drawn after the variants, so it may ask for a member the parade lacks; BuildParade tests the
// answer for that. A normal question of kind 5 in round 3 gets codes 0-2, so its variant 2 walks
// along uncounted.
void DrawSubKind(int32_t qkind) {
    const ParadeState& s = S();
    ParadeRound& r = R();
    r.sub_kind = 0;
    if (r.easy_question != 0) {
        r.sub_kind = s.round == 2 ? R97(3) : kThreeMemberSubKinds[R97(4)];
    } else if (s.round == 2) {
        if (qkind == 0 || qkind == 3 || qkind == 5 || qkind == 8 || qkind == 10 || qkind == 15) {
            r.sub_kind = R97(3);
        }
    } else if (s.round == 3) {
        if (qkind == 0) {
            r.sub_kind = kThreeMemberSubKinds[R97(4)];
        } else if (qkind == 3 || qkind == 5 || qkind == 8) {
            r.sub_kind = R97(3);
        }
    }
}

// After 64 rebuilds: the parade keeps what it placed and its first creatures take the counted
// variants, so that the answer is at least 1.
void ForceAnswer(int32_t qkind) {
    // needed lists one variant for each member the answer depends on. sub_kind 2 needs both 0 and
    // 1, because ParadeCount_GetAnswer gives 0 when either is missing.
    ParadeRound& r = R();
    int32_t needed[3] = {0, 0, 0};
    int32_t n = 1;
    const int32_t round = S().round;
    if (round == 2 || round == 3) {
        switch (r.sub_kind) {
        case 1: needed[0] = 1; break;
        case 2: needed[1] = 1; n = 2; break;
        case 3: needed[0] = 2; break;
        case 6: needed[1] = 1; needed[2] = 2; n = 3; break;
        default: break;
        }
    } else if (round < 2) {
        needed[0] = r.sub_kind;
    }
    if (r.count < n) {
        for (int32_t i = r.count; i < n; i++) {
            r.creature[i] = r.creature[0];
        }
        r.count = n;
    }
    if (round <= 3) {
        for (int32_t i = 0; i < n; i++) {
            // Variant and kind change together, as the answer goes by the variant and the spawned
            // actor by the kind; the position stays.
            r.creature[i].variant = needed[i];
            r.creature[i].kind = r.easy_question != 0 ? kEasyKinds[round - 2][r.question_index][needed[i]]
                                                      : KindOf(qkind, needed[i]);
        }
    }
}

// Step 3 of the round's set-up: places the parade until its answer is not 0.
void BuildParade(int32_t qkind) {
    ParadeRound& r = R();
    // Each pass draws the whole parade again, its size included. Passes 0-63 may be thrown away;
    // pass 64 is the last and is kept whatever it holds.
    for (int32_t rebuilds = 0;; rebuilds++) {
        const bool last = rebuilds >= kRebuilds;
        ParadeCount_RollCreatureCount();
        bool kept = false;
        int32_t failures = 0;
        int32_t placed = 0;
        for (int32_t i = 0; i < r.count && failures < kPlacementBudget; i++) {
            ParadeCreature& c = r.creature[i];
            c.variant = DrawVariant(qkind);
            if (S().round >= 4) {
                // Round 4 mixes kinds freely, one draw for each creature, and a refused kind
                // becomes 0.
                const int32_t kind = gParadeQuestions4[R97(15)];
                c.kind = ParadeCount_CheckKind(kind) < 0 ? 0 : kind;
            } else {
                c.kind = KindOf(qkind, c.variant);
            }
            // On a clash just the placement is redrawn. Failures add up over all creatures, and
            // the 201st ends both loops.
            for (;;) {
                PlaceCreature(c, qkind);
                if (!Clashes(c, i)) {
                    placed = i + 1;
                    break;
                }
                if (++failures >= kPlacementBudget) {
                    break;
                }
            }
        }
        if (failures >= kPlacementBudget) {
            if (!last) {
                continue;
            }
            // Cuts the parade to the creatures that found a place, so that the one still clashing
            // is not spawned.
            r.count = placed > 0 ? placed : 1;
            kept = true;
        }
        DrawSubKind(qkind);
        // An answer of 0 cannot stand, because a count of 0 earns no points.
        if (ParadeCount_GetAnswer() == 0) {
            if (!last) {
                continue;
            }
            ForceAnswer(qkind);
            kept = true;
        }
        if (kept) {
            Log("no answerable parade after 64 rebuilds; the placed one is kept");
        }
        return;
    }
}

float SortKey(const ParadeCreature& c) {
    return c.depth + 3.0f * Shape(c.kind).height;
}

void SetPlatformFrames(int32_t frame) {
    for (ParadePlayerLook& look : gParadeLooks) {
        look.platform_frame = frame;
    }
}

bool AnyPending() {
    for (int32_t p : S().pending_points) {
        if (p > 0) {
            return true;
        }
    }
    return false;
}

// A look with anim_hold set keeps its animation even with no frames left; the others fall back to
// animation 0.
void FinishedAnimsToIdle() {
    for (ParadePlayerLook& look : gParadeLooks) {
        if (look.anim_left <= 0 && look.anim_hold == 0 && look.creature_anim != 0) {
            look.creature_anim = 0;
            look.creature_tex_anim = 0;
        }
    }
}

// Step 3 of the reveal (and of the final scoring at 210): each player's pending points, the exact
// and pointless marks.
void ScoreRound(bool delays) {
    ParadeState& s = S();
    const int32_t answer = ParadeCount_GetAnswer();
    gParade.reveal_exact = 0;
    for (int32_t p = 0; p < 4; p++) {
        // Points wait in pending_points, and the callers move them into score one at a time, so
        // that the display counts up.
        s.pending_points[p] = ParadeCount_PointsForCount(s.press_count[p]);
        if (s.press_count[p] == answer) {
            gParade.reveal_exact = 1;
        }
    }
    if (gParade.reveal_exact != 0) {
        Sound_Play(kSoundRequestParadeExact);
    }
    // Delays of 0-5 frames spread the four reactions out from frame 90 of the reveal.
    if (delays) {
        for (ParadePlayerLook& look : gParadeLooks) {
            look.reaction_delay = ParadeCount_Random(6);
        }
    }
    // Has to follow the loop that fills pending_points. It is 1 when all four players were more
    // than 2 off or did not press.
    gParade.reveal_pointless = AnyPending() ? 0 : 1;
    if (gParade.reveal_pointless != 0) {
        Sound_Play(kSoundRequestParadeNobodyScores);
    }
}

// Closes rounds 0-3; round 4 leaves ParadeCount_StepReveal before this is reached. It clears the
// round, moves on to the next question and adjusts the parade size and the level by the totals.
void EndRound() {
    ParadeState& s = S();
    ParadeRound& r = R();
    s.parade_frame = 0;
    for (int32_t& c : s.press_count) {
        c = 0;
    }
    int32_t class_used[7], easy_used[6];
    // The used marks outlive the round: clearing them with the rest would let a class or an easy
    // question come up again in the same game.
    std::memcpy(class_used, r.class_used, sizeof class_used);
    std::memcpy(easy_used, r.easy_used, sizeof easy_used);
    r = {};
    std::memcpy(r.class_used, class_used, sizeof class_used);
    std::memcpy(r.easy_used, easy_used, sizeof easy_used);
    s.state_frame = 0;
    const int32_t finished = s.round++;
    gParadeRun.state = 5;
    // The highest total possible after each round: 10, 10 + 10, then 20 more for each of rounds 2
    // and 3.
    static constexpr int32_t kBest[4] = {10, 20, 40, 60};
    // How many players must hold that total for the bonus: three after rounds 0 and 1, two after
    // round 2, one after round 3.
    static constexpr int32_t kBonusAt[4] = {3, 3, 2, 1};
    if (finished < 0 || finished > 3) {
        return;
    }
    int32_t best = 0;
    for (int32_t score : s.score) {
        best += score == kBest[finished];
    }
    if (best >= kBonusAt[finished]) {
        // Makes the parades of the later rounds larger; four rounds can add 8 in all.
        s.count_bonus += 2;
    }
    // The level rises twice at most, from the 1 that an all-human game starts with to 3, which
    // keeps it inside the level tables.
    if ((finished == 0 || finished == 2) && best == 4 && s.all_human == 1) {
        s.level += 1;
    }
}

int16_t TurnToward(int16_t yaw, int16_t target, int32_t step) {
    // The 16-bit difference picks the shorter way round: from 32000 to -32000 it is 1536, not
    // -64000, so the turn goes on through the wrap.
    const int32_t d = int16_t(uint16_t(target) - uint16_t(yaw));
    if (d > step) {
        return int16_t(yaw + step);
    }
    if (d < -step) {
        return int16_t(yaw - step);
    }
    return target;
}

// Sets the button in the player's own pad, so that ParadeCount_StepCounting reads computer and
// human presses by the same test.
void PressA(int32_t player) {
    if (InputPad* pad = Input_PlayerPad[player]) {
        pad->pressed |= kA;
    }
}

// t = (1 - cos(180 degrees x frame / frames)) / 2, the degrees turned into a 16-bit angle.
float Ease(int32_t frame, int32_t frames) {
    // Runs from 0 to 1, slow at both ends: frame 30 of 120 is 45 degrees and gives about 0.146.
    // frames must not be 0.
    return (1.0f - Math_Cos(ParadeCount_Angle(180.0f * float(frame) / float(frames)))) / 2.0f;
}

}  // namespace

// 65535 units stand for 360 degrees. Going through int32_t lets negative degrees wrap into the
// 16-bit range: -90 becomes -16384 and then 49152.
uint16_t ParadeCount_Angle(float degrees) {
    const float a = degrees * 182.04167f;
    return uint16_t(int32_t(a < 0.0f ? a - 0.5f : a + 0.5f));
}

void ParadeCount_SetCamera(int32_t set) {
    for (int32_t k = 0; k < 4; k++) {
        gParadeCamera[k] = gParadeCameraTable[set * 4 + k];
    }
}

// Blends the four camera values of two table sets; frame 0 gives the set from, and frame equal to
// frames gives the set to.
void ParadeCount_EaseCamera(int32_t from, int32_t to, int32_t frame, int32_t frames) {
    const float t = Ease(frame, frames);
    for (int32_t k = 0; k < 4; k++) {
        gParadeCamera[k] = t * gParadeCameraTable[to * 4 + k] + (1.0f - t) * gParadeCameraTable[from * 4 + k];
    }
}

// Runs frames 0-135. At 135 it leaves without the closing increment, so the question starts on its
// frame 0, where ParadeCount_StepQuestion sets up the round.
void ParadeCount_StepOpeningSweep() {
    ParadeState& s = S();
    ParadeCount_EaseCamera(0, 1, s.state_frame, 135);
    if (s.state_frame == 25) {
        Music_Start(29);
        s.intro_jingle_started = 1;
    }
    if (s.state_frame == 135) {
        s.state_frame = 0;
        gParadeRun.state = 5;
        return;
    }
    s.state_frame += 1;
}

// Gives 0 to n - 1, and 0 for an n of 0 or less, in which case a random number is still used up.
int32_t ParadeCount_Random(int32_t n) {
    const uint32_t v = guRandom();
    return n > 0 ? int32_t(v % uint32_t(n)) : 0;
}

// Gives the kind back or -1, with one log line a game. Callers must turn the -1 away before using
// the result as an index.
int32_t ParadeCount_CheckKind(int32_t kind) {
    if (kind >= 0 && kind < kParadeKinds) {
        return kind;
    }
    Warn(1, "a question table holds a kind outside 0-16");
    return -1;
}

// Bit p of humans marks player p: humans 5 makes players 0 and 2 human. Without a context, and in
// a demo, all four are computers.
bool ParadeCount_IsComputer(int32_t player) {
    const MgContext* c = gParadeContext;
    if (c == nullptr || c->kind == kMgKindDemo) {
        return true;
    }
    return (c->humans & (1 << player)) == 0;
}

// Stands each creature on its platform and clears its look. The platform's y is the base from
// which the tower later rises.
void ParadeCount_InitPlayers() {
    for (int32_t i = 0; i < 4; i++) {
        ModelObject& platform = gParadePlatforms[i];
        platform.position = {kPlatformX[i], 10.0f, 0.0f};
        platform.rotation = {0, 0, 0};
        platform.scale = {0.1f, 0.1f, 0.1f};
        ModelObject& creature = gParadeCreatures[i];
        creature.position = platform.position;
        creature.rotation = {0, 0, 0};
        creature.scale = {0.075f, 0.075f, 0.075f};
        gParadeLooks[i] = {};
        gParadeLooks[i].platform_frame = kIdleFrame;
    }
}

void ParadeCount_ResetGame() {
    // Comes first, because the mark handle below is read from the fresh state and the level is
    // written into it.
    std::memcpy(&gParadeState, gParadeInitialState, sizeof gParadeState);
    ParadeState& s = S();
    PulseMarker_HideAll(uint64_t(uint32_t(s.pulse_mark_handle)));
    ParadeCount_ShowCreatures(false);
    if (gParadePool.slots != nullptr) {
        MgActor_DespawnAll(&gParadePool);
    }
    for (ParadeSample& sample : gParadeSamples) {
        sample = {};
    }
    // Clears the used marks too, unlike EndRound, so that a new game can ask the same questions
    // again.
    gParadeRound = {};
    ParadeCount_SetCamera(1);
    for (int32_t i = 0; i < 4; i++) {
        gParadePlatforms[i].position.y = 10.0f;
        gParadePlatforms[i].rotation.y = 0;
        gParadeLooks[i].platform_frame = kIdleFrame;
        gParadeWinner[i] = 0;
    }
    gParade.warned = 0;
    gParade.reveal_exact = gParade.reveal_pointless = 0;
    const MgContext* c = gParadeContext;
    // A level above 3 is ignored, and the initial state's level stands.
    if (c != nullptr && c->level <= 3) {
        s.level = c->level;
    }
    // Four humans override the context's level with 1, and all_human lets EndRound raise it.
    if (c != nullptr && (c->humans & 15) == 15) {
        s.level = 1;
        s.all_human = 1;
    } else {
        s.all_human = 0;
    }
}

// The size factor applies after the bonus, and the fraction is dropped: round 1 with a bonus of 2
// and a draw of 10 makes 17, which at level 0 is 17 x 0.6 = 10.2, so 10 creatures.
void ParadeCount_RollCreatureCount() {
    const ParadeState& s = S();
    int32_t n = 0;
    switch (s.round) {
    case 0: n = 5 + ParadeCount_Random(6); break;
    case 1: n = s.count_bonus + 5 + ParadeCount_Random(11); break;
    case 2: n = s.count_bonus + 10 + ParadeCount_Random(11); break;
    case 3: n = s.count_bonus + 10 + ParadeCount_Random(16); break;
    default: n = s.count_bonus + 20 + ParadeCount_Random(11); break;
    }
    const int32_t count = int32_t(float(n) * SizeFactor());
    // gParadeSamples has 40 entries, and spawned creatures index it by their place in the parade.
    R().count = count < 0 ? 0 : (count > 40 ? 40 : count);
}

// Tallies variants and not places, so sorting the parade does not change the answer. With 3 of
// variant 0 and 4 of variant 1, sub_kind 2 gives 7; with no variant 1 it gives 0, which makes
// BuildParade try again.
int32_t ParadeCount_GetAnswer() {
    const ParadeRound& r = R();
    const int32_t round = S().round;
    int32_t of[3] = {0, 0, 0};
    for (int32_t i = 0; i < r.count; i++) {
        const int32_t v = r.creature[i].variant;
        if (v >= 0 && v < 3) {
            of[v]++;
        }
    }
    if (round == 0 || round == 1) {
        return r.sub_kind >= 0 && r.sub_kind < 3 ? of[r.sub_kind] : 0;
    }
    if (round == 2 || round == 3) {
        switch (r.sub_kind) {
        case 0:
        case 1: return of[r.sub_kind];
        case 2: return of[0] > 0 && of[1] > 0 ? of[0] + of[1] : 0;
        case 3: return of[2];
        // All three members must be present, as both must for the sum above; then the whole parade
        // is the answer.
        case 6: return of[0] > 0 && of[1] > 0 && of[2] > 0 ? r.count : 0;
        default: return 0;
        }
    }
    return round == 4 ? r.count : 0;
}

// Finds the first of seven thresholds above a draw of 0-199 and adds that column's offset to the
// true answer. Each level has six rows, so level 2 in round 3 reads row 15. The level is the
// context's, not the one EndRound raises.
int32_t ParadeCount_ChooseComputerTarget(int32_t player) {
    const ParadeState& s = S();
    const int32_t level = gParadeContext != nullptr ? gParadeContext->level : 0;
    const int32_t first = level >= 1 && level <= 3 ? level * 6 : 0;
    const int32_t h = ParadeCount_Random(200);
    const auto pick = [h](int32_t row) {
        for (int32_t k = 0; k < 7; k++) {
            if (h < gParadeThresholds[row * 7 + k]) {
                return k;
            }
        }
        return -1;
    };
    int32_t k = -1;
    // 60 is the best total before the last round; a player who holds it has row 5 of the level.
    if (s.round == 4 && player >= 0 && player < 4 && s.score[player] == 60) {
        k = pick(first + 5);
    }
    if (k < 0 && s.round >= 0 && s.round <= 5) {
        k = pick(first + s.round);
    }
    if (k < 0) {
        // No threshold was above the draw: the target is fixed, whatever the answer.
        return 28;
    }
    const int32_t target = ParadeCount_GetAnswer() + gParadeGuessOffsets[k];
    // At least 1, because a count of 0 cannot score.
    return target < 2 ? 1 : target;
}

// A count of 0 earns nothing, even next to an answer of 1. In round 2 a count of 11 for an answer
// of 12 is 1 off and earns kPoints[1][1] = 10.
uint8_t ParadeCount_PointsForCount(int32_t count) {
    const int32_t round = S().round;
    if (count == 0 || round < 0 || round > 4) {
        return 0;
    }
    const int32_t distance = std::abs(count - ParadeCount_GetAnswer());
    if (distance > 2) {
        return 0;
    }
    return kPoints[round < 2 ? 0 : (round < 4 ? 1 : 2)][distance];
}

// The order matters: the parade needs the question, the targets need the parade's answer, and the
// spawning needs the sorted list.
void ParadeCount_SetupRound() {
    ParadeState& s = S();
    ParadeRound& r = R();
    s.in_view_tally = 0;
    s.parade_frame = 0;
    if (gParadePool.slots != nullptr) {
        MgActor_DespawnAll(&gParadePool);
    }
    r.live_actors = 0;
    ChooseQuestion();
    const int32_t qkind = s.round >= 4 ? 0 : QuestionKind();
    BuildParade(qkind);
    for (int32_t p = 0; p < 4; p++) {
        const int32_t target = ParadeCount_ChooseComputerTarget(p);
        r.computer_target[p] = target;
        // The divisor sets the chance of a press in a frame, so larger targets press more often:
        // target 12 gives 1 in 10 and target 30 gives 1 in 3.
        r.computer_divisor[p] = target <= 4 ? 20 : (target <= 14 ? 10 : (target <= 24 ? 5 : 3));
    }
    // Exchange sort by rising SortKey in count - 1 passes. Whole creatures change places, so a
    // variant stays with its kind.
    for (int32_t pass = 1; pass < r.count; pass++) {
        for (int32_t i = 0; i + 1 < r.count; i++) {
            if (SortKey(r.creature[i + 1]) < SortKey(r.creature[i])) {
                const ParadeCreature t = r.creature[i];
                r.creature[i] = r.creature[i + 1];
                r.creature[i + 1] = t;
            }
        }
    }
    for (int32_t i = 0; i < r.count; i++) {
        ParadeCount_SpawnCreature(i);
    }
}

// The shadow and the creature share one drawn speed and one counter, so that the pair moves
// together.
void ParadeCount_SpawnCreature(int32_t i) {
    if (i < 0 || i >= 40 || gParadePool.slots == nullptr) {
        return;
    }
    const ParadeCreature& c = R().creature[i];
    const ParadeKindParams& p = Params(c.kind);
    const ParadeKindShape& shape = Shape(c.kind);
    int32_t speed = p.speed_base + ParadeCount_Random(p.speed_spread + 1);
    static constexpr float kLevelSpeed[4] = {0.7f, 0.85f, 1.0f, 1.2f};
    const int32_t level = S().level;
    speed = int32_t(float(speed) * kLevelSpeed[level >= 0 && level <= 3 ? level : 0]);
    if (Video_GetFrameRate() != 60) {
        // At 50 frames a second a step 60 / 50 = 1.2 times as long covers the same distance in the
        // same time.
        speed = int32_t(float(speed) * 1.2f);
    }
    // The counting ends when no actor is live, and a walker with speed 0 would not reach the left
    // edge.
    if (!IsPopUp(c.kind) && speed < 4) {
        speed = 4;
    }
    // ParadeCount_UpdateWalker removes an actor whose count is above 0. A pop-up with phase 10
    // starts at -35; walkers start at -1000, which gives them far longer to reach the left edge.
    const int32_t counter = IsPopUp(c.kind) ? -c.phase - 25 : -1000;
    MgActor* shadow = MgActor_Spawn(&gParadePool, ParadeCount_UpdateWalker);
    if (shadow != nullptr) {
        shadow->model.position = {c.x - shape.x_offset, -shape.height, c.depth};
        shadow->model.rotation = {int16_t(0xBFFF), 0, 0};
        shadow->model.scale = {shape.shadow_scale, shape.shadow_scale, shape.shadow_scale};
        shadow->velocity[0] = float(speed);
        shadow->frames = counter;
        // The shadow has no sample, so it does not weigh in the average place that the players'
        // creatures look at.
        shadow->data = nullptr;
        gParadeActorValue[shadow - gParadeActors] = 3400 + c.phase;
        // Counted only when the spawn succeeded, since the counting waits for live_actors to fall
        // back to 0.
        R().live_actors += 1;
    }
    MgActor* creature = MgActor_Spawn(&gParadePool, ParadeCount_UpdateWalker);
    if (creature != nullptr) {
        creature->model.position = {c.x, 0.0f, c.depth};
        creature->model.scale = {p.scale, p.scale, p.scale};
        creature->velocity[0] = float(speed);
        creature->frames = counter;
        creature->data = &gParadeSamples[i];
        gParadeActorValue[creature - gParadeActors] = c.kind * 200 + c.phase;
        R().live_actors += 1;
    }
}

// Moves creatures and shadows alike, told apart by data. It works on gMgCurrentActor and relies on
// ParadeCount_StepCounting having set in_view_now to 0 for the frame.
void ParadeCount_UpdateWalker() {
    MgActor* a = gMgCurrentActor;
    ParadeState& s = S();
    const float speed = a->velocity[0];
    a->model.position.x -= speed;
    auto* sample = static_cast<ParadeSample*>(a->data);
    if (sample != nullptr) {
        sample->x = a->model.position.x;
        sample->depth = a->model.position.z;
        sample->active = 1;
    }
    // Standing actors are left out here; they add to the tally when their time is up.
    if (speed != 0.0f && a->model.position.x < 135.0f) {
        s.in_view_tally += 1;
        s.in_view_now += 1;
    }
    bool remove = false;
    if (a->frames > 0) {
        s.in_view_tally += 1;
        remove = true;
    } else if (a->model.position.x < -250.0f) {
        remove = true;
    }
    if (remove) {
        if (sample != nullptr) {
            // Otherwise the last place of a creature that has gone would still count in the
            // average.
            sample->active = 0;
        }
        R().live_actors -= 1;
        MgActor_Despawn(&gParadePool, a);
        // A walker past -250 was added to in_view_now above, so taking it off along with
        // live_actors keeps the two comparable.
        s.in_view_now -= 1;
    }
}

// Runs frames 0-83 and builds the round on frame 0. The portraits come after
// ParadeCount_SetupRound because they take their kinds from the new question.
void ParadeCount_StepQuestion() {
    ParadeState& s = S();
    if (s.state_frame == 0) {
        // The started mark lasts for the game, so the music is requested once.
        if (s.round == 0 && s.main_music_started == 0) {
            Music_Start(30);
            s.main_music_started = 1;
        }
        Sound_Play(s.round == 4 ? kSoundRequestParadeFinalQuestion : kSoundRequestParadeQuestion);
        ParadeCount_SetupRound();
        ParadeCount_SetPortraits();
    }
    if (s.state_frame == 36) {
        Sound_Play(kSoundRequestParadeQuestionCue);
    }
    if (s.state_frame == 83) {
        s.state_frame = 0;
        gParadeRun.state = 6;
        return;
    }
    s.state_frame += 1;
}

// Has to run before the presses of the same frame are read, as it both removes and sets the
// button.
void ParadeCount_DriveComputerPresses() {
    const ParadeState& s = S();
    const ParadeRound& r = R();
    static constexpr int32_t kWait60[4] = {21, 18, 15, 12};
    static constexpr int32_t kWait50[4] = {25, 21, 18, 14};
    for (int32_t p = 0; p < 4; p++) {
        if (!ParadeCount_IsComputer(p)) {
            continue;
        }
        if (InputPad* pad = Input_PlayerPad[p]) {
            // Takes the real button away first, so that a controller at a computer player's place
            // cannot add to the count.
            pad->pressed &= uint16_t(~kA);
        }
        // Nothing is pressed before an actor has come into view; the level test guards the wait
        // tables.
        if (s.in_view_tally == 0 || s.level < 0 || s.level > 3) {
            continue;
        }
        const int32_t count = s.press_count[p];
        const int32_t since = s.frames_since_press[p];
        const bool short_of = count < r.computer_target[p];
        if (r.live_actors == 0) {
            // With the stage empty, a count of 0 is pressed up at once, as 0 earns nothing. Others
            // short of their target press with twice the usual chance, 2 in 10 for target 12, once
            // 4 frames have passed.
            if (count == 0 || (short_of && since >= 4 && ParadeCount_Random(r.computer_divisor[p]) < 2)) {
                PressA(p);
            }
            continue;
        }
        // The wait drops to 3 once all live actors are in view, which lets the computers catch up.
        // With a wait of 12, since must have reached 13.
        const int32_t wait =
            s.all_in_view != 0 ? 3 : (gParade.is_60hz != 0 ? kWait60[s.level] : kWait50[s.level]);
        if (short_of && since > wait && ParadeCount_Random(r.computer_divisor[p]) == 0) {
            PressA(p);
        }
    }
}

// state_frame stands still while actors are live, so the closing frames 0-60 begin when the stage
// is empty, and presses still count during them.
void ParadeCount_StepCounting() {
    ParadeState& s = S();
    ParadeRound& r = R();
    ParadeCount_DriveComputerPresses();
    for (int32_t p = 0; p < 4; p++) {
        gParadeLooks[p].platform_frame = kIdleFrame;
        // Starting from the platform in each frame keeps the dips below from adding up over
        // frames.
        gParadeCreatures[p].position = gParadePlatforms[p].position;
        s.frames_since_press[p] += 1;
    }
    for (int32_t p = 0; p < 4; p++) {
        // Stops at 99, as the plates have two places for a count.
        if ((Input_Pressed(p) & kA) != 0 && s.press_count[p] < 99) {
            gParadeLooks[p].platform_frame = kPressedFrame;
            s.frames_since_press[p] = 0;
            s.press_count[p] += 1;
            gParadeCreatures[p].position.y -= 1.5f;
            Sound_PlayForSide(kSoundRequestParadePress, p);
        }
    }
    for (int32_t p = 0; p < 4; p++) {
        if (s.frames_since_press[p] <= 2) {
            // Together with the 1.5 above, a press lowers the creature by 3.0 on its own frame,
            // then by 1.0 and 0.5 on the next two.
            gParadeCreatures[p].position.y -= 1.5f - 0.5f * float(s.frames_since_press[p]);
        }
    }
    float sum_x = 0.0f, sum_depth = 0.0f;
    int32_t active = 0;
    for (const ParadeSample& sample : gParadeSamples) {
        if (sample.active != 0) {
            sum_x += sample.x;
            sum_depth += sample.depth;
            active++;
        }
    }
    if (active > 0) {
        const float mx = sum_x / float(active), md = sum_depth / float(active);
        for (ModelObject& c : gParadeCreatures) {
            const int16_t target = int16_t(0x3FFF - Math_Atan2(mx - c.position.x, md - c.position.z));
            // 273 angle units are about 1.5 degrees a frame; the turn back to 0 once the stage is
            // empty uses 1092, about 6 degrees.
            c.rotation.y = TurnToward(c.rotation.y, target, 273);
        }
    }
    ParadeCount_UpdateFinishSign();
    // Counted afresh by the actors in the update that follows, then compared with live_actors,
    // which the same update may lower.
    s.in_view_now = 0;
    if (gParadePool.slots != nullptr) {
        MgActor_UpdateAll(&gParadePool);
    }
    s.all_in_view = r.live_actors == s.in_view_now ? 1 : 0;
    s.parade_frame += 1;
    if (r.live_actors != 0) {
        return;
    }
    if (s.state_frame == 50) {
        Sound_Play(kSoundRequestParadeCountingWindow);
    }
    for (ModelObject& c : gParadeCreatures) {
        c.rotation.y = TurnToward(c.rotation.y, 0, 1092);
    }
    if (s.state_frame == 60) {
        s.state_frame = 0;
        gParadeRun.state = 7;
        return;
    }
    s.state_frame += 1;
}

void ParadeCount_StartAnim(int32_t player, int32_t anim, int32_t tex_anim, int32_t hold) {
    ParadePlayerLook& look = gParadeLooks[player];
    look.creature_anim = anim;
    look.creature_tex_anim = tex_anim;
    look.anim_left = 0;  // the host creatures carry no animation: it is over at once
    look.anim_hold = hold;
}

// Frames 30-58 roll, 60 reveals, 90-129 react and count the points in, and 190 ends the round.
void ParadeCount_StepReveal() {
    ParadeState& s = S();
    const int32_t f = s.state_frame;
    ParadeCount_UpdateFinishSign();
    // Round 4 goes on to the final tally unscored; ParadeCount_StepFinal scores it at its frame
    // 210.
    if (s.round == 4 && f > 28) {
        s.state_frame = 0;
        gParadeRun.state = 8;
        return;
    }
    if (f < 30) {
        SetPlatformFrames(kIdleFrame);
    } else if (f <= 58) {
        Sound_Play(kSoundRequestParadeRevealRoll);
    } else if (f == 60) {
        Sound_Play(kSoundRequestParadeRevealed);
    }
    if (f == 90) {
        ScoreRound(true);
    }
    if (f >= 90 && f <= 129) {
        const int32_t answer = ParadeCount_GetAnswer();
        for (int32_t p = 0; p < 4; p++) {
            // The delay is 0-5, so the last reaction starts at frame 95, and the early end below
            // waits for f > 95 for that reason. Players who are 1 or 2 off get no reaction.
            if (f == 90 + gParadeLooks[p].reaction_delay) {
                const int32_t off = std::abs(s.press_count[p] - answer);
                if (off == 0) {
                    ParadeCount_StartAnim(p, 2, 0, 0);
                } else if (off >= 3) {
                    ParadeCount_StartAnim(p, 3, gParadeSecondForm[p] == 0 ? 2 : 0, 0);
                }
            }
        }
        SetPlatformFrames(kIdleFrame);
        // One point per even frame: frames 90-129 hold 20 of them, just enough for the 20 points
        // of an exact count in rounds 2 and 3.
        if ((f & 1) == 0) {
            bool counted = false;
            for (int32_t p = 0; p < 4; p++) {
                if (s.pending_points[p] > 0) {
                    s.pending_points[p] -= 1;
                    s.score[p] += 1;
                    gParadeLooks[p].platform_frame = kPressedFrame;
                    counted = true;
                }
            }
            if (counted) {
                Sound_Play(kSoundRequestParadePointCounted);
            }
        }
        if (!AnyPending() && f > 95) {
            // The closing increment makes it 130, past the counting, so the rest before frame 190
            // begins at once.
            s.state_frame = 129;
        }
    }
    if (f >= 90 && gParade.reveal_pointless == 0) {
        Sound_Play(s.round == 4 ? kSoundRequestFanfare3
                                : (gParade.reveal_exact != 0 ? kSoundRequestFanfare2 : kSoundRequestFanfare1));
    }
    FinishedAnimsToIdle();
    // Leaves without the increment, so that the 0 set by EndRound stands and the next question
    // starts on its first frame.
    if (s.state_frame >= 190) {
        EndRound();
        return;
    }
    s.state_frame += 1;
}

// The phases go by state_frame, which keeps running through the change to state 9. pending_points
// serves in turn as the towers' first rise, the last round's points and the finale's rise or fall.
void ParadeCount_StepFinal() {
    ParadeState& s = S();
    const int32_t u = s.state_frame;
    if (gParadeContext != nullptr && gParadeContext->kind == kMgKindDemo) {
        MgDemo_Stop(&gParadeRun.demo);
    }
    // Points move on even frames; the echo repeats the sound once on the odd frame after, so that
    // the steps are heard at twice the rate.
    const auto tick = [&s](bool rose, bool odd) {
        if (rose) {
            Sound_Play(kSoundRequestParadeTowerStep);
            s.tick_echo = 1;
        } else if (odd && s.tick_echo != 0) {
            Sound_Play(kSoundRequestParadeTowerStep);
            s.tick_echo = 0;
        }
    };
    if (u <= 119) {
        ParadeCount_EaseCamera(1, 2, u, 120);
        if (u == 0) {
            Music_Start(31);
            for (int32_t p = 0; p < 4; p++) {
                // The towers rise to the totals so far without changing score. At most 60 points
                // wait here, and frames 0-119 hold 60 even frames.
                s.pending_points[p] = s.score[p];
            }
        }
        SetPlatformFrames(kIdleFrame);
        bool rose = false;
        if ((u & 1) == 0) {
            for (int32_t p = 0; p < 4; p++) {
                if (s.pending_points[p] > 0) {
                    s.pending_points[p] -= 1;
                    gParadePlatforms[p].position.y += kTowerStep;
                    gParadeLooks[p].platform_frame = kPressedFrame;
                    rose = true;
                }
            }
        }
        tick(rose, (u & 1) != 0);
    }
    if (u == 180) {
        Music_Start(32);
    }
    if (u == 210) {
        // No reaction delays here: the finale's animations start together after frame 340.
        ScoreRound(false);
    }
    // The count-up starts on the scoring frame itself, so that its 40 even frames hold the final
    // round's 40 points.
    if (u >= 210 && u <= 289 && gParade.reveal_pointless == 0) {
        Sound_Play(kSoundRequestFanfare3);
        SetPlatformFrames(kIdleFrame);
        bool rose = false;
        if ((u & 1) == 0) {
            for (int32_t p = 0; p < 4; p++) {
                if (s.pending_points[p] > 0) {
                    s.pending_points[p] -= 1;
                    s.score[p] += 1;
                    gParadePlatforms[p].position.y += kTowerStep;
                    gParadeLooks[p].platform_frame = kPressedFrame;
                    rose = true;
                }
            }
            if (rose) {
                Sound_Play(kSoundRequestParadeFinalCount);
            }
        }
        tick(rose, (u & 1) != 0);
        if (!AnyPending()) {
            // Ends the count early, so that the next frame is 290, where the winners are found.
            // When 10 is the most a player has to come, the points are in by frame 228.
            s.state_frame = 289;
        }
    }
    // Read again, since the count-up may have moved state_frame on.
    const int32_t v = s.state_frame;
    if (v == 290) {
        ParadeCount_ShowWinners();
    }
    if (v >= 291 && v <= 339 && gParade.reveal_pointless == 0) {
        Sound_Play(kSoundRequestFanfare3);
    }
    if (v == 340) {
        // A loser's tower has its whole score to fall, a winner's the rest up to 100 to rise, so
        // the winners end at the same height.
        for (int32_t p = 0; p < 4; p++) {
            if (gParadeWinner[p] == 0) {
                s.loser[p] = 1;
                s.pending_points[p] = s.score[p];
            } else {
                s.pending_points[p] = 100 - s.score[p];
            }
        }
        gParade.step_loser = 1;
    }
    if (v > 340) {
        gParade.step_loser += 1;
        bool rose = false;
        for (int32_t p = 0; p < 4; p++) {
            int32_t& pending = s.pending_points[p];
            if (gParadeWinner[p] == 0) {
                // The fall grows by one step a frame, starting at 2, and is cut to what is left: a
                // score of 10 falls 2, 3, 4 and then 1.
                const int32_t fall = pending < gParade.step_loser ? pending : gParade.step_loser;
                if (fall > 0) {
                    gParadePlatforms[p].position.y -= float(fall) * kTowerStep;
                    pending -= fall;
                }
                if (gParadeLooks[p].creature_anim != 1) {
                    ParadeCount_StartAnim(p, 1, 1, 1);
                }
                float& spin = s.spin_angle[p];
                spin += 8.0f;
                // 8 degrees a frame make a turn in 45 frames; the wrap keeps the angle under 360
                // before it is turned into 16 bits.
                if (spin >= 360.0f) {
                    spin -= 360.0f;
                }
                gParadePlatforms[p].rotation.y = int16_t(uint16_t(int32_t(spin * 182.04167f + 0.5f)));
            } else {
                if (pending > 0) {
                    pending -= 1;
                    gParadePlatforms[p].position.y += kTowerStep;
                    rose = true;
                }
                if (gParadeLooks[p].creature_anim != 2) {
                    ParadeCount_StartAnim(p, 2, 0, 1);
                }
                // Changes every 3 frames: v 342-344 is idle, 345-347 pressed.
                gParadeLooks[p].platform_frame = (v / 3) % 2 == 0 ? kIdleFrame : kPressedFrame;
            }
        }
        if (rose) {
            Sound_Play(kSoundRequestParadeTowerStep);
        }
        // Waits until the last tower has stopped, so that the marks are placed by the final
        // heights; finale_marks lets this happen once.
        if (!AnyPending() && s.finale_marks == 0) {
            s.finale_marks = 1;
            for (int32_t& mark : s.mark_pending) {
                mark = 1;
            }
        }
    }
    for (int32_t p = 0; p < 4; p++) {
        ParadeCount_ShowMark(p);
    }
    if (gParadeRun.state == 8 && v == 290) {
        gParadeRun.state = 9;
    }
    // Built on v, not u, so that the jump to 289 is kept.
    s.state_frame = v + 1;
}

// Called for all four players in each frame of the tally; mark_pending lets a player's mark be
// shown once. A score of 100 takes an exact count in all five rounds.
void ParadeCount_ShowMark(int32_t p) {
    ParadeState& s = S();
    if (s.finale_marks == 0 || s.mark_pending[p] == 0 || s.score[p] != 100) {
        return;
    }
    const Vec3f& at = gParadePlatforms[p].position;
    const float offset = gParadeWinner[p] != 0 ? -36.402622f : 65.197736f;
    PulseMarker_Show(uint64_t(uint32_t(s.pulse_mark_handle)), at.x, at.y + offset, 1.759976f, p);
    s.mark_pending[p] = 0;
}

// Ties share the win: all players at the best score are marked, even when all four have 0. In a
// demo MgDemo_Stop is called in place of gParadeShowResult.
void ParadeCount_ShowWinners() {
    const ParadeState& s = S();
    int32_t best = s.score[0];
    for (int32_t score : s.score) {
        best = score > best ? score : best;
    }
    for (int32_t p = 0; p < 4; p++) {
        gParadeWinner[p] = s.score[p] == best ? 1 : 0;
    }
    if (gParadeContext != nullptr && gParadeContext->kind == kMgKindDemo) {
        MgDemo_Stop(&gParadeRun.demo);
    } else if (gParadeShowResult != nullptr) {
        gParadeShowResult();
    }
}
