// The board's rules with fragment63 loaded on the synthetic hub area: the card set the standings
// deal, a round settled by its type with the streak, who would reach the goal, the ending's
// outcomes on fake cartridges with friendship, the prize counter and the unlock saves, the secret
// button sequences, the show's intro wait at 60 and 50 Hz, a card's face.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/minigame.h"
#include "data/save.h"
#include "data/save_records.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "testing/MiniGameHarness.h"

namespace {

class HubBoard : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        KernelTesting::TheFakes().cart = {};
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "minigame-hub"});
        LoadCart(cart);
    }
    void TearDown() override {
        KernelTesting::TheFakes().cart = {};
        Testing::ScreenTest::TearDown();
    }
    void WithBoard(std::function<void(MgHubBoard&)> body) {
        static std::function<void(MgHubBoard&)> b;
        b = std::move(body);
        ASSERT_TRUE(RunOnGame([] {
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadFragment(kLinkRange_fragment63)) {
                Testing::BuildMgContext(&gMgContext, {.kind = 1});
                gMgHubState.board = {};
                gMgHubState.board.context = &gMgContext;
                gMgHubState.board.award.context = &gMgContext;
                b(gMgHubState.board);
            }
            Heap_PopRegion(HeapTag("mini"));
        }));
    }
};

void SetTokens(MgContext* c, std::initializer_list<int32_t> tokens) {
    int p = 0;
    for (int32_t t : tokens) {
        c->players[p++].tokens = t;
    }
}

void SetWinners(MgContext* c, uint8_t mask) {
    for (int p = 0; p < 4; p++) {
        c->players[p].flags = uint8_t((c->players[p].flags & ~kMgWinner) | ((mask >> p & 1) ? kMgWinner : 0));
    }
}

uint8_t Unlocks() {
    Save_OpenBank(3);
    uint8_t u[8] = {};
    Settings_GetUnlocks(u);
    return u[0];
}

TEST_F(HubBoard, TheStandingsChooseTheCardSet) {
    struct Case {
        std::vector<int32_t> tokens;
        int32_t goal;
        uint8_t streak;
        int32_t set;
    } cases[] = {
        {{6, 6, 6, 0}, 9, 0, 5},  // three share the lead
        {{7, 2, 1, 0}, 9, 0, 4},  // (7 - 2) / 9 = 0.56
        {{2, 0, 0, 0}, 5, 0, 4},  // a lead of exactly 0.4 of the goal
        {{1, 1, 1, 1}, 7, 2, 6},  // a streak wins over every other rule
        {{0, 0, 0, 0}, 7, 0, 1},  // nobody holds a token: no three-way lead
        {{2, 2, 0, 0}, 7, 0, 1},
        {{3, 3, 0, 0}, 5, 0, 2},  // exactly 0.6 of the goal
        {{5, 5, 1, 0}, 7, 0, 3},
        {{4, 4, 4, 4}, 9, 1, 5},
    };
    WithBoard([&](MgHubBoard& b) {
        for (const Case& k : cases) {
            MgContext* c = b.context;
            SetTokens(c, {k.tokens[0], k.tokens[1], k.tokens[2], k.tokens[3]});
            c->goal = k.goal;
            c->streak = k.streak;
            EXPECT_EQ(MgHubCardRow_ChooseSet(c), k.set)
                << k.tokens[0] << "," << k.tokens[1] << "," << k.tokens[2] << "," << k.tokens[3] << "/" << k.goal;
        }
        // The die's face takes that set's card: set 2 card 4 is worth 6, type 1, by roulette.
        SetTokens(b.context, {3, 2, 0, 0});
        b.context->goal = 7;
        b.context->streak = 0;
        b.game = 4;
        MgHubBoard_UpdateLeaders(b.context);
        MgHubBoard_TakeCard(&b);
        EXPECT_EQ(b.context->round[0], 4);
        EXPECT_EQ(b.context->round[1], 6);
        EXPECT_EQ(b.context->round[2], 1);
        EXPECT_EQ(b.context->round[3], 0);
        // Type 1: the leader stands to gain nothing (3 + 6 would reach 7), the others the value.
        EXPECT_EQ(b.context->players[0].flags & kMgAtGoal, 0);
        EXPECT_NE(b.context->players[1].flags & kMgAtGoal, 0);
        EXPECT_EQ(b.context->players[2].flags & kMgAtGoal, 0);
        EXPECT_EQ(MgHubCardRow_Set(1)[0].value, 5);
        EXPECT_EQ(MgHubCardRow_Set(1)[5].type, 0);
    });
}

TEST_F(HubBoard, ARoundIsSettledByItsType) {
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<int32_t> tokens;
        uint8_t winners;
        uint32_t next;
        int32_t help;
        int32_t caption;
        uint8_t winners_after;
    } cases[] = {
        {"type 0", 0, {3, 1, 0, 0}, 0b0010, 3, 2 + 24, 2, 0b0010},
        {"type 1, the leader won", 1, {3, 1, 0, 0}, 0b0001, 2, 31, 1, 0b0001},
        {"type 1, another won", 1, {3, 1, 0, 0}, 0b0100, 0, 2 + 27, 3, 0b0100},
        {"type 1, all at 0: nobody leads", 1, {0, 0, 0, 0}, 0b0001, 0, 2 + 27, 3, 0b0001},
        {"type 2, the leader won", 2, {3, 1, 0, 0}, 0b0001, 2, 34, 1, 0b0001},
        {"type 2, another won: every other player wins", 2, {3, 1, 3, 0}, 0b0010, 3, 2 + 31, 2, 0b1010},
        {"type 2, all at 0: everybody wins", 2, {0, 0, 0, 0}, 0b0100, 3, 2 + 31, 2, 0b1111},
    };
    WithBoard([&](MgHubBoard& b) {
        for (const Case& k : cases) {
            MgContext* c = b.context;
            SetTokens(c, {k.tokens[0], k.tokens[1], k.tokens[2], k.tokens[3]});
            SetWinners(c, k.winners);
            c->round[1] = 2;
            c->round[2] = k.type;
            b.mode = b.next = 99;
            EXPECT_EQ(MgHubBoard_SettleByType(&b), k.caption) << k.name;
            EXPECT_EQ(b.mode, 4u) << k.name;
            EXPECT_EQ(b.next, k.next) << k.name;
            EXPECT_EQ(b.help, k.help) << k.name;
            uint8_t after = 0;
            for (int p = 0; p < 4; p++) {
                after |= uint8_t((c->players[p].flags & kMgWinner) ? 1 << p : 0);
            }
            EXPECT_EQ(after, k.winners_after) << k.name;
        }
    });
}

// Two settlements in a row in which the leader won a type 1 round: no token moves, the streak
// reaches 2 and the next deal is the special set; any other outcome clears the streak, which stops
// at 255.
TEST_F(HubBoard, ALeaderWinningKeepsTheTokensAndBuildsTheStreak) {
    WithBoard([](MgHubBoard& b) {
        MgContext* c = b.context;
        SetTokens(c, {4, 1, 0, 0});
        c->round[1] = 3;
        c->round[2] = 1;
        for (int i = 0; i < 2; i++) {
            SetWinners(c, 0b0001);
            MgHubBoard_SettleByType(&b);
            MgHubBoard_LeaveOutcome(&b);
            EXPECT_EQ(b.mode, 2u);
        }
        EXPECT_EQ(c->streak, 2);
        EXPECT_EQ(c->players[0].tokens, 4);
        EXPECT_EQ(MgHubCardRow_ChooseSet(c), 6);
        SetWinners(c, 0b0010);
        MgHubBoard_SettleByType(&b);
        MgHubBoard_LeaveOutcome(&b);
        EXPECT_EQ(b.mode, 0u);
        EXPECT_EQ(c->streak, 0);
        c->streak = 255;
        SetWinners(c, 0b0001);
        MgHubBoard_SettleByType(&b);
        MgHubBoard_LeaveOutcome(&b);
        EXPECT_EQ(c->streak, 255);
    });
}

TEST_F(HubBoard, TheGoalReacherAndItsPrediction) {
    struct Case {
        const char* name;
        uint8_t type;
        std::vector<int32_t> tokens;
        uint8_t winners;
        int32_t predicted;
    } cases[] = {
        {"type 0: the first winner that reaches it", 0, {1, 5, 6, 0}, 0b0111, 1},
        {"nobody reaches it", 0, {1, 2, 2, 0}, 0b0111, -1},
        {"no winner", 0, {6, 6, 6, 6}, 0, -1},
        {"type 1: the leading winner is passed over", 1, {6, 5, 0, 0}, 0b0011, 1},
        {"type 2: a lone leading winner is passed over", 2, {6, 0, 0, 0}, 0b0001, -1},
        {"type 1: a leader after a winner that fell short is examined", 1, {0, 6, 0, 0}, 0b0011, 1},
    };
    WithBoard([&](MgHubBoard& b) {
        MgContext* c = b.context;
        c->goal = 7;
        c->round[1] = 2;
        for (const Case& k : cases) {
            SetTokens(c, {k.tokens[0], k.tokens[1], k.tokens[2], k.tokens[3]});
            SetWinners(c, k.winners);
            c->round[2] = k.type;
            MgHubBoard_UpdateLeaders(c);
            EXPECT_EQ(MgHubBoard_PredictGoal(c), k.predicted) << k.name;
        }
        // Two at the goal in one settlement: the lower port wins the board.
        SetTokens(c, {3, 7, 8, 0});
        EXPECT_EQ(MgHubBoard_FirstAtGoal(c), 1);
        SetTokens(c, {3, 6, 6, 0});
        EXPECT_EQ(MgHubBoard_FirstAtGoal(c), -1);
    });
}

// The ending's outcome by who won and what sits in his Transfer Pak: the friendship of the kinds
// he won with, the prize counter raised by the goal (at most 9999), and the texts that follow.
TEST_F(HubBoard, TheEndingRewardsAHumanWinnerByHisCartridge) {
    struct Case {
        const char* name;
        uint8_t humans;
        bool in_use;
        int32_t pak_state;
        int32_t kind;
        bool prize_bit;
        uint8_t friendship;
        uint32_t outcome;
        uint8_t friendship_after;
        uint16_t prize_after;
    } cases[] = {
        {"second generation, friendship and prize", 1, true, 0, 6, true, 100, 0, 101, 9999},
        {"second generation, friendship only", 1, true, 0, 5, false, 100, 1, 101, 9995},
        {"second generation, prize only", 1, true, 0, 7, true, 220, 2, 220, 9999},
        {"second generation, neither", 1, true, 0, 7, false, 220, 3, 220, 9995},
        {"first generation with the prize bit", 1, true, 0, 2, true, 100, 2, 101, 9999},
        {"first generation", 1, true, 0, 1, false, 100, 3, 101, 9995},
        {"the Transfer Pak was taken out", 1, true, 1, 6, false, 100, 3, 101, 9995},
        {"no cartridge in use", 1, false, 0, 6, true, 100, 4, 100, 9995},
        {"a computer won", 0, true, 0, 6, true, 100, 5, 100, 9995},
    };
    WithBoard([&](MgHubBoard& b) {
        for (const Case& k : cases) {
            MgContext* c = b.context;
            c->humans = k.humans;
            c->goal = 7;
            c->level = 1;
            MgHubBoard_ResetPlayers(c);
            c->slots[0].flags = k.in_use ? kMgCartInUse : 0;
            MgCreatureEntry& e = c->slots[0].entries[3];
            e.list_index = k.in_use ? 2 : 0;
            e.creature.friendship = k.friendship;
            c->players[0].wins[3] = 1;
            auto& cart = KernelTesting::TheFakes().cart;
            cart = {};
            cart.pak_state[0] = k.pak_state;
            cart.kind[0] = k.kind;
            cart.flags[0] = k.prize_bit ? 1u << 14 : 0;
            cart.prize[0] = 9995;
            MgHubBoard_StartEnding(&b, 0);
            EXPECT_EQ(b.state, 4u) << k.name;
            EXPECT_EQ(b.outcome, k.outcome) << k.name;
            EXPECT_EQ(e.creature.friendship, k.friendship_after) << k.name;
            EXPECT_EQ(cart.prize[0], k.prize_after) << k.name;
            if (k.humans != 0) {
                EXPECT_EQ(b.award.slot[3].entry, &e) << k.name << ": the kind is handed to the show";
                EXPECT_EQ(b.award.slot[3].flags & kMgHubAwardShown, kMgHubAwardShown) << k.name;
                EXPECT_EQ(b.award.slot[3].flags & kMgHubAwardSpecial,
                          k.friendship_after != k.friendship ? kMgHubAwardSpecial : 0)
                    << k.name;
                EXPECT_EQ(b.award.slot[4].flags, 0) << k.name << ": a kind not won with is not shown";
            }
        }
    });
}

TEST_F(HubBoard, FriendshipRules) {
    struct Case {
        const char* name;
        uint8_t friendship;
        int32_t goal;
        uint8_t level;
        uint8_t humans;
        uint8_t wins;
        uint8_t list_index;
        uint8_t after;
    } cases[] = {
        {"below 200 with a goal above 6", 199, 7, 1, 1, 1, 1, 200},
        {"a goal of 6 raises nothing", 199, 6, 1, 1, 1, 1, 199},
        {"200 on: a lone human, level 3, goal 9", 200, 9, 3, 1, 1, 1, 201},
        {"200 on level 2", 200, 9, 2, 1, 1, 1, 200},
        {"200 with a second human", 200, 9, 3, 3, 1, 1, 200},
        {"200 with a goal of 8", 200, 8, 3, 1, 1, 1, 200},
        {"255 stays", 255, 9, 3, 1, 1, 1, 255},
        {"a kind never won with", 100, 9, 3, 1, 0, 1, 100},
        {"a default creature", 100, 9, 3, 1, 1, 0, 100},
    };
    WithBoard([&](MgHubBoard& b) {
        for (const Case& k : cases) {
            MgContext* c = b.context;
            MgHubBoard_ResetPlayers(c);
            c->goal = k.goal;
            c->level = k.level;
            c->humans = k.humans;
            MgCreatureEntry& e = c->slots[0].entries[7];
            e.list_index = k.list_index;
            e.creature.friendship = k.friendship;
            c->players[0].wins[7] = k.wins;
            EXPECT_EQ(MgHubBoard_RaiseFriendship(&b, 0), k.after != k.friendship) << k.name;
            EXPECT_EQ(e.creature.friendship, k.after) << k.name;
        }
    });
}

// Unlock 0x04 (the top level) is saved to the flash only for a lone human winning a goal of 7-9 on
// level 2.
TEST_F(HubBoard, TheTopLevelUnlocksOnlyForALoneHumanOnLevelTwo) {
    struct Case {
        const char* name;
        uint8_t humans;
        int32_t winner;
        int32_t goal;
        uint8_t level;
        bool unlocks;
    } cases[] = {
        {"goal 6", 1, 0, 6, 2, false},
        {"level 3", 1, 0, 9, 3, false},
        {"two humans", 3, 0, 9, 2, false},
        {"a computer winner", 1, 1, 9, 2, false},
        {"goal 7, level 2, a lone human", 1, 0, 7, 2, true},
    };
    for (const Case& k : cases) {
        static const Case* at;
        static uint8_t before, after;
        at = &k;
        const int writes = flash->file_writes;
        WithBoard([](MgHubBoard& b) {
            b.context->humans = at->humans;
            b.context->goal = at->goal;
            b.context->level = at->level;
            before = Unlocks();
            MgHubBoard_StartEnding(&b, at->winner);
            after = Unlocks();
        });
        EXPECT_EQ(before & 0x04, 0) << k.name;
        EXPECT_EQ(after & 0x04, k.unlocks ? 0x04 : 0) << k.name;
        EXPECT_EQ(flash->file_writes > writes, k.unlocks) << k.name;
    }
}

// The secret sequences follow the newly pressed words of controller 1: a frame without a press
// changes nothing, a combined press restarts; a completed sequence plays its sound and saves its
// unlock bit. Language 0 follows nothing.
TEST_F(HubBoard, TheSecretSequencesNeedTheExactWords) {
    static int writes_before;
    writes_before = flash->file_writes;
    static int sounds_before;
    WithBoard([](MgHubBoard&) {
        Testing::SoundRecorder sounds;
        InputPad* pad = &Testing::PadRecord(0);
        auto press = [pad](uint16_t word) {
            pad->pressed = word;
            MgHubBoard_CheckSequences();
            pad->pressed = 0;
            MgHubBoard_CheckSequences();
        };
        Game_SetLanguage(1);
        for (int i = 0; i < 29; i++) {
            press(gMgHubSequence1[i]);
        }
        press(0x0800 | 0x0400);  // two buttons at once: another word
        EXPECT_EQ(gMgHubState.board.sequence[0], 0);
        EXPECT_EQ(Unlocks() & 0x01, 0);
        sounds_before = int(sounds.Calls().size());
        for (int i = 0; i < 30; i++) {
            press(gMgHubSequence1[i]);
        }
        EXPECT_EQ(Unlocks() & 0x03, 0x01);
        ASSERT_EQ(sounds.Calls().size(), size_t(sounds_before + 1));
        EXPECT_EQ(sounds.Calls().back().id, kSoundRequestHubAwarded);
        EXPECT_EQ(gMgHubState.board.sequence[0], 0);
        for (int i = 0; i < 30; i++) {
            press(gMgHubSequence2[i]);
        }
        EXPECT_EQ(Unlocks() & 0x03, 0x03);
        Game_SetLanguage(0);
        press(gMgHubSequence1[0]);
        EXPECT_EQ(gMgHubState.board.sequence[0], 0);
        Game_SetLanguage(1);
    });
    EXPECT_GT(flash->file_writes, writes_before);
}

// The winner show's intro waits round(2.8 x fps) frames once nothing moves: 168 at 60 frames a
// second, 140 on PAL, before the show's main part (or the closing wait when a computer won).
TEST_F(HubBoard, TheShowsIntroWaitsByTheTelevisionsRate) {
    struct Case {
        int32_t fps;
        uint32_t outcome;
        uint32_t next;
        int frames;
    } cases[] = {{60, 4, 5, 169}, {50, 4, 5, 141}, {50, kMgHubOutcomeComputer, 7, 141}};
    for (const Case& k : cases) {
        static const Case* at;
        static int frames;
        static uint32_t state;
        at = &k;
        WithBoard([](MgHubBoard& b) {
            Video_SetFrameRateForTests(at->fps);
            Heap_PushRegion(HeapTag("MGCM"));
            MgHubBoard_OpenScreen(&b);
            b.state = 4;
            b.outcome = at->outcome;
            b.frames = 0;
            frames = 0;
            while (b.state == 4 && frames < 400) {
                MgHubBoard_Update(&b);
                frames++;
            }
            state = b.state;
            MgHubBoard_CloseScreen(&b);
            MgHub_PopPageRegion(HeapTag("MGCM"));
            Video_SetFrameRateForTests(60);
        });
        EXPECT_EQ(frames, k.frames) << k.fps;
        EXPECT_EQ(state, k.next) << k.fps;
    }
}

// A card's face: background by type, number, free-choice mark, the mark of types 1 and 2 moving
// the pips from x 46 to 64, the pips drawn from the rightmost; a value above 9 draws nine.
TEST(HubCards, ACardFaceDrawsItsMarksAndPips) {
    struct Case {
        uint8_t value, type;
        int32_t background, mark;
        std::vector<int32_t> pips;
    } cases[] = {
        {3, 2, 2, 1, {78, 71, 64}},
        {3, 1, 0, 0, {78, 71, 64}},
        {2, 0, 1, -1, {53, 46}},
        {12, 0, 1, -1, {102, 95, 88, 81, 74, 67, 60, 53, 46}},
        {0, 0, 1, -1, {}},
    };
    for (const Case& k : cases) {
        const MgHubCard card{k.value, k.type, 1};
        MgHubCardFace face{};
        face.card = &card;
        face.position = 4;
        face.background = k.background;
        face.type_mark = k.mark;
        face.free_mark = 1;
        MgHubSpritePlace places[16];
        const int32_t n = MgHubCard_Layout(&face, places);
        ASSERT_GE(n, 3);
        EXPECT_EQ(places[0].file, 350);
        EXPECT_EQ(places[0].image, k.background);
        EXPECT_EQ(places[1].image, 4);
        EXPECT_EQ(places[2].file, 355);
        int32_t at = 3;
        if (k.mark >= 0) {
            EXPECT_EQ(places[3].file, 351);
            EXPECT_EQ(places[3].image, k.mark);
            EXPECT_EQ(places[3].x, 30);
            EXPECT_EQ(places[3].y, 3);
            at = 4;
        }
        std::vector<int32_t> pips;
        for (int32_t i = at; i < n; i++) {
            EXPECT_EQ(places[i].file, 352);
            EXPECT_EQ(places[i].y, 4);
            pips.push_back(places[i].x);
        }
        EXPECT_EQ(pips, k.pips) << int(k.value) << "/" << int(k.type);
    }
}

// The creature list's short name: at most four characters (one or two bytes each) and never a
// byte past the 12-byte nickname field; its data formats only when they take what is given.
TEST(HubCreatureList, ShortNamesStayInsideTheNicknameField) {
    struct Case {
        const char* name;
        std::vector<uint8_t> field;  // 12 bytes, then a byte that must not be read
        std::string shown;
    } cases[] = {
        {"a long one-byte name", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'X'}, "ABCD"},
        {"a short name", {'E', 'V', 0, 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', 'X'}, "EV"},
        {"two-byte characters", {0x82, 0xA0, 0x82, 0xA2, 0x82, 0xA4, 0x82, 0xA6, 0x82, 0xA8, 0, 0, 'X'},
         "\x82\xA0\x82\xA2\x82\xA4\x82\xA6"},
        {"a lead cut by the terminator", {'A', 'B', 0x82, 0, 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', 'Q', 'X'}, "AB"},
        {"three two-byte characters and one", {0x82, 0xA0, 0x82, 0xA2, 0x82, 0xA4, 'a', 'b', 'c', 'd', 'e', 0x82, 0xA0},
         "\x82\xA0\x82\xA2\x82\xA4" "a"},
    };
    for (const Case& k : cases) {
        char out[9];
        MgHubCreatureList_ShortName(reinterpret_cast<const char*>(k.field.data()), out);
        EXPECT_EQ(std::string(out), k.shown) << k.name;
    }
    struct Format {
        const char* format;
        const char* kinds;
        const char* used;
    } formats[] = {
        {"LIST %d", "d", "LIST %d"}, {"%s", "d", "%d"}, {"%d %d", "d", "%d"}, {"NO.", "d", "%d"},
        {"PORTS", "", "PORTS"},      {"%n", "", ""},
    };
    for (const Format& f : formats) {
        EXPECT_STREQ(MgHubCreatureList_Format(f.format, f.kinds, f.kinds[0] == 'd' ? "%d" : ""), f.used) << f.format;
    }
}

// The goal badge shows goals 5-9 only: any other goal gets no picture, not another sprite's.
TEST(HubBadges, TheGoalBadgeShowsOnlyGoalsFiveToNine) {
    for (int32_t goal = -1; goal <= 12; goal++) {
        EXPECT_EQ(MgHubBadges_GoalImage(goal), goal >= 5 && goal <= 9 ? goal - 5 : -1) << goal;
    }
}

}  // namespace
