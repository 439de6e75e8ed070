// The HUD's animations: one step per element and frame (slides, fades, zooms, the label fades, the
// shake, the blink, the letterbox's iris and bands, the closing effect's placement) and the
// per-side HUD-idle bytes the flow waits on.
#include <cmath>
#include <limits>

#include "fragments/battle/hud/battle_hud_elements.h"
#include "fragments/battle/hud/battle_hud_internal.h"
#include "battle_records/battle_records.h"
#include "graphics/sprite.h"

using namespace BattleHudData;

namespace {

// Moves and fades HUD elements one step per call, driven by an animation number and a counter that
// runs down to zero. BattleHud_StepAnimations first marks both sides idle, then steps the
// elements, and a running element with the hold flag marks its side busy again. The handlers work
// out size, alpha and offset from the counter. Several of them nudge the current position, so such
// a move is complete only after all its steps. In many handlers a counter above the animation's
// length is a delay: the element stays as it is while the count goes on.
constexpr int32_t kLetterboxSprites = 343;

void Show(BattleHudElement* e) { e->flags &= 0xFC; }
void Visible(BattleHudElement* e) { e->flags &= uint8_t(~kHudFlagHidden); }
void HideContents(BattleHudElement* e) { e->flags |= kHudFlagContentsHidden; }

// The alpha of a fade in over n frames, and of a fade out.
uint8_t FadeIn(int32_t n, int32_t counter) { return uint8_t(((n - counter) * 255 + 255) / std::max(n, 1)); }
// The counter falls, so with n = 8 this goes from 255 at counter 8 to 31 at counter 1, and FadeIn
// runs from 31 up to 255. Neither reaches 0, so hiding is left to the flags; max keeps a length of
// 0 from dividing by zero.
uint8_t FadeOut(int32_t n, int32_t counter) { return uint8_t(counter * 255 / std::max(n, 1)); }

// One frame's share of a slide, mirrored for side 1. The division drops the remainder: 20 over 8
// frames gives 2 a frame, 16 in all.
int16_t Toward(const BattleHudElement* e, int32_t distance) {
    return int16_t(int16_t(e->side == 0 ? distance : -distance) / Count(kN0));
}

// Places the slots afresh from the layout tables, so steps do not add up. Entering runs i from 0
// to n0 - 1 and leaving runs it back.
void MoveMenuSlots(BattleHudElement* e, int32_t i) {
    const int32_t dx = BattleHud_Style(44 + i), dy = BattleHud_Style(36 + i);
    e->x2 = int16_t(BattleHud_Layout(0x84186C34, 0) + dx);
    e->p24 = int16_t(BattleHud_Layout(0x84186C3C, 1) + dy);
    e->p26 = int16_t(BattleHud_Layout(0x84186C34, 2) - dx);
    e->p32 = int16_t(BattleHud_Layout(0x84186C3C, 3) - dy);
}

void Zoom(BattleHudElement* e, int32_t direction, int32_t begin, int32_t length, int32_t mark) {
    const int32_t counter = e->counter;
    if (counter > length) return;
    BattleHud_ResetLayout(e, 0);
    if (counter > begin) {
        // k is the number of thirtieths cut from every edge. Entering counts it down to 0 at
        // `begin`; leaving counts it up from 1. A width of 90 at k = 5 moves x by 15 and leaves
        // 60. The layout reset above makes each step start from the full size.
        const int32_t k = direction > 0 ? counter - begin : length - counter + 1;
        const int32_t qx = int16_t(e->w / 30), qy = int16_t(e->h / 30);
        e->x = int16_t(e->x + qx * k);
        e->y = int16_t(e->y + qy * k);
        e->w = int16_t(e->w - 2 * qx * k);
        e->h = int16_t(e->h - 2 * qy * k);
    }
    Visible(e);
    // The sign of `mark` picks the fade: positive fades in and shows the contents at that counter,
    // negative fades out and hides them at its absolute value, and zero shows everything without
    // touching the alpha.
    if (mark > 0) {
        e->a = FadeIn(length, counter);
        if (counter == mark) Show(e);
    } else if (mark == 0) {
        Show(e);
    } else {
        e->a = FadeOut(length, counter);
        if (counter == -mark) HideContents(e);
    }
}

// 16-bit sizes of the iris: huge or invalid products saturate.
int16_t Size16(double value) {
    // Written as a negated test so that NaN also gives 0; converting it to an integer would be
    // undefined.
    if (!(value >= 0)) return 0;
    if (value > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    return int16_t(value);
}

// Sets the letterbox opening, smaller as k grows. For value 2, k = 0 gives y -30 and height 300,
// beyond the screen, while k = 3 gives y 62 and height 116. Value 0 ignores k and scales a centred
// picture by 2 to the `power`, so it doubles or halves per step until `closed` makes it empty.
void Iris(BattleHudElement* e, int32_t k, int32_t power, bool closed) {
    switch (e->value) {
        case 2:
            e->y = int16_t(k * 184 / 6 - 30);
            e->x = 0;
            e->w = 320;
            e->h = int16_t(240 - 2 * e->y);
            break;
        case 1:
            e->x = int16_t(k * 197 / 6 - 37);
            e->y = 0;
            e->w = int16_t(320 - 2 * e->x);
            e->h = 240;
            break;
        case 0: {
            if (closed) {
                e->w = e->h = 0;
            } else {
                const SpriteImage* picture = Sprite_Get(kLetterboxSprites, 0);
                const double scale = std::ldexp(1.0, power);
                e->w = Size16(std::trunc(double(float(Sprite_GetWidth(picture) * scale) * 1.33f)));
                e->h = Size16(Sprite_GetHeight(picture) * scale);
            }
            e->x = int16_t((320 - e->w) / 2);
            e->y = int16_t((240 - e->h) / 2);
            break;
        }
        default: break;
    }
}

void Letterbox(BattleHudElement* e, bool closing) {
    const int32_t counter = e->counter, frames = Raw(kLetterboxFrames);
    if (counter > frames) return;
    e->r = e->g = e->b = 0;
    e->a = 255;
    Show(e);
    if (closing) {
        Iris(e, frames - counter, counter - 3, counter == 1 || counter == 2);
    } else {
        const int32_t j = frames - counter;
        Iris(e, counter - 1, j - 2, j == 0 || j == 1);
    }
}

void Enter(BattleHudElement* e) {
    const int32_t n0 = Raw(kN0), n1 = Raw(kN1), n2 = Raw(kN2), counter = e->counter;
    const int32_t type = e->type;
    if (type <= 3) {
        if (counter > n0) return;
        // Leave reads the same style entries in the opposite order: the last step here uses entry
        // 20, which is the first one used there.
        const int32_t s = BattleHud_Style(19 + counter);
        if ((e->side == 0) != (Raw(kSlideX) == 0)) e->x = int16_t(e->x + s);
        else e->x = int16_t(e->x - s);
        Show(e);
    } else if (type <= 8) {
        if (counter > n0) return;
        Visible(e);
        e->y = int16_t(e->y + Toward(e, Raw(kSlideY)));
        e->a = FadeIn(n0, counter);
        if (counter == 1) Show(e);
    } else if (type == 9) {
        if (counter > n0) return;
        MoveMenuSlots(e, n0 - counter);
        Visible(e);
        e->a = FadeIn(n0, counter);
        if (counter == n0) Show(e);
    } else if (type == 10 || (type >= 13 && type <= 17)) {
        Zoom(e, 1, n2 - n1, n2, n2 - n1);
    } else if (type == 11 || type == 12) {
        Zoom(e, 1, n2 - n1, n2, n2);
    } else if (type == 18) {
        if (counter > n0) return;
        Visible(e);
        e->x = int16_t(e->x + Toward(e, Raw(kSlideX)));
        e->a = FadeIn(n0, counter);
        if (counter == 1) Show(e);
    } else if (type == 19 || type == 20) {
        Visible(e);
        e->a = FadeIn(type == 19 ? n0 : n2, counter);
        if (counter == 1) Show(e);
    } else if (type == 21 || type == 22) {
        Visible(e);
        e->a = FadeIn(n0, counter);
        if (counter == n0) Show(e);
    } else if (type == 23) {
        Letterbox(e, true);
    } else if (type == 24) {
        e->x = int16_t(BattleHud_Layout(0x84186ED0));
        e->y = int16_t(BattleHud_Layout(0x84186ED4));
        Visible(e);
    }
}

void Leave(BattleHudElement* e) {
    const int32_t n0 = Raw(kN0), n1 = Raw(kN1), counter = e->counter;
    const int32_t type = e->type;
    if (type <= 3) {
        if (counter > n0) return;
        Visible(e);
        const int32_t s = BattleHud_Style(20 + n0 - counter);
        e->x = int16_t(e->side == 0 ? e->x - s : e->x + s);
        Show(e);
    } else if (type <= 8) {
        if (counter > n0) return;
        Visible(e);
        e->y = int16_t(e->y - Toward(e, Raw(kSlideY)));
        e->a = FadeOut(n0, counter);
        if (counter == n0) HideContents(e);
    } else if (type == 9) {
        if (counter > n0) return;
        MoveMenuSlots(e, counter - 1);
        Visible(e);
        e->a = FadeOut(n0, counter);
        if (counter == n0) HideContents(e);
    } else if (type <= 17) {
        Zoom(e, -1, 0, n1, -n1);
    } else if (type == 18) {
        if (counter > n0) return;
        Visible(e);
        e->x = int16_t(e->x - Toward(e, Raw(kSlideX)));
        e->a = FadeOut(n0, counter);
        if (counter == 1) HideContents(e);
    } else if (type == 19) {
        Visible(e);
        e->a = FadeOut(n0, counter);
        if (counter == n0) HideContents(e);
    } else if (type == 20) {
        Visible(e);
        e->a = FadeOut(n1, counter);
        if (counter == n1) HideContents(e);
    } else if (type == 21 || type == 22) {
        Visible(e);
        e->a = FadeOut(n0, counter);
        if (counter == 1) HideContents(e);
    } else if (type == 23) {
        Letterbox(e, false);
    }
}

void LabelFade(BattleHudElement* e) {
    const int32_t n0 = Raw(kN0), counter = e->counter;
    if (counter > n0) return;
    Visible(e);
    // Animation 12 fades out along the slide and 13 fades in against it, with the same truncated
    // step, so a full run of one undoes the other's shift.
    if (e->anim == 12) {
        e->y = int16_t(e->y + Toward(e, Raw(kSlideY)));
        e->a = FadeOut(n0, counter);
        if (counter == n0) HideContents(e);
    } else {
        e->y = int16_t(e->y - Toward(e, Raw(kSlideY)));
        e->a = FadeIn(n0, counter);
        if (counter == 1) Show(e);
    }
}

void Shake(BattleHudElement* e) {
    BattleHud_ApplyCommand(e, 2, 0);
    const int32_t counter = e->counter;
    if (counter == 1) return;
    // The swing shrinks with the counter: +5 at counter 5, -4 at counter 4, and none on the last
    // step, which returns above.
    e->x = int16_t((counter & 1) != 0 ? e->x + counter : e->x - counter);
}

void Blink(BattleHudElement* e) {
    // Bit 2 swaps the colour every four steps. Counters 3 to 1 use the panel colours, so a blink
    // that runs out ends on them.
    const int32_t offset = (e->counter & 4) != 0 ? kFlashColour : kPanelColours + 3 * ColourClass(e->side, e->sub);
    e->r = BattleHud_Style(offset);
    e->g = BattleHud_Style(offset + 1);
    e->b = BattleHud_Style(offset + 2);
    e->a = 255;
}

}  // namespace

void BattleHud_StepAnimations() {
    // Both sides must be set before the loop, since a step only ever clears the byte; set later,
    // it would wipe out a hold.
    BattleInput_SetEnabled(0, 1);
    BattleInput_SetEnabled(1, 1);
    for (BattleHudElement& e : gBattleHudElements) BattleHud_StepElement(&e);
}

void BattleHud_StepElement(BattleHudElement* e) {
    if (e->counter == 0) return;
    switch (e->anim) {
        case 10: Enter(e); break;
        case 11: Leave(e); break;
        case 12: case 13:
            if (e->type >= 4 && e->type <= 8) LabelFade(e);
            break;
        case 16:
            if (e->type == 1) Shake(e);
            break;
        case 17:
            if (e->type == 1) Blink(e);
            break;
        default: break;
    }
    // Done before the count drops, so the side is still busy during the final step and turns idle
    // on the next pass.
    if ((e->flags & kHudFlagHoldsFlow) != 0) BattleInput_SetEnabled(e->side, 0);
    e->counter = uint8_t(e->counter - 1);
    if (e->counter == 0) {
        e->anim = 0;
        // The mask drops bits 0 and 3, then the hidden flag is set.
        if ((e->flags & kHudFlagHideAtEnd) != 0) e->flags = uint8_t((e->flags & 0xF6) | kHudFlagHidden);
    }
}
