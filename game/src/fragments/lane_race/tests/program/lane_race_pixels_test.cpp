// The lane race's play frame on the engine set-up: its screen program (the game's own flow with its
// graphics thread and the OpenGL interpreter, the race held three seconds into play) booted into
// the mini-game mode on game 8, START pressed on the page, on the synthetic image under a display.
// The places the program prints as it holds ("[lane-shot]" lines) are projected through the game's
// camera, and the held frame is read back there: the lane floors show, quad by quad, the stripe of
// the block of their picture that `lap` + q and `scroll` pick; the runners, the course objects,
// the runner markers with their rank sprites and the rival indicators show at their places. The
// pictures before the race show the HUD icons running off from under the page and the gate set
// through the start sweep. With NORVANE_SHOT_DIR set the pictures are kept as
// lane-race-scene-frame.png, lane-race-run-in.png and lane-race-start-gates.png.
// The test is lane_race_screen_program_tests, over norvane_lane_race_demo. Sprite 434 comes in
// small frames from the lane-race-numbers area, so that the runners show between the indicators;
// the held race frame shows none of the gate set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/MiniGameProgramRun.h"
#include "testing/ProgramShots.h"

namespace {

using Testing::Rgb;

Rgb Stored(SynthCart::Rgb c) {
    return {Testing::Stored5(c.r), Testing::Stored5(c.g), Testing::Stored5(c.b)};
}

struct Point {
    float x, y;
};

struct Camera {
    float eye[3], target[3], fov;
};

// Where a point of the world lands on the 320 x 240 screen: a vertical field of view, 4:3, up +y.
Point Project(const Camera& c, float x, float y, float z) {
    float f[3] = {c.target[0] - c.eye[0], c.target[1] - c.eye[1], c.target[2] - c.eye[2]};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& v : f) {
        v /= fl;
    }
    float r[3] = {-f[2], 0, f[0]};
    const float rl = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    r[0] /= rl;
    r[2] /= rl;
    const float u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    const float p[3] = {x - c.eye[0], y - c.eye[1], z - c.eye[2]};
    const float cx = p[0] * r[0] + p[1] * r[1] + p[2] * r[2];
    const float cy = p[0] * u[0] + p[1] * u[1] + p[2] * u[2];
    const float cz = p[0] * f[0] + p[1] * f[1] + p[2] * f[2];
    const float t = std::tan(c.fov * 3.14159265f / 360.0f);
    return {160 + 160 * cx / (cz * t * 4.0f / 3.0f), 120 - 120 * cy / (cz * t)};
}

struct Shot {
    Camera camera{};
    struct Runner {
        float x, y, z;
        int lap;
        float scroll;
        int rank, number;
        float centre;
    };
    std::vector<Runner> runners;
    struct Object {
        int lane, kind;
        float x, y, z, sx, sz;
    };
    std::vector<Object> objects;
    struct Actor {
        float x, y, z;
        int rival;
    };
    std::vector<Actor> markers, rivals;
};

Shot ReadShot(const Testing::ProgramRun& run) {
    Shot s;
    for (const std::string& line : run.Lines("[lane-shot]")) {
        std::istringstream in(line.substr(line.find(']') + 1));
        std::string what;
        in >> what;
        if (what == "camera") {
            Camera& c = s.camera;
            in >> c.eye[0] >> c.eye[1] >> c.eye[2] >> c.target[0] >> c.target[1] >> c.target[2] >> c.fov;
        } else if (what == "runner") {
            int k;
            Shot::Runner r{};
            in >> k >> r.x >> r.y >> r.z >> r.lap >> r.scroll >> r.rank >> r.number >> r.centre;
            s.runners.push_back(r);
        } else if (what == "object") {
            Shot::Object o{};
            in >> o.lane >> o.kind >> o.x >> o.y >> o.z >> o.sx >> o.sz;
            s.objects.push_back(o);
        } else if (what == "marker" || what == "rival") {
            int i;
            Shot::Actor a{};
            in >> i >> a.x >> a.y >> a.z;
            if (what == "rival") {
                in >> a.rival;
            }
            (what == "rival" ? s.rivals : s.markers).push_back(a);
        }
    }
    return s;
}

// Pixels within `radius` of the point that are near the colour.
int CountNear(const Testing::Capture& shot, Point p, int radius, const Rgb& colour) {
    int n = 0;
    for (int dy = -radius; dy <= radius; dy++) {
        for (int dx = -radius; dx <= radius; dx++) {
            n += Testing::ColourNear(Testing::PixelAt(shot, p.x + float(dx), p.y + float(dy)), colour, 14);
        }
    }
    return n;
}

// The floor picture's stripe of texel row `row` of sprite 226: even stripes of eight rows in the
// first colour, odd ones in the colour of their 32-row block.
Rgb FloorTexel(int row) {
    return (row / 8) % 2 == 0 ? Stored(SynthCart::kSynthLaneRaceFloor) : Stored(SynthCart::kSynthLaneRaceBlocks[row / 32]);
}

// The number frames' colours of the small sprite file 434 (frame n: n % 3 of the three).
Rgb NumberColour(int number) {
    return Stored(SynthCart::kSynthLaneRaceNumbers[number % 3]);
}

// Pixels below the pre-game page's panels (rows 166-239) in the runners' red as the fade to white
// leaves it: the runners' (220, 40, 40) and the clear colour's (57, 0, 0) fade alike, so a runner's
// red stands well above the red of the screen's corner, with green and blue alike. None while the
// fade has (nearly) whitened the corner.
int RunnerRedBelowThePage(const Testing::Capture& shot) {
    const Rgb corner = Testing::PixelAt(shot, 1, 1);
    const int background = corner.r - corner.g;
    if (background < 8) {
        return 0;
    }
    int n = 0;
    for (int y = 166; y < 240; y++) {
        for (int x = 0; x < 320; x++) {
            const Rgb c = Testing::PixelAt(shot, float(x), float(y));
            n += c.r - c.g >= 2 * background + 8 && std::abs(c.g - c.b) <= 12;
        }
    }
    return n;
}

// Pixels of the whole picture near the colour.
int CountAll(const Testing::Capture& shot, const Rgb& colour) {
    int n = 0;
    for (int y = 0; y < 240; y++) {
        for (int x = 0; x < 320; x++) {
            n += Testing::ColourNear(Testing::PixelAt(shot, float(x), float(y)), colour, 14);
        }
    }
    return n;
}

TEST(LaneRaceScreenProgram, AHeldRaceFrameShowsTheFloorsBlocksRunnersCourseMarkersAndRivals) {
    Testing::ProgramRunOptions o = Testing::MiniGameProgramOptions(8);
    o.pads = {{Testing::MiniGameProgram::kStartAt, 1, Testing::MiniGameProgram::kStart},
              {Testing::MiniGameProgram::kStartAt + 4, 1, 0}};
    // The page, then every 20 retraces through the run-in, the start sweep and the countdown, then
    // every 100.
    o.shots.push_back(Testing::MiniGameProgram::kStartAt - 10);
    for (uint64_t f = Testing::MiniGameProgram::kStartAt + 10; f < 1200; f += f < 320 ? 5 : 20) {
        o.shots.push_back(f);
    }
    for (uint64_t f = 1200; f <= 2400; f += 100) {
        o.shots.push_back(f);
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "lane-race-numbers", "lane-race", "fragments"},
        o.shots.back() + 30, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[minigame]", "[resolve]", "[fragment] no", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Shot s = ReadShot(run);
    ASSERT_EQ(s.runners.size(), 4u) << run.log;
    ASSERT_EQ(s.rivals.size(), 12u) << run.log;
    const Testing::Capture* shot = Testing::StopShots(run).empty() ? nullptr : Testing::StopShots(run).back();
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "lane-race-scene-frame.png");
    const auto at = [&](float x, float y, float z) { return Testing::PixelAt(*shot, Project(s.camera, x, y, z).x, Project(s.camera, x, y, z).y); };

    // The floors: in every lane and quad, a texel row at the middle of an odd stripe the quad
    // shows (its rows run from scroll at the far edge to scroll + 32 at the near one, over the
    // block lap + q); a point something stands on (neither floor colour) is passed over.
    int floor_points = 0;
    for (int k = 0; k < 4; k++) {
        const Shot::Runner& r = s.runners[size_t(k)];
        for (int q = 0; q < 4; q++) {
            const int block = (r.lap + q) % 7;
            for (int row = 12; row < 64; row += 16) {
                if (float(row) < r.scroll + 2 || float(row) > r.scroll + 30) {
                    continue;
                }
                const float z = -600.0f + 300.0f * float(q) + 300.0f * (float(row) - r.scroll) / 32.0f;
                for (float dx : {-80.0f, 80.0f}) {
                    const Rgb got = at(r.centre + dx, 0, z);
                    bool floor = Testing::ColourNear(got, Stored(SynthCart::kSynthLaneRaceFloor), 14);
                    for (const SynthCart::Rgb& b : SynthCart::kSynthLaneRaceBlocks) {
                        floor = floor || Testing::ColourNear(got, Stored(b), 14);
                    }
                    if (!floor) {
                        continue;
                    }
                    floor_points++;
                    Testing::ExpectColourNear(got, FloorTexel(32 * block + row),
                                              "lane " + std::to_string(k) + " quad " + std::to_string(q) + " row " +
                                                  std::to_string(row) + " at x " + std::to_string(int(dx)),
                                              14);
                }
            }
        }
    }
    EXPECT_GE(floor_points, 12);

    // The runners (their flat model at 100 x runnerScale 0.75 above their place) between the
    // rival indicators over them.
    for (int k = 0; k < 4; k++) {
        const Shot::Runner& r = s.runners[size_t(k)];
        EXPECT_GT(CountNear(*shot, Project(s.camera, r.x, r.y + 75.0f, r.z), 2, Stored(SynthCart::kSynthLaneRaceRunner)), 0)
            << "runner " << k;
    }

    // The HUD icons (the runners' tinted models) run off from under the page into the course while
    // the fade to white runs; none shows below the page before START.
    const std::vector<const Testing::Capture*> shots = Testing::StopShots(run);
    EXPECT_EQ(RunnerRedBelowThePage(*shots.front()), 0);
    const Testing::Capture* run_in = nullptr;
    for (size_t i = 1; i < shots.size() && run_in == nullptr; i++) {
        if (RunnerRedBelowThePage(*shots[i]) >= 3) {
            run_in = shots[i];
        }
    }
    ASSERT_NE(run_in, nullptr) << "no picture shows the icons' run-in";
    Testing::KeepShot(*run_in, "lane-race-run-in.png");

    // The gate set: in place through the start sweep, detached before the race.
    const Rgb gate = Stored(SynthCart::kSynthLaneRaceGate);
    const Testing::Capture* gates = nullptr;
    for (const Testing::Capture* c : Testing::StopShots(run)) {
        if (gates == nullptr && c != shot && CountAll(*c, gate) > 200) {
            gates = c;
        }
    }
    ASSERT_NE(gates, nullptr) << "no picture shows the gate set";
    Testing::KeepShot(*gates, "lane-race-start-gates.png");
    EXPECT_EQ(CountAll(*shot, gate), 0);

    // The course objects (the flat models of kinds 0-8 and 10) in view.
    int objects = 0, shown = 0;
    for (const Shot::Object& ob : s.objects) {
        if (ob.kind == 9 || ob.kind == 11 || ob.z < -500 || ob.z > 500) {
            continue;
        }
        objects++;
        shown += CountNear(*shot, Project(s.camera, ob.x, ob.y, ob.z), 1, Stored(SynthCart::kSynthLaneRaceObject)) > 0;
    }
    EXPECT_GE(objects, 4);
    EXPECT_GE(shown * 2, objects) << shown << " of " << objects;

    // Each runner's marker: its arrow and its rank's frame.
    static const SynthCart::Rgb kRanks[4] = {{255, 215, 0}, {192, 192, 192}, {205, 127, 50}, {90, 90, 90}};
    for (int k = 0; k < 4; k++) {
        const Shot::Runner& r = s.runners[size_t(k)];
        const Shot::Actor& m = s.markers[size_t(k)];
        const Point p = Project(s.camera, m.x, m.y, m.z);
        EXPECT_GT(CountNear(*shot, p, 10, Stored(SynthCart::kSynthLaneRaceArrow)), 0) << "marker " << k;
        EXPECT_GT(CountNear(*shot, p, 12, Stored(kRanks[r.rank - 1])), 0) << "rank of runner " << k;
    }

    // The rival indicators in view show their rivals' numbers: the three of a lane overlap where
    // their runners run level, so in each lane at least two of them show.
    int lanes = 0;
    for (int b = 0; b < 4; b++) {
        int in_view = 0, shown_here = 0;
        for (int i = 3 * b; i < 3 * b + 3; i++) {
            const Shot::Actor& a = s.rivals[size_t(i)];
            if (a.z == -5000.0f) {
                continue;
            }
            in_view++;
            shown_here += CountNear(*shot, Project(s.camera, a.x, a.y, a.z), 10,
                                    NumberColour(s.runners[size_t(a.rival)].number)) > 0;
        }
        if (in_view > 0) {
            lanes++;
            EXPECT_GE(shown_here, std::min(in_view, 2)) << "the rival indicators of lane " << b;
        }
    }
    EXPECT_GE(lanes, 1);
}

}  // namespace
