// The start of a game benchmark: the image given becomes the cartridge (through a temporary
// file), the game's link tables are installed and the kernel boots with its main thread serving
// jobs (RunOnGame). False, with a line, when the temporary file cannot be written.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game_link.h"
#include "game_testing/game_thread_jobs.h"
#include "flow/hook_install.h"
#include "kernel/boot.h"
#include "port/address/link_tables.h"
#include "port/runtime/cart_rom.h"

namespace GameTesting {

inline bool BootBenchOnImage(const std::vector<uint8_t>& image, const char* name) {
    std::string path = std::string("/tmp/norvane-") + name + "-bench-XXXXXX";
    const int fd = mkstemp(path.data());
    const bool written = fd >= 0 && write(fd, image.data(), image.size()) == ssize_t(image.size());
    if (fd >= 0) {
        close(fd);
    }
    if (!written) {
        std::fprintf(stderr, "cannot write the test image\n");
        if (fd >= 0) {
            unlink(path.c_str());
        }
        return false;
    }
    cart_rom_load(path.c_str());
    unlink(path.c_str());
    link_install(&game_link);
    // A benchmark links the whole game: its hook tables as the program fills them.
    Flow_InstallHookTables();
    Boot_SetMainEntryForTests(ServeGameJobs);
    Boot_Start();
    WaitForGameJobs();
    return true;
}

}  // namespace GameTesting
