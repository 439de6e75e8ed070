#include <cstdio>
#include <cstring>

#include "port/FatalHandlers.h"
#include "port/Usage.h"

int main(int argc, char** argv) {
    // Only the first argument is looked at.
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts(Port::kUsageText);
        return 0;
    }
    fatal_handlers_install();
    return 0;
}
