// Translation of raw lists and the preparation of lifted static lists.
#include <vector>

#include "dl_testing.h"

using namespace dltest;

namespace {

class Translate : public DlTest {};

TEST_F(Translate, SegmentSetInTheListThenACallIntoIt) {
    uint8_t* top = map->Segment(2, 0x100);
    uint8_t* data = map->Segment(3, 0x200);
    // Segment 6 is unset in the game's table: the list sets it itself.
    PutRaw(top, {{0xDB060018u, 0x03000000u}, {0xDE000000u, 0x06000040u}, {kEnd, 0}});
    PutRaw(data + 0x40, {{0x01001008u, 0x06000100u}, {kEnd, 0}});
    PutBe16(data + 0x100, 0x1234);
    Install();

    Gfx* out = dl_resolve_display_list(0x02000000u);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[0].w1, U(data));
    EXPECT_EQ(dl_xlat_segment_base(6), U(data));
    ASSERT_NE(out[1].w1, U(data + 0x40));  // the called raw list, translated
    const auto* nested = reinterpret_cast<const Gfx*>(out[1].w1);
    ASSERT_EQ(Fast::GfxOpcode(nested), Fast::G_VTX);
    // Its vertex address used segment 6 as the caller set it, and the vertices are swapped copies.
    const auto* v = reinterpret_cast<const uint16_t*>(nested[0].w1);
    EXPECT_EQ(v[0], 0x1234);
    EXPECT_EQ(nested[1].w0, kEnd);
    EXPECT_EQ(out[2].w0, kEnd);
    // The next resolution of a raw list starts with a clear table.
    uint8_t* other = map->Segment(4, 0x40);
    PutRaw(other, {{kEnd, 0}});
    dl_resolve_display_list(0x04000000u);
    EXPECT_EQ(dl_xlat_segment_base(6), 0u);
}

TEST_F(Translate, ZeroAddressCallsAndBranchesAndTheBranchBit) {
    uint8_t* seg = map->Segment(2, 0x100);
    PutRaw(seg + 0x80, {{kEnd, 0}});
    struct Case {
        const char* name;
        uint32_t w0, w1;
        Gfx expected;
        bool ends;
    } cases[] = {
        {"call to 0 becomes a no-op", 0xDE000000u, 0, {0, 0}, false},
        {"branch to 0 becomes the end", 0xDE010000u, 0, {kEnd, 0}, true},
        // The branch is bit 16 alone, whatever the rest of that byte holds.
        {"bits 16 and 17 branch", 0xDE030000u, 0, {kEnd, 0}, true},
        {"bit 17 alone calls", 0xDE020000u, 0, {0, 0}, false},
    };
    Install();
    for (const Case& c : cases) {
        dl_invalidate_caches();
        PutRaw(seg, {{c.w0, c.w1}, {0xE7000000u, 0}, {kEnd, 0}});
        Gfx* out = dl_resolve_display_list(0x02000000u);
        EXPECT_EQ(out[0].w0, c.expected.w0) << c.name;
        EXPECT_EQ(out[0].w1, c.expected.w1) << c.name;
        if (!c.ends) {
            EXPECT_EQ(out[1].w0, 0xE7000000u) << c.name;
        }
        // A list that ends at the command is one command long.
        EXPECT_EQ(dl_arena_stats().current_bytes, (c.ends ? 1u : 3u) * 16 + 16) << c.name;
    }
    // A branch to a raw list ends the list after it.
    dl_invalidate_caches();
    PutRaw(seg, {{0xDE010000u, 0x02000080u}, {0xE7000000u, 0}, {kEnd, 0}});
    Gfx* out = dl_resolve_display_list(0x02000000u);
    EXPECT_EQ(out[0].w0, 0xDE010000u);
    EXPECT_NE(out[0].w1, U(seg + 0x80));
    EXPECT_EQ(reinterpret_cast<const Gfx*>(out[0].w1)->w0, kEnd);
    EXPECT_EQ(dl_arena_stats().current_bytes, 2u * (16 + 16));  // the one-command list and its target
}

TEST_F(Translate, RdpHalfOneTranslatesOnlyABranchZTarget) {
    uint8_t* seg = map->Segment(2, 0x100);
    PutRaw(seg + 0x80, {{kEnd, 0}});
    PutRaw(seg, {{0xE1000000u, 0x02000080u}, {0x04000000u, 0x00000010u},
                 {0xE1000000u, 0x02000080u}, {0xE7000000u, 0}, {kEnd, 0}});
    Install();
    Gfx* out = dl_resolve_display_list(0x02000000u);
    ASSERT_NE(out[0].w1, 0x02000080u);
    ASSERT_NE(out[0].w1, U(seg + 0x80));
    EXPECT_EQ(reinterpret_cast<const Gfx*>(out[0].w1)->w0, kEnd);
    EXPECT_EQ(out[1].w0, 0x04000000u);
    EXPECT_EQ(out[2].w1, 0x02000080u);  // not followed by G_BRANCH_Z: copied
}

TEST_F(Translate, AListWithoutAnEndIsCutAfter65536Commands) {
    uint8_t* seg = map->Segment(2, 70000 * 8);
    for (uint32_t i = 0; i < 70000; ++i) {
        PutBe32(seg + 8 * i, 0xE7000000u);
    }
    Install();
    Gfx* out = dl_resolve_display_list(0x02000000u);
    EXPECT_EQ(out[65535].w0, 0xE7000000u);
    EXPECT_EQ(out[65536].w0, kEnd);
    // One arena request of 65,537 commands (plus its 16 spare bytes).
    EXPECT_EQ(dl_arena_stats().current_bytes, 65537u * 16 + 16);
}

TEST_F(Translate, MoveMemLightKeepsTheRawPointerViewportIsCopied) {
    uint8_t* seg = map->Segment(2, 0x200);
    PutRaw(seg, {{0xDC08000Au, 0x02000100u}, {0xDC080008u, 0x02000140u}, {kEnd, 0}});
    for (int f = 0; f < 8; ++f) {
        PutBe16(seg + 0x140 + 2 * f, uint16_t(0x0100 * (f + 1)));
    }
    Install();
    Gfx* out = dl_resolve_display_list(0x02000000u);
    EXPECT_EQ(out[0].w1, U(seg + 0x100));
    ASSERT_NE(out[1].w1, U(seg + 0x140));
    const auto* vp = reinterpret_cast<const uint16_t*>(out[1].w1);
    EXPECT_EQ(vp[0], 0x0100);
    EXPECT_EQ(vp[7], 0x0800);
}

TEST_F(Translate, SelfCallsAndCyclesAreZeroAddressesReportedOnce) {
    uint8_t* seg = map->Segment(2, 0x200);
    // A calls itself; B branches to C, which calls B.
    PutRaw(seg, {{0xDE000000u, 0x02000000u}, {0xE7000000u, 0}, {kEnd, 0}});
    PutRaw(seg + 0x80, {{0xDE010000u, 0x02000100u}});
    PutRaw(seg + 0x100, {{0xDE000000u, 0x02000080u}, {kEnd, 0}});
    Install();
    testing::internal::CaptureStderr();
    Gfx* a = dl_resolve_display_list(0x02000000u);
    Gfx* b = dl_resolve_display_list(0x02000080u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(a[0].w0, 0u);
    EXPECT_EQ(a[0].w1, 0u);
    EXPECT_EQ(a[1].w0, 0xE7000000u);
    const auto* c = reinterpret_cast<const Gfx*>(b[0].w1);
    EXPECT_EQ(c[0].w0, 0u);  // C's call back into B, still being translated
    EXPECT_EQ(c[1].w0, kEnd);
    size_t lines = 0;
    for (size_t at = err.find("[xlat]"); at != std::string::npos; at = err.find("[xlat]", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, 1u) << err;
}

TEST_F(Translate, NestingStopsAt64) {
    // 70 raw lists, each calling the next.
    uint8_t* seg = map->Segment(2, 70 * 16);
    for (uint32_t i = 0; i < 70; ++i) {
        PutRaw(seg + 16 * i, {{0xDE000000u, 0x02000000u + 16 * (i + 1)}, {kEnd, 0}});
    }
    PutRaw(seg + 16 * 69, {{kEnd, 0}});
    Install();
    testing::internal::CaptureStderr();
    const Gfx* list = dl_resolve_display_list(0x02000000u);
    testing::internal::GetCapturedStderr();
    uint32_t depth = 1;
    while (list[0].w0 == 0xDE000000u) {
        list = reinterpret_cast<const Gfx*>(list[0].w1);
        ++depth;
    }
    EXPECT_EQ(depth, kDlMaxRawNesting);
    EXPECT_EQ(list[0].w0, 0u);  // the 65th call taken as a zero address
}

TEST_F(Translate, StaticListsGetVertexCopiesOnceAndNothingBeyondDepth8) {
    uint8_t* raw = map->RawLifted(0x200);
    uint8_t* host = map->HostLifted(0x400);
    // Two raw vertices, and one converted vertex in host layout.
    PutBe16(raw + 0x10, 0x0102);
    PutBe16(raw + 0x20, 0x0304);
    const uint16_t converted = 0x0506;
    std::memcpy(host + 0x300, &converted, 2);
    auto* a = reinterpret_cast<Gfx*>(host);
    auto* b = reinterpret_cast<Gfx*>(host + 0x100);
    a[0] = {0x01002004u, U(raw + 0x10)};   // two raw vertices
    a[1] = {0x01001002u, U(host + 0x300)};  // converted vertices stay
    a[2] = {0xDE000000u, U(b)};             // a call into another static list
    a[3] = {kEnd, 0};
    b[0] = {0x01002004u, U(raw + 0x10)};
    b[1] = {kEnd, 0};
    Install();

    // Depth 9 does nothing.
    dl_pretranslate_static(a, 9);
    EXPECT_EQ(a[0].w1, U(raw + 0x10));

    EXPECT_EQ(dl_resolve_display_list(U(a)), a);
    ASSERT_NE(a[0].w1, U(raw + 0x10));
    const auto* copy = reinterpret_cast<const uint16_t*>(a[0].w1);
    EXPECT_EQ(copy[0], 0x0102);
    EXPECT_EQ(copy[8], 0x0304);
    EXPECT_EQ(a[1].w1, U(host + 0x300));
    EXPECT_EQ(b[0].w1, a[0].w1);  // the called list reuses the one copy
    // Copies live outside the arena.
    EXPECT_EQ(dl_arena_stats().current_chunks, 0u);
    const uint64_t first = a[0].w1;
    EXPECT_EQ(dl_resolve_display_list(U(a)), a);
    EXPECT_EQ(a[0].w1, first);
}

TEST_F(Translate, StaticCallIntoRawDataIsTranslatedAgainAfterAnInvalidation) {
    uint8_t* raw = map->RawLifted(0x100);
    uint8_t* host = map->HostLifted(0x100);
    PutRaw(raw, {{0xE7000000u, 0}, {kEnd, 0}});
    auto* list = reinterpret_cast<Gfx*>(host);
    list[0] = {0xDE000000u, U(raw)};
    list[1] = {kEnd, 0};
    Install();
    dl_resolve_display_list(U(list));
    const uint64_t first = list[0].w1;
    ASSERT_NE(first, U(raw));
    EXPECT_EQ(reinterpret_cast<const Gfx*>(first)->w0, 0xE7000000u);
    dl_resolve_display_list(U(list));
    EXPECT_EQ(list[0].w1, first);  // a cache hit
    dl_invalidate_caches();
    dl_resolve_display_list(U(list));
    EXPECT_NE(list[0].w1, first);
    EXPECT_EQ(reinterpret_cast<const Gfx*>(list[0].w1)->w0, 0xE7000000u);
}

}  // namespace

// A list in lifted data without an end stops at the end of the copy that holds it, with one line,
// and a G_RDPHALF_1 as its last command looks at nothing past it.
TEST_F(Translate, AListInLiftedDataEndsWithItsCopy) {
    uint8_t* raw = map->RawLifted(11 * 8);
    for (uint32_t i = 0; i < 10; ++i) {
        PutRaw(raw + 8 * i, {{0xE7000000u, 0}});
    }
    PutRaw(raw + 80, {{0xE1000000u, 0x80100000u}});
    Install();
    testing::internal::CaptureStderr();
    Gfx* out = dl_resolve_display_list(0x80100000u);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out[9].w0, 0xE7000000u);
    EXPECT_EQ(out[10].w0, 0xE1000000u);
    EXPECT_EQ(out[10].w1, 0x80100000u) << "no G_BRANCH_Z follows inside the copy";
    EXPECT_EQ(out[11].w0, kEnd);
    EXPECT_NE(err.find("runs to the end of the data that holds it (11 commands)"), std::string::npos) << err;
}
