// The summary bars: one card per creature of each battle side in the margins left and right of
// the game picture, from the battle reader's last fresh snapshot.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "fast/Fast3dWindow.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/Interpreter.h"
#include "port/EngineSettings.h"
#include "port/EngineState.h"
#include "port/enhancements/Cards.h"
#include "port/enhancements/EnhancementSettings.h"
#include "port/enhancements/Mailboxes.h"
#include "port/enhancements/gui/OverlayScreen.h"
#include "port/enhancements/gui/OverlayWindows.h"
#include "port/enhancements/gui/Overlays.h"
#include "port/lang/lang.h"
#include "port/runtime/setting_registry.h"
#include "port/launcher/LauncherFonts.h"
#include "port/runtime/game_hooks.h"

namespace {

// One GUI texture per side, looked up again by PrepareCardTargets before the cards are drawn. 0
// means there is none yet, and DrawCard then writes the species number in place of the portrait.
ImTextureID g_cardTextures[2] = {0, 0};

ImU32 Rgba(int r, int g, int b, int a) {
    return IM_COL32(r, g, b, a);
}

ImU32 Rgb(CardRgb c, int a) {
    return IM_COL32(c.r, c.g, c.b, a);
}

float TextWidth(ImFont* font, float size, const char* text) {
    return font->CalcTextSizeA(size, FLT_MAX, 0.0f, text).x;
}

// A zero-terminated copy of a fixed text field (at most 31 bytes plus the NUL).
using Field = OverlayField<32>;

// The result indexes the three colours of kBar in DrawCard, so whatever the hook returns is
// clamped to 0..2. Without a hook it is 0, the green bar.
int32_t HpBarColour(uint16_t hp, uint16_t maxHp) {
    const auto colour = game_hooks().hp_bar_color;
    return std::clamp(colour != nullptr ? colour(hp, maxHp) : 0, 0, 2);
}

// The card frame buffers for the portraits and their GUI textures, once the window's interpreter
// exists.
void PrepareCardTargets() {
    auto window = engine_get_window();
    auto interpreter = window != nullptr ? window->GetInterpreterWeak().lock() : nullptr;
    // Leaves the textures as they are; the next drawn frame tries again.
    if (interpreter == nullptr) {
        return;
    }
    for (int side = 0; side < 2; side++) {
        int32_t id = enh_card_frame_buffer(side);
        // An id below 1 means the side has no frame buffer yet. The new one is 960x160, six cells
        // of 160x160 in a row, and its id is stored so that later frames reuse it.
        if (id < 1) {
            id = interpreter->CreateFrameBuffer(960, 160, 960, 160, false, false);
            if (id > 0) {
                enh_set_card_frame_buffer(side, id);
            }
        }
        if (id > 0) {
            g_cardTextures[side] = ImTextureID(interpreter->GetRenderingApi()->GetFramebufferTexture(id));
        }
    }
}

// Draws card i of one side with its top left corner at x, y, m wide and o high. Every length below
// derives from m and o, so the card scales with the window. At a height of 1080 with a 4:3 picture
// in 1920 pixels, o is 168.5, m is 214.1 and inset 10.1.
void DrawCard(ImDrawList* list, ImFont* font, const SummarySnapshot& s, int side, int i, float x, float y, float m,
              float o) {
    const BattleCard& card = s.sides[side].cards[i];
    const bool left = side == 0;
    const int state = card_state(card);
    // States 1 and 3 dim the texts through this alpha; the background, portrait and HP bar keep
    // their own.
    const int alpha = state == 1 || state == 3 ? 150 : 255;
    const float inset = std::max(2.0f, 0.06f * o);

    // Background; the card that is out has a border.
    if ((card.flags & kCardOut) != 0) {
        list->AddRectFilled(ImVec2(x, y), ImVec2(x + m, y + o), Rgba(40, 52, 88, 240), 0.12f * o);
        list->AddRect(ImVec2(x, y), ImVec2(x + m, y + o), Rgba(248, 216, 48, 255), 0.12f * o, 0,
                      std::max(1.0f, 0.025f * o));
    } else {
        list->AddRectFilled(ImVec2(x, y), ImVec2(x + m, y + o), Rgba(20, 24, 40, 232), 0.12f * o);
    }

    // Portrait: cell i of the side's frame buffer, mirrored on the right; else the species number.
    const float p = std::min(0.34f * m, o - 2.0f * inset);
    // The portrait sits at the card's outer edge: left on the left side, right on the right side,
    // centred in height.
    const float px = left ? x + inset : x + m - inset - p;
    const float py = y + (o - p) / 2.0f;
    list->AddRectFilled(ImVec2(px, py), ImVec2(px + p, py + p), Rgba(48, 60, 96, 255), 0.18f * p);
    if (s.portraitReady[side][i] != 0 && g_cardTextures[side] != 0) {
        // Cell i spans i/6 to (i+1)/6 of the texture, so i = 2 reads 0.333 to 0.5. Swapping the
        // two u values at the corners is what mirrors the right side's picture.
        const float u0 = float(i) / 6.0f;
        const float u1 = float(i + 1) / 6.0f;
        list->AddImageRounded(g_cardTextures[side], ImVec2(px, py), ImVec2(px + p, py + p),
                              ImVec2(left ? u0 : u1, 0.0f), ImVec2(left ? u1 : u0, 1.0f), IM_COL32_WHITE, 0.18f * p);
    } else {
        char number[8];
        std::snprintf(number, sizeof number, "%u", unsigned(s.speciesShown[side][i]));
        const float size = 0.32f * p;
        const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, number);
        list->AddText(font, size, ImVec2(px + (p - extent.x) / 2.0f, py + (p - extent.y) / 2.0f),
                      Rgba(255, 255, 255, 176), number);
    }
    if ((card.flags & kCardSubstitute) != 0) {
        list->AddRect(ImVec2(px, py), ImVec2(px + p, py + p), Rgba(255, 255, 255, 192), 0.18f * p, 0,
                      std::max(1.0f, 0.05f * p));
    }

    // The text column beside the portrait.
    const float cx = left ? px + p + inset : x + inset;
    // Both branches come to m - 3 * inset - p, so the column is equally wide on either side: 214.1
    // - 30.3 - 72.8 = 111 in the example above.
    const float cw = left ? x + m - inset - cx : px - inset - cx;
    // The height inside the insets is split into seven equal lines, about 21.2 pixels each for o =
    // 168.5. Line n starts at z + n * q.
    const float q = (o - 2.0f * inset) / 7.0f;
    const float a = 0.86f * q;
    const float z = y + inset;
    const ImU32 text = Rgba(255, 255, 255, alpha);

    // Line 0: nickname, gender sign, level.
    char level[8];
    std::snprintf(level, sizeof level, "L%u", unsigned(card.level));
    const float levelWidth = TextWidth(font, 0.8f * a, level);
    // The level is right-aligned and measured first, because its width limits the room of the
    // nickname.
    list->AddText(font, 0.8f * a, ImVec2(cx + cw - levelWidth, z + 0.15f * a), Rgba(208, 208, 208, alpha), level);
    const Field nickname(s.nicknames[side][i]);
    float nameRoom = cw - levelWidth - inset;
    const uint8_t gender = s.genderClass[side][i];
    OverlayGlyphIcon icon;
    // Only classes 1 and 2 have a sign. The icon is filled in only if the lookup is reached and
    // succeeds, so it must be read only when sign is true; otherwise the name keeps the whole
    // room.
    const bool sign = (gender == 1 || gender == 2) && overlay_font_glyph_icon(gender == 1 ? 169 : 190, &icon);
    if (sign) {
        // Reserves the 0.2 a gap and the icon's width. The sign is drawn 1.1 a high, so its width
        // is ratio times that.
        nameRoom -= 0.2f * a + icon.ratio * 1.1f * a;
    }
    overlay_draw_text_fit(list, font, cx, z, a, nameRoom, nickname.text, text);
    if (sign) {
        // The sign follows the end of a short name. A name wider than its room is fitted into it,
        // so the smaller of the two widths marks where it ends.
        const float ix = cx + std::min(nameRoom, TextWidth(font, a, nickname.text)) + 0.2f * a;
        const float iy = z + 0.42f * a - 0.55f * a;
        list->AddImage(icon.texture, ImVec2(ix, iy), ImVec2(ix + icon.ratio * 1.1f * a, iy + 1.1f * a), ImVec2(0, 0),
                       ImVec2(1, 1), text);
    }

    // Line 1: the HP bar, the status dot, and on the viewer's side the numbers.
    const bool viewer = s.viewer == uint32_t(side);
    const float h = 0.42f * q;
    const float lineTop = z + q;
    const float barTop = lineTop + (q - h) / 2.0f;
    char hpText[16];
    std::snprintf(hpText, sizeof hpText, "%u/%u", unsigned(card.hp), unsigned(card.maxHp));
    const float hpSize = 0.75f * a;
    const float hpWidth = TextWidth(font, hpSize, hpText);
    // 2.2 h is kept for the status dot, which reaches 1.5 h past the bar (centre 0.9 h, radius 0.6
    // h). The viewer's bar also gives way to the numbers, but not below 0.3 of the column: with cw
    // = 111 and h = 8.9, numbers 50 wide leave 41.4, while numbers 70 wide would leave 21.4 and
    // the bar stays at 33.3.
    const float w = viewer ? std::max(cw - 2.2f * h - hpWidth, 0.3f * cw) : cw - 2.2f * h;
    list->AddRectFilled(ImVec2(cx, barTop), ImVec2(cx + w, barTop + h), Rgba(48, 48, 48, 255), h / 2.0f);
    // The fill is taken in 480ths of the bar, so 240 covers half of w. At zero nothing is drawn.
    const float filled = w * float(hp_bar_fill(card.hp, card.maxHp, 480)) / 480.0f;
    if (filled > 0.0f) {
        static const ImU32 kBar[3] = {IM_COL32(72, 216, 96, 255), IM_COL32(248, 208, 48, 255),
                                      IM_COL32(240, 72, 56, 255)};
        list->AddRectFilled(ImVec2(cx, barTop), ImVec2(cx + filled, barTop + h), kBar[HpBarColour(card.hp, card.maxHp)],
                            h / 2.0f);
    }
    if (card.status != 0) {
        list->AddCircleFilled(ImVec2(cx + w + 0.9f * h, barTop + h / 2.0f), 0.6f * h,
                              Rgb(card_status_color(card.status), 255));
    }
    if (viewer) {
        list->AddText(font, hpSize, ImVec2(cx + cw - hpWidth, lineTop + (q - hpSize) / 2.0f), text, hpText);
    }

    // Lines 2-5: the moves seen; "-" for one not seen yet (the viewer's empty slots stay blank).
    for (int k = 0; k < 4; k++) {
        const float top = z + float(2 + k) * q;
        // On the side that is not the viewer's, an empty slot and an unseen move both show "-", so
        // the dashes do not tell how many moves the creature has.
        if (card_move_revealed(card, k) != 0) {
            const Field name(s.moveNames[side][i][k]);
            overlay_draw_text_squeezed(list, font, cx, top, q, cw, name.text,
                                       Rgb(type_color_light(s.moveTypes[side][i][k]), alpha));
        } else if (card.moves[k] != 0 || !viewer) {
            overlay_draw_text_squeezed(list, font, cx, top, q, cw, "-", Rgba(255, 255, 255, 112));
        }
    }

    // Line 6: the Speed range and the held item.
    const float top = z + 6.0f * q;
    const float size = 0.85f * a;
    const StatRange range = s.speedShown[side][i];
    char speed[40];
    const char* label = port_text_en("PORT_SUMMARY_SPEED");
    // A range whose ends agree prints as one number, "70" rather than "70-70".
    if (stat_range_lowest(range) == stat_range_highest(range)) {
        std::snprintf(speed, sizeof speed, "%s %u", label, unsigned(stat_range_lowest(range)));
    } else {
        std::snprintf(speed, sizeof speed, "%s %u-%u", label, unsigned(stat_range_lowest(range)),
                      unsigned(stat_range_highest(range)));
    }
    overlay_draw_text_fit(list, font, cx, top, size, cw, speed, Rgba(144, 216, 255, alpha));
    const Field item(s.itemNames[side][i]);
    if (item.text[0] != '\0') {
        const float speedWidth = TextWidth(font, size, speed);
        // What is left beside the Speed text after a gap of 0.6 of the text size. It can be zero
        // or negative when the Speed text fills the line; the item is then left out.
        const float room = cw - (speedWidth + 0.6f * size);
        const float itemWidth = TextWidth(font, size, item.text);
        // The scale that makes the item fit, at most 1. With room 40, an item 45 wide gets 0.89
        // and is drawn smaller; one 60 wide gets 0.67, below the 0.8 limit, and is squeezed
        // instead.
        float b = itemWidth > 0.0f ? room / itemWidth : 1.0f;
        b = b > 1.0f ? 1.0f : b;
        const ImU32 colour = Rgba(248, 216, 120, alpha);
        if (b >= 0.8f) {
            // The shift down by 0.8 * size * (1 - b) keeps the point at 0.8 of the text height at
            // the same y for every b, so a shrunken item stays level with the Speed text.
            list->AddText(font, size * b, ImVec2(cx + cw - itemWidth * b, top + 0.8f * size * (1.0f - b)), colour,
                          item.text);
        } else if (room > 0.0f) {
            // The box is chosen so that 0.86 of it, the ratio between a and q, equals 0.8 * size.
            // The y offset is the shift for b = 0.8, less half of what the box exceeds that text
            // height by.
            const float box = 0.8f * size / 0.86f;
            overlay_draw_text_squeezed(list, font, cx + speedWidth + 0.6f * size,
                                       top + 0.8f * 0.2f * size - (box - 0.8f * size) / 2.0f, box, room, item.text,
                                       colour);
        }
    }
}

// Draw does the whole work on each frame: it prepares the portrait targets, takes the snapshot,
// checks that the margins are wide enough, then opens a window over the whole viewport and draws
// the cards into its draw list. The early returns all come before ImGui::Begin and the pushes, so
// nothing is left open on the stacks.
class SummaryBarsWindow : public Vev::GuiWindow {
public:
    SummaryBarsWindow() : Vev::GuiWindow(Setting::kSummaryBarsOverlay.key, "Summary bars") {}

    void Draw() override {
        if (enh_summary_bars_enabled() == 0) {
            return;
        }
        // Comes before the snapshot is taken, so the portrait buffers get made even while there is
        // no snapshot to show.
        PrepareCardTargets();
        SummarySnapshot s;
        if (enh_take_summary(&s) == 0) {
            return;
        }
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        const float x0 = viewport->Pos.x;
        const float y0 = viewport->Pos.y;
        const float W = viewport->Size.x;
        const float H = viewport->Size.y;
        if (W <= 0.0f || H <= 0.0f) {
            return;
        }
        // The picture counts as 16:9 only in widescreen with reader mode 0, else as 4:3. Its width
        // is capped at the window's, so the margin f is never negative: 1920x1080 with a 4:3
        // picture gives (1920 - 1440) / 2 = 240.
        const float aspect = engine_is_widescreen() && s.readerMode == 0 ? 16.0f / 9.0f : 4.0f / 3.0f;
        const float f = (W - std::min(aspect * H, W)) / 2.0f;
        // At this limit the card width below is 0.18 H - 0.024 H = 0.156 H, which is the card
        // height, so a card is never narrower than it is high.
        if (0.18f * H > f) {
            return;
        }

        ImGui::SetNextWindowPos(ImVec2(x0, y0));
        ImGui::SetNextWindowSize(ImVec2(W, H));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        ImGui::Begin("##summarybars", nullptr, kOverlayWindowFlags);
        ImGui::PopStyleVar(2);
        // Just above the game view: this window and then the game view's root to the back.
        ImGui::BringWindowToDisplayBack(ImGui::GetCurrentWindow());
        float top = y0;
        if (ImGuiWindow* game = ImGui::FindWindowByName("Main Game")) {
            ImGuiWindow* root = game->RootWindow != nullptr ? game->RootWindow : game;
            // Each call puts its window at the very back, so the later one ends up lowest. In the
            // other order the game view would cover the bars.
            ImGui::BringWindowToDisplayBack(root);
            if ((root->Flags & ImGuiWindowFlags_MenuBar) != 0) {
                // Only the clip rectangle starts below the menu bar. The cards are still placed
                // from y0, so the bar can cut into the first card but does not move the others.
                top = std::max(y0, root->Pos.y + root->TitleBarHeight + root->MenuBarHeight);
            }
        }

        ImDrawList* list = ImGui::GetWindowDrawList();
        list->PushClipRect(ImVec2(x0, top), ImVec2(x0 + W, y0 + H), false);
        const float o = 0.156f * H;
        // Six cards fill the height: 0.012 H above, five pitches of 0.164 H and one card of 0.156
        // H end at 0.988 H, leaving 0.012 H below. A larger o or gap needs this sum checked again.
        const float pitch = o + 0.008f * H;
        // Keeps at least 0.012 H free on either side of the card; u then centres it in the margin.
        // At 1920x1080 m is 214.1 and u is 13.
        const float m = std::min(0.34f * H, f - 0.024f * H);
        const float u = (f - m) / 2.0f;
        // The font is picked for about the height of the Speed line, 17.6 pixels at 1080. If none
        // is found the current font is used and nothing is pushed, so the pop below has the same
        // condition.
        const Port::LauncherFontChoice choice = launcher_font_for_height((o / 7.0f) * 0.86f * 0.85f);
        ImFont* font = choice.font != nullptr ? choice.font : ImGui::GetFont();
        if (choice.font != nullptr) {
            ImGui::PushFont(choice.font, choice.size);
        }
        for (int side = 0; side < 2; side++) {
            // The snapshot's count is not relied on: the portrait strip has six cells and the
            // height has room for six cards.
            const int count = std::min<int>(s.sides[side].count, 6);
            const float x = side == 0 ? x0 + u : x0 + W - f + u;
            for (int i = 0; i < count; i++) {
                DrawCard(list, font, s, side, i, x, y0 + 0.012f * H + float(i) * pitch, m, o);
            }
        }
        if (choice.font != nullptr) {
            ImGui::PopFont();
        }
        list->PopClipRect();
        ImGui::End();
    }

protected:
    // Both stay empty because Draw is overridden whole and does not call them.
    void DrawElement() override {}
    void UpdateElement() override {}
};

}  // namespace

// The class is local to this file, so other code gets the window only through this function, as
// its base type.
std::shared_ptr<Vev::GuiWindow> enh_make_summary_bars_window() {
    return std::make_shared<SummaryBarsWindow>();
}
