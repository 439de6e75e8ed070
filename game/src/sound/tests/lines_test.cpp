// The announcer's voice slots and the sound code's cartridge reader.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "kernel_testing.h"
#include "sound_testing.h"

using namespace SoundTesting;
using KernelTesting::Recorder;

namespace {

using PortWrite = Queued;

// The channel-port commands queued since the last call.
std::vector<PortWrite> Taken() {
    // Static, so one tap lives across calls and tests and what an earlier test left queued would
    // still turn up here; SetUp therefore calls Taken() once for its effect alone.
    static CommandTap tap;
    return tap.Take();
}

class SoundLines : public ::testing::Test {
protected:
    void SetUp() override {
        StartDriver();
        Taken();
    }
};

TEST_F(SoundLines, SpeciesAndCommentaryLinesGoToTheirSlots) {
    struct Case {
        int32_t line;
        std::vector<PortWrite> sent;  // after the third update
        const char* subtitle;         // what the subtitle hook heard, or null
    };
    // The expected values fit line = 64 x port 1 + port 0: 265 is 4 x 64 + 9 and 266 is 4 x 64 +
    // 10. For 0x2005 and 0x3005 just the low part, 5, goes through ports 0 and 1, and port 4 tells
    // them apart with 1 and 2. The channel 0 line has no port 4 write.
    const Case cases[] = {
        {265, {{0x06040000u, 9}, {0x06040001u, 4}, {0x06040002u, 100}}, nullptr},
        {266, {{0x06040100u, 10}, {0x06040101u, 4}, {0x06040102u, 100}, {0x06040104u, 1}}, nullptr},
        {0x3005, {{0x06040100u, 5}, {0x06040101u, 0}, {0x06040102u, 100}, {0x06040104u, 2}}, "subtitle_note_line 3005"},
        {0x2005, {{0x06040100u, 5}, {0x06040101u, 0}, {0x06040102u, 100}, {0x06040104u, 1}}, "subtitle_note_line 2005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The recorder's counts carry over from earlier cases, so the check below is on the
        // difference.
        const int heard = c.subtitle != nullptr ? Recorder::Get().Count(c.subtitle) : 0;
        Announcer_QueueLine(c.line, 0, 100);
        const uint32_t channel = c.line < 266 ? 0 : 1;
        EXPECT_EQ(Taken(), (std::vector<PortWrite>{{0x06040003u | channel << 8, 1}}));
        // A delay of 0 waits two updates: the second cut comes at the second, the line at the third.
        Announcer_UpdateLines();
        EXPECT_TRUE(Taken().empty());
        Announcer_UpdateLines();
        EXPECT_EQ(Taken(), (std::vector<PortWrite>{{0x06040003u | channel << 8, 1}}));
        Announcer_UpdateLines();
        EXPECT_EQ(Taken(), c.sent);
        if (c.subtitle != nullptr) {
            EXPECT_EQ(Recorder::Get().Count(c.subtitle), heard + 1);
        }
    }
}

TEST_F(SoundLines, ANewerLineReplacesThePendingOne) {
    Announcer_QueueLine(0x2001, 0, 127);
    Announcer_QueueLine(0x2002, 0, 127);
    // Checked before any update runs: the subtitle hook fires when a line is queued, so even the
    // line that is replaced and never spoken is noted.
    EXPECT_EQ(Recorder::Get().Count("subtitle_note_line 2001"), 1);
    EXPECT_EQ(Recorder::Get().Count("subtitle_note_line 2002"), 1);
    Taken();
    for (int i = 0; i < 3; i++) {
        Announcer_UpdateLines();
    }
    const std::vector<PortWrite> sent = Taken();
    ASSERT_GE(sent.size(), 2u);
    // A channel 1 line ends in four writes, ports 0, 1, 2 and 4, so the fourth from the end is its
    // port 0 write; the 2 there is from 0x2002.
    EXPECT_EQ(sent[sent.size() - 4], (PortWrite{0x06040100u, 2}));
}

// A delay of 1 is shorter than a delay of 0, which sends at the third update.
TEST_F(SoundLines, ADelayOfOneCutsAtTheFirstUpdateAndSendsAtTheSecond) {
    Announcer_QueueLine(12, 1, 90);
    Taken();
    Announcer_UpdateLines();
    EXPECT_EQ(Taken(), (std::vector<PortWrite>{{0x06040003u, 1}}));
    Announcer_UpdateLines();
    EXPECT_EQ(Taken(), (std::vector<PortWrite>{{0x06040000u, 12}, {0x06040001u, 0}, {0x06040002u, 90}}));
    Announcer_UpdateLines();
    EXPECT_TRUE(Taken().empty());
    // No line is pending any more, yet both channels get their cut on port 3.
    Announcer_StopLines();
    EXPECT_EQ(Taken(), (std::vector<PortWrite>{{0x06040003u, 1}, {0x06040103u, 1}}));
}

TEST_F(SoundLines, TheCartridgeReaderReadsInPiecesOf16KiB) {
    AudioRom_Init(2);
    KernelTesting::SetEnv("PORT_TRACE", "1");
    std::vector<uint8_t> out(0x9000, 0);
    StderrCapture capture;
    AudioRom_Read(SynthCart::kBankData, out.data(), uint32_t(out.size()));
    const std::string err = capture.Take();
    KernelTesting::SetEnv("PORT_TRACE", "");
    unsetenv("PORT_TRACE");
    std::vector<std::string> sizes;
    const std::regex size_re("size=(0x[0-9a-f]+)");
    for (std::sregex_iterator it(err.begin(), err.end(), size_re), end; it != end; ++it) {
        sizes.push_back((*it)[1]);
    }
    // 0x9000 bytes split as 0x4000 + 0x4000 + 0x1000, so the last piece is a short one.
    EXPECT_EQ(sizes, (std::vector<std::string>{"0x4000", "0x4000", "0x1000"}));
    EXPECT_EQ(std::memcmp(out.data(), SynthCart::SoundAreaBank(0).data(), 0x1000), 0);
}

}  // namespace
