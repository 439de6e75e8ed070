// The fake widget library (widget_fake.h); it replaces every call of the library's stand-in.
#include "widget_fake.h"

#include <string>

#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel_testing.h"

namespace WidgetFake {

State& Fake() {
    static State state;
    return state;
}

void Reset() {
    Fake() = State{};
}

}  // namespace WidgetFake

using WidgetFake::Fake;

void Widget_UpdatePulse() {}

bool Widget_InitScreen(WidgetScreenHeader* context, int32_t port, int32_t page_count, const void* widgets,
                       void* rect_lists) {
    WidgetFake::State& f = Fake();
    KernelTesting::Recorder::Get().Add("Widget_InitScreen " + std::to_string(port) + " " + std::to_string(page_count));
    if (!f.binds) {
        return false;
    }
    f.bound = context;
    f.port = port;
    f.page_count = page_count;
    f.widgets = widgets;
    f.rect_lists = rect_lists;
    context->widgets = widgets;
    context->rect_lists = rect_lists;
    context->page_count = uint8_t(page_count);
    auto* record = reinterpret_cast<uint8_t*>(context);
    for (const auto& [offset, item] : f.cursor_defaults) {
        record[offset] = item;
    }
    return true;
}

void Widget_UpdateScreen(WidgetScreenHeader* c) {
    WidgetFake::State& f = Fake();
    if (c != f.bound) {
        return;
    }
    f.updates++;
    // A request taken over settles within the update, which takes no player step (the
    // library's transition ignores input).
    const bool changed = c->requested_page != c->target_page;
    if (changed) {
        c->previous_target = c->target_page;
        c->target_page = c->requested_page;
    }
    c->current_page = c->drawn_page = c->target_page;
    f.shown.push_back(c->drawn_page);
    if (f.updates > f.max_updates) {
        f.gave_up = true;
        c->requested_page = 0;
        return;
    }
    if (changed || f.steps.empty()) {
        return;
    }
    const WidgetFake::Step step = f.steps.front();
    f.steps.pop_front();
    if (step.offset >= 0) {
        reinterpret_cast<uint8_t*>(c)[step.offset] = step.cursor;
    }
    auto handler = f.handlers.find(c->drawn_page);
    if (step.result != 0 && handler != f.handlers.end()) {
        handler->second(c, step.result);
    }
}

void Widget_DrawTree(WidgetScreenHeader* c) {
    if (c == Fake().bound) {
        Fake().draws++;
    }
}
void Widget_ApplyClipRect() {}
void Widget_ResetClip() {}
bool Widget_IsSettled(const WidgetScreenHeader* context) {
    return context->transition == 0;
}
void Widget_PreloadSprites(WidgetScreenHeader*) {
    KernelTesting::Recorder::Get().Add("Widget_PreloadSprites");
}
int32_t Widget_FadeOutScreen(int32_t frames, int32_t kind) {
    KernelTesting::Recorder::Get().Add("Widget_FadeOutScreen " + std::to_string(frames) + " " + std::to_string(kind));
    const int32_t state = Screen_GetFadeState();
    if (state == 0) {
        Screen_FadeOut(frames);
        return 0;
    }
    return state == 1 ? 1 : 0;
}
bool Widget_StepStateAnimation(void*, WidgetScreenHeader*) {
    return false;
}
const WidgetStyle* Widget_FindStyle(const void* widget, int32_t) {
    auto it = Fake().styles.find(widget);
    return it != Fake().styles.end() ? &it->second : nullptr;
}
float Widget_GetBlendFactor(const void*, const WidgetScreenHeader*) {
    return Fake().blend;
}
void Widget_DrawLabel(void*, WidgetScreenHeader*, const int16_t*) {
    Fake().drawn.push_back("label");
}
void Widget_DrawShape(void*, WidgetScreenHeader*, const int16_t*) {
    Fake().drawn.push_back("shape");
}
void Widget_DrawSeparator(int32_t x, int32_t y, int32_t width, float) {
    Fake().drawn.push_back("separator " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width));
}
bool Widget_KeepFadedIn(int32_t frames) {
    const int32_t state = Screen_GetFadeState();
    if (state == 1) {
        KernelTesting::Recorder::Get().Add("Widget_KeepFadedIn " + std::to_string(frames));
        Screen_FadeIn(frames);
        return false;
    }
    return state == 0;
}
void Widget_LoadSpriteFileOf(int32_t number) {
    KernelTesting::Recorder::Get().Add("Widget_LoadSpriteFileOf " + std::to_string(number));
    if (number >= 0) {
        Sprite_LoadFile(uint16_t(number));
    }
}
