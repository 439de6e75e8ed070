// The lab's growth area ("lab-growth", over "species-tables"): evolution lists for a few species
// and the learnsets of species 8 and 65, put into the species families; message file 69 (entry 19, the
// unknown move's name, 150 letters long); fragment38's window with the move list's formats and the
// arrow's frames, and the arrow's sprite file; two species records in archive 0 around the change's
// animation byte. The PC's
// area ("lab-pc"): the resident second order table, reversed, message files 37 and 35, the item
// names of items 1-8 (message file 8, each of its own length) and sprite file 195 (the letters'
// picture).
#include <cstring>
#include <utility>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "game_link.h"

namespace SynthCart {

namespace {

constexpr int kMessageArchive = 2;
constexpr int kSpeciesRecords = 0;
constexpr uint32_t kGrowthLists = 0x8009DE90;

uint32_t ResidentAt(uint32_t address) {
    return address - 0x80000400u + 0x1000u;
}

}  // namespace

void LabGrowthArea(Cart& cart) {
    if (!cart.Has("species families")) {
        throw Clash("lab-growth needs species-tables before it");
    }
    Bytes families = cart.Get("species families").bytes;
    Bytes lists;
    auto add = [&](int species, size_t field, std::vector<uint8_t> entries) {
        PutBe32(families, size_t(12 * (species - 1)) + field, kGrowthLists + uint32_t(lists.size()));
        lists.insert(lists.end(), entries.begin(), entries.end());
        while (lists.size() % 4 != 0) {
            lists.push_back(0);
        }
    };
    for (const auto& [species, entries] : kSynthEvolutions) {
        add(species, 4, entries);
    }
    add(8, 8, kSynthLearnset8);
    add(65, 8, kSynthLearnset65);
    cart.Replace("species families", std::move(families));
    cart.Place(ResidentAt(kGrowthLists), std::move(lists), "lab-growth evolution lists and learnset");

    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 20; e++) {
        texts.push_back(MessageText(69, e));
    }
    texts[19] = std::string(150, 'N');
    cart.SetArchiveFile(kMessageArchive, 69, MessageFile(texts));

    // The evolved species' records: the byte the change's animation comes from, and a record that
    // ends just before it (the archive's next data, entry 185's first byte, is not 0).
    constexpr uint32_t kAnimationByte = 0x13B0;
    for (uint32_t entry : {185u, 64u}) {
        if (cart.HasArchiveFile(kSpeciesRecords, entry)) {
            throw Clash("lab-growth's species records clash with another area's");
        }
    }
    Bytes record(kAnimationByte + 1, 0);
    record[0] = 0x7E;
    record[kAnimationByte] = kSynthTradeAnimation;
    cart.SetArchiveFile(kSpeciesRecords, 185, std::move(record));
    cart.SetArchiveFile(kSpeciesRecords, 64, Bytes(kAnimationByte, 0));

    // The learning messages' blinking arrow: one image for each frame the frame table names.
    constexpr int kSpriteArchive = 1;
    if (!cart.HasArchiveFile(kSpriteArchive, kSynthEvolveArrowFile)) {
        cart.SetArchiveFile(kSpriteArchive, kSynthEvolveArrowFile,
                            SpriteFile(std::vector<SpriteImage>(8, FlatImage(16, 16, kSynthEvolveArrow))));
    }

    FragmentWindow w(kLinkAddress_fragment38, 0x4190);
    const char* formats[4] = {"%s %s", "%s %d", "%s %d", "%d"};
    for (uint32_t i = 0; i < 4; i++) {
        w.PutText(0x88904170 + 8 * i, formats[i]);
    }
    for (uint32_t i = 0; i < 12; i++) {
        w.Put8(0x88903E48 + i, uint8_t(kSynthArrowFrames[i]));
    }
    Bytes image = w.Image(0xB00);
    if (image.size() > kRomEnd_fragment38 - kRomStart_fragment38) {
        throw Clash("fragment38 does not fit its range");
    }
    if (cart.Has("fragment38")) {
        cart.Replace("fragment38", std::move(image));
    } else {
        cart.Place(kRomStart_fragment38, std::move(image), "fragment38");
    }
}

void LabPcArea(Cart& cart) {
    ListOrdersArea(cart);
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 140; e++) {
        texts.push_back(MessageText(37, e));
    }
    cart.SetArchiveFile(kMessageArchive, 37, MessageFile(texts));
    // The mail screen's texts.
    texts.clear();
    for (uint32_t e = 0; e < 36; e++) {
        texts.push_back(MessageText(35, e));
    }
    cart.SetArchiveFile(kMessageArchive, 35, MessageFile(texts));
    // The box arrangement's texts.
    texts.clear();
    for (uint32_t e = 0; e < 30; e++) {
        texts.push_back(MessageText(34, e));
    }
    cart.SetArchiveFile(kMessageArchive, 34, MessageFile(texts));
    // The items' descriptions, second generation (9) and first (11): items 1-20; the item
    // arrangement's texts (33).
    for (uint32_t f : {9u, 11u, 33u}) {
        texts.clear();
        for (uint32_t e = 0; e < (f == 33 ? 40u : 20u); e++) {
            texts.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(kMessageArchive, f, MessageFile(texts));
    }
    // The item names the PC's rows show (items 1-8; the others as the messages area has them).
    texts.clear();
    for (uint32_t e = 0; e < 8; e++) {
        texts.push_back(SynthItemName(int(e) + 1));
    }
    cart.SetArchiveFile(kMessageArchive, 8, MessageFile(texts));
    // The mail screen's letter pictures: one flat image.
    const Rgb c = kSynthMailPicture;
    cart.SetArchiveFile(1, 195, SpriteFile({Texels16(64, 32, [c](int, int) { return Rgba5551(c.r, c.g, c.b); })}));
}

void LabExchangeArea(Cart& cart) {
    // fragment34's window with the picker's sway speeds, the pictures' rise, parked and arrival x
    // (side 0, then 1) and the pictures' frame table (images 0-11, then 12-15 mirrored).
    FragmentWindow w(kLinkAddress_fragment34, 0xD300);
    const uint16_t sway[4] = {0x300, 0x340, 0x380, 0x3C0};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put16(0x8850D2C2 + 2 * i, sway[i]);
    }
    const uint16_t positions[6] = {120, 520, 80, 566, 120, 520};
    for (uint32_t i = 0; i < 6; i++) {
        w.Put16(0x8850D2E0 + 2 * i, positions[i]);
    }
    for (uint32_t i = 0; i < 16; i++) {
        w.Put8(0x8850D2EC + i, uint8_t(i < 12 ? i : 23 - i));
    }
    if (cart.Has("fragment34")) {
        cart.Replace("fragment34", w.Image(0x100));
    } else {
        cart.Place(kRomStart_fragment34, w.Image(0x100), "fragment34");
    }
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 30; e++) {
        texts.push_back(MessageText(52, e));
    }
    cart.SetArchiveFile(kMessageArchive, 52, MessageFile(texts));
    constexpr int kSpriteArchive = 1;
    auto flat = [](uint16_t w, uint16_t h, Rgb c) {
        return Texels16(w, h, [c](int, int) { return Rgba5551(c.r, c.g, c.b); });
    };
    // The link scene's sprites, each a flat colour of its own.
    cart.SetArchiveFile(kSpriteArchive, 325, SpriteFile(std::vector<SpriteImage>(16, flat(16, 16, kSynthExchangePicture))));
    cart.SetArchiveFile(kSpriteArchive, 326,
                        SpriteFile({flat(16, 16, kSynthExchangeGlow), flat(16, 16, kSynthExchangePulse),
                                    flat(16, 16, kSynthExchangeGlow)}));
    cart.SetArchiveFile(kSpriteArchive, 327, SpriteFile({flat(32, 32, kSynthExchangeBackdrop)}));
    // The cable's end and its light: the light's left half opaque, its right half clear.
    const Rgb light = kSynthExchangeEndLight;
    cart.SetArchiveFile(kSpriteArchive, 328,
                        SpriteFile({flat(16, 16, kSynthExchangeEnd),
                                    Texels16(16, 16, [light](int x, int) {
                                        return x < 8 ? Rgba5551(light.r, light.g, light.b) : uint16_t(0);
                                    })}));
    cart.SetArchiveFile(kSpriteArchive, 329,
                        SpriteFile({flat(16, 16, kSynthExchangeFlow), flat(16, 16, kSynthExchangeFlow),
                                    flat(64, 8, {255, 255, 255})}));
    cart.SetArchiveFile(kSpriteArchive, 330, SpriteFile({flat(64, 8, kSynthExchangeCable)}));
}

void LabNamingArea(Cart& cart) {
    FragmentWindow w(kLinkAddress_fragment36, 0x1DE0);
    const struct {
        uint32_t address;
        int keys;
    } grids[] = {{0x88701B00, 105}, {0x88701BD4, 120}, {0x88701CC4, 135}};
    for (const auto& g : grids) {
        for (int i = 0; i < g.keys; i++) {
            w.Put16(g.address + 2 * uint32_t(i), SynthNamingKey(i));
        }
    }
    for (uint32_t i = 0; i < 5; i++) {
        w.Put16(0x88701DD4 + 2 * i, kSynthNamingForbidden[i]);
    }
    Bytes image = w.Image(0x100);
    if (image.size() > kRomEnd_fragment36 - kRomStart_fragment36) {
        throw Clash("fragment36 does not fit its range");
    }
    if (cart.Has("fragment36")) {
        cart.Replace("fragment36", std::move(image));
    } else {
        cart.Place(kRomStart_fragment36, std::move(image), "fragment36");
    }
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 6; e++) {
        texts.push_back(MessageText(36, e));
    }
    cart.SetArchiveFile(kMessageArchive, 36, MessageFile(texts));
    constexpr int kSpriteArchive = 1;
    for (uint32_t file : {27u, 29u, 47u}) {
        if (!cart.HasArchiveFile(kSpriteArchive, file)) {
            std::vector<SpriteImage> images(2, Texels16(8, 8, [](int, int) { return Rgba5551(255, 255, 255); }));
            cart.SetArchiveFile(kSpriteArchive, file, SpriteFile(images));
        }
    }
}

void LabInfoArea(Cart& cart) {
    if (!cart.Has("fragment37")) {
        cart.Place(kRomStart_fragment37, FragmentWindow(kLinkAddress_fragment37, 0x40).Image(0x100), "fragment37");
    }
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < 146; e++) {
        texts.push_back(e == 17 ? "NEXT #06 TO #07" : e == 44 ? "MET #81 #82" : e == 45 ? "MET #81 #82 LV #02" : MessageText(38, e));
    }
    cart.SetArchiveFile(kMessageArchive, 38, MessageFile(texts));
    for (uint32_t f : {14u, 7u}) {
        std::vector<std::string> lines;
        for (uint32_t e = 0; e < 252; e++) {
            lines.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(kMessageArchive, f, MessageFile(lines));
    }
    constexpr int kSpriteArchive = 1;
    auto white = [](uint16_t w, uint16_t h) { return Texels16(w, h, [](int, int) { return Rgba5551(255, 255, 255); }); };
    for (const auto& [file, images] : {std::pair{332u, 18}, std::pair{58u, 1}, std::pair{51u, 8}}) {
        if (!cart.HasArchiveFile(kSpriteArchive, file)) {
            cart.SetArchiveFile(kSpriteArchive, file, SpriteFile(std::vector<SpriteImage>(size_t(images), white(8, 8))));
        }
    }
}

void LabPcEntryArea(Cart& cart) {
    constexpr int kSpriteArchive = 1;
    cart.Place(kSynthPcRomStart, FragmentWindow(kSynthPcLink, 0x800).Image(0x100), "fragment31");
    struct Helper {
        const char* name;
        uint32_t start, end, link;
    };
    const Helper helpers[] = {{"fragment36", kRomStart_fragment36, kRomEnd_fragment36, kLinkAddress_fragment36},
                              {"fragment37", kRomStart_fragment37, kRomEnd_fragment37, kLinkAddress_fragment37},
                              {"fragment39", kRomStart_fragment39, kRomEnd_fragment39, kLinkAddress_fragment39}};
    for (const Helper& h : helpers) {
        if (!cart.Has(h.name) && h.end > h.start) {
            cart.Place(h.start, FragmentWindow(h.link, 0x40).Image(0x100), h.name);
        }
    }
    auto flat = [](uint16_t w, uint16_t h, Rgb c) {
        return Texels16(w, h, [c](int, int) { return Rgba5551(c.r, c.g, c.b); });
    };
    auto bars = [](uint16_t w, uint16_t h) {
        return Texels16(w, h, [w](int x, int) {
            const Rgb c = BarColour(x, w);
            return Rgba5551(c.r, c.g, c.b);
        });
    };
    const Rgb white{255, 255, 255};
    auto put = [&](uint32_t file, std::vector<SpriteImage> images) {
        if (!cart.HasArchiveFile(kSpriteArchive, file)) {
            cart.SetArchiveFile(kSpriteArchive, file, SpriteFile(images));
        }
    };
    put(16, {flat(32, 8, white), flat(32, 8, white)});
    put(17, {flat(16, 16, kSynthPcFill)});
    put(251, std::vector<SpriteImage>(4, flat(16, 16, white)));
    put(56, std::vector<SpriteImage>(8, bars(16, 16)));
    put(55, {flat(8, 8, white), flat(8, 8, white)});
    put(323, {flat(8, 8, white)});
    // The box view's held-item mark, level label and unreadable-species mark.
    for (uint32_t file : {154u, 241u, 243u}) {
        put(file, {flat(8, 8, white)});
    }
    // The item arrangement's pocket tabs (files 19 and 20: items, key items, balls).
    for (uint32_t file : {19u, 20u}) {
        put(file, std::vector<SpriteImage>(3, flat(16, 16, white)));
    }
    put(337, {bars(64, 32), flat(32, 16, kSynthPcWallpaper)});
    for (uint32_t file : {27u, 50u, 51u, 191u, 239u, 293u}) {
        put(file, std::vector<SpriteImage>(8, flat(8, 8, white)));
    }
    // File 31 holds the menu's texts and the chooser's notices and labels (entries 19-26). File 13
    // stays at 20 entries: its entry 21 is the level's prefix, drawn before the digits on the
    // creature rows, and the pictures expect it empty.
    for (uint32_t f : {13u, 31u}) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < (f == 31 ? 30u : 20u); e++) {
            texts.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(kMessageArchive, f, MessageFile(texts));
    }
}

}  // namespace SynthCart

namespace SynthCart {

void LabBookArea(Cart& cart) {
    constexpr int kSpriteArchive = 1;
    cart.Place(kSynthBookRomStart, FragmentWindow(kSynthBookLink, 0x800).Image(0x100), "fragment32");
    cart.Place(kSynthBookLibraryRomStart, FragmentWindow(kSynthBookLibraryLink, 0x800).Image(0x100), "fragment35");
    auto flat = [](uint16_t w, uint16_t h, Rgb c) {
        return Texels16(w, h, [c](int, int) { return Rgba5551(c.r, c.g, c.b); });
    };
    const Rgb white{255, 255, 255};
    auto put = [&](uint32_t file, std::vector<SpriteImage> images) {
        if (!cart.HasArchiveFile(kSpriteArchive, file)) {
            cart.SetArchiveFile(kSpriteArchive, file, SpriteFile(images));
        }
    };
    auto many = [&](size_t n, uint16_t w, uint16_t h) { return std::vector<SpriteImage>(n, flat(w, h, white)); };
    put(334, many(3, 24, 24));
    put(335, many(2, 32, 30));
    put(455, many(2, 32, 36));
    put(196, many(2, 8, 8));
    put(50, many(2, 24, 24));
    put(51, many(1, 24, 24));
    put(293, many(4, 16, 8));
    // 0 the hint bar, 1-3 the tabs, 4 and 5 the list rows, 6 the pattern (in kSynthBookPattern).
    std::vector<SpriteImage> pieces = {flat(180, 31, white), flat(60, 62, white), flat(60, 62, white),
                                       flat(60, 62, white), flat(264, 28, white), flat(264, 28, white),
                                       flat(16, 16, kSynthBookPattern)};
    put(264, pieces);
    put(266, many(1, 32, 32));
    put(267, many(1, 8, 16));
    put(123, many(1, 80, 140));
    put(292, many(6, 16, 16));
    put(238, many(1, 100, 100));
    put(145, many(1, 16, 16));
    put(155, many(15, 32, 32));
    put(265, many(12, 16, 16));
    put(2, many(7, 32, 32));
    put(332, many(18, 16, 16));
    put(59, many(1, 32, 32));
    auto texts = [&](uint32_t file, uint32_t n) {
        if (cart.HasArchiveFile(kMessageArchive, file)) {
            return;
        }
        std::vector<std::string> lines;
        for (uint32_t e = 0; e < n; e++) {
            lines.push_back(MessageText(file, e));
        }
        cart.SetArchiveFile(kMessageArchive, file, MessageFile(lines));
    };
    constexpr int kPictureFileArchive = 8;
    if (!cart.HasArchiveFile(kPictureFileArchive, 5)) {
        const Bytes picture = Jpeg(320, 240, [](int, int) { return kSynthBookBackground; });
        cart.SetArchiveFile(kPictureFileArchive, 5, PictureFile(picture, 320 * 240 * 2));
    }
    texts(40, 66);
    texts(13, 24);
    texts(12, 8);
    for (uint32_t f : {1u, 2u, 3u, 4u, 5u}) {
        texts(f, 251);
    }
}

}  // namespace SynthCart
