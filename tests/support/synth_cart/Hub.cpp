// The mini-game hub's area ("minigame-hub"): fragment63's window with its tables (at the hub
// tests' overlay addresses the presenter's and the hand's), the backdrop picture (archive 8 file
// 18), the presenter's trees (archive 3), message file 50, the pages' sprite files and the
// mascot model of game 0 and the board's die (model file 152).
#include <cstring>

#include "synth_cart/Areas.h"
#include "game_link.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kMessages = 2;
constexpr int kUiScripts = 3;
constexpr int kLoaderModels = 6;
constexpr int kPictures = 8;
constexpr int kModels = 12;  // the model archive, loaded into fragment slot 56
constexpr uint32_t kBase = 0x87E00000;

Bytes FlatFile(int n, uint16_t width, uint16_t height, Rgb c, int step = 0) {
    std::vector<SpriteImage> images;
    for (int i = 0; i < n; i++) {
        const uint16_t texel = Rgba5551(uint8_t(c.r + step * i), uint8_t(c.g + step * i), uint8_t(c.b));
        images.push_back(Texels16(width, height, [texel](int, int) { return texel; }));
    }
    return SpriteFile(images);
}

void PutWords(FragmentWindow& w, uint32_t address, std::initializer_list<uint32_t> words) {
    uint32_t at = address;
    for (uint32_t v : words) {
        w.Put32(at, v);
        at += 4;
    }
}

void PutVec(FragmentWindow& w, uint32_t address, int i, float x, float y, float z) {
    w.PutFloat(address + 12 * uint32_t(i), x);
    w.PutFloat(address + 12 * uint32_t(i) + 4, y);
    w.PutFloat(address + 12 * uint32_t(i) + 8, z);
}

// A scene: root, a camera of 45 degrees over the viewport looking at the origin from 400 along +z,
// scene 0 and a z-buffered perspective layer group (the hub hangs its roots there).
void PutSceneLayout(FragmentWindow& w, uint32_t address, uint16_t width, uint16_t height) {
    PutWords(w, address,
             {0x09000000, 0x05000000, 0x0B00002D, 0, uint32_t(width) << 16 | height, 0, 0, 400, 0x05000000,
              0x0D000000, 0x05000000, 0x0F000001, 0x06000000, 0x06000000, 0x06000000, 0x01000000});
}

// A card model: a group holding one display-list node of layer 1 (the hub binds its material).
void PutCardLayout(FragmentWindow& w, uint32_t address) {
    PutWords(w, address, {0x09000000, 0x05000000, 0x22010000, 0, 0x06000000, 0x01000000});
}

void PutHelp(FragmentWindow& w, uint32_t address, int entries, int first_page) {
    for (int i = 0; i < entries; i++) {
        PutWords(w, address + 12 * uint32_t(i), {0, uint32_t(first_page + i), 1});
    }
}

// A help page: a panel-free group with its text node "PAKU" (white, left-aligned) naming message
// file 50 entry n.
Bytes HelpPage(uint16_t entry) {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("HELP"), 40, 170, 240, 50).Open();
    s.Text(Tag4("PAKU"), 8, 8, 224, 30, 4, 0xFFFFFFFF, 0xFFFFFFFF, 2, 50, entry);
    s.Close().Close();
    return s.End();
}

Bytes Figure(bool a) {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("FIGR"), 250, 150, 64, 64).Open();
    s.Image(Tag4("BODY"), 0, 0, 64, 64, 369, 0);
    if (a) {
        s.Image(Tag4("PLM1"), 16, 16, 8, 8, 356, 0);
        s.Image(Tag4("PRM1"), 40, 16, 8, 8, 356, 0);
        s.Image(Tag4("PMM1"), 24, 40, 16, 8, 356, 1);
        s.Image(Tag4("BLM1"), 16, 16, 8, 8, 356, 0);
        s.Image(Tag4("BRM1"), 40, 16, 8, 8, 356, 0);
        s.Image(Tag4("BMM1"), 24, 40, 16, 8, 356, 1);
    } else {
        s.Image(Tag4("KLM1"), 16, 16, 8, 8, 356, 0);
        s.Image(Tag4("KRM1"), 40, 16, 8, 8, 356, 0);
        s.Image(Tag4("KMM1"), 24, 40, 16, 8, 356, 1);
    }
    s.Close().Close();
    return s.End();
}

Bytes HintBar(bool fourth) {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("HINT"), 0, 220, 320, 20).Open();
    s.Image(fourth ? Tag4("DF_C") : Tag4("DM_C"), 0, 0, 320, 20, 369, 0);
    s.Close().Close();
    return s.End();
}

// The controller page: per player a badge ("DGP1"-"DGP4") and a controller figure ("DG_1"-"DG_4").
Bytes ControllerPage() {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("CTRL"), 40, 60, 240, 100).Open();
    static constexpr uint32_t kBadges[4] = {Tag4("DGP1"), Tag4("DGP2"), Tag4("DGP3"), Tag4("DGP4")};
    static constexpr uint32_t kFigures[4] = {Tag4("DG_1"), Tag4("DG_2"), Tag4("DG_3"), Tag4("DG_4")};
    for (int p = 0; p < 4; p++) {
        s.Image(kBadges[p], int16_t(10 + 60 * p), 0, 8, 8, 437, 0);
        s.Image(kFigures[p], int16_t(10 + 60 * p), 20, 8, 8, 357, 0);
    }
    s.Close().Close();
    return s.End();
}

}  // namespace

void MiniGameHubArea(Cart& cart) {
    FragmentWindow w(kLinkAddress_fragment63, 0x1B800);
    PutSceneLayout(w, 0x87E19670, 320, 240);
    for (uint32_t i = 0; i < 26; i++) {
        w.Put8(0x87E19720 + i, uint8_t(i % 4));
    }
    // The menu: cards fly in from below to a 2 x 2 grid (entry = row + 2 x column).
    for (int j = 0; j < 4; j++) {
        const float x = (j / 2 == 0 ? -75.0f : 75.0f), y = (j % 2 == 0 ? 40.0f : -40.0f);
        PutVec(w, 0x87E1973C, j, x, y - 300, 0);
        PutVec(w, 0x87E1976C, j, x, y, 0);
    }
    PutHelp(w, 0x87E1979C, 4, 1);
    PutWords(w, 0x87E1979C + 12, {0, 5, 1});  // the lower left card: the controller page
    PutCardLayout(w, 0x87E197CC);
    for (int i = 0; i < 2; i++) {
        PutVec(w, 0x87E19800, i, 0, 300, 0);
        PutVec(w, 0x87E19818, i, 0, i == 0 ? 40.0f : -40.0f, 0);
        PutVec(w, 0x87E19830, i, i == 0 ? -400.0f : 400.0f, 0, 0);
    }
    PutCardLayout(w, 0x87E19848);
    PutCardLayout(w, 0x87E1987C);
    PutCardLayout(w, 0x87E198B0);
    PutSceneLayout(w, 0x87E198E4, 156, 51);
    PutHelp(w, 0x87E19934, 2, 7);
    PutHelp(w, 0x87E1994C, 2, 9);
    PutHelp(w, 0x87E19964, 1, 11);
    PutCardLayout(w, 0x87E19970);
    for (int i = 0; i < 4; i++) {
        PutVec(w, 0x87E199A4, i, -300, 60.0f - 36 * float(i), 0);
        PutVec(w, 0x87E199D4, i, 0, 60.0f - 36 * float(i), 0);
        PutVec(w, 0x87E19A04, i, 0, 42.0f - 36 * float(i - 1) - (i == 0 ? 200.0f : 0.0f), 0);
        w.Put32(0x87E19A34 + 4 * uint32_t(i), uint32_t(i));
    }
    PutHelp(w, 0x87E19A44, 4, 12);
    PutHelp(w, 0x87E19A74, 4, 16);
    PutCardLayout(w, 0x87E19AB0);
    PutCardLayout(w, 0x87E19AE4);
    PutCardLayout(w, 0x87E19B18);
    // Twelve cards in a 4 x 3 grid; the navigation moves within it and wraps.
    for (uint32_t g = 0; g < 12; g++) {
        w.Put32(0x87E19B4C + 4 * g, g);
        const uint32_t row = g / 4, col = g % 4;
        w.Put8(0x87E19B7C + 4 * g + 0, uint8_t(((row + 2) % 3) * 4 + col));
        w.Put8(0x87E19B7C + 4 * g + 1, uint8_t(((row + 1) % 3) * 4 + col));
        w.Put8(0x87E19B7C + 4 * g + 2, uint8_t(row * 4 + (col + 3) % 4));
        w.Put8(0x87E19B7C + 4 * g + 3, uint8_t(row * 4 + (col + 1) % 4));
        const float x = -105.0f + 70.0f * float(col), y = 40.0f - 55.0f * float(row);
        PutVec(w, 0x87E19FC4, int(g), x, y - 300, 0);
        PutVec(w, 0x87E1A054, int(g), x, y, 0);
        PutVec(w, 0x87E1A0E4, int(g), x, y, 0);
    }
    // One mascot: game 0, slot 0 (model kSynthHubMascotModel, animations 0, scale 0.5).
    w.Put32(0x87E19F64, kSynthHubMascot);
    PutWords(w, kSynthHubMascot, {uint32_t(kSynthHubMascotModel) << 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    w.PutFloat(kSynthHubMascot + 44, 0.5f);
    PutWords(w, kSynthHubMascot + 48, {0, 0});
    w.PutFloat(kSynthHubMascot + 56, 90);
    w.PutFloat(kSynthHubMascot + 60, -60);
    w.PutFloat(kSynthHubMascot + 64, 20);
    w.Put32(0x87E1A174, 0);
    // The board: two secret sequences (up and down, left and right in turn) and the card sets: set 1
    // six type-0 cards worth 5 with a free choice; set s card k worth s + k, type k % 3, free choice
    // on the odd cards.
    for (uint32_t i = 0; i < 30; i++) {
        w.Put16(0x87E1A180 + 2 * i, i % 2 == 0 ? 0x0800 : 0x0400);
        w.Put16(0x87E1A1BC + 2 * i, i % 2 == 0 ? 0x0200 : 0x0100);
    }
    // The goal dial (a card layout, its place, the help of values 5-9) and the cards' layout,
    // spread places and row places.
    PutCardLayout(w, 0x87E1A200);
    w.PutFloat(0x87E1A234, 0);
    w.PutFloat(0x87E1A238, 20);
    for (uint32_t v = 0; v < 10; v++) {
        PutWords(w, 0x87E1A240 + 12 * v, {0, v < 5 ? 17u : 17u + (v - 5), 0});
    }
    PutCardLayout(w, 0x87E1A2C0);
    for (int k = 0; k < 6; k++) {
        PutVec(w, 0x87E1A36C, k, -60.0f + 60.0f * float(k % 3), k < 3 ? 40.0f : -40.0f, 0);
        PutVec(w, 0x87E1A3B4, k, k < 3 ? -140.0f : 140.0f, 60.0f - 40.0f * float(k % 3), 0);
    }
    for (uint32_t set = 1; set <= 6; set++) {
        for (uint32_t k = 0; k < 6; k++) {
            const uint32_t at = 0x87E1A2F4 + 20 * (set - 1) + 3 * k;
            w.Put8(at, uint8_t(set == 1 ? 5 : set + k));
            w.Put8(at + 1, uint8_t(set == 1 ? 0 : k % 3));
            w.Put8(at + 2, uint8_t(set == 1 ? 1 : k % 2));
        }
    }
    // The presenter's and the hand's tables at the hub tests' overlay addresses.
    w.Put32(0x87E1B000, 149);
    w.Put32(0x87E1B004, 150);
    for (uint32_t p = 0; p < 50; p++) {
        w.Put32(0x87E1B008 + 4 * p, p == 5 ? 168 : 170 + p);  // page 5: the controller page
    }
    for (uint32_t h = 0; h < 4; h++) {
        w.Put32(0x87E1B0D0 + 4 * h, 230 + h);
        w.Put32(0x87E1B0F0 + 8 * h, 0x3050C0FF);
        w.Put32(0x87E1B0F4 + 8 * h, 0x90B0FFFF);
    }
    w.Put32(0x87E1B0E0, 227);
    w.Put32(0x87E1B110, 0xC03030FF);
    w.Put32(0x87E1B114, 0xFF9090FF);
    for (uint32_t k = 0; k < 4; k++) {
        w.PutText(0x87E1B120 + 16 * k, std::string("CPU ") + char('1' + k));
    }
    for (uint32_t r = 0; r < 5; r++) {
        w.Put32(0x87E1B160 + 8 * r, 3 + r);
        w.Put32(0x87E1B164 + 8 * r, 58 + r);
    }
    for (uint32_t i = 0; i < 42; i++) {
        w.Put16(0x87E1B190 + 2 * i, uint16_t(i % 7));
    }
    for (uint32_t s = 0; s < 12; s++) {  // two figures x six shapes: {length 3, images}
        w.Put8(0x87E1B1E4 + 8 * s, 3);
        for (uint32_t i = 1; i < 8; i++) {
            w.Put8(0x87E1B1E4 + 8 * s + i, uint8_t((s + i) % 4));
        }
    }
    for (uint32_t q = 0; q < 3; q++) {
        w.Put8(0x87E1B244 + 8 * q, 2);
        w.Put8(0x87E1B245 + 8 * q, uint8_t(q));
        w.Put8(0x87E1B246 + 8 * q, uint8_t(q + 1));
    }
    for (uint32_t i = 0; i < 88; i++) {
        w.Put8(0x87E1B25C + i, uint8_t(i % 4));
    }
    for (uint32_t d = 0; d < 12; d++) {
        w.Put8(0x87E1B2B4 + d, uint8_t(d));
    }
    PutSceneLayout(w, 0x87E1B2C0, 320, 240);
    PutCardLayout(w, 0x87E1B310);
    PutCardLayout(w, 0x87E1B344);
    for (int k = 0; k < 3; k++) {
        PutVec(w, 0x87E1B378, k, 0, 40.0f - 40.0f * float(k), 0);
        w.Put32(0x87E1B39C + 4 * uint32_t(k), uint32_t(k));
    }
    for (uint32_t i = 0; i < 28; i++) {  // the controller figure's images: states 1, 2, 3, 4
        w.Put8(0x87E1B3A8 + i, uint8_t(i));
    }
    PutCardLayout(w, 0x87E1B3C4);
    PutSceneLayout(w, 0x87E1B400, 320, 240);  // the die's scene
    // The board screen: the score panels in a column right of the middle (at the side) or in the
    // middle (in a row), the token spin, the badges (goal and captions top left, the player marks
    // along the bottom; their second places off the screen's left) and the marks' six colours.
    PutCardLayout(w, 0x87E1B450);
    PutCardLayout(w, 0x87E1B484);
    for (int p = 0; p < 4; p++) {
        PutVec(w, 0x87E1B4B8, p, 60, 100.0f - 32 * float(p), 0);
        PutVec(w, 0x87E1B4E8, p, 0, 100.0f - 32 * float(p), 0);
    }
    for (uint32_t i = 0; i < 7; i++) {
        w.Put32(0x87E1B518 + 4 * i, i);
    }
    PutCardLayout(w, 0x87E1B534);
    for (int k = 0; k < 8; k++) {
        const float x = k < 4 ? -190.0f : -150.0f + 60 * float(k - 4);
        const float y = k < 4 ? 140.0f - 24 * float(k) : -140.0f;
        PutVec(w, 0x87E1B568, k, x, y, 0);
        PutVec(w, 0x87E1B5C8, k, x - 400, y, 0);
    }
    for (uint32_t c = 0; c < 6; c++) {
        PutWords(w, 0x87E1B628 + 4 * c, {0xFF000000u >> (8 * (c % 3)) | 0xFF});
    }
    if (cart.Has("fragment63")) {
        cart.Replace("fragment63", w.Image(0x100));
    } else {
        cart.Place(kRomStart_fragment63, w.Image(0x100), "fragment63");
    }

    // The backdrop picture: a ramp of blue, bluer downwards.
    const Bytes backdrop = Jpeg(320, 240, [](int, int y) { return Rgb{40, 60, uint8_t(120 + y / 2)}; });
    cart.SetArchiveFile(kPictures, 18, PictureFile(backdrop, 320 * 240 * 2));
    cart.SetArchiveFile(kUiScripts, 149, Figure(true));
    cart.SetArchiveFile(kUiScripts, 150, Figure(false));
    for (uint16_t p = 0; p < 50; p++) {
        cart.SetArchiveFile(kUiScripts, 170u + p, HelpPage(p));
    }
    for (uint32_t h = 0; h < 4; h++) {
        cart.SetArchiveFile(kUiScripts, 230 + h, HintBar(h == 3));
    }
    cart.SetArchiveFile(kUiScripts, 227, HintBar(false));
    cart.SetArchiveFile(kUiScripts, 168, ControllerPage());
    std::vector<std::string> texts;
    for (int e = 0; e < 64; e++) {
        texts.push_back("HELP " + std::to_string(e));
    }
    cart.SetArchiveFile(kMessages, 50, MessageFile(texts));

    cart.SetArchiveFile(kSprites, 418, FlatFile(1, 160, 240, {90, 40, 40}));
    cart.SetArchiveFile(kSprites, 260, FlatFile(1, 16, 16, {200, 200, 200}));
    cart.SetArchiveFile(kSprites, 424, FlatFile(9, 70, 24, {60, 60, 180}, 10));
    for (uint16_t f : {420, 421, 422, 423}) {
        cart.SetArchiveFile(kSprites, f, FlatFile(8, 40, 40, {200, 120, 40}, 5));
    }
    cart.SetArchiveFile(kSprites, 419, FlatFile(7, 24, 24, {80, 160, 80}, 10));
    cart.SetArchiveFile(kSprites, 426, FlatFile(4, 100, 26, {200, 80, 80}, 10));
    cart.SetArchiveFile(kSprites, 370, FlatFile(12, 64, 64, {80, 80, 200}, 10));
    for (uint16_t f : {395, 400, 396, 405, 374, 408, 383, 411, 417, 375, 403, 388}) {
        cart.SetArchiveFile(kSprites, f, FlatFile(1, 240, 16, {250, 250, 250}));
    }
    cart.SetArchiveFile(kSprites, 361, FlatFile(3, 32, 32, {250, 220, 180}));
    cart.SetArchiveFile(kSprites, 434, FlatFile(10, 32, 32, {200, 60, 60}, 5));
    for (uint16_t f : {356, 357, 437}) {
        cart.SetArchiveFile(kSprites, f, FlatFile(25, 8, 8, {240, 240, 240}));
    }
    cart.SetArchiveFile(kSprites, 368, FlatFile(1, 8, 8, {250, 60, 200}));  // the controller page's cursor
    cart.SetArchiveFile(kSprites, 369, FlatFile(1, 64, 64, {120, 200, 120}));
    cart.SetArchiveFile(kSprites, 440, FlatFile(12, 8, 12, {255, 255, 0}));
    cart.SetArchiveFile(kLoaderModels, kSynthHubMascotModel, ModelFile(kSynthHubMascotModel, Rgba5551(240, 160, 40)));
    // The board screen's sprites: the round cards' backgrounds, type and free marks and position
    // numbers, the token (seven spin images of one colour), the count box and digits, the crown,
    // and the badges' goal numbers, captions and player mark.
    cart.SetArchiveFile(kSprites, 350, FlatFile(3, 124, 28, {240, 200, 120}, 5));
    cart.SetArchiveFile(kSprites, 351, FlatFile(2, 16, 16, {60, 60, 200}));
    cart.SetArchiveFile(kSprites, 352, FlatFile(7, 24, 24, {250, 210, 40}));
    cart.SetArchiveFile(kSprites, 353, FlatFile(1, 28, 24, {255, 255, 255}));
    cart.SetArchiveFile(kSprites, 354, FlatFile(6, 12, 12, {255, 255, 255}));
    cart.SetArchiveFile(kSprites, 355, FlatFile(2, 20, 20, {40, 200, 200}));
    if (!cart.HasArchiveFile(kSprites, 415)) {
        cart.SetArchiveFile(kSprites, 415, FlatFile(10, 16, 16, {240, 240, 240}));
    }
    cart.SetArchiveFile(kSprites, 436, FlatFile(1, 16, 12, {255, 220, 0}));
    cart.SetArchiveFile(kSprites, 359, FlatFile(5, 32, 32, {250, 250, 250}));
    cart.SetArchiveFile(kSprites, 443, FlatFile(3, 64, 16, {250, 250, 250}));
    cart.SetArchiveFile(kSprites, 373, FlatFile(1, 16, 16, {255, 255, 255}));
    // The board's die, unless the game font came first: its index holds the model archive's
    // ROM-table word.
    if (!cart.RomTableWordPinned(kModels)) {
        cart.SetArchiveFile(kModels, 152, ModelFile(152, Rgba5551(250, 250, 250)));
        cart.SetArchiveSlot(kModels, 56);
    }
}

}  // namespace SynthCart
