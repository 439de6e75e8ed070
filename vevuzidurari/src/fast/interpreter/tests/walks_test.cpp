// The dry walks: the pre-pass, the repaint analysis, the 2D rectangle interpolation and the
// snapshot of in-between pictures.
#include <string>
#include <vector>

#include "InterpreterFixture.h"
#include "fast/DryWalks.h"

using namespace Fast;
using Testing::GfxList;

namespace {

// Colour and depth images the lists draw into (host memory).
alignas(16) uint8_t gScreenA[16];
// Sixteen bytes are enough for an image here: the lists are walked or matched, not rendered, so
// what counts is that each buffer has an address of its own.
alignas(16) uint8_t gScreenB[16];
alignas(16) uint8_t gDepth[16];

uint64_t P(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

void ColorImage(GfxList& l, uint32_t width, const void* address) {
    // The command stores the width minus one in its low 12 bits, so 320 goes in as 319. The walks
    // choose between screen and other targets by this width, which is why the tests vary it.
    l.Op(G_SETCIMG, (0u << 21) | (2u << 19) | ((width - 1) & 0xFFF), P(address));
}
void DepthImage(GfxList& l, const void* address) {
    l.Op(G_SETZIMG, 0, P(address));
}
// Rectangles in whole pixels (converted to 10.2).
void Fill(GfxList& l, int ulx, int uly, int lrx, int lry) {
    // The lower right corner goes into the first word and the upper left into the second, each
    // coordinate in 12 bits without a mask. Pass 0 to 1023 pixels: 1023 * 4 = 4092 still fits,
    // while 1024 * 4 = 4096 would spill into the neighbouring field.
    l.Op(G_FILLRECT, uint32_t(lrx * 4) << 12 | uint32_t(lry * 4), uint32_t(ulx * 4) << 12 | uint32_t(uly * 4));
}
void TexRect(GfxList& l, int ulx, int uly, int lrx, int lry, uint32_t tile = 0, uint32_t st = 0) {
    // A texture rectangle takes three commands in a row: this one with the corners and tile, then
    // two that carry the texture start and the steps. Anything that indexes into a list has to
    // count all three.
    l.Op(G_TEXRECT, uint32_t(lrx * 4) << 12 | uint32_t(lry * 4),
         (tile & 7) << 24 | uint32_t(ulx * 4) << 12 | uint32_t(uly * 4));
    l.Op(0xE1, 0, st);
    l.Op(0xF1, 0, 0x04000400u);
}
void Scissor(GfxList& l, int ulx, int uly, int lrx, int lry) {
    // Unlike Fill and TexRect, this takes quarter pixels as they are: 1280 by 960 is a 320x240
    // screen.
    l.Op(G_SETSCISSOR, uint32_t(ulx) << 12 | uint32_t(uly), uint32_t(lrx) << 12 | uint32_t(lry));
}
// The triangles name vertices that no list here loads, which is enough for walks that count the
// commands.
void Tris(GfxList& l, int n) {
    for (int i = 0; i < n; ++i) {
        l.Tri1(0, 1, 2);
    }
}
// Cycle types in other mode H (bits 20-21) with an opaque other mode L.
constexpr uint32_t kFillCycle = 3u << 20;
constexpr uint32_t kCopyCycle = 2u << 20;
constexpr uint32_t kOneCycle = 0;

// What the frame buffer hook answers next. It is a global because the hook is a plain function and
// cannot carry state of its own; SetUp puts it back to -1.
int gViAnswer = -1;
int ViAnswer(const void*) {
    return gViAnswer;
}

// Maps every address to null, which the pre-pass takes as a call to leave out.
void* NullHook(uint32_t) {
    return nullptr;
}

// Runs the walks against the interpreter of the base fixture. The walks keep state between calls
// (earlier draws, cached answers, recorded rectangles), so it is reset on both sides of a test and
// the order of the tests does not matter.
class Walks : public InterpreterTest {
  protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        gfx_dry_walks_reset_for_tests();
        gViAnswer = -1;
        gfx_vi_is_framebuffer_hook = ViAnswer;
    }
    void TearDown() override {
        // The hook is global, so it is taken out again or later tests of other fixtures would get
        // ViAnswer.
        gfx_vi_is_framebuffer_hook = nullptr;
        gfx_dry_walks_reset_for_tests();
        InterpreterTest::TearDown();
    }
    bool Must(GfxList& l) { return interp->MustDrawDisplayList(l.data()); }
};

// ---- Pre-pass.

TEST_F(Walks, PrePassFillsAndCounts) {
    // The one case that need not be drawn has a full-screen fill into a 320-wide colour image that
    // is not also the depth image. Each other case breaks one of these conditions and expects
    // true.
    struct Case {
        const char* name;
        int cimgWidth;       // 0: no colour image
        bool depthIsColour;  // the colour image is the depth image
        int lrx, lry;
        bool expected;
    } cases[] = {
        {"full-screen fill, then triangles", 320, false, 319, 239, false},
        {"the fill into the depth image", 320, true, 319, 239, true},
        {"a fill before any image counts as a depth fill", 0, false, 319, 239, true},
        {"a 320-wide fill into a 640-wide image", 640, false, 319, 239, true},
        {"a partial fill", 320, false, 100, 239, true},
    };
    for (const Case& c : cases) {
        // The pre-pass remembers the draws of the walk before it, and every case makes the same
        // four. Without a reset a later case could be answered as a repeat instead of by its fill.
        gfx_dry_walks_reset_for_tests();
        GfxList l;
        // Width 0 leaves out both images, so the fill has no target that could tell colour from
        // depth.
        if (c.cimgWidth != 0) {
            DepthImage(l, c.depthIsColour ? gScreenA : gDepth);
            ColorImage(l, uint32_t(c.cimgWidth), gScreenA);
        }
        Fill(l, 0, 0, c.lrx, c.lry);
        Tris(l, 3);
        l.End();
        EXPECT_EQ(Must(l), c.expected) << c.name;
        // One fill and three triangles make 4 draws. They are counted under the colour image's
        // address, or under address 0 when no image was set.
        EXPECT_EQ(gfx_fill_draw_count(c.cimgWidth != 0 ? P(gScreenA) : 0), 4u) << c.name;
    }
}

TEST_F(Walks, PrePassTheSameDrawsTwiceMayBeSkipped) {
    GfxList l;
    ColorImage(l, 320, gScreenA);
    Tris(l, 12);
    l.End();
    // The first walk has nothing to compare with, so the 12 triangles must be drawn. The second
    // finds the same draws again and may skip them.
    EXPECT_TRUE(Must(l));
    EXPECT_FALSE(Must(l));
    GfxList nothing;
    nothing.End();
    // A list without draws need not be drawn either, although its count differs from the 12 before
    // it.
    EXPECT_FALSE(Must(nothing));
}

TEST_F(Walks, PrePassRenderTargetsAndOddWidthsAnswerAtOnce) {
    GfxList odd;
    ColorImage(odd, 512, gScreenB);
    Tris(odd, 2);
    odd.End();
    EXPECT_TRUE(Must(odd));
    // The width settles the answer at the colour image command, so the two triangles behind it are
    // not counted. A repeat therefore cannot be taken for the same draws and stays true.
    EXPECT_EQ(gfx_fill_draw_count(P(gScreenB)), 0u);
    EXPECT_TRUE(Must(odd));

    GfxList screen;
    ColorImage(screen, 320, gScreenB);
    Tris(screen, 2);
    screen.End();
    gViAnswer = 1;  // a screen buffer
    EXPECT_TRUE(Must(screen));
    EXPECT_FALSE(Must(screen));
    gViAnswer = 0;  // not one, while two are known: a render target
    // As a render target the same list must be drawn on each walk, also directly after an equal
    // one.
    EXPECT_TRUE(Must(screen));
    EXPECT_TRUE(Must(screen));
    gViAnswer = -1;  // fewer than two known: the screen
    // The two draws recorded while the buffer was a screen still match here, so the render target
    // answers in between did not disturb them.
    EXPECT_FALSE(Must(screen));
}

TEST_F(Walks, PrePassSkipIncrementalAndAConsoleAddressList) {
    {
        // The variable is set before the reset, so the walks start afresh with it in place.
        ScopedEnv skip("PORT_SKIP_INCREMENTAL", "1");
        gfx_dry_walks_reset_for_tests();
        GfxList l;
        ColorImage(l, 320, gScreenA);
        Tris(l, 5);
        l.End();
        // With the variable set, even the first walk of a list without a full fill may be skipped;
        // without it, a first walk with triangles answers true.
        EXPECT_FALSE(Must(l));
        GfxList odd;
        ColorImage(odd, 64, gScreenB);
        odd.End();
        // The width rule comes before the variable: a 64-wide image still has to be drawn.
        EXPECT_TRUE(Must(odd));
    }
    gfx_dry_walks_reset_for_tests();
    // This is a segmented console address and not a host pointer, so reading commands there would
    // crash. The walk has to stop before the first command, which leaves no draws counted under
    // address 0.
    EXPECT_FALSE(interp->MustDrawDisplayList(reinterpret_cast<const void*>(0x06000000u)));
    EXPECT_EQ(gfx_fill_draw_count(0), 0u);
}

TEST_F(Walks, PrePassCallsBranchesAndListEnds) {
    GfxList inner;
    Tris(inner, 2);
    inner.End();
    // The inner list holds two triangles and most cases add one after the call. A call returns and
    // gives 2 + 1 = 3, a branch does not return and gives 2, and a skipped call leaves 1. An
    // address that stays a console address ends the walk at once, so even the triangle behind it
    // is missing and the count is 0.
    struct Case {
        const char* name;
        uint32_t expectedDraws;
        // A plain function pointer, so the lambdas cannot capture and get the inner list as an
        // argument.
        void (*build)(GfxList& l, GfxList& inner);
        // Null installs no hook, and the address in the call is then used as it stands.
        void* (*hook)(uint32_t);
    } cases[] = {
        {"a call counts the callee", 3,
         [](GfxList& l, GfxList& in) { l.Call(in.data()); Tris(l, 1); }, nullptr},
        {"a call the hook maps to null is skipped", 1,
         [](GfxList& l, GfxList&) { l.CallRaw(0x06000000u); Tris(l, 1); }, NullHook},
        {"a call left a console address ends the walk", 0,
         [](GfxList& l, GfxList&) { l.CallRaw(0x06000000u); Tris(l, 1); }, nullptr},
        {"bit 16 branches", 2,
         [](GfxList& l, GfxList& in) { l.Op(G_DL, 0x030000, P(in.data())); Tris(l, 1); }, nullptr},
        {"bit 17 alone calls", 3,
         [](GfxList& l, GfxList& in) { l.Op(G_DL, 0x020000, P(in.data())); Tris(l, 1); }, nullptr},
        {"a system command ends its list", 1,
         [](GfxList& l, GfxList&) { Tris(l, 1); l.Op(0x26, 0, 0); Tris(l, 1); }, nullptr},
    };
    for (const Case& c : cases) {
        gfx_dry_walks_reset_for_tests();
        gfx_address_hook = c.hook;
        GfxList l;
        ColorImage(l, 320, gScreenA);
        c.build(l, inner);
        l.End();
        // The answer does not matter here; the walk is run for the draw count it leaves.
        Must(l);
        EXPECT_EQ(gfx_fill_draw_count(P(gScreenA)), c.expectedDraws) << c.name;
    }
    // TearDown of this class clears the frame buffer hook but not this one.
    gfx_address_hook = nullptr;
}

TEST_F(Walks, PrePassCallsNestAt64) {
    // 70 lists, each with a triangle, each calling the next.
    std::vector<GfxList> lists(70);
    // Built from the last list to the first, so that each callee is complete before its address
    // goes into a call; adding commands later could move them.
    for (int i = 69; i >= 0; --i) {
        Tris(lists[size_t(i)], 1);
        if (i < 69) {
            lists[size_t(i)].Call(lists[size_t(i) + 1].data());
        }
        lists[size_t(i)].End();
    }
    GfxList top;
    ColorImage(top, 320, gScreenA);
    top.Call(lists[0].data());
    top.End();
    Must(top);
    // The top call is depth 1: lists 0-63 are walked, the call in list 63 is ignored.
    EXPECT_EQ(gfx_fill_draw_count(P(gScreenA)), 64u);
}

TEST_F(Walks, PrePassTraceAndTheColourImageSequence) {
    ScopedEnv trace("PORT_TRACE_FILL", "1");
    gfx_dry_walks_reset_for_tests();
    GfxList l;
    // The depth image has the same address as the first colour image, so the fill is traced with
    // z=1 and does not count as a full one. That gives full=0 and, with one draw, must=1.
    DepthImage(l, gScreenA);
    ColorImage(l, 320, gScreenA);
    Fill(l, 0, 0, 319, 239);
    ColorImage(l, 320, gScreenB);
    l.End();
    testing::internal::CaptureStderr();
    Must(l);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[fill] 0,0-319,239 cimgW=320 z=1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[fill] frame full=0 draws=1 must=1\n"), std::string::npos) << err;
    // Each image gets a number in the order the list sets it, so the second is one above the
    // first. The test compares the two and does not rely on an absolute value.
    EXPECT_EQ(gfx_cimg_sequence(P(gScreenB)), gfx_cimg_sequence(P(gScreenA)) + 1);
}

// ---- Repaint analysis.

TEST_F(Walks, RepaintCases) {
    struct Case {
        const char* name;
        void (*build)(GfxList& l);
        // True if the list repaints all 320x240 pixels without depending on the picture that was
        // there before.
        bool covered;
        bool covering;  // covered by opaque rectangles, not a fill
    } cases[] = {
        {"full fill in fill cycle",
         [](GfxList& l) {
             ColorImage(l, 320, gScreenA);
             // Quarter pixels for 320x240. The fill below ends at 319,239 and still covers
             // everything, as corners are inclusive in fill cycle.
             Scissor(l, 0, 0, 1280, 960);
             l.SetOtherMode(kFillCycle, 0);
             Fill(l, 0, 0, 319, 239);
         },
         true, false},
        {"the fill before any scissor",
         [](GfxList& l) {
             ColorImage(l, 320, gScreenA);
             l.SetOtherMode(kFillCycle, 0);
             Fill(l, 0, 0, 319, 239);
         },
         true, false},
        {"one opaque texture rectangle covering the screen",
         [](GfxList& l) {
             ColorImage(l, 320, gScreenA);
             Scissor(l, 0, 0, 1280, 960);
             l.SetOtherMode(kOneCycle, 0);
             // In one cycle mode the lower right corner is exclusive, so it takes 320,240 to cover
             // the screen.
             TexRect(l, 0, 0, 320, 240);
         },
         true, true},
        {"the same with alpha compare",
         [](GfxList& l) {
             ColorImage(l, 320, gScreenA);
             Scissor(l, 0, 0, 1280, 960);
             // Bit 0 of other mode L turns alpha compare on. Pixels may then be dropped and the
             // old picture shows through, so the rectangle no longer counts as opaque.
             l.SetOtherMode(kOneCycle, 1);
             TexRect(l, 0, 0, 320, 240);
         },
         false, false},
        {"a rectangle textured from a main frame buffer",
         [](GfxList& l) {
             ColorImage(l, 320, gScreenA);
             Scissor(l, 0, 0, 1280, 960);
             l.SetOtherMode(kOneCycle, 0);
             // The address lies 8 bytes into a registered frame buffer, so comparing start
             // addresses alone would miss it. Such a rectangle copies an earlier picture and
             // cannot count as repainting the screen.
             l.SetTextureImage(0, 2, 320, P(gScreenB) + 8);
             l.Op(G_LOADBLOCK, 0, 0);
             TexRect(l, 0, 0, 320, 240);
         },
         false, false},
        {"a system command",
         [](GfxList& l) {
             ColorImage(l, 320, gScreenA);
             Scissor(l, 0, 0, 1280, 960);
             TexRect(l, 0, 0, 320, 240);
             // The command comes after a rectangle that covers the screen and still turns the
             // answer to false.
             l.Op(0x26, 0, 0);
         },
         false, false},
        {"a 512-wide colour image",
         [](GfxList& l) {
             ColorImage(l, 512, gScreenA);
             Scissor(l, 0, 0, 2048, 960);
             // The rectangle fills its image, but an image of this width is not the screen.
             TexRect(l, 0, 0, 512, 240);
         },
         false, false},
        {"no colour image",
         [](GfxList& l) {
             Scissor(l, 0, 0, 1280, 960);
             TexRect(l, 0, 0, 320, 240);
         },
         false, false},
        {"two rectangles side by side, copy cycle with inclusive corners",
         [](GfxList& l) {
             ColorImage(l, 320, gScreenA);
             Scissor(l, 0, 0, 1280, 960);
             l.SetOtherMode(kCopyCycle, 0);
             // Copy cycle corners are inclusive: the first rectangle ends with column 159 and the
             // second starts at 160, so they meet without a gap. Read as exclusive, they would
             // leave columns 159 and 319 open.
             TexRect(l, 0, 0, 159, 239);
             TexRect(l, 160, 0, 319, 239);
         },
         true, true},
    };
    // Makes gScreenB a known main frame buffer for the case that textures from it.
    interp->targets.screen_framebuffers[P(gScreenB)] = 1;
    for (const Case& c : cases) {
        // Answers are cached by list, and a new list may get the address of the one just freed.
        // Without the reset it could be given the earlier case's answer.
        gfx_dry_walks_reset_for_tests();
        // The analysis starts from the interpreter's current modes. Some cases set none and count
        // on zero, which means one cycle and opaque.
        rdp().other_mode_h = 0;
        rdp().other_mode_l = 0;
        GfxList l;
        c.build(l);
        l.End();
        EXPECT_EQ(gfx_repaint_covered(interp.get(), l.data()), c.covered) << c.name;
        // Ask this after gfx_repaint_covered, as it reports on the analysis made there.
        EXPECT_EQ(gfx_repaint_covering(), c.covering) << c.name;
    }
}

TEST_F(Walks, RepaintIsCachedAndTracesItsReasons) {
    GfxList l;
    ColorImage(l, 320, gScreenA);
    Scissor(l, 0, 0, 1280, 960);
    // Covers the left half alone. It is still collected as an opaque rectangle, although the
    // screen as a whole is not covered.
    TexRect(l, 0, 0, 160, 240);
    l.Op(0x26, 0, 0);
    l.End();
    EXPECT_FALSE(gfx_repaint_covered(interp.get(), l.data()));
    ASSERT_EQ(gfx_repaint_opaque_rects().size(), 1u);
    // Same list, retrace and other modes: the cached answer, without a walk.
    l.cmds[2].w0 = (uint64_t(G_TEXRECT) << 24) | (1280u << 12) | 960u;
    EXPECT_FALSE(gfx_repaint_covered(interp.get(), l.data()));
    ScopedEnv trace("PORT_TRACE_REPAINT", "1");
    // Drops the cached answer; otherwise the next call would return without a walk and trace
    // nothing.
    gfx_dry_walks_reset_for_tests();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(gfx_repaint_covered(interp.get(), l.data()));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[repaint] fill 0 covered 0: 1 opaque rects on 320x240, uncovered"), std::string::npos) << err;
    EXPECT_NE(err.find(", NVR opcode\n"), std::string::npos) << err;
}

// ---- 2D rectangle interpolation.

class Interp2d : public Walks {
  protected:
    // Draws a game frame (fraction 1) of the given rectangles through the adjust hook, as the
    // rectangle handlers do, and returns its list for the next prepare.
    struct Rect {
        // Position and size in whole pixels. Frame adds the size to the position, so the corner it
        // writes is exclusive.
        int x, y, w, h;
        // The texture start, which the tests use to tell rectangles of equal size apart. Fill
        // rectangles ignore it.
        uint32_t st;
        bool fill;
    };
    GfxList Frame(const std::vector<Rect>& rects, uint32_t cimgWidth = 320) {
        GfxList l;
        ColorImage(l, cimgWidth, gScreenA);
        DepthImage(l, gDepth);
        for (const Rect& r : rects) {
            if (r.fill) {
                Fill(l, r.x, r.y, r.x + r.w, r.y + r.h);
            } else {
                TexRect(l, r.x, r.y, r.x + r.w, r.y + r.h, 0, r.st);
            }
        }
        l.End();
        return l;
    }
    // Plays one run of a list: a run at fraction 1 records where its rectangles stand, and a
    // smaller fraction moves those that gfx_interp_2d_prepare matched. So the order is to draw the
    // old frame at 1, prepare the new list, then draw that at a fraction.
    void Draw(GfxList& l, float fraction) {
        gfx_interp2d_begin_run(fraction);
        adjusted.clear();
        for (size_t i = 0; i < l.size(); ++i) {
            Gfx* c = l.at(i);
            const uint32_t op = GfxOpcode(c);
            // The two commands behind a texture rectangle are passed over here, but the key
            // function gets a pointer to the first and can read on from it.
            if (op != G_TEXRECT && op != G_FILLRECT) {
                continue;
            }
            int32_t ulx = int32_t(GfxBits(c->w1, 23, 12)), uly = int32_t(GfxBits(c->w1, 11, 0));
            int32_t lrx = int32_t(GfxBits(c->w0, 23, 12)), lry = int32_t(GfxBits(c->w0, 11, 0));
            const RectKey key = op == G_TEXRECT ? gfx_texrect_key(interp.get(), c)
                                                : gfx_fillrect_key(interp.get(), ulx, uly, lrx, lry);
            // Changes the corners in place, in quarter pixels. Only the upper left one is kept, in
            // the order of the list, so adjusted[i] belongs to the i-th rectangle of the frame.
            gfx_interp2d_adjust_rect(fraction, key, &ulx, &uly, &lrx, &lry);
            adjusted.push_back({ulx, uly});
        }
    }
    std::vector<std::pair<int32_t, int32_t>> adjusted;
};

TEST_F(Interp2d, ACursorSlidesAndAFarJumpDoesNot) {
    GfxList a = Frame({{100, 50, 16, 16, 7, false}});
    Draw(a, 1.0f);
    GfxList b = Frame({{110, 50, 16, 16, 7, false}});  // +40 quarter pixels
    gfx_interp_2d_prepare(interp.get(), b.data());
    Draw(b, 0.5f);
    ASSERT_EQ(adjusted.size(), 1u);
    EXPECT_EQ(adjusted[0].first, 440 - 20);  // 5 pixels left of its new place
    ASSERT_EQ(gfx_interp_moving_rects().size(), 1u);

    // Records the new place as a game frame, so the next list is compared with 440 and not with
    // the first frame's 400. The jump to 640 is then 200 quarter pixels, too far for a slide, and
    // the rectangle stands at its new place at once.
    Draw(b, 1.0f);
    GfxList c = Frame({{160, 50, 16, 16, 7, false}});  // 200 quarter pixels on
    gfx_interp_2d_prepare(interp.get(), c.data());
    Draw(c, 0.5f);
    EXPECT_EQ(adjusted[0].first, 640);
    EXPECT_TRUE(gfx_interp_moving_rects().empty());
}

TEST_F(Interp2d, OnlyTheLastGameFrameIsMatched) {
    // The cursor was drawn before the last two game frames, not in them: it appears, it does
    // not slide.
    GfxList a = Frame({{100, 50, 16, 16, 7, false}});
    Draw(a, 1.0f);
    GfxList e = Frame({{10, 10, 8, 8, 8, false}});
    Draw(e, 1.0f);
    Draw(e, 1.0f);
    // The second rectangle goes from 40 to 48 quarter pixels and is seen halfway, at 44. It was in
    // the last game frame and the cursor was not.
    GfxList b = Frame({{110, 50, 16, 16, 7, false}, {12, 10, 8, 8, 8, false}});
    gfx_interp_2d_prepare(interp.get(), b.data());
    Draw(b, 0.5f);
    ASSERT_EQ(adjusted.size(), 2u);
    EXPECT_EQ(adjusted[0].first, 440);
    EXPECT_EQ(adjusted[1].first, 48 - 4);  // the other one slides
    ASSERT_EQ(gfx_interp_moving_rects().size(), 1u);
}

TEST_F(Interp2d, SharedOffsetsNeedMoreThanThreeRectangles) {
    // All rectangles of a frame share size and texture start, so these cannot tell them apart and
    // an offset that many have in common has to decide. Five are enough for that and three are
    // not.
    for (int n : {5, 3}) {
        gfx_interp2d_reset_for_tests();
        std::vector<Rect> before, after;
        for (int i = 0; i < n; ++i) {
            before.push_back({20 + 40 * i, 100, 16, 16, 9, false});
            after.push_back({20 + 40 * i, 98, 16, 16, 9, false});  // (0, -8) quarter pixels
        }
        GfxList a = Frame(before);
        Draw(a, 1.0f);
        GfxList b = Frame(after);
        gfx_interp_2d_prepare(interp.get(), b.data());
        Draw(b, 0.5f);
        ASSERT_EQ(adjusted.size(), size_t(n));
        for (const auto& [x, y] : adjusted) {
            // The new place is 98 * 4 = 392 and the old one 400, so halfway is 396. With three
            // rectangles there is no offset and they stand at 392.
            EXPECT_EQ(y, n == 5 ? 392 + 4 : 392) << n;
        }
    }
}

TEST_F(Interp2d, AHundredDifferentRectanglesSlideTogether) {
    std::vector<Rect> before, after;
    for (int i = 0; i < 100; ++i) {
        // Steps of 20 pixels for 16-pixel rectangles keep them from overlapping, and each has its
        // own texture start, so each can be matched by itself.
        const int x = 10 + 20 * (i % 10), y = 10 + 20 * (i / 10);
        before.push_back({x, y, 16, 16, static_cast<uint32_t>(i), false});
        after.push_back({x, y - 2, 16, 16, static_cast<uint32_t>(i), false});  // (0, -8) quarter pixels
    }
    GfxList a = Frame(before);
    Draw(a, 1.0f);
    GfxList b = Frame(after);
    gfx_interp_2d_prepare(interp.get(), b.data());
    Draw(b, 0.5f);
    ASSERT_EQ(adjusted.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        // Row 3, for example, goes from 70 to 68 pixels, which is 280 to 272 quarter pixels, and
        // is drawn at 276.
        EXPECT_EQ(adjusted[i].second, 4 * (10 + 20 * (i / 10) - 2) + 4) << i;
    }
    EXPECT_EQ(gfx_interp_moving_rects().size(), 100u);
}

TEST_F(Interp2d, UnchangedUnexplainedFillsAndOddImages) {
    // An unchanged rectangle: an exact match, no offset.
    GfxList a = Frame({{10, 10, 20, 20, 1, false}});
    Draw(a, 1.0f);
    // The list is compared with its own recording, so the match is found with an offset of zero
    // and is not listed as moving.
    gfx_interp_2d_prepare(interp.get(), a.data());
    Draw(a, 0.5f);
    EXPECT_EQ(adjusted[0].first, 40);
    EXPECT_TRUE(gfx_interp_moving_rects().empty());

    // A sliding panel overlapping a text box that appeared this frame stops.
    gfx_interp2d_reset_for_tests();
    GfxList p = Frame({{50, 50, 40, 40, 2, false}});
    Draw(p, 1.0f);
    // The new box spans 60 to 70 and lies inside the panel at 52 to 92. It has no earlier place to
    // slide from, so a sliding panel would move beneath text that stands still.
    GfxList q = Frame({{52, 50, 40, 40, 2, false}, {60, 60, 10, 10, 3, false}});
    gfx_interp_2d_prepare(interp.get(), q.data());
    EXPECT_TRUE(gfx_interp_moving_rects().empty());

    // Fill rectangles whose count changed do not slide.
    gfx_interp2d_reset_for_tests();
    GfxList f = Frame({{10, 10, 10, 10, 0, true}});
    Draw(f, 1.0f);
    // Fills have no texture to tell them apart. With one before and two now it is unclear which is
    // the old one, so none moves.
    GfxList g = Frame({{12, 10, 10, 10, 0, true}, {100, 100, 10, 10, 0, true}});
    gfx_interp_2d_prepare(interp.get(), g.data());
    EXPECT_TRUE(gfx_interp_moving_rects().empty());

    // A 512-wide colour image: no matching.
    gfx_interp2d_reset_for_tests();
    GfxList w = Frame({{10, 10, 10, 10, 4, false}}, 512);
    Draw(w, 1.0f);
    // A two-pixel step like the ones that slide on a 320-wide image; here the width alone prevents
    // it.
    GfxList x = Frame({{12, 10, 10, 10, 4, false}}, 512);
    gfx_interp_2d_prepare(interp.get(), x.data());
    EXPECT_TRUE(gfx_interp_moving_rects().empty());

    // A fraction of 0.999 is a game frame: recorded, not moved.
    gfx_interp2d_reset_for_tests();
    GfxList m = Frame({{10, 10, 10, 10, 5, false}});
    Draw(m, 1.0f);
    GfxList n = Frame({{12, 10, 10, 10, 5, false}});
    gfx_interp_2d_prepare(interp.get(), n.data());
    Draw(n, 0.999f);
    EXPECT_EQ(adjusted[0].first, 48);
}

TEST_F(Interp2d, SwitchedOff) {
    ScopedEnv off("PORT_INTERP_2D", "0");
    gfx_dry_walks_reset_for_tests();
    GfxList a = Frame({{100, 50, 16, 16, 7, false}});
    Draw(a, 1.0f);
    GfxList b = Frame({{110, 50, 16, 16, 7, false}});
    gfx_interp_2d_prepare(interp.get(), b.data());
    Draw(b, 0.5f);
    // The same step as in the cursor test, which gives 420 there; switched off, the rectangle
    // stays at its new place, 110 * 4 = 440.
    EXPECT_EQ(adjusted[0].first, 440);
}

TEST_F(Interp2d, ACoveringRectangleThatMoves) {
    auto frame = [](int x) {
        GfxList l;
        ColorImage(l, 320, gScreenA);
        Scissor(l, 0, 0, 1280, 960);
        // At x = 2 the rectangle spans 2 to 322 and leaves the two left columns open; at x = 0 it
        // covers the screen.
        TexRect(l, x, 0, x + 320, 240, 0, 6);
        l.End();
        return l;
    };
    GfxList before = frame(2);
    Draw(before, 1.0f);
    GfxList after = frame(0);  // now it covers the screen, and it moved
    EXPECT_TRUE(gfx_repaint_covered(interp.get(), after.data()));
    EXPECT_TRUE(gfx_repaint_covering());
    gfx_interp_2d_prepare(interp.get(), after.data());
    // Needs both steps above: the repaint analysis finds the covering rectangle and prepare finds
    // its offset. It matters because halfway the rectangle stands at 1 pixel and leaves a column
    // open, so a list that covers the screen at its end does not cover it in between.
    EXPECT_TRUE(gfx_interp_covering_rect_moves());
    // Incremental pictures need a game frame buffer to draw on, and can be switched off.
    EXPECT_EQ(gfx_interp_incremental_available(interp.get()), interp->output.renders_to_framebuffer);
    ScopedEnv off("PORT_INTERP_INCREMENTAL", "0");
    gfx_dry_walks_reset_for_tests();
    // False whether or not the interpreter renders to a frame buffer.
    EXPECT_FALSE(gfx_interp_incremental_available(interp.get()));
}

// Whether an in-between picture can differ from the frame without any matrix blended: a
// rectangle that slides, or a command drawn by the picture fraction (also on the first frame,
// with nothing recorded before it).
TEST_F(Interp2d, PicturesMoveWithASlidingRectangleOrAFractionCommand) {
    GfxList lerp;
    ColorImage(lerp, 320, gScreenA);
    // The list has no rectangles, so this command alone makes the pictures move.
    lerp.Op(G_SETTILESIZE_LERP, 0, 0);
    lerp.End();
    gfx_interp_2d_prepare(interp.get(), lerp.data());
    EXPECT_TRUE(gfx_interp_pictures_move()) << "the first frame's fraction command";

    GfxList a = Frame({{100, 50, 16, 16, 7, false}});
    Draw(a, 1.0f);
    gfx_interp_2d_prepare(interp.get(), a.data());
    // Nothing slides and this list has no fraction command. The answer is made anew by each
    // prepare, so the true from the list before does not carry over.
    EXPECT_FALSE(gfx_interp_pictures_move()) << "the same place";
    EXPECT_FALSE(interp->MovesBetweenPictures());
    GfxList b = Frame({{110, 50, 16, 16, 7, false}});
    gfx_interp_2d_prepare(interp.get(), b.data());
    EXPECT_TRUE(gfx_interp_pictures_move()) << "slides";
    EXPECT_TRUE(interp->MovesBetweenPictures());
}

// ---- Snapshot.

TEST_F(Walks, SnapshotSequence) {
    // Touches three separate parts of the interpreter (run state, RDP tiles, output size), so a
    // snapshot that leaves one out is noticed.
    auto setState = [&](uint64_t segment, uint8_t tileFmt, uint32_t native) {
        interp->run.segments[3] = segment;
        rdp().tiles[2].fmt = tileFmt;
        interp->output.native_width = native;
    };
    // Closed: restore and end do nothing.
    setState(0x111, 1, 320);
    gfx_interp_snapshot_restore_start(interp.get());
    gfx_interp_snapshot_end(interp.get());
    EXPECT_EQ(interp->run.segments[3], 0x111u);

    // The game frame's run starts from A and leaves B.
    gfx_interp_snapshot_begin(interp.get(), true);
    // Reports the flag given to begin for as long as the series is open, and false after its end.
    EXPECT_TRUE(gfx_interp_series_incremental());
    setState(0x222, 2, 640);
    // Two pictures, because the second shows two rules: the start state is copied and can be
    // restored again, and the state kept for the end is taken at the first restore alone. Taken
    // again at the second, it would be the 0x333 of an in-between run and not the game frame's
    // 0x222.
    for (int picture = 0; picture < 2; ++picture) {
        gfx_interp_snapshot_restore_start(interp.get());
        EXPECT_EQ(interp->run.segments[3], 0x111u) << picture;
        EXPECT_EQ(rdp().tiles[2].fmt, 1) << picture;
        EXPECT_EQ(interp->output.native_width, 320u) << picture;
        setState(0x333, 3, 100);  // what the in-between run does
    }
    gfx_interp_snapshot_end(interp.get());
    EXPECT_FALSE(gfx_interp_series_incremental());
    EXPECT_EQ(interp->run.segments[3], 0x222u);
    EXPECT_EQ(rdp().tiles[2].fmt, 2);
    EXPECT_EQ(interp->output.native_width, 640u);

    // TMEM regions: each in-between run starts from the game frame's regions, its slot pointing
    // into the live copy; the end brings back the regions the game frame left.
    auto region = [&](uint8_t byte) {
        // Clearing frees the bytes that the texture slot pointed to, as a real reload would. A
        // restore therefore has to set the slot's address anew along with the regions.
        interp->textures.tmem_regions.clear();
        interp->textures.tmem_regions.push_front({});
        TmemRegion& r = interp->textures.tmem_regions.front();
        r.tmem_start = 0;
        r.length = 8;
        r.bytes.assign(8, byte);
        // Two bytes in and not at the start, so that a restore which loses the offset is caught.
        rdp().loaded_texture[0].address = r.bytes.data() + 2;
    };
    region(0xAA);
    gfx_interp_snapshot_begin(interp.get(), false);
    region(0xBB);
    for (int picture = 0; picture < 2; ++picture) {
        gfx_interp_snapshot_restore_start(interp.get());
        ASSERT_EQ(interp->textures.tmem_regions.size(), 1u);
        const TmemRegion& live = interp->textures.tmem_regions.front();
        EXPECT_EQ(live.bytes[0], 0xAA);
        // Has to point into the live region. The same bytes in the snapshot's own copy would
        // compare equal but have another address.
        EXPECT_EQ(rdp().loaded_texture[0].address, live.bytes.data() + 2);
        // Replaces the restored region, so the next picture finds 0xAA again only if the snapshot
        // kept its own copy.
        region(0xCC);
    }
    gfx_interp_snapshot_end(interp.get());
    ASSERT_EQ(interp->textures.tmem_regions.size(), 1u);
    EXPECT_EQ(interp->textures.tmem_regions.front().bytes[0], 0xBB);
    EXPECT_EQ(rdp().loaded_texture[0].address, interp->textures.tmem_regions.front().bytes.data() + 2);

    // A series without an in-between picture leaves the state alone.
    gfx_interp_snapshot_begin(interp.get(), false);
    // No restore follows, so no end state was put aside. The end must leave these values and not
    // go back to the start state.
    setState(0x444, 4, 320);
    gfx_interp_snapshot_end(interp.get());
    EXPECT_EQ(interp->run.segments[3], 0x444u);
}

}  // namespace
