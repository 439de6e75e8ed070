/*
 * Turns a thread's fault into a register dump drawn straight into a 16-bit frame buffer. The
 * thread entry sleeps on one queue until an event leaves a faulted thread to be found, stops that
 * thread, holds until the button sequence is entered, then draws. Text passes from a numbered
 * format through FormatLine to DrawChars and Fault_DrawChar, which plots the glyph pixels. The
 * drawing calls share the current buffer and width, which Fault_SetFrameBuffer replaces and
 * Fault_Start resets, so a buffer set before the start is lost.
 */
#include "fault.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "heap.h"
#include "input.h"
#include "kernel/game_os.h"
#include "libultra/os_cache.h"
#include "libultra/os_time.h"
#include "libultra/os_vi.h"
#include "host/address/address.h"
#include "host/runtime/clock.h"
#include "host/runtime/ultra_os.h"
#include "host/runtime/vi.h"
#include "video.h"

namespace {

OSThread g_thread;
OSMesgQueue g_queue;
OSMesg g_slot[1];
// The console keeps its first fault frame buffer at the end of its memory, which the host does
// not map: a static buffer of 320 x 240 stands in for it.
alignas(16) uint16_t g_first_buffer[320 * 240];
uint16_t* g_pixels = g_first_buffer;
int32_t g_width = 320;
int32_t g_step;

// Waits multiply by this: 2000 ms is 93,750,000 counts.
constexpr uint64_t kCountsPerMs = 46875;

// Polls the console clock until `counts` have passed since the start of the wait (osSetTime does
// not move the frame clock, so an absolute count could already have passed).
void WaitCounts(uint64_t counts) {
    osSetTime(0);
    uint64_t start = clock_get_time();
    while (clock_get_time() - start < counts) {
    }
}

// Rows of the picture: 480 on a 640-wide buffer, else 240.
int32_t Height() {
    return g_width == 640 ? 480 : 240;
}

const char* Text(const TextPtr& t) {
    return static_cast<const char*>(t.text);
}

// Format numbers start at 1, so 1 to 19 select entries 0 to 18. Any other number gives null, which
// FormatLine turns into an empty line.
const char* Format(int k) {
    return k >= 1 && k <= 19 ? Text(FaultFormats[k - 1]) : nullptr;
}

// Formats one line into the 256-byte buffer; the count of characters kept.
int FormatLine(char (&line)[256], const char* format, va_list args) {
    line[0] = 0;
    if (format == nullptr) {
        return 0;
    }
    // vsnprintf returns the length the full text would have had, so it is clamped to what scratch
    // really holds. A 2000-character result becomes 1023 here and 255 after Fault_CopyText.
    char scratch[1024];
    int n = std::vsnprintf(scratch, sizeof scratch, format, args);
    // A formatting error is passed on as a negative count; the drawing loops then run zero times.
    if (n < 0) {
        return n;
    }
    if (n > 1023) {
        n = 1023;
    }
    return int(Fault_CopyText(line, scratch, size_t(n)) - line);
}

// Each character takes a 6-pixel cell. The code is masked to 7 bits to stay within 128 map
// entries, and 255 marks a character without a glyph, which leaves its cell untouched but still
// advances.
void DrawChars(int32_t x, int32_t y, const char* line, int n) {
    for (int i = 0; i < n; i++) {
        uint8_t g = FaultCharMap[uint8_t(line[i]) & 0x7F];
        if (g != 255) {
            Fault_DrawChar(x + 6 * i, y, g);
        }
    }
}

// The arguments are not checked against the format, so their number and types must match the
// conversions in entry k.
void Line(int32_t x, int32_t y, int k, ...) {
    va_list args;
    va_start(args, k);
    char line[256];
    int n = FormatLine(line, Format(k), args);
    va_end(args);
    DrawChars(x, y, line, n);
}

// Registers are 64 bits wide but shown as 32: 0xFFFFFFFF80001234 becomes 0x80001234.
uint32_t Low(u64 r) {
    return uint32_t(r);
}

// The word stored at a console pc in a loaded fragment; 0 for any other pc (a host thread's pc
// lies in no fragment).
uint32_t WordAt(uint32_t pc) {
    if (pc < 0x81000000u || pc > 0x8FFFFFFFu) {
        return 0;
    }
    uint64_t host = Frag_AddressToPointer(pc);
    // A result of 0 or the unchanged pc means there is no host memory behind the address, so it
    // must not be read.
    if (host == 0 || host == pc) {
        return 0;
    }
    auto* p = reinterpret_cast<const uint8_t*>(host);
    // The bytes are joined in big-endian order whatever the host's own order: 3C 01 80 00 gives
    // 0x3C018000.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

}  // namespace

const char* Fault_CauseName(uint32_t cause) {
    // The exception code sits in bits 2 to 6. Codes 0 to 15 index the table directly, while 23 and
    // 31 use the two entries after them: cause 0x5C is code 23 and takes entry 16.
    uint32_t e = (cause >> 2) & 0x1F;
    if (e <= 15) {
        return Text(FaultCauseNames[e]);
    }
    if (e == 23) {
        return Text(FaultCauseNames[16]);
    }
    if (e == 31) {
        return Text(FaultCauseNames[17]);
    }
    return "Reserved";
}

void Fault_Start() {
    // The console's last 153,600 bytes of memory; see g_first_buffer.
    g_pixels = g_first_buffer;
    g_width = 320;
    // The queue must exist before the thread runs, as the entry registers it for events and then
    // waits on it.
    Os_CreateMesgQueue(&g_queue, g_slot, 1);
    ultra_create_thread(&g_thread, 2, Fault_ThreadEntry, nullptr, nullptr, 128);
    ultra_start_thread(&g_thread);
}

void Fault_SetFrameBuffer(void* pixels, int32_t width) {
    g_pixels = static_cast<uint16_t*>(pixels);
    g_width = width;
}

uint16_t* Fault_FrameBuffer() {
    return g_pixels;
}

int32_t Fault_FrameWidth() {
    return g_width;
}

OSThread* Fault_Thread() {
    return &g_thread;
}

int32_t Fault_SequenceStep() {
    return g_step;
}

OSThread* Fault_FindFaultedThread() {
    // The walk ends at a null link or at the list's end marker of priority -1. Priorities 1 to 126
    // are considered, which leaves out the idle level and this thread at 128; the two low flag
    // bits mark a break or a fault.
    for (OSThread* t = ultra_get_active_queue(); t != nullptr && t->priority != -1; t = t->tlnext) {
        if (t->priority > 0 && t->priority < 127 && (t->flags & 3) != 0) {
            return t;
        }
    }
    return nullptr;
}

void Fault_ThreadEntry(void*) {
    Os_SetEventMesg(OS_EVENT_CPU_BREAK, &g_queue, reinterpret_cast<OSMesg>(uintptr_t(1)));
    Os_SetEventMesg(OS_EVENT_FAULT, &g_queue, reinterpret_cast<OSMesg>(uintptr_t(2)));
    OSThread* faulted = nullptr;
    // The message value is ignored, since the thread flags tell what happened. An event that
    // leaves no thread marked just returns to waiting.
    while (faulted == nullptr) {
        Os_RecvMesg(&g_queue, nullptr, OS_MESG_BLOCK);
        faulted = Fault_FindFaultedThread();
    }
    ultra_stop_thread(faulted);
    Fault_WaitButtonSequence();
    Fault_DrawScreen(faulted);
    // The entry never returns, so the first faulted thread is the one that stays on screen.
    for (;;) {
    }
}

void Fault_WaitButtonSequence() {
    g_step = 0;
    for (;;) {
        Input_StartRead();
        Input_FinishRead();
        uint16_t b = Input_Pressed(0);
        // No press keeps the progress. A wrong press sets it back to 0 and is not itself tried as
        // the first step. The whole button mask is compared, so an extra button pressed at the
        // same moment counts as wrong.
        if (b != 0) {
            if (b == FaultButtonSequence[g_step]) {
                if (++g_step == 10) {
                    return;
                }
            } else {
                g_step = 0;
            }
        }
        WaitCounts(10 * kCountsPerMs);
    }
}

void Fault_DrawScreen(OSThread* thread) {
    const __OSThreadContext& c = thread->context;
    osWritebackDCacheAll();
    Fault_FillRect(25, 20, 270, 25);
    Line(30, 25, 1, int(thread->id), Fault_CauseName(c.cause));
    Line(30, 35, 2, c.pc, c.sr, c.badvaddr);
    // The two header lines are drawn first and left for two seconds before the display is switched
    // to this buffer and the rest is added.
    WaitCounts(2000 * kCountsPerMs);
    vi_set_black(0);
    osViSetYScale(Video_GetYScale());
    vi_set_repeat_line(0);
    vi_swap_buffer(g_pixels);
    Fault_FillRect(25, 45, 270, 185);
    const u64 regs[29] = {c.at, c.v0, c.v1, c.a0, c.a1, c.a2, c.a3, c.t0, c.t1, c.t2,
                          c.t3, c.t4, c.t5, c.t6, c.t7, c.s0, c.s1, c.s2, c.s3, c.s4,
                          c.s5, c.s6, c.s7, c.t8, c.t9, c.gp, c.sp, c.s8, c.ra};
    // Nine rows of three use entries 0 to 26; s8 and ra follow on a line of their own. Row 2 shows
    // a3, t0 and t1 at y 70 with format 5.
    for (int row = 0; row < 9; row++) {
        Line(30, 50 + 10 * row, 3 + row, Low(regs[3 * row]), Low(regs[3 * row + 1]), Low(regs[3 * row + 2]));
    }
    Line(30, 140, 12, Low(c.s8), Low(c.ra));
    Fault_DrawFpcsr(c.fpcsr);
    const __OSfp* fp[16] = {&c.fp0, &c.fp2, &c.fp4, &c.fp6, &c.fp8, &c.fp10, &c.fp12, &c.fp14,
                            &c.fp16, &c.fp18, &c.fp20, &c.fp22, &c.fp24, &c.fp26, &c.fp28, &c.fp30};
    for (int i = 0; i < 16; i++) {
        uint32_t bits;
        std::memcpy(&bits, &fp[i]->f.f_even, 4);
        // Three registers share a row: i = 4 is register 8 at x 120, y 180. The last, i = 15,
        // stands alone at y 220, leaving the two places beside it for the fragment addresses
        // below.
        Fault_DrawFloatReg(30 + 90 * (i % 3), 170 + 10 * (i / 3), 2 * i, &bits);
    }
    // A zero result means the pc lies in no fragment, and the field is left out; ra is treated the
    // same way.
    if (uint32_t a = Frag_PointerToAddress(c.pc)) {
        Line(120, 220, 17, a - 0x20);
    }
    if (uint32_t a = Frag_PointerToAddress(Low(c.ra))) {
        Line(210, 220, 18, a - 0x20);
    }
    WaitCounts(500 * kCountsPerMs);
    Line(210, 140, 19, WordAt(c.pc));
}

void Fault_DrawFpcsr(uint32_t w) {
    Line(30, 155, 13, w);
    // Bits are tested from 17 down to 12 and the first one set is named. With bits 16 and 15 both
    // set, bit 16 wins and name 1 is drawn.
    for (int bit = 17, i = 0; bit >= 12; bit--, i++) {
        if (w & (1u << bit)) {
            Line(132, 155, 14, Text(FaultFpuCauseNames[i]));
            return;
        }
    }
}

void Fault_DrawFloatReg(int32_t x, int32_t y, int32_t n, const uint32_t* bits) {
    uint32_t v = *bits;
    uint32_t exponent = (v >> 23) & 0xFF;
    // Exponent 0 marks a denormal and 255 an infinity or NaN; these get format 16 with just the
    // register number. Plain zero passes as a number, but negative zero, 0x80000000, does not.
    if (v != 0 && (exponent == 0 || exponent == 255)) {
        Line(x, y, 16, int(n));
        return;
    }
    float f;
    std::memcpy(&f, &v, 4);
    Line(x, y, 15, int(n), double(f));
}

void Fault_FillRect(int32_t x, int32_t y, int32_t w, int32_t h) {
    if (g_width == 640) {
        x *= 2;
        y *= 2;
        w *= 2;
        h *= 2;
    }
    if (w <= 0 || h <= 0 || g_pixels == nullptr) {
        return;
    }
    // Only pixels inside the picture are touched.
    int32_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int32_t x1 = x + w > g_width ? g_width : x + w, y1 = y + h > Height() ? Height() : y + h;
    for (int32_t row = y0; row < y1; row++) {
        uint16_t* p = g_pixels + size_t(row) * size_t(g_width);
        for (int32_t col = x0; col < x1; col++) {
            // In a 5-5-5-1 pixel the shift quarters each colour, the mask removes bits that slid
            // in from the neighbouring channel, and the last bit is set again. White 0xFFFF
            // becomes 0x39CF, each channel going from 31 to 7.
            p[col] = uint16_t(((p[col] >> 2) & 0x39CE) | 1);
        }
    }
}

void Fault_DrawChar(int32_t x, int32_t y, int32_t g) {
    if (g_pixels == nullptr || (g_width != 320 && g_width != 640) || g < 0) {
        return;
    }
    int scale = g_width == 640 ? 2 : 1;
    // Five glyphs share seven 32-bit rows, 6 bits each from the top. Glyph 7 uses words 7 to 13
    // and starts at bit 19.
    const uint32_t* rows = FaultFont + (g / 5) * 7;
    int shift = 31 - 6 * (g % 5);
    for (int r = 0; r < 7; r++) {
        for (int k = 0; k < 6; k++) {
            bool ink = (rows[r] >> (shift - k)) & 1;
            // Clear bits are painted too, so a glyph overwrites its whole 6 by 7 cell.
            uint16_t pixel = ink ? kFaultInk : kFaultBackground;
            for (int dy = 0; dy < scale; dy++) {
                for (int dx = 0; dx < scale; dx++) {
                    int32_t px = scale * (x + k) + dx, py = scale * (y + r) + dy;
                    if (px >= 0 && px < g_width && py >= 0 && py < Height()) {
                        g_pixels[size_t(py) * size_t(g_width) + size_t(px)] = pixel;
                    }
                }
            }
        }
    }
}

void Fault_DrawText(int32_t x, int32_t y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char line[256];
    int n = FormatLine(line, format, args);
    va_end(args);
    DrawChars(x, y, line, n);
}

void Fault_Printf(int16_t x, int16_t y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    char line[256];
    int n = FormatLine(line, format, args);
    va_end(args);
    if (n <= 0) {
        return;
    }
    // The box leaves a margin of 6 around the text: ten characters give a width of 72.
    Fault_FillRect(x - 6, y - 6, 6 * n + 12, 19);
    DrawChars(x, y, line, n);
}

void Fault_Wait(int32_t n) {
    WaitCounts(uint64_t(n > 0 ? n : 0) * kCountsPerMs);
}

// The copy does not stop at a zero in the text, so length bytes must be readable there.
char* Fault_CopyText(char* destination, const char* text, size_t length) {
    if (length > 255) {
        length = 255;
    }
    std::memcpy(destination, text, length);
    destination[length] = 0;
    return destination + length;
}
