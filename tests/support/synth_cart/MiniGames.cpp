// The mini-game library's area ("minigame-library"): the windows of fragment64 (the creature
// tables, and at the tests' overlay addresses the digit frames and the darkening's list),
// fragment48 (its constants at the tests' overlay addresses), fragment65 (its three factors) and
// fragment2 (the step, the two marker layouts, the colours), and sprite files 429 (the digits) and
// 433 (the marker).
#include <cmath>
#include <cstring>

#include "synth_cart/Areas.h"
#include "game_link.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;

void PutDouble(FragmentWindow& w, uint32_t address, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    w.Put32(address, uint32_t(bits >> 32));
    w.Put32(address + 4, uint32_t(bits));
}

void PutList(FragmentWindow& w, uint32_t address, const std::vector<std::pair<uint32_t, uint32_t>>& words) {
    for (size_t i = 0; i < words.size(); i++) {
        w.Put32(address + uint32_t(8 * i), words[i].first);
        w.Put32(address + uint32_t(8 * i + 4), words[i].second);
    }
}

// A marker or effect layout: a group holding one display-list node in the render layer whose
// callback is the draw callback at the tests' overlay address.
void PutMarkerLayout(FragmentWindow& w, uint32_t address, uint32_t layer, uint32_t callback = kSynthMarkerCallback) {
    const uint32_t words[] = {0x09000000, 0x05000000, 0x22000000u | layer << 16, 0, 0x08000000,
                              callback, 0, 0x06000000, 0x01000000};
    for (size_t i = 0; i < std::size(words); i++) {
        w.Put32(address + uint32_t(4 * i), words[i]);
    }
}

// The sprite effects' constants, frame tables, layouts and lists (see Areas.h).
void PutEffects(FragmentWindow& w) {
    const uint32_t at = kSynthEffectData;
    w.PutFloat(at, kSynthParticleCurve);
    w.PutFloat(at + 4, kSynthPuffGrowth[0]);
    w.PutFloat(at + 8, kSynthPuffGrowth[1]);
    for (uint32_t i = 0; i < 8; i++) {
        w.Put8(at + 0x10 + i, uint8_t(i));
        w.Put8(at + 0x18 + i, uint8_t(7 - i));
        w.Put8(at + 0x20 + i, uint8_t(i));
        w.Put8(at + 0x28 + i, uint8_t(1 + i));
    }
    // tag, particle, flipbook looks 0 and 1, puff
    const uint32_t callbacks[5] = {0, 1, 2, 2, 3};
    for (uint32_t k = 0; k < 5; k++) {
        PutMarkerLayout(w, at + 0x40 + 0x40 * k, 5, kSynthEffectCallbacks + 16 * callbacks[k]);
        PutList(w, at + 0x180 + 0x40 * k, {{0xDF000000u, 0}});
    }
}

}  // namespace

MiniGameWindows MiniGameLibraryWindows() {
    MiniGameWindows m{FragmentWindow(kLinkAddress_fragment64, 0x12300), FragmentWindow(kLinkAddress_fragment48, 0x4600),
                      FragmentWindow(kLinkAddress_fragment65, 0x800), FragmentWindow(kLinkAddress_fragment2, 0x800)};
    for (uint32_t k = 0; k < 18; k++) {
        m.library.Put8(0x87F113D0 + k, uint8_t(kSynthKindSpecies[k]));
    }
    for (uint32_t g = 0; g < 12; g++) {
        for (uint32_t i = 0; i < 3; i++) {
            m.library.Put8(0x87F113E4 + 3 * g + i, uint8_t((g + 6 * i) % 18));
            m.library.Put8(0x87F11408 + 3 * g + i, 1);
        }
    }
    for (uint32_t d = 0; d < 10; d++) {
        m.library.Put16(kSynthDigitFrames + 2 * d, uint16_t(d));
    }
    // The darkening: one cycle, the environment colour and alpha out, translucent.
    PutList(m.library, kSynthDarkenList,
            {{0xE7000000u, 0}, {0xE3000A01u, 0}, {0xD7000000u, 0}, {0xFCFFFFFFu, 0xFFFEFB7Du},
             {0xE200001Cu, 0x00504240u}, {0xDF000000u, 0}});
    PutEffects(m.library);

    FragmentWindow& d = m.double_math;
    constexpr double kPi = 3.14159265358979323846;
    const double constants[] = {-kPi, kPi, 2 * kPi, 1e-12, kPi / 2, kPi, kPi / 2};
    for (uint32_t i = 0; i < std::size(constants); i++) {
        PutDouble(d, kSynthMathDConstants + 8 * i, constants[i]);
    }
    d.PutFloat(kSynthMathDConstants + 0x38, 511.0f);  // the viewport mapping's depth
    d.PutFloat(kSynthMathDConstants + 0x3C, -127.0f);
    d.PutFloat(kSynthMathDConstants + 0x40, 127.0f);
    PutDouble(d, kSynthMathDConstants + 0x48, 0.4);  // sphere factor
    PutDouble(d, kSynthMathDConstants + 0x50, 0.1);  // contact factor
    // The box: the floor at y 0 and four walls 1,500 from the centre.
    const double walls[5][4] = {{0, 1, 0, 0}, {1, 0, 0, -1500}, {-1, 0, 0, -1500}, {0, 0, 1, -1500}, {0, 0, -1, -1500}};
    for (uint32_t i = 0; i < 20; i++) {
        PutDouble(d, kSynthMathDConstants + 0x58 + 8 * i, walls[i / 4][i % 4]);
    }
    const double gravity[3] = {0, -2, 0};
    for (uint32_t i = 0; i < 3; i++) {
        PutDouble(d, kSynthMathDConstants + 0xF8 + 8 * i, gravity[i]);
    }
    const double faces[7][3] = {{0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}};
    for (uint32_t i = 0; i < 21; i++) {
        PutDouble(d, kSynthMathDConstants + 0x110 + 8 * i, faces[i / 3][i % 3]);
    }
    // The 12 edge middles and 6 face centres of the unit cube.
    uint32_t at = kSynthMathDConstants + 0x1B8;
    for (int axis = 0; axis < 3; axis++) {
        for (int corner = 0; corner < 4; corner++) {
            double p[3] = {0, 0, 0};
            p[(axis + 1) % 3] = (corner & 1) != 0 ? 1 : -1;
            p[(axis + 2) % 3] = (corner & 2) != 0 ? 1 : -1;
            for (double v : p) {
                PutDouble(d, at, v);
                at += 8;
            }
        }
    }
    for (int axis = 0; axis < 3; axis++) {
        for (double side : {1.0, -1.0}) {
            for (int j = 0; j < 3; j++) {
                PutDouble(d, at, j == axis ? side : 0);
                at += 8;
            }
        }
    }

    m.geometry.PutFloat(0x87D007D0, 1.0f);
    m.geometry.PutFloat(0x87D007D4, 1.0f);
    m.geometry.PutFloat(0x87D007E0, 1e-6f);

    FragmentWindow& p = m.markers;
    p.Put16(0x81900710, 0x0400);  // the set-up makes it 2048
    PutMarkerLayout(p, 0x8190071C, 1);
    PutMarkerLayout(p, 0x81900750, 5);
    for (uint32_t i = 0; i < 4; i++) {
        const Rgb prim = kSynthMarkerColours[i];
        const uint32_t e[7] = {prim.r, prim.g, prim.b, 255, prim.r, prim.g, prim.b};
        for (uint32_t j = 0; j < 7; j++) {
            p.Put32(0x81900784 + 28 * i + 4 * j, e[j]);
        }
    }
    return m;
}

SpriteImage MarkerSprite() {
    // A disc of 32 texels across, white, clear outside.
    return Texels16(32, 32, [](int x, int y) {
        const float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
        return uint16_t(dx * dx + dy * dy <= 16.0f * 16.0f ? 0xFFFF : 0);
    });
}

void PlaceMiniGameLibrary(Cart& cart, const MiniGameWindows& m) {
    const struct {
        const char* name;
        uint32_t start, end;
        Bytes image;
    } images[] = {
        {"fragment64", kRomStart_fragment64, kRomEnd_fragment64, m.library.Image()},
        {"fragment48", kRomStart_fragment48, kRomEnd_fragment48, m.double_math.Image()},
        {"fragment65", kRomStart_fragment65, kRomEnd_fragment65, m.geometry.Image()},
        {"fragment2", kRomStart_fragment2, kRomEnd_fragment2, m.markers.Image(0x600)},
    };
    for (const auto& i : images) {
        if (cart.Has(i.name)) {
            cart.Replace(i.name, i.image);
        } else {
            cart.Place(i.start, i.image, i.name);
        }
    }
    std::vector<SpriteImage> digits;
    for (int n = 0; n < 10; n++) {
        digits.push_back(FlatImage(kSynthDigitWidth, kSynthDigitHeight, kSynthDigitColours[n]));
    }
    cart.SetArchiveFile(kSprites, 429, SpriteFile(digits));
    cart.SetArchiveFile(kSprites, 433, SpriteFile({MarkerSprite()}));
}

void MiniGameLibraryArea(Cart& cart) {
    PlaceMiniGameLibrary(cart, MiniGameLibraryWindows());
}

}  // namespace SynthCart
