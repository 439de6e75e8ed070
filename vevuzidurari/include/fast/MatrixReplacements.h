#pragma once

// Matrices that replace console matrices for one display-list run: frame interpolation fills the
// map for each in-between picture; G_MTX looks a matrix up by the address it resolved and, when
// found, uses these floats (row-major, element (r, c) at 4 r + c) instead of the console data.

#include <array>
#include <cstdint>
#include <unordered_map>

namespace Fast {

using MatrixReplacements = std::unordered_map<uint64_t, std::array<float, 16>>;

}  // namespace Fast
