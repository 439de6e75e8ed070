// The exchange's box view record (exchange_box_view.cpp): one at a time, from the scratch heap,
// while a side picks its creature. Game main thread only.
//
// The box view (region PIUP): the party and every non-empty box as tabs (a box the cartridge lacks
// is left out), L and R sliding 527 pixels (sound 5 with no box or when the partner may only give a
// party creature), the 6 x 5 grid and header drawn in full in their first two frames, the trade
// rules (52/25 cross-generation notice, 52/26 mail keeps the partner on the party, 52/27 mail from
// a box, 52/28 a party left with eggs and fainted creatures only, 52/29 a damaged record) and the
// information pages in their trade mode.
#pragma once

#include <cstdint>

#include "fragments/lab_exchange/exchange_share.h"
#include "fragments/lab_library/lab_library.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"

// Header layout, language not 0 then language 0: marker strip x, width; list-name frame x, width;
// first marker x; marker fill start; name box fill x, width; right trigger icon x; first box
// number x; party mark x; list name centre x.
constexpr int16_t kExchangeHeaderLayout[2][12] = {{92, 365, 491, 86, 118, 119, 494, 80, 461, 126, 87, 534},
                                                  {92, 269, 442, 135, 142, 143, 445, 129, 365, 150, 99, 509}};

// The panels of the trainer header and the grid; the redraw counts (frames in which the static
// parts are still drawn); the side; the cursor; the two picture buffers (box capacity x 3,200
// bytes each: the current list's and the next one's); the marks; the box capacity, markers and
// boxes read; the tabs (0 the party, then the non-empty boxes) and their selector; the header
// layout; the pulses; the partner restriction and whether tabs may change.
struct ExchangeBoxView {
    uint8_t headerPanel, boxPanel;
    uint8_t boxRedraw, headerRedraw;
    uint8_t side;
    int16_t column, row;
    uint8_t current, next;
    uint8_t* pictures[2];
    HeapArena* arena;
    SpriteImage* heldMark;
    SpriteImage* levelMark;
    SpriteImage* unknownMark;
    SpriteImage* partyMark;
    uint8_t capacity;
    uint8_t markers, boxesToRead;
    uint8_t tabCount;
    int8_t tab;
    uint8_t tabLists[kExchangeLists];
    LabDial selector;
    const int16_t* layout;
    LabPulse cursorPulse, tabPulse;
    uint32_t partnerRestricted;
    uint32_t tabsAllowed;
    // 1 while a message window or the information pages hold the input.
    uint32_t paused;
    uint32_t infoOpen;
    uint32_t combine;
};

extern ExchangeBoxView* gExchangeBoxView;
