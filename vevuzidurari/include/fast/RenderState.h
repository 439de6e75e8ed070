#pragma once

// What the commands leave in the interpreter: the geometry side's record (`RspState`: matrices,
// lights, geometry mode, vertex slots), the rasteriser side's record (`RdpState`: texture image,
// TMEM slots, tiles, colours, modes, viewport and scissor, colour and depth images), and what was
// last sent to the rendering API (`RenderingState`).

#include <cstdint>
#include <memory>

namespace Vev {
class IResource;
}  // namespace Vev

namespace Fast {

struct ShaderProgram;
struct TextureCacheValue;

struct RGBA {
    uint8_t r, g, b, a;
};

struct LoadedVertex {
    float x, y, z, w;
    float u, v;
    uint8_t r, g, b, a;
    uint8_t clip_rej;
    uint8_t ortho;
    float unadjusted_x;
};
static_assert(sizeof(LoadedVertex) == 36);

// A lookat direction: colour, copy of the colour, direction as signed bytes.
struct LookAtRecord {
    uint8_t col[3];
    uint8_t pad0;
    uint8_t colc[3];
    uint8_t pad1;
    int8_t dir[3];
    uint8_t pad2;
};
static_assert(sizeof(LookAtRecord) == 12);

// A light: colour, kc (non-zero: a positional light is a point light), colour copy, kl, then a
// direction (three signed bytes) or a position (three signed 16-bit values), kq.
struct LightRecord {
    uint8_t col[3];
    uint8_t kc;
    uint8_t colc[3];
    uint8_t kl;
    uint8_t dir_or_pos[6];
    uint8_t kq;
    uint8_t pad;

    int8_t Dir(int i) const { return static_cast<int8_t>(dir_or_pos[i]); }
    int16_t Pos(int i) const {
        int16_t v;
        __builtin_memcpy(&v, dir_or_pos + 2 * i, 2);
        return v;
    }
};
static_assert(sizeof(LightRecord) == 16);

constexpr int kMaxModelviewDepth = 11;
constexpr int kMaxLights = 33;  // 32 and the ambient light
constexpr int kVertexSlots = 84;
constexpr int kGameVertexSlots = 64;

struct RspState {
    float modelview_stack[kMaxModelviewDepth][4][4];
    uint8_t modelview_depth;
    float mp_matrix[4][4];
    float p_matrix[4][4];
    LookAtRecord lookat[2];
    LightRecord lights[kMaxLights];
    float light_coeffs[32][3];
    float lookat_coeffs[2][3];
    uint8_t num_lights;
    bool lights_changed;
    uint32_t geometry_mode;
    int16_t fog_mul, fog_offset;
    uint32_t extra_geometry_mode;
    uint16_t texture_scale_s, texture_scale_t;
    LoadedVertex vertices[kVertexSlots];
    // Whether the projection and each model-view entry were set from a replacement matrix that
    // differs from the console's own (an in-between picture's blended one), and whether each
    // vertex slot was placed under one: only where such a vertex is drawn can an in-between
    // picture differ from the frame.
    bool projection_moved;
    bool modelview_moved[kMaxModelviewDepth];
    bool vertex_moved[kVertexSlots];
};

struct RawTextureInfo {
    uint16_t width = 0;
    uint16_t height = 0;
    float h_byte_scale = 1.0f;
    float v_pixel_scale = 1.0f;
    std::shared_ptr<Vev::IResource> resource;
    uint32_t type = 0;
};

// Filled by the tile and TMEM code.
struct TileDescriptor {
    uint8_t fmt, siz;
    uint8_t cms, cmt;  // bit 0 mirror, bit 1 clamp
    uint8_t masks, maskt;
    uint8_t shifts, shiftt;
    float uls, ult, lrs, lrt;  // 10.2 fixed point as floats
    uint16_t tmem;
    uint32_t line_size_bytes;
    uint8_t palette;
    uint8_t tmem_index;
};

struct TmemSlot {
    const uint8_t* address = nullptr;
    uintptr_t source_address = 0;
    uint32_t orig_size_bytes = 0;
    uint32_t size_bytes = 0;
    uint32_t full_image_line_size_bytes = 0;
    uint32_t line_size_bytes = 0;
    uint32_t tex_flags = 0;
    RawTextureInfo info;
    bool masked = false;
    bool blended = false;
};

// x and width from the left, y the bottom edge from the top; mapped to output pixels once set.
struct ScreenArea {
    int16_t x, y;
    uint32_t width, height;
};

struct RdpState {
    // Palettes the CI importers read: [0] indices 0-127 / palettes 0-7, [1] 128-255 / 8-15.
    const uint8_t* palette[2] = {};
    const uint8_t* palette_source[2] = {};  // where each came from (the cache key)
    uint8_t palette_copy[2][256] = {};
    struct {
        const uint8_t* addr = nullptr;
        uint8_t fmt = 0;
        uint32_t siz = 0;
        uint32_t width = 0;
        uint32_t tex_flags = 0;
        RawTextureInfo raw_tex_metadata;
    } texture_image;
    TmemSlot loaded_texture[2];
    TileDescriptor tiles[8] = {};
    bool textures_changed[2] = {};
    uint8_t first_tile_index = 0;
    uint32_t other_mode_l = 0, other_mode_h = 0;
    uint64_t combine_mode = 0;
    bool grayscale = false;
    uint8_t prim_lod_fraction = 0;
    int16_t prim_depth = 0;
    RGBA env_color{}, prim_color{}, fog_color{}, blend_color{}, fill_color{}, grayscale_color{};
    uint8_t key_center[3] = {}, key_scale[3] = {};
    int16_t convert[6] = {};
    ScreenArea viewport{}, scissor{};
    bool viewport_or_scissor_changed = false;
    uintptr_t z_buffer_address = 0;
    struct {
        uintptr_t address = 0;
        uint32_t fmt = 0, siz = 0, width = 0;
    } color_image;
};

struct RenderingState {
    uint8_t depth_test_and_mask = 0;  // bit 0 test, bit 1 write
    bool decal_mode = false;
    bool alpha_blend = false;
    ScreenArea viewport{}, scissor{};
    ShaderProgram* shader_program = nullptr;
    struct {
        const void* entry = nullptr;
        uint8_t cms = 0, cmt = 0;
        bool linear = false;
    } textures[2];
    // The cache entry current on each of the six texture units (null when none).
    TextureCacheValue* current_entry[6] = {};
};

}  // namespace Fast
