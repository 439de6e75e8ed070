// The program's start-up end to end: the test program with a fake game in place of the game's
// boot, run as a child in a fresh application folder: the refused images (missing, folder, FIFO,
// device, wrong size, a 4 GiB sparse file), the window's placement across runs and SIGTERM, the
// unwritable folder, the video drivers that open no OpenGL window, a display busy for two seconds
// (an Xvfb of the test's own filled to its most clients, testing/PrivateDisplay.h), the key test
// reaching pad 1, and the stop frame of the CPU-drawn picture. The stop frame is taken at the
// frame's graphics task, before its CPU present, so it shows the picture swapped at the frame
// before. By hand, under a display:
//
//   PORT_ANY_ROM=1 PORT_QUIT_AT=120 PORT_TRACE_STARTUP=1 VEV_HOME=/tmp/home build/norvane_fake_game any.bin
//   FAKE_GAME_SWAP=1 PORT_SHOT_AT=120 PORT_QUIT_AT=130 PORT_SCREENSHOT_DIR=/tmp/shots PORT_ANY_ROM=1
//       VEV_HOME=/tmp/home build/norvane_fake_game any.bin      (one command; writes stop_00120.ppm)
//
// Install.RunsForAnotherUser (scripts/CMakeLists.txt, label setup) installs the build into a prefix
// and runs it, and a copy of the build folder's program, as nobody with --help.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <nlohmann/json.hpp>

#include "fake_game/FakeGamePattern.h"
#include "app/RomCheck.h"
#include "host/runtime/Sha1.h"
#include "app/StartUp.h"
#include "host/save/AtomicSave.h"
#include "testing/ChildProcess.h"
#include "testing/PrivateDisplay.h"
#include "testing/TempDir.h"

#ifndef NORVANE_FAKE_GAME
#error "NORVANE_FAKE_GAME must name the program under test"
#endif

namespace {

struct ChildRun {
    int status = -1;
    std::string err;
};

// Runs the fake-game program with the environment given (VAR=value ...) and the argument; the
// application folder is the temporary folder.
// A time limit (seconds), when given, ends a child that hangs (status 124).
ChildRun Start(const Testing::TempDir& home, const std::string& env, const std::string& argument, int limit = 0) {
    const std::string timeout = limit > 0 ? "timeout " + std::to_string(limit) + " " : "";
    const std::string command = "cd '" + home.Path().string() + "' && " + timeout + "env VEV_HOME='" +
                                home.Path().string() + "' PORT_NO_MESSAGE_BOX=1 SDL_AUDIO_DRIVER=dummy " + env + " '" +
                                NORVANE_FAKE_GAME + "' " + argument + " 2>&1 >/dev/null";
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.err.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void MakeImage(const std::filesystem::path& path, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    for (size_t i = 0; i < size; i += 4096) {
        const std::string chunk(std::min<size_t>(4096, size - i), static_cast<char>(i / 4096));
        std::fwrite(chunk.data(), 1, chunk.size(), file);
    }
    std::fclose(file);
}

std::filesystem::path MakeEmpty(const std::filesystem::path& path) {
    std::fclose(std::fopen(path.c_str(), "wb"));
    return path;
}

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs a display (scripts/test runs the tests under Xvfb)";
        }
        MakeImage(home.Path() / "small.z64", 1 << 20);
    }
    Testing::TempDir home{"startup"};
};

// Whether another process holds the program's lock file within 30 s.
bool WaitUntilLocked(const std::string& lock) {
    for (int i = 0; i < 600; i++) {
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (held) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(StartUp, FakeGamePresentsQuitsAtTheFrameAndLeavesItsFiles) {
    const ChildRun first = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=120 PORT_TRACE_STARTUP=1", "small.z64");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("[startup] first frame "), std::string::npos) << first.err;
    // The quit comes at the first pump pass at or past retrace 120; on a busy machine a slow pass
    // can let the clock move on by a retrace or two first.
    unsigned long long quitFrame = 0;
    const size_t quit = first.err.find("[quit] window close at frame ");
    ASSERT_NE(quit, std::string::npos) << first.err;
    EXPECT_EQ(std::sscanf(first.err.c_str() + quit, "[quit] window close at frame %llu", &quitFrame), 1);
    EXPECT_GE(quitFrame, 120u) << first.err;
    EXPECT_LT(quitFrame, 150u) << first.err;
    // The lines of standard error reach the log too, those from before it opened included.
    const std::string log = Testing::ReadText(home.Path() / "logs/norvane.log");
    for (const char* line : {"] [] [info] [startup] first frame ", "] [] [info] [quit] window close at frame ",
                             "] [] [info] [startup] reservation "}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    }
    EXPECT_EQ(Testing::ReadText(home.Path() / "gamecontrollerdb.txt").find("# SDL game controller mappings"), 0u);

    const std::string config = Testing::ReadText(home.Path() / "norvane.cfg.json");
    for (const char* migrated : {"\"ControlsVersion\": 2", "\"Mode\": 0", "\"Multiple\": 2", "\"Height\": 1080",
                                 "\"Upscale\": 2", "\"gMSAAValue\": 4", "\"Interpolate\": 1"}) {
        EXPECT_NE(config.find(migrated), std::string::npos) << migrated << " in " << config;
    }
    // The second start saves what the first one left only in memory (the values every start sets, those
    // the controller start-up writes back as it reloads the mappings) and keeps every migrated value;
    // from then on a start leaves the file as it found it.
    const ChildRun second = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64");
    EXPECT_EQ(second.status, 0) << second.err;
    const std::string settled = Testing::ReadText(home.Path() / "norvane.cfg.json");
    for (const char* kept : {"\"ControlsVersion\": 2", "\"Mode\": 0", "\"Multiple\": 2", "\"Height\": 1080",
                             "\"Upscale\": 2", "\"gMSAAValue\": 4", "\"Interpolate\": 1", "\"HasConfig\": 1",
                             "\"gSdlWindowedFullscreen\": 1"}) {
        EXPECT_NE(settled.find(kept), std::string::npos) << kept << " in " << settled;
    }
    const ChildRun third = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64");
    EXPECT_EQ(third.status, 0) << third.err;
    EXPECT_EQ(Testing::ReadText(home.Path() / "norvane.cfg.json"), settled);
}

// The stop frame of the fake game's CPU-drawn picture is that picture, scaled to the window. The
// stop frame is taken at its frame's graphics task, before that frame's present, so it shows one of
// the pictures swapped just before; each graphics task's picture differs (its red ramp moves), and
// the picture must match one of the last four at the centre of every one of its pixels, within a
// little more than one step of its 5-bit channels.
TEST_F(StartUp, TheStopFrameShowsTheCpuDrawnPicture) {
    const std::filesystem::path shots = home.Path() / "shots";
    std::filesystem::create_directories(shots);
    constexpr uint64_t kStop = 90;
    const ChildRun run = Start(home,
                               "PORT_ANY_ROM=1 FAKE_GAME_SWAP=1 PORT_SHOT_AT=" + std::to_string(kStop) +
                                   " PORT_QUIT_AT=" + std::to_string(kStop + 5) + " PORT_SCREENSHOT_DIR='" +
                                   shots.string() + "'",
                               "small.z64");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string ppm = Testing::ReadText(shots / "stop_00090.ppm");
    unsigned width = 0, height = 0, maximum = 0;
    int header = 0;
    ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %u %u %u%n", &width, &height, &maximum, &header), 3) << run.err;
    ASSERT_EQ(maximum, 255u);
    ASSERT_GE(width, 320u);
    ASSERT_GE(height, 240u);
    ASSERT_EQ(ppm.size(), static_cast<size_t>(header) + 1 + static_cast<size_t>(width) * height * 3);
    const auto* rgb = reinterpret_cast<const uint8_t*>(ppm.data() + header + 1);

    const auto wrongPixels = [&](uint64_t count) { return fake_game_pattern_misses(rgb, width, height, count); };
    size_t best = SIZE_MAX;
    uint64_t shown = 0;
    for (uint64_t count = kStop - 4; count < kStop; count++) {
        const size_t wrong = wrongPixels(count);
        if (wrong < best) {
            best = wrong;
            shown = count;
        }
    }
    EXPECT_EQ(best, 0u) << "closest: the picture of graphics task " << shown << "; " << width << " x " << height;
}

TEST_F(StartUp, VsyncComesBackOnTheStartAfterAFastOne) {
    const ChildRun fast = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=30 PORT_SPEED=2", "small.z64");
    EXPECT_EQ(fast.status, 0) << fast.err;
    std::string config = Testing::ReadText(home.Path() / "norvane.cfg.json");
    EXPECT_NE(config.find("\"gVsyncEnabled\": 0"), std::string::npos) << config;
    EXPECT_NE(config.find("\"VsyncOverridden\": 1"), std::string::npos) << config;
    EXPECT_NE(config.find("\"VsyncSaved\": 1"), std::string::npos) << config;

    const ChildRun normal = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64");
    EXPECT_EQ(normal.status, 0) << normal.err;
    config = Testing::ReadText(home.Path() / "norvane.cfg.json");
    EXPECT_NE(config.find("\"gVsyncEnabled\": 1"), std::string::npos) << config;
    
    EXPECT_EQ(config.find("VsyncOverridden"), std::string::npos) << config;
    EXPECT_EQ(config.find("VsyncSaved"), std::string::npos) << config;
}

// The size of the default screen of the display the tests run on (0 x 0 without one).
std::pair<int, int> ScreenSize() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        return {0, 0};
    }
    const std::pair<int, int> size{DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    XCloseDisplay(d);
    return size;
}

// The window's size and position are written when the window closes, and when SIGTERM ends the
// run; a stored size far beyond the display opens a window that fits it; the GUI's imgui.ini is
// written too, and the rest of the settings file stays.
TEST_F(StartUp, TheWindowsPlacementOutlivesTheRun) {
    const auto [screenWidth, screenHeight] = ScreenSize();
    ASSERT_GT(screenWidth, 0) << "no display";
    const std::filesystem::path config = home.Path() / "norvane.cfg.json";
    Testing::WriteText(config, R"({"Window":{"Width":100000,"Height":100000},"Mine":{"Kept":7}})");
    const ChildRun huge = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=20", "small.z64", 120);
    EXPECT_EQ(huge.status, 0) << huge.err;
    std::string saved = Testing::ReadText(config);
    int width = 0, height = 0;
    const auto readSize = [&](const std::string& text) {
        const nlohmann::json window = nlohmann::json::parse(text, nullptr, false).value("Window", nlohmann::json());
        width = window.is_object() ? window.value("Width", -1) : -1;
        height = window.is_object() ? window.value("Height", -1) : -1;
    };
    readSize(saved);
    EXPECT_GE(width, 320) << saved;
    EXPECT_LE(width, screenWidth) << saved;
    EXPECT_GE(height, 240) << saved;
    EXPECT_LE(height, screenHeight) << saved;
    EXPECT_NE(saved.find("\"Kept\": 7"), std::string::npos) << saved;
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "imgui.ini"));

    const ChildRun resized = Start(home, "PORT_ANY_ROM=1 PORT_DEBUG_RESIZE=5:500x400 PORT_QUIT_AT=40", "small.z64", 120);
    EXPECT_EQ(resized.status, 0) << resized.err;
    saved = Testing::ReadText(config);
    readSize(saved);
    EXPECT_EQ(width, 500) << saved;
    EXPECT_EQ(height, 400) << saved;

    // SIGTERM once the window has its new size: an orderly end with 0 that keeps it.
    const std::string script = "cd '" + home.Path().string() + "' && (env VEV_HOME='" + home.Path().string() +
                               "' PORT_NO_MESSAGE_BOX=1 SDL_AUDIO_DRIVER=dummy PORT_ANY_ROM=1 "
                               "PORT_DEBUG_RESIZE=5:520x410 '" NORVANE_FAKE_GAME "' small.z64 >/dev/null 2>term.err & "
                               "pid=$!; for i in $(seq 600); do grep -q resize term.err && break; sleep 0.1; done; "
                               "sleep 1; kill -TERM $pid; wait $pid; echo status=$?)";
    FILE* pipe = popen(script.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[64] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    EXPECT_TRUE(read);
    EXPECT_STREQ(line, "status=0\n") << Testing::ReadText(home.Path() / "term.err");
    saved = Testing::ReadText(config);
    readSize(saved);
    EXPECT_EQ(width, 520) << saved;
    EXPECT_EQ(height, 410) << saved;
}

// A program folder that cannot be written does not stop the start: one notice names it and the
// reason, the log goes to standard error, and the run ends as usual.
TEST_F(StartUp, AnUnwritableFolderStartsWithTheLogOnStandardError) {
    const std::filesystem::path file = home.Path() / "not-a-folder";
    Testing::WriteText(file, "a file");
    std::vector<std::pair<std::filesystem::path, std::string>> cases = {{file, "not a directory"}};
    const std::filesystem::path readOnly = home.Path() / "read-only";
    std::filesystem::create_directories(readOnly);
    if (::geteuid() != 0) {  // root writes anywhere
        std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.push_back({readOnly, "permission denied"});
    }
    for (const auto& [folder, reason] : cases) {
        SCOPED_TRACE(folder.string());
        const ChildRun run = Start(home, "VEV_HOME='" + folder.string() + "' PORT_ANY_ROM=1 PORT_QUIT_AT=20",
                                   "small.z64", 120);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string notice = "Norvane cannot write to its folder\n" + folder.string() + "\n(" + reason +
                                   ").\n\nSettings, saves and the log cannot be kept there;";
        EXPECT_NE(run.err.find(notice), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("[quit] window close at frame "), std::string::npos) << run.err;
        // The settings cannot be saved there: said once, not at every save of the start.
        const std::string failed = "Failed to save config file ";
        EXPECT_EQ(run.err.find(failed), run.err.rfind(failed)) << run.err;
    }
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_all);
}

TEST_F(StartUp, BootStepInstallsTheLinkTablesBeforeTheGameStarts) {
    const ChildRun audit = Start(home, "PORT_ANY_ROM=1 PORT_LIFT_AUDIT=1", "small.z64");
    EXPECT_EQ(audit.status, 0) << audit.err;
    EXPECT_NE(audit.err.find("[lift] audit: "), std::string::npos) << audit.err;
}

TEST_F(StartUp, RefusedStartsEndWithOneBeforeAnyWindow) {
    MakeImage(home.Path() / "image.z64", Port::kRomImageSize);
    const std::string digest = sha1_file((home.Path() / "image.z64").string());
    const auto wrongRom = [](const std::string& name, const std::string& found) {
        return name + " is not the original Vintari Brevast 2 (USA) ROM.\n\n" + found + "\nexpected " +
               Port::RomExpectedDigests().front() +
               " (67108864 bytes, .z64)\n\nA different revision, a patched or translated ROM or a damaged dump does "
               "not work with the port.\n";
    };
    // A wrong size is refused without reading the file: a 4 GiB file (sparse here) is never hashed.
    MakeImage(home.Path() / "short.z64", 67108863);
    std::filesystem::resize_file(MakeEmpty(home.Path() / "huge.z64"), uint64_t{4} << 30);
    std::filesystem::create_directories(home.Path() / "folder.z64");
    ASSERT_EQ(::mkfifo((home.Path() / "pipe.z64").c_str(), 0600), 0);
    // Half of the game's image, its header and all: a copy cut off on its way.
    MakeImage(home.Path() / "cut.z64", Port::kRomImageSize / 2);
    {
        FILE* cut = std::fopen((home.Path() / "cut.z64").c_str(), "r+b");
        ASSERT_NE(cut, nullptr);
        std::fwrite("\x80\x37\x12\x40", 1, 4, cut);
        std::fseek(cut, 0x20, SEEK_SET);
        std::fputs("VINTARI BREVAST 2", cut);
        std::fclose(cut);
    }
    MakeImage(home.Path() / "locked.z64", 4096);
    std::filesystem::permissions(home.Path() / "locked.z64", std::filesystem::perms::none);
    const auto unreadable = [](const std::string& name, const std::string& reason) {
        return "Could not read ROM '" + name + "'\nReason: " + reason +
               "\nUsage: norvane [path to Vintari Brevast 2 (USA) .z64]\n";
    };
    struct Case {
        const char* name;
        const char* argument;
        std::string err;
    };
    std::vector<Case> cases = {
        {"wrong image", "image.z64", wrongRom("image.z64", "SHA-1 " + digest + " (67108864 bytes)")},
        {"wrong size", "short.z64", wrongRom("short.z64", "(67108863 bytes)")},
        {"cut off", "cut.z64",
         "cut.z64 is shorter than the cartridge: 33554432 of its 67108864 bytes.\n\nThe file was probably cut off "
         "while it was copied or downloaded: copy the whole image again.\n"},
        {"huge file", "huge.z64", wrongRom("huge.z64", "(4294967296 bytes)")},
        {"missing file", "missing.z64", unreadable("missing.z64", "no such file or directory")},
        {"folder", "folder.z64", unreadable("folder.z64", "is a folder")},
        {"FIFO", "pipe.z64", unreadable("pipe.z64", "not a regular file")},
        {"device", "/dev/zero", unreadable("/dev/zero", "not a regular file")},
    };
    if (::geteuid() != 0) {  // root reads any file
        cases.push_back({"unreadable file", "locked.z64", unreadable("locked.z64", "permission denied")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refusal comes at once: a FIFO never waits for a writer, a huge file is never read.
        const ChildRun run = Start(home, "PORT_TRACE_STARTUP=1", c.argument, 30);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("[startup] window"), std::string::npos) << run.err;
    }
}

}  // namespace

namespace {

TEST(WrongRomText, LongPathsKeepTheWholeText) {
    const std::string path = std::string("/") + std::string(3000, 'd') + "/image.z64";
    const std::string text = rom_refusal_text(path, std::string(40, 'a'), 12);
    EXPECT_EQ(text.rfind(path + " is not the original", 0), 0u);
    const std::string tail = "does not work with the port.";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_NE(text.find("SHA-1 " + std::string(40, 'a') + " (12 bytes)\nexpected "), std::string::npos);
    EXPECT_NE(rom_refusal_text(path, "", 12).find("ROM.\n\n(12 bytes)\nexpected "), std::string::npos);
}

}  // namespace

namespace {

// A game that presents no frame still ends at the quit retrace.
TEST_F(StartUp, QuitAtEndsARunThatPresentsNoFrame) {
    const ChildRun run =
        Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=30 PORT_TRACE_STARTUP=1 FAKE_GAME_EVERY=1000000", "small.z64");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("[quit] window close at frame 30\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("[startup] first frame"), std::string::npos) << run.err;
}

// Runs the fake game on small.z64 until its standard error has held lines beginning with each of
// `wanted` in turn, then ends it with SIGTERM (an orderly end); a run that never shows them ends at
// the time limit (status 124).
ChildRun RunUntilLines(const Testing::TempDir& home, const std::string& env, const std::vector<std::string>& wanted) {
    const std::string command = "cd '" + home.Path().string() + "' && echo $$ && exec timeout 120 env VEV_HOME='" +
                                home.Path().string() + "' PORT_NO_MESSAGE_BOX=1 SDL_AUDIO_DRIVER=dummy " + env + " '" +
                                NORVANE_FAKE_GAME + "' small.z64 2>&1 >/dev/null";
    ChildRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char line[4096];
    const pid_t pid = std::fgets(line, sizeof line, pipe) != nullptr ? static_cast<pid_t>(std::atol(line)) : 0;
    size_t next = 0;
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        run.err += line;
        if (next < wanted.size() && std::string(line).rfind(wanted[next], 0) == 0 && ++next == wanted.size() &&
            pid > 0) {
            ::kill(pid, SIGTERM);
        }
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// PORT_KEYTEST's first key, arrow up, is pressed at the 60th pump that handles events and released
// at the 70th: through the default keyboard mapping pad 1 holds D-pad up in between, which
// PORT_TRACE_PADS names as it changes and the game reads.
TEST_F(StartUp, TheKeyTestsArrowUpReachesPadOneAndThePadTraceNamesIt) {
    const ChildRun run = RunUntilLines(home, "PORT_ANY_ROM=1 PORT_KEYTEST=1 PORT_TRACE_PADS=1 FAKE_GAME_PADS=1",
                                       {"[pad] button 0x0800\n", "[pad] button 0x0000\n"});
    EXPECT_EQ(run.status, 0) << run.err;
    const size_t pressed = run.err.find("[pad] button 0x0800\n");
    ASSERT_NE(pressed, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": 2048 0 0 0 0 0", pressed), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("[pad] button 0x"), pressed) << run.err;
}

// Without an image the launcher opens: a damaged configuration is set aside with one line first,
// the shot switch ends it with 0 after pass 60, and PLAY hands its choices to the game.
TEST_F(StartUp, WithoutAnImageTheLauncherRunsAndHandsOver) {
    {
        FILE* config = std::fopen((home.Path() / "norvane.cfg.json").c_str(), "wb");
        std::fputs("{", config);
        std::fclose(config);
    }
    const ChildRun shot =
        Start(home, "PORT_TRACE_STARTUP=1 PORT_LAUNCHER_SHOT='" + (home.Path() / "l.ppm").string() + "'", "", 60);
    EXPECT_EQ(shot.status, 0) << shot.err;
    size_t lines = 0;
    for (size_t at = shot.err.find("[config] "); at != std::string::npos; at = shot.err.find("[config] ", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 1u) << shot.err;
    EXPECT_NE(shot.err.find("[config] norvane.cfg.json is 1 bytes, not valid JSON ("), std::string::npos) << shot.err;
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "norvane.cfg.json.broken"));
    EXPECT_NE(shot.err.find("[startup] launcher frame"), std::string::npos) << shot.err;
    EXPECT_EQ(shot.err.find("[startup] first frame"), std::string::npos) << "no game frame";

    // An image with the game's header, accepted whatever its digest, is played from pass 2.
    std::vector<char> image(4096, 0);
    const char head[] = {'\x80', '\x37', '\x12', '\x40'};
    std::copy(head, head + 4, image.begin());
    const std::string title = "VINTARI BREVAST 2";
    std::copy(title.begin(), title.end(), image.begin() + 0x20);
    FILE* file = std::fopen((home.Path() / "game.z64").c_str(), "wb");
    std::fwrite(image.data(), 1, image.size(), file);
    std::fclose(file);
    nlohmann::json config = {{"CVars", {{"gLauncher", {{"Rom", "game.z64"}}}}}};
    FILE* out = std::fopen((home.Path() / "norvane.cfg.json").c_str(), "wb");
    std::fputs(config.dump().c_str(), out);
    std::fclose(out);
    const ChildRun play = Start(home, "PORT_ANY_ROM=1 PORT_LAUNCHER_PLAY_AFTER=2 PORT_QUIT_AT=30", "", 60);
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_NE(play.err.find("[fake] PORT_FLASH_FILE=" + (home.Path() / "saves" / "norvane.flash").string() + "\n"),
              std::string::npos)
        << play.err;
}


// Settings the program cannot read are taken from the backup the last good start left, at a start
// with an image as at the launcher's, with one line; and no later start writes defaults over that
// backup.
TEST_F(StartUp, DamagedSettingsComeBackFromTheBackupAtEveryStart) {
    const std::filesystem::path config = home.Path() / "norvane.cfg.json";
    const std::filesystem::path bak = home.Path() / "norvane.cfg.json.bak";
    Testing::WriteText(config, R"({"CVars": {"gMine": 7}})");
    const std::string shot = "PORT_LAUNCHER_SHOT='" + (home.Path() / "l.ppm").string() + "'";
    const ChildRun launcher = Start(home, shot, "", 60);
    ASSERT_EQ(launcher.status, 0) << launcher.err;
    ASSERT_NE(Testing::ReadText(bak).find("\"gMine\": 7"), std::string::npos) << Testing::ReadText(bak);

    std::string damaged = Testing::ReadText(config);
    damaged[damaged.size() / 2] = '\0';
    Testing::WriteText(config, damaged);
    const ChildRun direct = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64", 60);
    EXPECT_EQ(direct.status, 0) << direct.err;
    const std::string line = "[config] norvane.cfg.json is " + std::to_string(damaged.size()) +
                             " bytes, not valid JSON (";
    EXPECT_NE(direct.err.find(line), std::string::npos) << direct.err;
    EXPECT_NE(direct.err.find("; kept it as norvane.cfg.json.broken; restored the settings from norvane.cfg.json.bak.\n"),
              std::string::npos)
        << direct.err;
    EXPECT_EQ(direct.err.find("[config]"), direct.err.rfind("[config]")) << "said once";
    EXPECT_EQ(Testing::ReadText(home.Path() / "norvane.cfg.json.broken"), damaged);
    EXPECT_NE(Testing::ReadText(config).find("\"gMine\": 7"), std::string::npos) << Testing::ReadText(config);

    const ChildRun again = Start(home, shot, "", 60);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("[config]"), std::string::npos) << again.err;
    EXPECT_NE(Testing::ReadText(bak).find("\"gMine\": 7"), std::string::npos) << Testing::ReadText(bak);

    // A settings file that is gone is taken from the backup too, rather than defaults replacing both.
    std::filesystem::remove(config);
    const ChildRun gone = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64", 60);
    EXPECT_EQ(gone.status, 0) << gone.err;
    EXPECT_NE(gone.err.find("[config] norvane.cfg.json is missing; restored the settings from norvane.cfg.json.bak.\n"),
              std::string::npos)
        << gone.err;
    EXPECT_NE(Testing::ReadText(config).find("\"gMine\": 7"), std::string::npos) << Testing::ReadText(config);
    EXPECT_NE(Testing::ReadText(bak).find("\"gMine\": 7"), std::string::npos);
}

// Started with an image, as from the launcher, the save is saves/norvane.flash in the program's
// folder. A norvane.flash of the working folder, where such starts kept it before, is copied there
// once with the files beside it, one line saying so, the originals left in place.
TEST_F(StartUp, TheSaveLivesBesideTheProgramAndAnOldOneIsTakenAlongOnce) {
    const std::filesystem::path saves = home.Path() / "saves";
    const std::string flash = (saves / "norvane.flash").string();
    Testing::WriteText(home.Path() / "norvane.flash", std::string(0x20000, '\x42'));
    Testing::WriteText(home.Path() / "norvane.flash.memory", "memory");
    Testing::WriteText(home.Path() / "norvane.sra", "sram");
    const ChildRun first = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64", 60);
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_NE(first.err.find("[fake] PORT_FLASH_FILE=" + flash + "\n"), std::string::npos) << first.err;
    const std::string line = "[flash] the save " + (home.Path() / "norvane.flash").string() + " was copied to " +
                             flash + ", where saves go from now on; the original is left in place\n";
    EXPECT_NE(first.err.find(line), std::string::npos) << first.err;
    EXPECT_EQ(Testing::ReadText(flash), std::string(0x20000, '\x42'));
    EXPECT_EQ(Testing::ReadText(flash + ".memory"), "memory");
    EXPECT_EQ(Testing::ReadText(saves / "norvane.sra"), "sram");
    EXPECT_EQ(Testing::ReadText(home.Path() / "norvane.flash"), std::string(0x20000, '\x42'));

    // Once there, the save of the program's folder is the one: nothing is copied again.
    Testing::WriteText(home.Path() / "norvane.flash", std::string(0x20000, '\x43'));
    const ChildRun second = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64", 60);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err.find("[flash] the save"), std::string::npos) << second.err;
    EXPECT_EQ(Testing::ReadText(flash), std::string(0x20000, '\x42'));
    // A save named by PORT_FLASH_FILE stays the one.
    const ChildRun named = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5 PORT_FLASH_FILE=mine.flash", "small.z64", 60);
    EXPECT_NE(named.err.find("[fake] PORT_FLASH_FILE=mine.flash\n"), std::string::npos) << named.err;
}

// A save killed between its temporary's write and the rename leaves its temporary and a partial
// backup, marked as its folder's; the next start of that folder removes them and nothing else.
TEST_F(StartUp, TheNextStartRemovesTheLeftoversOfASaveKilledInsideItsWrite) {
    const std::filesystem::path saves = home.Path() / "saves";
    std::filesystem::create_directories(saves / "norvane.flash.backups");
    std::filesystem::create_directories(saves / "norvane.sra.backups");
    const std::string mark = "-" + SaveFolderMark(home.Path());
    const std::filesystem::path temp = saves / (".norvane-save-1800000000000000000-0" + mark);
    const std::filesystem::path part = saves / "norvane.flash.backups" / (".1800000000000000000-0" + mark + ".bak.part");
    const std::filesystem::path backup = saves / "norvane.flash.backups" / "1700000000000000000-0.bak";
    const std::filesystem::path sram_part =
        saves / "norvane.sra.backups" / (".1800000000000000001-0" + mark + ".bak.part");
    for (const auto& file : {temp, part, backup, sram_part}) {
        Testing::WriteText(file, "left");
    }
    const ChildRun run = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64", 60);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_FALSE(std::filesystem::exists(part));
    EXPECT_FALSE(std::filesystem::exists(sram_part));
    EXPECT_EQ(Testing::ReadText(backup), "left");
}

// A second copy started on the folder of a running one says so and ends before it opens a window;
// the first runs on, and once it has ended the folder is free again.
TEST_F(StartUp, ASecondCopyOnOneFolderSaysOneIsRunningAndEnds) {
    ChildRun first;
    // Joined however the test ends (a failed check returns early).
    std::jthread running([&] { first = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=300", "small.z64", 90); });
    // The lock is taken before anything else of the start: wait until the first copy holds it.
    const std::string lock = (home.Path() / "norvane.lock").string();
    ASSERT_TRUE(WaitUntilLocked(lock));
    const ChildRun second = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5 PORT_TRACE_STARTUP=1", "small.z64", 30);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find("Norvane is already running from " + home.Path().string()), std::string::npos)
        << second.err;
    EXPECT_EQ(second.err.find("[startup] window"), std::string::npos) << second.err;
    running.join();
    EXPECT_EQ(first.status, 0) << first.err;
    const ChildRun third = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64", 60);
    EXPECT_EQ(third.status, 0) << third.err;
}

// What no lock can be taken on at the lock's name (a folder, a link to nothing) does not let a
// copy start beside another: the start is refused with the reason, and it clears none of the save
// leftovers, which may be another copy's writes under way.
TEST_F(StartUp, AFolderOrADanglingLinkAtTheLocksNameRefusesTheStart) {
    const std::filesystem::path lock = home.Path() / "norvane.lock";
    const std::filesystem::path saves = home.Path() / "saves";
    std::filesystem::create_directories(saves);
    const std::filesystem::path temp = saves / (".norvane-save-1800000000000000000-0-" + SaveFolderMark(home.Path()));
    struct Case {
        const char* what;
        const char* reason;
        bool folder;
    } cases[] = {{"a folder", "is a folder", true}, {"a link to nothing", "is a link", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(lock);
        if (c.folder) {
            std::filesystem::create_directories(lock / "inside");
        } else {
            std::filesystem::create_symlink(home.Path() / "nothing", lock);
        }
        Testing::WriteText(temp, "another copy's write");
        const ChildRun run = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5 PORT_TRACE_STARTUP=1", "small.z64", 30);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("Norvane cannot start from " + home.Path().string() + ": " + lock.string() + " " +
                               c.reason),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("[startup] window"), std::string::npos) << run.err;
        EXPECT_EQ(Testing::ReadText(temp), "another copy's write");
        EXPECT_EQ(std::filesystem::symlink_status(lock).type(),
                  c.folder ? std::filesystem::file_type::directory : std::filesystem::file_type::symlink);
    }
    // With the odd entry gone the start goes on and takes the lock.
    std::filesystem::remove_all(lock);
    const ChildRun run = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64", 60);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(temp));
}

// Wherever a save lies, a start that holds its folder's lock clears only what its own folder's
// copies left beside it (by the folder's mark): another folder's copy, whose save lies in the same
// folder (this one's, or one outside both), may be writing it now, so its fresh temporary stays, as
// does an unmarked writer's, for the writers' own sweep of stale temporaries.
TEST_F(StartUp, TheStartClearsOnlyItsOwnFoldersLeftoversWhereverTheSaveLies) {
    Testing::TempDir elsewhere{"startup-elsewhere"};
    Testing::TempDir other{"startup-other"};
    const std::string own = "-" + SaveFolderMark(home.Path());
    const std::string others = "-" + SaveFolderMark(other.Path());
    for (const std::filesystem::path& folder : {home.Path() / "saves", elsewhere.Path()}) {
        SCOPED_TRACE(folder.string());
        std::filesystem::create_directories(folder);
        const std::filesystem::path mine = folder / (".norvane-save-1800000000000000000-0" + own);
        const std::filesystem::path theirs = folder / (".norvane-save-1800000000000000000-1" + others);
        const std::filesystem::path unmarked = folder / ".norvane-save-1800000000000000000-2";
        for (const auto& file : {mine, theirs, unmarked}) {
            Testing::WriteText(file, "a write");
        }
        const std::string flash = (folder / "norvane.flash").string();
        const ChildRun run = Start(home, "PORT_ANY_ROM=1 PORT_QUIT_AT=5 PORT_FLASH_FILE=" + flash, "small.z64", 60);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_FALSE(std::filesystem::exists(mine));
        EXPECT_EQ(Testing::ReadText(theirs), "a write");
        EXPECT_EQ(Testing::ReadText(unmarked), "a write");
    }
}

// The state letter of a process (R, S, Z ...), 0 when there is none.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}

// The processes whose parent is `parent`.
std::vector<pid_t> ChildrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        int ppid = 0;
        if (close != std::string::npos && std::sscanf(line.c_str() + close + 1, " %*c %d", &ppid) == 1 &&
            ppid == parent) {
            children.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return children;
}

// SIGTERM while a message box is open (the second copy's "already running" box, which SDL shows
// from a forked helper on X11) ends the program with 0, and the box goes with it: it neither stays
// on screen nor keeps what the program held.
TEST_F(StartUp, SigtermWhileAMessageBoxIsOpenEndsTheProgramAndItsBox) {
    Testing::PrivateDisplay display;
    if (display.Name().empty()) {
        GTEST_SKIP() << "no Xvfb of the test's own";
    }
    ChildRun first;
    // Joined however the test ends (a failed check returns early).
    std::jthread running([&] {
        first = Start(home, "DISPLAY=" + display.Name() + " PORT_ANY_ROM=1 PORT_QUIT_AT=400", "small.z64", 90);
    });
    const std::string lock = (home.Path() / "norvane.lock").string();
    ASSERT_TRUE(WaitUntilLocked(lock));

    const std::string err = (home.Path() / "second.err").string();
    // The second copy ends with the test, also when a check fails before it was told to.
    Testing::ChildProcess secondCopy([&] {
        const int out = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 2);
        unsetenv("PORT_NO_MESSAGE_BOX");
        setenv("VEV_HOME", home.Path().c_str(), 1);
        setenv("DISPLAY", display.Name().c_str(), 1);
        setenv("SDL_AUDIO_DRIVER", "dummy", 1);
        setenv("PORT_ANY_ROM", "1", 1);
        if (chdir(home.Path().c_str()) != 0) {
            _exit(126);
        }
        execl(NORVANE_FAKE_GAME, NORVANE_FAKE_GAME, "small.z64", static_cast<char*>(nullptr));
        _exit(127);
    });
    ASSERT_TRUE(secondCopy.Started());
    const pid_t second = secondCopy.Pid();
    // The box's helper appears, or the second copy ends without one.
    std::vector<pid_t> box;
    const auto waitEnd = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (box.empty() && kill(second, 0) == 0 && ProcessState(second) != 'Z' &&
           std::chrono::steady_clock::now() < waitEnd) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        box = ChildrenOf(second);
    }
    ASSERT_EQ(box.size(), 1u) << Testing::ReadText(err);
    EXPECT_NE(Testing::ReadText(err).find("Norvane is already running from "), std::string::npos);

    ASSERT_EQ(kill(second, SIGTERM), 0);
    int status = -1;
    for (int i = 0; i < 200 && !secondCopy.Ended(status); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    bool boxGone = false;
    for (int i = 0; i < 60 && !boxGone; i++) {
        const char state = ProcessState(box[0]);
        boxGone = state == 0 || state == 'Z' || state == 'X';
        if (!boxGone) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_TRUE(boxGone) << "the box's process " << box[0] << " is still there";
    if (!boxGone) {
        kill(box[0], SIGKILL);
    }
    running.join();
    EXPECT_EQ(first.status, 0) << first.err;
}

// Without a display (a console, an SSH session) both ways of starting say so in one sentence and
// end with 1, before any renderer is set up; nothing crashes.
TEST_F(StartUp, WithoutADisplayTheStartSaysSoAndEndsWithOne) {
    for (const char* argument : {"small.z64", ""}) {
        SCOPED_TRACE(argument);
        const ChildRun run =
            Start(home, "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEO_DRIVER=x11 PORT_ANY_ROM=1 PORT_QUIT_AT=5", argument, 30);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("Norvane found no display to open its window on ("), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("): start it from a desktop session.\n"), std::string::npos) << run.err;
        for (const char* crash : {"terminate", "Crash", "crash", "OpenGL"}) {
            EXPECT_EQ(run.err.find(crash), std::string::npos) << crash << " in " << run.err;
        }
    }
}

// A video driver that opens no OpenGL window (SDL's offscreen and dummy drivers, where a display
// is there) ends the start in one sentence that says why, with 1, not as a crash.
TEST_F(StartUp, AWindowThatCannotOpenSaysWhyAndEndsWithOne) {
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        const ChildRun run =
            Start(home, std::string("SDL_VIDEO_DRIVER=") + driver + " PORT_ANY_ROM=1 PORT_QUIT_AT=5", "small.z64", 30);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("Norvane could not open its window: "), std::string::npos) << run.err;
        for (const char* crash : {"terminate", "crash"}) {
            EXPECT_EQ(run.err.find(crash), std::string::npos) << crash << " in " << run.err;
        }
    }
}

// A display that refuses new connections for a moment (an X server at its most clients, as a
// shared virtual display under many processes is) is waited for: the start goes on once it takes
// connections again, instead of reading it as no display.
TEST_F(StartUp, ADisplayBusyForTwoSecondsIsWaitedFor) {
    Testing::PrivateDisplay display({"-maxclients", "64"});
    if (display.Name().empty()) {
        GTEST_SKIP() << "no Xvfb to fill";
    }
    std::vector<Display*> held;
    while (Display* d = XOpenDisplay(display.Name().c_str())) {
        held.push_back(d);
    }
    ASSERT_FALSE(held.empty());
    std::thread release([&held] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        for (Display* d : held) {
            XCloseDisplay(d);
        }
    });
    const ChildRun run = Start(home, "DISPLAY=" + display.Name() + " PORT_ANY_ROM=1 PORT_QUIT_AT=30", "small.z64", 60);
    release.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("found no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("[quit] window close at frame "), std::string::npos) << run.err;
}

// Whether the display's server holds a Shift key down now.
bool ShiftDownOn(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (d == nullptr) {
        return false;
    }
    char keys[32] = {};
    XQueryKeymap(d, keys);
    const KeyCode code = XKeysymToKeycode(d, XK_Shift_L);
    XCloseDisplay(d);
    return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
}

// With Auto-play on and an image that plays, a Shift held from before the start (a key really held,
// through the X test extension, on a display of the test's own, since the whole server sees it)
// shows the launcher; without it the game starts at once. Whether SDL's own modifier state knows
// the key by the check depends on when the server's key map reaches it; the keyboard state's test
// (KeyboardState.AShiftHeldDownAfterTheVideoStartedIsSeen) holds the case where it does not yet.
TEST_F(StartUp, AShiftHeldFromBeforeTheStartShowsTheLauncher) {
    // No reset when the last client leaves: a server resetting after the run refuses the key's
    // release for a moment, and the release below must reach the key the holder left down.
    Testing::PrivateDisplay display({"-noreset"});
    if (display.Name().empty()) {
        GTEST_SKIP() << "no Xvfb of the test's own";
    }
    std::string image(4096, '\0');
    image.replace(0, 4, "\x80\x37\x12\x40");
    image.replace(0x20, 17, "VINTARI BREVAST 2");
    Testing::WriteText(home.Path() / "game.z64", image);
    const std::string config = nlohmann::json{{"CVars", {{"gLauncher", {{"Rom", "game.z64"}, {"AutoPlay", 1}}}}}}.dump();
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "Shift held" : "no key");
        Testing::WriteText(home.Path() / "norvane.cfg.json", config);
        // Ended with the test, also when a check below fails.
        Testing::ChildProcess holder;
        if (held) {
            // xdotool holds the key while it runs: the server lets go of it when the client ends.
            holder = Testing::ChildProcess([&] {
                setenv("DISPLAY", display.Name().c_str(), 1);
                // The pointer away from where the window opens, so the window gets no focus.
                execlp("xdotool", "xdotool", "mousemove", "1270", "1010", "keydown", "shift", "sleep", "120",
                       static_cast<char*>(nullptr));
                _exit(127);
            });
            ASSERT_TRUE(holder.Started());
            for (int i = 0; i < 100 && !ShiftDownOn(display.Name()); i++) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            ASSERT_TRUE(ShiftDownOn(display.Name()));
        }
        const ChildRun run = Start(home,
                                   "DISPLAY=" + display.Name() + " PORT_ANY_ROM=1 PORT_TRACE_STARTUP=1 PORT_QUIT_AT=30 " +
                                       "PORT_LAUNCHER_SHOT='" + (home.Path() / "l.ppm").string() + "'",
                                   "", 60);
        if (holder.Started()) {
            holder.Signal(SIGTERM);
            holder.Wait();
            // A client that ends leaves its keys down.
            ASSERT_EQ(std::system(("DISPLAY=" + display.Name() + " xdotool keyup shift").c_str()), 0);
            ASSERT_FALSE(ShiftDownOn(display.Name()));
        }
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("[startup] launcher frame") != std::string::npos, held) << run.err;
        EXPECT_EQ(run.err.find("[fake] PORT_FLASH_FILE=") != std::string::npos, !held) << run.err;
    }
}

// A walk through the launcher as a person makes it, by its developer script: the cartridge image
// and the save typed into the path entry (no file dialog can be shown), a Game Boy cartridge for
// Transfer Pak 1, the graphics, sound, Controls and Files & help pages opened and closed, then
// PLAY: every choice reaches the game.
TEST_F(StartUp, ALauncherWalkHandsEveryChoiceToTheGame) {
    const std::filesystem::path dir = home.Path();
    auto write = [](const std::filesystem::path& path, const std::string& bytes) {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    };
    std::string image(4096, '\0');
    image.replace(0, 4, "\x80\x37\x12\x40");
    image.replace(0x20, 17, "VINTARI BREVAST 2");
    write(dir / "game.z64", image);
    write(dir / "mine.fla", std::string(0x20000, '\xFF'));
    // A first-generation cartridge and a battery save with a valid trainer checksum.
    std::string rom(0x10000, '\0');
    rom.replace(0x134, 14, "VINTARI TAMBER");
    rom[0x142] = 'E';
    rom[0x148] = 1;
    rom[0x149] = 3;
    rom[0x14A] = 1;
    uint8_t x = 0;
    for (size_t i = 0x134; i <= 0x14C; i++) {
        x = static_cast<uint8_t>(x - static_cast<uint8_t>(rom[i]) - 1);
    }
    rom[0x14D] = static_cast<char>(x);
    write(dir / "tamber.gb", rom);
    std::string save(0x8000, '\0');
    save.replace(0x2598, 4, "\x88\x95\x8E\x50");
    uint8_t sum = 0;
    for (size_t i = 0x2598; i <= 0x3522; i++) {
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(save[i]));
    }
    save[0x3523] = static_cast<char>(~sum);
    write(dir / "tamber.sav", save);

    const std::string d = dir.string();
    // Each step takes a few passes: a click is pressed in one frame and released in the next, and
    // the path entry takes the keyboard a frame after it opens.
    const std::string script = "10 click 202 509\n20 text " + d + "/game.z64\n25 key Enter\n"  // ROM
                               "40 click 500 509\n50 key Ctrl+A\n55 text " + d + "/mine.fla\n60 key Enter\n"
                               "75 click 139 253\n85 text " + d + "/tamber.gb\n90 key Enter\n"  // Pak 1
                               "105 click 390 539\n115 click 983 80\n"                           // Graphics
                               "125 click 282 539\n135 click 983 80\n"                           // Sound
                               "145 click 500 539\n155 click 983 80\n"                           // Controls
                               "165 click 972 23\n175 click 983 80\n"                            // Files & help
                               "190 click 945 485\n";                                             // PLAY
    write(dir / "walk.txt", script);
    const ChildRun run = Start(home,
                               "PORT_ANY_ROM=1 SDL_FILE_DIALOG_DRIVER=none PORT_QUIT_AT=30 PORT_LAUNCHER_SCRIPT='" +
                                   (dir / "walk.txt").string() + "'",
                               "", 120);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const std::string& line : {"[fake] PORT_FLASH_FILE=" + d + "/saves/mine-imported.flash\n",
                                   "[fake] PORT_GB_ROM=" + d + "/tamber.gb\n",
                                   "[fake] PORT_GB_SAVE=" + d + "/tamber.sav\n"}) {
        EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;
    }
}

}  // namespace
