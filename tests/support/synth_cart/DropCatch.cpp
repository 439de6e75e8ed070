// The drop catch's area ("drop-catch"): fragment56's window with 60 drop patterns in three banks
// (rows of one, two and three objects, some with the bad creature), its tuning words, the level,
// spoil, erase and avoid tables, the HUD tables and the splash frames, the scene's layouts and
// lists; the pre-game page's layout 110, the sprite files 152, 227 and 404, the background (archive 8
// file 19) and model files 144, 145 and 185.
//
// The scene layout names the camera callback (0x868003E4) and the splash layout the splash material
// (0x868000AC); the creature, the good object and the bad creature are one-colour boxes in the
// window's code area. Splashes start below the catchers, on screen (the landing at -470 is below
// it); the page's rules picture lies below the row where the HUD icons stand under this camera. The
// library's flipbook lists draw nothing, so no picture shows the sparkles.
#include "game_link.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kUiScripts = 3;
constexpr int kPictures = 8;

Bytes Flat(int n, uint16_t width, uint16_t height, Rgb colour) {
    std::vector<SpriteImage> images;
    for (int i = 0; i < n; i++) {
        images.push_back(FlatImage(width, height, colour));
    }
    return SpriteFile(images);
}

constexpr int kModelArchive = 12;

void PutWords(FragmentWindow& w, uint32_t at, std::initializer_list<uint32_t> words) {
    for (uint32_t v : words) {
        w.Put32(at, v);
        at += 4;
    }
}

// A display list at `list` drawing a box of one colour (shaded, no culling) from eight vertices at
// `vertices`.
void PutBoxList(FragmentWindow& w, uint32_t list, uint32_t vertices, const int16_t lo[3], const int16_t hi[3], Rgb c) {
    for (uint32_t v = 0; v < 8; v++) {
        const uint32_t at = vertices + 16 * v;
        const bool x = ((v + 1) & 2) != 0, y = (v & 2) != 0, z = (v & 4) != 0;  // 0 1 2 3 round a face
        w.Put16(at, uint16_t(x ? hi[0] : lo[0]));
        w.Put16(at + 2, uint16_t(y ? hi[1] : lo[1]));
        w.Put16(at + 4, uint16_t(z ? hi[2] : lo[2]));
        w.PutBytes(at + 12, {c.r, c.g, c.b, 255});
    }
    // Faces: back 0123, front 4567, bottom 0154, top 3267, left 0473, right 1562; two triangles each.
    static constexpr uint8_t kFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                             {3, 2, 6, 7}, {0, 4, 7, 3}, {1, 5, 6, 2}};
    PutWords(w, list, {0xE7000000u, 0, 0xD9FDF9FFu, 0x00000005u, 0xFCFFFFFFu, 0xFFFE793Cu, 0x01008010u, vertices});
    uint32_t at = list + 32;
    for (const auto& f : kFaces) {
        w.Put32(at, 0x06000000u | uint32_t(f[0] * 2) << 16 | uint32_t(f[1] * 2) << 8 | uint32_t(f[2] * 2));
        w.Put32(at + 4, uint32_t(f[0] * 2) << 16 | uint32_t(f[2] * 2) << 8 | uint32_t(f[3] * 2));
        at += 8;
    }
    PutWords(w, at, {0xDF000000u, 0});
}

// The pre-game page as the mini-games' own, with the rules picture below the row where the HUD
// icons stand under this game's camera, so that the icons and the toss show.
Bytes DropCatchPage() {
    UiScript s;
    s.Root().Open();
    s.Image(Tag4("TL1C"), 24, 18, 150, 20, kSynthMenuSprite, 5);
    s.Image(Tag4("S_M1"), 24, 120, 150, 44, kSynthMenuSprite, 6);
    static const char* kBoxes[4] = {"PM1C", "PM2C", "PM3C", "PM4C"};
    for (int k = 0; k < 4; k++) {
        s.Image(TagOf(kBoxes[k]), 180, int16_t(37 + 14 * k), 4, 14, kSynthMenuSprite, 5);
    }
    s.Close();
    return s.End();
}

}  // namespace

void PutDropCatchPattern(FragmentWindow& w, uint32_t at, const std::vector<SynthDropCatchEntry>& entries) {
    for (const SynthDropCatchEntry& e : entries) {
        w.Put8(at++, e.lane);
        w.Put8(at++, e.creature);
        w.Put8(at++, e.delay);
    }
    w.Put8(at, 3);
}

void DropCatchWindow(FragmentWindow& w) {
    const uint32_t base = kLinkAddress_fragment56;
    for (uint32_t i = 0; i < 10; i++) {
        w.Put32(base + 0x74C0 + 4 * i, i);  // digit frames of sprite files 429 and 404
        w.Put32(base + 0x74F0 + 4 * i, i);  // number frames of sprite file 434
    }
    // Patterns: bank 0 single objects, banks 1 and 2 a bad creature beside a good object in one
    // row. Every row holds one good object, so the last row never overshoots the total.
    uint32_t at = base + 0x8800;
    for (uint32_t p = 0; p < 60; p++) {
        const uint8_t c = uint8_t(p % 3);
        std::vector<SynthDropCatchEntry> entries;
        if (p < 20) {
            entries = {{c, 0, 1}, {uint8_t((c + 1) % 3), 0, 1}, {uint8_t((c + 2) % 3), 0, 1}};
        } else if (p < 40) {
            entries = {{c, 0, 0}, {uint8_t((c + 1) % 3), 1, 2}, {uint8_t((c + 2) % 3), 0, 1}, {c, 0, 1}};
        } else {
            entries = {{c, 1, 0}, {uint8_t((c + 1) % 3), 0, 2}, {uint8_t((c + 2) % 3), 0, 1}, {c, 0, 1}};
        }
        w.Put32(base + 0x7A74 + 4 * p, at);
        PutDropCatchPattern(w, at, entries);
        at += 3 * uint32_t(entries.size()) + 3;
    }
    // Spoil table rows by level 1..4 (row 0 not read), six phases each.
    for (uint32_t level = 0; level < 5; level++) {
        for (uint32_t phase = 0; phase < 6; phase++) {
            w.Put32(base + 0x7BC4 + 24 * level + 4 * phase, 60 + 8 * level);
        }
    }
    w.Put32(base + 0x7C40, 30);                      // clock start
    w.Put32(base + 0x7C44, kSynthDropCatchGoodTotal);
    w.Put32(base + 0x7C4C, uint32_t(kSynthDropCatchPlayerHeight));
    w.PutFloat(base + 0x7C50, kSynthDropCatchObjectScale);
    w.PutFloat(base + 0x7C54, 1.0f);                 // basic interval: k = 1 / 0.17
    w.Put32(base + 0x7C5C, 2);                       // transition speed
    w.Put32(base + 0x7C78, 30);                      // catch range
    w.Put32(base + 0x7C7C, 0);                       // quick catch
    w.Put32(base + 0x7C80, 1);                       // interpolation
    w.PutFloat(base + 0x7C84, 0.1f);                 // time step
    w.Put32(base + 0x7C88, 1);                       // random patterns
    w.Put32(base + 0x7C8C, 1);                       // accelerating fall
    w.Put32(base + 0x7CA0, 1);                       // re-aim
    w.Put32(base + 0x7CA4, 60);                      // stun time
    w.Put32(base + 0x7CA8, 20);                      // pattern gap
    w.Put8(base + 0x7CAC, 200);                      // scattered objects' alpha
    w.PutFloat(base + 0x7CB0, kSynthDropCatchCameraZ);
    w.Put32(base + 0x7CB4, 50);                      // shuffle count
    w.Put32(base + 0x7CB8, uint32_t(kSynthDropCatchSplashHeight));
    w.PutFloat(base + 0x7CC0, kSynthDropCatchSplashScale);
    for (uint32_t i = 0; i < 12; i++) {
        w.Put32(base + 0x7CCC + 4 * i, i);           // splash frames of sprite file 152
    }
    w.Put32(base + 0x7DF0, 100);                     // landing drop
    w.PutFloat(base + 0x7DF4, 1.0f);                 // scatter time step
    w.PutFloat(base + 0x7DF8, 10.0f);                // caution scale
    static constexpr int32_t kErase[4] = {20, 30, 40, 50}, kAvoid[4] = {90, 70, 50, 30};
    for (uint32_t i = 0; i < 4; i++) {
        w.Put32(base + 0x7E18 + 4 * i, uint32_t(kErase[i]));
        w.Put32(base + 0x7E28 + 4 * i, uint32_t(kAvoid[i]));
    }
    for (uint32_t s = 0; s < 4; s++) {
        const Rgb c = kSynthDropCatchScoreColours[s];
        const uint32_t row[7] = {c.r, c.g, c.b, 255, c.r, c.g, c.b};
        for (uint32_t i = 0; i < 7; i++) {
            w.Put32(base + 0x7E40 + 28 * s + 4 * i, row[i]);
        }
        w.Put32(base + 0x7EB0 + 4 * s, uint32_t(kSynthDropCatchColumnX[s]));
    }
    static constexpr int32_t kOffsets[9] = {-6, 5, 16, 0, 1, 12, 0, 0, 7};
    for (uint32_t i = 0; i < 9; i++) {
        w.Put32(base + 0x7EC0 + 4 * i, uint32_t(kOffsets[i]));
    }
    static constexpr int32_t kCounterX[9] = {140, 151, 162, 0, 145, 156, 0, 0, 151};
    for (uint32_t i = 0; i < 9; i++) {
        w.Put32(base + 0x7EE4 + 4 * i, uint32_t(kCounterX[i]));
    }
    // Level tables, rows by level: bank rules (0x7F10), thresholds (0x7F70), gap divisors (0x7FD0);
    // each table's row 0 is the row 4 of the one before.
    // Levels 3 and 4 (the weaker computers) take the bad creature's banks from the first pattern on.
    static constexpr int32_t kRules[5][6] = {{0, 0, 1, 1, 2, 2}, {0, 1, 2, 3, 4, 5}, {0, 0, 1, 1, 6, 6},
                                             {1, 2, 1, 2, 6, 6}, {1, 2, 1, 2, 6, 6}};
    static constexpr int32_t kThresholds[6] = {100, 80, 60, 40, 20, 10};
    static constexpr int32_t kGaps[6] = {4, 4, 3, 3, 2, 2};
    for (uint32_t level = 0; level < 5; level++) {
        for (uint32_t i = 0; i < 6; i++) {
            w.Put32(base + 0x7F10 + 24 * level + 4 * i, uint32_t(kRules[level][i]));
        }
    }
    for (uint32_t level = 1; level < 5; level++) {
        for (uint32_t i = 0; i < 6; i++) {
            w.Put32(base + 0x7F70 + 24 * level + 4 * i, uint32_t(kThresholds[i]));
            w.Put32(base + 0x7FD0 + 24 * level + 4 * i, uint32_t(kGaps[i]));
        }
    }
    w.Put32(base + 0x804C, 0);       // toss fall start
    w.Put32(base + 0x8060, 1);       // toss frame step
    w.PutFloat(base + 0x8064, 3.0f); // toss fall rate: down within the 20-frame fade
    w.Put32(base + 0x806C, 30);      // throw frame
    w.Put16(base + 0x86AC, 1);       // rotation factor
    // The scene's lists (in the window's code area): the creature, the good object, the bad creature.
    const uint32_t lists = base + 0x1000;
    constexpr int16_t c = kSynthDropCatchCreatureHalf, g = kSynthDropCatchGoodHalf, b = kSynthDropCatchBadHalf;
    const int16_t creature_lo[3] = {int16_t(-c), 0, -40}, creature_hi[3] = {c, kSynthDropCatchCreatureTop, 40};
    const int16_t good_lo[3] = {int16_t(-g), int16_t(-g), int16_t(-g)}, good_hi[3] = {g, g, g};
    const int16_t bad_lo[3] = {int16_t(-b), int16_t(-b), int16_t(-b)}, bad_hi[3] = {b, b, b};
    PutBoxList(w, lists, lists + 0x100, creature_lo, creature_hi, kSynthDropCatchCreatureRgb);
    PutBoxList(w, lists + 0x200, lists + 0x300, good_lo, good_hi, kSynthDropCatchGoodRgb);
    PutBoxList(w, lists + 0x400, lists + 0x500, bad_lo, bad_hi, kSynthDropCatchBadRgb);
    // The scene: a group, the camera (its callback, the game's camera, at 0x868003E4), the scene and
    // its perspective layers, a link to the first scene root.
    PutWords(w, base + 0x7D08, {0x09000000, 0x05000000, 0x0B00001E, 0, 320u << 16 | 240u, 0, 0, 1000, 0x08000000,
                                0x868003E4, 0, 0x05000000, 0x0D000000, 0x05000000, 0x0F000001, 0x05000000,
                                0x0A000000, 0x80126420, 0x06000000, 0x06000000, 0x06000000, 0x06000000, 0x01000000});
    // The splash: a list node whose material is the game's splash callback (0x868000AC).
    PutWords(w, base + 0x7B70, {0x09000000, 0x05000000, 0x22010000, 0, 0x08000000, 0x868000AC, 0, 0x06000000,
                                0x01000000});
    // The bad creature: a list node of its cube.
    PutWords(w, base + 0x7BA4, {0x09000000, 0x05000000, 0x22010000, lists + 0x400, 0x06000000, 0x01000000});
}

void DropCatchArea(Cart& cart) {
    FragmentWindow w(kLinkAddress_fragment56, 0xA200);
    DropCatchWindow(w);
    const Bytes image = w.Image();
    if (cart.Has("fragment56")) {
        cart.Replace("fragment56", image);
    } else {
        cart.Place(kRomStart_fragment56, image, "fragment56");
    }
    cart.SetArchiveFile(kUiScripts, 110, DropCatchPage());
    const Rgb bg = kSynthDropCatchBackground;
    cart.SetArchiveFile(kPictures, 19, PictureFile(Jpeg(320, 240, [bg](int, int) { return bg; }), 320 * 240 * 2));
    cart.SetArchiveFile(kSprites, 152, Flat(12, 16, 16, kSynthDropCatchSplashRgb));
    cart.SetArchiveFile(kSprites, 227, Flat(6, 16, 16, {200, 200, 120}));
    cart.SetArchiveFile(kSprites, 404, Flat(11, 10, 12, kSynthDropCatchCounterRgb));
    const uint32_t lists = kLinkAddress_fragment56 + 0x1000;
    cart.SetArchiveFile(kModelArchive, 144, HaulModelFile(144, kSynthDropCatchCreatureRgb, {lists}, true,
                                                          {24, 24, 24, 24, 8, 8, 8, 8, 8, 8, 12, 12, 12, 60, 70, 50}, 1));
    cart.SetArchiveFile(kModelArchive, 145, HaulModelFile(145, kSynthDropCatchGoodRgb, {lists + 0x200}, false, {10}, 0));
    cart.SetArchiveFile(kModelArchive, 185, HaulModelFile(185, {128, 128, 128}, {0}, false, {10}, 0));
}

}  // namespace SynthCart
