// Resolution: console addresses, raw data, host lists, vertices, matrices, descriptors. The
// segment, slot and blob cases run on the fake map and on the address space's own tables.
#include <vector>

#include "dl_testing.h"
#include "host/address/address.h"
#include "host/address/address_hooks.h"

using namespace dltest;

namespace {

// The address tables a case runs on.
class Tables {
  public:
    virtual ~Tables() = default;
    virtual uint8_t* Segment(uint32_t segment, size_t size) = 0;
    virtual uint8_t* Slot(uint32_t slot, size_t size) = 0;
    virtual uint32_t Blob(size_t size, uint8_t** host) = 0;
    virtual void Install() = 0;
};

class FakeTables : public Tables {
  public:
    uint8_t* Segment(uint32_t s, size_t n) override { return map_.Segment(s, n); }
    uint8_t* Slot(uint32_t s, size_t n) override { return map_.Slot(s, n); }
    uint32_t Blob(size_t n, uint8_t** host) override { return map_.Blob(n, host); }
    void Install() override { dl_set_services(map_.Services()); }

  private:
    Testing::FakeAddressMap map_;
};

// The address space's segment, fragment-slot and blob tables, with its invalidation hooked up as
// the engine set-up does it.
class RealTables : public Tables {
  public:
    RealTables() {
        address_reset_for_tests();
        AddressHooks hooks{};
        hooks.dl_invalidate_caches = dl_invalidate_caches;
        hooks.dl_xlat_segment_base = dl_xlat_segment_base;
        address_set_hooks(hooks);
    }
    ~RealTables() override {
        address_reset_for_tests();
        address_set_hooks({});
    }
    uint8_t* Segment(uint32_t s, size_t n) override {
        uint8_t* b = Buffer(n);
        Seg_SetSegment(s, U(b), n);
        return b;
    }
    uint8_t* Slot(uint32_t s, size_t n) override {
        uint8_t* b = Buffer(n);
        Frag_SetSlot(s, U(b), n);
        return b;
    }
    uint32_t Blob(size_t n, uint8_t** host) override {
        *host = Buffer(n);
        return vblob_alloc(*host, uint32_t(n), 0);
    }
    void Install() override { dl_set_services(address_dl_services()); }

  private:
    uint8_t* Buffer(size_t n) {
        buffers_.emplace_back(n + 16, 0);
        return reinterpret_cast<uint8_t*>((U(buffers_.back().data()) + 15) & ~uint64_t(15));
    }
    std::vector<std::vector<uint8_t>> buffers_;
};

enum class Kind { Fake, Real };

class ResolveOnTables : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        dl_reset_for_tests();
        if (GetParam() == Kind::Fake) {
            tables = std::make_unique<FakeTables>();
        } else {
            tables = std::make_unique<RealTables>();
        }
    }
    void TearDown() override {
        dl_reset_for_tests();
        dl_set_services({});
        tables.reset();
    }
    std::unique_ptr<Tables> tables;
};

TEST_P(ResolveOnTables, SegmentedListsSignExtendedUnsetAndCachedUntilASegmentChanges) {
    uint8_t* seg6 = tables->Segment(6, 0x100);
    PutRaw(seg6 + 0x10, {{0xE7000000u, 0}, {kEnd, 0}});
    tables->Install();

    // Segment memory holds raw data: the list is translated, once.
    Gfx* a = dl_resolve_display_list(0x06000010u);
    ASSERT_NE(U(a), U(seg6 + 0x10));
    ASSERT_GE(U(a), 1ull << 32);
    EXPECT_EQ(a[0].w0, 0xE7000000u);
    EXPECT_EQ(a[1].w0, kEnd);
    EXPECT_EQ(dl_resolve_display_list(0x06000010u), a);
    EXPECT_EQ(dl_resolve_display_list(0xFFFFFFFF06000010ull), a);

    // An unset segment gives the value back.
    EXPECT_EQ(U(dl_resolve_display_list(0x07000020u)), 0x07000020u);
    EXPECT_EQ(dl_resolve_display_list(0), nullptr);

    // A new base for the segment drops the cache: translated anew from the new memory.
    uint8_t* moved = tables->Segment(6, 0x100);
    PutRaw(moved + 0x10, {{0xE6000000u, 0}, {kEnd, 0}});
    if (GetParam() == Kind::Fake) {
        dl_invalidate_caches();  // what the address space does on the change
    }
    Gfx* b = dl_resolve_display_list(0x06000010u);
    EXPECT_EQ(b[0].w0, 0xE6000000u);
}

TEST_P(ResolveOnTables, VerticesInASlotOrABlobAreSwappedCopies) {
    uint8_t* slot = tables->Slot(3, 0x100);
    const uint32_t slotAddress = 0x81000000u + 3 * 0x100000u + 0x20;
    const uint8_t vertex[16] = {0x00, 0x01, 0xFF, 0xFE, 0x12, 0x34, 0, 0, 0x40, 0x00, 0x00, 0x20, 1, 2, 3, 4};
    std::memcpy(slot + 0x20, vertex, 16);
    uint8_t* blob = nullptr;
    const uint32_t blobAddress = tables->Blob(0x40, &blob);
    ASSERT_NE(blobAddress, 0u);
    std::memcpy(blob, vertex, 16);
    tables->Install();

    for (uint32_t address : {slotAddress, blobAddress}) {
        auto* v = static_cast<int16_t*>(dl_resolve_vertices(address, 1));
        ASSERT_GE(U(v), 1ull << 32) << std::hex << address;
        EXPECT_EQ(v[0], 1);
        EXPECT_EQ(v[1], -2);
        EXPECT_EQ(v[2], 0x1234);
        EXPECT_EQ(v[4], 0x4000);
        EXPECT_EQ(v[5], 0x20);
        EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(v) + 12, vertex + 12, 4), 0);
        EXPECT_EQ(U(v) % 16, 0u);
        // Not cached: every call makes a new copy.
        EXPECT_NE(dl_resolve_vertices(address, 1), v);
    }
    // A sign-extended address is its low half; an address that resolves nowhere comes back.
    EXPECT_NE(U(dl_resolve_vertices(0xFFFFFFFF00000000ull | slotAddress, 1)), uint64_t(slotAddress));
    EXPECT_EQ(U(dl_resolve_vertices(0x0B000000u, 1)), 0x0B000000u);
}

TEST_P(ResolveOnTables, AListWithoutAnEndInASlotEndsWithTheLoadedImage) {
    uint8_t* slot = tables->Slot(3, 0x40);
    PutRaw(slot + 0x20, {{0xE7000000u, 0}, {0xE7000000u, 0}, {0xE7000000u, 0}, {0xE7000000u, 0}});
    tables->Install();
    testing::internal::CaptureStderr();
    Gfx* list = dl_resolve_display_list(0x81000000u + 3 * 0x100000u + 0x20);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_GE(U(list), 1ull << 32);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].w0, 0xE7000000u) << i;
    }
    EXPECT_EQ(list[4].w0, kEnd);
    EXPECT_NE(err.find("runs to the end of the data that holds it (4 commands)"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Tables, ResolveOnTables, ::testing::Values(Kind::Fake, Kind::Real),
                         [](const auto& info) { return info.param == Kind::Fake ? "Fake" : "Real"; });

// ---- Cases that need lifted data: the fake map only.

class Resolve : public DlTest {};

TEST_F(Resolve, AHostListIsReturnedUnchangedAndNotPrepared) {
    uint8_t* raw = map->RawLifted(0x100);
    uint8_t* heap = map->Heap(0x1000);
    Install();
    // The game's own list in its heap, outside any segment: a G_VTX into raw lifted data stays.
    auto* list = reinterpret_cast<Gfx*>(heap + 0x100);
    list[0] = {0x01001008u, U(raw)};
    list[1] = {kEnd, 0};
    EXPECT_EQ(dl_resolve_display_list(U(list)), list);
    EXPECT_EQ(list[0].w1, U(raw));
}

// A list in lifted data whose copy ends before the list does (cartridge data without its end
// command) is drawn from a copy that ends there; one that ends inside its copy is drawn as it is,
// and a lifted caller's call is pointed at the ended copy.
TEST_F(Resolve, ALiftedListWithoutAnEndEndsWithTheCopyThatHoldsIt) {
    uint8_t* host = map->HostLifted(12 * sizeof(Gfx));
    Install();
    auto* lists = reinterpret_cast<Gfx*>(host);
    // Commands 0-1: a list that ends. 2-3: a caller of the list at 8. 4-11: syncs to the end.
    lists[0] = {0xE7000000u, 0};
    lists[1] = {kEnd, 0};
    lists[2] = {0xDE000000u, U(lists + 8)};
    lists[3] = {kEnd, 0};
    for (int i = 4; i < 12; ++i) {
        lists[i] = {0xE7000000u, uint64_t(i)};
    }
    EXPECT_EQ(dl_resolve_display_list(Testing::FakeAddressMap::kHostLiftedBase), lists);

    testing::internal::CaptureStderr();
    Gfx* ended = dl_resolve_display_list(Testing::FakeAddressMap::kHostLiftedBase + 8 * sizeof(Gfx));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_NE(ended, nullptr);
    ASSERT_NE(ended, lists + 8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(ended[i].w0, 0xE7000000u) << i;
        EXPECT_EQ(ended[i].w1, uint64_t(8 + i)) << i;
    }
    EXPECT_EQ(ended[4].w0, kEnd);
    EXPECT_NE(err.find("runs to the end of the data that holds it (4 commands)"), std::string::npos) << err;
    EXPECT_EQ(dl_resolve_display_list(Testing::FakeAddressMap::kHostLiftedBase + 8 * sizeof(Gfx)), ended);

    EXPECT_EQ(dl_resolve_display_list(Testing::FakeAddressMap::kHostLiftedBase + 2 * sizeof(Gfx)), lists + 2);
    EXPECT_EQ(lists[2].w1, U(ended));
}

TEST_F(Resolve, LiftedHostVerticesAreUsedAsTheyAre) {
    uint8_t* host = map->HostLifted(0x100);
    uint8_t* raw = map->RawLifted(0x100);
    Install();
    EXPECT_EQ(dl_resolve_vertices(Testing::FakeAddressMap::kHostLiftedBase + 0x10, 2), host + 0x10);
    EXPECT_NE(dl_resolve_vertices(Testing::FakeAddressMap::kRawLiftedBase + 0x10, 2), raw + 0x10);
}

struct Recorded {
    const void* matrix;
    uint64_t identity;
};
std::vector<Recorded> g_recorded;

// Two call sites of the matrix resolver, each its own identity.
__attribute__((noipa)) void* ResolveHere(uint64_t value) {
    void* r = dl_resolve_matrix(value);
    asm volatile("" ::: "memory");  // not a tail call: the return address stays in here
    return r;
}
__attribute__((noipa)) void* ResolveThere(uint64_t value) {
    void* r = dl_resolve_matrix(value);
    asm volatile("" ::: "memory");
    return r;
}

TEST_F(Resolve, RawMatricesAreCopiedHostMatricesRecordedUnderTheCallersIdentity) {
    uint8_t* raw = map->RawLifted(0x100);
    uint8_t* host = map->HostLifted(0x100);
    for (int i = 0; i < 16; ++i) {
        PutBe32(raw + 4 * i, 0x00010000u * uint32_t(i));
    }
    Install();
    g_recorded.clear();
    DlRuntimeHooks hooks{};
    hooks.interp_record_matrix = [](const void* m, uint64_t id) { g_recorded.push_back({m, id}); };
    dl_set_runtime_hooks(hooks);

    auto* a = static_cast<uint32_t*>(dl_resolve_matrix(U(raw)));
    auto* b = static_cast<uint32_t*>(dl_resolve_matrix(Testing::FakeAddressMap::kRawLiftedBase));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a[5], 0x00050000u);
    EXPECT_EQ(b[15], 0x000F0000u);
    EXPECT_TRUE(g_recorded.empty());

    EXPECT_EQ(ResolveHere(U(host)), host);  // one call site, twice
    EXPECT_EQ(ResolveHere(U(host)), host);
    EXPECT_EQ(ResolveThere(Testing::FakeAddressMap::kHostLiftedBase), host);  // another site
    ASSERT_EQ(g_recorded.size(), 3u);
    EXPECT_EQ(g_recorded[0].matrix, host);
    EXPECT_EQ(g_recorded[0].identity, g_recorded[1].identity);
    EXPECT_NE(g_recorded[0].identity, g_recorded[2].identity);
    EXPECT_NE(g_recorded[0].identity, 0u);
}

// The matrix is recorded after the translation lock is released: a recorder that takes a lock
// the resolvers also reach under it (the interpolation's mutex) must not deadlock, and may even
// resolve again itself.
TEST_F(Resolve, MatrixRecordingRunsWithoutTheTranslationLock) {
    uint8_t* host = map->HostLifted(0x100);
    Install();
    DlRuntimeHooks hooks{};
    hooks.interp_record_matrix = [](const void*, uint64_t) {
        EXPECT_NE(dl_resolve_vertices(Testing::FakeAddressMap::kHostLiftedBase, 1), nullptr);
    };
    dl_set_runtime_hooks(hooks);
    EXPECT_EQ(dl_resolve_matrix(U(host)), host);
}

TEST_F(Resolve, DescriptorElements) {
    uint8_t* raw = map->RawLifted(0x100);
    uint8_t* host = map->HostLifted(0x100);
    // Element 3 of a raw array: {0x11, 0x22, 0x3344, 0x5566, 0x7788, 0x06001234}.
    uint8_t* e3 = raw + 3 * 12;
    e3[0] = 0x11;
    e3[1] = 0x22;
    PutBe16(e3 + 2, 0x3344);
    PutBe16(e3 + 4, 0x5566);
    PutBe16(e3 + 6, 0x7788);
    PutBe32(e3 + 8, 0x06001234u);
    Install();

    auto* d = static_cast<uint8_t*>(dl_resolve_array_element(U(raw), 3, 24));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d[0], 0x11);
    EXPECT_EQ(d[1], 0x22);
    uint16_t h[3];
    std::memcpy(h, d + 2, 6);
    EXPECT_EQ(h[0], 0x3344);
    EXPECT_EQ(h[1], 0x5566);
    EXPECT_EQ(h[2], 0x7788);
    uint64_t address;
    std::memcpy(&address, d + 8, 8);
    EXPECT_EQ(address, 0x06001234u);  // widened, not resolved
    // Cached per raw descriptor; the same through its console address.
    EXPECT_EQ(dl_translate_descriptor(U(e3)), d);
    EXPECT_EQ(dl_resolve_array_element(Testing::FakeAddressMap::kRawLiftedBase, 3, 24), d);
    // Host data: base + n * host size.
    EXPECT_EQ(dl_resolve_array_element(U(host), 3, 24), host + 72);
    EXPECT_EQ(dl_resolve_array_element(0, 3, 24), nullptr);
    // Dropped with the caches.
    dl_invalidate_caches();
    EXPECT_NE(dl_translate_descriptor(U(e3)), d);
}

TEST_F(Resolve, IsRawBySegmentHeapBlockAndSlot) {
    uint8_t* heap = map->Heap(0x4000);
    uint8_t* block = heap + 0x100;
    map->SetSegment(4, U(block), 0x1000);  // the map says 0x1000, the block holds 0x200
    map->HeapBlock(block, 0x200);
    uint8_t* slot = map->Slot(7, 0x80);
    Install();
    EXPECT_TRUE(dl_is_raw(block));
    EXPECT_TRUE(dl_is_raw(block + 0x1FF));
    EXPECT_FALSE(dl_is_raw(block + 0x200));
    EXPECT_TRUE(dl_is_raw(slot + 0x7F));
    EXPECT_FALSE(dl_is_raw(slot + 0x80));
    EXPECT_FALSE(dl_is_raw(heap));
    // Nothing installed: nothing is raw, nothing resolves.
    dl_set_services({});
    EXPECT_FALSE(dl_is_raw(block));
    EXPECT_EQ(U(dl_resolve_display_list(0x04000000u)), 0x04000000u);
}

TEST_F(Resolve, ReportsOnlyWithValidation) {
    uint8_t* seg = map->Segment(5, 0x100);
    PutRaw(seg, {{0x42000000u, 0}, {kEnd, 0}});  // starts with an invalid opcode
    uint8_t* raw = map->RawLifted(0x100);
    Install();
    auto run = [&] {
        testing::internal::CaptureStderr();
        dl_resolve_display_list(0);
        dl_resolve_display_list(0x05000000u);
        dl_translate_descriptor(U(raw));
        return testing::internal::GetCapturedStderr();
    };
    SetSwitch("PORT_VALIDATE_DL", nullptr);
    EXPECT_EQ(run(), "");

    dl_reset_for_tests();
    Install();
    SetSwitch("PORT_VALIDATE_DL", "1");
    const std::string out = run();
    SetSwitch("PORT_VALIDATE_DL", nullptr);
    EXPECT_NE(out.find("@null-dl slide=0x"), std::string::npos) << out;
    EXPECT_NE(out.find("@bad-dl raw="), std::string::npos) << out;
    EXPECT_NE(out.find("link=0x5000000 slide=0x"), std::string::npos) << out;
    EXPECT_NE(out.find("in segment 5 base="), std::string::npos) << out;
    EXPECT_NE(out.find("[xlat] invalid opcode 42 at raw"), std::string::npos) << out;
    EXPECT_NE(out.find("[desc] link="), std::string::npos) << out;
    // A report line carries the call stack: at least one frame after the colon.
    const size_t at = out.find("@null-dl slide=0x");
    const std::string line = out.substr(at, out.find('\n', at) - at);
    EXPECT_NE(line.find(": 0x"), std::string::npos) << line;
}

}  // namespace
