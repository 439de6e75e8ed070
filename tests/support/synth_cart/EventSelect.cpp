// The event select's and the free battle set-up's fragments with the tables they read (the
// set-up's widget table: Widgets.h), their sprites (opaque white unless a colour says what the
// picture test looks for) and message files.
#include <string>
#include <utility>
#include <vector>

#include "game_link.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Widgets.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kMessages = 2;
constexpr uint32_t kEventEntries = 90;

// Format 0 with size 2 makes SpriteFile expect two bytes a texel, just what the loop pushes, high
// byte first, so no texel is padded or cut.
SpriteImage Flat(uint16_t width, uint16_t height, Rgb c) {
    SpriteImage s{width, height, 0, 2};
    const uint16_t texel = Rgba5551(c.r, c.g, c.b);
    for (int i = 0; i < width * height; i++) {
        s.pixels.push_back(uint8_t(texel >> 8));
        s.pixels.push_back(uint8_t(texel));
    }
    return s;
}

// Writes three bytes only. The colours below stand four bytes apart, and the fourth byte of such a
// slot keeps what the window already held.
void PutRgb(FragmentWindow& w, uint32_t address, Rgb c) {
    w.Put8(address, c.r);
    w.Put8(address + 1, c.g);
    w.Put8(address + 2, c.b);
}

// The start address counts only when the cart doesn't hold the fragment yet; after that the image
// is swapped under its name.
void Place(Cart& cart, const char* name, uint32_t start, Bytes image) {
    if (cart.Has(name)) {
        cart.Replace(name, std::move(image));
    } else {
        cart.Place(start, std::move(image), name);
    }
}

// A text's index is its entry number, which lets EventSelectArea overwrite single entries by index
// afterwards.
std::vector<std::string> Texts(uint32_t file, uint32_t count) {
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < count; e++) {
        texts.push_back(MessageText(file, e));
    }
    return texts;
}

}  // namespace

// Addresses here are absolute link addresses, not offsets into the window. A Put that falls
// outside the window throws from FragmentWindow::At, so a mistyped address fails at once unless it
// still lands inside.
FragmentWindow EventSelectWindow() {
    FragmentWindow w(kLinkAddress_fragment24, kRomEnd_fragment24 - kRomStart_fragment24 - 0x800);
    // Index i ties the four tables together: mode 0x102 at index 3 gets title 3, message text 13
    // and no rules. The rules table steps by four bytes, the others by two. The six modes end at
    // 0x82B0853B, right below the first colour, so a seventh would overwrite it.
    const uint16_t modes[6] = {0x103, 0x101, 0x100, 0x102, 0x110, 0xFFFF};
    for (uint32_t i = 0; i < 6; i++) {
        w.Put16(0x82B08530 + 2 * i, modes[i]);
        w.Put16(0x82B08610 + 2 * i, uint16_t(i));           // titles: entries 0-5
        w.Put16(0x82B08638 + 2 * i, uint16_t(10 + i));      // message-box texts: 10-15
        w.Put16(0x82B08550 + 4 * i, i == 3 || i == 5 ? 0 : 1);  // rules to view but for 3 and 5
    }
    PutRgb(w, 0x82B0853C, {255, 255, 255});
    PutRgb(w, 0x82B08540, {40, 40, 120});
    w.Put16(0x82B085B8, 0);
    w.Put16(0x82B085BA, 1);
    PutRgb(w, 0x82B085BC, kEventSettingsRgb);
    PutRgb(w, 0x82B085C0, kEventPlayerRgb[0]);
    PutRgb(w, 0x82B085C4, kEventPlayerRgb[1]);
    PutRgb(w, 0x82B085C8, {150, 30, 30});
    PutRgb(w, 0x82B085CC, {255, 255, 255});
    PutRgb(w, 0x82B085D0, {120, 120, 120});
    PutRgb(w, 0x82B085D4, kEventMessageRgb);
    PutRgb(w, 0x82B085D8, kEventButtonRgb);
    w.Put16(0x82B085DC, 100);  // the chosen category's place beside a list
    w.Put16(0x82B085DE, 154);
    w.Put32(0x82B085E0, uint32_t(kEventSlideFrames));
    w.Put32(0x82B085E4, uint32_t(kEventSlideFrames));
    w.Put32(0x82B085E8, uint32_t(kEventSlideFrames));
    w.Put32(0x82B085EC, 6);
    PutRgb(w, 0x82B085F0, kEventCategoryRgb);
    PutRgb(w, 0x82B085F4, kEventDimRgb);
    w.Put32(0x82B085F8, 2);
    // Each category gets a pointer to its own list of two halfwords, 0 and 1. Category 3 has its
    // pointer at 0x82B08608 and its list at 0x82B0870C. The lists stand four bytes apart, so a
    // third item would run into the next list, and a sixth pointer would run into the titles at
    // 0x82B08610.
    for (uint32_t c = 0; c < 5; c++) {
        const uint32_t list = 0x82B08700 + 4 * c;
        w.Put32(0x82B085FC + 4 * c, list);
        w.Put16(list, 0);
        w.Put16(list + 2, 1);
        w.Put16(0x82B0861C + 4 * c, uint16_t(6));   // first sub-line
        w.Put16(0x82B0861E + 4 * c, 0xFFFF);        // no second
    }
    const uint16_t labels[4] = {7, 8, 0xFFFF, 0xFFFF};
    const uint16_t rows[4] = {16, 17, 18, 19};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put16(0x82B08630 + 2 * i, labels[i]);
        w.Put16(0x82B08648 + 2 * i, rows[i]);
        w.Put16(0x82B0865C + 2 * i, uint16_t(kEventClassLevels[i]));
    }
    w.Put16(0x82B08650, 20);
    w.Put16(0x82B08652, 21);
    return w;
}

FragmentWindow MatchSetupWindow() {
    FragmentWindow w(kLinkAddress_fragment6, kRomEnd_fragment6 - kRomStart_fragment6 - 0x800);
    PutRgb(w, 0x831038C7, {255, 255, 255});
    PutRgb(w, 0x831038D0, {40, 120, 40});
    // Each number from 0 to 29 stands here once, so a change should swap two places rather than
    // overwrite one. The table ends at 0x831038FD and the presets start at 0x83103900, which
    // leaves two spare bytes.
    const uint8_t stages[30] = {28, 25, 24, 23, 26, 27, 0,  1,  2,  3,  5,  4,  8,  6,  7,
                                9,  10, 11, 12, 13, 14, 15, 18, 16, 17, 19, 20, 21, 22, 29};
    for (uint32_t j = 0; j < 30; j++) {
        w.Put8(0x831038E0 + j, stages[j]);
    }
    const uint8_t presets[5] = {5, 12, 7, 0, 1};
    for (uint32_t i = 0; i < 5; i++) {
        w.Put8(0x83103900 + i, presets[i]);
    }
    PutMatchSetupWidgets(w);
    return w;
}

void EventSelectArea(Cart& cart) {
    // The argument of Image is memory declared in the header beyond the loaded bytes; it adds
    // nothing to the image's own length.
    Place(cart, "fragment24", kRomStart_fragment24, EventSelectWindow().Image(0x2000));
    Place(cart, "fragment6", kRomStart_fragment6, MatchSetupWindow().Image(0x400));
    const Rgb white{255, 255, 255};
    std::vector<SpriteImage> bands;
    for (int k = 0; k < 4; k++) {
        bands.push_back(Flat(32, 32, white));
    }
    // One row is one whole sprite file, so a file with several pictures, such as 79 or 262, must
    // list them all in its row, in picture order.
    const std::pair<uint32_t, std::vector<SpriteImage>> sprites[] = {
        {65, {Flat(16, 32, white)}},
        {66, {Flat(8, 32, kEventBorderRgb)}},
        {79, {Flat(32, 32, kEventIconRgb), Flat(32, 32, kEventIconRgb)}},
        {80, {Flat(40, 40, kEventPlaceholderRgb)}},
        {154, {Flat(12, 12, white)}},
        {246, {Flat(12, 12, white)}},
        {261, {Flat(12, 12, white)}},
        {262, {Flat(10, 14, white), Flat(10, 14, white)}},
        {333, {Flat(96, 24, white)}},
        {342, {Flat(8, 8, white)}},
        {71, {Flat(12, 12, white)}},
        {27, {Flat(8, 8, white)}},
        {338, bands},
    };
    for (const auto& [file, images] : sprites) {
        cart.SetArchiveFile(kSprites, file, SpriteFile(images));
    }
    std::vector<std::string> event = Texts(27, kEventEntries);
    // These indices need kEventEntries to stay above 56, the highest one set here. The other
    // entries keep the text that MessageText makes from file and entry number.
    event[31] = "#02";
    event[32] = "#02";
    event[33] = "#02";
    event[40] = "#21";
    event[41] = "ID #22";
    event[42] = "L#03";
    event[56] = "SUM #03";
    cart.SetArchiveFile(kMessages, 27, MessageFile(event));
    cart.SetArchiveFile(kMessages, 42, MessageFile(Texts(42, kEventEntries)));
    // The set-up screen's texts, and the one-letter labels of its synthetic widgets (65-69).
    std::vector<std::string> setup = Texts(44, 70);
    // Entry 65 becomes "A" and entry 69 "E", the last of the 70 texts made above; a sixth label
    // needs a larger count there.
    for (uint32_t e = 65; e < 70; e++) {
        setup[e] = std::string(1, char('A' + (e - 65)));
    }
    cart.SetArchiveFile(kMessages, 44, MessageFile(setup));
}

}  // namespace SynthCart
