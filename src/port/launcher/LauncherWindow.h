#pragma once

// The launcher's one GUI window: it covers the main viewport and draws a canvas of W x H design
// units (1060 x 556; 960 x 540 in the handheld layout) scaled to fit and centred. Each frame it
// applies an answered file dialog, then draws the header, the page (the four Transfer Pak cards
// while no other page is built) and the bottom bar, and saves the settings when a choice changed.
//
// Sections of LauncherWindow.cpp: canvas and widgets; dialog apply and the path entry; frame;
// bottom bar; cartridge card; handheld navigation. Main thread only.
//
//   auto w = std::make_shared<Port::LauncherWindow>(Port::LauncherWindow::Links{&settings, &play, &quit, &restart,
//                                                                               gui, window});
//   w->Init(nlohmann::json::object());
//   w->Show();
//   gui->AddGuiWindow(w);

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>

#include "port/launcher/GameBoyCart.h"
#include "port/launcher/LauncherSettings.h"
#include "vev/window/gui/GuiWindow.h"

namespace Fast {
class Fast3dGui;
class Fast3dWindow;
}  // namespace Fast

namespace Port {

// The launcher's fonts, by design size in units (ImGui's default font at that size).
enum class LauncherFont { None = 0, Small = 11, Body = 13, Sub = 16, Heading = 20, Title = 32 };

// A text the window drew this frame, in design units (tests read the record).
struct DrawnText {
    std::string text;
    float x;
    float y;
    uint32_t colour;
};

float launcher_width();
float launcher_height();
bool launcher_handheld();

// The last element of a path; "-" for an empty path.
std::string PathFileName(const std::string& path);
// "file:///" and the absolute path with every byte other than letters, digits and "/:-._~"
// percent-encoded (backslashes first turned into "/").
std::string FolderUrl(const std::string& absolutePath);
// Creates the folder and asks the system to show it; else the "Launcher files" box.
void OpenFolder(const std::string& path);
// A text cut to at most `max` code points, the last three of them "..." when it was longer.
std::string CutText(const std::string& text, size_t max, size_t keep);
// "LANGUAGE_NATIVE_" + the code in capitals, in English.
std::string LanguageNativeName(const std::string& code);
bool HasLauncherTranslation(const std::string& code);
std::string LauncherLanguage(const LauncherSettings& settings);
// The prompt's two languages: the system's and the cartridge image's.
struct PromptLanguages {
    std::string system;
    std::string rom;
};
// The port text `id` in `language` with "{a_rom}" ("a "/"an " and the image's language name),
// "{rom}" and "{locale}" (the system language's name) filled in, names taken in `language`.
std::string LanguagePromptText(const PromptLanguages& languages, const char* id, const std::string& language);
// The text in the system language, and a line break and the text in the image's language when that
// differs.
std::string BilingualPromptText(const PromptLanguages& languages, const char* id);

// The item a pad direction moves the focus to among the item centres: ahead by more than one unit,
// the least 2 x sideways + forward distance (the first on a tie); -1 when none.
int PadNavigationTarget(const std::vector<ImVec2>& centres, int focused, int h, int v);

class LauncherWindow : public Vev::GuiWindow {
  public:
    struct Links {
        LauncherSettings* settings;
        bool* play;
        bool* quit;
        bool* restart;
        std::shared_ptr<Fast::Fast3dGui> gui;            // may be empty
        std::shared_ptr<Fast::Fast3dWindow> window;      // may be empty
    };
    explicit LauncherWindow(Links links);

    void Draw() override;

    // The renderer that could not start at this launch (0 none) and why.
    void SetRendererNotice(int32_t failed, std::string notice);
    const std::string& RendererNotice() const { return mRendererNotice; }

    // Tests: the texts of the last frame, and the check results.
    const std::vector<DrawnText>& DrawnTexts() const { return mTexts; }
    bool SettingsChangedThisFrame() const { return mSettingsChanged; }
    const CartridgeSetupReport& SetupReport() const { return mReport; }
    const std::string& RomVerdictText() const { return mVerdict; }
    bool PageOpen() const;
    // Runs the file checks again and keeps their findings.
    void RecheckFiles();

    // Canvas: a design point to screen, a design length to screen.
    ImVec2 ToScreen(float x, float y) const;
    float Scale() const { return mScale; }

    // Widgets (positions and sizes in design units).
    float TextAt(float x, float y, float wrap, const std::string& text, LauncherFont font, uint32_t colour);
    void DrawText(float x, float y, const std::string& text, LauncherFont font, uint32_t colour) {
        TextAt(x, y, 0.0f, text, font, colour);
    }
    bool ButtonAt(const char* label, float x, float y, float w, float h, LauncherFont font = LauncherFont::None);
    bool ColourButtonAt(const char* label, float x, float y, float w, float h, uint32_t fill, uint32_t hover);
    bool CheckboxAt(const char* label, bool* flag, float x, float y);
    int ChoiceRow(const char* id, const std::vector<std::string>& options, int selected, float x, float y, float width);
    void SectionHeading(float x, float y, float width, const std::string& title);
    void DrawN64Picture(float x, float y, float w, float h);
    bool HandheldFocus();
    // A page's column of action rows: a 170-unit button at the cursor with its description beside
    // it (centred on the row when it is one line); each row moves the cursor down by its height + 8.
    struct ActionCursor {
        float x;
        float y;
        float rowHeight;
        float width;
    };
    bool ActionRow(ActionCursor& cursor, const char* label, const std::string& description);

  protected:
    void DrawElement() override;
    void UpdateElement() override {}

  private:
    void DrawFrame();
    void ApplyDialogAnswer();
    void DrawPathEntry();
    void DrawHeader();
    void DrawBottomBar(float width);
    void DrawLanguageMenu(const std::string& code);
    void DrawCartridgeCard(int player, float x, float y, float w);
    void DrawCartridgeShape(float x, float y, float w, uint32_t colour, float alpha, const EditionPicture* picture);
    void ReadPadNavigation();
    void CommitPadItems();
    void FillRect(float x0, float y0, float x1, float y1, uint32_t colour, float rounding = 0.0f, float alpha = 1.0f);
    void StartIfReady();

    LauncherSettings* mSettings;
    bool* mPlay;
    bool* mQuit;
    bool* mRestart;
    std::shared_ptr<Fast::Fast3dGui> mGui;
    std::shared_ptr<Fast::Fast3dWindow> mWindow;

    float mScale = 1.0f;
    float mDensity = 1.0f;
    ImVec2 mOrigin{0.0f, 0.0f};
    bool mSettingsChanged = false;

    // Pages of the desktop layout; none is built yet, so the cards always show.
    bool mPageSound = false;
    bool mPageGraphics = false;
    bool mPageControls = false;
    bool mPageEnhancements = false;
    bool mPageTools = false;
    bool mPageProgress = false;
    bool mPageCheats = false;

    int32_t mFailedRenderer = 0;
    std::string mRendererNotice;
    std::vector<std::pair<std::string, std::string>> mRegionalImages;
    int mCaptureRow = -1;
    int mModal = -1;

    // Handheld navigation.
    std::vector<ImVec4> mFocusItems;
    std::vector<ImVec4> mPreviousItems;
    int mFocused = -1;
    int mDefaultItem = 0;
    bool mFocusReset = false;
    bool mConfirm = false;
    bool mConfirmHeld = true;
    bool mBack = false;
    bool mBackHeld = true;
    int mLastH = 0;
    int mLastV = 0;
    int64_t mNextRepeat = 0;

    // The path entry that stands in for SDL's dialog.
    char mEntry[1024] = {};
    std::string mEntryProblem;
    bool mEntryShown = false;
    int mEntryRefocus = 0;  // frames left of focusing the field again after a refused path

    std::vector<DrawnText> mTexts;
    CartridgeSetupReport mReport;
    std::string mVerdict;
    bool mChecked = false;
};

}  // namespace Port
