// The sound driver's tables: the settings bank's sound options (data) and the sound's calls of the
// additions.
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
