// The launcher's graphics page: window or fullscreen (the picture shape in the handheld layout),
// the internal resolution, scaling, anti-aliasing, VSync, smooth motion, frame skipping, the text
// font, and the "Recommended" and "Low-power" presets (the recommendation: GpuClassification.h);
// smooth motion is one row, off, 60, 120 or 144 Hz (gPort.Interpolate, gPort.InterpolationRate); and the first-run application of the
// recommendation. Every choice is written to its setting in the frame it is made.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL3/SDL_video.h>
#include <imgui_internal.h>
#include <spdlog/spdlog.h>

#include "fast/Fast3dWindow.h"
#include "port/EngineSettings.h"
#include "port/EngineState.h"
#include "port/launcher/LauncherStyle.h"
#include "port/launcher/LauncherWindow.h"
#include "port/runtime/setting_registry.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace Port {

namespace {

// Mode 0 matches the window and ignores the value, mode 1 takes a multiple of 240 lines, mode 2 a
// fixed number of lines.
struct ResolutionChoice {
    int mode;
    int value;
};

// This order is both the order of the drop-down list and the path of the arrow buttons.
// DrawResolutionControl puts its separators before entries 1 and 7, the first multiple and the
// first fixed height, so an inserted entry means moving those numbers too.
constexpr ResolutionChoice kChoices[] = {{0, 0},   {1, 1},   {1, 2},    {1, 3},    {1, 4},    {1, 5},
                                         {1, 6},   {2, 480}, {2, 720},  {2, 1080}, {2, 1440}, {2, 2160}};
constexpr int kChoiceCount = static_cast<int>(std::size(kChoices));

// Null while there is no window or context, so callers have to test the result before writing
// through it.
std::shared_ptr<Vev::Config> Configuration() {
    if (const auto window = engine_get_window()) {
        if (const auto context = window->GetContext()) {
            return context->GetChildren().GetFirst<Vev::Config>();
        }
    }
    return nullptr;
}

SDL_Window* FirstWindow() {
    int count = 0;
    SDL_Window** windows = SDL_GetWindows(&count);
    SDL_Window* window = windows != nullptr && count > 0 ? windows[0] : nullptr;
    SDL_free(windows);
    return window;
}

// The lines of the desktop mode of the first window's display; 0 when unknown.
int DisplayLines() {
    SDL_Window* window = FirstWindow();
    const SDL_DisplayMode* mode = window != nullptr ? SDL_GetDesktopDisplayMode(SDL_GetDisplayForWindow(window)) : nullptr;
    if (mode == nullptr || mode->h < 1) {
        return 0;
    }
    // Scaled by the pixel density so that the result compares with the internal resolution, which
    // is counted in real pixels.
    return static_cast<int>(std::lround(mode->h * std::max(mode->pixel_density, 1.0f)));
}

// Stores the sample count and also hands it to the running window, so the change does not wait for
// a restart. Without a window it is only stored.
void SetLiveMsaa(int samples) {
    Setting::Set(Setting::kMsaa, samples);
    if (const auto window = engine_get_window()) {
        window->SetMsaaLevel(samples);
    }
}

}  // namespace

// Compares only the field that the current mode uses, so a height left over from earlier does not
// disturb a multiple. Returns -1 for values outside the list, such as a fixed height of 900, which
// the page shows as "Custom".
int ResolutionChoiceIndex(const ResolutionSettings& r) {
    for (int i = 0; i < kChoiceCount; i++) {
        const ResolutionChoice& c = kChoices[i];
        if (c.mode == r.mode && (c.mode == 0 || (c.mode == 1 && c.value == r.multiple) || (c.mode == 2 && c.value == r.height))) {
            return i;
        }
    }
    return -1;
}

// Changes the scaling along with the mode. Going from "match window" to 3x sets Integer scaling
// (0); going on to 1080 lines finds Integer still set and turns it into Smooth (2). If Sharp was
// picked in between, it is kept. Starting from the stored settings preserves the fields not
// touched here.
void ApplyResolutionChoice(int mode, int value) {
    ResolutionSettings r = engine_read_resolution();
    if (mode == 1 && r.mode != 1) {
        r.upscale = 0;
        r.mode = 1;
        r.multiple = value;
    } else if (mode != 1 && r.mode == 1 && r.upscale == 0) {
        r.upscale = 2;
        r.mode = mode;
        if (mode == 2) {
            r.height = value;
        }
    } else {
        // Reached when the switch into or out of multiples needs no new scaling, so the player's
        // own choice stays.
        r.mode = mode;
        if (mode == 1) {
            r.multiple = value;
        } else if (mode == 2) {
            r.height = value;
        }
    }
    engine_store_resolution(r);
}

// Resolution, samples, VSync and frame skipping go straight to their settings, while smooth motion
// goes into mSettings and is announced through mSettingsChanged. The smooth motion rate is left as
// it was.
void LauncherWindow::ApplyGraphicsPreset(int mode, int value, int samples, bool smooth) {
    ApplyResolutionChoice(mode, value);
    ResolutionSettings r = engine_read_resolution();
    // Has to follow ApplyResolutionChoice, which sets Integer scaling on entering a multiple; in
    // the other order the preset would end up with Integer instead of Smooth.
    r.upscale = 2;
    engine_store_resolution(r);
    SetLiveMsaa(samples);
    Setting::Set(Setting::kVsync, true);
    Setting::Set(Setting::kFrameSkip, true);
    mSettings->smoothMotion = smooth;
    mSettingsChanged = true;
}

// The adapter is looked up once and kept in mGpu for the descriptions, but the advice is worked
// out on every call because the window size may have changed. The returned reference points to a
// member that the next call overwrites.
const GraphicsDefaults& LauncherWindow::GraphicsRecommendation() {
    if (!mGpuKnown) {
        mGpu = DetectGpu();
        mGpuKnown = true;
    }
    mAdvice = RecommendGraphicsForWindow();
    return mAdvice;
}

void LauncherWindow::ApplyFirstRunGraphics() {
    if (!Setting::Get(Setting::kGraphicsTunePending)) {
        return;
    }
    // Cleared before anything is applied, so the recommendation is applied once and later choices
    // by the player are not overwritten at the next start.
    Setting::Clear(Setting::kGraphicsTunePending);
    const GraphicsDefaults advice = GraphicsRecommendation();
    ApplyResolutionChoice(advice.resolutionMode, advice.resolutionValue);
    ResolutionSettings r = engine_read_resolution();
    r.upscale = 2;
    engine_store_resolution(r);
    SetLiveMsaa(advice.msaa);
    mSettings->smoothMotion = advice.smoothMotion;
    mSettingsChanged = true;
    // mGpu is filled by GraphicsRecommendation, so the text can only be made after that call.
    const std::string line = DescribeGraphics(mGpu, advice);
    spdlog::info("Graphics for this computer: {}", line);
    std::fprintf(stderr, "[graphics] for this computer: %s (graphics memory %.1f GB, system %.1f GB)\n", line.c_str(),
                 static_cast<double>(mGpu.videoMemory) / (1ull << 30),
                 static_cast<double>(mGpu.systemMemory) / (1ull << 30));
    // Writes the cleared flag together with the new values; the save at the end of
    // DrawGraphicsPage does not cover this path.
    CVarSave();
}

// Coordinates are in the launcher's unscaled layout units. The label starts at 30 and the
// description at 576, leaving the space from 206 on for the row's control.
void LauncherWindow::RowCaption(float y, const char* label, const std::string& description) {
    DrawText(30.0f, y + 5.0f, label, LauncherFont::Body, kMainText);
    DrawText(576.0f, y + 1.0f, description, LauncherFont::Small, kDimText);
}

// "On" is the first choice, so a result of 0 means on and 1 means off; callers take a negative
// result as no choice made.
int LauncherWindow::OnOffRow(const char* id, bool on, float y) {
    return ChoiceRow(id, {"On", "Off"}, on ? 0 : 1, 206.0f, y, 64.0f);
}

// Both layouts only pick an index into kChoices, which is applied at the end if it differs from
// the current one. The index is -1 while the stored resolution is not in the list.
void LauncherWindow::DrawResolutionControl(float y, const ResolutionSettings& r) {
    const int current = ResolutionChoiceIndex(r);
    const std::string preview = current >= 0 ? engine_resolution_label(kChoices[current].mode, kChoices[current].value)
                                             : std::string("Custom");
    int chosen = current;
    if (launcher_handheld()) {
        // Does nothing at the first entry or at "Custom", which has no entry before it.
        if (ButtonAt("<##res", 206.0f, y, 34.0f, 26.0f, LauncherFont::Body) && current > 0) {
            chosen = current - 1;
        }
        // ImGui measures in screen pixels; dividing by mScale gives layout units, needed to centre
        // the text in the 268 units between 206 and 474.
        const float w = ImGui::CalcTextSize(preview.c_str()).x / mScale;
        DrawText(206.0f + (268.0f - w) / 2.0f, y + 5.0f, preview, LauncherFont::Body, kMainText);
        if (ButtonAt(">##res", 440.0f, y, 34.0f, 26.0f, LauncherFont::Body)) {
            // "Custom" steps to the first entry. At the last entry the index cannot move, so the
            // comparison at the end would skip it; the block below stores that entry again itself.
            chosen = current < 0 ? 0 : std::min(current + 1, kChoiceCount - 1);
            if (chosen == current) {
                ApplyResolutionChoice(kChoices[chosen].mode, kChoices[chosen].value);
                mGraphicsChanged = true;
            }
        }
    } else {
        ImGui::SetCursorScreenPos(ToScreen(206.0f, y));
        ImGui::SetNextItemWidth(268.0f * mScale);
        const float font = 13.0f * mScale;
        // Pads the text to a control 26 units high: at scale 1 the 13 pixel font gets 6.5 above
        // and below.
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f * mScale, std::max(0.0f, (26.0f * mScale - font) / 2.0f)));
        const std::pair<ImGuiCol, uint32_t> colours[] = {
            {ImGuiCol_FrameBg, kLine},  {ImGuiCol_FrameBgHovered, kHover}, {ImGuiCol_Button, kLine},
            {ImGuiCol_ButtonHovered, kHover}, {ImGuiCol_PopupBg, kPanel}, {ImGuiCol_Header, kSelected},
            {ImGuiCol_HeaderHovered, kHover},
        };
        for (const auto& [slot, rgb] : colours) {
            ImGui::PushStyleColor(slot, ColourVec(rgb));
        }
        // Counts down one per drawn frame and opens the list when it reaches zero. The popup's id
        // has to be built the way BeginCombo builds it, from "##ComboPopup" seeded with the
        // combo's own id, or a different popup would be opened.
        if (mOpenResolutionFrames > 0 && --mOpenResolutionFrames == 0) {
            ImGui::OpenPopupEx(ImHashStr("##ComboPopup", 0, ImGui::GetID("##internalres")));
        }
        if (ImGui::BeginCombo("##internalres", preview.c_str(), ImGuiComboFlags_HeightLargest)) {
            for (int i = 0; i < kChoiceCount; i++) {
                if (i == 1 || i == 7) {
                    ImGui::Separator();
                }
                const std::string label = engine_resolution_label(kChoices[i].mode, kChoices[i].value);
                // Splits the label at its first blank: the first part is the selectable text, the
                // rest is drawn dimmed at the right edge. Entry 0 stays whole.
                const size_t blank = i == 0 ? std::string::npos : label.find(' ');
                const std::string head = label.substr(0, blank);
                // The index keeps the ids of the entries apart even if two first parts read the
                // same.
                ImGui::PushID(i);
                if (ImGui::Selectable(head.c_str(), i == current)) {
                    chosen = i;
                }
                if (i == current) {
                    ImGui::SetItemDefaultFocus();
                }
                if (blank != std::string::npos) {
                    const std::string rest = label.substr(blank + 1);
                    // Uses the rectangle of the item submitted last, so no other ImGui item may
                    // come between the Selectable and this line.
                    const float right = ImGui::GetItemRectMax().x - ImGui::CalcTextSize(rest.c_str()).x;
                    ImGui::GetWindowDrawList()->AddText(ImVec2(right, ImGui::GetItemRectMin().y), Colour(kDimText),
                                                        rest.c_str());
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        } else if (ImGui::IsItemFocused() && current >= 0) {
            // With the list closed but focused, left and right step through the entries without
            // opening it. They stop at both ends, and "Custom" has no neighbours to step to.
            if ((ImGui::IsKeyPressed(ImGuiKey_RightArrow) || ImGui::IsKeyPressed(ImGuiKey_GamepadDpadRight)) &&
                current + 1 < kChoiceCount) {
                chosen = current + 1;
            } else if ((ImGui::IsKeyPressed(ImGuiKey_LeftArrow) || ImGui::IsKeyPressed(ImGuiKey_GamepadDpadLeft)) &&
                       current > 0) {
                chosen = current - 1;
            }
        }
        // Pops as many colours as the table above pushed, so entries can be added there without
        // touching this line.
        ImGui::PopStyleColor(static_cast<int>(std::size(colours)));
        ImGui::PopStyleVar();
    }
    if (chosen != current && chosen >= 0) {
        ApplyResolutionChoice(kChoices[chosen].mode, kChoices[chosen].value);
        mGraphicsChanged = true;
    }
}

// Draws the panel, titles and divider shared by a page and returns true in the frame in which
// "Done" is pressed. The title goes after "##", which makes the button's id differ per page while
// the label still reads "Done".
bool LauncherWindow::PageFrame(float top, float width, const char* title, float subtitleX, const char* subtitle) {
    FillRect(16.0f, top, 16.0f + width, top + 366.0f, kPanel, 8.0f);
    ImGui::GetWindowDrawList()->AddRect(ToScreen(16.0f, top), ToScreen(16.0f + width, top + 366.0f), Colour(kLine),
                                        8.0f * mScale);
    DrawText(30.0f, top + 14.0f, title, LauncherFont::Body, kMainText);
    DrawText(subtitleX, top + 15.0f, subtitle, LauncherFont::Small, kDimText);
    const std::string done = std::string("Done##") + title;
    const bool pressed = ButtonAt(done.c_str(), 16.0f + width - 108.0f, top + 9.0f, 94.0f, 26.0f);
    FillRect(16.0f, top + 44.0f, 16.0f + width, top + 45.0f, kLine);
    return pressed;
}

void LauncherWindow::DrawGraphicsPage(float top, float width) {
    // The rows raise this flag when they change a setting, and the end of the function saves if it
    // is up. It has to be lowered before any row is drawn.
    mGraphicsChanged = false;
    if (PageFrame(top, width, "GRAPHICS", 126.0f, "Changes apply at once and are kept for the next start.")) {
        mPageGraphics = false;
        // The page opens on the Picture tab next time.
        mGraphicsTab = 0;
        return;
    }
    // The environment variable is looked at once, so it picks the starting tab without holding the
    // player there. A number other than 0 selects Font; text that is no number counts as 0.
    if (!mGraphicsTabApplied) {
        mGraphicsTabApplied = true;
        if (Vev::Platform::EnvironmentHas("PORT_LAUNCHER_GRAPHICS_TAB")) {
            mGraphicsTab = std::atoi(Vev::Platform::EnvironmentValue("PORT_LAUNCHER_GRAPHICS_TAB").c_str()) != 0 ? 1 : 0;
        }
    }
    const char* tabs[] = {"Picture", "Font"};
    for (int i = 0; i < 2; i++) {
        const bool on = mGraphicsTab == i;
        if (ColourButtonAt(tabs[i], 16.0f + width - 288.0f + 90.0f * static_cast<float>(i), top + 9.0f, 84.0f, 26.0f,
                           on ? kSelected : kLine, on ? kSelected : kHover)) {
            mGraphicsTab = i;
        }
    }
    float y = top + 58.0f;
    if (mGraphicsTab == 1) {
        RowCaption(y, "Text font", "Letters of the Portuguese, Japanese\nand Korean translations. Pop is a prototype.");
        // Stored values other than 1 show as "Unifont".
        const int font = Setting::Get(Setting::kTextFont) == 1 ? 1 : 0;
        const int chosen = ChoiceRow("textfont", {"Unifont", "Pop"}, font, 206.0f, y, 84.0f);
        if (chosen >= 0 && chosen != font) {
            Setting::Set(Setting::kTextFont, chosen);
            mGraphicsChanged = true;
        }
    } else {
        DrawPictureRows(top, width);
    }
    // Written only in frames where a choice changed, not on every drawn frame.
    if (mGraphicsChanged) {
        CVarSave();
    }
}

void LauncherWindow::DrawPictureRows(float top, float width) {
    LauncherSettings& s = *mSettings;
    float y = top + 58.0f;
    if (launcher_handheld()) {
        RowCaption(y, "Screen", s.aspect == 1 ? "16:9: 3D scenes show more at the sides." : "4:3: the N64's picture shape.");
        const int chosen = ChoiceRow("aspect", {"4:3", "16:9"}, s.aspect == 1 ? 1 : 0, 206.0f, y, 64.0f);
        if (chosen >= 0 && chosen != s.aspect) {
            s.aspect = chosen;
            mSettingsChanged = true;
        }
    } else {
        RowCaption(y, "Display", "Fullscreen is borderless;\nF11 switches in-game.");
        const auto config = Configuration();
        const bool fullscreen = Setting::ReadSetting(config.get(), Setting::kWindowFullscreen);
        const int chosen = ChoiceRow("display", {"Windowed", "Fullscreen"}, fullscreen ? 1 : 0, 206.0f, y, 96.0f);
        // This setting lives in the configuration rather than among the console variables, so it
        // is saved here and does not raise mGraphicsChanged.
        if (chosen >= 0 && (chosen == 1) != fullscreen && config) {
            Setting::WriteSetting(*config, Setting::kWindowFullscreen, chosen == 1);
            config->Save();
        }
    }
    y += 37.0f;

    const ResolutionSettings r = engine_read_resolution();
    // The lines asked for: 5x gives 1200. Matching the window gives 0, which never triggers the
    // warning below.
    const int requested = r.mode == 1 ? r.multiple * 240 : r.mode == 2 ? r.height : 0;
    int w = 0;
    int h = 0;
    engine_game_view_size(&w, &h);
    const int display = DisplayLines();
    char description[128];
    // Skipped when the display's height is unknown (0). On a 1080-line display, 6x asks for 1440
    // lines and the text suggests 1080p; below 1080 lines it suggests 720p, and from 1440 up
    // 1440p.
    if (requested > display && display > 0) {
        std::snprintf(description, sizeof(description), "Taller than this display (%d lines):\nslower, hardly sharper. Try %dp.",
                      display, display < 1080 ? 720 : display < 1440 ? 1080 : 1440);
    } else if (w >= 1) {
        std::snprintf(description, sizeof(description), "Draws %d x %d.\nLower it if the game is slow.", w, h);
    } else {
        std::snprintf(description, sizeof(description), "Lower it if the game is slow.");
    }
    RowCaption(y, "Internal resolution", description);
    DrawResolutionControl(y, r);
    y += 37.0f;

    RowCaption(y, "Scaling", r.mode == 0 ? "Not used: the picture already\nmatches the window."
                                         : "How the picture is stretched to the window.\nInteger: largest whole multiple, black borders.");
    ImGui::BeginDisabled(r.mode == 0);
    // While the picture matches the window the row is disabled and shows "Smooth", whatever
    // scaling is stored.
    const int scaling = ChoiceRow("scaling", {"Integer", "Sharp", "Smooth"}, r.mode == 0 ? 2 : r.upscale, 206.0f, y, 84.0f);
    ImGui::EndDisabled();
    if (scaling >= 0 && r.mode != 0 && scaling != r.upscale) {
        // Read again rather than taken from r, because the resolution control may have stored a
        // new mode in this same frame, which writing r back would undo.
        ResolutionSettings changed = engine_read_resolution();
        changed.upscale = scaling;
        engine_store_resolution(changed);
        mGraphicsChanged = true;
    }
    y += 37.0f;

    const int msaaValue = Setting::Get(Setting::kMsaa);
    // Turns the sample count into the position in the row; counts other than 2, 4 and 8 show as
    // "Off".
    const int msaa = msaaValue == 8 ? 3 : msaaValue == 4 ? 2 : msaaValue == 2 ? 1 : 0;
    RowCaption(y, "Anti-aliasing", "Smooths jagged edges.\nCosts speed on weak chips.");
    const int samples = ChoiceRow("msaa", {"Off", "2x", "4x", "8x"}, msaa, 206.0f, y, 64.0f);
    if (samples >= 0 && samples != msaa) {
        // The reverse mapping: position 0 gives 1 sample, position 2 gives 4 and position 3 gives
        // 8.
        SetLiveMsaa(1 << samples);
        mGraphicsChanged = true;
    }
    y += 37.0f;

    // Draws one on/off row, stores a changed value and moves y down to the next row, so the order
    // of calls is the order on the page.
    const auto onOff = [&](const char* label, const char* id, const Setting::Variable<bool>& setting, const char* text) {
        const bool on = Setting::Get(setting);
        RowCaption(y, label, text);
        const int chosen = OnOffRow(id, on, y);
        if (chosen >= 0 && (chosen == 0) != on) {
            Setting::Set(setting, chosen == 0);
            mGraphicsChanged = true;
        }
        y += 37.0f;
    };
    onOff("VSync", "vsync", Setting::kVsync, "Stops tearing.");
    RowCaption(y, "Smooth motion", "In-between frames for the 3D scenes, at your\ndisplay's refresh rate.");
    static constexpr int32_t kRates[] = {60, 120, 144};
    // Rounds a stored rate down to one on offer: 130 shows as 120 Hz, and anything below 120 as 60
    // Hz.
    const int rateIndex = s.smoothRate >= 144 ? 2 : s.smoothRate >= 120 ? 1 : 0;
    const int smooth = ChoiceRow("smooth", {"Off", "60 Hz", "120 Hz", "144 Hz"}, s.smoothMotion ? rateIndex + 1 : 0,
                                 206.0f, y, 64.0f);
    if (smooth == 0 && s.smoothMotion) {
        // The rate is left alone.
        s.smoothMotion = false;
        mSettingsChanged = true;
    } else if (smooth > 0 && (!s.smoothMotion || kRates[smooth - 1] != s.smoothRate)) {
        // Position 0 is "Off", hence the index one lower into kRates. The test above compares the
        // stored rate itself, so choosing 60 Hz while 90 is stored still writes 60.
        s.smoothMotion = true;
        s.smoothRate = kRates[smooth - 1];
        mSettingsChanged = true;
    }
    y += 37.0f;
    onOff("Keep full speed", "skip", Setting::kFrameSkip, "Skips frames rather than\nslowing the game down.");

    // Presets, judged on the values read for the rows above.
    const float py = top + 326.0f;
    FillRect(16.0f, py - 8.0f, 16.0f + width, py - 7.0f, kLine);
    DrawText(30.0f, py + 6.0f, "Preset:", LauncherFont::Body, kMainText);
    // This call also makes sure mGpu is filled before the tooltip describes it.
    const GraphicsDefaults& advice = GraphicsRecommendation();
    const bool vsync = Setting::Get(Setting::kVsync);
    const bool skip = Setting::Get(Setting::kFrameSkip);
    const bool sameResolution = r.mode == advice.resolutionMode &&
                                (r.mode == 0 || (r.mode == 1 && r.multiple == advice.resolutionValue) ||
                                 (r.mode == 2 && r.height == advice.resolutionValue));
    const bool recommended = sameResolution && vsync && msaaValue == advice.msaa && skip && s.smoothMotion == advice.smoothMotion;
    // Mirrors what ApplyGraphicsPreset(1, 2, 1, false) stores for the button below; if one
    // changes, the other has to follow or the button will not light up.
    const bool lowPower = r.mode == 1 && r.multiple == 2 && r.upscale == 2 && msaaValue == 1 && vsync && skip && !s.smoothMotion;
    if (ColourButtonAt("Recommended", 96.0f, py, 120.0f, 28.0f, recommended ? kSelected : kLine,
                       recommended ? kSelected : kHover)) {
        ApplyGraphicsPreset(advice.resolutionMode, advice.resolutionValue, advice.msaa, advice.smoothMotion);
        mGraphicsChanged = true;
    }
    // ImGui's hover test refers to the item submitted last, so it has to come right after its
    // button.
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Picked for this computer: %s.\nVSync and Keep full speed on.", DescribeGraphics(mGpu, advice).c_str());
    }
    if (ColourButtonAt("Low-power", 222.0f, py, 110.0f, 28.0f, lowPower ? kSelected : kLine, lowPower ? kSelected : kHover)) {
        ApplyGraphicsPreset(1, 2, 1, false);
        mGraphicsChanged = true;
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("For integrated graphics such as Intel HD 520: 2x (640 x 480), Smooth scaling,\n"
                          "anti-aliasing and Smooth motion off, VSync and Keep full speed on.");
    }
    // If the advice happens to equal the low-power values, "Recommended" is named. The text rests
    // on values read before the buttons were handled, so a press shows here in the next frame.
    DrawText(16.0f + width - 160.0f, py + 7.0f,
             std::string("Current: ") + (recommended ? "Recommended" : lowPower ? "Low-power" : "Custom"),
             LauncherFont::Small, kDimText);
}

}  // namespace Port
