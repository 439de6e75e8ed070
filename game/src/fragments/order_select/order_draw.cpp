// fragment12: the participants' windows with their team panels and summaries, the trainer
// portrait and name plate, the prompt boxes and the help bar, and the textured quads the columns
// draw with.
#include <cstring>
#include <initializer_list>

#include "data/species.h"
#include "fragments/menu_library/menu_commands.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/order_select/order_select.h"
#include "fragments/order_select/order_select_internal.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "graphics/sprite.h"

namespace {

using namespace MenuCommands;

// The four-way start places below are built from this size: a window at x -261 or y -193 lies just
// outside the left or top edge.
constexpr int32_t kWindowWidth = 261;
constexpr int32_t kWindowHeight = 193;

struct Point {
    int16_t x, y;
};

// Resting places indexed by screenPos: 0 and 1 are the upper row, 2 and 3 the lower one.
constexpr Point kFinal[4] = {{82, 31}, {339, 31}, {43, 229}, {300, 229}};
// Start places when the windows are not one per side. Each differs from its kFinal entry on one
// axis, so the slide is straight: position 0 drops from y -193 to 31, position 3 rises from y 480
// to 229.
constexpr Point kStartFour[4] = {{82, -193}, {640, 31}, {-261, 229}, {300, 480}};
// With one window per side, the upper positions come in from x 640 and the lower ones from x -261.
constexpr Point kStartOne[4] = {{640, 31}, {640, 31}, {-261, 229}, {-261, 229}};
// Indexes into kFinal, not coordinates. Position 0 reads entry 1 and gets its summary at (339,
// 31), beside its own window at (82, 31); position 3 reads entry 2, (43, 229).
constexpr int32_t kSummaryAt[4] = {1, 0, 2, 2};

constexpr Point kPromptSizes[5] = {{261, 121}, {222, 103}, {174, 89}, {261, 121}, {222, 103}};
// Both tables are indexed by prompt kind, then screenPos, and hold the upper left corner of the
// fully open box. This one serves layout 0, where the box stands beside the window.
constexpr Point kPromptOne[5][4] = {{{339, 31}, {339, 31}, {43, 301}, {43, 301}},
                                    {{339, 110}, {339, 110}, {82, 240}, {82, 240}},
                                    {{339, 110}, {339, 110}, {130, 254}, {130, 254}},
                                    {{339, 31}, {339, 31}, {43, 301}, {43, 301}},
                                    {{339, 110}, {339, 110}, {82, 240}, {82, 240}}};
// Layout 1 puts the box over the window. Kind 2 at position 0 is centred: (261 - 174) / 2 = 43
// gives x 82 + 43 = 125, and (193 - 89) / 2 = 52 gives y 31 + 52 = 83.
constexpr Point kPromptFour[5][4] = {{{82, 67}, {339, 67}, {43, 265}, {300, 265}},
                                     {{82, 67}, {339, 67}, {43, 265}, {300, 265}},
                                     {{125, 83}, {382, 83}, {86, 281}, {343, 281}},
                                     {{82, 67}, {339, 67}, {43, 265}, {300, 265}},
                                     {{82, 67}, {339, 67}, {43, 265}, {300, 265}}};

// The colour pairs of the boxes are the game's data at addresses not known here.
constexpr uint32_t kPromptTop = 0x3050C0FF, kPromptBottom = 0x102060FF;
constexpr uint32_t kPlateTop = 0x6070A0FF, kPlateBottom = 0x203050FF;
constexpr uint32_t kHelpPanel = 0x202838FF;

// Entry k is the sprite of group 51 that OrderDraw_TeamPanel draws in member k's cell.
constexpr uint8_t kButtonIcons[6] = {1, 4, 6, 0, 3, 5};
// Texel times shade, colour and alpha.
constexpr uint32_t kCombineTexelTimesShade[2] = {0xFC121824, 0xFF33FFFF};

// Pixels the help text has moved to the left so far. It is kept between frames and advanced by
// OrderSelect_DrawHelpBar.
int32_t g_help_offset = 0;

// Gives the number 0 to 3 from which the rectangle keys are made. A player outside the screen's
// own array falls back to his screen position. Registering and drawing both come through here, so
// they agree on the key.
int32_t SlotOf(const OrderPlayer* p) {
    const OrderPlayer* first = OrderSelect_Screen()->players;
    return p >= first && p < first + 4 ? int32_t(p - first) : p->screenPos & 3;
}

// Scales a rectangle about its centre, with t held to 0..1. For x 339, w 83 and t 0.5 the width is
// 41 and the left edge 339 + (83 - 41) / 2 = 360. At t 0 the size is zero, which the drawing
// callers test for.
void GrowRect(int32_t x, int32_t y, int32_t w, int32_t h, float t, int32_t* out) {
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    const int32_t gw = int32_t(float(w) * t);
    const int32_t gh = int32_t(float(h) * t);
    out[0] = x + (w - gw) / 2;
    out[1] = y + (h - gh) / 2;
    out[2] = gw;
    out[3] = gh;
}

// Portrait and name plate grow with the same timer that slides the window in. Neighbours share a 4
// pixel border: the window at position 0 ends at 82 + 261 = 343 and the portrait starts at 339;
// the portrait ends at 422 and the plate starts at 418.
void ExtrasRects(const OrderPlayer* p, int32_t* portrait, int32_t* plate) {
    const bool top = p->screenPos < 2;
    const float t = p->timer / 16.0f;
    GrowRect(top ? 339 : 221, top ? 31 : 339, 83, 83, t, portrait);
    GrowRect(top ? 418 : 98, top ? 31 : 371, 127, 51, t, plate);
}

void SummaryRect(const OrderPlayer* p, int32_t* r) {
    const Point at = kFinal[kSummaryAt[p->screenPos & 3]];
    r[0] = at.x;
    r[1] = at.y;
    r[2] = kWindowWidth;
    r[3] = kWindowHeight;
}

void Font(int32_t font) {
    Text_SetFont(font, 1);
}

void Colour(int32_t r, int32_t g, int32_t b) {
    Text_SetColor(r, g, b, 255);
}

// The text goes through "%s" so that a percent sign in a nickname is not read as a format. Null
// draws nothing, which lets DrawMessage pass on the result of Msg_Get untested.
void DrawText(int32_t x, int32_t y, int32_t align, const char* text) {
    if (text != nullptr) {
        Text_DrawAlignedFormat(x, y, align, "%s", text);
    }
}

void DrawMessage(int32_t x, int32_t y, int32_t align, int32_t file, int32_t entry) {
    DrawText(x, y, align, Msg_Get(file, entry));
}

// A participant's window in his label colour. Its second colour is the game's data at an address
// not known here: the label colour darkened stands in.
void DrawWindowBox(int32_t x, int32_t y, const uint8_t* colour) {
    EndTextures();  // the state the pieces drawn before left behind
    const uint8_t second[3] = {uint8_t(colour[0] / 3), uint8_t(colour[1] / 3), uint8_t(colour[2] / 3)};
    MenuLib_DrawColourWindow(x, y, kWindowWidth, kWindowHeight, colour, second);
}

// A member's 40x40 picture (RGBA16) drawn size x size.
void DrawPicture(void* pixels, int32_t x, int32_t y, int32_t size) {
    BeginTextures();
    RenderMode(kRenderPieces);
    Gfx_LoadTextureBlock(pixels, 0, 2, 40, 40, 0, 0, 2, 2, 0, 0, 0, 0);
    Combine(kCombineTinted);
    Prim(Rgba(255, 255, 255, 255));
    // Texels per screen pixel: 1.0 at size 40 in the summary, about 0.91 at size 44 in the team
    // panel.
    const float step = 40.0f / float(size);
    MenuLib_DrawTexRectClipped(float(x), float(y), float(size), float(size), 0, 0, step, step);
    EndTextures();
}

}  // namespace

namespace OrderDetail {

const uint8_t* LabelColour(int32_t label) {
    return MenuLib_GetSideColor(label);
}

// Stretches the whole sprite over w x h, tinted by the colour. A sprite 32 wide drawn 64 wide
// steps half a texel per pixel; the early return also keeps a zero size out of those divisions.
void SpriteQuad(SpriteImage* image, float x, float y, float w, float h, int32_t r, int32_t g, int32_t b, int32_t a) {
    if (image == nullptr || w <= 0.0f || h <= 0.0f) {
        return;
    }
    BeginTextures();
    RenderMode(kRenderPieces);
    Sprite_LoadTexture(image);
    Combine(kCombineTinted);
    Prim(Rgba(r, g, b, a));
    MenuLib_DrawTexRectClipped(x, y, w, h, 0, 0, float(Sprite_GetWidth(image)) / w,
                               float(Sprite_GetHeight(image)) / h);
    EndTextures();
}

void SpriteCentred(SpriteImage* image, float x, float y, int32_t a) {
    // Tested here as well as in SpriteQuad, because the size is read from the image before that
    // call.
    if (image == nullptr) {
        return;
    }
    const float w = float(Sprite_GetWidth(image));
    const float h = float(Sprite_GetHeight(image));
    SpriteQuad(image, x - w / 2.0f, y - h / 2.0f, w, h, 255, 255, 255, a);
}

// Shades from the top colour to the bottom one. Without an image it falls back to a plain
// gradient; with one it draws four vertices whose colours multiply the texels.
void GradientSpriteQuad(SpriteImage* image, float x, float y, float w, float h, const uint8_t* top,
                        const uint8_t* bottom) {
    if (w <= 0.0f || h <= 0.0f) {
        return;
    }
    const uint32_t top_word = Rgba(top[0], top[1], top[2], 255), bottom_word = Rgba(bottom[0], bottom[1], bottom[2], 255);
    if (image == nullptr) {
        MenuLib_DrawGradientQuad(int32_t(x), int32_t(y), int32_t(w), int32_t(h), 0, top_word, bottom_word);
        return;
    }
    // The sprite stretched over the quad, its texels times the colour shaded from end to end.
    auto* v = static_cast<GfxVertex*>(Gfx_AllocListTail(4 * sizeof(GfxVertex)));
    // Nothing has been written to the list by this function yet, so giving up here leaves no
    // half-built state behind.
    if (v == nullptr || !MenuLib_SetScreenOrtho()) {
        return;
    }
    // Texture coordinates carry five fraction bits, so a sprite 32 texels wide gives s = 1024.
    const int32_t s = int32_t(Sprite_GetWidth(image)) << 5, t = int32_t(Sprite_GetHeight(image)) << 5;
    // The far edges are truncated from the sums, not from the sizes, so quads stacked on one
    // another meet: y 10.5 with h 10.7 ends at 21, and the next one, starting at 21.2, begins at
    // 21.
    const int32_t x0 = int32_t(x), y0 = int32_t(y), x1 = int32_t(x + w), y1 = int32_t(y + h);
    const auto set = [&](int32_t i, int32_t px, int32_t py, int32_t ps, int32_t pt, const uint8_t* c) {
        Gfx_SetVertex(&v[i], px, py, -1, ps, pt, c[0], c[1], c[2], 255);
    };
    set(0, x0, y0, 0, 0, top);
    set(1, x1, y0, s, 0, top);
    set(2, x0, y1, 0, t, bottom);
    set(3, x1, y1, s, t, bottom);
    Sync();
    Emit(0xE3000A01, 0);
    Emit(0xD9FDFFFE, 0);
    Emit(0xD7000002, 0xFFFFFFFF);
    Sprite_LoadTexture(image);
    Combine(kCombineTexelTimesShade);
    RenderMode(kRenderFills);
    // The command holds the address of v, not a copy of the vertices. That is why they live in
    // list memory and not on the stack.
    Gfx_Append(&gGfxWritePos, 0x01004008, uint64_t(reinterpret_cast<uintptr_t>(v)));
    Emit(0x06000406, 0x00000602);
    Emit(0xD7000000, 0);
}

// Reports the areas this participant covers in the frame. OrderPlayer_Update calls it last, after
// the timer and state have moved on, and OrderPlayer_Draw later looks up the window key entered
// here.
void RegisterPlayerRects(OrderPlayer* player, MenuRectList* lists) {
    const int32_t slot = SlotOf(player);
    // Marked every frame while shown: the windows slide, the picks and the pointer change often.
    const bool changed = true;
    if (lists == nullptr || player->state == 0 || player->state == 7) {
        return;
    }
    int32_t r[4];
    OrderPlayer_WindowRect(player, r);
    MenuLib_AddRect(lists, WindowKey(slot), changed, r[0], r[1], r[2], r[3]);
    if (player->onePerSide != 0) {
        int32_t portrait[4], plate[4];
        ExtrasRects(player, portrait, plate);
        // While a member is peeked at, the second key stands for the summary window instead of the
        // portrait, whose rectangle is overwritten.
        if (player->peekMember >= 0) {
            SummaryRect(player, portrait);
        }
        MenuLib_AddRect(lists, SecondKey(slot), changed, portrait[0], portrait[1], portrait[2], portrait[3]);
        MenuLib_AddRect(lists, PlateKey(slot), changed, plate[0], plate[1], plate[2], plate[3]);
    }
    // In the choosing to waiting states the prompt's area is entered at full size, whatever its
    // timer. Every size GrowRect gives the box lies inside that area.
    if (player->state >= 2 && player->state <= 5) {
        int32_t p[4];
        OrderPrompt_FullRect(&player->prompt, p);
        MenuLib_AddRect(lists, PromptKey(slot), changed, p[0], p[1], p[2], p[3]);
    }
}

// The offset outlives a single showing of the screen, so it has to be cleared for the text to
// start from its first position again.
void ResetHelpBar() {
    g_help_offset = 0;
}

}  // namespace OrderDetail

// Moves from the start place to the resting place by the eased share of timer / 16. If the curve
// gives 0.5, position 0 of the four-way layout stands at y -193 + 112 = -81. Closing runs the
// timer down, so the window leaves the way it came.
void OrderPlayer_WindowRect(const OrderPlayer* player, int32_t* rect) {
    const int32_t pos = player->screenPos & 3;
    const Point start = player->onePerSide != 0 ? kStartOne[pos] : kStartFour[pos];
    const float f = MenuLib_EaseCurve(player->timer / 16.0f);
    rect[0] = start.x + int32_t(float(kFinal[pos].x - start.x) * f);
    rect[1] = start.y + int32_t(float(kFinal[pos].y - start.y) * f);
    rect[2] = kWindowWidth;
    rect[3] = kWindowHeight;
}

void OrderPrompt_FullRect(const OrderPrompt* prompt, int32_t* rect) {
    // Between questions the kind may be no real one, and RegisterPlayerRects still asks for a
    // rectangle then; kinds above 4 use entry 0 so the tables are not overrun.
    const int32_t kind = prompt->kind <= 4 ? prompt->kind : 0;
    const Point at = (prompt->layout != 0 ? kPromptFour : kPromptOne)[kind][prompt->screenPos & 3];
    rect[0] = at.x;
    rect[1] = at.y;
    rect[2] = kPromptSizes[kind].x;
    rect[3] = kPromptSizes[kind].y;
}

// Lays the six members out in cells 84 wide and 92 high, three to a row. Member 4 falls in column
// 1 of the second row: x + 84, y + 92.
void OrderDraw_TeamPanel(const OrderPlayer* player, int32_t x, int32_t y) {
    for (int32_t k = 0; k < 6; k++) {
        const CreatureRecord& m = player->members[k];
        const int32_t cx = x + 84 * (k % 3);
        const int32_t row = k < 3 ? 0 : 92;
        // The picture buffer is filled by OrderPlayer_Init for present members only, so an empty
        // cell must not draw it.
        if (m.species != 0) {
            DrawPicture(const_cast<uint8_t*>(player->pictures[k]), cx + 36, y + 6 + row, 44);
        }
        if (m.species != 0) {
            MenuLib_DrawItemMark(cx + 7, y + 72 + row, m.held_item, 1, 1.0f);
        }
        // Drawn before the species test below, so an empty cell still shows its button.
        Sprite_Draw(cx + 9, y + 18 + row, Sprite_Get(51, kButtonIcons[k]), 0, 0);
        if (m.species == 0) {
            continue;
        }
        Text_Begin();
        Font(4);
        // Picks turn yellow only while showChosen is set, which the update code does while a human
        // holds R.
        const bool chosen = player->showChosen != 0 && OrderPlayer_IsChosen(player, k);
        chosen ? Colour(255, 255, 0) : Colour(255, 255, 255);
        DrawText(cx + 45, y + 52 + row, 1, m.nickname);
        Colour(255, 255, 255);
        // A null prefix is replaced by an empty string, since "%s" must not be given null.
        const char* prefix = Msg_Get(13, 21);
        Text_DrawFormat(cx + 25, y + 72 + row, "%s%d", prefix != nullptr ? prefix : "", m.level);
        MenuLib_DrawGenderSign(cx + 67, y + 34 + row, &m);
        Text_End();
    }
    // Dividers are a black line with a white one right beside it, at the cell borders: 86 and 170
    // across, 94 down.
    for (int32_t dx : {86, 170}) {
        Gfx_DrawPrimRect(x + dx, y + 10, 1, 170, 0, 0, 0);
        Gfx_DrawPrimRect(x + dx + 1, y + 10, 1, 170, 255, 255, 255);
    }
    Gfx_DrawPrimRect(x + 7, y + 94, 244, 1, 0, 0, 0);
    Gfx_DrawPrimRect(x + 7, y + 95, 244, 1, 255, 255, 255);
}

// Fills a window of the participant's size with one member's details. The caller has to draw the
// box first; this adds text, picture and marks only.
void OrderDraw_Summary(int32_t x, int32_t y, const CreatureRecord* member, void* picture) {
    Text_Begin();
    Font(8);
    Colour(255, 255, 255);
    DrawText(x + 10, y + 8, 0, member->nickname);
    Font(4);
    // Labels and values are matched by index. The speed label, entry 5, comes last because its
    // value does, so reorder both arrays together.
    const int32_t labels[5] = {3, 4, 6, 7, 5};
    const int32_t values[5] = {member->attack, member->defence, member->special_attack, member->special_defence,
                               member->speed};
    for (int32_t i = 0; i < 5; i++) {
        DrawMessage(x + 137, y + 8 + 19 * i, 0, 13, labels[i]);
        Text_DrawAlignedFormat(x + 247, y + 8 + 19 * i, 2, "%d", values[i]);
    }
    // The list ends at the first empty move, and a move after a gap would not be shown. The label
    // pass further down uses the same condition to stay on the same rows.
    for (int32_t k = 0; k < 4 && member->moves[k] != 0; k++) {
        const int32_t type = Move_GetType(member->moves[k]);
        MenuLib_SetTextTypeColor(type);
        DrawText(x + 107, y + 106 + 20 * k, 0, Move_GetName(member->moves[k]));
        Colour(255, 255, 255);
        // The low six bits are the count and the upper two are left out: a stored 0xCF prints as
        // 15.
        Text_DrawAlignedFormat(x + 247, y + 106 + 20 * k, 2, "%d", member->pp[k] & 0x3F);
    }
    const int32_t t1 = Species_GetType1(member->species);
    const int32_t t2 = Species_GetType2(member->species);
    Colour(255, 255, 255);
    DrawMessage(x + 10, y + 104, 0, 13, 18);
    MenuLib_SetTextTypeColor(t1);
    DrawText(x + 20, y + 124, 0, Type_GetName(t1));
    // A species with a single type has it in both places, so the second line is skipped when they
    // are equal.
    if (t2 != t1) {
        Colour(255, 255, 255);
        DrawMessage(x + 10, y + 144, 0, 13, 19);
        MenuLib_SetTextTypeColor(t2);
        DrawText(x + 20, y + 164, 0, Type_GetName(t2));
    }
    if (member->held_item != 0) {
        Colour(255, 190, 0);
        // Item 0 means none, so item 1 has its text at entry 0.
        DrawMessage(x + 10, y + 84, 0, 8, member->held_item - 1);
    }
    Colour(255, 255, 255);
    DrawMessage(x + 52, y + 52, 0, 13, 2);
    Text_DrawFormat(x + 84, y + 52, "%d", member->max_hp);
    const char* prefix = Msg_Get(13, 21);
    Text_DrawFormat(x + 52, y + 32, "%s%d", prefix != nullptr ? prefix : "", member->level);
    MenuLib_DrawGenderSign(x + 110, y + 12, member);
    Text_End();
    // A second pass after Text_End sets the type label 22 pixels left of each move name and 2
    // pixels higher.
    for (int32_t k = 0; k < 4 && member->moves[k] != 0; k++) {
        MenuLib_DrawTypeLabel(x + 85, y + 104 + 20 * k, Move_GetType(member->moves[k]));
    }
    if (picture != nullptr) {
        DrawPicture(picture, x + 10, y + 30, 40);
    }
    MenuLib_DrawItemMark(x + 10, y + 67, member->held_item, 1, 1.0f);
}

void OrderDraw_Extras(const OrderPlayer* player, MenuRectList* lists) {
    (void)lists;
    int32_t portrait[4], plate[4];
    ExtrasRects(player, portrait, plate);
    if (portrait[2] > 0 && portrait[3] > 0) {
        MenuLib_DrawWindowFrame(portrait[0], portrait[1], portrait[2], portrait[3]);
        // The picture is drawn at its own size, not scaled with the frame, so it waits until the
        // frame is fully grown. The offset 41 is the middle of the 83 pixel frame.
        if (player->trainerPicture != nullptr && player->timer >= 16.0f) {
            Sprite_Draw(portrait[0] + 41, portrait[1] + 41, static_cast<SpriteImage*>(player->trainerPicture), 1, 0);
        }
    }
    if (plate[2] > 0 && plate[3] > 0) {
        MenuLib_DrawWindowFrame(plate[0], plate[1], plate[2], plate[3]);
        MenuLib_DrawGradientQuad(plate[0] + 8, plate[1] + 8, plate[2] - 16, plate[3] - 16, 0, kPlateTop, kPlateBottom);
        // True once the timer passes 14.4 of 16, when the plate is nearly full size and the name
        // fits.
        if (1.0f - player->timer / 16.0f < 0.1f) {
            // The thirteenth byte stays zero, so a name that fills all 12 bytes still ends
            // properly.
            char name[13] = {};
            std::memcpy(name, player->name, 12);
            Text_Begin();
            Font(8);
            Colour(255, 255, 255);
            DrawText(plate[0] + plate[2] / 2, plate[1] + 14, 1, name);
            Text_End();
        }
    }
}

// Draws the box in states 1 to 3: opening, open and closing. The text appears only near full size,
// and the pointer only for the two kinds that ask a question.
void OrderPrompt_Draw(OrderPrompt* prompt, MenuRectList* lists) {
    (void)lists;
    if (prompt->state < 1 || prompt->state > 3 || prompt->kind > 4) {
        return;
    }
    int32_t full[4], r[4];
    OrderPrompt_FullRect(prompt, full);
    GrowRect(full[0], full[1], full[2], full[3], prompt->timer / 16.0f, r);
    if (r[2] <= 0 || r[3] <= 0) {
        return;
    }
    MenuLib_DrawWindowFrame(r[0], r[1], r[2], r[3]);
    MenuLib_DrawGradientQuad(r[0] + 8, r[1] + 8, r[2] - 19, r[3] - 19, 0, kPromptTop, kPromptBottom);
    // At timer 14 the rest is 0.125 and only the empty box is drawn; at 15 it is 0.0625 and the
    // text follows.
    if (1.0f - prompt->timer / 16.0f > 0.1f) {
        return;
    }
    const int32_t x = r[0], y = r[1];
    // Limits the text to the inside of the frame. Each case must leave the switch by break, so
    // that the full-screen scissor is set again at the end.
    Gfx_SetScissor(&gGfxWritePos, int16_t(x + 8), int16_t(y + 8), int16_t(r[2] - 16), int16_t(r[3] - 16));
    Text_Begin();
    Colour(255, 255, 255);
    switch (prompt->kind) {
        case 0:
            Font(16);
            DrawMessage(x + 81, y + 48, 0, 17, 5);
            DrawMessage(x + 81, y + 78, 0, 17, 6);
            DrawMessage(x + 129, y + 16, 1, 17, 4);
            break;
        case 1:
            Font(8);
            DrawMessage(x + 81, y + 40, 0, 17, 5);
            DrawMessage(x + 81, y + 66, 0, 17, 6);
            DrawMessage(x + 14, y + 14, 0, 17, 4);
            break;
        case 2: {
            Font(16);
            Text_SetLineSpacing(30);
            const char* text = Msg_Get(17, 8);
            // A one-line message is moved down by 15, half the line spacing of 30, to sit where
            // the middle of two lines would be.
            DrawText(x + 85, y + 16 + (text != nullptr && Text_CountLines(text) < 2 ? 15 : 0), 3, text);
            break;
        }
        default: {
            char text[128];
            // The number has to be set before the message is formatted, because the formatting
            // reads it.
            Msg_SetNumberVar(3, prompt->value);
            Msg_FormatInto(text, sizeof text, 17, 7);
            Font(prompt->kind == 3 ? 16 : 8);
            Text_SetLineSpacing(prompt->kind == 3 ? 30 : 26);
            DrawText(prompt->kind == 3 ? x + 129 : x + r[2] / 2, prompt->kind == 3 ? y + 16 : y + 14, 3, text);
            break;
        }
    }
    Text_End();
    if (prompt->kind <= 1) {
        const int32_t step = prompt->kind == 0 ? 30 : 26;
        // Follows the answer rows drawn above: 48 and 78 for kind 0, 40 and 66 for kind 1. An
        // answer other than 1 points at the first row.
        MenuLib_DrawBobbingPointer(x + 31, y + (prompt->kind == 0 ? 48 : 40) + step * (prompt->answer == 1 ? 1 : 0),
                                   &prompt->pointer_phase);
    }
    MenuLib_SetFullScreenScissor();
}

void OrderPlayer_Draw(OrderPlayer* player, MenuRectList* lists) {
    if (player->state == 0 || player->state == 7) {
        return;
    }
    const int32_t slot = SlotOf(player);
    // With lists given, an unmarked window skips the whole participant, prompt and extras
    // included. Without lists everything is drawn.
    if (lists != nullptr && !MenuLib_IsRectMarked(lists, OrderDetail::WindowKey(slot))) {
        return;
    }
    int32_t r[4];
    OrderPlayer_WindowRect(player, r);
    const bool peeking = player->peekMember >= 0;
    const auto window = [&] {
        DrawWindowBox(r[0], r[1], OrderDetail::LabelColour(player->label));
        // With several windows per side the summary replaces the team panel inside the window.
        // With one per side the panel stays and the summary gets a window of its own.
        if (peeking && player->onePerSide == 0) {
            OrderDraw_Summary(r[0], r[1], &player->members[player->peekMember], player->pictures[player->peekMember]);
        } else {
            OrderDraw_TeamPanel(player, r[0], r[1]);
        }
        if (peeking && player->onePerSide != 0) {
            int32_t s[4];
            SummaryRect(player, s);
            DrawWindowBox(s[0], s[1], OrderDetail::LabelColour(player->label));
            OrderDraw_Summary(s[0], s[1], &player->members[player->peekMember], player->pictures[player->peekMember]);
        }
    };
    const auto behind = [&] {
        // The summary window takes over the space beside the team window, so prompt, portrait and
        // plate are left out while it shows.
        if (peeking && player->onePerSide != 0) {
            return;
        }
        OrderPrompt_Draw(&player->prompt, lists);
        if (player->onePerSide != 0) {
            OrderDraw_Extras(player, lists);
        }
    };
    // Whatever is drawn later covers the shared borders. With one window per side, the upper row
    // draws the window first and the pieces to its right over it; the lower row draws the pieces
    // on the left first and the window over them.
    if (player->screenPos >= 2) {
        behind();
        window();
    } else {
        window();
        behind();
    }
}

// Advances by 2 pixels per call, not by elapsed time, and keeps the overshoot when it wraps: with
// width 300, 299 becomes 301 and then 1.
int32_t OrderSelect_ScrollHelp(int32_t offset, int32_t width) {
    offset += 2;
    return offset > width ? offset - width : offset;
}

void OrderSelect_DrawHelpBar(int32_t six_each, int32_t cancel_allowed) {
    const char* text = Msg_Get(17, six_each != 0 ? 1 : 0);
    const char* extra = cancel_allowed != 0 ? Msg_Get(17, 9) : "";
    text = text != nullptr ? text : "";
    extra = extra != nullptr ? extra : "";
    // Measured with font 8 and 1, the pair Font(8) sets below, so the wrap matches the drawn
    // length. The extra 286 is the width of the visible strip: a text of 400 wraps at 686, where
    // it starts at 547 - 686 = -139 and its end has just reached the left edge, 261.
    const int32_t width = Text_MeasureFormat(8, 1, "%s%s", text, extra) + (six_each != 0 ? 286 : 0);
    g_help_offset = OrderSelect_ScrollHelp(g_help_offset, width);
    MenuLib_DrawRoundedPanel(38, 417, 219, 36, kHelpPanel);
    MenuLib_DrawRoundedPanel(253, 417, 302, 36, kHelpPanel);
    // The icons in their own colours, not in the panels' tint.
    BeginTextures();
    RenderMode(kRenderPieces);
    Combine(kCombineTinted);
    Prim(Rgba(255, 255, 255, 255));
    Sprite_Draw(54, 423, Sprite_Get(50, 0), 0, 0);
    Sprite_Draw(146, 423, Sprite_Get(50, 1), 0, 0);
    EndTextures();
    Text_Begin();
    Font(8);
    Colour(255, 255, 255);
    DrawMessage(80, 425, 0, 17, 2);
    DrawMessage(172, 425, 0, 17, 3);
    Gfx_SetScissor(&gGfxWritePos, 261, 425, 286, 20);
    if (six_each != 0) {
        Text_DrawFormat(547 - g_help_offset, 425, "%s%s", text, extra);
    } else {
        // The text is written twice, so when the offset reaches one text width the second copy
        // stands at 261 and wrapping to the start shows no jump.
        Text_DrawFormat(261 - g_help_offset, 425, "%s%s%s%s", text, extra, text, extra);
    }
    Text_End();
    MenuLib_SetFullScreenScissor();
}
