// The frame every debug tool follows: its heap region, display lists, screen, shared assets, text
// printer and the interface graphics as game segment 1; the fade protocol of its loop; and the
// teardown that frees all of it in order. A tool fills a ToolFrame with its values, calls
// ToolFrame_Begin, does its own set-up, runs its loop with ToolFrame_Fade and ends with
// ToolFrame_End. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ScreenContext;

struct ToolFrame {
    uint32_t tag;                  // the tool's heap region (HeapTag)
    uint32_t display_lists = 0x10000;
    bool create_screen = true;     // false: the tool makes its screens itself
    int32_t hi_res = 1, screen_flag = 0, frame_buffers = 2, depth = 0, retraces = 2;
    uint16_t common = 3;           // Archive_OpenCommon flags
    int32_t font_bits = 0x1B;      // Text_CreatePrinter flags
    ScreenContext* screen = nullptr;
};

// Steps 1-4 of the frame: region, display lists, screen (unless the tool makes its own), shared
// assets, printer, segment 1. The tool loads its message and sprite files after this.
void ToolFrame_Begin(ToolFrame& frame);
// Opens the screen, presents two blank frames and starts the fade-in of the given frames.
void ToolFrame_Open(ToolFrame& frame, int32_t fade_in = 5);
// The fade protocol: state 0 waits for the fade-in, 1 is the tool's own (leave = true starts the
// 5-frame fade-out and moves to 2), 2 waits for black, 3 ends the loop.
int32_t ToolFrame_Fade(int32_t state, bool leave);
// Closes the screen the tool opened (a tool that rebuilds its screen closes the old one so).
void ToolFrame_Close(ToolFrame& frame);
// A tool that rebuilds its screen (a resolution change): the screen made under its own region and
// opened (ToolFrame_Open), and closed with that region popped (which frees what the screen had).
void ToolFrame_OpenScreen(ToolFrame& frame, uint32_t region, bool hi_res);
void ToolFrame_CloseScreen(ToolFrame& frame, uint32_t region);
// A count from the cartridge held in a 16-bit index field: at most 32,767.
int16_t ToolFrame_HeldCount(uint32_t n);
// A text of the tool's data image, cut at its end.
template <size_t N>
const char* ToolFrame_DataText(const uint8_t (&bytes)[N], char (&out)[N + 1]) {
    std::memcpy(out, bytes, N);
    out[N] = 0;
    return out;
}
// Screen_Close (when a screen is open), printer, assets, display lists, then the region's pop.
void ToolFrame_End(ToolFrame& frame);
// A display list of the resident data or of a loaded fragment's, by its console address, called
// from the list being built.
void ToolFrame_CallList(uint32_t address);
// Pad 1's words: held, newly pressed and pressed-or-repeated (zeros without a pad).
uint16_t ToolFrame_Held();
uint16_t ToolFrame_Pressed();
uint16_t ToolFrame_Repeated();
