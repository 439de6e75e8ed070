// The lap race's area ("lap-race"): fragment52's window with the infield (its outline, edges naming
// directions, corners), the four running directions, the zones' lap-line vectors and item chances,
// the colour entries, the frame tables, the tuning rows' bounds and labels, the camera's factor and
// the tuning table; the pre-game page's layout 100 and the game's sprite files.
#include "game_link.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kUiScripts = 3;

Bytes Flat(int n, uint16_t width, uint16_t height, std::initializer_list<Rgb> colours) {
    std::vector<SpriteImage> images;
    const std::vector<Rgb> c(colours);
    for (int i = 0; i < n; i++) {
        images.push_back(FlatImage(width, height, c[size_t(i) % c.size()]));
    }
    return SpriteFile(images);
}

}  // namespace

void LapRaceArea(Cart& cart) {
    const uint32_t base = kLinkAddress_fragment52;
    FragmentWindow w(base, 0x9C70);
    const LapRaceAreaTables& t = LapRaceTables();
    for (uint32_t p = 0; p < 5; p++) {
        for (uint32_t k = 0; k < 8; k++) {
            w.Put8(base + 0x95D0 + 8 * p + k, t.colours[p][k]);
        }
    }
    for (uint32_t d = 0; d < 4; d++) {
        w.PutFloat(base + 0x95F8 + 12 * d, t.directions[d][0]);
        w.PutFloat(base + 0x95FC + 12 * d, t.directions[d][1]);
        w.Put16(base + 0x9600 + 12 * d, uint16_t(t.yaws[d]));
    }
    for (uint32_t z = 0; z < 8; z++) {
        w.Put32(base + 0x9628 + 4 * z, t.zone_vectors[z]);
        w.PutFloat(base + 0x9648 + 4 * z, t.item_chances[z]);
    }
    // Zone 7's vector lies in the window's bytes before the tables.
    w.PutFloat(base + 0x9000, 1.0f);
    w.PutFloat(base + 0x9004, 0.0f);
    for (uint32_t k = 0; k < 8; k++) {
        w.PutFloat(base + 0x9668 + 4 * k, t.outline[k]);
    }
    for (uint32_t e = 0; e < 4; e++) {
        w.Put8(base + 0x9688 + 24 * e, t.edges[e][0]);
        w.Put8(base + 0x9689 + 24 * e, t.edges[e][1]);
        w.Put32(base + 0x9688 + 24 * e + 20, t.edge_directions[e]);
        w.Put8(base + 0x96E8 + 12 * e, t.corners[e]);
    }
    for (uint32_t k = 0; k < 8; k++) {
        w.Put8(base + 0x9718 + k, uint8_t(k));
    }
    for (uint32_t k = 0; k < 16; k++) {
        w.Put8(base + 0x9720 + k, uint8_t(k % 4));
    }
    w.PutFloat(base + 0x97F0, -10000.0f);
    w.PutFloat(base + 0x97F4, 10000.0f);
    w.Put32(base + 0x97F8, 1);
    w.Put32(base + 0x97FC, 99);
    static const char* kLabels[9] = {"CAM EYE X", "CAM EYE Y", "CAM EYE Z", "CAM AT X", "CAM AT Y",
                                     "CAM AT Z",  "MAX SPEED", "ACCEL",     "LAPS"};
    for (uint32_t row = 0; row < 9; row++) {
        w.PutText(base + 0x9BD0 + 12 * row, kLabels[row]);
    }
    w.PutFloat(base + 0x9BC0, 182.04167f);
    w.PutFloat(base + 0x9C38, t.speed_numerator);
    const Bytes image = w.Image(0x100);
    if (cart.Has("fragment52")) {
        cart.Replace("fragment52", image);
    } else {
        cart.Place(kRomStart_fragment52, image, "fragment52");
    }
    cart.SetArchiveFile(kUiScripts, 100, MiniGamePreGamePage());
    cart.SetArchiveFile(kSprites, 150, Flat(4, 16, 16, {{250, 120, 30}, {230, 90, 20}}));
    cart.SetArchiveFile(kSprites, 159, Flat(8, 16, 16, {{200, 170, 130}}));
    cart.SetArchiveFile(kSprites, 307, Flat(1, 16, 16, {{0, 0, 0}}));
    cart.SetArchiveFile(kSprites, 343, Flat(1, 32, 32, {{255, 255, 255}}));
    cart.SetArchiveFile(kSprites, 384, Flat(1, 16, 16, {{255, 255, 255}}));
    cart.SetArchiveFile(kSprites, 385, Flat(1, 48, 16, {kSynthLapRaceFinalLapSign}));
    cart.SetArchiveFile(kSprites, 386, Flat(1, 48, 32, {kSynthLapRaceLapSign}));
    cart.SetArchiveFile(kSprites, 387, Flat(4, 16, 12, {kSynthLapRaceStandings[0], kSynthLapRaceStandings[1],
                                                        kSynthLapRaceStandings[2], kSynthLapRaceStandings[3]}));
}

const LapRaceAreaTables& LapRaceTables() {
    static const LapRaceAreaTables tables = [] {
        const uint32_t base = kLinkAddress_fragment52;
        const uint32_t direction = base + 0x95F8;
        LapRaceAreaTables t{};
        const uint8_t colours[5][8] = {{60, 60, 255, 0, 180, 180, 255, 0},  {60, 220, 60, 0, 180, 255, 180, 0},
                                       {255, 60, 60, 0, 255, 180, 180, 0},  {255, 220, 40, 0, 255, 255, 180, 0},
                                       {200, 200, 200, 0, 255, 255, 255, 0}};
        for (int p = 0; p < 5; p++) {
            for (int k = 0; k < 8; k++) {
                t.colours[p][k] = colours[p][k];
            }
        }
        // Left, down (toward the camera), right, up: a runner of yaw a faces (sin a, cos a).
        const float dirs[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
        const uint32_t yaws[4] = {0xC000, 0x0000, 0x4000, 0x8000};
        for (int d = 0; d < 4; d++) {
            t.directions[d][0] = dirs[d][0];
            t.directions[d][1] = dirs[d][1];
            t.yaws[d] = yaws[d];
        }
        // Each zone's running direction (zone 7's from the window's bytes at 0x9000).
        const int zone_dir[7] = {1, 2, 3, 0, 1, 3, 0};
        for (int z = 0; z < 7; z++) {
            t.zone_vectors[z] = direction + 12 * uint32_t(zone_dir[z]);
        }
        t.zone_vectors[7] = base + 0x9000;
        for (int z = 0; z < 8; z++) {
            t.item_chances[z] = z < 4 ? 0.05f : 0.02f;
        }
        const float outline[8] = {-148, -92.5f, -148, 92.5f, 148, 92.5f, 148, -92.5f};
        for (int k = 0; k < 8; k++) {
            t.outline[k] = outline[k];
        }
        // Left edge (runners turn down), near edge (right), right edge (up), far edge (left).
        const uint8_t edges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
        const uint32_t edge_dirs[4] = {1, 2, 3, 0};
        for (int e = 0; e < 4; e++) {
            t.edges[e][0] = edges[e][0];
            t.edges[e][1] = edges[e][1];
            t.edge_directions[e] = direction + 12 * edge_dirs[e];
            t.corners[e] = uint8_t(e);
        }
        t.speed_numerator = 960;
        return t;
    }();
    return tables;
}

}  // namespace SynthCart
