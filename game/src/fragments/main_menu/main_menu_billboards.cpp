// The main menu's billboards: their set-up, the strips the signs and the pointer are drawn in, the
// pointer's shadow and body with their placements, and the pointer's two nodes drawn as the scene
// would draw them.
#include <algorithm>

#include "fragments/main_menu/main_menu.h"
#include "fragments/menu_library/dialog_draw.h"
#include "fragments/menu_library/menu_library.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "libultra/gu.h"
#include "host/dl/dl.h"

using namespace FrontEndDraw;

namespace {

constexpr float kPlaneZ = -579.0f;
constexpr int32_t kShadowRows = 34;
constexpr int32_t kBodyStripRows = 24;
constexpr int32_t kBodyStrips = 3;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// How much of the ground's size and shade the pointer keeps at height y: 1 on the ground at y 320,
// 0 at y -40 and above.
float GroundShare(const MainMenuPointer* p) {
    return Clamp01((320.0f - float(p->y)) / -360.0f + 1.0f);
}

// The billboards' set-up. The fragment's own list has no known address; it is relied on only for
// one-cycle textured triangles, the sprite's texels times the environment colour (the one colour
// the billboards set: the body's grey level and the shadow's alpha), blended over what is drawn,
// neither culled (a mirrored node turns its triangles round) nor depth-tested.
void BillboardSetUp() {
    Sync();
    Emit(0xE3000A01, 0x00000000);  // one cycle
    Emit(0xE3000E02, 0x00000000);  // no palette
    Emit(0xE3001201, 0x00002000);  // bilinear filtering
    Emit(0xD7000002, 0xFFFFFFFF);  // textures on, tile 0, full scale
    Emit(0xD9000000, 0x00200004);  // shading only: no depth, culling or lighting
    Emit(0xFC129A25, 0xFF37FFFF);  // texel 0 times the environment colour, colour and alpha
    RenderMode(0x00504240);
}

// The node's matrix: its scale, then its translation (row vectors), handed over as the scene's
// are, so that the pictures between two frames move it.
bool LoadNodeMatrix(const MainMenuPlacement& place) {
    auto* m = static_cast<Mtx*>(Gfx_AllocListTail(sizeof(Mtx)));
    if (m == nullptr) {
        return false;
    }
    float f[4][4];
    guScaleF(f, place.scale_x, place.scale_y, 1.0f);
    f[3][0] = place.x;
    f[3][1] = place.y;
    f[3][2] = place.z;
    guMtxF2L(f, m);
    Emit(0xDA380003, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_matrix(reinterpret_cast<uintptr_t>(m)))));
    return true;
}

// The strips of a picture from (x, y) downward in the vertices taken for them: each strip's
// `rows` rows (fewer in the last) loaded as a texture block clamped on both axes and drawn as one
// quad, the next strip starting where the last ended.
void Strips(GfxVertex* vertices, int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
            int32_t format, int32_t size, int32_t rows, int32_t strips, int32_t palette) {
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    const int32_t row_bytes = size == 3 ? width * 4 : size == 2 ? width * 2 : size == 1 ? width : width / 2;
    int32_t top = y, done = 0;
    // A strip of no rows (the picture used up) draws nothing and is left out.
    for (int32_t i = 0; i < strips && done < height; i++) {
        const int32_t r = std::min(rows, height - done);
        GfxVertex* v = vertices + 4 * i;
        Gfx_SetVertex(v + 0, x, top, 0, 0, 0, 255, 255, 255, 255);
        Gfx_SetVertex(v + 1, x, top - r, 0, 0, 32 * r, 255, 255, 255, 255);
        Gfx_SetVertex(v + 2, x + width, top - r, 0, 32 * width, 32 * r, 255, 255, 255, 255);
        Gfx_SetVertex(v + 3, x + width, top, 0, 32 * width, 0, 255, 255, 255, 255);
        Gfx_LoadTextureBlock(bytes + size_t(done) * size_t(row_bytes), format, size, width, r, 0, palette, 2, 2, 0, 0,
                             0, 0);
        Emit(0x01004008, uint64_t(reinterpret_cast<uintptr_t>(v)));
        Emit(0x06000204, 0x00000406);
        done += r;
        top -= r;
    }
}

GfxVertex* TakeVertices(int32_t strips) {
    return static_cast<GfxVertex*>(Gfx_AllocListTail(uint32_t(strips) * 4 * sizeof(GfxVertex)));
}

// A pointer billboard: a sprite's quad from (-w/2, h/2) down over its first `height` rows, in
// strips, in the environment colour.
void PointerBillboard(SpriteImage* sprite, int32_t height, int32_t rows, int32_t strips, uint32_t environment) {
    const int32_t w = sprite->width;
    GfxVertex* vertices = w > 0 && height > 0 ? TakeVertices(strips) : nullptr;
    if (vertices == nullptr) {
        return;
    }
    BillboardSetUp();
    Env(environment);
    Strips(vertices, -w / 2, sprite->height / 2, w, height, Sprite_GetPixels(sprite), sprite->format, sprite->size,
           rows, strips, 0);
}

}  // namespace

void MainMenu_PlaceShadow(const MainMenuPointer* p, MainMenuPlacement* out) {
    const float k = GroundShare(p);
    const bool side = (p->flags & 1) != 0;
    out->x = float(p->x) - 320.0f;
    out->y = 240.0f - float(350 + p->offset_y);
    out->z = kPlaneZ;
    out->scale_x = side ? -p->scale_x * k : p->scale_x * k;
    out->scale_y = k * p->scale_y;
}

void MainMenu_PlaceBody(const MainMenuPointer* p, MainMenuPlacement* out) {
    const bool side = (p->flags & 1) != 0;
    out->x = float(p->x) - 320.0f;
    out->y = 240.0f - float(p->y);
    out->z = kPlaneZ;
    out->scale_x = side ? -p->scale_x : p->scale_x;
    out->scale_y = p->scale_y;
}

int32_t MainMenu_GetTexScale(int32_t width) {
    if (width <= 0 || width > 2048) {
        return 0;
    }
    return (2048 / width) & ~1;
}

void MainMenu_DrawBillboardStrips(int32_t x, int32_t y, int32_t width, int32_t height, const void* pixels,
                                  int32_t format, int32_t size, int32_t rows, int32_t strips, int32_t palette) {
    if (rows <= 0 || strips <= 0 || width <= 0 || height <= 0 || pixels == nullptr) {
        return;
    }
    GfxVertex* vertices = TakeVertices(strips);
    if (vertices == nullptr) {
        return;
    }
    BillboardSetUp();
    Strips(vertices, x, y, width, height, pixels, format, size, rows, strips, palette);
}

void MainMenu_DrawShadowBillboard(const MainMenuPointer* p, SpriteImage* sprite) {
    if (sprite == nullptr) {
        return;
    }
    const int32_t alpha = MainMenu_Round(Clamp01((320.0f - float(p->y)) / -200.0f + 1.0f) * 255.0f);
    PointerBillboard(sprite, std::min<int32_t>(sprite->height, kShadowRows), kShadowRows, 1, Rgba(255, 255, 255, alpha));
}

void MainMenu_DrawBodyBillboard(const MainMenuPointer* p, SpriteImage* sprite) {
    if (sprite == nullptr) {
        return;
    }
    const int32_t c = MainMenu_Round(GroundShare(p) * 255.0f);
    PointerBillboard(sprite, std::min<int32_t>(sprite->height, kBodyStripRows * kBodyStrips), kBodyStripRows,
                     kBodyStrips, Rgba(c, c, c, 255));
}

void MainMenu_DrawPointer(const MainMenuPointer* p) {
    if (p->sprites[0] == nullptr && p->sprites[1] == nullptr) {
        return;
    }
    // The scene's plane at z -579 onto the screen, pixel for pixel: x -320..320, y -240..240.
    if (!MenuLib_SetOrthoView(-320.0f, 320.0f, -240.0f, 240.0f, 1.0f, 2000.0f)) {
        return;
    }
    MainMenuPlacement place;
    MainMenu_PlaceShadow(p, &place);
    if (p->sprites[0] != nullptr && LoadNodeMatrix(place)) {
        MainMenu_DrawShadowBillboard(p, p->sprites[0]);
    }
    MainMenu_PlaceBody(p, &place);
    if (p->sprites[1] != nullptr && LoadNodeMatrix(place)) {
        MainMenu_DrawBodyBillboard(p, p->sprites[1]);
    }
}
