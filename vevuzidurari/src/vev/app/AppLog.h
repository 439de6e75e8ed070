#pragma once

#include <spdlog/spdlog.h>

// Logs through the default logger when one is installed, with the caller's source location.
#define VEV_APP_LOG(level, ...)                                                                             \
    do {                                                                                                    \
        if (auto* vevAppLogger = spdlog::default_logger_raw()) {                                            \
            vevAppLogger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__); \
        }                                                                                                   \
    } while (false)
