// The lane race's area ("lane-race"): fragment55's window with a 20-segment course (small row
// lists, maps 7 and 8, one trap, one sweeper; fixed maps), its tuning words, the pass tables, the
// biases, the rank targets, the object sizes and kind scales; the scene (the stage, the graphs of
// the window, the lane floors' template and lists); the pre-game page's layout 108, the game's
// sprite files (the floor's in stripes) and its model files.
#include "game_link.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kUiScripts = 3;
constexpr int kModelArchive = 12;

Bytes Flat(int n, uint16_t width, uint16_t height, std::initializer_list<Rgb> colours) {
    std::vector<SpriteImage> images;
    const std::vector<Rgb> c(colours);
    for (int i = 0; i < n; i++) {
        images.push_back(FlatImage(width, height, c[size_t(i) % c.size()]));
    }
    return SpriteFile(images);
}

void PutWords(FragmentWindow& w, uint32_t address, std::initializer_list<uint32_t> words) {
    for (uint32_t v : words) {
        w.Put32(address, v);
        address += 4;
    }
}

// A flat rectangle from (x0, z0) to (x1, z1) at height y in one colour: its vertices at `vertices`
// and, at `list`, a display list drawing it unlit, both faces, in the shade combine.
void FlatList(FragmentWindow& w, uint32_t list, uint32_t vertices, int16_t x0, int16_t x1, int16_t z0, int16_t z1,
              int16_t y, Rgb c) {
    const int16_t corners[4][2] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    for (uint32_t v = 0; v < 4; v++) {
        const uint32_t at = vertices + 16 * v;
        w.Put16(at, uint16_t(corners[v][0]));
        w.Put16(at + 2, uint16_t(y));
        w.Put16(at + 4, uint16_t(corners[v][1]));
        w.PutBytes(at + 12, {c.r, c.g, c.b, 255});
    }
    PutWords(w, list, {0xE7000000u, 0, 0xD9FDF9FFu, 0x00000005u, 0xFCFFFFFFu, 0xFFFE793Cu, 0x01004008u, vertices,
                       0x06000204u, 0x00000406u, 0xDF000000u, 0});
}

// The scene: the stage (a camera the game places over the default object root, z-buffered), the
// graphs of the window (one list node each, drawn by the game's callbacks), the lane floors'
// template (four quads from the far end to the near one, each showing 32 rows of its block) and
// their set-up list, the shadow's and the arrow's lists.
void LaneRaceScene(FragmentWindow& w) {
    const uint32_t base = kLinkAddress_fragment55;
    PutWords(w, base + 0xBE8C, {0x09000000, 0x05000000, 0x0B00001E, 0, 320u << 16 | 240u, 0, 0, 2210, 0x05000000,
                                0x0D000000, 0x05000000, 0x0F000001, 0x05000000, 0x0A000000, 0x80126420, 0x06000000,
                                0x06000000, 0x06000000, 0x06000000, 0x01000000});
    for (uint32_t layout : {0xB5E8u, 0xB70Cu, 0xB774u, 0xB7A8u}) {
        PutWords(w, base + layout, {0x09000000, 0x05000000, 0x22010000, 0, 0x06000000, 0x01000000});
    }
    PutWords(w, base + 0xB740, {0x09000000, 0x05000000, 0x22010000, 0, 0x22010000, 0, 0x06000000, 0x01000000});
    PutWords(w, base + 0xB7DC, {0x09000000, 0x05000000, 0x1B000000, 0, 0, 0, 0x05000000, 0x22010000, 0, 0x06000000,
                                0x06000000, 0x01000000});
    for (uint32_t k = 0; k < 4; k++) {
        const uint32_t layout = base + 0xB980 + 0x20 * k;
        w.Put32(base + 0xB970 + 4 * k, layout);
        PutWords(w, layout, {0x09000000, 0x05000000, 0x22000000, 0, 0x06000000, 0x01000000});
    }
    for (uint32_t i = 0; i < 16; i++) {
        const uint32_t q = i / 4, c = i % 4;
        const bool near = c >= 2;
        const uint32_t at = base + 0xB850 + 16 * i;
        w.Put16(at, uint16_t(int16_t(c == 0 || c == 3 ? -150 : 150)));
        w.Put16(at + 4, uint16_t(int16_t(-750 + 375 * int32_t(q + (near ? 1 : 0)))));
        w.Put16(at + 8, uint16_t(c == 0 || c == 3 ? 0 : 32 * 32));
        w.PutBytes(at + 12, {255, 255, 255, 255});
        w.PutFloat(base + 0xB810 + 4 * i, near ? 32.0f : 0.0f);
    }
    PutWords(w, base + 0xB950, {0xE7000000u, 0, 0xD9FDF9FFu, 0x00000005u, 0xD7000002u, 0xFFFFFFFFu, 0xDF000000u, 0});
    FlatList(w, base + 0xBA40, base + 0x9F00, -8, 8, -8, 8, 0, kSynthLaneRaceShadow);
    FlatList(w, base + 0xB660, base + 0x9F40, -6, 6, -6, 6, 0, kSynthLaneRaceArrow);
    FlatList(w, base + 0x9E00, base + 0x9F80, -40, 40, -40, 40, 0, kSynthLaneRaceObject);
    FlatList(w, base + 0x9E40, base + 0x9FC0, -40, 40, -40, 40, 100, kSynthLaneRaceRunner);
    // The gate set: a bar across the four lanes above the runners' start.
    FlatList(w, base + 0x9E80, base + 0x9D00, -560, 560, -380, -330, 200, kSynthLaneRaceGate);
}

}  // namespace

void PutLaneRaceRows(FragmentWindow& w, uint32_t at, const std::vector<SynthLaneRaceRow>& rows) {
    for (const SynthLaneRaceRow& r : rows) {
        const uint8_t bytes[6] = {r.column, r.step, r.kind, r.pass[0], r.pass[1], r.pass[2]};
        for (uint8_t b : bytes) {
            w.Put8(at++, b);
        }
    }
    w.Put8(at + 2, 12);
}

void LaneRaceWindow(FragmentWindow& w) {
    const uint32_t base = kLinkAddress_fragment55;
    for (uint32_t i = 0; i < 9; i++) {
        w.Put32(base + 0xAB90 + 4 * i, i);  // the display numbers' frames of sprite file 434
    }
    w.PutFloat(base + 0xB350, 0.1f);   // boost speed
    w.PutFloat(base + 0xB354, 0.02f);  // boost side speed
    w.Put32(base + 0xB35C, kSynthLaneRaceFinishLap);
    w.PutFloat(base + 0xB360, 16.0f);
    w.Put32(base + 0xB364, uint32_t(-250));
    w.PutFloat(base + 0xB384, 1.0f);   // scroll factor
    w.Put32(base + 0xB388, 1);         // auto-scroll
    w.Put32(base + 0xB38C, 1);         // effort
    for (uint32_t g = 0; g < 5; g++) {
        w.Put32(base + 0xB398 + 4 * g, uint32_t(kSynthLaneRaceMaps[g]));
    }
    w.Put32(base + 0xB3C0, 1);  // the fixed maps
    w.PutFloat(base + 0xB3C4, 2.0f);  // worldScale: lanes 240 wide, columns of 12
    w.PutFloat(base + 0xB3C8, 18.0f);
    w.PutFloat(base + 0xB3CC, 60.0f);
    w.Put32(base + 0xB3D0, 1);
    w.PutFloat(base + 0xB3D4, 0.5f);   // rank step
    w.Put32(base + 0xB3D8, 1);         // trap change
    for (uint32_t s = 0; s < 4; s++) {
        for (uint32_t p = 0; p < 4; p++) {
            w.Put32(base + 0xB3E4 + 16 * s + 4 * p, 70 - 10 * s - 5 * p);  // table A
            w.Put32(base + 0xB424 + 16 * s + 4 * p, 10 + 5 * p);            // table B
        }
    }
    // The row lists, by part of every map: a trip, a block, a fall, then a slowing patch beside a
    // boost item (a fall's slide never ends inside the next part's block); the trap once in place
    // of a fall (map 3 part 2), the sweeper once in place of a block (map 7 part 1). Columns are
    // the objects' left columns; the blocks' pass columns lie clear of them, also in a mirrored
    // group (where a block's middle lies two columns further left than its pass columns mirror
    // to), and within the runners' reach (columns 5-14 of a lane).
    const uint32_t trip = base + 0xA000, block = base + 0xA040, block2 = base + 0xA080, fall = base + 0xA0C0;
    const uint32_t patch = base + 0xA100, trap = base + 0xA140, sweeper = base + 0xA180;
    PutLaneRaceRows(w, trip, {{3, 0, 1, {9, 12, 7}}});
    PutLaneRaceRows(w, block, {{10, 0, 6, {6, 5, 6}}});
    PutLaneRaceRows(w, block2, {{5, 0, 7, {12, 13, 10}}});
    PutLaneRaceRows(w, fall, {{8, 0, 3, {12, 13, 6}}});
    PutLaneRaceRows(w, patch, {{9, 0, 0, {10, 10, 10}}, {5, 2, 10, {6, 6, 6}}});
    PutLaneRaceRows(w, trap, {{8, 0, 11, {6, 13, 12}}});
    PutLaneRaceRows(w, sweeper, {{0, 0, 9, {9, 9, 9}}});
    for (uint32_t e = 0; e < 80; e++) {
        const uint32_t map = e / 4;
        uint32_t list = (const uint32_t[4]){trip, map % 2 == 0 ? block : block2, fall, patch}[e % 4];
        if (e == 4 * 3 + 2) {
            list = trap;
        } else if (e == 4 * 7 + 1) {
            list = sweeper;
        }
        w.Put32(base + 0xB464 + 4 * e, list);
    }
    static constexpr int32_t kTargets[4] = {-270, -280, -290, -300};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put32(base + 0xBAD8 + 4 * i, uint32_t(kTargets[i]));
    }
    // Half-width and half-depth in columns by kind.
    static constexpr float kSizes[12][2] = {{2, 1}, {1.5f, 1}, {1.5f, 1}, {1.5f, 1}, {1.5f, 1}, {1.5f, 1},
                                            {2, 1}, {2, 1}, {2, 1}, {2, 1}, {1, 1}, {2, 2}};
    for (uint32_t k = 0; k < 12; k++) {
        w.PutFloat(base + 0xBAE8 + 8 * k, kSizes[k][0]);
        w.PutFloat(base + 0xBAEC + 8 * k, kSizes[k][1]);
    }
    static constexpr int32_t kRivals[12] = {1, 2, 3, 0, 2, 3, 0, 1, 3, 0, 1, 2};
    for (uint32_t i = 0; i < 12; i++) {
        w.Put32(base + 0xBD38 + 4 * i, uint32_t(kRivals[i]));
    }
    // Rank frames by rank 1-4 (words 0-3), strength biases by strength 1-4 (words 4-7), rank
    // biases by rank 1-4 (words 8-11).
    static constexpr int32_t kRankWords[12] = {0, 1, 2, 3, 10, 20, 30, 40, 5, 10, 15, 20};
    for (uint32_t i = 0; i < 12; i++) {
        w.Put32(base + 0xBD68 + 4 * i, uint32_t(kRankWords[i]));
    }
    w.PutFloat(base + 0xBD98, 0.05f);  // sideways speed
    w.PutFloat(base + 0xBD9C, 0.15f);  // forward speed
    static constexpr float kScales[12] = {0.8f, 0.8f, 0.8f, 0.6f, 0.6f, 0.6f, 0.4f, 0.4f, 0.4f, 4.0f, 0.12f, 3.5f};
    for (uint32_t k = 0; k < 12; k++) {
        const float y = k == 1 || k == 2 ? 1.0f : kScales[k];
        w.PutFloat(base + 0xBDD8 + 12 * k, kScales[k]);
        w.PutFloat(base + 0xBDDC + 12 * k, y);
        w.PutFloat(base + 0xBDE0 + 12 * k, kScales[k]);
    }
    LaneRaceScene(w);
}

void LaneRaceArea(Cart& cart) {
    FragmentWindow w(kLinkAddress_fragment55, 0xC000);
    LaneRaceWindow(w);
    const Bytes image = w.Image();
    if (cart.Has("fragment55")) {
        cart.Replace("fragment55", image);
    } else {
        cart.Place(kRomStart_fragment55, image, "fragment55");
    }
    cart.SetArchiveFile(kUiScripts, 108, MiniGamePreGamePage());
    // The floor's picture: stripes of eight rows in two colours.
    cart.SetArchiveFile(kSprites, 226, SpriteFile({Texels16(32, 256, [](int, int y) {
                            const Rgb& c = (y / 8) % 2 == 0 ? kSynthLaneRaceFloor : kSynthLaneRaceBlocks[y / 32];
                            return Rgba5551(c.r, c.g, c.b);
                        })}));
    // The course objects and the runners: the window's flat lists at 0x9E00 and 0x9E40.
    const uint32_t objects = kLinkAddress_fragment55 + 0x9E00, runners = kLinkAddress_fragment55 + 0x9E40;
    for (uint16_t file : {62, 63, 64, 65, 66, 67, 68, 69, 70, 202, 188}) {
        cart.SetArchiveFile(kModelArchive, file, HaulModelFile(file, kSynthLaneRaceObject, {objects}, false, {10}, 0));
    }
    cart.SetArchiveFile(kModelArchive, 60, HaulModelFile(60, {128, 128, 128}, {0}, false, {10}, 1));
    for (uint16_t file = 132; file <= 140; file++) {
        cart.SetArchiveFile(kModelArchive, file,
                            HaulModelFile(file, kSynthLaneRaceGate, {kLinkAddress_fragment55 + 0x9E80}, false, {10}, 0));
    }
    for (uint16_t file : {109, 206}) {
        cart.SetArchiveFile(kModelArchive, file,
                            HaulModelFile(file, kSynthLaneRaceRunner, {runners}, false, {20, 20, 20, 20, 20, 20, 20, 20}, 1));
    }
    cart.SetArchiveFile(kSprites, 227, Flat(6, 16, 16, {{200, 200, 120}, {180, 180, 100}}));
    cart.SetArchiveFile(kSprites, 205, Flat(6, 16, 16, {{160, 60, 60}}));
    cart.SetArchiveFile(kSprites, 62, Flat(2, 16, 16, {{60, 60, 200}}));
    cart.SetArchiveFile(kSprites, 307, Flat(2, 16, 16, {{220, 220, 220}}));
    cart.SetArchiveFile(kSprites, 386, Flat(1, 16, 16, {{255, 255, 255}}));
    cart.SetArchiveFile(kSprites, 387, Flat(4, 16, 16, {{255, 215, 0}, {192, 192, 192}, {205, 127, 50}, {90, 90, 90}}));
}

void LaneRaceNumbersArea(Cart& cart) {
    std::vector<SpriteImage> frames;
    for (int i = 0; i < 9; i++) {
        frames.push_back(FlatImage(8, 8, kSynthLaneRaceNumbers[i % 3]));
    }
    cart.SetArchiveFile(kSprites, 434, SpriteFile(frames));
}

}  // namespace SynthCart
