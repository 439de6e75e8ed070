// The widget library's stand-in: the pulse that its pieces read, one second of frames long; a
// screen it is asked to bind stays unbound, draws nothing of its own and fades as its loop asks,
// through the screen's fades (installed by the flow; without them the screen counts as clear).
#include "pending/pending.h"

namespace {

int32_t g_pulse = 0;

int32_t FadeState() {
    return Widget_Services().fade_state != nullptr ? Widget_Services().fade_state() : 0;
}

}  // namespace

void Widget_UpdatePulse() {
    g_pulse = (g_pulse + 1) % 60;
}

bool Widget_InitScreen(WidgetScreenHeader*, int32_t, int32_t, const void*, void*) {
    return false;
}
void Widget_UpdateScreen(WidgetScreenHeader*) {}
void Widget_DrawTree(WidgetScreenHeader*) {}
void Widget_ApplyClipRect() {}
void Widget_ResetClip() {}
bool Widget_IsSettled(const WidgetScreenHeader* context) {
    return context->transition == 0;
}
void Widget_PreloadSprites(WidgetScreenHeader*) {}
int32_t Widget_FadeOutScreen(int32_t frames, int32_t) {
    const int32_t state = FadeState();
    if (state == 0) {
        if (Widget_Services().fade_out != nullptr) {
            Widget_Services().fade_out(frames);
        }
        return 0;
    }
    return state == 1 ? 1 : 0;
}
bool Widget_StepStateAnimation(void*, WidgetScreenHeader*) {
    return false;
}
const WidgetStyle* Widget_FindStyle(const void*, int32_t) {
    return nullptr;
}
float Widget_GetBlendFactor(const void*, const WidgetScreenHeader*) {
    return 1.0f;
}
void Widget_DrawLabel(void*, WidgetScreenHeader*, const int16_t*) {}
void Widget_DrawShape(void*, WidgetScreenHeader*, const int16_t*) {}
void Widget_DrawSeparator(int32_t, int32_t, int32_t, float) {}
bool Widget_KeepFadedIn(int32_t frames) {
    const int32_t state = FadeState();
    if (state == 1) {
        if (Widget_Services().fade_in != nullptr) {
            Widget_Services().fade_in(frames);
        }
        return false;
    }
    return state == 0;
}
void Widget_LoadSpriteFileOf(int32_t number) {
    if (number >= 0 && Widget_Services().load_sprite_file != nullptr) {
        Widget_Services().load_sprite_file(uint16_t(number));
    }
}
