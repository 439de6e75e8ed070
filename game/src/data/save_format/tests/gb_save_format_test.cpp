// The handheld battery saves' layouts: the one each edition and region reads, each layout's check
// against the bytes its cartridges sum (the synthetic cartridges' own record of them), each table
// holding together (what the cartridge layer reads from the main block lies in it, the backup's
// pieces copy the summed data once, the boxes fit their banks), and the seals on real bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "data/save_format/gb_save_format.h"
#include "synth_cart/GbSaveChecks.h"

namespace {

struct Named {
    const char* name;
    const GbSaveLayout* layout;
};
const Named kLayouts[] = {{"first", &kGbSaveFirst},
                          {"first, Japan", &kGbSaveFirstJapan},
                          {"second", &kGbSaveSecond},
                          {"quessel", &kGbSaveQuessel}};

TEST(GbSaveFormat, TheLayoutOfEachEditionAndRegion) {
    const GbSaveLayout* const first = &kGbSaveFirst;
    const GbSaveLayout* const japan = &kGbSaveFirstJapan;
    const GbSaveLayout* const second = &kGbSaveSecond;
    const GbSaveLayout* const quessel = &kGbSaveQuessel;
    struct Row {
        GbEdition edition;
        const GbSaveLayout* other;
        const GbSaveLayout* japan;
        const GbSaveLayout* korea;
    };
    const Row rows[] = {
        {GbEdition::None, first, japan, first},      {GbEdition::Tamber, first, japan, first},
        {GbEdition::Lintor, first, japan, first},    {GbEdition::Voskel, first, japan, first},
        {GbEdition::Parsel, first, japan, first},    {GbEdition::Hemlar, second, nullptr, nullptr},
        {GbEdition::Dovrin, second, nullptr, nullptr}, {GbEdition::Quessel, quessel, nullptr, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.edition));
        EXPECT_EQ(GbSave_LayoutFor(r.edition, GbRegion::Other), r.other);
        EXPECT_EQ(GbSave_LayoutFor(r.edition, GbRegion::Japan), r.japan);
        EXPECT_EQ(GbSave_LayoutFor(r.edition, GbRegion::Korea), r.korea);
    }
}

// A save its cartridge sealed passes the check of the layout its edition and region read, and
// fails it with the first or the last summed byte changed.
TEST(GbSaveFormat, EachLayoutChecksTheBytesItsCartridgesSum) {
    for (const SynthCart::GbSaveCheck& c : SynthCart::kGbSaveChecks) {
        SCOPED_TRACE(c.what);
        const GbSaveLayout* l = GbSave_LayoutFor(GbEdition(c.kind), c.japanese ? GbRegion::Japan : GbRegion::Other);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->second, c.second);
        std::vector<uint8_t> save = SynthCart::GbCheckedSave(c);
        EXPECT_TRUE(GbSave_CheckPasses(*l, save.data()));
        for (const uint32_t at : {c.sum_start, c.sum_end}) {
            save[at] ^= 0x10;
            EXPECT_FALSE(GbSave_CheckPasses(*l, save.data())) << std::hex << at;
            save[at] ^= 0x10;
        }
    }
}

std::vector<uint8_t> Counting() {
    std::vector<uint8_t> save(kGbSaveSize);
    std::iota(save.begin(), save.end(), uint8_t(7));
    return save;
}

TEST(GbSaveFormat, EachLayoutHoldsTogether) {
    for (const Named& n : kLayouts) {
        SCOPED_TRACE(n.name);
        const GbSaveLayout& l = *n.layout;
        if (l.check_only) {
            continue;  // it has no fields to hold together
        }
        const auto in_main = [&](uint32_t first, uint32_t size) {
            return first >= l.main_start && first + size - 1 <= l.main_end;
        };
        EXPECT_TRUE(in_main(l.sum_start, l.sum_end - l.sum_start + 1));
        EXPECT_TRUE(in_main(l.checksum, l.second ? 2 : 1));
        EXPECT_EQ(l.main_end, l.checksum + (l.second ? 1 : 0));
        // What the cartridge layer reads through the main block's copy.
        const std::pair<uint32_t, uint32_t> read[] = {{l.trainer_id, 2},         {l.name, 11},
                                                      {l.party, l.party_list.total}, {l.owned, l.book_bytes},
                                                      {l.seen, l.book_bytes},      {l.prize_counter, 2}};
        for (const auto& [at, size] : read) {
            EXPECT_TRUE(in_main(at, size)) << std::hex << at;
        }
        EXPECT_EQ(l.seen, l.owned + l.book_bytes);
        if (l.second) {
            EXPECT_TRUE(in_main(l.check_a, 1));
            for (uint32_t at : {l.event_flags, l.event_flags + 255, l.flag20_byte, l.handout_byte}) {
                EXPECT_TRUE(in_main(at, 1)) << std::hex << at;
            }
            // The pieces copy the summed data once, in order, outside the main block.
            uint32_t next = l.sum_start;
            for (int i = 0; i < l.piece_count; i++) {
                const GbSavePiece& p = l.pieces[i];
                EXPECT_EQ(p.from, next);
                next = p.to + 1;
                EXPECT_LT(p.at + (p.to - p.from), kGbSaveSize);
                EXPECT_TRUE(p.at + (p.to - p.from) < l.main_start || p.at > l.main_end) << std::hex << p.at;
            }
            EXPECT_EQ(next, l.sum_end + 1);
        }
        // The last box of each bank, and the first generation's checksums after a bank's boxes,
        // stay inside the bank.
        const uint32_t bank_size = (l.box_banks[1] - l.box_banks[0]);
        for (uint32_t bank = 0; bank < 2; bank++) {
            const uint32_t last = GbSave_BoxAt(l, (bank + 1) * l.boxes_per_bank - 1);
            const uint32_t end = l.second ? last + l.box_size : last + l.box_size + 1 + l.boxes_per_bank;
            EXPECT_LE(end, l.box_banks[bank] + bank_size);
        }
        EXPECT_EQ(l.box_count, 2 * l.boxes_per_bank);
        EXPECT_LE(l.box_list.total, l.box_size);
    }
}

TEST(GbSaveFormat, SealsAndChecks) {
    for (const Named& n : kLayouts) {
        SCOPED_TRACE(n.name);
        const GbSaveLayout& l = *n.layout;
        std::vector<uint8_t> save = Counting();
        if (l.second) {
            save[l.check_a] = 99;
            save[l.check_b] = 0x7F;
        }
        EXPECT_FALSE(GbSave_CheckPasses(l, save.data()));
        const std::vector<uint8_t> unsealed = save;
        GbSave_Seal(l, save.data());
        EXPECT_TRUE(GbSave_CheckPasses(l, save.data()));
        // Without its check bytes the second generation's backup is left alone.
        for (uint32_t i = 0; i < kGbSaveSize; i++) {
            if (i != l.checksum && !(l.second && i == l.checksum + 1)) {
                ASSERT_EQ(save[i], unsealed[i]) << std::hex << i;
            }
        }
        save[l.sum_end] ^= 1;
        EXPECT_FALSE(GbSave_CheckPasses(l, save.data()));
        EXPECT_FALSE(GbSave_SumMatches(l, save.data()));
        save[l.sum_end] ^= 1;
        if (l.second) {
            save[l.check_b] = 0;
            EXPECT_FALSE(GbSave_CheckPasses(l, save.data()));
            EXPECT_TRUE(GbSave_SumMatches(l, save.data()));
            save[l.check_b] = 0x7F;
            // With them, the pieces and the checksum land in the backup.
            save[l.backup_a] = 99;
            save[l.backup_b] = 0x7F;
            GbSave_Seal(l, save.data());
            for (int i = 0; i < l.piece_count; i++) {
                const GbSavePiece& p = l.pieces[i];
                EXPECT_TRUE(std::equal(save.begin() + p.from, save.begin() + p.to + 1, save.begin() + p.at)) << i;
            }
            EXPECT_EQ(save[l.backup_checksum], save[l.checksum]);
            EXPECT_EQ(save[l.backup_checksum + 1], save[l.checksum + 1]);
        }
    }
}

TEST(GbSaveFormat, AFirstGenerationBankSealRenewsItsBoxesAndItsWhole) {
    const GbSaveLayout& l = kGbSaveFirst;
    std::vector<uint8_t> save = Counting();
    const uint32_t span = l.boxes_per_bank * l.box_size;
    const auto complement = [&](uint32_t at, uint32_t size) {
        return uint8_t(~std::accumulate(save.begin() + at, save.begin() + at + size, 0u));
    };
    GbSave_SealBoxBank(l, save.data(), 1);
    const uint32_t bank = l.box_banks[1];
    EXPECT_EQ(save[bank + span], complement(bank, span));
    for (uint32_t k = 0; k < l.boxes_per_bank; k++) {
        EXPECT_EQ(save[bank + span + 1 + k], complement(GbSave_BoxAt(l, l.boxes_per_bank + k), l.box_size)) << k;
    }
    // Bank 0 was not asked for.
    EXPECT_EQ(save[l.box_banks[0] + span], Counting()[l.box_banks[0] + span]);
}

}  // namespace
