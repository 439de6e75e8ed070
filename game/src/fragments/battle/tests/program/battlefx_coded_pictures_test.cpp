// Eight coded effects at once on the engine set-up: the battle picture program runs the water,
// trail, spiral, tubes with their glow band, beams, fan, chain and a ripple sheet through the
// coded-effect tables over the scene's two squares, drawn through the interpreter on OpenGL. Each
// effect's material draws it in its own colour, so the picture read back holds every colour (or it
// under the sheet's thin veil) where its effect stands: the water across the lower half, the others
// between the user's square (left) and the target's (right). With NORVANE_SHOT_DIR set, the
// picture is written there as a PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "battlefx_coded_film.h"
#include "battlefx_program_image.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_BATTLEFX_DEMO
#error "NORVANE_BATTLEFX_DEMO must name the program under test"
#endif

namespace {

namespace film = BattleFxCodedFilm;

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

// The colour under the sheet's veil of white at alpha a.
film::Rgb8 Veiled(film::Rgb8 c, int a) {
    auto v = [a](uint8_t x) { return uint8_t(x + (255 - x) * a / 255); };
    return {v(c.r), v(c.g), v(c.b)};
}
bool Near(const Rgb& p, film::Rgb8 c, int tolerance) {
    return Testing::ColourNear(p, Rgb{c.r, c.g, c.b}, tolerance);
}

TEST(BattleFxProgram, EightCodedEffectsDrawAtOnceEachWhereItStands) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_BATTLEFX_DEMO;
    o.env = {"BATTLEFX_DEMO_FILM=coded"};
    o.shots = {film::kShot};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(BattleFxProgramImage::Scene(film::Records()), film::kShot + 40, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    char want[96];
    std::snprintf(want, sizeof want, "[battlefx-demo] frame %llu: 8 coded effects, sheet alpha ",
                  static_cast<unsigned long long>(film::kShot));
    const size_t line = run.log.find(want);
    ASSERT_NE(line, std::string::npos) << run.log;
    const int alpha = std::atoi(run.log.c_str() + line + std::string(want).size());
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 80);
    const Testing::Capture* shot = Testing::FirstShot(run, film::kShot, film::kShot + 1);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "battle-coded-effects-eight-at-once.png");

    // Where each colour shows: pixels counted on a 2-pixel grid, by thirds of the width and halves of
    // the height.
    struct Seen {
        const char* what;
        film::Rgb8 colour;
        int count = 0, left = 0, middle = 0, right = 0, top = 0, bottom = 0;
    };
    // (The inner tube lies inside the outer one.)
    Seen seen[] = {{"water", film::kWater}, {"trail", film::kTrail}, {"spiral", film::kSpiral},
                   {"outer tube", film::kTubeOuter}, {"glow", film::kGlow}, {"beam", film::kBeam},
                   {"fan", film::kFan}, {"chain", film::kChain}};
    for (int y = 0; y < 480; y += 2) {
        for (int x = 0; x < 640; x += 2) {
            const Rgb p = At(*shot, x, y);
            for (Seen& s : seen) {
                if (!Near(p, s.colour, 6) && !Near(p, Veiled(s.colour, alpha), 6)) continue;
                s.count++;
                (x < 213 ? s.left : x < 426 ? s.middle : s.right)++;
                (y < 240 ? s.top : s.bottom)++;
            }
        }
    }
    for (const Seen& s : seen) {
        std::fprintf(stderr, "%s: %d (left %d, middle %d, right %d; top %d, bottom %d)\n", s.what, s.count, s.left,
                     s.middle, s.right, s.top, s.bottom);
        EXPECT_GT(s.count, 8) << s.what;
    }
    // The water floods the arena below the view's centre; the effects start at the user (left).
    EXPECT_GT(seen[0].bottom, 3 * seen[0].top);
    // The spiral winds around the user, the chain flies off it, the tube stands between the two.
    EXPECT_GT(seen[2].left + seen[2].middle, 5 * seen[2].right);
    EXPECT_GT(seen[7].left + seen[7].middle, 5 * seen[7].right);
    EXPECT_GT(seen[3].middle, 5 * (seen[3].left + seen[3].right));
    // The veil: a corner far from every effect is the stage's background (74, 74, 164) lightened.
    const Rgb corner = At(*shot, 8, 8);
    EXPECT_GT(corner.r, 74) << corner.r << " " << corner.g << " " << corner.b;
    EXPECT_GT(corner.g, 74);
    EXPECT_LT(corner.r, 74 + alpha);
}

}  // namespace
