// The program with the castle's first hall in place of the game's main thread (the rest is the
// real kernel on the engine set-up): the hall set up on its synthetic data with the cursor on the
// room of five trainers, its card panel slid in, the team view opened at frame 40, and at frame
// 120 a ceremony whose dissolve covers the hall (guRandom pinned), stepped until two fifths of the
// cells are reached and then held there; each frame stepped and drawn as the hall loop does.
#include "data/save.h"
#include "fragments/balloons/balloons.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "libultra/gu.h"

namespace {

constexpr int32_t kTeamFrame = 40;
constexpr int32_t kCeremonyFrame = 120;

// Cells the dissolve has reached.
int32_t Reached() {
    int32_t n = 0;
    for (int32_t j = 0; j < kDissolveCells; j++) {
        n += Dissolve_Cell(&gDissolve, j) != 0;
    }
    return n;
}

void RunCastle(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    Heap_PushRegion(HeapTag("GYML"));
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    // No text printer: the synthetic image has no fonts (its texts are not drawn).
    Frag_LoadImage(kLinkRange_fragment21);
    Save_OpenBank(3);
    static CastleArgument argument{};
    argument.last_room = -1;
    argument.cursor_view1 = 1;  // room 6: five trainers
    argument.cursor_view2 = argument.cursor_view3 = -1;
    gCastleScreen.argument = &argument;
    Castle_Begin();
    Screen_Open(screen);
    Screen_WaitGfxReady();
    Archive_OpenCommon(327);
    for (int32_t f : {49, 41, 42}) {
        Msg_LoadFile(f);
    }
    Castle_SetupHall(1, 0);
    Screen_EmitSegments();
    CastlePanel_Open();
    Balloon_StartOpen(0);
    gCastle.blink = 1;
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    for (int32_t frame = 0;; frame++) {
        if (frame == kTeamFrame) {
            const CastleEntryState* entry = Castle_EntryState(gCastleScreen.cursor);
            Castle_AddTrainerCards(entry);
            CastlePanel_ShowTeam(41, Castle_GetLeaderHeading(entry->team, entry->team_size));
        }
        if (frame == kCeremonyFrame) {
            gu_random_set_seed(0x5EED);
            Castle_StartCeremony(256);
        }
        Input_ReadPads();
        CastlePanel_Step();
        Balloon_Update();
        if (frame < kCeremonyFrame || Reached() < kDissolveCells * 2 / 5) {
            Castle_CeremonyStep();
        }
        Castle_DrawFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunCastle);
    return true;
}();

}  // namespace
