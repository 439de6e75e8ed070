// The flash and SRAM saves under a folder and a name that are not ASCII: the switch holds UTF-8
// and the files are found, read and written under exactly that name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/runtime/flash.h"
#include "host/runtime/rt_env.h"
#include "testing/TempDir.h"
#include "vev/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

fs::path Utf8Path(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Pattern(size_t size, int seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + seed);
    }
    return bytes;
}

TEST(FlashPath, SavesAreFoundAndWrittenUnderANonAsciiPath) {
    Testing::TempDir temp("norvane-flash-path");
    ASSERT_FALSE(temp.Path().empty());
    const fs::path folder = temp.Path() / fs::path(u8"Spielstände é 存档");
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path flash = folder / fs::path(u8"Brevast ü.flash");
    const fs::path sram = folder / fs::path(u8"Brevast ü.sra");
    const std::string flashBytes = Pattern(300, 1);
    const std::string sramBytes = Pattern(kSramSize, 5);
    Write(flash, flashBytes);
    Write(sram, sramBytes);

    Vev::Platform::SetEnvironment("PORT_FLASH_FILE", reinterpret_cast<const char*>(flash.u8string().c_str()));
    Vev::Platform::SetEnvironment("PORT_SRAM_FILE", nullptr);
    rt_env_reset_for_tests();
    flash_reset_for_tests();
    EXPECT_EQ(Utf8Path(flash_file_path()), flash);
    EXPECT_EQ(Utf8Path(sram_file_path()), sram);

    // The flash image is the file's bytes, then erased bytes; saving writes it back whole.
    flash_load();
    flash_save();
    const std::string savedFlash = Read(flash);
    ASSERT_EQ(savedFlash.size(), kFlashSize);
    EXPECT_EQ(savedFlash.substr(0, flashBytes.size()), flashBytes);
    EXPECT_EQ(savedFlash.substr(flashBytes.size()), std::string(kFlashSize - flashBytes.size(), '\xFF'));

    // SRAM is read through the device and a changed byte is saved to the same file.
    std::vector<char> out(kSramSize);
    OSPiHandle handle{};
    handle.type = DEVICE_TYPE_SRAM;
    OSIoMesg read{};
    read.dramAddr = out.data();
    read.size = kSramSize;
    sram_dma(&handle, &read, OS_READ);
    EXPECT_EQ(std::string(out.begin(), out.end()), sramBytes);
    char changed = static_cast<char>(~sramBytes[10]);
    OSIoMesg write{};
    write.dramAddr = &changed;
    write.devAddr = 10;
    write.size = 1;
    sram_dma(&handle, &write, OS_WRITE);
    std::string expected = sramBytes;
    expected[10] = changed;
    EXPECT_EQ(Read(sram), expected);

    // Nothing under another name (a name read in the wrong encoding) and no temporary left: only
    // the two saves and their backup folders.
    const std::u8string stem = u8"Brevast ü.";
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::u8string name = entry.path().filename().u8string();
        EXPECT_EQ(name.rfind(stem, 0), 0u) << reinterpret_cast<const char*>(name.c_str());
    }

    Vev::Platform::SetEnvironment("PORT_FLASH_FILE", nullptr);
    rt_env_reset_for_tests();
    flash_reset_for_tests();
}

}  // namespace
