// The order screen on the booted kernel: one participant's choice frame by frame from pad words,
// the screen's set-up from the battle parameters, the team blocks it writes (also from a replay's
// record) and whole runs by pad script, with the menu library's frame time pinned.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/session.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/order_select/order_select.h"
#include "graphics/display_list.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "models/model_loader.h"
#include "pending_fakes.h"
#include "port/enhancements/Cards.h"
#include "port/enhancements/Mailboxes.h"
#include "port/runtime/rt_env.h"
#include "testing/ScreenHarness.h"

namespace {

// Each value is one bit of the pad word, so buttons combine with |. While choosing, B, C-left, A,
// C-down and C-right stand for members 0, 1, 3, 4 and 5.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kCLeft = 0x0002, kCDown = 0x0004, kCRight = 0x0001, kL = 0x0020,
                   kR = 0x0010, kStart = 0x1000;

using KernelTesting::RecordedEffects;

// Six members of species 1 + k at level 50 (member k without a species where the mask has no bit).
std::vector<CreatureRecord> Party(uint8_t present = 0x3F, uint8_t level = 50) {
    // Bit k of the mask is member k: 0x2F (101111) leaves out member 4, whose record stays as
    // constructed, without a species. The held items are 10 to 15, different for each member.
    std::vector<CreatureRecord> party(6);
    for (int k = 0; k < 6; k++) {
        if ((present >> k & 1) != 0) {
            party[k] = Testing::Creature(uint8_t(1 + k), level);
            party[k].held_item = uint8_t(10 + k);
        }
    }
    return party;
}

class OrderSelectTest : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        KernelTesting::TheFakes().answers.clear();
        cart = Testing::ScreenCart({"species-tables", "order-select"});
        MenuLib_PinTime60(true, 1.0f);
    }
    void TearDown() override {
        MenuLib_PinTime60(false, 0.0f);
        Testing::ScreenTest::TearDown();
    }
    // The body on the game thread, with the model loader's thread the game's main thread starts
    // (the summary bars' portraits load through it).
    void Run(std::function<void()> body) {
        // The cart goes in before the body starts, so that what the body loads can be found. A
        // failed assertion returns from Run alone, so the test's own checks after the call still
        // run.
        LoadCart(cart);
        ASSERT_TRUE(RunOnGame([&body] {
            ModelLoader_StartThread();
            body();
        }));
    }

  public:
    // RunWithSummaryBars is a free function and can't reach the protected Run.
    void RunScreen(std::function<void()> body) { Run(std::move(body)); }

  protected:
    // One frame of a participant with these buttons pressed and held.
    static void Frame(OrderPlayer* p, uint16_t pressed, uint16_t held = 0) {
        // The computer has controller -1 and no pad to write. For a human both words are
        // overwritten, so a press lasts one frame, and the pressed buttons count as held too, as
        // they do on a real pad.
        if (p->controller >= 0) {
            InputPad* pad = Input_GetPad(p->controller);
            pad->pressed = pressed;
            pad->held = uint16_t(held | pressed);
        }
        OrderPlayer_Update(p, nullptr);
    }
    static void Idle(OrderPlayer* p, int frames) {
        for (int i = 0; i < frames; i++) {
            Frame(p, 0);
        }
    }
    // A participant choosing, one per side on side 0.
    static void Choosing(OrderPlayer* p, OrderColumn* c, int32_t controller, const std::vector<CreatureRecord>& party,
                         int32_t limit = 3, int32_t level_limit = 0, int32_t one_per_side = 1) {
        static const char kName[12] = "PLAYER";  // a name text is 12 bytes
        OrderPlayer_Init(p, controller, 0, 0, limit, party.data(), c, one_per_side, 0, level_limit, kName, nullptr, 0);
        // State 2 is choosing; setting it here skips the opening. From it the last pick leads to
        // 3, or to 4 when the levels add up to more than the limit.
        p->state = 2;
    }
    static std::vector<int> Order(const OrderPlayer* p) {
        return std::vector<int>(p->order, p->order + 6);
    }
    SynthCart::Cart cart;
};

TEST_F(OrderSelectTest, ButtonsPickRejectAndPeek) {
    Run([] {
        OrderColumn column;
        OrderColumn_Init(&column, 0);
        auto p = std::make_unique<OrderPlayer>();
        Choosing(p.get(), &column, 0, Party(0x2F));  // member 4 has no species
        Frame(p.get(), kB | kA);
        EXPECT_EQ(p->order[0], -1) << "two buttons at once pick nothing";
        Frame(p.get(), kA);
        EXPECT_EQ(p->order[0], 3);
        EXPECT_EQ(column.stack.lanes[0].label, 0);
        KernelTesting::Recorder::Get().Clear();
        // Member 3 is already in the order and C-down means the missing member 4, so both presses
        // are refused and the second place stays empty.
        Frame(p.get(), kA);
        Frame(p.get(), kCDown);
        EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventRefused, kSoundEventRefused}))
            << "a double pick and a member without a species";
        EXPECT_EQ(p->order[1], -1);
        KernelTesting::Recorder::Get().Clear();
        Frame(p.get(), kCLeft, kR);
        EXPECT_EQ(p->peekMember, 1) << "R with a member's button shows it";
        EXPECT_EQ(p->order[1], -1) << "and picks nothing";
        EXPECT_EQ(RecordedEffects(), (std::vector<SoundEvent>{kSoundEventHighlight}));
        Frame(p.get(), 0, kR);
        EXPECT_EQ(p->peekMember, -1);
        EXPECT_EQ(p->showChosen, 1) << "R alone highlights the picks";
        // With R released the same buttons pick again: members 5 and 0 join 3, and the third pick
        // meets the limit and moves on to state 3.
        Frame(p.get(), kCRight);
        Frame(p.get(), kB);
        EXPECT_EQ(Order(p.get()), (std::vector<int>{3, 5, 0, -1, -1, -1}));
        EXPECT_EQ(p->state, 3);
    });
}

TEST_F(OrderSelectTest, LResetsBothParticipantsOfTheSide) {
    Run([] {
        OrderColumn column;
        OrderColumn_Init(&column, 0);
        auto a = std::make_unique<OrderPlayer>();
        auto b = std::make_unique<OrderPlayer>();
        Choosing(a.get(), &column, 0, Party(), 3, 0, 0);
        Choosing(b.get(), &column, 1, Party(), 3, 0, 0);
        Frame(a.get(), kB);
        for (uint16_t button : {kB, kA, kCLeft}) {
            Frame(b.get(), button);
        }
        EXPECT_EQ(b->state, 3);
        b->state = 5;  // confirmed and waiting
        KernelTesting::Recorder::Get().Clear();
        // One participant's L empties the whole side: four balls go and both orders are cleared.
        // The sound is counted once because it belongs to the shared column, not to each
        // participant.
        Frame(a.get(), kL);
        EXPECT_EQ(Order(a.get()), std::vector<int>(6, -1));
        EXPECT_EQ(Order(b.get()), std::vector<int>(6, -1));
        EXPECT_EQ(KernelTesting::Recorder::Get().Count("Sound_PlayIndexedEffect 1 0 0"), 1);
        Frame(b.get(), 0);
        EXPECT_EQ(b->state, 2) << "the partner falls back to choosing";
    });
}

TEST_F(OrderSelectTest, TheLevelMessageClosesOnlyWithBAndClearsThePicks) {
    Run([] {
        OrderColumn column;
        OrderColumn_Init(&column, 0);
        auto p = std::make_unique<OrderPlayer>();
        Choosing(p.get(), &column, 0, Party(), 3, 120);
        for (uint16_t button : {kB, kA, kCLeft}) {
            Frame(p.get(), button);
        }
        EXPECT_EQ(p->state, 4) << "150 levels against a limit of 120";
        Idle(p.get(), 20);
        EXPECT_EQ(p->prompt.kind, 4);
        EXPECT_EQ(p->prompt.state, 2);
        EXPECT_EQ(p->prompt.value, 120);
        Frame(p.get(), kA);
        Idle(p.get(), 20);
        EXPECT_EQ(p->state, 4) << "A does not close it";
        // B is also the button of member 0, so the empty order afterwards shows that the closing
        // press is not taken as a pick.
        Frame(p.get(), kB);
        Idle(p.get(), 20);
        EXPECT_EQ(p->state, 2);
        EXPECT_EQ(Order(p.get()), std::vector<int>(6, -1));
    });
}

TEST_F(OrderSelectTest, TheComputerPicksInTeamOrderEvery6To20FramesAndAnswersYes) {
    Run([] {
        OrderColumn column;
        OrderColumn_Init(&column, 1);
        auto p = std::make_unique<OrderPlayer>();
        Choosing(p.get(), &column, -1, Party(), 3, 1);  // a level limit never applies to the computer
        std::vector<int> gaps;
        int last = 0;
        for (int frame = 1; frame <= 100 && p->state == 2; frame++) {
            const int before = OrderPlayer_CountChosen(p.get());
            Frame(p.get(), 0);
            // The last pick and the change of state must fall in the same frame: a later change
            // would add a fourth gap and fail the size check.
            if (OrderPlayer_CountChosen(p.get()) > before || p->state != 2) {
                gaps.push_back(frame - last);
                last = frame;
            }
        }
        EXPECT_EQ(Order(p.get()), (std::vector<int>{0, 1, 2, -1, -1, -1}));
        ASSERT_EQ(gaps.size(), 3u);
        for (int g : gaps) {
            EXPECT_GE(g, 6);
            EXPECT_LE(g, 20);
        }
        EXPECT_EQ(p->state, 3);
        // 54 frames with no input: the prompt has to open, wait out its delay and close on its
        // own.
        Idle(p.get(), 16 + 20 + 16 + 2);
        EXPECT_EQ(p->state, 5) << "its prompt delay ran out and it answered yes";
    });
}

// The battle parameters of a one-per-side battle of a human (controller 0) against the computer.
struct Battle {
    BattleParams params{};
    BattleSetup teams{};
    RulesRecord rules{};
    // params points into this object, so a Battle must stay where it was built: a copy's params
    // would still name the first one's teams and rules. The tests make it with make_unique, which
    // gives it a fixed address.
    Battle() {
        params.team_records = &teams;
        params.rules = &rules;
        // A participant is a controller number, -1 for the computer or -2 for nobody.
        params.participants[0] = 0;
        params.participants[1] = -1;
        params.participants[2] = params.participants[3] = -2;
        for (int i = 0; i < 4; i++) {
            const auto party = Party();
            std::copy(party.begin(), party.end(), params.parties[i]);
            std::snprintf(params.names[i], 12, "SIDE %d", i);
        }
        // No party has this species, so a record of team 0 that the screen leaves unwritten still
        // reads 99 where the checks expect a member or 0.
        for (CreatureRecord& r : teams.teams[0].members) {
            r.species = 99;
        }
    }
};

TEST_F(OrderSelectTest, TheSetUpDecidesHowManyEachChoosesAndTheLabels) {
    // In row order: three each by default; six each with the top flag bit; two where the party has
    // only members 0 and 4 (0x11); in team mode six for the one alone on its side against three
    // each for a pair; and three each for four participants. The computers carry label 1 and the
    // humans their controller number.
    struct Case {
        int32_t team_mode;
        int8_t participants[4];
        uint32_t flags;
        uint8_t present1;
        int8_t to_choose[4];
        int8_t label[4];
        int8_t screen_pos[4];
    } cases[] = {
        {0, {0, -1, -2, -2}, 0, 0x3F, {3, 0, 0, 3}, {0, 0, 0, 1}, {0, 0, 0, 3}},
        {0, {0, -1, -2, -2}, 0x80000000u, 0x3F, {6, 0, 0, 6}, {0, 0, 0, 1}, {0, 0, 0, 3}},
        {0, {0, 1, -2, -2}, 0, 0x11, {3, 0, 0, 2}, {0, 0, 0, 1}, {0, 0, 0, 3}},
        {1, {0, -2, 2, -1}, 0, 0x3F, {6, 0, 3, 3}, {0, 0, 2, 1}, {0, 0, 2, 3}},
        {1, {-1, 3, -1, 0}, 0, 0x3F, {3, 3, 3, 3}, {1, 3, 1, 0}, {0, 1, 2, 3}},
    };
    Run([&] {
        for (const Case& c : cases) {
            auto b = std::make_unique<Battle>();
            b->params.team_mode = c.team_mode;
            std::memcpy(b->params.participants, c.participants, 4);
            b->rules.flags = c.flags;
            const auto party1 = Party(c.present1);
            // Without team mode the second participant is params index 1 but lands in screen slot
            // 3; in team mode the index and the slot agree. The mask therefore goes to the party
            // that slot 3 shows.
            std::copy(party1.begin(), party1.end(), b->params.parties[c.team_mode != 0 ? 3 : 1]);
            OrderScreen* s = OrderSelect_Screen();
            OrderSelect_Init(s, &b->params);
            for (int i = 0; i < 4; i++) {
                const bool active = c.to_choose[i] != 0;
                ASSERT_EQ(s->active[i] != 0, active) << c.team_mode << " slot " << i;
                if (active) {
                    EXPECT_EQ(s->players[i].toChoose, c.to_choose[i]) << c.team_mode << " slot " << i;
                    EXPECT_EQ(s->players[i].label, c.label[i]) << c.team_mode << " slot " << i;
                    EXPECT_EQ(s->players[i].screenPos, c.screen_pos[i]) << c.team_mode << " slot " << i;
                }
            }
        }
    });
}

TEST_F(OrderSelectTest, AConfirmedChoiceWritesThePicksFirstThenTheTeam) {
    auto b = std::make_unique<Battle>();
    uint32_t result = 0;
    Run([&] {
        // The windows slide in first; the presses leave the screen several frames each.
        Testing::PlayPadScript(Testing::Presses({{150, kA}, {170, kB}, {190, kCRight}, {320, kA}}, 8));
        // By the script, A, B and C-right pick members 3, 0 and 5, then the A at 320 answers yes
        // to the prompt. The parameters travel as an integer argument, so the pointer is cast.
        result = OrderSelect_Run(0, uint64_t(reinterpret_cast<uintptr_t>(&b->params)));
    });
    EXPECT_EQ(result, 1u);
    const BattleTeam& mine = b->teams.teams[0];
    std::vector<int> species;
    for (const CreatureRecord& r : mine.members) {
        species.push_back(r.species);
    }
    // The picked members 3, 0 and 5 have species 4, 1 and 6; the others follow in team order as 2,
    // 3 and 5, and the last six of the twelve records go from 99 to 0.
    EXPECT_EQ(species, (std::vector<int>{4, 1, 6, 2, 3, 5, 0, 0, 0, 0, 0, 0}));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&mine);
    EXPECT_EQ(bytes[2], 1) << "one participant";
    EXPECT_EQ(bytes[3], 3);
    EXPECT_EQ(bytes[4], 0) << "its controller";
    EXPECT_EQ(bytes[7], 6);
    EXPECT_EQ(bytes[8], 3);
    EXPECT_EQ(bytes[9], 3);
    EXPECT_STREQ(mine.name, "SIDE 0");
    const uint8_t* theirs = reinterpret_cast<const uint8_t*>(&b->teams.teams[1]);
    EXPECT_EQ(theirs[4], 1) << "the computer's label";
    EXPECT_EQ(b->teams.teams[1].members[0].species, 1) << "the computer picks in team order";
    EXPECT_EQ(Testing::Recorded("Sound_StopMusic 16").size(), 1u);
}

// A confirmed choice (A, B, C-right: members 3, 0 and 5) with the summary bars on or off: the
// screen's lists are 0x30000 bytes larger with them, and every frame posts the cards, the player's
// picks marked brought; without them, neither.
SummarySnapshot RunWithSummaryBars(OrderSelectTest* test, bool bars, bool* posted) {
    KernelTesting::SetEnv("PORT_SUMMARY_BARS", bars ? "1" : "0");
    // The mailbox outlives a run, so cards posted by an earlier one could otherwise be taken for
    // this one's.
    enh_mailboxes_reset_for_tests();
    auto b = std::make_unique<Battle>();
    uint32_t result = 0;
    test->RunScreen([&] {
        Testing::PlayPadScript(Testing::Presses({{150, kA}, {170, kB}, {190, kCRight}, {320, kA}}, 8));
        result = OrderSelect_Run(0, uint64_t(reinterpret_cast<uintptr_t>(&b->params)));
    });
    EXPECT_EQ(result, 1u);
    // The size is worked out in 8-byte commands that take 16 bytes each: 0x80000 / 8 * 16 =
    // 0x100000 with the bars and 0xA0000 without.
    EXPECT_EQ(Gfx_GetDisplayListBuffer()->size, (bars ? 0x80000u : 0x50000u) / 8 * 16);
    SummarySnapshot s{};
    *posted = enh_take_summary(&s) != 0;
    KernelTesting::SetEnv("PORT_SUMMARY_BARS", "");
    return s;
}

TEST_F(OrderSelectTest, TheSummaryBarsFollowThePicksAndWidenTheLists) {
    bool posted = false;
    const SummarySnapshot s = RunWithSummaryBars(this, true, &posted);
    ASSERT_TRUE(posted);
    EXPECT_EQ(s.readerMode, 1);
    EXPECT_EQ(s.viewer, 0u);
    ASSERT_EQ(s.sides[0].count, 6);
    EXPECT_EQ(s.sides[0].picks, 3);
    for (int card = 0; card < 6; card++) {
        const bool picked = card == 3 || card == 0 || card == 5;
        EXPECT_EQ((s.sides[0].cards[card].flags & kCardBrought) != 0, picked) << card;
    }
    EXPECT_EQ(s.sides[1].cards[0].species, 1);
}

TEST_F(OrderSelectTest, WithoutTheSummaryBarsNoCardsAndNoWiderLists) {
    // Starts as true, the opposite of what is expected, so the check passes only if the helper has
    // written it.
    bool posted = true;
    RunWithSummaryBars(this, false, &posted);
    EXPECT_FALSE(posted);
}

TEST_F(OrderSelectTest, AStartCancelAnswers0AndWritesNothing) {
    auto b = std::make_unique<Battle>();
    b->params.academy = 1;  // cancel allowed
    const BattleSetup before = b->teams;
    // 9 is neither of the answers the tests expect, 0 or 1, so a result of 0 must come from the
    // run.
    uint32_t result = 9;
    Run([&] {
        Testing::PlayPadScript(Testing::Presses({{150, kA}, {180, kStart}}, 8));
        result = OrderSelect_Run(0, uint64_t(reinterpret_cast<uintptr_t>(&b->params)));
    });
    EXPECT_EQ(result, 0u);
    // Compared byte by byte: even the 99s set by Battle must still be there.
    EXPECT_EQ(std::memcmp(&before, &b->teams, sizeof before), 0);
    EXPECT_EQ(Testing::Recorded("Sound_FadeOutAll 5").size(), 1u);
}

TEST_F(OrderSelectTest, ACancelAlsoClosesAPartnerReadingTheLevelMessage) {
    Run([] {
        auto b = std::make_unique<Battle>();
        b->params.team_mode = 1;
        // Slots 0 and 1 are partners on side 0, slot 2 is the computer opposite and slot 3 is
        // empty.
        const int8_t participants[4] = {0, 1, -1, -2};
        std::memcpy(b->params.participants, participants, 4);
        b->params.academy = 1;  // cancel allowed
        OrderScreen* s = OrderSelect_Screen();
        OrderSelect_Init(s, &b->params);
        for (int i : {0, 1, 2}) {
            s->players[i].state = 2;
        }
        s->players[1].state = 4;  // the partner reads the level message
        // The request is set directly, with no pad press. It has to reach the partner in state 4
        // as well, with nobody pressing B to close the message.
        s->players[0].cancelRequest = 1;
        for (int frame = 0; frame < 40; frame++) {
            OrderSelect_Update(s, nullptr);
        }
        EXPECT_EQ(s->players[1].state, 7);
        EXPECT_EQ(OrderSelect_GetResult(s), -1);
    });
}

TEST_F(OrderSelectTest, AReplayTakesEachSidesRecordedOrder) {
    Run([] {
        auto b = std::make_unique<Battle>();
        b->params.from_stored_pair = 1;
        b->rules.flags = 0x80000000u;  // six each: the picks past the third come from the later bytes
        uint8_t record[952] = {};
        b->params.stored_pair = reinterpret_cast<TeamPairRecord*>(record);
        const auto party1 = Party(0x37);  // member 3 has no species: five to pick
        std::copy(party1.begin(), party1.end(), b->params.parties[1]);
        // A byte counts when it names an unpicked member with a species, else the next unpicked
        // member in team order is taken. Side 0: 4, 4 again (0), 9 (1), 5, 5 again (2), 1 (3).
        // Side 1: 2, 3 without a species (0), 5, 0 again (1), 0 again (4).
        KernelTesting::TheFakes().Script("BattleRecord_GetOrderByte", {4, 4, 9, 5, 5, 1, 2, 3, 5, 0, 0});
        OrderScreen* s = OrderSelect_Screen();
        OrderSelect_Init(s, &b->params);
        OrderSelect_WriteTeams(s);
        // Side 0 takes members 4, 0, 1, 5, 2, 3, so species 5, 1, 2, 6, 3, 4. Side 1 takes 2, 0,
        // 5, 1, 4, so 3, 1, 6, 2, 5, and its sixth record is 0 for the missing member.
        const int expected[2][6] = {{5, 1, 2, 6, 3, 4}, {3, 1, 6, 2, 5, 0}};
        for (int side = 0; side < 2; side++) {
            for (int k = 0; k < 6; k++) {
                EXPECT_EQ(b->teams.teams[side].members[k].species, expected[side][k]) << side << " " << k;
            }
        }
        EXPECT_EQ(Testing::Recorded("BattleRecord_GetOrderByte 0 5").size(), 1u);
        // A replay reads its record and must not write the orders back into it.
        EXPECT_TRUE(Testing::Recorded("BattleRecord_SetOrder").empty());
        EXPECT_TRUE(Testing::Recorded("BattleRecord_Fill").empty());
    });
}

}  // namespace
