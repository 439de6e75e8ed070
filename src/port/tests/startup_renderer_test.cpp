// The start of the program with the fake game where Direct3D 11 is the default renderer (the
// Windows build, run under Wine): a Direct3D 11 that cannot start stores OpenGL for the next start
// and ends with 1 and a clear message, and the next start runs on OpenGL; the fake game's picture
// read back from that OpenGL window. (On Linux, OpenGL is the default renderer and the stop-frame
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

#include "fake_game/FakeGamePattern.h"
#include "testing/TempDir.h"
#include "vev/platform/Platform.h"

#ifndef NORVANE_FAKE_GAME_FROM_TESTS
#error "NORVANE_FAKE_GAME_FROM_TESTS must name the program under test, relative to the test program"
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

// Runs the fake game in `home` (its program folder and working folder) with the switches given as
// NAME=value pairs; its standard error goes to err.txt there. Returns the exit code.
using Switches = std::vector<std::pair<const char*, std::string>>;

int StartFakeGame(const std::filesystem::path& home, const Switches& env) {
    std::filesystem::path program = std::filesystem::path(Vev::Platform::ExecutableDirectory()) / NORVANE_FAKE_GAME_FROM_TESTS;
    Vev::Platform::SetEnvironment("VEV_HOME", Utf8(home).c_str());
    Vev::Platform::SetEnvironment("PORT_NO_MESSAGE_BOX", "1");
    Vev::Platform::SetEnvironment("SDL_AUDIO_DRIVER", "dummy");
    for (const auto& [name, value] : env) {
        Vev::Platform::SetEnvironment(name, value.c_str());
    }
    std::filesystem::current_path(home);
    const std::string command = "\"\"" + program.make_preferred().string() + "\" small.z64 2> err.txt\"";
    const int status = std::system(command.c_str());
    for (const auto& [name, value] : env) {
        Vev::Platform::SetEnvironment(name, nullptr);
    }
    return status;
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

// The fake game's CPU-drawn picture on OpenGL, read back from the window. (It stayed black on
// Windows while the interpreter's copies of the loaded texels lay below 4 GiB, in room the heaps
// had before the low-address reservation, and were taken for console addresses.)
TEST_F(StartUpRenderer, OpenGlShowsTheFakeGamesPicture) {
    WriteAll(config, R"({"Window":{"Backend":{"Id":2,"Name":"OpenGL"}}})");
    constexpr uint64_t kStop = 90;
    const std::filesystem::path shots = home.Path() / "shots";
    std::filesystem::create_directories(shots);
    const int run = StartFakeGame(home.Path(), {{"PORT_ANY_ROM", "1"},
                                                {"FAKE_GAME_SWAP", "1"},
                                                {"PORT_SHOT_AT", std::to_string(kStop)},
                                                {"PORT_QUIT_AT", std::to_string(kStop + 5)},
                                                {"PORT_SCREENSHOT_DIR", Utf8(shots)}});
    const std::string err = ReadAll(home.Path() / "err.txt");
    EXPECT_EQ(run, 0) << err;
    const std::string ppm = ReadAll(shots / "stop_00090.ppm");
    unsigned width = 0, height = 0, maximum = 0;
    int header = 0;
    ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %u %u %u%n", &width, &height, &maximum, &header), 3) << err;
    ASSERT_GE(width, 320u);
    ASSERT_GE(height, 240u);
    ASSERT_EQ(ppm.size(), static_cast<size_t>(header) + 1 + static_cast<size_t>(width) * height * 3);
    const auto* rgb = reinterpret_cast<const uint8_t*>(ppm.data() + header + 1);
    // The picture of one of the last graphics tasks, scaled to the window (as on Linux).
    size_t best = SIZE_MAX;
    for (uint64_t count = kStop - 4; count < kStop; count++) {
        best = std::min(best, fake_game_pattern_misses(rgb, width, height, count));
    }
    EXPECT_EQ(best, 0u) << width << " x " << height << "; " << err;
}

}  // namespace
