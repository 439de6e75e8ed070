// The VS carrier on real files: initialising a loaded card writes the companion file's "VSCR"
// section (the mark, a zeroed block) and leaves the battery save byte for byte; the card then
// reads as kind 13, also after it is read again and written back; a port without a loaded card
// is not a carrier.
#include "gbcart_fixture.h"

#include <cstring>

#include "gbcart/carrier.h"
#include "gbcart/companion.h"

namespace {

class GbCartCarrier : public GbCartTest {};

TEST_F(GbCartCarrier, ACarrierIsTheCompanionsSectionAndTheSaveStaysAsItWas) {
    for (int kind : {2, 5, 7}) {
        SCOPED_TRACE(kind);
        GbSaveSpec spec;
        spec.kind = kind;
        const SynthCart::GbCardFiles files = Insert(0, spec, std::string("c").append(std::to_string(kind)));
        const Bytes before = ReadFile(files.save);
        ASSERT_EQ(GbCart_GetKind(0), kind);
        EXPECT_EQ(GbCart_InitCarrier(0), 1);
        EXPECT_EQ(GbCart_GetKind(0), 13);
        EXPECT_EQ(ReadFile(files.save), before) << "the battery save untouched";
        const Bytes companion = ReadFile(files.save + ".norvane");
        GbCartCompanion parsed;
        ASSERT_TRUE(GbCart_ParseCompanion(companion.data(), companion.size(), &parsed));
        ASSERT_EQ(parsed.others.size(), 1u);
        const auto& section = parsed.others[0];
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&section.tag), 4), "VSCR");
        ASSERT_EQ(section.bytes.size(), size_t(kGbCartCarrierMarkSize + kGbCartCarrierBlockSize));
        EXPECT_EQ(std::memcmp(section.bytes.data(), GbCart_CarrierMark(), kGbCartCarrierMarkSize), 0);
        for (size_t i = kGbCartCarrierMarkSize; i < section.bytes.size(); i++) {
            ASSERT_EQ(section.bytes[i], 0) << i;
        }
        // Read again: still a carrier, and the write-back keeps the section.
        GbCart_InitAllSlots();
        EXPECT_EQ(GbCart_GetKind(0), 13);
        GbCart_LoadMainExtraAndBoxes(0);
        GbCart_SetGiftCounter(0, 3);
        GbCart_WriteAllBlocks(0);
        GbCart_InitAllSlots();
        EXPECT_EQ(GbCart_GetKind(0), 13);
    }
    uint8_t record[1168] = {7};
    EXPECT_EQ(GbCart_ReadCarrierData(0, record), 0);
    EXPECT_EQ(record[0], 7) << "reads nothing";
}

TEST_F(GbCartCarrier, APortWithoutALoadedCardIsNoCarrier) {
    EXPECT_EQ(GbCart_InitCarrier(1), 0);
    GbSaveSpec spec;
    spec.kind = 5;
    const SynthCart::GbCardFiles files = Insert(1, spec);
    WriteFile(files.save, Bytes(0x4000, 0));  // a short save: not loaded
    GbCart_InitAllSlots();
    EXPECT_EQ(GbCart_InitCarrier(1), 0);
    EXPECT_NE(GbCart_GetKind(1), 13);
    EXPECT_FALSE(fs::exists(files.save + ".norvane"));
}

}  // namespace
