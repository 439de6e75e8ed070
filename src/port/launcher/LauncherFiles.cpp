/*
 * Does the launcher's file work: reading and writing whole files, repairing the settings at start,
 * converting stored paths, importing cartridge saves and checking the set-up before play. Problems
 * come back as text and not as exceptions from the checks themselves, and for CheckConfigFile an
 * empty text means good. RepairConfigAtStartup acts on that verdict, while CheckCartridgeSetup
 * gathers the findings of CheckWritable and CheckBatterySave in one report. New files are claimed
 * with an exclusive create and settings are replaced through a temporary file with a unique name.
 */
#include "port/launcher/LauncherFiles.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "data/save_format/gb_save_format.h"
#include "port/launcher/GameBoyCart.h"
#include "vev/config/Config.h"
#include "vev/platform/Platform.h"

namespace fs = std::filesystem;

namespace Port {

namespace {

std::string FileNameOf(const fs::path& path) {
    return Utf8(path.filename());
}

// Adds to the text of the path and not a new component: "a.json" with ".bak" becomes "a.json.bak",
// where the / operator would give a file inside "a.json".
fs::path Appended(const fs::path& path, const char* tail) {
    return FromUtf8(Utf8(path) + tail);
}

bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// The status follows symbolic links, so a link whose target is gone counts as absent.
// ImportRawSave therefore looks for links separately.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::status(path, ec));
}

void RemoveQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

// ---- File operations

bool ReadWholeFile(const fs::path& path, Bytes& out, uint64_t maxSize) {
    // Only regular files: a pipe or a device named in the settings must not stop the launcher.
    std::string reason;
    return Vev::Platform::ReadWholeRegularFile(Utf8(path).c_str(), maxSize, out, reason);
}

// The counter keeps apart two calls that fall in the same microsecond: they share the first number
// and end in, for example, "-0" and "-1".
std::string MakeUniqueSuffix() {
    static std::atomic<uint64_t> counter{0};
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    const long long nanoseconds = static_cast<long long>(now.time_since_epoch().count()) * 1000;
    return std::to_string(nanoseconds) + "-" + std::to_string(counter.fetch_add(1));
}

// Fails when the name is already taken and leaves that file alone. With size 0 the claimed empty
// file is the result, and data may then be null. The error's first words tell a failed create from
// a failed write, and ImportRawSave tests for them, so the wording must stay in step.
bool WriteNewFile(const fs::path& path, const void* data, size_t size, std::string& error) {
    // The exclusive create claims the name; the bytes then arrive through a durable replace of the
    // claimed (empty) file, so that a reader never sees a partial file under the name.
    std::FILE* file = Vev::Platform::OpenFile(Utf8(path).c_str(), "wbx");
    if (file == nullptr) {
        error = "Cannot create file: " + Utf8(path);
        return false;
    }
    const bool closed = std::fclose(file) == 0;
    bool written = closed;
    if (written && size > 0) {
        const fs::path temp = Appended(path, (".tmp-" + MakeUniqueSuffix()).c_str());
        written = Vev::Platform::WriteAndReplace(path, temp, data, size) == Vev::Platform::ReplaceResult::Written;
    }
    if (!written) {
        // Removing the file is allowed because the exclusive create has shown that it is this
        // call's own.
        RemoveQuietly(path);
        error = "Could not finish writing: " + Utf8(path);
        return false;
    }
    return true;
}

// ---- Configuration repair

namespace {

// What stands at a path that is no regular file, as it reads after "is": nothing there, a folder,
// or another kind of entry.
std::string NotAFile(const fs::path& path) {
    // The type is asked again to pick the words; the caller has already found that this is no
    // regular file. RepairConfigAtStartup compares the result with "missing", so that word is more
    // than display text.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) {
        return "a folder";
    }
    if (!ec && fs::exists(status)) {
        return "not a regular file";
    }
    return "missing";
}

}  // namespace

// Gives an empty string for good settings, or otherwise words that fit after "is", such as "empty
// (0 bytes)". The bytes are left in the caller's buffer, so good settings can be written on
// without a second read. The parser's own text goes to detail, apart from the verdict.
std::string CheckConfigFile(const fs::path& path, Bytes& bytes, std::string* detail) {
    bytes.clear();
    if (detail != nullptr) {
        detail->clear();
    }
    if (!IsRegularFile(path)) {
        return NotAFile(path);
    }
    std::error_code ec;
    // Asked before reading so that the message can give the actual size. The read below still
    // carries the limit, as the size query may fail or the file may grow in between.
    const uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kConfigReadLimit) {
        return "larger than 64 MiB (" + std::to_string(size) + " bytes)";
    }
    std::string reason;
    if (!Vev::Platform::ReadWholeRegularFile(Utf8(path).c_str(), kConfigReadLimit, bytes, reason)) {
        return "unreadable (" + reason + ")";
    }
    if (bytes.empty()) {
        return "empty (0 bytes)";
    }
    // What the settings' loader takes is settings, and nothing else: one rule for both.
    return Vev::Config::SettingsFault(std::string(bytes.begin(), bytes.end()), nullptr, detail);
}

bool ReplaceConfigFile(const fs::path& target, const Bytes& bytes, std::string& error) {
    // The temporary file lies in the target's own folder, so putting it in place does not have to
    // cross from one file system to another.
    const fs::path temp = target.parent_path() / (".norvane-config-" + MakeUniqueSuffix());
    if (Vev::Platform::WriteAndReplace(target, temp, bytes.data(), bytes.size()) !=
        Vev::Platform::ReplaceResult::Written) {
        error = "Cannot replace " + Utf8(fs::absolute(target));
        return false;
    }
    return true;
}

// Leaves the settings and their backup in the best state that can be had. Good settings refresh
// the backup, missing ones come back from a good backup, and damaged ones are set aside before the
// backup is restored. Returns the line for the log, empty when there is nothing to tell, and gives
// the player's version through notice.
std::string RepairConfigAtStartup(const fs::path& config, std::string* notice) {
    std::error_code ec;
    const fs::file_status status = fs::status(config, ec);
    const fs::path bak = Appended(config, ".bak");
    Bytes backup;
    // The line for the log, and the player's (the same without the parser's text).
    const auto told = [&](const std::string& line, const std::string& plain) {
        if (notice != nullptr) {
            *notice = plain;
        }
        return line;
    };
    if (status.type() == fs::file_type::not_found) {
        // A first start has neither. Settings that are gone while their backup is good come back
        // from it: defaults started now would be written over the backup at the next start.
        if (!CheckConfigFile(bak, backup).empty()) {
            return told("", "");
        }
        const std::string head = FileNameOf(config) + " is missing";
        std::string error;
        const std::string line = ReplaceConfigFile(config, backup, error)
                                     ? head + "; restored the settings from " + FileNameOf(bak) + "."
                                     : head + "; " + FileNameOf(bak) + " could not be restored (" + error +
                                           "), starting with default settings.";
        return told(line, line);
    }
    // When it cannot be told what stands at the path, nothing is moved or written and nothing is
    // reported.
    if (ec || !fs::exists(status)) {
        return told("", "");
    }
    Bytes bytes;
    std::string detail;
    const std::string verdict = CheckConfigFile(config, bytes, &detail);
    if (verdict.empty()) {
        // The first test also fills backup, so the order of the two matters. The backup is written
        // only when it is bad or differs, which spares a write on an ordinary start.
        if (!CheckConfigFile(bak, backup).empty() || backup != bytes) {
            std::string ignored;
            // A failure here is not reported: the settings themselves are good and the start goes
            // on with them.
            ReplaceConfigFile(bak, bytes, ignored);
        }
        return told("", "");
    }
    const std::string head = FileNameOf(config) + " is " + verdict;
    const std::string parsed = detail.empty() ? "" : " (" + detail + ")";

    // A copy set aside at an earlier start stays: this one goes beside it.
    size_t earlier = 0;
    std::string reason;
    const fs::path broken = Vev::Platform::SetAsideFile(config, ".broken", &earlier, reason);
    if (broken.empty()) {
        // Where no copy can be kept the file itself stays the copy: nothing is written over it,
        // and the settings start from their defaults without replacing it.
        const std::string tail = "; could not keep a copy (" + reason + "), so it stays where it is and is not "
                                 "written over; starting with default settings.";
        return told(head + parsed + tail, head + tail);
    }
    std::string tail = "; kept it as " + FileNameOf(broken) + Vev::Platform::BesideEarlierCopies(earlier);

    // Checked only after the damaged file has been set aside. This call also loads the bytes that
    // the restore below writes.
    const std::string backupVerdict = CheckConfigFile(bak, backup);
    if (backupVerdict == "missing") {
        tail += "; no " + FileNameOf(bak) + ", starting with default settings.";
    } else if (!backupVerdict.empty()) {
        tail += "; " + FileNameOf(bak) + " is " + backupVerdict + ", starting with default settings.";
    } else if (std::string error; ReplaceConfigFile(config, backup, error)) {
        tail += "; restored the settings from " + FileNameOf(bak) + ".";
    } else {
        // The error declared in the condition above is still in scope in this branch, and holds
        // the reason why the replacement failed.
        tail += "; " + FileNameOf(bak) + " could not be restored (" + error + "), starting with default settings.";
    }
    return told(head + parsed + tail, head + tail);
}

// ---- Stored paths

namespace {

// Both separators count on every platform, so settings written on one system are read the same way
// on another.
bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// A drive with a root ("C:\", "C:/") or a network path (two separators and a name), in either
// platform's spelling, is never joined to the folder.
bool IsStoredAbsolute(const std::string& text) {
    if (text.size() >= 3 && text[1] == ':' && IsSeparator(text[2])) {
        return true;
    }
    return text.size() >= 3 && IsSeparator(text[0]) && IsSeparator(text[1]) && !IsSeparator(text[2]);
}

}  // namespace

// The counterpart of StoredPathForm: with the folder "/games", "roms/a.z64" becomes
// "/games/roms/a.z64". An empty path stays empty and does not turn into the folder itself.
std::string ResolveStoredPath(const std::string& stored, const std::string& folder) {
    if (stored.empty()) {
        return "";
    }
    const fs::path path = FromUtf8(stored);
    // A POSIX path such as "/home/a" is not caught by IsStoredAbsolute, but there the / operator
    // drops the folder when the right side is absolute, so it still comes out unchanged.
    const fs::path joined = IsStoredAbsolute(stored) ? path : FromUtf8(folder) / path;
    return Utf8(Vev::Platform::NormalPath(joined));
}

// Paths inside the folder are stored relative to it, so they still hold after the folder is moved
// as a whole; others are stored in full.
std::string StoredPathForm(const std::string& path, const std::string& folder) {
    if (path.empty()) {
        return "";
    }
    const fs::path normal = Vev::Platform::NormalPath(FromUtf8(path));
    const fs::path base = Vev::Platform::NormalPath(FromUtf8(folder));
    // Works on the text alone. "/games/roms/a.z64" against "/games" gives "roms/a.z64";
    // "/other/a.z64" gives a path that starts with ".." and is kept absolute. With no common root
    // the result is empty.
    const fs::path relative = normal.lexically_relative(base);
    // Stored relative only when it reads back as the same path.
    if (!relative.empty() && *relative.begin() != ".." && Vev::Platform::NormalPath(base / relative) == normal) {
        // The generic form turns the platform's own separators into "/" and nothing else: a
        // backslash in a POSIX file name stays part of the name.
        return Utf8(fs::path(relative.generic_u8string()));
    }
    return Utf8(normal);
}

// ---- Saves

namespace {

// The image holds the settings block twice, 0x10000 bytes apart, and AcceptRawFlashImage is
// content with one good copy.
constexpr size_t kSettingsBlock = 0xC1A0;
constexpr size_t kSettingsBackup = 0x1C1A0;
constexpr size_t kSettingsSize = 96;

uint32_t LittleWord(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Adds bytes 0 to 93 modulo 65536, the fixed word at 90 included, and compares the sum with the
// little-endian value in the last two bytes. The word is needed as well: in a block of zeros the
// sum of 0 would match the stored 0.
bool SettingsBlockValid(const uint8_t* block) {
    uint16_t sum = 0;
    for (size_t i = 0; i < 94; i++) {
        sum = static_cast<uint16_t>(sum + block[i]);
    }
    const uint16_t stored = static_cast<uint16_t>(block[94] | block[95] << 8);
    return LittleWord(block + 90) == 0x76305033 && stored == sum;
}

// The block as it reads after swapping its bytes in groups of `width` (2 or 4).
bool SettingsBlockValidSwapped(const uint8_t* block, size_t width) {
    uint8_t swapped[kSettingsSize];
    // Width 2 turns bytes 0 1 2 3 into 1 0 3 2, and width 4 into 3 2 1 0. The block's size and
    // both its offsets are multiples of 4, so the groups line up with those of the whole file.
    for (size_t i = 0; i < kSettingsSize; i += width) {
        for (size_t j = 0; j < width; j++) {
            swapped[i + j] = block[i + width - 1 - j];
        }
    }
    return SettingsBlockValid(swapped);
}

}  // namespace

// Refuses an image of the wrong size, and one whose settings block is valid only after swapping.
// An image with no valid block in either order is accepted, so a pass does not prove that the save
// holds progress. On a refusal out is empty; otherwise it is the input unchanged.
bool AcceptRawFlashImage(const Bytes& in, Bytes& out, std::string& message) {
    message.clear();
    if (in.size() != kFlashImageSize) {
        out.clear();
        message =
            "Choose a raw 128 KiB Vintari Brevast 2 (USA) cartridge save, not a save state or Controller Pak file.";
        return false;
    }
    const uint8_t* blocks[] = {in.data() + kSettingsBlock, in.data() + kSettingsBackup};
    bool valid = false;
    bool validSwapped = false;
    for (const uint8_t* block : blocks) {
        valid = valid || SettingsBlockValid(block);
        validSwapped = validSwapped || SettingsBlockValidSwapped(block, 2) || SettingsBlockValidSwapped(block, 4);
    }
    if (!valid && validSwapped) {
        out.clear();
        message = "This save's bytes are swapped: choose the raw 128 KiB cartridge save as the game wrote it.";
        return false;
    }
    if (&out != &in) {
        out = in;
    }
    return true;
}

// Copies the save under a new name in the "saves" folder and never writes to the source or over an
// existing file. From "cup.sra" the copies are "cup-imported.flash", then "cup-imported-2.flash"
// and so on. outPath is set only on success.
bool ImportRawSave(const fs::path& source, const std::string& folder, std::string& outPath, std::string& message) {
    outPath.clear();
    Bytes bytes;
    if (!ReadWholeFile(source, bytes, kFlashImageSize) || bytes.size() != kFlashImageSize) {
        message = "Cannot read a raw 128 KiB Brevast 2 cartridge save from that file.";
        return false;
    }
    Bytes image;
    if (!AcceptRawFlashImage(bytes, image, message)) {
        return false;
    }
    const fs::path saves = FromUtf8(folder) / "saves";
    std::error_code ec;
    fs::create_directories(saves, ec);
    if (ec) {
        message = "Cannot create the saves folder beside the launcher: " + ec.message();
        return false;
    }
    const std::string stem = Utf8(source.stem());
    for (int attempt = 1; attempt <= 10000; attempt++) {
        const std::string name =
            stem + "-imported" + (attempt == 1 ? std::string() : "-" + std::to_string(attempt)) + ".flash";
        const fs::path target = saves / FromUtf8(name);
        // The link test catches a link whose target is gone, which Exists reports as absent
        // although the name is taken.
        if (Exists(target) || fs::is_symlink(fs::symlink_status(target, ec))) {
            continue;
        }
        std::string error;
        if (WriteNewFile(target, image.data(), image.size(), error)) {
            outPath = Utf8(target);
            return true;
        }
        if (Exists(target)) {
            continue;  // taken between the look and the create
        }
        // Depends on the wording of WriteNewFile's errors. A failed write has removed its file
        // again, so it gets here and is not mistaken for a name taken by someone else.
        message = error.rfind("Cannot create", 0) == 0 ? "Cannot write the imported save beside the launcher."
                                                       : "Could not finish writing the imported save.";
        return false;
    }
    message = "Too many imports with this name. Choose another save filename.";
    return false;
}

// Finds out by trying: it creates the folder, opens an existing file for writing, then makes and
// removes an empty file beside it. A folder created here stays.
bool CheckWritable(const fs::path& path, std::string& error) {
    fs::path folder = path.parent_path();
    // A bare file name has an empty parent, which stands for the current folder.
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec)) {
        error = "Cannot create folder: " + Utf8(fs::absolute(folder, ec));
        return false;
    }
    if (Exists(path)) {
        // "r+b" asks for write access without truncating; "wb" would empty the player's save
        // during a mere check.
        std::FILE* file = Vev::Platform::OpenFile(Utf8(path).c_str(), "r+b");
        if (file == nullptr) {
            error = "File is not writable: " + Utf8(path);
            return false;
        }
        std::fclose(file);
        if (!IsRegularFile(path)) {
            error = "File is not writable: " + Utf8(path);
            return false;
        }
    }
    // An existing file that can be written is not enough, as replacing it puts a temporary file in
    // the same folder.
    const fs::path temp = folder / (".norvane-write-check-" + MakeUniqueSuffix());
    if (!WriteNewFile(temp, nullptr, 0, error)) {
        return false;
    }
    if (!fs::remove(temp, ec) || ec) {
        error = "Cannot remove temporary file in: " + Utf8(fs::absolute(folder, ec));
        return false;
    }
    return true;
}

namespace {

// The layout a battery save is checked by, from what the set-up check tells of its cartridge (the
// first generation's four editions share theirs, as Hemlar and Dovrin do); none for a Japanese or
// Korean second-generation save.
const GbSaveLayout* CheckedLayout(const SaveLocation& save) {
    if (save.generation != 1 && save.generation != 2) {
        return nullptr;
    }
    const GbEdition edition = save.generation == 1 ? GbEdition::Tamber
                              : save.quessel       ? GbEdition::Quessel
                                                   : GbEdition::Hemlar;
    return GbSave_LayoutFor(edition, save.japanese ? GbRegion::Japan : GbRegion::Other);
}

}  // namespace

// Adds errors for a save that cannot be used and notices for one that may be used as it is. A
// failed write check does not end the function, so a save can be reported for its content as well.
void CheckBatterySave(CartridgeSetupReport& report, std::string& scratch, const SaveLocation& save) {
    if (save.path.empty()) {
        report.errors.push_back(save.label + "Choose a save location.");
        return;
    }
    const fs::path path = FromUtf8(save.path);
    if (!CheckWritable(path, scratch)) {
        report.errors.push_back(save.label + scratch);
    }
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!ec && fs::exists(status)) {
        Bytes bytes;
        if (!ReadWholeFile(path, bytes, save.size) || bytes.size() != save.size) {
            report.errors.push_back(save.label + "Save has the wrong size or cannot be read: " + save.path);
            return;
        }
        if (save.n64) {
            Bytes image;
            // For a cartridge save the accepted image must equal the bytes read, since the file is
            // used in place and not converted.
            if (!AcceptRawFlashImage(bytes, image, scratch) || image != bytes) {
                report.errors.push_back(save.label +
                                        "Invalid or byte-swapped cartridge save. Use Import save to select a working "
                                        "copy. " +
                                        save.path);
            }
            return;
        }
        const char* invalid =
            "Trainer checksum is not valid; the save may be blank, damaged or incompatible with this cartridge.";
        const GbSaveLayout* layout = CheckedLayout(save);
        // A bad sum is only a notice, because a blank save has one too. Saves of another size, and
        // cartridges for which CheckedLayout gives no layout, are not summed.
        if (save.size == kGbSaveSize && layout != nullptr && !GbSave_SumMatches(*layout, bytes.data())) {
            report.notices.push_back(save.label + invalid);
        }
        return;
    }
    // A missing N64 save passes without a word; for a Game Boy cartridge the player is told what
    // its absence means.
    if (!save.n64) {
        report.notices.push_back(save.label +
                                 "No battery save yet; a new game will start. Transfer Pak features require saved "
                                 "progress.");
    }
}

namespace {

// Translates the header's RAM size code. The sizes do not rise with the code: 4 is 128 KiB and 5
// is 64 KiB. Code 0 and unknown codes give 0, which the caller reports as no supported battery
// RAM.
size_t BatterySize(uint8_t code) {
    switch (code) {
        case 1:
            return 2048;
        case 2:
            return 8192;
        case 3:
            return 32768;
        case 4:
            return 131072;
        case 5:
            return 65536;
        default:
            return 0;
    }
}

// Subtracts each of the 25 bytes from 0x134 to 0x14C and 1 more each time, modulo 256; 25 zero
// bytes would give 0xE7. The ROM must reach at least to 0x14D, which the caller's minimum of
// 0x8000 bytes ensures.
bool HeaderChecksumValid(const Bytes& rom) {
    uint8_t x = 0;
    for (size_t i = 0x134; i <= 0x14C; i++) {
        x = static_cast<uint8_t>(x - rom[i] - 1);
    }
    return x == rom[0x14D];
}

fs::path AbsoluteNormal(const std::string& text) {
    std::error_code ec;
    return Vev::Platform::NormalPath(fs::absolute(FromUtf8(text), ec));
}

// Asks the file system, so two names for one file are found through links as well. It is false
// when the files cannot be compared, for instance because they do not exist yet.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

}  // namespace

// Goes through the settings file, the N64 save and each enabled slot, and collects what it finds
// without stopping at the first problem. Disabled slots are skipped but keep their number, so the
// third slot is "Player 3" even when it is the only one in use.
CartridgeSetupReport CheckCartridgeSetup(const std::string& folder, const std::string& n64Save,
                                         const std::vector<CartridgeSlot>& slots) {
    CartridgeSetupReport report;
    std::string scratch;
    if (!CheckWritable(FromUtf8(folder) / "norvane.cfg.json", scratch)) {
        report.errors.push_back("Settings: " + scratch);
    }
    CheckBatterySave(report, scratch, {n64Save, "Brevast save: ", true, kFlashImageSize, false, 1, false});
    std::vector<fs::path> used;
    // The N64 save opens the list, so a cartridge that points at it is reported like two
    // cartridges sharing a save.
    if (!n64Save.empty()) {
        used.push_back(AbsoluteNormal(n64Save));
    }
    for (size_t i = 0; i < slots.size(); i++) {
        const CartridgeSlot& slot = slots[i];
        if (!slot.enabled) {
            continue;
        }
        const std::string label = "Player " + std::to_string(i + 1) + ": ";
        Bytes rom;
        if (slot.rom.empty() || !ReadWholeFile(FromUtf8(slot.rom), rom, kGbRomReadLimit) || rom.size() < 0x8000) {
            report.errors.push_back(label + "Choose a readable Game Boy ROM.");
            continue;
        }
        const uint8_t sizeCode = rom[0x148];
        // The size code is limited before it is used as a shift. Code 5 requires 0x8000 << 5,
        // exactly 1 MiB; a longer or shorter file is refused.
        if (!HeaderChecksumValid(rom) || sizeCode > 8 || rom.size() != (size_t{0x8000} << sizeCode)) {
            report.errors.push_back(label + "Game Boy ROM header or size is invalid. Choose a complete cartridge dump.");
            continue;
        }
        const GbEdition edition = GbEditionOfTitle(rom.data() + 0x134);
        const bool second = GbEditionIsSecondGeneration(edition);
        const bool foreign = GbRegionOfHeader(rom.data()) != GbRegion::Other;
        if (edition == GbEdition::None) {
            report.notices.push_back(label +
                                     "This cartridge is not a recognized Vintari Tamber, Lintor, Parsel, Hemlar, "
                                     "Dovrin or Quessel release; Brevast 2 compatibility is not assured.");
        } else if (foreign) {
            report.notices.push_back(label +
                                     "Japanese and Korean cartridges are for the Japanese Brevast 2; the USA release "
                                     "may not read them.");
        }
        const size_t batterySize = BatterySize(rom[0x149]);
        if (batterySize == 0) {
            report.errors.push_back(label + "Cartridge has no supported battery RAM.");
            continue;
        }
        CheckBatterySave(report, scratch,
                         {slot.save, label, false, batterySize, foreign, second ? 2 : 1, edition == GbEdition::Quessel});
        // CheckBatterySave has already reported the empty path. Going on would turn it into a
        // folder path and compare that with the other saves.
        if (slot.save.empty()) {
            continue;
        }
        const fs::path save = AbsoluteNormal(slot.save);
        for (const fs::path& other : used) {
            // Both comparisons are needed: the paths match for saves that do not exist yet, and
            // SameFile finds one file under two names.
            if (other == save || SameFile(other, save)) {
                report.errors.push_back(label + "Two active cartridges share the same save file. Choose separate saves.");
                break;
            }
        }
        used.push_back(save);
        if (SameFile(FromUtf8(slot.rom), FromUtf8(slot.save))) {
            report.errors.push_back(label + "The save points to the ROM itself. Choose a separate .sav file.");
        }
    }
    return report;
}

}  // namespace Port
