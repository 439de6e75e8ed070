// The flash save's layout: seals and validity on the footer's bytes, reset defaults, where
// elements lie and the check order over them.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "data/save_format/save_format.h"

namespace {

// Gives the marker's four bytes and then the sum's two, both low byte first.
std::vector<uint8_t> Footer(const std::vector<uint8_t>& element) {
    return std::vector<uint8_t>(element.end() - 6, element.end());
}

TEST(SaveFormat, SealsATeamSlotValidAndPending) {
    std::vector<uint8_t> slot(kSaveTeamSlotSize, 0);
    slot[0] = kSaveFlagUsed | kSaveFlagDirty;
    Save_SealBytes(slot.data(), uint32_t(slot.size()), 0);
    // Four marker bytes of 0x58 make 0x160, the flag byte adds 3 to give 0x163, and inverting the
    // low byte makes 0x19C, stored as 9C 01.
    EXPECT_EQ(Footer(slot), (std::vector<uint8_t>{0x58, 0x58, 0x58, 0x58, 0x9C, 0x01}));
    EXPECT_FALSE(Save_IsBlockValid(slot.data(), uint32_t(slot.size())));
    EXPECT_EQ(slot[0], 0x03);  // the seal leaves the flag byte to its caller

    // The flag byte changes before the seal because the sum covers it: the marker bytes add up to
    // 0x129, and 1 more gives 0x12A.
    slot[0] = kSaveFlagUsed;
    Save_SealBytes(slot.data(), uint32_t(slot.size()), 1);
    EXPECT_EQ(Footer(slot), (std::vector<uint8_t>{0x33, 0x50, 0x30, 0x76, 0x2A, 0x01}));
    EXPECT_TRUE(Save_IsBlockValid(slot.data(), uint32_t(slot.size())));

    // Any changed byte before the sum, marker included, fails the test.
    for (size_t at : {size_t(0), size_t(200), slot.size() - 6, slot.size() - 3, slot.size() - 1}) {
        // Each position starts from a fresh copy, so one changed bit is tested at a time: in the
        // flag byte, the body, both ends of the marker and the stored sum.
        std::vector<uint8_t> damaged = slot;
        damaged[at] ^= 0x10;
        EXPECT_FALSE(Save_IsBlockValid(damaged.data(), uint32_t(damaged.size()))) << at;
    }
}

TEST(SaveFormat, SumWrapsAtSixteenBitsAndSkipsTheSum) {
    std::vector<uint8_t> bytes(300, 0xFF);
    // 298 * 255 is 75,990, which wraps to 10,454.
    EXPECT_EQ(Save_SumBlockBytes(bytes.data(), 300), uint16_t(298 * 255));
    EXPECT_EQ(Save_SumBlockBytes(bytes.data(), 2), 0);
    // 2478 * 255 is 631,890, so the running sum wraps nine times here, not just once.
    std::vector<uint8_t> big(kSaveBoxSize * 2, 0xFF);
    EXPECT_EQ(Save_SumBlockBytes(big.data(), uint32_t(big.size())), uint16_t((big.size() - 2) * 255));
    // A blank (erased) element is never valid.
    EXPECT_FALSE(Save_IsBlockValid(bytes.data(), 300));
}

TEST(SaveFormat, DefaultsOfEachType) {
    struct Case {
        int type;
        uint8_t flag;
        std::vector<std::pair<uint32_t, uint8_t>> bytes;
    };
    // Each row gives the type, its flag byte and the other bytes to look at. Type 20 also lists
    // the two zero bytes of its flag word, which pins down the byte order.
    const Case cases[] = {
        {16, 0x02, {{4, 0x50}}},
        {17, 0x03, {{4, 0x50}, {16, 0x50}}},
        {18, 0x02, {{4, 0x50}}},
        {19, 0x03, {{72, 25}, {73, 15}, {74, 5}}},
        {20, 0x03, {{5, 0x01}, {12, 0x00}, {13, 0x00}, {14, 0x80}, {15, 0x1F}}},
        {21, 0x03, {{2, 0xFF}, {3, 0xFF}}},
        {22, 0x03, {}},
        {30, 0x03, {}},
    };
    // The list types with names: every entry's name is empty.
    auto names = [](int type, uint32_t first, uint32_t stride, uint32_t count) {
        Case c{type, 0x03, {}};
        for (uint32_t k = 0; k < count; k++) {
            c.bytes.push_back({first + stride * k, 0x50});
        }
        return c;
    };
    // The first offset is entry 0's offset plus the name's place in the entry: 2 + 4 = 6 for type
    // 29.
    const Case lists[] = {names(27, 4, 376, 8), names(28, 10, 20, 50), names(29, 6, 16, 100)};
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(lists), std::end(lists));
    for (const Case& c : all) {
        const SaveBlockLayout* l = Save_GetBlockLayout(c.type);
        ASSERT_NE(l, nullptr);
        // Filled with 0xAA so that a byte the reset fails to clear shows up in the count of
        // non-zero bytes below.
        std::vector<uint8_t> e(l->size, 0xAA);
        Save_WriteDefaultBytes(e.data(), c.type, nullptr);
        EXPECT_EQ(e[0], c.flag) << c.type;
        // Starts at 1 for the flag byte, which is non-zero in every case. Listed zeros add
        // nothing, so type 20 reaches 4.
        size_t set = 1;
        for (auto [at, v] : c.bytes) {
            EXPECT_EQ(e[at], v) << c.type << " byte " << at;
            set += v != 0;
        }
        size_t nonzero = 0;
        for (uint8_t b : e) {
            nonzero += b != 0;
        }
        EXPECT_EQ(nonzero, set) << c.type;
    }
    const uint8_t name[16] = {0x80, 0x81, 0x50};
    std::vector<uint8_t> box(kSaveBoxSize, 0);
    Save_WriteDefaultBytes(box.data(), 17, name);
    EXPECT_EQ(std::vector<uint8_t>(box.begin() + 16, box.begin() + 19), (std::vector<uint8_t>{0x80, 0x81, 0x50}));
}

TEST(SaveFormat, ElementsOutsideTheirTypesAreNotFound) {
    SaveElement e{};
    struct Case {
        int type, box, index;
    };
    // Each case is one step outside a limit, above or below, with the other arguments in range.
    for (const Case& c : {Case{15, 0, 0}, Case{31, 0, 0}, Case{16, 6, 0}, Case{16, 0, 10}, Case{16, -1, 0},
                          Case{17, 0, 14}, Case{18, 0, 2}, Case{17, 0, -1}}) {
        EXPECT_FALSE(Save_FindElement(c.type, c.box, c.index, &e)) << c.type << " " << c.box << " " << c.index;
    }
    EXPECT_EQ(Save_GetBlockLayout(15), nullptr);
    // Asserted, because a failed lookup leaves e as it was and the offset checked next would
    // belong to an earlier element.
    ASSERT_TRUE(Save_FindElement(16, 5, 9, &e));
    EXPECT_EQ(Save_ImageOffset(e, 1), 0x10000u + 0x4000u + 3840u + 9u * 384u);
    ASSERT_TRUE(Save_FindElement(17, 0, 13, &e));
    EXPECT_EQ(Save_ImageOffset(e, 0), 0x8000u + 12u * 1240u);
    ASSERT_TRUE(Save_FindElement(20, 0, 7, &e));  // single elements ignore the index
    EXPECT_EQ(Save_ImageOffset(e, 0), 0xC1A0u);
}

TEST(SaveFormat, CheckOrderCoversEveryElementOnceBankByBank) {
    std::set<std::tuple<int, int, int>> seen;
    uint32_t total = 0;
    for (uint32_t bank = 0; bank < 4; bank++) {
        uint32_t first = 0, count = 0;
        Save_BankElements(bank, &first, &count);
        // Each bank must start where the one before it ended: 0, 40, 63 and 76.
        EXPECT_EQ(first, total);
        for (uint32_t n = first; n < first + count; n++) {
            const SaveElement& e = Save_ElementInCheckOrder(n);
            EXPECT_EQ(e.bank, bank);
            EXPECT_LE(uint32_t(e.offset + e.size), Save_BankTailStart(bank));
            seen.insert({e.type, e.box, e.index});
        }
        total += count;
    }
    EXPECT_EQ(total, kSaveElementCount);
    // After 88 insertions, 88 distinct keys mean that no element comes twice.
    EXPECT_EQ(seen.size(), size_t(kSaveElementCount));
    // Bank 3 checks the settings first and the item lists last.
    uint32_t first = 0, count = 0;
    Save_BankElements(3, &first, &count);
    EXPECT_EQ(Save_ElementInCheckOrder(first).type, 20);
    EXPECT_EQ(Save_ElementInCheckOrder(first + count - 1).type, 18);
    EXPECT_EQ(Save_ElementInCheckOrder(first + count - 1).index, 1);
    // One past the last bank must give an empty range.
    Save_BankElements(4, &first, &count);
    EXPECT_EQ(count, 0u);
}

}  // namespace
