/*
 * Plays pad snapshots over the caller's pads by frame number. g_cursor splits g_table into entries
 * already applied and entries to come, and g_current keeps the last one applied, so frames without
 * an entry repeat it. Every function takes g_replay_mutex itself.
 */
#include "host/runtime/replay_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

std::mutex g_replay_mutex;
std::vector<ReplayEntry> g_table;
size_t g_cursor = 0;
uint8_t g_current[kPadSnapshotBytes];
uint64_t g_end = 0;
bool g_finished_printed = false;

}  // namespace

void replay_table_set(std::vector<ReplayEntry> entries, uint64_t end) {
    std::lock_guard<std::mutex> lock(g_replay_mutex);
    g_table = std::move(entries);
    g_end = end;
    // A new table plays from its first entry, from released pads.
    g_cursor = 0;
    std::memset(g_current, 0, sizeof g_current);
    g_finished_printed = false;
}

void replay_table_pads(uint64_t f, uint8_t* pads) {
    std::lock_guard<std::mutex> lock(g_replay_mutex);
    if (f > g_end || (g_end == 0 && g_table.empty())) {
        return;
    }
    // One call can pass several entries: with entries at 10, 12 and 12, a first call for frame 12
    // applies all three and the last one stays.
    while (g_cursor < g_table.size() && g_table[g_cursor].frame <= f) {
        std::memcpy(g_current, g_table[g_cursor].pads, kPadSnapshotBytes);
        g_cursor++;
    }
    std::memcpy(pads, g_current, kPadSnapshotBytes);
    if (f == g_end && !g_finished_printed) {
        g_finished_printed = true;
        std::printf("[input] replay finished at frame %llu, live input from here\n", static_cast<unsigned long long>(f));
        std::fflush(stdout);
    }
}

void replay_insert_press(uint64_t frame, uint16_t buttons) {
    ReplayEntry e;
    e.frame = frame;
    pad_record_set_buttons(e.pads, buttons);
    std::lock_guard<std::mutex> lock(g_replay_mutex);
    // Searching from the cursor leaves played entries alone, so a late press lands among those to
    // come. Placed after entries of the same frame, the press wins over them.
    const size_t from = std::min(g_cursor, g_table.size());
    const auto at = std::upper_bound(g_table.begin() + static_cast<std::ptrdiff_t>(from), g_table.end(), frame,
                                     [](uint64_t f, const ReplayEntry& entry) { return f < entry.frame; });
    g_table.insert(at, e);
}

void replay_table_reset() {
    std::lock_guard<std::mutex> lock(g_replay_mutex);
    g_table.clear();
    g_cursor = 0;
    std::memset(g_current, 0, sizeof g_current);
    g_end = 0;
    g_finished_printed = false;
}
