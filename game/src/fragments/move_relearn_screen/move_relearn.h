// The move relearn screen (fragment8): at the end of a castle run the player picks one creature of
// a party that came from a Game Boy cartridge, a move it could have learned at or below its level
// in its cartridge's edition but does not know, and, with four moves, the move it forgets. The
// screen only chooses; the castle flow then runs the relearn scene (fragment57) with the choice.
//
// The screen is built on the widget library (fragment4): its widget table (fragment data at
// 0x82F03100) names the states' widgets, draw callbacks and choice handlers. This file holds what
// the fragment supplies: the request and screen records, the list of learnable moves, the choice
// handlers, the frame loop and the draw callbacks (move_relearn.cpp: the members, the list and
// the handlers; move_relearn_screen.cpp: the entry, the update and the drawing). A screen the
// widget library does not bind (a table whose callbacks have no host code) shows no state and
// leaves at once with nothing chosen. Game main thread only.
//
// The 584-byte `RelearnRequest` and the screen record (`gMoveRelearn`), whose layout up to the
// request is `static_assert`ed: the widget table's selections reach the member, list and slot
// cursors by byte offset. The console's record is 3,828 bytes: its page is the library's 56-byte
// console page (a 3,832-byte record would need a 60-byte one), and the fields from the page to the
// request keep their console order and sizes, so a cursor at table position p is host byte p + 20
// (console byte p + 12).
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/creature.h"
#include "fragments/widget_library/widget.h"

// The castle flow's 584-byte request: six member slots, the controller port and the result.
struct RelearnMemberSlot {
    uint8_t record[88];  // a CreatureRecord; species 0 for an empty slot
    uint8_t source;      // 1-4: Transfer Pak slot + 1 of its cartridge; else not from a cartridge
    uint8_t extra[7];
};
struct RelearnRequest {
    RelearnMemberSlot members[6];
    uint8_t port;
    uint8_t pad[3];
    uint8_t member;  // 0-5, 255 nothing chosen
    uint8_t slot;    // 0-3, 255 an empty slot
    uint8_t move;
    uint8_t pad2;
};
static_assert(sizeof(RelearnMemberSlot) == 96);
static_assert(sizeof(RelearnRequest) == 584);

constexpr uint8_t kRelearnNothing = 255;
constexpr int32_t kRelearnListSize = 14;

// The screen record. The widget table's selections address their cursor bytes by byte offset
// into this record, so its layout up to the request is binding.
struct MoveRelearnScreen {
    // The widget library's page: its from, displayed and requested state bytes are the screen's
    // states.
    WidgetPage page;
    CreatureRecord members[6];  // the request's members; species 0 past the last
    uint8_t picture[3200];      // the highlighted member's 40x40 16-bit picture
    int32_t kind;               // the members' cartridge's edition kind
    uint8_t member_cursor;      // 1-6
    uint8_t list_cursor;        // 1-14
    uint8_t slot_cursor;        // 1-4
    uint8_t list[kRelearnListSize];
    uint8_t built_member;       // the member cursor the list was built for
    uint8_t previous_list_cursor;
    uint8_t previous_slot_cursor;
    int32_t all_slots_used;
    int32_t cart_flag;
    uint8_t member_map[6];      // the member's index when it came from a cartridge, else 255
    RelearnRequest* request;
};
static_assert(offsetof(MoveRelearnScreen, members) == 64 && offsetof(MoveRelearnScreen, picture) == 592);
static_assert(offsetof(MoveRelearnScreen, kind) == 3792 && offsetof(MoveRelearnScreen, member_cursor) == 3796);
static_assert(offsetof(MoveRelearnScreen, list_cursor) == 3797 && offsetof(MoveRelearnScreen, slot_cursor) == 3798);
static_assert(offsetof(MoveRelearnScreen, list) == 3799 && offsetof(MoveRelearnScreen, built_member) == 3813);
static_assert(offsetof(MoveRelearnScreen, all_slots_used) == 3816 && offsetof(MoveRelearnScreen, member_map) == 3824);

extern MoveRelearnScreen gMoveRelearn;

// Copies the request's members; false when a member's cartridge is no longer in its Transfer Pak
// (the screen is then not shown).
bool MoveRelearn_CopyMembers(MoveRelearnScreen* screen, RelearnRequest* request);

// The learnable moves of a learnset (3-byte entries: level, move, edition mask; move 0 ends it)
// for an edition kind and level: the first 14 counted in learnset order, each once, none of the
// member's own moves, sorted by the level of each move's first counted entry; zeros after the
// last. Returns the count.
int32_t MoveRelearn_ListMoves(const uint8_t* learnset, uint32_t entries, int32_t species, int32_t kind,
                              int32_t level, const uint8_t own[4], uint8_t out[kRelearnListSize]);
// The edition bit of a kind: 1 for 1-3, 2 for 4, 4 for 5-6, 8 for 7; 0 otherwise.
int32_t MoveRelearn_EditionBit(int32_t kind);
// The member under the member cursor, or null (cursor outside 1-6, or an empty slot).
const CreatureRecord* MoveRelearn_Highlighted(const MoveRelearnScreen* screen);
// Rebuilds the highlighted member's list (and its name, picture and slot flag).
void MoveRelearn_BuildList(MoveRelearnScreen* screen);
// Whether the move is a hidden machine of the edition (machine number above 50).
bool MoveRelearn_IsHiddenMachine(int32_t kind, int32_t move);

// The choice handlers: the library's result is negative when cancelled, else the 1-based entry
// (1 = yes for questions); 0 does nothing.
void MoveRelearn_OnMember(MoveRelearnScreen* screen, int32_t result);
void MoveRelearn_OnMove(MoveRelearnScreen* screen, int32_t result);
void MoveRelearn_OnSlot(MoveRelearnScreen* screen, int32_t result);
void MoveRelearn_OnReplace(MoveRelearnScreen* screen, int32_t result);
void MoveRelearn_OnAdd(MoveRelearnScreen* screen, int32_t result);
void MoveRelearn_OnQuit(MoveRelearnScreen* screen, int32_t result);
// The messages of states 2-4 (back to 1) and 7 (back to 6).
void MoveRelearn_OnMessage(MoveRelearnScreen* screen, int32_t result);
void MoveRelearn_OnForgetRefused(MoveRelearnScreen* screen, int32_t result);

// One frame's update after the pads were read: the widget library's update, the list rebuilt
// when the member cursor moved, the move names of message variables 65 and 66, and the fades.
// True once the screen has left (every state byte 0) and faded to black.
bool MoveRelearn_Update(MoveRelearnScreen* screen);

// The draw callbacks, called by the widget library with the widget and its rectangle. Texts and
// icons take the widget's blend factor as their alpha; each draws the widget's label first and
// its selection last.
void MoveRelearn_DrawClear(Widget* widget, MoveRelearnScreen* screen, const WidgetRect* rect);
void MoveRelearn_DrawParty(Widget* widget, MoveRelearnScreen* screen, const WidgetRect* rect);
void MoveRelearn_DrawMember(Widget* widget, MoveRelearnScreen* screen, const WidgetRect* rect);
void MoveRelearn_DrawMoveList(Widget* widget, MoveRelearnScreen* screen, const WidgetRect* rect);
void MoveRelearn_DrawListMove(Widget* widget, MoveRelearnScreen* screen, const WidgetRect* rect);
void MoveRelearn_DrawSlotMove(Widget* widget, MoveRelearnScreen* screen, const WidgetRect* rect);
// The text after a member's nickname: the fragment's own text for species 29 and 32 named as their
// species, else the gender class's sign (none, message 13/29 or 13/30).
const char* MoveRelearn_GenderSign(const CreatureRecord* member);

// The entry: a word it ignores and the request; always 0, the choice in the request. A member
// whose cartridge has gone from its Transfer Pak ends it before the screen is shown.
uint32_t MoveRelearn_Main(uint64_t unused, uint64_t request);
