// The battle's set-up.
#include "fragments/battle/entry/battle_setup.h"

#include <cstring>

#include "data/creature_list.h"
#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/thread/battle_thread.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/rules/fighter_switching.h"
#include "fragments/battle/turn/turn_execution.h"
#include "fragments/battle/state/turn_records.h"
#include "fragments/demo_teams/demo_teams.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "gbcart/gbcart.h"
#include "pending/pending.h"
#include "sound/commentary.h"
#include "port/runtime/clock.h"
#include "port/runtime/rt_env.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

constexpr int32_t kCartPartyList = 0x20;
// HUD rows that BattleInput_InitSides touches for both sides: each first gets the side's
// useSecondPad value, then a second call with 0.
constexpr uint8_t kHudPadRows[] = {0, 1, 2, 10, 14, 15, 28};

// Zeroes the team only up to trainerName. The name and whatever lies behind it survive, so
// Battle_InitState writes the name itself afterwards.
void ClearTeamBlock(BattleTeamFields* team) {
    std::memset(team, 0, offsetof(BattleTeamFields, trainerName));
}

// Points gBattle into the setup rather than copying from it, so gBattle.setup must be set first
// and the setup must outlive the battle. The member pointer starts at entry 0, whatever
// activeIndex says.
void BindTeam(uint8_t side) {
    BattleTeamFields* team = &gBattle.setup->teams[side & 1];
    gBattle.team[side & 1] = team;
    gBattle.member[side & 1] = &team->members[0];
    gBattle.fighter[side & 1] = &team->fighter;
}

// Turns the setup's minutes and seconds into frame counts at the current video rate: 5 minutes at
// 60 frames a second give 300 * 60 = 18000. A time of zero leaves its flag clear, which tells "no
// limit" apart from a limit of 0 frames. A demo overwrites both times in the setup itself.
void StartTimers(BattleSetupFields* setup) {
    BattleTimers& timers = gBattle.timers;
    int32_t fps = Video_GetFrameRate();
    uint32_t seconds;
    timers.flags = 0;
    if (setup->demoFlag != 0) {
        setup->battleTimeMinutes = 7;
        setup->commandTimeSeconds = 7;
        seconds = 420;
        timers.flags |= kTimerBattle;
    } else {
        seconds = uint32_t(setup->battleTimeMinutes) * 60;
        if (setup->battleTimeMinutes != 0) timers.flags |= kTimerBattle;
    }
    if (setup->commandTimeSeconds != 0) timers.flags |= kTimerCommand;
    timers.flags |= kTimerNotStarted;
    timers.battleLimit = seconds * uint32_t(fps);
    timers.commandLimit = uint32_t(setup->commandTimeSeconds) * uint32_t(fps);
    timers.elapsed = 0;
    timers.commandElapsed = 0;
    timers.shownBattleSeconds = uint16_t(setup->battleTimeMinutes * 60);
}

// The launcher's debug switch: each creature of a side the computer plays (its team has a trainer
// byte) starts at 1 HP, its maximum kept, so that one hit wins. A fainted one stays at 0; a
// replayed battle plays as it was recorded.
void WeakenComputerSides(BattleSetupFields* setup) {
    // Teams that Battle_InitState builds itself have trainerSpeech cleared before this runs, so
    // the switch changes only teams that came ready in the setup.
    if (setup->replayMode == 2 || !rt_debug_weak_com()) return;
    for (BattleTeamFields& team : setup->teams) {
        if (team.trainerSpeech == 0) continue;
        for (int32_t i = 0; i < team.memberCount && i < 12; i++) {
            if (team.members[i].hp > 1) team.members[i].hp = 1;
        }
    }
}

}  // namespace

// The zero fill has to precede the copy or it would wipe it. The stages come last, so every byte
// of them is 7 whatever the copy left there.
void BattleFighter_Init(BattleFighter* fighter, CreatureRecord* member) {
    std::memset(fighter, 0, sizeof *fighter);
    BattleFighter_CopyMember(fighter, member);
    std::memset(fighter->statStages, 7, sizeof fighter->statStages);
}

// Fills six level 100 members without needing a cartridge. Side 0 gets species 6 to 11 and side 1
// gets 9 to 14, so the two teams overlap.
void Battle_BuildDefaultTeam(uint8_t side) {
    side &= 1;
    BindTeam(side);
    BattleTeamFields* team = gBattle.team[side];
    for (int32_t k = 0; k < 6; k++) {
        CreatureRecord& member = team->members[k];
        std::memset(&member, 0, sizeof member);
        member.species = uint8_t(6 + 3 * side + k);
        // Moves count down from 251 without repeating, through the wrap to a byte: side 0, member
        // 0 has m = 0 and gets 251, 250, 249, 248; side 1, member 0 has m = -24 and starts at
        // uint8_t(-29) = 227, just below side 0's last move, 228.
        int32_t m = -(24 * side) - 4 * k;
        for (int32_t j = 0; j < 4; j++) {
            member.moves[j] = uint8_t(m - 5 - j);
            member.pp[j] = uint8_t(Move_GetBasePp(member.moves[j]));
        }
        member.level = 100;
        member.experience = Creature_ExpForLevel(member.species, 100);
        for (uint16_t& value : member.stat_exp) value = 0xFFFF;
        member.dv = uint16_t(Rand_Next());
        member.friendship = 255;
        const char* name = Species_GetName(member.species);
        // The record was zeroed above and the copy stops one byte short, so the nickname stays
        // terminated even when the name is cut.
        if (name != nullptr) std::strncpy(member.nickname, name, sizeof member.nickname - 1);
        std::memcpy(member.trainer_name, BattleDefaultTrainerName, 7);
        // Needs species, level, stat experience and DVs in place. HP is taken from the maximum
        // only after this call has worked it out.
        Creature_CalcStats(&member);
        member.hp = member.max_hp;
    }
    team->controllerCount = 1;
    team->firstGroupSize = 3;
    team->memberCount = 6;
    team->broughtCount = 3;
    team->ableCount = 3;
}

// Reads up to six members from the side's cartridge. A list that doesn't open or yields nothing
// falls back to the default team, which then sets its own counts; the list is closed on either
// path if it was opened.
void Battle_LoadCartridgeTeam(uint8_t side) {
    side &= 1;
    BindTeam(side);
    BattleTeamFields* team = gBattle.team[side];
    GbCart_LoadMainBlock(side);
    CreatureList* list = CreatureList_Open(kCartPartyList, side, 0, kCreatureListRead);
    team->controllerCount = 1;
    int32_t read = list != nullptr ? CreatureList_Read(team->members, 6, list) : 0;
    team->memberCount = uint8_t(read);
    if (read != 0) {
        team->broughtCount = team->ableCount = team->firstGroupSize = uint8_t(read);
    } else {
        Battle_BuildDefaultTeam(side);
    }
    if (list != nullptr) CreatureList_Close(list);
}

// Expects teams bound and port numbers already stored in gBattle.input. The mask keeps each port
// within 0 to 3.
void BattleInput_InitSides() {
    for (int32_t side = 0; side < 2; side++) {
        BattleSideInput& input = gBattle.input[side];
        const BattleTeamFields* team = gBattle.team[side];
        input.pads[0] = &Input_ReadPad(input.firstPort & 3);
        input.pads[1] = &Input_ReadPad(input.secondPort & 3);
        input.partyRow = 0;
        input.inputEnabled = 1;
        input.menuState = 1;
        input.commandKind = 1;
        input.thinkFrames = 10;
        // The second pad is in charge when two controllers share the side and the active member
        // belongs to the second group: with firstGroupSize 3, indexes 0 to 2 use the first pad and
        // 3 onwards the second.
        input.useSecondPad = team->controllerCount == 2 && team->activeIndex >= team->firstGroupSize ? 1 : 0;
        for (uint8_t row : kHudPadRows) {
            BattleHud_ApplyToElement(row, side, 0, 8, input.useSecondPad);
            BattleHud_ApplyToElement(row, side, 0, 3, 0);
        }
    }
}

// Seeds the playing record from the fighters, so BattleFighter_Init must have run for both sides.
// Its hue is recorded under slot -1, outside the ring's own slots, which start at 0.
void TurnRec_InitRing() {
    TurnRec_Reset();
    for (int32_t slot = 0; slot < kTurnRingSize; slot++) BattleHooks_HueBattleClear(slot);
    BattleTurnRecord* current = &gTurnRing.playing;
    for (int32_t side = 0; side < 2; side++) {
        const BattleFighter* fighter = gBattle.fighter[side];
        TurnCardBlock& card = current->card[side];
        card.displaySpecies = fighter->displaySpecies;
        card.hp = 1;
        card.status = 0;
        card.dvs = fighter->dvs;
        card.hue = fighter->hueShift;
        BattleHooks_HueBattleRecord(-1, side, gBattle.member[side]);
    }
}

// Packs one bit per illegal move, two members to a byte: the even member takes bits 0 to 3, the
// odd one bits 4 to 7. Member 3's move 2 sets bit 6 of byte 1, or 0x40. Empty move slots are never
// marked.
void Battle_MarkBlockedMoves() {
    for (int32_t side = 0; side < 2; side++) {
        BattleCard& card = gBattle.card[side];
        std::memset(card.blockedMoves, 0, sizeof card.blockedMoves);
        const BattleTeamFields* team = gBattle.team[side];
        for (int32_t i = 0; i < team->memberCount && i < 12; i++) {
            const CreatureRecord& member = team->members[i];
            for (int32_t j = 0; j < 4; j++) {
                if (member.moves[j] == 0 || BattleHooks_MoveIsLegal(member.species, member.moves[j], member.level)) continue;
                if (i / 2 < 6) card.blockedMoves[i / 2] |= uint8_t(1 << (j + (i % 2 == 0 ? 0 : 4)));
            }
        }
        card.blockedAny = 0;
        for (uint8_t byte : card.blockedMoves) card.blockedAny |= byte != 0 ? 1 : 0;
    }
}

void Battle_InitState(int32_t arg, BattleSetup* session_setup) {
    const BattleTraceHooks& trace = Battle_GetTraceHooks();
    if (trace.begin != nullptr) trace.begin();
    std::memset(&gBattle, 0, sizeof gBattle);
    gBattlePhase = 2;
    gBattle.idleStep = 2;
    BattleSetupFields* setup = session_setup != nullptr ? Battle_Fields(session_setup) : nullptr;
    gBattle.setup = setup;
    // Without a setup, gBattle is left cleared apart from the idle step, and no thread is created.
    // The caller checks gBattle.setup before going on.
    if (setup == nullptr) return;
    gBattle.demoFlag = setup->demoFlag;
    gBattle.turnsPlayed = 0;
    gBattle.sureHit = setup->demoFlag != 0 ? 1 : 0;

    uint8_t ports[2][2] = {{0, 2}, {1, 3}};
    // Side 0's controllerCount alone decides whether the setup brought its teams. If it is zero,
    // both teams are built here and the default ports stay: 0 and 2 for side 0, 1 and 3 for side
    // 1.
    if (setup->teams[0].controllerCount != 0) {
        for (int32_t side = 0; side < 2; side++) {
            ports[side][0] = setup->teams[side].firstPort;
            ports[side][1] = setup->teams[side].secondPort;
        }
    } else {
        if (setup->demoFlag != 0) {
            DemoTeams_Build(setup, arg);
        } else {
            Heap_PushRegion(HeapTag("VXLD"));
            uint32_t usable = GbCart_GetUsableMask();
            for (uint8_t side = 0; side < 2; side++) {
                ClearTeamBlock(&setup->teams[side]);
                // One bit per side: a mask of 2 gives side 0 the default team and loads side 1
                // from its cartridge.
                if (usable & (1u << side)) {
                    Battle_LoadCartridgeTeam(side);
                } else {
                    Battle_BuildDefaultTeam(side);
                }
            }
            Heap_PopRegion(HeapTag("VXLD"));
        }
        for (int32_t side = 0; side < 2; side++) {
            BattleTeamFields& team = setup->teams[side];
            team.activeIndex = 0;
            team.trainerSpeech = 0;
            std::memset(team.trainerName, 0, sizeof team.trainerName);
            std::memcpy(team.trainerName, &BattleTrainerNameSlots[side * 8], 8);
        }
    }
    Battle_Bind(setup);
    // The ports wait in a local array until the teams are settled, and must be stored before
    // BattleInput_InitSides picks the pads.
    for (int32_t side = 0; side < 2; side++) {
        gBattle.input[side].firstPort = ports[side][0];
        gBattle.input[side].secondPort = ports[side][1];
    }
    if (setup->replayRecord == nullptr) std::memset(&gBattle.ownReplay, 0, sizeof gBattle.ownReplay);

    // Every member enters without a status condition. The overrides run after this, so a status
    // they set is not wiped.
    for (BattleTeamFields& team : setup->teams) {
        for (int32_t i = 0; i < team.memberCount && i < 12; i++) team.members[i].status = 0;
    }
    if (trace.applyOverrides != nullptr) trace.applyOverrides(&setup->teams[0], &setup->teams[1]);
    void* teams[2] = {&setup->teams[0], &setup->teams[1]};
    BattleHooks_StatExpApply(teams);
    WeakenComputerSides(setup);
    // The fighters are made from the members, so all changes to the members above have to be
    // finished by now.
    for (int32_t side = 0; side < 2; side++) BattleFighter_Init(gBattle.fighter[side], gBattle.member[side]);
    BattleHooks_CheatStatusCureReset();
    BattleHooks_CheatBattleStats(0);
    BattleHooks_CheatBattleStats(1);
    for (int32_t side = 0; side < 2; side++) BattleCard_SetFromMember(side, gBattle.member[side]);
    BattleInput_InitSides();
    TurnRec_InitRing();
    Battle_MarkBlockedMoves();
    Announcer_BindBattle(session_setup);
    gBattle.computerInput[0] = gBattle.computerInput[1] = 1;
    gBattle.released = 0;
    BattleAi_Reset();
    StartTimers(setup);

    // Mode 2 keeps the seed already in the replay record; other modes store a new one, which the
    // trace hook may replace. Mode 1 also fills the command list with 0xFF, so no old commands
    // remain in it.
    if (setup->replayMode != 2) {
        uint32_t seed = clock_get_count();
        if (trace.random != nullptr) seed = trace.random(0, "Battle_InitState", seed);
        gBattle.replay->seed = seed;
        if (setup->replayMode == 1) std::memset(gBattle.replay->commands, 0xFF, sizeof gBattle.replay->commands);
    }
    // Comes last because the battle thread works on the state prepared above, including the seed.
    Battle_CreateThread(Battle_ThreadMain);
}
