#include "port/save/AtomicSave.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "vev/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kBackupsKept = 5;

std::mutex g_writer_mutex;
std::set<std::string> g_replaced_this_run;  // normalised targets, guarded by g_writer_mutex
std::set<std::string> g_swept_this_run;     // folders cleared of stale temporaries, same mutex

constexpr const char* kTempPrefix = ".norvane-save-";
// The most of a file the writer reads to keep a copy of it (a backup, a long save's original):
// far past any save, and what a file there may take of memory.
constexpr uint64_t kLargestKeptSave = uint64_t{64} << 20;
constexpr auto kStaleAge = std::chrono::minutes(1);
std::atomic<uint32_t> g_token_counter{0};

std::mutex g_error_mutex;
std::string g_error_slot;
SaveErrorKind g_error_kind = SaveErrorKind::WriteFailed;
std::vector<std::string> g_notices;  // the files' notices not yet shown, same mutex

bool fail(std::string& message, std::string sentence) {
    message = std::move(sentence);
    return false;
}

void remove_quietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

std::string utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::string not_regular(const fs::path& target) {
    return "Cannot replace " + utf8(target) + ": it is not a regular file and was left alone.";
}

constexpr const char* kDiskFull = "the disk is full";

// Copies the target into the backups folder as "<token>.bak": read whole, then written durably
// under a name that does not end in ".bak" and renamed when complete, so a process killed
// half-way through never leaves a truncated backup among the kept ones. Empty when done, else why
// not (a full disk told as such).
std::string copy_backup(const fs::path& target, const fs::path& backups) {
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!Vev::Platform::ReadWholeRegularFile(utf8(target).c_str(), kLargestKeptSave, bytes, reason)) {
        return reason;
    }
    const std::string token = UniqueSaveToken();
    switch (Vev::Platform::WriteAndReplace(backups / (token + ".bak"), backups / ("." + token + ".bak.part"),
                                           bytes.data(), bytes.size())) {
        case Vev::Platform::ReplaceResult::Written:
            return "";
        case Vev::Platform::ReplaceResult::DiskFull:
            return kDiskFull;
        case Vev::Platform::ReplaceResult::CannotCreate:
            return "cannot create a file in " + utf8(backups);
        default:
            return "could not finish writing in " + utf8(backups);
    }
}

// Keeps the newest kBackupsKept ".bak" files of the folder (token names sort by time).
bool prune_backups(const fs::path& folder, std::error_code& ec) {
    std::vector<fs::path> backups;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return false;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (it->is_regular_file(type_ec) && it->path().extension() == ".bak") {
            backups.push_back(it->path());
        }
    }
    if (ec) {
        return false;
    }
    std::sort(backups.begin(), backups.end());
    size_t first = 0;
    while (backups.size() - first > kBackupsKept) {
        if (!fs::remove(backups[first], ec) || ec) {
            if (!ec) {
                ec = std::make_error_code(std::errc::no_such_file_or_directory);
            }
            return false;
        }
        ++first;
    }
    return true;
}

// True for a name this writer gives its temporary files: the prefix and a token ("<digits>-<digits>").
bool is_temp_name(const std::string& name) {
    const std::string prefix = kTempPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    const std::string token = name.substr(prefix.size());
    const size_t dash = token.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == token.size()) {
        return false;
    }
    for (size_t i = 0; i < token.size(); i++) {
        if (i != dash && (token[i] < '0' || token[i] > '9')) {
            return false;
        }
    }
    return true;
}

// True for a partial backup copy_backup makes: "." and a token, then ".bak.part".
bool is_partial_backup_name(const std::string& name) {
    const std::string tail = ".bak.part";
    if (name.size() <= 1 + tail.size() || name[0] != '.' ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    return is_temp_name(kTempPrefix + name.substr(1, name.size() - 1 - tail.size()));
}

// Removes the folder's regular files whose names `leftover` accepts and that were not touched for
// `age` (zero: any); nothing else is touched.
void sweep(const fs::path& folder, bool (*leftover)(const std::string&), fs::file_time_type::duration age) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return;
    }
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (!leftover(utf8(it->path().filename()))) {
            continue;
        }
        std::error_code entry_ec;
        if (!it->is_regular_file(entry_ec) || it->is_symlink(entry_ec)) {
            continue;
        }
        const auto written = fs::last_write_time(it->path(), entry_ec);
        if (!entry_ec && now - written >= age) {
            remove_quietly(it->path());
        }
    }
}

// Removes the folder's temporaries left by writers that were killed mid-write: regular files of
// this writer's naming scheme not touched for a minute (another writer may still be at work).
void sweep_stale_temporaries(const fs::path& folder) {
    sweep(folder, is_temp_name, kStaleAge);
}

// The target as one absolute path without "." or ".." steps, naming the file the system opens for
// it (a ".." after a link is not folded by its letters; as given when no absolute path can be
// had): the one name every write of a file goes by.
fs::path normalised(const fs::path& target) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(target, ec);
    return Vev::Platform::NormalPath(ec ? target : absolute);
}

}  // namespace

std::string UniqueSaveToken() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const uint32_t n = g_token_counter.fetch_add(1, std::memory_order_relaxed);
    return std::to_string(micros) + "000-" + std::to_string(n);
}

bool WriteSaveFileAtomic(const fs::path& target_in, const void* data, size_t size, std::string& message) {
    std::lock_guard<std::mutex> lock(g_writer_mutex);

    std::error_code ec;
    const fs::path target = normalised(target_in);
    const fs::path folder = target.parent_path();
    const fs::path temp = folder / (kTempPrefix + UniqueSaveToken());

    fs::create_directories(folder, ec);
    if (ec) {
        return fail(message, "Cannot create save folder: " + ec.message());
    }
    if (g_swept_this_run.insert(utf8(folder)).second) {
        sweep_stale_temporaries(folder);
    }

    // The existing file is copied into the backups once the new contents are on disk and before
    // they replace it; a failed backup keeps the target unchanged.
    const std::string key = utf8(target);
    std::string refusal;
    const auto back_up_first = [&]() -> bool {
        if (g_replaced_this_run.count(key) != 0) {
            return true;
        }
        std::error_code st_ec;
        const fs::file_status st = fs::status(target, st_ec);
        if (st_ec || !fs::exists(st)) {
            return true;
        }
        if (!fs::is_regular_file(st) && !fs::is_directory(st)) {
            refusal = not_regular(target);
            return false;
        }
        fs::path backups = target;
        backups += ".backups";
        std::error_code bk_ec;
        fs::create_directories(backups, bk_ec);
        const std::string why = bk_ec ? bk_ec.message() : copy_backup(target, backups);
        if (!why.empty()) {
            refusal = "Cannot back up the existing save; it was kept unchanged: " + why;
            return false;
        }
        if (!prune_backups(backups, bk_ec)) {
            refusal = "Cannot maintain save backups; the active file was kept unchanged: " + bk_ec.message();
            return false;
        }
        return true;
    };

    switch (Vev::Platform::WriteAndReplace(target, temp, data, size, back_up_first)) {
        case Vev::Platform::ReplaceResult::Written:
            break;
        case Vev::Platform::ReplaceResult::CannotCreate:
            return fail(message, "Cannot create file: " + utf8(temp));
        case Vev::Platform::ReplaceResult::WriteFailed:
            return fail(message, "Could not finish writing: " + utf8(temp));
        case Vev::Platform::ReplaceResult::DiskFull:
            return fail(message, "Could not finish writing: " + utf8(temp) + " (" + kDiskFull + ")");
        case Vev::Platform::ReplaceResult::Aborted:
            return fail(message, refusal);
        case Vev::Platform::ReplaceResult::CannotReplace:
            return fail(message, "Could not replace save; the previous file was preserved.");
        case Vev::Platform::ReplaceResult::NotRegularFile:
            return fail(message, not_regular(target));
    }
    g_replaced_this_run.insert(key);
    return true;
}

bool KeepLongSaveOriginal(const fs::path& target_in, size_t size, std::string& notice, std::string& message) {
    std::lock_guard<std::mutex> lock(g_writer_mutex);
    notice.clear();
    const fs::path target = normalised(target_in);
    std::error_code ec;
    const uintmax_t length = fs::file_size(target, ec);
    if (ec || length <= size) {
        return true;
    }
    const std::string cut = "; it was kept unchanged.";
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!Vev::Platform::ReadWholeRegularFile(utf8(target).c_str(), kLargestKeptSave, bytes, reason)) {
        return fail(message, "Cannot keep the whole of " + utf8(target) + " before the save cuts it (" + reason + ")" + cut);
    }
    fs::path kept = target;
    kept += ".original";
    std::vector<uint8_t> there;
    if (fs::exists(fs::symlink_status(kept, ec))) {
        if (Vev::Platform::ReadWholeRegularFile(utf8(kept).c_str(), kLargestKeptSave, there, reason) && there == bytes) {
            return true;
        }
        kept += "-" + UniqueSaveToken();
    }
    const fs::path temp = target.parent_path() / (kTempPrefix + UniqueSaveToken());
    switch (Vev::Platform::WriteAndReplace(kept, temp, bytes.data(), bytes.size())) {
        case Vev::Platform::ReplaceResult::Written:
            break;
        case Vev::Platform::ReplaceResult::DiskFull:
            return fail(message, "Cannot keep the whole of " + utf8(target) + " before the save cuts it (" + kDiskFull + ")" + cut);
        default:
            return fail(message, "Cannot keep the whole of " + utf8(target) + " before the save cuts it (cannot write " + utf8(kept) + ")" + cut);
    }
    notice = utf8(target) + " held " + std::to_string(bytes.size()) + " bytes, more than a save's " +
             std::to_string(size) + ": the whole file is kept as " + utf8(kept) + ", and the save keeps its first " +
             std::to_string(size) + " bytes";
    return true;
}

void RemoveSaveLeftovers(const fs::path& target_in) {
    std::lock_guard<std::mutex> lock(g_writer_mutex);
    const fs::path target = normalised(target_in);
    fs::path backups = target;
    backups += ".backups";
    sweep(target.parent_path(), is_temp_name, fs::file_time_type::duration::zero());
    sweep(backups, is_partial_backup_name, fs::file_time_type::duration::zero());
}

void RecordSaveError(const std::string& message, SaveErrorKind kind) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    if (g_error_slot.empty()) {
        g_error_slot = message;
        g_error_kind = kind;
    }
}

std::string TakeSaveError(SaveErrorKind* kind) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    std::string out;
    out.swap(g_error_slot);
    if (kind != nullptr) {
        *kind = g_error_kind;
    }
    return out;
}

void RecordFileNotice(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    g_notices.push_back(text);
}

std::vector<std::string> TakeFileNotices() {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    std::vector<std::string> out;
    out.swap(g_notices);
    return out;
}

std::string SaveErrorText(const std::string& message, SaveErrorKind kind) {
    switch (kind) {
        case SaveErrorKind::UnreadableSave:
            return message + "\n\nMove that file away or put a save that can be read in its place, then start "
                             "Norvane again.";
        case SaveErrorKind::WriteFailed: break;
    }
    return message + "\n\nProgress could not be saved. Free disk space or restore write access before "
                     "continuing. The previous on-disk save was preserved.";
}
