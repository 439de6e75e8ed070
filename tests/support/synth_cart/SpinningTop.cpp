// The spinning-top game's area ("spinning-top"): fragment47's window with the tables its tests' map
// places (a bowl of rim radius 1000 and 85 degrees with a centre cap of a fifth of its rim, the
// ground at height 0, start angles a quarter turn apart, the computer rows and the rank table),
// the pre-game page's layout 109 and sprite files 151, 223, 401 and 402.
#include <cmath>
#include <cstring>

#include "game_link.h"
#include "synth_cart/Areas.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kUiScripts = 3;

void PutDouble(FragmentWindow& w, uint32_t address, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    w.Put32(address, uint32_t(bits >> 32));
    w.Put32(address + 4, uint32_t(bits));
}

}  // namespace

void SpinningTopArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment47;
    FragmentWindow w(base, 0x800);
    const double pi = 3.14159265358979323846;
    // Rim radius, the two caps' degree factors, the cap formula's constant, the centre rim factor
    // (times the tuning's 90: a fifth), the out set's restitution and friction, the winners' arc.
    const double arena[11] = {1000.0, pi / 180.0, 1.0, pi / 180.0, 1.0, pi, 0.2 / 90.0, 0.3, 0.05, 0.5, 1.0};
    for (uint32_t i = 0; i < 11; i++) {
        PutDouble(w, base + 0x400 + 8 * i, arena[i]);
    }
    PutDouble(w, base + 0x458 + 8, 1.0);  // the ground: normal (0, 1, 0), offset 0
    PutDouble(w, base + 0x498 + 8, 1.0);  // the figures' floor likewise
    PutDouble(w, base + 0x4D8 + 8, 1.0);  // up
    for (uint32_t i = 0; i < 4; i++) {
        PutDouble(w, base + 0x4F0 + 8 * i, pi / 2.0 * i);
    }
    for (uint32_t row = 0; row < 16; row++) {
        const uint32_t at = base + 0x510 + 16 * row;
        w.PutFloat(at, 0.65f);
        w.PutFloat(at + 4, 0.004f * float(1 + row / 4));
        w.PutFloat(at + 8, 24.0f + 2.0f * float(row % 4));
        w.Put32(at + 12, 0xF3C00000u);
    }
    for (uint32_t n = 0; n < 4; n++) {
        for (uint32_t k = 0; k < 4; k++) {
            w.Put32(base + 0x610 + 16 * n + 4 * k, k <= n ? k : 0);
        }
    }
    const Bytes image = w.Image(0x100);
    if (cart.Has("fragment47")) {
        cart.Replace("fragment47", image);
    } else {
        cart.Place(kRomStart_fragment47, image, "fragment47");
    }
    cart.SetArchiveFile(kUiScripts, 109, MiniGamePreGamePage());
    cart.SetArchiveFile(kSprites, 151, SpriteFile({FlatImage(16, 16, {255, 255, 255})}));
    cart.SetArchiveFile(kSprites, 223, SpriteFile({FlatImage(32, 24, kSynthSpinTopBackground)}));
    std::vector<SpriteImage> icons;
    for (int i = 0; i < 5; i++) {
        icons.push_back(FlatImage(12, 12, kSynthSpinTopIcons[i]));
    }
    icons.push_back(FlatImage(44, 32, {40, 40, 90}));  // the timer's frame
    cart.SetArchiveFile(kSprites, 401, SpriteFile(icons));
    cart.SetArchiveFile(kSprites, 402, SpriteFile({FlatImage(16, 16, {200, 200, 200}), FlatImage(16, 16, {180, 180, 180}),
                                                   FlatImage(16, 16, {160, 160, 160}), FlatImage(16, 16, {140, 140, 140})}));
}

}  // namespace SynthCart
