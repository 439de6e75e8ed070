// The creature list's generation and rule-set search menus and the notice that tells why the
// current creature has left the search result (pc_search.h holds the search). Game main thread
// only.
//
// The generation menu disables the value in force and offers clear only while a generation is
// searched; a choice saves the search, rebuilds the list and puts its cursor at the top. The
// rule-set menu offers the three presets and the player's rule sets in a side list, the one in
// force disabled, with the level legend; a choice keeps its level bounds, even a lowest above the
// highest, which marks every level. The notice counts the criteria the creature fails on its
// record: one is told by its own text with its variables, several by the common one; then come the
// free console mail places when a letter went there.
#pragma once

#include <cstdint>

#include "fragments/lab_library/lab_library.h"

// The label colours of the list sources (cartridge party, cartridge boxes, console boxes) and the
// level colours below and above a rule set's range (rows without address: the overlay's data).
extern uint8_t gPcLabelColours[3][3];
extern uint8_t gPcRuleLevelColours[2][3];

struct PcGroupMenu {
    uint8_t panel;
    LabTitledList list;
    const char* choices[4];
    uint8_t disabled[4];
    int16_t cursor;
};
extern PcGroupMenu* gPcGroupMenu;

struct PcRulesMenu {
    uint8_t menuPanel, sidePanel, legendPanel;
    uint8_t closed;  // how many of the three have closed
    LabTitledList list;
    const char* choices[5];
    uint8_t menuDisabled[5];
    int16_t cursor;
    // The player's rule sets (their names cut to the record's field).
    char sideTexts[8][21];
    const char* sideNames[8];
    uint8_t sideDisabled[8];
    uint8_t sideCount;
    int16_t sideCursor;
    uint8_t sideFocus;
};
extern PcRulesMenu* gPcRulesMenu;

// The rule-set menu with its side list of the player's rule sets and the level legend; answers
// the widgets-idle flag (cleared), null with nothing opened when there is no room.
uint32_t* Pc_OpenSearchRulesMenu();

// The generation menu; answers the widgets-idle flag (cleared), null with nothing opened when the
// scratch heap or the panels have no room.
uint32_t* Pc_OpenSearchGroupMenu();
// The criteria the current creature fails (the search's bits, 0x800 for a source not included).
uint16_t Pc_SearchMismatchFlags();
// The notice for the current mismatch flags with the creature's name as a "%s" argument; false
// (nothing shown) when there is no mismatch or no panel.
bool Pc_ShowSearchMismatch(const char* name);
// A list label in its source's colour, as text-printer markup.
char* Pc_FormatSearchLabel(char* buffer, int32_t size, int32_t source, int32_t index);
