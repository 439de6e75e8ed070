// The move relearn screen's list of learnable moves and its choice handlers in their order, on the
// screen record alone (the entry and the drawing: move_relearn_screen_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/move_relearn_screen/move_relearn.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "pending_fakes.h"

namespace {

std::vector<int> List(const std::vector<uint8_t>& learnset, int kind, int level, std::vector<uint8_t> own = {}) {
    own.resize(4);
    uint8_t out[kRelearnListSize];
    const int n = MoveRelearn_ListMoves(learnset.data(), uint32_t(learnset.size() / 3), 25, kind, level, own.data(),
                                        out);
    std::vector<int> moves(out, out + kRelearnListSize);
    EXPECT_EQ(n, int(std::count_if(moves.begin(), moves.end(), [](int m) { return m != 0; })));
    moves.resize(size_t(n));
    return moves;
}

TEST(MoveRelearnList, FirstFourteenInLearnsetOrderThenSortedByLevel) {
    std::vector<uint8_t> learnset;
    // Moves 20-35 at levels falling from 40: sixteen counted, the first fourteen kept.
    for (int i = 0; i < 16; i++) learnset.insert(learnset.end(), {uint8_t(40 - i), uint8_t(20 + i), 0x0F});
    learnset.insert(learnset.end(), {0, 0, 0});
    std::vector<int> want;
    for (int i = 13; i >= 0; i--) want.push_back(20 + i);
    EXPECT_EQ(List(learnset, 1, 50), want);
}

TEST(MoveRelearnList, OnceWithItsFirstLevelWithoutOwnMovesAndByEdition) {
    // Move 7 at 10 and 30 (key 10, listed once); move 8 at 20; move 9 the member knows; move 6
    // above the level; move 5 only in the second generation's third edition (bit 8).
    const std::vector<uint8_t> learnset = {10, 7, 0x0F, 20, 8, 0x0F, 30, 7, 0x0F, 5, 9, 0x0F,
                                           60, 6, 0x0F, 2,  5, 0x08, 0,  0, 0};
    EXPECT_EQ(List(learnset, 1, 50, {9}), (std::vector<int>{7, 8}));
    EXPECT_EQ(List(learnset, 7, 50, {9}), (std::vector<int>{5, 7, 8}));
    // Edition bits by kind: 1-3 bit 1, 4 bit 2, 5-6 bit 4, 7 bit 8, others nothing.
    const std::vector<uint8_t> by_bit = {1, 11, 0x01, 1, 12, 0x02, 1, 13, 0x04, 1, 14, 0x08, 0, 0, 0};
    const std::vector<std::vector<int>> want = {{}, {11}, {11}, {11}, {12}, {13}, {13}, {14}, {}};
    for (int kind = 0; kind <= 8; kind++) {
        EXPECT_EQ(List(by_bit, kind, 5), want[size_t(kind)]) << kind;
    }
    EXPECT_TRUE(List(learnset, 1, 101).empty());  // levels outside 1-100 count nothing
}

class MoveRelearnHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        KernelTesting::Recorder::Get().Clear();
        std::memset(&s, 0, sizeof s);
        std::memset(&request, 0, sizeof request);
        s.request = &request;
        request.member = kRelearnNothing;
        s.members[0].species = 25;
        s.members[1].species = 26;
        const uint8_t moves[4] = {10, 0, 0, 0};
        std::memcpy(s.members[0].moves, moves, 4);
        s.member_map[0] = 0;
        s.member_map[1] = kRelearnNothing;
        s.member_cursor = 1;
        s.list_cursor = 2;
        s.slot_cursor = 3;
        s.list[0] = 40;
        s.list[1] = 41;
        s.kind = 1;
    }
    std::vector<SoundEvent> Sounds() {
        std::vector<SoundEvent> out = KernelTesting::RecordedEffects();
        KernelTesting::Recorder::Get().Clear();
        return out;
    }
    MoveRelearnScreen s;
    RelearnRequest request;
};

TEST_F(MoveRelearnHandlers, MemberRefusalsComeInTheirOrder) {
    struct Case {
        int result;
        int cart_flag;
        bool list;
        int state;
        SoundEvent sound;
    } cases[] = {
        {-1, 0, true, 10, kSoundEventBack},
        {3, 0, true, 0, kSoundEventRefused},  // no member there: only the sound
        {2, 1, true, 4, kSoundEventRefused},  // not from a cartridge comes before the cartridge flag
        {1, 1, true, 3, kSoundEventRefused},
        {1, 0, true, 5, kSoundEventEntryChosen},
        {1, 0, false, 2, kSoundEventRefused},
    };
    for (const Case& c : cases) {
        s.page.requested_state = 0;
        s.cart_flag = c.cart_flag;
        s.list[0] = c.list ? 40 : 0;
        MoveRelearn_OnMember(&s, c.result);
        EXPECT_EQ(s.page.requested_state, c.state) << c.result;
        EXPECT_EQ(Sounds(), std::vector<SoundEvent>{c.sound}) << c.result;
    }
    MoveRelearn_OnMember(&s, 0);
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(MoveRelearnHandlers, HiddenMachinesByGenerationAndTheSlotAnswers) {
    // Machine 51 teaches move 15 in the first generation and move 70 in the second.
    std::memset(gMachineMoves, 0, 57);
    std::memset(gMachineMovesGen1, 0, 55);
    gMachineMovesGen1[50] = 15;
    gMachineMoves[50] = 70;
    gMachineMoves[10] = 15;
    s.members[0].moves[2] = 15;
    s.members[0].moves[3] = 70;
    struct Case {
        int kind, slot, state;
    } cases[] = {{1, 3, 7}, {4, 3, 7}, {1, 4, 8}, {5, 4, 7}, {7, 4, 7}, {5, 3, 8}};
    for (const Case& c : cases) {
        s.kind = c.kind;
        s.page.requested_state = 0;
        MoveRelearn_OnSlot(&s, c.slot);
        EXPECT_EQ(s.page.requested_state, c.state) << c.kind << " " << c.slot;
        EXPECT_EQ(Sounds(), std::vector<SoundEvent>{c.state == 7 ? kSoundEventRefused : kSoundEventConfirm});
    }
    // Slots chosen in state 6: an empty slot is refused with sound 5.
    s.members[0].moves[1] = 0;
    MoveRelearn_OnSlot(&s, 2);
    EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventRefused});
    MoveRelearn_OnSlot(&s, -1);
    EXPECT_EQ(s.page.requested_state, 5);
    EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventBack});
    // Edition kind 0 knows no hidden machines: any move may be forgotten.
    s.kind = 0;
    MoveRelearn_OnSlot(&s, 1);
    EXPECT_EQ(s.page.requested_state, 8);
    EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventConfirm});
}

TEST_F(MoveRelearnHandlers, ReplaceAddAndQuitWriteTheResult) {
    MoveRelearn_OnReplace(&s, 2);
    EXPECT_EQ(s.page.requested_state, 6);
    EXPECT_EQ(request.member, kRelearnNothing);
    MoveRelearn_OnReplace(&s, 1);
    EXPECT_EQ(s.page.requested_state, 0);
    EXPECT_EQ(request.member, 0);
    EXPECT_EQ(request.slot, 2);
    EXPECT_EQ(request.move, 41);
    s.list_cursor = 1;
    MoveRelearn_OnAdd(&s, 1);
    EXPECT_EQ(request.slot, kRelearnNothing);
    EXPECT_EQ(request.move, 40);
    request.member = kRelearnNothing;
    MoveRelearn_OnQuit(&s, 1);
    EXPECT_EQ(s.page.requested_state, 0);
    EXPECT_EQ(request.member, kRelearnNothing);
    MoveRelearn_OnQuit(&s, -1);
    EXPECT_EQ(s.page.requested_state, 1);
    Sounds();
    // A listed move: the slots with four moves, else the add question; an empty entry refused.
    s.all_slots_used = 1;
    MoveRelearn_OnMove(&s, 2);
    EXPECT_EQ(s.page.requested_state, 6);
    s.all_slots_used = 0;
    MoveRelearn_OnMove(&s, 1);
    EXPECT_EQ(s.page.requested_state, 9);
    MoveRelearn_OnMove(&s, 3);
    EXPECT_EQ(Sounds(), (std::vector<SoundEvent>{kSoundEventEntryChosen, kSoundEventEntryChosen, kSoundEventRefused}));
}

}  // namespace
