// The drop catch's area ("drop-catch"): fragment56's window with 60 drop patterns in three banks
// (rows of one, two and three objects, some with the bad creature), its tuning words, the level,
// spoil, erase and avoid tables, the HUD tables and the splash frames; the pre-game page's layout
// 110, the sprite files 152, 227 and 404 and the background (archive 8 file 19).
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
    w.PutFloat(base + 0x7C50, 0.17f);                // object scale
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
    w.PutFloat(base + 0x7CB0, 1000.0f);              // camera z
    w.Put32(base + 0x7CB4, 50);                      // shuffle count
    w.Put32(base + 0x7CB8, uint32_t(-470));          // splash height
    w.PutFloat(base + 0x7CC0, 0.5f);                 // splash scale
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
    static constexpr int32_t kRules[5][6] = {{0, 0, 1, 1, 2, 2}, {0, 1, 2, 3, 4, 5}, {0, 0, 1, 1, 6, 6},
                                             {0, 0, 0, 1, 1, 2}, {0, 0, 1, 1, 2, 2}};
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
    cart.SetArchiveFile(kUiScripts, 110, MiniGamePreGamePage());
    const Rgb bg = kSynthDropCatchBackground;
    cart.SetArchiveFile(kPictures, 19, PictureFile(Jpeg(320, 240, [bg](int, int) { return bg; }), 320 * 240 * 2));
    cart.SetArchiveFile(kSprites, 152, Flat(12, 16, 16, {230, 230, 255}));
    cart.SetArchiveFile(kSprites, 227, Flat(6, 16, 16, {200, 200, 120}));
    cart.SetArchiveFile(kSprites, 404, Flat(11, 10, 12, kSynthDropCatchCounterRgb));
}

}  // namespace SynthCart
