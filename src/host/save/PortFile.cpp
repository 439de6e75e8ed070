/*
 * Passes stream opening to the platform layer and defines an empty hook.
 */
#include "host/save/PortFile.h"

#include "vev/platform/Platform.h"

std::FILE* port_fopen(const char* utf8_path, const char* mode) {
    return Vev::Platform::OpenFile(utf8_path, mode);
}

void save_written_hook() {}
