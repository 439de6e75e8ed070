// The save layer on the real road: the kernel's DMA thread and flash driver over the runtime's
// flash, whose file the bank write stores once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "cart_builders.h"
#include "data/save.h"
#include "data/save_format/save_format.h"
#include "game_link.h"
#include "data/save_records.h"
#include "kernel/assets.h"
#include "kernel/dma.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "kernel_testing.h"
#include "host/address/link_tables.h"
#include "host/runtime/flash.h"

namespace {

using namespace KernelTesting;

// The kernel's calls, counted: every erase's answer, and every change of the save file (each
// store replaces it, so its inode changes).
struct Road {
    std::string path;
    ino_t inode = 0;
    int file_writes = 0;
    std::vector<int32_t> erases;
    void Look() {
        struct stat st {};
        if (stat(path.c_str(), &st) == 0 && st.st_ino != inode) {
            inode = st.st_ino;
            file_writes++;
        }
    }
};
Road g_road;

int32_t Transfer(void* buffer, int32_t first, int32_t count, int32_t write) {
    const int32_t r = Flash_TransferPages(buffer, first, count, write);
    g_road.Look();
    return r;
}
int32_t Erase(int32_t sector) {
    const int32_t r = Flash_EraseSector(sector);
    g_road.erases.push_back(r);
    g_road.Look();
    return r;
}
void DeferEnd() {
    flash_defer_end();
    g_road.Look();
}

class SaveFlashTest : public KernelTest {
  protected:
    void SetUp() override {
        KernelTest::SetUp();
        link_install(&game_link);
        flash_reset_for_tests();
        save_reset_for_tests();
        g_road = Road{};
        g_road.path = dir_ + "/test.flash";
        static constexpr SaveFlashServices kCounted = {Transfer, Erase, flash_defer_begin, DeferEnd};
        Save_SetFlashServicesForTests(&kCounted);
    }
    void TearDown() override {
        Save_SetFlashServicesForTests(nullptr);
        KernelTest::TearDown();
    }
    FakeCart cart;
};

TEST_F(SaveFlashTest, ABankWriteStoresTheFileOnceAndRetriesTheFirstErase) {
    cart.Load();
    static int32_t opened, written, again;
    ASSERT_TRUE(BootAndRun([] {
        for (uint32_t& size : gSaveBankSizes) {
            size = kSaveBankSize;
        }
        opened = Save_OpenBank(3);
        written = Save_WriteBank(3);
        again = Save_WriteBank(3);
    }));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(again, 0);
    // The erase after the reads finds the flash out of its status mode: it is done but answers
    // -1; the retry and the backup sector's erase succeed.
    EXPECT_EQ(g_road.erases, (std::vector<int32_t>{-1, 0, 0}));
    EXPECT_EQ(g_road.file_writes, 1);

    std::vector<uint8_t> image(kSaveImageSize);
    FILE* f = std::fopen(g_road.path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(image.data(), 1, image.size(), f), image.size());
    std::fclose(f);
    for (int32_t copy = 0; copy < 2; copy++) {
        uint32_t first = 0, count = 0;
        Save_BankElements(3, &first, &count);
        for (uint32_t n = first; n < first + count; n++) {
            const SaveElement& e = Save_ElementInCheckOrder(n);
            EXPECT_TRUE(Save_IsBlockValid(image.data() + Save_ImageOffset(e, copy), e.size)) << int(e.type);
        }
    }
    EXPECT_EQ(image[0], 0xFF);  // bank 0 untouched
}

// At boot no message context is open: the start-up opens one for the box names' number variable
// inside its region, so every box gets its own number, and drops it with the region.
TEST_F(SaveFlashTest, TheStartUpNumbersTheDefaultBoxNames) {
    std::vector<std::vector<uint8_t>> files(66, MessageFile({"x"}));
    files[65] = MessageFile({"", "BOX #02", "RIVAL"});
    RomTable{cart}.Put(2, 0x300000, Archive(files));
    cart.Load();
    static std::string first, last;
    static void* context_after = reinterpret_cast<void*>(1);
    ASSERT_TRUE(BootAndRun([] {
        for (uint32_t& size : gSaveBankSizes) {
            size = kSaveBankSize;
        }
        RomTable_Load();
        Msg_LoadFixedFiles();
        Save_InitAndApplyOptions();
        first = Save_GetDefaultBoxName(0);
        last = Save_GetDefaultBoxName(13);
        context_after = Archive_GetCommon();
    }));
    EXPECT_EQ(first, "BOX 1");
    EXPECT_EQ(last, "BOX 14");
    EXPECT_EQ(context_after, nullptr);
    EXPECT_EQ(g_road.file_writes, 0);
}

}  // namespace
