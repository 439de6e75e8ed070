/*
 * Checks the state handed between threads and frames: the seed entry and summary boxes, the
 * picture store, and the short pauses applied to pad reads. The fixture's settable clock drives
 * the freshness checks, a real second thread the tearing check, and published pad snapshots the
 * pauses, which are counted in reads and not in time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "EnhFixture.h"
#include "libultra/os_cont.h"
#include "host/runtime/input_replay.h"

namespace {

using Mailboxes = EnhFixture;

TEST_F(Mailboxes, SnapshotIsTakenWhileFreshAndNotConsumed) {
    SeedEntrySnapshot taken{};
    EXPECT_EQ(enh_take_seed_entry(&taken), 0) << "nothing posted";
    // The clock is in nanoseconds and is set before the post, because the ages below are measured
    // from this value.
    enh_clock_set_for_tests(1000000000);
    SeedEntrySnapshot posted{1, 0.5f, 4, 0xA1F0, 0, 1};
    enh_post_seed_entry(posted);
    const struct {
        int64_t ageMs;
        int taken;
    } ages[] = {{0, 1}, {100, 1}, {250, 1}, {251, 0}, {300, 0}};
    // One post serves every row, so the successful takes show that taking does not empty the box.
    // The limit is inclusive: 250 ms is still fresh, 251 ms is not.
    for (const auto& c : ages) {
        enh_clock_set_for_tests(1000000000 + c.ageMs * 1000000);
        // Clearing the copy first keeps an earlier take from satisfying the comparison.
        std::memset(&taken, 0, sizeof taken);
        EXPECT_EQ(enh_take_seed_entry(&taken), c.taken) << c.ageMs << " ms";
        if (c.taken != 0) {
            EXPECT_EQ(std::memcmp(&taken, &posted, sizeof taken), 0);
        }
    }
    // A new post makes it fresh again; the summary box is separate.
    enh_post_seed_entry(posted);
    EXPECT_EQ(enh_take_seed_entry(&taken), 1);
    SummarySnapshot summary{};
    EXPECT_EQ(enh_take_summary(&summary), 0);
}

TEST_F(Mailboxes, PostAndTakeFromTwoThreads) {
    // The poster writes records whose every byte is the same; a taker must never see a mix.
    std::atomic<bool> stop{false};
    std::thread poster([&] {
        SummarySnapshot s;
        for (int n = 0; !stop.load(); n++) {
            std::memset(&s, n & 0xFF, sizeof s);
            enh_post_summary(s);
        }
    });
    int seen = 0;
    SummarySnapshot got;
    // The deadline ends the loop if takes keep failing; the count after the join then reports it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (seen < 500 && std::chrono::steady_clock::now() < until) {
        if (enh_take_summary(&got) != 0) {
            // Since a take does not consume, the same record may be counted more than once.
            seen++;
            const auto* bytes = reinterpret_cast<const uint8_t*>(&got);
            for (size_t k = 1; k < sizeof got; k++) {
                ASSERT_EQ(bytes[k], bytes[0]) << "torn at " << k;
            }
        }
    }
    // The poster loops until it sees this flag, so it must be set before the join.
    stop = true;
    poster.join();
    EXPECT_EQ(seen, 500);
}

TEST_F(Mailboxes, PictureStoreKeepsTheFirstAndRefusesBadSizes) {
    const std::vector<uint32_t> red(4 * 3, 0xFF0000FFu);
    const std::vector<uint32_t> blue(4 * 3, 0xFFFF0000u);
    enh_picture_put(7, red.data(), 4, 3);
    enh_picture_put(7, blue.data(), 4, 3);
    int32_t w = 0;
    int32_t h = 0;
    const uint32_t* pixels = enh_picture_get(7, &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 3);
    // Index 11 is the last of the 4 x 3 pixels, so the whole picture is shown to be kept.
    EXPECT_EQ(pixels[11], 0xFF0000FFu) << "the first picture stays";
    EXPECT_EQ(enh_picture_known(7), 1);

    // 1025 x 1024 is just over 1024 x 1024 pixels. The last three products do not fit in 32 signed
    // bits; 65536 x 65536 would wrap to 0. The buffer holds only 12 pixels, so refusal has to come
    // before any copying.
    const struct {
        int32_t key, width, height;
    } refused[] = {{-1, 0, 3}, {-2, 4, -1}, {-3, 1025, 1024}, {-4, 65536, 65536}, {-5, 0x7FFFFFFF, 2},
                   {-6, 2, 0x40000001}};
    for (const auto& c : refused) {
        enh_picture_put(c.key, red.data(), c.width, c.height);
        EXPECT_EQ(enh_picture_known(c.key), 0) << c.width << " x " << c.height;
    }
    EXPECT_EQ(enh_picture_get(-4, &w, &h), nullptr);
}

// One pad read with these buttons on pad 0.
uint16_t ReadPad0(uint16_t buttons) {
    uint8_t snapshot[kPadSnapshotBytes] = {};
    // The buttons fill the first two bytes of the snapshot in host byte order; everything else
    // stays zero.
    std::memcpy(snapshot, &buttons, 2);
    pad_publish(snapshot);
    OSContPad pads[4];
    pad_read(pads);
    return pads[0].button;
}

TEST_F(Mailboxes, PausesLastTwoPadReads) {
    Env("PORT_REALTIME", "1");
    replay_reset_for_tests();
    // The pauses are counted down by this hook as pads are read.
    pad_set_hold_tick(enh_pad_hold_tick);
    EXPECT_EQ(ReadPad0(LZ_TRIG | A_BUTTON), Z_TRIG | A_BUTTON);
    enh_pause_lz();
    // Only the LZ press is dropped, for two reads; A passes through, and on the third read LZ acts
    // as Z again.
    EXPECT_EQ(ReadPad0(LZ_TRIG | A_BUTTON), A_BUTTON);
    EXPECT_EQ(ReadPad0(LZ_TRIG | A_BUTTON), A_BUTTON);
    EXPECT_EQ(ReadPad0(LZ_TRIG | A_BUTTON), Z_TRIG | A_BUTTON);

    EXPECT_EQ(enh_analog_to_digital_axes(), 3);
    // The argument is a mask of axes: pausing 1 out of 3 leaves 2 for two reads, then both return.
    enh_pause_analog_to_digital(1);
    const int32_t axes[] = {2, 2, 3};
    for (int32_t expected : axes) {
        ReadPad0(0);
        EXPECT_EQ(enh_analog_to_digital_axes(), expected);
    }
    enh_pause_analog_to_digital(3);
    ReadPad0(0);
    EXPECT_EQ(enh_analog_to_digital_axes(), 0);
    Env("PORT_ANALOG_TO_DIGITAL", "0");
    ReadPad0(0);
    EXPECT_EQ(enh_analog_to_digital_axes(), 0) << "the addition is off";
    replay_reset_for_tests();
}

}  // namespace
