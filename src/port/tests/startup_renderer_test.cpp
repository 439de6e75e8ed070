// The start of the program with the fake game where Direct3D 11 is the default renderer (the
// Windows build, run under Wine): a Direct3D 11 that cannot start stores OpenGL for the next start
// and ends with 1 and a clear message, and the next start runs on OpenGL; the fake game's picture
// read back from that OpenGL window, and from the Direct3D 11 window where Direct3D 11 draws. (On Linux, OpenGL is the default renderer and the stop-frame
// test of startup_test.cpp reads the same picture back.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <stb_image_write.h>

#include "fake_game/FakeGamePattern.h"
#include "testing/TempDir.h"
#include "vev/platform/Platform.h"

#ifndef NORVANE_FAKE_GAME_FROM_TESTS
#error "NORVANE_FAKE_GAME_FROM_TESTS must name the program under test, relative to the test program"
#endif
#ifndef NORVANE_EXE_FROM_TESTS
#error "NORVANE_EXE_FROM_TESTS must name the program, relative to the test program"
#endif
#ifndef NORVANE_SYNTH_CART_FROM_TESTS
#error "NORVANE_SYNTH_CART_FROM_TESTS must name the synthetic image's writer, relative to the test program"
#endif
#ifndef NORVANE_DIRECT3D_DEFAULT
#error "NORVANE_DIRECT3D_DEFAULT must say whether Direct3D 11 is the default renderer"
#endif

namespace {

std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ReadAll(const std::filesystem::path& path) {
    std::string text;
    if (std::FILE* file = Vev::Platform::OpenFile(Utf8(path).c_str(), "rb")) {
        char chunk[65536];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            text.append(chunk, n);
        }
        std::fclose(file);
    }
    return text;
}

void WriteAll(const std::filesystem::path& path, const std::string& text) {
    if (std::FILE* file = Vev::Platform::OpenFile(Utf8(path).c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

// Runs a program of the build folder (named relative to it) in `home` (its application folder and
// working folder) with the arguments and the switches given as NAME=value pairs; its standard error
// goes to err.txt there. Returns the exit code.
using Switches = std::vector<std::pair<const char*, std::string>>;

int StartProgram(const std::filesystem::path& home, const char* fromTests, const std::string& arguments,
                 const Switches& env) {
    std::filesystem::path program = std::filesystem::path(Vev::Platform::ExecutableDirectory()) / fromTests;
    Vev::Platform::SetEnvironment("VEV_HOME", Utf8(home).c_str());
    Vev::Platform::SetEnvironment("PORT_NO_MESSAGE_BOX", "1");
    Vev::Platform::SetEnvironment("SDL_AUDIO_DRIVER", "dummy");
    for (const auto& [name, value] : env) {
        Vev::Platform::SetEnvironment(name, value.c_str());
    }
    // The test's own working folder is put back: a folder that is a process's working folder cannot
    // be removed on Windows, and the test's home would stay behind.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(home);
    const std::string command = "\"\"" + program.make_preferred().string() + "\" " + arguments + " 2> err.txt\"";
    const int status = std::system(command.c_str());
    std::filesystem::current_path(previous);
    for (const auto& [name, value] : env) {
        Vev::Platform::SetEnvironment(name, nullptr);
    }
    return status;
}

// The fake game on the 1 MiB image small.z64.
int StartFakeGame(const std::filesystem::path& home, const Switches& env) {
    return StartProgram(home, NORVANE_FAKE_GAME_FROM_TESTS, "small.z64", env);
}

class StartUpRenderer : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!NORVANE_DIRECT3D_DEFAULT) {
            GTEST_SKIP() << "Direct3D 11 is not this build's default renderer";
        }
        if (Vev::Platform::EnvironmentValue("DISPLAY").empty()) {
            GTEST_SKIP() << "needs a display (the Windows build's StartUpRendererOnWine entry has one)";
        }
        WriteAll(home.Path() / "small.z64", std::string(1 << 20, '\x11'));
    }
    Testing::TempDir home{"startup-renderer"};
    std::filesystem::path config = home.Path() / "norvane.cfg.json";
};

// (Bookworm's Wine 8, whose shader compiler refuses the programs, is such a system.)
TEST_F(StartUpRenderer, ADirect3DThatCannotStartStoresOpenGlAndEndsWithOne) {
    const int first = StartFakeGame(home.Path(), {{"PORT_ANY_ROM", "1"}, {"PORT_QUIT_AT", "30"}});
    std::string err = ReadAll(home.Path() / "err.txt");
    // Standard error in a file is in text mode on Windows: lines end in CR LF.
    err.erase(std::remove(err.begin(), err.end(), '\r'), err.end());
    if (first == 0) {
        GTEST_SKIP() << "Direct3D 11 starts here";
    }
    EXPECT_EQ(first, 1) << err;
    EXPECT_NE(err.find("The Direct3D 11 renderer stopped working.\n\n"), std::string::npos) << err;
    EXPECT_NE(err.find("OpenGL has been selected for the next launch. Please restart the game."), std::string::npos)
        << err;
    EXPECT_EQ(err.find("*** terminate"), std::string::npos) << err;
    const std::string stored = ReadAll(config);
    EXPECT_NE(stored.find("\"Id\": 2"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"Name\": \"OpenGL\""), std::string::npos) << stored;

    // The next start runs on OpenGL.
    const int second = StartFakeGame(home.Path(), {{"PORT_ANY_ROM", "1"}, {"PORT_QUIT_AT", "30"}});
    EXPECT_EQ(second, 0) << ReadAll(home.Path() / "err.txt");
}

// A first start that ended as one does where Direct3D 11 cannot start.
bool Direct3DRefused(int exitCode, const std::string& err) {
    return exitCode == 1 && err.find("The Direct3D 11 renderer stopped working.") != std::string::npos;
}

// A picture the program wrote (binary PPM): its size and RGB bytes, top row first; empty when the
// file is missing or not whole.
struct Picture {
    unsigned width = 0, height = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* At(unsigned x, unsigned y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

Picture ReadPicture(const std::filesystem::path& path) {
    const std::string ppm = ReadAll(path);
    Picture p;
    unsigned maximum = 0;
    int header = 0;
    if (std::sscanf(ppm.c_str(), "P6 %u %u %u%n", &p.width, &p.height, &maximum, &header) != 3 ||
        ppm.size() != static_cast<size_t>(header) + 1 + static_cast<size_t>(p.width) * p.height * 3) {
        return Picture{};
    }
    p.rgb.assign(ppm.begin() + header + 1, ppm.end());
    return p;
}

// The fake game's CPU-drawn picture as the stored renderer showed it, from the window's picture
// of frame 90 (PORT_SHOT_AT), the run ending 5 frames later: the exit code and what is wrong.
struct Shown {
    int exitCode = -1;
    std::string err;
    size_t misses = SIZE_MAX;  // pixels off the pattern of the closest of the last tasks' pictures
};

Shown ShowFakeGamesPicture(const std::filesystem::path& home) {
    constexpr uint64_t kStop = 90;
    const std::filesystem::path shots = home / "shots";
    std::filesystem::create_directories(shots);
    Shown shown;
    shown.exitCode = StartFakeGame(home, {{"PORT_ANY_ROM", "1"},
                                          {"FAKE_GAME_SWAP", "1"},
                                          {"PORT_SHOT_AT", std::to_string(kStop)},
                                          {"PORT_QUIT_AT", std::to_string(kStop + 5)},
                                          {"PORT_SCREENSHOT_DIR", Utf8(shots)}});
    shown.err = ReadAll(home / "err.txt");
    const Picture picture = ReadPicture(shots / "stop_00090.ppm");
    if (picture.width < 320 || picture.height < 240) {
        shown.err += "\n(no picture of frame 90 of at least 320 x 240)";
        return shown;
    }
    // The picture of one of the last graphics tasks, scaled to the window (as on Linux).
    for (uint64_t count = kStop - 4; count < kStop; count++) {
        shown.misses =
            std::min(shown.misses, fake_game_pattern_misses(picture.rgb.data(), picture.width, picture.height, count));
    }
    return shown;
}

// The fake game's CPU-drawn picture on OpenGL, read back from the window. (It stayed black on
// Windows while the interpreter's copies of the loaded texels lay below 4 GiB, in room the heaps
// had before the low-address reservation, and were taken for console addresses.)
TEST_F(StartUpRenderer, OpenGlShowsTheFakeGamesPicture) {
    WriteAll(config, R"({"Window":{"Backend":{"Id":2,"Name":"OpenGL"}}})");
    const Shown shown = ShowFakeGamesPicture(home.Path());
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.misses, 0u) << shown.err;
}

// The same picture on Direct3D 11, the default: where it draws, the first start stays on it and
// ends at PORT_QUIT_AT (also on the DXGI window, which reads no SDL events). Where it cannot start
// (bookworm's Wine 8) the test is skipped, or fails under NORVANE_EXPECT_D3D11.
TEST_F(StartUpRenderer, Direct3DShowsTheFakeGamesPicture) {
    const Shown shown = ShowFakeGamesPicture(home.Path());
    if (Direct3DRefused(shown.exitCode, shown.err)) {
        if (Vev::Platform::EnvironmentHas("NORVANE_EXPECT_D3D11")) {
            FAIL() << "Direct3D 11 did not start: " << shown.err;
        }
        GTEST_SKIP() << "Direct3D 11 does not start here";
    }
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.misses, 0u) << shown.err;
    EXPECT_EQ(ReadAll(config).find("\"Name\": \"OpenGL\""), std::string::npos) << "Direct3D 11 stays stored";
}

// The real program's first start on the synthetic image (boot areas, fragments, graphics tables,
// front end) with Direct3D 11, its default: the game reaches its main menu, drawn through Direct3D
// 11 (its picture at frame 300: the backdrop's blue), and the run ends at PORT_QUIT_AT with Direct3D
// 11 still stored. With NORVANE_SHOT_DIR the picture is written there as
// "direct3d11-main-menu.png" (docs/screenshots/direct3d11-main-menu-on-wine10.png is one, under the
// newer Wine of scripts/windows, from the cross-built norvane_synth_cart's image). Skipped (or failed under NORVANE_EXPECT_D3D11) where Direct3D 11
// cannot start.
TEST_F(StartUpRenderer, TheSyntheticImageReachesTheMainMenuOnDirect3D) {
    ASSERT_EQ(StartProgram(home.Path(), NORVANE_SYNTH_CART_FROM_TESTS, "synth.z64 --with fragments graphics-tables front-end",
                           {}),
              0)
        << ReadAll(home.Path() / "err.txt");
    const std::filesystem::path shots = home.Path() / "shots";
    std::filesystem::create_directories(shots);
    const int run = StartProgram(home.Path(), NORVANE_EXE_FROM_TESTS, "synth.z64",
                                 {{"PORT_ANY_ROM", "1"},
                                  {"PORT_TRACE_FRAGMENTS", "1"},
                                  {"PORT_SHOT_AT", "300"},
                                  {"PORT_QUIT_AT", "310"},
                                  {"PORT_SCREENSHOT_DIR", Utf8(shots)}});
    std::string err = ReadAll(home.Path() / "err.txt");
    err.erase(std::remove(err.begin(), err.end(), '\r'), err.end());
    if (Direct3DRefused(run, err)) {
        if (Vev::Platform::EnvironmentHas("NORVANE_EXPECT_D3D11")) {
            FAIL() << "Direct3D 11 did not start: " << err;
        }
        GTEST_SKIP() << "Direct3D 11 does not start here";
    }
    ASSERT_EQ(run, 0) << err;
    EXPECT_NE(err.find("(ROM 0x10F9C0)"), std::string::npos) << "the main menu's fragment was loaded\n" << err;
    EXPECT_NE(err.find("[quit] window close at frame "), std::string::npos) << err;
    EXPECT_EQ(ReadAll(config).find("\"Name\": \"OpenGL\""), std::string::npos) << "Direct3D 11 stays stored";
    const Picture menu = ReadPicture(shots / "stop_00300.ppm");
    ASSERT_GE(menu.width, 320u) << err;
    ASSERT_GE(menu.height, 240u) << err;
    // The backdrop's blue at (40, 40) of the game's 640 x 480 screen.
    const uint8_t* backdrop = menu.At(40 * menu.width / 640, 40 * menu.height / 480);
    EXPECT_GT(backdrop[2], backdrop[0] + 40) << "r " << int(backdrop[0]) << " g " << int(backdrop[1]) << " b "
                                            << int(backdrop[2]);
    if (const char* keep = std::getenv("NORVANE_SHOT_DIR")) {
        std::filesystem::create_directories(keep);
        const std::string path = Utf8(std::filesystem::path(keep) / "direct3d11-main-menu.png");
        EXPECT_NE(stbi_write_png(path.c_str(), static_cast<int>(menu.width), static_cast<int>(menu.height), 3,
                                 menu.rgb.data(), static_cast<int>(menu.width) * 3),
                  0);
    }
}

}  // namespace
