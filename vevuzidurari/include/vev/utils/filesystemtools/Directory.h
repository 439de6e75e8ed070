#pragma once

#include <string>
#include <vector>

namespace Vev {

// Creates the folder and its missing parents; failures are logged, never thrown.
void CreateDirectory(const std::string& path);
// Paths of every non-folder entry below the folder, '/' separated; empty when it is no folder.
std::vector<std::string> ListFilesInFolder(const std::string& folderPath);

}  // namespace Vev
