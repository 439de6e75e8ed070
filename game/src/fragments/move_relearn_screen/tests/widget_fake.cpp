// The fake widget library (widget_fake.h); it replaces every call the screen makes of the library.
#include "widget_fake.h"

#include <string>

#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"

namespace WidgetFake {

// Keeps one static state for the whole program: a test fills in the script, handlers and styles,
// and the calls below read them and record what the screen did. Widget_InitList stores the bound
// page, and updates and draws of a page other than that one are ignored. An update plays at most
// one scripted step, and none while it takes over a state change. The state outlives a test, so
// leftovers stay until Reset.
State& Fake() {
    static State state;
    return state;
}

void Reset() {
    Fake() = State{};
}

}  // namespace WidgetFake

using WidgetFake::Fake;

bool Widget_InitList(WidgetPage* page, int32_t player, int32_t state_count, Widget* const* widgets,
                     MenuRectList* tracker, uint32_t record_size) {
    WidgetFake::State& f = Fake();
    KernelTesting::Recorder::Get().Add("Widget_InitList " + std::to_string(player) + " " + std::to_string(state_count));
    // The call is already recorded here, so a refused bind still shows in the record while page
    // and fake stay untouched.
    if (!f.binds) {
        return false;
    }
    f.bound = page;
    f.player = player;
    f.state_count = state_count;
    f.widgets = widgets;
    f.tracker = tracker;
    f.record_size = record_size;
    page->widgets = widgets;
    page->tracker = tracker;
    page->state_count = uint8_t(state_count);
    auto* record = reinterpret_cast<uint8_t*>(page);
    // Offsets count bytes from the page's address, so they match the screen record only while the
    // page is its first member.
    for (const auto& [offset, item] : f.cursor_defaults) {
        record[offset] = item;
    }
    return true;
}

Widget* const* Widget_ListOfRow(const void* row, uint32_t) {
    return static_cast<Widget* const*>(row);
}

uint32_t Widget_TrackerKey(const Widget*) {
    return 0;
}

void Widget_UpdateList(WidgetPage* p) {
    WidgetFake::State& f = Fake();
    if (p != f.bound) {
        return;
    }
    f.updates++;
    // A request taken over settles within the update, which takes no player step (the
    // library's transition ignores input).
    const bool changed = p->requested_state != p->to_state;
    // With to_state 2 and a request for 5, previous_state becomes 2 and 5 is shown; the next step
    // stays queued.
    if (changed) {
        p->previous_state = p->to_state;
        p->to_state = p->requested_state;
    }
    p->from_state = p->displayed_state = p->to_state;
    f.shown.push_back(p->displayed_state);
    // With the limit at 400, update 401 gives up; the requested 0 is taken over only by a
    // following update.
    if (f.updates > f.max_updates) {
        f.gave_up = true;
        p->requested_state = 0;
        return;
    }
    if (changed || f.steps.empty()) {
        return;
    }
    const WidgetFake::Step step = f.steps.front();
    f.steps.pop_front();
    // The cursor byte goes in before the handler runs, so the handler sees the new position.
    if (step.offset >= 0) {
        reinterpret_cast<uint8_t*>(p)[step.offset] = step.cursor;
    }
    auto handler = f.handlers.find(p->displayed_state);
    if (step.result != 0 && handler != f.handlers.end()) {
        handler->second(p, step.result);
    }
}

void Widget_DrawTree(WidgetPage* p) {
    if (p == Fake().bound) {
        Fake().draws++;
    }
}
void Widget_ApplyClipRect() {}
void Widget_UseScreenClip() {}
bool Widget_IsSettled(const WidgetPage* page) {
    return page->phase == 0;
}
void Widget_LoadPageAssets(const WidgetPage*) {
    KernelTesting::Recorder::Get().Add("Widget_LoadPageAssets");
}
int32_t Widget_FadeOut(int32_t frames, int32_t mode) {
    KernelTesting::Recorder::Get().Add("Widget_FadeOut " + std::to_string(frames) + " " + std::to_string(mode));
    // Read before the fade starts, so the starting call returns 0; a later call returns 1 once the
    // state is 1.
    const int32_t state = Screen_GetFadeState();
    if (state == 0) {
        Screen_FadeOut(frames);
        return 0;
    }
    return state == 1 ? 1 : 0;
}
int32_t Widget_FadeIn(int32_t frames) {
    const int32_t state = Screen_GetFadeState();
    if (state == 1) {
        KernelTesting::Recorder::Get().Add("Widget_FadeIn " + std::to_string(frames));
        Screen_FadeIn(frames);
    }
    return state == 0 ? 1 : 0;
}
const WidgetStyle* Widget_FindStyle(const Widget* widget, int32_t) {
    auto it = Fake().styles.find(widget);
    // The pointer leads into the map and holds until that entry is erased or the fake is reset.
    return it != Fake().styles.end() ? &it->second : nullptr;
}
float Widget_GetBlendFactor(const Widget*, const WidgetPage*) {
    return Fake().blend;
}
void Widget_DrawLabel(Widget*, WidgetPage*, const WidgetRect*) {
    Fake().drawn.push_back("label");
}
void Widget_DrawShape(Widget*, WidgetPage*, const WidgetRect*) {
    Fake().drawn.push_back("shape");
}
void Widget_DrawEtchedLine(int32_t x, int32_t y, int32_t width, float) {
    Fake().drawn.push_back("etched " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width));
}
void Widget_LoadSpriteFileOf(const WidgetSpriteRef* ref) {
    KernelTesting::Recorder::Get().Add("Widget_LoadSpriteFileOf " + std::to_string(ref->file));
    // A negative file is recorded but not loaded; the cast would turn -1 into 65535.
    if (ref->file >= 0) {
        Sprite_LoadFile(uint16_t(ref->file));
    }
}
