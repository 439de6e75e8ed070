#include "address_testing.h"

using namespace AddressTesting;
using namespace tlink;

namespace {

std::vector<void*> g_freed;
void note_free(void* block) {
    g_freed.push_back(block);
}

class FragmentsTest : public AddressTest {
protected:
    void SetUp() override {
        AddressTest::SetUp();
        FakeCart::Standard().Load();
        g_freed.clear();
        AddressHooks hooks{};
        hooks.heap_free = note_free;
        address_set_hooks(hooks);
    }
};

TEST_F(FragmentsTest, HeaderSwapAndSlot) {
    std::vector<uint8_t> f(32, 0);
    put32(f, 0, jump(0x81300020));
    put32(f, 20, 0x800);
    put32(f, 28, 0x1000);
    EXPECT_EQ(fragment_header_slot(f.data(), 99), 3u);
    fragment_swap_header(f.data());
    fragment_swap_header(f.data());  // once only
    EXPECT_EQ(host_read<uint32_t>(f.data() + 20), 0x800u);
    EXPECT_EQ(host_read<uint32_t>(f.data() + 28), 0x1000u);
    EXPECT_EQ(std::memcmp(f.data() + 4, "STRP", 4), 0);
    put32(f, 0, jump(0x80400000));  // window byte below 0x10
    EXPECT_EQ(fragment_header_slot(f.data(), 99), 99u);
    put32(f, 0, 0x0C000000);  // not a J
    EXPECT_EQ(fragment_header_slot(f.data(), 42), 42u);
}

TEST_F(FragmentsTest, NotingSlots) {
    // A fragment with host code: it and its data images are lifted, the record names it.
    SetEnv("PORT_TRACE_FRAGMENTS", "1");
    testing::internal::CaptureStderr();
    fragment_note_slot(3, 0x10000);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[fragment] slot 3: fragment3 (ROM 0x10000) @frame "), std::string::npos) << err;
    EXPECT_EQ(gFragValues[0], 0xDEADBEEFu);
    EXPECT_EQ(gFragData[1], 0xB1B2u);
    EXPECT_EQ(fragment_current().rom_offset, 0x10000u);
    EXPECT_STREQ(fragment_current().name, "fragment3");
    EXPECT_EQ(fragment_find_entry(0x10000), reinterpret_cast<LinkFunction>(&Frag3_Entry));
    // A data-only fragment: recorded, nothing lifted, unlinked once its slot holds it.
    uint8_t image[0x200] = {};
    Frag_SetSlot(4, bits(image), sizeof image);
    EXPECT_FALSE(fragment_slot_is_unlinked(4));  // not noted yet: the slot's ROM offset is 0 (resident code)
    testing::internal::CaptureStderr();
    fragment_note_slot(4, 0x12000);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[fragment] slot 4: ? (ROM 0x12000)"), std::string::npos);
    EXPECT_EQ(fragment_slot_rom(4), 0x12000u);
    EXPECT_TRUE(fragment_slot_is_unlinked(4));
    EXPECT_EQ(fragment_current().rom_offset, 0x10000u);
    EXPECT_EQ(lift_unnamed_count(), 0u);
    EXPECT_FALSE(fragment_slot_is_unlinked(240));
    EXPECT_FALSE(fragment_slot_is_unlinked(5));  // free
    // Its window resolves through the slot on both sides.
    EXPECT_EQ(Seg_ToPointer(0x81400010), bits(image) + 0x10);
    bool resolved = false;
    EXPECT_EQ(dl_resolve_address(0x81400010, &resolved), image + 0x10);
    EXPECT_TRUE(resolved);
    // No registry row: one message, none for the model library.
    testing::internal::CaptureStderr();
    EXPECT_EQ(fragment_find_entry(0x12000), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[fragment] no statically linked fragment at ROM 0x12000"),
              std::string::npos);
    // A library whose host code the game's code calls directly (its map names the header, no
    // entry, no routine rows): loaded without an entry, and nothing said about it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(fragment_find_entry(0x14000), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(FragmentsTest, AListJustPastANamedVariableIsReadFromTheLoadedImage) {
    // gFragCounters (0x81300900, 16 bytes) lies past the image's data range: to C code 0x81300910
    // is its end, but a list read from there is the loaded image's bytes, and past them nothing.
    fragment_note_slot(3, 0x10000);
    std::vector<uint8_t> image(0xA00, 0);
    Frag_SetSlot(3, bits(image.data()), image.size());
    bool resolved = false;
    EXPECT_EQ(dl_resolve_address(0x81300910, &resolved), image.data() + 0x910);
    EXPECT_TRUE(resolved);
    EXPECT_EQ(dl_resolve_address(0x81300904, &resolved), reinterpret_cast<uint8_t*>(&gFragCounters[1]));
    Frag_SetSlot(3, bits(image.data()), 0x900);
    EXPECT_EQ(dl_resolve_address(0x81300910, &resolved), nullptr);
    EXPECT_FALSE(resolved);
    EXPECT_EQ(dl_resolve_address(0x81300A00, &resolved), nullptr);
    // The same in the resident image, which has no slot: gZeroed ends at 0x80003420.
    EXPECT_EQ(dl_resolve_address(0x80003420, &resolved), nullptr);
    EXPECT_FALSE(resolved);
    EXPECT_EQ(lift_pointer(0x80003420), &gZeroed[8]);
}

TEST_F(FragmentsTest, CodeResolution) {
    fragment_note_slot(3, 0x10000);
    EXPECT_EQ(fragment_resolve_code(0), 0u);
    EXPECT_EQ(fragment_resolve_code(0x123456789ull), 0x123456789ull);
    EXPECT_EQ(fragment_resolve_code(0x81300040), bits(reinterpret_cast<void*>(&test_frag_fn)));
    EXPECT_EQ(fragment_resolve_code(0x80002400), bits(reinterpret_cast<void*>(&test_resident_fn)));
    // A slot never noted looks up with ROM offset 0: only resident functions.
    SetEnv("PORT_TRACE_GEO", "1");
    testing::internal::CaptureStderr();
    EXPECT_EQ(fragment_resolve_code(0x81600040), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[code] unresolved 81600040 (link 81600040, slot rom 0x0)"),
              std::string::npos);
}

TEST_F(FragmentsTest, JumpStubChainsOfFourResolveFiveDoNot) {
    // Stubs in fragment3's bytes at 0x200-0x210, each to the next; the last to test_frag_fn.
    FakeCart cart = FakeCart::Standard();
    for (uint32_t i = 0; i < 4; ++i) put32(cart.rom, 0x10200 + 4 * i, jump(0x81300204 + 4 * i));
    put32(cart.rom, 0x10210, jump(0x81300040));
    cart.Load();
    link_install(&address_test_link);
    fragment_note_slot(3, 0x10000);
    const uint64_t fn = bits(reinterpret_cast<void*>(&test_frag_fn));
    EXPECT_EQ(fragment_resolve_code(0x81300210), fn);  // one stub
    EXPECT_EQ(fragment_resolve_code(0x81300204), fn);  // four
    EXPECT_EQ(fragment_resolve_code(0x81300200), 0u);  // five
    // A blob window address of the code maps back to its link address first.
    std::vector<uint8_t> image(0x300, 0);
    ASSERT_EQ(vblob_alloc(image.data(), uint32_t(image.size()), 0x81300000), 0x30000000u);
    EXPECT_EQ(fragment_resolve_code(0x30000040), fn);
}

TEST_F(FragmentsTest, FragmentBlocks) {
    int a, b, c;
    fragment_remember_block(0x10000, &a);
    fragment_remember_block(0x12000, &b);
    fragment_release_rom(0x10000);
    EXPECT_EQ(g_freed, (std::vector<void*>{&a}));
    // The free entry before an entry of the same ROM offset is taken; the older pair stays.
    fragment_remember_block(0x12000, &c);
    EXPECT_EQ(fragment_block_table()[0].block, &c);
    EXPECT_EQ(fragment_block_table()[1].block, &b);
    fragment_release_rom(0x12000);
    EXPECT_EQ(g_freed.back(), &c);
    fragment_release_rom(0x99999);
    EXPECT_EQ(g_freed.size(), 2u);
    for (uint32_t i = 0; i < kFragmentBlockCount + 4; ++i) fragment_remember_block(0x20000 + i, &a);
    EXPECT_EQ(fragment_block_table()[1].rom_offset, 0x12000u);  // the older pair, untouched
    EXPECT_EQ(fragment_block_table()[kFragmentBlockCount - 1].rom_offset, 0x20000u + 254);
}

TEST_F(FragmentsTest, MappingDataOnlyFragments) {
    auto f = data_fragment_image();
    const uint32_t w = vblob_map_fragment(f.data(), f.size());
    ASSERT_EQ(w, 0x30000000u);
    EXPECT_EQ(get32(f.data() + 0x40), 0x30000080u);  // own window: into the blob window
    EXPECT_EQ(get32(f.data() + 0x44), 0x80123456u);  // elsewhere: kept
    EXPECT_EQ(get32(f.data() + 0x48), 0x81400090u);  // another kind: kept
    EXPECT_EQ(get32(f.data() + 0x100), 0u);          // the table is zeroed with the rest
    EXPECT_EQ(blob_slot_table()[0].link_address, 0x81400000u);
    EXPECT_EQ(vblob_to_link_address(0x30000020), 0x81400020u);
    // A second call swaps nothing and relocates nothing again.
    EXPECT_EQ(vblob_map_fragment(f.data(), f.size()), 0x30000000u);
    EXPECT_EQ(get32(f.data() + 0x40), 0x30000080u);
}

TEST_F(FragmentsTest, MappingStaysInsideTheDeclaredAndHeldMemory) {
    // A memory size above what the caller holds: refused, nothing written.
    auto f = data_fragment_image();
    const auto before = f;
    EXPECT_EQ(vblob_map_fragment(f.data(), 0x1FF), 0u);
    EXPECT_EQ(f, before);
    EXPECT_EQ(vblob_map_fragment(f.data(), 16), 0u);
    EXPECT_EQ(f, before);
    // Relocations and zeroing stop at the declared size, even when the table claims more.
    f.resize(0x400);
    std::fill(f.begin() + 0x100, f.end(), 0xCC);
    put32(f, 28, 0x110);
    put32(f, 0x100, 0x40000000);  // a count far past the end
    put32(f, 0x104, 0x82000040);
    put32(f, 0x10C, 0x02000040);
    EXPECT_NE(vblob_map_fragment(f.data(), f.size()), 0u);
    EXPECT_EQ(get32(f.data() + 0x40), 0x30000080u);
    EXPECT_EQ(f[0x10F], 0);
    EXPECT_EQ(f[0x110], 0xCC);
    // Too large for a blob slot.
    std::vector<uint8_t> big(0x100004, 0);
    put32(big, 0, jump(0x81400020));
    put32(big, 28, 0x100004);
    EXPECT_EQ(vblob_map_fragment(big.data(), big.size()), 0u);
}

// ---- The console code interpreter ----

struct Program {
    std::vector<uint8_t> image = std::vector<uint8_t>(0x100, 0);
    explicit Program(std::initializer_list<uint32_t> words, uint32_t size = 0x100) {
        put32(image, 0, jump(0x81400020));
        put32(image, 28, 0);
        const uint32_t s = size;
        std::memcpy(image.data() + 28, &s, 4);  // host order: an installed image
        uint32_t at = 0x20;
        for (uint32_t w : words) {
            put32(image, at, w);
            at += 4;
        }
    }
};

constexpr uint32_t kJrRa = 0x03E00008;
constexpr uint32_t kNop = 0;

TEST_F(FragmentsTest, InterpreterRuns) {
    const struct {
        const char* what;
        std::vector<uint32_t> code;
        uint32_t a0;
        bool in_blob;
        uint32_t expected;
    } cases[] = {
        {"lui, jr, addiu in the delay slot: the blob window address", {0x3C028140, kJrRa, 0x24420080}, 0, true,
         0x30000080},
        {"the same without a blob slot: the link address", {0x3C028140, kJrRa, 0x24420080}, 0, false, 0x81400080},
        {"a branch not taken runs its delay slot once", {0x14800002, 0x24420001, kJrRa, kNop}, 0, false, 1},
        {"a branch taken skips to its target", {0x14800002, 0x24420001, 0x24420010, kJrRa, kNop}, 5, false, 1},
        {"loads: lw of the last word, lbu, lh (low address bit ignored)",
         {0x3C018140, 0x8C2200FC, 0x90230020, 0x84240029, 0x00431021, 0x00441021, kJrRa, kNop}, 0, false,
         0xAABBCCDDu + 0x3C + 0xFFFF9023u},  // lh at 0x29: the halfword 0x9023 at 0x28, sign-extended
        {"slt, sltu, nor, sra", {0x2401FFFF, 0x0020102A, 0x0020182B, 0x00621021, 0x00011027, 0x00011043, kJrRa,
                                  0x00431021},
         0, false, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        address_reset_for_tests();
        Program p({});
        uint32_t at = 0x20;
        for (uint32_t w : c.code) {
            put32(p.image, at, w);
            at += 4;
        }
        put32(p.image, 0xFC, 0xAABBCCDD);
        if (c.in_blob) {
            ASSERT_NE(vblob_alloc(p.image.data(), 0x100, 0x81400000), 0u);
        }
        EXPECT_EQ(vblob_run_entry(p.image.data(), c.a0, 0), c.expected) << c.what;
    }
}

TEST_F(FragmentsTest, InterpreterFailures) {
    const struct {
        const char* what;
        std::vector<uint32_t> code;
        uint32_t failing_pc;
    } cases[] = {
        {"a store through another register", {0xAC820000, kJrRa, kNop}, 0x81400020},
        {"a call with jal", {0x0C100010, kNop, kJrRa, kNop}, 0x81400020},
        {"a multiply", {0x00850018, kJrRa, kNop}, 0x81400020},
        {"lw three bytes before the end", {0x3C018140, 0x8C2200FD, kJrRa, kNop}, 0x81400024},
        {"an endless loop", {0x1000FFFF, kNop}, 0x81400020},
        {"a delay slot outside the allowed set", {kJrRa, 0x00851024}, 0x81400024},
        {"a jump out of the image", {0x3C01DEAE, 0x00200008, kNop}, 0xDEAE0000},
    };
    for (const auto& c : cases) {
        Program p({});
        uint32_t at = 0x20;
        for (uint32_t w : c.code) {
            put32(p.image, at, w);
            at += 4;
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(vblob_run_entry(p.image.data(), 7, 0), 0u) << c.what;
        const std::string err = testing::internal::GetCapturedStderr();
        char expected[96];
        std::snprintf(expected, sizeof expected, "[blob-entry] cannot run fragment code at 0x%08x (insn ", c.failing_pc);
        EXPECT_NE(err.find(expected), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find(", arg 7)"), std::string::npos) << c.what;
    }
    EXPECT_EQ(vblob_run_entry(nullptr, 0, 0), 0u);
}

TEST_F(FragmentsTest, InterpreterReadsNoFurtherThanTheBlobSlot) {
    // The header claims 0x100 bytes; the slot was mapped for 0x80: a load at 0xFC leaves it.
    Program p({0x3C018140, 0x8C2200FC, kJrRa, kNop});
    ASSERT_NE(vblob_alloc(p.image.data(), 0x80, 0x81400000), 0u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(vblob_run_entry(p.image.data(), 0, 0), 0u);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot run fragment code at 0x81400024"), std::string::npos);
}

TEST_F(FragmentsTest, InterpreterJumpsIntoItsOwnBlobWindow) {
    // j to the blob window's 0x30: continues at the link address 0x81400030.
    Program p({});
    ASSERT_EQ(vblob_alloc(p.image.data(), 0x100, 0x81400000), 0x30000000u);
    put32(p.image, 0x20, 0x3C013000);  // lui at, 0x3000
    put32(p.image, 0x24, 0x34210030);  // ori at, at, 0x30
    put32(p.image, 0x28, 0x00200008);  // jr at
    put32(p.image, 0x2C, kNop);
    put32(p.image, 0x30, 0x24020055);  // addiu v0, r0, 0x55
    put32(p.image, 0x34, kJrRa);
    put32(p.image, 0x38, kNop);
    EXPECT_EQ(vblob_run_entry(p.image.data(), 0, 0), 0x55u);
}

}  // namespace
