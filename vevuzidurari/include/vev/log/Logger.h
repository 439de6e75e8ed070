#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <spdlog/logger.h>

#include "vev/core/Component.h"

namespace Vev {

// Sets up the process-wide log: once initialised, the library's default logger is an
// asynchronous logger that writes warnings and worse to a rotating file, each flushed at once.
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

}  // namespace Vev
