// The mobile-link screens (fragment7): the battle cards, the team and the rule sets a cartridge of
// the third second-generation edition keeps in its mobile buffers, and their copies in the
// console's save, browsed, copied and battled on one widget page of 43 states.
//
// - mobile_lists.cpp: the six lists (cartridge and console rule sets, cards, teams) with their
//   operations, reading and storing them, the player's party and own card side and team, and the
//   writer of the player's own card and team into a cartridge's empty buffers.
// - mobile_rules.cpp: a party's eligibility under a rule set.
// - mobile_flow.cpp: the entry, one run of the screens, the state's set-up, the step, the commit
//   of the lists and the rules viewer.
// - mobile_handlers.cpp: the widgets' selection, update and enter callbacks.
// - mobile_draw.cpp: the widgets' draw and bounds callbacks and the picture loaders.
//
// The widget records come from the image's window through the record importer; the callbacks
// are registered under their console addresses (game/link/fragment7.json). Game main thread only.
//
// The records. `MobileBattleCard` is `TeamPairRecord`; `MobileTeam` (544 bytes); the six lists with
// their header word; `EligibilityResult`; `MobileLinkState`, whose fields up to the disabled mask
// keep the console's order and sizes after the 64-byte `WidgetPage` (the widget records name its
// bytes by position), `static_assert`ed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/creature.h"
#include "data/mobile_battle.h"
#include "data/rules.h"
#include "data/session.h"
#include "fragments/cart_save/cart_save.h"
#include "fragments/widget_library/widget.h"
#include "pending/pending.h"

static_assert(offsetof(TeamPairRecord, rules) == 1060 && offsetof(TeamPairRecord, mode) == 1160);
constexpr size_t kMobileCardTitle = 1128;  // game text up to byte 1159
constexpr size_t kMobileCardTitleSize = 32;

// The lists: a header word (capacity bits 0-7, count 8-15, console flag bit 16, the Transfer Pak
// slot bits 17-18), then the entries, whatever the capacity, as many as the largest list holds.
template <typename Entry, size_t N>
struct MobileList {
    uint32_t header;
    Entry entries[N];
};
using MobileRulesList = MobileList<RulesRecord, 8>;
using MobileCardList = MobileList<MobileBattleCard, 6>;
using MobileTeamList = MobileList<MobileTeam, 8>;
static_assert(sizeof(MobileRulesList) == 548 && sizeof(MobileCardList) == 7012 && sizeof(MobileTeamList) == 4356);

struct MobileLists {
    MobileRulesList cart_rules;     // capacity 5, cartridge list kind 0x26
    MobileRulesList console_rules;  // 8, save block type 24
    MobileCardList cart_cards;      // 3, kind 0x27
    MobileCardList console_cards;   // 6, type 25
    MobileTeamList cart_team;       // 1, kind 0x28
    MobileTeamList console_teams;   // 8, type 27
};
static_assert(sizeof(MobileLists) == 23832);

inline int32_t MobileList_Capacity(uint32_t header) {
    return int32_t(header & 0xFF);
}
inline int32_t MobileList_Count(uint32_t header) {
    return int32_t(header >> 8 & 0xFF);
}
inline bool MobileList_IsConsole(uint32_t header) {
    return (header & 0x10000) != 0;
}
inline int32_t MobileList_Slot(uint32_t header) {
    return int32_t(header >> 17 & 3);
}

// A party's check under a rule set.
struct EligibilityResult {
    uint32_t rules;  // the rule set's offset in MobileLinkState; 0 when it lies outside
    uint8_t code;    // 0 eligible; 1 no creature; 2 fewer than six; 3 a level outside the range;
                     // 4 a species not allowed, an egg or above 251; 5 the level sum; 6 a species
                     // twice; 7 an item twice
    uint8_t species_mask;
    uint8_t item_mask;
    uint8_t level_mask;
};
static_assert(sizeof(EligibilityResult) == 8);

// The screens' selections, one byte each (1-based menu positions, 0 none), and the Transfer Pak
// slot first: carried out with a battle and back in by the kernel's round.
struct MobileSelections {
    uint8_t slot;            // 0-3, 7 no usable cartridge
    uint8_t top;             // 1 battle a card, 2 battle a team, 3 manage data, 4 guides
    uint8_t card_source;     // 1 cartridge, 2 console
    uint8_t team_source;
    uint8_t card_row;        // 1-3 in the card battle's list
    uint8_t unused5[2];
    uint8_t team_row;        // 1-8 (1 the cartridge team)
    uint8_t unused8;
    uint8_t manage_kind;     // 1 cards, 2 teams, 3 rule sets
    uint8_t manage_action;   // 1 copy, 2 view, 3 swap, 4 delete
    uint8_t combined_card;   // view both: 1-3 cartridge, 4-6 console rows
    uint8_t combined_team;   // view both: 1 the cartridge team, 2-9 console
    uint8_t unused13;
    uint8_t cart_card_row;   // 1-3
    uint8_t console_card_row;  // 1-3, the console scroll added
    uint8_t cart_rules_row;  // 1-5
    uint8_t console_rules_row;  // 1-8
    uint8_t card_side;       // 1, 2
    uint8_t guide;           // 1-6
    uint8_t console_team_row;  // 1-8
    uint8_t rules_choice;    // 1-4 the presets, 5-12 console rule set 1-8
    uint8_t pending_pick;    // a swap's first pick, 1-based
    uint8_t unused23[4];     // the request's copy has the screen state in byte 26
    uint8_t console_scroll_shown, console_scroll_target;
    uint8_t card_scroll_shown, card_scroll_target;
};
static_assert(sizeof(MobileSelections) == 31);
constexpr size_t kMobileResumeState = 26;

constexpr size_t kMobileTrainerPicture = 8200;
constexpr size_t kMobileCreaturePicture = 3200;
constexpr int32_t kMobileStateCount = 43;
constexpr uint32_t kMobileViewMode = 0x0700;

// The screens' state, one for the fragment, cleared at every run of the screens. Up to the
// disabled mask its fields are the console's in order and size (the widget records name bytes of
// it by position); the rest is the host's.
struct MobileLinkState {
    WidgetPage page;
    MobileSelections sel;
    uint8_t unused95;
    uint8_t cart_card_pictures[6][2][kMobileTrainerPicture];
    uint8_t console_card_pictures[6][2][kMobileTrainerPicture];
    uint8_t player_picture[kMobileTrainerPicture];
    uint8_t second_picture[kMobileTrainerPicture];
    MobileLists reference;
    MobileLists lists;
    CreatureRecord party[6];
    RulesRecord presets[4];  // presets 5, 12, 10 and 0: rules choices 1-4
    RulesRecord show_rules;
    uint32_t view_mode;
    uint8_t show_rules_flag;
    uint8_t exit_flag;
    uint8_t unused[2];
    uint32_t eligible[12];
    uint16_t trainer_id;
    char trainer_name[14];
    EligibilityResult result_a;  // the player's party
    EligibilityResult result_b;  // the other party
    uint32_t disabled_mask;      // 2: the confirm menus' item 2 disabled
    // The host's fields.
    uint32_t saving;
    uint32_t load_party_pictures;
    uint8_t creature_pictures[12][kMobileCreaturePicture];  // side 1 in 0-5, side 2 in 6-11
    uint8_t party_pictures[6][kMobileCreaturePicture];
    uint8_t guide_shown, guide_target;
    float scroll_fraction;
    uint32_t list_full;
    CartSaveDialog save_dialog;
    MobileLinkRequest* request;
    void* guide_tree;
    const char* notice;
};
static_assert(offsetof(MobileLinkState, sel) == 64 && offsetof(MobileLinkState, cart_card_pictures) == 96);
static_assert(offsetof(MobileLinkState, reference) == 213296 && offsetof(MobileLinkState, lists) == 237128);
static_assert(offsetof(MobileLinkState, party) == 260960 && offsetof(MobileLinkState, show_rules) == 261760);
static_assert(offsetof(MobileLinkState, eligible) == 261836 && offsetof(MobileLinkState, trainer_id) == 261884);
static_assert(offsetof(MobileLinkState, result_a) == 261900 && offsetof(MobileLinkState, disabled_mask) == 261916);

// The fragment's state (cleared by the screens' set-up).
MobileLinkState* MobileLink_State();

// ---- Lists (mobile_lists.cpp) ----

void MobileLink_InitRulesList(MobileRulesList* list, int32_t console, int32_t slot);
void MobileLink_InitCardList(MobileCardList* list, int32_t console, int32_t slot);
void MobileLink_InitTeamList(MobileTeamList* list, int32_t console, int32_t slot);
void MobileLink_ReadRulesList(MobileRulesList* list);
void MobileLink_ReadCardList(MobileCardList* list);
void MobileLink_ReadTeamList(MobileTeamList* list);
// True when every entry was written (a write the cartridge's file or the save did not take: false).
bool MobileLink_StoreRulesList(MobileRulesList* list);
bool MobileLink_StoreCardList(MobileCardList* list);
bool MobileLink_StoreTeamList(MobileTeamList* list);
bool MobileLink_IsRulesListFull(const MobileRulesList* list);
bool MobileLink_IsCardListFull(const MobileCardList* list);
bool MobileLink_IsTeamListFull(const MobileTeamList* list);
void MobileLink_AppendRules(MobileRulesList* list, const RulesRecord* rules);
void MobileLink_AppendCard(MobileCardList* list, const MobileBattleCard* card);
void MobileLink_AppendTeam(MobileTeamList* list, const MobileTeam* team);
void MobileLink_ReplaceRules(MobileRulesList* list, const RulesRecord* rules, int32_t index);
void MobileLink_ReplaceCard(MobileCardList* list, const MobileBattleCard* card, int32_t index);
void MobileLink_ReplaceTeam(MobileTeamList* list, const MobileTeam* team, int32_t index);
void MobileLink_RemoveRules(MobileRulesList* list, int32_t index);
void MobileLink_RemoveCard(MobileCardList* list, int32_t index);
void MobileLink_RemoveTeam(MobileTeamList* list, int32_t index);
void MobileLink_SwapRules(MobileRulesList* list, int32_t a, int32_t b);
void MobileLink_SwapCards(MobileCardList* list, int32_t a, int32_t b);
void MobileLink_SwapTeams(MobileTeamList* list, int32_t a, int32_t b);
void MobileLink_ClearRulesTail(MobileRulesList* list);
bool MobileLink_IsCreatureUsable(const CreatureRecord* creature);
void MobileLink_RepairTeam(MobileTeam* team);
void MobileLink_LoadOwnParty(MobileLinkState* s);
void MobileLink_BuildOwnCardSide(TeamPairHalf* side, MobileLinkState* s);
void MobileLink_BuildOwnTeam(MobileTeam* team, MobileLinkState* s);
// The six lists of the slot and the console, their reference copies and the player's party.
void MobileLink_LoadLists(MobileLinkState* s);
// The card or team list under a source (1 cartridge, else console).
MobileCardList* MobileLink_CardListOf(MobileLinkState* s, int32_t source);
MobileTeamList* MobileLink_TeamListOf(MobileLinkState* s, int32_t source);

// Host: the player's own card and team into a cartridge's mobile buffers that no file filled.
void mobile_write_player_data(int32_t slot);
void mobile_build_player_side(TeamPairHalf* side, int32_t slot, const CreatureRecord* party, int32_t count);

// ---- Eligibility (mobile_rules.cpp) ----

int32_t MobileLink_CheckParty(EligibilityResult* result, const RulesRecord* rules, const CreatureRecord* party);
int32_t MobileLink_LowestThreeLevelSum(const CreatureRecord* party);
int32_t MobileLink_GetItemClass(int32_t item);
bool MobileLink_IsItemActive(int32_t item, int32_t species);
void MobileLink_CheckAllRules(MobileLinkState* s, const MobileTeam* team);
void MobileLink_CheckPartiesAgainstRules(MobileLinkState* s, const RulesRecord* rules, const MobileTeam* team);
void MobileLink_ClearEligibility(MobileLinkState* s);
// The rule set a result names (null for 0).
const RulesRecord* MobileLink_ResultRules(const MobileLinkState* s, const EligibilityResult* result);
// Rules choice 1-12: a preset or a console rule set; null beyond the console count.
const RulesRecord* MobileLink_RulesOfChoice(MobileLinkState* s, int32_t choice);

// ---- The screens (mobile_flow.cpp) ----

// The fragment's entry (mobile_entry.cpp) and the screens' own.
uint32_t fragment7(uint64_t unused, uint64_t request);
uint32_t MobileLink_Main(uint64_t unused, uint64_t request);
// False when the screens could not run (their widget table refused): the mode is left.
bool MobileLink_RunScreens(int32_t unused, MobileLinkRequest* request, int32_t slot);
// The chosen slot, or negative for a cancel.
int32_t MobileLink_SelectCartridge(int32_t unused, int32_t unused2, int32_t first_time, int32_t slot);
void MobileLink_ReleaseAllSlots();
void MobileLink_OpenDisplay();
void MobileLink_CloseDisplay();
bool MobileLink_OpenScreens(MobileLinkState* s, MobileLinkRequest* request, int32_t slot);
void MobileLink_LoopScreens(MobileLinkState* s);
void MobileLink_CloseScreens(MobileLinkState* s, MobileLinkRequest* request);
// Returns 1 to end the run, else the previous answer.
int32_t MobileLink_Step(MobileLinkState* s, int32_t previous);
void MobileLink_DrawFrame(MobileLinkState* s);
void MobileLink_ViewRules(MobileLinkState* s);
// False (one "mobile brevast" line) when the widget table cannot run.
bool MobileLink_InitState(MobileLinkState* s, MobileLinkRequest* request, int32_t slot);
void MobileLink_LoadAssets(MobileLinkState* s, int32_t script);
// False when a list was not written (the saving flag then clears; the references stay).
bool MobileLink_CommitLists(MobileLinkState* s);

// ---- Callbacks (mobile_handlers.cpp) ----

// The card under the card battle's cursor; the chosen team of the team battle (null when none).
const MobileBattleCard* MobileLink_CardUnderCursor(MobileLinkState* s);
const MobileTeam* MobileLink_ChosenTeam(MobileLinkState* s);

void MobileLink_ChooseTopMenu(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseCardSource(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseTeamSource(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseManageKind(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseGuide(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseSavePrompt(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_LeaveGuidePages(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
int32_t MobileLink_UpdateGuidePages(Widget* widget, MobileLinkState* s);
void MobileLink_ChooseCard(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
int32_t MobileLink_UpdateCardList(Widget* widget, MobileLinkState* s);
void MobileLink_ChooseCardAction(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseCardSide(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ConfirmCardBattle(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseConsoleTeam(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseRules(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
int32_t MobileLink_UpdateRulesChoice(Widget* widget, MobileLinkState* s);
void MobileLink_EnterTeamConfirm(Widget* widget, MobileLinkState* s);
void MobileLink_ConfirmTeamBattle(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseManageAction(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_BackToManager(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_BackToPrevious(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ViewCard(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
int32_t MobileLink_UpdateViewCardList(Widget* widget, MobileLinkState* s);
void MobileLink_LeaveCardDetail(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseCartridgeCard(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseConsoleCard(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
int32_t MobileLink_UpdateConsoleCardList(Widget* widget, MobileLinkState* s);
void MobileLink_ConfirmManageAction(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ViewTeam(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_LeaveTeamDetail(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseConsoleTeamEntry(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ViewRulesEntry(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseCartridgeRules(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ChooseConsoleRules(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_EnterReloadParty(Widget* widget, MobileLinkState* s);
void func_83007BE4(MobileLinkState* s, int32_t choice, const WidgetSelItem* item);
void MobileLink_ShowTeam(MobileLinkState* s, const MobileTeam* team, int32_t check);
void MobileLink_ResetGuidePages(MobileLinkState* s);
int32_t MobileLink_GetRulesErrorMessage(const MobileLinkState* s, int32_t code);
void func_83000E38();
void func_8300B260();

// ---- Drawing (mobile_draw.cpp) ----

void MobileLink_LoadCardPictures(MobileLinkState* s);
void MobileLink_LoadCardCreaturePictures(const MobileBattleCard* card, MobileLinkState* s);
void MobileLink_LoadTeamPictures(const MobileTeam* team, MobileLinkState* s);
void MobileLink_BoundsTeamRow(Widget* widget, MobileLinkState* s, WidgetRect* out);
void MobileLink_BoundsCardRow(Widget* widget, MobileLinkState* s, WidgetRect* out);
void MobileLink_BoundsCardList(Widget* widget, MobileLinkState* s, WidgetRect* out);
void MobileLink_BoundsRulesError(Widget* widget, MobileLinkState* s, WidgetRect* out);
void MobileLink_DrawBackground(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawHeader(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawTopMenuText(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawTopMenuNote(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawNotice(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawGuidePages(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawCardRows(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawCardListCount(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawCardSide(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawOwnParty(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawRulesError(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawTeamRow(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawRulesChoice(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawManageHelp(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawManageMenu(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawCartridgeCards(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawConsoleCards(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawConsoleArrows(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawViewCard(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawCartridgeTeam(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawConsoleTeams(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawViewTeam(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawCartridgeRules(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
void MobileLink_DrawConsoleRules(Widget* widget, MobileLinkState* s, const WidgetRect* rect);
// A team card with result B's masks; a card with its two trainer pictures (full: the sides'
// creatures too); a rule-set list box; card rows from a fractional first row.
void MobileLink_DrawTeamCard(MobileLinkState* s, const MobileTeam* team, const WidgetRect* rect, float alpha);
void MobileLink_DrawCardPanel(MobileLinkState* s, const MobileBattleCard* card,
                              const uint8_t (*pictures)[kMobileTrainerPicture], const WidgetRect* rect, float alpha,
                              int32_t full);
void MobileLink_DrawRulesList(const MobileRulesList* list, int32_t x, int32_t y, float alpha);
void MobileLink_DrawCardListRows(const MobileCardList* list, float first, int32_t x, int32_t y);
