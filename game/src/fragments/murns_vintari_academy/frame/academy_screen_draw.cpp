// The academy overlay's own drawing: the pointer sprite, the shade, the swinging cursor, the
// window, the render-mode reset, the image blits and the type icons; and the screens' small helpers
// (pad words, node bits, text colours and entries, float and zoom steps, the text-list items).
#include <cstring>

#include "fragments/academy_shared_library/academy_commands.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/input.h"

using namespace AcademyCommands;

namespace {

// Draws the sprites, images and windows that screens place by hand, and holds small helpers for
// nodes, text, easing and list data. Positions arrive in whole pixels and are multiplied by 4,
// since texture rectangles take quarter pixels; a texture step of 1024 is one texel per pixel. The
// pointer and the swinging cursor take their offset from the same frame counter, so they sway in
// step. Type icons are drawn from this table, which Academy_LoadTypeIcons must fill first.
SpriteImage* g_type_icons[18];

// Builds the value byte by byte, so neither the host's byte order nor the alignment of the source
// matters.
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The final cast restores the sign: bytes FF FE give -2.
int16_t Be16(const uint8_t* p) {
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

// The cast cuts toward zero, so a sine of 0.97 moves the sprite 9 pixels, not 10.
int32_t Swing() {
    return int32_t(10.0f * AcademyLib_PulseSine(gAcademyFrameCounter));
}

}  // namespace

void Academy_ResetRenderMode() {
    AcademyLib_ResetRenderMode();
}

void Academy_DrawPointer(int32_t x, int32_t y) {
    SpriteImage* sprite = gAcademy.pointer_sprite;
    if (sprite == nullptr) {
        return;
    }
    const int32_t left = x + Swing();
    Academy_ResetRenderMode();
    Sprite_LoadTexture(sprite);
    TexRectQ(left * 4, y * 4, (left + 40) * 4, (y + 25) * 4, 0, 0, 1024, 1024);
}

void Academy_DrawShadeRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    AcademyLib_DrawShadowRect(x, y, width, height);
}

void Academy_DrawSwingingNode(int32_t x, int32_t y, UiNode* node) {
    const UiImageNode* image = ACADEMY_IMAGE(node);
    SpriteImage* sprite = Sprite_Get(image->file, image->number);
    if (sprite == nullptr) {
        return;
    }
    const int32_t w = Sprite_GetWidth(sprite), h = Sprite_GetHeight(sprite);
    const int32_t left = x + Swing();
    const bool mirror = (node->image_flags & 1) != 0;
    Academy_ResetRenderMode();
    Prim(Rgba(image->prim));
    Env(Rgba(image->env));
    Sprite_LoadTexture(sprite);
    // Texture coordinates count 32 to a texel. Mirrored, a 16-wide sprite starts at 512, its right
    // edge, and steps back one texel per pixel.
    TexRectQ(left * 4, y * 4, (left + w) * 4, (y + h) * 4, mirror ? w * 32 : 0, 0, mirror ? -1024 : 1024, 1024);
}

// Event 0 takes kUiDraws off the node; on other events the node is drawn here, provided it is
// visible.
void Academy_SwingCursorCallback(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    if ((node->flags & kUiVisible) == 0) {
        return;
    }
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    Academy_DrawSwingingNode(origin[0] + node->x, origin[1] + node->y, node);
}

void Academy_DrawWindow(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* top,
                        const uint8_t* bottom) {
    Academy_ResetRenderMode();
    Window_DrawGradient(x, y, width, height, top, bottom);
}

// Draws nothing if the texture exceeds 2048 texels, which at 16 bits each fill the 4 KB of texture
// memory. Render mode and colours are left to the caller.
void Academy_DrawImage16(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                         int32_t texture_width) {
    if (pixels == nullptr || texture_width * height > 2048) {
        return;
    }
    Gfx_LoadTextureBlock(pixels, 0, 2, texture_width, height, 0, 0, 2, 2, 0, 0, 0, 0);
    TexRectQ(x * 4, y * 4, (x + width) * 4, (y + height) * 4, 0, 0, 1024, 1024);
}

void Academy_DrawStripImage(int32_t x, int32_t y, const void* pixels) {
    if (pixels == nullptr) {
        return;
    }
    Academy_ResetRenderMode();
    Prim(0xFFFFFFFF);
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    // The whole 96 by 112 image is too big for one load, so it goes in 28 strips of 4 rows. A
    // strip is 96 * 4 * 2 = 768 bytes; the last starts at byte 20736 and is drawn at y + 108.
    for (int32_t k = 0; k < 28; k++) {
        Academy_DrawImage16(x, y + 4 * k, 96, 4, bytes + k * 768, 96);
    }
}

uint16_t Academy_Pressed() {
    return Input_Pressed(0);
}

uint16_t Academy_Repeated() {
    return Input_Repeated(0);
}

// Goes through uintptr_t so that a pointer of either 32 or 64 bits widens cleanly to the 64-bit
// value.
uint64_t Academy_Callback(void (*f)(int32_t, UiNode*)) {
    return uint64_t(reinterpret_cast<uintptr_t>(f));
}

// The node's value must hold the address of a string that is still alive when the tree is drawn.
// Unlike the swinging cursor, this draws on event 1 only and does not test kUiVisible itself.
void Academy_DrawTextBufferNode(int32_t event, UiNode* node) {
    if (event == 0) {
        node->flags &= uint8_t(~kUiDraws);
        return;
    }
    const char* text = reinterpret_cast<const char*>(node->value);
    if (event != 1 || text == nullptr) {
        return;
    }
    auto* t = AcademyCommands::As<UiTextNode>(node, kUiText, __LINE__, "academy text buffer");
    int16_t origin[2] = {};
    Ui_GetDrawOrigin(origin);
    Text_Begin();
    Text_SetFont(t->font, 0);
    Text_SetColor(t->color1[0], t->color1[1], t->color1[2], t->color1[3]);
    Text_SetColor2(t->color2[0], t->color2[1], t->color2[2], t->color2[3]);
    Text_SetLineSpacing(t->line_spacing);
    // Passing the text through "%s" prints any percent signs in it as they are.
    Text_DrawAlignedFormat(origin[0] + node->x, origin[1] + node->y, Ui_GetTextAlignment(t->placement), "%s", text);
    Text_End();
}

// Changes only the given bits: flags 5 with bits 4 turned off leaves 1. A null node is ignored, so
// a lookup's result can be passed straight in.
void Academy_SetNodeBits(UiNode* node, uint8_t bits, bool on) {
    if (node != nullptr) {
        node->flags = uint8_t(on ? node->flags | bits : node->flags & ~bits);
    }
}

void Academy_SetTextColours(UiNode* node, const uint8_t first[4], const uint8_t second[4], const char* where) {
    if (node == nullptr) {
        return;
    }
    UiTextNode* t = As<UiTextNode>(node, kUiText, __LINE__, where);
    for (int32_t i = 0; i < 4; i++) {
        t->color1[i] = first[i];
        t->color2[i] = second[i];
    }
}

void Academy_SetTextEntry(UiNode* node, int32_t file, int32_t entry, const char* where) {
    if (node == nullptr) {
        return;
    }
    UiTextNode* t = As<UiTextNode>(node, kUiText, __LINE__, where);
    t->message_file = uint16_t(file);
    t->message_entry = uint16_t(entry);
}

// Lands exactly on the floor: from 1.0 in steps of 0.3 to 0 it gives about 0.7, 0.4, 0.1, then 0.
float Academy_StepDown(float value, float step, float floor) {
    value -= step;
    return value < floor ? floor : value;
}

float Academy_StepUp(float value, float step, float ceiling) {
    value += step;
    return value > ceiling ? ceiling : value;
}

// For a value coming down to its target. Quarter steps alone would only creep closer, so it snaps
// once less than 0.2 above: from 10 toward 2 it gives 8, then 6.5. A value already below the
// target jumps to it at once.
float Academy_ZoomInStep(float value, float target) {
    value += (target - value) / 4.0f;
    return target - value > -0.2f ? target : value;
}

// The rising counterpart, snapping when the gap is under 1: 6.8 toward 8 becomes 7.1, leaving 0.9,
// so 8 is returned. A value above the target also jumps to it.
float Academy_ZoomOutStep(float value, float target) {
    value += (target - value) / 4.0f;
    return target - value < 1.0f ? target : value;
}

void Academy_LoadTypeIcons() {
    Sprite_LoadFile(332);
    for (int32_t i = 0; i < 18; i++) {
        g_type_icons[i] = Sprite_Get(332, gAcademyTypeIconEntries[i]);
    }
}

void Academy_DrawTypeIcon(int32_t x, int32_t y, int32_t index) {
    if (index < 0 || index > 17 || g_type_icons[index] == nullptr) {
        return;
    }
    SpriteImage* icon = g_type_icons[index];
    const int32_t w = Sprite_GetWidth(icon), h = Sprite_GetHeight(icon);
    AcademyLib_ResetRenderMode();
    Sprite_LoadTexture(icon);
    // The step scales any icon to 20 by 20 pixels: a 40-wide one advances 2048, two texels per
    // pixel.
    TexRectQ(x * 4, y * 4, (x + 20) * 4, (y + 20) * 4, 0, 0, w * 1024 / 20, h * 1024 / 20);
}

// Unpacks big-endian records, so source must hold n * kTextListItemBytes bytes and destination n
// items. Bytes 6 to 7 and 16 to 19 are not read, and text starts out null.
void Academy_ConvertTextListItems(AcademyTextItem* destination, const uint8_t* source, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        const uint8_t* p = source + i * kTextListItemBytes;
        AcademyTextItem& d = destination[i];
        d = {};
        d.state = Be16(p);
        d.x = Be16(p + 2);
        d.y = Be16(p + 4);
        d.file = int32_t(Be32(p + 8));
        d.entry = int32_t(Be32(p + 12));
        d.text = nullptr;
        d.width = Be16(p + 20);
        std::memcpy(d.normal, p + 22, 4);
        std::memcpy(d.selected, p + 26, 4);
    }
}
