// The entry select's calls of the additions.
#include "enhancements/install.h"
#include "kernel_testing.h"

namespace {

const bool g_added = KernelTesting::AddHookInstaller(Enh_InstallEntrySelectHooks);

}  // namespace
