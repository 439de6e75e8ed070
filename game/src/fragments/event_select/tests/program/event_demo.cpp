// The program with the event select in place of the game's main thread (the rest is the real
// kernel on the engine set-up): the cartridge's file table and the fixed message files read as
// the main loop does, the balloons' and the menu library's fragments loaded as the event mode
// does, then the screen's passes over two players with six creatures each (the demo writes the
// players' records itself, in place of the Transfer Pak cartridges), again and again.
#include <cstdio>
#include <cstring>

#include "data/save.h"
#include "data/screen_records.h"
#include "fragments/event_select/event_select.h"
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
#include "graphics/sprite.h"

namespace {

void GivePlayers(EventSelectScreen* s) {
    const char* names[2] = {"TAV", "SELO"};
    for (int p = 0; p < 2; p++) {
        EventPlayer& player = s->players[p];
        player.status = 0;
        player.kind = 5;
        player.connected = true;
        player.party_count = 6;
        player.trainer_id = uint16_t(p == 0 ? 7 : 31000);
        std::snprintf(player.name, sizeof player.name, "%s", names[p]);
        for (int k = 0; k < 6; k++) {
            CreatureRecord& c = player.party[k];
            std::memset(&c, 0, sizeof c);
            c.species = uint8_t(1 + k + 6 * p);
            c.level = uint8_t(40 + 5 * k);
            c.held_item = k % 2 == 0 ? 78 : 0;
            std::snprintf(c.nickname, sizeof c.nickname, "MON %d", k + 1);
            Picture_LoadForCreature(player.pictures[k], c.species, &c);
        }
    }
}

void RunEvents(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Input_Init();
    static EventRecord event;
    static ParticipantsRecord participants;
    for (;;) {
        Heap_PushRegion(HeapTag("btlp"));
        Frag_LoadImage(kLinkRange_fragment18);
        Frag_LoadImage(kLinkRange_fragment11);
        Frag_LoadImage(kLinkRange_fragment24);
        event = EventRecord{};
        event.participants = &participants;
        event.settings_flag = 1;
        event.first_number = 15;
        event.second_number = 30;
        Heap_PushRegion(HeapTag("EVSL"));
        Gfx_AllocDisplayLists(0x10000, 0);
        ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
        Text_CreatePrinter(28, 0);
        Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
        Save_OpenBank(3);
        Screen_Open(screen);
        EventSelectScreen* s = EventSelect_Screen();
        std::memset(s, 0, sizeof *s);
        s->event = &event;
        s->category = -1;
        s->return_state = -1;
        Heap_PushRegion(HeapTag("loop"));
        EventSelect_SetUpAssets(s);
        GivePlayers(s);
        EventSelect_SetUpPanels(s, 0x10000, true);
        EventSelect_Run(s, true);
        Screen_WaitGfxReady();
        Archive_ForgetCommon();
        Heap_PopRegion(HeapTag("loop"));
        std::fprintf(stderr, "[eventdemo] answer 0x%x\n", EventSelect_Answer(s->category, s->sub_choice));
        Screen_Close();
        Text_FreePrinter();
        Gfx_FreeDisplayLists();
        Heap_PopRegion(HeapTag("EVSL"));
        Heap_PopRegion(HeapTag("btlp"));
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunEvents);
    return true;
}();

}  // namespace
