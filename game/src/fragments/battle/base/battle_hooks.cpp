/*
 * Lets battle code call optional callbacks without knowing whether they are installed. One table
 * of function pointers is shared by the whole file; BattleHooks_Set replaces it and the wrappers
 * read it again on each call, so a change counts from the next call on. A wrapper whose pointer is
 * null does nothing, or returns a neutral answer: 0, false, true, -1, 255, an empty list or the
 * caller's own value. Nothing here locks, so the table must not be replaced while another thread
 * may be calling through it.
 */
#include "fragments/battle/base/battle_hooks.h"

namespace {

// The one table behind all the wrappers. It has static storage, so it exists for the whole run of
// the program.
BattleHooks g_hooks;

}  // namespace

// Returns the live table, not a snapshot: a later BattleHooks_Set shows through the same
// reference. To restore the hooks afterwards, copy the table first.
const BattleHooks& BattleHooks_Get() {
    return g_hooks;
}

// Replaces the whole table and merges nothing, so a pointer left null in the argument switches
// that hook off. To change one hook, copy the table from BattleHooks_Get, edit the copy and pass
// it in.
void BattleHooks_Set(const BattleHooks& hooks) {
    g_hooks = hooks;
}

void BattleHooks_CheatBattleStats(int32_t side) {
    if (g_hooks.cheat_battle_stats != nullptr) {
        g_hooks.cheat_battle_stats(side);
    }
}

int32_t BattleHooks_CheatFoeNeverHits(int32_t attacker, int32_t defender) {
    return g_hooks.cheat_foe_never_hits != nullptr ? g_hooks.cheat_foe_never_hits(attacker, defender) : 0;
}

// Without a hook the answer is 0, not the damage passed in, so a caller must not take the result
// for the damage that remains.
int32_t BattleHooks_CheatInfiniteHp(int32_t side, int32_t damage) {
    return g_hooks.cheat_infinite_hp != nullptr ? g_hooks.cheat_infinite_hp(side, damage) : 0;
}

int32_t BattleHooks_CheatInfinitePp(int32_t side) {
    return g_hooks.cheat_infinite_pp != nullptr ? g_hooks.cheat_infinite_pp(side) : 0;
}

// Unlike the cheat queries around it, this one falls back to its argument: with no hook, case 2
// comes back as 2.
int32_t BattleHooks_CheatMoveFirst(int32_t order_case) {
    return g_hooks.cheat_move_first != nullptr ? g_hooks.cheat_move_first(order_case) : order_case;
}

int32_t BattleHooks_CheatNeverMiss(int32_t side) {
    return g_hooks.cheat_never_miss != nullptr ? g_hooks.cheat_never_miss(side) : 0;
}

void BattleHooks_CheatNoStatus(int32_t side) {
    if (g_hooks.cheat_no_status != nullptr) {
        g_hooks.cheat_no_status(side);
    }
}

void BattleHooks_CheatStatusCurePlayed(int32_t slot) {
    if (g_hooks.cheat_status_cure_played != nullptr) {
        g_hooks.cheat_status_cure_played(slot);
    }
}

// The three status-cure hooks are tested one by one, so a table may set this one and leave the
// others null.
void BattleHooks_CheatStatusCureReset() {
    if (g_hooks.cheat_status_cure_reset != nullptr) {
        g_hooks.cheat_status_cure_reset();
    }
}

void BattleHooks_CheatStatusCureSync() {
    if (g_hooks.cheat_status_cure_sync != nullptr) {
        g_hooks.cheat_status_cure_sync();
    }
}

bool BattleHooks_DbgMoveQuitCheck() {
    return g_hooks.dbg_move_quit_check != nullptr ? g_hooks.dbg_move_quit_check() : false;
}

// The fallback is true, as in BattleHooks_HostLineFilter: with no hook, every line counts as
// present and none is filtered out.
bool BattleHooks_HostHasLine(int32_t side, int32_t group, int32_t entry) {
    return g_hooks.enh_host_has_line != nullptr ? g_hooks.enh_host_has_line(side, group, entry) : true;
}

bool BattleHooks_HostLineFilter(int32_t group, int32_t kind, int32_t value, int32_t move_type, int32_t type1, int32_t type2) {
    return g_hooks.enh_host_line_filter != nullptr ? g_hooks.enh_host_line_filter(group, kind, value, move_type, type1, type2) : true;
}

void BattleHooks_HostNoteEvent(int32_t side, int32_t flag) {
    if (g_hooks.enh_host_note_event != nullptr) {
        g_hooks.enh_host_note_event(side, flag);
    }
}

// With no hook the result is -1 and *side is not written, so a caller has to test the result, or
// set side beforehand, before reading it.
int32_t BattleHooks_HostSpecialEvent(int32_t attacker_group, int32_t defender_group, int32_t move, int32_t type1, int32_t type2, int32_t second_flag, int32_t* side) {
    return g_hooks.enh_host_special_event != nullptr ? g_hooks.enh_host_special_event(attacker_group, defender_group, move, type1, type2, second_flag, side) : -1;
}

void BattleHooks_HueBattleClear(int32_t slot) {
    if (g_hooks.hue_battle_clear != nullptr) {
        g_hooks.hue_battle_clear(slot);
    }
}

void BattleHooks_HueBattlePlay(int32_t slot) {
    if (g_hooks.hue_battle_play != nullptr) {
        g_hooks.hue_battle_play(slot);
    }
}

// The record travels as an untyped pointer, so the compiler cannot check it; caller and hook must
// agree on what it points to.
void BattleHooks_HueBattleRecord(int32_t slot, int32_t side, const void* record) {
    if (g_hooks.hue_battle_record != nullptr) {
        g_hooks.hue_battle_record(slot, side, record);
    }
}

// Falls back to the game's own flag, so the normal result stands when no hook overrides it.
int32_t BattleHooks_HueBattleShiny(int32_t side, int32_t game_flag) {
    return g_hooks.hue_battle_shiny != nullptr ? g_hooks.hue_battle_shiny(side, game_flag) : game_flag;
}

// With no hook every move counts as legal; nothing here checks species or level itself.
bool BattleHooks_MoveIsLegal(int32_t species, int32_t move, int32_t level) {
    return g_hooks.move_is_legal != nullptr ? g_hooks.move_is_legal(species, move, level) : true;
}

void BattleHooks_OrderQueueBattleStart() {
    if (g_hooks.order_queue_battle_start != nullptr) {
        g_hooks.order_queue_battle_start();
    }
}

void BattleHooks_OrderQueueCommandInput(int32_t side) {
    if (g_hooks.order_queue_command_input != nullptr) {
        g_hooks.order_queue_command_input(side);
    }
}

void BattleHooks_OrderQueueDrawGlyph(const BattleHudElement* element) {
    if (g_hooks.order_queue_draw_glyph != nullptr) {
        g_hooks.order_queue_draw_glyph(element);
    }
}

void BattleHooks_OrderQueueDrawText(const BattleHudElement* element) {
    if (g_hooks.order_queue_draw_text != nullptr) {
        g_hooks.order_queue_draw_text(element);
    }
}

// Falls back to 255, full alpha on an 8-bit scale, so elements are not faded when no hook is set.
int32_t BattleHooks_OrderQueueElementAlpha(const BattleHudElement* element) {
    return g_hooks.order_queue_element_alpha != nullptr ? g_hooks.order_queue_element_alpha(element) : 255;
}

// The count must point to valid storage, as it is written without a null test. An installed hook
// has to fill it in itself.
BattleHudElement* BattleHooks_OrderQueueElements(int32_t* count) {
    if (g_hooks.order_queue_elements != nullptr) {
        return g_hooks.order_queue_elements(count);
    }
    *count = 0;
    // Null goes together with the count of 0 set just above, so a loop over the elements runs zero
    // times and never touches the pointer.
    return nullptr;
}

void BattleHooks_OrderQueueFrame() {
    if (g_hooks.order_queue_frame != nullptr) {
        g_hooks.order_queue_frame();
    }
}

// Falls back to the HP passed in: 57 gives 57. A hook changes what is returned, while the caller's
// own value stays as it was, being passed by value.
int32_t BattleHooks_OrderQueueShownHp(const BattleHudElement* element, int32_t slot, int32_t hp) {
    return g_hooks.order_queue_shown_hp != nullptr ? g_hooks.order_queue_shown_hp(element, slot, hp) : hp;
}

int32_t BattleHooks_OrderQueueShownStatus(const BattleHudElement* element, int32_t slot, int32_t status) {
    return g_hooks.order_queue_shown_status != nullptr ? g_hooks.order_queue_shown_status(element, slot, status) : status;
}

// Nothing here pairs this with BattleHooks_ReaderBattleStart; a table that sets only one of the
// two gets only that call.
void BattleHooks_ReaderBattleEnd() {
    if (g_hooks.reader_battle_end != nullptr) {
        g_hooks.reader_battle_end();
    }
}

void BattleHooks_ReaderBattleStart() {
    if (g_hooks.reader_battle_start != nullptr) {
        g_hooks.reader_battle_start();
    }
}

// The text pointer is handed on without a copy, so a hook that needs the text later should take
// its own.
void BattleHooks_ReaderItemMessage(int32_t side, int32_t message, const char* text) {
    if (g_hooks.reader_item_message != nullptr) {
        g_hooks.reader_item_message(side, message, text);
    }
}

void BattleHooks_ReaderMoveShown(int32_t side, int32_t move) {
    if (g_hooks.reader_move_shown != nullptr) {
        g_hooks.reader_move_shown(side, move);
    }
}

// The slot comes first here, but after the side in BattleHooks_ReaderSentOut. All are plain
// int32_t, so swapped arguments would still compile.
void BattleHooks_ReaderNoteMoveRow(int32_t slot, int32_t side, int32_t move) {
    if (g_hooks.reader_note_move_row != nullptr) {
        g_hooks.reader_note_move_row(slot, side, move);
    }
}

void BattleHooks_ReaderNoteSpeedCompare() {
    if (g_hooks.reader_note_speed_compare != nullptr) {
        g_hooks.reader_note_speed_compare();
    }
}

void BattleHooks_ReaderNoteSwitch(int32_t side, int32_t has_hp) {
    if (g_hooks.reader_note_switch != nullptr) {
        g_hooks.reader_note_switch(side, has_hp);
    }
}

void BattleHooks_ReaderRecordPlayed(int32_t slot) {
    if (g_hooks.reader_record_played != nullptr) {
        g_hooks.reader_record_played(slot);
    }
}

void BattleHooks_ReaderSentOut(int32_t side, int32_t slot) {
    if (g_hooks.reader_sent_out != nullptr) {
        g_hooks.reader_sent_out(side, slot);
    }
}

void BattleHooks_ReaderTurnOrder(int32_t verdict) {
    if (g_hooks.reader_turn_order != nullptr) {
        g_hooks.reader_turn_order(verdict);
    }
}

void BattleHooks_ReaderUpdateCardModels() {
    if (g_hooks.reader_update_card_models != nullptr) {
        g_hooks.reader_update_card_models();
    }
}

void BattleHooks_ReaderUpdateCards() {
    if (g_hooks.reader_update_cards != nullptr) {
        g_hooks.reader_update_cards();
    }
}

// The teams are passed as a writable array of untyped pointers, so a hook can alter the caller's
// data, and both must agree on the type behind them.
void BattleHooks_StatExpApply(void** teams) {
    if (g_hooks.stat_exp_apply != nullptr) {
        g_hooks.stat_exp_apply(teams);
    }
}
