/*
 * Checks the overlays without reading pixels: a headless GUI runs frames and the tests look at the
 * vertices these leave in ImGui's draw lists. Text fitting is checked on its own from a table of
 * widths and times. The window tests post a snapshot to a mailbox, run a frame, and then count the
 * vertices or pick them out by colour. A posted snapshot stays in place for later frames, and
 * settings and environment variables outlive a test too, so the fixture resets them around each
 * one.
 */
#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "host/enhancements/Cards.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/enhancements/Mailboxes.h"
#include "app/enhancements_gui/Overlays.h"
#include "host/runtime/rt_env.h"
#include "testing/HeadlessGui.h"
#include "testing/StubWindow.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/window/gui/GuiWindow.h"

namespace {

// In the scrolling rows half a period is a wait of 0.75 s and then the travel. At 3.25 s, 2.5 s of
// the 5 s have passed, so the offset is 50 of 100. At 9.0 s the way back has run 9 - 5.75 - 0.75 =
// 2.5 s, which gives 50 again. A time of -1 wraps to 10.5 s in the period of 11.5 s: 4 s into the
// way back, 100 - 80 = 20.
TEST(TextFit, PlansByOverflow) {
    const struct {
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
    // The settings bridge is set first, so that whatever reads a setting later finds this test's
    // own variables. The display size comes last and gives a 4:3 picture 1440 wide, with margins
    // of 240 on both sides.
    void SetUp() override {
        CVarBridgeSetInstance(env.cvars);
        enh_overlays_reset_for_tests();
        enh_mailboxes_reset_for_tests();
        window = std::make_shared<Testing::StubWindow>(gui, env.config);
        env.context->GetChildren().Add(window);
        window->Init();
        gui->Init();
        gui->displaySize = ImVec2(1920, 1080);
    }
    void TearDown() override {
        gui->ShutdownImGui();
        CVarBridgeSetInstance(nullptr);
        // The environment belongs to the process, so a variable left set would switch an overlay
        // in the next test. The reset after it makes the runtime read the environment anew.
        unsetenv("PORT_SEEDED_CUP");
        unsetenv("PORT_TRAINER_MEMORY");
        rt_env_reset_for_tests();
        enh_overlays_reset_for_tests();
        enh_mailboxes_reset_for_tests();
    }
    // Vertices the GUI draws in one frame, over every window and the foreground.
    int Vertices() {
        gui->BeginGuiFrame();
        gui->Draw();
        int count = ImGui::GetForegroundDrawList()->VtxBuffer.Size;
        // ImGui keeps windows of earlier frames in this list together with their old draw lists.
        // Without the check of Active, a window that is no longer drawn would still be counted.
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows) {
            if (w->Active) {
                count += w->DrawList->VtxBuffer.Size;
            }
        }
        gui->FinishGuiFrame();
        return count;
    }

    // The foreground's vertices of one frame (where the memory screen draws; the frame's start
    // draws the windows).
    std::vector<ImDrawVert> Foreground() {
        gui->BeginGuiFrame();
        const ImVector<ImDrawVert>& v = ImGui::GetForegroundDrawList()->VtxBuffer;
        // Copied before the frame ends, because the buffer belongs to ImGui and is filled anew in
        // the next frame.
        std::vector<ImDrawVert> out(v.begin(), v.end());
        gui->FinishGuiFrame();
        return out;
    }

    Testing::GuiContext env;
    std::shared_ptr<Testing::HeadlessGui> gui = std::make_shared<Testing::HeadlessGui>();
    std::shared_ptr<Testing::StubWindow> window;
};

TEST_F(OverlayWindows, MadeOnceAndShown) {
    enh_create_overlays(nullptr);
    EXPECT_EQ(gui->GetGuiWindow("Summary bars"), nullptr);
    enh_create_overlays(gui.get());
    enh_create_overlays(gui.get());
    for (const char* name : {"Summary bars", "Trainer memory", "Challenge Cup seed"}) {
        auto made = gui->GetGuiWindow(name);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->IsVisible()) << name;
    }
    // The fallback is 0, so a 1 can only come from a variable that is really set.
    EXPECT_EQ(CVarGetInteger("gEnhancements.SummaryBarsOverlay", 0), 1);
    EXPECT_EQ(CVarGetInteger("gEnhancements.SeedEntryOverlay", 0), 1);
    EXPECT_EQ(CVarGetInteger("gEnhancements.TrainerMemoryOverlay", 0), 1);
}

TEST_F(OverlayWindows, DrawOnlyFromAFreshSnapshotWithRoomBesideThePicture) {
    enh_create_overlays(gui.get());
    // The baseline for the test: the windows exist but have no snapshot. Later counts are compared
    // with it and not with zero, so vertices that do not come from a snapshot cancel out.
    const int empty = Vertices();
    SummarySnapshot s{};
    card_set_init(&s.sides[0], 3, 3, 0);
    card_set_init(&s.sides[1], 2, 2, 1);
    enh_post_summary(s);
    const int cards = Vertices();
    EXPECT_GT(cards, empty + 100) << "cards in both margins";
    // 1080 x 4 / 3 = 1440, so the picture takes the whole width and the cards have no room,
    // although their snapshot is still posted.
    gui->displaySize = ImVec2(1440, 1080);
    EXPECT_EQ(Vertices(), empty) << "a 4:3 window leaves no margins";
    gui->displaySize = ImVec2(1920, 1080);
    CVarSetInteger("gEnhancements.SummaryBars", 0);
    EXPECT_EQ(Vertices(), empty) << "the bars are off";
    CVarSetInteger("gEnhancements.SummaryBars", 1);
    // Snapshot fields are read within their sizes: full texts, counts above six, any digit.
    std::memset(s.nicknames, 'W', sizeof s.nicknames);
    // As with the nicknames, the fill overwrites the terminating zero too, so the end of the text
    // has to come from the field's size.
    std::memset(s.moveNames, 'M', sizeof s.moveNames);
    std::memset(s.itemNames, 'I', sizeof s.itemNames);
    s.sides[1].count = 200;
    enh_post_summary(s);
    EXPECT_GT(Vertices(), cards);
    // Removes the summary, so that the counts below can be compared with the empty baseline again.
    enh_mailboxes_reset_for_tests();

    SeedEntrySnapshot seed{0, 0.0f, 0, 0, 1, 0};
    enh_post_seed_entry(seed);
    EXPECT_EQ(Vertices(), empty) << "the seeded cup is off";
    setenv("PORT_SEEDED_CUP", "1", 1);
    // The seed snapshot is not posted again: between this frame and the one before, only the
    // environment variable differs.
    rt_env_reset_for_tests();
    EXPECT_GT(Vertices(), empty) << "the hint";
    seed.open = 1;
    seed.opening = 0.5f;
    enh_post_seed_entry(seed);
    const int opening = Vertices();
    EXPECT_GT(opening, empty);
    EXPECT_LT(opening, empty + 150) << "only the growing background";
    seed.opening = 1.0f;
    // Past the last of the panel's eight digits (0 to 7); the panel must still draw in full.
    seed.digit = 9;
    enh_post_seed_entry(seed);
    EXPECT_GT(Vertices(), opening + 300) << "the whole panel";
}

// The memory screen's 640 x 480 space over the 4:3 picture of a 1920 x 1080 window.
struct Drawn {
    int count = 0;
    // The bounds start inside out, so the first matching vertex sets all four. With no match they
    // stay that way, and the box means something only when count is above 0.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // virtual units
};
// Finds an element by its exact packed colour, alpha included, so the transparent outer vertices
// of smoothed edges do not widen the box. Pixels become virtual units by taking off the 240-pixel
// margin and dividing by 1080 / 480 = 2.25: pixel (1635, 1017) is (620, 452).
Drawn InColour(const std::vector<ImDrawVert>& vertices, ImU32 colour) {
    Drawn d;
    for (const ImDrawVert& v : vertices) {
        if (v.col != colour) {
            continue;
        }
        const float x = (v.pos.x - 240.0f) / 2.25f;
        const float y = v.pos.y / 2.25f;
        d.count++;
        d.x0 = std::min(d.x0, x);
        d.y0 = std::min(d.y0, y);
        d.x1 = std::max(d.x1, x);
        d.y1 = std::max(d.y1, y);
    }
    return d;
}

// Takes arrays of exactly 32 characters. At most 31 are copied, so the zero from the memset always
// ends the text.
void Put(char (&field)[32], const char* text) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

// A fully open, fully opaque panel in which every trainer is met and a picture of -1 stands for
// none. The counts and the chosen row go in unchecked, so that tests can pass values out of range;
// the names and the team are filled whatever the counts say.
MemoryScreenSnapshot OpenPanel(int rows, int chosen, int entries) {
    MemoryScreenSnapshot s{};
    s.open = 1;
    s.opening = 1.0f;
    s.fade = 1.0f;
    s.rows = rows;
    s.chosen = chosen;
    s.picture = -1;
    for (int i = 0; i < 8; i++) {
        Put(s.names[i], "KADRO");
        s.met[i] = 1;
    }
    s.entries = entries;
    for (auto& e : s.team) {
        Put(e.name, "NOVA");
        e.species = 25;
        e.picture = -1;
        e.level = 50;
        Put(e.moves[0], "STRIKE");
        Put(e.moves[1], "-");
    }
    return s;
}

// These values must equal the overlay's own colours, since they are how the tests recognise its
// parts. They match at a fade of 1; a lower fade changes the alpha and with it the packed value.
constexpr ImU32 kChosen = IM_COL32(48, 80, 144, 255);
constexpr ImU32 kEntryRow = IM_COL32(32, 40, 64, 192);
constexpr ImU32 kTeamUnknown = IM_COL32(160, 160, 160, 255);
constexpr ImU32 kSpeciesNumber = IM_COL32(208, 216, 240, 255);

TEST_F(OverlayWindows, MemoryScreenFromPostedSnapshots) {
    enh_create_overlays(gui.get());
    EXPECT_TRUE(Foreground().empty()) << "nothing posted";

    // Closed: only the hint, right-aligned in the corner.
    MemoryScreenSnapshot s = OpenPanel(2, 0, 0);
    s.open = 0;
    enh_post_memory_screen(s);
    const std::vector<ImDrawVert> hint = Foreground();
    const Drawn box = InColour(hint, IM_COL32(0, 0, 0, 160));
    ASSERT_GT(box.count, 0);
    EXPECT_NEAR(box.x1, 620.0f, 0.5f);
    EXPECT_NEAR(box.y0, 452.0f, 0.5f);
    EXPECT_EQ(InColour(hint, IM_COL32(8, 12, 24, 240)).count, 0) << "no panel";
    // The trainer memory is on while its variable is unset, unlike the seeded cup, so the test has
    // to switch it off with "0".
    setenv("PORT_TRAINER_MEMORY", "0", 1);
    rt_env_reset_for_tests();
    EXPECT_TRUE(Foreground().empty()) << "the trainer memory is off";
    unsetenv("PORT_TRAINER_MEMORY");
    rt_env_reset_for_tests();
    for (const int rows : {0, -3}) {
        s.rows = rows;
        enh_post_memory_screen(s);
        EXPECT_TRUE(Foreground().empty()) << rows << " rows";
    }

    // Open with a fade of 0: the panel and its top line only.
    s = OpenPanel(1, 0, 0);
    s.fade = 0.0f;
    enh_post_memory_screen(s);
    const std::vector<ImDrawVert> bare = Foreground();
    EXPECT_GT(InColour(bare, IM_COL32(8, 12, 24, 240)).count, 0);
    EXPECT_GT(InColour(bare, IM_COL32(248, 216, 48, 255)).count, 0);
    for (const ImDrawVert& vertex : bare) {
        const ImU32 rgb = vertex.col & ~IM_COL32_A_MASK;  // edges fade to the same colour
        EXPECT_TRUE(rgb == IM_COL32(8, 12, 24, 0) || rgb == IM_COL32(248, 216, 48, 0)) << std::hex << vertex.col;
    }
    s.opening = 0.5f;
    enh_post_memory_screen(s);
    EXPECT_EQ(InColour(Foreground(), IM_COL32(248, 216, 48, 255)).count, 0) << "no line while it opens";

    // One trainer: a row of height 40; half the fade halves the alphas (truncated).
    s = OpenPanel(1, 0, 0);
    enh_post_memory_screen(s);
    std::vector<ImDrawVert> v = Foreground();
    Drawn chosen = InColour(v, kChosen);
    // The highlight runs from 79 to 115, which is 36 units: 4 of the row's 40 stay free as a gap.
    EXPECT_NEAR(chosen.y0, 79.0f, 0.5f);
    EXPECT_NEAR(chosen.y1, 115.0f, 0.5f);
    const Drawn unknown = InColour(v, kTeamUnknown);
    ASSERT_GT(unknown.count, 0) << "no team: its line";
    // The tolerance is wide because the box starts at the top of the glyphs, which need not be the
    // top of the line.
    EXPECT_NEAR(unknown.y0, 112.0f, 8.0f) << "without a picture the team starts at 112";
    s.fade = 0.5f;
    enh_post_memory_screen(s);
    // 255 x 0.5 = 127.5, cut to 127; rounding up would give 128 and find nothing.
    EXPECT_GT(InColour(Foreground(), IM_COL32(255, 255, 255, 127)).count, 0);

    // A chosen trainer not met: "Not met yet" at reduced alpha, no name on the right.
    s = OpenPanel(2, 1, 0);
    s.met[1] = 0;
    enh_post_memory_screen(s);
    v = Foreground();
    EXPECT_GT(InColour(v, IM_COL32(255, 255, 255, 144)).count, 0);
    // "Not met yet" has alpha 144, a different packed colour, so it does not count as white here.
    EXPECT_LT(InColour(v, IM_COL32(255, 255, 255, 255)).x1, 236.0f) << "white only left of the divider";
    s.met[1] = 1;
    enh_post_memory_screen(s);
    EXPECT_GT(InColour(Foreground(), IM_COL32(255, 255, 255, 255)).x1, 250.0f) << "the met trainer's name";

    // A chosen row outside the drawn rows: no highlight and nothing of the chosen trainer.
    for (const int row : {-1, 2, 8}) {
        s = OpenPanel(2, row, 3);
        enh_post_memory_screen(s);
        v = Foreground();
        EXPECT_EQ(InColour(v, kChosen).count, 0) << row;
        EXPECT_EQ(InColour(v, kEntryRow).count, 0) << row;
        EXPECT_EQ(InColour(v, kTeamUnknown).count, 0) << row;
        // Shows that the panel itself was drawn, so the zero counts above do not come from an
        // empty frame.
        EXPECT_GT(InColour(v, IM_COL32(64, 72, 96, 255)).count, 0) << "the divider";
    }

    // Team entries of 0 or less draw none of theirs; a creature without a picture shows its
    // number in three digits ("025": three glyphs).
    for (const int entries : {0, -4}) {
        enh_post_memory_screen(OpenPanel(2, 0, entries));
        v = Foreground();
        EXPECT_EQ(InColour(v, kEntryRow).count, 0) << entries;
        EXPECT_GT(InColour(v, kTeamUnknown).count, 0) << entries;
    }
    enh_post_memory_screen(OpenPanel(2, 0, 1));
    v = Foreground();
    // ImGui draws a glyph as a quad of four vertices, so three digits make 12.
    EXPECT_EQ(InColour(v, kSpeciesNumber).count, 3 * 4);
    const Drawn row = InColour(v, kEntryRow);
    EXPECT_NEAR(row.y0, 110.0f, 0.5f);
    EXPECT_NEAR(row.y1, 110.0f + 48.0f - 4.0f, 0.5f);
    EXPECT_EQ(InColour(v, kTeamUnknown).count, 0);

    // Counts above their limits and texts filling their whole fields: eight rows (their numbers
    // one glyph each), six entries, each text read within its field.
    s = OpenPanel(200, 7, 200);
    std::memset(s.names, 'W', sizeof s.names);
    for (auto& e : s.team) {
        std::memset(e.name, 'W', sizeof e.name);
        std::memset(e.moves, 'M', sizeof e.moves);
        std::memset(e.item, 'I', sizeof e.item);
        e.speedKnown = 1;
    }
    enh_post_memory_screen(s);
    v = Foreground();
    // "B: Back" counts as six glyphs because a space adds no vertices; with the eight row numbers
    // that makes 14 x 4 = 56.
    EXPECT_EQ(InColour(v, IM_COL32(192, 192, 192, 255)).count, (8 + 6) * 4) << "1 to 8, and B: Back";
    const Drawn rows = InColour(v, kEntryRow);
    // 110 + 6 x 48 - 4 = 394; a seventh entry would move the lower edge to 442.
    EXPECT_NEAR(rows.y1, 110.0f + 6.0f * 48.0f - 4.0f, 0.5f) << "six entries of 48";
    EXPECT_EQ(overlay_picture_texture(-1), ImTextureID(0));
    const uint32_t pixel = 0xFF00FF00u;
    // Storing a picture does not by itself give it a texture, so its number still yields 0.
    enh_picture_put(7, &pixel, 1, 1);
    EXPECT_EQ(overlay_picture_texture(7), ImTextureID(0)) << "no interpreter here";
}

}  // namespace
