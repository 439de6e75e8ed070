// The board's step machine (MatchScreen_UpdateMenus, MatchScreen_StartBoard,
// MatchScreen_BoardDone): its frame (the step's handler, then every element's motion and the
// medal), its start and end, and the steps: the before-battle opening (1-4: rows, the opponent's
// message), the battle banner (5, its hold at full strength ends with A or its longest hold), the
// HP drain in battle order (7), the result badges (8), the centred panel and the message after the
// battle (9, 11), the tie banner (10), the medal slots (12), the defeat marks (13), the mode title
// (17) and the two closing steps (18, 19). The follow-up menu and the prompt (14-16) are in
// match_menus.cpp. A timing of 0 frames ends its phase at once (a reveal interval of 0 reveals
// every member at once), and a step whose element the board did not build goes on at once.
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "models/portraits.h"
#include "pending/pending.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

namespace {

// The two resting states the steps test. A step that needs an element shown simply returns while
// it has some other state, so an element on its way in or out holds the step back.
constexpr int16_t kHidden = 0;
constexpr int16_t kShown = 2;
constexpr uint16_t kPadA = 0x8000;
constexpr uint32_t kResultNextRound = 2;

constexpr int32_t kMusicLastMedal = 96;
constexpr int32_t kMusicTitle = 83;

bool APressed() {
    return (Input_Pressed(0) & kPadA) != 0;
}

// Each step counts its frames from 0 because of this reset. Only step and frame change: the moving
// list and hold keep their values. UpdateMenus reads the step once a frame, so the new step's
// handler first runs on the next frame.
void Next(MatchBoard* b, int16_t step) {
    b->step = step;
    b->frame = 0;
}

// An element past kBoardElementCount is dropped without notice, so Depart would not start it.
void Append(MatchBoard* b, BoardElement* e) {
    if (b->moving_count < kBoardElementCount) {
        b->moving[b->moving_count++] = e;
    }
}

// The listed elements leave, with one sound for all of them.
void Depart(MatchBoard* b, int32_t sound = kSoundEventDepart) {
    // SetMoving or Append must have filled the list before this. The list stays as it is
    // afterwards, because the steps that follow ask MatchScreen_IsMovingIdle whether these
    // departures are over.
    for (int i = 0; i < b->moving_count; i++) {
        MatchScreen_StartLeave(b->moving[i]);
    }
    Sound_PlayEventEffect(sound);
}

BoardElement* Row(int32_t n) {
    return MatchScreen_FindElement(kBoardOpponentRow, int16_t(n));
}

// The row holding the current opponent: the first whose current entry is not -1.
BoardElement* CurrentRow(const MatchBoard* b) {
    for (int i = 0; i < b->opponent_rows; i++) {
        BoardElement* row = Row(i);
        if (row != nullptr && row->row.current_entry != -1) {
            return row;
        }
    }
    return nullptr;
}

// A missing element counts as 0 high, so a row or panel that makes room for an absent message box
// is given a shift of 0.
int16_t Height(const BoardElement* e) {
    return e != nullptr ? e->height : 0;
}

// A banner's ramp and alpha at phase t of its fade-in, flash and fade-out (each may be 0 frames
// long: that phase ends at once). The ramp dips to 0 and back over the flash.
struct BannerPhase {
    int16_t ramp;
    int16_t alpha;
};
// With in 10, flash 8 and out 10: t 5 gives alpha 127; t 12 gives ramp 128, t 14 ramp 0 and t 17
// ramp 191; t 18 is back at full strength, t 23 gives alpha 128 and t 28 alpha 0. Callers clamp t
// to 0 or more, so the division by in is reached only when in is above 0.
BannerPhase Banner(int32_t t, int32_t in, int32_t flash, int32_t out) {
    if (t < in) {
        return {255, int16_t(t * 255 / in)};
    }
    if (t < in + flash) {
        // A flash of 1 frame has a half of 0 and stays at full ramp, which also keeps the
        // divisions below from dividing by 0. With an odd flash of 5 the half is 2, and the last
        // frame (into 4) is exactly back at 255.
        const int32_t h = flash / 2;
        const int32_t into = t - in;
        if (h <= 0) {
            return {255, 255};
        }
        return {int16_t(into < h ? 255 - into * 255 / h : (into - h) * 255 / h), 255};
    }
    const int32_t past = t - in - flash;
    const int32_t alpha = out > 0 ? 255 - past * 255 / out : 0;
    return {255, int16_t(alpha > 0 ? alpha : 0)};
}

// A panel the board did not build counts as open, so it cannot hold up a step. A cover value above
// 0 means that portrait is still covered, and at most 12 portraits are looked at.
bool CoversOpen(const BoardElement* panel) {
    if (panel == nullptr) {
        return true;
    }
    const int32_t n = panel->panel.portrait_count < 12 ? panel->panel.portrait_count : 12;
    for (int32_t i = 0; i < n; i++) {
        if (panel->panel.cover[i] > 0) {
            return false;
        }
    }
    return true;
}

// Uses the panel's current offset, so the band has to be set again on each frame in which the
// panel may move. The steps that call this also clear the band when they or their successors end;
// otherwise it would stay behind.
void BandOf(MatchScreenContext* c, const BoardElement* panel) {
    if (panel == nullptr) {
        MatchScreen_ClearBandRect(c);
        return;
    }
    MatchScreen_SetBandRect(c, int16_t(panel->home_x + panel->offset_x), int16_t(panel->home_y + panel->offset_y),
                            panel->width, int16_t(2 * panel->height));
}

// After the result (the badges or the tie banner): the centred panel and the opponent's message,
// or, with bit 11 or without a trainer table, the menu or the end with both panels leaving.
void AfterResult(MatchBoard* b) {
    BoardElement* side1 = MatchScreen_FindElement(kBoardStatusPanel, 0);
    BoardElement* side2 = MatchScreen_FindElement(kBoardStatusPanel, 1);
    if ((b->flags & kBoardNoCentredMessage) != 0 || b->context->trainer_table == nullptr) {
        // This way to step 19 leaves the context's result untouched, unlike the later steps that
        // end the board.
        Next(b, (b->flags & kBoardMenu) != 0 ? 14 : 19);
        MatchScreen_SetMoving(b, {side1, side2});
    } else {
        Next(b, 9);
        // Only the first panel leaves here. The second stays, because step 9 moves it to the
        // centre once the first is gone.
        MatchScreen_SetMoving(b, {side1});
    }
    Depart(b);
}

// The step after the opponent's message after the battle.
int16_t AfterMessageStep(const MatchBoard* b) {
    // The order of the tests is the priority: with both the title and the medal bit set, the board
    // goes to 17 and not to 12. Without any of these bits it ends at 19.
    const uint16_t f = b->flags;
    if ((f & kBoardTitleStep) != 0) {
        return 17;
    }
    if ((f & kBoardMedal) != 0) {
        return 12;
    }
    if ((f & kBoardCastleRows) != 0) {
        return 13;
    }
    return (f & kBoardMenu) != 0 ? 14 : 19;
}

// One frame of a status panel's result badge; `other_left` tells that the other panel left its
// wait this frame.
bool StepBadge(PanelData& d, bool wait_for_a, bool other_left) {
    // Without a wait the badge takes 67 frames: 1 to start, 10 to fade in, 20 at full, 10 down to
    // 180, 1 in state 4, 10 to fade out and 15 empty. Returns true only on the frame that leaves
    // state 4.
    const int16_t state = d.badge_state;
    // The counter restarts with each state, so the limits below are lengths of single states and
    // not times since the badge began.
    const auto to = [&d](int16_t next, int16_t alpha) {
        d.badge_state = next;
        d.badge_counter = 0;
        d.badge_alpha = alpha;
    };
    switch (state) {
        case 0:
            to(1, 0);
            Sound_PlayEventEffect(kSoundEventBadge);
            break;
        case 1:
            d.badge_counter++;
            // Runs from 25 at counter 1 to 255 at counter 10, where state 2 takes over without a
            // jump.
            d.badge_alpha = int16_t(51 * d.badge_counter / 2);
            if (d.badge_counter >= 10) {
                to(2, 255);
            }
            break;
        case 2:
            d.badge_alpha = 255;
            if (++d.badge_counter >= 20) {
                to(3, 255);
            }
            break;
        case 3:
            d.badge_counter++;
            // Falls from 248 at counter 1 to 180 at counter 10, the strength at which state 4
            // waits.
            d.badge_alpha = int16_t(255 - 15 * d.badge_counter / 2);
            if (d.badge_counter >= 10) {
                to(4, 180);
            }
            break;
        case 4:
            if (!wait_for_a || APressed() || other_left) {
                to(5, 180);
                return true;
            }
            break;
        case 5:
            // The alpha is taken before the counter goes up, so it runs from 162 at counter 0 down
            // to 0 at counter 9.
            d.badge_alpha = int16_t(162 - 18 * d.badge_counter);
            if (++d.badge_counter >= 10) {
                to(6, 0);
            }
            break;
        case 6:
            if (++d.badge_counter >= 15) {
                to(7, 0);
            }
            break;
        default: break;
    }
    return false;
}

}  // namespace

bool MatchScreen_AreShuttersOpen(const MatchBoard* b) {
    for (int i = 0; i < b->opponent_rows; i++) {
        const BoardElement* row = Row(i);
        if (row == nullptr) {
            continue;
        }
        // Entries past the revealed count stay shut (later opponents): only the revealed ones open.
        const int n = row->row.reveal != 0 && row->row.revealed < row->row.entry_count ? row->row.revealed
                                                                                         : row->row.entry_count;
        // With reveal set, entry_count 4 and revealed 2, only entries 0 and 1 are tested. No more
        // than 4 entries of a row are looked at.
        for (int k = 0; k < n && k < 4; k++) {
            if (row->row.entries[k].shutter > 0) {
                return false;
            }
        }
    }
    return true;
}

bool MatchScreen_AreStatusCoversOpen() {
    for (int16_t side = 0; side < 2; side++) {
        if (!CoversOpen(MatchScreen_FindElement(kBoardStatusPanel, side))) {
            return false;
        }
    }
    return true;
}

// Returns the first match, or -1 when there is none or count is 0. The HP drain passes the number
// of revealed members as count, so a member further down the list counts as not yet found.
int32_t MatchScreen_IndexOf(int16_t value, int32_t count, const int16_t* list) {
    for (int32_t i = 0; i < count; i++) {
        if (list[i] == value) {
            return i;
        }
    }
    return -1;
}

// Returns 1 when the sequence starts, and 0 when the board is off or a step is already running, so
// a second call cannot restart it. Mode 0 brings in the opponents' rows and titles; another mode
// brings in the two status panels, and step 1 then leads to the HP drain.
int32_t MatchScreen_StartBoard() {
    MatchBoard* b = MatchScreen_Board();
    if ((b->flags & kBoardOn) == 0 || b->step != 0) {
        return 0;
    }
    Next(b, 1);
    MatchScreen_SetMoving(b, {});
    if (b->mode == 0) {
        for (int i = 0; i < b->opponent_rows; i++) {
            Append(b, Row(i));
        }
        Append(b, MatchScreen_FindElement(kBoardModeTitle, 0));
        Append(b, MatchScreen_FindElement(kBoardRoundTitle, 0));
    } else {
        Append(b, MatchScreen_FindElement(kBoardStatusPanel, 0));
        Append(b, MatchScreen_FindElement(kBoardStatusPanel, 1));
    }
    for (int i = 0; i < b->moving_count; i++) {
        MatchScreen_StartEnter(b->moving[i]);
    }
    return 1;
}

// Step 0 stands both for a board not yet started and for one that has finished, so this also
// returns 1 before StartBoard.
int32_t MatchScreen_BoardDone() {
    const MatchBoard* b = MatchScreen_Board();
    return (b->flags & kBoardOn) != 0 && b->step == 0 ? 1 : 0;
}

void MatchScreen_StepIntro(MatchBoard* b) {
    if (b->mode == 0) {
        b->frame++;
        // Three quarters of a second, rounded: 45 frames at 60 frames a second, 38 at 50. Open
        // shutters alone do not end the step before that. The after-battle branch below has no
        // such minimum.
        const int32_t least = int32_t(float(Video_GetFrameRate()) * 0.75f + 0.5f);
        if (MatchScreen_AreShuttersOpen(b) && b->frame >= least) {
            Next(b, 2);
        }
        return;
    }
    if (MatchScreen_AreStatusCoversOpen()) {
        Next(b, 7);
    }
}

void MatchScreen_StepClearRows(MatchBoard* b) {
    // The step acts one call after the delay has been counted: on the first call with a delay of
    // 0, on call 31 with a delay of 30.
    if (++b->frame <= gMatchRowClearDelay) {
        return;
    }
    MatchScreen_SetMoving(b, {});
    if (b->opponent_rows > 0) {
        Next(b, 3);
        for (int i = 0; i < b->opponent_rows; i++) {
            BoardElement* row = Row(i);
            // The row with the current opponent is kept out of the list, so it stays on screen and
            // step 3 waits only for the others and the titles. Without rows the message is skipped
            // and the banner comes next.
            if (row != nullptr && row->row.current_entry == -1) {
                Append(b, row);
            }
        }
    } else {
        Next(b, 5);
    }
    Append(b, MatchScreen_FindElement(kBoardModeTitle, 0));
    Append(b, MatchScreen_FindElement(kBoardRoundTitle, 0));
    Depart(b);
}

void MatchScreen_StepCentreRow(MatchBoard* b) {
    if (!MatchScreen_IsMovingIdle(b)) {
        return;
    }
    Next(b, 4);
    BoardElement* row = CurrentRow(b);
    if (row != nullptr) {
        Append(b, row);
        // The row is shifted by half the box's height, since step 4 places the message box at the
        // row's lower edge and the two share the space.
        MatchScreen_StartMove(row, int16_t(Height(MatchScreen_FindElement(kBoardMessageBox, 0)) / 2));
    }
}

void MatchScreen_StepOpponentMessage(MatchBoard* b) {
    BoardElement* box = MatchScreen_FindElement(kBoardMessageBox, 0);
    BoardElement* row = CurrentRow(b);
    if (box == nullptr) {
        // No message to show: the opening goes on to the banner.
        Next(b, 5);
        MatchScreen_SetMoving(b, {row});
        Depart(b);
        return;
    }
    // Frames are counted only once the box is fully shown, so neither the wait for the row nor the
    // growing of the box shortens the reading time. A press of A before that has no effect.
    if (box->state == kShown) {
        if (++b->frame >= gMatchMessageFrames || APressed()) {
            Next(b, 5);
            MatchScreen_SetMoving(b, {row, box});
            Depart(b);
        }
        return;
    }
    if (box->state == kHidden && row != nullptr && row->state == kShown) {
        // The box grows from the current opponent's entry, with entries 134 pixels apart: for a
        // row at x 100 and entry 2 that is 100 + 268 + 11 = 379. Its final place is centred below
        // the row: a 400 wide box under a 560 wide row sits 80 pixels in.
        const int32_t e = row->row.current_entry;
        MatchScreen_StartGrow(box, int16_t(row->home_x + 134 * e + 11),
                              int16_t(row->home_x + (row->width - box->width) / 2), int16_t(row->home_y + row->height));
    }
}

void MatchScreen_StepBattleBanner(MatchBoard* b) {
    const BoardElement* box = MatchScreen_FindElement(kBoardMessageBox, 0);
    // The banner's clock does not start before the message box has gone, because frame is counted
    // further down.
    if (box != nullptr && box->state != kHidden) {
        return;
    }
    BoardElement* first = MatchScreen_FindElement(kBoardPartyPanel, 0);
    BoardElement* second = MatchScreen_FindElement(kBoardPartyPanel, 1);
    const bool both_shown = first != nullptr && second != nullptr && first->state == kShown && second->state == kShown;
    // Both calls are made on every frame of the step, not just the first. The both_shown value was
    // read before them, so it reflects the motion of the previous frame.
    MatchScreen_StartEnter(first);
    MatchScreen_StartEnter(second);

    const int16_t before = b->frame;
    const int32_t n = ++b->frame;
    const int32_t in = gMatchBannerTimes[1];
    const int32_t flash = gMatchBannerTimes[2];
    const int32_t out = gMatchBannerTimes[3];
    // Before the opening delay has passed, g is negative and t stays 0; after the fade-out t stays
    // at the total, so a banner that waits for the covers keeps an alpha of 0.
    const int32_t g = n - gMatchBannerTimes[0];
    const int32_t t = g < 0 ? 0 : (g < in + flash + out ? g : in + flash + out);
    const BannerPhase p = Banner(t, in, flash, out);
    // The sound plays on the one frame on which the ramp leaves 255. While the ramp dips and
    // returns, the stored value is below 255, so it is not repeated.
    if (b->banner_ramp == 255 && p.ramp < 255 && t >= in) {
        Sound_PlayEventEffect(kSoundEventBannerFlash);
    }
    b->banner_ramp = p.ramp;
    b->banner_alpha = p.alpha;
    // Putting the old frame back makes the next call compute the same t, which freezes the banner
    // at full strength. With times 10, 20, 8 and 20 the frame sticks at 37 until A is pressed or
    // hold reaches its limit. The step counts on hold being 0 at its start, as Next does not clear
    // it.
    if (t == in + flash && !APressed() && b->hold < gMatchBannerLongestHold) {
        b->hold++;
        b->frame = before;
    }

    if (CoversOpen(first) && CoversOpen(second) && b->banner_alpha == 0) {
        Next(b, 19);
        MatchScreen_SetMoving(b, {first, second});
        for (BoardElement* e : {first, second}) {
            // Only a fully shown panel is sent away, and each one plays its own sound, unlike
            // Depart with one sound for the whole list. Both are listed in any case, for step 19
            // to wait on.
            if (e != nullptr && e->state == kShown) {
                MatchScreen_StartLeave(e);
                Sound_PlayEventEffect(kSoundEventDepart);
            }
        }
    }
    // The step is tested again because the block above may just have changed it to 19; in that
    // frame the band must be cleared, as step 19 does not do it.
    if (both_shown && b->step == 5) {
        BandOf(b->context, first);
    } else {
        MatchScreen_ClearBandRect(b->context);
    }
}

void MatchScreen_StepHpDrain(MatchBoard* b) {
    // The count stops at 30000 so that a 16-bit counter cannot run over into negative numbers.
    if (b->frame < 30000) {
        b->frame++;
    }
    const auto* set = static_cast<const PortraitSet*>(b->context->portraits);
    const int32_t slots = set != nullptr ? set->count : 12;
    const int32_t interval = gMatchDrainTimes[0];
    // An interval of 0 frames reveals every member at once.
    if ((interval <= 0 || b->frame % interval == 0) && b->reveal_count < slots) {
        // Members are revealed one per interval in the order of portrait_order, and after the last
        // of them everything else at once. With interval 20 and order_count 3, starting from 0,
        // the count is 1, 2 and 3 at frames 20, 40 and 60, and all slots at frame 80.
        b->reveal_count = int16_t(interval > 0 && b->order_count > b->reveal_count ? b->reveal_count + 1 : slots);
    }
    const int32_t frames = gMatchDrainTimes[1];
    const int32_t tail = gMatchDrainTimes[2];
    const int32_t shown = b->reveal_count < 12 ? b->reveal_count : 12;
    bool pending = false;
    for (int16_t side = 0; side < 2; side++) {
        BoardElement* panel = MatchScreen_FindElement(kBoardStatusPanel, side);
        if (panel == nullptr) {
            continue;
        }
        PanelData& d = panel->panel;
        for (int i = 0; i < d.member_count && i < 6; i++) {
            // A negative drain marks a member whose HP still has to run down; 0 or more means it
            // is settled and no longer holds up the step.
            if (d.drain[i] >= 0) {
                continue;
            }
            // A member's slot is its place in the panel plus the panel's first_slot. While that
            // slot is not among the revealed ones its counter stands still, but it keeps the step
            // waiting.
            if (MatchScreen_IndexOf(int16_t(d.first_slot + i), shown, b->portrait_order) < 0) {
                pending = true;
                continue;
            }
            const int32_t k = d.drain_counter[i];
            if (k < frames + tail) {
                d.drain_counter[i] = int16_t(k + 1);
                if (k == 0 && d.end_hp[i] < d.start_hp[i]) {
                    Sound_PlayEventEffect(kSoundEventHpDrain);
                }
                const int32_t done = k + 1 < frames ? k + 1 : frames;
                // HP moves in a straight line from start to end. From 100 to 40 over 30 frames,
                // the 10th frame gives 100 + 10 * -60 / 30 = 80. The cast to a signed type is
                // there because the difference is usually negative. Past the last frame the value
                // rests at the end HP for the tail.
                d.shown_hp[i] = frames > 0 ? uint16_t(d.start_hp[i] + done * (int32_t(d.end_hp[i]) - d.start_hp[i]) / frames)
                                           : d.end_hp[i];
                pending = true;
            } else {
                d.drain[i] = 0;
                d.shown_hp[i] = d.end_hp[i];
            }
            // Marked on the frame the shown HP reaches 0, before the tail is over. The fainted
            // flag keeps the sound to once a member, and one that started the battle at 0 HP is
            // left out.
            if (d.start_hp[i] != 0 && d.shown_hp[i] == 0 && d.fainted[i] == 0) {
                d.fainted[i] = 1;
                Sound_PlayEventEffect(kSoundEventDefeated);
            }
        }
    }
    // A battle_result of 2 is the tie and goes to the banner; other results go to the badges. The
    // band is still set on this frame, and steps 8 and 10 clear it when they end.
    if (!pending) {
        Next(b, b->context->record->battle_result == 2 ? 10 : 8);
    }
    BandOf(b->context, MatchScreen_FindElement(kBoardStatusPanel, 0));
}

void MatchScreen_StepResultBadges(MatchBoard* b) {
    BoardElement* side1 = MatchScreen_FindElement(kBoardStatusPanel, 0);
    BoardElement* side2 = MatchScreen_FindElement(kBoardStatusPanel, 1);
    if ((b->flags & kBoardFlawless) != 0 && side1 != nullptr && side1->panel.flawless_mark != 0 &&
        side1->panel.burst_state != 3) {
        // This step only starts the burst. The badges do not move until burst_state has reached 3.
        if (side1->panel.burst_state == 0) {
            side1->panel.burst_state = 1;
            Sound_PlayEventEffect(kSoundEventStarBurst);
        }
        return;
    }
    const bool wait_for_a = (b->flags & kBoardWaitForA) != 0;
    bool left = false;
    for (BoardElement* panel : {side1, side2}) {
        if (panel != nullptr) {
            // StepBadge stands left of the || so that the second badge is still stepped when the
            // first has just left its wait. The first panel goes first, so its leaving pulls the
            // second along in the same frame if that one is waiting too.
            left = StepBadge(panel->panel, wait_for_a, left) || left;
        }
    }
    // A missing panel counts as finished. Once both are in state 7 the step rests for 10 more
    // frames.
    const bool done = (side1 == nullptr || side1->panel.badge_state >= 7) &&
                      (side2 == nullptr || side2->panel.badge_state >= 7);
    if (done && ++b->frame >= 10) {
        AfterResult(b);
    }
    if (b->step != 8) {
        MatchScreen_ClearBandRect(b->context);
    }
}

void MatchScreen_StepCentrePanel(MatchBoard* b) {
    if (!MatchScreen_IsMovingIdle(b)) {
        return;
    }
    Next(b, 11);
    BoardElement* panel = MatchScreen_FindElement(kBoardStatusPanel, 1);
    if (panel != nullptr) {
        MatchScreen_StartMove(panel, int16_t(Height(MatchScreen_FindElement(kBoardMessageBox, 0)) / 2));
        // Clears the marks for HP still to drain, so the panel shown with the message has none
        // open.
        for (int16_t& pending : panel->panel.drain) {
            pending = 0;
        }
    }
}

void MatchScreen_StepTieBanner(MatchBoard* b) {
    const int32_t n = ++b->frame;
    const int32_t in = gMatchTieTimes[0];
    const int32_t flash = gMatchTieTimes[1];
    const int32_t out = gMatchTieTimes[2];
    const int32_t total = in + flash + out;
    const int32_t t = n < 0 ? 0 : (n < total ? n : total);
    const BannerPhase p = Banner(t, in, flash, out);
    if (b->tie_ramp == 255 && p.ramp < 255 && t >= in) {
        Sound_PlayEventEffect(kSoundEventTieFlash);
    }
    b->tie_ramp = p.ramp;
    b->tie_alpha = p.alpha;
    // With the wait bit the banner is frozen here until A, without the longest hold that step 5
    // has: times 10, 8 and 10 keep the frame at 17. With a fade-out of 0 this is also the last
    // frame, so A leads straight to the end of the step.
    if (t == in + flash && (b->flags & kBoardWaitForA) != 0 && !APressed()) {
        b->frame = int16_t(n - 1);
    } else if (n >= total) {
        AfterResult(b);
    }
    if (b->step != 10) {
        MatchScreen_ClearBandRect(b->context);
    }
}

void MatchScreen_StepAfterMessage(MatchBoard* b) {
    BoardElement* box = MatchScreen_FindElement(kBoardMessageBox, 0);
    BoardElement* panel = MatchScreen_FindElement(kBoardStatusPanel, 1);
    if (box != nullptr && box->state == kHidden) {
        if (panel != nullptr && panel->state == kShown) {
            // The box appears only after the panel has come to rest in the centre; until then the
            // step just returns. It is centred below the panel and grows from 416 pixels into it.
            MatchScreen_StartGrow(box, int16_t(panel->home_x + 416),
                                  int16_t(panel->home_x + (panel->width - box->width) / 2),
                                  int16_t(panel->home_y + panel->height));
        }
        return;
    }
    // The order of the tests matters: the frame count goes up only when the box is fully shown. A
    // missing box passes both tests, so the step goes on at once.
    if (box != nullptr && (box->state != kShown || (++b->frame < gMatchMessageFrames && !APressed()))) {
        return;
    }
    // The message is over (or there is none to show).
    Next(b, AfterMessageStep(b));
    // Only a direct jump to 19 sets the result here. The medal and title steps set it themselves
    // when they end the board, and the menu path leaves it alone.
    if (b->step == 19) {
        b->context->result = kResultNextRound;
    }
    MatchScreen_SetMoving(b, {panel, box});
    Depart(b);
}

void MatchScreen_StepMedalSlots(MatchBoard* b) {
    if (!MatchScreen_IsMovingIdle(b)) {
        return;
    }
    BoardElement* first = MatchScreen_FindElement(kBoardProgressPanel, 0);
    BoardElement* second = MatchScreen_FindElement(kBoardProgressPanel, 1);
    // The first panel stands for both. Each stage below returns, so entering, waiting, the medal
    // and the rest after it follow one another over separate frames.
    if (first != nullptr) {
        if (first->state == kHidden) {
            MatchScreen_StartEnter(first);
            MatchScreen_StartEnter(second);
            if (b->context->record->match_index == 7) {
                Music_Start(kMusicLastMedal);
            }
            return;
        }
        if (first->state != kShown) {
            return;
        }
        // The medal is only started here; UpdateMenus steps it on every frame, beginning with this
        // one. The hold counter, also used by the battle banner, is cleared for the rest that
        // follows.
        if (b->medal.state == 0) {
            b->medal.state = 1;
            b->medal.counter = 0;
            Sound_PlayEventEffect(kSoundEventMedalSpin);
            b->hold = 0;
            return;
        }
        // The hold is not counted until the medal has reached state 6, because the || stops at the
        // first true test.
        if (b->medal.state != 6 || ++b->hold < gMatchMedalAfterFrames) {
            return;
        }
    }
    // Without the panels there is no medal to wait for.
    if ((b->flags & kBoardMenu) != 0) {
        Next(b, 14);
    } else {
        Next(b, 19);
        b->context->result = kResultNextRound;
    }
    MatchScreen_SetMoving(b, {first, second});
    Depart(b);
}

void MatchScreen_StepMarkDefeated(MatchBoard* b) {
    if (!MatchScreen_IsMovingIdle(b)) {
        return;
    }
    const BoardElement* first = Row(0);
    if (first == nullptr || b->opponent_rows <= 0) {
        // A board without the opponents' rows has nothing to mark.
        Next(b, (b->flags & kBoardTitleStep) != 0 ? 17 : 14);
        MatchScreen_SetMoving(b, {});
        return;
    }
    // The first row's state is taken for all rows, which enter together and are waited for as one.
    if (first->state == kHidden) {
        for (int i = 0; i < b->opponent_rows; i++) {
            MatchScreen_StartEnter(Row(i));
        }
        return;
    }
    if (first->state != kShown) {
        return;
    }
    // Tested before the count goes up, so the sound plays once, on the first frame with the rows
    // in place.
    if (b->frame == 0) {
        Sound_PlayEventEffect(kSoundEventRowMoved);
    }
    const int32_t n = ++b->frame;
    // The marks are set on this one frame, not on later ones. With a delay of 30 and a tail of 60
    // they appear on frame 30 and the rows leave on frame 90. Rows without the current opponent
    // have entry -1 and are passed over.
    if (n == gMatchMarkDelay) {
        for (int i = 0; i < b->opponent_rows; i++) {
            BoardElement* row = Row(i);
            const int32_t e = row != nullptr ? row->row.current_entry : -1;
            if (e >= 0 && e < 4) {
                row->row.entries[e].later = 0;
                row->row.entries[e].defeated = 1;
                Sound_PlayEventEffect(kSoundEventDefeated);
            }
        }
    }
    if (n >= gMatchMarkDelay + gMatchMarkTail) {
        Next(b, (b->flags & kBoardTitleStep) != 0 ? 17 : 14);
        MatchScreen_SetMoving(b, {});
        for (int i = 0; i < b->opponent_rows; i++) {
            Append(b, Row(i));
        }
        Depart(b, kSoundEventRowsDepart);
    }
}

void MatchScreen_StepCupTitle(MatchBoard* b) {
    if (!MatchScreen_IsMovingIdle(b)) {
        return;
    }
    BoardElement* title = MatchScreen_FindElement(kBoardModeTitle, 0);
    BoardElement* round = MatchScreen_FindElement(kBoardRoundTitle, 0);
    const int32_t group = MatchScreen_Group(b->context->record->mode);
    if (title != nullptr) {
        if (title->state == kHidden) {
            MatchScreen_StartEnter(title);
            MatchScreen_StartEnter(round);
            if (group == 6 || group == 3) {
                Music_Play(kMusicTitle);
            }
            return;
        }
        // Multiplied before dividing to keep the fraction: group 6 stays 130 frames and the others
        // 90 at 60 frames a second, 108 and 75 at 50. The count starts only when the title is
        // fully shown.
        const int32_t frames = Video_GetFrameRate() * (group == 6 ? 130 : 90) / 60;
        if (title->state != kShown || ++b->frame < frames) {
            return;
        }
    }
    Next(b, 19);
    MatchScreen_SetMoving(b, {title, round});
    Depart(b);
    b->context->result = kResultNextRound;
}

void MatchScreen_StepSettle(MatchBoard* b) {
    if (!MatchScreen_IsMovingIdle(b)) {
        return;
    }
    if (++b->frame >= 8) {
        Next(b, 19);
        // With an empty list step 19 has no motion left to wait for.
        b->moving_count = 0;
    }
}

void MatchScreen_StepFinish(MatchBoard* b) {
    // Returning to step 0 is what BoardDone looks for, and it allows StartBoard to run again.
    if (MatchScreen_IsMovingIdle(b)) {
        Next(b, 0);
    }
}

// Returns 0 when the board is off and 1 otherwise. One handler at most runs in a frame. At step 0
// none does, but elements and medal still move.
int32_t MatchScreen_UpdateMenus() {
    MatchBoard* b = MatchScreen_Board();
    if ((b->flags & kBoardOn) == 0) {
        return 0;
    }
    switch (b->step) {
        case 1: MatchScreen_StepIntro(b); break;
        case 2: MatchScreen_StepClearRows(b); break;
        case 3: MatchScreen_StepCentreRow(b); break;
        case 4: MatchScreen_StepOpponentMessage(b); break;
        case 5: MatchScreen_StepBattleBanner(b); break;
        case 7: MatchScreen_StepHpDrain(b); break;
        case 8: MatchScreen_StepResultBadges(b); break;
        case 9: MatchScreen_StepCentrePanel(b); break;
        case 10: MatchScreen_StepTieBanner(b); break;
        case 11: MatchScreen_StepAfterMessage(b); break;
        case 12: MatchScreen_StepMedalSlots(b); break;
        case 13: MatchScreen_StepMarkDefeated(b); break;
        case 14: MatchScreen_StepFollowUpMenu(b); break;
        case 15: MatchScreen_StepMenuClose(b); break;
        case 16: MatchScreen_StepSuspendPrompt(b); break;
        case 17: MatchScreen_StepCupTitle(b); break;
        case 18: MatchScreen_StepSettle(b); break;
        case 19: MatchScreen_StepFinish(b); break;
        default: break;
    }
    // Runs after the handler, so a motion the handler has just started takes its first step in the
    // same frame. A kind of 0 is an empty place in the array.
    for (BoardElement& e : b->elements) {
        if (e.kind != 0) {
            MatchScreen_StepElement(&e);
        }
    }
    MatchScreen_StepMedal(&b->medal);
    return 1;
}
