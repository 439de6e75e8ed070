// The link report: lifts every image of the installed tables from the loaded cartridge image and
// lists what the map still lacks: each code pointer met in lifted data without a host function
// (code members, pointer-or-values that name no data, targets of J stubs), with where it lies and
// the nearest symbol; then the symbols without an address and the functions without host code.
#pragma once

#include <cstdint>
#include <cstdio>

struct LinkReportCounts {
    uint32_t code_pointers;
    uint32_t unplaced;
    uint32_t without_host;
};

// Writes the report to out. Game threads must not run meanwhile.
LinkReportCounts link_report_write(std::FILE* out);
