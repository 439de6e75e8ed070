// The scene's frame steps and draw, the pause switch, the side icons' renders, the divider between
// the two views, the background clear with the scene tint and the fighter module's passes, on a
// small heap with the lists read back as commands.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "models/scene_draw.h"
#include "pending_fakes.h"
#include "host/address/link_tables.h"
#include "testing/DlCapture.h"

namespace {

// Steps, draws and clears a zeroed battle scene, then checks what is left in the scene and in the
// display list. The fixture installs a one-row action table whose slot adds to this per-side
// counter, so a test can tell whether a pass ran the fighters' slots or skipped them. Drawing is
// checked by noting the list's write position, running the code and decoding the commands between
// the two positions. The scene, action table, tint, pad and counters are globals, so SetUp has to
// rebuild them before a test body runs.
int gSlotRuns[2];
void CountRun(BattleFxFighter* f) { gSlotRuns[Battle_IsOpponentSide(f)]++; }

class BattleFxFrameTest : public ::testing::Test {
  protected:
    // The order matters: the scene is zeroed before its record, fighters and built flag are filled
    // in, and the action table is in place before the fighters are given action 0. The display
    // lists are allocated before Gfx_SetColorImage, which is handed the list's write position.
    void SetUp() override {
        link_install(&game_link);
        TurnRec_Reset();
        std::memset(&gBattleScene, 0, sizeof(gBattleScene));
        gBattleScene.record = &gTurnRing.playing;
        BattleFx_EffectProcess(0, nullptr, 0);  // the effect pools on this test's heap, not an earlier one's
        Gfx_AllocDisplayLists(0x8000, 0);
        Gfx_InitImage(&screen_, 0, 2, 320, 240, pixels_.data());
        Gfx_InitImage(&depth_, 0, 2, 320, 240, depthPixels_.data());
        Gfx_AttachDepthImage(&screen_, &depth_);
        Gfx_SetColorImage(&gGfxWritePos, &screen_);
        // Static because the global action table keeps a pointer to this row after SetUp returns.
        static FxActionRow rows[1] = {{CountRun}};
        gBattleFxActions = FxActionTable{rows, 1};
        gSlotRuns[0] = gSlotRuns[1] = 0;
        for (int side = 0; side < 2; side++) BattleFx_SetFighterAction(&gBattleScene.fighters[side], 0);
        gBattleFxTint = FxSceneTint{255, 255, 255, 0, 1.0f};
        gBattleFxBackground = 0;
        pad_ = InputPad{};
        // PutPad swaps the fixture's pad in and returns the one it replaced, which TearDown puts
        // back before pad_ is destroyed.
        savedPad_ = KernelTesting::PutPad(0, &pad_);
        gBattleScene.built = 1;
    }
    void TearDown() override {
        KernelTesting::PutPad(0, savedPad_);
        gBattleFxActions = FxActionTable{};
        Gfx_ResetColorImage();  // the screen image dies with the fixture
        Gfx_FreeDisplayLists();
        // The aspect setting outlives a fixture and the divider test changes it, so it is written
        // again here for the next test.
        KernelTesting::SetEnv("PORT_ASPECT", "");
    }
    const Gfx* Mark() const { return gGfxWritePos; }
    // Decodes from start up to the present write position, so start must be a Mark() taken earlier
    // in the same list.
    std::vector<Testing::DlCommand> Since(const Gfx* start) const {
        return Testing::DlCapture(start, gGfxWritePos, Testing::DlCapture::Calls::kKeep).Commands();
    }
    // The default mask compares only the top byte, the command's opcode. Passing 0xFFFF0000
    // compares the upper half instead, which picks out tag commands such as 0x0052 whatever code
    // their lower half carries.
    static int Count(const std::vector<Testing::DlCommand>& commands, uint32_t w0, uint32_t mask = 0xFF000000u) {
        int n = 0;
        for (const auto& c : commands) n += (c.w0 & mask) == (w0 & mask);
        return n;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    KernelTesting::SmallHeap heap_{1u << 20};
    std::vector<uint16_t> pixels_ = std::vector<uint16_t>(320 * 240);
    std::vector<uint16_t> depthPixels_ = std::vector<uint16_t>(320 * 240);
    GfxImage screen_{}, depth_{};
    InputPad pad_{};
    InputPad* savedPad_ = nullptr;
};

// The pad is edited by hand between steps: a pressed word left at 0x1000 counts as a new press at
// the next pausable step, and 0 means no press. The switch therefore goes 1, 1, 0, 1 over the four
// pausable steps.
TEST_F(BattleFxFrameTest, StartTogglesPauseAndTheNormalStepClearsIt) {
    pad_.pressed = 0x1000;
    BattleFx_StepScenePausable();
    EXPECT_EQ(gBattleScene.pauseSwitch, 1);
    EXPECT_EQ(gSlotRuns[0], 0);  // paused: no slots
    pad_.pressed = 0;
    BattleFx_StepScenePausable();
    EXPECT_EQ(gBattleScene.pauseSwitch, 1);
    pad_.pressed = 0x1000;
    BattleFx_StepScenePausable();
    EXPECT_EQ(gBattleScene.pauseSwitch, 0);
    // The step that lifts the pause also runs the slots, so the count is already 1 here.
    EXPECT_EQ(gSlotRuns[0], 1);
    EXPECT_EQ(gSlotRuns[1], 1);
    BattleFx_StepScenePausable();  // START again: paused
    EXPECT_EQ(gBattleScene.pauseSwitch, 1);
    pad_.pressed = 0;
    // BattleFx_StepScene drops the pause without any START press and runs the slots in the same
    // call, which takes the count from 1 to 2.
    BattleFx_StepScene();
    EXPECT_EQ(gBattleScene.pauseSwitch, 0);
    EXPECT_EQ(gSlotRuns[0], 2);
}

TEST_F(BattleFxFrameTest, APausedPassStartsThePendingEventButRunsNoSlotsAndNoDelay) {
    BattleTurnRecord& r = gTurnRing.playing;
    gBattleScene.pauseSwitch = 1;
    r.pending = 1;
    r.event = 500;  // starts no action
    BattleFx_FighterModule(30);
    EXPECT_EQ(r.pending, 0);
    // The event sets the delay to 100 and the paused pass leaves it whole. The first pass after
    // the pause makes it 99.
    EXPECT_EQ(r.busyFrames, 100);
    EXPECT_EQ(gSlotRuns[0] + gSlotRuns[1], 0);
    EXPECT_EQ(gBattleScene.fighters[0].stepFlags & 1, 1);
    EXPECT_EQ(gBattleScene.fighters[1].stepFlags & 1, 1);
    gBattleScene.pauseSwitch = 0;
    BattleFx_FighterModule(30);
    EXPECT_EQ(r.busyFrames, 99);
    EXPECT_EQ(gSlotRuns[0], 1);
    BattleFx_FighterModule(2);
    // Passes 30 and 2 both count the delay down and run the slots, while pass 5 does neither. From
    // 100, one pass of each kind leaves 98.
    EXPECT_EQ(r.busyFrames, 98);
    EXPECT_EQ(gBattleScene.fighters[0].stepFlags & 1, 0);
    // Two unpaused passes have run, so the action is at frame 2; the paused pass did not advance
    // it.
    EXPECT_EQ(gBattleScene.fighters[0].actionFrame, 2);
    BattleFx_FighterModule(5);  // nothing
    EXPECT_EQ(gSlotRuns[0], 2);
}

TEST_F(BattleFxFrameTest, APausedDrawHoldsTheFrameCounter) {
    const auto before = gGameFrameNumber;
    BattleFx_DrawScene();
    // The sum is cast back to the counter's own type so that the comparison still holds when the
    // counter wraps.
    EXPECT_EQ(gGameFrameNumber, decltype(gGameFrameNumber)(before + 1));
    gBattleScene.pauseSwitch = 1;
    BattleFx_DrawScene();
    EXPECT_EQ(gGameFrameNumber, decltype(gGameFrameNumber)(before + 1));
    gBattleScene.built = 0;  // a scene that failed to build draws nothing
    // The pause is lifted so that only the cleared built flag can be what stops the counter and
    // the drawing.
    gBattleScene.pauseSwitch = 0;
    const Gfx* start = Mark();
    BattleFx_DrawScene();
    EXPECT_EQ(gGameFrameNumber, decltype(gGameFrameNumber)(before + 1));
    EXPECT_EQ(Mark(), start);
}

TEST_F(BattleFxFrameTest, BackgroundClearAndTint) {
    struct Case {
        // Wider than a 16-bit colour because -1 and 0x10000, both outside that range, are cases of
        // their own and give black.
        int32_t value;
        FxSceneTint tint;
        bool fill;
        uint16_t colour;
    };
    // The last case mixes green 31 with black at strength 128: 31 x 8 + 7 = 255, 255 x 127 =
    // 32385, and 32385 / 2040 gives 15, so the pixel is 15 << 6 with the alpha bit, 0x03C1.
    const Case cases[] = {
        {0, {255, 255, 255, 0, 1}, false, 0},         // depth only
        {-1, {255, 255, 255, 0, 1}, true, 1},         // black
        {0x10000, {255, 255, 255, 0, 1}, true, 1},    // black
        {0xF800, {255, 255, 255, 0, 1}, true, 0xF801},  // red, the alpha bit forced
        {0xF800, {0, 0, 255, 255, 1}, true, 0x003F},  // strength 255: the tint colour
        {0x07C0, {0, 0, 0, 128, 1}, true, uint16_t((((31 * 8 + 7) * 127) / 2040) << 6 | 1)},
    };
    for (const Case& c : cases) {
        gBattleFxBackground = c.value;
        gBattleFxTint = c.tint;
        const Gfx* start = Mark();
        BattleFx_ClearBackground();
        const auto commands = Since(start);
        ASSERT_FALSE(commands.empty());
        // The depth clear fills the depth image with 0xFFFC first in both forms.
        int fills = 0;
        uint16_t colour = 0;
        for (const auto& command : commands) {
            // 0xF7 sets the fill colour. The depth clear comes first, so the last value kept is
            // the background's whenever there are two.
            if ((command.w0 >> 24) == 0xF7) {
                fills++;
                colour = uint16_t(command.w1);
            }
        }
        EXPECT_EQ(fills, c.fill ? 2 : 1) << c.value;
        if (c.fill) {
            EXPECT_EQ(colour, c.colour) << std::hex << c.value;
        }
    }
    gBattleFxTint = FxSceneTint{10, 20, 30, 0, 1};
    // At strength 0 the colour passes through and only its lowest bit is forced on.
    EXPECT_EQ(BattleFx_TintColour16(0x1234), 0x1235);
}

TEST_F(BattleFxFrameTest, DividerInFourThreeAndWide) {
    CameraNode main{}, second{};
    gBattleScene.mainView = &main;
    gBattleScene.secondView = &second;
    const Gfx* start = Mark();
    BattleFx_DrawScene();
    EXPECT_EQ(Count(Since(start), 0x00520000, 0xFFFF0000), 0);  // the second view hidden: no divider
    EXPECT_EQ(Count(Since(start), 0xE4000000), 0);
    // Bit 0x10 of the node flags makes the second view count as shown.
    second.node.flags |= 0x10;
    BattleCameraControl control{};
    gBattleCamSecond = &control;
    for (const char* aspect : {"4:3", "16:9"}) {
        KernelTesting::SetEnv("PORT_ASPECT", aspect);
        const bool wide = std::strcmp(aspect, "16:9") == 0;
        // The second view takes the lower half, from y 120, so the divider is horizontal. Only the
        // wide screen brackets it with codes 3 and 0.
        BattleCam_SetViewRect(&control, 0, 120, 320, 120);
        start = Mark();
        BattleFx_DrawScene();
        auto commands = Since(start);
        std::vector<uint32_t> tags;
        for (const auto& c : commands) {
            if ((c.w0 & 0xFFFF0000u) == 0x00520000u) tags.push_back(c.w0 & 0xFFFF);
        }
        const std::vector<uint32_t> expected = wide ? std::vector<uint32_t>{3, 0} : std::vector<uint32_t>{};
        EXPECT_EQ(tags, expected) << aspect;
        EXPECT_GT(commands.size(), 4u);
        // A vertical divider when the view's y is 0: no tags in either shape.
        BattleCam_SetViewRect(&control, 160, 0, 160, 240);
        start = Mark();
        BattleFx_DrawScene();
        commands = Since(start);
        int vertical = 0;
        for (const auto& c : commands) vertical += (c.w0 & 0xFFFF0000u) == 0x00520000u;
        EXPECT_EQ(vertical, 0);
    }
    // control is a local, so the global pointer to it is dropped before the test returns.
    gBattleCamSecond = nullptr;
}

TEST_F(BattleFxFrameTest, AnIconRendersOnlyInTheFrameAfterAModelChange) {
    CameraNode cameras[2]{};
    gBattleScene.iconCameras[0] = &cameras[0];
    gBattleScene.iconCameras[1] = &cameras[1];
    // Icon images as the build makes them.
    static uint16_t icon[2][32 * 32];
    static GfxImage images[2];
    for (int side = 0; side < 2; side++) Gfx_InitImage(&images[side], 0, 2, 32, 32, icon[side]);
    // Runs one scene step and counts the fill colours set to 0x4A53, which appear once for each
    // icon rendered.
    auto renders = [&] {
        const Gfx* start = Mark();
        BattleFx_StepScene();
        int n = 0;
        for (const auto& c : Since(start)) n += (c.w0 >> 24) == 0xF7 && uint16_t(c.w1) == 0x4A53;
        return n;
    };
    // Without the build's images nothing renders; the camera's ask stays.
    BattleFx_SetUpIconView(&cameras[1], &gBattleScene.fighters[1]);
    // Bit 0x10 is the camera's request for a render. It survives steps that have no image to draw
    // into and is cleared by the step that renders.
    EXPECT_EQ(cameras[1].node.flags & 0x10, 0x10);
    EXPECT_EQ(renders(), 0);
    for (int side = 0; side < 2; side++) gBattleScene.iconImageRecords[side] = &images[side];
    EXPECT_EQ(renders(), 1);  // the frame after the change
    EXPECT_EQ(cameras[1].node.flags & 0x10, 0);
    EXPECT_EQ(renders(), 0);
    EXPECT_EQ(renders(), 0);
    BattleFx_SetUpIconView(&cameras[0], &gBattleScene.fighters[0]);
    BattleFx_SetUpIconView(&cameras[1], &gBattleScene.fighters[1]);
    // Both requests are served in a single step, not one per frame.
    EXPECT_EQ(renders(), 2);
    EXPECT_EQ(renders(), 0);
    // The render draws into the icon's image and puts the screen back.
    BattleFx_SetUpIconView(&cameras[0], &gBattleScene.fighters[0]);
    const Gfx* start = Mark();
    BattleFx_StepScene();
    const auto commands = Since(start);
    int images_set = 0;
    // 0xFF sets the colour image: once to the icon's image and once back to the screen.
    for (const auto& c : commands) images_set += (c.w0 >> 24) == 0xFF;
    EXPECT_EQ(images_set, 2);
    EXPECT_EQ(Gfx_GetColorImage(), &screen_);
    EXPECT_EQ(cameras[0].width, 0);  // the viewport words as they were
}

}  // namespace
