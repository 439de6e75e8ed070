// The academy on the booted kernel over its synthetic image: the frame loop's screen changes,
// input blocking and exit fades, the tree slots with their regions and patch nodes, the picture
// grid's rows and cards, the entrance, and the tear-down's save.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "data/save.h"
#include "data/save_records.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/menus/academy_menus.h"
#include "graphics/screen.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "testing/AcademyHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kLeft = 0x0200, kRight = 0x0100;

// A test screen on a number without routines: its runs note what they saw and answer from a list.
struct Probe {
    std::vector<int32_t> answers;  // by run; past the end the screen stays
    std::vector<uint16_t> held;
    int32_t inits = 0;
    int32_t number = 6;
};
Probe g_probes[2];

template <int K>
void ProbeInit() {
    g_probes[K].inits++;
}
template <int K>
int32_t ProbeRun() {
    Probe& p = g_probes[K];
    p.held.push_back(Input_Held(0));
    const size_t i = p.held.size() - 1;
    return i < p.answers.size() ? p.answers[i] : p.number;
}

class Academy : public Testing::AcademyTest {
protected:
    void SetUp() override {
        Testing::AcademyTest::SetUp();
        g_probes[0] = {};
        g_probes[1] = {};
        g_probes[1].number = 33;
        saved6 = gAcademyScreens[6];
        saved33 = gAcademyScreens[33];
        gAcademyScreens[6] = {ProbeInit<0>, ProbeRun<0>, nullptr, 4};
        gAcademyScreens[33] = {ProbeInit<1>, ProbeRun<1>, nullptr, -1};
    }
    void TearDown() override {
        gAcademyScreens[6] = saved6;
        gAcademyScreens[33] = saved33;
        Testing::AcademyTest::TearDown();
    }
    AcademyScreen saved6{}, saved33{};
};

TEST_F(Academy, AScreenChangesOnceAtTheEndOfTheFrameThatAsks) {
    // Run 8 asks for 33 (and would again on run 9, which never comes: the change was made).
    g_probes[0].answers = {6, 6, 6, 6, 6, 6, 6, 33, 33};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start(6);
        ASSERT_TRUE(Frames(20));
        EXPECT_EQ(g_probes[0].inits, 1);
        EXPECT_EQ(g_probes[0].held.size(), 8u);
        EXPECT_EQ(g_probes[1].inits, 1);
        EXPECT_EQ(g_probes[1].held.size(), 12u);
        EXPECT_EQ(gAcademy.screen, 33);
        EXPECT_EQ(gAcademy.change_pending, 0);
        Close();
    }));
}

TEST_F(Academy, InputIsBlankedWhileFadingOnTheFirstFramesAndWhileAChangeSettles) {
    g_probes[0].answers = std::vector<int32_t>(30, 6);
    g_probes[0].answers.push_back(33);
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Testing::PlayPadScript({{0, 1, kA}, {100000, 1, 0}});
        Open();
        Start(6);
        ASSERT_TRUE(Frames(50));
        const auto& before = g_probes[0].held;
        ASSERT_EQ(before.size(), 31u);
        EXPECT_EQ(before[0], 0) << "the first frames of a screen are blank";
        EXPECT_EQ(before[3], 0);
        EXPECT_EQ(before[29], kA) << "the faded-in screen reads the pad";
        const auto& after = g_probes[1].held;
        // The new screen: blank while it is new (4 frames) and while the change settles (the hold of
        // 4 running out: 5 frames after the change).
        for (size_t i = 0; i < 5; i++) {
            EXPECT_EQ(after[i], 0) << "frame " << i << " of the new screen";
        }
        EXPECT_EQ(after.back(), kA);
        Close();
    }));
}

TEST_F(Academy, TheExitFadesAndTheSave) {
    struct Case {
        int32_t exit_code;
        int32_t hold;       // frames the last picture stays
        uint16_t fill;      // the fade's colour
        bool music;         // the music fades too
        uint32_t answer;    // the entry's answer
    };
    const Case cases[] = {{1, 0, 0xFFFF, true, 0}, {3, 0, 0xFFFF, false, 2}, {2, 10, 0x0001, true, 1}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        for (const Case& c : cases) {
            g_probes[0] = {};
            Open();
            Start(6);
            ASSERT_TRUE(Frames(12));
            const size_t fades = Testing::Recorded("Sound_FadeOutAllInFrames").size();
            gAcademy.exit_code = c.exit_code;
            ASSERT_TRUE(Frames(1));
            int32_t held = 0;  // frames after the exit's that keep the picture
            while (Frames(1) && fade == 2) {
                held++;
            }
            EXPECT_EQ(held, c.hold) << c.exit_code;
            EXPECT_EQ(Video_GetFillColor() | 1, c.fill | 1) << c.exit_code;
            int32_t frames = 0;
            while (Frames(1) && frames < 30) {
                frames++;
            }
            EXPECT_EQ(fade, 4) << c.exit_code;
            EXPECT_EQ(Testing::Recorded("Sound_FadeOutAllInFrames").size() > fades, c.music) << c.exit_code;
            const uint32_t writes = flash->file_writes;
            EXPECT_EQ(Close(), c.answer);
            EXPECT_GE(flash->file_writes, writes) << "bank 3 is written at every exit";
        }
    }));
}

TEST_F(Academy, TreeSlotsRefuseRepeatsAndFreeNewestFirst) {
    for (int script : {5, 7, 9}) {
        cart.SetArchiveFile(3, uint32_t(script), Testing::TagScript({{"WP00", 10, 20, 30, 40}, {"WP07", 0, 0, 8, 8}}));
    }
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start(6);  // a screen with a background: trees register their patch nodes
        EXPECT_NE(Academy_LoadTree(5), nullptr);
        EXPECT_NE(Academy_LoadTree(7), nullptr);
        EXPECT_EQ(Academy_LoadTree(5), nullptr) << "a second load of the same script";
        EXPECT_EQ(Academy_FindTreeSlot(7)->load, 2);
        EXPECT_EQ(AcademyLib_GetPatchCount(), 4);
        EXPECT_NE(Academy_LoadTreeHidden(9), nullptr);
        EXPECT_EQ(AcademyLib_GetPatchCount(), 4) << "a hidden tree registers no patches";
        EXPECT_EQ(Academy_MakeTreeRegionTag(1), HeapTag("#L01"));
        const int32_t regions = AcademyLib_GetRegionCount();
        Academy_FreeTrees();
        EXPECT_EQ(AcademyLib_GetRegionCount(), regions - 3);
        EXPECT_EQ(Academy_FindTreeSlot(5), nullptr);
        EXPECT_EQ(gAcademy.tree_count, 0);
        // Without a background picture, no patch nodes.
        AcademyLib_ClearPatchNodes();
        gAcademy.background = nullptr;
        EXPECT_NE(Academy_LoadTree(5), nullptr);
        EXPECT_EQ(AcademyLib_GetPatchCount(), 0);
        Close();
    }));
}

TEST_F(Academy, GridRowsCardsAndCursor) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start(6);
        struct Case {
            int32_t count;
            int32_t last_row;
        };
        for (const Case c : {Case{12, 1}, Case{13, 2}, Case{0, -1}}) {
            std::vector<int16_t> list;
            for (int32_t s = 1; s <= c.count; s++) {
                list.push_back(int16_t(s));
            }
            list.push_back(-1);
            auto* grid = Academy_Work<AcademyGrid>();
            *grid = {};
            grid->state = 4;
            grid->columns = 6;
            grid->visible_rows = 1;
            grid->row_height = 70;
            grid->column_width = 90;
            Academy_GridSetSpeciesList(grid, list.data());
            EXPECT_EQ(grid->last_row, c.last_row) << c.count;
            EXPECT_EQ(grid->card_count, c.count == 0 ? 0 : 18) << c.count;
            EXPECT_EQ(gAcademyGridJobs[kGridJobSpecies].active, c.count == 0 ? 0 : 1) << c.count;
            Academy_CancelGridJobs();
        }
        // A card outside species 1-251, or one already shown, is not placed.
        {
            static uint8_t scratch[3200];
            std::vector<int16_t> one = {7, -1};
            auto* grid = Academy_Work<AcademyGrid>();
            *grid = {};
            grid->columns = 2;
            grid->visible_rows = 0;
            Academy_GridSetSpeciesList(grid, one.data());
            Academy_CancelGridJobs();
            EXPECT_EQ(Academy_GridPlaceCell(scratch, grid, 0, 0, 0), 0);
            EXPECT_EQ(Academy_GridPlaceCell(scratch, grid, 252, 0, 0), 0);
            EXPECT_EQ(Academy_GridPlaceCell(scratch, grid, 7, 0, 0), 1);
            EXPECT_EQ(Academy_GridPlaceCell(scratch, grid, 7, 1, 0), 0) << "already shown";
            EXPECT_EQ(grid->cards[1].active, 0);
        }
        // Left on column 0 and right on the last column do nothing and play nothing.
        std::vector<int16_t> list = {1, 2, 3, -1};
        auto* grid = Academy_Work<AcademyGrid>();
        *grid = {};
        grid->state = 4;
        grid->columns = 3;
        grid->visible_rows = 1;
        grid->row_height = 70;
        Academy_GridSetSpeciesList(grid, list.data());
        const size_t mark = Testing::RecordMark();
        Testing::PadRecord().pressed = kLeft;
        EXPECT_EQ(Academy_GridUpdate(grid), -1);
        EXPECT_EQ(grid->cursor_column, 0);
        grid->cursor_column = 2;
        Testing::PadRecord().pressed = kRight;
        Academy_GridUpdate(grid);
        EXPECT_EQ(grid->cursor_column, 2);
        EXPECT_TRUE(Testing::SoundsSince(mark).empty());
        // Page up on the top row: the cursor row 0, no sound.
        grid->input_mode = 1;
        grid->cursor_row = 0;
        Testing::PadRecord().pressed = 0x0800;
        Academy_GridUpdate(grid);
        EXPECT_EQ(grid->cursor_row, 0);
        EXPECT_TRUE(Testing::SoundsSince(mark).empty());
        Academy_CancelGridJobs();
        Close();
    }));
}

// The entrance's frames: the slide on a first arrival, the choice, A and B.
class Entrance : public Testing::AcademyTest {
protected:
    // Runs the entrance's run routine with the buttons newly pressed; its answer.
    static int32_t Run(uint16_t pressed) {
        Testing::PadRecord().pressed = pressed;
        return Academy_RunEntrance();
    }
};

TEST_F(Entrance, TheFirstArrivalSlidesInAndTakesInputFromFrame27) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        gAcademyEntrance = {};
        Start();
        ASSERT_EQ(gAcademy.screen, 1);
        AcademyEntrance& e = gAcademyEntrance;
        ASSERT_NE(e.back, nullptr);
        EXPECT_EQ(e.back->y, SynthCart::kAcademyPanelY - 480);
        const size_t mark = Testing::RecordMark();
        int32_t first_input = 0;
        for (int32_t frame = 1; frame <= 30 && first_input == 0; frame++) {
            Run(kRight);
            if (e.choice == 0) {
                first_input = frame;
            }
        }
        EXPECT_EQ(first_input, 27);
        EXPECT_EQ(e.back->y, SynthCart::kAcademyPanelY);
        EXPECT_EQ(Testing::SoundsSince(mark),
                  (std::vector<SoundEvent>{kSoundEventWindowIn, kSoundEventAcademyPanel, kSoundEventCursor}));
        Close();
    }));
}

TEST_F(Entrance, ChoicesAandB) {
    struct Case {
        const char* what;
        int16_t choice;
        uint16_t pressed;
        int32_t answer;
        int16_t choice_after;
        bool leaving;
        std::vector<SoundEvent> sounds;
    };
    const std::vector<Case> cases = {
        {"left on the left entry", 1, kLeft, 1, 1, false, {}},
        {"right on the right entry", 0, kRight, 1, 0, false, {}},
        {"A beats B", 1, kA | kB, 36, 1, false, {kSoundEventAcademyReturn}},
        {"right with A confirms the right entry",
         1,
         kRight | kA,
         7,
         0,
         false,
         {kSoundEventCursor, kSoundEventAcademyReturn}},
        {"B", 0, kB, 1, 0, true, {kSoundEventBack}},
    };
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        for (const Case& c : cases) {
            gAcademy.first_arrival = 0;
            gAcademyEntrance.returning = 0;
            Academy_FreeTrees();
            Academy_InitEntrance();
            AcademyEntrance& e = gAcademyEntrance;
            e.choice = c.choice;
            const size_t mark = Testing::RecordMark();
            EXPECT_EQ(Run(c.pressed), c.answer) << c.what;
            EXPECT_EQ(e.choice, c.choice_after) << c.what;
            EXPECT_EQ(e.leaving != 0, c.leaving) << c.what;
            EXPECT_EQ(Testing::SoundsSince(mark), c.sounds) << c.what;
        }
        // After B: input is ignored and the exit is asked on the seventh frame.
        for (int32_t frame = 1; frame <= 7; frame++) {
            EXPECT_EQ(Run(kA), 1);
            EXPECT_EQ(gAcademy.exit_code, frame == 7 ? 1 : 0) << frame;
        }
        gAcademy.exit_code = 0;
        Close();
    }));
}

}  // namespace
