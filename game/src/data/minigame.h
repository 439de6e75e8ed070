// The mini-game mode's records: the one MgContext and the QuizRequest of the resident data, the
// twelve games' steps, the attract demo's counter and the quiz requests. The mode itself (the boot,
// the hub and the step loop) is the flow's: flow/minigame_mode.h. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/creature.h"

// One creature a port may use in the mini-games: a default of its kind (list_index 0) or a copy of
// a cartridge creature with its place in the list it came from.
struct MgCreatureEntry {
    uint8_t list_index;  // 0 a default; else 1 + its position in the list
    uint8_t box;         // kMgPartyList: the party; else the box number (0-13)
    CreatureRecord creature;
};
static_assert(sizeof(MgCreatureEntry) == 92);

constexpr int32_t kMgKinds = 18;
constexpr int32_t kMgGames = 12;
constexpr uint8_t kMgPartyList = 255;

// A controller port's creatures: entry k the port's creature of kind k, the cartridge's trainer
// block (u16 id, the name in game text, two zero bytes) and the cartridge flags.
struct MgPortSlot {
    MgCreatureEntry entries[kMgKinds];
    uint8_t trainer[16];
    uint32_t flags;
};
static_assert(sizeof(MgPortSlot) == 1676);

// The port's cartridge supplies its entries; its data was loaded in this run of the mode (set with
// the first, cleared only by the reset).
constexpr uint32_t kMgCartInUse = 0x01;
constexpr uint32_t kMgCartLoaded = 0x02;

struct MgPlayerScore {
    int32_t tokens;
    uint8_t wins[kMgKinds];  // board games won with the creature of kind k, saturating at 255
    uint8_t flags;
    uint8_t unused;
};
static_assert(sizeof(MgPlayerScore) == 24);

constexpr uint8_t kMgWinner = 0x80;
constexpr uint8_t kMgLeader = 0x40;
constexpr uint8_t kMgAtGoal = 0x20;
constexpr uint8_t kMgKindMode = 0;
constexpr uint8_t kMgKindDemo = 4;

// The one record the mini-game mode shares with the hub, the games and the quiz (host order, host
// pointers; only host code reads it).
struct MgContext {
    MgPortSlot slots[4];
    MgCreatureEntry defaults[kMgKinds];
    uint8_t saved_watch;  // the cartridge removal-watch mask while the watch is suspended
    uint8_t kind;         // 0 free play, 1 board play, 2 and 3 the quiz entries, 4 demo play
    uint8_t level;        // the computer players' skill, 0-3
    uint8_t humans;       // bit p: port p is played by a human
    int8_t game;          // the chosen mini-game 0-11
    int32_t play_mode;    // where the hub resumes: 0 menu, 1 free play, 2 board, 3-6 the quiz
    int32_t goal;         // tokens that win board play
    uint8_t round[4];     // the board round: card, value, type, free choice
    MgPlayerScore players[4];
    int32_t board_running;
    uint16_t played;  // bit g: game g was played in this board run
    uint8_t streak;
    int32_t quiz_submode;
    int32_t quiz_choice[2];  // the first (play modes other than 4) and the second quiz choice
    MgCreatureEntry* game_entry[4][kMgGames];  // the entry player p uses in game g
};
static_assert(sizeof(MgPortSlot) * 4 + sizeof(MgCreatureEntry) * kMgKinds == 8360);
static_assert(sizeof(MgContext) == 8880);

// The quiz's request and result record, filled by its caller (the academy, the mini-game mode)
// and answered by the quiz; the fields keep the console's offsets.
struct QuizRequest {
    uint16_t kind;   // 0-11: 11 a lesson quiz, 8 tie-break, 6 or 4 the quiz as a mini-game
    uint8_t level;   // difficulty 1-3 of kinds 4, 6 and 8
    uint8_t book;    // the academy book (rank) 0-2
    uint8_t review[10];  // per question of a rank test: the pair answered wrong (1-based), else 255
    uint8_t players;     // bit k: human player k; bit k + 4: computer player k
    uint8_t winner;      // set by the quiz
    uint32_t leave;      // 1 when the players chose to leave; set by the quiz
    int8_t game;         // the tie-break's mini-game
    int8_t lesson_entry;  // the lesson quiz's entry (1-based)
    uint8_t result_book;  // 255 left early; the book of a failed rank test
    uint8_t rank_complete;  // 1 when the lesson quiz's answer completed its rank
    int16_t saved_scroll;   // the academy's lesson index scroll, kept across the quiz
    uint8_t unused[10];
};
static_assert(sizeof(QuizRequest) == 36);
static_assert(offsetof(QuizRequest, players) == 14 && offsetof(QuizRequest, leave) == 16 &&
              offsetof(QuizRequest, game) == 20 && offsetof(QuizRequest, rank_complete) == 23 &&
              offsetof(QuizRequest, saved_scroll) == 24);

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
