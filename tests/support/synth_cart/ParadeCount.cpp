// The parade counting game's area ("parade-count"): fragment59's window with tables that keep the
// rounds short and answerable (fast walkers on a narrow stage, pop-ups of kinds 3 and 4 that last
// a few frames, the question tables of every round, computer thresholds that always aim at the
// answer), the camera table, the initial state block, and the pre-game page's layout 103.
#include "game_link.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

namespace {

constexpr int kUiScripts = 3;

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
    const Bytes image = w.Image();
    if (cart.Has("fragment59")) {
        cart.Replace("fragment59", image);
    } else {
        cart.Place(kRomStart_fragment59, image, "fragment59");
    }
    cart.SetArchiveFile(kUiScripts, 103, MiniGamePreGamePage());
}

}  // namespace SynthCart
