/*
 * Lets a single human player facing a computer side queue a move or a switch ahead of the command
 * menu, then enters it there. order_queue_frame runs the button state machine, hands a queued
 * order over when battle phase 1 begins, and rebuilds the list of HUD elements.
 * order_queue_command_input then opens the right menu and makes the choice a few calls later. The
 * draw and alpha functions serve the elements built in the latest frame. Everything shares the one
 * Queue g, which order_queue_battle_start must set up first, since it also fills in the fade
 * lengths and menu delays.
 */
#include "enhancements/battle/order_queue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/species.h"
#include "enhancements/teams/seeded_cup.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/presentation/command_input.h"
#include "game_link.h"
#include "graphics/text.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/run_state.h"

namespace {

// The numeric order matters: kBack in Enter is indexed by these values, and the code tests for
// states below kMoveEntered.
enum State : uint8_t {
    kIdle = 0,
    kArmed = 1,
    kChoosingMove = 2,
    kChoosingMember = 3,
    kMoveEntered = 4,
    kMemberEntered = 5,
};

// Marks an empty slot or active index. It lies outside the valid slots, so the legality checks
// reject it.
constexpr uint8_t kNone = 255;
constexpr uint16_t kPadZ = 0x2000;
constexpr int kMaxElements = kHudElementCount;

// One position runs from 0 to in + out. The first `in` steps grow the box and the last `out` steps
// bring up its content; direction 1 counts up and 0 counts down.
struct Fade {
    uint8_t in;
    uint8_t out;
    uint8_t position;
    uint8_t direction;
};

// One side's queue. The state and slot are the live order, while the shown pair is what the panel
// still draws while it fades out after the order has gone.
struct Record {
    uint8_t state;
    uint8_t slot;
    // 1 from the start of the command phase until the order is picked, dropped or taken back.
    // While it is set, Enter is not run and the panel fades out.
    uint8_t handed;
    // Calls of order_queue_command_input since the hand-over, compared with openAt and chooseAt.
    uint16_t frames;
    uint16_t openAt;
    uint16_t chooseAt;
    Fade fade;
    uint8_t shownState;
    uint8_t shownSlot;
    // The party index that was out when the order was last checked. If another creature is out at
    // the command menu, the order is dropped.
    uint8_t activeMark;
    uint8_t handedState;
};

struct Queue {
    Record records[2];
    uint8_t lastPhase;
    // Stays false until phase 1 has begun once in the battle, so no order can be entered before
    // the first command phase.
    bool mayAct;
    BattleHudElement elements[kMaxElements];
    // Runs parallel to elements; IndexOf turns an element's address into the index used here.
    uint8_t alphas[kMaxElements];
    int32_t count;
};
Queue g;

// Buttons of the party slots, for teams of four or more and for smaller ones.
constexpr uint16_t kMemberButtons6[6] = {kPadB, kPadCLeft, kPadCUp, kPadA, kPadCDown, kPadCRight};
constexpr uint16_t kMemberButtons3[3] = {kPadCLeft, kPadCUp, kPadCRight};
// Indexed by move slot and kept in step with kMoveGlyphs: slot 0 is C-up here and glyph 5 there.
// The member tables pair up the same way.
constexpr uint16_t kMoveButtons[4] = {kPadCUp, kPadCRight, kPadCDown, kPadCLeft};
// Glyphs: A 0, B 1, C-down 2, C-left 3, C-right 4, C-up 5.
constexpr uint8_t kMoveGlyphs[4] = {5, 4, 2, 3};
constexpr uint8_t kMemberGlyphs6[6] = {1, 3, 5, 0, 2, 4};
constexpr uint8_t kMemberGlyphs3[3] = {3, 5, 4};
// The entered order's element: its glyph marker (bytes 38 and 39).
constexpr uint8_t kGlyphMarker = 81;
constexpr int32_t kGlyphSprites = 30;
// The HUD's style colours of the A, B and C buttons.
constexpr int32_t kStyleA = 104;
constexpr int32_t kStyleB = 108;
constexpr int32_t kStyleC = 112;

bool LogOn() {
    const char* text = rt_env_raw("PORT_ORDER_QUEUE_LOG");
    return text != nullptr && text[0] != '\0';
}

void Log(int side, const char* event) {
    if (!LogOn()) return;
    const Record& r = g.records[side];
    std::fprintf(stderr, "[order-queue] VI tick %llu side %d: %s (state %d slot %d, battle phase %d, menu phase %d)\n",
                 static_cast<unsigned long long>(clock_retrace_count()), side, event, r.state, r.slot, gBattlePhase,
                 gBattle.input[side].menuState);
}

// Both teams and fighters are checked here, which lets the helpers below dereference them without
// tests of their own. The side must have exactly one controller and a computer opponent, and demos
// and replays are excluded.
bool Applies(int side) {
    if (!enh_order_queue_enabled() || gBattle.setup == nullptr) return false;
    for (int s = 0; s < 2; s++) {
        if (gBattle.team[s] == nullptr || gBattle.fighter[s] == nullptr) return false;
    }
    if (gBattle.demoFlag != 0 || gBattle.setup->demoFlag != 0 || gBattle.setup->replayMode == 2) return false;
    const BattleTeamFields& own = *gBattle.team[side];
    return own.trainerSpeech == 0 && own.controllerCount == 1 && gBattle.team[1 - side]->trainerSpeech != 0;
}

// Reads whichever of the side's two pads is in use; a missing pad counts as no buttons.
uint16_t Pressed(int side) {
    const BattleSideInput& input = gBattle.input[side];
    const auto* pad = static_cast<const InputPad*>(input.pads[input.useSecondPad & 1]);
    return pad != nullptr ? pad->pressed : 0;
}

int Creatures(int side) {
    int n = gBattle.team[side]->memberCount;
    return n > 6 ? 6 : n;
}

bool Small(int side) {
    return gBattle.team[side]->broughtCount < 4;
}

// Leaves the shown pair and the fade alone, so the panel can still fade out with its last content.
void Reset(Record& r) {
    r.state = kIdle;
    r.slot = kNone;
    r.handed = 0;
    r.activeMark = kNone;
}

// Logs before the reset so that the line still carries the old state and slot. An idle side is
// reset without a line.
void Drop(int side, const char* event) {
    Record& r = g.records[side];
    bool tell = r.state != kIdle || r.handed != 0;
    if (tell) Log(side, event);
    Reset(r);
}

// If the fighter has no choosable move at all, any filled slot is accepted. Otherwise the move
// needs PP left in the low six bits of its PP byte and must not be the disabled one.
bool MoveUsable(int side, int slot) {
    const BattleFighter& f = *gBattle.fighter[side];
    if (slot < 0 || slot > 3 || f.moves[slot] == 0) return false;
    if (!BattleFighter_HasChoosableMove(side)) return true;
    return (f.pp[slot] & 0x3F) != 0 && f.moves[slot] != f.disabledMove;
}

// A switch target must be among the creatures brought, within the first six, not already out and
// not fainted.
bool MemberAllowed(int side, int slot) {
    const BattleTeamFields& team = *gBattle.team[side];
    return slot >= 0 && slot < team.broughtCount && slot < Creatures(side) && slot != team.activeIndex &&
           team.members[slot].hp != 0;
}

bool OutStill(int side) {
    const BattleTeamFields& team = *gBattle.team[side];
    const Record& r = g.records[side];
    return team.activeIndex < 12 && team.members[team.activeIndex].hp != 0 &&
           (r.activeMark == kNone || r.activeMark == team.activeIndex);
}

// The full check, made once at the hand-over. A switch needs more than StillLegal asks: bit 0x80
// of the opponent's substatus17 clear, no trap turns left on the own fighter, and the menu's own
// consent.
bool LegalAtMenu(int side) {
    const Record& r = g.records[side];
    if (!OutStill(side)) return false;
    if (r.state == kMoveEntered) return MoveUsable(side, r.slot);
    return MemberAllowed(side, r.slot) && (gBattle.fighter[1 - side]->substatus17 & 0x80) == 0 &&
           gBattle.fighter[side]->trapTurns == 0 && BattleInput_CanSwitchTo(side, r.slot);
}

// The lighter check, repeated on each frame an entered order is open to change. Trapping is left
// to LegalAtMenu, since it may have ended by the time the menu opens.
bool StillLegal(int side) {
    const Record& r = g.records[side];
    return r.state == kMoveEntered ? MoveUsable(side, r.slot) : MemberAllowed(side, r.slot);
}

// Works only on an order already handed over; before that, Enter handles Z. The reset clears
// handed, which makes order_queue_command_input return at once.
void TakeBack(int side) {
    Record& r = g.records[side];
    if (r.handed == 0 || (Pressed(side) & kPadZ) == 0) return;
    Reset(r);
    sound_play_ui_cue(kSoundEventBack);
    Log(side, "Z: taken back");
}

void CommandPhaseBegins(int side) {
    Record& r = g.records[side];
    uint8_t m = gBattle.input[side].menuState;
    uint8_t m2 = gBattle.input[1 - side].menuState;
    // The queued order is kept here, and order_queue_frame keeps entry open during this wait.
    if (m == 12 && m2 == 5) return;  // the opponent chooses a replacement first
    // Setting the position to 0 removes the panel at once instead of fading it out over the
    // command menu.
    r.fade.direction = 0;
    r.fade.position = 0;
    bool entered = r.state == kMoveEntered || r.state == kMemberEntered;
    if (m != 1) {
        Drop(side, m == 5 ? "fainted: dropped" : "no command menu this turn: dropped");
        return;
    }
    if (entered && !LegalAtMenu(side)) {
        Drop(side, "illegal at the command menu: dropped");
        return;
    }
    if (!entered && (r.state == kArmed || r.state == kChoosingMove || r.state == kChoosingMember)) {
        Log(side, "not queued at the command menu: dropped");
    }
    // The command input reads this copy to tell a move from a switch.
    r.handedState = r.state;
    if (entered) {
        r.handed = 1;
        r.frames = 0;
        Log(side, "entering");
    } else {
        r.state = kIdle;
        r.slot = kNone;
        r.activeMark = kNone;
    }
}

// Runs one frame of the button state machine. Z is tested first and works from any state: it arms
// an idle queue and cancels anything else. Within a choice, a usable slot button wins over L
// pressed on the same frame.
void Enter(int side) {
    Record& r = g.records[side];
    uint16_t b = Pressed(side);
    uint8_t before = r.state;
    bool back = false;
    if (b & kPadZ) {
        r.state = r.state == kIdle ? kArmed : kIdle;
        r.slot = kNone;
        back = r.state == kIdle;
    } else if (r.state == kChoosingMember) {
        bool entered = false;
        int n = Small(side) ? 3 : 6;
        // The lowest slot wins if several buttons are pressed together. A fainted or active
        // creature is passed over, so its button does nothing.
        for (int slot = 0; slot < n && slot < Creatures(side) && !entered; slot++) {
            uint16_t button = Small(side) ? kMemberButtons3[slot] : kMemberButtons6[slot];
            if ((b & button) == 0) continue;
            const BattleTeamFields& team = *gBattle.team[side];
            if (slot == team.activeIndex || team.members[slot].hp == 0) continue;
            r.state = kMemberEntered;
            r.slot = uint8_t(slot);
            entered = true;
        }
        if (!entered && (b & kPadL)) {
            r.state = kArmed;
            back = true;
        }
    } else if (r.state == kChoosingMove) {
        bool entered = false;
        for (int slot = 0; slot < 4 && !entered; slot++) {
            // An unusable move leaves the state unchanged, so no cue sounds and the choice stays
            // open.
            if ((b & kMoveButtons[slot]) == 0 || !MoveUsable(side, slot)) continue;
            r.state = kMoveEntered;
            r.slot = uint8_t(slot);
            entered = true;
        }
        if (!entered && (b & kPadL)) {
            r.state = kArmed;
            back = true;
        }
    } else if (r.state == kArmed && (b & kPadA)) {
        r.state = kChoosingMove;
    } else if (r.state == kArmed && (b & kPadB)) {
        r.state = kChoosingMember;
    } else if (b & kPadL) {
        // Reached from the idle, armed and entered states, as the choosing states handle L above.
        // From an entered move it goes back to choosing a move, and from armed to idle.
        static constexpr uint8_t kBack[6] = {kIdle, kIdle, kArmed, kArmed, kChoosingMove, kChoosingMember};
        r.state = kBack[r.state];
        back = true;
        if (r.state < kMoveEntered && r.state != kIdle) r.slot = kNone;
    }
    if (r.state != before) {
        sound_play_ui_cue(back || r.state == kIdle ? kSoundEventBack : kSoundEventConfirm);
        Log(side, "menu");
        if (r.state == kIdle) {
            r.slot = kNone;
            r.activeMark = kNone;
        }
    }
    // Runs on every frame spent here with an entered order, so the mark follows the creature that
    // is out, and an order that has lost its PP or its target is dropped at once.
    if (r.state == kMoveEntered || r.state == kMemberEntered) {
        r.activeMark = gBattle.team[side]->activeIndex;
        if (!StillLegal(side)) Drop(side, "became illegal: dropped");
    }
}

void StepFade(Fade& f) {
    int end = f.in + f.out;
    if (f.direction == 1 && f.position < end) f.position++;
    if (f.direction == 0 && f.position > 0) f.position--;
}

// With in = 6 and out = 4, position 3 gives a slide of 0.5 and a content of 0; position 8 gives a
// slide of 1 and a content of 0.5.
float Slide(const Fade& f) {
    return f.position < f.in ? float(f.position) / float(f.in) : 1.0f;
}

float Content(const Fade& f) {
    return f.position > f.in ? float(f.position - f.in) / float(f.out) : 0.0f;
}

// The party-choice panel under the lowest of the side's shown panels of kinds 0-2, 4 units
// lower, on their left edge for side 0 and their right edge for side 1; where the HUD lays it
// out in widescreen and when no such panel shows.
void PlaceUnderPanels(BattleHudElement* e, int side) {
    // A nonzero widescreen margin keeps the place that BattleHud_ResetLayout gave.
    if (engine_widescreen_margin_f() != 0.0f) return;
    bool found = false;
    int bottom = 0;
    int left = 0;
    int right = 0;
    for (const BattleHudElement& p : gBattleHudElements) {
        if (p.side != side || p.type > 2 || (p.flags & kHudFlagHidden) != 0) continue;
        const int b = p.y + p.h;
        bottom = found ? std::max(bottom, b) : b;
        left = found ? std::min(left, int(p.x)) : p.x;
        right = found ? std::max(right, p.x + p.w) : p.x + p.w;
        found = true;
    }
    if (!found) return;
    // Side 1 aligns right edges: with the panels ending at 300, a width of 80 and x at 200, dx is
    // 300 - 80 - 200 = 20. The second pair of coordinates moves by the same amounts, so its offset
    // from the first is kept.
    const int dx = (side == 0 ? left : right - e->w) - e->x;
    const int dy = bottom + 4 - e->y;
    e->x = int16_t(e->x + dx);
    e->y = int16_t(e->y + dy);
    e->x2 = int16_t(e->x2 + dx);
    e->y2 = int16_t(e->y2 + dy);
}

// Returns null when the list is full. The layout reset must come before PlaceUnderPanels, which
// works from the element's position and width.
BattleHudElement* Append(int side, int kind) {
    if (g.count >= kMaxElements) return nullptr;
    BattleHudElement* e = &g.elements[g.count++];
    std::memset(e, 0, sizeof *e);
    e->type = uint8_t(kind);
    e->side = uint8_t(side);
    BattleHud_ResetLayout(e, 0);
    BattleHud_ResetColor(e, 0);
    e->a = 255;
    if (kind == 11 || kind == 12) PlaceUnderPanels(e, side);
    return e;
}

void AppendPanel(int side) {
    Record& r = g.records[side];
    StepFade(r.fade);
    if (r.fade.position == 0) return;
    int first = g.count;
    // Draws from the shown state, not the live one, so a dropped order's panel keeps its look
    // until the fade reaches 0.
    switch (r.shownState) {
        case kArmed:
            Append(side, 4);
            Append(side, 5);
            break;
        case kChoosingMove: Append(side, 9); break;
        case kChoosingMember: Append(side, Small(side) ? 11 : 12); break;
        case kMoveEntered:
        case kMemberEntered:
            if (BattleHudElement* e = Append(side, 10)) {
                // The probe is laid out as kind 4 merely to borrow its position, so the entered
                // order appears where the armed panel's first element was.
                BattleHudElement probe{};
                probe.type = 4;
                probe.side = uint8_t(side);
                BattleHud_ResetLayout(&probe, 0);
                e->x = probe.x;
                e->y = probe.y;
                e->w = 104;
                e->h = 16;
                e->flags = 2;
                e->counter = 0;
                e->spare[0] = kGlyphMarker;
                e->spare[1] = 1;
                // Packs the state above the slot: an entered move in slot 2 is 4 << 8 | 2 =
                // 0x0402. EnteredOrder unpacks it when drawing.
                e->value = uint32_t(r.shownState) << 8 | r.shownSlot;
            }
            break;
        default: break;
    }
    float slide = Slide(r.fade);
    float content = Content(r.fade);
    for (int i = first; i < g.count; i++) {
        BattleHudElement& e = g.elements[i];
        bool late = e.type >= 10 && e.type <= 13;
        if (late) {
            g.alphas[i] = e.spare[1] == 1 ? 255 : uint8_t(content * 255.0f);
            // While the box is still growing it is shrunk around its centre: at a slide of 0.5 a
            // width of 104 becomes 52 and x moves right by 26. Clearing spare[1] makes
            // EnteredOrder refuse the element, so no glyph or name is drawn in a partial box.
            if (content == 0.0f) {
                e.flags |= 2;
                e.spare[1] = 0;
                int16_t w = int16_t(slide * float(e.w));
                int16_t h = int16_t(slide * float(e.h));
                e.x = int16_t(e.x + (e.w - w) / 2);
                e.y = int16_t(e.y + (e.h - h) / 2);
                e.w = w;
                e.h = h;
            }
        } else {
            // These elements fade evenly over both parts: position 3 gives a factor of 0.25 and
            // alpha 63, and position 8 gives 0.75 and alpha 191.
            float f = (slide + content) / 2.0f;
            g.alphas[i] = uint8_t(f * 255.0f);
            e.a = uint8_t(float(e.a) * f);
        }
    }
}

// Gives -1 for an element that is not in this list, such as one of the HUD's own.
int IndexOf(const BattleHudElement* e) {
    if (e < g.elements || e >= g.elements + g.count) return -1;
    return int(e - g.elements);
}

}  // namespace

void order_queue_battle_start() {
    for (Record& r : g.records) {
        r = {};
        Reset(r);
        r.shownState = 0;
        r.shownSlot = kNone;
        // The menu is opened on the third call after the hand-over and the choice made from the
        // tenth. openAt must stay below chooseAt, or the choice would be tried before the menu is
        // open.
        r.openAt = 3;
        r.chooseAt = 10;
        r.fade = {6, 4, 0, 0};
    }
    // Taking the current phase as the last one means a battle that starts in phase 1 does not
    // count as entering it.
    g.lastPhase = gBattlePhase;
    g.mayAct = false;
    g.count = 0;
}

// Meant to run once per frame: phase 1 is noticed by comparing with the phase of the previous
// call, and the element list is rebuilt from empty each time.
void order_queue_frame() {
    g.count = 0;
    uint8_t phase = gBattlePhase;
    for (int side = 0; side < 2; side++) {
        if (!Applies(side)) continue;
        Record& r = g.records[side];
        TakeBack(side);
        if (phase == 1 && g.lastPhase != 1) {
            g.mayAct = true;
            CommandPhaseBegins(side);
        } else if (phase != 1 && r.handed != 0) {
            Drop(side, "the command menu went before the order was entered: dropped");
        }
        // Repeated after the hand-over so that a Z pressed on that very frame already takes the
        // order back.
        TakeBack(side);
        uint8_t m = gBattle.input[side].menuState;
        uint8_t m2 = gBattle.input[1 - side].menuState;
        // Entry is open in phases 2 and 3, and in phase 1 while the opponent is still choosing a
        // replacement.
        bool shown = phase == 2 || phase == 3 || (phase == 1 && m == 12 && m2 == 5);
        if (g.mayAct && shown && r.handed == 0) Enter(side);
        if (r.state != kIdle && r.handed == 0) {
            r.shownState = r.state;
            r.shownSlot = r.slot;
            r.fade.direction = 1;
        } else {
            r.fade.direction = 0;
        }
        AppendPanel(side);
    }
    g.lastPhase = phase;
}

// Counts its calls from the hand-over: it opens the menu at openAt, waits, and chooses at
// chooseAt. A menu of the matching kind that the player has already opened is accepted; any other
// drops the order.
void order_queue_command_input(int32_t side) {
    if (side < 0 || side > 1 || !Applies(side)) return;
    Record& r = g.records[side];
    if (r.handed == 0) return;
    r.frames++;
    uint8_t m = gBattle.input[side].menuState;
    bool move = r.handedState == kMoveEntered;
    if (r.frames == r.openAt) {
        if (m == 1) {
            BattleInput_OpenMenu(side, move ? 2 : 5);
        } else if (move ? (m < 2 || m > 4) : (m < 5 || m > 7)) {
            Drop(side, "the player opened another menu: dropped");
        }
        return;
    }
    if (r.frames < r.chooseAt) return;
    // The slot is saved because Reset overwrites it with kNone. Resetting before the choice means
    // the order is tried once, whether or not the menu takes it.
    uint8_t slot = r.slot;
    Reset(r);
    if (m > 10) return;
    // Legality is checked again because the menu state or the fighter may have changed since the
    // hand-over.
    if (move && m >= 2 && m <= 4 && MoveUsable(side, slot)) {
        BattleInput_ChooseMove(side, slot);
        Log(side, "picked the move");
    } else if (!move && m >= 5 && m <= 7 && MemberAllowed(side, slot) && BattleInput_CanSwitchTo(side, slot)) {
        BattleInput_ChooseMember(side, slot);
        Log(side, "picked the party member");
    } else {
        Log(side, "the menu could not take it: dropped");
    }
}

// The pointer leads into g, and the next order_queue_frame rewrites its contents.
BattleHudElement* order_queue_elements(int32_t* count) {
    *count = g.count;
    return g.count > 0 ? g.elements : nullptr;
}

// Elements from outside the queue get 255, so a caller can ask about any HUD element.
int32_t order_queue_element_alpha(const BattleHudElement* element) {
    int i = IndexOf(element);
    return i < 0 ? 255 : g.alphas[i];
}

namespace {

// The entered order an element carries: a marked element with its side bound (false otherwise).
bool EnteredOrder(const BattleHudElement* e, int* side, int* state, int* slot) {
    // Both marks are needed: the glyph marker tells the queue's element from others, and spare[1]
    // is cleared while the box is still growing.
    if (e == nullptr || e->spare[0] != kGlyphMarker || e->spare[1] != 1) return false;
    *side = e->side & 1;
    *state = int(e->value >> 8 & 0xFF);
    *slot = int(e->value & 0xFF);
    if (*state != kMoveEntered && *state != kMemberEntered) return false;
    return gBattle.team[*side] != nullptr && gBattle.fighter[*side] != nullptr;
}

}  // namespace

void order_queue_draw_glyph(const BattleHudElement* element) {
    int side = 0;
    int state = 0;
    int slot = 0;
    if (!EnteredOrder(element, &side, &state, &slot)) return;
    int glyph = 0;
    if (state == kMoveEntered) {
        // The mask and the remainders below keep the index inside the glyph tables. In a team of
        // fewer than four, member slot 1 gives glyph 5, C-up, in the C button's colour.
        glyph = kMoveGlyphs[slot & 3];
    } else {
        glyph = Small(side) ? kMemberGlyphs3[slot % 3] : kMemberGlyphs6[slot % 6];
    }
    const int32_t style = glyph == 0 ? kStyleA : glyph == 1 ? kStyleB : kStyleC;
    // The three colour parts sit in consecutive style entries. White is set again afterwards so
    // that the tint does not carry over to later drawing.
    BattleHud_SetPrimColor(BattleHud_Style(style), BattleHud_Style(style + 1), BattleHud_Style(style + 2), 255);
    Sprite_Draw(element->x + 3, element->y + 1, Sprite_Get(kGlyphSprites, glyph), 0, 0);
    BattleHud_SetPrimColor(255, 255, 255, 255);
}

void order_queue_draw_text(const BattleHudElement* element) {
    int side = 0;
    int state = 0;
    int slot = 0;
    if (!EnteredOrder(element, &side, &state, &slot)) return;
    if (state == kMoveEntered) {
        if (slot > 3) return;
        const char* name = Move_GetName(gBattle.fighter[side]->moves[slot]);
        if (name != nullptr) Text_DrawAlignedFormat(element->x + 22, element->y + 2, 0, "%s", name);
        return;
    }
    if (slot >= Creatures(side)) return;
    const CreatureRecord& member = gBattle.team[side]->members[slot];
    // One byte longer than the field and zeroed, so the text is terminated even if the name fills
    // the field.
    char nickname[sizeof member.nickname + 1] = {};
    std::memcpy(nickname, member.nickname, sizeof member.nickname);
    Text_DrawAlignedFormat(element->x + 22, element->y + 2, 0, "%s", nickname);
}

// The active creature shows the card's HP instead of the `hp` passed in. A fraction is cut off,
// 37.8 giving 37, but anything above 0 up to 1 shows as 1, so 0 appears only once the card's value
// has reached it.
int32_t order_queue_shown_hp(const BattleHudElement* element, int32_t slot, int32_t hp) {
    if (element == nullptr || gBattle.team[element->side & 1] == nullptr) return hp;
    const int side = element->side & 1;
    if (slot != gBattle.team[side]->activeIndex) return hp;
    const float shown = gBattle.card[side].hp;
    return shown > 1.0f ? int32_t(shown) : shown > 0.0f ? 1 : 0;
}

// Follows the same rule as the HP: the active creature takes the card's status, and the others
// keep the value passed in.
int32_t order_queue_shown_status(const BattleHudElement* element, int32_t slot, int32_t status) {
    if (element == nullptr || gBattle.team[element->side & 1] == nullptr) return status;
    const int side = element->side & 1;
    return slot == gBattle.team[side]->activeIndex ? gBattle.card[side].status : status;
}

// For a side outside 0-1 it returns -1 and leaves both outputs unwritten.
int32_t order_queue_state(int32_t side, int32_t* slot, int32_t* handed) {
    if (side < 0 || side > 1) return -1;
    *slot = g.records[side].slot;
    *handed = g.records[side].handed;
    return g.records[side].state;
}

namespace {

// Each row holds a species and then a move, the order in which ExtraPair compares them.
constexpr uint8_t kExtraPairs[][2] = {
    {0x01, 0xF6}, {0x04, 0xF2}, {0x07, 0xC0}, {0x15, 0x31}, {0x1D, 0x8E}, {0x1D, 0xEC}, {0x1D, 0xBA}, {0x20, 0x8E},
    {0x20, 0xEA}, {0x20, 0xBA}, {0x29, 0xAF}, {0x2B, 0x49}, {0x2E, 0xEB}, {0x36, 0x50}, {0x36, 0xA1}, {0x3C, 0x4A},
    {0x3C, 0x8E}, {0x3C, 0xBA}, {0x3F, 0xC1}, {0x42, 0xCE}, {0x42, 0x25}, {0x45, 0x8E}, {0x45, 0xBA}, {0x48, 0x6D},
    {0x4A, 0xE5}, {0x4D, 0x43}, {0x51, 0x61}, {0x53, 0xD2}, {0x54, 0x43}, {0x56, 0xAF}, {0x5F, 0x9F}, {0x60, 0x85},
    {0x62, 0xE8}, {0x64, 0x61}, {0x66, 0xE6}, {0x68, 0x1F}, {0x6C, 0x03}, {0x71, 0xE6}, {0x72, 0xEB}, {0x73, 0xB9},
    {0x74, 0x72}, {0x76, 0x0E}, {0x78, 0xEF}, {0x7A, 0xAA}, {0x7B, 0x31}, {0x7F, 0x58}, {0x80, 0x62}, {0x81, 0x91},
    {0x81, 0xB3}, {0x83, 0x2C}, {0x83, 0xF8}, {0x85, 0x4A}, {0x89, 0x70}, {0x8A, 0x58}, {0x8C, 0x58}, {0x8E, 0x58},
    {0x8F, 0x8E}, {0x8F, 0x96}, {0x8F, 0xBA}, {0x93, 0x38}, {0x98, 0x50}, {0x9B, 0x26}, {0x9E, 0x42}, {0xA1, 0x92},
    {0xA3, 0x65}, {0xA5, 0x70}, {0xA7, 0x4A}, {0xAA, 0x71}, {0xAC, 0x92}, {0xAC, 0x50}, {0xAC, 0xB8}, {0xAC, 0x2F},
    {0xAD, 0x50}, {0xAD, 0xB8}, {0xAD, 0x81}, {0xAE, 0x66}, {0xAE, 0x50}, {0xAE, 0xB8}, {0xB1, 0xDB}, {0xB7, 0x92},
    {0xB7, 0x38}, {0xB7, 0xB8}, {0xB9, 0xA4}, {0xBB, 0x61}, {0xBE, 0x66}, {0xBF, 0x96}, {0xC1, 0xD3}, {0xC1, 0xBA},
    {0xC2, 0xBB}, {0xC2, 0xB8}, {0xC6, 0xFB}, {0xC8, 0x5F}, {0xCA, 0x66}, {0xCC, 0xA4}, {0xCE, 0x1F}, {0xCE, 0x20},
    {0xD1, 0x8E}, {0xD3, 0x26}, {0xD6, 0x45}, {0xD7, 0xEC}, {0xD8, 0xE6}, {0xDC, 0x12}, {0xDF, 0x85}, {0xDF, 0x36},
    {0xE1, 0x06}, {0xE1, 0xBF}, {0xE2, 0x10}, {0xE3, 0xD2}, {0xE7, 0x47}, {0xEA, 0xDB}, {0xEC, 0x63}, {0xEE, 0x76},
    {0xEE, 0x50}, {0xEF, 0x92}, {0xEF, 0xE4}, {0xF0, 0xB9}, {0xF1, 0x19}, {0xF6, 0x63},
};
// The build stops if a row is lost or added, so the count must be changed along with the table.
static_assert(sizeof kExtraPairs / sizeof kExtraPairs[0] == 118);

bool ExtraPair(uint8_t species, uint8_t move) {
    for (const auto& pair : kExtraPairs) {
        if (pair[0] == species && pair[1] == move) return true;
    }
    return false;
}

}  // namespace

bool move_is_legal(int32_t species, int32_t move, int32_t level) {
    if (Species_CanLearnMoveAny(species, move, level)) return true;
    // This pair is accepted for the species itself only and is not looked up for its
    // pre-evolutions.
    if (uint8_t(species) == 0xEB && uint8_t(move) == 0xE2) return true;
    int32_t s = species;
    // Tries the species and then up to two pre-evolutions, stopping early at 0, so a pair listed
    // for an early stage also covers its later forms. The level plays no part in this table.
    for (int step = 0; step < 3 && s != 0; step++) {
        if (ExtraPair(uint8_t(s), uint8_t(move))) return true;
        s = Species_GetPreEvolution(s);
    }
    return false;
}
