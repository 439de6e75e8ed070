// The castle's card panel: sixteen card slots, the main card with the room's colour, title, leader
// name and portrait, the four-portrait card, the trainer cards of the team view, their slides,
// resizes, moves and content cross-fades, and the panel's states.
//
// The sixteen cards (main, four-portrait, trainer cards), their slides, resizes, moves and
// cross-fades on the menu library's two easing curves, the panel's states, and their drawing in
// draw-key order. The exit takes as many trainer cards as the panel counts, in id order (Cup mode's
// cards need not have consecutive ids). Cup mode's cards (`enhancements/castle/glc_cup_cards.*`)
// come through the hooks `enh_glc_cards_*`; the teams through `enh_glc_team_row`, the room colours
// through `enh_glc_patch_halls` (once, at the first hall). Each entry's team goes to the extra
// trainer's test switch (`enh_extra_trainer_test_table`, with the table number the match screen's
// table has) before its portraits are read, so that the hall shows the team the match plays; a team
// shorter than its first whole trainer is not handed over.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fragments/gym_leader_castle/castle_halls.h"
#include "fragments/menu_library/menu_library.h"
#include "graphics/ui.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "sound/game_sound.h"
#include "fragments/gym_leader_castle/castle_hooks.h"

// A zeroed panel is a valid empty one: state 0 is idle, and an actor of kind 0 is a free slot.
CastlePanel gCastlePanel;

namespace {

// Motions of one card. Idle means parked away from its place or newly added; settled means
// standing in place. A slide in starts from idle, a resize or slide out from settled, a move from
// either, and the start functions ignore a card in another motion.
enum : int16_t { kIdle = 0, kSlidingIn = 1, kSettled = 2, kResizing = 3, kMoving = 4, kSlidingOut = 5 };
// Bits of the panel's flags. The first two come with the layout and kClipSet with the clip
// rectangle, while kClipQuad is raised when the four-portrait card slides vertically and dropped
// once the team change is over or an exit starts.
constexpr uint8_t kStackBelow = 1, kFromLeft = 2, kClipSet = 4, kClipQuad = 8;

CastlePanel& P() {
    return gCastlePanel;
}

// Lengths in panel steps: 0 slide in, 1 resize, 2 move, 3 slide out, 4 cross-fade, and 5 the delay
// between cards on exit.
int32_t Timing(int32_t k) {
    return gCastlePanelTimings[k];
}

// Works in both directions and rounds to the nearest unit: from 100 to 60 at 0.5 gives 100 + (-20)
// = 80.
int16_t Lerp(int32_t from, int32_t to, float f) {
    return int16_t(from + std::lround(f * float(to - from)));
}

CastleActor* Main() {
    return Castle_FindActor(1, 0);
}
CastleActor* Quad() {
    return Castle_FindActor(1, 1);
}

// Null counts as not settled, so the result of a lookup can be passed in directly.
bool Settled(const CastleActor* a) {
    return a != nullptr && a->motion == kSettled;
}

// The slot is only cleared here, not claimed. It stays free until Fill gives it a kind, so a
// second Take before that returns the same slot.
CastleActor* Take() {
    CastleActor* a = CastlePanel_FindFreeActor();
    if (a != nullptr) {
        *a = CastleActor{};
    }
    return a;
}

// A crossfade of -1 means that none is running, as the panel step advances it from 0 upwards. The
// three colours start out equal, so the card has no colour change pending.
void Fill(CastleActor* a, int32_t kind, int32_t id, const uint8_t* colour) {
    a->kind = int16_t(kind);
    a->id = int16_t(id);
    a->crossfade = -1;
    a->alpha = -1;
    a->name_entry = -1;
    a->variable_entry = -1;
    std::memcpy(a->colour, colour, 4);
    std::memcpy(a->from_colour, colour, 4);
    std::memcpy(a->to_colour, colour, 4);
}

// Tag 0 stands for a node the hall does not have, and is answered with null without searching the
// tree.
UiNode* Node(uint32_t tag) {
    return tag != 0 ? Ui_FindNode(gCastle.tree, tag) : nullptr;
}

void At(uint32_t tag, int16_t out[2]) {
    const UiNode* n = Node(tag);
    out[0] = n != nullptr ? n->x : 0;
    out[1] = n != nullptr ? n->y : 0;
}

void CastleActor_StepSlideIn(CastleActor* a) {
    const int32_t n = ++a->counter, t1 = Timing(0);
    if (n < t1) {
        const float t = float(n) / float(t1);
        a->offset_x = int16_t(a->slide_x - std::lround(Menu_EaseA(t) * a->slide_x));
        a->offset_y = int16_t(a->slide_y - std::lround(Menu_EaseB(t) * a->slide_y));
        return;
    }
    a->motion = kSettled;
    a->counter = 0;
    a->offset_x = a->offset_y = 0;
}

void CastleActor_StepResize(CastleActor* a) {
    const int32_t n = ++a->counter, t2 = Timing(1);
    if (n < t2) {
        a->width = Lerp(a->from_width, a->to_width, Menu_EaseA(float(n) / float(t2)));
        return;
    }
    // The last step sets the exact target width, whatever the curve and rounding gave before.
    // Settling is also what lets the team view go on to its next stage.
    a->motion = kSettled;
    a->counter = 0;
    a->width = a->to_width;
    Sound_PlayEventEffect(a->to_width > a->from_width ? kSoundEventCastleGrew : kSoundEventCastleShrank);
}

// Moves the card's base position, unlike the slides, which change only the offset. A layout
// position reached this way therefore stays after the motion ends.
void CastleActor_StepMove(CastleActor* a) {
    const int32_t n = ++a->counter, t3 = Timing(2);
    if (n < t3) {
        const float t = float(n) / float(t3);
        a->x = Lerp(a->from_x, a->to_x, Menu_EaseA(t));
        a->y = Lerp(a->from_y, a->to_y, Menu_EaseB(t));
        return;
    }
    a->motion = kSettled;
    a->counter = 0;
    a->x = a->to_x;
    a->y = a->to_y;
}

void CastleActor_StepSlideOut(CastleActor* a) {
    const int32_t n = ++a->counter, t4 = Timing(3);
    if (n < t4) {
        const float t = float(n) / float(t4);
        a->offset_x = int16_t(std::lround(Menu_EaseA(t) * a->slide_x));
        a->offset_y = int16_t(std::lround(Menu_EaseB(t) * a->slide_y));
        return;
    }
    // The card ends idle with its full offset kept, so it stays out of view and can slide in
    // again. The exit waits for this idle motion.
    a->motion = kIdle;
    a->counter = 0;
    a->offset_x = a->slide_x;
    a->offset_y = a->slide_y;
}

// Runs beside the card's motion with its own counter. The old text, name and picture stay current
// until the last step while alpha falls from 255 towards 0, and the next ones wait in the next
// fields.
void CastleActor_StepCrossfade(CastleActor* a) {
    const int32_t n = ++a->crossfade, t5 = Timing(4);
    if (n < t5) {
        const float t = float(n) / float(t5);
        // Skipped when the shown colour already equals the target, as when only the title changes.
        // The fourth byte is not compared.
        if (std::memcmp(a->to_colour, a->colour, 3) != 0) {
            for (int i = 0; i < 3; i++) {
                a->colour[i] = uint8_t(Lerp(a->from_colour[i], a->to_colour[i], Menu_EaseA(t)));
            }
            a->colour[3] = 255;
        }
        a->alpha = int16_t(255 - std::lround(Menu_EaseB(t) * 255));
        return;
    }
    // The next content becomes the current one in a single step, together with full alpha, and -1
    // stops the fade.
    std::memcpy(a->colour, a->to_colour, 4);
    a->text_file = a->next_text_file;
    a->text_entry = a->next_text_entry;
    a->name_entry = a->next_name_entry;
    a->picture = a->next_picture;
    a->alpha = 255;
    a->crossfade = -1;
}

// The main card's text 1 goes over to (file, entry); colour, name and picture stay.
void Retitle(CastleActor* main, int32_t file, int32_t entry) {
    // Handing the card its own colour as the target makes both ends of the colour change equal, so
    // only the text changes over.
    CastleActor_SetContent(0, main->colour, main->variable_entry, file, entry, main->name_entry, main->picture);
}

// Works in three stages: the main card is resized, then the cards spread into rows, then the panel
// reports the team as shown. Each stage waits for the main card to settle, because a start call on
// a card still in motion would be ignored and the stage lost.
void CastlePanel_StepShowTeam(CastlePanel& p) {
    CastleActor* main = Main();
    if (main == nullptr) {
        return;
    }
    if (p.sub_state == 0) {
        if (!Settled(main)) {
            return;
        }
        CastleActor_StartResize(main, p.trainer_width);
        if (CastleActor* q = Quad(); Settled(q)) {
            CastleActor_StartSlideOut(q, 1);
        }
        p.flags |= kClipQuad;
        p.sub_state = 1;
    } else if (p.sub_state == 1) {
        // Tests the width as well as the motion, so the cards spread only from a main card that
        // really reached the trainer width.
        if (main->width != p.trainer_width || main->motion != kSettled) {
            return;
        }
        Retitle(main, p.heading_file, p.heading_entry);
        const bool below = (p.flags & kStackBelow) != 0;
        // With the flag set, the trainer cards fill the rows from main_y down and the main card
        // goes below them. Without it the main card stays and the others take negative rows above.
        // For two trainers, main_y 200 and height 50, the trainers land at 200 and 250 with the
        // main card at 300, or at 100 and 150 with the main card at 200.
        if (below) {
            CastleActor_StartMove(main, p.main_x, p.main_y + p.trainer_count * p.card_height);
        }
        for (CastleActor& a : p.actors) {
            if (a.kind == 2) {
                const int32_t row = below ? a.id : a.id - p.trainer_count;
                CastleActor_StartMove(&a, p.main_x, p.main_y + row * p.card_height);
            }
        }
        p.sub_state = 2;
    } else if (Settled(main)) {
        p.state = 4;
        p.counter = 0;
        p.flags &= uint8_t(~kClipQuad);
        if (p.trainer_count > 0) {
            Sound_PlayEventEffect(kSoundEventCastleCardsIn);
        }
    }
}

// Undoes the team view in reverse order: the cards fold back onto the main card's place, are
// removed there, and then the main card returns to its full width.
void CastlePanel_StepHideTeam(CastlePanel& p) {
    CastleActor* main = Main();
    if (main == nullptr) {
        return;
    }
    if (p.sub_state == 0) {
        // The title is taken from variable_entry, which still holds the card's own entry after the
        // heading replaced text_entry.
        Retitle(main, 49, main->variable_entry);
        CastleActor_StartMove(main, p.main_x, p.main_y);
        if (CastleActor* q = Quad(); q != nullptr && q->motion == kIdle) {
            CastleActor_StartSlideIn(q, 1);
        }
        p.flags |= kClipQuad;
        for (CastleActor& a : p.actors) {
            if (a.kind == 2) {
                CastleActor_StartMove(&a, p.main_x, p.main_y);
            }
        }
        p.sub_state = 1;
    } else if (p.sub_state == 1) {
        // The trainer cards began their moves in the same step and with the same length as the
        // main card, so they have arrived behind it by now and can vanish unseen.
        if (!Settled(main)) {
            return;
        }
        CastleActor_StartResize(main, p.main_width);
        bool removed = false;
        for (CastleActor& a : p.actors) {
            if (a.kind == 2) {
                // Removal clears the slot in place and shifts nothing, so it can be done while
                // walking the array.
                Castle_RemoveTrainerActor(a.id);
                removed = true;
            }
        }
        if (removed) {
            Sound_PlayEventEffect(kSoundEventCastleCardsOut);
        }
        p.sub_state = 2;
    } else if (Settled(main)) {
        // Back to ready, from where the team can be shown again or the panel can leave.
        p.state = 2;
        p.counter = 0;
        p.flags &= uint8_t(~kClipQuad);
    }
}

// Sends the cards out one after another, trainer cards first and the main card last. The panel
// turns idle only when each card in this list has finished its slide.
void CastlePanel_StepExit(CastlePanel& p) {
    CastleActor* order[kCastleActors + 1];
    int32_t count = 0;
    // The trainer cards in id order, as many as the panel counts (their ids need not run on).
    for (int32_t id = 0; id < 16 && count < p.trainer_count; id++) {
        if (CastleActor* a = Castle_FindActor(2, id)) {
            order[count++] = a;
        }
    }
    if (CastleActor* main = Main()) {
        order[count++] = main;
    }
    const int32_t stagger = Timing(5);
    // Side 0 carries on in the direction the cards came in, side 2 goes back the way they came.
    const int32_t side = p.exit_direction == 0 ? 0 : 2;
    bool all_idle = true;
    for (int32_t k = 0; k < count; k++) {
        CastleActor* a = order[k];
        // With a stagger of 4, card 0 may start at counter 0, card 1 at 4 and card 2 at 8. The
        // test stays true afterwards, so a card that is still moving on its turn leaves as soon as
        // it settles. A stagger of 0 or less starts them together and keeps the division from
        // being reached.
        const bool started = stagger <= 0 || p.counter / stagger >= k;
        if (started && Settled(a)) {
            CastleActor_StartSlideOut(a, side);
            if (a->kind == 1) {
                // The other cards of kind 1 leave together with the main card and take no turn of
                // their own. The loop relies on their ids running from 1 to main_count - 1.
                for (int32_t id = 1; id < p.main_count; id++) {
                    if (CastleActor* other = Castle_FindActor(1, id); Settled(other)) {
                        CastleActor_StartSlideOut(other, side);
                    }
                }
            }
        }
        // A card whose turn has not come is still settled, not idle, so it holds the panel in this
        // state.
        all_idle = all_idle && a->motion == kIdle;
    }
    p.counter++;
    if (all_idle) {
        p.state = 0;
    }
}

}  // namespace

// An id is unique only within its kind: the main card and the first trainer card both have id 0.
CastleActor* Castle_FindActor(int32_t kind, int32_t id) {
    for (CastleActor& a : P().actors) {
        if (a.kind == kind && a.id == id) {
            return &a;
        }
    }
    return nullptr;
}

CastleActor* CastlePanel_FindFreeActor() {
    for (CastleActor& a : P().actors) {
        if (a.kind == 0) {
            return &a;
        }
    }
    return nullptr;
}

// Wipes the layout, flags and clip along with the cards, so it has to run before the layout calls
// and before cards are added.
void CastlePanel_Reset() {
    Sprite_LoadFile(75);
    Sprite_LoadFile(133);
    std::memset(&gCastlePanel, 0, sizeof gCastlePanel);
}

void CastlePanel_SetLayout(int32_t main_x, int32_t main_y, int32_t main_width, int32_t card_height,
                           int32_t trainer_width, const int16_t text1[2], const int16_t text2[2],
                           const int16_t picture[2], int32_t flag_a, int32_t flag_b) {
    CastlePanel& p = P();
    p.main_x = int16_t(main_x);
    p.main_y = int16_t(main_y);
    p.main_width = int16_t(main_width);
    p.card_height = int16_t(card_height);
    p.trainer_width = int16_t(trainer_width);
    p.text1_x = text1[0], p.text1_y = text1[1];
    p.text2_x = text2[0], p.text2_y = text2[1];
    p.picture_x = picture[0], p.picture_y = picture[1];
    // Only the two layout bits are replaced; the clip bits keep their value.
    p.flags = uint8_t((p.flags & ~(kStackBelow | kFromLeft)) | (flag_a != 0 ? kStackBelow : 0) |
                      (flag_b != 0 ? kFromLeft : 0));
}

void CastlePanel_SetQuadLayout(int32_t x, int32_t y, int32_t width, int32_t height, const int16_t text[2],
                               const int16_t pictures[4][2]) {
    CastlePanel& p = P();
    p.quad_x = int16_t(x), p.quad_y = int16_t(y);
    p.quad_width = int16_t(width), p.quad_height = int16_t(height);
    p.quad_text_y = text[1];
    for (int i = 0; i < 4; i++) {
        p.quad_picture_x[i] = pictures[i][0];
        p.quad_picture_y[i] = pictures[i][1];
    }
}

void CastlePanel_SetClip(int32_t x, int32_t y, int32_t width, int32_t height) {
    CastlePanel& p = P();
    p.clip_x = int16_t(x), p.clip_y = int16_t(y), p.clip_width = int16_t(width), p.clip_height = int16_t(height);
    p.flags |= kClipSet;
}

// Panel states: 0 idle, 1 sliding in, 2 ready, 3 showing the team, 4 team shown, 5 hiding it, 6
// leaving. Opening is ignored unless the panel is idle, so a repeated call does not restart the
// slide.
void CastlePanel_Open() {
    if (P().state == 0) {
        P().state = 1;
    }
}

int32_t CastlePanel_IsReady() {
    return P().state == 2 ? 1 : 0;
}

// Only starts the change, and only from the ready state. The heading is stored because the title
// changes later, once the main card has its new width. Add the trainer cards first, as the later
// stages move the cards they find and count on trainer_count.
void CastlePanel_ShowTeam(int32_t file, int32_t entry) {
    CastlePanel& p = P();
    if (p.state != 2) {
        return;
    }
    p.state = 3;
    p.sub_state = 0;
    p.counter = 0;
    p.heading_file = int16_t(file);
    p.heading_entry = int16_t(entry);
}

int32_t CastlePanel_IsTeamShown() {
    return P().state == 4 ? 1 : 0;
}

void CastlePanel_HideTeam() {
    CastlePanel& p = P();
    if (p.state == 4) {
        p.state = 5;
        p.sub_state = 0;
        p.counter = 0;
    }
}

namespace {
// Returns the state found on entry, so 2 or 4 tells the caller that the exit has begun. In another
// state nothing changes.
int32_t StartExit(int16_t direction) {
    CastlePanel& p = P();
    const int32_t previous = p.state;
    if (p.state == 2 || p.state == 4) {
        p.state = 6;
        p.counter = 0;
        p.exit_direction = direction;
        p.flags &= uint8_t(~kClipQuad);
    }
    return previous;
}
}  // namespace

int32_t CastlePanel_Exit() {
    return StartExit(0);
}

int32_t CastlePanel_ExitBack() {
    return StartExit(1);
}

// Also true before the panel is first opened, so it signals a finished exit only after one was
// started.
int32_t CastlePanel_IsIdle() {
    return P().state == 0 ? 1 : 0;
}

// Called on each step while the panel opens: the first call starts the slides and later ones wait.
// out_state is written only when the main card has settled, so until then the caller keeps its own
// state.
void CastlePanel_StartSlideIn(int32_t* out_state) {
    CastleActor* main = Main();
    if (Settled(main)) {
        if (out_state != nullptr) {
            *out_state = 2;
        }
        return;
    }
    if (main != nullptr && main->motion == kIdle) {
        CastleActor_StartSlideIn(main, 0);
        if (CastleActor* q = Quad(); q != nullptr && q->motion == kIdle) {
            CastleActor_StartSlideIn(q, 0);
        }
        CastleHooks_GlcCardsSlideIn();
    }
}

void CastlePanel_ShowSecond() {
    if (CastleActor* q = Quad(); q != nullptr && q->motion == kIdle) {
        CastleActor_StartSlideIn(q, 1);
        P().flags |= kClipQuad;
    }
}

// Allowed in state 3 too, while the team is being shown. The card slides down and becomes idle,
// ready for CastlePanel_ShowSecond to bring it back.
void CastlePanel_HideSecond() {
    CastlePanel& p = P();
    if (p.state != 2 && p.state != 3) {
        return;
    }
    if (CastleActor* q = Quad(); Settled(q)) {
        CastleActor_StartSlideOut(q, 1);
        p.flags |= kClipQuad;
    }
}

// The panel state goes first and the cards after it, so a motion started by the state gets its
// first step in the same call.
void CastlePanel_Step() {
    CastlePanel& p = P();
    switch (p.state) {
        case 1: {
            int32_t state = p.state;
            CastlePanel_StartSlideIn(&state);
            p.state = uint16_t(state);
            break;
        }
        case 3:
            // A nonzero answer means the hook did this step itself, and the built-in one must not
            // run on the same cards. The hiding state works the same way.
            if (CastleHooks_GlcCardsShowTeam(&p) == 0) {
                CastlePanel_StepShowTeam(p);
            }
            break;
        case 5:
            if (CastleHooks_GlcCardsHideTeam(&p) == 0) {
                CastlePanel_StepHideTeam(p);
            }
            break;
        case 6: CastlePanel_StepExit(p); break;
        default: break;
    }
    for (CastleActor& a : p.actors) {
        if (a.kind == 0) {
            continue;
        }
        switch (a.motion) {
            case kSlidingIn: CastleActor_StepSlideIn(&a); break;
            case kResizing: CastleActor_StepResize(&a); break;
            case kMoving: CastleActor_StepMove(&a); break;
            case kSlidingOut: CastleActor_StepSlideOut(&a); break;
            default: break;
        }
        // Separate from the motion switch, so a card can change its text while it moves.
        if (a.crossfade >= 0) {
            CastleActor_StepCrossfade(&a);
        }
    }
}

CastleActor* Castle_AddMainActor(int32_t id, const uint8_t* colour, int32_t text_entry, int32_t name_entry,
                                 SpriteImage* picture) {
    CastlePanel& p = P();
    CastleActor* a = Take();
    if (a == nullptr) {
        return nullptr;
    }
    Fill(a, 1, id, colour);
    // Gives the main card key 50 and id 1 key 60. Trainer cards use id + 1, which for ids 0 to 15
    // stays below both.
    a->draw_key = int16_t(id * 10 + 50);
    a->x = p.main_x, a->y = p.main_y;
    a->width = p.main_width, a->height = p.card_height;
    a->text_file = 48;
    a->text_entry = int16_t(text_entry);
    a->name_entry = int16_t(name_entry);
    a->variable_entry = int16_t(text_entry);
    a->picture = picture;
    p.main_count++;
    return a;
}

// Built as a main card first, so it also counts in main_count, which the exit uses to find it.
// Position, size and pictures are then replaced.
CastleActor* Castle_AddQuadActor(int32_t id, const uint8_t* colour, int32_t text_entry,
                                 SpriteImage* const pictures[4]) {
    CastlePanel& p = P();
    CastleActor* a = Castle_AddMainActor(id, colour, text_entry, -1, pictures[3]);
    if (a == nullptr) {
        return nullptr;
    }
    a->layout = 1;
    a->x = p.quad_x, a->y = p.quad_y;
    a->width = p.quad_width, a->height = p.quad_height;
    std::copy(pictures, pictures + 4, a->quad);
    return a;
}

CastleActor* Castle_AddTrainerActor(int32_t id, int32_t last_id, int32_t text_entry, int32_t name_entry,
                                    SpriteImage* picture) {
    CastlePanel& p = P();
    const CastleActor* main = Main();
    if (main == nullptr) {
        return nullptr;  // a trainer card takes its colour from the main card
    }
    uint8_t colour[4];
    for (int i = 0; i < 3; i++) {
        // Cards get lighter the further their id is from the last. With last_id 3 and a main
        // channel of 200, id 2 gets 225, id 1 gets 250, and id 0 would get 275 but is held at 255.
        colour[i] = uint8_t(std::min(255, main->colour[i] + (last_id - id) * 25));
    }
    colour[3] = main->colour[3];
    CastleActor* a = Take();
    if (a == nullptr) {
        return nullptr;
    }
    Fill(a, 2, id, colour);
    a->draw_key = int16_t(id + 1);
    a->x = p.main_x, a->y = p.main_y;
    a->width = p.trainer_width, a->height = p.card_height;
    a->text_file = 40;
    a->text_entry = int16_t(text_entry);
    a->name_entry = int16_t(name_entry);
    a->picture = picture;
    // The count has to match the cards present: it sets how far the rows spread and how many cards
    // the exit collects.
    p.trainer_count++;
    return a;
}

void Castle_RemoveTrainerActor(int32_t id) {
    if (CastleActor* a = Castle_FindActor(2, id)) {
        *a = CastleActor{};
        // Lowered only when a card was found, so removing an absent id leaves the count right.
        P().trainer_count--;
    }
}

// Starts a cross-fade to new content, or returns 0 if there is no such card. The fade begins from
// the colour shown now, so a call in the middle of another fade causes no colour jump, but the
// content still waiting from that fade is replaced.
int32_t CastleActor_SetContent(int32_t main_id, const uint8_t* colour, int32_t variable_entry, int32_t text_file,
                               int32_t text_entry, int32_t name_entry, SpriteImage* picture) {
    CastleActor* a = Castle_FindActor(1, main_id);
    if (a == nullptr) {
        return 0;
    }
    std::memcpy(a->from_colour, a->colour, 4);
    std::memcpy(a->to_colour, colour, 4);
    a->variable_entry = int16_t(variable_entry);
    a->next_text_file = int16_t(text_file);
    a->next_text_entry = int16_t(text_entry);
    a->next_name_entry = int16_t(name_entry);
    a->next_picture = picture;
    a->crossfade = 0;
    return 1;
}

void CastleActor_StartSlideIn(CastleActor* a, int32_t side) {
    if (a == nullptr || a->motion != kIdle) {
        return;
    }
    a->motion = kSlidingIn;
    a->counter = 0;
    if (side == 1) {
        a->slide_x = 0, a->slide_y = 480;
    } else {
        a->slide_x = int16_t((P().flags & kFromLeft) != 0 ? -640 : 640), a->slide_y = 0;
    }
    // The full offset is applied at once, so the card is not drawn in its place before the first
    // step.
    a->offset_x = a->slide_x;
    a->offset_y = a->slide_y;
}

void CastleActor_StartResize(CastleActor* a, int32_t width) {
    if (!Settled(a)) {
        return;
    }
    a->motion = kResizing;
    a->from_width = a->width;
    a->to_width = int16_t(width);
    a->counter = 0;
    Sound_PlayEventEffect(width > a->width ? kSoundEventPanelOpen : kSoundEventPanelClose);
}

// Idle is accepted as well as settled because trainer cards are added idle and never slide in.
// Their first move leaves them settled, which the exit needs to send them out.
void CastleActor_StartMove(CastleActor* a, int32_t x, int32_t y) {
    if (a == nullptr || (a->motion != kIdle && a->motion != kSettled)) {
        return;
    }
    a->motion = kMoving;
    a->counter = 0;
    a->from_x = a->x, a->from_y = a->y;
    a->to_x = int16_t(x), a->to_y = int16_t(y);
}

void CastleActor_StartSlideOut(CastleActor* a, int32_t side) {
    if (!Settled(a)) {
        return;
    }
    a->motion = kSlidingOut;
    a->counter = 0;
    if (side == 1) {
        a->slide_x = 0, a->slide_y = 480;
        return;
    }
    const bool from_left = (P().flags & kFromLeft) != 0;
    // Cards that came in from -640 go on to 640 with side 0 and back to -640 with side 2. Without
    // the flag both signs are turned round.
    const int16_t onward = int16_t(from_left ? 640 : -640);
    a->slide_x = side == 2 ? int16_t(-onward) : onward;
    a->slide_y = 0;
}

void Castle_SetupPanel() {
    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    const CastleHall* h = gCastle.hall;
    const int32_t c = gCastleScreen.cursor;
    const CastleEntry* e = Castle_Entry(c);
    CastleEntryState* st = Castle_EntryState(c);
    const uint8_t* colour = kWhite;
    if (st != nullptr) {
        if (auto* tint = reinterpret_cast<UiTextNode*>(Castle_NodeAs(st->node_b, kUiText, 926))) {
            colour = tint->color1;
        }
    }
    // Must come before the layout, clip and card calls below, since it clears what they store. The
    // tint is not affected, as it points into the node tree or at the white default.
    CastlePanel_Reset();
    const UiNode* main = Node(HeapTag("K_WI"));
    int16_t text1[2], text2[2], picture[2];
    At(HeapTag("G_NM"), text1);
    At(HeapTag("T_01"), text2);
    At(HeapTag("K000"), picture);
    const UiNode* trainer = Node(HeapTag("k_w0"));
    const int32_t main_width = main != nullptr ? main->width : 0;
    // A missing main node gives zeros for position and size, and a missing trainer node gives
    // trainer cards the main card's width.
    CastlePanel_SetLayout(main != nullptr ? main->x : 0, main != nullptr ? main->y : 0, main_width,
                          main != nullptr ? main->height : 0, trainer != nullptr ? trainer->width : main_width, text1,
                          text2, picture, h != nullptr ? h->panel_flag_a : 0, h != nullptr ? h->panel_flag_b : 0);
    if (h != nullptr) {
        if (const UiNode* clip = Node(h->clip_node)) {
            CastlePanel_SetClip(clip->x, clip->y, clip->width, clip->height);
        }
        const UiNode* quad = Node(h->quad_node);
        int16_t quad_text[2], quad_pictures[4][2];
        At(h->quad_text_node, quad_text);
        for (int i = 0; i < 4; i++) {
            At(h->quad_picture_nodes[i], quad_pictures[i]);
        }
        CastlePanel_SetQuadLayout(quad != nullptr ? quad->x : 0, quad != nullptr ? quad->y : 0,
                                  quad != nullptr ? quad->width : 0, quad != nullptr ? quad->height : 0, quad_text,
                                  quad_pictures);
    }
    if (e != nullptr) {
        const int32_t last = Castle_TeamTrainerCount(st->team, st->team_size) - 1;
        Castle_AddMainActor(0, colour, e->title, Castle_GetLeaderName(st->team, st->team_size),
                            last >= 0 ? st->portraits[last] : nullptr);
        if (e->quad != 0) {
            Castle_AddQuadActor(1, colour, e->title, st->portraits);
        }
    }
    // Runs after the layout and the castle's own cards are in place, so the hook finds a panel
    // that is already set up.
    CastleHooks_GlcCardsSetup();
    Dissolve_Reset();
}

void Castle_AddTrainerCards(const CastleEntryState* entry) {
    // A nonzero answer means the hook has dealt with this entry's cards, and adding them here
    // would double them.
    if (entry == nullptr || CastleHooks_GlcCardsTeam(entry) != 0) {
        return;
    }
    const int32_t count = Castle_TeamTrainerCount(entry->team, entry->team_size);
    // Stops before the last trainer, whose portrait is already on the main card. A team of four
    // gets cards 0, 1 and 2, each with last_id 3 for its shade.
    for (int32_t i = 0; i + 1 < count; i++) {
        // The trainers follow a four-byte header at a fixed stride. Their first two bytes are
        // one-based text entries, so 1 becomes entry 0 and 0 becomes -1.
        const uint8_t* trainer = entry->team + 4 + size_t(i) * kCastleTrainerBytes;
        Castle_AddTrainerActor(i, count - 1, trainer[0] - 1, trainer[1] - 1, entry->portraits[i]);
    }
}
