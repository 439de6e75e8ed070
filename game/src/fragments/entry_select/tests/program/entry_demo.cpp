// The program with the entry select in place of the game's main thread (the rest is the real kernel
// on the engine set-up): the cartridge's file table and the fixed message files read as the main
// loop does (with its model loader and the model table), the menu library loaded as the mode flows
// do, the resident tables that the image has no rows for given the synthetic contents of
// entry_picture.h (the model view's layout, the render states, the objects' default scale; the
// models tests' overlay of the map, linked in, gives the model view's capture callback), then the
// screen for one player (controller 0) building a team from the cup's rentals, three members
// already taken and the last rental refused by the rules, run again and again. With
// ENTRY_DEMO_CARTRIDGES set, the player has no source yet and the screen opens on the source
// chooser over two fake cartridges (slots 1 and 2; slots 3 and 4 empty): the program has no
// cartridge layer, so the slot reads that the chooser makes are wrapped here (the link gives --wrap
// for them) and answered from kCartridges. With ENTRY_DEMO_HOST_VIEW set, those resident rows are
// left as the program has them (no address: the view builds the host's scene, the render states
// read as zeros).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/rules.h"
#include "entry_scene.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "fragments/menu_library/menu_library.h"
#include "graphics/text.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "port/runtime/input_replay.h"

namespace {

// Kept with the test: the background file and the rentals' first species.
constexpr uint16_t kBackgroundFile = 40;

// The fake cartridges: the slot's kind (its icon is kind - 1), trainer id and player name.
struct FakeCartridge {
    int32_t kind;
    uint16_t id;
    char name[12];
};
constexpr FakeCartridge kCartridges[2] = {{1, 12345, "TAV"}, {4, 54321, "MIRA"}};

bool Cartridges() {
    static const bool on = std::getenv("ENTRY_DEMO_CARTRIDGES") != nullptr;
    return on;
}

const FakeCartridge* Cartridge(int32_t slot) {
    return Cartridges() && slot >= 0 && slot < 2 ? &kCartridges[slot] : nullptr;
}

void Entry(EntrySetup* setup, RulesRecord* rules) {
    std::memset(static_cast<void*>(setup), 0, sizeof *setup);
    std::memset(rules, 0, sizeof *rules);
    Bits_FillAll(rules->species_set, 1);
    Bits_SetMsbFirst(rules->species_set, EntryPicture::kRefusedSpecies - 1, 0);
    rules->min_level = 1;
    rules->max_level = 100;
    rules->level_sum_limit = 600;
    rules->info_file = kBackgroundFile;
    rules->team_table = 0;  // rental row 0
    Rules_SetFlag(rules, RulesFlag::HeldItemsAllowed, true);
    Rules_SetFlag(rules, RulesFlag::FewerThanSix, true);
    setup->rules = rules;
    setup->map[0] = 0;
    setup->map[1] = setup->map[2] = setup->map[3] = -2;
    std::memset(setup->ports, kEntrySourceNone, sizeof setup->ports);
    setup->unused = 0xFF;
    if (Cartridges()) {
        return;  // no source yet: the source chooser first
    }
    setup->ports[0] = 6;  // the rentals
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
    Text_LoadCharMaps();  // as the main loop does at boot
    Input_Init();
    ModelLoader_StartThread();  // the main loop's model loader and table, for the card's model view
    ModelDb_Load();
    if (std::getenv("ENTRY_DEMO_HOST_VIEW") == nullptr) {
        EntryPicture::UseViewLayout(true);
    }
    Frag_LoadImage(kLinkRange_fragment11);
    for (;;) {
        std::fprintf(stderr, "[entrydemo] screen at replay frame %llu\n", (unsigned long long)replay_frame_number());
        // The menu library's sprites with the cartridge icons, as the screens before it leave them.
        Archive_OpenCommon(15);
        MenuLib_LoadAssetsForCartScreens();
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

// The slot reads of the menu library and the source chooser (C++ names, wrapped at the link).
extern "C" {
int32_t __real__Z18GbCart_GetPakStatei(int32_t slot);
int32_t __real__Z14GbCart_GetKindi(int32_t slot);
int32_t __real__Z19GbCart_GetLoadErrori(int32_t slot);
void __real__Z27GbCart_CopyTrainerIdAndNameiPtPc(int32_t slot, uint16_t* id, char* name);

int32_t __wrap__Z18GbCart_GetPakStatei(int32_t slot) {
    return Cartridge(slot) != nullptr ? 0 : __real__Z18GbCart_GetPakStatei(slot);
}
int32_t __wrap__Z14GbCart_GetKindi(int32_t slot) {
    const FakeCartridge* c = Cartridge(slot);
    return c != nullptr ? c->kind : __real__Z14GbCart_GetKindi(slot);
}
int32_t __wrap__Z19GbCart_GetLoadErrori(int32_t slot) {
    return Cartridge(slot) != nullptr ? 0 : __real__Z19GbCart_GetLoadErrori(slot);
}
void __wrap__Z27GbCart_CopyTrainerIdAndNameiPtPc(int32_t slot, uint16_t* id, char* name) {
    if (const FakeCartridge* c = Cartridge(slot)) {
        *id = c->id;
        std::memcpy(name, c->name, sizeof c->name);
        return;
    }
    __real__Z27GbCart_CopyTrainerIdAndNameiPtPc(slot, id, name);
}
}
