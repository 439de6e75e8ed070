/*
 * Checks two parts of the rendering layer that need no graphics device: the default bodies of the
 * rendering interface and the decoding of shader ids. For the first, a stub records the clears and
 * reads that the defaults pass on to it, and the test compares these with what it asked for. For
 * the second, ids and options are put together bit by bit and the decoded fields are checked one
 * by one. The hash of depth points is tested in between, with exact values.
 */
#include <gtest/gtest.h>

#include "fast/CombinerFeatures.h"
#include "fast/GfxRenderingAPI.h"

namespace {

// An API that implements nothing but what the base's default bodies call.
class CountingApi : public Fast::GfxRenderingAPI {
  public:
    int clears = 0;
    // Both start as the opposite of what the depth clear should pass, so the checks cannot succeed
    // on untouched values.
    bool clearColor = true, clearDepth = false;
    int reads = 0;
    // Not an id the test requests, so a read that did not happen shows.
    int readId = -1;
    uint32_t readW = 0, readH = 0;

    const char* GetName() override { return "test"; }
    Fast::GfxAdapterInfo GetAdapterInfo() override { return {}; }
    int GetMaxTextureSize() override { return 0; }
    Fast::GfxClipConventions GetClipConventions() override { return {}; }
    void UnloadProgram(Fast::ShaderProgram*) override {}
    void LoadProgram(Fast::ShaderProgram*) override {}
    void ForgetPrograms() override {}
    Fast::ShaderProgram* CreateProgram(uint64_t, uint64_t) override { return nullptr; }
    Fast::ShaderProgram* LookupProgram(uint64_t, uint64_t) override { return nullptr; }
    void GetProgramInputs(Fast::ShaderProgram*, uint8_t*, bool[2]) override {}
    uint32_t NewTexture() override { return 0; }
    void SelectTexture(int, uint32_t) override {}
    void UploadTexture(const uint8_t*, uint32_t, uint32_t) override {}
    void SetSamplerParameters(int, bool, uint32_t, uint32_t) override {}
    void SetDepthTestAndMask(bool, bool) override {}
    void SetDecalMode(bool) override {}
    void SetViewport(int, int, int, int) override {}
    void SetScissor(int, int, int, int) override {}
    void SetUseAlpha(bool) override {}
    void DrawTriangles(float[], size_t, size_t) override {}
    void Init() override {}
    void OnResize() override {}
    void StartFrame() override {}
    void EndFrame() override {}
    void AfterFrame() override {}
    int CreateFramebuffer() override { return 0; }
    void UpdateFramebufferParameters(int, uint32_t, uint32_t, uint32_t, bool, bool, bool, bool) override {}
    void StartDrawToFramebuffer(int, float) override {}
    void CopyFramebufferRegion(int, int, int, int, int, int, int, int, int, int) override {}
    void CopyFramebuffer(int, int, int, int, int) override {}
    void ClearFramebuffer(bool color, bool depth) override {
        clears++;
        clearColor = color;
        clearDepth = depth;
    }
    bool ClearFramebufferColor(float, float, float, float) override { return false; }
    void WriteFramebufferPixels(int, uint32_t, uint32_t, const uint8_t*) override {}
    // Records the request and writes no pixels, so the caller's buffer keeps whatever it held.
    void ReadFramebufferPixels(int id, uint32_t w, uint32_t h, uint16_t*) override {
        reads++;
        readId = id;
        readW = w;
        readH = h;
    }
    void ResolveFramebuffer(int, int) override {}
    Fast::DepthPointMap ReadPixelDepths(int, const std::set<Fast::DepthPoint>&) override { return {}; }
    // Different for each id and not zero, so that the display texture can be checked: id 7 must
    // give 1007 through both calls.
    uintptr_t GetFramebufferTexture(int id) override { return 1000 + id; }
    void BindFramebufferTexture(int) override {}
    void DeleteTexture(uint32_t) override {}
    void SetTextureFilter(int) override {}
    int GetTextureFilter() override { return 0; }
    void EnableSrgbMode() override {}
    uintptr_t GetGuiTextureHandle(uint32_t) override { return 0; }
    void SetPrimDepth(float) override {}
};

TEST(RenderingApiBase, DefaultBodies) {
    CountingApi api;
    EXPECT_FALSE(api.StartProgramPrebuild({{1, 2}}));
    // The base prebuilds nothing, so progress is complete from the start and a caller waiting for
    // 1.0 does not hang.
    EXPECT_EQ(api.GetPrebuildProgress(), 1.0f);
    EXPECT_EQ(api.GetProgramCacheStatus(), "");
    EXPECT_EQ(api.GetFramebufferDisplayTexture(7), api.GetFramebufferTexture(7));

    api.ClearDepthRegion(10, 10, 4, 4);  // any rectangle clears the whole depth buffer
    EXPECT_EQ(api.clears, 1);
    EXPECT_FALSE(api.clearColor);
    EXPECT_TRUE(api.clearDepth);

    uint16_t out[1];
    // A null request is allowed and reads nothing.
    api.CompleteFramebufferRead(nullptr, out);
    EXPECT_EQ(api.reads, 0);
    // Request and completion together lead to exactly one read. The completion gets no id or size
    // of its own, so the request has to carry them.
    api.CompleteFramebufferRead(api.RequestFramebufferRead(3, 64, 32), out);
    EXPECT_EQ(api.reads, 1);
    EXPECT_EQ(api.readId, 3);
    EXPECT_EQ(api.readW, 64u);
    EXPECT_EQ(api.readH, 32u);
}

TEST(RenderingApiBase, DepthPointHash) {
    Fast::DepthPointHash h;
    // 0.0 and -0.0 compare equal but differ in the sign bit. Equal keys must have equal hashes, so
    // the sign of a zero may not count.
    EXPECT_EQ(h({0.0f, -0.0f}), 0u);
    // The hash combines the bits of both coordinates with XOR, which would give 0 for each point
    // with x equal to y. Such points get the bits of one coordinate instead.
    EXPECT_EQ(h({1.0f, 1.0f}), 0x3F800000u);
    // Different coordinates are combined: 0x3F800000 ^ 0x40000000 is 0x7F800000.
    EXPECT_EQ(h({1.0f, 2.0f}), 0x3F800000u ^ 0x40000000u);
    EXPECT_EQ(h({-0.0f, 1.0f}), 0x3F800000u);
}

// Places a 4-bit code in the shader id: 32 bits for each cycle, in these 16 for colour (channel 0)
// and 16 for alpha (channel 1), and in these four slots a to d. Code(1, 0, 2, 3), slot c of cycle
// 1 colour, is 3 << 40. The code has to be 64 bits wide, or the shift would lose it.
uint64_t Code(int cycle, int channel, int k, uint64_t code) {
    return code << (32 * cycle + 16 * channel + 4 * k);
}

TEST(CombinerFeatures, Decode) {
    struct Case {
        const char* what;
        uint64_t id, options;
        // The highest input number in use and not how many are used: the case with SHADER_INPUT_7
        // alone expects 7.
        int inputs;
        // Mask and blend flags come from the options (bit 12 for mask 0, bit 15 for blend 1) but
        // hold only if their texture is used. The last case sets both bits and uses texture 1
        // alone, so the mask is dropped and the blend stays.
        bool tex0, tex1, mask0, blend1;
    } cases[] = {
        {"shade only", Code(0, 0, 3, Fast::SHADER_INPUT_1) | Code(0, 1, 3, Fast::SHADER_INPUT_2), 0, 2, false, false,
         false, false},
        {"texel0 one cycle", Code(0, 0, 0, Fast::SHADER_TEXEL0) | Code(0, 0, 2, Fast::SHADER_INPUT_7), 1ull << 12, 7, true,
         false, true, false},
        {"texel0 two cycle marks both", Code(0, 0, 0, Fast::SHADER_TEXEL0A), (1ull << 4) | (1ull << 15), 0, true, true,
         false, true},
        {"masks need a used texture", Code(1, 1, 1, Fast::SHADER_TEXEL1), (1ull << 12) | (1ull << 15), 0, false, true,
         false, true},
    };
    for (const auto& c : cases) {
        Fast::CombinerFeatures f;
        Fast::DecodeCombinerFeatures(c.id, c.options, &f);
        EXPECT_EQ(f.num_inputs, c.inputs) << c.what;
        EXPECT_EQ(f.used_textures[0], c.tex0) << c.what;
        EXPECT_EQ(f.used_textures[1], c.tex1) << c.what;
        EXPECT_EQ(f.used_masks[0], c.mask0) << c.what;
        EXPECT_EQ(f.used_blend[1], c.blend1) << c.what;
    }
}

TEST(CombinerFeatures, OptionFields) {
    // Each field gets a value of its own, so a wrong shift shows. The coordinate precisions are 5
    // bits each from bit 38 on, which puts [1][1], the fourth, at 38 + 3 * 5 = 53. The low eight
    // bits are the flags checked together below.
    const uint64_t options = (0xABCDull << 17) | (5ull << 35) | (17ull << 38) | (3ull << 53) | (1ull << 58) |
                             (2ull << 59) | (1ull << 9) | (1ull << 10) | 0xFF;
    Fast::CombinerFeatures f;
    // Colour and alpha of cycle 0 alike, cycle 1 differing; c = 0 in cycle 0 colour, b = d.
    const uint64_t id = Code(0, 0, 0, 4) | Code(0, 1, 0, 4) | Code(1, 0, 1, 5) | Code(1, 0, 3, 5) | Code(1, 0, 2, 3);
    Fast::DecodeCombinerFeatures(id, options, &f);
    EXPECT_EQ(f.shader_id, 0xABCD);
    EXPECT_EQ(f.alpha_dither, 5);
    EXPECT_EQ(f.tex_coord_precision[0][0], 17);
    EXPECT_EQ(f.tex_coord_precision[1][1], 3);
    EXPECT_TRUE(f.rgba16_blend_store);
    EXPECT_EQ(f.rgba16_dither, 2);
    // Bits 9 and 10 are set and bit 8 is not, which gives the clamps in the order [0][0], [0][1],
    // [1][0].
    EXPECT_FALSE(f.clamp[0][0]);
    EXPECT_TRUE(f.clamp[0][1]);
    EXPECT_TRUE(f.clamp[1][0]);
    EXPECT_TRUE(f.alpha && f.fog && f.texture_edge && f.noise && f.two_cycle && f.alpha_threshold && f.invisible &&
                f.grayscale);
    EXPECT_TRUE(f.color_alpha_same[0]);
    EXPECT_FALSE(f.color_alpha_same[1]);
    // The combiner computes (a - b) * c + d. Cycle 0 colour has a = 4 and zeros elsewhere, so the
    // single and the multiply form both apply; they do not exclude each other.
    EXPECT_TRUE(f.do_single[0][0]);
    EXPECT_TRUE(f.do_multiply[0][0]);
    EXPECT_FALSE(f.do_single[1][0]);
    // With b = d = 5 and c = 3 the formula is a mix of a and b by c. As c is not zero it is not
    // single, and as b and d are not zero it is not a plain multiply.
    EXPECT_TRUE(f.do_mix[1][0]);
    EXPECT_FALSE(f.do_multiply[1][0]);
}

}  // namespace
