#pragma once

// What a Windows test does where the system refuses Direct3D 11 (no device, no window, a shader
// its compiler does not take): it is skipped with the system's words, or fails where
// NORVANE_EXPECT_D3D11 is set (scripts/windows sets it under the newer Wine, which must draw).

#include <gtest/gtest.h>

#include <cstdlib>

#define D3D11_REFUSED(...)                                       \
    do {                                                         \
        if (std::getenv("NORVANE_EXPECT_D3D11") != nullptr) {    \
            GTEST_FAIL() << __VA_ARGS__;                         \
        } else {                                                 \
            GTEST_SKIP() << __VA_ARGS__;                         \
        }                                                        \
    } while (0)
