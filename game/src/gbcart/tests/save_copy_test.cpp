// The kept copy of a save: written parts put back (the battery save and the companion file as they
// were, the slot loaded from them again), and a save another program changed meanwhile left alone.
#include "gbcart/save_copy.h"

#include "gbcart_fixture.h"

namespace {

constexpr uint32_t kBoxByte = 0x4100;
constexpr uint32_t kMainByte = 0x200;

class SaveCopyTest : public GbCartTest {};

TEST_F(SaveCopyTest, RestoringPutsBackWhatWasWritten) {
    for (int kind : {2, 5}) {
        SCOPED_TRACE(kind);
        GbSaveSpec spec;
        spec.kind = kind;
        const SynthCart::GbCardFiles files = Insert(0, spec, std::string("k").append(std::to_string(kind)));
        GbCart_LoadMainExtraAndBoxes(0);
        ASSERT_EQ(GbCart_GetLoadError(0), kGbCartLoaded);
        const Bytes before = ReadFile(files.save);
        ASSERT_TRUE(GbCart_KeepSaveCopy(0));
        GbSlotRecord& s = *GbCart_Slot(0);
        s.main[kMainByte] ^= 0x5A;
        s.image[kBoxByte] ^= 0x33;
        GbCart_SetGiftCounter(0, 3);
        ASSERT_EQ(GbCart_WriteBoxes(0), 1);
        ASSERT_EQ(GbCart_WriteExtraBlock(0), 1);
        ASSERT_EQ(GbCart_WriteMainBlock(0), 1);
        ASSERT_NE(ReadFile(files.save), before);
        EXPECT_EQ(fs::exists(files.save + ".norvane"), kind >= 5);

        EXPECT_EQ(GbCart_RestoreSaveCopy(0), 1);
        EXPECT_EQ(ReadFile(files.save), before);
        EXPECT_FALSE(fs::exists(files.save + ".norvane"));  // there was none
        ASSERT_EQ(GbCart_GetLoadError(0), kGbCartLoaded);
        EXPECT_EQ(GbCart_Slot(0)->image[kBoxByte], before[kBoxByte]);
        if (kind >= 5) {
            EXPECT_EQ(GbCart_GetGiftCounter(0), 0);
        }
        // Nothing kept any more: a second restore changes nothing.
        EXPECT_EQ(GbCart_RestoreSaveCopy(0), 1);
    }
}

TEST_F(SaveCopyTest, AnUnwrittenSaveIsOnlyLoadedAgainAndAChangedOneIsLeftAlone) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(1, spec);
    GbCart_LoadMainExtraAndBoxes(1);
    ASSERT_EQ(GbCart_GetLoadError(1), kGbCartLoaded);
    const Bytes before = ReadFile(files.save);
    ASSERT_TRUE(GbCart_KeepSaveCopy(1));
    GbCart_Slot(1)->image[kBoxByte] ^= 1;  // changed in memory only
    EXPECT_EQ(GbCart_RestoreSaveCopy(1), 1);
    ASSERT_EQ(GbCart_GetLoadError(1), kGbCartLoaded);
    EXPECT_EQ(GbCart_Slot(1)->image[kBoxByte], before[kBoxByte]);

    ASSERT_TRUE(GbCart_KeepSaveCopy(1));
    GbCart_Slot(1)->image[kBoxByte] ^= 1;
    ASSERT_EQ(GbCart_WriteBoxes(1), 1);
    GbSaveSpec other = spec;
    other.id = 4321;
    const Bytes theirs = SynthCart::GbSave(other);
    WriteFile(files.save, theirs);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GbCart_RestoreSaveCopy(1), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(ReadFile(files.save), theirs);
    EXPECT_FALSE(GbCart_KeepSaveCopy(2));  // no save loaded there
}

}  // namespace
