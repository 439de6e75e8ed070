// The text balloons: slot operations, the per-state animation steps and the drawing of a slot's
// edge and fill bands, emblem and text.
//
// `Balloon_Init` (sprite files 319 and 284), set-up (only an idle slot; the full width from the
// measured text, with or without the emblem), open, show at once, restart from the current width,
// close, text replacement (a new pointer only), the three per-state steps (five opening steps, ten
// text fade steps, five closing steps) and the drawing of a slot (`Balloon_Place`: even slots grow
// right from their left edge, odd slots are mirrored and grow left from their right edge with their
// text right-aligned 56 pixels inside). The text is drawn through "%s": messages from another
// region's text may hold a `%`.
#include "fragments/balloons/balloons.h"

#include <climits>
#include <cmath>

#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/sprite.h"
#include "port/dl/dl.h"

BalloonModule gBalloons;

namespace {

constexpr uint16_t kBodyFile = 319;    // entry 0 the edge texture, entry 1 the fill texture
constexpr uint16_t kEmblemFile = 284;  // entry 1 for font 16, entry 0 for any other font
constexpr uint32_t k2DSetupList = 0x80094E38;
constexpr int32_t kBandHeight = 14;

BalloonSlot* Slot(int32_t n) {
    return n >= 0 && n < kBalloonSlots ? &gBalloons.slots[n] : nullptr;
}

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

void Env(int32_t r, int32_t g, int32_t b, int32_t a) {
    Emit(0xFB000000, uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF));
}

SpriteImage* Emblem(const BalloonSlot* s) {
    if (s->emblem == 0) {
        return nullptr;
    }
    return Sprite_Get(kEmblemFile, s->emblem == 2 ? 1 : 0);
}

int32_t EmblemWidth(const BalloonSlot* s) {
    const SpriteImage* e = Emblem(s);
    return e != nullptr ? Sprite_GetWidth(e) : 0;
}

int16_t MeasureText(const BalloonSlot* s) {
    return int16_t(s->text != nullptr ? Text_MeasureFormat(s->font, 0, "%s", s->text) : 0);
}

// One band stretched over the slot's width: the texture's columns map onto the width, mirrored
// slots read them right to left.
void Band(SpriteImage* texture, int32_t left, int32_t y, int32_t width, int32_t height, bool mirrored,
          int32_t second_y = INT32_MIN) {
    if (texture == nullptr) {
        return;
    }
    const int32_t tw = Sprite_GetWidth(texture);
    int32_t dsdx = int32_t(std::lround(1024.0 * tw / width));
    int32_t s = 0;
    if (mirrored) {
        s = (tw - 1) * 32;
        dsdx = -dsdx;
    }
    Sprite_LoadTexture(texture);
    Gfx_TexRect(left, y, width, height, s, 0, dsdx, 1024, 0);
    if (second_y != INT32_MIN) {
        Gfx_TexRect(left, second_y, width, height, s, 0, dsdx, 1024, 0);
    }
}

}  // namespace

int32_t Balloon_ResetSlot(BalloonSlot* s) {
    *s = BalloonSlot{};
    s->x = -1;
    s->y = -1;
    s->body_alpha = 255;
    for (int i = 0; i < 3; i++) {
        s->edge[i] = s->fill[i] = 255;
    }
    return -1;
}

int32_t Balloon_Init() {
    gBalloons.ready = Sprite_LoadFile(kBodyFile);
    if (gBalloons.ready == 0) {
        return 0;
    }
    Sprite_LoadFile(kEmblemFile);
    for (BalloonSlot& s : gBalloons.slots) {
        Balloon_ResetSlot(&s);
    }
    return gBalloons.ready;
}

int32_t Balloon_Setup(int32_t n, int32_t x, int32_t y, int32_t font, const char* text, const uint8_t* edge,
                      const uint8_t* fill, int32_t emblem) {
    BalloonSlot* s = Slot(n);
    if (s == nullptr || s->state != kBalloonIdle) {
        return 0;
    }
    s->x = int16_t(x);
    s->y = int16_t(y);
    s->font = int16_t(font);
    s->text = text;
    for (int i = 0; i < 3; i++) {
        s->edge[i] = edge != nullptr ? edge[i] : 255;
        s->fill[i] = fill != nullptr ? fill[i] : 255;
    }
    s->text_alpha = 255;
    s->flags = uint16_t(kBalloonSetUp | ((n & 1) != 0 ? kBalloonMirrored : 0));
    s->emblem = int16_t(emblem == 0 ? 0 : font == 16 ? 2 : 1);
    s->text_width = MeasureText(s);
    if (text == nullptr) {
        s->full_width = 0;
    } else if (s->emblem != 0) {
        s->full_width = int16_t(s->text_width + EmblemWidth(s) + 77);
    } else {
        s->full_width = int16_t(s->text_width + 75);
    }
    return 1;
}

int32_t Balloon_StartOpen(int32_t n) {
    BalloonSlot* s = Slot(n);
    if (s == nullptr || (s->flags & kBalloonSetUp) == 0 || s->state != kBalloonIdle) {
        return 0;
    }
    s->state = kBalloonOpening;
    s->counter = 0;
    s->start_width = 0;
    s->body_alpha = 255;
    return 1;
}

int32_t Balloon_ShowNow(int32_t n) {
    BalloonSlot* s = Slot(n);
    if (s == nullptr || (s->flags & kBalloonSetUp) == 0 || s->state != kBalloonIdle) {
        return 0;
    }
    s->state = kBalloonShown;
    s->counter = 10;
    s->body_alpha = 255;
    s->text_alpha = 255;
    s->width = s->full_width;
    return 1;
}

int32_t Balloon_Restart(int32_t n) {
    BalloonSlot* s = Slot(n);
    if (s == nullptr || (s->flags & kBalloonSetUp) == 0 || s->state != kBalloonShown) {
        return 0;
    }
    s->state = kBalloonOpening;
    s->counter = 0;
    s->text_alpha = 0;
    s->start_width = s->width;
    return 1;
}

int32_t Balloon_StartClose(int32_t n) {
    BalloonSlot* s = Slot(n);
    if (s == nullptr || (s->flags & kBalloonSetUp) == 0 || s->state != kBalloonShown) {
        return 0;
    }
    s->state = kBalloonClosing;
    s->counter = 0;
    return 1;
}

int32_t Balloon_SetText(int32_t n, const char* text) {
    BalloonSlot* s = Slot(n);
    if (s == nullptr || text == nullptr || text == s->text) {
        return 0;
    }
    s->text = text;
    s->text_width = MeasureText(s);
    s->full_width = int16_t(s->text_width + 75);
    return 1;
}

void Balloon_StepOpening(BalloonSlot* s) {
    s->counter++;
    if (s->counter <= 4) {
        s->width = int16_t(s->start_width + (s->full_width - s->start_width) * s->counter / 5);
        return;
    }
    s->state = kBalloonShown;
    s->counter = 0;
    s->text_alpha = 0;
    s->width = s->full_width;
}

void Balloon_StepShown(BalloonSlot* s) {
    if (s->counter >= 10) {
        s->counter = 10;
        s->text_alpha = 255;
        return;
    }
    s->counter++;
    s->text_alpha = int16_t(s->counter <= 9 ? 255 * s->counter / 10 : 255);
}

void Balloon_StepClosing(BalloonSlot* s) {
    s->counter++;
    if (s->counter <= 4) {
        s->body_alpha = s->text_alpha = int16_t(255 - 51 * s->counter);
        return;
    }
    s->state = kBalloonIdle;
    s->counter = 0;
    s->body_alpha = 0;
    s->text_alpha = 0;
}

int32_t Balloon_Update() {
    if (gBalloons.ready == 0) {
        return 0;
    }
    for (BalloonSlot& s : gBalloons.slots) {
        switch (s.state) {
            case kBalloonOpening: Balloon_StepOpening(&s); break;
            case kBalloonShown: Balloon_StepShown(&s); break;
            case kBalloonClosing: Balloon_StepClosing(&s); break;
            default: break;
        }
    }
    return gBalloons.ready;
}

BalloonPlacement Balloon_Place(const BalloonSlot* s) {
    const SpriteImage* emblem = Emblem(s);
    const int32_t ew = emblem != nullptr ? Sprite_GetWidth(emblem) : 0;
    if ((s->flags & kBalloonMirrored) == 0) {
        return {s->x, s->x + 55, emblem != nullptr ? s->x + ew + 57 : s->x + 55, 0};
    }
    return {s->x - s->width, s->x - s->text_width - ew - 58, s->x - 56, 2};
}

void Balloon_DrawOne(BalloonSlot* s) {
    if (s->width <= 0) {
        return;
    }
    const bool mirrored = (s->flags & kBalloonMirrored) != 0;
    SpriteImage* emblem = Emblem(s);
    const BalloonPlacement p = Balloon_Place(s);
    const int32_t left = p.left;
    const int32_t body_alpha = s->body_alpha & 0xFF;
    CallList(k2DSetupList);
    Env(s->edge[0], s->edge[1], s->edge[2], body_alpha);
    Band(Sprite_Get(kBodyFile, 0), left, s->y, s->width, 2, mirrored, s->y + 16);
    Emit(0xE7000000, 0);
    Env(s->fill[0], s->fill[1], s->fill[2], body_alpha);
    Band(Sprite_Get(kBodyFile, 1), left, s->y + 2, s->width, kBandHeight, mirrored);
    if (s->width != s->full_width) {
        return;
    }
    if (emblem != nullptr) {
        CallList(k2DSetupList);
        Env(255, 255, 255, s->text_alpha);
        Sprite_Draw(p.emblem_x, s->y - Sprite_GetHeight(emblem) + 14, emblem, 0, 0);
    }
    if (s->text == nullptr) {
        return;
    }
    // The text may come from another region's messages: it is drawn as it stands, never as a format.
    const int32_t h = Text_GetFontHeight(s->font);
    const int32_t alignment = p.alignment, text_x = p.text_x;
    Text_Begin();
    Text_SetFont(s->font, 0);
    Text_SetColor(0, 0, 0, s->text_alpha);
    Text_DrawAlignedFormat(text_x + 2, s->y - h + 14, alignment, "%s", s->text);
    Text_SetColor(255, 255, 255, s->text_alpha);
    Text_DrawAlignedFormat(text_x, s->y - h + 12, alignment, "%s", s->text);
    Text_End();
}

int32_t Balloon_DrawAll() {
    if (gBalloons.ready == 0) {
        return 0;
    }
    for (BalloonSlot& s : gBalloons.slots) {
        if (s.state != kBalloonIdle) {
            Balloon_DrawOne(&s);
        }
    }
    return gBalloons.ready;
}

int32_t Balloon_GetPosition(int32_t n, int16_t out[2]) {
    if (const BalloonSlot* s = Slot(n); s != nullptr && out != nullptr) {
        out[0] = s->x;
        out[1] = s->y;
    }
    return 0;
}

int32_t Balloon_GetWidth(int32_t n) {
    const BalloonSlot* s = Slot(n);
    return s != nullptr ? s->width : 0;
}

int32_t Balloon_IsMirrored(int32_t n) {
    const BalloonSlot* s = Slot(n);
    return s != nullptr && (s->flags & kBalloonMirrored) != 0 ? 1 : 0;
}
