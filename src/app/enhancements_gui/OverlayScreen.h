#pragma once

// The drawing space the memory screen and the seed entry share: 640 x 480 units over the centred
// 4:3 box of the game picture, in the foreground list of the main viewport, with colours faded by a
// content fade; the hint box in its corner; and the zero-terminated copy of a fixed text field.
// The overlays' text fitting is OverlayText.cpp's.
//
//   OverlayFrame frame(14.0f);           // the launcher font for 14 units, pushed until the scope ends
//   if (!frame.Ready()) return;          // an empty viewport
//   overlay_draw_corner_hint(frame.Screen(), "Press L");

#include <imgui.h>

#include <cstddef>
#include <cstring>

struct OverlayScreen {
    ImDrawList* list = nullptr;
    ImFont* font = nullptr;
    float k = 1.0f;  // pixels per unit
    ImVec2 origin = ImVec2(0, 0);
    float fade = 1.0f;

    ImVec2 At(float x, float y) const { return ImVec2(origin.x + x * k, origin.y + y * k); }
    // A text's width in units at a size in units.
    float Width(float size, const char* text) const;
    // A text at (x, y), fitted to the maximum width (none for 0) by overlay_draw_text_fit.
    void Text(float x, float y, float size, float maxWidth, const char* text, ImU32 colour) const;
    void Box(float x0, float y0, float x1, float y1, ImU32 colour, float rounding = 0.0f) const {
        list->AddRectFilled(At(x0, y0), At(x1, y1), colour, rounding * k);
    }
    // The colour with its alpha times the content fade (truncated, within 0..255).
    ImU32 Faded(int r, int g, int b, int a) const;
};

// One frame's space over the main viewport's picture (4:3, or 16:9 in the wide mode, centred),
// with the launcher font for fontUnits units pushed while the frame lasts (the GUI's current font
// where the launcher has none, then nothing pushed). Not ready, and nothing pushed, for an empty
// viewport.
class OverlayFrame {
public:
    explicit OverlayFrame(float fontUnits);
    ~OverlayFrame();
    OverlayFrame(const OverlayFrame&) = delete;
    OverlayFrame& operator=(const OverlayFrame&) = delete;

    bool Ready() const { return mReady; }
    OverlayScreen& Screen() { return mScreen; }

private:
    OverlayScreen mScreen;
    bool mReady = false;
    bool mPushed = false;
};

// The hint in the picture's lower right corner: the text at 14 units, white on a translucent black
// box.
void overlay_draw_corner_hint(const OverlayScreen& v, const char* hint);

// A zero-terminated copy of a fixed text field: the snapshots' texts are read within their size.
template <size_t N>
struct OverlayField {
    char text[N];
    explicit OverlayField(const char (&bytes)[N]) {
        std::memcpy(text, bytes, N - 1);
        text[N - 1] = '\0';
    }
};
