// The parade counting game's area ("parade-count"): fragment59's window with tables that keep the
// rounds short and answerable (fast walkers on a narrow stage, pop-ups of kinds 3 and 4 that last
// a few frames, the question tables of every round, computer thresholds that always aim at the
// answer), the camera table, the initial state block, the pre-game page's layout 103, the game's
// eight UI scripts, sprite banks 413, 415 and 416, the stage layout and the models of the stage,
// the platforms and the players' creatures, and the question pictures' creature models and poses.
#include "game_link.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "synth_cart/MiniGameModels.h"
#include "synth_cart/ParadeCount.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kUiScripts = 3;
constexpr int kModelArchive = 12;
constexpr int kCreatureModelArchive = 6;
constexpr uint32_t kParadePoseTableRom = 0x4488E0;  // pose table 1
constexpr size_t kParadePoseTableBytes = 3040;

// Bank 416: the question page's back (0), the panels' backs (1, 2), the header plates (3) and
// the sliding sign (18); bank 413 the text frames and words, bank 415 the digits.
Bytes Bank(int n, uint16_t width, uint16_t height, Rgb colour) {
    std::vector<SpriteImage> images;
    for (int i = 0; i < n; i++) {
        images.push_back(FlatImage(width, height, colour));
    }
    return SpriteFile(images);
}

Bytes PageBank() {
    std::vector<SpriteImage> images;
    images.push_back(FlatImage(240, 120, kParadeQuestionBack));
    images.push_back(FlatImage(160, 40, {60, 60, 200}));
    images.push_back(FlatImage(120, 40, {200, 60, 60}));
    for (int i = 3; i < 18; i++) {
        images.push_back(FlatImage(32, 16, {90, 90, 90}));
    }
    images.push_back(FlatImage(32, 16, kParadeQuestionSign));
    images.push_back(FlatImage(32, 16, {255, 190, 240}));
    return SpriteFile(images);
}

// A question layout: the back, the round header's nodes and the kinds' text nodes.
Bytes QuestionLayout(std::initializer_list<const char*> texts, bool last_round) {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("QPAG"), 40, 60, 240, 120).Open();
    s.Image(Tag4("BACK"), 0, 0, 240, 120, 416, 0);
    if (last_round) {
        s.Image(Tag4("C4PP"), 8, 60, 32, 16, 416, 3);
    } else {
        s.Image(Tag4("C1PP"), 8, 60, 32, 16, 416, 3);
        s.Image(Tag4("M1PP"), 44, 60, 16, 16, 413, 13);
    }
    s.Image(Tag4("C2PP"), 70, 60, 32, 16, 416, 3);
    s.Image(Tag4("M2PP"), 106, 60, 16, 16, 413, 9);
    s.Image(Tag4("C3PP"), 132, 60, 32, 16, 416, 3);
    int16_t x = 10;
    for (const char* tag : texts) {
        s.Image(TagOf(tag), x, 94, 16, 16, 413, 0);
        x = int16_t(x + 78);
    }
    s.Close().Close();
    return s.End();
}

Bytes Panel(const char* tag, int16_t y, uint16_t back) {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("PNL_"), 80, y, 160, 40).Open();
    s.Image(TagOf(tag), 0, 0, 160, 40, 416, back);
    s.Close().Close();
    return s.End();
}

Bytes Answer(bool two_digits) {
    UiScript s;
    s.Root().Open();
    s.Group(Tag4("ANS_"), 100, 120, 120, 40).Open();
    s.Image(Tag4("C7PP"), 0, 0, 120, 40, 416, 2);
    if (two_digits) {
        s.Image(Tag4("M1AP"), 20, 12, 16, 16, 415, 0);
        s.Image(Tag4("M2AP"), 40, 12, 16, 16, 415, 0);
    } else {
        s.Image(Tag4("M0AP"), 30, 12, 16, 16, 415, 0);
    }
    s.Image(Tag4("M7BP"), 70, 12, 16, 16, 413, 0);
    s.Close().Close();
    return s.End();
}

void PutWords(FragmentWindow& w, uint32_t address, std::initializer_list<int32_t> words) {
    for (int32_t v : words) {
        w.Put32(address, uint32_t(v));
        address += 4;
    }
}

}  // namespace

void ParadeCountArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment59;
    FragmentWindow w(base, 0xF920);  // to the end of the sign's shrink factor
    for (uint32_t k = 0; k < 17; k++) {
        const uint32_t at = base + 0xE558 + 36 * k;
        const bool pop_up = k == 3 || k == 4;
        w.PutFloat(at, 1.0f);
        PutWords(w, at + 12, {pop_up ? 0 : 40, 4, 0, 400, pop_up ? -100 : 300, pop_up ? 200 : 900});
    }
    for (uint32_t k = 0; k < 22; k++) {
        w.PutFloat(base + 0xE7BC + 12 * k, 1.0f);
    }
    PutWords(w, base + 0xE8CC, {0, 1, 2, 10, 11, 12, 13, 15});
    PutWords(w, base + 0xE8EC, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 15, 16});
    PutWords(w, base + 0xE928, {0, 3, 5, 8, 10, 13, 15});
    PutWords(w, base + 0xE944, {0, 3, 5, 8});
    PutWords(w, base + 0xE954, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    // The initial state: long since anybody pressed, level 0.
    PutWords(w, base + 0xE990, {100, 100, 100, 100});
    static constexpr float kCamera[12] = {1400, 0.2f, 60, 40, 900, 0.35f, 40, 45, 1100, 0.5f, 90, 45};
    for (uint32_t i = 0; i < 12; i++) {
        w.PutFloat(base + 0xEB4C + 4 * i, kCamera[i]);
    }
    for (uint32_t p = 0; p < 4; p++) {
        for (uint32_t i = 0; i < 4; i++) {
            w.Put16(base + 0xEBA0 + 8 * p + 2 * i, uint16_t(i));
        }
    }
    for (uint32_t i = 0; i < 24 * 7; i++) {
        w.Put32(base + 0xECD8 + 4 * i, 200);  // every computer aims at the answer
    }
    for (uint32_t d = 0; d < 10; d++) {
        w.Put32(base + 0xEF94 + 4 * d, d);
    }
    w.PutFloat(base + 0xF910, 2.0526316f);
    // Flat pieces in the window's code area: the floor (drawn by the stage), the platforms (their
    // models at a tenth, in the players' colours) and the creatures (at 0.075, above).
    const uint32_t lists = base + 0x1000, vertices = base + 0x1400;
    PutFlatList(w, lists, vertices, -300, 300, -200, 100, 0, kParadeFloor);
    // The scene. The stage: a camera the game places over the 320 x 240 screen, scene 0 and
    // z-buffered layers holding the floor (layer 0, before the models) and a link to the first
    // scene root (the game links its own group beside it).
    const uint32_t stage[] = {0x09000000, 0x05000000, 0x0B00001E, 0,          320u << 16 | 240u, 0,
                              0,          2210,       0x05000000, 0x0D000000, 0x05000000,        0x0F000001,
                              0x05000000, 0x22000000, lists,      0x0A000000, 0x80126420,        0x06000000,
                              0x06000000, 0x06000000, 0x06000000, 0x01000000};
    for (uint32_t i = 0; i < std::size(stage); i++) {
        w.Put32(base + 0xEBC0 + 4 * i, stage[i]);
    }
    // The digit plate: one display-list node without a list (the game's callback draws the digit).
    // The image has no render modes, so nothing is depth-tested: the plates take the platforms'
    // layer (1) and so come after them.
    PutWords(w, base + 0xE124, {0x09000000, 0x05000000, 0x22010000, 0, 0x06000000, 0x01000000});
    // The finish sign: the same, drawn by its own callback.
    PutWords(w, base + 0xE19C, {0x09000000, 0x05000000, 0x22010000, 0, 0x06000000, 0x01000000});
    for (uint32_t p = 0; p < 4; p++) {
        PutFlatList(w, lists + 0x40 * (1 + p), vertices + 0x40 * (1 + p), -400, 400, -400, 400, 0,
                    kParadePlatformColours[p]);
    }
    PutFlatList(w, lists + 0x140, vertices + 0x140, -250, 250, -250, 250, 300, kParadeCreature);
    // The question pictures' creature: a floor-plane rectangle deep enough to fill the middle of a
    // 40 x 40 portrait from the portrait camera's eye 10 degrees up.
    PutFlatList(w, lists + 0x180, vertices + 0x180, -300, 300, -700, 700, 0, kParadePortrait);
    const Bytes image = w.Image();
    if (cart.Has("fragment59")) {
        cart.Replace("fragment59", image);
    } else {
        cart.Place(kRomStart_fragment59, image, "fragment59");
    }
    cart.SetArchiveFile(kUiScripts, 103, MiniGamePreGamePage());
    cart.SetArchiveFile(kUiScripts, 126, QuestionLayout({"C1MN"}, false));
    cart.SetArchiveFile(kUiScripts, 129, QuestionLayout({"C2MN", "C3MN"}, false));
    cart.SetArchiveFile(kUiScripts, 127, QuestionLayout({"C4MN", "C1MN", "C5MN"}, false));
    cart.SetArchiveFile(kUiScripts, 128, QuestionLayout({}, true));
    cart.SetArchiveFile(kUiScripts, 130, Answer(false));
    cart.SetArchiveFile(kUiScripts, 131, Answer(true));
    cart.SetArchiveFile(kUiScripts, 125, Panel("C5PP", 20, 1));
    cart.SetArchiveFile(kUiScripts, 133, Panel("C6PP", 180, 1));
    cart.SetArchiveFile(kSprites, 413, Bank(18, 16, 16, {230, 230, 230}));
    cart.SetArchiveFile(kSprites, 415, Bank(11, 16, 16, kParadeDigit));
    cart.SetArchiveFile(kSprites, 416, PageBank());
    // The models: the stage's three (no geometry), the platforms with their digit-plate
    // and seat points and one texture animation, the players' creatures.
    for (uint16_t file : {117, 116, 118}) {
        cart.SetArchiveFile(kModelArchive, file, HaulModelFile(file, kParadeFloor, {0}, {}, {10}, 0));
    }
    static constexpr uint16_t kPlatformFiles[4] = {80, 100, 101, 102};
    // The digit plates' points in a row over the platform's front edge, the seat behind them.
    const std::vector<ModelAttach> points = {{0, -200, 120, 420}, {1, 0, 120, 420}, {2, 200, 120, 420},
                                                      {3, 0, 0, -100}};
    for (uint32_t p = 0; p < 4; p++) {
        cart.SetArchiveFile(kModelArchive, kPlatformFiles[p],
                            HaulModelFile(kPlatformFiles[p], kParadePlatformColours[p], {lists + 0x40 * (1 + p)},
                                          points, {10}, 1));
    }
    for (uint16_t file : {114, 119, 186, 205}) {
        cart.SetArchiveFile(kModelArchive, file, HaulModelFile(file, kParadeCreature, {lists + 0x140}, {}, {20, 20, 20, 20}, 4));
    }
    // The question pictures: the creature model (archive 6) of every species a kind shows, and
    // their rows of pose table 1 (scale 1.0, no turn, offset or pose frame).
    Bytes poses(kParadePoseTableBytes, 0);
    for (uint16_t species : kParadePictureSpecies) {
        cart.SetArchiveFile(kCreatureModelArchive, species, HaulModelFile(species, kParadePortrait, {lists + 0x180}, {}, {10}, 0));
        PutBe16(poses, 12 * (species - 1u), 100);
    }
    cart.Place(kParadePoseTableRom, poses, "portrait-poses-1");
}

}  // namespace SynthCart
