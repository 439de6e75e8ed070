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

#include "port/EngineSettings.h"
#include "port/launcher/ControlsBinding.h"
#include "port/launcher/GameBoyCart.h"
#include "port/launcher/GpuClassification.h"
#include "port/launcher/LauncherFonts.h"
#include "port/launcher/LauncherSettings.h"
#include "port/save/FlashSaveImage.h"
#include "vev/window/gui/GuiWindow.h"

struct EnhancementFlag;

namespace Fast {
class Fast3dGui;
class Fast3dWindow;
}  // namespace Fast

namespace Port {

// A text the window drew this frame, in design units (tests read the record).
struct DrawnText {
    std::string text;
    float x;
    float y;
    uint32_t colour;
};

// The refusal's sentence that PLAY gives for a refused cartridge image (its file name, the verdict).
std::string PlayRefusalText(const std::string& rom, const std::string& verdict);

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
// The language the launcher runs in for the prompt: the language image's code when a known one is
// chosen, else the text language when it is one of the seven others, else "en".
std::string launcher_current_language(const LauncherSettings& settings);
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

// The index of the resolution settings among the graphics page's twelve choices; -1 for Custom.
int ResolutionChoiceIndex(const ResolutionSettings& settings);
// Changes the resolution settings to a choice (mode 1 from another mode turns Integer scaling on;
// leaving mode 1 from Integer scaling turns Smooth on) and writes them.
void ApplyResolutionChoice(int mode, int value);

// The item a pad direction moves the focus to among the item centres: ahead by more than one unit,
// the least 2 x sideways + forward distance (the first on a tie); -1 when none.
int PadNavigationTarget(const std::vector<ImVec2>& centres, int focused, int h, int v);

// The handheld main page's status line: "Screen 4:3  ·  <resolution>  ·  Smooth motion off", the
// resolution named by its preset ("Custom" for none).
std::string HandheldStatusLine(const LauncherSettings& settings, const ResolutionSettings& resolution);
// "Transfer Pak · off", or the number of slots on with a cartridge: "Transfer Pak · 2 on".
std::string TransferPakTileText(const LauncherSettings& settings);
// The Free Battle stages set among the 30 the game has (bits 0-29).
int FreeBattleStageCount(uint32_t stages);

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
    ~LauncherWindow() override;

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
    // Whether the language prompt is shown this frame (decided once per window, with an accepted
    // cartridge image and a supported system language the current language does not use).
    bool LanguagePromptPending();
    // The recommendation for the current window, aspect and adapter (the adapter kept from the
    // first call serves the summary line).
    const GraphicsDefaults& GraphicsRecommendation();
    // A preset: the resolution choice with Smooth scaling, the samples (also live), VSync and Keep
    // full speed on, smooth motion.
    void ApplyGraphicsPreset(int mode, int value, int samples, bool smooth);
    // When gPort.Graphics.TunePending is set: applies the recommendation once, reports it and
    // removes the variable.
    void ApplyFirstRunGraphics();
    // Runs the file checks again and keeps their findings.
    void RecheckFiles();
    // Tests: the handheld page index, the pages' status message, the capture and the set-up.
    int HandheldPage() const { return mHandheldPage; }
    const std::string& StatusMessage() const { return mStatus; }
    int CaptureRow() const { return mCaptureRow; }
    // Tests: the progress page's working record.
    brevast_save::SaveProgress& ProgressForTests() { return mProgress; }
    const GamepadSetup& Setup() const { return mSetup; }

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
    // PLAY in its own colours, disabled unless enabled.
    bool PlayButton(const char* label, float x, float y, float w, float h, float rounding, bool enabled);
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
    void DrawLanguagePrompt();
    // A page's panel, title, subtitle, separator and "Done" button; whether "Done" was pressed.
    bool PageFrame(float top, float width, const char* title, float subtitleX, const char* subtitle);
    void DrawGraphicsPage(float top, float width);
    void DrawPictureRows(float top, float width);
    void DrawResolutionControl(float y, const ResolutionSettings& resolution);
    void RowCaption(float y, const char* label, const std::string& description);
    int OnOffRow(const char* id, bool on, float y);
    void DrawSoundPage(float top, float width);
    void DrawEnhancementsPage(float top, float width);
    void DrawGameplayRows(float& y);
    void DrawContinuesWarning(float top);
    void DrawStatExpTab(float top);
    // One bound's preset list and, for Custom, its value; whether the bound changed.
    bool StatExpBoundRow(const std::string& id, uint16_t& level, uint16_t& custom, int kind, bool lower, float y);
    int AdditionRow(float& y, float pitch, const char* label, const char* id, const std::string& description, bool on);
    // An addition's On/Off row, stored through its setter.
    void FlagRow(float& y, float pitch, const char* label, const char* id, const EnhancementFlag& flag,
                 const char* description);
    void VolumeRow(float& y, const char* label, const Setting::Variable<int32_t>& setting, const char* description);
    int SoundChoiceRow(float& y, const char* label, const char* description, const char* id,
                       const std::vector<std::string>& options, int selected, float width);
    void DrawLanguageMenu(const std::string& code);
    void DrawCartridgeCard(int player, float x, float y, float w);
    // The Files & help, cheats, players and progress pages.
    void DrawFilesPage(float top, float width, float height);
    void DrawCheatsPage(float top, float width);
    void DrawPlayersPage(float top, float width);
    void DrawBindingRows(float top);
    void StartCapture(int32_t row, const std::string& replaced);
    void CaptureStep();
    void SetupStep();
    void DrawProgressPage(float top, float width);
    // One round's editor (0 or 1) of the progress page's working record.
    void DrawProgressRound(int round, float x, float y, float width);
    // The save editor in the design rectangle (16, top)-(16 + width, top + height), in the
    // launcher's scale and fonts, its items part of the handheld navigation.
    void EditorPanel(float top, float width, float height);
    // The header's "Files & help" and, with Debug on the desktop, "Cheats" and "Save editor".
    void DrawToolsMenu();
    void CloseDesktopPages();
    // The handheld layout: one page at a time, by index (0 the main page).
    void DrawHandheldPages();
    void DrawMainPage(const std::string& verdict);
    void DrawLanguagePage();
    void SwitchHandheldPage(int page);
    std::vector<std::pair<std::string, std::string>> RegionalImages() const;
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

    // Pages of the desktop layout; the four Transfer Pak cards show while none is open.
    bool mPageSound = false;
    bool mPageGraphics = false;
    bool mPageControls = false;
    bool mPageEnhancements = false;
    bool mPageTools = false;
    bool mPageProgress = false;
    bool mPageCheats = false;

    bool mStarted = false;  // the first frame's switches and first-run step are done
    int mGraphicsTab = 0;   // 0 Picture, 1 Font
    bool mGraphicsTabApplied = false;
    bool mGraphicsChanged = false;
    int mOpenResolutionFrames = 0;
    int mAdditionsTab = 0;
    bool mAdditionsTabApplied = false;
    bool mContinuesWarning = false;
    bool mSoundApply = false;  // this frame: a sound setting changed
    bool mSoundSave = false;   // this frame: the file is to be written
    bool mGpuKnown = false;
    GpuInfo mGpu;
    GraphicsDefaults mAdvice;

    int32_t mFailedRenderer = 0;
    std::string mRendererNotice;
    std::vector<std::pair<std::string, std::string>> mRegionalImages;
    int mModal = -1;

    // Pages of the tools: the status message they share, the cheats page's code buffers.
    std::string mStatus;
    char mCheatCodes[4][512] = {};
    bool mCheatBuffersLoaded = false;
    // The progress page: the save read when it opened (mProgressLoaded), whether that worked, the
    // working record and the record as read.
    bool mProgressLoaded = false;
    bool mProgressLoadOk = false;
    brevast_save::FlashSaveImage mProgressImage;
    brevast_save::SaveProgress mProgress;
    brevast_save::SaveProgress mProgressAsLoaded;
    bool mOpenToolsHonoured = false;

    // Controls: the selected player, the binding capture (row -1: none) and the pad set-up.
    int32_t mPlayer = 0;
    int mCaptureRow = -1;
    std::string mCaptureReplaced;
    bool mCaptureArmed = false;
    GamepadSetup mSetup;

    // Handheld pages: the page shown, the Auto-play deadline (-1 undecided, 0 none) and whether any
    // pad, key, click or touch came this frame.
    int mHandheldPage = 0;
    double mAutoPlayDeadline = -1.0;
    bool mAnyInput = false;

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
    std::string mEntryReasonLogged;  // SDL's reason for no dialog, once in the log
    int mEntryRefocus = 0;  // frames left of focusing the field again after a refused path

    // Language prompt: -1 undecided, 0 none, 1 asking, 2 the closing note; its kind and second
    // language are kept from the answer.
    int mPromptState = -1;
    int mPromptKind = 0;
    std::string mPromptSecond;

    std::vector<DrawnText> mTexts;
    CartridgeSetupReport mReport;
    std::string mVerdict;
    bool mChecked = false;
};

}  // namespace Port
