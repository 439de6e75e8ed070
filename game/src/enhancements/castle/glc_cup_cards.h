// The castle's cup cards in Cup mode (glc_cup.h): on the room select a cup shows as its trainers'
// cards on the castle's own card panel (castle_halls.h). With the cursor on a cup its leaders'
// cards take the places of the room's cards (cups 0-2: three leaders stacked from the main
// position; cups 3 and 4 have none and the main card shows the last trainer); opening the cup
// unfolds the other trainers into two columns beside them, and leaving the team view folds them
// back. Each card shows its trainer's class, name, portrait and a colour: its room's card colour
// from the halls' UI scripts, lightened by 25 per trainer before the room's last. Outside Cup mode,
// or with the cursor off a cup, nothing here touches the panel. Game main thread.
//
//   glc_cup_cards_init();              // the hall's set-up: the room colours, once a run
//   glc_cup_cards_show(now);           // the cursor arrived on a cup
//   glc_cup_cards_unfold(entry);       // A on a cup: the other trainers' cards
//   glc_cup_unfold_step(&gCastlePanel) // each frame of the team view's opening (non-zero: handled)
#pragma once

#include <cstdint>

struct CastleEntry;
struct CastleEntryState;
struct CastlePanel;
struct SpriteImage;

// A trainer card's look: the trainer's room (5-24, or -1/-2 for the extra trainers), colour,
// class and name entries (0-based, of message files 41 and 42) and portrait.
struct CupCardLook {
    int32_t room;
    uint8_t colour[4];
    int32_t class_index;
    int32_t name_index;
    SpriteImage* picture;
};

// The widest a card of the unfolded columns gets.
constexpr int32_t kCupCardMaxWidth = 308;

// Gathers the rooms' card colours from the halls' UI scripts (203, 209, 212 of archive 3) under
// the heap region "gccc", in Cup mode, until rooms 5, 14 and 24 are known.
void glc_cup_cards_init();
// The colours of a script's text commands whose tag is an entry's tint tag (node B), by the
// entry's room: the walk keeps to the script's size bytes and stops at command 0, a command above
// 19, a command without a length or after 4096 commands; a text command without room for its tag
// and first colour is skipped. Returns the colours taken.
int32_t glc_cup_colours_from_script(const uint8_t* script, uint32_t size, const CastleEntry* entries,
                                    int32_t count);
// A room's gathered colour (0 when not known).
int32_t glc_cup_room_colour(int32_t room, uint8_t out[4]);
// Forgets the gathered colours and the open cup.
void glc_cup_cards_reset();

// The look of a cup's trainer, from the cup table the castle holds for a room of the cup; 0 when
// that table is not loaded, the trainer is beyond its count or the line-up has no such trainer.
int32_t glc_cup_card_look(int32_t cup, int32_t trainer, CupCardLook* out);
// The cup's leader cards for the room under the cursor (now: placed at once; else animated).
void glc_cup_cards_show(int32_t now);
// The cursor left the cup: the second and third leader cards leave, the main card goes home.
void glc_cup_cards_hide();
// The other trainers' cards of the cup under the cursor, for that entry's state only; 1 when it
// placed them (the castle then adds none of its own).
int32_t glc_cup_cards_unfold(const CastleEntryState* entry);
// The team view's opening and closing steps of an unfolded cup; 0 when no cup is unfolded.
int32_t glc_cup_unfold_step(CastlePanel* panel);
int32_t glc_cup_fold_step(CastlePanel* panel);
// In a cup, the list index of the cup's representative room; otherwise the index unchanged.
int32_t glc_cup_cursor_room(int32_t index);
