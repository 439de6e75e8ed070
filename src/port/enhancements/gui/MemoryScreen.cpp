// The memory screen over the game picture: the hint in the corner while the panel is closed and,
// while it is open, the coming trainers with the chosen one's picture and the creatures the trainer
// memory knows of, from the memory screen's last fresh snapshot.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "fast/Fast3dWindow.h"
#include "fast/GfxRenderingAPI.h"
#include "fast/Interpreter.h"
#include "port/EngineState.h"
#include "port/enhancements/Cards.h"
#include "port/enhancements/EnhancementSettings.h"
#include "port/enhancements/Mailboxes.h"
#include "port/enhancements/gui/OverlayScreen.h"
#include "port/enhancements/gui/OverlayWindows.h"
#include "port/enhancements/gui/Overlays.h"
#include "port/lang/lang.h"
#include "port/runtime/setting_registry.h"

namespace {

// Texture handles by picture key. An entry is made only after an upload and is then reused for the
// run, so a key must go on meaning the same picture.
std::map<int32_t, ImTextureID> g_pictures;

ImU32 Rgb(CardRgb c, int a, float fade) {
    // The fade scales the alpha alone, and the clamp keeps the result within a colour byte.
    return IM_COL32(c.r, c.g, c.b, int(std::clamp(float(a) * fade, 0.0f, 255.0f)));
}

// Draws one creature's row: picture at the left, then name, level with item, and speed on three
// lines, and the moves at the right. Level, item, speed and moves are each left out when the
// snapshot has none.
void DrawEntry(const OverlayScreen& v, const MemoryScreenEntry& e, float top, float rowHeight) {
    const float s = std::min(40.0f, rowHeight - 6.0f);
    const float x0 = 250.0f + s + 8.0f;
    v.Box(246.0f, top - 2.0f, 608.0f, top + rowHeight - 6.0f, v.Faded(32, 40, 64, 192), 4.0f);
    v.Box(250.0f, top, 250.0f + s, top + s, v.Faded(48, 60, 96, 255), 6.0f);
    if (const ImTextureID picture = overlay_picture_texture(e.picture)) {
        v.list->AddImageRounded(picture, v.At(250.0f, top), v.At(250.0f + s, top + s), ImVec2(0, 0), ImVec2(1, 1),
                                v.Faded(255, 255, 255, 255), 6.0f * v.k);
    } else {
        // With no texture yet, the species number, padded to three digits, is centred in the
        // picture's square.
        char number[8];
        std::snprintf(number, sizeof number, "%03u", unsigned(e.species));
        v.Text(250.0f + (s - v.Width(13.0f, number)) / 2.0f, top + (s - 13.0f) / 2.0f, 13.0f, 0.0f, number,
               v.Faded(208, 216, 240, 255));
    }
    const OverlayField<32> name(e.name);
    v.Text(x0, top, 14.0f, 414.0f - x0, name.text, v.Faded(255, 255, 255, 255));
    // The item follows the level on the same line, or takes its place at the left when the level
    // is 0.
    float itemX = x0;
    if (e.level != 0) {
        char level[8];
        std::snprintf(level, sizeof level, "L%u", unsigned(e.level));
        v.Text(x0, top + 15.0f, 12.0f, 0.0f, level, v.Faded(224, 224, 224, 255));
        itemX = x0 + v.Width(12.0f, level) + 10.0f;
    }
    const OverlayField<34> item(e.item);
    if (item.text[0] != '\0') {
        // The item gets what is left before x 408, and is dropped when a wide level text leaves no
        // room.
        const float room = std::min(v.Width(12.0f, item.text), 408.0f - itemX);
        if (room > 0.0f) {
            v.Text(itemX, top + 15.0f, 12.0f, room, item.text, v.Faded(248, 216, 120, 255));
        }
    }
    if (e.speedKnown != 0) {
        char speed[40];
        const char* label = port_text_en("PORT_SUMMARY_SPEED");
        // Equal bounds are shown as one number; 90 and 110 are shown as 90-110.
        if (e.speedLowest == e.speedHighest) {
            std::snprintf(speed, sizeof speed, "%s %u", label, unsigned(e.speedLowest));
        } else {
            std::snprintf(speed, sizeof speed, "%s %u-%u", label, unsigned(e.speedLowest), unsigned(e.speedHighest));
        }
        v.Text(x0, top + 28.0f, 12.0f, 414.0f - x0, speed, v.Faded(144, 216, 255, 255));
    }
    for (int j = 0; j < 4; j++) {
        const OverlayField<32> move(e.moves[j]);
        if (move.text[0] == '\0') {
            continue;
        }
        // A move given as "-" is drawn in half-transparent white, with no type colour.
        const bool unseen = std::strcmp(move.text, "-") == 0;
        const ImU32 colour = unseen ? v.Faded(255, 255, 255, 128) : Rgb(type_color_light(e.moveTypes[j]), 255, v.fade);
        // Two columns of two: move 0 is at x 420, move 1 at 512, and moves 2 and 3 sit 19 units
        // below them.
        v.Text(420.0f + 92.0f * float(j % 2), top + 3.0f + 19.0f * float(j / 2), 14.0f, 86.0f, move.text, colour);
    }
}

void DrawPanel(OverlayScreen& v, const MemoryScreenSnapshot& s) {
    // The panel grows out of its centre at (320, 242). At d = 0.5 its corner is at (172, 141) and
    // its size is 296 by 202; at d = 1 it is the full 592 by 404 from (24, 40).
    const float d = s.opening > 0.0f ? std::min(s.opening, 1.0f) : 0.0f;
    v.list->AddRectFilled(v.At(24.0f + 296.0f * (1.0f - d), 40.0f + 202.0f * (1.0f - d)),
                          v.At(24.0f + 296.0f * (1.0f - d) + 592.0f * d, 40.0f + 202.0f * (1.0f - d) + 404.0f * d),
                          IM_COL32(8, 12, 24, 240), 6.0f * v.k);
    if (d >= 1.0f) {
        v.Box(24.0f, 40.0f, 616.0f, 42.0f, IM_COL32(248, 216, 48, 255));
    }
    // Until the fade begins only the background and its gold line are drawn. Written as a
    // negation, the test also stops on a value that is not a number.
    if (!(s.fade > 0.0f)) {
        return;
    }
    // Set before any contents are drawn, because DrawEntry hands it on to Rgb for the move
    // colours.
    v.fade = std::min(s.fade, 1.0f);

    v.Text(40.0f, 50.0f, 18.0f, 400.0f, port_text_en("PORT_MEMORY_TITLE"), v.Faded(255, 255, 255, 255));
    const char* back = port_text_en("PORT_MEMORY_BACK");
    v.Text(600.0f - v.Width(14.0f, back), 54.0f, 14.0f, 0.0f, back, v.Faded(192, 192, 192, 255));

    // The trainers; the chosen row is one of those drawn, or none.
    const int rows = std::min(s.rows, 8);
    const bool chosen = s.chosen >= 0 && s.chosen < rows;
    // Draw has already turned away snapshots with no rows, so this never divides by zero. Eight
    // rows would allow 44 units each, and the limit keeps them at 40.
    const float r = std::min(40.0f, 352.0f / float(rows));
    for (int i = 0; i < rows; i++) {
        const float y = 82.0f + float(i) * r;
        if (chosen && i == s.chosen) {
            v.Box(32.0f, y - 3.0f, 228.0f, y - 7.0f + r, v.Faded(48, 80, 144, 255), 4.0f);
        }
        // A trainer not yet met is dimmed and shows a placeholder, so the name is not given away.
        const int alpha = s.met[i] != 0 ? 255 : 144;
        char number[8];
        std::snprintf(number, sizeof number, "%d", i + 1);
        v.Text(38.0f, y + 2.0f, 14.0f, 0.0f, number, v.Faded(192, 192, 192, alpha));
        const OverlayField<32> name(s.names[i]);
        v.Text(62.0f, y + 2.0f, 14.0f, 162.0f, s.met[i] != 0 ? name.text : port_text_en("PORT_MEMORY_NOT_MET"),
               v.Faded(255, 255, 255, alpha));
    }
    v.Box(236.0f, 78.0f, 238.0f, 432.0f, v.Faded(64, 72, 96, 255));
    if (!chosen) {
        return;
    }

    // The chosen trainer: picture, name, and the creatures seen.
    const ImTextureID picture = overlay_picture_texture(s.picture);
    if (picture) {
        v.Box(250.0f, 82.0f, 302.0f, 134.0f, v.Faded(48, 60, 96, 255), 6.0f);
        v.list->AddImageRounded(picture, v.At(250.0f, 82.0f), v.At(302.0f, 134.0f), ImVec2(0, 0), ImVec2(1, 1),
                                v.Faded(255, 255, 255, 255), 6.0f * v.k);
    }
    // The name is held back here as well until the trainer is met.
    if (s.met[s.chosen] != 0) {
        const OverlayField<32> name(s.names[s.chosen]);
        if (picture) {
            v.Text(314.0f, 99.0f, 18.0f, 290.0f, name.text, v.Faded(255, 255, 255, 255));
        } else {
            v.Text(250.0f, 82.0f, 18.0f, 354.0f, name.text, v.Faded(255, 255, 255, 255));
        }
    }
    // The list moves up from 142 to 112 when there is no picture to clear.
    const float top = picture ? 142.0f : 112.0f;
    const int entries = std::min(s.entries, 6);
    if (entries <= 0) {
        v.Text(250.0f, top, 14.0f, 354.0f, port_text_en("PORT_MEMORY_TEAM_UNKNOWN"), v.Faded(160, 160, 160, 255));
        return;
    }
    // Six entries under a picture have 294 / 6 = 49 units each, so the 48 limit applies and the
    // last one still ends above 436.
    const float t = std::min(48.0f, (436.0f - top) / float(entries));
    for (int e = 0; e < entries; e++) {
        DrawEntry(v, s.team[e], top + float(e) * t, t);
    }
}

class MemoryScreenWindow : public Vev::GuiWindow {
public:
    MemoryScreenWindow() : Vev::GuiWindow(Setting::kTrainerMemoryOverlay.key, "Trainer memory") {}

    void Draw() override {
        MemoryScreenSnapshot s;
        // The tests run left to right: the snapshot is not taken while the feature is off, and its
        // rows are read only once it has been filled.
        if (enh_trainer_memory_enabled() == 0 || enh_take_memory_screen(&s) == 0 || s.rows <= 0) {
            return;
        }
        OverlayFrame frame(12.0f);
        // The screen is used only after the frame reports that it is ready.
        if (!frame.Ready()) {
            return;
        }
        if (s.open == 0) {
            overlay_draw_corner_hint(frame.Screen(), port_text_en("PORT_MEMORY_HINT"));
        } else {
            DrawPanel(frame.Screen(), s);
        }
    }

protected:
    // Draw is overridden and does all the drawing itself, so the two element hooks stay empty.
    void DrawElement() override {}
    void UpdateElement() override {}
};

}  // namespace

// Returns the texture for a picture key, uploading it on first use. 0 means no picture for now,
// and callers must cope with it: DrawEntry shows a number and DrawPanel closes up the layout.
ImTextureID overlay_picture_texture(int32_t key) {
    if (key < 0) {
        return ImTextureID(0);
    }
    if (auto found = g_pictures.find(key); found != g_pictures.end()) {
        return found->second;
    }
    int32_t width = 0;
    int32_t height = 0;
    const uint32_t* pixels = enh_picture_get(key, &width, &height);
    auto window = engine_get_window();
    // The window holds the interpreter weakly; the lock keeps it alive until this function
    // returns, and gives null if it is already gone.
    auto interpreter = window != nullptr ? window->GetInterpreterWeak().lock() : nullptr;
    if (pixels == nullptr || interpreter == nullptr) {
        return ImTextureID(0);  // nothing cached: a later frame tries again
    }
    Fast::GfxRenderingAPI* api = interpreter->GetRenderingApi();
    // Made only after both checks above, so a failed attempt leaves no texture behind.
    const uint32_t texture = api->NewTexture();
    // The sampler and upload calls below are not given the texture's id, so it has to be selected
    // before them.
    api->SelectTexture(0, texture);
    api->SetSamplerParameters(0, true, 0, 0);
    api->UploadTexture(reinterpret_cast<const uint8_t*>(pixels), uint32_t(width), uint32_t(height));
    const ImTextureID handle = ImTextureID(api->GetGuiTextureHandle(texture));
    // Stored last, once the upload has been made, so later frames skip all of this.
    g_pictures[key] = handle;
    return handle;
}

void enh_overlays_pictures_reset_for_tests() {
    // The next request for each key then fetches and uploads its picture again.
    g_pictures.clear();
}

std::shared_ptr<Vev::GuiWindow> enh_make_memory_screen_window() {
    return std::make_shared<MemoryScreenWindow>();
}
