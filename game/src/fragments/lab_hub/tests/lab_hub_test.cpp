// The lab hub on the booted kernel over the cartridge fakes, at 60 and 50 Hz: the starting cursor
// by the previous step and the offered gifts, the greeting, the answers and refusals with their
// help lines, and the cursor's moves between the main row and the gifts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/lab_hub/lab_hub.h"
#include "graphics/utilities.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::TheFakes;

constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint32_t kFlag8 = 1u << 8, kFlag13 = 1u << 13, kFlag20 = 1u << 20;

struct Offer {
    uint8_t item = 0;
    bool creatureA = false, creatureB = false;
};

class LabHub : public Testing::ScreenTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
        LoadCart(cart);
        TheFakes().cart = {};
    }
    void TearDown() override {
        Video_SetFrameRateForTests(60);
        TheFakes().cart = {};
        Testing::ScreenTest::TearDown();
    }
    // A second-generation card in the given port, suitable for the lab, with the offers set; then
    // the hub's set-up with the previous step, its windows opened.
    static LabHubState* Enter(int32_t previous, const Offer& offer, int32_t port = 0, uint32_t flags = kFlag8 | kFlag20) {
        auto& c = TheFakes().cart;
        c.kind[port] = 5;
        c.load_error[port] = 0;
        c.flags[port] = flags | (offer.item != 0 ? kFlag13 : 0);
        c.extra_block[port][1508] = offer.item;
        c.trainer_id[port] = 12345;
        std::snprintf(c.trainer_name[port], sizeof c.trainer_name[port], "KRIS");
        Mode_SetSelectedPort(port);
        Save_OpenBank(3);
        Settings_SetPairByte(0, offer.creatureA ? 1 : 0);
        Settings_SetPairByte(1, offer.creatureB ? 1 : 0);
        LabHub_Setup(previous);
        LabHubState* s = gLabHubState;
        if (s != nullptr) {
            for (int i = 0; i < 6; i++) {
                Frame(0);
            }
        }
        return s;
    }
    static void Frame(uint16_t pressed) {
        Input_PlayerPad[0]->pressed = pressed;
        Input_PlayerPad[0]->held = pressed;
        LabHub_Update();
    }
    static std::vector<int> Sounds(size_t mark) { return Testing::SoundsSince(mark); }
    static size_t Mark() { return Testing::RecordMark(); }
    SynthCart::Cart cart;
};

INSTANTIATE_TEST_SUITE_P(Rates, LabHub, ::testing::Values(60, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

TEST_P(LabHub, TheCursorStartsByThePreviousStepAndTheOffers) {
    struct Case {
        int32_t previous;
        Offer offer;
        uint16_t col, row;
        bool itemNew, creatureNew, greeting;
        int32_t help;  // during the greeting, or on the cursor
    };
    const Case cases[] = {
        {1, {}, 2, 2, false, false, false, 8},  // the book with fewer than 100 species owned
        {5, {}, 0, 2, false, false, false, 2},
        {6, {}, 1, 2, false, false, false, 3},
        {0, {}, 3, 2, false, false, false, 5},
        {8, {}, 3, 2, false, false, false, 5},
        {8, {42}, 2, 0, true, false, true, 10},
        {8, {42, true}, 3, 0, true, true, true, 14},
        {8, {0, true, true}, 3, 0, false, true, true, 12},
        {0, {42, true}, 3, 2, false, false, false, 5},  // gifts offered, no greeting after the PC
    };
    const int rate = GetParam();
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(rate);
        for (const Case& c : cases) {
            LabHubState* s = Enter(c.previous, c.offer);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->col, c.col) << c.previous << " " << int(c.offer.item);
            EXPECT_EQ(s->row, c.row) << c.previous << " " << int(c.offer.item);
            EXPECT_EQ(s->itemNew != 0, c.itemNew) << c.previous;
            EXPECT_EQ(s->creatureNew != 0, c.creatureNew) << c.previous;
            EXPECT_EQ(s->greeting != 0, c.greeting) << c.previous;
            EXPECT_EQ(LabHub_HelpMessage(), c.help) << c.previous << " " << int(c.offer.item);
            EXPECT_EQ(gLabShared.trainerId, 12345);
            EXPECT_STREQ(gLabShared.trainerName, "KRIS");
            EXPECT_EQ(s->zoom, 0);
            EXPECT_EQ(s->rectB.w, 553);
        }
    }));
}

TEST_P(LabHub, TheGreetingWaitsForThePlayerThenSixFrames) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        LabHubState* s = Enter(8, {42});
        ASSERT_NE(s, nullptr);
        Frame(kB);  // B does not end the greeting, nor leave
        EXPECT_EQ(s->greeting, -1);
        EXPECT_EQ(gLabShared.nextStep, 7u);
        const size_t mark = Mark();
        Frame(kA);
        EXPECT_EQ(s->greeting, 6);
        EXPECT_EQ(Sounds(mark), std::vector<int>{4});
        for (int i = 0; i < 6; i++) {
            Frame(kA);
        }
        EXPECT_EQ(s->greeting, 0);
        EXPECT_EQ(gLabShared.nextStep, 7u);
        EXPECT_EQ(LabHub_HelpMessage(), 11);  // the item gift, still new
    }));
}

TEST_P(LabHub, AnswersAndRefusals) {
    struct Case {
        uint16_t col, row;
        Offer offer;
        uint32_t flags;
        int usable;  // usable cartridges
        uint32_t next;
        int sound;
        uint32_t refusal;
        int32_t help;
    };
    const Case cases[] = {
        {0, 2, {}, kFlag8 | kFlag20, 2, 5, 83, 0, 2},
        {0, 2, {}, kFlag8 | kFlag20, 1, 7, 5, 2, 29},
        {1, 2, {}, kFlag8 | kFlag20, 1, 6, 84, 0, 3},
        {2, 2, {}, kFlag8 | kFlag20, 1, 1, 82, 0, 8},
        {3, 2, {}, kFlag8 | kFlag20, 1, 0, 81, 0, 5},
        {3, 2, {}, kFlag20, 1, 7, 5, 1, 28},          // the place is not suitable
        {1, 2, {}, kFlag20, 1, 6, 84, 0, 3},          // the cartridge change is always allowed
        {3, 2, {}, kFlag8, 1, 7, 5, 5, 32},           // PC and gifts not allowed
        {2, 2, {}, kFlag8, 1, 1, 82, 0, 8},           // the book is
        {2, 0, {42}, kFlag8 | kFlag20, 1, 7, 5, 3, 30},       // no place takes the item
        {3, 0, {0, true}, kFlag8 | kFlag20, 1, 7, 5, 4, 31},  // the creature gift
    };
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        for (const Case& c : cases) {
            TheFakes().cart = {};
            if (c.usable > 1) {
                TheFakes().cart.load_error[2] = 0;
            }
            LabHubState* s = Enter(0, c.offer, 0, c.flags);
            ASSERT_NE(s, nullptr);
            s->col = c.col;
            s->row = c.row;
            const size_t mark = Mark();
            Frame(kA);
            EXPECT_EQ(gLabShared.nextStep, c.next) << c.col << " " << c.row << " " << c.flags;
            EXPECT_EQ(Sounds(mark), std::vector<int>{c.sound}) << c.col << " " << c.row << " " << c.flags;
            EXPECT_EQ(s->refusal, c.refusal) << c.col << " " << c.row;
            EXPECT_EQ(LabHub_HelpMessage(), c.help) << c.col << " " << c.row;
        }
        // B leaves.
        LabHubState* s = Enter(0, {});
        ASSERT_NE(s, nullptr);
        const size_t mark = Mark();
        Frame(kB);
        EXPECT_EQ(gLabShared.nextStep, 8u);
        EXPECT_EQ(Sounds(mark), std::vector<int>{3});
    }));
}

TEST_P(LabHub, TheCursorMovesBetweenTheMainRowAndTheGifts) {
    ASSERT_TRUE(RunOnGame([&] {
        Video_SetFrameRateForTests(GetParam());
        LabHubState* s = Enter(0, {42, true, true});
        ASSERT_NE(s, nullptr);
        Input_SetRepeatSource(Input_PlayerPad[0]);
        struct Move {
            uint16_t dpad;
            uint16_t col, row;
        };
        const Move moves[] = {
            {kRight, 0, 2}, {kLeft, 3, 2}, {kUp, 3, 1}, {kUp, 3, 0}, {kLeft, 2, 0},
            {kRight, 3, 0}, {kDown, 3, 1}, {kDown, 3, 2}, {kLeft, 2, 2},
        };
        for (const Move& m : moves) {
            Frame(m.dpad);
            Frame(0);
            EXPECT_EQ(s->col, m.col) << m.dpad;
            EXPECT_EQ(s->row, m.row) << m.dpad;
        }
        // A refusal's text goes with the next move.
        s->refusal = 2;
        Frame(kRight);
        EXPECT_EQ(s->refusal, 0u);
    }));
}

}  // namespace
