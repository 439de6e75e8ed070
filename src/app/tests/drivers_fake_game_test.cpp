// The outside drivers end to end: the fake game run as a child with a test driver on named pipes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "testing/TempDir.h"

#ifndef NORVANE_FAKE_GAME
#error "NORVANE_FAKE_GAME must name the program under test"
#endif

namespace {

// Filled by the thread from start_fake_game, so it must outlive that thread and be read only after
// the join. The exit code stays -1 when the program could not be started or was ended by a signal.
struct GameRun {
    std::string output;
    int exitCode = -1;
};

bool has_display() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// Starts the fake game with the environment given; the result is ready once the thread is joined.
std::thread start_fake_game(const Testing::TempDir& home, const std::string& env, GameRun& run) {
    {
        // Written before the thread starts, so the child finds it. 65536 equal bytes are no real
        // cartridge, which is why the command sets PORT_ANY_ROM=1.
        std::FILE* image = std::fopen((home.Path() / "small.z64").c_str(), "wb");
        const std::string bytes(1 << 16, '\x5A');
        std::fwrite(bytes.data(), 1, bytes.size(), image);
        std::fclose(image);
    }
    // The caller's settings come after the fixed ones, so they win when a name occurs twice.
    // `timeout` ends a hung game with exit code 124, which fails the exit code check instead of
    // blocking the join for good.
    const std::string command = "cd '" + home.Path().string() + "' && exec env VEV_HOME='" + home.Path().string() +
                                "' PORT_NO_MESSAGE_BOX=1 SDL_AUDIO_DRIVER=dummy PORT_ANY_ROM=1 FAKE_GAME_PADS=1 "
                                "PORT_SPEED=max PORT_RECORD= " +
                                env + " timeout 120 '" + NORVANE_FAKE_GAME + "' small.z64 2>&1";
    // The command is captured by value because the local string is gone once this function
    // returns, while the thread goes on using it.
    return std::thread([command, &run] {
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) {
            return;
        }
        std::array<char, 4096> buffer{};
        size_t n;
        // Reading to the end before pclose keeps the pipe drained; a full pipe would stall the
        // game in the middle of its output.
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            run.output.append(buffer.data(), n);
        }
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    });
}

// The driver's side of a FIFO pair, opened in the system's order: its output (our input) first,
// then its input. False when the program never opened them.
struct DriverPipes {
    std::FILE* fromGame = nullptr;
    int toGame = -1;

    bool Open(const std::string& out, const std::string& in) {
        // Opening a FIFO for reading with O_NONBLOCK succeeds at once, even though no writer is
        // there yet.
        const int r = ::open(out.c_str(), O_RDONLY | O_NONBLOCK);
        if (r < 0) {
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Opening for writing with O_NONBLOCK fails until the game has the other end open, so this
        // polls every 5 ms for up to 60 seconds. A blocking open would hang if the game never came
        // up.
        while ((toGame = ::open(in.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::close(r);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::fcntl(r, F_SETFL, ::fcntl(r, F_GETFL) & ~O_NONBLOCK);
        ::fcntl(toGame, F_SETFL, ::fcntl(toGame, F_GETFL) & ~O_NONBLOCK);
        // Both ends are blocking again by now; otherwise fgets would give up whenever the game had
        // not yet written its next line.
        fromGame = ::fdopen(r, "r");
        return fromGame != nullptr;
    }
    // The line keeps its newline, which the tests compare. False means the game has closed its
    // end, and that is what ends the driver loops. Text beyond 8999 characters would arrive as a
    // further line.
    bool ReadLine(std::string& line) {
        line.clear();
        char buf[9000];
        if (std::fgets(buf, sizeof buf, fromGame) == nullptr) {
            return false;
        }
        line = buf;
        return true;
    }
    // Does nothing once the input is closed, so a driver loop can go on answering while it drains
    // the game's output.
    void Write(const std::string& text) {
        if (toGame >= 0 && ::write(toGame, text.data(), text.size()) < 0) {
            CloseInput();
        }
    }
    // Resetting to -1 makes a second call harmless, which the destructor relies on after a test
    // has closed the input itself.
    void CloseInput() {
        if (toGame >= 0) {
            ::close(toGame);
            toGame = -1;
        }
    }
    ~DriverPipes() {
        CloseInput();
        if (fromGame != nullptr) {
            std::fclose(fromGame);
        }
    }
};

// The pads the game read, by replay frame: "b1 x1 y1 b2 x2 y2 ..." of the last read of a frame.
std::map<unsigned long long, std::string> pads_by_frame(const std::string& out) {
    std::map<unsigned long long, std::string> pads;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        unsigned long long frame = 0;
        int used = 0;
        // %n is not counted in the result, so `used` tells whether the text after the number
        // matched too. "[fake] pads 150: 0 0 ..." gives frame 150 and used 17, and the rest of the
        // line is stored; a later read of the same frame replaces it.
        if (std::sscanf(line.c_str(), "[fake] pads %llu: %n", &frame, &used) == 1 && used > 0) {
            pads[frame] = line.substr(static_cast<size_t>(used));
        }
    }
    return pads;
}

TEST(DriversFakeGame, TheBotDrivesThePadsAndStopsTheRun) {
    if (!has_display()) {
        GTEST_SKIP() << "needs a display (scripts/test runs the tests under Xvfb)";
    }
    Testing::TempDir home{"bot"};
    const std::string out = home.File("bot.out");
    const std::string in = home.File("bot.in");
    ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(in.c_str(), 0600), 0);
    GameRun run;
    std::thread game = start_fake_game(home, "PORT_BOT_OUT=bot.out PORT_BOT_IN=bot.in PORT_BOT_FROM=2", run);
    std::vector<unsigned long long> frames;
    {
        // The inner scope closes both pipes before the join, so the game is not left waiting on a
        // driver that has stopped answering.
        DriverPipes driver;
        ASSERT_TRUE(driver.Open(out, in));
        std::string line;
        while (driver.ReadLine(line)) {
            unsigned long long f = 0;
            // sscanf returns 1 as soon as the number is read, whatever follows it, so the end of
            // the line is checked separately.
            ASSERT_EQ(std::sscanf(line.c_str(), "{\"frame\":%llu,\"v\":{", &f), 1) << line;
            EXPECT_EQ(line.substr(line.size() - 3), "}}\n") << line;
            frames.push_back(f);
            std::string reply;
            if (f >= 100 && f < 200) {
                reply += "pad 2 4096 0 0\n";
            }
            // Sent together with a valid line for pad 2, so frame 150 shows that an unknown line
            // is dropped without losing the rest of the reply.
            if (f == 150) {
                reply += "pad 5 1 1 1\n";
            }
            if (f == 300) {
                reply += "stop\n";
            }
            driver.Write(reply + "ok\n");
        }
    }
    game.join();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 2u) << "PORT_BOT_FROM";
    EXPECT_GE(frames.back(), 301u);
    EXPECT_NE(run.output.find("[bot] on, from frame 2\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[bot] unknown reply: pad 5 1 1 1\n"), std::string::npos) << run.output;
    const size_t stop = run.output.find("[stop] reached frame ");
    ASSERT_NE(stop, std::string::npos) << run.output;
    // "[stop] reached frame " is 21 characters long, so the number starts right after it.
    EXPECT_GE(std::strtoull(run.output.c_str() + stop + 21, nullptr, 10), 301u);
    const auto pads = pads_by_frame(run.output);
    ASSERT_TRUE(pads.count(150) && pads.count(250)) << run.output;
    // Twelve numbers are three for each of four pads; pad 2 fills the fourth to sixth. The 4096 is
    // there through frame 199, the last one that asked for it, and gone by 250.
    EXPECT_EQ(pads.at(150), "0 0 0 4096 0 0 0 0 0 0 0 0") << "pad 5 changes nothing";
    EXPECT_EQ(pads.at(199), "0 0 0 4096 0 0 0 0 0 0 0 0");
    EXPECT_EQ(pads.at(250), "0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_LE(pads.rbegin()->first, 302u) << "the run ends at the stop";
}

TEST(DriversFakeGame, OnlyTheBotsOutputSetWritesNothing) {
    if (!has_display()) {
        GTEST_SKIP() << "needs a display (scripts/test runs the tests under Xvfb)";
    }
    Testing::TempDir home{"bot-half"};
    GameRun run;
    // No FIFO is made and no driver runs, so the join simply waits for the game to stop at frame
    // 60.
    start_fake_game(home, "PORT_BOT_OUT=bot.out PORT_STOP_AT=60", run).join();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(home.File("bot.out")));
    EXPECT_EQ(run.output.find("[bot]"), std::string::npos) << run.output;
    // Shows that the game really ran up to the stop, so the missing file and messages do not come
    // from an early exit.
    EXPECT_NE(run.output.find("[fake] pads 59:"), std::string::npos) << run.output;
}

TEST(DriversFakeGame, ThePlannersPressesPollsAndClosedPipe) {
    if (!has_display()) {
        GTEST_SKIP() << "needs a display (scripts/test runs the tests under Xvfb)";
    }
    Testing::TempDir home{"planner"};
    const std::string out = home.File("planner.out");
    const std::string in = home.File("planner.in");
    ASSERT_EQ(::mkfifo(out.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(in.c_str(), 0600), 0);
    Testing::WriteText(home.Path() / "empty.rec", "");
    GameRun run;
    std::thread game = start_fake_game(
        home, "PORT_REPLAY=empty.rec PORT_PLANNER_OUT=planner.out PORT_PLANNER_IN=planner.in PORT_PLANNER_IDLE=100 "
              "PORT_STOP_AT=1200",
        run);
    std::string requests;
    {
        DriverPipes driver;
        ASSERT_TRUE(driver.Open(out, in));
        std::string line;
        std::string request;
        while (driver.ReadLine(line)) {
            requests += line;
            // A request is finished by a line "?", so `request` holds the last line before it and
            // only "?" is answered.
            if (line != "?\n") {
                request = line;
                continue;
            }
            if (request == "idle 100\n") {
                // The press covers three frames from 500, that is 500 to 502, and the poll is
                // asked for at frame 900.
                driver.Write("p 500 32768 3\npoll 900\nok\n");
            } else if (request == "poll 900\n") {
                driver.Write("ok\n");
                // Closed after the answer to the poll, so the game notices at its next report,
                // idle 1000. The answer to that one is dropped by Write, and no report follows
                // although the run goes on to frame 1200.
                driver.CloseInput();
            } else {
                driver.Write("ok\n");
            }
        }
    }
    game.join();
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(requests,
              "idle 100\n?\nidle 200\n?\nidle 300\n?\nidle 400\n?\nidle 500\n?\nidle 600\n?\nidle 700\n?\n"
              "idle 800\n?\npoll 900\n?\nidle 1000\n?\n")
        << "the poll comes in place of the idle report, with the (empty) state dump; the next finds the pipe closed";
    EXPECT_NE(run.output.find("[planner] on\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[planner] the script closed its pipe\n"), std::string::npos) << run.output;
    const auto pads = pads_by_frame(run.output);
    // Frames 499 and 503 lie just outside the press, so a shift or a wrong length by one frame
    // would show.
    ASSERT_TRUE(pads.count(499) && pads.count(503)) << run.output;
    EXPECT_EQ(pads.at(499), "0 0 0 0 0 0 0 0 0 0 0 0");
    for (unsigned long long f = 500; f <= 502; f++) {
        EXPECT_EQ(pads.at(f), "32768 0 0 0 0 0 0 0 0 0 0 0") << f;
    }
    EXPECT_EQ(pads.at(503), "0 0 0 0 0 0 0 0 0 0 0 0");
}

}  // namespace
