// The match screen (fragment20, entry MatchScreen_Run): the screen every battle flow runs before
// (argument 1; 0 with the round-select pre-screen) and after (argument 2) each battle with the
// session's MatchRecord. Its context (MatchScreenContext), the board of display elements
// (MatchBoard: twenty BoardElements, the layout, the portrait slots, the MatchMedal) with their
// set-ups and animation, the parties and names it fills in, the band fill, the wide-screen band
// commands and the sparkle trails, the mode sprites and titles, the medal, and every operation the
// other files give.
//
// Records are host memory in host order (host structs in field order); the fragment's static tables
// are lifted rows of game/link/fragment20.json (read through the link header: element heights, slot
// orders, menu options, the line-up's labels, move and leave lengths, the colour palettes, the
// medal's timings, sprites and colours, the trails' velocity and start, the two format strings);
// the tables the code itself holds (banner and title tables by mode and room, the menus by group)
// are constants here. A length, fade or flight count of 0 ends its motion at once. Game main thread
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "data/creature.h"
#include "data/session.h"

struct SpriteImage;

// ---- The screen context ----

// One side of the match: its players (participant bytes, 0xFE for no second player), their
// member counts, the single player's picture variant and the non-empty members of both players.
struct MatchSide {
    int16_t player_count;
    uint8_t participants[2];
    int8_t member_counts[2];
    uint8_t picture_variant;
    uint8_t pad;
    CreatureRecord party[12];
};
static_assert(sizeof(MatchSide) == 8 + 12 * 88);

struct MatchPicture {
    int16_t file;
    int16_t image;
};

constexpr int32_t kMatchShownRowLimit = 16;

struct MatchScreenContext {
    MatchRecord* record;
    void* portraits;
    void* pose_table;
    const uint8_t* trainer_table;  // the TrainerTable bytes, big-endian; null without a table
    int16_t table_rows;            // rows that lie wholly inside the table's entry (host addition)
    int16_t flawless;
    int16_t large_party;
    int16_t shown_rows;
    int16_t selected_row;
    int16_t row_order[kMatchShownRowLimit];
    int16_t dialogue_entry[kMatchShownRowLimit];
    MatchPicture row_picture[kMatchShownRowLimit];
    uint32_t draw_seed;
    uint32_t result;
    int16_t band_enabled;
    int16_t band_x;
    int16_t band_y;
    int16_t band_width;
    int16_t band_height;
    const uint8_t* extra_table;
    MatchSide sides[2];
    uint8_t saved_header[32];
};
static_assert(offsetof(MatchScreenContext, sides) + 2 * sizeof(MatchSide) + 32 == sizeof(MatchScreenContext));

// Participant bytes.
constexpr uint8_t kMatchComputer = 0xFF;
constexpr uint8_t kMatchNobody = 0xFE;

// The TrainerTable of archive 11: a count byte, three bytes, then 152-byte rows: class, name, a
// byte, dialogue file, member count, three bytes, six stored 24-byte members.
constexpr uint32_t kTrainerTableHeader = 4;
constexpr uint32_t kTrainerRowSize = 152;
constexpr uint32_t kTrainerMemberOffset = 8;

inline int32_t MatchScreen_Group(uint16_t mode) {
    return mode >> 8;
}
inline int32_t MatchScreen_Entry(uint16_t mode) {
    return mode & 0xFF;
}

// The screen's one context and the cells other parts of the fragment read.
MatchScreenContext* MatchScreen_Context();
MatchRecord* MatchScreen_CurrentRecord();

uint32_t MatchScreen_Run(uint64_t argument, uint64_t match_record);
void MatchScreen_InitContext(MatchScreenContext* context);
void MatchScreen_SetRoundSelectContext(MatchScreenContext* context);
void MatchScreen_RunRoundSelect();
void MatchScreen_DrawRoundSelect(MatchScreenContext* context);
void MatchScreen_ApplyTrainerPictures(MatchScreenContext* context);
// The round-select window switch (drawn while non-zero).
int32_t& MatchScreen_RoundSelectWindow();

// Trainer rows: row n of the context's table (null outside the rows that fit), the row at a
// position of the row order (null outside the shown rows), the current row (the match index's).
const uint8_t* MatchScreen_TableRow(const MatchScreenContext* context, int32_t row);
int32_t MatchScreen_OrderRow(const MatchScreenContext* context, int32_t position);
const uint8_t* MatchScreen_CurrentRow(const MatchScreenContext* context);
// The usable rows of a table whose entry holds `size` bytes (one "[match]" line for a cut table).
int32_t MatchScreen_TableRowCount(const uint8_t* table, uint32_t size, int32_t index);

// ---- Parties and names ----

void MatchScreen_PickDistinct(int32_t* out, int32_t count, int32_t n);
void MatchScreen_PickDistinctSorted(int32_t* out, int32_t count, int32_t n);
void MatchScreen_DrawRentalParties(MatchScreenContext* context, bool draw);
void MatchScreen_LevelCastleOpponents(MatchScreenContext* context);
void MatchScreen_DrawParties(MatchScreenContext* context, bool draw, bool same_set, int32_t level_choice,
                             bool count_plays);
void MatchScreen_LoadOpponentParties(MatchScreenContext* context, bool convert);
void MatchScreen_SetOpponentNicknames(MatchScreenContext* context);
void MatchScreen_SetParticipantNames(MatchScreenContext* context, bool human_names);
void MatchScreen_SetSideNames(MatchScreenContext* context);
void MatchScreen_SetRentalNames(MatchScreenContext* context);
void MatchScreen_SetRentalNamesAfter(MatchScreenContext* context, bool human_names);
void MatchScreen_SetComputerNames(MatchScreenContext* context);
void MatchScreen_SetSingleBattleNames(MatchScreenContext* context);
bool MatchScreen_SideAllStanding(const MatchScreenContext* context);
// The stat-experience shift of a level choice (2, 1, else 0; a choice outside -1..2 counts as -1).
int32_t MatchScreen_LevelShift(int32_t level_choice);
void MatchScreen_Weaken(CreatureRecord* creature, int32_t shift);
void MatchScreen_RefreshCreature(CreatureRecord* creature);
// The player-record index of the sequences (1 in the second round) and the play counter step.
int32_t MatchScreen_PlayerRecordIndex(const MatchRecord* record);

// ---- The board ----

constexpr int32_t kBoardElementCount = 20;
constexpr int32_t kBoardPortraitSlots = 24;

// Board flags.
constexpr uint16_t kBoardOn = 0x1;
constexpr uint16_t kBoardFlawless = 0x2;
constexpr uint16_t kBoardMedal = 0x4;
constexpr uint16_t kBoardGroup2 = 0x8;
constexpr uint16_t kBoardMenu = 0x10;
constexpr uint16_t kBoardWaitForA = 0x20;
constexpr uint16_t kBoardTitleBox = 0x40;
constexpr uint16_t kBoardReveal = 0x80;
constexpr uint16_t kBoardCastleRows = 0x100;
constexpr uint16_t kBoardTitleStep = 0x200;
constexpr uint16_t kBoardNoLabels = 0x400;
constexpr uint16_t kBoardNoCentredMessage = 0x800;

enum BoardKind : int16_t {
    kBoardOpponentRow = 1,
    kBoardModeTitle = 2,
    kBoardRoundTitle = 3,
    kBoardPartyPanel = 4,
    kBoardMessageBox = 5,
    kBoardStatusPanel = 6,
    kBoardProgressPanel = 7,
    kBoardRecordBox = 8,
    kBoardMenuBox = 9,
    kBoardTitleBoxKind = 10,
    kBoardSuspendPrompt = 11,
};

struct MatchSprite {
    int16_t file;
    int16_t frame;
};

struct OpponentEntry {
    int16_t shutter;
    int16_t later;
    int16_t label_count;
    int16_t defeated;
    void* picture;
    SpriteImage* label_a;
    SpriteImage* label_b;
};

struct OpponentRowData {
    int16_t before_board;
    int16_t current_entry;
    int16_t entry_count;
    int16_t revealed;
    int16_t reveal;
    OpponentEntry entries[4];
};

struct TitleRowData {
    int16_t count;
    MatchSprite sprites[4];
};

struct StarParticle {
    int16_t active;
    int16_t age;
    int16_t size;
    int16_t start_size;
    int16_t x;
    int16_t y;
};
static_assert(sizeof(StarParticle) == 12);

struct PanelData {
    void* picture;
    int16_t large;
    int16_t portrait_count;
    int16_t first_slot;
    int16_t member_count;
    int16_t winner_side;
    int16_t flawless_mark;
    int16_t cover_closing;
    int16_t pad;
    const char* name_text;
    const char* display_name;
    int16_t cover[12];
    int16_t slot_order[12];
    int16_t drain[6];
    int16_t drain_counter[6];
    uint16_t end_hp[6];
    uint16_t shown_hp[6];
    uint16_t start_hp[6];
    int16_t fainted[6];
    int16_t burst_state;
    int16_t burst_timer;
    int16_t sparkle;
    int16_t star_alpha;
    int16_t badge_state;    // the result badge: 0-7, 7 finished
    int16_t badge_counter;
    int16_t badge_alpha;
    StarParticle particles[40];
};

// The message box grows from (from_width, from_height) to (to_width, to_height): its second
// rectangle read as those four words.
struct MessageBoxData {
    int16_t margin_x;
    int16_t margin_y;
    int16_t text_alpha;
    int16_t pad;
    const char* text;
};

struct ProgressPanelData {
    int16_t filled;
    int16_t current;
};

struct RecordBoxData {
    int16_t player_counts[2];
    uint8_t participants[2][2];
    uint16_t wins[2];
};

struct MenuOptionRow;

struct MenuData {
    int16_t type;
    int16_t option_count;
    int16_t second_word;
    int16_t cursor;
    int16_t enabled[4];
    const MenuOptionRow* options;
};

struct TitleBoxData {
    int16_t title_width;
    int16_t line_width;
    int16_t second_round;
    int16_t pad;
    char title[64];
    char line[64];
};

struct BoardElement {
    int16_t kind;
    int16_t instance;
    uint16_t flags;
    int16_t state;
    int16_t timer;
    int16_t layout_index;
    int16_t fade;
    int16_t flash;
    int16_t offset_x;
    int16_t offset_y;
    int16_t home_x;
    int16_t home_y;
    int16_t saved_x;
    int16_t saved_y;
    int16_t source_x;
    int16_t source_y;
    int16_t target_x;
    int16_t target_y;
    int16_t width;
    int16_t height;
    int16_t rect_x;       // the message box: the width it grows from
    int16_t rect_width;   // the width it grows to
    int16_t rect_y;       // the height it grows from
    int16_t rect_height;  // the height it grows to
    union {
        OpponentRowData row;
        TitleRowData title_row;
        PanelData panel;
        MessageBoxData message;
        ProgressPanelData progress;
        RecordBoxData record;
        MenuData menu;
        TitleBoxData title_box;
    };
};
static_assert(offsetof(BoardElement, row) == 48);

struct BoardLayoutEntry {
    int16_t kind;
    int16_t instance;
    int16_t y;
};

// The medal: states 0 idle, 1 fading in, 2 waiting, 3 flying, 4 spinning down, 5 fading out, 6 done.
struct MatchMedal {
    uint16_t state;
    int16_t alpha;
    int16_t counter;
    int16_t slot;
    int16_t sound_done;
    uint32_t phase;  // 16.16, 0 to below 10.0
    uint32_t speed;  // 16.16 per frame
    int16_t x;
    int16_t y;
    int16_t start_x;
    int16_t start_y;
    int16_t target_x;
    int16_t target_y;
};
static_assert(sizeof(MatchMedal) == 32);

struct MatchBoard {
    int16_t mode;
    int16_t step;
    uint16_t flags;
    int16_t frame;
    int16_t step_words[4];
    int16_t opponent_rows;
    int16_t layout_count;
    int16_t layout_base_y;
    int16_t moving_count;
    int16_t order_count;
    int16_t portrait_order[12];
    int16_t shared_slot[kBoardPortraitSlots];
    CreatureRecord* creatures[kBoardPortraitSlots];
    void* side_pictures[2];
    void* row_pictures[kMatchShownRowLimit];
    MatchScreenContext* context;
    BoardElement elements[kBoardElementCount];
    BoardLayoutEntry layout[kBoardElementCount];
    MatchMedal medal;
    // The elements the current step waits on (moving_count entries; an absent one is null).
    BoardElement* moving[kBoardElementCount];
    int16_t prompt_cursor;  // the suspend prompt's choice: 0 suspend, 1 continue without
    int16_t hold;           // frames a step has held (the banner at full strength, the medal's wait)
    int16_t banner_ramp;    // the battle banner's colour ramp and alpha, 0-255
    int16_t banner_alpha;
    int16_t tie_ramp;       // the tie banner's
    int16_t tie_alpha;
    int16_t reveal_count;   // the drain: members of the portrait order revealed so far
};

MatchBoard* MatchScreen_Board();
uint16_t MatchScreen_BuildBoard(MatchScreenContext* context, int32_t mode);
BoardElement* MatchScreen_NewElement(MatchBoard* board, int16_t kind, int16_t instance);
void MatchScreen_AddElement(MatchBoard* board, BoardElement* element, int16_t kind, int16_t instance);
BoardElement* MatchScreen_FindElement(int16_t kind, int16_t instance);
int16_t MatchScreen_FindLayoutIndex(int16_t kind, int16_t instance);
int32_t MatchScreen_FindSamePortrait(const CreatureRecord* creature, CreatureRecord* const* creatures, int32_t count);
void MatchScreen_OrderPortraits(MatchBoard* board, int32_t per_side);
int32_t MatchScreen_WinnerSide(const MatchRecord* record);
// The element height of a kind (the fragment's table; 0 outside 0-11).
int16_t MatchScreen_ElementHeight(int32_t kind);

// ---- The step machine ----

// One frame of the board (0 when it is off): the step's handler, every element's motion, the
// medal. StartBoard begins the show (0 when off or running); BoardDone answers 1 once it is over.
int32_t MatchScreen_UpdateMenus();
int32_t MatchScreen_StartBoard();
int32_t MatchScreen_BoardDone();
void MatchScreen_StepIntro(MatchBoard* board);
void MatchScreen_StepClearRows(MatchBoard* board);
void MatchScreen_StepCentreRow(MatchBoard* board);
void MatchScreen_StepOpponentMessage(MatchBoard* board);
void MatchScreen_StepBattleBanner(MatchBoard* board);
void MatchScreen_StepHpDrain(MatchBoard* board);
void MatchScreen_StepResultBadges(MatchBoard* board);
void MatchScreen_StepCentrePanel(MatchBoard* board);
void MatchScreen_StepTieBanner(MatchBoard* board);
void MatchScreen_StepAfterMessage(MatchBoard* board);
void MatchScreen_StepMedalSlots(MatchBoard* board);
void MatchScreen_StepMarkDefeated(MatchBoard* board);
void MatchScreen_StepCupTitle(MatchBoard* board);
void MatchScreen_StepSettle(MatchBoard* board);
void MatchScreen_StepFinish(MatchBoard* board);
bool MatchScreen_AreShuttersOpen(const MatchBoard* board);
bool MatchScreen_AreStatusCoversOpen();
int32_t MatchScreen_IndexOf(int16_t value, int32_t count, const int16_t* list);

// ---- The sequences before and after the battle ----

// What the entry runs for arguments 0 and 1 (before) and 2 (after): the set-up, then the loop.
void MatchScreen_BeforeSequence(MatchScreenContext* context);
void MatchScreen_AfterSequence(MatchScreenContext* context);
void MatchScreen_BeforeSetup(MatchScreenContext* context);
void MatchScreen_BeforeLoop();
// One frame of either loop: the pads, the trails, the board's step, the portraits and the frame.
void MatchScreen_ShowFrame(MatchScreenContext* context);
int32_t MatchScreen_BeforeStep(int32_t step);
// In the castle groups: marks the match's stage as seen in the settings block (once).
void MatchScreen_MarkStageSeen(const MatchRecord* record);
void MatchScreen_AfterSetup(MatchScreenContext* context);
void MatchScreen_AfterLoop();
int32_t MatchScreen_AfterStep(int32_t step);
// The steps the after loop has run (every step of it counts).
int32_t MatchScreen_AfterStepCount();
void MatchScreen_PickAfterDialogue(MatchScreenContext* context);
void MatchScreen_RecordRoomClear(const MatchRecord* record);
void MatchScreen_RecordFinalClear(const MatchRecord* record);
bool MatchScreen_HasComputerParticipant();

// ---- Drawing ----

// The whole board, once a frame between the frame's begin and its present: 0 and nothing drawn
// while it is off. The passes walk the elements in table order (states other than 0), each
// drawing one layer of the kinds it serves; the first element a pass draws writes its set-up.
int32_t MatchScreen_DrawBoard();
void MatchScreen_PassFills(MatchBoard* board);
void MatchScreen_PassFrames(MatchBoard* board);
void MatchScreen_PassSpriteRows(MatchBoard* board);
void MatchScreen_PassProgressSlots(MatchBoard* board);
void MatchScreen_PassPictures(MatchBoard* board);
void MatchScreen_PassPortraits(MatchBoard* board);
void MatchScreen_PassProgressIcons(MatchBoard* board);
void MatchScreen_PassBacks(MatchBoard* board);
void MatchScreen_PassCellFrames(MatchBoard* board);
void MatchScreen_PassProgressBars(MatchBoard* board);
void MatchScreen_PassHpBars(MatchBoard* board);
void MatchScreen_PassHighlight(MatchBoard* board);
void MatchScreen_PassMarks(MatchBoard* board);
void MatchScreen_PassShutters(MatchBoard* board);
void MatchScreen_PassCovers(MatchBoard* board);
void MatchScreen_PassLabels(MatchBoard* board);
void MatchScreen_PassBadges(MatchBoard* board);
void MatchScreen_PassPointers(MatchBoard* board);
void MatchScreen_PassTexts(MatchBoard* board);
void MatchScreen_PassSparkles(MatchBoard* board);
// The opponent rows' highlight pulse: advanced once a frame in which the highlight pass draws.
int32_t& MatchScreen_PulseCounter();

void MatchScreen_DrawBoxFrame(int32_t x, int32_t y, int32_t width, int32_t height);
// A 64-row 16-bit trainer picture at twice its size, tinted: 1 the current colour, 0 beaten.
void MatchScreen_DrawTrainerPicture(int32_t x, int32_t y, void* picture, int32_t tint);
void MatchScreen_DrawSidePicture(BoardElement* element, bool first, void* picture);
// An RGBA16 image loaded and drawn strip by strip (the last strip holds the remaining rows).
void MatchScreen_DrawImageStrips(int32_t x, int32_t y, const void* pixels, int32_t width, int32_t height,
                                 int32_t strip_rows);
void MatchScreen_DrawRecordBacks(BoardElement* element);
void MatchScreen_DrawPromptBacks(BoardElement* element);
void MatchScreen_DrawBattleBanner(const MatchBoard* board);
void MatchScreen_DrawTieBanner(const MatchBoard* board);
// The portrait slots' background: sprite 104/0 over the slot image (nothing without it).
void MatchScreen_DrawPortraitBackdrop(int32_t slot);

// The party panel (kind 4) and the status panel (kind 6).
SpriteImage* MatchScreen_GetCoverSprite(int32_t large);
void MatchScreen_DrawTeamPortraits(BoardElement* element, bool first);
void MatchScreen_DrawTeamCellFrames(BoardElement* element, bool first);
void MatchScreen_DrawTeamCovers(BoardElement* element, bool first);
void MatchScreen_DrawStatusPortraits(BoardElement* element, bool first);
void MatchScreen_DrawStatusCellFrames(BoardElement* element, bool first);
// The HP bar's length in pixels: 116 at full HP, cut to a multiple of 4 unless it is draining.
int32_t MatchScreen_HpBarLength(uint16_t shown, uint16_t start, uint16_t end);
void MatchScreen_DrawHpBars(BoardElement* element, bool first);
void MatchScreen_DrawFaintMarks(BoardElement* element, bool first);
void MatchScreen_DrawStatusCovers(BoardElement* element, bool first);
void MatchScreen_DrawResultBadge(BoardElement* element, bool first);
void MatchScreen_DrawSparkles(BoardElement* element, bool first);

// Texts and pointers.
void MatchScreen_DrawTeamNames(const BoardElement* element, const char* label, const char* name, int32_t alpha);
void MatchScreen_DrawMenuPointer(const BoardElement* element);
void MatchScreen_DrawPromptPointer(const BoardElement* element);

// ---- The follow-up menu and the suspend prompt ----

// Steps 14 (the menu: choose a follow-up), 15 (the chosen option flashes, then everything leaves)
// and 16 (a suspended game exists: replace it or go on without suspending).
void MatchScreen_StepFollowUpMenu(MatchBoard* board);
void MatchScreen_StepMenuClose(MatchBoard* board);
void MatchScreen_StepSuspendPrompt(MatchBoard* board);
// Whether no element of the moving list is in a state other than 0 (hidden).
bool MatchScreen_IsMovingIdle(const MatchBoard* board);
// Sets the moving list to the elements given (nulls kept as empty entries).
void MatchScreen_SetMoving(MatchBoard* board, std::initializer_list<BoardElement*> elements);

// ---- Element animation ----

void MatchScreen_StepElement(BoardElement* element);
void MatchScreen_StartEnter(BoardElement* element);
void MatchScreen_StartGrow(BoardElement* message_box, int16_t from_x, int16_t to_x, int16_t y);
void MatchScreen_StartMove(BoardElement* element, int16_t raise);
void MatchScreen_StartLeave(BoardElement* element);
void MatchScreen_StepEnter(BoardElement* element);
void MatchScreen_StepShown(BoardElement* element);
void MatchScreen_StepMove(BoardElement* element);
void MatchScreen_StepLeave(BoardElement* element);
void MatchScreen_StepStarBurst(BoardElement* element);
void MatchScreen_BlendFrameColours(int32_t kind, uint8_t* env, uint8_t* prim, int32_t t, bool flag8);
void MatchScreen_BlendColours(uint8_t* env, uint8_t* prim, const uint8_t* env_target, const uint8_t* prim_target,
                              int32_t t);
void MatchScreen_BlendAltColours(uint8_t* env, uint8_t* prim, int32_t t);

// ---- Bands and trails ----

struct MatchTrail {
    int16_t head;  // -1 free
    int16_t word;
    int16_t length;
    int16_t pad;
    float scale;
    float velocity_x;
    float velocity_y;
    float x[256];
    float y[256];
};

struct MatchTrailState {
    uint16_t flags;
    int16_t steps;
    int16_t frame;
    MatchTrail trails[8];
};

MatchTrailState* MatchScreen_Trails();
void MatchScreen_SetBandRect(MatchScreenContext* context, int16_t x, int16_t y, int16_t width, int16_t height);
void MatchScreen_ClearBandRect(MatchScreenContext* context);
void MatchScreen_FillBands(MatchScreenContext* context);
int32_t MatchScreen_WideMargin();
void MatchScreen_OpenBand();
void MatchScreen_CloseBand();
bool MatchScreen_InitTrails();
void MatchScreen_StepTrails();
void MatchScreen_DrawTrails();
// The busy trails' rectangles for a sparkle image of that size (the texture loaded).
void MatchScreen_DrawTrailRects(int32_t width, int32_t height);

// ---- Mode sprites and titles ----

MatchSprite MatchScreen_GetBannerFile(uint16_t mode, int32_t room);
void MatchScreen_LoadBannerSprites(uint16_t mode, int32_t room);
int32_t MatchScreen_GetBannerSprites(MatchSprite* list, uint16_t mode, int32_t room, bool second_round);
int32_t MatchScreen_GetMarkFile(uint16_t mode, int32_t room);
void MatchScreen_LoadMarkSprites(uint16_t mode, int32_t room);
int32_t MatchScreen_GetCupMarks(MatchSprite* list, int32_t cup, int32_t match_index, int32_t match_count);
int32_t MatchScreen_GetEntryMarks(MatchSprite* list, int32_t entry);
int32_t MatchScreen_GetCastleMarks(MatchSprite* list, int32_t room, int32_t match_index, int32_t match_count);
uint16_t MatchScreen_GetTitleEntry(uint16_t mode, int32_t room);
void MatchScreen_FormatRoundLine(char* buffer, int32_t length, uint16_t mode, int32_t room, int32_t match_index,
                                 int32_t match_count);

// ---- The medal ----

void MatchScreen_InitMedal(MatchMedal* medal, int16_t slot);
void MatchScreen_StartMedal(MatchMedal* medal);
void MatchScreen_StepMedal(MatchMedal* medal);
void MatchScreen_DrawMedal(const MatchMedal* medal);
void MatchScreen_GetMedalColors(uint8_t* env, uint8_t* prim, int32_t row, int32_t frame);
void MatchScreen_GetBarColors(uint8_t* env, uint8_t* prim, int32_t bar);
