// The program with the PC's creature list and the evolution screen in place of the game's main
// thread (the rest is the real kernel on the engine set-up): 20 creatures in the party and a
// stored box, listed with the stats set, the cursor on the fourth row; from frame 45 the
// evolution screen mid-wave over a picture of two colour halves that the model view would give.
#include <cstdio>
#include <vector>

#include "data/creature.h"
#include "fragments/lab_growth/evolve_screen.h"
#include "fragments/lab_pc/pc_list.h"
#include "fragments/lab_pc/pc_search.h"
#include "fragments/lab_pc/pc_share.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "kernel/video.h"

namespace {

constexpr int32_t kEvolveFrame = 45;
constexpr int32_t kPictureW = 208, kPictureH = 141;

PcSourceGroup g_groups[3] = {{kPcGroupParty}, {kPcGroupCartBoxes}, {kPcGroupStoredBoxes}};
PcSourceBox g_boxes[2];
PcSourceBox* g_boxLinks[2] = {&g_boxes[0], &g_boxes[1]};
PcListEntry g_entries[20];
PcListEntry* g_boxEntries[2][20];
PcListScreen g_list;
EvolveScreen g_evolve;
CreatureRecord g_evolving;
// On the game's heap, where the drawing reads textures from; the texels in the console's byte
// order.
uint8_t* g_picture;

void SetUpList() {
    g_boxes[0] = PcSourceBox{0, 1, 0, 6, 0, &g_groups[0], g_boxEntries[0]};
    g_boxes[1] = PcSourceBox{0, 1, 0, 20, 0, &g_groups[2], g_boxEntries[1]};
    for (int i = 0; i < 20; i++) {
        PcSourceBox* box = &g_boxes[i < 6 ? 0 : 1];
        PcListEntry& e = g_entries[i];
        e.position = box->count;
        e.box = box;
        e.record.species = uint8_t(1 + i);
        e.record.level = uint8_t(5 + 3 * i);
        e.record.experience = Creature_ExpForLevel(e.record.species, e.record.level);
        Creature_CalcStats(&e.record);
        box->entries[box->count++] = &e;
    }
    gPcAllEntries = g_entries;
    gPcAllEntryCount = 20;
    gPcSourceBoxes = g_boxLinks;
    gPcSourceBoxCount = 2;
    gLabShared.cartKind = 5;
    PcSearch_Init(Heap_CreatePool(0x8000, 0));
    g_list.rowMode = 1;
    g_list.header = 1;
    gPcListScreen = &g_list;
    gPcColumnSet = 1;
    LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
    LabUi_SetScrollPosition(&gPcListScroll, 0, 3);
    PcWindow_CreateAll(1);
    PcWindow_Setup(0, 40, 72, 563, 383, nullptr, nullptr, 0);
    PcWindow_Get(0)->state = kLabPanelOpen;
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
}

void SetUpEvolution() {
    // The top half red, the bottom half blue (RGBA5551).
    g_picture = static_cast<uint8_t*>(Heap_Alloc(kPictureW * kPictureH * 2, 0));
    for (int y = 0; y < kPictureH; y++) {
        for (int x = 0; x < kPictureW; x++) {
            const uint16_t texel = y < kPictureH / 2 ? 0xF801 : 0x003F;
            g_picture[size_t(y * kPictureW + x) * 2] = uint8_t(texel >> 8);
            g_picture[size_t(y * kPictureW + x) * 2 + 1] = uint8_t(texel);
        }
    }
    g_evolving.species = 2;
    g_evolve = EvolveScreen{};
    g_evolve.creature = &g_evolving;
    g_evolve.state = 1;
    g_evolve.t1 = 600, g_evolve.t2 = 60, g_evolve.t3 = 300, g_evolve.t4 = 60, g_evolve.t5 = 60;
    g_evolve.timer = 600;  // no whiteness yet
    g_evolve.amplitude = 12;
    g_evolve.frequency = 2600;
    g_evolve.phaseStep = 4096;
    g_evolve.settle = 3;
    g_evolve.dx = 8;
    g_evolve.colour[0] = g_evolve.colour[1] = g_evolve.colour[2] = 220;
    Msg_LoadFile(69);
    gEvolveViewOps.render = [](ModelView*) -> void* { return g_picture; };
    gEvolveScreen = &g_evolve;
}

void RunScreens(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Archive_OpenCommon(kAssetMessages);
    Input_Init();
    Heap_PushRegion(HeapTag("PCTE"));
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    // No text printer: the synthetic image has no fonts (its texts are not drawn).
    Screen_Open(screen);
    Screen_WaitGfxReady();
    Heap_CreateScratchPool();
    SetUpList();
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    for (int32_t frame = 0;; frame++) {
        if (frame == kEvolveFrame) {
            gPcListScreen = nullptr;
            SetUpEvolution();
        }
        Input_ReadPads();
        Screen_BeginDraw();
        LabUi_FillSolid(0, 0, 0, 0, 0, 640, 480);
        if (gEvolveScreen != nullptr) {
            Evolve_Draw();
        } else {
            PcList_Draw();
        }
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(RunScreens);
    return true;
}();

}  // namespace
