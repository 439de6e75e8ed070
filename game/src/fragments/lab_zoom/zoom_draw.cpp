// fragment33: the zoom view's frame: the mirrored backdrop, the model, the veil, the ruler marks,
// the panes, frames and icons, the species' name and the help line, and the outlines.
#include "data/model_table.h"
#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_zoom/zoom_view.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "models/scene_draw.h"
#include "fragments/lab_book_library/book_library.h"
#include "pending/pending.h"

using namespace LabCommands;

namespace {

constexpr uint32_t kPaneList = 0x80094DB8;
constexpr uint32_t kCycle1 = 0;
constexpr uint32_t kRuler = 0x67FF67FF;  // RGBA5551 0x67FF in both halves of the fill word
// At 8 bits a texel a strip of 24 rows takes 160 x 24 = 3840 bytes, which fits the 4 KB of texture
// memory; the whole picture would not.
constexpr int32_t kStripRows = 24;
constexpr int32_t kPictureWidth = 160, kPictureHeight = 120;

void Prim(uint32_t rgba) {
    Emit(0xFA000000, rgba);
}

void Combine(uint32_t w0, uint32_t w1) {
    Emit(w0, w1);
}

// One-pixel lines of the rulers (inclusive corners, fill mode).
void DrawRulers() {
    CallList(kFillSetupList);
    FillColour(kRuler);
    FillRect(108, 24, 262, 24);
    FillRect(108, 22, 108, 26);
    FillRect(262, 22, 262, 26);
    // The 13 ticks at x 119 to 251 cut the line into 14 spaces of 11 pixels; the upright ruler's
    // 14 ticks at y 62 to 205 make 15.
    for (int32_t k = 0; k <= 12; k++) {
        FillRect(119 + 11 * k, 23, 119 + 11 * k, 25);
    }
    FillRect(30, 51, 30, 216);
    FillRect(28, 51, 32, 51);
    FillRect(28, 216, 32, 216);
    for (int32_t k = 0; k <= 13; k++) {
        FillRect(29, 62 + 11 * k, 31, 62 + 11 * k);
    }
}

void DrawPanes(const ZoomView* z) {
    CallList(kPaneList);
    Prim(Rgba(0, 0, 0, 170));
    FillRect(30, 24, 101, 44);
    // The width w of the help text cancels out on the right: 262 - w plus w + 28 puts this edge at
    // x 290 for any text.
    FillRect(z->helpShadeX, 196, z->helpShadeX + z->helpShadeW, 216);
}

void DrawSprite(int32_t file, int32_t image, int32_t x, int32_t y) {
    if (SpriteImage* sprite = Sprite_Get(file, image)) {
        Sprite_Draw(x, y, sprite, 0, kCycle1);
    }
}

void DrawSprites(const ZoomView* z, int32_t status) {
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(0, 255, 255, 255));
    Combine(0xFCFF9BFF, 0xFF36FF7F);
    DrawSprite(268, 0, 42, 195);
    Sync();
    Env(Rgba(0, 255, 0, 255));
    Combine(0xFC129A25, 0xFF37FFFF);
    RenderMode(0x0F0A7008);
    DrawSprite(270, 0, z->buttonIconX, 201);
    Sync();
    Env(Rgba(255, 255, 150, 255));
    if (SpriteImage* frame = Sprite_Get(269, 0)) {
        // One load serves both boxes, because ZoomView_DrawFrameBox draws from whatever texture is
        // loaded; loading another sprite between the calls would change the second box.
        Sprite_LoadTexture(frame);
        ZoomView_DrawFrameBox(28, 22, 75, 24);
        ZoomView_DrawFrameBox(z->helpBoxX, 194, z->helpBoxW, 24);
    }
    // Status 0 and 1 draw no type icon. From 2 on, types 3 and 4 give icons at y 44 and 66, while
    // a species with type 5 twice gets one.
    if (status > 1) {
        Sync();
        Env(Rgba(255, 255, 255, 255));
        BookLib_DrawTypeIcon(268, 44, z->type1);
        if (z->type2 != z->type1) {
            BookLib_DrawTypeIcon(268, 66, z->type2);
        }
    }
    Sync();
    Env(Rgba(220, 255, 230, 255));
    RenderMode(0x0F0A4000);
    DrawSprite(270, 1, 268, 22);
    CallList(kSpriteEndList);
}

void DrawTexts(const ZoomView* z) {
    Text_Begin();
    Text_SetFont(1, 0);
    const char* name = Text_GetSpeciesName(ZoomView_ShownSpecies(z->species));
    Text_DrawAligned(65, 29, 1, name != nullptr ? name : "");
    Text_Layout(static_cast<TextPrinter*>(gLabShared.textPrinter), z->helpTextX, 201, z->helpText, 1);
    Text_End();
}

// In 1-cycle mode a rectangle's right and lower edges are left out, unlike in fill mode, so the
// far corners here lie one pixel further out. The first rectangle covers x 108 to 262 and y 23 to
// 25: the ruler's line with one pixel above and below it.
void DrawOutlines(const ZoomView* z) {
    Sync();
    Emit(0xE3000A01, 0);  // 1-cycle
    Combine(0xFCFFFFFF, 0xFFFE793C);
    RenderMode(0x5F505240);
    FillRect(108, 23, 263, 26);
    FillRect(107, 21, 110, 28);
    FillRect(261, 21, 264, 28);
    FillRect(29, 51, 32, 217);
    FillRect(27, 50, 34, 53);
    FillRect(27, 215, 34, 218);
    FillRect(27, 21, 104, 47);
    FillRect(z->helpBoxX - 1, 193, z->helpBoxX + z->helpBoxW + 1, 219);
}

}  // namespace

void ZoomView_DrawBackdrop(bool dim) {
    LabUi_SetBackdropColor(dim);
    SpriteImage* picture = Sprite_Get(60, 0);
    if (picture == nullptr) {
        return;
    }
    const auto* pixels = static_cast<const uint8_t*>(Sprite_GetPixels(picture));
    const int32_t size = Sprite_GetPixelSize(picture);
    const int32_t rowBytes = size == 0 ? kPictureWidth / 2 : kPictureWidth << (size - 1);
    // Texture coordinates in 10.5 fixed point: -0.5, 159.5 and 23.5 texels; steps of one texel.
    constexpr int32_t kHalf = -16, kRight = 159 * 32 + 16, kBottom = 23 * 32 + 16;
    for (int32_t y = 0; y < kPictureHeight; y += kStripRows) {
        Gfx_LoadTextureBlock(pixels + rowBytes * y, Sprite_GetFormat(picture), size, kPictureWidth, kStripRows, 0,
                             0, 2, 2, 0, 0, 0, 0);
        Gfx_TexRect(0, y, kPictureWidth, kStripRows, kHalf, kHalf, 1024, 1024, kCycle1);
        Gfx_TexRect(160, y, kPictureWidth, kStripRows, kRight, kHalf, -1024, 1024, kCycle1);
        // The lower copies start at the strip's last row and step upwards. The strip of y 24 lands
        // on rows 192 to 215, with the picture's row 24 on screen row 215.
        Gfx_TexRect(0, 216 - y, kPictureWidth, kStripRows, kHalf, kBottom, 1024, -1024, kCycle1);
        Gfx_TexRect(160, 216 - y, kPictureWidth, kStripRows, kRight, kBottom, -1024, -1024, kCycle1);
    }
}

// The caller loads the frame's texture first. Its columns hold four pieces of 8: the left side,
// the right side and the two bottom corners; the sides start at row 0 and so bring the top corners
// with them. The box must be wider than 16 and higher than 8 pixels for the edges to have a size.
void ZoomView_DrawFrameBox(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Columns of the loaded texture's row 0, in 10.5 fixed point.
    constexpr int32_t kColumn = 32;
    // A horizontal step of 0 repeats column 7 over the whole edge, so one texture fits any width;
    // the bottom edge does the same with column 23.
    Gfx_TexRect(x + 8, y, w - 16, 8, 7 * kColumn, 0, 0, 1024, kCycle1);
    Gfx_TexRect(x, y, 8, h - 8, 0, 0, 1024, 1024, kCycle1);
    Gfx_TexRect(x + w - 8, y, 8, h - 8, 8 * kColumn, 0, 1024, 1024, kCycle1);
    Gfx_TexRect(x, y + h - 8, 8, 8, 16 * kColumn, 0, 1024, 1024, kCycle1);
    Gfx_TexRect(x + w - 8, y + h - 8, 8, 8, 24 * kColumn, 0, 1024, 1024, kCycle1);
    Gfx_TexRect(x + 8, y + h - 8, w - 16, 8, 23 * kColumn, 0, 0, 1024, kCycle1);
}

void ZoomView_Draw() {
    ZoomView* z = gZoomView;
    // The model moves once for each frame drawn, so the draws made during the fades go through the
    // same update as those of the running loop.
    ZoomView_UpdateModel(z);
    Screen_BeginDraw();
    ZoomView_DrawBackdrop(false);
    Sync();
    Emit(0xE3000C00u, 0x80000u);  // texture perspective
    Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
    Scene_NextFrame();
    if (z->view.root != nullptr) {
        Scene_DrawRoot(z->view.root);
    }
    const int32_t status = BookLib_GetStatus(z->species);
    if (status == 1) {
        // Drawn over the finished model but before the rulers, panes and texts, which therefore
        // keep their full colours at status 1.
        ZoomView_DrawBackdrop(true);
    }
    DrawRulers();
    DrawPanes(z);
    DrawSprites(z, status);
    DrawTexts(z);
    DrawOutlines(z);
    Screen_PresentFrame();
}
