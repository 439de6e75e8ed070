// fragment5: the clock's set-up, loop and tear-down, and the draw callbacks of its page.
#include "fragments/clock/clock.h"

#include <cstring>

#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

namespace {

constexpr uint32_t kRegionTag = HeapTag("WDPR");
constexpr int32_t kStates = 2;
constexpr int32_t kWeekdayFile = 61;
constexpr uint16_t kStart = 0x1000;
// The hour and minute hands' tint; the second hand is black.
constexpr uint32_t kDarkTint = 0x0F176400;
// colour = env + (prim - env) x texel, alpha = texel, both cycles.
constexpr WidgetMaterial kHandMaterial{{}, {}, 0, 0, {{3, 5, 1, 5, 7, 7, 7, 1}, {3, 5, 1, 5, 7, 7, 7, 1}}};
// Under kHandMaterial a texel of 0 shows the env colour and a full one the prim colour, so the
// name shades from light to dark grey.
constexpr uint32_t kWeekdayPrim = 0x6E6E6EFF;
constexpr uint32_t kWeekdayEnv = 0xBEBED200;

ClockScreen g_clock;
ScreenContext* g_screen = nullptr;
char g_texts[2][sizeof gClockTextA + 1];

void Emit(uint32_t w0, uint32_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

// The source bytes carry no guaranteed terminator, so one is added; out must hold size + 1 bytes.
const char* Text(const uint8_t* bytes, size_t size, char* out) {
    std::memcpy(out, bytes, size);
    out[size] = 0;
    return out;
}

// The hand's sprite as a quad whose bottom centre is the pivot, turned by the angle.
void Clock_DrawHand(const WidgetSpriteRef* ref, float angle, int32_t cx, int32_t cy, uint32_t tint) {
    SpriteImage* sprite = Widget_GetSprite(ref);
    // The vertices live in display list memory, not on the stack, because the list is run after
    // this function has returned.
    auto* v = static_cast<GfxVertex*>(Gfx_AllocListTail(4 * sizeof(GfxVertex)));
    if (sprite == nullptr || v == nullptr) {
        return;
    }
    const int32_t w = Sprite_GetWidth(sprite), h = Sprite_GetHeight(sprite);
    // Offsets from the pivot with y growing downwards: a 10 x 60 sprite spans x -5 to 5 and y -60
    // to 0, so at angle 0 the hand points up.
    const WidgetVec corners[4] = {{int16_t(-w / 2), int16_t(-h)}, {int16_t(w / 2), int16_t(-h)}, {int16_t(-w / 2), 0},
                                  {int16_t(w / 2), 0}};
    // Texture coordinates have 5 fraction bits, 32 to a texel: a width of 10 gives 320.
    const int32_t s[4] = {0, w * 32, 0, w * 32};
    const int32_t t[4] = {0, 0, h * 32, h * 32};
    for (int32_t i = 0; i < 4; i++) {
        WidgetVec p;
        Widget_VecRotate(&p, &corners[i], angle);
        Gfx_SetVertex(&v[i], cx + p.x, cy + p.y, -1, s[i], t[i], 255, 255, 255, 255);
    }
    Emit(0xE7000000, 0);
    Emit(0xD7000002, 0xFFFFFFFF);
    Sprite_LoadTexture(sprite);
    Emit(0xE3000A01, 0);
    Emit(0xFA00FFFF, 0xFFFFFFFF);
    Emit(0xFB000000, tint);
    Emit(0xD9FDFFFE, 0);
    Widget_SetCombiner(&kHandMaterial);
    Emit(0xE200001C, 0x00504240);
    // Appended directly because Emit takes 32-bit words and would cut off a 64-bit pointer.
    Gfx_Append(&gGfxWritePos, 0x01004008, uint64_t(reinterpret_cast<uintptr_t>(v)));
    // Indices are stored doubled: triangles 0-2-3 and 0-3-1, which share the diagonal from top
    // left to bottom right.
    Emit(0x06000406, 0x00000602);
}

}  // namespace

ClockScreen* Clock_Screen() {
    return &g_clock;
}

// The hour and minute hands creep between their marks: 3:30 puts the hour hand at 3.5 / 12 of its
// factor. The second hand moves by whole seconds.
void Clock_HandAngles(const ClockScreen* c, float out[3]) {
    out[0] = (float(c->hour) + float(c->minute) / 60.0f) / 12.0f * gClockHandFactors[0];
    out[1] = (float(c->minute) + float(c->second) / 60.0f) / 60.0f * gClockHandFactors[1];
    out[2] = float(c->second) / 60.0f * gClockHandFactors[2];
}

void Clock_DrawBackground(Widget* widget, WidgetPage* page, const WidgetRect* rect) {
    // The cast holds only while page is the first member of ClockScreen and the page belongs to
    // one.
    const auto* clock = reinterpret_cast<const ClockScreen*>(page);
    if (clock->background != nullptr) {
        MenuLib_DrawBackgroundRect(clock->background, 0, 0, 640, 480);
    }
    Widget_DrawLabel(widget, page, rect);
}

void Clock_DrawFace(Widget* widget, WidgetPage* page, const WidgetRect* rect) {
    const auto* clock = reinterpret_cast<const ClockScreen*>(page);
    const int32_t cx = rect->x + 72, cy = rect->y + 52;
    float angles[3];
    Clock_HandAngles(clock, angles);
    // Hour, minute, second: the second hand is drawn last and lies over the other two.
    for (int32_t hand = 0; hand < 3; hand++) {
        Clock_DrawHand(&gClockHands[hand], angles[hand], cx, cy, hand < 2 ? kDarkTint : 0);
    }
    Widget_DrawLabel(widget, page, rect);
    Text_Begin();
    Text_SetFont(4, 0);
    Widget_SetCombiner(&kHandMaterial);
    Emit(0xFA00FFFF, kWeekdayPrim);
    Emit(0xFB000000, kWeekdayEnv);
    if (const char* name = Msg_Get(kWeekdayFile, clock->day % 7 + 11)) {
        Text_DrawAligned(rect->x + 73, rect->y + 111, 1, name);
    }
    Text_End();
}

void Clock_InitPage(ClockScreen* clock, MenuRectList* tracker) {
    // Clears the background pointer, the day and the time as well, so these have to be set after
    // this call.
    std::memset(clock, 0, sizeof *clock);
    Widget_InitList(&clock->page, 0, kStates, Widget_ListOfRow(gClockWidgets, 4), tracker, sizeof *clock);
    Widget_LoadPageAssets(&clock->page);
    // Without this request from, to and requested state could all be 0, which Clock_Step takes as
    // the signal to end.
    clock->page.requested_state = 1;
}

void Clock_Init() {
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Gfx_AllocDisplayLists(0x10000, 0);
    g_screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(271);
    Msg_LoadFile(kWeekdayFile);
    Msg_LoadFile(60);
    Sprite_LoadFile(337);
    Text_CreatePrinter(28, 0);
    // Must precede the next line, since it clears the background pointer.
    Clock_InitPage(&g_clock, nullptr);
    g_clock.background = static_cast<const uint16_t*>(Archive_GetRomt8File(24));
    Archive_GetRomt8File(45);  // loaded beside the background; the screen draws nothing of it
    // The converted texts sit in static buffers, so the pointers handed over stay valid after this
    // function returns.
    Msg_SetStringVar(21, Text(gClockTextA, sizeof gClockTextA, g_texts[0]));
    Msg_SetStringVar(70, Text(gClockTextB, sizeof gClockTextB, g_texts[1]));
    Screen_Open(g_screen);
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(1);
    Widget_UseScreenClip();
}

// Returns the state for the next call; each fade is started once, on the step that leaves its
// state, and the following state waits for it.
int32_t Clock_Step(int32_t state) {
    Input_ReadPads();
    switch (state) {
        case 0:
            Screen_FadeIn(5);
            return 1;
        case 1:
            return Screen_GetFadeState() != 0 ? 1 : 2;
        case 2: {
            WidgetPage& p = g_clock.page;
            Widget_UpdateList(&p);
            // START counts only on a settled page; a press while the page still moves is dropped,
            // not remembered.
            const bool start = Widget_IsSettled(&p) && (Input_Pressed(0) & kStart) != 0;
            if (start || (p.from_state == 0 && p.to_state == 0 && p.requested_state == 0)) {
                Sound_StopMusic(5);
                Screen_FadeOut(5);
                return 3;
            }
            return 2;
        }
        case 3:
            // The fade-out is over at fade state 1, whereas state 1 above waits for 0 after the
            // fade-in.
            return Screen_GetFadeState() == 1 ? 4 : 3;
        default:
            return 4;
    }
}

void Clock_DrawFrame() {
    Screen_BeginDraw();
    Widget_ApplyClipRect();
    Widget_DrawTree(&g_clock.page);
    Screen_PresentFrame();
}

void Clock_RunLoop() {
    // The step comes before the drawing, so one more frame is drawn after state 4 is reached.
    for (int32_t state = 0; state != 4;) {
        state = Clock_Step(state);
        Clock_DrawFrame();
    }
}

void Clock_Shutdown() {
    Screen_Close();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // Pops the region that Clock_Main pushed, not Clock_Init; code that calls Clock_Init directly
    // has to push it first.
    Heap_PopRegion(kRegionTag);
}

uint32_t Clock_Main(uint64_t, uint64_t) {
    Heap_PushRegion(kRegionTag);
    Clock_Init();
    Clock_RunLoop();
    Clock_Shutdown();
    return 0;
}
