// fragment68's entry: the select's set-up, its run and its teardown. A unit of its own, so that
// the mode tests can put a test screen in its place.
#include <cstring>

#include "fragments/debug_select/debug_select.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"

// Set-up, run and teardown happen inside one heap region. The region is pushed before the first
// allocation and popped after the printer and display lists are freed.
uint32_t fragment68(uint64_t previous, uint64_t) {
    DebugSelectState& s = gDebugSelect;
    std::memset(&s, 0, sizeof s);
    // The first species comes from outside this code, so a value not in 0-251 falls back to 0.
    s.species = int32_t(gDebugSelectFirstBackdrop);
    if (s.species < 0 || s.species > kDebugSelectLastBackdrop) {
        s.species = 0;
    }
    Heap_PushRegion(HeapTag("DBSL"));
    Gfx_AllocDisplayLists(0x10000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(3);
    Msg_LoadFile(66);
    Text_CreatePrinter(0x1B, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    if (InputPad* pad = Input_PlayerPad[0]) {
        Input_EnableStickAsDpad(pad);
    }
    DebugSelect_InitModelView();
    s.countdown = 0;
    // Undoes the +1 of the answer: previous 9 reopens row 8, and 0 starts on row 0.
    s.cursor = previous > 0 ? int32_t(previous) - 1 : 0;
    // The port may now offer fewer rows than when the answer was given.
    if (s.cursor >= DebugSelect_RowCount()) {
        s.cursor = 0;
    }
    Screen_Open(screen);
    DebugSelect_Run();
    Screen_Close();
    Input_ResetPads();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("DBSL"));
    const int32_t answer = DebugSelect_GetAnswer();
    // Cleared so that the global state keeps no pointers from the finished run.
    s.view = nullptr;
    s.loader = nullptr;
    s.image = nullptr;
    return uint32_t(answer);
}
