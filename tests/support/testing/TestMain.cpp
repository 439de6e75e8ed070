// The main of every test program: GoogleTest's own, with the guard that ends a capture of standard
// output or standard error that a failed test left open (CaptureGuard.h).
#include <gtest/gtest.h>

#include "testing/CaptureGuard.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Testing::InstallCaptureGuard();
    return RUN_ALL_TESTS();
}
