#include "port/save/AtomicSave.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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
std::set<std::string> g_backups_swept;      // targets whose backups folder was cleared, same mutex
std::string g_mark;                         // this run's folder mark (empty: none), same mutex
bool g_sweep_own = false;                   // the marked leftovers are this run's to clear, same mutex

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
std::map<std::string, std::string> g_held;     // the held notices by key, same mutex
std::map<std::string, std::string> g_holding;  // what the window is to do of them, same mutex
// A long save's notice per target whose cutting write has not taken yet, same mutex.
std::map<std::string, std::string> g_cut_notices;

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

// The folder mark's part of a leftover's name ("-<mark>"; empty without one). Under g_writer_mutex.
std::string marked() {
    return g_mark.empty() ? std::string() : "-" + g_mark;
}

// A temporary's name for this writer: the prefix, a token and the folder mark. Under g_writer_mutex.
std::string temp_name() {
    return kTempPrefix + UniqueSaveToken() + marked();
}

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
    switch (Vev::Platform::WriteAndReplace(backups / (token + ".bak"), backups / ("." + token + marked() + ".bak.part"),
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

// What a leftover's name says: whether the writer gives such names, and the folder mark it
// carries (empty: none).
struct LeftoverName {
    bool is = false;
    std::string mark;
};

// A token ("<digits>-<digits>") with an optional folder mark ("-<8 hex digits>").
LeftoverName token_of(const std::string& text) {
    LeftoverName out;
    std::string token = text;
    if (token.size() > 9 && token[token.size() - 9] == '-') {
        const std::string mark = token.substr(token.size() - 8);
        if (mark.find_first_not_of("0123456789abcdef") == std::string::npos) {
            out.mark = mark;
            token.resize(token.size() - 9);
        }
    }
    const size_t dash = token.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == token.size()) {
        return {};
    }
    for (size_t i = 0; i < token.size(); i++) {
        if (i != dash && (token[i] < '0' || token[i] > '9')) {
            return {};
        }
    }
    out.is = true;
    return out;
}

// A temporary of this writer: the prefix and a token.
LeftoverName temp_name_of(const std::string& name) {
    const std::string prefix = kTempPrefix;
    return name.compare(0, prefix.size(), prefix) == 0 ? token_of(name.substr(prefix.size())) : LeftoverName{};
}

// A partial backup copy_backup makes: "." and a token, then ".bak.part".
LeftoverName partial_backup_of(const std::string& name) {
    const std::string tail = ".bak.part";
    if (name.size() <= 1 + tail.size() || name[0] != '.' ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return {};
    }
    return token_of(name.substr(1, name.size() - 1 - tail.size()));
}

// Which leftovers a sweep removes: those untouched for a minute (another writer may still be at
// work on a fresh one), those of this run's folder mark, or either.
enum class Sweep { Stale, Own, StaleOrOwn };

// Removes the folder's regular files that `leftover` names and `which` takes; nothing else is
// touched. Under g_writer_mutex.
void sweep(const fs::path& folder, LeftoverName (*leftover)(const std::string&), Sweep which) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return;
    }
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const LeftoverName name = leftover(utf8(it->path().filename()));
        if (!name.is) {
            continue;
        }
        std::error_code entry_ec;
        if (!it->is_regular_file(entry_ec) || it->is_symlink(entry_ec)) {
            continue;
        }
        const bool own = !g_mark.empty() && name.mark == g_mark;
        bool stale = false;
        if (which == Sweep::Stale || which == Sweep::StaleOrOwn) {
            const auto written = fs::last_write_time(it->path(), entry_ec);
            stale = !entry_ec && now - written >= kStaleAge;
        }
        const bool take = (which == Sweep::Stale && stale) || (which == Sweep::Own && own) ||
                          (which == Sweep::StaleOrOwn && (stale || own));
        if (take) {
            remove_quietly(it->path());
        }
    }
}

// The target as one absolute path without "." or ".." steps, naming the file the system opens for
// it (a ".." after a link is not folded by its letters; as given when no absolute path can be
// had).
fs::path normalised(const fs::path& target) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(target, ec);
    return Vev::Platform::NormalPath(ec ? target : absolute);
}

// The file a write of the target replaces: the target itself, or, when it is a symbolic link, the
// file the chain of links ends at (created there when it names nothing yet), so that a save the
// player keeps as a link stays one. Normalised: the one name every write of a file goes by, its
// temporary, its backups and its run's first replace beside that file.
fs::path written_through(const fs::path& target) {
    fs::path current = normalised(target);
    for (int hop = 0; hop < 40; hop++) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(current, ec)) || ec) {
            break;
        }
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) {
            break;
        }
        current = normalised(next.is_absolute() ? next : current.parent_path() / next);
    }
    return current;
}

}  // namespace

std::string UniqueSaveToken() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const uint32_t n = g_token_counter.fetch_add(1, std::memory_order_relaxed);
    return std::to_string(micros) + "000-" + std::to_string(n);
}

bool WriteSaveFileAtomic(const fs::path& target_in, const void* data, size_t size, std::string& message,
                         const std::function<bool(std::string&)>& still) {
    // An end of the program waits for the write: no temporary is left behind.
    const SaveWriteHold hold;
    std::lock_guard<std::mutex> lock(g_writer_mutex);

    std::error_code ec;
    // What the player is told names the save as they gave it; the write goes to the file it names.
    const fs::path named = normalised(target_in);
    const fs::path target = written_through(target_in);
    const fs::path folder = target.parent_path();
    const fs::path temp = folder / temp_name();
    // A device, a pipe or a socket (a link to one among them) is never replaced, and nothing is
    // made beside it.
    if (const fs::file_status st = fs::status(target, ec);
        !ec && fs::exists(st) && !fs::is_regular_file(st) && !fs::is_directory(st)) {
        return fail(message, not_regular(named));
    }

    fs::create_directories(folder, ec);
    if (ec) {
        return fail(message, "Cannot create save folder: " + ec.message());
    }
    // What killed writes left: stale temporaries of any writer, and this folder's own however fresh
    // while the start holds its lock.
    if (g_swept_this_run.insert(utf8(folder)).second) {
        sweep(folder, temp_name_of, g_sweep_own ? Sweep::StaleOrOwn : Sweep::Stale);
    }
    if (g_sweep_own && g_backups_swept.insert(utf8(target)).second) {
        fs::path backups = target;
        backups += ".backups";
        sweep(backups, partial_backup_of, Sweep::Own);
    }

    // The existing file is copied into the backups once the new contents are on disk and before
    // they replace it; a failed backup keeps the target unchanged.
    const std::string key = utf8(target);
    std::string refusal;
    const auto back_up = [&]() -> bool {
        if (g_replaced_this_run.count(key) != 0) {
            return true;
        }
        std::error_code st_ec;
        const fs::file_status st = fs::status(target, st_ec);
        if (st_ec || !fs::exists(st)) {
            return true;
        }
        if (!fs::is_regular_file(st) && !fs::is_directory(st)) {
            refusal = not_regular(named);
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
    // The caller's condition is asked before the backup (nothing is copied for a file that is no
    // longer the caller's) and again after it, right before the rename: the copy takes long enough
    // for a cartridge to be taken out meanwhile.
    const auto back_up_first = [&]() -> bool {
        return (!still || still(refusal)) && back_up() && (!still || still(refusal));
    };

    switch (Vev::Platform::WriteAndReplace(target, temp, data, size, back_up_first)) {
        case Vev::Platform::ReplaceResult::Written:
            break;
        // The sentences name what the player knows, the save and its folder, never the temporary.
        case Vev::Platform::ReplaceResult::CannotCreate:
            return fail(message, "Cannot create a file in " + utf8(folder) + ".");
        case Vev::Platform::ReplaceResult::WriteFailed:
            return fail(message, "Could not finish writing: " + utf8(target));
        case Vev::Platform::ReplaceResult::DiskFull:
            return fail(message, "Could not finish writing: " + utf8(target) + " (" + kDiskFull + ")");
        case Vev::Platform::ReplaceResult::Aborted:
            return fail(message, refusal);
        case Vev::Platform::ReplaceResult::CannotReplace:
            return fail(message, "Could not replace save; the previous file was preserved.");
        case Vev::Platform::ReplaceResult::NotRegularFile:
            return fail(message, not_regular(named));
    }
    g_replaced_this_run.insert(key);
    return true;
}

bool KeepLongSaveOriginal(const fs::path& target_in, size_t size, std::string& notice, std::string& message) {
    const SaveWriteHold hold;
    std::lock_guard<std::mutex> lock(g_writer_mutex);
    notice.clear();
    const fs::path target = written_through(target_in);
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
    const fs::path temp = target.parent_path() / temp_name();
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

bool WriteCutSaveFileAtomic(const fs::path& target, const void* data, size_t size, const char* tag,
                            std::string& message) {
    std::string notice;
    if (!KeepLongSaveOriginal(target, size, notice, message)) {
        return false;
    }
    const std::string key = utf8(written_through(target));
    if (!notice.empty()) {
        std::lock_guard<std::mutex> lock(g_error_mutex);
        g_cut_notices[key] = notice;
    }
    if (!WriteSaveFileAtomic(target, data, size, message)) {
        return false;
    }
    std::string told;
    {
        std::lock_guard<std::mutex> lock(g_error_mutex);
        if (const auto it = g_cut_notices.find(key); it != g_cut_notices.end()) {
            told = std::move(it->second);
            g_cut_notices.erase(it);
        }
    }
    if (!told.empty()) {
        std::fprintf(stderr, "[%s] %s\n", tag, told.c_str());
        RecordFileNotice(told);
    }
    return true;
}

void RemoveSaveLeftovers(const fs::path& target_in) {
    std::lock_guard<std::mutex> lock(g_writer_mutex);
    if (g_mark.empty()) {
        return;
    }
    const fs::path target = written_through(target_in);
    fs::path backups = target;
    backups += ".backups";
    sweep(target.parent_path(), temp_name_of, Sweep::Own);
    sweep(backups, partial_backup_of, Sweep::Own);
}

std::string SaveFolderMark(const fs::path& folder) {
    if (folder.empty()) {
        return {};
    }
    // FNV-1a of the folder's normal name: the same folder gives the same mark in every run.
    uint32_t hash = 2166136261u;
    for (const char c : utf8(normalised(folder))) {
        hash = (hash ^ uint8_t(c)) * 16777619u;
    }
    char mark[9];
    std::snprintf(mark, sizeof mark, "%08x", unsigned(hash));
    return mark;
}

void SetSaveFolderMark(const fs::path& folder, bool sweep_own) {
    const std::string mark = SaveFolderMark(folder);
    std::lock_guard<std::mutex> lock(g_writer_mutex);
    g_mark = mark;
    g_sweep_own = sweep_own && !mark.empty();
}

bool SaveWriteFits(const fs::path& target_in, size_t size, std::string& message) {
    std::lock_guard<std::mutex> lock(g_writer_mutex);
    const fs::path named = normalised(target_in);
    const fs::path target = written_through(target_in);
    const fs::path folder = target.parent_path();
    std::error_code ec;
    const fs::file_status st = fs::status(target, ec);
    const bool there = !ec && fs::exists(st);
    if (there && !fs::is_regular_file(st)) {
        return fail(message, not_regular(named));
    }
    // A file made in a folder and removed: what the write's temporary (or backup) needs there.
    const auto takes_file = [](const fs::path& in) {
        const fs::path probe = in / temp_name();
        std::FILE* file = Vev::Platform::OpenFile(utf8(probe).c_str(), "wbx");
        if (file == nullptr) {
            return false;
        }
        std::fclose(file);
        remove_quietly(probe);
        return true;
    };
    if (!takes_file(folder)) {
        return fail(message, "Cannot create a file in " + utf8(folder) + ".");
    }
    uint64_t needed = size;
    if (there && g_replaced_this_run.count(utf8(target)) == 0) {
        fs::path backups = target;
        backups += ".backups";
        const fs::file_status bk = fs::symlink_status(backups, ec);
        if (!ec && fs::exists(bk) && (!fs::is_directory(bk) || !takes_file(backups))) {
            return fail(message, "Cannot back up the existing save: nothing can be written in " + utf8(backups) + ".");
        }
        needed += fs::file_size(target, ec);
    }
    const int64_t room = Vev::Platform::AvailableBytes(folder);
    if (room >= 0 && uint64_t(room) < needed) {
        return fail(message, "There is no room for the save in " + utf8(folder) + " (" + kDiskFull + ").");
    }
    return true;
}

namespace {

std::atomic<int> g_holds{0};          // save writes held now, on every thread
std::atomic<int> g_exit_code{-1};     // the code the process ends with once they are done; -1: not ending
thread_local int t_hold_depth = 0;    // this thread's holds

// The longest the end waits for a write, counted on the clock from the first wait: a minute
// however long each look's pause takes on a loaded machine.
constexpr int64_t kMostWaitNs = int64_t{60} * 1000 * 1000 * 1000;

std::atomic<int64_t (*)()> g_end_clock{nullptr};  // null: the system's monotonic clock
std::atomic<void (*)()> g_end_pause{nullptr};     // null: a millisecond's sleep
std::atomic<int64_t> g_wait_began{-1};            // when the end began to wait; -1: not yet
std::atomic<bool> g_wait_told{false};             // the waiting line was written

int64_t end_now() {
    const auto clock = g_end_clock.load();
    return clock != nullptr ? clock() : Vev::Platform::MonotonicNanoseconds();
}

void end_pause() {
    if (const auto pause = g_end_pause.load()) {
        pause();
        return;
    }
    Vev::Platform::SleepUntilNanoseconds(Vev::Platform::MonotonicNanoseconds() + 1000 * 1000);
}

// Ends the process with the code asked for once no write is held (at most kMostWaitNs after the end
// began to wait, whichever thread waits).
[[noreturn]] void end_when_no_write_is_held() {
    // The first to wait starts the count (a second signal's handler, another thread): a wait that
    // begins again does not begin the minute again.
    const int64_t now = end_now();
    int64_t began = -1;
    if (g_wait_began.compare_exchange_strong(began, now)) {
        began = now;
    }
    while (g_holds.load() != 0 && end_now() - began < kMostWaitNs) {
        end_pause();
    }
    std::_Exit(g_exit_code.load());
}

}  // namespace

// The thread's depth changes before the count as a hold begins and after it as one ends, so that
// a stop signal's handler on this thread in between always takes the thread for one that holds,
// and the hold's own steps then end the process.
SaveWriteHold::SaveWriteHold() {
    if (t_hold_depth++ != 0) {
        return;
    }
    g_holds.fetch_add(1);
    if (g_exit_code.load() >= 0) {
        // The program is ending: a write that starts now would be cut off.
        g_holds.fetch_sub(1);
        end_when_no_write_is_held();
    }
}

SaveWriteHold::~SaveWriteHold() {
    if (t_hold_depth > 1) {
        t_hold_depth--;
        return;
    }
    g_holds.fetch_sub(1);
    t_hold_depth--;
    if (g_exit_code.load() >= 0) {
        end_when_no_write_is_held();
    }
}

void SetSaveEndClockForTests(int64_t (*now)(), void (*pause)()) {
    g_end_clock.store(now);
    g_end_pause.store(pause);
}

void EndAfterSaveWrites(int code) {
    int unset = -1;
    g_exit_code.compare_exchange_strong(unset, code);
    // Said once, however many stop signals come while the write goes on.
    if ((g_holds.load() != 0 || t_hold_depth != 0) && !g_wait_told.exchange(true)) {
        Vev::Platform::WriteStderr("[save] the program ends once the save write under way is done\n");
    }
    if (t_hold_depth != 0) {
        return;  // this thread's own write: its hold ends the process
    }
    end_when_no_write_is_held();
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

void HoldFileNotice(const std::string& key, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    g_held[key] = text;
    g_holding[key] = text;
}

void KeepFileNotice(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    if (const auto it = g_held.find(key); it != g_held.end()) {
        g_holding[key] = it->second;
    }
}

void DropFileNotice(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    if (g_held.erase(key) != 0) {
        g_holding[key].clear();
    }
}

std::vector<FileNoticeHold> TakeFileNoticeHolds() {
    std::lock_guard<std::mutex> lock(g_error_mutex);
    std::vector<FileNoticeHold> out;
    for (auto& [key, text] : g_holding) {
        out.push_back({key, std::move(text)});
    }
    g_holding.clear();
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
