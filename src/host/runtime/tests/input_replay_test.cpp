/*
 * Runs input recording and replay without a clock thread: Retrace calls the clock's hooks for one
 * retrace number and returns the pads the game would read. The tests compare those pads, the
 * recording's text and the printed messages, and cover the switches and file lines that settle a
 * run's flags and controllers, and the sync points that hold the replay frame. A run needs its
 * switches set first, then Prepare, then Retrace with rising numbers. Reset between two runs lets
 * one test record and then replay in the same process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_threads.h"
#include "host/runtime/input_replay.h"
#include "host/runtime/replay_table.h"
#include "host/runtime/rt_env.h"

using fake::SetSwitch;

namespace {

namespace fs = std::filesystem;

// Unset before and after each test, because a value from the shell or from an earlier test would
// change what is recorded or replayed.
const char* const kSwitches[] = {"PORT_REPLAY", "PORT_RECORD", "PORT_SYNC", "PORT_SYNC_LOG", "PORT_STOP_AT",
                                 "PORT_GAME_AUDIO", "PORT_LOAD_WAITS", "PORT_PACED_LOGO_HOLD", "PORT_ZERO_LOGO_HOLD",
                                 "PORT_TPAK_TIMING", "PORT_CONTROLLERS", "PORT_AUTOSTART", "PORT_REALTIME", "PORT_BOOT_SCENE_CHECK"};

// A file that cannot be opened gives an empty string, so the caller's comparison fails and nothing
// is thrown.
std::string read_file(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    for (std::string l; std::getline(s, l);) {
        out.push_back(l);
    }
    return out;
}

// A pad's record takes 20 bytes of the snapshot, so index 2 starts at byte 40.
uint8_t* pad(uint8_t* pads, int i) {
    return pads + i * 20;
}

// Fills the first 4 bytes of a record: the buttons as 16 bits in the host's byte order, then stick
// x and y as signed bytes. memcpy does it without an aligned pointer.
void set_pad(uint8_t* pads, int i, uint16_t button, int8_t x, int8_t y) {
    std::memcpy(pad(pads, i), &button, 2);
    pad(pads, i)[2] = static_cast<uint8_t>(x);
    pad(pads, i)[3] = static_cast<uint8_t>(y);
}

uint16_t button_of(const uint8_t* pads, int i) {
    uint16_t b;
    std::memcpy(&b, pads + i * 20, 2);
    return b;
}

class InputReplay : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep test programs running at the same time apart. Whatever
        // an earlier run left under the same name is removed first.
        dir_ = fs::temp_directory_path() / ("norvane_replay_" + std::to_string(::getpid()) + "_" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // With PORT_RECORD unset, the recording is written in this folder as last_input.rec.
        setenv("VEV_HOME", dir_.string().c_str(), 1);
        for (const char* s : kSwitches) {
            unsetenv(s);
        }
        Reset();
    }
    void TearDown() override {
        Reset();
        for (const char* s : kSwitches) {
            unsetenv(s);
        }
        rt_env_reset_for_tests();
        fs::remove_all(dir_);
    }
    // Drops the run's state and the cached switches but leaves the environment alone. A switch set
    // before a Reset, such as an empty PORT_RECORD, still holds for the next run until it is
    // changed.
    void Reset() {
        clock_reset_for_tests();
        sp_task_reset_for_tests();
        replay_reset_for_tests();
        rt_env_reset_for_tests();
    }
    // Sets up the run and installs the clock's duties, without a clock thread.
    void Prepare() {
        rt_env_reset_for_tests();
        replay_prepare();
        replay_install_clock_hooks();
    }
    // One retrace as the clock thread runs it, with these live pads; answers what was published.
    std::vector<uint8_t> Retrace(uint64_t n, const uint8_t* live = nullptr) {
        static const uint8_t kNone[kPadSnapshotBytes] = {};
        pad_publish(live != nullptr ? live : kNone);
        clock_set_retrace_for_tests(n);
        const ClockRetraceHooks& h = clock_retrace_hooks();
        // Sync points come first because they settle the replay frame, which the autostart step
        // below already uses.
        h.sync_points(n);
        uint8_t pads[kPadSnapshotBytes] = {};
        h.take_pads(pads);
        clock_apply_autostart(pads, rt_replay_frame());
        // Replay follows the live pads and autostart so that recorded pads replace both. Recording
        // follows replay so that the file holds what the game is given.
        h.replay_pads(pads);
        h.record_pads(pads);
        h.publish_pads(pads);
        OSContPad read[4];
        pad_read(read);
        std::vector<uint8_t> out(kPadSnapshotBytes);
        std::memcpy(out.data(), read, kPadSnapshotBytes);
        return out;
    }
    fs::path dir_;
};

const char kHeaderLine[] = "# vintabrevast input recording v1: frame, then button stick_x stick_y for pads 1-4";

// Frame 1 gets a change line even with nothing pressed, so a recording states where it starts. An
// end line follows every 600 frames and replay_write_end adds one for the last frame, which is why
// 1200 appears twice.
TEST_F(InputReplay, NoActivityRecordsOneChangeAtFrameOneThenEndLines) {
    Prepare();
    for (uint64_t n = 1; n <= 1200; n++) {
        Retrace(n);
    }
    replay_write_end();
    const auto lines = lines_of(read_file(dir_ / "last_input.rec"));
    std::vector<std::string> want = {kHeaderLine,
                                     "# game audio",
                                     "# load waits",
                                     "# paced logo hold",
                                     "# zero logo hold",
                                     "# tpak timing",
                                     "1 0 0 0 0 0 0 0 0 0 0 0 0",
                                     "# end 600",
                                     "# end 1200",
                                     "# end 1200"};
    EXPECT_EQ(lines, want);
}

TEST_F(InputReplay, ChangesAreRecordedAndReplayedFrameForFrame) {
    SetSwitch("PORT_CONTROLLERS", "3");
    Prepare();
    std::vector<std::vector<uint8_t>> seen;
    for (uint64_t n = 1; n <= 40; n++) {
        uint8_t live[kPadSnapshotBytes] = {};
        // A is down in frames 1, 2, 7, 8, 9, 14 and so on, with the stick following the frame
        // number. That gives presses, releases and stick changes while the button is held.
        if (n % 7 < 3) {
            set_pad(live, 0, A_BUTTON, static_cast<int8_t>(n), -static_cast<int8_t>(n));
        }
        // Frame 20 lies outside the A frames (20 % 7 is 6), so its line has zeros for the first
        // two pads and then 4096 -85 85 for the third.
        if (n == 20) {
            set_pad(live, 2, START_BUTTON, -85, 85);
        }
        live[4] = 99;  // bytes past the stick are neither compared nor recorded
        seen.push_back(Retrace(n, live));
    }
    replay_write_end();
    const std::string recorded = read_file(dir_ / "last_input.rec");
    EXPECT_NE(recorded.find("\n# controllers 1 3\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("\n20 0 0 0 0 0 0 4096 -85 85 0 0 0\n"), std::string::npos) << recorded;

    // Replay it with different live input: the game gets the recorded pads.
    Reset();
    SetSwitch("PORT_REPLAY", (dir_ / "last_input.rec").string().c_str());
    testing::internal::CaptureStdout();
    Prepare();
    for (uint64_t n = 1; n <= 41; n++) {
        uint8_t live[kPadSnapshotBytes] = {};
        // No recorded frame has B on the second pad, so it must stay hidden through frame 40 and
        // appear at 41.
        set_pad(live, 1, B_BUTTON, 5, 5);
        const auto got = Retrace(n, live);
        if (n <= 40) {
            for (int i = 0; i < 4; i++) {
                EXPECT_EQ(0, std::memcmp(got.data() + i * 20, seen[n - 1].data() + i * 20, 4)) << "frame " << n;
            }
        } else {
            EXPECT_EQ(button_of(got.data(), 1), B_BUTTON) << "live input after the end";
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[input] replaying "), std::string::npos) << out;
    EXPECT_NE(out.find("[input] replay finished at frame 40, live input from here"), std::string::npos) << out;
    // The continued recording of the replayed run, and the replayed file left as it was.
    EXPECT_EQ(read_file(dir_ / "last_input.rec"), recorded);
    // The replayed file has the default recording name, so the new recording goes to another file
    // instead of overwriting its own source.
    EXPECT_TRUE(fs::exists(dir_ / "last_input_continued.rec"));
}

TEST_F(InputReplay, RecordingPaths) {
    write_file(dir_ / "mine.rec", std::string(kHeaderLine) + "\n1 0 0 0 0 0 0 0 0 0 0 0 0\n");
    // Seen from inside dir_, this leads out and back in to the same file. The two names differ as
    // text, so comparing strings would not find them equal.
    const std::string rel = "../" + dir_.filename().string() + "/mine.rec";
    const std::string recordSame = (dir_ / "mine.rec").string();
    // An empty PORT_RECORD writes nothing.
    {
        SetSwitch("PORT_RECORD", "");
        Prepare();
        Retrace(1);
        EXPECT_FALSE(fs::exists(dir_ / "last_input.rec"));
        Reset();
    }
    // PORT_RECORD naming the replayed file through another path: the continued file instead.
    {
        const fs::path cwd = fs::current_path();
        fs::current_path(dir_);
        SetSwitch("PORT_RECORD", recordSame.c_str());
        SetSwitch("PORT_REPLAY", rel.c_str());
        testing::internal::CaptureStdout();
        Prepare();
        Retrace(1);
        testing::internal::GetCapturedStdout();
        // The working folder belongs to the whole process. It is put back before TearDown removes
        // dir_.
        fs::current_path(cwd);
        EXPECT_TRUE(fs::exists(dir_ / "last_input_continued.rec"));
        EXPECT_EQ(read_file(dir_ / "mine.rec"), std::string(kHeaderLine) + "\n1 0 0 0 0 0 0 0 0 0 0 0 0\n");
        Reset();
    }
}

TEST_F(InputReplay, RunFlags) {
    struct Case {
        const char* file;    // replayed file content, null for no replay
        const char* tpak;    // PORT_TPAK_TIMING, null for unset
        bool expect;
        bool expectNotice;
    };
    // The switch decides first, then the replayed file, then the default. With neither, the flag
    // is on; a replayed file without the line turns it off with a notice; a set switch overrides
    // the file, and no notice is printed.
    const Case cases[] = {
        {nullptr, nullptr, true, false},
        {nullptr, "0", false, false},
        {"# tpak timing\n", nullptr, true, false},
        {"# game audio\n", nullptr, false, true},
        {"# game audio\n", "1", true, false},
        {"# tpak timing\n", "0", false, false},
    };
    for (const Case& c : cases) {
        Reset();
        SetSwitch("PORT_RECORD", "");
        if (c.file != nullptr) {
            write_file(dir_ / "old.rec", c.file);
            SetSwitch("PORT_REPLAY", (dir_ / "old.rec").string().c_str());
        } else {
            SetSwitch("PORT_REPLAY", nullptr);
        }
        SetSwitch("PORT_TPAK_TIMING", c.tpak);
        testing::internal::CaptureStdout();
        // Prepare is not called: asking for the flag is enough to have the replayed file looked
        // at.
        const bool on = tpak_timing_flag();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(on, c.expect) << (c.file ? c.file : "no replay") << " / " << (c.tpak ? c.tpak : "unset");
        EXPECT_EQ(out.find("[replay] Transfer Pak timing off (the replayed recording predates it)") != std::string::npos,
                  c.expectNotice)
            << out;
    }
    SetSwitch("PORT_TPAK_TIMING", nullptr);
}

TEST_F(InputReplay, ControllerMask) {
    struct Case {
        const char* value;
        const char* file;
        unsigned mask;
    };
    // Digit d sets bit d - 1 and the first controller is in every mask, so "3" gives 4 + 1 = 5.
    // Other characters are ignored. Of several controllers lines in a file the last one counts: 1
    // and 4 give 9, without the 2 of the line before.
    const Case cases[] = {
        {"3", nullptr, 0x5}, {"", nullptr, 0x1}, {"4321x", nullptr, 0xF},
        {nullptr, "# controllers 1 2\n# controllers 1 4\n", 0x9}, {nullptr, "", 0x1},
    };
    for (const Case& c : cases) {
        Reset();
        SetSwitch("PORT_CONTROLLERS", c.value);
        if (c.file != nullptr) {
            write_file(dir_ / "c.rec", c.file);
            SetSwitch("PORT_REPLAY", (dir_ / "c.rec").string().c_str());
        } else {
            SetSwitch("PORT_REPLAY", nullptr);
        }
        EXPECT_EQ(rt_controllers_mask(), c.mask) << (c.value ? c.value : "unset");
    }
}

TEST_F(InputReplay, ParsingTheReplayFile) {
    // Both lines are over 255 bytes. The tail of the first would be a change of frame 5 if it were
    // read as a line of its own; the second has 2 + 250 + 25 = 277 bytes and would otherwise bring
    // in frame 7.
    const std::string longLine = "# " + std::string(300, 'x') + " 5 0 0 0 0 0 0 0 0 0 0 0 0\n";
    const std::string longChange = "7 " + std::string(250, ' ') + "0 0 0 0 0 0 0 0 0 0 0 0 1\n";
    write_file(dir_ / "p.rec", std::string(kHeaderLine) + "\n" +
                                   "# boot scene title\r\n"
                                   "10 1 2 3 0 0 0 0 0 0 0 0 0\n"
                                   "11 1 2 3\n"       // fewer than 13 numbers
                                   "garbage line\n"
                                   "5 32768 -1 127 0 0 0 0 0 0 0 0 0\n"  // below the previous frame: kept in order
                                   "# end 900\n" +
                                   longLine + longChange +
                                   "# end 50\n");
    ReplayFile file;
    ASSERT_TRUE(replay_parse_file((dir_ / "p.rec").string().c_str(), file));
    // The short line, the garbage and the two overlong lines are dropped. Frames 10 and 5 remain
    // in the order of the file, not sorted.
    ASSERT_EQ(file.entries.size(), 2u);
    EXPECT_EQ(file.entries[0].frame, 10u);
    EXPECT_EQ(file.entries[1].frame, 5u);
    EXPECT_EQ(button_of(file.entries[1].pads, 0), 32768);
    EXPECT_EQ(static_cast<int8_t>(file.entries[1].pads[2]), -1);
    EXPECT_EQ(file.end, 50u) << "the last end line wins";
    EXPECT_TRUE(file.hasBootScene);
    // The line ends in CR LF, and the CR must not become part of the name.
    EXPECT_EQ(file.bootScene, "title");
    EXPECT_FALSE(replay_parse_file((dir_ / "missing.rec").string().c_str(), file));

    // The unsorted line is applied in the same retrace as the one before it; the table ends at 50.
    SetSwitch("PORT_REPLAY", (dir_ / "p.rec").string().c_str());
    SetSwitch("PORT_RECORD", "");
    // Recorded with a boot scene this run does not have: only a warning here.
    SetSwitch("PORT_BOOT_SCENE_CHECK", "0");
    testing::internal::CaptureStdout();
    Prepare();
    // Entries play in file order, so frame 5 waits behind frame 10 and frame 9 still has no button
    // down. At frame 10 both are applied and the later line wins: 32768, not 1.
    EXPECT_EQ(button_of(Retrace(9).data(), 0), 0);
    const auto at10 = Retrace(10);
    EXPECT_EQ(button_of(at10.data(), 0), 32768);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("replaying 2 input changes"), std::string::npos) << out;
    EXPECT_NE(out.find("(until frame 50)"), std::string::npos) << out;
}

TEST_F(InputReplay, LinesAreMeasuredInBytesAndOnlyThoseOver255AreSkipped) {
    // A change line of frame 7 padded with spaces (before its last number) to `length` bytes.
    auto change = [](size_t length) {
        std::string line = "7 0 0 0 0 0 0 0 0 0 0 0 ";
        // The start is 24 bytes and the last number one more, so a length of 255 means 230 spaces.
        // A length under 25 would make the unsigned subtraction wrap.
        line.append(length - line.size() - 1, ' ');
        return line + "1";
    };
    // The tail of a long line, were it taken for a line of its own, is a change of frame 9.
    std::string withNul = "8";
    // A C string length would stop at the NUL and see one byte. Filled up to 255 bytes, the line
    // puts the frame 9 text just where a reader taking 255 bytes at a time would begin its next
    // piece.
    withNul.push_back('\0');
    withNul.append(255 - withNul.size(), 'x');
    withNul += "9 0 0 0 0 0 0 0 0 0 0 0 0";
    struct Case {
        const char* what;
        std::string text;
        std::vector<uint64_t> frames;
    };
    // The limit leaves out the line's end: 255 bytes pass with LF, with CR LF and with no end at
    // all, and 256 do not.
    const Case cases[] = {
        {"255 bytes", change(255) + "\n", {7}},
        {"255 bytes and a CR LF end", change(255) + "\r\n", {7}},
        {"255 bytes at the end of the file", change(255), {7}},
        {"256 bytes", change(256) + "\n", {}},
        {"a NUL early in a long line", withNul + "\n" + change(30) + "\n", {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayFile file;
        replay_parse_text(c.text, file);
        std::vector<uint64_t> frames;
        for (const ReplayEntry& e : file.entries) {
            frames.push_back(e.frame);
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(InputReplay, UnreadableReplayGoesOnWithLiveInput) {
    SetSwitch("PORT_REPLAY", (dir_ / "nope.rec").string().c_str());
    testing::internal::CaptureStdout();
    Prepare();
    uint8_t live[kPadSnapshotBytes] = {};
    set_pad(live, 0, A_BUTTON, 0, 0);
    EXPECT_EQ(button_of(Retrace(1, live).data(), 0), A_BUTTON);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[input] cannot read replay file"), std::string::npos) << out;
    // Nothing is replayed here, so the recording keeps its usual name.
    EXPECT_TRUE(fs::exists(dir_ / "last_input.rec"));
}

TEST_F(InputReplay, SyncPointHoldsTheReplayFrame) {
    struct Case {
        bool pass;            // the game passes "cmd" at retrace 200
        uint64_t releasedAt;  // first retrace whose replay frame is 121
        const char* log;
    };
    // The logged wait is the retrace of the release less the point's frame: 200 - 120 = 80, and
    // 6121 - 120 = 6001, the first wait above 6000, where the hold gives up.
    const Case cases[] = {
        {true, 200, "sync 0 cmd 120 waited 80\n"},
        {false, 6121, "sync 0 cmd 120 waited 6001 timeout\n"},
    };
    for (const Case& c : cases) {
        Reset();
        SetSwitch("PORT_RECORD", "");
        // "bad" has no frame number and is left out, hence the 2 in the message.
        SetSwitch("PORT_SYNC", "120:cmd,bad,300:move");
        SetSwitch("PORT_SYNC_LOG", (dir_ / "sync.log").string().c_str());
        testing::internal::CaptureStdout();
        Prepare();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[sync] 2 sync points"), std::string::npos) << out;
        uint64_t released = 0;
        // The loop ends at the release, before the point at frame 300 is reached, so the log has
        // one line. The bound of 7000 ends the test if the hold is not released.
        for (uint64_t n = 1; n <= 7000 && released == 0; n++) {
            // Passed ahead of Retrace(200), so that retrace already moves on to frame 121.
            if (c.pass && n == 200) {
                sync_point("move");  // not the current item
                sync_point("cmd");
            }
            Retrace(n);
            if (n <= 120) {
                ASSERT_EQ(replay_frame_number(), n);
            } else if (replay_frame_number() == 120) {
                continue;
            } else {
                ASSERT_EQ(replay_frame_number(), 121u) << n;
                released = n;
            }
        }
        EXPECT_EQ(released, c.releasedAt);
        EXPECT_EQ(read_file(dir_ / "sync.log"), c.log);
    }
}

TEST_F(InputReplay, ExtraButtonReadsAsZWithAnEdgeOnTheFirstRead) {
    Prepare();
    uint8_t live[kPadSnapshotBytes] = {};
    set_pad(live, 1, LZ_TRIG | A_BUTTON, 0, 0);
    auto pads = Retrace(1, live);
    EXPECT_EQ(button_of(pads.data(), 1), Z_TRIG | A_BUTTON);
    // The edge marks a change from up to down between two reads: 1 at retrace 1, 0 while held at 2
    // and let go at 3, and 1 again at 4.
    EXPECT_EQ(pad_press_edge(1), 1);
    EXPECT_EQ(pad_press_edge(0), 0);
    pads = Retrace(2, live);
    EXPECT_EQ(button_of(pads.data(), 1), Z_TRIG | A_BUTTON);
    EXPECT_EQ(pad_press_edge(1), 0) << "held, not pressed again";
    Retrace(3);
    EXPECT_EQ(pad_press_edge(1), 0);
    Retrace(4, live);
    EXPECT_EQ(pad_press_edge(1), 1);
    // An index outside the four pads gives 0.
    EXPECT_EQ(pad_press_edge(4), 0);
    EXPECT_EQ(pad_press_edge(-1), 0);

    // While the enhancements hold the read tick, the extra button is dropped, not turned into Z.
    pad_set_hold_tick([] { return 1; });
    // Lets the buttons go, so that retrace 6 is a new press.
    Retrace(5);
    pads = Retrace(6, live);
    EXPECT_EQ(button_of(pads.data(), 1), A_BUTTON);
    EXPECT_EQ(pad_press_edge(1), 1) << "the edge still counts";
}

}  // namespace

// A table set again (a test's second pad script) plays from its own first entry.
TEST_F(InputReplay, ASecondTablePlaysFromItsFirstEntry) {
    auto entry = [](uint64_t frame, uint16_t buttons) {
        ReplayEntry e;
        e.frame = frame;
        pad_record_set_buttons(e.pads, buttons);
        return e;
    };
    uint8_t pads[kPadSnapshotBytes] = {};
    replay_table_set({entry(1, 0x8000), entry(2, 0x4000), entry(3, 0)}, 3);
    for (uint64_t f = 1; f <= 3; f++) {
        replay_table_pads(f, pads);
    }
    // The first table has been played to its last entry. A position kept from it would pass over
    // the new table's entries.
    replay_table_set({entry(10, 0x2000), entry(12, 0x1000)}, 12);
    // The fill makes sure that a released pad is written as 0 and not just left untouched.
    std::memset(pads, 0xAA, sizeof pads);
    replay_table_pads(9, pads);
    EXPECT_EQ(pad_record_buttons(pads), 0);  // released until its first entry
    replay_table_pads(10, pads);
    EXPECT_EQ(pad_record_buttons(pads), 0x2000);
    // Frame 12 is also the table's end, so the end frame itself still comes from the table.
    replay_table_pads(12, pads);
    EXPECT_EQ(pad_record_buttons(pads), 0x1000);
    replay_table_reset();
}
