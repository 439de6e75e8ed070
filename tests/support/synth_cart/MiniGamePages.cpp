// The mini-game pages' area ("minigame-pages"): the sprites, UI layouts and message file the
// countdown, the pause and after-game menus, the result banner, the pre-game page, the demo label
// and the stopwatch read; and the flap run's area ("flap-run"): fragment49's window with its
// tables and the model it loads on the model loader.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "synth_cart/MiniGameModels.h"
#include "game_link.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kUiScripts = 3;
constexpr int kMessages = 2;
constexpr int kLoaderModels = 6;
constexpr int kPictures = 8;

// A file of n flat images of one size, image i in colours[i % colours].
Bytes FlatFile(int n, uint16_t width, uint16_t height, std::initializer_list<Rgb> colours) {
    std::vector<SpriteImage> images;
    const std::vector<Rgb> c(colours);
    for (int i = 0; i < n; i++) {
        images.push_back(FlatImage(width, height, c[size_t(i) % c.size()]));
    }
    return SpriteFile(images);
}

// A menu page: a root holding a panel window, and per entry a cursor image (sprite file 447
// image e) and a mark image (sprite file 447 image 3).
Bytes MenuPage(std::initializer_list<const char*> cursors, std::initializer_list<const char*> marks) {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("MENU"), 100, 70, 120, 100).Open();
    int16_t y = 10;
    int e = 0;
    for (const char* tag : cursors) {
        s.Image(TagOf(tag), 20, y, 80, 16, kSynthMenuSprite, uint16_t(e++));
        y += 24;
    }
    y = 10;
    for (const char* tag : marks) {
        s.Image(TagOf(tag), 4, y, 12, 16, kSynthMenuSprite, 3);
        y += 24;
    }
    s.Close().Close();
    return s.End();
}

// A banner layout: a wide bar with its label nodes (sprite file 447 image 4, player labels of
// sprite file 434).
Bytes BannerLayout(int labels) {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("BNR_"), 40, 60, 240, 60).Open();
    s.Image(Tag4("BAR_"), 0, 0, 240, 48, kSynthMenuSprite, 4);
    static const char* kTags[3] = {"PL_1", "PL_2", "PL_3"};
    for (int i = 0; i < labels; i++) {
        s.Image(TagOf(kTags[i]), int16_t(20 + 70 * i), 8, 32, 32, 434, 1);
    }
    s.Close().Close();
    return s.End();
}

}  // namespace

Bytes MiniGamePreGamePage() {
    UiScript s;
    s.Root().Open();
    s.Image(Tag4("TL1C"), 24, 18, 150, 20, kSynthMenuSprite, 5);
    s.Image(Tag4("S_M1"), 24, 44, 150, 120, kSynthMenuSprite, 6);
    static const char* kBoxes[4] = {"PM1C", "PM2C", "PM3C", "PM4C"};
    for (int k = 0; k < 4; k++) {
        s.Image(TagOf(kBoxes[k]), 180, int16_t(37 + 14 * k), 4, 14, kSynthMenuSprite, 5);
    }
    s.Close();
    return s.End();
}

void MiniGamePagesArea(Cart& cart) {
    cart.SetArchiveFile(kSprites, 360, FlatFile(4, 32, 32, {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}, {255, 220, 0}}));
    // 427: the colour bar's texture (frame 0), the computer icon (1) and the humans' (2-5).
    std::vector<SpriteImage> rows = {FlatImage(104, 12, {255, 255, 255})};
    for (const Rgb c : {Rgb{128, 128, 128}, Rgb{47, 47, 195}, Rgb{45, 121, 8}, Rgb{209, 28, 28}, Rgb{221, 130, 0}}) {
        rows.push_back(FlatImage(10, 10, c));
    }
    cart.SetArchiveFile(kSprites, 427, SpriteFile(rows));
    cart.SetArchiveFile(kSprites, 428, FlatFile(1, 8, 10, {{255, 230, 0}}));
    cart.SetArchiveFile(kSprites, 434, FlatFile(9, 32, 32, {{200, 200, 200}, {255, 60, 60}, {60, 255, 60}}));
    cart.SetArchiveFile(kSprites, 444, FlatFile(1, 24, 24, {{200, 0, 40}}));
    cart.SetArchiveFile(kSprites, 445, FlatFile(1, 180, 16, {{255, 255, 255}}));
    cart.SetArchiveFile(kSprites, 313, FlatFile(1, 64, 16, {{255, 255, 0}}));
    cart.SetArchiveFile(kSprites, 441, FlatFile(13, 8, 12, {{255, 255, 255}, {0, 255, 255}}));
    cart.SetArchiveFile(kSprites, 372, FlatFile(1, 16, 16, {{255, 255, 255}}));
    for (int file : {147, 159, 224, 225}) {
        cart.SetArchiveFile(kSprites, uint32_t(file), FlatFile(8, 16, 16, {{255, 255, 255}, {255, 200, 0}}));
    }
    // 447: the menus' cursors (0-2: three colour bars), mark (3), banner bar (4), title (5) and
    // rules picture (6).
    cart.SetArchiveFile(kSprites, kSynthMenuSprite,
                        SpriteFile({FlatImage(80, 16, {255, 0, 0}), FlatImage(80, 16, {0, 255, 0}),
                                    FlatImage(80, 16, {0, 0, 255}), FlatImage(12, 16, {255, 255, 0}),
                                    FlatImage(240, 48, {40, 40, 200}), FlatImage(150, 20, {200, 120, 40}),
                                    FlatImage(150, 120, {20, 160, 160})}));
    cart.SetArchiveFile(kUiScripts, 118, MenuPage({"PNC1", "PNC2", "PNC3"}, {"VNT1", "DUD4", "DUD2"}));
    cart.SetArchiveFile(kUiScripts, 194, MenuPage({"PNC1", "PNC2"}, {"VNT1", "DUD2"}));
    cart.SetArchiveFile(kUiScripts, 121, MenuPage({"PNC1", "PNC2"}, {"DUD4", "DUD2"}));
    cart.SetArchiveFile(kUiScripts, 117, MenuPage({"PNC1", "PNC2", "PNC3"}, {"DUD3", "DUD4", "DUD2"}));
    for (int n = 0; n < 4; n++) {
        cart.SetArchiveFile(kUiScripts, uint32_t(93 + n), BannerLayout(n < 3 ? n + 1 : 0));
    }
    cart.SetArchiveFile(kUiScripts, 97, MiniGamePreGamePage());
    std::vector<std::string> names;
    for (int e = 0; e < 68; e++) {
        names.push_back("NAME " + std::to_string(e));
    }
    cart.SetArchiveFile(kMessages, 68, MessageFile(names));
}

// The flap run's block scripts: entries {time, height, kind, 0}, each script ended by kind 4.
// Script k of four: an item, an enemy (kind 0, 1 or 2 by script), two more items.
constexpr uint32_t kFlapRunScripts = 0x9000;
constexpr uint32_t kFlapRunScriptBytes = 0x20;

void FlapRunScripts(FragmentWindow& w, uint32_t base) {
    static constexpr uint8_t kScripts[4][5][4] = {
        {{20, 100, 3, 0}, {60, 60, 0, 0}, {110, 180, 3, 0}, {170, 128, 3, 0}, {0, 0, 4, 0}},
        {{30, 200, 3, 0}, {80, 150, 1, 0}, {140, 40, 3, 0}, {200, 90, 0, 0}, {0, 0, 4, 0}},
        {{10, 128, 3, 0}, {90, 220, 2, 0}, {120, 70, 3, 0}, {220, 160, 3, 0}, {0, 0, 4, 0}},
        {{40, 30, 0, 0}, {100, 128, 3, 0}, {160, 200, 0, 0}, {0, 0, 4, 0}, {0, 0, 4, 0}},
    };
    for (uint32_t k = 0; k < 4; k++) {
        for (uint32_t e = 0; e < 5; e++) {
            for (uint32_t b = 0; b < 4; b++) {
                w.Put8(base + kFlapRunScripts + kFlapRunScriptBytes * k + 4 * e + b, kScripts[k][e][b]);
            }
        }
    }
    for (uint32_t entry = 0; entry < 44; entry++) {
        w.Put32(base + 0xA7A0 + 4 * entry, base + kFlapRunScripts + kFlapRunScriptBytes * (entry % 4));
    }
}

void FlapRunArea(Cart& cart) {
    FragmentWindow w(kLinkAddress_fragment49, 0xAD20);
    const uint32_t base = kLinkAddress_fragment49;
    // The three levels' behaviour words: seek items (far reach), wander, roam, chase.
    static constexpr uint32_t kBehaviours[4] = {0x0100, 0x0001, 0x1000, 0x0002};
    for (uint32_t i = 0; i < 12; i++) {
        w.Put32(base + 0xA0A0 + 4 * i, kBehaviours[i % 4]);
    }
    for (uint32_t i = 0; i < 8; i++) {
        w.Put8(base + 0xA0D0 + i, uint8_t(i % 4));  // the enemies' wing frames: pictures 0-3 of file 69
    }
    // The ring colours {primitive, environment} by player.
    static constexpr uint32_t kRings[4][2] = {
        {0x6060FF00, 0xC0C0FFFF}, {0x60FF6000, 0xC0FFC0FF}, {0xFF606000, 0xFFC0C0FF}, {0xFFFF6000, 0xFFFFC0FF}};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put32(base + 0xA224 + 8 * i, kRings[i][0]);
        w.Put32(base + 0xA228 + 8 * i, kRings[i][1]);
    }
    FlapRunScripts(w, base);
    for (uint32_t i = 0; i < 3; i++) {
        w.Put8(base + 0xA10C + i, uint8_t(i));  // the piece types: pictures 0, 1, 2 of sprite file 221
    }
    // The item and enemy lists: a pipe sync and the end (the pictures come from the callbacks).
    for (uint32_t list : {0xA890u, 0xA970u}) {
        w.Put32(base + list, 0xE7000000u);
        w.Put32(base + list + 8, 0xDF000000u);
    }
    w.Put32(base + 0xA1E4, 0);  // model 124's variant
    w.PutFloat(base + 0xAC74, 200.0f);
    w.PutFloat(base + 0xAC78, -200.0f);
    w.PutFloat(base + 0xAC7C, 0.98f);
    if (cart.Has("fragment49")) {
        cart.Replace("fragment49", w.Image(0x100));
    } else {
        cart.Place(kRomStart_fragment49, w.Image(0x100), "fragment49");
    }
    cart.SetArchiveFile(kLoaderModels, 124, ModelFile(124, Rgba5551(200, 200, 40)));
    cart.SetArchiveFile(kSprites, 221, FlatFile(3, 32, 32, {{60, 140, 60}, {140, 140, 60}, {200, 60, 60}}));
    cart.SetArchiveFile(kSprites, 69, FlatFile(4, 16, 16, {{120, 40, 160}, {150, 60, 190}}));
    cart.SetArchiveFile(kSprites, 222, FlatFile(5, 16, 16, {{255, 220, 0}, {90, 90, 255}, {90, 255, 90}, {255, 90, 90}, {255, 160, 40}}));
    cart.SetArchiveFile(kSprites, 343, FlatFile(1, 32, 32, {{255, 255, 255}}));
}

}  // namespace SynthCart

namespace SynthCart {

namespace {

constexpr int kModelArchive = 12;

// A file of the model archive, relocated into a blob window of its own: ModelFile's skeleton with four pixels of the colour, skeletal
// animations of the given lengths (no channels; they loop) and `tex_anims` texture animations of
// eight frames.
Bytes AnimatedModelFile(uint16_t model, Rgb colour, std::initializer_list<uint16_t> frames, int tex_anims) {
    constexpr uint32_t w = kModelFileWindow;
    constexpr uint32_t kAnims = 0x100, kTexAnims = 0x130, kHeaders = 0x140, kHeader = 0x18;
    Bytes image = ModelFileStart(model, 0x300);
    const uint32_t layout[] = {0x17000001, 0, w + 0xC0, 0, 0, 0x01000000};
    for (size_t i = 0; i < std::size(layout); i++) {
        PutBe32(image, 0x80 + 4 * uint32_t(i), layout[i]);
    }
    image[0xC1] = 2;
    PutBe16(image, 0xC6, 4);
    PutBe32(image, 0xC8, w + 0xE0);
    for (uint32_t i = 0; i < 4; i++) {
        PutBe16(image, 0xE0 + 2 * i, Rgba5551(colour.r, colour.g, colour.b));
    }
    FragmentSpec spec;
    spec.link = w;
    spec.relocations = {0x48, 0x60, 0x88, 0xC8, 0x4C, 0x50};
    image[0x44] = uint8_t(frames.size());
    image[0x45] = uint8_t(tex_anims);
    PutBe32(image, 0x4C, w + kAnims);
    PutBe32(image, 0x50, w + kTexAnims);
    uint32_t header = kHeaders;
    uint32_t n = 0;
    for (uint16_t length : frames) {
        PutBe32(image, kAnims + 4 * n, w + header);
        spec.relocations.push_back(kAnims + 4 * n);
        PutBe16(image, header + 10, length);
        header += kHeader;
        n++;
    }
    for (uint32_t t = 0; t < uint32_t(tex_anims); t++) {
        PutBe32(image, kTexAnims + 4 * t, w + header);
        spec.relocations.push_back(kTexAnims + 4 * t);
        PutBe16(image, header + 8, 1);
        PutBe16(image, header + 10, 8);
        header += kHeader;
    }
    spec.body.assign(image.begin() + 32, image.end());
    // The memory size takes in the relocation table, which a data-only image is relocated from
    // once loaded.
    spec.bss = uint32_t(4 * (spec.relocations.size() + 1));
    return FragmentImage(spec);
}

void PutLayout(FragmentWindow& w, uint32_t address, std::initializer_list<uint32_t> words) {
    for (uint32_t v : words) {
        w.Put32(address, v);
        address += 4;
    }
}

// A root with a 30-degree camera over the 320 x 240 screen (the game's callback places it), scene 0
// and z-buffered perspective layers holding links to the given nodes.
void PutStageLayout(FragmentWindow& w, uint32_t address, std::initializer_list<uint32_t> linked) {
    PutLayout(w, address, {0x09000000, 0x05000000, 0x0B00001E, 0, 320u << 16 | 240u, 0, 0, 2210, 0x05000000,
                           0x0D000000, 0x05000000, 0x0F000001, 0x05000000});
    address += 13 * 4;
    for (uint32_t node : linked) {
        PutLayout(w, address, {0x0A000000, node});
        address += 8;
    }
    PutLayout(w, address, {0x06000000, 0x06000000, 0x06000000, 0x06000000, 0x01000000});
}

}  // namespace

void DropTimingArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment53;
    FragmentWindow w(base, 0xDA00);  // the tables end before the pools' records
    for (uint32_t i = 0; i < 10; i++) {
        w.Put32(base + 0xC434 + 4 * i, i % 9);  // the player tags: pictures of sprite file 434
    }
    w.Put32(base + 0xC470, 3);  // computed geometry: the computer players plan their presses
    w.PutFloat(base + 0xC478, 1.0f);
    w.PutFloat(base + 0xC47C, 150.0f);
    for (uint32_t i = 0; i < 5; i++) {
        w.Put32(base + 0xC480 + 4 * i, 10 + 5 * i);  // the drop delays
        w.Put32(base + 0xC5CC + 4 * i, 1000);        // the computers' score limits
    }
    w.Put32(base + 0xC4B0, 3);  // three drops
    w.Put32(base + 0xC4BC, 1);
    for (uint32_t i = 0; i < 4; i++) {
        w.PutFloat(base + 0xD094 + 4 * i, 1.0f);  // the pieces' motion bases
    }
    w.PutFloat(base + 0xC4F4, 1.0f);
    for (uint32_t i = 0; i < 12; i++) {
        w.Put32(base + 0xC404 + 4 * i, i);  // the digits' frames of sprite file 429
    }
    for (uint32_t i = 0; i < 4; i++) {
        w.Put32(base + 0xCFB0 + 4 * i, i);  // the lamp's frames of sprite file 397
    }
    // The score colours by row (players 1-4, a drop's 20 points, one spare): the environment
    // black, the primitive colour the row's.
    for (uint32_t row = 0; row < 6; row++) {
        const Rgb& c = kSynthDropTimingScoreColours[row];
        const uint32_t words[7] = {0, 0, 0, 255, c.r, c.g, c.b};
        for (uint32_t k = 0; k < 7; k++) {
            w.Put32(base + 0xC680 + 4 * (7 * row + k), words[k]);
        }
    }
    static constexpr int32_t kPoints[16] = {20, 17, 15, 13, 11, 9, 7, 5, 3, 1, 1, 1, 1, 1, 1, 1};
    for (uint32_t i = 0; i < 16; i++) {
        w.Put32(base + 0xD0D4 + 4 * i, uint32_t(kPoints[i]));
    }
    const double gravity = 4.9;
    uint64_t bits;
    std::memcpy(&bits, &gravity, sizeof bits);
    w.Put32(base + 0xD678, uint32_t(bits >> 32));
    w.Put32(base + 0xD67C, uint32_t(bits));
    // The stage: the default object root (the creatures and the lanes' objects) and the effects
    // group (the falling objects and the rank marks) under a camera the game places; the falling
    // object, the caps and the holder are empty groups.
    PutStageLayout(w, base + 0xD1E8, {0x80126420, base + 0xD9A0});
    for (uint32_t layout : {0xC760u, 0xCFC4u, 0xCFF8u, 0xD02Cu, 0xD060u, 0xCEE0u}) {
        PutLayout(w, base + layout, {0x09000000, 0x01000000});
    }
    // The eight pieces (two a player), empty groups too.
    for (uint32_t k = 0; k < 8; k++) {
        PutLayout(w, base + 0xC884 + 188 * k, {0x09000000, 0x01000000});
    }
    const Bytes image = w.Image();
    if (cart.Has("fragment53")) {
        cart.Replace("fragment53", image);
    } else {
        cart.Place(kRomStart_fragment53, image, "fragment53");
    }
    cart.SetArchiveFile(kUiScripts, 107, MiniGamePreGamePage());
    const Bytes background = Jpeg(320, 240, [](int, int y) { return SynthDropTimingBackground(y); });
    cart.SetArchiveFile(kPictures, 15, PictureFile(background, 320 * 240 * 2));
    for (uint16_t bank : {397, 399, 398}) {
        cart.SetArchiveFile(kSprites, bank, FlatFile(6, 24, 24, {{255, 80, 80}, {80, 255, 80}, {255, 255, 255}}));
    }
    cart.SetArchiveFile(kModelArchive, 59, AnimatedModelFile(59, {200, 200, 200}, {}, 0));  // a board
    // The rank marks (ordinary and exact, an animation of 20 frames) and the loser effect.
    cart.SetArchiveFile(kModelArchive, 130, AnimatedModelFile(130, {255, 255, 0}, {20}, 0));
    cart.SetArchiveFile(kModelArchive, 131, AnimatedModelFile(131, {255, 0, 255}, {20}, 0));
    cart.SetArchiveFile(kModelArchive, 190, AnimatedModelFile(190, {200, 200, 255}, {10}, 0));
    // The three creatures, with an animation of ten frames for each pose (0-7) but the losing one
    // (6), which runs past the frame 60 that brings the loser effect in.
    for (uint16_t creature : {55, 122, 179}) {
        cart.SetArchiveFile(kModelArchive, creature,
                            AnimatedModelFile(creature, {120, 200, 240}, {10, 10, 10, 10, 10, 10, 70, 10}, 1));
    }
}

}  // namespace SynthCart

namespace SynthCart {

void LampPressArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment54;
    FragmentWindow w(base, 0x6E00);  // to the end of the front layout
    for (uint32_t i = 0; i < 10; i++) {
        w.Put32(base + 0x66C4 + 4 * i, i % 9);  // the player tags: pictures of sprite file 434
    }
    w.Put32(base + 0x66EC, 0);  // the lamps come from the lamp-order rows
    static constexpr int32_t kFirstLead[5] = {1, 4, 6, 8, 10};
    for (uint32_t i = 0; i < 5; i++) {
        w.Put32(base + 0x6ADC + 4 * i, uint32_t(kFirstLead[i]));
    }
    // The stage (the board, loser-effect, default object, empty and lamp groups) and the front (the
    // flash group); the marker and the flash models are empty groups.
    PutStageLayout(w, base + 0x6C08, {base + 0x71A0, base + 0x71B8, 0x80126420, base + 0x71D0, base + 0x71E8});
    PutStageLayout(w, base + 0x6D24, {base + 0x7200});
    PutLayout(w, base + 0x6754, {0x09000000, 0x01000000});
    PutLayout(w, base + 0x6660, {0x09000000, 0x01000000});
    const Bytes image = w.Image();
    if (cart.Has("fragment54")) {
        cart.Replace("fragment54", image);
    } else {
        cart.Place(kRomStart_fragment54, image, "fragment54");
    }
    cart.SetArchiveFile(kUiScripts, 106, MiniGamePreGamePage());
    cart.SetArchiveFile(kSprites, 410, FlatFile(1, 8, 16, {{200, 200, 200}}));
    cart.SetArchiveFile(kSprites, 409, FlatFile(2, 16, 10, {{255, 200, 0}, {255, 255, 255}}));
    // The board (three texture animations: A, B, both lit), a lamp (its opening of ten frames, A and
    // B), the loser effect and both creatures: animations 0-11, the fall (9) reaching frame 43, the
    // lying one (11) frame 24, the miss (10) short, the others long enough for a pointing pose's
    // hold at frame 12.
    cart.SetArchiveFile(kModelArchive, 56, AnimatedModelFile(56, {90, 90, 110}, {10}, 3));
    cart.SetArchiveFile(kModelArchive, 57, AnimatedModelFile(57, {250, 230, 90}, {10}, 2));
    cart.SetArchiveFile(kModelArchive, 190, AnimatedModelFile(190, {200, 200, 255}, {10}, 0));
    for (uint16_t creature : {107, 201}) {
        cart.SetArchiveFile(kModelArchive, creature,
                            AnimatedModelFile(creature, {240, 120, 60}, {20, 14, 14, 14, 14, 30, 20, 20, 20, 45, 6, 25}, 12));
    }
}

}  // namespace SynthCart

namespace SynthCart {

// A flat rectangle from (x0, z0) to (x1, z1) at height y in one colour: its vertices at `vertices`
// and, at `list`, a display list drawing it unlit, both faces, in the shade combine.
void PutFlatList(FragmentWindow& w, uint32_t list, uint32_t vertices, int16_t x0, int16_t x1, int16_t z0, int16_t z1,
                 int16_t y, Rgb c) {
    const int16_t corners[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    for (uint32_t v = 0; v < 4; v++) {
        const uint32_t at = vertices + 16 * v;
        w.Put16(at, uint16_t(corners[v][0]));
        w.Put16(at + 2, uint16_t(y));
        w.Put16(at + 4, uint16_t(corners[v][1]));
        w.PutBytes(at + 12, {c.r, c.g, c.b, 255});
    }
    const uint32_t words[] = {0xE7000000u, 0,           0xD9FDF9FFu, 0x00000005u, 0xFCFFFFFFu, 0xFFFE793Cu,
                              0x01004008u, vertices,    0x06000204u, 0x00000406u, 0xDF000000u, 0};
    for (uint32_t i = 0; i < std::size(words); i++) {
        w.Put32(list + 4 * i, words[i]);
    }
}

Bytes HaulModelFile(uint16_t model, Rgb colour, std::initializer_list<uint32_t> lists,
                    std::initializer_list<uint16_t> attach_ids, std::initializer_list<uint16_t> frames, int tex_anims) {
    std::vector<ModelAttach> attach;
    for (uint16_t id : attach_ids) {
        attach.push_back({id});
    }
    return HaulModelFile(model, colour, lists, attach, frames, tex_anims);
}

Bytes HaulModelFile(uint16_t model, Rgb colour, std::initializer_list<uint32_t> lists,
                    const std::vector<ModelAttach>& attach, std::initializer_list<uint16_t> frames, int tex_anims) {
    constexpr uint32_t w = kModelFileWindow;
    constexpr uint32_t kGeos = 0x60, kLayouts = 0x200, kAnims = 0x300, kTexAnims = 0x340, kHeaders = 0x380,
                       kHeader = 0x18;
    Bytes image = ModelFileStart(model, 0x600);
    FragmentSpec spec;
    spec.link = w;
    spec.relocations = {0x48, 0xC8, 0x4C, 0x50};
    image[0x43] = uint8_t(lists.size());
    uint32_t g = 0;
    for (uint32_t list : lists) {
        const uint32_t layout = kLayouts + 0x80 * g;
        PutBe32(image, kGeos + 4 * g, w + layout);
        spec.relocations.push_back(kGeos + 4 * g);
        std::vector<uint32_t> words = {0x17000001, 0, w + 0xC0, 0, 0, 0x05000000};
        spec.relocations.push_back(layout + 8);
        for (const ModelAttach& a : attach) {
            if (a.x == 0 && a.y == 0 && a.z == 0) {
                words.push_back(0x24000000u | a.id);
                continue;
            }
            // A transform (no turn, the point's place), the point under it.
            words.insert(words.end(), {0x1B000000, 0, uint16_t(a.x), uint32_t(uint16_t(a.y)) << 16 | uint16_t(a.z),
                                       0x05000000, 0x24000000u | a.id, 0x06000000});
        }
        if (list != 0) {
            words.insert(words.end(), {0x22010000, list});
        }
        words.insert(words.end(), {0x06000000, 0x01000000});
        // The layouts sit 0x80 apart; the last has room up to the animations.
        const uint32_t room = g + 1 < lists.size() ? 0x80 : kAnims - layout;
        if (4 * words.size() > room) {
            throw std::runtime_error("model layout too long");
        }
        for (size_t i = 0; i < words.size(); i++) {
            PutBe32(image, layout + 4 * uint32_t(i), words[i]);
        }
        g++;
    }
    image[0xC1] = 2;
    PutBe16(image, 0xC6, 4);
    PutBe32(image, 0xC8, w + 0xE0);
    for (uint32_t i = 0; i < 4; i++) {
        PutBe16(image, 0xE0 + 2 * i, Rgba5551(colour.r, colour.g, colour.b));
    }
    image[0x44] = uint8_t(frames.size());
    image[0x45] = uint8_t(tex_anims);
    PutBe32(image, 0x4C, w + kAnims);
    PutBe32(image, 0x50, w + kTexAnims);
    uint32_t header = kHeaders;
    uint32_t n = 0;
    for (uint16_t length : frames) {
        PutBe32(image, kAnims + 4 * n, w + header);
        spec.relocations.push_back(kAnims + 4 * n);
        PutBe16(image, header + 10, length);
        header += kHeader;
        n++;
    }
    for (uint32_t t = 0; t < uint32_t(tex_anims); t++) {
        PutBe32(image, kTexAnims + 4 * t, w + header);
        spec.relocations.push_back(kTexAnims + 4 * t);
        PutBe16(image, header + 8, 1);
        PutBe16(image, header + 10, 8);
        header += kHeader;
    }
    spec.body.assign(image.begin() + 32, image.end());
    spec.bss = uint32_t(4 * (spec.relocations.size() + 1));
    return FragmentImage(spec);
}

Bytes HaulModelFile(uint16_t model, Rgb colour, std::initializer_list<uint32_t> lists, bool attach,
                    std::initializer_list<uint16_t> frames, int tex_anims) {
    if (attach) {
        return HaulModelFile(model, colour, lists, {1, 2}, frames, tex_anims);
    }
    return HaulModelFile(model, colour, lists, std::initializer_list<uint16_t>{}, frames, tex_anims);
}

void ItemHaulArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment60;
    FragmentWindow w(base, 0xF400);  // to the end of the HUD's label scales
    // The camera: field of view, distance, elevation, target height and depth.
    w.PutFloat(base + 0xD4E8, 45.0f);
    w.PutFloat(base + 0xD4D8, 500.0f);
    w.PutFloat(base + 0xD4DC, 0.6f);
    w.PutFloat(base + 0xD4E0, 0.0f);
    w.PutFloat(base + 0xD4E4, -50.0f);
    // The kinds: points, weight, mass, a word, width, depth. Every kind weighs a full load, so that
    // a trip carries one item; kind 6 is wider.
    static constexpr struct {
        int32_t points, weight;
        float mass, width, depth;
    } kKinds[9] = {{50, 5, 1, 1.0f, 1.0f}, {10, 5, 1, 1.0f, 1.0f}, {10, 5, 1, 1.0f, 1.0f},
                   {20, 5, 1, 1.0f, 1.0f}, {30, 5, 1, 1.0f, 1.0f}, {10, 5, 1, 1.0f, 1.0f},
                   {40, 5, 1, 1.5f, 1.0f}, {20, 5, 1, 1.0f, 1.0f}, {30, 5, 1, 1.0f, 1.0f}};
    for (uint32_t k = 0; k < 9; k++) {
        const uint32_t row = base + 0xD560 + 24 * k;
        w.Put32(row, uint32_t(kKinds[k].points));
        w.Put32(row + 4, uint32_t(kKinds[k].weight));
        w.PutFloat(row + 8, kKinds[k].mass);
        w.PutFloat(row + 16, kKinds[k].width);
        w.PutFloat(row + 20, kKinds[k].depth);
    }
    // The 24 orders of the four players.
    int32_t order[4] = {0, 1, 2, 3};
    for (uint32_t row = 0; row < 24; row++) {
        for (uint32_t n = 0; n < 4; n++) {
            w.Put32(base + 0xD638 + 16 * row + 4 * n, uint32_t(order[n]));
        }
        std::next_permutation(order, order + 4);
    }
    // The template: the players in a row near the middle, facing the far edge; level 1.
    const uint32_t t = base + 0xD924;
    for (uint32_t i = 0; i < 4; i++) {
        w.PutFloat(t + 4 + 8 * i, -120.0f + 80.0f * float(i));
        w.PutFloat(t + 8 + 8 * i, -60.0f);
    }
    w.Put32(t + 432, 1);
    w.Put32(t + 5796, 1);
    for (uint32_t i = 0; i < 4; i++) {
        w.Put32(base + 0xEFF4 + 4 * i, 1u << i);  // the players' bits
    }
    // The candidate directions: deliver sets toward the near end first, fetch sets toward the far
    // edge (candidate 0 is the fetch logic's own).
    static constexpr float kDeliver[9][2] = {{0, -1}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}, {0, 0}};
    static constexpr float kFetch[9][2] = {{0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, -1}, {-1, -1}, {1, -1}, {0, 0}};
    for (uint32_t set = 0; set < 4; set++) {
        for (uint32_t k = 0; k < 9; k++) {
            const float(&c)[2] = set < 2 ? kDeliver[k] : kFetch[k];
            w.PutFloat(base + 0xF004 + 72 * set + 8 * k, c[0]);
            w.PutFloat(base + 0xF004 + 72 * set + 8 * k + 4, c[1]);
        }
    }
    // The containers (x 9): behind the near end, one in front of each player.
    for (uint32_t i = 0; i < 4; i++) {
        w.PutFloat(base + 0xF154 + 12 * i, 9.0f * (-120.0f + 80.0f * float(i)));
        w.PutFloat(base + 0xF154 + 12 * i + 4, 0.0f);
        w.PutFloat(base + 0xF154 + 12 * i + 8, 9.0f * -200.0f);
    }
    for (uint32_t n = 0; n < 9; n++) {
        w.PutFloat(base + 0xF278 + 4 * n, 0.2f + 0.1f * float(n));  // the lift
    }
    static constexpr float kLanes[4] = {-100.0f, -30.0f, 40.0f, 100.0f};
    for (uint32_t n = 0; n < 4; n++) {
        w.PutFloat(base + 0xF29C + 4 * n, kLanes[n]);
        w.PutFloat(base + 0xF2AC + 4 * n, kLanes[n]);
    }
    for (uint32_t n = 0; n < 6; n++) {
        w.PutFloat(base + 0xF2BC + 4 * n, 100.0f);  // near misses within 10
        w.PutFloat(base + 0xF2D4 + 8 * n, 0.0f);    // the stack tops: 12 further out for each load unit
        w.PutFloat(base + 0xF2D4 + 8 * n + 4, 12.0f * float(n));
    }
    const int32_t kAnchors[8] = {kSynthItemHaulAnchorX, kSynthItemHaulAnchorY, kSynthItemHaulAnchorX + 76,
                                 kSynthItemHaulAnchorY, kSynthItemHaulAnchorX + 152, kSynthItemHaulAnchorY,
                                 kSynthItemHaulAnchorX + 228, kSynthItemHaulAnchorY};
    for (uint32_t n = 0; n < 8; n++) {
        w.Put32(base + 0xF304 + 4 * n, uint32_t(kAnchors[n]));
    }
    for (uint32_t n = 0; n < 4; n++) {
        w.Put32(base + 0xF324 + 4 * n, uint32_t(kAnchors[2 * n] + 20));
        w.Put32(base + 0xF334 + 4 * n, 170);
        w.Put32(base + 0xF370 + 4 * n, uint32_t(kAnchors[2 * n] + 24));
        w.Put32(base + 0xF380 + 4 * n, 176);
    }
    for (uint32_t n = 0; n < 11; n++) {
        w.PutFloat(base + 0xF344 + 4 * n, 0.72f);
    }
    for (uint32_t n = 0; n < 7; n++) {
        w.PutFloat(base + 0xF390 + 4 * n, 0.85f);
    }
    // The scene. The stage: the field under the camera the game places, then links to the first
    // scene root and the props', shadows' and full marks' groups. The shadow and full-mark graphs
    // are one display-list node each, drawn by the game's material callbacks. The field and those
    // two draw in layer 0, before the models' layer 1.
    const uint32_t lists = base + 0x1000;
    PutFlatList(w, lists, lists + 0x100, -170, 170, -150, 125, 0, kSynthItemHaulField);
    PutFlatList(w, lists + 0x40, lists + 0x140, -250, 250, -250, 250, 300, kSynthItemHaulStack);
    PutFlatList(w, lists + 0x80, lists + 0x180, -200, 200, -200, 200, 100, kSynthItemHaulCreature);
    PutFlatList(w, lists + 0x200, lists + 0x300, -40, 40, -40, 40, 20, kSynthItemHaulRunner);
    PutFlatList(w, lists + 0x240, lists + 0x340, -60, 60, -60, 60, 20, kSynthItemHaulItem);
    PutLayout(w, base + 0xF184, {0x09000000, 0x05000000, 0x0B00001E, 0, 320u << 16 | 240u, 0, 0, 2210, 0x05000000,
                                 0x0D000000, 0x05000000, 0x0F000001, 0x05000000, 0x22000000, lists, 0x0A000000,
                                 0x80126420, 0x0A000000, base + 0xF880, 0x0A000000, base + 0xF898, 0x0A000000,
                                 base + 0xF8B0, 0x0A000000, base + 0xF8C8, 0x06000000, 0x06000000, 0x06000000,
                                 0x06000000, 0x01000000});
    for (uint32_t layout : {0xD4F8u, 0xD52Cu}) {
        PutLayout(w, base + layout, {0x09000000, 0x05000000, 0x22000000, 0, 0x06000000, 0x01000000});
    }
    for (uint32_t n = 0; n < 54; n++) {
        w.PutFloat(base + 0xD7B8 + 4 * n, 10.0f + float(n));  // the winner's tag heights
    }
    for (uint32_t n = 0; n < 37; n++) {
        w.PutFloat(base + 0xD890 + 4 * n, 5.0f);  // the knock-down's
    }
    const Bytes image = w.Image();
    if (cart.Has("fragment60")) {
        cart.Replace("fragment60", image);
    } else {
        cart.Place(kRomStart_fragment60, image, "fragment60");
    }
    cart.SetArchiveFile(kUiScripts, 111, MiniGamePreGamePage());
    // The HUD's pictures: a black plate (the plate colour shows), a grey badge, the count digits in
    // colours of their own, the clock digits, the points label, the combo burst and labels and the
    // full mark.
    cart.SetArchiveFile(kSprites, 376, FlatFile(1, 44, 26, {{0, 0, 0}}));
    cart.SetArchiveFile(kSprites, 381, FlatFile(1, 12, 8, {{160, 160, 160}}));
    std::vector<SpriteImage> digits;
    for (const Rgb& c : kSynthItemHaulCountColours) {
        digits.push_back(FlatImage(6, 10, c));
    }
    cart.SetArchiveFile(kSprites, 380, SpriteFile(digits));
    cart.SetArchiveFile(kSprites, 404, FlatFile(10, 12, 16, {{255, 255, 255}, {0, 0, 0}}));
    cart.SetArchiveFile(kSprites, 430, FlatFile(2, 24, 8, {{255, 255, 255}}));
    cart.SetArchiveFile(kSprites, 398, FlatFile(1, 32, 24, {{255, 255, 255}}));
    cart.SetArchiveFile(kSprites, 377, FlatFile(4, 32, 12, {{255, 255, 255}}));
    cart.SetArchiveFile(kSprites, 379, FlatFile(1, 16, 16, {{255, 255, 255}}));
    cart.SetArchiveFile(kSprites, 307, SpriteFile({FlatImage(16, 16, {0, 0, 0})}));
    // The models: each player's creature (geo 0, with its hold points) and stack (geo 1) with the
    // animations 0-14 (the stack's 11 long enough for a full load's frame 56), the runners, the
    // items on the edge and in flight, and the props (no geometry).
    cart.SetArchiveFile(kModelArchive, 127,
                        HaulModelFile(127, {240, 120, 60}, {lists + 0x80, lists + 0x40}, true,
                                      {20, 40, 40, 40, 40, 40, 54, 50, 27, 30, 37, 60, 20, 20, 20}, 1));
    for (uint16_t runner : {82, 103}) {
        cart.SetArchiveFile(kModelArchive, runner, HaulModelFile(runner, {200, 60, 60}, {lists + 0x200}, false, {20}, 0));
    }
    for (uint16_t item : {175, 176, 181, 169, 180, 174, 184, 177, 170, 92, 96}) {
        cart.SetArchiveFile(kModelArchive, item, HaulModelFile(item, {60, 60, 220}, {lists + 0x240}, false, {10}, 1));
    }
    for (uint16_t prop : {148, 147}) {
        cart.SetArchiveFile(kModelArchive, prop, HaulModelFile(prop, {128, 128, 128}, {0}, false, {10}, 0));
    }
}

}  // namespace SynthCart
