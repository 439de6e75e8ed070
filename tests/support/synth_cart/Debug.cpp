// The debug select's area (fragment68's window with its label table, message file 66) and the
// debug tools' (their windows, a model, a UI script, the pointer sprite, a trainer picture file).
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "game_link.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kMessages = 2;
constexpr int kUiScripts = 3;
constexpr int kModels = 6;
constexpr int kImages = 15;

void PlaceWindow(Cart& cart, const char* name, uint32_t start, uint32_t end, Bytes image) {
    if (cart.Has(name)) {
        cart.Replace(name, std::move(image));
    } else if (start < end) {
        cart.Place(start, std::move(image), name);
    }
}

}  // namespace

FragmentWindow DebugSelectWindow() {
    FragmentWindow w(kLinkAddress_fragment68, 0x920);
    for (uint32_t r = 0; r < 16; r++) {
        w.Put16(kDebugSelectLabelTable + 2 * r, uint16_t(kDebugSelectFirstLabel + r));
    }
    return w;
}

void DebugSelectArea(Cart& cart) {
    PlaceWindow(cart, "fragment68", kRomStart_fragment68, kRomEnd_fragment68, DebugSelectWindow().Image(0x100));
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < kDebugMessageEntries; e++) {
        texts.push_back(MessageText(66, e));
    }
    cart.SetArchiveFile(kMessages, 66, MessageFile(texts));
}

namespace {

// A tool's window of the first 0x400 bytes (the tools read no data of their images here).
FragmentWindow DebugToolWindow(uint32_t link, uint32_t, uint32_t) {
    return FragmentWindow(link, 0x400);
}

// The AI record editor's window with its field table (0x8F701358): the leave field, the record
// number, the write field and two shown bytes on page 0, then the end; the labels in the window.
// The record and its number lie at addresses not known, so the values point into the window.
FragmentWindow AiEditorWindow() {
    FragmentWindow w(kLinkAddress_fragment76, 0x1A00);
    constexpr uint32_t kFields = 0x8F701358, kTexts = 0x8F701800, kValues = 0x8F701900;
    struct Row {
        uint8_t type, column, row;
        const char* label;
    };
    const Row rows[] = {{0, 2, 3, "EXIT"}, {3, 2, 5, "NUMBER"}, {2, 2, 6, "WRITE"}, {1, 2, 8, "BYTE"}, {1, 3, 8, "NEXT"}};
    uint32_t at = kFields, text = kTexts;
    for (uint32_t i = 0; i < std::size(rows); i++, at += 20) {
        w.Put8(at, rows[i].type);
        w.Put8(at + 2, rows[i].column);
        w.Put8(at + 3, rows[i].row);
        w.Put32(at + 8, 255);
        w.Put32(at + 12, text);
        w.Put32(at + 16, kValues + i);
        w.PutText(text, rows[i].label);
        text += 16;
    }
    w.Put8(at, 8);
    return w;
}

}  // namespace

void DebugToolsArea(Cart& cart) {
    PlaceWindow(cart, "fragment9", kRomStart_fragment9, kRomEnd_fragment9,
                DebugToolWindow(kLinkAddress_fragment9, kRomStart_fragment9, kRomEnd_fragment9).Image());
    PlaceWindow(cart, "fragment77", kRomStart_fragment77, kRomEnd_fragment77,
                DebugToolWindow(kLinkAddress_fragment77, kRomStart_fragment77, kRomEnd_fragment77).Image());
    PlaceWindow(cart, "fragment84", kRomStart_fragment84, kRomEnd_fragment84,
                DebugToolWindow(kLinkAddress_fragment84, kRomStart_fragment84, kRomEnd_fragment84).Image());
    // The VS record maker's texts: the title, the widget labels and the status texts.
    cart.SetArchiveFile(kMessages, 75,
                        MessageFile({"VS RECORD MAKER", "INIT", "SAVE", "DONE", "TAKE IN", "BATTLE NAME", "LONG NAME",
                                     "AI", "NO CARTRIDGE", "NOT A CARRIER", "NO VS DATA", "CARTRIDGE ERROR",
                                     "NO LONG NAME", "NO BATTLE NAME", "NO AI"}));
    PlaceWindow(cart, "fragment69", kRomStart_fragment69, kRomEnd_fragment69,
                DebugToolWindow(kLinkAddress_fragment69, kRomStart_fragment69, kRomEnd_fragment69).Image());
    PlaceWindow(cart, "fragment70", kRomStart_fragment70, kRomEnd_fragment70,
                DebugToolWindow(kLinkAddress_fragment70, kRomStart_fragment70, kRomEnd_fragment70).Image());
    PlaceWindow(cart, "fragment72", kRomStart_fragment72, kRomEnd_fragment72,
                DebugToolWindow(kLinkAddress_fragment72, kRomStart_fragment72, kRomEnd_fragment72).Image());
    PlaceWindow(cart, "fragment73", kRomStart_fragment73, kRomEnd_fragment73,
                DebugToolWindow(kLinkAddress_fragment73, kRomStart_fragment73, kRomEnd_fragment73).Image());
    PlaceWindow(cart, "fragment74", kRomStart_fragment74, kRomEnd_fragment74,
                DebugToolWindow(kLinkAddress_fragment74, kRomStart_fragment74, kRomEnd_fragment74).Image());
    PlaceWindow(cart, "fragment71", kRomStart_fragment71, kRomEnd_fragment71,
                DebugToolWindow(kLinkAddress_fragment71, kRomStart_fragment71, kRomEnd_fragment71).Image());
    PlaceWindow(cart, "fragment75", kRomStart_fragment75, kRomEnd_fragment75,
                DebugToolWindow(kLinkAddress_fragment75, kRomStart_fragment75, kRomEnd_fragment75).Image());
    PlaceWindow(cart, "fragment76", kRomStart_fragment76, kRomEnd_fragment76, AiEditorWindow().Image());
    PlaceWindow(cart, "fragment78", kRomStart_fragment78, kRomEnd_fragment78,
                DebugToolWindow(kLinkAddress_fragment78, kRomStart_fragment78, kRomEnd_fragment78).Image());
    // The resident debug font (6x8 cells of 4-bit texels), every cell opaque white: the progress
    // viewer's lines show as blocks.
    constexpr uint32_t kDebugFont = 0x80087320, kDebugFontBytes = 2304;
    if (!cart.Has("debug font")) {
        cart.Place(ResidentOffset(kDebugFont), Bytes(kDebugFontBytes, 0xFF), "debug font");
    }
    // The model viewer's first model, species 151: animated and with a texture animation.
    if (!cart.HasArchiveFile(kModels, 151)) {
        cart.SetArchiveFile(kModels, 151, ModelFile(151, Rgba5551(240, 120, 40), true, true));
    }
    // The screen viewer's script 0: a root with one image of sprite file 121.
    UiScript script;
    script.Root().Open();
    script.Image(Tag4("dbim"), 200, 160, 64, 64, 121, 0);
    script.Close();
    cart.SetArchiveFile(kUiScripts, 0, script.End());
    // The progress viewer's swirl, sprite 2 of file 153 (32 x 32: its left half white, its right
    // half black); an image with the quiz's area may hold that area's flat file instead.
    if (!cart.HasArchiveFile(kSprites, 153)) {
        const SpriteImage swirl = Texels16(32, 32, [](int x, int) {
            return x < 16 ? Rgba5551(255, 255, 255) : Rgba5551(0, 0, 0);
        });
        cart.SetArchiveFile(kSprites, 153, SpriteFile({FlatImage(32, 32, {255, 255, 255}), FlatImage(32, 32, {255, 255, 255}), swirl}));
    }
    // The VS record maker's window frame sheet, sprite 4 of file 257: four 16 x 16 pieces stacked,
    // white; the file's other sprites small white images.
    if (!cart.HasArchiveFile(kSprites, 257)) {
        const Rgb white = {255, 255, 255};
        cart.SetArchiveFile(kSprites, 257,
                            SpriteFile({FlatImage(16, 16, white), FlatImage(13, 10, white), FlatImage(13, 10, white),
                                        FlatImage(16, 16, white), FlatImage(16, 64, white), FlatImage(3, 3, white)}));
    }
    if (!cart.HasArchiveFile(kSprites, 121)) {
        SpriteImage pointer{16, 16, 0, 2};
        for (int i = 0; i < 16 * 16; i++) {
            pointer.pixels.push_back(0xFF);
            pointer.pixels.push_back(0xC1);
        }
        cart.SetArchiveFile(kSprites, 121, SpriteFile({pointer}));
    }
}

// The trainer viewer's pictures apart from the tools' area: an image with the game font has no
// archive 15 (its ROM-table word is the font index's).
void DebugTrainerPicturesArea(Cart& cart) {
    // The trainer viewer's pictures (straight images, archive 15): trainer 0 with two 64x64 faces,
    // red and green; trainer 1 with three, blue.
    auto faces = [](std::initializer_list<uint16_t> colours) {
        std::vector<SpriteImage> images;
        for (uint16_t colour : colours) {
            SpriteImage face{64, 64, 0, 2};
            for (int i = 0; i < 64 * 64; i++) {
                face.pixels.push_back(uint8_t(colour >> 8));
                face.pixels.push_back(uint8_t(colour));
            }
            images.push_back(face);
        }
        return SpriteFile(images);
    };
    if (!cart.HasArchiveFile(kImages, 0) && !cart.HasArchiveFile(kImages, 1)) {
        cart.SetArchiveFile(kImages, 0, faces({0xF801, 0x07C1}));
        cart.SetArchiveFile(kImages, 1, faces({0x003F, 0x003F, 0x003F}));
    }
}

void TiledPicturesArea(Cart& cart) {
    constexpr int kTiledPictures = 13;
    Bytes picture;
    for (const Rgb& c : kSynthTiledPictureColours) {
        const uint16_t texel = Rgba5551(c.r, c.g, c.b);
        for (int i = 0; i < 16 * 16; i++) {
            picture.push_back(uint8_t(texel >> 8));
            picture.push_back(uint8_t(texel));
        }
    }
    cart.SetArchiveFile(kTiledPictures, kSynthTiledPicture, picture);
    UiScript script;
    script.Root().Open();
    script.TiledImage(Tag4("tile"), kSynthTiledPictureX, kSynthTiledPictureY, 128, 128, kSynthTiledPicture, 2, 2);
    script.Close();
    cart.SetArchiveFile(kUiScripts, kSynthTiledPictureScript, script.End());
}

// The message checker's area: fragment85's window, its texts (message file 74), battle messages
// (file 16: entry 20 wider than the window, entry 30 longer than 256 bytes) and the trainer
// message files 76 and 330 (file 76's entry 3 names trainer picture (0, 1), entry 4 file 7).
void MessageCheckerArea(Cart& cart) {
    PlaceWindow(cart, "fragment85", kRomStart_fragment85, kRomEnd_fragment85,
                DebugToolWindow(kLinkAddress_fragment85, kRomStart_fragment85, kRomEnd_fragment85).Image());
    cart.SetArchiveFile(kMessages, 74,
                        MessageFile({"MESSAGE CHECK", "BATTLE", "TRAINER", "CHECK BATTLE", "CHECK TRAINER", "QUIT",
                                     "NEXT", "FILE", "NO", "DONE", "FILLER", "FILLER TWO"}));
    std::vector<std::string> battle;
    for (uint32_t e = 0; e < 192; e++) {
        battle.push_back(e < 8 ? MessageText(16, e) : "BATTLE " + std::to_string(e));
    }
    battle[20] = std::string(60, 'W');
    battle[30] = std::string(300, 'L');
    cart.SetArchiveFile(kMessages, 16, MessageFile(battle));
    for (uint32_t file : {76u, 330u}) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 25; e++) {
            texts.push_back("TRAINER " + std::to_string(file) + " ENTRY " + std::to_string(e));
        }
        if (file == 76) {
            texts[3] = "<FACE,0,1>" + texts[3];
            texts[4] = "<FACE,7,0>" + texts[4];
        }
        cart.SetArchiveFile(kMessages, file, MessageFile(texts));
    }
}

}  // namespace SynthCart
