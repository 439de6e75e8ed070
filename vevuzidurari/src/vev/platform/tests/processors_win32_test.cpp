// The processor count under Windows: the active processors of every processor group, as many as the
// groups the system reports add up to (under Wine, as far as it reports groups), never fewer than
// the one group's that the toolchain's std::thread::hardware_concurrency counts; a count given in
// its place is answered until it is taken back.
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "vev/platform/Platform.h"

namespace {

TEST(ProcessorsWin32, TheCountIsEveryGroupsProcessors) {
    const WORD groups = GetActiveProcessorGroupCount();
    ASSERT_GE(groups, 1);
    int sum = 0;
    for (WORD g = 0; g < groups; g++) {
        sum += static_cast<int>(GetActiveProcessorCount(g));
    }
    EXPECT_EQ(Vev::Platform::ProcessorCount(), sum) << groups << " groups";
    EXPECT_GE(Vev::Platform::ProcessorCount(), static_cast<int>(std::thread::hardware_concurrency()));

    Vev::Platform::SetProcessorCountOverride(160);
    EXPECT_EQ(Vev::Platform::ProcessorCount(), 160);
    Vev::Platform::SetProcessorCountOverride(0);
    EXPECT_EQ(Vev::Platform::ProcessorCount(), sum);
}

}  // namespace
