// fragment12: the two order columns and the balls that fall in them.
//
// The columns, the falling balls (six sub-steps per sixtieth of a second, none for a negative time)
// and their impact sounds, and their drawing (the body a textured quad shaded between the
// participants' label colours).
#include <cmath>
#include <numbers>
#include <cstring>

#include "fragments/menu_library/menu_library.h"
#include "fragments/order_select/order_select.h"
#include "fragments/order_select/order_select_internal.h"
#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "graphics/sprite.h"
#include "sound/game_sound.h"

namespace {

// Distance between the centres of two touching balls, in the same units as the screen.
constexpr float kBallSize = 22.0f;
constexpr float kBounce = 0.42f;
// Taken from each ball's velocity once per sub-step, not once per frame.
constexpr float kGravity = 0.029f;
// Counted in sub-steps: at six per frame, 400 lasts 67 frames.
constexpr float kOutgoingTime = 400.0f;

// The column's t: timer / 16 (0 closed, 1 open).
float Openness(const OrderColumn* c) {
    return c->state == 0 ? 0.0f : c->state == 2 ? 1.0f : c->timer / 16.0f;
}

// Keeps only the hardest hit since OrderColumn_Update last zeroed impact, as 100 times the
// velocity change, so one update yields at most one sound.
void NoteImpact(BallStack* s, float change) {
    const float v = std::fabs(change) * 100.0f;
    if (v > s->impact) {
        s->impact = v;
    }
}

}  // namespace

// A lane stores its last 128 heights in a circle; ring, shared by all lanes of the stack, is the
// index of the newest.
float BallStack_Height(const BallLane& lane, uint8_t ring) {
    return lane.positions[ring & 127];
}

void BallStack_Init(BallStack* stack, float floor) {
    std::memset(stack, 0, sizeof *stack);
    stack->floor = floor;
    for (int k = 0; k < 6; k++) {
        BallLane& lane = stack->lanes[k];
        for (float& p : lane.positions) {
            p = floor + 180.0f + kBallSize * float(k);
        }
        // Label 0 is a real label, so the zeroes of the memset would read as a ball; -1 marks a
        // free lane or slot.
        lane.label = -1;
        OutgoingBall& out = stack->outgoing[k];
        out.height = floor + 180.0f + kBallSize * float(k);
        out.timer = 0.0f;
        out.label = -1;
    }
}

// Places the ball above the highest one in play, and at least 180 above the floor. With the floor
// at 22 the first ball starts at 225 and a second added at once at 248. With all six lanes taken,
// nothing is added.
void BallStack_AddBall(BallStack* stack, int32_t label, int32_t member) {
    float h = stack->floor + 180.0f;
    for (const BallLane& lane : stack->lanes) {
        if (lane.label != -1 && BallStack_Height(lane, stack->ring) > h) {
            h = BallStack_Height(lane, stack->ring);
        }
    }
    for (BallLane& lane : stack->lanes) {
        if (lane.label == -1) {
            // The whole history is filled, so that no trail is drawn from heights the lane held
            // before.
            for (float& p : lane.positions) {
                p = h + 23.0f;
            }
            lane.label = int16_t(label);
            lane.velocity = 0.0f;
            return;
        }
    }
}

// Hands each ball to an outgoing slot, where it stays at its last height and shrinks, and frees
// its lane for new balls at once.
void BallStack_Clear(BallStack* stack) {
    for (BallLane& lane : stack->lanes) {
        if (lane.label == -1) {
            continue;
        }
        OutgoingBall* slot = &stack->outgoing[0];
        for (OutgoingBall& out : stack->outgoing) {
            // Finds the slot with the least time left, the first one on a tie. A slot just filled
            // holds 400, so the next lane takes another; a ball still shrinking from an earlier
            // clear is replaced when its slot has the least left.
            if (int32_t(out.timer) < int32_t(slot->timer)) {
                slot = &out;
            }
        }
        slot->label = lane.label;
        slot->height = BallStack_Height(lane, stack->ring);
        slot->timer = kOutgoingTime;
        std::memset(lane.positions, 0, sizeof lane.positions);
        lane.label = -1;
        lane.velocity = 0.0f;
    }
}

// Insertion sort of the occupied lanes, lowest ball first; equal heights keep lane order. Heights
// 50 in lane 0 and 22 in lane 2, the rest free, give order {2, 0} and return 2. Entries from the
// returned count on are not written.
int32_t BallStack_SortLanes(const BallStack* stack, int32_t* order) {
    int32_t n = 0;
    for (int32_t k = 0; k < 6; k++) {
        if (stack->lanes[k].label == -1) {
            continue;
        }
        const float h = BallStack_Height(stack->lanes[k], stack->ring);
        int32_t at = n++;
        while (at > 0 && BallStack_Height(stack->lanes[order[at - 1]], stack->ring) > h) {
            order[at] = order[at - 1];
            at--;
        }
        order[at] = k;
    }
    return n;
}

void BallStack_Step(BallStack* stack) {
    const float elapsed = MenuLib_GetTime60();
    // An elapsed time of 1.0 gives 6 sub-steps; a fraction of a sub-step is dropped, not carried
    // over.
    const int32_t steps = elapsed > 0.0f ? int32_t(elapsed * 6.0f) : 0;
    // 0.058 is twice kGravity, so this is the speed a ball gains by falling one unit from rest.
    const float push = std::sqrt(0.058f);
    const float cross = -0.050000012f;
    for (int32_t step = 0; step < steps; step++) {
        int32_t order[6];
        // Sorted before the move and used for the whole sub-step, so a ball that overshoots its
        // neighbour is still treated as the upper one and pushed back.
        const int32_t n = BallStack_SortLanes(stack, order);
        const uint8_t previous = stack->ring;
        stack->ring = uint8_t((stack->ring + 1) & 127);
        for (int32_t i = 0; i < n; i++) {
            BallLane& lane = stack->lanes[order[i]];
            lane.positions[stack->ring] = lane.positions[previous] + lane.velocity;
        }
        if (n > 0) {
            BallLane& low = stack->lanes[order[0]];
            float& h = low.positions[stack->ring];
            // Only the lowest ball is tested against the floor; the pair pass below holds up the
            // others. With the floor at 22, a ball at 21 with velocity -1 goes to 22.42 with
            // velocity 0.42 and notes an impact of 100.
            if (h < stack->floor) {
                h = stack->floor + (stack->floor - h) * kBounce;
                if (low.velocity < 0.0f) {
                    NoteImpact(stack, low.velocity);
                    low.velocity = -low.velocity * kBounce;
                }
            }
        }
        for (int32_t i = 0; i + 1 < n; i++) {
            BallLane& l = stack->lanes[order[i]];
            BallLane& u = stack->lanes[order[i + 1]];
            float& hl = l.positions[stack->ring];
            float& hu = u.positions[stack->ring];
            // The lowest height the lower ball may take. Pairs run from the bottom up, so the ball
            // beneath has already been corrected by the previous pair.
            const float support =
                i == 0 ? stack->floor : stack->lanes[order[i - 1]].positions[stack->ring] + kBallSize;
            if (hu - hl >= kBallSize) {
                continue;
            }
            // Moves an overlapping pair apart evenly around its midpoint, then lifts both by o if
            // the lower would sink below its support. Heights 30 and 48 become 28 and 50.001; on a
            // floor of 22, heights 22 and 40 give m 20 and o 2.001, so 22.001 and 44.002.
            const float m = (hl + hu - kBallSize) / 2.0f;
            const float o = support >= m ? support - m + 0.001f : 0.0f;
            hl = m + o;
            const float ul = o > 0.0f ? l.velocity - o * push : l.velocity;
            const float uu = o > 0.0f ? u.velocity - o * push : u.velocity;
            hu = hl + kBallSize + 0.001f;
            // Velocities change only while the balls approach each other; a pair already
            // separating gets just the new positions.
            if (ul > uu) {
                // The two velocities nearly swap and their sum is kept: 0 below and -1.9 above
                // become -1.95 below and 0.05 above.
                const float vu = (1.95f * ul + cross * uu) / 1.9f;
                const float vl = (cross * ul + 1.95f * uu) / 1.9f;
                // Both impacts must be noted before the velocities are overwritten.
                NoteImpact(stack, l.velocity - vl);
                NoteImpact(stack, u.velocity - vu);
                l.velocity = vl;
                u.velocity = vu;
            }
        }
        for (int32_t i = 0; i < n; i++) {
            stack->lanes[order[i]].velocity -= kGravity;
        }
    }
    for (OutgoingBall& out : stack->outgoing) {
        // A slot is released only below zero; unused slots dip below and are reset to 0 each time.
        out.timer -= float(steps);
        if (out.timer < 0.0f) {
            out.timer = 0.0f;
            out.label = -1;
        }
    }
}

// ---- The column ----

void OrderColumn_Init(OrderColumn* column, int32_t side) {
    std::memset(column, 0, sizeof *column);
    column->side = side;
    // Heights are ball centres, so a resting ball's centre lies 22 from the column's end, exactly
    // on the first dot of OrderColumn_Draw.
    BallStack_Init(&column->stack, kBallSize);
}

// Keeps the pointer, so the player must outlive its use here. total sums the members to choose and
// sets the number of dots; a player who finds no free place adds nothing.
void OrderColumn_AddPlayer(OrderColumn* column, OrderPlayer* player) {
    for (OrderPlayer*& place : column->players) {
        if (place == nullptr) {
            place = player;
            column->total = uint8_t(column->total + player->toChoose);
            return;
        }
    }
}

void OrderColumn_DropBall(OrderColumn* column, int32_t label, int32_t member) {
    BallStack_AddBall(&column->stack, label, member);
}

void OrderColumn_Reset(OrderColumn* column) {
    // Checked before BallStack_Clear frees the lanes, so that an empty column resets silently.
    bool any = false;
    for (const BallLane& lane : column->stack.lanes) {
        any = any || lane.label != -1;
    }
    if (any) {
        Sound_PlayIndexedEffect(1, 0, column->side);
    }
    BallStack_Clear(&column->stack);
    for (OrderPlayer* p : column->players) {
        if (p != nullptr) {
            // Fills every byte with 0xFF, which a signed element of any width reads as -1.
            std::memset(p->order, -1, sizeof p->order);
        }
    }
}

// States: 0 closed, 1 opening, 2 open, 3 closing. Opening while closing keeps the timer, so the
// column turns round where it stands instead of jumping.
void OrderColumn_Open(OrderColumn* column) {
    if (column->state == 0) {
        column->timer = 0.0f;
    }
    if (column->state != 2) {
        column->state = 1;
    }
}

void OrderColumn_Close(OrderColumn* column) {
    if (column->state == 2) {
        column->timer = 16.0f;
    }
    if (column->state != 0) {
        column->state = 3;
    }
}

// Writes x, y, width, height. Side 0 grows down from the top edge, side 1 up from the bottom: half
// open gives {47, 0, 32, 110} and {563, 355, 32, 125}.
void OrderColumn_GetRect(const OrderColumn* column, int32_t* rect) {
    const float t = Openness(column);
    if (column->side == 0) {
        rect[0] = 47;
        rect[1] = 0;
        rect[2] = 32;
        rect[3] = int32_t(220.0f * t);
    } else {
        rect[0] = 563;
        rect[1] = int32_t(480.0f - 250.0f * t);
        rect[2] = 32;
        rect[3] = int32_t(250.0f * t);
    }
}

void OrderColumn_Update(OrderColumn* column, MenuRectList* lists) {
    BallStack& s = column->stack;
    s.impact = 0.0f;
    const float elapsed = MenuLib_GetTime60();
    switch (column->state) {
        case 1:
            BallStack_Step(&s);
            column->timer += elapsed;
            if (column->timer >= 16.0f) {
                column->timer = 16.0f;
                column->state = 2;
            }
            break;
        case 2:
            BallStack_Step(&s);
            column->timer = 16.0f;
            break;
        case 3:
            BallStack_Step(&s);
            column->timer -= elapsed;
            if (column->timer <= 0.0f) {
                column->timer = 0.0f;
                column->state = 0;
            }
            break;
        default:
            // A closed column does not step its balls, so falling and outgoing balls stand still
            // until it opens again.
            column->timer = 0.0f;
            break;
    }
    if (column->state != 0 || s.impact > 0.0f) {
        // Lower k means a harder hit. A first ball falling 203 units from rest lands at about 3.4
        // per sub-step, an impact near 340, so k is 1; the tiny bounces of a resting ball stay
        // below 20 and are silent.
        const int32_t k = s.impact > 410.0f ? 0 : s.impact > 150.0f ? 1 : s.impact > 20.0f ? 2 : -1;
        if (k >= 0) {
            Sound_PlayIndexedEffect(0, k, column->side);
        }
    }
    column->dot_phase = MenuLib_FloatRemainder(column->dot_phase + elapsed, 75.0f);
    if (lists != nullptr) {
        int32_t r[4];
        OrderColumn_GetRect(column, r);
        MenuLib_AddRect(lists, OrderDetail::ColumnKey(column->side), column->state >= 1 && column->state <= 3, r[0],
                        r[1], r[2], r[3]);
    }
}

// One bit per distinct label: labels 0 and 2 give 0x5, two players with the same label one bit.
// The & 31 keeps the shift within the width of the mask.
uint32_t OrderColumn_LabelMask(const OrderColumn* column) {
    uint32_t mask = 0;
    for (const OrderPlayer* p : column->players) {
        if (p != nullptr) {
            mask |= 1u << (p->label & 31);
        }
    }
    return mask;
}

// Images 1 to 10 cover the four single labels and their six pairs; an empty mask or any other
// combination gives 11. Image 0 of that sprite file is the dot.
int32_t OrderColumn_OwnerIcon(uint32_t mask) {
    switch (mask) {
        case 0x1: return 4;
        case 0x2: return 7;
        case 0x3: return 1;
        case 0x4: return 9;
        case 0x5: return 2;
        case 0x6: return 5;
        case 0x8: return 10;
        case 0x9: return 3;
        case 0xA: return 6;
        case 0xC: return 8;
        default: return 11;
    }
}

// ---- Drawing ----

namespace {

// A ball image of scale c and alpha a centred on (x, y); nothing when the centre lies more than e
// outside the screen.
void DrawBall(SpriteImage* image, float x, float y, float scale, float alpha) {
    // The first image sets the size for every label, so all balls come out equally large.
    SpriteImage* first = Sprite_Get(61, 0);
    if (image == nullptr || first == nullptr) {
        return;
    }
    const float e = float(Sprite_GetHeight(first)) * scale / 2.0f + 1.0f;
    if (x < -e || y < -e || x > 640.0f + e || y > 480.0f + e) {
        return;
    }
    OrderDetail::SpriteQuad(image, x - e, y - e, 2.0f * e, 2.0f * e, 255, 255, 255, int32_t(alpha * 255.0f));
}

}  // namespace

void BallStack_Draw(const BallStack* stack, const OrderColumn* column) {
    int32_t rect[4];
    OrderColumn_GetRect(column, rect);
    const bool down = column->side == 0;
    // Height is measured from the column's moving end: downwards balls fall on side 0, upwards on
    // side 1. When fully open, height 22 is y 198 on side 0 and y 252 on side 1.
    const float base = down ? float(rect[3]) : float(rect[1]);
    const float x = down ? 63.0f : 579.0f;
    const auto at = [&](float height) { return down ? base - height : base + height; };
    for (int16_t label = 0; label < 4; label++) {
        SpriteImage* image = Sprite_Get(61, label);
        for (const OutgoingBall& out : stack->outgoing) {
            if (out.label == label) {
                DrawBall(image, x, at(out.height), out.timer / kOutgoingTime, 1.0f);
            }
        }
        for (int32_t i = 1; i < 128; i += 2) {
            // Walks every second stored height from old to new: i = 1 is 126 sub-steps old, i =
            // 127 wraps round to ring itself, so the solid ball is drawn over its own trail.
            const int32_t index = (stack->ring + i + 1) & 127;
            const bool current = index == stack->ring;
            for (const BallLane& lane : stack->lanes) {
                if (lane.label != label) {
                    continue;
                }
                const float h = lane.positions[index];
                // Trail copies within one unit of the ball are skipped, so a resting ball has
                // none. Their alpha rises from about 0.003 for the oldest to about 0.2 for the
                // newest.
                if (current || std::fabs(h - BallStack_Height(lane, stack->ring)) >= 1.0f) {
                    DrawBall(image, x, at(h), 1.0f, current ? 1.0f : float(i + 1) / 128.0f * 0.2f);
                }
            }
        }
    }
}

void OrderColumn_Draw(OrderColumn* column, MenuRectList* lists) {
    if (column->state == 0 || (lists != nullptr && !MenuLib_IsRectMarked(lists, OrderDetail::ColumnKey(column->side)))) {
        return;
    }
    int32_t r[4];
    OrderColumn_GetRect(column, r);
    // Just after opening starts the height still truncates to 0. Leaving here, before the scissor
    // is set, means there is nothing to restore.
    if (r[3] <= 0) {
        return;
    }
    Gfx_SetScissor(&gGfxWritePos, int16_t(r[0]), int16_t(r[1]), int16_t(r[2]), int16_t(r[3]));
    const OrderPlayer* first = column->players[0];
    // With a single player both colours are the same, so the body shows no blend.
    const OrderPlayer* second = column->players[1] != nullptr ? column->players[1] : first;
    const uint8_t* c1 = OrderDetail::LabelColour(first != nullptr ? first->label : 0);
    const uint8_t* c2 = OrderDetail::LabelColour(second != nullptr ? second->label : 0);
    SpriteImage* cap = Sprite_Get(62, column->side == 0 ? 0 : 1);
    SpriteImage* body = Sprite_Get(64, 0);
    SpriteImage* icon = Sprite_Get(63, OrderColumn_OwnerIcon(OrderColumn_LabelMask(column)));
    SpriteImage* dot = Sprite_Get(63, 0);
    const int32_t cap_h = cap != nullptr ? Sprite_GetHeight(cap) : 0;
    const float centre = float(r[0]) + float(r[2]) / 2.0f;
    if (column->side == 0) {
        const int32_t b = r[1] + r[3];
        const int32_t cap_top = b - cap_h;
        OrderDetail::GradientSpriteQuad(body, float(r[0]), 0.0f, float(r[2]), float(cap_top), c2, c1);
        OrderDetail::SpriteQuad(cap, float(r[0]), float(cap_top), float(r[2]), float(cap_h), c1[0], c1[1], c1[2], 255);
        if (icon != nullptr) {
            Sprite_Draw(int32_t(centre), cap_top - 156, icon, 1, 0);
        }
        for (int32_t i = 0; i < column->total; i++) {
            // Dots lie 22, 44, 66 and so on from the column's end, where the centres of stacked
            // balls come to rest.
            const float y = float(b) - ((float(i) + 0.5f) * kBallSize + 11.0f);
            // An offset of 65 in a cycle of 75 puts each dot 10 behind the one before, so the
            // pulse runs along the row. Alpha swings between 50 and 255 here, and between 0 and
            // 255 on side 1.
            const float phase = MenuLib_FloatRemainder(column->dot_phase + 65.0f * float(i), 75.0f);
            const float a = (std::sin(phase * 2.0f * std::numbers::pi_v<float> / 75.0f) * 0.5f + 0.5f) * 205.0f + 50.0f;
            OrderDetail::SpriteCentred(dot, centre, y, int32_t(a));
        }
    } else {
        const int32_t top = r[1];
        OrderDetail::SpriteQuad(cap, float(r[0]), float(top), float(r[2]), float(cap_h), c1[0], c1[1], c1[2], 255);
        OrderDetail::GradientSpriteQuad(body, float(r[0]), float(top + cap_h), float(r[2]), float(480 - top - cap_h), c1,
                                        c2);
        if (icon != nullptr) {
            Sprite_DrawFlags(int32_t(centre), top + 143, icon, 1, kSpriteFlipY, 0);
        }
        for (int32_t i = 0; i < column->total; i++) {
            const float y = float(top) + ((float(i) + 0.5f) * kBallSize + 11.0f);
            const float phase = MenuLib_FloatRemainder(column->dot_phase + 65.0f * float(i), 75.0f);
            const float a = (std::sin(phase * 2.0f * std::numbers::pi_v<float> / 75.0f) * 0.5f + 0.5f) * 255.0f;
            OrderDetail::SpriteCentred(dot, centre, y, int32_t(a));
        }
    }
    // Drawn after the dots, so that balls cover them, and while the scissor still cuts off balls
    // beyond the column.
    BallStack_Draw(&column->stack, column);
    MenuLib_SetFullScreenScissor();
}
