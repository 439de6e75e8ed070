#pragma once

#include <string>
#include <vector>

namespace Vev {

// The file's bytes; empty when it cannot be opened.
std::vector<char> ReadAllBytes(const std::string& filePath);
// Writes the bytes, creating missing parent folders; false when the file could not be written.
bool WriteAllBytes(const std::string& filePath, const std::vector<char>& data);

}  // namespace Vev
