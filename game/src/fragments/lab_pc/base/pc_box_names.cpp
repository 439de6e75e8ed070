// The box names and the group menu the PC's box dialogs share (pc_box_names.h).
#include "fragments/lab_pc/base/pc_box_names.h"

#include <cstring>

#include "data/save_records.h"
#include "fragments/lab_library/lab_library.h"
#include "gbcart/gbcart.h"
#include "graphics/text.h"
#include "kernel/assets.h"

// Collects box names from the cartridge in the current port and from the stored boxes, and
// prepares the texts of a three-line menu. Counts are clamped to 0 through kPcSourceBoxesMax, so a
// negative result reads as no boxes. The link arrays point into the same PcBoxNames, so a copied
// or moved structure would keep pointers to the old one.
void PcBoxNames_Read(PcBoxNames* names) {
    const int32_t port = gLabShared.port;
    const int32_t carts = GbCart_GetListGroupCount(port, 33), stores = func_800532C4(17);
    names->cartCount = uint8_t(carts < 0 ? 0 : carts > kPcSourceBoxesMax ? kPcSourceBoxesMax : carts);
    names->storedCount = uint8_t(stores < 0 ? 0 : stores > kPcSourceBoxesMax ? kPcSourceBoxesMax : stores);
    for (uint8_t i = 0; i < names->cartCount; i++) {
        GbCart_GetBoxName(port, i, names->cart[i]);
        names->cart[i][8] = 0;
        names->cartLinks[i] = names->cart[i];
    }
    for (uint8_t i = 0; i < names->storedCount; i++) {
        char text[18] = {};
        func_80053524(i, text);
        std::memcpy(names->stored[i], text, sizeof text - 1);
        names->storedLinks[i] = names->stored[i];
    }
}

int32_t PcGroupMenu_Init(const char* texts[3], int32_t file, int32_t first) {
    for (int i = 0; i < 3; i++) {
        const char* t = Msg_Get(file, first + i);
        texts[i] = t != nullptr ? t : "";
    }
    // Only the first text gets 34 extra pixels: text widths of 50, 90 and 60 compare as 84, 90 and
    // 60 and return 90.
    int32_t width = Text_MeasureString(8, 1, texts[0]) + 34;
    for (int i = 1; i < 3; i++) {
        const int32_t w = Text_MeasureString(8, 1, texts[i]);
        if (w >= width) {
            width = w;
        }
    }
    return width;
}
