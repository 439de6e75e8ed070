// The program's cross-check of a battle: notes at the battle's start, at each command, move and
// menu choice, and the seed. The host side sets the hooks; each may be null.
#pragma once

#include <cstdint>

struct BattleTraceHooks {
    void (*begin)();
    void (*applyOverrides)(void* team0, void* team1);
    uint32_t (*random)(uint32_t index, const char* label, uint32_t value);
    void (*command)();
    void (*execute)(uint32_t move);
    void (*party)(uint32_t row);
    void (*partyChoice)(uint32_t row);
    uint32_t (*hit)(uint32_t value);
    // The presentation: a fighter starts a move (true for side 0), an action begins (1 or 2).
    void (*presentBegin)(bool firstSide);
    void (*visualActor)(uint32_t side);
    // A battle camera's lens once per frame (view 1 main, 2 second: five words from the field of
    // view, the eye, six words from the target), and the readiness of an effect's parts.
    void (*camera)(uint32_t view, const uint32_t* lens, const uint32_t* eye, const uint32_t* target);
    void (*load)(bool ready);
    // The effects' probe once per update while it is on: which coded slots update and draw (bit
    // per slot), whether a script runs, the pending bits (move 1, extra 2), live particles and
    // spawners.
    bool (*probeActive)();
    void (*probe)(uint32_t update, uint32_t draw, uint32_t script, uint32_t pending, uint32_t particles,
                  uint32_t spawns);
    // The water surface's two height samples of the view's corners (1 and 2) and the submerged
    // view's scale matrix (sixteen words) with its quad (x, y, z of four vertices).
    void (*waterHeight)(uint32_t sample, float x, float z, float height);
    void (*waterMatrix)(const uint32_t* matrix16, const int16_t* quad12);
};
void Battle_SetTraceHooks(const BattleTraceHooks& hooks);
const BattleTraceHooks& Battle_GetTraceHooks();

