// The lamp-press game's rules: the words of the program's own, the players' kinds, the game reset,
// the turns and the next lamp, the play step with the goal check, the creatures' presses and
// poses, the lamps' display states, the computer players' plans, the camera's fly-in, the result
// sequence's steps, the HUD's tag zoom and the power meters' fill.
//
// The turns have a length, an announcement and a closing; the announced lamp is not lit and no draw
// is made at the announcement. The next lamp comes from the lamp-order rows or a random value,
// never the same lamp twice, and its button from the bias and the repeat count. A press reads the
// latch, the d-pad before the stick and the stick's dead zone. The computer players plan by
// strength, temper and handicap (a divisor of 0 or less counts as 10). The result sequence has its
// fanfares and loser stages; the meters fill to 61 for a winner (a goal of 0 fills nothing).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/minigame.h"
#include "fragments/lamp_press/lamp_press.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "libultra/gu.h"
#include "sound/game_sound.h"

// Each play step counts the turn's frames, checks the goal and plans the computer presses; the
// player step then reads a press, judges it against the lit-lamp table and starts a pose, and the
// points it adds are seen by the next goal check. A full meter turns the shared mode to the
// result, whose steps run off their own frame count. State is shared through one state record, one
// word record and the player array. The set-up order matters: LampPress_LoadWords wipes both
// records, LampPress_SetPlayers then derives the speed type, and LampPress_ResetGame needs that
// type together with the goal and overlap.
MgContext* gLampPressContext;
MgIntroPage gLampPressPage;
MgResultBanner gLampPressBanner;
MgDemo gLampPressDemo;
MgMarkerSet gLampPressMarkers;
// How often the same button may come in a row, by speed type: the cartridge's table has no known
// place, so it reads as zeros.
int32_t gLampPressRepeatLimit[5];

namespace {

constexpr int32_t kPlay = 1;
constexpr int32_t kResult = 8;
constexpr int32_t kFlyIn = 12;
// These values are also what gLampPressLamps holds for a lit lamp, where 0 means dark, so one
// table answers both whether a lamp is lit and which button it wants.
constexpr int32_t kButtonA = 5, kButtonB = 6;

// The 24 orderings of the lamps 1-4, in lexicographic order.
struct LampOrders {
    int32_t rows[24][4];
    // The six inequalities let just the 4! = 24 permutations through, so n ends at 24 and fills
    // the rows exactly. Row 0 is 1, 2, 3, 4 and row 23 is 4, 3, 2, 1.
    constexpr LampOrders() : rows() {
        int n = 0;
        for (int a = 1; a <= 4; a++) {
            for (int b = 1; b <= 4; b++) {
                for (int c = 1; c <= 4; c++) {
                    for (int d = 1; d <= 4; d++) {
                        if (a != b && a != c && a != d && b != c && b != d && c != d) {
                            rows[n][0] = a;
                            rows[n][1] = b;
                            rows[n][2] = c;
                            rows[n][3] = d;
                            n++;
                        }
                    }
                }
            }
        }
    }
};
constexpr LampOrders kLampOrders;

// Speed tables by speed type 1-4, then the value for any other.
constexpr int32_t kSwitchTime[5] = {60, 60, 80, 120, 70};
constexpr int32_t kOverlap[5] = {25, 25, 40, 60, 35};
constexpr int32_t kReactionBase[4] = {1, 2, 4, 6};
constexpr int32_t kDivisorBase[4] = {120, 140, 120, 140};

// Camera keyframes {eye, target, rate} and start rows {eye, target}.
constexpr float kCameraKeys[4][7] = {{750, 300, 900, 60, 60, 50, 2.0f},
                                     {0, 50, 2210, 0, 50, 0, 2.0f},
                                     {0, 50, 2210, 0, 50, 0, 2.0f},
                                     {0, 50, 2210, 0, 50, 0, 0.0f}};
constexpr float kCameraRows[3][6] = {{0, 50, 2210, 0, 50, 0}, {750, 300, 900, 60, 60, 50}, {0, 50, 500, 0, 50, 0}};

LampPressState& S() {
    return gLampPressState;
}
LampPressWords& W() {
    return gLampPress;
}
bool Frozen() {
    return W().freeze != 0;
}
// Types 1-4 map to rows 0-3. Anything else, including the 0 left when all four players are human,
// maps to row 4, which the five-entry tables have and the four-entry base tables lack.
int32_t SpeedRow() {
    const int32_t t = S().speed_type;
    return t >= 1 && t <= 4 ? t - 1 : 4;
}
bool IsComputer(int32_t player) {
    return gLampPressCom[player] != 0;
}

float* CameraWord(int32_t c) {
    return &S().camera[c];
}

}  // namespace

// An index out of range falls back to entry 0 instead of reading past the table. Bit 0 of warned
// keeps the message to one per game, since LampPress_ResetGame clears it.
int32_t LampPress_Row(int32_t count, int32_t index) {
    if (index >= 0 && index < count) {
        return index;
    }
    if ((W().warned & 1) == 0) {
        W().warned |= 1;
        std::fprintf(stderr, "[minigame] lamp press: table index %d outside 0-%d\n", int(index), int(count - 1));
    }
    return 0;
}

void LampPress_LoadWords() {
    // The place in the lamp order is carried over the wipe, so a new load goes on through the
    // current row instead of starting it again.
    const int32_t order_pos = W().order_pos;
    const int32_t order_row = W().order_row;
    W() = LampPressWords{};
    W().order_pos = order_pos;
    W().order_row = order_row;
    W().marker_scale = 6.0f;
    W().goal = 80;
    // This value serves the first LampPress_ResetGame, which draws the computer offsets from it
    // before replacing it with the speed table's overlap.
    W().overlap = 30;
    W().demo_wait = 50;
    W().camera_path = 1;
    W().meter_scale = 2.0f;
    W().lamp_hold_frame = 4;
    W().announce_frame = -100;
    W().big_model_scale = 0.6f;
    W().spark_spread = 5;
    S() = LampPressState{};
    S().current_button = kButtonA;
    LampPress_SetCameraRow(0);
}

// A computer's strength is 4 minus the level, so a higher level gives a lower number, and lower
// numbers get the shorter reaction base. The speed type follows the same number but is set just
// for players outside the human mask. In a demo the human slots are driven as computers too,
// without changing the speed type.
void LampPress_SetPlayers() {
    MgContext* c = gLampPressContext;
    S().speed_type = 0;
    for (int32_t i = 0; i < 4; i++) {
        LampPressPlayer& p = gLampPressPlayers[i];
        if ((c->humans & (1 << i)) != 0) {
            gLampPressCom[i] = 0;
            p.player_number = i + 5;
        } else {
            gLampPressCom[i] = 4 - c->level;
            S().speed_type = 4 - c->level;
            p.player_number = i + 1;
        }
        if (c->kind == kMgKindDemo) {
            gLampPressCom[i] = 4 - c->level;
        }
    }
    if (S().speed_type >= 1 && S().speed_type <= 4) {
        W().reaction_base = kReactionBase[S().speed_type - 1];
        W().divisor_base = kDivisorBase[S().speed_type - 1];
    }
}

// Clears a player's record except for the number and model, which were chosen before the game and
// must outlive a replay.
void LampPress_ResetGame() {
    for (int32_t i = 0; i < 4; i++) {
        LampPressPlayer& p = gLampPressPlayers[i];
        const int32_t number = p.player_number;
        const int32_t model = p.model_id;
        p = LampPressPlayer{};
        p.player_number = number;
        p.model_id = model;
        const uint32_t r = guRandom();
        // The overlap here is still the one from before this reset. With 30 the offset falls
        // between -5 and 24; the guard avoids a modulo by zero.
        p.cpu_offset = W().overlap > 0 ? int32_t(r % uint32_t(W().overlap)) - 5 : -5;
        p.temper = int32_t(Rand_Next() % 5);
        p.pulse = 10;
        S().lamp_blink[i] = 0;
        S().lamp_state[i] = 0;
        S().lamp_button[i] = 0;
        gLampPressLamps[i + 1] = 0;
    }
    S().leave_view = 0;
    S().handicap = int32_t(Rand_Next() % 11);
    S().current_lamp = 0;
    S().result = 0;
    S().tag_zoom = 80;
    S().all_four = 0;
    W().switch_time = kSwitchTime[SpeedRow()];
    W().overlap = kOverlap[SpeedRow()];
    S().turn_length = 0;
    S().tick = 0;
    S().turn_frame = 0;
    // Scales the goal to 60 units of meter: a goal of 80 gives about 1.33 points per unit, so 40
    // points draw as 30.
    W().meter_scale = float(W().goal / 60.0);
    S().camera_key = 0;
    S().camera_rate_add = 0;
    S().next = 0;
    S().queued_button = 0;
    S().result_frame = 0;
    S().meter_slide = 27;
    S().word18 = 0;
    S().play_shown = 0;
    S().button_bias = 0;
    W().camera_key_started = 0;
    W().warned = 0;
    LampPress_RemovePageSparks();
    MgTimer_Hide();
}

void LampPress_StartTurn() {
    // The draw of 40 to 69 divided by 5 takes 8 to 13 frames off the switch time. A switch time of
    // 70 therefore gives turns of 57 to 62 frames.
    S().turn_length = W().switch_time - int32_t(guRandom() % 30 + 40) / 5;
    if (S().tick > 9) {
        // For a turn length of 60 and an overlap of 35 the next lamp is announced at frame 20. In
        // the first ten ticks the lead from gLampPressFirstLead replaces the fixed 5.
        W().announce_frame = S().turn_length - W().overlap - 5;
    } else {
        const int32_t lead = gLampPressFirstLead[LampPress_Row(5, S().speed_type)];
        W().announce_frame = S().turn_length + lead - W().overlap;
    }
    S().turn_frame = 0;
    for (int32_t i = 0; i < 4; i++) {
        if (IsComputer(i)) {
            // Dropping the old plan makes LampPress_PlanComputers draw a new press frame counted
            // from this turn. LampPress_StepPlay calls it right after this, before the zeroed
            // press frame can pass for a press that is due.
            gLampPressPlayers[i].cpu_planned = 0;
            gLampPressPlayers[i].press_frame = 0;
        }
    }
    LampPress_NextLamp();
}

// Works one lamp ahead: the candidate drawn here becomes the next lamp, while the lamp and button
// queued by the previous call become the lit ones. The candidate must therefore differ from
// S().next, which is about to light.
void LampPress_NextLamp() {
    int32_t lamp;
    do {
        if (gLampPressRandomType[0] != 0) {
            const uint32_t r = guRandom() % 1000;
            lamp = r < 250 ? 1 : r < 500 ? 2 : r < 750 ? 3 : 4;
        } else {
            // A new row is drawn whenever the position wraps to 0. If its first lamp equals the
            // queued one, the loop moves on to the second, which differs because a row holds no
            // lamp twice.
            if (W().order_pos <= 0 || W().order_pos > 3) {
                W().order_pos = 0;
                W().order_row = int32_t(guRandom() % 24);
            }
            lamp = kLampOrders.rows[W().order_row][W().order_pos];
            W().order_pos = (W().order_pos + 1) & 3;
        }
    } while (lamp == S().next);
    W().candidate_lamp = lamp;

    W().light_a = W().light_b = 0;
    const uint32_t r = Rand_Next();
    // At bias 0, A has 50 chances in 101. With a step of 2, one A lifts the bias to 2 and lowers
    // that to 20 in 101; a second A makes it 4, the limit falls to -10, and B is certain. The bias
    // follows this draw even when the repeat rule below replaces the button.
    const bool a = int32_t(r % 101) < 50 - 15 * S().button_bias;
    int32_t choice = a ? kButtonA : kButtonB;
    const int32_t step = S().speed_type < 3 ? 2 : 1;
    S().button_bias += a ? step : -step;
    if (S().queued_button != 0) {
        if (choice == S().queued_button) {
            S().repeat_count += 1;
        } else if (S().repeat_count < gLampPressRepeatLimit[LampPress_Row(5, S().speed_type)]) {
            choice = S().queued_button;
            S().repeat_count += 1;
        } else {
            S().repeat_count = 0;
        }
    }
    W().candidate_button = choice;

    // On the first turn after a reset no lamp is queued and current_lamp is 0, which would index
    // lamp_button at -1. That turn draws its own first lamp, different from the candidate, and
    // announces it at once because no earlier turn could.
    if (S().next != 0) {
        gLampPressLamps[S().current_lamp] = 0;
        S().lamp_button[S().current_lamp - 1] = 0;
    } else {
        do {
            S().next = int32_t(guRandom() % 4) + 1;
        } while (S().next == W().candidate_lamp);
        S().queued_button = W().candidate_button;
        S().lamp_state[S().next - 1] = 2;
        Sound_Play(kSoundRequestLampPressAnnounce);
    }
    S().current_lamp = S().next;
    S().current_button = S().queued_button;
    gLampPressLamps[S().current_lamp] = S().current_button;
    (S().current_button == kButtonA ? W().light_a : W().light_b) = 1;
    S().lamp_button[S().current_lamp - 1] = S().current_button;
    S().next = W().candidate_lamp;
    S().queued_button = W().candidate_button;
}

void LampPress_StepPlay() {
    if (Frozen()) {
        return;
    }
    S().tick += 1;
    S().turn_frame += 1;
    int32_t found = 0;
    for (int32_t i = 0; i < 4; i++) {
        W().winners[i] = 0;
        LampPressPlayer& p = gLampPressPlayers[i];
        // Players are checked in slot order and more than one may win in a step. An earlier winner
        // has already put a later one into the loser pose 7, and the later one's own pass sets it
        // back to 5.
        if (p.power < W().goal) {
            continue;
        }
        MgTimer_Stop();
        LampPress_HideMarker(i);
        S().result_frame = 0;
        S().mode = kResult;
        W().winners[i] = 1;
        p.anim = 5;
        p.anim_restart = 1;
        for (LampPressPlayer& q : gLampPressPlayers) {
            q.pulse = 0;
        }
        for (int32_t k = 0; k < 4; k++) {
            LampPressPlayer& q = gLampPressPlayers[k];
            if (q.anim != 5) {
                q.loser_pose = 6;
                q.anim = 7;
                q.anim_restart = 1;
                LampPress_HideMarker(k);
            }
        }
        if (++found == 4) {
            S().all_four = 1;
            for (LampPressPlayer& q : gLampPressPlayers) {
                q.anim = 5;
            }
            break;
        }
    }
    if (S().turn_frame == W().announce_frame && S().next >= 1 && S().next <= 4) {
        S().lamp_state[S().next - 1] = 2;
        S().lamp_button[S().next - 1] = S().queued_button;
        Sound_Play(kSoundRequestLampPressAnnounce);
    }
    // The closing starts eight frames before the end, so a turn of 60 frames closes its lamp from
    // frame 52.
    if (S().turn_frame + 8 == S().turn_length && S().current_lamp >= 1) {
        S().lamp_state[S().current_lamp - 1] = 1;
    }
    if (S().turn_frame > S().turn_length) {
        LampPress_StartTurn();
    }
    LampPress_PlanComputers();
}

bool LampPress_ReadPress(int32_t player) {
    LampPressPlayer& p = gLampPressPlayers[player];
    if (IsComputer(player)) {
        // A computer's press is due once the turn has passed its planned frame. It stays due on
        // later frames until the plan is renewed.
        return p.press_frame < S().turn_frame;
    }
    const InputPad& pad = Input_ReadPad(player);
    const uint16_t held = pad.held;
    if ((held & 0xC000) == 0) {
        p.latch = 0;
        return false;
    }
    // One press per hold: the latch opens again only when both A and B are up. The direction is
    // sampled on the press frame, so turning the stick afterwards changes nothing.
    if (p.latch == 1) {
        return false;
    }
    p.dir = 0;
    p.press_age = 1;
    // A wins when both buttons are down.
    p.button = (held & 0x8000) != 0 ? kButtonA : kButtonB;
    p.latch = 1;
    p.press_frame = S().turn_frame;
    if ((held & 0x0800) != 0) {
        p.dir = 1;
    } else if ((held & 0x0400) != 0) {
        p.dir = 2;
    } else if ((held & 0x0100) != 0) {
        p.dir = 3;
    } else if ((held & 0x0200) != 0) {
        p.dir = 4;
    } else {
        const int32_t x = pad.raw_x, y = pad.raw_y;
        // The larger axis decides, and a tie goes to the vertical. A stick at x -40, y 30 gives 4
        // (left); x 10, y 3 stays inside the dead zone and gives 0, a press without direction that
        // is neither hit nor miss.
        if (std::abs(y) < std::abs(x)) {
            p.dir = x >= 11 ? 3 : x <= -11 ? 4 : 0;
        } else {
            p.dir = y >= 11 ? 1 : y <= -11 ? 2 : 0;
        }
    }
    return true;
}

void LampPress_JudgePress(int32_t player) {
    LampPressPlayer& p = gLampPressPlayers[player];
    if (p.dir < 1 || p.dir > 4) {
        return;
    }
    bool hit;
    if (gLampPressLamps[p.dir] != 0) {
        // A computer hits any lit lamp without the button being compared; a human needs the lamp's
        // own button.
        if (IsComputer(player)) {
            hit = true;
            p.cpu_planned = 0;
        } else {
            hit = gLampPressLamps[p.dir] == p.button;
        }
        if (p.model_id == 201) {
            W().spark_spread = 8;
        }
        LampPress_SpawnPressSparks(player);
    } else if (p.late_hit == 1) {
        hit = true;
        p.late_hit = 0;
    } else {
        hit = false;
        if (IsComputer(player)) {
            p.cpu_planned = 0;
        }
    }
    if (hit) {
        p.power += 1;
        p.hit_flag = 1;
    } else {
        // A miss costs no points; its price is the time spent in the miss pose.
        p.hit_flag = -1;
    }
}

namespace {

void LampPress_StartPointPose(int32_t player) {
    LampPressPlayer& p = gLampPressPlayers[player];
    p.press_marked = 1;
    LampPress_PlaceMarker(player);
    if (p.dir >= 1 && p.dir <= 4) {
        // Pressing the same direction again leaves the running pose alone, so neither the
        // animation nor its sound restarts.
        if (p.anim != p.dir) {
            static constexpr int32_t kPointing[4] = {3, 4, 1, 2};
            p.anim = p.dir;
            LampPress_PlayCreature(player, kPointing[p.dir - 1], 0);
            Sound_PlayForSide(kLampPressPointSounds[player], player);
        }
    } else {
        p.press_marked = 0;
        LampPress_HideMarker(player);
    }
    // The miss is shown in two steps: this marks it pending, and the next LampPress_FinishPose
    // starts animation 10. The pose value -1 stays until that animation ends.
    if (p.hit_flag == -1) {
        p.miss_pending = 1;
        p.press_marked = 0;
        LampPress_HideMarker(player);
        p.anim = -1;
    }
}

// A creature's pose comes to its end; without an animation to run a pose ends at once. A pointing
// pose holds on frame 11 for a computer player until its next press, for a human for 20 frames.
void LampPress_FinishPose(int32_t player) {
    LampPressPlayer& p = gLampPressPlayers[player];
    if (p.anim >= 1 && p.anim <= 4) {
        // Stepping back from frame 12 to 11 is what holds the pose. A press without direction sets
        // dir to 0 and so lets a held pose run on to its end.
        if (LampPress_CreatureFrame(player) == 12 && p.dir != 0 && (gLampPressCom[player] != 0 || p.press_age < 21)) {
            LampPress_SetCreatureFrame(player, 11);
        }
        if (LampPress_CreatureFinished(player)) {
            p.anim = 0;
            p.hit_flag = 0;
            LampPress_PlayCreature(player, 0, 0);
            LampPress_HideMarker(player);
        }
    } else if (p.anim == -1 && p.miss_pending == 1) {
        LampPress_PlayCreature(player, 10, 0);
        Sound_PlayForSide(kSoundRequestLampPressMiss, player);
        p.miss_pending = 0;
    } else if (p.anim == -1 && LampPress_CreatureFinished(player)) {
        p.anim = 0;
        p.cpu_planned = 0;
        LampPress_PlayCreature(player, 0, 0);
    }
}

}  // namespace

void LampPress_UpdatePlayer(int32_t player) {
    if (S().mode != kPlay) {
        return;
    }
    LampPressPlayer& p = gLampPressPlayers[player];
    if (Frozen()) {
        // Setting the latch while frozen means a button held through the freeze does not count as
        // a press when play goes on.
        p.latch = 1;
        return;
    }
    if (p.press_age > 0) {
        p.press_age += 1;
    }
    LampPress_FinishPose(player);
    p.hit_flag = 0;
    // A player in the miss pose reads no input at all until the pose is over.
    if (p.anim == -1) {
        return;
    }
    if (p.anim >= 1 && p.anim <= 4) {
        Sound_PlayForSide(kLampPressPointingSounds[player], player);
    }
    p.press_marked = 0;
    if (LampPress_ReadPress(player)) {
        LampPress_JudgePress(player);
        LampPress_StartPointPose(player);
    } else {
        LampPress_HideMarker(player);
    }
}

void LampPress_PlanComputers() {
    static constexpr int32_t kTemper[4][5] = {
        {0, 10, 30, 40, 50}, {0, 20, 40, 70, 90}, {0, 20, 30, 40, 50}, {0, 10, 30, 40, 50}};
    static constexpr int32_t kPerHandicap[4] = {8, 10, 20, 25};
    for (int32_t i = 0; i < 4; i++) {
        LampPressPlayer& p = gLampPressPlayers[i];
        const int32_t s = gLampPressCom[i];
        if (s == 0 || p.cpu_planned != 0) {
            continue;
        }
        const int32_t row = s >= 1 && s <= 4 ? s - 1 : 3;
        const int32_t t = p.temper >= 0 && p.temper <= 4 ? p.temper : 0;
        const int32_t h = S().handicap;
        // The delay is q / d with q from 0 to 398, so a larger divisor means a quicker press.
        // Strength 1 with temper 2, handicap 5 and a base of 120 gives 120 - 30 + 40 = 130, a
        // delay of 0 to 3 frames on top of the reaction base.
        const int32_t q = int32_t(guRandom() % 399);
        const int32_t base = S().turn_frame + W().reaction_base;
        p.cpu_planned = 1;
        int32_t d = W().divisor_base - kTemper[row][t] + kPerHandicap[row] * h;
        if (row == 2 && h >= 8) {
            d -= 150;
        }
        if (d <= 0) {
            d = 10;
        }
        p.press_frame = base + q / d - (row == 2 && h >= 8 ? 1 : 0);
        bool late;
        switch (row) {
        case 0: late = q >= 10 || h >= 7; break;
        case 1: late = q >= 30; break;
        case 2: late = h < 7 ? q >= 100 : q >= 50; break;
        default: late = false; break;
        }
        // With a turn length of 60 and an offset of 10, a press planned after frame 50 gets the
        // late mark. The mark outlives the turn change, so it can still cover a press made once
        // the lamp is dark.
        if (late && S().turn_length - p.cpu_offset < p.press_frame) {
            p.late_hit = 1;
        }
        // The direction is a plain draw that does not look at the lit lamp, so a computer can
        // miss.
        p.dir = int32_t(Rand_Next() & 3) + 1;
    }
}

void LampPress_SetCameraRow(int32_t row) {
    const float* r = kCameraRows[row >= 0 && row < 3 ? row : 0];
    for (int32_t c = 0; c < 6; c++) {
        *CameraWord(c) = r[c];
    }
}

void LampPress_StepCameraPath() {
    if (Frozen()) {
        return;
    }
    if (W().camera_path != 0) {
        const int32_t key = S().camera_key >= 0 && S().camera_key <= 3 ? S().camera_key : 3;
        const float* k = kCameraKeys[key];
        if (W().camera_key_started == 0) {
            W().camera_key_started = 1;
            for (int32_t c = 0; c < 6; c++) {
                // Steps are fixed once per key. From camera row 0 the eye's x goes from 0 to 750
                // at 750 / 100 * 2 = 15 a frame, about 50 frames. A key already reached, or the
                // last key's rate of 0 with nothing added, gives zero steps and counts as arrived
                // at once.
                W().camera_step[c] = (k[c] - *CameraWord(c)) / 100.0f * (float(W().camera_path) * k[6] + S().camera_rate_add);
            }
        }
        bool arrived = true;
        for (int32_t c = 0; c < 6; c++) {
            float& v = *CameraWord(c);
            const float step = W().camera_step[c];
            if (step == 0.0f) {
                continue;
            }
            const float moved = v + step;
            if ((step > 0 && moved >= k[c]) || (step < 0 && moved <= k[c])) {
                // Landing exactly on the key and zeroing the step keeps a finished word still
                // while the others catch up.
                v = k[c];
                W().camera_step[c] = 0.0f;
            } else {
                v = moved;
                arrived = false;
            }
        }
        if (!arrived) {
            return;
        }
        if (S().camera_key < 3) {
            S().camera_key += 1;
            W().camera_key_started = 0;
            return;
        }
        S().play_shown = 1;
    }
    // The mode is changed just from the fly-in, so a later call cannot pull a result back into
    // play.
    if (S().mode == kFlyIn) {
        S().mode = kPlay;
    }
}

void LampPress_StepResult() {
    const int32_t wait = W().demo_wait;
    const int32_t frame = S().result_frame;
    for (int32_t i = 0; i < 4; i++) {
        // The frame check is needed because a creature without an animation also reports itself
        // finished.
        if (frame < wait && LampPress_CreatureFrame(i) >= 0 && LampPress_CreatureFinished(i)) {
            LampPress_PlayCreature(i, 0, 0);
        }
    }
    LampPress_StepLoserEffects();
    if (S().all_four == 0) {
        if (frame == wait) {
            Sound_Play(kSoundRequestLampPressFanfare1);
            Sound_Play(kSoundRequestLampPressFanfare2);
        } else if (frame == wait + 20) {
            Sound_Play(kSoundRequestLampPressFanfare3);
        } else if (frame == wait + 40) {
            Sound_Play(kSoundRequestLampPressFanfare4);
        } else if (frame == wait + 60) {
            Sound_Play(kSoundRequestLampPressFanfare5);
        }
    }
    S().result_frame += 1;
    const int32_t now = S().result_frame;
    if (now == 10) {
        LampPress_StopLamps();
    }
    for (int32_t i = 0; i < 4; i++) {
        LampPressPlayer& p = gLampPressPlayers[i];
        switch (p.anim) {
        case 5:
            // With a wait of 50 the win pose starts at frame 130, or at 80 when all four won and
            // the losers' stages have nothing to show.
            if (now >= (1 - S().all_four) * wait + 80 && p.anim_restart == 1) {
                LampPress_PlayCreature(i, 5, 0);
                if (p.model_id == 107) {
                    Sound_PlayForSide(kSoundRequestLampPressWinPose, i);
                }
                p.anim_restart = 0;
            }
            break;
        case 7:
            LampPress_SpawnResultSpark(i);
            if (now < wait) {
                break;
            }
            if (p.anim_restart == 1) {
                if (now < wait + 20) {
                    Sound_PlayForSide(i == 0 || i == 3 ? kSoundRequestLampPressShake14 : kSoundRequestLampPressShake23,
                                      i);
                }
                p.anim_restart = 0;
                // The pose cycles through 6, 7 and 8. With a wait of 50 it starts from 6 and shows
                // 7 at frame 50, 8 at 71, 6 at 91 and 7 at 111; after frame 130 the fall takes
                // over.
                p.loser_pose = p.loser_pose >= 8 ? 6 : p.loser_pose + 1;
                LampPress_PlayCreature(i, p.loser_pose, 0);
                LampPress_SetFlash(i, true);
            } else if (now > wait + 80) {
                p.anim = 6;
                p.anim_restart = 1;
            } else {
                if (LampPress_CreatureFrame(i) >= 0) {
                    // Flipping between frames 0 and 1 makes the creature shake.
                    LampPress_SetCreatureFrame(i, now & 1);
                }
                if (now == wait + 20 || now == wait + 40 || now == wait + 60) {
                    p.anim_restart = 1;
                }
            }
            break;
        case 6:
            if (p.anim_restart == 1) {
                LampPress_PlayCreature(i, 9, 0);
                LampPress_SetFlash(i, false);
                p.anim_restart = 0;
                LampPress_GiveLoserEffect(i);
                LampPress_StartLoserEffect(i);
            } else if (LampPress_CreatureFrame(i) < 0) {
                p.anim = 8;  // without an animation the fall ends at once: the creature lies
            } else if (LampPress_CreatureFrame(i) == 43) {
                LampPress_PlayCreature(i, 11, int32_t(Rand_Next() % 24));
                p.anim = 8;
            }
            break;
        case 8:
            if (LampPress_CreatureFrame(i) == 24) {
                LampPress_SetCreatureFrame(i, int32_t(Rand_Next() % 19));
            }
            break;
        default: break;
        }
    }
    S().turn_frame += 1;
}

// Counts 80 down to 40 as a fade-in while the returned size stays 40, then waits for play_shown
// and shrinks to 0. A freeze returns the current size and changes nothing.
int32_t LampPress_StepTagZoom(bool frozen) {
    int32_t n = S().tag_zoom;
    if (frozen) {
        return n < 40 ? n : 40;
    }
    if (n == 80) {
        W().zoom_step = 12.0f;
        W().tag_alpha = 0;
        S().tag_zoom = 79;
        return 40;
    }
    if (n > 40) {
        W().tag_alpha = 6 * (80 - n);
        S().tag_zoom = n - 1;
        return 40;
    }
    W().tag_alpha = 255;
    if (S().play_shown != 1) {
        return n;
    }
    // Steps of 12, 8, 5.3 and so on take 40 to 28, 20 and 14. Cutting off the fraction lowers n by
    // at least 1 even at the smallest step, so it is sure to reach 0.
    n = int32_t(float(n) - W().zoom_step);
    if (n <= 0) {
        S().tag_zoom = 0;
        return 0;
    }
    S().tag_zoom = n;
    if (W().zoom_step > 0.5f) {
        W().zoom_step = W().zoom_step * 2.0f / 3.0f;
    }
    return n;
}

int32_t LampPress_MeterWidth(int32_t player) {
    const LampPressPlayer& p = gLampPressPlayers[player];
    // The winner's pose decides, not the power: at a goal of 80 the division would give 60, one
    // short of the full 61.
    if (p.anim == 5) {
        return 61;
    }
    if (W().meter_scale == 0.0f) {
        return 0;
    }
    const float w = float(p.power) / W().meter_scale;
    return int32_t(w + 0.5f);
}
