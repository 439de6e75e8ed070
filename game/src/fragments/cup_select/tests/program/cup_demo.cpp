// The program with the cup select in place of the game's main thread (the rest is the real kernel
// on the engine set-up): the cartridge's file table and the fixed message files read as the main
// loop does, then the cup select run as the cup mode runs it after the entry select was left, with
// the returning flag set (its reveal wipe first), again and again, on cup 1.
#include "data/session.h"
#include "fragments/cup_select/cup_select.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"

namespace {

void RunCupSelect(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    ModelLoader_StartThread();
    Gfx_AllocDisplayLists(100352, 0);
    Screen_Open(Screen_Create(1, 0, 2, 0, 2, 1));
    for (;;) {
        Heap_PushRegion(HeapTag("cslp"));
        Frag_LoadImage(kLinkRange_fragment18);
        Frag_LoadImage(kLinkRange_fragment11);
        static CupSelectArgument argument;
        argument = {};
        argument.value = 1;
        Frag_RunImage(kLinkRange_fragment19, 2, uint64_t(reinterpret_cast<uintptr_t>(&argument)));
        Heap_PopRegion(HeapTag("cslp"));
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunCupSelect);
    return true;
}();

}  // namespace
