// Both battery documents against the check their cartridges write (the synthetic cartridges' own
// record of it): a save sealed so is valid, and invalid with the first or the last summed byte
// changed. The Japanese releases' saves have no document: of their layout only the check is known.
#include <gtest/gtest.h>

#include "port/save/Gen1Save.h"
#include "port/save/Gen2Save.h"
#include "synth_cart/GbSaveChecks.h"

namespace {

using namespace brevast_save;

bool Valid(const SynthCart::GbSaveCheck& c, const Bytes& bytes) {
    return c.second ? Gen2Save(bytes, c.kind == 7).ChecksumValid() : Gen1Save(bytes).ChecksumValid();
}

TEST(GbSaveChecks, ADocumentIsValidExactlyWhenItsCartridgesCheckHolds) {
    for (const SynthCart::GbSaveCheck& c : SynthCart::kGbSaveChecks) {
        if (c.japanese) {
            continue;
        }
        SCOPED_TRACE(c.what);
        Bytes save = SynthCart::GbCheckedSave(c);
        EXPECT_TRUE(Valid(c, save));
        for (const uint32_t at : {c.sum_start, c.sum_end}) {
            save[at] ^= 0x10;
            EXPECT_FALSE(Valid(c, save)) << std::hex << at;
            save[at] ^= 0x10;
        }
    }
}

}  // namespace
