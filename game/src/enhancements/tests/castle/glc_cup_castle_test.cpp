// Cup mode on the real castle over the "castle" area of the synthetic image: the room colours the
// hall's set-up gathers from the halls' UI scripts, the cup tables the entries hold, the leader
// cards of the first cup and its unfolding through the castle's own team view, and a cup table
// that leaves nothing of its source tables on the heap. A program of its own: its castle hooks are
// the real ones (the castle's other tests keep their fakes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/save_records.h"
#include "enhancements/castle/glc_cup.h"
#include "enhancements/castle/glc_cup_cards.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending/pending.h"
#include "pending_fakes.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/runtime/rt_env.h"
#include "testing/ScreenHarness.h"

namespace {

alignas(64) uint16_t g_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_pixels, nullptr};
InputPad g_pad;
CastleArgument g_argument;

std::vector<int> Colour(const uint8_t* c) {
    return {c[0], c[1], c[2], c[3]};
}
// Entry i's tint in the synthetic halls' scripts.
std::vector<int> Tint(int i) {
    return {40 + 20 * i, 200 - 15 * i, 120, 255};
}

class CupCastle : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        setenv("PORT_GLC_CONTINUES", "2", 1);
        setenv("PORT_GLC_CUP_PROGRESS", "0", 1);
        rt_env_reset_for_tests();
        enh_settings_reset_for_tests();
        enh_debug_battle_running_flag = false;
        glc_cup_cards_reset();
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"castle"});
        LoadCart(cart);
    }
    void TearDown() override {
        Testing::ScreenTest::TearDown();
        unsetenv("PORT_GLC_CONTINUES");
        unsetenv("PORT_GLC_CUP_PROGRESS");
        rt_env_reset_for_tests();
        enh_settings_reset_for_tests();
    }
    SynthCart::Cart cart;
};

TEST_F(CupCastle, TheFirstCupsCardsComeFromItsTableAndUnfoldThroughTheTeamView) {
    static std::vector<int> room5, room14, room24;
    static int known15;
    static int32_t party, cursor_tint;
    static std::vector<int> leader_ys, unfolded_xs;
    static int32_t trainers, state, commands;
    static uint32_t kept;
    ASSERT_TRUE(RunOnGame([] {
        Testing::WriteBank3(Testing::Bank3{});
        ASSERT_TRUE(Testing::LoadFragment(kLinkRange_fragment21));
        Archive_OpenCommon(327);
        for (int32_t f : {49, 41, 42}) Msg_LoadFile(f);
        g_argument = CastleArgument{};
        g_argument.last_room = -1;
        g_argument.cursor_view1 = 1;  // room 6
        g_argument.cursor_view2 = g_argument.cursor_view3 = -1;
        gCastleScreen = CastleScreenState{};
        gCastleScreen.argument = &g_argument;
        Castle_Begin();
        Castle_SetupHall(1, 0);
        g_pad = InputPad{};
        KernelTesting::PutPad(0, &g_pad);
        Gfx_SetColorImage(&gGfxWritePos, &g_screen);

        uint8_t c[4] = {};
        glc_cup_room_colour(5, c);
        room5 = Colour(c);
        glc_cup_room_colour(14, c);  // hall 2's script, read after hall 1's, has the last word
        room14 = Colour(c);
        glc_cup_room_colour(24, c);
        room24 = Colour(c);
        known15 = glc_cup_room_colour(15, c);
        party = Castle_RowPartyCount(1);
        cursor_tint = enh_glc_cup_cursor(2);

        CastlePanel_Open();
        for (int i = 0; i < 40; i++) CastlePanel_Step();
        for (int id : {2, 3, 0}) {
            const CastleActor* a = Castle_FindActor(1, id);
            leader_ys.push_back(a != nullptr && a->motion == 2 ? a->y : -1);
        }
        Castle_AddTrainerCards(Castle_EntryState(1));
        CastlePanel_ShowTeam(41, 0);
        for (int i = 0; i < 80 && CastlePanel_IsTeamShown() == 0; i++) CastlePanel_Step();
        state = gCastlePanel.state;
        trainers = gCastlePanel.trainer_count;
        for (int g = 0; g < 8; g++) {
            const CastleActor* a = Castle_FindActor(2, g);
            unfolded_xs.push_back(a != nullptr ? a->x : -1);
        }
        KernelTesting::TheFakes().ResetList();
        CastlePanel_Draw();
        commands = int32_t(KernelTesting::TheFakes().ListCount());

        // A cup table keeps nothing of the source tables it read.
        const uint32_t before = uint32_t(Heap_GetFreeSize());
        void* table = enh_glc_cup_table_load(gCastle.teams, 72);
        kept = before - uint32_t(Heap_GetFreeSize());
        Heap_Free(table);
    }));
    EXPECT_EQ(room5, Tint(0));
    EXPECT_EQ(room14, Tint(3));
    EXPECT_EQ(room24, Tint(8));
    EXPECT_EQ(known15, 1);
    EXPECT_EQ(party, 8);
    EXPECT_EQ(cursor_tint, 0);  // room 7's entry tints as room 5's
    EXPECT_EQ(leader_ys, (std::vector<int>{100, 160, 220}));
    EXPECT_EQ(state, 4);
    EXPECT_EQ(trainers, 5);
    EXPECT_EQ(unfolded_xs, (std::vector<int>{116, 324, 116, 324, 116, -1, -1, -1}));
    EXPECT_GT(commands, 0);
    EXPECT_LT(kept, uint32_t(kCupTableBytes + 256));
}

}  // namespace
