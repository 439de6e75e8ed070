// The colour combiner: the option word, the combiner cache and its input mapping, and the
// choice of shader programs.

#include <cmath>
#include <cstring>

#include "InterpreterInternal.h"

namespace Fast {

namespace {

// The four selectors of one cycle's (a - b) * c + d, for colour or for alpha. Once ColorFields or
// AlphaFields has filled it, zero is written one way: 31 in colour, 7 in alpha.
struct Channel {
    uint32_t v[4];  // a, b, c, d
};

// Numbers inputs in order of first appearance; the same value keeps its number.
struct InputNumbering {
    uint8_t* mapping;  // 7 entries
    int count = 0;

    int32_t Number(uint32_t value) {
        // The search stops at count because the rest of the mapping is zero-filled, and 0 there
        // would look like a numbered input.
        for (int i = 0; i < count; i++) {
            if (mapping[i] == value) {
                return SHADER_INPUT_1 + i;
            }
        }
        if (count == 7) {
            // More than seven distinct inputs cannot be expressed; the combine modes stay within it.
            return SHADER_0;
        }
        // Entries are bytes, so a value above 255 would not match its own entry on the next call
        // and would take a second number.
        mapping[count] = static_cast<uint8_t>(value);
        return SHADER_INPUT_1 + count++;
    }
};

// Takes 16 bits from base up: 4 for a, 4 for b, 5 for c and 3 for d. Each selector that means zero
// becomes 31, so that different spellings of one formula give the same codes.
Channel ColorFields(uint64_t m, int base, bool aHighBitZero) {
    (void)aHighBitZero;
    Channel ch;
    ch.v[0] = (m >> base) & 0xF;
    ch.v[1] = (m >> (base + 4)) & 0xF;
    ch.v[2] = (m >> (base + 8)) & 0x1F;
    ch.v[3] = (m >> (base + 13)) & 0x7;
    if (ch.v[0] >= 8) ch.v[0] = 31;
    if (ch.v[1] >= 8) ch.v[1] = 31;
    if (ch.v[3] == 7) ch.v[3] = 31;
    // This comparison needs a and b already folded: a = 8 and b = 15 are both 31 by now and count
    // as equal. With c zero or a equal to b the product is zero, so all three are cleared and
    // leave no texture or input behind.
    if (ch.v[2] >= 16 || ch.v[0] == ch.v[1]) {
        ch.v[0] = ch.v[1] = ch.v[2] = 31;
    }
    return ch;
}

Channel AlphaFields(uint64_t m, int base) {
    Channel ch;
    for (int k = 0; k < 4; k++) {
        ch.v[k] = (m >> (base + 3 * k)) & 7;
    }
    if (ch.v[2] == 7 || ch.v[0] == ch.v[1]) {
        ch.v[0] = ch.v[1] = ch.v[2] = 7;
    }
    return ch;
}

// Turns a selector into a shader code. The same number means different things by position, so b
// and c are sorted out first: 6 is the constant 1 in a and d, but a key input in b and c. The
// CC_INPUT values must differ from the case labels below to reach the default branch.
int32_t ColorCode(uint32_t value, int position, InputNumbering& inputs) {
    if (position == 1) {
        if (value == 6) value = CC_INPUT_KEY_CENTER;
        else if (value == 7) value = CC_INPUT_K4;
    } else if (position == 2) {
        if (value == 6) value = CC_INPUT_KEY_SCALE;
        else if (value == 15) value = CC_INPUT_K5;
        else if (value == 7) return SHADER_COMBINEDA;
    }
    switch (value) {
        case 0: return SHADER_COMBINED;
        case 1: return SHADER_TEXEL0;
        case 2: return SHADER_TEXEL1;
        case 6: return SHADER_1;
        case 7: return SHADER_NOISE;
        case 8: return SHADER_TEXEL0A;
        case 9: return SHADER_TEXEL1A;
        case 31: return SHADER_0;
        default: return inputs.Number(value);
    }
}

int32_t AlphaCode(uint32_t value, int position, InputNumbering& inputs) {
    if (value > 6) {
        return SHADER_0;
    }
    switch (value) {
        // In position c a 0 is an input of its own, not the combined value. It is numbered as 13,
        // which a 3-bit alpha selector cannot hold, so it cannot share an entry with another one.
        case 0: return position == 2 ? inputs.Number(13) : SHADER_COMBINED;
        case 1: return SHADER_TEXEL0;
        case 2: return SHADER_TEXEL1;
        case 6: return position == 2 ? inputs.Number(6) : SHADER_1;
        default: return inputs.Number(value);
    }
}

}  // namespace

// Fills out from the key alone. The colour fields of the two cycles start at bits 0 and 28 of the
// mode, the alpha fields at 16 and 44.
void GenerateColorCombiner(ColorCombiner* out, const ColorCombinerKey& key) {
    const uint64_t m = key.combine_mode;
    const bool twoCycle = (key.options & SHADER_OPT_2CYC) != 0;
    Channel col[2], alp[2];
    col[0] = ColorFields(m, 0, false);
    alp[0] = AlphaFields(m, 16);
    if (twoCycle) {
        col[1] = ColorFields(m, 28, false);
        alp[1] = AlphaFields(m, 44);
        // A selector of 0 reads the first cycle's result. If the second cycle has none, the first
        // is dropped before numbering, so its inputs take no numbers and its textures are not
        // marked as used.
        if (col[1].v[0] != 0 && col[1].v[1] != 0 && col[1].v[2] != 0 && col[1].v[3] != 0) {
            col[0] = {{31, 31, 31, 31}};
        }
        // The second alpha c is left out of this test, since 0 there is not the combined value.
        // Colour c = 7 reads the combined alpha and therefore keeps the first alpha cycle alive.
        if (alp[1].v[0] != 0 && alp[1].v[1] != 0 && alp[1].v[3] != 0 && col[1].v[2] != 7) {
            alp[0] = {{7, 7, 7, 7}};
        }
    } else {
        col[1] = {{31, 31, 31, 31}};
        alp[1] = {{7, 7, 7, 7}};
        // With one cycle, selectors of the second texel are turned into the first: 2 becomes 1,
        // and 9, its alpha, becomes 8.
        for (uint32_t& v : col[0].v) {
            if (v == 2) v = 1;
            else if (v == 9) v = 8;
        }
        for (uint32_t& v : alp[0].v) {
            if (v == 2) v = 1;
        }
    }

    int32_t codes[2][2][4] = {};
    std::memset(out->input_mapping, 0, sizeof out->input_mapping);
    // Colour and alpha number their inputs separately, so the same input code can stand for
    // different values in the two. Both cycles share one numbering, and an input used in each
    // takes one entry.
    InputNumbering colorInputs{out->input_mapping[0]};
    for (int cycle = 0; cycle < (twoCycle ? 2 : 1); cycle++) {
        for (int k = 0; k < 4; k++) {
            codes[cycle][0][k] = ColorCode(col[cycle].v[k], k, colorInputs);
        }
    }
    InputNumbering alphaInputs{out->input_mapping[1]};
    for (int cycle = 0; cycle < 2; cycle++) {
        for (int k = 0; k < 4; k++) {
            codes[cycle][1][k] = AlphaCode(alp[cycle].v[k], k, alphaInputs);
        }
    }

    uint64_t id = 0;
    bool used[2] = {false, false};
    for (int cycle = 0; cycle < 2; cycle++) {
        for (int channel = 0; channel < 2; channel++) {
            for (int k = 0; k < 4; k++) {
                const int32_t code = codes[cycle][channel][k];
                // Each code takes four bits. For example, c (k = 2) of the second cycle's alpha
                // lands at bit 32 + 16 + 8 = 56.
                id |= static_cast<uint64_t>(code & 0xF) << (32 * cycle + 16 * channel + 4 * k);
                const bool texel0 = code == SHADER_TEXEL0 || (channel == 0 && code == SHADER_TEXEL0A);
                const bool texel1 = code == SHADER_TEXEL1 || (channel == 0 && code == SHADER_TEXEL1A);
                // The texels swap places in the second cycle: texel 0 there marks texture 1, and
                // texel 1 marks texture 0.
                if (texel0) used[cycle == 0 ? 0 : 1] = true;
                if (texel1) used[cycle == 0 ? 1 : 0] = true;
            }
        }
    }
    out->combiner_id = id;
    out->options = key.options;
    out->used_textures[0] = used[0];
    out->used_textures[1] = used[1];
}

// Derives the shader options from the mode words and may also change the combine mode. Callers
// must build the combiner key from both returned values, not from the mode they passed in.
OptionWord ComputeOptionWord(const OptionWordInputs& in) {
    const uint32_t l = in.other_mode_l, h = in.other_mode_h;
    uint64_t m = in.combine_mode;
    // True when either blender cycle mixes with the framebuffer colour weighted by one minus
    // alpha; bits 20-21 and 16-17 describe the second cycle, 22-23 and 18-19 the first.
    bool alpha = (l & 0x330000) == 0x100000 || ((l & 0xC00000) == 0x400000 && (l & 0xC0000) == 0);
    const bool threshold = (l & 3) == 1;
    if (threshold && (h & 0x300000) == 0x200000) {
        alpha = true;
    }
    // The second blender cycle weights the incoming colour by zero and takes the framebuffer's.
    const bool invisible = (l & 0x3300000) == 0x3100000;
    if (invisible) {
        alpha = true;
    }
    bool alphaThreshold = threshold;
    bool textureEdge = false;
    if ((l & (1u << 12)) != 0) {
        alphaThreshold = threshold || alpha;
        // Must read alpha before the next line sets it: an edge is a surface that did not blend
        // until now.
        textureEdge = !alpha;
        alpha = true;
    }
    const bool twoCycle = ((h >> 20) & 3) == 1;
    // The second colour cycle multiplies by the combined alpha though nothing else asked for
    // alpha. Alpha is switched on to compute it, and the second alpha cycle becomes 0xDFF, that is
    // a = b = c = 7 and d = 6, a constant 1, so the output stays opaque.
    if (twoCycle && ((m >> 36) & 0x1F) == 7 && !alpha) {
        m &= ~((3ull << 39) | (0xFFFull << 44));
        m |= 0xDFFull << 44;
        alpha = true;
    }

    uint64_t o = 0;
    if (alpha) o |= SHADER_OPT_ALPHA;
    if ((l & (1u << 31)) != 0) o |= SHADER_OPT_FOG;
    if (textureEdge) o |= SHADER_OPT_TEXTURE_EDGE;
    if ((l & 3) == 3) o |= SHADER_OPT_NOISE;
    if (twoCycle) o |= SHADER_OPT_2CYC;
    if (alphaThreshold) o |= SHADER_OPT_ALPHA_THRESHOLD;
    if (invisible) o |= SHADER_OPT_INVISIBLE;
    if (in.grayscale) o |= SHADER_OPT_GRAYSCALE;
    // The primitive's depth is written by the shader (which costs the early depth test) only where
    // depth is compared or updated; elsewhere no depth reaches the buffer.
    if ((l & (1u << 2)) != 0 && (l & 0x30) != 0) o |= SHADER_OPT_PRIM_DEPTH;
    o |= static_cast<uint64_t>(in.shader_id) << SHADER_OPT_SHADER_ID_SHIFT;
    // Both cycles do the same alpha blend. This has to be tested first, because such a mode also
    // matches the looser mask of the branch below.
    const bool twice = twoCycle && (l & 0xFFFF4000u) == 0x504000u;
    if (twice) {
        o |= SHADER_OPT_BLEND_ALPHA_TWICE;
    } else if (twoCycle && (l & 0x33334000u) == 0x104000u) {
        o |= SHADER_OPT_STANDARD_BLEND_ALPHA_5BIT;
        o |= static_cast<uint64_t>((h >> 4) & 7) << SHADER_OPT_ALPHA_DITHER_SHIFT;
    }
    // The blender must pass the colour through in the first cycle and alpha-blend in the second,
    // on a 16-bit RGBA target without noise dither. Such a mode also matches the standard blend
    // above, so both options are set together.
    const bool rgba16Store = !in.fb_active && !invisible && in.shader_stack_empty &&
                             (in.msaa_level == 1 || in.msaa_level == 2 || in.msaa_level == 4) &&
                             !gfx_env().no_rgba16_blend_store && in.api_supports_rgba16_store &&
                             in.color_image_fmt == 0 && in.color_image_siz == 2 && twoCycle && (h & 0xC0) != 0x80 &&
                             (h & 0x30) != 0x20 && (l & 0xFFFF4000u) == 0xC184000u;
    if (rgba16Store) {
        o |= SHADER_OPT_RGBA16_BLEND_STORE;
        o |= static_cast<uint64_t>((h >> 6) & 3) << SHADER_OPT_RGBA16_DITHER_SHIFT;
    }
    return {o, m};
}

// The low three bits hold the shift case, the bits above them an offset. With filtering, shift 11
// and ul = 5.75, f - t is 2 - 5 = -3, its low two bits are 1, and the code is 1 + 8 = 9.
uint32_t TexCoordPrecisionCode(bool filterNotPoint, uint32_t shift, float ul) {
    const int32_t f = filterNotPoint ? 2 : 0;
    const int32_t t = static_cast<int32_t>(std::trunc(ul));
    switch (shift) {
        case 11: return 1 + (static_cast<uint32_t>((f - t) & 3) << 3);
        case 12: return 2 + (static_cast<uint32_t>((f - t) & 1) << 3);
        case 13: return 3;
        case 14: return 4;
        case 15: return 5;
        default: return 0;
    }
}

// Gathers the current state and reuses the last word if nothing changed. Any further state that
// affects the word must join the memo's comparison, or a stale word is returned.
OptionWord Interpreter::CurrentOptionWord() {
    OptionWordInputs in{};
    in.other_mode_l = rdp->other_mode_l;
    in.other_mode_h = rdp->other_mode_h;
    in.combine_mode = rdp->combine_mode;
    in.grayscale = rdp->grayscale;
    in.shader_id = programs.shader_stack.empty() ? SHADER_ID_NONE : programs.shader_stack.back();
    in.fb_active = targets.fb_active;
    in.shader_stack_empty = programs.shader_stack.empty();
    in.msaa_level = output.msaa_level;
    in.api_supports_rgba16_store = programs.api_supports_rgba16_store;
    in.color_image_fmt = rdp->color_image.fmt;
    in.color_image_siz = rdp->color_image.siz;
    uint8_t textureBits = 0;
    for (int i = 0; i < 2; i++) {
        // Bits 0 and 1 hold masked and bits 2 and 3 blended, so texture 1 with both gives 2 + 8 =
        // 10.
        textureBits |= static_cast<uint8_t>((rdp->loaded_texture[i].masked ? 1 : 0) << i);
        textureBits |= static_cast<uint8_t>((rdp->loaded_texture[i].blended ? 4 : 0) << i);
    }
    // ComputeOptionWord reads this setting itself, outside its inputs, so the memo has to compare
    // it separately.
    const bool storeOff = gfx_env().no_rgba16_blend_store;
    auto& memo = programs.option_word_memo;
    if (memo.valid && memo.inputs == in && memo.texture_bits == textureBits && memo.store_off == storeOff) {
        return memo.word;
    }
    OptionWord w = ComputeOptionWord(in);
    for (int i = 0; i < 2; i++) {
        if (textureBits & (1 << i)) w.options |= SHADER_OPT_TEXEL0_MASK << i;
        if (textureBits & (4 << i)) w.options |= SHADER_OPT_TEXEL0_BLEND << i;
    }
    memo = {in, textureBits, storeOff, true, w};
    return w;
}

// Tries the last combiner, then the pool, and generates an entry on a miss. The remembered pointer
// and the returned one point into the pool, so entries must stay in place while it grows.
ColorCombiner* Interpreter::LookupColorCombiner(const ColorCombinerKey& key) {
    if (programs.prev_combiner != nullptr && programs.prev_combiner->first == key) {
        return &programs.prev_combiner->second;
    }
    auto it = programs.color_combiner_pool.find(key);
    if (it == programs.color_combiner_pool.end()) {
        Flush();
        it = programs.color_combiner_pool.emplace(key, ColorCombiner{}).first;
        GenerateColorCombiner(&it->second, key);
    }
    programs.prev_combiner = &*it;
    return &it->second;
}

// On a hit the current program in rendering_state is left as it was; on a miss the new program
// replaces it.
ShaderProgram* Interpreter::LookupOrCreateShaderProgram(uint64_t id, uint64_t options) {
    if (ShaderProgram* program = rapi->LookupProgram(id, options)) {
        return program;
    }
    ShaderProgram* program;
    {
        RenderTiming& t = gfx_render_timing();
        // Destroyed at the end of this block, before the hook runs.
        GfxTimed timed(&t.shader_ms, &t.shaders);
        rapi->UnloadProgram(rendering_state.shader_program);
        program = rapi->CreateProgram(id, options);
        rendering_state.shader_program = program;
    }
    if (shader_created_hook != nullptr) {
        shader_created_hook(id, options);
    }
    return program;
}

}  // namespace Fast
