// The castle's card panel, dissolve, debug selection, background tint and markers on their own
// records (no cartridge): trainer cards and their colours, the team view's stacking, cross-fades,
// slid-out cards, the dissolve's refusals, seeding frame, end and frame cap, the debug cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/display_list.h"
#include "graphics/ui.h"
#include "kernel/input.h"
#include "libultra/gu.h"
#include "kernel_testing.h"
#include "pending_fakes.h"

namespace {

using KernelTesting::TheFakes;

// Only four pixels back an image declared as 640 x 480, so nothing may write pixels through
// g_screen; the tests look at the display list commands instead.
alignas(64) uint16_t g_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_pixels, nullptr};
const uint8_t kColour[4] = {120, 180, 200, 255};

// A panel laid out as the synthetic halls lay it out: main card at (380, 100), 220 x 96, trainer
// cards 200 wide; every motion lasts 4 frames, cross-fades 5, no stagger.
class PanelTest : public ::testing::Test {
protected:
    // The stacking test also calls this by hand between its two rounds, so it has to rebuild
    // everything a round depends on: the timings, an empty panel and a layout with the current
    // flag_a.
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        const int32_t timings[6] = {4, 4, 4, 4, 5, 0};
        std::memcpy(gCastlePanelTimings, timings, sizeof timings);
        CastlePanel_Reset();
        const int16_t zero[2] = {0, 0};
        CastlePanel_SetLayout(380, 100, 220, 96, 200, zero, zero, zero, flag_a, 0);
    }
    // The main card goes in first because trainer cards are refused without it. Eight steps are
    // twice the 4 frames of a motion, enough for the opening to end. A failed ASSERT in here
    // leaves only this helper, and the calling test runs on.
    void Ready() {
        Castle_AddMainActor(0, kColour, 20, 3, nullptr);
        CastlePanel_Open();
        Run(8);
        ASSERT_EQ(CastlePanel_IsReady(), 1);
    }
    static void Run(int frames) {
        for (int i = 0; i < frames; i++) {
            CastlePanel_Step();
        }
    }
    // With 1 the trainer cards start at the main card's place and push it down below them; with 0
    // they go above it and it stays. A change counts only after the next SetUp, which passes it to
    // the layout.
    int32_t flag_a = 1;
};

TEST_F(PanelTest, TrainerCardsBrightenAwayFromTheLeaderAndNeedTheMainCard) {
    EXPECT_EQ(Castle_AddTrainerActor(0, 4, 1, 1, nullptr), nullptr);  // no main card: nothing added
    EXPECT_EQ(gCastlePanel.trainer_count, 0);
    Castle_AddMainActor(0, kColour, 20, 3, nullptr);
    // The expected colours are kColour plus 25 for each place before a fifth card, capped at 255.
    // Id 0 adds 100: 120 gives 220, while 180 and 200 would give 280 and 300 and stop at 255. Id 3
    // adds 25: 145, 205, 225.
    struct Case {
        int id;
        uint8_t r, g, b;
    } cases[] = {{0, 220, 255, 255}, {1, 195, 255, 255}, {3, 145, 205, 225}};
    for (const Case& c : cases) {
        const CastleActor* a = Castle_AddTrainerActor(c.id, 4, 1, 1, nullptr);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->colour[0], c.r) << c.id;
        EXPECT_EQ(a->colour[1], c.g) << c.id;
        EXPECT_EQ(a->colour[2], c.b) << c.id;
        EXPECT_EQ(a->draw_key, c.id + 1);
    }
    // Sixteen slots: adding past them does nothing.
    for (int i = 0; i < 20; i++) {
        Castle_AddTrainerActor(4 + i, 30, 1, 1, nullptr);
    }
    // The main card holds one of the sixteen slots. Three trainer cards were there already, so 12
    // of the 20 attempts succeed and the other 8 are refused.
    EXPECT_EQ(gCastlePanel.trainer_count, 15);
}

TEST_F(PanelTest, ATeamOfOneOnlyResizesAndRetitlesTheMainCard) {
    Ready();
    CastleEntryState one{};
    // A record of 4 + 152 bytes whose first byte is 1 and whose other bytes are zero: a team with
    // nobody besides the leader, for which Castle_AddTrainerCards adds no card.
    uint8_t team[4 + 152] = {1};
    one.team = team;
    one.team_size = sizeof team;
    Castle_AddTrainerCards(&one);
    EXPECT_EQ(gCastlePanel.trainer_count, 0);
    CastlePanel_ShowTeam(41, 7);
    Run(30);
    EXPECT_EQ(CastlePanel_IsTeamShown(), 1);
    const CastleActor* main = Castle_FindActor(1, 0);
    // The main card shrinks from 220 to the trainer cards' width of 200 and takes over the file
    // and entry given to CastlePanel_ShowTeam. Its y stays at 100 even though flag_a is 1, since
    // there are no trainer cards to make room for.
    EXPECT_EQ(main->width, 200);
    EXPECT_EQ(main->text_file, 41);
    EXPECT_EQ(main->text_entry, 7);
    EXPECT_EQ(main->y, 100);
}

TEST_F(PanelTest, TrainerCardsStackAboveOrBelowTheMainCard) {
    for (int32_t a : {0, 1}) {
        // The flag must change before SetUp runs, because the layout call in there is what hands
        // it to the panel.
        flag_a = a;
        SetUp();
        Ready();
        for (int id = 0; id < 3; id++) {
            Castle_AddTrainerActor(id, 3, 1, 1, nullptr);
        }
        CastlePanel_ShowTeam(41, 7);
        Run(30);
        ASSERT_EQ(CastlePanel_IsTeamShown(), 1) << a;
        std::vector<int16_t> ys;
        // Castle_FindActor takes a kind and an id: kind 2 finds the trainer cards, and kind 1 with
        // id 0 finds the main card.
        for (int id = 0; id < 3; id++) {
            ys.push_back(Castle_FindActor(2, id)->y);
        }
        if (a == 0) {  // above: 3, 2 and 1 card heights over the main card, which stays
            EXPECT_EQ(ys, (std::vector<int16_t>{100 - 3 * 96, 100 - 2 * 96, 100 - 96}));
            EXPECT_EQ(Castle_FindActor(1, 0)->y, 100);
        } else {  // below: the trainers from the top, the main card under them
            EXPECT_EQ(ys, (std::vector<int16_t>{100, 196, 292}));
            EXPECT_EQ(Castle_FindActor(1, 0)->y, 100 + 3 * 96);
        }
        // Hiding the team brings everything back and removes the trainer cards.
        CastlePanel_HideTeam();
        // The same 30 frames as for showing the team, well past the 4-frame motions, so that the
        // checks see the panel at rest and not halfway.
        Run(30);
        EXPECT_EQ(CastlePanel_IsReady(), 1);
        EXPECT_EQ(gCastlePanel.trainer_count, 0);
        EXPECT_EQ(Castle_FindActor(1, 0)->width, 220);
    }
}

// Asks for a second colour while the first fade is still running. The new fade must begin at the
// colour on show; beginning at the old start or at the old target would make the card jump.
TEST_F(PanelTest, ACrossFadeRestartsFromTheCurrentColour) {
    Ready();
    const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    CastleActor* main = Castle_FindActor(1, 0);
    ASSERT_EQ(CastleActor_SetContent(0, red, 21, 49, 21, 4, nullptr), 1);
    Run(2);  // 2 of 5 frames toward red
    // The record behind main goes on changing, so the colour has to be copied before the next
    // request. An even fade would have red at 120 + 135 * 2 / 5 = 174 here; the checks ask only
    // for a value strictly between the two ends.
    uint8_t midway[4];
    std::memcpy(midway, main->colour, 4);
    EXPECT_GT(midway[0], kColour[0]);
    EXPECT_LT(midway[0], 255);
    CastleActor_SetContent(0, blue, 22, 49, 22, 5, nullptr);
    EXPECT_EQ(std::memcmp(main->from_colour, midway, 4), 0);
    EXPECT_EQ(main->crossfade, 0);
    // Five steps are a whole fade counted from the restart. Had the counter kept the 2 frames
    // already spent, the check for 0 above would fail. At the end crossfade is -1, which marks
    // that no fade is running, and the text and name entries are those of the second request.
    Run(5);
    EXPECT_EQ(std::memcmp(main->colour, blue, 4), 0);
    EXPECT_EQ(main->text_entry, 22);
    EXPECT_EQ(main->name_entry, 5);
    EXPECT_EQ(main->crossfade, -1);
    EXPECT_EQ(CastleActor_SetContent(3, blue, 1, 49, 1, 1, nullptr), 0);  // no such card
}

TEST_F(PanelTest, CardsThatSlidOutStayAllocatedButUndrawn) {
    Ready();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    // Emptied after the colour image is set, so that the count covers only what CastlePanel_Draw
    // writes.
    TheFakes().ResetList();
    CastlePanel_Draw();
    EXPECT_GT(TheFakes().ListCount(), 0u);
    EXPECT_EQ(CastlePanel_Exit(), 2);
    Run(20);
    EXPECT_EQ(CastlePanel_IsIdle(), 1);
    const CastleActor* main = Castle_FindActor(1, 0);
    ASSERT_NE(main, nullptr);
    // The card ends one screen width to the left but can still be found, so leaving does not free
    // its slot. Drawing has to skip it by its position, which the empty list below confirms.
    EXPECT_EQ(main->offset_x, -640);
    TheFakes().ResetList();
    CastlePanel_Draw();
    EXPECT_EQ(TheFakes().ListCount(), 0u);
}

// ---- Dissolve ----

class DissolveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cells lie in rows of 160, so 160 either way is the cell below or above, 1 is the one
        // beside it, and 159 and 161 are the diagonals.
        const int16_t offsets[8] = {-161, -160, -159, -1, 1, 159, 160, 161};
        // A neighbour is reached when the random draw has all the mask's bits clear: 0 lets every
        // draw through, 1 about half of them and 3 about a quarter. The fixed seed below makes the
        // runs repeatable.
        const uint16_t masks[8] = {0, 0, 1, 1, 1, 3, 3, 3};
        std::memcpy(gCastleNeighbourOffsets, offsets, sizeof offsets);
        std::memcpy(gCastleNeighbourMasks, masks, sizeof masks);
        gu_random_set_seed(0x1234567);
        Dissolve_Reset();
        Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    }
    // Frames until the state leaves `state`, at most `limit`.
    static int FramesWhile(uint16_t state, int limit = 2000) {
        // Reaching the limit is not a failure here, so callers check the count or the state
        // afterwards. The default of 2000 lies above the dissolve's own cap of 600 frames, which
        // therefore comes first.
        int frames = 0;
        while (gDissolve.state == state && frames < limit) {
            Dissolve_Step();
            frames++;
        }
        return frames;
    }
};

// Follows one full round through the states: 2 while covering, 3 when covered, 4 while uncovering,
// then idle. The first step after a start only seeds the cells, and a start that does not fit the
// current state returns 0 and changes nothing.
TEST_F(DissolveTest, CoversThenUncoversAndRefusesAnUncoverWhileCovering) {
    ASSERT_EQ(Dissolve_StartCover(), 1);
    EXPECT_EQ(Dissolve_StartCover(), 0);
    Dissolve_Step();  // the seeding frame
    EXPECT_EQ(gDissolve.state, 2);
    EXPECT_EQ(Dissolve_StartUncover(), 0);
    EXPECT_EQ(gDissolve.state, 2);
    const int covering = FramesWhile(2);
    // Fewer than 600 frames shows that the cells finished by themselves and the frame cap did not
    // end the transition.
    EXPECT_LT(covering, 600);
    EXPECT_EQ(Dissolve_IsCovered(), 1);
    ASSERT_EQ(Dissolve_StartUncover(), 1);
    Dissolve_Step();
    EXPECT_EQ(gDissolve.state, 4);
    FramesWhile(4);
    EXPECT_EQ(Dissolve_IsIdle(), 1);
}

TEST_F(DissolveTest, TheSeedingFrameOfAnUncoverFillsTheScreen) {
    // Setting the covered state directly spares the test a whole cover, since an uncover is
    // accepted from there.
    gDissolve.state = 3;
    ASSERT_EQ(Dissolve_StartUncover(), 1);
    TheFakes().ResetList();
    Dissolve_Draw();
    const Gfx* list = TheFakes().list.data();
    bool full = false;
    for (size_t i = 0; i < TheFakes().ListCount(); i++) {
        const uint32_t w0 = uint32_t(list[i].w0);
        // 0xF6 is the fill rectangle command. Its first word holds the lower right corner in whole
        // pixels, x from bit 14 and y from bit 2, and its second word the upper left corner, so 0
        // there means the rectangle starts at (0, 0). One such rectangle anywhere in the list is
        // enough.
        if ((w0 >> 24) == 0xF6) {
            full = full || ((w0 >> 14 & 0x3FF) >= 639 && (w0 >> 2 & 0x3FF) >= 479 && list[i].w1 == 0);
        }
    }
    EXPECT_TRUE(full);
}

TEST_F(DissolveTest, TheTransitionEndsOnlyAfterAPassThatFindsEveryCellDone) {
    gDissolve.state = 2;
    // Each cell takes two bits, so 0xAA is four cells of value 2. Byte 100 holds cells 400 to 403
    // with the first in the lowest bits, and 0xA9 therefore sets only cell 400 to 1.
    std::memset(gDissolve.cells, 0xAA, sizeof gDissolve.cells);  // every cell done
    gDissolve.cells[100] = 0xA9;  // cell 400 growing, all its neighbours reached
    Dissolve_Grow(&gDissolve);
    EXPECT_EQ(Dissolve_Cell(&gDissolve, 400), 2);  // done in this pass
    EXPECT_EQ(gDissolve.state, 2);                 // but the pass counted it as growing
    // The first pass met cell 400 while it was still growing, so it could not end the transition
    // although it finished the cell. This second pass finds nothing growing and moves the state to
    // 3.
    Dissolve_Grow(&gDissolve);
    EXPECT_EQ(gDissolve.state, 3);
}

TEST_F(DissolveTest, ATableThatNeverLetsTheCellsFinishEndsAfterSixHundredFrames) {
    const uint16_t never[8] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    std::memcpy(gCastleNeighbourMasks, never, sizeof never);
    gu_random_set_seed(0x1000);  // these draws never give 16 clear low bits
    Dissolve_StartCover();
    Dissolve_Step();
    testing::internal::CaptureStderr();
    const int frames = FramesWhile(2);
    const std::string err = testing::internal::GetCapturedStderr();
    // The seeding step was taken before the count began, so the cap covers only the frames spent
    // in state 2.
    EXPECT_EQ(frames, kDissolveFrameLimit);
    EXPECT_EQ(Dissolve_IsCovered(), 1);
    EXPECT_NE(err.find("[castle] the dissolve did not finish"), std::string::npos);
    // Looks at a sample of the cells: at the cap they must all be set to done, or a covered screen
    // would keep holes. Steps of 997 land 37 columns further along the rows of 160 each time, so
    // the sample is not confined to one column.
    for (int32_t j = 0; j < kDissolveCells; j += 997) {
        EXPECT_EQ(Dissolve_Cell(&gDissolve, j), 2) << j;
    }
}

// ---- Debug selection, tint and markers ----

TEST(CastleDebug, TheCursorKeepsToTheTwoColumnsAndBGivesNone) {
    InputPad pad{};
    InputPad* before = KernelTesting::PutPad(0, &pad);
    // The first column holds entries 0 to 10 and the second starts at 11. Left from 12 gives 12 -
    // 11 = 1; right from 10 would give 21 and stops at the last entry, 19. Moves come from the
    // repeat bits, the choice from the pressed bits.
    struct Case {
        int16_t from;
        uint16_t repeat, pressed;
        int16_t to;
        int32_t answer;
        int16_t choice;
    } cases[] = {
        {10, 0x0400, 0, 10, 0, -1},       // down on row 10 stays
        {10, 0x0100, 0, 19, 0, -1},       // right from row 10: row 8 of the second column
        {12, 0x0200, 0, 1, 0, -1},        // left back to the first column
        {0, 0x0800, 0, 0, 0, -1},         // up on row 0 stays
        {3, 0, 0x8000, 3, 1, 3},          // A chooses
        {3, 0, 0x4000, 3, 1, -1},         // B chooses none
    };
    for (const Case& c : cases) {
        gCastle.debug_cursor = c.from;
        gCastle.debug_choice = -1;
        pad.repeat = c.repeat;
        pad.pressed = c.pressed;
        EXPECT_EQ(CastleDebug_MoveCursor(), c.answer) << c.from;
        EXPECT_EQ(gCastle.debug_cursor, c.to) << c.from;
        EXPECT_EQ(gCastle.debug_choice, c.choice) << c.from;
    }
    // This reads what the last case left behind, so the B case has to stay at the end of the
    // table.
    EXPECT_EQ(Castle_GetResult(gCastle.debug_choice), 0u);  // B: the castle's result 0
    // pad is a local, so the earlier pad must be back in place before the test returns.
    KernelTesting::PutPad(0, before);
}

TEST(CastleTint, TheGradientFollowsTheCursorAndAStartAtTheLastEntryIsWhole) {
    UiTextNode tint{};
    tint.head.kind = kUiText;
    const uint8_t c1[4] = {200, 100, 50, 255}, c2[4] = {10, 20, 40, 255};
    std::memcpy(tint.color1, c1, 4);
    std::memcpy(tint.color2, c2, 4);
    // The share is (cursor - start) / (count - start - 1), rounded after scaling: 3/7 of 200 is
    // 85.7, giving 86, and 3/7 of 40 is 17.1, giving 17. Up to the start it is 0, and a start of
    // -1 gives 0 as well. Alpha is not scaled and stays 255.
    struct Case {
        int32_t cursor, count, start;
        uint8_t prim_r, env_b;
    } cases[] = {
        {0, 10, -1, 0, 0},   {5, 10, 2, 86, 17},  // (5 - 2) / 7
        {1, 10, 2, 0, 0},    {9, 10, 2, 200, 40},
        {4, 5, 4, 200, 40},  {3, 5, 4, 0, 0},      // count - start - 1 = 0: whole from the start on
    };
    for (const Case& c : cases) {
        gCastle.tint_node = &tint.head;
        uint8_t prim[4], env[4];
        Castle_GetGradientColors(prim, env, c.cursor, c.count, c.start);
        EXPECT_EQ(prim[0], c.prim_r) << c.cursor << " " << c.count << " " << c.start;
        EXPECT_EQ(env[2], c.env_b) << c.cursor << " " << c.count << " " << c.start;
        EXPECT_EQ(prim[3], 255);
    }
    // Without a node the colours are black with full alpha. The nines in prim show that the zeros
    // were really written, and clearing the pointer also keeps it from outliving the local tint.
    gCastle.tint_node = nullptr;
    uint8_t prim[4] = {9, 9, 9, 9}, env[4];
    Castle_GetGradientColors(prim, env, 5, 10, 2);
    EXPECT_EQ(prim[0] | prim[1] | prim[2], 0);
    EXPECT_EQ(prim[3], 255);
}

TEST(CastleMarkers, TheMarkerBobsOverTwelveFramesAndAWrongNodeIsReportedNotRead) {
    gCastle = CastleHallState{};
    gCastle.entry_count = 2;
    gCastle.blink = 1;
    gCastleScreen.cursor = 0;
    gCastleScreen.clock_stop = false;
    UiImageNode marker{};
    Ui_InitNode(&marker.head, kUiImage, 0x6D6B3030, 100, 50, 16, 16);
    marker.head.value = 0;
    // A first argument of 0 sets the node up and stores its place; 1 runs one frame, which moves x
    // relative to that stored 100.
    Castle_MarkerNodeCallback(0, &marker.head);
    EXPECT_EQ(marker.combine, 33);
    std::vector<int16_t> xs;
    // The thirteenth call shows the cycle starting over at 0.
    for (int i = 0; i < 13; i++) {
        Castle_MarkerNodeCallback(1, &marker.head);
        xs.push_back(int16_t(marker.head.x - 100));
    }
    EXPECT_EQ(xs, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0}));
    // Frozen counters keep it still; off the cursor without the blink it is hidden.
    gCastleScreen.clock_stop = true;
    // Thirteen calls have left the counter one frame into the next cycle, so x is 101. The second
    // call repeats the value; a running counter would have given 102.
    Castle_MarkerNodeCallback(1, &marker.head);
    Castle_MarkerNodeCallback(1, &marker.head);
    EXPECT_EQ(marker.head.x, 101);
    gCastle.blink = 0;
    Castle_MarkerNodeCallback(1, &marker.head);
    EXPECT_EQ(marker.head.flags & kUiDraws, 0);
    // A text node under a marker's tag: one report naming the source and line, nothing stored.
    UiTextNode wrong{};
    Ui_InitNode(&wrong.head, kUiText, 0x6D6B3031, 7, 8, 16, 16);
    wrong.head.value = 1;
    testing::internal::CaptureStderr();
    Castle_MarkerNodeCallback(0, &wrong.head);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("fragment21_140B40:53: node 'mk01' is type 4, the code reads it as type 3"), std::string::npos)
        << err;
    // The node's x is 7, so a 0 here shows that the callback returned before storing the place.
    EXPECT_EQ(gCastle.entries[1].marker_x, 0);
    gCastleScreen.clock_stop = false;
}

}  // namespace
