// Field decodings of the state commands and the state setters.

#include "InterpreterFixture.h"

using namespace Fast;
using Testing::GfxList;

// A row seeds the three mode words, runs one raw command and then compares all three, so a command
// that spills into a neighbouring word fails as surely as one that computes the wrong value.
TEST_F(InterpreterTest, OtherModeAndGeometryModeCommands) {
    struct Case {
        const char* what;
        uint32_t ucode;
        uint64_t w0, w1;
        uint32_t startL, startH, startGeometry;
        uint32_t l, h, geometry;
    };
    // F3DEX2 counts its shift from the top: shift field 3 with length field 0 is one bit at 32 - 3
    // - 0 - 1 = 28, and 0x0A with 01 is two bits at 32 - 10 - 1 - 1 = 20. F3D takes both as they
    // stand: shift 3, length 2 covers 0x18, so 0xFF with 0x8 written there gives 0xEF. The
    // geometry rows AND with the low 24 bits of the first word, then OR the second in.
    const Case cases[] = {
        {"F3DEX2 L, shift 3 length field 0: bit 28 only", UCODE_F3DEX2, 0xE2000300, 0, 0xFFFFFFFF, 0, 0, 0xEFFFFFFF, 0, 0},
        {"F3DEX2 L sets the bits given", UCODE_F3DEX2, 0xE2000300, 0x10000000, 0, 0, 0, 0x10000000, 0, 0},
        {"F3DEX2 H, cycle type", UCODE_F3DEX2, 0xE3000A01, 0x00200000, 0, 0x00300000, 0, 0, 0x00200000, 0},
        {"F3D L: shift and length as given", UCODE_F3D, 0xB9000302, 0x8, 0xFF, 0, 0, 0xEF, 0, 0},
        {"F3D H: shifted by 32", UCODE_F3D, 0xBA001402, 0x00200000, 0, 0x00300000, 0, 0, 0x00200000, 0},
        {"geometry mode keep 0xFFFFFF, set 0: bits 24-31 cleared", UCODE_F3DEX2, 0xD9FFFFFF, 0, 0, 0, 0xFF00FF00, 0, 0,
         0x0000FF00},
        {"geometry mode clear and set", UCODE_F3DEX2, 0xD9FFFF00, 0x01000001, 0, 0, 0x000000F0, 0, 0, 0x01000001},
        {"F3D clear geometry mode", UCODE_F3D, 0xB6000000, 0x0F, 0, 0, 0xFF, 0, 0, 0xF0},
        {"F3D set geometry mode", UCODE_F3D, 0xB7000000, 0x100, 0, 0, 0x1, 0, 0, 0x101},
        {"RDP set other mode", UCODE_F3DEX2, 0xEFABCDEF, 0x12345678, 0, 0, 0, 0x12345678, 0xABCDEF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rdp().other_mode_l = c.startL;
        rdp().other_mode_h = c.startH;
        rsp().geometry_mode = c.startGeometry;
        GfxList list;
        // The list goes back to F3DEX2 before End because the end command is that ucode's df, and
        // so that the next row starts from the same ucode.
        list.LoadUcode(c.ucode).Raw(c.w0, c.w1).LoadUcode(UCODE_F3DEX2).End();
        Run(list);
        EXPECT_EQ(rdp().other_mode_l, c.l);
        EXPECT_EQ(rdp().other_mode_h, c.h);
        EXPECT_EQ(rsp().geometry_mode, c.geometry);
    }
    rdp().other_mode_l = 0x1234;
    rdp().other_mode_h = 0xFFCFFFFF;
    // Bit positions run over both words, the high one starting at 32: 52 is bit 20 of
    // other_mode_h, and the value's bit 53 is its bit 21. Bits 20-21 start clear in 0xFFCFFFFF, so
    // 0xFFEFFFFF results and the low word must stay as it was.
    interp->SetOtherModeBits(52, 2, 0x20000000000000ull);
    EXPECT_EQ(rdp().other_mode_h, 0xFFEFFFFFu);
    EXPECT_EQ(rdp().other_mode_l, 0x1234u);
}

TEST_F(InterpreterTest, ColourAndKeyCommands) {
    GfxList list;
    // 0xF801 is a 5551 colour: red 31 and alpha 1 both widen to 255. The other three colours on
    // these lines are plain 8-bit RGBA words.
    list.Raw(0xF7000000, 0xF801).Raw(0xFB000000, 0x11223344).Raw(0xF8000000, 0x55667788);
    list.Raw(0xF9000000, 0x99AABBCC).Raw(0xFA000780, 0x01020304);
    // The first key word carries centre and scale for green, then for blue; red comes in a command
    // of its own. Hence indexes 1 and 2 are checked against 0x10203040 and index 0 against 0x5060.
    list.Raw(0xEA000000, 0x10203040).Raw(0xEB000000, 0x00005060);
    // Depth is the upper half of the word with its top bit dropped, so 0xFFFF becomes 0x7FFF and
    // the 0x1234 below it is ignored.
    list.Raw(0xEE000000, 0xFFFF1234).Op(G_SETINTENSITY, 0, 0xA0B0C0D0);
    list.End();
    Run(list);
    // A reference, not a copy: the loop at the end calls SetFillColor and reads the new colour
    // through it.
    const RdpState& r = rdp();
    EXPECT_EQ((std::array<int, 4>{r.fill_color.r, r.fill_color.g, r.fill_color.b, r.fill_color.a}),
              (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(r.env_color.r, 0x11);
    EXPECT_EQ(r.env_color.a, 0x44);
    EXPECT_EQ(r.fog_color.g, 0x66);
    EXPECT_EQ(r.blend_color.b, 0xBB);
    EXPECT_EQ(r.prim_lod_fraction, 0x80);
    EXPECT_EQ(r.prim_color.r, 1);
    EXPECT_EQ(r.key_center[1], 0x10);
    EXPECT_EQ(r.key_scale[1], 0x20);
    EXPECT_EQ(r.key_center[2], 0x30);
    EXPECT_EQ(r.key_scale[2], 0x40);
    EXPECT_EQ(r.key_center[0], 0x50);
    EXPECT_EQ(r.key_scale[0], 0x60);
    EXPECT_EQ(r.prim_depth, 0x7FFF);
    EXPECT_EQ(r.grayscale_color.a, 0xD0);

    // 0x07C0 has full green with the alpha bit clear, which shows that alpha comes from bit 0
    // alone and not from the colour being non-zero.
    const std::pair<uint32_t, std::array<int, 4>> fills[] = {
        {0xFFFF, {255, 255, 255, 255}}, {0x0000, {0, 0, 0, 0}}, {0xF801, {255, 0, 0, 255}}, {0x07C0, {0, 255, 0, 0}}};
    for (const auto& [packed, rgba] : fills) {
        interp->SetFillColor(packed);
        EXPECT_EQ((std::array<int, 4>{r.fill_color.r, r.fill_color.g, r.fill_color.b, r.fill_color.a}), rgba) << packed;
    }
}

// The fields sit at bits 13 and 4 of the first word and at 18, 9 and 0 of the second. K2 has its
// upper four bits at the bottom of the first word and its lower five at the top of the second. Bit
// 8 is the sign: 0x1FE is 510 - 512 = -2, while 0x0FF stays 255.
TEST_F(InterpreterTest, ConvertCoefficientsAreSignExtendedNineBitFields) {
    // K0 = -1 (0x1FF), K1 = 255, K2 = -256 (split over both words), K3 = 1, K4 = -2, K5 = 0x0FF.
    const uint64_t w0 = 0xEC000000ull | (0x1FFull << 13) | (0x0FFull << 4) | (0x100u >> 5);
    const uint64_t w1 = ((0x100u & 0x1F) << 27) | (1u << 18) | (0x1FEu << 9) | 0x0FFu;
    GfxList list;
    list.Raw(w0, w1).End();
    Run(list);
    const int16_t* k = rdp().convert;
    EXPECT_EQ((std::array<int16_t, 6>{k[0], k[1], k[2], k[3], k[4], k[5]}),
              (std::array<int16_t, 6>{-1, 255, -256, 1, -2, 255}));
}

// One cycle takes 28 bits: colour a, b, c and d in 4, 4, 5 and 3 bits, then four 3-bit alpha
// inputs. The second cycle repeats this from bit 28, which leaves bits 56-63 zero. The values
// within a group differ, so two swapped inputs are noticed, and 31 needs the full five bits of c.
TEST_F(InterpreterTest, SetCombineRepacksIntoTheCombineWord) {
    const uint32_t c0[4] = {1, 2, 3, 4}, a0[4] = {1, 2, 3, 4}, c1[4] = {5, 6, 31, 7}, a1[4] = {7, 6, 5, 4};
    GfxList list;
    list.Combine(c0, a0, c1, a1).End();
    Run(list);
    const uint64_t m = rdp().combine_mode;
    EXPECT_EQ(m & 0xF, 1u);
    EXPECT_EQ((m >> 4) & 0xF, 2u);
    EXPECT_EQ((m >> 8) & 0x1F, 3u);
    EXPECT_EQ((m >> 13) & 7, 4u);
    // The alpha group as one number: 1 + 16 + 192 + 2048 = 0x8D1.
    EXPECT_EQ((m >> 16) & 0xFFF, 1u | 2u << 3 | 3u << 6 | 4u << 9);
    EXPECT_EQ((m >> 28) & 0xF, 5u);
    EXPECT_EQ((m >> 32) & 0xF, 6u);
    EXPECT_EQ((m >> 36) & 0x1F, 31u);
    EXPECT_EQ((m >> 41) & 7, 7u);
    EXPECT_EQ((m >> 44) & 0xFFF, 7u | 6u << 3 | 5u << 6 | 4u << 9);
    EXPECT_EQ(m >> 56, 0u);
}

TEST_F(InterpreterTest, MoveWordIndexes) {
    uint8_t base[16];
    struct Case {
        const char* what;
        uint32_t ucode;
        uint64_t w0, w1;
        uint8_t lights;
    };
    // F3DEX2 passes 24 bytes a light and one more is counted on top: 48 / 24 + 1 = 3. F3D passes
    // 32 bytes a light above 0x80000000, with the extra one already included: 128 / 32 = 4. None
    // of the expected counts is 2, the value a run starts with, so an ignored command would fail.
    const Case cases[] = {
        {"F3DEX2 numlight 48 -> 3", UCODE_F3DEX2, 0xDB020000, 48, 3},
        {"F3DEX2 numlight beyond the table keeps 33", UCODE_F3DEX2, 0xDB020000, 24 * 200, 33},
        {"F3D numlight (n + 1) * 32 + 0x80000000", UCODE_F3D, 0xBC000002, (3 + 1) * 32 + 0x80000000ull, 4},
        {"F3D numlight 0 keeps 1", UCODE_F3D, 0xBC000002, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GfxList list;
        list.LoadUcode(c.ucode).Raw(c.w0, c.w1).LoadUcode(UCODE_F3DEX2).End();
        interp->Run(list.data());
        // The run start sets 2 lights; the command runs after it.
        EXPECT_EQ(rsp().num_lights, c.lights);
    }
    GfxList segments;
    // Offsets 16 * 4 and 0xFFFC name segments 16 and 16383. They have to be dropped; if the index
    // were wrapped to four bits instead, they would land in slots 0 and 15, which the loop below
    // expects to be zero.
    segments.Segment(3, base).MoveWord(G_MW_SEGMENT, 16 * 4, 0x1234).MoveWord(G_MW_SEGMENT, 0xFFFC, 0x1234);
    // Both fog values travel as signed 16-bit halves of one word, so -300 must come back negative.
    segments.Fog(-300, 77).End();
    Run(segments);
    EXPECT_EQ(interp->run.segments[3], reinterpret_cast<uintptr_t>(base));
    for (int i = 0; i < 16; i++) {
        if (i != 3) {
            EXPECT_EQ(interp->run.segments[i], 0u) << i;
        }
    }
    EXPECT_EQ(rsp().fog_mul, -300);
    EXPECT_EQ(rsp().fog_offset, 77);

    // Index 7: only for the current interpolation index.
    interp->run.interpolation_index = 2;
    GfxList interp7;
    // The upper digit of the offset is the interpolation index and the lower one the segment: 0x25
    // is index 2, segment 5, and is taken; 0x15 is index 1 and is not. The rejected write comes
    // last, so it would overwrite 0xAAAA if it were let through.
    interp7.MoveWord(G_MW_SEGMENT_INTERP, 0x25, 0xAAAA).MoveWord(G_MW_SEGMENT_INTERP, 0x15, 0xBBBB).End();
    Run(interp7);
    EXPECT_EQ(interp->run.segments[5], 0xAAAAu);
}

TEST_F(InterpreterTest, MoveMemLightsAndLookats) {
    uint8_t light[16], lookat[12];
    for (int i = 0; i < 16; i++) {
        light[i] = static_cast<uint8_t>(i + 1);
    }
    for (int i = 0; i < 12; i++) {
        lookat[i] = static_cast<uint8_t>(100 + i);
    }
    GfxList list;
    // Offset 24 is the second lookat slot, at 24 bytes a slot.
    list.Light(3, light).MoveMem(G_MV_LIGHT, 24, lookat).End();
    Run(list);
    EXPECT_EQ(rsp().lights[3].col[0], 1);
    // The light's bytes count up from 1, so 15 shows that kq is read from byte 14.
    EXPECT_EQ(rsp().lights[3].kq, 15);
    EXPECT_EQ(rsp().lookat[1].col[0], 100);

    // F3D numbering: G_MV_L2 is light 2, 12 bytes.
    GfxList f3d;
    // The light goes to slot 2 from an array of exactly 12 bytes: copying 16, as for the longer
    // light above, would read past its end. With no byte 14 to take, kq is 0.
    f3d.LoadUcode(UCODE_F3DEX).Raw(0x038A0000, GfxList::Ptr(lookat)).LoadUcode(UCODE_F3DEX2).End();
    Run(f3d);
    EXPECT_EQ(rsp().lights[2].col[0], 100);
    EXPECT_EQ(rsp().lights[2].kq, 0);
}

TEST_F(InterpreterTest, ModifyVertexAndTexture) {
    rsp().vertices[5].u = 1;
    GfxList list;
    // Nothing is asserted about vertices 84 and 0x7FFF themselves. The list has to get past them
    // to the texture command and leave vertex 5 as the first call set it.
    list.ModifyVertex(5, -32, 64).ModifyVertex(84, 7, 7).ModifyVertex(0x7FFF, 7, 7);
    list.Texture(0x8000, 0x4000, 3, true).End();
    // Starting from tile 0 makes the 3 checked below proof that the command set it. The two
    // texture units are also expected to be marked as changed.
    rdp().first_tile_index = 0;
    Run(list);
    EXPECT_EQ(rsp().vertices[5].u, -32.0f);
    EXPECT_EQ(rsp().vertices[5].v, 64.0f);
    EXPECT_EQ(rsp().texture_scale_s, 0x8000);
    EXPECT_EQ(rsp().texture_scale_t, 0x4000);
    EXPECT_EQ(rdp().first_tile_index, 3);
    EXPECT_TRUE(rdp().textures_changed[0]);
    EXPECT_TRUE(rdp().textures_changed[1]);
}

// The same matrix command is run under both ucodes. The F3DEX2 half shows that the matrix is valid
// and would have loaded, so the zero after the S2DEX half means the opcode was passed over.
TEST_F(InterpreterTest, S2dexTreatsTheMatrixOpcodeAsANoop) {
    Testing::ConsoleMatrix two{};
    // A console matrix keeps the integer halves first, two to a word: the upper half of word 0 is
    // the integer part of element [0][0], here 2, and its fraction stays zero.
    two.words[0] = 0x00020000;
    GfxList list;
    list.LoadUcode(UCODE_S2DEX).Matrix(&two, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2);
    list.LoadUcode(UCODE_F3DEX2).End();
    Run(list);
    EXPECT_EQ(rsp().p_matrix[0][0], 0.0f);
    GfxList f3dex2;
    f3dex2.Matrix(&two, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2).End();
    Run(f3dex2);
    EXPECT_EQ(rsp().p_matrix[0][0], 2.0f);
}

TEST_F(InterpreterTest, PortStateCommands) {
    GfxList list;
    // Keeping 0xFFFFFF and setting 2 works as for the geometry mode. Grayscale takes a non-zero
    // value as on, not just 1.
    list.Op(G_EXTRAGEOMETRYMODE, 0xFFFFFF, 0x2).Op(G_SETGRAYSCALE, 0, 5).Op(G_SETTARGETINTERPINDEX, 0, 9);
    list.Op(G_MARKER, 0, 0).Raw(0, 0).End();
    Run(list);
    EXPECT_EQ(rsp().extra_geometry_mode, 2u);
    EXPECT_TRUE(rdp().grayscale);
    EXPECT_EQ(interp->run.target_interpolation_index, 9u);
    EXPECT_FALSE(interp->run.marker_active);  // the end of the list clears it
}

TEST_F(InterpreterTest, SetTextureImageAddresses) {
    static const char kMissing[] = "__NVR__textures/none";
    uint8_t texels[64] = {};
    testing::internal::CaptureStderr();
    GfxList list;
    list.SetTextureImage(0, 2, 32, 0x0B001000);  // a console address nothing resolves
    // Runs, since an address that fails to resolve is logged without skipping the next command.
    // Red 1 at the end therefore shows two things: this colour was applied, and the 2 after the
    // missing resource was not.
    list.EnvColor(0x01000000);
    list.SetTextureImage(0, 2, 32, GfxList::Ptr(kMissing));  // a resource that is not there
    list.EnvColor(0x02000000);                                // skipped with it
    list.SetTextureImage(0, 2, 32, GfxList::Ptr(texels));
    list.PrimColor(0, 0, 0x03000000);
    list.End();
    Run(list);
    const std::string err = testing::internal::GetCapturedStderr();
    // The address is printed in hex without padding, hence no leading zero.
    EXPECT_NE(err.find("[timg] bad address 0xb001000"), std::string::npos) << err;
    EXPECT_EQ(rdp().env_color.r, 1);
    EXPECT_EQ(rdp().prim_color.r, 3);
}

TEST_F(InterpreterTest, DrawLogTextureTraceStopsAtTheEndOfTheList) {
    // Both this setting and draw_log_frame are in place before the run; the flag is global and is
    // put back afterwards so that later tests do not log.
    ScopedEnv seq("PORT_DRAWLOG_SEQ", "1");
    uint8_t texels[64] = {};
    GfxList sub;
    sub.EnvColor(0x05000000).End();
    GfxList list;
    list.SetTextureImage(0, 2, 32, GfxList::Ptr(texels)).Call(sub.data()).End();
    draw_log_frame = true;
    testing::internal::CaptureStderr();
    Run(list);
    const std::string err = testing::internal::GetCapturedStderr();
    draw_log_frame = false;
    EXPECT_NE(err.find("[timg] w1=0x"), std::string::npos);
    // Entries marked + count from the texture command in its own list: +1 is the call (de) and +2
    // the end (df). The called list is numbered by itself, so its end, after one colour command,
    // is 1.
    EXPECT_NE(err.find("    +1: de000000"), std::string::npos) << err;
    EXPECT_NE(err.find("         1: df000000"), std::string::npos) << err;  // the called list, to its end
    EXPECT_NE(err.find("    +2: df000000"), std::string::npos) << err;
    EXPECT_EQ(err.find("    +3:"), std::string::npos) << err;            // nothing read past the end
}
