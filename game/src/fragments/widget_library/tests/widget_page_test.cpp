// The widget page on host-built records: styles by state, binding and its refusals, the state
// change through the transition's phases, the transition's sounds, the tracker's redraws and the
// pulse at both television rates.
#include <algorithm>
#include <cmath>

#include "fragments/widget_library/tests/widget_testing.h"
#include "kernel/heap.h"

namespace {

using WidgetTesting::TestWidget;

class WidgetPage_ : public WidgetTesting::WidgetTest {};

int32_t g_draws = 0;
void CountDraw(Widget*, WidgetPage*, const WidgetRect*) {
    g_draws++;
}

int32_t g_changed = 0;
int32_t Changed(Widget*, WidgetPage*) {
    return g_changed;
}

TEST_F(WidgetPage_, StylesByStateAndTheTablesEnd) {
    TestWidget w({1, 1, 1, 1}, {{2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}});
    // The table lists states 1 and 3 only.
    w.table = {{1, {}, &w.styles[0]}, {3, {}, &w.styles[2]}, {-1, {}, nullptr}};
    w.widget.table = w.table.data();
    const int16_t expected[5] = {1, 2, 1, 4, 1};
    for (int32_t state = 0; state < 5; state++) {
        EXPECT_EQ(Widget_FindStyle(&w.widget, state)->rect.x, expected[state]) << state;
    }
    w.table[0].key = -1;  // a first key that is negative: no table
    EXPECT_EQ(Widget_FindStyle(&w.widget, 1), &w.widget.style);
}

TEST_F(WidgetPage_, ARequestSettlesFiveUpdatesLaterWhenNothingMovesOrFades) {
    TestWidget w({10, 10, 50, 50}, {{10, 10, 50, 50}});
    ASSERT_TRUE(Bind({&w.widget}));
    Page()->requested_state = 1;
    Widget_UpdateList(Page());  // takes the request over
    EXPECT_EQ(Page()->to_state, 1);
    EXPECT_EQ(Page()->previous_state, 0);
    EXPECT_EQ(Page()->bounds_move, 0);
    EXPECT_EQ(Page()->styles_blend, 0);
    std::vector<int32_t> phases;
    for (int32_t i = 0; i < 5; i++) {
        Widget_UpdateList(Page());
        phases.push_back(Page()->phase);
    }
    EXPECT_EQ(phases, (std::vector<int32_t>{1, 2, 3, 4, 0}));
    EXPECT_TRUE(Widget_IsSettled(Page()));
    EXPECT_EQ(Page()->from_state, 1);
    EXPECT_EQ(Page()->displayed_state, 1);
}

TEST_F(WidgetPage_, BlendGroupsDecideTheFade) {
    struct Case {
        int32_t from_id, to_id;
        bool fades;
    };
    const Case cases[] = {{0, 0, false}, {-1, -1, true}, {0, 1, true}, {-2, -1, false}};
    for (const Case& c : cases) {
        TestWidget w({10, 10, 50, 50}, {{10, 10, 50, 50}});
        w.widget.style.blend_id = c.from_id;
        w.styles[0].blend_id = c.to_id;
        ASSERT_TRUE(Bind({&w.widget}));
        Page()->requested_state = 1;
        Widget_UpdateList(Page());
        EXPECT_EQ(Page()->styles_blend != 0, c.fades) << c.from_id << " " << c.to_id;
        // Phase 1 fades the old content out over 12 sixtieths.
        for (int32_t i = 0; i < 7; i++) {
            Widget_UpdateList(Page());
        }
        const float expected = c.fades ? 1.0f - 6.0f / 12.0f : 1.0f;
        EXPECT_NEAR(Widget_GetBlendFactor(&w.widget, Page()), expected, 1e-4f) << c.from_id << " " << c.to_id;
        Settle(1);
        EXPECT_FLOAT_EQ(Widget_GetBlendFactor(&w.widget, Page()), 1.0f);
    }
}

TEST_F(WidgetPage_, TheTransitionsSoundsAtTheRequest) {
    struct Case {
        WidgetRect from, to;
        std::vector<SoundEvent> sounds;
    };
    const Case cases[] = {
        {{-100, 100, 50, 50}, {100, 100, 50, 50}, {kSoundEventWindowInLeft}},   // enters from the left
        {{700, 100, 50, 50}, {100, 100, 50, 50}, {kSoundEventWindowInRight}},    // from the right
        {{100, 100, 50, 50}, {100, 600, 50, 50}, {kSoundEventWindowOut}},    // leaves downward
        {{100, 100, 10, 10}, {100, 100, 10, 13}, {kSoundEventWindowGrows}},    // grows by more than a fifth
        {{100, 100, 10, 10}, {100, 100, 10, 12}, {}},       // by a fifth: none
        {{100, 100, 10, 13}, {100, 100, 10, 10}, {kSoundEventWindowShrinks}},    // shrinks
    };
    for (const Case& c : cases) {
        TestWidget w(c.from, {c.to});
        ASSERT_TRUE(Bind({&w.widget}));
        const size_t mark = Mark();
        Page()->requested_state = 1;
        Widget_UpdateList(Page());
        EXPECT_EQ(SoundsSince(mark), c.sounds) << c.to.x << " " << c.to.height;
        EXPECT_EQ(Page()->bounds_move != 0, true);
    }
    // Both sounds of two widgets, each once and in the table's order.
    TestWidget a({100, 100, 10, 10}, {{100, 100, 10, 13}});
    TestWidget b({-100, 100, 50, 50}, {{100, 100, 50, 50}});
    TestWidget twin({-100, 300, 50, 50}, {{100, 300, 50, 50}});
    ASSERT_TRUE(Bind({&a.widget, &b.widget, &twin.widget}));
    const size_t mark = Mark();
    Page()->requested_state = 1;
    Widget_UpdateList(Page());
    EXPECT_EQ(SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventWindowInLeft, kSoundEventWindowGrows}));
}

TEST_F(WidgetPage_, TwoRequestsInOneFrameTakeTheLast) {
    TestWidget w({10, 10, 50, 50}, {{10, 10, 50, 50}, {10, 10, 50, 50}});
    ASSERT_TRUE(Bind({&w.widget}));
    Page()->requested_state = 1;
    Page()->requested_state = 2;
    Widget_UpdateList(Page());
    EXPECT_EQ(Page()->to_state, 2);
    EXPECT_EQ(Page()->previous_state, 0);
    // A request during the transition changes the target at once.
    Widget_UpdateList(Page());
    Page()->requested_state = 1;
    Widget_UpdateList(Page());
    EXPECT_EQ(Page()->to_state, 1);
    EXPECT_EQ(Page()->previous_state, 2);
    EXPECT_EQ(Settle(1), 3);  // the running phase goes on toward the new state
}

TEST_F(WidgetPage_, TheMoveEasesBetweenTheTwoRectangles) {
    TestWidget w({0, 0, 100, 100}, {{200, 0, 100, 100}});
    ASSERT_TRUE(Bind({&w.widget}));
    Page()->requested_state = 1;
    Widget_UpdateList(Page());  // the request
    Widget_UpdateList(Page());  // phase 1 begins; the styles share a group, so it ends at once
    Widget_UpdateList(Page());
    ASSERT_EQ(Page()->phase, 2);
    for (int32_t i = 0; i < 16; i++) {
        Widget_UpdateList(Page());
    }
    // The middle of the move: half way between the rectangles, the to state displayed.
    ASSERT_EQ(Page()->phase, 3);
    EXPECT_NEAR(Page()->eased, 0.5f, 1e-4f);
    EXPECT_EQ(Page()->displayed_state, 1);
    WidgetRect r;
    Widget_LerpBounds(&w.widget, Page(), &r);
    EXPECT_EQ(r.x, 100);
    EXPECT_FLOAT_EQ(Widget_Ease(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Widget_Ease(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Widget_Ease(-3.0f), 0.0f);
    EXPECT_NEAR(Widget_Ease(0.25f), 0.5f - 0.5f * std::sqrt(0.5f), 1e-5f);
}

TEST_F(WidgetPage_, APageWithoutAPadReadsNoButtons) {
    TestWidget w({10, 10, 50, 50}, {});
    ASSERT_TRUE(Bind({&w.widget}));  // player 4
    EXPECT_EQ(Page()->pad, nullptr);
    Page()->new_buttons = Page()->repeat_buttons = Page()->held_buttons = 0xFFFF;
    Widget_UpdateList(Page());
    EXPECT_EQ(Page()->new_buttons | Page()->repeat_buttons | Page()->held_buttons, 0);
    EXPECT_FALSE(Widget_InitList(Page(), -1, 2, nullptr, nullptr, sizeof(WidgetTesting::Record)));
    EXPECT_EQ(Page()->pad, nullptr);
}

// Callbacks the lift could not resolve (a console address kept as it is) leave the screen unbound:
// nothing of its table runs.
TEST_F(WidgetPage_, ATableWithoutHostCodeIsNotBound) {
    struct Case {
        const char* name;
        void (*spoil)(TestWidget&, WidgetSelection&);
    };
    const Case cases[] = {
        {"bounds", [](TestWidget& w, WidgetSelection&) {
             w.styles[0].bounds = reinterpret_cast<WidgetBoundsFn>(uintptr_t(0x82F00110));
         }},
        {"no bounds", [](TestWidget& w, WidgetSelection&) { w.widget.style.bounds = nullptr; }},
        {"selection", [](TestWidget& w, WidgetSelection& s) {
             s.callback = reinterpret_cast<WidgetChoiceFn>(uintptr_t(0x83100108));
             w.styles[0].selection = &s;
         }},
        {"draw", [](TestWidget& w, WidgetSelection&) {
             w.widget.style.draw = reinterpret_cast<WidgetDrawFn>(uintptr_t(0x81800110));
         }},
    };
    for (const Case& c : cases) {
        TestWidget w({10, 10, 50, 50}, {{10, 10, 50, 50}});
        w.widget.style.draw = CountDraw;
        WidgetSelection s{};
        c.spoil(w, s);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Bind({&w.widget})) << c.name;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("[widget] widget"), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("its ") + (std::string(c.name) == "no bounds" ? "bounds" : c.name)),
                  std::string::npos)
            << log;
        g_draws = 0;
        Widget_UpdateList(Page());
        Widget_DrawTree(Page());
        EXPECT_EQ(g_draws, 0) << c.name;
    }
}

TEST_F(WidgetPage_, WithATrackerAStillFrameDrawsNothing) {
    std::vector<uint8_t> memory(4096);
    HeapArena* arena = Heap_InitArena(memory.data(), uint32_t(memory.size()));
    MenuRectList* tracker = MenuLib_CreateRectLists(arena, 1, 4);
    ASSERT_NE(tracker, nullptr);
    TestWidget a({10, 10, 50, 50}, {}), b({300, 10, 50, 50}, {});
    a.widget.style.draw = b.widget.style.draw = CountDraw;
    b.widget.style.update = Changed;
    ASSERT_TRUE(Bind({&a.widget, &b.widget}, 2, tracker));
    std::vector<int32_t> draws;
    for (int32_t frame = 0; frame < 4; frame++) {
        g_changed = frame == 3 ? 1 : 0;
        g_draws = 0;
        Widget_UpdateList(Page());
        Widget_DrawTree(Page());
        draws.push_back(g_draws);
    }
    // Both at first (and in the other frame buffer), then nothing, then the one that changed.
    EXPECT_EQ(draws, (std::vector<int32_t>{2, 2, 0, 1}));
}

TEST_F(WidgetPage_, ThePulseRepeatsOnceASecondAtBothRates) {
    std::vector<float> at60, at50;
    for (int32_t rate : {60, 50}) {
        Video_SetFrameRateForTests(rate);
        std::vector<float>& samples = rate == 60 ? at60 : at50;
        for (int32_t frame = 1; frame <= rate; frame++) {
            Widget_UpdatePulse();
            if (frame % (rate / 5) == 0) {
                samples.push_back(Widget_GetPulse());
            }
        }
    }
    ASSERT_EQ(at60.size(), 5u);
    ASSERT_EQ(at50.size(), 5u);
    for (size_t i = 0; i < 5; i++) {
        EXPECT_NEAR(at60[i], at50[i], 1e-3f) << i;
    }
    // Five points a fifth of a second apart cover the sine's range.
    const auto [low, high] = std::minmax_element(at60.begin(), at60.end());
    EXPECT_GT(*high - *low, 0.5f);
}

}  // namespace
