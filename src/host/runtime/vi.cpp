#include "host/runtime/vi.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/sp_task.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;
constexpr size_t kWords = kPixels * 2 / 8;
constexpr int kStripRows = 6;
constexpr int kStrips = kHeight / kStripRows;
constexpr auto kSwapWait = std::chrono::nanoseconds(200000000);

struct ViState {
    void* pending = nullptr;
    void* current = nullptr;
    bool repeatLine = false;
    bool black = false;
    float xScale = 1.0f;
    uint64_t taken = 0;  // swaps taken so far: a waiting swap watches it move
};

std::mutex g_vi_mutex;
std::condition_variable g_vi_cv;
ViState g_vi;

std::mutex g_fb_mutex;
std::unordered_set<const void*> g_registered;

ViHooks g_hooks;

// Main thread only.
struct PresentMemory {
    std::unordered_map<const void*, uint64_t> stamps;
    uint64_t hash = 0;
    bool black = false;
    bool cpuPresent = false;
    uint64_t lastCheck = UINT64_MAX;
};
PresentMemory g_present;

struct PictureTracking {
    std::unordered_map<uint64_t, uint64_t> lastSeen;
    size_t loops = 0;
};
std::mutex g_picture_mutex;
PictureTracking g_pictures;
std::atomic<uint64_t> g_last_new_picture{0};

std::mutex g_shot_mutex;
std::vector<uint64_t> g_shots;
size_t g_shot_cursor = 0;
bool g_shots_read = false;

// The display list of a CPU present and its two strip images.
struct ViGfx {
    uint64_t w0;
    uint64_t w1;
};
ViGfx g_list[10 + kStrips * 10 + 2];
alignas(8) uint16_t g_black_strip[kWidth * kStripRows];
alignas(8) uint16_t g_repeat_strip[kWidth * kStripRows];
// The picture as it was when it was shown: the strips are drawn from this copy, never from the
// game's memory, which game threads may be drawing into meanwhile.
alignas(8) uint64_t g_shown[kWords];

RtCachedSwitch<bool> g_trace([] { return rt_env_present("PORT_TRACE_VI"); });
RtCachedSwitch<bool> g_trace_pictures([] { return rt_env_present("PORT_TRACE_PICTURES"); });
RtCachedSwitch<uint64_t> g_loop_window([] {
    const char* v = rt_env_raw("PORT_LOOP_WINDOW");
    return v != nullptr ? static_cast<uint64_t>(std::strtoull(v, nullptr, 10)) : uint64_t{600};
});

uint64_t ptr_word(const void* p) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
}

uint64_t stamp_of(const void* fb) {
    return g_hooks.framebuffer_stamp != nullptr ? g_hooks.framebuffer_stamp(fb) : 0;
}

void trace_cpu_present(const void* fb, bool black) {
    const auto* px = static_cast<const uint16_t*>(fb);
    int nonzero = 0;
    int top = 0;
    for (size_t i = 0; i < kPixels; i++) {
        if (px[i] != 0) {
            nonzero++;
            top += i < 5120 ? 1 : 0;
        }
    }
    std::fprintf(stderr, "[vi] CPU present %p black %d frame %llu\n", fb, black ? 1 : 0,
                 static_cast<unsigned long long>(clock_retrace_count()));
    std::fprintf(stderr, "[vi]   nonzero %d (top16 rows %d); first:", nonzero, top);
    int shown = 0;
    for (size_t i = 0; i < kPixels && shown < 12; i++) {
        if (px[i] != 0) {
            std::fprintf(stderr, " %d:%04x", static_cast<int>(i), px[i]);
            shown++;
        }
    }
    std::fprintf(stderr, "\n");
}

// Takes the picture out of the game's memory as the console's video interface scans it out: at
// any moment, while game threads may be drawing into it. Its reads are therefore left out of
// ThreadSanitizer's accounting (word by word, so that the copy is no library call, which the
// sanitizer would watch); what is drawn is the copy.
__attribute__((no_sanitize("thread"), optimize("no-tree-loop-distribute-patterns"))) const uint16_t* take_picture(
    const void* framebuffer) {
    const auto* words = static_cast<const volatile uint64_t*>(framebuffer);
    for (size_t i = 0; i < kWords; i++) {
        g_shown[i] = words[i];
    }
    return reinterpret_cast<const uint16_t*>(g_shown);
}

// Builds the strips that draw the buffer (from its copy) and hands them to the draw.
void vi_detect_wide_fill(void* fb, bool black, float xScale, bool repeat) {
    size_t n = 0;
    auto put = [&n](uint64_t w0, uint64_t w1) { g_list[n++] = ViGfx{w0, w1}; };
    put(0xE7000000, 0);
    // The buffer's memory holds the picture (G_NOOP kind 81 before its G_SETCIMG): the interpreter
    // skips a game's copies of a frame buffer onto itself, but draws these strips
    // (cpu_picture_on_opengl_test.cpp, label opengl, with and without multisampling).
    put(0x00510001, 0);
    put(0xFF10013F, ptr_word(fb));
    put(0xED000000, 0x005003C0);
    put(0xE3000A01, 0);
    put(0xE200001C, 0x0F0A4000);
    put(0xFCFFFFFF, 0xFFFCF279);
    put(0xE3000C00, 0);
    put(0xE3001201, 0);
    put(0xE3001001, 0);

    const uint16_t* px = black ? nullptr : take_picture(fb);
    const bool wide = g_hooks.last_frame_wide != nullptr && g_hooks.last_frame_wide();
    bool oneColour = false;
    bool fill = wide;
    if (!black && fill) {
        const size_t count = repeat ? static_cast<size_t>(kWidth) : kPixels;
        oneColour = std::all_of(px, px + count, [first = px[0]](uint16_t p) { return p == first; });
        fill = oneColour;
    }
    if (g_trace.Get()) {
        std::fprintf(stderr, "[vi] wide fill %d (last frame wide %d, one colour %d, repeat %d)\n", fill ? 1 : 0,
                     wide ? 1 : 0, oneColour ? 1 : 0, repeat ? 1 : 0);
    }
    repeat = repeat && !black;
    auto strip = [&put](const void* image) {
        put(0xFD10013F, ptr_word(image));
        put(0xF510A000, 0x07080200);
        put(0xE6000000, 0);
        put(0xF4000000, 0x074FC014);
        put(0xE7000000, 0);
        put(0xF510A000, 0x00080200);
        put(0xF2000000, 0x004FC014);
    };
    if (fill) {
        strip(black ? static_cast<const void*>(g_black_strip) : static_cast<const void*>(px));
        put(0xE45003C0, 0);
        put(0xE1000000, 0);
        put(0xF1000000, 0);
    } else {
        if (repeat) {
            for (int row = 0; row < kStripRows; row++) {
                std::memcpy(g_repeat_strip + row * kWidth, px, kWidth * sizeof(uint16_t));
            }
        }
        const int columns = static_cast<int>(xScale * 320.0f + 0.5f);
        const uint64_t dsdx = static_cast<uint64_t>(columns * 1024 / 320);
        for (int k = 0; k < kStrips; k++) {
            const void* image = repeat  ? static_cast<const void*>(g_repeat_strip)
                                : black ? static_cast<const void*>(g_black_strip)
                                        : static_cast<const void*>(px + static_cast<size_t>(1920) * k);
            strip(image);
            put(0xE4500018 + 24 * static_cast<uint64_t>(k), 24 * static_cast<uint64_t>(k));
            put(0xE1000000, 0);
            put(0xF1000000, dsdx << 16 | 1024);
        }
    }
    put(0xE9000000, 0);
    put(0xDF000000, 0);

    if (g_hooks.interp_reset != nullptr) {
        g_hooks.interp_reset();
    }
    if (g_hooks.draw != nullptr) {
        g_hooks.draw(g_list);
    }
}

// PORT_SHOT_AT into the sorted list; the caller holds the shot mutex.
void read_shots_locked() {
    g_shots.clear();
    g_shot_cursor = 0;
    g_shots_read = true;
    const char* text = rt_env_raw("PORT_SHOT_AT");
    while (text != nullptr && *text >= '0' && *text <= '9') {
        char* end = nullptr;
        g_shots.push_back(std::strtoull(text, &end, 10));
        if (*end != ',') {
            break;
        }
        text = end + 1;
    }
    std::sort(g_shots.begin(), g_shots.end());
}

[[noreturn]] void end_at_stop_frame() {
    std::fprintf(stderr, "[stop] reached frame %llu\n", static_cast<unsigned long long>(clock_retrace_count()));
    rt_write_end();
    std::fflush(stderr);
    std::_Exit(0);
}

// Draws a CPU-drawn buffer and remembers what was shown.
void cpu_present(void* fb, bool black, bool repeat, float xScale, uint64_t hash) {
    const bool stop = sp_frame_check();
    if (g_trace.Get()) {
        trace_cpu_present(fb, black);
    }
    vi_detect_wide_fill(fb, black, xScale, repeat);
    g_present.cpuPresent = !repeat;
    g_present.hash = repeat ? 0 : hash;
    g_present.black = black;
    if (stop) {
        end_at_stop_frame();
    }
}

}  // namespace

// The picture is the game's memory, which game threads may be drawing into as it is shown (as on
// the console, where the VI scans out while the CPU draws): the hash only detects changes, so its
// reads are left out of ThreadSanitizer's accounting.
__attribute__((no_sanitize("thread"))) uint64_t vi_frame_hash(const void* framebuffer) {
    const auto* bytes = static_cast<const unsigned char*>(framebuffer);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < kWords; i++) {
        uint64_t w;
        std::memcpy(&w, bytes + i * 8, 8);
        h = (h ^ w) * 0x100000001B3ull;
    }
    return h;
}

void vi_swap_buffer(void* framebuffer) {
    {
        std::lock_guard<std::mutex> lock(g_fb_mutex);
        g_registered.insert(framebuffer);
    }
    std::unique_lock<std::mutex> lock(g_vi_mutex);
    g_vi.pending = framebuffer;
    // The main thread takes it at its next drain: it need not wait for its next pass.
    sp_task_wake_drain();
    if (!rt_frame_clock_enabled()) {
        return;
    }
    // However long the main thread takes to come to it (a loaded machine, a first use of a
    // shader): a game thread that went on without it would find the old buffer still shown, and
    // its frames would fall on other retraces than on a fast machine.
    const uint64_t taken = g_vi.taken;
    while (g_vi.taken == taken && !rt_stop_requested()) {
        g_vi_cv.wait_for(lock, kSwapWait);
    }
}

void vi_register_framebuffer(const void* framebuffer) {
    std::lock_guard<std::mutex> lock(g_fb_mutex);
    g_registered.insert(framebuffer);
}

void* vi_get_current_framebuffer() {
    std::lock_guard<std::mutex> lock(g_vi_mutex);
    return g_vi.current;
}

void vi_set_black(uint8_t flag) {
    std::lock_guard<std::mutex> lock(g_vi_mutex);
    g_vi.black = flag != 0;
}

void vi_set_repeat_line(uint8_t flag) {
    std::lock_guard<std::mutex> lock(g_vi_mutex);
    g_vi.repeatLine = flag != 0;
}

void vi_set_mode(const void*) {
    std::lock_guard<std::mutex> lock(g_vi_mutex);
    g_vi.repeatLine = false;
}

void vi_set_x_scale(float x) {
    std::lock_guard<std::mutex> lock(g_vi_mutex);
    g_vi.xScale = x > 0.1f && x < 1.0f ? x : 1.0f;
}

int vi_is_framebuffer(const void* address) {
    std::lock_guard<std::mutex> lock(g_fb_mutex);
    if (g_registered.size() < 2) {
        return -1;
    }
    return g_registered.count(address) != 0 ? 1 : 0;
}

bool rt_frame_clock_enabled() {
    return !rt_realtime();
}

void vi_present() {
    void* taken = nullptr;
    void* candidate = nullptr;
    uint64_t candidateHash = 0;
    bool black;
    bool repeat;
    float xScale;
    {
        std::lock_guard<std::mutex> lock(g_vi_mutex);
        const bool graphicsQueued = sp_task_graphics_queued();
        if (g_vi.pending != nullptr && !graphicsQueued) {
            taken = g_vi.pending;
            g_vi.current = taken;
            g_vi.pending = nullptr;
            g_vi.taken++;
            g_vi_cv.notify_all();
        } else if (g_vi.pending == nullptr && !graphicsQueued && g_vi.current != nullptr && g_present.cpuPresent &&
                   !g_vi.repeatLine) {
            const uint64_t retrace = clock_retrace_count();
            if (retrace != g_present.lastCheck) {
                g_present.lastCheck = retrace;
                const uint64_t hash = vi_frame_hash(g_vi.current);
                if (hash != g_present.hash || g_vi.black != g_present.black) {
                    candidate = g_vi.current;
                    candidateHash = hash;
                }
            }
        }
        black = g_vi.black;
        repeat = g_vi.repeatLine;
        xScale = g_vi.xScale;
    }

    if (taken != nullptr) {
        const uint64_t stamp = stamp_of(taken);
        auto last = g_present.stamps.find(taken);
        if (g_trace.Get()) {
            std::fprintf(stderr, "[vi] swap %p stamp %llu last %lld frame %llu\n", taken,
                         static_cast<unsigned long long>(stamp),
                         last == g_present.stamps.end() ? -1LL : static_cast<long long>(last->second),
                         static_cast<unsigned long long>(clock_retrace_count()));
        }
        if (stamp == 0 || (last != g_present.stamps.end() && last->second == stamp)) {
            cpu_present(taken, black, repeat, xScale, repeat ? 0 : vi_frame_hash(taken));
        } else {
            g_present.cpuPresent = false;
        }
        g_present.stamps[taken] = stamp_of(taken);
    } else if (candidate != nullptr) {
        const uint64_t stamp = stamp_of(candidate);
        auto last = g_present.stamps.find(candidate);
        if (last != g_present.stamps.end() && last->second != stamp) {
            return;
        }
        cpu_present(candidate, black, repeat, xScale, candidateHash);
        g_present.stamps[candidate] = stamp;
    }
}

void picture_track(uint64_t hash) {
    std::lock_guard<std::mutex> lock(g_picture_mutex);
    const uint64_t n = clock_retrace_count();
    const uint64_t window = g_loop_window.Get();
    auto it = g_pictures.lastSeen.find(hash);
    const bool known = it != g_pictures.lastSeen.end();
    const uint64_t previous = known ? it->second : 0;
    const bool isNew = !known || n - previous > window;
    g_pictures.lastSeen[hash] = n;
    if (isNew) {
        if (g_trace_pictures.Get()) {
            std::fprintf(stderr, "[pic] frame %llu new picture %016llx (known %zu)\n", static_cast<unsigned long long>(n),
                         static_cast<unsigned long long>(hash), g_pictures.lastSeen.size());
        }
        g_last_new_picture.store(n);
        g_pictures.loops = 0;
    } else if (previous < g_last_new_picture.load()) {
        g_pictures.loops++;
    }
    if (g_pictures.lastSeen.size() > 20000) {
        for (auto e = g_pictures.lastSeen.begin(); e != g_pictures.lastSeen.end();) {
            e = n - e->second > window ? g_pictures.lastSeen.erase(e) : std::next(e);
        }
    }
}

bool picture_last_new(uint64_t* retrace, size_t* repeats) {
    std::lock_guard<std::mutex> lock(g_picture_mutex);
    if (g_pictures.lastSeen.empty()) {
        return false;
    }
    *retrace = g_last_new_picture.load();
    *repeats = g_pictures.loops;
    return true;
}

void screenshot_frames_init() {
    std::lock_guard<std::mutex> lock(g_shot_mutex);
    read_shots_locked();
}

bool screenshot_frame_due(uint64_t frame) {
    std::lock_guard<std::mutex> lock(g_shot_mutex);
    if (!g_shots_read) {
        read_shots_locked();
    }
    if (g_shot_cursor >= g_shots.size() || g_shots[g_shot_cursor] > frame) {
        return false;
    }
    while (g_shot_cursor < g_shots.size() && g_shots[g_shot_cursor] <= frame) {
        g_shot_cursor++;
    }
    return true;
}

void vi_set_hooks(const ViHooks& hooks) {
    g_hooks = hooks;
}

void vi_reset_for_tests() {
    {
        std::lock_guard<std::mutex> lock(g_vi_mutex);
        g_vi = ViState{};
    }
    {
        std::lock_guard<std::mutex> lock(g_fb_mutex);
        g_registered.clear();
    }
    {
        std::lock_guard<std::mutex> lock(g_picture_mutex);
        g_pictures = PictureTracking{};
        g_last_new_picture.store(0);
    }
    {
        std::lock_guard<std::mutex> lock(g_shot_mutex);
        g_shots.clear();
        g_shot_cursor = 0;
        g_shots_read = false;
    }
    g_present = PresentMemory{};
    g_hooks = ViHooks{};
}
