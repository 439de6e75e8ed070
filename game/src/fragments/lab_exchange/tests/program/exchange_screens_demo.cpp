// The program with the exchange's partner picker and link scene in place of the game's main thread
// (the rest is the real kernel on the engine set-up). Frames 0-59: the picker choosing among two
// candidates (of three places), the partner's box pulsing. From frame 60 the link scene in its
// reset layers (glow, ends, plain cable, pulse) with one copy travelling and two trail squares;
// from frame 120 the cable lit and flowing and the copy appearing row by row. From retrace 600 (and
// frame 180) side 0's box view (a party of six and one full box, all pictures red) drawn in full
// every frame over a black screen, as on the view's first frames (its redraw counts at 2); from
// retrace 800 the same view drawn in part (counts 0) and never cleared, as once those frames are
// past: only the grid, the header's markers, numbers and list name are drawn again. The box view's
// stages begin at retraces, so that a picture read back at a retrace lands in its stage whatever the
// pace. Each stage prints "[demo] stage N" on its first frame.
#include <cstdio>
#include <cstring>
#include <vector>

#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_box_view.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "fragments/lab_exchange/tests/exchange_side_fixture.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "kernel/sched.h"

namespace {

constexpr int32_t kSceneFrame = 60, kFlowFrame = 120, kBoxFrame = 180;
constexpr uint64_t kBoxRetrace = 600, kPartialRetrace = 800;

ExchangePicker* g_picker;

void SetUpPicker() {
    gExchangePickerState = kExchangePickerChoosing;
    gExchangeObjectCount = 3;
    gExchangeCursor = 0;
    gExchangeOwnPort = 0;
    gExchangePartnerPort = 255;
    for (int32_t i = 0; i < 3; i++) {
        gExchangeCartObjects[i] = ExchangeCartObject{};
        gExchangeCartObjects[i].port = int16_t(i);
    }
    gLabPanels[1].state = kLabPanelOpen;
    gLabPanels[2].state = kLabPanelOpen;
    g_picker = static_cast<ExchangePicker*>(Heap_Alloc(sizeof(ExchangePicker), 0));
    std::memset(g_picker, 0, sizeof *g_picker);
    // Held at its bright end: the partner's box at grey 170 / 3.
    LabUi_InitPulse(&g_picker->highlight, 0, 170, 170, 0, 1, 1, 1);
    gExchangePicker = g_picker;
}

// Side 0's picture: a flat red in the console's byte order.
void FillPicture(int32_t side) {
    uint8_t* p = gExchangeSides[side].picture;
    for (int32_t i = 0; i < 40 * 40; i++) {
        p[2 * i] = 0xF8;
        p[2 * i + 1] = 0x01;
    }
}

void SetUpScene() {
    gLabPanels[1].state = kLabPanelClosed;
    gLabPanels[2].state = kLabPanelClosed;
    gExchangePicker = nullptr;
    gExchangePickerState = kExchangePickerClosed;
    gExchangeDispatchState = 0;
    gExchangeFrameCounter = 64;  // the triangle waves at their tops
    Exchange_InitScene();
    FillPicture(0);
    ExchangeTravel& t = gExchangeTravel[0];
    t.state = 3;
    t.x = 300;
    t.y = 90;
    t.alpha = 255;
    t.trail[0] = {240, 90, 10};  // half its life: drawn at half alpha
    t.trail[1] = {250, 20, 0};  // spent: not drawn
    t.trailCount = 1;
}

void SetUpFlow() {
    gExchangeScene.flags = uint16_t(gExchangeScene.flags | kExchangeFlow | kExchangeLit);
    ExchangeTravel& t = gExchangeTravel[0];
    t.state = 1;
    t.x = 250;
    t.timer = 0;  // rows unshifted
    t.alpha = 255;
    t.trail[0].life = 0;
    t.trailCount = 0;
}

// Side 0's box view as the view reads it: the party (six) and box 1 (full), each creature with a
// level and a move, every third holding an item; both picture buffers in the exchange's red.
ExchangeBoxView g_view;
std::vector<uint8_t> g_pictures;

void SetUpBoxView() {
    gExchangeTravel[0].state = 0;
    FillExchangeSideForTests(false);
    g_pictures.assign(2 * 20 * 3200, 0);
    for (size_t i = 0; i < g_pictures.size(); i += 2) {
        g_pictures[i] = 0xF8;
        g_pictures[i + 1] = 0x01;
    }
    g_view = ExchangeBoxView{};
    g_view.headerPanel = g_view.boxPanel = kLabNoPanel;
    g_view.capacity = 20;
    g_view.markers = g_view.boxesToRead = 14;
    g_view.layout = kExchangeHeaderLayout[0];
    g_view.tabCount = 1;
    g_view.tabLists[1] = 1;
    g_view.pictures[0] = g_pictures.data();
    g_view.pictures[1] = g_pictures.data() + 20 * 3200;
    for (uint16_t file : {154, 241, 243, 252, 16, 17, 50, 56}) {
        Sprite_LoadFile(file);
    }
    g_view.heldMark = Sprite_Get(154, 0);
    g_view.levelMark = Sprite_Get(241, 0);
    g_view.unknownMark = Sprite_Get(243, 0);
    g_view.partyMark = Sprite_Get(252, 0);
    gLabShared.frameTexture = Sprite_Get(16, 1);
    gLabShared.fillTexture = Sprite_Get(17, 0);
    g_view.tabsAllowed = 1;
    LabUi_InitPulse(&g_view.cursorPulse, 43, 255, 0, 5, 8, 30, 8);
    LabUi_InitPulse(&g_view.tabPulse, 0, 255, 0, 13, 10, 5, 7);
    gExchangeBoxView = &g_view;
}

void RunScreens(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Archive_OpenCommon(kAssetMessages | kAssetSprites);
    Input_Init();
    Heap_PushRegion(HeapTag("VXEX"));
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    // No text printer: the synthetic image has no fonts (its texts are not drawn).
    Screen_Open(screen);
    Screen_WaitGfxReady();
    for (uint16_t file = 325; file <= 330; file++) {
        Sprite_LoadFile(file);
    }
    Msg_LoadFile(52);
    Msg_LoadFile(13);
    SetUpPicker();
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    int32_t stage = -1;
    for (int32_t frame = 0;; frame++) {
        const SchedState* sched = Sched_GetState();
        const uint64_t retrace = sched != nullptr ? sched->retraces : 0;
        const int32_t now = frame < kSceneFrame                           ? 0
                            : frame < kFlowFrame                          ? 1
                            : frame < kBoxFrame || retrace < kBoxRetrace  ? 2
                            : retrace < kPartialRetrace                   ? 3
                                                                          : 4;
        if (now != stage) {
            stage = now;
            std::printf("[demo] stage %d\n", stage);
            std::fflush(stdout);
            if (stage == 1) {
                SetUpScene();
            } else if (stage == 2) {
                SetUpFlow();
            } else if (stage == 3) {
                SetUpBoxView();
            }
        }
        Input_ReadPads();
        Screen_BeginDraw();
        if (stage < 3) {
            LabUi_FillSolid(0, 0, 0, 0, 0, 640, 480);
            if (stage == 0) {
                Exchange_PickerDraw();
            } else {
                Exchange_DrawScene();
            }
        } else {
            const bool full = stage == 3;
            if (full) {
                LabUi_FillSolid(0, 0, 0, 0, 0, 640, 480);
            }
            g_view.boxRedraw = g_view.headerRedraw = full ? 2 : 0;
            Exchange_BoxViewDraw();
        }
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunScreens);
    return true;
}();

}  // namespace
