#include "kernel_testing.h"

#include <cmath>

#include "kernel/input.h"
#include "pending_fakes.h"
#include "resident_data.h"

using namespace KernelTesting;

namespace {

class InputTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        ResidentWriter w{cart};
        w.ArctanTable();
        w.RepeatTiming(4, 3);
        cart.Load();
        InstallGameTables();
        PlugPads(0x3);
    }
    // Queues one read of pad 1 (the other pads at rest).
    static void Queue(uint16_t buttons, int8_t x = 0, int8_t y = 0) {
        std::array<OSContPad, 4> pads{};
        pads[0] = Pad(buttons, x, y);
        TheFakes().pads.push_back(pads);
    }
    FakeCart cart;
};

struct StickCase {
    int8_t x, y;
    float px, py, magnitude;
};

// Dead zone, offset and cap of the stick; the angle stays while the stick rests.
TEST_F(InputTest, StickConversion) {
    static const StickCase cases[] = {
        {7, -7, 0, 0, 0},
        {8, 0, 2, 0, 2},
        {-8, 0, -2, 0, 2},
        {0, 50, 0, 44, 44},
        {100, 0, 64, 0, 64},
        {70, 70, 45.254834f, 45.254834f, 64},
        {-128, 0, -64, 0, 64},
    };
    for (const auto& c : cases) {
        Queue(0, c.x, c.y);
    }
    Queue(0, 0, 0);
    static std::vector<InputPad> seen;
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        for (size_t i = 0; i < std::size(cases) + 1; i++) {
            Input_ReadPads();
            seen.push_back(Input_ReadPad(0));
        }
    }));
    for (size_t i = 0; i < std::size(cases); i++) {
        const auto& c = cases[i];
        EXPECT_FLOAT_EQ(seen[i].x, c.px) << i;
        EXPECT_FLOAT_EQ(seen[i].y, c.py) << i;
        EXPECT_FLOAT_EQ(seen[i].magnitude, c.magnitude) << i;
        EXPECT_EQ(seen[i].raw_x, c.x);
        EXPECT_EQ(seen[i].raw_y, c.y);
    }
    EXPECT_EQ(seen[1].angle, 0x4000);   // right
    EXPECT_EQ(seen[3].angle, 0x8000);   // up
    EXPECT_EQ(seen[5].angle, 0x6000);   // up and right
    EXPECT_EQ(seen[6].angle, 0xC000);   // left
    const InputPad& rest = seen.back();
    EXPECT_EQ(rest.angle, 0xC000);
    EXPECT_EQ(rest.magnitude, 0.0f);
    EXPECT_EQ(rest.x, 0.0f);
    EXPECT_EQ(rest.y, 0.0f);
}

// The stick adds D-pad directions on the axes it may drive; opposite directions cancel, from the
// pad, the stick or one from each, and count neither as held nor as pressed.
TEST_F(InputTest, StickAsDpadAndOppositeDirections) {
    Queue(0, 70, 70);                    // 0: flag set: right and up
    Queue(0x0C00);                       // 1: up and down on the pad
    Queue(0x0400, 0, 60);                // 2: down on the pad, up from the stick
    Queue(0x0300 | 0x8000);              // 3: left and right cancel; A stays
    TheFakes().Script("enh_analog_to_digital_axes", {0, 0, 0, 0, 1, 1});
    Queue(0, 0, 70);                     // 4: flag cleared, horizontal only: no up
    Queue(0, 70, 0);                     // 5: right
    static std::vector<InputPad> seen;
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        Input_EnableStickAsDpad(Input_GetPad(0));
        for (int i = 0; i < 4; i++) {
            Input_ReadPads();
            seen.push_back(Input_ReadPad(0));
        }
        Input_ResetPads();
        for (int i = 0; i < 2; i++) {
            Input_ReadPads();
            seen.push_back(Input_ReadPad(0));
        }
    }));
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].held, 0x0900);
    EXPECT_EQ(seen[1].held, 0);
    EXPECT_EQ(seen[1].pressed, 0);
    EXPECT_EQ(seen[1].released, 0x0900);
    EXPECT_EQ(seen[2].held, 0);
    EXPECT_EQ(seen[2].pressed, 0);
    EXPECT_EQ(seen[3].held, 0x8000);
    EXPECT_EQ(seen[3].pressed, 0x8000);
    EXPECT_EQ(seen[4].held, 0);
    EXPECT_EQ(seen[5].held, 0x0100);
}

// The repeat word: the resident timing until a reset, then 10/2 (reads 0, 9, 11, 13); delay 1
// pulses on the press and every interval; a further repeating press restarts the delay for all;
// buttons that do not repeat never pulse.
TEST_F(InputTest, RepeatTiming) {
    static std::vector<std::vector<int>> pulses(4);
    auto hold = [](uint16_t buttons, int reads) {
        for (int i = 0; i < reads; i++) {
            Queue(buttons);
        }
    };
    hold(0x0800, 8);                      // resident 4/3: reads 0, 3, 6
    hold(0, 1);
    hold(0x0800, 16);                     // 10/2
    hold(0, 1);
    hold(0x0100, 6);                      // delay 1, interval 2: 0, 2, 4
    hold(0, 1);
    hold(0x8000, 3);                      // A from 0; right added at 3: restarts the counter
    hold(0x8000 | 0x0100, 12);
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        auto run = [](int set, int reads) {
            for (int i = 0; i < reads; i++) {
                Input_ReadPads();
                if (Input_Repeated(0) != 0) {
                    pulses[set].push_back(i);
                }
            }
            Input_ReadPads();  // the release
        };
        run(0, 8);
        Input_ResetRepeatTiming();
        run(1, 16);
        Input_SetRepeatTiming(1, 0);
        run(2, 6);
        Input_ResetPads();
        run(3, 15);
    }));
    EXPECT_EQ(pulses[0], (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(pulses[1], (std::vector<int>{0, 9, 11, 13, 15}));
    EXPECT_EQ(pulses[2], (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(pulses[3], (std::vector<int>{0, 3, 12, 14}));
}

TEST_F(InputTest, RepeatTimingSetter) {
    static int16_t delay, interval;
    ASSERT_TRUE(BootAndRun([] {
        Input_ResetRepeatTiming();
        Input_SetRepeatTiming(0, 5);
        Input_SetRepeatTiming(-1, -1);
        delay = gInputRepeatDelay;
        interval = gInputRepeatInterval;
    }));
    EXPECT_EQ(delay, 10);
    EXPECT_EQ(interval, 5);
}

// A port that held another kind of device at start-up stays unlinked: no buttons ever, not in the
// mask; port 1 so makes Input_IsPad1Standard false.
TEST_F(InputTest, NonStandardPads) {
    PlugPads(0x7);
    TheFakes().status[0].type = 0x0002;  // port 1: not a standard controller
    TheFakes().status[2].type = 0x8005;  // port 3: a standard controller with other bits set
    std::array<OSContPad, 4> pads{};
    pads[0] = Pad(0x8000);
    pads[1] = Pad(0x4000);
    pads[2] = Pad(0x2000);
    TheFakes().pads.push_back(pads);
    static uint8_t mask;
    static bool pad1;
    static InputPad p[4];
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        Input_ReadPads();
        mask = Input_GetConnectedMask();
        pad1 = Input_IsPad1Standard();
        for (int i = 0; i < 4; i++) {
            p[i] = Input_ReadPad(i);
        }
    }));
    EXPECT_EQ(mask, 0x6);
    EXPECT_FALSE(pad1);
    EXPECT_EQ(p[0].port, 0);
    EXPECT_EQ(p[0].held, 0);
    EXPECT_EQ(p[1].port, 2);
    EXPECT_EQ(p[1].held, 0x4000);
    EXPECT_EQ(p[2].held, 0x2000);
    EXPECT_EQ(p[3].port, 0);
}

// The screens' reader follows the records as they are swapped (a test's or a tool's pad), and a
// missing record or a player out of range reads as a pad at rest instead of a null read.
TEST(InputReader, ReadsTheCurrentRecordAndRestsWithoutOne) {
    InputPad pad{};
    pad.held = 0x8000;
    pad.pressed = 0x4000;
    pad.released = 0x2000;
    pad.repeat = 0x0800;
    pad.x = 12.0f;
    InputPad* const saved = KernelTesting::PutPad(1, &pad);
    EXPECT_EQ(Input_Held(1), 0x8000);
    EXPECT_EQ(Input_Pressed(1), 0x4000);
    EXPECT_EQ(Input_Released(1), 0x2000);
    EXPECT_EQ(Input_Repeated(1), 0x0800);
    EXPECT_EQ(Input_ReadPad(1).x, 12.0f);
    KernelTesting::PutPad(1, nullptr);
    for (int player : {1, -1, 4, 255}) {
        SCOPED_TRACE(player);
        EXPECT_EQ(Input_Held(player) | Input_Pressed(player) | Input_Released(player) | Input_Repeated(player), 0);
        EXPECT_EQ(Input_ReadPad(player).magnitude, 0.0f);
    }
    KernelTesting::PutPad(1, saved);
}

// The D-pad repeat reads controller 1 until a source is named, one direction a call: a new press
// at once (up before down), a held direction 10 calls later and then every 2, whatever timing the
// records' repeat has been given.
TEST(DpadRepeat, HeldDirectionRepeatsAfterTenThenEveryTwo) {
    InputPad pad{};
    InputPad* const kept = KernelTesting::PutPad(0, &pad);
    const int16_t delay = gInputRepeatDelay, interval = gInputRepeatInterval;
    Input_SetRepeatTiming(15, 5);
    pad.pressed = 0x0400;
    pad.held = 0x0400;
    std::vector<uint16_t> got;
    for (int i = 0; i < 15; i++) {
        got.push_back(Input_GetRepeatedDpad());
        pad.pressed = 0;
    }
    const std::vector<uint16_t> expected = {0x0400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0400, 0, 0x0400, 0, 0x0400};
    EXPECT_EQ(got, expected);
    pad.pressed = 0x0C00;
    EXPECT_EQ(Input_GetRepeatedDpad(), 0x0800);
    pad = InputPad{};
    for (int i = 0; i < 12; i++) {
        EXPECT_EQ(Input_GetRepeatedDpad(), 0);
    }
    gInputRepeatDelay = delay;
    gInputRepeatInterval = interval;
    KernelTesting::PutPad(0, kept);
}

// Naming a source or restarting the count makes a direction held through it wait the delay again;
// a named player's pad is read as it is at each call, and a player without one repeats nothing.
TEST(DpadRepeat, RestartsAndSources) {
    InputPad pad{};
    pad.held = 0x0200;
    InputPad* const kept = KernelTesting::PutPad(2, &pad);
    // The calls up to the first answer of a direction held since before the count restarted.
    auto calls_to_first = [] {
        for (int i = 1; i <= 12; i++) {
            if (Input_GetRepeatedDpad() != 0) {
                return i;
            }
        }
        return 0;
    };
    Input_SetRepeatSource(2);
    EXPECT_EQ(Input_GetRepeatSource(), &pad);
    EXPECT_EQ(calls_to_first(), 10);
    EXPECT_EQ(calls_to_first(), 2);
    Input_RestartDpadRepeat();
    EXPECT_EQ(calls_to_first(), 10);
    EXPECT_EQ(calls_to_first(), 2);
    Input_SetRepeatSource(2);
    EXPECT_EQ(calls_to_first(), 10);
    InputPad other{};
    other.pressed = other.held = 0x0100;
    KernelTesting::PutPad(2, &other);
    EXPECT_EQ(Input_GetRepeatedDpad(), 0x0100);
    KernelTesting::PutPad(2, nullptr);
    for (int player : {2, -1, 4}) {
        SCOPED_TRACE(player);
        Input_SetRepeatSource(player);
        EXPECT_EQ(calls_to_first(), 0);
        EXPECT_EQ(Input_GetRepeatSource()->pressed | Input_GetRepeatSource()->held, 0);
    }
    KernelTesting::PutPad(2, kept);
}

struct EepromLog {
    int calls = 0;
    int fail_first = 0;
    u8 block = 0;
    int bytes = 0;
};
EepromLog g_eeprom;

s32 FakeTransfer(OSMesgQueue*, u8 block, u8*, int bytes) {
    g_eeprom.calls++;
    g_eeprom.block = block;
    g_eeprom.bytes = bytes;
    return g_eeprom.calls <= g_eeprom.fail_first ? -1 : 0;
}

// A transfer is tried up to four times, stopping at the first success; offsets become 8-byte
// blocks and lengths whole blocks.
TEST_F(InputTest, EepromRetries) {
    static const InputEepromServices services{FakeTransfer, FakeTransfer};
    static std::vector<std::array<int, 4>> out;  // result, calls, block, bytes
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        Input_SetEepromServicesForTests(&services);
        uint8_t buffer[64];
        for (int fails : {0, 2, 9}) {
            g_eeprom = {};
            g_eeprom.fail_first = fails;
            int32_t r = fails == 2 ? Eeprom_Write(buffer, 20, 5) : Eeprom_Read(buffer, 16, 16);
            out.push_back({r, g_eeprom.calls, g_eeprom.block, g_eeprom.bytes});
        }
        Input_SetEepromServicesForTests(nullptr);
    }));
    EXPECT_EQ(out[0], (std::array<int, 4>{0, 1, 2, 16}));
    EXPECT_EQ(out[1], (std::array<int, 4>{0, 3, 2, 8}));
    EXPECT_EQ(out[2], (std::array<int, 4>{-1, 4, 2, 16}));
}

}  // namespace
