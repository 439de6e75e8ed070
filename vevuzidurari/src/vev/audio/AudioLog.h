#pragma once

#include <spdlog/spdlog.h>

// Logs through the default logger when one is installed, with the caller's source location.
#define VEV_AUDIO_LOG(level, ...)                                                                          \
    do {                                                                                                   \
        if (auto* vevAudioLogger = spdlog::default_logger_raw()) {                                         \
            vevAudioLogger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__); \
        }                                                                                                  \
    } while (false)
