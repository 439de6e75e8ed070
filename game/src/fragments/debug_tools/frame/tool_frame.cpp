/*
 * Takes a debug tool through the set-up, opening, fading and teardown of its screen and shared
 * resources. ToolFrame_Begin pushes the tool's heap region before it makes anything, and
 * ToolFrame_End pops that region last, after the screen, printer, assets and display lists are
 * given up. One flag for the whole module remembers whether a screen is open, so a second close
 * does nothing. A tool that changes resolution nests a further region inside its own with the
 * OpenScreen and CloseScreen pair.
 */
#include "fragments/debug_tools/frame/tool_frame.h"

#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "host/dl/dl.h"

namespace {

// The shared interface graphics file every tool has as segment 1.
constexpr uint32_t kInterfaceStart = 0x446E30, kInterfaceEnd = 0x447D00;

// Set only by ToolFrame_Open, so a screen that was created but never opened is not passed to
// Screen_Close.
bool g_screen_open = false;

}  // namespace

void ToolFrame_Begin(ToolFrame& frame) {
    Heap_PushRegion(frame.tag);
    Gfx_AllocDisplayLists(frame.display_lists, 0);
    frame.screen = frame.create_screen ? Screen_Create(frame.hi_res, frame.screen_flag, frame.frame_buffers,
                                                       frame.depth, frame.retraces, 1)
                                       : nullptr;
    Archive_OpenCommon(frame.common);
    Text_CreatePrinter(frame.font_bits, 0);
    Seg_LoadFile(1, kInterfaceStart, kInterfaceEnd, 0);
}

void ToolFrame_Open(ToolFrame& frame, int32_t fade_in) {
    if (frame.screen != nullptr) {
        Screen_Open(frame.screen);
        g_screen_open = true;
    }
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(fade_in);
}

int32_t ToolFrame_Fade(int32_t state, bool leave) {
    switch (state) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1:
            // leave counts only in this state: a request made during the fade-in must still hold
            // when state 1 is reached.
            if (leave) {
                Screen_FadeOut(5);
                return 2;
            }
            return 1;
        case 2: return Screen_GetFadeState() == 1 ? 3 : 2;
        default: return 3;
    }
}

void ToolFrame_Close(ToolFrame& frame) {
    if (g_screen_open) {
        Screen_Close();
        g_screen_open = false;
    }
    frame.screen = nullptr;
}

void ToolFrame_OpenScreen(ToolFrame& frame, uint32_t region, bool hi_res) {
    Heap_PushRegion(region);
    frame.screen = Screen_Create(hi_res ? 1 : 0, 0, 2, 0, 2, 1);
    ToolFrame_Open(frame);
}

void ToolFrame_CloseScreen(ToolFrame& frame, uint32_t region) {
    ToolFrame_Close(frame);
    Heap_PopRegion(region);
}

int16_t ToolFrame_HeldCount(uint32_t n) {
    // Without the limit a count of 40000 would become -25536 in 16 bits.
    return n > 32767 ? int16_t(32767) : int16_t(n);
}

void ToolFrame_End(ToolFrame& frame) {
    ToolFrame_Close(frame);
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(frame.tag);
    frame.screen = nullptr;
}

uint16_t ToolFrame_Held() {
    return Input_Held(0);
}

uint16_t ToolFrame_Pressed() {
    return Input_Pressed(0);
}

uint16_t ToolFrame_Repeated() {
    return Input_Repeated(0);
}

void ToolFrame_CallList(uint32_t address) {
    Gfx_Append(&gGfxWritePos, 0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}
