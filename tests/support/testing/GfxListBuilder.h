/*
 * Packs command parameters into pairs of words and appends them to a vector. The command methods
 * all go through Op, which places the opcode, and Raw, which stores the pair; each returns the
 * list, so calls chain in run order. Pointers are stored as plain addresses, so matrices, vertices
 * and called lists must outlive the run. Most fields are masked to their width, which silently
 * drops bits that do not fit.
 */
#pragma once

// Builds host display lists (16-byte commands, F3DEX2 numbering unless said otherwise) for tests
// and benchmarks, and the console records they point at: fixed-point matrices, vertices, lights.
//
//   Testing::GfxList list;
//   list.Matrix(&mtx, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2).Vertices(verts, 3, 0).Tri1(0, 1, 2).End();
//   interp.Run(list.data());
//
// A list's storage may move while it is built: take `data()` (and pointers to its commands) only
// once it is complete. Record helpers allocate on the heap, so their addresses are host pointers.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fast/Gfx.h"

namespace Testing {

// A console matrix: sixteen S15.16 elements, integer halves in words 0-7, fractions in 8-15.
struct ConsoleMatrix {
    // Held as host integers, so the halves are placed by shifts and not by byte position.
    uint32_t words[16];

    // Each word holds the halves of two neighbouring columns, the even column on top. Row 1,
    // column 2 gives k = 3: the value 0x00018000 (1.5) puts 0x00010000 in word 3 and 0x80000000 in
    // word 11. The words must start at zero because the halves are ORed in.
    static ConsoleMatrix FromFixed(const int32_t fixed[4][4]) {
        ConsoleMatrix m{};
        for (int r = 0; r < 4; r++) {
            for (int c = 0; c < 4; c++) {
                const uint32_t v = static_cast<uint32_t>(fixed[r][c]);
                const int k = 2 * r + c / 2;
                if (c % 2 == 0) {
                    m.words[k] |= v & 0xFFFF0000u;
                    m.words[k + 8] |= v << 16;
                } else {
                    m.words[k] |= v >> 16;
                    m.words[k + 8] |= v & 0xFFFFu;
                }
            }
        }
        return m;
    }
    static ConsoleMatrix FromFloats(const float f[4][4]) {
        int32_t fixed[4][4];
        for (int r = 0; r < 4; r++) {
            for (int c = 0; c < 4; c++) {
                // Rounds to the nearest 1/65536, so 1.5 becomes 98304 (0x18000). Elements must lie
                // from -32768 up to but not including 32768, or the result does not fit 32 bits.
                fixed[r][c] = static_cast<int32_t>(std::lround(static_cast<double>(f[r][c]) * 65536.0));
            }
        }
        return FromFixed(fixed);
    }
    // From sixteen floats in row-major order.
    static ConsoleMatrix FromRowMajor(const float* f) {
        // Copies 64 bytes, so f must point at sixteen readable floats.
        float rows[4][4];
        std::memcpy(rows, f, sizeof rows);
        return FromFloats(rows);
    }
    static ConsoleMatrix Identity() {
        const float id[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        return FromFloats(id);
    }
};
static_assert(sizeof(ConsoleMatrix) == 64);

// A console vertex: position, flag, texture coordinates (S10.5), colour or normal and alpha.
struct ConsoleVertex {
    int16_t x, y, z;
    uint16_t flag;
    int16_t s, t;
    uint8_t cn[4];
};
static_assert(sizeof(ConsoleVertex) == 16);

class GfxList {
  public:
    std::vector<Gfx> cmds;

    Gfx* data() { return cmds.data(); }
    size_t size() const { return cmds.size(); }
    Gfx* at(size_t i) { return &cmds[i]; }

    GfxList& Raw(uint64_t w0, uint64_t w1) {
        // Clears the upper half of the first word, whatever the caller passes, while the second
        // keeps all 64 bits for a host pointer.
        cmds.push_back({w0 & 0xFFFFFFFFull, w1});
        return *this;
    }
    GfxList& Op(uint8_t op, uint32_t low24, uint64_t w1) {
        // The mask keeps an oversized parameter from spilling into the opcode in bits 31:24.
        return Raw((static_cast<uint64_t>(op) << 24) | (low24 & 0xFFFFFF), w1);
    }
    static uint64_t Ptr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

    GfxList& End() { return Op(Fast::G_ENDDL, 0, 0); }
    GfxList& Call(const void* list) { return Op(Fast::G_DL, 0, Ptr(list)); }
    // Takes the second word as it is, for addresses that are not host pointers, such as segment
    // addresses.
    GfxList& CallRaw(uint64_t w1) { return Op(Fast::G_DL, 0, w1); }
    // Bit 16 marks a branch: the run does not come back to this list, so commands after it are not
    // reached.
    GfxList& Branch(const void* list) { return Op(Fast::G_DL, 1u << 16, Ptr(list)); }
    GfxList& BranchRaw(uint64_t w1) { return Op(Fast::G_DL, 1u << 16, w1); }
    GfxList& Noop(uint32_t kind, uint32_t value, uint64_t w1 = 0) {
        return Op(Fast::G_NOOP, (kind & 0xFF) << 16 | (value & 0xFFFF), w1);
    }
    GfxList& LoadUcode(uint32_t id) { return Op(Fast::G_LOAD_UCODE, id, 0); }
    // F3DEX2 parameters (push, load, projection bits as the console defines them).
    GfxList& Matrix(const void* m, uint8_t params) { return Op(Fast::G_MTX, (params ^ 1u) & 0xFF, Ptr(m)); }
    GfxList& MatrixRaw(uint64_t w1, uint8_t params) { return Op(Fast::G_MTX, (params ^ 1u) & 0xFF, w1); }
    // The amount is in bytes, 64 for each matrix: a count of 2 sends 128.
    GfxList& PopMatrix(uint32_t count) { return Op(Fast::G_POPMTX, 0x380002, count * 64ull); }
    GfxList& Vertices(const void* v, uint32_t n, uint32_t first) { return VerticesRaw(Ptr(v), n, first); }
    GfxList& VerticesRaw(uint64_t w1, uint32_t n, uint32_t first) {
        // The command holds the count and the end index, not the first index: 3 vertices from 4
        // give 3 << 12 | 7 << 1 = 0x300E. The end index has seven bits, so first + n must stay
        // below 128.
        return Op(Fast::G_VTX, (n & 0xFF) << 12 | ((first + n) & 0x7F) << 1, w1);
    }
    GfxList& Tri1(uint32_t a, uint32_t b, uint32_t c) {
        // Indices are sent doubled, so 0, 1, 2 gives 0x000204. They are not masked one by one:
        // keep them below 128, or a doubled index runs into its neighbour's byte.
        return Op(Fast::G_TRI1, (a * 2) << 16 | (b * 2) << 8 | (c * 2), 0);
    }
    GfxList& MoveWord(uint32_t index, uint32_t offset, uint64_t value) {
        return Op(Fast::G_MOVEWORD, (index & 0xFF) << 16 | (offset & 0xFFFF), value);
    }
    // The offset is in bytes, four for each segment: segment 6 is at 24.
    GfxList& Segment(uint32_t segment, const void* base) { return MoveWord(Fast::G_MW_SEGMENT, segment * 4, Ptr(base)); }
    GfxList& NumLights(uint32_t n) { return MoveWord(Fast::G_MW_NUMLIGHT, 0, n * 24ull); }  // n directional lights
    GfxList& Fog(int16_t mul, int16_t offset) {
        // The casts through uint16_t stop a negative offset from sign-extending over the
        // multiplier: 2 and -1 pack as 0x0002FFFF.
        return MoveWord(Fast::G_MW_FOG, 0, (static_cast<uint32_t>(static_cast<uint16_t>(mul)) << 16) | static_cast<uint16_t>(offset));
    }
    // offset in bytes (G_MV_LIGHT: 0 lookat Y, 24 lookat X, 48 + 24 n light n).
    GfxList& MoveMem(uint32_t index, uint32_t offset, const void* src) {
        // The offset is sent in units of 8 bytes, so it should be a multiple of 8. Light 1 is at
        // 48 + 24 = 72 and is sent as 9.
        return Op(Fast::G_MOVEMEM, ((offset / 8) & 0xFF) << 8 | (index & 0xFF), Ptr(src));
    }
    GfxList& Light(uint32_t n, const void* light) { return MoveMem(Fast::G_MV_LIGHT, 48 + 24 * n, light); }
    // The first word carries the bits to keep, hence the inversion: clear = 0 sends 0xFFFFFF and
    // keeps them all.
    GfxList& GeometryMode(uint32_t clear, uint32_t set) { return Op(Fast::G_GEOMETRYMODE, ~clear & 0xFFFFFF, set); }
    GfxList& Texture(uint16_t s, uint16_t t, uint32_t tile, bool on) {
        return Op(Fast::G_TEXTURE, (tile & 7) << 8 | (on ? 2u : 0u), static_cast<uint64_t>(s) << 16 | t);
    }
    // F3DEX2 other-mode commands: shift and length as the console's macros take them.
    GfxList& OtherModeL(uint32_t shift, uint32_t length, uint32_t bits) {
        // For shift 3 and length 29 the fields are 0 and 28. The length must be at least 1 and
        // shift + length at most 32, or a field wraps. The bits are passed on unshifted, so they
        // must already sit at their final position.
        return Op(Fast::G_SETOTHERMODE_L, ((32 - shift - length) & 0xFF) << 8 | ((length - 1) & 0xFF), bits);
    }
    GfxList& OtherModeH(uint32_t shift, uint32_t length, uint32_t bits) {
        return Op(Fast::G_SETOTHERMODE_H, ((32 - shift - length) & 0xFF) << 8 | ((length - 1) & 0xFF), bits);
    }
    GfxList& SetOtherMode(uint32_t h, uint32_t l) { return Op(Fast::G_RDPSETOTHERMODE, h, l); }
    // G_SETCOMBINE from the sixteen mux values of both cycles (colour a, b, c, d; alpha a, b, c, d).
    GfxList& Combine(const uint32_t c0[4], const uint32_t a0[4], const uint32_t c1[4], const uint32_t a1[4]) {
        // Colour a and b take 4 bits, c takes 5, and d and the alpha inputs take 3. A wider value
        // is cut to its field: 31 for colour a is sent as 15.
        const uint32_t w0 = (c0[0] & 0xF) << 20 | (c0[2] & 0x1F) << 15 | (a0[0] & 7) << 12 | (a0[2] & 7) << 9 |
                            (c1[0] & 0xF) << 5 | (c1[2] & 0x1F);
        const uint32_t w1 = (c0[1] & 0xF) << 28 | (c1[1] & 0xF) << 24 | (a1[0] & 7) << 21 | (a1[2] & 7) << 18 |
                            (c0[3] & 7) << 15 | (a0[1] & 7) << 12 | (a0[3] & 7) << 9 | (c1[3] & 7) << 6 |
                            (a1[1] & 7) << 3 | (a1[3] & 7);
        return Op(Fast::G_SETCOMBINE, w0, w1);
    }
    GfxList& FillColor(uint32_t packed) { return Op(Fast::G_SETFILLCOLOR, 0, packed); }
    GfxList& EnvColor(uint32_t rgba) { return Op(Fast::G_SETENVCOLOR, 0, rgba); }
    GfxList& PrimColor(uint8_t minLevel, uint8_t lod, uint32_t rgba) {
        return Op(Fast::G_SETPRIMCOLOR, static_cast<uint32_t>(minLevel) << 8 | lod, rgba);
    }
    GfxList& SetTextureImage(uint32_t fmt, uint32_t siz, uint32_t width, uint64_t w1) {
        // The width is sent less one: 320 goes out as 319.
        return Op(Fast::G_SETTIMG, (fmt & 7) << 21 | (siz & 3) << 19 | ((width - 1) & 0xFFF), w1);
    }
    // Tiles and loads (tile in 26:24 of w1, coordinates in 10.2 units).
    GfxList& SetTile(uint32_t tile, uint32_t fmt, uint32_t siz, uint32_t lineWords, uint32_t tmem, uint32_t palette = 0,
                     uint32_t cmt = 0, uint32_t maskt = 0, uint32_t cms = 0, uint32_t masks = 0) {
        // Line length and TMEM address count 64-bit words: a row of 32 texels at 16 bits is 64
        // bytes, so lineWords is 8. The shift fields stay zero.
        return Op(Fast::G_SETTILE, (fmt & 7) << 21 | (siz & 3) << 19 | (lineWords & 0x1FF) << 9 | (tmem & 0x1FF),
                  (tile & 7) << 24 | (palette & 0xF) << 20 | (cmt & 3) << 18 | (maskt & 0xF) << 14 | (cms & 3) << 8 |
                      (masks & 0xF) << 4);
    }
    GfxList& SetTileSize(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
        // The lower-right corner is the last texel, not one past it: for 32 texels from 0, lrs is
        // 31 * 4 = 124.
        return Op(Fast::G_SETTILESIZE, (uls & 0xFFF) << 12 | (ult & 0xFFF), (tile & 7) << 24 | (lrs & 0xFFF) << 12 | (lrt & 0xFFF));
    }
    GfxList& LoadBlock(uint32_t tile, uint32_t lastTexel, uint32_t dxt) {
        // lastTexel is the count less one, 1023 for a 32 x 32 texture. With 8 words to a line, dxt
        // is 2048 / 8 = 256.
        return Op(Fast::G_LOADBLOCK, 0, (tile & 7) << 24 | (lastTexel & 0xFFF) << 12 | (dxt & 0xFFF));
    }
    GfxList& LoadTile(uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs, uint32_t lrt) {
        return Op(Fast::G_LOADTILE, (uls & 0xFFF) << 12 | (ult & 0xFFF), (tile & 7) << 24 | (lrs & 0xFFF) << 12 | (lrt & 0xFFF));
    }
    GfxList& LoadTlut(uint32_t tile, uint32_t highIndex) {
        // highIndex is the entry count less one: 255 for 256 colours.
        return Op(Fast::G_LOADTLUT, 0, (tile & 7) << 24 | (highIndex & 0x3FF) << 14);
    }
    GfxList& Scissor(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
        return Op(Fast::G_SETSCISSOR, (ulx & 0xFFF) << 12 | (uly & 0xFFF), (lrx & 0xFFF) << 12 | (lry & 0xFFF));
    }
    GfxList& FillRect(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
        // The corners are swapped against Scissor: lower right goes in the first word, upper left
        // in the second.
        return Op(Fast::G_FILLRECT, (lrx & 0xFFF) << 12 | (lry & 0xFFF), (ulx & 0xFFF) << 12 | (uly & 0xFFF));
    }
    // G_TEXRECT and its two halves (F3DEX2 G_RDPHALF_1 and G_RDPHALF_2).
    GfxList& TexRect(uint32_t tile, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, int16_t s, int16_t t,
                     int16_t dsdx, int16_t dtdy) {
        // Appends three commands that must stay together in this order, so size() grows by three.
        // The casts keep a negative step or coordinate within its 16 bits: -32 becomes 0xFFE0.
        Op(Fast::G_TEXRECT, (lrx & 0xFFF) << 12 | (lry & 0xFFF), (tile & 7) << 24 | (ulx & 0xFFF) << 12 | (uly & 0xFFF));
        Op(0xE1, 0, static_cast<uint64_t>(static_cast<uint16_t>(s)) << 16 | static_cast<uint16_t>(t));
        return Op(0xF1, 0, static_cast<uint64_t>(static_cast<uint16_t>(dsdx)) << 16 | static_cast<uint16_t>(dtdy));
    }
    GfxList& ModifyVertex(uint32_t index, int16_t s, int16_t t) {
        // The index is doubled as in Tri1. Coordinates of -1 and 2 pack as 0xFFFF0002.
        return Op(Fast::G_MODIFYVTX, (index * 2) & 0xFFFF,
                  static_cast<uint64_t>(static_cast<uint16_t>(s)) << 16 | static_cast<uint16_t>(t));
    }
};

}  // namespace Testing
