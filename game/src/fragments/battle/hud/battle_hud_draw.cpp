// The HUD's draw: the passes over the element table (one kind of graphic per pass, each texture
// loaded once), the 16:9 anchors, the order queue's extra elements, the letterbox with its bands,
// the closing effect and the primitives the contents use.
#include <cmath>
#include <initializer_list>

#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/hud/battle_hud_contents.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "fragments/battle/hud/battle_hud_internal.h"
#include "fragments/battle/base/overlay_variables.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "host/dl/dl.h"
#include "fragments/battle/base/battle_hooks.h"

using namespace BattleHudData;

namespace {

// These are not host pointers: CallList resolves each address with dl_resolve_display_list
// whenever the list is called.
constexpr uint32_t kListL1 = 0x841869A8;
constexpr uint32_t kListL2 = 0x84186A20;
constexpr uint32_t kListL3 = 0x841869E0;
constexpr uint32_t kListL4 = 0x84186A60;
constexpr uint32_t kListL5 = 0x84186B20;
constexpr uint32_t kListL6 = 0x84186B60;
constexpr uint32_t kFillSetupList = 0x80094DE0;
constexpr uint8_t kTagAnchor = 0x52;
constexpr uint8_t kTagWide = 0x50;
constexpr int32_t kOne = 1024;  // one texel per pixel

// The last anchor sent by Anchor: -1 for side 0, 1 for the other side, 0 for none. Both public
// draw functions reset it to 0 before Letterbox, which sends anchor codes directly and puts code 0
// back itself, so the value still matches the stream afterwards.
int32_t gAnchor;
BATTLE_OVERLAY_VARIABLE(gAnchor);

void Emit(uint32_t w0, uint64_t w1) { Gfx_Append(&gGfxWritePos, w0, w1); }
void Sync() { Emit(0xE7000000, 0); }
void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}
// The opcode byte is 0, so the command draws nothing; it carries the tag in bits 16 to 23 and the
// code in the low 16 bits.
void NoOp(uint8_t tag, uint16_t code) { Emit(uint32_t(tag) << 16 | code, 0); }
bool Wide() { return engine_widescreen_margin_f() > 0; }

void Colour(const BattleHudElement* e) { BattleHud_SetPrimColor(e->r, e->g, e->b, e->a); }
// Channels are masked to a byte, so a value outside 0 to 255 wraps instead of being clamped.
// Unlike BattleHud_SetPrimColor this does not apply gGfx2dAlpha, so callers that need the fade
// must work it into the alpha themselves.
void RawPrim(int32_t r, int32_t g, int32_t b, int32_t a) {
    Emit(0xFA000000, uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF));
}
// The pipe sync keeps the new colour from reaching rectangles that are still being drawn. The word
// holds two 16-bit 5551 pixels side by side, so 0x00010001 is opaque black.
void FillColour(uint32_t word) {
    Sync();
    Emit(0xF7000000, word);
}
// Screen coordinates in quarter pixels, 12 bits wide. Negative input becomes 0, and 1023 is the
// largest pixel that fits: 1023 gives 0xFFC, while 1024 would wrap round to 0.
uint32_t Fixed(int32_t v) { return uint32_t(v < 0 ? 0 : v) * 4 & 0xFFF; }
// A fill rectangle from (left, top) to (right, bottom) in pixels.
void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Emit(0xF6000000 | Fixed(right) << 12 | Fixed(bottom), Fixed(left) << 12 | Fixed(top));
}
void Rect(int32_t x, int32_t y, int32_t w, int32_t h, int32_t s, int32_t t, int32_t dsdx, int32_t dtdy) {
    Gfx_TexRect(x, y, w, h, s, t, dsdx, dtdy, 0);
}
void Texture(int32_t file, int32_t frame) { Sprite_LoadTexture(Sprite_Get(file, frame)); }
void SpriteAt(int32_t file, int32_t frame, int32_t x, int32_t y) { Sprite_Draw(x, y, Sprite_Get(file, frame), 0, 0); }

// The anchor of an element in 16:9, emitted when it changes.
void Anchor(const BattleHudElement* e) {
    // In 4:3 nothing is sent and gAnchor stays 0, so EndAnchor sends nothing either.
    if (!Wide()) return;
    const int32_t t = e->type;
    int32_t anchor = e->side != 0 ? 1 : -1;
    // A hidden element counts as unanchored, whatever its side.
    if (Hidden(e) || t == 16 || t == 17 || t == 18 || (t >= 23 && t <= 27)) anchor = 0;
    if (anchor == gAnchor) return;
    gAnchor = anchor;
    NoOp(kTagAnchor, anchor < 0 ? 1 : anchor > 0 ? 2 : 0);
}
// Called after each run of anchored elements, so that whatever is drawn next does not inherit the
// last element's side.
void EndAnchor() {
    if (gAnchor == 0) return;
    gAnchor = 0;
    NoOp(kTagAnchor, 0);
}

// These values only select a case in Operate. The drawing order, and the texture that belongs to a
// pass, come from the sequence of calls in BattleHud_Draw.
enum class Pass { kShade, kFill, kFrame, kTab, kMoveSlot, kTypeIcon, kKeyIcon, kHpBar, kHpLabel, kStatus, kSprite,
                  kMarker, kDigit, kOutline, kDivider, kText };

bool Is(int32_t type, std::initializer_list<int32_t> types) {
    for (int32_t t : types) {
        if (t == type) return true;
    }
    return false;
}
// Type 2 is left out because it gets a frame but no plain fill; the frame pass adds it by hand.
bool Panel(int32_t type) { return Is(type, {0, 1, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 28}); }
// Contents show unless the element or its contents are hidden; a dimmed type 1 or 2 shows none.
bool ContentsShown(const BattleHudElement* e) {
    if ((e->flags & 3) != 0) return false;
    return !((e->type == 1 || e->type == 2) && (e->flags & kHudFlagDimmed) != 0);
}

// Sizes 0 to 6 draw nothing, which also keeps a width of 6 away from the division by w - 6. The
// step spreads 64 texels over the inner width whatever it is: w = 70 gives 0x10000 / 64 = 1024,
// one texel per pixel. The vertical step of 0 repeats a single texture row.
void PanelRect(const BattleHudElement* e) {
    if (uint16_t(e->w) < 7 || uint16_t(e->h) < 7) return;
    Rect(e->x + 2, e->y + 2, e->w - 6, e->h - 6, 0, 0, 0x10000 / (e->w - 6), 0);
}

// Uses the fill colour that BattleHud_Draw sets once before the pass. Boxes get four bars around
// them, thicker below and to the right: for x 100, y 50, w 80, h 40 the top bar runs from (98, 49)
// to (180, 50) and the right one from (180, 49) to (184, 94). Types not listed here get nothing.
void Outline(const BattleHudElement* e) {
    const int32_t x = e->x, y = e->y, w = e->w, h = e->h;
    if (Is(e->type, {0, 1, 2, 10, 11, 12, 13, 14, 15, 16, 17, 18})) {
        Fill(x - 2, y - 1, x + w, y);
        Fill(x - 2, y - 1, x, y + h);
        Fill(x - 2, y + h + 2, x + w, y + h + 4);
        Fill(x + w, y - 1, x + w + 4, y + h + 4);
    } else if (e->type >= 4 && e->type <= 8) {
        // These types ignore w and h; the 64 and 14 must match the fixed size of the rectangle in
        // the kTab pass.
        Fill(x - 1, y - 1, x + 64, y);
        Fill(x - 1, y + 14, x + 64, y + 16);
    } else if (e->type == 9) {
        // A single solid rectangle reaching past the element's origin on both axes, not a set of
        // bars.
        Fill(x - 20, y - 10, x + 220, y + 60);
    }
}

// A divider line drawn twice: black, then one pixel further in the element's colour.
void Line(const BattleHudElement* e, int32_t x, int32_t y, int32_t length, bool vertical) {
    const int32_t right = vertical ? x : x + length - 1, bottom = vertical ? y + length - 1 : y;
    FillColour(0x00010001);
    Fill(x, y, right, bottom);
    // Packs the colour to 5551 with the alpha bit set, then the multiplication copies it into both
    // halves of the fill word: (255, 128, 0) becomes 0xFC01 and then 0xFC01FC01.
    const uint32_t packed = uint32_t(e->r >> 3) << 11 | uint32_t(e->g >> 3) << 6 | uint32_t(e->b >> 3) << 1 | 1;
    FillColour(packed * 0x10001u);
    if (vertical) Fill(x + 1, y, right + 1, bottom);
    else Fill(x, y + 1, right, bottom + 1);
}

void Dividers(const BattleHudElement* e) {
    if ((e->flags & 3) != 0) return;
    auto L = [](uint32_t a) { return BattleHud_Layout(a); };
    if (e->type == 11 || e->type == 12) {
        const int32_t x = e->x2 + L(0x84186D20), top = e->y2 + L(0x84186D24);
        const int32_t h = e->type == 11 ? L(0x84186D28) : L(0x84186D2C);
        Line(e, x, top, h, true);
        Line(e, x + 67, top, h, true);
        if (e->type == 12) Line(e, e->x2 + L(0x84186D30), e->y2 + L(0x84186D34), L(0x84186D38), false);
    } else if (e->type == 13) {
        Line(e, e->x + L(0x84186DB8), e->y + L(0x84186DBC), L(0x84186DC0), true);
        for (uint32_t row : {0x84186DC8u, 0x84186DCCu, 0x84186DD0u}) {
            Line(e, e->x + L(0x84186DC4), e->y + L(row), L(0x84186DD4), false);
        }
    }
}

// Decides whether an element takes part in a pass; it loads no texture itself, so the caller must
// have the right one in place. The element is not const because the text pass may write to it.
void Operate(Pass pass, BattleHudElement* e) {
    const int32_t t = e->type;
    switch (pass) {
        case Pass::kShade:
            // The counterpart of the kFill test: with bit 0x10 set the plain fill is skipped and
            // types 1 and 2 get this translucent one instead. Bit 1 suppresses both.
            if ((t == 1 || t == 2) && (e->flags & 0x11) == 0x10) {
                // The multiply and shift scale the fade to a maximum of 168: 255 gives 168 and 128
                // gives 84. RawPrim is used because BattleHud_SetPrimColor would apply gGfx2dAlpha
                // a second time.
                RawPrim(e->r, e->g, e->b, int32_t((uint32_t(gGfx2dAlpha) * 5526696u) >> 23));
                PanelRect(e);
            }
            break;
        case Pass::kFill:
            if (Panel(t) && (e->flags & 0x11) == 0) {
                Colour(e);
                PanelRect(e);
            }
            break;
        case Pass::kFrame:
            if ((Panel(t) || t == 2) && !Hidden(e)) {
                Colour(e);
                BattleHud_DrawPanelFrame(e->x, e->y, e->w, e->h);
            }
            break;
        case Pass::kTab:
            if (t >= 4 && t <= 8 && !Hidden(e)) {
                Colour(e);
                Rect(e->x, e->y, 64, 14, 0, 0, kOne, kOne);
            }
            break;
        case Pass::kMoveSlot:
            if (t == 9 && !Hidden(e)) BattleHudContents::MoveSlots(e);
            break;
        case Pass::kTypeIcon:
            if (Is(t, {9, 10, 13}) && ContentsShown(e)) BattleHudContents::TypeIcons(e);
            break;
        case Pass::kKeyIcon:
            if (t >= 4 && t <= 13 && ContentsShown(e)) BattleHudContents::KeyIcons(e);
            break;
        case Pass::kHpBar:
            if (Is(t, {1, 11, 12, 13}) && ContentsShown(e)) BattleHudContents::HpBars(e);
            break;
        case Pass::kHpLabel:
            // The mask also covers bit 0x10, so type 13 loses its label when that bit is set,
            // although ContentsShown ignores the dimmed flag for that type.
            if ((t == 1 || t == 13) && (e->flags & 0x13) == 0) {
                const uint32_t dx = t == 1 ? 0x84186BCC : 0x84186D54, dy = t == 1 ? 0x84186BD0 : 0x84186D58;
                Rect(e->x + BattleHud_Layout(dx), e->y + BattleHud_Layout(dy), 16, 7, 0, 0, kOne, kOne);
            }
            break;
        case Pass::kStatus:
            if (Is(t, {1, 11, 12, 13}) && ContentsShown(e)) BattleHudContents::StatusIcons(e);
            break;
        case Pass::kSprite:
            if (Is(t, {10, 19, 20, 21}) && ContentsShown(e)) BattleHudContents::Sprites(e);
            break;
        case Pass::kMarker:
            if (t == 14 && (e->flags & 3) == 0 && e->value < 4) {
                // Reads the 16-bit fields from x2 onward as four x, y pairs indexed by value, so
                // value 1 uses the third and fourth of them. Those eight fields must stay adjacent
                // and in this order in BattleHudElement. A value of 4 or more draws no marker.
                const int16_t* pairs = &e->x2;
                Rect(e->x + pairs[2 * e->value], e->y + pairs[2 * e->value + 1], 24, 14, 0, 0, kOne, kOne);
            }
            break;
        case Pass::kDigit:
            if ((t == 1 || (t >= 9 && t <= 13) || t == 21 || t == 22) && ContentsShown(e)) BattleHudContents::Digits(e);
            break;
        case Pass::kOutline:
            if (!Hidden(e)) Outline(e);
            break;
        case Pass::kDivider:
            if (Is(t, {11, 12, 13})) Dividers(e);
            break;
        case Pass::kText:
            if (ContentsShown(e)) BattleHudContents::Texts(e);
            break;
    }
}

// Sends the order queue's elements through the same Operate as the table, but with a fade per
// element. A null array or a count of 0 draws nothing.
void BattleHud_DrawExtraElements(Pass pass) {
    int32_t count = 0;
    BattleHudElement* extras = BattleHooks_OrderQueueElements(&count);
    const bool twoD = pass == Pass::kDivider || pass == Pass::kStatus || pass == Pass::kHpLabel ||
                      pass == Pass::kDigit || pass == Pass::kTypeIcon || pass == Pass::kKeyIcon;
    for (int32_t i = 0; extras != nullptr && i < count; i++) {
        BattleHudElement* e = &extras[i];
        const int32_t alpha = BattleHooks_OrderQueueElementAlpha(e);
        Anchor(e);
        if (pass == Pass::kText) text_set_alpha(alpha);
        // The fade goes through gGfx2dAlpha, which BattleHud_SetPrimColor multiplies in. White is
        // set at once because a pass such as kHpLabel sets no colour of its own and would
        // otherwise draw with an unfaded one.
        if (twoD && e->type > 8) {
            gGfx2dAlpha = uint8_t(alpha);
            BattleHud_SetPrimColor(255, 255, 255, 255);
        }
        Operate(pass, e);
        // Both must be restored: gGfx2dAlpha is global, and the primitive colour would keep the
        // faded alpha for the next element or pass.
        if (gGfx2dAlpha != 255) {
            gGfx2dAlpha = 255;
            BattleHud_SetPrimColor(255, 255, 255, 255);
        }
        // Drawn while the element's anchor still holds, and after the fade has been put back to
        // 255.
        if (pass == Pass::kKeyIcon) BattleHooks_OrderQueueDrawGlyph(e);
        if (pass == Pass::kText) {
            BattleHooks_OrderQueueDrawText(e);
            text_set_alpha(255);
        }
    }
    EndAnchor();
}

// The order queue's elements come after the whole table, so within a pass they lie on top of it,
// using the same loaded texture.
void RunPass(Pass pass) {
    for (BattleHudElement& e : gBattleHudElements) {
        Anchor(&e);
        Operate(pass, &e);
    }
    EndAnchor();
    BattleHud_DrawExtraElements(pass);
}

// Blackens everything on the 320 by 240 screen outside the element's rectangle. It leaves the fill
// setup list in force, so the caller must call another list before drawing textures again.
void Bands(const BattleHudElement* e, bool fullWidth) {
    CallList(kFillSetupList);
    FillColour(0x00010001);
    const int32_t x = e->x, y = e->y, w = e->w, h = e->h;
    int32_t left = x, right = x + w;
    bool sides = true;
    const float m = engine_widescreen_margin_f();
    if (m > 0) {
        NoOp(kTagWide, 1);
        // A picture that already spans the full width needs no side bands; the top and bottom ones
        // then cover 0 to 320.
        if (fullWidth && x < 1 && right > 319) {
            left = 0;
            right = 320;
            sides = false;
        } else {
            // Maps x from a screen of 320 + 2m units onto 0 to 320. With m = 40, x = 20 and w =
            // 280, left is 60 * 320 / 400 = 48 and right is 340 * 320 / 400 = 272. Rounding left
            // up and right down makes the bands overlap the picture's edge rather than leave a
            // gap.
            left = int32_t(std::ceil((x + m) * 320 / (2 * m + 320)));
            right = int32_t(std::trunc((x + w + m) * 320 / (2 * m + 320)));
        }
    }
    // Each side column is cut at the picture's top and bottom and includes the corners, so the
    // last two fills only need to span left to right.
    if (sides && left > 0) {
        if (y > 0) Fill(0, 0, left, y);
        if (y + h < 240) Fill(0, y + h, left, 240);
        Fill(0, y, left, y + h);
    }
    if (sides && right < 320) {
        if (y > 0) Fill(right, 0, 320, y);
        if (y + h < 240) Fill(right, y + h, 320, 240);
        Fill(right, y, 320, y + h);
    }
    if (y > 0) Fill(left, 0, right, y);
    if (y + h < 240) Fill(left, y + h, right, 240);
    if (m > 0) NoOp(kTagWide, 0);
}

void LoadGradient() {
    SpriteImage* image = Sprite_Get(343, 1);
    if (image == nullptr) return;
    Gfx_LoadTextureBlock(Sprite_GetPixels(image), image->format, image->size, image->width, image->height, 0, 0, 1, 1,
                         6, 6, 0, 0);
}

// A flipped texture rectangle (s runs down the screen) over (left, top)-(right, bottom).
void FlippedRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t s) {
    // Fixed would clamp a negative top to 0 and the gradient would slide down with it. Moving s
    // along by the hidden rows, 32 units a texel, keeps it in place: top -10 adds 320, which is 10
    // texels.
    if (top < 0) {
        s -= top * 32;
        top = 0;
    }
    if (bottom <= top) return;
    Emit(0xE5000000 | Fixed(right) << 12 | Fixed(bottom), Fixed(left) << 12 | Fixed(top));
    // The two words that complete the rectangle: the starting s with t at 0, then a step of one
    // texel per row in s and none in t.
    Emit(0xE1000000, uint32_t(uint16_t(s)) << 16);
    Emit(0xF1000000, uint32_t(kOne) << 16);
}

// The value picks the surround: 0 a stretched picture, 1 gradient strips at the left and right, 2
// strips at the top and bottom. Other values draw neither strips nor bands. Bands comes last, so
// both callers follow this with a list of their own.
void Letterbox() {
    const BattleHudElement* e = &gBattleHudElements[kHudSlotLetterbox];
    if (Hidden(e)) return;
    CallList(kListL3);
    Colour(e);
    switch (e->value) {
        case 0: {
            SpriteImage* picture = Sprite_Get(343, 0);
            NoOp(kTagAnchor, 3);
            if (picture != nullptr) {
                BattleHud_DrawImageStretched(e->x, e->y, e->w, e->h, picture->width, picture->height,
                                             Sprite_GetPixels(picture), picture->format, picture->size);
            }
            NoOp(kTagAnchor, 0);
            Bands(e, false);
            break;
        }
        case 1:
            LoadGradient();
            NoOp(kTagAnchor, 3);
            Rect(e->x, e->y, 64, e->h, 0, 0, kOne, 0);
            // The right strip starts 64 texels into the texture, where the left one ended; s
            // counts 32 units to a texel.
            Rect(e->x + e->w - 64, e->y, 64, e->h, 64 * 32, 0, kOne, 0);
            NoOp(kTagAnchor, 0);
            Bands(e, false);
            break;
        case 2:
            LoadGradient();
            NoOp(kTagWide, 1);
            // 1023 is the furthest right edge that Fixed can encode, so the strip reaches past the
            // 320 pixels of a normal screen.
            FlippedRect(0, e->y, 1023, e->y + 63, 0);
            FlippedRect(0, e->y + e->h - 64, 1023, e->y + e->h, 64 * 32);
            NoOp(kTagWide, 0);
            Bands(e, true);
            break;
        default: break;
    }
}

void ModeBadge() {
    const BattleHudElement* e = &gBattleHudElements[kHudSlotModeBadge];
    if (Hidden(e)) return;
    Colour(e);
    SpriteAt(33, 2, e->x, e->y);
}

// A negative rows means the whole picture. skip is in bytes, not rows, so a caller starting
// further down must multiply by the row size.
void Stretched(const SpriteImage* p, int32_t x, int32_t y, int32_t w, int32_t h, int32_t rows = -1, int32_t skip = 0) {
    const int32_t th = rows < 0 ? p->height : rows;
    const uint8_t* pixels = static_cast<const uint8_t*>(Sprite_GetPixels(const_cast<SpriteImage*>(p))) + skip;
    BattleHud_DrawImageStretched(x, y, w, h, p->width, th, pixels, p->format, p->size);
}

// The counter c is read as falling from 20 to 1. From 20 to 8 the picture is uncovered from the
// top, two rows a step; below 8 it is whole, with enlarged, fading copies laid over it.
void RevealPicture(const SpriteImage* p, int32_t c, int32_t x, int32_t y) {
    const int32_t W = p->width, H = p->height;
    if (c >= 8) {
        // Rows uncovered so far: c = 20 gives 0 and c = 8 gives 24.
        const int32_t f = 40 - 2 * c;
        BattleHud_SetPrimColor(0xFF, 0xF5, 0xC3, 255);
        if (f > 0) Stretched(p, x, y, W, f, f);
        CallList(kListL5);
        RawPrim(0xFF, 0x00, 0x00, int32_t((uint32_t(gGfx2dAlpha) * 6579400u) >> 23));
        // The bright edge: three source rows from row f squeezed into one screen line, then row f
        // alone on the line below. Both checks keep the read inside the picture. The skip of f * W
        // holds only for a picture with one byte per texel.
        if (f + 3 <= H) Stretched(p, x, y + f - 1, W, 1, 3, f * W);
        BattleHud_SetPrimColor(0xFF, 0x80, 0x80, 255);
        if (f + 1 <= H) Stretched(p, x, y + f, W, 1, 1, f * W);
        return;
    }
    BattleHud_SetPrimColor(0xFF, 0xEB, 0xC3, 255);
    Stretched(p, x, y, W, H);
    if (c >= 3) {
        CallList(kListL5);
        // The copy widens by g on both sides while its height shrinks by 4j around the same
        // centre. At c = 7 it is 4 wider and 4 lower with alpha 255; at c = 3 it is 100 wider and
        // 20 lower with alpha 51.
        const int32_t j = 8 - c, g = 2 * j * j;
        BattleHud_SetPrimColor(255, 255, 255, 51 * c - 102);
        Stretched(p, x - g, y + 2 * j, W + 2 * g, H + 4 * c - 32);
    }
    CallList(kListL3);
    if (c <= 5) {
        // The second copy grows in both directions, twice as much in width: c = 5 gives k = 4 with
        // alpha 180, c = 1 gives k = 100 with alpha 36. From 5 to 3 both copies are on screen.
        const int32_t k = 4 * (c - 6) * (c - 6);
        BattleHud_SetPrimColor(0xFF, 0xEB, 0xC3, 36 * c);
        Stretched(p, x - k, y - k / 2, W + 2 * k, H + k);
    }
}

// The reveal, then the glow from its last frame on.
void Reveal(BattleHudElement* e) {
    const int32_t c = e->counter;
    if (c > 20) return;
    if (const SpriteImage* p = Sprite_Get(305, 0)) RevealPicture(p, c, e->x, e->y);
    // Drawing itself moves the state on: value 2 makes BattleHud_DrawClosing call Glow from the
    // next call, starting at counter 61. This happens even if the picture is missing.
    if (c == 1) {
        e->value = 2;
        e->counter = 61;
    }
}

// With the counter falling from 61, the level climbs from 131 to 251, holds at 255 from 30 to 16,
// then sinks from 255 to 199. At 1 the counter goes back to 46, where the level is 191, so the
// pulse repeats without the long first rise.
void Glow(BattleHudElement* e) {
    const int32_t c = e->counter;
    int32_t level;
    if (c <= 15) {
        // 4c only occupies bits that are clear in 0xC3, so the OR works as 195 + 4c.
        level = (4 * c) | 0xC3;
        if (c == 1) e->counter = 46;
    } else if (c <= 30) {
        level = 255;
    } else {
        // The subtraction is negative here and the byte cast wraps it: c = 61 gives -125, which
        // becomes 131.
        level = uint8_t(119 - 4 * c);
    }
    CallList(kListL3);
    BattleHud_SetPrimColor(0xFF, 0xEB, 0xC3, 255);
    SpriteAt(305, 0, e->x, e->y);
    CallList(kListL6);
    BattleHud_SetPrimColor(255, 255, 255, level);
    Sync();
    Emit(0xFB000000, 0xFFC800FFu);
    SpriteAt(305, 1, e->x, e->y);
}

// The 5.10 step of a texel ratio: its whole part modulo 32 and the rounded fraction.
int32_t Step(float ratio) {
    const float whole = std::floor(ratio);
    const float fraction = ratio - whole;
    // A ratio of 33 therefore wraps to a step of one texel, and 1.5 gives 1024 plus 512 and the
    // rounding's share.
    return (int32_t(whole) % 32) * 1024 + int32_t(std::trunc((fraction + gBattleHudStepRounding[0]) * 1024));
}

}  // namespace

// Multiplies the requested alpha by the global fade: with gGfx2dAlpha at 128, an alpha of 200
// becomes 100.
void BattleHud_SetPrimColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    const int32_t alpha = gGfx2dAlpha == 255 ? (a & 0xFF) : gGfx2dAlpha * (a & 0xFF) / 255;
    RawPrim(r, g, b, alpha);
}

void BattleHud_Draw(int32_t demo) {
    gAnchor = 0;
    Letterbox();
    // The demo draws only the letterbox, the badge and the ticker text, and skips the passes and
    // the order queue.
    if (demo != 0) {
        CallList(kListL4);
        BattleHudElement* badge = &gBattleHudElements[kHudSlotDemoBadge];
        if (badge->type == 26) {
            Colour(badge);
            SpriteAt(313, 0, badge->x, badge->y);
        }
        Text_Begin();
        Text_SetFont(2, -1);
        BattleHudElement* ticker = &gBattleHudElements[kHudSlotTicker];
        if (ContentsShown(ticker)) BattleHudContents::Texts(ticker);
        Text_End();
        return;
    }
    CallList(kListL1);
    // The icons go down before the first pass, so shades, fills and frames land on top of them.
    for (int32_t slot : {2, 3}) {
        BattleHudElement* e = &gBattleHudElements[slot];
        Anchor(e);
        if ((e->flags & 0x11) != 0) continue;
        const GfxImage* icon = BattleFx_GetIconImageRecord(e->side != 0 ? 1 : 0);
        if (icon != nullptr && icon->pixels != nullptr) Gfx_DrawImageRGBA16(e->x + 2, e->y + 2, 32, 32, icon->pixels, 32, 0);
    }
    EndAnchor();
    CallList(kListL2);
    RunPass(Pass::kShade);
    CallList(kListL3);
    // From here each Texture call serves the passes that follow it, so a pass must not be moved
    // away from its load.
    Texture(31, 0);
    RunPass(Pass::kFill);
    Texture(33, 3);
    RunPass(Pass::kFrame);
    Texture(33, 0);
    RunPass(Pass::kTab);
    Texture(33, 1);
    RunPass(Pass::kMoveSlot);
    BattleHud_SetPrimColor(255, 255, 255, 255);
    RunPass(Pass::kTypeIcon);
    RunPass(Pass::kKeyIcon);
    Texture(32, 5);
    RunPass(Pass::kHpBar);
    Texture(32, 6);
    RunPass(Pass::kHpLabel);
    RunPass(Pass::kStatus);
    RunPass(Pass::kSprite);
    BattleHud_SetPrimColor(255, 255, 255, 255);
    Texture(122, 0);
    RunPass(Pass::kMarker);
    ModeBadge();
    Texture(32, 7);
    RunPass(Pass::kDigit);
    Sync();
    // One colour serves the whole outline pass, since Outline sets none.
    FillColour(0);
    RunPass(Pass::kOutline);
    CallList(kFillSetupList);
    RunPass(Pass::kDivider);
    CallList(kListL4);
    for (int32_t slot : {6, 7}) {
        BattleHudElement* e = &gBattleHudElements[slot];
        Anchor(e);
        if (ContentsShown(e)) BattleHudContents::PartyRow(e);
    }
    EndAnchor();
    BattleHudElement* picture = &gBattleHudElements[kHudSlotPicture];
    if (!Hidden(picture)) {
        Colour(picture);
        BattleHud_DrawPortrait(picture->x, picture->y, picture->w, picture->h);
    }
    Text_Begin();
    Text_SetFont(2, -1);
    for (BattleHudElement& e : gBattleHudElements) {
        Anchor(&e);
        Operate(Pass::kText, &e);
    }
    EndAnchor();
    BattleHud_DrawExtraElements(Pass::kText);
    Text_End();
}

void BattleHud_DrawClosing() {
    gAnchor = 0;
    Letterbox();
    CallList(kListL3);
    ModeBadge();
    BattleHudElement* e = &gBattleHudElements[kHudSlotClosing];
    if (Hidden(e)) return;
    if (e->value == 1) Reveal(e);
    else if (e->value == 2) Glow(e);
}

// Builds the border from pieces of the loaded texture in the current primitive colour. A step of 0
// repeats one column across the top and bottom edges and one row down the right edge, so those
// stretch to fit, while the corners stay 4 by 4. w must exceed 7 for the horizontal edges to have
// any width.
void BattleHud_DrawPanelFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
    Rect(x - 2, y - 2, 4, h - 2, 0, 0, kOne, kOne);
    Rect(x - 1, y + h - 4, 4, 4, 8 * 32, 0, kOne, kOne);
    Rect(x + 3, y + h - 4, w - 7, 4, 11 * 32, 0, 0, kOne);
    Rect(x + w - 4, y + h - 4, 4, 4, 12 * 32, 0, kOne, kOne);
    Rect(x + w - 4, y + 2, 4, h - 6, 12 * 32, 0, kOne, 0);
    Rect(x + w - 5, y - 2, 4, 4, 4 * 32, 0, kOne, kOne);
    Rect(x + 2, y - 2, w - 7, 4, 4 * 32, 0, 0, kOne);
}

// The bar takes length + 2 columns, and its first column is drawn even at fill 0. With length 48
// and fill 20, the filled part covers x to x + 20, the empty part 28 columns from x + 21, and the
// end cap sits at x + 49. The caller sets the colour of the filled part; the primitive colour is
// white on return.
void BattleHud_DrawHpBar(int32_t x, int32_t y, int32_t length, int32_t fill) {
    Rect(x, y, fill + 1, 6, 0, 0, kOne, kOne);
    BattleHud_SetPrimColor(BattleHud_Style(136), BattleHud_Style(137), BattleHud_Style(138), 255);
    if (fill != length) Rect(x + fill + 1, y, length - fill, 6, 32, 0, 0, kOne);
    Rect(x + length + 1, y, 1, 6, 0, 0, 0, kOne);
    BattleHud_SetPrimColor(255, 255, 255, 255);
}

void BattleHud_DrawImageStretched(int32_t x, int32_t y, int32_t w, int32_t h, int32_t tw, int32_t th,
                                  const void* pixels, int32_t format, int32_t size) {
    if (h == 0 || w == 0 || th == 0 || tw <= 0 || pixels == nullptr) return;
    const int32_t texels = size == 1 ? 4096 : size == 2 ? 2048 : size == 3 ? 1024 : 8192;
    // A strip holds as many rows as fit in 4096 bytes of texture memory, rounded down to an even
    // number: 16-bit at 290 wide gives 7, so 6. Even strips also make the half-byte offset of
    // 4-bit images come out whole. If fewer than two rows fit, nothing is drawn.
    const int32_t rowsPerStrip = (texels / tw) & 0x3FFE;
    if (rowsPerStrip == 0) return;
    const int32_t dsdx = Step(float(tw) / float(w)), dtdy = Step(float(th) / float(h));
    const float lines = float(h) / float(th);
    float carry = 0;
    int32_t line = y;
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    for (int32_t first = 0; first < th; first += rowsPerStrip) {
        const int32_t rows = th - first < rowsPerStrip ? th - first : rowsPerStrip;
        const float span = float(rows) * lines;
        int32_t n = int32_t(span);
        // Carries the lost fractions over so the strips add up to the full height. At 6 rows a
        // strip and 0.75 lines a row the span is 4.5, and strips take 4 and 5 lines in turn.
        carry += span - std::trunc(span);
        if (carry >= 1) {
            n++;
            carry -= 1;
        }
        if (line + n > 0 && line < 320) {
            const uint32_t offset = size == 0 || size > 3 ? uint32_t(first * tw / 2) : uint32_t(first * tw * (1 << (size - 1)));
            Gfx_LoadTextureBlock(bytes + offset, format, size, tw, rows, 0, 0, 2, 2, 0, 0, 0, 0);
            Rect(x, line, w, n, -16, -16, dsdx, dtdy);
        }
        line += n;
    }
}
