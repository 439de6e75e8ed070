// Handheld creature and mail layouts: the conversions both ways, the first-generation maps and the
// repair of creatures read from a cartridge.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/handheld.h"
#include "game_link.h"
#include "host/address/link_tables.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

// Handheld creature and mail bytes are converted to records and back, and the results are checked
// field by field. SetUp zeroes the shared species, move and first-generation tables, so a test
// fills in just the entries it relies on and nothing carries over from an earlier one. Cartridge
// data takes two steps: a conversion copies the raw fields, then the sanitize call repairs
// species, moves, level and stats, so a converted record may still hold an invalid species or a
// stale level. Expected stats come from Creature_CalcStat, which keeps the tests tied to the table
// bytes they set.
class HandheldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        link_install(&game_link);
        std::memset(gSpeciesBase, 0, sizeof gSpeciesBase);
        std::memset(gSpeciesFamilies, 0, sizeof gSpeciesFamilies);
        std::memset(gMoveRecords, 0, sizeof gMoveRecords);
        std::memset(gDataTestLists, 0, sizeof gDataTestLists);
        std::memset(gGen1ToSpecies, 0, sizeof gGen1ToSpecies);
        std::memset(gSpeciesToGen1, 0, sizeof gSpeciesToGen1);
        std::memset(gGen1CatchRateItems, 0, sizeof gGen1CatchRateItems);
        // The fakes are shared between tests, and the repair test marks cartridge 2 as first
        // generation; this clears that mark.
        KernelTesting::TheFakes().cart = {};
    }
    // Move records are 6 bytes long, counted from move 1, with the PP in byte 4: move 5 has its PP
    // at (5 - 1) * 6 + 4 = 28.
    static void BasePp(int move, uint8_t pp) { gMoveRecords[(move - 1) * 6 + 4] = pp; }
    // Species rows are 22 bytes long and start with species 1, so species 3 begins at byte 44.
    // Species 0 would point before the table.
    static uint8_t* Base(int species) { return gSpeciesBase + (species - 1) * 22; }

    Testing::SaveHarness save;
};

TEST_F(HandheldTest, FirstGenerationBoxReadsMapsAndEndsTheMovesAtTheFirstZero) {
    gGen1ToSpecies[0x99] = 1;
    // The table holds pairs of catch rate and item: a creature whose catch rate byte is 0x19 gets
    // item 0x52.
    gGen1CatchRateItems[0] = 0x19;
    gGen1CatchRateItems[1] = 0x52;
    HandheldGen1Box box{};
    box.bytes[0] = 0x99;
    box.bytes[2] = 40;  // HP
    box.bytes[7] = 0x19;
    // The zero in the second slot ends the list, so 45 and 10 are dropped although they are set,
    // and their PP of 7 go with them.
    const uint8_t moves[] = {33, 0, 45, 10};
    std::memcpy(box.bytes + 8, moves, 4);
    box.bytes[16] = 0x10;  // experience 16
    // The DV word is big-endian, so this first byte becomes the high half: 0xAB00.
    box.bytes[27] = 0xAB;
    std::memset(box.bytes + 29, 7, 4);
    CreatureRecord r{};
    // A level set beforehand shows that the box conversion leaves the field alone.
    r.level = 9;
    Creature_FromGen1Box(&r, &box);
    EXPECT_EQ(r.species, 1);
    EXPECT_EQ(r.held_item, 0x52);
    EXPECT_EQ(r.hp, 40);
    EXPECT_EQ(r.experience, 16u);
    EXPECT_EQ(r.dv, 0xAB00);
    // No byte set in the box holds 70: the conversion supplies the friendship itself.
    EXPECT_EQ(r.friendship, 70);
    EXPECT_EQ(r.level, 9);  // left for the repair
    const uint8_t kept[] = {33, 0, 0, 0};
    const uint8_t pp[] = {7, 0, 0, 0};
    EXPECT_EQ(std::memcmp(r.moves, kept, 4), 0);
    EXPECT_EQ(std::memcmp(r.pp, pp, 4), 0);

    struct Case {
        int32_t catch_rate, item;
    };
    // Zero gives no item, a listed rate gives its paired item, and an unlisted one such as 0x2D is
    // returned unchanged as the item number.
    for (const Case& c : {Case{0, 0}, Case{0x19, 0x52}, Case{0x2D, 0x2D}}) {
        EXPECT_EQ(Item_FromGen1CatchRate(c.catch_rate), c.item) << c.catch_rate;
    }
    // A row full of pairs ends at its own end.
    std::memset(gGen1CatchRateItems, 0x77, sizeof gGen1CatchRateItems);
    // With 0x77 in every byte there is neither a match for 0x78 nor a zero to stop at, so the
    // search has to end at the table's size.
    EXPECT_EQ(Item_FromGen1CatchRate(0x78), 0x78);
}

TEST_F(HandheldTest, InvalidIndicesBecomeTheFallbackSpeciesWithItsFirstMove) {
    gSpeciesFamilies[132 - 1].learnset = gDataTestLists;
    // The list reads as level 1, move 144, then the ending zero.
    const uint8_t learnset[] = {1, 144, 0};
    std::memcpy(gDataTestLists, learnset, 3);
    BasePp(144, 20);
    // Both indices convert to 252, one past the last valid species 251. The repair then turns 252
    // into species 132 and replaces move 33 with that species' first move at its base PP.
    for (int index : {0, 191}) {
        EXPECT_EQ(Species_FromGen1Index(index), 252) << index;
        HandheldGen1Box box{};
        box.bytes[0] = uint8_t(index);
        box.bytes[8] = 33;
        CreatureRecord r{};
        Creature_FromGen1Box(&r, &box);
        Creature_SanitizeFromCart(&r, 0, 2);
        EXPECT_EQ(r.species, 132) << index;
        EXPECT_EQ(r.moves[0], 144) << index;
        EXPECT_EQ(r.pp[0], 20) << index;
        EXPECT_EQ(r.moves[1], 0) << index;
    }
    EXPECT_EQ(Species_ToGen1Index(152), 0);
    EXPECT_EQ(Species_Validate(0), 252);
    EXPECT_EQ(Species_Validate(251), 251);
}

TEST_F(HandheldTest, SecondGenerationPartyRoundTripsByteForByte) {
    HandheldGen2Party party{};
    for (uint32_t i = 0; i < sizeof party.bytes; i++) {
        // Neighbouring bytes differ, so a swapped or shifted field would show in the comparison.
        party.bytes[i] = uint8_t(0x11 + i);
    }
    party.bytes[0] = 100;
    party.bytes[33] = 0;
    CreatureRecord r{};
    Creature_FromGen2Party(&r, &party);
    EXPECT_EQ(r.species, 100);
    EXPECT_EQ(r.level, party.bytes[31]);
    EXPECT_EQ(r.status, party.bytes[32]);
    HandheldGen2Party back{};
    Creature_ToGen2Party(&back, &r);
    EXPECT_EQ(std::memcmp(back.bytes, party.bytes, 33), 0);
    // Byte 33 is left out of the round trip: 33 bytes before it and 14 after it make up the rest
    // of the 48.
    EXPECT_EQ(std::memcmp(back.bytes + 34, party.bytes + 34, 14), 0);

    r.flags = kCreatureFlagEgg;
    r.hp = 50;
    Creature_ToGen2Party(&back, &r);
    EXPECT_EQ(back.bytes[34] | back.bytes[35], 0);
    // Writing an egg clears the HP in the source record too, not just in the output bytes.
    EXPECT_EQ(r.hp, 0);
}

TEST_F(HandheldTest, FirstGenerationPartyComputesTheSpecialsAndWritesTheOldSpecial) {
    gGen1ToSpecies[5] = 3;
    gSpeciesToGen1[3] = 5;
    // The two specials get different bases because the first-generation layout stores a single
    // special: the conversion must compute both from the species row, and equal bases would hide a
    // mix-up.
    Base(3)[5] = 60;  // special attack
    Base(3)[6] = 40;  // special defence
    HandheldGen1Party party{};
    party.bytes[0] = 5;
    party.bytes[8] = 1;
    party.bytes[33] = 50;
    party.bytes[35] = 99;  // maximum HP
    CreatureRecord r{};
    Creature_FromGen1Party(&r, &party);
    EXPECT_EQ(r.level, 50);
    EXPECT_EQ(r.max_hp, 99);
    EXPECT_EQ(r.special_attack, Creature_CalcStat(4, 3, 0, 50, 0));
    EXPECT_EQ(r.special_defence, Creature_CalcStat(5, 3, 0, 50, 0));
    EXPECT_NE(r.special_attack, r.special_defence);
    HandheldGen1Party back{};
    Creature_ToGen1Party(&back, &r);
    EXPECT_EQ(back.bytes[0], 5);
    // The level was read from byte 33, while byte 3 was zero on input; writing back fills in byte
    // 3 as well.
    EXPECT_EQ(back.bytes[3], 50);
    // Stat 6 is the single old special, stored big-endian at bytes 42 and 43.
    EXPECT_EQ(Bytes_ReadBe16(back.bytes + 42), Creature_CalcStat(6, 3, 0, 50, 0));
}

TEST_F(HandheldTest, RepairFindsTheLevelAndBoundsPartyStats) {
    Base(7)[2] = 50;  // attack; growth group 0 (cubes)
    CreatureRecord read{};
    read.species = 7;
    read.moves[0] = 5;
    read.level = 50;
    // Growth by cubes puts level 52 at 140608 and level 53 at 148877. The extra 10 points still
    // mean level 52, which replaces the stale 50, and the repair then drops the 10.
    read.experience = Creature_ExpForLevel(7, 52) + 10;
    read.stat_exp[1] = 65535;
    read.held_item = 0xFF;
    BasePp(5, 35);

    CreatureRecord high = read;
    // Party stats are clamped, not recomputed. 120 lies above what the full stat experience allows
    // and comes down to that value; the 10 used below is raised to the value for zero stat
    // experience.
    high.attack = 120;
    high.pp[0] = 0x3F;
    Creature_SanitizeFromCart(&high, 1, 1);
    EXPECT_EQ(high.level, 52);
    EXPECT_EQ(high.experience, Creature_ExpForLevel(7, 52));
    EXPECT_EQ(high.held_item, 0);
    EXPECT_EQ(high.attack, Creature_CalcStat(1, 7, 65535, 52, 0));
    EXPECT_EQ(high.pp[0], 35);

    CreatureRecord low = read;
    low.attack = 10;
    low.pp[0] = 20;
    Creature_SanitizeFromCart(&low, 1, 1);
    EXPECT_EQ(low.attack, Creature_CalcStat(1, 7, 0, 52, 0));
    EXPECT_EQ(low.pp[0], 20);

    // Box entries are recomputed; a second-generation box creature gets its full HP.
    CreatureRecord box = read;
    // Unlike the party cases, this HP is not kept.
    box.hp = 1;
    Creature_SanitizeFromCart(&box, 1, 0);
    EXPECT_EQ(box.attack, Creature_CalcStat(1, 7, 65535, 52, 0));
    EXPECT_EQ(box.hp, box.max_hp);

    // A first-generation cartridge knows moves up to 165 and species up to 151.
    KernelTesting::TheFakes().cart.first_gen[2] = true;
    CreatureRecord old = read;
    // 166 is the first move number past the first-generation limit. Move 5 is within it but
    // already sits in slot 0, and its second copy after the refused move is cleared too.
    old.moves[1] = 166;
    old.moves[2] = 5;
    Creature_SanitizeFromCart(&old, 2, 2);
    EXPECT_EQ(old.moves[1], 0);
    EXPECT_EQ(old.moves[2], 0);
    old.species = 152;
    Creature_FixSpeciesForCart(&old, 2);
    EXPECT_EQ(old.species, 132);
}

TEST_F(HandheldTest, MailKeepsItsMessageBytesAndReadsTheAuthorFromItsOwnField) {
    // Code 0x80 is 'A' in the first table, so an 'X' in the result proves that the second table
    // was used.
    RegionCharTables[256 + 0x80] = 'X';  // the language 2 and 3 table
    HandheldMail mail{};
    const std::vector<uint8_t> message = Testing::TestCodes("AB");
    std::memcpy(mail.bytes, message.data(), message.size());
    // With no end code, decoding has to stop at the field's length. The author still reads as 'A'
    // while the message starts with 'X', so the nationality bytes do not change the author's
    // table.
    std::memset(mail.bytes + kHandheldMailAuthor, 0x80, kHandheldMailAuthorSize);  // no end code
    mail.bytes[kHandheldMailNationality] = 0x84;
    mail.bytes[kHandheldMailNationality + 1] = 0x86;
    mail.bytes[kHandheldMailSpecies] = 0;
    mail.bytes[kHandheldMailItem] = 181;
    MailRecord r{};
    Mail_FromHandheld(&r, &mail);
    EXPECT_STREQ(r.message, "XB");
    EXPECT_STREQ(r.author, "AAAAAAAA");
    // The conversion adds this end code itself, behind the message bytes it keeps.
    EXPECT_EQ(r.raw_message[33], 0x50);
    EXPECT_EQ(r.species, 132);
    EXPECT_EQ(r.item, 181);

    struct Case {
        uint8_t a, b;
        const char* message;
    };
    // The pair of nationality bytes picks the message table: 0x84 with 0x85 or 0x86 takes the
    // second, 0x84 with 0x87 and a pair of zeros the first. Item 1 is replaced by 186, whereas 181
    // was kept above.
    for (const Case& c : {Case{0x84, 0x87, "AB"}, Case{0, 0, "AB"}, Case{0x84, 0x85, "XB"}}) {
        mail.bytes[kHandheldMailNationality] = c.a;
        mail.bytes[kHandheldMailNationality + 1] = c.b;
        mail.bytes[kHandheldMailItem] = 1;
        Mail_FromHandheld(&r, &mail);
        EXPECT_STREQ(r.message, c.message) << int(c.b);
        EXPECT_EQ(r.item, 186);
    }

    // The message goes back from its raw bytes, so this change to the text has no effect on the
    // output; the author is encoded anew from its text.
    std::strcpy(r.message, "CHANGED");
    std::strcpy(r.author, "BOB");
    HandheldMail back{};
    Mail_ToHandheld(&back, &r);
    EXPECT_EQ(std::memcmp(back.bytes, mail.bytes, kHandheldMailMessageSize), 0);
    const std::vector<uint8_t> author = Testing::TestCodes("BOB");
    EXPECT_EQ(std::memcmp(back.bytes + kHandheldMailAuthor, author.data(), author.size()), 0);
    // The repaired species is written, not the 0 that was read.
    EXPECT_EQ(back.bytes[kHandheldMailSpecies], 132);
}

}  // namespace
