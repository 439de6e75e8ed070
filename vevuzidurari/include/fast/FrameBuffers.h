#pragma once

// Where the interpreter draws: the output's sizes with the game's own frame buffers
// (`OutputState`), and the port frame buffers, the render targets the game's colour images become,
// the screens' frame buffers and the in-between pictures' copies of them (`TargetState`,
// RenderTargets.cpp).

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "fast/GfxRenderingAPI.h"

namespace Fast {

// A port frame buffer; sized and kept by the render-to-texture code.
struct FrameBufferEntry {
    uint32_t orig_width = 0, orig_height = 0;
    uint32_t applied_width = 0, applied_height = 0;
    uint32_t native_width = 0, native_height = 0;
    bool resize = false;
    bool aspect_exempt = false;
    bool main_output = false;
};

// An off-screen colour image drawn into a frame buffer, keyed by its game address. The image is
// width x height 16-bit pixels; `stamp` is what its first 16 bytes held when last written or
// compared (a target is intact while they still do).
struct RenderTarget {
    uintptr_t address = 0;
    int32_t fb_id = 0;
    uint32_t width = 0, height = 0;
    uint8_t stamp[16] = {};
};
struct PendingReadback {
    uintptr_t address = 0;
    uint32_t width = 0, height = 0;
    uint8_t stamp[16] = {};
    FramebufferReadRequest* handle = nullptr;
};
// A copy of a screen frame buffer for incremental in-between pictures.
struct FramebufferCopy {
    int32_t id = 0;
    uint32_t msaa = 0;
    uint64_t frame = 0;
};

// The window's and the output's sizes, the game's native size and the frame buffers the game's
// picture is drawn into and shown from.
struct OutputState {
    uint32_t window_width = 0, window_height = 0;
    int32_t window_x = 0, window_y = 0;
    float internal_resolution = 1.0f;
    uint32_t current_width = 0, current_height = 0;
    uint32_t gui_render_width = 0, gui_render_height = 0;
    float aspect_ratio = 1.0f;
    uint32_t prev_current_width = 0, prev_current_height = 0;
    uint32_t prev_native_width = 0, prev_native_height = 0;
    bool dimensions_changed = false;
    struct {
        int16_t x = 0, y = 0;
        uint32_t width = 0, height = 0;
    } game_viewport;
    uint32_t native_width = 320, native_height = 240;
    uint32_t msaa_level = 1;
    // The game is drawn into `game_framebuffer` rather than straight into the window's picture.
    bool renders_to_framebuffer = false;
    int32_t game_framebuffer = 0;
    int32_t game_framebuffer_msaa_resolved = 0;
    // The texture that shows the finished picture in the GUI, and the frame buffer it belongs to.
    uintptr_t game_texture_id = 0;
    int32_t game_texture_fb = -1;
};

// The port frame buffers (G_SETFB) and the one drawn into, the render targets, the screens' frame
// buffers with their copies, and the depth read-backs.
struct TargetState {
    bool fb_active = false;
    int32_t active_fb = 0;  // the port frame buffer drawn into while `fb_active`
    FrameBufferEntry* current_fb_entry = nullptr;
    std::map<int32_t, FrameBufferEntry> framebuffers;
    bool drawing_to_target = false;
    bool discard_draws = false;  // set by the render-target code while a target's draws are dropped

    // Sequence numbers per screen colour-image address (render targets advance them).
    std::unordered_map<uintptr_t, uint64_t> cimg_sequences;
    uint64_t cimg_sequence_counter = 0;
    // Screen colour images and their frame buffers; the addresses whose frame buffer this series
    // of in-between pictures has copied.
    std::unordered_map<uintptr_t, int32_t> screen_framebuffers;
    std::set<uintptr_t> series_copied;
    // Render targets by game address, the read-backs not yet stored, the colour image that becomes
    // a target at the next scissor, the one drawn into, the last colour image's width and size.
    std::unordered_map<uintptr_t, RenderTarget> render_targets;
    std::vector<PendingReadback> pending_readbacks;
    uintptr_t pending_cimg = 0;
    uint32_t pending_width = 0;
    bool pending_load = false;
    uintptr_t current_target = 0;
    uint32_t last_cimg_width = 0, last_cimg_siz = 0;
    // The in-between pictures' copies of screen frame buffers, by address; the frame buffers of
    // retired copies, made use of again before new ones are made.
    std::unordered_map<uintptr_t, size_t> fb_copy_index;
    std::vector<FramebufferCopy> fb_copies;
    std::vector<int32_t> retired_fb_copies;

    // Depth read-backs: the window positions asked for, and the depths read from one frame buffer.
    std::set<DepthPoint> pixel_depth_requests;
    DepthPointMap pixel_depth_results;
    int32_t pixel_depth_results_fb = 0;  // the frame buffer the results were read from
};

}  // namespace Fast
