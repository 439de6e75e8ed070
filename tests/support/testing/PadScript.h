// Pad scripts: (frame, pad, buttons, stick) rows written as an input recording, the input
// replay's own format, for a screen test to play on the booted kernel (ScreenHarness.h) or for a
// run of the real program (SyntheticCartRun.h, PORT_REPLAY).
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Testing {

// From replay frame `frame` of the script on, pad `pad` (1-4) holds `buttons` with the stick at
// (x, y); the other pads keep what the rows before gave them (nothing at the start).
struct PadRow {
    uint64_t frame = 0;
    int pad = 1;
    uint16_t buttons = 0;
    int8_t x = 0;
    int8_t y = 0;
};

// Pad 1 presses: each (frame, buttons) held for `hold` frames, then released.
inline std::vector<PadRow> Presses(std::initializer_list<std::pair<uint64_t, uint16_t>> presses, uint64_t hold = 4) {
    std::vector<PadRow> rows;
    for (const auto& [frame, buttons] : presses) {
        rows.push_back({frame, 1, buttons});
        rows.push_back({frame + hold, 1, 0});
    }
    return rows;
}

// The rows as an input recording: its header line, the boot scene's line when one is given (a
// replay checks it against the run's), then one line per change with the four pads, frames
// counted from `first`.
inline std::string PadRecording(const std::vector<PadRow>& rows, uint64_t first = 0, const std::string& boot_scene = {}) {
    std::string text = "# vintabrevast input recording v1: frame, then button stick_x stick_y for pads 1-4\n";
    if (!boot_scene.empty()) {
        text += "# boot scene " + boot_scene + "\n";
    }
    struct Pad {
        unsigned buttons = 0;
        int x = 0, y = 0;
    } pads[4];
    for (const PadRow& row : rows) {
        if (row.pad < 1 || row.pad > 4) {
            continue;
        }
        pads[row.pad - 1] = {row.buttons, row.x, row.y};
        char line[96];
        std::snprintf(line, sizeof line, "%llu", static_cast<unsigned long long>(first + row.frame));
        text += line;
        for (const Pad& p : pads) {
            std::snprintf(line, sizeof line, " %u %d %d", p.buttons, p.x, p.y);
            text += line;
        }
        text += "\n";
    }
    return text;
}

}  // namespace Testing
