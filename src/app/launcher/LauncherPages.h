#pragma once

// Texts of the launcher's Files & help and Cheats pages, worked out apart from the drawing so
// that they can be checked on their own.

#include <cstdint>
#include <string>
#include <vector>

#include "app/launcher/LauncherFiles.h"

namespace Port {

// One line of the SETUP section: its dot colour (0xRRGGBB) and text.
struct CheckLine {
    uint32_t colour;
    std::string text;
};
// The cartridge line, then at most three problems and warnings (with a grey "n more" line), or,
// when there are none, the ready line for `readyCartridges` Transfer Pak cartridges.
std::vector<CheckLine> SetupCheckLines(const std::string& verdict, const std::string& romPath,
                                       const CartridgeSetupReport& report, int readyCartridges);
// "just now", "%lld min ago", "%lld h ago", "%lld days ago" for an age in seconds (a time in the
// future is "just now").
std::string SaveAgeText(int64_t seconds);
// The backups line for the number of copies in the save's backup folder (-1: no folder).
std::string BackupsText(int count);
// The save line: the file's name and "  ·  not created yet", or its size in KB and age.
std::string SaveStateText(const std::string& savePath);

// The note under a Transfer Pak's code field: empty, "<k> code(s) for the cartridge in Transfer
// Pak <n>", or (rejected) "Not used: <first> (+<more>). Codes are 01VVLLHH, address C000-DFFF.".
struct CodesNote {
    std::string text;
    bool rejected;
};
CodesNote GameSharkNote(const std::string& codes, int32_t pak);

}  // namespace Port
