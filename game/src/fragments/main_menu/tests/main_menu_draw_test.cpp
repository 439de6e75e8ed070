// The billboards on the booted kernel's display lists: the signs' strips (the rows per strip by
// the sprite's width, none for a width of 0 or too wide for two rows, top to bottom with a texture
// load each, nothing without room in the list's tail), the pointer's placements, its shadow and
// body billboards (their colours, strips and rows) and its two nodes' matrices.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "fragments/main_menu/main_menu.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "testing/ScreenHarness.h"

namespace {

class MainMenuStrips : public Testing::ScreenTest {};

TEST(MainMenuTexScale, RowsPerStripByWidth) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 0},     {-8, 0},   {1, 2048}, {64, 32}, {100, 20},
                                                 {1024, 2},  {1025, 0}, {2048, 0}, {4096, 0}};
    for (const auto& [width, rows] : cases) {
        EXPECT_EQ(MainMenu_GetTexScale(width), rows) << width;
    }
}

struct Written {
    std::vector<std::pair<int32_t, int32_t>> strips;  // each strip's top and bottom y
    int commands = 0;
};

// Draws a 64-wide picture of `height` rows with the rows the width gives, into a fresh list; the
// list's tail keeps `tail_free` bytes free when it is not negative.
Written Draw(int32_t width, int32_t height, int32_t tail_free) {
    static std::vector<uint16_t> pixels(size_t(4096) * 100);
    static Written got;
    got = Written{};
    Heap_PushRegion(HeapTag("test"));
    Gfx_AllocDisplayLists(0x4000, 0);
    if (tail_free >= 0) {
        Gfx_AllocListTail(Gfx_GetDisplayListFree() - uint32_t(tail_free));
    }
    Gfx* start = gGfxWritePos;
    const int32_t rows = MainMenu_GetTexScale(width);
    const int32_t strips = rows > 0 ? MainMenu_CeilDiv(height, rows) : 0;
    MainMenu_DrawBillboardStrips(10, 200, width, height, pixels.data(), 0, 2, rows, strips, 0);
    for (Gfx* g = start; g < gGfxWritePos; g++) {
        got.commands++;
        if (uint32_t(g->w0) == 0x01004008u) {
            const auto* v = reinterpret_cast<const GfxVertex*>(g->w1);
            got.strips.push_back({v[0].y, v[1].y});
        }
    }
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("test"));
    return got;
}

TEST_F(MainMenuStrips, StripsTopToBottomAndNothingWithoutRowsOrRoom) {
    SynthCart::Cart cart = Testing::ScreenCart({});
    LoadCart(cart);
    static Written strips, zero, wide, full;
    ASSERT_TRUE(RunOnGame([] {
        strips = Draw(64, 80, -1);  // 32 rows a strip: 32, 32 and 16
        zero = Draw(0, 80, -1);
        wide = Draw(4096, 80, -1);
        full = Draw(64, 80, 100);  // three strips need 192 bytes of vertices
    }));
    EXPECT_EQ(strips.strips, (std::vector<std::pair<int32_t, int32_t>>{{200, 168}, {168, 136}, {136, 120}}));
    EXPECT_EQ(zero.commands, 0);
    EXPECT_EQ(wide.commands, 0);
    EXPECT_EQ(full.commands, 0);
}

// The shadow lies on the ground at y 350 plus the bob's offset and shrinks as the pointer rises
// (k = 1 at y 320, 0.5 at y 140, 0 at -40 and above); the body stands at the pointer's point; a
// mirrored item turns both round. Scene space: screen (x, y) at (x - 320, 240 - y, -579).
TEST(MainMenuPlacement, ShadowAndBodyByHeightAndSide) {
    struct Case {
        int16_t x, y, offset_y;
        bool side;
        float k;
    } cases[] = {{400, 320, -5, false, 1.0f}, {400, 320, -5, true, 1.0f}, {200, 140, 0, false, 0.5f},
                 {200, -40, 0, true, 0.0f},    {200, 400, 0, false, 1.0f}};
    for (const Case& c : cases) {
        MainMenuPointer p;
        p.x = c.x;
        p.y = c.y;
        p.offset_y = c.offset_y;
        p.flags = c.side ? 1u : 0u;
        p.scale_x = 0.75f;
        p.scale_y = 0.6f;
        MainMenuPlacement shadow, body;
        MainMenu_PlaceShadow(&p, &shadow);
        MainMenu_PlaceBody(&p, &body);
        const float sign = c.side ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(shadow.x, float(c.x - 320)) << c.y;
        EXPECT_FLOAT_EQ(shadow.y, float(240 - (350 + c.offset_y))) << c.y;
        EXPECT_FLOAT_EQ(shadow.z, -579.0f);
        EXPECT_FLOAT_EQ(shadow.scale_x, sign * 0.75f * c.k) << c.y;
        EXPECT_FLOAT_EQ(shadow.scale_y, 0.6f * c.k) << c.y;
        EXPECT_FLOAT_EQ(body.x, float(c.x - 320));
        EXPECT_FLOAT_EQ(body.y, float(240 - c.y));
        EXPECT_FLOAT_EQ(body.z, -579.0f);
        EXPECT_FLOAT_EQ(body.scale_x, sign * 0.75f);
        EXPECT_FLOAT_EQ(body.scale_y, 0.6f);
    }
}

// A sprite of 16-bit texels in a buffer of its own: the 8-byte header, then the pixels.
struct TestSprite {
    std::vector<uint8_t> bytes;
    explicit TestSprite(uint16_t width, uint16_t height) : bytes(8 + size_t(width) * height * 2, 0) {
        const SpriteImage header{width, height, 0, 2, 0};
        std::memcpy(bytes.data(), &header, sizeof header);
    }
    SpriteImage* image() { return reinterpret_cast<SpriteImage*>(bytes.data()); }
};

struct Billboard {
    uint32_t environment = 0;
    std::vector<std::pair<int32_t, int32_t>> strips;  // each quad's top and bottom y
    std::vector<int32_t> texture_rows;                // each strip's texture bottom (t / 32)
    std::vector<uintptr_t> loads;                     // each strip's texture image address
    int commands = 0;
};

Billboard Collect(Gfx* start) {
    Billboard b;
    for (Gfx* g = start; g < gGfxWritePos; g++) {
        b.commands++;
        const uint32_t w0 = uint32_t(g->w0);
        if (w0 >> 24 == 0xFB) {
            b.environment = uint32_t(g->w1);
        } else if (w0 >> 24 == 0xFD) {
            b.loads.push_back(uintptr_t(g->w1));
        } else if (w0 == 0x01004008u) {
            const auto* v = reinterpret_cast<const GfxVertex*>(g->w1);
            b.strips.push_back({v[0].y, v[1].y});
            b.texture_rows.push_back(v[1].t / 32);
            EXPECT_EQ(v[0].x, v[1].x);
            EXPECT_EQ(v[2].x, v[3].x);
        }
    }
    return b;
}

// The body 48 wide at y 140 (grey 128): its first 72 rows at most, in strips of 24 from h/2 down
// with a load each (the rows 72-79 of an 80-row sprite not drawn; a 30-row sprite in two strips, no
// empty third); the shadow at alpha 26 (y 140: 0.1 of 255), its first 34 rows in one strip; nothing
// without a sprite or room for the vertices.
TEST_F(MainMenuStrips, ThePointersBillboards) {
    SynthCart::Cart cart = Testing::ScreenCart({});
    LoadCart(cart);
    static Billboard tall, low, shadow, none, full;
    static uintptr_t tall_pixels = 0;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("test"));
        Gfx_AllocDisplayLists(0x4000, 0);
        MainMenuPointer p;
        p.y = 140;
        TestSprite body(48, 80), small(48, 30), flat(48, 40);
        tall_pixels = uintptr_t(Sprite_GetPixels(body.image()));
        Gfx* start = gGfxWritePos;
        MainMenu_DrawBodyBillboard(&p, body.image());
        tall = Collect(start);
        start = gGfxWritePos;
        MainMenu_DrawBodyBillboard(&p, small.image());
        low = Collect(start);
        start = gGfxWritePos;
        MainMenu_DrawShadowBillboard(&p, flat.image());
        shadow = Collect(start);
        start = gGfxWritePos;
        MainMenu_DrawBodyBillboard(&p, nullptr);
        none = Collect(start);
        Gfx_AllocListTail(Gfx_GetDisplayListFree() - 100);  // room for one strip's vertices only
        start = gGfxWritePos;
        MainMenu_DrawBodyBillboard(&p, body.image());
        full = Collect(start);
        Gfx_FreeDisplayLists();
        Heap_PopRegion(HeapTag("test"));
    }));
    EXPECT_EQ(tall.environment, 0x808080FFu);
    EXPECT_EQ(tall.strips, (std::vector<std::pair<int32_t, int32_t>>{{40, 16}, {16, -8}, {-8, -32}}));
    EXPECT_EQ(tall.texture_rows, (std::vector<int32_t>{24, 24, 24}));
    ASSERT_EQ(tall.loads.size(), 3u);
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(tall.loads[i], tall_pixels + i * 24 * 48 * 2) << "strip " << i << "'s rows";
    }
    EXPECT_EQ(low.strips, (std::vector<std::pair<int32_t, int32_t>>{{15, -9}, {-9, -15}}));
    EXPECT_EQ(low.texture_rows, (std::vector<int32_t>{24, 6}));
    EXPECT_EQ(shadow.environment, 0xFFFFFF1Au);
    EXPECT_EQ(shadow.strips, (std::vector<std::pair<int32_t, int32_t>>{{20, -14}}));
    EXPECT_EQ(shadow.texture_rows, (std::vector<int32_t>{34}));
    EXPECT_EQ(none.commands, 0);
    EXPECT_EQ(full.commands, 0);
}

// The pointer's nodes as the scene draws them: the shadow's matrix, then the body's, each its
// placement (scale, then translation), each followed by its billboard; nothing without sprites.
TEST_F(MainMenuStrips, ThePointersNodesLoadTheirPlacements) {
    SynthCart::Cart cart = Testing::ScreenCart({});
    LoadCart(cart);
    static std::vector<std::array<float, 6>> matrices;  // scale x, y; translation x, y, z; [3][3]
    static int drawn_without_sprites = -1;
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("test"));
        Gfx_AllocDisplayLists(0x4000, 0);
        GfxImage screen{};
        alignas(64) static uint8_t pixels[64];
        Gfx_InitImage(&screen, 0, 2, 640, 480, pixels);
        Gfx_SetColorImage(&gGfxWritePos, &screen);
        MainMenuPointer p;
        p.x = 520;
        p.y = 320;
        p.offset_y = -4;
        p.flags = 1;
        p.scale_x = p.scale_y = 0.75f;
        Gfx* start = gGfxWritePos;
        MainMenu_DrawPointer(&p);
        drawn_without_sprites = int(gGfxWritePos - start);
        TestSprite shadow(48, 16), body(48, 60);
        p.sprites[0] = shadow.image();
        p.sprites[1] = body.image();
        start = gGfxWritePos;
        MainMenu_DrawPointer(&p);
        for (Gfx* g = start; g < gGfxWritePos; g++) {
            if (uint32_t(g->w0) == 0xDA380003u) {
                float f[4][4];
                guMtxL2F(f, reinterpret_cast<Mtx*>(g->w1));
                matrices.push_back({f[0][0], f[1][1], f[3][0], f[3][1], f[3][2], f[3][3]});
            }
        }
        Gfx_ResetColorImage();
        Gfx_FreeDisplayLists();
        Heap_PopRegion(HeapTag("test"));
    }));
    EXPECT_EQ(drawn_without_sprites, 0);
    ASSERT_EQ(matrices.size(), 2u);
    const std::array<float, 6> want[2] = {{-0.75f, 0.75f, 200.0f, -106.0f, -579.0f, 1.0f},
                                          {-0.75f, 0.75f, 200.0f, -80.0f, -579.0f, 1.0f}};
    for (size_t n = 0; n < 2; n++) {
        for (size_t i = 0; i < 6; i++) {
            EXPECT_NEAR(matrices[n][i], want[n][i], 0.001f) << "node " << n << ", value " << i;
        }
    }
}

}  // namespace
