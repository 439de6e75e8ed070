// The board's rules on the context alone: who leads, the goal bits and who would reach the goal
// (the prediction), the card set the standings deal (gMgHubCardSets, six rows of six cards), what a
// round card makes the next game worth, how a round is settled by its type (with the streak), how
// the board ends (the outcome with friendship) and what a human winner takes home: friendship, the
// cartridge's prize counter, unlock bits saved through the settings (bank 3). Friendship is raised
// in the slot's entries; the cartridge gets it through the library's write-back. Also the two
// secret button sequences (gMgHubSequence1, gMgHubSequence2) on the repeat source's newly pressed
// words.
#include <algorithm>
#include <cstring>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_context.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

namespace {

// The flags that belong to one board. ResetPlayers clears just these and leaves a player's other
// bits alone.
constexpr uint8_t kBoardFlags = kMgWinner | kMgLeader | kMgAtGoal;
constexpr int32_t kSequenceLength = 30;

bool IsHuman(const MgContext* c, int32_t p) {
    return (c->humans >> p & 1) != 0;
}

bool LoneHuman(const MgContext* c, int32_t p) {
    return IsHuman(c, p) && MgHub_CountHumans(c) == 1;
}

// Leaders win nothing in types 1 and 2: their round is the others' chance to catch up.
bool LeaderGainsNothing(const MgContext* c, int32_t p) {
    return (c->round[2] == 1 || c->round[2] == 2) && (c->players[p].flags & kMgLeader) != 0;
}

// Reads the stored bytes and adds the new bits, so earlier unlocks stay. The bank must be open
// before the read, and the checksum must follow the change and precede the write.
void WriteUnlock(uint8_t bits) {
    Save_OpenBank(3);
    uint8_t unlocks[8];
    Settings_GetUnlocks(unlocks);
    unlocks[0] |= bits;
    Settings_SetUnlocks(unlocks);
    Save_UpdateBlockChecksum(20, 0);
    Save_WriteBank(3);
}

}  // namespace

void MgHubBoard_ResetPlayers(MgContext* c) {
    for (MgPlayerScore& p : c->players) {
        p.tokens = 0;
        std::memset(p.wins, 0, sizeof p.wins);
        p.flags &= uint8_t(~kBoardFlags);
    }
}

int32_t MgHubBoard_MaxTokens(const MgContext* c) {
    int32_t m = c->players[0].tokens;
    for (const MgPlayerScore& p : c->players) {
        m = std::max(m, p.tokens);
    }
    return m;
}

void MgHubBoard_UpdateLeaders(MgContext* c) {
    const int32_t m = MgHubBoard_MaxTokens(c);
    for (MgPlayerScore& p : c->players) {
        p.flags &= uint8_t(~kMgLeader);
        // Equal scores share the lead: tokens of 3, 3, 1 and 0 mark the first two players. Without
        // the test for zero, all four would lead at the start.
        if (p.tokens == m && p.tokens > 0) {
            p.flags |= kMgLeader;
        }
    }
}

// Not a plain question: it refreshes the leader bits first, and SettleByType relies on that. One
// player must hold both bits for the answer to be true.
bool MgHubBoard_LeaderWon(MgContext* c) {
    MgHubBoard_UpdateLeaders(c);
    for (const MgPlayerScore& p : c->players) {
        if ((p.flags & (kMgLeader | kMgWinner)) == (kMgLeader | kMgWinner)) {
            return true;
        }
    }
    return false;
}

int32_t MgHubBoard_FirstWinner(const MgContext* c) {
    for (int32_t p = 0; p < 4; p++) {
        if (c->players[p].flags & kMgWinner) {
            return p;
        }
    }
    return -1;
}

int32_t MgHubBoard_CountWinners(const MgContext* c) {
    int32_t n = 0;
    for (const MgPlayerScore& p : c->players) {
        n += (p.flags & kMgWinner) != 0;
    }
    return n;
}

// Looks at tokens already held, unlike the reach bits, which add the current card. When several
// players qualify the lowest index is returned.
int32_t MgHubBoard_FirstAtGoal(const MgContext* c) {
    for (int32_t p = 0; p < 4; p++) {
        if (c->players[p].tokens >= c->goal) {
            return p;
        }
    }
    return -1;
}

void MgHubBoard_ClearReachBits(MgContext* c) {
    for (MgPlayerScore& p : c->players) {
        p.flags &= uint8_t(~kMgAtGoal);
    }
}

void MgHubBoard_UpdateReachBits(MgContext* c) {
    for (int32_t p = 0; p < 4; p++) {
        // Relies on the round's card and the leader bits being up to date. With a goal of 7 and a
        // card worth 2, a player on 5 is marked, but a leader on 5 in type 1 gains 0 and is not.
        const int32_t gain = LeaderGainsNothing(c, p) ? 0 : c->round[1];
        MgPlayerScore& s = c->players[p];
        s.flags &= uint8_t(~kMgAtGoal);
        if (s.tokens + gain >= c->goal) {
            s.flags |= kMgAtGoal;
        }
    }
}

const MgHubCard* MgHubCardRow_Set(int32_t set) {
    // Sets are numbered from 1 and rows from 0; a number out of range takes the nearest row.
    return gMgHubCardSets[std::clamp(set, 1, 6) - 1].cards;
}

// The tests run from special to general and the first match decides: a streak, a wide gap, a
// shared lead, then how far the leader has come. The goal is a divisor and must not be zero.
int32_t MgHubCardRow_ChooseSet(const MgContext* c) {
    if (c->streak >= 2) {
        return 6;
    }
    int32_t t[4];
    for (int32_t p = 0; p < 4; p++) {
        t[p] = c->players[p].tokens;
    }
    std::sort(t, t + 4, [](int32_t a, int32_t b) { return a > b; });
    const int32_t high = t[0], second = t[1];
    const float goal = float(c->goal);
    // With a goal of 9, scores of 4 and 0 give 0.44 and choose set 4, while 3 and 0 give 0.33 and
    // go on.
    if (float(high - second) / goal >= 0.4f) {
        return 4;
    }
    if (high > 0 && std::count(t, t + 4, high) >= 3) {
        return 5;
    }
    const float share = float(high) / goal;
    // With a goal of 9, a best score of 2 gives set 1, 5 (0.56) gives set 2 and 6 (0.67) gives set
    // 3.
    return share <= 0.3f ? 1 : share <= 0.6f ? 2 : 3;
}

void MgHubBoard_TakeCard(MgHubBoard* board) {
    MgContext* c = board->context;
    const int32_t face = std::clamp(board->game, 0, 5);
    const MgHubCard& card = MgHubCardRow_Set(MgHubCardRow_ChooseSet(c))[face];
    c->round[0] = uint8_t(face);
    c->round[1] = card.value;
    c->round[2] = card.type;
    c->round[3] = card.free_choice;
    // Must come after the round is filled in, since it reads the card's value and type from there.
    MgHubBoard_UpdateReachBits(c);
}

// Goes through the winners by index and returns the first whom the card's value takes to the goal,
// or -1. In a type 0 round with a goal of 7 and a card worth 2, that is a winner holding 5.
int32_t MgHubBoard_PredictGoal(const MgContext* c) {
    bool before_fell_short = false;
    for (int32_t p = 0; p < 4; p++) {
        const MgPlayerScore& s = c->players[p];
        if ((s.flags & kMgWinner) == 0) {
            continue;
        }
        if (LeaderGainsNothing(c, p) && !before_fell_short) {
            continue;
        }
        if (s.tokens + c->round[1] >= c->goal) {
            return p;
        }
        before_fell_short = true;
    }
    return -1;
}

void MgHubBoard_PrepareWinner(MgContext* c) {
    const int32_t p = MgHubBoard_PredictGoal(c);
    if (p >= 0) {
        MgCtx_ReloadSlot(c, p);
    }
}

// Turns the round's result into the mode to show, the mode after it and a help text chosen by the
// card's value. In type 1 a card worth 2 gives help 29 if no leader won. An unknown type changes
// nothing and returns 0.
int32_t MgHubBoard_SettleByType(MgHubBoard* board) {
    MgContext* c = board->context;
    const int32_t value = c->round[1];
    switch (c->round[2]) {
        case 0:
            board->mode = 4;
            board->next = 3;
            board->help = value + 24;
            return 2;
        case 1:
            board->mode = 4;
            if (MgHubBoard_LeaderWon(c)) {
                board->next = 2;
                board->help = 31;
                return 1;
            }
            board->next = 0;
            board->help = value + 27;
            return 3;
        case 2:
            board->mode = 4;
            board->next = 3;
            if (MgHubBoard_LeaderWon(c)) {
                board->next = 2;
                board->help = 34;
                return 1;
            }
            // No leader won a type 2 round, so all the others become winners, including those who
            // lost the game. The leader bits used here were refreshed by LeaderWon above.
            for (MgPlayerScore& p : c->players) {
                if ((p.flags & kMgLeader) == 0) {
                    p.flags |= kMgWinner;
                }
            }
            board->help = value + 31;
            return 2;
        default:
            return 0;
    }
}

void MgHubBoard_LeaveOutcome(MgHubBoard* board) {
    MgContext* c = board->context;
    board->mode = board->next;
    // SettleByType sets next to 2 only when a leader won, so this counts such rounds in a row. Two
    // of them make ChooseSet deal set 6. The count stops at 255 instead of wrapping to 0.
    if (board->next == 2) {
        c->streak = uint8_t(std::min(c->streak + 1, 255));
    } else {
        c->streak = 0;
    }
}

bool MgHubBoard_RaiseFriendship(MgHubBoard* board, int32_t a) {
    MgContext* c = board->context;
    bool any = false;
    for (int32_t j = 0; j < kMgKinds; j++) {
        MgCreatureEntry& e = c->slots[a].entries[j];
        const bool used = c->players[a].wins[j] != 0;
        bool raised = false;
        if (used && e.list_index != 0) {
            const uint8_t f = e.creature.friendship;
            // Below 200 a goal of 7 or more is enough. From 200 on it takes a lone human, level 3
            // and a goal of 9, and 255 is excluded, so adding 1 cannot wrap.
            if (f < 200) {
                raised = c->goal > 6;
            } else {
                raised = LoneHuman(c, a) && c->level == 3 && c->goal == 9 && f < 255;
            }
            if (raised) {
                e.creature.friendship = uint8_t(f + 1);
                any = true;
            }
        }
        // Called for each kind, raised or not, and after the change, so the award is given the new
        // friendship.
        MgHubAward_SetEntry(&board->award, a, j, &e, raised, used);
    }
    return any;
}

void MgHubBoard_AddPrize(MgHubBoard* board, int32_t port) {
    if (!GbCart_HasPrizeCounter(port)) {
        return;
    }
    // The sum is capped while still 32 bits wide, before it is narrowed: 9995 with a goal of 9 is
    // stored as 9999.
    const int32_t sum = std::min(int32_t(GbCart_ReadPrizeCounter(port)) + board->context->goal, 9999);
    GbCart_WritePrizeCounter(port, uint16_t(sum));
}

bool MgHubBoard_IsSecondGenCart(int32_t port) {
    if (GbCart_GetPakState(port) == 1) {
        return false;
    }
    const int32_t kind = GbCart_GetKind(port);
    return kind >= 5 && kind <= 7;
}

void MgHubBoard_SaveUnlock(uint8_t bits) {
    // Gives the write a heap region of its own; push and pop must stay paired and carry the same
    // tag.
    Heap_PushRegion(HeapTag("MGSF"));
    WriteUnlock(bits);
    Heap_PopRegion(HeapTag("MGSF"));
}

void MgHubBoard_StartEnding(MgHubBoard* board, int32_t a) {
    MgContext* c = board->context;
    board->state = 4;
    board->player = a;
    // Decided before the outcome is chosen, so this unlock does not depend on a cartridge being
    // present.
    if (LoneHuman(c, a) && c->goal > 6 && c->level == 2) {
        WriteUnlock(0x04);
    }
    if (!IsHuman(c, a)) {
        board->outcome = kMgHubOutcomeComputer;
    } else if ((c->slots[a].flags & kMgCartInUse) == 0) {
        MgHubBoard_RaiseFriendship(board, a);
        board->outcome = kMgHubOutcomeNoCart;
    } else if (!MgHubBoard_IsSecondGenCart(a)) {
        MgHubBoard_RaiseFriendship(board, a);
        if (GbCart_HasPrizeCounter(a)) {
            MgHubBoard_AddPrize(board, a);
            board->outcome = 2;
        } else {
            board->outcome = 3;
        }
    } else {
        const bool raised = MgHubBoard_RaiseFriendship(board, a);
        const bool prize = GbCart_HasPrizeCounter(a) != 0;
        if (prize) {
            MgHubBoard_AddPrize(board, a);
        }
        // 0 means friendship and prize, 1 friendship alone, 2 prize alone and 3 neither. The
        // branch above uses only 2 and 3, whatever RaiseFriendship returned.
        board->outcome = raised ? (prize ? 0 : 1) : (prize ? 2 : 3);
    }
    board->help = 36;
    board->frames = 0;
}

void MgHubBoard_CheckSequences() {
    if (Game_GetLanguage() == 0) {
        return;
    }
    const InputPad* pad = Input_GetRepeatSource();
    const uint16_t word = pad != nullptr ? pad->pressed : 0;
    // Frames without a new press leave the progress as it is, so a sequence may be entered at any
    // pace.
    if (word == 0) {
        return;
    }
    MgHubBoard& b = gMgHubState.board;
    const uint16_t* sequences[2] = {gMgHubSequence1, gMgHubSequence2};
    for (int32_t s = 0; s < 2; s++) {
        // The whole word must match, so an extra button in the same frame breaks the sequence. The
        // wrong press is not tried as a new first step; the next press is.
        if (word != sequences[s][b.sequence[s]]) {
            b.sequence[s] = 0;
            continue;
        }
        // Resetting at 30 keeps the index inside the table. The first sequence saves bit 1 and the
        // second bit 2, apart from the 4 that StartEnding saves.
        if (++b.sequence[s] == kSequenceLength) {
            b.sequence[s] = 0;
            Sound_Play(kSoundRequestHubAwarded);
            MgHubBoard_SaveUnlock(uint8_t(1 << s));
        }
    }
}
