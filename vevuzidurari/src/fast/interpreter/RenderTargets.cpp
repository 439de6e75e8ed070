// Render targets: a colour image in game memory that is not a screen picture is drawn into a
// frame buffer of the rendering API, found again when a texture load reads its memory, and its
// pixels are written back into game memory (deferred until that memory is read) when the game
// moves on. Also the screen side of G_SETCIMG: one frame buffer per screen address, the native
// size, the one-time clear of the side margins. The game heap queues the ranges it hands out
// again (the forgotten ranges), the screen frame buffers follow the output's size every frame,
// and the in-between pictures' copies of them are retired after 90 frames without use. Tested in
// tests/render_target_test.cpp, and on real OpenGL by
// gfx_opengl/tests/render_target_on_opengl_test.cpp (NORVANE_SHOT_PATH=<file.png> xvfb-run -a
// build/vevuzidurari/src/fast/backends/gfx_opengl/fast_opengl_tests --gl-child=target-sampled
// writes its picture).

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "InterpreterInternal.h"
#include "WalksInternal.h"
#include "fast/DryWalks.h"
#include "vev/platform/Platform.h"

namespace Fast {

// A 0 answer means the address is known not to be a screen picture, and any other answer counts as
// a screen. While the pointer is null, gfx_is_render_target acts as if the answer were -1, so 320
// and 640 wide images stay on the screen side.
int (*gfx_vi_is_framebuffer_hook)(const void* address) = nullptr;

namespace {

// A switch counts as on when its variable exists at all: the value is not looked at, so
// PORT_NO_RTT=0 turns render targets off just as PORT_NO_RTT=1 does.
struct RttEnv {
    bool read = false;
    bool no_rtt, no_sample, no_readback, readback_sync, no_restamp, init_all, trace_init, check_init, no_vifb_check,
        native_w, no_margin_clear, no_forget;
};
RttEnv g_rtt_env;

// The environment is read on the first call and kept. A variable changed later has no effect until
// gfx_rtt_reset_for_tests clears the read flag.
const RttEnv& Env() {
    if (!g_rtt_env.read) {
        auto on = [](const char* n) { return Vev::Platform::EnvironmentRaw(n) != nullptr; };
        RttEnv& e = g_rtt_env;
        e.read = true;
        e.no_rtt = on("PORT_NO_RTT");
        e.no_sample = on("PORT_NO_RTT_SAMPLE");
        e.no_readback = on("PORT_NO_RTT_READBACK");
        e.readback_sync = on("PORT_RTT_READBACK_SYNC");
        e.no_restamp = on("PORT_NO_RTT_RESTAMP");
        e.init_all = on("PORT_RTT_INIT_ALL");
        e.trace_init = on("PORT_TRACE_RTT_INIT");
        e.check_init = on("PORT_CHECK_RTT_INIT");
        e.no_vifb_check = on("PORT_NO_VIFB_CHECK");
        e.native_w = on("PORT_NATIVE_W");
        e.no_margin_clear = on("PORT_NO_MARGIN_CLEAR");
        e.no_forget = on("PORT_NO_RTT_FORGET");
    }
    return g_rtt_env;
}

// The forgotten ranges: game memory handed out again, queued by game threads. A read-back is
// stored into game memory only under this mutex, after the queue has been applied.
std::mutex g_forget_mutex;
std::vector<std::pair<uintptr_t, uintptr_t>> g_forgotten;

constexpr uint8_t kStampTag[8] = {0x54, 0x54, 0x52, 0x50, 0x21, 0x54, 0x54, 0x52};  // "TTRP!TTR"

// Two bytes per pixel: a 64x32 image takes 4096 bytes. The cast comes first so the product is
// computed in size_t.
size_t ImageBytes(const RenderTarget& t) {
    return static_cast<size_t>(t.width) * t.height * 2;
}

// Both ranges are half open, so images that only touch do not overlap: [0x1000, 0x1100) and
// [0x1100, 0x1200) give false.
bool Overlaps(uintptr_t a0, uintptr_t a1, uintptr_t b0, uintptr_t b1) {
    return a0 < b1 && b0 < a1;
}

// The first 16 bytes of an image, or fewer when the image is smaller.
size_t StampBytes(size_t imageBytes) {
    return imageBytes < 16 ? imageBytes : 16;
}

// Tells whether the game has written over the start of the image since the stamp was taken. Only
// the first 16 bytes are compared, so a write further into the image is not noticed.
bool Intact(const RenderTarget& t) {
    return std::memcmp(reinterpret_cast<const void*>(t.address), t.stamp, StampBytes(ImageBytes(t))) == 0;
}

// Marks the image in game memory and keeps the same bytes in the target for Intact to compare. The
// frame buffer number and its inverse follow the tag, so a stamp left by another target does not
// match. An image of 4x1 pixels has room for 8 bytes and gets the tag alone. The image's first
// pixels are lost until a read-back stores real ones.
void WriteStamp(RenderTarget& t) {
    uint8_t s[16];
    std::memcpy(s, kStampTag, 8);
    const uint32_t id = static_cast<uint32_t>(t.fb_id), inverse = ~id;
    std::memcpy(s + 8, &id, 4);
    std::memcpy(s + 12, &inverse, 4);
    const size_t n = StampBytes(ImageBytes(t));
    std::memcpy(reinterpret_cast<void*>(t.address), s, n);
    std::memcpy(t.stamp, s, n);
}

// Removes every target whose image overlaps [a0, a1).
void DropTargets(Interpreter* in, uintptr_t a0, uintptr_t a1) {
    for (auto it = in->targets.render_targets.begin(); it != in->targets.render_targets.end();) {
        const RenderTarget& t = it->second;
        if (Overlaps(t.address, t.address + ImageBytes(t), a0, a1)) {
            // Must come before the erase, because t refers to the entry being removed. With
            // current_target at 0, StartTargetReadback queues no read for the dropped image.
            if (in->targets.current_target == t.address) {
                in->targets.current_target = 0;
            }
            it = in->targets.render_targets.erase(it);
        } else {
            ++it;
        }
    }
}

// With the forget mutex held: drops the targets in the queued ranges, empties the queue, and
// answers the ranges taken.
std::vector<std::pair<uintptr_t, uintptr_t>> ApplyForgottenLocked(Interpreter* in) {
    std::vector<std::pair<uintptr_t, uintptr_t>> ranges = std::exchange(g_forgotten, {});
    for (const auto& [a0, a1] : ranges) {
        DropTargets(in, a0, a1);
    }
    return ranges;
}

// Looks at queued read-backs only. Once gfx_rtt_finish_readbacks has taken the list, this answers
// false for all of them, even while their pixels are still being stored.
bool ReadbackCovers(const Interpreter* in, uintptr_t a0, uintptr_t a1) {
    for (const PendingReadback& r : in->targets.pending_readbacks) {
        if (Overlaps(r.address, r.address + static_cast<size_t>(r.width) * r.height * 2, a0, a1)) {
            return true;
        }
    }
    return false;
}

// Called after a switch of frame buffer. The remembered viewport and scissor belong to the
// previous buffer, so they are emptied and the change flag is set, which makes the next draw work
// them out again.
void ZeroRenderingArea(Interpreter* in) {
    in->rdp->viewport_or_scissor_changed = true;
    in->rendering_state.viewport = {};
    in->rendering_state.scissor = {};
}

// Output lines per native line: a 960 line output of a 240 line picture gives 4. A native height
// of 0 gives 1 instead of a division by zero. Off-screen targets pass 1 directly, as they are
// drawn at their own size.
float ScreenNoiseScale(const Interpreter* in) {
    return in->output.native_height != 0
               ? static_cast<float>(in->output.current_height) / static_cast<float>(in->output.native_height)
               : 1.0f;
}

// The size and orientation of a screen frame buffer or its copy. Each screen frame buffer becomes
// the game frame buffer when its colour image is set, and is shown as that is (the GUI's view, the
// resolve into the window): never upside down.
void ScreenBufferShape(const Interpreter* in, uint32_t* w, uint32_t* h, bool* invert) {
    // When the output is exactly as large as the game viewport, the buffer takes the window's size
    // instead. With both at 1280x720 in a 1600x900 window, the buffer is 1600x900.
    const bool viewportSized = in->output.current_width == in->output.game_viewport.width &&
                               in->output.current_height == in->output.game_viewport.height;
    *w = viewportSized ? in->output.window_width : in->output.current_width;
    *h = viewportSized ? in->output.window_height : in->output.current_height;
    *invert = false;
}

}  // namespace

// ---- The forgotten ranges (any thread).

void gfx_forget_rtt_range(uintptr_t address, size_t length) {
    if (Env().no_forget) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_forget_mutex);
    g_forgotten.emplace_back(address, address + length);
}

// Empties the queue without dropping any target, so the caller becomes responsible for acting on
// the ranges it receives.
std::vector<std::pair<uintptr_t, uintptr_t>> gfx_take_forgotten_rtt_ranges() {
    std::lock_guard<std::mutex> lock(g_forget_mutex);
    return std::exchange(g_forgotten, {});
}

void gfx_rtt_apply_forgotten() {
    Interpreter* in = g_interp;
    std::lock_guard<std::mutex> lock(g_forget_mutex);
    if (in != nullptr) {
        ApplyForgottenLocked(in);
    } else {
        // Without an interpreter there are no targets to drop, so the ranges are thrown away
        // rather than left to pile up.
        g_forgotten.clear();
    }
}

// ---- The render-target test.

bool gfx_is_render_target(uint32_t width, uintptr_t address) {
    const RttEnv& e = Env();
    // Only the two screen widths need the hook's answer. SetColorImage treats other widths as
    // off-screen without asking here.
    if ((width != 320 && width != 640) || address == 0 || e.no_vifb_check || e.no_rtt) {
        return false;
    }
    const int answer =
        gfx_vi_is_framebuffer_hook != nullptr ? gfx_vi_is_framebuffer_hook(reinterpret_cast<const void*>(address)) : -1;
    return answer == 0;
}

// ---- Frame buffers.

int32_t Interpreter::CreateFrameBuffer(uint32_t origWidth, uint32_t origHeight, uint32_t nativeWidth,
                                       uint32_t nativeHeight, bool resize, bool aspectExempt) {
    // With resize, the buffer keeps the proportion it has to the native picture: 160 wide on a
    // native 320 becomes 640 when the output is 1280 wide. The native size is first rounded down
    // to an even number. If that leaves 0, the original size stays, and a result is never below 1.
    // UpdateResizedFramebuffers repeats this formula, so the two must change together.
    uint32_t w = origWidth, h = origHeight;
    if (resize) {
        const double nw = (nativeWidth >> 1) * 2.0, nh = (nativeHeight >> 1) * 2.0;
        w = static_cast<uint32_t>(
            std::max(1.0, std::nearbyint(nw != 0 ? output.current_width / nw * origWidth : origWidth)));
        h = static_cast<uint32_t>(
            std::max(1.0, std::nearbyint(nh != 0 ? output.current_height / nh * origHeight : origHeight)));
    }
    const int32_t id = rapi->CreateFramebuffer();
    // One sample, and turned upside down: the fifth argument is true here, while ScreenBufferShape
    // gives false for screen buffers.
    rapi->UpdateFramebufferParameters(id, w, h, 1, true, true, true, true);
    FrameBufferEntry& e = targets.framebuffers[id];
    e = {};
    e.orig_width = origWidth;
    e.orig_height = origHeight;
    e.applied_width = w;
    e.applied_height = h;
    e.native_width = nativeWidth;
    e.native_height = nativeHeight;
    e.resize = resize;
    e.aspect_exempt = aspectExempt;
    return id;
}

void Interpreter::UploadTargetFromMemory(int32_t fb, uintptr_t address, uint32_t w, uint32_t h) {
    // An address that is not a host pointer cannot be read, so the frame buffer is left as it is.
    if (!IsHostPointer(address)) {
        return;
    }
    const RttEnv& e = Env();
    const auto t0 = std::chrono::steady_clock::now();
    const size_t n = static_cast<size_t>(w) * h;
    std::vector<uint8_t> rgba(n * 4);
    const auto* src = reinterpret_cast<const uint8_t*>(address);
    // Widens 5 bits to 8 without a division, as x * 255 / 31 rounded down: 0 gives 0, 1 gives 8,
    // 16 gives 131 and 31 gives 255. The largest product, 31 * 2156535, still fits in 32 bits.
    auto c = [](uint32_t x) { return static_cast<uint8_t>((x * 2156535u) >> 18); };
    for (size_t i = 0; i < n; ++i) {
        // Game memory holds each pixel high byte first, with 5 bits each of red, green and blue
        // and 1 bit of alpha. The bytes F8 01 make 0xF801, which is full red and opaque.
        const uint32_t p = static_cast<uint32_t>(src[2 * i]) << 8 | src[2 * i + 1];
        rgba[4 * i] = c(p >> 11);
        rgba[4 * i + 1] = c((p >> 6) & 31);
        rgba[4 * i + 2] = c((p >> 1) & 31);
        rgba[4 * i + 3] = (p & 1) ? 255 : 0;
    }
    rapi->WriteFramebufferPixels(fb, w, h, rgba.data());
    if (e.trace_init) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::fprintf(stderr, "[rtt-init] %ux%u %.3f ms\n", w, h, ms);
    }
    // Starts and clears the buffer the way DrawToPortFramebuffer does, then reads it back, so the
    // comparison shows the pixels as drawing will find them.
    if (e.check_init) {
        rapi->StartDrawToFramebuffer(fb, 1.0f);
        rapi->ClearFramebuffer(false, true);
        std::vector<uint16_t> back(n);
        rapi->ReadFramebufferPixels(fb, w, h, back.data());
        size_t mismatches = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint16_t expected = static_cast<uint16_t>(src[2 * i] << 8 | src[2 * i + 1]);
            if (back[i] != expected) {
                if (mismatches == 0) {
                    std::fprintf(stderr, "[rtt-init-check] first difference at %zu: expected %04x, got %04x\n", i,
                                 expected, back[i]);
                }
                mismatches++;
            }
        }
        std::fprintf(stderr, "[rtt-init-check] %ux%u: %zu mismatches of %zu pixels\n", w, h, mismatches, n);
    }
}

void Interpreter::DrawToPortFramebuffer(int32_t id) {
    rapi->StartDrawToFramebuffer(id, 1.0f);
    rapi->ClearFramebuffer(false, true);
    targets.fb_active = true;
    targets.active_fb = id;
    auto it = targets.framebuffers.find(id);
    // Points into the framebuffers table, so it is valid only while that entry exists. It is null
    // for a buffer that CreateFrameBuffer did not register.
    targets.current_fb_entry = it != targets.framebuffers.end() ? &it->second : nullptr;
}

void Interpreter::SelectRenderTarget(RenderTarget& t) {
    DrawToPortFramebuffer(t.fb_id);
    targets.drawing_to_target = true;
    targets.current_target = t.address;
    // Cancels a target still waiting for its scissor. Otherwise the next G_SETSCISSOR would create
    // it and take drawing away from the one chosen here.
    targets.pending_cimg = 0;
    ZeroRenderingArea(this);
}

// Queues a read of the current target's pixels; gfx_rtt_finish_readbacks stores them later.
// Nothing is queued in a redraw pass, or when the game has written over the image, whose new
// contents must not be replaced. Callers run it before they clear or change current_target, since
// that names the image to read.
void Interpreter::StartTargetReadback() {
    // Triangles still in the batch belong to this target and must be drawn before its pixels are
    // requested.
    Flush();
    // An older read of the same image has to be stored first. Storing it changes the target's
    // stamp, and a second request made earlier would carry the old stamp and be discarded when it
    // completes.
    if (targets.current_target != 0 && ReadbackCovers(this, targets.current_target, targets.current_target + 1)) {
        gfx_rtt_finish_readbacks();
    }
    // Looked up only now, because finishing read-backs also applies the forgotten ranges and may
    // have removed this target.
    auto it = targets.render_targets.find(targets.current_target);
    if (Env().no_readback || targets.current_target == 0 || it == targets.render_targets.end() ||
        frame_loop.redraw_pass || !Intact(it->second)) {
        return;
    }
    const RenderTarget& t = it->second;
    PendingReadback r;
    r.address = t.address;
    r.width = t.width;
    r.height = t.height;
    // The request keeps its own copy of the stamp, so it can still be checked against memory after
    // the target itself has been dropped.
    std::memcpy(r.stamp, t.stamp, sizeof r.stamp);
    r.handle = rapi->RequestFramebufferRead(t.fb_id, t.width, t.height);
    targets.pending_readbacks.push_back(r);
    if (Env().readback_sync) {
        gfx_rtt_finish_readbacks();
    }
}

void gfx_rtt_finish_readbacks() {
    Interpreter* in = g_interp;
    if (in == nullptr || in->targets.pending_readbacks.empty()) {
        return;
    }
    // The list is taken out whole, so the queue is already empty while the stores run and no
    // request can be completed twice.
    std::vector<PendingReadback> list = std::exchange(in->targets.pending_readbacks, {});
    // Memory handed out again since a read-back started is never written: the queue is applied
    // first, read-backs over its ranges are dropped, and the stores run under the queue's mutex
    // (a game thread that hands memory out waits until they are done).
    std::lock_guard<std::mutex> lock(g_forget_mutex);
    const auto forgotten = ApplyForgottenLocked(in);
    for (PendingReadback& r : list) {
        const size_t n = static_cast<size_t>(r.width) * r.height;
        const uintptr_t end = r.address + n * 2;
        auto* image = reinterpret_cast<uint8_t*>(r.address);
        // The buffer starts as what game memory holds: pixels a read does not deliver stay.
        std::vector<uint16_t> pixels(n);
        for (size_t i = 0; i < n; ++i) {
            pixels[i] = static_cast<uint16_t>(image[2 * i] << 8 | image[2 * i + 1]);
        }
        // Completed before the stamp is compared, so anything the game wrote while the read was
        // under way is also noticed.
        in->GetRenderingApi()->CompleteFramebufferRead(r.handle, pixels.data());
        bool reused = false;
        for (const auto& [a0, a1] : forgotten) {
            reused = reused || Overlaps(r.address, end, a0, a1);
        }
        if (reused || std::memcmp(image, r.stamp, StampBytes(n * 2)) != 0) {
            continue;  // the memory was handed out again, or the game wrote there meanwhile
        }
        if (gfx_env().texlog) {
            size_t coloured = 0, opaque = 0;
            for (uint16_t p : pixels) {
                coloured += (p & 0xFFFE) != 0;
                opaque += (p & 1) != 0;
            }
            std::fprintf(stderr, "[rtt] readback %p %ux%u: %zu coloured, %zu opaque pixels\n", image, r.width,
                         r.height, coloured, opaque);
        }
        // Stored high byte first, the order UploadTargetFromMemory reads: 0xF801 becomes F8 01.
        for (size_t i = 0; i < n; ++i) {
            image[2 * i] = static_cast<uint8_t>(pixels[i] >> 8);
            image[2 * i + 1] = static_cast<uint8_t>(pixels[i]);
        }
        // The image now starts with real pixels instead of the stamp. The target must remember
        // those, or Intact would take this store for a write by the game. The target may be gone
        // by now, and the pixels are kept in memory all the same.
        auto t = in->targets.render_targets.find(r.address);
        if (t != in->targets.render_targets.end()) {
            std::memcpy(t->second.stamp, image, StampBytes(n * 2));
        }
    }
}

// Finishes the read-backs when one of them overlaps [a0, a1).
void gfx_rtt_finish_readbacks_over(uintptr_t a0, uintptr_t a1) {
    Interpreter* in = g_interp;
    if (in != nullptr && ReadbackCovers(in, a0, a1)) {
        gfx_rtt_finish_readbacks();
    }
}

// Finds the target whose image contains the address, which may lie in the middle of it. A target
// the game has written over is removed on the way, and the search goes on. The pointer handed out
// refers to the table's entry, so it must not be kept after the target is dropped.
bool gfx_rtt_find_for_texture(uintptr_t address, const RenderTarget** target, float* row, float* column) {
    Interpreter* in = g_interp;
    if (in == nullptr) {
        return false;
    }
    const RttEnv& e = Env();
    const bool off = e.no_rtt || e.no_sample;
    // Runs even when sampling is switched off, because the texture is then loaded from game memory
    // and needs the drawn pixels there.
    if (address != 0 && ReadbackCovers(in, address, address + 1)) {
        gfx_rtt_finish_readbacks();
    }
    // Applying the forgotten ranges empties the queue. Waiting read-backs have to see those ranges
    // first, or they could later store old pixels into memory that has a new owner. The inner
    // block releases the mutex before gfx_rtt_finish_readbacks locks it again.
    if (!in->targets.pending_readbacks.empty()) {
        bool queued;
        {
            std::lock_guard<std::mutex> lock(g_forget_mutex);
            queued = !g_forgotten.empty();
        }
        if (queued) {
            gfx_rtt_finish_readbacks();
        }
    }
    gfx_rtt_apply_forgotten();
    if (address == 0 || off || in->targets.render_targets.empty()) {
        return false;
    }
    for (auto it = in->targets.render_targets.begin(); it != in->targets.render_targets.end();) {
        const RenderTarget& t = it->second;
        const size_t bytes = ImageBytes(t);
        if (address >= t.address && address < t.address + bytes) {
            if (Intact(t)) {
                // The byte offset becomes a position in the image. In a 64 pixel wide target a row
                // is 128 bytes, so offset 300 is row 2, column 22.
                const size_t offset = address - t.address;
                if (target != nullptr) {
                    *target = &t;
                }
                if (row != nullptr) {
                    *row = static_cast<float>(offset / (static_cast<size_t>(t.width) * 2));
                }
                if (column != nullptr) {
                    *column = static_cast<float>((offset % (static_cast<size_t>(t.width) * 2)) / 2);
                }
                return true;
            }
            if (gfx_env().texlog) {
                std::fprintf(stderr, "[rtt] dropped stale target at %p\n", reinterpret_cast<void*>(t.address));
            }
            if (in->targets.current_target == t.address) {
                in->targets.current_target = 0;
            }
            it = in->targets.render_targets.erase(it);
            continue;
        }
        ++it;
    }
    return false;
}

// The short form, for callers that need only the frame buffer number; -1 means no target holds the
// address.
int32_t gfx_rtt_find_for_texture(uintptr_t address) {
    const RenderTarget* t = nullptr;
    return gfx_rtt_find_for_texture(address, &t, nullptr, nullptr) ? t->fb_id : -1;
}

// ---- Target creation, the first step of G_SETSCISSOR.

void Interpreter::CreatePendingTarget(int32_t uly, int32_t lry) {
    // G_SETCIMG gives a width but no height, so SetColorImage only notes the image and the target
    // is made here, once the scissor tells how many lines it has. With no image waiting, the
    // scissor creates nothing.
    if (targets.pending_cimg == 0) {
        return;
    }
    const uintptr_t address = targets.pending_cimg;
    const uint32_t w = targets.pending_width;
    // A scissor of no height (or an upside-down one) makes a 16-line target.
    const int32_t rows = (lry - uly) >> 2;
    // Scissor coordinates are in quarter pixels: 0 to 256 gives 64 lines. A difference of 1 to 3
    // rounds down to 0 and also ends up with 16.
    const uint32_t h = rows > 0 ? static_cast<uint32_t>(rows) : 16;
    if (!IsHostPointer(address) || w == 0) {
        targets.pending_cimg = 0;
        return;
    }
    // Made at the image's own size and without resize, so one pixel of the frame buffer stays one
    // pixel of game memory for uploads and read-backs.
    const int32_t fb = CreateFrameBuffer(w, h, w, h, false, false);
    rapi->NotifyFramebufferInit(fb);
    // Queued ranges may cover this very memory from before the game received it. They are applied
    // before the new target is entered, or a later pass over the queue would drop it.
    gfx_rtt_apply_forgotten();
    const uintptr_t end = address + static_cast<size_t>(w) * h * 2;
    // Older targets that share any of this memory go, even when they start at another address, so
    // one address does not lead to two images.
    DropTargets(this, address, end);
    if (targets.pending_load || Env().init_all) {
        UploadTargetFromMemory(fb, address, w, h);
    }
    DrawToPortFramebuffer(fb);
    targets.drawing_to_target = true;
    ZeroRenderingArea(this);
    // Has to happen before WriteStamp. The new stamp would differ from the one the waiting
    // read-back remembers, and its pixels would be thrown away.
    if (ReadbackCovers(this, address, end)) {
        gfx_rtt_finish_readbacks();
    }
    RenderTarget& t = targets.render_targets[address];
    t = {};
    t.address = address;
    t.fb_id = fb;
    t.width = w;
    t.height = h;
    WriteStamp(t);
    targets.current_target = address;
    targets.pending_cimg = 0;
    if (gfx_env().texlog) {
        std::fprintf(stderr, "[rtt] created fb %d for %ux%u\n", fb, w, h);
    }
}

// ---- G_SETCIMG.

bool gfx_screen_native_size(uint32_t width, uint32_t* nativeWidth, uint32_t* nativeHeight) {
    // The boundary is 400: a width of 400 gives 320x240 and 401 gives 640x480. With PORT_NATIVE_W
    // the answer is false and the outputs are not written, so callers must use them only after
    // true.
    if (Env().native_w) {
        return false;
    }
    *nativeWidth = width > 400 ? 640 : 320;
    *nativeHeight = width > 400 ? 480 : 240;
    return true;
}

// Sends drawing to an off-screen target or to the screen. A known target is selected at once, and
// an unknown one waits in pending_cimg for CreatePendingTarget. Leaving a target queues its
// read-back first. On the screen side each address gets its own frame buffer, and the first screen
// image of a run clears the side margins.
void Interpreter::SetColorImage(uint32_t fmt, uint32_t siz, uint32_t widthField, uintptr_t address) {
    const RttEnv& e = Env();
    // Holds for one G_SETCIMG only, so it is cleared as it is read. For a new target it asks for
    // the pixels in game memory to be loaded first.
    const bool load = run.noop_flag_81;
    run.noop_flag_81 = false;
    const uint32_t width = widthField + 1;
    if (gfx_env().texlog || draw_log_frame) {
        std::fprintf(stderr, "[cimg] fmt=%u siz=%u w=%u addr=%p\n", fmt, siz, width, reinterpret_cast<void*>(address));
    }
    rdp->color_image = {address, fmt, siz, width};
    run.screen_memory_current = false;
    targets.last_cimg_width = width;
    targets.last_cimg_siz = siz;

    bool offscreen = address != 0 && width != 320 && width != 640 && !e.no_rtt;
    if (!offscreen) {
        offscreen = gfx_is_render_target(width, address);
    }
    // The batch so far was meant for the old image, so it goes out before any frame buffer
    // changes.
    Flush();
    auto setNativeFromWidth = [&] {
        if (width > 400 && !e.native_w) {
            output.native_width = 640;
            output.native_height = 480;
        }
    };
    if (offscreen) {
        targets.discard_draws = frame_loop.redraw_pass;
        setNativeFromWidth();
        auto it = targets.render_targets.find(address);
        // A redraw pass repeats a list for another picture. It only selects a target that already
        // exists: nothing is created, reloaded or read back, and draws are marked to be discarded.
        if (frame_loop.redraw_pass) {
            if (it != targets.render_targets.end()) {
                SelectRenderTarget(it->second);
            } else {
                targets.pending_cimg = 0;
            }
            return;
        }
        if (it == targets.render_targets.end()) {
            // The previous target's read is queued now, since current_target is about to lose its
            // address.
            if (targets.drawing_to_target) {
                StartTargetReadback();
                targets.current_target = 0;
            }
            targets.pending_cimg = address;
            targets.pending_width = width;
            targets.pending_load = load;
            return;
        }
        RenderTarget& t = it->second;
        const uintptr_t end = t.address + ImageBytes(t);
        gfx_rtt_finish_readbacks_over(t.address, end);
        if (!e.no_restamp && !Intact(t)) {
            if (gfx_env().texlog) {
                std::fprintf(stderr, "[rtt] target at %p overwritten by the CPU: reloaded\n",
                             reinterpret_cast<void*>(t.address));
            }
            UploadTargetFromMemory(t.fb_id, t.address, t.width, t.height);
            WriteStamp(t);
        }
        if (targets.drawing_to_target) {
            StartTargetReadback();
        }
        // When the same image is set again, the line above has just queued a read of it. That read
        // is stored before new drawing starts.
        gfx_rtt_finish_readbacks_over(t.address, end);
        // Finishing read-backs may have applied forgotten ranges and erased the entry, so the
        // earlier iterator cannot be used here.
        auto again = targets.render_targets.find(address);
        if (again != targets.render_targets.end()) {
            SelectRenderTarget(again->second);
        }
        return;
    }

    // The screen.
    targets.discard_draws = false;
    targets.pending_cimg = 0;
    run.screen_memory_current = load;
    if (targets.drawing_to_target) {
        // Needs current_target, so it runs before the lines that clear it and give drawing back to
        // the screen.
        StartTargetReadback();
        targets.current_target = 0;
        targets.fb_active = false;
        targets.current_fb_entry = nullptr;
        rapi->StartDrawToFramebuffer(output.renders_to_framebuffer ? output.game_framebuffer : 0,
                                     ScreenNoiseScale(this));
        ZeroRenderingArea(this);
        targets.drawing_to_target = false;
    }
    // Memory that is also the depth buffer gets no screen frame buffer of its own, nor does
    // anything when the output goes straight to the window.
    const bool perAddress = address != 0 && output.renders_to_framebuffer && address != rdp->z_buffer_address;
    if (perAddress) {
        int32_t fb;
        auto known = targets.screen_framebuffers.find(address);
        if (known != targets.screen_framebuffers.end()) {
            fb = known->second;
        } else if (targets.screen_framebuffers.empty()) {
            // The first screen address takes over the existing game frame buffer. With two screen
            // buffers in turn, only the second address creates a new one.
            fb = output.game_framebuffer;
            targets.screen_framebuffers[address] = fb;
        } else {
            fb = rapi->CreateFramebuffer();
            uint32_t w, h;
            bool invert;
            ScreenBufferShape(this, &w, &h, &invert);
            rapi->UpdateFramebufferParameters(fb, w, h, output.msaa_level, invert, true, true, true);
            targets.screen_framebuffers[address] = fb;
        }
        // Every list that draws into a screen image gives it a new number: the video interface
        // tells by it a picture drawn here from one the game's code wrote into the buffer.
        if (!frame_loop.redraw_pass) {
            targets.cimg_sequences[address] = ++targets.cimg_sequence_counter;
        }
        if (fb != output.game_framebuffer) {
            Flush();
            output.game_framebuffer = fb;
            rapi->StartDrawToFramebuffer(fb, ScreenNoiseScale(this));
            rapi->ClearFramebuffer(false, true);
            ZeroRenderingArea(this);
        }
        // The insert succeeds once per address until FinishRenderTargets empties the set, so a
        // second G_SETCIMG of the same screen does not copy again over what was drawn since.
        if (gfx_interp_series_incremental() && targets.series_copied.insert(address).second) {
            size_t index;
            auto found = targets.fb_copy_index.find(address);
            if (found != targets.fb_copy_index.end()) {
                index = found->second;
            } else {
                index = targets.fb_copies.size();
                targets.fb_copy_index[address] = index;
                targets.fb_copies.push_back({});
            }
            FramebufferCopy& copy = targets.fb_copies[index];
            // Marks the copy as used in this frame, which keeps ResizeScreenBuffers from retiring
            // it.
            copy.frame = g_frame_counter;
            uint32_t w, h;
            bool invert;
            ScreenBufferShape(this, &w, &h, &invert);
            if (copy.id == 0) {
                if (!targets.retired_fb_copies.empty()) {
                    copy.id = targets.retired_fb_copies.back();
                    targets.retired_fb_copies.pop_back();
                } else {
                    copy.id = rapi->CreateFramebuffer();
                }
                // A retired buffer was shrunk to 1x1 and a new one has no size yet. With 0 here,
                // any sample count from 1 up differs below and the buffer gets its proper size.
                copy.msaa = 0;
            }
            if (copy.msaa != output.msaa_level) {
                copy.msaa = output.msaa_level;
                rapi->UpdateFramebufferParameters(copy.id, w, h, output.msaa_level, invert, true, false, false);
            }
            Flush();
            // The copy runs in opposite directions. The first pass saves the picture as it was
            // before this list drew on it, and a redraw pass puts it back, so that each pass
            // starts from the same picture.
            if (frame_loop.redraw_pass) {
                rapi->CopyFramebuffer(fb, fb, copy.id, static_cast<int>(w), static_cast<int>(h));
            } else {
                rapi->CopyFramebuffer(fb, copy.id, fb, static_cast<int>(w), static_cast<int>(h));
            }
        }
    }
    uint32_t nativeWidth = 0, nativeHeight = 0;
    if (!targets.fb_active && address != rdp->z_buffer_address &&
        gfx_screen_native_size(width, &nativeWidth, &nativeHeight)) {
        output.native_width = nativeWidth;
        output.native_height = nativeHeight;
    }
    if (perAddress && !run.margin_clear_done) {
        run.margin_clear_done = true;
        // Only an output wider than 4:3, with a little tolerance, has side margins: 640x480 is
        // 1.333 and is skipped, 1280x720 is 1.778 and is cleared.
        if (output.current_height != 0 && !e.no_margin_clear &&
            static_cast<double>(output.current_width) / output.current_height > 1.3466667) {
            // Sends out what was batched under the game's own state before that state is replaced
            // for the two rectangles.
            Flush();
            const RGBA fill = rdp->fill_color;
            const uint32_t h = rdp->other_mode_h, l = rdp->other_mode_l;
            const uint64_t combine = rdp->combine_mode;
            const ScreenArea scissor = rdp->scissor;
            rdp->fill_color = {0, 0, 0, 255};
            rdp->other_mode_h |= 0x300000u;
            rdp->other_mode_l = 0;
            rdp->scissor = {0, 0, output.current_width, output.current_height};
            rdp->viewport_or_scissor_changed = true;
            // In quarter pixels: a native width of 320 gives 16, which is 4 pixels on each side,
            // and 640 gives 32, which is 8. The left rectangle stops 4 units short because a fill
            // rectangle includes its last pixel.
            const int32_t inset = run.margin_inset ? static_cast<int32_t>(output.native_width / 80) * 4 : 0;
            FillRectangle(-16384, -16384, inset - 4, 16384);
            FillRectangle(static_cast<int32_t>(output.native_width) * 4 - inset, -16384,
                          static_cast<int32_t>(output.native_width) * 4 + 16384, 16384);
            // The rectangles must be drawn while the temporary state is in force, so the batch
            // goes out before the game's values return.
            Flush();
            rdp->fill_color = fill;
            rdp->other_mode_h = h;
            rdp->other_mode_l = l;
            rdp->combine_mode = combine;
            rdp->scissor = scissor;
            rdp->viewport_or_scissor_changed = true;
            rendering_state.scissor = {};
        }
    }
}

// ---- Per frame and per run.

void Interpreter::UpdateResizedFramebuffers() {
    // Off-screen targets were created without resize and are passed over, so their size keeps
    // matching the image in game memory.
    for (auto& [id, e] : targets.framebuffers) {
        if (e.resize) {
            const double nw = (e.native_width >> 1) * 2.0, nh = (e.native_height >> 1) * 2.0;
            const auto rw = static_cast<uint32_t>(
                std::max(1.0, std::nearbyint(nw != 0 ? output.current_width / nw * e.orig_width : e.orig_width)));
            const auto rh = static_cast<uint32_t>(
                std::max(1.0, std::nearbyint(nh != 0 ? output.current_height / nh * e.orig_height : e.orig_height)));
            // The backend is called only when the rounded size really differs, not on every frame.
            if (rw != e.applied_width || rh != e.applied_height) {
                e.applied_width = rw;
                e.applied_height = rh;
                rapi->UpdateFramebufferParameters(id, rw, rh, 1, true, true, true, true);
            }
        }
    }
}

void Interpreter::ResizeScreenBuffers() {
    uint32_t w, h;
    bool invert;
    ScreenBufferShape(this, &w, &h, &invert);
    for (const auto& [address, fb] : targets.screen_framebuffers) {
        if (fb != 0 && fb != output.game_framebuffer) {
            rapi->UpdateFramebufferParameters(fb, w, h, output.msaa_level, invert, true, true, true);
        }
    }
    if (targets.fb_copies.empty()) {
        return;
    }
    // Maps each old position to its new one while the list is closed up. If the second of three
    // copies is retired, it becomes 0, SIZE_MAX, 1.
    std::vector<size_t> moved(targets.fb_copies.size(), SIZE_MAX);
    size_t kept = 0;
    for (size_t i = 0; i < targets.fb_copies.size(); ++i) {
        FramebufferCopy& c = targets.fb_copies[i];
        if (g_frame_counter - c.frame > 90) {
            if (c.id != 0) {
                // The buffer is shrunk rather than deleted, and its number is kept for
                // SetColorImage to use again for a later copy.
                rapi->UpdateFramebufferParameters(c.id, 1, 1, 1, invert, true, false, false);
                targets.retired_fb_copies.push_back(c.id);
            }
            continue;
        }
        if (c.id != 0) {
            rapi->UpdateFramebufferParameters(c.id, w, h, output.msaa_level, invert, true, false, false);
            // Keeps the recorded sample count in step, so SetColorImage does not set the same
            // parameters a second time.
            c.msaa = output.msaa_level;
        }
        moved[i] = kept;
        targets.fb_copies[kept++] = c;
    }
    if (kept == targets.fb_copies.size()) {
        return;
    }
    targets.fb_copies.resize(kept);
    // The address table still holds old positions. Entries of retired copies are removed and the
    // others moved, or an address would lead to another screen's copy or past the end.
    for (auto it = targets.fb_copy_index.begin(); it != targets.fb_copy_index.end();) {
        const size_t to = it->second < moved.size() ? moved[it->second] : SIZE_MAX;
        if (to == SIZE_MAX) {
            it = targets.fb_copy_index.erase(it);
        } else {
            it->second = to;
            ++it;
        }
    }
}

// Ends a run that may have stopped while still drawing into a target. Its pixels are queued for
// reading as if the game had moved on to the screen, and the per-run marks are cleared so the next
// run copies each screen again.
void Interpreter::FinishRenderTargets() {
    if (targets.drawing_to_target) {
        StartTargetReadback();
        targets.current_target = 0;
        targets.drawing_to_target = false;
    }
    targets.discard_draws = false;
    targets.pending_cimg = 0;
    targets.series_copied.clear();
    gfx_port_end_run();
}

void gfx_rtt_reset_for_tests() {
    // Clears the read flag too, so the next call of Env looks at the environment again and a test
    // can change the switches.
    g_rtt_env = {};
    std::lock_guard<std::mutex> lock(g_forget_mutex);
    g_forgotten.clear();
}

}  // namespace Fast
