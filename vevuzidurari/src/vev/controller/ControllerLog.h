#pragma once

// Log calls of the input layer: the framework's default logger (when one is installed), with the
// caller's source location and an explicit function name where the log line names one.
#include <spdlog/spdlog.h>

#define VEV_CONTROLLER_LOG_AS(function, level, ...)                                                   \
    do {                                                                                              \
        if (auto* vevControllerLogger = spdlog::default_logger_raw()) {                               \
            vevControllerLogger->log(spdlog::source_loc{__FILE__, __LINE__, function}, level, __VA_ARGS__); \
        }                                                                                             \
    } while (false)
#define VEV_CONTROLLER_LOG(level, ...) VEV_CONTROLLER_LOG_AS(SPDLOG_FUNCTION, level, __VA_ARGS__)
