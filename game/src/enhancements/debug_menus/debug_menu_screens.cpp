// The Battle Debug and Move Debug screens (640 x 480 over a dark fill, the selected row on a
// lighter band) and the Credits row. A screen is torn down before its battle runs and set up
// again after it. Game main thread.
#include <cstdio>

#include "enhancements/battle/battle_cheats.h"
#include "enhancements/debug_menus/debug_battle.h"
#include "enhancements/debug_menus/debug_menus.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "enhancements/debug_menus/flow_calls.h"
#include "kernel/rom.h"
#include "sound/driver.h"
#include "sound/game_sound.h"

namespace {

constexpr uint16_t kBackground = 0x10D1;
constexpr uint16_t kBand = 0x3265;
constexpr int32_t kRowsTop = 98;
constexpr int32_t kRowStep = 26;
constexpr int32_t kMoveLines[2] = {164, 224};
constexpr int32_t kFadeFrames = 5;
constexpr int32_t kMusicFadeFrames = 15;

// The screen of a menu: its heap region, display lists, two frame buffers in high resolution, a
// printer and the message files it names.
struct MenuScreen {
    uint32_t tag;
    const int32_t* files;
    int32_t file_count;
    uint8_t pad_flags = 0;  // pad 1's before the stick became the D-pad

    void Open() {
        Heap_PushRegion(tag);
        Gfx_AllocDisplayLists(0x10000, 0);
        ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
        Text_CreatePrinter(28, 0);
        Archive_OpenCommon(kAssetMessages);
        for (int32_t i = 0; i < file_count; i++) Msg_LoadFile(files[i]);
        // The stick stands in for the D-pad while the menu shows: that changes the pad's record.
        if (InputPad* pad = Input_PlayerPad[0]) {
            pad_flags = pad->flags;
            Input_EnableStickAsDpad(pad);
        }
        Screen_Open(screen);
        Screen_SetFillColor(kBackground);
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(kFadeFrames);
    }
    void Close() {
        Screen_Close();
        for (int32_t i = 0; i < file_count; i++) Msg_UnloadFile(files[i]);
        Archive_ForgetCommon();
        if (InputPad* pad = Input_PlayerPad[0]) pad->flags = pad_flags;
        Text_FreePrinter();
        Gfx_FreeDisplayLists();
        Heap_PopRegion(tag);
    }
};

// The buttons of this frame for a menu: the presses, and the D-pad's and C buttons' repeats.
uint16_t MenuButtons() {
    return uint16_t(Input_Pressed(0) | (Input_Repeated(0) & kInputRepeatingButtons));
}

void Band(int32_t y) {
    Gfx_FillRect(&gGfxWritePos, 24, y - 3, 592, kRowStep, kBand);
}

void Title(const char* text) {
    Text_SetFont(16, 0);
    Text_SetColor(255, 255, 255, 255);
    Text_SetColor2(0, 0, 255, 255);
    Text_DrawAligned(320, 30, 1, text);
    Text_SetFont(8, 0);
    Text_SetColor2(255, 255, 255, 255);
}

void Grey(int32_t y, const char* text) {
    Text_SetColor(192, 192, 192, 255);
    Text_DrawAligned(320, y, 1, text);
}

void Draw(int32_t x, int32_t y, int32_t mode, int32_t file, int32_t entry) {
    if (entry < 0) return;
    if (const char* text = Msg_Get(file, entry)) Text_DrawAligned(x, y, mode, text);
}

// The entry of message file 44 that names an entry's mode or castle room.
int32_t KindName(const DbgBattleEntry& e) {
    if (e.mode == 0x300 && e.extra != 255) return e.extra == 0 ? 32 : 37;
    if (e.mode == 0x300) {
        if (e.room == 14) return 47 + e.row;
        return e.room <= 13 ? e.room + 33 : e.room + 36;
    }
    switch (e.mode) {
        case 0: return 35;
        case 1: return 33;
        case 2: return 34;
        case 3: return 36;
        case 0x400: return 37;
        case 0x600: return 61;
        default: return -1;
    }
}

void DrawBattleMenu(const DbgBattleMenu& m) {
    Screen_BeginDraw();
    Screen_ClearFrame();
    if (m.count > 0) Band(kRowsTop + kRowStep * (m.selected - m.first));
    Text_Begin();
    Title("Battle Debug");
    char line[64];
    std::snprintf(line, sizeof line, "Round %d   (L/R)", m.second_round + 1);
    Text_SetColor(255, 255, 255, 255);
    Text_DrawAligned(320, 62, 1, line);
    for (int32_t i = 0; i < kDbgBattleVisibleRows && m.first + i < m.count; i++) {
        const DbgBattleEntry& e = m.list[m.first + i];
        const int32_t y = kRowsTop + kRowStep * i;
        if (m.first + i == m.selected) {
            Text_SetColor(255, 255, 0, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        Draw(40, y, 0, 44, KindName(e));
        if (e.mode == 1 || e.mode == 2) Draw(200, y, 0, 44, e.room + 8);
        Draw(340, y, 0, 41, e.trainer_class - 1);
        Draw(610, y, 2, 42, e.name - 1);
    }
    std::snprintf(line, sizeof line, "%d / %d    A: Battle   B: Back", m.count > 0 ? m.selected + 1 : 0, m.count);
    Grey(420, line);
    Text_End();
    Screen_PresentFrame();
}

void DrawMoveMenu(const DbgMoveMenu& m) {
    Screen_BeginDraw();
    Screen_ClearFrame();
    Band(kMoveLines[m.line]);
    Text_Begin();
    Title("Move Debug");
    const char* labels[2] = {"Vintari", "Move"};
    const int32_t numbers[2] = {m.species, m.move};
    const int32_t files[2] = {0, 6};
    for (int32_t i = 0; i < 2; i++) {
        if (i == m.line) {
            Text_SetColor(255, 255, 0, 255);
        } else {
            Text_SetColor(255, 255, 255, 255);
        }
        char number[8];
        std::snprintf(number, sizeof number, "%03d", numbers[i]);
        Text_DrawAligned(80, kMoveLines[i], 0, labels[i]);
        Text_DrawAligned(260, kMoveLines[i], 0, number);
        Draw(330, kMoveLines[i], 0, files[i], numbers[i]);
    }
    Grey(330, "Left/Right: 1   C-Left/C-Right: 10");
    Grey(360, "In battle, L + R together: back here");
    Grey(420, "A: Battle   B: Back");
    Text_End();
    Screen_PresentFrame();
}

// The trainer archive's tables for the list, within their loaded entries.
const uint8_t* LoadTable(int32_t n, uint32_t* size, void* user) {
    auto* archive = static_cast<RomArchive*>(user);
    if (archive == nullptr || n < 0 || uint32_t(n) >= archive->count) return nullptr;
    const auto* bytes = static_cast<const uint8_t*>(Archive_GetEntry(archive, uint32_t(n)));
    if (bytes == nullptr) return nullptr;
    const uint32_t block = Heap_GetBlockSize(bytes);
    *size = archive->entries[n].size < block ? archive->entries[n].size : block;
    return bytes;
}

// Runs a menu screen's frames until its buttons chose; after A or B the screen fades out first.
template <typename Buttons, typename Drawing>
DbgMenuAction RunMenu(Buttons buttons, Drawing draw) {
    DbgMenuAction chosen = kDbgMenuNone;
    for (;;) {
        Input_ReadPads();
        if (chosen == kDbgMenuNone) {
            chosen = buttons(MenuButtons());
            if (chosen == kDbgMenuBattle) Sound_FadeOutAllInFrames(kMusicFadeFrames);
            if (chosen != kDbgMenuNone) Screen_FadeOut(kFadeFrames);
        } else if (Screen_GetFadeState() == 1) {
            return chosen;
        }
        draw();
    }
}

constexpr int32_t kBattleFiles[] = {41, 42, 44};
// Move Debug fights the first castle room's first row: the castle's rooms are 5-24, and a room
// outside them has neither an opponent table nor a stage, so no battle would be fought.
constexpr DbgBattleEntry kMoveDebugEntry{0x300, 5, 0, 255, 0, 0, 1};
constexpr int32_t kMoveFiles[] = {0, 6};

}  // namespace

void dbg_battle_menu() {
    for (;;) {
        MenuScreen screen{HeapTag("dbbt"), kBattleFiles, 3};
        screen.Open();
        RomArchive* archive = Archive_Open(RomTable_GetOffset(11), 0, 1, 0);
        DbgBattleMenu& m = dbg_battle_state;
        dbg_battle_menu_rebuild(&m, LoadTable, archive);
        const DbgMenuAction chosen = RunMenu(
            [&](uint16_t pressed) { return dbg_battle_menu_buttons(&m, pressed, LoadTable, archive); },
            [&] { DrawBattleMenu(m); });
        if (archive != nullptr) Archive_Close(archive);
        screen.Close();
        if (chosen != kDbgMenuBattle) return;
        const DbgBattleEntry request = m.request;
        dbg_battle_run(request);
    }
}

void dbg_move_menu() {
    for (;;) {
        MenuScreen screen{HeapTag("dbmv"), kMoveFiles, 2};
        screen.Open();
        DbgMoveMenu& m = dbg_move_state;
        const DbgMenuAction chosen =
            RunMenu([&](uint16_t pressed) { return dbg_move_menu_buttons(&m, pressed); }, [&] { DrawMoveMenu(m); });
        screen.Close();
        if (chosen != kDbgMenuBattle) return;
        enh_debug_choice.species = m.species;
        enh_debug_choice.move = m.move;
        enh_move_debug_battle = true;
        dbg_battle_run(kMoveDebugEntry);
        enh_move_debug_battle = false;
    }
}

void Credits() {
    Sound_FadeOutAllInFrames(kMusicFadeFrames);
    Heap_PushRegion(HeapTag("dbcr"));
    enh_flow_run_ending();
    Heap_PopRegion(HeapTag("dbcr"));
    Sound_SetScene(2, 0, 0);
}
