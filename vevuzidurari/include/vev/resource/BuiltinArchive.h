#pragma once

#include <cstddef>

namespace Vev {

// The zip image of the archive compiled into the program (library vev_resource_builtin), packed at
// build time from the source tree's assets/builtin/ folder.
inline constexpr const char* kBuiltinArchiveName = "norvane.n2r (built in)";

const unsigned char* GetBuiltinArchiveData();
size_t GetBuiltinArchiveSize();

}  // namespace Vev
