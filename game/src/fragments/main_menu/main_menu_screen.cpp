// The main menu's entry: set-up on its own screen, display lists and printer, the frame loop and
// its drawing, and the tear-down with the round flag stored and bank 3 written.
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
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/sprite.h"
#include "pending/pending.h"

namespace {

constexpr int32_t kBackdropFile = 7;
constexpr int32_t kFadePictureFile = 6;
constexpr int32_t kPointerSize = 24;
// The dialog windows' slide times, in frames.
constexpr int32_t kDialogOpenFrames = 8;
constexpr int32_t kDialogCloseFrames = 8;

constexpr uint8_t kPointerColour[3] = {250, 210, 40};
constexpr uint8_t kShadowColour[3] = {40, 40, 40};
constexpr uint8_t kResumeColour[3] = {40, 60, 140};
constexpr uint8_t kConfirmColour[3] = {140, 50, 50};

MainMenuFlow g_flow;
MainMenuRequest g_spare_request;
const void* g_backdrop = nullptr;

// The opening of kind 0: the menu fades in on the backdrop and chooses item 0, so that the menu
// runs with the pointer dropping in.
int32_t RunOpening() {
    return 0;
}

void Setup(MainMenuFlow* f, MainMenuRequest* request, int32_t initial) {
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
    g_backdrop = Archive_GetRomt8File(kBackdropFile);
    Archive_GetRomt8File(kFadePictureFile);
    for (int32_t bank : {1, 0, 8, 9, 2, 3, 197, 198, 147, 159}) {
        Sprite_LoadFile(uint16_t(bank));
    }
    f->pointer.items = gMainMenuItems;
    f->pointer.effects = &f->effects;
    f->pointer.acceleration = gMainMenuDropAcceleration;
    MainMenu_InitItems(&f->pointer, initial, enh_mobile_brevast_enabled());
    f->initial = f->pointer.initial;
    MainMenu_InitPointer(&f->pointer);
    MainMenu_InitSparkles(&f->effects);
    MainMenu_InitResumeDialog(&f->dialog, request->suspended_header, kDialogOpenFrames, kDialogCloseFrames);
}

void DrawPointer(const MainMenuPointer& p) {
    if (p.scale_x <= 0.0f || p.scale_y <= 0.0f || p.y < -kPointerSize) {
        return;
    }
    const int32_t w = MainMenu_Round(kPointerSize * p.scale_x / 0.75f);
    const int32_t h = MainMenu_Round(kPointerSize * p.scale_y / 0.75f);
    MenuLib_FillRectShaded(p.x - w / 2, 350 - 3, w, 6, 0.0f, kShadowColour);
    MenuLib_FillRectShaded(p.x - w / 2, p.y - h, w, h, 0.0f, kPointerColour);
}

void DrawDialogs(const MainMenuDialog& d) {
    for (int32_t i = 0; i < 2; i++) {
        const MainMenuDialogWindow& w = d.windows[i];
        if (w.state != 0) {
            MenuLib_FillRectShaded(w.x + w.offset_x, w.y + w.offset_y, w.w, w.h, 0.0f,
                                   i == 0 ? kResumeColour : kConfirmColour);
        }
    }
}

void DrawFrame(MainMenuFlow* f, const InputPad* pad) {
    Screen_BeginDraw();
    if (g_backdrop != nullptr) {
        Gfx_DrawBackground(g_backdrop);
    }
    MainMenu_StepPointer(&f->pointer, pad != nullptr ? pad->pressed : 0, pad != nullptr ? pad->repeat : 0);
    DrawPointer(f->pointer);
    if (f->window_anim != 0) {
        int16_t rect[4];
        MainMenu_StepWindowAnimation(f, rect);
        MenuLib_FillRectShaded(rect[0], rect[1], rect[2], rect[3], 0.0f, kResumeColour);
    }
    DrawDialogs(f->dialog);
    Screen_PresentFrame();
}

void RunMenu(MainMenuFlow* f) {
    int32_t state = 1;
    if (Screen_GetFadeState() != 0) {
        Screen_PresentBlankFrames(2);
        Screen_FadeIn(5);
        state = 0;
    }
    while (state != 9) {
        Input_ReadPads();
        const InputPad* pad = Input_PlayerPad[0];
        const uint16_t pressed = pad != nullptr ? pad->pressed : 0;
        MainMenu_StepSparkles(&f->effects);
        MainMenu_UpdateResumeDialog(&f->dialog, pressed);
        DrawFrame(f, pad);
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

uint32_t MainMenu_Run(uint64_t kind_word, uint64_t request_address) {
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
    Text_CreatePrinter(8, 0);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    Screen_Open(screen);
    Heap_PushRegion(HeapTag("mprc"));
    MainMenuFlow* f = &g_flow;
    const bool run = kind != 0 || RunOpening() >= 0;
    Setup(f, request, MainMenu_InitialItemForKind(kind));
    if (run) {
        RunMenu(f);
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
