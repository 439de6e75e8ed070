/*
 * Records drawing commands into two buffers that take turns. Commands grow up from the start of
 * the current buffer at gGfxWritePos, temporary records are taken downwards from its end, and
 * g_lists.tail is the border between the two. Gfx_SwapDisplayList starts an empty list;
 * Gfx_SetColorImage then has to name a target before fills, scissors and clipping have any effect.
 * That target, its clip rectangle and the wide-screen margin are state that the later calls share.
 */
#include "graphics/display_list.h"

#include <cstdio>
#include <cstring>

#include "kernel/heap.h"
#include "host/dl/dl.h"

Gfx* gGfxWritePos;
uint8_t gGfx2dAlpha = 255;

namespace {

constexpr uint32_t kTagDyn0 = 0x44594E30;  // "DYN0"
constexpr uint32_t kTagDyn1 = 0x44594E31;  // "DYN1"

DisplayListBuffer g_lists;
GfxImage* g_color_image;
// Edges are inclusive: a 320 by 240 image gives 0 to 319 and 0 to 239.
GfxRect g_clip;
int32_t g_wide_margin;
int32_t g_wide_width;
bool g_frame_end;
bool g_full_reported;

Gfx* CurrentStart() {
    return g_lists.buffers[g_lists.index];
}

// The end is included on purpose: a pointer that has reached the tail must still meet the limit in
// Gfx_Append, or the next command would overwrite the temporary records.
bool InCurrentBuffer(const Gfx* at) {
    const Gfx* start = CurrentStart();
    return start != nullptr && at >= start && reinterpret_cast<const uint8_t*>(at) <= g_lists.tail;
}

void Sync(Gfx** list) {
    Gfx_Append(list, 0xE7000000, 0);
}

// The lower right corner is the last pixel inside, in quarter pixels: x 0 with width 320 gives 319
// * 4, y 0 with height 240 gives 239 * 4 = 956.
uint32_t FillRectWord0(int32_t x, int32_t y, int32_t width, int32_t height) {
    return 0xF6000000u | uint32_t((x + width - 1) & 0x3FF) << 14 | uint32_t((y + height - 1) * 4 & 0xFFF);
}
uint32_t FillRectWord1(int32_t x, int32_t y) {
    return uint32_t(x & 0x3FF) << 14 | uint32_t(y & 0x3FF) << 2;
}

uint32_t ColorImageWord(const GfxImage* image) {
    return 0xFF000000u | uint32_t(image->format & 7) << 21 | uint32_t(image->size_code & 3) << 19 |
           uint32_t((image->width - 1) & 0xFFF);
}

uint64_t Pointer(const void* p) {
    return uint64_t(reinterpret_cast<uintptr_t>(p));
}

// Clears the depth image over the rectangle and sets the colour image back.
void ClearDepth(Gfx** list, int32_t x, int32_t y, int32_t width, int32_t height) {
    // The caller has already set fill mode and checked that the colour image and its depth image
    // exist.
    const GfxImage* depth = g_color_image->depth;
    Gfx_Append(list, ColorImageWord(depth), Pointer(depth->pixels));
    // One fill word holds two 16-bit depth values. It replaces the fill colour, so a colour fill
    // that follows has to set its own.
    Gfx_Append(list, 0xF7000000, 0xFFFCFFFC);
    Gfx_Append(list, FillRectWord0(x, y, width, height), FillRectWord1(x, y));
    // The depth fill has to finish before the target changes back to the colour image.
    Sync(list);
    Gfx_Append(list, ColorImageWord(g_color_image), Pointer(g_color_image->pixels));
}

void FillMode(Gfx** list) {
    Sync(list);
    Gfx_Append(list, 0xE3000A01, 0x00300000);
    // Clears the render mode, so that no blending or depth setting of earlier drawing carries into
    // the fill.
    Gfx_Append(list, 0xE200001C, 0);
}

}  // namespace

bool Gfx_Append(Gfx** list, uint32_t w0, uint64_t w1) {
    Gfx* at = *list;
    if (at == nullptr) {
        return false;  // no list (none allocated, or the heap had no room): nothing is drawn
    }
    // A pointer outside the current buffer, such as one into a caller's own array, is not bounded
    // here; its owner must leave room.
    if (InCurrentBuffer(at)) {
        const uint8_t* limit = g_lists.tail - (g_frame_end ? 0 : kGfxFrameEndMargin * sizeof(Gfx));
        if (limit < reinterpret_cast<const uint8_t*>(CurrentStart()) ||
            reinterpret_cast<const uint8_t*>(at + 1) > limit) {
            if (!g_full_reported) {
                g_full_reported = true;
                std::fprintf(stderr, "[gfx] display list full\n");
            }
            return false;
        }
    }
    at->w0 = w0;
    at->w1 = w1;
    *list = at + 1;
    return true;
}

void Gfx_SetFrameEndWrites(bool frame_end) {
    g_frame_end = frame_end;
}

const DisplayListBuffer* Gfx_GetDisplayListBuffer() {
    return &g_lists;
}

void Gfx_AllocDisplayLists(uint32_t size, int32_t side) {
    // The size counts 8-byte commands and each takes 16 bytes here: 4096 gives 512 commands in
    // 8192 bytes. A remainder below 8 is dropped.
    g_lists.size = (size / 8) * 16;
    g_lists.buffers[0] = static_cast<Gfx*>(Heap_AllocWithCallback(g_lists.size, side, kTagDyn0, nullptr));
    g_lists.buffers[1] = static_cast<Gfx*>(Heap_AllocWithCallback(g_lists.size, side, kTagDyn1, nullptr));
    // The swap flips the index first, so recording begins in buffers[1].
    g_lists.index = 0;
    Gfx_SwapDisplayList();
}

void Gfx_SwapDisplayList() {
    // The other buffer keeps its commands and temporary records until the next swap comes back to
    // it; what the new current buffer held is given up.
    g_lists.index ^= 1;
    Gfx* start = CurrentStart();
    gGfxWritePos = start;
    g_lists.tail = start != nullptr ? reinterpret_cast<uint8_t*>(start) + g_lists.size : nullptr;
    g_full_reported = false;
    dl_begin_frame_list(start);
}

void Gfx_FreeDisplayLists() {
    Gfx* dyn0 = g_lists.buffers[0];
    Gfx* dyn1 = g_lists.buffers[1];
    // From here a swap finds no buffer and sets gGfxWritePos to null, which makes Gfx_Append drop
    // commands until lists are allocated again.
    g_lists.buffers[0] = g_lists.buffers[1] = nullptr;
    g_lists.tail = nullptr;
    if (dyn1 != nullptr) {
        Heap_Free(dyn1);
    }
    if (dyn0 != nullptr) {
        Heap_Free(dyn0);
    }
}

uint32_t Gfx_GetDisplayListSpan(Gfx** start, uint32_t* length) {
    Gfx* s = CurrentStart();
    *start = s;
    *length = uint32_t(reinterpret_cast<uint8_t*>(gGfxWritePos) - reinterpret_cast<uint8_t*>(s));
    return *length;
}

void* Gfx_AllocListTail(uint32_t bytes) {
    if (g_lists.tail == nullptr) {
        return nullptr;
    }
    // Records keep 8-byte steps: 13 bytes take 16. A request for 0 bytes moves nothing and returns
    // the present tail.
    const uint32_t rounded = (bytes + 7) & ~7u;
    // The second test is for a write pointer beyond the tail, whose negative distance would wrap
    // to a large unsigned number in the first.
    if (uint32_t(g_lists.tail - reinterpret_cast<uint8_t*>(gGfxWritePos)) < rounded ||
        g_lists.tail < reinterpret_cast<uint8_t*>(gGfxWritePos)) {
        return nullptr;
    }
    g_lists.tail -= rounded;
    return g_lists.tail;
}

// Counts up to the temporary records, the frame end's margin included, so an ordinary append can
// fail while this still reports up to 96 commands of room.
uint32_t Gfx_GetDisplayListFree() {
    if (g_lists.tail == nullptr || g_lists.tail < reinterpret_cast<uint8_t*>(gGfxWritePos)) {
        return 0;
    }
    return uint32_t(g_lists.tail - reinterpret_cast<uint8_t*>(gGfxWritePos));
}

GfxImage* Gfx_AllocImage(int32_t format, int32_t size_code, int32_t width, int32_t height, int32_t side) {
    // One byte per pixel unless the size code says otherwise: 320 by 240 takes 153600 bytes at
    // code 2. At code 0 two pixels share a byte, and an odd count is rounded up.
    uint32_t bytes = uint32_t(width) * uint32_t(height);
    if (size_code == 3) {
        bytes *= 4;
    } else if (size_code == 2) {
        bytes *= 2;
    } else if (size_code == 0) {
        bytes = (bytes + 1) / 2;
    }
    // Record and pixels share one heap block. The 63 spare bytes cover the worst case of rounding
    // the pixel address up to 64.
    auto* image = static_cast<GfxImage*>(Heap_Alloc(uint32_t(sizeof(GfxImage)) + 63 + bytes, side));
    if (image == nullptr) {
        return nullptr;
    }
    Gfx_InitImage(image, format, size_code, width, height, image + 1);
    return image;
}

void* Gfx_InitImage(GfxImage* image, int32_t format, int32_t size_code, int32_t width, int32_t height, void* area) {
    image->format = int16_t(format);
    image->size_code = int16_t(size_code);
    image->width = uint16_t(width);
    image->height = uint16_t(height);
    // A caller's own area needs the same slack unless it is already aligned: an address ending in
    // 0x10 moves up to 0x40.
    image->pixels = reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(area) + 63) & ~uintptr_t(63));
    image->depth = nullptr;
    return image->pixels;
}

void Gfx_AttachDepthImage(GfxImage* image, GfxImage* depth) {
    // A depth image of another size or depth format is ignored and the image keeps the attachment
    // it had.
    if (depth->size_code == 2 && depth->width == image->width && depth->height == image->height) {
        image->depth = depth;
    }
}

GfxImage* Gfx_GetColorImage() {
    return g_color_image;
}

void Gfx_ResetColorImage() {
    g_color_image = nullptr;
    g_clip = GfxRect{0, 0, 0, 0};
}

const GfxRect* Gfx_GetClipRect() {
    return &g_clip;
}

void Gfx_SetColorImage(Gfx** list, GfxImage* image) {
    Sync(list);
    if (image->depth != nullptr) {
        Gfx_Append(list, 0xE2001D00, 0);
        Gfx_Append(list, 0xFE000000, Pointer(image->depth->pixels));
    }
    Gfx_Append(list, ColorImageWord(image), Pointer(image->pixels));
    g_color_image = image;
    Sync(list);
    Gfx_Append(list, 0xED000000, uint32_t(image->width & 0x3FF) << 14 | uint32_t(image->height & 0x3FF) << 2);
    // The fields run left, right, bottom, top, so the last 0 is the top edge.
    g_clip = GfxRect{0, int16_t(image->width - 1), int16_t(image->height - 1), 0};
}

void Gfx_SetScissor(Gfx** list, int16_t x, int16_t y, int16_t width, int16_t height) {
    if (g_color_image == nullptr) {
        return;
    }
    Sync(list);
    // The command takes the right and bottom edges exclusive, g_clip keeps them inclusive: x 10
    // with width 100 sends 110 * 4 and stores 109.
    Gfx_Append(list, 0xED000000u | uint32_t(x & 0x3FF) << 14 | uint32_t(y & 0x3FF) << 2,
               uint32_t((x + width) * 4 & 0xFFF) << 12 | uint32_t((y + height) * 4 & 0xFFF));
    const int16_t x1 = int16_t(x + width - 1);
    const int16_t y1 = int16_t(y + height - 1);
    Rect_SetCorners(&g_clip, x, y, x1, y1);
}

void Gfx_RestoreScissor(Gfx** list) {
    if (g_color_image == nullptr) {
        return;
    }
    // Sends the scissor that g_clip describes, adding 1 to turn its inclusive edges back into
    // exclusive ones.
    const GfxRect clip = g_clip;
    Sync(list);
    Gfx_Append(list, 0xED000000u | uint32_t(clip.left & 0x3FF) << 14 | uint32_t(clip.top & 0x3FF) << 2,
               uint32_t((clip.right + 1) * 4 & 0xFFF) << 12 | uint32_t((clip.bottom + 1) * 4 & 0xFFF));
}

void Rect_SetCorners(GfxRect* rect, int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
    rect->left = x0 < x1 ? x0 : x1;
    rect->right = x0 < x1 ? x1 : x0;
    rect->top = y0 < y1 ? y0 : y1;
    rect->bottom = y0 < y1 ? y1 : y0;
}

int32_t Gfx_ClipRect(GfxRect* rect) {
    if (g_color_image == nullptr) {
        return 0;
    }
    // A side is widened just where the clip reaches the screen's edge. With margin 53 and width
    // 320, a clip of 0 to 319 becomes -53 to 372, while one of 10 to 100 stays as it is.
    const int32_t left = g_clip.left <= 0 ? g_clip.left - g_wide_margin : g_clip.left;
    const int32_t right = g_clip.right >= g_wide_width - 1 ? g_clip.right + g_wide_margin : g_clip.right;
    if (rect->left < left) {
        rect->left = int16_t(left);
    }
    if (rect->right > right) {
        rect->right = int16_t(right);
    }
    if (rect->top < g_clip.top) {
        rect->top = g_clip.top;
    }
    if (rect->bottom > g_clip.bottom) {
        rect->bottom = g_clip.bottom;
    }
    // The rectangle has been changed even when the answer is 0, so it is not to be drawn then.
    return rect->right >= rect->left && rect->bottom >= rect->top ? 1 : 0;
}

int32_t gfx_set_wide_margin(int32_t margin, int32_t width) {
    g_wide_margin = margin > 0 ? margin : 0;
    g_wide_width = width;
    return g_wide_margin;
}

int32_t Gfx_GetWideMargin() {
    return g_wide_margin;
}

void Gfx_FillRect(Gfx** list, int32_t x, int32_t y, int32_t width, int32_t height, uint16_t color) {
    if (g_color_image == nullptr) {
        return;
    }
    // The list is left in fill mode; the caller sets the cycle type for whatever it draws next.
    FillMode(list);
    if (g_color_image->depth != nullptr) {
        ClearDepth(list, x, y, width, height);
    }
    Sync(list);
    // Two 16-bit pixels fill the word: 0xF801 becomes 0xF801F801. This has to follow ClearDepth,
    // which leaves the depth value as the fill colour.
    Gfx_Append(list, 0xF7000000, uint32_t(color) * 0x10001u);
    Gfx_Append(list, FillRectWord0(x, y, width, height), FillRectWord1(x, y));
}

void Gfx_ClearDepthRect(Gfx** list, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (g_color_image == nullptr || g_color_image->depth == nullptr) {
        return;
    }
    FillMode(list);
    ClearDepth(list, x, y, width, height);
}

void Gfx_ClearScreen(Gfx** list, uint16_t color) {
    if (g_color_image == nullptr) {
        return;
    }
    Gfx_FillRect(list, 0, 0, g_color_image->width, g_color_image->height, color);
}
