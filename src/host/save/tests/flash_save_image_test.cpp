// The progress page's view of the flash save: the settings block taken from its first valid copy,
// the progress read and written in place, every other byte of the file kept.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/save_format/save_format.h"
#include "host/save/FlashSaveImage.h"
#include "testing/TempDir.h"

namespace {

using namespace brevast_save;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Each test gets a new fixture, and so its own temporary folder and path. SetUp creates no file at
// that path, so a test starts with a missing save until WriteFile or FlashSaveImage::Save makes
// one. The tests build bytes with Image, load them, and compare the result byte by byte.
class FlashSaveImageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        temp_ = std::make_unique<Testing::TempDir>("norvane-progress-test");
        path_ = (temp_->Path() / "norvane.flash").string();
    }

    void WriteFile(const Bytes& bytes) const {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Stream buffer iterators take every byte as it is; formatted reading would skip bytes that
    // happen to be white space.
    Bytes ReadFile() const {
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // An image of random-looking bytes with a valid settings block in the given copies; block
    // byte 6 holds 0xA4 and the stage bits 0x00000FFF.
    static Bytes Image(bool primary_valid, bool backup_valid, uint8_t round1_cup = 0x03) {
        Bytes image(kSaveImageSize);
        for (size_t i = 0; i < image.size(); i++) {
            // The pattern wraps at 256 (byte 36 is 0xFF, byte 37 is 0x06) and neighbouring bytes
            // differ, so a stray write outside the blocks shows up when images are compared.
            image[i] = uint8_t(i * 7 + 3);
        }
        for (const auto& [at, valid] : {std::pair{FlashSaveImage::kPrimaryBlock, primary_valid},
                                        std::pair{FlashSaveImage::kBackupBlock, backup_valid}}) {
            uint8_t* b = image.data() + at;
            std::memset(b, 0, FlashSaveImage::kBlockSize);
            b[0] = 1;
            b[6] = 0xA4;
            Save_Write32(b + 12, 0x00000FFF);
            // The copies differ on purpose. With the default argument the primary holds 3 and the
            // backup 4 in round 1's cup_little, so a test can tell which copy was read.
            b[28 + 6] = at == FlashSaveImage::kPrimaryBlock ? round1_cup : uint8_t(round1_cup + 1);
            Save_SealBytes(b, FlashSaveImage::kBlockSize, 1);
            if (!valid) {
                // The damage has to come after sealing, since a seal made later would cover the
                // changed byte and the copy would be valid. Byte 40 goes from 0 to 0x55.
                b[40] ^= 0x55;
            }
        }
        return image;
    }

    std::unique_ptr<Testing::TempDir> temp_;
    std::string path_;
};

// FlashSaveImage keeps its own offsets and size for the block. This ties them to the element table
// of the save format, so a change in the layout there fails here instead of letting the page write
// to the wrong place.
TEST_F(FlashSaveImageTest, TheBlockLiesInBankThreeOfBothCopies) {
    SaveElement e{};
    ASSERT_TRUE(Save_FindElement(20, 0, 0, &e));
    EXPECT_EQ(Save_ImageOffset(e, 0), FlashSaveImage::kPrimaryBlock);
    EXPECT_EQ(Save_ImageOffset(e, 1), FlashSaveImage::kBackupBlock);
    EXPECT_EQ(e.size, FlashSaveImage::kBlockSize);
}

// A missing file is no error: Load returns true, leaves found false and gives an image filled with
// 0xFF, while the block already holds a new game's values. Saving then has to produce two equal,
// valid copies in an otherwise blank file.
TEST_F(FlashSaveImageTest, AMissingFileBecomesABlankImageAndSavingCreatesIt) {
    FlashSaveImage save;
    std::string error;
    ASSERT_TRUE(save.Load(path_, &error)) << error;
    EXPECT_FALSE(save.found);
    EXPECT_EQ(save.image, Bytes(kSaveImageSize, 0xFF));
    // A new game's block.
    EXPECT_EQ(save.block[0], 1);
    EXPECT_EQ(save.block[5], 1);
    const SaveProgress p = save.Progress();
    // Bits 23 to 28 are set: the six stages a new game starts with.
    EXPECT_EQ(p.free_battle_stages, 0x1F800000u);
    EXPECT_FALSE(p.second_round);
    EXPECT_EQ(p.round1, ProgressRound{});

    save.SetProgress(p);
    ASSERT_TRUE(save.Save(path_, &error)) << error;
    const Bytes file = ReadFile();
    ASSERT_EQ(file.size(), kSaveImageSize);
    for (size_t i = 0; i < file.size(); i++) {
        const bool in_block = (i >= FlashSaveImage::kPrimaryBlock && i < FlashSaveImage::kPrimaryBlock + 96) ||
                              (i >= FlashSaveImage::kBackupBlock && i < FlashSaveImage::kBackupBlock + 96);
        if (!in_block) {
            ASSERT_EQ(file[i], 0xFF) << "byte " << i;
        }
    }
    EXPECT_TRUE(Save_IsBlockValid(file.data() + FlashSaveImage::kPrimaryBlock, 96));
    EXPECT_EQ(0, std::memcmp(file.data() + FlashSaveImage::kPrimaryBlock, file.data() + FlashSaveImage::kBackupBlock, 96));
    // These four bytes lie in the last six of the 96-byte block, the part from byte 90 on that
    // sealing rewrites.
    EXPECT_EQ(0, std::memcmp(file.data() + FlashSaveImage::kPrimaryBlock + 90, "3P0v", 4));
}

// The cup value shows the source: 3 comes from the primary, 4 from the backup. With both damaged
// Load still succeeds, but found is false and the progress is a new game's, with cup 0 and stages
// 0x1F800000.
TEST_F(FlashSaveImageTest, TheFirstValidCopyIsUsed) {
    const struct {
        const char* name;
        bool primary, backup;
        bool found;
        uint8_t cup;
    } cases[] = {
        {"both valid", true, true, true, 0x03},
        {"damaged backup", true, false, true, 0x03},
        {"damaged primary", false, true, true, 0x04},
        {"both damaged", false, false, false, 0x00},
    };
    for (const auto& c : cases) {
        WriteFile(Image(c.primary, c.backup));
        FlashSaveImage save;
        ASSERT_TRUE(save.Load(path_)) << c.name;
        EXPECT_EQ(save.found, c.found) << c.name;
        EXPECT_EQ(save.Progress().round1.cup_little, c.cup) << c.name;
        EXPECT_EQ(save.Progress().free_battle_stages, c.found ? 0x00000FFFu : 0x1F800000u) << c.name;
    }
}

TEST_F(FlashSaveImageTest, SettingProgressChangesOnlyItsFieldsAndBothCopies) {
    // The backup starts damaged, so it can only match the primary afterwards if SetProgress
    // rewrites it as well.
    const Bytes loaded = Image(true, false);
    WriteFile(loaded);
    FlashSaveImage save;
    ASSERT_TRUE(save.Load(path_));
    SaveProgress p = save.Progress();
    p.second_round = true;
    p.free_battle_stages = 0x3FFFFFFF;
    p.round2.elite_wins = 0x0102;
    save.SetProgress(p);

    const uint8_t* primary = save.image.data() + FlashSaveImage::kPrimaryBlock;
    const uint8_t* backup = save.image.data() + FlashSaveImage::kBackupBlock;
    EXPECT_TRUE(Save_IsBlockValid(primary, 96));
    EXPECT_EQ(0, std::memcmp(primary, backup, 96));
    // Bits 1-7 of byte 6 keep their loaded values.
    EXPECT_EQ(primary[6], 0xA5);
    EXPECT_EQ(Save_Read16(primary + 52 + 4), 0x0102);
    for (size_t i = 0; i < save.image.size(); i++) {
        // Below the primary block this subtraction wraps around, and between the blocks it exceeds
        // 96. That does no harm, because off is read only when in_block is true.
        const size_t off = i >= FlashSaveImage::kBackupBlock ? i - FlashSaveImage::kBackupBlock : i - FlashSaveImage::kPrimaryBlock;
        const bool in_block = (i >= FlashSaveImage::kPrimaryBlock && i < FlashSaveImage::kPrimaryBlock + 96) ||
                              (i >= FlashSaveImage::kBackupBlock && i < FlashSaveImage::kBackupBlock + 96);
        if (!in_block) {
            // The block bytes left out are the ones that may change: byte 6 with the round bit, 12
            // to 15 with the stage bits, 52 to 64 with the 13 bytes of round 2, and the seal from
            // 90 on. Round 1 at byte 28 is not left out, so it must stay as loaded.
            ASSERT_EQ(save.image[i], loaded[i]) << "byte " << i;
        } else if (off != 6 && !(off >= 12 && off < 16) && !(off >= 52 && off < 65) && off < 90) {
            // Kept bytes of the block come from the primary copy that was loaded.
            ASSERT_EQ(save.image[i], loaded[FlashSaveImage::kPrimaryBlock + off]) << "block byte " << off;
        }
    }
    ASSERT_TRUE(save.Save(path_));
    FlashSaveImage again;
    ASSERT_TRUE(again.Load(path_));
    EXPECT_EQ(again.Progress(), p);
}

TEST_F(FlashSaveImageTest, ACompletedRoundSetsEveryByte) {
    ProgressRound r;
    std::memset(static_cast<void*>(&r), 0xAA, sizeof r);  // raw bytes: a field the call misses keeps 0xAA
    CompletedProgressRound(r);
    // One field must end as 0 and several as partial masks, so filling the whole structure with
    // 0xFF would not pass.
    EXPECT_EQ(r, (ProgressRound{0xFFFF, 0x01FF, 0xFFFF, 0x0F, 0x0F, 0x0F, 0x0F, 1, 0, 0xFF}));
}

TEST_F(FlashSaveImageTest, FilesThatCannotBeUsedAreRefused) {
    WriteFile(Bytes(32768, 0));
    FlashSaveImage save;
    std::string error;
    EXPECT_FALSE(save.Load(path_, &error));
    EXPECT_EQ(error, "Not a Brevast 2 save: it must be 128 KiB (this file is 32768 bytes)");

    // A folder in the file's place exists but cannot be read as a file.
    const std::string folder = (temp_->Path() / "folder").string();
    fs::create_directory(folder);
    error.clear();
    EXPECT_FALSE(save.Load(folder, &error));
    EXPECT_EQ(error, "Could not read " + folder + " (is a folder)");
    // The error argument may be left out, and the refusal is the same.
    EXPECT_FALSE(save.Load(folder));

    // A failed write hands back the writer's sentence.
    ASSERT_TRUE(save.Load(path_ + ".new"));
    // Cleared so that the check below cannot pass on text left by an earlier failure.
    error.clear();
    EXPECT_FALSE(save.Save(folder, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
