// The cartridge's data lists and encyclopaedia flags on real saves: what the lists write is where
// the save model reads it, a save read and written back through every list is byte-equal, broken
// counts are cut, full lists refuse, the box names and letters live in the companion file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/creature.h"
#include "data/handheld.h"
#include "game_link.h"
#include "gbcart_fixture.h"
#include "pending/pending.h"
#include "host/save/Gen1Save.h"
#include "host/save/Gen2.h"
#include "host/save/Gen2Save.h"
#include "testing/SaveTesting.h"

namespace {

constexpr int32_t kParty = 0x20, kBox = 0x21, kStorage = 0x22, kBag = 0x23, kMailbox = 0x24, kHeldMail = 0x25;

CreatureRecord Creature(int species, const char* nickname, uint8_t level) {
    CreatureRecord r{};
    r.species = uint8_t(species);
    r.level = level;
    r.experience = Creature_ExpForLevel(species, level);
    r.trainer_id = 12345;
    r.dv = 0xA5C3;
    r.moves[0] = 33;
    std::strcpy(r.nickname, nickname);
    std::strcpy(r.trainer_name, "MIRA");
    Creature_CalcStats(&r);
    r.hp = r.max_hp;
    return r;
}

MailRecord Letter(const char* author) {
    MailRecord m{};
    std::memset(m.raw_message, 0x50, sizeof m.raw_message);
    m.raw_message[0] = 0x80;
    std::strcpy(m.author, author);
    m.author_id = 777;
    m.species = 25;
    m.item = 181;
    return m;
}

// Fills every list of port 0 the kind has: a party of three, two creatures in the current box and
// in box 3, two stored items, a bag, and (second generation) a letter in each mail list.
void FillLists(int kind) {
    const CreatureRecord party[3] = {Creature(1, "ONE", 5), Creature(2, "TWO", 7), Creature(3, "THREE", 9)};
    GbCart_TruncateList(kParty, 0, 0, 0);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(GbCart_WriteListEntry(kParty, 0, 0, i, &party[i]), 1);
    }
    for (int box : {0, 3}) {
        for (int i = 0; i < 2; i++) {
            const CreatureRecord r = Creature(10 + box + i, "BOXED", 4);
            EXPECT_EQ(GbCart_WriteListEntry(kBox, 0, box, i, &r), 1);
        }
    }
    const uint8_t items[2][2] = {{4, 10}, {17, 3}};
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(GbCart_WriteListEntry(kStorage, 0, 0, i, items[i]), 1);
    }
    uint8_t bag[152];
    ASSERT_EQ(GbCart_ReadListEntry(kBag, 0, 0, 0, bag), 1);
    bag[57] = 1;
    bag[58] = 5;
    bag[59] = 7;
    bag[60] = 0xFF;
    if (kind >= 5) {
        bag[3] = 2;  // a machine
        bag[99] = 1;
        bag[100] = 70;
        bag[101] = 0xFF;
    }
    EXPECT_EQ(GbCart_WriteListEntry(kBag, 0, 0, 0, bag), 1);
    const MailRecord letter = Letter("ANN");
    EXPECT_EQ(GbCart_WriteListEntry(kMailbox, 0, 0, 0, &letter), kind >= 5 ? 1 : 0);
    EXPECT_EQ(GbCart_WriteListEntry(kHeldMail, 0, 0, 0, &letter), kind >= 5 ? 1 : 0);
}

// The handheld character table the names and letters are coded in, and first-generation index
// n for species n.
class GbCartListsTest : public GbCartTest {
protected:
    void SetUp() override {
        GbCartTest::SetUp();
        for (int i = 1; i <= 151; i++) {
            gGen1ToSpecies[i] = uint8_t(i);
            gSpeciesToGen1[i] = uint8_t(i);
        }
    }
    void TearDown() override {
        std::memset(gGen1ToSpecies, 0, sizeof gGen1ToSpecies);
        std::memset(gSpeciesToGen1, 0, sizeof gSpeciesToGen1);
        GbCartTest::TearDown();
    }
    Testing::SaveHarness save;
};

// What the lists write lands where the save model reads the save, the bank and main checksums
// still pass, and the lists read it back as written.
TEST_F(GbCartListsTest, WrittenListsAreWhereTheSaveModelReadsThem) {
    for (int kind : {2, 5, 7}) {
        SCOPED_TRACE(kind);
        GbSaveSpec spec;
        spec.kind = kind;
        const SynthCart::GbCardFiles files = Insert(0, spec, std::string("w").append(std::to_string(kind)));
        GbCart_LoadMainExtraAndBoxes(0);
        FillLists(kind);
        ASSERT_EQ(GbCart_WriteAllBlocks(0), 1);
        const Bytes saved = ReadFile(files.save);
        const brevast_save::Json doc = kind <= 4 ? brevast_save::DecodeGen1Save(brevast_save::Gen1Save(saved))
                                                 : brevast_save::DecodeGen2Save(brevast_save::Gen2Save(saved, kind == 7));
        EXPECT_TRUE(doc["valid"].get<bool>());
        EXPECT_EQ(doc["party"].size(), 3u);
        EXPECT_EQ(doc["boxes"][0].size(), 2u);
        EXPECT_EQ(doc["boxes"][3].size(), 2u);
        EXPECT_EQ(doc["boxes"][1].size(), 0u);
        EXPECT_EQ(doc["pc_items"].size(), 2u);
        if (kind >= 5) {  // the save model names first-generation species by their own index
            EXPECT_EQ(brevast_save::vintari::Gen2SpeciesIndex(doc["party"][2]["species"]), 3u);
            EXPECT_EQ(brevast_save::vintari::Gen2SpeciesIndex(doc["boxes"][3][1]["species"]), 14u);
        }

        GbCart_ReloadSlot(0);
        EXPECT_EQ(GbCart_GetListLength(kParty, 0, 0), 3);
        EXPECT_EQ(GbCart_GetListLength(kBox, 0, 3), 2);
        EXPECT_EQ(GbCart_GetListLength(kStorage, 0, 0), 2);
        EXPECT_EQ(GbCart_GetListLength(kMailbox, 0, 0), kind >= 5 ? 1 : 0);
        CreatureRecord r{};
        ASSERT_EQ(GbCart_ReadListEntry(kParty, 0, 0, 2, &r), 1);
        EXPECT_STREQ(r.nickname, "THREE");
        EXPECT_STREQ(r.trainer_name, "MIRA");
        EXPECT_EQ(r.species, 3);
        if (kind >= 5) {
            EXPECT_EQ(r.level, 9);
            MailRecord m{};
            ASSERT_EQ(GbCart_ReadListEntry(kHeldMail, 0, 0, 0, &m), 1);
            EXPECT_STREQ(m.author, "ANN");
            EXPECT_EQ(m.author_id, 777);
        }
        uint8_t bag[152];
        ASSERT_EQ(GbCart_ReadListEntry(kBag, 0, 0, 0, bag), 1);
        EXPECT_EQ(bag[57], 1);
        EXPECT_EQ(bag[58], 5);
        EXPECT_EQ(bag[3], kind >= 5 ? 2 : 0);
        EXPECT_EQ(bag[99], kind >= 5 ? 1 : 0);
    }
}

// A save read and written back through every list call is written byte for byte as it was.
TEST_F(GbCartListsTest, ASaveReadAndWrittenBackThroughEveryListIsByteEqual) {
    for (int kind : {2, 5, 7}) {
        SCOPED_TRACE(kind);
        GbSaveSpec spec;
        spec.kind = kind;
        const SynthCart::GbCardFiles files = Insert(0, spec, std::string("r").append(std::to_string(kind)));
        GbCart_LoadMainExtraAndBoxes(0);
        FillLists(kind);
        ASSERT_EQ(GbCart_WriteAllBlocks(0), 1);
        GbCart_ReloadSlot(0);
        const Bytes before = ReadFile(files.save);
        const Bytes companion = ReadFile(files.save + ".norvane");

        std::vector<uint8_t> entry(1168);
        auto round = [&](int32_t list, int32_t index) {
            const int32_t n = GbCart_GetListLength(list, 0, index);
            for (int32_t i = 0; i < n; i++) {
                ASSERT_EQ(GbCart_ReadListEntry(list, 0, index, i, entry.data()), 1);
                ASSERT_EQ(GbCart_WriteListEntry(list, 0, index, i, entry.data()), 1);
            }
        };
        round(kParty, 0);
        for (int box = 0; box < GbCart_GetListGroupCount(0, kBox); box++) {
            round(kBox, box);
        }
        for (int32_t list : {kStorage, kBag, kMailbox, kHeldMail}) {
            round(list, 0);
        }
        ASSERT_EQ(GbCart_WriteAllBlocks(0), 1);
        EXPECT_EQ(ReadFile(files.save), before);
        EXPECT_EQ(ReadFile(files.save + ".norvane"), companion);
    }
}

// Counts a broken save holds above a list's capacity read as the capacity; nothing reads or
// writes past the last element; a full list refuses an append; a cut list reads shorter.
TEST_F(GbCartListsTest, BrokenCountsAreCutAndFullListsRefuse) {
    GbSaveSpec spec;
    spec.kind = 5;
    spec.party = 200;
    const SynthCart::GbCardFiles files = Insert(0, spec, "broken");
    Bytes save = ReadFile(files.save);
    save[0x247E] = 90;  // the item storage
    save[0x241F] = 60;  // the bag's items
    SynthCart::SealGbSave(save, 5);
    WriteFile(files.save, save);
    GbCart_InitAllSlots();
    GbCart_LoadMainExtraAndBoxes(0);

    EXPECT_EQ(GbCart_GetListLength(kParty, 0, 0), 6);
    EXPECT_EQ(GbCart_GetListLength(kStorage, 0, 0), 50);
    CreatureRecord r = Creature(4, "X", 5);
    EXPECT_EQ(GbCart_ReadListEntry(kParty, 0, 0, 6, &r), 0);
    EXPECT_EQ(GbCart_WriteListEntry(kParty, 0, 0, 6, &r), 0);
    EXPECT_EQ(GbCart_WriteListEntry(kParty, 0, 0, 5, &r), 1);
    EXPECT_EQ(GbCart_ReadListEntry(kBox, 0, 14, 0, &r), 0);
    EXPECT_EQ(GbCart_WriteListEntry(kBox, 0, 14, 0, &r), 0);
    EXPECT_EQ(GbCart_WriteListEntry(kBox, 0, 2, 1, &r), 0);  // past the end of an empty box
    uint8_t bag[152];
    ASSERT_EQ(GbCart_ReadListEntry(kBag, 0, 0, 0, bag), 1);
    EXPECT_EQ(bag[57], 20);
    EXPECT_EQ(bag[57 + 1 + 40], 0xFF);
    EXPECT_EQ(GbCart_ReadListEntry(kBag, 0, 0, 1, bag), 0);

    GbCart_TruncateList(kParty, 0, 0, 2);
    EXPECT_EQ(GbCart_GetListLength(kParty, 0, 0), 2);
    GbCart_TruncateList(kParty, 0, 0, 4);  // not below the length: nothing
    EXPECT_EQ(GbCart_GetListLength(kParty, 0, 0), 2);
    const MailRecord letter = Letter("BOB");
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(GbCart_WriteListEntry(kHeldMail, 0, 0, i, &letter), 1);
    }
    EXPECT_EQ(GbCart_WriteListEntry(kHeldMail, 0, 0, 6, &letter), 0);
    EXPECT_EQ(GbCart_GetListLength(kHeldMail, 0, 0), 6);
}

// Second-generation box names are stored (cut to 8 characters) and come back after a reload; a
// first-generation cartridge keeps the default names and refuses.
TEST_F(GbCartListsTest, BoxNamesAreKeptOnSecondGenerationCartridges) {
    GbSaveSpec first;
    first.kind = 1;
    Insert(1, first, "first");
    GbSaveSpec second;
    second.kind = 6;
    Insert(0, second, "second");
    GbCart_LoadMainExtraAndBoxes(0);
    GbCart_LoadMainExtraAndBoxes(1);
    char before[9];
    GbCart_GetBoxName(1, 3, before);
    EXPECT_EQ(GbCart_SetBoxName(1, 3, "NEW"), 0);
    EXPECT_EQ(GbCart_SetBoxName(0, 14, "NEW"), 0);
    EXPECT_EQ(GbCart_SetBoxName(0, 3, "LONGERNAME"), 1);
    char name[9];
    GbCart_GetBoxName(1, 3, name);
    EXPECT_STREQ(name, before);
    GbCart_GetBoxName(0, 3, name);
    EXPECT_STREQ(name, "LONGERNA");
    ASSERT_EQ(GbCart_WriteAllBlocks(0), 1);
    GbCart_InitAllSlots();
    GbCart_LoadMainExtraAndBoxes(0);
    GbCart_GetBoxName(0, 3, name);
    EXPECT_STREQ(name, "LONGERNA");
    char default_name[9];
    GbCart_GetBoxName(1, 2, default_name);
    GbCart_GetBoxName(0, 2, name);
    EXPECT_STREQ(name, default_name);
}

// The encyclopaedia flags: each level's status, the counts, species out of range ignored, the
// held bits counted from the party and boxes, and species 201's letters.
TEST_F(GbCartListsTest, SpeciesFlagsAndLetters) {
    GbSaveSpec spec;
    spec.kind = 5;
    spec.party = 0;
    Insert(0, spec, "book");
    GbCart_LoadMainExtraAndBoxes(0);
    const int statuses[][2] = {{10, 0}, {11, 1}, {12, 2}, {13, 3}};
    for (const auto& c : statuses) {
        GbCart_MarkSpecies(0, 40, 0, 3);
        GbCart_MarkSpecies(0, c[0], 0, c[1]);
        EXPECT_EQ(GbCart_GetSpeciesStatus(0, c[0]), c[1]) << c[0];
    }
    GbCart_MarkSpecies(0, 252, 0, 3);
    GbCart_MarkSpecies(0, 0, 0, 3);
    EXPECT_EQ(GbCart_CountSeenSpecies(0), 4);
    EXPECT_EQ(GbCart_CountOwnedSpecies(0), 3);
    EXPECT_EQ(GbCart_CountHeldSpecies(0), 2);

    // The held bits again from what the party and boxes hold: an egg holds nothing.
    const CreatureRecord held = Creature(7, "SEVEN", 5);
    CreatureRecord egg = Creature(8, "EGG", 5);
    egg.flags = kCreatureFlagEgg;
    ASSERT_EQ(GbCart_WriteListEntry(kParty, 0, 0, 0, &held), 1);
    ASSERT_EQ(GbCart_WriteListEntry(kBox, 0, 5, 0, &egg), 1);
    GbCart_RecountHeldSpecies(0);
    EXPECT_EQ(GbCart_CountHeldSpecies(0), 1);
    EXPECT_EQ(GbCart_GetSpeciesStatus(0, 7), 1);
    CreatureRecord read{};
    ASSERT_EQ(GbCart_ReadListEntry(kBox, 0, 5, 0, &read), 1);
    EXPECT_NE(read.flags & kCreatureFlagEgg, 0);

    // Letters: the first recorded, then each new one once, in order.
    EXPECT_EQ(GbCart_GetFormLetter(0), 0);
    const uint16_t dvs[] = {0x0000, 0xFFFF, 0x0000, 0x2222};
    for (uint16_t dv : dvs) {
        GbCart_MarkSpecies(0, 201, dv, 2);
    }
    EXPECT_EQ(GbCart_GetFormLetter(0), Creature_GetFormLetter(0x0000));
    EXPECT_EQ(GbCart_GetFormLetterAt(0, 0), Creature_GetFormLetter(0x0000));
    EXPECT_EQ(GbCart_GetFormLetterAt(0, 1), Creature_GetFormLetter(0xFFFF));
    EXPECT_EQ(GbCart_GetFormLetterAt(0, 2), Creature_GetFormLetter(0x2222));
    EXPECT_EQ(GbCart_GetFormLetterAt(0, 3), 0);
    EXPECT_EQ(GbCart_GetFormLetterAt(0, 26), 0);

    GbSaveSpec first;
    first.kind = 3;
    Insert(1, first, "first");
    GbCart_LoadMainExtraAndBoxes(1);
    GbCart_MarkSpecies(1, 152, 0, 2);
    GbCart_MarkSpecies(1, 201, 0, 2);
    EXPECT_EQ(GbCart_CountOwnedSpecies(1), 0);
    EXPECT_EQ(GbCart_GetFormLetter(1), 0);
}

}  // namespace
