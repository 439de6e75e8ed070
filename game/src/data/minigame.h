// The mini-game mode's records: the one MgContext and the QuizRequest of the resident data, the
// twelve games' steps, the attract demo's counter and the quiz requests. The mode itself (the boot,
// the hub and the step loop) is the flow's: flow/minigame_mode.h. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

struct MgPlayerResult {
    uint32_t tokens;
    uint8_t library[18];
    uint8_t flags;  // bit 7: winner of the last game
    uint8_t unused;
};
static_assert(sizeof(MgPlayerResult) == 24);

constexpr uint8_t kMgWinner = 0x80;
constexpr uint8_t kMgKindMode = 0;
constexpr uint8_t kMgKindDemo = 4;

struct MgContext {
    uint8_t slots[4][1728];   // library: per player its cartridge copy, flags and creature entries
    uint8_t entries[18][92];  // library
    uint32_t poll_mask;       // library
    uint8_t library0[4];
    uint8_t kind;
    uint8_t level;
    uint8_t humans;
    uint8_t game;
    uint32_t state;
    uint32_t goal;
    uint8_t series[4];
    MgPlayerResult players[4];
    uint32_t library1;
    uint16_t played;
    uint8_t library2;
    uint8_t library3;
    uint32_t library_words[2];
    uint32_t quiz_difficulty_a;  // used when the state is not 4
    uint32_t quiz_difficulty_b;  // used in state 4
};
static_assert(offsetof(MgContext, kind) == 8576 && offsetof(MgContext, players) == 8592);
static_assert(sizeof(MgContext) == 8712);

struct QuizRequest {
    uint16_t kind;  // 8 tie-break, 6 or 4 the quiz as a mini-game
    uint8_t difficulty;
    uint8_t quiz[11];
    uint8_t players;  // bit k: human player k; bit k + 4: computer player k
    uint8_t winner;   // set by the quiz
    uint32_t result;  // set by the quiz
    uint8_t game;
};
static_assert(sizeof(QuizRequest) == 24);

extern MgContext gMgContext;
extern QuizRequest gQuizRequest;

// Steps of the loop.
constexpr int32_t kMgStepHub = -1;
constexpr int32_t kMgStepQuiz = 254;
constexpr int32_t kMgStepLeave = 255;

// The twelve mini-games: the library fragments loaded first (0 none), whether the humans are
// registered first, and the game's fragment.
struct MgGameStep {
    uint8_t libraries[2];
    bool register_humans;
    uint8_t fragment;
};
const MgGameStep& Mg_GameStep(int32_t step);
// The attract demo's game: the resident counter advanced (11 wraps to 0) and its game.
int32_t Mg_NextDemoGame();

void Mg_FillTieQuizRequest(MgContext* context, QuizRequest* request, int32_t winners);
void Mg_FillQuizRequest(MgContext* context);
void Mg_HumansToQuizMask(MgContext* context, QuizRequest* request);
void Quiz_SetDefaultRequest(QuizRequest* request);
int32_t Quiz_SetSinglePlayer(int32_t player);
void Mg_InitContext(MgContext* context);
void Mg_ResetSeries(MgContext* context);
void Mg_DefaultWords(uint32_t* words);
// The players whose winner flag is set.
int32_t Mg_CountWinners(const MgContext* context);
