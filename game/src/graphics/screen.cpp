/*
 * Runs a screen's frame cycle. Screen_Open starts a list, drawing code appends to it, and
 * Screen_PresentFrame closes it with the fade and overlays, hands it over through gFrameRequest
 * and starts the next list. The current context holds the frame buffer in turn, the fill colour
 * and the fade, which moves one step per finished frame. Most calls do nothing or return 0 without
 * a current context.
 */
#include "graphics/screen.h"

#include "graphics/utilities.h"

#include <cstring>

#include "game_link.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "pending/pending.h"
#include "host/address/address.h"
#include "host/dl/dl.h"
#include "graphics/graphics_hooks.h"

ScreenContext* gScreenCurrent;
FrameRequest gFrameRequest;
int32_t gMeterMode;
int32_t gHeapMeterSwitch;
uint32_t gScreenProjection[16];

namespace {

constexpr uint32_t kModelView2D = 0x80087238;
constexpr uint32_t kFadeList = 0x800872D8;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

uint64_t Pointer(const void* p) {
    return uint64_t(reinterpret_cast<uintptr_t>(p));
}

// Needs a current screen. The list is finished first because that fills in gFrameRequest, which is
// then passed on; the retrace count is read after the handover.
void Submit() {
    ScreenContext* c = gScreenCurrent;
    Screen_FinishFrame();
    GraphicsHooks_SoundFrame();
    func_80001F34(&gFrameRequest);
    func_80001F08();
    c->last_frame_retraces = int8_t(Video_GetLastFrameRetraces());
}

}  // namespace

ScreenContext* Screen_Create(int32_t hi_res, int32_t video_variant, int32_t frame_buffer_count, int32_t depth_flag,
                             int32_t retraces_per_frame, int32_t allocate) {
    auto* c = static_cast<ScreenContext*>(Heap_Alloc(sizeof(ScreenContext), 0));
    if (c == nullptr) {
        return nullptr;
    }
    std::memset(c, 0, sizeof *c);
    c->hi_res = uint8_t(hi_res);
    c->video_variant = uint8_t(video_variant);
    c->frame_buffer_count = int8_t(frame_buffer_count);
    c->depth_flag = uint8_t(depth_flag);
    c->retraces_per_frame = uint8_t(retraces_per_frame);
    c->width = c->hi_res == 1 ? 640 : 320;
    c->height = c->hi_res == 1 ? 480 : 240;
    c->clear_right = uint16_t(c->width - 1);
    c->clear_bottom = uint16_t(c->height - 1);
    // Fade states: 0 is clear, 1 fully covered, 2 fading in, 3 fading out. A new screen stays
    // covered until a fade-in is started.
    c->fade_state = 1;
    c->fill_color = Video_GetFillColor();
    c->last_frame_retraces = int8_t(c->retraces_per_frame);
    if (allocate != 0) {
        // The context has three frame buffer slots. One whose allocation failed stays null, and
        // frames that use it set no colour image.
        const int count = c->frame_buffer_count < 0 ? 0 : c->frame_buffer_count > 3 ? 3 : c->frame_buffer_count;
        for (int i = 0; i < count; i++) {
            c->frame_buffers[i] = Gfx_AllocImage(0, 2, c->width, c->height, 1);
        }
        if (c->depth_flag == 1) {
            // One depth image serves all the frame buffers; without it they are still usable, just
            // with no depth attached.
            GfxImage* depth = Gfx_AllocImage(0, 2, c->width, c->height, 0);
            for (int i = 0; i < count && depth != nullptr; i++) {
                if (c->frame_buffers[i] != nullptr) {
                    Gfx_AttachDepthImage(c->frame_buffers[i], depth);
                }
            }
        }
    }
    return c;
}

void Screen_Open(ScreenContext* context) {
    // Set first, since the calls below work on the current context. The context must not be null.
    gScreenCurrent = context;
    GraphicsHooks_SoundFrame();
    func_80001F34(nullptr);
    func_80001F08();
    context->last_frame_retraces = int8_t(Video_GetLastFrameRetraces());
    Video_SetFillColor(context->fill_color);
    Gfx_SwapDisplayList();
    Screen_BeginFrameList();
}

void Screen_Close() {
    if (gScreenCurrent == nullptr) {
        return;
    }
    Screen_ClearFrame();
    Submit();
    GfxTask_WaitFrames(2);
    // The context's frame buffers and lists go with the screen's heap region.
    GfxTask_ForgetFrame();
    // Cleared last, because Screen_ClearFrame and Submit need the current context.
    gScreenCurrent = nullptr;
}

int32_t Screen_SwitchContext(ScreenContext* context) {
    ScreenContext* from = gScreenCurrent;
    if (from == nullptr || context == nullptr) {
        return 0;
    }
    // The fade, queued fade-out included, carries on in the new context from the step it had
    // reached.
    context->fade_state = from->fade_state;
    context->fade_length = from->fade_length;
    context->fade_counter = from->fade_counter;
    context->fade_out_queued = from->fade_out_queued;
    context->fade_out_queued_length = from->fade_out_queued_length;
    context->fill_color = from->fill_color;
    // An index the new context has no buffer for starts again at 0: index 2 with two buffers
    // becomes 0.
    context->frame_buffer_index = from->frame_buffer_index < context->frame_buffer_count ? from->frame_buffer_index : 0;
    gScreenCurrent = context;
    return context->frame_buffer_index;
}

ScreenContext* Screen_GetCurrent() {
    return gScreenCurrent;
}
int32_t Screen_GetFadeState() {
    return gScreenCurrent != nullptr ? gScreenCurrent->fade_state : 0;
}
int32_t Screen_IsHiRes() {
    return gScreenCurrent != nullptr && gScreenCurrent->hi_res == 1 ? 1 : 0;
}
GfxImage* Screen_GetFrameBuffer() {
    ScreenContext* c = gScreenCurrent;
    if (c == nullptr || c->frame_buffer_index < 0 || c->frame_buffer_index > 2) {
        return nullptr;
    }
    return c->frame_buffers[c->frame_buffer_index];
}
int32_t Screen_GetFrameCounter() {
    return gScreenCurrent != nullptr ? gScreenCurrent->last_frame_retraces : 0;
}

void Meter_SetMode(uint32_t mode, uint32_t heap_switch) {
    if (mode < 3) {
        // A value out of range leaves its setting alone, so mode 3 with heap switch 1 changes just
        // the heap switch. The heap meter shows while the mode is not 0.
        gMeterMode = int32_t(mode);
    }
    if (heap_switch < 2) {
        gHeapMeterSwitch = int32_t(heap_switch);
    }
}

void Screen_SetFillColor(uint16_t color) {
    if (gScreenCurrent == nullptr) {
        return;
    }
    // The lowest bit is the alpha bit of a 16-bit colour; the stored colour has it set, while the
    // video side gets the colour as passed.
    gScreenCurrent->fill_color = uint16_t(color | 1);
    Video_SetFillColor(color);
}

namespace {

int32_t StartFade(uint8_t from, uint8_t to, int32_t frames) {
    ScreenContext* c = gScreenCurrent;
    // A fade starts from its one proper resting state, so a request during a running fade returns
    // 0 and changes nothing.
    if (c == nullptr || c->fade_state != from) {
        return 0;
    }
    c->fade_state = to;
    c->fade_counter = 0;
    // Kept in 8 bits: 255 frames is the longest fade, and 256 would be stored as 0 and end at the
    // next frame.
    c->fade_length = uint8_t(frames);
    return 1;
}

}  // namespace

int32_t Screen_FadeIn(int32_t frames) {
    return StartFade(1, 2, frames);
}
int32_t Screen_FadeOut(int32_t frames) {
    ScreenContext* c = gScreenCurrent;
    // A second request while one is queued falls through to StartFade, which refuses it, so the
    // first length stands.
    if (c != nullptr && c->fade_state == 2 && c->fade_out_queued == 0) {
        // The running fade-in is not cut short: the fade-out follows it, so that a screen left
        // while it still fades in fades out all the same.
        c->fade_out_queued = 1;
        c->fade_out_queued_length = uint8_t(frames);
        return 1;
    }
    return StartFade(0, 3, frames);
}
int32_t Screen_ToggleFade(int32_t frames) {
    // During a running fade neither start state matches, and the call returns 0.
    return Screen_GetFadeState() == 0 ? StartFade(0, 3, frames) : StartFade(1, 2, frames);
}
ScreenContext* Screen_SetFadeState(int32_t state) {
    ScreenContext* c = gScreenCurrent;
    if (c != nullptr) {
        c->fade_state = uint8_t(state);
        // With length 0, state 2 or 3 reaches its end at the next finished frame.
        c->fade_length = 0;
        c->fade_counter = 0;
        c->fade_out_queued = 0;
    }
    return c;
}

void Screen_EmitSegments() {
    // Built in a local array first, so that each command passes the room check in Gfx_Append. All
    // 16 entries are sent, so the table has to be filled completely.
    Gfx table[16];
    Gfx_EmitSegmentTable(table);
    for (const Gfx& cmd : table) {
        Emit(uint32_t(cmd.w0), cmd.w1);
    }
}

void Screen_EmitRdpDefaults() {
    static const uint32_t kBlock[16][2] = {
        {0xE7000000, 0},          {0xE3000800, 0x00800000}, {0xE3000F00, 0},          {0xE3001001, 0},
        {0xE3000D01, 0},          {0xE3000C00, 0x00080000}, {0xE3001201, 0x00002000}, {0xE3001402, 0x00000C00},
        {0xE3001700, 0},          {0xE2001E01, 0},          {0xE3001801, 0},          {0xE3001A01, 0},
        {0xE3000A01, 0},          {0xE200001C, 0x0F0A4000}, {0xFCFFFFFF, 0xFFFE793C}, {0xE7000000, 0},
    };
    for (const auto& c : kBlock) {
        Emit(c[0], c[1]);
    }
}

void Screen_EmitRspDefaults() {
    Emit(0xD9C0F9FB, 0);
    Emit(0xD9FFFFFF, 0x00200404);
    Emit(0xD7000000, 0);
}

void Screen_BeginFrameList() {
    // A new list has no target yet; until Gfx_SetColorImage is called, fills and scissors do
    // nothing and clipping reports nothing visible.
    Gfx_ResetColorImage();
    Seg_SetSegment(0, 0x80000000u, Mem_GetSize());
    Screen_EmitSegments();
    Screen_EmitRdpDefaults();
    Screen_EmitRspDefaults();
}

void* Screen_FinishFrameList() {
    ScreenContext* c = gScreenCurrent;
    // The list may be full by now; the reserved margin lets the closing commands go in all the
    // same.
    Gfx_SetFrameEndWrites(true);
    GfxImage* frame = Screen_GetFrameBuffer();
    if (frame != nullptr) {
        Gfx_SetColorImage(&gGfxWritePos, frame);
    }
    // Coordinates stay 320 by 240 in both resolutions; the viewport chosen below does the scaling.
    guOrtho(reinterpret_cast<Mtx*>(gScreenProjection), 0.0f, 320.0f, 0.0f, 240.0f, -2.0f, 2.0f, 1.0f);
    // Drawing may have left any state behind, so the fade starts from the defaults again.
    Screen_EmitRdpDefaults();
    Screen_EmitRspDefaults();
    Emit(0xDA380003, Pointer(dl_resolve_matrix(kModelView2D)));
    // The list stores the address and is read after this function returns, so the matrix has to be
    // a global.
    Emit(0xDA380007, Pointer(gScreenProjection));
    Emit(0xDB0E0000, 0x0000FFFF);
    const bool hi_res = c != nullptr && c->hi_res == 1;
    Emit(0xDC080008, Pointer(hi_res ? static_cast<const void*>(ScreenViewport640)
                                    : static_cast<const void*>(ScreenViewport320)));
    if (c != nullptr) {
        Gfx_SetScissor(&gGfxWritePos, 0, 0, c->width, c->height);
    }
    Screen_DrawFade();
    // The overlays draw as any drawing does, short of the margin, so the end always fits.
    Gfx_SetFrameEndWrites(false);
    if (gMeterMode != 0) {
        Meter_DrawText();
    }
    DebugText_Draw(&gGfxWritePos, hi_res ? 1 : 0);
    GraphicsHooks_SubtitleDraw(&gGfxWritePos, hi_res ? 1 : 0);
    if (gMeterMode != 0) {
        // Mode 1 becomes detail 0, the summary, and mode 2 becomes detail 1.
        Meter_Draw(gMeterMode - 1);
        if (gHeapMeterSwitch == 1) {
            Meter_DrawHeap();
        }
    }
    Gfx_SetFrameEndWrites(true);
    // The full sync and the end of the list; without them the reader would run on into old
    // commands.
    Emit(0xE9000000, 0);
    Emit(0xDF000000, 0);
    Gfx_SetFrameEndWrites(false);
    // Takes no space: it returns where the temporary records begin.
    return Gfx_AllocListTail(0);
}

void Screen_BeginNextFrame() {
    Gfx_SwapDisplayList();
    Screen_BeginFrameList();
}

Gfx* Screen_BeginDraw() {
    if (gScreenCurrent == nullptr) {
        return nullptr;
    }
    GfxImage* frame = Screen_GetFrameBuffer();
    if (frame != nullptr) {
        Gfx_SetColorImage(&gGfxWritePos, frame);
    }
    // The result points at the cycle type command appended next, not at the first free place after
    // it.
    Gfx* at = gGfxWritePos;
    Emit(0xE3000A01, 0);
    return at;
}

void Screen_ClearFrame() {
    ScreenContext* c = gScreenCurrent;
    if (c == nullptr) {
        return;
    }
    GfxImage* frame = Screen_GetFrameBuffer();
    if (frame != nullptr) {
        Gfx_SetColorImage(&gGfxWritePos, frame);
    }
    // Fill mode is set for the rectangle and one-cycle mode put back at the end, so ordinary
    // drawing can follow. The depth image is not cleared here.
    Emit(0xE3000A01, 0);
    Emit(0xE7000000, 0);
    Emit(0xE3000A01, 0x00300000);
    Emit(0xE200001C, 0);
    Emit(0xE2001E01, 0);
    Emit(0xF7000000, uint32_t(c->fill_color) << 16 | c->fill_color);
    Emit(0xF6000000u | uint32_t(c->clear_right & 0x3FF) << 14 | uint32_t(c->clear_bottom & 0x3FF) << 2,
         uint32_t(c->clear_left & 0x3FF) << 14 | uint32_t(c->clear_top & 0x3FF) << 2);
    Emit(0xE7000000, 0);
    Emit(0xE3000A01, 0);
}

void Screen_DrawFade() {
    ScreenContext* c = gScreenCurrent;
    if (c == nullptr || c->fade_state == 0) {
        return;
    }
    // A length of 0 ends the fade at once (at this frame end) instead of dividing by zero.
    const int32_t length = c->fade_length;
    int32_t alpha = 0;
    if (c->fade_state == 1) {
        alpha = 255;
    } else if (c->fade_state == 3) {
        // At step 5 of 10 the alpha is 5 * 255 / 10 = 127 when fading out and 255 - 127 = 128 when
        // fading in.
        alpha = length != 0 ? c->fade_counter * 255 / length : 255;
    } else if (c->fade_state == 2) {
        alpha = length != 0 ? 255 - c->fade_counter * 255 / length : 0;
    }
    if (alpha != 0) {
        // Spreads 5 bits over 8 by repeating the upper bits below: 31 becomes 255 and 16 becomes
        // 132.
        auto widen = [](uint32_t v) { return (v << 3) | (v >> 2); };
        const uint32_t r = widen((c->fill_color >> 11) & 31);
        const uint32_t g = widen((c->fill_color >> 6) & 31);
        const uint32_t b = widen((c->fill_color >> 1) & 31);
        Emit(0xFB000000, r << 24 | g << 16 | b << 8 | uint32_t(alpha));
        Emit(0xDE000000, Pointer(dl_resolve_display_list(kFadeList)));
    }
    if (c->fade_state == 1) {
        return;
    }
    // The step follows the drawing. A fade-out of 4 frames draws alpha 0, 63, 127 and 191, then
    // state 1 draws 255 from the next frame on.
    if (length == 0 || c->fade_counter + 1 >= length) {
        c->fade_counter = uint8_t(length);
        c->fade_state = c->fade_state == 2 ? 0 : 1;
        if (c->fade_state == 0 && c->fade_out_queued != 0) {
            c->fade_out_queued = 0;
            // StartFade accepts state 0, which was set just above, so the queued fade-out begins
            // with the next frame.
            StartFade(0, 3, c->fade_out_queued_length);
        }
    } else {
        c->fade_counter++;
    }
}

void Screen_WaitGfxReady() {
    // One shared record, so just one thread may wait here at a time. It is removed after each
    // message, before the loop sets it up again.
    static SchedClient waiter;
    while (!Video_IsIdle()) {
        Sched_InitClient(&waiter, 0, 4);
        Sched_AddClient(&waiter);
        Sched_WaitMessage(&waiter);
        Sched_RemoveClient(&waiter);
    }
}

void Screen_FinishFrame() {
    ScreenContext* c = gScreenCurrent;
    if (c == nullptr) {
        return;
    }
    // Closes the list before its span is measured, so that the length includes the end commands.
    Screen_FinishFrameList();
    gFrameRequest.min_retraces = c->retraces_per_frame;
    gFrameRequest.resolution = c->hi_res;
    gFrameRequest.second_flag = c->video_variant;
    gFrameRequest.frame_id = uint8_t(c->frame_buffer_index);
    gFrameRequest.image = Screen_GetFrameBuffer();
    Gfx* start = nullptr;
    uint32_t length = 0;
    Gfx_GetDisplayListSpan(&start, &length);
    gFrameRequest.display_list = start;
    gFrameRequest.display_list_size = length;
    // Advanced after the request has taken its image and id, so the next frame draws into the next
    // buffer: with three buffers, index 2 goes back to 0.
    c->frame_buffer_index = int8_t(c->frame_buffer_index + 1 == c->frame_buffer_count ? 0 : c->frame_buffer_index + 1);
}

int32_t Screen_PresentFrame() {
    ScreenContext* c = gScreenCurrent;
    if (c == nullptr) {
        return 0;
    }
    Submit();
    // The list just handed over stays in the other buffer while the next one is recorded.
    Gfx_SwapDisplayList();
    Screen_BeginFrameList();
    return c->last_frame_retraces;
}

void Screen_PresentBlankFrames(int32_t count) {
    for (int32_t i = 0; i < count && gScreenCurrent != nullptr; i++) {
        Screen_ClearFrame();
        Screen_PresentFrame();
    }
}

int32_t Screen_RunFrames(int32_t count, ScreenRoutine routine) {
    // A count of 0 runs until the routine returns something other than 0; a negative count runs no
    // frame at all.
    for (int32_t i = 0; count == 0 || i < count; i++) {
        const int32_t result = routine(Screen_GetFadeState());
        // Presented before the result is checked, so the frame in which the routine finishes is
        // shown as well.
        Screen_PresentFrame();
        if (result != 0) {
            return result;
        }
    }
    return 0;
}

// A screen must be open, as the loop ends on its fade state 1. The first result other than 0 is
// kept and later ones are ignored, though the routine is still called in each frame of the
// fade-out.
int32_t Screen_RunWithFades(ScreenRoutine routine, int32_t fade_in_frames, int32_t fade_out_frames) {
    if (gScreenCurrent != nullptr && gScreenCurrent->fade_state == 1) {
        Screen_FadeIn(fade_in_frames);
    }
    int32_t latched = 0;
    for (;;) {
        const int32_t result = routine(Screen_GetFadeState());
        bool last = false;
        if (latched != 0) {
            // A result latched while the fade-in still ran fades out once the screen is clear.
            if (Screen_GetFadeState() == 0) {
                Screen_FadeOut(fade_out_frames);
            }
            // Read before presenting, so one fully covered frame is shown before the return. With
            // a fade-out of 2 frames the alphas are 0, 127 and then 255 on the last.
            last = Screen_GetFadeState() == 1;
        } else if (result != 0) {
            latched = result;
            if (Screen_GetFadeState() == 0) {
                Screen_FadeOut(fade_out_frames);
            }
        }
        Screen_PresentFrame();
        if (last) {
            return latched;
        }
    }
}
