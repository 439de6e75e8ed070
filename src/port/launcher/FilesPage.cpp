// The launcher's "Files & help" page: whether the cartridge image, the save folder and the
// Transfer Pak cartridges are in order, the N64 save with its backups and an export of it, the
// developer switches while Debug is on, the troubleshooting actions (diagnostics report, Auto-play
// off, the safe renderer) and where the program keeps its files.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "fast/Fast3dWindow.h"
#include "port/EngineState.h"
#include "port/launcher/GameBoyCart.h"
#include "port/launcher/LauncherExports.h"
#include "port/launcher/LauncherPages.h"
#include "port/launcher/LauncherStyle.h"
#include "port/launcher/LauncherWindow.h"
#include "port/runtime/setting_registry.h"
#include "vev/core/Context.h"

namespace fs = std::filesystem;

namespace Port {

namespace {

constexpr uint32_t kWarning = 0xE0A030;

}  // namespace

// Builds the SETUP lines in a fixed order: the ROM, then at most three problems with errors before
// notices, then either the number left out or the all-ready line. An empty verdict means that the
// ROM is the expected one.
std::vector<CheckLine> SetupCheckLines(const std::string& verdict, const std::string& romPath,
                                       const CartridgeSetupReport& report, int readyCartridges) {
    std::vector<CheckLine> lines;
    if (verdict.empty()) {
        lines.push_back({kSuccess, "Brevast 2 ROM: Vintari Brevast 2 (USA), the expected dump."});
    } else {
        // Without a chosen path the verdict's own wording is replaced, since there is no file to
        // judge yet.
        lines.push_back({kError, "Brevast 2 ROM: " + (romPath.empty() ? std::string("none chosen yet.") : verdict)});
    }
    const size_t total = report.errors.size() + report.notices.size();
    // One counter serves both loops, so errors use up the three places first. With 2 errors and 4
    // notices, both errors and one notice are listed and the last line says "3 more".
    size_t shown = 0;
    for (const std::string& problem : report.errors) {
        if (shown++ < 3) {
            lines.push_back({kError, problem});
        }
    }
    for (const std::string& warning : report.notices) {
        if (shown++ < 3) {
            lines.push_back({kWarning, warning});
        }
    }
    if (total > 3) {
        lines.push_back({kDimText, std::to_string(total - 3) + " more: press Check again after fixing these."});
    }
    // Depends on the report alone: this line can stand below a red ROM line. The cartridge count
    // is mentioned just here, so it is not seen while there are problems.
    if (total == 0) {
        lines.push_back({kSuccess, readyCartridges == 0
                                       ? std::string("Save folder ready. No Transfer Pak in use.")
                                       : "Save folder and " + std::to_string(readyCartridges) + " Game Boy cartridge" +
                                             (readyCartridges == 1 ? "" : "s") + " ready."});
    }
    return lines;
}

// Rounds down to the largest whole unit: 3599 seconds give "59 min ago", 7199 give "1 h ago" and
// 172800 give "2 days ago". A negative age, from a file dated ahead of the clock, falls under
// "just now".
std::string SaveAgeText(int64_t seconds) {
    char text[64];
    if (seconds < 60) {
        return "just now";
    }
    if (seconds < 3600) {
        std::snprintf(text, sizeof(text), "%lld min ago", static_cast<long long>(seconds / 60));
    } else if (seconds < 86400) {
        std::snprintf(text, sizeof(text), "%lld h ago", static_cast<long long>(seconds / 3600));
    } else {
        std::snprintf(text, sizeof(text), "%lld days ago", static_cast<long long>(seconds / 86400));
    }
    return text;
}

// A negative count means that the backup folder could not be listed, which the page takes as no
// save written yet; 0 means that the folder is there but empty.
std::string BackupsText(int count) {
    if (count < 0) {
        return "The game creates it the first time it saves.";
    }
    if (count == 0) {
        return "A copy of the save is kept each time the game starts (the last five).";
    }
    return std::to_string(count) + " earlier cop" + (count == 1 ? "y" : "ies") +
           " kept (one per game start, the last five).";
}

std::string SaveStateText(const std::string& savePath) {
    const std::string name = PathFileName(savePath);
    std::error_code ec;
    const fs::path path = FromUtf8(savePath);
    // The error_code overload turns a missing file into the "not created yet" text instead of an
    // exception. An empty path is caught first and never reaches the file system.
    const uintmax_t size = savePath.empty() ? 0 : fs::file_size(path, ec);
    if (savePath.empty() || ec) {
        return name + "  \xC2\xB7  not created yet";
    }
    std::string age;
    const auto written = fs::last_write_time(path, ec);
    if (!ec) {
        // Both times come from the file system's own clock, so they can be subtracted without
        // conversion.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::now() - written);
        age = SaveAgeText(seconds.count());
    }
    // The shift divides by 1024 and rounds down: 32768 bytes show as 32 KB.
    return name + "  \xC2\xB7  " + std::to_string(size >> 10) + " KB  \xC2\xB7  changed " + age;
}

// Draws and handles the page in one pass per frame. The left column flows down through y and the
// right one through the action cursor, so a taller text or an extra block moves what follows. A
// button that leaves the page returns at once, and the remainder is not drawn in that frame.
void LauncherWindow::DrawFilesPage(float top, float width, float height) {
    LauncherSettings& s = *mSettings;
    const bool handheld = launcher_handheld();
    const std::string app = Vev::Context::GetAppDirectory();
    const float right = width + 16.0f;
    FillRect(16.0f, top, right, top + height, kPanel, 8.0f);
    ImGui::GetWindowDrawList()->AddRect(ToScreen(16.0f, top), ToScreen(right, top + height), Colour(kLine),
                                        8.0f * mScale);
    DrawText(30.0f, top + 14.0f, "FILES & HELP", LauncherFont::Body, kMainText);
    DrawText(146.0f, top + 15.0f, "Check your setup, manage the Brevast 2 save, get help.", LauncherFont::Small,
             kDimText);
    if (ButtonAt("Done##files", right - 108.0f, top + 9.0f, 94.0f, 26.0f)) {
        mPageTools = false;
        if (handheld) {
            SwitchHandheldPage(0);
        }
        return;
    }
    FillRect(16.0f, top + 44.0f, right, top + 45.0f, kLine);
    // Has to come before the SETUP lines, which print mVerdict and mReport.
    if (!mChecked || mSettingsChanged) {
        RecheckFiles();
    }

    // The 42 is three gaps of 14: left margin, middle and right margin. With width 842 a column is
    // 400 wide; the left one spans 30 to 430, the right one 444 to 844, and the panel ends at 858.
    const float column = (width - 42.0f) / 2.0f;
    const float rowHeight = handheld ? 34.0f : 26.0f;

    // SETUP
    SectionHeading(30.0f, top + 56.0f, column, "SETUP");
    float y = top + 82.0f;
    int ready = 0;
    // Counts slots that are switched on and have a ROM path. The files are not opened here; the
    // count is shown just when the report has no problems.
    for (const TransferPakSlot& slot : s.slots) {
        ready += slot.enabled && !slot.rom.empty() ? 1 : 0;
    }
    for (const CheckLine& line : SetupCheckLines(mVerdict, s.rom, mReport, ready)) {
        ImGui::GetWindowDrawList()->AddCircleFilled(ToScreen(35.0f, y + 8.0f), 4.0f * mScale, Colour(line.colour));
        const float h = TextAt(46.0f, y, column - 16.0f, line.text, LauncherFont::Small, kMainText);
        // A wrapped line pushes the next one down by its real height, while a short one still
        // takes 18 units to leave room for its dot.
        y += std::max(h, 18.0f) + 4.0f;
    }
    if (ButtonAt("Check again", 30.0f, y + 4.0f, 120.0f, rowHeight)) {
        RecheckFiles();
        mStatus = mVerdict.empty() && mReport.errors.empty() && mReport.notices.empty()
                      ? "Checked: everything is ready."
                      : "Checked.";
    }

    // BREVAST 2 SAVE
    y += rowHeight + 18.0f;
    SectionHeading(30.0f, y, column, "BREVAST 2 SAVE");
    y += 26.0f;
    y += TextAt(30.0f, y, column, SaveStateText(s.save), LauncherFont::Body, kMainText) + 4.0f;
    // Stays -1 without a save path or when the folder cannot be opened, which BackupsText tells
    // apart from an empty folder.
    int copies = -1;
    if (!s.save.empty()) {
        std::error_code ec;
        fs::directory_iterator it(FromUtf8(s.save + ".backups"), ec);
        if (!ec) {
            copies = 0;
            // Counts all entries of the folder. The increment that takes ec does not throw; if it
            // fails, the loop ends with the number reached so far.
            for (fs::directory_iterator end; it != end && !ec; it.increment(ec)) {
                copies++;
            }
        }
    }
    y += TextAt(30.0f, y, column, BackupsText(copies), LauncherFont::Small, kDimText) + 10.0f;
    if (ButtonAt("Export save", 30.0f, y, 110.0f, rowHeight)) {
        std::string path;
        std::string error;
        if (ExportCartridgeSave(s.save, app, path, error)) {
            mStatus = "Exported to " + path + " The active save is unchanged.";
        } else {
            mStatus = error;
        }
    }
    if (!handheld && ButtonAt("Show in folder", 146.0f, y, 120.0f, rowHeight)) {
        OpenFolder(Utf8(FromUtf8(s.save).parent_path()));
    }

    // DEBUG
    if (s.debug) {
        y += rowHeight + 18.0f;
        SectionHeading(30.0f, y, column, "DEBUG");
        y += 26.0f;
        // Read from the setting in each frame and written back on a click, without going through
        // LauncherSettings as the renderer and Auto-play do.
        bool weak = Setting::Get(Setting::kDebugWeakCom);
        if (CheckboxAt("COM Vintari at 1 HP (one hit wins a round)", &weak, 30.0f, y)) {
            Setting::Set(Setting::kDebugWeakCom, weak);
        }
        y += rowHeight;
        if (handheld) {
            if (ButtonAt(cheats_any_active() ? "Cheats (on)##files" : "Cheats##files", 30.0f, y, 120.0f, rowHeight)) {
                SwitchHandheldPage(8);
                return;
            }
            if (ButtonAt("Save editor##files", 156.0f, y, 120.0f, rowHeight)) {
                SwitchHandheldPage(9);
                return;
            }
            y += rowHeight + 4.0f;
        }
        TextAt(30.0f, y, column, "Main menu > Options opens the debug menu (Battle Debug: its last row)",
               LauncherFont::Small, kDimText);
    }

    // TROUBLESHOOTING
    const float rx = column + 44.0f;
    SectionHeading(rx, top + 56.0f, column, "TROUBLESHOOTING");
    // Shared by the rows below, and its y afterwards gives the start of the next section.
    // Conditions must stand before the ActionRow call in each &&: a row that does not apply is
    // then neither drawn nor given space.
    ActionCursor cursor{rx, top + 82.0f, rowHeight, column};
    if (ActionRow(cursor, "Export diagnostics", "A report on this setup for a bug report.\nRead it before you share it.")) {
        // The report gets both the chosen renderer and the one now running, as the two can differ
        // until the next start. Without a window, 0 is passed for the running one.
        const int32_t active = mWindow ? mWindow->GetWindowBackend() : 0;
        std::string path;
        std::string error;
        if (ExportDiagnostics(app, launcher_build_text(), renderer_short_name(s.renderer), renderer_short_name(active),
                              path, error)) {
            mStatus = "Report written: " + path;
        } else {
            mStatus = error;
        }
    }
    if (!handheld && s.autoPlay &&
        ActionRow(cursor, "Turn off Auto-play", "Auto-play skips this launcher.\nHold Shift while starting to see it.")) {
        s.autoPlay = false;
        mSettingsChanged = true;
        mStatus = "Auto-play is off: the launcher shows at every start.";
    }
    // Offered just when there is another renderer to change to.
    if (!handheld && renderer_choices().size() >= 2 &&
        ActionRow(cursor, "Use the safe renderer",
                  "If the game window stays black or crashes:\nswitches to the most compatible one.")) {
        s.renderer = 2;
        // Auto-play goes off as well, so that the next start shows the launcher instead of going
        // straight into the game.
        s.autoPlay = false;
        mSettingsChanged = true;
        mStatus = "Next start uses OpenGL. Auto-play is off.";
    }

    // WHERE YOUR FILES ARE
    float fy = cursor.y + 6.0f - 8.0f;
    SectionHeading(rx, fy, column, "WHERE YOUR FILES ARE");
    fy += 26.0f;
    fy += TextAt(rx, fy, column, app, LauncherFont::Small, kMainText) + 6.0f;
    fy += TextAt(rx, fy, column,
                 "saves/ the Brevast 2 and Game Boy saves   exports/ and diagnostics/ what Export wrote   "
                 "norvane.cfg.json the settings",
                 LauncherFont::Small, kDimText) +
          6.0f;
    if (!handheld) {
        if (ButtonAt("Open folder", rx, fy, 110.0f, rowHeight)) {
            OpenFolder(app);
        }
        TextAt(rx + 120.0f, fy + 6.0f, column - 120.0f,
               "Start with --launcher to skip Auto-play, --safe-mode to reset the renderer.", LauncherFont::Small,
               kDimText);
    }

    // Status line.
    if (!mStatus.empty()) {
        FillRect(16.0f, top + height - 36.0f, right, top + height - 35.0f, kLine);
        // Works on a copy, as mStatus is drawn again in later frames. Line breaks become blanks
        // because the strip at the bottom has room for one line.
        std::string line = mStatus;
        std::replace(line.begin(), line.end(), '\n', ' ');
        TextAt(30.0f, top + height - 30.0f, width - 28.0f, line, LauncherFont::Small, kMainText);
    }
}

}  // namespace Port
