// The program with the academy in place of the game's main thread (the rest is the real kernel on
// the engine set-up): the academy's entry run on the synthetic image with a demo screen as its
// first screen. The screen shows the entrance's window tree over background 4, its node puls as a
// pulsing scaled sprite, a burst started on frame 10, and a row of six grid cards (species 1-6)
// rendered into their images. From frame 40 it stands still: the background is then repainted
// only under the patch nodes (WP00, where the sprite pulses, and WP01 over the panel); a magenta block drawn on frames 60 and
// 61 stays.
#include "data/minigame.h"
#include "data/session.h"
#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/entry/academy_entry.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"

namespace {

constexpr int32_t kBurstFrame = 10;
constexpr int32_t kStillFrame = 40;
constexpr int32_t kMarkFrame = 60;  // a block drawn on two frames (one per frame buffer) while still

struct Demo {
    AcademyScaledSprite pulse;
    AcademyGrid grid;
    int16_t species[7];
    int32_t frame;
};

void DemoInit() {
    Demo* d = Academy_Work<Demo>();
    Academy_LoadTree(210);
    UiNode* tree = Academy_GetTree(210);
    AcademyLib_AttachScaledSprite(tree, HeapTag("puls"), &d->pulse);
    Sprite_LoadFile(147);
    AcademyLib_ResetBursts();
    for (int16_t s = 0; s < 6; s++) {
        d->species[s] = int16_t(s + 1);
    }
    d->species[6] = -1;
    AcademyGrid& g = d->grid;
    g.state = 4;
    g.base_x = 40;
    g.base_y = 400;
    g.columns = 6;
    g.column_width = 96;
    g.row_height = 70;
    g.visible_rows = 0;
}

int32_t DemoRun() {
    Demo* d = Academy_Work<Demo>();
    d->frame++;
    if (d->frame == 1) {
        // The loop cancels the grid's jobs as it begins: the cards' job is queued from the first frame.
        Academy_GridSetSpeciesList(&d->grid, d->species);
    }
    AcademyLib_PulseUniform(&d->pulse, gAcademyFrameCounter);
    if (d->frame == kBurstFrame) {
        const uint8_t gold[3] = {255, 210, 40}, red[3] = {255, 60, 30};
        AcademyLib_StartBurst(320, 300, gold, red);
    }
    if (d->frame >= kStillFrame) {
        AcademyLib_MarkScreenStill();
    }
    return 1;
}

void DemoDraw() {
    Demo* d = Academy_Work<Demo>();
    AcademyLib_ResetScissor();
    AcademyLib_ApplyScissor();
    Academy_GridDraw(&d->grid);
    AcademyLib_DrawBursts();
    if (d->frame == kMarkFrame || d->frame == kMarkFrame + 1) {
        for (int32_t y = 200; y < 240; y += 2) {
            AcademyLib_DrawColorHLine(600, y, 40, 0xFF00FFFF);
        }
    }
}

void RunAcademy(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    Text_LoadCharMaps();
    gAcademyScreens[1] = {DemoInit, DemoRun, DemoDraw, 4};
    static QuizRequest request{};
    static SessionPartyRef link{};
    link.request = &request;
    Academy_Main(0, &link);
    for (;;) {
        Screen_PresentBlankFrames(1);
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunAcademy);
    return true;
}();

}  // namespace
