/*
 * Turns the player's save and logs into new files to keep or to send with a bug report. Both
 * exports run the same way: they gather the contents in memory, make the target folder, write a
 * file under a fresh suffix and set `outPath` last, so it changes only on success. The save goes
 * through a read and an image check; the report takes the end of two logs and passes it through
 * RedactLogText, which works line by line. Nothing is kept between calls.
 */
#include "app/launcher/LauncherExports.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <SDL3/SDL_platform.h>

#include "app/launcher/LauncherFiles.h"

#ifndef NORVANE_VERSION
// Used when the build passes no version of its own, so that launcher_build_text still compiles.
#define NORVANE_VERSION "0.0.0"
#endif

namespace fs = std::filesystem;

namespace Port {

namespace {

// Creates the folder with its parents; false with the system's text when it cannot be made (also
// when a file holds its place).
bool MakeFolder(const fs::path& folder, std::string& reason) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A call without an error is not taken as proof: the path is looked at once more, and anything
    // but a folder there becomes not_a_directory, so that the caller has a reason to show.
    if (!ec && !fs::is_directory(folder, ec)) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
    if (ec) {
        reason = ec.message();
        return false;
    }
    return true;
}

constexpr size_t kExcerpt = 16384;
constexpr size_t kLineLimit = 1024;

// The last 16 KiB of a log, from its first whole line; false when it is missing or empty.
bool LogExcerpt(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        return false;
    }
    // The stream was opened at its end, so the position is the file's size; a failed tellg gives
    // -1 and is handled like an empty file.
    const std::streamoff size = in.tellg();
    if (size <= 0) {
        return false;
    }
    // The test keeps the subtraction from going below zero. A log of 20000 bytes is read from
    // offset 3616, one of 500 bytes from 0.
    const std::streamoff start = size >= static_cast<std::streamoff>(kExcerpt) ? size - kExcerpt : 0;
    in.seekg(start);
    text.assign(static_cast<size_t>(size - start), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A log that shrank in the meantime gives fewer bytes than asked for; without this the text
    // would end in zero bytes.
    text.resize(static_cast<size_t>(in.gcount()));
    // A read from the middle can start inside a line, and RedactLine needs a line's opening
    // brackets to find where the message starts, so everything up to the first line break goes. An
    // excerpt without a line break becomes empty, yet still counts as found.
    if (size > static_cast<std::streamoff>(kExcerpt)) {
        const size_t end = text.find('\n');
        text = end == std::string::npos ? std::string() : text.substr(end + 1);
    }
    return true;
}

bool Contains(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

// The order matters: the line is cut, then dropped from its first path on, and only what is left
// is tested for words that replace it whole. So "Loaded /home/x/a.z64" becomes "Loaded [path
// redacted]", while "Loaded a.z64" becomes the game file sentence.
std::string RedactLine(std::string line) {
    if (line.size() > kLineLimit) {
        line.resize(kLineLimit);
    }
    // The logger opens each line with bracketed fields (time, source file, level); the source
    // field is the program's own path, so the search for the user's paths starts after them.
    size_t from = 0;
    while (from < line.size() && line[from] == '[') {
        const size_t close = line.find(']', from);
        // An unclosed bracket ends the skipping, and the path search then starts at that bracket.
        if (close == std::string::npos) {
            break;
        }
        from = close + 1;
        while (from < line.size() && line[from] == ' ') {
            from++;
        }
    }
    const size_t slash = line.find_first_of("/\\", from);
    if (slash != std::string::npos) {
        size_t start = slash;
        // Steps back to the start of the word, so that a drive or folder name before the first
        // slash goes too: in "open C:\a b" the cut is at the C. The rest of the line goes with it,
        // since a path may hold spaces.
        while (start > from && line[start - 1] != ' ' && line[start - 1] != '\t') {
            start--;
        }
        line = line.substr(0, start) + "[path redacted]";
    }
    // The copy serves the tests below, whose words must therefore be written in lower case; the
    // line that is returned keeps its own case.
    std::string lower = line;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (const char* extension : {".z64", ".n64", ".v64", ".gb", ".sav", ".flash", ".fla", ".sra"}) {
        if (Contains(lower, extension)) {
            return "[game file log line redacted]";
        }
    }
    if (Contains(line, "=")) {
        return "[environment or credential log line redacted]";
    }
    for (const char* word : {"port_env", "password", "secret", "authorization", "token", "bearer"}) {
        if (Contains(lower, word)) {
            return "[environment or credential log line redacted]";
        }
    }
    return line;
}

// Fixed when the program is compiled: an x86_64 build run under emulation still reports x86_64.
const char* Architecture() {
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "arm64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#elif defined(__arm__) || defined(_M_ARM)
    return "arm";
#else
    return "unknown";
#endif
}

std::string Compiler() {
    // Clang also defines __GNUC__, and on Windows it can define _MSC_VER, so it has to be tested
    // first.
    char text[64];
#if defined(__clang__)
    std::snprintf(text, sizeof(text), "Clang %d.%d.%d", __clang_major__, __clang_minor__, __clang_patchlevel__);
#elif defined(__GNUC__)
    std::snprintf(text, sizeof(text), "GCC %d.%d.%d", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#elif defined(_MSC_VER)
    std::snprintf(text, sizeof(text), "MSVC %d", _MSC_FULL_VER);
#else
    std::snprintf(text, sizeof(text), "an unknown compiler");
#endif
    return text;
}

}  // namespace

bool ExportCartridgeSave(const std::string& savePath, const std::string& folder, std::string& outPath,
                         std::string& error) {
    Bytes bytes;
    Bytes image;
    std::string message;
    // The image check runs only after a successful read, so a failed read leaves the message empty
    // and gets the general sentence. Both come before the folder is made: without a usable save no
    // exports folder appears.
    if (!ReadWholeFile(FromUtf8(savePath), bytes, kFlashImageSize) || !AcceptRawFlashImage(bytes, image, message)) {
        error = message.empty() ? "No readable Brevast 2 cartridge save to export yet." : message;
        return false;
    }
    const fs::path exports = FromUtf8(folder) / "exports";
    std::string reason;
    if (!MakeFolder(exports, reason)) {
        error = "Cannot create exports folder: " + reason;
        return false;
    }
    const fs::path path = exports / ("brevast2-" + MakeUniqueSuffix() + ".fla");
    if (!WriteNewFile(path, image.data(), image.size(), error)) {
        return false;
    }
    outPath = Utf8(path);
    return true;
}

std::string RedactLogText(const std::string& text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const size_t stop = end == std::string::npos ? text.size() : end;
        out += RedactLine(text.substr(at, stop - at));
        // Added after the last line too, even if it had no line break of its own; an empty text
        // stays empty.
        out += '\n';
        at = stop + 1;
    }
    return out;
}

bool ExportDiagnostics(const std::string& folder, const std::string& build, const std::string& requested,
                       const std::string& active, std::string& outPath, std::string& error) {
    std::string report = "norvane launcher diagnostics\nBuild: " + build + "\nRequested renderer: " + requested +
                         "\nActive renderer: " + active +
                         "\nNo ROM, save, config contents or environment variables included.\n";
    const fs::path base = FromUtf8(folder);
    for (const char* source : {"logs/norvane.log", "saves/last_run.log"}) {
        std::string excerpt;
        // A log that is missing or empty is left out without an error, so a report can be made
        // before there is anything to quote.
        if (LogExcerpt(base / source, excerpt)) {
            report += "\nRecent log (paths redacted):\n" + RedactLogText(excerpt) + "\n";
        }
    }
    const fs::path diagnostics = base / "diagnostics";
    std::string reason;
    if (!MakeFolder(diagnostics, reason)) {
        error = "Cannot create diagnostics folder: " + reason;
        return false;
    }
    const fs::path path = diagnostics / ("launcher-" + MakeUniqueSuffix() + ".txt");
    if (!WriteNewFile(path, report.data(), report.size(), error)) {
        return false;
    }
    outPath = Utf8(path);
    return true;
}

std::string launcher_build_text() {
    return std::string(NORVANE_VERSION) + " (" + SDL_GetPlatform() + "/" + Architecture() + ", " + Compiler() + ")";
}

}  // namespace Port
