// The overlays' text fitting (a text fitted to its box: narrowed, squeezed or scrolled in time) and
// the game font's glyph icons as GUI textures, which the overlay windows share.

#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/Interpreter.h"
#include "app/EngineState.h"
#include "host/enhancements/GlyphIcon.h"
#include "app/enhancements_gui/Overlays.h"
#include "host/runtime/cart_rom.h"

namespace {

float TextWidth(ImFont* font, float size, const char* begin, const char* end = nullptr) {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
}

struct CachedIcon {
    OverlayGlyphIcon icon;
    bool made = false;
};
// Keyed by glyph code; failed codes stay here too, with made false.
std::map<uint32_t, CachedIcon> g_icons;

}  // namespace

// Up to a tenth of the box in overflow is squeezed or scaled, more slides. Squeezing may take at
// most half of each space's width: 108 in a box of 100 with two spaces of 10 loses 4 per space,
// but with one space it exceeds the limit of 5 and is scaled to 100/108 instead.
TextFitPlan text_fit_plan(float textWidth, float boxWidth, int spaces, float spaceWidth, float size, double time) {
    TextFitPlan plan;
    if (boxWidth <= 0.0f || textWidth <= boxWidth) {
        return plan;
    }
    const float overflow = textWidth - boxWidth;
    if (overflow > 0.1f * boxWidth) {
        // Waits 0.75 s, slides left until the end shows, waits and slides back.
        plan.mode = 3;
        // The slide runs at two text sizes a second: an overflow of 48 at size 24 travels for 1 s,
        // so half a cycle is 1.75 s and the whole 3.5 s. A size of 0 or less takes 1 s, which
        // avoids the division.
        const double travel = size > 0.0f ? overflow / (2.0 * size) : 1.0;
        const double half = 0.75 + travel;
        double t = std::fmod(time, 2.0 * half);
        // fmod keeps the sign of a negative time, so it is moved into the cycle.
        if (t < 0.0) {
            t += 2.0 * half;
        }
        // Clamping holds p at 0 during the wait. With the 48 overflow above, 1.25 s gives p 0.5
        // and offset 24 on the way out, and 3.0 s gives the same on the way back.
        const double p = std::clamp((std::fmod(t, half) - 0.75) / travel, 0.0, 1.0);
        plan.offset = float(t < half ? overflow * p : overflow * (1.0 - p));
    } else if (spaces > 0 && overflow <= spaceWidth * float(spaces) / 2.0f) {
        plan.mode = 1;
        plan.squeeze = overflow / float(spaces);
    } else {
        plan.mode = 2;
        plan.scale = boxWidth / textWidth;
    }
    return plan;
}

void overlay_draw_text_fit(ImDrawList* list, ImFont* font, float x, float y, float size, float maxWidth,
                           const char* text, ImU32 colour) {
    if (text == nullptr || text[0] == '\0') {
        return;
    }
    if (maxWidth <= 0.0f) {
        list->AddText(font, size, ImVec2(x, y), colour, text);
        return;
    }
    const float width = TextWidth(font, size, text);
    if (width > maxWidth) {
        // At size 20, a text 200 wide with a maximum of 100 stops at size 14, not 10; it is then
        // about 140 wide and the clip below cuts the rest.
        size = std::max(size * maxWidth / width, 0.7f * size);
    }
    const ImVec4 clip(x, y - size, x + maxWidth, y + 2.0f * size);
    list->AddText(font, size, ImVec2(x, y), colour, text, nullptr, 0.0f, &clip);
}

void overlay_draw_text_squeezed(ImDrawList* list, ImFont* font, float x, float y, float boxHeight, float boxWidth,
                                const char* text, ImU32 colour) {
    if (text == nullptr || text[0] == '\0' || boxWidth <= 0.0f) {
        return;
    }
    const float g = 0.86f * boxHeight;
    int spaces = 0;
    for (const char* c = text; *c != '\0'; c++) {
        spaces += *c == ' ' ? 1 : 0;
    }
    const float spaceWidth = TextWidth(font, g, " ");
    const TextFitPlan plan = text_fit_plan(TextWidth(font, g, text), boxWidth, spaces, spaceWidth, g, ImGui::GetTime());
    const ImVec4 clip(x, y, x + boxWidth, y + boxHeight);
    // The scale is 1 except in mode 2, where the smaller text is centred again.
    const float top = y + (boxHeight - plan.scale * g) / 2.0f;
    if (plan.mode == 1) {
        float at = x;
        const char* word = text;
        while (*word != '\0') {
            const char* end = std::strchr(word, ' ');
            if (end == nullptr) {
                end = word + std::strlen(word);
            }
            list->AddText(font, g, ImVec2(at, top), colour, word, end, 0.0f, &clip);
            // Each word starts one narrowed space after the last; a doubled space gives an empty
            // word that still advances.
            at += TextWidth(font, g, word, end) + spaceWidth - plan.squeeze;
            word = *end == ' ' ? end + 1 : end;
        }
        return;
    }
    list->AddText(font, plan.scale * g, ImVec2(x - plan.offset, top), colour, text, nullptr, 0.0f, &clip);
}

bool overlay_font_glyph_icon(uint32_t code, OverlayGlyphIcon* icon) {
    if (auto found = g_icons.find(code); found != g_icons.end()) {
        *icon = found->second.icon;
        return found->second.made;
    }
    auto window = engine_get_window();
    auto interpreter = window != nullptr ? window->GetInterpreterWeak().lock() : nullptr;
    if (interpreter == nullptr) {
        return false;  // no cache entry: the next call tries again
    }
    // Entered before the pixels are tried, so a code that fails here is not tried again until the
    // cache is cleared.
    CachedIcon& cached = g_icons[code];
    std::vector<uint8_t> rgba;
    int width = 0;
    if (!enh_glyph_icon_pixels(rom_image_data(), rom_image_size(), code, rgba, &width)) {
        return false;
    }
    Fast::GfxRenderingAPI* api = interpreter->GetRenderingApi();
    const uint32_t texture = api->NewTexture();
    // The upload names no texture, so the new one must be selected first.
    api->SelectTexture(0, texture);
    api->SetSamplerParameters(0, true, 0, 0);
    api->UploadTexture(rgba.data(), uint32_t(width), 24);
    cached.icon.texture = ImTextureID(api->GetGuiTextureHandle(texture));
    cached.icon.ratio = float(width) / 24.0f;
    cached.made = true;
    *icon = cached.icon;
    return true;
}

void enh_overlays_icons_reset_for_tests() {
    g_icons.clear();
}
