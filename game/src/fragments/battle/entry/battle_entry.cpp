// The battle overlay's entry. Alone in its file: a test program that registers a screen of its own
// under this name keeps the library's out.
#include "fragments/battle/entry/battle_entry.h"

#include "data/session.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/entry/battle_setup.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/presentation/presentation.h"
#include "fragments/battle/messages/speech.h"
#include "fragments/battle/state/turn_records.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "pending/pending.h"
#include "sound/game_sound.h"
#include "host/enhancements/EnhancementSettings.h"
#include "sound/driver.h"

namespace {

constexpr uint32_t kDisplayListBytes = 0x20000;
constexpr uint32_t kSharedGraphicsStart = 0x446E30;
constexpr uint32_t kSharedGraphicsEnd = 0x447D00;
constexpr uint16_t kBattleArchive = 67;
constexpr uint8_t kDemoInputGuardFrames = 10;

}  // namespace

uint32_t fragment79(uint64_t arg, uint64_t setup_pointer) {
    int32_t stage = int32_t(arg);
    BattleSetup* setup = reinterpret_cast<BattleSetup*>(uintptr_t(setup_pointer));
    // The console loads the overlay afresh for each battle: nothing of the last battle carries over
    // (its move state, random list, computer player, records, scene and HUD).
    Battle_ResetOverlayVariables();
    Heap_PushRegion(HeapTag("VXBT"));
    Gfx_AllocDisplayLists(kDisplayListBytes + enh_summary_bars_dyn_extra(), 0);
    ScreenContext* screen = Screen_Create(0, 1, 3, 1, 2, 1);
    Seg_LoadFile(1, kSharedGraphicsStart, kSharedGraphicsEnd, 0);
    Archive_OpenCommon(kBattleArchive);
    Battle_InitState(stage, setup);
    if (gBattle.setup != nullptr) {
        gBattle.scenePresent = uint32_t(BattleFx_BuildScene(screen, stage, &gTurnRing.playing) != 0);
        BattleHud_Init(gBattle.demoFlag);
        BattleSpeech_InitTriggers();
        Screen_Open(screen);
        Screen_FadeIn(10);
        gBattle.demoGuard = kDemoInputGuardFrames;
        BattleFx_RunBattleLoop();
        Screen_Close();
    }
    Sound_FadeOutAllInFrames(4);
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("VXBT"));
    return gBattle.result;
}
