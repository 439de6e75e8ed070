// The launcher's handheld layout: a 960 x 540 canvas driven by a gamepad, the keyboard or touch,
// one full page at a time. Page 0 is the main page (the cartridge card, PLAY, the tiles that open
// the other pages, a status line and the Auto-play count-down); the others are the desktop pages
// at full size with a "Back" button, and a language page of its own. Also the tools menu, which
// both layouts draw in their header.

#include <cctype>
#include <cmath>
#include <iterator>

#include "port/EngineSettings.h"
#include "port/launcher/FileDialog.h"
#include "port/launcher/GameBoyCart.h"
#include "port/launcher/LauncherStyle.h"
#include "port/launcher/LauncherWindow.h"
#include "port/launcher/Readiness.h"
#include "port/launcher/RomVerdict.h"
#include "port/lang/lang.h"
#include "port/runtime/setting_registry.h"
#include "port/save_editor/SaveEditor.h"
#include "vev/platform/Platform.h"

namespace Port {

namespace {

constexpr FileFilter kRomFilters[2] = {{"N64 ROM (.z64)", "z64"}, {"All files", "*"}};
constexpr FileFilter kSaveImportFilters[2] = {{"N64 cartridge save", "flash;fla;sra;sav;bin"}, {"All files", "*"}};

// The index is the page number used by SwitchHandheldPage and the switch in DrawHandheldPages, so
// the table must keep that order. Pages 0 and 4 have an empty title, and so does a number outside
// the table.
const char* HandheldTitle(int page) {
    static const char* const kTitles[] = {"",         "Transfer Pak", "Controls", "Files & help",  "",
                                          "Graphics", "Sound",        "Enhancements", "Cheats", "Save editor",
                                          "Game Boy save", "Language"};
    return page >= 0 && page < static_cast<int>(std::size(kTitles)) ? kTitles[page] : "";
}

std::string LanguageNameIn(const std::string& code, const char* language) {
    std::string id = "LANGUAGE_NAME_";
    for (char c : code) {
        id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return port_text(id.c_str(), language);
}

}  // namespace

// Turns the resolution into an index of kPresets and takes the label from that row, so a
// resolution without a row reads "Custom".
std::string HandheldStatusLine(const LauncherSettings& settings, const ResolutionSettings& resolution) {
    struct Preset {
        int mode;
        int value;
    };
    // The position matters: entries 1 to 6 are the multiples, so a multiple is its own index, and
    // entries 7 to 11 are the fixed heights that the loop below searches. A height of 1080 ends as
    // 9; 900 matches no row and stays at -1.
    static const Preset kPresets[] = {{0, 0}, {1, 1}, {1, 2}, {1, 3},    {1, 4},    {1, 5},
                                      {1, 6}, {2, 480}, {2, 720}, {2, 1080}, {2, 1440}, {2, 2160}};
    int preset = -1;
    if (resolution.mode == 0) {
        preset = 0;
    } else if (resolution.mode == 2) {
        for (int i = 7; i < 12; i++) {
            preset = kPresets[i].value == resolution.height ? i : preset;
        }
    } else if (resolution.mode == 1 && resolution.multiple >= 1 && resolution.multiple <= 6) {
        preset = resolution.multiple;
    }
    const std::string text =
        preset < 0 ? std::string("Custom") : engine_resolution_label(kPresets[preset].mode, kPresets[preset].value);
    return std::string("Screen ") + (settings.aspect == 1 ? "16:9" : "4:3") + "  \xC2\xB7  " + text +
           "  \xC2\xB7  Smooth motion " + (settings.smoothMotion ? "on" : "off");
}

// A slot counts only when it is enabled and also has a ROM, so enabled slots without a file still
// read "off". Two complete slots read "2 on".
std::string TransferPakTileText(const LauncherSettings& settings) {
    int on = 0;
    for (const TransferPakSlot& slot : settings.slots) {
        on += slot.enabled && !slot.rom.empty() ? 1 : 0;
    }
    return on == 0 ? std::string("Transfer Pak \xC2\xB7 off") : "Transfer Pak \xC2\xB7 " + std::to_string(on) + " on";
}

// Sets the page number and derives the desktop page flags from it, so the two agree after a
// switch. Pages 0, 1, 4, 10 and 11 have no flag here and clear them all.
void LauncherWindow::SwitchHandheldPage(int page) {
    mHandheldPage = page;
    mPageControls = page == 2;
    mPageTools = page == 3;
    mPageGraphics = page == 5;
    mPageSound = page == 6;
    mPageEnhancements = page == 7;
    mPageCheats = page == 8;
    mPageProgress = page == 9;
    mCheatBuffersLoaded = false;
    mProgressLoaded = false;
    // The focus index and the item list belong to the page being left; an index kept over the
    // switch could point at some other control of the new page.
    mFocused = -1;
    mFocusItems.clear();
    mFocusReset = true;  // the rest of this frame's items belong to the page left
}

// Draws the header buttons and applies their clicks, each of which toggles a page. The handheld
// layout gets "Files & help" alone; the Cheats and Save editor buttons need the desktop layout and
// the debug setting.
void LauncherWindow::DrawToolsMenu() {
    const bool handheld = launcher_handheld();
    const float w = launcher_width();
    ImGui::BeginDisabled(mModal != -1 || (!handheld && SaveEditor::Instance().IsOpen()));
    bool files = ButtonAt("Files & help##tools", w - 160.0f, 8.0f, 144.0f, 30.0f) && mModal == -1;
    if (!handheld && mSettings->debug) {
        const bool active = cheats_any_active();
        const bool warm = active && !mPageCheats;
        if (ColourButtonAt(mPageCheats ? "Players##cheats" : "Cheats##cheats", 790.0f, 8.0f, 100.0f, 30.0f,
                           warm ? 0x8A5A12 : kLine, warm ? 0xA06A1A : kHover) &&
            mModal == -1) {
            // The new state is read before CloseDesktopPages, which clears mPageCheats. Read
            // afterwards it would be true on every click, and this button could not close the
            // page.
            const bool open = !mPageCheats;
            CloseDesktopPages();
            mPageCheats = open;
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("%s", active ? "Cheats are on (they are kept for the next start). Click to see or turn "
                                             "them off."
                                           : "Battle cheats for each player and Game Boy GameShark codes (all off)");
        }
        if (ButtonAt(mPageProgress ? "Players##progress" : "Save editor##progress", 670.0f, 8.0f, 110.0f, 30.0f) &&
            mModal == -1) {
            const bool open = !mPageProgress;
            CloseDesktopPages();
            mPageProgress = open;
        }
        if (ImGui::IsItemHovered()) {
            ImGui::SetTooltip("Brevast 2 progress in the active save: castle, cups, Rival, round, Free Battle stages");
        }
    }
    ImGui::EndDisabled();
    // PORT_LAUNCHER_OPEN_TOOLS acts as one click on "Files & help". Without the latch it would
    // toggle the page again on every frame.
    if (!mOpenToolsHonoured && Vev::Platform::EnvironmentHas("PORT_LAUNCHER_OPEN_TOOLS")) {
        mOpenToolsHonoured = true;
        files = true;
    }
    if (!files) {
        return;
    }
    const bool open = !mPageTools;
    mPageTools = open;
    mPageCheats = false;
    mPageProgress = false;
    mChecked = false;
    mStatus.clear();
    // In the handheld layout the page number decides: SwitchHandheldPage sets mPageTools again
    // from it, and closing lands on the main page.
    if (handheld) {
        SwitchHandheldPage(open ? 3 : 0);
    } else if (open) {
        mPageControls = mPageGraphics = mPageSound = mPageEnhancements = false;
    }
}

// Clears the page flags but, unlike SwitchHandheldPage, leaves mHandheldPage and the focus alone.
// A caller that opens a page sets its flag afterwards.
void LauncherWindow::CloseDesktopPages() {
    mPageSound = mPageGraphics = mPageControls = mPageEnhancements = false;
    mPageTools = mPageProgress = mPageCheats = false;
    mCheatBuffersLoaded = false;
    mProgressLoaded = false;
}

// Draws one frame in a fixed order: the count-down, the tools menu, Back and page changes made
// elsewhere, then the title and the page. The title would name the wrong page if it were drawn
// before those changes.
void LauncherWindow::DrawHandheldPages() {
    LauncherSettings& s = *mSettings;
    const float w = launcher_width();
    const std::string verdict = launcher_rom_verdict(s);

    // The deadline has three states: negative until the first frame has decided, 0 for no
    // count-down, and otherwise the ImGui time at which play starts, three seconds on.
    if (mAutoPlayDeadline < 0.0) {
        mAutoPlayDeadline = auto_play_ready(s, ImGui::GetIO().KeyShift) ? ImGui::GetTime() + 3.0 : 0.0;
    }
    // Comes after the deadline is set, so that input on the very first frame cancels it too. The
    // value is 0 because a negative one would start the count again on the next frame.
    if (mAnyInput) {
        mAutoPlayDeadline = 0.0;
    }

    DrawToolsMenu();

    const bool editorOpen = SaveEditor::Instance().IsOpen();
    if (mCaptureRow >= 0 || mSetup.joystick != nullptr) {
        mBack = false;  // Escape and B belong to the capture or the set-up
    }
    // Page 10 is left out because the editor has to be asked to close first. Clearing mBack uses
    // up the press.
    if (mBack && mHandheldPage != 0 && mHandheldPage != 10) {
        mPageTools = false;
        SwitchHandheldPage(0);
        mBack = false;
    } else {
        // A page can also be closed by clearing its flag; this notices it and returns to the main
        // page. Page 7 with mPageEnhancements false becomes page 0. A null entry is a page that is
        // not watched here.
        const bool* flags[] = {nullptr, nullptr, &mPageControls, nullptr, nullptr, &mPageGraphics,
                               &mPageSound, &mPageEnhancements, &mPageCheats, &mPageProgress};
        if (mHandheldPage >= 2 && mHandheldPage <= 9 && flags[mHandheldPage] != nullptr && !*flags[mHandheldPage]) {
            SwitchHandheldPage(0);
        } else if (mHandheldPage == 10) {
            // Back only asks the editor to close. The page stays at 10 while the editor was open
            // at the start of the frame, and goes to the Transfer Pak page once it is found
            // closed.
            if (mBack) {
                SaveEditor::Instance().RequestClose();
                mBack = false;
            }
            if (!editorOpen) {
                SwitchHandheldPage(1);
            }
        }
    }
    if (SaveEditor::Instance().IsOpen() && mHandheldPage != 10) {
        SwitchHandheldPage(10);
        mFocusReset = true;
    }

    DrawText(24.0f, 14.0f, "norvane", LauncherFont::Heading, kMainText);
    DrawText(220.0f, 17.0f, HandheldTitle(mHandheldPage), LauncherFont::Body, kDimText);
    FillRect(0.0f, 50.0f, w, 51.0f, kLine);

    // A copy, because drawing the page may switch mHandheldPage; the Back button and the hint
    // below still belong to the page drawn in this frame.
    const int page = mHandheldPage;
    const bool back = page != 0 && page != 4 && page != 3 && page != 10 && page != 11;
    switch (page) {
        case 1:
            mDefaultItem = 0;
            for (int i = 0; i < 4; i++) {
                // Four cards of 222 with gaps of 14 start at 16, 252, 488 and 724, so the last one
                // ends at 946 of 960.
                DrawCartridgeCard(i, 16.0f + 236.0f * static_cast<float>(i), 62.0f, 222.0f);
            }
            break;
        case 2:
            mDefaultItem = 0;
            DrawPlayersPage(62.0f, w - 32.0f);
            break;
        case 3:
            mDefaultItem = 2;
            DrawFilesPage(62.0f, w - 32.0f, 430.0f);
            break;
        case 5:
            mDefaultItem = 2;
            DrawGraphicsPage(62.0f, w - 32.0f);
            break;
        case 6:
            mDefaultItem = 2;
            DrawSoundPage(62.0f, w - 32.0f);
            break;
        case 7:
            mDefaultItem = 2;
            DrawEnhancementsPage(62.0f, w - 32.0f);
            break;
        case 8:
            mDefaultItem = 2;
            DrawCheatsPage(62.0f, w - 32.0f);
            break;
        case 9:
            mDefaultItem = 2;
            DrawProgressPage(62.0f, w - 32.0f);
            break;
        case 10:
            mDefaultItem = 0;
            EditorPanel(62.0f, w - 32.0f, 438.0f);
            break;
        case 11:
            DrawLanguagePage();
            break;
        default:
            DrawMainPage(verdict);
            break;
    }
    if (back) {
        ImGui::BeginDisabled(mModal != -1 || mCaptureRow >= 0 || mSetup.joystick != nullptr);
        if (ButtonAt("Back##handheld", 16.0f, 444.0f, 160.0f, 48.0f, LauncherFont::Sub)) {
            mPageTools = false;
            SwitchHandheldPage(0);
        }
        ImGui::EndDisabled();
    }
    DrawText(24.0f, 512.0f,
             page == 0 || page == 4 ? "A  select     D-pad  move     touch works too"
                                    : "A  select     D-pad  move     B  back",
             LauncherFont::Small, kDimText);
}

void LauncherWindow::DrawMainPage(const std::string& verdict) {
    LauncherSettings& s = *mSettings;
    const float w = launcher_width();
    bool debug = s.debug;
    if (CheckboxAt("Debug##handheld", &debug, 672.0f, 14.0f)) {
        s.debug = debug;
        // The tools menu draws its Cheats button only while debug is on, so cheats left active
        // here would stay in force without that way to reach them.
        if (!debug) {
            cheats_clear_all();
            mCheatBuffersLoaded = false;
        }
    }
    bool autoPlay = s.autoPlay;
    if (CheckboxAt("Auto-play##handheld", &autoPlay, 534.0f, 14.0f)) {
        s.autoPlay = autoPlay;
    }

    // The count-down is only looked at while the main page is drawn. The deadline goes to 0 before
    // the check, so an expired count asks once and a refusal is not repeated every frame. The time
    // left is rounded up: 2.3 seconds read "3s".
    if (mAutoPlayDeadline > 0.0) {
        const double remaining = mAutoPlayDeadline - ImGui::GetTime();
        if (remaining <= 0.0) {
            mAutoPlayDeadline = 0.0;
            if (confirm_ready_to_play(s)) {
                *mPlay = true;
            }
        } else {
            DrawText(216.0f, 16.0f,
                     "Play in " + std::to_string(static_cast<int>(std::ceil(remaining))) + "s  \xC2\xB7  Tap to cancel",
                     LauncherFont::Body, kSuccess);
        }
    }

    ImDrawList* draw = ImGui::GetWindowDrawList();
    FillRect(24.0f, 66.0f, 464.0f, 492.0f, kPanel, 10.0f);
    draw->AddRect(ToScreen(24.0f, 66.0f), ToScreen(464.0f, 492.0f), Colour(kLine), 10.0f * mScale, 0, 1.0f);
    DrawN64Picture(149.0f, 116.0f, 190.0f, 134.0f);
    const std::string title =
        verdict.empty() ? "Vintari Brevast 2 (USA)" : (!s.rom.empty() ? PathFileName(s.rom) : "No Brevast 2 ROM");
    DrawText(48.0f, 294.0f, title, LauncherFont::Heading, kMainText);
    const uint32_t status = verdict.empty() ? kSuccess : kError;
    draw->AddCircleFilled(ToScreen(54.0f, 338.0f), 5.0f * mScale, Colour(status));
    DrawText(66.0f, 329.0f, verdict.empty() ? "ROM OK" : verdict, LauncherFont::Sub, status);
    DrawText(48.0f, 362.0f, CutText("Save: " + PathFileName(s.save), 40, 37), LauncherFont::Body, kDimText);

    const int romItem = static_cast<int>(mFocusItems.size());
    if (ButtonAt(s.rom.empty() ? "Load ROM##handheld" : "Change ROM##handheld", 48.0f, 406.0f, 190.0f, 56.0f,
                 LauncherFont::Sub)) {
        OpenFileDialog(&s.rom, kRomFilters, "", 0);
    }
    if (ButtonAt("Import save##handheld", 250.0f, 406.0f, 190.0f, 56.0f, LauncherFont::Sub)) {
        OpenFileDialog(&s.save, kSaveImportFilters, s.save, 1);
    }

    // Focus starts on PLAY with a good ROM and on the ROM button without one. The size has to be
    // read directly before PlayButton, or it would be the index of another control.
    mDefaultItem = verdict.empty() ? static_cast<int>(mFocusItems.size()) : romItem;
    const bool play = PlayButton("PLAY##handheld", 488.0f, 66.0f, w - 512.0f, 150.0f, 10.0f, verdict.empty());
    if (play && verdict.empty() && confirm_ready_to_play(s)) {
        *mPlay = true;
    }

    // With w = 960 a tile is (960 - 512 - 14) / 2 = 217 wide; the second column starts at 719 and
    // ends at 936, level with the right edge of PLAY.
    const float t = (w - 512.0f - 14.0f) / 2.0f;
    const float x2 = 488.0f + t + 14.0f;
    const struct {
        std::string label;
        float x;
        float y;
        int page;
    } tiles[] = {
        {TransferPakTileText(s), 488.0f, 236.0f, 1},
        {"Controls", x2, 236.0f, 2},
        {"Graphics", 488.0f, 310.0f, 5},
        {!Setting::Get(Setting::kSoundOn) ? "Sound \xC2\xB7 off" : "Sound", x2, 310.0f, 6},
        {"Enhancements", 488.0f, 384.0f, 7},
        {"Language", x2, 384.0f, 11},
    };
    for (const auto& tile : tiles) {
        if (ButtonAt((tile.label + "##tile").c_str(), tile.x, tile.y, t, 60.0f, LauncherFont::Sub)) {
            // The regional ROMs are looked up on entering the page, because DrawLanguagePage runs
            // every frame and only reads the stored list.
            if (tile.page == 11) {
                mRegionalImages = RegionalImages();
            }
            SwitchHandheldPage(tile.page);
        }
    }
    DrawText(492.0f, 466.0f, HandheldStatusLine(s, engine_read_resolution()), LauncherFont::Small, kDimText);
    DrawText(492.0f, 486.0f, "Setup check and exports: Files & help.", LauncherFont::Small, kDimText);
}

// The language comes either from a language ROM or from a built-in code. While languageRom is set
// no built-in button is lit, and choosing a built-in language clears it.
void LauncherWindow::DrawLanguagePage() {
    LauncherSettings& s = *mSettings;
    const std::string rom = language_rom_code(s.languageRom);
    const std::string current = launcher_current_language(s);
    if (!s.languageRom.empty() && rom.empty()) {
        DrawText(24.0f, 76.0f, "Unknown language ROM. Select another file.", LauncherFont::Body, kError);
    } else {
        const std::string suffix = !rom.empty() ? " (ROM)" : (current == "en" ? "" : " (AI)");
        DrawText(24.0f, 76.0f, "Current language: " + LanguageNameIn(current, "en") + suffix, LauncherFont::Body,
                 kMainText);
    }
    DrawText(24.0f, 114.0f, "US ROM and built-in AI translations", LauncherFont::Body, kDimText);
    static const char* const kCodes[] = {"en", "es", "fr", "de", "it", "pt", "jp", "ko"};
    for (int i = 0; i < 8; i++) {
        const bool on = s.languageRom.empty() && current == kCodes[i];
        if (on) {
            mDefaultItem = static_cast<int>(mFocusItems.size());
        }
        const std::string label = LanguageNameIn(kCodes[i], "en") + "##language" + kCodes[i];
        if (ColourButtonAt(label.c_str(), 24.0f + static_cast<float>(i % 4) * 230.0f,
                           144.0f + static_cast<float>(i / 4) * 62.0f, 218.0f, 50.0f, on ? kSuccess : kLine,
                           kHover)) {
            s.languageRom.clear();
            // English is stored as an empty string, not as "en".
            s.textLanguage = std::string(kCodes[i]) == "en" ? std::string() : kCodes[i];
            mSettingsChanged = true;
        }
    }
    DrawText(24.0f, 284.0f, "Regional Brevast 2 ROMs supply official text, signs and commentary.", LauncherFont::Body,
             kDimText);
    for (size_t k = 0; k < mRegionalImages.size(); k++) {
        const auto& [code, path] = mRegionalImages[k];
        const bool on = s.languageRom == path;
        if (on) {
            mDefaultItem = static_cast<int>(mFocusItems.size());
        }
        // The path after ## is not shown, but it keeps the ids apart when two ROMs have the same
        // language.
        const std::string label = LanguageNameIn(code, "en") + "##" + path;
        if (ColourButtonAt(label.c_str(), 24.0f + static_cast<float>(k) * 184.0f, 320.0f, 172.0f, 48.0f,
                           on ? kSuccess : kLine, kHover)) {
            s.languageRom = path;
            mSettingsChanged = true;
        }
    }
    if (ButtonAt("Back##language", 24.0f, 444.0f, 160.0f, 48.0f, LauncherFont::Sub)) {
        SwitchHandheldPage(0);
    }
    if (ButtonAt("Load language ROM", 630.0f, 444.0f, 306.0f, 48.0f, LauncherFont::Sub)) {
        OpenFileDialog(&s.languageRom, kRomFilters, "", 0);
    }
}

}  // namespace Port
