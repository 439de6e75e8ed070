#pragma once

#include <spdlog/spdlog.h>

// Logs through the default logger when one is installed (the logger component may already be
// gone when the context saves the configuration last), with the caller's source location.
#define VEV_CONFIG_LOG(level, ...)                                                                          \
    do {                                                                                                    \
        if (auto* vevConfigLogger = spdlog::default_logger_raw()) {                                         \
            vevConfigLogger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__); \
        }                                                                                                   \
    } while (false)
