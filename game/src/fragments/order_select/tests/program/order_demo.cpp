// The program with the order screen in place of the game's main thread (the rest is the real
// kernel on the engine set-up): the cartridge's file table and the fixed message files read as
// the main loop does, the menu library loaded as the mode flows do, then the screen of a player (controller 0) against the computer, one per
// side, run again and again.
#include <cstdio>
#include <cstring>

#include "data/session.h"
#include "fragments/order_select/order_select.h"
#include "kernel/assets.h"
#include "game_link.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "port/runtime/input_replay.h"

namespace {

void Battle(BattleParams* p, BattleSetup* teams, RulesRecord* rules) {
    std::memset(p, 0, sizeof *p);
    std::memset(teams, 0, sizeof *teams);
    std::memset(rules, 0, sizeof *rules);
    p->team_records = teams;
    p->rules = rules;
    p->participants[0] = 0;
    p->participants[1] = -1;
    p->participants[2] = p->participants[3] = -2;
    for (int side = 0; side < 2; side++) {
        std::snprintf(p->names[side], sizeof p->names[side], "SIDE %d", side);
        for (int k = 0; k < 6; k++) {
            CreatureRecord& r = p->parties[side][k];
            r.species = uint8_t(1 + k + 6 * side);
            r.level = 50;
            r.moves[0] = 33;
            r.moves[1] = 45;
            r.held_item = uint8_t(k == 0 ? 5 : 0);
            r.max_hp = r.hp = 120;
        }
    }
}

void RunOrder(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    Frag_LoadImage(kLinkRange_fragment11);
    for (;;) {
        std::fprintf(stderr, "[orderdemo] screen at replay frame %llu\n", (unsigned long long)replay_frame_number());
        static BattleParams params;
        static BattleSetup teams;
        static RulesRecord rules;
        Battle(&params, &teams, &rules);
        OrderSelect_Run(0, uint64_t(reinterpret_cast<uintptr_t>(&params)));
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunOrder);
    return true;
}();

}  // namespace
