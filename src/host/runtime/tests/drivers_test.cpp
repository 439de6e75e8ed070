// The outside drivers' line protocols over plain files: the driver's replies are written before
// the exchange, the system's lines read after it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "fake_threads.h"
#include "host/runtime/clock.h"
#include "host/runtime/drivers.h"
#include "host/runtime/input_replay.h"
#include "host/runtime/sp_task.h"
#include "testing/TempDir.h"

using fake::SetSwitch;

namespace {

// Cleared before and after each test, so a path set by one test cannot switch a driver on in the
// next.
const char* const kSwitches[] = {"PORT_BOT_OUT",     "PORT_BOT_IN",     "PORT_BOT_FROM", "PORT_PLANNER_OUT",
                                 "PORT_PLANNER_IN",  "PORT_PLANNER_IDLE", "PORT_REPLAY", "PORT_RECORD"};

// Binary mode keeps each newline as one byte. A failed open ends only this helper, since ASSERT
// returns from the function it stands in.
void write_text(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The index is zero-based: pad i starts at byte i * 20 of the 80-byte block, and its first two
// bytes are the buttons in host byte order.
uint16_t button(const uint8_t* pads, int i) {
    uint16_t b;
    std::memcpy(&b, pads + i * 20, 2);
    return b;
}

// Gives only the inside of the braces; the driver adds the frame number and the "v" object around
// it.
size_t bot_dump(char* buffer, size_t size) {
    return static_cast<size_t>(std::snprintf(buffer, size, "\"hp\":7"));
}

size_t planner_dump(char* buffer, size_t size) {
    return static_cast<size_t>(std::snprintf(buffer, size, "state\n"));
}

// Resets the clock, task, replay and driver state around each test, because all of it is global.
// The drivers are reset in TearDown, while the temporary directory still exists: members are
// destroyed only after it.
class Drivers : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kSwitches) {
            SetSwitch(name, nullptr);
        }
        SetSwitch("PORT_RECORD", "");
        clock_reset_for_tests();
        sp_task_reset_for_tests();
        replay_reset_for_tests();
        drivers_reset_for_tests();
        drivers_set_state_dumps(bot_dump, planner_dump);
    }
    void TearDown() override {
        for (const char* name : kSwitches) {
            SetSwitch(name, nullptr);
        }
        drivers_reset_for_tests();
        drivers_set_state_dumps(nullptr, nullptr);
        replay_reset_for_tests();
        sp_task_reset_for_tests();
        clock_reset_for_tests();
    }
    // The reset makes the next bot_pads open the files afresh. All replies must be in the file
    // beforehand, as nothing answers during the exchange.
    void Bot(const std::string& replies) {
        drivers_reset_for_tests();
        write_text(dir.File("bot.in"), replies);
        SetSwitch("PORT_BOT_OUT", dir.File("bot.out").c_str());
        SetSwitch("PORT_BOT_IN", dir.File("bot.in").c_str());
    }
    Testing::TempDir dir{"drivers"};
};

TEST_F(Drivers, BotRepliesSetThisRetracesPads) {
    // Numbers are cut to the field's width: 70000 - 65536 = 4464 for the buttons, -129 becomes 127
    // and 300 becomes 44 for the stick. A pad outside 1 to 4 or a line with too few numbers is
    // reported and skipped. "ok then" still ends the exchange, so "stop now" is never read.
    const struct {
        const char* replies;
        uint16_t buttons[4];
        int8_t stick1[2];
        const char* err;
    } cases[] = {
        {"pad 2 4096 0 0\nok\n", {0, 4096, 0, 0}, {0, 0}, ""},
        {"pad 5 1 2 3\nok\n", {0, 0, 0, 0}, {0, 0}, "[bot] unknown reply: pad 5 1 2 3\n"},
        {"pad 1 70000 -129 300\nok\n", {4464, 0, 0, 0}, {127, 44}, ""},
        {"pad 1 7\npad 3 9 0 0\nhello\nok then\nstop now\n", {0, 0, 9, 0}, {0, 0},
         "[bot] unknown reply: pad 1 7\n[bot] unknown reply: hello\n"},
    };
    for (const auto& c : cases) {
        Bot(c.replies);
        clock_set_retrace_for_tests(300);
        uint8_t pads[80];
        // A non-zero fill shows that pads without a reply are set to zero rather than left alone.
        std::memset(pads, 0x11, sizeof pads);
        testing::internal::CaptureStderr();
        bot_pads(pads);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, std::string("[bot] on, from frame 0\n") + c.err) << c.replies;
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(button(pads, i), c.buttons[i]) << c.replies << " pad " << i + 1;
        }
        EXPECT_EQ(static_cast<int8_t>(pads[2]), c.stick1[0]) << c.replies;
        EXPECT_EQ(static_cast<int8_t>(pads[3]), c.stick1[1]) << c.replies;
        EXPECT_EQ(Testing::ReadText(dir.File("bot.out")), "{\"frame\":300,\"v\":{\"hp\":7}}\n");
    }
}

TEST_F(Drivers, BotStopEndsAtTheNextFrameAndALongLineIsSkippedWhole) {
    // The line ends in "stop" so that a reader taking it in pieces would mistake the tail for a
    // command.
    const std::string longLine = std::string(300, 'x') + "stop\n";
    Bot(longLine + "pad 2 16 0 0\nok\nstop\nok\n");
    clock_set_retrace_for_tests(300);
    uint8_t pads[80] = {};
    testing::internal::CaptureStderr();
    bot_pads(pads);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[bot] on, from frame 0\n[bot] unknown reply: " + longLine);
    EXPECT_EQ(button(pads, 1), 16) << "the exchange went on after the long line";
    clock_set_retrace_for_tests(301);
    EXPECT_FALSE(sp_frame_check()) << "the tail of a long line is no stop";

    // The second exchange reads the "stop" at frame 301, which does not end that frame itself.
    bot_pads(pads);
    EXPECT_FALSE(sp_frame_check());
    clock_set_retrace_for_tests(302);
    EXPECT_TRUE(sp_frame_check()) << "stop at frame 301 ends the run at 302";
}

TEST_F(Drivers, BotOffOrClosed) {
    // Only the output path: off, nothing written.
    SetSwitch("PORT_BOT_OUT", dir.File("only.out").c_str());
    uint8_t pads[80];
    // The bot would overwrite this fill, so finding 0x2222 later means that it left the live input
    // alone.
    std::memset(pads, 0x22, sizeof pads);
    testing::internal::CaptureStderr();
    bot_pads(pads);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.File("only.out")));
    EXPECT_EQ(button(pads, 0), 0x2222);

    // A driver that closes its end: the pads set so far stay, then the bot is off for good.
    Bot("pad 4 8 0 0\n");
    // The replies hold no "ok", so this exchange runs into the end of the file, which counts as
    // the driver closing its end.
    clock_set_retrace_for_tests(10);
    testing::internal::CaptureStderr();
    bot_pads(pads);
    EXPECT_EQ(button(pads, 3), 8);
    EXPECT_EQ(button(pads, 0), 0);
    std::memset(pads, 0x22, sizeof pads);
    clock_set_retrace_for_tests(11);
    bot_pads(pads);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[bot] on, from frame 0\n[bot] the script closed its pipe\n");
    EXPECT_EQ(button(pads, 0), 0x2222) << "live input after the close";
    EXPECT_EQ(Testing::ReadText(dir.File("bot.out")), "{\"frame\":10,\"v\":{\"hp\":7}}\n");

    // A first frame: nothing before it.
    Bot("ok\nok\n");
    // The retrace is still 11 at the first call below, so only the second call, at 12, makes an
    // exchange.
    SetSwitch("PORT_BOT_FROM", "12");
    testing::internal::CaptureStderr();
    bot_pads(pads);
    clock_set_retrace_for_tests(12);
    bot_pads(pads);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[bot] on, from frame 12\n");
    EXPECT_EQ(Testing::ReadText(dir.File("bot.out")), "{\"frame\":12,\"v\":{\"hp\":7}}\n");

    // Paths that do not open.
    drivers_reset_for_tests();
    // The output path is still the one set by Bot, so it is the input's missing directory that
    // makes the opening fail.
    SetSwitch("PORT_BOT_IN", (dir.File("missing") + "/in").c_str());
    testing::internal::CaptureStderr();
    bot_pads(pads);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[bot] cannot open " + dir.File("bot.out") + " / " + dir.File("missing") + "/in\n");
}

TEST_F(Drivers, PlannerPressesPollsAndIdleReports) {
    write_text(dir.File("empty.rec"), "");
    write_text(dir.File("planner.in"),
               "p 500 32768 3\npoll 900\np 5 16 10\nwhat\nok\n"  // the "cmd" poll at frame 10
               "stop 1000\nok\n"                                // the poll at 900
               "");                                             // the idle report finds the end
    SetSwitch("PORT_REPLAY", dir.File("empty.rec").c_str());
    SetSwitch("PORT_PLANNER_OUT", dir.File("planner.out").c_str());
    SetSwitch("PORT_PLANNER_IN", dir.File("planner.in").c_str());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    replay_prepare();
    replay_install_clock_hooks();
    // The current hooks are copied and extended, because setting a fresh struct would drop those
    // the replay has just installed.
    ClockRetraceHooks hooks = clock_retrace_hooks();
    hooks.planner = planner_retrace;
    clock_set_retrace_hooks(hooks);
    ASSERT_TRUE(planner_open());

    clock_set_retrace_for_tests(10);
    // "cmd" sends the state and reads replies up to "ok"; "move" only writes its line and takes
    // none.
    sync_point("cmd");
    sync_point("move");
    // Runs one retrace by hand: the planner first, then the replay's pads, through which its
    // presses show. The 0x33 fill proves that a zero was written.
    const auto pad1_at = [&](uint64_t f) {
        clock_set_retrace_for_tests(f);
        clock_retrace_hooks().planner(f);
        uint8_t pads[80];
        std::memset(pads, 0x33, sizeof pads);
        clock_retrace_hooks().replay_pads(pads);
        return button(pads, 0);
    };
    // The press "p 5 16 10" covers frames 5 to 14. Read at frame 10, it is reported as late but
    // keeps its end, so it holds from 11 to 14 and is released at 15.
    EXPECT_EQ(pad1_at(11), 16) << "a press before the frame applies at the next retrace";
    EXPECT_EQ(pad1_at(14), 16);
    EXPECT_EQ(pad1_at(15), 0);
    EXPECT_EQ(pad1_at(499), 0);
    for (uint64_t f = 500; f <= 502; f++) {
        EXPECT_EQ(pad1_at(f), 32768) << f;
    }
    EXPECT_EQ(pad1_at(503), 0);
    EXPECT_EQ(pad1_at(899), 0);
    EXPECT_EQ(pad1_at(900), 0);
    // With PORT_PLANNER_IDLE unset, the idle report comes 1500 retraces after the exchange at 900:
    // not yet at 2399, but at 2400.
    EXPECT_EQ(pad1_at(2399), 0);
    EXPECT_TRUE(planner_open());
    EXPECT_EQ(pad1_at(2400), 0);
    EXPECT_FALSE(planner_open()) << "its input ended";
    // The clock is set back to the frame named by "stop 1000", which was read in the poll at 900.
    clock_set_retrace_for_tests(1000);
    EXPECT_TRUE(sp_frame_check());
    // Ends the capture begun above; the text itself is not checked.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[planner] on\n[planner] press at 5 is not after frame 10\n[planner] unknown reply: what\n"
              "[planner] the script closed its pipe\n");
    EXPECT_EQ(Testing::ReadText(dir.File("planner.out")),
              "cmd 10\nstate\n?\nmove 10\npoll 900\nstate\n?\nidle 2400\n?\n");
}

TEST_F(Drivers, PlannerOffWithoutBothPaths) {
    SetSwitch("PORT_PLANNER_IN", dir.File("in").c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(planner_open());
    sync_point("cmd");
    // Frame 5000 is well past the idle limit, yet a planner that is off stays silent.
    planner_retrace(5000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
