// The model library: its routines by console address, the lists its node callbacks build (texture
// swaps by the clock and by animation frame, list choices, scrolls, animation ranges, pattern
// textures, faded vertices, markers) and the particle emitters of a model's effect table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect_model.h"
#include "fragments/model_library/model_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel_testing.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models_testing.h"
#include "pending_fakes.h"
#include "host/address/fragments.h"
#include "host/address/link_tables.h"

namespace {

using ModelsTesting::EffectModel;
using ModelsTesting::ModelsTest;

// The ROM offset given to fragment slot 0, which makes the 0x8100xxxx console addresses below
// resolve to this library's routines.
constexpr uint32_t kLibraryRom = 0x15E8B0;

// Builds a five-model object with a skeleton under it and makes that object the scene's current
// one, since the callbacks read model, animation and environment mode from there. Tests call the
// callbacks directly and then read back the list, flag or field each one wrote.
class ModelLibraryTest : public ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        // The callbacks write their lists into these buffers, so they must exist before any
        // callback runs; the last but one test shows what is left out without them.
        Gfx_AllocDisplayLists(0x8000, 0);
        model_.Install();
        skeleton_ = GraphNode_InitSkeleton(arena_, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        node_set_model_image(&skeleton_->node, model_.bytes);
        const Vec3f at = {0, 0, 0}, one = {1, 1, 1};
        const Vec3s turn = {0, 0, 0};
        object_ = GraphNode_InitObject(arena_, nullptr, 5, &at, &turn, &one);
        GraphNode_AddChild(&object_->node, &skeleton_->node);
        gSceneCurrentObject = object_;
        // The texture swaps and scrolls take their phase from this clock, so a value left by
        // another test would shift the expected textures.
        gGameFrameNumber = 0;
        MtxStack_Reset(nullptr);
        for (uint32_t i = 0; i < 10; i++) {
            // Each word has its own value, so the address found in a list tells which word was
            // read. Where textures begin depends on the callback: word 2 for the IA swap, word 1
            // for the RGBA swap and the single scroll, whose texture 7 is then params_[8].
            params_[i] = 0x06000000u + 0x100 * i;  // lists 0 and 1, textures 0-7
        }
    }
    void TearDown() override {
        // Cleared before the base fixture tears down, so that the global does not keep pointing at
        // this test's object.
        gSceneCurrentObject = nullptr;
        Gfx_FreeDisplayLists();
        ModelsTest::TearDown();
    }
    // A list node whose callback (by host address) reads the parameter words.
    ListNode* Node(GraphCallback callback, const void* parameters) {
        ListNode* n = GraphNode_InitList(arena_, nullptr, 1, 0);
        // The callback is stored directly because GraphNode_SetCallback would also run it at once
        // with event 0. The parameters are kept as a plain address, so they must outlive the calls
        // made through the node.
        n->node.callback = callback;
        n->node.callback_value = reinterpret_cast<uint64_t>(parameters);
        return n;
    }
    // Copies the node's commands up to and including the end command 0xDF, so sizes compared in
    // the tests count that command too. A node without a list gives an empty vector; any other
    // list must hold an end command, as nothing else stops the loop.
    static std::vector<Gfx> ListOf(const ListNode* n) {
        std::vector<Gfx> out;
        for (const auto* g = reinterpret_cast<const Gfx*>(n->list); g != nullptr; g++) {
            out.push_back(*g);
            if (uint32_t(g->w0) == 0xDF000000u) {
                break;
            }
        }
        return out;
    }
    // The texture image word of the list's first G_SETTIMG.
    static uint64_t Texture(const std::vector<Gfx>& list) {
        for (const Gfx& g : list) {
            if ((uint32_t(g.w0) >> 24) == 0xFD) {
                return g.w1;
            }
        }
        // No parameter word can equal this 64-bit value, so a list without a texture fails the
        // comparison instead of matching by chance.
        return ~0ull;
    }

    KernelTesting::SmallHeap heap_;
    EffectModel model_;
    SkeletonNode* skeleton_ = nullptr;
    ModelObject* object_ = nullptr;
    uint32_t params_[10];
};

TEST_F(ModelLibraryTest, EveryRoutineResolvesByItsConsoleAddress) {
    link_install(&game_link);
    // Both steps come before resolving: the link table supplies the host routines, and the slot's
    // ROM offset tells which fragment the addresses belong to.
    fragment_set_slot_rom(0, kLibraryRom);
    struct Row {
        uint32_t address;
        LinkFunction function;
    };
    // The routines have different signatures, so each pointer is cast to the common type to fit in
    // one table; only the address is compared and none is called through it.
    const auto f = [](auto p) { return reinterpret_cast<LinkFunction>(p); };
    // Seven addresses share ModelLib_Nothing, so a host routine does not lead back to a single
    // console address. A routine added to the library needs a row here and a higher count below.
    const Row rows[] = {
        {0x810059D0, f(ModelLib_EffectMeshTexture)}, {0x81005AC0, f(ModelLib_CbEffectMesh)},
        {0x810037E0, f(ModelLib_TextureSwapIA)},     {0x810038BC, f(ModelLib_CbTextureSwapIA)},
        {0x81003910, f(ModelLib_TwoLists)},          {0x81003948, f(ModelLib_CbTwoLists)},
        {0x81003990, f(ModelLib_ListUnlessEnv)},     {0x810039CC, f(ModelLib_CbListUnlessEnv)},
        {0x81003A20, f(ModelLib_OptionalThenList)},  {0x81003A74, f(ModelLib_CbOptionalThenList)},
        {0x81003AC0, f(ModelLib_TextureSwapRGBA)},   {0x81003B78, f(ModelLib_CbTextureSwapRGBA)},
        {0x81005B50, f(ModelLib_ScrollTwoLayers)},   {0x81005DB4, f(ModelLib_CbScrollTwoLayers)},
        {0x81005E00, f(ModelLib_ScrollTexture)},     {0x81005F38, f(ModelLib_CbScrollTexture)},
        {0x81003C30, f(ModelLib_CbShowInAnimRange)}, {0x81003CC0, f(ModelLib_CbHideInAnimRange)},
        {0x81003D50, f(ModelLib_PatternTexture)},    {0x81003DAC, f(ModelLib_CbPatternTexture)},
        {0x8100352C, f(ModelLib_CbFadeVertices)},    {0x81003768, f(ModelLib_CbScaleAndColor)},
        {0x81005F80, f(ModelLib_CbCaptureMarker)},   {0x81005FC8, f(ModelLib_SetMarker123)},
        {0x81005FE0, f(ModelLib_SetMarker456)},      {0x81005FF8, f(ModelLib_SetMarker0)},
        {0x81003510, f(ModelLib_Nothing)},           {0x81003524, f(ModelLib_Nothing)},
        {0x81003750, f(ModelLib_Nothing)},           {0x8100375C, f(ModelLib_Nothing)},
        {0x81005FB0, f(ModelLib_Nothing)},           {0x81005FBC, f(ModelLib_Nothing)},
        {0x8100600C, f(ModelLib_Nothing)},           {0x81003E60, f(ModelLib_ParticleReset)},
        {0x81003ECC, f(ModelLib_CbParticlesReset)},  {0x81003F44, f(ModelLib_ParticlesBeginFrame)},
        {0x81003F58, f(ModelLib_ParticleSpawn)},     {0x810045C4, f(ModelLib_ParticlesMaybeSpawn)},
        {0x81004818, f(ModelLib_ParticleDraw)},      {0x81005480, f(ModelLib_ParticlesDrawAll)},
        {0x81005524, f(ModelLib_CbParticles)},       {0x81005628, f(ModelLib_ParticlesSave)},
        {0x81005758, f(ModelLib_ParticlesLoad)},     {0x8100338C, f(ModelLib_CbMaterial0)},
        {0x810033DC, f(ModelLib_CbMaterial1)},       {0x8100343C, f(ModelLib_CbMaterial2)},
        {0x810034C0, f(ModelLib_CbMaterial4)},       {0x8100348C, f(ModelLib_EmitBattleMaterial)},
        {0x810024E0, f(ModelLib_EmitMaterial)},      {0x81000180, f(ModelLib_ClockDiv)},
        {0x810001D4, f(ModelLib_ScrollTile0)},       {0x81000248, f(ModelLib_ScrollTile1)},
        {0x810002C4, f(ModelLib_LoadBlock4b)},       {0x810004FC, f(ModelLib_LoadBlockI4)},
        {0x81000550, f(ModelLib_LerpByte)},          {0x810006C4, f(ModelLib_FindKeySegment)},
        {0x8100072C, f(ModelLib_LerpPrimKeys)},      {0x81000894, f(ModelLib_LerpEnvKeys)},
        {0x810009C0, f(ModelLib_Lagrange)},          {0x81000E54, f(ModelLib_LagrangePrimKeys)},
        {0x8100107C, f(ModelLib_LagrangeEnvKeys)},   {0x8100124C, f(ModelLib_LoadTexture)},
        {0x81001F14, f(ModelLib_EmitLayerTexture)},  {0x810020E0, f(ModelLib_EmitCombine)},
        {0x810023AC, f(ModelLib_MaterialFrame)},     {0x81003680, f(ModelLib_CbLightColorCycle)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(fragment_resolve_code(r.address), reinterpret_cast<uint64_t>(r.function)) << std::hex << r.address;
    }
    // Every routine row of the image has its host code.
    EXPECT_EQ(std::size(rows), 66u);
    // A geo layout's callback address reaches the host routine when the node is given it.
    GraphNode n;
    GraphNode_Init(&n, kNodeGroup);
    // A value other than 123, so that the check below can pass only if the callback really ran.
    gModelLibMarker = 7;
    GraphNode_SetCallback(&n, 0x81005FC8, 0);  // runs at once with event 0
    EXPECT_EQ(gModelLibMarker, 123);
    // The slot is global, so it is emptied again for the tests that follow.
    fragment_set_slot_rom(0, 0);
}

TEST_F(ModelLibraryTest, TextureSwapsFollowTheClockAndTheAnimationFrame) {
    // 13 & 7 is 5, and the textures start at word 2, so the list must name params_[7], which is
    // 0x06000700.
    gGameFrameNumber = 13;
    ListNode* ia = Node(ModelLib_CbTextureSwapIA, params_);
    ia->node.callback(2, &ia->node);
    const std::vector<Gfx> a = ListOf(ia);
    EXPECT_EQ(Texture(a), params_[2 + 5]);  // 13 & 7
    // In the image command, 0x900000 is format 4 in bits 21 to 23 (0x800000) plus size 2, 16 bits,
    // in bits 19 and 20 (0x100000).
    EXPECT_EQ(uint32_t(a[1].w0), 0xFD900000u);
    EXPECT_EQ(uint32_t(a.back().w0), 0xDF000000u);

    // Model 88 picks the texture by its frame in animations below 2.
    object_->model = 88;
    struct Case {
        int16_t animation;
        int32_t frame;
        uint32_t texture;
    };
    // Frames 70 and 73 give textures 4 and 7, that is frame minus 66, while 74 is past the eight
    // textures and falls back to 0. Frame 70 gives 0 in animation 2, so the animation is tested as
    // well. The clock still reads 13, yet no case expects its texture 5.
    for (const Case& c : {Case{1, 70, 4}, Case{1, 74, 0}, Case{2, 70, 0}, Case{-1, 66, 0}, Case{0, 73, 7}}) {
        object_->anim.id = c.animation;
        // The position is 16.16 fixed point, so a whole frame number goes into the upper half.
        object_->anim.position = c.frame << 16;
        ListNode* rgba = Node(ModelLib_CbTextureSwapRGBA, params_);
        rgba->node.callback(2, &rgba->node);
        EXPECT_EQ(Texture(ListOf(rgba)), params_[1 + c.texture]) << c.animation << " " << c.frame;
    }
}

TEST_F(ModelLibraryTest, ListChoicesByEnvironmentModeAndScrolls) {
    ListNode* both = Node(ModelLib_CbOptionalThenList, params_);
    ListNode* unless = Node(ModelLib_CbListUnlessEnv, params_);
    ListNode* scroll = Node(ModelLib_CbScrollTexture, params_);
    for (uint8_t env : {0, 1}) {
        object_->env_mode = env;
        for (ListNode* n : {both, unless, scroll}) {
            n->node.callback(2, &n->node);
        }
        // The end command is counted: in mode 0 there are two commands before it, otherwise one.
        // The other two callbacks leave a bare end command when the mode is not 0, so their nodes
        // still have a valid list.
        EXPECT_EQ(ListOf(both).size(), env == 0 ? 3u : 2u);
        EXPECT_EQ(ListOf(unless).size(), env == 0 ? 2u : 1u);
        EXPECT_EQ(ListOf(scroll).size(), env == 0 ? 9u : 1u);
    }
    // The scrolling texture: c = 0x4000 - clock x speed (16 bits) in the tile's s.
    object_->env_mode = 0;
    gGameFrameNumber = 3;
    // For the scroll callback word 0 is the speed, not a list address, so it is replaced by a
    // small number here.
    params_[0] = 0x10;
    scroll->node.callback(2, &scroll->node);
    const std::vector<Gfx> s = ListOf(scroll);
    // c is 0x4000 - 0x30 = 0x3FD0. Each tile field keeps only 12 bits: the first word becomes
    // 0xF2FD0000, and in the second 0x0FF40000 + 0xFC000 = 0x1003C000 is masked to 0x3C000, giving
    // 0x0003C07C.
    const uint32_t c = 0x4000 - 3 * 0x10;
    EXPECT_EQ(Texture(s), params_[1 + 3]);
    EXPECT_EQ(uint32_t(s[7].w0), 0xF2000000u | ((c << 12) & 0xFFF000u));
    EXPECT_EQ(uint32_t(s[7].w1), (((c << 14) + 0xFC000u) & 0xFFC000u) | 0x7Cu);
    // Two scrolling layers: tile 1 at TMEM word 256, each scrolled by the clock.
    ListNode* layers = Node(ModelLib_CbScrollTwoLayers, params_);
    layers->node.callback(2, &layers->node);
    const std::vector<Gfx> l = ListOf(layers);
    ASSERT_EQ(l.size(), 18u);
    // The s offset runs backwards with the clock and wraps in its 12-bit field: -3 becomes 0xFFD,
    // while t is plain 3, so the word is 0xF2FFD003.
    EXPECT_EQ(uint32_t(l[8].w0), 0xF2000000u | (((0u - 3u) << 12) & 0xFFF000u) | 3u);
    // The low nine bits, 0x100, are the TMEM word 256, and the bits above them give a line of 8
    // words.
    EXPECT_EQ(uint32_t(l[10].w0), 0xF5101100u);
    EXPECT_EQ(uint32_t(l[16].w1), 0x01000000u | (3u << 12) | 37u);
}

TEST_F(ModelLibraryTest, ShowAndHideInAnAnimationRange) {
    // Three big-endian 16-bit values, laid out as in the console's data, so the bytes read the
    // same on any host.
    const uint8_t record[6] = {0, 3, 0, 10, 0, 20};  // animation 3, frames 10 to 20
    GraphNode* parent = GraphNode_InitGroup(arena_, nullptr);
    GraphNode* part = GraphNode_InitGroup(arena_, nullptr);
    ListNode* show = Node(ModelLib_CbShowInAnimRange, record);
    // The callback switches its sibling and not itself, so the part and the list node need a
    // common parent.
    GraphNode_AddChild(parent, part);
    GraphNode_AddChild(parent, &show->node);
    struct Case {
        int16_t animation;
        int32_t frame;
        bool shown;
    };
    // Both ends belong to the range: 10 and 20 show the part, 9 and 21 do not. Frame 15 lies
    // inside it but in another animation, so it counts as outside.
    for (const Case& c : {Case{3, 10, true}, Case{3, 20, true}, Case{3, 21, false}, Case{3, 9, false},
                          Case{2, 15, false}}) {
        object_->anim.id = c.animation;
        object_->anim.position = c.frame << 16;
        show->node.callback = ModelLib_CbShowInAnimRange;
        show->node.callback(2, &show->node);
        EXPECT_EQ((part->flags & kNodeActive) != 0, c.shown) << c.animation << " " << c.frame;
        // Hiding runs straight after showing on the same part and must give the opposite flag,
        // which proves that each callback both sets and clears it.
        show->node.callback = ModelLib_CbHideInAnimRange;
        show->node.callback(2, &show->node);
        EXPECT_EQ((part->flags & kNodeActive) != 0, !c.shown) << c.animation << " " << c.frame;
    }
    // Without a record the frame counts as outside.
    show->node.callback_value = 0;
    ModelLib_CbShowInAnimRange(2, &show->node);
    EXPECT_EQ(part->flags & kNodeActive, 0);
}

// The frame is looked up at the slot's first index plus the pattern. Pattern 1 reads entry 2 + 1
// and gives 13. Pattern 5 is below the 9 frames but past the slot's count of 4, so it is held at 3
// and gives 15. Pattern 12 is beyond the 9 frames and counts as 0, giving 12.
TEST_F(ModelLibraryTest, APatternBeyondTheFramesShowsPatternZero) {
    // A texture animation of 9 frames with one slot {count 4, first 2} and frames 10, 11, 12, ...
    uint8_t* b = model_.bytes;
    const uint32_t header = 0xD00, slots = 0xD40, frames = 0xD50, list = 0xD60;
    EffectModel::Be16(b + header + 8, 1);
    EffectModel::Be16(b + header + 10, 9);
    EffectModel::Be32(b + header + 12, model_.At(slots));
    EffectModel::Be32(b + header + 16, model_.At(frames));
    EffectModel::Be16(b + slots, 4);
    EffectModel::Be16(b + slots + 2, 2);
    for (int i = 0; i < 16; i++) {
        b[frames + i] = uint8_t(10 + i);
    }
    b[EffectModel::kDescriptor + 5] = 1;
    // The callback reaches the header in two steps, from the descriptor to a list and from its
    // first word to the header, so both links must be big-endian addresses inside the model image.
    EffectModel::Be32(b + EffectModel::kDescriptor + 16, model_.At(list));
    EffectModel::Be32(b + list, model_.At(header));
    MaterialNode* m = GraphNode_InitMaterial(arena_, nullptr, 0, 5, 0, 0, -1, 255, 255, 255, 255);
    m->node.callback_value = 0;
    // Event 0 must leave the material alone: the channel stays 0, whereas event 2 sets it to -1.
    ModelLib_CbPatternTexture(0, &m->node);
    EXPECT_EQ(m->tex_anim_channel, 0);
    gSceneCurrentSkeleton = skeleton_;
    for (auto [pattern, texture] : {std::pair{1, 13}, std::pair{3, 15}, std::pair{5, 15}, std::pair{12, 12}}) {
        object_->pattern = uint8_t(pattern);
        // Put back to 0 in each round, so the -1 checked below was written by this call and not by
        // the one before.
        m->tex_anim_channel = 0;
        ModelLib_CbPatternTexture(2, &m->node);
        EXPECT_EQ(m->texture_index, texture) << pattern;
        EXPECT_EQ(m->tex_anim_channel, -1);
    }
    gSceneCurrentSkeleton = nullptr;
}

TEST_F(ModelLibraryTest, FadedVerticesAndSharedValues) {
    // Two vertices in the skeleton's third table, big-endian in the model image.
    uint8_t* v = model_.bytes + 0xE00;
    EffectModel::Be16(v, 0x1234);
    // A vertex takes 16 bytes with its alpha in the last, so the two alphas are at bytes 15 and
    // 31.
    v[15] = 200;
    v[16 + 15] = 100;
    skeleton_->third = v;
    // The number of vertices to copy.
    skeleton_->third_value = 2;
    gSceneCurrentSkeleton = skeleton_;
    ModelsTesting::FakeBattleObject battle;
    battle.prim = 0x1020307F;  // alpha 127
    // The fade callback finds the battle object through the object node's callback value and takes
    // the alpha from the low byte of its colour.
    object_->node.callback_value = reinterpret_cast<uint64_t>(&battle);
    Gfx* before = gGfxWritePos;
    ModelLib_CbFadeVertices(5, &object_->node);
    ASSERT_EQ(gGfxWritePos - before, 1);
    // A move-word command that sets a segment base: offset 0x3C is 15 times 4, so display lists
    // reach the faded copy through segment 15. The model's own vertices stay as they were.
    EXPECT_EQ(uint32_t(before->w0), 0xDB06003Cu);
    const auto* copy = reinterpret_cast<const uint8_t*>(before->w1);
    // Read in host order: the source holds 0x1234 big-endian, so the copy must have had its 16-bit
    // fields converted.
    uint16_t x;
    std::memcpy(&x, copy, 2);
    EXPECT_EQ(x, 0x1234);
    // The alphas are multiplied and the division drops the fraction: 25400 / 255 gives 99, and
    // 12700 / 255 gives 49 for the second vertex.
    EXPECT_EQ(copy[15], 127 * 200 / 255);
    EXPECT_EQ(copy[31], 127 * 100 / 255);
    gSceneCurrentSkeleton = nullptr;

    ModelLibSharedScale = 2.5f;
    const uint8_t color[4] = {1, 2, 3, 4};
    std::memcpy(ModelLibSharedColor, color, 4);
    ModelLib_CbScaleAndColor(2, &object_->node);
    EXPECT_FLOAT_EQ(object_->scale.y, 2.5f);
    // The debug viewer's marker keeps the first node it is given.
    gGeoCapturedNode = nullptr;
    ModelLib_CbCaptureMarker(0, &object_->node);
    ModelLib_CbCaptureMarker(0, &skeleton_->node);
    EXPECT_EQ(gGeoCapturedNode, &object_->node);
    ModelLib_SetMarker456(2, nullptr);
    EXPECT_EQ(gModelLibMarker, 456);
    ModelLib_SetMarker0(5, nullptr);
    EXPECT_EQ(gModelLibMarker, 0);
}

// Adds what the emitters need: a camera, the scale table and a running effect clock. The particles
// themselves live in the model image's bytes, so tests can set or inspect them between calls, and
// they last from one frame to the next.
class ParticlesTest : public ModelLibraryTest {
protected:
    void SetUp() override {
        ModelLibraryTest::SetUp();
        static CameraNode camera;
        Mtx_Identity(camera.view);
        gSceneCurrentCamera = &camera;
        for (int i = 0; i < 12; i++) {
            // Steps of 1 from 0.5 make each entry different, so a scale shows exactly which entry
            // was read.
            ModelLibParticleScales[i] = float(i) + 0.5f;
        }
        Advance(true);
    }
    void TearDown() override {
        gSceneCurrentCamera = nullptr;
        ModelLibraryTest::TearDown();
    }
    void Advance(bool on) {
        // Copied in host byte order, unlike the image fields written with Be16 and Be32.
        const uint16_t flag = on ? 1 : 0;
        std::memcpy(model_.bytes + EffectModel::kTable + 6, &flag, 2);
    }
    ModelParticle* Block() { return reinterpret_cast<ModelParticle*>(model_.bytes + EffectModel::kParticles); }
    int Live() {
        int n = 0;
        for (int i = 0; i < kModelParticles; i++) {
            n += Block()[i].active != 0;
        }
        return n;
    }
    // One frame: the emitter callbacks in order.
    void Frame(const std::vector<ListNode*>& emitters) {
        // Starts the frame's count of emitters afresh, so it must come before the callbacks. Their
        // order matters too, as the emitter called first is the one that draws.
        ModelLib_ParticlesBeginFrame();
        for (ListNode* e : emitters) {
            e->node.callback(2, &e->node);
        }
    }
};

TEST_F(ParticlesTest, Model92KeepsAtMostThreeParticles) {
    object_->model = 92;
    ModelLib_CbParticlesReset(object_);
    ListNode* emitter = Node(ModelLib_CbParticles, params_);
    // One emitter adds at most one particle a call, so six frames go well past the limit of three
    // and show that it holds.
    for (int frame = 0; frame < 6; frame++) {
        Frame({emitter});
        EXPECT_LE(Live(), 3) << frame;
    }
    EXPECT_EQ(Live(), 3);
    EXPECT_FLOAT_EQ(Block()[0].scale.x, 20.0f);
    // While the clock stands still nothing spawns, moves or ages.
    Advance(false);
    // Taken after the clock is stopped, so the frame below is the only thing that could change it.
    const int16_t age = Block()[0].age;
    Frame({emitter});
    EXPECT_EQ(Block()[0].age, age);
}

TEST_F(ParticlesTest, Model134TakesTheScaleTableAsItAges) {
    object_->model = 134;
    ModelLib_CbParticlesReset(object_);
    gSceneCurrentObject = object_;
    ModelLib_ParticleSpawn(Block());
    ASSERT_EQ(Live(), 1);
    ModelParticle& p = Block()[0];
    // High up and without speed, so the particle cannot end early by falling below y = 0, and only
    // its age decides.
    p.position = {0, 1000, 0};
    p.velocity = {0, 0, 0};
    std::vector<Gfx> list(64);
    for (int step = 1; step <= 12; step++) {
        // Drawing also advances the particle: the first call leaves entry 1 (1.5) as its scale and
        // the eleventh leaves entry 11 (11.5). A twelfth entry past that does not exist, and the
        // particle is freed at that step instead.
        ModelLib_ParticleDraw(list.data(), list.data() + list.size(), &p, params_);
        if (step <= 11) {
            EXPECT_FLOAT_EQ(p.scale.x, ModelLibParticleScales[step]) << step;
            EXPECT_EQ(p.active, 1) << step;
        }
    }
    EXPECT_EQ(p.active, 0);  // gone after 12 steps
    // Spawning takes the first free entry, so the particle that just ended gives its place, entry
    // 0, to the new one.
    ModelLib_ParticleSpawn(Block());
    Block()[0].position = {0, -1, 0};
    ModelLib_ParticleDraw(list.data(), list.data() + list.size(), &Block()[0], params_);
    EXPECT_EQ(Block()[0].active, 0);  // below y = 0
}

TEST_F(ParticlesTest, TwoEmittersBothSpawnOnlyTheFirstDraws) {
    object_->model = 92;
    ModelLib_CbParticlesReset(object_);
    ListNode* first = Node(ModelLib_CbParticles, params_);
    ListNode* second = Node(ModelLib_CbParticles, params_);
    // Each emitter first draws and then the next one spawns: two particles are live at the end,
    // but only one existed when the drawing was done.
    Frame({first, second});
    EXPECT_EQ(Live(), 2);
    EXPECT_EQ(gModelLibEmitterCount, 2);
    // The first list holds a matrix and quad per particle; the second only its end.
    const std::vector<Gfx> a = ListOf(first);
    EXPECT_EQ(uint32_t(a[0].w0), 0xDA380002u);
    EXPECT_EQ(ListOf(second).size(), 1u);
    EXPECT_EQ(gModelLibParticlesDrawn, 1);  // the first emitter's particle was drawn before the second spawned
    // Without a particle block the emitter leaves the node without a list.
    EffectModel::Be32(model_.bytes + EffectModel::kTable + 8, 0);
    // The node still holds the list of the previous frame, so a 0 here means that the callback
    // clears it rather than merely not writing one.
    Frame({first});
    EXPECT_EQ(first->list, 0u);
}

// Without a list tail (a list written outside the display-list buffers) the faded vertex copy and
// the particles' matrices are left out, and the emitter's node gets no list.
TEST_F(ParticlesTest, WithoutATailFadedVerticesAndParticlesAreLeftOut) {
    uint8_t* v = model_.bytes + 0xE00;
    skeleton_->third = v;
    skeleton_->third_value = 2;
    gSceneCurrentSkeleton = skeleton_;
    object_->model = 92;
    ModelLib_CbParticlesReset(object_);
    // Spawned while the buffers still exist, so there is a live particle that the draw below has
    // to leave out.
    ModelLib_ParticleSpawn(Block());
    Gfx_FreeDisplayLists();
    std::vector<Gfx> own(64);
    gGfxWritePos = own.data();
    // An unchanged write position means no segment command was written either, so no list points
    // at a copy that was not made.
    ModelLib_CbFadeVertices(5, &object_->node);
    EXPECT_EQ(gGfxWritePos, own.data());
    // The returned pointer is where the next command goes; getting the start back means nothing
    // was added.
    EXPECT_EQ(ModelLib_ParticleDraw(own.data(), own.data() + own.size(), &Block()[0], params_), own.data());
    ListNode* emitter = Node(ModelLib_CbParticles, params_);
    Frame({emitter});
    EXPECT_EQ(emitter->list, 0u);
    gSceneCurrentSkeleton = nullptr;
    // The vector ends with this test, so the global must not keep pointing into it.
    gGfxWritePos = nullptr;
}

TEST_F(ParticlesTest, SavedStatePacksAgeAndTenthsOfUnits) {
    object_->model = 77;
    ModelLib_CbParticlesReset(object_);
    // Entry 1 is used and entry 0 left free, so the test also covers the offset between saved
    // particles and the record of a free one.
    Block()[1] = {1, 0, {3.27f, -4000.0f, -1.05f}, {}, {}, 5, 0};
    uint8_t saved[kModelParticlesSaved];
    ModelLib_ParticlesSave(saved);
    EXPECT_EQ(saved[0], 0);  // free
    // A saved particle takes 7 bytes: one for the active bit 0x80 with the age, here 0x85 for age
    // 5, then x, y and z as signed big-endian 16-bit tenths.
    const uint8_t* e = saved + 7;
    EXPECT_EQ(e[0], 0x85);
    // Fractions of a tenth are cut toward zero: 32.7 becomes 32 and -10.5 becomes -10. For y,
    // -40000 does not fit in 16 bits and is held at the lowest value instead of wrapping.
    EXPECT_EQ(int16_t(e[1] << 8 | e[2]), 32);
    EXPECT_EQ(int16_t(e[3] << 8 | e[4]), -32768);  // clamped
    EXPECT_EQ(int16_t(e[5] << 8 | e[6]), -10);
    // Loading it back: positions in tenths, the age's scale by model, velocities kept.
    Block()[1].velocity = {9, 9, 9};
    // Loading takes the object because the scale is not saved but worked out again from the age by
    // the model's rule, here 5 * 0.005 + 0.002 = 0.027. The position returns as 3.2, as the 0.07
    // was lost on saving.
    ModelLib_ParticlesLoad(object_, saved);
    EXPECT_EQ(Block()[1].active, 1);
    EXPECT_EQ(Block()[1].age, 5);
    EXPECT_FLOAT_EQ(Block()[1].position.x, 3.2f);
    EXPECT_FLOAT_EQ(Block()[1].scale.x, 5 * 0.005f + 0.002f);
    EXPECT_FLOAT_EQ(Block()[1].velocity.x, 9.0f);
    EXPECT_EQ(Block()[0].active, 0);
}

}  // namespace
