#pragma once

// Log calls of the resource code: the framework's default logger (when one is installed), with the
// caller's source location, at every level (trace lines are filtered at run time, not compiled out).
#include <spdlog/spdlog.h>

#define VEV_RES_LOG(level, ...)                                                                        \
    do {                                                                                               \
        if (auto* vevResLogger = spdlog::default_logger_raw()) {                                       \
            vevResLogger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__); \
        }                                                                                              \
    } while (false)
#define VEV_RES_TRACE(...) VEV_RES_LOG(spdlog::level::trace, __VA_ARGS__)
#define VEV_RES_INFO(...) VEV_RES_LOG(spdlog::level::info, __VA_ARGS__)
#define VEV_RES_WARN(...) VEV_RES_LOG(spdlog::level::warn, __VA_ARGS__)
#define VEV_RES_ERROR(...) VEV_RES_LOG(spdlog::level::err, __VA_ARGS__)
