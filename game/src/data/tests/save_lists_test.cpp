// List entries of the save's elements and the list handle over save elements and cartridges.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/creature_list.h"
#include "data/save.h"
#include "data/save_entries.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

// GoogleTest builds a new fixture object for each test, so the harness member exists before SetUp
// runs and the tests start from four freshly opened banks holding default elements, not from what
// an earlier test stored.
class SaveListsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int bank = 0; bank < 4; bank++) {
            ASSERT_EQ(Save_OpenBank(bank), 1) << bank;
        }
        // The fakes live outside the fixture, so cartridge lists filled by one test would still be
        // there for the next one without this reset.
        KernelTesting::TheFakes().cart = {};
    }
    static uint8_t* At(int type, int index) { return Save_GetBlockAddress(0, type, index); }
    // Sealed takes two conditions together: the dirty flag is clear and the stored check matches
    // the element's bytes. The size comes from the type's layout, so the helper fits types of
    // different lengths.
    static bool Sealed(int type, int index) {
        const uint8_t* p = At(type, index);
        return (p[0] & kSaveFlagDirty) == 0 && Save_IsBlockValid(p, Save_GetBlockLayout(type)->size);
    }
    static CreatureRecord Creature(uint8_t species) {
        CreatureRecord r{};
        r.species = species;
        r.moves[0] = 1;
        r.experience = 1000;
        // The level is derived from species and experience, so the record agrees with itself when
        // it is packed and unpacked again.
        r.level = uint8_t(Creature_LevelFromExp(species, r.experience));
        std::strcpy(r.nickname, "NICK");
        return r;
    }
    Testing::SaveHarness save;
};

TEST_F(SaveListsTest, EntriesAppendReplaceAndRefuse) {
    const CreatureRecord c = Creature(9);
    for (int e = 0; e < 3; e++) {
        ASSERT_EQ(Save_WriteBlockEntry(16, 0, e, &c), 1);
    }
    // Sealing after the first three entries lets the dirty check below prove that the fourth write
    // set the flag; without it the flag could be left over from the loop.
    Save_UpdateBlockChecksum(16, 0);
    EXPECT_EQ(Save_WriteBlockEntry(16, 0, 3, &c), 1);
    EXPECT_EQ(Save_GetBlockCount(16, 0), 4);
    EXPECT_NE(At(16, 0)[0] & kSaveFlagDirty, 0);
    // An entry may replace an existing one or land exactly at the count, but may not leave a gap.
    // With a count of 4, entry 5 is refused; writing 4 raises the count to 5, and then 5 is
    // accepted. Entry 6 fails because the capacity is 6.
    EXPECT_EQ(Save_WriteBlockEntry(16, 0, 5, &c), 0);
    EXPECT_EQ(Save_WriteBlockEntry(16, 0, 4, &c), 1);
    EXPECT_EQ(Save_WriteBlockEntry(16, 0, 5, &c), 1);
    EXPECT_EQ(Save_WriteBlockEntry(16, 0, 6, &c), 0);
    Save_SetBlockCount(16, 0, 6);
    EXPECT_EQ(Save_GetBlockCount(16, 0), 6);
    Save_SetBlockCount(16, 0, 2);
    EXPECT_EQ(Save_GetBlockCount(16, 0), 2);

    // Type 20 has no entries and type 31 does not exist, so reads, writes and capacity queries
    // answer 0 instead of touching the element.
    uint8_t byte = 0;
    EXPECT_EQ(Save_ReadBlockEntry(20, 0, 0, &byte), 0);
    EXPECT_EQ(Save_WriteBlockEntry(20, 0, 0, &byte), 0);
    EXPECT_EQ(Save_GetBlockCount(21, 0), 0);
    EXPECT_EQ(Save_GetBlockCapacity(31), 0);

    // Type 23 behaves unlike type 16: entry 10 can be written on a fresh element with nothing
    // before it, because its count is a fixed 30. Entry 30 is therefore the first one refused. The
    // raw message is one letter code, 0x80, and the end code 0x50, which reads back as the text
    // "A".
    MailRecord mail{};
    mail.raw_message[0] = 0x80;
    mail.raw_message[1] = 0x50;
    mail.item = 181;
    mail.species = 7;
    EXPECT_EQ(Save_WriteBlockEntry(23, 0, 10, &mail), 1);
    EXPECT_EQ(Save_GetBlockCount(23, 0), 30);
    MailRecord back{};
    EXPECT_EQ(Save_ReadBlockEntry(23, 0, 10, &back), 1);
    EXPECT_STREQ(back.message, "A");
    EXPECT_EQ(back.species, 7);
    EXPECT_EQ(Save_ReadBlockEntry(23, 0, 30, &back), 0);
}

TEST_F(SaveListsTest, CustomRulesRoundTrip) {
    RulesRecord r{};
    std::strcpy(reinterpret_cast<char*>(r.name), "MY RULES");
    r.species_set[0] = 0xA5;
    r.species_set[31] = 0x01;
    r.kind = -3;
    r.min_level = 5;
    r.max_level = 55;
    r.level_sum_limit = 155;
    r.info_file = 7;
    r.team_table = 2;
    // The three parts combine to 0xACFFFFFF. The stored form keeps the top byte and drops the low
    // 24 bits, so the flags read back as 0xAC000000.
    r.flags = 0xA8000000u | 0x04000000u | 0x00FFFFFFu;
    ASSERT_EQ(Save_WriteBlockEntry(24, 0, 0, &r), 1);
    RulesRecord back;
    // The fill value shows up in a field that the read leaves alone. The info file, team table and
    // extra bytes checked below come from the read itself: 7 and 2 went in, 23 and 0xFFFF come
    // out.
    std::memset(&back, 0x5A, sizeof back);
    ASSERT_EQ(Save_ReadBlockEntry(24, 0, 0, &back), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(back.name), "MY RULES");
    EXPECT_EQ(std::memcmp(back.species_set, r.species_set, 32), 0);
    EXPECT_EQ(back.kind, -3);
    EXPECT_EQ(back.min_level, 5);
    EXPECT_EQ(back.max_level, 55);
    EXPECT_EQ(back.level_sum_limit, 155);
    EXPECT_EQ(back.flags, 0xAC000000u);
    EXPECT_EQ(back.info_file, 23);
    EXPECT_EQ(back.team_table, 0xFFFF);
    EXPECT_EQ(back.extra[0], 0xFF);
}

// Writing an entry and writing what is read back store the same bytes, for every list type.
TEST_F(SaveListsTest, EveryEntryTypeRoundTripsThroughItsStoredForm) {
    std::vector<uint8_t> memory(2048);
    for (int type = 16; type <= 30; type++) {
        const SaveBlockLayout* l = Save_GetBlockLayout(type);
        if (l->capacity == 0) {
            continue;
        }
        const int32_t size = Save_GetBlockElementSize(type);
        for (int32_t i = 0; i < size; i++) {
            // The pattern differs from byte to byte and from type to type, so shifted or swapped
            // bytes show. For type 18, byte 0 is 18, byte 1 is 25 and byte 37 is 277, which wraps
            // to 21.
            memory[size_t(i)] = uint8_t(i * 7 + type);
        }
        // Types with creatures or text get proper records, since pattern bytes give no terminated
        // string to encode. Types 28 and 29 replace just the name, at offset 8 or 4, and keep the
        // pattern around it.
        if (type == 16 || type == 17) {
            const CreatureRecord c = Creature(25);
            std::memcpy(memory.data(), &c, sizeof c);
        } else if (type == 27) {
            SaveTeamRecord team{};
            std::strcpy(team.name, "TEAM");
            team.value = 0x1234;
            for (CreatureRecord& m : team.members) {
                m = Creature(4);
            }
            std::memcpy(memory.data(), &team, sizeof team);
        } else if (type == 28 || type == 29) {
            std::strcpy(reinterpret_cast<char*>(memory.data()) + (type == 28 ? 8 : 4), "NAME");
        } else if (type == 22 || type == 23) {
            MailRecord mail{};
            // Three bytes are the two letter codes and the end code.
            std::memcpy(mail.raw_message, Testing::TestCodes("HI").data(), 3);
            std::strcpy(mail.author, "ANN");
            mail.species = 1;
            mail.item = 158;
            std::memcpy(memory.data(), &mail, sizeof mail);
        }
        ASSERT_EQ(Save_WriteBlockEntry(type, 0, 0, memory.data()), 1) << type;
        // The stored bytes are compared with each other, not the records, because a read may
        // derive or replace fields. What has to hold is that storing a record that was read back
        // changes nothing.
        uint8_t* stored = At(type, 0) + l->first_entry;
        const std::vector<uint8_t> first(stored, stored + l->entry_size);
        std::vector<uint8_t> back(2048, 0);
        ASSERT_EQ(Save_ReadBlockEntry(type, 0, 0, back.data()), 1) << type;
        ASSERT_EQ(Save_WriteBlockEntry(type, 0, 0, back.data()), 1) << type;
        EXPECT_EQ(std::vector<uint8_t>(stored, stored + l->entry_size), first) << type;
        if (type == 18 || type == 19 || type == 30 || type == 25) {
            EXPECT_EQ(std::memcmp(back.data(), memory.data(), l->entry_size), 0) << type;
        }
    }
    SaveTeamRecord team{};
    Save_ReadBlockEntry(27, 0, 0, &team);
    EXPECT_STREQ(team.name, "TEAM");
    EXPECT_EQ(team.value, 0x1234);
    EXPECT_EQ(team.members[5].species, 4);
    EXPECT_EQ(team.members[5].hp, team.members[5].max_hp);
    SaveType28Record r28{};
    Save_ReadBlockEntry(28, 0, 0, &r28);
    EXPECT_STREQ(r28.name, "NAME");
}

TEST_F(SaveListsTest, StoredCountsAndNamesStayInsideTheirElement) {
    const CreatureRecord c = Creature(9);
    // A count of 200 is poked into the element directly. The reported count is held to the
    // capacity of 6, so entry 6 counts as full and not as an append.
    At(16, 0)[1] = 200;
    EXPECT_EQ(Save_GetBlockCount(16, 0), 6);
    // The snapshot spans two slot lengths, so a refused write that still stored something past the
    // end of this element would show as well.
    const std::vector<uint8_t> before(At(16, 0), At(16, 0) + 2 * kSaveTeamSlotSize);
    CreatureRecord r{};
    EXPECT_EQ(Save_ReadBlockEntry(16, 0, 100, &r), 0);
    EXPECT_EQ(Save_WriteBlockEntry(16, 0, 100, &c), 0);
    EXPECT_EQ(Save_WriteBlockEntry(16, 0, 6, &c), 0);
    EXPECT_EQ(std::vector<uint8_t>(At(16, 0), At(16, 0) + 2 * kSaveTeamSlotSize), before);
    At(25, 0)[1] = 7;
    std::vector<uint8_t> pair(1168, 1);
    EXPECT_EQ(Save_WriteBlockEntry(25, 0, 6, pair.data()), 0);
    EXPECT_EQ(Save_WriteBlockEntry(25, 0, 5, pair.data()), 1);

    char text[16];
    EXPECT_EQ(Save_GetBlockValue(16, 1), -1);
    EXPECT_EQ(Save_GetBlockName(16, 1, text), nullptr);
    EXPECT_EQ(Save_GetBlockValue(20, 0), -1);
    // The 0 returned here is no refusal, as the flags and value below show. The sixteen letters
    // are cut to eleven so that the end code fits in the last byte of the twelve-byte name field.
    EXPECT_EQ(Save_SetBlockHeader(16, 1, 0, "ABCDEFGHIJKLMNOP", 0xBEEF), 0);
    EXPECT_EQ(At(16, 1)[0] & (kSaveFlagUsed | kSaveFlagDirty), kSaveFlagUsed | kSaveFlagDirty);
    EXPECT_EQ(Save_GetBlockValue(16, 1), 0xBEEF);
    EXPECT_EQ(At(16, 1)[kSaveHeaderName + 11], 0x50);
    EXPECT_EQ(Save_GetBlockName(16, 1, text), text);
    EXPECT_STREQ(text, "ABCDEFGHIJK");
    std::memset(At(16, 1) + kSaveHeaderName, 0x80, kSaveHeaderNameSize);  // no end code
    // Bytes of 0x81 decode as B, so a decoder that ran on into the members would add Bs after the
    // twelve As.
    std::memset(At(16, 1) + kSaveTeamSlotMembers, 0x81, 4);
    Save_GetBlockName(16, 1, text);
    EXPECT_STREQ(text, "AAAAAAAAAAAA");
}

TEST_F(SaveListsTest, SaveListsAppendEmptyAndSealAtClose) {
    std::vector<CreatureRecord> four(4, Creature(9));
    CreatureList* list = CreatureList_Open(16, 0, 0, kCreatureListWrite);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(CreatureList_Write(four.data(), 4, list), 4);
    EXPECT_TRUE(CreatureList_Close(list));
    EXPECT_TRUE(Sealed(16, 0));

    // Append starts at the current count, here 4. Of three records two fit before the capacity of
    // 6, and the write reports 2. The element stays unsealed until the list is closed.
    list = CreatureList_Open(16, 0, 0, kCreatureListAppend);
    EXPECT_EQ(list->position, 4);
    std::vector<CreatureRecord> three(3, Creature(12));
    EXPECT_EQ(CreatureList_Write(three.data(), 3, list), 2);
    EXPECT_EQ(list->count, 6);
    EXPECT_FALSE(Sealed(16, 0));
    EXPECT_TRUE(CreatureList_Close(list));
    EXPECT_TRUE(Sealed(16, 0));

    list = CreatureList_Open(16, 0, 0, kCreatureListRead);
    std::vector<CreatureRecord> read(8);
    EXPECT_EQ(CreatureList_Read(read.data(), 0, list), 0);
    EXPECT_EQ(CreatureList_Read(read.data(), -1, list), 0);
    EXPECT_EQ(list->position, 0);
    EXPECT_EQ(CreatureList_Read(read.data(), 8, list), 6);
    EXPECT_EQ(read[5].species, 12);
    // Seeking to the count itself is allowed and leaves nothing to read; one further is refused.
    // Closing a list opened for reading returns false, since there is nothing to seal.
    EXPECT_EQ(CreatureList_Seek(list, 7), 0);
    EXPECT_EQ(CreatureList_Seek(list, 6), 1);
    EXPECT_EQ(CreatureList_Read(read.data(), 1, list), 0);
    EXPECT_FALSE(CreatureList_Close(list));

    // Opening for writing empties the element at once, before a record is written, so closing
    // straight away seals an empty list.
    list = CreatureList_Open(16, 0, 0, kCreatureListWrite);
    EXPECT_EQ(Save_GetBlockCount(16, 0), 0);
    EXPECT_TRUE(CreatureList_Close(list));
    EXPECT_TRUE(Sealed(16, 0));
    list = CreatureList_Open(16, 0, 0, kCreatureListWrite);
    // This close also returns true, but leaves the element failing its validity check, so the
    // return value alone does not tell a valid element from an invalidated one.
    EXPECT_TRUE(CreatureList_CloseInvalidate(list));
    EXPECT_FALSE(Save_IsBlockValid(At(16, 0), kSaveTeamSlotSize));

    EXPECT_EQ(CreatureList_Open(16, 4, 0, kCreatureListRead), nullptr);
    list = CreatureList_Open(0x05, 0, 0, kCreatureListWrite);
    EXPECT_EQ(CreatureList_Write(four.data(), 4, list), 0);
    EXPECT_FALSE(CreatureList_Close(list));
}

TEST_F(SaveListsTest, ListsReadNoFurtherThanTheCapacity) {
    std::vector<CreatureRecord> six(6, Creature(9));
    CreatureList* list = CreatureList_Open(16, 0, 0, kCreatureListWrite);
    CreatureList_Write(six.data(), 6, list);
    CreatureList_Close(list);
    At(16, 0)[1] = 200;
    list = CreatureList_Open(16, 0, 0, kCreatureListRead);
    // The buffer has room for all twenty requested records, so reading too far would show in the
    // returned number and not overrun the buffer.
    std::vector<CreatureRecord> read(20);
    EXPECT_EQ(CreatureList_Read(read.data(), 20, list), 6);
    CreatureList_Close(list);
}

TEST_F(SaveListsTest, CartridgeListsAreNeverSealed) {
    KernelTesting::FakeCartridges& cart = KernelTesting::TheFakes().cart;
    // Two zeroed entries are already on the cartridge, so append starts at position 2 and four of
    // the five records fit. The species is the first byte of a record, which is why the last entry
    // starts with 30.
    cart.List(0x20, 1, 0).assign(2, std::vector<uint8_t>(sizeof(CreatureRecord), 0));
    CreatureList* list = CreatureList_Open(0x20, 1, 0, kCreatureListAppend);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->capacity, 6);
    EXPECT_EQ(list->entry_size, 88);
    EXPECT_EQ(list->position, 2);
    std::vector<CreatureRecord> five(5, Creature(30));
    EXPECT_EQ(CreatureList_Write(five.data(), 5, list), 4);
    EXPECT_FALSE(CreatureList_Close(list));
    ASSERT_EQ(cart.List(0x20, 1, 0).size(), 6u);
    EXPECT_EQ(cart.List(0x20, 1, 0)[5][0], 30);

    // The cartridge list is emptied by the open as well. Closing returns false even after writing,
    // because sealing applies to save elements.
    list = CreatureList_Open(0x20, 1, 0, kCreatureListWrite);
    EXPECT_EQ(list->count, 0);
    EXPECT_FALSE(CreatureList_Close(list));
    EXPECT_TRUE(cart.List(0x20, 1, 0).empty());
}

}  // namespace
