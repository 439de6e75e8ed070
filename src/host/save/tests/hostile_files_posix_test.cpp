// The save model's readers of files a player hands the program, on what is no save at all: a FIFO
// (which would hold the reader for ever), a link to a device (read to its end), a folder, a file
// far larger than its format and one cut short (POSIX FIFOs and links).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ErrorText.h"
#include "host/save/FlashModel.h"
#include "host/save/FlashSaveImage.h"
#include "host/save/Gen1Save.h"
#include "host/save/Gen2Save.h"
#include "testing/HostileFiles.h"
#include "testing/TempDir.h"

namespace {

using namespace brevast_save;
using SaveModelTesting::ErrorOf;

// A save file that is a FIFO, a device or a folder is refused at once, and one longer than its
// format before it is read, each with the file and the reason; a file cut short is read.
TEST(FlashFile, HostileFilesAreRefusedWithTheFileAndTheReason) {
    Testing::TempDir dir("norvane-flash-hostile");
    const std::string path = (dir.Path() / "norvane.flash").string();
    for (Testing::Hostile kind : Testing::kHostileFiles) {
        SCOPED_TRACE(Testing::HostileName(kind));
        ASSERT_TRUE(Testing::MakeHostile(kind, path, uint64_t(1) << 30, "cut"));
        if (Testing::HostileReason(kind) == nullptr) {
            EXPECT_EQ(ReadFileBytes(path), (Bytes{'c', 'u', 't'}));
            EXPECT_EQ(ErrorOf([&] { ReadFlashImageFile(path); }),
                      "a Vintari Brevast FlashRAM image is 131072 bytes, got 3");
            continue;
        }
        const std::string refusal = "cannot read " + path + " (" + Testing::HostileReason(kind);
        EXPECT_EQ(ErrorOf([&] { ReadFileBytes(path); }).rfind(refusal, 0), 0u) << ErrorOf([&] { ReadFileBytes(path); });
        EXPECT_EQ(ErrorOf([&] { FlashModel::FromFile(path); }).rfind(refusal, 0), 0u);
    }
    Testing::MakeHostile(Testing::Hostile::Oversized, path, kSaveImageSize + 1);
    EXPECT_EQ(ErrorOf([&] { ReadFlashImageFile(path); }), "cannot read " + path + " (larger than 131072 bytes)");
}

// A cartridge named by the player that is no regular file is not waited on; one of any size is
// read no further than its header.
TEST(GameBoyCartridge, HostileCartridgesAreNotWaitedOnOrReadWhole) {
    Testing::TempDir dir("norvane-gb-hostile");
    for (Testing::Hostile kind : Testing::kHostileFiles) {
        const std::string path = (dir.Path() / "hostile (G).gb").string();
        ASSERT_TRUE(Testing::MakeHostile(kind, path, uint64_t(1) << 33, "VINTARI"));
        EXPECT_EQ(IdentifyGbRom(path, ""), (Json{{"title", "Vintari (Game Boy)"}, {"kind", ""}, {"lang", "de"}}))
            << Testing::HostileName(kind);
        EXPECT_EQ(Gen2RomEdition(path), "") << Testing::HostileName(kind);
    }
}

// The progress page's image: a FIFO is not waited on, a device not read to its end, a large file
// not read at all.
TEST(FlashSaveImage, HostileFilesAreRefusedWithTheReason) {
    Testing::TempDir dir("norvane-progress-hostile");
    FlashSaveImage save;
    std::string error;
    for (Testing::Hostile kind : {Testing::Hostile::Fifo, Testing::Hostile::DeviceLink, Testing::Hostile::Oversized}) {
        const std::string hostile = (dir.Path() / "hostile.flash").string();
        ASSERT_TRUE(Testing::MakeHostile(kind, hostile, uint64_t(1) << 32));
        error.clear();
        EXPECT_FALSE(save.Load(hostile, &error)) << Testing::HostileName(kind);
        EXPECT_EQ(error, kind == Testing::Hostile::Oversized
                             ? "Not a Brevast 2 save: it must be 128 KiB (this file is 4294967296 bytes)"
                             : "Could not read " + hostile + " (not a regular file)");
    }
}

}  // namespace
