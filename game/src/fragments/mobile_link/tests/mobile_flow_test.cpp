// The mobile-link screens' callbacks and step on the booted kernel over the cartridge fakes: the
// managers' copy into a full list (asked twice), the two-pick swap with B between, B on the rules
// choice by the team's source, the card battle's sides by the card's rules index, the save prompt
// and the commit (a failed write keeps the reference copies, a failed cartridge write holds the save
// until the cartridge is back), the pads read while the save dialog is idle, and coming back after a
// battle.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/save.h"
#include "fragments/mobile_link/mobile_link.h"
#include "gbcart/gbcart.h"
#include "mobile_testing.h"

namespace {

using KernelTesting::TheFakes;
using MobileTesting::Bytes;
using MobileTesting::BytesOf;

MobileBattleCard Card(uint8_t mark) {
    MobileBattleCard c;
    std::memset(&c, 0, sizeof c);
    c.halves[0].name[0] = mark;
    c.halves[1].name[0] = uint8_t(mark + 100);
    return c;
}

class MobileFlow : public MobileTesting::Test {
protected:
    // A state on slot 0 (a kind-7 cartridge) with its lists loaded from the fakes and bank 3.
    static MobileLinkState* Fresh(MobileLinkRequest* request) {
        auto& c = TheFakes().cart;
        c.kind[0] = 7;
        c.load_error[0] = 0;
        c.mobile_written[0] = true;
        Save_OpenBank(3);
        MobileLinkState* s = MobileLink_State();
        std::memset(s, 0, sizeof *s);
        s->request = request;
        s->sel.slot = 0;
        MobileLink_LoadLists(s);
        return s;
    }
    // The page as settled on a state.
    static void At(MobileLinkState* s, int state) {
        s->page.from_state = s->page.to_state = s->page.requested_state = s->page.displayed_state = uint8_t(state);
    }
};

// Copying cartridge card 1 into a full console list: the picker, the confirm, the list-full
// state, the confirm again; then the picked console card is replaced and the cartridge's removed.
TEST_F(MobileFlow, ACopyIntoAFullListAsksTwice) {
    ASSERT_TRUE(RunOnGame([&] {
        auto& fake = TheFakes().cart;
        fake.List(0x27, 0, 0).push_back(BytesOf(Card(1)));
        fake.List(0x27, 0, 0).push_back(BytesOf(Card(2)));
        MobileLinkRequest request{};
        MobileLinkState* s = Fresh(&request);
        for (uint8_t m = 11; m <= 16; m++) {
            const MobileBattleCard c = Card(m);
            MobileLink_AppendCard(&s->lists.console_cards, &c);
        }
        s->sel.manage_kind = 1;
        s->sel.manage_action = 1;
        s->sel.cart_card_row = 1;
        MobileLink_ChooseCartridgeCard(s, 1, nullptr);
        EXPECT_EQ(s->page.requested_state, 25);
        s->sel.console_card_row = 2;
        s->sel.console_scroll_shown = 1;  // the third console card
        MobileLink_ChooseConsoleCard(s, 2, nullptr);
        EXPECT_EQ(s->page.requested_state, 26);
        MobileLink_ConfirmManageAction(s, 1, nullptr);
        EXPECT_EQ(s->page.requested_state, 27);
        EXPECT_EQ(MobileList_Count(s->lists.cart_cards.header), 2);
        At(s, 27);
        MobileLink_Step(s, 0);
        EXPECT_EQ(s->page.requested_state, 26);
        EXPECT_EQ(s->list_full, 0u);
        MobileLink_ConfirmManageAction(s, 1, nullptr);
        EXPECT_EQ(s->page.requested_state, 20);
        EXPECT_EQ(MobileList_Count(s->lists.console_cards.header), 6);
        EXPECT_EQ(s->lists.console_cards.entries[2].halves[0].name[0], 1);
        EXPECT_EQ(s->lists.console_cards.entries[1].halves[0].name[0], 12);
        ASSERT_EQ(MobileList_Count(s->lists.cart_cards.header), 1);
        EXPECT_EQ(s->lists.cart_cards.entries[0].halves[0].name[0], 2);

        // Into a list with room: appended, at once.
        MobileLink_RemoveCard(&s->lists.console_cards, 5);
        MobileLink_ChooseCartridgeCard(s, 1, nullptr);
        EXPECT_EQ(s->page.requested_state, 26);
        MobileLink_ConfirmManageAction(s, 1, nullptr);
        EXPECT_EQ(s->lists.console_cards.entries[5].halves[0].name[0], 2);
        EXPECT_EQ(MobileList_Count(s->lists.cart_cards.header), 0);
    }));
}

// A swap takes two picks in the console list; B between them clears the first.
TEST_F(MobileFlow, ASwapTakesTwoPicksAndBClearsTheFirst) {
    ASSERT_TRUE(RunOnGame([&] {
        MobileLinkRequest request{};
        MobileLinkState* s = Fresh(&request);
        for (uint8_t m = 1; m <= 3; m++) {
            MobileTeam t{};
            t.name[0] = char('A' + m);
            MobileLink_AppendTeam(&s->lists.console_teams, &t);
        }
        s->sel.manage_kind = 2;
        s->sel.manage_action = 3;
        MobileLink_ChooseConsoleTeamEntry(s, 1, nullptr);
        EXPECT_EQ(s->sel.pending_pick, 1);
        MobileLink_ChooseConsoleTeamEntry(s, -1, nullptr);
        EXPECT_EQ(s->sel.pending_pick, 0);
        EXPECT_EQ(s->page.requested_state, 28);
        MobileLink_ChooseConsoleTeamEntry(s, 2, nullptr);
        MobileLink_ChooseConsoleTeamEntry(s, 9, nullptr);  // beyond the count: refused
        EXPECT_EQ(s->sel.pending_pick, 2);
        MobileLink_ChooseConsoleTeamEntry(s, 3, nullptr);
        EXPECT_EQ(s->sel.pending_pick, 0);
        EXPECT_EQ(s->page.requested_state, 28);
        EXPECT_EQ(s->lists.console_teams.entries[1].name[0], 'A' + 3);
        EXPECT_EQ(s->lists.console_teams.entries[2].name[0], 'A' + 2);
    }));
}

// B on the rules choice goes back where the team came from; a choice not eligible is refused.
TEST_F(MobileFlow, BOnTheRulesChoiceGoesBackByTheTeamsSource) {
    ASSERT_TRUE(RunOnGame([&] {
        MobileLinkRequest request{};
        MobileLinkState* s = Fresh(&request);
        const int sources[3][2] = {{1, 3}, {2, 16}, {0, 18}};
        for (const auto& c : sources) {
            At(s, 18);
            s->sel.team_source = uint8_t(c[0]);
            MobileLink_ChooseRules(s, -1, nullptr);
            EXPECT_EQ(s->page.requested_state, c[1]) << c[0];
        }
        At(s, 18);
        s->eligible[1] = 1;
        MobileLink_ChooseRules(s, 1, nullptr);
        EXPECT_EQ(s->page.requested_state, 18);
        MobileLink_ChooseRules(s, 2, nullptr);
        EXPECT_EQ(s->page.requested_state, 19);
    }));
}

// Battling a card: with rules index 1-4 the player fights with the card's other side, else with
// the own cartridge party; the chosen side is side 2.
TEST_F(MobileFlow, TheCardsRulesIndexChoosesThePlayersSide) {
    ASSERT_TRUE(RunOnGame([&] {
        auto& fake = TheFakes().cart;
        fake.trainer_id[0] = 4242;
        std::memcpy(fake.trainer_name[0], "PELA", 5);
        fake.List(0x20, 0, 0).push_back(BytesOf(Testing::Creature(25, 30)));
        for (int16_t index : {2, 0, 5}) {
            SCOPED_TRACE(index);
            MobileBattleCard card = Card(1);
            card.rules.kind = index;
            fake.List(0x27, 0, 0) = {BytesOf(card)};
            MobileBattleCard out;
            std::memset(&out, 0, sizeof out);
            MobileLinkRequest request{};
            request.card = &out;
            MobileLinkState* s = Fresh(&request);
            s->sel.card_source = 1;
            s->sel.card_row = 1;
            s->sel.card_side = 1;
            MobileLink_ConfirmCardBattle(s, 2, nullptr);
            EXPECT_EQ(request.result, 2u);
            EXPECT_EQ(s->exit_flag, 1);
            EXPECT_EQ(out.halves[1].name[0], 1);  // the chosen side
            if (index == 2) {
                EXPECT_EQ(out.halves[0].name[0], 101);
            } else {
                EXPECT_EQ(out.halves[0].entry_word, 4242);
                EXPECT_EQ(reinterpret_cast<const uint8_t*>(out.halves[0].creatures)[0], 25);
            }
        }
    }));
}

// Leaving the manager with changes asks: save commits every changed list (the cartridge's through
// the save dialog, the console's through bank 3), discard restores them, cancel goes back; a bank
// that is not written keeps the changes unsaved and the saving flag clear, so the prompt comes
// again.
TEST_F(MobileFlow, TheSavePromptSavesDiscardsOrCancels) {
    ASSERT_TRUE(RunOnGame([&] {
        auto& fake = TheFakes().cart;
        fake.List(0x27, 0, 0).push_back(BytesOf(Card(1)));
        MobileLinkRequest request{};
        MobileLinkState* s = Fresh(&request);
        auto change = [&] {
            s->sel.manage_kind = 1;
            s->sel.manage_action = 1;
            s->sel.cart_card_row = 1;
            MobileLink_ChooseCartridgeCard(s, 1, nullptr);
            MobileLink_ConfirmManageAction(s, 1, nullptr);
        };
        change();
        MobileLink_ChooseManageKind(s, -1, nullptr);
        EXPECT_EQ(s->page.requested_state, 7);

        MobileLink_ChooseSavePrompt(s, 3, nullptr);  // cancel
        EXPECT_EQ(s->page.requested_state, 4);
        MobileLink_ChooseSavePrompt(s, 2, nullptr);  // discard
        EXPECT_EQ(s->page.requested_state, 1);
        EXPECT_EQ(MobileList_Count(s->lists.cart_cards.header), 1);
        EXPECT_EQ(MobileList_Count(s->lists.console_cards.header), 0);
        MobileLink_ChooseManageKind(s, -1, nullptr);
        EXPECT_EQ(s->page.requested_state, 1);

        // Save with the flash refusing: nothing counts as saved.
        change();
        MobileLink_ChooseSavePrompt(s, 1, nullptr);
        EXPECT_EQ(s->page.requested_state, 8);
        flash->fail_erases = 1000;
        testing::internal::CaptureStderr();
        At(s, 8);
        MobileLink_Step(s, 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("mobile brevast:"), std::string::npos);
        EXPECT_EQ(s->saving, 0u);
        EXPECT_EQ(MobileList_Count(s->reference.console_cards.header), 0);
        MobileLink_ChooseManageKind(s, -1, nullptr);
        EXPECT_EQ(s->page.requested_state, 7);

        // Saved: the cartridge's list and bank 3 hold the lists, the saving flag clears.
        flash->fail_erases = 0;
        const int writes = flash->file_writes;
        At(s, 8);
        MobileLink_Step(s, 0);
        EXPECT_EQ(s->saving, 0u);
        EXPECT_EQ(std::memcmp(&s->lists, &s->reference, sizeof s->lists), 0);
        EXPECT_TRUE(fake.List(0x27, 0, 0).empty());
        EXPECT_GT(flash->file_writes, writes);
        MobileCardList back;
        MobileLink_InitCardList(&back, 1, 0);
        MobileLink_ReadCardList(&back);
        ASSERT_EQ(MobileList_Count(back.header), 1);
        EXPECT_EQ(back.entries[0].halves[0].name[0], 1);
    }));
}

// A cartridge write that fails holds the save: the saving flag stays, the reference copies keep
// the cartridge's lists as they were and the dialog is not idle (no pads are read), until the
// cartridge is taken out and put back; then the lists are written and the save ends.
TEST_F(MobileFlow, AFailedCartridgeWriteHoldsTheSaveUntilTheCartridgeIsBack) {
    ASSERT_TRUE(RunOnGame([&] {
        auto& fake = TheFakes().cart;
        fake.List(0x27, 0, 0).push_back(BytesOf(Card(1)));
        MobileLinkRequest request{};
        MobileLinkState* s = Fresh(&request);
        s->sel.manage_kind = 1;
        s->sel.manage_action = 1;
        s->sel.cart_card_row = 1;
        MobileLink_ChooseCartridgeCard(s, 1, nullptr);
        MobileLink_ConfirmManageAction(s, 1, nullptr);
        TheFakes().Script("GbCart_WriteAllBlocks", {0, 1});
        // Two commits a step: the page stays on state 8 while it saves.
        TheFakes().Script("GbCart_PollReinsert", {kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertOut,
                                                  kGbCartReinsertOut, kGbCartReinsertOut, kGbCartReinsertOut,
                                                  kGbCartReinsertBack});
        testing::internal::CaptureStderr();
        At(s, 8);
        for (int frame = 0; frame < 4; frame++) {
            const auto reads = TheFakes().cart.removal_polls;
            MobileLink_Step(s, 0);
            EXPECT_EQ(s->saving, 1u) << frame;
            EXPECT_NE(s->save_dialog.result, kCartSaveIdle) << frame;
            EXPECT_EQ(MobileList_Count(s->reference.cart_cards.header), 1) << frame;
            if (frame > 0) {
                EXPECT_EQ(TheFakes().cart.removal_polls, reads) << "no pads read while it waits";
            }
        }
        int frames = 0;
        while (s->saving != 0 && frames++ < 10) {
            MobileLink_Step(s, 0);
        }
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(s->saving, 0u);
        EXPECT_EQ(s->save_dialog.result, kCartSaveIdle);
        EXPECT_EQ(MobileList_Count(s->reference.cart_cards.header), 0);
        EXPECT_EQ(KernelTesting::Recorder::Get().Count("GbCart_WriteAllBlocks 0"), 2);
    }));
}

// The step reads the pads while the save dialog is idle, whatever the saving flag says: a save
// that writes only the console's lists leaves the dialog idle, so the pads stay read; a dialog
// that is writing keeps them, also once the lists match and the flag is clear.
TEST_F(MobileFlow, ThePadsAreReadWhileTheSaveDialogIsIdle) {
    ASSERT_TRUE(RunOnGame([&] {
        MobileLinkRequest request{};
        MobileLinkState* s = Fresh(&request);
        CartSave_Init(&s->save_dialog);
        At(s, 1);
        struct Case {
            uint32_t saving;
            int32_t dialog;
            int reads;
        } cases[] = {{1, -1, 1}, {0, -1, 1}, {0, 0, 0}, {1, 0, 0}};
        for (const Case& c : cases) {
            s->saving = c.saving;
            s->save_dialog.result = c.dialog;
            const auto before = TheFakes().cart.removal_polls;
            MobileLink_Step(s, 0);
            EXPECT_EQ(TheFakes().cart.removal_polls - before, c.reads) << "saving " << c.saving << ", dialog " << c.dialog;
        }
    }));
}

// The entry on a table the importer cannot read (no fragment7 window in this image): one line and
// the mode left with result 0; resume bytes of a state the screens lack start afresh (the
// selection runs and they are cleared).
TEST_F(MobileFlow, ATableThatCannotRunLeavesTheModeAndABadStateStartsAfresh) {
    ASSERT_TRUE(RunOnGame([&] {
        MobileLinkRequest request{};
        request.result = 3;
        request.resume[0] = 2;
        request.resume[kMobileResumeState] = 50;
        request.resume[5] = 9;
        testing::internal::CaptureStderr();
        EXPECT_EQ(MobileLink_Main(0, uint64_t(reinterpret_cast<uintptr_t>(&request))), 0u);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("mobile brevast: the widget table at 0x8300F6C8 cannot run"), std::string::npos) << err;
        EXPECT_EQ(request.result, 0u);
        for (uint8_t b : request.resume) {
            EXPECT_EQ(b, 0);
        }
    }));
}

}  // namespace
