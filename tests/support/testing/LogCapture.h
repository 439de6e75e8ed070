#pragma once

#include <cstddef>
#include <memory>
#include <sstream>
#include <string>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Testing {

// A test that ends the program's log (a Vev::Logger's destruction shuts the library down) leaves
// the library without a default logger, and the next log call of any later test in the process
// would go through a null pointer: this puts back one like the library's own first one.
inline void RestoreDefaultLogger() {
    if (spdlog::default_logger_raw() == nullptr) {
        spdlog::set_default_logger(
            std::make_shared<spdlog::logger>("", std::make_shared<spdlog::sinks::stdout_color_sink_mt>()));
    }
}

// Makes a logger that writes into memory the default logger while it lives, and puts the previous
// default logger back afterwards.
class LogCapture {
  public:
    explicit LogCapture(const std::string& pattern = "[%l] %v", spdlog::level::level_enum level = spdlog::level::trace)
        : mPrevious(spdlog::default_logger()) {
        auto logger = std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(mStream));
        logger->set_pattern(pattern);
        logger->set_level(level);
        spdlog::set_default_logger(logger);
    }
    ~LogCapture() { spdlog::set_default_logger(mPrevious); }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Text() {
        spdlog::default_logger()->flush();
        return mStream.str();
    }
    size_t Count(const std::string& part) {
        const std::string text = Text();
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
            count++;
        }
        return count;
    }
    bool Has(const std::string& part) { return Count(part) > 0; }

  private:
    std::ostringstream mStream;
    std::shared_ptr<spdlog::logger> mPrevious;
};

}  // namespace Testing
