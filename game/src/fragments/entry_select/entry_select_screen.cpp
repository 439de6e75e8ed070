// The entry select's entry fragment14 (region "PPKP") and frame loop: its own screen only when the
// flow has none, the background picture by rules mode, room group and kind, the rental list of the
// rules' row, the rectangle lists of the partial redraw, the states each frame, and the exit: a
// countdown of six frames, the wait for black on its own screen only.
#include <cstring>
#include <initializer_list>
#include <new>

#include "data/rules.h"
#include "data/session.h"
#include "fragments/balloons/balloons.h"
#include "fragments/entry_select/entry_select.h"
#include "fragments/menu_library/menu_library.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

namespace {

constexpr int32_t kRentalArchive = 11;
constexpr int32_t kRectsPerList = 28;
constexpr uint32_t kBackgroundKey = 0x42474E44;  // 'BGND'

struct EntryScreenGlobals {
    EntrySetup* setup;
    const void* background;
    RomArchive* rentals;
    RentalList rental_list;
    MenuRectList* rects;
    bool backed_out;
    bool own_screen;
    ScreenContext* screen;
    int32_t countdown;
};
EntryScreenGlobals g;
EntrySelectContext gScreen;

// Without rules the mode is -1, so the tests against 6 and 14 fail without a null check of their
// own.
int32_t RulesMode(const EntrySetup* setup) {
    return setup->rules != nullptr ? setup->rules->kind : -1;
}

// Mode 6 in the rooms of groups 0-2 leaves to black.
bool DarkRoom(const EntrySetup* setup) {
    const int32_t group = Session_RoomToGroup(setup->room);
    return RulesMode(setup) == 6 && group >= 0 && group <= 2;
}

}  // namespace

// The kind wins over the rules: kind 5 gives 46 and kind 4 gives 14 whatever the mode. Otherwise
// mode 6 in group 1 gives 27, mode 6 outside groups 0 to 2 keeps the record's info_file, and no
// rules at all gives 0.
int32_t TeamSelect_GetBackground(const EntrySetup* setup) {
    int32_t n = 0;
    if (RulesMode(setup) == 14) {
        n = 23;
    } else if (setup->rules != nullptr) {
        n = setup->rules->info_file;
        if (RulesMode(setup) == 6) {
            const int32_t group = Session_RoomToGroup(setup->room);
            n = group == 0 ? 26 : group == 1 ? 27 : group == 2 ? 13 : n;
        }
    }
    return setup->kind == 5 ? 46 : setup->kind == 4 ? 14 : n;
}

void TeamSelect_SetFillColourForRoom(const EntrySetup* setup) {
    if (DarkRoom(setup)) {
        Screen_SetFillColor(1);
    }
}

// Registers the whole screen, the lower half and the top 70 lines under three keys;
// TeamSelect_DrawBackground tests the same keys, so the two must change together.
void TeamSelect_AddBackgroundRects(MenuRectList* lists) {
    MenuLib_AddRect(lists, kBackgroundKey, 0, 0, 0, 640, 480);
    MenuLib_AddRect(lists, kBackgroundKey + 2, 0, 0, 240, 640, 240);
    MenuLib_AddRect(lists, kBackgroundKey + 1, 1, 0, 0, 640, 70);
}

void TeamSelect_DrawBackground(const MenuRectList* lists, const void* picture) {
    const auto* pixels = static_cast<const uint16_t*>(picture);
    // The full picture covers both smaller areas, so they are skipped once it is drawn. The
    // balloons follow the picture because it would paint over them.
    if (MenuLib_IsRectMarked(lists, kBackgroundKey) != 0) {
        if (pixels != nullptr) {
            MenuLib_DrawBackgroundRect(pixels, 0, 0, 640, 480);
        }
        Balloon_DrawAll();
        return;
    }
    if (MenuLib_IsRectMarked(lists, kBackgroundKey + 2) != 0 && pixels != nullptr) {
        MenuLib_DrawBackgroundRect(pixels, 0, 240, 640, 240);
    }
    if (MenuLib_IsRectMarked(lists, kBackgroundKey + 1) != 0) {
        if (pixels != nullptr) {
            MenuLib_DrawBackgroundRect(pixels, 0, 0, 640, 70);
        }
        Balloon_DrawAll();
    }
}

// Takes the current step and returns the next: 0 waits for the fade state to reach 0, 1 polls the
// entry select's result, 3 counts down, 2 waits for fade state 1, and 4 ends the loop.
int32_t TeamSelect_StepExit(int32_t step) {
    switch (step) {
        case 0: return Screen_GetFadeState() == 0 ? 1 : 0;
        case 1: {
            const int32_t outcome = EntrySelect_ContextResult(&gScreen);
            if (outcome == 0) {
                return 1;
            }
            Sound_StopMusic(10);
            Balloon_StartClose(0);
            Balloon_StartClose(1);
            g.countdown = 5;
            if (outcome == 1) {
                TeamSelect_SetFillColourForRoom(g.setup);
                Screen_FadeOut(5);
                g.backed_out = false;
            } else {
                // Backing out on a borrowed screen starts no fade, while finishing fades either
                // kind of screen.
                g.backed_out = true;
                if (g.own_screen) {
                    Screen_FadeOut(5);
                }
            }
            return 3;
        }
        case 2: return Screen_GetFadeState() == 1 ? 4 : 2;
        // The test reads the value before the decrement: starting at 5, the calls see 5, 4, 3, 2,
        // 1 and 0, and the sixth moves on. A borrowed screen ends there without waiting for the
        // fade.
        case 3: return g.countdown-- <= 0 ? (g.own_screen ? 2 : 4) : 3;
        default: return 4;
    }
}

void TeamSelect_LoadRentals() {
    Input_ResetRepeatTiming();
    for (char* name : g.setup->names) {
        std::memset(name, 0, sizeof(g.setup->names[0]));
    }
    g.rentals = Archive_Open(RomTable_GetOffset(kRentalArchive), 0, 1, 0);
    g.rental_list = Rentals_GetRow(g.rentals, Rules_GetRentalRow(g.setup->rules));
    // The arena first takes the size of the free heap, with a negative size counted as 0, and is
    // trimmed once the rectangle lists are in it.
    if (HeapArena* arena = Heap_CreateArena(uint32_t(Heap_GetFreeSize() > 0 ? Heap_GetFreeSize() : 0), 0)) {
        g.rects = MenuLib_CreateRectLists(arena, 1, kRectsPerList);
        Heap_TrimArena(arena);
    }
    EntrySelect_Setup(&gScreen, nullptr, g.setup, nullptr);
    // These three fields must be filled after EntrySelect_Setup, which zeroes the whole context.
    gScreen.rects = g.rects;
    gScreen.rentals = g.rental_list;
    gScreen.background = g.background;
    Music_Play(27);
}

void TeamSelect_RunLoop() {
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(1);
    }
    int32_t step = 0;
    int32_t frame = 0;
    while (step != 4) {
        Input_ReadPads();
        func_816018CC(1);
        if (g.rects != nullptr) {
            // The order matters: the lists are swapped and given the background areas, the state
            // update runs, and only then are the lists compared, so that the drawing below knows
            // which areas to repaint.
            MenuLib_SwapRectLists(g.rects);
            TeamSelect_AddBackgroundRects(g.rects);
        }
        Balloon_Update();
        EntrySelect_UpdateState(&gScreen, frame);
        if (g.rects != nullptr) {
            MenuLib_DiffRectLists(g.rects);
        }
        Screen_BeginDraw();
        if (g.rects != nullptr) {
            TeamSelect_DrawBackground(g.rects, g.background);
        }
        EntrySelect_DrawState(&gScreen, frame);
        Screen_PresentFrame();
        // The step is taken after the frame is shown, so a state entered in this frame's update is
        // drawn once before the exit begins.
        step = TeamSelect_StepExit(step);
        frame++;
    }
}

uint32_t fragment14(uint64_t, uint64_t entry) {
    // Both records are static and outlive a run, so values from an earlier entry are wiped before
    // anything reads them.
    g = EntryScreenGlobals{};
    std::memset(static_cast<void*>(&gScreen), 0, sizeof gScreen);
    g.setup = reinterpret_cast<EntrySetup*>(static_cast<uintptr_t>(entry));
    if (g.setup == nullptr) {
        return 0;
    }
    Heap_PushRegion(HeapTag("PPKP"));
    if (Screen_GetCurrent() == nullptr) {
        Gfx_AllocDisplayLists(0x1D800, 0);
        g.screen = Screen_Create(1, 0, 2, 0, 2, 1);
        // Stays false when a screen already existed or could not be created; the closing steps
        // below depend on it.
        g.own_screen = g.screen != nullptr;
    }
    Archive_OpenCommon(15);
    g.background = Archive_GetRomt8File(TeamSelect_GetBackground(g.setup));
    Text_CreatePrinter(28, 0);
    for (int32_t file : {15, 7, 23}) {
        Msg_LoadFile(file);
    }
    for (int32_t file : {48, 57, 283, 159}) {
        Sprite_LoadFile(file);
    }
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    TeamSelect_LoadRentals();
    if (g.own_screen) {
        Screen_Open(g.screen);
    } else {
        Screen_EmitSegments();
    }
    TeamSelect_RunLoop();
    EntrySelect_Close(&gScreen);
    if (g.own_screen) {
        Screen_Close();
    } else {
        Screen_WaitGfxReady();
    }
    Archive_ForgetCommon();
    if (g.own_screen) {
        Gfx_FreeDisplayLists();
    }
    // EntrySelect_Setup pushed this region inside the one pushed above, so it is popped first.
    Heap_PopRegion(HeapTag("PPCT"));
    Heap_PopRegion(HeapTag("PPKP"));
    // 0 means the player backed out, the same answer as for a null setup; 1 means the selection
    // was finished.
    return g.backed_out ? 0 : 1;
}
