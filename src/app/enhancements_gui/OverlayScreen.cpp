/*
 * Lays a 640 x 480 unit space over the game picture and draws text in it. The OverlayFrame
 * constructor works out scale, origin, draw list and font once, and the OverlayScreen methods turn
 * units into pixels with them. The frame must outlive the drawing, as its destructor pops the
 * font.
 */
#include "app/enhancements_gui/OverlayScreen.h"

#include <algorithm>
#include <cfloat>

#include "app/EngineSettings.h"
#include "app/enhancements_gui/Overlays.h"
#include "app/launcher/LauncherFonts.h"

// Measured in pixels at the scaled size, then divided by k to give units again.
float OverlayScreen::Width(float size, const char* text) const {
    return font->CalcTextSizeA(size * k, FLT_MAX, 0.0f, text).x / k;
}

void OverlayScreen::Text(float x, float y, float size, float maxWidth, const char* text, ImU32 colour) const {
    const ImVec2 p = At(x, y);
    overlay_draw_text_fit(list, font, p.x, p.y, size * k, maxWidth * k, text, colour);
}

ImU32 OverlayScreen::Faded(int r, int g, int b, int a) const {
    const float alpha = std::clamp(float(a) * fade, 0.0f, 255.0f);
    return IM_COL32(r, g, b, int(alpha));
}

OverlayFrame::OverlayFrame(float fontUnits) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float W = viewport->Size.x;
    const float H = viewport->Size.y;
    if (W <= 0.0f || H <= 0.0f) {
        return;
    }
    // For 1280 x 1024 in wide mode, h is 1280 / (16/9) = 720, so k is 1.5 and the 960 pixel wide
    // 4:3 box starts at (160, 152).
    const float aspect = engine_is_widescreen() ? 16.0f / 9.0f : 4.0f / 3.0f;
    const float h = std::min(H * aspect, W) / aspect;
    mScreen.k = h / 480.0f;
    mScreen.origin = ImVec2(viewport->Pos.x + (W - 4.0f * h / 3.0f) / 2.0f, viewport->Pos.y + (H - h) / 2.0f);
    mScreen.list = ImGui::GetForegroundDrawList();
    const Port::LauncherFontChoice choice = launcher_font_for_height(fontUnits * mScreen.k);
    mScreen.font = choice.font != nullptr ? choice.font : ImGui::GetFont();
    if (choice.font != nullptr) {
        ImGui::PushFont(choice.font, choice.size);
        mPushed = true;
    }
    mReady = true;
}

OverlayFrame::~OverlayFrame() {
    if (mPushed) {
        ImGui::PopFont();
    }
}

void overlay_draw_corner_hint(const OverlayScreen& v, const char* hint) {
    const float w = v.Width(14.0f, hint);
    v.Box(608.0f - w, 452.0f, 620.0f, 474.0f, IM_COL32(0, 0, 0, 160), 4.0f);
    v.Text(614.0f - w, 455.0f, 14.0f, 0.0f, hint, IM_COL32_WHITE);
}
