// A host type that the test map binds its display-list command type to.
#pragma once

#include <cstdint>

struct TestGfx {
    uint64_t w0;
    uint64_t w1;
};
