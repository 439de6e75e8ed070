// The battle thread and its hand-shake with the presentation.
#include "fragments/battle/thread/battle_thread.h"

#include "battle_records/battle_records.h"
#include "fragments/battle/hud/battle_hud.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/game_os.h"
#include "libultra/os_thread.h"
#include "pending/pending.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"

namespace {

constexpr OSId kBattleThreadId = 12;
constexpr OSPri kBattleThreadPriority = 25;

OSThread gBattleThread;
OSMesgQueue gBattleQueue;
// With one slot, a post that arrives before the thread waits is kept, and the next wait returns at
// once.
OSMesg gBattleQueueSlot[1];

void Battle_WaitQueue() { Os_RecvMesg(&gBattleQueue, nullptr, OS_MESG_BLOCK); }

}  // namespace

void Battle_CreateThread(void (*body)(void*)) {
    // The queue is set up before the thread can run and block on it.
    Os_CreateMesgQueue(&gBattleQueue, gBattleQueueSlot, 1);
    osCreateThread(&gBattleThread, kBattleThreadId, body, nullptr, nullptr, kBattleThreadPriority);
    TurnRec_SetFullWait(Battle_WaitForPresentation);
}

void Battle_StartThread() { osStartThread(&gBattleThread); }

void Battle_DestroyThread() { osDestroyThread(&gBattleThread); }

void Battle_PostQueue(uint32_t message) {
    // OS_MESG_NOBLOCK keeps the poster from stalling: if an earlier post still fills the slot,
    // this one is dropped, and the single wake-up stands for both.
    Os_SendMesg(&gBattleQueue, reinterpret_cast<OSMesg>(uintptr_t(message)), OS_MESG_NOBLOCK);
}

void Battle_WaitForPresentation() {
    if (gTurnRing.readIndex == gTurnRing.writeIndex) return;
    // This has to be tested before the phase is overwritten with 2 below, or the cards and the
    // prompt would not be refreshed on leaving phase 3.
    if (gBattlePhase == 3) {
        BattleHud_ShowCard(0);
        BattleHud_ShowCard(1);
        BattleHud_UpdatePrompt();
        Sound_SendStageEvent(39, 0);
    }
    // The phase is stored before blocking, because the presentation gets to run only once this
    // thread waits.
    gBattlePhase = 2;
    Battle_WaitQueue();
}

void Battle_WaitForCommands(uint8_t kind0, uint8_t kind1, uint8_t skip_prompt) {
    gBattle.input[0].menuState = gBattle.input[0].commandKind = kind0;
    gBattle.input[1].menuState = gBattle.input[1].commandKind = kind1;
    gBattle.skipPrompt = skip_prompt;
    gBattlePhase = 4;
    Announcer_SetTimer(gBattle.timers.shownElapsedSeconds, gBattle.timers.shownBattleSeconds);
    if (gBattle.scenePresent) Announcer_TurnEvent(1);
    for (int32_t side = 0; side < 2; side++) {
        BattleHud_ApplyToElement(kHudCard, side, 0, 4, 1);
        BattleHud_ResetRows(side);
    }
    bool demo_first_turn = gBattle.demoFlag != 0 && gBattle.turnsPlayed == 0;
    if (skip_prompt == 0 && !demo_first_turn) {
        // The condition groups as (kind0 == 5 || kind1 == 5) ? 2 : 0, so one side of kind 5 is
        // enough for the value 2.
        BattleHud_ApplyToElement(kHudPrompt, 0, 0, 7, kind0 == 5 || kind1 == 5 ? 2 : 0);
        BattleHud_ApplyToElement(kHudPrompt, 0, 0, 5, 3);
        Sound_SendStageEvent(38, 0);
    }
    Battle_WaitQueue();
}

void Battle_WriteEndRecord(uint8_t outcome, uint8_t event) {
    BattleHud_Release();
    // Outcomes 0 and 2 put the event on side 0 and outcome 1 on side 1; higher outcomes publish no
    // record.
    if (outcome <= 2) {
        TurnRec_SetEvent(outcome == 1 ? 1 : 0, event);
        TurnRec_Next();
    }
    for (int32_t side = 0; side < 2; side++) BattleHud_ApplyToElement(kHudCard, side, 0, 4, 1);
    gBattlePhase = 6;
    // The count is stored in one byte, and from turn 104 on the replay keeps the value it already
    // had.
    if (gBattle.setup->replayMode == 1 && gBattle.turnCounter < 104) {
        gBattle.replay->turnCount = uint8_t(gBattle.turnCounter);
    }
    BattleHud_ApplyToElement(kHudEnd, 0, 0, 10, 0);
}

void Battle_Finish(uint8_t outcome) {
    gBattle.setup->outcome = outcome;
    bool any_hp = gBattle.member[0]->hp != 0 || gBattle.member[1]->hp != 0;
    Battle_WriteEndRecord(outcome, any_hp ? 103 : 105);
    gBattle.battleOver = 1;
    Battle_WaitForever();
}

void Battle_WaitForever() {
    // The loop is needed because a further post would end a single wait, and the thread body would
    // then return.
    for (;;) Battle_WaitQueue();
}
