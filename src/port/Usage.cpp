#include "port/Usage.h"

namespace Port {

const char* const kUsageText =
    "norvane [path to Vintari Brevast 2 (USA) .z64]\n"
    "Without a ROM the launcher shows (ROM, save, Transfer Pak cartridges, graphics, sound, controls).\n"
    "--launcher: show the launcher even when Auto-play is on\n"
    "--safe-mode: the launcher, with the safest renderer selected";

}  // namespace Port
