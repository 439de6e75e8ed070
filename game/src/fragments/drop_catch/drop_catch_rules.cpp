// The drop catch's rules: the drop patterns (read from the window's bytes), the dropper that
// schedules their rows for all four players at once, the fall, catches and strikes, splashes and
// scattered points, the end of the game, the winners and the end poses.
//
// The pattern shuffle follows its bank rules and the levels; each of the three sounds of catches
// and strikes plays once a frame. A pattern is read from the window's bytes, at most 256 entries; a
// pattern outside the window is empty, a lane code above 3 ends it, a bank rule outside 0-6 takes
// the item as rule 0 does (one "[minigame] drop catch: ..." line each a game).
#include <cmath>

#include "data/minigame.h"
#include "fragments/drop_catch/drop_catch.h"
#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "libultra/gu.h"
#include "port/address/image_bytes.h"
#include "sound/game_sound.h"

namespace {

// Runs a round from shuffled patterns to the end poses. DropCatch_ResetGame must come first; then
// each DropCatch_UpdatePlay lowers the drop clock, lets the dropper spawn rows, moves and resolves
// the falling objects, and clears what has landed. One ring slot holds the same drop for all four
// players, and its record and model share that index. A kind of -1 marks a free slot, so a caught
// object is hidden at once but keeps its slot until it passes the landing height.
// DropCatch_EndGame picks the winners, and DropCatch_UpdateEndPoses then drives their poses.
constexpr uint32_t kWindowStart = 0x86800000u;
constexpr uint32_t kWindowEnd = kWindowStart + 0xA2F0u;
constexpr int32_t kMaxEntries = 256;
constexpr uint32_t kWarnWindow = 1, kWarnLong = 2, kWarnLane = 4, kWarnRule = 8;
constexpr float kLevelGravity[4] = {17.0f, 13.0f, 10.0f, 8.0f};
constexpr float kLevelInterval[4] = {4.5f, 5.1f, 5.4f, 8.0f};
constexpr float kLanding = -470.0f;

DropCatchWords& W() {
    return gDropCatch;
}

int32_t LevelRow() {
    return W().level < 0 || W().level > 4 ? DropCatch_Row(5, W().level) : W().level;
}

// The level tables are three blocks of 24 words with six columns a level. Level 2 and phase 3 read
// word 15 here, 39 through Threshold and 63 through GapDivisor.
int32_t BankRule(int32_t level, int32_t phase) {
    return gDropCatchLevelTables[6 * level + phase];
}
int32_t Threshold(int32_t level, int32_t i) {
    return gDropCatchLevelTables[24 + 6 * level + i];
}
int32_t GapDivisor(int32_t level, int32_t phase) {
    return gDropCatchLevelTables[48 + 6 * level + phase];
}

// Splashes do not count, so a round can end while one is still showing.
bool AnyLive() {
    for (int32_t p = 0; p < 4; p++) {
        for (const DropCatchFalling& f : gDropCatchFalling[p]) {
            if (f.kind != -1) {
                return true;
            }
        }
        for (const DropCatchScatter& s : gDropCatchScatter[p]) {
            if (s.active != 0) {
                return true;
            }
        }
    }
    return false;
}

// A splash of player p's next splash model at (x, z).
void StartSplash(int32_t p, float x, float z) {
    DropCatchPlayer& r = gDropCatchPlayers[p];
    const int32_t ring = r.splash_ring < 0 || r.splash_ring > 39 ? 0 : r.splash_ring;
    r.splash_active[ring] = 1;
    DropCatchObject& o = gDropCatchSplashes[p][ring];
    o.model = kDropCatchSplash;
    // DropCatch_UpdateLandings retires a splash once this passes 10, so a reused one has to start
    // again from 0.
    o.value = 0;
    o.x = x;
    o.y = float(gDropCatchSplashHeight[0]);
    o.z = z;
    o.scale = gDropCatchSplashScale[0];
    r.splash_ring = ring >= 39 ? 0 : ring + 1;
}

// Pose numbers double as animation numbers, so both are set together here.
void SetPose(int32_t p, int32_t pose, float frame) {
    gDropCatchPlayers[p].pose = pose;
    DropCatch_StartAnimation(gDropCatchPlayerObjects[p], pose, frame);
}

}  // namespace

// Returns true only for an entry that drops something. It does not advance the pattern, so the
// dropper can look at an entry and DropCatch_SpawnRow can read it again.
bool DropCatch_ReadEntry(uint32_t at, int32_t steps, DropCatchEntry* out) {
    if (at < kWindowStart || at + 3u > kWindowEnd) {
        DropCatch_Warn(kWarnWindow, "a drop pattern outside the window at", at);
        return false;
    }
    if (steps >= kMaxEntries) {
        DropCatch_Warn(kWarnLong, "a drop pattern of more than 256 entries at", at);
        return false;
    }
    const uint8_t* b = lift_get_image_bytes(at, 3);
    if (b == nullptr) {
        DropCatch_Warn(kWarnWindow, "a drop pattern outside the window at", at);
        return false;
    }
    *out = {b[0], b[1], b[2]};
    if (b[0] > 3) {
        DropCatch_Warn(kWarnLane, "a drop pattern's lane code above 3 at", at);
    }
    // Codes 0 to 2 are lanes. Code 3 is the normal end and gives no warning.
    return b[0] < 3;
}

// The 60 patterns form three banks of 20, and the rule chooses the bank for an item. With item 7,
// rule 5 gives 27 when played is 4 (4 % 3 is 1) and 47 when it is 5.
int32_t DropCatch_PickPattern(int32_t rule, int32_t item, int32_t played_before, int32_t played) {
    const bool odd = (played_before & 1) != 0;
    switch (rule) {
    case 0: return item;
    case 1: return item + 20;
    case 2: return item + 40;
    case 3: return odd ? item : item + 20;
    case 4: return odd ? item + 20 : item + 40;
    case 5: return played % 3 == 0 ? item : played % 3 == 1 ? item + 20 : item + 40;
    case 6: {
        const int32_t r = int32_t(guRandom() % 100u);
        // Draws 0-33 take the third bank, 34-66 the second and 67-99 the first, so about a third
        // each.
        if (r < 67) {
            return r > 33 ? item + 20 : item + 40;
        }
        return item;
    }
    default:
        DropCatch_Warn(kWarnRule, "a pattern bank rule outside 0-6:", uint32_t(rule));
        return item;
    }
}

void DropCatch_ShufflePatterns() {
    int32_t* order = gDropCatchOrder;
    for (int32_t i = 0; i < 20; i++) {
        order[i] = i;
    }
    for (int32_t n = 0; n < gDropCatchShuffleCount[0]; n++) {
        const uint32_t a = guRandom() % 20u;
        uint32_t b = guRandom() % 20u;
        // Redrawn until the two differ, so each pass really swaps. Swapping keeps every item in
        // the order exactly once.
        while (b == a) {
            b = guRandom() % 20u;
        }
        const int32_t t = order[a];
        order[a] = order[b];
        order[b] = t;
    }
}

// Levels count from 1, and lower ones are harder: level 1 falls with 17.0 and waits 4.5 per delay
// unit, level 3 has 10.0 and 5.4. The factor scales both.
void DropCatch_ApplyLevel(int32_t level) {
    const int32_t i = DropCatch_Row(4, level - 1);
    const float factor = gDropCatchFactor[0];
    gDropCatchGravity[0] = factor * kLevelGravity[i];
    // Two equal words select the built-in interval of the level; otherwise the second word
    // replaces it at every level.
    const float base = gDropCatchIntervalPair[0] == gDropCatchIntervalPair[1] ? kLevelInterval[i]
                                                                              : gDropCatchIntervalPair[1];
    gDropCatchInterval[0] = factor * base;
}

void DropCatch_ResetGame() {
    DropCatch_ShufflePatterns();
    for (int32_t p = 0; p < 4; p++) {
        DropCatchPlayer& r = gDropCatchPlayers[p];
        r.active = 1;
        r.pose = 1;
        r.score = r.winner = r.position = 0;
        r.word_32 = 0;
        r.target = -1;
        r.pose_before_stun = 1;
        r.stun_timer = 0;
        r.r_held = r.l_held = 0;
        r.word_64 = 0;
        r.word_68 = -1;
        r.pose_frames = r.splash_ring = 0;
        for (int32_t& a : r.splash_active) {
            a = 0;
        }
        for (DropCatchScatter& s : gDropCatchScatter[p]) {
            s.active = 0;
        }
        for (DropCatchFalling& f : gDropCatchFalling[p]) {
            // Marks the slot free. The dropper, the computer players and the landing code all go
            // by this value.
            f.kind = -1;
            f.start_height = 500;
        }
    }
    DropCatchWords& w = W();
    // The clock counts down and a row is due once it is no longer above next_drop. The first row
    // therefore waits for about gDropCatchHalfRate updates, and lowering next_drop postpones a
    // row.
    gDropCatchDropClock[0] = gDropCatchHalfRate[0] + gDropCatchClockStart[0] - 1;
    gDropCatchRemaining[0] = gDropCatchGoodTotal[0];
    w.freeze = 0;
    w.leave_view = 0;
    w.object_ring = 0;
    w.pattern_position = w.pattern_index = 0;
    // Starts at 1 because the pattern loaded below already counts as played.
    w.patterns_played = 1;
    w.good_rows = 0;
    w.level_up = 0;
    w.phase = 0;
    w.end_wait = 0;
    w.next_drop = gDropCatchClockStart[0];
    // This must precede DropCatch_ApplyLevel, which derives gravity and interval from the level.
    if (w.no_cpu != 0) {
        w.level = 3;
    }
    DropCatch_ApplyLevel(w.level);
    w.pattern = gDropCatchPatterns[0];
    w.pattern_steps = 0;
    if (gDropCatchSparkles.ready) {
        MgFlipbook_RemoveAll(&gDropCatchSparkles.hud);
    }
    // Reads each player's strength, which the reset above leaves alone.
    DropCatch_InitCpuProfiles();
}

// Drops entries until one carries a delay, so entries with delay 0 fall together with the one
// after them. Every player gets the same objects at the same time.
void DropCatch_SpawnRow() {
    DropCatchWords& w = W();
    const float k = w.unit;
    const float interval = gDropCatchInterval[0];
    DropCatchEntry e{};
    while (DropCatch_ReadEntry(w.pattern, w.pattern_steps, &e)) {
        // Drawn once for each entry, outside the player loop, so that the spin and the choice to
        // erase agree for all four.
        const uint32_t r = Rand_Next() % 101u;
        const int32_t s = w.object_ring;
        w.object_ring = s >= 39 ? 0 : s + 1;
        // Mirroring swaps lanes 2 and 3 together with their x offsets; the centre stays.
        const bool flip = gDropCatchPatternMode[0] == 1 && gDropCatchFlip[0] == 1;
        static constexpr int32_t kLane[3] = {1, 2, 3}, kFlipLane[3] = {1, 3, 2};
        static constexpr float kOffset[3] = {0.0f, -5.0f, 5.0f}, kFlipOffset[3] = {0.0f, 5.0f, -5.0f};
        const int32_t c = e.lane;
        for (int32_t p = 0; p < 4; p++) {
            DropCatchFalling& f = gDropCatchFalling[p][s];
            DropCatchObject& o = gDropCatchFallingObjects[p][s];
            // The index is in range because DropCatch_ReadEntry accepts only lane codes below 3.
            f.lane = flip ? kFlipLane[c] : kLane[c];
            const float offset = flip ? kFlipOffset[c] : kOffset[c];
            f.start_height = 550;
            f.time = 0.0f;
            f.gravity = gDropCatchGravity[0];
            f.spin = int32_t(16 * r);
            f.resolved = 0;
            if (e.creature == 1) {
                // With a rate of 30, draws 0-30 erase the bad object and 31-100 drop it. An erased
                // entry still uses up its ring slot and its delay.
                if (int32_t(r) > gDropCatchEraseRate[0]) {
                    f.kind = 1;
                    o.model = kDropCatchBad;
                    f.spin = 0;
                    f.splashes = 1;
                    o.scale = gDropCatchObjectScale[0] * 3.8f / 0.17f;
                }
            } else {
                f.kind = 0;
                o.model = kDropCatchGood;
                f.spin = int32_t(32 * r);
                f.splashes = 1;
                o.scale = gDropCatchObjectScale[0];
                // Counts once per entry rather than once per player, so the counter shows what
                // each player can still catch.
                if (p == 3) {
                    gDropCatchRemaining[0]--;
                    w.good_rows++;
                }
            }
            // Starts the object turned back by its spin times the spin word. As each update adds
            // one spin, the angle returns to 0 after that many updates: spin 320 and word 20 start
            // at -6400.
            const int16_t rot = int16_t(-(f.spin * int32_t(gDropCatchSpinWord[0])));
            o.rot[0] = o.rot[1] = o.rot[2] = rot;
            o.y = 550.0f;
            o.x = offset * k + gDropCatchPlayerObjects[p].x;
            o.z = 4.39f * k;
        }
        w.pattern += 3;
        w.pattern_steps++;
        if (e.delay != 0) {
            // A delay of 6 ends the row without moving next_drop, so the next row is already due
            // at the next update. Otherwise, with next_drop 1000, delay 2 and interval 5.4, the
            // result is 989.2, cut to 989.
            if (e.delay != 6) {
                w.next_drop = int32_t(float(w.next_drop) - float(e.delay) * interval);
            }
            return;
        }
    }
}

// Does at most one thing an update: spawns a row, or, at the end of a pattern, chooses the next
// one, whose first row comes in a later update.
void DropCatch_UpdateDropper() {
    DropCatchWords& w = W();
    if (w.good_rows >= gDropCatchGoodTotal[0]) {
        return;
    }
    const int32_t remaining = gDropCatchRemaining[0];
    // Without computer players the game speeds up when even the lowest score has 80 percent of
    // what was dropped: 24 points at 70 remaining, 48 at 40. This only sets a flag, which takes
    // effect when the pattern ends.
    if (w.no_cpu != 0 && (remaining == 70 || remaining == 40)) {
        int32_t lowest = 100;
        for (const DropCatchPlayer& p : gDropCatchPlayers) {
            lowest = p.score < lowest ? p.score : lowest;
        }
        if (float(lowest) >= float(100 - remaining) * 0.8f) {
            w.level_up = 1;
        }
    }
    if (w.pattern_index > 18) {
        w.pattern_index = 0;
    }
    const int32_t level = LevelRow();
    // Scans from the last phase down and takes the first threshold not below the remaining count.
    // If none qualifies, the phase stays as it was.
    for (int32_t i = 5; i >= 0; i--) {
        if (Threshold(level, i) >= remaining) {
            w.phase = i;
            break;
        }
    }
    if (w.pattern == 0 || w.next_drop < gDropCatchDropClock[0]) {
        return;
    }
    DropCatchEntry e{};
    if (DropCatch_ReadEntry(w.pattern, w.pattern_steps, &e)) {
        DropCatch_SpawnRow();
        return;
    }
    // The pattern has ended.
    if (w.level_up != 0) {
        w.level_up = 0;
        // One level down but never below 1: 3 becomes 2, and both 2 and 1 give 1.
        w.level = (w.level > 2 ? w.level : 2) - 1;
        DropCatch_ApplyLevel(w.level);
    }
    // Looked up again because the level may just have changed.
    const int32_t row = LevelRow();
    const int32_t played_before = w.patterns_played;
    const int32_t n = ++w.patterns_played;
    const int32_t g = GapDivisor(row, w.phase);
    // The zero test must stand before the modulo. A divisor of 3 gives the long gap when the count
    // is a multiple of 3; 0 and 4 never give it.
    if (g == 4 || g == 0 || n % g != 0) {
        // The interval is cut to a whole number before doubling, so 5.4 gives 10.
        w.next_drop -= 2 * int32_t(gDropCatchInterval[0]);
    } else {
        w.next_drop -= gDropCatchPatternGap[0];
    }
    if (gDropCatchPatternMode[0] == 0) {
        w.pattern_position++;
    } else {
        const int32_t item = gDropCatchOrder[w.pattern_index < 0 || w.pattern_index > 19 ? 0 : w.pattern_index];
        w.pattern_position = DropCatch_PickPattern(BankRule(row, w.phase), item, played_before, n);
        w.pattern_index++;
    }
    // Decided once a pattern, so all its rows are mirrored alike.
    gDropCatchFlip[0] = Rand_Next() % 101u > 50u ? 1 : 0;
    w.pattern_steps = 0;
    // In mode 0 the position runs past 59 after the last pattern. The 0 stored then stops the
    // dropper and lets DropCatch_UpdatePlay end the round.
    w.pattern = w.pattern_position >= 0 && w.pattern_position < 60 ? gDropCatchPatterns[w.pattern_position] : 0;
}

void DropCatch_UpdateObjects() {
    DropCatchWords& w = W();
    const float factor = gDropCatchFactor[0];
    const float catch_height = w.catch_height;
    const float range = float(gDropCatchCatchRange[0]);
    bool caught_sound = false, strike_sound = false, loss_sound = false;
    w.live_objects = 0;
    for (int32_t p = 0; p < 4; p++) {
        DropCatchPlayer& r = gDropCatchPlayers[p];
        for (int32_t i = 0; i < 40; i++) {
            DropCatchFalling& f = gDropCatchFalling[p][i];
            if (f.kind == -1) {
                continue;
            }
            DropCatchObject& o = gDropCatchFallingObjects[p][i];
            // All players share the same slots, so counting the first player's is enough.
            // DropCatch_CpuUpdate sizes its window from this number.
            if (p == 0) {
                w.live_objects++;
            }
            f.time += gDropCatchTimeStep[0];
            // Mode 1 accelerates, the others fall evenly. With factor 1, gravity 10 and time 2, an
            // object from 550 is at 510 in mode 1 and at 350 otherwise.
            const float y = gDropCatchFallMode[0] == 1
                                ? float(f.start_height) - factor * f.gravity * f.time * f.time
                                : float(f.start_height) - 10.0f * f.gravity * factor * f.time;
            o.y = y;
            for (int16_t& rot : o.rot) {
                rot = int16_t(rot + f.spin);
            }
            // A stunned player neither catches nor misses, so the object stays undecided while it
            // falls on.
            if (!(y <= catch_height) || r.pose == 13 || f.resolved != 0) {
                continue;
            }
            if (r.pose != f.lane) {
                // The setting must be tested first, because DropCatch_CanQuickCatch answers true
                // when it is off. When it succeeds it also sets the pose to the lane, which the
                // catch below relies on.
                if (gDropCatchQuickCatch[0] == 0 || !DropCatch_CanQuickCatch(p, i)) {
                    // A player in the wrong lane has until the object is a full range below the
                    // catch height; after that it is marked missed.
                    if (y <= catch_height - range) {
                        f.resolved = -1;
                    }
                    continue;
                }
            }
            f.resolved = 1;
            if (f.kind == 1) {
                // While the stun timer runs, another bad object costs nothing: it is resolved but
                // stays visible and falls on.
                if (r.stun_timer == 0) {
                    if (r.score != 0 && !loss_sound) {
                        loss_sound = true;
                        Sound_PlayForSide(kSoundRequestDropCatchLoss, p);
                    }
                    if (!strike_sound) {
                        strike_sound = true;
                        Sound_PlayForSide(kSoundRequestDropCatchStrike, p);
                    }
                    o.model = kDropCatchNone;
                    r.pose_before_stun = r.pose;
                    r.stun_timer = 1;
                    r.position = 1;
                    SetPose(p, 13, 0.0f);
                    gDropCatchPlayerObjects[p].tex_anim = 0;
                    gDropCatchPlayerObjects[p].tex_frame = 0;
                    // Must follow the change to pose 13, since pose 14 would make the points
                    // scatter without being taken off.
                    DropCatch_ScatterItems(p);
                    f.splashes = 0;
                }
            } else {
                if (!caught_sound) {
                    caught_sound = true;
                    Sound_PlayForSide(kSoundRequestDropCatchCatch, p);
                }
                o.model = kDropCatchNone;
                f.splashes = 0;
                // Standing poses 1-3 equal the lane numbers, and their catch poses are 10-12.
                SetPose(p, r.pose + 9, 0.0f);
                r.score++;
            }
        }
    }
}

void DropCatch_UpdateLandings() {
    const float z = 4.39f * W().unit;
    bool sound = false;
    for (int32_t p = 0; p < 4; p++) {
        DropCatchPlayer& r = gDropCatchPlayers[p];
        for (int32_t i = 0; i < 40; i++) {
            DropCatchObject& splash = gDropCatchSplashes[p][i];
            // Compared unsigned, so a negative value also counts as finished.
            if (r.splash_active[i] != 0 && uint32_t(splash.value) > 10u) {
                splash.model = kDropCatchNone;
                r.splash_active[i] = 0;
            }
        }
        for (int32_t i = 0; i < 40; i++) {
            DropCatchFalling& f = gDropCatchFalling[p][i];
            DropCatchObject& o = gDropCatchFallingObjects[p][i];
            if (f.kind == -1 || o.y > kLanding) {
                continue;
            }
            o.model = kDropCatchNone;
            // Caught objects and those that struck had this cleared, so they free their slot
            // without a splash.
            if (f.splashes == 1) {
                if (!sound) {
                    sound = true;
                    Sound_PlayForSide(kSoundRequestDropCatchSplash, 2);
                }
                StartSplash(p, o.x, z);
            }
            f.kind = -1;
        }
        for (int32_t i = 0; i < 20; i++) {
            DropCatchScatter& s = gDropCatchScatter[p][i];
            DropCatchObject& o = gDropCatchScattered[p][i];
            if (s.active != 0 && o.y <= kLanding) {
                o.model = kDropCatchNone;
                s.active = 0;
            }
        }
    }
}

void DropCatch_ScatterItems(int32_t slot) {
    DropCatchPlayer& r = gDropCatchPlayers[slot];
    // At most five points scatter, and a player with fewer loses only those.
    const int32_t n = r.score < 5 ? r.score : 5;
    const int32_t was = r.score;
    // The winner's pose reuses the scatter as a show: the items fly, but the score stays.
    const bool won = r.pose == 14;
    if (!won) {
        r.score -= n;
    }
    if (was < 1) {
        return;
    }
    const DropCatchObject& player = gDropCatchPlayerObjects[slot];
    for (int32_t d = 1; d <= n; d++) {
        DropCatchScatter& s = gDropCatchScatter[slot][d - 1];
        DropCatchObject& o = gDropCatchScattered[slot][d - 1];
        s.active = 1;
        s.spin = int32_t(Rand_Next() % 17u) * 256;
        s.peak = 10.0f;
        s.time = 0.0f;
        s.fall = 4.9f;
        // Spreads the items over a half circle, in whole degrees turned to radians. Five items get
        // 30, 60, 90, 120 and 150 degrees; a single one goes at 90.
        s.angle = float(180 / (n + 1) * d) / 360.0f * 6.28f;
        o.model = kDropCatchGood;
        o.colour[3] = won ? 255 : gDropCatchScatterAlpha[0];
        if (won) {
            gDropCatchFalling[slot][d - 1].splashes = 1;
        }
        o.rot[0] = o.rot[1] = o.rot[2] = 0;
        o.x = player.x;
        o.y = player.y;
        o.z = player.z;
    }
}

void DropCatch_UpdateScatter(int32_t slot) {
    const DropCatchPlayer& r = gDropCatchPlayers[slot];
    const float height = float(gDropCatchPlayerHeight[0]);
    bool sound = false;
    for (int32_t i = 0; i < 20; i++) {
        DropCatchScatter& s = gDropCatchScatter[slot][i];
        if (s.active == 0) {
            continue;
        }
        DropCatchObject& o = gDropCatchScattered[slot][i];
        s.time += gDropCatchScatterStep[0] * 0.5f;
        o.rot[0] = int16_t(o.rot[0] + s.spin);
        o.rot[1] = int16_t(o.rot[1] + s.spin);
        o.x += std::cos(s.angle) * s.time / 3.0f;
        const float t = s.time - s.peak;
        // The height comes from the time alone. With the peak at 10 it is the player height at
        // time 0, 490 above it at 10 and back at 20, whereas x and z add up from update to update.
        o.y = height + 4.9f * (s.peak * s.peak - t * t);
        o.z += 0.5f * std::sin(s.angle) * s.time;
        // In other poses the item falls on until DropCatch_UpdateLandings clears it, without a
        // splash.
        if (r.pose != 14) {
            continue;
        }
        // Does not build up, since y is computed afresh above each time.
        o.y += 60.0f;
        if (o.y < height - float(gDropCatchLandingDrop[0])) {
            o.model = kDropCatchNone;
            if (!sound) {
                sound = true;
                Sound_PlayForSide(kSoundRequestDropCatchSplash, slot);
            }
            StartSplash(slot, o.x, o.z);
            s.active = 0;
        }
    }
}

void DropCatch_UpdatePlay() {
    DropCatchWords& w = W();
    if (w.freeze != 0) {
        return;
    }
    // Lowered before the dropper runs, which compares it with next_drop.
    gDropCatchDropClock[0]--;
    DropCatch_UpdateDropper();
    DropCatch_UpdateObjects();
    DropCatch_UpdateLandings();
    if (gDropCatchPatternMode[0] != 0) {
        if (gDropCatchRemaining[0] > 0) {
            w.end_wait = 0;
            return;
        }
        // Waits for the last objects and scattered points to come down before counting.
        if (AnyLive()) {
            return;
        }
        // Counts quiet updates: the sound plays at the fifth and the game ends at the 31st. The
        // tests are for equality, so each happens once in a count.
        w.end_wait++;
        if (w.end_wait == 5) {
            Sound_Play(kSoundRequestTimeUp);
        }
        if (w.end_wait == 31) {
            DropCatch_EndGame();
        }
    } else if (w.pattern == 0 && !AnyLive()) {
        DropCatch_EndGame();
    }
}

void DropCatch_EndGame() {
    // Starting from 0 means that four scores of 0 tie as winners.
    int32_t best = 0;
    for (DropCatchPlayer& p : gDropCatchPlayers) {
        p.pose_frames = 0;
        p.winner = 0;
        best = p.score > best ? p.score : best;
    }
    int32_t winners = 0;
    for (int32_t p = 0; p < 4; p++) {
        DropCatchPlayer& r = gDropCatchPlayers[p];
        if (r.score == best) {
            r.winner = 1;
            winners++;
            SetPose(p, 14, 0.0f);
        } else {
            SetPose(p, 15, 0.0f);
            gDropCatchPlayerObjects[p].tex_frame = 0;
            gDropCatchPlayerObjects[p].tex_anim = 1;
        }
    }
    // When all four tie, everyone takes the losing pose, but the winner flags stay set and go to
    // the result banner as they are.
    if (winners == 4) {
        for (int32_t p = 0; p < 4; p++) {
            SetPose(p, 15, 0.0f);
            gDropCatchPlayerObjects[p].tex_frame = 0;
            gDropCatchPlayerObjects[p].tex_anim = 1;
        }
    }
    W().state = 7;
    // A demo stops here, without the banner or the markers for a full score.
    if (gDropCatchContext->kind == kMgKindDemo) {
        MgDemo_Stop(&gDropCatchDemo);
        return;
    }
    const DropCatchPlayer* r = gDropCatchPlayers;
    MgResult_Show(&gDropCatchBanner, gDropCatchContext, 10, r[0].winner, r[1].winner, r[2].winner, r[3].winner);
    for (int32_t p = 0; p < 4; p++) {
        if (r[p].score == 100) {
            const DropCatchObject& o = gDropCatchPlayerObjects[p];
            PulseMarker_Show(0, o.x, o.y + 30.0f, 4.6f, p);
        }
    }
}

// Keeps pose_frames in step with the animation frame, because the throw is timed by it.
void DropCatch_UpdateEndPoses() {
    for (int32_t p = 0; p < 4; p++) {
        DropCatchPlayer& r = gDropCatchPlayers[p];
        DropCatchObject& o = gDropCatchPlayerObjects[p];
        r.pose_frames++;
        if (o.ended != 0) {
            if (r.pose == 15) {
                // The losing pose holds its frame 49 instead of starting over.
                o.frame = 49.0f;
                o.tex_frame = 49;
                o.tex_anim = 1;
                r.pose_frames = 49;
            } else if (r.pose == 14) {
                // The winning pose loops from frame 14, so the opening part plays only once.
                DropCatch_StartAnimation(o, 14, 14.0f);
                r.pose_frames = 14;
                o.colour[3] = 255;
            }
        }
        if (r.pose != 14) {
            continue;
        }
        if (r.pose_frames == gDropCatchThrowFrame[0]) {
            Sound_PlayForSide(kSoundRequestDropCatchLoss, p);
            for (DropCatchObject& s : gDropCatchSplashes[p]) {
                s.model = kDropCatchNone;
            }
            // The pose is 14 here, so the items are thrown without costing points.
            DropCatch_ScatterItems(p);
        }
        DropCatch_UpdateScatter(p);
        // Restarts the loop even if the animation has not reported its end: from 14, this takes 56
        // updates.
        if (r.pose_frames >= 70) {
            DropCatch_StartAnimation(o, 14, 14.0f);
            o.colour[3] = 255;
            r.pose_frames = 14;
        }
    }
}
