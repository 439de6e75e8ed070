// The program with the rule screens in place of the game's main thread (the rest is the real
// kernel on the engine set-up): a caller's hi-res screen, then the rule viewer on a custom set
// (NORVANE_RULES_DEMO=viewer), or the rule editor over two stored sets (=editor), run again
// whenever it returns, driven by the run's pad script.
#include <cstring>

#include "data/creature_list.h"
#include "data/save.h"
#include "fragments/rules_common/rules_common.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "host/runtime/rt_env.h"

namespace {

RulesRecord Custom(const char* name) {
    RulesRecord r{};
    RuleEditor_SetDefaults(&r);
    std::strncpy(reinterpret_cast<char*>(r.name), name, kRuleNameSize - 1);
    return r;
}

void RunRuleScreens(void*) {
    Input_Init();
    RomTable_Load();
    Msg_LoadFixedFiles();
    Text_LoadCharMaps();
    Heap_PushRegion(HeapTag("OPTN"));
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(3);
    Text_CreatePrinter(28, 0);
    Screen_Open(screen);
    // The callers run the rule screens on a screen they have faded in.
    Screen_FadeIn(1);
    Save_OpenBank(3);
    const char* which = rt_env_raw("NORVANE_RULES_DEMO");
    const bool editor = which != nullptr && std::strcmp(which, "editor") == 0;
    static RulesRecord sets[2] = {Custom("MY RULES"), Custom("OTHER")};
    // A custom set without species 2 and with one level: the grid line, the one-level line.
    RulesBits_Toggle(sets[0].species_set, 2);
    sets[0].min_level = sets[0].max_level = 50;
    if (editor) {
        if (CreatureList* list = CreatureList_Open(24, 0, 0, kCreatureListWrite)) {
            CreatureList_Write(sets, 2, list);
            CreatureList_Close(list);
        }
    }
    for (;;) {
        if (editor) {
            Frag_RunImage(kLinkRange_fragment82, 0, 0);
        } else {
            Frag_RunImage(kLinkRange_fragment83, 0x100, uint64_t(reinterpret_cast<uintptr_t>(&sets[0])));
        }
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunRuleScreens);
    return true;
}();

}  // namespace
