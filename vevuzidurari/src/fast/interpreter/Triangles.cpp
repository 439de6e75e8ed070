// The triangle pipeline: software clipping against the guard band, reject and cull, the
// rendering API's state brought up to date (each change flushes the batch first), and the vertex
// floats of the current program appended to batches of up to 256 triangles. Also the viewport
// and scissor commands and the mapping of native-pixel areas to the output.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "InterpreterInternal.h"

namespace Fast {

namespace {

// ClipTriangle writes its clipped polygon into rsp->vertices from this slot on, overwriting what
// was there, and draws it by slot number like any other triangle.
constexpr uint8_t kClipFanFirst = 68;
// A triangle cut by five planes gains at most one vertex per plane, so a convex result has up to
// 8; the bounds checks in ClipTriangle hold for this larger size.
constexpr int kClipBuffer = 16;

// Cull constants per microcode id: front, back.
constexpr uint32_t kCullFront[6] = {0x1000, 0x1000, 0x1000, 0x1000, 0x200, 0x200};
constexpr uint32_t kCullBack[6] = {0x2000, 0x2000, 0x2000, 0x2000, 0x400, 0x400};

// lround takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Nearest(double x) {
    return static_cast<int32_t>(std::lround(x));
}

// One bit per plane the vertex lies outside of: 0x01 and 0x02 for x below -2w and above 2w, 0x04
// and 0x08 for y likewise, 0x10 for z below -w. With x = 5 and w = 2, 2w - x is -1 and the code is
// 0x02. There is no bit for the far side. Both branches must give the same bits, in the order
// PlaneDistance numbers its planes.
uint8_t ClipCode(const LoadedVertex& v) {
#if defined(__SSE2__)
    // x + 2w, 2w - x, y + 2w and 2w - y side by side: their signs are the first four bits.
    const __m128 position = _mm_loadu_ps(&v.x);
    const __m128 w = _mm_shuffle_ps(position, position, _MM_SHUFFLE(3, 3, 3, 3));
    // The shuffle makes x, x, y, y and the xor with -0.0 flips the sign bit of the second and
    // fourth lane. Adding 2w then gives all four sums in one step. The load above needs x, y, z
    // and w to lie next to each other in LoadedVertex.
    const __m128 xy = _mm_xor_ps(_mm_shuffle_ps(position, position, _MM_SHUFFLE(1, 1, 0, 0)), _mm_setr_ps(0.0f, -0.0f, 0.0f, -0.0f));
    const int sides = _mm_movemask_ps(_mm_cmplt_ps(_mm_add_ps(_mm_add_ps(w, w), xy), _mm_setzero_ps()));
    return static_cast<uint8_t>(sides | (v.z + v.w < 0 ? 0x10 : 0));
#else
    uint8_t c = 0;
    if (v.x + 2 * v.w < 0) c |= 0x01;
    if (2 * v.w - v.x < 0) c |= 0x02;
    if (v.y + 2 * v.w < 0) c |= 0x04;
    if (2 * v.w - v.y < 0) c |= 0x08;
    if (v.z + v.w < 0) c |= 0x10;
    return c;
#endif
}

}  // namespace

uint8_t gfx_guard_band_code(const LoadedVertex& v) {
    return ClipCode(v);
}

namespace {

// Negative means outside, and planes 0 to 4 match bits 0 to 4 of ClipCode. The distance is linear
// in the vertex, which is what lets ClipTriangle find the crossing point from the two end
// distances.
float PlaneDistance(const LoadedVertex& v, int plane) {
    switch (plane) {
        case 0: return 2 * v.w + v.x;
        case 1: return 2 * v.w - v.x;
        case 2: return 2 * v.w + v.y;
        case 3: return 2 * v.w - v.y;
        default: return v.w + v.z;
    }
}

// b / 255 for every byte, as the division gives it.
constexpr std::array<float, 256> kUnitByte = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; i++) t[i] = static_cast<float>(i) / 255.0f;
    return t;
}();

// The vertex floats of a triangle: position, then per texture unit the coordinates (and the
// clamps), fog, the grayscale colour and the colour inputs. `out` aliases nothing else read here;
// whole groups of four floats are stored, the last of them reaching up to three floats past the
// triangle's (the buffer's slack).
float* EmitTriangle(float* __restrict out, const TrianglePipeline::TriangleSetup& ts, const LoadedVertex* const v[3],
                    GfxClipConventions cc) {
    const int unitCount = ts.unit_count;
    const int inputs = ts.inputs;
    // With alpha an input takes four floats, without it three. The SSE path stores four either
    // way, so groups must be written in rising order: the next group overwrites the surplus float.
    const size_t inputStep = ts.channels == 2 ? 4 : 3;
#if defined(__SSE2__)
    const __m128 ySign = _mm_setr_ps(0.0f, cc.upsideDown ? -0.0f : 0.0f, 0.0f, 0.0f);
    // Selects the z lane alone, so that the depth conversion below leaves x, y and w as they were.
    const __m128 depthLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, 0));
    const __m128 half = _mm_set1_ps(0.5f), clampLanes = _mm_castsi128_ps(_mm_setr_epi32(0, 0, -1, -1));
    const __m128 byteRange = _mm_set1_ps(255.0f);
    for (int k = 0; k < 3; k++) {
        const LoadedVertex& p = *v[k];
        __m128 position = _mm_xor_ps(_mm_loadu_ps(&p.x), ySign);
        // Moves depth from the range -w to w into 0 to w by (z + w) / 2: z = -w becomes 0 and z =
        // w stays w. The perspective divide then gives 0 to 1.
        if (cc.depthZeroToOne) {
            const __m128 w = _mm_shuffle_ps(position, position, _MM_SHUFFLE(3, 3, 3, 3));
            const __m128 depth = _mm_mul_ps(_mm_add_ps(position, w), half);
            position = _mm_or_ps(_mm_and_ps(depthLane, depth), _mm_andnot_ps(depthLane, position));
        }
        _mm_storeu_ps(out, position);
        out += 4;
        // u and v as one 8-byte load; a vertex holds them at any 4-byte boundary.
        double uv;
        std::memcpy(&uv, &p.u, sizeof uv);
        const __m128 coordinates = _mm_castpd_ps(_mm_set_sd(uv));
        for (int i = 0; i < unitCount; i++) {
            const TrianglePipeline::TriangleSetup::Unit& c = ts.units[ts.unit_list[i]];
            // The order is shift, origin, target offset, half texel, divisor. With u = 64, a shift
            // of 1/32, an origin of 0.25 and a width of 32, the texel is 1.75, with the half 2.25,
            // and the stored coordinate 0.0703125.
            __m128 st = _mm_sub_ps(_mm_mul_ps(coordinates, _mm_load_ps(c.shift)), _mm_load_ps(c.origin));
            if (c.target) st = _mm_add_ps(st, _mm_load_ps(c.offset));
            if (c.half) st = _mm_add_ps(st, half);
            // Both quotients at once, each as the division of the two floats gives it.
            st = c.reciprocal ? _mm_mul_ps(st, _mm_load_ps(c.divisor)) : _mm_div_ps(st, _mm_load_ps(c.divisor));
            // Lanes 2 and 3 of st carry nothing useful and are masked off to make room for the
            // clamp limits. Lanes 0 and 1 of c.clamps are zero, so the or leaves the coordinates
            // unchanged. Advancing by c.floats lets the next group overwrite limits the program
            // does not take.
            _mm_storeu_ps(out, _mm_or_ps(_mm_andnot_ps(clampLanes, st), _mm_load_ps(c.clamps)));
            out += c.floats;
        }
        // r, g, b and a, each divided by 255 as the division of the two floats gives it.
        uint32_t bytes;
        // Reads r, g, b and a as one word, so the four bytes must be adjacent and in that order in
        // LoadedVertex.
        std::memcpy(&bytes, &p.r, 4);
        const __m128i zero = _mm_setzero_si128();
        const __m128 colour = _mm_div_ps(
            _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bytes)), zero), zero)),
            byteRange);
        // The or works as a choice: where fog_alpha_mask lets the vertex's alpha through,
        // SetUpTriangle leaves the constant at zero bits.
        if (ts.fog_on) {
            _mm_storeu_ps(out, _mm_or_ps(_mm_load_ps(ts.fog),
                                         _mm_and_ps(colour, _mm_load_ps(reinterpret_cast<const float*>(ts.fog_alpha_mask)))));
            out += 4;
        }
        if (ts.grayscale) {
            _mm_storeu_ps(out, _mm_load_ps(ts.gray));
            out += 4;
        }
        const __m128 alpha = _mm_shuffle_ps(colour, colour, _MM_SHUFFLE(3, 3, 3, 3));
        // Each lane has a single source: the vertex's colour, its alpha in every lane, or a
        // constant. The other sources are all zero bits there, so combining them with or yields
        // the chosen float exactly. Setting both a mask and a constant for one lane would mix two
        // bit patterns into a meaningless number.
        for (int j = 0; j < inputs; j++) {
            const __m128 fromColour =
                _mm_and_ps(colour, _mm_load_ps(reinterpret_cast<const float*>(ts.input_colour_mask[j])));
            const __m128 fromAlpha =
                _mm_and_ps(alpha, _mm_load_ps(reinterpret_cast<const float*>(ts.input_alpha_mask[j])));
            _mm_storeu_ps(out, _mm_or_ps(_mm_or_ps(fromColour, fromAlpha), _mm_load_ps(ts.input_constant[j])));
            out += inputStep;
        }
    }
#else
    // The scalar path handles floats as bit patterns because the masks from SetUpTriangle are
    // integer masks, the same ones the SSE path uses.
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    auto put = [&](size_t lane, uint32_t b) { std::memcpy(&out[lane], &b, 4); };
    for (int k = 0; k < 3; k++) {
        const LoadedVertex& p = *v[k];
        out[0] = p.x;
        out[1] = cc.upsideDown ? -p.y : p.y;
        out[2] = cc.depthZeroToOne ? (p.z + p.w) * 0.5f : p.z;
        out[3] = p.w;
        out += 4;
        for (int i = 0; i < unitCount; i++) {
            const TrianglePipeline::TriangleSetup::Unit& c = ts.units[ts.unit_list[i]];
            for (size_t lane = 0; lane < 2; lane++) {
                float q = (lane == 0 ? p.u : p.v) * c.shift[lane] - c.origin[lane];
                if (c.target) q += c.offset[lane];
                if (c.half) q += 0.5f;
                out[lane] = c.reciprocal ? q * c.divisor[lane] : q / c.divisor[lane];
            }
            // The limits sit in lanes 2 and 3, directly after s and t, and c.floats says how many
            // of them the program takes.
            for (size_t lane = 2; lane < c.floats; lane++) out[lane] = c.clamps[lane];
            out += c.floats;
        }
        const float colour[4] = {kUnitByte[p.r], kUnitByte[p.g], kUnitByte[p.b], kUnitByte[p.a]};
        if (ts.fog_on) {
            for (size_t lane = 0; lane < 4; lane++) put(lane, bits(ts.fog[lane]) | (bits(colour[lane]) & ts.fog_alpha_mask[lane]));
            out += 4;
        }
        if (ts.grayscale) {
            std::memcpy(out, ts.gray, sizeof ts.gray);
            out += 4;
        }
        for (int j = 0; j < inputs; j++) {
            for (size_t lane = 0; lane < inputStep; lane++) {
                put(lane, (bits(colour[lane]) & ts.input_colour_mask[j][lane]) |
                              (bits(colour[3]) & ts.input_alpha_mask[j][lane]) | bits(ts.input_constant[j][lane]));
            }
            out += inputStep;
        }
    }
#endif
    // The end counts just the floats that belong to the triangle; any surplus stored past it is
    // overwritten by the next triangle.
    return out;
}

// 1 / x when x is a power of two whose reciprocal is a normal float: x * (1 / x) is then exact,
// and dividing by x and multiplying by its reciprocal round the same value alike.
bool ExactReciprocal(float x, float* reciprocal) {
    // frexp returns a fraction of exactly 0.5 for powers of two: 64 is 0.5 * 2^7 and passes, 48 is
    // 0.75 * 2^6 and fails. Writing the first test as a negation also turns away NaN. On false,
    // reciprocal is left unwritten.
    int exponent = 0;
    if (!(x > 0.0f) || std::frexp(x, &exponent) != 0.5f || exponent < -120 || exponent > 120) {
        return false;
    }
    *reciprocal = 1.0f / x;
    return true;
}

// With t between 0 and 1 the result stays between p and q and so fits a byte. From 10 to 20 at t =
// 0.25 the value is 12.5, which rounds to 13.
uint8_t Lerp8(uint8_t p, uint8_t q, float t) {
    return static_cast<uint8_t>(Nearest((static_cast<float>(q) - static_cast<float>(p)) * t + p));
}

// A cycle occupies 28 bits of the combine mode: four colour fields of 4, 4, 5 and 3 bits, then
// four alpha fields of 3 bits. Codes 1 and 2 count as a texture in each field, codes 8 and 9 in
// the five-bit field alone. The second cycle, from bit 28, matters in two-cycle mode only, so
// leftovers there do not count otherwise.
bool SamplesTexture(uint64_t cm, bool twoCycle) {
    auto cycle = [&](int c) {
        const int base = c == 0 ? 0 : 28;
        const uint32_t a = (cm >> base) & 0xF, b = (cm >> (base + 4)) & 0xF, cc = (cm >> (base + 8)) & 0x1F,
                       d = (cm >> (base + 13)) & 0x7;
        const uint32_t aa = (cm >> (base + 16)) & 7, ab = (cm >> (base + 19)) & 7, ac = (cm >> (base + 22)) & 7,
                       ad = (cm >> (base + 25)) & 7;
        auto tex = [](uint32_t v) { return v == 1 || v == 2; };
        return tex(a) || tex(b) || tex(cc) || tex(d) || cc == 8 || cc == 9 || tex(aa) || tex(ab) || tex(ac) ||
               tex(ad);
    };
    return cycle(0) || (twoCycle && cycle(1));
}

}  // namespace

namespace {

// What a texture unit's size and clamping are made from, and what they are.
struct UnitSizeKey {
    // Whatever UnitSizeOf reads has to be a field here. An input left out would let SetUpTriangle
    // reuse a size worked out for another value of it.
    TileDescriptor tile;
    uint32_t line, size, full, orig;  // the tile's TMEM slot
    float hScale, vScale;             // the unit's slot
    float rttWidth, rttHeight;
    bool rtt, linear;
};
// Keys are made zeroed and compared as words.
constexpr size_t kUnitSizeKeyWords = (sizeof(UnitSizeKey) + 7) / 8;
// The words view covers the padding too, which is why a key is zeroed before its fields are filled
// in; stray padding bytes would make equal keys differ.
union UnitSizeKeyWords {
    UnitSizeKey key;
    uint64_t words[kUnitSizeKeyWords];
};
// This compares bits, not numbers: 0.0 and -0.0 count as different, which merely costs a
// recalculation, and identical NaNs count as equal.
bool SameKey(const UnitSizeKeyWords& a, const UnitSizeKeyWords& b) {
    uint64_t diff = 0;
    for (size_t i = 0; i < kUnitSizeKeyWords; i++) diff |= a.words[i] ^ b.words[i];
    return diff == 0;
}
struct UnitSize {
    float width, height;  // what the coordinates are divided by
    uint32_t tw, th;      // the tile's size in texels
    uint32_t tm;          // clamp bits of the unit (1 s, 2 t)
    uint8_t cms, cmt;     // the sampler's, without the clamps done in the program
    uint64_t precision;   // the two coordinate precision codes, s then t
};
// One entry is kept per texture unit, the last one used. The size depends on nothing but the key,
// so an entry needs no invalidation when textures or targets change.
struct UnitSizeMemo {
    UnitSizeKeyWords key;
    UnitSize size;
    bool valid = false;
};
UnitSizeMemo gUnitSizes[2];

UnitSize UnitSizeOf(const UnitSizeKey& k) {
    const TileDescriptor& tile = k.tile;
    uint32_t line, total;
    // The loaded slot's own size and line length are used when it has a line length that differs
    // from the total or from the full image's line. Otherwise the tile's line length applies,
    // together with the slot's original size.
    if (k.line != 0 && (k.line != k.size || k.full != k.line)) {
        total = k.size;
        line = k.line;
    } else {
        line = tile.siz == 3 ? tile.line_size_bytes * 2 : tile.line_size_bytes;
        total = k.orig;
    }
    // A line length of zero would divide by zero in the next statement.
    line = std::max(line, 1u);
    uint32_t height = total / line;
    // Converts bytes per line to texels by siz: two texels per byte for 0, one for 1, half for 2,
    // a quarter for 3. A 64-byte line with siz 2 and 2048 bytes in total gives a texture of 32 by
    // 32.
    uint32_t width = tile.siz == 0 ? line * 2 : tile.siz == 1 ? line : tile.siz == 2 ? line / 2 : line / 4;
    // Tile corners are in quarter texels and the lower-right one is inclusive, hence the 4: uls =
    // 0 and lrs = 124 give 32 texels. A tile whose lrs is not above uls gets 0, which the steps
    // below take as no limit.
    const uint32_t tw = tile.uls < tile.lrs ? static_cast<uint32_t>(Nearest((tile.lrs - tile.uls + 4) * 0.25)) : 0;
    const uint32_t th = tile.ult < tile.lrt ? static_cast<uint32_t>(Nearest((tile.lrt - tile.ult + 4) * 0.25)) : 0;
    const uint64_t wh = static_cast<uint64_t>(width) * height, tt = static_cast<uint64_t>(tw) * th;
    // The texture fits when it is no larger than the tile, or at least 13/8 of it. For a tile of
    // 1024 texels, 1024 and 2048 fit, while 1280 does not, as 8 * 1280 is less than 13 * 1024.
    const bool fits = tt == 0 || wh <= tt || 8 * wh >= 13 * tt;
    // An axis that wraps by a mask, without the clamp bit, also fits when one mask period covers
    // the tile. With masks = 5 the period is 32 texels.
    const bool fitsS = ((tile.cms & 2) || tile.masks == 0) ? fits : (fits || (1u << tile.masks) >= tw);
    const bool fitsT = ((tile.cmt & 2) || tile.maskt == 0) ? fits : (fits || (1u << tile.maskt) >= th);
    if (tile.masks != 0 && (1u << tile.masks) >= tw) width = std::min(width, 1u << tile.masks);
    if (tile.maskt != 0 && (1u << tile.maskt) >= th) height = std::min(height, 1u << tile.maskt);
    const bool unit = k.hScale == 1.0f && k.vScale == 1.0f;
    // The whole texture width is kept only for an unscaled, unclamped axis that fits; in the other
    // cases the tile's size limits it. The masks were applied first, so this can only reduce the
    // size further.
    if (!(unit && !(tile.cms & 2) && fitsS) && tw != 0) width = std::min(width, tw);
    if (!(unit && !(tile.cmt & 2) && fitsT) && th != 0) height = std::min(height, th);
    UnitSize out{};
    out.cms = tile.cms;
    out.cmt = tile.cmt;
    // The sampler clamps at the edge of the texture and cannot clamp at a tile edge inside it, nor
    // combine the clamp with bit 1. In those cases the clamp moves to the program through tm, and
    // its bit is removed from the sampler's mode.
    if ((out.cms & 2) && ((out.cms & 1) || tw != width)) {
        out.tm |= 1u;
        out.cms &= ~2;
    }
    if ((out.cmt & 2) && ((out.cmt & 1) || th != height)) {
        out.tm |= 2u;
        out.cmt &= ~2;
    }
    // These are divisors for the coordinates, so they are at least 1. A sampled render target
    // replaces them with its own dimensions, after the clamp decision was made from the tile.
    out.width = static_cast<float>(std::max(width, 1u));
    out.height = static_cast<float>(std::max(height, 1u));
    if (k.rtt) {
        out.width = k.rttWidth;
        out.height = k.rttHeight;
    }
    out.tw = tw;
    out.th = th;
    const uint64_t cs = TexCoordPrecisionCode(k.linear, tile.shifts, tile.uls);
    const uint64_t ct = TexCoordPrecisionCode(k.linear, tile.shiftt, tile.ult);
    // Each code has five bits, so t starts at bit 5; SetUpTriangle places the ten bits of unit 1
    // above those of unit 0.
    out.precision = cs | ct << 5;
    return out;
}

}  // namespace

// Finds out whether the combiner passes one constant colour straight through, and returns its
// input code: 3 for prim_color, 5 for env_color, 0 for neither. SetUpTriangle limits the colour
// channels of that input to 248. The first test confines this to two-cycle drawing with one
// particular blender setting, into a colour image of fmt 0 and siz 2, without grayscale or a
// custom shader.
uint8_t Interpreter::CappedColorSource(uint64_t options) const {
    const uint32_t l = rdp->other_mode_l;
    if ((options & (SHADER_OPT_INVISIBLE | SHADER_OPT_TEXTURE_EDGE)) != 0 || !programs.shader_stack.empty() ||
        (l >> 31) != 0 || rdp->grayscale || rdp->color_image.fmt != 0 || rdp->color_image.siz != 2 ||
        ((rdp->other_mode_h >> 20) & 3) != 1 || (l >> 16) != 0x0C18) {
        return 0;
    }
    const uint64_t cm = rdp->combine_mode;
    struct Cycle {
        uint32_t a, b, c, d, aa, ab, ac, ad;
    };
    auto cycle = [cm](int base) {
        return Cycle{static_cast<uint32_t>((cm >> base) & 0xF),         static_cast<uint32_t>((cm >> (base + 4)) & 0xF),
                     static_cast<uint32_t>((cm >> (base + 8)) & 0x1F),  static_cast<uint32_t>((cm >> (base + 13)) & 7),
                     static_cast<uint32_t>((cm >> (base + 16)) & 7),    static_cast<uint32_t>((cm >> (base + 19)) & 7),
                     static_cast<uint32_t>((cm >> (base + 22)) & 7),    static_cast<uint32_t>((cm >> (base + 25)) & 7)};
    };
    // (a - b) * c contributes nothing.
    auto termsZero = [](const Cycle& k) {
        const bool colour = k.c == 31 || (k.a >= 8 && k.b >= 8) || (k.a == k.b && k.a < 6);
        const bool alpha = k.ac == 7 || k.aa == k.ab;
        return colour && alpha;
    };
    const Cycle first = cycle(0), second = cycle(28);
    // With the product gone, a cycle's result is its d input. The first cycle must take the same
    // source for colour and alpha, and the second must hand it on by code 0 in both.
    if (!termsZero(first) || first.d != first.ad || (first.d != 3 && first.d != 5)) {
        return 0;
    }
    if (!termsZero(second) || second.d != 0 || second.ad != 0) {
        return 0;
    }
    const RGBA& chosen = first.d == 3 ? rdp->prim_color : rdp->env_color;
    // An alpha below 255 disqualifies the colour, so the cap applies to opaque constants alone.
    return chosen.a == 255 ? static_cast<uint8_t>(first.d) : 0;
}

// Code that changes rendering state calls this first, because the batched triangles must be drawn
// with the state they were prepared under. An empty batch costs nothing, so callers need not
// check.
void Interpreter::Flush() {
    if (triangles.vertex_buffer_floats == 0) {
        return;
    }
    if (targets.discard_draws) {
        // An in-between picture's draws into a render target are dropped.
        triangles.vertex_buffer_floats = 0;
        triangles.vertex_buffer_triangles = 0;
        return;
    }
    // prim_depth is read when the batch is drawn, so one value holds for all its triangles. A
    // value of 32767 becomes 1.0.
    rapi->SetPrimDepth(static_cast<float>(rdp->prim_depth) / 32767.0f);
    {
        // The inner braces end the life of timed right after the draw call, which keeps the
        // bookkeeping below out of the measured time.
        RenderTiming& t = gfx_render_timing();
        GfxTimed timed(&t.draw_ms, &t.draws);
        rapi->DrawTriangles(triangles.vertex_buffer.get(), triangles.vertex_buffer_floats,
                            triangles.vertex_buffer_triangles);
    }
    gfx_render_timing().triangles += triangles.vertex_buffer_triangles;
    triangles.vertex_buffer_floats = 0;
    triangles.vertex_buffer_triangles = 0;
}

// Takes an area in native pixels whose y is its bottom edge, counted downwards, and rewrites it in
// place in output pixels. From 320 by 240 to 640 by 480, without upsideDown, the area x 10, y 100,
// 50 by 20 becomes x 20, y 280, 100 by 40. Since the input is overwritten, mapping the same area
// twice would scale it twice.
void Interpreter::ScaleAreaToTarget(ScreenArea& area) {
    // The near edges round down and the far edges round up, so the result covers the whole scaled
    // area: x = 5 and width = 3 at a ratio of 1.5 give 7 to 12, a width of 5. Positions saturate
    // to int16_t; sizes come from the unsaturated edges.
    auto scale = [&](double rx, double ry) {
        const double x0 = std::floor(area.x * rx), y0 = std::floor(area.y * ry);
        const double x1 = std::ceil((area.x + static_cast<double>(area.width)) * rx);
        const double y1 = std::ceil((area.y + static_cast<double>(area.height)) * ry);
        auto sat = [](double v) {
            return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
        };
        area.x = sat(x0);
        area.y = sat(y0);
        area.width = static_cast<uint32_t>(std::max(0.0, x1 - x0));
        area.height = static_cast<uint32_t>(std::max(0.0, y1 - y0));
    };
    if (targets.fb_active && targets.current_fb_entry != nullptr) {
        FrameBufferEntry& e = *targets.current_fb_entry;
        area.y = static_cast<int16_t>(static_cast<int32_t>(e.orig_height) - area.y);
        if (e.resize) {
            // Dimensions are rounded down to even before the ratio is taken, so 321 counts as 320.
            // A dimension of 0 or 1 becomes 0 and falls back to a ratio of 1.
            const double ow = (e.orig_width >> 1) * 2.0, oh = (e.orig_height >> 1) * 2.0;
            scale(ow != 0 ? e.applied_width / ow : 1.0, oh != 0 ? e.applied_height / oh : 1.0);
        }
        return;
    }
    // An upside-down API needs the top edge, which is the bottom edge less the height; otherwise y
    // is counted up from the bottom of the native picture.
    if (rapi->GetClipConventions().upsideDown) {
        area.y = static_cast<int16_t>(area.y - static_cast<int32_t>(area.height));
    } else {
        area.y = static_cast<int16_t>(static_cast<int32_t>(output.native_height) - area.y);
    }
    const double nw = (output.native_width >> 1) * 2.0, nh = (output.native_height >> 1) * 2.0;
    scale(nw != 0 ? output.current_width / nw : 1.0, nh != 0 ? output.current_height / nh : 1.0);
    // The picture's place in the window is added when drawing goes straight to the window, or with
    // multisampling at exactly the viewport's size. The viewport's y counts from the top of the
    // window, so it is converted to a distance from the bottom.
    if (!output.renders_to_framebuffer ||
        (output.msaa_level >= 2 && output.current_width == output.game_viewport.width &&
         output.current_height == output.game_viewport.height)) {
        area.x = static_cast<int16_t>(area.x + output.game_viewport.x);
        area.y = static_cast<int16_t>(area.y + static_cast<int32_t>(output.window_height) -
                                      (output.game_viewport.y + static_cast<int32_t>(output.game_viewport.height)));
    }
}

// The record holds half extents in entries 0 and 1 and the centre in 4 and 5, in quarter pixels.
// With 640 and 480 in both pairs, the area is 320 by 240 at x = 0 and y = 240, the bottom edge
// ScaleAreaToTarget expects.
ScreenArea gfx_viewport_native_area(const int16_t vp[8]) {
    const float width = 2.0f * vp[0] / 4.0f, height = 2.0f * vp[1] / 4.0f;
    ScreenArea a;
    a.x = static_cast<int16_t>(std::trunc(vp[4] / 4.0f - width / 2.0f));
    a.y = static_cast<int16_t>(std::trunc(vp[5] / 4.0f + height / 2.0f));
    // The step through int64_t matters for a negative extent: converting a negative float directly
    // to an unsigned type is undefined.
    a.width = static_cast<uint32_t>(static_cast<int64_t>(width));
    a.height = static_cast<uint32_t>(static_cast<int64_t>(height));
    return a;
}

// Only records the mapped area and raises the flag; the API hears of it when the next triangle's
// set-up runs UpdateViewportAndScissor. A record that is not a host pointer leaves the former
// viewport in force.
void Interpreter::SetViewport(uintptr_t record) {
    if (!IsHostPointer(record)) {
        return;
    }
    int16_t vp[8];
    std::memcpy(vp, reinterpret_cast<const void*>(record), sizeof(vp));
    ScreenArea a = gfx_viewport_native_area(vp);
    ScaleAreaToTarget(a);
    if (draw_log_frame && targets.fb_active) {
        gfx_trace_target_viewport(*this, vp, a);
    }
    rdp->viewport = a;
    rdp->viewport_or_scissor_changed = true;
}

void Interpreter::SetScissor(uint32_t, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    // This comes before the mapping, since ScaleAreaToTarget depends on the target that is active
    // at that moment.
    CreatePendingTarget(uly, lry);
    // Like every area before mapping, y is the bottom edge: the lower-right corner's y.
    ScreenArea a;
    // Corners arrive in quarter pixels. From (0, 0) to (1280, 960) gives x = 0, y = 240 and a size
    // of 320 by 240.
    a.x = static_cast<int16_t>(std::trunc(ulx * 0.25f));
    a.y = static_cast<int16_t>(std::trunc(lry * 0.25f));
    a.width = static_cast<uint32_t>(static_cast<int64_t>(std::trunc((lrx - ulx) * 0.25f)));
    a.height = static_cast<uint32_t>(static_cast<int64_t>(std::trunc((lry - uly) * 0.25f)));
    ScaleAreaToTarget(a);
    rdp->scissor = a;
    rdp->viewport_or_scissor_changed = true;
}

// Derives the API's viewport and scissor from the recorded ones: the HUD shift, the 4:3 squeeze,
// the 2D clip and the damage area are applied in that order to local copies. rdp->viewport and
// rdp->scissor stay as the commands set them, so the next call starts afresh and adjustments do
// not pile up.
void Interpreter::UpdateViewportAndScissor(bool isRect, bool twoDClip) {
    const bool wide = gfx_wider_than_43(*this);
    // The anchor has effect only on a wide output outside render targets. A value of 2 shifts
    // nothing but is still nonzero, and so turns off the 4:3 squeeze and the 2D clip below.
    const int32_t anchor = !targets.fb_active && wide ? run.hud_anchor : 0;
    // The whole native picture in output pixels: mapped only when it is needed.
    ScreenArea full{0, static_cast<int16_t>(output.native_height), output.native_width, output.native_height};
    bool fullMapped = false;
    auto mapFull = [&] {
        if (!fullMapped) {
            ScaleAreaToTarget(full);
            fullMapped = true;
        }
    };
    const bool clip43Possible = wide && !gfx_env().no_rect_scissor_43 && !triangles.widening_rect &&
                                !targets.fb_active && !run.noop_flag_80 && anchor == 0;
    bool clip43 = false;
    if (clip43Possible) {
        if (isRect) {
            clip43 = true;
        } else if (twoDClip) {
            mapFull();
            // A 2D-clipped triangle has its scissor squeezed only while its viewport spans the
            // full native width; a narrower viewport leaves it alone.
            clip43 = rdp->viewport.x == full.x && rdp->viewport.width == full.width;
        }
    }
    // The anchor and the squeeze can change without a viewport or scissor command, so they are
    // compared separately. A change of the 2D clip or backdrop answer arrives through the flag,
    // which DrawTriangle raises.
    if (!rdp->viewport_or_scissor_changed && anchor == triangles.last_anchor && clip43 == triangles.last_clip43) {
        return;
    }
    triangles.last_clip43 = clip43;
    triangles.last_anchor = anchor;
    const float f = gfx_four_three_factor(*this);
    // Half the width left over beside the 4:3 picture. With f = 0.75 and an output 1920 wide this
    // is 240 pixels, to the left for an anchor of -1 and to the right for 1.
    const int32_t offset = Nearest((1.0 - f) * output.current_width * 0.5) * (anchor == 2 ? 0 : anchor);

    ScreenArea vp = rdp->viewport;
    vp.x = static_cast<int16_t>(vp.x + offset);
    // Compared with what the API last received, so a repeated viewport does not break up the
    // batch. The flush has to come before the call, because the waiting triangles belong to the
    // old viewport.
    if (std::memcmp(&vp, &rendering_state.viewport, sizeof(vp)) != 0) {
        Flush();
        rapi->SetViewport(vp.x, vp.y, static_cast<int>(vp.width), static_cast<int>(vp.height));
        rendering_state.viewport = vp;
    }
    ScreenArea sc = rdp->scissor;
    if (clip43) {
        mapFull();
    }
    // A scissor that spans the full picture stays wide. A narrower one is squeezed towards the
    // middle: with a full width of 1920 and f = 0.75, the range 480 to 1440 becomes 600 to 1320.
    if (clip43 && full.width != 0 &&
        (sc.x > full.x || static_cast<int64_t>(sc.x) + sc.width < static_cast<int64_t>(full.x) + full.width)) {
        const double mid = full.x + full.width / 2.0;
        const double x0 = std::floor((sc.x - mid) * f + mid), x1 = std::ceil((sc.x + static_cast<double>(sc.width) - mid) * f + mid);
        sc.x = static_cast<int16_t>(x0);
        sc.width = static_cast<uint32_t>(std::max(x1 - x0, 0.0));
    }
    if (offset != 0) {
        // Cutting the left edge at 0 must not move the right edge. An x of -40 with a width of 100
        // becomes 0 with a width of 60, and an area wholly to the left gets width 0.
        const int32_t xp = sc.x + offset;
        const int32_t nx = std::max(xp, 0);
        sc.width = static_cast<uint32_t>(std::max<int64_t>(static_cast<int64_t>(xp) + sc.width, nx) - nx);
        sc.x = static_cast<int16_t>(nx);
    }
    // Restricts unanchored 2D drawing to the centred 4:3 part of a wide picture. Backdrops and
    // widened rectangles are exempt because they are meant to reach the sides.
    if (anchor == 0 && (twoDClip || run.two_d_lock) && !targets.fb_active && !triangles.widening_rect &&
        !triangles.last_backdrop && wide) {
        // Worked in native pixels and then mapped like other areas. For a native width of 320 at
        // 16:9, h is 160 and the left edge 160 - 120 = 40; with f = 0.75 the width is 240.
        const double h = output.native_width / 2.0;
        const double aspect = static_cast<double>(output.current_width) / output.current_height;
        ScreenArea a{static_cast<int16_t>(Nearest(h - 1.3333334 * h / aspect)),
                     static_cast<int16_t>(output.native_height),
                     static_cast<uint32_t>(Nearest(output.native_width * f)), output.native_height};
        ScaleAreaToTarget(a);
        // Intersection of the two areas. Where they do not meet, the far edge falls below the near
        // one and the size becomes 0 instead of wrapping round as an unsigned number.
        const int32_t x0 = std::max<int32_t>(sc.x, a.x), y0 = std::max<int32_t>(sc.y, a.y);
        const int64_t x1 = std::min<int64_t>(sc.x + static_cast<int64_t>(sc.width), a.x + static_cast<int64_t>(a.width));
        const int64_t y1 = std::min<int64_t>(sc.y + static_cast<int64_t>(sc.height), a.y + static_cast<int64_t>(a.height));
        sc = {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<uint32_t>(std::max<int64_t>(x1 - x0, 0)),
              static_cast<uint32_t>(std::max<int64_t>(y1 - y0, 0))};
    }
    // pictures.damage is intersected without mapping, so it must already be in output pixels.
    // Coming last, it limits whatever the steps above decided.
    if (pictures.damage_active && !targets.fb_active) {
        // Drawn over the last picture: only its changed area.
        const int32_t x0 = std::max<int32_t>(sc.x, pictures.damage.x), y0 = std::max<int32_t>(sc.y, pictures.damage.y);
        const int64_t x1 = std::min<int64_t>(sc.x + static_cast<int64_t>(sc.width),
                                             pictures.damage.x + static_cast<int64_t>(pictures.damage.width));
        const int64_t y1 = std::min<int64_t>(sc.y + static_cast<int64_t>(sc.height),
                                             pictures.damage.y + static_cast<int64_t>(pictures.damage.height));
        sc = {static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<uint32_t>(std::max<int64_t>(x1 - x0, 0)),
              static_cast<uint32_t>(std::max<int64_t>(y1 - y0, 0))};
    }
    if (std::memcmp(&sc, &rendering_state.scissor, sizeof(sc)) != 0) {
        Flush();
        rapi->SetScissor(sc.x, sc.y, static_cast<int>(sc.width), static_cast<int>(sc.height));
        rendering_state.scissor = sc;
    }
    // Cleared once both values are up to date. DrawTriangle reads the flag to decide whether the
    // last set-up still holds, so an early clear would let it keep a stale one.
    rdp->viewport_or_scissor_changed = false;
}

// Fills box with left, low, right and high edges in output pixels and returns whether anything
// lies within the scissor; an empty box has its edges crossed. It reads rendering_state, so the
// triangle's set-up must have run. With a viewport at x = 0, 640 wide, x / w = 0.5 lands on 480.
bool Interpreter::TriangleBox(const LoadedVertex* const v[3], float box[4]) const {
    // As the rendering API places the emitted positions: its viewport over the clip space (the
    // rows turned as the emission turns them), within its scissor. The same for every triangle
    // and rectangle, so that one box inside another is inside it on the screen.
    const bool turned = rapi->GetClipConventions().upsideDown;
    const ScreenArea& vp = rendering_state.viewport;
    const ScreenArea& sc = rendering_state.scissor;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 3; i++) {
        // A vertex at or behind the eye has no usable projection, and the negated test catches a
        // NaN w as well. The infinite box is then cut down to the scissor.
        if (!(v[i]->w > 0.0f)) {
            x0 = y0 = -INFINITY;  // no box to tell: the whole scissor
            x1 = y1 = INFINITY;
            break;
        }
        const float nx = v[i]->x / v[i]->w, ny = (turned ? -v[i]->y : v[i]->y) / v[i]->w;
        const float px = vp.x + (nx + 1.0f) * 0.5f * static_cast<float>(vp.width);
        const float py = vp.y + (ny + 1.0f) * 0.5f * static_cast<float>(vp.height);
        x0 = std::min(x0, px);
        y0 = std::min(y0, py);
        x1 = std::max(x1, px);
        y1 = std::max(y1, py);
    }
    box[0] = std::max(x0, static_cast<float>(sc.x));
    box[1] = std::max(y0, static_cast<float>(sc.y));
    box[2] = std::min(x1, static_cast<float>(sc.x) + static_cast<float>(sc.width));
    box[3] = std::min(y1, static_cast<float>(sc.y) + static_cast<float>(sc.height));
    return box[0] <= box[2] && box[1] <= box[3];
}

// Cuts the triangle by one plane after another, passing the polygon back and forth between two
// buffers, then draws what is left as a fan through DrawTriangle. Returns false when fewer than
// three vertices remain, in which case no vertex slot has been written. The source vertices are
// copied first, so they may be drawn again later.
bool Interpreter::ClipTriangle(size_t a, size_t b, size_t c) {
    LoadedVertex buf[2][kClipBuffer];
    std::memset(buf, 0, sizeof(buf));
    int n = 3;
    buf[0][0] = rsp->vertices[a];
    buf[0][1] = rsp->vertices[b];
    buf[0][2] = rsp->vertices[c];
    for (int i = 0; i < 3; i++) {
        // Pieces of a clipped triangle must not pass for flat 2D drawing in step 5 of
        // DrawTriangle, which asks for ortho on all three vertices; the NaN likewise says that
        // there is no unadjusted x.
        buf[0][i].ortho = 0;
        buf[0][i].unadjusted_x = std::numeric_limits<float>::quiet_NaN();
    }
    int cur = 0;
    for (int plane = 0; plane < 5; plane++) {
        LoadedVertex* in = buf[cur];
        LoadedVertex* out = buf[cur ^ 1];
        int m = 0;
        for (int i = 0; i < n; i++) {
            const LoadedVertex& p = in[i];
            const LoadedVertex& q = in[(i + 1) % n];
            const float dp = PlaneDistance(p, plane), dq = PlaneDistance(q, plane);
            // A vertex exactly on the plane counts as inside, so a triangle that merely touches
            // the plane is not cut.
            if (dp >= 0 && m < kClipBuffer) {
                out[m++] = p;
            }
            // The ends lie on different sides, so dp - dq cannot be zero and t lies between 0 and
            // 1. With dp = 3 and dq = -1, t is 0.75, three quarters of the way from p to q.
            if ((dp >= 0) != (dq >= 0) && m < kClipBuffer) {
                const float t = dp / (dp - dq);
                LoadedVertex& v = out[m++];
                v.x = p.x + (q.x - p.x) * t;
                v.y = p.y + (q.y - p.y) * t;
                v.z = p.z + (q.z - p.z) * t;
                v.w = p.w + (q.w - p.w) * t;
                v.u = p.u + (q.u - p.u) * t;
                v.v = p.v + (q.v - p.v) * t;
                v.r = Lerp8(p.r, q.r, t);
                v.g = Lerp8(p.g, q.g, t);
                v.b = Lerp8(p.b, q.b, t);
                v.a = Lerp8(p.a, q.a, t);
                v.clip_rej = p.clip_rej;
                v.ortho = p.ortho;
                v.unadjusted_x = std::numeric_limits<float>::quiet_NaN();
            }
        }
        n = m;
        cur ^= 1;
        if (n <= 2) {
            return false;
        }
    }
    const int k = std::min(n, kVertexSlots - kClipFanFirst);
    // DrawTriangle looks up vertex_moved by slot, so the fan's slots need the answer before it is
    // drawn. One moved source vertex marks them all, since each piece depends on the whole
    // triangle.
    const bool moved = rsp->vertex_moved[a] || rsp->vertex_moved[b] || rsp->vertex_moved[c];
    std::fill(rsp->vertex_moved + kClipFanFirst, rsp->vertex_moved + kClipFanFirst + k, moved);
    for (int i = 0; i < k; i++) {
        LoadedVertex v = buf[cur][i];
        // The sources' reject bits no longer describe the cut positions. These are tested against
        // w, not the guard band's 2w, so DrawTriangle can drop fan pieces that lie wholly beside
        // the screen. No bit is made for z below -w, as the last plane has cut there.
        uint8_t rej = 0;
        if (v.x < -v.w) rej |= 0x01;
        if (v.x > v.w) rej |= 0x02;
        if (v.y < -v.w) rej |= 0x04;
        if (v.y > v.w) rej |= 0x08;
        if (v.z > v.w) rej |= 0x20;
        v.clip_rej = rej;
        rsp->vertices[kClipFanFirst + i] = v;
    }
    // Interpolated vertices can round to just outside a plane. Without this flag DrawTriangle
    // would clip them again and overwrite the slots the fan is still being drawn from.
    triangles.in_clip_fan = true;
    // All pieces share the first vertex: five vertices give (68, 69, 70), (68, 70, 71) and (68,
    // 71, 72).
    for (int i = 0; i + 2 < k; i++) {
        DrawTriangle(kClipFanFirst, kClipFanFirst + 1 + i, kClipFanFirst + 2 + i, false);
    }
    triangles.in_clip_fan = false;
    return true;
}

// Takes one triangle through clipping, reject, cull and set-up and appends its floats to the
// batch. Slot numbers out of range are ignored. The early returns before the set-up leave the
// API's state untouched, so an invisible triangle does not cause a flush.
void Interpreter::DrawTriangle(size_t a, size_t b, size_t c, bool isRect) {
    if (a >= kVertexSlots || b >= kVertexSlots || c >= kVertexSlots) {
        return;
    }
    const LoadedVertex* v[3] = {&rsp->vertices[a], &rsp->vertices[b], &rsp->vertices[c]};

    // 1. Guard-band clipping.
    if (!isRect && !triangles.in_clip_fan && !(v[0]->ortho && v[1]->ortho && v[2]->ortho)) {
        // If no code has a bit, the triangle is inside and goes on. If all three share a bit, it
        // lies wholly beyond one plane and is dropped. Anything else is clipped. Both of the
        // latter cases return here, as the clipped pieces come through this method by themselves.
        const uint8_t c0 = ClipCode(*v[0]), c1 = ClipCode(*v[1]), c2 = ClipCode(*v[2]);
        if ((c0 | c1 | c2) != 0) {
            if ((c0 & c1 & c2) == 0) {
                ClipTriangle(a, b, c);
            }
            return;
        }
    }
    const GfxEnv& env = gfx_env();
    // A common bit means that all three vertices are off the same side. Codes 0x02, 0x0A and 0x02
    // share 0x02 and are rejected; 0x01 and 0x02 share nothing, because such a triangle may cross
    // the screen.
    const bool rejected = (v[0]->clip_rej & v[1]->clip_rej & v[2]->clip_rej) != 0;
    if (env.trilog) {
        static int total = 0, clipped = 0;
        total++;
        clipped += rejected ? 1 : 0;
        if (total % 50 == 0) {
            std::fprintf(stderr, "[tri] total=%d clipped=%d v1=(%.1f %.1f %.1f w=%.1f) rej=%x\n", total, clipped, v[0]->x,
                         v[0]->y, v[0]->z, v[0]->w, v[0]->clip_rej);
        }
    }
    // 3. Trivial reject.
    if (rejected) {
        return;
    }
    if (draw_log_frame) {
        static int bigReports = 0;
        float extent = 0;
        for (const LoadedVertex* p : v) {
            if (p->w != 0) extent = std::max({extent, std::fabs(p->x / p->w), std::fabs(p->y / p->w)});
        }
        if (extent > 4 && bigReports < 12) {
            bigReports++;
            std::fprintf(stderr,
                         "[bigtri] ext=%.1f tex=%p v=(%.0f %.0f %.0f %.1f) (%.0f %.0f %.0f %.1f) (%.0f %.0f %.0f %.1f)\n",
                         extent, static_cast<const void*>(rdp->loaded_texture[0].address), v[0]->x, v[0]->y, v[0]->z,
                         v[0]->w, v[1]->x, v[1]->y, v[1]->z, v[1]->w, v[2]->x, v[2]->y, v[2]->z, v[2]->w);
        }
    }
    // 4.
    if (!isRect && !targets.fb_active && (v[0]->w != 1.0f || v[1]->w != 1.0f || v[2]->w != 1.0f)) {
        run.scene3d_marked = true;
    }
    // 5. Backdrop stretch and 2D clip.
    bool twoDClip = false, backdrop = false;
    // The stretch works on copies, with v pointed at them, because other triangles may use the
    // same slots and need the adjusted x.
    LoadedVertex stretched[3];
    const bool twoCycle = ((rdp->other_mode_h >> 20) & 3) == 1;
    if (!isRect && !targets.fb_active && v[0]->ortho && v[1]->ortho && v[2]->ortho && gfx_wider_than_43(*this)) {
        // A NaN in unadjusted_x means that the vertex holds no x from before the widescreen
        // adjustment. With none at all there is nothing to stretch back, and the triangle is held
        // to the 4:3 area.
        const bool allNan = std::isnan(v[0]->unadjusted_x) && std::isnan(v[1]->unadjusted_x) && std::isnan(v[2]->unadjusted_x);
        if (allNan) {
            twoDClip = !env.no_2d_clip && run.hud_anchor == 0;
        } else {
            float hi = -1e9f, lo = 1e9f;
            for (const LoadedVertex* p : v) {
                const float y = p->y / p->w;
                hi = std::max(hi, y);
                lo = std::min(lo, y);
            }
            // Clip space is 2 high, so a height of 1.0 is half the screen. Triangles at least that
            // tall get their unadjusted x back and fill the wide picture; lower ones are clipped
            // to 4:3.
            if (hi - lo >= 1.0f && !env.no_backdrop_stretch) {
                for (int i = 0; i < 3; i++) {
                    stretched[i] = *v[i];
                    if (!std::isnan(v[i]->unadjusted_x)) stretched[i].x = v[i]->unadjusted_x;
                    v[i] = &stretched[i];
                }
                // A backdrop must reach both sides of the centre and sample no texture. NaN fails
                // both comparisons and would look like a triangle on both sides, hence the
                // separate anyNan.
                bool allPos = true, allNeg = true, anyNan = false;
                for (const LoadedVertex* p : v) {
                    allPos &= p->unadjusted_x >= 0;
                    allNeg &= p->unadjusted_x <= 0;
                    anyNan |= std::isnan(p->unadjusted_x);
                }
                if (!allPos && !allNeg && !anyNan && !env.no_wide_pattern) {
                    backdrop = !SamplesTexture(rdp->combine_mode, twoCycle);
                }
            } else {
                twoDClip = !env.no_2d_clip && run.hud_anchor == 0;
            }
        }
    }
    // Accumulates over the run, so one backdrop is enough for gfx_frame_drew_wide to answer yes.
    run.wide_backdrop_drawn |= backdrop;
    // UpdateViewportAndScissor does not compare these two answers itself and would return early
    // with the old scissor. The flag also prevents the reuse of the last set-up further down.
    if (twoDClip != triangles.last_two_d_clip || backdrop != triangles.last_backdrop) {
        triangles.last_two_d_clip = twoDClip;
        triangles.last_backdrop = backdrop;
        rdp->viewport_or_scissor_changed = true;
    }
    // 6. Cull.
    const uint32_t ucode = g_ucode < 6 ? g_ucode : 0;
    const uint32_t front = kCullFront[ucode], back = kCullBack[ucode];
    const uint32_t m = rsp->geometry_mode & (front | back);
    if (m != 0) {
        const float x1 = v[0]->x / v[0]->w, y1 = v[0]->y / v[0]->w;
        const float x2 = v[1]->x / v[1]->w, y2 = v[1]->y / v[1]->w;
        const float x3 = v[2]->x / v[2]->w, y3 = v[2]->y / v[2]->w;
        // Twice the signed area after the perspective divide. For (0, 0), (1, 0), (0, 1) it is -1,
        // which front culling drops and back culling keeps. Zero area is dropped by either. An odd
        // number of negative w values mirrors the triangle, so the sign is turned back.
        float cross = (x1 - x2) * (y3 - y2) - (y1 - y2) * (x3 - x2);
        const int negatives = (v[0]->w < 0) + (v[1]->w < 0) + (v[2]->w < 0);
        if (negatives & 1) cross = -cross;
        if (rsp->extra_geometry_mode & 1) cross = -cross;
        if (m == (front | back)) return;
        if (m == front && cross <= 0) return;
        if (m == back && cross >= 0) return;
    }
    // 7-12. The state brought up to date and what the floats are made from, unless the last
    // triangle's still holds: nothing but triangle, vertex and matrix commands ran since it was
    // made (or it is the first triangle of the same rectangle), and the 2D clip and backdrop
    // answers and the viewport are unchanged.
    TrianglePipeline::TriangleSetup& ts = triangles.triangle_setup;
    if (!(ts.valid && triangles.triangle_command_active && ts.is_rect == isRect && ts.two_d_clip == twoDClip &&
          ts.backdrop == backdrop && !rdp->viewport_or_scissor_changed)) {
        SetUpTriangle(*v[0], isRect, twoDClip, backdrop);
    }
    // 12. Emission.
    if (isRect) {
        // Told only while something moved may lie below (RectangleWritesOpaque's caller).
        float box[4];
        // This has to follow the set-up, because TriangleBox reads the viewport and scissor last
        // given to the API. The first triangle of a piece replaces the old box and later ones
        // widen it.
        if (run.moved_pending && TriangleBox(v, box)) {
            float* p = triangles.piece_box;
            if (triangles.piece_triangles++ == 0) {
                std::copy(box, box + 4, p);
            } else {
                p[0] = std::min(p[0], box[0]);
                p[1] = std::min(p[1], box[1]);
                p[2] = std::max(p[2], box[2]);
                p[3] = std::max(p[3], box[3]);
            }
        }
    } else if (rsp->vertex_moved[a] || rsp->vertex_moved[b] || rsp->vertex_moved[c]) {
        // What a moved matrix placed: it shows unless an opaque rectangle drawn later hides it.
        float box[4];
        // Inside a render target the position says nothing about the place on the screen, so the
        // movement counts as shown at once instead of waiting for a rectangle to cover it.
        if (targets.fb_active) {
            run.moved_shown = true;
        } else if (TriangleBox(v, box)) {
            // A pixel around it: the rasteriser's rounding and the samples reach that far.
            box[0] -= 1.0f;
            box[1] -= 1.0f;
            box[2] += 1.0f;
            box[3] += 1.0f;
            float* m = run.moved_box;
            if (!run.moved_pending) {
                std::copy(box, box + 4, m);
            } else {
                m[0] = std::min(m[0], box[0]);
                m[1] = std::min(m[1], box[1]);
                m[2] = std::max(m[2], box[2]);
                m[3] = std::max(m[3], box[3]);
            }
            run.moved_pending = true;
            run.moved_drawn = true;
        }
    }
    // Asked per triangle: OpenGL's answer follows the bound frame buffer.
    const GfxClipConventions cc = rapi->GetClipConventions();
    const float* const end = EmitTriangle(triangles.vertex_buffer.get() + triangles.vertex_buffer_floats, ts, v, cc);
    triangles.vertex_buffer_floats = static_cast<size_t>(end - triangles.vertex_buffer.get());
    // 13.
    if (++triangles.vertex_buffer_triangles >= 256) {
        Flush();
    }
}

// Each piece of state is compared with rendering_state, and a difference flushes, calls the API
// and is recorded, in that order. The second half fills triangle_setup with everything
// EmitTriangle needs apart from the vertices. Of the triangle itself only first is passed in, for
// the level of detail and the trace.
void Interpreter::SetUpTriangle(const LoadedVertex& first, bool isRect, bool twoDClip, bool backdrop) {
    const GfxEnv& env = gfx_env();
    // 7. Depth and decal.
    const uint32_t l = rdp->other_mode_l;
    // The test needs bit 0x10 together with either the geometry mode's bit 1 or 0x04; writing
    // depends on 0x20 alone. The two are packed for comparison, so test and write together make 3.
    const bool test = ((rsp->geometry_mode & 1) || (l & 0x04)) && (l & 0x10);
    const bool write = (l & 0x20) != 0;
    const uint8_t depth = static_cast<uint8_t>((test ? 1 : 0) | (write ? 2 : 0));
    if (depth != rendering_state.depth_test_and_mask) {
        Flush();
        rapi->SetDepthTestAndMask(test, write);
        rendering_state.depth_test_and_mask = depth;
    }
    const bool decal = (l & 0xC00) == 0xC00;
    if (decal != rendering_state.decal_mode) {
        Flush();
        rapi->SetDecalMode(decal);
        rendering_state.decal_mode = decal;
    }
    // 8.
    UpdateViewportAndScissor(isRect, twoDClip);
    // 9. Combiner.
    const OptionWord ow = CurrentOptionWord();
    // A first lookup by the plain options is needed to learn which units are used. The precision
    // bits follow from those units' tiles, so a second lookup comes after the loop.
    ColorCombiner* comb = LookupColorCombiner({ow.combine_mode, ow.options, 0});
    const bool useAlpha = (ow.options & SHADER_OPT_ALPHA) != 0;
    const bool fogOn = (l & (1u << 31)) != 0;
    // The top bit of this pair is fogOn itself, so with fog on the selector is 2 or 3.
    const uint32_t fogSel = l >> 30;
    const bool fogFromColor = fogSel == 3 && ((l >> 26) & 3) == 1;
    // 10. Texture units.
    const bool linear = (rdp->other_mode_h & 0x3000) != 0;
    uint32_t tm = 0;
    struct {
        float width = 1, height = 1;
        uint32_t tw = 0, th = 0;
        int tile = 0;
    } units[2];
    uint64_t precision = 0;
    bool filtered = false;  // a sampled unit holds a texture and the tile asks for a filter
    for (int i = 0; i < 2; i++) {
        // An unused unit keeps its textures_changed flag, and its texture is imported when a later
        // combiner samples it.
        if (!comb->used_textures[i]) continue;
        // Unit 1 takes the tile after the first one, but no tile beyond 2: first tiles 0, 1 and 2
        // give 1, 2 and 2.
        const int tileIndex = i == 0 ? rdp->first_tile_index
                                     : (rdp->first_tile_index < 2 ? rdp->first_tile_index + 1 : rdp->first_tile_index);
        units[i].tile = tileIndex;
        const TileDescriptor& tile = rdp->tiles[tileIndex & 7];
        if (rdp->textures_changed[i]) {
            Flush();
            const TmemSlot& s = rdp->loaded_texture[tile.tmem_index];
            // A texture loaded from a render target's image samples its frame buffer, from the
            // row and column the load started at.
            const RenderTarget* target = nullptr;
            float row = 0, column = 0;
            // The lookup runs for unit 0 alone, and not while drawing into a target. target is set
            // only when it succeeds, so it may be read only where sampled is true.
            const bool sampled = i == 0 && !targets.drawing_to_target &&
                                 gfx_rtt_find_for_texture(s.source_address, &target, &row, &column);
            triangles.rtt_sample[i] =
                sampled ? TrianglePipeline::RttSample{true, row, column, static_cast<float>(target->width),
                                                      static_cast<float>(target->height)}
                        : TrianglePipeline::RttSample{};
            if (sampled) {
                if (env.texlog) {
                    std::fprintf(stderr, "[rtt] bind fb %d (%ux%u) for %p row %.0f\n", target->fb_id, target->width,
                                 target->height, reinterpret_cast<const void*>(s.source_address), row);
                }
                NoteFramebufferRead();
                rapi->BindFramebufferTexture(target->fb_id);
            } else {
                ImportTexture(i, tileIndex, false);
            }
            // The API's texture units come in steps of two: i for the texture, i + 2 for its mask
            // and i + 4 for the replacement it is blended with.
            if (rdp->loaded_texture[i].masked) {
                ImportTextureMask(i + 2, tileIndex);
            }
            if (rdp->loaded_texture[i].blended) {
                ImportTexture(i + 4, tileIndex, true);
            }
            rdp->textures_changed[i] = false;
        }
        // The texture's size and clamping follow from the tile, the slot and the filter alone:
        // worked out again only when one of them changed since the unit's last triangle.
        UnitSizeKeyWords words;
        // Zeroes the padding as well as the fields, since SameKey compares every word of the key.
        std::memset(&words, 0, sizeof words);
        UnitSizeKey& key = words.key;
        {
            const TmemSlot& s = rdp->loaded_texture[tile.tmem_index];
            std::memcpy(&key.tile, &tile, sizeof tile);
            key.line = s.line_size_bytes;
            key.size = s.size_bytes;
            key.full = s.full_image_line_size_bytes;
            key.orig = s.orig_size_bytes;
            key.hScale = rdp->loaded_texture[i].info.h_byte_scale;
            key.vScale = rdp->loaded_texture[i].info.v_pixel_scale;
            key.rttWidth = triangles.rtt_sample[i].width;
            key.rttHeight = triangles.rtt_sample[i].height;
            key.rtt = triangles.rtt_sample[i].active;
            key.linear = linear;
        }
        UnitSizeMemo& memo = gUnitSizes[i];
        if (!memo.valid || !SameKey(memo.key, words)) {
            memo.key = words;
            memo.valid = true;
            memo.size = UnitSizeOf(key);
        }
        const UnitSize& size = memo.size;
        tm |= size.tm << (2 * i);
        const uint8_t cms = size.cms, cmt = size.cmt;
        auto& rs = rendering_state.textures[i];
        // The filter and the wrap modes belong to the texture object: a texture the unit has not
        // sampled before gets them set even when they equal the last one's.
        const void* entry = rendering_state.current_entry[i] != nullptr
                                ? static_cast<const void*>(rendering_state.current_entry[i])
                                : static_cast<const void*>(&rs);
        // Without a current entry the address of rs stands in, which no texture entry can share. A
        // change between a cached texture and none is therefore noticed too.
        if (rs.linear != linear || rs.cms != cms || rs.cmt != cmt || rs.entry != entry) {
            Flush();
            if (rdp->loaded_texture[i].blended) rapi->SetSamplerParameters(i + 4, linear, cms, cmt);
            rapi->SetSamplerParameters(i, linear, cms, cmt);
            rs.linear = linear;
            rs.cms = cms;
            rs.cmt = cmt;
            rs.entry = entry;
        }
        filtered =
            filtered || (linear && (rendering_state.current_entry[i] != nullptr || triangles.rtt_sample[i].active));
        units[i].width = size.width;
        units[i].height = size.height;
        units[i].tw = size.tw;
        units[i].th = size.th;
        // Ten bits per unit, five for each coordinate, so unit 1 starts ten bits above the shift.
        precision |= size.precision << (SHADER_OPT_TEX_COORD_PRECISION_SHIFT + (2 * i) * 5);
    }
    if (precision != 0) {
        comb = LookupColorCombiner({ow.combine_mode, ow.options | precision, 0});
    }
    // 11. Program.
    ShaderProgram*& slot = comb->programs[(tm & 0xF) | (filtered ? 16u : 0u)];
    // The index joins the four clamp bits and the filter bit, which gives 32 programs per
    // combiner. With tm = 5 and filtering it is 21. A slot is filled once and found directly from
    // then on.
    if (slot == nullptr) {
        Flush();
        slot = LookupOrCreateShaderProgram(comb->combiner_id, comb->options |
                                                                  (static_cast<uint64_t>(tm) << SHADER_OPT_CLAMP_SHIFT) |
                                                                  (filtered ? uint64_t(SHADER_OPT_FILTERED) : 0));
    }
    // ShaderWarmupStep sets the recorded program to null, so after a warm-up step this loads the
    // program even if the slot is the one used before.
    if (slot != rendering_state.shader_program) {
        Flush();
        rapi->UnloadProgram(rendering_state.shader_program);
        rapi->LoadProgram(slot);
        rendering_state.shader_program = slot;
    }
    if (useAlpha != rendering_state.alpha_blend) {
        Flush();
        rapi->SetUseAlpha(useAlpha);
        rendering_state.alpha_blend = useAlpha;
    }
    if (slot != triangles.program_info_for) {
        rapi->GetProgramInputs(slot, &triangles.program_inputs, triangles.program_textures);
        triangles.program_info_for = slot;
    }
    const uint8_t capped = CappedColorSource(ow.options);
    if (draw_log_frame || env.tile1log) [[unlikely]] {
        gfx_trace_triangle(*this, first, ow.options, comb->used_textures[1]);
    }
    // 12. What does not depend on the vertex, worked out once.
    TrianglePipeline::TriangleSetup& ts = triangles.triangle_setup;
    const bool pointFilter = !linear;
    // The list follows the textures the program takes as inputs, because EmitTriangle's floats
    // have to match the program's vertex layout.
    ts.unit_count = 0;
    for (int i = 0; i < 2; i++) {
        if (!triangles.program_textures[i]) continue;
        ts.unit_list[ts.unit_count++] = static_cast<uint8_t>(i);
        TrianglePipeline::TriangleSetup::Unit& c = ts.units[i];
        const TileDescriptor& tile = rdp->tiles[units[i].tile & 7];
        // Shifts of 1 to 10 divide by a power of two and 11 to 15 multiply: 1 gives 1/2, 11 gives
        // 32 and 15 gives 2. Zero leaves the coordinate alone.
        auto shift = [](uint32_t s) {
            if (s > 0 && s <= 10) return 1.0f / static_cast<float>(1u << s);
            if (s >= 11) return static_cast<float>(1u << (16 - std::min<uint32_t>(s, 16)));
            return 1.0f;
        };
        auto lanes = [](float* to, float s, float t, float third = 0.0f, float fourth = 0.0f) {
            to[0] = s;
            to[1] = t;
            to[2] = third;
            to[3] = fourth;
        };
        // Vertex coordinates are in 1/32 texel: u = 320 is texel 10, or 5 with a shift of 1. The
        // tile's origin is in quarter texels, hence the 0.25 below.
        lanes(c.shift, shift(tile.shifts) / 32.0f, shift(tile.shiftt) / 32.0f);
        lanes(c.origin, tile.uls * 0.25f, tile.ult * 0.25f);
        c.target = triangles.rtt_sample[i].active;
        lanes(c.offset, triangles.rtt_sample[i].column, triangles.rtt_sample[i].row);
        c.half = !pointFilter && !isRect;
        const float width = units[i].width, height = units[i].height;
        float invWidth = 0, invHeight = 0;
        // Both axes must qualify, since EmitTriangle multiplies or divides the two together. When
        // the width fails, invHeight stays unset and is not used.
        c.reciprocal = ExactReciprocal(width, &invWidth) && ExactReciprocal(height, &invHeight);
        if (c.reciprocal) {
            lanes(c.divisor, invWidth, invHeight, 1.0f, 1.0f);
        } else {
            lanes(c.divisor, width, height, 1.0f, 1.0f);
        }
        const bool emitS = (tm & (1u << (2 * i))) != 0, emitT = (tm & (2u << (2 * i))) != 0;
        // The limit is the centre of the tile's last texel: 32 texels in a texture 64 wide give
        // 31.5 / 64 = 0.4921875.
        const float clampS = (units[i].tw - 0.5f) / width, clampT = (units[i].th - 0.5f) / height;
        // The limits are packed without a gap. If t alone is clamped, its limit moves into the
        // third lane, where s would otherwise be.
        if (emitS) {
            lanes(c.clamps, 0.0f, 0.0f, clampS, emitT ? clampT : 0.0f);
        } else {
            lanes(c.clamps, 0.0f, 0.0f, emitT ? clampT : 0.0f);
        }
        c.floats = static_cast<uint8_t>(2 + (emitS ? 1 : 0) + (emitT ? 1 : 0));
    }
    ts.fog_on = fogOn;
    std::memset(ts.fog, 0, sizeof ts.fog);
    if (fogOn) {
        if (fogSel == 2) {
            ts.fog[0] = kUnitByte[rdp->blend_color.r];
            ts.fog[1] = kUnitByte[rdp->blend_color.g];
            ts.fog[2] = kUnitByte[rdp->blend_color.b];
            ts.fog[3] = kUnitByte[rdp->fog_color.a];
        } else {
            ts.fog[0] = kUnitByte[rdp->fog_color.r];
            ts.fog[1] = kUnitByte[rdp->fog_color.g];
            ts.fog[2] = kUnitByte[rdp->fog_color.b];
            ts.fog[3] = fogFromColor ? kUnitByte[rdp->fog_color.a] : 0.0f;
        }
    }
    // Fog's alpha is the vertex's, unless it is set.
    const bool fogFromVertex = fogOn && fogSel != 2 && !fogFromColor && !isRect;
    ts.fog_alpha_mask[0] = ts.fog_alpha_mask[1] = ts.fog_alpha_mask[2] = 0;
    ts.fog_alpha_mask[3] = fogFromVertex ? ~0u : 0;
    if (fogFromVertex) ts.fog[3] = 0.0f;
    ts.grayscale = rdp->grayscale;
    ts.gray[0] = kUnitByte[rdp->grayscale_color.r];
    ts.gray[1] = kUnitByte[rdp->grayscale_color.g];
    ts.gray[2] = kUnitByte[rdp->grayscale_color.b];
    ts.gray[3] = kUnitByte[rdp->grayscale_color.a];
    ts.inputs = std::min<int>(triangles.program_inputs, 7);
    ts.channels = useAlpha ? 2 : 1;
    const bool lodFromVertex = ((rdp->other_mode_h >> 16) & 1) != 0;
    bool lodRead = false;
    {
        // Runs from 0 at w = 3000 to 255 at w = 6000, so w = 4500 gives 127. The first vertex
        // decides for the whole triangle, which is why a set-up that uses this cannot be kept for
        // the next one.
        const uint8_t lod = lodFromVertex
                                ? static_cast<uint8_t>(static_cast<int>(std::clamp((first.w - 3000.0f) / 3000.0f, 0.0f, 1.0f) * 255))
                                : 255;
        // In this fog mode the vertex's alpha carries the fog amount, so an alpha input that asks
        // for it gets 1 instead.
        const bool vertexAlphaIsOne = fogOn && !fogFromColor && fogSel != 2;
        for (int j = 0; j < ts.inputs; j++) {
            uint32_t* colourMask = ts.input_colour_mask[j];
            uint32_t* alphaMask = ts.input_alpha_mask[j];
            float* constant = ts.input_constant[j];
            // The set-up is reused memory. Masks and constants are joined with or when emitted, so
            // anything left from the last combiner would corrupt the lane.
            for (int lane = 0; lane < 4; lane++) {
                colourMask[lane] = alphaMask[lane] = 0;
                constant[lane] = 0.0f;
            }
            // Pass 0 fills the three colour lanes and pass 1, present with alpha only, the fourth.
            // Codes that are not listed give zero.
            for (int kk = 0; kk < ts.channels; kk++) {
                const uint8_t code = comb->input_mapping[kk][j];
                uint8_t kind = 0;
                RGBA col{0, 0, 0, 0};
                switch (code) {
                    case 3: col = rdp->prim_color; break;
                    case 4: kind = 1; break;
                    case 5: col = rdp->env_color; break;
                    case 6: col.a = rdp->prim_lod_fraction; break;
                    case 10: col.r = col.g = col.b = rdp->prim_color.a; break;
                    case 11: kind = kk == 0 ? 2 : 0; break;  // only r, g and b are defined
                    case 12: col.r = col.g = col.b = rdp->env_color.a; break;
                    case 13:
                        col = {lod, lod, lod, lod};
                        lodRead = true;
                        break;
                    case 14: col.r = col.g = col.b = rdp->prim_lod_fraction; break;
                    case CC_INPUT_KEY_CENTER: col = {rdp->key_center[0], rdp->key_center[1], rdp->key_center[2], 0}; break;
                    case CC_INPUT_KEY_SCALE: col = {rdp->key_scale[0], rdp->key_scale[1], rdp->key_scale[2], 0}; break;
                    case CC_INPUT_K4: col.r = col.g = col.b = static_cast<uint8_t>(rdp->convert[4]); break;
                    case CC_INPUT_K5: col.r = col.g = col.b = static_cast<uint8_t>(rdp->convert[5]); break;
                    default: break;
                }
                if (kk == 0) {
                    if (kind != 0) {
                        // The vertex's r, g and b, or its alpha three times.
                        uint32_t* mask = kind == 1 ? colourMask : alphaMask;
                        mask[0] = mask[1] = mask[2] = ~0u;
                        continue;
                    }
                    // A capped of 0 means no cap; a code of 0 then matches as well, but its colour
                    // is zero and stays so. Alpha is not limited, since this is the colour pass.
                    if (code == capped) {
                        col.r = std::min<uint8_t>(col.r, 248);
                        col.g = std::min<uint8_t>(col.g, 248);
                        col.b = std::min<uint8_t>(col.b, 248);
                    }
                    constant[0] = kUnitByte[col.r];
                    constant[1] = kUnitByte[col.g];
                    constant[2] = kUnitByte[col.b];
                } else if (kind == 1 && vertexAlphaIsOne) {
                    constant[3] = 1.0f;
                } else if (kind == 1) {
                    alphaMask[3] = ~0u;
                } else {
                    constant[3] = kUnitByte[col.a];
                }
            }
        }
    }
    // These three answers are what DrawTriangle compares before it reuses the set-up.
    ts.is_rect = isRect;
    ts.two_d_clip = twoDClip;
    ts.backdrop = backdrop;
    ts.lod_from_vertex = lodFromVertex && lodRead;
    // Kept for the triangles of the following commands only when nothing in it follows this
    // triangle alone. A 2D-clipped triangle maps the native picture again on every triangle (a
    // question to the API each time), so its set-up is not kept.
    ts.valid =
        triangles.triangle_command_active && !twoDClip && !ts.lod_from_vertex && !(draw_log_frame || env.tile1log);
}

}  // namespace Fast
