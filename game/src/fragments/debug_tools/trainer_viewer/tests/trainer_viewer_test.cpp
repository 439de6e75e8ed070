// The trainer picture viewer on the booted kernel over the "debug-tools" and "trainer-pictures" areas: no archive, no
// load; the counts held within 32,767; a trainer chosen with the d-pad shows only after A (its
// face count read then); the same resolution chosen again does nothing.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/debug_tools/trainer_viewer/trainer_viewer.h"
#include "graphics/sprite.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "libultra/os_cont.h"
#include "testing/ScreenHarness.h"

namespace {

TEST(TrainerViewerCounts, NoArchiveCountsNoneAndALargeOneIsHeldWithinItsField) {
    EXPECT_EQ(TrainerViewer_CountTrainers(nullptr), 0);
    RomArchive big{};
    big.count = 40000;
    EXPECT_EQ(TrainerViewer_CountTrainers(&big), 32767);
    gTrainerViewer = {};
    gTrainerViewer.reload = true;
    gTrainerViewer.shown_trainer = gTrainerViewer.shown_face = -1;
    TrainerViewer_Reload();  // without the archive: nothing loads, the flag stays
    EXPECT_EQ(gTrainerViewer.shown_trainer, -1);
    EXPECT_TRUE(gTrainerViewer.reload);
}

class TrainerViewer : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"debug-tools", "trainer-pictures"});
    }
    SynthCart::Cart cart;
};

TEST_F(TrainerViewer, ATrainerShowsOnlyAfterAAndTheSameResolutionDoesNothing) {
    LoadCart(cart);
    struct Seen {
        int16_t count, trainer_after_left, shown_before_a, shown_after_a, faces;
        int32_t same_resolution, other_resolution, leave;
    };
    static Seen seen{};
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("test"));
        Archive_OpenCommon(67);
        TrainerViewerState& s = gTrainerViewer;
        s = {};
        s.archive = archive_common_slot(9);
        s.trainer_count = TrainerViewer_CountTrainers(s.archive);
        s.picture = Heap_Alloc(kRomImageBytes, 0);
        s.shown_trainer = s.shown_face = -1;
        s.resolution = s.wanted = 1;
        s.reload = true;
        TrainerViewer_Reload();  // the start: trainer 0, face 0
        seen.count = s.trainer_count;
        s.row = 1;
        TrainerViewer_HandleInput(L_JPAD, 0);
        seen.trainer_after_left = s.trainer;
        TrainerViewer_Reload();
        seen.shown_before_a = s.shown_trainer;
        TrainerViewer_HandleInput(0, A_BUTTON);
        TrainerViewer_Reload();
        seen.shown_after_a = s.shown_trainer;
        seen.faces = s.face_count;
        s.row = 0;
        seen.same_resolution = TrainerViewer_HandleInput(R_JPAD, A_BUTTON);
        seen.other_resolution = TrainerViewer_HandleInput(L_JPAD, A_BUTTON);
        seen.leave = TrainerViewer_HandleInput(0, B_BUTTON);
        Archive_ForgetCommon();
        Heap_PopRegion(HeapTag("test"));
    }));
    ASSERT_GT(seen.count, 1);
    EXPECT_EQ(seen.trainer_after_left, seen.count - 1);  // before 0 comes the last trainer
    EXPECT_EQ(seen.shown_before_a, 0);
    EXPECT_EQ(seen.shown_after_a, seen.count - 1);
    EXPECT_GT(seen.faces, 0);
    EXPECT_EQ(seen.same_resolution, 0);
    EXPECT_EQ(seen.other_resolution, 1);
    EXPECT_EQ(seen.leave, 2);
}

}  // namespace
