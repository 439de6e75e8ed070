/*
 * Hands each libFuzzer input to RunOne, then returns 0.
 */
#include <cstddef>
#include <cstdint>

#include "fuzz_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    facet::fuzz::RunOne(data, size);
    return 0;
}
