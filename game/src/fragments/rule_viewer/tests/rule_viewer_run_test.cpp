// The rule viewer's entry on the booted kernel, driven by pad scripts: a null record, the grid
// and its orders, the detail box, leaving; all on the caller's screen, lists and printer.
#include <gtest/gtest.h>

#include <cstring>

#include "fragments/rule_viewer/rule_viewer.h"
#include "fragments/rules_common/rules_common.h"
#include "fragments/rules_common/tests/rule_screen_testing.h"
#include "libultra/os_cont.h"

using RuleScreenTesting::CallerScreen;
using RuleScreenTesting::EffectsDuring;
using RuleScreenTesting::RunViewer;

namespace {

class RuleViewerRun : public RuleScreenTesting::RuleScreenTest {};

TEST_F(RuleViewerRun, ANullRecordReturnsAtOnceAndDrawsNothing) {
    LoadCart(cart);
    static bool unchanged;
    static Gfx* before;
    static Gfx* after;
    static std::vector<SoundEvent> effects;
    static uint32_t result;
    ASSERT_TRUE(RunOnGame([] {
        CallerScreen caller;
        caller.Open();
        before = gGfxWritePos;
        effects = EffectsDuring([] { result = RunViewer(0x100, nullptr); });
        after = gGfxWritePos;
        unchanged = caller.Unchanged();
        caller.Close();
    }));
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(effects.empty());
    EXPECT_EQ(before, after);
    EXPECT_TRUE(unchanged);
}

// A custom set without one species: its first line opens the grid, its second a detail box.
TEST_F(RuleViewerRun, APadScriptWalksTheGridTheBoxAndLeavesOnTheCallersScreen) {
    LoadCart(cart);
    static bool unchanged;
    static int32_t heap_before, heap_after;
    static std::vector<SoundEvent> effects;
    ASSERT_TRUE(RunOnGame([] {
        static RulesRecord rules;
        rules = {};
        RuleEditor_SetDefaults(&rules);
        std::strcpy(reinterpret_cast<char*>(rules.name), "MY RULES");
        RulesBits_Toggle(rules.species_set, 25);
        CallerScreen caller;
        caller.Open();
        heap_before = Heap_GetFreeSize();
        Testing::PlayPadScript(Testing::Presses({
            {20, A_BUTTON},      // the grid line: slide to the grid
            {40, R_CBUTTONS},    // the next order, back at the top
            {60, D_JPAD},        // a row down
            {80, B_BUTTON},      // slide back to the lines
            {100, D_JPAD},       // the second line
            {120, A_BUTTON},     // its detail box opens
            {140, A_BUTTON},     // A leaves the box open
            {160, B_BUTTON},     // B closes it
            {180, B_BUTTON},     // B leaves
        }));
        effects = EffectsDuring([] { RunViewer(0x100, &rules); });
        heap_after = Heap_GetFreeSize();
        unchanged = caller.Unchanged();
        caller.Close();
    }));
    EXPECT_EQ(effects,
              (std::vector<SoundEvent>{kSoundEventPanelOpen, kSoundEventConfirm, kSoundEventToggle, kSoundEventCursor,
                                       kSoundEventBack, kSoundEventCursor, kSoundEventConfirm, kSoundEventPanelOpen,
                                       kSoundEventBack, kSoundEventBack}));
    EXPECT_TRUE(unchanged);
    EXPECT_EQ(heap_before, heap_after);
}

}  // namespace
