// The flow's: the main thread's mode loop (a boot without a test's main entry runs it) and the
// additions' calls of the flow.
#include "flow/hook_install.h"
#include "kernel_testing.h"

namespace {

void Install() {
    Flow_InstallMainLoop();
    Flow_InstallEnhFlowCalls();
}

const bool g_added = KernelTesting::AddHookInstaller(Install);

}  // namespace
