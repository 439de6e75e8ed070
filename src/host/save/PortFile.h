#pragma once

#include <cstdio>

// Opens a standard I/O stream for a path given in UTF-8 (on Windows through the wide-character
// open, elsewhere directly); null when the open fails. Every file the system opens by name as a
// stream goes through here.
std::FILE* port_fopen(const char* utf8_path, const char* mode);

// Called by the save writers after each successful atomic write of a save file. Does nothing; it
// is a fixed point where a debugger or a later feature can observe completed saves.
void save_written_hook();
