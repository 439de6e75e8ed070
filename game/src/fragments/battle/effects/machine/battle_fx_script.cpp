// The move-effect script interpreter and the 64 timed spawners its instructions leave.
#include <cstdio>
#include <iterator>
#include <cstring>

#include "data/creature.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/machine/battle_fx_lift.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "pending/pending.h"
#include "host/address/image_bytes.h"
#include "fragments/battle/base/battle_hooks.h"

// Runs an effect's script from start to stop within one call and leaves timed spawners behind,
// which BattleFx_StepSpawners counts down and fires later. The shared gFxScript holds the
// position, the end of the block, the context and the selector, and a null position means that the
// run is over. BattleFx_InitSpawners has to run first, since without its array no spawner can be
// claimed. A test instruction sets the selector, and a select instruction then jumps to the
// matching case.
FxScriptState gFxScript;
BATTLE_OVERLAY_VARIABLE(gFxScript);
EffectSpawner* gFxSpawners;
BATTLE_OVERLAY_VARIABLE(gFxSpawners);
int32_t gFxSpawnerCursor;
BATTLE_OVERLAY_VARIABLE(gFxSpawnerCursor);

namespace {

using battle_fx::Be32;

// The size table needs one row for each opcode, and each row must equal the step that Run takes
// for it. Otherwise Scan would take operand bytes for opcodes.
constexpr int32_t kOpcodes = 18;
// Instruction sizes, read by the select and break scans.
constexpr uint8_t kSize[kOpcodes] = {4, 4, 4, 4, 8, 8, 8, 8, 8, 4, 4, 4, 16, 8, 8, 8, 4, 4};

void Stop() { gFxScript.position = nullptr; }

// True when the instruction at the position has its whole size inside the block; else the run
// stops as at opcode 0, with one line.
bool Fits(const uint8_t* at, int32_t size) {
    // An instruction may end exactly at the end of the block.
    if (at + size <= gFxScript.end) return true;
    std::fprintf(stderr, "[fx] script 0x%08X runs past its block\n", lift_to_n64_address(at));
    Stop();
    return false;
}

void SetSpawner(int32_t kind, int32_t type, bool fireOnce, bool withContext) {
    const uint8_t* at = gFxScript.position;
    if (!Fits(at, 8)) return;
    const uint32_t address = Be32(at + 4);
    const void* definition = lift_pointer_as(address, type);
    // An address that is 0 or does not resolve still claims a spawner, only without a definition.
    // It keeps the claim's defaults of no delay and one firing, so it is used up on the next step.
    if (address == 0 || !battle_fx::Valid(definition)) definition = nullptr;
    // With no spawner free the effect is dropped, but the position still moves on, so the rest of
    // the script runs.
    if (EffectSpawner* s = BattleFx_AllocSpawner()) {
        s->definition = definition;
        s->kind = uint8_t(kind);
        const auto* bytes = static_cast<const uint8_t*>(definition);
        if (fireOnce) {
            // For one-shot kinds the first byte of the definition is the delay. A value of 12
            // fires on the twelfth step, and both 0 and 1 fire on the first.
            s->countdown = bytes != nullptr ? bytes[0] : 0;
            s->interval = 0;
            s->limit = 1;
        } else if (const auto* def = static_cast<const SpawnerDef*>(definition)) {
            s->countdown = def->delay;
            s->interval = def->interval;
            s->limit = def->limit;
        }
        if (withContext) s->context = gFxScript.context;
    }
    gFxScript.position = at + 8;
}

// Walks forward by the size column from the instruction after the position; stops where the
// predicate holds (the run continues there) or at the end of the block.
template <typename Stops>
void Scan(Stops stops) {
    // Both callers sit on a four-byte instruction, so the search begins right after it.
    const uint8_t* at = gFxScript.position + 4;
    while (at + 4 <= gFxScript.end) {
        const uint8_t op = at[0];
        // An unknown opcode has no size to step by, so the scan cannot go on and the run ends.
        if (op >= kOpcodes) {
            std::fprintf(stderr, "[fx] script scan meets opcode %u at 0x%08X\n", op, lift_to_n64_address(at));
            Stop();
            return;
        }
        if (stops(op)) {
            // Stays on the instruction that was found, and the main loop runs it next: opcode 0
            // then stops, 3 closes the block and 10 steps over itself.
            gFxScript.position = at;
            return;
        }
        at += kSize[op];
    }
    std::fprintf(stderr, "[fx] script scan at 0x%08X runs past its block\n", lift_to_n64_address(gFxScript.position));
    Stop();
}

void OpSelect() {
    int32_t cases = 0;
    Scan([&cases](uint8_t op) {
        if (op == 3) return true;
        // Counts case marks from 0, so selector 2 passes two marks and stops at the third. With
        // too few marks the scan ends at opcode 3 and no case is run.
        return op == 10 && cases++ == gFxScript.selector;
    });
}

void OpCall() {
    const uint8_t* at = gFxScript.position;
    if (!Fits(at, 16)) return;
    const uint32_t routine = Be32(at + 4);
    if (LinkFunction f = lift_find_code(routine)) {
        reinterpret_cast<void (*)(int32_t, int32_t)>(f)(int32_t(Be32(at + 8)), int32_t(Be32(at + 12)));
    } else {
        std::fprintf(stderr, "[fx] script calls 0x%08X, which is no routine\n", routine);
    }
    // A routine may have run a script of its own; this one goes on after the call.
    if (gFxScript.position == at) gFxScript.position = at + 16;
}

void Run(uint8_t op) {
    const uint8_t* at = gFxScript.position;
    // Each opcode must move the position or stop the run, or the loop in BattleFx_RunEffectScript
    // would stay on the same instruction for ever.
    switch (op) {
        case 0: Stop(); break;
        case 1: gFxScript.slotSwitch = 0; gFxScript.position = at + 4; break;
        // A case mark met while running is only stepped over, so a case without a break carries on
        // into the next one, as in a C switch.
        case 2: case 10: gFxScript.position = at + 4; break;
        case 3: gFxScript.slotSwitch = 0; gFxScript.position = at + 4; break;
        // The first argument is the spawner kind that BattleFx_StepSpawners switches on, so the
        // two lists must be changed together.
        case 4: SetSpawner(0, kLinkType_SpawnerDef, false, true); break;
        case 5: SetSpawner(2, kLinkType_EffectTemplate, true, false); break;
        case 6: SetSpawner(4, kLinkType_EffectTemplate, true, false); break;
        case 7: SetSpawner(5, kLinkType_SpawnerLightDef, true, false); break;
        case 8: SetSpawner(1, kLinkType_SpawnerDef, false, true); break;
        case 9: OpSelect(); break;
        case 11: Scan([](uint8_t o) { return o == 0 || o == 3; }); break;
        case 12: OpCall(); break;
        case 13: SetSpawner(6, kLinkType_SpawnerAmbientDef, true, false); break;
        case 14: SetSpawner(7, kLinkType_SpawnerDef, false, false); break;
        case 15: SetSpawner(8, kLinkType_EffectTemplate, true, false); break;
        case 16: BattleFx_ScriptOpTest(); break;
        case 17: gFxScript.slotSwitch = 1; gFxScript.position = at + 4; break;
        default: break;
    }
}

bool EffectFighterAlternate() {
    BattleFxFighter* f = gBattleScene.effectFighter;
    if (f == nullptr) return false;
    const int32_t side = Battle_IsOpponentSide(f);
    const BattleTurnRecord* record = gBattleScene.record;
    const uint16_t dv = record != nullptr ? record->card[side].dvs : 0;
    // The hook receives the result worked out from the record and has the final say. Without a
    // record the value tested is 0.
    return BattleHooks_HueBattleShiny(side, Creature_IsShinyDv(dv) ? 1 : 0) == 1;
}

// Kind, definition and context stay in the slot. It counts as free through inUse alone.
void Clear(EffectSpawner* s) {
    s->inUse = 0;
    s->countdown = s->interval = s->fired = 0;
    s->limit = 0;
}

EffectSpawner* Search(bool claim) {
    if (gFxSpawners == nullptr) return nullptr;
    for (int32_t k = 0; k < kFxSpawnerCount; k++) {
        // Starts at the cursor and wraps, so a search from the last slot goes on at slot 0. Each
        // slot is looked at once, and null means that all are taken.
        const int32_t i = (gFxSpawnerCursor + k) % kFxSpawnerCount;
        EffectSpawner* s = &gFxSpawners[i];
        if ((s->inUse & 1) != 0) continue;
        // The cursor moves on even when the slot is not claimed, so two calls of
        // BattleFx_FindFreeSpawner can return different slots. An unclaimed slot is still open to
        // the next search that reaches it.
        gFxSpawnerCursor = (i + 1) % kFxSpawnerCount;
        if (claim) {
            s->inUse = 1;
            s->definition = nullptr;
            s->countdown = s->interval = s->fired = 0;
            // A fresh claim fires once unless the caller sets another limit.
            s->limit = 1;
        }
        return s;
    }
    return nullptr;
}

// Kinds 2, 5, 6 and 8 and 4: one particle of the spawner's kind and definition.
EffectParticle* Plain(EffectSpawner* s) {
    if (s->definition == nullptr) return nullptr;
    EffectParticle* p = func_84100328();
    // No particle to be had means that this firing shows nothing, yet the spawner still counts it.
    if (p == nullptr) return nullptr;
    p->kind = s->kind;
    p->templ = static_cast<const EffectTemplate*>(s->definition);
    return p;
}

}  // namespace

void BattleFx_RunEffectScript(int32_t id, int32_t context) {
    gFxScript.context = uint16_t(context);
    // Set to null before the id is checked, so an unknown id leaves no old position to run from.
    // The selector is not reset, so a value set beforehand, such as by BattleFx_TestAltColour,
    // holds until a test changes it.
    gFxScript.position = nullptr;
    if (id < 0 || id >= int32_t(sizeof(BattleFxScriptTable) / sizeof(BattleFxScriptTable[0]))) return;
    const uint8_t* end = nullptr;
    gFxScript.position = battle_fx::Bytes(BattleFxScriptTable[id], &end);
    gFxScript.end = end;
    while (gFxScript.position != nullptr) {
        // Four bytes is the smallest instruction. Longer ones check their full size themselves.
        if (!Fits(gFxScript.position, 4)) break;
        const uint8_t op = gFxScript.position[0];
        if (op >= kOpcodes) {
            std::fprintf(stderr, "[fx] script %d: opcode %u has no row\n", id, op);
            Stop();
            break;
        }
        Run(op);
    }
}

void BattleFx_InitSpawners() {
    gFxSpawners = static_cast<EffectSpawner*>(Heap_Alloc(kFxSpawnerCount * sizeof(EffectSpawner), 0));
    // Zeroed memory marks each slot as free. If the allocation fails the pointer stays null, which
    // the methods using the array test for.
    if (gFxSpawners != nullptr) std::memset(gFxSpawners, 0, kFxSpawnerCount * sizeof(EffectSpawner));
    gFxSpawnerCursor = 0;
}

EffectSpawner* BattleFx_AllocSpawner() { return Search(true); }
EffectSpawner* BattleFx_FindFreeSpawner() { return Search(false); }

void BattleFx_FreeSpawner(EffectSpawner* spawner) {
    if (spawner != nullptr) Clear(spawner);
}

void BattleFx_ClearSpawners() {
    if (gFxSpawners == nullptr) return;
    for (int32_t i = 0; i < kFxSpawnerCount; i++) {
        if ((gFxSpawners[i].inUse & 1) != 0) Clear(&gFxSpawners[i]);
    }
}

int32_t BattleFx_CountLiveSpawners() {
    int32_t n = 0;
    for (int32_t i = 0; gFxSpawners != nullptr && i < kFxSpawnerCount; i++) n += gFxSpawners[i].inUse & 1;
    return n;
}

void BattleFx_StepSpawners() {
    if (gFxSpawners == nullptr) return;
    for (int32_t i = 0; i < kFxSpawnerCount; i++) {
        EffectSpawner* s = &gFxSpawners[i];
        if ((s->inUse & 1) == 0) continue;
        // A countdown of 0 fires at once. Otherwise it drops by one and fires on the step that
        // brings it to 0.
        if (s->countdown != 0 && --s->countdown != 0) continue;
        switch (s->kind) {
            case 0: case 1: BattleFx_FireFighterSpawner(s); break;
            case 7: BattleFx_EmitOnScreen(s); break;
            case 2: case 5: case 6: Plain(s); break;
            case 4:
                if (EffectParticle* p = Plain(s)) {
                    // The flags are set before BattleFx_AllocScreenShape receives the particle.
                    p->flags |= 0x8 | 0x20;
                    BattleFx_AllocScreenShape(p);
                }
                break;
            case 8:
                if (EffectParticle* p = Plain(s)) {
                    p->flags |= 0x7028;
                    p->position.x = p->velocity.x = 160.0f;
                    p->position.y = p->velocity.y = 120.0f;
                }
                break;
            default: break;
        }
        // A limit of 0 or less is neither counted nor rearmed here. Unless the firing routine
        // changes the countdown it stays 0, and the spawner fires on each step until it is
        // cleared.
        if (s->limit <= 0) continue;
        // A delay of 3, an interval of 5 and a limit of 2 fire on steps 3 and 8, and the slot is
        // freed after the second.
        if (++s->fired == uint8_t(s->limit)) {
            Clear(s);
        } else {
            s->countdown = s->interval;
        }
    }
}

void BattleFx_ScriptOpTest() {
    static constexpr int16_t kContexts[] = {10, 15, 22, 154, 163, 206, 210, 211, 231, 232};
    static constexpr int16_t kSpecies[] = {35, 52, 66, 71, 105, 123, 134, 176, 181, 190, 205, 209, 212, 217, 248, 250};
    const int32_t context = gFxScript.context;
    const BattleTurnRecord* record = gBattleScene.record;
    const uint8_t result = record != nullptr ? record->flags : 0;
    auto listed = [](const int16_t* list, size_t n, int32_t v) {
        for (size_t k = 0; k < n; k++) {
            if (list[k] == v) return true;
        }
        return false;
    };
    // For these contexts the selector tells whether the effect fighter's model number is in the
    // second list. A context that no branch here names leaves the selector unchanged.
    if (listed(kContexts, std::size(kContexts), context)) {
        BattleFxFighter* f = gBattleScene.effectFighter;
        gFxScript.selector = f != nullptr && listed(kSpecies, std::size(kSpecies), uint16_t(f->model.model)) ? 1 : 0;
    } else if (context == 168) {
        // Takes a single bit of the record's flags: 0x20 gives 1 here and 0 for context 217, and
        // 0x40 the reverse.
        gFxScript.selector = (result >> 5) & 1;
    } else if (context == 217) {
        gFxScript.selector = (result >> 6) & 1;
    } else if (context == 173) {
        BattleFxFighter* user = gBattleScene.user;
        const int32_t side = user != nullptr ? Battle_IsOpponentSide(user) : 0;
        // Three outcomes: 0 when the low three status bits of the user's side are clear, else 1
        // when the low three record flags equal 1, else 2. Flags 0x41 give 1 and 0x42 give 2.
        if ((BattleFx_SideStatus(side) & 7) == 0) {
            gFxScript.selector = 0;
        } else {
            gFxScript.selector = (result & 7) == 1 ? 1 : 2;
        }
    } else if (context == 274 || context == 290 || context == 292 || context == 298 || context == 299) {
        gFxScript.selector = EffectFighterAlternate() ? 1 : 0;
    }
    // Called outside a run there is no position to move, and only the selector is set.
    if (gFxScript.position != nullptr) gFxScript.position += 4;
}

// Makes the same choice as the last branch above, whatever the context, and does not touch the
// position.
void BattleFx_TestAltColour() { gFxScript.selector = EffectFighterAlternate() ? 1 : 0; }
