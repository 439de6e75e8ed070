// Sprite images as display lists of textured 3D strips, and the published texture-load sequences
// they are made of.
#include <algorithm>
#include <cmath>

#include "fragments/minigame_library/mg_sprite.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "host/dl/dl.h"

namespace {

// Turns an image into a vertex array and a display list that draws it as a stack of strips, each
// loaded into texture memory just before its two triangles. MgSprite_PlanStrips chooses the rows
// per strip, MgSprite_BuildVertices lays out the edges, and MgSprite_BuildDisplayList writes the
// commands. MgSprite_MakeDisplayListEx runs them in that order, and the other makers are wrappers
// around it. MgSprite_CountCommands sizes the list, so it must agree with what the builder writes.
constexpr int32_t kStripsPerLoad = 15;
constexpr int32_t kClamp = 2;
// Texels are loaded through tile 7 and drawn through tile 0. Both start at texture memory address
// 0.
constexpr uint32_t kLoadTile = 7;

// Writes at the cursor and moves it on without a bounds check. The caller must have room for the
// whole sequence.
void Put(Gfx** list, uint32_t w0, uint64_t w1) {
    (*list)->w0 = w0;
    (*list)->w1 = w1;
    (*list)++;
}

uint32_t TileBits(int32_t cms, int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt) {
    // These are the low 20 bits of a tile's second word. The callers add the palette at bit 20 and
    // the tile number at bit 24.
    return uint32_t(cmt & 3) << 18 | uint32_t(maskt & 15) << 14 | uint32_t(shiftt & 15) << 10 |
           uint32_t(cms & 3) << 8 | uint32_t(masks & 15) << 4 | uint32_t(shifts & 15);
}

uint32_t Settile(int32_t format, int32_t size, int32_t line) {
    return 0xF5000000u | uint32_t(format & 7) << 21 | uint32_t(size & 3) << 19 | uint32_t(line & 0x1FF) << 9;
}

// A corner of 10.2 fixed point in the upper (12 bits from 12) and lower field.
uint32_t Corner(int32_t s, int32_t t) {
    return uint32_t(s & 0xFFF) << 12 | uint32_t(t & 0xFFF);
}

int16_t Round16(float v) {
    return int16_t(std::lround(v));
}

}  // namespace

void MgGfx_LoadTextureBlock(Gfx** list, uint64_t image, int32_t format, int32_t size, int32_t width, int32_t height,
                            int32_t no_dxt, int32_t palette, int32_t cms, int32_t cmt, int32_t masks, int32_t maskt,
                            int32_t shifts, int32_t shiftt) {
    // Per pixel size: the size the block is loaded as, the texels less one, the 64-bit words of a
    // row and the render tile's line.
    int32_t load_size, texels, words, line;
    switch (size) {
        // Small texels are loaded as 16-bit ones. A 4-bit image of 32 by 32 gives 255 for the
        // count less one, 2 words a row and a line of 2.
        case 0: load_size = 2, texels = ((width * height + 3) >> 2) - 1, words = width / 16, line = ((width >> 1) + 7) >> 3; break;
        case 1: load_size = 2, texels = ((width * height + 1) >> 1) - 1, words = width / 8, line = (width + 7) >> 3; break;
        case 2: load_size = 2, texels = width * height - 1, words = width * 2 / 8, line = (width * 2 + 7) >> 3; break;
        // The line counts 2 bytes a texel although each has 4, because 32-bit texels are split
        // between the two halves of texture memory.
        default: load_size = 3, texels = width * height - 1, words = width * 4 / 8, line = (width * 2 + 7) >> 3; break;
    }
    // A 4-bit row of fewer than 16 texels gives 0 words, which would divide by zero on the next
    // line.
    words = words > 1 ? words : 1;
    // The step is 2048 / words rounded up, so the row counter advances once per row: 2 words give
    // 1024 and 3 give 683.
    const uint32_t dxt = no_dxt != 0 ? 0 : uint32_t((2048 + words - 1) / words);
    const uint32_t tile = TileBits(cms, cmt, masks, maskt, shifts, shiftt);
    Put(list, 0xFD000000u | uint32_t(format & 7) << 21 | uint32_t(load_size) << 19, image);
    Put(list, Settile(format, load_size, 0), kLoadTile << 24 | tile);
    // The load waits for earlier loads. The pipe sync after it lets tile 0 be changed while
    // earlier drawing may still use it.
    Put(list, 0xE6000000u, 0);
    Put(list, 0xF3000000u, kLoadTile << 24 | uint32_t(texels & 0xFFF) << 12 | (dxt & 0xFFF));
    Put(list, 0xE7000000u, 0);
    Put(list, Settile(format, size, line), uint32_t(palette & 15) << 20 | tile);
    Put(list, 0xF2000000u, Corner((width - 1) << 2, (height - 1) << 2));
}

void MgGfx_LoadTextureTile(Gfx** list, uint64_t image, int32_t format, int32_t size, int32_t width, int32_t,
                           int32_t uls, int32_t ult, int32_t lrs, int32_t lrt, int32_t palette, int32_t cms,
                           int32_t cmt, int32_t masks, int32_t maskt, int32_t shifts, int32_t shiftt) {
    // 4-bit texels are loaded as 8-bit ones of half the width.
    const bool nibble = size == 0;
    const int32_t load_size = nibble ? 1 : size;
    const int32_t image_width = nibble ? width >> 1 : width;
    // Bytes in a row of the loaded part, rounded up to 64-bit words. A 4-bit row from 0 to 31 has
    // 16 bytes, so 2 words.
    const int32_t line = nibble ? (((lrs - uls + 1) >> 1) + 7) >> 3 : ((lrs - uls + 1) * (size == 1 ? 1 : 2) + 7) >> 3;
    // Load corners are in 10.2 fixed point. Halving 4-bit texels to 8-bit ones takes one shift
    // less along s, so 31 becomes 62, which is 15.5. Rows are not halved.
    const int32_t shift = nibble ? 1 : 2;
    const uint32_t tile = TileBits(cms, cmt, masks, maskt, shifts, shiftt);
    Put(list, 0xFD000000u | uint32_t(format & 7) << 21 | uint32_t(load_size & 3) << 19 | uint32_t((image_width - 1) & 0xFFF),
        image);
    Put(list, Settile(format, load_size, line), kLoadTile << 24 | tile);
    Put(list, 0xE6000000u, 0);
    Put(list, 0xF4000000u | Corner(uls << shift, ult << 2), kLoadTile << 24 | Corner(lrs << shift, lrt << 2));
    Put(list, 0xE7000000u, 0);
    Put(list, Settile(format, size, line), uint32_t(palette & 15) << 20 | tile);
    // The tile keeps its place in the whole image, so vertices can use whole-image texture
    // coordinates on every strip.
    Put(list, 0xF2000000u | Corner(uls << 2, ult << 2), Corner(lrs << 2, lrt << 2));
}

int32_t MgSprite_GetTexelNibbles(uint8_t* out, const SpriteImage* image) {
    if (image == nullptr || image->size > 3) {
        return 0;
    }
    *out = uint8_t(1u << image->size);
    return 1;
}

int32_t MgSprite_PlanStrips(MgStripPlan* plan, const SpriteImage* image) {
    // The order matters: the last test also fills in nibbles, which the division below needs to be
    // nonzero.
    if (image == nullptr || image->width == 0 || image->height == 0 || MgSprite_GetTexelNibbles(&plan->nibbles, image) == 0) {
        return 0;
    }
    // Texture memory holds 8192 half-bytes, so this is the number of whole rows that fit.
    const int32_t fit = 8192 / (plan->nibbles * image->width);
    if (image->height < fit) {
        plan->count = 1;
        plan->rows = image->height;
        return 1;
    }
    // Two rows are held back for the extra ones the builder loads at seams. A 16-bit image of 64
    // by 64 fits 32 rows, so it gets strips of 30 rows and a count of 3. Keeping rows even also
    // keeps block addresses on whole bytes.
    const int32_t rows = ((fit & ~1) & 0x3FFF) - 2;
    // An image too wide to leave a row after the reserve cannot be cut.
    if (rows < 1) {
        return 0;
    }
    plan->rows = uint16_t(rows);
    plan->count = uint16_t((image->height + rows - 1) / rows);
    return 1;
}

uint32_t MgSprite_CountCommands(const MgStripPlan* plan, int32_t mode, int32_t cull) {
    const uint32_t loads = (plan->count + kStripsPerLoad - 1) / kStripsPerLoad;
    // A tile load takes 7 commands and a block load 8, with its extra tile size. The triangles add
    // one more.
    const uint32_t per_strip = (mode == kMgLoadTiles ? 7u : 8u) + 1u;
    // The final 2 are the texture switch and the end. Three block strips with culling need 1 + 1 +
    // 27 + 2 = 31 commands.
    return loads + (cull != 0 ? 1u : 0u) + plan->count * per_strip + 2u;
}

GfxVertex* MgSprite_SetVertex(GfxVertex* v, float x, float y, int32_t width, int32_t height, float scale) {
    v->x = Round16(x * scale);
    v->y = Round16(y * scale);
    v->z = 0;
    v->flag = 0;
    v->s = int16_t(width * 32);
    v->t = int16_t(height * 32);
    v->r = 0x00;
    v->g = 0x00;
    v->b = 0x7F;
    v->a = 0xFF;
    return v;
}

GfxVertex* MgSprite_BuildVertices(const MgStripPlan* plan, const SpriteImage* image) {
    // Neighbouring strips share an edge, so there is one more pair of vertices than there are
    // strips.
    auto* v = static_cast<GfxVertex*>(Heap_Alloc(uint32_t(2 * (plan->count + 1) * sizeof(GfxVertex)), 0));
    if (v == nullptr) {
        return nullptr;
    }
    const float w = float(image->width), h = float(image->height);
    for (int32_t i = 0; i <= plan->count; i++) {
        // The last edge is the image's own bottom, since the last strip may be shorter. Height 64
        // in strips of 30 gives edges at 0, 30, 60 and 64.
        const float a = i == plan->count ? h : float(i * plan->rows);
        // Model y points up while rows count down, so the first edge is the highest.
        const int16_t y = Round16(h / 2 - a + plan->y);
        const int16_t t = Round16(a * 32);
        v[2 * i] = {Round16(-w / 2 + plan->x), y, 0, 0, 0, t, 0x00, 0x00, 0x7F, 0xFF};
        v[2 * i + 1] = {Round16(w / 2 + plan->x), y, 0, 0, Round16(w * 32), t, 0x00, 0x00, 0x7F, 0xFF};
    }
    return v;
}

Gfx* MgSprite_BuildDisplayList(const MgStripPlan* plan, int32_t mode, const SpriteImage* image, uint64_t texture,
                               GfxVertex* vertices, int32_t cull) {
    auto* start = static_cast<Gfx*>(Heap_Alloc(MgSprite_CountCommands(plan, mode, cull) * sizeof(Gfx), 0));
    if (start == nullptr) {
        return nullptr;
    }
    Gfx* list = start;
    if (cull != 0) {
        // Adds back-face culling and clears no other mode. Nothing later in the list turns it off
        // again.
        Put(&list, 0xD9FFFFFFu, 0x400);
    }
    Put(&list, 0xD7000002u, 0xFFFFFFFFu);
    const int32_t width = image->width, height = image->height;
    const int32_t count = plan->count, rows = plan->rows;
    for (int32_t load = 0; load * kStripsPerLoad < count; load++) {
        // Each load advances 30 vertices but brings up to 32, so the edge between two loads is
        // loaded twice. With 17 strips the loads hold 32 and 6.
        const int32_t first = load * 2 * kStripsPerLoad;
        const int32_t n = std::min(32, 2 * count - first + 2);
        Put(&list, 0x01000000u | uint32_t(n) << 12 | uint32_t(n) << 1,
            reinterpret_cast<uint64_t>(dl_resolve_vertices(reinterpret_cast<uint64_t>(vertices + first), uint32_t(n))));
        for (int32_t j = 0; j < kStripsPerLoad && load * kStripsPerLoad + j < count; j++) {
            const int32_t g = load * kStripsPerLoad + j;
            const int32_t m = g * rows;
            int32_t top = m, bottom = height - 1;
            // Strips before the last load neighbouring rows for filtering across the seam. For
            // height 64 and rows 30, tiles load 0 to 31, 29 to 60 and 60 to 63, and blocks load 0
            // to 31, 30 to 61 and 60 to 63.
            if (g != count - 1) {
                top = mode == kMgLoadTiles && m > 0 ? m - 1 : m;
                bottom = std::min(top + rows + 1, height - 1);
            }
            if (mode == kMgLoadTiles) {
                MgGfx_LoadTextureTile(&list, texture, image->format, image->size, width, height, 0, top, width - 1,
                                      bottom, 0, kClamp, kClamp, 0, 0, 0, 0);
            } else {
                // The offset is in bytes. Here top is 0 or a multiple of an even row count, so
                // halving the half-bytes loses nothing: row 30 of a 16-bit image 64 wide is at
                // 3840.
                const uint64_t at = texture + uint64_t(top) * uint64_t(width) * plan->nibbles / 2;
                MgGfx_LoadTextureBlock(&list, at, image->format, image->size, width, bottom - top + 1, 0, 0, kClamp,
                                       kClamp, 0, 0, 0, 0);
                // The block load left a tile size that starts at row 0. This one moves it to the
                // strip's rows, to match the vertices' t.
                Put(&list, 0xF2000000u | Corner(0, top << 2), Corner((width - 1) << 2, bottom << 2));
            }
            const uint32_t v = uint32_t(2 * j);
            // Indices are stored doubled. Both triangles run counterclockwise seen from +z, so
            // culling keeps that side.
            Put(&list, 0x06000000u | (2 * v) << 16 | (2 * (v + 2)) << 8 | (2 * (v + 3)),
                (2 * v) << 16 | (2 * (v + 3)) << 8 | (2 * (v + 1)));
        }
    }
    Put(&list, 0xDF000000u, 0);
    return start;
}

Gfx* MgSprite_MakeDisplayListEx(const SpriteImage* image, int32_t mode, float x, float y, uint64_t texture, int32_t cull) {
    MgStripPlan plan{};
    if (MgSprite_PlanStrips(&plan, image) == 0) {
        return nullptr;
    }
    plan.x = x;
    plan.y = y;
    GfxVertex* vertices = MgSprite_BuildVertices(&plan, image);
    if (vertices == nullptr) {
        return nullptr;
    }
    Gfx* list = MgSprite_BuildDisplayList(&plan, mode, image, texture, vertices, cull);
    if (list == nullptr) {
        // Without a list nobody would own the vertices, so they are given back.
        Heap_Free(vertices);
    }
    return list;
}

Gfx* MgSprite_MakeDisplayList(const SpriteImage* image, uint64_t texture) {
    return MgSprite_MakeDisplayListEx(image, kMgLoadBlocks, 0, 0, texture, 1);
}

Gfx* MgSprite_MakeDisplayListAt(const SpriteImage* image, float x, float y, uint64_t texture) {
    return MgSprite_MakeDisplayListEx(image, kMgLoadBlocks, x, y, texture, 1);
}

Gfx* MgSprite_MakeDisplayListNoCull(const SpriteImage* image, uint64_t texture) {
    return MgSprite_MakeDisplayListEx(image, kMgLoadBlocks, 0, 0, texture, 0);
}

Gfx* MgSprite_MakeRectDisplayListAt(int32_t width, int32_t height, int32_t format, int32_t size, float x, float y,
                                    uint64_t texture) {
    const SpriteImage header{uint16_t(width), uint16_t(height), uint8_t(format), uint8_t(size), 0};
    // The casts above would turn a width of 65537 into 1, so the full values are checked before
    // the header is used.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || size < 0) {
        return nullptr;
    }
    return MgSprite_MakeDisplayListEx(&header, kMgLoadTiles, x, y, texture, 1);
}

Gfx* MgSprite_MakeRectDisplayList(int32_t width, int32_t height, int32_t format, int32_t size, uint64_t texture) {
    return MgSprite_MakeRectDisplayListAt(width, height, format, size, 0, 0, texture);
}

void MgGfx_CallDataList(const Gfx* list, uint32_t rows) {
    for (uint32_t i = 0; i < rows; i++) {
        // The search stops at rows, so a list without an end command is never called.
        if (Fast::GfxOpcode(&list[i]) == Fast::G_ENDDL) {
            Gfx_Append(&gGfxWritePos, 0xDE000000u, reinterpret_cast<uint64_t>(list));
            return;
        }
    }
}
