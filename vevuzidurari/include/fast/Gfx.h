#pragma once

// The display-list command as the interpreter reads it.
//
// A command is 16 bytes: two 64-bit words in host byte order. The opcode is bits 24-31 of `w0`;
// the other fields are bit fields of the low 32 bits of `w0` and `w1`, packed as the console's
// microcode packs its two 32-bit words. The upper half of `w0` is zero; `w1` may hold a full
// 64-bit host pointer. Some commands take two, three or five consecutive records.

#include <cstdint>

struct Gfx {
    uint64_t w0;
    uint64_t w1;
};
static_assert(sizeof(Gfx) == 16);

namespace Fast {

inline uint32_t GfxOpcode(const Gfx* cmd) {
    return static_cast<uint32_t>((cmd->w0 >> 24) & 0xFF);
}

// Bits hi..lo of a word (hi and lo inclusive).
constexpr uint32_t GfxBits(uint64_t word, int hi, int lo) {
    return static_cast<uint32_t>((word >> lo) & ((1ull << (hi - lo + 1)) - 1));
}

// Microcode ids (`gfx_select_ucode`, the 0xDD command).
enum UcodeIdValue : uint32_t {
    UCODE_F3D = 0,
    UCODE_F3DB = 1,
    UCODE_F3DEX = 2,
    UCODE_F3DEXB = 3,
    UCODE_F3DEX2 = 4,
    UCODE_S2DEX = 5,
};

// Opcodes of the F3DEX2 numbering, of the commands that the interpreter and the tests build.
enum GfxOp : uint8_t {
    G_NOOP = 0x00,
    G_VTX = 0x01,
    G_MODIFYVTX = 0x02,
    G_CULLDL = 0x03,
    G_TRI1 = 0x05,
    G_TRI2 = 0x06,
    G_QUAD = 0x07,
    G_TEXTURE = 0xD7,
    G_POPMTX = 0xD8,
    G_GEOMETRYMODE = 0xD9,
    G_MTX = 0xDA,
    G_MOVEWORD = 0xDB,
    G_MOVEMEM = 0xDC,
    G_LOAD_UCODE = 0xDD,
    G_DL = 0xDE,
    G_ENDDL = 0xDF,
    G_SPNOOP = 0xE0,
    G_SETOTHERMODE_L = 0xE2,
    G_SETOTHERMODE_H = 0xE3,
    G_TEXRECT = 0xE4,
    G_TEXRECTFLIP = 0xE5,
    G_RDPLOADSYNC = 0xE6,
    G_RDPPIPESYNC = 0xE7,
    G_RDPTILESYNC = 0xE8,
    G_RDPFULLSYNC = 0xE9,
    G_SETKEYGB = 0xEA,
    G_SETKEYR = 0xEB,
    G_SETCONVERT = 0xEC,
    G_SETSCISSOR = 0xED,
    G_SETPRIMDEPTH = 0xEE,
    G_RDPSETOTHERMODE = 0xEF,
    G_LOADTLUT = 0xF0,
    G_SETTILESIZE = 0xF2,
    G_LOADBLOCK = 0xF3,
    G_LOADTILE = 0xF4,
    G_SETTILE = 0xF5,
    G_FILLRECT = 0xF6,
    G_SETFILLCOLOR = 0xF7,
    G_SETFOGCOLOR = 0xF8,
    G_SETBLENDCOLOR = 0xF9,
    G_SETPRIMCOLOR = 0xFA,
    G_SETENVCOLOR = 0xFB,
    G_SETCOMBINE = 0xFC,
    G_SETTIMG = 0xFD,
    G_SETZIMG = 0xFE,
    G_SETCIMG = 0xFF,
};

// The system's own commands (the port extension table and three interpolation commands of the
// RDP table).
enum GfxPortOp : uint8_t {
    G_SETTIMG_NVR_HASH = 0x20,
    G_SETFB = 0x21,
    G_RESETFB = 0x22,
    G_SETTIMG_FB = 0x23,
    G_VTX_NVR_FILEPATH = 0x24,
    G_SETTIMG_NVR_FILEPATH = 0x25,
    G_TRI1_NVR = 0x26,
    G_DL_NVR_FILEPATH = 0x27,
    G_PUSHCD = 0x28,
    G_MTX_NVR_FILEPATH = 0x29,
    G_DL_NVR_HASH = 0x31,
    G_VTX_NVR_HASH = 0x32,
    G_LOADBLOCK_WIDE = 0x47,
    G_BRANCH_Z_NVR = 0x35,
    G_MTX_NVR = 0x36,
    G_TEXRECT_WIDE = 0x37,
    G_FILLWIDERECT = 0x38,
    G_SETGRAYSCALE = 0x39,
    G_EXTRAGEOMETRYMODE = 0x3A,
    G_COPYFB = 0x3B,
    G_IMAGERECT = 0x3C,
    G_DL_INDEX = 0x3D,
    G_READFB = 0x3E,
    G_REGBLENDEDTEX = 0x3F,
    G_SETINTENSITY = 0x40,
    NVR_G_MOVEMEM_HASH = 0x42,
    G_PUSH_SHADER = 0x43,
    G_POP_SHADER = 0x44,
    G_SETTILESIZE_INTERP = 0x45,
    G_SETTARGETINTERPINDEX = 0x46,
    G_VTX_WIDE = 0x48,
    G_TRI1_WIDE = 0x49,
    G_SETTILESIZE_LERP = 0x4A,
    G_MARKER = 0x33,
    G_INVALTEXCACHE = 0x34,
};

// G_MTX parameter bits of F3DEX2 (the command carries the push bit inverted).
constexpr uint8_t G_MTX_NOPUSH_F3DEX2 = 0x00;
constexpr uint8_t G_MTX_PUSH_F3DEX2 = 0x01;
constexpr uint8_t G_MTX_LOAD_F3DEX2 = 0x02;
constexpr uint8_t G_MTX_PROJECTION_F3DEX2 = 0x04;

// G_MOVEWORD indexes and G_MOVEMEM indexes (F3DEX2 numbering).
constexpr uint8_t G_MW_NUMLIGHT = 0x02;
constexpr uint8_t G_MW_SEGMENT = 0x06;
constexpr uint8_t G_MW_SEGMENT_INTERP = 0x07;
constexpr uint8_t G_MW_FOG = 0x08;
constexpr uint8_t G_MV_VIEWPORT = 8;
constexpr uint8_t G_MV_LIGHT = 10;

// Geometry-mode bits the vertex load reads.
constexpr uint32_t G_FOG = 0x00010000;
constexpr uint32_t G_LIGHTING = 0x00020000;
constexpr uint32_t G_TEXTURE_GEN = 0x00040000;
constexpr uint32_t G_TEXTURE_GEN_LINEAR = 0x00080000;
constexpr uint32_t G_LIGHTING_POSITIONAL = 0x00400000;

}  // namespace Fast
