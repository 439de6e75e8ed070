// The program with the lap race's race frame in place of the game's main thread (the rest is the
// real kernel on the engine set-up): the mini-game libraries and the lap race's window loaded from
// the image, the lap race set up as its entry sets it up, then the race as the countdown's end
// leaves it: the four runners on the start line (player 0 a human, the rest computers), stepped
// kRaceFrames race frames with a hazard dropped and dust kicked up, then held; every retrace the
// game's own frame draws it. Its link tables are the game's with the library's test overlay (the
// digit frames at console addresses).
#include <cstdio>

#include "data/minigame.h"
#include "fragments/lap_race/lap_race.h"
#include "fragments/minigame_library/minigame_library.h"
#include "fragments/minigame_library/tests/program/demo_context.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/rom.h"
#include "lap_race_picture.h"
#include "models/model_loader.h"

namespace {

using namespace LapRacePicture;

void SetUp(MgContext* context) {
    MiniGameDemo::StartContext(context, 3, kHumans);
    LapRaceGame& g = gLapRace;
    g = {};
    gLapRaceGame = &g;
    g.context = context;
    LapRace_OpenScreen();
    Screen_SetFadeState(0);  // no fade-in: the picture holds at once
}

void StartRace() {
    LapRaceGame& g = gLapRace;
    LapRace_DespawnIntroRunners();
    LapRace_SpawnRunners();
    g.state = kMgPlay;
    g.draw_flags = 0;
    LapRace_ShowHud();
}

void DrawRace(void*) {
    RomTable_Load();
    ModelLoader_StartThread();
    Frag_LoadImage(kLinkRange_fragment64);
    Frag_LoadImage(kLinkRange_fragment26);
    Frag_LoadImage(kLinkRange_fragment2);
    Frag_LoadImage(kLinkRange_fragment48);
    Frag_LoadImage(kLinkRange_fragment65);
    Frag_LoadImage(kLinkRange_fragment52);
    static MgContext context;
    SetUp(&context);
    StartRace();
    for (int32_t frame = 0;; frame++) {
        LapRaceGame& g = gLapRace;
        if (frame < kRaceFrames) {
            if (frame == 20) {
                g.runner_records[1].items = 1;
                LapRace_UseItem(&g.runner_slots[1], 0x8000);
            }
            LapRace_StepPhysics();
        } else if (frame == kRaceFrames) {
            std::fprintf(stderr,
                         "[lap-race-demo] held in state %d: runners %d hazards %d dust %d leader %d laps %d "
                         "standings %d %d %d %d\n",
                         int(g.state), int(g.runners.count), int(g.hazards.count), int(g.dust.count),
                         int(g.leader->index), int(g.leader->laps_left), int(g.runner_records[0].standing),
                         int(g.runner_records[1].standing), int(g.runner_records[2].standing),
                         int(g.runner_records[3].standing));
        }
        LapRace_Draw();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawRace);
    return true;
}();

}  // namespace
