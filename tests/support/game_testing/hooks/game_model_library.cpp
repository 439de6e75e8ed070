// The models' calls of the model library's particles.
#include "flow/hook_install.h"
#include "kernel_testing.h"

namespace {

const bool g_added = KernelTesting::AddHookInstaller(Flow_InstallModelHooks);

}  // namespace
