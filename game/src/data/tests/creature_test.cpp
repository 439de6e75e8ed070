// Creature records: experience and levels, stats, the DV word's values, the classes the screens
// show, and the stored form.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "data/creature.h"
#include "game_link.h"
#include "testing/SaveTesting.h"

namespace {

// The species table is global, so it is zeroed before each test; a test then sets just the bytes
// its formulas read, and a value left by an earlier test cannot leak in.
class CreatureTest : public ::testing::Test {
  protected:
    void SetUp() override { std::memset(gSpeciesBase, 0, sizeof gSpeciesBase); }
    // Writable record of a species, numbered from 1, with the same 22-byte stride as the table's
    // readers.
    uint8_t* Base(int species) { return gSpeciesBase + (species - 1) * 22; }
};

TEST_F(CreatureTest, ExperienceAndLevels) {
    for (uint8_t group = 0; group <= 5; group++) {
        Base(1)[12] = group;
        // No experience at all still answers level 2, the lowest level expected here.
        EXPECT_EQ(Creature_LevelFromExp(1, 0), 2) << int(group);
        EXPECT_EQ(Creature_LevelFromExp(1, Creature_ExpForLevel(1, 37)), 37) << int(group);
        EXPECT_EQ(Creature_LevelFromExp(1, Creature_ExpForLevel(1, 100) + 1), 100) << int(group);
        // The values include an exact level threshold and the point just below it, where an error
        // of one would show.
        for (uint32_t exp : {0u, 9u, 1000u, Creature_ExpForLevel(1, 50), Creature_ExpForLevel(1, 50) - 1,
                             Creature_ExpForLevel(1, 100), 0xFFFFFFFFu}) {
            // The start level is only a hint: below, inside or above the valid range, it must not
            // change the answer.
            for (int32_t start : {0, 2, 50, 99, 120}) {
                EXPECT_EQ(Creature_LevelFromExpNear(1, exp, start), Creature_LevelFromExp(1, exp))
                    << int(group) << " " << exp << " from " << start;
            }
        }
    }
    Base(1)[12] = 3;
    // The result is -54 wrapped to 32 unsigned bits: 4294967296 - 54.
    EXPECT_EQ(Creature_ExpForLevel(1, 1), 4294967242u);
    EXPECT_EQ(Creature_ExpForLevel(1, 2), 9u);
}

TEST_F(CreatureTest, StatsAndTheirRoots) {
    struct Root {
        uint16_t exp;
        int32_t root;
    };
    // The root rounds up and stays within 1 to 255: 254 * 254 is 64516, so one more gives 255, and
    // 65535 would round up to 256 without the cap.
    for (const Root& r : {Root{0, 1}, Root{1, 1}, Root{64516, 254}, Root{64517, 255}, Root{65535, 255}}) {
        EXPECT_EQ(Creature_StatExpRoot(r.exp), r.root) << r.exp;
    }
    struct Dv {
        uint16_t dv;
        int32_t hp;
    };
    // The HP value is gathered from the lowest bit of each of the four nibbles, so 0x1111 gives 15
    // and 0xEEEE gives 0. The top nibble's bit is worth 8.
    for (const Dv& d : {Dv{0xFFFF, 15}, Dv{0x1111, 15}, Dv{0xEEEE, 0}, Dv{0x1000, 8}}) {
        EXPECT_EQ(Creature_GetStatDv(0, d.dv), d.hp) << std::hex << d.dv;
    }
    Base(1)[2] = 255;  // attack
    // The inputs give (2 * (255 + 15) + 255 / 4) * 255 / 100 + 5 = 1542, well past the cap.
    EXPECT_EQ(Creature_CalcStat(1, 1, 65535, 255, 0xF000), 999);  // 1542 before the cap
    Base(1)[2] = 50;
    EXPECT_EQ(Creature_CalcStat(1, 1, 0, 50, 0x0000), 55);         // 100 * 50 / 100 + 5
    Base(1)[1] = 50;
    EXPECT_EQ(Creature_CalcStat(0, 1, 0, 50, 0x0000), 110);        // HP: + level + 10
    EXPECT_EQ(Creature_CalcStatClamped(1, 1, 65535, 50, 0, 60), 60);
    // A limit below the stat without any stat experience does not lower it: 55 stays 55.
    EXPECT_EQ(Creature_CalcStatClamped(1, 1, 65535, 50, 0, 10), 55);
    const uint16_t s = Creature_StatExpForStat(1, 1, 60, 50, 0);
    EXPECT_EQ(s % 2, 1);
    // The answer is odd, and the next odd value must already overshoot the wanted 60.
    EXPECT_GT(Creature_CalcStat(1, 1, uint16_t(s + 2), 50, 0), 60);
    // A stat that cannot be reached answers the largest stat experience.
    EXPECT_EQ(Creature_StatExpForStat(1, 1, 999, 50, 0), 0xFFFF);

    CreatureRecord r{};
    r.species = 1;
    r.experience = 125000;  // level 50 in group 0
    r.hp = 7;
    Creature_CalcStats(&r);
    EXPECT_EQ(r.level, 50);
    EXPECT_EQ(r.max_hp, 110);
    EXPECT_EQ(r.attack, 55);
    // Recalculating the stats must leave the current HP alone, even though the maximum is now 110.
    EXPECT_EQ(r.hp, 7);
}

TEST_F(CreatureTest, ValuesOfTheDvWord) {
    // The top nibble varies but always has bit 2 set, and the other three nibbles are 10. The two
    // rejected words below break one condition each.
    for (uint16_t dv : {0x2AAA, 0x3AAA, 0x6AAA, 0xAAAA, 0xBAAA, 0xEAAA, 0xFAAA}) {
        EXPECT_TRUE(Creature_IsShinyDv(dv)) << std::hex << dv;
    }
    EXPECT_FALSE(Creature_IsShinyDv(0x2AAB));
    EXPECT_FALSE(Creature_IsShinyDv(0x1AAA));
    EXPECT_EQ(Creature_GetFormLetter(0), 1);
    EXPECT_EQ(Creature_GetFormLetter(0xFFFF), 26);
    EXPECT_EQ(Species_FromFormLetter(1), 201);
    // Letter 1 keeps the species' own number, while later letters use display numbers above the
    // 251 real species.
    EXPECT_EQ(Species_FromFormLetter(20), 272);

    struct Display {
        uint8_t species, flags;
        uint16_t dv;
        int32_t shown;
    };
    // Species 201 follows its letter: 0x6000 shows 272, the number of letter 20 above. The flags
    // override the species, and numbers outside 1 to 251 show 252.
    for (const Display& d : {Display{201, 0, 0, 201}, Display{201, 0, 0x6000, 272}, Display{25, 0, 0, 25},
                             Display{25, 2, 0, 279}, Display{9, 1, 0, 253}, Display{0, 0, 0, 252},
                             Display{255, 0, 0, 252}, Display{251, 0, 0, 251}}) {
        CreatureRecord r{};
        r.species = d.species;
        r.flags = d.flags;
        r.dv = d.dv;
        EXPECT_EQ(Creature_GetDisplaySpecies(&r), d.shown) << int(d.species) << " " << std::hex << d.dv;
    }
    struct Gender {
        uint8_t ratio;
        uint16_t dv;
        int32_t gender;
    };
    // Ratios 255, 254 and 0 fix the answer whatever the DV word. For 31 the high byte decides:
    // 0x1F is 31 and gives 2, 0x20 is 32 and gives 1.
    for (const Gender& g : {Gender{255, 0, 0}, Gender{254, 0, 2}, Gender{0, 0xFFFF, 1}, Gender{31, 0x1F00, 2},
                            Gender{31, 0x2000, 1}}) {
        Base(4)[9] = g.ratio;
        EXPECT_EQ(Species_GetGenderFromDv(4, g.dv), g.gender) << int(g.ratio) << " " << std::hex << g.dv;
    }
    EXPECT_EQ(Species_GetGenderFromDv(252, 0), 0);
}

TEST_F(CreatureTest, ClassesTheScreensShow) {
    struct Bar {
        uint16_t hp, max;
        int32_t colour;
    };
    // Exactly half is still 0 and one point less is 1. No HP gives 3 even when the maximum is 0,
    // and a zero maximum with HP left must also get an answer.
    for (const Bar& b : {Bar{1, 48, 2}, Bar{24, 48, 0}, Bar{23, 48, 1}, Bar{0, 0, 3}, Bar{0, 48, 3}, Bar{5, 0, 2},
                         Bar{999, 999, 0}}) {
        EXPECT_EQ(Creature_GetHpBarColor(b.hp, b.max), b.colour) << b.hp << "/" << b.max;
    }
    // Zero HP outranks every status bit.
    EXPECT_EQ(Creature_GetStatusClass(0, 0xFF), 1);
    // The low three bits win over bit 0x08 when both are present.
    EXPECT_EQ(Creature_GetStatusClass(5, 0x09), 2);
    EXPECT_EQ(Creature_GetStatusClass(5, 0x08), 3);
    EXPECT_EQ(Creature_GetStatusClass(5, 0x20), 5);
    EXPECT_EQ(Creature_GetStatusClass(5, 0x40), 6);
    EXPECT_EQ(Creature_GetStatusClass(5, 0), 0);
    // A low nibble that is not 0 gives 1; only the high nibble left gives 2.
    EXPECT_EQ(Creature_GetVirusState(0x31), 1);
    EXPECT_EQ(Creature_GetVirusState(0x30), 2);
    EXPECT_EQ(Creature_GetVirusState(0), 0);
    CreatureRecord egg{};
    egg.flags = kCreatureFlagEgg;
    // For an egg the friendship byte serves as the counter; the pairs sit on both sides of the
    // stage limits 5, 10 and 40.
    for (auto [count, stage] : std::initializer_list<std::pair<int, int>>{{5, 1}, {6, 2}, {10, 2}, {11, 3}, {40, 3}, {41, 4}}) {
        egg.friendship = uint8_t(count);
        EXPECT_EQ(Creature_GetEggStage(&egg), stage) << count;
    }
    egg.flags = 0;
    EXPECT_EQ(Creature_GetEggStage(&egg), 0);
}

TEST_F(CreatureTest, UnpackThenPackKeepsTheStoredBytes) {
    Testing::SaveHarness save;  // the character table and the fixed trainer name
    CreatureStored stored{};
    for (uint32_t i = 0; i < kCreatureStoredSize; i++) {
        // Neighbouring bytes differ, so a field that is shifted or swapped on the way shows up in
        // the comparison.
        stored.bytes[i] = uint8_t(i * 7 + 3);
    }
    const std::vector<uint8_t> nickname = Testing::TestCodes("Dot");
    std::memcpy(stored.bytes + 36, nickname.data(), nickname.size());
    stored.bytes[48] = 0x5D;  // the fixed trainer name
    CreatureRecord r;
    // The filler makes a field that unpacking forgets visible; status, for one, must come out as
    // 0.
    std::memset(&r, 0xEE, sizeof r);
    Creature_Unpack(&r, &stored);
    EXPECT_STREQ(r.nickname, "Dot");
    EXPECT_STREQ(r.trainer_name, "RIVAL");
    EXPECT_EQ(r.status, 0);
    CreatureStored again{};
    std::memset(again.bytes, 0x99, sizeof again.bytes);
    Creature_Pack(&again, &r);
    EXPECT_EQ(std::memcmp(again.bytes, stored.bytes, 36), 0);
    EXPECT_EQ(std::memcmp(again.bytes + 48, stored.bytes + 48, 11), 0);
    // The nickname is compared only up to its end code, which is why the two comparisons above
    // leave out bytes 36 to 47.
    EXPECT_EQ(std::vector<uint8_t>(again.bytes + 36, again.bytes + 40), nickname);
    EXPECT_EQ(again.bytes[59], 0x99);  // never written

    // A nickname field without its end code gives ten characters; an eleven-character text fits
    // the twelve bytes of the field.
    std::memset(stored.bytes + 36, 0x81, 12);
    Creature_Unpack(&r, &stored);
    EXPECT_STREQ(r.nickname, "BBBBBBBBBB");
    std::strcpy(r.nickname, "ABCDEFGHIJK");
    Creature_Pack(&again, &r);
    // K, the eleventh character, lands in byte 46 and the end code in byte 47, so the trainer name
    // at 48 must be untouched.
    EXPECT_EQ(again.bytes[36 + 10], 0x8A);
    EXPECT_EQ(again.bytes[36 + 11], 0x50);
    EXPECT_EQ(again.bytes[48], 0x5D);
}

TEST_F(CreatureTest, HealingFillsHpAndEveryMovesPp) {
    gMoveRecords[(5 - 1) * 6 + 4] = 20;  // base PP 20
    CreatureRecord r{};
    r.max_hp = 80;
    r.status = 0x04;
    r.moves[0] = 5;
    r.pp[0] = 0x43;  // one raise, 3 left
    r.pp[1] = 0x07;  // no move in the slot
    Creature_HealFully(&r);
    EXPECT_EQ(r.hp, 80);
    EXPECT_EQ(r.status, 0);
    // The raise count in the top bits survives, and one raise adds 20 / 5 = 4 to the base of 20.
    EXPECT_EQ(r.pp[0], 0x40 | 24);
    // A slot without a move keeps its old PP byte.
    EXPECT_EQ(r.pp[1], 0x07);
}

}  // namespace
