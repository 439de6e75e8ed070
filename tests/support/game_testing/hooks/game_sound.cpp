// The sound driver's tables: the settings bank's sound options (data) and the sound's calls of the
// additions.
// The additions' functions weak first (see weak_additions.h).
#include "weak_additions.h"
#include "enhancements/install.h"
#include "flow/hook_install.h"
#include "kernel_testing.h"

namespace {

void Install() {
    Flow_InstallDataHooks();
    Enh_InstallSoundHooks();
}

const bool g_added = KernelTesting::AddHookInstaller(Install);

}  // namespace
