/*
 * Supplies the fixed tables of the mini-games and fills the shared context and the quiz requests.
 * Mg_InitContext sets the starting choices and runs Mg_ResetSeries, which alone restarts a series.
 * The request fillers then turn the context's level, choices, humans and winner flags into a quiz
 * kind, difficulty and player mask.
 */
#include "data/minigame.h"

#include "game_link.h"

namespace {

constexpr MgGameStep kGameSteps[12] = {
    {{65, 0}, false, 49}, {{48, 0}, false, 47}, {{0, 0}, true, 53},   {{65, 48}, true, 50},
    {{65, 48}, false, 51}, {{0, 0}, true, 54},  {{65, 48}, false, 52}, {{48, 0}, true, 59},
    {{0, 0}, true, 55},   {{48, 0}, false, 60}, {{0, 0}, false, 56},  {{48, 0}, false, 61},
};
constexpr uint8_t kDemoGames[12] = {1, 0, 3, 4, 6, 2, 5, 8, 10, 7, 9, 11};
constexpr uint32_t kDemoGameCount = 12;

uint8_t Difficulty(uint32_t level, uint8_t unchanged) {
    // Levels 0 to 3 give 1, 2, 3 and 3. Callers cast signed choices to unsigned, so -1 also counts
    // as out of range and keeps the old difficulty.
    static constexpr uint8_t kByLevel[4] = {1, 2, 3, 3};
    return level < 4 ? kByLevel[level] : unchanged;
}

}  // namespace

int32_t Mg_CountWinners(const MgContext* c) {
    int32_t n = 0;
    for (const MgPlayerScore& p : c->players) {
        n += (p.flags & kMgWinner) != 0 ? 1 : 0;
    }
    return n;
}

const MgGameStep& Mg_GameStep(int32_t step) {
    return kGameSteps[step >= 0 && step < 12 ? step : 0];
}

int32_t Mg_NextDemoGame() {
    // The counter moves before it is read: from 0 it goes to 1, which is game 0. Values of 11 or
    // more restart at 0.
    gMgDemoCounter = uint8_t(gMgDemoCounter >= kDemoGameCount - 1 ? 0 : gMgDemoCounter + 1);
    return kDemoGames[gMgDemoCounter];
}

void Mg_ResetSeries(MgContext* c) {
    c->goal = 7;
    c->board_running = 0;
    c->round[1] = 0;
    c->round[2] = 0;
    c->round[3] = 1;
    c->streak = 0;
    for (MgPlayerScore& p : c->players) {
        p.tokens = 0;
        // The other flag bits and the wins per kind survive a reset.
        p.flags &= uint8_t(~(0x02 | 0x04 | kMgWinner));
    }
}

void Mg_DefaultWords(uint32_t* words) {
    words[0] = 0;
    words[1] = 0;
    words[2] = 1;
    words[3] = 1;
}

void Mg_InitContext(MgContext* c) {
    c->kind = kMgKindMode;
    c->level = 1;
    c->humans = 1;
    c->game = 5;
    c->play_mode = 0;
    Mg_ResetSeries(c);
    uint32_t words[4];
    Mg_DefaultWords(words);
    c->quiz_submode = int32_t(words[0]);
    c->quiz_choice[0] = int32_t(words[2]);
    c->quiz_choice[1] = int32_t(words[3]);
}

void Quiz_SetDefaultRequest(QuizRequest* r) {
    r->kind = 4;
    r->players = 1;
}

int32_t Quiz_SetSinglePlayer(int32_t player) {
    gQuizRequest.players = uint8_t(1 << (player & 7));
    return gQuizRequest.players;
}

void Mg_HumansToQuizMask(MgContext* c, QuizRequest* r) {
    r->players = c->humans & 0x0F;
}

void Mg_FillTieQuizRequest(MgContext* c, QuizRequest* r, int32_t winners) {
    r->kind = 8;
    r->level = Mg_CountWinners(c) == 4 ? 2 : Difficulty(c->level, r->level);
    r->players = 0;
    for (int k = 0; k < 4; k++) {
        // With winners 0 nobody is skipped and all four players enter.
        if (winners != 0 && (c->players[k].flags & kMgWinner) == 0) {
            continue;
        }
        // With port 0 the only human and players 0 and 2 tied, the mask is 0x01 | 0x40 = 0x41.
        r->players |= uint8_t((c->humans & (1 << k)) != 0 ? 1 << k : 1 << (k + 4));
    }
    r->game = c->game;
}

void Mg_FillQuizRequest(MgContext* c) {
    QuizRequest* r = &gQuizRequest;
    // These two modes leave the player mask as it is, so it must be set beforehand.
    if (c->play_mode == 3 || c->play_mode == 5) {
        r->kind = 6;
        r->level = Difficulty(uint32_t(c->quiz_choice[0]), r->level);
    } else if (c->play_mode == 4) {
        r->kind = 4;
        r->level = Difficulty(uint32_t(c->quiz_choice[1]), r->level);
        Mg_HumansToQuizMask(c, r);
    } else {
        r->kind = 6;
        r->level = Difficulty(uint32_t(c->quiz_choice[0]), r->level);
        Mg_HumansToQuizMask(c, r);
    }
}
