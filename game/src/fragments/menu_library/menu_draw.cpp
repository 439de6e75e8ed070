// The lowest layer of the menu library: the clipped texture rectangle, the scissor routines, the
// screen-rectangle routines and the preset window rectangles, the window edge events and their
// sounds, the colour step, and the time routines that keep animations at one speed at 50 and 60
// frames a second (MenuLib_GetTime60: the last present's retraces x 60 / the frame rate). The
// per-frame hook func_816018CC, which the screens call once a frame, keeps no state.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fragments/menu_library/menu_commands.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "host/dl/dl.h"
#include "sound/game_sound.h"

namespace {

// Several rows hold one window size at different places, some wholly off screen: row 0 rests at x
// 58, row 5 ends exactly at x 0 (-527 + 527) and row 7 starts at 640. MenuLib_GetStyleEntry bounds
// its index by a literal 10, so a change in the number of rows has to be made there too.
constexpr ScreenRect kPresetRects[11] = {
    {58, 165, 527, 283},  {53, 70, 537, 384},   {85, 103, 472, 318}, {47, 295, 548, 159},
    {47, 500, 548, 159},  {-527, 165, 527, 283}, {53, 70, 537, 191},  {640, 165, 527, 283},
    {640, 295, 548, 159}, {-548, 295, 548, 159}, {53, 480, 537, 20},
};

// The colour image's pixels as the next swap answers them; starts from the library's data word.
bool g_last_image_set = false;
uintptr_t g_last_image = 0;

// The cast truncates toward zero, so the half is added with the value's own sign: -1.5 becomes -2,
// and 1.5 becomes 2.
int32_t RoundHalfAway(float v) {
    return int32_t(v < 0.0f ? v - 0.5f : v + 0.5f);
}

// A 10.2 coordinate: not positive as a signed 16-bit value gives 0; only 12 bits are written.
uint32_t Coord102(int32_t quarter_pixels) {
    // The sign test sees only the low 16 bits and the mask keeps 12, so the largest coordinate
    // that survives is 4095, or 1023.75 pixels. The screen's right edge of 640 gives 2560.
    return int16_t(quarter_pixels) > 0 ? uint32_t(quarter_pixels) & 0xFFF : 0;
}

bool Inside(const ScreenRect* r) {
    return r->x > 10 && r->x + r->width < 630 && r->y > 10 && r->y + r->height < 470;
}

int32_t Area(const ScreenRect* r) {
    return int32_t(r->width) * int32_t(r->height);
}

}  // namespace

namespace MenuCommands {

// Appends directly instead of through Emit, whose second word is 32 bits wide and would cut off
// the upper half of a 64-bit host pointer.
void CallList(uint32_t address) {
    Gfx_Append(&gGfxWritePos, 0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

void RawTexRect(uint32_t opcode, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t s, int32_t t,
                int32_t dsdx, int32_t dtdy) {
    const int32_t xl = left * 4;
    const int32_t yl = top * 4;
    const int32_t xh = right * 4;
    const int32_t yh = bottom * 4;
    auto moved = [](int32_t start, int32_t corner, int32_t step) {
        if (corner >= 0) {
            return start;
        }
        // Quarter pixels times a 5.10 step carry 12 fraction bits, and the shift by 7 leaves the 5
        // that s and t use. With left -8 and step 1024, -32 * 1024 >> 7 is -256, so the start
        // moves on by 256, which is 8 texels. The min and max drop a shift whose sign flipped when
        // the corner was narrowed to 16 bits.
        const int32_t shift = (int32_t(int16_t(corner)) * int32_t(int16_t(step))) >> 7;
        return start - (step < 0 ? std::max(shift, 0) : std::min(shift, 0));
    };
    Emit(opcode | Coord102(xh) << 12 | Coord102(yh), Coord102(xl) << 12 | Coord102(yl));
    // This word and the next carry the texture start and the steps of the rectangle just written,
    // so nothing may be appended between the three.
    Emit(0xE1000000, uint32_t(moved(s, xl, dsdx) & 0xFFFF) << 16 | uint32_t(moved(t, yl, dtdy) & 0xFFFF));
    Emit(0xF1000000, uint32_t(dsdx & 0xFFFF) << 16 | uint32_t(dtdy & 0xFFFF));
}

}  // namespace MenuCommands

using namespace MenuCommands;

// Here s and t are whole texels and the steps are texels per pixel, unlike RawTexRect, which takes
// them already in fixed point.
void MenuLib_DrawTexRectClipped(float x, float y, float width, float height, int16_t s, int16_t t, float dsdx,
                                float dtdy) {
    if (y >= 480.0f || x >= 640.0f || width <= 0.0f || height <= 0.0f || x + width <= 0.0f || y + height <= 0.0f) {
        return;
    }
    int32_t ss = s;
    int32_t tt = t;
    if (x < 0.0f) {
        // The start has to move before x is cleared. With x -10, s 0, dsdx 0.5 and width 64, it
        // becomes texel 5 and 54 pixels remain; a fraction of a texel is dropped.
        ss = int32_t(float(ss) - x * dsdx);
        width += x;
        x = 0.0f;
    }
    if (y < 0.0f) {
        tt = int32_t(float(tt) - y * dtdy);
        height += y;
        y = 0.0f;
    }
    // The texture is anchored at the upper left corner, so cutting the right and bottom edges
    // needs no change to s or t.
    const float right = std::min(x + width, 640.0f);
    const float bottom = std::min(y + height, 480.0f);
    Emit(0xE4000000 | Coord102(int32_t(right * 4.0f)) << 12 | Coord102(int32_t(bottom * 4.0f)),
         Coord102(int32_t(x * 4.0f)) << 12 | Coord102(int32_t(y * 4.0f)));
    Emit(0xE1000000, uint32_t(ss * 32 & 0xFFFF) << 16 | uint32_t(tt * 32 & 0xFFFF));
    Emit(0xF1000000, uint32_t(RoundHalfAway(dsdx * 1024.0f) & 0xFFFF) << 16 |
                         uint32_t(RoundHalfAway(dtdy * 1024.0f) & 0xFFFF));
}

// Sizes are narrowed to 16 bits before the test, so 40000 reads as -25536 and gives 0. Only the
// sizes are held at 0; x and y pass through as signed values.
void MenuLib_SetScissorNonNegative(int32_t x, int32_t y, int32_t width, int32_t height) {
    Gfx_SetScissor(&gGfxWritePos, int16_t(x), int16_t(y), int16_t(int16_t(width) < 1 ? 0 : width),
                   int16_t(int16_t(height) < 1 ? 0 : height));
}

void MenuLib_SetScissorOnScreen(int32_t x, int32_t y, int32_t width, int32_t height, int32_t hi_res) {
    const int32_t screen_w = hi_res != 0 ? 640 : 320;
    const int32_t screen_h = hi_res != 0 ? 480 : 240;
    // A negative x takes its hidden part off the width: x -20 with width 100 leaves 80 pixels
    // starting at 0.
    int32_t visible_w = width + std::min(x, 0);
    const int32_t left = std::max(x, 0);
    if (left + visible_w >= screen_w) {
        visible_w = screen_w - left;
    }
    int32_t visible_h = height + std::min(y, 0);
    const int32_t top = std::max(y, 0);
    if (top + visible_h >= screen_h) {
        visible_h = screen_h - top;
    }
    if (y >= screen_h || x >= screen_w || visible_w <= 0 || visible_h <= 0) {
        Gfx_SetScissor(&gGfxWritePos, 0, 0, 0, 0);
    }
    Gfx_SetScissor(&gGfxWritePos, int16_t(left), int16_t(top), int16_t(std::max(visible_w, 0)),
                   int16_t(std::max(visible_h, 0)));
}

void MenuLib_SetFullScreenScissor() {
    Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
}

void MenuLib_SetScissorToRect(const ScreenRect* rect) {
    Gfx_SetScissor(&gGfxWritePos, rect->x, rect->y, int16_t(std::max<int16_t>(rect->width, 0)),
                   int16_t(std::max<int16_t>(rect->height, 0)));
}

// Leaves out 8 pixels at the left and top and 11 at the right and bottom: x 58 with width 527
// becomes x 66 with width 508.
void MenuLib_SetScissorInsideFrame(const ScreenRect* rect) {
    // Signed sizes: below 20 (negative ones included) leave nothing inside.
    const int16_t w = rect->width < 20 ? 0 : int16_t(rect->width - 19);
    const int16_t h = rect->height < 20 ? 0 : int16_t(rect->height - 19);
    Gfx_SetScissor(&gGfxWritePos, int16_t(rect->x + 8), int16_t(rect->y + 8), w, h);
}

void MenuLib_ClipRectToRect(ScreenRect* rect, const ScreenRect* bound) {
    rect->x = std::max(rect->x, bound->x);
    rect->y = std::max(rect->y, bound->y);
    // A rectangle that starts beyond the bound's right edge ends with width 0, not a negative one.
    if (bound->x + bound->width < rect->x + rect->width) {
        rect->width = int16_t(std::max(0, bound->x + bound->width - rect->x));
    }
    if (bound->y + bound->height < rect->y + rect->height) {
        rect->height = int16_t(std::max(0, bound->y + bound->height - rect->y));
    }
}

void MenuLib_CollapseTinyRect(ScreenRect* rect) {
    if (rect->width < 16) {
        rect->width = 0;
    }
    if (rect->height < 16) {
        rect->height = 0;
    }
}

// Uses the same insets as MenuLib_SetScissorInsideFrame but without its floor, so a width of 10
// gives -9. Source and destination may be the same rectangle, since all four values are computed
// before the assignment.
void MenuLib_GetFrameInnerRect(ScreenRect* destination, const ScreenRect* source) {
    *destination = {int16_t(source->x + 8), int16_t(source->y + 8), int16_t(source->width - 19),
                    int16_t(source->height - 19)};
}

void MenuLib_LerpRect(ScreenRect* destination, const ScreenRect* from, const ScreenRect* to, float f) {
    // f is not clamped, so values outside 0-1 overshoot. Results truncate toward zero: 58 to 640
    // at 0.5 gives 349.
    auto lerp = [f](int16_t a, int16_t b) { return int16_t(int32_t(float(b - a) * f + float(a))); };
    *destination = {lerp(from->x, to->x), lerp(from->y, to->y), lerp(from->width, to->width),
                    lerp(from->height, to->height)};
}

const ScreenRect* MenuLib_GetStyleEntry(uint32_t index) {
    return index <= 10 ? &kPresetRects[index] : nullptr;
}

// Events gather in the shared byte until MenuLib_PlayEdgeSounds clears it, so several windows can
// report before one call. The result tells only whether the window was inside before, not which
// bits were set.
int32_t func_81609A90(const ScreenRect* before, const ScreenRect* after) {
    const bool was_inside = Inside(before);
    const bool is_inside = Inside(after);
    uint8_t& bits = gMenuEdgeEvents[0];
    if (is_inside && !was_inside && Area(after) > 0) {
        // The side comes from where the window was: preset row 5 ends at 0 and sets 0x01, row 7
        // starts at 640 and sets 0x02, and row 4, below the screen, sets 0x04. Leaving uses the
        // position after the move in the same way.
        bits |= before->x + before->width <= 4 ? 0x01 : before->x < 636 ? 0x04 : 0x02;
    }
    if (was_inside && !is_inside && Area(before) > 0) {
        bits |= after->x + after->width <= 4 ? 0x08 : after->x < 636 ? 0x20 : 0x10;
    }
    if (was_inside && is_inside && (Area(before) > 0 || Area(after) > 0)) {
        // An area has to change by more than a fifth to count: 1000 to 1300 sets 0x40, while 1000
        // to 1100 sets nothing.
        if (1.2f * float(Area(before)) < float(Area(after))) {
            bits |= 0x40;
        }
        if (float(Area(before)) > 1.2f * float(Area(after))) {
            bits |= 0x80;
        }
    }
    return was_inside ? 1 : 0;
}

void MenuLib_PlayEdgeSounds() {
    static constexpr struct {
        uint8_t bit;
        int16_t sound;
    } kSounds[] = {{0x01, kSoundEventWindowInLeft}, {0x02, kSoundEventWindowInRight}, {0x04, kSoundEventWindowIn}, {0x08, kSoundEventWindowOutLeft},
                   {0x10, kSoundEventWindowOutRight}, {0x20, kSoundEventWindowOut}, {0x40, kSoundEventWindowGrows}, {0x80, kSoundEventWindowShrinks}};
    const uint8_t bits = gMenuEdgeEvents[0];
    for (const auto& s : kSounds) {
        if ((bits & s.bit) != 0) {
            Sound_PlayEventEffect(s.sound);
        }
    }
    // Without the clear, the same sounds would play again on the next call.
    std::memset(gMenuEdgeEvents, 0, sizeof gMenuEdgeEvents);
}

namespace {
float g_pinned_time60 = -1.0f;
bool g_time60_pinned = false;
}  // namespace

float MenuLib_GetTime60() {
    if (g_time60_pinned) {
        return g_pinned_time60;
    }
    // One retrace at 50 frames a second gives 1.2, and at 60 it gives 1.
    return float(Screen_GetFrameCounter()) * 60.0f / float(Video_GetFrameRate());
}

void MenuLib_PinTime60(bool pinned, float time60) {
    g_time60_pinned = pinned;
    g_pinned_time60 = time60;
}

bool MenuLib_StepColorToward(uint8_t* current, const uint8_t* target) {
    int32_t step = int32_t(MenuLib_GetTime60() * 0.4f);
    // A 10-sixtieths frame steps by 4. A short one truncates to 0 or 1 and still steps by 1, so
    // the colour cannot stall.
    if (step < 2) {
        step = 1;
    }
    bool changed = false;
    for (int32_t i = 0; i < 3; i++) {
        const int32_t d = int32_t(target[i]) - int32_t(current[i]);
        if (d == 0) {
            continue;
        }
        changed = true;
        // Landing on the target when it is within one step prevents overshoot and byte wrap: 98
        // toward 100 with step 4 gives 100. That call still returns true; the next one returns
        // false.
        current[i] = std::abs(d) <= step ? target[i] : uint8_t(current[i] + (d > 0 ? step : -step));
    }
    return changed;
}

// Returns the address kept by the previous call and keeps the current one for the next. Without a
// colour image the kept address stays as it was. The data word is read on the first call only, so
// later changes to it have no effect here.
uintptr_t MenuLib_SwapLastColorImage() {
    if (!g_last_image_set) {
        g_last_image_set = true;
        g_last_image = gMenuLastColorImage;
    }
    const uintptr_t stored = g_last_image;
    const GfxImage* image = Gfx_GetColorImage();
    if (image != nullptr && image->pixels != nullptr) {
        g_last_image = reinterpret_cast<uintptr_t>(image->pixels);
    }
    return stored;
}

void MenuLib_Nop() {}

// Called once a frame by the screens built on the library; it keeps no state and draws nothing.
void func_816018CC(int32_t) {}
