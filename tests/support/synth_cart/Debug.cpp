// The debug select's area: fragment68's window with its label table, message file 66.
#include "synth_cart/Areas.h"

#include <string>
#include <vector>

#include "game_link.h"

namespace SynthCart {

namespace {

constexpr int kMessages = 2;

void PlaceWindow(Cart& cart, const char* name, uint32_t start, uint32_t end, Bytes image) {
    if (cart.Has(name)) {
        cart.Replace(name, std::move(image));
    } else if (start < end) {
        cart.Place(start, std::move(image), name);
    }
}

}  // namespace

FragmentWindow DebugSelectWindow() {
    FragmentWindow w(kLinkAddress_fragment68, kRomEnd_fragment68 - kRomStart_fragment68);
    for (uint32_t r = 0; r < 16; r++) {
        w.Put16(kDebugSelectLabelTable + 2 * r, uint16_t(kDebugSelectFirstLabel + r));
    }
    return w;
}

void DebugSelectArea(Cart& cart) {
    PlaceWindow(cart, "fragment68", kRomStart_fragment68, kRomEnd_fragment68, DebugSelectWindow().Image());
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < kDebugMessageEntries; e++) {
        texts.push_back(MessageText(66, e));
    }
    cart.SetArchiveFile(kMessages, 66, MessageFile(texts));
}

}  // namespace SynthCart
