// The debug select's rows of the additions.
// The additions' functions weak first (see weak_additions.h).
#include "weak_additions.h"
#include "enhancements/install.h"
#include "kernel_testing.h"

namespace {

const bool g_added = KernelTesting::AddHookInstaller(Enh_InstallDebugSelectHooks);

}  // namespace
