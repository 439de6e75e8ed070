// The scene drawing on the engine set-up: the model program (the real kernel with its graphics
// thread, the task drain and the OpenGL interpreter, under a display of its own) draws the lit,
// skinned two-joint model of model_picture.h through perspective layers on the screen and into a
// model view's image. The window's picture and the view's image, read out of game memory, hold
// the colours the lighting rule gives (ambient plus each directional light by the cosine between
// the square's normal and the light's direction, times the material's colour) where the camera's
// projection puts the two squares, the second turned by its joint into a diamond, and the
// background around them. With NORVANE_SHOT_DIR both are written there as PNGs
// (models-lit-skinned-two-joint-model.png, models-model-view-image.png). The program test
// (ModelProgram, models_program_tests, label models) starts its own Xvfb when there is no display.
// With MODEL_DEMO_SLIDE the test of the frame interpolation at 120 Hz reads the in-between pictures
// (PORT_INTERP_SHOTS) and finds the model between its two frame positions in each
// (model-slide-120hz-*.png).
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model_picture.h"
#include "synth_cart/Areas.h"
#include "testing/SyntheticCartRun.h"
#include "testing/TempDir.h"

#ifndef NORVANE_MODEL_DEMO
#error "NORVANE_MODEL_DEMO must name the program under test"
#endif

namespace {

using namespace ModelPicture;

struct Rgb {
    double r, g, b;
};

// The header and the drawing layer's tables (the sine table the lights' directions come from).
SynthCart::Cart ModelImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            if (std::string(a.name) == "header" || std::string(a.name) == "graphics-tables") {
                a.build(cart);
            }
        }
    }
    return cart;
}

// The game's sine of a 16-bit angle: the synthetic sine table, looked up by angle >> 4.
double GameSin(uint16_t angle) {
    return std::sin(2.0 * M_PI * (angle >> 4) / 4096.0);
}
double GameCos(uint16_t angle) {
    return GameSin(uint16_t(angle + 0x4000));
}

// The lit colour of a square facing the camera: the light's direction bytes are 120 times the
// unit vector of its pitch and yaw, cut toward zero; the square's normal is +z.
Rgb Lit(const uint8_t material[3]) {
    double shade[3] = {double(kAmbient[0]), double(kAmbient[1]), double(kAmbient[2])};
    for (const Light& l : kLights) {
        const double cp = GameCos(l.pitch);
        const double d[3] = {double(int(120.0 * cp * GameSin(l.yaw))), double(int(120.0 * GameSin(l.pitch))),
                             double(int(120.0 * cp * GameCos(l.yaw)))};
        const double cosine = std::max(0.0, d[2] / std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
        const uint8_t c[3] = {l.r, l.g, l.b};
        for (int i = 0; i < 3; i++) {
            shade[i] = std::floor(shade[i] + c[i] * cosine);
        }
    }
    for (double& s : shade) {
        s = std::min(s, 255.0);
    }
    return {shade[0] * material[0] / 255.0, shade[1] * material[1] / 255.0, shade[2] * material[2] / 255.0};
}

Rgb Widened(uint16_t c) {
    auto widen = [](int v) { return double((v << 3) | (v >> 2)); };
    return {widen(c >> 11 & 31), widen(c >> 6 & 31), widen(c >> 1 & 31)};
}

// Where a point of the plane z = 0 lands in a width x height viewport of a camera on the z axis
// `distance` from the origin, fov kFov (vertical) and the viewport's aspect, in viewport pixels.
struct Point {
    double x, y;
};
Point Project(double x, double y, double distance, double width, double height) {
    const double f = 1.0 / std::tan(kFov * M_PI / 360.0);
    const double aspect = width / height;
    return {width / 2 + x * f / aspect / distance * width / 2, height / 2 - y * f / distance * height / 2};
}

// The points the test looks at, in the model's units: the first square's centre, the diamond's
// centre, a point inside the diamond beyond the unturned square's side, a point inside the
// unturned square's corner but outside the diamond, and one clear of both.
struct Probe {
    const char* what;
    double x, y;
    int material;  // -1: the background
};
std::vector<Probe> Probes() {
    const double first = kJoint0X;
    const double second = kJoint0X + kJoint1X;
    return {
        {"the first square's centre", first, 0, 0},
        {"the first square near its corner", first + 0.8 * kHalf, 0.8 * kHalf, 0},
        {"the diamond's centre", second, 0, 1},
        {"the diamond's tip beyond the square's side", second + 1.25 * kHalf, 0, 1},
        {"the unturned square's corner outside the diamond", second + 0.9 * kHalf, 0.9 * kHalf, -1},
        {"the background above the model", first, 2.2 * kHalf, -1},
    };
}

Rgb Expected(int material, uint16_t background) {
    return material < 0 ? Widened(background) : Lit(kMaterials[material]);
}

// An RGB picture as a PNG in NORVANE_SHOT_DIR (when set), each pixel `scale` times in both directions.
void WritePng(const std::string& name, int width, int height, const std::vector<uint8_t>& rgb, int scale = 1) {
    const char* dir = std::getenv("NORVANE_SHOT_DIR");
    if (dir == nullptr) {
        return;
    }
    std::vector<uint8_t> out;
    out.reserve(rgb.size() * size_t(scale * scale));
    for (int y = 0; y < height * scale; y++) {
        for (int x = 0; x < width * scale; x++) {
            const uint8_t* p = &rgb[(size_t(y / scale) * size_t(width) + size_t(x / scale)) * 3];
            out.insert(out.end(), p, p + 3);
        }
    }
    stbi_write_png((std::string(dir) + "/" + name).c_str(), width * scale, height * scale, 3, out.data(),
                   width * scale * 3);
}

// The program's retraces: the picture taken well after the view's image was written out.
constexpr uint64_t kShotAt = 100;
constexpr uint64_t kQuitAt = 150;

TEST(ModelProgram, DrawsTheLitSkinnedModelOnTheScreenAndIntoAModelView) {
    Testing::TempDir dir("model-demo");
    const std::string view_file = dir.File("view.rgba16");
    Testing::ProgramRunOptions o;
    o.program = NORVANE_MODEL_DEMO;
    o.shots = {kShotAt};
    o.env = {"MODEL_DEMO_VIEW_IMAGE=" + view_file};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(ModelImage(), kQuitAt, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[geo]", "[scene]", "[rom]", "[dma", "[threads]", "[freeze]", "[model-demo] no"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }

    // The screen: the 320 x 240 viewport scaled to the window.
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    std::printf("[models] screen picture %d x %d\n", shot->width, shot->height);
    WritePng("models-lit-skinned-two-joint-model.png", shot->width, shot->height, shot->rgb);
    for (const Probe& p : Probes()) {
        const Point at = Project(p.x, p.y, kScreenDistance, 320, 240);
        const size_t px = size_t(at.x * shot->width / 320), py = size_t(at.y * shot->height / 240);
        const uint8_t* got = &shot->rgb[(py * size_t(shot->width) + px) * 3];
        const Rgb want = Expected(p.material, kBackground);
        EXPECT_NEAR(got[0], want.r, 10) << p.what;
        EXPECT_NEAR(got[1], want.g, 10) << p.what;
        EXPECT_NEAR(got[2], want.b, 10) << p.what;
    }

    // The view's image as game memory holds it: big-endian RGBA5551, top row first.
    ASSERT_TRUE(run.Has("[model-demo] view image written")) << run.log;
    std::ifstream in(view_file, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(bytes.size(), size_t(kViewSize) * kViewSize * 2);
    std::vector<uint8_t> rgb;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        const Rgb c = Widened(uint16_t(bytes[i] << 8 | bytes[i + 1]));
        rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
    }
    WritePng("models-model-view-image.png", kViewSize, kViewSize, rgb, 4);
    for (const Probe& p : Probes()) {
        const Point at = Project(p.x, p.y, kViewDistance, kViewSize, kViewSize);
        const size_t i = size_t(at.y) * kViewSize + size_t(at.x);
        const uint16_t got = uint16_t(bytes[2 * i] << 8 | bytes[2 * i + 1]);
        const Rgb want = Expected(p.material, kViewClear);
        // Five bits a channel: within one step.
        EXPECT_NEAR(got >> 11 & 31, want.r / 8.2, 1.2) << p.what;
        EXPECT_NEAR(got >> 6 & 31, want.g / 8.2, 1.2) << p.what;
        EXPECT_NEAR(got >> 1 & 31, want.b / 8.2, 1.2) << p.what;
        EXPECT_EQ(got & 1, 1) << p.what;
    }
}

// The model's first square's left edge on the picture's middle row: the first pixel from the
// left that is not the background (-1 when there is none).
int LeftEdge(const Testing::Capture& shot) {
    const int y = shot.height / 2;
    const uint8_t* bg = &shot.rgb[size_t(y) * size_t(shot.width) * 3];
    for (int x = 0; x < shot.width; x++) {
        const uint8_t* p = &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
        if (std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 60) {
            return x;
        }
    }
    return -1;
}

// The frame interpolation on the engine set-up at the graphics page's 120 Hz: the model slides
// 12 units (24 pixels of the 640 x 480 window) to the right every game frame, a frame every two
// or more retraces; the scene graph's tags and the recorded matrices reach the interpolation,
// which draws 2 pictures per retrace a frame took. Every picture of a series (the pictures are
// drawn at once, PORT_INTERP_IMMEDIATE, so that a loaded machine cannot drop any) shows the model
// between the frame before and the frame itself, evenly, differing from both; the last is the
// frame itself. With NORVANE_SHOT_DIR the pictures of one series are written there.
TEST(ModelProgram, InBetweenPicturesAt120HzShowTheMovingModelBetweenItsFrames) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_MODEL_DEMO;
    o.files = {{"norvane.cfg.json", R"({"CVars": {"gPort": {"Interpolate": 1, "InterpolationRate": 120}}})"}};
    o.env = {"MODEL_DEMO_SLIDE=12", "PORT_INTERP_IMMEDIATE=1", "PORT_INTERP_SHOTS=40-400"};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(ModelImage(), 420, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    // The pictures by retrace: interp_<retrace>_<i>of<k>.ppm.
    struct Series {
        unsigned long long retrace = 0;
        int k = 0;
        std::vector<const Testing::Capture*> pictures;
    };
    std::vector<Series> series;
    for (const Testing::Capture& c : run.captures) {
        unsigned long long retrace = 0;
        int i = 0, k = 0;
        if (std::sscanf(c.name.c_str(), "interp_%llu_%dof%d.ppm", &retrace, &i, &k) != 3) {
            continue;
        }
        if (series.empty() || series.back().retrace != retrace) {
            series.push_back({retrace, k, {}});
        }
        series.back().pictures.push_back(&c);
    }
    int checked = 0;
    for (size_t n = 1; n < series.size(); n++) {
        const Series& s = series[n];
        const Series& before = series[n - 1];
        if (s.k < 2 || int(s.pictures.size()) != s.k) {
            continue;
        }
        const int from = LeftEdge(*before.pictures.back());  // the frame before
        const int to = LeftEdge(*s.pictures.back());          // the frame itself
        if (to - from != 24) {
            continue;  // the slide started again: a cut, no series of that kind
        }
        SCOPED_TRACE("retrace " + std::to_string(s.retrace));
        EXPECT_EQ(s.k, int(2 * (s.retrace - before.retrace))) << "two pictures per retrace at 120 Hz";
        for (int i = 1; i < s.k; i++) {
            const int edge = LeftEdge(*s.pictures[size_t(i - 1)]);
            EXPECT_GT(edge, from) << "picture " << i << " of " << s.k;
            EXPECT_LT(edge, to) << "picture " << i << " of " << s.k;
            EXPECT_NEAR(edge, from + 24.0 * i / s.k, 1.5) << "picture " << i << " of " << s.k;
        }
        if (checked++ == 0) {
            for (const Testing::Capture* c : s.pictures) {
                WritePng("model-slide-120hz-" + c->name.substr(0, c->name.size() - 4) + ".png", c->width, c->height,
                         c->rgb);
            }
        }
    }
    EXPECT_GT(checked, 0) << "no whole series of a sliding frame among " << series.size() << "\n" << run.log;
}

}  // namespace
