// The clock (fragment5): an analogue clock on a page of the widget library, its hour, minute and
// second hands rotated sprites over a background picture, with the weekday's name. A complete
// screen with its own frame loop in heap region "WDPR"; no mode of the game starts it, so it is
// reached only by code that runs its entry. Its page has two states: 1 is requested at the start,
// a return to state 0 (or START once settled) ends it. Who sets the day and the time is not the
// clock's: it never advances them. Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/widget_library/widget.h"

struct ClockScreen {
    WidgetPage page;
    const uint16_t* background;  // file 24 of ROM-table archive 8
    uint8_t day;                 // modulo 7 picks the name
    uint8_t hour, minute, second;
};

ClockScreen* Clock_Screen();

// The entry: runs the whole screen (its arguments are not read) and returns 0.
uint32_t Clock_Main(uint64_t unused_a, uint64_t unused_b);
void Clock_Init();
// The page alone: cleared, bound to the overlay's widget list, its assets loaded, state 1 asked.
void Clock_InitPage(ClockScreen* clock, MenuRectList* tracker);
// One step of the loop (the pads read first): 0 fade in, 1 wait, 2 the page, 3 fade out, 4 done.
int32_t Clock_Step(int32_t state);
void Clock_DrawFrame();
void Clock_RunLoop();
void Clock_Shutdown();

// The three hands' angles: (hour + minute / 60) / 12, (minute + second / 60) / 60 and second / 60
// of their factors.
void Clock_HandAngles(const ClockScreen* clock, float out[3]);

// Draw callbacks of the page's styles.
void Clock_DrawBackground(Widget* widget, WidgetPage* page, const WidgetRect* rect);
void Clock_DrawFace(Widget* widget, WidgetPage* page, const WidgetRect* rect);
