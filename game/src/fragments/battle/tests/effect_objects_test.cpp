// The effect objects, the battle helpers and the effect strip on a small heap, with effect data in
// a segment of the tests' own and the strip's list run through the display-list interpreter.
//
// The interpreter draws on the recording rendering API.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fast/Interpreter.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/machine/effect_objects.h"
#include "fragments/battle/effects/machine/effect_strip.h"
#include "fragments/battle/state/turn_records.h"
#include "fragments/battle_helpers/battle_helpers.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel_testing.h"
#include "libultra/gu.h"
#include "models/scene_graph.h"
#include "pending_fakes.h"
#include "host/address/address.h"
#include "testing/FakeAddressMap.h"
#include "testing/FakeWindowBackend.h"
#include "testing/RenderingApiFakes.h"

namespace {

using KernelTesting::Recorder;
using KernelTesting::TheFakes;

// Addresses in the effect data carry the segment number in the top byte and the offset below it,
// so offset 0x100 is written 0x06000100.
constexpr uint32_t kSegment = 6;
constexpr uint32_t kData = kSegment << 24;

// Gives each test a zeroed 4 KB block standing behind segment 6, a freshly set up object pool and
// cleared recordings. Tests write big-endian records into the block with the Put helpers and pass
// segment addresses to the game code.
class EffectObjectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        link_install(&game_link);
        // A full turn is 4096 entries and the table runs 1024 further, a quarter turn, so entry i
        // + 1024 holds the cosine of i for every i in the turn.
        for (int i = 0; i < 5120; i++) SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        TurnRec_Reset();
        Recorder::Get().Clear();
        // One test stores the address of a local model here, so the pointers are reset before the
        // pool functions can reach a model that has gone out of scope.
        TheFakes().fighter_models[0] = TheFakes().fighter_models[1] = nullptr;
        // Sized before its address is registered below. Resizing the vector later could move its
        // storage and leave both segment maps pointing at freed memory.
        data_.assign(0x1000, 0);
        // The block is registered twice: here for the game's own segment lookup, and in map_ for
        // the display-list services. Both need the same base and size, or the two would disagree
        // about an address.
        Seg_SetSegment(kSegment, reinterpret_cast<uint64_t>(data_.data()), data_.size());
        map_.SetSegment(kSegment, reinterpret_cast<uint64_t>(data_.data()), data_.size());
        saved_services_ = dl_services();
        dl_set_services(map_.Services());
        BattleObj_InitPool();
        // A fatal failure in SetUp skips the test body, so the tests can index the pool without
        // checking it again.
        ASSERT_NE(gBattleObjects.objects, nullptr);
    }
    void TearDown() override {
        // Both global registrations are undone here, while data_ and map_ still exist; the members
        // are destroyed only after TearDown.
        Seg_ClearSegment(kSegment);
        dl_set_services(saved_services_);
    }

    // The effect data is big-endian whatever the host: 0x1234 is stored as 0x12, 0x34.
    void Put16(uint32_t at, uint16_t v) { data_[at] = uint8_t(v >> 8), data_[at + 1] = uint8_t(v); }
    void Put32(uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) data_[at + i] = uint8_t(v >> (24 - 8 * i));
    }
    // A track at `at`: header, key times at at + 0x20, values at at + 0x40.
    uint32_t Track(uint32_t at, uint8_t mode, uint8_t clamp, uint8_t length, std::vector<int16_t> times,
                   std::vector<uint32_t> colors) {
        // The key count comes from the colours, not the times, so a non-empty time list needs as
        // many entries as there are colours. Times are two bytes each and have 0x20 bytes, so more
        // than 16 keys would run into the values.
        data_[at] = mode, data_[at + 1] = clamp, data_[at + 2] = length;
        data_[at + 3] = uint8_t(colors.size());
        // An empty time list is written as a null address instead of a pointer to nothing.
        Put32(at + 4, times.empty() ? 0 : kData + at + 0x20);
        Put32(at + 8, kData + at + 0x40);
        for (size_t i = 0; i < times.size(); i++) Put16(uint32_t(at + 0x20 + 2 * i), uint16_t(times[i]));
        for (size_t i = 0; i < colors.size(); i++) Put32(uint32_t(at + 0x40 + 4 * i), colors[i]);
        return kData + at;
    }
    EffectTrackView View(uint32_t address) {
        EffectTrackView view{};
        EXPECT_TRUE(Track_Read(address, &view));
        return view;
    }
    // Packs four bytes with red on top, so 0x10, 0x20, 0x30, 0x40 compare as 0x10203040 on any
    // host.
    static uint32_t Rgba(const uint8_t* c) { return uint32_t(c[0]) << 24 | c[1] << 16 | c[2] << 8 | c[3]; }

    KernelTesting::SmallHeap heap_;
    Testing::FakeAddressMap map_;
    DlAddressServices saved_services_{};
    std::vector<uint8_t> data_;
};

TEST_F(EffectObjectsTest, ThePoolHoldsThreeHundredAndAllocationSetsItsDefaults) {
    std::vector<EffectParticle*> taken;
    for (int i = 0; i < kBattleObjCount; i++) {
        EffectParticle* object = BattleObj_Alloc();
        ASSERT_NE(object, nullptr) << i;
        taken.push_back(object);
    }
    // After the last slot is handed out the cursor has wrapped to the start, and the failed
    // allocation that follows must leave it there.
    EXPECT_EQ(gBattleObjects.cursor, 0);
    EXPECT_EQ(BattleObj_Alloc(), nullptr);
    EXPECT_EQ(gBattleObjects.cursor, 0);
    EXPECT_EQ(BattleObj_CountUsed(), 300);

    EffectParticle* reused = taken[5];
    // The fields are dirtied first, so the checks below prove that allocation resets them and not
    // merely that they were never touched.
    reused->flags = 0xFFFF;
    reused->frame = 9;
    reused->colors[0] = 3;
    reused->scale = 7.0f;
    BattleObj_Free(reused);
    EXPECT_EQ(reused->inUse, 0);
    // This entry point allocates as well. With slot 5 the only free one, the search from cursor 0
    // passes five used slots, takes it and leaves the cursor just after it, at 6.
    EXPECT_EQ(func_84100328(), reused);
    EXPECT_EQ(gBattleObjects.cursor, 6);
    EXPECT_EQ(reused->flags, 0u);
    EXPECT_EQ(reused->frame, 0);
    EXPECT_EQ(reused->alive, 1);
    EXPECT_EQ(Rgba(&reused->colors[0]), 0xFFFFFFFFu);
    EXPECT_EQ(Rgba(&reused->colors[7]), 0xFFFFFFFFu);
    EXPECT_EQ(reused->scale, 1.0f);
    EXPECT_EQ(reused->baseScale, 1.0f);
    BattleObj_SetFlags(reused, 0x104);
    BattleObj_ToggleFlags(reused, 0x5);
    // 0x104 toggled with 0x5 loses bit 2, which was set, and gains bit 0, which was not: 0x101.
    EXPECT_EQ(reused->flags, 0x101u);
}

TEST_F(EffectObjectsTest, ClearsKeepHeldObjectsAndAPartialClearKeepsFlagBitZero) {
    ModelObject fighter{};
    TheFakes().fighter_models[1] = &fighter;
    // Empties the pool, then allocates one object for each combination of the keep and held flags.
    // The blend colour goes back to 0 so that a write of white by the next clear shows.
    auto fill = [&fighter] {
        for (int i = 0; i < kBattleObjCount; i++) BattleObj_Free(&gBattleObjects.objects[i]);
        fighter.blend_color = 0;
        for (uint32_t flags : {0u, kObjKeep, kObjHeld, kObjKeep | kObjHeld}) BattleObj_Alloc()->flags = flags;
    };
    fill();
    BattleObj_ClearAll(false);
    // Only the object with neither flag goes. A full clear ignores the keep flag, so there just
    // the two held objects remain.
    EXPECT_EQ(BattleObj_CountUsed(), 3);
    EXPECT_EQ(fighter.blend_color, 0u);  // a partial clear leaves the fighters alone

    fill();
    BattleObj_ClearAll(true);
    EXPECT_EQ(BattleObj_CountUsed(), 2);
    EXPECT_EQ(fighter.blend_color, 0xFFFFFFFFu);
    EXPECT_EQ(gBattleObjects.ambient[2][0], -1);
    EXPECT_EQ(gBattleObjects.ambient[2][3], 255);

    // The stage scene of move 43 clears everything.
    fill();
    TurnRec_GetPlaying()->moveId = 43;
    BattleObj_ClearAll(false);
    EXPECT_EQ(BattleObj_CountUsed(), 2);
}

TEST_F(EffectObjectsTest, TheDeathTest) {
    // An object is dead when it is not alive, when its frame reaches 255 without the keep flag, or
    // when it has the life flag and its life is zero or less. Frame 254 and a life of 1 are the
    // nearest cases that survive.
    struct Case {
        uint8_t alive;
        uint8_t frame;
        uint32_t flags;
        float life;
        bool dead;
    } cases[] = {
        {0, 0, 0, 0, true},           {1, 254, 0, 0, false},       {1, 255, 0, 0, true},
        {1, 255, kObjKeep, 0, false}, {1, 3, kObjLife, 0.0f, true}, {1, 3, kObjLife, -2.0f, true},
        {1, 3, kObjLife, 1.0f, false},
    };
    EffectParticle object{};
    for (const Case& c : cases) {
        object.alive = c.alive;
        object.frame = c.frame;
        object.flags = c.flags;
        // Objects with the life flag use the height of their position as the life counter. Each
        // case sets all four fields, so nothing carries over from the case before.
        object.position.y = c.life;
        EXPECT_EQ(BattleObj_IsDead(&object), c.dead) << int(c.alive) << " " << int(c.frame) << " " << c.flags;
    }
}

TEST_F(EffectObjectsTest, AStepColourTrackOfLengthTwentyKillsItsObjectAtFrameTwenty) {
    EffectTemplate templ{};
    // Step mode holds a key's colour until the next key's time: the first colour for frames 0 to
    // 9, the second from frame 10 on.
    templ.colorTrack = Track(0x100, 0, 1, 20, {0, 10}, {0x10203040, 0x50607080});
    EffectParticle* object = BattleObj_Alloc();
    object->kind = 8;
    object->templ = &templ;
    for (int frame = 0; frame < 20; frame++) {
        // An update applies the colour for the current frame and then advances the frame, so the
        // update that starts at frame 9 still shows the first colour and the one that starts at 10
        // shows the second.
        BattleObj_UpdateAll();
        ASSERT_EQ(object->inUse, 1) << frame;
        EXPECT_EQ(Rgba(&object->colors[7]), frame < 10 ? 0x10203040u : 0x50607080u) << frame;
    }
    EXPECT_EQ(object->frame, 20);
    // Twenty updates leave the object in use at frame 20, the track's length; it is the
    // twenty-first that frees it.
    BattleObj_UpdateAll();
    EXPECT_EQ(object->inUse, 0);

    // Kind 2 puts the colour on the screen instead; a linear track blends channel by channel.
    templ.colorTrack = Track(0x200, 1, 1, 20, {0, 10}, {0x00000000, 0x64C8FF0A});
    object = BattleObj_Alloc();
    object->kind = 2;
    object->templ = &templ;
    // Frame 5 is halfway between the keys at 0 and 10, so each channel is halved: 100 gives 50,
    // 200 gives 100, 255 gives 127 by truncation and 10 gives 5.
    object->frame = 5;
    BattleObj_UpdateAll();
    EXPECT_EQ(Recorder::Get().Count("BattleFx_SetScreenColor 50 100 127 5"), 1);
}

TEST_F(EffectObjectsTest, TheKeySearchWrapsOrClampsAndLerpNeverDividesByZero) {
    // The key found is the last one whose time is not after the frame. Without the clamp the frame
    // wraps by the length, so 35 in a track of 30 is looked up as 5. A frame before the first key,
    // such as 1 with keys at 3, 5 and 12, gives the last key.
    struct Case {
        uint8_t clamp;
        uint8_t length;
        std::vector<int16_t> times;
        int32_t frame;
        int32_t key;
    } cases[] = {
        {1, 30, {0, 5, 12}, 0, 0},   {1, 30, {0, 5, 12}, 4, 0},  {1, 30, {0, 5, 12}, 5, 1},
        {1, 30, {0, 5, 12}, 29, 2},  {0, 30, {0, 5, 12}, 35, 1}, {1, 30, {3, 5, 12}, 1, 2},
        {0, 0, {0, 5, 12}, 7, 0},  // length 0 counts as 1: every frame is frame 0
        {0, 30, {4}, 9, 0},
    };
    // Each track gets 0x80 bytes of its own; the eight cases end at 0x700, inside the block.
    uint32_t at = 0x300;
    for (const Case& c : cases) {
        // The colour values play no part in the search, but their number sets the track's key
        // count.
        std::vector<uint32_t> colors(c.times.size(), 0);
        EffectTrackView view = View(Track(at, 0, c.clamp, c.length, c.times, colors));
        EXPECT_EQ(Track_FindKey(&view, c.frame), c.key) << int(c.clamp) << " " << int(c.length) << " " << c.frame;
        at += 0x80;
    }
    EXPECT_EQ(Math_LerpInt(3, 3, 10, 20, 9), 10);
    // The arguments are the position, the start, the two values and the end: 6 is halfway from 3
    // to 9, giving 15. With start and end equal, the call below gives the second value instead of
    // dividing by zero.
    EXPECT_EQ(Math_LerpInt(6, 3, 10, 20, 9), 15);
    EXPECT_EQ(Math_LerpInt(6, 3, 10, 20, 3), 20);
    // Position 4 lies past the end at 3, so the result runs on beyond -10: -40 / 3, truncated
    // towards zero, is -13.
    EXPECT_EQ(Math_LerpInt(4, 0, 0, -10, 3), -13);
}

TEST_F(EffectObjectsTest, RandomSpreadsAndTheTurnAboutTheVerticalAxis) {
    // A range of zero must give a fixed result, since a remainder by zero is undefined.
    EXPECT_EQ(Rand_Below(0), 0u);
    EXPECT_EQ(Rand_Spread(0), 0);
    EXPECT_EQ(Rand_Range(0, 7), 7);
    // The frame number is mixed into every draw, so it has to be fixed for the expected values to
    // be computable.
    gGameFrameNumber = 40;
    for (uint32_t seed : {1u, 0x1234567u, 0xFFFFFFF0u}) {
        gu_random_set_seed(seed);
        const uint32_t r = guRandom();
        // Unsigned arithmetic, so a sum past 32 bits wraps instead of overflowing.
        const uint32_t d = (r + 40u) / 10u;
        // Reseeding before each helper makes it draw the same r that was read above; without it
        // each call would consume the next number of the sequence.
        gu_random_set_seed(seed);
        EXPECT_EQ(Rand_Below(7), d % 7);
        gu_random_set_seed(seed);
        EXPECT_EQ(Rand_Spread(5), int32_t(d % 10) - 5);
        gu_random_set_seed(seed);
        int32_t spread = int32_t(d % 10) - 5;
        // The base pushes the spread away from zero on its own side, so a spread of -5 to 4 gives
        // -105 to -101 or 100 to 104.
        EXPECT_EQ(Rand_RangeSpreadSigned(5, 100), spread < 0 ? spread - 100 : spread + 100);
    }
    uint32_t flags = 0;
    fragment27(&flags, 0x11);
    Flags_ToggleBits(&flags, 0x3);
    // 0x11 toggled with 0x3 clears bit 0 and sets bit 1, giving 0x12; the two tests after this
    // read those same bits.
    EXPECT_EQ(flags, 0x12u);
    EXPECT_EQ(BattleFlags_Test(&flags, 0x2), 1);
    EXPECT_EQ(Flags_TestNone(&flags, 0x1), 1);

    const Vec3f in{1.0f, 2.0f, 3.0f};
    Vec3f out{};
    // 0x4000 is a quarter of the 0x10000 units in a turn, so x takes the old z and z the negated
    // old x: (1, 2, 3) becomes (3, 2, -1).
    const Vec3s quarter{0x7777, 0x4000, 0x1234};  // only the yaw turns
    Vec3_RotateY(&out, &in, &quarter);
    EXPECT_NEAR(out.x, 3.0f, 1e-5);
    EXPECT_EQ(out.y, 2.0f);
    EXPECT_NEAR(out.z, -1.0f, 1e-5);
}

TEST_F(EffectObjectsTest, DrawingTakesThePassesMeshesAndPartsAndSkipsDataThatDoesNotResolve) {
    std::vector<Gfx> list(64);
    // Billboard kind 4 pushes a rolled tall facing matrix of the camera's view into the frame's
    // effect matrices.
    std::vector<Mtx> matrices(kFxMatrixLimit);
    // The global points into a local vector, as gGfxWritePos does below; both are reset at the end
    // of the test so that they don't outlive their storage.
    gFxMatrices = FxMatrixArea{matrices.data(), 0};
    CameraNode camera{};
    Mtx_Identity(camera.view);
    auto pushed = [&] { return gFxMatrices.count; };
    // Mesh at 0x800: billboard kind 4, one part at 0x810 of mode 63 with a host display list.
    data_[0x800] = 4;
    data_[0x801] = 1;
    Put32(0x804, kData + 0x810);
    Put32(0x810, kData + 0xA00);  // material
    // The material (a model library record): layer 0 with only a colour part, its combiner bytes
    // all 0 and a primitive colour (10, 20, 30, 40) with LOD fraction 50.
    Put32(0xA00, kData + 0xA10);
    Put32(0xA18, kData + 0xA30);
    Put32(0xA30, kData + 0xA40);
    Put32(0xA34, kData + 0xA60);
    for (uint8_t i = 0; i < 5; i++) data_[0xA60 + i] = uint8_t(10 * (i + 1));
    data_[0x814] = kEffectModeFoePicture;
    // The list address starts as zero for the first pass, which checks the failure, and is filled
    // in before the second.
    Put32(0x818, 0);
    EffectTemplate templ{};
    templ.mesh = kData + 0x800;
    EffectTemplate pass3 = templ;
    // This template flag moves an object to draw pass 3, so the earlier passes must leave it out.
    pass3.flags = 0x2;
    EffectTemplate broken{};
    broken.mesh = 0x0E123456;  // a segment with no base

    EffectParticle* drawn = BattleObj_Alloc();
    drawn->kind = 8;
    drawn->flags = kObjDrawn | 0x4;  // the material takes the object's primitive colour
    drawn->templ = &templ;
    const uint8_t colour[4] = {200, 100, 50, 255};
    std::memcpy(&drawn->colors[kColourFirst], colour, 4);
    EffectParticle* other_pass = BattleObj_Alloc();
    other_pass->kind = 8;
    other_pass->flags = kObjDrawn;
    other_pass->templ = &pass3;
    // Has the same template as the drawn object, so if the hidden flag were ignored the matrix
    // count would come out one too high.
    EffectParticle* hidden = BattleObj_Alloc();
    hidden->kind = 8;
    hidden->flags = kObjDrawn | kObjHidden;
    hidden->templ = &templ;

    // A part list that does not resolve: nothing is drawn, one line.
    gGfxWritePos = list.data();
    testing::internal::CaptureStderr();
    BattleObj_DrawPass(&camera);
    std::string err = testing::internal::GetCapturedStderr();
    // Neither a command nor a matrix may be left behind: a part that can't be resolved is found
    // out before anything is written for it.
    EXPECT_EQ(gGfxWritePos, list.data());
    EXPECT_NE(err.find("[battle] effect data 0x00000000"), std::string::npos) << err;
    EXPECT_EQ(pushed(), 0);

    // The part's list at an address inside the effect data.
    Recorder::Get().Clear();
    Put32(0x818, kData + 0x900);
    // 0xDF is the opcode that ends a display list, so the part's list is valid but empty.
    data_[0x900] = 0xDF;
    BattleObj_DrawPass(&camera);
    // The matrix, the part's material for this object (the combiner, then the primitive colour:
    // the object's red, green and blue with the material's alpha and LOD fraction), its list.
    ASSERT_EQ(gGfxWritePos - list.data(), 5);
    EXPECT_EQ(list[0].w0, 0xDA380003u);
    EXPECT_EQ(list[1].w0, 0xFC000000u);
    EXPECT_EQ(list[1].w1, 0u);
    EXPECT_EQ(list[2].w0, 0xE7000000u);
    // The low byte is the LOD fraction, 0x32 for 50. The colour word that follows is 200, 100, 50
    // from the object and 40 (0x28) from the material.
    EXPECT_EQ(list[3].w0, 0xFA000032u);
    EXPECT_EQ(list[3].w1, 0xC8643228u);
    EXPECT_EQ(list[4].w0, 0xDE000000u);
    EXPECT_EQ(pushed(), 1);
    EXPECT_EQ(Recorder::Get().Count("BattleFx_GetFoePicture"), 1);
    EXPECT_EQ(Recorder::Get().Count("interp_set_object_tag end"), 1);

    gBattleObjects.drawPass = 3;
    BattleObj_DrawPass(&camera);
    EXPECT_EQ(pushed(), 2);  // only the pass-3 object

    // An overlay object draws its shared mesh; one whose mesh does not resolve is left undrawn.
    EffectParticle* overlay = BattleObj_Alloc();
    overlay->kind = 8;
    // With the shared-mesh flag the mesh comes from the template's sharedMesh field; its plain
    // mesh field is left zero here.
    overlay->flags = kObjOverlay | kObjSharedMesh;
    EffectTemplate shared{};
    shared.sharedMesh = kData + 0x800;
    overlay->templ = &shared;
    EffectParticle* lost = BattleObj_Alloc();
    lost->kind = 8;
    lost->flags = kObjOverlay;
    lost->templ = &broken;
    testing::internal::CaptureStderr();
    BattleObj_DrawOverlay(&camera);
    err = testing::internal::GetCapturedStderr();
    // One more matrix than before: the overlay pass draws neither the lost object nor the three
    // earlier ones, which lack the overlay flag.
    EXPECT_EQ(pushed(), 3);
    EXPECT_NE(err.find("[battle] effect data 0x0E123456"), std::string::npos) << err;
    gGfxWritePos = nullptr;
    gFxMatrices = FxMatrixArea{};
}

}  // namespace

namespace {

class EffectStripTest : public ::testing::Test {
  protected:
    void SetUp() override {
        link_install(&game_link);
        Gfx_AllocDisplayLists(0x4000, 0);
        // The overlay's template: blue vertices; its set-up list draws shade colours.
        for (int i = 0; i < 10; i++) {
            uint8_t* raw = &BattleFxStripTemplate[16 * i];
            std::memset(raw, 0, 16);
            // Byte 9 is the low byte of the big-endian s coordinate, so every template vertex can
            // be told apart by its index.
            raw[9] = uint8_t(i);  // s = i
            raw[12] = 0, raw[13] = 0, raw[14] = 255, raw[15] = 255;
        }
        // Three commands of two 64-bit words each: the combiner set to the shade colour, the
        // geometry mode cleared and then set to smooth shading, and the end of the list.
        const uint64_t setup[] = {0xFCFFFFFF, 0xFFFE793C, 0xD9000000, 0x00200004, 0xDF000000, 0};
        std::memcpy(BattleFxStripSetupList, setup, sizeof setup);
    }
    void TearDown() override {
        Gfx_FreeDisplayLists();
        gGfxWritePos = nullptr;
    }
    KernelTesting::SmallHeap heap_;
};

// The 16-byte vertex as the strip leaves it, in host byte order. The template's s is big-endian
// yet reads back here as a plain number, so the builder converts the fields as it copies.
struct Vertex {
    int16_t x, y, z;
    uint16_t flag;
    int16_t s, t;
    uint8_t c[4];
};

TEST_F(EffectStripTest, TheStripsCommandsAndItsTenPositions) {
    const Vec3f p{0.0f, 0.0f, 0.0f}, q{100.0f, 0.0f, 0.0f}, eye{0.0f, 0.0f, -100.0f};
    Gfx* start = gGfxWritePos;
    Gfx* end = BattleFx_BuildStrip(start, &p, &q, &eye, 10.5f, 200, 100, 50, 255);
    ASSERT_EQ(end - start, 11);
    // Triangle indices are stored doubled: 0x000804 is vertices 0, 4, 2. Five commands of two
    // triangles make ten, and the last command pops 64 bytes, the one matrix pushed before.
    const uint32_t words[11][2] = {
        {0xDE000000, 0},          {0xE7000000, 0},          {0xFB000000, 0xC86432FF}, {0xDA380000, 0},
        {0x0100A014, 0},          {0x06000804, 0x0004080C}, {0x06000208, 0x00020A08}, {0x0602060A, 0x00060E0A},
        {0x060C0810, 0x00080A10}, {0x06100A12, 0x000A0E12}, {0xD8380002, 64},
    };
    for (int i = 0; i < 11; i++) {
        EXPECT_EQ(start[i].w0, words[i][0]) << i;
        // A zero second word in the table stands for an address that differs from run to run and
        // is not compared; the exception is command 1, the pipe sync, whose word really is zero.
        if (words[i][1] != 0 || i == 1) {
            EXPECT_EQ(start[i].w1, words[i][1]) << i;
        }
    }
    EXPECT_EQ(start[0].w1, reinterpret_cast<uint64_t>(BattleFxStripSetupList));
    // The side vector is (Q - P) x (P - eye) normalised: (0, -1, 0), times 10.5; M and N lie a
    // fifth beyond each end; positions truncate.
    const auto* v = reinterpret_cast<const Vertex*>(start[4].w1);
    // The rows run from two widths on one side to two on the other: 2 x 10.5 is 21, and 10.5
    // itself truncates to 10. The second and fourth rows are the longer ones, a fifth of 100
    // beyond each end.
    const int16_t expected[10][3] = {{0, -21, 0},  {100, -21, 0}, {-20, -10, 0}, {120, -10, 0}, {0, 0, 0},
                                     {100, 0, 0},  {-20, 10, 0},  {120, 10, 0},  {0, 21, 0},   {100, 21, 0}};
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(v[i].x, expected[i][0]) << i;
        EXPECT_EQ(v[i].y, expected[i][1]) << i;
        EXPECT_EQ(v[i].z, expected[i][2]) << i;
        EXPECT_EQ(v[i].s, i) << i;  // the template's other fields stay
        // Only the two vertices on the line itself take the colour passed in; the other eight keep
        // the template's blue.
        const bool centre = i == 4 || i == 5;
        EXPECT_EQ(v[i].c[0], centre ? 200 : 0) << i;
        EXPECT_EQ(v[i].c[2], centre ? 50 : 255) << i;
    }

    // Collinear points: no side vector, every vertex on the line.
    const Vec3f far_eye{-50.0f, 0.0f, 0.0f};
    Gfx* next = BattleFx_BuildStrip(end, &p, &q, &far_eye, 10.0f, 1, 2, 3, 4);
    ASSERT_EQ(next - end, 11);
    v = reinterpret_cast<const Vertex*>(end[4].w1);
    for (int i = 0; i < 10; i++) EXPECT_EQ(v[i].y, 0) << i;
    EXPECT_EQ(v[2].x, -20);
}

TEST_F(EffectStripTest, WithoutRoomForItsMatrixOrVerticesTheStripWritesNothing) {
    Gfx* start = gGfxWritePos;
    // Leave less than the matrix and the vertices need at the buffer's top.
    uint32_t free_bytes = Gfx_GetDisplayListFree();
    // The matrix takes 64 bytes and the ten vertices 160, 224 in all. Rounding down to whole
    // commands leaves at least 200 bytes but fewer than 216, so the two don't fit.
    Gfx* late = start + (free_bytes - 200) / sizeof(Gfx);
    Gfx before = *late;
    gGfxWritePos = late;
    const Vec3f p{0, 0, 0}, q{10, 0, 0}, eye{0, 0, -10};
    // Getting back the same position tells the caller that nothing was added, so it can go on
    // writing from there.
    EXPECT_EQ(BattleFx_BuildStrip(late, &p, &q, &eye, 1.0f, 1, 2, 3, 4), late);
    EXPECT_EQ(std::memcmp(late, &before, sizeof before), 0);
    gGfxWritePos = start;
}

TEST_F(EffectStripTest, TheInterpreterDrawsTenTrianglesColouredAtTheCentreLine) {
    Testing::CallLog log;
    Testing::RecordingRenderingAPI api{&log};
    // The interpreter draws through api and window, so both are declared before it and outlive it.
    api.programInputs = 1;  // the shade colour
    Testing::FakeWindowBackend window{&log};
    Fast::Interpreter interp;
    interp.Init(&window, &api, "Game", false, 640, 480, 0, 0);
    MtxF m;
    Mtx_Identity(m);
    // Scales the strip well inside the view: its longest reach is 70 units, which becomes 0.35,
    // and its half height of 20 becomes 0.1, so no corner is clipped and the triangle count stays
    // exact.
    m[0][0] = m[1][1] = m[2][2] = 0.005f;
    alignas(8) uint32_t projection[16];
    Mtx_ToFixed(projection, m);

    Gfx* frame = gGfxWritePos;
    Gfx_Append(&gGfxWritePos, 0xDA380007, reinterpret_cast<uintptr_t>(projection));
    const Vec3f p{-50, 0, 0}, q{50, 0, 0}, eye{0, 0, -100};
    // The builder returns the new end of the list, and it has to be stored back before the end
    // command is appended, or that command would overwrite the strip's first one.
    gGfxWritePos = BattleFx_BuildStrip(gGfxWritePos, &p, &q, &eye, 10.0f, 255, 0, 0, 255);
    Gfx_Append(&gGfxWritePos, 0xDF000000, 0);
    interp.BeginFrame();
    interp.Run(frame);
    interp.EndFrame();
    interp.Destroy();
    ASSERT_EQ(api.trianglesDrawn, 10u);
    // Ten triangles have 30 corners. The stride must be exactly 7, four floats of position and
    // three of colour, for the offset of 4 in the loop to land on red.
    const size_t per_vertex = api.vertexFloats.size() / 30;
    ASSERT_EQ(per_vertex, 7u);  // the position, then the shade colour's RGB
    // Vertices 4 and 5 are in six triangles each: twelve red corners, eighteen blue ones.
    int red = 0, blue = 0;
    for (size_t i = 0; i < 30; i++) {
        const float* f = &api.vertexFloats[i * per_vertex + 4];
        // A corner of any other colour counts for neither total, so 12 and 18 together account for
        // all 30.
        red += f[0] == 1.0f && f[2] == 0.0f ? 1 : 0;
        blue += f[0] == 0.0f && f[2] == 1.0f ? 1 : 0;
    }
    EXPECT_EQ(red, 12);
    EXPECT_EQ(blue, 18);
}

}  // namespace
