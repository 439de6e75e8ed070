// The box dash's area ("box-dash"): fragment61's window with a game template of four players riding
// the ring at radius 130 on their seats (a quarter turn apart), the box open as at the end of a
// round, the players' bits, the approach step and look-ahead, the camera words, the stage layout and
// the displays' tables; the pre-game page's layout 105, the background and the displays' sprites.
#include <cmath>
#include <cstring>
#include <utility>
#include <iterator>
#include <vector>

#include "game_link.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "synth_cart/MiniGameModels.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kPictures = 8;
constexpr int kModelArchive = 12;

Bytes FlatSprites(int n, uint16_t width, uint16_t height, Rgb c) {
    std::vector<SpriteImage> images;
    for (int i = 0; i < n; i++) {
        images.push_back(FlatImage(width, height, c));
    }
    return SpriteFile(images);
}

}  // namespace

void BoxDashArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment61;
    FragmentWindow w(base, 0xDC40);  // to the end of the icon offsets of players 2 and 3
    const uint32_t game = base + 0xD384;
    for (uint32_t p = 0; p < 4; p++) {
        const float angle = 1.5707964f * float(p);
        w.PutFloat(base + 0xD1FC + 4 * p, angle);  // the seats
        w.Put32(base + 0xD838 + 4 * p, 1u << p);
        w.Put32(game + 0x34 + 4 * p, 2);  // riding
        w.PutFloat(game + 0x48 + 4 * p, 130.0f);
        w.PutFloat(game + 0x58 + 4 * p, angle);
    }
    w.Put32(game + 0x04, 0xFFFFFFFFu);  // no prize kind before the first round
    w.Put32(game + 0x08, 0xFFFFFFFFu);
    w.Put32(game + 0x44, 1);  // the box open, as a round leaves it
    w.PutFloat(base + 0xD1F4, 5.0f);  // the approach step
    w.PutFloat(base + 0xD1F8, 2.0f);  // the look-ahead
    // The camera: 500 away, 0.9 rad up, looking at the floor's middle with a 40-degree view; the
    // smoke's scale 9 (1 after / 9) and the blast's spread 1.
    const float camera[6] = {500.0f, 0.9f, 0.0f, 40.0f, 9.0f, 1.0f};
    for (uint32_t k = 0; k < 6; k++) {
        w.PutFloat(base + 0xD168 + 4 * k, camera[k]);
    }
    for (uint32_t n = 0; n < 50; n++) {
        w.PutFloat(base + 0xD20C + 4 * n, 6.0f);  // the cheer's tag heights
    }
    for (uint32_t n = 0; n < 44; n++) {
        w.PutFloat(base + 0xD2D4 + 4 * n, 6.0f);  // the bounce's
    }
    // The displays: five icon places a player, no offsets by kind; the labels' and the count's
    // colours white on black; the counts in the middle rows.
    for (uint32_t p = 0; p < 4; p++) {
        const uint32_t places = p < 2 ? base + 0xD8F0 + 40 * p : base + 0xDB74 + 40 * (p - 2);
        for (uint32_t i = 0; i < 5; i++) {
            w.Put32(places + 8 * i, uint32_t(kSynthBoxDashIconX[p] + 18 * int32_t(i)));
            w.Put32(places + 8 * i + 4, uint32_t(kSynthBoxDashIconY[p]));
        }
        for (uint32_t k = 0; k < 3; k++) {
            w.Put32(base + 0xDA94 + 24 * p + 4 * k, 255);
            w.Put32(base + 0xDB14 + 24 * p + 4 * k, 255);
        }
        w.Put32(base + 0xDAF4 + 8 * p, 40 + 60 * p);
        w.Put32(base + 0xDAF4 + 8 * p + 4, 110);
    }
    // The stage: the ring under the camera the game places, then the first scene root (the puffs,
    // shadows, glow, pickups and blast; the game draws the library's root, the tags, beside it)
    // and the round sign's and smoke's groups.
    const uint32_t list = base + 0x1000;
    PutFlatList(w, list, list + 0x100, -160, 160, -160, 160, 0, kSynthBoxDashRing);
    const uint32_t stage[] = {0x09000000, 0x05000000, 0x0B00001E, 0, 320u << 16 | 240u, 0, 0, 2210, 0x05000000,
                              0x0D000000, 0x05000000, 0x0F000001, 0x05000000, 0x22000000, list, 0x0A000000,
                              0x80126420, 0x0A000000, base + 0xE070, 0x0A000000, base + 0xE088, 0x06000000,
                              0x06000000, 0x06000000, 0x06000000, 0x01000000};
    for (uint32_t k = 0; k < std::size(stage); k++) {
        w.Put32(base + 0xD9A8 + 4 * k, stage[k]);
    }
    // The shadow's, glow's and round sign's graphs: one display-list node each, drawn by the game's
    // materials; the sign's in a later layer than the models', so that it is drawn over the box.
    for (uint32_t layout : {0xD18Cu, 0xD1C0u, 0xD88Cu}) {
        const uint32_t words[] = {0x09000000, 0x05000000, layout == 0xD88Cu ? 0x22050000u : 0x22000000u, 0,
                                  0x06000000, 0x01000000};
        for (uint32_t k = 0; k < std::size(words); k++) {
            w.Put32(base + layout + 4 * k, words[k]);
        }
    }
    // The models: each a flat square of its colour over the floor, drawn from a list in the window
    // (the prizes' colours apart from the round signs').
    struct Model {
        uint16_t file;
        int16_t half;  // the square's half side and height, in the model's units
        int16_t height;
        Rgb colour;
        std::initializer_list<uint16_t> frames;
        int tex_anims;
    };
    const Model models[] = {
        {143, 72, 60, kSynthBoxDashCreature, {20, 20, 20, 20, 20, 20, 20, 20}, 1},
        {150, 80, 40, kSynthBoxDashBox, {40, 40, 40}, 1},
        {151, 40, 40, {40, 40, 40}, {10, 10, 10}, 0},
        {216, 60, 40, {250, 210, 60}, {10, 10}, 1},
        {209, 60, 40, {200, 120, 250}, {10, 10}, 0},
        {213, 60, 40, {140, 90, 200}, {10, 10}, 0},
        {211, 40, 40, {250, 200, 30}, {10, 10}, 0},
        {203, 40, 20, {250, 120, 40}, {10}, 0},
        {204, 20, 20, {250, 250, 200}, {10}, 0},
        {207, 30, 20, {160, 160, 160}, {10}, 0},
    };
    std::vector<std::pair<uint16_t, Bytes>> files;
    uint32_t at = base + 0x1200;
    for (const Model& m : models) {
        PutFlatList(w, at, at + 0x40, int16_t(-m.half), m.half, int16_t(-m.half), m.half, m.height, m.colour);
        files.emplace_back(m.file, HaulModelFile(m.file, m.colour, {at}, {}, m.frames, m.tex_anims));
        at += 0x100;
    }
    const Bytes image = w.Image();
    if (cart.Has("fragment61")) {
        cart.Replace("fragment61", image);
    } else {
        cart.Place(kRomStart_fragment61, image, "fragment61");
    }
    cart.SetArchiveFile(3, 105, MiniGamePreGamePage());
    const Rgb bg = kSynthBoxDashBackground;
    cart.SetArchiveFile(kPictures, 44, PictureFile(Jpeg(320, 240, [bg](int, int) { return bg; }), 320 * 240 * 2));
    // 389: the icons of kinds 1 (entry 0), 0 (entry 2) and 2 (entry 3); entry 1 unused.
    cart.SetArchiveFile(kSprites, 389,
                        SpriteFile({FlatImage(16, 16, kSynthBoxDashIcons[1]), FlatImage(16, 16, {0, 0, 0}),
                                    FlatImage(16, 16, kSynthBoxDashIcons[0]), FlatImage(16, 16, kSynthBoxDashIcons[2])}));
    cart.SetArchiveFile(kSprites, 390, FlatSprites(10, 4, 6, {255, 255, 255}));
    cart.SetArchiveFile(kSprites, 392, FlatSprites(5, 32, 16, {255, 255, 255}));
    cart.SetArchiveFile(kSprites, 393, FlatSprites(1, 40, 14, {255, 255, 255}));
    cart.SetArchiveFile(kSprites, 394, FlatSprites(10, 8, 8, {255, 255, 255}));
    cart.SetArchiveFile(kSprites, 429, FlatSprites(10, 12, 16, {255, 255, 255}));
    cart.SetArchiveFile(kSprites, 430, FlatSprites(2, 24, 8, {255, 255, 255}));
    // The shadow: a black disc whose alpha falls off from its middle (the glow draws it too).
    SpriteImage shadow;
    shadow.width = shadow.height = 16;
    shadow.size = 3;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) {
            const float dx = float(x) - 7.5f, dy = float(y) - 7.5f;
            const float d = std::sqrt(dx * dx + dy * dy) / 8.0f;
            const int alpha = d >= 1.0f ? 0 : int(255.0f * (1.0f - d));
            shadow.pixels.insert(shadow.pixels.end(), {0, 0, 0, uint8_t(alpha)});
        }
    }
    cart.SetArchiveFile(kSprites, 307, SpriteFile({shadow}));
    for (const auto& [file, bytes] : files) {
        cart.SetArchiveFile(kModelArchive, file, bytes);
    }
}

}  // namespace SynthCart
