// The entry select's creature card: the detail window of one creature (its turning model, name,
// level, species, types, HP and stats, its four moves around a ring of C-button icons, its held
// item and a small options window), growing out of the creature's cell. Mode 0 a candidate of the
// box list (take, cancel, held item), 1 a member of the team panel (replace, back), 2 a member of
// the registered-team list, 3 a member during the held-item assignment. An item the creature may
// not keep makes "take" unreachable; the move ring's detail takes moves 1-251 only (another byte is
// no move); a record above species 251 shows no model, picture or names and cannot be taken.
//
// It opens on a creature or swaps it, opens the held-item chooser, sets the model two frames after
// a change and renders it in the card's shown states, and calls the colour variant's hooks. The
// drawing: its black panels at alpha 100, the model view's 56 x 56 picture without its border as 54
// x 54, loaded 28 lines at a time; the labelled HP, the two type lines with the type names in their
// colours, the held-item label, the ring's C-button icons of sprite file 51, and the options window
// growing with the card, its title, entries and icons by mode.
#pragma once

#include <cstdint>

#include "fragments/menu_library/menu_library.h"

struct ItemPicker;
struct MenuRectList;
struct ModelLoader;
struct ModelView;

struct CreatureCard {
    int32_t changed;
    int32_t close_sound;
    int16_t x, y;
    ScreenRect target;
    ScreenRect source;
    uint32_t shown_id;  // the origin tag of the creature shown
    float pointer_phase;
    float open;    // 0-1
    float detail;  // 0-12
    uint8_t state;
    uint8_t mode;
    uint8_t option;  // 0-2
    uint8_t port;
    uint8_t move_cursor;  // 0-3; 255 none
    uint8_t item;
    uint32_t blocked[kMenuItemSetWords];
    ItemPicker* picker;  // null when the rules allow no held items
    void* image;         // the model view's picture of the last frame
    ModelView* view;
    MemberEntry* entry;  // the creature shown, its picture with it
    int32_t reload;      // frames until the model is set
    uint32_t time;       // frames, for the ring's blink
};

enum : uint8_t {
    kCardClosed = 0,
    kCardInput = 1,
    kCardOpening = 2,
    kCardClosing = 3,
    kCardItems = 4,
    kCardDetailOpening = 5,
    kCardDetail = 6,
    kCardDetailClosing = 7,
};

void CreatureCard_Init(CreatureCard* card, ItemPicker* picker, ModelLoader* loader, ModelView* view);
// Opens (or swaps the creature of an open card); an empty entry closes it at once.
void CreatureCard_OpenOn(CreatureCard* card, int32_t controller, MemberEntry* entry, int32_t mode,
                         const uint32_t* blocked, const ScreenRect* source, const ScreenRect* target, int32_t sound);
void CreatureCard_SetCreature(CreatureCard* card, MemberEntry* entry);
void CreatureCard_CloseCard(CreatureCard* card);
// The held item written out; 0 while not closed, else the option + 1 (1 take or replace, 2 back).
int32_t CreatureCard_Answer(const CreatureCard* card, int32_t* item);
void CreatureCard_Update(CreatureCard* card, MenuRectList* lists);
// One frame's input in state 1: the pressed-or-repeated and the newly pressed words.
void CreatureCard_HandleInput(CreatureCard* card, uint16_t buttons, uint16_t pressed);
void CreatureCard_Draw(CreatureCard* card, const MenuRectList* lists);
bool CreatureCard_HasItemChooser(const CreatureCard* card);
bool CreatureCard_IsItemUnkeepable(const CreatureCard* card);
int32_t CreatureCard_OptionCount(const CreatureCard* card);
// The card's rectangle at its open amount.
ScreenRect CreatureCard_Place(const CreatureCard* card);
// The shown creature's move n when it is one (1-251), else 0.
int32_t CreatureCard_Move(const CreatureCard* card, int32_t n);
