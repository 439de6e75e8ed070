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
#include "host/address/link_tables.h"
#include "host/runtime/cart_rom.h"
#include "testing/MemoryFile.h"

namespace GameTesting {

inline bool BootBenchOnImage(const std::vector<uint8_t>& image, const char* name) {
    const Testing::MemoryFile file(image.data(), image.size());
    if (!file.Ok() || !cart_rom_load(file.Path().c_str())) {
        std::fprintf(stderr, "cannot load the test image\n");
        return false;
    }
    link_install(&game_link);
    // A benchmark links the whole game: its hook tables as the program fills them.
    Flow_InstallHookTables();
    Boot_SetMainEntryForTests(ServeGameJobs);
    Boot_Start();
    WaitForGameJobs();
    return true;
}

}  // namespace GameTesting
