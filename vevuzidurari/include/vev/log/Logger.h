#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

#include "vev/core/Component.h"

namespace Vev {

// Sets up the process-wide log: once initialised, the library's default logger is an
// asynchronous logger that writes warnings and worse to a rotating file, each flushed at once.
// An empty path writes them to standard error instead (for a program folder that cannot be
// written).
class Logger : public Component {
  public:
    Logger(const std::string& name, const std::string& logFilePath);
    ~Logger() override;

    void OnInit(const nlohmann::json& args) override;
    std::shared_ptr<spdlog::logger> GetLogger() { return mLogger; }

    static constexpr size_t kQueueSize = 8192;
    static constexpr size_t kMaxFileSize = 10 * 1024 * 1024;
    static constexpr size_t kMaxFiles = 10;
    static constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%@] [%l] %v";

  private:
    std::string mLoggerName;
    std::string mLogFilePath;
    std::shared_ptr<spdlog::logger> mLogger;
};

// The sinks a crash report is written to directly, past the queue: the file sinks behind the
// program's logger, or an asynchronous logger's own; none for a synchronous logger.
const std::vector<spdlog::sink_ptr>& LogDirectSinks(spdlog::logger& logger);

// Writes one line to the log file whatever the log's level (a copy of a line of standard error,
// Platform::SetStandardErrorCopy), at level info without a source location. Nothing happens
// without a log file, or on the log's worker thread (its own complaints must not loop).
void LogCopyLine(const char* line, size_t size);

// Waits, up to the time limit, until every line queued for the log's worker has reached the file,
// taking no lock (the crash path calls it while the crashed thread may hold any). True when the
// queue is written out; false when lines are still queued then, and at once when called on the
// log's worker thread itself (which cannot write while it waits).
bool LogDrainQueue(std::chrono::milliseconds limit);

}  // namespace Vev
