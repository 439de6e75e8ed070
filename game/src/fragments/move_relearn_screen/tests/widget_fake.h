// A fake widget library for the move relearn screen's tests: it binds the screen, takes each
// requested page over at the next update (the page settles within that update, which takes no
// input), plays a script of player steps on the settled updates (a cursor byte written at its
// offset in the screen record, then a choice handed to the page's handler), and records what the
// draw helpers are asked to draw. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pending/pending.h"

namespace WidgetFake {

// One update's player step: a cursor byte (offset -1: none) and a choice for the shown page's
// handler (0: none).
struct Step {
    int32_t offset = -1;
    uint8_t cursor = 0;
    int32_t result = 0;
};

struct State {
    bool binds = true;
    // What the screen bound.
    WidgetScreenHeader* bound = nullptr;
    int32_t port = -1;
    int32_t page_count = 0;
    const void* widgets = nullptr;
    void* rect_lists = nullptr;
    // Cursor bytes set to their default items when the screen binds: offset, item.
    std::vector<std::pair<size_t, uint8_t>> cursor_defaults;
    // The choice handlers by page.
    std::map<int32_t, std::function<void(WidgetScreenHeader*, int32_t)>> handlers;
    std::deque<Step> steps;
    // After this many updates the fake stops the screen (requests page 0) and sets gave_up.
    int32_t max_updates = 400;
    bool gave_up = false;
    int32_t updates = 0;
    int32_t draws = 0;
    std::vector<int32_t> shown;  // the page shown at each update
    // Styles by widget (Widget_FindStyle answers the same style for every page) and the blend.
    std::map<const void*, WidgetStyle> styles;
    float blend = 1.0f;
    // The helpers' calls: "label", "shape", "separator x y width".
    std::vector<std::string> drawn;
};

State& Fake();
void Reset();

}  // namespace WidgetFake
