// The main menu's entry: set-up on its own screen, display lists and printer, its trees and
// pictures, the frame loop, and the tear-down with the round flag stored and bank 3 written.
//
// The entry `fragment17` (`game/link/fragment17.json`: the pointer's node table, the item table,
// the drop acceleration and the cross-fade's list of the fragment's data; the effects and sparkle
// tables, burst constants and choice texts have no address and are zeros in the program) in heap
// regions "GBCH" and "mprc" on its own 640x480 screen: the five UI scripts (archive 3 files 13, 20,
// 26, 170, 189) built into the face, menu, message and window trees, the set-up, the frame loop,
// the round flag stored when it changed, the settings sealed and bank 3 written. Kind 0's opening
// chooses item 0 at once, so the pointer drops in. The geo layouts of the signs and the pointer
// (with the scene's camera) have no address, so no scene is built: the pointer's two nodes are
// drawn in its place, the scene's plane at z -579 projected onto the screen pixel for pixel (where
// the menu's mapping of screen points into scene space puts it), their matrices handed over as the
// scene's are, so that in-between pictures move them; the signs are not drawn.
#include <algorithm>
#include <cstring>

#include "data/save.h"
#include "data/save_format/save_format.h"
#include "data/save_records.h"
#include "fragments/main_menu/main_menu.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "graphics/sprite.h"
#include "pending/pending.h"

namespace {

constexpr int32_t kBackdropFile = 7;
constexpr int32_t kFadePictureFile = 6;
// The dialog windows' slide times, in frames.
constexpr int32_t kDialogOpenFrames = 8;
constexpr int32_t kDialogCloseFrames = 8;
constexpr int32_t kScripts[5] = {13, 20, 26, 170, 189};

MainMenuFlow g_flow;
MainMenuScene g_scene;
MainMenuRequest g_spare_request;
const void* g_scripts[5] = {};

// The opening of kind 0: the menu fades in on the backdrop and chooses item 0, so that the menu
// runs with the pointer dropping in.
int32_t RunOpening() {
    return 0;
}

// A tree built from a script in a temporary arena trimmed after the build.
UiNode* BuildTree(const void* script) {
    if (script == nullptr) {
        return nullptr;
    }
    HeapArena* arena = Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize() - 0x1000, 0)), 0);
    if (arena == nullptr) {
        return nullptr;
    }
    UiNode* tree = Ui_BuildTree(arena, uint64_t(reinterpret_cast<uintptr_t>(script)));
    Heap_TrimArena(arena);
    return tree;
}

// Loads the cross-fade picture and the five scripts with their assets, sprite bank 14 and the
// printer, and builds the face.
void MainMenu_Init(MainMenuScene* s) {
    *s = MainMenuScene{};
    s->fade_picture = Archive_GetRomt8File(kFadePictureFile);
    uint32_t fonts = 0;
    for (int32_t i = 0; i < 5; i++) {
        g_scripts[i] = Archive_GetRomt3File(kScripts[i]);
        if (g_scripts[i] != nullptr) {
            Archive_PreloadUiScriptAssets(g_scripts[i], &fonts);
        }
    }
    Sprite_LoadFile(14);
    Text_CreatePrinter(int32_t(fonts | 8), 0);
    s->face = BuildTree(g_scripts[0]);
}

void MainMenu_Setup(MainMenuFlow* f, MainMenuScene* s, MainMenuRequest* request, int32_t initial) {
    *f = MainMenuFlow{};
    f->request = request;
    std::memset(request, 0, sizeof *request);
    uint8_t options[kSaveOptionsSize] = {};
    Settings_GetOptions(options);
    request->suspended_header[0] = request->suspended_header[1] = 0xFF;
    Save_LoadSuspendedParty(request->suspended_header, nullptr);
    request->round_flag = options[kSaveOptionsRoundWord] & 1;
    f->entry_round = request->round_flag;
    f->record0_filled = Settings_HasPlayerRecord(0) != 0;
    if (Screen_GetFadeState() == 0) {
        f->fade_alpha = 255;
        f->fade_steps = 5;
    }
    f->full_redraw = -1;
    s->backdrop = static_cast<const uint16_t*>(Archive_GetRomt8File(kBackdropFile));
    s->menu = BuildTree(g_scripts[2]);
    s->message = BuildTree(g_scripts[3]);
    s->window = BuildTree(g_scripts[4]);
    for (int32_t bank : {1, 0, 8, 9, 2, 3, 197, 198, 147, 159}) {
        Sprite_LoadFile(uint16_t(bank));
    }
    f->pointer.items = gMainMenuItems;
    f->pointer.effects = &f->effects;
    f->pointer.acceleration = gMainMenuDropAcceleration;
    f->pointer.nodes = gMainMenuPointerNodes;
    f->effects.items = gMainMenuEffectsTable;
    f->effects.sparkle_table = gMainMenuSparkleTable;
    f->effects.speed = gMainMenuBurstConstants[0];
    f->effects.launch = gMainMenuBurstConstants[1];
    f->effects.gravity = gMainMenuBurstConstants[2];
    f->effects.fade = gMainMenuBurstConstants[3];
    MainMenu_InitItems(&f->pointer, initial, enh_mobile_brevast_enabled());
    f->initial = f->pointer.initial;
    MainMenu_AttachTrees(f, s);
    MainMenu_InitPointer(&f->pointer);
    MainMenu_InitSparkles(&f->effects);
    MainMenu_InitResumeDialog(&f->dialog, request->suspended_header, kDialogOpenFrames, kDialogCloseFrames);
}

void MainMenu_Run(MainMenuFlow* f, MainMenuScene* s) {
    int32_t state = 1;
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(5);
        state = 0;
    }
    while (state != 9) {
        Input_ReadPads();
        const uint16_t pressed = Input_Pressed(0);
        MainMenu_StepSparkles(&f->effects);
        MainMenu_UpdateResumeDialog(&f->dialog, pressed);
        MainMenu_DrawFrame(f, s, pressed, Input_Repeated(0));
        state = MainMenu_Step(f, state, pressed);
    }
    if (f->request->round_flag != f->entry_round) {
        uint8_t options[kSaveOptionsSize] = {};
        Settings_GetOptions(options);
        options[kSaveOptionsRoundWord] =
            uint8_t((options[kSaveOptionsRoundWord] & ~1u) | (f->request->round_flag & 1u));
        Settings_SetOptions(options);
    }
    Save_UpdateBlockChecksum(20, 0);
}

}  // namespace

void MainMenu_SetUpMenu(MainMenuFlow* f, MainMenuScene* s, MainMenuRequest* request, int32_t initial) {
    MainMenu_Init(s);
    MainMenu_Setup(f, s, request, initial);
}

uint32_t fragment17(uint64_t kind_word, uint64_t request_address) {
    const int32_t kind = int32_t(kind_word);
    auto* request = reinterpret_cast<MainMenuRequest*>(request_address);
    if (request == nullptr) {
        request = &g_spare_request;
    }
    Heap_PushRegion(HeapTag("GBCH"));
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(263);
    Save_OpenBank(3);
    MainMenuFlow* f = &g_flow;
    MainMenuScene* s = &g_scene;
    MainMenu_Init(s);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Screen_Open(screen);
    Heap_PushRegion(HeapTag("mprc"));
    const bool run = kind != 0 || RunOpening() >= 0;
    MainMenu_Setup(f, s, request, MainMenu_InitialItemForKind(kind));
    if (run) {
        MainMenu_Run(f, s);
    }
    Heap_PopRegion(HeapTag("mprc"));
    Screen_Close();
    Save_WriteBank(3);
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("GBCH"));
    return MainMenu_GetResult(f);
}
