// The Challenge Cup's seed entry: the hint in the corner of the game picture and, while the player
// types, the panel with the seed's eight hexadecimal digits.
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "port/enhancements/EnhancementSettings.h"
#include "port/enhancements/Mailboxes.h"
#include "port/enhancements/gui/OverlayScreen.h"
#include "port/enhancements/gui/OverlayWindows.h"
#include "port/enhancements/gui/Overlays.h"
#include "port/lang/lang.h"
#include "port/runtime/setting_registry.h"

namespace {

// Centred across the panel, at most 336 units wide.
void Centred(const OverlayScreen& v, float y, float size, const char* text, ImU32 colour) {
    // The same 336 limit is used for placing and for drawing, so an overlong text starts at x 152
    // and keeps a margin of 12 on both sides.
    const float w = std::min(v.Width(size, text), 336.0f);
    v.Text(140.0f + (360.0f - w) / 2.0f, y, size, 336.0f, text, colour);
}

class SeedEntryWindow : public Vev::GuiWindow {
public:
    SeedEntryWindow() : Vev::GuiWindow(Setting::kSeedEntryOverlay.key, "Challenge Cup seed") {}

    void Draw() override {
        SeedEntrySnapshot s;
        // The snapshot is read only when the feature is on and the call reports that it has filled
        // one.
        if (enh_seeded_cup_enabled() == 0 || enh_take_seed_entry(&s) == 0) {
            return;
        }
        OverlayFrame frame(14.0f);
        if (!frame.Ready()) {
            return;
        }
        // The hint waits until the panel has shrunk away completely; while it is closing,
        // DrawPanel still draws it.
        if (s.open == 0 && s.opening <= 0.0f) {
            DrawHint(frame.Screen(), s);
        } else {
            DrawPanel(frame.Screen(), s);
        }
    }

protected:
    // Left empty because Draw does the whole job.
    void DrawElement() override {}
    void UpdateElement() override {}

private:
    static void DrawHint(const OverlayScreen& v, const SeedEntrySnapshot& s) {
        char hint[64];
        if (s.noSeed != 0) {
            std::snprintf(hint, sizeof hint, "%s", port_text_en("PORT_SEED_HINT"));
        } else {
            // Padded with zeros to eight digits, as the panel shows them: seed 0x1A2B reads
            // 00001A2B.
            std::snprintf(hint, sizeof hint, "%s %08X", port_text_en("PORT_SEED_HINT_SET"), unsigned(s.seed));
        }
        overlay_draw_corner_hint(v, hint);
    }

    static void DrawPanel(const OverlayScreen& v, const SeedEntrySnapshot& s) {
        // Grows the panel from its centre at (320, 240): at f = 0.5 the corner is at (230, 198)
        // and the size is 180 by 84.
        const float f = std::clamp(s.opening, 0.0f, 1.0f);
        const ImVec2 at = v.At(140.0f + 180.0f * (1.0f - f), 156.0f + 84.0f * (1.0f - f));
        v.list->AddRectFilled(at, ImVec2(at.x + 360.0f * f * v.k, at.y + 168.0f * f * v.k), IM_COL32(8, 12, 24, 240),
                              6.0f * v.k);
        // The contents appear only at full size and vanish as soon as closing starts, so they
        // never stick out of a smaller panel.
        if (f < 1.0f || s.open == 0) {
            return;
        }
        const ImU32 gold = IM_COL32(248, 216, 48, 255);
        v.list->AddRectFilled(v.At(140.0f, 156.0f), v.At(500.0f, 158.0f), gold);
        Centred(v, 168.0f, 18.0f, port_text_en("PORT_SEED_TITLE"), IM_COL32_WHITE);
        static const char kHex[] = "0123456789ABCDEF";
        for (int i = 0; i < 8; i++) {
            // Eight cells of 30 units, 36 apart, run from 179 to 461, which leaves 39 free on each
            // side of the panel.
            const float x = 179.0f + 36.0f * float(i);
            const bool chosen = s.digit == i;  // a digit outside 0-7 is highlighted nowhere
            v.list->AddRectFilled(v.At(x, 214.0f), v.At(x + 30.0f, 250.0f),
                                  chosen ? IM_COL32(48, 80, 144, 255) : IM_COL32(32, 40, 64, 255), 4.0f * v.k);
            // Digit 0 is the highest four bits. For seed 0x1A2B3C4D, i = 1 shifts by 24 to 0x1A,
            // and the mask leaves A.
            const char digit[2] = {kHex[(s.seed >> (28 - 4 * i)) & 15], '\0'};
            v.Text(x + (30.0f - v.Width(26.0f, digit)) / 2.0f, 218.0f, 26.0f, 0.0f, digit, IM_COL32_WHITE);
            if (chosen) {
                // One arrow points up above the chosen cell, the other down below it.
                v.list->AddTriangleFilled(v.At(x + 15.0f, 202.0f), v.At(x + 21.0f, 210.0f), v.At(x + 9.0f, 210.0f), gold);
                v.list->AddTriangleFilled(v.At(x + 15.0f, 262.0f), v.At(x + 9.0f, 254.0f), v.At(x + 21.0f, 254.0f), gold);
            }
        }
        // This line sits between the lower arrow, which ends at 262, and the key help at 282.
        if (s.fromLast != 0) {
            Centred(v, 266.0f, 12.0f, port_text_en("PORT_SEED_LAST"), IM_COL32(160, 160, 160, 255));
        }
        Centred(v, 282.0f, 13.0f, port_text_en("PORT_SEED_KEYS"), IM_COL32(192, 192, 192, 255));
        Centred(v, 300.0f, 13.0f, port_text_en("PORT_SEED_BUTTONS"), IM_COL32(192, 192, 192, 255));
    }
};

}  // namespace

std::shared_ptr<Vev::GuiWindow> enh_make_seed_entry_window() {
    return std::make_shared<SeedEntryWindow>();
}
