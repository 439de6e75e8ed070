// The program with the exchange's partner picker and link scene in place of the game's main thread
// (the rest is the real kernel on the engine set-up). Frames 0-59: the picker choosing among two
// candidates (of three places), the partner's box pulsing. From frame 60 the link scene in its
// reset layers (glow, ends, plain cable, pulse) with one copy travelling and two trail squares;
// from frame 120 the cable lit and flowing and the copy appearing row by row. Each stage prints
// "[demo] stage N" on its first frame.
#include <cstdio>
#include <cstring>

#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"

namespace {

constexpr int32_t kSceneFrame = 60, kFlowFrame = 120;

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
    for (int32_t frame = 0;; frame++) {
        if (frame == 0 || frame == kSceneFrame || frame == kFlowFrame) {
            std::printf("[demo] stage %d\n", frame / kSceneFrame);
            std::fflush(stdout);
        }
        if (frame == kSceneFrame) {
            SetUpScene();
        } else if (frame == kFlowFrame) {
            SetUpFlow();
        }
        Input_ReadPads();
        Screen_BeginDraw();
        LabUi_FillSolid(0, 0, 0, 0, 0, 640, 480);
        if (frame < kSceneFrame) {
            Exchange_PickerDraw();
        } else {
            Exchange_DrawScene();
        }
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunScreens);
    return true;
}();

}  // namespace
