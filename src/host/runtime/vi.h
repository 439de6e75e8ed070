// The video interface. The game hands finished frame buffers over with a swap; pictures drawn by
// display lists are presented by the renderer itself, so the main thread's vi_present only has to
// acknowledge those, and presents buffers the game's CPU drew (320 x 240, 16-bit) by drawing them
// as textured strips. Also: the picture tracking of the freeze watch and the screenshot frames.
//
// Game threads call the vi_set_* setters and vi_swap_buffer; the main thread calls vi_present.
// Lock order: the VI mutex before the task-queue mutex; the frame-buffer mutex and the picture
// mutex are always taken alone.
#pragma once

#include <cstddef>
#include <cstdint>

// Game side.
// Registers the buffer and makes it the pending swap; under the frame clock waits until the main
// thread took it or the run is asked to stop.
void vi_swap_buffer(void* framebuffer);
// Registers a buffer a frame is about to be drawn into, before it is first shown: the renderer
// then draws it as a screen picture, not as an off-screen image.
void vi_register_framebuffer(const void* framebuffer);
void* vi_get_current_framebuffer();
void vi_set_black(uint8_t flag);
void vi_set_repeat_line(uint8_t flag);
// The mode is ignored; repeat-line goes off.
void vi_set_mode(const void* mode);
// x when 0.1 < x < 1, else 1.0.
void vi_set_x_scale(float x);

// Host side (main thread).
void vi_present();
// -1 while fewer than two buffers are registered, else 1 for a registered address, 0 for another.
int vi_is_framebuffer(const void* address);
// False with PORT_REALTIME.
bool rt_frame_clock_enabled();

// The frame hash of a 320 x 240 x 16-bit buffer (19,200 64-bit words).
uint64_t vi_frame_hash(const void* framebuffer);

// Picture tracking (any thread): a picture not seen within the last PORT_LOOP_WINDOW retraces
// (600) is new; known pictures seen again since the last new one count as the loop.
void picture_track(uint64_t hash);
// The retrace of the last new picture and the loop count; false while nothing was tracked.
bool picture_last_new(uint64_t* retrace, size_t* repeats);

// PORT_SHOT_AT: comma-separated frame numbers, up to the first text that is not a number, sorted.
void screenshot_frames_init();
// True when a listed frame <= frame is due; the cursor moves past every listed frame <= frame.
bool screenshot_frame_due(uint64_t frame);

// What the video interface reaches outside the runtime; each may be null (then 0 or false, or the
// runtime's own answer).
struct ViHooks {
    // Draws and presents a host display list of 16-byte commands.
    void (*draw)(const void* displayList) = nullptr;
    // Drops the frame interpolation's state.
    void (*interp_reset)() = nullptr;
    // The interpreter's render stamp of a colour image; 0 when no display list drew into it.
    uint64_t (*framebuffer_stamp)(const void* framebuffer) = nullptr;
    // Whether the interpreter drew the last frame wider than 4:3.
    bool (*last_frame_wide)() = nullptr;
};
void vi_set_hooks(const ViHooks& hooks);

// Tests only: fresh state (no game thread may be swapping).
void vi_reset_for_tests();
