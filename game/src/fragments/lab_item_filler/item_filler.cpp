// fragment42: the item store filler's set-up, buttons and drawing.
#include "fragments/lab_item_filler/item_filler.h"

#include <cstring>

#include "data/save.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/format_check.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

// Runs a screen that reads the cartridge in port 0, overwrites two item stores with fixed lists on
// START and writes the save. The entry function builds the heap region, display lists, screen and
// text printer, then repeats reading the pads, stepping and drawing until the step returns true.
// Setup leaves the loaded lists in g_lists, which the step changes and the drawing reads, so it
// has to run before both.
constexpr uint32_t kRegionTag = HeapTag("IFUL");
constexpr int32_t kPort = 0;
constexpr uint16_t kB = 0x4000, kStart = 0x1000;
// Bounds the fill loop and becomes the stored count, so both item tables and both places must hold
// at least this many entries.
constexpr int32_t kStoreEntries = 250;

ScreenContext* g_screen;
PcItemLists* g_lists;

// The source bytes need no terminator: the caller's buffer is one byte longer and gets the zero.
// The result points into that buffer and lives no longer than it.
template <size_t N>
const char* Text(const uint8_t (&bytes)[N], char (&out)[N + 1]) {
    std::memcpy(out, bytes, N);
    out[N] = 0;
    return out;
}

template <size_t N>
void DrawText(int32_t x, int32_t y, const uint8_t (&bytes)[N]) {
    char text[N + 1];
    Text_DrawAligned(x, y, 0, Text(bytes, text));
}

// A count by the image's format, used only when it takes exactly one number.
template <size_t N>
void DrawCount(int32_t x, int32_t y, const uint8_t (&format)[N], int32_t value) {
    char text[N + 1];
    Text(format, text);
    if (Format_Takes(text, "d", 4)) {
        Text_DrawAlignedFormat(x, y, 2, text, value);
    } else {
        // A format that fails the check is drawn without the value, so no argument of the wrong
        // type is read.
        Text_DrawAligned(x, y, 2, text);
    }
}

// Gives 0 while no lists are loaded, so the screen can still be drawn.
int32_t Count(int32_t place) {
    return g_lists != nullptr ? g_lists->places[place].count : 0;
}

}  // namespace

void ItemFill_Setup() {
    HeapPool* pool = Heap_CreatePool(81920, 0);
    GbCart_MarkSlotInUse(kPort);
    gLabShared.port = kPort;
    gLabShared.trainerId = uint16_t(GbCart_GetTrainerId(kPort));
    gLabShared.cartKind = uint8_t(GbCart_GetKind(kPort));
    // Zeroed and 16 bytes larger than the shared field, so the fixed-length copy below reads only
    // defined bytes; a longer name is cut to fit its terminator.
    char name[sizeof gLabShared.trainerName + 16] = {};
    GbCart_CopyTrainerName(kPort, name);
    std::memcpy(gLabShared.trainerName, name, sizeof gLabShared.trainerName - 1);
    gLabShared.trainerName[sizeof gLabShared.trainerName - 1] = 0;
    GbCart_LoadMainBlock(kPort);
    GbCart_LoadExtraBlock(kPort);
    Save_OpenBank(3);
    g_lists = PcItems_LoadCartridgeItems(pool);
}

const PcItemLists* ItemFill_Lists() {
    return g_lists;
}

bool ItemFill_Step() {
    const uint16_t pressed = Input_Pressed(0);
    // B is tested first, so B and START pressed together leave without filling.
    if (pressed & kB) {
        Sound_PlayEventEffect(kSoundEventBack);
        return true;
    }
    if ((pressed & kStart) != 0 && g_lists != nullptr) {
        Sound_PlayEventEffect(kSoundEventConfirm);
        PcItemPlace& a = g_lists->places[2];
        PcItemPlace& b = g_lists->places[3];
        // Each entry is an item and its quantity. Earlier contents are replaced, not added to, so
        // a second press gives the same result.
        for (int32_t i = 0; i < kStoreEntries; i++) {
            a.entries[i][0] = gItemFillPlace2Items[i];
            a.entries[i][1] = 99;
            b.entries[i][0] = gItemFillPlace3Items[i];
            b.entries[i][1] = 99;
        }
        a.count = b.count = kStoreEntries;
        // Both flags are raised before the write-back call and read 0 again once the step is done.
        // The bank is sealed before it is written.
        a.changed = b.changed = 1;
        func_88A01990();
        Save_SealBank(3);
        Save_WriteBank(3);
    }
    return false;
}

void ItemFill_Draw() {
    Screen_BeginDraw();
    Gfx_ClearScreen(&gGfxWritePos, 1);
    Gfx_FillRect(&gGfxWritePos, 50, 90, 310, 103, 0x7C67);
    Text_Begin();
    Text_SetFont(16, 2);
    Text_SetColor(50, 128, 255, 255);
    DrawText(60, 100, gItemFillTitle);
    Text_SetColor(255, 200, 200, 255);
    DrawText(50, 210, gItemFillLineA);
    DrawText(50, 240, gItemFillLineB);
    DrawText(50, 270, gItemFillLineC);
    Text_SetColor(255, 255, 255, 255);
    DrawText(50, 310, gItemFillLineD);
    Text_SetColor(255, 100, 100, 255);
    DrawText(50, 360, gItemFillLineE);
    DrawText(50, 390, gItemFillLineF);
    Text_SetFont(8, 1);
    Text_SetColor(255, 255, 255, 255);
    DrawText(60, 140, gItemFillLabelA);
    DrawText(60, 165, gItemFillLabelB);
    // Read afresh each frame, so a START press shows 250 in the draw that follows it.
    DrawCount(350, 140, gItemFillCountFormatA, Count(2));
    DrawCount(350, 165, gItemFillCountFormatB, Count(3));
    Text_End();
    Screen_PresentFrame();
}

uint32_t fragment42(uint64_t, uint64_t) {
    Heap_PushRegion(kRegionTag);
    Gfx_AllocDisplayLists(0x10000, 0);
    g_screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Archive_OpenCommon(3);
    gLabShared.textPrinter = Text_CreatePrinter(24, 0);
    ItemFill_Setup();
    Screen_Open(g_screen);
    // The fade draws through ItemFill_Draw, so the lists and printer must already exist.
    LabUi_FadeFrames(true, gItemFillFadeIn, ItemFill_Draw);
    for (;;) {
        Input_ReadPads();
        if (ItemFill_Step()) {
            break;
        }
        ItemFill_Draw();
    }
    LabUi_FadeFrames(false, gItemFillFadeOut, ItemFill_Draw);
    Screen_Close();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    GbCart_ClearSlotInUse(kPort);
    // Cleared before the region holding the lists' pool is popped, so ItemFill_Lists cannot return
    // a stale pointer.
    g_lists = nullptr;
    Heap_PopRegion(kRegionTag);
    return 0;
}
