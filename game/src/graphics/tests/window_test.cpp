// Window frames, the gradient rectangle and the nine-part frame, on lo-res and hi-res screens (a
// screen context of the test's own), with no sprite files loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/heap.h"
#include "cart_builders.h"
#include "graphics/vectors.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"
#include "resident_data.h"
#include "testing/DlCapture.h"

namespace {

using Testing::DlCapture;

uint32_t At(int32_t x, int32_t y) {
    return uint32_t(x & 0x3FF) << 14 | uint32_t(y & 0x3FF) << 2;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A display-list buffer of its own: the gradient's records come from its top.
        Gfx_FreeDisplayLists();
        Gfx_AllocDisplayLists(65536, 0);
        start_ = gGfxWritePos;
        Gfx_InitImage(&image_, 0, 2, 640, 480, pixels_);
        Gfx_SetColorImage(&gGfxWritePos, &image_);
        gGfxWritePos = start_;
        screen_ = ScreenContext{};
        gScreenCurrent = nullptr;
    }
    void TearDown() override {
        gScreenCurrent = nullptr;
        Gfx_ResetColorImage();
        Gfx_FreeDisplayLists();
        gGfxWritePos = nullptr;
    }
    void HiRes() {
        screen_.hi_res = 1;
        gScreenCurrent = &screen_;
    }
    DlCapture Written() {
        DlCapture got(start_, gGfxWritePos, DlCapture::Calls::kKeep);
        gGfxWritePos = start_;
        return got;
    }
    // The rectangles' first words and their F1 steps.
    static std::vector<std::pair<uint64_t, uint64_t>> Rects(const DlCapture& got) {
        std::vector<std::pair<uint64_t, uint64_t>> out;
        for (size_t i = 0; i + 2 < got.size(); i++) {
            if ((got[i].w0 >> 24) == 0xE4) {
                out.push_back({uint64_t(got[i].w0) << 32 | got[i].w1, got[i + 2].w1});
            }
        }
        return out;
    }
    size_t Count(uint8_t op) {
        DlCapture got(start_, gGfxWritePos, DlCapture::Calls::kKeep);
        size_t n = 0;
        for (const auto& c : got.Commands()) {
            n += (c.w0 >> 24) == op ? 1 : 0;
        }
        return n;
    }
    static std::vector<uint64_t> Fills(const DlCapture& got) {
        std::vector<uint64_t> out;
        for (const auto& c : got.Commands()) {
            if ((c.w0 >> 24) == 0xF6) {
                out.push_back(uint64_t(c.w0) << 32 | c.w1);
            }
        }
        return out;
    }
    KernelTesting::SmallHeap heap_;
    Gfx* start_ = nullptr;
    GfxImage image_{};
    ScreenContext screen_{};
    alignas(64) uint8_t pixels_[64] = {};
};

uint64_t Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    return uint64_t(0xF6000000u | At(x1, y1)) << 32 | At(x0, y0);
}

TEST_F(WindowTest, FramesCornersEdgesAndInterior) {
    // At 16 x 16 only the corners (no edges); the interior from above 14.
    Window_Draw(10, 10, 16, 16, 0x1235);
    DlCapture small = Written();
    EXPECT_EQ(Rects(small).size(), 4u);
    EXPECT_EQ(Fills(small), (std::vector<uint64_t>{Fill(13, 13, 22, 22)}));
    Window_Draw(10, 10, 14, 16, 0x1235);
    EXPECT_TRUE(Fills(Written()).empty());
    // The first tile loaded is the lo-res style's top-left corner.
    EXPECT_EQ(small[1].w0, 0xFD100000u);
    EXPECT_EQ(small[1].w1, 0x010017D0u);
    EXPECT_EQ(small[4].w1, 0x0703F400u);

    Window_Draw(10, 10, 40, 40, 0x1235);
    DlCapture lo = Written();
    EXPECT_EQ(Rects(lo).size(), 8u);
    EXPECT_EQ(Fills(lo), (std::vector<uint64_t>{Fill(13, 13, 46, 46)}));
    HiRes();
    Window_Draw(10, 10, 40, 40, 0x1235);
    DlCapture hi = Written();
    EXPECT_EQ(Fills(hi), (std::vector<uint64_t>{Fill(17, 17, 42, 42)}));
    EXPECT_EQ(hi[1].w1, 0x01000FD0u);  // style 1
    Window_DrawAlt(10, 10, 40, 40, 0x1235);
    DlCapture alt = Written();
    EXPECT_EQ(Fills(alt), (std::vector<uint64_t>{Fill(15, 15, 44, 44)}));
    EXPECT_EQ(alt[1].w1, 0x010013D0u);  // style 2
    // The fill colour twice.
    bool color = false;
    for (const auto& c : hi.Commands()) {
        color = color || (c.w0 == 0xF7000000 && c.w1 == 0x12351235);
    }
    EXPECT_TRUE(color);
}

TEST_F(WindowTest, EdgesStretchTheirFirstTexelFromTwentyFive) {
    struct Case {
        int32_t width;
        uint64_t top_edge_steps;
    };
    for (Case c : {Case{24, 0x04000400}, Case{25, 0x00000400}}) {
        Window_DrawFrameTilesLoRes(0, 0, c.width, 8);
        const auto rects = Rects(Written());
        ASSERT_EQ(rects.size(), 6u) << c.width;
        EXPECT_EQ(rects[4].first, uint64_t(0xE4000000u | At(c.width - 8, 8)) << 32 | At(8, 0)) << c.width;
        EXPECT_EQ(rects[4].second, c.top_edge_steps) << c.width;
    }
}

TEST_F(WindowTest, GradientInteriorUnderTheFrame) {
    const uint8_t top[3] = {10, 20, 30}, bottom[3] = {40, 50, 60};
    Window_DrawGradient(0, 0, 14, 14, top, bottom);
    EXPECT_EQ(Count(0xDC), 0u);
    Written();
    Window_DrawGradient(100, 50, 40, 30, top, bottom);
    DlCapture got = Written();
    ASSERT_GE(got.size(), 12u);
    EXPECT_EQ(got[0].w0, 0xDC080008u);
    EXPECT_TRUE(got.StartsWithAt(1, {{0xE7000000, 0}, {0xE3000A01, 0}, {0xD9FDFFFE, 0}, {0xD9FFFFFF, 0x00200004},
                                     {0xFCFFFFFF, 0xFFFE793C}, {0xE200001C, 0x0F0A4000}, {0xDB0E0000, 0x0000FFFF}}));
    EXPECT_EQ(got[8].w0, 0xDA380007u);
    EXPECT_EQ(got[10].w0, 0x01004008u);
    EXPECT_EQ(got[11].w0, 0x06000406u);
    EXPECT_EQ(got[11].w1, 0x00000602u);
    // Lo-res: inset by 2; the top vertices in the top colour, the bottom ones in the bottom colour.
    const auto* v = reinterpret_cast<const GfxVertex*>(uintptr_t(got[10].w1));
    EXPECT_EQ(v[0].x, 102);
    EXPECT_EQ(v[0].y, 52);
    EXPECT_EQ(v[0].z, -1);
    EXPECT_EQ(v[0].r, 10);
    EXPECT_EQ(v[3].x, 102 + 36);
    EXPECT_EQ(v[3].y, 52 + 26);
    EXPECT_EQ(v[3].b, 60);
    EXPECT_EQ(v[3].a, 255);
    const auto* vp = reinterpret_cast<const GfxViewport*>(uintptr_t(got[0].w1));
    EXPECT_EQ(vp->scale[0], 1280);
    EXPECT_EQ(vp->translation[1], 960);
    // Without room for its records at the list's top, or without a colour image, nothing is drawn.
    while (Gfx_AllocListTail(16) != nullptr) {
    }
    Window_DrawGradientRect(0, 0, 10, 10, top, bottom);
    EXPECT_EQ(Written().size(), 0u);
    Gfx_FreeDisplayLists();
    Gfx_AllocDisplayLists(65536, 0);
    start_ = gGfxWritePos;
    Gfx_ResetColorImage();
    Window_DrawGradientRect(0, 0, 10, 10, top, bottom);
    EXPECT_EQ(Written().size(), 0u);
}

TEST_F(WindowTest, NinePatchMirrorsOneCorner) {
    struct alignas(8) Corner {
        SpriteImage head;
        uint8_t pixels[16 * 16 * 2];
    };
    static Corner corner{{16, 16, 0, 2, 0}, {}};
    Window_DrawNinePatch(0, 0, 40, 32, &corner.head);
    const auto rects = Rects(Written());
    // Eight pieces; the vertical edges have length 0 here (a rectangle's corners are ordered, so
    // such an edge still covers the row above and the row at its start, as the game draws it).
    ASSERT_EQ(rects.size(), 8u);
    EXPECT_EQ(rects[0].first, uint64_t(0xE4000000u | At(16, 16)) << 32 | At(0, 0));
    EXPECT_EQ(rects[0].second, 0x0400FC00u);  // top-left: t backward
    EXPECT_EQ(rects[1].second, 0x0000FC00u);  // top edge: the last column stretched
    EXPECT_EQ(rects[2].second, 0xFC00FC00u);  // top-right: both backward
    EXPECT_EQ(rects[3].second, 0x04000000u);  // left edge: the first row stretched
    EXPECT_EQ(rects[7].second, 0xFC000400u);  // bottom-right
    Window_DrawNinePatch(0, 0, 40, 32, nullptr);
    EXPECT_EQ(Written().size(), 0u);
}

TEST_F(WindowTest, PointerAndBracketsWithoutTheirSprites) {
    uint16_t* counters = Window_GetCounters();
    counters[0] = 0;
    std::vector<int32_t> seen;
    for (int i = 0; i < 12; i++) {
        seen.push_back(Window_DrawBobbingPointer(100, 10));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
    // Only the sprite end list is called for a missing pointer.
    EXPECT_EQ(Count(0xDE), 12u);
    Written();
    counters[2] = 0x1234;
    EXPECT_EQ(Window_DrawCursorCorners(0, 0, 40, 40), 0);
    EXPECT_EQ(counters[2], 0x1234);
    EXPECT_EQ(Written().size(), 0u);
}

// With the sprite files loaded (the brackets 27, the lo-res pointer 122): the pointer bobs
// 0..6..1 pixels, the brackets pulse by twice the sine of their phase and eight draws bring the
// phase back.
class WindowSpritesTest : public KernelTesting::KernelTest {};

struct SpriteSeen {
    std::vector<uint64_t> pointer_lefts;
    std::vector<uint64_t> bracket_rects;
    uint16_t phase_before = 0, phase_after = 0;
    int32_t drawn = 0;
};
SpriteSeen g_sprite_seen;

TEST_F(WindowSpritesTest, PointerBobsAndBracketsPulse) {
    using namespace KernelTesting;
    FakeCart cart;  // the ROM table lies at 0x437720
    std::vector<std::vector<uint8_t>> files(123);
    files[27] = SpriteFile({{64, 15, 0, 2}});
    files[122] = SpriteFile({{8, 8, 0, 2}});
    RomTable tables{cart};
    tables.Put(1, 0x300000, Archive(files));
    cart.Load();
    InstallGameTables();
    for (int i = 0; i < 5120; i++) {
        SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
    }
    g_sprite_seen = {};
    ASSERT_TRUE(BootAndRun([] {
        RomTable_Load();
        Heap_PushRegion(HeapTag("TEST"));
        Archive_OpenCommon(kAssetSprites);
        Sprite_LoadFile(27);
        Sprite_LoadFile(122);
        static std::vector<Gfx> list(8192);
        static GfxImage screen;
        static uint8_t pixels[64];
        Gfx_InitImage(&screen, 0, 2, 320, 240, pixels);
        gGfxWritePos = list.data();
        Gfx_SetColorImage(&gGfxWritePos, &screen);
        auto rects = [] {
            std::vector<uint64_t> lefts;
            for (const Gfx* g = list.data(); g < gGfxWritePos; g++) {
                if ((uint32_t(g->w0) >> 24) == 0xE4) {
                    lefts.push_back(uint32_t(g->w1));
                }
            }
            gGfxWritePos = list.data();
            return lefts;
        };
        rects();
        Window_GetCounters()[0] = 0;
        for (int i = 0; i < 12; i++) {
            Window_DrawBobbingPointer(100, 10);
            const std::vector<uint64_t> r = rects();
            g_sprite_seen.pointer_lefts.push_back(r.empty() ? 0 : r[0]);
        }
        uint16_t* phase = &Window_GetCounters()[2];
        *phase = 0x2000;  // o = 2 sin(45 degrees) = 1
        g_sprite_seen.phase_before = *phase;
        g_sprite_seen.drawn = Window_DrawCursorCorners(10, 20, 40, 30);
        g_sprite_seen.bracket_rects = rects();
        for (int i = 0; i < 7; i++) {
            Window_DrawCursorCorners(10, 20, 40, 30);
        }
        g_sprite_seen.phase_after = *phase;
        gGfxWritePos = nullptr;
        Gfx_ResetColorImage();
        Heap_PopRegion(HeapTag("TEST"));
    }));
    std::vector<uint64_t> want;
    for (int x : {100, 101, 102, 103, 104, 105, 106, 105, 104, 103, 102, 101}) {
        want.push_back(At(x, 10));
    }
    EXPECT_EQ(g_sprite_seen.pointer_lefts, want);
    EXPECT_EQ(g_sprite_seen.drawn, 1);
    EXPECT_EQ(g_sprite_seen.bracket_rects,
              (std::vector<uint64_t>{At(11, 21), At(10 + 40 - 1 - 16, 21), At(11, 20 + 30 - 1 - 15), At(33, 34)}));
    EXPECT_EQ(g_sprite_seen.phase_after, g_sprite_seen.phase_before);
}

}  // namespace
