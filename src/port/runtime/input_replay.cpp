/*
 * Carries controller input to the game, records it as text and plays it back. pad_publish stores
 * the live pads; in realtime mode pad_read hands these out directly, otherwise it hands out the
 * snapshot that the clock's retrace hooks last published. Outside realtime, replay_start has
 * replay_prepare load the replay, open the recording and read the sync list before it starts the
 * clock. Sync points can hold the replay's frame number still until the game reports a named
 * place, so that recorded input stays in step with it.
 */
#include "port/runtime/input_replay.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "port/runtime/boot_scene.h"
#include "port/runtime/clock.h"
#include "port/runtime/drivers.h"
#include "port/runtime/replay_table.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/setting_registry.h"
#include "port/runtime/sp_task.h"
#include "port/save/PortFile.h"
#include "vev/core/Context.h"
#include "vev/platform/Platform.h"

namespace {

// Travels in the snapshots and the recordings like any button, but pad_read takes it out before
// the game sees the pads.
constexpr uint16_t kExtraButton = LZ_TRIG;
// Counted in retraces, not in milliseconds.
constexpr uint64_t kSyncTimeout = 6000;
constexpr uint64_t kEndEvery = 600;
const char kHeader[] = "# vintabrevast input recording v1: frame, then button stick_x stick_y for pads 1-4\n";

// Guards the two snapshots, the edges and the held flags below.
std::mutex g_pad_mutex;
uint8_t g_published[kPadSnapshotBytes];
// What pad_read copies outside realtime; it changes only when the clock thread publishes, so reads
// between two retraces see the same pads.
uint8_t g_retrace_snapshot[kPadSnapshotBytes];
// Rewritten by each pad_read: 1 when the extra button is down now and was up at the read before.
uint8_t g_edges[4];
bool g_had_extra[4];

// A place to wait at: once the replay passes frame, it is held until sync_point reports name.
struct SyncItem {
    uint64_t frame;
    std::string name;
};
std::vector<SyncItem> g_sync;  // fixed once replay_start has run
std::atomic<size_t> g_sync_cursor{0};
std::atomic<bool> g_sync_reached{false};
// Retraces spent waiting at sync points. The retrace count less this number is the replay's frame.
std::atomic<uint64_t> g_skipped{0};
uint64_t g_wait_start = 0;
std::FILE* g_sync_log = nullptr;

// Written by the clock thread only; the descriptor is read by replay_write_end from any thread.
std::FILE* g_record = nullptr;
// Stays -1 until open_recording has written the whole header, so an end line from another thread
// cannot land inside it.
std::atomic<int> g_record_fd{-1};
bool g_record_first = true;
uint8_t g_record_last[kPadSnapshotBytes];

std::atomic<bool> g_started{false};
std::atomic<int (*)()> g_hold_tick{nullptr};

std::string env_string(const char* name) {
    const char* v = rt_env_raw(name);
    return v != nullptr ? std::string(v) : std::string();
}

// Visits every line of a recording's text that has at most 255 bytes (its "\n" or "\r\n" end not
// counted), as a C string; longer lines are skipped whole. Lines are told by their bytes: a NUL
// inside one neither shortens nor ends it.
template <typename Visit>
void for_each_line(std::string_view text, Visit visit) {
    constexpr size_t kMaxLine = 255;
    char buf[kMaxLine + 1];
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Only a line ended by '\n' loses its '\r'; a last line with no newline keeps it.
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > kMaxLine) {
            continue;
        }
        std::memcpy(buf, line.data(), line.size());
        buf[line.size()] = '\0';
        visit(static_cast<const char*>(buf));
    }
}

// The whole file; false when it cannot be opened or read.
bool read_recording(const std::string& path, std::string& text) {
    std::FILE* f = port_fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    text.clear();
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) != 0) {
        text.append(chunk, n);
    }
    // fread returns 0 at the end of the file and on an error alike, so ferror has to tell them
    // apart.
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

// Visits every line of the replayed file; false when it cannot be opened.
template <typename Visit>
bool for_each_replay_line(const std::string& path, Visit visit) {
    std::string text;
    if (!read_recording(path, text)) {
        return false;
    }
    for_each_line(text, visit);
    return true;
}

// Compares only the first characters, so a line that goes on after the wanted text also counts. An
// unreadable file gives false.
bool replayed_file_has_line(const char* line) {
    bool found = false;
    const size_t n = std::strlen(line);
    for_each_replay_line(env_string("PORT_REPLAY"), [&](const char* l) {
        if (std::strncmp(l, line, n) == 0) {
            found = true;
        }
    });
    return found;
}

RtCachedSwitch<bool> g_game_audio([] { return rt_feature_flag("PORT_GAME_AUDIO", "# game audio", "game sound"); });
RtCachedSwitch<bool> g_load_waits([] { return rt_feature_flag("PORT_LOAD_WAITS", "# load waits", "N64 load waits"); });
RtCachedSwitch<bool> g_paced_logo([] {
    return rt_feature_flag("PORT_PACED_LOGO_HOLD", "# paced logo hold", "paced logo hold");
});
RtCachedSwitch<bool> g_zero_logo([] {
    return rt_feature_flag("PORT_ZERO_LOGO_HOLD", "# zero logo hold", "the N64 logo's one-second hold");
});
RtCachedSwitch<bool> g_tpak_timing([] {
    return rt_feature_flag("PORT_TPAK_TIMING", "# tpak timing", "Transfer Pak timing");
});

// Builds a mask with bit 0 for pad 1, which is always set. PORT_CONTROLLERS comes first: "24"
// gives 1 + 2 + 8 = 11. Next comes the replayed file's controllers line, and only without a replay
// the settings, so a user's settings cannot change what a recording plays back with.
RtCachedSwitch<unsigned> g_controllers([]() -> unsigned {
    unsigned mask = 1;
    if (const char* v = rt_env_raw("PORT_CONTROLLERS")) {
        for (const char* c = v; *c != 0; c++) {
            if (*c >= '1' && *c <= '4') {
                mask |= 1u << (*c - '1');
            }
        }
        return mask;
    }
    if (rt_env_present("PORT_REPLAY")) {
        std::string last;
        for_each_replay_line(env_string("PORT_REPLAY"), [&](const char* l) {
            if (std::strncmp(l, "# controllers ", 14) == 0) {
                // Each match overwrites the one before, so the last controllers line in the file
                // counts.
                last = l + 14;
            }
        });
        for (char c : last) {
            if (c >= '1' && c <= '4') {
                mask |= 1u << (c - '1');
            }
        }
        return mask;
    }
    for (int pad = 2; pad <= 4; pad++) {
        if (Setting::Get(Setting::kControllerPluggedIn, pad - 1)) {
            mask |= 1u << (pad - 1);
        }
    }
    return mask;
});

// Asks the file system, so two spellings of one path match. When that fails, as it does for files
// that do not exist, the texts are compared.
bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    const bool equal = std::filesystem::equivalent(std::filesystem::u8path(a), std::filesystem::u8path(b), ec);
    return ec ? a == b : equal;
}

// The flush matters twice: the process may end without closing the file, and replay_write_end
// writes to the descriptor directly, so text still in the stdio buffer would land after its line.
void write_line(const char* text) {
    std::fputs(text, g_record);
    std::fflush(g_record);
}

void open_recording(const std::string& replayPath, const std::string& bootScene) {
    std::string path;
    if (const char* v = rt_env_raw("PORT_RECORD")) {
        path = v;
    } else {
        path = Vev::Context::GetPathInAppDirectory("last_input.rec");
    }
    // Opening with "w" empties the file, so recording onto the replay's own source would destroy
    // it; the new input goes to another name.
    if (!path.empty() && !replayPath.empty() && same_file(path, replayPath)) {
        path = Vev::Context::GetPathInAppDirectory("last_input_continued.rec");
    }
    // An empty path means no recording: g_record stays null and record_pads returns at once.
    if (path.empty()) {
        return;
    }
    std::FILE* f = port_fopen(path.c_str(), "w");
    if (f == nullptr) {
        return;
    }
    g_record = f;
    g_record_first = true;
    write_line(kHeader);
    // These lines must begin with the texts given to rt_feature_flag, which searches a replayed
    // file for them. A feature that is off leaves no line and so is off in the replay too.
    if (game_audio_flag()) {
        write_line("# game audio\n");
    }
    if (load_waits_flag()) {
        write_line("# load waits\n");
    }
    if (paced_logo_hold_flag()) {
        write_line("# paced logo hold\n");
    }
    if (zero_logo_hold_flag()) {
        write_line("# zero logo hold\n");
    }
    if (tpak_timing_flag()) {
        write_line("# tpak timing\n");
    }
    if (!bootScene.empty()) {
        std::string line = "# boot scene ";
        line.append(bootScene).push_back('\n');
        write_line(line.c_str());
    }
    const unsigned mask = rt_controllers_mask();
    // A replay without this line assumes pad 1 alone, so mask 1 needs none. Mask 11 is written as
    // "# controllers 1 2 4".
    if (mask != 1) {
        std::string line = "# controllers";
        for (int pad = 1; pad <= 4; pad++) {
            if ((mask & (1u << (pad - 1))) != 0) {
                line.push_back(' ');
                line.push_back(static_cast<char>('0' + pad));
            }
        }
        line.push_back('\n');
        write_line(line.c_str());
    }
    g_record_fd.store(Vev::Platform::StreamDescriptor(f));
}

// Reads a list such as "120:title,900:menu" into two items. An item without a colon is dropped,
// and a name may hold further colons. The items are waited for in the order given; nothing sorts
// them.
void parse_sync(const std::string& value) {
    size_t start = 0;
    while (start <= value.size()) {
        size_t comma = value.find(',', start);
        if (comma == std::string::npos) {
            comma = value.size();
        }
        const std::string item = value.substr(start, comma - start);
        const size_t colon = item.find(':');
        if (colon != std::string::npos) {
            g_sync.push_back({std::strtoull(item.c_str(), nullptr, 10), item.substr(colon + 1)});
        }
        start = comma + 1;
    }
}

// Clock thread duties.

void take_pads(uint8_t* pads) {
    std::lock_guard<std::mutex> lock(g_pad_mutex);
    std::memcpy(pads, g_published, kPadSnapshotBytes);
}

void publish_pads(const uint8_t* pads) {
    std::lock_guard<std::mutex> lock(g_pad_mutex);
    std::memcpy(g_retrace_snapshot, pads, kPadSnapshotBytes);
}

void replay_pads(uint8_t* pads) {
    replay_table_pads(replay_frame_number(), pads);
}

// Each pad takes 20 bytes, of which only the first four, the buttons and the two stick axes, are
// compared, because a recording holds nothing else.
bool pads_differ(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < 4; i++) {
        if (std::memcmp(a + i * 20, b + i * 20, 4) != 0) {
            return true;
        }
    }
    return false;
}

// Writes a line only for the first call and when the pads change, so each line holds until the
// next. Button value 4096 on pad 1 at frame 120 gives "120 4096 0 0" and nine zeros.
void record_pads(const uint8_t* pads) {
    if (g_record == nullptr) {
        return;
    }
    const uint64_t f = replay_frame_number();
    if (g_record_first || pads_differ(pads, g_record_last)) {
        g_record_first = false;
        std::memcpy(g_record_last, pads, kPadSnapshotBytes);
        char line[160];
        int n = std::snprintf(line, sizeof line, "%llu", static_cast<unsigned long long>(f));
        for (int i = 0; i < 4; i++) {
            const uint8_t* pad = pads + i * 20;
            n += std::snprintf(line + n, sizeof line - n, " %d %d %d", static_cast<int>(pad_record_buttons(pad)),
                               static_cast<int>(static_cast<int8_t>(pad[2])), static_cast<int>(static_cast<int8_t>(pad[3])));
        }
        std::snprintf(line + n, sizeof line - n, "\n");
        write_line(line);
    }
    // Repeated end lines give a recording that breaks off a recent end; the parser keeps the last
    // one it meets.
    if (f % kEndEvery == 0) {
        replay_write_end();
    }
}

// Called with the retrace count n. With an item at frame 100 and nothing skipped, n = 100 only
// moves g_wait_start. At n = 101 without a report g_skipped becomes 1, at 102 it becomes 2, so the
// replay's frame stays at 100. Once the name is reported nothing is skipped, and the frame moves
// on to 101.
void sync_points(uint64_t n) {
    const size_t cursor = g_sync_cursor.load();
    if (cursor >= g_sync.size()) {
        return;
    }
    const SyncItem& item = g_sync[cursor];
    if (n - g_skipped.load() <= item.frame) {
        g_wait_start = n;
        return;
    }
    // A report that came before the item's frame is still set here, so the replay then passes
    // without a hold.
    const bool reached = g_sync_reached.load();
    if (reached || n - g_wait_start > kSyncTimeout) {
        if (g_sync_log != nullptr) {
            std::fprintf(g_sync_log, "sync %zu %s %llu waited %llu%s\n", cursor, item.name.c_str(),
                         static_cast<unsigned long long>(item.frame),
                         static_cast<unsigned long long>(n - g_wait_start), reached ? "" : " timeout");
            std::fflush(g_sync_log);
        }
        // Cleared before the cursor moves: in the other order, a report for the next item could
        // arrive in between and be wiped out.
        g_sync_reached.store(false);
        g_sync_cursor.store(cursor + 1);
        return;
    }
    g_skipped.fetch_add(1);
}

bool tpak_timing_hook() {
    return tpak_timing_flag();
}

}  // namespace

bool replay_parse_file(const char* path, ReplayFile& out) {
    std::string text;
    if (!read_recording(path, text)) {
        // A failed read also empties out, so no entries from an earlier parse remain.
        out = ReplayFile{};
        return false;
    }
    replay_parse_text(text, out);
    return true;
}

void replay_parse_text(std::string_view text, ReplayFile& out) {
    out = ReplayFile{};
    for_each_line(text, [&](const char* line) {
        if (line[0] == '#') {
            unsigned long long end = 0;
            if (std::sscanf(line, "# end %llu", &end) == 1) {
                out.end = end;
            } else if (std::strncmp(line, "# boot scene ", 13) == 0) {
                std::string scene = line + 13;
                // Takes off the '\r' that for_each_line leaves on a last line with no newline.
                while (!scene.empty() && (scene.back() == '\n' || scene.back() == '\r')) {
                    scene.pop_back();
                }
                out.hasBootScene = true;
                out.bootScene = scene;
            }
            return;
        }
        // The first 13 fields as numbers ("%llu" then twelve "%d"); the rest of the line is ignored.
        const char* p = line;
        char* after = nullptr;
        while (*p == ' ' || *p == '\t') {
            p++;
        }
        // strtoull gives 0 for text that is no number, so without this test a blank or stray line
        // could pass as frame 0.
        if (*p == '-' || *p == '+' ? !std::isdigit(static_cast<unsigned char>(p[1]))
                                   : !std::isdigit(static_cast<unsigned char>(*p))) {
            return;
        }
        const unsigned long long frame = std::strtoull(p, &after, 10);
        p = after;
        int v[12];
        for (int& value : v) {
            const long x = std::strtol(p, &after, 10);
            // No number was found: a line with fewer than twelve values after the frame is dropped
            // whole, not filled with zeros.
            if (after == p) {
                return;
            }
            value = static_cast<int>(x);
            p = after;
        }
        ReplayEntry e;
        e.frame = frame;
        for (int i = 0; i < 4; i++) {
            uint8_t* pad = e.pads + i * 20;
            pad_record_set_buttons(pad, static_cast<uint16_t>(v[i * 3]));
            // The stick axes are signed bytes: -80 is stored as 0xB0, and record_pads reads it
            // back as -80.
            pad[2] = static_cast<uint8_t>(static_cast<int8_t>(v[i * 3 + 1]));
            pad[3] = static_cast<uint8_t>(static_cast<int8_t>(v[i * 3 + 2]));
        }
        out.entries.push_back(e);
    });
}

void replay_start() {
    // The exchange lets a single caller through, so repeated calls neither load the replay nor
    // start the clock again.
    if (g_started.exchange(true)) {
        return;
    }
    if (!rt_realtime()) {
        replay_prepare();
    }
    clock_start();
}

void replay_prepare() {
    const std::string bootScene = boot_scene_string();
    const std::string replayPath = env_string("PORT_REPLAY");
    if (rt_env_present("PORT_REPLAY")) {
        ReplayFile file;
        if (replay_parse_file(replayPath.c_str(), file)) {
            boot_scene_check_recorded(replayPath.c_str(), file.hasBootScene ? file.bootScene.c_str() : nullptr);
            // The planner is opened before the table is set: its replies insert presses into
            // the table under the table's lock while the planner's own is held.
            const bool planned = planner_open();
            uint64_t end = file.end;
            if (!file.entries.empty()) {
                // Covers a recording that broke off without an end line. The last entry is taken
                // for the latest, so the lines are expected in ascending frame order.
                end = std::max(end, file.entries.back().frame);
            }
            // With a planner the input may go on past the recorded entries, so the replay gets no
            // practical end.
            if (planned) {
                end = static_cast<uint64_t>(INT64_MAX);
            }
            // Taken now because the move on the next line gives the entries away.
            const size_t count = file.entries.size();
            replay_table_set(std::move(file.entries), end);
            std::printf("[input] replaying %zu input changes from %s (until frame %llu)\n", count,
                        replayPath.c_str(), static_cast<unsigned long long>(end));
        } else {
            std::printf("[input] cannot read replay file %s\n", replayPath.c_str());
        }
        std::fflush(stdout);
    }
    open_recording(rt_env_present("PORT_REPLAY") ? replayPath : std::string(), bootScene);
    if (rt_env_present("PORT_SYNC")) {
        parse_sync(env_string("PORT_SYNC"));
        if (const char* log = rt_env_raw("PORT_SYNC_LOG")) {
            g_sync_log = port_fopen(log, "w");
        }
        std::printf("[sync] %zu sync points\n", g_sync.size());
        std::fflush(stdout);
    }
    if (const char* stop = rt_env_raw("PORT_STOP_AT")) {
        sp_set_stop_frame(std::strtoull(stop, nullptr, 10));
    }
}

void pad_publish(const uint8_t* snapshot) {
    std::lock_guard<std::mutex> lock(g_pad_mutex);
    std::memcpy(g_published, snapshot, kPadSnapshotBytes);
}

void pad_read(OSContPad* pads) {
    int (*tick)() = g_hold_tick.load();
    // The callback runs before the lock is taken, so it can use the pad functions itself without a
    // deadlock.
    const bool hold = tick != nullptr && tick() != 0;
    uint8_t bytes[kPadSnapshotBytes];
    std::lock_guard<std::mutex> lock(g_pad_mutex);
    std::memcpy(bytes, rt_realtime() ? g_published : g_retrace_snapshot, kPadSnapshotBytes);
    for (int i = 0; i < 4; i++) {
        uint8_t* pad = bytes + i * 20;
        uint16_t b = pad_record_buttons(pad);
        const bool extra = (b & kExtraButton) != 0;
        // The extra button becomes Z unless the hold callback returned non-zero; in that case the
        // game sees no button for it, and pad_press_edge alone tells of the press.
        if (extra) {
            b &= static_cast<uint16_t>(~kExtraButton);
            if (!hold) {
                b |= Z_TRIG;
            }
            pad_record_set_buttons(pad, b);
        }
        // Holding the button gives 1 at the first read and 0 at the following ones, until it is
        // seen released and pressed again.
        g_edges[i] = extra && !g_had_extra[i] ? 1 : 0;
        g_had_extra[i] = extra;
    }
    std::memcpy(pads, bytes, kPadSnapshotBytes);
}

// Asking does not clear the edge; the next pad_read replaces it. An index outside 0 to 3 gives 0.
int pad_press_edge(int i) {
    if (i < 0 || i > 3) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(g_pad_mutex);
    return g_edges[i];
}

uint64_t replay_frame_number() {
    return clock_retrace_count() - g_skipped.load();
}

// Formats into a local buffer and writes straight to the descriptor, so it needs neither g_record
// nor its stdio lock. Without an open recording it does nothing.
void replay_write_end() {
    const int fd = g_record_fd.load();
    if (fd < 0) {
        return;
    }
    char line[40];
    const int n = std::snprintf(line, sizeof line, "# end %llu\n", static_cast<unsigned long long>(clock_retrace_count()));
    if (n <= 0) {
        return;
    }
    Vev::Platform::WriteDescriptor(fd, line, static_cast<size_t>(n));
}

void sync_point(const char* name) {
    const size_t cursor = g_sync_cursor.load();
    // Only the item at the cursor can be reported; a name that comes out of turn is ignored here,
    // but the planner still gets it.
    if (name != nullptr && cursor < g_sync.size() && g_sync[cursor].name == name) {
        g_sync_reached.store(true);
    }
    planner_command_point(name);
}

// The environment decides first, and there a value of 0 turns the feature off. Without a replay it
// is on. A replay has it only when the recording names it, so older recordings keep the timing
// they were made with.
bool rt_feature_flag(const char* name, const char* line, const char* announcement) {
    if (rt_env_present(name)) {
        return rt_env_int(name, 0) != 0;
    }
    if (!rt_env_present("PORT_REPLAY")) {
        return true;
    }
    if (replayed_file_has_line(line)) {
        return true;
    }
    std::printf("[replay] %s off (the replayed recording predates it)\n", announcement);
    std::fflush(stdout);
    return false;
}

bool game_audio_flag() {
    return g_game_audio.Get();
}
bool load_waits_flag() {
    return g_load_waits.Get();
}
bool paced_logo_hold_flag() {
    return g_paced_logo.Get();
}
bool zero_logo_hold_flag() {
    return g_zero_logo.Get();
}
bool tpak_timing_flag() {
    return g_tpak_timing.Get();
}
unsigned rt_controllers_mask() {
    return g_controllers.Get();
}

void replay_install_clock_hooks() {
    // Starts from the installed table, so hooks that are not set here keep their values.
    ClockRetraceHooks hooks = clock_retrace_hooks();
    hooks.sync_points = sync_points;
    hooks.take_pads = take_pads;
    hooks.replay_pads = replay_pads;
    hooks.record_pads = record_pads;
    hooks.publish_pads = publish_pads;
    hooks.replay_frame = replay_frame_number;
    hooks.write_end = replay_write_end;
    hooks.tpak_timing = tpak_timing_hook;
    clock_set_retrace_hooks(hooks);
}

void pad_set_hold_tick(int (*tick)()) {
    g_hold_tick.store(tick);
}

void replay_reset_for_tests() {
    g_started.store(false);
    g_hold_tick.store(nullptr);
    {
        std::lock_guard<std::mutex> lock(g_pad_mutex);
        std::memset(g_published, 0, sizeof g_published);
        std::memset(g_retrace_snapshot, 0, sizeof g_retrace_snapshot);
        std::memset(g_edges, 0, sizeof g_edges);
        std::memset(g_had_extra, 0, sizeof g_had_extra);
    }
    replay_table_reset();
    g_sync.clear();
    g_sync_cursor.store(0);
    g_sync_reached.store(false);
    g_skipped.store(0);
    g_wait_start = 0;
    if (g_sync_log != nullptr) {
        std::fclose(g_sync_log);
        g_sync_log = nullptr;
    }
    // The descriptor is withdrawn before the file is closed, so that later end lines do not go to
    // a closed descriptor.
    g_record_fd.store(-1);
    if (g_record != nullptr) {
        std::fclose(g_record);
        g_record = nullptr;
    }
    g_record_first = true;
}
