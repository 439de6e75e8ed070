// The battle reader: follows a battle from the game's side and keeps, per side, a card for each
// creature with what the human player may know of it (species, level, HP, status, the moves and
// held item seen, a Speed range). It infers the opponent's Speed from the turn order, spots the
// held item that let it act first, items named in messages and moves shown, and applies each
// only once the presentation has shown the step that revealed it. Every frame it posts the cards
// to the summary bars (port_enh's enh_post_summary); what it learns of a computer trainer goes
// into the trainer memory (port_enh's enh_memory), which is applied to the opponent's cards when
// gEnhancements.TrainerMemory is on. With two human sides, or none, nothing is inferred.
//
// reader_turn_order, reader_note_speed_compare and reader_note_move_row run on the battle
// thread, the rest on the game's main thread; the run token keeps them apart.
//
//   reader_battle_start();                     // before the battle loop
//   reader_update_cards(); reader_update_card_models();   // every frame
//   reader_battle_end();
//   reader_order_screen_frame();               // the order screen's frames, before the present
//   reader_order_screen_end();                 // the order screen is left
//
// The battle reader. The battle loop starts and ends it (`reader_battle_start`/ `_end`) and calls
// `reader_update_cards` (posts the cards to the summary bars) and `reader_update_card_models` each
// frame; the engine notes the turn order, a Speed comparison and the move of each ring slot (battle
// thread); the presentation reports creatures sent out, ring slots played, moves shown and
// messages. A Speed or held-item sample learnt on the battle thread waits until its ring slot has
// been played. With two human sides, or none, nothing is inferred. What a computer trainer showed
// goes into `port_enh`'s trainer memory under a key from the session (`reader_memory_key`), applied
// to the cards only with `gEnhancements.TrainerMemory`. `reader_battle_view.*` reads the bound
// battle for it (the battle's HUD record and the overlays' card share a name, so the reader never
// includes the battle's records). On the order-select screen (with the summary bars on)
// `reader_order_screen_frame` builds both sides' cards from the screen's first participant of each
// side on its first frame (the memory applied to the opponent's), marks the player's picks brought
// in pick order each frame and posts the cards; `reader_order_screen_end` hands the reader back to
// the battle. `reader_battle_view.*` also reads the fighters as the portraits follow them
// (`reader_view_portrait`).
#pragma once

#include <cstdint>

struct CardSet;
struct TrainerKey;

void reader_battle_start();
void reader_battle_end();
void reader_update_cards();
// The portraits' frame step after the HUD: each card's portrait is requested and drawn.
void reader_update_card_models();
// A side's creature at party slot slot comes out (presentation).
void reader_sent_out(int32_t side, int32_t slot);
// Battle thread: the turn order is being decided by Speed; the order decided (1 side 0 first, 2
// side 1 first, others pass).
void reader_note_speed_compare();
void reader_turn_order(int32_t verdict);
// Battle thread: the move used into ring slot slot (0, 0 when a slot is started). Slots above 29
// are ignored.
void reader_note_move_row(int32_t slot, int32_t side, int32_t move);
// Battle thread: a side's creature is withdrawn, still with HP (1) or not (0).
void reader_note_switch(int32_t side, int32_t has_hp);
// The presentation has played ring slot slot.
void reader_record_played(int32_t slot);
// A fighter starts an attack with the move of the step.
void reader_move_shown(int32_t side, int32_t move);
// A battle message with its id (message file 16) and final text.
void reader_item_message(int32_t side, int32_t message, const char* text);

// The order-select screen (with the summary bars on): its first frame builds both sides' cards
// from the screen's records and applies the trainer memory to the opponent's; every frame the
// viewer's picks mark the cards brought, the portraits are requested and the cards posted. The
// end hands the reader back to the battle (viewer -1).
void reader_order_screen_frame();
void reader_order_screen_end();

// The memory key of the current session for match index match (the session's own when negative);
// false without one.
bool reader_memory_key(TrainerKey* out, int32_t match);
// Type 0-27 to the overlays' icon index (18 for the rest).
int32_t reader_type_index(int32_t type);

// Tests and the overlays' checks: the reader's state.
int32_t reader_viewer();
bool reader_active();
// Whether the side's last withdrawn creature still had HP (1, 0), -1 when none was withdrawn in
// this battle.
int32_t reader_withdrawn_had_hp(int32_t side);
const CardSet* reader_cards(int32_t side);
int32_t reader_card_of_slot(int32_t side, int32_t slot);
