/*
 * Holds the help text and turns the first command-line argument into a CommandLine; later
 * arguments are not read.
 */
#include "port/Usage.h"

#include <cstring>

namespace Port {

const char* const kUsageText =
    "norvane [path to Vintari Brevast 2 (USA) .z64]\n"
    "Without a ROM the launcher shows (ROM, save, Transfer Pak cartridges, graphics, sound, controls).\n"
    "--launcher: show the launcher even when Auto-play is on\n"
    "--safe-mode: the launcher with OpenGL chosen and Auto-play off, both kept for later starts";

CommandLine ReadCommandLine(int argc, char** argv) {
    CommandLine line;
    if (argc < 2 || argv[1] == nullptr) {
        return line;
    }
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
        line.action = CommandLine::Action::Help;
    } else if (std::strcmp(first, "--launcher") == 0 || std::strcmp(first, "--safe-mode") == 0) {
        line.launcher = true;
        // "--safe-mode" sets both flags and "--launcher" only the first, so safeMode is never true
        // without launcher.
        line.safeMode = std::strcmp(first, "--safe-mode") == 0;
    } else if (first[0] == '-' && first[1] != '\0') {
        // A cartridge image whose name starts with a dash is given as ./-name.
        line.action = CommandLine::Action::UnknownOption;
        line.option = first;
    } else {
        // A lone "-" and an empty argument also end up here as paths, because an option needs a
        // dash and at least one more character.
        line.path = first;
    }
    return line;
}

}  // namespace Port
