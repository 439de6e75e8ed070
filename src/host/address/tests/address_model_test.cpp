/*
 * Checks the conversions between the game's 32-bit addresses and host pointers, for segments,
 * fragment slots and blob slots, from both the display-list resolver and the game's own
 * conversion. The fixture installs hooks that record into file-level variables, so a test can
 * count cache invalidations and see which slots were mapped. Those variables outlive a test and
 * are reset before each one.
 */
#include <cstdlib>
#include <memory>

#include "address_testing.h"

using namespace AddressTesting;

namespace {

int g_invalidations = 0;
void count_invalidation() {
    ++g_invalidations;
}
// Zero means the translation has no base of its own for segment 6, so the resolver falls back to
// the segment table.
uint64_t g_xlat_base6 = 0;
uint64_t xlat_base(uint32_t segment) {
    return segment == 6 ? g_xlat_base6 : 0;
}
std::vector<uint32_t> g_mapped;
void note_mapped(uint32_t slot) {
    g_mapped.push_back(slot);
}

class AddressModelTest : public AddressTest {
protected:
    void SetUp() override {
        AddressTest::SetUp();
        g_invalidations = 0;
        g_xlat_base6 = 0;
        g_mapped.clear();
        AddressHooks hooks{};
        hooks.dl_invalidate_caches = count_invalidation;
        hooks.dl_xlat_segment_base = xlat_base;
        hooks.xcheck_fragment_mapped = note_mapped;
        address_set_hooks(hooks);
    }
    // Stands in for game memory; most tests compare only addresses computed from it, not its
    // contents.
    alignas(16) uint8_t memory_[0x4000] = {};
    uint64_t base() const { return bits(memory_); }
};

TEST_F(AddressModelTest, HostMemoryLiesAbove4GiB) {
    static int static_value;
    auto heap = std::make_unique<int>(1);
    int stack_value = 0;
    // One pointer each from static data, the heap, the stack and the code, since a host pointer of
    // any kind must be distinguishable from a 32-bit address.
    for (const void* p : {static_cast<const void*>(&static_value), static_cast<const void*>(heap.get()),
                          static_cast<const void*>(&stack_value), reinterpret_cast<const void*>(&count_invalidation)}) {
        EXPECT_TRUE(is_host(p)) << p;
    }
}

TEST_F(AddressModelTest, SegmentsResolveOnBothSides) {
    // The top byte of 0x06000010 selects segment 6 and the rest is the offset 0x10.
    Seg_SetSegment(6, base(), 0x100);
    bool resolved = false;
    // Resolved whatever the size: the display-list resolver does not bound by it.
    EXPECT_EQ(dl_resolve_address(0x06000010, &resolved), memory_ + 0x10);
    EXPECT_TRUE(resolved);
    // Offset 0x200000 is far beyond the size 0x100 given above; only the resulting address is
    // compared.
    EXPECT_EQ(dl_resolve_address(0x06200000, &resolved), memory_ + 0x200000);
    // The translation's own base wins.
    alignas(8) static uint8_t xlat[16];
    g_xlat_base6 = bits(xlat);
    EXPECT_EQ(dl_resolve_address(0x06000004, &resolved), xlat + 4);
    g_xlat_base6 = 0;
    Seg_ClearSegment(6);
    EXPECT_EQ(dl_resolve_address(0x06000010, &resolved), nullptr);
    EXPECT_FALSE(resolved);
    // Segment 0 is never resolved by the display-list side; the game's conversion makes it physical.
    EXPECT_EQ(dl_resolve_address(0x00001234, &resolved), nullptr);
    EXPECT_FALSE(resolved);
    EXPECT_EQ(Seg_ToPointer(0x00001234), 0x80001234u);
    EXPECT_EQ(Seg_ToPointer(0), 0x80000000u);

    Seg_SetSegment(2, base(), 0x100);
    EXPECT_EQ(Seg_SegmentToPointer(0x02000020), base() + 0x20);
    EXPECT_EQ(Seg_SegmentToPointer(0x03000020), 0x03000020u);  // unset: unchanged
    EXPECT_EQ(Seg_SegmentToPointer(0x10000000), 0x10000000u);
    EXPECT_EQ(Seg_ToPointer(0x02000020), base() + 0x20);
    // The way back from pointer to address does respect the size: 0xFF is the last offset inside
    // 0x100, and both 0x100 and one byte before the base give 0.
    EXPECT_EQ(Seg_PointerToAddress(2, base() + 0xFF), 0x020000FFu);
    EXPECT_EQ(Seg_PointerToAddress(2, base() + 0x100), 0u);
    EXPECT_EQ(Seg_PointerToAddress(2, base() - 1), 0u);
    EXPECT_EQ(Seg_GetBase(2), base());
}

TEST_F(AddressModelTest, ChangesInvalidateOnlyWhenMeaningChanges) {
    Seg_SetSegment(3, base(), 0x10);
    Seg_SetSegment(3, base(), 0x10);  // same again: nothing to drop
    EXPECT_EQ(g_invalidations, 1);
    // A new size alone counts as a change. With the first set, this one, the segment clear, the
    // slot set and the slot clear, the total is 5.
    Seg_SetSegment(3, base(), 0x20);
    Seg_ClearSegment(3);
    Frag_SetSlot(5, base(), 0x100);
    Frag_ClearSlot(5);
    EXPECT_EQ(g_invalidations, 5);
    // Only setting a slot reports it as mapped; clearing it does not.
    EXPECT_EQ(g_mapped, (std::vector<uint32_t>{5}));
}

TEST_F(AddressModelTest, IndicesOutsideTheTablesAreIgnored) {
    // 16 is the first index past segments 0 to 15, and 240 below is the first past slots 0 to 239.
    Seg_SetSegment(16, base(), 0x10);
    Seg_SetSegment(0xFFFFFFFF, base(), 0x10);
    Seg_ClearSegment(16);
    Frag_SetSlot(240, base(), 0x10);
    Frag_ClearSlot(240);
    Frag_ClearSlot(0xFFFFFFFF);
    // All zero at the start, so the mark checked at byte 4 below can only come from the
    // registration.
    uint8_t image[32] = {};
    Frag_RegisterSlot(240, image);
    EXPECT_EQ(g_invalidations, 0);
    EXPECT_TRUE(g_mapped.empty());
    EXPECT_EQ(Seg_GetBase(16), 0u);
    EXPECT_EQ(Frag_GetSlotBase(240), 0u);
    EXPECT_EQ(Seg_PointerToAddress(16, base()), 0u);
    EXPECT_EQ(Frag_SlotPointerToAddress(240, base()), 0u);
    // The header was still swapped, once.
    EXPECT_EQ(std::memcmp(image + 4, "STRP", 4), 0);
}

TEST_F(AddressModelTest, FragmentSlots) {
    // A registered image takes its memory size from its (swapped) header.
    std::vector<uint8_t> image(0x40, 0);
    // The header is built by hand: a jump word, the magic at byte 8 and the memory size 0x40 at
    // byte 28, which becomes the slot's size.
    put32(image, 0, jump(0x81300020));
    std::memcpy(image.data() + 8, "FRAGMENT", 8);
    put32(image, 28, 0x40);
    Frag_RegisterSlot(3, image.data());
    EXPECT_EQ(fragment_slot_table()[3].size, 0x40u);
    EXPECT_EQ(g_mapped, (std::vector<uint32_t>{3}));
    // Slot n covers 1 MiB from 0x81000000 + n * 0x100000, so slot 3 starts at 0x81300000.
    EXPECT_EQ(Frag_AddressToPointer(0x81300010), bits(image.data()) + 0x10);
    EXPECT_EQ(Frag_AddressToPointer(0x81400010), 0x81400010u);  // empty slot: unchanged
    // The first address past the last slot: 0x81000000 + 240 * 0x100000 = 0x90000000.
    EXPECT_EQ(Frag_AddressToPointer(0x90000000), 0x90000000u);
    EXPECT_EQ(Frag_SlotPointerToAddress(3, bits(image.data()) + 0x3F), 0x8130003Fu);
    EXPECT_EQ(Frag_SlotPointerToAddress(3, bits(image.data()) + 0x40), 0u);
    // An empty slot's address is not resolved by the display-list side.
    bool resolved = true;
    EXPECT_EQ(dl_resolve_address(0x81A00010, &resolved), nullptr);
    EXPECT_FALSE(resolved);
    // Overlapping slots: the lower one names the pointer.
    Frag_SetSlot(9, bits(image.data()) + 0x10, 0x20);
    Frag_SetSlot(7, bits(image.data()), 0x40);
    EXPECT_EQ(Frag_PointerToAddress(bits(image.data()) + 0x18), 0x81300018u);
    Frag_ClearSlot(3);
    EXPECT_EQ(Frag_PointerToAddress(bits(image.data()) + 0x18), 0x81700018u);
    EXPECT_EQ(Frag_PointerToAddress(bits(image.data()) + 0x80), 0u);
}

TEST_F(AddressModelTest, BlobSlots) {
    const uint32_t a = vblob_alloc(memory_, 0x100, 0x81400000);
    // Blob slots start at 0x30000000 and are 1 MiB apart, so the second allocation below gets
    // 0x30100000.
    EXPECT_EQ(a, 0x30000000u);
    EXPECT_EQ(vblob_resolve(a + 0xFF), memory_ + 0xFF);
    EXPECT_EQ(vblob_resolve(a + 0x100), nullptr);  // offset == size
    EXPECT_EQ(vblob_resolve(0x30100000), nullptr);  // free slot
    EXPECT_EQ(vblob_resolve(0x50000000), nullptr);
    EXPECT_EQ(vblob_to_link_address(a + 0x10), 0x81400010u);
    EXPECT_EQ(vblob_to_link_address(a + 0x100), 0u);
    EXPECT_TRUE(vblob_contains(memory_ + 0xFF));
    EXPECT_FALSE(vblob_contains(memory_ + 0x100));
    // The offset 0x123 is accepted although the blob is only 0x100 bytes long, but the host
    // pointer must be exactly the blob's start; one byte further gives 0.
    EXPECT_EQ(vblob_from_host(memory_, 0x123), 0x30000123u);
    EXPECT_EQ(vblob_from_host(memory_ + 1, 0), 0u);
    EXPECT_EQ(Seg_ToPointer(a + 4), base() + 4);
    bool resolved = false;
    EXPECT_EQ(dl_resolve_address(a + 4, &resolved), memory_ + 4);
    EXPECT_TRUE(resolved);
    // Outside a slot, the rest of 0x10000000-0x7FFFFFFF is rejected by the game's conversion.
    EXPECT_EQ(Seg_ToPointer(0x30100000), 0u);
    EXPECT_EQ(Seg_ToPointer(0x20000000), 0u);

    // One byte more than the 1 MiB a slot can address. The refusal uses up no slot, as the next
    // allocation still gets slot 1.
    EXPECT_EQ(vblob_alloc(memory_, 0x100001, 0), 0u);
    const uint32_t b = vblob_alloc(memory_ + 0x1000, 0x100, 0);
    EXPECT_EQ(b, 0x30100000u);
    // Reset so that the count covers the forgetting alone and not the allocations before it.
    g_invalidations = 0;
    // Memory handed out again over both slots frees both and invalidates once.
    vblob_forget_range(memory_, 0x2000);
    EXPECT_EQ(g_invalidations, 1);
    EXPECT_EQ(vblob_resolve(a), nullptr);
    EXPECT_EQ(vblob_resolve(b), nullptr);
    // Nothing is left in the range, so the count must stay at 1.
    vblob_forget_range(memory_, 0x2000);
    EXPECT_EQ(g_invalidations, 1);

    // Needs every slot free, which the forgetting above provides. Each blob gets its own 4 bytes,
    // and once all slots are taken the next allocation returns 0.
    for (uint32_t i = 0; i < kBlobSlotCount; ++i) {
        ASSERT_NE(vblob_alloc(memory_ + i * 4, 4, 0), 0u);
    }
    EXPECT_EQ(vblob_alloc(memory_ + 0x3000, 4, 0), 0u);
}

TEST_F(AddressModelTest, TraceLinesOfBlobSlots) {
    SetEnv("PORT_TRACE_VBLOB", "1");
    testing::internal::CaptureStderr();
    vblob_alloc(memory_, 0x10, 0x81400000);
    // A range of one byte is enough to free the 0x10-byte blob: touching it counts, not covering
    // it.
    vblob_forget_range(memory_, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[vblob] alloc slot 0 host "), std::string::npos) << err;
    EXPECT_NE(err.find("size 0x10 link 0x81400000"), std::string::npos) << err;
    EXPECT_NE(err.find("[vblob] forget slot 0 host "), std::string::npos) << err;
}

TEST_F(AddressModelTest, EmitSegmentTableWritesAllSixteen) {
    Seg_SetSegment(1, base(), 1);
    Seg_SetSegment(15, base() + 8, 1);
    // Four entries more than are written, so the last check can see that entry 16 stays untouched.
    Gfx list[20] = {};
    EXPECT_EQ(Gfx_EmitSegmentTable(list), list + 16);
    for (uint32_t i = 0; i < 16; ++i) {
        // The low bits of the first word step by 4 per segment, so segment 15 gives 0xDB06003C.
        // Unset segments are written too, with base 0.
        EXPECT_EQ(list[i].w0, 0xDB060000u + 4 * i);
        EXPECT_EQ(list[i].w1, i == 1 ? base() : i == 15 ? base() + 8 : 0u) << i;
    }
    EXPECT_EQ(list[16].w0, 0u);
}

TEST_F(AddressModelTest, DisplayListResolverClasses) {
    bool resolved = true;
    EXPECT_EQ(dl_resolve_address(0, &resolved), nullptr);
    EXPECT_FALSE(resolved);
    // The edges of the two ranges on either side of the blob addresses 0x30000000 to 0x4FFFFFFF.
    for (uint32_t v : {0x10000000u, 0x2FFFFFFFu, 0x50000000u, 0x7FFFFFFFu}) {
        EXPECT_EQ(dl_resolve_address(v, &resolved), nullptr) << std::hex << v;
        EXPECT_FALSE(resolved);
    }
    // A segment base below 4 GiB is not resolved.
    Seg_SetSegment(4, 0x1000, 0x10);
    EXPECT_EQ(dl_resolve_address(0x04000000, &resolved), nullptr);
    EXPECT_FALSE(resolved);
    // A fragment slot whose base lies below 4 GiB resolves below 4 GiB: rejected, reported 5 times.
    Frag_SetSlot(2, 0x2000, 0x100);
    testing::internal::CaptureStderr();
    // Seven failing calls against a limit of five lines show that the report stops while the
    // rejection goes on.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(dl_resolve_address(0x81200010, &resolved), nullptr);
        EXPECT_FALSE(resolved);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    // The first search demands the exact address; the later ones count any further line with the
    // tag, so an unexpected extra report would also break the total.
    for (size_t at = err.find("[resolve] 0x81200010 -> "); at != std::string::npos; at = err.find("[resolve]", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 5u) << err;
}

}  // namespace

namespace {

TEST_F(AddressModelTest, GameConversionOfAddressesNoTableKnows) {
    // This test sets no segment, slot or blob, so each value falls through to the conversion's
    // last rules. The two 0x80 rows lie on either side of 0x80800000: 0x80700000 passes unchanged
    // and 0x80900000 becomes 0.
    const struct {
        uint64_t value;
        uint64_t expected;
    } cases[] = {
        {0x100000000ull, 0x100000000ull},  // a host pointer
        {0x00700000, 0x80700000},          // physical: the cached-segment form
        {0x00900000, 0x00900000},          // segment 0 beyond the memory size, unset: unchanged
        {0x80700000, 0x80700000},          // lifted nothing, below 0x80800000: unchanged
        {0x80900000, 0},                   // lifted nothing, above: 0
        {0x90000000, 0},
        {0x81A00010, 0x81A00010},          // an empty fragment slot
        {0x10000000, 0},
    };
    // Captured only to keep any messages out of the test output; the text is dropped unchecked.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        EXPECT_EQ(Seg_ToPointer(c.value), c.expected) << std::hex << c.value;
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace
