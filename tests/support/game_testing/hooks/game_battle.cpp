// The battle's calls of the additions, and the model library's reads of the battle's effect
// objects.
// The additions' functions weak first (see weak_additions.h).
#include "weak_additions.h"
#include "enhancements/install.h"
#include "flow/hook_install.h"
#include "kernel_testing.h"

namespace {

void Install() {
    Enh_InstallBattleHooks();
    Flow_InstallModelLibraryHooks();
}

const bool g_added = KernelTesting::AddHookInstaller(Install);

}  // namespace
