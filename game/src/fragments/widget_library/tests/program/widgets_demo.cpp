// The program with a screen of the widget library in place of the game's main thread (the rest is
// the real kernel on the engine set-up), linked with the widgets' test map. WIDGETS_DEMO picks:
//   page     a host-built page (a frame, three labels, four items of which the third is disabled,
//            the cursor's corner marks on the second), settled for 60 frames, then held half way
//            through the fade of its first phase;
//   clock    the clock (fragment5) on host-built widgets at 3:30:00;
//   relearn  the castle flow's relearn step (Mode_RunMoveViewer) over a party from the
//            cartridge in Transfer Pak slot 0: the program has no cartridge layer, so the slot's
//            reads are wrapped here (the link gives --wrap for them), and the relearn screen's
//            entry is wrapped to print the request's result.
// Each prints "[widgetsdemo] <what>" lines at the points the picture test waits for.
#include <cstdio>
#include <cstring>
#include <string>

#include "data/session.h"
#include "flow/main_loop.h"
#include "fragments/clock/clock.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/move_relearn_scene/tests/program/demo_scene_models.h"
#include "fragments/move_relearn_screen/move_relearn.h"
#include "fragments/widget_library/widget.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "kernel/sched.h"
#include "models/model_loader.h"
#include "host/runtime/rt_env.h"
#include "synth_cart/Widgets.h"

namespace {

constexpr float kTurn = 6.2831853f;

WidgetMaterial Tint(const SynthCart::Rgb& c) {
    return {{0, 0, 0, 255}, {c.r, c.g, c.b, 255}, 2, 1, {{1, 15, 3, 7, 1, 7, 3, 7}, {1, 15, 3, 7, 1, 7, 3, 7}}};
}
WidgetMaterial Text(const SynthCart::Rgb& c) {
    return {{c.r, c.g, c.b, 255}, {0, 0, 0, 255}, 3, 0, {{0xFF}, {0xFF}}};
}

// ---- page ----

struct PageRecord {
    WidgetPage page;
    uint8_t cursor;
    uint8_t spare[3];
    uint32_t mask;
};

struct PageData {
    WidgetMaterial images[3], texts[3], border, centre;
    WidgetFrame frame{};
    WidgetLabel labels[4]{};
    WidgetImage pictures[4][2]{};
    WidgetSelItem items[4]{};
    WidgetSelection selection{};
    Widget widget{};
    WidgetStyle leaving{};
    WidgetStyleEntry table[2]{};
    Widget* list[2]{};
};

PageData g_page;
PageRecord g_record;

void BuildPage() {
    PageData& d = g_page;
    for (int v = 0; v < 3; v++) {
        d.images[v] = Tint(SynthCart::kWidgetItemRgb[v]);
        d.texts[v] = Text(SynthCart::kWidgetTextRgb[v]);
    }
    d.border = Tint(SynthCart::kWidgetFrameRgb);
    d.centre = {{SynthCart::kWidgetCentreRgb.r, SynthCart::kWidgetCentreRgb.g, SynthCart::kWidgetCentreRgb.b, 255},
                {},
                3,
                0,
                {{0xFF}, {0xFF}}};
    d.frame.border = {int16_t(SynthCart::kWidgetBorderFile), 0, 8, 8, 8, 8, {}, &d.border};
    for (auto& corner : d.frame.corners) {
        corner = {0, 0, 32, 0};
    }
    d.frame.centre = {-1, -1, 8, 8, 8, 8, {}, &d.centre};
    d.frame.inner_left = d.frame.inner_top = d.frame.inner_right = d.frame.inner_bottom = 10;
    const WidgetMaterial* text[3] = {&d.texts[0], &d.texts[1], &d.texts[2]};
    for (int i = 0; i < 3; i++) {
        d.labels[i] = {1, int16_t(i), 24, int16_t(24 + 40 * i), {0, 8, 0, 0, 0}, 0, {}, {text[0], text[1], text[2]}};
    }
    d.labels[3].file = -1;
    for (int i = 0; i < 4; i++) {
        d.pictures[i][0] = {int16_t(SynthCart::kWidgetItemFile), 0, 330, int16_t(30 + 40 * i), 0, 0, 0, 0, -1, -1, {},
                            {&d.images[0], &d.images[1], &d.images[2]}};
        d.pictures[i][1].file = -1;
        d.items[i] = {0, {uint8_t(i > 0 ? i : 0), uint8_t(i < 3 ? i + 2 : 0), 0, 0}, 0, {300, int16_t(24 + 40 * i), 100, 28},
                      {}, nullptr, d.pictures[i]};
    }
    d.selection = {d.items, 4, 2, {}, int32_t(offsetof(PageRecord, cursor)) - kWidgetPositionBase,
                   int32_t(offsetof(PageRecord, mask)) - kWidgetPositionBase, 0, nullptr};
    WidgetStyle& s = d.widget.style;
    s.draw = Widget_DrawAll;
    s.bounds = Widget_LerpBounds;
    s.rect = {100, 80, 400, 200};
    s.blend_id = -1;
    s.frame = &d.frame;
    s.selection = &d.selection;
    s.labels = d.labels;
    d.leaving = s;  // state 1: the same place, so the page only fades
    d.table[0] = {1, {}, &d.leaving};
    d.table[1] = {-1, {}, nullptr};
    d.widget.table = d.table;
    d.list[0] = &d.widget;
}

void RunPage() {
    Heap_PushRegion(HeapTag("wdgt"));
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(271);
    Text_CreatePrinter(12, 0);
    BuildPage();
    std::memset(&g_record, 0, sizeof g_record);
    Widget_InitList(&g_record.page, 0, 2, g_page.list, nullptr, sizeof g_record);
    Widget_LoadPageAssets(&g_record.page);
    Sprite_LoadFile(SynthCart::kWidgetItemFile);
    Sprite_LoadFile(27);
    g_record.mask = 1u << 2;  // the third item disabled
    Screen_Open(screen);
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(1);
    Widget_UseScreenClip();
    for (int32_t frame = 0;; frame++) {
        if (frame == 60) {
            // Half way through the fade of phase 1: 6 of its 12 sixtieths.
            g_record.page.requested_state = 1;
            Widget_UpdateList(&g_record.page);
            Widget_UpdateList(&g_record.page);
            MenuLib_PinTime60(true, 6.0f);
            Widget_UpdateList(&g_record.page);
            MenuLib_PinTime60(false, 0.0f);
            std::fprintf(stderr, "[widgetsdemo] phase %d blend %.2f\n", g_record.page.phase, double(g_record.page.blend));
        } else if (frame < 60) {
            Widget_UpdateList(&g_record.page);
        }
        if (frame == 30) {
            std::fprintf(stderr, "[widgetsdemo] settled %d\n", Widget_IsSettled(&g_record.page) ? 1 : 0);
        }
        Screen_BeginDraw();
        Widget_ApplyClipRect();
        Widget_DrawTree(&g_record.page);
        Screen_PresentFrame();
    }
}

// ---- clock ----

// A framed panel behind the face, then the face with its hands.
WidgetMaterial g_clock_border = Tint(SynthCart::kWidgetFrameRgb);
WidgetMaterial g_clock_centre{{SynthCart::kWidgetCentreRgb.r, SynthCart::kWidgetCentreRgb.g, SynthCart::kWidgetCentreRgb.b, 255},
                              {},
                              3,
                              0,
                              {{0xFF}, {0xFF}}};
WidgetFrame g_clock_frame{};
Widget g_clock_panel{}, g_clock_face{};

void RunClock() {
    g_clock_frame.border = {int16_t(SynthCart::kWidgetBorderFile), 0, 8, 8, 8, 8, {}, &g_clock_border};
    for (auto& corner : g_clock_frame.corners) {
        corner = {0, 0, 32, 0};
    }
    g_clock_frame.centre = {-1, -1, 8, 8, 8, 8, {}, &g_clock_centre};
    WidgetStyle& panel = g_clock_panel.style;
    panel.draw = Widget_DrawLabel;
    panel.bounds = Widget_LerpBounds;
    panel.rect = {200, 100, 240, 260};
    panel.blend_id = -2;
    panel.frame = &g_clock_frame;
    WidgetStyle& face = g_clock_face.style;
    face.draw = Clock_DrawFace;
    face.bounds = Widget_LerpBounds;
    face.rect = {248, 160, 144, 130};
    face.blend_id = -2;
    gClockWidgets[0].widget = &g_clock_panel;
    gClockWidgets[1].widget = &g_clock_face;
    gClockWidgets[2].widget = nullptr;
    for (int i = 0; i < 3; i++) {
        gClockHands[i] = {int16_t(SynthCart::kWidgetHandsFile), int16_t(i)};
        gClockHandFactors[i] = kTurn;
    }
    Heap_PushRegion(HeapTag("WDPR"));
    Clock_Init();
    Sprite_LoadFile(SynthCart::kWidgetHandsFile);
    Sprite_LoadFile(SynthCart::kWidgetBorderFile);
    ClockScreen* c = Clock_Screen();
    c->day = 3;
    c->hour = 3;
    c->minute = 30;
    c->second = 0;
    std::fprintf(stderr, "[widgetsdemo] clock at %d:%02d:%02d\n", c->hour, c->minute, c->second);
    for (int32_t state = 0;;) {
        state = Clock_Step(state);
        if (state == 3 || state == 4) {
            state = 2;  // a START of the tester's is not wanted here: the clock stays up
        }
        Clock_DrawFrame();
    }
}

// ---- relearn ----

void RunRelearn() {
    ModelLoader_StartThread();
    DemoScenes::UseStandInAnimations();
    Session_CreateForMode(1);
    if (EntrySetup* e = Session_GetEntrySetup()) {
        for (int i = 0; i < 2; i++) {
            CreatureRecord& c = e->parties[0][i].creature;
            c.species = 1;
            c.level = 50;
            const uint8_t moves[4] = {33, 10, 20, 30};
            std::memcpy(c.moves, moves, 4);
            std::memcpy(c.nickname, i == 0 ? "AB" : "CD", 3);
            e->parties[0][i].unused[0] = 1;  // from the cartridge in slot 0
        }
    }
    Mode_RunMoveViewer();
    std::fprintf(stderr, "[widgetsdemo] relearn step done\n");
    for (;;) {
        GfxTask_WaitFrames(1);
    }
}

void Run(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Text_LoadCharMaps();
    Input_Init();
    Frag_LoadImage(kLinkRange_fragment11);
    const char* what = rt_env_raw("WIDGETS_DEMO");
    const std::string kind = what != nullptr ? what : "page";
    if (kind == "clock") {
        RunClock();
    } else if (kind == "relearn") {
        RunRelearn();
    } else {
        RunPage();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(Run);
    return true;
}();

}  // namespace

// The slot reads of the relearn screen (C++ names, wrapped at the link): a second-generation
// cartridge (kind 5) in slot 0; and the screen's entry, whose result is printed.
extern "C" {
int32_t __real__Z18GbCart_GetPakStatei(int32_t slot);
int32_t __real__Z14GbCart_GetKindi(int32_t slot);
uint32_t __real__Z16MoveRelearn_Mainmm(uint64_t unused, uint64_t request);

int32_t __wrap__Z18GbCart_GetPakStatei(int32_t slot) {
    return slot == 0 ? 0 : __real__Z18GbCart_GetPakStatei(slot);
}
int32_t __wrap__Z14GbCart_GetKindi(int32_t slot) {
    return slot == 0 ? 5 : __real__Z14GbCart_GetKindi(slot);
}
uint32_t __wrap__Z16MoveRelearn_Mainmm(uint64_t unused, uint64_t request) {
    const uint32_t result = __real__Z16MoveRelearn_Mainmm(unused, request);
    const auto* r = reinterpret_cast<const RelearnRequest*>(request);
    std::fprintf(stderr, "[widgetsdemo] request member %u slot %u move %u\n", r->member, r->slot, r->move);
    return result;
}
}
