// The screens' widget tables as the lift converts them from the synthetic image with the widgets'
// test map: host records with host references and the callbacks of the map, bound by the library,
// their tracker keys the widgets' console addresses; and the map's addresses as the synthetic image
// names them.
#include <gtest/gtest.h>

#include "fragments/match_setup/match_setup.h"
#include "fragments/move_relearn_screen/move_relearn.h"
#include "fragments/widget_library/mobile_import.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "host/address/link_tables.h"
#include "host/address/lift.h"
#include "synth_cart/Widgets.h"
#include "testing/ScreenHarness.h"

namespace {

// Casts a callback of any signature to the one function type, so that callbacks with different
// parameters fit into one table. Here the result is only compared, never called.
template <typename F>
LinkFunction Host(F f) {
    return reinterpret_cast<LinkFunction>(f);
}

TEST(WidgetTestMap, TheSyntheticImageNamesTheMapsAddresses) {
    link_install(&game_link);
    namespace W = SynthCart::WidgetFns;
    namespace M = SynthCart::MatchSetupFns;
    namespace R = SynthCart::RelearnFns;
    // Each row pairs the console address the synthetic image gives a callback with the host
    // function the lift has to find for it: first the library's own, then the two screens'.
    const std::pair<uint32_t, LinkFunction> rows[] = {
        {W::kStepStateAnimation, Host(Widget_StepStateAnimation)}, {W::kHandleSelection, Host(Widget_HandleSelection)},
        {W::kDrawLabel, Host(Widget_DrawLabel)}, {W::kDrawShape, Host(Widget_DrawShape)},
        {W::kDrawAll, Host(Widget_DrawAll)}, {W::kAlwaysChanged, Host(Widget_AlwaysChanged)},
        {W::kLerpBounds, Host(Widget_LerpBounds)}, {W::kPassPointer, Host(mobile_pass_pointer)},
        {M::kOnPage1, Host(MatchSetup_OnPage1)}, {M::kOnStageRow, Host(MatchSetup_OnStageRow)},
        {M::kDrawBackground, Host(MatchSetup_DrawBackground)}, {M::kUpdateBlinkB, Host(MatchSetup_UpdateBlinkB)},
        {M::kDrawSummary, Host(MatchSetup_DrawSummary)}, {M::kLerpBounds, Host(MatchSetup_LerpBounds)},
        {R::kOnMember, Host(MoveRelearn_OnMember)}, {R::kOnForgetRefused, Host(MoveRelearn_OnForgetRefused)},
        {R::kDrawClear, Host(MoveRelearn_DrawClear)}, {R::kDrawSlotMove, Host(MoveRelearn_DrawSlotMove)},
    };
    for (const auto& [address, function] : rows) {
        // The address is streamed in hexadecimal, so a failing row can be told from the others in
        // the loop.
        EXPECT_EQ(lift_find_function(address), function) << std::hex << address;
    }
    // The link range holds the first address and then the end, and both have to agree with the
    // image.
    EXPECT_EQ(kLinkRange_fragment4[0], SynthCart::kWidgetsTestRomStart);
    EXPECT_EQ(kLinkRange_fragment4[1], SynthCart::kWidgetsTestRomEnd);
}

class WidgetTables : public Testing::ScreenTest {};

TEST_F(WidgetTables, TheScreensTablesAreLiftedAndBound) {
    SynthCart::Cart cart = Testing::ScreenCart({"event-select", "scenes", "widgets"});
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        // The region is open before the fragments load, and the last statement of the lambda pops
        // it under the same tag.
        Heap_PushRegion(HeapTag("test"));
        ASSERT_TRUE(Testing::LoadFragment(kLinkRange_fragment6));
        ASSERT_TRUE(Testing::LoadFragment(kLinkRange_fragment8));
        // The 9 counts the row's references with the ending null among them. A list that doesn't
        // end within them comes back as null, which is why the pointer is checked before it is
        // indexed.
        Widget* const* setup = Widget_ListOfRow(gMatchSetupWidgetTable, 9);
        ASSERT_NE(setup, nullptr);
        const Widget* background = setup[0];
        EXPECT_EQ(background->style.draw, reinterpret_cast<WidgetDrawFn>(MatchSetup_DrawBackground));
        EXPECT_EQ(background->style.bounds, Widget_LerpBounds);
        EXPECT_EQ(background->style.rect.width, 640);
        EXPECT_EQ(Widget_TrackerKey(setup[1]), 0x83102034u);
        // The menu's page-1 style names the first item list's row, whose items have their texts.
        const WidgetStyle* page1 = Widget_FindStyle(setup[2], 1);
        // The style refers to the host object itself and not to a copy, so the global can be
        // checked directly below.
        EXPECT_EQ(page1->selection, &gMatchSetupSummaryList1);
        EXPECT_EQ(gMatchSetupSummaryList1.count, 4);
        // A position p names host byte p + 20, so the expected position is the field's offset less
        // 20. A field right after the 64-byte page would have position 44.
        EXPECT_EQ(gMatchSetupSummaryList1.cursor_position, int32_t(offsetof(MatchSetupContext, page1_choice)) - 20);
        EXPECT_EQ(gMatchSetupSummaryList1.callback, reinterpret_cast<WidgetChoiceFn>(Host(MatchSetup_OnPage1)));
        ASSERT_NE(gMatchSetupSummaryList1.items[3].labels, nullptr);
        EXPECT_EQ(gMatchSetupSummaryList1.items[3].labels[0].file, 44);
        // A negative file ends a label list, so this item has exactly one label.
        EXPECT_LT(gMatchSetupSummaryList1.items[3].labels[1].file, 0);
        EXPECT_EQ(gMatchSetupSummaryList1.items[1].neighbours[0], 1);
        static MatchSetupContext context;
        // The record has to be zero before it is bound. It also makes the cursor checks below
        // meaningful, since a 1 can then only come from Widget_InitList.
        std::memset(&context, 0, sizeof context);
        // This 9 is the number of page states, not the row length used above. The size passed is
        // that of the whole context, because cursor positions are checked against the record's
        // end.
        EXPECT_TRUE(Widget_InitList(&context.page, 0, 9, setup, nullptr, sizeof context));
        EXPECT_EQ(context.page1_choice, 1);  // the default items of every state's selections
        EXPECT_EQ(context.stage_cursor, 1);

        Widget* const* relearn = Widget_ListOfRow(gMoveRelearnWidgetTable, 12);
        ASSERT_NE(relearn, nullptr);
        const WidgetSelection* members = Widget_FindStyle(relearn[1], 1)->selection;
        ASSERT_NE(members, nullptr);
        EXPECT_EQ(members->count, 6);
        EXPECT_EQ(members->cursor_position, int32_t(offsetof(MoveRelearnScreen, member_cursor)) - 20);
        EXPECT_EQ(members->callback, reinterpret_cast<WidgetChoiceFn>(Host(MoveRelearn_OnMember)));
        EXPECT_EQ(Widget_FindStyle(relearn[7], 8)->selection->callback,
                  reinterpret_cast<WidgetChoiceFn>(Host(MoveRelearn_OnReplace)));
        EXPECT_EQ(gMoveRelearnSpriteFile.file, SynthCart::kWidgetBorderFile);
        static MoveRelearnScreen screen;
        std::memset(&screen, 0, sizeof screen);
        // Here the two counts differ: 11 page states, but a row of 12 references.
        EXPECT_TRUE(Widget_InitList(&screen.page, 0, 11, relearn, nullptr, sizeof screen));
        EXPECT_EQ(screen.member_cursor, 1);
        EXPECT_EQ(screen.slot_cursor, 1);
        Heap_PopRegion(HeapTag("test"));
    }));
}

}  // namespace
