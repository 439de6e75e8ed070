// The scenes' caption box and A prompt.
#include "fragments/move_relearn_scene/scene_box.h"

#include <algorithm>

#include "fragments/menu_library/dialog_draw.h"
#include "graphics/texture.h"
#include "graphics/sprite.h"

using namespace FrontEndDraw;

namespace {

// Draws a caption box in two passes, a flat rectangle in the fill colour and then a frame cut from
// one column of pieces, and separately an animated prompt sprite. No state is kept between calls:
// each pass sets the texture set-up and render mode it draws with. Art that cannot be had leaves
// out only the drawing that needs it, without a report.
constexpr uint32_t kTranslucentMode = 0x00504240;
constexpr int32_t kPiece = 16;

}  // namespace

void SceneBox_Draw(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* fill, int32_t alpha,
                   int32_t inset) {
    if (width <= 0 || height <= 0) {
        return;
    }
    CallList(kTextureSetUpSecond);
    RenderMode(kTranslucentMode);
    Emit(0xFCFFFFFF, 0xFFFDF6FBu);  // the primitive colour alone
    Sync();
    Gfx_DrawPrimRectAlpha(x + inset, y + inset, width - 2 * inset, height - 2 * inset, fill[0], fill[1], fill[2],
                          std::clamp(alpha, 0, 255));
    SpriteImage* sheet = Sprite_Get(78, 0);
    // The fill is already queued here, so a box under 32 pixels either way, or one without its
    // sheet, shows as a bare fill.
    if (sheet == nullptr || width < 2 * kPiece || height < 2 * kPiece) {
        return;
    }
    CallList(kTextureSetUp);
    RenderMode(kTranslucentMode);
    Prim(Rgba(255, 255, 255, 255));
    if (Sprite_LoadTexture(sheet) == 0) {
        return;
    }
    // Pieces 0-3: the top-left, top-right, bottom-left and bottom-right corners; the edges repeat
    // the corners' middle row and column.
    const int32_t right = x + width - kPiece, bottom = y + height - kPiece;
    const int32_t corners[4][2] = {{x, y}, {right, y}, {x, bottom}, {right, bottom}};
    // Texture coordinates carry 5 fraction bits, so piece 3 starts at 48 << 5 = 1536; the step
    // 1024 is one texel a pixel.
    for (int32_t k = 0; k < 4; k++) {
        Gfx_TexRect(corners[k][0], corners[k][1], kPiece, kPiece, 0, kPiece * k << 5, 1024, 1024, 0);
    }
    const int32_t inner_w = width - 2 * kPiece, inner_h = height - 2 * kPiece;
    // A step of 0 holds one texel along the edge, so column 8 or row 8 of a corner stretches to
    // any length. The right edge takes row 8 of piece 1, which is row 24 of the sheet.
    Gfx_TexRect(x + kPiece, y, inner_w, kPiece, 8 << 5, 0, 0, 1024, 0);
    Gfx_TexRect(x + kPiece, bottom, inner_w, kPiece, 8 << 5, 2 * kPiece << 5, 0, 1024, 0);
    Gfx_TexRect(x, y + kPiece, kPiece, inner_h, 0, 8 << 5, 1024, 0, 0);
    Gfx_TexRect(right, y + kPiece, kPiece, inner_h, 0, (kPiece + 8) << 5, 1024, 0, 0);
}

void SceneBox_DrawPrompt(int32_t x, int32_t y, int32_t frames, int32_t alpha) {
    // 25 frames give 25 / 10 = 2, the third image; 30 give 3 % 3 = 0, the first again.
    SpriteImage* image = Sprite_Get(356, (frames / 10) % 3);
    if (image == nullptr || alpha <= 0) {
        return;
    }
    CallList(kTextureSetUp);
    RenderMode(kTranslucentMode);
    Prim(Rgba(255, 255, 255, std::min(alpha, 255)));
    Sprite_Draw(x, y, image, 0, 0);
}
