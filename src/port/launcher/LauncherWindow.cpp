/*
 * Draws the launcher and edits the LauncherSettings record it was given. Draw leads to DrawFrame,
 * which fits a fixed canvas to the viewport, and then to DrawElement, which applies a file
 * dialog's answer, draws the widgets and saves the settings if mSettingsChanged was set on the
 * way. A file dialog gets a pointer to a settings string, and ApplyDialogAnswer fills it in a
 * later frame. In handheld mode ReadPadNavigation runs before the widgets and CommitPadItems after
 * them, so focus moves over the previous frame's rectangles. Play and restart are flags raised for
 * the window's owner.
 */
#include "port/launcher/LauncherWindow.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <system_error>

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_misc.h>
#include <SDL3/SDL_video.h>

#include "fast/Fast3dGui.h"
#include "fast/Fast3dWindow.h"
#include "port/Pads.h"
#include "port/launcher/FileDialog.h"
#include "port/enhancements/LanguageCodes.h"
#include "port/launcher/GameBoyCart.h"
#include "port/launcher/LauncherCards.h"
#include "port/launcher/LauncherStyle.h"
#include "port/launcher/Readiness.h"
#include "port/launcher/RomVerdict.h"
#include "port/lang/lang.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "port/save/rom/GameDataRom.h"
#include "port/save_editor/SaveEditor.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace fs = std::filesystem;

namespace Port {

namespace {

// Counts the characters of UTF-8 text by skipping continuation bytes, which have the form
// 10xxxxxx. "é" is C3 A9: C3 counts, A9 does not, so the result is 1.
size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) {
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return n;
}

constexpr FileFilter kN64Filters[2] = {{"N64 ROM (.z64)", "z64"}, {"All files", "*"}};
constexpr FileFilter kSaveFilters[2] = {{"N64 cartridge save", "flash;fla;sra;sav;bin"}, {"All files", "*"}};
constexpr FileFilter kGbFilters[2] = {{"Game Boy ROM", "gb;gbc"}, {"All files", "*"}};
constexpr FileFilter kGbSaveFilters[2] = {{"Game Boy save (.sav)", "sav"}, {"All files", "*"}};

// Holds the same codes as HasLauncherTranslation. A language listed here alone could be picked in
// the menu, but launcher_current_language would then read it as English.
constexpr const char* kAiLanguages[] = {"es", "fr", "de", "it", "pt", "jp", "ko"};

// The regional images of the game beside the cartridge image, one per language, in the order en,
// es, jp, de, fr, it.
std::vector<std::pair<std::string, std::string>> RegionalImagesBesideRom(const LauncherSettings& settings) {
    std::vector<std::pair<std::string, std::string>> found;
    if (settings.rom.empty()) {
        return found;
    }
    // A bare file name has no parent path, and iterating an empty path would fail, so the working
    // folder stands in for it.
    fs::path folder = FromUtf8(settings.rom).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::vector<std::pair<std::string, std::string>> all;
    std::error_code ec;
    // The error_code forms throw nothing: a folder that cannot be read gives an empty list, and an
    // error half way keeps the images found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string path = Utf8(it->path());
        const std::string code = language_rom_code(path);
        if (!code.empty()) {
            all.emplace_back(code, path);
        }
    }
    for (const char* code : {"en", "es", "jp", "de", "fr", "it"}) {
        const std::pair<std::string, std::string>* best = nullptr;
        for (const auto& entry : all) {
            // A directory is listed in no fixed order, so among several images of one language the
            // smallest path wins. With "a.z64" and "b.z64" both Spanish, "a.z64" is taken on each
            // run. The pointer into the list stays good because the list no longer grows.
            if (entry.first == code && (best == nullptr || entry.second < best->second)) {
                best = &entry;
            }
        }
        if (best != nullptr) {
            found.push_back(*best);
        }
    }
    return found;
}

}  // namespace

// ---- Free helpers

float launcher_width() {
    return launcher_handheld() ? 960.0f : 1060.0f;
}

// The two canvas sizes have different shapes: 960 by 540 is exactly 16:9, so it fills a 1920 by
// 1080 screen at scale 2, while 1060 by 556 leaves bars above and below there.
float launcher_height() {
    return launcher_handheld() ? 540.0f : 556.0f;
}

bool launcher_handheld() {
    return rt_env_present("PORT_LAUNCHER_HANDHELD");  // read at each call, so that tests can change it
}

std::string PathFileName(const std::string& path) {
    if (path.empty()) {
        return "-";
    }
    return Utf8(FromUtf8(path).filename());
}

std::string FolderUrl(const std::string& absolutePath) {
    std::string url = "file://";
    std::string path = absolutePath;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path[0] != '/') {
        url += '/';  // "C:/..." becomes "file:///C:/..."; "/home/..." keeps its own slash
    }
    static const char* const kHex = "0123456789ABCDEF";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/:-._~", c) != nullptr) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xF];
        }
    }
    return url;
}

// Creates the folder first, because a system file browser cannot show one that does not exist. If
// creating or opening it fails, a box shows the path so that the user can go there by hand.
void OpenFolder(const std::string& path) {
    std::error_code ec;
    const fs::path folder = FromUtf8(path);
    fs::create_directories(folder, ec);
    if (!ec && SDL_OpenURL(FolderUrl(Utf8(fs::absolute(folder, ec))).c_str())) {
        return;
    }
    launcher_show_box(LauncherBox::Information, "Launcher files",
                      "Folder: " + path +
                          "\nOpen this location in your system's file browser. On Android, use your file manager's "
                          "app-files view.");
}

// Cuts only when the text has more than max characters, then keeps the first keep of them. With 30
// and 27, a text of 30 stays whole and one of 31 becomes 27 characters and three dots. For the
// result to fit in max, keep must be at least three smaller.
std::string CutText(const std::string& text, size_t max, size_t keep) {
    if (CodePoints(text) <= max) {
        return text;
    }
    size_t kept = 0;
    size_t at = 0;
    while (at < text.size()) {
        // The stop is tested only at the first byte of a character, so the last kept character
        // retains all its continuation bytes and the text stays valid UTF-8.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            if (kept == keep) {
                break;
            }
            kept++;
        }
        at++;
    }
    return text.substr(0, at) + "...";
}

// Turns the code into a text key, "jp" into "LANGUAGE_NATIVE_JP", and looks it up in the English
// table.
std::string LanguageNativeName(const std::string& code) {
    std::string id = "LANGUAGE_NATIVE_";
    for (char c : code) {
        id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return port_text(id.c_str(), "en");
}

bool HasLauncherTranslation(const std::string& code) {
    for (const char* known : {"es", "pt", "de", "fr", "it", "jp", "ko"}) {
        if (code == known) {
            return true;
        }
    }
    return false;
}

// The language the game is set to: a recognised language ROM wins over the AI translation, and
// anything else counts as English. An unrecognised ROM gives an empty code and so falls through to
// the text language.
std::string launcher_current_language(const LauncherSettings& settings) {
    const std::string code = language_rom_code(settings.languageRom);
    if (!code.empty()) {
        return code;
    }
    return HasLauncherTranslation(settings.textLanguage) ? settings.textLanguage : "en";
}

// Differs from launcher_current_language in its second step: without a recognised language ROM it
// follows the system language and not the chosen text language.
std::string LauncherLanguage(const LauncherSettings& settings) {
    const std::string code = language_rom_code(settings.languageRom);
    if (!code.empty()) {
        return code;
    }
    return HasLauncherTranslation(settings.systemLanguage) ? settings.systemLanguage : "en";
}

namespace {

std::string LanguageName(const std::string& code, const std::string& language) {
    std::string id = "LANGUAGE_NAME_";
    for (char c : code) {
        id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return port_text(id.c_str(), language.c_str());
}

// The search goes on after the inserted text, so a replacement that contains the placeholder is
// not replaced again. The placeholder must not be empty, or the loop would find a match at each
// position and not end.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string LanguagePromptText(const PromptLanguages& languages, const char* id, const std::string& language) {
    std::string text = port_text(id, language.c_str());
    const std::string rom = LanguageName(languages.rom, language);
    // Chooses the article for {a_rom} by the first letter of the name: "Italian" gives "an
    // Italian", "French" gives "a French". The empty test comes first because strchr also matches
    // the terminating zero.
    const bool vowel = !rom.empty() && std::strchr("AEIOUaeiou", rom[0]) != nullptr;
    ReplaceAll(text, "{a_rom}", (vowel ? "an " : "a ") + rom);
    ReplaceAll(text, "{rom}", rom);
    ReplaceAll(text, "{locale}", LanguageName(languages.system, language));
    return text;
}

// The text in the system language, then in the other language on a second line. Where both are the
// same, as a plain "OK" may be, it appears once.
std::string BilingualPromptText(const PromptLanguages& languages, const char* id) {
    const std::string first = LanguagePromptText(languages, id, languages.system);
    const std::string second = LanguagePromptText(languages, id, languages.rom);
    return first == second ? first : first + "\n" + second;
}

// Picks the item to move to from the centres alone; h wins when both directions are given.
// Distance to the side counts double. From (100, 100) going right, an item at (300, 100) scores
// 200 and one at (150, 180) scores 2 * 80 + 50 = 210, so the level one wins although it is farther
// along. A tie keeps the earlier item, and -1 means there is nowhere to go.
int PadNavigationTarget(const std::vector<ImVec2>& centres, int focused, int h, int v) {
    if (focused < 0 || focused >= static_cast<int>(centres.size()) || (h == 0 && v == 0)) {
        return -1;
    }
    const ImVec2 c = centres[focused];
    int best = -1;
    float bestScore = 0.0f;
    for (int i = 0; i < static_cast<int>(centres.size()); i++) {
        if (i == focused) {
            continue;
        }
        const ImVec2 p = centres[i];
        const float along = h != 0 ? (p.x - c.x) * static_cast<float>(h) : (p.y - c.y) * static_cast<float>(v);
        const float across = h != 0 ? std::fabs(p.y - c.y) : std::fabs(p.x - c.x);
        // Items behind the focus or level with it are left out; the margin of one unit absorbs
        // rounding between items of the same row or column.
        if (along <= 1.0f) {
            continue;
        }
        const float score = 2.0f * across + along;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

// ---- Canvas and widgets

LauncherWindow::LauncherWindow(Links links)
    : Vev::GuiWindow(Setting::kLauncherWindowOpen.key, "Norvane Launcher", ImVec2(launcher_width(), 556.0f)),
      mSettings(links.settings), mPlay(links.play), mQuit(links.quit), mRestart(links.restart),
      mGui(std::move(links.gui)), mWindow(std::move(links.window)) {}

LauncherWindow::~LauncherWindow() {
    GamepadSetupClose(mSetup);
}

std::vector<std::pair<std::string, std::string>> LauncherWindow::RegionalImages() const {
    return RegionalImagesBesideRom(*mSettings);
}

// An id of 0 means that no renderer failed; DrawBottomBar tests for that before it uses the
// notice.
void LauncherWindow::SetRendererNotice(int32_t failed, std::string notice) {
    mFailedRenderer = failed;
    mRendererNotice = std::move(notice);
}

bool LauncherWindow::PageOpen() const {
    return mPageSound || mPageGraphics || mPageControls || mPageEnhancements || mPageTools || mPageProgress ||
           mPageCheats;
}

// Keeps the results of the file checks, so that LanguagePromptPending need not check the files in
// each frame. An empty verdict means that the image is accepted.
void LauncherWindow::RecheckFiles() {
    mReport = launcher_check_setup(*mSettings);
    mVerdict = launcher_rom_verdict(*mSettings);
    mChecked = true;
}

// Turns canvas units into screen units and snaps them to whole physical pixels, which keeps edges
// sharp. At density 2 a position of 10.3 becomes 20.6, is rounded to 21 and ends as 10.5.
ImVec2 LauncherWindow::ToScreen(float x, float y) const {
    return ImVec2(std::round((mOrigin.x + mScale * x) * mDensity) / mDensity,
                  std::round((mOrigin.y + mScale * y) * mDensity) / mDensity);
}

namespace {

// The enumerator's own number is the font's size in canvas units; None stands for 13.
float FontUnits(LauncherFont font) {
    return font == LauncherFont::None ? 13.0f : static_cast<float>(font);
}

// The launcher's font for a size, or the GUI's current one while the launcher has none.
ImFont* FontFor(LauncherFont font) {
    ImFont* face = launcher_current_font(font).font;
    return face != nullptr ? face : ImGui::GetFont();
}

}  // namespace

// Draws at a canvas position and returns the height used, also in canvas units, so a caller can
// place the next line below. A wrap of 0 means no wrapping. Each text is also recorded in mTexts,
// which DrawElement empties at the start of a frame.
float LauncherWindow::TextAt(float x, float y, float wrap, const std::string& text, LauncherFont font,
                             uint32_t colour) {
    const float size = FontUnits(font) * mScale;
    ImFont* face = FontFor(font);
    const float wrapPx = wrap > 0.0f ? wrap * mScale : 0.0f;
    ImGui::GetWindowDrawList()->AddText(face, size, ToScreen(x, y), Colour(colour), text.c_str(), nullptr, wrapPx);
    mTexts.push_back({text, x, y, colour});
    const ImVec2 measured = face->CalcTextSizeA(size, FLT_MAX, wrapPx, text.c_str());
    return measured.y / mScale;
}

bool LauncherWindow::ButtonAt(const char* label, float x, float y, float w, float h, LauncherFont font) {
    ImGui::SetCursorScreenPos(ToScreen(x, y));
    ImGui::PushFont(FontFor(font), FontUnits(font) * mScale);
    const bool pressed = ImGui::Button(label, ImVec2(w * mScale, h * mScale));
    ImGui::PopFont();
    // HandheldFocus stands first so that it runs for each button. Were it skipped after a click,
    // this button would not be registered and the items after it would shift by one index.
    return HandheldFocus() || pressed;
}

bool LauncherWindow::ColourButtonAt(const char* label, float x, float y, float w, float h, uint32_t fill,
                                    uint32_t hover) {
    ImGui::PushStyleColor(ImGuiCol_Button, ColourVec(fill));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ColourVec(hover));
    const bool pressed = ButtonAt(label, x, y, w, h);
    ImGui::PopStyleColor(2);
    return pressed;
}

// The flag changes either by ImGui's own click or by the pad's confirm press, which ImGui does not
// see. Either way mSettingsChanged is set, so callers that copy the flag back into the settings
// need not ask for a save.
bool LauncherWindow::CheckboxAt(const char* label, bool* flag, float x, float y) {
    ImGui::SetCursorScreenPos(ToScreen(x, y));
    ImGui::PushFont(FontFor(LauncherFont::Body), 13.0f * mScale);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(2.0f * mScale, 2.0f * mScale));
    bool changed = ImGui::Checkbox(label, flag);
    ImGui::PopStyleVar();
    ImGui::PopFont();
    if (HandheldFocus()) {
        *flag = !*flag;
        changed = true;
    }
    if (changed) {
        mSettingsChanged = true;
    }
    return changed;
}

// Returns the option pressed in this frame, or -1. The row's id and the index are both pushed, so
// equal labels in one row or in two rows stay separate widgets. With a width of 60, the options
// start 64 units apart.
int LauncherWindow::ChoiceRow(const char* id, const std::vector<std::string>& options, int selected, float x, float y,
                              float width) {
    int chosen = -1;
    ImGui::PushID(id);
    for (int i = 0; i < static_cast<int>(options.size()); i++) {
        ImGui::PushID(i);
        const bool on = i == selected;
        if (ColourButtonAt(options[i].c_str(), x + static_cast<float>(i) * (width + 4.0f), y, width, 26.0f,
                           on ? kSelected : kLine, on ? kSelected : kHover)) {
            chosen = i;
        }
        ImGui::PopID();
    }
    ImGui::PopID();
    return chosen;
}

// BeginDisabled stops ImGui's clicks, but not the confirm press that ButtonAt passes on in
// handheld mode. Callers therefore test their own condition again, as DrawBottomBar does. The
// counts popped must match the five colours and two variables pushed.
bool LauncherWindow::PlayButton(const char* label, float x, float y, float w, float h, float rounding, bool enabled) {
    ImGui::BeginDisabled(!enabled);
    // Disabled, it is grey: a green button that does nothing reads as a fault.
    ImGui::PushStyleColor(ImGuiCol_Button, ColourVec(enabled ? kSuccess : kLine));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ColourVec(enabled ? kSuccessHover : kLine));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ColourVec(enabled ? 0x268A39 : kLine));
    ImGui::PushStyleColor(ImGuiCol_Text, enabled ? ImVec4(1.0f, 1.0f, 1.0f, 1.0f) : ColourVec(kDimText));
    ImGui::PushStyleColor(ImGuiCol_Border, enabled ? ImVec4(1.0f, 1.0f, 1.0f, 0.85f) : ColourVec(kDimText));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, rounding * mScale);
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2.0f * mScale);
    const bool pressed = ButtonAt(label, x, y, w, h, LauncherFont::Title);
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor(5);
    ImGui::EndDisabled();
    return pressed;
}

void LauncherWindow::SectionHeading(float x, float y, float width, const std::string& title) {
    DrawText(x, y, title, LauncherFont::Small, kDimText);
    ImGui::GetWindowDrawList()->AddRectFilled(ToScreen(x, y + 18.0f), ToScreen(x + width, y + 19.0f), Colour(kLine));
}

// Draws one row and moves the cursor down by its height and a gap of 8, so calls in sequence stack
// up. A description of one line is centred: a row of 26 puts it (26 - 14) / 2 = 6 units down. One
// with a line break starts at the top of the row.
bool LauncherWindow::ActionRow(ActionCursor& cursor, const char* label, const std::string& description) {
    const bool pressed = ButtonAt(label, cursor.x, cursor.y, 170.0f, cursor.rowHeight);
    const float lower = description.find('\n') != std::string::npos ? 0.0f : (cursor.rowHeight - 14.0f) / 2.0f;
    TextAt(cursor.x + 180.0f, cursor.y + lower, cursor.width - 180.0f, description, LauncherFont::Small, kDimText);
    cursor.y += cursor.rowHeight + 8.0f;
    return pressed;
}

void LauncherWindow::FillRect(float x0, float y0, float x1, float y1, uint32_t colour, float rounding, float alpha) {
    ImGui::GetWindowDrawList()->AddRectFilled(ToScreen(x0, y0), ToScreen(x1, y1), Colour(colour, alpha),
                                              rounding * mScale);
}

void LauncherWindow::DrawN64Picture(float x, float y, float w, float h) {
    if (!mGui) {
        return;
    }
    const std::string key = "launcher_n64";
    if (!mGui->HasGuiTexture(key)) {
        try {
            mGui->LoadGuiTexture(key, "textures/launcher/n64.png");
        } catch (const std::exception&) {
            return;  // tried again next frame
        }
    }
    const uintptr_t id = mGui->GetGuiTextureByName(key);
    if (id == 0) {
        return;
    }
    const ImVec2 size = mGui->GetGuiTextureSize(key);
    // A size of 0 is raised to 1, since the fit below divides by it.
    const float tw = std::max(size.x, 1.0f);
    const float th = std::max(size.y, 1.0f);
    // The smaller ratio fits the whole picture and keeps its shape. A 300 by 200 texture in a box
    // of 124 by 80 gets min(0.413, 0.4) = 0.4, so it is 120 by 80 with 2 units free at each side.
    const float k = std::min(w / tw, h / th);
    ImGui::GetWindowDrawList()->AddImage(ImTextureRef(static_cast<ImTextureID>(id)),
                                         ToScreen(x + (w - tw * k) / 2.0f, y + (h - th * k) / 2.0f),
                                         ToScreen(x + (w + tw * k) / 2.0f, y + (h + th * k) / 2.0f));
}

// Registers the item just drawn as the next focusable one and, if it has the focus, rings it and
// returns the confirm press. It must come directly after the widget, because it reads ImGui's last
// item. An item's index is its place in drawing order.
bool LauncherWindow::HandheldFocus() {
    if (!launcher_handheld()) {
        return false;
    }
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    const int index = static_cast<int>(mFocusItems.size());
    mFocusItems.push_back(ImVec4(min.x, min.y, max.x, max.y));
    // The rectangle is recorded before this test, so the order of items is complete even while a
    // controller row is being captured.
    if (index != mFocused || mCaptureRow >= 0) {
        return false;
    }
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // Inside a scrolling child window the focused item may be out of view, so the window scrolls
    // until it is in the middle.
    if ((window->Flags & ImGuiWindowFlags_ChildWindow) != 0 && !ImGui::IsItemVisible()) {
        ImGui::SetScrollHereY(0.5f);
    }
    const float pad = 3.0f * mScale;
    ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x - pad, min.y - pad), ImVec2(max.x + pad, max.y + pad),
                                        IM_COL32(240, 180, 41, 255), 8.0f * mScale, 0, 3.0f * mScale);
    return mConfirm;
}

// ---- Frame

void LauncherWindow::Draw() {
    ImGuiStyle& style = ImGui::GetStyle();
    const float scale = style.FontScaleMain;
    // The canvas does its own scaling, so the GUI's font scale is undone for this frame, or sizes
    // would be scaled twice. The whole style is put back from a copy, because ScaleAllSizes rounds
    // and scaling up again would not restore the same values.
    if (scale != 1.0f && scale > 0.0f) {
        const ImGuiStyle saved = style;
        style.ScaleAllSizes(1.0f / scale);
        style.FontScaleMain = 1.0f;
        DrawFrame();
        style = saved;
    } else {
        DrawFrame();
    }
}

void LauncherWindow::DrawFrame() {
    pads_sync();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ColourVec(kBackground));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoBringToFrontOnFocus;
    ImGui::Begin("##launcher", nullptr, flags);
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());

    const float w = launcher_width();
    const float h = launcher_height();
    // The smaller ratio keeps the whole canvas visible, and the rest becomes equal margins. A
    // desktop canvas on 1920 by 1080 gets min(1.942, 1.811) = 1.811; it is then about 1007 high
    // and starts about 36 units down.
    mScale = std::min(viewport->Size.y / h, viewport->Size.x / w);
    mOrigin = ImVec2(viewport->Pos.x + (viewport->Size.x - w * mScale) / 2.0f,
                     viewport->Pos.y + (viewport->Size.y - h * mScale) / 2.0f);
    SDL_Window* sdl = first_sdl_window();
    mDensity = sdl != nullptr ? std::max(SDL_GetWindowPixelDensity(sdl), 1.0f) : 1.0f;

    // Fonts are chosen for physical pixels, so both the scale and the density must be known by
    // now. The push below uses that choice.
    choose_launcher_fonts(mScale * mDensity);
    ImGui::PushFont(FontFor(LauncherFont::Body), 13.0f * mScale);
    const std::pair<ImGuiCol, uint32_t> colours[] = {
        {ImGuiCol_Text, kMainText},   {ImGuiCol_FrameBg, kLine},     {ImGuiCol_FrameBgHovered, kHover},
        {ImGuiCol_Button, kLine},     {ImGuiCol_ButtonHovered, kHover}, {ImGuiCol_ButtonActive, kLine},
        {ImGuiCol_CheckMark, kMainText},
    };
    for (const auto& [slot, rgb] : colours) {
        ImGui::PushStyleColor(slot, ColourVec(rgb));
    }
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 5.0f * mScale);
    DrawElement();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(static_cast<int>(std::size(colours)));
    ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

void LauncherWindow::DrawElement() {
    // Runs one frame in a fixed order: the dialog's answer first, since it resets
    // mSettingsChanged, then the widgets that may set it again, and the save last. Several changes
    // in one frame are thus written once.
    mTexts.clear();
    if (!mStarted) {
        mStarted = true;
        ApplyFirstRunGraphics();
        // Each flag excludes those before it, so at most one page opens at the start even if
        // several of the variables are set. Graphics comes first, then sound, enhancements and
        // cheats.
        mPageGraphics = Vev::Platform::EnvironmentHas("PORT_LAUNCHER_OPEN_GRAPHICS");
        mPageSound = !mPageGraphics && Vev::Platform::EnvironmentHas("PORT_LAUNCHER_OPEN_SOUND");
        mPageEnhancements = !mPageGraphics && !mPageSound && Vev::Platform::EnvironmentHas("PORT_LAUNCHER_OPEN_ENHANCEMENTS");
        mPageCheats = !launcher_handheld() && !mPageGraphics && !mPageSound && !mPageEnhancements &&
                      Vev::Platform::EnvironmentHas("PORT_LAUNCHER_OPEN_CHEATS");
        if (launcher_handheld()) {
            SwitchHandheldPage(mPageGraphics ? 5 : mPageSound ? 6 : mPageEnhancements ? 7 : 0);
        }
        // Static, so the request is honoured once per run, also when a second launcher window is
        // made.
        static bool resolutionOpened = false;
        if (!resolutionOpened && Vev::Platform::EnvironmentHas("PORT_LAUNCHER_OPEN_RESOLUTION")) {
            resolutionOpened = true;
            mOpenResolutionFrames = 2;
        }
    }
    ApplyDialogAnswer();
    const bool prompt = LanguagePromptPending();
    if (launcher_handheld()) {
        ReadPadNavigation();
        if (prompt) {
            DrawLanguagePrompt();
        } else {
            DrawHandheldPages();
        }
        CommitPadItems();
    } else {
        // The desktop content stays visible but takes no input while the language prompt is up.
        // The prompt is drawn after the matching EndDisabled, otherwise its own buttons would be
        // disabled too.
        ImGui::BeginDisabled(prompt);
        // While the save editor is open it takes the page area and the bottom bar's place; the
        // tools menu stays, disabled.
        const bool editor = SaveEditor::Instance().IsOpen();
        DrawHeader();
        DrawToolsMenu();
        const float width = launcher_width() - 32.0f;
        if (editor) {
            EditorPanel(58.0f, width, 482.0f);
        } else if (mPageTools) {
            DrawFilesPage(58.0f, width, 366.0f);
        } else if (mPageCheats) {
            DrawCheatsPage(58.0f, width);
        } else if (mPageProgress) {
            DrawProgressPage(58.0f, width);
        } else if (mPageControls) {
            DrawPlayersPage(58.0f, width);
        } else if (mPageGraphics) {
            DrawGraphicsPage(58.0f, width);
        } else if (mPageSound) {
            DrawSoundPage(58.0f, width);
        } else if (mPageEnhancements) {
            DrawEnhancementsPage(58.0f, width);
        } else {
            for (int i = 0; i < 4; i++) {
                // Four cards of 246.5 and three gaps of 14 make 1028, which is the canvas width of
                // 1060 less 16 at each side.
                DrawCartridgeCard(i, 16.0f + static_cast<float>(i) * (246.5f + 14.0f), 58.0f, 246.5f);
            }
        }
        if (!editor) {
            // The bar is also blocked while the path entry is open, a controller row is being
            // captured or a gamepad is being set up, so that input meant for those does not press
            // its buttons.
            ImGui::BeginDisabled(mModal != -1 || mCaptureRow >= 0 || mSetup.joystick != nullptr);
            DrawBottomBar(launcher_width());
            ImGui::EndDisabled();
        }
        ImGui::EndDisabled();
        if (prompt) {
            DrawLanguagePrompt();
        }
    }
    DrawPathEntry();
    if (mSettingsChanged) {
        launcher_settings_save(*mSettings);
    }
}

void LauncherWindow::DrawHeader() {
    DrawText(16.0f, 10.0f, "Norvane", LauncherFont::Heading, kMainText);
    DrawText(190.0f, 11.0f, "|", LauncherFont::Heading, kLine);
    DrawText(206.0f, 14.0f, "PC port · Transfer Pak", LauncherFont::Body, kDimText);
    FillRect(0.0f, 44.0f, launcher_width(), 45.0f, kLine);
}

// ---- Dialog apply and the path entry

void LauncherWindow::ApplyDialogAnswer() {
    PendingDialog& d = launcher_pending_dialog();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.target == nullptr || !d.ready) {
        mSettingsChanged = false;
        return;
    }
    // An empty path is a cancelled dialog: the target keeps its value, but the request is still
    // cleared below.
    if (!d.path.empty()) {
        // A nonzero kind asks for an import: the setting then names the working copy and not the
        // file picked, and a failed import leaves the setting alone.
        if (d.kind != 0) {
            std::string copy;
            std::string message;
            if (ImportRawSave(FromUtf8(d.path), Vev::Context::GetAppDirectory(), copy, message)) {
                *d.target = copy;
            } else {
                launcher_show_box(LauncherBox::Error, "Could not import Brevast 2 save", message);
            }
        } else {
            for (TransferPakSlot& slot : mSettings->slots) {
                // Choosing the first image for an empty slot also turns the slot on, while
                // replacing an image keeps the player's On or Off. This has to be tested before
                // the path is stored, because it relies on the slot still being empty.
                if (d.target == &slot.rom && slot.rom.empty()) {
                    slot.enabled = true;
                }
            }
            *d.target = d.path;
        }
    }
    d.target = nullptr;
    d.ready = false;
    mSettingsChanged = true;
}

// Draws the typed-path popup that replaces a system file dialog, and keeps mModal at 0 while it is
// wanted and at -1 otherwise. It is drawn last, so the other widgets see the value of the frame
// before.
void LauncherWindow::DrawPathEntry() {
    PendingDialog& d = launcher_pending_dialog();
    std::string reason;
    std::string folder;
    std::string filters;
    {
        // The texts are copied out and the lock ends with this block, so drawing and the answer
        // further down run without holding it.
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.target == nullptr || !d.entry) {
            mEntryShown = false;
            mModal = -1;
            return;
        }
        reason = d.entryReason;
        folder = d.startFolder;
        filters = d.filterNames;
    }
    // Done once per request: the field starts with the start folder and a slash, ready for the
    // file name. snprintf cuts a folder that is longer than the buffer.
    if (!mEntryShown) {
        mEntryShown = true;
        mEntryProblem.clear();
        const std::string start = folder.empty() ? std::string() : folder + "/";
        std::snprintf(mEntry, sizeof(mEntry), "%s", start.c_str());
        ImGui::OpenPopup("Open a file##launcher-path");
    }
    mModal = 0;
    ImGui::SetNextWindowPos(ToScreen(launcher_width() / 2.0f, 200.0f), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(640.0f * mScale, 0.0f));
    if (!ImGui::BeginPopupModal("Open a file##launcher-path", nullptr, ImGuiWindowFlags_NoSavedSettings)) {
        return;
    }
    // Over the launcher's window, which goes to the front every frame.
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    // SDL's reason (its dialog drivers) means nothing to a player: the log keeps it.
    if (!mEntryShown || mEntryReasonLogged != reason) {
        mEntryReasonLogged = reason;
        std::fprintf(stderr, "[launcher] no system file dialog (%s): the path entry stands in\n", reason.c_str());
    }
    const char* heading = "This system shows no file dialog: type the file's path here.";
    mTexts.push_back({heading, 0.0f, 0.0f, kMainText});
    ImGui::TextWrapped("%s", heading);
    ImGui::TextUnformatted(("Start folder: " + (folder.empty() ? std::string("-") : folder)).c_str());
    ImGui::TextUnformatted(("Files: " + filters).c_str());
    // After a refused path the text is selected, so that typing replaces it.
    // (The field takes the focus a frame after it is asked to, and selects when it does.)
    ImGuiInputTextFlags entryFlags = ImGuiInputTextFlags_EnterReturnsTrue;
    if (ImGui::IsWindowAppearing() || mEntryRefocus == 2) {
        ImGui::SetKeyboardFocusHere();
    }
    // A refused path sets this to 2. The next frame asks for the focus, selects and counts to 1;
    // the frame after it still carries the select flag, for the field that only now has the focus,
    // and counts to 0.
    if (mEntryRefocus > 0) {
        entryFlags |= ImGuiInputTextFlags_AutoSelectAll;
        mEntryRefocus--;
    }
    ImGui::SetNextItemWidth(-1.0f);
    const bool entered = ImGui::InputText("##path", mEntry, sizeof(mEntry), entryFlags);
    if (!mEntryProblem.empty()) {
        ImGui::TextColored(ColourVec(kError), "%s", mEntryProblem.c_str());
    }
    const bool open = ImGui::Button("Open") || entered;
    ImGui::SameLine();
    const bool cancel = ImGui::Button("Cancel") || ImGui::IsKeyPressed(ImGuiKey_Escape, false);
    if (open) {
        std::string path = mEntry;
        // Pasted text often ends in a space or a line break, which would make an existing file
        // seem missing.
        while (!path.empty() && (path.back() == ' ' || path.back() == '\n' || path.back() == '\r')) {
            path.pop_back();
        }
        std::error_code ec;
        const fs::path typed = FromUtf8(path);
        if (fs::is_regular_file(typed, ec)) {
            // The file checked is the one kept: a path typed relative to this working folder is
            // kept absolute, since the settings read it again from another start's.
            const fs::path absolute = fs::absolute(typed, ec);
            // The answer goes the same way as a system dialog's, and ApplyDialogAnswer stores it
            // in the next frame. If no absolute path can be made, the text is kept as typed.
            launcher_dialog_answer(ec ? path : Utf8(Vev::Platform::NormalPath(absolute)));
            ImGui::CloseCurrentPopup();
        } else {
            mEntryProblem = "No such file: " + path;
            mEntryRefocus = 2;  // the user types on
        }
    } else if (cancel) {
        launcher_dialog_answer("");
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

// ---- Bottom bar

std::string PlayRefusalText(const std::string& rom, const std::string& verdict) {
    return PathFileName(rom) + " cannot be played: " + verdict +
           ".\n\nChoose the original Vintari Brevast 2 (USA) cartridge image (.z64) with Change.";
}

// Only raises the owner's flag; nothing is started from within the drawing code.
void LauncherWindow::StartIfReady() {
    if (confirm_ready_to_play(*mSettings)) {
        *mPlay = true;
    }
}

void LauncherWindow::DrawBottomBar(float width) {
    LauncherSettings& s = *mSettings;
    FillRect(0.0f, 440.0f, width, 556.0f, kPanel);
    FillRect(0.0f, 440.0f, width, 441.0f, kLine);
    DrawN64Picture(24.0f, 460.0f, 124.0f, 80.0f);

    // An empty verdict means that the image can be played. Any other text is the reason, shown in
    // place of "ROM OK" and used again for PLAY's tooltip and its box.
    const std::string verdict = launcher_rom_verdict(s);
    const std::string title =
        verdict.empty() ? "Vintari Brevast 2 (USA)" : (!s.rom.empty() ? PathFileName(s.rom) : "No Brevast 2 ROM");
    DrawText(168.0f, 462.0f, title, LauncherFont::Sub, kMainText);
    const uint32_t status = verdict.empty() ? kSuccess : kError;
    ImGui::GetWindowDrawList()->AddCircleFilled(ToScreen(406.0f, 473.0f), 4.0f * mScale, Colour(status));
    DrawText(414.0f, 466.0f, verdict.empty() ? "ROM OK" : verdict, LauncherFont::Body, status);

    if (ButtonAt(s.rom.empty() ? "Load ROM##rom" : "Change##rom", 164.0f, 496.0f, 76.0f, 26.0f)) {
        OpenFileDialog(&s.rom, kN64Filters, "", 0);
    }
    DrawText(250.0f, 501.0f, CutText("Save: " + PathFileName(s.save), 30, 27), LauncherFont::Small, kDimText);
    if (ButtonAt("Import save", 450.0f, 496.0f, 100.0f, 26.0f)) {
        // The last argument, 1, marks this as an import, so ApplyDialogAnswer makes a working
        // copy. The cartridge image above passes 0 and is used where it lies.
        OpenFileDialog(&s.save, kSaveFilters, s.save, 1);
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Import a raw 128 KiB Brevast 2 cartridge save (FlashRAM). A working copy is saved beside the "
                          "launcher; the original is kept.");
    }

    // Language.
    const std::string code = s.languageRom.empty() ? std::string() : language_rom_code(s.languageRom);
    DrawText(562.0f, 502.0f, "Language", LauncherFont::Small, kDimText);
    std::string label;
    // A language ROM outranks the text language, also when it is not recognised: it then shows as
    // "Unknown ROM" with a red dot, even if an AI translation is still stored.
    if (!code.empty()) {
        label = LanguageNativeName(code) + " (ROM)";
    } else if (!s.languageRom.empty()) {
        label = "Unknown ROM";
    } else if (HasLauncherTranslation(s.textLanguage)) {
        label = LanguageNativeName(s.textLanguage) + " (AI)";
    } else {
        label = "English";
    }
    const bool unknownRom = !s.languageRom.empty() && code.empty();
    if (unknownRom) {
        ImGui::GetWindowDrawList()->AddCircleFilled(ToScreen(614.0f, 509.0f), 3.0f * mScale, Colour(kError));
    }
    if (ButtonAt((label + "##language").c_str(), 620.0f, 496.0f, 150.0f, 26.0f)) {
        // The folder is scanned when the menu opens and not in each frame, since every file in it
        // is examined. The menu shows this list until it is opened again.
        mRegionalImages = RegionalImagesBesideRom(s);
        ImGui::OpenPopup("##language-menu");
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s", unknownRom
                                    ? "This ROM is not one the port knows: the game stays in English. Use the original "
                                      "Spanish, French, German, Italian or Japanese Brevast 2 dump (.z64)."
                                    : "ROM: the official text, signs and announcer from that country's Brevast 2 ROM "
                                      "(the game still runs from the US ROM; the menu lists those next to the US ROM). "
                                      "AI: an AI translation of the US text. The game's Options > VOICE picks the "
                                      "announcer among the Brevast 2 ROMs next to the US ROM or this one.");
    }
    DrawLanguageMenu(code);

    bool debug = s.debug;
    if (CheckboxAt("Debug", &debug, 164.0f, 528.0f)) {
        s.debug = debug;
        // Cheats belong to Debug: turning it off clears them and closes the cheats and progress
        // pages. launcher_settings_load keeps the same rule at the next start.
        if (!debug) {
            cheats_clear_all();
            mPageCheats = false;
            mPageProgress = false;
        }
    }

    struct PageButton {
        const char* label;
        float x;
        float w;
        bool* flag;
        const char* tip;
    };
    const PageButton pages[] = {
        {"Sound", 234.0f, 96.0f, &mPageSound,
         "Volume of music, sound effects, voices and the Game Boy; mute in the background"},
        {"Graphics", 340.0f, 100.0f, &mPageGraphics,
         "Resolution, anti-aliasing, VSync, Smooth motion; a preset for slow graphics chips"},
        {"Controls", 450.0f, 100.0f, &mPageControls, nullptr},
        {"Enhancements", 560.0f, 124.0f, &mPageEnhancements,
         "Optional additions to the game from quellmarsh-utils (on by default; each can be turned off)"},
    };
    for (const PageButton& page : pages) {
        const std::string text = std::string(*page.flag ? "Players" : page.label) + "##" + page.label;
        if (ButtonAt(text.c_str(), page.x, 526.0f, page.w, 26.0f)) {
            // The new state is read before the pages are closed, so pressing an open page's button
            // returns to the player cards instead of opening the page again.
            const bool open = !*page.flag;
            CloseDesktopPages();
            *page.flag = open;
        }
        if (page.tip != nullptr && ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", page.tip);
        }
    }

    DrawText(700.0f, 531.0f, "Screen", LauncherFont::Small, kDimText);
    const char* shapes[] = {"4:3", "16:9"};
    const char* shapeTips[] = {"The N64's picture shape", "Widescreen: 3D scenes show more at the sides"};
    for (int i = 0; i < 2; i++) {
        const bool on = s.aspect == i;
        if (ColourButtonAt(shapes[i], 744.0f + 56.0f * static_cast<float>(i), 526.0f, 52.0f, 26.0f,
                           on ? kSelected : kLine, on ? kSelected : kHover)) {
            s.aspect = i;
            mSettingsChanged = true;
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", shapeTips[i]);
        }
    }

    // Renderer.
    const int32_t running = mWindow ? mWindow->GetWindowBackend() : 0;
    const int32_t chosen = s.renderer;
    const std::string rendererLabel = std::string("Renderer: ") + renderer_short_name(chosen) + "##renderer";
    if (ColourButtonAt(rendererLabel.c_str(), 716.0f, 456.0f, 128.0f, 24.0f, chosen == running ? kLine : kSelected,
                       chosen == running ? kHover : kSelected)) {
        const std::vector<int32_t> ids = renderer_choices();
        auto at = std::find(ids.begin(), ids.end(), chosen);
        // Steps to the next renderer and wraps round: with {1, 2, 4}, 2 gives 4 and 4 gives 1. An
        // id that is not in the list gives the first. front() is valid because renderer_choices
        // puts at least Vulkan in the list.
        s.renderer = (at == ids.end() || at + 1 == ids.end()) ? ids.front() : *(at + 1);
        mSettingsChanged = true;
    }
    if (ImGui::IsItemHovered()) {
        std::string tip = "The graphics API the game draws with. A change applies when the game restarts.";
        if (mFailedRenderer != 0 && mFailedRenderer == chosen) {
            tip = mRendererNotice + "\nThe game uses " + renderer_short_name(running) + ".";
        } else if (chosen != running) {
            tip += std::string("\nNow: ") + renderer_short_name(running) + ".";
        }
        ImGui::SetTooltip("%s", tip.c_str());
    }
    // No Restart button is offered for the renderer that has already failed to start; the bar
    // names the active one instead. Any other choice that differs from the running renderer gets
    // the button.
    if (mFailedRenderer != 0 && mFailedRenderer == s.renderer) {
        DrawText(716.0f, 483.0f, std::string(renderer_short_name(s.renderer)) + " unavailable", LauncherFont::Small,
                 kDimText);
        DrawText(716.0f, 503.0f, std::string("Active: ") + renderer_short_name(running), LauncherFont::Small, kDimText);
    } else if (s.renderer != running) {
        if (ColourButtonAt("Restart", 716.0f, 486.0f, 128.0f, 24.0f, kSuccess, kSuccessHover)) {
            *mRestart = true;
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("Restarts Norvane with %s (your settings are kept).", renderer_short_name(s.renderer));
        }
    }

    const bool play = PlayButton("PLAY", width - 206.0f, 452.0f, 182.0f, 66.0f, 8.0f, verdict.empty());
    if (play && verdict.empty()) {
        StartIfReady();
    }
    // A refused image: PLAY is grey, and says why when it is pointed at or pressed.
    const bool refused = !verdict.empty() && !s.rom.empty();
    // A disabled button is normally not hovered and reports no press, so the hover needs this flag
    // and the click is read from the mouse itself. The test must follow PlayButton directly, as it
    // asks about the last item drawn.
    if (refused && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
        ImGui::SetTooltip("%s", PlayRefusalText(s.rom, verdict).c_str());
        if (ImGui::IsMouseReleased(ImGuiMouseButton_Left) && mModal == -1) {
            launcher_show_box(LauncherBox::Error, "Cannot play", PlayRefusalText(s.rom, verdict));
        }
    }
    bool autoPlay = s.autoPlay;
    if (CheckboxAt("Auto-play", &autoPlay, width - 158.0f, 526.0f)) {
        s.autoPlay = autoPlay;
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Start the game directly next time (hold Shift while starting to see this launcher)");
    }
    // Enter starts the game only from the plain card view. mModal still holds the last frame's
    // value here, so the Enter that confirms a typed path does not also press PLAY.
    if (!*mPlay && !PageOpen() && mModal == -1) {
        if (verdict.empty() && ImGui::IsKeyPressed(ImGuiKey_Enter, true)) {
            // For a refused image the key's repeat is ignored, so holding Enter does not ask for
            // one box after another.
            StartIfReady();
        } else if (refused && ImGui::IsKeyPressed(ImGuiKey_Enter, false)) {
            launcher_show_box(LauncherBox::Error, "Cannot play", PlayRefusalText(s.rom, verdict));
        }
    }
}

void LauncherWindow::DrawLanguageMenu(const std::string& code) {
    LauncherSettings& s = *mSettings;
    // The pivot (0, 1) pins the menu's lower left corner at y 492, just above the button at 496,
    // so it grows upwards away from the bottom edge.
    ImGui::SetNextWindowPos(ToScreen(620.0f, 492.0f), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    if (!ImGui::BeginPopup("##language-menu")) {
        return;
    }
    ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    ImGui::SetWindowFontScale(mScale);
    if (ImGui::Selectable("English", s.languageRom.empty() && !HasLauncherTranslation(s.textLanguage))) {
        // Each choice of English or an AI translation also clears the language ROM; left in place,
        // it would win over the text language.
        s.languageRom.clear();
        s.textLanguage.clear();
        mSettingsChanged = true;
    }
    ImGui::Separator();
    for (const char* ai : kAiLanguages) {
        const std::string item = LanguageNativeName(ai) + " (AI translation)";
        if (ImGui::Selectable(item.c_str(), s.languageRom.empty() && s.textLanguage == ai)) {
            s.languageRom.clear();
            s.textLanguage = ai;
            mSettingsChanged = true;
        }
    }
    ImGui::Separator();
    bool listed = false;
    for (const auto& [entryCode, path] : mRegionalImages) {
        // Compared as paths, element by element, so a doubled separator does not make the same
        // file look different.
        const bool on = !code.empty() && FromUtf8(path).compare(FromUtf8(s.languageRom)) == 0;
        listed = listed || on;
        if (ImGui::Selectable((LanguageNativeName(entryCode) + " (ROM)##" + path).c_str(), on)) {
            s.languageRom = path;
            mSettingsChanged = true;
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", path.c_str());
        }
    }
    // A recognised language ROM from another folder is not in the list above. The last item then
    // carries its name and the selection mark, so the current choice remains visible.
    const bool plain = code.empty() || listed;
    const std::string last = plain ? "Load a language ROM..." : LanguageNativeName(code) + " (ROM): change...";
    if (ImGui::Selectable(last.c_str(), !plain)) {
        OpenFileDialog(&s.languageRom, kN64Filters, "", 0);
    }
    ImGui::SetWindowFontScale(1.0f);
    ImGui::EndPopup();
}

// ---- Cartridge card

namespace {

constexpr uint32_t kAccents[4] = {0xF0B429, 0xE5484D, 0x3B82F6, 0x8E7FD3};

// Scales each of the three channels and caps it at 255. 0x7B8089 by 0.72 gives 0x585C62; 0xF0 by
// 1.18 would be 283 and stays at 0xFF.
uint32_t ScaledColour(uint32_t c, float factor) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
        const float v = std::min(255.0f, static_cast<float>(c >> shift & 0xFF) * factor);
        out |= static_cast<uint32_t>(v) << shift;
    }
    return out;
}

}  // namespace

// Draws the cartridge in its own grid, 128 wide and 134 high, centred in the card's width and 40
// units below its top. The helper "at" maps grid points to the screen.
void LauncherWindow::DrawCartridgeShape(float x, float y, float w, uint32_t colour, float alpha,
                                        const EditionPicture* picture) {
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float ox = x + (w - 128.0f) / 2.0f;
    const float oy = y + 40.0f;
    const uint32_t dark = ScaledColour(colour, 0.72f);
    const uint32_t light = ScaledColour(colour, 1.18f);
    auto at = [&](float dx, float dy) { return ToScreen(ox + dx, oy + dy); };
    const float r = 6.0f * mScale;
    const float pi = 3.14159265f;
    // Adds the body's outline to the draw list's path, clockwise with the upper right corner cut
    // off. Filling or stroking uses the path up, so it is built anew for each.
    auto outline = [&] {
        draw->PathLineTo(at(6, 0));
        draw->PathLineTo(at(116, 0));
        draw->PathLineTo(at(128, 12));
        draw->PathArcTo(at(122, 128), r, 0.0f, pi / 2.0f);
        draw->PathArcTo(at(6, 128), r, pi / 2.0f, pi);
        draw->PathArcTo(at(6, 6), r, pi, 3.0f * pi / 2.0f);
    };
    outline();
    draw->PathFillConvex(Colour(colour, alpha));
    outline();
    draw->PathStroke(Colour(dark, alpha), ImDrawFlags_Closed, 1.5f * mScale);
    draw->AddRectFilled(at(16, 7), at(106, 19), Colour(dark, alpha), 6.0f * mScale);
    draw->AddRectFilled(at(17, 8), at(105, 12), Colour(light, 0.35f * alpha), 4.0f * mScale);
    for (int i = 0; i < 5; i++) {
        const float t = 9.0f + 4.0f * static_cast<float>(i);
        draw->AddLine(at(4, t), at(11, t), Colour(dark, alpha), 1.5f * mScale);
        draw->AddLine(at(119, t + 6), at(125, t + 6), Colour(dark, alpha), 1.5f * mScale);
    }
    draw->AddRectFilled(at(8, 23), at(120, 115), Colour(dark, alpha), 4.0f * mScale);
    const bool shown = picture != nullptr && picture->width > 0 && picture->height > 0;
    draw->AddRectFilled(at(10, 25), at(118, 113),
                        Colour(shown ? picture->palette[0] : ScaledColour(colour, 0.88f), alpha), 3.0f * mScale);
    if (shown) {
        // The picture's scale in physical pixels per picture pixel, fitted into 102 by 82. From 2
        // upwards it is cut to a whole number, so that the pixels are all equally large: a 56 by
        // 56 picture at scale 1.811 and density 1 gets 1.464 * 1.811 = 2.65, hence 2. Smaller
        // pictures keep the fraction, or they would shrink too much.
        float k = mScale * mDensity * std::min(102.0f / static_cast<float>(picture->width),
                                               82.0f / static_cast<float>(picture->height));
        if (k >= 2.0f) {
            k = std::floor(k);
        }
        const float unit = k / mDensity;  // screen units per picture pixel
        const ImVec2 centre = at(64, 69);
        const float left = std::round((centre.x - unit * static_cast<float>(picture->width) / 2.0f) * mDensity) / mDensity;
        const float top = std::round((centre.y - unit * static_cast<float>(picture->height) / 2.0f) * mDensity) / mDensity;
        const std::vector<uint8_t>* frame = &picture->base;
        if (picture->total >= 1) {
            // Counts sixtieths of a second: the still picture for 120 of them, two seconds, then
            // each frame once. With a total of 40 the cycle is 160 long, and count 130 shows frame
            // 10.
            const int64_t n = static_cast<int64_t>(ImGui::GetTime() * 60.0) % (picture->total + 120);
            if (n >= 120) {
                frame = &picture->FrameAt(n - 120);
            }
        }
        for (int row = 0; row < picture->height; row++) {
            int col = 0;
            // Draws each row as runs of equal pixels to keep the number of rectangles low: 0 0 3 3
            // 3 1 needs two. Value 0 is the background already filled with palette[0]. Positions
            // beyond the frame's data read as 0, so short data leaves a blank area.
            while (col < picture->width) {
                const size_t index = static_cast<size_t>(row) * static_cast<size_t>(picture->width) + col;
                const uint8_t value = index < frame->size() ? (*frame)[index] & 3 : 0;
                int run = 1;
                while (col + run < picture->width && index + run < frame->size() &&
                       ((*frame)[index + run] & 3) == value) {
                    run++;
                }
                if (value != 0) {
                    draw->AddRectFilled(ImVec2(left + unit * static_cast<float>(col), top + unit * static_cast<float>(row)),
                                        ImVec2(left + unit * static_cast<float>(col + run),
                                               top + unit * static_cast<float>(row + 1)),
                                        Colour(picture->palette[value], alpha));
                }
                col += run;
            }
        }
    }
    draw->AddTriangleFilled(at(56, 117), at(72, 117), at(64, 125), Colour(dark, alpha));
}

void LauncherWindow::DrawCartridgeCard(int player, float x, float y, float w) {
    TransferPakSlot& slot = mSettings->slots[player];
    ImGui::PushID(player);
    const uint32_t accent = kAccents[player];
    ImDrawList* draw = ImGui::GetWindowDrawList();
    FillRect(x, y, x + w, y + 366.0f, kPanel, 8.0f);
    draw->AddRect(ToScreen(x, y), ToScreen(x + w, y + 366.0f), Colour(kLine), 8.0f * mScale, 0, 1.0f);
    draw->AddRectFilled(ToScreen(x, y), ToScreen(x + w, y + 3.0f), Colour(accent), 8.0f * mScale,
                        ImDrawFlags_RoundCornersTop);
    DrawText(x + 12.0f, y + 14.0f, "PLAYER " + std::to_string(player + 1), LauncherFont::Body, accent);

    // Works on a copy, so that a slot without an image is not switched on. Ticking it opens the
    // file dialog instead, and ApplyDialogAnswer enables the slot once an image has been chosen.
    bool on = slot.enabled;
    if (CheckboxAt("On", &on, x + w - 56.0f, y + 11.0f)) {
        if (!on) {
            slot.enabled = false;
        } else if (!slot.rom.empty()) {
            slot.enabled = true;
        } else {
            slot.enabled = false;
            OpenFileDialog(&slot.rom, kGbFilters, "", 0);
        }
    }

    const std::string savePath = transfer_pak_save_path(slot);
    // 0x150 bytes reach to the end of the Game Boy cartridge header, which lies at 0x100 to 0x14F.
    // The image is read in every frame, so no more of it is taken.
    const std::vector<uint8_t> header = slot.rom.empty() ? std::vector<uint8_t>{} : read_file_prefix(slot.rom, 0x150);
    // A battery save is at most 128 KiB with a clock footer: a larger file is not read whole every frame.
    const std::vector<uint8_t> save = savePath.empty() ? std::vector<uint8_t>{} : read_file_prefix(savePath, 0x20100);
    const CardText text = CartridgeCardText(slot.rom, header, save);
    const EditionPicture* picture = slot.rom.empty() ? nullptr : CardPicture(slot.rom);

    const float alpha = slot.rom.empty() ? 1.0f : (slot.enabled ? 1.0f : 0.45f);
    DrawCartridgeShape(x, y, w, slot.rom.empty() ? 0x7B8089 : EditionColour(text.edition), alpha, picture);

    if (!slot.rom.empty()) {
        draw->AddCircleFilled(ToScreen(x + 17.0f, y + 225.0f), 4.0f * mScale, Colour(slot.enabled ? kSuccess : kDimText));
        DrawText(x + 26.0f, y + 214.0f, text.name, LauncherFont::Sub, kMainText);
        if (ButtonAt("Change ROM", x + w / 2.0f - 70.0f, y + 182.0f, 100.0f, 26.0f)) {
            OpenFileDialog(&slot.rom, kGbFilters, "", 0);
        }
        if (ButtonAt("x", x + w / 2.0f + 36.0f, y + 182.0f, 34.0f, 26.0f)) {
            // Resets the whole slot, its save path included. The image and save texts worked out
            // above are copies, so the rest of this card can still be drawn in this frame.
            slot = TransferPakSlot{};
            mSettingsChanged = true;
        }
    } else {
        DrawText(x + 12.0f, y + 214.0f, "No cartridge", LauncherFont::Sub, kDimText);
        if (ButtonAt("Load ROM", x + w / 2.0f - 45.0f, y + 182.0f, 90.0f, 26.0f)) {
            OpenFileDialog(&slot.rom, kGbFilters, "", 0);
        }
    }

    DrawText(x + 12.0f, y + 246.0f, "Trainer", LauncherFont::Body, kDimText);
    DrawText(x + 72.0f, y + 246.0f, text.trainer.empty() ? "-" : text.trainer, LauncherFont::Body, kMainText);
    DrawText(x + 12.0f, y + 266.0f, "ID", LauncherFont::Body, kDimText);
    DrawText(x + 72.0f, y + 266.0f, text.id.empty() ? "-" : text.id, LauncherFont::Body, kMainText);

    DrawText(x + 12.0f, y + 300.0f, "Save", LauncherFont::Body, kDimText);
    DrawText(x + 52.0f, y + 300.0f, CutText(PathFileName(savePath), 18, 15), LauncherFont::Small, kMainText);
    if (ButtonAt("Change##save", x + w - 76.0f, y + 294.0f, 66.0f, 26.0f)) {
        // Writes the derived path into the slot before the dialog opens. From then on the save is
        // named explicitly and no longer follows the image's name, even if the dialog is
        // cancelled.
        if (slot.save.empty()) {
            slot.save = savePath;
        }
        OpenFileDialog(&slot.save, kGbSaveFilters, savePath, 0);
    }

    const bool editable = mSettings->debug && !slot.rom.empty() && text.editable;
    const std::string number = std::to_string(player + 1);
    DrawText(x + 12.0f, y + 340.0f, editable ? "Controller " + number : "Transfer Pak · controller " + number,
             LauncherFont::Small, kDimText);
    if (editable && ButtonAt("Edit save", x + w - 90.0f, y + 333.0f, 80.0f, 26.0f)) {
        std::vector<GameBoySlot> slots;
        for (int i = 0; i < 4; i++) {
            // The editor gets all four players, but only this one with a save path; the other
            // entries have an empty one.
            slots.push_back({"Player " + std::to_string(i + 1), i == player ? savePath : std::string(),
                             mSettings->slots[i].rom});
        }
        std::string error;
        // The editor names species, moves and items from the N64 cartridge image's tables (read
        // once per image); without them it shows numbers.
        if (!mSettings->rom.empty() && !brevast_save::EnsureGameData(mSettings->rom, &error)) {
            SDL_Log("save editor: no names from the cartridge image: %s", error.c_str());
            error.clear();
        }
        if (!SaveEditor::Instance().Open("", slots, player, error)) {
            SDL_Log("save editor: cannot open the Game Boy save: %s", error.c_str());
        }
    }
    ImGui::PopID();
}

// ---- Handheld navigation

void LauncherWindow::ReadPadNavigation() {
    bool up = ImGui::IsKeyDown(ImGuiKey_UpArrow);
    bool down = ImGui::IsKeyDown(ImGuiKey_DownArrow);
    bool left = ImGui::IsKeyDown(ImGuiKey_LeftArrow);
    bool right = ImGui::IsKeyDown(ImGuiKey_RightArrow);
    bool confirm = ImGui::IsKeyDown(ImGuiKey_Enter) || ImGui::IsKeyDown(ImGuiKey_Space);
    bool back = ImGui::IsKeyDown(ImGuiKey_Escape) || ImGui::IsKeyDown(ImGuiKey_AppBack);
    // Any key, click or touch counts as input too (it stops the Auto-play count-down).
    bool any = ImGui::IsMouseClicked(ImGuiMouseButton_Left);
    for (int key = ImGuiKey_NamedKey_BEGIN; key < ImGuiKey_MouseLeft && !any; key++) {
        any = ImGui::IsKeyPressed(static_cast<ImGuiKey>(key), false);
    }
    int count = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    for (int i = 0; ids != nullptr && i < count; i++) {
        SDL_Gamepad* pad = SDL_GetGamepadFromID(ids[i]);
        // A gamepad gives no input until it is opened. It is left open, so the lookup by id finds
        // it in the following frames.
        if (pad == nullptr) {
            pad = SDL_OpenGamepad(ids[i]);
        }
        if (pad == nullptr) {
            continue;
        }
        const int x = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX);
        const int yAxis = SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTY);
        // The stick counts as a direction beyond 20000 of 32767, about 61 percent, so a worn stick
        // at rest does not move the focus. SDL's vertical axis is negative upwards.
        up = up || SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_DPAD_UP) || yAxis < -20000;
        down = down || SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_DPAD_DOWN) || yAxis > 20000;
        left = left || SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_DPAD_LEFT) || x < -20000;
        right = right || SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_DPAD_RIGHT) || x > 20000;
        confirm = confirm || SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH) ||
                  SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_START);
        back = back || SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_EAST);
        for (int b = 0; b < SDL_GAMEPAD_BUTTON_COUNT; b++) {
            any = any || SDL_GetGamepadButton(pad, static_cast<SDL_GamepadButton>(b));
        }
    }
    SDL_free(ids);
    // Joysticks that are no gamepads (one being set up) count as input too.
    ids = SDL_GetJoysticks(&count);
    for (int i = 0; ids != nullptr && i < count && !any; i++) {
        SDL_Joystick* joystick = SDL_GetJoystickFromID(ids[i]);
        for (int b = 0, n = joystick != nullptr ? SDL_GetNumJoystickButtons(joystick) : 0; b < n && !any; b++) {
            any = SDL_GetJoystickButton(joystick, b);
        }
    }
    SDL_free(ids);
    mAnyInput = any || up || down || left || right || confirm || back;
    if (!(up || down || left || right || confirm || back)) {
        mConfirm = mBack = mConfirmHeld = mBackHeld = false;
    } else {
        // A press counts only in the frame it begins. The held state is updated even while a popup
        // blocks presses, so a button still down when the popup closes does not press whatever has
        // the focus.
        mConfirm = confirm && !mConfirmHeld && mModal == -1;
        mBack = back && !mBackHeld && mModal == -1;
        mConfirmHeld = confirm;
        mBackHeld = back;
    }
    const int h = left ? -1 : (right ? 1 : 0);
    const int v = up ? -1 : (down ? 1 : 0);
    const int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    bool move = false;
    if (h != 0 || v != 0) {
        if (h != mLastH || v != mLastV) {
            move = true;
            // Times are in nanoseconds: a held direction moves at once, again after 400 ms, then
            // every 130 ms. A change of direction moves at once and starts the long wait anew. The
            // steady clock keeps this free of changes to the system time.
            mNextRepeat = now + 400000000;
        } else if (now >= mNextRepeat) {
            move = true;
            mNextRepeat = now + 130000000;
        }
    }
    mLastH = h;
    mLastV = v;
    // After a change of page the old rectangles mean nothing. Dropping them leaves no item focused
    // for this frame, and CommitPadItems then puts the focus on the new page's default item.
    if (mFocusReset) {
        mPreviousItems.clear();
        mFocusReset = false;
    }
    if (mPreviousItems.empty()) {
        mFocused = -1;
    } else {
        if (mFocused < 0 || mFocused >= static_cast<int>(mPreviousItems.size())) {
            // A page may have fewer items than before or than mDefaultItem, so the index is
            // brought back into range: default 5 with three items gives 2.
            mFocused = std::min(mDefaultItem, static_cast<int>(mPreviousItems.size()) - 1);
        }
        if (move && mModal == -1) {
            std::vector<ImVec2> centres;
            for (const ImVec4& r : mPreviousItems) {
                centres.emplace_back((r.x + r.z) / 2.0f, (r.y + r.w) / 2.0f);
            }
            const int target = PadNavigationTarget(centres, mFocused, h, v);
            if (target >= 0) {
                mFocused = target;
            }
        }
    }
    mFocusItems.clear();
}

// Makes this frame's rectangles the ones the next ReadPadNavigation moves over. It must run after
// the last widget. A default beyond the end is corrected there.
void LauncherWindow::CommitPadItems() {
    mPreviousItems = mFocusItems;
    if (mFocused == -1 && !mPreviousItems.empty()) {
        mFocused = mDefaultItem;
    }
}

}  // namespace Port

// ---- Language prompt

namespace Port {

// Decides whether the language question is due. mPromptState is negative until decided, then 0 for
// no prompt, 1 for the question and 2 for the closing note. The decision is kept, so the languages
// are compared only until there is a result.
bool LauncherWindow::LanguagePromptPending() {
    if (mPromptState >= 0 || mSettings->languagePrompted) {
        // The stored answer is set as soon as the question is answered, while the closing note is
        // still to come. Returning the state here keeps that note on screen, and a launcher closed
        // at that point does not ask again.
        return mPromptState > 0;
    }
    if (!mChecked) {
        RecheckFiles();
    }
    if (!mVerdict.empty()) {
        return false;  // asked again once an accepted image is chosen
    }
    const std::string& system = mSettings->systemLanguage;
    const std::string second = launcher_current_language(*mSettings);
    if (system == "en") {
        mPromptState = 0;
    } else {
        const int kind = language_prompt_kind(system.c_str(), second.c_str(), system != "jp");
        mPromptState = kind != 0 ? 1 : 0;
    }
    return mPromptState > 0;
}

void LauncherWindow::DrawLanguagePrompt() {
    const std::string& system = mSettings->systemLanguage;
    // In state 2 the second language stays as it was when the question was asked. A yes has
    // changed the text language since, so working it out again would give the system language for
    // both texts.
    if (mPromptState != 2) {
        mPromptSecond = launcher_current_language(*mSettings);
        mPromptKind = system == "en" ? 0 : language_prompt_kind(system.c_str(), mPromptSecond.c_str(), system != "jp");
        if (mPromptKind == 0) {
            mPromptState = 0;
            return;
        }
    }
    const PromptLanguages languages{system, mPromptSecond};
    std::vector<std::string> texts;
    std::vector<std::pair<std::string, int>> buttons;
    const auto label = [&](const char* id) { return BilingualPromptText(languages, id); };
    if (mPromptState == 1) {
        for (const std::string& language : {system, mPromptSecond}) {
            texts.push_back(LanguagePromptText(languages, language_prompt_id(mPromptKind), language) + "\n" +
                            LanguagePromptText(languages, "LANGUAGE_PROMPT_QUESTION", language));
        }
        buttons = {{label("LANGUAGE_PROMPT_NO"), 0}, {label("LANGUAGE_PROMPT_YES"), 1}};
    } else {
        texts = {LanguagePromptText(languages, "LANGUAGE_PROMPT_AFTER", system),
                 LanguagePromptText(languages, "LANGUAGE_PROMPT_AFTER", mPromptSecond)};
        buttons = {{label("LANGUAGE_PROMPT_OK"), 2}};
    }

    // Centres the panel of 660 on either canvas: (960 - 660) / 2 = 150 and (1060 - 660) / 2 = 200.
    const float x0 = launcher_handheld() ? 150.0f : 200.0f;
    const LauncherFontChoice sub{FontFor(LauncherFont::Sub), 16.0f};
    std::vector<float> heights;
    // The panel's height: 24 above the texts, 18 after each, 52 for each button and 14 more. A
    // button is 42 high, so 10 + 14 leaves 24 below the last one, the same as at the top.
    float h = 38.0f + 52.0f * static_cast<float>(buttons.size());
    for (const std::string& text : texts) {
        heights.push_back(sub.font->CalcTextSizeA(sub.size, FLT_MAX, 612.0f, text.c_str()).y);
        h += heights.back() + 18.0f;
    }
    const float y0 = std::max(12.0f, (556.0f - h) / 2.0f);
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(ToScreen(0.0f, 0.0f), ToScreen(launcher_width(), 556.0f), IM_COL32(0, 0, 0, 0xB0));
    FillRect(x0, y0, x0 + 660.0f, y0 + h, 0x1A1F27, 8.0f);
    list->AddRect(ToScreen(x0, y0), ToScreen(x0 + 660.0f, y0 + h), Colour(0x2A313C), 8.0f * mScale, 0, 1.0f);
    float y = y0 + 24.0f;
    for (size_t i = 0; i < texts.size(); i++) {
        TextAt(x0 + 24.0f, y, 612.0f, texts[i], LauncherFont::Sub, i == 0 ? kMainText : kDimText);
        y += heights[i] + 18.0f;
    }
    int answer = -1;
    for (size_t i = 0; i < buttons.size(); i++) {
        const std::string id = buttons[i].first + "##language-prompt" + std::to_string(i);
        const bool single = buttons.size() == 1;
        const float bx = single ? x0 + 660.0f - 24.0f - 160.0f : x0 + 24.0f;
        if (ButtonAt(id.c_str(), bx, y + 52.0f * static_cast<float>(i), single ? 160.0f : 612.0f, 42.0f,
                     LauncherFont::Body)) {
            answer = buttons[i].second;
        }
    }
    if (answer < 0) {
        return;
    }
    // A yes takes the system language as the text language; a no leaves it alone. Both store that
    // the question was asked and go on to the closing note, and its OK ends the prompt.
    if (answer == 1) {
        mSettings->textLanguage = system;
    }
    mSettings->languagePrompted = true;
    mSettingsChanged = true;
    mPromptState = answer == 2 ? 0 : 2;
    // The buttons change with the state, so the pad focus starts afresh and the press that
    // answered cannot carry over to the next set.
    mFocusReset = true;
}

}  // namespace Port
