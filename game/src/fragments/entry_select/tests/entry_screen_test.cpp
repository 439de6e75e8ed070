// The entry select's entry on the booted kernel: the background table, its own screen against the
// flow's, and the exit's countdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/rules.h"
#include "data/session.h"
#include "fragments/entry_select/entry_select.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "pending_fakes.h"
#include "host/runtime/sp_task.h"
#include "testing/ScreenHarness.h"

namespace {

TEST(EntryScreen, TheBackgroundFollowsModeRoomAndKind) {
    static RulesRecord rules;
    rules = {};
    rules.info_file = 7;
    struct Case {
        int16_t mode;
        uint16_t room;
        uint8_t kind;
        int32_t file;
    } cases[] = {{3, 1, 0, 7},  {14, 1, 0, 23}, {6, 5, 0, 26},  {6, 14, 0, 27}, {6, 20, 0, 13}, {6, 1, 0, 7},
                 {14, 1, 4, 14}, {6, 5, 5, 46}, {3, 1, 2, 7}};
    for (const Case& c : cases) {
        rules.kind = c.mode;
        EntrySetup setup{};
        setup.rules = &rules;
        setup.room = c.room;
        setup.kind = c.kind;
        EXPECT_EQ(TeamSelect_GetBackground(&setup), c.file) << c.mode << " " << c.room << " " << int(c.kind);
    }
}

class EntryScreenRun : public Testing::ScreenTest {};

// No one present: finished at once. On the flow's screen the exit counts six frames down and
// leaves without waiting for black; on its own screen it fades and waits. The flow's screen,
// display lists are its own again afterwards.
TEST_F(EntryScreenRun, OwnScreenAgainstTheFlowsAndTheSixFrameExit) {
    SynthCart::Cart cart = Testing::ScreenCart({"fragments"});
    LoadCart(cart);
    struct Run {
        bool flow_screen;
        uint32_t answer = 0;
        size_t frames = 0;
        bool unchanged = false;
    };
    static std::vector<Run> runs;
    runs = {{true}, {false}};
    ASSERT_TRUE(RunOnGame([] {
        for (Run& run : runs) {
            static EntrySetup setup;
            setup = {};
            for (int8_t& m : setup.map) {
                m = -2;
            }
            setup.unused = 0xFF;
            ScreenContext* screen = nullptr;
            Heap_PushRegion(HeapTag("FLOW"));
            if (run.flow_screen) {
                Gfx_AllocDisplayLists(0x10000, 0);
                screen = Screen_Create(1, 0, 2, 0, 2, 1);
                Screen_Open(screen);
            }
            const DisplayListBuffer* lists = Gfx_GetDisplayListBuffer();
            const uint64_t before = sp_task_counts().submitted;
            run.answer = Frag_RunImage(kLinkRange_fragment14, 0, uint64_t(reinterpret_cast<uintptr_t>(&setup)));
            run.frames = size_t(sp_task_counts().submitted - before);
            run.unchanged = Screen_GetCurrent() == screen && Gfx_GetDisplayListBuffer() == lists;
            if (run.flow_screen) {
                Screen_Close();
                Gfx_FreeDisplayLists();
            }
            Heap_PopRegion(HeapTag("FLOW"));
        }
    }));
    EXPECT_EQ(runs[0].answer, 1u);
    // Two blank frames before the fade-in, then clear, the outcome, six frames of countdown.
    EXPECT_EQ(runs[0].frames, 10u);
    EXPECT_TRUE(runs[0].unchanged);
    EXPECT_EQ(runs[1].answer, 1u);
    EXPECT_GT(runs[1].frames, 10u);  // then the wait for black
    EXPECT_EQ(Screen_GetCurrent(), nullptr);
}

}  // namespace
