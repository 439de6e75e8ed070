// The widget library's content drawing: a style's frame, labels and images in three variants, the
// materials that colour them, the texture rectangle every picture goes through, the shared clip
// rectangle and the helpers the screens call directly.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "fragments/menu_library/menu_library.h"
#include "fragments/widget_library/widget.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "host/dl/dl.h"
#include "sound/game_sound.h"

namespace {

// Display lists the materials, fills, cursors and etched lines set up with: the resident 2D
// texture set-up lists and its opaque and translucent fill lists.
constexpr uint32_t kMaterialSetupLists[2] = {0x80094E38, 0x80094EB8};
constexpr uint32_t kOpaqueFillList = 0x80094D90;
constexpr uint32_t kTranslucentFillList = 0x80094DB8;
constexpr uint32_t kCursorSetupList = 0x80094E38;
// Indexed by a material's render_mode. Widget_SetRenderMode tests the index against 3, so the two
// have to change together.
constexpr uint32_t kRenderModes[3] = {0x00504240, 0x0F0A4000, 0x0F0A7008};
constexpr uint32_t kTranslucentRenderMode = 0x00504240;
// Returned in place of a missing message, so callers can pass the text on without a null check.
constexpr const char* kFallbackText = "?";
constexpr int32_t kDigitFile = 239;
// colour = texel x environment, alpha = texel x environment, both cycles.
constexpr uint8_t kTintedCombine[8] = {1, 15, 5, 7, 1, 7, 5, 7};

// Both clip rectangles start at 0, 0, and Widget_SetClipRect and Widget_FillTiled rely on it: they
// use width and height as the right and bottom edges.
constexpr WidgetRect kScreenClip{0, 0, 640, 480};
constexpr WidgetRect kAltClip{0, 0, 640, 480};

// The bounds that narrower clips are cut to. Changing this pointer sends nothing to the display
// list; the scissor follows at the next Widget_ApplyClipRect or Widget_SetClipRect.
const WidgetRect* g_clip = &kScreenClip;
WidgetRect g_applied{0, 0, 640, 480};
// LabelText and Widget_FormatText both format into this buffer, so a text has to be used before
// the next call of either.
char g_text[255];

void Emit(uint32_t w0, uint32_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

// Appends directly instead of through Emit, whose 32-bit second word would cut off the upper half
// of a 64-bit host pointer.
void CallList(uint32_t address) {
    Gfx_Append(&gGfxWritePos, 0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

// Scales only the alpha byte and leaves the colour as it is: an alpha of 200 at 0.5 gives 100, and
// a product above 255 is held at 255 so that it can't spill into blue.
uint32_t Rgba(const uint8_t* c, float alpha) {
    const int32_t a = std::clamp(int32_t(float(c[3]) * alpha), 0, 255);
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | uint32_t(a);
}

// The cast cuts towards zero, so the half is added in the direction of the sign: 2.5 gives 3 and
// -2.5 gives -3.
int32_t RoundHalfAway(float v) {
    return int32_t(v < 0.0f ? v - 0.5f : v + 0.5f);
}

// Packs the combiner settings of both cycles into one command. Each array holds a, b, c, d of (a -
// b) x c + d for the colour, then the same four for the alpha. The masks cut each value to the
// width of its field, so a large one can't reach its neighbours.
void Combine(const uint8_t* c0, const uint8_t* c1) {
    const uint32_t w0 = 0xFC000000u | uint32_t(c0[0] & 0xF) << 20 | uint32_t(c0[2] & 0x1F) << 15 |
                        uint32_t(c0[4] & 0x7) << 12 | uint32_t(c0[6] & 0x7) << 9 | uint32_t(c1[0] & 0xF) << 5 |
                        uint32_t(c1[2] & 0x1F);
    const uint32_t w1 = uint32_t(c0[1] & 0xF) << 28 | uint32_t(c1[1] & 0xF) << 24 | uint32_t(c1[4] & 0x7) << 21 |
                        uint32_t(c1[6] & 0x7) << 18 | uint32_t(c0[3] & 0x7) << 15 | uint32_t(c0[5] & 0x7) << 12 |
                        uint32_t(c0[7] & 0x7) << 9 | uint32_t(c1[3] & 0x7) << 6 | uint32_t(c1[5] & 0x7) << 3 |
                        uint32_t(c1[7] & 0x7);
    Emit(w0, w1);
}

// The texture rectangle with s and t in texels (fractions kept) once clipped to the screen.
void TexRect(float x, float y, float width, float height, float s, float t, float dsdx, float dtdy) {
    // The command's corner fields are unsigned, so a part left of the screen is cut off here. The
    // first texel moves on by the pixels cut, which keeps the picture in place: x -4, width 20 and
    // dsdx 0.5 become x 0, width 16 and s + 2.
    if (x < 0.0f) {
        s -= x * dsdx;
        width += x;
        x = 0.0f;
    }
    if (y < 0.0f) {
        t -= y * dtdy;
        height += y;
        y = 0.0f;
    }
    if (x >= 640.0f || y >= 480.0f) {
        return;
    }
    width = std::min(width, 640.0f - x);
    height = std::min(height, 480.0f - y);
    // Also drops rectangles that lay wholly left of or above the screen, whose size has gone to 0
    // or below in the cuts above, and the empty pieces of a frame without a middle.
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    // Corners are in quarter pixels, so 10.5 becomes 42. After the clipping the largest value is
    // 640 x 4 = 2560, which fits the 12 bits.
    const uint32_t xl = uint32_t(int32_t(x * 4.0f)) & 0xFFF, yl = uint32_t(int32_t(y * 4.0f)) & 0xFFF;
    const uint32_t xh = uint32_t(int32_t((x + width) * 4.0f)) & 0xFFF;
    const uint32_t yh = uint32_t(int32_t((y + height) * 4.0f)) & 0xFFF;
    // The lower right corner goes into the first word and the upper left one into the second.
    Emit(0xE4000000u | xh << 12 | yh, xl << 12 | yl);
    // Texel coordinates have five fraction bits: 1.5 becomes 48. A negative one keeps its low 16
    // bits, so -0.5 is sent as 0xFFF0.
    Emit(0xE1000000u, uint32_t(int32_t(s * 32.0f) & 0xFFFF) << 16 | uint32_t(int32_t(t * 32.0f) & 0xFFFF));
    // Steps have ten fraction bits, so one texel a pixel is 1024. They are rounded rather than
    // cut, because an error in the step grows with every pixel of the rectangle.
    Emit(0xF1000000u, uint32_t(RoundHalfAway(dsdx * 1024.0f) & 0xFFFF) << 16 |
                          uint32_t(RoundHalfAway(dtdy * 1024.0f) & 0xFFFF));
}

// A negative file or entry means no picture. Null is an ordinary result that callers handle, in a
// frame's centre by a plain fill.
SpriteImage* SpriteOf(int32_t file, int32_t entry) {
    return file >= 0 && entry >= 0 ? Sprite_Get(file, entry) : nullptr;
}

// Draws the border as four corners and four edges from the texture already loaded by
// Widget_SetupFramePart. The centre is left to DrawCentre.
void DrawPieces(const WidgetFrame* f, int32_t x, int32_t y, int32_t w, int32_t h) {
    const WidgetFramePart& b = f->border;
    const WidgetFrameCorner* c = f->corners;  // top-left, top-right, bottom-left, bottom-right
    // Corner scales are in 32nds of a texel a pixel: 32 draws at the texture's own size, 16 at
    // twice that size.
    auto scale = [](const WidgetFrameCorner& k) { return float(k.scale) / 32.0f; };
    auto piece = [](int32_t px, int32_t py, int32_t pw, int32_t ph, const WidgetFrameCorner& k, float ds, float dt) {
        TexRect(float(px), float(py), float(pw), float(ph), float(k.s), float(k.t), ds, dt);
    };
    // Widget_DrawFrame has ruled out sizes smaller than the borders, so neither value is negative.
    // A width of 100 with borders of 8 and 8 leaves 84.
    const int32_t mid_w = w - b.left - b.right, mid_h = h - b.top - b.bottom;
    piece(x, y, b.left, b.top, c[0], scale(c[0]), scale(c[0]));
    piece(x + w - b.right, y, b.right, b.top, c[1], scale(c[1]), scale(c[1]));
    piece(x, y + h - b.bottom, b.left, b.bottom, c[2], scale(c[2]), scale(c[2]));
    piece(x + w - b.right, y + h - b.bottom, b.right, b.bottom, c[3], scale(c[3]), scale(c[3]));
    // An edge has a step of 0 along its length, so a single line of texels is stretched over it:
    // the side edges repeat one texel row downwards, the top and bottom edges one column across.
    // The line starts at the texel origin of the corner passed in.
    piece(x, y + b.top, b.left, mid_h, c[2], scale(c[0]), 0.0f);
    piece(x + b.left, y, mid_w, b.top, c[1], 0.0f, scale(c[1]));
    piece(x + w - b.right, y + b.top, b.right, mid_h, c[3], scale(c[3]), 0.0f);
    piece(x + b.left, y + h - b.bottom, mid_w, b.bottom, c[3], 0.0f, scale(c[2]));
}

void DrawCentre(const WidgetFrame* f, int32_t x, int32_t y, int32_t w, int32_t h) {
    const WidgetFramePart& c = f->centre;
    // A negative texel size asks for tiling at one texel a pixel. One negative axis is enough to
    // have the texture loaded as a repeating block for both.
    const bool tile = f->centre_texel_width < 0 || f->centre_texel_height < 0;
    SpriteImage* sprite = Widget_SetupFramePart(&c, tile);
    const int32_t cx = x + c.left, cy = y + c.top;
    const int32_t cw = w - c.left - c.right, ch = h - c.top - c.bottom;
    if (sprite != nullptr) {
        // The step is texels over pixels: 32 texels across 128 pixels give 0.25. The test of the
        // size avoids a division by zero, and TexRect then draws nothing.
        const float ds = f->centre_texel_width < 0 || cw <= 0 ? 1.0f : float(f->centre_texel_width) / float(cw);
        const float dt = f->centre_texel_height < 0 || ch <= 0 ? 1.0f : float(f->centre_texel_height) / float(ch);
        TexRect(float(cx), float(cy), float(cw), float(ch), float(f->centre_s), float(f->centre_t), ds, dt);
        return;
    }
    // Without a sprite the centre is a plain fill in the environment colour. The test for 255
    // matches the one by which Widget_SetupFramePart chose the fill list, so both have to stay
    // alike. With no material either, the centre stays empty.
    if (c.material != nullptr) {
        const uint8_t* e = c.material->env;
        if (e[3] == 255) {
            Gfx_DrawPrimRect(cx, cy, cw, ch, e[0], e[1], e[2]);
        } else {
            Gfx_DrawPrimRectAlpha(cx, cy, cw, ch, e[0], e[1], e[2], e[3]);
        }
    }
}

const char* LabelText(const WidgetLabel* l) {
    if (l->file < 0 || l->entry < 0) {
        return kFallbackText;
    }
    const char* text = Msg_Format(g_text, int32_t(sizeof g_text), l->file, l->entry);
    return text != nullptr ? text : kFallbackText;
}

}  // namespace

// ---- Materials ----

void Widget_CallSetupList(const WidgetMaterial* m) {
    // Any other setup value calls no list and leaves the drawing state as it was.
    if (m != nullptr && (m->setup == 1 || m->setup == 2)) {
        CallList(kMaterialSetupLists[m->setup - 1]);
    }
}

void Widget_SetRenderMode(const WidgetMaterial* m, float alpha) {
    // Fading overrides the material's own mode, even when there is no material, as an opaque mode
    // would ignore the alpha. At full alpha a null material or a mode of 3 and above keeps the
    // mode in force.
    if (alpha < 1.0f) {
        Emit(0xE200001C, kTranslucentRenderMode);
    } else if (m != nullptr && m->render_mode < 3) {
        Emit(0xE200001C, kRenderModes[m->render_mode]);
    }
}

void Widget_SetCombiner(const WidgetMaterial* m) {
    // A first byte of 0x80 or more is negative as a signed value and means that the material has
    // no combiner of its own.
    if (m != nullptr && int8_t(m->combine[0][0]) >= 0) {
        Combine(m->combine[0], m->combine[1]);
    }
}

void Widget_SetColors(const WidgetMaterial* m, float alpha) {
    if (m != nullptr) {
        Emit(0xFA00FFFF, Rgba(m->prim, alpha));
        Emit(0xFB000000, Rgba(m->env, alpha));
    }
}

// The text version of a material: the colours are handed to the text functions instead of being
// sent as commands, and no set-up list is called. A null material changes nothing, so the previous
// colours stay.
void Widget_ApplyMaterial(const WidgetMaterial* m, float alpha) {
    if (m == nullptr) {
        return;
    }
    Widget_SetRenderMode(m, alpha);
    Widget_SetCombiner(m);
    const auto a = [&](uint8_t v) { return std::clamp(int32_t(float(v) * alpha), 0, 255); };
    Text_SetColor(m->env[0], m->env[1], m->env[2], a(m->env[3]));
    Text_SetColor2(m->prim[0], m->prim[1], m->prim[2], a(m->prim[3]));
}

// Mixes the colours of two materials by the shared pulse, which weights the first. At a pulse of
// 0.25, values of 200 and 100 give 50 + 75 = 125. Render mode and combiner come from the first
// material unmixed. If one is null the other is used without pulsing.
void Widget_ApplyPulsedMaterial(const WidgetMaterial* m, const WidgetMaterial* other, float alpha) {
    if (m == nullptr || other == nullptr) {
        Widget_ApplyMaterial(m != nullptr ? m : other, alpha);
        return;
    }
    const float p = Widget_GetPulse();
    WidgetMaterial mixed = *m;
    for (int32_t i = 0; i < 4; i++) {
        mixed.env[i] = uint8_t(std::clamp(int32_t(float(m->env[i]) * p + float(other->env[i]) * (1.0f - p)), 0, 255));
        mixed.prim[i] = uint8_t(std::clamp(int32_t(float(m->prim[i]) * p + float(other->prim[i]) * (1.0f - p)), 0, 255));
    }
    Widget_ApplyMaterial(&mixed, alpha);
}

void Widget_ApplyImageMaterial(const WidgetMaterial* m, float alpha) {
    if (m == nullptr) {
        return;
    }
    // The set-up list goes first, so that the material's own mode, combiner and colours have the
    // last word over whatever the list sets.
    Widget_CallSetupList(m);
    Widget_SetRenderMode(m, alpha);
    Widget_SetCombiner(m);
    Widget_SetColors(m, alpha);
}

void Widget_ApplyTextStyle(const WidgetTextStyle* style) {
    Text_SetLineSpacing(style->line_spacing);
    // The style stores the spacing 2 lower than the font call takes it: 0 is passed as 2.
    Text_SetFont(style->font, style->spacing + 2);
}

// ---- Texture rectangles, frames, labels, images ----

void Widget_DrawTexRect(float x, float y, float width, float height, int32_t s, int32_t t, float dsdx, float dtdy) {
    TexRect(x, y, width, height, float(s), float(t), dsdx, dtdy);
}

// Prepares texture and colours for one part of a frame. The returned sprite tells the caller what
// to draw next: texture rectangles, or a fill when it is null.
SpriteImage* Widget_SetupFramePart(const WidgetFramePart* part, bool tile) {
    SpriteImage* sprite = SpriteOf(part->file, part->entry);
    const WidgetMaterial* m = part->material;
    if (sprite != nullptr) {
        Widget_CallSetupList(m);
        if (tile) {
            Widget_LoadSpriteBlock(sprite);
        } else {
            Sprite_LoadTexture(sprite);
        }
    } else {
        // Only a material with a full environment alpha gets the opaque list; a part without a
        // material counts as translucent.
        CallList(m != nullptr && m->env[3] == 255 ? kOpaqueFillList : kTranslucentFillList);
    }
    if (m != nullptr) {
        // Frame parts are drawn at full alpha, so a material's own mode and alpha apply unscaled,
        // whatever the widget's blend is.
        Widget_SetRenderMode(m, 1.0f);
        Widget_SetCombiner(m);
        Widget_SetColors(m, 1.0f);
    }
    return sprite;
}

void Widget_DrawFrame(const WidgetFrame* frame, int32_t x, int32_t y, int32_t width, int32_t height) {
    const WidgetFramePart& b = frame->border;
    // A frame too small for its borders isn't drawn at all. With borders of 8 and 8 a width of 15
    // is skipped, while 16 draws the corners with an empty middle.
    if (width < b.left + b.right || height < b.top + b.bottom) {
        return;
    }
    // The border has to be drawn before DrawCentre, which sets up its own part and so replaces the
    // texture and the colours.
    Widget_SetupFramePart(&b, false);
    DrawPieces(frame, x, y, width, height);
    DrawCentre(frame, x, y, width, height);
}

void Widget_DrawLabelEntry(const WidgetLabel* l, const WidgetRect* rect, float alpha, int32_t variant) {
    const int32_t v = std::clamp(variant, 0, 2);
    // A pulsing label moves between the materials of the two other variants: variant 0 uses 2 and
    // 1, variant 1 uses 0 and 2, variant 2 uses 1 and 0.
    if (l->pulse != 0) {
        Widget_ApplyPulsedMaterial(l->materials[(v + 2) % 3], l->materials[(v + 1) % 3], alpha);
    } else {
        Widget_ApplyMaterial(l->materials[v], alpha);
    }
    Widget_ApplyTextStyle(&l->style);
    Text_DrawAligned(rect->x + l->x, rect->y + l->y, int32_t(l->style.alignment), LabelText(l));
}

void Widget_DrawLabelList(const WidgetLabel* list, const WidgetRect* rect, float alpha, int32_t variant) {
    // The list ends at the first negative file. A negative entry with a valid file doesn't end it
    // and is drawn as the fallback text.
    for (const WidgetLabel* l = list; l != nullptr && l->file >= 0; l++) {
        Widget_DrawLabelEntry(l, rect, alpha, variant);
    }
}

void Widget_DrawLabelText(const WidgetLabel* label, const WidgetRect* rect, float alpha, int32_t variant) {
    Text_Begin();
    Widget_DrawLabelEntry(label, rect, alpha, variant);
    Text_End();
}

void Widget_DrawLabelLists(const WidgetLabel* list, const WidgetRect* rect, float alpha, int32_t variant) {
    Text_Begin();
    Widget_DrawLabelList(list, rect, alpha, variant);
    Text_End();
}

void Widget_DrawImage(const WidgetImage* image, const WidgetRect* rect, float alpha, int32_t variant) {
    SpriteImage* sprite = SpriteOf(image->file, image->entry);
    if (sprite == nullptr) {
        return;
    }
    const int32_t x = rect->x + image->x, y = rect->y + image->y;
    WidgetRect drawn{int16_t(x), int16_t(y), image->width, image->height};
    WidgetRect texels{image->s, image->t, image->texel_width, image->texel_height};
    Widget_FitRect(&drawn, &texels, Sprite_GetWidth(sprite), Sprite_GetHeight(sprite));
    Widget_ApplyImageMaterial(image->materials[std::clamp(variant, 0, 2)], alpha);
    if (Widget_GetImageBits(sprite) > 4096) {
        Sprite_Draw(x, y, sprite, 0, 0);
        return;
    }
    // Keeps the divisions below from a size of 0, which can remain when the sprite itself is
    // empty.
    if (drawn.width <= 0 || drawn.height <= 0) {
        return;
    }
    Sprite_LoadTexture(sprite);
    // The step stretches the texel window over the drawn size: 16 texels on 32 pixels give 0.5.
    TexRect(float(drawn.x), float(drawn.y), float(drawn.width), float(drawn.height), float(texels.x), float(texels.y),
            float(texels.width) / float(drawn.width), float(texels.height) / float(drawn.height));
}

void Widget_DrawImageList(const WidgetImage* list, const WidgetRect* rect, float alpha, int32_t variant) {
    // A negative file ends the list. An image whose sprite can't be found is skipped and the rest
    // are still drawn.
    for (const WidgetImage* i = list; i != nullptr && i->file >= 0; i++) {
        Widget_DrawImage(i, rect, alpha, variant);
    }
}

void Widget_DrawLabel(Widget* widget, WidgetPage* page, const WidgetRect* rect) {
    const WidgetStyle* s = Widget_FindStyle(widget, page->displayed_state);
    const float alpha = Widget_GetBlendFactor(widget, page);
    if (s->frame != nullptr) {
        Widget_DrawFrame(s->frame, rect->x, rect->y, rect->width, rect->height);
        const WidgetFrame& f = *s->frame;
        const int16_t inner[4] = {f.inner_left, f.inner_top, f.inner_right, f.inner_bottom};
        // Set after the frame is drawn, so that the borders aren't cut off. Labels and images
        // below are held inside the frame, and the narrower scissor is still in force when the
        // callback returns.
        Widget_SetClipInset(rect, inner);
    }
    if (s->labels != nullptr) {
        Text_Begin();
        // White at the blend alpha holds until a label brings a material, since a null material
        // leaves the text colour alone.
        Text_SetColor(255, 255, 255, int32_t(255.0f * alpha));
        Widget_DrawLabelList(s->labels, rect, alpha, 0);
        Text_End();
    }
    Widget_DrawImageList(s->images, rect, alpha, 0);
}

// ---- Clip rectangles ----

void Widget_UseScreenClip() {
    g_clip = &kScreenClip;
}

void Widget_UseAltClip() {
    g_clip = &kAltClip;
}

const WidgetRect* Widget_GetClipRect() {
    return g_clip;
}

const WidgetRect* Widget_GetAppliedClip() {
    return &g_applied;
}

// Sets the scissor to the whole current clip, which ends any narrower one, and records it so that
// Widget_GetAppliedClip stays in step with the display list.
void Widget_ApplyClipRect() {
    Gfx_SetScissor(&gGfxWritePos, g_clip->x, g_clip->y, g_clip->width, g_clip->height);
    g_applied = *g_clip;
}

void Widget_SetClipRect(const WidgetRect* rect) {
    int32_t x = rect->x, y = rect->y, w = rect->width, h = rect->height;
    // Moving the left edge to 0 has to shorten the width by the same amount: x -10 with width 30
    // becomes x 0 with width 20.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    // Cuts the right edge at the clip: x 600 with width 100 keeps 40. An x beyond the clip gives a
    // negative width, which the test below turns into an empty scissor.
    w = std::min(w, g_clip->width - x);
    h = std::min(h, g_clip->height - y);
    if (w > 0 && h > 0 && x < g_clip->width && y < g_clip->height) {
        g_applied = {int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
    } else {
        g_applied = {0, 0, 0, 0};
    }
    Gfx_SetScissor(&gGfxWritePos, g_applied.x, g_applied.y, g_applied.width, g_applied.height);
}

void Widget_SetClipInset(const WidgetRect* rect, const int16_t* margins) {
    WidgetRect inner;
    Widget_RectInset(&inner, rect, margins);
    Widget_SetClipRect(&inner);
}

// Tests against the current clip, not the narrower applied one. The comparisons include the edges,
// so a rectangle that only touches the clip counts as visible.
bool Widget_RectVisible(const WidgetRect* r) {
    const WidgetRect& c = *g_clip;
    return r->x <= c.x + c.width && r->x + r->width >= c.x && r->y <= c.y + c.height && r->y + r->height >= c.y;
}

// ---- Helpers ----

void Widget_DrawDigits(int32_t x, int32_t y, int32_t n, int32_t value) {
    SpriteImage* strip = Sprite_Get(kDigitFile, 0);
    if (strip == nullptr) {
        return;
    }
    Sprite_LoadTexture(strip);
    // Widened to 64 bits first, because the smallest 32-bit value has no positive counterpart in
    // 32 bits. The sign is lost: -5 is drawn as 5.
    uint32_t v = uint32_t(std::abs(int64_t(value)));
    // Fills exactly n places from the right. With n = 3 a 7 is drawn as 007, and of 1234 only 234
    // is seen.
    for (int32_t i = n - 1; i >= 0; i--) {
        // Places are 9 pixels apart with glyphs 8 wide, and digit d starts at texel 8 x d of the
        // strip.
        Widget_DrawTexRect(float(x + 9 * i), float(y), 8.0f, 14.0f, 8 * int32_t(v % 10), 0, 1.0f, 1.0f);
        v /= 10;
    }
}

void Widget_DrawDigitSymbol(int32_t x, int32_t y) {
    SpriteImage* strip = Sprite_Get(kDigitFile, 0);
    if (strip != nullptr) {
        Sprite_LoadTexture(strip);
        // The symbol follows the ten digits in the same strip, at texel 10 x 8 = 80.
        Widget_DrawTexRect(float(x), float(y), 8.0f, 14.0f, 80, 0, 1.0f, 1.0f);
    }
}

void Widget_DrawEtchedLine(int32_t x, int32_t y, int32_t width, float alpha) {
    // One flag picks both the fill list and the rectangle call below, which have to agree.
    const bool opaque = alpha > 0.99f;
    CallList(opaque ? kOpaqueFillList : kTranslucentFillList);
    for (int32_t line = 0; line < 2; line++) {
        // A black line with a white one directly below it gives the etched look.
        const int32_t c = line == 0 ? 0 : 255;
        if (opaque) {
            Gfx_DrawPrimRect(x, y + line, width, 1, c, c, c);
        } else {
            Gfx_DrawPrimRectAlpha(x, y + line, width, 1, c, c, c, std::clamp(int32_t(alpha * 255.0f), 0, 255));
        }
    }
}

int32_t Widget_GetImageBits(const SpriteImage* sprite) {
    if (sprite == nullptr) {
        return 0;
    }
    static constexpr int32_t kBits[4] = {4, 8, 16, 32};
    const int32_t size = Sprite_GetPixelSize(sprite);
    // The size code counts up from 4 to 32 bits a pixel; an unknown code is taken as 8.
    const int32_t bits = size >= 0 && size <= 3 ? kBits[size] : 8;
    return bits * Sprite_GetWidth(sprite) * Sprite_GetHeight(sprite);
}

void Widget_DrawBigImage(int32_t x, int32_t y, int32_t width, int32_t height, int32_t image_width,
                         int32_t image_height, const void* pixels, int32_t format, int32_t pixel_size) {
    if (image_width <= 0 || image_height <= 0 || width <= 0 || height <= 0 || pixels == nullptr) {
        return;
    }
    // Texels that fit into the 4096 bytes of texture memory, by size code: 8192 at 4 bits down to
    // 1024 at 32 bits.
    static constexpr int32_t kTexels4K[4] = {8192, 4096, 2048, 1024};
    const int32_t texels = pixel_size >= 0 && pixel_size <= 3 ? kTexels4K[pixel_size] : 4096;
    // Whole rows that fit at once, rounded down to an even number. A 16-bit image 400 wide has
    // 2048 / 400 = 5 rows, so strips of 4.
    const int32_t rows = (texels / image_width) & ~1;
    if (rows <= 0) {
        return;  // not even two rows fit the texture memory
    }
    const float dsdx = float(image_width) / float(width);
    const float dtdy = float(image_height) / float(height);
    const float row_height = float(height) / float(image_height);
    // Kept as a float so that the fractions of the strip heights add up and the strips meet
    // without drifting.
    float top = float(y);
    for (int32_t first = 0; first < image_height; first += rows) {
        // The last strip takes only the rows that are left.
        const int32_t n = std::min(rows, image_height - first);
        const float strip = float(n) * row_height;
        // Strips below the screen aren't loaded. The position still moves on, as it does for each
        // strip.
        if (top < 480.0f) {
            Gfx_LoadTextureTile(pixels, format, pixel_size, image_width, image_height, 0, first, image_width - 1,
                                first + n - 1, 0, 0, 0, 0, 0, 0, 0);
            // The texel row counts from the top of the whole image, not of the strip, and both
            // axes start half a texel early.
            TexRect(float(x), top, float(width), strip, -0.5f, float(first) - 0.5f, dsdx, dtdy);
        }
        top += strip;
    }
}

void Widget_DrawSpriteScaled(int32_t x, int32_t y, int32_t width, int32_t height, SpriteImage* sprite) {
    if (sprite != nullptr) {
        Widget_DrawBigImage(x, y, width, height, Sprite_GetWidth(sprite), Sprite_GetHeight(sprite),
                            Sprite_GetPixels(sprite), Sprite_GetFormat(sprite), Sprite_GetPixelSize(sprite));
    }
}

SpriteImage* Widget_GetIconSprite(int32_t code) {
    return MenuLib_GetTypeLabelSprite(code);
}

void Widget_FillTiled(const WidgetSpriteRef* ref, int32_t r, int32_t g, int32_t b) {
    SpriteImage* sprite = Widget_GetSprite(ref);
    if (sprite == nullptr) {
        return;
    }
    Combine(kTintedCombine, kTintedCombine);
    Emit(0xFB000000, uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | 0xFF);
    Sprite_LoadTexture(sprite);
    const int32_t w = Sprite_GetWidth(sprite), h = Sprite_GetHeight(sprite);
    // Besides skipping an empty sprite, this keeps the loops below from a step of 0, with which
    // they would never end.
    if (w <= 0 || h <= 0) {
        return;
    }
    // Tiling starts at the clip's corner. The last tile in a row or column may reach past the
    // edge, and TexRect cuts it at the screen.
    for (int32_t ty = g_clip->y; ty < g_clip->height; ty += h) {
        for (int32_t tx = g_clip->x; tx < g_clip->width; tx += w) {
            Widget_DrawTexRect(float(tx), float(ty), float(w), float(h), 0, 0, 1.0f, 1.0f);
        }
    }
}

SpriteImage* Widget_GetSprite(const WidgetSpriteRef* ref) {
    return ref != nullptr ? SpriteOf(ref->file, ref->entry) : nullptr;
}

const char* Widget_GetText(const WidgetSpriteRef* ref) {
    // Asks for the stored message without formatting, so unlike Widget_FormatText it leaves the
    // shared buffer alone.
    const char* text = ref != nullptr && ref->file >= 0 && ref->entry >= 0 ? Msg_Get(ref->file, ref->entry) : nullptr;
    return text != nullptr ? text : kFallbackText;
}

const char* Widget_FormatText(const WidgetSpriteRef* ref) {
    if (ref == nullptr || ref->file < 0 || ref->entry < 0) {
        return kFallbackText;
    }
    const char* text = Msg_Format(g_text, int32_t(sizeof g_text), ref->file, ref->entry);
    return text != nullptr ? text : kFallbackText;
}

void Widget_LoadSpriteFileOf(const WidgetSpriteRef* ref) {
    if (ref != nullptr && ref->file >= 0) {
        Sprite_LoadFile(uint16_t(ref->file));
    }
}

void Widget_LoadMsgFileOf(const WidgetSpriteRef* ref) {
    if (ref != nullptr && ref->file >= 0) {
        Msg_LoadFile(ref->file);
    }
}

// Meant to be called again until it gives 1. The fade starts only from state 1, black, so calls
// during a running fade don't restart it.
int32_t Widget_FadeIn(int32_t frames) {
    const int32_t state = Screen_GetFadeState();
    if (state == 1) {
        Screen_FadeIn(frames);
    }
    return state == 0 ? 1 : 0;
}

int32_t Widget_FadeOut(int32_t frames, int32_t mode) {
    const int32_t state = Screen_GetFadeState();
    // Only a clear screen starts the fade, so repeated calls start picture and sound once and over
    // the same number of frames. Modes other than 1 and 2 leave the sound playing.
    if (state == 0) {
        Screen_FadeOut(frames);
        if (mode == 2) {
            Sound_FadeOutAll(frames);
        } else if (mode == 1) {
            Sound_StopMusic(frames);
        }
        return 0;
    }
    return state == 1 ? 1 : 0;
}

void Widget_SetOrthoProjection() {
    MenuLib_SetScreenOrtho();
}

void Widget_LoadSpriteBlock(SpriteImage* sprite) {
    if (sprite == nullptr) {
        return;
    }
    const int32_t w = Sprite_GetWidth(sprite), h = Sprite_GetHeight(sprite);
    // The logarithms are the wrap masks that make the texture repeat, for instance 5 for 32
    // texels. Seamless tiling therefore needs sides that are powers of two.
    Gfx_LoadTextureBlock(Sprite_GetPixels(sprite), Sprite_GetFormat(sprite), Sprite_GetPixelSize(sprite), w, h, 0, 0,
                         0, 0, Widget_Log2(w), Widget_Log2(h), 0, 0);
}

void Widget_DrawSpriteInRect(SpriteImage* sprite, const WidgetRect* rect, const WidgetRect* texels) {
    if (sprite == nullptr || rect->width <= 0 || rect->height <= 0) {
        return;
    }
    Sprite_LoadTexture(sprite);
    Widget_DrawTexRect(float(rect->x), float(rect->y), float(rect->width), float(rect->height), texels->x, texels->y,
                       float(texels->width / rect->width), float(texels->height / rect->height));
}
