// The entry select's creature box list: the creatures of one source box by box, four to a row (the
// cartridge's party and the storage boxes it has, at most 30 read each, under the cup's rules; the
// cup's rentals, unfiltered, at most 254, as box 15), in the order of the kept sort mode (the four
// orders sorted keeping equal keys in box order; the rentals in mode 1 in the species order), the
// box change over the non-empty boxes with each box's top row, and a ring of row buffers filled
// with four member entries with their origin tags.
#pragma once

#include <cstdint>

#include "data/rules.h"
#include "data/session.h"
#include "fragments/menu_library/menu_library.h"

struct EntrySelectContext;


constexpr int32_t kBoxListBoxes = 16;
constexpr int32_t kBoxListRentalBox = 15;
constexpr int32_t kBoxListBoxEntries = 30;
constexpr int32_t kBoxListRentalEntries = 254;
constexpr int32_t kBoxListRows = 6;
constexpr int32_t kBoxListOnlyRentals = 6;  // the cartridge slot when only rentals are listed
constexpr uint8_t kRentalMark = 4;          // record flags bit 2

// A box's listed creatures: their species and four orders of their positions (box order, by
// species number, by sort byte, by place in the species order).
struct BoxDescriptor {
    uint8_t count;
    uint8_t saved_top;
    uint8_t* species;
    uint8_t* orders[4];
};

struct BoxListRow {
    MemberEntry entries[4];
    BoxListRow* previous;
    BoxListRow* next;
};

struct BoxList {
    ScreenRect place;
    BoxDescriptor boxes[kBoxListBoxes];
    BoxListRow rows[kBoxListRows];
    BoxListRow* top;
    EntrySelectContext* screen;
    RentalList rentals;
    const RulesRecord* rules;
    int16_t column, row;
    uint32_t mask;  // bit b: box b is not empty
    uint8_t current;
    uint8_t state;
    uint8_t port;
    uint8_t slot;
    uint8_t top_row;
    uint8_t rental_box;
    uint8_t pending;  // the state the team panel asked for while idle
    int16_t offset;   // the running animation's offset and target
    int16_t target;
    float scroll_bar;
    float shown_box;
    float left_arrow, right_arrow;
    float open;  // 0-16
    uint32_t left_pressed, right_pressed;
    uint32_t changed;
    uint32_t wide;
    uint32_t close_to_style8;
    uint32_t close_to_panel;
    uint8_t drawn_sort;   // the sort mode and state the header was last registered with
    uint8_t drawn_state;
    MemberEntry candidate;  // the candidate the card was opened on
    uint8_t box_arrays[kBoxListRentalBox][5][kBoxListBoxEntries];
    uint8_t rental_arrays[5][kBoxListRentalEntries];
};

// The sort mode (1 box order, 2 species number, 3 sort byte), kept from one visit to the next.
extern uint8_t gBoxListSortMode;

// Boxes 15 down to 0 listed; the current box is the lowest non-empty one; state 1.
void BoxList_Init(BoxList* list, EntrySelectContext* screen, const RulesRecord* rules, int32_t port, int32_t slot,
                  const RentalList& rentals);
// Lists box b (cartridge creatures the rules admit, at most 30; every rental, at most 254) and
// sorts its orders; the number listed. A cartridge list that cannot be opened lists nothing.
int32_t BoxList_FillBox(BoxList* list, int32_t box);
// Each order ascending by its key; equal keys keep box order.
void BoxList_SortOrders(BoxDescriptor* box);
// The order the sort mode shows box b in (the rental box in mode 1: the species order).
const uint8_t* BoxList_Order(const BoxList* list, int32_t box);
// Row r of the current box into the row buffer: the entries filled, their records, pictures and
// origin tags (held items dropped under rules without them).
int32_t BoxList_FillRow(BoxList* list, BoxListRow* row, int32_t r);
void BoxList_FillVisibleRows(BoxList* list);
// The next (direction 1) or previous (-1) non-empty box, wrapping; the old box keeps its top row
// and the new one's is taken. False when no other box has creatures.
bool BoxList_ChangeBox(BoxList* list, int32_t direction);

// The list's states.
enum : uint8_t {
    kBoxListHidden = 1,
    kBoxListClosed = 2,
    kBoxListInput = 3,
    kBoxListIdle = 4,
    kBoxListOpening = 5,
    kBoxListClosing = 6,
    kBoxListSliding = 7,
    kBoxListScrolling = 8,
    kBoxListNudgeColumn = 9,
    kBoxListNudgeRow = 10,
    kBoxListCardWait = 11,
};

struct TeamPanel;

// Opens from the given place (the close flags kept for the closing); state 5. Returns 1.
int32_t BoxList_Open(BoxList* list, int32_t close_to_style8, int32_t close_to_panel, const ScreenRect* place);
// Only while idle: the closing is asked for (state 6 next); 1, else 0.
int32_t BoxList_RequestClose(BoxList* list, int32_t close_to_panel);
// Only while idle: the cursor moves on to the first candidate the panel admits (at most 12 cells)
// and input is taken next; 1, else 0.
int32_t BoxList_RequestInput(BoxList* list);
void BoxList_SeekAdmissible(BoxList* list);
void BoxList_MarkChanged(BoxList* list);
bool BoxList_IsHidden(const BoxList* list);
// One frame: the state's step (input from the list's controller) and the rectangles.
void BoxList_Update(BoxList* list, MenuRectList* lists);
// One frame's input (the pressed-or-repeated and held words) in state 3.
void BoxList_HandleInput(BoxList* list, uint16_t buttons, uint16_t held);
void BoxList_Draw(BoxList* list, const MenuRectList* lists);
ScreenRect BoxList_Place(const BoxList* list);
// The candidate under the cursor (null for an empty cell).
const MemberEntry* BoxList_CursorEntry(const BoxList* list);
// The team panel the list works for (the screen's).
TeamPanel* BoxList_Panel(const BoxList* list);
