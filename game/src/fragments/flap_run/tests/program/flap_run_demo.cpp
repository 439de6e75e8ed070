// The program with the flap run's play frame in place of the game's main thread (the rest is the
// real kernel on the engine set-up): the mini-game libraries and the flap run's window loaded from
// the image, the flap run set up as its entry sets it up, then play as the countdown's end leaves
// it: the four flyers (player 0 a human, the rest computers) on their start points with their
// rings, an enemy and three placed items, stepped a few play frames with the course script off,
// then held with the scores of flap_run_picture.h; every retrace the game's own frame draws it.
// Its link tables are the game's with the library's test overlay (the digit frames at console
// addresses).
#include <cstdio>

#include "data/minigame.h"
#include "flap_run_picture.h"
#include "fragments/flap_run/flap_run.h"
#include "fragments/minigame_library/minigame_library.h"
#include "fragments/minigame_library/tests/program/demo_context.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/rom.h"
#include "models/model_loader.h"

namespace {

using namespace FlapRunPicture;

void SetUp(MgContext* context) {
    MiniGameDemo::StartContext(context, 1, kHumans);
    FlapRunGame& g = gFlapRun;
    g = {};
    gFlapRunGame = &g;
    g.context = context;
    g.level = 1;
    FlapRun_OpenScreen();
    Screen_SetFadeState(0);  // no fade-in: the picture holds at once
}

// Play as the countdown's end leaves it, with the course's enemy and items placed here.
void StartPlay() {
    FlapRunGame& g = gFlapRun;
    MgActor_DespawnAll(&g.intro_flyers);
    FlapRun_SpawnPlayers();
    g.state = kMgPlay;
    FlapRun_PlacePlayersAtStart();
    g.flags &= uint8_t(~kFlapRunCourseRuns);
    FlapRun_SpawnEnemy(kEnemyHeight);
    for (int32_t height : kItemHeights) {
        FlapRun_SpawnPlacedItem(height);
    }
}

void DrawPlay(void*) {
    RomTable_Load();
    ModelLoader_StartThread();  // the game's main thread starts it; the set-up waits for model 124 on it
    Frag_LoadImage(kLinkRange_fragment64);
    Frag_LoadImage(kLinkRange_fragment26);
    Frag_LoadImage(kLinkRange_fragment2);
    Frag_LoadImage(kLinkRange_fragment48);
    Frag_LoadImage(kLinkRange_fragment65);
    Frag_LoadImage(kLinkRange_fragment49);
    static MgContext context;
    SetUp(&context);
    StartPlay();
    for (int32_t frame = 0;; frame++) {
        if (frame < kPlayFrames) {
            FlapRun_UpdatePlay();
        } else {
            if (frame == kPlayFrames) {
                const FlapRunGame& g = gFlapRun;
                std::fprintf(stderr, "[flap-run-demo] held in state %d: flyers %d rings %d enemies %d items %d\n",
                             int(g.state), int(g.players_pool.count), int(g.rings_pool.count),
                             int(g.enemies_pool.count), int(g.items_pool.count));
            }
            for (int i = 0; i < 4; i++) {
                gFlapRun.players[i].score = kScores[i];
            }
        }
        FlapRun_Draw();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawPlay);
    return true;
}();

}  // namespace
