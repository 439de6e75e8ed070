// The program with the spinning-top game's play frame in place of the game's main thread (the rest
// is the real kernel on the engine set-up): the mini-game libraries loaded from the image, the
// game set up as its entry sets it up, play set up, then held in play: four tops, player 0 with
// six knockouts, a trail behind player 2, the timer at 45; every retrace the game's own frame
// draws it.
#include <cstdio>

#include "data/minigame.h"
#include "fragments/minigame_library/minigame_library.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_tune.h"
#include "fragments/minigame_library/tests/program/demo_context.h"
#include "fragments/spinning_top/spinning_top.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "spinning_top_picture.h"

namespace {

using namespace SpinTopPicture;

void SetUp(MgContext* context) {
    MiniGameDemo::StartContext(context, 2, kHumans);
    Heap_PushRegion(HeapTag("MGKP"));
    Gfx_AllocDisplayLists(0x30000, 0);
    ScreenContext* screen = Screen_Create(0, 1, 3, 1, 2, 1);
    Archive_OpenCommon(291);
    Sprite_LoadFile(151);
    MgLib_ResetState();
    SpinTop_AddTuningRows();
    SpinTop_LoadHudSprites();
    MgScene_ResetRoot();
    gSpinTop = {};
    SpinTop_InitGame(&gSpinTop, context);
    Scene_InitRoots();
    SpinTop_InitModels(&gSpinTop);
    Text_CreatePrinter(0x0C, 0);
    Screen_Open(screen);
    Screen_SetFadeState(0);
}

void HoldPlay() {
    SpinTopGame& g = gSpinTop;
    SpinTop_StartPlay(&g);
    Screen_SetFadeState(0);
    g.state = kSpinTopPlay;
    g.elapsed = kElapsed;
    for (int k = 0; k < 8; k++) {
        gSpinTopTrailColours[8 + k] = kTrailColour[k];
    }
    // A camera that projects x and y as they are.
    g.camera = {};
    for (int k = 0; k < 4; k++) {
        g.camera.screen[k][k] = 1.0f;
    }
    g.camera.screen[2][2] = 0.0f;
    g.camera.screen[3][2] = 0.5f;
    for (int i = 0; i < 4; i++) {
        SpinTop_SetPlayerState(&g.players[i], kSpinTopInPlay);
    }
    SpinTopPlayer& p0 = g.players[0];
    p0.knockouts = kKnockouts;
    for (int k = 0; k < kKnockouts; k++) {
        p0.victims[k] = kVictims[k];
    }
    SpinTopPlayer& p2 = g.players[2];
    p2.body.pos = {kTrailX, kTrailY, 0};
    p2.hit_time = gSpinTopTuning.stun;
    p2.last_contact = 1;
}

void DrawPlay(void*) {
    RomTable_Load();
    ModelLoader_StartThread();
    Frag_LoadImage(kLinkRange_fragment64);
    Frag_LoadImage(kLinkRange_fragment26);
    Frag_LoadImage(kLinkRange_fragment2);
    Frag_LoadImage(kLinkRange_fragment48);
    Frag_LoadImage(kLinkRange_fragment65);
    static MgContext context;
    SetUp(&context);
    HoldPlay();
    std::fprintf(stderr, "[spinning-top-demo] held in state %d: knockouts %d trail colour %d\n", int(gSpinTop.state),
                 int(gSpinTop.players[0].knockouts), int(gSpinTop.players[2].last_contact));
    for (;;) {
        Screen_BeginDraw();
        Gfx_ClearDepthRect(&gGfxWritePos, 0, 0, 320, 240);
        SpinTop_Draw(&gSpinTop);
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawPlay);
    return true;
}();

}  // namespace
