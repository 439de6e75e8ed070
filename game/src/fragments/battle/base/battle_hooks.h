// What the battle calls of the additions: the cheats in the rules, the battle reader's notes, the
// order queue in the command input and the HUD, the colour variants of the fighters, the academy
// host's lines, the stat experience of the teams and the move debug battle's quit.
// The table is owned here; the additions fill it (enhancements/install.h) at boot. A hook left
// unset answers as the game does without the part that fills it.
#pragma once

#include <cstdint>

// Lets the battle call optional parts through one table of function pointers, without depending on
// the code behind them. A part puts its functions into a BattleHooks and hands the table over with
// BattleHooks_Set; battle code then calls the matching BattleHooks_ function, or looks at the
// table through BattleHooks_Get. Calls that return nothing report an event or ask for an action,
// while the others bring back a number, a flag or a pointer for the caller to use. HUD elements
// pass by pointer, so this declaration is enough and the header needs no HUD include.
struct BattleHudElement;

// Every member starts null, so a filler sets the hooks it has and leaves the rest alone. A new
// hook needs a member here and a function with the same parameters and result below. The enh_
// prefix is dropped there: enh_host_note_event is reached as BattleHooks_HostNoteEvent.
struct BattleHooks {
    void (*cheat_battle_stats)(int32_t side) = nullptr;
    int32_t (*cheat_foe_never_hits)(int32_t attacker, int32_t defender) = nullptr;
    // Gets the damage as well as the side, so the answer can depend on the size of the hit;
    // cheat_infinite_pp has the side alone to go by.
    int32_t (*cheat_infinite_hp)(int32_t side, int32_t damage) = nullptr;
    int32_t (*cheat_infinite_pp)(int32_t side) = nullptr;
    int32_t (*cheat_move_first)(int32_t order_case) = nullptr;
    int32_t (*cheat_never_miss)(int32_t side) = nullptr;
    void (*cheat_no_status)(int32_t side) = nullptr;
    void (*cheat_status_cure_played)(int32_t slot) = nullptr;
    void (*cheat_status_cure_reset)() = nullptr;
    void (*cheat_status_cure_sync)() = nullptr;
    bool (*dbg_move_quit_check)() = nullptr;
    bool (*enh_host_has_line)(int32_t side, int32_t group, int32_t entry) = nullptr;
    bool (*enh_host_line_filter)(int32_t group, int32_t kind, int32_t value, int32_t move_type, int32_t type1, int32_t type2) = nullptr;
    void (*enh_host_note_event)(int32_t side, int32_t flag) = nullptr;
    // Can answer in two ways, by its return value and through side, so the caller passes the
    // address of a variable of its own.
    int32_t (*enh_host_special_event)(int32_t attacker_group, int32_t defender_group, int32_t move, int32_t type1, int32_t type2, int32_t second_flag, int32_t* side) = nullptr;
    void (*hue_battle_clear)(int32_t slot) = nullptr;
    void (*hue_battle_play)(int32_t slot) = nullptr;
    // The record is untyped, so the compiler cannot check it: caller and hook must agree on the
    // layout behind the pointer. The const keeps it read-only for the hook.
    void (*hue_battle_record)(int32_t slot, int32_t side, const void* record) = nullptr;
    int32_t (*hue_battle_shiny)(int32_t side, int32_t game_flag) = nullptr;
    bool (*move_is_legal)(int32_t species, int32_t move, int32_t level) = nullptr;
    void (*order_queue_battle_start)() = nullptr;
    void (*order_queue_command_input)(int32_t side) = nullptr;
    void (*order_queue_draw_glyph)(const BattleHudElement* element) = nullptr;
    void (*order_queue_draw_text)(const BattleHudElement* element) = nullptr;
    int32_t (*order_queue_element_alpha)(const BattleHudElement* element) = nullptr;
    // The length travels through count, since the returned pointer does not carry it. The elements
    // come back writable, while the draw, alpha and shown-value hooks take them const.
    BattleHudElement* (*order_queue_elements)(int32_t* count) = nullptr;
    void (*order_queue_frame)() = nullptr;
    // The caller hands in the hp it holds, so a hook can return that number unchanged or put
    // another in its place; order_queue_shown_status works the same way with the status.
    int32_t (*order_queue_shown_hp)(const BattleHudElement* element, int32_t slot, int32_t hp) = nullptr;
    int32_t (*order_queue_shown_status)(const BattleHudElement* element, int32_t slot, int32_t status) = nullptr;
    void (*reader_battle_end)() = nullptr;
    void (*reader_battle_start)() = nullptr;
    // Nothing here promises that text outlives the call, so a hook that needs it later has to keep
    // its own copy.
    void (*reader_item_message)(int32_t side, int32_t message, const char* text) = nullptr;
    void (*reader_move_shown)(int32_t side, int32_t move) = nullptr;
    void (*reader_note_move_row)(int32_t slot, int32_t side, int32_t move) = nullptr;
    void (*reader_note_speed_compare)() = nullptr;
    void (*reader_note_switch)(int32_t side, int32_t has_hp) = nullptr;
    void (*reader_record_played)(int32_t slot) = nullptr;
    void (*reader_sent_out)(int32_t side, int32_t slot) = nullptr;
    void (*reader_turn_order)(int32_t verdict) = nullptr;
    void (*reader_update_card_models)() = nullptr;
    void (*reader_update_cards)() = nullptr;
    // Untyped like the record of hue_battle_record, but not const: the hook may write to the teams
    // it is given.
    void (*stat_exp_apply)(void** teams) = nullptr;
};
// The table cannot be changed through this const reference. A pointer read from it may be null and
// must be tested before it is called directly.
const BattleHooks& BattleHooks_Get();
// Takes a whole table. To change one hook and keep the others, copy what BattleHooks_Get returns,
// edit the copy and pass that.
void BattleHooks_Set(const BattleHooks& hooks);

// One function per member from here on, in the order of the members, so the two lists can be
// compared side by side.
void BattleHooks_CheatBattleStats(int32_t side);
int32_t BattleHooks_CheatFoeNeverHits(int32_t attacker, int32_t defender);
int32_t BattleHooks_CheatInfiniteHp(int32_t side, int32_t damage);
int32_t BattleHooks_CheatInfinitePp(int32_t side);
int32_t BattleHooks_CheatMoveFirst(int32_t order_case);
int32_t BattleHooks_CheatNeverMiss(int32_t side);
void BattleHooks_CheatNoStatus(int32_t side);
void BattleHooks_CheatStatusCurePlayed(int32_t slot);
void BattleHooks_CheatStatusCureReset();
void BattleHooks_CheatStatusCureSync();
bool BattleHooks_DbgMoveQuitCheck();
bool BattleHooks_HostHasLine(int32_t side, int32_t group, int32_t entry);
bool BattleHooks_HostLineFilter(int32_t group, int32_t kind, int32_t value, int32_t move_type, int32_t type1, int32_t type2);
void BattleHooks_HostNoteEvent(int32_t side, int32_t flag);
int32_t BattleHooks_HostSpecialEvent(int32_t attacker_group, int32_t defender_group, int32_t move, int32_t type1, int32_t type2, int32_t second_flag, int32_t* side);
void BattleHooks_HueBattleClear(int32_t slot);
void BattleHooks_HueBattlePlay(int32_t slot);
void BattleHooks_HueBattleRecord(int32_t slot, int32_t side, const void* record);
int32_t BattleHooks_HueBattleShiny(int32_t side, int32_t game_flag);
bool BattleHooks_MoveIsLegal(int32_t species, int32_t move, int32_t level);
void BattleHooks_OrderQueueBattleStart();
void BattleHooks_OrderQueueCommandInput(int32_t side);
void BattleHooks_OrderQueueDrawGlyph(const BattleHudElement* element);
void BattleHooks_OrderQueueDrawText(const BattleHudElement* element);
int32_t BattleHooks_OrderQueueElementAlpha(const BattleHudElement* element);
BattleHudElement* BattleHooks_OrderQueueElements(int32_t* count);
void BattleHooks_OrderQueueFrame();
int32_t BattleHooks_OrderQueueShownHp(const BattleHudElement* element, int32_t slot, int32_t hp);
int32_t BattleHooks_OrderQueueShownStatus(const BattleHudElement* element, int32_t slot, int32_t status);
void BattleHooks_ReaderBattleEnd();
void BattleHooks_ReaderBattleStart();
void BattleHooks_ReaderItemMessage(int32_t side, int32_t message, const char* text);
void BattleHooks_ReaderMoveShown(int32_t side, int32_t move);
void BattleHooks_ReaderNoteMoveRow(int32_t slot, int32_t side, int32_t move);
void BattleHooks_ReaderNoteSpeedCompare();
void BattleHooks_ReaderNoteSwitch(int32_t side, int32_t has_hp);
void BattleHooks_ReaderRecordPlayed(int32_t slot);
void BattleHooks_ReaderSentOut(int32_t side, int32_t slot);
void BattleHooks_ReaderTurnOrder(int32_t verdict);
void BattleHooks_ReaderUpdateCardModels();
void BattleHooks_ReaderUpdateCards();
void BattleHooks_StatExpApply(void** teams);
