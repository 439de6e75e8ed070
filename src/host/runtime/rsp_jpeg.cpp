// The picture-decoding task: dequantisation, 8x8 inverse transform, colour conversion and packing
// of one macroblock into the console's 16-bit pixels. Single precision throughout, in the order
// written here, so every build gives the same pixels.
#include "host/runtime/rsp_tasks.h"
#include "host/runtime/rt_env.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Natural (row-major) position of the i-th coefficient in zigzag order.
constexpr uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// M[x][u] = s(u) / 2 * cos((2x + 1) u pi / 16), s(0) = 1 / sqrt(2), s(u) = 1 otherwise.
struct Basis {
    // With u = 0 the entry is about 0.35355 for each x, so a block holding just the first
    // coefficient d comes out as d / 8 in all 64 samples (0.35355 * 0.35355 = 0.125).
    float m[8][8];
    Basis() {
        const double pi = std::acos(-1.0);
        for (int x = 0; x < 8; x++) {
            for (int u = 0; u < 8; u++) {
                const double s = u == 0 ? 1.0 / std::sqrt(2.0) : 1.0;
                m[x][u] = static_cast<float>(s / 2.0 * std::cos((2 * x + 1) * u * pi / 16.0));
            }
        }
    }
};

// Filled once, by whichever thread gets here first (a task may run on a game thread and on the
// main thread); every later call sees the finished table.
const Basis& basis() {
    static const Basis table;
    return table;
}

// -1 not read yet, 0 off, 1 on.
std::atomic<int> g_trace{-1};
// Goes up on each traced call, also past the fifth; only the first kTracedTasks values print.
std::atomic<uint64_t> g_traced{0};
constexpr uint64_t kTracedTasks = 5;

inline uint32_t channel5(float v) {
    if (v < 0.0f) {
        return 0;
    }
    if (v > 255.0f) {
        return 31;
    }
    return static_cast<uint32_t>(v + 0.5f) >> 3;
}

}  // namespace

// The transform is split into a pass along the rows and one along the columns, 512 products each
// instead of 4096 for the direct sum. Results are neither clamped nor shifted; the caller does
// that.
void jpeg_idct_block(const int16_t* coefficients, const uint16_t* table, float* output) {
    const auto& m = basis().m;
    float f[8][8];
    for (int i = 0; i < 64; i++) {
        const int at = kZigzag[i];
        // The first index is the vertical frequency, the second the horizontal: i = 2 gives at =
        // 8, so f[1][0]. Multiplying as floats avoids integer overflow, as 32767 * 65535 does not
        // fit in 32 bits.
        f[at / 8][at % 8] = static_cast<float>(coefficients[i]) * static_cast<float>(table[i]);
    }
    float rows[8][8];
    for (int v = 0; v < 8; v++) {
        for (int x = 0; x < 8; x++) {
            float sum = 0.0f;
            for (int u = 0; u < 8; u++) {
                sum += m[x][u] * f[v][u];
            }
            rows[v][x] = sum;
        }
    }
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            float sum = 0.0f;
            for (int v = 0; v < 8; v++) {
                sum += m[y][v] * rows[v][x];
            }
            output[8 * y + x] = sum;
        }
    }
}

void jpeg_task_run(const void* data) {
    const auto* task = static_cast<const JpegTaskRecord*>(data);
    int trace = g_trace.load(std::memory_order_relaxed);
    if (trace < 0) {
        trace = rt_env_present("PORT_TRACE_JPEG") ? 1 : 0;
        g_trace.store(trace, std::memory_order_relaxed);
    }
    // Counted before the checks below, so a task that is turned away still shows up in the trace.
    if (trace == 1 && g_traced.fetch_add(1, std::memory_order_relaxed) < kTracedTasks) {
        std::fprintf(stderr, "[jpeg] addr=%p mb=%zu mode=%zu q=%p %p %p\n", static_cast<void*>(task->address),
                     static_cast<size_t>(task->mb_count), static_cast<size_t>(task->mode),
                     static_cast<const void*>(task->qtable_y), static_cast<const void*>(task->qtable_u),
                     static_cast<const void*>(task->qtable_v));
    }
    if (task->address == nullptr || task->qtable_y == nullptr || task->qtable_u == nullptr ||
        task->qtable_v == nullptr || task->mb_count == 0) {
        return;
    }

    // Two luma blocks make 4 x 64 coefficients (512 bytes), four make 6 x 64 (768 bytes).
    const int luma = task->mode == 0 ? 2 : 4;
    float blocks[6][64];
    for (int b = 0; b < luma; b++) {
        jpeg_idct_block(task->address + 64 * b, task->qtable_y, blocks[b]);
    }
    // The chroma blocks follow the luma ones directly: at 128 and 192 with two luma blocks, at 256
    // and 320 with four.
    jpeg_idct_block(task->address + 64 * luma, task->qtable_u, blocks[luma]);
    jpeg_idct_block(task->address + 64 * (luma + 1), task->qtable_v, blocks[luma + 1]);
    const float* cb = blocks[luma];
    const float* cr = blocks[luma + 1];

    const int height = luma == 2 ? 8 : 16;
    uint8_t pixels[16 * 16 * 2];
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < 16; x++) {
            // Picks the 8x8 block by quadrant, then the sample in it: x = 9, y = 10 reads block 3
            // at index 8 * 2 + 1 = 17.
            const float lum = blocks[(y >= 8 ? 2 : 0) + (x >= 8 ? 1 : 0)][8 * (y % 8) + x % 8];
            // One chroma sample covers 2 x 2 pixels in the 16-row form but 2 x 1 in the 8-row
            // form, where rows are not halved.
            const int chromaRow = luma == 4 ? y / 2 : y;
            // Chroma is centred on 128: a sample of exactly 128 adds nothing and leaves the pixel
            // grey.
            const float u = cb[8 * chromaRow + x / 2] - 128.0f;
            const float v = cr[8 * chromaRow + x / 2] - 128.0f;
            const float r = v * 1.402f + lum;
            const float g = (u * -0.344136f + lum) + v * -0.714136f;
            const float b = u * 1.772f + lum;
            // Full red alone gives (31 << 11) | 1 = 0xF801, stored as F8 01 whatever the host's
            // byte order.
            const uint32_t pixel = (channel5(r) << 11) | (channel5(g) << 6) | (channel5(b) << 1) | 1u;
            pixels[2 * (16 * y + x)] = static_cast<uint8_t>(pixel >> 8);
            pixels[2 * (16 * y + x) + 1] = static_cast<uint8_t>(pixel);
        }
    }
    // The pixels need 256 or 512 bytes, less than the coefficients they replace. The rest of the
    // buffer keeps its old coefficients.
    std::memcpy(task->address, pixels, static_cast<size_t>(height) * 32);
}

void jpeg_reset_for_tests() {
    g_trace.store(-1);
    g_traced.store(0);
}
