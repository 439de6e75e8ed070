// Combiner ids and input mapping, the option word, the combiner cache and program choice.

#include "InterpreterFixture.h"
#include "fast/CombinerFeatures.h"

using namespace Fast;

namespace {

// Builds the 56-bit combine mode: 16 bits of colour and 12 of alpha for cycle 0, then the same for
// cycle 1 from bit 28. Colour operands are masked to 4, 4, 5 and 3 bits, so ZERO_C (31) becomes 15
// in a and b; {TEXEL1, ZERO_C, SHADE, ZERO_D} packs to 0xE4F2. Alpha operands are not masked and
// must be 0 to 7.
uint64_t Pack(const uint32_t c0[4], const uint32_t a0[4], const uint32_t c1[4], const uint32_t a1[4]) {
    auto colour = [](const uint32_t c[4]) {
        return static_cast<uint64_t>((c[0] & 0xF) | (c[1] & 0xF) << 4 | (c[2] & 0x1F) << 8 | (c[3] & 7) << 13);
    };
    auto alpha = [](const uint32_t a[4]) { return static_cast<uint64_t>(a[0] | a[1] << 3 | a[2] << 6 | a[3] << 9); };
    return colour(c0) | alpha(a0) << 16 | colour(c1) << 28 | alpha(a1) << 44;
}

// The cycle count is the only option in the key, so differences between results come from the mode
// and the number of cycles.
ColorCombiner Generate(uint64_t mode, bool twoCycle) {
    ColorCombiner cc;
    GenerateColorCombiner(&cc, {mode, twoCycle ? static_cast<uint64_t>(SHADER_OPT_2CYC) : 0, 0});
    return cc;
}

// Reads one 4-bit operand code from a combiner id: 32 bits per cycle, 16 per channel (0 colour, 1
// alpha), 4 per operand a to d. Cycle 1, colour, operand c is at bit 32 + 8 = 40.
int32_t Code(uint64_t id, int cycle, int channel, int k) {
    return static_cast<int32_t>((id >> (32 * cycle + 16 * channel + 4 * k)) & 0xF);
}

// Mux values.
constexpr uint32_t COMBINED = 0, TEXEL0 = 1, TEXEL1 = 2, PRIM = 3, SHADE = 4, ENV = 5, ZERO_C = 31, ZERO_D = 7;
constexpr uint32_t A_ZERO = 7;
// With these two, (a - b) x c + d is all zeros, so a channel or cycle a test does not care about
// reads no texture and takes no input number.
const uint32_t kNoAlpha[4] = {A_ZERO, A_ZERO, A_ZERO, A_ZERO};
const uint32_t kNoColour[4] = {ZERO_C, ZERO_C, ZERO_C, ZERO_D};

}  // namespace

// With one cycle both texel names must give the same id, so equal-looking modes share a program.
// SHADE is the first value that is not a texel and gets input 1, which is entry 0 of the mapping.
TEST(ColorCombiner, OneCycleTexel1IsTexel0) {
    const uint32_t t1[4] = {TEXEL1, ZERO_C, SHADE, ZERO_D}, t0[4] = {TEXEL0, ZERO_C, SHADE, ZERO_D};
    const uint32_t a1[4] = {TEXEL1, A_ZERO, SHADE, A_ZERO}, a0[4] = {TEXEL0, A_ZERO, SHADE, A_ZERO};
    const ColorCombiner with1 = Generate(Pack(t1, a1, kNoColour, kNoAlpha), false);
    const ColorCombiner with0 = Generate(Pack(t0, a0, kNoColour, kNoAlpha), false);
    EXPECT_EQ(with1.combiner_id, with0.combiner_id);
    EXPECT_TRUE(with1.used_textures[0]);
    EXPECT_FALSE(with1.used_textures[1]);
    EXPECT_EQ(Code(with1.combiner_id, 0, 0, 0), SHADER_TEXEL0);
    EXPECT_EQ(Code(with1.combiner_id, 0, 0, 2), SHADER_INPUT_1);
    EXPECT_EQ(with1.input_mapping[0][0], SHADE);
    EXPECT_EQ(Code(with1.combiner_id, 1, 0, 0), SHADER_0);
}

TEST(ColorCombiner, TwoCycleRules) {
    struct Case {
        const char* what;
        uint32_t c0[4], a0[4], c1[4], a1[4];
        int32_t cycle0Colour[4];
        int32_t cycle1Colour[4];
    };
    // Inputs are numbered in order of first use, after unused parts are dropped. In the first case
    // PRIM and SHADE of cycle 0 vanish, so ENV is input 1. In the second, (PRIM - PRIM) x SHADE +
    // ENV is just ENV, which takes input 1 and leaves 2 for SHADE. In the third, PRIM is input 1
    // in both cycles.
    const Case cases[] = {
        {"a second cycle that never reads COMBINED drops cycle 0's colour",
         {PRIM, ZERO_C, SHADE, ZERO_D}, {PRIM, A_ZERO, SHADE, A_ZERO}, {TEXEL0, ZERO_C, ENV, ZERO_D}, {COMBINED, A_ZERO, SHADE, A_ZERO},
         {0, 0, 0, 0}, {SHADER_TEXEL0, 0, SHADER_INPUT_1, 0}},
        {"a - b with a equal to b keeps only d", {PRIM, PRIM, SHADE, ENV}, {PRIM, A_ZERO, SHADE, A_ZERO},
         {COMBINED, ZERO_C, SHADE, ZERO_D}, {COMBINED, A_ZERO, SHADE, A_ZERO}, {0, 0, 0, SHADER_INPUT_1},
         {SHADER_COMBINED, 0, SHADER_INPUT_2, 0}},
        {"one input number for a value used in both cycles", {PRIM, ZERO_C, SHADE, ZERO_D}, {PRIM, A_ZERO, SHADE, A_ZERO},
         {COMBINED, ZERO_C, PRIM, ZERO_D}, {COMBINED, A_ZERO, SHADE, A_ZERO}, {SHADER_INPUT_1, 0, SHADER_INPUT_2, 0},
         {SHADER_COMBINED, 0, SHADER_INPUT_1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ColorCombiner cc = Generate(Pack(c.c0, c.a0, c.c1, c.a1), true);
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(Code(cc.combiner_id, 0, 0, k), c.cycle0Colour[k]) << k;
            EXPECT_EQ(Code(cc.combiner_id, 1, 0, k), c.cycle1Colour[k]) << k;
        }
    }
    // TEXEL0 read in the second cycle is the next tile's texel.
    const uint32_t c1[4] = {TEXEL0, ZERO_C, SHADE, ZERO_D};
    // Cycle 0 reads nothing here, so the texture flags come from the second cycle alone.
    const ColorCombiner cc = Generate(Pack(kNoColour, kNoAlpha, c1, kNoAlpha), true);
    EXPECT_FALSE(cc.used_textures[0]);
    EXPECT_TRUE(cc.used_textures[1]);
}

// The same mux number means different things by position: 6 is the key centre as b and the key
// scale as c, and 7 is zero as d but the combined alpha as c.
TEST(ColorCombiner, SpecialInputsAndAlphaLodFraction) {
    // Colour b 6 = key centre, c 6 = key scale, c 15 = K5, c 7 = COMBINED_ALPHA; alpha c 0 = LOD fraction.
    const uint32_t c0[4] = {PRIM, 6, 6, ZERO_D}, a0[4] = {TEXEL0, A_ZERO, 0, A_ZERO};
    const ColorCombiner cc = Generate(Pack(c0, a0, kNoColour, kNoAlpha), false);
    EXPECT_EQ(cc.input_mapping[0][0], PRIM);
    EXPECT_EQ(cc.input_mapping[0][1], CC_INPUT_KEY_CENTER);
    EXPECT_EQ(cc.input_mapping[0][2], CC_INPUT_KEY_SCALE);
    // Alpha numbers its inputs separately from colour, so its first one is input 1 again although
    // colour already uses three.
    EXPECT_EQ(Code(cc.combiner_id, 0, 1, 2), SHADER_INPUT_1);
    // The mux value 0 of alpha c is recorded as 13, since 0 means COMBINED in the other positions.
    EXPECT_EQ(cc.input_mapping[1][0], 13);
    const uint32_t c0b[4] = {TEXEL0, ZERO_C, 7, ZERO_D};
    const ColorCombiner ca = Generate(Pack(c0b, kNoAlpha, kNoColour, kNoAlpha), false);
    EXPECT_EQ(Code(ca.combiner_id, 0, 0, 2), SHADER_COMBINEDA);
}

TEST(ColorCombiner, OptionWordBits) {
    struct Case {
        const char* what;
        uint32_t l, h;
        // Bits that must be on and bits that must be off; bits in neither mask are not checked.
        // For a shifted number such as 5 only its one bits are required.
        uint64_t set, clear;
    };
    const uint32_t twoCycle = 1u << 20;
    // Dither modes come from the high word: 0x50 >> 4 is 5, the value expected in the alpha dither
    // field, and 0x40 >> 6 is 1, the value in the RGBA16 dither field. The pairs of rows around
    // one feature differ in a single condition, such as 4 alone against 4 with 0x10 or 0x20 for
    // primitive depth.
    const Case cases[] = {
        {"fog", 1u << 31, 0, SHADER_OPT_FOG, 0},
        {"dither noise", 3, 0, SHADER_OPT_NOISE, SHADER_OPT_ALPHA_THRESHOLD},
        {"threshold", 1, 0, SHADER_OPT_ALPHA_THRESHOLD, SHADER_OPT_ALPHA},
        {"threshold in copy cycle turns alpha on", 1, 0x200000, SHADER_OPT_ALPHA | SHADER_OPT_ALPHA_THRESHOLD, 0},
        {"coverage times alpha without alpha: texture edge", 1u << 12, 0, SHADER_OPT_TEXTURE_EDGE | SHADER_OPT_ALPHA,
         SHADER_OPT_ALPHA_THRESHOLD},
        {"coverage times alpha with alpha: threshold", (1u << 12) | 0x100000, 0,
         SHADER_OPT_ALPHA | SHADER_OPT_ALPHA_THRESHOLD, SHADER_OPT_TEXTURE_EDGE},
        {"invisible", 0x3100000, 0, SHADER_OPT_INVISIBLE | SHADER_OPT_ALPHA, 0},
        {"primitive depth, compared", 4 | 0x10, 0, SHADER_OPT_PRIM_DEPTH, 0},
        {"primitive depth, updated", 4 | 0x20, 0, SHADER_OPT_PRIM_DEPTH, 0},
        {"primitive depth neither compared nor updated", 4, 0, 0, SHADER_OPT_PRIM_DEPTH},
        {"blend alpha twice", 0x504000, twoCycle, SHADER_OPT_BLEND_ALPHA_TWICE | SHADER_OPT_2CYC,
         SHADER_OPT_STANDARD_BLEND_ALPHA_5BIT},
        {"5-bit alpha blend with its dither mode", 0x104000, twoCycle | 0x50,
         SHADER_OPT_STANDARD_BLEND_ALPHA_5BIT | (5ull << SHADER_OPT_ALPHA_DITHER_SHIFT), SHADER_OPT_BLEND_ALPHA_TWICE},
        {"RGBA16 blend store", 0xC184000, twoCycle | 0x40,
         SHADER_OPT_RGBA16_BLEND_STORE | (1ull << SHADER_OPT_RGBA16_DITHER_SHIFT), 0},
        {"no RGBA16 store with noise colour dither", 0xC184000, twoCycle | 0x80, 0, SHADER_OPT_RGBA16_BLEND_STORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The inputs below satisfy what the RGBA16 store needs outside the mode words (no pushed
        // shader, a supporting API, a 16-bit colour image), so the mode words alone decide each
        // row.
        OptionWordInputs in{};
        in.other_mode_l = c.l;
        in.other_mode_h = c.h;
        in.shader_id = SHADER_ID_NONE;
        in.shader_stack_empty = true;
        in.msaa_level = 1;
        in.api_supports_rgba16_store = true;
        in.color_image_siz = 2;
        const OptionWord w = ComputeOptionWord(in);
        EXPECT_EQ(w.options & c.set, c.set);
        EXPECT_EQ(w.options & c.clear, 0u);
        EXPECT_EQ((w.options >> SHADER_OPT_SHADER_ID_SHIFT) & 0xFFFF, SHADER_ID_NONE);
    }
}

// Colour c 7 in the second cycle reads the combined alpha. The mode then gets a constant alpha for
// that cycle, and the returned mode differs from the one passed in.
TEST(ColorCombiner, CombinedAlphaInTheSecondCycleForcesAlphaOne) {
    const uint32_t c1[4] = {TEXEL0, ZERO_C, 7, ZERO_D};
    OptionWordInputs in{};
    in.other_mode_h = 1u << 20;
    in.combine_mode = Pack(kNoColour, kNoAlpha, c1, kNoAlpha);
    const OptionWord w = ComputeOptionWord(in);
    EXPECT_NE(w.options & SHADER_OPT_ALPHA, 0u);
    // The second cycle's alpha starts at bit 44. 0xDFF is 7, 7, 7 for a, b and c and 6 for d,
    // where 6 is one; the mode went in with 0xFFF, d being zero.
    EXPECT_EQ((w.combine_mode >> 44) & 0xFFF, 0xDFFu);
    CombinerFeatures f;
    ColorCombiner cc;
    // The id must be built from the returned mode and options, not from the inputs, or the forced
    // alpha would be lost.
    GenerateColorCombiner(&cc, {w.combine_mode, w.options, 0});
    DecodeCombinerFeatures(cc.combiner_id, cc.options, &f);
    EXPECT_EQ(f.c[1][1][3], SHADER_1);  // (0 - 0) x 0 + 1
    EXPECT_TRUE(f.alpha);
}

// The low three bits carry the shift's part, 11 giving 1 and 15 giving 5, while 10 gives 0. From
// bit 3 comes a second part, seen here only with an upper-left of 1.0: 1 with filtering and 3
// without, so shift 11 unfiltered is 1 + 24 = 25.
TEST(ColorCombiner, CoordinatePrecisionCodes) {
    struct Case {
        bool filter;
        uint32_t shift;
        float ul;
        uint32_t code;
    };
    const Case cases[] = {{true, 11, 1.0f, 1 + (1u << 3)}, {false, 11, 1.0f, 1 + (3u << 3)}, {false, 12, 0.0f, 2},
                          {true, 12, 1.0f, 2 + (1u << 3)}, {false, 13, 5.0f, 3},  {false, 15, 0.0f, 5},
                          {false, 10, 0.0f, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(TexCoordPrecisionCode(c.filter, c.shift, c.ul), c.code) << c.shift << " " << c.ul;
    }
}

namespace {
// The hook is a free function without a context argument, so its records go to file scope and must
// be cleared before use.
std::vector<ProgramKey> gCreatedHook;
void RecordCreated(uint64_t id, uint64_t options) {
    gCreatedHook.emplace_back(id, options);
}
}  // namespace

// The cache key includes the options: the same mode 0x1234 with two option words gives two
// entries. Pointers handed out earlier must stay valid when an entry is added.
TEST_F(InterpreterTest, CombinerCacheAndProgramChoice) {
    const ColorCombinerKey a{0x1234, SHADER_OPT_FOG, 0}, b{0x1234, SHADER_OPT_ALPHA, 0};
    ColorCombiner* first = interp->LookupColorCombiner(a);
    EXPECT_EQ(interp->LookupColorCombiner(a), first);
    ColorCombiner* second = interp->LookupColorCombiner(b);
    EXPECT_NE(second, first);
    EXPECT_EQ(interp->LookupColorCombiner(a), first);
    EXPECT_EQ(interp->programs.color_combiner_pool.size(), 2u);

    shader_created_hook = RecordCreated;
    gCreatedHook.clear();
    // Drops the calls logged during SetUp, so the counts below cover only the two requests.
    log.Clear();
    ShaderProgram* p = interp->LookupOrCreateShaderProgram(0x99, 0x5);
    ShaderProgram* again = interp->LookupOrCreateShaderProgram(0x99, 0x5);
    // The hook is global and is removed before the checks, so a failing one cannot leave it set
    // for later tests.
    shader_created_hook = nullptr;
    EXPECT_EQ(p, again);
    EXPECT_EQ(log.Count("CreateProgram"), 1u);
    // Each request asks the API first. The first finds nothing and creates the program, the second
    // finds it, which makes two lookups, one creation and one hook call.
    EXPECT_EQ(log.Count("LookupProgram"), 2u);
    EXPECT_EQ(gCreatedHook, (std::vector<ProgramKey>{{0x99, 0x5}}));
    EXPECT_EQ(interp->rendering_state.shader_program, p);
}

TEST_F(InterpreterTest, CurrentOptionWordUsesTheStateAndTheApiName) {
    // These are the mode words of the RGBA16 store row above plus a 16-bit colour image, so the
    // store bit depends only on the shader stack, the API and the switch. It is a lambda because
    // it is applied again after the second Init.
    auto state = [&] {
        rdp().other_mode_h = 1u << 20 | 0x40;
        rdp().other_mode_l = 0xC184000;
        rdp().color_image = {0, 0, 2, 320};
        rdp().grayscale = true;
    };
    state();
    interp->programs.shader_stack.push_back(7);
    OptionWord w = interp->CurrentOptionWord();
    EXPECT_NE(w.options & SHADER_OPT_GRAYSCALE, 0u);
    EXPECT_EQ((w.options >> SHADER_OPT_SHADER_ID_SHIFT) & 0xFFFF, 7u);
    EXPECT_EQ(w.options & SHADER_OPT_RGBA16_BLEND_STORE, 0u);  // a pushed shader
    // With the stack empty, the API name is the one condition still holding the store back.
    interp->programs.shader_stack.clear();
    EXPECT_EQ(interp->CurrentOptionWord().options & SHADER_OPT_RGBA16_BLEND_STORE, 0u);  // not OpenGL
    // The API's name is asked once, when the interpreter starts on it.
    api.name = "OpenGL";
    EXPECT_EQ(interp->CurrentOptionWord().options & SHADER_OPT_RGBA16_BLEND_STORE, 0u);
    // Starting again on the API picks up the new name; changing the name alone had no effect.
    interp->Init(&window, &api, "Game", false, 640, 480, 0, 0);
    state();
    EXPECT_NE(interp->CurrentOptionWord().options & SHADER_OPT_RGBA16_BLEND_STORE, 0u);
    // The object needs a name so that it lives through the next check; a temporary would unset the
    // switch at once. Everything else is as in the check before, so the switch alone turns the
    // store off.
    ScopedEnv off("PORT_NO_RGBA16_BLEND_STORE", "1");
    EXPECT_EQ(interp->CurrentOptionWord().options & SHADER_OPT_RGBA16_BLEND_STORE, 0u);
}
