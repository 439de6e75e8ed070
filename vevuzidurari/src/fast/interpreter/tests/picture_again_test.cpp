// A list equal to the last ones run is shown as their picture again, and one whose rectangles or
// triangles moved is drawn in part: the content digest of a list (commands and the memory they
// read), the places of its draws and the runs that present without drawing or draw in part.
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "InterpreterFixture.h"
#include "fast/DryWalks.h"
#include "testing/TexturedScene.h"

using namespace Fast;
using Testing::ConsoleMatrix;
using Testing::ConsoleVertex;
using Testing::GfxList;

namespace {

uint64_t P(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

// What one game frame's list reads; the game keeps one of these per frame buffer.
struct FrameData {
    ConsoleMatrix projection = ConsoleMatrix::Identity();
    ConsoleMatrix modelview = ConsoleMatrix::Identity();
    ConsoleVertex vertices[3] = {{0, 0, 0, 0, 0, 0, {255, 0, 0, 255}},
                                 {100, 0, 0, 0, 0, 0, {0, 255, 0, 255}},
                                 {0, 100, 0, 0, 0, 0, {0, 0, 255, 255}}};
    alignas(8) uint16_t texels[64] = {};
    alignas(8) uint16_t palette[16] = {};
    alignas(8) uint8_t light[16] = {};
    alignas(8) uint8_t screen[16] = {};
};

// A list as the game builds it: screen, matrices, light, a texture with its palette, a
// triangle and a rectangle (command kRectangle).
constexpr size_t kRectangle = 11;
GfxList FrameList(FrameData& d) {
    GfxList l;
    l.Op(G_SETCIMG, (0u << 21) | (2u << 19) | (320 - 1), P(d.screen));
    l.Matrix(&d.projection, 0x06 /* projection, load */);
    l.Matrix(&d.modelview, 0x02 /* model-view, load */);
    l.Light(0, d.light);
    l.SetTextureImage(0, 2, 1, P(d.palette));
    l.LoadTlut(7, 15);
    l.SetTextureImage(0, 2, 8, P(d.texels));
    l.SetTile(7, 0, 2, 0, 0);
    l.LoadBlock(7, 63, 2048);
    l.Vertices(d.vertices, 3, 0);
    l.Tri1(0, 1, 2);
    l.TexRect(0, 40, 40, 80, 80, 0, 0, 1 << 10, 1 << 10);
    l.End();
    return l;
}

class PictureAgainTest : public InterpreterTest {
  protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        gfx_dry_walks_reset_for_tests();  // no rectangle analysis of another test's lists
        interp->pictures.show_equal_pictures_again = true;
    }
    // One frame of one run; the draw calls it made.
    size_t Frame(GfxList& list, const MatrixReplacements* replacements = nullptr) {
        log.Clear();
        interp->BeginFrame();
        interp->Run(list.data(), replacements);
        interp->EndFrame();
        return log.Count("DrawTriangles");
    }
};

TEST_F(PictureAgainTest, TheThirdEqualListIsPresentedWithoutDrawing) {
    FrameData a, b;
    GfxList la = FrameList(a), lb = FrameList(b);
    // The game turns two buffers over: equal content in other memory is the same picture.
    EXPECT_GT(Frame(la), 0u);
    EXPECT_GT(Frame(lb), 0u);
    const uint64_t before = gfx_cimg_sequence(P(a.screen));
    EXPECT_EQ(Frame(la), 0u);
    EXPECT_EQ(interp->pictures.pictures_shown_again, 1u);
    // Presented all the same: the frame buffer handed on, the window swapped, the screen counted.
    EXPECT_EQ(log.Count("GetFramebufferTexture"), 1u);
    EXPECT_EQ(log.Count("Window.SwapBuffersEnd"), 1u);
    EXPECT_EQ(log.Count("ClearFramebuffer(false,true)"), 0u);
    EXPECT_GT(gfx_cimg_sequence(P(a.screen)), before);
    EXPECT_EQ(Frame(lb), 0u);
    EXPECT_EQ(interp->pictures.pictures_shown_again, 2u);
}

TEST_F(PictureAgainTest, AnyChangeTheRunWouldSeeDrawsAgain) {
    const std::vector<std::pair<std::string, std::function<void(FrameData&, GfxList&, Interpreter&)>>> changes = {
        {"a vertex", [](FrameData& d, GfxList&, Interpreter&) { d.vertices[1].x = 101; }},
        {"a vertex colour", [](FrameData& d, GfxList&, Interpreter&) { d.vertices[2].cn[0] = 1; }},
        {"the matrix", [](FrameData& d, GfxList&, Interpreter&) { d.projection.words[15] ^= 1; }},
        {"a texel", [](FrameData& d, GfxList&, Interpreter&) { d.texels[63] = 0xFFFF; }},
        {"the palette", [](FrameData& d, GfxList&, Interpreter&) { d.palette[15] = 0x0001; }},
        {"the light", [](FrameData& d, GfxList&, Interpreter&) { d.light[0] = 9; }},
        {"a rectangle's place", [](FrameData&, GfxList& l, Interpreter&) { l.cmds[kRectangle].w1 += 4 << 12; }},
        {"the window's size", [](FrameData&, GfxList&, Interpreter& in) { in.output.internal_resolution = 2.0f; }},
        {"the picture fraction",
         [](FrameData&, GfxList&, Interpreter& in) { in.frame_loop.interpolation_fraction = 0.5f; }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        FrameData d;
        GfxList l = FrameList(d);
        Frame(l);
        Frame(l);
        ASSERT_EQ(Frame(l), 0u);
        change(d, l, *interp);
        EXPECT_GT(Frame(l), 0u);
        interp->output.internal_resolution = 1.0f;
        interp->frame_loop.interpolation_fraction = 1.0f;
    }
}

TEST_F(PictureAgainTest, InBetweenPicturesAndReplacementsAlwaysDraw) {
    FrameData d;
    GfxList l = FrameList(d);
    Frame(l);
    Frame(l);
    MatrixReplacements blended;
    blended[P(&d.projection)] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_GT(Frame(l, &blended), 0u);
    // The in-between picture drew over the frame buffer: the list itself is drawn twice again
    // before it is shown again.
    EXPECT_GT(Frame(l), 0u);
    EXPECT_GT(Frame(l), 0u);
    EXPECT_EQ(Frame(l), 0u);
    interp->frame_loop.redraw_pass = true;
    EXPECT_GT(Frame(l), 0u);
    interp->frame_loop.redraw_pass = false;
    EXPECT_GT(Frame(l), 0u);
    interp->pictures.show_equal_pictures_again = false;
    EXPECT_GT(Frame(l), 0u);
    EXPECT_GT(Frame(l), 0u);
    EXPECT_FALSE(Interpreter().pictures.show_equal_pictures_again) << "off unless the window turns it on";
}

// The scissor areas a frame's draws were clipped to.
std::vector<std::string> Scissors(const Testing::CallLog& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.calls) {
        if (line.rfind("SetScissor", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

// The calls of one name in a frame's log.
std::vector<std::string> Calls(const Testing::CallLog& log, const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& line : log.calls) {
        if (line.rfind(name + "(", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

TEST_F(PictureAgainTest, AListWhoseRectanglesMovedIsDrawnOnlyWhereTheyWereAndAre) {
    FrameData d;
    GfxList l = FrameList(d);
    Frame(l);
    const std::vector<std::string> whole = Scissors(log);
    // The rectangle at (40, 40)-(80, 80) moves 4 pixels right.
    l.cmds[kRectangle].w0 += 16 << 12;
    l.cmds[kRectangle].w1 += 16 << 12;
    EXPECT_GT(Frame(l), 0u);
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, 1u);
    const std::vector<std::string> part = Scissors(log);
    ASSERT_FALSE(part.empty());
    EXPECT_NE(part, whole);
    // Unmoved since, the list is drawn whole (twice) before it is shown again.
    EXPECT_GT(Frame(l), 0u);
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, 1u);
    EXPECT_EQ(Scissors(log), whole);

    const std::vector<std::pair<std::string, std::function<void(FrameData&, GfxList&, Interpreter&)>>> whole_again = {
        {"a vertex besides", [](FrameData& f, GfxList&, Interpreter&) { f.vertices[1].x = 101; }},
        {"the rectangle's texture place", [](FrameData&, GfxList& list, Interpreter&) { list.cmds[kRectangle + 1].w1 += 32 << 16; }},
        {"a rectangle more",
         [](FrameData&, GfxList& list, Interpreter&) {
             list.cmds.pop_back();
             list.TexRect(0, 200, 200, 240, 240, 0, 0, 1 << 10, 1 << 10).End();
         }},
        {"the window's size", [](FrameData&, GfxList&, Interpreter& in) { in.output.internal_resolution = 2.0f; }},
        {"lists drawn whole", [](FrameData&, GfxList&, Interpreter& in) { in.pictures.draw_lists_in_part = false; }},
        {"an in-between picture before, its triangle elsewhere", [](FrameData& f, GfxList& list, Interpreter& in) {
             MatrixReplacements blended;
             blended[P(&f.projection)] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
             in.BeginFrame();
             in.Run(list.data(), &blended);
             in.EndFrame();
         }},
    };
    for (const auto& [what, change] : whole_again) {
        SCOPED_TRACE(what);
        FrameData f;
        GfxList list = FrameList(f);
        Frame(list);
        const uint64_t before = interp->pictures.pictures_drawn_in_part;
        change(f, list, *interp);
        list.cmds[kRectangle].w0 += 16 << 12;
        list.cmds[kRectangle].w1 += 16 << 12;
        EXPECT_GT(Frame(list), 0u);
        EXPECT_EQ(interp->pictures.pictures_drawn_in_part, before);
        interp->output.internal_resolution = 1.0f;
        interp->pictures.draw_lists_in_part = true;
    }
    // An in-between picture whose rectangles stand where its list places them (none slides
    // between the pictures of its series) is drawn in part as well; once the rectangle analysis
    // finds one sliding, it stands where the last game frame's place and the fraction put it,
    // which the list does not tell: drawn whole.
    FrameData f;
    GfxList list = FrameList(f);
    Frame(list);
    Frame(list);
    interp->frame_loop.interpolation_fraction = 0.5f;
    uint64_t before = interp->pictures.pictures_drawn_in_part;
    list.cmds[kRectangle].w0 += 16 << 12;
    list.cmds[kRectangle].w1 += 16 << 12;
    EXPECT_GT(Frame(list), 0u);
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, before + 1);
    interp->frame_loop.interpolation_fraction = 1.0f;
    Frame(list);  // the game frame whose places the next one's are matched against
    list.cmds[kRectangle].w0 += 16 << 12;
    list.cmds[kRectangle].w1 += 16 << 12;
    gfx_interp_2d_prepare(interp.get(), list.data());
    ASSERT_TRUE(gfx_interp_pictures_move());
    interp->frame_loop.interpolation_fraction = 0.5f;
    before = interp->pictures.pictures_drawn_in_part;
    EXPECT_GT(Frame(list), 0u);
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, before);
    interp->frame_loop.interpolation_fraction = 1.0f;
}

// The textured scene (a fill over the whole screen, a triangle of (20, 20), (140, 20), (20, 200)
// under its model-view matrix, a rectangle at (200, 40)) on its screen image.
struct TriangleScene {
    Testing::TexturedScene scene;
    alignas(8) uint8_t screen[16] = {};
    GfxList list;
    TriangleScene() {
        list.Op(G_SETCIMG, (2u << 19) | (320 - 1), P(screen));
        list.Call(scene.list.data()).End();
    }
    // The model-view matrix moving the triangle by (dx, dy) pixels, scaled by `scale`.
    static std::array<float, 16> Moved(float dx, float dy, float scale = 1) {
        return {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, 1, 0, dx, dy, 0, 1};
    }
    void Move(float dx, float dy, float scale = 1) { scene.identity = ConsoleMatrix::FromRowMajor(Moved(dx, dy, scale).data()); }
};

// A triangle that moved is drawn in part as well: the whole list clipped to where it was and is
// (a few pixels around), the rectangle far from there left out. In-between pictures too, their
// matrices replaced. Drawn whole again where the list leaves part of the screen as it was, where a
// triangle reaches behind the eye or is drawn from a vertex the game does not load, and where the
// move spans the whole screen.
TEST_F(PictureAgainTest, AListWhoseTrianglesMovedIsDrawnOnlyWhereTheyWereAndAre) {
    TriangleScene t;
    Frame(t.list);
    Frame(t.list);
    t.Move(8, 6);
    EXPECT_GT(Frame(t.list), 0u);
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, 1u);
    EXPECT_EQ(interp->pictures.rectangles_left_out, 1u);
    // Native pixels: from (20, 20)-(140, 200) to (28, 26)-(148, 206).
    const int32_t* area = interp->pictures.damage_native;
    EXPECT_LE(area[0], 20);
    EXPECT_LE(area[1], 20);
    EXPECT_GE(area[2], 148);
    EXPECT_GE(area[3], 206);
    EXPECT_GE(area[0], 14);
    EXPECT_GE(area[1], 14);
    EXPECT_LE(area[2], 154);
    EXPECT_LE(area[3], 212);
    const std::vector<std::string> changed = Calls(log, "SetChangedArea");
    ASSERT_EQ(changed.size(), 2u);  // the area, then lifted
    EXPECT_NE(changed[0], "SetChangedArea(" + std::to_string(interp->output.game_framebuffer) + ",0,0,0,0)");

    // An in-between picture: the model-view matrix replaced by one between the last two.
    MatrixReplacements between;
    between[P(&t.scene.identity)] = TriangleScene::Moved(12, 9);
    interp->frame_loop.interpolation_fraction = 0.5f;
    interp->frame_loop.redraw_pass = true;
    EXPECT_GT(Frame(t.list, &between), 0u);
    interp->frame_loop.interpolation_fraction = 1.0f;
    interp->frame_loop.redraw_pass = false;
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, 2u);
    EXPECT_LE(area[0], 28);
    EXPECT_GE(area[2], 152);
    EXPECT_LE(area[2], 158);

    const std::vector<std::pair<std::string, std::function<void(TriangleScene&)>>> whole = {
        {"the fill leaving a column", [](TriangleScene& s) {
             for (Gfx& c : s.scene.list.cmds) {
                 if (GfxOpcode(&c) == G_FILLRECT) c.w0 -= 4u << 12;
             }
         }},
        {"a vertex behind the eye", [](TriangleScene& s) {
             const float perspective[16] = {1 / 160.0f, 0, 0, -1 / 100.0f, 0, -1 / 120.0f, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
             s.scene.projection = ConsoleMatrix::FromRowMajor(perspective);
         }},
        {"a rectangle's vertex", [](TriangleScene& s) {
             s.scene.list.cmds.pop_back();
             s.scene.list.Tri1(0, 1, 64).End();
         }},
        {"a move over the whole screen", [](TriangleScene& s) { s.Move(-400, -400, 10); }},
    };
    for (const auto& [what, change] : whole) {
        SCOPED_TRACE(what);
        gfx_dry_walks_reset_for_tests();
        TriangleScene s;
        change(s);
        Frame(s.list);
        Frame(s.list);
        const uint64_t before = interp->pictures.pictures_drawn_in_part;
        s.Move(8, 6);
        EXPECT_GT(Frame(s.list), 0u);
        EXPECT_EQ(interp->pictures.pictures_drawn_in_part, before);
    }
}

// Two screens turned over: each list drawn in part is drawn against its own screen's last picture,
// and its change against the picture drawn just before (the other screen's, which the window
// shows) is told for the window, numbered; a list drawn whole tells none.
TEST_F(PictureAgainTest, AListDrawnInPartTellsItsChangeAgainstThePictureBefore) {
    FrameData a, b;
    GfxList la = FrameList(a), lb = FrameList(b);
    Frame(la);
    EXPECT_EQ(Calls(log, "SetWindowChangedArea"), std::vector<std::string>{"SetWindowChangedArea(1,0,0,0,0,0)"});
    Frame(lb);
    EXPECT_EQ(Calls(log, "SetWindowChangedArea"), std::vector<std::string>{"SetWindowChangedArea(2,1,0,0,0,0)"});
    // The rectangle at (10, 10)-(20, 20) in pixels: 4 right in a's list, then 8 in b's.
    la.cmds[kRectangle].w0 += 16 << 12;
    la.cmds[kRectangle].w1 += 16 << 12;
    Frame(la);
    lb.cmds[kRectangle].w0 += 32 << 12;
    lb.cmds[kRectangle].w1 += 32 << 12;
    Frame(lb);
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, 2u);
    const std::vector<std::string> own = Calls(log, "SetChangedArea");
    const std::vector<std::string> shown = Calls(log, "SetWindowChangedArea");
    ASSERT_EQ(own.size(), 2u);  // the area, then lifted
    ASSERT_EQ(shown.size(), 1u);
    // Against its own screen the rectangle left x 10, against a's picture x 14; both reach x 28:
    // native 9-30 and 13-30 (a pixel around, the lower right taken), in output pixels twice that.
    int id = 0, x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(own[0].c_str(), "SetChangedArea(%d,%d,%d,%d,%d)", &id, &x, &y, &w, &h), 5);
    EXPECT_EQ(x, 2 * 9);
    EXPECT_EQ(w, 2 * (30 - 9));
    unsigned long long picture = 0, against = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    ASSERT_EQ(std::sscanf(shown[0].c_str(), "SetWindowChangedArea(%llu,%llu,%d,%d,%d,%d)", &picture, &against, &sx, &sy,
                          &sw, &sh),
              6);
    EXPECT_EQ(picture, 4u);
    EXPECT_EQ(against, 3u);
    EXPECT_EQ(sx, 2 * 13);
    EXPECT_EQ(sw, 2 * (30 - 13));
    EXPECT_EQ(sy, y);
    EXPECT_EQ(sh, h);
}

// A window made smaller and as large again while one of two screens was drawn into: both screens'
// frame buffers were made again twice, and the one not drawn into at the smaller size holds none
// of its picture of before: its next list is drawn whole.
TEST_F(PictureAgainTest, AScreenFrameBufferMadeAgainIsDrawnWhole) {
    FrameData a, b;
    GfxList la = FrameList(a), lb = FrameList(b);
    Frame(la);
    Frame(lb);
    window.SetDimensions(320, 240, 0, 0);
    Frame(la);
    window.SetDimensions(640, 480, 0, 0);
    lb.cmds[kRectangle].w0 += 16 << 12;
    lb.cmds[kRectangle].w1 += 16 << 12;
    EXPECT_GT(Frame(lb), 0u);
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, 0u);
    // Drawn whole at the size it has again, it is drawn in part over from the next list on.
    lb.cmds[kRectangle].w0 += 16 << 12;
    lb.cmds[kRectangle].w1 += 16 << 12;
    Frame(la);
    EXPECT_GT(Frame(lb), 0u);
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, 1u);
}

// Drawn in part, a rectangle two pixels or more from the changed area is left out, one beside it
// is drawn (clipped).
TEST_F(PictureAgainTest, ARectangleFarFromTheChangedAreaIsNotDrawnInPart) {
    FrameData d;
    GfxList l = FrameList(d);
    l.cmds.pop_back();
    l.TexRect(0, 87, 40, 120, 80, 0, 0, 1 << 10, 1 << 10);   // beside the moved one's new place
    l.TexRect(0, 200, 200, 240, 240, 0, 0, 1 << 10, 1 << 10);  // far from it
    l.End();
    Frame(l);
    Frame(l);
    EXPECT_EQ(interp->pictures.rectangles_left_out, 0u);
    l.cmds[kRectangle].w0 += 16 << 12;  // (40, 40)-(80, 80) moves 4 pixels right
    l.cmds[kRectangle].w1 += 16 << 12;
    EXPECT_GT(Frame(l), 0u);
    EXPECT_EQ(interp->pictures.pictures_drawn_in_part, 1u);
    EXPECT_EQ(interp->pictures.rectangles_left_out, 1u);
}

TEST_F(PictureAgainTest, ListsWhosePictureIsNotInTheirWordsHaveNoDigest) {
    FrameData d;
    std::vector<uintptr_t> screens;
    GfxList plain = FrameList(d);
    ASSERT_NE(gfx_picture_digest(interp.get(), plain.data(), &screens), 0u);
    EXPECT_EQ(screens, std::vector<uintptr_t>{P(d.screen)});

    const uint32_t noiseByPrim[4] = {7, 15, 3, 5};  // (noise - 0) * prim + env
    const uint32_t alphaOne[4] = {7, 7, 7, 6};
    const std::vector<std::pair<std::string, std::function<void(GfxList&)>>> lists = {
        {"noise by a colour that is not black",
         [&](GfxList& l) { l.PrimColor(0, 0, 0x010000FF).Combine(noiseByPrim, alphaOne, noiseByPrim, alphaOne).Tri1(0, 1, 2); }},
        {"the system's own command", [](GfxList& l) { l.Op(0x37, 0, 0); }},
        {"a microcode load", [](GfxList& l) { l.LoadUcode(UCODE_F3DEX); }},
        {"a screen the CPU drew", [](GfxList& l) { l.Noop(81, 1); }},
        {"a texture read from the screen",
         [&](GfxList& l) { l.SetTextureImage(0, 2, 320, P(d.screen)).LoadBlock(7, 63, 2048); }},
        {"an off-screen colour image", [&](GfxList& l) { l.Op(G_SETCIMG, (2u << 19) | (64 - 1), P(d.texels)); }},
    };
    for (const auto& [what, add] : lists) {
        SCOPED_TRACE(what);
        GfxList l = FrameList(d);
        l.cmds.pop_back();
        add(l);
        l.End();
        EXPECT_EQ(gfx_picture_digest(interp.get(), l.data(), &screens), 0u);
        EXPECT_TRUE(screens.empty());
    }

    // Noise multiplied by black adds nothing: the list keeps its digest.
    GfxList black = FrameList(d);
    black.cmds.pop_back();
    black.PrimColor(0, 0, 0x000000FF).Combine(noiseByPrim, alphaOne, noiseByPrim, alphaOne).Tri1(0, 1, 2).End();
    EXPECT_NE(gfx_picture_digest(interp.get(), black.data(), &screens), 0u);
}

// The digest's walk and the placing walk leave the segment table as they found it, the placing walk
// the geometry state too: it places the triangles on a copy.
TEST_F(PictureAgainTest, TheWalksLeaveTheSegmentTableAndTheGeometryAsTheyWere) {
    FrameData d;
    GfxList l;
    l.Segment(6, d.vertices);
    l.Matrix(&d.projection, 0x06 /* projection, load */);
    l.Matrix(&d.modelview, 0x02 /* model-view, load */);
    l.VerticesRaw(0x06000001ull, 3, 0);
    l.Tri1(0, 1, 2);
    l.End();
    std::vector<uintptr_t> screens;
    const uint64_t first = gfx_picture_digest(interp.get(), l.data(), &screens);
    EXPECT_EQ(interp->run.segments[6], 0u);
    const RspState before = *interp->rsp;
    std::vector<DrawPlace> draws;
    ASSERT_TRUE(gfx_place_draws(interp.get(), l.data(), &draws));
    EXPECT_EQ(draws.size(), 1u);
    EXPECT_EQ(interp->run.segments[6], 0u);
    EXPECT_EQ(std::memcmp(&before, interp->rsp.get(), sizeof before), 0);
    d.vertices[0].y = 5;
    // The vertices were read through the segment the list set.
    EXPECT_NE(gfx_picture_digest(interp.get(), l.data(), &screens), first);
    std::vector<DrawPlace> moved;
    ASSERT_TRUE(gfx_place_draws(interp.get(), l.data(), &moved));
    EXPECT_NE(moved[0].content, draws[0].content);
}

}  // namespace
