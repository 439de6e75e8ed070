// The ball guard's area ("ball-guard"): fragment51's window with the tables its tests' map places
// (the diamond arena of half-diagonal 180 with a post at each corner carrying a bumper and two
// walls 40 long along its edges, the four players' records, the ball constants, the swing curve,
// the colours, the level table, the animation pairs, the halo's sizes and the tuning rows' labels
// and bounds), the pre-game page's layout 153 and sprite files 151 and 415.
#include <cmath>
#include <cstring>

#include "game_link.h"
#include "synth_cart/Areas.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kUiScripts = 3;

}  // namespace

BallGuardArenaTables BallGuardArena() {
    BallGuardArenaTables t{};
    const float r = 0.70710677f;
    // Players: edge 0 upper left, 1 upper right, 2 lower left, 3 lower right (y up).
    const float inward[4][2] = {{r, -r}, {-r, -r}, {r, r}, {-r, r}};
    const float facing[4] = {315, 225, 45, 135};
    for (int p = 0; p < 4; p++) {
        t.index[p] = p;
        const float slope = p == 0 || p == 3 ? 1.0f : -1.0f;
        const float line[2] = {r, slope * r};
        const float data[6] = {facing[p], slope, line[0], line[1], inward[p][0], inward[p][1]};
        std::memcpy(&t.player[6 * p], data, sizeof data);
    }
    // Posts at 90, 180, 270 and 360 degrees; points 3k (the corner), 3k + 1 and 3k + 2 (40 along
    // its two edges), all relative to the post.
    for (int k = 0; k < 4; k++) {
        const float a = 1.5707964f * float(k + 1);
        const float c[2] = {std::cos(a) * 180, std::sin(a) * 180};
        const float along[2][2] = {{-std::sin(a) * r - std::cos(a) * r, std::cos(a) * r - std::sin(a) * r},
                                   {std::sin(a) * r - std::cos(a) * r, -std::cos(a) * r - std::sin(a) * r}};
        for (int j = 0; j < 3; j++) {
            const float x = j == 0 ? 0 : 40 * along[j - 1][0], y = j == 0 ? 0 : 40 * along[j - 1][1];
            t.points[2 * (3 * k + j)] = x;
            t.points[2 * (3 * k + j) + 1] = y;
            t.points[24 + 2 * (3 * k + j)] = x + c[0];
            t.points[24 + 2 * (3 * k + j) + 1] = y + c[1];
            t.posts[3 * k + j] = uint8_t(3 * k + j);
        }
        // The walls run from the corner along each edge, wound so that their normal points inward.
        for (int j = 0; j < 2; j++) {
            uint8_t from = uint8_t(3 * k), to = uint8_t(3 * k + 1 + j);
            const float* pa = &t.points[24 + 2 * from];
            const float* pb = &t.points[24 + 2 * to];
            const float n[2] = {-(pb[1] - pa[1]), pb[0] - pa[0]};
            if (n[0] * -pa[0] + n[1] * -pa[1] < 0) {
                std::swap(from, to);
            }
            t.walls[2 * (2 * k + j)] = from;
            t.walls[2 * (2 * k + j) + 1] = to;
        }
        t.bumpers[k] = uint8_t(3 * k);
        t.bumper_normals[2 * k] = -std::cos(a);
        t.bumper_normals[2 * k + 1] = -std::sin(a);
    }
    return t;
}

void BallGuardArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment51;
    FragmentWindow w(base, 0x1300);
    const BallGuardArenaTables t = BallGuardArena();
    for (uint32_t p = 0; p < 4; p++) {
        w.Put32(base + 0x1000 + 4 * p, uint32_t(t.index[p]));
    }
    for (uint32_t k = 0; k < 24; k++) {
        w.PutFloat(base + 0x1010 + 4 * k, t.player[k]);
    }
    for (uint32_t k = 0; k < 48; k++) {
        w.PutFloat(base + 0x1070 + 4 * k, t.points[k]);
    }
    for (uint32_t k = 0; k < 16; k++) {
        w.Put8(base + 0x1130 + k, t.walls[k]);
    }
    w.Put32(base + 0x1140, 8);
    for (uint32_t k = 0; k < 4; k++) {
        w.Put8(base + 0x1150 + k, t.bumpers[k]);
        w.PutFloat(base + 0x1160 + 8 * k, t.bumper_normals[2 * k]);
        w.PutFloat(base + 0x1164 + 8 * k, t.bumper_normals[2 * k + 1]);
    }
    w.Put32(base + 0x1180, 4);
    for (uint32_t k = 0; k < 12; k++) {
        w.Put8(base + 0x1190 + k, t.posts[k]);
    }
    for (uint32_t k = 0; k < 14; k++) {
        w.PutFloat(base + 0x11A0 + 4 * k, kBallGuardBallConstants[k]);
    }
    for (uint32_t k = 0; k < 5; k++) {
        w.PutFloat(base + 0x11E0 + 4 * k, kBallGuardSwingCurve[k]);
    }
    static constexpr uint32_t kColours[10] = {0xFFFFFFFFu, 0xC0C0C0FFu, 0x4040FFFFu, 0xA0A0FFFFu, 0x40FF40FFu,
                                              0xA0FFA0FFu, 0xFF4040FFu, 0xFFA0A0FFu, 0xFFFF40FFu, 0xFFFFA0FFu};
    for (uint32_t k = 0; k < 10; k++) {
        w.Put32(base + 0x1200 + 4 * k, kColours[k]);
    }
    for (uint32_t k = 0; k < 12; k++) {
        w.PutFloat(base + 0x1230 + 4 * k, kBallGuardLevels[k]);
    }
    static constexpr int32_t kPairs[10] = {0, 1, 0, 2, 1, 0, 1, 3, 1, 4};
    for (uint32_t k = 0; k < 10; k++) {
        w.Put32(base + 0x1260 + 4 * k, uint32_t(kPairs[k]));
    }
    w.PutFloat(base + 0x1290, 0.2f);
    w.PutFloat(base + 0x1294, 0.2f);
    w.PutFloat(base + 0x1298, 0.5f);
    static const char* kLabels[4] = {"TIME", "POINT", "SPD MAX", "SPD SCALE"};
    for (uint32_t k = 0; k < 4; k++) {
        w.PutText(base + 0x12A0 + 12 * k, kLabels[k]);
    }
    w.Put32(base + 0x12D0, 0);
    w.Put32(base + 0x12D4, 99999);
    w.PutFloat(base + 0x12E0, 0);
    w.PutFloat(base + 0x12E4, 10);
    w.PutFloat(base + 0x12E8, 0);
    w.PutFloat(base + 0x12EC, 2);
    const Bytes image = w.Image();
    if (cart.Has("fragment51")) {
        cart.Replace("fragment51", image);
    } else {
        cart.Place(kRomStart_fragment51, image, "fragment51");
    }
    cart.SetArchiveFile(kUiScripts, 153, MiniGamePreGamePage());
    cart.SetArchiveFile(kSprites, 151, SpriteFile({FlatImage(16, 16, {255, 255, 255})}));
    cart.SetArchiveFile(kSprites, 415, SpriteFile({FlatImage(16, 16, {200, 200, 200})}));
}

}  // namespace SynthCart
