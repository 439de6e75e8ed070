// The menu library's primitives and windows as the command words they write: the clipped texture
// rectangle, the scissors, the rectangle routines, the edge events and their sounds, the time
// routines, the window frames, fills, panels and round shapes, the gradient quads and the warped
// picture.
#include <cstring>

#include "fragments/menu_library/tests/menu_testing.h"
#include "graphics/texture.h"
#include "kernel/heap.h"

using MenuTesting::TexRect;
using MenuTesting::Word;

namespace {

class MenuDraw : public MenuTesting::MenuTest {};

TEST_F(MenuDraw, TexRectClipsToTheScreenAndMovesTheTextureStart) {
    struct Case {
        float x, width, dsdx;
        int32_t xl, xh;
        int16_t s, step;
    };
    const Case cases[] = {
        {-10, 16, 1.0f, 0, 6 * 4, 10 * 32, 1024},     // 6 wide from 0, texture 10 texels right
        {-10, 16, -1.0f, 0, 6 * 4, -10 * 32, -1024},  // mirrored: 10 texels left
        {630, 20, 1.0f, 630 * 4, 640 * 4, 0, 1024},   // cut at 640
        {100, 16, 0.5f, 400, 464, 0, 512},
    };
    for (const Case& c : cases) {
        Start();
        MenuLib_DrawTexRectClipped(c.x, 20.0f, c.width, 16.0f, 0, 0, c.dsdx, 1.0f);
        const std::vector<TexRect> r = TexRects();
        ASSERT_EQ(r.size(), 1u) << c.x;
        EXPECT_EQ(r[0].xl, c.xl) << c.x;
        EXPECT_EQ(r[0].xh, c.xh) << c.x;
        EXPECT_EQ(r[0].yl, 80);
        EXPECT_EQ(r[0].yh, 144);
        EXPECT_EQ(r[0].s, c.s) << c.x;
        EXPECT_EQ(r[0].dsdx, c.step) << c.x;
        EXPECT_EQ(r[0].dtdy, 1024);
    }
    // Off the screen or empty: nothing.
    for (float x : {640.0f, -16.0f}) {
        Start();
        MenuLib_DrawTexRectClipped(x, 20.0f, 16.0f, 16.0f, 0, 0, 1.0f, 1.0f);
        EXPECT_TRUE(Words().empty()) << x;
    }
    Start();
    MenuLib_DrawTexRectClipped(100.0f, 20.0f, 0.0f, 16.0f, 0, 0, 1.0f, 1.0f);
    MenuLib_DrawTexRectClipped(100.0f, 480.0f, 10.0f, 16.0f, 0, 0, 1.0f, 1.0f);
    EXPECT_TRUE(Words().empty());
}

TEST_F(MenuDraw, RectangleRoutines) {
    ScreenRect r;
    MenuLib_LerpRect(&r, MenuLib_GetStyleEntry(5), MenuLib_GetStyleEntry(0), 0.5f);
    EXPECT_EQ(r.x, -234);  // -234.5 truncated toward zero
    EXPECT_EQ(r.y, 165);
    EXPECT_EQ(r.width, 527);
    EXPECT_EQ(MenuLib_GetStyleEntry(11), nullptr);
    EXPECT_EQ(MenuLib_GetStyleEntry(10)->y, 480);

    ScreenRect clipped{-20, 30, 50, 500};
    const ScreenRect bound{0, 0, 640, 480};
    MenuLib_ClipRectToRect(&clipped, &bound);
    EXPECT_EQ(clipped.x, 0);
    EXPECT_EQ(clipped.width, 50);  // keeps its width: it does not pass the right edge
    EXPECT_EQ(clipped.height, 450);

    ScreenRect tiny{0, 0, 15, 16};
    MenuLib_CollapseTinyRect(&tiny);
    EXPECT_EQ(tiny.width, 0);
    EXPECT_EQ(tiny.height, 16);

    const ScreenRect frame{10, 20, 100, 50};
    MenuLib_GetFrameInnerRect(&r, &frame);
    EXPECT_EQ(r.x, 18);
    EXPECT_EQ(r.y, 28);
    EXPECT_EQ(r.width, 81);
    EXPECT_EQ(r.height, 31);
}

// The scissor word's corners: (x0, y0, x1, y1) in whole pixels.
std::vector<int> Scissor(const Word& w) {
    return {int(w.w0 >> 14 & 0x3FF), int(w.w0 >> 2 & 0x3FF), int((w.w1 >> 12 & 0xFFF) / 4), int((w.w1 & 0xFFF) / 4)};
}

TEST_F(MenuDraw, Scissors) {
    MenuLib_SetScissorOnScreen(-20, 10, 100, 50, 1);
    std::vector<Word> s = WordsOf(0xED);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(Scissor(s[0]), (std::vector<int>{0, 10, 80, 60}));

    Start();
    MenuLib_SetScissorOnScreen(700, 10, 100, 50, 1);  // wholly off: an empty scissor first
    s = WordsOf(0xED);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(Scissor(s[0]), (std::vector<int>{0, 0, 0, 0}));

    // Inside a frame: sizes are signed, below 20 nothing is left.
    struct Case {
        int16_t width;
        int right;
    };
    for (const Case& c : {Case{100, 10 + 8 + 81}, Case{20, 18 + 1}, Case{19, 18}, Case{-5, 18},
                          Case{int16_t(32787), 18}}) {
        Start();
        const ScreenRect rect{10, 10, c.width, 100};
        MenuLib_SetScissorInsideFrame(&rect);
        s = WordsOf(0xED);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(Scissor(s[0])[2], c.right) << c.width;
    }
}

TEST_F(MenuDraw, EdgeEventsAndTheirSounds) {
    std::memset(gMenuEdgeEvents, 0, sizeof gMenuEdgeEvents);
    const ScreenRect outside{-600, 165, 527, 283};  // right edge -73
    EXPECT_EQ(func_81609A90(&outside, MenuLib_GetStyleEntry(0)) & 0xFF, 0);
    EXPECT_EQ(gMenuEdgeEvents[0], 0x01);
    const size_t mark = Mark();
    MenuLib_PlayEdgeSounds();
    EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{kSoundEventWindowInLeft});
    EXPECT_EQ(gMenuEdgeEvents[0], 0);

    struct Case {
        ScreenRect before, after;
        uint8_t bits;
    };
    const Case cases[] = {
        {{100, 100, 100, 100}, {100, 100, 120, 100}, 0x00},  // 12,000: not more than 1.2 times
        {{100, 100, 100, 100}, {100, 100, 121, 100}, 0x40},
        {{100, 100, 121, 100}, {100, 100, 100, 100}, 0x80},
        {{100, 100, 100, 100}, {640, 100, 100, 100}, 0x10},  // leaves to the right
        {{100, 100, 100, 100}, {-200, 100, 100, 100}, 0x08},
        {{100, 100, 100, 100}, {100, 470, 100, 100}, 0x20},
        {{100, 100, 0, 100}, {640, 100, 100, 100}, 0x00},    // the deciding rectangle is empty
        {{640, 100, 100, 100}, {100, 100, 100, 100}, 0x02},
        {{100, 480, 100, 100}, {100, 100, 100, 100}, 0x04},
    };
    for (const Case& c : cases) {
        gMenuEdgeEvents[0] = 0;
        func_81609A90(&c.before, &c.after);
        EXPECT_EQ(gMenuEdgeEvents[0], c.bits) << c.after.x << " " << c.after.width;
    }
    gMenuEdgeEvents[0] = 0xFF;
    const size_t all = Mark();
    MenuLib_PlayEdgeSounds();
    EXPECT_EQ(SoundsSince(all),
              (std::vector<SoundEvent>{kSoundEventWindowInLeft, kSoundEventWindowInRight, kSoundEventWindowIn,
                                       kSoundEventWindowOutLeft, kSoundEventWindowOutRight, kSoundEventWindowOut,
                                       kSoundEventWindowGrows, kSoundEventWindowShrinks}));
}

TEST_F(MenuDraw, TimeInSixtiethsKeepsColourStepsAtOneSpeed) {
    Video_SetFrameRateForTests(50);
    EXPECT_FLOAT_EQ(MenuLib_GetTime60(), 1.2f);
    uint8_t colour[3] = {10, 10, 10};
    const uint8_t target[3] = {20, 10, 0};
    EXPECT_TRUE(MenuLib_StepColorToward(colour, target));
    EXPECT_EQ(colour[0], 11);
    EXPECT_EQ(colour[2], 9);
    screen_.last_frame_retraces = 10;  // a 10-frame stall: 12 sixtieths
    EXPECT_TRUE(MenuLib_StepColorToward(colour, target));
    EXPECT_EQ(colour[0], 15);
    EXPECT_EQ(colour[1], 10);
    EXPECT_EQ(colour[2], 5);
    screen_.last_frame_retraces = 100;
    EXPECT_TRUE(MenuLib_StepColorToward(colour, target));
    EXPECT_EQ(colour[0], 20);  // the target once the distance is within the step
    EXPECT_FALSE(MenuLib_StepColorToward(colour, target));
    Video_SetFrameRateForTests(60);
    screen_.last_frame_retraces = 1;
    EXPECT_FLOAT_EQ(MenuLib_GetTime60(), 1.0f);
}

TEST_F(MenuDraw, WindowFramesAndFills) {
    MenuLib_DrawWindowFrame(10, 10, 15, 100);
    EXPECT_TRUE(Words().empty());
    MenuLib_DrawFilledWindow(10, 10, 15, 100);  // the fill's width -4: nothing either
    EXPECT_TRUE(Words().empty());

    Start();
    MenuLib_DrawWindowFrame(100, 100, 16, 16);  // corners only; edges of -14
    std::vector<TexRect> r = TexRects();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[3].t, 48 * 32);

    Start();
    MenuLib_DrawWindowFrame(100, 100, 32, 32);
    r = TexRects();
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[4].yh - r[4].yl, 2 * 4);  // left edge: 2 pixels long, one column repeated
    EXPECT_EQ(r[4].dtdy, 0);
    EXPECT_EQ(r[5].xh - r[5].xl, 2 * 4);
    EXPECT_EQ(r[6].s, 1 * 32);
    EXPECT_EQ(r[6].t, 30 * 32);

    Start();
    const uint8_t colour[3] = {200, 100, 40};
    MenuLib_FillRectShaded(10, 10, 50, 50, 0.5f, colour);
    const std::vector<Word> env = WordsOf(0xFB);
    ASSERT_EQ(env.size(), 1u);
    EXPECT_EQ(env[0].w1, 0x190C05FFu);  // (25, 12, 5)
    EXPECT_EQ(WordsOf(0xFC)[0], (Word{0xFC71FFFF, 0xFFFEFC38}));
}

TEST_F(MenuDraw, PanelsAndRoundShapes) {
    MenuLib_DrawScrollPanel(50, 100, 22, 126, 0.5f);
    std::vector<TexRect> r = TexRects();
    ASSERT_GE(r.size(), 2u);
    // The last two pieces are the arrows, meeting at Y + 63.
    EXPECT_EQ(r[r.size() - 2].yh, (100 + 63) * 4);
    EXPECT_EQ(r[r.size() - 1].yl, (100 + 63) * 4);
    EXPECT_EQ(r[r.size() - 1].xl, 53 * 4);
    const std::vector<Word> s = WordsOf(0xED);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(Scissor(s[0]), (std::vector<int>{50, 100, 72, 226}));
    EXPECT_EQ(Scissor(s[1]), (std::vector<int>{0, 0, 640, 480}));

    Start();
    MenuLib_DrawRoundedBox(100, 100, 20, 20, 0x336699FF);
    r = TexRects();
    ASSERT_EQ(r.size(), 4u);  // corners overlapping by 12; edges and centre of -12 not drawn
    EXPECT_EQ(r[1].xl, 104 * 4);
    EXPECT_EQ(r[1].dsdx, -1024);
    EXPECT_EQ(r[0].dtdy, -1024);
    EXPECT_EQ(WordsOf(0xFA)[0].w1, 0x336699FFu);

    Start();
    MenuLib_DrawDisc(-8, 10, 32, 16, 0xFFFFFFFF);
    r = TexRects();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].xl, 0);
    EXPECT_EQ(r[0].dsdx, 2048);   // 64 texels over 32 pixels
    EXPECT_EQ(r[0].dtdy, -4096);  // 32 to -32 over 16
    EXPECT_EQ(r[0].s, 16 * 32);   // moved by the 8 clipped pixels, 2 texels each
    EXPECT_EQ(r[0].t, 32 * 32);

    Start();
    const uint8_t a[3] = {1, 2, 3};
    const uint8_t b[3] = {4, 5, 6};
    MenuLib_DrawRampFill(1, 10, 20, 30, 64, a, b);
    r = TexRects();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].opcode, 0xE5u);
    EXPECT_EQ(r[0].dsdx, 1024);
    EXPECT_EQ(r[0].dtdy, 0);
    EXPECT_EQ(WordsOf(0xFA)[0], (Word{0xFA000000, 0x04050600}));
    EXPECT_EQ(WordsOf(0xFB)[0], (Word{0xFB000000, 0x010203FF}));
}

TEST_F(MenuDraw, ColourWindowsAndItemMarks) {
    const uint8_t top[3] = {200, 40, 40};
    const uint8_t bottom[3] = {66, 13, 13};
    MenuLib_DrawColourWindow(10, 10, 15, 100, top, bottom);
    EXPECT_TRUE(Words().empty());

    Start();
    MenuLib_DrawColourWindow(100, 50, 261, 193, top, bottom);
    std::vector<TexRect> r = TexRects();
    ASSERT_EQ(r.size(), 9u);  // the eight frame pieces, then the fill inside them
    EXPECT_EQ(r[8].opcode, 0xE5u);  // top to bottom
    EXPECT_EQ(r[8].xl, 108 * 4);
    EXPECT_EQ(r[8].yl, 58 * 4);
    EXPECT_EQ(r[8].xh, (108 + 242) * 4);
    EXPECT_EQ(r[8].yh, (58 + 174) * 4);
    EXPECT_EQ(WordsOf(0xFB).back(), (Word{0xFB000000, 0xC82828FF}));
    EXPECT_EQ(WordsOf(0xFA).back(), (Word{0xFA000000, 0x420D0D00}));

    struct Case {
        int item, bright;
        uint32_t env;  // 0: nothing drawn
    };
    for (const Case& c : {Case{0, 1, 0}, Case{5, 1, 0xFFAA00FF}, Case{5, 0, 0x828282FF}}) {
        Start();
        MenuLib_DrawItemMark(30, 40, c.item, c.bright, 1.0f);
        r = TexRects();
        if (c.env == 0) {
            EXPECT_TRUE(r.empty());
            continue;
        }
        ASSERT_EQ(r.size(), 1u) << c.item;
        EXPECT_EQ(r[0].xl, 30 * 4);
        EXPECT_EQ(r[0].yh, 56 * 4);
        EXPECT_EQ(WordsOf(0xFB).back().w1, c.env) << c.bright;
    }
}

TEST_F(MenuDraw, GradientQuadWordsAndAFullListTail) {
    KernelTesting::SmallHeap heap;
    Gfx_AllocDisplayLists(0x4000, 0);
    Gfx* start = gGfxWritePos;
    MenuLib_DrawGradientQuad(10, 20, 100, 50, 0, 0xFF000000, 0x0000FFFF);
    std::vector<Word> words;
    for (const Gfx* g = start; g < gGfxWritePos; g++) {
        words.push_back({uint32_t(g->w0), uint32_t(g->w1)});
    }
    const uint32_t expected[][2] = {
        {0xDC080008, 0}, {0xDB0E0000, 0xFFFF}, {0xDA380007, 0}, {0xDA380003, 0},
        {0xE7000000, 0}, {0xE3000A01, 0}, {0xFA00FFFF, 0x000000FF}, {0xD9FDFFFE, 0},
        {0xFC71FEE3, 0x44FE793C}, {0xE200001C, 0x0F0A4000}, {0x01004008, 0}, {0x06000406, 0x00000602},
    };
    ASSERT_EQ(words.size(), 12u);
    for (size_t i = 0; i < 12; i++) {
        EXPECT_EQ(words[i].w0, expected[i][0]) << i;
        const bool pointer = i == 0 || i == 2 || i == 3 || i == 10;
        if (!pointer) {
            EXPECT_EQ(words[i].w1, expected[i][1]) << i;
        } else {
            EXPECT_NE(start[i].w1, 0u) << i;
        }
    }
    const auto* v = reinterpret_cast<const GfxVertex*>(uintptr_t(start[10].w1));
    EXPECT_EQ(v[0].x, 10);
    EXPECT_EQ(v[3].x, 110);
    EXPECT_EQ(v[3].y, 70);
    EXPECT_EQ(v[0].r, 255);
    EXPECT_EQ(v[2].b, 255);
    EXPECT_EQ(v[1].z, -1);
    EXPECT_EQ(v[2].a, 255) << "the plain quad's alpha, whatever the colours' low byte";

    // The translucent quad: the same words but the render mode that blends, each colour's low
    // byte the alpha of its two vertices.
    start = gGfxWritePos;
    MenuLib_DrawGradientQuadTranslucent(10, 20, 100, 50, 0xFF000064, 0x0000FF32);
    ASSERT_EQ(gGfxWritePos - start, 12);
    EXPECT_EQ(uint32_t(start[9].w0), 0xE200001Cu);
    EXPECT_EQ(uint32_t(start[9].w1), 0x00504240u);
    const auto* t = reinterpret_cast<const GfxVertex*>(uintptr_t(start[10].w1));
    EXPECT_EQ(t[0].a, 0x64);
    EXPECT_EQ(t[1].a, 0x64);
    EXPECT_EQ(t[2].a, 0x32);
    EXPECT_EQ(t[3].b, 255);

    // Room for three commands but not for the vertices: nothing drawn, the list as it was.
    Gfx_SetFrameEndWrites(true);
    while (Gfx_GetDisplayListFree() >= 64) {
        Gfx_AllocListTail(16);
    }
    Gfx* before = gGfxWritePos;
    MenuLib_DrawGradientQuad(10, 20, 100, 50, 0, 0xFF000000, 0x0000FFFF);
    MenuLib_DrawGradientQuadOpaque(10, 20, 100, 50, 0, 0xFF000000, 0x0000FFFF);
    MenuLib_DrawGradientQuadTranslucent(10, 20, 100, 50, 0xFF000064, 0x0000FF64);
    EXPECT_EQ(gGfxWritePos, before);
    while (Gfx_AllocListTail(16) != nullptr) {
    }
    EXPECT_FALSE(MenuLib_SetScreenOrtho());
    EXPECT_EQ(gGfxWritePos, before);
    Gfx_SetFrameEndWrites(false);
    Gfx_FreeDisplayLists();
}

// The warp the tests draw with: every point 3 pixels to the right, the calls counted.
int g_warp_calls = 0;
void ShiftRight(int32_t x, int32_t y, float* out_x, float* out_y, int32_t value) {
    g_warp_calls++;
    *out_x = float(x + value);
    *out_y = float(y);
}

TEST_F(MenuDraw, WarpedPictureInStripsOfTilesAndAFullListTail) {
    KernelTesting::SmallHeap heap;
    Gfx_AllocDisplayLists(0x8000, 0);
    std::vector<uint16_t> picture(640 * 480, 0xFFFF);
    Gfx* start = gGfxWritePos;
    g_warp_calls = 0;
    MenuLib_DrawWarpedImage(ShiftRight, picture.data(), 3);
    std::vector<Word> words;
    for (const Gfx* g = start; g < gGfxWritePos; g++) {
        words.push_back({uint32_t(g->w0), uint32_t(g->w1)});
    }
    // The ortho set-up, then two-cycle mode, geometry cleared, the combiner and the fill mode.
    ASSERT_GT(words.size(), 9u);
    EXPECT_EQ(words[0].w0, 0xDC080008u);
    const Word setup[] = {{0xE7000000, 0}, {0xE3000A01, 0x00100000}, {0xD9000000, 0}, {0xFCFFFFFF, 0xFFFF7C38},
                          {0xE200001C, 0x0F0A4000}};
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(words[4 + i], setup[i]) << i;
    }
    // 5 strips x 5 bands of 20 points, each point moved by the callback; a tile and two
    // triangles for each of a band's 12 cells.
    EXPECT_EQ(g_warp_calls, 500);
    size_t points = 0, tiles = 0, triangles = 0;
    const Gfx* first_points = nullptr;
    std::vector<Word> first_triangles;
    for (const Gfx* g = start; g < gGfxWritePos; g++) {
        const uint32_t w0 = uint32_t(g->w0);
        if (w0 == 0x01014028) {
            points++;
            first_points = first_points != nullptr ? first_points : g;
        } else if (w0 == 0xFD10027F) {
            EXPECT_EQ(reinterpret_cast<const uint16_t*>(uintptr_t(g->w1)), picture.data());
            tiles++;
        } else if (w0 >> 24 == 0x06) {
            triangles++;
            if (first_triangles.size() < 2) {
                first_triangles.push_back({w0, uint32_t(g->w1)});
            }
        }
    }
    EXPECT_EQ(points, 25u);
    EXPECT_EQ(tiles, 300u);
    EXPECT_EQ(triangles, 300u);
    ASSERT_NE(first_points, nullptr);
    const auto* v = reinterpret_cast<const GfxVertex*>(uintptr_t(first_points->w1));
    EXPECT_EQ(v[6].x, 32 + 3);  // grid point (32, 32), moved
    EXPECT_EQ(v[6].y, 32);
    EXPECT_EQ(v[6].s, 32 * 32);  // its place in the picture
    EXPECT_EQ(v[19].t, 96 * 32);
    // Cell (0, 0): points 0, 5, 6 and 0, 6, 1; the next cell starts at point 1.
    ASSERT_EQ(first_triangles.size(), 2u);
    EXPECT_EQ(first_triangles[0], (Word{0x06000A0C, 0x000C02}));
    EXPECT_EQ(first_triangles[1].w0, 0x06020C0Eu);

    // No room for the points or the ortho records: nothing drawn, the list as it was.
    Gfx_SetFrameEndWrites(true);
    while (Gfx_GetDisplayListFree() >= 4096) {
        Gfx_AllocListTail(16);
    }
    Gfx* before = gGfxWritePos;
    g_warp_calls = 0;
    MenuLib_DrawWarpedImage(ShiftRight, picture.data(), 3);
    EXPECT_EQ(gGfxWritePos, before);
    EXPECT_EQ(g_warp_calls, 0);
    Gfx_SetFrameEndWrites(false);
    Gfx_FreeDisplayLists();
}

}  // namespace
