// The draw log's triangle lines, the tile-1 log, the lines about render targets 76 pixels wide
// and the context of a load from an unresolved console address.

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "InterpreterFixture.h"

using namespace Fast;
using Testing::GfxList;

namespace {

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// Cycle 0: TEXEL1 x TEXEL0, alpha TEXEL0.
constexpr uint64_t kBothTextures = 2u | 15u << 4 | 1u << 8 | 7u << 13 | (7ull | 7u << 3 | 7u << 6 | 1u << 9) << 16;
// The combine mode the FLOOR lines react to; the log prints it as cc=1ffe3507ff8cf1, without
// leading zeros.
constexpr uint64_t kFloor = 0x1FFE3507FF8CF1ull;

// Puts three vertices and two textures straight into the interpreter, so that a test can draw
// triangle 0, 1, 2 without loading anything in a list. The numbers in the expected log lines
// follow from the values set here.
class DrawTraceTest : public InterpreterTest {
  protected:
    // Two bytes per texel: 2048 bytes for tile 0 and 512 for tile 1, the lengths the region lines
    // report. The loads are given pointers into these vectors, so they live as long as the
    // fixture.
    std::vector<uint8_t> texels0 = std::vector<uint8_t>(32 * 32 * 2), texels1 = std::vector<uint8_t>(16 * 16 * 2);

    void SetUp() override {
        InterpreterTest::SetUp();
        for (size_t i = 0; i < texels0.size(); i++) texels0[i] = static_cast<uint8_t>(i * 3 + 1);
        // A run counting up from 0xC0, which makes tile 1's bytes easy to tell from tile 0's: the
        // first sixteen are printed as c0 to cf.
        for (size_t i = 0; i < texels1.size(); i++) texels1[i] = static_cast<uint8_t>(0xC0 + i);
        for (size_t i = 0; i < 3; i++) {
            LoadedVertex& v = rsp().vertices[i];
            v = LoadedVertex{};
            // The corners are (0, 0), (0.5, 0) and (0, 0.5), a triangle with an area.
            v.x = i == 1 ? 0.5f : 0.0f;
            v.y = i == 2 ? 0.5f : 0.0f;
            v.w = 2;
            // Printed as one word, v1=10203040.
            v.r = 0x10, v.g = 0x20, v.b = 0x30, v.a = 0x40;
            v.unadjusted_x = std::numeric_limits<float>::quiet_NaN();
        }
        // Tile 0: a block load (dxt 0) of 32 x 32 RGBA16 at TMEM 0. Tile 1: a tile load of
        // 16 x 16 at TMEM 256.
        interp->SetTextureImage(0, 2, 1, 0, RawTextureInfo{}, texels0.data());
        interp->SetTile(7, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        // The last texel is 1023, so 1024 texels of 2 bytes are loaded: 2048 bytes from TMEM byte
        // 0.
        interp->LoadBlock(7, 0, 0, 32 * 32 - 1, 0);
        interp->SetTile(0, 0, 2, 8, 0, 0, 2, 0, 0, 2, 0, 0);
        interp->SetTileSize(0, 0, 0, 31 * 4, 31 * 4);
        interp->SetTextureImage(0, 2, 16, 0, RawTextureInfo{}, texels1.data());
        // TMEM addresses and line lengths count 8-byte words: address 256 is byte 2048, right
        // behind tile 0's data, and a line of 4 is 32 bytes or 16 texels. The log shows the
        // address in words but the line and region start in bytes.
        interp->SetTile(1, 0, 2, 4, 256, 0, 2, 0, 0, 2, 0, 0);
        // Tile coordinates are in quarter texels, so 15 * 4 is texel 15 and is printed as 60.
        interp->LoadTile(1, 0, 0, 15 * 4, 15 * 4);
        interp->SetTileSize(1, 0, 0, 15 * 4, 15 * 4);
        rdp().combine_mode = kBothTextures;
        rdp().other_mode_h = 1u << 20;  // two cycles: texture 1 is its own
    }
    void TearDown() override {
        // The flag is a global and would otherwise keep later tests logging.
        draw_log_frame = false;
        InterpreterTest::TearDown();
    }
    std::string Draw(int times = 1) {
        testing::internal::CaptureStderr();
        for (int i = 0; i < times; i++) interp->DrawTriangle(0, 1, 2, false);
        // Flushed before the capture ends, so that the returned text covers the whole draw.
        interp->Flush();
        return testing::internal::GetCapturedStderr();
    }
};

}  // namespace

TEST_F(DrawTraceTest, DrawAndTexture1LinesOncePerStateInATracedFrame) {
    EXPECT_EQ(Draw(), "");  // not a traced frame
    draw_log_frame = true;
    std::string err = Draw(3);
    // Three equal draws give one line. The combine mode is padded to 16 digits here, while the
    // [offdraw] line prints the same value as 3ffe1f2.
    EXPECT_EQ(Count(err, "[draw] cc=0000000003ffe1f2 oml="), 1u) << err;
    EXPECT_NE(err.find(" v1=10203040\n"), std::string::npos) << err;
    EXPECT_NE(err.find("        tile0 0 tmem=0 idx=0 size=2048 | tile1 1 tmem=256 idx=1 fmt=0 siz=2 tex="),
              std::string::npos)
        << err;
    // The block load of tile 0 is the one the import rearranges; tile 1's is a tile load.
    EXPECT_NE(err.find("        tile0 tmem=0 region: yes start=0 len=2048 raw="), std::string::npos) << err;
    EXPECT_NE(err.find("        tile1 tmem=256 region: no start=2048 len=512 raw="), std::string::npos) << err;
    EXPECT_NE(err.find("          region bytes: c0 c1 c2 c3 c4 c5 c6 c7 c8 c9 ca cb cc cd ce cf\n"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("        tex1 bytes: c0 c1"), std::string::npos) << err;
    EXPECT_EQ(Count(err, "[tex1] cc="), 1u) << err;
    EXPECT_NE(err.find(" tile1 tmem=256 fmt=0 siz=2 line=32 region=no start=2048 len=512 raw="), std::string::npos)
        << err;
    EXPECT_NE(err.find(" tile0 tmem=0 v=(0,0)\n"), std::string::npos) << err;
    EXPECT_NE(err.find("       tile1 uls=0 ult=0 lrs=60 lrt=60 cms=2 cmt=2 masks=0 maskt=0 shifts=0 shiftt=0\n"),
              std::string::npos)
        << err;

    // Another colour is another combination; the same state again in the next traced frame too.
    interp->SetEnvColor(1, 2, 3, 4);
    err = Draw();
    EXPECT_EQ(Count(err, "[draw] "), 1u) << err;
    EXPECT_NE(err.find(" env=01020304 "), std::string::npos) << err;
    EXPECT_EQ(Count(err, "[tex1] "), 0u) << err;  // same combine mode, tile and region source
    // Nothing changed since the last draw, so nothing is printed.
    EXPECT_EQ(Draw(), "");
    // A new frame number makes the log forget which states it has shown, so the same draw prints
    // both lines again.
    draw_log_frames++;
    err = Draw();
    EXPECT_EQ(Count(err, "[draw] "), 1u) << err;
    EXPECT_EQ(Count(err, "[tex1] "), 1u) << err;
}

TEST_F(DrawTraceTest, FloorLinesFollowTheirSwitches) {
    rdp().combine_mode = kFloor;
    struct Case {
        bool tile1log, drawLog;
        // The counts are for two equal draws: unlike the [draw] lines, FLOOR lines are printed for
        // every draw. The environment switch governs the [tile1] lines and the traced frame the
        // [seq] lines, each without the other.
        size_t floor, seq;
    } cases[] = {{false, false, 0, 0}, {true, false, 2, 0}, {false, true, 0, 2}, {true, true, 2, 2}};
    for (const Case& c : cases) {
        ScopedEnv tile1("PORT_TILE1LOG", c.tile1log ? "1" : nullptr);
        draw_log_frame = c.drawLog;
        const std::string err = Draw(2);
        EXPECT_EQ(Count(err, "[tile1] FLOOR region=1\n"), c.floor) << err;
        EXPECT_EQ(Count(err, "[seq] FLOOR draw cc=1ffe3507ff8cf1 tile1 tmem=256 fmt=0 siz=2 line=32 region=no "
                             "start=2048 len=512 raw="),
                  c.seq)
            << err;
    }
    // Without a region under tile 1.
    ScopedEnv tile1("PORT_TILE1LOG", "1");
    draw_log_frame = true;
    // Word 400 is byte 3200, beyond both loaded regions, which end at byte 2560. The lookup finds
    // nothing and the log shows zeros and a null pointer.
    interp->SetTile(1, 0, 2, 4, 400, 0, 2, 0, 0, 2, 0, 0);
    const std::string err = Draw();
    EXPECT_NE(err.find("[tile1] FLOOR region=0\n"), std::string::npos) << err;
    EXPECT_NE(err.find(" region=none start=0 len=0 raw=(nil) v=(0,0)\n"), std::string::npos) << err;
}

TEST_F(DrawTraceTest, SetTileOfTile1OrATmemAddressIsLoggedUpTo400Times) {
    ScopedEnv tile1("PORT_TILE1LOG", "1");
    testing::internal::CaptureStderr();
    interp->SetTile(2, 0, 2, 8, 0, 0, 2, 0, 0, 2, 0, 0);    // neither
    interp->SetTile(1, 3, 1, 4, 0, 0, 2, 0, 0, 2, 0, 0);    // tile 1
    interp->SetTile(5, 0, 2, 8, 128, 0, 2, 0, 0, 2, 0, 0);  // a TMEM address
    // Two lines have been printed by now, so 398 of these 500 calls still log before the limit,
    // which both reasons for logging share.
    for (int i = 0; i < 500; i++) interp->SetTile(1, 0, 2, 8, 0, 0, 2, 0, 0, 2, 0, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(err, "[tile1] settile "), 400u);
    EXPECT_EQ(err.find("[tile1] settile 2 "), std::string::npos);
    EXPECT_NE(err.find("[tile1] settile 1 fmt=3 siz=1 line=4 tmem=0\n[tile1] settile 5 fmt=0 siz=2 line=8 tmem=128\n"),
              std::string::npos);
}

TEST_F(DrawTraceTest, TargetsOf76PixelsTraceTheirViewportsAndFirst40Triangles) {
    const int16_t viewport[8] = {152, 64, 511, 0, 152, 64, 511, 0};  // 76 x 32 around (38, 16)
    // Room for two pictures of 128 x 64 16-bit pixels. Each width draws into its own half, so the
    // two targets have different addresses.
    std::vector<uint8_t> memory(2 * 128 * 64 * 2, 0x11);
    for (uint32_t width : {76u, 64u}) {
        draw_log_frame = true;
        GfxList l;
        // The colour image command holds the width minus one.
        l.Op(G_SETCIMG, (2u << 19) | (width - 1), GfxList::Ptr(memory.data() + (width == 76 ? 0 : 128 * 64 * 2)));
        // The lower right corner in quarter pixels: 76 * 4 = 304 in the upper field, and 128 for
        // 32 rows in the lower.
        l.Op(G_SETSCISSOR, 0, (width * 4) << 12 | 128);
        // Both widths get the same viewport, so the missing lines for 64 pixels depend on the
        // target and not on the viewport.
        l.MoveMem(G_MV_VIEWPORT, 0, viewport);
        for (int i = 0; i < 45; i++) l.Tri1(0, 1, 2);
        l.End();
        testing::internal::CaptureStderr();
        Run(l);
        const std::string err = testing::internal::GetCapturedStderr();
        if (width == 76) {
            EXPECT_EQ(Count(err, "[offvp] vscale=152,64 vtrans=152,64 -> vp=("), 1u) << err;
            // 45 triangles are drawn and the trace stops after 40.
            EXPECT_EQ(Count(err, "[offdraw] vp=("), 40u) << err;
            EXPECT_NE(err.find(" v1=(0.0,0.0,0.0,w=2.0) rej=0 cc=3ffe1f2\n"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err.find("[offvp]"), std::string::npos) << err;
            EXPECT_EQ(err.find("[offdraw]"), std::string::npos) << err;
        }
    }
}

TEST_F(DrawTraceTest, LoadFromAnUnresolvedAddressShowsTheLastSetTimg) {
    // An address the hook cannot resolve comes back sign-extended.
    gfx_address_hook = [](uint32_t a) { return reinterpret_cast<void*>(0xFFFFFFFF00000000ull | a); };
    GfxList l;
    // The colours 1 to 6 number the records before the texture image command: it is offset +0, so
    // colour 6 stands at -1 and colour 1 at -6.
    for (uint32_t i = 1; i <= 6; i++) l.EnvColor(i);
    l.SetTextureImage(0, 2, 1, 0x80123450ull);
    // Texels 0 to 255 of 2 bytes make the 512 bytes shown as len=512.
    l.SetTile(7, 0, 2, 0, 0).LoadBlock(7, 255, 0);
    l.End();
    for (int i = 0; i < 3; i++) l.EnvColor(0xEE);  // never run: what the context may show
    testing::internal::CaptureStderr();
    for (int i = 0; i < 4; i++) Run(l);
    const std::string err = testing::internal::GetCapturedStderr();
    // Four runs but three reports: the message stops after the third.
    EXPECT_EQ(Count(err, "[badload] src=0xffffffff80123450 tmem=0 len=512, last settimg at 0x"), 3u) << err;
    EXPECT_EQ(Count(err, "\n     -6: fb000000 0000000000000001\n"), 3u) << err;
    EXPECT_NE(err.find("     -1: fb000000 0000000000000006\n     +0: fd100000 0000000080123450\n"), std::string::npos)
        << err;
    EXPECT_NE(err.find("     +3: df000000 0000000000000000\n     +4: fb000000 00000000000000ee\n"), std::string::npos)
        << err;
    // Of the three commands after the end, the first is offset +4 and is shown; the context stops
    // there.
    EXPECT_EQ(err.find("     +5:"), std::string::npos) << err;
    // The bytes it would have overwritten are gone from the older region; no new one is made.
    EXPECT_EQ(interp->FindTmemRegion(0), nullptr);
    // The argument is a byte address: 512 is the first byte the failed load would not have
    // touched, so it is still covered by the block load of SetUp.
    EXPECT_NE(interp->FindTmemRegion(512), nullptr);
}
