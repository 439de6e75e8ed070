/*
 * Reads back the picture last presented and saves it as PNG or PPM, either on request or from a
 * diagnostics pass. Pictures come through g_source as 16-bit pixels, and write_picture turns them
 * into RGB, taking the full-colour capture instead where that is allowed and its size fits.
 * engine_picture_diagnostics hashes each picture it reads, saves stop pictures and changed frames,
 * and may end the process when the picture stays the same. A frame given to engine_mark_stop_frame
 * stays pending until a pass with a screenshot directory handles it and sets it back to 0.
 */
#include "app/Screenshots.h"

#include <SDL3/SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fast/FrameCapture.h"
#include "fast/Fast3dWindow.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/Interpreter.h"
#include "app/EngineState.h"
#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/vi.h"
#include "host/save/PortFile.h"

namespace {

constexpr uint64_t kHashStart = 0x14650fb0739d0383ull;
constexpr uint64_t kHashPrime = 0x100000001b3ull;

// Zero and negative values become 1 as well, so scaled_rgb never divides by zero.
RtCachedSwitch<int64_t> g_shot_scale([] {
    const int64_t s = rt_env_int("PORT_SHOT_SCALE", 1);
    return s < 2 ? int64_t{1} : s;
});
RtCachedSwitch<const char*> g_dir([] { return rt_env_raw("PORT_SCREENSHOT_DIR"); });
RtCachedSwitch<bool> g_stop_only([] { return rt_env_present("PORT_SCREENSHOT_STOP_ONLY"); });
RtCachedSwitch<bool> g_all([] { return rt_env_present("PORT_SCREENSHOT_ALL"); });
// Megabytes become bytes by the shift: the default 2048 gives 2147483648. Text that is not a
// number reads as 0, and then no changed frame is saved.
RtCachedSwitch<uint64_t> g_max_bytes([] {
    const char* v = rt_env_raw("PORT_SCREENSHOT_MAX_MB");
    const uint64_t mb = v != nullptr ? static_cast<uint64_t>(std::strtoull(v, nullptr, 10)) : 2048;
    return mb << 20;
});
// The setting counts in units of 60 read-backs, so the default 6 means 360.
RtCachedSwitch<uint64_t> g_stuck_frames([] {
    const char* v = rt_env_raw("PORT_SCREENSHOT_STUCK");
    return static_cast<uint64_t>(v != nullptr ? std::strtoull(v, nullptr, 10) : 6) * 60;
});
RtCachedSwitch<bool> g_no_stop([] { return rt_env_present("PORT_SCREENSHOT_NOSTOP"); });

struct Diagnostics {
    uint64_t frames = 0;  // read-back frames
    // Hash of the picture last taken as changed, updated even when the byte limit kept it from
    // being saved.
    uint64_t savedHash = 0;
    uint64_t lastChange = 0;
    // Counts the pixel bytes of changed frames only; stop pictures do not add to it.
    uint64_t bytesWritten = 0;
    bool limitPrinted = false;
};
Diagnostics g_diag;
// Zero means that no stop is pending.
std::atomic<uint64_t> g_stop_frame{0};

bool window_size(uint32_t* width, uint32_t* height) {
    auto window = engine_get_window();
    if (!window) {
        return false;
    }
    *width = window->GetWidth();
    *height = window->GetHeight();
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    if (windows != nullptr && count > 0) {
        int w = 0;
        int h = 0;
        // The size in pixels replaces the window's own figures where SDL has it, since the two can
        // differ on high-density displays.
        if (SDL_GetWindowSizeInPixels(windows[0], &w, &h) && w > 0 && h > 0) {
            *width = static_cast<uint32_t>(w);
            *height = static_cast<uint32_t>(h);
        }
    }
    SDL_free(windows);
    return !window->GetInterpreterWeak().expired();
}

bool window_read(uint32_t width, uint32_t height, uint16_t* pixels) {
    auto window = engine_get_window();
    auto interpreter = window ? window->GetInterpreterWeak().lock() : nullptr;
    if (!interpreter || interpreter->GetRenderingApi() == nullptr) {
        return false;
    }
    // Cleared first so that the result tells of this read and not of an earlier one.
    Fast::gFullScreenCaptureCurrent = false;
    interpreter->GetRenderingApi()->ReadFramebufferPixels(0, width, height, pixels);
    return Fast::gFullScreenCaptureCurrent;
}

PictureSource g_source = engine_window_picture_source();

// The picture as 16-bit pixels, or false when there is none (also when the window has no
// read-back of the picture it presented last).
bool read_picture(uint32_t* width, uint32_t* height, std::vector<uint16_t>& pixels) {
    *width = 0;
    *height = 0;
    if (g_source.size == nullptr || g_source.read == nullptr || !g_source.size(width, height) || *width == 0 ||
        *height == 0) {
        return false;
    }
    // The source is given no buffer size, so it must write no more than width times height pixels.
    pixels.assign(static_cast<size_t>(*width) * *height, 0);
    return g_source.read(*width, *height, pixels.data());
}

// The capture is used only if it has the picture's dimensions and four bytes for each pixel: 640
// by 480 needs 1228800 bytes.
bool full_colour_usable(uint32_t width, uint32_t height) {
    return Fast::gFullScreenCaptureWidth == width && Fast::gFullScreenCaptureHeight == height &&
           Fast::gFullScreenCapture.size() == static_cast<size_t>(width) * height * 4;
}

void pixel_rgb(const std::vector<uint16_t>& pixels, size_t i, bool fullColour, uint8_t* rgb) {
    if (fullColour) {
        // The capture stores blue, green, red and a fourth byte that is skipped, hence the
        // reversed order.
        const uint8_t* p = Fast::gFullScreenCapture.data() + 4 * i;
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
        return;
    }
    // Red, green and blue take five bits each from the top and the lowest bit is ignored: 0xF801
    // gives red 31, green 0 and blue 0.
    const uint32_t p = pixels[i];
    rgb[0] = engine_channel_8((p >> 11) & 31);
    rgb[1] = engine_channel_8((p >> 6) & 31);
    rgb[2] = engine_channel_8((p >> 1) & 31);
}

// The picture's every scale-th column and row from 0 (scale 1: all) as 8-bit RGB rows.
std::vector<uint8_t> scaled_rgb(uint32_t width, uint32_t height, const std::vector<uint16_t>& pixels, uint32_t scale,
                                bool fullColourAllowed, uint32_t* outWidth, uint32_t* outHeight) {
    *outWidth = width / scale;
    *outHeight = height / scale;
    const bool fullColour = fullColourAllowed && full_colour_usable(width, height);
    std::vector<uint8_t> rgb(static_cast<size_t>(*outWidth) * *outHeight * 3);
    for (uint32_t oy = 0; oy < *outHeight; oy++) {
        // The output size is rounded down, so reads stay inside the picture: a width of 641 at
        // scale 2 gives 320 columns, the last one from column 638.
        const size_t y = static_cast<size_t>(oy) * scale;
        uint8_t* row = rgb.data() + static_cast<size_t>(oy) * *outWidth * 3;
        for (uint32_t ox = 0; ox < *outWidth; ox++) {
            pixel_rgb(pixels, y * width + static_cast<size_t>(ox) * scale, fullColour, &row[3 * ox]);
        }
    }
    return rgb;
}

bool names_png(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    std::string ending = path.substr(path.size() - 4);
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    return ending == ".png";
}

// Receives encoded data from stb_image_write; context is the vector that collects the file.
void append_bytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A PNG for a path ending in ".png" (any case), else binary PPM. False unless the file was opened,
// written and closed.
bool write_picture(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint16_t>& pixels,
                   uint32_t scale, bool fullColourAllowed) {
    uint32_t outWidth = 0;
    uint32_t outHeight = 0;
    const std::vector<uint8_t> rgb = scaled_rgb(width, height, pixels, scale, fullColourAllowed, &outWidth, &outHeight);
    // The whole file is built in memory before the path is opened, so a failed encoding leaves an
    // existing file untouched.
    std::vector<uint8_t> bytes;
    if (names_png(path)) {
        if (outWidth == 0 || outHeight == 0 ||
            stbi_write_png_to_func(append_bytes, &bytes, static_cast<int>(outWidth), static_cast<int>(outHeight), 3,
                                   rgb.data(), static_cast<int>(outWidth) * 3) == 0) {
            return false;
        }
    } else {
        const std::string head = "P6\n" + std::to_string(outWidth) + " " + std::to_string(outHeight) + "\n255\n";
        bytes.assign(head.begin(), head.end());
        bytes.insert(bytes.end(), rgb.begin(), rgb.end());
    }
    std::FILE* file = port_fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // The bytes are written as one item, so the result is 1 only when all of them were taken.
    bool ok = std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    // The call stands before the test of ok so that it runs after a failed write too; the same
    // holds for fclose below, which must release the file in any case.
    ok = std::fflush(file) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

PictureSource engine_window_picture_source() {
    PictureSource source;
    source.size = window_size;
    source.read = window_read;
    return source;
}

void engine_set_picture_source(const PictureSource& source) {
    g_source = source;
}

bool engine_screenshot_scale(const std::string& path) {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint16_t> pixels;
    if (!read_picture(&width, &height, pixels)) {
        return false;
    }
    return write_picture(path, width, height, pixels, static_cast<uint32_t>(g_shot_scale.Get()), true);
}

// The pixels given are passed over for the full-colour capture when the dimensions match, so a
// caller should pass the picture that was read last.
bool engine_write_ppm(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint16_t>& pixels) {
    if (pixels.size() < static_cast<size_t>(width) * height) {
        return false;
    }
    return write_picture(path, width, height, pixels, 1, true);
}

uint64_t engine_picture_hash(const uint16_t* pixels, size_t count, bool masked, size_t* nonzeroSamples) {
    uint64_t h = kHashStart;
    size_t nonzero = 0;
    // The mask keeps the top three bits of each five-bit channel and drops the lowest bit, so
    // small shifts in colour hash alike: a red of 24 or 27 counts the same, 28 does not.
    const uint16_t mask = masked ? 0xE738 : 0xFFFF;
    // Only every seventh pixel is sampled: of 20 pixels, those at 0, 7 and 14. A change confined
    // to the others goes unnoticed.
    for (size_t i = 0; i < count; i += 7) {
        // Exclusive-or and then multiply, in the manner of FNV-1a, so the order of the samples
        // matters.
        h = (h ^ (pixels[i] & mask)) * kHashPrime;
        nonzero += pixels[i] != 0 ? 1 : 0;
    }
    if (nonzeroSamples != nullptr) {
        *nonzeroSamples = nonzero;
    }
    return h;
}

void engine_mark_stop_frame(uint64_t frame) {
    g_stop_frame.store(frame);
}

uint64_t engine_pending_stop_frame() {
    return g_stop_frame.load();
}

void engine_picture_diagnostics() {
    const bool freezeCheck = rt_freeze_check_enabled();
    if (g_stop_only.Get() && !freezeCheck && engine_pending_stop_frame() == 0) {
        return;
    }
    const char* dir = g_dir.Get();
    // The freeze check needs the hash even without a directory; such a pass ends after
    // picture_track.
    if (dir == nullptr && !freezeCheck) {
        return;
    }
    // Counted before the read, so a failed read moves the count as well.
    g_diag.frames++;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint16_t> pixels;
    if (!read_picture(&width, &height, pixels)) {
        if (const uint64_t stop = engine_pending_stop_frame(); stop != 0 && dir != nullptr) {
            // Left pending, the stop would be saved with the next frame's picture under this
            // frame's name.
            std::fprintf(stderr, "[shot] frame %llu: its picture could not be read back, no stop picture\n",
                         static_cast<unsigned long long>(stop));
            engine_mark_stop_frame(0);
        }
        return;
    }
    const size_t count = pixels.size();
    picture_track(engine_picture_hash(pixels.data(), count, true));
    if (dir == nullptr) {
        return;
    }
    const unsigned long long n = rt_realtime() ? g_diag.frames : rt_replay_frame();
    // Just large enough for the longest name: "/frame_", 20 digits, ".ppm" and the terminator make
    // 32.
    char name[32];
    // A stop picture is named by the game frame whose graphics task asked for it: by the time the
    // picture is drawn the clock (or, in real time, the count of read-backs) may have moved on, by
    // as much as the machine's load delays the draw.
    if (const uint64_t stop = engine_pending_stop_frame(); stop != 0) {
        std::snprintf(name, sizeof name, "/stop_%05llu.ppm", static_cast<unsigned long long>(stop));
        engine_write_ppm(dir + std::string(name), width, height, pixels);
        engine_mark_stop_frame(0);
        // Leaving here keeps a stop picture out of the change detection: savedHash and lastChange
        // stay as they were.
        return;
    }
    // Further work is done on every 15th counted frame, or every 5th when all are wanted.
    if (g_diag.frames % (g_all.Get() ? 5 : 15) != 0) {
        return;
    }
    size_t nonzero = 0;
    // Hashed again without the mask, so that slight colour changes in the sampled pixels also
    // count as a change.
    const uint64_t hash = engine_picture_hash(pixels.data(), count, false, &nonzero);
    // With PORT_SCREENSHOT_ALL this branch is always taken and returns, so the stop for an
    // unchanged screen below is never reached.
    if (g_all.Get() || hash != g_diag.savedHash) {
        g_diag.savedHash = hash;
        g_diag.lastChange = g_diag.frames;
        const uint64_t size = static_cast<uint64_t>(count) * 3;
        // A picture of 320 by 240 counts 230400 bytes, so the default limit admits 9320 of them.
        if (g_diag.bytesWritten + size <= g_max_bytes.Get()) {
            g_diag.bytesWritten += size;
            std::fprintf(stderr, "[shot] frame %llu changed (nonzero samples %zu)\n", n, nonzero);
            std::snprintf(name, sizeof name, "/frame_%05llu.ppm", n);
            // Full colour is refused here, so the file shows the same 16-bit pixels that were
            // hashed.
            write_picture(dir + std::string(name), width, height, pixels, 1, false);
        } else if (!g_diag.limitPrinted) {
            g_diag.limitPrinted = true;
            std::fprintf(stderr,
                         "[shot] PORT_SCREENSHOT_MAX_MB reached (%llu MB written), no more changed frames saved\n",
                         static_cast<unsigned long long>(g_diag.bytesWritten >> 20));
        }
        return;
    }
    // With the default of 360 and a last change at frame 30, frame 390 is not yet past the limit
    // and the check at frame 405 stops the run.
    if (g_diag.frames - g_diag.lastChange > g_stuck_frames.Get() && !g_no_stop.Get()) {
        std::fprintf(stderr, "[shot] screen unchanged since frame %llu, stopping\n",
                     static_cast<unsigned long long>(g_diag.lastChange));
        std::fflush(stderr);
        // Ends without running destructors or exit handlers, and buffered output need not be
        // written, hence the flush before it.
        std::_Exit(0);
    }
}

void engine_screenshots_reset_for_tests() {
    g_diag = Diagnostics{};
    g_source = engine_window_picture_source();
}
