#pragma once

// A tap on the program's log: the logger set up by `Logger` hands every message it writes (those
// its level lets through) to the tap as well, with the message's level (0 trace .. 6 off) and its
// text without the file pattern. The tap is called on the log's worker thread only, one message
// at a time, and never from the crash path, which writes to the file sinks directly: whatever the
// tap locks, a crashed thread never waits for it. A tap must be quick and must not log.

#include <cstdint>
#include <functional>
#include <string_view>

namespace Vev {

using LogTapFunction = std::function<void(int32_t level, std::string_view text)>;

// Replaces the tap; an empty function removes it. Once this returns, the previous tap is no longer
// called (a call already running on the worker finishes first).
void SetLogTap(LogTapFunction tap);

}  // namespace Vev
