// The harder rival's row and the seeded Challenge Cup's entry, divisions and rolls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "enh_settings_testing.h"
#include "enhancements/teams/harder_rival.h"
#include "enhancements/teams/seeded_cup.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/enhancements/Mailboxes.h"
#include "host/runtime/rt_env.h"
#include "synth_cart/Formats.h"

namespace {

void Env(const char* name, const char* value) {
    EnhTesting::SetEnv(name, value);
    enh_settings_reset_for_tests();
}

SynthCart::Bytes RivalTable(int members) {
    SynthCart::TrainerRow row;
    for (int i = 0; i < members; i++) {
        SynthCart::TrainerMember m;
        m.level = 40;
        m.species = uint8_t(10 + i);
        m.friendship = 70;
        row.members.push_back(m);
    }
    return SynthCart::TrainerTable({row});
}

TEST(HarderRival, FillsAThreeCreatureRowToSixOnceAndOnlyForTheRival) {
    Env("PORT_HARDER_RIVAL", "1");
    SynthCart::Bytes table = RivalTable(3);
    const SynthCart::Bytes before = table;
    EXPECT_EQ(harder_rival_apply(table.data(), 0x0601, 1), 1);
    const uint8_t* trainer = table.data() + 4;
    EXPECT_EQ(trainer[4], 6);
    EXPECT_EQ(std::memcmp(trainer + 8, before.data() + 12, 3 * 24), 0);  // the first three untouched
    const uint8_t fourth[24] = {100, 151, 140, 0, 14, 66, 89, 153, 0, 255, 0xFF, 0xFF, 0xFF, 0xFF,
                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    EXPECT_EQ(std::memcmp(trainer + 8 + 3 * 24, fourth, 24), 0);
    const uint8_t* sixth = trainer + 8 + 5 * 24;
    EXPECT_EQ(sixth[1] * 0x10000 + sixth[20] * 0x100 + sixth[21], 248 * 0x10000 + 0xDDFF);

    const SynthCart::Bytes once = table;
    EXPECT_EQ(harder_rival_apply(table.data(), 0x0601, 1), 0);
    EXPECT_EQ(table, once);

    SynthCart::Bytes first = RivalTable(3);
    EXPECT_EQ(harder_rival_apply(first.data(), 0x0600, 0), 1);
    const uint8_t* fifth = first.data() + 4 + 8 + 4 * 24;
    EXPECT_EQ(fifth[1], 251);
    EXPECT_EQ(fifth[9], 252);  // friendship where the member reader takes it
    EXPECT_EQ(fifth[16] * 256 + fifth[17], 65535);  // Speed's stat experience

    struct Case {
        const char* on;
        uint16_t mode;
        int members;
    };
    for (const Case& c : {Case{"1", 0x0500, 3}, Case{"1", 0x0700, 3}, Case{"0", 0x0600, 3}, Case{"1", 0x0600, 4}}) {
        Env("PORT_HARDER_RIVAL", c.on);
        SynthCart::Bytes t = RivalTable(c.members);
        const SynthCart::Bytes kept = t;
        EXPECT_EQ(harder_rival_apply(t.data(), c.mode, 0), 0) << std::hex << c.mode;
        EXPECT_EQ(t, kept);
    }
    SynthCart::Bytes empty = RivalTable(3);
    empty[0] = 0;
    EXPECT_EQ(harder_rival_apply(empty.data(), 0x0600, 0), 0);
    Env("PORT_HARDER_RIVAL", nullptr);
}

class SeededCup : public ::testing::Test {
  protected:
    void SetUp() override {
        Env("PORT_SEEDED_CUP", "1");
        enh_mailboxes_reset_for_tests();
        // Leave any entry and forget a typed seed from an earlier test.
        seeded_cup_input(1, kZ, 0);
        if (Entry().open != 0) seeded_cup_input(1, kZ, 0);
        seeded_cup_division_start(0);
    }
    void TearDown() override { Env("PORT_SEEDED_CUP", nullptr); }

    static constexpr uint16_t kA = 0x8000, kB = 0x4000, kZ = 0x2000, kUp = 0x0800, kDown = 0x0400,
                              kLeft = 0x0200, kRight = 0x0100;
    // The entry as the overlay last took it (a state posted only when it changed).
    static SeedEntrySnapshot Entry() {
        static SeedEntrySnapshot last{};
        seeded_cup_publish();
        SeedEntrySnapshot s{};
        if (enh_take_seed_entry(&s) != 0) last = s;
        return last;
    }
    // Types a seed digit by digit (each digit up from 0) and accepts it.
    static void Type(uint32_t seed, uint32_t from) {
        seeded_cup_input(1, kZ, 0);
        for (int d = 0; d < 8; d++) {
            const int shift = 4 * (7 - d);
            int have = int(from >> shift & 0xF), want = int(seed >> shift & 0xF);
            while (have != want) {
                seeded_cup_input(1, 0, kUp);
                have = (have + 1) & 0xF;
            }
            seeded_cup_input(1, 0, kRight);
        }
        seeded_cup_input(1, kA, 0);
    }
};

TEST_F(SeededCup, DigitsWrapInPlaceAndTheButtonsEndTheEntry) {
    EXPECT_EQ(seeded_cup_input(1, 0, kUp), 0);  // not entering: the screen keeps its buttons
    EXPECT_EQ(seeded_cup_input(1, kZ, 0), 1);
    EXPECT_EQ(Entry().open, 1u);
    seeded_cup_input(1, 0, kLeft);  // digit 0 wraps to digit 7
    EXPECT_EQ(Entry().digit, 7);
    const uint32_t start = Entry().seed;
    for (int i = 0; i < 16 - int(start & 0xF); i++) seeded_cup_input(1, 0, kUp);
    EXPECT_EQ(Entry().seed, start & ~0xFu);  // F + 1 is 0 without carrying
    seeded_cup_input(1, 0, kDown);
    EXPECT_EQ(Entry().seed, (start & ~0xFu) | 0xF);
    EXPECT_EQ(seeded_cup_input(1, kB, 0), 1);
    SeedEntrySnapshot s = Entry();
    EXPECT_EQ(s.open, 0u);
    EXPECT_EQ(s.noSeed, 1u);  // B keeps the state: nothing typed

    Type(0xCAFE0042, Entry().seed);
    s = Entry();
    EXPECT_EQ(s.noSeed, 0u);
    EXPECT_EQ(s.seed, 0xCAFE0042u);
    seeded_cup_input(1, kZ, 0);
    EXPECT_EQ(Entry().seed, 0xCAFE0042u);  // editing starts from the typed seed
    seeded_cup_input(1, kZ, 0);           // Z while entering forgets it
    s = Entry();
    EXPECT_EQ(s.open, 0u);
    EXPECT_EQ(s.noSeed, 1u);

    // Outside the Challenge Cup the entry stops and the buttons stay the screen's.
    seeded_cup_input(1, kZ, 0);
    EXPECT_EQ(seeded_cup_input(0, kA, 0), 0);
    EXPECT_EQ(Entry().open, 0u);
}

TEST_F(SeededCup, ATypedSeedServesOneDivisionAndGivesTheSameRolls) {
    EXPECT_EQ(seeded_cup_roll(77, 0, 0), 77u);  // no division started
    Type(0x12345678, Entry().seed);
    seeded_cup_division_start(1);
    EXPECT_EQ(seeded_cup_roll(77, 0, 0), 0x2096BE7Cu);
    EXPECT_EQ(seeded_cup_roll(77, 0, 1), 0x273EF71Cu);
    EXPECT_EQ(seeded_cup_roll(5, 3, 1), 0xB4741D76u);
    EXPECT_EQ(seeded_cup_mix(0, 255, 0), 0x26B99976u);
    SeedEntrySnapshot s = Entry();
    EXPECT_EQ(s.noSeed, 1u);
    EXPECT_EQ(s.fromLast, 1u);
    EXPECT_EQ(s.seed, 0x12345678u);

    // The next division draws its own seed; typing the same one again gives the same teams.
    seeded_cup_division_start(1);
    const uint32_t drawn = Entry().seed;
    EXPECT_EQ(seeded_cup_roll(0, 2, 1), seeded_cup_mix(drawn, 2, 1));
    Type(0x12345678, drawn);
    seeded_cup_division_start(1);
    EXPECT_EQ(seeded_cup_roll(1, 3, 1), 0xB4741D76u);

    seeded_cup_reset();
    EXPECT_EQ(seeded_cup_roll(9, 3, 1), 9u);
    Env("PORT_SEEDED_CUP", "0");
    seeded_cup_division_start(1);
    EXPECT_EQ(seeded_cup_roll(9, 3, 1), 9u);
}

}  // namespace
