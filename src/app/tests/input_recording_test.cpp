// Recording a run of the fake game and replaying it: the program end to end, as a child.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>

#include "testing/TempDir.h"

#ifndef NORVANE_FAKE_GAME
#error "NORVANE_FAKE_GAME must name the program under test"
#endif

namespace {

// Standard output and error of the fake game run with the environment given.
std::string RunFakeGame(const Testing::TempDir& home, const std::string& env) {
    const std::string command = "cd '" + home.Path().string() + "' && env VEV_HOME='" + home.Path().string() +
                                "' PORT_NO_MESSAGE_BOX=1 SDL_AUDIO_DRIVER=dummy PORT_ANY_ROM=1 FAKE_GAME_PADS=1 " +
                                env + " '" + NORVANE_FAKE_GAME + "' small.z64 2>&1";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    pclose(pipe);
    return out;
}

// The pads the game read, by replay frame (the last read of a frame).
std::map<unsigned long long, std::string> PadsByFrame(const std::string& out) {
    std::map<unsigned long long, std::string> pads;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        unsigned long long frame = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "[fake] pads %llu:%n", &frame, &used) == 1 && used > 0) {
            pads[frame] = line.substr(static_cast<size_t>(used));
        }
    }
    return pads;
}

TEST(InputRecording, AnAutostartRunReplaysWithTheSamePadsInEveryFrame) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs a display (scripts/test runs the tests under Xvfb)";
    }
    Testing::TempDir home{"recording"};
    {
        std::FILE* image = std::fopen((home.Path() / "small.z64").c_str(), "wb");
        ASSERT_NE(image, nullptr);
        const std::string bytes(1 << 16, '\x5A');
        std::fwrite(bytes.data(), 1, bytes.size(), image);
        std::fclose(image);
    }
    const std::string recorded = RunFakeGame(home, "PORT_AUTOSTART=1 PORT_SPEED=max PORT_QUIT_AT=1300");
    const std::string rec = Testing::ReadText(home.Path() / "last_input.rec");
    ASSERT_EQ(rec.find("# vintabrevast input recording v1: frame, then button stick_x stick_y for pads 1-4\n"
                       "# game audio\n# load waits\n# paced logo hold\n# zero logo hold\n# tpak timing\n"
                       "1 0 0 0 0 0 0 0 0 0 0 0 0\n"),
              0u)
        << rec << recorded;
    EXPECT_NE(rec.find("\n# end 600\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find("\n# end 1200\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find(" 4096 0 0 0 0 0 0 0 0 0 0 0\n"), std::string::npos) << "autostart presses START: " << rec;
    const size_t last = rec.rfind("# end ");
    ASSERT_NE(last, std::string::npos);
    EXPECT_EQ(rec.find('\n', last), rec.size() - 1) << "the run ends with an end line: " << rec;

    // The recording ends at the retrace count of the first run, which at full speed runs ahead of the
    // presented frames by as much as the machine's load makes it: the replay runs longer to reach it.
    const std::string replayed = RunFakeGame(home, "PORT_SPEED=max PORT_QUIT_AT=2600 PORT_REPLAY=last_input.rec");
    EXPECT_NE(replayed.find("[input] replaying "), std::string::npos) << replayed;
    const size_t finished = replayed.find("[input] replay finished at frame ");
    ASSERT_NE(finished, std::string::npos) << replayed;
    const unsigned long long end = std::strtoull(replayed.c_str() + finished + 33, nullptr, 10);
    EXPECT_GE(end, 1200u);
    const auto a = PadsByFrame(recorded);
    const auto b = PadsByFrame(replayed);
    size_t compared = 0;
    size_t pressed = 0;
    for (const auto& [frame, pads] : b) {
        if (frame > end) {
            break;
        }
        auto it = a.find(frame);
        if (it == a.end()) {
            continue;
        }
        EXPECT_EQ(pads, it->second) << "frame " << frame;
        compared++;
        pressed += pads.rfind(" 4096 ", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(compared, 1000u);
    EXPECT_GT(pressed, 0u) << "the replay carries the recorded presses";
    EXPECT_TRUE(std::filesystem::exists(home.Path() / "last_input_continued.rec"));
}

}  // namespace
