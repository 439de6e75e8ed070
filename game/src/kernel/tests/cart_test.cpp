#include "kernel_testing.h"

#include <regex>

#include "kernel/dma.h"
#include "kernel/fragment.h"
#include "kernel/game_os.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "kernel_test_functions.h"
#include "kernel_test_link.h"
#include "host/address/address.h"
#include "host/address/fragments.h"
#include "host/address/lift.h"
#include "host/address/link_tables.h"
#include "host/runtime/flash.h"

using namespace KernelTesting;

namespace {

std::vector<uint32_t> TracedReads(const std::string& err) {
    std::vector<uint32_t> sizes;
    std::regex re(R"(\[dma\] dir=0 type=0 dev=0x([0-9a-f]+) dram=\S+ size=0x([0-9a-f]+))");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), re); it != std::sregex_iterator(); ++it) {
        sizes.push_back(uint32_t(std::stoul((*it)[1], nullptr, 16)));
        sizes.push_back(uint32_t(std::stoul((*it)[2], nullptr, 16)));
    }
    return sizes;
}

uint32_t ScratchFree() {
    uint32_t n = 0;
    for (HeapPoolBlock* b = Heap_ScratchPool()->free_list; b != nullptr; b = b->next) {
        n += b->size;
    }
    return n;
}

class CartTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        link_install(&kernel_test_link);
        for (size_t i = 0; i < 0x30000; i++) {
            cart.bytes[0x100000 + i] = uint8_t(i * 7 + (i >> 9));
        }
    }
    FakeCart cart;
};

// A 10,000-byte read goes as 4,096, 4,096 and 1,808 bytes in that order; an urgent request jumps
// the waiting ones; a request of kind 241 is answered and freed without a transfer.
TEST_F(CartTest, DmaPiecesUrgentAndNoTransfer) {
    cart.Load();
    static std::vector<uint8_t> got(10000);
    static std::string err;
    static uint32_t free_before, free_after;
    static bool none_answered;
    ASSERT_TRUE(BootAndRun([] {
        SetEnv("PORT_TRACE", "1");
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Rom_Read(got.data(), 0x100000, 0x100000 + 10000, 0));
        // Hold the DMA thread off while three requests wait, the last one urgent.
        static uint8_t small[3][16];
        static OSMesgQueue replies;
        static OSMesg reply_slots[3];
        Os_CreateMesgQueue(&replies, reply_slots, 3);
        osSetThreadPri(nullptr, 95);
        Dma_PostRead(0, small[0], 0x100100, 16, &replies, 0);
        Dma_PostRead(0, small[1], 0x100200, 16, &replies, 0);
        Dma_PostRead(0, small[2], 0x100300, 16, &replies, 1);
        osSetThreadPri(nullptr, 20);
        for (int i = 0; i < 3; i++) {
            Os_RecvMesg(&replies, nullptr, OS_MESG_BLOCK);
        }
        err = testing::internal::GetCapturedStderr();
        unsetenv("PORT_TRACE");
        rt_env_reset_for_tests();
        free_before = ScratchFree();
        DmaRequest* r = static_cast<DmaRequest*>(Heap_AllocScratch(sizeof(DmaRequest)));
        std::memset(r, 0, sizeof *r);
        r->kind = kDmaNone;
        r->reply = &replies;
        Dma_PostRequest(r, 0);
        none_answered = Os_RecvMesg(&replies, nullptr, OS_MESG_NOBLOCK) == 0;
        free_after = ScratchFree();
    }));
    EXPECT_EQ(TracedReads(err), (std::vector<uint32_t>{0x100000, 4096, 0x101000, 4096, 0x102000, 1808, 0x100300, 16,
                                                       0x100100, 16, 0x100200, 16}))
        << err;
    EXPECT_EQ(std::memcmp(got.data(), cart.bytes.data() + 0x100000, 10000), 0);
    EXPECT_TRUE(none_answered);
    EXPECT_EQ(free_after, free_before);
}

// A loader's read that the DMA thread would serve at once (it waits on its empty queue, and the
// token would come straight back) is made in its place, with no switch of threads; one that finds
// requests waiting, or a caller the thread would not preempt, goes through the thread and is
// served after the requests before it.
TEST_F(CartTest, ALoadersReadSwitchesThreadsOnlyWhenTheDmaThreadHasWork) {
    cart.Load();
    struct Case {
        const char* name;
        OSPri priority;   // the caller's while it reads
        bool waiting;     // two requests wait ahead of the read
        bool switches;
    };
    static const Case cases[] = {
        {"alone", 20, false, false},
        {"requests waiting", 95, true, true},
        {"a caller above the thread", 95, false, true},
    };
    static std::vector<uint8_t> got[3];
    static uint64_t handoffs[3];
    static std::string err[3];
    ASSERT_TRUE(BootAndRun([] {
        static uint8_t small[2][16];
        static OSMesgQueue replies;
        static OSMesg reply_slots[2];
        Os_CreateMesgQueue(&replies, reply_slots, 2);
        for (int i = 0; i < 3; i++) {
            got[i].assign(10000, 0);
            SetEnv("PORT_TRACE", "1");
            testing::internal::CaptureStderr();
            osSetThreadPri(nullptr, cases[i].priority);
            if (cases[i].waiting) {
                Dma_PostRead(0, small[0], 0x100100, 16, &replies, 0);
                Dma_PostRead(0, small[1], 0x100200, 16, &replies, 0);
            }
            const uint64_t before = ultra_handoff_count();
            EXPECT_TRUE(Rom_Read(got[i].data(), 0x100000, 0x100000 + 10000, 0)) << cases[i].name;
            handoffs[i] = ultra_handoff_count() - before;
            osSetThreadPri(nullptr, 20);
            if (cases[i].waiting) {
                for (int k = 0; k < 2; k++) {
                    Os_RecvMesg(&replies, nullptr, OS_MESG_BLOCK);
                }
            }
            err[i] = testing::internal::GetCapturedStderr();
            unsetenv("PORT_TRACE");
            rt_env_reset_for_tests();
        }
    }));
    for (int i = 0; i < 3; i++) {
        const Case& c = cases[i];
        EXPECT_EQ(std::memcmp(got[i].data(), cart.bytes.data() + 0x100000, 10000), 0) << c.name;
        EXPECT_EQ(handoffs[i] > 0, c.switches) << c.name << ": " << handoffs[i] << " hand-offs";
        std::vector<uint32_t> expected;
        if (c.waiting) {
            expected = {0x100100, 16, 0x100200, 16};
        }
        expected.insert(expected.end(), {0x100000, 4096, 0x101000, 4096, 0x102000, 1808});
        EXPECT_EQ(TracedReads(err[i]), expected) << c.name << "\n" << err[i];
    }
}

// With the scratch pool empty a helper gives up instead of waiting for a reply that never comes.
TEST_F(CartTest, EmptyScratchPoolFailsTheRead) {
    cart.Load();
    static bool read_ok = true;
    static void* file = reinterpret_cast<void*>(1);
    static std::string err;
    ASSERT_TRUE(BootAndRun([] {
        std::vector<void*> taken;
        while (void* p = Heap_AllocScratch(16)) {
            taken.push_back(p);
        }
        uint8_t buffer[64];
        testing::internal::CaptureStderr();
        read_ok = Rom_Read(buffer, 0x100000, 0x100040, 0);
        file = Rom_LoadFile(0x100000, 0x100040, 0, 0);
        err = testing::internal::GetCapturedStderr();
        for (void* p : taken) {
            Heap_FreeScratch(p);
        }
    }));
    EXPECT_FALSE(read_ok);
    EXPECT_EQ(file, nullptr);
    EXPECT_NE(err.find("[dma] cartridge read at 0x100000"), std::string::npos) << err;
}

// Read the chip id, erase a sector, program two pages and read them back through the DMA thread;
// the flash file holds them.
TEST_F(CartTest, FlashThroughTheDmaThread) {
    cart.Load();
    static int erased = -1, programmed = -1, read = -1;
    static std::vector<uint8_t> back(256);
    static u32 type, vendor;
    ASSERT_TRUE(BootAndRun([] {
        osFlashReadId(&type, &vendor);
        osFlashClearStatus();  // the status reads of the erase answer only in status mode
        erased = Flash_EraseSector(1);
        std::vector<uint8_t> pages(256);
        for (int i = 0; i < 256; i++) {
            pages[i] = uint8_t(i ^ 0x5A);
        }
        programmed = Flash_TransferPages(pages.data(), 128, 2, 1);
        read = Flash_TransferPages(back.data(), 128, 2, 0);
    }));
    EXPECT_EQ(type, 0x11118001u);
    EXPECT_EQ(vendor, 0x00C2001Eu);
    EXPECT_TRUE(Flash_IsOldChip());
    EXPECT_EQ(Flash_PageToAddress(3), 3u * 64);
    EXPECT_EQ(Flash_GetHandle()->domain, PI_DOMAIN2);
    EXPECT_EQ(erased, 0);
    EXPECT_EQ(programmed, 0);
    EXPECT_EQ(read, 0);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(back[i], uint8_t(i ^ 0x5A)) << i;
    }
    FILE* f = std::fopen((dir_ + "/test.flash").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> file(kFlashSize);
    ASSERT_EQ(std::fread(file.data(), 1, file.size(), f), file.size());
    std::fclose(f);
    EXPECT_EQ(std::memcmp(file.data() + 128 * 128, back.data(), 256), 0);
    EXPECT_EQ(file[128 * 128 + 256], 0xFF);  // erased, not programmed
}

} // namespace
