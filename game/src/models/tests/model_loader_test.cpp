// The model loader on the booted kernel: its thread serves model, curve and parts requests from
// archives of a fake cartridge, and contexts install the replies.
#include <cfenv>
#include <cstring>
#include <string>
#include <vector>

#include "cart_builders.h"
#include "data/creature.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/archive.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "kernel/sched.h"
#include "kernel_testing.h"
#include "models/animation.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "models/objects.h"
#include "models/portraits.h"
#include "host/address/link_tables.h"
#include "pending_fakes.h"

using namespace KernelTesting;

namespace {

constexpr uint32_t kWindow = 0x84800000;  // fragment slot 56
// The capture callbacks' console addresses in the tests' overlay map.
constexpr uint32_t kPortraitCaptureAddress = 0x80001000;
constexpr uint32_t kViewCaptureAddress = 0x80001008;
constexpr uint32_t kHue = 0x00400000;
constexpr int kModels = 30;
constexpr uint32_t kTextureColors[4] = {0xF801, 0x07C1, 0x003F, 0x8421};
constexpr uint32_t kPaletteColors[2] = {0x4211, 0xFFFF};

// A model file: lui/addiu at 32 load the descriptor's address (0x40); one geo layout, a skeleton
// with one 16-bit texture of four colours and one palette of two; `animations` curve entries.
std::vector<uint8_t> ModelFile(uint16_t model, uint8_t animations, uint16_t first_color = uint16_t(kTextureColors[0])) {
    const uint32_t size = 0x140;
    auto f = FragmentImage(kWindow, size, 0x100);
    const uint32_t w = kWindow;
    PutBe32(f, 0x20, 0x3C020000u | ((w + 0x40) >> 16));     // lui v0
    PutBe32(f, 0x24, 0x24420000u | ((w + 0x40) & 0xFFFF));  // addiu v0, v0
    PutBe32(f, 0x28, 0x03E00008u);                          // jr ra
    PutBe16(f, 0x40, model);
    f[0x43] = 1;
    f[0x44] = animations;
    PutBe32(f, 0x48, w + 0x60);
    PutBe32(f, 0x4C, w + 0x68);
    PutBe32(f, 0x60, w + 0x80);
    PutBe32(f, 0x68, 0);  // curve entry 0
    PutBe32(f, 0x80, 0x17000001);
    PutBe32(f, 0x84, 0x00010000);
    PutBe32(f, 0x88, w + 0xC0);
    PutBe32(f, 0x8C, w + 0xD0);
    PutBe32(f, 0x94, 0x01000000);
    f[0xC1] = 2;
    PutBe16(f, 0xC6, 4);
    PutBe32(f, 0xC8, w + 0xE0);
    PutBe32(f, 0xD0, 2);
    PutBe32(f, 0xD4, w + 0xF0);
    for (int i = 0; i < 4; i++) {
        PutBe16(f, 0xE0 + 2 * i, i == 0 ? first_color : uint16_t(kTextureColors[i]));
    }
    for (int i = 0; i < 2; i++) {
        PutBe16(f, 0xF0 + 2 * i, uint16_t(kPaletteColors[i]));
    }
    const uint32_t words[] = {0x48, 0x4C, 0x60, 0x88, 0x8C, 0xC8, 0xD4};
    PutBe32(f, 0x100, uint32_t(std::size(words)));
    for (size_t i = 0; i < std::size(words); i++) {
        PutBe32(f, 0x104 + 4 * uint32_t(i), (2u << 24) | words[i]);
    }
    return f;
}

// A parts file: a fragment header, then a record whose geo layout (a group) follows the
// records, one plain record and the end.
std::vector<uint8_t> PartsFile() {
    constexpr uint32_t window = 0x84900000;  // fragment slot 57
    auto f = FragmentImage(window, 0x80, 0x60);
    f[0x20] = 3;
    PutBe16(f, 0x22, 5);
    PutBe32(f, 0x24, window + 0x40);
    f[0x28] = 1;
    PutBe16(f, 0x2A, 7);
    PutBe32(f, 0x2C, 0x1234);
    PutBe32(f, 0x40, 0x09000000);
    PutBe32(f, 0x44, 0x01000000);
    PutBe32(f, 0x60, 1);
    PutBe32(f, 0x64, (2u << 24) | 0x24);
    return f;
}

// A colour whose hue shift comes out differently when rounding to nearest and toward zero, and
// the two results; none (0) when every colour agrees.
struct RoundingProbe {
    uint16_t color = 0;
    uint16_t toward_zero = 0;
    uint16_t nearest = 0;
};
RoundingProbe FindRoundingProbe() {
    const int saved = std::fegetround();
    RoundingProbe p;
    for (uint32_t c = 0x0843; c <= 0xFFFF && p.color == 0; c += 2) {
        std::fesetround(FE_TOWARDZERO);
        const uint16_t zero = Color_ShiftHue16(uint16_t(c), int32_t(kHue));
        std::fesetround(FE_TONEAREST);
        const uint16_t near = Color_ShiftHue16(uint16_t(c), int32_t(kHue));
        if (zero != near) {
            p = {uint16_t(c), zero, near};
        }
    }
    std::fesetround(saved);
    return p;
}

// A model's curve archive: one curve file whose first word names its header at offset 16; the
// header's address words are offsets in the file.
std::vector<uint8_t> CurveArchive(uint32_t header_offset = 16) {
    std::vector<uint8_t> file(0x60, 0);
    PutBe32(file, 0, header_offset);
    PutBe16(file, 16 + 8, 3);
    PutBe16(file, 16 + 10, 12);  // 12 frames
    PutBe32(file, 16 + 12, 0x40);
    return Archive({file});
}

class ModelLoaderTest : public KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        std::vector<std::vector<uint8_t>> models(kModels, ModelFile(1, 0));
        probe_ = FindRoundingProbe();
        for (int i = 0; i < kModels; i++) {
            models[i] = ModelFile(uint16_t(i), i == 3 || i == 4 ? 1 : 0, i == 11 ? probe_.color : kTextureColors[0]);
        }
        models[5] = std::vector<uint8_t>(0x40, 0);  // no lui/addiu pair
        RomTable table{cart_};
        table.Put(6, 0x300000, Archive(models, 56));
        std::vector<std::vector<uint8_t>> curves(kModels, CurveArchive());
        curves[4] = CurveArchive(0x1000);  // its header lies outside the file
        table.Put(7, 0x340000, Archive(curves));
        std::vector<std::vector<uint8_t>> colors(kModels, std::vector<uint8_t>(8, 0xAB));
        table.Put(14, 0x360000, Archive(colors));
        table.Put(5, 0x370000, Archive({PartsFile(), PartsFile()}, 57));
        std::vector<uint8_t> big(61440, 0x11), bigger(61441, 0x22);
        cart_.Put(0x380000, big);
        cart_.Put(0x3A0000, bigger);
        cart_.Load();
    }
    // Each boot starts its loader thread, as the game's main loop does (the thread ends with the
    // boot's test).
    static void Start() {
        RomTable_Load();
        ModelLoader_StartThread();
        Heap_PushRegion(HeapTag("MODL"));
        ModelLoader_Init();
    }
    FakeCart cart_;
    static RoundingProbe probe_;
};
RoundingProbe ModelLoaderTest::probe_;

uint16_t TextureColor(const ModelLoader* loader, int i) {
    const auto* skeleton = reinterpret_cast<const SkeletonNode*>(ModelLoader_GetModelGraph(loader));
    const auto* texels = static_cast<const uint8_t*>(Model_FindColorData(&skeleton->node));
    return uint16_t((texels[2 * i] << 8) | texels[2 * i + 1]);
}

TEST_F(ModelLoaderTest, AModelLoadsWithItsGraphAndHue) {
    static ModelDescriptor* model;
    static GraphNode* graph;
    static int32_t again, polled_at_once, reload, fixed_refuses, fixed_accepts;
    static uint16_t colors[4], shifted_palette;
    static ModelDescriptor* same;
    ASSERT_TRUE(BootAndRun([] {
        Start();
        ModelLoader* loader = ModelLoader_Create(kLoaderModels);
        ModelLoader_RequestModel(loader, 7, kHue);
        ModelLoader_WaitModel(loader);
        model = loader->model;
        graph = ModelLoader_GetModelGraph(loader);
        for (int i = 0; i < 4; i++) {
            colors[i] = TextureColor(loader, i);
        }
        const uint8_t* p = static_cast<uint8_t*>(Model_FindColorData(graph)) + 0x10;  // the palette
        shifted_palette = uint16_t((p[0] << 8) | p[1]);
        // The same model and hue again: answered at once, the model stays.
        again = ModelLoader_RequestModel(loader, 7, kHue);
        polled_at_once = ModelLoader_PollModel(loader);
        same = loader->model;
        // Another hue loads it again.
        reload = ModelLoader_RequestModel(loader, 7, 0);
        ModelLoader_WaitModel(loader);
        ModelLoader* fixed = ModelLoader_CreateFixed(252);
        fixed_refuses = ModelLoader_RequestModel(fixed, 25, 0);
        fixed_accepts = ModelLoader_RequestModel(fixed, 252, 0);
        EXPECT_EQ(ModelLoader_CreateFixed(25), nullptr);
        Heap_PopRegion(HeapTag("MODL"));
    }));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->model, 7);
    EXPECT_EQ(model->geo_count, 1);
    EXPECT_EQ(model->flags, 0);  // buffer 0, no colour kind
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->kind, kNodeSkeleton);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(colors[i], Color_ShiftHue16(uint16_t(kTextureColors[i]), int32_t(kHue))) << i;
    }
    EXPECT_NE(colors[0], kTextureColors[0]);
    EXPECT_EQ(shifted_palette, Color_ShiftHue16(uint16_t(kPaletteColors[0]), int32_t(kHue)));
    EXPECT_EQ(again, 1);
    EXPECT_EQ(polled_at_once, 1);
    EXPECT_EQ(same, model);
    EXPECT_EQ(reload, 1);
    EXPECT_EQ(fixed_refuses, 0);
    EXPECT_EQ(fixed_accepts, 1);
}

// The always-reload list until its address is known: empty (it ends at once), so model 0 is
// reused like any other; a list the game's data gives ends at its -1.
TEST(ModelAlwaysReloadList, EmptyUntilTheGameGivesOne) {
    EXPECT_EQ(ModelAlwaysReload[0], -1);
    EXPECT_EQ(ModelLoader_IsAlwaysReload(0), 0);
    const int16_t saved[3] = {ModelAlwaysReload[0], ModelAlwaysReload[1], ModelAlwaysReload[2]};
    ModelAlwaysReload[0] = 7;
    ModelAlwaysReload[1] = -1;
    ModelAlwaysReload[2] = 9;
    EXPECT_EQ(ModelLoader_IsAlwaysReload(7), 1);
    EXPECT_EQ(ModelLoader_IsAlwaysReload(9), 0);
    EXPECT_EQ(ModelLoader_IsAlwaysReload(0), 0);
    std::copy(std::begin(saved), std::end(saved), ModelAlwaysReload);
}

TEST_F(ModelLoaderTest, ColourKinds) {
    static uint16_t replaced[4], alternate[4];
    static uint32_t hue_kind2;
    static int16_t kinds[2];
    ASSERT_TRUE(BootAndRun([] {
        Start();
        ModelLoader* loader = ModelLoader_Create(kLoaderModels | kLoaderDouble);
        ModelDb_SetAltColorId(8, -1);  // kind 1: the colour tables are replaced
        ModelLoader_RequestModelEx(loader, 8, 0x123, 1);
        ModelLoader_WaitModel(loader);
        kinds[0] = loader->color_kind;
        ModelDb_SetAltColorId(8, int32_t(kHue));  // kind 2: the hue
        for (int i = 0; i < 4; i++) {
            replaced[i] = TextureColor(loader, i);
        }
        ModelLoader_RequestModelEx(loader, 8, 0x123, 1);
        ModelLoader_WaitModel(loader);
        kinds[1] = loader->color_kind;
        hue_kind2 = loader->hue;
        for (int i = 0; i < 4; i++) {
            alternate[i] = TextureColor(loader, i);
        }
        Heap_PopRegion(HeapTag("MODL"));
    }));
    // Kind 1: hue 0 and the colour table of archive 14 over the texture data.
    EXPECT_EQ(kinds[0], 1);
    for (uint16_t c : replaced) {
        EXPECT_EQ(c, 0xABAB);
    }
    // Kind 2: the model table's alternate hue, no replacement.
    EXPECT_EQ(kinds[1], 2);
    EXPECT_EQ(hue_kind2, kHue);
    EXPECT_EQ(alternate[0], Color_ShiftHue16(uint16_t(kTextureColors[0]), int32_t(kHue)));
}

TEST_F(ModelLoaderTest, CurvesLoadBehindTheModelOrDoNotFit) {
    static const void* curves;
    static uint32_t frames;
    static int32_t free_before;
    static std::string err;
    static const void* after_failure;
    ASSERT_TRUE(BootAndRun([] {
        Start();
        ModelLoader* loader = ModelLoader_Create(kLoaderModels);
        ModelLoader_LoadModelSync(loader, 3);
        curves = loader->curves;
        frames = curves != nullptr ? anim_frame_count(curves) : 0;
        free_before = loader->free_bytes[0];
        ::testing::internal::CaptureStderr();
        ModelLoader_LoadModelSync(loader, 4);
        err = ::testing::internal::GetCapturedStderr();
        after_failure = loader->curves;
        Heap_PopRegion(HeapTag("MODL"));
    }));
    ASSERT_NE(curves, nullptr);
    EXPECT_EQ(frames, 12u);
    EXPECT_EQ(free_before, kModelBufferSize - 1024);
    EXPECT_NE(err.find("[animation-load] curve 0 of model 4 did not fit in"), std::string::npos) << err;
    EXPECT_EQ(after_failure, curves);
}

TEST_F(ModelLoaderTest, FilesUpToTheScratchSizeLoad) {
    static void *fits, *too_big, *past_block, *no_descriptor_reply;
    static int32_t polled;
    ASSERT_TRUE(BootAndRun([] {
        Start();
        HeapArena* arena = Heap_CreateArena(0x20000, 0);
        fits = Asset_LoadRomFile(arena, nullptr, 0x380000, 0x380000 + 61440, ModelLoader_Scratch(), kLoaderScratchSize);
        too_big = Asset_LoadRomFile(arena, nullptr, 0x3A0000, 0x3A0000 + 61441, ModelLoader_Scratch(),
                                    kLoaderScratchSize);
        // A given destination near the end of its heap block.
        auto* block = static_cast<uint8_t*>(Heap_Alloc(64, 0));
        past_block = Asset_LoadRomFile(nullptr, block + 32, 0x380000, 0x380000 + 64, ModelLoader_Scratch(),
                                       kLoaderScratchSize);
        ModelLoader* loader = ModelLoader_Create(kLoaderModels);
        ModelLoader_RequestModel(loader, 5, 0);
        polled = ModelLoader_WaitModel(loader);
        no_descriptor_reply = loader->model;
        Heap_PopRegion(HeapTag("MODL"));
    }));
    ASSERT_NE(fits, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(fits)[61439], 0x11);
    EXPECT_EQ(too_big, nullptr);
    EXPECT_EQ(past_block, nullptr);
    EXPECT_EQ(polled, 1);
    EXPECT_EQ(no_descriptor_reply, nullptr);
}

TEST_F(ModelLoaderTest, PoppingAContextWaitsForItsReplies) {
    static int32_t free_after;
    static int32_t free_before;
    ASSERT_TRUE(BootAndRun([] {
        Start();
        free_before = Heap_GetFreeSize();
        Heap_PushRegion(HeapTag("CTXT"));
        ModelLoader* loader = ModelLoader_Create(kLoaderModels | kLoaderDouble);
        ModelLoader_RequestModel(loader, 9, kHue);
        Heap_PopRegion(HeapTag("CTXT"));  // the request is still in flight
        free_after = Heap_GetFreeSize();
        // The loader is free for the next context's work.
        ModelLoader* next = ModelLoader_Create(kLoaderModels);
        ModelLoader_RequestModel(next, 10, 0);
        ModelLoader_WaitModel(next);
        EXPECT_NE(next->model, nullptr);
        Heap_PopRegion(HeapTag("MODL"));
    }));
    EXPECT_EQ(free_after, free_before);
}

TEST_F(ModelLoaderTest, TheLoaderThreadRoundsTowardZero) {
    if (probe_.color == 0) {
        GTEST_SKIP() << "no colour whose hue shift depends on the rounding";
    }
    static uint16_t shifted;
    ASSERT_TRUE(BootAndRun([] {
        std::fesetround(FE_TONEAREST);  // the posting thread's own mode does not matter
        Start();
        ModelLoader* loader = ModelLoader_Create(kLoaderModels);
        ModelLoader_RequestModel(loader, 11, kHue);
        ModelLoader_WaitModel(loader);
        shifted = TextureColor(loader, 0);
        Heap_PopRegion(HeapTag("MODL"));
    }));
    EXPECT_EQ(shifted, probe_.toward_zero) << std::hex << probe_.color << " to nearest " << probe_.nearest;
}

TEST_F(ModelLoaderTest, PartsListsBuildTheirLayouts) {
    static PartsEntry* lists[4];
    static uint8_t waited_state, polled_state;
    static int32_t refused;
    static PartsEntry* second[4];
    ASSERT_TRUE(BootAndRun([] {
        Start();
        ModelLoader* loader = ModelLoader_Create(kLoaderParts);
        static const int16_t ids[] = {0, 1, -1};
        static const int16_t stops[] = {1, 9, 0, -1};
        ModelPartsRequest request;
        ModelParts_Init(&request, loader);
        ModelParts_SetRequest(&request, ids, lists);
        request.state |= 0x20;
        ModelParts_Issue(&request);
        waited_state = request.state;
        ModelParts_SetRequest(&request, stops, second);
        ModelParts_Issue(&request);
        refused = ModelLoader_RequestParts(loader, stops, second);
        // A screen polls once a frame; the loader runs while the frames are waited for.
        for (int frame = 0; frame < 100 && (polled_state = uint8_t(ModelParts_Poll(&request))) == 0; frame++) {
            GfxTask_WaitFrames(1);
        }
        Heap_PopRegion(HeapTag("MODL"));
    }));
    EXPECT_EQ(waited_state, 0);
    ASSERT_NE(lists[0], nullptr);
    ASSERT_NE(lists[1], nullptr);
    EXPECT_EQ(lists[2], nullptr);
    EXPECT_EQ(lists[0][0].kind, 3);
    EXPECT_EQ(lists[0][0].value, 5);
    ASSERT_NE(lists[0][0].address, 0u);
    EXPECT_EQ(reinterpret_cast<GraphNode*>(lists[0][0].address)->kind, kNodeGroup);
    EXPECT_EQ(lists[0][1].kind, 1);
    EXPECT_EQ(lists[0][1].address, 0x1234u);
    EXPECT_EQ(lists[0][2].kind, 0);
    // The list stops at the first id that does not load.
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(polled_state, 0x10);
    EXPECT_NE(second[0], nullptr);
    EXPECT_EQ(second[1], nullptr);
}

// The portrait layout of these tests: a root group, its camera, a scene 0 with a perspective
// layer group holding the model object that the capture callback hands over.
void UsePortraitLayouts() {
    const uint32_t object[] = {0x1F000000, 0, 0, 0, (100u << 16) | 100, 100u << 16};
    std::vector<uint32_t> w = {0x09000000, 0x05000000, 0x0B00001E, 0, (32u << 16) | 32, 0, 0, 0,
                               0x05000000, 0x0D000000, 0x05000000, 0x0F000000, 0x05000000};
    w.insert(w.end(), std::begin(object), std::end(object));
    const size_t callback_at = w.size();
    w.insert(w.end(), {0x08000000, 0, 0, 0x06000000, 0x06000000, 0x06000000, 0x06000000, 0x01000000});
    w[callback_at + 1] = kPortraitCaptureAddress;
    std::copy(w.begin(), w.end(), PortraitGeoLayout);
    w[callback_at + 1] = kViewCaptureAddress;
    std::copy(w.begin(), w.end(), ModelViewGeoLayout);
}

TEST_F(ModelLoaderTest, PortraitsRenderPendingSlotsInOrderThenIdle) {
    static std::vector<int32_t> finished;
    static std::vector<int32_t> patterns;
    static int32_t idle_before, idle_after, refused;
    static bool had_object;
    ASSERT_TRUE(BootAndRun([] {
        Start();
        link_install(&game_link);
        UsePortraitLayouts();
        PortraitSettleCount = 0;  // counts as 2
        Gfx_AllocDisplayLists(0x10000, 0);
        ModelLoader* loader = ModelLoader_Create(kLoaderModels);
        PortraitSet* set = Portrait_Create(loader, 4, 32, 32);
        had_object = set != nullptr && set->object != nullptr;
        if (!had_object) {
            return;
        }
        idle_before = Portrait_IsIdle(set);
        Portrait_SetSpecies(set, 1, 8);
        Portrait_SetSpecies(set, 3, 9);
        refused = Portrait_SetSpecies(set, 4, 9);
        Portrait_SetNextPattern(5);
        for (int step = 0; step < 20 && !Portrait_IsIdle(set); step++) {
            const int32_t slot = Portrait_Update(set, 1);
            if (slot >= 0) {
                finished.push_back(slot);
                patterns.push_back(set->object->pattern);
            }
        }
        idle_after = Portrait_IsIdle(set);
        Heap_PopRegion(HeapTag("MODL"));
    }));
    ASSERT_TRUE(had_object);
    EXPECT_EQ(idle_before, 1);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(finished, (std::vector<int32_t>{1, 3}));
    // The next pattern served one portrait only.
    EXPECT_EQ(patterns, (std::vector<int32_t>{5, 0}));
    EXPECT_EQ(idle_after, 1);
}

TEST_F(ModelLoaderTest, APortraitsHueGoesIntoTheImageOrNowhere) {
    static uint32_t loaded_hue[2];
    static uint16_t pixel[2];
    static int32_t hue;
    ASSERT_TRUE(BootAndRun([] {
        Start();
        link_install(&game_link);
        UsePortraitLayouts();
        Gfx_AllocDisplayLists(0x10000, 0);
        ModelDb_SetRange(8, 0, 2);
        ModelDb_SetRange(8, 1, 10);
        TheFakes().NameEverySpecies("EIGHT");
        static CreatureRecord record{};
        record.species = 8;
        record.trainer_id = 0x0102;
        std::strcpy(record.nickname, "AB");
        std::strcpy(record.trainer_name, "C");
        hue = Model_GetHueShift(&record);
        ModelLoader* loader = ModelLoader_Create(kLoaderModels);
        for (int c = 0; c < 2; c++) {
            PortraitSet* set = Portrait_Create(loader, 1, 32, 32);
            set->bits |= c == 0 ? kPortraitHueAfter : kPortraitNoHue;
            Portrait_SetCreature(set, 0, &record);
            for (int step = 0; step < 20 && !Portrait_IsIdle(set); step++) {
                if (set->countdown > 0) {  // rendered: the frame's list would fill the image now
                    auto* p = static_cast<uint8_t*>(Portrait_GetImage(set, 0));
                    p[0] = 0x45;
                    p[1] = 0x45;
                }
                Portrait_Update(set, 1);
            }
            loaded_hue[c] = loader->hue;
            const auto* p = static_cast<const uint8_t*>(Portrait_GetImage(set, 0));
            pixel[c] = uint16_t(p[0] << 8 | p[1]);
        }
        TheFakes().NameEverySpecies("");
        Heap_PopRegion(HeapTag("MODL"));
    }));
    ASSERT_NE(hue, 0);
    // Shifted after rendering: the model is loaded with hue 0 and the image takes the hue.
    EXPECT_EQ(loaded_hue[0], 0u);
    EXPECT_EQ(pixel[0], Color_ShiftHue16(0x4545, hue));
    // No colour variation at all.
    EXPECT_EQ(loaded_hue[1], 0u);
    EXPECT_EQ(pixel[1], 0x4545);
}

}  // namespace
