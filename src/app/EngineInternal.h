#pragma once

// Engine set-up internals shared with the tests.

#include <cstddef>
#include <string>

// Init with a given built-in archive image (which must outlive the process).
bool engine_init_with_archive(const std::string& archiveName, const void* archive, size_t archiveSize);
