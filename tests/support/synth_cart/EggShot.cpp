// The egg shot's area ("egg-shot"): fragment50's window with the tables its tests' map places
// (a diamond field of four flat quadrant meshes, five spots, the shot offsets, the skills of each
// level), the pre-game page's layout 154 and sprite files 307 and 260.
#include <cmath>

#include "game_link.h"
#include "synth_cart/Areas.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kUiScripts = 3;

}  // namespace

void EggShotArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment50;
    FragmentWindow w(base, 0x2600);
    // The field: quadrant q is the wedge of the diamond |x| + |z| < 1200 around the axis its
    // index names (0 -x, 1 -z, 2 +z, 3 +x), two triangles of one plane falling from height 200 at
    // the centre to 0 at the diamond's corner, so that the eggs roll out over the edges.
    static constexpr float kWedges[4][3][2] = {
        {{-600, -600}, {-1200, 0}, {-600, 600}},
        {{600, -600}, {0, -1200}, {-600, -600}},
        {{-600, 600}, {0, 1200}, {600, 600}},
        {{600, 600}, {1200, 0}, {600, -600}},
    };
    w.Put32(base + 0x1000, 4);
    for (uint32_t q = 0; q < 4; q++) {
        w.Put32(base + 0x1010 + 8 * q, 4);
        w.Put32(base + 0x1014 + 8 * q, 2);
        const uint32_t v = base + 0x1040 + 4 * 3 * 64 * q;
        const auto height = [q](float x, float z) {
            const float along = q == 0 ? -x : q == 1 ? -z : q == 2 ? z : x;
            return 200 - along / 6;
        };
        w.PutFloat(v, 0);
        w.PutFloat(v + 4, 200);
        w.PutFloat(v + 8, 0);
        for (uint32_t k = 0; k < 3; k++) {
            w.PutFloat(v + 12 * (k + 1), kWedges[q][k][0]);
            w.PutFloat(v + 12 * (k + 1) + 4, height(kWedges[q][k][0], kWedges[q][k][1]));
            w.PutFloat(v + 12 * (k + 1) + 8, kWedges[q][k][1]);
        }
        // Each triangle wound so that its normal points up: (q - p) x (r - q) with y > 0.
        for (uint32_t t = 0; t < 2; t++) {
            uint8_t k[3] = {0, uint8_t(1 + t), uint8_t(2 + t)};
            const float* p = kWedges[q][k[1] - 1];
            const float* r = kWedges[q][k[2] - 1];
            const float ux = p[0], uz = p[1], vx = r[0] - p[0], vz = r[1] - p[1];
            if (uz * vx - ux * vz < 0) {
                std::swap(k[1], k[2]);
            }
            for (uint32_t c = 0; c < 3; c++) {
                w.Put8(base + 0x1C40 + 4 * (96 * q + t) + c, k[c]);
            }
        }
    }
    // The spots: the four drop points and the centre; each side's direction points at its edge.
    static constexpr float kBases[5][2] = {{950, 0}, {-950, 0}, {0, 950}, {0, -950}, {0, 0}};
    static constexpr float kDirs[4][2] = {{-0.70710677f, -0.70710677f}, {0.70710677f, -0.70710677f},
                                          {-0.70710677f, 0.70710677f}, {0.70710677f, 0.70710677f}};
    static constexpr uint16_t kMasks[5] = {0x0200, 0x0100, 0x0800, 0x0400, 0x8000};
    for (uint32_t j = 0; j < 5; j++) {
        const uint32_t at = base + 0x2240 + 60 * j;
        w.PutFloat(at, kBases[j][0]);
        w.PutFloat(at + 4, 0);
        w.PutFloat(at + 8, kBases[j][1]);
        for (uint32_t s = 0; s < 4; s++) {
            w.PutFloat(at + 12 + 12 * s, kDirs[s][0]);
            w.PutFloat(at + 16 + 12 * s, 0);
            w.PutFloat(at + 20 + 12 * s, kDirs[s][1]);
        }
        w.Put16(base + 0x2370 + 2 * j, kMasks[j]);
    }
    for (uint32_t e = 0; e < 40; e++) {
        w.PutFloat(base + 0x2384 + 12 * e, float(e));  // the shot point rises with the animation
    }
    for (uint32_t level = 0; level < 4; level++) {
        for (uint32_t k = 0; k < 4; k++) {
            w.Put32(base + 0x2560 + 16 * level + 4 * k, (level + k) % 4);
        }
    }
    w.PutFloat(base + 0x25A0, -5000);
    w.PutFloat(base + 0x25A4, 5000);
    w.PutFloat(base + 0x25A8, 0);
    w.PutFloat(base + 0x25AC, 9000);
    w.Put16(base + 0x25B0, 0x8000);
    w.Put16(base + 0x25B2, 0x7FFF);
    const Bytes image = w.Image();
    if (cart.Has("fragment50")) {
        cart.Replace("fragment50", image);
    } else {
        cart.Place(kRomStart_fragment50, image, "fragment50");
    }
    cart.SetArchiveFile(kUiScripts, 154, MiniGamePreGamePage());
    cart.SetArchiveFile(kSprites, 307, SpriteFile({FlatImage(16, 16, {0, 0, 0})}));
    cart.SetArchiveFile(kSprites, 260, SpriteFile({FlatImage(16, 16, {255, 255, 255})}));
}

}  // namespace SynthCart
