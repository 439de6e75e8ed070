// The event select's entry on the booted kernel over the "event-select" area, driven by pad
// scripts: two controllers and two fake cartridges of six creatures, custom rule sets in bank 3.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/screen_records.h"
#include "fragments/event_select/event_select.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "libultra/os_cont.h"
#include "pending_fakes.h"
#include "port/runtime/cont.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::RecordedEffects;

class EventSelectRun : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        KernelTesting::SetEnv("PORT_PADS", "2");
        cont_reset_for_tests();
        cart = Testing::ScreenCart({"event-select", "pictures", "balloons"});
        KernelTesting::FakeCartridges& carts = KernelTesting::TheFakes().cart;
        for (int slot = 0; slot < 2; slot++) {
            carts.kind[slot] = 5;
            carts.load_error[slot] = 0;
            carts.party_count[slot] = 6;
            carts.trainer_id[slot] = uint16_t(100 + slot);
            for (int k = 0; k < 6; k++) {
                std::vector<uint8_t> record(88, 0);
                record[0] = uint8_t(1 + k + 6 * slot);
                record[1] = uint8_t(78);  // a held item
                record[29] = 30;
                carts.List(0x20, slot, 0).push_back(record);
            }
        }
    }
    SynthCart::Cart cart;
};

RulesRecord Set(int n, bool held_items) {
    RulesRecord r{};
    std::snprintf(reinterpret_cast<char*>(r.name), sizeof r.name, "SET %d", n);
    std::memset(r.species_set, 0xFF, sizeof r.species_set);
    r.min_level = 1;
    r.max_level = 100;
    r.kind = 14;
    r.flags = held_items ? uint32_t(RulesFlag::HeldItemsAllowed) : 0;
    return r;
}

// On the game thread: the screen as the event mode runs it, with its answer.
uint32_t RunEventSelect(uint32_t previous, EventRecord* event) {
    Heap_PushRegion(HeapTag("btlp"));
    for (const uint32_t* range : {kLinkRange_fragment18, kLinkRange_fragment11}) {
        Frag_LoadToSlot(range[0], range[1], range[2]);
    }
    const uint32_t answer = Frag_RunImage(kLinkRange_fragment24, previous, uint64_t(reinterpret_cast<uintptr_t>(event)));
    Heap_PopRegion(HeapTag("btlp"));
    return answer;
}

struct RunCase {
    std::vector<Testing::PadRow> pads;
    uint32_t answer;
};

TEST_F(EventSelectRun, AnswersForBackCustomSetsAndLevelClasses) {
    LoadCart(cart);
    static std::vector<RunCase> runs;
    static EventRecord event;
    static ParticipantsRecord participants;
    runs = {
        // B on the grid: answer 0.
        {Testing::Presses({{80, B_BUTTON}}), 0},
        // Custom set 2 (cell 4 is down and right of cell 0), then start.
        {Testing::Presses({{80, D_JPAD}, {90, R_JPAD}, {100, A_BUTTON}, {140, D_JPAD}, {150, D_JPAD},
                           {160, A_BUTTON}, {210, A_BUTTON}}),
         0x50002},
        // Level class 3 of the challenge (cell 3), then start.
        {Testing::Presses({{80, D_JPAD}, {100, A_BUTTON}, {140, D_JPAD}, {150, D_JPAD}, {160, D_JPAD},
                           {170, A_BUTTON}, {220, A_BUTTON}}),
         0x40003},
    };
    static std::vector<uint32_t> answers;
    static std::vector<size_t> fades;
    answers.clear();
    fades.clear();
    ASSERT_TRUE(RunOnGame([] {
        Testing::WriteBank3(Testing::Bank3{.rule_sets = {Set(0, true), Set(1, true), Set(2, false)}});
        for (const RunCase& run : runs) {
            event = EventRecord{};
            participants = ParticipantsRecord{};
            event.participants = &participants;
            event.settings_flag = 1;
            Testing::PlayPadScript(run.pads);
            answers.push_back(RunEventSelect(0x10000, &event));
            fades.push_back(Testing::Recorded("Sound_FadeOutAllInFrames 10").size());
        }
    }, std::chrono::seconds(60)));
    ASSERT_EQ(answers.size(), runs.size());
    for (size_t i = 0; i < runs.size(); i++) {
        EXPECT_EQ(answers[i], runs[i].answer) << i;
        EXPECT_EQ(fades[i], i + 1) << i;  // the music fades over 10 frames on every way out
    }
    // The last start (the challenge) wrote the cartridges' parties.
    EXPECT_EQ(participants.players[0].count, 6);
    EXPECT_EQ(participants.players[1].trainer_id, 101);
    EXPECT_EQ(participants.players[0].party[0].species, 1);
}

TEST_F(EventSelectRun, ACustomSetWithoutHeldItemsStripsThemFromTheParticipantsOnly) {
    LoadCart(cart);
    static EventRecord event;
    static ParticipantsRecord participants;
    static uint32_t answer;
    ASSERT_TRUE(RunOnGame([] {
        Testing::WriteBank3(Testing::Bank3{.rule_sets = {Set(0, true), Set(1, true), Set(2, false)}});
        event = EventRecord{};
        event.participants = &participants;
        Testing::PlayPadScript(Testing::Presses({{80, D_JPAD}, {90, R_JPAD}, {100, A_BUTTON}, {140, D_JPAD},
                                                 {150, D_JPAD}, {160, A_BUTTON}, {210, A_BUTTON}}));
        answer = RunEventSelect(0x10000, &event);
    }, std::chrono::seconds(60)));
    EXPECT_EQ(answer, 0x50002u);
    // The set as the screen read it from the save.
    EXPECT_STREQ(reinterpret_cast<const char*>(event.custom_rules.name), "SET 2");
    EXPECT_EQ(std::memcmp(&event.custom_rules, &EventSelect_Screen()->custom_sets[2], sizeof(RulesRecord)), 0);
    for (int p = 0; p < 2; p++) {
        EXPECT_EQ(participants.players[p].count, 6);
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(participants.players[p].party[k].held_item, 0) << p << k;
            EXPECT_EQ(KernelTesting::TheFakes().cart.List(0x20, p, 0)[size_t(k)][1], 78) << p << k;
        }
    }
    const std::vector<SoundEvent> effects = RecordedEffects();
    EXPECT_EQ(effects.back(), kSoundEventResume);
}

// Without one of its sprite files the panel machine never starts: the screen fades out and
// answers 0 by itself.
TEST_F(EventSelectRun, WithoutItsSpritesTheScreenLeaves) {
    cart.SetArchiveFile(1, 71, SynthCart::Bytes{});
    LoadCart(cart);
    static EventRecord event;
    static ParticipantsRecord participants;
    static uint32_t answer = 1;
    ASSERT_TRUE(RunOnGame([] {
        event = EventRecord{};
        event.participants = &participants;
        answer = RunEventSelect(0x10000, &event);
    }, std::chrono::seconds(60)));
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(Testing::Recorded("Sound_FadeOutAllInFrames 10").size(), 1u);
}

// The rules from the grid (R on category 0, whose preset the image lacks: no viewer, the grid comes
// back, B leaves) and from the confirmation (button 1 on custom set 0: the viewer runs and B
// leaves it; the confirmation comes back, where left reaches the start button).
TEST_F(EventSelectRun, ViewingTheRulesComesBackWhereItLeft) {
    cart = Testing::ScreenCart({"event-select", "pictures", "balloons", "rule-screens"});
    LoadCart(cart);
    static std::vector<uint32_t> answers;
    static std::vector<size_t> views;
    answers.clear();
    views.clear();
    ASSERT_TRUE(RunOnGame([] {
        // Without held items: the cartridges' creatures all hold item 78, which the same-item rule
        // would refuse.
        Testing::WriteBank3(Testing::Bank3{.rule_sets = {Set(0, false)}});
        static EventRecord event;
        static ParticipantsRecord participants;
        const std::vector<Testing::PadRow> scripts[] = {
            Testing::Presses({{80, R_TRIG}, {200, B_BUTTON}}),
            Testing::Presses({{80, D_JPAD}, {90, R_JPAD}, {100, A_BUTTON}, {140, A_BUTTON}, {190, R_JPAD},
                              {200, A_BUTTON}, {400, B_BUTTON}, {600, L_JPAD}, {620, A_BUTTON}}),
        };
        for (const std::vector<Testing::PadRow>& pads : scripts) {
            event = EventRecord{};
            event.participants = &participants;
            Testing::PlayPadScript(pads);
            answers.push_back(RunEventSelect(0x10000, &event));
            const std::vector<SoundEvent> effects = RecordedEffects();
            views.push_back(size_t(std::count(effects.begin(), effects.end(), kSoundEventRulesOpen)));
        }
    }, std::chrono::seconds(60)));
    EXPECT_EQ(answers, (std::vector<uint32_t>{0, 0x50000}));
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0], 1u);
    EXPECT_GE(views[1], 2u);
}

}  // namespace
