#include "port/Usage.h"

#include <cstring>

namespace Port {

// What the program does in this build: it plays from a cartridge image given on the command line.
// The launcher's options are still read, but there is no launcher yet to show.
const char* const kUsageText =
    "norvane [path to Vintari Brevast 2 (USA) .z64]\n"
    "Plays the game from your own US cartridge image (.z64, exactly 64 MiB).\n"
    "-h, --help: this text\n"
    "The launcher is not part of this build yet: without a cartridge image (and with --launcher or\n"
    "--safe-mode) Norvane ends at once.";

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
        line.safeMode = std::strcmp(first, "--safe-mode") == 0;
    } else if (first[0] == '-' && first[1] != '\0') {
        // A cartridge image whose name starts with a dash is given as ./-name.
        line.action = CommandLine::Action::UnknownOption;
        line.option = first;
    } else {
        line.path = first;
    }
    return line;
}

}  // namespace Port
