// The program with the PC's creature list and the evolution screen in place of the game's main
// thread (the rest is the real kernel on the engine set-up): 20 creatures in the party and a
// stored box, listed with the stats set, the cursor on the fourth row; from frame 45 the
// evolution screen mid-wave over a picture of two colour halves that the model view would give;
// from frame 150 the mail screen browsing the cartridge's mailbox (three letters) beside the
// game's (two), the first letter's picture shown; from frame 300 the evolution screen standing
// still, its picture drawn in strips; from frame 420 the box view of the stored box.
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/creature.h"
#include "fragments/lab_growth/evolve_screen.h"
#include "fragments/lab_pc/boxes/pc_box_view.h"
#include "fragments/lab_pc/entry/pc_entry.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/mail/pc_mail.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "kernel/video.h"

namespace {

constexpr int32_t kEvolveFrame = 45, kMailFrame = 150, kStripsFrame = 300, kBoxFrame = 420;
constexpr int32_t kPictureW = 208, kPictureH = 141;

PcSourceGroup g_groups[3] = {{kPcGroupParty, 0, 0, 0, 0, nullptr},
                             {kPcGroupCartBoxes, 0, 0, 0, 0, nullptr},
                             {kPcGroupStoredBoxes, 0, 0, 0, 0, nullptr}};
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
PcMailScreen g_mail;
MailRecord g_letters[2][10];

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
    Pc_AllocWidgetRecords(1);
    Pc_OpenWidgetRecord(0, 40, 72, 563, 383, nullptr, nullptr, 0);
    Pc_GetWidgetRecord(0)->state = kLabPanelOpen;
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

void SetUpMail() {
    const uint8_t counts[2] = {3, 2};
    for (int side = 0; side < 2; side++) {
        for (int i = 0; i < counts[side]; i++) {
            MailRecord& m = g_letters[side][i];
            std::snprintf(m.message, sizeof m.message, "LETTER %d", i + 1);
            std::snprintf(m.author, sizeof m.author, "AUTHOR");
            m.author_id = uint16_t(1000 + i);
            m.item = 181;
        }
        gPcMailLists[side == 0 ? kPcCartMailbox : kPcConsoleMailbox] =
            PcMailList{counts[side], 10, g_letters[side], 0};
    }
    g_mail = PcMailScreen{};
    // The fallback kind's colours (the overlay's data): green above, white below.
    const uint8_t colours[2][3] = {{0, 255, 0}, {255, 255, 255}};
    std::memcpy(gPcMailKindColors[6], colours, sizeof colours);
    Sprite_LoadFile(195);
    for (int k = 0; k < 10; k++) {
        for (int band = 0; band < 2; band++) {
            g_mail.pictures[k][band] = Sprite_Get(195, gPcMailKindPictures[band][k]);
        }
    }
    for (int side = 0; side < 2; side++) {
        LabUi_InitScrollList(&g_mail.lists[side], counts[side], kPcMailRows, 125, 27, 14, 10, 32, 32, 0x000C, 70);
    }
    g_mail.menuMode = 0;
    gPcMailState = kPcMailBrowsing;
    Pc_FreeWidgetRecords();
    Pc_AllocWidgetRecords(4);
    for (int i = 0; i < 4; i++) {
        Pc_GetWidgetRecord(i)->state = kLabPanelOpen;
    }
    gPcMailScreen = &g_mail;
}

// The evolution screen between its steps (state 0): the picture in strips, no text.
void SetUpStrips() {
    g_evolve.state = 0;
    gEvolveScreen = &g_evolve;
}

// The box view over the stored box's 14 creatures, two of them holding items; the title bar is
// the lab's fill texture (sprite 17 image 0).
void SetUpBoxView() {
    Sprite_LoadFile(17);
    gLabShared.fillTexture = Sprite_Get(17, 0);
    g_entries[7].record.held_item = 1;
    g_entries[12].record.held_item = 1;
    if (Pc_OpenBoxView()) {
        Pc_ShowBox(&g_boxes[1]);
    }
}

void RunScreens(void*) {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Archive_OpenCommon(kAssetMessages | kAssetSprites);
    Input_Init();
    Heap_PushRegion(HeapTag("PCTE"));
    Gfx_AllocDisplayLists(0x20000, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    // No text printer: the synthetic image has no fonts (its texts are not drawn).
    Screen_Open(screen);
    Screen_WaitGfxReady();
    Heap_CreateScratchPool();
    // The PC's sections reach one another as they do in the PC.
    Pc_InstallHooks();
    SetUpList();
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(5);
    for (int32_t frame = 0;; frame++) {
        if (frame == kEvolveFrame) {
            gPcListScreen = nullptr;
            SetUpEvolution();
        } else if (frame == kMailFrame) {
            gEvolveScreen = nullptr;
            SetUpMail();
        } else if (frame == kStripsFrame) {
            gPcMailScreen = nullptr;
            SetUpStrips();
        } else if (frame == kBoxFrame) {
            gEvolveScreen = nullptr;
            SetUpBoxView();
        }
        Input_ReadPads();
        Screen_BeginDraw();
        LabUi_FillSolid(0, 0, 0, 0, 0, 640, 480);
        if (gPcBoxView != nullptr) {
            Pc_BoxViewDraw();
        } else if (gPcMailScreen != nullptr) {
            PcMail_Draw();
        } else if (gEvolveScreen != nullptr) {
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
