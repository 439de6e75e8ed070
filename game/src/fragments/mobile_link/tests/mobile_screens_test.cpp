// The mobile-link screens run by pad scripts on the synthetic image's fragment7 window (the
// "mobile-link" area: widget tables naming only the fragment's own callbacks) over the cartridge
// fakes and bank 3: a copy into a full list asked twice, the two-pick swap with B between, B on the
// rules choice by the team's source, the card battle's sides by the card's rules index, the
// sliding card list, the guide pages, slot 7's short table, coming back from a battle on the same
// state, and the screens' table refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "data/save.h"
#include "fragments/mobile_link/mobile_link.h"
#include "game_link.h"
#include "mobile_testing.h"
#include "synth_cart/MobileLink.h"

namespace {

using KernelTesting::TheFakes;
using MobileTesting::BytesOf;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400;
// Replay frames (retraces, about three a frame of the screens) between presses: every transition
// (some 15 frames, two for a notice passed through) has settled by then.
constexpr uint64_t kGap = 120;

// The selections name the state's fields by their host offsets.
static_assert(offsetof(MobileLinkState, sel.top) == SynthCart::MobileField::kTop);
static_assert(offsetof(MobileLinkState, sel.team_row) == SynthCart::MobileField::kTeamRow);
static_assert(offsetof(MobileLinkState, sel.manage_action) == SynthCart::MobileField::kManageAction);
static_assert(offsetof(MobileLinkState, sel.console_card_row) == SynthCart::MobileField::kConsoleCardRow);
static_assert(offsetof(MobileLinkState, sel.card_side) == SynthCart::MobileField::kCardSide);
static_assert(offsetof(MobileLinkState, sel.console_team_row) == SynthCart::MobileField::kConsoleTeamRow);
static_assert(offsetof(MobileLinkState, sel.rules_choice) == SynthCart::MobileField::kRulesChoice);
static_assert(offsetof(MobileLinkState, disabled_mask) == SynthCart::MobileField::kDisabledMask);

// Presses of pad 1, kGap replay frames apart from the first.
std::vector<Testing::PadRow> Script(std::initializer_list<uint16_t> buttons) {
    std::vector<Testing::PadRow> rows;
    uint64_t frame = kGap;
    for (uint16_t b : buttons) {
        rows.push_back({frame, 1, b});
        rows.push_back({frame + 12, 1, 0});
        frame += kGap;
    }
    return rows;
}

MobileBattleCard Card(uint8_t mark) {
    MobileBattleCard c;
    std::memset(&c, 0, sizeof c);
    c.halves[0].name[0] = mark;
    c.halves[1].name[0] = uint8_t(mark + 100);
    c.halves[0].value0 = c.halves[1].value0 = 64;
    return c;
}

MobileTeam Team(char mark) {
    MobileTeam t{};
    t.name[0] = mark;
    t.trainer_id = uint16_t(mark);
    t.members[0] = Testing::Creature(uint8_t(mark), 20);
    return t;
}

class MobileScreens : public MobileTesting::Test {
protected:
    std::vector<std::string> Areas() const override { return {"mobile-link", "rule-presets"}; }

    // A kind-7 cartridge on port 0 whose buffers a file filled.
    static void CardOnPort0() {
        auto& c = TheFakes().cart;
        c.kind[0] = 7;
        c.load_error[0] = 0;
        c.pak_state[0] = 0;
        c.usable_mask = 1;
        c.mobile_written[0] = true;
    }
    // Bank 3's console lists (written to the flash, as a save the screens find).
    static void ConsoleLists(const std::vector<MobileBattleCard>& cards, const std::vector<MobileTeam>& teams) {
        Save_OpenBank(3);
        MobileCardList c;
        MobileLink_InitCardList(&c, 1, 0);
        for (const MobileBattleCard& card : cards) {
            MobileLink_AppendCard(&c, &card);
        }
        MobileTeamList t;
        MobileLink_InitTeamList(&t, 1, 0);
        for (const MobileTeam& team : teams) {
            MobileLink_AppendTeam(&t, &team);
        }
        ASSERT_TRUE(MobileLink_StoreCardList(&c));
        ASSERT_TRUE(MobileLink_StoreTeamList(&t));
        Save_UpdateBlockChecksum(25, 0);
        Save_UpdateBlockChecksum(27, 0);
        ASSERT_GE(Save_WriteBank(3), 0);
    }
    // The screens on the slot for at most `frames` frames with the script playing, `each` called
    // after every step: the states the page went to, in order. The state stays for the test.
    static std::vector<int> Run(MobileLinkRequest* request, const std::vector<Testing::PadRow>& script, int frames,
                                const std::function<void(MobileLinkState*)>& each = nullptr, int32_t slot = 0) {
        EXPECT_TRUE(Testing::LoadFragment(kLinkRange_fragment7));
        MobileLinkState* s = MobileLink_State();
        MobileLink_OpenDisplay();
        std::vector<int> seen;
        if (!MobileLink_OpenScreens(s, request, slot)) {
            MobileLink_CloseDisplay();
            return seen;
        }
        Testing::PlayPadScript(script);
        int32_t answer = 0;
        for (int f = 0; f < frames; f++) {
            answer = MobileLink_Step(s, answer);
            if (seen.empty() || seen.back() != s->page.to_state) {
                seen.push_back(s->page.to_state);
            }
            if (each) {
                each(s);
            }
            if (answer == 1) {
                if (seen.back() != 0) {
                    seen.push_back(0);  // left for the main menu
                }
                break;
            }
            MobileLink_DrawFrame(s);
            if (s->show_rules_flag != 0) {
                MobileLink_ViewRules(s);
            }
        }
        MobileLink_CloseScreens(s, request);
        MobileLink_CloseDisplay();
        return seen;
    }
};

// Whether the states follow one another in this order (others between them allowed).
bool InOrder(const std::vector<int>& seen, const std::vector<int>& want) {
    auto at = seen.begin();
    for (int state : want) {
        at = std::find(at, seen.end(), state);
        if (at == seen.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

std::string Text(const std::vector<int>& seen) {
    std::string t;
    for (int s : seen) {
        t += std::to_string(s) + " ";
    }
    return t;
}

// The screens' log holds no line but the one of the confirm menus' disabled mask, which lies past
// the first 64 KiB of the state (the handlers check it themselves).
void ExpectQuietLog(const std::string& err) {
    size_t at = 0;
    while ((at = err.find("[widget]", at)) != std::string::npos) {
        const std::string line = err.substr(at, err.find('\n', at) - at);
        EXPECT_NE(line.find("mask position 261896"), std::string::npos) << line;
        at += line.size();
    }
    EXPECT_EQ(err.find("mobile brevast"), std::string::npos) << err;
}

// Into a full console list: the cartridge card, the console card it replaces, the confirm, the
// list-full notice (27) back to the confirm (26), the confirm again; then B to the save prompt,
// save, and B out of the top menu. Bank 3 and the cartridge's list hold the result.
TEST_F(MobileScreens, ACopyIntoAFullListAsksTwiceAndIsSaved) {
    ASSERT_TRUE(RunOnGame([&] {
        CardOnPort0();
        TheFakes().cart.List(0x27, 0, 0) = {BytesOf(Card(1))};
        ConsoleLists({Card(11), Card(12), Card(13), Card(14), Card(15), Card(16)}, {});
        MobileLinkRequest request{};
        testing::internal::CaptureStderr();
        const std::vector<int> seen =
            Run(&request, Script({kDown, kDown, kA, kA, kA, kA, kA, kA, kA, kB, kB, kA, kB}), 900);
        ExpectQuietLog(testing::internal::GetCapturedStderr());
        EXPECT_EQ(seen, (std::vector<int>{1, 4, 20, 24, 25, 26, 27, 26, 20, 4, 7, 8, 1, 0})) << Text(seen);
        EXPECT_EQ(request.result, 0u);
        EXPECT_TRUE(TheFakes().cart.List(0x27, 0, 0).empty());
        Save_OpenBank(3);
        MobileCardList back;
        MobileLink_InitCardList(&back, 1, 0);
        MobileLink_ReadCardList(&back);
        ASSERT_EQ(MobileList_Count(back.header), 6);
        EXPECT_EQ(back.entries[0].halves[0].name[0], 1);
        EXPECT_EQ(back.entries[1].halves[0].name[0], 12);
    }));
}

// A swap in the console's teams: the first pick, B back to the manager (the pick forgotten), then
// two picks swap rows 2 and 3.
TEST_F(MobileScreens, ASwapTakesTwoPicksAndBBetweenForgetsTheFirst) {
    ASSERT_TRUE(RunOnGame([&] {
        CardOnPort0();
        ConsoleLists({}, {Team('A'), Team('B'), Team('C')});
        MobileLinkRequest request{};
        testing::internal::CaptureStderr();
        const std::vector<int> seen = Run(
            &request, Script({kDown, kDown, kA, kDown, kA, kDown, kDown, kA, kA, kB, kA, kDown, kA, kDown, kA, kB, kB,
                              kA, kB}),
            1200);
        ExpectQuietLog(testing::internal::GetCapturedStderr());
        EXPECT_EQ(seen, (std::vector<int>{1, 4, 28, 32, 28, 32, 28, 4, 7, 8, 1, 0})) << Text(seen);
        Save_OpenBank(3);
        MobileTeamList back;
        MobileLink_InitTeamList(&back, 1, 0);
        MobileLink_ReadTeamList(&back);
        ASSERT_EQ(MobileList_Count(back.header), 3);
        EXPECT_EQ(std::string(1, back.entries[0].name[0]) + back.entries[1].name[0] + back.entries[2].name[0], "ACB");
    }));
}

// B on the rules choice goes back where the team came from: the team source for the cartridge's
// team, the console's team list for one of its teams.
TEST_F(MobileScreens, BOnTheRulesChoiceGoesBackByTheTeamsSource) {
    struct Case {
        std::vector<uint16_t> script;
        std::vector<int> states;
    };
    const Case cases[] = {
        {{kDown, kA, kA, kB, kB, kB}, {1, 3, 17, 18, 3, 1, 0}},
        {{kDown, kA, kDown, kA, kA, kB, kB, kB, kB}, {1, 3, 16, 17, 18, 16, 3, 1, 0}},
    };
    ASSERT_TRUE(RunOnGame([&] {
        CardOnPort0();
        TheFakes().cart.List(0x28, 0, 0) = {BytesOf(Team('X'))};
        ConsoleLists({}, {Team('A')});
        for (const Case& c : cases) {
            std::vector<Testing::PadRow> rows = Script({});
            uint64_t frame = kGap;
            for (uint16_t b : c.script) {
                rows.push_back({frame, 1, b});
                rows.push_back({frame + 12, 1, 0});
                frame += kGap;
            }
            MobileLinkRequest request{};
            const std::vector<int> seen = Run(&request, rows, 900);
            EXPECT_EQ(seen, c.states) << Text(seen);
        }
    }));
}

// The card battle by pads: the card, battle, its first side, the confirm's battle. With rules
// index 1-4 the player fights with the card's other side, else with the own party; a party the
// card's rules refuse (five creatures) finds the confirm's battle disabled, and B leaves.
TEST_F(MobileScreens, TheCardsRulesIndexChoosesThePlayersSideAndARefusedPartyCannotConfirm) {
    struct Case {
        int16_t index;
        int party;
        uint32_t result;
        uint8_t own_side_mark;  // 0: the own party's side
    };
    const Case cases[] = {{2, 6, 2, 101}, {0, 6, 2, 0}, {5, 6, 2, 0}, {0, 5, 0, 0}};
    ASSERT_TRUE(RunOnGame([&] {
        CardOnPort0();
        auto& fake = TheFakes().cart;
        fake.trainer_id[0] = 4242;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.index);
            fake.List(0x20, 0, 0).clear();
            for (int i = 0; i < c.party; i++) {
                fake.List(0x20, 0, 0).push_back(BytesOf(Testing::Creature(uint8_t(1 + i), 30)));
            }
            MobileBattleCard card = Card(1);
            card.rules.kind = c.index;
            card.rules.min_level = 1;
            card.rules.max_level = 100;
            std::memset(card.rules.species_set, 0xFF, sizeof card.rules.species_set);
            fake.List(0x27, 0, 0) = {BytesOf(card)};
            MobileBattleCard out;
            std::memset(&out, 0, sizeof out);
            MobileLinkRequest request{};
            request.card = &out;
            const std::vector<int> seen =
                Run(&request, Script({kA, kA, kA, kDown, kA, kA, kDown, kA, kB, kB, kB, kB, kB, kB}), 1500);
            EXPECT_TRUE(InOrder(seen, {1, 2, 10, 11, 12, 13})) << Text(seen);
            EXPECT_EQ(request.result, c.result);
            if (c.result == 0) {
                EXPECT_EQ(seen.back(), 0) << Text(seen);
                continue;
            }
            EXPECT_EQ(out.halves[1].name[0], 1);  // the chosen side
            if (c.own_side_mark != 0) {
                EXPECT_EQ(out.halves[0].name[0], c.own_side_mark);
            } else {
                EXPECT_EQ(out.halves[0].entry_word, 4242);
                EXPECT_EQ(reinterpret_cast<const uint8_t*>(out.halves[0].creatures)[0], 1);
            }
        }
    }));
}

// The card battle's list of the console's six cards: Down on the last row slides the list one card
// (the shown scroll part way between for some frames), and A takes the card under the cursor.
TEST_F(MobileScreens, TheCardListSlidesAndTheCursorTakesTheCardUnderIt) {
    ASSERT_TRUE(RunOnGame([&] {
        CardOnPort0();
        ConsoleLists({Card(11), Card(12), Card(13), Card(14), Card(15), Card(16)}, {});
        MobileLinkRequest request{};
        int between = 0;
        const MobileBattleCard* chosen = nullptr;
        const std::vector<int> seen =
            Run(&request, Script({kA, kDown, kA, kDown, kDown, kDown, kA, kB, kB, kB, kB}), 1200,
                [&](MobileLinkState* s) {
                    between += s->scroll_fraction > 0.0f && s->scroll_fraction < 1.0f;
                    if (s->page.to_state == 11 && chosen == nullptr) {
                        chosen = MobileLink_CardUnderCursor(s);
                    }
                });
        EXPECT_TRUE(InOrder(seen, {1, 2, 10, 11, 10, 2, 1, 0})) << Text(seen);
        EXPECT_GE(between, 2);
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->halves[0].name[0], 14);
        EXPECT_EQ(MobileLink_State()->sel.card_scroll_shown, 1);
        EXPECT_EQ(MobileLink_State()->sel.card_row, 3);
    }));
}

// The guides: the first guide's three pages, A turning to the next (the page sliding there), Up
// back, A on the last page back to the guides' menu, B out.
TEST_F(MobileScreens, TheGuidePagesTurnByAAndUpAndTheLastGoesBack) {
    ASSERT_TRUE(RunOnGame([&] {
        CardOnPort0();
        MobileLinkRequest request{};
        std::vector<int> targets;
        const std::vector<int> seen =
            Run(&request, Script({kDown, kDown, kDown, kA, kA, kA, kUp, kA, kA, kA, kB, kB}), 1800,
                [&](MobileLinkState* s) {
                    if (s->page.to_state == 9 && (targets.empty() || targets.back() != s->guide_target)) {
                        targets.push_back(s->guide_target);
                    }
                });
        EXPECT_EQ(seen, (std::vector<int>{1, 5, 9, 5, 1, 0})) << Text(seen);
        EXPECT_EQ(targets, (std::vector<int>{0, 1, 0, 1, 2}));
    }));
}

// No usable cartridge: slot 7 and the 27-widget table; the cartridge's lists read empty.
TEST_F(MobileScreens, SlotSevenRunsTheShortTable) {
    ASSERT_TRUE(RunOnGame([&] {
        TheFakes().cart.List(0x27, 0, 0) = {BytesOf(Card(1))};
        MobileLinkRequest request{};
        size_t widgets = 0;
        const std::vector<int> seen = Run(&request, Script({kB}), 400, [&](MobileLinkState* s) {
            widgets = 0;
            for (Widget* const* w = s->page.widgets; w != nullptr && *w != nullptr; w++) {
                widgets++;
            }
        }, 7);
        EXPECT_EQ(seen, (std::vector<int>{1, 0})) << Text(seen);
        EXPECT_EQ(widgets, 27u);
        EXPECT_EQ(MobileLink_State()->sel.slot, 7);
        EXPECT_EQ(MobileList_Count(MobileLink_State()->lists.cart_cards.header), 0);
    }));
}

// Back from watching a card: the screens open on the card's action menu again, settled from the
// first frame (no transition), with the selections kept; B goes back as before.
TEST_F(MobileScreens, BackFromABattleTheScreensOpenOnTheSameState) {
    ASSERT_TRUE(RunOnGame([&] {
        CardOnPort0();
        TheFakes().cart.List(0x27, 0, 0) = {BytesOf(Card(1)), BytesOf(Card(2))};
        MobileBattleCard out;
        std::memset(&out, 0, sizeof out);
        MobileLinkRequest request{};
        request.card = &out;
        const std::vector<int> first = Run(&request, Script({kA, kA, kDown, kA, kA}), 900);
        EXPECT_EQ(first, (std::vector<int>{1, 2, 10, 11, 0})) << Text(first);
        ASSERT_EQ(request.result, 1u);
        EXPECT_EQ(out.halves[0].name[0], 2);
        EXPECT_EQ(request.resume[kMobileResumeState], 11);
        int moving = -1;
        const std::vector<int> back = Run(&request, Script({kB, kB, kB, kB}), 900, [&](MobileLinkState* s) {
            if (moving < 0) {
                moving = s->page.phase != 0 || s->page.from_state != 11 ? 1 : 0;
            }
        });
        EXPECT_EQ(moving, 0);
        EXPECT_EQ(back, (std::vector<int>{11, 10, 2, 1, 0})) << Text(back);
        EXPECT_EQ(request.result, 0u);
    }));
}

class MobileScreensRefused : public MobileScreens {
protected:
    std::vector<std::string> Areas() const override { return {"mobile-link-library-call"}; }
};

// A table naming a routine of the widget library, which has no host code at a console address:
// one line, and the screens do not start.
TEST_F(MobileScreensRefused, ATableNamingALibraryRoutineIsRefused) {
    ASSERT_TRUE(RunOnGame([&] {
        CardOnPort0();
        MobileLinkRequest request{};
        request.result = 3;
        testing::internal::CaptureStderr();
        const std::vector<int> seen = Run(&request, Script({kB}), 100);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(seen.empty()) << Text(seen) << err;
        EXPECT_NE(err.find("mobile brevast: the widget table at 0x8300F738 cannot run; back to the main menu"),
                  std::string::npos)
            << err;
        EXPECT_EQ(request.result, 0u);
    }));
}

}  // namespace
