/*
 * Checks that rt_resolve_console_address gives a host pointer only for a value that a segment, a
 * fragment slot or a blob slot covers, and null for the rest.
 */
#include "address_testing.h"
#include "host/address/console_address.h"

namespace {

using AddressTesting::AddressTest;

class ConsoleAddressTest : public AddressTest {
protected:
    // One buffer backs the segment at 0, the slot at 0x100 and the blob at 0x200, so an answer
    // from the wrong table shows as a wrong offset.
    alignas(16) uint8_t memory_[0x400] = {};
    uint8_t* at(size_t offset) { return memory_ + offset; }
};

TEST_F(ConsoleAddressTest, TranslatesOnlyWhatTheTablesKnow) {
    Seg_SetSegment(6, bits(memory_), 0x100);
    Frag_SetSlot(5, bits(at(0x100)), 0x100);
    const uint32_t blob = vblob_alloc(at(0x200), 0x40, 0);
    ASSERT_NE(blob, 0u);
    struct Case {
        uint64_t value;
        void* expect;
    };
    const Case cases[] = {
        {0x06000010, at(0x10)},
        {0x07000010, nullptr},  // a segment nobody set
        {Frag_SlotPointerToAddress(5, bits(at(0x110))), at(0x110)},
        {blob + 8, at(0x208)},
        {blob + 0x40, nullptr},      // past the blob
        {0x3FF00000, nullptr},       // an empty blob slot
        {0x80000400, nullptr},       // resident, outside every window
        {bits(memory_), nullptr},    // a host pointer above 4 GiB
        {0x90000000, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt_resolve_console_address(c.value), c.expect) << std::hex << c.value;
    }
}

}  // namespace
