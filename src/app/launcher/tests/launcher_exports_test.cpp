// The Files & help page's exports on real files in a temporary folder: the copy of the N64 save,
// the diagnostics report with its redacted log excerpts, and the build text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/launcher/LauncherExports.h"
#include "app/launcher/LauncherFiles.h"
#include "app/launcher/tests/LauncherTestFiles.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;
using namespace Port;
using Testing::LauncherFiles::ReadBytes;
using Testing::LauncherFiles::WriteBytes;

namespace {

// Drives the export functions with a temporary folder as the application folder, then reads back
// what they wrote. Each export returns success and fills either the new file's path or an error
// text, so the tests check the return value, both strings and the bytes on disk. The successful
// exports run twice to show that an earlier file is not replaced. The failing ones get a temporary
// folder of their own, so that nothing left by a success can hide a wrong result.
std::string ReadText(const fs::path& path) {
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Creates the parent folders first, so a test can name logs/ or saves/ before they exist.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    WriteBytes(path, Bytes(text.begin(), text.end()));
}

// Uses the error-code forms of the iterator, so a missing folder counts as 0 instead of throwing.
size_t FilesIn(const fs::path& folder) {
    std::error_code ec;
    size_t n = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        n++;
    }
    return n;
}

// The whole report when there are no logs, compared byte for byte. Its build and renderer names
// must match the arguments the tests pass to ExportDiagnostics.
const char kHeader[] =
    "norvane launcher diagnostics\nBuild: 0.1.0 (Linux/x86_64, GCC 12.2.0)\nRequested renderer: Vulkan\n"
    "Active renderer: OpenGL\nNo ROM, save, config contents or environment variables included.\n";

}  // namespace

TEST(LauncherSaveExport, CopiesOnlyARawSaveIntoANewFile) {
    Testing::TempDir dir;
    const std::string app = dir.Path().string();
    const fs::path save = dir.Path() / "saves" / "norvane.flash";
    fs::create_directories(save.parent_path());
    const Bytes image = Testing::LauncherFiles::FlashWithSettings(0xC1A0);
    WriteBytes(save, image);

    std::string first;
    std::string second;
    // A marker text rather than an empty one: it shows a success that clears the error as well as
    // one that writes to it.
    std::string error = "as passed";
    ASSERT_TRUE(ExportCartridgeSave(save.string(), app, first, error));
    // The second export follows at once, so a file name that told exports apart by the clock's
    // second alone could collide here.
    ASSERT_TRUE(ExportCartridgeSave(save.string(), app, second, error));
    EXPECT_EQ(error, "as passed") << "a success leaves the error text alone";
    EXPECT_NE(first, second);
    for (const std::string& path : {first, second}) {
        EXPECT_EQ(fs::path(path).parent_path(), dir.Path() / "exports");
        EXPECT_EQ(fs::path(path).filename().string().rfind("brevast2-", 0), 0u);
        EXPECT_EQ(fs::path(path).extension(), ".fla");
        EXPECT_EQ(ReadBytes(path), image);
    }
    EXPECT_EQ(ReadBytes(save), image) << "the active save is only read";

    struct Case {
        const char* what;
        size_t size;  // 0: no file at all
        const char* error;
    };
    // The two wrong sizes get different messages: one byte short is called the wrong kind of file,
    // while one byte too many reads the same as no save at all.
    const Case cases[] = {
        {"no save yet", 0, "No readable Brevast 2 cartridge save to export yet."},
        {"one byte short", kFlashImageSize - 1,
         "Choose a raw 128 KiB Vintari Brevast 2 (USA) cartridge save, not a save state or Controller Pak file."},
        {"one byte too many", kFlashImageSize + 1, "No readable Brevast 2 cartridge save to export yet."},
    };
    for (const Case& c : cases) {
        // A new folder for each case, because the check below needs an exports folder that no
        // earlier case could have made.
        Testing::TempDir other;
        const fs::path path = other.Path() / "odd.fla";
        if (c.size != 0) {
            WriteBytes(path, Bytes(c.size, 0xFF));
        }
        std::string out = "unchanged";
        error.clear();
        EXPECT_FALSE(ExportCartridgeSave(path.string(), other.Path().string(), out, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(out, "unchanged");
        EXPECT_FALSE(fs::exists(other.Path() / "exports")) << c.what << ": nothing is created";
    }

    // A file where the exports folder belongs.
    Testing::TempDir blocked;
    WriteText(blocked.Path() / "exports", "x");
    std::string out;
    // The active save is still valid here, so the blocked folder is the one cause of failure. Just
    // the start of the message is compared, as what follows can differ by system.
    EXPECT_FALSE(ExportCartridgeSave(save.string(), blocked.Path().string(), out, error));
    EXPECT_EQ(error.rfind("Cannot create exports folder: ", 0), 0u) << error;
}

TEST(LauncherDiagnostics, RedactionOfLogLines) {
    const std::string longLine(5000, 'x');
    struct Case {
        std::string line;
        std::string redacted;
    };
    // The cases also fix which rule wins. A line with both a password and a .sav name counts as a
    // game file line, and a path takes the rest of its line with it, so " here" is lost. The word
    // joined to a path goes too, as in "folder=", but "Opened " stays. The source field keeps even
    // a path under /home.
    const Case cases[] = {
        // The logger's own fields come first; its source field is the program's path.
        {"[2026-12-28 03:00:00.123] [src/app/Engine.cpp:88] [info] Renderer: OpenGL 4.6",
         "[2026-12-28 03:00:00.123] [src/app/Engine.cpp:88] [info] Renderer: OpenGL 4.6"},
        {"[2026-12-28 03:00:00.123] [src/app/Engine.cpp:88] [warning] missing C:\\Users\\ann\\roms\\b2.z64 here",
         "[2026-12-28 03:00:00.123] [src/app/Engine.cpp:88] [warning] missing [path redacted]"},
        {"[t] [/home/ann/norvane/src/a.cpp:1] [info] Opened /home/ann/x", "[t] [/home/ann/norvane/src/a.cpp:1] [info] Opened [path redacted]"},
        {"loading C:\\roms\\b2.z64", "loading [path redacted]"},
        {"folder=/home/ann", "[path redacted]"},
        {"set gLauncher.Debug = 1", "[environment or credential log line redacted]"},
        {"Bearer TOKEN abc", "[environment or credential log line redacted]"},
        {"saved norvane.flash", "[game file log line redacted]"},
        {"password in save.sav", "[game file log line redacted]"},
        {"cartridge pkmn.gbc", "[game file log line redacted]"},
        {longLine, longLine.substr(0, 1024)},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The failure text is cut to 80 characters so that the 5000-character case does not flood
        // the output.
        EXPECT_EQ(RedactLogText(c.line + "\n"), c.redacted + "\n") << c.line.substr(0, 80);
    }
    EXPECT_EQ(RedactLogText(""), "");
    EXPECT_EQ(RedactLogText("one\ntwo"), "one\ntwo\n") << "the last line needs no line end";
}

TEST(LauncherDiagnostics, ReportsTheHeaderAndTheEndOfEachLog) {
    Testing::TempDir dir;
    const std::string app = dir.Path().string();
    const std::string build = "0.1.0 (Linux/x86_64, GCC 12.2.0)";
    std::string path;
    std::string error;
    ASSERT_TRUE(ExportDiagnostics(app, build, "Vulkan", "OpenGL", path, error)) << error;
    EXPECT_EQ(ReadText(path), kHeader) << "no logs: the header alone";
    EXPECT_EQ(fs::path(path).parent_path(), dir.Path() / "diagnostics");
    EXPECT_EQ(fs::path(path).filename().string().rfind("launcher-", 0), 0u);

    // 16384 bytes are read whole; one more and the first, partial line goes.
    std::string exact = "first line\n";
    // "first line\n" is 11 bytes, so 16384 - 11 - 1 = 16372 letters and one line end make exactly
    // 16384.
    exact += std::string(16384 - exact.size() - 1, 'a') + "\n";
    // At 16385 bytes, the last 16384 start just after the X. What is left of that line looks
    // complete but is dropped, so "first line" is missing from the second excerpt.
    const std::string longer = "X" + exact;
    WriteText(dir.Path() / "logs" / "norvane.log", exact);
    WriteText(dir.Path() / "saves" / "last_run.log", longer);
    std::string second;
    ASSERT_TRUE(ExportDiagnostics(app, build, "Vulkan", "OpenGL", second, error)) << error;
    EXPECT_NE(second, path);
    // The 16372 letters are one line, which redaction cuts to 1024.
    const std::string tail = std::string(16384 - 12, 'a').substr(0, 1024) + "\n";
    // norvane.log comes before last_run.log, each under its own heading.
    EXPECT_EQ(ReadText(second), std::string(kHeader) + "\nRecent log (paths redacted):\nfirst line\n" + tail + "\n" +
                                    "\nRecent log (paths redacted):\n" + tail + "\n");
    EXPECT_EQ(FilesIn(dir.Path() / "diagnostics"), 2u);

    Testing::TempDir blocked;
    WriteText(blocked.Path() / "diagnostics", "x");
    EXPECT_FALSE(ExportDiagnostics(blocked.Path().string(), build, "Vulkan", "OpenGL", path, error));
    EXPECT_EQ(error.rfind("Cannot create diagnostics folder: ", 0), 0u) << error;
}

TEST(LauncherDiagnostics, BuildTextNamesThisBuild) {
    const std::string text = launcher_build_text();
    EXPECT_EQ(text.rfind("0.1.0 (", 0), 0u) << text;
    EXPECT_EQ(text.find("Windows/x86_64, Clang 23.1.3"), std::string::npos) << text;
#if defined(__linux__) && defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    // Clang defines __GNUC__ too, hence its exclusion above. The version comes from the compiler
    // of this test, so the launcher code must be built with the same one.
    EXPECT_EQ(text, "0.1.0 (Linux/x86_64, GCC " + std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) +
                        "." + std::to_string(__GNUC_PATCHLEVEL__) + ")");
#endif
}
