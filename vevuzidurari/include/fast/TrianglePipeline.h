#pragma once

// The triangle pipeline's own state (Triangles.cpp, Rectangles.cpp): the batch of vertex floats
// sent to the rendering API, the set-up reused by the triangles that follow the one that made it,
// the flags kept from one triangle to the next, and what a rectangle keeps of the state it draws
// over.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "fast/Gfx.h"
#include "fast/RenderState.h"

namespace Fast {

struct TrianglePipeline {
    static constexpr size_t kVertexBufferFloats = 256 * 3 * 48;
    // Emission stores whole groups of four floats, up to three past a vertex's last float.
    static constexpr size_t kVertexBufferSlack = 4;
    std::unique_ptr<float[]> vertex_buffer = std::make_unique<float[]>(kVertexBufferFloats + kVertexBufferSlack);
    size_t vertex_buffer_floats = 0;
    size_t vertex_buffer_triangles = 0;

    // Flags kept across triangles.
    bool widening_rect = false;
    bool last_two_d_clip = false;
    bool last_backdrop = false;
    int32_t last_anchor = 0;
    bool last_clip43 = false;
    bool in_clip_fan = false;

    // What the bound program reads (asked once per program), and the clip conventions of the run.
    ShaderProgram* program_info_for = nullptr;
    uint8_t program_inputs = 0;
    bool program_textures[2] = {};

    // What a triangle's vertex floats are made from besides its vertices: worked out from the
    // state by the triangle that brings the rendering API's state up to date, and reused by the
    // triangles of the commands that follow it while only triangle, vertex and matrix commands
    // ran in between (none of them changes that state), and by the second triangle of a
    // rectangle. Any other command, a run's start, and a triangle drawn from outside a triangle
    // command or a rectangle (a test) start again from the state.
    struct TriangleSetup {
        struct Unit {
            // Lanes s and t, the other two unused: the tile's shifts as factors (powers of two:
            // exact), its origin, a sampled render target's offsets, and what the coordinates are
            // divided by, or multiplied by when `reciprocal` (then 1 / width and 1 / height, both
            // powers of two, so that the products are exactly the quotients).
            alignas(16) float shift[4];
            alignas(16) float origin[4];
            alignas(16) float offset[4];
            alignas(16) float divisor[4];
            // The clamps that are emitted, in order, in lanes 2 and 3.
            alignas(16) float clamps[4];
            uint8_t floats;  // 2 and the clamps
            bool target, half, reciprocal;
        } units[2];
        uint8_t unit_list[2];  // the units that are on
        int unit_count;
        // Fog's floats (the fourth 0 when it is the vertex's alpha) and the lane taken from the
        // vertex's colour.
        alignas(16) float fog[4];
        alignas(16) uint32_t fog_alpha_mask[4];
        alignas(16) float gray[4];
        // The colour inputs, four floats each, made per vertex from its colour c (r, g, b, a),
        // its alpha a (four times) and the constant lanes as
        // (c & colour_mask) | (a & alpha_mask) | constant. One channel emits the first three.
        alignas(16) uint32_t input_colour_mask[7][4];
        alignas(16) uint32_t input_alpha_mask[7][4];
        alignas(16) float input_constant[7][4];
        int inputs, channels;
        bool fog_on, grayscale;
        // Made for a rectangle's triangle, under these answers of the 2D clip and backdrop test,
        // which follow the vertices (a set-up kept for reuse has no 2D clip).
        bool is_rect, two_d_clip, backdrop;
        // An input follows the level of detail of the triangle's first vertex.
        bool lod_from_vertex;
        bool valid = false;
    } triangle_setup;
    // The command after the last triangle command or the vertex or matrix command that followed
    // it; whether the triangle being drawn comes from a triangle command or a rectangle.
    const Gfx* triangle_chain_next = nullptr;
    bool triangle_command_active = false;
    // Called by the triangle commands around their triangles, and by the vertex and matrix
    // commands.
    void BeginTriangleCommand(const Gfx* cmd) {
        if (cmd != triangle_chain_next) {
            triangle_setup.valid = false;
        }
        triangle_command_active = true;
    }
    void EndTriangleCommand(const Gfx* cmd) {
        triangle_command_active = false;
        triangle_chain_next = cmd + 1;
    }
    void ContinueTriangleChain(const Gfx* cmd) {
        if (cmd == triangle_chain_next) {
            triangle_chain_next = cmd + 1;
        }
    }

    // Per texture unit: sampling a render target's frame buffer from a row and column of it.
    struct RttSample {
        bool active = false;
        float row = 0, column = 0, width = 1, height = 1;
    } rtt_sample[2];
    // The box a rectangle piece's triangles cover (TriangleBox), and how many were drawn.
    float piece_box[4] = {};
    int piece_triangles = 0;

    // What a rectangle keeps from BeginRectangle to EndRectangle: the state it changes for its
    // triangles (put back at the end) and the half size of the picture drawn into.
    struct {
        uint32_t other_mode_h = 0, geometry_mode = 0;
        ScreenArea viewport{};
        bool in_triangle_command = false;
        float half_width = 0, half_height = 0;  // of the picture drawn into, in quarter pixels
    } rectangle_saved;
};

}  // namespace Fast
