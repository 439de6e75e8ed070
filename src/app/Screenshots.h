#pragma once

// Screenshots and the picture diagnostics of every drawn game frame.
//
// The presented picture is read back from the window's frame buffer 0 as 16-bit pixels (red in
// bits 11-15, green 6-10, blue 1-5); the same read leaves the full-colour capture
// (Fast::gFullScreenCapture, blue, green, red, unused), which a file uses instead when it has
// exactly the picture's size. A file whose name ends in ".png" (any case) is PNG, any other binary PPM
// ("P6"); both 8 bits per channel.
//
// The diagnostics (engine_picture_diagnostics, run by the draw after every drawn game frame)
// hand a picture hash to the video interface's tracking, and with PORT_SCREENSHOT_DIR write the
// stop frame's picture and changed frames to that folder and end a run whose picture no longer
// changes (exit code 0). A frame whose own picture cannot be read back gives no stop picture (a
// line says so, as Vulkan's late read-back may have none of it): an earlier frame's picture is
// never saved under its name. The stop frame (stop_<frame>.ppm; PORT_SHOT_AT names the frames) is
// the frame whose graphics task asked for it, however late the picture is drawn; changed frames
// are written as frame_<frame>.ppm at every 15th read-back (every 5th with PORT_SCREENSHOT_ALL).
//
// Switches (read once): PORT_SHOT_SCALE (divisor of engine_screenshot_scale, below 2 means 1),
// PORT_SCREENSHOT_DIR, PORT_SCREENSHOT_STOP_ONLY, PORT_SCREENSHOT_ALL, PORT_SCREENSHOT_MAX_MB
// (2048), PORT_SCREENSHOT_STUCK (6 seconds), PORT_SCREENSHOT_NOSTOP.
//
// Main thread only (the read-back uses the renderer).

#include <cstdint>
#include <string>
#include <vector>

// Where pictures come from: the window's size in pixels and the read-back of frame buffer 0.
// The engine's own source reads the window's interpreter; tests install pictures of their own.
struct PictureSource {
    // False when there is nothing to read (no window or no interpreter); sizes may be 0.
    bool (*size)(uint32_t* width, uint32_t* height) = nullptr;
    // Fills width x height 16-bit pixels, rows from the top, and leaves the full-colour capture;
    // false when the window has no read-back of the picture it presented last (a rendering API
    // that reads back late may have none yet): then nothing is filled.
    bool (*read)(uint32_t width, uint32_t height, uint16_t* pixels) = nullptr;
};
void engine_set_picture_source(const PictureSource& source);
// The window's: its size (the first SDL window's size in pixels when SDL lists one), read back
// through the interpreter's rendering API.
PictureSource engine_window_picture_source();

// Writes the current picture, every PORT_SHOT_SCALE-th column and row, to path. False when there
// was no picture or the file could not be written completely.
bool engine_screenshot_scale(const std::string& path);

// Writes a full-size picture of pixels, PNG or PPM by the name (the full-colour capture when it has
// this size). True only when the file was opened, written and closed without an error.
bool engine_write_ppm(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint16_t>& pixels);

// 5-bit channel to 8 bits: floor(x * 255 / 31).
inline uint8_t engine_channel_8(uint32_t x) {
    return static_cast<uint8_t>((x * 2156535u) >> 18);
}
// The hash of every 7th pixel: masked (0xE738, the freeze and loop tracking) or whole (changes).
uint64_t engine_picture_hash(const uint16_t* pixels, size_t count, bool masked, size_t* nonzeroSamples = nullptr);

// The diagnostics after a drawn game frame (see above).
void engine_picture_diagnostics();
// The frame whose picture the diagnostics save (0: none pending), and the frame its file is named
// by (stop_<frame>.ppm), whenever it is drawn; any thread.
void engine_mark_stop_frame(uint64_t frame);
uint64_t engine_pending_stop_frame();

// Tests: fresh diagnostics state and the window's picture source.
void engine_screenshots_reset_for_tests();
