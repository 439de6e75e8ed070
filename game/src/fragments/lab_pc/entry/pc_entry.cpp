// fragment31: the PC's entry, its screen loop and frame, and the fill of the tables the lower
// sections call the upper ones through.
#include "fragments/lab_pc/entry/pc_entry.h"

#include <cstdio>
#include <cstring>

#include "data/model_table.h"
#include "data/save.h"
#include "data/save_records.h"
#include "fragments/lab_pc/boxes/pc_boxes.h"
#include "fragments/lab_pc/chooser/pc_chooser.h"
#include "fragments/lab_pc/creatures/pc_creatures.h"
#include "fragments/lab_pc/base/pc_hooks.h"
#include "fragments/lab_pc/effects/pc_marks.h"
#include "fragments/lab_pc/items/pc_items.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/list/pc_list_effects.h"
#include "fragments/lab_pc/mail/pc_mail.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/vectors.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "models/model_views.h"
#include "models/objects.h"
#include "models/scene_graph.h"

namespace {

// Runs the PC from the opening of its screen to the release of its memory. fragment31 fills the
// call tables, pushes a heap region, enters the menu and fades in; Pc_RunScreens then updates and
// draws whichever screen gPcScreen names until that index says leave. A sub-screen starts through
// its opener in the menu's table and ends in CloseSubScreen, which drops its records and region
// and enters the menu again. The model's picture passes from Pc_DrawFrame to Pc_DrawMenuScreen
// through g_viewImage within one frame.
constexpr uint32_t kRunRegion = HeapTag("PCTE");
constexpr int32_t kModelSpecies = 172;
// The view is created at this size and its image is drawn at this size, so both places have to go
// on using the same pair.
constexpr int16_t kModelWidth = 100, kModelHeight = 60;
// LoadRunAssets takes images out of files 16, 17, 55 and 337 after loading this list, so those
// four have to stay in it.
constexpr uint16_t kRunSprites[] = {239, 27, 16, 17, 50, 51, 191, 293, 56, 337, 55};
constexpr int32_t kRunMessages[] = {13, 31, 6, 12, 39, 8, 10};

ScreenContext* g_screen;
TextInlineImage g_inlineImages[2];
// Cleared at the start of each Pc_DrawFrame; null means that the menu draws no model.
void* g_viewImage;

void OpenList() {
    if (!PcList_Open()) {
        // No room for the list: nothing opened, the menu comes back.
        std::fprintf(stderr, "[lab] the PC's list has no room; back to the menu\n");
        Pc_EnterMenu(kPcScreenList);
        gPcScreen = kPcScreenMenu;
    }
}

// The arrangements' closing routine: the frame's records freed, the region popped, the menu again.
void OnCreaturesClosed() {
    Pc_CloseSubScreen(kPcScreenCreatures, kPcArrangeRegion);
}

// On success the arrangement keeps the screen and OnCreaturesClosed brings the menu back later; on
// failure there is no close to wait for, so the menu is entered from here.
void OpenCreatures() {
    if (!Pc_OpenCreatureArrangement(OnCreaturesClosed)) {
        Pc_EnterMenu(kPcScreenCreatures);
        gPcScreen = kPcScreenMenu;
    }
}

void OpenMail() {
    if (!PcMail_Open()) {
        std::fprintf(stderr, "[lab] the PC's mail screen has no room; back to the menu\n");
        Pc_EnterMenu(kPcScreenMail);
        gPcScreen = kPcScreenMenu;
    }
}

void LoadRunAssets() {
    for (int32_t bank = 1; bank <= 3; bank++) {
        Save_OpenBank(bank);
    }
    for (uint16_t file : kRunSprites) {
        Sprite_LoadFile(file);
    }
    gLabShared.frameTexture = Sprite_Get(16, 1);
    gLabShared.fillTexture = Sprite_Get(17, 0);
    gPcRun.wallpaper = Sprite_Get(337, 1);
    gPcRun.emblem = Sprite_Get(337, 0);
    Text_ClearInlineImages(g_inlineImages, 2);
    Text_SetInlineImageTable(g_inlineImages, 2);
    uint8_t options[kSaveOptionsSize] = {};
    Settings_GetOptions(options);
    SpriteImage* first = nullptr;
    // Bit 0 of the fourth option byte picks inline image 0: set, it is image 1 of file 55, already
    // loaded above; clear, it comes from file 323, which is loaded just for this case.
    if ((options[3] & 1) != 0) {
        first = Sprite_Get(55, 1);
    } else {
        Sprite_LoadFile(323);
        first = Sprite_Get(323, 0);
    }
    Text_SetInlineImage(0, first, nullptr, 0);
    Text_SetInlineImage(1, Sprite_Get(55, 0), nullptr, 0);
    for (int32_t file : kRunMessages) {
        Msg_LoadFile(file);
    }
    // Messages 1 to 5 of file 31 become entry names 0 to 4, so this has to follow the message
    // files' loading.
    for (int32_t i = 0; i < 5; i++) {
        gPcRun.entryNames[i] = Msg_Get(31, 1 + i);
    }
    gPcRun.loader = ModelLoader_Create(1);
    gLabModelLoader = gPcRun.loader;
}

void MakeModelView() {
    // Without a loader the view stays null. Pc_DrawFrame then renders nothing and the menu works
    // on without the model.
    gPcRun.view = gPcRun.loader != nullptr ? ModelView_Create(gPcRun.loader, kModelWidth, kModelHeight) : nullptr;
    ModelView* v = gPcRun.view;
    if (v == nullptr) {
        return;
    }
    // Clears just the two turn flags and keeps the view's other control bits.
    v->control = uint8_t(v->control & ~(kViewPlayerTurns | kViewAutoTurn));
    ModelView_SetClearColor(v, 0);
    ModelView_SetSpecies(v, kModelSpecies);
    // The view may have no root or no camera; its eye is then left where it was.
    if (CameraNode* camera = v->root != nullptr ? GraphNode_FindCamera(v->root) : nullptr) {
        Vec3f_AddPolar(&camera->target, &camera->eye, 1250.0f, 1820, 0);
    }
    if (v->object != nullptr) {
        Obj3D_LoadAnimation(gPcRun.loader, v->object, 7);
    }
}

// The leave index still draws the menu, because the fade-out runs after the loop has ended with
// that index set. A table entry without a draw step draws nothing.
void DrawCurrent() {
    if (gPcScreen >= 0 && gPcScreen < kPcSubScreens) {
        if (gPcScreenSteps[gPcScreen].draw != nullptr) {
            gPcScreenSteps[gPcScreen].draw();
        }
    } else if (gPcScreen == kPcScreenMenu || gPcScreen == kPcScreenLeave) {
        Pc_DrawMenuScreen();
    }
}

void OnItemsClosed() {
    Pc_CloseSubScreen(kPcScreenItems, kPcItemArrangeRegion);
}

void OpenItems() {
    if (!Pc_OpenItemArrangement(OnItemsClosed)) {
        Pc_EnterMenu(kPcScreenItems);
        gPcScreen = kPcScreenMenu;
    }
}

void OnBoxesClosed() {
    Pc_CloseSubScreen(kPcScreenBoxes, kPcBoxArrangeRegion);
}

void OpenBoxes() {
    if (!Pc_OpenBoxArrangement(OnBoxesClosed)) {
        Pc_EnterMenu(kPcScreenBoxes);
        gPcScreen = kPcScreenMenu;
    }
}

// A sub-screen's close (base/pc_screens.h).
void CloseSubScreen(int32_t index, uint32_t region) {
    // The sub-screen's records go first, since Pc_EnterMenu allocates the menu's own. The lists
    // and the chosen entries are dropped while the region still exists, and the menu's region is
    // pushed after this one is popped.
    Pc_FreeWidgetRecords();
    Pc_ForgetLists();
    gPcChosenCreature = nullptr;
    gPcChosenItem = nullptr;
    gPcInfoCreature = nullptr;
    Heap_PopRegion(region);
    Pc_EnterMenu(index);
    gPcScreen = kPcScreenMenu;
}

// No screen's update step runs during a fade. The frame count is read once and is the same value
// the screen's fade was started with.
void FadeFrames() {
    for (int32_t i = 0, n = Pc_FadeFrames(); i < n; i++) {
        Input_ReadPads();
        Pc_DrawFrame();
    }
}

}  // namespace

// gPcScreen indexes this table directly, so the order has to stay list, creatures, boxes, items,
// mail.
PcScreenSteps gPcScreenSteps[kPcSubScreens] = {{PcList_Update, PcList_Draw},
                                               {Pc_RunCreatureArrangement, Pc_DrawCreatureArrangement},
                                               {Pc_RunBoxArrangement, Pc_DrawBoxArrangement},
                                               {Pc_RunItemArrangement, Pc_DrawItemArrangement},
                                               {PcMail_Update, PcMail_Draw}};

void Pc_InstallHooks() {
    PcHooks hooks;
    hooks.closeSubScreen = CloseSubScreen;
    hooks.listPocket = PcList_GetPocket;
    hooks.mailPocket = PcMail_GetPocket;
    hooks.startHeldItemExchange = PcFx_StartHeldItemExchange;
    hooks.startMoveTeach = PcFx_StartMoveTeach;
    hooks.startStatItem = PcFx_StartStatItem;
    hooks.mailConfirmSound = PcMail_PlayConfirmSound;
    hooks.mailAfterCreaturePick = PcMail_AfterCreaturePick;
    hooks.mailBeginPlaceHeld = PcMail_BeginPlaceHeld;
    hooks.mailItemLeaves = PcMail_ShowItemLeaving;
    hooks.drawCreatureRow = PcBox_DrawCreatureRow;
    hooks.drawMailRow = PcMail_DrawRow;
    PcHooks_Set(hooks);
    // Same order as gPcScreenSteps: index 3, for example, opens the item arrangement here and runs
    // it there.
    const PcScreenOpener openers[kPcMenuEntries] = {OpenList, OpenCreatures, OpenBoxes, OpenItems, OpenMail};
    std::memcpy(gPcMenuOpeners, openers, sizeof openers);
    PcShare_SetHooks(Pc_ShareHandovers());
}

void Pc_EnterMenu(int32_t from) {
    if (from == kPcScreenLeave) {
        gPcScreen = kPcScreenMenu;
        LoadRunAssets();
        Pc_MenuInit();
    } else {
        Pc_MenuResume();
    }
    LabUi_ResetPanels();
    // Allocated before the menu's region is pushed, so the failure path returns with no region to
    // pop. On the first entry Pc_RunScreens then finds the leave index and runs no pass.
    if (Pc_AllocWidgetRecords(1) == nullptr) {
        // Without the help box's record the menu could never take a choice: the PC is left.
        std::fprintf(stderr, "[lab] the PC's menu has no room for its window; the PC is left\n");
        gPcScreen = kPcScreenLeave;
        gPcMenu.state = 0;
        return;
    }
    Heap_PushRegion(kPcMenuRegion);
    Sprite_LoadFile(251);
    for (int32_t i = 0; i < 4; i++) {
        gPcRun.icons[i] = Sprite_Get(251, i);
    }
    gPcUnlocked = Pc_DecideUnlock();
    // A view from an earlier entry lay in the region that has since been popped, so the pointer is
    // dropped before a new view is made in the region just pushed.
    gPcRun.view = nullptr;
    g_viewImage = nullptr;
    if (gPcUnlocked != 0) {
        MakeModelView();
    }
}

int32_t Pc_RunScreens() {
    // An update may change gPcScreen; the drawing below reads the index again, so the new screen
    // is drawn in the same pass.
    while (gPcScreen != kPcScreenLeave) {
        // In any other notice mode the pass goes on with the pad state as it stands.
        if (gLabNotice.mode == 255) {
            Input_ReadPads();
        }
        if (gPcScreen >= 0 && gPcScreen < kPcSubScreens) {
            if (gPcScreenSteps[gPcScreen].update != nullptr) {
                gPcScreenSteps[gPcScreen].update();
            }
        } else if (gPcScreen == kPcScreenMenu) {
            Pc_MenuUpdate();
        }
        LabUi_UpdatePanels();
        Pc_DrawFrame();
    }
    return kPcScreenLeave;
}

void Pc_DrawFrame() {
    g_viewImage = nullptr;
    if (gPcScreen != kPcScreenMenu) {
        gPcRun.view = nullptr;  // it went with the menu's region
    }
    ModelView* v = gPcRun.view;
    if (gPcUnlocked != 0 && v != nullptr && gPcScreen == kPcScreenMenu && Pc_MenuIsIdle()) {
        // Setting the finished animation back to frame 0 makes it loop.
        if (v->object != nullptr && Anim_IsFinished(v->object)) {
            Anim_SetFrame(v->object, 0);
        }
        // The model grows with the help box: with 8 opening frames and the counter at 4 it has
        // half its scale. A frame count of 0 is replaced by 8, which avoids a division by zero,
        // and a missing box gives scale 0.
        const LabPanel* help = Pc_GetWidgetRecord(0);
        const float steps = float(gLabOpenFrames != 0 ? gLabOpenFrames : 8);
        v->scale = ModelDb_GetScale(kModelSpecies) * float(help != nullptr ? help->counter : 0) / steps;
        // Rendered into an image of its own before the frame begins; the menu draws that image
        // later in this frame.
        g_viewImage = ModelView_Render(v);
    }
    Screen_BeginDraw();
    // The panels come after the screen, so they lie on top of it.
    DrawCurrent();
    LabUi_DrawPanels();
    Screen_PresentFrame();
}

void Pc_DrawMenuScreen() {
    const bool idle = Pc_MenuIsIdle();
    if (idle) {
        // The clip is narrowed for the background alone and set back to the whole screen, so that
        // Pc_MenuDraw is not cut.
        Gfx_SetScissor(&gGfxWritePos, 50, 68, 590, 349);
        Pc_DrawBackground();
        Gfx_SetScissor(&gGfxWritePos, 0, 0, 640, 480);
    }
    Pc_MenuDraw();
    if (gPcUnlocked != 0 && idle && g_viewImage != nullptr) {
        LabUi_DrawImageStrips(50, 355, kModelWidth, kModelHeight, g_viewImage, 0, 2, false);
    }
}

uint32_t fragment31(uint64_t, uint64_t) {
    // The tables come first because the menu opens sub-screens through them. The run's region is
    // pushed before the allocations that follow, so that one pop at the end covers them.
    Pc_InstallHooks();
    Heap_PushRegion(kRunRegion);
    Gfx_AllocDisplayLists(0x1A000, 0);
    g_screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(11);
    gLabShared.textPrinter = Text_CreatePrinter(28, 0);
    Text_SetDirectDraw();
    Pc_EnterMenu(kPcScreenLeave);
    Screen_Open(g_screen);
    Screen_FadeIn(Pc_FadeFrames());
    FadeFrames();
    Pc_RunScreens();
    Screen_FadeOut(Pc_FadeFrames());
    FadeFrames();
    Screen_Close();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    // gPcRun and gLabModelLoader hold pointers to what the run loaded, so both are cleared before
    // the region goes.
    gPcRun = PcRun{};
    gLabModelLoader = nullptr;
    Heap_PopRegion(kRunRegion);
    return 7;
}
