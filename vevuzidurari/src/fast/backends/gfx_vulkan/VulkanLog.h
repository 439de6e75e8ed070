#pragma once

// Log calls of the Vulkan backend: the framework's default logger (when one is installed), with
// the caller's source location.
#include <spdlog/spdlog.h>

#define VEV_VK_LOG(level, ...)                                                                          \
    do {                                                                                                \
        if (auto* vevVkLogger = spdlog::default_logger_raw()) {                                         \
            vevVkLogger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__); \
        }                                                                                               \
    } while (false)
#define VEV_VK_INFO(...) VEV_VK_LOG(spdlog::level::info, __VA_ARGS__)
#define VEV_VK_WARN(...) VEV_VK_LOG(spdlog::level::warn, __VA_ARGS__)
#define VEV_VK_ERROR(...) VEV_VK_LOG(spdlog::level::err, __VA_ARGS__)
