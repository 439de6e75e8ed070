/*
 * Formats debug texts into scratch-heap entries on two linked lists and turns them into
 * texture-rectangle commands at frame end. The printing calls only queue; DebugText_Draw loads the
 * caller's list pointer into g_list, sets up the font, draws both queues and hands the pointer
 * back. The frame queue is freed right after drawing, while the sticky queue stays until its
 * shared timer runs out or it is cleared. The glyph, string and begin/end calls write through
 * g_list, so it must point at a live list first.
 */
#include "graphics/utilities.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"

namespace {

struct DebugTextEntry {
    DebugTextEntry* next;
    int16_t x;
    int16_t y;
    char text[1];
};

DebugTextEntry* g_frame_queue;
DebugTextEntry* g_sticky_queue;
int32_t g_sticky_timer;
Gfx* g_list;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&g_list, w0, w1);
}

int32_t Queue(DebugTextEntry** queue, int32_t x, int32_t y, const char* format, va_list args) {
    char text[kDebugTextMax + 1];
    int n = std::vsnprintf(text, sizeof text, format, args);
    if (n <= 0) {
        return n < 0 ? 0 : n;
    }
    // vsnprintf returns the length before cutting, so a 300-character text gives 300 here while
    // the buffer holds 255.
    if (n > kDebugTextMax) {
        n = kDebugTextMax;
    }
    // The 13 is the 12 bytes in front of text, with an 8-byte next pointer, plus the terminator: a
    // 5-character text takes 18.
    auto* entry = static_cast<DebugTextEntry*>(Heap_AllocScratch(uint32_t(n) + 13));
    if (entry == nullptr) {
        return n;
    }
    entry->x = int16_t(x);
    entry->y = int16_t(y);
    std::memcpy(entry->text, text, size_t(n));
    entry->text[n] = 0;
    entry->next = *queue;
    *queue = entry;
    return n;
}

void FreeQueue(DebugTextEntry** queue) {
    for (DebugTextEntry* e = *queue; e != nullptr;) {
        DebugTextEntry* next = e->next;
        Heap_FreeScratch(e);
        e = next;
    }
    *queue = nullptr;
}

void Glyph(int32_t x, int32_t y, int32_t n, int32_t scale) {
    const int32_t w = 6 * scale;
    const int32_t h = 8 * scale;
    Emit(0xE4000000u | uint32_t((x + w) & 0x3FF) << 14 | uint32_t((y + h) * 4 & 0xFFF),
         uint32_t(x & 0x3FF) << 14 | uint32_t(y & 0x3FF) << 2);
    // 'A' is code 65, so n is 33: column 1, row 2, texel (6, 16). The shift by 5 makes room for
    // the fraction bits of the texture coordinates.
    const uint32_t s = uint32_t((n % 16) * 6) << 5;
    const uint32_t t = uint32_t((n / 16) * 8) << 5;
    Emit(0xE1000000, (s & 0xFFFF) << 16 | (t & 0xFFFF));
    // Texels per pixel: 1.0, or 0.5 at scale 2, so the doubled rectangle still covers one 6x8
    // cell.
    Emit(0xF1000000, scale == 1 ? 0x04000400 : 0x02000200);
}

}  // namespace

int32_t DebugText_Print(int32_t x, int32_t y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t n = Queue(&g_frame_queue, x, y, format, args);
    va_end(args);
    return n;
}
int32_t DebugText_PrintSticky(int32_t x, int32_t y, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t n = Queue(&g_sticky_queue, x, y, format, args);
    va_end(args);
    // One timer serves the whole queue, so a new print also prolongs older texts.
    g_sticky_timer = 0;
    return n;
}

void DebugText_BeginDraw() {
    Emit(0xE7000000, 0);
    Emit(0xE3000A01, 0);
    Emit(0xE3000C00, 0);
    Emit(0xE3001201, 0);
    Emit(0xFA000000, 0xFFFFFFFF);
    Emit(0xE200001C, 0x0F0A7008);
    Emit(0xFC119623, 0xFF2FFFFF);
    Emit(0xFD700000, uint64_t(reinterpret_cast<uintptr_t>(DebugFont)));
    Emit(0xF5700000, 0x07018070);
    Emit(0xE6000000, 0);
    Emit(0xF3000000, 0x0747F156);
    Emit(0xE7000000, 0);
    Emit(0xF5600C00, 0x00018070);
    Emit(0xF2000000, 0x0017C0BC);
}

void DebugText_EndDraw() {
    Emit(0xE7000000, 0);
    Emit(0xE3000C00, 0x00080000);
    Emit(0xE3001201, 0x00002000);
    Emit(0xE2001E01, 0);
    Emit(0xD7000000, 0xFFFFFFFF);
}

void DebugText_DrawGlyph(int32_t x, int32_t y, int32_t code) {
    Glyph(x, y, (code & 0x7F) - 32, 1);
}
void DebugText_DrawGlyphHiRes(int32_t x, int32_t y, int32_t code) {
    Glyph(2 * x, 2 * y, (code & 0x7F) - 32, 2);
}

// Returns the x after the last cell, skipped characters included: "AB" from 10 gives 22.
int32_t DebugText_DrawString(int32_t x, int32_t y, const char* text, int32_t hi_res) {
    for (; *text != 0; text++, x += 6) {
        const int32_t n = (*text & 0x7F) - 32;
        if (n <= 0) {
            continue;  // a space, or a control character without a glyph
        }
        if (hi_res == 0) {
            Glyph(x, y, n, 1);
        } else if (hi_res == 1) {
            Glyph(2 * x, 2 * y, n, 2);
        }
    }
    return x;
}

void DebugText_Draw(Gfx** list, int32_t hi_res) {
    if (g_frame_queue != nullptr || g_sticky_queue != nullptr) {
        g_list = *list;
        DebugText_BeginDraw();
        for (DebugTextEntry* e = g_frame_queue; e != nullptr; e = e->next) {
            DebugText_DrawString(e->x, e->y, e->text, hi_res);
        }
        FreeQueue(&g_frame_queue);
        for (DebugTextEntry* e = g_sticky_queue; e != nullptr; e = e->next) {
            DebugText_DrawString(e->x, e->y, e->text, hi_res);
        }
        DebugText_EndDraw();
        *list = g_list;
    }
    // The 900th draw after a sticky print finds 899 here, so the texts are drawn that one last
    // time above before being freed.
    if (g_sticky_timer >= 899) {
        g_sticky_timer = 0;
        FreeQueue(&g_sticky_queue);
    } else {
        g_sticky_timer++;
    }
}

void DebugText_ClearSticky() {
    FreeQueue(&g_sticky_queue);
}

void func_80049ED0() {}
