// Fuzz entry of the input-recording reader: each input is read as a recording. A recording may
// hold anything; reading it must not crash, and every change it yields comes from a line of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/runtime/input_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ReplayFile recording;
    replay_parse_text(text, recording);
    std::size_t lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    if (recording.entries.size() > lines) {
        std::abort();
    }
    return 0;
}
