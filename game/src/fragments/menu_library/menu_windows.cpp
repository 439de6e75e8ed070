// The menu library's windows and panels, drawn piece by piece from small textures: the 16-pixel
// window frame, shaded fills, the 8-pixel frame, small frames and panels, ramps, the bevel and
// scroll panels, the picture frame, the disc, rounded boxes and the rounded corner, open frames;
// the colour window (a window frame over a top-to-bottom ramp between two colours) and the rounded
// panel (the rounded box with its corner texture loaded); the orthographic views (the screen's, and
// one of given bounds, which the main menu's pointer takes); the screen's 2D triangle set-up with
// the gradient quads (their records from the list tail, nothing drawn without room; the plain and
// opaque ones at alpha 255, the translucent one, which the team selection's frames and panels use,
// at each colour's low byte); the divider lines and screen tiling; and the warped picture (a 640 x
// 480 picture through a grid of triangles whose points a callback moves: five strips of 128 pixels
// in bands of 5 x 4 points, a 32 x 32 tile loaded for each cell; nothing drawn without room in the
// list tail).
#include <algorithm>
#include <cmath>

#include "fragments/menu_library/menu_commands.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/identity.h"
#include "graphics/texture.h"
#include "graphics/sprite.h"
#include "libultra/gu.h"
#include "host/dl/dl.h"

using namespace MenuCommands;

namespace {

// One piece of a table: (x, y, width, height, s, t, dsdx, dtdy).
struct Piece {
    // `s` and `t` are whole texels, and the steps are texels per pixel: 1 copies, 0 stretches a
    // single row or column, and -1 reads backwards. The bevel panel's table stores right and
    // bottom in `w` and `h` instead.
    int32_t x, y, w, h, s, t, dsdx, dtdy;
};

// Relies on the caller having loaded the texture and set the colours and modes; the pieces are
// drawn in table order.
void DrawPieces(const Piece* pieces, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        const Piece& p = pieces[i];
        MenuLib_DrawTexRectClipped(float(p.x), float(p.y), float(p.w), float(p.h), int16_t(p.s), int16_t(p.t),
                                   float(p.dsdx), float(p.dtdy));
    }
}

uint32_t ColourWord(const uint8_t* c, int32_t alpha) {
    return Rgba(c[0], c[1], c[2], alpha);
}

// Colour `a` becomes the environment and `b` the primitive, the same order as in
// MenuLib_DrawRampFill, so a panel's frame and fill match when given the same pair.
void SmallFrame(int32_t X, int32_t Y, int32_t W, int32_t H, const uint8_t* a, const uint8_t* b) {
    BeginTextures();
    LoadTexture(kMenuSpriteSmallFrame);
    Prim(ColourWord(b, 0), false);
    Env(ColourWord(a, 255));
    Combine(kCombineTwoColour);
    RenderMode(kRenderPieces);
    // The four corners sit side by side in the texture at s = 0, 8, 16 and 24. Each edge repeats
    // one row or column of a corner through a zero step, so it stretches to any length without
    // another texture.
    const Piece pieces[] = {
        {X, Y, 8, 8, 0, 0, 1, 1},
        {X + W - 8, Y, 8, 8, 8, 0, 1, 1},
        {X, Y + H - 8, 8, 8, 16, 0, 1, 1},
        {X + W - 8, Y + H - 8, 8, 8, 24, 0, 1, 1},
        {X, Y + 8, 8, H - 16, 0, 7, 1, 0},
        {X + 8, Y, W - 16, 8, 8, 0, 0, 1},
        {X + W - 8, Y + 8, 8, H - 16, 8, 7, 1, 0},
        {X + 8, Y + H - 8, W - 16, 8, 24, 0, 0, 1},
    };
    DrawPieces(pieces, 8);
    EndTextures();
}

// The vertices' alpha is 255, or with `alpha` each colour's low byte.
void GradientQuad(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t top, uint32_t bottom, uint32_t mode,
                  bool alpha = false) {
    // The vertices must outlive this call because the display list only points to them, hence list
    // memory and not the stack. The view is set last in the test below, so its commands go out
    // only when the other checks have passed.
    auto* v = static_cast<GfxVertex*>(Gfx_AllocListTail(4 * sizeof(GfxVertex)));
    if (v == nullptr || W < 0 || H < 0 || !MenuLib_SetScreenOrtho()) {
        return;
    }
    // Colour words hold red in the top byte and alpha in the lowest: 0x303890FF gives 48, 56, 144.
    // The depth of -1 lies inside the screen view's range of -2 to 2.
    auto set = [&](int32_t i, int32_t x, int32_t y, uint32_t c) {
        Gfx_SetVertex(&v[i], x, y, -1, 0, 0, int32_t(c >> 24), int32_t(c >> 16 & 0xFF), int32_t(c >> 8 & 0xFF),
                      alpha ? int32_t(c & 0xFF) : 255);
    };
    set(0, X, Y, top);
    set(1, X + W, Y, top);
    set(2, X, Y + H, bottom);
    set(3, X + W, Y + H, bottom);
    Sync();
    Emit(0xE3000A01, 0);
    Prim(Rgba(0, 0, 0, 255));
    Emit(0xD9FDFFFE, 0);
    Combine(kCombineVertexColour);
    RenderMode(mode);
    // Loads the four vertices. The triangles below name them by doubled index: 0, 2, 3 and then 0,
    // 3, 1, which share the diagonal from top left to bottom right.
    Gfx_Append(&gGfxWritePos, 0x01004008, uint64_t(reinterpret_cast<uintptr_t>(v)));
    Emit(0x06000406, 0x00000602);
}

}  // namespace

// Two 16-pixel corners overlap completely at the minimum size, and anything smaller draws nothing.
void MenuLib_DrawWindowFrame(int32_t X, int32_t Y, int32_t W, int32_t H) {
    if (W < 16 || H < 16) {
        return;
    }
    BeginTextures();
    LoadTexture(kMenuSpriteWindowFrame);
    RenderMode(kRenderPieces);
    // The corners are stacked in the texture at t = 0, 16, 32 and 48. The edges are 15 thick and
    // start at 15, so they overlap the corners by a pixel: at height 100 the sides run from 15 to
    // 85, while the lower corners start at 84.
    const Piece pieces[] = {
        {X, Y, 16, 16, 0, 0, 1, 1},
        {X + W - 16, Y, 16, 16, 0, 16, 1, 1},
        {X, Y + H - 16, 16, 16, 0, 32, 1, 1},
        {X + W - 16, Y + H - 16, 16, 16, 0, 48, 1, 1},
        {X, Y + 15, 15, H - 30, 0, 12, 1, 0},
        {X + 15, Y, W - 30, 15, 0, 16, 0, 1},
        {X + W - 15, Y + 15, 15, H - 30, 1, 30, 1, 0},
        {X + 15, Y + H - 15, W - 30, 15, 0, 49, 0, 1},
    };
    DrawPieces(pieces, 8);
    EndTextures();
}

void MenuLib_FillRectShaded(int32_t X, int32_t Y, int32_t W, int32_t H, float k, const uint8_t* colour) {
    if (W < 0 || H < 0) {
        return;
    }
    // The darkening is cubic: k = 0 keeps the colour, k = 0.5 leaves an eighth of it (200 becomes
    // 25), and k = 1 is black.
    const float dark = (1.0f - k) * (1.0f - k) * (1.0f - k);
    Emit(0xE3000A01, 0x00100000);
    Prim(Rgba(0, 0, 0, 255));
    Env(Rgba(int32_t(float(colour[0]) * dark), int32_t(float(colour[1]) * dark), int32_t(float(colour[2]) * dark),
             255));
    Combine(kCombineShadedFill);
    RenderMode(kRenderFills);
    MenuLib_DrawTexRectClipped(float(X), float(Y), float(W), float(H), 0, 0, 1.0f, 1.0f);
}

void MenuLib_DrawFilledWindow(int32_t X, int32_t Y, int32_t W, int32_t H) {
    MenuLib_DrawWindowFrame(X, Y, W, H);
    // The fill starts 8 pixels in and stops 11 short of the far edges. In a window narrower or
    // lower than 19 that size is negative, and the fill skips itself.
    MenuLib_FillRectShaded(X + 8, Y + 8, W - 19, H - 19, 0.0f, gMenuWindowFill);
}

void MenuLib_DrawSmallFrame(int32_t X, int32_t Y, int32_t W, int32_t H, const uint8_t* a, const uint8_t* b) {
    if (W < 16 || H < 16) {
        return;
    }
    SmallFrame(X, Y, W, H, a, b);
}

// Stretches the same 64-texel ramp over whichever axis is asked for. The size check also protects
// the divisions by W and H below.
void MenuLib_DrawRampFill(int32_t vertical, int32_t X, int32_t Y, int32_t W, int32_t H, const uint8_t* a,
                          const uint8_t* b) {
    if (W <= 0 || H <= 0) {
        return;
    }
    BeginTextures();
    LoadTexture(kMenuSpriteRamp);
    Prim(ColourWord(b, 0), false);
    Env(ColourWord(a, 255));
    RenderMode(kRenderFills);
    Combine(kCombineTwoColour);
    if (vertical == 0) {
        MenuLib_DrawTexRectClipped(float(X), float(Y), float(W), float(H), 0, 0, 64.0f / float(W), 0.0f);
    } else {
        // This form exchanges the texture axes, so the ramp runs down the screen. 65536 / H is 64
        // texels at 1024 per texel: a height of 64 gives exactly 1024, one texel per pixel.
        RawTexRect(0xE5000000, X, Y, X + W, Y + H, 0, 0, int32_t(65536 / H), 0);
    }
    EndTextures();
}

void MenuLib_DrawSmallPanel(int32_t X, int32_t Y, int32_t W, int32_t H, const uint8_t* a, const uint8_t* b) {
    MenuLib_DrawSmallFrame(X, Y, W, H, a, b);
    // The ramp starts 5 pixels in and ends 8 short of the right and bottom edges, within the frame
    // drawn just before.
    MenuLib_DrawRampFill(0, X + 5, Y + 5, W - 13, H - 13, a, b);
}

void MenuLib_DrawDefaultSmallPanel(int32_t X, int32_t Y, int32_t W, int32_t H) {
    MenuLib_DrawSmallPanel(X, Y, W, H, gMenuPanelEnvColour, gMenuPanelPrimColour);
}

// `vertical` affects only the ramp inside; the border is the same either way.
void MenuLib_DrawBevelPanel(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t vertical) {
    if (H < 4) {
        return;
    }
    BeginTextures();
    LoadTexture(kMenuSpriteBevel);
    RenderMode(kRenderPieces);
    // (left, top, right, bottom, s, t, dsdx, dtdy) in whole pixels and texels.
    const Piece corners[] = {
        {X, Y, X + 3, Y + 2, 0, 0, 1, 1},
        {X + W - 3, Y, X + W, Y + 2, 3, 0, 1, 1},
        {X, Y + H - 2, X + 3, Y + H, 6, 0, 1, 1},
        {X + W - 3, Y + H - 2, X + W, Y + H, 9, 0, 1, 1},
        {X, Y + 3, X + 3, Y + H - 3, 0, 2, 1, 0},
        {X + 3, Y, X + W - 3, Y + 3, 3, 0, 0, 1},
        {X + W - 3, Y + 3, X + W, Y + H - 3, 9, 0, 1, 0},
        {X + 3, Y + H - 3, X + W - 3, Y + H, 9, 0, 0, 1},
    };
    for (const Piece& p : corners) {
        // Scales the table's whole numbers to the command's units: 32 to a texel for coordinates
        // and 1024 for one texel per pixel in steps.
        RawTexRect(0xE4000000, p.x, p.y, p.w, p.h, p.s * 32, p.t * 32, p.dsdx * 1024, p.dtdy * 1024);
    }
    EndTextures();
    // Fills the area inside the 3-pixel border. It loads another texture, so it has to follow the
    // border pieces; at a height or width of 6 or less it draws nothing.
    MenuLib_DrawRampFill(vertical, X + 3, Y + 3, W - 6, H - 6, gMenuPanelEnvColour, gMenuPanelPrimColour);
}

void MenuLib_DrawBevelPanelVertical(int32_t X, int32_t Y, int32_t W, int32_t H) {
    MenuLib_DrawBevelPanel(X, Y, W, H, 1);
}

void MenuLib_DrawBevelPanelHorizontal(int32_t X, int32_t Y, int32_t W, int32_t H) {
    MenuLib_DrawBevelPanel(X, Y, W, H, 0);
}

void MenuLib_DrawScrollPanel(int32_t X, int32_t Y, int32_t W, int32_t H, float f) {
    MenuLib_DrawBevelPanelVertical(X, Y, W, H);
    // Keeps the arrows inside the panel even when `f` strays outside 0 to 1; the full-screen
    // scissor is put back at the end for whatever is drawn next.
    MenuLib_SetScissorNonNegative(X, Y, W, H);
    BeginTextures();
    Combine(kCombineTinted);
    RenderMode(kRenderPieces);
    Prim(Rgba(255, 255, 0, 255));
    // The line where the two arrows meet. It runs from Y + 13 to Y + H - 13, which leaves each
    // 10-pixel arrow 3 pixels from the edge at the extremes. With Y = 0, H = 126 and f = 0.5 it is
    // 63, so the up arrow covers 53 to 63 and the down arrow 63 to 73.
    const int32_t p = int32_t(float(H - 26) * f + float(Y + 13));
    LoadTexture(kMenuSpriteArrowUp);
    MenuLib_DrawTexRectClipped(float(X + 3), float(p - 10), 16.0f, 10.0f, 0, 0, 1.0f, 1.0f);
    LoadTexture(kMenuSpriteArrowDown);
    MenuLib_DrawTexRectClipped(float(X + 3), float(p), 16.0f, 10.0f, 0, 0, 1.0f, 1.0f);
    EndTextures();
    MenuLib_SetFullScreenScissor();
}

// Draws a frame with the cached picture scaled into it. A nonzero `keep_scissor` leaves the
// caller's clipping in force; otherwise the function sets its own and ends by restoring the full
// screen.
void MenuLib_DrawPictureFrame(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t keep_scissor,
                              const uint8_t* colour) {
    if (W < 16 || H < 16) {
        return;
    }
    BeginTextures();
    Sync();
    RenderMode(kRenderOpaque);
    Env(ColourWord(colour, 255));
    if (keep_scissor == 0) {
        const int32_t left = std::max(X, 0);
        const int32_t top = std::max(Y, 0);
        // A negative X or Y takes its off-screen part from the size: X = -20 with W = 100 leaves
        // 80, and the 4-pixel trim below makes 76. At X = 600 the same width is cut to the 40
        // pixels left on the screen.
        int32_t w = W + std::min(X, 0);
        int32_t h = H + std::min(Y, 0);
        w = left + w - 4 < 640 ? w - 4 : 640 - left;
        h = top + h - 4 < 480 ? h - 4 : 480 - top;
        if (Y >= 480 || X >= 640 || w <= 0 || h <= 0) {
            Gfx_SetScissor(&gGfxWritePos, 0, 0, 0, 0);
        }
        Gfx_SetScissor(&gGfxWritePos, int16_t(left), int16_t(top), int16_t(std::max(w, 0)), int16_t(std::max(h, 0)));
    }
    LoadTexture(kMenuSpritePictureFrame);
    // The corners are stacked at t = 0, 8, 16 and 24, and the edges stretch a row or column of
    // them. The frame is drawn before the picture because loading the picture replaces its
    // texture.
    const Piece pieces[] = {
        {X, Y, 8, 8, 0, 0, 1, 1},
        {X + W - 8, Y, 8, 8, 0, 8, 1, 1},
        {X, Y + H - 8, 8, 8, 0, 16, 1, 1},
        {X + W - 8, Y + H - 8, 8, 8, 0, 24, 1, 1},
        {X, Y + 8, 8, H - 16, 0, 7, 1, 0},
        {X + 8, Y, W - 16, 8, 7, 0, 0, 1},
        {X + W - 8, Y + 8, 8, H - 16, 0, 14, 1, 0},
        {X + 8, Y + H - 8, W - 16, 8, 7, 16, 0, 1},
    };
    DrawPieces(pieces, 8);
    RenderMode(kRenderOpaque);
    SpriteImage* picture = MenuLib_GetCachedSprite(kMenuSpritePicture);
    if (picture != nullptr) {
        Sprite_LoadTexture(picture);
        // The scale fits the picture to W - 6 by H - 6, but only W - 10 by H - 10 is drawn, so its
        // last part is cut. A 64-wide picture at W = 70 is drawn at one texel per pixel and shows
        // 60 columns.
        MenuLib_DrawTexRectClipped(float(X + 3), float(Y + 3), float(W - 10), float(H - 10), 0, 0,
                                   float(picture->width) / float(W - 6), float(picture->height) / float(H - 6));
    }
    if (keep_scissor == 0) {
        MenuLib_SetFullScreenScissor();
    }
    EndTextures();
}

// Only loads, so one call can serve several MenuLib_DrawDisc calls as long as no other texture is
// loaded in between. Without a cached sprite the texture in place stays.
void MenuLib_LoadDiscTexture32() {
    SpriteImage* disc = MenuLib_GetCachedSprite(kMenuSpriteDisc);
    if (disc != nullptr) {
        // Mirrored on both axes, 32-texel masks.
        Gfx_LoadTextureBlock(Sprite_GetPixels(disc), disc->format, disc->size, disc->width, disc->height, 1, 0, 1, 1,
                             5, 5, 0, 0);
    }
}

// Expects the disc texture to be loaded already, and W and H above zero, since both divide the
// texel steps.
void MenuLib_DrawDisc(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t colour) {
    BeginTextures();
    Combine(kCombineTinted);
    Prim(colour);
    // Spans 64 texels on each axis at any size, so mirroring the 32-texel picture fills all four
    // quarters: at W = 64 the step is 1024, one texel per pixel. `t` starts at texel 32 and runs
    // backwards.
    RawTexRect(0xE4000000, X, Y, X + W, Y + H, 0, 32 * 32, int32_t(32768.0f / (0.5f * float(W))),
               -int32_t(32768.0f / (0.5f * float(H))));
    EndTextures();
}

void MenuLib_DrawDiscLoaded(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t colour) {
    MenuLib_LoadDiscTexture32();
    MenuLib_DrawDisc(X, Y, W, H, colour);
}

// The 16-texel counterpart of the disc loader: mirrored on both axes, with a mask of 4 for 16
// texels. MenuLib_DrawRoundedBox expects this texture.
void MenuLib_LoadCornerTexture16() {
    SpriteImage* corner = MenuLib_GetCachedSprite(kMenuSpriteCorner);
    if (corner != nullptr) {
        Gfx_LoadTextureBlock(Sprite_GetPixels(corner), corner->format, corner->size, corner->width, corner->height, 1,
                             0, 1, 1, 4, 4, 0, 0);
    }
}

// Needs the corner texture loaded and at least 32 pixels each way, below which the middle pieces'
// sizes turn negative. It sets no render mode of its own after BeginTextures.
void MenuLib_DrawRoundedBox(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t colour) {
    BeginTextures();
    Combine(kCombineTinted);
    Prim(colour);
    // One corner picture serves all four: a step of -1 starting from 16 reads it backwards, which
    // turns it for the other sides. Edges hold one coordinate still, and the centre holds both,
    // spreading the texel at (16, 0).
    const Piece pieces[] = {
        {X, Y, 16, 16, 0, 16, 1, -1},
        {X + W - 16, Y, 16, 16, 16, 16, -1, -1},
        {X, Y + H - 16, 16, 16, 0, 0, 1, 1},
        {X + W - 16, Y + H - 16, 16, 16, 16, 0, -1, 1},
        {X, Y + 16, 16, H - 32, 0, 0, 1, 0},
        {X + 16, Y, W - 32, 16, 16, 16, 0, -1},
        {X + W - 16, Y + 16, 16, H - 32, 16, 0, -1, 0},
        {X + 16, Y + H - 16, W - 32, 16, 16, 0, 0, 1},
        {X + 16, Y + 16, W - 32, H - 32, 16, 0, 0, 0},
    };
    DrawPieces(pieces, 9);
    EndTextures();
}

// Use this when the corner texture may not be in place; for several boxes in a row, one load
// followed by MenuLib_DrawRoundedBox calls is enough.
void MenuLib_DrawRoundedBoxLoaded(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t colour) {
    MenuLib_LoadCornerTexture16();
    MenuLib_DrawRoundedBox(X, Y, W, H, colour);
}

void MenuLib_DrawColourWindow(int32_t X, int32_t Y, int32_t W, int32_t H, const uint8_t* colour,
                              const uint8_t* second) {
    if (W < 16 || H < 16) {
        return;
    }
    MenuLib_DrawWindowFrame(X, Y, W, H);
    // Same inset as MenuLib_DrawFilledWindow; `colour` goes to the environment and `second` to the
    // primitive.
    MenuLib_DrawRampFill(1, X + 8, Y + 8, W - 19, H - 19, colour, second);
}

void MenuLib_DrawRoundedPanel(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t colour) {
    MenuLib_DrawRoundedBoxLoaded(X, Y, W, H, colour);
}

// Open at the right and bottom: the pieces are three corners, the left side and the top edge, with
// no bottom right corner.
void MenuLib_DrawOpenFrame(int32_t X, int32_t Y, int32_t W, int32_t H, const uint8_t* colour) {
    BeginTextures();
    LoadTexture(kMenuSpriteOpenFrame);
    Combine(kCombineTinted);
    RenderMode(kRenderPieces);
    Prim(ColourWord(colour, 255));
    const Piece pieces[] = {
        {X, Y, 16, 16, 0, 0, 1, 1},          {X, Y + H - 16, 16, 16, 0, 32, 1, 1},
        {X + W - 16, Y, 16, 16, 0, 16, 1, 1}, {X, Y + 16, 16, H - 32, 0, 32, 1, 0},
        {X + 16, Y, W - 32, 16, 0, 16, 0, 1},
    };
    DrawPieces(pieces, 5);
    EndTextures();
}

// Puts a viewport over the whole colour image and loads the given projection. On false nothing has
// been added to the list, because both records are obtained before the first command, and the
// caller should not draw.
bool MenuLib_SetOrthoView(float left, float right, float bottom, float top, float near, float far) {
    const GfxImage* image = Gfx_GetColorImage();
    if (image == nullptr) {
        return false;
    }
    // The list refers to both records by address, so they come from list memory that outlasts this
    // function.
    auto* matrix = static_cast<Mtx*>(Gfx_AllocListTail(sizeof(Mtx)));
    auto* viewport = matrix != nullptr ? static_cast<GfxViewport*>(Gfx_AllocListTail(sizeof(GfxViewport))) : nullptr;
    if (viewport == nullptr) {
        return false;
    }
    Gfx_InitViewport(viewport, image->width, image->height);
    guOrtho(matrix, left, right, bottom, top, near, far, 1.0f);
    Gfx_Append(&gGfxWritePos, 0xDC080008, uint64_t(reinterpret_cast<uintptr_t>(viewport)));
    Emit(0xDB0E0000, 0xFFFF);
    Gfx_Append(&gGfxWritePos, 0xDA380007, uint64_t(reinterpret_cast<uintptr_t>(matrix)));
    return true;
}

// Makes vertex coordinates equal screen pixels with y growing downwards, since the bottom bound is
// the larger one. The bounds lie half a pixel in: a 640-wide image gets 0.5 to 639.5.
bool MenuLib_SetScreenOrtho() {
    const GfxImage* image = Gfx_GetColorImage();
    if (image == nullptr ||
        !MenuLib_SetOrthoView(0.5f, float(image->width) - 0.5f, float(image->height) - 0.5f, 0.5f, -2.0f, 2.0f)) {
        return false;
    }
    // The identity replaces the model matrix left by earlier drawing, which would otherwise still
    // move or scale the vertices.
    Gfx_Append(&gGfxWritePos, 0xDA380003,
               uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_matrix(reinterpret_cast<uintptr_t>(Gfx_IdentityMatrix())))));
    return true;
}

// The unnamed argument is ignored, and so is the low byte of both colours, because the vertices'
// alpha is fixed at 255 here.
void MenuLib_DrawGradientQuad(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t, uint32_t top, uint32_t bottom) {
    GradientQuad(X, Y, W, H, top, bottom, kRenderFills);
}

void MenuLib_DrawGradientQuadOpaque(int32_t X, int32_t Y, int32_t W, int32_t H, int32_t, uint32_t top,
                                    uint32_t bottom) {
    GradientQuad(X, Y, W, H, top, bottom, kRenderOpaque);
}

// The one variant that passes the colours' low bytes on as vertex alpha: 0x10184080 gives 128. Top
// and bottom may differ, which fades the quad down its height.
void MenuLib_DrawGradientQuadTranslucent(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t top, uint32_t bottom) {
    GradientQuad(X, Y, W, H, top, bottom, kRenderOpaque, true);
}

void MenuLib_DrawDividerLines(int32_t X, int32_t Y, int32_t flags, float alpha) {
    struct Line {
        int32_t flag, x, y, w, h;
    };
    // Flags 1 and 2 select the two upright lines and 4 the level one. Each white line lies one
    // pixel right of or below its black partner, giving an engraved look.
    static constexpr Line kBlack[] = {{1, 158, 9, 1, 122}, {2, 312, 9, 1, 122}, {4, 13, 69, 444, 1}};
    static constexpr Line kWhite[] = {{1, 159, 9, 1, 122}, {2, 313, 9, 1, 122}, {4, 13, 70, 444, 1}};
    // An alpha above 0.98 counts as opaque. The fill list and the rectangle call have to agree, so
    // this one choice decides both.
    const bool opaque = alpha > 0.98f;
    CallList(opaque ? kOpaqueFillList : kTranslucentFillList);
    for (const Line* set : {kBlack, kWhite}) {
        const int32_t c = set == kBlack ? 0 : 255;
        for (int32_t i = 0; i < 3; i++) {
            const Line& l = set[i];
            if ((flags & l.flag) == 0) {
                continue;
            }
            if (opaque) {
                Gfx_DrawPrimRect(X + l.x, Y + l.y, l.w, l.h, c, c, c);
            } else {
                Gfx_DrawPrimRectAlpha(X + l.x, Y + l.y, l.w, l.h, c, c, c, AlphaByte(alpha));
            }
        }
    }
}

// Covers 640 x 480 from the top left, with the last column and row running past the edge when the
// size does not divide evenly: a 100-pixel sprite takes 7 columns.
void MenuLib_TileScreen(SpriteImage* sprite, const uint8_t* colour) {
    BeginTextures();
    RenderMode(kRenderFills);
    Env(ColourWord(colour, 255));
    // A width or height of 0 would keep the loops below from ever advancing, so such a sprite
    // draws nothing.
    if (sprite != nullptr && sprite->width > 0 && sprite->height > 0) {
        for (int32_t x = 0; x < 640; x += sprite->width) {
            for (int32_t y = 0; y < 480; y += sprite->height) {
                Sprite_Draw(x, y, sprite, 0, 0);
            }
        }
    }
    EndTextures();
}

void MenuLib_DrawWarpedImage(MenuWarpCallback callback, const uint16_t* picture, int32_t value) {
    // Five strips of 128 pixels, each in five bands of 96: a band is 5 x 4 grid points 32 pixels
    // apart, loaded at once, and its 4 x 3 cells each draw with their own 32 x 32 tile. A point's
    // texture coordinates are its place in the picture, which the tile's corner offsets.
    constexpr int32_t kCell = 32, kColumns = 5, kRows = 4, kStrips = 5, kBands = 5;
    constexpr int32_t kPoints = kColumns * kRows;
    // One block of 500 vertices for all 25 bands; `v` moves on by 20 after each band, since the
    // list still refers to the earlier ones.
    auto* v = static_cast<GfxVertex*>(Gfx_AllocListTail(kStrips * kBands * kPoints * sizeof(GfxVertex)));
    if (v == nullptr || picture == nullptr || callback == nullptr || !MenuLib_SetScreenOrtho()) {
        return;
    }
    Sync();
    Emit(0xE3000A01, 0x00100000);
    Emit(0xD9000000, 0);
    Combine(kCombineWarpSetUp);
    RenderMode(kRenderFills);
    // The strips' own list: textures on, each cell's texel through both cycles.
    Emit(0xD7000002, 0xFFFFFFFF);
    Combine(kCombineTexelTwoCycle);
    for (int32_t strip = 0; strip < kStrips; strip++) {
        for (int32_t band = 0; band < kBands; band++, v += kPoints) {
            const int32_t x0 = strip * (kColumns - 1) * kCell;
            const int32_t y0 = band * (kRows - 1) * kCell;
            for (int32_t j = 0; j < kRows; j++) {
                for (int32_t i = 0; i < kColumns; i++) {
                    const int32_t x = x0 + i * kCell, y = y0 + j * kCell;
                    // The outputs start at the unmoved place, so a callback that leaves them alone
                    // gives an undistorted picture.
                    float out_x = float(x), out_y = float(y);
                    // Neighbouring strips and bands share their border points, and each works them
                    // out anew: x = 128 is asked for by strips 0 and 1. The callback must give the
                    // same answer for the same x and y within a call, or gaps open along the
                    // borders.
                    callback(x, y, &out_x, &out_y, value);
                    // Only the position is warped. The texture coordinates keep the point's
                    // original place at 32 to a texel, and the largest, 640 * 32 = 20480, still
                    // fits a signed 16-bit value.
                    Gfx_SetVertex(&v[j * kColumns + i], int32_t(std::lround(out_x)), int32_t(std::lround(out_y)), -1,
                                  x * 32, y * 32, 255, 255, 255, 255);
                }
            }
            Gfx_Append(&gGfxWritePos, 0x01000000 | uint32_t(kPoints) << 12 | uint32_t(kPoints) << 1,
                       uint64_t(reinterpret_cast<uintptr_t>(v)));
            // The points are loaded once for the band, but the tile changes for each cell, so
            // every cell's load must come directly before its own two triangles.
            for (int32_t j = 0; j + 1 < kRows; j++) {
                for (int32_t i = 0; i + 1 < kColumns; i++) {
                    const int32_t x = x0 + i * kCell, y = y0 + j * kCell;
                    Gfx_LoadTextureTile(picture, 0, 2, kMenuScreenWidth, kMenuScreenHeight, x, y, x + kCell - 1,
                                        y + kCell - 1, 0, 2, 2, 0, 0, 0, 0);
                    // Points are numbered along the rows, five to a row: the cell at j = 1, i = 2
                    // has corners 7, 8, 12 and 13. The command takes these indices doubled.
                    const uint32_t tl = uint32_t(j * kColumns + i), tr = tl + 1, bl = tl + kColumns, br = bl + 1;
                    Emit(0x06000000 | (tl * 2) << 16 | (bl * 2) << 8 | br * 2, (tl * 2) << 16 | (br * 2) << 8 | tr * 2);
                }
            }
        }
    }
    // Ends the textured state switched on before the strips, so that it does not carry over into
    // later drawing.
    Emit(0xD7000000, 0);
}
