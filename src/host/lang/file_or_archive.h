#pragma once

// The file read that prefers the application folders over the archives, for the language
// library's tables and fonts.

#include <cstdint>
#include <string>

// The bounds of the files read here: the translation tables (the shipped game text is about 6 MB)
// and the fonts.
constexpr uint64_t kTranslationTableLimit = 16u << 20;
constexpr uint64_t kFontFileLimit = 32u << 20;

// Reads a whole file by its relative path: a file of that path in the application folders (the
// program folder, the executable's folder, then "./") wins; only when none can be read are the
// resource manager's archives asked (the built-in one first). The file is read through the
// platform's regular-file reader: one that is no regular file, or longer than `limit`, is refused
// at once with a line naming it and the reason, and the archives are asked. *location (optional)
// receives the file's path, or the path followed by " (built in)" for an archive hit; on failure
// false, with the path looked for.
bool port_read_file_or_archive(const std::string& relative, uint64_t limit, std::string* bytes,
                               std::string* location = nullptr);
