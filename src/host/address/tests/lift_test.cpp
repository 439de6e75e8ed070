#include <atomic>
#include <cmath>
#include <thread>

#include "address_testing.h"

using namespace AddressTesting;
using namespace tlink;

namespace {

struct WordArray {
    const void* data;
    size_t bytes;
    uint32_t width;
};
std::vector<WordArray> g_word_arrays;
void note_word_array(const void* data, size_t bytes, uint32_t width) {
    g_word_arrays.push_back({data, bytes, width});
}

class LiftTest : public AddressTest {
protected:
    void SetUp() override {
        AddressTest::SetUp();
        FakeCart::Standard().Load();
        g_word_arrays.clear();
        AddressHooks hooks{};
        hooks.gfx_register_word_array = note_word_array;
        address_set_hooks(hooks);
    }
    void LiftResident() {
        testing::internal::CaptureStderr();
        lift_image(kLinkImage_resident);
        stderr_ = testing::internal::GetCapturedStderr();
    }
    std::string stderr_;
};

TEST_F(LiftTest, ResidentBlocksConvertEveryMemberKind) {
    LiftResident();
    EXPECT_EQ(gWords[0], 0x11223344u);
    EXPECT_EQ(gWords[3], 0xDDEEFF00u);
    EXPECT_EQ(gHalves[2], 0x0506u);
    const Node& n = gNodes[0];
    EXPECT_EQ(n.next, &gNodes[1]);
    EXPECT_EQ(n.callback, reinterpret_cast<LinkFunction>(&test_resident_fn));
    EXPECT_EQ(n.arg, bits(gWords));
    EXPECT_EQ(n.pos[0].y, -2);
    EXPECT_EQ(n.pos[1].z, -6);
    EXPECT_EQ(std::memcmp(n.tag, "abc", 3), 0);
    EXPECT_EQ(n.flags.a, 5u);
    EXPECT_EQ(n.flags.b, 17u);
    EXPECT_EQ(n.flags.c, 0xABCu);
    EXPECT_EQ(n.flags.tail, 0x7E);
    EXPECT_EQ(n.flags.d, 9u);
    EXPECT_EQ(n.flags.e, 0xBEEFu);
    EXPECT_EQ(n.kind, 0x42);
    EXPECT_EQ(n.scale, 1.5f);
    EXPECT_EQ(n.big, 0x0102030405060708ull);
    EXPECT_EQ(gNodes[1].next, nullptr);
    EXPECT_EQ(gNodes[1].callback, nullptr);
    EXPECT_EQ(gNodes[1].arg, 0x12345u);  // a value below 0x80000000 stays a value
    // Nested arrays of nested types, typed and untyped pointers.
    EXPECT_EQ(gGrid.rows[1].v[0].x, 7);
    EXPECT_TRUE(is_host(gGrid.rows[0].raw));
    EXPECT_EQ(std::memcmp(gGrid.rows[0].raw, "0123456789ABCDEF", 16), 0);
    EXPECT_EQ(gGrid.words, &gWords[1]);  // a pointer to an element start keeps the element
    EXPECT_EQ(gHolder.pair, &gPairs[1]);
    EXPECT_EQ(gGap.a, 0x11);
    EXPECT_EQ(gGap.b, 0x22334455u);
    EXPECT_EQ(gBytes[1].b[7], 15);
    // Zero-initialised data has storage but no bytes.
    EXPECT_EQ(gZeroed[0], 0u);
    EXPECT_EQ(gHolder.value, 0x80F00000u);  // names no data and no function: stays
}

TEST_F(LiftTest, DisplayListCommandRule) {
    LiftResident();
    // G_RDPPIPESYNC: a zero second word; G_DL: the lifted pointer; other opcodes: the plain word.
    EXPECT_EQ(gCmds[0].w0, 0xE7000000u);
    EXPECT_EQ(gCmds[0].w1, 0u);
    EXPECT_EQ(gCmds[1].w0, 0xDE000000u);
    EXPECT_EQ(gCmds[1].w1, bits(gPlainBytes));
    EXPECT_EQ(gCmds[2].w1, 0xFF33FFFFu);
    EXPECT_EQ(gCmds[3].w0, 0xDF000000u);
}

TEST_F(LiftTest, AddressEdgeCases) {
    LiftResident();
    EXPECT_EQ(lift_address(0, kLinkType_Pair), nullptr);
    EXPECT_EQ(bits(lift_address(0xA0000000, -1)), 0xA0000000u);
    EXPECT_EQ(bits(lift_address(0x7FFFFFFF, -1)), 0x7FFFFFFFu);
    EXPECT_EQ(lift_pointer(0x80000420), &gNodes[0]);
    EXPECT_EQ(lift_pointer(0x80003000), &g_test_global);
    EXPECT_EQ(lift_pointer(0x80002400), reinterpret_cast<void*>(&test_resident_fn));
    // Mirrored bytes inside a swapped scalar; a pointer member maps inner bytes to its first byte;
    // a gap between members maps to -1 and the lift then uses the block's start.
    EXPECT_EQ(lift_map_offset(kLinkType_Pair, 1), 2);
    EXPECT_EQ(lift_map_offset(kLinkType_Pair, 4), 4);
    EXPECT_EQ(lift_map_offset(kLinkType_Pair, 9), 8 + 2);
    EXPECT_EQ(lift_map_offset(kLinkType_Node, 2), 0);
    EXPECT_EQ(lift_map_offset(kLinkType_Node, 56 + 13), 72 + 24 + 0);  // pos[0].x, byte 1 mirrored
    EXPECT_EQ(lift_map_offset(kLinkType_Gap, 3), -1);
    EXPECT_EQ(lift_pointer(0x80000863), &gGap);
    EXPECT_EQ(lift_pointer(0x80000869), reinterpret_cast<uint8_t*>(&gGap) + 8 + 2);
    // The end of a block beyond the data range gives storage + count * host size.
    EXPECT_EQ(lift_pointer(0x80003420), &gZeroed[8]);
}

TEST_F(LiftTest, PointerAtTheEndOfAnArrayIsTheDataThatFollows) {
    LiftResident();
    const uint32_t before = lift_unnamed_count();
    void* p = lift_pointer(0x80000620);
    ASSERT_TRUE(is_host(p));
    EXPECT_NE(p, &gPairs[4]);
    EXPECT_EQ(get32(static_cast<uint8_t*>(p)), 0xCAFEBABEu);  // untyped: raw bytes
    EXPECT_EQ(lift_unnamed_count(), before + 1);
    EXPECT_EQ(lift_pointer(0x80000624), static_cast<uint8_t*>(p) + 4);  // the same block again
    EXPECT_EQ(lift_unnamed_count(), before + 1);
    EXPECT_TRUE(lift_is_raw_data(p));
    EXPECT_EQ(lift_to_n64_address(static_cast<uint8_t*>(p) + 4), 0x80000624u);
}

TEST_F(LiftTest, TypedPointersThatDoNotFitGetTheirOwnCopy) {
    LiftResident();
    const uint32_t own = lift_own_copy_count();
    // Two bytes into an element of a same-typed array.
    auto* p = static_cast<Pair*>(lift_pointer_as(0x8000060A, kLinkType_Pair));
    ASSERT_TRUE(is_host(p));
    EXPECT_FALSE(lift_is_lifted(p) && p >= &gPairs[0] && p < &gPairs[4]);
    EXPECT_EQ(lift_own_copy_count(), own + 1);
    EXPECT_EQ(p->a, 0x01020000u);  // the bytes from 0x8000060A on: 01 02 00 00 01 03
    EXPECT_EQ(p->b, 0x01030000u);
    // A pointer-typed read of pointer-free data.
    auto* h = static_cast<Holder*>(lift_pointer_as(0x80000400, kLinkType_Holder));
    EXPECT_NE(static_cast<void*>(h), static_cast<void*>(gWords));
    EXPECT_EQ(lift_own_copy_count(), own + 2);
    // A same-typed pointer at an element start stays in the block.
    EXPECT_EQ(lift_pointer_as(0x80000608, kLinkType_Pair), &gPairs[1]);
    EXPECT_EQ(lift_own_copy_count(), own + 2);
}

TEST_F(LiftTest, CyclicAndDeepDataEnds) {
    // A chain of 80 blocks: the nesting stops and the last address reached stays as it is.
    const auto* p = static_cast<const SelfRef*>(lift_pointer_as(0x80001100, kLinkType_SelfRef));
    int hops = 0;
    while (is_host(p) && hops < 200) {
        p = p->self;
        ++hops;
    }
    EXPECT_GT(hops, 30);
    EXPECT_LT(hops, 80);
    EXPECT_GE(bits(p), 0x80001100u);
    EXPECT_LT(bits(p), 0x80001600u);
    // gCycle -> C00 -> C10 -> C00: two unnamed blocks that point at each other.
    LiftResident();
    auto* a = gCycle.self;
    ASSERT_TRUE(is_host(a));
    ASSERT_TRUE(is_host(a->self));
    EXPECT_EQ(a->self->self, a);
    // Converted records in unnamed blocks know their console addresses (the widget tracker's keys).
    EXPECT_EQ(lift_to_n64_address(a), 0x80000C00u);
    EXPECT_EQ(lift_to_n64_address(a->self), 0x80000C10u);
}

TEST_F(LiftTest, HostPointerQueries) {
    LiftResident();
    EXPECT_TRUE(lift_is_lifted(&gNodes[1].big));
    EXPECT_FALSE(lift_is_lifted(&g_test_global));
    EXPECT_TRUE(lift_is_raw_data(gPlainBytes));
    EXPECT_TRUE(lift_is_raw_data(&gBytes[1]));
    EXPECT_FALSE(lift_is_raw_data(gWords));
    EXPECT_EQ(lift_get_swap_width(gWords), 4u);
    EXPECT_EQ(lift_get_swap_width(gHalves), 2u);
    EXPECT_EQ(lift_get_swap_width(&gNodes[0]), 1u);
    EXPECT_EQ(lift_get_swap_width(gPlainBytes), 1u);
    EXPECT_EQ(lift_get_swap_width(&g_test_global), 0u);
    EXPECT_EQ(lift_to_n64_address(&gNodes[1].kind), 0x80000420u + 56);
    EXPECT_EQ(lift_to_n64_address(reinterpret_cast<const void*>(&test_resident_fn)), 0x80002400u);
    EXPECT_EQ(lift_to_n64_address(&g_test_global), 0u);
}

TEST_F(LiftTest, WordArraysAreRegisteredOnceUnlessSwitchedOff) {
    // gWords, gHalves, gFragValues, gFragData, gPackedWords: initial bytes, one 2- or 4-byte scalar.
    const struct {
        const char* value;
        size_t registered;
    } cases[] = {{nullptr, 5}, {"", 5}, {"0", 5}, {"0x", 5}, {"1", 0}, {"yes", 0}};
    for (const auto& c : cases) {
        lift_reset_for_tests();
        g_word_arrays.clear();
        if (c.value != nullptr) {
            SetEnv("PORT_NO_LIFT_WORD_ARRAYS", c.value);
        } else {
            unsetenv("PORT_NO_LIFT_WORD_ARRAYS");
            rt_env_reset_for_tests();
        }
        lift_image(kLinkImage_resident);
        lift_image(kLinkImage_fragment3);
        EXPECT_EQ(g_word_arrays.size(), c.registered) << (c.value ? c.value : "(unset)");
    }
    lift_reset_for_tests();
    g_word_arrays.clear();
    unsetenv("PORT_NO_LIFT_WORD_ARRAYS");
    rt_env_reset_for_tests();
    lift_image(kLinkImage_resident);
    ASSERT_EQ(g_word_arrays.size(), 5u);
    EXPECT_EQ(g_word_arrays[0].data, gWords);
    EXPECT_EQ(g_word_arrays[0].bytes, 16u);
    EXPECT_EQ(g_word_arrays[0].width, 4u);
}

TEST_F(LiftTest, RelitImagesStartAgainFromTheirBytes) {
    LiftResident();
    gWords[0] = 1;
    gZeroed[1] = 5;
    lift_image(kLinkImage_resident);
    EXPECT_EQ(gWords[0], 0x11223344u);
    EXPECT_EQ(gZeroed[1], 0u);
}

TEST_F(LiftTest, NotInAnyDataIsReportedTwentyTimesWithoutTheSwitch) {
    testing::internal::CaptureStderr();
    for (uint32_t i = 0; i < 25; ++i) lift_pointer(0x80F00000 + 4 * i);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 20);
    SetEnv("PORT_TRACE_LIFT", "1");
    testing::internal::CaptureStderr();
    lift_pointer(0x80F01000);
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[lift] pointer 0x80F01000 is not in any image's data; left as is"), std::string::npos);
}

TEST_F(LiftTest, CompressedImageIsDecodedOnce) {
    lift_image(kLinkImage_fragment5);
    EXPECT_EQ(gPackedWords[0], 1u);
    EXPECT_EQ(gPackedWords[3], 4u);
    uint64_t length = 0;
    const uint8_t* a = lift_get_image_data(kLinkImage_fragment5, &length);
    EXPECT_EQ(length, 0x40u);
    EXPECT_EQ(lift_get_image_data(kLinkImage_fragment5, &length), a);
}

// The display-list resolver lifts from the main thread while a game thread reads image bytes and
// lifts on its own: both fill the image-bytes cache and make unnamed blocks (ThreadSanitizer's run
// reports a missing lock), and both get the one block of each address.
TEST_F(LiftTest, TheResolversThreadAndAGameThreadLiftAtOnce) {
    const uint32_t addresses[] = {0x80000620, 0x80000C00, 0x80001100, 0x80000624};
    for (int round = 0; round < 40; ++round) {
        lift_reset_for_tests();
        std::atomic<int> ready{0};
        void* seen[2][4] = {};
        const uint8_t* packed[2] = {};
        const auto lift_all = [&](int side) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            uint64_t length = 0;
            packed[side] = lift_get_image_data(kLinkImage_fragment5, &length);
            for (int k = 0; k < 4; ++k) {
                bool resolved = false;
                seen[side][k] = side == 0 ? dl_resolve_address(addresses[k], &resolved) : lift_pointer(addresses[k]);
            }
            (void)lift_get_image_bytes(0x80000400, 4);
        };
        std::thread resolver(lift_all, 0);
        lift_all(1);
        resolver.join();
        for (int k = 0; k < 4; ++k) {
            ASSERT_TRUE(is_host(seen[0][k])) << std::hex << addresses[k];
            EXPECT_EQ(seen[0][k], seen[1][k]) << std::hex << addresses[k];
        }
        EXPECT_EQ(packed[0], packed[1]);
    }
}

TEST_F(LiftTest, AuditSummaryInAChild) {
    EXPECT_EXIT(
        {
            setenv("PORT_LIFT_AUDIT", "1", 1);
            rt_env_reset_for_tests();
            lift_image(kLinkImage_resident);
            lift_audit();
            std::exit(3);
        },
        testing::ExitedWithCode(0), "\\[lift\\] audit: 8 images, [0-9]+ pointers into pointer-free symbol tails, [0-9]+ unnamed blocks");
    // Without the switch it returns.
    lift_audit();
}

TEST_F(LiftTest, ImageBytesByAddress) {
    // The resident image's data begins 0x1000 into its bytes.
    const uint8_t* p = lift_get_image_bytes(0x80000400, 4);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(get32(p), 0x11223344u);
    // An address in 0x80000000-0x800FFFFF outside every range selects the image at 0x80000000.
    EXPECT_EQ(link_image_by_window(0x80000200), kLinkImage_lowdata);
    EXPECT_EQ(lift_get_image_bytes(0x80000010, 1)[0], 0xA0);
    // A fragment image is usable up to its relocation table.
    EXPECT_NE(lift_get_image_bytes(0x81300000, 0x800), nullptr);
    EXPECT_EQ(lift_get_image_bytes(0x81300001, 0x800), nullptr);
    EXPECT_EQ(lift_get_image_bytes(0x81900000, 1), nullptr);
}

}  // namespace

namespace {

TEST_F(LiftTest, TraceLines) {
    SetEnv("PORT_TRACE_LIFT", "1");
    testing::internal::CaptureStderr();
    lift_image(kLinkImage_resident);
    lift_image(99);
    lift_pointer_as(0x8000060A, kLinkType_Pair);
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* line : {"[lift] 5 word arrays registered with the renderer\n",
                             "[lift] image 0 (resident): 14 symbols\n", "[lift] image 99 (?): 0 symbols\n",
                             "[lift] unnamed 0x8000060A..0x80000700 as type 8 x30\n",
                             "[lift] pointer 0x8000060A into the symbol at 0x80000600 (type 8 x4) between two elements: "
                             "lifted on its own\n"}) {
        EXPECT_NE(err.find(line), std::string::npos) << line << "\nin:\n" << err.substr(err.size() > 3000 ? err.size() - 3000 : 0);
    }
}

}  // namespace
