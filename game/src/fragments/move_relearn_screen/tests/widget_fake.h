// A fake widget library for the move relearn screen's tests: it binds the screen, takes each
// requested state over at the next update (the page settles within that update, which takes no
// input), plays a script of player steps on the settled updates (a cursor byte written at its
// offset in the screen record, then a choice handed to the state's handler), and records what the
// draw helpers are asked to draw. It stands in for every call the screen makes of the library, so
// that none of the library's own units is linked beside it. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fragments/widget_library/widget.h"

namespace WidgetFake {

// One update's player step: a cursor byte (offset -1: none) and a choice for the shown state's
// handler (0: none).
struct Step {
    int32_t offset = -1;
    uint8_t cursor = 0;
    int32_t result = 0;
};

struct State {
    bool binds = true;
    // What the screen bound.
    WidgetPage* bound = nullptr;
    int32_t player = -1;
    int32_t state_count = 0;
    Widget* const* widgets = nullptr;
    MenuRectList* tracker = nullptr;
    uint32_t record_size = 0;
    // Cursor bytes set to their default items when the screen binds: offset, item.
    std::vector<std::pair<size_t, uint8_t>> cursor_defaults;
    // The choice handlers by state.
    std::map<int32_t, std::function<void(WidgetPage*, int32_t)>> handlers;
    std::deque<Step> steps;
    // After this many updates the fake stops the screen (requests state 0) and sets gave_up.
    int32_t max_updates = 400;
    bool gave_up = false;
    int32_t updates = 0;
    int32_t draws = 0;
    std::vector<int32_t> shown;  // the state shown at each update
    // Styles by widget (Widget_FindStyle answers the same style for every state) and the blend.
    std::map<const Widget*, WidgetStyle> styles;
    float blend = 1.0f;
    // The helpers' calls: "label", "shape", "etched x y width".
    std::vector<std::string> drawn;
};

State& Fake();
void Reset();

}  // namespace WidgetFake
