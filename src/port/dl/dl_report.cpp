// Validation reports: the call stack from backtrace(), the program's load address from
// dl_iterate_phdr.
#include <execinfo.h>
#include <link.h>

#include <cstdio>
#include <string>

#include "port/dl/dl_internal.h"

namespace dl_detail {

uint64_t program_slide() {
    static const uint64_t slide = [] {
        uint64_t base = 0;
        dl_iterate_phdr(
            [](struct dl_phdr_info* info, size_t, void* out) {
                *static_cast<uint64_t*>(out) = info->dlpi_addr;
                return 1;  // the first object is the program
            },
            &base);
        return base;
    }();
    return slide;
}

__attribute__((noinline)) void report_with_stack(const char* head) {
    void* frames[12];
    const int n = backtrace(frames, 12);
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
