#pragma once

// Log calls of the resource code: the framework's default logger (when one is installed), with the
// caller's source location, at every level (trace lines are filtered at run time, not compiled out).
// The arguments are evaluated only when the line is logged: a load builds no text for a trace
// line that nobody sees.
#include <spdlog/spdlog.h>

#define VEV_RES_LOG(level, ...)                                                                        \
    do {                                                                                               \
        auto* vevResLogger = spdlog::default_logger_raw();                                             \
        if (vevResLogger != nullptr && vevResLogger->should_log(level)) {                              \
            vevResLogger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__); \
        }                                                                                              \
    } while (false)
#define VEV_RES_TRACE(...) VEV_RES_LOG(spdlog::level::trace, __VA_ARGS__)
#define VEV_RES_INFO(...) VEV_RES_LOG(spdlog::level::info, __VA_ARGS__)
#define VEV_RES_WARN(...) VEV_RES_LOG(spdlog::level::warn, __VA_ARGS__)
#define VEV_RES_ERROR(...) VEV_RES_LOG(spdlog::level::err, __VA_ARGS__)
