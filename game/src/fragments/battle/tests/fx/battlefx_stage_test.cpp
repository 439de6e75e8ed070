// The stage: its stage file's values through the code interpreter when the scene is built (and
// values 0 without a file or with a routine that cannot run), the light, ambient and draw-pass
// callbacks of its graphs, and the icon frame's texture load for the side being drawn.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "models/scene_graph.h"
#include "testing/BattleFxHarness.h"
#include "testing/ScreenHarness.h"

namespace {

// Checks the stage part of the battle scene from both ends: what building a scene writes into the
// shared stage values, and what the graph callbacks then write into nodes, the draw pass and the
// display list. The stage files are run on the game side for several stage numbers, with results
// kept and compared afterwards. The callback tests need no cart; they fill the shared globals
// themselves, call a callback with an event number and look at the node. Event 2 applies the light
// directions, passes and tints, while the icon frame answers to event 5. Globals changed on the
// way are put back, because later tests share them.
class BattleFxStage : public Testing::ScreenTest {};

TEST_F(BattleFxStage, StageFilesGiveTheKeptValueAndTheBackground) {
    SynthCart::Cart cart = Testing::BattleFxCart();
    LoadCart(cart);
    struct Case {
        int32_t stage;
        int32_t value, background;
        const char* line;  // the one line of a stage without values, empty for none
    };
    static const Case kCases[] = {
        {0, 100, SynthCart::kBattleFxStageBackgrounds[0], ""},
        {1, 101, 0, ""},
        {2, 102, -1, ""},
        {3, 103, 0, "[blob-entry] cannot run fragment code"},   // its background cannot run
        {9, 0, 0, "[battlefx] stage 9 has no stage file"},      // archive 16 holds stages 0-3
    };
    // The lambda below captures nothing, so the cases and the arrays it fills must be static.
    static int32_t got[std::size(kCases)][3];
    static std::string lines[std::size(kCases)];
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Testing::StartBattleFx());
        for (size_t i = 0; i < std::size(kCases); i++) {
            Heap_PushRegion(HeapTag("STGE"));
            Testing::SetOpeningRecord(gTurnRing.playing, 1, 2);
            // None of the cases expects 0x1234, so a build that left the background alone would be
            // caught. The stage value needs no such mark for stage 9: the case before it leaves
            // 103, and 0 is expected.
            gBattleFxBackground = 0x1234;
            // Captured around the build alone, so lines[i] holds the output of this one stage.
            testing::internal::CaptureStderr();
            got[i][0] = BattleFx_BuildScene(nullptr, kCases[i].stage, &gTurnRing.playing);
            lines[i] = testing::internal::GetCapturedStderr();
            got[i][1] = gBattleFxStageValue;
            got[i][2] = gBattleFxBackground;
            Heap_PopRegion(HeapTag("STGE"));
        }
    }));
    for (size_t i = 0; i < std::size(kCases); i++) {
        SCOPED_TRACE(testing::Message() << "stage " << kCases[i].stage);
        EXPECT_EQ(got[i][0], 1) << "a stage without values still builds the scene";
        EXPECT_EQ(got[i][1], kCases[i].value);
        // Stage 3 keeps its value 103 although its background routine fails and gives 0, so one
        // failing routine must not wipe the other's result.
        EXPECT_EQ(got[i][2], kCases[i].background);
        const std::string want = kCases[i].line;
        if (want.empty()) {
            EXPECT_EQ(lines[i].find("stage"), std::string::npos) << lines[i];
        } else {
            // Position 0 and a single line break together mean that the expected line is all that
            // was printed.
            EXPECT_EQ(lines[i].find(want), 0u) << lines[i];
            EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '\n'), 1) << lines[i];
        }
    }
}

// Prepares a known light row for stage 2 and a camera with a known angle, so colours and
// directions can be worked out by hand.
class BattleFxLights : public ::testing::Test {
  protected:
    void SetUp() override {
        Testing::FillTrigTables();
        std::memset(BattleFxStageLights, 0, sizeof BattleFxStageLights);
        // Three groups of four bytes: light 1, light 2, ambient. The fourth byte of each is 9 and
        // must not turn up in a colour. The row lies at byte 24, which is stage 2 times 12.
        const uint8_t row[12] = {200, 100, 50, 9, 10, 20, 40, 9, 30, 60, 90, 9};
        std::memcpy(&BattleFxStageLights[2 * 12], row, sizeof row);
        testing::internal::CaptureStderr();
        BattleFx_SetUpStage(2, nullptr, nullptr);  // no file: one line, values 0
        testing::internal::GetCapturedStderr();
        // The eye 45 degrees above the look-at point, straight along +z.
        camera_.target = Vec3f{0, 0, 0};
        camera_.eye = Vec3f{0, 100, 100};
        gSceneCurrentCamera = &camera_;
    }
    void TearDown() override {
        // The global points at a member of this fixture, so it must be cleared before the fixture
        // is destroyed.
        gSceneCurrentCamera = nullptr;
        BattleFx_ResetLightTints();
    }
    CameraNode camera_{};
};

TEST_F(BattleFxLights, CallbacksTakeTheStageRowTimesTheTints) {
    LightNode light1{}, light2{};
    AmbientNode ambient{};
    GraphNode* nodes[3] = {&light1.node, &light2.node, &ambient.node};
    auto colours = [&] {
        // Packs the separate ambient bytes like the light colours, R on top and the low byte 0, so
        // that all three compare as one list.
        return std::vector<uint32_t>{light1.color, light2.color,
                                     uint32_t(ambient.r) << 24 | uint32_t(ambient.g) << 16 | uint32_t(ambient.b) << 8};
    };
    auto run = [&](int32_t event) {
        BattleFx_Light1Callback(event, nodes[0]);
        BattleFx_Light2Callback(event, nodes[1]);
        BattleFx_AmbientCallback(event, nodes[2]);
    };
    const std::vector<uint32_t> table{0xC8643200u, 0x0A142800u, 0x1E3C5A00u};
    run(0);
    EXPECT_EQ(colours(), table) << "set-up: the table colours, R in the top byte";
    EXPECT_EQ(light1.pitch, 0) << "set-up leaves the direction";
    run(2);
    EXPECT_EQ(colours(), table) << "white tints: the table colours exactly";
    // Light 2 points opposite to light 1: both its angles are 0x8000 further on, modulo 0x10000.
    // For the yaw, 0xE000 + 0x8000 wraps to 0x6000.
    EXPECT_EQ(light1.pitch, 0x4000);
    EXPECT_EQ(light1.yaw, 0xE000);
    EXPECT_EQ(light2.pitch, 0xC000);
    EXPECT_EQ(light2.yaw, 0x6000);
    // One tint row per light, in the order light 1, light 2, ambient. Each channel is colour *
    // tint / 255, rounded down: 50 * 254 / 255 is 49.8 and gives 0x31, 30 * 128 / 255 gives 0x0F,
    // and 90 * 51 / 255 gives 0x12.
    const uint8_t tints[3][3] = {{255, 255, 254}, {0, 0, 0}, {128, 255, 51}};
    std::memcpy(gBattleFxLightTints, tints, sizeof tints);
    run(2);
    EXPECT_EQ(colours(), (std::vector<uint32_t>{0xC8643100u, 0, 0x0F3C1200u}));

    // The node is null, so the pass callbacks must work without it. Pass 3 is set before pass 0,
    // so that the return to 0 is a real change.
    BattleFx_DrawPass3Callback(0, nullptr);
    EXPECT_EQ(gBattleFxDrawPass, 0) << "set-up changes no pass";
    BattleFx_DrawPass3Callback(2, nullptr);
    EXPECT_EQ(gBattleFxDrawPass, 3);
    BattleFx_DrawPass0Callback(2, nullptr);
    EXPECT_EQ(gBattleFxDrawPass, 0);
}

TEST(BattleFxTintCallback, AnObjectTakesTheSceneScaleAndTint) {
    ModelObject object{};
    object.node.kind = kNodeObject;
    BattleFx_SetSceneTint(10, 20, 30, 40);
    BattleFx_SetSceneScale(1.5f);
    ModelLib_TintCallback(0, &object.node);
    EXPECT_EQ(object.blend_color, 0u) << "only before the node draws";
    ModelLib_TintCallback(2, &object.node);
    // One byte per channel in the order of the call, the first on top: 10, 20, 30, 40 become 0A,
    // 14, 1E, 28.
    EXPECT_EQ(object.blend_color, 0x0A141E28u);
    EXPECT_EQ(object.scale.x, 1.5f);
    EXPECT_EQ(object.scale.z, 1.5f);
    // A bare GraphNode has no room for a scale or a blend colour, so the callback must check the
    // kind before it writes, or it would write past the node.
    GraphNode group{};
    ModelLib_TintCallback(2, &group);  // not an object: nothing
    // Tint and scale are globals and no fixture resets them, so the test does it itself.
    BattleFx_SetSceneTint(255, 255, 255, 0);
    BattleFx_SetSceneScale(1.0f);
}

TEST(BattleFxIconFrame, TheCallbackLoadsTheDrawnSidesFrame) {
    KernelTesting::SmallHeap heap{1u << 18};
    Gfx_AllocDisplayLists(0x1000, 0);
    // Room for four frames of 32 by 32 pixels at 16 bits each, so frame 2 lies inside the buffer.
    std::vector<uint16_t> pixels(32 * 32 * 4);
    GfxImage image{};
    Gfx_InitImage(&image, 0, 2, 32, 32, pixels.data());
    gBattleScene.iconImageRecords[1] = &image;
    // The callback gets no side number; it has to find side 1 from the object being drawn, and
    // only that side has an image here.
    gSceneCurrentObject = &gBattleScene.fighters[1].echoA;
    GraphNode node{};
    node.callback_value = 2;
    const Gfx* start = gGfxWritePos;
    BattleFx_IconFrameCallback(2, &node);
    EXPECT_EQ(gGfxWritePos, start) << "only event 5 loads";
    BattleFx_IconFrameCallback(5, &node);
    // Frame 2 starts 2 * 32 * 32 pixels in, at two bytes each: 4096 bytes after the first.
    const uint64_t frame2 = reinterpret_cast<uint64_t>(image.pixels) + 2 * 32 * 32 * 2;
    EXPECT_TRUE(Testing::CaptureSince(start).Matches({
        {0xFD10001Fu, frame2},
        {0xF5100000u, 0x07080200u},
        {0xE6000000u, 0},
        {0xF4000000u, 0x0707C07Cu},
        {0xE7000000u, 0},
        {0xF5101000u, 0x00080200u},
        {0xF2000000u, 0x0007C07Cu},
    }));
    // The scene record points at a local image, so both globals are cleared before it goes. The
    // heap was declared first and is destroyed last, so it still exists when the display lists are
    // freed.
    gSceneCurrentObject = nullptr;
    gBattleScene.iconImageRecords[1] = nullptr;
    Gfx_FreeDisplayLists();
}

}  // namespace
