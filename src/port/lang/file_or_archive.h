#pragma once

#include <string>

// Reads a whole file by its relative path: a file of that path in the application folders (the
// program folder, the executable's folder, then "./") wins; only when none opens are the resource
// manager's archives asked (the built-in one first). *location (optional) receives the file's path,
// or the path followed by " (built in)" for an archive hit; on failure false, with the path looked
// for.
bool port_read_file_or_archive(const std::string& relative, std::string* bytes, std::string* location = nullptr);
