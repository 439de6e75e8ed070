#include "kernel_testing.h"

#include "cart_builders.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "models/model.h"
#include "kernel/rom.h"
#include "models/geo.h"
#include "models/model_loader.h"
#include "host/address/address.h"
#include "pending_fakes.h"
#include "resident_data.h"

using namespace KernelTesting;

namespace {

constexpr uint32_t kModels = 0x300000;
constexpr uint32_t kWindow = 0x84800000;  // the model archive's fragment slot 56

// A model file: its console entry routine answers the header at 0x40, whose word at 8 (relocated
// into the file's blob window) names the geo table at 0x60: layouts first, second, then 0.
std::vector<uint8_t> ModelFile(uint32_t first, uint32_t second, uint32_t table_offset = 0x60) {
    auto f = FragmentImage(kWindow, 0x100, 0xC0);
    const uint32_t header = kWindow + 0x40;
    PutBe32(f, 0x20, 0x3C020000u | (header >> 16));                       // lui v0, hi
    PutBe32(f, 0x24, 0x24420000u | (header & 0xFFFF));                      // addiu v0, v0, lo
    PutBe32(f, 0x28, 0x03E00008u);                                          // jr ra
    PutBe32(f, 0x40, 0x12340000);
    PutBe32(f, 0x48, kWindow + table_offset);
    PutBe32(f, 0x60, first);
    PutBe32(f, 0x64, second);
    PutBe32(f, 0x68, 0);
    PutBe32(f, 0xC0, 1);
    PutBe32(f, 0xC4, (2u << 24) | 0x48);
    return f;
}

// Segment 6 holds a one-group layout at each offset the model files name (native words).
uint32_t g_layouts[0x90];

class ModelTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        std::vector<std::vector<uint8_t>> files(227, ModelFile(0x06000100, 0x06000200));
        files[0] = ModelFile(0x06000010, 0x06000020);
        files[1] = ModelFile(0x06000030, 0);
        files[2] = ModelFile(0x06000040, 0, 0x1000);  // the table lies past the image
        files[3] = ModelFile(0, 0);                    // no layout
        RomTable{cart}.Put(12, kModels, Archive(files, 56));
        cart.Put(kLinkRange_fragment26[0], FragmentImage(0x81000000, 0x100));
        cart.Load();
        InstallGameTables();
        for (uint32_t offset : {0x10u, 0x20u, 0x30u, 0x40u, 0x100u, 0x200u}) {
            g_layouts[offset / 4] = 0x09000000;      // group
            g_layouts[offset / 4 + 1] = 0x01000000;  // return: the end at the outermost level
        }
    }
    static void Open() {
        RomTable_Load();
        Heap_PushRegion(HeapTag("TEST"));
        Seg_SetSegment(6, reinterpret_cast<uint64_t>(g_layouts), sizeof g_layouts);
        Archive_OpenCommon(kAssetModels);
    }
    FakeCart cart;
};

// Lookups need the file loaded; a second load makes a second copy that the lookups then use; the
// geo-table words are read only inside the file's image.
TEST_F(ModelTest, LoadLookUpAndBuild) {
    static uint32_t before, first, second, third, beyond, outside, none;
    static void *built_before, *root, *tinted, *copy1, *copy2, *peek;
    ASSERT_TRUE(BootAndRun([] {
        Open();
        before = ModelArchive_GetGeoAddress(0, 0);
        HeapArena* arena = Heap_CreateArena(0x10000, 0);
        built_before = ModelArchive_BuildGeo(arena, 0, 0);
        copy1 = ModelArchive_LoadFile(0);
        copy2 = ModelArchive_LoadFile(0);
        peek = Archive_PeekLoaded(archive_common_slot(kSlotModels), 0);
        first = ModelArchive_GetFirstGeoAddress(0);
        second = ModelArchive_GetGeoAddress(0, 1);
        third = ModelArchive_GetGeoAddress(0, 2);
        beyond = ModelArchive_GetGeoAddress(0, 60);
        ModelArchive_LoadFile(2);
        outside = ModelArchive_GetFirstGeoAddress(2);
        ModelArchive_LoadFile(3);
        none = ModelArchive_GetFirstGeoAddress(3);
        HeapArena* arena2 = Heap_CreateArena(0x10000, 0);
        root = ModelArchive_BuildFirstGeo(arena2, 0);
        tinted = ModelArchive_BuildGeoTinted(arena2, 0, 1, 5);
        ModelArchive_BuildFirstGeoTinted(arena2, 3, 5);
    }));
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(built_before, nullptr);
    ASSERT_NE(copy1, nullptr);
    EXPECT_NE(copy1, copy2);
    EXPECT_EQ(peek, copy2);
    EXPECT_EQ(first, 0x06000010u);
    EXPECT_EQ(second, 0x06000020u);
    EXPECT_EQ(third, 0u);
    EXPECT_EQ(beyond, 0u);
    EXPECT_EQ(outside, 0u);
    EXPECT_EQ(none, 0u);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(static_cast<GraphNode*>(root)->kind, kNodeGroup);
    EXPECT_NE(tinted, nullptr);
    // The builds registered the loaded copy's descriptor (its model number 0x1234).
    ASSERT_NE(model_desc_cache_find(peek), nullptr);
    EXPECT_EQ(model_desc_cache_find(peek)->model, 0x1234);
}

// Preloading a list: each row's heap-used field is the drop in free heap over its load and
// build, the total their sum; rows past 226 answer nothing; a list starting with bit 15 loads
// nothing, and a list without an end mark stops at its length.
TEST_F(ModelTest, Preload) {
    static PreloadTable* table;
    static std::vector<int32_t> drops;
    static int32_t empty_drop;
    static void* row227;
    static uint32_t geo227;
    static uint32_t unmarked_row1, unmarked_row3;
    ASSERT_TRUE(BootAndRun([] {
        Open();
        HeapArena* arena = Heap_CreateArena(0x2000, 0);
        table = Preload_InitTable(arena, nullptr);
        const uint16_t none[] = {0x8000, 0, 1};
        int32_t free0 = Heap_GetFreeSize();
        Preload_LoadFiles(table, none, 3);
        empty_drop = free0 - Heap_GetFreeSize();
        for (uint16_t n : {0, 1, 3}) {
            int32_t before = Heap_GetFreeSize();
            const uint16_t list[] = {n, 0xFFFF};
            Preload_LoadFiles(table, list, 2);
            drops.push_back(before - Heap_GetFreeSize());
        }
        // No end mark: only the first entry of a one-entry list is read.
        PreloadTable* other = Preload_InitTable(arena, nullptr);
        const uint16_t unmarked[] = {3, 1};
        Preload_LoadFiles(other, unmarked, 1);
        unmarked_row1 = other->rows[1].heap_used;
        unmarked_row3 = other->rows[3].heap_used;
        row227 = Preload_GetModel(table, 227);
        geo227 = Preload_GetGeoAddress(table, 227);
    }));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(unmarked_row1, 0u);
    EXPECT_EQ(unmarked_row3, uint32_t(drops[2]));
    EXPECT_EQ(empty_drop, 0);
    EXPECT_EQ(table->rows[0].heap_used, uint32_t(drops[0]));
    EXPECT_EQ(table->rows[1].heap_used, uint32_t(drops[1]));
    EXPECT_EQ(table->rows[3].heap_used, uint32_t(drops[2]));
    EXPECT_EQ(table->total, uint32_t(drops[0] + drops[1] + drops[2]));
    EXPECT_GT(drops[0], drops[2]);  // the same file size, and a graph built
    EXPECT_NE(Preload_GetModel(table, 0), nullptr);
    EXPECT_EQ(Preload_GetGeoAddress(table, 0), 0x06000010u);
    EXPECT_EQ(Preload_GetGeoAddress(table, 1), 0x06000030u);
    EXPECT_EQ(Preload_GetModel(table, 3), nullptr);
    EXPECT_EQ(Preload_GetGeoAddress(table, 3), 0u);
    EXPECT_EQ(row227, nullptr);
    EXPECT_EQ(geo227, 0u);
}

}  // namespace
