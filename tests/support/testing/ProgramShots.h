// The pictures of a program run (SyntheticCartRun.h) that a picture test picks and keeps: the
// stop pictures in order, the first stop picture in a range of frames (that a test holds for), the
// pixels of a rectangle that differ from a colour, read-back colours against the synthetic image's
// (as made, or as a 5-bit buffer keeps them), and a picture written as a PNG into
// NORVANE_SHOT_DIR when that is set (docs/screenshots takes them by name).
#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "synth_cart/Formats.h"
#include "testing/SyntheticCartRun.h"

namespace Testing {

// The pixel of a picture at (x, y) of the game's 320 x 240 screen, whatever size it was read back at.
inline Rgb PixelAt(const Capture& shot, float x, float y) {
    const size_t px = size_t(x * float(shot.width) / 320.0f), py = size_t(y * float(shot.height) / 240.0f);
    const uint8_t* p = &shot.rgb[(py * size_t(shot.width) + px) * 3];
    return {p[0], p[1], p[2]};
}

// An 8-bit channel as a 5-bit texture or frame buffer keeps it: its five high bits, widened back.
inline int Stored5(int v) {
    const int five = v >> 3;
    return (five << 3) | (five >> 2);
}

// A synthetic image's colour as a 5-bit texture or frame buffer keeps it.
inline Rgb StoredRgb(const SynthCart::Rgb& c) {
    return {Stored5(c.r), Stored5(c.g), Stored5(c.b)};
}

// Whether each channel of a read-back pixel is within `tolerance` of the colour expected.
inline bool ColourNear(const Rgb& got, const Rgb& want, int tolerance) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

// The sum of the three channels' differences between two colours.
inline int ColourDistance(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// As ColourNear above, for a colour the synthetic image was made with, as it stands there. (A
// template, so that a colour written as a braced list still means the one above.)
template <typename Colour>
    requires std::same_as<Colour, SynthCart::Rgb>
bool ColourNear(const Rgb& got, const Colour& want, int tolerance = 24) {
    return ColourNear(got, Rgb{want.r, want.g, want.b}, tolerance);
}

// Whether some pixel of the rectangle (640 x 480 screen coordinates; what lies off the screen
// is passed over) is within `tolerance` of the colour.
inline bool AnyPixelNear(const Capture& shot, int x, int y, int w, int h, const SynthCart::Rgb& want,
                         int tolerance = 24) {
    for (int py = y; py < y + h; py++) {
        for (int px = x; px < x + w; px++) {
            if (px >= 0 && px < 640 && py >= 0 && py < 480 && ColourNear(ScreenPixel(shot, px, py), want, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

// As ColourNear; a failure names both colours.
inline void ExpectColourNear(const Rgb& got, const Rgb& want, const std::string& what, int tolerance) {
    EXPECT_TRUE(ColourNear(got, want, tolerance)) << what << ": " << got.r << "," << got.g << "," << got.b << " for " << want.r << "," << want.g
                      << "," << want.b << " (within " << tolerance << ")";
}

template <typename Colour>
    requires std::same_as<Colour, SynthCart::Rgb>
void ExpectColourNear(const Rgb& got, const Colour& want, const std::string& what, int tolerance) {
    ExpectColourNear(got, Rgb{want.r, want.g, want.b}, what, tolerance);
}

// The frames from `from` up to (not with) `to`, `step` apart: where a run takes its pictures.
inline std::vector<uint64_t> EveryFrame(uint64_t from, uint64_t to, uint64_t step) {
    std::vector<uint64_t> frames;
    for (uint64_t f = from; f < to; f += step) {
        frames.push_back(f);
    }
    return frames;
}

// The first "stop_<frame>.ppm" picture with from <= frame < to for which test holds; null when none.
template <typename Test>
const Capture* FirstShot(const ProgramRun& run, uint64_t from, uint64_t to, Test test) {
    for (const Capture& c : run.captures) {
        unsigned long long frame = 0;
        if (std::sscanf(c.name.c_str(), "stop_%llu.ppm", &frame) == 1 && frame >= from && frame < to && test(c)) {
            return &c;
        }
    }
    return nullptr;
}

inline const Capture* FirstShot(const ProgramRun& run, uint64_t from, uint64_t to) {
    return FirstShot(run, from, to, [](const Capture&) { return true; });
}

// The pictures taken at the PORT_SHOT_AT frames, in order.
inline std::vector<const Capture*> StopShots(const ProgramRun& run) {
    std::vector<const Capture*> out;
    for (const Capture& c : run.captures) {
        if (c.name.rfind("stop_", 0) == 0) {
            out.push_back(&c);
        }
    }
    return out;
}

// Pixels of the rectangle (console coordinates) that differ from the colour by more than the
// tolerance in a channel.
inline int DifferingPixels(const Capture& shot, int x0, int y0, int x1, int y1, Rgb colour, int tolerance = 24) {
    int n = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const Rgb c = ScreenPixel(shot, x, y);
            n += std::abs(c.r - colour.r) > tolerance || std::abs(c.g - colour.g) > tolerance ||
                 std::abs(c.b - colour.b) > tolerance;
        }
    }
    return n;
}

inline void KeepShot(const Capture& shot, const char* name) {
    if (const char* dir = std::getenv("NORVANE_SHOT_DIR")) {
        const std::string path = std::string(dir) + "/" + name;
        EXPECT_NE(stbi_write_png(path.c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3), 0)
            << path;
    }
}

}  // namespace Testing
