// The free battle's set-up screen on the booted kernel: its handlers, masks, stage list, roulette,
// rule views and commit driven on the context as the widget library would (the page's states and
// buttons set by the test), the screen's run when its table cannot be bound (its callbacks have no
// host code in this program's tables), and how the flow applies the record.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "data/screen_records.h"
#include "data/session.h"
#include "fragments/match_setup/match_setup.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "flow/main_loop.h"
#include "graphics/display_list.h"
#include "kernel_testing.h"
#include "libultra/os_cont.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::RecordedEffects;
using KernelTesting::Recorder;

// The widget the update callbacks are handed: no selection of its own.
Widget g_widget{};

class MatchSetupTest : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"event-select"});
    }
    void Run(std::function<void()> body) {
        LoadCart(cart);
        ASSERT_TRUE(RunOnGame(std::move(body)));
    }
    SynthCart::Cart cart;
};

// On the game thread: a context on a fresh record, its tables lifted, the pages settled on `page`.
MatchSetupContext* Context(MatchSetupRecord* record, int page) {
    Testing::LoadFragment(kLinkRange_fragment6);
    static MatchSetupContext c;
    std::memset(&c, 0, sizeof c);
    std::memset(record, 0, sizeof *record);
    c.record = record;
    c.page.from_state = c.page.to_state = c.page.requested_state = c.page.displayed_state = uint8_t(page);
    MatchSetup_BuildStageList(&c);
    return &c;
}

TEST_F(MatchSetupTest, ParticipantBytesFromThePagesChoices) {
    Run([] {
        static MatchSetupRecord record;
        struct Case {
            uint8_t p1, p2;
            uint8_t bytes[4];
            bool four;
        };
        for (const Case& t : {Case{1, 1, {0, 254, 255, 254}, false}, Case{1, 4, {0, 254, 3, 254}, false},
                              Case{2, 1, {0, 1, 255, 254}, true}, Case{4, 5, {0, 3, 1, 2}, true},
                              Case{1, 6, {0, 254, 1, 3}, true}, Case{3, 7, {0, 2, 2, 3}, true}}) {
            MatchSetupContext* c = Context(&record, 7);
            c->page1_choice = t.p1;
            c->page2_choice = t.p2;
            c->computer_choice = 2;
            record.participant_flags = 0x15;
            MatchSetup_Commit(c, false);
            EXPECT_EQ(std::vector<uint8_t>(record.participants, record.participants + 4),
                      std::vector<uint8_t>(t.bytes, t.bytes + 4))
                << int(t.p1) << " " << int(t.p2);
            EXPECT_EQ(record.participant_flags, t.four ? 0x95 : 0x15);
            EXPECT_EQ((record.outcome >> 1) & 3, 1);  // 3 minus the computer choice
            EXPECT_EQ(record.open_page, 7);
        }
        // Never on page 3 since the choices were cleared: computer setting 3.
        MatchSetupContext* c = Context(&record, 7);
        MatchSetup_Commit(c, false);
        EXPECT_EQ((record.outcome >> 1) & 3, 3);
    });
}

TEST_F(MatchSetupTest, TheMasks) {
    Run([] {
        static MatchSetupRecord record;
        // The harness plugs controller 1 only: 2-4 missing.
        MatchSetupContext* c = Context(&record, 1);
        c->page1_choice = 1;
        MatchSetup_UpdateMasks(c);
        EXPECT_EQ(c->page1_mask, 0xEu);
        EXPECT_EQ(c->page2_mask, 0x32u | 0x54u | 0x68u);
        EXPECT_EQ(c->category_mask, 0u);  // page-2 item 1 (the computer) stays enabled
        EXPECT_EQ(c->custom_mask, ~1u);
        // From page 2 on page 1 keeps only its choice; from page 3 on page 2 too.
        c = Context(&record, 3);
        c->page1_choice = 1;
        c->page2_choice = 1;
        MatchSetup_UpdateMasks(c);
        EXPECT_EQ(c->page1_mask, ~1u);
        EXPECT_EQ(c->page2_mask, ~1u);
        // Pages 2-4: a party of two sides on page 2 against one on page 1 leaves only item 1.
        c->page2_choice = 5;
        MatchSetup_UpdateMasks(c);
        EXPECT_EQ(c->category_mask, 0xFFFFFFFEu);
        // From page 5 on only the category chosen.
        c = Context(&record, 5);
        c->page1_choice = 1;
        c->page2_choice = 1;
        c->category = 3;
        c->custom_count = 3;
        MatchSetup_UpdateMasks(c);
        EXPECT_EQ(c->category_mask, ~4u);
        EXPECT_EQ(c->custom_mask, ~7u);
    });
}

TEST_F(MatchSetupTest, TheStageListFromTheUnlockedStages) {
    Run([] {
        static MatchSetupRecord record;
        MatchSetupContext* c = Context(&record, 7);
        EXPECT_EQ(c->stage_count, 3);
        EXPECT_EQ(c->stages[3], 255);
        MatchSetup_SelectStageRow(c, 0);
        MatchSetup_UpdateMasks(c);
        EXPECT_EQ(c->stage_row_mask, 0xFFFFFFF0u);  // the random row and three stages
        EXPECT_FALSE(MatchSetup_ShowsUpArrow(c));
        EXPECT_FALSE(MatchSetup_ShowsDownArrow(c));
        EXPECT_EQ(MatchSetup_WindowRow(c, 3), 3);
        EXPECT_EQ(MatchSetup_WindowRow(c, 4), -1);
        // Every stage unlocked: thirty entries, and a row placed far down scrolls the window.
        Save_OpenBank(3);
        for (int n = 0; n < 30; n++) {
            Settings_SetFlag(n);
        }
        MatchSetup_BuildStageList(c);
        EXPECT_EQ(c->stage_count, 30);
        MatchSetup_SelectStageRow(c, 20);
        EXPECT_EQ(c->stage_scroll, 16);
        EXPECT_EQ(c->stage_cursor, 5);
        EXPECT_TRUE(MatchSetup_ShowsUpArrow(c));
        EXPECT_TRUE(MatchSetup_ShowsDownArrow(c));
        // The cursor on the last window row with down repeated scrolls the list.
        c->stage_cursor = 10;
        c->page.repeat_buttons = D_JPAD;
        MatchSetup_ScrollStageList(&g_widget, c);
        EXPECT_EQ(c->stage_scroll, 17);
    });
}

TEST_F(MatchSetupTest, TheRouletteAndTheCommitFromPage8) {
    Run([] {
        static MatchSetupRecord record;
        MatchSetupContext* c = Context(&record, 7);
        c->stage_cursor = 1;
        c->page1_choice = 1;
        c->page2_choice = 1;
        gMatchSetupLastStageRow = 5;
        MatchSetup_OnStageRow(c, 1);  // the random row
        EXPECT_EQ(c->page.requested_state, 8);
        EXPECT_EQ(c->roulette, 30);
        EXPECT_EQ(gMatchSetupLastStageRow, 0);
        c->page.from_state = c->page.to_state = 8;
        Recorder::Get().Clear();
        std::vector<int> picks;
        for (int frame = 0; frame < 40 && c->done == 0; frame++) {
            const int t = c->roulette;
            const size_t before = RecordedEffects().size();
            MatchSetup_UpdateRoulette(&g_widget, c);
            if (RecordedEffects().size() > before && RecordedEffects().back() == kSoundEventCursor) {
                picks.push_back(t);
            }
        }
        EXPECT_EQ(picks, (std::vector<int>{29, 27, 25, 23, 21, 19, 17, 15, 13}));
        EXPECT_EQ(c->roulette, 0);  // committed at t = 1
        EXPECT_EQ(RecordedEffects().back(), kSoundEventAccept);
        EXPECT_EQ(record.open_page, 7);
        EXPECT_EQ(record.outcome & kMatchSetupLeft, 0);
        const int row = c->stage_scroll + c->stage_cursor - 1;
        EXPECT_EQ(record.outcome >> 3, gMatchSetupStages[c->stages[row - 1]]);
        EXPECT_EQ(gMatchSetupLastStageRow, 0);  // the next run opens on the random row
    });
}

TEST_F(MatchSetupTest, CancelViewsAndRefusals) {
    Run([] {
        static MatchSetupRecord record;
        MatchSetupContext* c = Context(&record, 1);
        record.open_page = 4;
        MatchSetup_OnPage1(c, -1);
        EXPECT_EQ(record.outcome & kMatchSetupLeft, kMatchSetupLeft);
        EXPECT_EQ(record.open_page, 0);
        EXPECT_EQ(c->page.requested_state, 0);
        EXPECT_EQ(c->done, 1u);
        // R on category 5 shows preset 1 of the category presets.
        static RulesRecord preset1;
        std::memset(&preset1, 0, sizeof preset1);
        preset1.kind = 1;
        preset1.max_level = 77;
        const RulesRecord* saved = gRulesPresets[1].rules;
        gRulesPresets[1].rules = &preset1;
        c = Context(&record, 4);
        c->category = 5;
        c->page.new_buttons = R_TRIG;
        Recorder::Get().Clear();
        MatchSetup_ViewCategoryRules(&g_widget, c);
        EXPECT_EQ(c->view_request, 1);
        EXPECT_EQ(c->view_rules.max_level, 77);
        gRulesPresets[1].rules = const_cast<RulesRecord*>(saved);
        // A custom set past those read: sound 5, in the list and in the R view.
        c = Context(&record, 6);
        c->custom_count = 2;
        c->custom_choice = 3;
        c->page.new_buttons = R_TRIG;
        MatchSetup_ViewCustomRules(&g_widget, c);
        MatchSetup_OnCustomList(c, 3);
        EXPECT_EQ(c->view_request, 0);
        EXPECT_EQ(c->page.requested_state, 6);
        EXPECT_EQ(RecordedEffects(),
                  (std::vector<SoundEvent>{kSoundEventRulesOpen, kSoundEventRefused, kSoundEventRefused}));
        // The blink pictures' frames by countdown.
        std::vector<int> frames;
        for (uint16_t n = 9; n > 0; n--) {
            frames.push_back(MatchSetup_BlinkFrame(n));
        }
        EXPECT_EQ(frames, (std::vector<int>{-1, 2, 2, 1, 1, 0, 0, -1, -1}));
    });
}

// Back from a battle with page 7 kept: the screen opens on the stage list with the choices, no
// transition; a fresh start requests page 1.
TEST_F(MatchSetupTest, TheRecordsPageOpensTheScreenAtOnce) {
    Run([] {
        Testing::LoadFragment(kLinkRange_fragment6);
        static MatchSetupRecord record;
        static MatchSetupContext c;
        std::memset(&record, 0, sizeof record);
        record.open_page = 7;
        const uint8_t choices[8] = {2, 3, 5, 1, 4, 2, 6, 0};
        std::memcpy(record.choices, choices, 8);
        MatchSetup_InitContext(&c, &record, nullptr);
        EXPECT_EQ(c.open_page, 7);
        EXPECT_EQ(std::vector<uint8_t>({c.page.from_state, c.page.to_state, c.page.requested_state,
                                        c.page.displayed_state}),
                  (std::vector<uint8_t>{7, 7, 7, 7}));
        EXPECT_EQ(c.page2_choice, 6);
        EXPECT_EQ(c.stage_cursor, 4);
        record.open_page = 0;
        MatchSetup_InitContext(&c, &record, nullptr);
        EXPECT_EQ(c.page.requested_state, 1);
        EXPECT_EQ(c.page.from_state, 0);
        EXPECT_EQ(c.page1_choice, 0);
    });
}

// A table the widget library cannot bind (its callbacks have no host code here): the screen leaves
// at once.
TEST_F(MatchSetupTest, AnUnboundScreenLeaves) {
    Run([] {
        static MatchSetupRecord record;
        std::memset(&record, 0, sizeof record);
        record.open_page = 7;
        Heap_PushRegion(HeapTag("cslp"));
        Frag_RunImage(kLinkRange_fragment6, 0, uint64_t(reinterpret_cast<uintptr_t>(&record)));
        Heap_PopRegion(HeapTag("cslp"));
        EXPECT_EQ(record.outcome & kMatchSetupLeft, kMatchSetupLeft);
        EXPECT_EQ(record.open_page, 0);
    });
}

// The stage and custom lists take the widget's blend factor as their alpha: opaque at rest, where
// the page's eased value is 0; half while a fading page is half way.
TEST_F(MatchSetupTest, TheListsTakeTheWidgetsBlendFactor) {
    Run([] {
        static MatchSetupRecord record;
        MatchSetupContext* c = Context(&record, 7);
        c->custom_count = 1;
        c->page.eased = 0.0f;
        c->page.blend = 0.5f;
        static std::vector<Gfx> list(4096);
        static uint16_t pixels[4];
        static GfxImage image{0, 2, 640, 480, pixels, nullptr};
        const WidgetRect rect{100, 40, 360, 420};
        auto alphas = [&](void (*draw)(Widget*, MatchSetupContext*, const WidgetRect*)) {
            gGfxWritePos = list.data();
            Gfx_SetColorImage(&gGfxWritePos, &image);
            const Gfx* start = gGfxWritePos;
            draw(&g_widget, c, &rect);
            std::vector<uint32_t> out;
            for (const Gfx* g = start; g < gGfxWritePos; g++) {
                if (uint32_t(g->w0) >> 24 == 0xFA) {
                    out.push_back(uint32_t(g->w1) & 0xFF);
                }
            }
            return out;
        };
        g_widget.style.blend_id = 0;  // its styles do not blend: 1
        EXPECT_EQ(alphas(MatchSetup_DrawStageList).front(), 100u);  // the shade
        EXPECT_EQ(alphas(MatchSetup_DrawCustomList).back(), 255u);  // the panel's lines
        g_widget.style.blend_id = -1;  // they blend: the page's blend
        EXPECT_EQ(alphas(MatchSetup_DrawStageList).front(), 50u);
        EXPECT_EQ(alphas(MatchSetup_DrawCustomList).back(), 127u);
        g_widget.style.blend_id = 0;
    });
}

TEST_F(MatchSetupTest, TheFlowAppliesTheRecord) {
    Run([] {
        Heap_PushRegion(HeapTag("btpc"));
        Session_CreateForMode(0);
        static MatchSetupRecord record;
        const uint16_t modes[15] = {512, 514, 514, 514, 514, 544, 0xFFFF, 513, 513, 513, 513, 0xFFFF, 515, 515, 528};
        const int rooms[15] = {4, 1, 2, 3, 4, 4, 4, 1, 2, 3, 4, 4, 4, 4, 4};
        for (int kind = 0; kind <= 15; kind++) {
            std::memset(&record, 0, sizeof record);
            record.rules.kind = int16_t(kind);
            record.rules.max_level = 42;
            record.participants[0] = 0;
            record.participants[1] = 254;
            record.participants[2] = 1;
            record.participants[3] = 2;
            record.outcome = uint8_t(9 << 3 | 2 << 1);
            record.participant_flags = kind == 3 ? kMatchSetupFourParticipants : 0;
            Mode_ApplyMode16Setup(&record);
            const SessionRecord* s = Session_GetCurrent();
            EXPECT_EQ(s->mode, kind < 15 ? modes[kind] : 0xFFFF) << kind;
            EXPECT_EQ(s->room, kind < 15 ? rooms[kind] : 4) << kind;
            EXPECT_EQ(s->stage, 9);
            EXPECT_EQ(s->link_choice, 2);
            if (kind <= 14) {
                EXPECT_EQ(s->rules_index, kind) << kind;
            }
            if (kind == 3) {
                EXPECT_EQ(std::vector<int8_t>(s->participants, s->participants + 4), (std::vector<int8_t>{0, -2, 1, 2}));
            } else {
                EXPECT_EQ(std::vector<int8_t>(s->participants, s->participants + 4), (std::vector<int8_t>{0, 1, -2, -1}));
            }
            if (kind == 14) {
                EXPECT_EQ(s->own_rules.max_level, 42);
            }
        }
        Session_Forget();
        Heap_PopRegion(HeapTag("btpc"));
    });
}

}  // namespace
