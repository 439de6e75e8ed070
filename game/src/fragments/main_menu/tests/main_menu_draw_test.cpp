// The signs' billboard strips on the booted kernel's display lists: the rows per strip by the
// sprite's width (none for a width of 0 or too wide for two rows), the strips top to bottom with a
// texture load each, and nothing without room in the list's tail.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/main_menu/main_menu.h"
#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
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

}  // namespace
