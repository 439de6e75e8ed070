// The box arrangement's box view: the grid, its cursor and the creature information it opens.
#include "fragments/lab_pc/boxes/pc_box_view.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/creature.h"
#include "fragments/lab_library/lab_commands.h"
#include "fragments/lab_pc/effects/pc_marks.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "graphics/texture.h"
#include "graphics/window.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

using namespace LabCommands;

// Opens a panel on one box, walks a cursor over its cells and hands the chosen creature to the
// information pages. Pc_OpenBoxView has to run first, because it makes the record behind
// gPcBoxView that the rest reads. Pc_ShowBox then loads the pictures into that record and opens
// the panel with Pc_BoxViewUpdate and Pc_BoxViewDraw as its callbacks. While the information pages
// are up the panel stays open with updateOn and drawOn cleared, and the Info callbacks set them
// again. Pc_CloseBoxView frees the record and pops the heap region.
PcBoxView* gPcBoxView;

namespace {

constexpr uint32_t kRegion = HeapTag("PIUP");
constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
// The pitch of the grid: a cell of 86 x 65 plus one pixel for the line after it.
constexpr int32_t kCellW = 87, kCellH = 66;

PcBoxView* V() {
    return gPcBoxView;
}

// Null without a view record and also with a slot number outside the panel table, so one check
// covers both before a slot is touched.
LabPanel* Panel() {
    return V() != nullptr && V()->panel < kLabPanelCount ? &gLabPanels[V()->panel] : nullptr;
}

// False between the A press and InfoClosed too, so a frame drawn in that time shows the cursor
// without focus.
bool HasFocus() {
    const LabPanel* p = Panel();
    return p != nullptr && p->updateOn != 0;
}

// Pc_BoxViewDraw holds the pulse at the same scaled 43 while the view has no focus, so the two
// values belong together.
void StartPulse(PcBoxView* v) {
    LabUi_InitPulse(&v->pulse, Pc_ScaleFrames(43), 255, 0, uint8_t(Pc_ScaleFrames(5)), uint8_t(Pc_ScaleFrames(8)),
                    uint8_t(Pc_ScaleFrames(30)), uint8_t(Pc_ScaleFrames(8)));
}

void Opened() {
    Input_ResetRepeatTiming();
    gLabShared.screenVisible = 0;
}

// Gives back the focus that Pc_ShowBox took. The record is checked because Pc_CloseBoxView may
// already have cleared the pointer.
void Closed() {
    LabUi_ResetScrollRepeat();
    gLabShared.screenHasFocus = 1;
    if (V() != nullptr) {
        V()->panel = kLabNoPanel;
    }
}

// The information pages over the view: it hides while they show and gets the focus back when
// they have closed.
void InfoOpened() {
    if (LabPanel* p = Panel()) {
        p->drawOn = 0;
    }
}
// Drawing and input return separately: this callback restores drawOn, and updateOn waits for
// InfoClosed.
void InfoDismissed() {
    if (LabPanel* p = Panel()) {
        p->drawOn = 1;
    }
}
void InfoClosed() {
    Input_ResetRepeatTiming();
    if (LabPanel* p = Panel()) {
        p->updateOn = 1;
    }
}

bool IsEgg(const CreatureRecord& c) {
    return (c.flags & kCreatureFlagEgg) != 0;
}

// The title bar: the first row of the lab's fill texture stretched over 56, 78, 527 x 34.
void DrawTitleBar() {
    SpriteImage* fill = gLabShared.fillTexture;
    if (fill == nullptr) {
        return;
    }
    constexpr int32_t kWidth = 527, kHeight = 34;
    Sprite_LoadTexture(fill);
    // The horizontal step spreads the texture's whole width over the bar: a texture 64 wide gives
    // 64 * 1024 / 527, rounded to 124. The vertical step of 0 keeps every line on the same texture
    // row.
    Gfx_TexRect(56, 78, kWidth, kHeight, 0, 0, LabUi_Round(float(fill->width) * 1024.0f / float(kWidth)), 0, 0);
}

}  // namespace

bool Pc_OpenBoxView() {
    // The region is pushed before the first allocation, and the failure path pops it again, so a
    // false return leaves the region stack as it was.
    Heap_PushRegion(kRegion);
    auto* v = static_cast<PcBoxView*>(Heap_AllocScratch(sizeof(PcBoxView)));
    if (v == nullptr) {
        Heap_PopRegion(kRegion);
        return false;
    }
    std::memset(v, 0, sizeof *v);
    v->panel = kLabNoPanel;
    // The picture loops run up to this value, so it must not exceed the 20 slots of the pictures
    // array.
    v->capacity = uint8_t(GbCart_GetListCapacity(kGbCartBoxList));
    // Signed on purpose of the test below: with 40 bytes free this is -24 and no arena is made.
    // The view still opens then, with null pictures that the load and draw loops skip.
    const int32_t free = Heap_GetFreeSize() - 64;
    v->arena = free > 0 ? Heap_CreateArena(uint32_t(free), 0) : nullptr;
    for (int32_t i = 0; v->arena != nullptr && i < v->capacity; i++) {
        v->pictures[i] = Heap_ArenaAlloc(v->arena, int32_t(kCreaturePictureBytes), 8);
    }
    if (v->arena != nullptr) {
        // The arena claimed nearly all the free heap, while Pc_OpenBoxArrangement still allocates
        // its record and the list pool after this call. The trim therefore follows the last
        // picture.
        Heap_TrimArena(v->arena);
    }
    for (uint16_t file : {154, 241, 243}) {
        Sprite_LoadFile(file);
    }
    v->heldMark = Sprite_Get(154, 0);
    v->levelLabel = Sprite_Get(241, 0);
    v->unreadableMark = Sprite_Get(243, 0);
    gPcBoxView = v;
    return true;
}

void Pc_CloseBoxView() {
    // The region is popped once per successful open: a second call, or one after a failed open,
    // finds null and leaves the region stack alone.
    if (gPcBoxView == nullptr) {
        return;
    }
    Heap_FreeScratch(gPcBoxView);
    gPcBoxView = nullptr;
    Heap_PopRegion(kRegion);
}

bool Pc_ShowBox(PcSourceBox* box) {
    PcBoxView* v = V();
    if (v == nullptr || box == nullptr) {
        return false;
    }
    const uint8_t slot = LabUi_OpenPanel(nullptr, 3, 51, 73, 0, 1, 220, 220, 180, Pc_BoxViewUpdate, Pc_BoxViewDraw,
                                         Opened, Closed, 0, 0);
    if (slot >= kLabPanelCount) {
        std::fprintf(stderr, "[lab] no free panel\n");
        return false;
    }
    // The size is not among the arguments of LabUi_OpenPanel here, so it is written into the slot
    // afterwards.
    gLabPanels[slot].w = 540;
    gLabPanels[slot].h = 382;
    v->panel = slot;
    v->box = box;
    v->column = v->row = 0;
    // The picture buffers are reused for each box shown. A creature past the capacity has no
    // buffer and appears without a picture.
    for (int32_t i = 0; i < box->count && i < v->capacity; i++) {
        if (v->pictures[i] != nullptr) {
            Picture_LoadForCreature(v->pictures[i], box->entries[i]->record.species, &box->entries[i]->record);
        }
    }
    StartPulse(v);
    gLabShared.screenHasFocus = 0;
    return true;
}

void Pc_OpenBoxViewCreature(CreatureRecord* record) {
    // The callbacks are handed on in the order opened, closed, dismissed, which differs from the
    // order they are defined in above.
    gPcInfoCreature = record;
    CreatureInfo_Open(0, record, InfoOpened, InfoClosed, InfoDismissed, Pc_StartMoveSwapMark, 0, 0);
}

void Pc_BoxViewUpdate() {
    PcBoxView* v = V();
    LabPanel* p = Panel();
    if (v == nullptr || p == nullptr || p->state != kLabPanelOpen || p->updateOn == 0) {
        return;
    }
    const uint16_t pressed = Input_Pressed(0);
    // B is tested before A, so pressing both in one frame closes the view.
    if ((pressed & kB) != 0) {
        Sound_PlayEventEffect(kSoundEventLabBack);
        // Set before the panel closes, so the arrangement, which Opened had hidden, is drawn again
        // from here on.
        gLabShared.screenVisible = 1;
        LabUi_ClosePanel(v->panel, 0);
        return;
    }
    if ((pressed & kA) != 0) {
        // Row 2, column 3 is cell 2 * 6 + 3 = 15. A box of 15 creatures fills cells 0 to 14, so
        // that cell is refused.
        const int32_t cell = v->row * kPcBoxViewColumns + v->column;
        if (cell >= v->box->count) {
            Sound_PlayEventEffect(kSoundEventLabRefused);
            return;
        }
        Sound_PlayEventEffect(kSoundEventLabConfirm);
        gPcCurrentEntry = v->box->entries[cell];
        Pc_OpenBoxViewCreature(&gPcCurrentEntry->record);
        // Stops the cursor while the information pages are up; InfoClosed sets it again.
        p->updateOn = 0;
        return;
    }
    // Kept to tell below whether the cursor moved. The chain takes one direction per frame, with
    // up before down, left and right.
    const int16_t column = v->column, row = v->row;
    if ((pressed & kUp) != 0) {
        v->row = int16_t(v->row == 0 ? kPcBoxViewRows - 1 : v->row - 1);
    } else if ((pressed & kDown) != 0) {
        v->row = int16_t(v->row == kPcBoxViewRows - 1 ? 0 : v->row + 1);
    } else if ((pressed & kLeft) != 0) {
        v->column = int16_t(v->column == 0 ? kPcBoxViewColumns - 1 : v->column - 1);
    } else if ((pressed & kRight) != 0) {
        v->column = int16_t(v->column == kPcBoxViewColumns - 1 ? 0 : v->column + 1);
    }
    if (v->column != column || v->row != row) {
        Sound_PlayEventEffect(kSoundEventLabCursor);
    }
}

uint16_t Pc_BoxViewCellColour(int32_t cell) {
    return V() != nullptr && cell < V()->capacity ? 0x09A9 : 0x39CF;
}

void Pc_BoxViewDraw() {
    PcBoxView* v = V();
    if (v == nullptr || v->box == nullptr) {
        return;
    }
    const PcSourceBox* box = v->box;
    for (int32_t n = 0; n < kPcBoxViewColumns * kPcBoxViewRows; n++) {
        const int32_t c = n % kPcBoxViewColumns, r = n / kPcBoxViewColumns;
        // Drawn for all 30 cells whatever the box holds, so empty cells have a background too.
        Gfx_FillRect(&gGfxWritePos, 59 + kCellW * c, 115 + kCellH * r, 86, 65, Pc_BoxViewCellColour(n));
    }
    // The lines fill the one-pixel gaps between cells: the first lies at 59 + 86 = 145, and the
    // height is 5 * 66 - 1 = 329. The horizontal ones start at 115 + 65 = 180 and are 6 * 87 - 1 =
    // 521 long.
    for (int32_t k = 0; k < 5; k++) {
        Gfx_FillRect(&gGfxWritePos, 145 + kCellW * k, 115, 1, 329, 0x7D3F);
    }
    for (int32_t k = 0; k < 4; k++) {
        Gfx_FillRect(&gGfxWritePos, 59, 180 + kCellH * k, 521, 1, 0x7D3F);
    }
    CallList(kSpriteSetupList);
    SpriteText_SelectFont(239, 0);
    SpriteText_SetSpacing(1);
    Sync();
    Env(Rgba(255, 255, 255, 255));
    for (int32_t n = 0; n < box->count; n++) {
        const CreatureRecord& cr = box->entries[n]->record;
        // An egg shows no level, held-item mark or gender sign, but its picture and name are
        // drawn.
        if (IsEgg(cr)) {
            continue;
        }
        const int32_t x = 73 + kCellW * (n % kPcBoxViewColumns), y = 145 + kCellH * (n / kPcBoxViewColumns);
        if (v->levelLabel != nullptr) {
            Sprite_Draw(x - 9, y, v->levelLabel, 0, 0);
        }
        // A placeholder has no level to print, so two marks 9 pixels apart take the place of the
        // digits.
        if (cr.species == kPcPlaceholderSpecies) {
            if (v->unreadableMark != nullptr) {
                Sprite_Draw(x, y, v->unreadableMark, 0, 0);
                Sprite_Draw(x + 9, y, v->unreadableMark, 0, 0);
            }
        } else {
            SpriteText_PrintF(x, y, 0, "%d", cr.level);
        }
    }
    for (int32_t n = 0; n < box->count && n < v->capacity; n++) {
        if (v->pictures[n] != nullptr) {
            Picture_Draw(100 + kCellW * (n % kPcBoxViewColumns), 119 + kCellH * (n / kPcBoxViewColumns), v->pictures[n],
                         0, 0);
        }
    }
    CallList(kSpriteSetupList);
    Sync();
    Env(Rgba(255, 170, 0, 255));
    for (int32_t n = 0; n < box->count; n++) {
        const CreatureRecord& cr = box->entries[n]->record;
        if (!IsEgg(cr) && cr.held_item != 0 && v->heldMark != nullptr) {
            Sprite_Draw(82 + kCellW * (n % kPcBoxViewColumns), 125 + kCellH * (n / kPcBoxViewColumns), v->heldMark, 0,
                        0);
        }
    }
    Sync();
    Env(Rgba(220, 220, 180, 255));
    LabUi_DrawThinBorder(56, 112, 527, 335, 3);
    DrawTitleBar();
    CallList(kSpriteEndList);
    // Set back every frame without focus, so the cursor colour stands still instead of pulsing.
    if (!HasFocus()) {
        LabUi_SetPulseTick(&v->pulse, Pc_ScaleFrames(43));
    }
    uint8_t cursor[3];
    LabUi_BlendColor(cursor, LabUi_StepPulse(&v->pulse));
    Sync();
    Emit(0xFA000000, Rgba(cursor[0], cursor[1], cursor[2], 255));
    Text_Begin();
    Text_SetColor(255, 255, 255, 255);
    Text_SetFont(4, 1);
    for (int32_t n = 0; n < box->count; n++) {
        const CreatureRecord& cr = box->entries[n]->record;
        const int32_t c = n % kPcBoxViewColumns, r = n / kPcBoxViewColumns;
        // One byte longer than the nickname and zeroed, so a nickname that fills its whole field
        // still ends in a zero.
        char name[sizeof cr.nickname + 1] = {};
        std::memcpy(name, cr.nickname, sizeof cr.nickname);
        const bool odd = !LabUi_FitsFirstGen(&cr);
        // A creature that does not fit the first generation gets its text in the two-tone mode,
        // gender sign included. The mode is reset after the loop to keep it off the title.
        LabUi_SetTwoToneCombine(&v->combine, odd ? 1 : 0);
        Text_DrawFormat(64 + kCellW * c, 160 + kCellH * r, "%s", name);
        if (!IsEgg(cr) && cr.species != kPcPlaceholderSpecies) {
            const int32_t g = Species_GetGenderFromDv(cr.species, cr.dv);
            if (g != 0) {
                // Gender 0 draws no sign; 1 and 2 select entries 0 and 1.
                const char* sign = Msg_Get(38, g - 1);
                Text_DrawFormat(65 + kCellW * c, 125 + kCellH * r, "%s", sign != nullptr ? sign : "");
            }
        }
    }
    LabUi_SetTwoToneCombine(&v->combine, 0);
    Text_SetFont(16, 1);
    const int32_t source = box->group != nullptr ? box->group->kind : 0;
    const char* name = source == kPcGroupCartBoxes && gPcCartBoxNames != nullptr     ? gPcCartBoxNames[box->index]
                       : source == kPcGroupStoredBoxes && gPcConsoleBoxNames != nullptr ? gPcConsoleBoxNames[box->index]
                                                                                       : "";
    Text_DrawAlignedFormat(319, 83, 1, "%s", name);
    Text_End();
    // Drawn last to lie over the cells, with the same origin and size as the cell under it.
    LabUi_DrawCursorFrame(HasFocus(), 59 + kCellW * v->column, 115 + kCellH * v->row, 86, 65, 0, 0);
}
