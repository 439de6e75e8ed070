// The order queue (gEnhancements.OrderQueue, PORT_ORDER_QUEUE): a human player facing the computer
// enters the next move or switch with the controller while the turn is still being shown; when the
// command menu comes up the order is handed to it as if chosen there. Z arms and takes back, A
// picks a move (C-up, C-right, C-down, C-left), B a party member, L steps back. A small panel in
// the HUD shows what is being entered. Also the HUD's move legality check. Main thread, inside the
// presentation loop. PORT_ORDER_QUEUE_LOG writes an "[order-queue]" line for each event.
//
//   order_queue_battle_start();          // before the battle loop
//   order_queue_frame();                 // every frame, before the battle reader
//   order_queue_command_input(side);     // the command phase's input step
//
// The order queue (`gEnhancements.OrderQueue`) for a single human player against the computer: Z
// arms, A a move (C buttons), B a party member, L steps back, while the turn is shown; at the
// command phase the order is checked against the rules and handed to the command input
// (`order_queue_command_input`), which opens the menu at frame 3 and chooses at frame 10; Z takes a
// handed order back. The panel's elements go to the HUD (`order_queue_elements`, at most the HUD's
// element count, in the HUD's colours); the party choice stands under the side's shown panels of
// kinds 0-2 (4:3 only); the entered order's panel draws its button in the button's colour and the
// move's name or the member's nickname (`order_queue_draw_glyph`/`_text`); the party panel shows
// the creature out as the HUD does. `PORT_ORDER_QUEUE_LOG` writes each event. `move_is_legal` is
// the HUD's move check (learnable, or a fixed pair of the species or its two pre-evolutions).
#pragma once

#include <cstdint>

struct BattleHudElement;

void order_queue_battle_start();
void order_queue_frame();
void order_queue_command_input(int32_t side);
// The panel's elements for the HUD and their drawing.
BattleHudElement* order_queue_elements(int32_t* count);
int32_t order_queue_element_alpha(const BattleHudElement* element);
void order_queue_draw_glyph(const BattleHudElement* element);
void order_queue_draw_text(const BattleHudElement* element);
// The HP and status the party panel shows: the creature out's as the HUD shows them.
int32_t order_queue_shown_hp(const BattleHudElement* element, int32_t slot, int32_t hp);
int32_t order_queue_shown_status(const BattleHudElement* element, int32_t slot, int32_t status);
// The species may know the move: learnable, or one of the fixed pairs, for it or its two
// pre-evolutions.
bool move_is_legal(int32_t species, int32_t move, int32_t level);

// Tests: a side's record state (0 idle, 1 armed, 2 choosing a move, 3 choosing a party member, 4
// move entered, 5 party member entered), slot (255 none) and whether it was handed.
int32_t order_queue_state(int32_t side, int32_t* slot, int32_t* handed);
