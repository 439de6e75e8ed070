// The event select's parts on the booted kernel over the "event-select" area: the party check and
// the players' cartridges, the panels' animation and regions, the panel machine frame by frame
// from pad words, and the player panel's drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/balloons/balloons.h"
#include "fragments/event_select/event_select.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::RecordedEffects;
using KernelTesting::Recorder;

// A rules record: every species, levels 1-100, the given sum limit and flags.
RulesRecord Rules(uint16_t limit = 0, uint32_t flags = 0) {
    RulesRecord r{};
    std::memset(r.species_set, 0xFF, sizeof r.species_set);
    r.min_level = 1;
    r.max_level = 100;
    r.level_sum_limit = limit;
    r.flags = flags;
    return r;
}

std::vector<CreatureRecord> Party(std::initializer_list<int> levels) {
    std::vector<CreatureRecord> party;
    int species = 1;
    for (int level : levels) {
        party.push_back(Testing::Creature(uint8_t(species++), uint8_t(level)));
    }
    party.resize(6);
    return party;
}

class EventSelectTest : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({"event-select", "pictures", "balloons"});
    }
    void Run(std::function<void()> body) {
        LoadCart(cart);
        ASSERT_TRUE(RunOnGame(std::move(body)));
    }
    SynthCart::Cart cart;
};

// On the game thread: the fragment's tables lifted, the screen's files loaded and the machine
// built for two players of these statuses with six creatures of level 50 each.
EventSelectMachine* Build(uint8_t status0, uint8_t status1, EventRecord* event = nullptr, int custom_count = 0,
                          const RulesRecord* sets = nullptr) {
    Testing::LoadFragment(kLinkRange_fragment24);
    Archive_OpenCommon(11);
    Msg_LoadFile(27);
    Msg_LoadFile(42);
    Sprite_LoadFile(338);
    static EventPlayer players[2];
    std::memset(players, 0, sizeof players);
    for (int p = 0; p < 2; p++) {
        players[p].status = p == 0 ? status0 : status1;
        players[p].party_count = 6;
        for (int k = 0; k < 6; k++) {
            players[p].party[k] = Testing::Creature(uint8_t(1 + k + 6 * p), 50);
        }
    }
    EventSelectMachine* m = EventSelect_Machine();
    EXPECT_TRUE(EventSelect_InitState(m, 0x10000, event, custom_count, sets, 0, 0));
    EventSelect_SetPlayers(m, players);
    EventSelect_BuildPanels(m);
    return m;
}

// Frames of the machine: the first with these buttons pressed (and auto-repeated), then idle.
void Frames(EventSelectMachine* m, int n, uint16_t pressed = 0, uint16_t held = 0) {
    for (int i = 0; i < n; i++) {
        EventSelect_Update(m, i == 0 ? pressed : 0, i == 0 ? pressed : 0, held);
    }
}

int Count(const std::vector<SoundEvent>& effects, SoundEvent effect) {
    return int(std::count(effects.begin(), effects.end(), effect));
}

// ---- Parties and rule checks ----

TEST_F(EventSelectTest, PartyCheckMarksAndTheLevelSum) {
    Run([] {
        Testing::LoadFragment(kLinkRange_fragment11);
        uint16_t marks[6];
        int16_t sum = -1;
        // Two of species 7: both marked, the others not.
        std::vector<CreatureRecord> party = Party({50, 50, 50});
        party[2].species = 1;
        const RulesRecord plain = Rules();
        EXPECT_EQ(EventSelect_CheckParty(marks, &sum, &plain, 3, party.data()), 1);
        EXPECT_EQ(std::vector<uint16_t>(marks, marks + 3), (std::vector<uint16_t>{kEventMarkSameSpecies, 0, kEventMarkSameSpecies}));
        // Item 163 has an effect only for species 25: the first two share it, only the one of
        // species 25 is marked; without held items allowed the rule is not in force.
        party = Party({50, 50, 50});
        party[0].species = 25;
        party[0].held_item = party[1].held_item = 163;
        const RulesRecord items = Rules(0, uint32_t(RulesFlag::HeldItemsAllowed));
        EXPECT_EQ(EventSelect_CheckParty(marks, &sum, &items, 3, party.data()), 1);
        EXPECT_EQ(std::vector<uint16_t>(marks, marks + 3), (std::vector<uint16_t>{kEventMarkSameItem, 0, 0}));
        EXPECT_EQ(EventSelect_CheckParty(marks, &sum, &plain, 3, party.data()), 0);
        // The three lowest levels against the limit; an empty party sums to 2997.
        struct Case {
            std::vector<CreatureRecord> party;
            uint16_t limit;
            int invalid, sum_mark;
        };
        const std::vector<CreatureRecord> six = Party({80, 50, 70, 55, 60, 50});
        for (const Case& c : {Case{six, 155, 0, 0}, Case{six, 154, 1, 1}, Case{Party({}), 0, 0, 0},
                              Case{Party({}), 100, 1, 1}}) {
            const RulesRecord r = Rules(c.limit);
            EXPECT_EQ(EventSelect_CheckParty(marks, &sum, &r, 6, c.party.data()), c.invalid) << c.limit;
            EXPECT_EQ(sum, c.sum_mark) << c.limit;
            EXPECT_EQ(std::count(marks, marks + 6, 0), 6) << c.limit;
        }
        // A level outside the range, a creature that may not enter, and no rules at all.
        party = Party({50, 50});
        party[0].flags = 1;
        RulesRecord range = Rules();
        range.max_level = 49;
        EXPECT_EQ(EventSelect_CheckParty(marks, nullptr, &range, 2, party.data()), 1);
        EXPECT_EQ(marks[0], kEventMarkNotAllowed | kEventMarkLevel);
        EXPECT_EQ(EventSelect_CheckParty(marks, &sum, nullptr, 2, party.data()), 0);
    });
}

TEST_F(EventSelectTest, StatusesAndWhatTheCartridgesGive) {
    struct Case {
        int kind, error, count;
        bool connected;
        uint8_t status;
    };
    for (const Case& c : {Case{3, 0, 6, true, 0}, Case{3, 1, 6, true, 3}, Case{3, 0, 5, false, 5},
                          Case{0, 2, 0, true, 4}, Case{0, 1, 0, true, 1}, Case{0, 1, 0, false, 2}}) {
        EXPECT_EQ(EventSelect_PlayerStatus(c.kind, c.error, c.count, c.connected), c.status) << c.kind << c.error;
    }
    // Slot 0: a cartridge that says nine members and a name of twelve letters without its end;
    // slot 1: none.
    KernelTesting::FakeCartridges& carts = KernelTesting::TheFakes().cart;
    carts.kind[0] = 5;
    carts.load_error[0] = 0;
    carts.party_count[0] = 9;
    carts.trainer_id[0] = 7;
    std::memcpy(carts.trainer_name[0], "ABCDEFGHIJKL", 12);
    for (int k = 0; k < 9; k++) {
        std::vector<uint8_t> record(88, 0);
        record[0] = uint8_t(1 + k);
        record[29] = 20;
        carts.List(0x20, 0, 0).push_back(record);
    }
    testing::internal::CaptureStderr();
    Run([] {
        Testing::LoadFragment(kLinkRange_fragment24);
        Archive_OpenCommon(11);
        Msg_LoadFile(42);
        EventSelectScreen* s = EventSelect_Screen();
        std::memset(s->players, 0, sizeof s->players);
        EventSelect_ReadPlayers(s);
        EXPECT_EQ(s->players[0].status, 0);
        EXPECT_EQ(s->players[0].party_count, 6);
        EXPECT_EQ(std::string(s->players[0].name), "ABCDEFGHIJKL");
        EXPECT_EQ(s->players[0].party[5].species, 6);
        EXPECT_EQ(s->players[1].status, 2);  // the harness plugs one controller
        EXPECT_EQ(std::string(s->players[1].name), std::string(Msg_Get(42, 85)).substr(0, 12));
    });
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[event] slot 0 reports 9 party members; six are read"), std::string::npos) << log;
    EXPECT_EQ(log.find("[event] slot 1"), std::string::npos) << log;
}

// ---- Panels and animation ----

TEST_F(EventSelectTest, SlidesMovesAndTheirSounds) {
    Run([] {
        EventSelectMachine* m = Build(0, 0);
        EventPanel* cat = EventSelect_FindPanel(m, kEventPanelCategory, 0);
        ASSERT_NE(cat, nullptr);
        EventSelect_StartSlideIn(m, cat, 0);
        std::vector<int> offsets;
        for (int k = 0; k < 10; k++) {
            EventSelect_AnimatePanel(m, cat);
            offsets.push_back(cat->offset.x);
        }
        EXPECT_EQ(offsets, (std::vector<int>{576, 512, 448, 384, 320, 256, 192, 128, 64, 0}));
        EXPECT_EQ(cat->motion, kEventPanelShown);
        // Only a shown panel slides out: one still sliding in stays as it is.
        EventPanel* other = EventSelect_FindPanel(m, kEventPanelCategory, 1);
        EventSelect_StartSlideIn(m, other, 0);
        EventSelect_AnimatePanel(m, other);
        EventSelect_StartSlideOut(m, other, 4);
        EXPECT_EQ(other->motion, kEventPanelSlidingIn);
        // Two panels leaving to the right in one frame: sound 168 once.
        EventPanel* button = EventSelect_FindPanel(m, kEventPanelSettingsButton, 0);
        EventPanel* player = EventSelect_FindPanel(m, kEventPanelPlayer, 1);
        for (EventPanel* p : {button, player}) {
            p->motion = kEventPanelShown;
        }
        Recorder::Get().Clear();
        m->slide_sound_negative = m->slide_sound_positive = false;
        EventSelect_StartSlideOut(m, button, 4);
        EventSelect_StartSlideOut(m, player, 4);
        EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventWindowOutRight}));
        // Lengths of 0 end an animation at once.
        gEventSlideOutFrames = 0;
        EventSelect_AnimatePanel(m, button);
        EXPECT_EQ(button->motion, kEventPanelHidden);
        EXPECT_EQ(button->offset.x, -640);
    });
}

TEST_F(EventSelectTest, RegionsOfFullAndStillFrames) {
    Run([] {
        EventSelectMachine* m = Build(0, 0);
        EXPECT_EQ(m->regions[0].tag, 0x46554C4Cu);  // "FULL"
        EXPECT_EQ(EventSelect_GetFullCounter(m), -1);
        // 2 gives exactly one more full frame.
        EventSelect_SetFullCounter(m, 2);
        EXPECT_TRUE(EventSelect_ClipToRegion(&m->regions[0]));
        EXPECT_FALSE(EventSelect_ClipToRegion(&m->regions[0]));
        // The grid's six panels: a seventh entry is the list's end.
        EXPECT_EQ(EventSelect_NthEntry(m->saved, 7), &m->saved[6]);
        EXPECT_EQ(EventSelect_NthEntry(m->saved, 6), nullptr);
        EXPECT_EQ(EventSelect_NthEntry(m->saved, 0), nullptr);
        // The grid shown: a full frame paints the fifteen 640-wide background strips, a still
        // frame only pieces under its regions.
        EventSelect_Start(m);
        for (int i = 0; i < 12; i++) {
            EventSelect_Update(m, 0, 0, 0);
        }
        ASSERT_EQ(m->state, 2);
        Gfx_AllocDisplayLists(0x20000, 0);
        Screen_Open(Screen_Create(1, 0, 2, 0, 2, 1));
        auto wide = [](const Gfx* start) {
            int n = 0;
            for (const KernelTesting::GfxCall& c : KernelTesting::DrawnCalls(start, gGfxWritePos)) {
                n += c.kind == "rect" && c.args[2] == 640;
            }
            return n;
        };
        int counted[2];
        for (int frame = 0; frame < 2; frame++) {
            Screen_BeginDraw();
            const Gfx* start = gGfxWritePos;
            EventSelect_Draw(m);
            counted[frame] = wide(start);
            Screen_PresentFrame();
        }
        Screen_Close();
        EXPECT_EQ(counted[0], 15);
        EXPECT_EQ(counted[1], 0);
        const EventRegion* cup0 = EventSelect_FindRegion(m, 0x43555030);  // "CUP0"
        ASSERT_NE(cup0, nullptr);
        EXPECT_EQ(cup0->counter, -1);
        EXPECT_EQ(cup0->left, 98 - 2);
        EXPECT_EQ(cup0->right, 98 + 141 + 5);
    });
}

// ---- The panel machine ----

TEST_F(EventSelectTest, TheGridsEdgesAndChoices) {
    Run([] {
        EventSelectMachine* m = Build(0, 0);
        EventSelect_Start(m);
        Frames(m, 12);
        ASSERT_EQ(m->state, 2);
        EXPECT_EQ(m->grid_cursor, 0);
        Frames(m, 1, R_JPAD);
        Frames(m, 1, R_JPAD);
        Recorder::Get().Clear();
        Frames(m, 1, R_JPAD);
        EXPECT_EQ(m->grid_cursor, 2);
        Frames(m, 1, D_JPAD);
        Frames(m, 1, L_JPAD);
        EXPECT_EQ(m->grid_cursor, 4);
        Frames(m, 1, D_JPAD);
        EXPECT_EQ(m->grid_cursor, 4);
        EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventCursor, kSoundEventCursor}));
        // B backs out at once.
        Frames(m, 1, B_BUTTON);
        EXPECT_EQ(EventSelect_GetDecision(m), kEventBack);
    });
}

TEST_F(EventSelectTest, TheSettingsEditor) {
    Run([] {
        static EventRecord event;
        event = EventRecord{};
        event.settings_flag = 0;
        event.first_number = 5;
        event.second_number = 90;
        EventSelectMachine* m = Build(0, 0, &event);
        EventSelect_Start(m);
        Frames(m, 12);
        m->grid_cursor = 5;
        Frames(m, 1, A_BUTTON);
        ASSERT_EQ(m->state, 3);
        Frames(m, 24);
        // Flag off: rows 1 and 2 are skipped.
        Frames(m, 1, D_JPAD);
        EXPECT_EQ(m->row_cursor, 3);
        Frames(m, 1, U_JPAD);
        EXPECT_EQ(m->row_cursor, 0);
        Frames(m, 1, A_BUTTON);  // the flag on
        EXPECT_EQ(event.settings_flag, 1);
        Frames(m, 1, D_JPAD);
        EXPECT_EQ(m->row_cursor, 1);
        Recorder::Get().Clear();
        Frames(m, 1, L_JPAD);  // 5 stays
        EXPECT_EQ(event.first_number, 5);
        Frames(m, 1, R_JPAD);
        EXPECT_EQ(event.first_number, 10);
        Frames(m, 1, D_JPAD);
        Frames(m, 1, R_JPAD);  // 90 stays
        EXPECT_EQ(event.second_number, 90);
        Frames(m, 1, L_JPAD);
        EXPECT_EQ(event.second_number, 80);
        EXPECT_EQ(RecordedEffects(),
                  (std::vector<SoundEvent>{kSoundEventValueStep, kSoundEventCursor, kSoundEventValueStep}));
        // B puts all three back.
        Frames(m, 1, B_BUTTON);
        EXPECT_EQ(event.settings_flag, 0);
        EXPECT_EQ(event.first_number, 5);
        EXPECT_EQ(event.second_number, 90);
        EXPECT_EQ(m->state, 1);
    });
}

TEST_F(EventSelectTest, ListsConfirmationAndResume) {
    Run([] {
        // No custom set: the list does not move and A is refused.
        EventSelectMachine* m = Build(0, 0);
        EventSelect_Start(m);
        Frames(m, 12);
        m->grid_cursor = 4;
        Frames(m, 1, A_BUTTON);
        ASSERT_EQ(m->state, 5);
        Frames(m, 12);
        Recorder::Get().Clear();
        Frames(m, 1, D_JPAD);
        Frames(m, 1, A_BUTTON);
        EXPECT_EQ(m->custom_cursor, 0);
        EXPECT_EQ(m->state, 5);
        EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventRefused}));

        // An invalid party (a level above the set's range): the cursor on button 1, sound 5 once,
        // left never reaches the disabled start.
        static RulesRecord sets[1];
        sets[0] = Rules();
        sets[0].max_level = 40;
        m = Build(0, 0, nullptr, 1, sets);
        EventSelect_Start(m);
        Frames(m, 12);
        m->grid_cursor = 4;
        Frames(m, 1, A_BUTTON);
        Frames(m, 12);
        Frames(m, 1, A_BUTTON);
        ASSERT_EQ(m->state, 6);
        EXPECT_NE(m->flags & kEventInvalid, 0);
        Recorder::Get().Clear();
        Frames(m, 14);
        Frames(m, 1, L_JPAD);
        EXPECT_EQ(m->button_cursor, 1);
        EXPECT_EQ(Count(RecordedEffects(), kSoundEventRefused), 1);
        EXPECT_EQ(EventSelect_FindPanel(m, kEventPanelPlayer, 0)->marks[0], kEventMarkLevel);

        // Back from the rule viewer to the confirmation: the players come in from the other side.
        m = Build(0, 0);
        m->grid_cursor = 0;
        EventSelect_Resume(m, 6);
        EXPECT_EQ(m->state, 6);
        EXPECT_EQ(m->button_cursor, 1);
        EXPECT_EQ(EventSelect_FindPanel(m, kEventPanelPlayer, 0)->entry_in_use.x, -640);
        EXPECT_EQ(EventSelect_FindPanel(m, kEventPanelPlayer, 1)->entry_in_use.x, 640);
    });
}

TEST_F(EventSelectTest, AMissingControllerShowsTheErrorPanelFirst) {
    Run([] {
        EventSelectMachine* m = Build(1, 2);
        EventSelect_Start(m);
        EXPECT_EQ(m->state, 7);
        const EventPanel* error = EventSelect_FindPanel(m, kEventPanelError, 0);
        EXPECT_EQ(error->error_codes[0], 0);
        EXPECT_EQ(error->error_codes[1], 2);
        EXPECT_EQ(EventSelect_FindPanel(m, kEventPanelCategory, 0)->motion, kEventPanelHidden);
        Frames(m, 12);
        Frames(m, 1, B_BUTTON);
        EXPECT_EQ(EventSelect_GetDecision(m), kEventBack);
    });
}

// A later pass after the rule viewer: back on the confirmation, balloon 1 showing the category's
// help at once.
TEST_F(EventSelectTest, ThePassAfterTheRulesResumesTheConfirmation) {
    Run([] {
        Testing::LoadFragment(kLinkRange_fragment24);
        EventSelectScreen* s = EventSelect_Screen();
        std::memset(s, 0, sizeof *s);
        s->category = 2;
        s->return_state = 6;
        EventSelect_SetUpAssets(s);
        for (EventPlayer& p : s->players) {
            p.party_count = 6;
            for (int k = 0; k < 6; k++) {
                p.party[k] = Testing::Creature(uint8_t(1 + k), 50);
            }
        }
        EventSelect_SetUpPanels(s, 0x30000, false);
        EXPECT_EQ(EventSelect_Machine()->state, 6);
        EXPECT_EQ(EventSelect_Machine()->grid_cursor, 2);
        EXPECT_EQ(gBalloons.slots[1].state, kBalloonShown);
        EXPECT_STREQ(gBalloons.slots[1].text, Msg_Get(27, 62));
    });
}

// ---- Drawing ----

TEST_F(EventSelectTest, PlayerPanels) {
    Run([] {
        EventSelectMachine* m = Build(0, 0);
        Gfx_AllocDisplayLists(0x20000, 0);
        Screen_Open(Screen_Create(1, 0, 2, 0, 2, 1));
        // The level-class challenge: six placeholders, six orange item marks, no gender signs.
        m->grid_cursor = 3;
        m->level_cursor = 2;
        EventSelect_EnterConfirm(m, false);
        EventSelect_FindPanel(m, kEventPanelPlayer, 1)->trainer_id = 7;  // the panel drawn last
        Frames(m, 12);
        EXPECT_EQ(m->views[0].placeholders[5].level, SynthCart::kEventClassLevels[2]);
        EXPECT_EQ(std::string(m->views[0].placeholders[0].nickname), std::string(Msg_Get(27, 48)).substr(0, 11));
        Screen_BeginDraw();
        const uint16_t before = m->fast_phase;
        EventSelect_Draw(m);
        EXPECT_EQ(uint16_t(m->fast_phase - before), 2048);  // two player panels
        Screen_PresentFrame();
        char text[32];
        EXPECT_STREQ(Msg_FormatInto(text, sizeof text, 27, 41), "ID 00007");
        // The disabled start button is not drawn: its region is never updated.
        m->button_enabled[0] = false;
        EventRegion* start = EventSelect_FindRegion(m, 0x42544C30);  // "BTL0"
        start->counter = 0;
        start->left = 0;
        Screen_BeginDraw();
        EventSelect_Draw(m);
        Screen_PresentFrame();
        EXPECT_EQ(start->left, 0);
        Screen_Close();
    });
}

}  // namespace
