// Validation reports: the call stack and the program's load address, from the platform layer.
#include <cstdio>
#include <string>

#include "host/dl/dl_internal.h"
#include "vev/platform/Platform.h"

namespace dl_detail {

uint64_t program_slide() {
    return static_cast<uint64_t>(Vev::Platform::ProgramBase());
}

__attribute__((noinline)) void report_with_stack(const char* head) {
    void* frames[12];
    const int n = Vev::Platform::CaptureStack(frames, 12);
    std::string line = head;
    char buf[64];
    std::snprintf(buf, sizeof buf, " slide=0x%lx:", static_cast<unsigned long>(program_slide() & 0xFFFFFFFFu));
    line += buf;
    // Frame 0 is this function, frame 1 the resolver.
    for (int i = 2; i < n; ++i) {
        std::snprintf(buf, sizeof buf, " %p", frames[i]);
        line += buf;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace dl_detail
