#pragma once

// The launcher's file services: the repair of the configuration file at start-up, the small file
// operations every other service uses (capped whole-file read, unique suffixes, an exclusively
// created durable file), the write check, the check of one save location, the two forms of a
// stored path, the import of a raw N64 save and the whole set-up check before the game starts.
//
// Messages are returned as texts (an error text or a report), never logged. Main thread only,
// apart from MakeUniqueSuffix, whose counter is atomic. Existing files are never written in place:
// new files are created exclusively and replacements go through Platform::WriteAndReplace.
//
//   std::string note = RepairConfigAtStartup(engine_config_path("norvane.cfg.json"));
//   if (!note.empty()) std::fprintf(stderr, "[config] %s\n", note.c_str());

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Port {

using Bytes = std::vector<uint8_t>;

// Paths from and to their UTF-8 text, the form every launcher text holds.
inline std::filesystem::path FromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string Utf8(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

constexpr uint64_t kConfigReadLimit = 0x4000000;  // 64 MiB
constexpr uint64_t kGbRomReadLimit = 0x800000;    // 8 MiB
constexpr size_t kFlashImageSize = 0x20000;       // 128 KiB

// ---- File operations

// True when the file was read whole: false when it cannot be opened or its size told, or it is
// larger than `maxSize` (equal is fine), or the read fails. An empty file is read (true).
bool ReadWholeFile(const std::filesystem::path& path, Bytes& out, uint64_t maxSize);
// Nanoseconds since 1970 (at microsecond precision), "-", a process-wide counter from 0.
std::string MakeUniqueSuffix();
// Creates the file exclusively and writes the bytes durably. On failure the file is gone and
// error is "Cannot create file: <path>" or "Could not finish writing: <path>"; on success error
// is left as it was.
bool WriteNewFile(const std::filesystem::path& path, const void* data, size_t size, std::string& error);

// ---- Configuration repair

// Empty when the file holds settings: a readable regular file of at most 64 MiB whose text the
// settings' loader takes (Vev::Config::SettingsFault, the one rule of both: within the nesting
// bound, a JSON object whose known sections have their types and one of which holds a value). Else
// a text that reads after "is": "missing", "a folder", "not a regular file", "larger than 64 MiB
// (<n> bytes)", "unreadable (<reason>)", "empty (0 bytes)", or SettingsFault's reason. The
// parser's own text of a file that is not valid JSON goes to `detail` (when given; else emptied).
// The bytes read are kept in `bytes` whatever the verdict.
std::string CheckConfigFile(const std::filesystem::path& path, Bytes& bytes, std::string* detail = nullptr);
// Replaces the target by the bytes through a ".norvane-config-<suffix>" file beside it.
bool ReplaceConfigFile(const std::filesystem::path& target, const Bytes& bytes, std::string& error);
// A good configuration refreshes "<config>.bak" when that differs; a damaged one is set aside as
// "<config>.broken" (or the first free "<config>.broken-<n>": a copy set aside earlier stays) and
// the backup restored, and a missing one is restored from a good backup. A backup is never
// replaced by a file that is not good. A damaged file that cannot be set aside (no name free)
// stays where it is and nothing is written over it. Returns the one line to report, empty when
// there is nothing to say (also when neither the configuration nor a good backup exists); it names
// the copy set aside, says how many lie beside it and, for a file that is not JSON, gives the
// parser's text. `notice`, when given, gets the line for the player: the same without the
// parser's text. Every start runs it, with an image or without.
std::string RepairConfigAtStartup(const std::filesystem::path& config, std::string* notice = nullptr);

// ---- Stored paths

// Stored text -> the absolute path kept in memory ("" stays ""), without "." and ".." steps where
// that names the same file (Platform::NormalPath: never folded by the letters across a link).
std::string ResolveStoredPath(const std::string& stored, const std::string& folder);
// Absolute path -> the text to store: relative with "/" when inside the folder (and reading back
// as the same path), else the normal absolute path. Backslashes are kept where they are
// file-name characters.
std::string StoredPathForm(const std::string& path, const std::string& folder);

// ---- Saves

// True (with the bytes copied to `out`) for a raw 128 KiB FlashRAM image in the game's own byte
// order; an image whose settings block checks out only with its bytes swapped in 16-bit pairs or
// 32-bit words is refused. Blank images pass.
bool AcceptRawFlashImage(const Bytes& in, Bytes& out, std::string& message);
// Copies a raw N64 save into "<folder>/saves/<stem>-imported[-n].flash"; false with a sentence.
bool ImportRawSave(const std::filesystem::path& source, const std::string& folder, std::string& outPath,
                   std::string& message);

struct CartridgeSetupReport {
    std::vector<std::string> errors;   // block the start
    std::vector<std::string> notices;  // the user may start anyway
};

// The folder exists or was created, the file (when it exists) opens for reading and writing, and
// a new file can be made and removed beside it. False with the reason in `error`.
bool CheckWritable(const std::filesystem::path& path, std::string& error);

struct SaveLocation {
    std::string path;
    std::string label;        // "Brevast save: ", "Player 2: "
    bool n64 = false;
    size_t size = 0;          // expected size in bytes
    bool japanese = false;
    int generation = 1;
    bool quessel = false;
};
// Adds the location's findings to the report; `scratch` receives the write check's text.
void CheckBatterySave(CartridgeSetupReport& report, std::string& scratch, const SaveLocation& save);

struct CartridgeSlot {
    bool enabled = false;
    std::string rom;
    std::string save;  // the effective save path
};
CartridgeSetupReport CheckCartridgeSetup(const std::string& folder, const std::string& n64Save,
                                         const std::vector<CartridgeSlot>& slots);

}  // namespace Port
