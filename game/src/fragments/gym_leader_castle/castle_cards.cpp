// The castle's card drawing: the cards in draw-key order, each a tinted background inside a frame
// with its portrait or portraits and two lines of text, cross-fading between old and new content.
#include <cstring>

#include "fragments/gym_leader_castle/castle_commands.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"

namespace {

using namespace CastleCommands;

constexpr uint32_t kFillsMode = 0x0F0A4000, kOpaqueMode = 0x00504240;

void RenderMode(uint32_t mode) {
    Emit(0xE200001C, mode);
}

// Texture step per pixel in 1/1024 texel, rounded to nearest: 1024 is one texel a pixel, and 64
// texels over 128 pixels give 512. pixels must not be 0; CastleActor_DrawBackground returns before
// calling this for an empty size.
int32_t Step(int32_t texels, int32_t pixels) {
    return int32_t((1024 * texels + pixels / 2) / pixels);
}

// 255 means settled, so no second layer is drawn. At 0 the old content is fully faded and the new
// one is drawn at 255.
bool Fading(int32_t f) {
    return f >= 0 && f <= 254;
}

// One line of a card: the formatted message, centred at (x, y), drawn as it stands.
void Line(int32_t x, int32_t y, int32_t file, int32_t entry, int32_t alpha) {
    char text[128];
    // A negative entry means no line, and a message that cannot be formatted is skipped too.
    if (entry < 0 || Msg_FormatInto(text, sizeof text, file, entry) == nullptr) {
        return;
    }
    Text_SetColor(255, 255, 255, alpha);
    // The text goes through "%s" so that a percent sign in the finished message is not taken as a
    // format again.
    Text_DrawAlignedFormat(x, y, 1, "%s", text);
}

int32_t PictureAlpha(const CastleActor* a) {
    // A card has one alpha for all its parts. A part whose old and new content agree is held at
    // 255, so that it does not flicker while another part changes.
    return a->picture == a->next_picture ? 255 : a->alpha;
}

void Pictures(SpriteImage* const* pictures, const int16_t* xs, const int16_t* ys, int32_t count, int32_t x, int32_t y,
              int32_t f) {
    CallList(k2DSetupList);
    // The setup list comes first, since the render mode chosen here has to stand after it. Below
    // 255 the mode is left as the list leaves it.
    if (f == 255) {
        RenderMode(kFillsMode);
    }
    White(f);
    for (int32_t i = 0; i < count; i++) {
        // Empty slots are allowed; a quad card may have fewer than four pictures.
        if (pictures[i] != nullptr) {
            Sprite_Draw(x + xs[i], y + ys[i], pictures[i], 0, 0);
        }
    }
}

void Incoming(const CastleActor* a, int32_t x, int32_t y, int32_t f) {
    const CastlePanel& p = gCastlePanel;
    RenderMode(kOpaqueMode);
    // The complement of the outgoing alpha: at f = 100 the new picture is drawn at 155, over the
    // old one. It takes the single-picture position even when the old content was a quad.
    White(255 - f);
    if (a->next_picture != nullptr) {
        Sprite_Draw(x + p.picture_x, y + p.picture_y, a->next_picture, 0, 0);
    }
}

void Variable(const CastleActor* a) {
    // This has to run before the card's lines are formatted, so that a message using variable 35
    // gets this card's text and not that of the card drawn before it.
    if (a->variable_entry != -1) {
        Msg_SetStringVar(35, Msg_Get(49, a->variable_entry));
    }
}

}  // namespace

void CastleActor_DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h) {
    SpriteImage* frame = Sprite_Get(75, 0);
    if (frame == nullptr || h <= 0) {
        return;
    }
    // The sprite holds four pieces side by side, each a quarter of its width. Texture coordinates
    // count 32 to a texel, so a sprite 64 wide has q = 16 and pieces at 0, 512, 1024 and 1536.
    const int32_t q = Sprite_GetWidth(frame) / 4, f = Sprite_GetHeight(frame);
    Sprite_LoadTexture(frame);
    const int32_t piece[4] = {0, q * 32, 2 * q * 32, 3 * q * 32};  // s of each corner piece
    // Corners are drawn texel for pixel. Each edge has a step of 0 along its length, so one row or
    // column of texels is stretched between two corners whatever the card's size.
    Gfx_TexRect(x, y, q, f, piece[0], 0, 1024, 1024, 0);
    Gfx_TexRect(x + q, y, w - 2 * q, f, piece[1], 0, 0, 1024, 0);
    Gfx_TexRect(x + w - q, y, q, f, piece[1], 0, 1024, 1024, 0);
    Gfx_TexRect(x, y + f, q, h - 2 * f, piece[2], 0, 1024, 0, 0);
    Gfx_TexRect(x, y + h - f, q, f, piece[2], 0, 1024, 1024, 0);
    Gfx_TexRect(x + q, y + h - f, w - 2 * q, f, piece[3], 0, 0, 1024, 0);
    Gfx_TexRect(x + w - q, y + h - f, q, f, piece[3], 0, 1024, 1024, 0);
    Gfx_TexRect(x + w - q, y + f, q, h - 2 * f, piece[3], 0, 1024, 0, 0);
}

// w and h are the size of the fill, while the frame takes the card's own width and height. An
// empty fill leaves out the frame as well.
void CastleActor_DrawBackground(const CastleActor* a, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) {
        return;
    }
    CallList(k2DSetupList);
    RenderMode(kFillsMode);
    Emit(0xFB000000, Rgba(a->colour));
    if (SpriteImage* back = Sprite_Get(133, 0)) {
        Sprite_LoadTexture(back);
        // Parts left of x 0 or above y 0 are cut off with the texture start moved (Gfx_TexRect).
        Gfx_TexRect(x + 8, y + 8, w, h, 0, 0, Step(Sprite_GetWidth(back), w), Step(Sprite_GetHeight(back), h), 0);
    }
    // The pipeline is synchronised before the state changes, and the colour goes back to white so
    // that the card's tint does not carry over into the frame.
    Emit(0xE7000000, 0);
    White(255);
    CastleActor_DrawFrame(x, y, a->width, a->height);
}

// Picture, first line and name fade independently, each comparing its own old and new content.
// Each outgoing layer is drawn before its incoming one, so the new content lies on top.
void CastleActor_DrawSingle(const CastleActor* a, int32_t x, int32_t y) {
    const CastlePanel& p = gCastlePanel;
    const int32_t f = PictureAlpha(a);
    SpriteImage* const picture[1] = {a->picture};
    Pictures(picture, &p.picture_x, &p.picture_y, 1, x, y, f);
    if (Fading(f)) {
        Incoming(a, x, y, f);
    }
    Variable(a);
    Text_Begin();
    Text_SetFont(8, 0);
    const int32_t t = a->text_entry == a->next_text_entry ? 255 : a->alpha;
    // The line is centred between its left offset and the card's right edge: offset 100 on a card
    // 300 wide gives 200.
    const int32_t x1 = x + p.text1_x + (a->width - p.text1_x) / 2, y1 = y + p.text1_y;
    const int32_t x2 = x + p.text2_x + (a->width - p.text2_x) / 2, y2 = y + p.text2_y;
    Line(x1, y1, a->text_file, a->text_entry, t);
    if (Fading(t)) {
        Line(x1, y1, a->next_text_file, a->next_text_entry, 255 - t);
    }
    const int32_t n = a->name_entry == a->next_name_entry ? 255 : a->alpha;
    Line(x2, y2, 42, a->name_entry, n);
    if (Fading(n)) {
        Line(x2, y2, 42, a->next_name_entry, 255 - n);
    }
    Text_End();
}

// Handles a quad card on its way to single content: the old text is centred on the whole card,
// while the new text, name and picture use the single layout's positions. The outgoing name is not
// drawn, since this layout has no name line.
void CastleActor_DrawQuad(const CastleActor* a, int32_t x, int32_t y) {
    const CastlePanel& p = gCastlePanel;
    const int32_t f = PictureAlpha(a);
    Pictures(a->quad, p.quad_picture_x, p.quad_picture_y, 4, x, y, f);
    if (Fading(f)) {
        Incoming(a, x, y, f);
    }
    Variable(a);
    Text_Begin();
    Text_SetFont(8, 0);
    const int32_t t = a->text_entry == a->next_text_entry ? 255 : a->alpha;
    Line(x + a->width / 2, y + p.quad_text_y, a->text_file, a->text_entry, t);
    if (Fading(t)) {
        Line(x + p.text1_x + (a->width - p.text1_x) / 2, y + p.text1_y, a->next_text_file, a->next_text_entry, 255 - t);
    }
    const int32_t n = a->name_entry == a->next_name_entry ? 255 : a->alpha;
    if (Fading(n)) {
        Line(x + p.text2_x + (a->width - p.text2_x) / 2, y + p.text2_y, 42, a->next_name_entry, 255 - n);
    }
    Text_End();
}

void CastlePanel_Draw() {
    CastlePanel& p = gCastlePanel;
    CastleActor* order[kCastleActors];
    int32_t count = 0;
    for (CastleActor& a : p.actors) {
        if (a.kind == 1 || a.kind == 2) {
            order[count++] = &a;
        }
    }
    // Selection of the lowest key each time: equal keys keep their slot order.
    for (int32_t i = 0; i < count; i++) {
        int32_t lowest = i;
        for (int32_t j = i + 1; j < count; j++) {
            if (order[j]->draw_key < order[lowest]->draw_key) {
                lowest = j;
            }
        }
        CastleActor* keep = order[lowest];
        // The entries in between move up one place instead of being swapped. With keys 5a, 5b, 3 a
        // swap would give 3, 5b, 5a; shifting gives 3, 5a, 5b.
        for (int32_t j = lowest; j > i; j--) {
            order[j] = order[j - 1];
        }
        order[i] = keep;
    }
    bool clipped = false;
    for (int32_t i = 0; i < count; i++) {
        const CastleActor* a = order[i];
        if (a->motion == 0) {
            continue;
        }
        // Both flag bits must be set for the clip. It stays in force for the cards after this one
        // in draw order, until the full screen is restored after the loop.
        if (a->kind == 1 && a->id == 1 && (p.flags & 0x0C) == 0x0C) {
            Gfx_SetScissor(&gGfxWritePos, p.clip_x, p.clip_y, p.clip_width, p.clip_height);
            clipped = true;
        }
        const int32_t x = a->x + a->offset_x, y = a->y + a->offset_y;
        // The fill starts 8 pixels inside the card. A card of 300 x 100 gets a fill of 286 x 86,
        // or 286 x 22 in the quad layout, which leaves 64 more rows below it uncovered.
        CastleActor_DrawBackground(a, x, y, a->width - 14, a->layout == 1 ? a->height - 78 : a->height - 14);
        if (a->layout == 1) {
            CastleActor_DrawQuad(a, x, y);
        } else {
            CastleActor_DrawSingle(a, x, y);
        }
    }
    if (clipped) {
        Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
    }
}
