#include "vev/log/Logger.h"

#include <iostream>

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

namespace Vev {

Logger::Logger(const std::string& name, const std::string& logFilePath)
    : Component("Logger", nullptr), mLoggerName(name), mLogFilePath(logFilePath) {}

Logger::~Logger() {
    if (auto* logger = spdlog::default_logger_raw()) {
        logger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, spdlog::level::trace, "destruct logger");
        // Drops the registered loggers; the worker writes what is still queued, then ends.
        spdlog::shutdown();
    }
}

void Logger::OnInit(const nlohmann::json& args) {
    try {
        spdlog::init_thread_pool(kQueueSize, 1);
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(mLogFilePath, kMaxFileSize, kMaxFiles, false);
        auto logger = std::make_shared<spdlog::async_logger>(mLoggerName, spdlog::sinks_init_list{sink},
                                                             spdlog::thread_pool(),
                                                             spdlog::async_overflow_policy::block);
        logger->set_level(spdlog::level::warn);
        logger->flush_on(spdlog::level::info);
        logger->set_pattern(kPattern, spdlog::pattern_time_type::local);
        spdlog::register_logger(logger);
        spdlog::set_default_logger(logger);
        mLogger = logger;
    } catch (const spdlog::spdlog_ex& e) {
        std::cout << "Log initialization failed: " << e.what() << std::endl;
        throw;
    }
}

}  // namespace Vev
