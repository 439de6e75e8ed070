// fragment7's entry, alone in its file: a test program that runs a screen of its own in the
// fragment's place defines it instead.
#include "fragments/mobile_link/mobile_link.h"

uint32_t fragment7(uint64_t unused, uint64_t request) {
    return MobileLink_Main(unused, request);
}
