/*
 * Checks the text fitting as plain arithmetic and the overlay windows by what they draw. The first
 * test runs text_fit_plan over a table of widths and times. The others use a fixture with a
 * headless GUI: they create the overlays, post snapshots to the mailboxes, draw a frame and
 * compare its vertex count with that of a frame without content. Settings, mailboxes and
 * environment values are shared by the whole process, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

#include "port/enhancements/Cards.h"
#include "port/enhancements/EnhancementSettings.h"
#include "port/enhancements/Mailboxes.h"
#include "port/enhancements/gui/Overlays.h"
#include "port/runtime/rt_env.h"
#include "testing/HeadlessGui.h"
#include "testing/StubWindow.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/window/gui/GuiWindow.h"

namespace {

TEST(TextFit, PlansByOverflow) {
    const struct {
        // The first six fields are the arguments of text_fit_plan in order, the last four the
        // expected plan. Mode 0 leaves the text alone, 1 narrows the spaces (5 over two spaces is
        // 2.5 each), 2 scales it and 3 scrolls it.
        float text, box;
        int spaces;
        float space, size;
        double time;
        int mode;
        float scale, squeeze, offset;
    } cases[] = {
        {90, 100, 2, 10, 10, 0, 0, 1, 0, 0},              // fits
        {90, 0, 2, 10, 10, 0, 0, 1, 0, 0},                // no box
        {105, 100, 2, 10, 10, 0, 1, 1, 2.5f, 0},          // 5 over two spaces of 10: narrower spaces
        {108, 100, 1, 10, 10, 0, 2, 100.0f / 108, 0, 0},  // 8 over one space of 10: scaled
        {108, 100, 0, 10, 10, 0, 2, 100.0f / 108, 0, 0},
        // 100 over at size 10: 5 s of travel, a half period of 5.75 s.
        {200, 100, 3, 10, 10, 0.5, 3, 1, 0, 0},     // waits
        {200, 100, 3, 10, 10, 3.25, 3, 1, 0, 50},   // half-way left
        {200, 100, 3, 10, 10, 5.75, 3, 1, 0, 100},  // the end shows
        {200, 100, 3, 10, 10, 9.0, 3, 1, 0, 50},    // half-way back
        {200, 100, 3, 10, 10, -1.0, 3, 1, 0, 20},   // a negative time counts within the period
        {200, 100, 3, 10, 0, 1.25, 3, 1, 0, 50},    // no size: 1 s of travel
    };
    // The scrolling rows add up as a wait of 0.75 s and then 5 s of travel at 20 per second, each
    // way. At 3.25 s the text has moved for 2.5 s, hence 50. A time of -1 is 10.5 in the period of
    // 11.5 s: 4 s into the way back, so 100 - 80 = 20.
    for (const auto& c : cases) {
        const TextFitPlan plan = text_fit_plan(c.text, c.box, c.spaces, c.space, c.size, c.time);
        EXPECT_EQ(plan.mode, c.mode) << c.text << " in " << c.box << " at " << c.time;
        EXPECT_NEAR(plan.scale, c.scale, 1e-5) << c.text << " in " << c.box;
        EXPECT_NEAR(plan.squeeze, c.squeeze, 1e-5) << c.text << " in " << c.box;
        EXPECT_NEAR(plan.offset, c.offset, 1e-3) << c.text << " in " << c.box << " at " << c.time;
    }
}

class OverlayWindows : public testing::Test {
protected:
    void SetUp() override {
        CVarBridgeSetInstance(env.cvars);
        enh_overlays_reset_for_tests();
        enh_mailboxes_reset_for_tests();
        window = std::make_shared<Testing::StubWindow>(gui, env.config);
        env.context->GetChildren().Add(window);
        window->Init();
        gui->Init();
        // With a 4:3 picture this size leaves 240 pixels on either side, above the 194.4 the
        // summary bars ask for.
        gui->displaySize = ImVec2(1920, 1080);
    }
    void TearDown() override {
        gui->ShutdownImGui();
        CVarBridgeSetInstance(nullptr);
        // Set by the snapshot test. The reset after it drops values already read, so the next test
        // does not see the seeded cup turned on.
        unsetenv("PORT_SEEDED_CUP");
        rt_env_reset_for_tests();
        enh_overlays_reset_for_tests();
        enh_mailboxes_reset_for_tests();
    }
    // Vertices the GUI draws in one frame, over every window and the foreground.
    int Vertices() {
        gui->BeginGuiFrame();
        gui->Draw();
        // Counted between Draw and FinishGuiFrame, while the buffers hold this frame's vertices.
        int count = ImGui::GetForegroundDrawList()->VtxBuffer.Size;
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            // ImGui keeps windows that were not begun in this frame in its list, with their old
            // draw lists. Without this check a bar that had stopped drawing would still be
            // counted.
            if (w->Active) {
                count += w->DrawList->VtxBuffer.Size;
            }
        }
        gui->FinishGuiFrame();
        return count;
    }

    Testing::GuiContext env;
    std::shared_ptr<Testing::HeadlessGui> gui = std::make_shared<Testing::HeadlessGui>();
    std::shared_ptr<Testing::StubWindow> window;
};

// The call without a GUI must make nothing and must not use up the one creation: the next call
// still has to add both windows. Their visibility settings then read 1.
TEST_F(OverlayWindows, MadeOnceAndShown) {
    enh_create_overlays(nullptr);
    EXPECT_EQ(gui->GetGuiWindow("Summary bars"), nullptr);
    enh_create_overlays(gui.get());
    enh_create_overlays(gui.get());
    for (const char* name : {"Summary bars", "Challenge Cup seed"}) {
        auto made = gui->GetGuiWindow(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->IsVisible()) << name;
    }
    EXPECT_EQ(CVarGetInteger("gEnhancements.SummaryBarsOverlay", 0), 1);
    EXPECT_EQ(CVarGetInteger("gEnhancements.SeedEntryOverlay", 0), 1);
}

TEST_F(OverlayWindows, DrawOnlyFromAFreshSnapshotWithRoomBesideThePicture) {
    enh_create_overlays(gui.get());
    // The count without any snapshot. The checks below compare with it, by equality for "draws
    // nothing" and by wide gaps otherwise, since exact counts depend on font and shapes.
    const int empty = Vertices();
    SummarySnapshot s{};
    card_set_init(&s.sides[0], 3, 3, 0);
    card_set_init(&s.sides[1], 2, 2, 1);
    enh_post_summary(s);
    const int cards = Vertices();
    EXPECT_GT(cards, empty + 100) << "cards in both margins";
    // The picture is 4 / 3 * 1080 = 1440 wide, the whole window, so the margin is 0.
    gui->displaySize = ImVec2(1440, 1080);
    EXPECT_EQ(Vertices(), empty) << "a 4:3 window leaves no margins";
    gui->displaySize = ImVec2(1920, 1080);
    CVarSetInteger("gEnhancements.SummaryBars", 0);
    EXPECT_EQ(Vertices(), empty) << "the bars are off";
    CVarSetInteger("gEnhancements.SummaryBars", 1);
    // Snapshot fields are read within their sizes: full texts, counts above six, any digit.
    std::memset(s.nicknames, 'W', sizeof s.nicknames);
    std::memset(s.moveNames, 'M', sizeof s.moveNames);
    std::memset(s.itemNames, 'I', sizeof s.itemNames);
    // The fills leave no terminating zero in the texts, and this count is far beyond the arrays'
    // cards. Draw must cut it to six, and each text must end at its field's size.
    s.sides[1].count = 200;
    enh_post_summary(s);
    EXPECT_GT(Vertices(), cards);
    // Empties the summary mailbox, so that the counts below come from the seed entry alone.
    enh_mailboxes_reset_for_tests();

    SeedEntrySnapshot seed{0, 0.0f, 0, 0, 1, 0};
    enh_post_seed_entry(seed);
    EXPECT_EQ(Vertices(), empty) << "the seeded cup is off";
    setenv("PORT_SEEDED_CUP", "1", 1);
    // Needed after setenv for the new value to be read.
    rt_env_reset_for_tests();
    EXPECT_GT(Vertices(), empty) << "the hint";
    seed.open = 1;
    seed.opening = 0.5f;
    enh_post_seed_entry(seed);
    const int opening = Vertices();
    EXPECT_GT(opening, empty);
    // The limit separates the two stages: half open adds fewer than 150 vertices, while the full
    // panel below must add over 300 more.
    EXPECT_LT(opening, empty + 150) << "only the growing background";
    seed.opening = 1.0f;
    seed.digit = 9;
    enh_post_seed_entry(seed);
    EXPECT_GT(Vertices(), opening + 300) << "the whole panel";
}

}  // namespace
