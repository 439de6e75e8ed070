#pragma once

#include <string>

namespace Port {

// The text that "--help" prints.
extern const char* const kUsageText;

// The command line as the start-up reads it: only the first argument counts.
struct CommandLine {
    enum class Action { Start, Help, UnknownOption };
    Action action = Action::Start;
    std::string path;       // the cartridge image; empty when none was given
    std::string option;     // the unknown option, for its message
    bool launcher = false;  // "--launcher" or "--safe-mode"
    bool safeMode = false;  // "--safe-mode"
};

// "-h" and "--help" ask for the usage, "--launcher" and "--safe-mode" for the launcher; any other
// argument beginning with "-" is an unknown option (main refuses it with exit code 2); anything
// else is the cartridge image's path. "--launcher" shows the launcher even when Auto-play is on (so
// does a Shift held at the start); "--safe-mode" shows it with OpenGL chosen and Auto-play off; both
// choices are kept for later starts.
CommandLine ReadCommandLine(int argc, char** argv);

}  // namespace Port
