#pragma once

// Log calls of the OpenGL backend: the framework's default logger (when one is installed), with the
// caller's source location.
#include <spdlog/spdlog.h>

#define VEV_GL_LOG(level, ...)                                                                          \
    do {                                                                                                \
        if (auto* vevGlLogger = spdlog::default_logger_raw()) {                                         \
            vevGlLogger->log(spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, level, __VA_ARGS__); \
        }                                                                                               \
    } while (false)
#define VEV_GL_WARN(...) VEV_GL_LOG(spdlog::level::warn, __VA_ARGS__)
#define VEV_GL_ERROR(...) VEV_GL_LOG(spdlog::level::err, __VA_ARGS__)
#define VEV_GL_CRITICAL(...) VEV_GL_LOG(spdlog::level::critical, __VA_ARGS__)
