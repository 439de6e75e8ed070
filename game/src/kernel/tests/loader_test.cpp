#include "kernel_testing.h"

#include "kernel/archive.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/overlay_variables.h"
#include "kernel/rom.h"
#include "kernel_test_functions.h"
#include "kernel_test_link.h"
#include "host/address/address.h"
#include "host/address/fragments.h"
#include "host/address/link_tables.h"

using namespace KernelTesting;

namespace {

std::vector<uint8_t> Be(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        out.push_back(uint8_t(w >> 24));
        out.push_back(uint8_t(w >> 16));
        out.push_back(uint8_t(w >> 8));
        out.push_back(uint8_t(w));
    }
    return out;
}

// A compressed stream: literal 'A', 20 copies at distance 1 (length from the byte table),
// literal 'B', 3 copies at distance 1: "A" x 21 then "B" x 4.
std::vector<uint8_t> Stream() {
    std::vector<uint8_t> s = Be({0x59617930, 25, 20, 24, 0xA0000000});
    s.insert(s.end(), {0x00, 0x00, 0x10, 0x00});  // back-references at 20
    s.insert(s.end(), {'A', 2, 'B'});             // byte table at 24
    return s;
}

std::vector<uint8_t> SzpFile(uint32_t total) {
    std::vector<uint8_t> f = {'P', 'E', 'R', 'S', '-', 'S', 'Z', 'P'};
    auto header = Be({32, 25, total, 1});
    f.insert(f.end(), header.begin(), header.end());
    f.insert(f.end(), {'W', 'X', 'Y', 'Z', 0, 0, 0, 3});  // patch "WXYZ" at 3
    auto s = Stream();
    f.insert(f.end(), s.begin(), s.end());
    return f;
}

// A fragment image for a slot window: J to its entry, "FRAGMENT", relocation offset, size.
std::vector<uint8_t> Fragment(uint32_t window, uint32_t file_size, uint32_t declared) {
    std::vector<uint8_t> f(file_size, 0);
    auto put = [&](size_t at, uint32_t v) {
        auto b = Be({v});
        std::memcpy(f.data() + at, b.data(), 4);
    };
    put(0, 0x08000000u | (((window + 0x20) >> 2) & 0x03FFFFFFu));
    std::memcpy(f.data() + 8, "FRAGMENT", 8);
    put(20, file_size);
    put(28, declared);
    return f;
}

class LoaderTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        link_install(&kernel_test_link);
        handle_reset_for_tests();
        frag_reset_for_tests();
        // The test fragment's entry counts its runs: each test counts its own from none.
        g_frag9_calls = 0;
        g_frag9_repeat_source = nullptr;
    }
    // The ROM table's language hook is the program's (the flow sets it once), and the handle
    // table's test fills it with pointers of its own: the tests after these start without either.
    void TearDown() override {
        RomTable_SetLanguageHook(nullptr);
        handle_reset_for_tests();
        KernelTest::TearDown();
    }
    FakeCart cart;
};

// Plain files are read as they are into blocks rounded up to 16; compressed files are decoded
// with their patches, zeros after the decompressed bytes. An empty range is no file, and a file
// shorter than a container's header is plain bytes, even when a container follows it.
TEST_F(LoaderTest, PlainAndCompressedFiles) {
    cart.PutText(0x200000, "plain file of twenty");
    cart.Put(0x201000, SzpFile(40));
    cart.Put(0x202000, SzpFile(25));
    auto broken = SzpFile(25);
    broken[32 + 20] = 0x00;
    broken[32 + 21] = 0x40;  // a back-reference reaching before the output
    cart.Put(0x203000, broken);
    cart.Load();
    static void* plain;
    static std::vector<uint8_t> szp, exact;
    static void* bad = reinterpret_cast<void*>(1);
    static void* empty = reinterpret_cast<void*>(1);
    static std::vector<uint8_t> short_file;
    static int32_t free_before, free_after;
    ASSERT_TRUE(BootAndRun([] {
        free_before = Heap_GetFreeSize();
        plain = Rom_LoadFile(0x200000, 0x200014, 0, 0);
        auto* s = static_cast<uint8_t*>(Rom_LoadFile(0x201000, 0x201000 + 32 + 27, 1, 0));
        if (s != nullptr) {
            szp.assign(s, s + Heap_GetBlockSize(s));
        }
        auto* e = static_cast<uint8_t*>(Rom_LoadFile(0x202000, 0x202000 + 32 + 27, 0, 0));
        if (e != nullptr) {
            exact.assign(e, e + 25);
        }
        testing::internal::CaptureStderr();
        bad = Rom_LoadFile(0x203000, 0x203000 + 32 + 27, 0, 0);
        testing::internal::GetCapturedStderr();
        empty = Rom_LoadFile(0x201000, 0x201000, 0, 0);
        if (auto* t = static_cast<uint8_t*>(Rom_LoadFile(0x201000, 0x201000 + 10, 0, 0))) {
            short_file.assign(t, t + 10);
            Heap_Free(t);
        }
        Heap_Free(s);
        Heap_Free(e);
        free_after = Heap_GetFreeSize();
    }));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Heap_GetBlockSize(plain), 32u);
    EXPECT_EQ(std::memcmp(plain, "plain file of twenty", 20), 0);
    ASSERT_EQ(szp.size(), 48u);
    std::string expected = "AAAWXYZ" + std::string(14, 'A') + "BBBB";
    EXPECT_EQ(std::string(szp.begin(), szp.begin() + 25), expected);
    for (size_t i = 25; i < 40; i++) {
        EXPECT_EQ(szp[i], 0) << i;
    }
    EXPECT_EQ(std::string(exact.begin(), exact.end()), expected);
    EXPECT_EQ(bad, nullptr);
    EXPECT_EQ(empty, nullptr);
    EXPECT_EQ(std::string(short_file.begin(), short_file.begin() + std::min<size_t>(8, short_file.size())), "PERS-SZP");
    EXPECT_EQ(free_after, free_before - 32 - 32);  // only the plain file stays
}

// An archive opened index-only answers the same pointer for an entry until its block is freed;
// with never-cache it reads the entry again; a whole-file archive answers inside itself.
TEST_F(LoaderTest, Archives) {
    auto header = [](uint16_t flags, uint16_t slot, uint32_t count) {
        auto b = Be({uint32_t(flags) << 16 | slot, 0, 0, count});
        return b;
    };
    std::vector<uint8_t> a = header(0, 0, 2);
    auto e = Be({48, 16, 0, 0, 64, 16, 0, 0});
    a.insert(a.end(), e.begin(), e.end());
    a.resize(80, 0);
    std::memcpy(a.data() + 48, "first entry.....", 16);
    std::memcpy(a.data() + 64, "second entry....", 16);
    cart.Put(0x210000, a);
    cart.Load();
    static void *first, *again, *fresh1, *fresh2, *whole, *peek_before, *peek_after, *beyond;
    static void* after_free;
    static uint32_t count;
    ASSERT_TRUE(BootAndRun([] {
        Heap_PushRegion(HeapTag("TEST"));
        RomArchive* ar = Archive_Open(0x210000, 0x210050, 1, 0);
        ASSERT_NE(ar, nullptr);
        count = ar->count;
        peek_before = Archive_PeekEntry(ar, 0);
        first = Archive_GetEntry(ar, 0);
        again = Archive_GetEntry(ar, 0);
        peek_after = Archive_PeekEntry(ar, 0);
        beyond = Archive_GetEntry(ar, 2);
        // Freed: the handle is given back, the next request reads it again.
        handle_release(ar->entries[0].handle);
        Heap_Free(first);
        after_free = Archive_GetEntry(ar, 0);
        RomArchive* nc = Archive_Open(0x210000, 0x210050, 2, 1);
        fresh1 = Archive_GetEntry(nc, 1);
        fresh2 = Archive_GetEntry(nc, 1);
        RomArchive* w = Archive_Open(0x210000, 0x210050, 0, 0);
        whole = Archive_GetEntry(w, 1);
        EXPECT_EQ(Archive_Open(0x210000, 0x210050, 3, 0), nullptr);
        Heap_PopRegion(HeapTag("TEST"));
    }));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(peek_before, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::memcmp(first, "first entry", 11), 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(peek_after, first);
    EXPECT_EQ(beyond, nullptr);
    EXPECT_NE(after_free, nullptr);
    EXPECT_NE(fresh1, fresh2);
    EXPECT_EQ(std::memcmp(fresh2, "second entry", 12), 0);
    EXPECT_EQ(std::memcmp(whole, "second entry", 12), 0);
}

// Handles: found again through the map, released ones reused, none past the table's size.
TEST_F(LoaderTest, Handles) {
    static int a, b, c;
    EXPECT_EQ(handle_from_pointer(nullptr), 0u);
    uint32_t ha = handle_from_pointer(&a);
    uint32_t hb = handle_from_pointer(&b);
    EXPECT_EQ(ha, 1u);
    EXPECT_EQ(hb, 2u);
    EXPECT_EQ(handle_from_pointer(&a), ha);
    EXPECT_EQ(handle_to_pointer(hb), &b);
    EXPECT_EQ(handle_to_pointer(0), nullptr);
    EXPECT_EQ(handle_to_pointer(999), nullptr);
    handle_release(ha);
    EXPECT_EQ(handle_to_pointer(ha), nullptr);
    EXPECT_EQ(handle_from_pointer(&c), ha);
    // Fill the table: the never-cache archive's case, where freed blocks give their handles back.
    std::vector<uint8_t> many(70000);
    uint32_t last = 0;
    for (size_t i = 0; i < many.size(); i++) {
        uint32_t h = handle_from_pointer(&many[i]);
        if (h == 0) {
            EXPECT_EQ(i, 65535u - 2);
            break;
        }
        last = h;
    }
    EXPECT_EQ(last, 65535u);
    handle_release(7);
    EXPECT_EQ(handle_from_pointer(&many[69999]), 7u);
}

// The ROM table: 19 words, the language hook sees them, entry 19 is 0, the region goes away.
TEST_F(LoaderTest, RomTable) {
    for (uint32_t i = 0; i < 20; i++) {
        cart.Put32(0x437720 + 4 * i, 0x1000000 + i);
    }
    cart.Load();
    static int hook_count;
    static int32_t before, after;
    RomTable_SetLanguageHook([](uint32_t* table, int count) {
        hook_count = count;
        table[2] = 0xABCD;
    });
    ASSERT_TRUE(BootAndRun([] {
        before = Heap_GetFreeSize();
        RomTable_Load();
        after = Heap_GetFreeSize();
    }));
    EXPECT_EQ(hook_count, 19);
    EXPECT_EQ(RomTable_GetOffset(0), 0x1000000u);
    EXPECT_EQ(RomTable_GetOffset(2), 0xABCDu);
    EXPECT_EQ(RomTable_GetOffset(18), 0x1000012u);
    EXPECT_EQ(RomTable_GetOffset(19), 0u);
    EXPECT_EQ(after, before);
}

// A fragment with host code loads into its slot, is lifted, runs and frees its slot; an unknown
// one answers 0 with one line per cartridge offset and frees its block.
TEST_F(LoaderTest, FragmentsRunAndFail) {
    cart.Put(0x40000, Fragment(0x81900000, 0x400, 0x600));
    cart.Put(0x50000, Fragment(0x81A00000, 0x100, 0x100));
    cart.Load();
    static uint32_t result, unknown1, unknown2;
    static uint64_t slot_during, slot_after;
    static int32_t before, after;
    static uint32_t grown;
    static std::string err;
    ASSERT_TRUE(BootAndRun([] {
        before = Heap_GetFreeSize();
        FragEntry entry = Frag_LoadToSlot(0, 0x40000, 0x40400);  // the header's slot (9) wins
        slot_during = Frag_GetSlotBase(9);
        grown = slot_during != 0 ? Heap_GetBlockSize(reinterpret_cast<void*>(slot_during)) : 0;
        EXPECT_EQ(entry, reinterpret_cast<FragEntry>(&Frag9_Entry));
        fragment_release_rom(0x40000);
        result = Frag_Run(9, 0x40000, 0x40400, 4, 2);
        slot_after = Frag_GetSlotBase(9);
        testing::internal::CaptureStderr();
        unknown1 = Frag_Run(10, 0x50000, 0x50100, 1, 1);
        unknown2 = Frag_Run(10, 0x50000, 0x50100, 1, 1);
        err = testing::internal::GetCapturedStderr();
        after = Heap_GetFreeSize();
    }));
    EXPECT_NE(slot_during, 0u);
    EXPECT_EQ(grown, 0x600u);  // grown in place to the declared size
    EXPECT_EQ(result, 42u);
    EXPECT_EQ(g_frag9_calls, 1);
    EXPECT_EQ(slot_after, 0u);
    EXPECT_EQ(unknown1, 0u);
    EXPECT_EQ(unknown2, 0u);
    size_t first = err.find("[fragment] ROM 0x50000:");
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find("[fragment] ROM 0x50000:", first + 1), std::string::npos) << err;
    EXPECT_EQ(after, before);
}

// An entry starts as every screen does: controller 1 is the D-pad repeat's source, and a direction
// held into the entry waits the repeat's delay again.
TEST_F(LoaderTest, AnEntryStartsWithController1sDpadRepeatRestarted) {
    cart.Put(0x40000, Fragment(0x81900000, 0x400, 0x400));
    cart.Load();
    static const InputPad* seen;
    static const InputPad* controller1;
    static int calls;
    ASSERT_TRUE(BootAndRun([] {
        static InputPad first{}, third{};
        first.held = third.held = 0x0800;
        InputPad* const kept[2] = {PutPad(0, &first), PutPad(2, &third)};
        Input_SetRepeatSource(2);
        while (Input_GetRepeatedDpad() == 0) {
        }  // the delay run out: the held direction now answers every 2 calls
        controller1 = &first;
        Frag_Run(9, 0x40000, 0x40400, 0, 0);
        seen = g_frag9_repeat_source;
        for (calls = 1; calls < 12 && Input_GetRepeatedDpad() == 0; calls++) {
        }
        PutPad(0, kept[0]);
        PutPad(2, kept[1]);
    }));
    EXPECT_EQ(seen, controller1);
    EXPECT_EQ(calls, 10);
}

// Host variables of the test fragment's image and of another image, as a game's state is kept.
struct Frag9State {
    int32_t round = 1;
    uint8_t marks[3] = {1, 2, 3};
};
Frag9State g_frag9_state;
OVERLAY_VARIABLE("fragment9", g_frag9_state);
int32_t g_other_image_state = 1;
OVERLAY_VARIABLE("fragment10", g_other_image_state);

// Every load of an image puts its host variables back as a fresh load leaves them, so that what
// one run of a screen or a game left never meets the next; another image's variables stay.
TEST_F(LoaderTest, EveryLoadPutsTheImagesVariablesBack) {
    cart.Put(0x40000, Fragment(0x81900000, 0x400, 0x400));
    cart.Load();
    static Frag9State first, second;
    static int32_t other;
    ASSERT_TRUE(BootAndRun([] {
        for (Frag9State* seen : {&first, &second}) {
            g_frag9_state.round = 7;
            g_frag9_state.marks[2] = 9;
            g_other_image_state = 7;
            ASSERT_NE(Frag_LoadToSlot(0, 0x40000, 0x40400), nullptr);
            *seen = g_frag9_state;
            other = g_other_image_state;
            fragment_release_rom(0x40000);
        }
    }));
    for (const Frag9State& seen : {first, second}) {
        EXPECT_EQ(seen.round, 1);
        EXPECT_EQ(seen.marks[0], 1);
        EXPECT_EQ(seen.marks[2], 3);
    }
    EXPECT_EQ(other, 7);
}

// A header that cannot describe its file is refused before anything is installed: the call
// answers 0 (an archive entry null) with one line naming the fault, and no slot or block stays.
TEST_F(LoaderTest, FragmentHeadersThatDoNotFitAreRefused) {
    cart.Put(0x80000, Fragment(0x81900000, 0x100, 0x200000));  // more than a slot's window
    cart.Put(0x90000, Fragment(0x81900000, 0x100, 0x80));      // fewer bytes than it loads
    std::vector<uint8_t> ar = Be({0x0000000B, 0, 0, 1, 32, 0x100, 0, 0});
    ar.resize(32, 0);
    cart.Put(0xB0000, ar);
    cart.Put(0xB0020, Fragment(0x81B00000, 0x100, 0x40));
    cart.Load();
    static uint32_t answers[3];
    static void* entry = reinterpret_cast<void*>(1);
    static uint64_t slots[2];
    static int32_t before, after;
    static std::string err;
    ASSERT_TRUE(BootAndRun([] {
        before = Heap_GetFreeSize();
        testing::internal::CaptureStderr();
        answers[0] = Frag_Run(9, 0x80000, 0x80100, 0, 0);
        answers[1] = Frag_Run(9, 0x90000, 0x90100, 0, 0);
        answers[2] = Frag_Run(9, 0xA0000, 0xA0100, 0, 0);  // zeros: no header at all
        RomArchive* a = Archive_Open(0xB0000, 0xB0020, 1, 0);
        entry = Archive_GetEntry(a, 0);
        slots[0] = Frag_GetSlotBase(9);
        slots[1] = Frag_GetSlotBase(11);
        Archive_Close(a);
        err = testing::internal::GetCapturedStderr();
        after = Heap_GetFreeSize();
    }));
    EXPECT_EQ(answers[0], 0u);
    EXPECT_EQ(answers[1], 0u);
    EXPECT_EQ(answers[2], 0u);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(slots[0], 0u);
    EXPECT_EQ(slots[1], 0u);
    EXPECT_EQ(after, before);
    for (const char* line : {
             "[fragment] ROM 0x80000: its header declares 0x200000 bytes, more than a slot's 1 MiB; the call answers 0\n",
             "[fragment] ROM 0x90000: its header declares 0x80 bytes, fewer than its 0x100 loadable bytes; the call "
             "answers 0\n",
             "[fragment] ROM 0xa0000: it has no fragment header; the call answers 0\n",
             "[rom] archive entry 0 at 0xb0020: its header declares 0x40 bytes, fewer than its 0x100 loadable bytes; "
             "not loaded\n"}) {
        EXPECT_NE(err.find(line), std::string::npos) << line << " in:\n" << err;
    }
    EXPECT_EQ(err.find("could not be loaded"), std::string::npos) << err;
}

// Segments: segment 0 loads but records nothing; a freed block clears its segment, a slot or
// segment loaded again meanwhile keeps its new block; a data-only archive entry lands in a blob
// window.
TEST_F(LoaderTest, SegmentsSlotsAndDataOnlyEntries) {
    cart.PutText(0x60000, "segment data....");
    std::vector<uint8_t> ar = Be({0x0000000B, 0, 0, 1, 32, 0x100, 0, 0});
    ar.resize(32, 0);
    cart.Put(0x70000, ar);
    cart.Put(0x70020, Fragment(0x81B00000, 0x100, 0x100));
    cart.Load();
    static uint64_t seg0_before, seg0_after, seg6, seg6_after, seg6_kept;
    static void* block0;
    static bool in_blob;
    static uint64_t slot_kept;
    ASSERT_TRUE(BootAndRun([] {
        seg0_before = Seg_GetBase(0);
        block0 = Seg_LoadFile(0, 0x60000, 0x60010, 0);
        seg0_after = Seg_GetBase(0);
        void* b6 = Seg_LoadFile(6, 0x60000, 0x60010, 0);
        seg6 = Seg_GetBase(6);
        Heap_Free(b6);
        seg6_after = Seg_GetBase(6);
        void* first = Seg_LoadFile(6, 0x60000, 0x60010, 1);
        void* second = Seg_LoadFile(6, 0x60000, 0x60010, 0);
        Heap_Free(first);
        seg6_kept = Seg_GetBase(6) == reinterpret_cast<uint64_t>(second);
        // A data-only fragment entry of an archive whose slot is 11.
        RomArchive* a = Archive_Open(0x70000, 0x70020, 1, 0);
        void* entry = Archive_GetEntry(a, 0);
        in_blob = entry != nullptr && vblob_contains(entry);
        // A slot reloaded with another image keeps it when the old block goes.
        uint8_t other[0x100] = {};
        Frag_SetSlot(11, reinterpret_cast<uint64_t>(other), sizeof other);
        Heap_Free(entry);
        slot_kept = Frag_GetSlotBase(11) == reinterpret_cast<uint64_t>(other);
        Frag_ClearSlot(11);
    }));
    EXPECT_NE(block0, nullptr);
    EXPECT_EQ(seg0_after, seg0_before);
    EXPECT_NE(seg6, 0u);
    EXPECT_EQ(seg6_after, 0u);
    EXPECT_TRUE(seg6_kept);
    EXPECT_TRUE(in_blob);
    EXPECT_TRUE(slot_kept);
}

} // namespace
