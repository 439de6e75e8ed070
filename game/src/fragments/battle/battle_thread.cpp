// The battle thread and its hand-shake with the presentation.
#include "fragments/battle/battle_thread.h"

#include "fragments/battle/battle_records.h"
#include "fragments/battle/turn_records.h"
#include "kernel/game_os.h"
#include "libultra/os_thread.h"

// Runs the battle's rules on their own thread and makes it take turns with the presentation. The
// thread sets gBattlePhase to say what it needs and sleeps on the queue; the presentation does the
// work and wakes it with Battle_PostToThread.
uint8_t gBattlePhase;

namespace {

constexpr OSId kBattleThreadId = 12;
constexpr OSPri kBattleThreadPriority = 25;

OSThread gBattleThread;
OSMesgQueue gBattleQueue;
OSMesg gBattleQueueSlot[1];

// The message itself is thrown away; only its arrival matters. One posted before this call waits
// in the slot and ends the wait at once.
void Block() { Os_RecvMesg(&gBattleQueue, nullptr, OS_MESG_BLOCK); }

}  // namespace

// The queue is made before the thread can run, because the body may block on it straight away.
void Battle_CreateThread(void (*body)(void*)) {
    Os_CreateMesgQueue(&gBattleQueue, gBattleQueueSlot, 1);
    osCreateThread(&gBattleThread, kBattleThreadId, body, nullptr, nullptr, kBattleThreadPriority);
    TurnRec_SetFullWait(Battle_WaitForPresentation);
}

void Battle_StartThread() { osStartThread(&gBattleThread); }

void Battle_DestroyThread() { osDestroyThread(&gBattleThread); }

// Does not wait: if the slot still holds a message, this one is dropped.
void Battle_PostToThread(uint32_t message) {
    Os_SendMesg(&gBattleQueue, reinterpret_cast<OSMesg>(uintptr_t(message)), OS_MESG_NOBLOCK);
}

void Battle_WaitForPresentation() {
    // Equal indices mean nothing is left to play. Blocking then could leave the thread waiting for
    // a post that has no reason to come.
    if (gTurnRing.readIndex == gTurnRing.writeIndex) return;
    gBattlePhase = 2;
    Block();
}

void Battle_WaitForCommands(uint8_t kind0, uint8_t kind1, uint8_t) {
    gBattle.input[0].menuState = gBattle.input[0].commandKind = kind0;
    gBattle.input[1].menuState = gBattle.input[1].commandKind = kind1;
    // Set after both sides' kinds and before blocking, so the presentation finds the kinds filled
    // in when it sees phase 4.
    gBattlePhase = 4;
    Block();
}
