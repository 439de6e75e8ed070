// The link generator (norvane_linkgen) as a library: its command line, and the reading of one map
// file from bytes, for tools that feed it files of their own.
#pragma once

#include <string>
#include <string_view>

namespace linkgen {

// Reads one map file's bytes (a types file when `types`, else an image file) and lays out the
// types it defines, as a run of the generator does; "" when the file is sound, else the error
// line the generator prints ("file: row: message").
std::string check_map_file(std::string_view bytes, bool types, const std::string& file);

// The generator's command line; the exit code (0 written, 1 a broken map, 2 a bad command line).
int run(int argc, char** argv);

}  // namespace linkgen
