// The program with the entry select in place of the game's main thread (the rest is the real
// kernel on the engine set-up): the cartridge's file table and the fixed message files read as the
// main loop does (with its model loader), the menu library loaded as the mode flows do, then the
// screen for one player
// (controller 0) building a team from the cup's rentals, three members already taken, run again
// and again.
#include <cstdio>
#include <cstring>

#include "data/rules.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "port/runtime/input_replay.h"

namespace {

// Kept with the test: the background file and the rentals' first species.
constexpr uint16_t kBackgroundFile = 40;

void Entry(EntrySetup* setup, RulesRecord* rules) {
    std::memset(static_cast<void*>(setup), 0, sizeof *setup);
    std::memset(rules, 0, sizeof *rules);
    Bits_FillAll(rules->species_set, 1);
    rules->min_level = 1;
    rules->max_level = 100;
    rules->level_sum_limit = 600;
    rules->info_file = kBackgroundFile;
    rules->team_table = 0;  // rental row 0
    Rules_SetFlag(rules, RulesFlag::HeldItemsAllowed, true);
    Rules_SetFlag(rules, RulesFlag::FullParty, true);
    setup->rules = rules;
    setup->map[0] = 0;
    setup->map[1] = setup->map[2] = setup->map[3] = -2;
    std::memset(setup->ports, kEntrySourceNone, sizeof setup->ports);
    setup->ports[0] = 6;  // the rentals
    setup->unused = 0xFF;
    for (int k = 0; k < 3; k++) {
        CreatureRecord& c = setup->parties[0][k].creature;
        c.species = uint8_t(1 + k);
        c.level = 50;
        setup->parties[0][k].unused[0] = 5;  // from the rentals
        setup->parties[0][k].unused[2] = uint8_t(100 + k);
        setup->parties[0][k].unused[3] = c.species;
    }
}

void RunEntry(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    ModelLoader_StartThread();  // the main loop's model loader, for the card's model view
    Frag_LoadImage(kLinkRange_fragment11);
    for (;;) {
        std::fprintf(stderr, "[entrydemo] screen at replay frame %llu\n", (unsigned long long)replay_frame_number());
        static EntrySetup setup;
        static RulesRecord rules;
        Entry(&setup, &rules);
        fragment14(0, uint64_t(reinterpret_cast<uintptr_t>(&setup)));
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunEntry);
    return true;
}();

}  // namespace
