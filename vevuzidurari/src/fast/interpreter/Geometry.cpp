// Matrices, light directions, the vertex load and the RSP and RDP state setters.

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "InterpreterInternal.h"

namespace Fast {

namespace {

// Keeps the matrices, lights and drawing state that commands set, and turns raw vertex records
// into transformed, lit and clip-tested vertices. Matrix and PopMatrix keep mp_matrix equal to the
// top modelview matrix times the projection, and LoadVertices applies it. Results are stored in
// the vertex slots at load time, so matrices, lights, geometry mode, texture scale and fog must be
// set before the load they are meant for; a later change leaves loaded vertices as they are.
// lights_changed links the two halves: it tells the next lit load to compute the light directions
// again.
int gBadMatrixReports = 0;
int gBadMoveMemReports = 0;

// Each kind of report has its own counter and stops after four lines, so a bad address repeated
// every frame does not flood the log.
void ReportUnreadable(const char* what, uintptr_t address, int* counter) {
    if (*counter < 4) {
        (*counter)++;
        std::fprintf(stderr, "[%s] not a host pointer: 0x%lx\n", what, static_cast<unsigned long>(address));
    }
}

// The first eight words hold the integer halves of the 16 elements, two to a word, and the last
// eight the fractions. Element [1][3] uses the low halves of words 3 and 11: 0xFFFF and 0x8000
// join to 0xFFFF8000, which is -32768, or -0.5 once scaled by 1/65536. The words are taken in host
// byte order.
void DecodeConsoleMatrix(const uint8_t* src, int32_t out[4][4]) {
    uint32_t words[16];
    std::memcpy(words, src, sizeof words);
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            const int k = 2 * r + c / 2;
            const uint32_t v = (c % 2 == 0) ? ((words[k] & 0xFFFF0000u) | (words[k + 8] >> 16))
                                            : ((words[k] << 16) | (words[k + 8] & 0xFFFFu));
            out[r][c] = static_cast<int32_t>(v);
        }
    }
}

void CopyMatrix(float dst[4][4], const float src[4][4]) {
    std::memcpy(dst, src, sizeof(float) * 16);
}

}  // namespace

// The product is built in a temporary, so result may be the same matrix as a or b; Matrix relies
// on this when it multiplies into p_matrix and into the stack.
void gfx_matrix_mul(float result[4][4], const float a[4][4], const float b[4][4]) {
    float tmp[4][4];
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            tmp[i][j] = ((a[i][0] * b[0][j] + a[i][1] * b[1][j]) + a[i][2] * b[2][j]) + a[i][3] * b[3][j];
        }
    }
    CopyMatrix(result, tmp);
}

// Multiplies by the rows of m where vertices use its columns, which takes the direction back into
// the space of the untransformed normals. Lighting can then use the normals as stored. The result
// has length 1; a zero direction gives NaN, which the callers' later steps absorb.
void gfx_transform_light_direction(const float m[4][4], const int8_t dir[3], float out[3]) {
    const float dx = dir[0] / 127.0f, dy = dir[1] / 127.0f, dz = dir[2] / 127.0f;
    float c[3];
    for (int i = 0; i < 3; i++) {
        c[i] = (m[i][0] * dx + m[i][1] * dy) + m[i][2] * dz;
    }
    const float len = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    for (int i = 0; i < 3; i++) {
        out[i] = c[i] / len;
    }
}

// ---- Matrices

void Interpreter::Matrix(uint8_t p, uintptr_t address) {
    // Null and other small values are dropped without a report and leave the whole matrix state,
    // stack depth included, untouched.
    if (address < 0x10000) {
        return;
    }
    const GfxEnv& env = gfx_env();
    int32_t fixed[4][4];
    const std::array<float, 16>* replacement = nullptr;
    // Replacements are looked up by the address of the matrix, before that address is tested, so
    // an entry can serve an address that cannot be read. They are not used while drawing to a
    // render target.
    if (!targets.drawing_to_target && run.mtx_replacements != nullptr) {
        if (auto it = run.mtx_replacements->find(address); it != run.mtx_replacements->end()) {
            replacement = &it->second;
        }
    }
    const bool readable = IsHostPointer(address);
    if (replacement == nullptr && !readable) {
        ReportUnreadable("badmtx", address, &gBadMatrixReports);
        return;
    }
    if (env.mtxlog && readable) {
        uint32_t words[16];
        std::memcpy(words, reinterpret_cast<const void*>(address), sizeof words);
        std::fprintf(stderr, "[mtxraw]");
        for (uint32_t w : words) {
            std::fprintf(stderr, " %08x", w);
        }
        std::fprintf(stderr, "\n");
    }
    if (replacement != nullptr) {
        for (int r = 0; r < 4; r++) {
            for (int c = 0; c < 4; c++) {
                // Replacements pass through 16.16 fixed point like the console's matrices, so
                // equal input gives equal floats: 0.5 becomes 32768 and comes back as 0.5.
                // Anything finer than 1/65536 is cut off.
                fixed[r][c] = static_cast<int32_t>((*replacement)[4 * r + c] * 65536.0f);
            }
        }
    } else {
        DecodeConsoleMatrix(reinterpret_cast<const uint8_t*>(address), fixed);
    }
    float m[4][4];
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            // The factor is 1/65536, which turns 16.16 fixed point back into a float: 65536 gives
            // 1.0.
            m[r][c] = static_cast<float>(fixed[r][c]) * 1.5258789e-05f;
        }
    }
    // A replacement moves what it places only where it differs from the console's matrix (the
    // frame's own matrices come back through the map as they were recorded, to the same floats).
    bool moved = false;
    if (replacement != nullptr) {
        // With no readable matrix at the address there is nothing to compare with, so the
        // replacement counts as moved.
        moved = !readable;
        if (readable) {
            int32_t own[4][4];
            DecodeConsoleMatrix(reinterpret_cast<const uint8_t*>(address), own);
            for (int r = 0; r < 4 && !moved; r++) {
                for (int c = 0; c < 4 && !moved; c++) {
                    // Compares after the conversion to float, so a difference too small for the
                    // float to hold does not count as movement.
                    moved = static_cast<float>(own[r][c]) * 1.5258789e-05f != m[r][c];
                }
            }
        }
    }
    if (env.mtxlog) {
        std::fprintf(stderr, "[mtx] p=%x addr=%p diag=%.3g %.3g %.3g %.3g t=%.3g %.3g %.3g %.3g r0=%.3g %.3g %.3g\n", p,
                     reinterpret_cast<void*>(address), m[0][0], m[1][1], m[2][2], m[3][3], m[3][0], m[3][1], m[3][2],
                     m[0][3], m[0][0], m[0][1], m[0][2]);
    }
    if (draw_log_frame && readable &&
        (std::fabs(m[3][0]) > 100000 || std::fabs(m[3][1]) > 100000 || std::fabs(m[0][0]) > 1000 ||
         std::fabs(m[1][1]) > 1000)) {
        uint32_t words[16];
        std::memcpy(words, reinterpret_cast<const void*>(address), sizeof words);
        std::fprintf(stderr, "[badmtx] addr=%p p=%x raw:", reinterpret_cast<void*>(address), p);
        for (uint32_t w : words) {
            std::fprintf(stderr, " %08x", w);
        }
        std::fprintf(stderr, " diag=%.3g %.3g %.3g t=%.3g %.3g %.3g\n", m[0][0], m[1][1], m[2][2], m[3][0], m[3][1],
                     m[3][2]);
    }

    const bool f3dex2 = g_ucode >= UCODE_F3DEX2;
    // The projection and push bits trade places between the microcodes, while load keeps its bit.
    // So p = 0x03 pushes and loads a modelview matrix from F3DEX2 on, but loads the projection
    // before it.
    const uint8_t projection = f3dex2 ? 0x04 : 0x01;
    const uint8_t load = 0x02;
    const uint8_t push = f3dex2 ? 0x01 : 0x04;
    RspState& r = *rsp;
    if ((p & projection) != 0) {
        if ((p & load) != 0) {
            CopyMatrix(r.p_matrix, m);
            // A load replaces the flag and a multiply adds to it, because a product has moved if
            // either factor has.
            r.projection_moved = moved;
        } else {
            gfx_matrix_mul(r.p_matrix, m, r.p_matrix);
            r.projection_moved |= moved;
        }
    } else {
        // A push copies the current top so that a multiply works on the copy and a pop brings the
        // old matrix back. From depth 0 there is nothing to copy. On a full stack the push is
        // dropped and the load or multiply below changes the top entry in place.
        if ((p & push) != 0 && r.modelview_depth < kMaxModelviewDepth) {
            r.modelview_depth++;
            if (r.modelview_depth >= 2) {
                CopyMatrix(r.modelview_stack[r.modelview_depth - 1], r.modelview_stack[r.modelview_depth - 2]);
                r.modelview_moved[r.modelview_depth - 1] = r.modelview_moved[r.modelview_depth - 2];
            }
        }
        if ((p & load) != 0) {
            if (r.modelview_depth == 0) {
                r.modelview_depth = 1;
            }
            CopyMatrix(r.modelview_stack[r.modelview_depth - 1], m);
            r.modelview_moved[r.modelview_depth - 1] = moved;
        } else {
            // At depth 0 (every entry popped) the multiply works on entry 0.
            const int top = r.modelview_depth > 0 ? r.modelview_depth - 1 : 0;
            gfx_matrix_mul(r.modelview_stack[top], m, r.modelview_stack[top]);
            r.modelview_moved[top] |= moved;
        }
        // The light and look-at directions are kept relative to the modelview matrix, so they are
        // stale once it changes. A projection change does not affect them.
        r.lights_changed = true;
    }
    const int top = r.modelview_depth > 0 ? r.modelview_depth - 1 : 0;
    gfx_matrix_mul(r.mp_matrix, r.modelview_stack[top], r.p_matrix);
}

void Interpreter::PopMatrix(uint32_t count) {
    RspState& r = *rsp;
    // A count larger than the depth stops at 0. Popping the last entry leaves mp_matrix alone:
    // entry 0 keeps its contents and is still used at depth 0, so the product remains right for
    // it.
    for (uint32_t i = 0; i < count && r.modelview_depth > 0; i++) {
        r.modelview_depth--;
        if (r.modelview_depth > 0) {
            gfx_matrix_mul(r.mp_matrix, r.modelview_stack[r.modelview_depth - 1], r.p_matrix);
        }
    }
    r.lights_changed = true;
}

// ---- Vertices

namespace {

// Rounds down to steps of 1/128 and caps at 127/128: 0.7 gives 89/128 and 1.0 gives 127/128. fmin
// returns its other argument for a NaN, so a look-at direction of zero length ends as 127/128 and
// no NaN reaches the integer conversions of the texture coordinates.
float Quantise(float c) {
    return std::fmin(std::floor(c * 128.0f), 127.0f) / 128.0f;
}

}  // namespace

void Interpreter::LoadVertices(int32_t n, int32_t firstSlot, uintptr_t address) {
    if (address < 0x10000) {
        return;
    }
    if (gfx_texlog_enabled()) {
        std::fprintf(stderr, "[tex] vtx n=%zu:", static_cast<size_t>(n < 0 ? 0 : n));
        if (IsHostPointer(address)) {
            for (int32_t i = 0; i < n && i < 4; i++) {
                int16_t v[8];
                std::memcpy(v, reinterpret_cast<const uint8_t*>(address) + 16 * i, 16);
                std::fprintf(stderr, " (%d,%d,%d st=%d,%d)", v[0], v[1], v[2], v[4], v[5]);
            }
        }
        std::fprintf(stderr, "\n");
    }
    // Bad loads leave the slots as they were. A load that begins in range but runs past the last
    // slot is shortened below instead of refused.
    if (!IsHostPointer(address) || firstSlot < 0 || n <= 0 || firstSlot >= kGameVertexSlots) {
        return;
    }
    if (firstSlot + n > kGameVertexSlots) {
        n = kGameVertexSlots - firstSlot;
    }

    RspState& r = *rsp;
    // Remembers for each loaded slot whether a replacement moved either matrix, since the matrices
    // may have changed by the time the vertex is drawn.
    const bool moved = r.projection_moved || r.modelview_moved[r.modelview_depth > 0 ? r.modelview_depth - 1 : 0];
    std::fill(r.vertex_moved + firstSlot, r.vertex_moved + firstSlot + n, moved);
    // Local copies: the stores into the vertex slots could otherwise alias every matrix and light
    // read in the loop.
    float mp[4][4], mv[4][4];
    std::memcpy(mp, r.mp_matrix, sizeof mp);
    std::memcpy(mv, r.modelview_stack[r.modelview_depth > 0 ? r.modelview_depth - 1 : 0], sizeof mv);
    const uint32_t gm = r.geometry_mode;
    const bool lighting = (gm & G_LIGHTING) != 0;
    const bool positional = (gm & G_LIGHTING_POSITIONAL) != 0;
    const bool texgen = (gm & G_TEXTURE_GEN) != 0;
    const bool texgenLinear = (gm & G_TEXTURE_GEN_LINEAR) != 0;
    const bool fog = (gm & G_FOG) != 0;
    // With these three terms zero, w does not depend on the vertex position, which is how a 2D
    // projection is told from a perspective one.
    const bool orthoProjection = mp[0][3] == 0.0f && mp[1][3] == 0.0f && mp[2][3] == 0.0f;

    // The 4:3 correction, skipped for a port frame buffer that is not the main output unless it
    // is resized with the output.
    bool correct = true;
    if (targets.fb_active && targets.current_fb_entry != nullptr && !targets.current_fb_entry->main_output) {
        correct = targets.current_fb_entry->resize && !targets.current_fb_entry->aspect_exempt;
    }
    // Squeezes x by 4:3 over the output's own aspect: at 1920x1080 this is 1.3333 / 1.7778 = 0.75,
    // and at 640x480 it is 1.
    const float xScale =
        correct ? 1.3333334f / (static_cast<float>(output.current_width) / static_cast<float>(output.current_height))
                : 1.0f;

    // The last light is the ambient one and has no direction: with num_lights 3, lights 0 and 1
    // are directional and light 2 is ambient.
    const int directional = r.num_lights > 0 ? r.num_lights - 1 : 0;
    // The results stay in the RSP state for later loads. If lighting is off, the flag stays set
    // and the work waits for the next lit load.
    if (lighting && r.lights_changed) {
        for (int l = 0; l < directional; l++) {
            int8_t d[3] = {r.lights[l].Dir(0), r.lights[l].Dir(1), r.lights[l].Dir(2)};
            gfx_transform_light_direction(mv, d, r.light_coeffs[l]);
        }
        for (int k = 0; k < 2; k++) {
            gfx_transform_light_direction(mv, r.lookat[k].dir, r.lookat_coeffs[k]);
            for (int i = 0; i < 3; i++) {
                r.lookat_coeffs[k][i] = Quantise(r.lookat_coeffs[k][i]);
            }
        }
        r.lights_changed = false;
    }
    struct LocalLight {
        float coeff[3];
        float col[4];  // the fourth is 0
        bool point;
        float pos[3];
        float kl, kq;
    };
    LocalLight lights[32];
    float ambient[3] = {0, 0, 0};
    float lookat[2][3];
    if (lighting) {
        const LightRecord& amb = r.lights[r.num_lights > 0 ? r.num_lights - 1 : 0];
        for (int i = 0; i < 3; i++) {
            ambient[i] = amb.col[i];
        }
        for (int l = 0; l < directional; l++) {
            const LightRecord& src = r.lights[l];
            LocalLight& dst = lights[l];
            for (int i = 0; i < 3; i++) {
                dst.coeff[i] = r.light_coeffs[l][i];
                dst.col[i] = src.col[i];
                dst.pos[i] = src.Pos(i);
            }
            dst.col[3] = 0.0f;
            // A light is a point light only if the mode bit is set and its kc is not zero; with
            // the bit clear the same record is used as a directional light.
            dst.point = positional && src.kc != 0;
            dst.kl = src.kl;
            dst.kq = src.kq;
        }
        std::memcpy(lookat, r.lookat_coeffs, sizeof lookat);
    }
    const int32_t scaleS = r.texture_scale_s, scaleT = r.texture_scale_t;
    const float fogMul = r.fog_mul, fogOffset = r.fog_offset;

    const uint8_t* src = reinterpret_cast<const uint8_t*>(address);
    LoadedVertex* out = &r.vertices[firstSlot];
#if defined(__SSE2__)
    const __m128 mpRow[4] = {_mm_loadu_ps(mp[0]), _mm_loadu_ps(mp[1]), _mm_loadu_ps(mp[2]), _mm_loadu_ps(mp[3])};
    // With directional lights only, four vertices are lit side by side: each lane takes the
    // steps one vertex takes below, in the same order.
    // Each lit colour as the bytes r, g and b of a word (the top byte 0).
    alignas(16) uint32_t litColour[kGameVertexSlots + 3];  // whole groups of four
    bool preLit = false;
    if (lighting) {
        bool point = false;
        for (int l = 0; l < directional; l++) point |= lights[l].point;
        // One point light is enough to send the whole load to the one-vertex loop, because the
        // four-lane code handles directions only.
        preLit = !point;
    }
    // Each light's coefficients and colour, four times over.
    struct LightLanes {
        __m128 coeff[3], col[3];
    } lightLanes[32];
    if (preLit) {
        for (int l = 0; l < directional; l++) {
            for (int c = 0; c < 3; c++) {
                lightLanes[l].coeff[c] = _mm_set1_ps(lights[l].coeff[c]);
                lightLanes[l].col[c] = _mm_set1_ps(lights[l].col[c]);
            }
        }
    }
    // The colours of four records lit side by side, as the bytes r, g and b of a word (the top
    // byte 0).
    auto lightFour = [&](const __m128i record[4]) {
        const __m128 zero = _mm_setzero_ps(), divisor = _mm_set1_ps(127.0f), top = _mm_set1_ps(255.0f);
        // The four records' last words side by side; the normal's signed bytes are their low
        // three bytes.
        const __m128i last =
            _mm_unpackhi_epi64(_mm_unpackhi_epi32(record[0], record[1]), _mm_unpackhi_epi32(record[2], record[3]));
        // Moving the byte to the top and shifting back arithmetically extends its sign: 0x81
        // becomes -127. y and z do the same from the second and third byte.
        const __m128 nx = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(last, 24), 24));
        const __m128 ny = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(last, 16), 24));
        const __m128 nz = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(last, 8), 24));
        __m128 sum[3] = {_mm_set1_ps(ambient[0]), _mm_set1_ps(ambient[1]), _mm_set1_ps(ambient[2])};
        for (int l = 0; l < directional; l++) {
            const LightLanes& light = lightLanes[l];
            const __m128 dot = _mm_add_ps(_mm_add_ps(_mm_mul_ps(nx, light.coeff[0]), _mm_mul_ps(ny, light.coeff[1])),
                                          _mm_mul_ps(nz, light.coeff[2]));
            // The order of the operands matters: _mm_max_ps returns the second when either is NaN,
            // so zero has to stay there for a NaN direction to add nothing.
            const __m128 in = _mm_max_ps(_mm_div_ps(dot, divisor), zero);
            for (int c = 0; c < 3; c++) {
                // The sum is cut to a whole number after each light, not once at the end, as the
                // one-vertex loop does: 10 + 100 * 0.555 becomes 65 before the next light is
                // added.
                sum[c] = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(light.col[c], in), sum[c])));
            }
        }
        // Each colour's low byte, as a conversion of the float to a byte keeps it.
        const __m128i byte = _mm_set1_epi32(0xFF);
        return _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cvttps_epi32(_mm_min_ps(sum[0], top)), byte),
                                         _mm_slli_epi32(_mm_and_si128(_mm_cvttps_epi32(_mm_min_ps(sum[1], top)), byte), 8)),
                            _mm_slli_epi32(_mm_and_si128(_mm_cvttps_epi32(_mm_min_ps(sum[2], top)), byte), 16));
    };
    auto loadFour = [&](int32_t first, __m128i record[4]) {
        for (int k = 0; k < 4; k++) {
            // The last group may be incomplete. Repeating the final record fills the lanes without
            // reading past the input: with n = 6, the second group takes records 4, 5, 5, 5.
            record[k] =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * static_cast<size_t>(std::min(first + k, n - 1))));
        }
    };
    if (preLit && texgen) {
        // For the one-vertex loop below.
        for (int32_t first = 0; first < n; first += 4) {
            __m128i record[4];
            loadFour(first, record);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(litColour + first), lightFour(record));
        }
    }
    // Without texture generation and point lights, four vertices are transformed side by side:
    // each lane takes the steps of the loop below, in the same order.
    if (!texgen && (!lighting || preLit)) {
        __m128 column[4][4];
        for (int row = 0; row < 4; row++) {
            for (int c = 0; c < 4; c++) column[row][c] = _mm_set1_ps(mp[row][c]);
        }
        const __m128 scale = _mm_set1_ps(xScale), sign = _mm_set1_ps(-0.0f), notANumber = _mm_set1_ps(NAN);
        // S goes in the low half and T in the high half, the order of s and t in a record's third
        // word, so one multiply scales both.
        const __m128i stScale = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(scaleS) | static_cast<uint32_t>(scaleT) << 16));
        for (int32_t first = 0; first < n; first += 4) {
            __m128i record[4];
            loadFour(first, record);
            // The records' first two words side by side: x and y, z and the padding.
            const __m128i low = _mm_unpacklo_epi32(record[0], record[1]), low2 = _mm_unpacklo_epi32(record[2], record[3]);
            const __m128i xy = _mm_unpacklo_epi64(low, low2), zw = _mm_unpackhi_epi64(low, low2);
            // x is the low half of the word and needs two shifts to extend its sign; y is the high
            // half and needs one. z is taken like x, which drops the padding above it.
            const __m128 px = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(xy, 16), 16));
            const __m128 py = _mm_cvtepi32_ps(_mm_srai_epi32(xy, 16));
            const __m128 pz = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(zw, 16), 16));
            __m128 t[4];
            for (int c = 0; c < 4; c++) {
                t[c] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(px, column[0][c]), _mm_mul_ps(py, column[1][c])),
                                             _mm_mul_ps(pz, column[2][c])),
                                  column[3][c]);
            }
            const __m128 x = _mm_mul_ps(t[0], scale), y = t[1], z = t[2], w = t[3];
            const __m128 minusW = _mm_xor_ps(w, sign);
            auto bit = [](__m128 m, int b) { return _mm_and_si128(_mm_castps_si128(m), _mm_set1_epi32(b)); };
            // Bits for left, right, bottom, top and z beyond w. There is no test for z below -w,
            // so 0x10 is not set, here or in the loop below. x has been corrected for the aspect
            // by now, so the side tests apply to the output's real width.
            const __m128i clip = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(bit(_mm_cmplt_ps(x, minusW), 0x01), bit(_mm_cmpgt_ps(x, w), 0x02)),
                             _mm_or_si128(bit(_mm_cmplt_ps(y, minusW), 0x04), bit(_mm_cmpgt_ps(y, w), 0x08))),
                bit(_mm_cmpgt_ps(z, w), 0x20));
            // Each record's third word holds s and t, its fourth the colour. u and v are the high
            // halves of the products of the signed coordinates and the unsigned scales, side by
            // side as u0, v0, u1, v1 and so on.
            const __m128i high = _mm_unpackhi_epi32(record[0], record[1]), high2 = _mm_unpackhi_epi32(record[2], record[3]);
            const __m128i st = _mm_unpacklo_epi64(high, high2);
            // The multiply treats s and t as unsigned, which makes the high half too large by the
            // scale when the coordinate is negative; the second term takes that off again. For s =
            // -2 and scale 0x8000 this is 0x7FFF - 0x8000 = -1, the same as (-2 * 32768) >> 16.
            const __m128i product = _mm_sub_epi16(_mm_mulhi_epu16(st, stScale), _mm_and_si128(_mm_srai_epi16(st, 15), stScale));
            alignas(16) float uv[8];
            // Pairing each 16-bit value with itself and shifting right by 16 extends it to 32 bits
            // with its sign.
            _mm_store_ps(uv, _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(product, product), 16)));
            _mm_store_ps(uv + 4, _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpackhi_epi16(product, product), 16)));
            __m128i colour = _mm_unpackhi_epi64(high, high2);
            if (lighting) {
                // Lighting replaces r, g and b, but the fourth byte still comes from the record as
                // alpha. It can be merged with a plain OR because lightFour leaves that byte 0.
                colour = _mm_or_si128(lightFour(record), _mm_and_si128(colour, _mm_set1_epi32(static_cast<int>(0xFF000000u))));
            }
            // The clip bits and, below them, whether the vertex is drawn in 2D (the byte after).
            __m128i flags = clip;
            __m128 unadjusted = notANumber;
            if (orthoProjection) {
                const __m128 positive = _mm_cmpgt_ps(w, _mm_setzero_ps());
                // Keeps the x from before the aspect correction for vertices at or beyond 99% of
                // the half-width, and NaN for the rest. With w = 1, x = -1 is kept and x = 0.5 is
                // not.
                const __m128 keep =
                    _mm_and_ps(positive, _mm_cmple_ps(_mm_mul_ps(_mm_set1_ps(0.99f), w), _mm_andnot_ps(sign, t[0])));
                unadjusted = _mm_or_ps(_mm_and_ps(keep, t[0]), _mm_andnot_ps(keep, notANumber));
                flags = _mm_or_si128(flags, _mm_and_si128(_mm_castps_si128(positive), _mm_set1_epi32(0x100)));
            }
            __m128 rows[4] = {x, y, z, w};
            // Turns one register per coordinate into one per vertex, so each row can be stored as
            // x, y, z, w.
            _MM_TRANSPOSE4_PS(rows[0], rows[1], rows[2], rows[3]);
            alignas(16) uint32_t colours[4], flagWords[4];
            alignas(16) float unadjustedX[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(colours), colour);
            _mm_store_si128(reinterpret_cast<__m128i*>(flagWords), flags);
            _mm_store_ps(unadjustedX, unadjusted);
            // Stops at n, so the repeated records of the last group do not overwrite slots beyond
            // the load.
            for (int k = 0; k < 4 && first + k < n; k++) {
                const int32_t i = first + k;
                LoadedVertex& d = out[i];
                // Writes four floats from x on, so x, y, z and w must stay next to each other in
                // this order in LoadedVertex. The copies to u and r below need the same of u, v
                // and of r, g, b, a.
                _mm_storeu_ps(&d.x, rows[k]);
                std::memcpy(&d.u, uv + 2 * k, 2 * sizeof(float));
                uint32_t c = colours[k];
                if (fog) {
                    alignas(16) float position[4];
                    _mm_store_ps(position, rows[k]);
                    const float wk = position[3];
                    // A w close to zero gets a fixed large reciprocal instead of a division by
                    // zero, and a negative one, behind the viewer, gets 32767.
                    float q = std::fabs(wk) < 0.001f ? 999.99994f : 1.0f / wk;
                    if (q < 0) {
                        q = 32767.0f;
                    }
                    const float a = fogOffset + fogMul * q * position[2];
                    // Fog takes the place of the vertex's alpha, limited to 0 to 255. With a
                    // multiplier of 1000, an offset of -800 and z / w = 0.95, alpha is 150.
                    c = (c & 0x00FFFFFFu) | static_cast<uint32_t>(static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a)) << 24;
                }
                std::memcpy(&d.r, &c, 4);
                d.clip_rej = static_cast<uint8_t>(flagWords[k]);
                d.ortho = static_cast<uint8_t>(flagWords[k] >> 8);
                d.unadjusted_x = unadjustedX[k];
            }
        }
        return;
    }
#endif
    // One vertex at a time: used for texture generation, for point lights and where SSE2 is not
    // available. A change to the arithmetic here has to be made in the four-lane code too, or the
    // same vertex would come out differently depending on the mode.
    for (int32_t i = 0; i < n; i++, src += 16) {
        int16_t pos[3], st[2];
        std::memcpy(pos, src, 6);
        std::memcpy(st, src + 8, 4);
        const uint8_t* cn = src + 12;
        LoadedVertex& d = out[i];

        const float px = pos[0], py = pos[1], pz = pos[2];
#if defined(__SSE2__)
        // The four sums side by side, each in the same order as written out below.
        float transformed[4];
        _mm_storeu_ps(transformed, _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(px), mpRow[0]),
                                                            _mm_mul_ps(_mm_set1_ps(py), mpRow[1])),
                                                 _mm_mul_ps(_mm_set1_ps(pz), mpRow[2])),
                                      mpRow[3]));
        float x = transformed[0];
        const float y = transformed[1], z = transformed[2], w = transformed[3];
#else
        float x = ((px * mp[0][0] + py * mp[1][0]) + pz * mp[2][0]) + mp[3][0];
        const float y = ((px * mp[0][1] + py * mp[1][1]) + pz * mp[2][1]) + mp[3][1];
        const float z = ((px * mp[0][2] + py * mp[1][2]) + pz * mp[2][2]) + mp[3][2];
        const float w = ((px * mp[0][3] + py * mp[1][3]) + pz * mp[2][3]) + mp[3][3];
#endif

        if (orthoProjection) {
            d.ortho = w > 0 ? 1 : 0;
            d.unadjusted_x = (w > 0 && 0.99f * w <= std::fabs(x)) ? x : NAN;
        } else {
            d.ortho = 0;
            d.unadjusted_x = NAN;
        }
        // Must follow the unadjusted_x step, which needs the uncorrected value, and come before
        // the clip tests, which need the corrected one.
        x = x * xScale;

        // The scale is a fraction of 65536: 0x8000 turns 100 into 50, and 0xFFFF turns it into 99,
        // as the shift rounds down. The largest product, 65535 * 32767, still fits in 32 bits.
        float u = static_cast<float>(static_cast<int16_t>((scaleS * st[0]) >> 16));
        float v = static_cast<float>(static_cast<int16_t>((scaleT * st[1]) >> 16));

        if (lighting) {
            // The normal, converted where it is read (not for colours lit four at a time).
            auto normal = [cn](int c) { return static_cast<float>(static_cast<int8_t>(cn[c])); };
#if defined(__SSE2__)
            // Without texture generation these loads have already returned above, so the ready
            // colours serve vertices whose coordinates are generated below.
            if (preLit) {
                d.r = static_cast<uint8_t>(litColour[i]);
                d.g = static_cast<uint8_t>(litColour[i] >> 8);
                d.b = static_cast<uint8_t>(litColour[i] >> 16);
            } else
#endif
            {
                const float nx = normal(0), ny = normal(1), nz = normal(2);
                float e[3] = {0, 0, 0};
                if (positional) {
                    for (int k = 0; k < 3; k++) {
                        // The vertex position under the modelview matrix alone, since point lights
                        // are measured from there and not from clip space.
                        e[k] = ((px * mv[0][k] + py * mv[1][k]) + pz * mv[2][k]) + mv[3][k];
                    }
                }
#if defined(__SSE2__)
                __m128 sum = _mm_setr_ps(ambient[0], ambient[1], ambient[2], 0.0f);
#else
                float cr = ambient[0], cg = ambient[1], cb = ambient[2];
#endif
                for (int l = 0; l < directional; l++) {
                    const LocalLight& light = lights[l];
                    float intensity;
                    if (light.point) {
                        const float dx = light.pos[0] - e[0], dy = light.pos[1] - e[1], dz = light.pos[2] - e[2];
                        const float dist2 = dx * dx + dy * dy + 2 * dz * dz;
                        float k[3];
                        for (int row = 0; row < 3; row++) {
                            // Brings the vector to the light back through the rows of the
                            // modelview matrix, as gfx_transform_light_direction does, so it can
                            // be multiplied with the untransformed normal.
                            const float kk = ((mv[row][0] * dx + mv[row][1] * dy) + mv[row][2] * dz) * 4 / dist2;
                            k[row] = kk < -1.0f ? -1.0f : kk > 1.0f ? 1.0f : kk;
                        }
                        float s = nx * k[0] + ny * k[1] + nz * k[2];
                        s = s < -1.0f ? -1.0f : s > 1.0f ? 1.0f : s;
                        const float dd = std::floor(std::sqrt(dist2));
                        // The light fades with distance through kl and kq; with both 0 the divisor
                        // is 1 and nothing fades. For kl = 0, kq = 8 and a distance of 100 it is
                        // 10000 / 65535 + 1, about 1.15.
                        intensity = s / ((2 * light.kl * dd + light.kq * dd * dd / 8) / 65535 + 1);
                    } else {
                        intensity = (nx * light.coeff[0] + ny * light.coeff[1] + nz * light.coeff[2]) / 127.0f;
                    }
                    // A light facing away (or a NaN) adds nothing: with 0 the sums stay what they were.
#if defined(__SSE2__)
                    const __m128 in = _mm_max_ps(_mm_set1_ps(intensity), _mm_setzero_ps());
                    // All three channels are summed at once. The fourth lane starts at 0 and its
                    // light colour is 0, so it stays 0. The cut to whole numbers after each light
                    // is part of the result.
                    sum = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(light.col), in), sum)));
#else
                    intensity = intensity > 0 ? intensity : 0.0f;
                    cr = static_cast<float>(static_cast<int32_t>(light.col[0] * intensity + cr));
                    cg = static_cast<float>(static_cast<int32_t>(light.col[1] * intensity + cg));
                    cb = static_cast<float>(static_cast<int32_t>(light.col[2] * intensity + cb));
#endif
                }
#if defined(__SSE2__)
                float rgb[4];
                _mm_storeu_ps(rgb, _mm_min_ps(sum, _mm_set1_ps(255.0f)));
                d.r = static_cast<uint8_t>(rgb[0]);
                d.g = static_cast<uint8_t>(rgb[1]);
                d.b = static_cast<uint8_t>(rgb[2]);
#else
                d.r = static_cast<uint8_t>(cr > 255 ? 255 : cr);
                d.g = static_cast<uint8_t>(cg > 255 ? 255 : cg);
                d.b = static_cast<uint8_t>(cb > 255 ? 255 : cb);
#endif
            }
            // Takes effect only under lighting, because the normal occupies the colour bytes. The
            // u and v computed from the record are then replaced.
            if (texgen) {
                const float nx = normal(0), ny = normal(1), nz = normal(2);
                float g0 = ((lookat[0][0] * nx + lookat[0][1] * ny) + lookat[0][2] * nz) / 127.0f;
                float g1 = ((lookat[1][0] * nx + lookat[1][1] * ny) + lookat[1][2] * nz) / 127.0f;
                // Rounding can push the value slightly past 1, for which acos would return NaN, so
                // the clamp has to come first.
                g0 = g0 < -1.0f ? -1.0f : g0 > 1.0f ? 1.0f : g0;
                g1 = g1 < -1.0f ? -1.0f : g1 > 1.0f ? 1.0f : g1;
                if (texgenLinear) {
                    // The factor is 1 / (2 * pi). Both forms map -1 to 1 onto 0 to 0.5 and agree
                    // at 0, where each gives 0.25; with a scale of 0x8000 that becomes a
                    // coordinate of 8192.
                    g0 = std::acos(-g0) * 0.159155f;
                    g1 = std::acos(-g1) * 0.159155f;
                } else {
                    g0 = (g0 + 1) * 0.25f;
                    g1 = (g1 + 1) * 0.25f;
                }
                u = static_cast<float>(static_cast<int16_t>(static_cast<int32_t>(scaleS * g0)));
                v = static_cast<float>(static_cast<int16_t>(static_cast<int32_t>(scaleT * g1)));
            }
        } else {
            d.r = cn[0];
            d.g = cn[1];
            d.b = cn[2];
        }

        uint8_t clip = 0;
        clip |= x < -w ? 0x01 : 0;
        clip |= x > w ? 0x02 : 0;
        clip |= y < -w ? 0x04 : 0;
        clip |= y > w ? 0x08 : 0;
        clip |= z > w ? 0x20 : 0;
        d.clip_rej = clip;
        d.x = x;
        d.y = y;
        d.z = z;
        d.w = w;
        d.u = u;
        d.v = v;

        if (fog) {
            float q = std::fabs(w) < 0.001f ? 999.99994f : 1.0f / w;
            if (q < 0) {
                q = 32767.0f;
            }
            const float a = fogOffset + fogMul * q * z;
            d.a = static_cast<uint8_t>(a < 0 ? 0 : a > 255 ? 255 : a);
        } else {
            d.a = cn[3];
        }
    }
}

// ---- State setters

void Interpreter::UpdateGeometryMode(uint32_t clear, uint32_t set) {
    // Clearing comes first, so a bit named in both masks ends up set: mode 5 with clear 4 and set
    // 2 becomes 3. A clear mask of all ones replaces the whole mode.
    rsp->geometry_mode = (rsp->geometry_mode & ~clear) | set;
}

void Interpreter::UpdateExtraGeometryMode(uint32_t clear, uint32_t set) {
    rsp->extra_geometry_mode = (rsp->extra_geometry_mode & ~clear) | set;
}

void Interpreter::MoveMem(uint8_t index, uint32_t offset, uintptr_t record) {
    if (record < 0x10000) {
        return;
    }
    if (!IsHostPointer(record)) {
        ReportUnreadable("badmovemem", record, &gBadMoveMemReports);
        return;
    }
    if (index == G_MV_VIEWPORT) {
        SetViewport(record);
    } else if (index == G_MV_LIGHT) {
        // The offset counts records of 24 bytes. The first two are the look-at directions and
        // lights follow, so offset 48 is slot 2 and light 0, and 72 is light 1. The subtraction
        // below cannot wrap, because offsets under 48 have already been taken.
        const uint32_t slot = offset / 24;
        if (offset < 48) {
            std::memcpy(&rsp->lookat[slot], reinterpret_cast<const void*>(record), 12);
        } else if (slot - 2 < kMaxLights) {
            std::memcpy(&rsp->lights[slot - 2], reinterpret_cast<const void*>(record), 16);
        }
    }
}

void Interpreter::MoveMemF3d(uint8_t index, uintptr_t record) {
    if (record < 0x10000) {
        return;
    }
    if (!IsHostPointer(record)) {
        ReportUnreadable("badmovemem", record, &gBadMoveMemReports);
        return;
    }
    if (index == 0x80) {
        SetViewport(record);
    } else if (index == 0x82 || index == 0x84) {
        // The index itself names the slot in steps of two: 0x82 and 0x84 are look-at 0 and 1, and
        // 0x86 to 0x94 are lights 0 to 7, so 0x8A is light 2. Odd indices are ignored.
        std::memcpy(&rsp->lookat[(index - 0x82) / 2], reinterpret_cast<const void*>(record), 12);
    } else if (index >= 0x86 && index <= 0x94 && (index & 1) == 0) {
        // Copies 12 bytes where MoveMem copies 16, so the last four bytes of the light record keep
        // what they held.
        std::memcpy(&rsp->lights[(index - 0x86) / 2], reinterpret_cast<const void*>(record), 12);
    }
}

namespace {

uint8_t ClampLights(uint64_t count) {
    // At least one light remains, so the ambient light at num_lights - 1 exists; the upper limit
    // keeps that index inside the light array.
    return static_cast<uint8_t>(count < 1 ? 1 : count > kMaxLights ? kMaxLights : count);
}

}  // namespace

void Interpreter::MoveWord(uint8_t index, uint16_t offset, uint64_t value) {
    switch (index) {
        case G_MW_NUMLIGHT:
            // The value is the byte size of the directional lights at 24 each, and the ambient
            // light is added: 48 gives 2 + 1 = 3.
            rsp->num_lights = ClampLights((value & 0xFFFFFFFF) / 24 + 1);
            rsp->lights_changed = true;
            break;
        case G_MW_SEGMENT:
            // Offsets count 4 bytes per segment, so 24 sets segment 6. The value is stored as
            // given; a segment holding 0 counts as unset in gfx_resolve_address.
            if (offset / 4 < 16) {
                run.segments[offset / 4] = value;
                if (offset / 4 == 15 && gfx_texlog_enabled()) {
                    std::fprintf(stderr, "[seg] 15 = 0x%lx\n", static_cast<unsigned long>(value));
                }
            }
            break;
        case G_MW_SEGMENT_INTERP:
            // The low four bits name the segment and the rest the interpolation step it is meant
            // for: 0x26 sets segment 6 during step 2 and is ignored in the others.
            if (static_cast<uint32_t>(offset >> 4) == run.interpolation_index) {
                run.segments[offset & 0xF] = value;
            }
            break;
        case G_MW_FOG:
            // Both halves are signed 16-bit numbers, so an offset of 0xFC00 is -1024.
            rsp->fog_mul = static_cast<int16_t>(GfxBits(value, 31, 16));
            rsp->fog_offset = static_cast<int16_t>(GfxBits(value, 15, 0));
            break;
        default:
            break;
    }
}

void Interpreter::MoveWordF3d(uint8_t index, uint16_t offset, uint64_t value) {
    switch (index) {
        case G_MW_NUMLIGHT:
            // Here the count comes in units of 32 and already includes the ambient light:
            // 0x80000060 gives 3. The mask removes the high marker bit.
            rsp->num_lights = ClampLights((value >> 5) & 0xFF);
            rsp->lights_changed = true;
            break;
        case G_MW_SEGMENT:
            if (offset / 4 < 16) {
                run.segments[offset / 4] = value;
            }
            break;
        default:
            MoveWord(index, offset, value);
            break;
    }
}

void Interpreter::SetCombineMode(uint32_t rgb0, uint32_t alpha0, uint32_t rgb1, uint32_t alpha1) {
    // Packs the two cycles into one key: rgb0 from bit 0, alpha0 from 16, rgb1 from 28 and alpha1
    // from 44. The first three are not masked, so values wider than 16, 12 and 16 bits would run
    // into their neighbours.
    rdp->combine_mode = static_cast<uint64_t>(rgb0) | (static_cast<uint64_t>(alpha0) << 16) |
                        (static_cast<uint64_t>(rgb1) << 28) | (static_cast<uint64_t>(alpha1 & 0xFFFFFF) << 44);
}

void Interpreter::SetEnvColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    rdp->env_color = {r, g, b, a};
}

void Interpreter::SetPrimColor(uint8_t, uint8_t lodFraction, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    rdp->prim_lod_fraction = lodFraction;
    rdp->prim_color = {r, g, b, a};
}

void Interpreter::SetFogColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    rdp->fog_color = {r, g, b, a};
}

void Interpreter::SetBlendColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    rdp->blend_color = {r, g, b, a};
}

void Interpreter::SetGrayscaleColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    rdp->grayscale_color = {r, g, b, a};
}

void Interpreter::SetFillColor(uint32_t packed) {
    const uint32_t c = packed & 0xFFFF;
    // Widens 5 bits to 8 by a multiply and shift close to 255 / 31: 31 gives 255, 16 gives 131 and
    // 0 gives 0. The lowest bit of the packed colour is the alpha, either 0 or 255.
    auto channel = [](uint32_t v) { return static_cast<uint8_t>((v * 2156535u) >> 18); };
    rdp->fill_color = {channel((c >> 11) & 0x1F), channel((c >> 6) & 0x1F), channel((c >> 1) & 0x1F),
                       static_cast<uint8_t>((c & 1) ? 255 : 0)};
}

void Interpreter::SetOtherModeBits(uint32_t shift, uint32_t length, uint64_t bits) {
    // Out-of-range fields clear nothing beyond the 64-bit pair.
    const int32_t sft = static_cast<int32_t>(shift);
    // A shift by 64 is undefined in C++, so a full-length field gets its mask directly.
    const uint64_t ones = length >= 64 ? ~0ull : ((1ull << length) - 1);
    uint64_t mask;
    if (sft >= 64 || sft <= -64) {
        mask = 0;
    } else if (sft >= 0) {
        mask = ones << sft;
    } else {
        mask = ones >> -sft;
    }
    // Both words are edited as one 64-bit value with the high word on top: shift 52 and length 2
    // change bits 20 and 21 of other_mode_h. The new bits must already be in position and inside
    // the field, since they are ORed in without a mask.
    uint64_t pair = (static_cast<uint64_t>(rdp->other_mode_h) << 32) | rdp->other_mode_l;
    pair = (pair & ~mask) | bits;
    rdp->other_mode_l = static_cast<uint32_t>(pair);
    rdp->other_mode_h = static_cast<uint32_t>(pair >> 32);
}

void Interpreter::SetOtherMode(uint32_t h, uint32_t l) {
    rdp->other_mode_h = h;
    rdp->other_mode_l = l;
}

void Interpreter::SetZImage(uintptr_t address) {
    rdp->z_buffer_address = address;
}

void Interpreter::SetTexture(uint16_t scaleS, uint16_t scaleT, uint8_t tile, uint8_t on) {
    if (gfx_texlog_enabled()) {
        std::fprintf(stderr, "[tex] texture sc=%x tc=%x tile=%u on=%u\n", scaleS, scaleT, tile, on);
    }
    rsp->texture_scale_s = scaleS;
    rsp->texture_scale_t = scaleT;
    // Another first tile means both textures come from other descriptors, so both are marked as
    // changed; new scales alone do not do that.
    if (tile != rdp->first_tile_index) {
        rdp->textures_changed[0] = true;
        rdp->textures_changed[1] = true;
    }
    rdp->first_tile_index = tile;
}

}  // namespace Fast
