// The pictures of a program run (SyntheticCartRun.h) that a picture test picks and keeps: the
// first stop picture in a range of frames (that a test holds for), and a picture written as a
// PNG into NORVANE_SHOT_DIR when that is set (docs/screenshots takes them by name).
#pragma once

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "testing/SyntheticCartRun.h"

namespace Testing {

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

inline void KeepShot(const Capture& shot, const char* name) {
    if (const char* dir = std::getenv("NORVANE_SHOT_DIR")) {
        const std::string path = std::string(dir) + "/" + name;
        EXPECT_NE(stbi_write_png(path.c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3), 0)
            << path;
    }
}

}  // namespace Testing
